#include "engine/world_loading/WorldStreamer.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/AnimationManager.h"
#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Date.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"
#include "engine/system/XmlDocument.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"

namespace vyke {

namespace {

constexpr int kStreamErrorLabel = eLogLabel_Scene | eLogLabel_Resources;  // 160
constexpr int kReadChunkSize = 1048576;
constexpr uint32_t kMapCacheMagic = 0xF441451F;
constexpr int32_t kMapCacheVersion = 20;

const char* const kDynamicTracks[] = {"_Terrain",  "_Entity",   "_Area",          "_DetailMeshes",
                                      "_Billboard", "_ExposureArea", "_FogArea",   "_Light",
                                      "_LightMask", "_ParticleSystem", "_Sound",   "_LensFlare"};
const char* const kStaticTracks[] = {"_StaticObject", "_Decal", "_StaticComboArea", "_Primitive",
                                     "_StaticObjectBatches"};
constexpr int kNumDynamicTracks = 12;
constexpr int kTerrainTrack = 0;
constexpr int kAreaTrack = 2;
constexpr int kMainDocument = kNumDynamicTracks;

bool IsLaterDate(const cDate& aA, const cDate& aB) {
  if (aA.year != aB.year) return aA.year > aB.year;
  if (aA.month != aB.month) return aA.month > aB.month;
  if (aA.month_day != aB.month_day) return aA.month_day > aB.month_day;
  if (aA.hours != aB.hours) return aA.hours > aB.hours;
  if (aA.minutes != aB.minutes) return aA.minutes > aB.minutes;
  return aA.seconds > aB.seconds;
}

tWString TrackPath(const tWString& asMapPath, const char* asSuffix) {
  return asMapPath + cString::To16Char(asSuffix);
}

template <class tList>
float Part(uint64_t alIndex, const tList& aList) {
  return aList.empty() ? 1.0f : static_cast<float>(alIndex) / static_cast<float>(aList.size());
}

}  // namespace

cWorldStreamerSplit::cWorldStreamerSplit(cResources* apResources, cWorldLoaderVykeMapSplit* apLoader)
    : mpResources(apResources), mpLoader(apLoader) {}

cWorldStreamerSplit::~cWorldStreamerSplit() { StopStreaming(); }

// ---- Start ----

bool cWorldStreamerSplit::StartStreaming(const tWString& asMapPath, int alFlags, iWorldStreamerListener* apListener) {
  const tString sMap = cString::To8Char(asMapPath);
  if (mbStreaming.load()) {
    Error(kStreamErrorLabel, "Failed to start streaming of map %s, already streaming another map\n", sMap.c_str());
    return false;
  }
  if (mpResources == nullptr || mpLoader == nullptr) {
    Error(kStreamErrorLabel, "Failed to start streaming of map %s, no engine to stream into\n", sMap.c_str());
    return false;
  }
  std::vector<tWString> vFiles{asMapPath};
  for (const char* sTrack : kDynamicTracks) vFiles.push_back(TrackPath(asMapPath, sTrack));
  for (const char* sTrack : kStaticTracks) vFiles.push_back(TrackPath(asMapPath, sTrack));
  for (const tWString& sFile : vFiles) {
    if (!cSystem::FileExists(sFile)) {
      mlState = kState_Failed;
      Error(kStreamErrorLabel, "Failed to start streaming of map %s, file(s) not found\n", sMap.c_str());
      return false;
    }
  }

  cDate newest = cSystem::FileModifiedDate(asMapPath);
  for (const char* sTrack : kStaticTracks) {
    const cDate date = cSystem::FileModifiedDate(TrackPath(asMapPath, sTrack));
    if (IsLaterDate(date, newest)) newest = date;
  }
  const tWString sMapCache = cString::SetFileExtW(asMapPath, u"map_cache");
  const tWString sPreloadCache = cString::SetFileExtW(asMapPath, u"preload_cache");
  // A cache written in the same second as a track may predate the track's last change.
  if (!cSystem::FileExists(sMapCache) || !cSystem::FileExists(sPreloadCache) ||
      !IsLaterDate(cSystem::FileModifiedDate(sMapCache), newest)) {
    mlState = kState_Failed;
    Error(kStreamErrorLabel, "Failed to start streaming of map %s, map_cache or preload_cache is out of date\n",
          sMap.c_str());
    return false;
  }

  mlState = kState_ReadingFiles;
  mlStage = 0;
  msMapPath = asMapPath;
  mlFlags = alFlags;
  mpListener = apListener;
  msErrorMessage.clear();
  mbStreaming = true;
  mbKeepRunning = true;
  mlStepIndex = 0;
  mbThreadAlive = true;

  mpThread.reset(cSystem::CreateThread(this, true, "WorldStream_" + cString::To8Char(cString::GetFileNameW(asMapPath))));
  if (mpThread == nullptr) {
    mbStreaming = false;
    mbKeepRunning = false;
    mbThreadAlive = false;
    mlState = kState_Failed;
    Error(kStreamErrorLabel, "Failed to start streaming of map %s, no thread\n", sMap.c_str());
    return false;
  }
  mpThread->SetPriority(eThreadPrio_Low);
  return true;
}

void cWorldStreamerSplit::AddStreamJob(iWorldStreamerJob* apJob) {
  if (apJob) mvJobs.push_back(apJob);
}

// ---- Streaming thread ----

void cWorldStreamerSplit::Fail(const tString& asMessage) {
  msErrorMessage = asMessage;
  mbKeepRunning = false;
  mlState = kState_Failed;
}

int cWorldStreamerSplit::RunThreadedFunc(iThread*) {
  // Only files are read and parsed here: the world, its physics world and everything made in them
  // are created on the main thread, so nothing the main loop uses is touched from this thread.
  if (mbKeepRunning && LoadStreamFiles()) {
    if (mbKeepRunning) ReadSections();
    if (mbKeepRunning) ReadMapCacheHeader();
    if (mbKeepRunning) {
      for (size_t i = 0; i < mvJobs.size() && mbKeepRunning; ++i) {
        mlStepIndex = i;
        mvJobs[i]->RunOnStreamThread();
      }
    }
    if (mbKeepRunning) {
      mlStepIndex = 0;
      mlState = kState_ThreadDone;
      // The hand-over: everything above is written before the stage says so.
      mlStage.store(5, std::memory_order_release);
    }
  }
  mbThreadAlive = false;
  return 0;
}

bool cWorldStreamerSplit::LoadStreamFiles() {
  const tString sMap = cString::To8Char(msMapPath);
  auto parse = [&](const tWString& asPath) -> std::unique_ptr<iXmlDocument> {
    std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
    if (pDoc == nullptr || !pDoc->CreateFromFile(asPath)) return nullptr;
    mlBytesDone += cSystem::GetFileSize(asPath);
    return pDoc;
  };
  for (int i = 0; i < kNumDynamicTracks; ++i)
    mlBytesExpected += cSystem::GetFileSize(TrackPath(msMapPath, kDynamicTracks[i]));
  mlBytesExpected += cSystem::GetFileSize(msMapPath);

  std::unique_ptr<iXmlDocument> pMain = parse(msMapPath);
  if (pMain == nullptr) {
    Fail("Failed to map file when streaming " + sMap);
    return false;
  }
  mvDocuments.clear();
  for (int i = 0; i < kNumDynamicTracks && mbKeepRunning; ++i) {
    mlStepIndex = i;
    std::unique_ptr<iXmlDocument> pTrack = parse(TrackPath(msMapPath, kDynamicTracks[i]));
    if (pTrack == nullptr) {
      mvDocuments.clear();
      Fail("Failed to load track " + tString(kDynamicTracks[i]) + " when streaming " + sMap);
      return false;
    }
    mvDocuments.push_back(std::move(pTrack));
  }
  if (!mbKeepRunning) {
    mvDocuments.clear();
    return false;
  }
  mvDocuments.push_back(std::move(pMain));

  mpMapCache = std::make_unique<cBinaryBuffer>();
  if (!mpMapCache->LoadFromFile(cString::SetFileExtW(msMapPath, u"map_cache"), kReadChunkSize)) {
    mpMapCache.reset();
    mvDocuments.clear();
    Fail("Failed to load map cache when streaming " + sMap);
    return false;
  }
  std::unique_ptr<iXmlDocument> pPreload = parse(cString::SetFileExtW(msMapPath, u"preload_cache"));
  if (pPreload == nullptr || !iVykeMapLoader::ReadPreloadCache(pPreload.get(), mPreloadLists)) {
    mpMapCache.reset();
    mvDocuments.clear();
    Fail("Failed to load preload_cache when streaming " + sMap);
    return false;
  }
  mlState = kState_ReadingData;
  mlStage = 1;
  return true;
}

bool cWorldStreamerSplit::ReadMapCacheHeader() {
  mpMapCache->SetPos(0);
  const uint32_t lMagic = static_cast<uint32_t>(mpMapCache->GetInt32());
  const int32_t lVersion = mpMapCache->GetInt32();
  if (lMagic != kMapCacheMagic) {
    Fail("File to load map cache. It does not have right MAP_CACHE magic number (" +
         std::to_string(static_cast<int32_t>(lMagic)) + " instead of " + std::to_string(kMapCacheMagic) +
         ")! Invalid header!\n");
    return false;
  }
  if (lVersion != kMapCacheVersion) {
    Fail("File to load map cache. Incorrect MAP_CACHE version (" + std::to_string(lVersion) + " instead of " +
         std::to_string(kMapCacheVersion) + ")! Invalid header!\n");
    return false;
  }
  mlBytesExpected += mpMapCache->GetSize();
  mlState = kState_Scanning;
  return true;
}

void cWorldStreamerSplit::ReadSections() {
  for (size_t i = 0; i < mvDocuments.size() && mbKeepRunning; ++i) {
    mlStepIndex = i;
    for (cXmlNodeListIterator it = mvDocuments[i]->GetChildIterator(); it.HasNext();) {
      cXmlElement* pChild = it.Next()->ToElement();
      if (pChild == nullptr) continue;
      const tString& sName = pChild->GetValue();
      if (sName == "Section") {
        ReadSection(pChild);
      } else if (sName == "DetailMeshes") {
        mpDetailMeshesElement = pChild;
      } else if (sName == "Terrain") {
        mpTerrainElement = pChild;
      }
    }
  }
}

void cWorldStreamerSplit::ReadSection(cXmlElement* apSection) {
  const tString sSection = apSection->GetAttributeString("Name", "");
  for (cXmlNodeListIterator it = apSection->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild == nullptr) continue;
    if (pChild->GetValue() == "FileIndex_Entities") {
      iVykeMapLoader::ReadFileIndexTable(apSection, "Entities", mmapEntityFiles[sSection], "Path");
    } else if (pChild->GetValue() == "Objects") {
      for (cXmlNodeListIterator itObject = pChild->GetChildIterator(); itObject.HasNext();) {
        cXmlElement* pObject = itObject.Next()->ToElement();
        if (pObject == nullptr) continue;
        const tString& sType = pObject->GetValue();
        if (sType == "Entity" || sType == "Area")
          mvEntitiesAndAreas.push_back({pObject, sSection});
        else
          mvOtherObjects.push_back({pObject, sSection});
      }
    }
  }
}

