/*
 * Hands out shared animations and can fill them in the background. CreateAnimation returns an
 * animation already loaded, loads one on the spot, or registers an unfilled one and queues it on
 * the ring. The stream thread then loads its data, and UpdateStreaming passes the processed
 * request to FinishRequest, which gives up the user the ring holds. That extra user keeps a queued
 * animation alive until then, even when its other users have let go.
 */
#include "engine/resources/AnimationManager.h"

#include "engine/resources/FileSearcher.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Animation.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"

namespace vyke {

std::atomic<bool> gbStreamAnimationLoads{false};

namespace {

constexpr int kAnimLogLabel = eLogLabel_Graphics | eLogLabel_Resources;
// Goes with loads on the stream thread only; the late load in FinishRequest passes 0.
constexpr uint32_t kStreamDataFlags = 0x20;

cAnimation* AsAnimation(iResourceBase* apResource) { return static_cast<cAnimation*>(apResource); }

}  // namespace

cAnimationManager::cAnimationManager(cGraphics* apGraphics, cLipsync* apLipsync, cResources* apResources)
    : iResourceManager(apResources ? apResources->GetFileSearcher() : nullptr,
                       apResources ? apResources->GetLowLevel() : nullptr,
                       apResources ? apResources->GetLowLevelSystem() : nullptr, true),
      mpGraphics(apGraphics),
      mpLipsync(apLipsync),
      mpResources(apResources),
      mpCreateMutex(cSystem::CreateMutex()) {
  mpThread.reset(cSystem::CreateThread(this, true, "AnimStream"));
  if (mpThread) mpThread->SetPriority(eThreadPrio_Low);
}

cAnimationManager::~cAnimationManager() {
  // The order matters: stopping the ring lets the thread's loop end, so Join can return, and only
  // then can animations be deleted without the thread still writing to them.
  mRing.Stop();
  if (mpThread) mpThread->Join();
  mpThread.reset();
  // Every user goes, the ring's included.
  DestroyAll();
  mpCreateMutex.reset();
  Log(" Done with animations\n");
}

cMeshLoaderHandler* cAnimationManager::GetLoaderHandler() const {
  return mpResources ? mpResources->GetMeshLoaderHandler() : nullptr;
}

cAnimation* cAnimationManager::CreateAnimation(const tString& asName, cSkeleton* apSkeleton) {
  cMeshLoaderHandler* pHandler = GetLoaderHandler();
  if (pHandler == nullptr) {
    Error(kAnimLogLabel, "No mesh loader handler to load animation '%s' with!\n", asName.c_str());
    return nullptr;
  }
  mpCreateMutex->Lock();
  BeginLoad();

  tString sName = asName;
  if (cString::GetFileExt(sName).empty()) {
    sName.clear();
    // The first supported type whose file is found wins, so the handler's order decides between
    // files that differ only in extension.
    for (const tString& sExt : pHandler->GetSupportedTypes()) {
      const tString sCandidate = cString::SetFileExt(asName, sExt);
      if (mpFileSearcher && !mpFileSearcher->GetFilePath(sCandidate).empty()) {
        sName = sCandidate;
        break;
      }
    }
    if (sName.empty()) {
      Error(kAnimLogLabel, "Couldn't find animation file '%s' in any supported format!\n", asName.c_str());
      EndLoad();
      mpCreateMutex->Unlock();
      return nullptr;
    }
  }

  cAnimation* pAnim = nullptr;
  bool bQueued = false;
  tWString sPath;
  if (iResourceBase* pLoaded = FindLoadedResource(sName, sPath)) {
    pLoaded->IncUserCount();
    pAnim = AsAnimation(pLoaded);
  } else if (!sPath.empty()) {
    // A full ring is never overwritten: the animation is loaded at once instead.
    if (gbStreamAnimationLoads.load() && mpThread && mRing.HasRoom() && pHandler->CanStreamAnimation(sPath)) {
      pAnim = pHandler->CreateAnimationForStreaming(sPath);
      if (pAnim) {
        pAnim->IncUserCount();  // the ring's user
        bQueued = true;
      }
    }
    if (pAnim == nullptr) pAnim = pHandler->LoadAnimation(sPath, apSkeleton);
    if (pAnim && !AddResource(pAnim, true)) {
      // bQueued is cleared along with the pointer, so a deleted animation never reaches the ring.
      delete pAnim;
      pAnim = nullptr;
      bQueued = false;
    }
    if (pAnim) pAnim->IncUserCount();
  }
  if (pAnim == nullptr) Error(kAnimLogLabel, "Couldn't create animation '%s'\n", asName.c_str());

  EndLoad();
  // Queued only once the animation is registered and has both users, the ring's and the caller's.
  // Requests are added only while mpCreateMutex is held, so the room found above is still there.
  if (bQueued) mRing.Queue(cStreamRequest{eStreamRequestStatus_Queued, pAnim});
  mpCreateMutex->Unlock();
  return pAnim;
}

void cAnimationManager::Destroy(iResourceBase* apResource) {
  cMutexLock lock(mpCreateMutex.get());
  DestroyWhenUnused(apResource);
}

int cAnimationManager::RunThreadedFunc(iThread* apThread) {
  (void)apThread;
  cMeshLoaderHandler* pHandler = GetLoaderHandler();
  RunStreamLoads(mRing, [&](iResourceBase* apResource) {
    return pHandler && pHandler->LoadAnimationData(apResource->GetFullPath(), AsAnimation(apResource), kStreamDataFlags);
  });
  return 0;
}

void cAnimationManager::UpdateStreaming(float afTimeStep) {
  (void)afTimeStep;
  // Tested before locking, because CreateAnimation can hold the mutex for a whole file load, and a
  // frame with nothing to finish need not wait for it.
  if (!mRing.HasToFinish(0)) return;
  mpCreateMutex->Lock();
  while (mRing.HasToFinish(0)) FinishRequest(mRing.TakeToFinish(0));
  mpCreateMutex->Unlock();
  mRing.WakeIfNeeded();
}

void cAnimationManager::FinishRequest(cStreamRequest& aRequest) {
  iResourceBase* pResource = aRequest.mpResource;
  // A count above 1 means somebody besides the ring uses the animation. Queuing it again returns
  // early, so the ring's user carries over to the new request.
  if (aRequest.mStatus == eStreamRequestStatus_Skipped && pResource->GetUserCount() > 1) {
    // Released and asked for again before it was finished: load it after all, at once when the
    // ring has no room.
    if (mRing.Queue(cStreamRequest{eStreamRequestStatus_Queued, pResource})) return;
    cMeshLoaderHandler* pHandler = GetLoaderHandler();
    if (!pHandler || !pHandler->LoadAnimationData(pResource->GetFullPath(), AsAnimation(pResource), 0))
      aRequest.mStatus = eStreamRequestStatus_Failed;
  }
  if (aRequest.mStatus == eStreamRequestStatus_Failed && pResource->GetUserCount() != 1)
    Error(kAnimLogLabel, "Failed to stream in data for anim '%s'\n", cString::To8Char(pResource->GetFullPath()).c_str());
  // Also cleared after a failure, since no further load follows for this request.
  AsAnimation(pResource)->SetStreamingPending(false);
  pResource->DecUserCount();
  if (pResource->GetUserCount() == 0) {
    // Leaves the manager before it is deleted, so a later CreateAnimation cannot find a dead
    // pointer.
    RemoveResource(pResource);
    delete pResource;
  }
  aRequest.mpResource = nullptr;
}

}  // namespace vyke
