/*
 * Resolves sound names to files and has the sound back end make the data for them. A request has
 * its name checked, is then looked up through the file searcher, and goes to CreateData when
 * nothing existing can serve it. Non-streamed data is shared through the base class's resource
 * map, while each stream is a separate object listed in mlstStreams. A stream that was still
 * opening can wait in mlstOpeningStreams for the next matching request; that list only borrows its
 * pointers, so deleting a stream has to clear it from there too.
 */
#include "engine/resources/SoundManager.h"

#include <algorithm>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundData.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
iLowLevelSound* LowLevelOf(cSound* apSound) { return apSound ? apSound->GetLowLevel() : nullptr; }
}  // namespace

bool cSoundManager::IsResourceRelativeName(const tString& asName) {
  if (asName.empty()) return true;
  if (asName[0] == '/' || asName[0] == '\\' || (asName.size() > 1 && asName[1] == ':')) return false;
  // Compares whole path parts split at either slash, so "a/../b" is refused while "a..b/c" passes.
  // A trailing slash leaves one last empty part, which is allowed.
  size_t lStart = 0;
  while (lStart <= asName.size()) {
    const size_t lEnd = asName.find_first_of("/\\", lStart);
    const tString sPart = asName.substr(lStart, lEnd == tString::npos ? tString::npos : lEnd - lStart);
    if (sPart == "..") return false;
    if (lEnd == tString::npos) break;
    lStart = lEnd + 1;
  }
  return true;
}

cSoundManager::cSoundManager(cSound* apSound, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       false),
      mpSound(apSound),
      mpResources(apResources) {
  // Without a back end the list stays empty, and a name without extension then has no candidates
  // to try.
  if (iLowLevelSound* pLowLevel = LowLevelOf(mpSound)) pLowLevel->GetSupportedFormats(mlstSupportedFormats);
}

cSoundManager::~cSoundManager() {
  DestroyAll();
  Log(" Done with sounds\n");
}

iSoundData* cSoundManager::CreateData(const tString& asName, const tWString& asPath, bool abStream, bool abLoop,
                                      bool ab3D, bool abNonBlocking) {
  iLowLevelSound* pLowLevel = LowLevelOf(mpSound);
  iSoundData* pData = pLowLevel ? pLowLevel->CreateSoundData(asName) : nullptr;
  if (pData == nullptr) return nullptr;
  // The data is in no list yet, so a failed open has to delete it here.
  if (!pData->CreateFromFile(asPath, abStream, abLoop, ab3D, abNonBlocking)) {
    delete pData;
    return nullptr;
  }
  pData->SetFullPath(asPath);
  pData->SetSoundManager(this);
  return pData;
}

iSoundData* cSoundManager::CreateSoundData(const tString& asName, bool abStream, bool abLoop, bool ab3D,
                                           bool abNonBlocking) {
  // Names come from data files and scripts: they name files inside the resource folders only.
  if (!IsResourceRelativeName(asName)) {
    Error(eLogLabel_Sound, "Refused sound name '%s': absolute paths and '..' are not allowed\n", asName.c_str());
    return nullptr;
  }
  BeginLoad();
  const bool bHasExt = !cString::GetFileExt(asName).empty();
  // The names to try, in order: the name itself, or the name with each supported format.
  tStringVec vNames;
  if (bHasExt) {
    vNames.push_back(asName);
  } else {
    for (const tString& sFormat : mlstSupportedFormats) vNames.push_back(cString::SetFileExt(asName, sFormat));
  }

  iSoundData* pData = nullptr;
  if (abStream && abNonBlocking) {
    // The match uses the name as it was asked for, with no extension put on it, because CreateData
    // gives the back end that same name.
    auto it = std::find_if(mlstOpeningStreams.begin(), mlstOpeningStreams.end(), [&](const iSoundData* p) {
      return p->GetName() == asName && p->IsLooping() == abLoop && p->Is3D() == ab3D;
    });
    if (it != mlstOpeningStreams.end()) {
      pData = *it;
      // The stream stays in mlstStreams, which still owns it; it just can't be handed out twice.
      mlstOpeningStreams.erase(it);
      EndLoad();
      return pData;
    }
  }
  if (abStream) {
    tWString sPath;
    for (size_t i = 0; i < vNames.size() && sPath.empty(); ++i)
      sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(vNames[i]) : tWString();
    if (!sPath.empty()) pData = CreateData(asName, sPath, true, abLoop, ab3D, abNonBlocking);
    if (pData) {
      AddResource(pData, false);
      mlstStreams.push_back(pData);
    }
  } else {
    tWString sPath;
    // Stops at the first name that is either loaded or found on disk. Loaded data is returned
    // whatever abLoop and ab3D say now, and when the found file fails to open, the later formats
    // aren't tried.
    for (size_t i = 0; i < vNames.size() && pData == nullptr && sPath.empty(); ++i)
      pData = static_cast<iSoundData*>(FindLoadedResource(vNames[i], sPath));
    if (pData == nullptr && !sPath.empty()) {
      pData = CreateData(asName, sPath, false, abLoop, ab3D, abNonBlocking);
      if (pData) AddResource(pData);
    }
  }
  EndLoad();
  return pData;
}

void cSoundManager::KeepOpeningStream(iSoundData* apData) {
  // Looks the address up without reading through it, so a pointer that is no longer listed is
  // ignored.
  if (apData == nullptr || std::find(mlstStreams.begin(), mlstStreams.end(), apData) == mlstStreams.end()) return;
  if (std::find(mlstOpeningStreams.begin(), mlstOpeningStreams.end(), apData) == mlstOpeningStreams.end())
    mlstOpeningStreams.push_back(apData);
}

void cSoundManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  apResource->DecUserCount();
  auto* pData = static_cast<iSoundData*>(apResource);
  if (!pData->IsStream() || pData->GetUserCount() > 0) return;
  auto it = std::find(mlstStreams.begin(), mlstStreams.end(), pData);
  // A stream this manager doesn't hold is not its to delete.
  if (it == mlstStreams.end()) return;
  mlstStreams.erase(it);
  // Must go before the delete, or a later request could be handed the dead stream.
  mlstOpeningStreams.remove(pData);
  delete pData;
}

void cSoundManager::DestroyAll() {
  for (iSoundData* pData : mlstStreams) {
    Log("  destroying %p\n", static_cast<void*>(pData));
    Log("   file '%s'\n", cString::To8Char(pData->GetFullPath()).c_str());
    delete pData;
  }
  mlstStreams.clear();
  mlstOpeningStreams.clear();
  // Starts from begin() each round because RemoveResource changes the map; the loop ends when it
  // has emptied it.
  while (!m_mapResources.empty()) {
    iResourceBase* pResource = m_mapResources.begin()->second;
    RemoveResource(pResource);
    delete pResource;
  }
}

}  // namespace vyke