// ---- Main thread ----

int cWorldStreamerSplit::GetStepBudget(bool abForceStep, eWorldStreamPriority aPriority, int alStage) {
  if (aPriority == eWorldStreamPriority_Paused) return abForceStep ? 1 : 0;
  float fFactor = 1;
  switch (aPriority) {
    case eWorldStreamPriority_Low: fFactor = 0.5f; break;
    case eWorldStreamPriority_Normal: fFactor = 1.5f; break;
    case eWorldStreamPriority_High: fFactor = 4; break;
    case eWorldStreamPriority_VeryHigh: fFactor = 50; break;
    default: break;
  }
  if (alStage < 6 || alStage > 26 || alStage == 17 || alStage == 21 || alStage == 22) return 1;
  float fStage = 1;
  switch (alStage) {
    case 6: case 20: fStage = 0.46082947f; break;
    case 7: case 8: case 19: fStage = 4; break;
    case 9: fStage = 0.1934236f; break;
    case 10: fStage = 1.8867925f; break;
    case 11: fStage = 0.2f; break;
    case 12: case 13: case 16: case 26: fStage = 1.5625f; break;
    case 14: fStage = 1.8518518f; break;
    case 15: fStage = 1.4492754f; break;
    case 18: fStage = 16.666668f; break;
    case 23: fStage = 6.6666665f; break;
    case 24: fStage = 0.25f; break;
    case 25: fStage = 11.111111f; break;
    default: break;
  }
  const float fProduct = fFactor * fStage;
  if (fProduct <= 1) return 1;
  return static_cast<int>(std::floor(fProduct + 0.5f));
}

