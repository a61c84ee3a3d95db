#pragma once

// cEdWindowIrradianceSets: the "Manage SH" pop-up. It lists the open map's irradiance sets and
// creates, deletes, clones and builds them, edits their settings and moves their probes (box
// lights) between sets. Every change but a set's Preview flag is an undoable action on the map;
// the window keeps no copy of a set's values and reads them from the map on each refresh. Main
// thread only.

#include <vector>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdIrradianceSet;
class cEdObjBoxLight;
class cVykeMap;
class cWidgetButton;
class cWidgetComboBox;
class cWidgetDummy;
class cWidgetListBox;

class cEdWindowIrradianceSets : public iEdPopUp {
 public:
  static constexpr const char16_t* kName = u"Manage SH";
  static constexpr float kWidth = 640, kHeight = 410;

  // The set of that name is selected when the window shows; empty selects none.
  cEdWindowIrradianceSets(iEditor* apEditor, const tString& asSetToSelect);

  cWidgetListBox* GetSetList() const { return mpSetList; }
  cWidgetListBox* GetProbeList() const { return mpProbeList; }
  cWidgetComboBox* GetDestinationList() const { return mpDestination; }
  cWidgetButton* GetButton(const tWString& asText) const;
  iEdInput* GetInput(const tWString& asLabel) const;
  cEdIrradianceSet* GetSelectedSet() const;

 protected:
  void OnCreateLayout() override;
  void OnDoAction(iEdAction* apAction) override { OnAction(apAction); }
  void OnUndoAction(iEdAction* apAction) override { OnAction(apAction); }
  void OnObjectAdd(iEdObject* apObject) override { OnObjectChange(apObject); }
  void OnObjectRemove(iEdObject* apObject) override { OnObjectChange(apObject); }
  void OnObjectModify(iEdObject* apObject) override { OnObjectChange(apObject); }
  void OnSelectionChange() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnSetActive(bool abX) override;
  void OnRefresh() override;

 private:
  cVykeMap* GetMap() const;
  iEdEditMode* GetSelectMode() const;
  void OnAction(iEdAction* apAction);
  void OnObjectChange(iEdObject* apObject);
  void FillSetList();
  void RefreshProperties();
  void FillProbeList();
  void FillDestinationList();
  std::vector<cEdObjBoxLight*> SelectedProbes() const;
  void UpdateAssignButton();

  void OnCreate();
  void OnDelete();
  void OnClone();
  // Every set of the list, or the selected one, in a new build window; none while one is open.
  void OnBuild(bool abAll);
  void OnProbeSelectionChange();
  void OnAssign();
  void OnRemoveProbes();

  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SetListCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ProbeListCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  tString msSetToSelect;
  bool mbFilling = false;
  cWidgetListBox* mpSetList = nullptr;
  std::vector<cWidgetButton*> mvButtons;
  cWidgetDummy* mpGroup = nullptr;
  std::vector<iEdInput*> mvInputs;
  cWidgetListBox* mpProbeList = nullptr;
  cWidgetButton* mpAssign = nullptr;
  cWidgetComboBox* mpDestination = nullptr;
};

}  // namespace vyke
