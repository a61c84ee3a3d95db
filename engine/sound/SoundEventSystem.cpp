/*
 * Keeps the data, projects and events that a back end registers, and spreads the loading and
 * freeing of data over many updates. PreloadProject and PreloadGroup turn groups into event paths
 * on the preload queue, DestroyUnusedData puts idle data on the release queue, and Update serves
 * both under one countdown. Persistent category effects sit in a list of their own, which is
 * checked again after preload requests, clean-ups and event destruction.
 */
#include "engine/sound/SoundEventSystem.h"

#include <algorithm>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/sound/SoundDSP.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventProject.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Updates from the last preload request to the first preload, and between preloads and
// releases after that.
constexpr int kPreloadDelay = 150;
constexpr int kPreloadInterval = 15;
constexpr int kReleaseInterval = 5;

// The part of an internal path after the project, or empty (logged) for a path without one.
tString PathInProject(const tString& asPath) {
  const size_t lSlash = asPath.find('/');
  if (lSlash == tString::npos || lSlash == 0 || lSlash + 1 >= asPath.size()) {
    Log("Invalid internal path: '%s'\n", asPath.c_str());
    return "";
  }
  return asPath.substr(lSlash + 1);
}

}  // namespace

iSoundEventSystem::iSoundEventSystem() : mpMutex(cSystem::CreateMutex()) {}

iSoundEventSystem::~iSoundEventSystem() {
  for (iSoundEvent* pEvent : mlstEvents) delete pEvent;
  for (auto& [lHash, pData] : m_mapEventData) delete pData;
  for (auto& [sName, pProject] : m_mapProjects) delete pProject;
}

tString iSoundEventSystem::GetProjectName(const tString& asPath) {
  const size_t lSlash = asPath.find('/');
  if (lSlash == tString::npos || lSlash == 0) {
    Log("Invalid internal path: '%s'\n", asPath.c_str());
    return "";
  }
  return asPath.substr(0, lSlash);
}

// Different names can share a hash, so the multimap takes every entry; a pointer must be added
// only once, because the destructor deletes each entry's data.
void iSoundEventSystem::AddEventData(iSoundEventData* apData) {
  if (apData) m_mapEventData.emplace(cString::GetHash(apData->GetName()), apData);
}

void iSoundEventSystem::AddProject(iSoundEventProject* apProject) {
  if (apProject == nullptr) return;
  auto it = m_mapProjects.find(apProject->GetName());
  if (it != m_mapProjects.end()) {
    // Adding the registered project again must change nothing: going on would delete the very
    // object that is kept.
    if (it->second == apProject) return;
    delete it->second;
    it->second = apProject;
  } else {
    m_mapProjects.emplace(apProject->GetName(), apProject);
  }
}

iSoundEventData* iSoundEventSystem::FindEventData(const tString& asName) const {
  auto range = m_mapEventData.equal_range(cString::GetHash(asName));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->GetName() == asName) return it->second;
  }
  return nullptr;
}

iSoundEventProject* iSoundEventSystem::FindProject(const tString& asName) const {
  auto it = m_mapProjects.find(asName);
  return it == m_mapProjects.end() ? nullptr : it->second;
}

void iSoundEventSystem::DestroyEvent(iSoundEvent* apEvent) {
  if (apEvent == nullptr) return;
  auto it = std::find(mlstEvents.begin(), mlstEvents.end(), apEvent);
  if (it != mlstEvents.end()) mlstEvents.erase(it);
  delete apEvent;
  ReattachPersistentDSPs();
}

// The pair is stored whether or not the attach worked, so a category that appears later still gets
// its effect. The effect is not owned here and must outlive the calls that walk this list.
void iSoundEventSystem::AddCategoryDSPPersistent(const tString& asCategory, iSoundDSP* apDSP) {
  if (apDSP == nullptr) return;
  AddCategoryDSP(asCategory, apDSP);
  mvPersistentDSPs.emplace_back(asCategory, apDSP);
}

void iSoundEventSystem::ReattachPersistentDSPs() {
  for (auto& [sCategory, pDSP] : mvPersistentDSPs) {
    const bool bExists = CategoryExists(sCategory);
    if (pDSP->IsAttached() && !bExists) pDSP->Remove();
    else if (!pDSP->IsAttached() && bExists) AddCategoryDSP(sCategory, pDSP);
  }
}

// The caller holds mpMutex. Project "amb" with group "cave" and event "drip" queues
// "amb/cave/drip"; a sub-group recurses with a path like "cave/deep".
void iSoundEventSystem::AddGroupToPreloadQueue(iSoundEventProject* apProject, const tString& asGroupPath,
                                               bool abNonBlocking, bool abSubGroups) {
  const tString sPrefix = apProject->GetName() + "/" + asGroupPath + "/";
  for (const tString& sEvent : apProject->GetEventNames(asGroupPath)) {
    mlstPreloadQueue.emplace_back(sPrefix + sEvent, abNonBlocking);
    // Each queued event restarts the long wait, so a burst of requests is served after it has
    // ended; a group without events leaves the countdown alone.
    mlCountdown = kPreloadDelay;
  }
  if (!abSubGroups) return;
  for (const tString& sGroup : apProject->GetGroupNames(asGroupPath))
    AddGroupToPreloadQueue(apProject, asGroupPath + "/" + sGroup, abNonBlocking, true);
}