void cWorldStreamerSplit::UpdateStreaming(bool abForceStep, eWorldStreamPriority aPriority) {
  if (!mbStreaming || mlState == kState_Failed) return;
  if (mlStage.load(std::memory_order_acquire) < 5) return;

  const bool bOldTextureStreaming = gbStreamTextureLoads.load();
  const bool bOldLoading = gbLoadingMapResources;
  gbStreamTextureLoads = true;
  gbLoadingMapResources = true;
  const int lSteps = GetStepBudget(abForceStep, aPriority, mlStage);
  for (int i = 0; i < lSteps && mlStage < 27; ++i) {
    const int lStage = mlStage;
    if (lStage == 5) {
      BeginCreation();
    } else if (lStage <= 22) {
      RunCreationStep();
    } else {
      cMeshManager* pMeshes = mpResources->GetMeshManager();
      cAnimationManager* pAnimations = mpResources->GetAnimationManager();
      if ((pMeshes && pMeshes->GetStreamRequestsFinished() < pMeshes->GetStreamRequestsQueued()) ||
          (pAnimations && pAnimations->GetStreamRequestsFinished() < pAnimations->GetStreamRequestsQueued()))
        break;
      RunObjectStep();
    }
  }
  if (mlStage == 27) {
    cTextureManager* pTextures = mpResources->GetTextureManager();
    if (pTextures == nullptr || pTextures->GetStreamFullFinished() >= pTextures->GetStreamRequestsQueued())
      mlState = kState_AllCreated;
  }
  gbStreamTextureLoads = bOldTextureStreaming;
  gbLoadingMapResources = bOldLoading;
}

