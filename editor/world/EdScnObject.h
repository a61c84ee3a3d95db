#pragma once

// A live editor object with a place in the 3D scene: a transform held as translation, Euler
// rotation and scale with cached matrices, parent and child links, its engine-side wrapper and
// icon, picking, and culling by the viewports' clip planes.

#include <list>
#include <memory>
#include <vector>

#include "editor/world/EdObject.h"

namespace vyke {

class cEdClipPlane;
class cEdSurfacePicker;
class cEdViewport;
class cObjectIcon;
class cUIPickFilter;
class iEdEditMode;
class iEdScnObjType;
class iWidgetItemContainer;
class iEdScnWorld;
class iEngineObject;

class iEdScnObject;
using tEdScnObjList = std::list<iEdScnObject*>;
using tEdScnObjVec = std::vector<iEdScnObject*>;

// The compound (aggregate) an object may be a component of (EdAggregateObject.h).
class iBaseAggregateObject;

// A named set of the document an object may belong to (a group, a combo); the object keeps one
// back reference per kind. ReleaseObject drops the object from the set.
class iEdScnObjectSet {
 public:
  virtual ~iEdScnObjectSet() = default;
  virtual void ReleaseObject(iEdScnObject* apObject) = 0;
};

class iEdScnObject : public iEdObject {
 public:
  static constexpr int kPropActive = 0;
  static constexpr int kPropCulledByDistance = 1;
  static constexpr int kPropCulledByFog = 2;

  explicit iEdScnObject(iEdObjectData* apData);
  ~iEdScnObject() override;

