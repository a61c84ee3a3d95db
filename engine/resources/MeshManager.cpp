#include "engine/resources/MeshManager.h"

#include <algorithm>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MeshLoader.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/ResourceReadAhead.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"

namespace vyke {

std::atomic<bool> gbStreamMeshLoads{false};

namespace {

constexpr int kMeshLogLabel = eLogLabel_Graphics | eLogLabel_Resources;
// The load flags of a mesh loaded only to copy its vertex data.
constexpr int kMeshLoadFlag_ForCopy = 8;

cMesh* AsMesh(iResourceBase* apResource) { return static_cast<cMesh*>(apResource); }

}  // namespace

cMeshManager::cMeshManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources ? apResources->GetFileSearcher() : nullptr,
                       apResources ? apResources->GetLowLevel() : nullptr,
                       apResources ? apResources->GetLowLevelSystem() : nullptr, true),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpCreateMutex(cSystem::CreateMutex()) {
  mpThread.reset(cSystem::CreateThread(this, true, "MeshStream"));
  if (mpThread) mpThread->SetPriority(eThreadPrio_Low);
}

cMeshManager::~cMeshManager() {
  mRing.Stop();
  if (mpThread) mpThread->Join();

  // Gives the ring's users of every processed request back; unprocessed ones keep theirs.
  UpdateStreaming(0);

  mpThread.reset();
  DestroyAll();
  mpCreateMutex.reset();
  Log(" Done with meshes\n");
}

cMeshLoaderHandler* cMeshManager::GetLoaderHandler() const {
  return mpResources ? mpResources->GetMeshLoaderHandler() : nullptr;
}

tString cMeshManager::ResolveName(const tString& asName, cMeshLoaderHandler* apHandler) {
  if (mpFileSearcher == nullptr) return tString();
  // List order decides, not file age: the first extension with a file wins.
  for (const tString& sExt : apHandler->GetSupportedTypes()) {
    tString sCandidate = cString::SetFileExt(asName, sExt);
    if (!mpFileSearcher->GetFilePath(sCandidate).empty()) return sCandidate;
  }
  return tString();
}

tWString cMeshManager::GetFileToLoad(const tString& asName) {
  cMeshLoaderHandler* pHandler = GetLoaderHandler();
  if (pHandler == nullptr) return tWString();
  const tString sName = cString::GetFileExt(asName).empty() ? ResolveName(asName, pHandler) : asName;
  const tStringVec& vTypes = pHandler->GetSupportedTypes();
  if (sName.empty() ||
      std::find(vTypes.begin(), vTypes.end(), cString::ToLowerCase(cString::GetFileExt(sName))) == vTypes.end()) {
    return tWString();
  }
  tWString sPath;
  if (FindLoadedResource(sName, sPath) != nullptr) return tWString();
  return sPath;
}

cMesh* cMeshManager::CreateMesh(const tString& asName, int alFlags) { return CreateMeshImpl(asName, alFlags, true); }

cMesh* cMeshManager::CreateMeshImpl(const tString& asName, int alFlags, bool abAllowStreaming) {
  cMeshLoaderHandler* pHandler = GetLoaderHandler();
  if (pHandler == nullptr) {
    Error(kMeshLogLabel, "No mesh loader handler to load mesh '%s' with!\n", asName.c_str());
    return nullptr;
  }

  mpCreateMutex->Lock();
  BeginLoad();

  // A name with its extension is looked up as given, without a copy.
  tString sResolved;
  if (cString::GetFileExt(asName).empty()) {
    sResolved = ResolveName(asName, pHandler);
    if (sResolved.empty()) {
      mpCreateMutex->Unlock();
      Error(kMeshLogLabel, "Couldn't find mesh file '%s' in any supported format!\n", asName.c_str());
      EndLoad();
      return nullptr;
    }
  }
  const tString& sName = sResolved.empty() ? asName : sResolved;

  cMesh* pMesh = nullptr;
  bool bQueued = false;
  tWString sPath;
  if (iResourceBase* pLoaded = FindLoadedResource(sName, sPath)) {
    pLoaded->IncUserCount();
    pMesh = AsMesh(pLoaded);
  } else if (sPath.empty()) {
    Error(kMeshLogLabel, "Couldn't load mesh '%s'\n", sName.c_str());
  } else {
    pMesh = LoadNewMesh(sPath, alFlags, abAllowStreaming, bQueued);
    if (pMesh == nullptr) {
      mpCreateMutex->Unlock();
      EndLoad();
      return nullptr;
    }
    if (!AddResource(pMesh, true)) {
      // Only a loader that names its mesh after another file can get here.
      Error(kMeshLogLabel, "Mesh '%s' has the full path of a mesh already loaded\n", sName.c_str());
      delete pMesh;
      mpCreateMutex->Unlock();
      EndLoad();
      return nullptr;
    }
    pMesh->IncUserCount();
  }

  EndLoad();
  // Room was checked before the shell was made, under the creation mutex held since.
  if (bQueued) mRing.Queue(cStreamRequest{eStreamRequestStatus_Queued, pMesh});
  mpCreateMutex->Unlock();
  return pMesh;
}