void cWorldStreamerSplit::CreateStreamWorld() {
  cScene* pScene = mpLoader->GetScene();
  if (pScene == nullptr) return;
  mpWorld = pScene->CreateWorld(cString::To8Char(cString::GetFileNameW(msMapPath)));
  mpWorld->SetFileName(mpWorld->GetFileName() + msMapPath);
  mpLoader->LoadFogSkyDirLightSettings(mvDocuments[kMainDocument].get(), mpWorld);
  mpPhysicsWorld = mpLoader->GetPhysics() ? mpLoader->GetPhysics()->CreateWorld(true) : nullptr;
  if (mpPhysicsWorld) {
    mpPhysicsWorld->SetAccuracyLevel(1);
    mpPhysicsWorld->SetWorldSize(cVector3f(-999, -999, -999), cVector3f(999, 999, 999));
    mpPhysicsWorld->SetMaxTimeStep(1.0f / 60.0f);
    mpWorld->SetPhysicsWorld(mpPhysicsWorld, true);
  }
  // The main loop leaves the world alone until its owner activates it.
  mpWorld->SetActive(false);
  mpWorld->SetAreaFilePath(mvDocuments[kAreaTrack]->GetPath());
  if (mpListener) {
    mpListener->OnWorldCreated(mpWorld);
    mpListener->OnPhysicsWorldCreated(mpPhysicsWorld);
  }
}

void cWorldStreamerSplit::BeginCreation() {
  CreateStreamWorld();
  for (iWorldStreamerJob* pJob : mvJobs) pJob->RunOnMainThread();
  mlState = kState_Creating;
  NextStage(6);
  if (mpWorld == nullptr) Fail("Failed to create the world when streaming " + cString::To8Char(msMapPath));
}

void cWorldStreamerSplit::NextStage(int alStage) {
  mlStepIndex = 0;
  mlStage = alStage;
}

