#pragma once

// cEdEditPaneLightSets: the light pane of a map, whose box lights can be probes of the map's
// irradiance sets. A light in no set offers to join a new set or one picked from the list of all
// sets; a probe lists its sets, to leave or rebuild one, and the other sets it may join. Joining
// and leaving are undo steps; a rebuild starts at once.

#include "editor/panes/EdEditPaneLight.h"

namespace vyke {

class cEdIrradianceSet;
class cVykeMap;
class cWidgetListBox;

class cEdEditPaneLightSets : public cEdEditPaneLight {
 public:
  cEdEditPaneLightSets(iEditor* apEditor, iEdObjLight* apLight, iEdEditPaneHost* apHost)
      : cEdEditPaneLight(apEditor, apLight, apHost) {}

  void OnAddToNewSet();
  void OnAddToSelectedSet();
  void OnRemoveFromSet();
  void OnEditSets();
  void OnRebuildSet();
  void OnRebuildAllSets();

  // The light's own sets (a probe's) and the sets it may join.
  cWidgetListBox* GetOwnSetList() const { return mpOwnSets; }
  cWidgetListBox* GetJoinSetList() const { return mpJoinSets; }
  cWidgetButton* GetAddToNewButton() const { return mpAddNew; }
  cWidgetButton* GetAddToSelectedButton() const { return mpAddSelected; }
  cWidgetButton* GetRemoveButton() const { return mpRemove; }
  cWidgetButton* GetRebuildButton() const { return mpRebuild; }

 protected:
  void AddSetControls(iWidget* apPage, cVector3f& avPos, bool abProbe) override;

 private:
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ListCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cWidgetButton* AddButton(iWidget* apPage, cVector3f& avPos, const tWString& asText, const tWString& asToolTip);
  cWidgetListBox* AddList(iWidget* apPage, cVector3f& avPos, float afZStep);
  cVykeMap* GetMap() const;
  static cEdIrradianceSet* SelectedSet(cWidgetListBox* apList);
  void RequestRebuild();

  cWidgetListBox* mpOwnSets = nullptr;
  cWidgetListBox* mpJoinSets = nullptr;
  cWidgetButton* mpAddNew = nullptr;
  cWidgetButton* mpAddSelected = nullptr;
  cWidgetButton* mpRemove = nullptr;
  cWidgetButton* mpEditSets = nullptr;
  cWidgetButton* mpRebuild = nullptr;
  cWidgetButton* mpRebuildAll = nullptr;
};

}  // namespace vyke
