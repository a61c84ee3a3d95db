/*
 * Fills two pages of preference inputs from the settings object and writes edits back to it.
 * OnCreateLayout makes the widgets, OnRefresh copies settings into inputs, and OnInputValueChange
 * finds the edited input by comparing pointers and stores its value. The two fade sliders limit
 * each other: UpdateFadeRanges takes each one's bound from the other's stored distance, and
 * mbUpdatingRanges marks slider moves that come from this and not from the user. A null mpTabs
 * means that no layout was built, and then the inputs are null as well.
 */
#include "app/EdWindowOptions.h"

#include "app/EdOptionsSettings.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// An input that is null or has no widget counts as zero size, so the next one is placed just the
// fixed gap further on.
cVector2f SizeOf(iEdInput* apInput) {
  return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize() : cVector2f(0, 0);
}

}  // namespace

iEdWindowOptions::iEdWindowOptions(iEditor* apEditor, cEdOptionsSettings* apSettings)
    : iEdPopUp(apEditor, u"Preferences", true, false), mpSettings(apSettings) {}

// An early return leaves mpTabs and all inputs null, which OnRefresh and OnPostCreateLayoutInit
// test for through mpTabs alone. Create new inputs after mpTabs to keep that test enough.
void iEdWindowOptions::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(640, 240));
  pBG->SetText(u"Preferences");

  const cVector2f vSize = pBG->GetSize();
  // The frame leaves 10 at the sides and below and 35 at the top: a background of 640 by 240 gives
  // a frame of 620 by 195.
  mpTabs = pSet->CreateWidgetTabFrame(cVector3f(10, 35, 0.1f), cVector2f(vSize.x - 20, vSize.y - 45), pBG, true, true);
  if (mpTabs == nullptr) return;
  cWidgetTab* pGeneral = mpTabs->AddTab(u"General");
  cWidgetTab* pPerformance = mpTabs->AddTab(u"Performance");

  // General: the undo limit and the colour side by side, the coverage below them.
  cVector3f vPos(15, 12, 0.1f);
  mpMaxUndoSteps = CreateInputNumber(vPos, u"Max undo steps", pGeneral, -1, 1);
  mpMaxUndoSteps->SetLowerBound(true, 0);
  vPos.x += SizeOf(mpMaxUndoSteps).x + 15;
  mpBGColor = CreateInputColor(vPos, u"BG color", pGeneral, false);
  vPos.x = 15;
  // The colour input's height alone sets the drop to the next row: with a height of 40 the
  // coverage input lands at 12 + 40 + 15 = 67.
  vPos.y += SizeOf(mpBGColor).y + 15;
  mpCoverage = CreateInputNumber(vPos, u"Disabled mesh coverage", pGeneral, -1, 0.1f);
  mpCoverage->SetLowerBound(true, 0);
  mpCoverage->SetUpperBound(true, 1);

  // Performance: one column, with the undergrowth switches and fade sliders in a row.
  vPos = cVector3f(15, 15, 0.1f);
  mpTextureQuality = CreateInputEnum(vPos, u"Texture Quality", pPerformance);
  // The input's integer value is what the settings store, so the order of this name list gives the
  // stored numbers their meaning.
  for (const tString& sName : cEdOptionsSettings::TextureQualityNames()) {
    mpTextureQuality->AddValue(cString::To16Char(sName));
  }
  vPos.y += SizeOf(mpTextureQuality).y + 10;
  mpLights = CreateInputBool(vPos, u"Lights Active", pPerformance);
  vPos.y += SizeOf(mpLights).y + 10;
  mpParticleSystems = CreateInputBool(vPos, u"Particle Systems Active", pPerformance);
  vPos.y += SizeOf(mpParticleSystems).y + 10;
  mpSSAO = CreateInputBool(vPos, u"SSAO Active", pPerformance);
  vPos.y += SizeOf(mpSSAO).y + 10;
  mpUndergrowth = CreateInputBool(vPos, u"Show Undergrowth", pPerformance);
  vPos.x += SizeOf(mpUndergrowth).x + 5;
  mpCustomFade = CreateInputBool(vPos, u"Custom Undergrowth fade", pPerformance);
  vPos.x += SizeOf(mpCustomFade).x + 5;
  const float fMax = cEdOptionsSettings::kMaxFadeDistance;
  // Both sliders start with the full range; UpdateFadeRanges narrows them once the stored values
  // are in.
  mpFadeStart = CreateInputSlider(vPos, u"Start", 0, fMax, false, true, pPerformance);
  vPos.y += SizeOf(mpFadeStart).y + 5;
  // The x position is left as it was, so this slider sits right below the start slider and not at
  // the page's left edge.
  mpFadeEnd = CreateInputSlider(vPos, u"End", 0, fMax, false, true, pPerformance);
  vPos.x = 15;
  vPos.y += SizeOf(mpFadeEnd).y + 10;
  mpClipPlanes = CreateInputVec2(vPos, u"Camera Clip Planes:", u"Near Far", pPerformance, -1, 1);
  vPos.y += SizeOf(mpClipPlanes).y + 15;
  mpSkybox = CreateInputBool(vPos, u"Show Skybox", pPerformance);
  vPos.y += SizeOf(mpSkybox).y + 10;
  mpFog = CreateInputBool(vPos, u"Show Fog", pPerformance);
  vPos.y += SizeOf(mpFog).y + 15;
  mpContinuous = CreateInputBool(vPos, u"Continuous rendering", pPerformance);
  vPos.y += SizeOf(mpContinuous).y + 15;
  mpDistanceCulling = CreateInputBool(vPos, u"Toggle distance culling", pPerformance);
}

