#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

void RegisterStringScriptApi(iLowLevelScript* apLowLevelScript) { BeginScriptRegistration(apLowLevelScript); }

}  // namespace vyke
