#pragma once

// cEdSelection: the objects selected in the select edit mode. It is an aggregate whose
// components are the selected objects and whose transform sits at their centre, so the
// manipulators move, turn and scale the whole selection through it; it builds the select,
// delete, clone and compound edits. cEdSelectionType mirrors what the selected objects have in
// common. The selection is never saved; it owns its type and its type entry, not its objects.

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/world/EdAggregateObject.h"
#include "engine/system/BoundingVolume.h"

namespace vyke {

class cEdSelection;
class iEdEditMode;
class iEdWorld;

// What an edit mode that keeps a selection shows of it, so the world can reach the selection of
// the "Select" mode without knowing the edit modes.
class iEdSelectionHolder {
 public:
  virtual ~iEdSelectionHolder() = default;
  virtual cEdSelection* GetSelection() const = 0;
};

class cEdSelectionType : public iBaseAggregateType {
 public:
  cEdSelectionType(cEdSelection* apSelection, iEdWorld* apWorld);

  bool AllowNullEngineObject() const override { return true; }
  bool DestroyComponentsWithAggregate() const override { return false; }
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
  iEdEditPane* CreateGroupEditPane(iEdScnObject* apObject) override;

  // Recomputes the common flags when the selection changed since the last call.
  void UpdateFromSelection();
  void MarkDirty() { mbDirty = true; }
  bool IsDirty() const { return mbDirty; }
  iEdScnObjType* GetCommonType() const { return mpCommonType; }
  iEdScnObjType* GetPreviousCommonType() const { return mpPreviousCommonType; }
  bool CanRenameAll() const { return mbCanRename; }
  bool CanDeleteAll() const { return mbCanDelete; }
  bool CanCloneAll() const { return mbCanClone; }

 private:
  bool mbDirty = false;
  cEdSelection* mpSelection;
  iEdScnObjType* mpCommonType = nullptr;
  iEdScnObjType* mpPreviousCommonType = nullptr;
  bool mbCanRename = true;
  bool mbCanDelete = true;
  bool mbCanClone = true;
};

class cEdSelection : public iBaseAggregateObject {
 public:
  cEdSelection(iEdEditMode* apOwner, iEdWorld* apWorld);
  ~cEdSelection() override;

  bool IsLocked() const override;
  iEdAction* CreateSetPropertyActionVector3f(int alId, const cVector3f& avValue) override;
  iEdEditPane* CreateEditPane() override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override { (void)apData; }
  void SetTranslation(const cVector3f& avX) override;
  void SetRotation(const cVector3f& avX) override;
  void SetScale(const cVector3f& avX) override;
  void OnComponentAdded(iEdScnObject* apObject) override;
  void OnComponentRemoved(iEdScnObject* apObject) override;
  void RebuildRelativeMatrices() override;
  iEdAction* CreateAddComponentsAction(const tEdScnObjList& alstObjects) override;
  iEdAction* CreateRemoveComponentsAction(const tEdScnObjList& alstObjects) override;

  bool HasObject(iEdScnObject* apObject) const;
  iEdAction* CreateSelectObjectsAction(const tEdScnObjList& alstObjects);
  // Null while any selected object is locked.
  iEdAction* CreateDeleteObjectsAction();
  iEdAction* CreateCloneObjectsAction(bool abSelectClones);
  iEdAction* CreateCompoundAction();
  void ClearSelection();
  // Forgets the components without any message; for the owner's destruction.
  void DropComponents();
  // Null unbinds the selection from the container it worked in.
  void SetObjectContainer(cEdObjectContainer* apContainer);
  cEdObjectContainer* GetObjectContainer() const { return mpContainer; }
  void SetGlobalTransform(bool abX);
  bool GetGlobalTransform() const { return mbGlobalTransform; }
  cBoundingVolume* GetBoundingVolume();
  // Clears the selection, then selects the objects of these IDs in that order.
  void SelectObjectsByID(const std::list<uint32_t>& alstIDs);

  // Called with every component, in list order, by the walk of the transform setters that moves
  // the components one by one (not the global transform, which moves them as a whole), so an
  // edit that also touches every moved object does it in the same visit of each. Null clears it;
  // setting one counts the visits from 0.
  void SetComponentVisit(std::function<void(iEdScnObject*)> afVisit) {
    mfComponentVisit = std::move(afVisit);
    mlVisitedComponents = 0;
  }
  size_t GetVisitedComponentNum() const { return mlVisitedComponents; }

  void SetNotify(bool abX) { mbNotify = abX; }
  bool GetNotify() const { return mbNotify; }
  iEdEditMode* GetOwner() const { return mpOwner; }
  const std::list<uint32_t>& GetSelectedIDs() const { return mlstSelectedIDs; }
  cEdSelectionType* GetSelectionType() const { return mpType.get(); }

 private:
  void Notify();

  void ClearSelectedIDs();
  void VisitComponent(iEdScnObject* apObject) {
    if (!mfComponentVisit) return;
    mfComponentVisit(apObject);
    ++mlVisitedComponents;
  }
  // Changes of many objects in one step are announced once when the step ends: every listener
  // looks at the whole selection, which made each object of a large selection cost all the
  // others. Steps nest; the outermost announces.
  void BeginChange() { ++mlChangeDepth; }
  void EndChange();
  void Announce(bool abActivate);

  iEdEditMode* mpOwner;
  std::list<uint32_t> mlstSelectedIDs;
  // Where each selected ID sits in the list, for membership and removal without a search.
  std::unordered_multimap<uint32_t, std::list<uint32_t>::iterator> mmapSelectedIDPos;
  bool mbBVDirty = false;
  cBoundingVolume mBV;
  cMatrixf mmtxInvTranslation = cMatrixf_Identity;
  cMatrixf mmtxInvRotation = cMatrixf_Identity;
  cMatrixf mmtxInvScale = cMatrixf_Identity;
  // Side by side in the components' order: a move walks one of them whole at every step, and a
  // list made it fetch a node from anywhere in memory for each object of a large selection.
  std::vector<cMatrixf> mvRelTranslation;
  std::vector<cMatrixf> mvRelRotation;
  std::vector<cMatrixf> mvRelScale;
  bool mbNotify = false;
  int mlChangeDepth = 0;
  bool mbPendingActivate = false;
  bool mbPendingMessage = false;
  bool mbGlobalTransform = false;
  bool mbRestoreSavedTransform = false;
  cVector3f mvSavedRotation = cVector3f(0, 0, 0);
  cVector3f mvSavedScale = cVector3f(1, 1, 1);
  cEdObjectContainer* mpContainer = nullptr;
  std::function<void(iEdScnObject*)> mfComponentVisit;
  size_t mlVisitedComponents = 0;
  std::unique_ptr<cEdSelectionType> mpType;
  std::unique_ptr<cEdObjectTypeEntry> mpOwnEntry;
};

}  // namespace vyke
