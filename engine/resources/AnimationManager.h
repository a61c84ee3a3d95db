#pragma once

// cAnimationManager: the animations loaded from mesh and animation files, once per file and
// counted by their users, some of them filled in the background on its "AnimStream" thread and
// handed over on the main thread. Owned by the resources module, which runs its streaming step
// every frame.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/StreamRequestRing.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

class cAnimation;
class cGraphics;
class cLipsync;
class cMeshLoaderHandler;
class cResources;
class cSkeleton;
class iMutex;
class iThread;

// While on, CreateAnimation queues the animations whose loader can stream them. Any thread.
extern std::atomic<bool> gbStreamAnimationLoads;

class cAnimationManager : public iResourceManager, public iThreadedFunc {
 public:
  cAnimationManager(cGraphics* apGraphics, cLipsync* apLipsync, cResources* apResources);
  ~cAnimationManager() override;

  // The loaded animation of the name with one more user, or a newly loaded (or queued) one; a
  // name without extension is tried with every extension the loaders read. Null on failure.
  // The skeleton goes unchanged to the loader.
  cAnimation* CreateAnimation(const tString& asName, cSkeleton* apSkeleton = nullptr);
  // Takes one user away; at none the animation leaves the manager and is deleted.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }
  // Main thread: gives the ring's users of the processed requests back.
  void UpdateStreaming(float afTimeStep) override;

  uint64_t GetStreamRequestsQueued() const { return mRing.GetQueued(); }
  uint64_t GetStreamRequestsFinished() const { return mRing.GetFinished(0); }

  // The body of the "AnimStream" thread.
  int RunThreadedFunc(iThread* apThread) override;

 private:
  cMeshLoaderHandler* GetLoaderHandler() const;
  void FinishRequest(cStreamRequest& aRequest);

  cGraphics* mpGraphics;
  cLipsync* mpLipsync;
  cResources* mpResources;

  // Declared before the thread, which waits on it until the destructor stops it.
  cStreamRequestRing<cStreamRequest> mRing;
  std::unique_ptr<iThread> mpThread;
  // Serialises CreateAnimation, Destroy and the streaming step; taken before the set's mutex.
  std::unique_ptr<iMutex> mpCreateMutex;
};

}  // namespace vyke