// The stored distances are loaded while both sliders still have their full range, and the ranges
// are narrowed afterwards. OnRefresh itself leaves the ranges alone.
void iEdWindowOptions::OnPostCreateLayoutInit() {
  if (mpTabs == nullptr) return;
  OnRefresh();
  UpdateFadeRanges();
}

void iEdWindowOptions::OnRefresh() {
  if (mpSettings == nullptr || mpTabs == nullptr) return;
  // Settings are held as floats, so a switch is on for any value but 0. OnInputValueChange writes
  // 1 or 0 back.
  auto On = [this](eEdOption aOption) { return mpSettings->GetValue(aOption) != 0; };
  mpMaxUndoSteps->SetValue(mpSettings->GetValue(eEdOption_MaxUndoSteps));
  mpBGColor->SetValue(mpSettings->GetBackgroundColor());
  mpCoverage->SetValue(mpSettings->GetValue(eEdOption_DisabledMeshCoverage));
  mpTextureQuality->SetValue(static_cast<int>(mpSettings->GetValue(eEdOption_TextureQuality)));
  mpLights->SetValue(On(eEdOption_LightsActive));
  mpParticleSystems->SetValue(On(eEdOption_ParticleSystemsActive));
  mpSSAO->SetValue(On(eEdOption_ShowSSAO));
  mpCustomFade->SetValue(On(eEdOption_CustomUndergrowthFade));
  mpFadeStart->SetValue(mpSettings->GetValue(eEdOption_UndergrowthFadeStart));
  mpFadeEnd->SetValue(mpSettings->GetValue(eEdOption_UndergrowthFadeEnd));
  mpClipPlanes->SetValue(
      cVector2f(mpSettings->GetValue(eEdOption_ClipPlaneNear), mpSettings->GetValue(eEdOption_ClipPlaneFar)));
  mpSkybox->SetValue(On(eEdOption_ShowSkybox));
  mpFog->SetValue(On(eEdOption_ShowFog));
  mpContinuous->SetValue(On(eEdOption_ContinuousRendering));
  mpDistanceCulling->SetValue(On(eEdOption_DistanceCulling));
  // This row alone goes through its change, so every refresh announces the undergrowth state;
  // the checks are skipped, as its page is hidden while the other page is in front.
  mpUndergrowth->SetValue(On(eEdOption_ShowUndergrowth), true, true, true);
}

