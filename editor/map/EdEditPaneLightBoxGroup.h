#pragma once

// cEdEditPaneLightBoxGroup: the group pane of several selected box lights: the group pane's
// "General" tab and a "BoxLights" tab through which the lights join a new or a listed irradiance
// set as probes, or, when each is in some set, leave or rebuild a set they all share. Joining and
// leaving are undo steps; a rebuild starts at once.

#include <vector>

#include "editor/panes/EdEditPaneScnObjGroup.h"

namespace vyke {

class cEdIrradianceSet;
class cEdObjBoxLight;
class cVykeMap;
class cWidgetButton;
class cWidgetListBox;
class cWidgetTab;

class cEdEditPaneLightBoxGroup : public iEdEditPaneScnObjGroup {
 public:
  cEdEditPaneLightBoxGroup(iEditor* apEditor, iEdScnObject* apSelection, iEdEditPaneHost* apHost)
      : iEdEditPaneScnObjGroup(apEditor, apSelection, apHost) {}

  void OnDoAction(iEdAction* apAction) override;
  void OnUndoAction(iEdAction* apAction) override;

  void OnRemoveFromSet();
  void OnEditSets();
  void OnRebuildSet();
  void OnRebuildAllSets();
  void OnAddToNewSet();
  void OnAddToSet();

  cWidgetListBox* GetCommonSetList() const { return mpCommonSets; }
  cWidgetListBox* GetOtherSetList() const { return mpOtherSets; }
  cWidgetButton* GetRemoveButton() const { return mpRemove; }
  cWidgetButton* GetRebuildButton() const { return mpRebuild; }
  cWidgetButton* GetAddToNewButton() const { return mpAddNew; }
  cWidgetButton* GetAddToSetButton() const { return mpAddTo; }

 protected:
  void AddSpecificInputs() override;

 private:
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ListCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cWidgetButton* AddButton(iWidget* apPage, cVector3f& avPos, const tWString& asText, const tWString& asToolTip,
                           float afGapAfter);
  cVykeMap* GetMap() const;
  std::vector<cEdObjBoxLight*> GetLights() const;
  static cEdIrradianceSet* PickedSet(cWidgetListBox* apList);
  void RebuildOnIrradianceAction(iEdAction* apAction);

  cWidgetTab* mpLightsTab = nullptr;
  cWidgetListBox* mpCommonSets = nullptr;
  cWidgetListBox* mpOtherSets = nullptr;
  cWidgetButton* mpRemove = nullptr;
  cWidgetButton* mpEditSets = nullptr;
  cWidgetButton* mpRebuild = nullptr;
  cWidgetButton* mpRebuildAll = nullptr;
  cWidgetButton* mpAddNew = nullptr;
  cWidgetButton* mpAddTo = nullptr;
};

}  // namespace vyke
