#pragma once

// What the registration of the script API recorded besides the class information: interfaces,
// enums, global functions and global properties. Process-wide; filled at start-up on the main
// thread and emptied when the script runtime goes away.

#include <vector>

#include "engine/system/ScriptClassInfo.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

struct cScriptEnumEntry {
  tString msName;
  tStringVec mvValueNames;
  std::vector<int> mvValues;
};

// A global function or property with the configuration group open when it was registered.
struct cScriptGlobalRecord {
  tString msDecl;
  tString msConfigGroup;
};

// The interface of that name, made when missing with abCreate.
cScriptClassInfo* FindScriptInterfaceInfo(const tString& asName, bool abCreate = false);
int GetScriptInterfaceNum();
std::vector<cScriptEnumEntry>& ScriptEnumList();
// The enum of that name, or null.
cScriptEnumEntry* FindScriptEnum(const tString& asName);
std::vector<cScriptGlobalRecord>& ScriptGlobalFunctionList();
std::vector<cScriptGlobalRecord>& ScriptGlobalPropertyList();
// Every registration the back end accepted, one line each in order ("module enums",
// "enum eKey", "enumvalue eKey eKey_A 44", "function void cSystem_Sleep(uint alMilliSecs)", ...);
// a tab inside a declaration is written as the two characters "\t".
tStringVec& ScriptRegistrationManifest();
void AddScriptManifestLine(const tString& asLine);
// Empties every registry, the class information included.
void ClearScriptApiRegistries();

}  // namespace vyke
