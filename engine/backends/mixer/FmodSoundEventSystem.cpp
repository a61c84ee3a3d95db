/*
 * Turns names into projects, event data and playing events, and controls the library's categories.
 * Creating event data loads its project when needed, and creating an event starts from finished
 * event data, so control runs from project to data to instance. Projects and data are looked up
 * under lower-case names before anything is loaded, so a repeated request returns the existing
 * object. Category calls go straight to the library by name and keep no category pointers here.
 */
#include "engine/backends/mixer/FmodSoundEventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/mixer/FmodEventLibrary.h"
#include "engine/backends/mixer/FmodSoundDSP.h"
#include "engine/backends/mixer/FmodSoundEvent.h"
#include "engine/backends/mixer/FmodSoundEventData.h"
#include "engine/backends/mixer/FmodSoundEventProject.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

cFmodSoundEventSystem::cFmodSoundEventSystem(cResources* apResources, fmod::EventSystem* apEventSystem)
    : mpResources(apResources), mpEventSystem(apEventSystem) {}

cFmodSoundEventSystem::~cFmodSoundEventSystem() = default;

iSoundEventProject* cFmodSoundEventSystem::LoadProject(const tString& asName) {
  // The lower-case name is both the search key and the name the project is stored under, so
  // "Music" and "music" share one project.
  const tString sName = cString::ToLowerCase(asName);
  if (iSoundEventProject* pProject = FindProject(sName)) return pProject;
  // Without resources or a searcher the path stays empty, and the load ends in the same error as a
  // file that was not found.
  cFileSearcher* pSearcher = mpResources ? mpResources->GetFileSearcher() : nullptr;
  const tWString sPath = pSearcher ? pSearcher->GetFilePath(sName + ".fev") : tWString();
  if (sPath.empty()) {
    Error(eLogLabel_Sound, "Could not find fmod event project %s\n", sName.c_str());
    return nullptr;
  }
  // Paths go to the library whole (UTF-8), so a project in a folder of any name loads.
  const tString sPath8 = cString::S16BitToUTF8(sPath);
  fmod::EventProject* pFmodProject = nullptr;
  const fmod::RESULT result = mpEventSystem->load(sPath8.c_str(), nullptr, &pFmodProject);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not load fmod FEV files from '%s'. Reason: %s\n", sPath8.c_str(),
          fmod::ErrorString(result));
    return nullptr;
  }
  // DSPs are attached to the channel groups of categories, and a project can bring categories with
  // it, so this has to wait until the load has succeeded.
  ReattachPersistentDSPs();
  auto* pProject = new cFmodSoundEventProject(sName, pFmodProject, mpEventSystem, pSearcher, sPath);
  AddProject(pProject);
  return pProject;
}

// The two unnamed arguments are ignored. Returns null if the name yields no project, the project
// can't be loaded or the library has no such event.
iSoundEventData* cFmodSoundEventSystem::CreateEventData(const tString& asName, int, bool) {
  const tString sPath = cString::ToLowerCase(asName);
  if (iSoundEventData* pData = FindEventData(sPath)) return pData;
  const tString sProject = GetProjectName(sPath);
  if (sProject.empty()) return nullptr;
  auto* pProject = static_cast<cFmodSoundEventProject*>(LoadProject(sProject));
  if (pProject == nullptr) return nullptr;
  fmod::Event* pInfo = nullptr;
  // The full path is used here, project name included, and the project has to be loaded by then
  // for the library to find the event.
  const fmod::RESULT result = mpEventSystem->getEvent(sPath.c_str(), fmod::EVENT_INFOONLY, &pInfo);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not create event data '%s'. Cause: %s\n", sPath.c_str(), fmod::ErrorString(result));
    return nullptr;
  }
  auto* pData = new cFmodSoundEventData(sPath, pProject, pInfo, mpEventSystem);
  AddEventData(pData);
  // An instance made and let go at once starts loading the wave data in the background.
  fmod::Event* pInstance = nullptr;
  // Failure here is not an error: the event data is returned all the same, only without the early
  // load. The first argument of release, false, keeps the event's data in memory when the instance
  // goes.
  if (mpEventSystem->getEventBySystemID(pData->GetSystemId(), fmod::EVENT_NONBLOCKING, &pInstance) == fmod::OK)
    pInstance->release(false, true);
  ReattachPersistentDSPs();
  return pData;
}

// A null result has two meanings, told apart by apRefused: true means the library declined to give
// an instance, false means null data or a real error. The flag is optional and is reset first, so
// it never carries over an earlier answer.
iSoundEvent* cFmodSoundEventSystem::CreateEvent(iSoundEventData* apData, bool* apRefused) {
  if (apRefused) *apRefused = false;
  if (apData == nullptr) return nullptr;
  auto* pData = static_cast<cFmodSoundEventData*>(apData);
  fmod::Event* pEvent = nullptr;
  const fmod::RESULT result =
      mpEventSystem->getEventBySystemID(pData->GetSystemId(), fmod::EVENT_NONBLOCKING, &pEvent);
  if (result == fmod::OK) {
    auto* pSoundEvent = new cFmodSoundEvent(pData->GetName(), pData, pEvent, mpEventSystem);
    AddEvent(pSoundEvent);
    return pSoundEvent;
  }
  // The library gives this result when an event is at its playback limit and set to fail rather
  // than steal. That is normal during play, so it is not logged.
  if (result == fmod::ERR_EVENT_FAILED) {
    if (apRefused) *apRefused = true;
    return nullptr;
  }
  Error(eLogLabel_Sound, "Could not create event id '%s'/%d. Cause: %s\n", pData->GetName().c_str(),
        static_cast<int>(pData->GetSystemId()), fmod::ErrorString(result));
  return nullptr;
}

