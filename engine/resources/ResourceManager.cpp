#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

std::atomic<bool> gbMapRunning{false};
std::atomic<bool> gbLoadingMapResources{false};

namespace {
// The library compares wide strings one unit at a time; equality is a compare of bytes. Asked
// for every resource request, with paths a hundred units long.
bool SamePath(const tWString& a, const tWString& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}
}  // namespace

iResourceManager::iResourceManager(cFileSearcher* apFileSearcher, iLowLevelResources* apLowLevelResources,
                                   iLowLevelSystem* apLowLevelSystem, bool abThreadSafe)
    : mpFileSearcher(apFileSearcher),
      mpLowLevelResources(apLowLevelResources),
      mpLowLevelSystem(apLowLevelSystem) {
  if (abThreadSafe) mpMutex.reset(cSystem::CreateMutex());
}

iResourceManager::~iResourceManager() = default;

void iResourceManager::LockSet() {
  if (mpMutex) mpMutex->Lock();
}

void iResourceManager::UnlockSet() {
  if (mpMutex) mpMutex->Unlock();
}

iResourceBase* iResourceManager::FindLoadedResource(const tString& asName, tWString& asFullPath,
                                                    int* apMatchScore) {
  if (mpFileSearcher == nullptr) {
    asFullPath.clear();
    return nullptr;
  }
  // Read before the search, so an answer found while the index changes is never taken as new.
  const uint64_t lChange = mpFileSearcher->GetChangeCount();
  LockSet();
  const auto found = m_mapFoundByName.find(asName);
  if (found != m_mapFoundByName.end() && found->second.mlChange == lChange &&
      SamePath(found->second.mpResource->GetFullPath(), found->second.msFullPath)) {
    iResourceBase* pResource = found->second.mpResource;
    if (apMatchScore) *apMatchScore = found->second.mlMatchScore;
    UnlockSet();
    asFullPath.clear();
    return pResource;
  }
  UnlockSet();
  // The searcher gives the same path whether or not the score is asked for.
  int lScore = 0;
  asFullPath = mpFileSearcher->GetFilePath(asName, &lScore);
  if (apMatchScore) *apMatchScore = lScore;
  if (asFullPath.empty()) return nullptr;
  iResourceBase* pResource = FindLoadedResourceByFullPath(asFullPath);
  if (pResource == nullptr) return nullptr;
  LockSet();
  // Only a resource still in the set is remembered: one removed meanwhile has cleared the names.
  auto range = m_mapResources.equal_range(cString::GetHashW(asFullPath));
  if (std::any_of(range.first, range.second, [&](const auto& aEntry) { return aEntry.second == pResource; })) {
    m_mapFoundByName.insert_or_assign(asName, tFoundByName{pResource, asFullPath, lChange, lScore});
  }
  UnlockSet();
  asFullPath.clear();
  return pResource;
}

iResourceBase* iResourceManager::TakeLoadedResourceByFullPath(const tWString& asFullPath) {
  LockSet();
  iResourceBase* pFound = FindInSetByFullPath(asFullPath);
  if (pFound) pFound->IncUserCount();
  UnlockSet();
  return pFound;
}

iResourceBase* iResourceManager::FindLoadedResourceByFullPath(const tWString& asFullPath) {
  LockSet();
  iResourceBase* pFound = FindInSetByFullPath(asFullPath);
  UnlockSet();
  return pFound;
}

iResourceBase* iResourceManager::FindInSetByFullPath(const tWString& asFullPath) const {
  auto range = m_mapResources.equal_range(cString::GetHashW(asFullPath));
  for (auto it = range.first; it != range.second; ++it) {
    if (SamePath(it->second->GetFullPath(), asFullPath)) return it->second;
  }
  return nullptr;
}

bool iResourceManager::AddResource(iResourceBase* apResource, bool abAddToSet) {
  if (apResource == nullptr) return false;
  LockSet();
  if (abAddToSet) {
    const uint32_t lKey = cString::GetHashW(apResource->GetFullPath());
    if (mpMutex) {
      auto range = m_mapResources.equal_range(lKey);
      for (auto it = range.first; it != range.second; ++it) {
        if (SamePath(it->second->GetFullPath(), apResource->GetFullPath())) {
          UnlockSet();
          return false;
        }
      }
    }
    // A multimap inserts after the equal keys already present.
    m_mapResources.emplace(lKey, apResource);
  }
  UnlockSet();
  // Only what comes from a file is a load; resources made in memory have no path.
  if (abAddToSet && gbMapRunning.load() && !gbLoadingMapResources.load() && !apResource->GetFullPath().empty())
    Warning("Loaded resource '%s' while the map was running.\n", apResource->GetName().c_str());
  return true;
}

void iResourceManager::DestroyWhenUnused(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  apResource->DecUserCount();
  if (apResource->GetUserCount() > 0) return;
  RemoveResource(apResource);
  delete apResource;
}

bool iResourceManager::RemoveResource(iResourceBase* apResource) {
  if (apResource == nullptr) return false;
  LockSet();
  auto range = m_mapResources.equal_range(cString::GetHashW(apResource->GetFullPath()));
  auto found = std::find_if(range.first, range.second, [&](const auto& aEntry) { return aEntry.second == apResource; });
  // A resource whose full path was set again after it was added sits under its old key; left
  // in the set, it would be deleted a second time at exit.
  if (found == range.second) {
    found = std::find_if(m_mapResources.begin(), m_mapResources.end(),
                         [&](const auto& aEntry) { return aEntry.second == apResource; });
  }
  const bool bHeld = found != m_mapResources.end();
  if (bHeld) m_mapResources.erase(found);
  m_mapFoundByName.clear();
  UnlockSet();
  return bHeld;
}

size_t iResourceManager::GetResourceNum() {
  LockSet();
  const size_t lNum = m_mapResources.size();
  UnlockSet();
  return lNum;
}

void iResourceManager::DestroyUnused(int alMaxToKeep) {
  std::vector<iResourceBase*> vResources;
  LockSet();
  if (alMaxToKeep >= 0 && static_cast<size_t>(alMaxToKeep) >= m_mapResources.size()) {
    UnlockSet();
    return;
  }
  vResources.reserve(m_mapResources.size());
  for (auto& entry : m_mapResources) vResources.push_back(entry.second);
  UnlockSet();

  std::sort(vResources.begin(), vResources.end(), [](iResourceBase* apA, iResourceBase* apB) {
    if (apA->GetUserCount() != apB->GetUserCount()) return apA->GetUserCount() > apB->GetUserCount();
    return apA->GetTime() > apB->GetTime();
  });

  for (size_t i = static_cast<size_t>(std::max(alMaxToKeep, 0)); i < vResources.size(); ++i) {
    if (vResources[i]->GetUserCount() == 0) {
      RemoveResource(vResources[i]);
      delete vResources[i];
    }
  }
}

void iResourceManager::DestroyAll() {
  auto it = m_mapResources.begin();
  while (it != m_mapResources.end()) {
    iResourceBase* pResource = it->second;
    while (pResource->GetUserCount() > 0) pResource->DecUserCount();

    const size_t lSizeBefore = m_mapResources.size();
    Destroy(pResource);
    if (m_mapResources.size() == lSizeBefore) {
      // The manager kept it: forget it and carry on with the next one.
      it = m_mapResources.erase(it);
    } else {
      it = m_mapResources.begin();
    }
  }
  m_mapFoundByName.clear();
}

}  // namespace vyke