void cWorldStreamerSplit::RunCreationStep() {
  const uint64_t lIndex = mlStepIndex;
  iXmlDocument* pMain = mvDocuments[kMainDocument].get();
  switch (mlStage.load()) {
    case 6:
      // The static geometry of the map cache, restored whole (or built again when the cache turns
      // out damaged).
      mpLoader->LoadStreamedStaticPart(pMain, mpWorld, mpPhysicsWorld, mlFlags);
      if (mpMapCache) mlBytesDone += mpMapCache->GetSize();
      mpMapCache.reset();
      NextStage(10);
      return;
    case 14:
      if (lIndex < mPreloadLists.mvMaterials.size()) {
        if (cMaterialManager* pMaterials = mpResources->GetMaterialManager())
          if (cMaterial* pMaterial = pMaterials->CreateMaterial(mPreloadLists.mvMaterials[lIndex]))
            mvMaterials.push_back(pMaterial);
        mlStepIndex = lIndex + 1;
        return;
      }
      NextStage(15);
      return;
    case 17: {
      const tString sBase = cString::To8Char(mvDocuments[kTerrainTrack]->GetPath());
      if (mpTerrainElement != nullptr) {
        cTerrain* pTerrain = mpWorld->GetTerrain();
        switch (lIndex) {
          case 0: iVykeMapLoader::LoadTerrainSettings(mpWorld, mpTerrainElement); break;
          case 1: mpLoader->LoadTerrainHeightMap(mpWorld, mpTerrainElement, sBase, nullptr); break;
          case 2:
            if (pTerrain && mpWorld->GetTerrainActive() && pTerrain->mpHeightMap &&
                !pTerrain->SetHeightMap(pTerrain->mpHeightMap, true))
              mpWorld->SetTerrainActive(false);
            break;
          case 3:
            if (pTerrain && mpWorld->GetTerrainActive() && pTerrain->mpHeightMap)
              pTerrain->UpdatePatchHeightBounds(pTerrain->mpHeightMap);
            break;
          case 4: mpLoader->LoadTerrainProperties(mpWorld, mpTerrainElement, sBase); break;
          default: break;
        }
      }
      if (lIndex >= 5)
        NextStage(18);
      else
        mlStepIndex = lIndex + 1;
      return;
    }
    case 18:
      // Decals, undergrowth areas and the terrain's body.
      if (mpTerrainElement) mpLoader->LoadTerrainSections(mpWorld, mpTerrainElement);
      NextStage(19);
      return;
    case 21:
      mpLoader->LoadGlobalSettingsTextures(pMain, mpWorld);
      for (const auto& pDoc : mvDocuments)
        for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();) {
          cXmlElement* pChild = it.Next()->ToElement();
          if (pChild && pChild->GetValue() == "IrradianceSets")
            cWorldLoaderVykeMapSplit::LoadIrradianceSets(pChild, mpWorld);
        }
      NextStage(22);
      return;
    case 22:
      mpLoader->LoadGlobalSettings(mpWorld, pMain);
      NextStage(23);
      return;
    default:
      // Stages without work of their own here take one step that moves on.
      NextStage(mlStage == 6 ? 10 : mlStage + 1);
      return;
  }
}

void cWorldStreamerSplit::RunObjectStep() {
  const uint64_t lIndex = mlStepIndex;
  auto create = [&](const cElementEntry& aEntry) {
    auto it = mmapEntityFiles.find(aEntry.msSection);
    static const std::vector<tString> kNoFiles;
    mpLoader->CreateMapObject(mpWorld, aEntry.mpElement, it != mmapEntityFiles.end() ? it->second : kNoFiles, mlFlags,
                              &mConnections.mvBillboards, &mConnections.mvParticleSystems,
                              &mConnections.mvLightMasks);
  };
  switch (mlStage.load()) {
    case 23:
      mlState = kState_UndergrowthCreated;
      NextStage(24);
      return;
    case 24:
      if (mpDetailMeshesElement) mpLoader->LoadDetailMeshes(mpWorld, mpDetailMeshesElement);
      mlState = kState_DetailMeshesCreated;
      NextStage(25);
      return;
    case 25:
      if (lIndex < mvOtherObjects.size()) {
        create(mvOtherObjects[lIndex]);
        mlStepIndex = lIndex + 1;
        return;
      }
      mlState = kState_ObjectsCreated;
      NextStage(26);
      return;
    case 26:
      mlState = kState_CreatingEntities;
      if (lIndex < mvEntitiesAndAreas.size()) {
        create(mvEntitiesAndAreas[lIndex]);
        mlStepIndex = lIndex + 1;
        return;
      }
      NextStage(27);
      return;
    default:
      return;
  }
}

void cWorldStreamerSplit::FinishStreaming() {
  if (!mbStreaming) return;
  // The managers' streams only move on when pumped, and a thread that never hands over must not
  // hang the caller: wait within a limit.
  const uint64_t lStart = cSystem::GetApplicationTime();
  while (mlState != kState_Failed && mlState != kState_AllCreated && mlStage.load(std::memory_order_acquire) < 27) {
    if (cSystem::GetApplicationTime() - lStart > mlFinishTimeLimit) {
      // The thread may still be writing its message: this one goes to the log.
      mbKeepRunning = false;
      mlState = kState_Failed;
      Error(kStreamErrorLabel, "Gave up finishing the stream of map %s after %u ms\n",
            cString::To8Char(msMapPath).c_str(), mlFinishTimeLimit);
      break;
    }
    const int lStage = mlStage.load(std::memory_order_acquire);
    UpdateStreaming(true, eWorldStreamPriority_VeryHigh);
    if (lStage < 5) {
      cSystem::Sleep(1);
    } else if (lStage >= 23) {
      if (cMeshManager* pMeshes = mpResources->GetMeshManager()) pMeshes->UpdateStreaming(0);
      if (cAnimationManager* pAnimations = mpResources->GetAnimationManager()) pAnimations->UpdateStreaming(0);
    }
  }
  if (mlState != kState_Failed && mpWorld) {
    iVykeMapLoader::AttachConnections(mpWorld, mConnections, true);
    iVykeMapLoader::LoadOcclusionPlanes(mpWorld, mvDocuments[kMainDocument].get());
    mpWorld->Compile(true);
    mpWorld->SetLoadDate(cSystem::GetDate());
    mlState = kState_Finished;
  }
  EndStream();
}

