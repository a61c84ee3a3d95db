#pragma once

// Aggregates: scene objects made of other scene objects, their components. An aggregate keeps
// each component's world matrix relative to its own, so moving, turning or scaling it carries the
// components along rigidly. The compound and the selection are the two kinds. Components are not
// owned.

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class iBaseAggregateObject : public iEdScnObject {
 public:
  explicit iBaseAggregateObject(iEdObjectData* apData);
  ~iBaseAggregateObject() override = default;

  // Not implemented by any aggregate of this editor.
  virtual bool IsAggregateQuery() const { return false; }
  // Null and objects already held change nothing.
  virtual void AddComponent(iEdScnObject* apObject);
  virtual void RemoveComponent(iEdScnObject* apObject);
  virtual iEdAction* CreateAddComponentsAction(const tEdScnObjList& alstObjects) = 0;
  virtual iEdAction* CreateRemoveComponentsAction(const tEdScnObjList& alstObjects) = 0;
  virtual void OnComponentAdded(iEdScnObject* apObject) = 0;
  virtual void OnComponentRemoved(iEdScnObject* apObject) = 0;
  virtual void RebuildRelativeMatricesIfDirty();
  virtual void RebuildRelativeMatrices() = 0;
  virtual void MoveComponents();

  void GetNewIDs(tEdObjectIDVec& avIDs) override;
  void CloneComponents(iEdObjectData* apData, const tEdObjectIDVec& avIDs) override;
  bool CanBeSaved() const override { return !mlstComponents.empty(); }
  void SetTranslation(const cVector3f& avX) override;
  void SetRotation(const cVector3f& avX) override;
  void SetScale(const cVector3f& avX) override;
  bool UpdateEntity(bool abForce) override;
  void OnBeforeDelete() override;

  // A component moved on its own: its offset changes, the others keep theirs.
  void UpdateRelativeMatrices() { RebuildRelativeMatrices(); }
  bool IsMovingComponents() const { return mbMovingComponents; }
  void SetSuspendComponentMoves(bool abX) { mbSuspendComponentMoves = abX; }
  void MarkRelativeMatricesDirty() { mbRelativeMatricesDirty = true; }
  bool RelativeMatricesDirty() const { return mbRelativeMatricesDirty; }
  int GetComponentNum() const { return static_cast<int>(mlstComponents.size()); }
  iEdScnObject* GetComponent(int alIndex) const;
  bool HasComponent(iEdScnObject* apObject) const { return mmapComponentPos.count(apObject) != 0; }
  const tEdScnObjList& GetComponents() const { return mlstComponents; }
  // Changes with every change of the component list, to a value no list of any aggregate had
  // before: a reader that saw this value once knows the list is still the one it saw.
  uint64_t GetComponentsGeneration() const { return mlComponentsGeneration; }

 protected:
  // The component list changes only through these, which keep its position index beside it.
  void EraseComponent(iEdScnObject* apObject);
  void ClearComponents();

  bool mbSuspendComponentMoves = false;
  bool mbRelativeMatricesDirty = false;
  bool mbMovingComponents = false;
  // Read by the kinds of aggregate; changed only through the helpers above.
  tEdScnObjList mlstComponents;
  cMatrixf mmtxInvWorld = cMatrixf_Identity;
  std::list<cMatrixf> mlstRelMatrices;

 private:
  // Where each component sits in the list: a level's selection holds hundreds of thousands.
  std::unordered_map<iEdScnObject*, tEdScnObjList::iterator> mmapComponentPos;
  uint64_t mlComponentsGeneration;
};

class iBaseAggregateObjData : public iEdScnObjData {
 public:
  explicit iBaseAggregateObjData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  ~iBaseAggregateObjData() override;

  void CopyFromObject(iEdObject* apObject) override;
  void CopyToObject(iEdObject* apObject, int alPass) override;
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  void MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                          bool& abChanged) override;

  const std::vector<std::unique_ptr<iEdObjectData>>& GetComponentData() const { return mvComponentData; }
  const std::vector<int>& GetComponentIDs() const { return mvComponentIDs; }

 private:
  std::vector<std::unique_ptr<iEdObjectData>> mvComponentData;
  std::vector<int> mvComponentIDs;
};

class iBaseAggregateType : public iEdScnObjType {
 public:
  iBaseAggregateType(const tWString& asName, const tString& asXmlElement, const tString& asComponentElement)
      : iEdScnObjType(asName, asXmlElement, false, u"__own", u"__own"), msComponentElement(asComponentElement) {}

  // Deleting a compound deletes its components; the selection leaves them alone.
  virtual bool DestroyComponentsWithAggregate() const = 0;
  const tString& GetComponentElementName() const { return msComponentElement; }

 private:
  tString msComponentElement;
};

}  // namespace vyke