  // Whether the filter lets this object be picked; the world decides by default.
  virtual bool PassesPickFilter(cUIPickFilter* apFilter);
  virtual iEdScnObject* GetSelectableObject();
  virtual bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                                 float* apDistance);
  virtual bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect);
  virtual void SetTranslation(const cVector3f& avX);
  virtual void SetRotation(const cVector3f& avX);
  virtual void SetScale(const cVector3f& avX);
  virtual void SetTranslationMatrix(const cMatrixf& amtxX);
  virtual void SetRotationMatrix(const cMatrixf& amtxX);
  virtual void SetScaleMatrix(const cMatrixf& amtxX);
  virtual void SetWorldMatrix(const cMatrixf& amtxX);
  // The object tree as list items, each child under its parent, indented three blanks a level.
  virtual bool IsListedElsewhere(int alIndent, const tEdScnObjVec& avListed) const;
  virtual void AddToHierarchyList(iWidgetItemContainer* apList, int alIndent, tEdScnObjVec& avListed);
  virtual void OnAddedToHierarchyList(iWidgetItemContainer* apList, int alIndent, tEdScnObjVec& avListed) {
    (void)apList, (void)alIndent, (void)avListed;
  }
  virtual bool IsInsideVolume(cEdClipPlane* apPlane);
  virtual bool CreateEngineObject();
  virtual bool CreateIcon();
  virtual iEngineObject* BuildEngineObject() { return nullptr; }
  virtual cObjectIcon* BuildIcon() { return nullptr; }
  virtual void UpdateVisibility();

  // The icon and the engine object, each in the same state; selected, the links to the parent
  // (red) and the children (green) too.
  void PreDraw(const cEdViewportDrawData* apData) override;
  void DrawNormal(const cEdViewportDrawData* apData) override;
  void DrawHighlighted(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  // In the helper pass (stage 3): the icon, or the engine object's outline, and the links.
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  // Unselected and outside a compound, an object whose class draws nothing unselected.
  bool SkipsHelperPass() const override;
  // Whether the class draws helpers while its object is neither selected nor in a compound: true
  // unless a class says otherwise for every object it makes.
  virtual bool DrawsHelpersUnselected() const { return true; }
  // The icon drawn now, dark while the type is disabled; without one the engine object's
  // outline in the given colour.
  virtual void DrawIcon(const cEdViewportDrawData* apData, bool abSelected, const cColor& aColor);
  virtual void DrawLinks(const cEdViewportDrawData* apData);

  // ---- Transform actions and surface picking ----
  // New undoable edits that give the object one of its matrices.
  virtual iEdAction* CreateSetTranslationMatrixAction(const cMatrixf& amtxX);
  virtual iEdAction* CreateSetRotationMatrixAction(const cMatrixf& amtxX);
  virtual iEdAction* CreateSetScaleMatrixAction(const cMatrixf& amtxX);
  virtual iEdAction* CreateSetWorldMatrixAction(const cMatrixf& amtxX);
  // Whether the surface picker takes the object as a surface; false without a picker.
  virtual bool CheckSurfaceIntersect(cEdSurfacePicker* apPicker);
  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override;
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool SetPropertyInt(int alId, int alValue) override;
  bool GetPropertyInt(int alId, int& alValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  // The pane its type's installed maker gives; null when there is none.
  iEdEditPane* CreateEditPane() override;
  bool CreateAppearance() override;
  void OnFinishCreation(bool abDeleteData) override { (void)abDeleteData; }
  bool UpdateEntity(bool abForce) override;
  void OnBeforeDelete() override;
  bool CanBeSelected() const override;

  const cMatrixf& GetTranslationMatrix(bool abForce = false);
  const cMatrixf& GetRotationMatrix(bool abForce = false);
  const cMatrixf& GetScaleMatrix(bool abForce = false);
  const cMatrixf& GetWorldMatrix(bool abForce = false);
  // A given matrix times one of the object's matrices, each brought up to date first: what an
  // aggregate keeps of a component relative to itself.
  cMatrixf MulTranslationMatrix(const cMatrixf& amtxX);
  cMatrixf MulRotationMatrix(const cMatrixf& amtxX);
  cMatrixf MulScaleMatrix(const cMatrixf& amtxX);
  cMatrixf MulWorldMatrix(const cMatrixf& amtxX);
  const cVector3f& GetTranslation() const { return mvTranslation; }
  const cVector3f& GetRotation() const { return mvRotation; }
  const cVector3f& GetScale() const { return mvScale; }

  void AttachChild(iEdScnObject* apChild);
  void DetachChild(iEdScnObject* apChild);
  iEdScnObject* GetParent() const { return mpParent; }
  const tEdScnObjList& GetChildren() const { return mlstChildren; }
  // Children a read element named that are objects of a type this one does not take: not
  // linked, but written back, so a save keeps what the load read.
  void SetUnlinkedChildIDs(std::vector<int> avIDs) { mvUnlinkedChildIDs = std::move(avIDs); }
  const std::vector<int>& GetUnlinkedChildIDs() const { return mvUnlinkedChildIDs; }

  void SetAggregate(iBaseAggregateObject* apCompound, bool abRemoveFromOld);
  iBaseAggregateObject* GetAggregate() const { return mpCompound; }
  // With abLeaveOld the object first leaves the set it is in. Only the sets call these.
  void SetGroup(iEdScnObjectSet* apGroup, bool abLeaveOld);
  iEdScnObjectSet* GetGroup() const { return mpGroup; }
  void SetCombo(iEdScnObjectSet* apCombo, bool abLeaveOld);
  iEdScnObjectSet* GetCombo() const { return mpCombo; }
  void SetLocation(int alX) { mlLocation = alX; }
  int GetLocation() const { return mlLocation; }
  const tString& GetSection() const { return msSection; }
  bool IsActive() const { return mbActive; }
  bool GetCulledByDistance() const;
  bool GetCulledByFog() const;

  void AddSelectingEditMode(iEdEditMode* apMode);
  void RemoveSelectingEditMode(iEdEditMode* apMode);
  bool IsSelectedBy(iEdEditMode* apMode) const;
  // Selected by the edit mode that selected it last, while that mode is the active one.
  bool IsSelected() const;

  // The pick round in which the object last became a candidate of a viewport.
  int GetPickRoundStamp() const { return mlPickRoundStamp; }
  void SetPickRoundStamp(int alX) { mlPickRoundStamp = alX; }

  void UpdateClipPlaneCulling(const std::vector<cEdClipPlane*>& avPlanes);
  bool IsClipped() const { return mbClipped; }

  iEngineObject* GetEngineObject() const { return mpEngineObject.get(); }
  cObjectIcon* GetIcon() const { return mpIcon.get(); }
  iEdScnObjType* GetScnType() const;
  iEdScnWorld* GetScnWorld() const;

 private:
  void MarkHelpersStale() const;

  cVector3f mvTranslation = cVector3f(0, 0, 0);
  bool mbTranslationDirty = false;
  cVector3f mvRotation = cVector3f(0, 0, 0);
  bool mbRotationDirty = false;
  cVector3f mvScale = cVector3f(1, 1, 1);
  bool mbScaleDirty = false;
  cMatrixf mmtxTranslation = cMatrixf_Identity;
  cMatrixf mmtxRotation = cMatrixf_Identity;
  cMatrixf mmtxScale = cMatrixf_Identity;
  bool mbWorldMatrixDirty = false;
  cMatrixf mmtxWorld = cMatrixf_Identity;
  bool mbClipped = false;
  std::unique_ptr<iEngineObject> mpEngineObject;
  std::unique_ptr<cObjectIcon> mpIcon;
  // Two further switches that start on have no reader or writer in the editor; they are not kept.
  bool mbActive = true;
  iEdScnObject* mpParent = nullptr;
  tEdScnObjList mlstChildren;
  std::vector<int> mvUnlinkedChildIDs;
  std::list<iEdEditMode*> mlstSelectingModes;
  int mlLocation = -1;
  tString msSection;
  iBaseAggregateObject* mpCompound = nullptr;
  iEdScnObjectSet* mpGroup = nullptr;
  iEdScnObjectSet* mpCombo = nullptr;
  int mlPickRoundStamp = -1;
};

}  // namespace vyke
