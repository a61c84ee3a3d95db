/*
 * Registers the engine's enums with the script engine, group by group, and provides the helper
 * that the groups use to pass on their tables.
 */
#include "engine/script/LowLevelScript.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/script_api/ScriptEnumRegistration.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

void RegisterScriptEnum(const char* apName, std::initializer_list<cScriptEnumValue> avValues) {
  iLowLevelScript* pLowLevel = GetCurrentScriptRegistration();
  // Without a current target nothing is registered; the error names the enum.
  if (pLowLevel == nullptr) {
    Error(eLogLabel_Script, "Script registration of enum '%s' before BeginScriptRegistration!\n", apName);
    return;
  }
  // The enum must exist before values can be added to it.
  pLowLevel->RegisterEnum(apName);
  for (const cScriptEnumValue& value : avValues) pLowLevel->RegisterEnumValue(apName, value.mpName, value.mlValue);
}

void RegisterEnumsScriptApi(iLowLevelScript* apLowLevelScript) {
  // Sets the target that RegisterScriptEnum fetches for each table below.
  BeginScriptRegistration(apLowLevelScript);
  RegisterMathEnums();
  RegisterInputEnums();
  RegisterGraphicsEnums();
  RegisterPhysicsEnums();
  RegisterSceneEnums();
  RegisterGuiEnums();
  RegisterSoundEnums();
  RegisterPlatformEnums();
  RegisterXmlAndStreamingEnums();
  RegisterEventAndAIEnums();
  RegisterNoiseEnums();
}

}  // namespace vyke