// Logs when the category is missing. CategoryExists and AddCategoryDSP ask the library directly,
// so an unknown name stays quiet there.
fmod::EventCategory* cFmodSoundEventSystem::FindCategory(const tString& asCategory) {
  fmod::EventCategory* pCategory = nullptr;
  const fmod::RESULT result = mpEventSystem->getCategory(asCategory.c_str(), &pCategory);
  if (result != fmod::OK || pCategory == nullptr) {
    Error(eLogLabel_Sound, "Could not find event category '%s'. Cause: %s\n", asCategory.c_str(),
          fmod::ErrorString(result));
    return nullptr;
  }
  return pCategory;
}

void cFmodSoundEventSystem::SetCategoryVolume(const tString& asCategory, float afVolume) {
  fmod::EventCategory* pCategory = FindCategory(asCategory);
  if (pCategory == nullptr) return;
  // Limits the volume to 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0. NaN fails the comparison and
  // also becomes 0.
  pCategory->setVolume(afVolume > 0 ? std::min(afVolume, 1.0f) : 0.0f);
}

void cFmodSoundEventSystem::SetCategoryPitch(const tString& asCategory, float afPitch) {
  fmod::EventCategory* pCategory = FindCategory(asCategory);
  if (pCategory == nullptr) return;
  // The engine's pitch is a frequency ratio, the library is given octaves: 2 becomes 1, 1 becomes
  // 0 and 0.5 becomes -1. The lower bound keeps zero and negative ratios out of the logarithm and
  // stops at about -19.9 octaves.
  pCategory->setPitch(std::log2(std::max(afPitch, 0.000001f)), fmod::EVENT_PITCHUNITS_OCTAVES);
}

// A missing category reads as 0, the same as a silent one; CategoryExists tells them apart.
float cFmodSoundEventSystem::GetCategoryVolume(const tString& asCategory) {
  fmod::EventCategory* pCategory = FindCategory(asCategory);
  float fVolume = 0;
  if (pCategory) pCategory->getVolume(&fVolume);
  return fVolume;
}

float cFmodSoundEventSystem::GetCategoryPitch(const tString& asCategory) {
  fmod::EventCategory* pCategory = FindCategory(asCategory);
  if (pCategory == nullptr) return 0;
  float fOctaves = 0;
  pCategory->getPitch(&fOctaves, fmod::EVENT_PITCHUNITS_OCTAVES);
  // Reverses the conversion in SetCategoryPitch, so 1 octave reads back as 2. A pitch set to 0
  // reads back as about 0.000001, while a missing category gives exactly 0.
  return std::exp2(fOctaves);
}

bool cFmodSoundEventSystem::CategoryExists(const tString& asCategory) {
  fmod::EventCategory* pCategory = nullptr;
  return mpEventSystem->getCategory(asCategory.c_str(), &pCategory) == fmod::OK;
}

// A null DSP or an unknown category gives false without a message; later failures are logged.
bool cFmodSoundEventSystem::AddCategoryDSP(const tString& asCategory, iSoundDSP* apDSP) {
  fmod::EventCategory* pCategory = nullptr;
  if (apDSP == nullptr || mpEventSystem->getCategory(asCategory.c_str(), &pCategory) != fmod::OK) return false;
  fmod::ChannelGroup* pGroup = nullptr;
  fmod::RESULT result = pCategory->getChannelGroup(&pGroup);
  if (result != fmod::OK || pGroup == nullptr) {
    Error(eLogLabel_Sound, "Could not get ChannelGroup from event category '%s'. Cause: %s\n", asCategory.c_str(),
          fmod::ErrorString(result));
    return false;
  }
  // A DSP already in use is taken out of its old place first, so adding it to another category
  // moves it.
  if (apDSP->IsAttached()) apDSP->Remove();
  apDSP->SetAttached(true);
  // The cast relies on the DSP being one of this backend's own.
  result = pGroup->addDSP(static_cast<cFmodSoundDSP*>(apDSP)->GetFmodDSP(), nullptr);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not add DSP '%s' to ChannelGroup in event category '%s'. Cause: %s\n",
          apDSP->GetName().c_str(), asCategory.c_str(), fmod::ErrorString(result));
    return false;
  }
  return true;
}

// Asks for the whole event system, not one project; a failed query is logged and counts as zero.
size_t cFmodSoundEventSystem::GetMemoryUsed() {
  unsigned lBytes = 0;
  const fmod::RESULT result = mpEventSystem->getMemoryInfo(0xFFFFFFFF, 0xFFFFFFFF, &lBytes, nullptr);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not get memory usage for fmod event system. Reason: %s\n", fmod::ErrorString(result));
    return 0;
  }
  return lBytes;
}

}  // namespace vyke
