#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

void RegisterMathScriptApi(iLowLevelScript* apLowLevelScript) { BeginScriptRegistration(apLowLevelScript); }

}  // namespace vyke
