#pragma once

// Compounds: placed objects bound into one that moves, turns and scales them together. A compound
// has no engine object and no icon of its own; it is hit only through its components, and it
// sits at the centre of their positions.

#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjectActions.h"

namespace vyke {

class cGuiMessageData;
class iWidget;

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

  // Every component in its selected look, each at most once in the frame being drawn.
  void DrawSelected(const cEdViewportDrawData* apData) override;

  // Locked when any component is.
  bool IsLocked() const override;
  iEdAction* CreateAddComponentsAction(const tEdScnObjList& alstObjects) override;
  iEdAction* CreateRemoveComponentsAction(const tEdScnObjList& alstObjects) override;
  void OnComponentAdded(iEdScnObject* apObject) override;
  void OnComponentRemoved(iEdScnObject* apObject) override;
  // Moves the compound to the centre of its components' positions, keeping its rotation and
  // scale, then takes their offsets again.
  void RebuildRelativeMatrices() override;

  // Opens the editor's save picker on the "combos" folder for ".cmb" files; the chosen file gets
  // the compound as a combo. False, logged, without the editor's GUI.
  bool SaveAsCombo();
  // The picker's answer: writes the combo to the chosen path unless the picker was cancelled.
  static bool WriteComboFile(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  // The path the save picker starts with and fills in, shared by every compound.
  static tWString& GetComboPath() { return msComboPath; }

 private:
  static inline tWString msComboPath;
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