void cWorldStreamerSplit::StopStreaming() {
  if (!mbStreaming) return;
  EndStream();
  mlState = kState_Stopped;
}

void cWorldStreamerSplit::EndStream() {
  mbKeepRunning = false;
  if (mpThread) {
    mpThread->Join();
    mpThread.reset();
  }
  ReleaseStreamData();
  mbStreaming = false;
  msMapPath.clear();
  mpWorld = nullptr;
  mpPhysicsWorld = nullptr;
}

void cWorldStreamerSplit::ReleaseStreamData() {
  mvOtherObjects.clear();
  mvEntitiesAndAreas.clear();
  mpTerrainElement = nullptr;
  mpDetailMeshesElement = nullptr;
  mvDocuments.clear();
  mmapEntityFiles.clear();
  mConnections = cMapObjectConnections();
  mpMapCache.reset();
  if (cMaterialManager* pMaterials = mpResources ? mpResources->GetMaterialManager() : nullptr)
    for (cMaterial* pMaterial : mvMaterials) pMaterials->Destroy(pMaterial);
  mvMaterials.clear();
  mPreloadLists = cPreloadCacheLists();
  mlBytesDone = 0;
  mlBytesExpected = 0;
  msErrorMessage.clear();
  mpListener = nullptr;
}

// ---- State and progress ----

int cWorldStreamerSplit::GetStreamState(int& alStage) {
  alStage = mlStage.load(std::memory_order_acquire);
  return mlState;
}

void cWorldStreamerSplit::GetStreamBytes(uint64_t& alDone, uint64_t& alExpected) {
  alDone = mlBytesDone;
  alExpected = mlBytesExpected;
}

float cWorldStreamerSplit::StageFraction(int alStage) const {
  const uint64_t lIndex = mlStepIndex;
  switch (alStage) {
    case 0: return static_cast<float>(lIndex) * 0.083333336f;
    case 1: return static_cast<float>(lIndex) * 0.04761905f;
    case 4: return Part(lIndex, mvJobs);
    case 14: return Part(lIndex, mPreloadLists.mvMaterials);
    case 17: return 0.5f;
    case 25: return Part(lIndex, mvOtherObjects);
    case 26:
      // An empty list is done.
      return mvEntitiesAndAreas.empty() ? 1.0f : 5.0f * static_cast<float>(lIndex) / mvEntitiesAndAreas.size();
    case 27: {
      cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
      if (pTextures == nullptr) return 1;
      return static_cast<float>(pTextures->GetStreamFullFinished() + 1) /
             static_cast<float>(pTextures->GetStreamRequestsQueued() + 1);
    }
    case 5: case 18: case 21: return 0.5f;
    default:
      // Stages whose work is one step, or none, here.
      return 1.0f;
  }
}

float cWorldStreamerSplit::GetStreamProgress(int alTargetStage) {
  const int lStage = mlStage.load(std::memory_order_acquire);
  float fIndex = 0, fFraction = 0;
  if (lStage >= 0 && lStage <= 6) {
    fIndex = static_cast<float>(lStage);
  } else if (lStage >= 10 && lStage <= 26) {
    fIndex = static_cast<float>(lStage - 3);
  } else if (lStage == 27) {
    fIndex = 29;
  }
  if (fIndex > 0 || lStage == 0) fFraction = StageFraction(lStage);
  float fDivisor = 30;
  if (alTargetStage == 0) fDivisor = 0.1f;
  else if (alTargetStage >= 1 && alTargetStage <= 6) fDivisor = static_cast<float>(alTargetStage);
  else if (alTargetStage >= 7 && alTargetStage <= 10) fDivisor = 7;
  else if (alTargetStage >= 11 && alTargetStage <= 26) fDivisor = static_cast<float>(alTargetStage - 3);
  else if (alTargetStage == 27) fDivisor = 29;
  return std::clamp((std::clamp(fFraction, 0.0f, 1.0f) + fIndex) / fDivisor, 0.0f, 1.0f);
}

}  // namespace vyke
