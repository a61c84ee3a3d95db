#pragma once

// Compounds: placed objects bound into one that moves, turns and scales them together. A compound
// has no engine object and no icon of its own; it is hit only through its components, and it
// sits at the centre of their positions.

#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjectActions.h"

namespace vyke {

class cTypeCompound : public iBaseAggregateType {
 public:
  cTypeCompound();

  iEdObjectData* CreateTypeSpecificData() override;
  bool AllowNullEngineObject() const override { return true; }
  bool DestroyComponentsWithAggregate() const override { return true; }
};

class cEdObjCompoundData : public iBaseAggregateObjData {
 public:
  explicit cEdObjCompoundData(iEdObjectType* apType) : iBaseAggregateObjData(apType) {}

  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjCompound : public iBaseAggregateObject {
 public:
  explicit cEdObjCompound(iEdObjectData* apData) : iBaseAggregateObject(apData) {}

  // Locked when any component is.
  bool IsLocked() const override;
  iEdAction* CreateAddComponentsAction(const tEdScnObjList& alstObjects) override;
  iEdAction* CreateRemoveComponentsAction(const tEdScnObjList& alstObjects) override;
  void OnComponentAdded(iEdScnObject* apObject) override;
  void OnComponentRemoved(iEdScnObject* apObject) override;
  // Moves the compound to the centre of its components' positions, keeping its rotation and
  // scale, then takes their offsets again.
  void RebuildRelativeMatrices() override;
};

class cEdTransactionAddComponents : public iEdActionAggregateAddComponents {
 public:
  cEdTransactionAddComponents(cEdObjCompound* apCompound, const tEdScnObjList& alstObjects)
      : iEdActionAggregateAddComponents(apCompound, alstObjects) {}

  iBaseAggregateObject* GetOwningAggregate(iEdScnObject* apObject) override {
    return apObject ? apObject->GetAggregate() : nullptr;
  }
};

class cEdTransactionRemoveComponents : public iEdActionAggregateRemoveComponents {
 public:
  explicit cEdTransactionRemoveComponents(const tEdScnObjList& alstObjects)
      : iEdActionAggregateRemoveComponents(alstObjects) {}

  iBaseAggregateObject* GetOwningAggregate(iEdScnObject* apObject) override {
    return apObject ? apObject->GetAggregate() : nullptr;
  }
};

}  // namespace vyke
