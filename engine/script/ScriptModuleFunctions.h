#pragma once

// The script module's functions for scripts: the global variables, arguments and return value,
// each value kept as text, and RunGlobalFunc, all under the prefix "cScript". They act on the
// script module whose registration ran last (cScript::Init sets it).

namespace vyke {

class cScript;
class iLowLevelScript;

// Registers the functions of the types the registration knows so far.
void RegisterScriptModuleFunctions(iLowLevelScript* apLowLevelScript);
// The script module the functions act on; null makes the setters do nothing and the getters
// give their defaults.
void SetScriptModuleOfScripts(cScript* apScript);
cScript* GetScriptModuleOfScripts();

}  // namespace vyke
