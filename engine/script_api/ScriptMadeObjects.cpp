#include "engine/script_api/ScriptMadeObjects.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/resources/ResourceBase.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

std::unordered_map<const void*, uint32_t>& Users() {
  static std::unordered_map<const void*, uint32_t> sUsers;
  return sUsers;
}

std::unordered_set<const void*>& KeptForHolders() {
  static std::unordered_set<const void*> sKept;
  return sKept;
}

}  // namespace

void TakeScriptUser(const void* apObject) {
  if (apObject) ++Users()[apObject];
}

bool GiveBackScriptUser(const void* apObject, const char* apCall, const tString& asObject) {
  if (apObject == nullptr) return false;
  auto it = Users().find(apObject);
  if (it == Users().end()) {
    Error("%s: Can't destroy %s: the script did not make it, or gave it back already\n", apCall, asObject.c_str());
    return false;
  }
  if (--it->second == 0) Users().erase(it);
  return true;
}

uint32_t ScriptUserCount(const void* apObject) {
  auto it = Users().find(apObject);
  return it == Users().end() ? 0 : it->second;
}

void ForgetScriptUsers(const void* apObject) { Users().erase(apObject); }

void KeepUserForHolders(iResourceBase* apResource) {
  if (apResource && KeptForHolders().insert(apResource).second) apResource->IncUserCount();
}

void ForgetAllScriptUsers() {
  Users().clear();
  KeptForHolders().clear();
}

}  // namespace vyke
