/*
 * Reads and writes the editor's adjustable options as plain floats, whichever object really holds
 * each one: the configuration handler, the action handler, the preferences, the scene world or
 * this object itself. Both public setters go through Write, which checks and bounds a value,
 * stores it and passes it to the world or the viewports where that applies; Broadcast then tells
 * the modules once. ApplyAll takes the other direction and pushes stored settings outward without
 * a broadcast. Owners are looked up through the editor on each call, so none of them is cached and
 * a missing one is tolerated.
 */
#include "app/EdOptionsSettings.h"

#include <algorithm>
#include <cmath>

#include "app/Mapwright.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdWorld.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// The object types' switches stay with the preferences until the world has its types.
cMapwrPreferences* PreferencesOf(iEditor* apEditor) {
  cEdConfigHandler* pConfig = apEditor ? apEditor->GetConfigHandler() : nullptr;
  return pConfig ? dynamic_cast<cMapwrPreferences*>(pConfig->GetPreferences()) : nullptr;
}

}  // namespace

// The order carries meaning: Write clamps to the last index of this list and SetTextureQuality
// stores a name's position, so "Low" is stored as 2. Moving an item would change what an already
// stored number means.
const tStringVec& cEdOptionsSettings::TextureQualityNames() {
  static const tStringVec kNames = {"High", "Medium", "Low", "Very Low", "Awful"};
  return kNames;
}

// The first switch answers the options that do not live in the configuration handler, so those can
// still be read without one. Whatever falls through needs the handler and reads 0 when there is
// none.
float cEdOptionsSettings::GetValue(eEdOption aOption) const {
  cEdConfigHandler* pConfig = mpEditor ? mpEditor->GetConfigHandler() : nullptr;
  cEdActionHandler* pActions = mpEditor ? mpEditor->GetActionHandler() : nullptr;
  switch (aOption) {
    case eEdOption_MaxUndoSteps: return pActions ? static_cast<float>(pActions->GetMaxUndoSteps()) : 0;
    // The world's own value wins while a scene world exists; the member answers otherwise.
    case eEdOption_DisabledMeshCoverage: {
      const iEdScnWorld* pScene = SceneWorld();
      return pScene ? pScene->GetDisabledMeshCoverage() : mfDisabledMeshCoverage;
    }
    case eEdOption_ContinuousRendering: return mbContinuousRendering ? 1 : 0;
    case eEdOption_ClipPlaneNear: return mfClipNear;
    case eEdOption_ClipPlaneFar: return mfClipFar;
    case eEdOption_LightsActive:
    case eEdOption_ParticleSystemsActive: {
      const cMapwrPreferences* pPrefs = PreferencesOf(mpEditor);
      // Without preferences, lights and particle systems count as switched on.
      if (pPrefs == nullptr) return 1;
      return (aOption == eEdOption_LightsActive ? pPrefs->GetLightsActive() : pPrefs->GetParticleSystemsActive()) ? 1 : 0;
    }
    default: break;
  }
  if (pConfig == nullptr) return 0;
  switch (aOption) {
    case eEdOption_TextureQuality: return static_cast<float>(pConfig->mlTextureQuality);
    case eEdOption_ShowSSAO: return pConfig->mbShowSSAO ? 1 : 0;
    case eEdOption_ShowUndergrowth: return pConfig->mbShowUndergrowth ? 1 : 0;
    case eEdOption_CustomUndergrowthFade: return pConfig->mbCustomUndergrowthFading ? 1 : 0;
    case eEdOption_UndergrowthFadeStart: return pConfig->mfUndergrowthFadeStart;
    case eEdOption_UndergrowthFadeEnd: return pConfig->mfUndergrowthFadeEnd;
    case eEdOption_ShowSkybox: return pConfig->mbShowSkybox ? 1 : 0;
    case eEdOption_ShowFog: return pConfig->mbShowFog ? 1 : 0;
    case eEdOption_DistanceCulling: return pConfig->mbDistanceCulling ? 1 : 0;
    default: return 0;
  }
}

bool cEdOptionsSettings::SetValue(eEdOption aOption, float afValue) {
  if (!Write(aOption, afValue)) return false;
  Broadcast();
  return true;
}

