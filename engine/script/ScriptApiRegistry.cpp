/*
 * Keeps the script API's registration records in function-local statics, each built on first use
 * and shared without a lock. The accessors return references to the live containers, so a change a
 * caller makes is a change to the registry itself.
 */
#include "engine/script/ScriptApiRegistry.h"

#include <map>
#include <memory>

namespace vyke {

namespace {
std::map<tString, std::unique_ptr<cScriptClassInfo>>& InterfaceTable() {
  static std::map<tString, std::unique_ptr<cScriptClassInfo>> gmapInterfaces;
  return gmapInterfaces;
}
}  // namespace

cScriptClassInfo* FindScriptInterfaceInfo(const tString& asName, bool abCreate) {
  auto& table = InterfaceTable();
  auto it = table.find(asName);
  if (it != table.end()) return it->second.get();
  if (!abCreate) return nullptr;
  auto pInfo = std::make_unique<cScriptClassInfo>(asName);
  pInfo->mlKind = eScriptClassKind_Other;
  // Taken before the move empties pInfo. The address stays valid as more interfaces are added,
  // since the table owns each info through its own unique_ptr.
  cScriptClassInfo* pResult = pInfo.get();
  table.emplace(asName, std::move(pInfo));
  return pResult;
}

int GetScriptInterfaceNum() { return static_cast<int>(InterfaceTable().size()); }

std::vector<cScriptEnumEntry>& ScriptEnumList() {
  static std::vector<cScriptEnumEntry> gvEnums;
  return gvEnums;
}

cScriptEnumEntry* FindScriptEnum(const tString& asName) {
  for (cScriptEnumEntry& entry : ScriptEnumList()) {
    // The result points into the vector's own storage, so adding another enum may invalidate it.
    if (entry.msName == asName) return &entry;
  }
  return nullptr;
}

std::vector<cScriptGlobalRecord>& ScriptGlobalFunctionList() {
  static std::vector<cScriptGlobalRecord> gvFunctions;
  return gvFunctions;
}

std::vector<cScriptGlobalRecord>& ScriptGlobalPropertyList() {
  static std::vector<cScriptGlobalRecord> gvProperties;
  return gvProperties;
}

tStringVec& ScriptRegistrationManifest() {
  static tStringVec gvManifest;
  return gvManifest;
}

void AddScriptManifestLine(const tString& asLine) {
  tString sLine;
  sLine.reserve(asLine.size());
  for (char c : asLine) {
    // For example a, tab, b is stored as four characters, one more than was reserved.
    if (c == '\t') {
      sLine += "\\t";
    } else {
      sLine += c;
    }
  }
  ScriptRegistrationManifest().push_back(std::move(sLine));
}

// Pointers that the find functions returned earlier dangle after this; the emptied containers can
// be filled again.
void ClearScriptApiRegistries() {
  ScriptRegistrationManifest().clear();
  InterfaceTable().clear();
  ScriptEnumList().clear();
  ScriptGlobalFunctionList().clear();
  ScriptGlobalPropertyList().clear();
  ClearScriptClassInfos();
}

}  // namespace vyke