cMesh* cMeshManager::LoadNewMesh(const tWString& asFullPath, int alFlags, bool abAllowStreaming, bool& abQueued) {
  cMeshLoaderHandler* pHandler = GetLoaderHandler();
  abQueued = false;

  // A full ring is never overwritten: the request is loaded at once instead. The ring's room
  // only changes under the creation mutex, which the caller holds.
  if (abAllowStreaming && gbStreamMeshLoads.load() && mpThread && mRing.HasRoom() &&
      pHandler->CanStreamMesh(asFullPath)) {
    if (cMesh* pShell = pHandler->CreateMeshForStreaming(asFullPath)) {
      // The ring's user, given back when the request is finished.
      pShell->IncUserCount();
      abQueued = true;
      return pShell;
    }
  }
  // A mesh the load under way read ahead gets only the main thread's part of the load here.
  if (cResourceReadAhead* pReadAhead = mpResources ? mpResources->GetReadAhead() : nullptr) {
    if (cMesh* pRead = pReadAhead->TakeMesh(asFullPath, static_cast<uint32_t>(alFlags)))
      return pHandler->FinishMeshAhead(asFullPath, pRead, static_cast<uint32_t>(alFlags));
  }
  return pHandler->LoadMesh(asFullPath, static_cast<uint32_t>(alFlags));
}

void cMeshManager::Destroy(iResourceBase* apResource) {
  cMutexLock lock(mpCreateMutex.get());
  DestroyWhenUnused(apResource);
}

int cMeshManager::RunThreadedFunc(iThread* apThread) {
  (void)apThread;
  cMeshLoaderHandler* pHandler = GetLoaderHandler();
  RunStreamLoads(mRing, [&](iResourceBase* apResource) {
    return pHandler && pHandler->LoadMeshData(apResource->GetFullPath(), AsMesh(apResource), kMeshLoadFlag_StreamData);
  });
  return 0;
}

void cMeshManager::UpdateStreaming(float afTimeStep) {
  (void)afTimeStep;
  if (!mRing.HasToFinish(0)) return;

  // Only the editor keeps bone data, for editing.
  const bool bReleaseBoneData = !gbEditorMode;

  // Textures that the compiled meshes load are streamed too, so finishing never stalls on them.
  const bool bStreamedTextures = gbStreamTextureLoads.exchange(true);

  // Held so that no request is added while the ring is being finished.
  mpCreateMutex->Lock();
  while (mRing.HasToFinish(0)) FinishRequest(mRing.TakeToFinish(0), bReleaseBoneData);
  mpCreateMutex->Unlock();
  mRing.WakeIfNeeded();

  gbStreamTextureLoads = bStreamedTextures;
}

void cMeshManager::FinishRequest(cStreamRequest& aRequest, bool abReleaseBoneData) {
  iResourceBase* pResource = aRequest.mpResource;
  cMesh* pMesh = AsMesh(pResource);
  if (aRequest.mStatus != eStreamRequestStatus_Skipped && pResource->GetUserCount() != 1) {
    if (aRequest.mStatus == eStreamRequestStatus_Failed) {
      Error(kMeshLogLabel, "Failed to stream in data for mesh '%s'\n",
            cString::To8Char(pResource->GetFullPath()).c_str());
    } else if (aRequest.mStatus == eStreamRequestStatus_Loaded) {
      if (cMeshLoaderHandler* pHandler = GetLoaderHandler())
        pHandler->CompileMesh(pResource->GetFullPath(), pMesh, abReleaseBoneData);
    }
  } else if (pResource->GetUserCount() > 1) {
    // Released and requested again before it was finished: load it after all. The slot just
    // counted as finished leaves room, and may be the one the copy goes to.
    mRing.Queue(cStreamRequest{eStreamRequestStatus_Queued, pResource});
    return;
  }

  if (pResource->GetUserCount() < 2) {
    Destroy(pResource);
  } else {
    pResource->DecUserCount();
    pMesh->SetCreatedForStreaming(false);
  }
  aRequest.mpResource = nullptr;
}

iVertexBuffer* cMeshManager::CreateVertexBufferFromMesh(const tString& asName, int alElementMask,
                                                        bool abReleaseCpuData, int alBufferType, int alUsage) {
  cMeshLoaderHandler* pHandler = GetLoaderHandler();
  if (pHandler == nullptr) {
    Error(kMeshLogLabel, "No mesh loader handler to load mesh '%s' with!\n", asName.c_str());
    return nullptr;
  }

  // The keep-vertex-data switch is set through the loader of the file, so the name is resolved
  // here first; CreateMesh reports a name that does not resolve.
  tString sName = asName;
  if (cString::GetFileExt(sName).empty()) {
    const tString sResolved = ResolveName(asName, pHandler);
    if (!sResolved.empty()) sName = sResolved;
  }
  const tWString sFile = cString::To16Char(sName);
  const tStringVec& vTypes = pHandler->GetSupportedTypes();
  const bool bKnownType = std::find(vTypes.begin(), vTypes.end(),
                                    cString::ToLowerCase(cString::GetFileExt(sName))) != vTypes.end();

  // The engine-wide switch keeps the vertex buffers' CPU data, which the copy is made from.
  const bool bEngineKeptBefore = gbKeepVertexCpuData;
  gbKeepVertexCpuData = true;
  const bool bKeptBefore = bKnownType && pHandler->SetKeepVertexCpuData(sFile, true);
  // The copy is made now, so the mesh cannot wait for the streaming thread.
  cMesh* pMesh = CreateMeshImpl(sName, kMeshLoadFlag_ForCopy, false);
  if (bKnownType) pHandler->SetKeepVertexCpuData(sFile, bKeptBefore);
  gbKeepVertexCpuData = bEngineKeptBefore;
  if (pMesh == nullptr) return nullptr;
  if (pMesh->IsCreatedForStreaming()) {
    Error(kMeshLogLabel, "Mesh '%s' is still being streamed in; no vertex buffer copied from it\n", sName.c_str());
    Destroy(pMesh);
    return nullptr;
  }

  iVertexBuffer* pCopy = pHandler->CreateVertexBufferCopy(pMesh->GetFullPath(), pMesh, alElementMask,
                                                          abReleaseCpuData, alBufferType, alUsage);
  Destroy(pMesh);
  return pCopy;
}

}  // namespace vyke