void iSoundEventSystem::PreloadProject(const tString& asName, bool abNonBlocking) {
  iSoundEventProject* pProject = LoadProject(asName);
  if (pProject == nullptr) return;
  {
    cMutexLock lock(mpMutex.get());
    for (const tString& sGroup : pProject->GetGroupNames("")) AddGroupToPreloadQueue(pProject, sGroup, abNonBlocking, true);
  }
  ReattachPersistentDSPs();
}

void iSoundEventSystem::PreloadGroup(const tString& asPath, bool abNonBlocking, bool abSubGroups) {
  // "amb/cave/deep" gives "cave/deep", while "amb", "/cave" and "amb/" are logged and dropped.
  // Past this check a slash exists, so the project name can be cut out without another test.
  const tString sInProject = PathInProject(asPath);
  if (sInProject.empty()) return;
  iSoundEventProject* pProject = LoadProject(asPath.substr(0, asPath.find('/')));
  if (pProject == nullptr) return;
  {
    cMutexLock lock(mpMutex.get());
    AddGroupToPreloadQueue(pProject, sInProject, abNonBlocking, abSubGroups);
  }
  ReattachPersistentDSPs();
}

void iSoundEventSystem::Update() {
  cMutexLock lock(mpMutex.get());
  // Set to 15, the countdown reaches -1 on the 16th update, when the next preload runs. That
  // preload sets it to 15 again, so the release branch gets its turn only once the preload queue
  // is found empty.
  --mlCountdown;
  if (mlCountdown < 0 && !mlstPreloadQueue.empty()) {
    mlCountdown = kPreloadInterval;
    const auto [sPath, bNonBlocking] = mlstPreloadQueue.front();
    // A preload is no load the running map asked for, as the map loaders' preloads are not.
    const bool bWasLoadingMap = gbLoadingMapResources.exchange(true);
    // Null drops the path from the queue below, so one event that cannot be made does not hold up
    // the rest.
    iSoundEventData* pData = CreateEventData(sPath, 1, bNonBlocking);
    gbLoadingMapResources = bWasLoadingMap;
    if (pData) {
      pData->SetInUse(true);
      pData->SetUseStamp(glMapLoadGeneration);
    }
    // Data still loading stays first and is asked again next time.
    if (pData == nullptr || pData->GetLoadState() != eSoundEventLoadState_Loading) mlstPreloadQueue.pop_front();
  }
  if (mlCountdown < 0 && !mlstReleaseQueue.empty()) {
    mlCountdown = kReleaseInterval;
    iSoundEventData* pData = mlstReleaseQueue.front();
    mlstReleaseQueue.pop_front();
    // Found by address: the data may be gone already, so it is not read before it is found.
    for (auto it = m_mapEventData.begin(); it != m_mapEventData.end(); ++it) {
      if (it->second != pData) continue;
      // The data may have gained a user since it was queued; then it stays, and another
      // DestroyUnusedData call has to queue it again.
      if (pData->GetUserCount() <= 0) {
        m_mapEventData.erase(it);
        delete pData;
      }
      break;
    }
  }
}

// Deletes no data itself; Update does that later. The map is walked in hash order, so which unused
// data stays within the allowance does not depend on age.
void iSoundEventSystem::DestroyUnusedData(int alMaxAmount, int alMaxAgeMs, bool abRemoveUnusedProjects,
                                          bool abRemovePreloaded) {
  if (alMaxAmount < 0 && alMaxAgeMs < 0) return;
  if (abRemovePreloaded) {
    cMutexLock lock(mpMutex.get());
    mlstPreloadQueue.clear();
  }
  const uint32_t lNow = cSystem::GetApplicationTime();
  // At time 10000 with a maximum age of 3000 the cutoff is 7000: data stamped 6500 is queued, data
  // stamped 7500 uses up allowance. Without an age limit the cutoff is 0.
  const uint32_t lCutoff =
      alMaxAgeMs >= 0 && static_cast<uint32_t>(alMaxAgeMs) < lNow ? lNow - static_cast<uint32_t>(alMaxAgeMs) : 0;
  // A negative amount leaves the allowance at the map's size, which cannot run out during the
  // walk. An amount of 2 with five recent unused ones keeps two and queues three.
  size_t lAllowance = m_mapEventData.size();
  if (alMaxAmount >= 0) lAllowance = std::min(lAllowance, static_cast<size_t>(alMaxAmount));
  for (auto& [lHash, pData] : m_mapEventData) {
    if (pData->GetUserCount() > 0) continue;
    if (pData->IsInUse() && (!abRemovePreloaded || pData->GetUseStamp() == glMapLoadGeneration)) continue;
    if (lAllowance == 0 || pData->GetTimeStamp() <= lCutoff) {
      cMutexLock lock(mpMutex.get());
      if (std::find(mlstReleaseQueue.begin(), mlstReleaseQueue.end(), pData) == mlstReleaseQueue.end())
        mlstReleaseQueue.push_back(pData);
    } else {
      --lAllowance;
    }
  }
  if (abRemoveUnusedProjects) {
    for (auto it = m_mapProjects.begin(); it != m_mapProjects.end();) {
      if (it->second->GetDataCount() < 1) {
        delete it->second;
        it = m_mapProjects.erase(it);
      } else {
        ++it;
      }
    }
  }
  ReattachPersistentDSPs();
}

}  // namespace vyke
