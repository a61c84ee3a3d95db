/*
 * Turns a type name into shared particle data and makes systems from that data.
 * CreateParticleSystem and Preload both go through LoadData, which takes data already in the set,
 * else fills new data from a document parsed ahead, else reads the file. Both then stamp the data
 * with the current map load generation. Destroy just lowers the user count;
 * DestroyUnusedFromPreviousMaps later deletes data that has an older stamp and no users.
 */
#include "engine/resources/ParticleManager.h"

#include <vector>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {
constexpr int kParticleLog = eLogLabel_Graphics | eLogLabel_Resources;
}  // namespace

cParticleManager::cParticleManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cParticleManager::~cParticleManager() {
  LockSet();
  // Users still counted here are dropped by force, so that DestroyUnused finds the data unused.
  for (auto& [lKey, pResource] : m_mapResources)
    while (pResource->GetUserCount() > 0) pResource->DecUserCount();
  UnlockSet();
  DestroyUnused(0);
  ClearPreloadedDocuments();
  Log(" Done with particles\n");
}

bool cParticleManager::FirstReport(const tString& asFile) {
  LockSet();
  const bool bFirst = msetReportedFiles.insert(asFile).second;
  UnlockSet();
  return bFirst;
}

// Returns data without adding a user or, when it was already loaded, renewing its stamp; the
// callers do both as they need.
cParticleSystemData* cParticleManager::LoadData(const tString& asType) {
  const tString sFile = cString::SetFileExt(asType, "ps");
  const tWString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(sFile) : tWString();

  auto* pData = static_cast<cParticleSystemData*>(FindLoadedResourceByFullPath(sPath));
  if (pData != nullptr || sPath.empty()) {
    // FirstReport records the name it is given, so it is asked only once the lookup has failed. A
    // later request searches again, just without logging.
    if (pData == nullptr && FirstReport(sFile))
      Error(kParticleLog, "Couldn't find particle system file '%s'\n", sFile.c_str());
    return pData;
  }

  pData = new cParticleSystemData(sFile, mpResources, mpGraphics);
  bool bLoaded = false;
  const tString sNarrowPath = cString::To8Char(sPath);
  if (iXmlDocument* pDoc = FindPreloadedDocument(sPath)) {
    bLoaded = pData->LoadFromElement(pDoc, cString::GetFileName(sNarrowPath));
    if (bLoaded) {
      // The document load is given only the file name, so the full path is set here.
      pData->SetFullPath(sPath);
    } else {
      // A document that held nothing usable leaves no half-filled data behind for the file.
      delete pData;
      pData = new cParticleSystemData(sFile, mpResources, mpGraphics);
    }
  }
  if (!bLoaded && !pData->LoadFromFile(sPath)) {
    if (FirstReport(sNarrowPath))
      Error(kParticleLog, "Can't load data from particle system file '%s'\n", sNarrowPath.c_str());
    delete pData;
    return nullptr;
  }
  // Refused when another thread added the same file after the lookup above; this copy is then
  // dropped and the one in the set is used.
  if (!AddResource(pData)) {
    delete pData;
    pData = static_cast<cParticleSystemData*>(FindLoadedResourceByFullPath(sPath));
    if (pData) pData->SetMapGeneration(static_cast<int>(glMapLoadGeneration));
  }
  return pData;
}

cParticleSystem* cParticleManager::CreateParticleSystem(const tString& asName, const tString& asType,
                                                        const cVector3f& avSize) {
  // Every return from here on needs its own EndLoad.
  BeginLoad();
  cParticleSystemData* pData = LoadData(asType);
  if (pData == nullptr) {
    EndLoad();
    return nullptr;
  }
  LockSet();
  // The user is taken before the system is made, so the data counts as used while Create works
  // with it.
  pData->IncUserCount();
  pData->SetMapGeneration(static_cast<int>(glMapLoadGeneration));
  UnlockSet();

  cParticleSystem* pSystem = pData->Create(asName, avSize);
  if (pSystem == nullptr) {
    // No system holds the user taken for it.
    Destroy(pData);
    EndLoad();
    return nullptr;
  }
  pSystem->SetDataName(asType);
  pSystem->SetDataSize(avSize);
  pSystem->SetParticleManager(this);
  EndLoad();
  return pSystem;
}

cParticleSystemData* cParticleManager::Preload(const tString& asType) {
  BeginLoad();
  cParticleSystemData* pData = LoadData(asType);
  if (pData) pData->SetMapGeneration(static_cast<int>(glMapLoadGeneration));
  EndLoad();
  return pData;
}

void cParticleManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  LockSet();
  if (apResource->GetUserCount() > 0) apResource->DecUserCount();
  UnlockSet();
}

void cParticleManager::DestroyUnusedFromPreviousMaps(int alFirstIndex) {
  std::vector<cParticleSystemData*> vOld;
  const int lGeneration = static_cast<int>(glMapLoadGeneration);
  LockSet();
  for (auto& [lKey, pResource] : m_mapResources) {
    auto* pData = static_cast<cParticleSystemData*>(pResource);
    // Any different stamp counts as old: with generation 5, data stamped 4 is listed and data
    // stamped 5 is not.
    if (pData->GetMapGeneration() != lGeneration) vOld.push_back(pData);
  }
  UnlockSet();
  // The index counts old data, including data still in use: with five listed and alFirstIndex 2,
  // entries 2, 3 and 4 are looked at. A negative index starts at 0.
  for (size_t i = static_cast<size_t>(std::max(alFirstIndex, 0)); i < vOld.size(); ++i) {
    if (vOld[i]->GetUserCount() > 0) continue;
    RemoveResource(vOld[i]);
    delete vOld[i];
  }
}

// ---- Documents parsed ahead ----

void cParticleManager::AddPreloadedDocument(iXmlDocument* apDoc) {
  if (apDoc == nullptr) return;
  LockSet();
  mmapPreloadedDocuments.emplace(cString::GetHashW(apDoc->GetPath()), apDoc);
  UnlockSet();
}

iXmlDocument* cParticleManager::FindPreloadedDocument(const tWString& asFullPath) {
  iXmlDocument* pFound = nullptr;
  LockSet();
  auto range = mmapPreloadedDocuments.equal_range(cString::GetHashW(asFullPath));
  // Different paths can share a hash, so the path itself decides. The document stays in the table
  // and belongs to the manager, valid until ClearPreloadedDocuments.
  for (auto it = range.first; it != range.second && pFound == nullptr; ++it)
    if (it->second->GetPath() == asFullPath) pFound = it->second;
  UnlockSet();
  return pFound;
}

void cParticleManager::ClearPreloadedDocuments() {
  LockSet();
  for (auto& [lKey, pDoc] : mmapPreloadedDocuments) delete pDoc;
  mmapPreloadedDocuments.clear();
  UnlockSet();
}

}  // namespace vyke