// Order matters for values that bound each other. Moving fade distances from 20 and 40 to 60 and
// 80 needs the end first: written start first, 60 is cut to the old end, 40.
bool cEdOptionsSettings::SetValues(std::initializer_list<std::pair<eEdOption, float>> alstValues) {
  for (const auto& [option, value] : alstValues) {
    if (!Write(option, value)) return false;
  }
  Broadcast();
  return true;
}

// Stores one value without announcing it, which lets SetValues group several writes under one
// broadcast. A configuration handler is required for every option, even those kept elsewhere.
bool cEdOptionsSettings::Write(eEdOption aOption, float afValue) {
  cEdConfigHandler* pConfig = mpEditor ? mpEditor->GetConfigHandler() : nullptr;
  // NaN has to be stopped here: it would pass through std::clamp unchanged, and converting it to
  // an integer below is undefined.
  if (aOption < 0 || aOption >= eEdOption_LastEnum || pConfig == nullptr || !std::isfinite(afValue)) {
    Error("Cannot set option %d to that value\n", static_cast<int>(aOption));
    return false;
  }
  // Any non-zero value switches on, so 0.5 and -1 both count as on.
  const bool bOn = afValue != 0;
  switch (aOption) {
    case eEdOption_MaxUndoSteps:
      if (cEdActionHandler* pActions = mpEditor->GetActionHandler()) {
        // Bounded below the 64-bit range, where the conversion would be undefined.
        pActions->SetMaxUndoSteps(static_cast<uint64_t>(std::clamp(afValue, 0.0f, 1e18f)));
      }
      break;
    case eEdOption_DisabledMeshCoverage:
      // The bounded value is kept here as well as sent on, so ApplyAll can give it to a scene
      // world that appears later. 1.4 is kept as 1.
      mfDisabledMeshCoverage = std::clamp(afValue, 0.0f, 1.0f);
      if (iEdScnWorld* pScene = SceneWorld()) pScene->SetDisabledMeshCoverage(mfDisabledMeshCoverage);
      break;
    case eEdOption_TextureQuality:
      // The fraction is cut before the bounds apply: 2.9 gives 2, 7 gives 4 and -1 gives 0.
      pConfig->mlTextureQuality =
          std::clamp(static_cast<int>(afValue), 0, static_cast<int>(TextureQualityNames().size()) - 1);
      break;
    case eEdOption_ShowSSAO:
      pConfig->mbShowSSAO = bOn;
      cEdMainEditionViewport::SetSSAOActiveForAll(bOn);
      break;
    case eEdOption_ShowUndergrowth: pConfig->mbShowUndergrowth = bOn; break;
    case eEdOption_CustomUndergrowthFade: pConfig->mbCustomUndergrowthFading = bOn; break;
    // The start's range ends at the end distance; the end's starts at the start distance.
    case eEdOption_UndergrowthFadeStart:
      pConfig->mfUndergrowthFadeStart = std::clamp(afValue, 0.0f, std::min(pConfig->mfUndergrowthFadeEnd, kMaxFadeDistance));
      // Raised on every write of a fade distance, even if clamping left the old value in place.
      pConfig->mbUndergrowthFadeChanged = true;
      break;
    case eEdOption_UndergrowthFadeEnd:
      pConfig->mfUndergrowthFadeEnd = std::clamp(afValue, std::max(pConfig->mfUndergrowthFadeStart, 0.0f), kMaxFadeDistance);
      pConfig->mbUndergrowthFadeChanged = true;
      break;
    case eEdOption_ClipPlaneNear:
      mfClipNear = afValue;
      // Both planes travel together, so changing one sends the stored value of the other along
      // with it.
      cEdMainEditionViewport::SetClipRangeForAll(mfClipNear, mfClipFar);
      break;
    case eEdOption_ClipPlaneFar:
      mfClipFar = afValue;
      cEdMainEditionViewport::SetClipRangeForAll(mfClipNear, mfClipFar);
      break;
    case eEdOption_ShowSkybox:
      pConfig->mbShowSkybox = bOn;
      if (iEdScnWorld* pScene = SceneWorld()) pScene->SetShowSkyBox(bOn);
      break;
    case eEdOption_ShowFog:
      pConfig->mbShowFog = bOn;
      if (iEdScnWorld* pScene = SceneWorld()) pScene->SetShowFog(bOn);
      break;
    case eEdOption_ContinuousRendering:
      mbContinuousRendering = bOn;
      // The preferences hold their own copy of this switch, so it is updated next to the member
      // that GetValue and ApplyAll read.
      if (cMapwrPreferences* pPrefs = PreferencesOf(mpEditor)) pPrefs->mbContinuousRendering = bOn;
      cEdMainEditionViewport::SetContinuousRendering(bOn);
      break;
    case eEdOption_DistanceCulling:
      pConfig->mbDistanceCulling = bOn;
      if (iEdScnWorld* pScene = SceneWorld()) pScene->SetShowDistanceCulling(bOn);
      break;
    case eEdOption_LightsActive:
      if (cMapwrPreferences* pPrefs = PreferencesOf(mpEditor)) pPrefs->SetLightsActive(bOn);
      break;
    case eEdOption_ParticleSystemsActive:
      if (cMapwrPreferences* pPrefs = PreferencesOf(mpEditor)) pPrefs->SetParticleSystemsActive(bOn);
      break;
    default: break;
  }
  return true;
}

