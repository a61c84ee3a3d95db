/*
 * Keeps one information record per class name and drives saving, loading and copying through the
 * class's member list, starting at level 0. The work on single members is done by
 * iScriptableBaseClass, which comes back here for members that are scriptable objects themselves.
 */
#include "engine/system/ScriptClassInfo.h"

#include <map>
#include <memory>

namespace vyke {

namespace {
// The registry; filled at start-up and read by saves on any thread, so it has its own lock.
std::mutex gRegistryMutex;
std::map<tString, std::unique_ptr<cScriptClassInfo>>& Registry() {
  static std::map<tString, std::unique_ptr<cScriptClassInfo>> gmapInfos;
  return gmapInfos;
}
}  // namespace

const tMemberVarInfoList& cScriptClassInfo::GetMemberVars(iScriptableBaseClass* apObject) {
  // The first object to arrive describes the class for all later ones, so the list must depend on
  // the class and not on the object's state. Threads arriving meanwhile wait until the list is
  // complete.
  std::call_once(mMemberVarsBuilt, [&] { apObject->AddScriptableMemberVars(mlstMemberVars, 0); });
  return mlstMemberVars;
}

void cScriptClassInfo::Save(iScriptableBaseClass* apObject, cSavedClassData* apData) {
  if (apObject == nullptr || apData == nullptr) return;
  apObject->SaveScriptableVars(apData, GetMemberVars(apObject), 0);
}

void cScriptClassInfo::Load(iScriptableBaseClass* apObject, cSavedClassData* apData) {
  if (apObject == nullptr || apData == nullptr) return;
  apObject->LoadScriptableVars(apData, GetMemberVars(apObject), 0);
}

void cScriptClassInfo::Copy(iScriptableBaseClass* apDest, iScriptableBaseClass* apSrc) {
  if (apDest == nullptr || apSrc == nullptr) return;
  apSrc->CopyScriptableVarsTo(apDest, GetMemberVars(apSrc), 0);
}

cScriptClassInfo* FindScriptClassInfo(const tString& asClassName) {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  auto it = Registry().find(asClassName);
  return it == Registry().end() ? nullptr : it->second.get();
}

cScriptClassInfo* RegisterScriptClassInfo(const tString& asClassName) {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  auto& pInfo = Registry()[asClassName];
  if (!pInfo) pInfo = std::make_unique<cScriptClassInfo>(asClassName);
  // The map owns the record through a unique_ptr, so this address stays valid while other classes
  // are registered, until ClearScriptClassInfos destroys it.
  return pInfo.get();
}

void ClearScriptClassInfos() {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  Registry().clear();
}

}  // namespace vyke
