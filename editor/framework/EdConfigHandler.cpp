/*
 * Copies the user's editor settings between public fields and the local configuration file.
 * Loading gives each key a fallback, so a missing entry still leaves a value, and saving writes
 * the same fields except the script memory budget. Preferences calls are passed on to the object
 * given to SetPreferences and do nothing until there is one.
 */
#include "editor/framework/EdConfigHandler.h"

#include "editor/framework/EdPreferences.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/String.h"

namespace vyke {

cEdConfigHandler::cEdConfigHandler(iEditor* apEditor) : iEdModule(apEditor, u"ConfigHandler") {}

cEdConfigHandler::~cEdConfigHandler() = default;

// Destroys the object held before, so pointers obtained from GetPreferences end here.
void cEdConfigHandler::SetPreferences(iEdPreferences* apPreferences) { mpPreferences.reset(apPreferences); }

void cEdConfigHandler::OnLoadLocalConfig(cConfigFile* apConfig) {
  if (apConfig == nullptr) return;
  // The older separate keys only supply the default of "Size".
  int lHeight = apConfig->GetInt("Screen", "Height", 576);
  int lWidth = apConfig->GetInt("Screen", "Width", 1024);
  // A file with just Width 1280 gives 1280 x 576. Once Size is present it wins, and saving writes
  // Size alone.
  mvScreenSize = apConfig->GetVector2l("Screen", "Size", cVector2l(lWidth, lHeight));
  mlTextureFilter = apConfig->GetInt("Screen", "TextureFilter", 2);
  mlTextureQuality = apConfig->GetInt("Screen", "TextureQuality", 0);
  mfTextureAnisotropy = apConfig->GetFloat("Screen", "TextureAnisotropy", 1.0f);
  mlShadowQuality = apConfig->GetInt("Screen", "ShadowQuality", 1);
  // Read only: a file without it keeps the engine's default.
  mlScriptMemoryBudgetMiB = apConfig->GetInt("Script", "MemoryBudgetMiB", mlScriptMemoryBudgetMiB);
  msCustomOpenWithApps = apConfig->GetStringW("Entity", "CustomOpenWithApps", tWString());
}

void cEdConfigHandler::OnSaveLocalConfig(cConfigFile* apConfig) {
  if (apConfig == nullptr) return;
  apConfig->SetVector2l("Screen", "Size", mvScreenSize);
  apConfig->SetInt("Screen", "TextureFilter", mlTextureFilter);
  apConfig->SetInt("Screen", "TextureQuality", mlTextureQuality);
  apConfig->SetFloat("Screen", "TextureAnisotropy", mfTextureAnisotropy);
  apConfig->SetInt("Screen", "ShadowQuality", mlShadowQuality);
  apConfig->SetString("Entity", "CustomOpenWithApps", cString::To8Char(msCustomOpenWithApps));
}

void cEdConfigHandler::OnLoadPreferences(cXmlElement* apElement) {
  if (mpPreferences) mpPreferences->Load(apElement);
}

void cEdConfigHandler::OnSavePreferences(cXmlElement* apElement) {
  if (mpPreferences) mpPreferences->Save(apElement);
}

}  // namespace vyke
