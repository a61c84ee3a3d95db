#pragma once

// cEdConfigHandler: the user's editor settings in memory (screen size, texture and shadow
// quality, viewing options, open-with applications), stored in the per-user configuration; it
// hands the preferences document to the application's preferences object, which it owns.

#include <memory>

#include "editor/framework/EdModule.h"

namespace vyke {

class iEdPreferences;

class cEdConfigHandler : public iEdModule {
 public:
  explicit cEdConfigHandler(iEditor* apEditor);
  ~cEdConfigHandler() override;

  // Takes the object; null clears it.
  void SetPreferences(iEdPreferences* apPreferences);
  iEdPreferences* GetPreferences() const { return mpPreferences.get(); }

  void OnLoadLocalConfig(cConfigFile* apConfig) override;
  void OnSaveLocalConfig(cConfigFile* apConfig) override;
  void OnLoadPreferences(cXmlElement* apElement) override;
  void OnSavePreferences(cXmlElement* apElement) override;

  // Read by the engine set-up, the application and the options window.
  cVector2l mvScreenSize = cVector2l(1024, 576);
  int mlTextureFilter = 2;
  int mlTextureQuality = 0;
  float mfTextureAnisotropy = 1.0f;
  int mlShadowQuality = 1;
  // The scripts' memory budget, as the engine takes it (cEngineInitVars).
  int mlScriptMemoryBudgetMiB = 1024;
  // Viewing options: the preferences document fills them; until then they hold the
  // preferences loader's own defaults.
  bool mbShowSSAO = false;
  bool mbShowSkybox = false;
  bool mbShowFog = false;
  bool mbDistanceCulling = false;
  bool mbShowUndergrowth = false;
  bool mbCustomUndergrowthFading = false;
  bool mbUndergrowthFadeChanged = false;
  float mfUndergrowthFadeStart = 0;
  float mfUndergrowthFadeEnd = 0;
  tWString msCustomOpenWithApps;

 private:
  std::unique_ptr<iEdPreferences> mpPreferences;
};

}  // namespace vyke
