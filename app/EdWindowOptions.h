#pragma once

// iEdWindowOptions: the "Preferences" pop-up, two tab pages of inputs over cEdOptionsSettings.
// Every edit is written at once and announced to all modules; each refresh reads the values
// back. The application owns the settings; the window handler owns the window. Main thread only.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdInputBool;
class cEdInputColor;
class cEdInputEnum;
class cEdInputNumber;
class cEdInputVec2;
class cEdOptionsSettings;
class cWidgetTabFrame;

class iEdWindowOptions : public iEdPopUp {
 public:
  // Not modal, with a close button.
  iEdWindowOptions(iEditor* apEditor, cEdOptionsSettings* apSettings);

  cWidgetTabFrame* GetTabFrame() const { return mpTabs; }
  cEdInputNumber* GetMaxUndoSteps() const { return mpMaxUndoSteps; }
  cEdInputColor* GetBGColor() const { return mpBGColor; }
  cEdInputNumber* GetDisabledMeshCoverage() const { return mpCoverage; }
  cEdInputEnum* GetTextureQuality() const { return mpTextureQuality; }
  cEdInputBool* GetLightsActive() const { return mpLights; }
  cEdInputBool* GetParticleSystemsActive() const { return mpParticleSystems; }
  cEdInputBool* GetShowSSAO() const { return mpSSAO; }
  cEdInputBool* GetShowUndergrowth() const { return mpUndergrowth; }
  cEdInputBool* GetCustomUndergrowthFade() const { return mpCustomFade; }
  cEdInputNumber* GetFadeStart() const { return mpFadeStart; }
  cEdInputNumber* GetFadeEnd() const { return mpFadeEnd; }
  cEdInputVec2* GetClipPlanes() const { return mpClipPlanes; }
  cEdInputBool* GetShowSkybox() const { return mpSkybox; }
  cEdInputBool* GetShowFog() const { return mpFog; }
  cEdInputBool* GetContinuousRendering() const { return mpContinuous; }
  cEdInputBool* GetDistanceCulling() const { return mpDistanceCulling; }

 protected:
  void OnCreateLayout() override;
  void OnPostCreateLayoutInit() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

 private:
  // The start's range ends at the end distance, the end's starts at the start distance.
  void UpdateFadeRanges();

  cEdOptionsSettings* mpSettings;
  bool mbUpdatingRanges = false;
  cWidgetTabFrame* mpTabs = nullptr;
  cEdInputNumber* mpMaxUndoSteps = nullptr;
  cEdInputColor* mpBGColor = nullptr;
  cEdInputNumber* mpCoverage = nullptr;
  cEdInputEnum* mpTextureQuality = nullptr;
  cEdInputBool* mpLights = nullptr;
  cEdInputBool* mpParticleSystems = nullptr;
  cEdInputBool* mpSSAO = nullptr;
  cEdInputBool* mpUndergrowth = nullptr;
  cEdInputBool* mpCustomFade = nullptr;
  cEdInputNumber* mpFadeStart = nullptr;
  cEdInputNumber* mpFadeEnd = nullptr;
  cEdInputVec2* mpClipPlanes = nullptr;
  cEdInputBool* mpSkybox = nullptr;
  cEdInputBool* mpFog = nullptr;
  cEdInputBool* mpContinuous = nullptr;
  cEdInputBool* mpDistanceCulling = nullptr;
};

}  // namespace vyke
