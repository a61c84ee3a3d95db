/*
 * Holds a loaded event project, lists its groups and events by path, and records the files its
 * sounds come from together with their dates. The constructor takes over an already loaded library
 * project, while Reload releases it and loads the same path again. Both then rebuild the bank
 * list, which depends on the file path and on the library project. After a failed Reload the
 * project pointer is null, and the queries answer with empty lists or zero.
 */
#include "engine/backends/mixer/FmodSoundEventProject.h"

#include <vector>

#include "engine/backends/mixer/FmodEventLibrary.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

cDate FileDate(const tWString& asPath) {
  // Gives an empty date when change tracking is forbidden, without asking the file system.
  return iResourceBase::GetForbidChangeTracking() ? cDate() : cSystem::FileModifiedDate(asPath);
}

}  // namespace

cFmodSoundEventProject::cFmodSoundEventProject(const tString& asName, fmod::EventProject* apProject,
                                               fmod::EventSystem* apEventSystem, cFileSearcher* apFileSearcher,
                                               const tWString& asPath)
    : msName(asName), mpProject(apProject), mpEventSystem(apEventSystem), mpFileSearcher(apFileSearcher) {
  // Has to be set before BuildBankList, which takes the project's folder from it.
  msFilePath = asPath;
  mFileDate = FileDate(asPath);
  BuildBankList();
}

cFmodSoundEventProject::~cFmodSoundEventProject() {
  // The pointer is null here if the last Reload failed, as the old project was already released
  // then.
  if (mpProject) mpProject->release();
}

// Starts from an empty list on each call. A bank adds one entry for its packed file, or one for
// each wave file found, or a single empty entry when neither exists.
void cFmodSoundEventProject::BuildBankList() {
  mvBankFiles.clear();
  if (mpProject == nullptr) return;
  std::vector<fmod::EVENT_WAVEBANKINFO> vBanks(256);
  // The library writes the bank descriptions into vBanks through this struct, so the vector has to
  // live until the loop below is done.
  fmod::EVENT_PROJECTINFO info;
  info.maxwavebanks = static_cast<int>(vBanks.size());
  info.wavebankinfo = vBanks.data();
  if (mpProject->getInfo(&info) != fmod::OK) return;
  const tWString sFolder = cFileSearcher::GetFolderOfPath(msFilePath);
  const std::vector<fmod::tWaveBankDef>& vDefs = mpProject->GetDef().mvBanks;
  for (int i = 0; i < info.numwavebanks; ++i) {
    const tString sFile = tString(vBanks[i].name) + ".fsb";
    // Without a file searcher the path stays empty, and the bank is treated as one with no packed
    // file.
    const tWString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(sFile) : tWString();
    if (!sPath.empty()) {
      mvBankFiles.emplace_back(sPath, FileDate(sPath));
      continue;
    }
    // A bank of this project is a list of WAV and OGG files beside it: those are what its sounds
    // are read from, so those are what a change of the bank changes.
    size_t lWaves = 0;
    // Entry i of the library's bank list is matched with entry i of the project definition; the
    // check covers a definition that has fewer banks.
    if (static_cast<size_t>(i) < vDefs.size()) {
      for (const auto& wave : vDefs[i].mvWaves) {
        // The key is the bank name and the wave name joined by a slash, so wave "walk1" in bank
        // "steps" is looked up as "steps/walk1".
        const std::string sWave = mpProject->FindWaveFile(vDefs[i].msName + "/" + wave.first);
        if (sWave.empty()) continue;
        const tWString sWavePath = cString::UTF8ToS16Bit(mpProject->GetFolder() + sWave);
        // A single missing wave is passed over without a message; the error below comes only when
        // the bank has none at all.
        if (!cSystem::FileExists(sWavePath)) continue;
        mvBankFiles.emplace_back(sWavePath, FileDate(sWavePath));
        ++lWaves;
      }
    }
    if (lWaves > 0) continue;
    Error(eLogLabel_Sound, "Could not find fmod wave bank file '%s' used by project '%s'\n",
          cString::S16BitToUTF8(sFolder + cString::UTF8ToS16Bit(sFile)).c_str(), msName.c_str());
    // The empty entry keeps a place in the list for the bank that was not found.
    mvBankFiles.emplace_back();
  }
}

