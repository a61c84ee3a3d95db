#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
void ScriptLog(const tString& asText) { Log("%s\n", asText.c_str()); }
}  // namespace

void RegisterSystemScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  SetGlobalFunctionPrefix("cSystem");
  RegisterGlobalFunction("void Log(const tString&in asString)", ScriptFunction(&ScriptLog));
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
