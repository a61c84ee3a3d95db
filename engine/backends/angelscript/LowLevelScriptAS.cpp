#include "engine/backends/angelscript/LowLevelScriptAS.h"

namespace vyke {

cLowLevelScriptAS::cLowLevelScriptAS() = default;

cLowLevelScriptAS::~cLowLevelScriptAS() = default;

void cLowLevelScriptAS::RegisterScriptApi(cEngine* apEngine) { (void)apEngine; }

}  // namespace vyke