// Returns true when the input belongs to this window and was dealt with, false for an unknown
// input or without settings. A new input needs a branch here and a line in OnRefresh, or its edits
// are not stored or not shown.
bool iEdWindowOptions::OnInputValueChange(iEdInput* apInput) {
  if (mpSettings == nullptr) return false;
  auto Flag = [](cEdInputBool* apBool) { return apBool->GetValue() ? 1.0f : 0.0f; };
  if (apInput == mpMaxUndoSteps) {
    mpSettings->SetValue(eEdOption_MaxUndoSteps, mpMaxUndoSteps->GetValue());
  } else if (apInput == mpBGColor) {
    mpSettings->SetBackgroundColor(mpBGColor->GetValue());
  } else if (apInput == mpCoverage) {
    mpSettings->SetValue(eEdOption_DisabledMeshCoverage, mpCoverage->GetValue());
  } else if (apInput == mpTextureQuality) {
    mpSettings->SetValue(eEdOption_TextureQuality, static_cast<float>(mpTextureQuality->GetValue()));
  } else if (apInput == mpLights) {
    mpSettings->SetValue(eEdOption_LightsActive, Flag(mpLights));
  } else if (apInput == mpParticleSystems) {
    mpSettings->SetValue(eEdOption_ParticleSystemsActive, Flag(mpParticleSystems));
  } else if (apInput == mpSSAO) {
    mpSettings->SetValue(eEdOption_ShowSSAO, Flag(mpSSAO));
  } else if (apInput == mpUndergrowth) {
    mpSettings->SetValue(eEdOption_ShowUndergrowth, Flag(mpUndergrowth));
  } else if (apInput == mpCustomFade) {
    mpSettings->SetValue(eEdOption_CustomUndergrowthFade, Flag(mpCustomFade));
  } else if (apInput == mpFadeStart || apInput == mpFadeEnd) {
    // The window's own range changes may move a slider; they write nothing.
    if (mbUpdatingRanges) {
      // The settings keep their values but are still announced. Returning here also keeps
      // UpdateFadeRanges from being entered again from within its own range calls.
      mpSettings->Broadcast();
      return true;
    }
    // Both distances are passed together although one slider moved, so the stored pair matches
    // what the two sliders show.
    mpSettings->SetValues({{eEdOption_UndergrowthFadeStart, mpFadeStart->GetValue()},
                           {eEdOption_UndergrowthFadeEnd, mpFadeEnd->GetValue()}});
    // This must follow the write, because the new ranges are read from the settings and not from
    // the sliders.
    UpdateFadeRanges();
  } else if (apInput == mpClipPlanes) {
    const cVector2f vPlanes = mpClipPlanes->GetValue();
    mpSettings->SetValues({{eEdOption_ClipPlaneNear, vPlanes.x}, {eEdOption_ClipPlaneFar, vPlanes.y}});
  } else if (apInput == mpSkybox) {
    mpSettings->SetValue(eEdOption_ShowSkybox, Flag(mpSkybox));
  } else if (apInput == mpFog) {
    mpSettings->SetValue(eEdOption_ShowFog, Flag(mpFog));
  } else if (apInput == mpContinuous) {
    mpSettings->SetValue(eEdOption_ContinuousRendering, Flag(mpContinuous));
  } else if (apInput == mpDistanceCulling) {
    mpSettings->SetValue(eEdOption_DistanceCulling, Flag(mpDistanceCulling));
  } else {
    return false;
  }
  return true;
}

void iEdWindowOptions::UpdateFadeRanges() {
  if (mpFadeStart == nullptr || mpFadeEnd == nullptr) return;
  // The flag has to cover both range calls, since either of them may move its slider and so come
  // back through OnInputValueChange.
  mbUpdatingRanges = true;
  const float fStart = mpSettings->GetValue(eEdOption_UndergrowthFadeStart);
  const float fEnd = mpSettings->GetValue(eEdOption_UndergrowthFadeEnd);
  // Keeps start from passing end. With a stored start of 10 and end of 50, the start slider runs
  // from 0 to 50 and the end slider from 10 to kMaxFadeDistance.
  mpFadeStart->SetSliderRange(0, fEnd, true);
  mpFadeEnd->SetSliderRange(fStart, cEdOptionsSettings::kMaxFadeDistance, true);
  mbUpdatingRanges = false;
}

}  // namespace vyke
