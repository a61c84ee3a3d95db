/*
 * Keeps a table of how many users each script module holds of each object, filled when a module
 * function hands an object out and drawn down by the script's destroys. The running script is part
 * of the key, so the result of a call depends on which script is making it. A second set remembers
 * the resources that already carry the one user shared by lasting holders.
 */
#include "engine/script_api/ScriptMadeObjects.h"

#include <cstdio>
#include <map>
#include <unordered_set>
#include <utility>

#include "engine/resources/ResourceBase.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// By object, then by the script (its module) that holds the users; a script's users of one object
// lie together after the object's own.
using tUsers = std::map<std::pair<const void*, const void*>, uint32_t>;

tUsers& Users() {
  static tUsers sUsers;
  return sUsers;
}

std::unordered_set<const void*>& KeptForHolders() {
  static std::unordered_set<const void*> sKept;
  return sKept;
}

}  // namespace

tString DescribedObject(const char* apWhat, const void* apObject) {
  char vBuffer[32];
  std::snprintf(vBuffer, sizeof(vBuffer), "%p", apObject);
  return tString(apWhat) + " " + vBuffer;
}

void TakeScriptUser(const void* apObject) {
  if (apObject) ++Users()[{apObject, GetRunningScript()}];
}

bool ScriptHandleGiven(const void* apObject, const char* apCall) {
  if (apObject != nullptr) return true;
  Error(eLogLabel_Script, "%s called with a null handle!\n", apCall);
  return false;
}

bool GiveBackScriptUser(const void* apObject, const char* apCall, const tString& asObject) {
  if (apObject == nullptr) return false;
  auto it = Users().find({apObject, GetRunningScript()});
  if (it == Users().end()) {
    Error("%s: Can't destroy %s: the script did not make it, or gave it back already\n", apCall, asObject.c_str());
    return false;
  }
  // Entries at zero are removed, so a present entry means at least one user; RunningScriptHolds
  // relies on that.
  if (--it->second == 0) Users().erase(it);
  return true;
}

bool RunningScriptHolds(const void* apObject) { return Users().count({apObject, GetRunningScript()}) > 0; }

uint32_t ScriptUserCount(const void* apObject) {
  uint32_t lCount = 0;
  // A null script sorts first, so the walk starts at the object's first entry: counts 2 and 1 from
  // two scripts give 3.
  for (auto it = Users().lower_bound({apObject, nullptr}); it != Users().end() && it->first.first == apObject; ++it)
    lCount += it->second;
  return lCount;
}

void ForgetScriptUsers(const void* apObject) {
  auto it = Users().lower_bound({apObject, nullptr});
  while (it != Users().end() && it->first.first == apObject) it = Users().erase(it);
}

void KeepUserForHolders(iResourceBase* apResource) {
  if (apResource && KeptForHolders().insert(apResource).second) apResource->IncUserCount();
}

void ForgetAllScriptUsers() {
  // The objects may already be gone, so the tables are dropped without touching them.
  Users().clear();
  KeptForHolders().clear();
}

}  // namespace vyke
