#pragma once

// cEdEditPaneLensFlare: the pane of a lens flare: the common inputs without scale, a
// "Flare Types" tab with the switch, material, colour and size of each of its three kinds of
// flare, and "Flare Params" with the multi-iris seed, counts, occlusion switches, ranges, the
// cones in degrees, glare and source size. Each change is one undo step.

#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdPanePropertyInputs.h"

namespace vyke {

class cEdInputNumber;
class cEdObjLensFlare;
class cWidgetTab;

class cEdEditPaneLensFlare : public iEdScnObjEditPane {
 public:
  cEdEditPaneLensFlare(iEditor* apEditor, cEdObjLensFlare* apFlare, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;
  // A new multi-iris pattern, one undo step.
  void OnChangeSeedPressed();

  cWidgetButton* GetSeedButton() const { return mpSeedButton; }
  cEdInputNumber* GetCountInput() const { return mpInpCount; }
  cEdInputNumber* GetInnerFOVInput() const { return mpInpInnerFOV; }
  cEdInputNumber* GetOuterFOVInput() const { return mpInpOuterFOV; }
  cEdInputNumber* GetGlareFOVInput() const { return mpInpGlareFOV; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool SeedCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdObjLensFlare* mpFlare;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpTypesTab = nullptr;
  cWidgetTab* mpParamsTab = nullptr;
  cWidgetButton* mpSeedButton = nullptr;
  cEdInputNumber* mpInpCount = nullptr;
  cEdInputNumber* mpInpInnerFOV = nullptr;
  cEdInputNumber* mpInpOuterFOV = nullptr;
  cEdInputNumber* mpInpGlareFOV = nullptr;
  // The inputs whose values are stored as shown.
  cEdPanePropertyInputs mInputs;
};

}  // namespace vyke