bool cFmodSoundEventProject::Reload() {
  if (mpProject) mpProject->release();
  // Cleared before the load, so that no path out of here leaves a pointer to the released project.
  mpProject = nullptr;
  const tString sPath = cString::S16BitToUTF8(msFilePath);
  const fmod::RESULT result = mpEventSystem->load(sPath.c_str(), nullptr, &mpProject);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not reload fmod FEV files from '%s'. Reason: %s\n", sPath.c_str(),
          fmod::ErrorString(result));
    mpProject = nullptr;
    return false;
  }
  // Reached only after a successful load. After a failure the old date, bank list and reload flag
  // stay as they were.
  mFileDate = FileDate(msFilePath);
  BuildBankList();
  mbReloadFlag = true;
  return true;
}

// An empty path lists the project's top groups, any other path the direct children of that group.
// Names come back without their parent path. A group that can't be fetched is logged and skipped,
// so the list may be shorter than the library's count.
tStringVec cFmodSoundEventProject::GetGroupNames(const tString& asGroupPath) {
  tStringVec vNames;
  if (mpProject == nullptr) return vNames;
  // Leaves out a group whose name can't be read, without a message.
  auto addName = [&](fmod::EventGroup* apGroup) {
    const char* pName = nullptr;
    if (apGroup && apGroup->getInfo(nullptr, &pName) == fmod::OK && pName) vNames.emplace_back(pName);
  };
  if (asGroupPath.empty()) {
    int lNum = 0;
    mpProject->getNumGroups(&lNum);
    vNames.reserve(lNum);
    for (int i = 0; i < lNum; ++i) {
      fmod::EventGroup* pGroup = nullptr;
      const fmod::RESULT result = mpProject->getGroupByIndex(i, false, &pGroup);
      if (result != fmod::OK) {
        Error(eLogLabel_Sound, "Could not get group index %d in project '%s'. Reason: %s\n", i, msName.c_str(),
              fmod::ErrorString(result));
        continue;
      }
      addName(pGroup);
    }
    return vNames;
  }
  fmod::EventGroup* pParent = nullptr;
  const fmod::RESULT result = mpProject->getGroup(asGroupPath.c_str(), false, &pParent);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not get group with path '%s' in project '%s'. Reason: %s\n", asGroupPath.c_str(),
          msName.c_str(), fmod::ErrorString(result));
    return vNames;
  }
  int lNum = 0;
  pParent->getNumGroups(&lNum);
  vNames.reserve(lNum);
  for (int i = 0; i < lNum; ++i) {
    fmod::EventGroup* pGroup = nullptr;
    const fmod::RESULT lResult = pParent->getGroupByIndex(i, false, &pGroup);
    if (lResult != fmod::OK) {
      Error(eLogLabel_Sound, "Could not get group index %d in group '%s'. Reason: %s\n", i, asGroupPath.c_str(),
            fmod::ErrorString(lResult));
      continue;
    }
    addName(pGroup);
  }
  return vNames;
}

tStringVec cFmodSoundEventProject::GetEventNames(const tString& asGroupPath) {
  tStringVec vNames;
  if (mpProject == nullptr) return vNames;
  fmod::EventGroup* pGroup = nullptr;
  const fmod::RESULT result = mpProject->getGroup(asGroupPath.c_str(), false, &pGroup);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not get group with path '%s' in project '%s'. Reason: %s\n", asGroupPath.c_str(),
          msName.c_str(), fmod::ErrorString(result));
    return vNames;
  }
  int lNum = 0;
  pGroup->getNumEvents(&lNum);
  vNames.reserve(lNum);
  for (int i = 0; i < lNum; ++i) {
    fmod::Event* pEvent = nullptr;
    // Info-only access is enough for reading a name and takes no playing instance of the event.
    const fmod::RESULT lResult = pGroup->getEventByIndex(i, fmod::EVENT_INFOONLY, &pEvent);
    const char* pName = nullptr;
    if (lResult != fmod::OK || pEvent->getInfo(nullptr, &pName, nullptr) != fmod::OK || pName == nullptr) {
      Error(eLogLabel_Sound, "Could not get event index %d in group '%s'. Reason: %s\n", i, asGroupPath.c_str(),
            fmod::ErrorString(lResult));
      continue;
    }
    vNames.emplace_back(pName);
  }
  return vNames;
}

// Zero can mean no project or a failed query; only the failed query is logged.
size_t cFmodSoundEventProject::GetMemoryUsed() {
  if (mpProject == nullptr) return 0;
  unsigned lBytes = 0;
  const fmod::RESULT result = mpProject->getMemoryInfo(0xFFFFFFFF, 0xFFFFFFFF, &lBytes, nullptr);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not get memory usage for project '%s'. Reason: %s\n", msName.c_str(),
          fmod::ErrorString(result));
    return 0;
  }
  return lBytes;
}

}  // namespace vyke