// Unlike a write through SetValue, this leaves the preferences alone and broadcasts nothing, since
// the value comes from them.
void cEdOptionsSettings::SetContinuousRendering(bool abX) {
  mbContinuousRendering = abX;
  cEdMainEditionViewport::SetContinuousRendering(abX);
}

// The member-held settings go out even without a configuration handler. Undergrowth, texture
// quality, lights and particle systems are not pushed from here.
void cEdOptionsSettings::ApplyAll() {
  cEdConfigHandler* pConfig = mpEditor ? mpEditor->GetConfigHandler() : nullptr;
  if (pConfig) {
    if (iEdScnWorld* pScene = SceneWorld()) {
      pScene->SetShowFog(pConfig->mbShowFog);
      pScene->SetShowSkyBox(pConfig->mbShowSkybox);
      pScene->SetShowDistanceCulling(pConfig->mbDistanceCulling);
    }
    cEdMainEditionViewport::SetSSAOActiveForAll(pConfig->mbShowSSAO);
  }
  if (iEdScnWorld* pScene = SceneWorld()) pScene->SetDisabledMeshCoverage(mfDisabledMeshCoverage);
  cEdMainEditionViewport::SetContinuousRendering(mbContinuousRendering);
  cEdMainEditionViewport::SetClipRangeForAll(mfClipNear, mfClipFar);
}

// Null without an editor, without a world, or when the world is of another kind; callers test the
// result and skip the world part.
iEdScnWorld* cEdOptionsSettings::SceneWorld() const {
  return dynamic_cast<iEdScnWorld*>(mpEditor ? mpEditor->GetWorld() : nullptr);
}

cColor cEdOptionsSettings::GetBackgroundColor() const {
  const auto* pWorld = dynamic_cast<const iEdWorld*>(mpEditor ? mpEditor->GetWorld() : nullptr);
  return pWorld ? pWorld->GetBackgroundColor() : cColor(0, 0, 0, 1);
}

// The broadcast goes out even if there was no world to take the colour.
void cEdOptionsSettings::SetBackgroundColor(const cColor& aColor) {
  if (auto* pWorld = dynamic_cast<iEdWorld*>(mpEditor ? mpEditor->GetWorld() : nullptr)) pWorld->SetBackgroundColor(aColor);
  Broadcast();
}

// The match is exact, including case. The position found becomes the value, so "Very Low" is
// written as 3 and takes the same path, broadcast included, as a write by number.
bool cEdOptionsSettings::SetTextureQuality(const tString& asName) {
  const tStringVec& vNames = TextureQualityNames();
  const auto it = std::find(vNames.begin(), vNames.end(), asName);
  if (it == vNames.end()) {
    Error("Unknown texture quality '%s'\n", asName.c_str());
    return false;
  }
  return SetValue(eEdOption_TextureQuality, static_cast<float>(it - vNames.begin()));
}

void cEdOptionsSettings::Broadcast() {
  if (mpEditor) mpEditor->BroadcastModuleMsg(eEdModuleMsg_ConfigChange, mpEditor->GetConfigHandler());
}

}  // namespace vyke
