#pragma once

// cEdOptionsSettings: the values the "Preferences" window edits, read and written by row. Every
// write takes effect at once and is announced to all modules with eEdModuleMsg_ConfigChange
// (data: the configuration handler), once per write, even when the value did not change. It
// also keeps the settings whose owners (the world's meshes, the main viewports) take them over
// once they exist. Main thread only.

#include <initializer_list>
#include <utility>

#include "engine/system/Color.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iEdScnWorld;
class iEditor;

enum eEdOption {
  eEdOption_MaxUndoSteps,
  eEdOption_DisabledMeshCoverage,
  eEdOption_TextureQuality,
  eEdOption_ShowSSAO,
  eEdOption_ShowUndergrowth,
  eEdOption_CustomUndergrowthFade,
  eEdOption_UndergrowthFadeStart,
  eEdOption_UndergrowthFadeEnd,
  eEdOption_ClipPlaneNear,
  eEdOption_ClipPlaneFar,
  eEdOption_ShowSkybox,
  eEdOption_ShowFog,
  eEdOption_ContinuousRendering,
  eEdOption_DistanceCulling,
  eEdOption_LightsActive,
  eEdOption_ParticleSystemsActive,
  eEdOption_LastEnum,
};

class cEdOptionsSettings {
 public:
  // The fade sliders' range.
  static constexpr float kMaxFadeDistance = 100;

  explicit cEdOptionsSettings(iEditor* apEditor) : mpEditor(apEditor) {}

  // The items of "Texture Quality", best first; an item's index is the stored quality.
  static const tStringVec& TextureQualityNames();

  // Switches read as 1 or 0.
  float GetValue(eEdOption aOption) const;
  // Writes the value, bounded as its input bounds it (undo steps at least 0, coverage 0 to 1,
  // the fade distances within 0 to 100 with the end never below the start), then broadcasts
  // the change. False for an unknown option, which changes nothing.
  bool SetValue(eEdOption aOption, float afValue);
  // "Texture Quality" by item name; false, nothing changed, for a name not in the list.
  bool SetTextureQuality(const tString& asName);
  // Several rows changed by one input (the fade distances, the clip planes), written in order
  // and announced once. False, nothing broadcast, when any option is unknown.
  bool SetValues(std::initializer_list<std::pair<eEdOption, float>> alstValues);

  // The world's background colour; black without a world.
  cColor GetBackgroundColor() const;
  void SetBackgroundColor(const cColor& aColor);

  // eEdModuleMsg_ConfigChange to all modules, with the configuration handler as data.
  void Broadcast();

  // Every setting to the world and the main viewports that use it: at start, and after the
  // preferences file was read.
  void ApplyAll();
  // The switch as the preferences file gives it, for the main viewports.
  void SetContinuousRendering(bool abX);

 private:
  bool Write(eEdOption aOption, float afValue);
  // The display switches of sky box, fog and distance culling apply to a scene world at once.
  iEdScnWorld* SceneWorld() const;

  iEditor* mpEditor;
  float mfDisabledMeshCoverage = 0.5f;
  bool mbContinuousRendering = true;
  float mfClipNear = 0.05f;
  float mfClipFar = 1000;
};

}  // namespace vyke
