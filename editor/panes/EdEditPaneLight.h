#pragma once

// cEdEditPaneLight: the pane of one box, point or spot light. The "General" tab has the common
// inputs (a box light's scale row is its "Size"), "Light" the colour and what the kind adds
// (radius, shadows and spot cone, gobo, or the box's blending and ambient colours), "Flicker"
// the flicker timings, sounds and particle systems. Each change is one undo step; dragging the
// brightness slider or picking a colour shows on the light at once and makes its step when let
// go. An action on the irradiance sets rebuilds the pane, whose probe controls follow them.

#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdPanePropertyInputs.h"

namespace vyke {

class cEdInputColor;
class cEdInputEnum;
class cEdInputNumber;
class cWidgetDummy;
class cWidgetTab;
class iEdObjLight;

class cEdEditPaneLight : public iEdScnObjEditPane {
 public:
  enum eKind : int { eKind_Other, eKind_Box, eKind_Point, eKind_Spot };

  cEdEditPaneLight(iEditor* apEditor, iEdObjLight* apLight, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;
  void OnDoAction(iEdAction* apAction) override;
  void OnUndoAction(iEdAction* apAction) override;

  // From the name of the light's type, compared whole and case-sensitively.
  static eKind KindOf(const iEdObjLight* apLight);
  eKind GetKind() const { return mKind; }
  cWidgetDummy* GetShadowGroup() const { return mpShadowGroup; }
  cWidgetDummy* GetRadiusGroup() const { return mpRadiusGroup; }
  cWidgetDummy* GetGoboGroup() const { return mpGoboGroup; }
  cEdInputNumber* GetBrightnessInput() const { return mpInpBrightness; }
  cEdInputColor* GetDiffuseInput() const { return mpInpDiffuse; }
  cEdInputNumber* GetFOVInput() const { return mpInpFOV; }
  cEdInputBool* GetShadowFadeEnabledInput() const { return mpInpShadowFadeEnabled; }
  cEdInputNumber* GetShadowFadeRangeInput() const { return mpInpShadowFadeRange; }
  cEdInputEnum* GetShadowResolutionInput() const { return mpInpShadowResolution; }
  cEdInputEnum* GetBlendFuncInput() const { return mpInpBlendFunc; }
  cWidgetTab* GetProbeTab() const { return mpProbeTab; }
  // A box light that some irradiance set holds as a probe.
  bool IsProbe() const;

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;
  // The irradiance sets' controls of a box light, from the position: on the "Light" tab for a
  // light in no set, on the "SH Probe" tab below its label for a probe. The map's pane has them.
  virtual void AddSetControls(iWidget* apPage, cVector3f& avPos, bool abProbe) {
    (void)apPage, (void)avPos, (void)abProbe;
  }

 private:
  static bool BrightnessLiveCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool DiffuseLiveCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void RebuildOnIrradianceAction(iEdAction* apAction);
  void AddColorGroup(iWidget* apPage, cVector3f& avPos);
  cWidgetDummy* AddRadiusGroup(iWidget* apPage, cVector3f& avPos);
  void AddShadowGroup(iWidget* apPage, cVector3f& avPos);
  void AddSpotInputs(iWidget* apPage, cVector3f& avPos);
  void AddGoboGroup(iWidget* apPage, cVector3f& avPos);
  void AddBoxInputs(iWidget* apPage, cVector3f& avPos);
  void AddFlickerInputs(iWidget* apPage);
  void AddProbeTab(iWidget* apPage);

  iEdObjLight* mpLight;
  eKind mKind;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpLightTab = nullptr;
  cWidgetTab* mpProbeTab = nullptr;
  cWidgetTab* mpFlickerTab = nullptr;
  cWidgetDummy* mpColorGroup = nullptr;
  cWidgetDummy* mpRadiusGroup = nullptr;
  cWidgetDummy* mpShadowGroup = nullptr;
  cWidgetDummy* mpGoboGroup = nullptr;
  cWidgetDummy* mpFlickerOnGroup = nullptr;
  cWidgetDummy* mpFlickerOffGroup = nullptr;
  cWidgetDummy* mpFlickerFadeGroup = nullptr;
  cEdInputColor* mpInpDiffuse = nullptr;
  cEdInputNumber* mpInpBrightness = nullptr;
  cEdInputNumber* mpInpFOV = nullptr;
  cEdInputBool* mpInpShadowFadeEnabled = nullptr;
  cEdInputNumber* mpInpShadowFadeRange = nullptr;
  cEdInputEnum* mpInpShadowResolution = nullptr;
  cEdInputEnum* mpInpBlendFunc = nullptr;
  // Inputs that map one to one onto a property.
  cEdPanePropertyInputs mInputs;
};

}  // namespace vyke
