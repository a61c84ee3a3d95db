/*
 * Runs the animation manager against small .anm files that the fixture writes to a temporary
 * folder before each test. The back end gives the engine a loader that notes the flags and thread
 * of each animation data load, so a test can check afterwards who did the reading. One test loads
 * directly; the other two switch on gbStreamAnimationLoads, create animations, and call
 * UpdateStreaming until the finished count reaches the queued count, checking the final state only
 * after that.
 */
#include "engine/resources/AnimationManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Animation.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// The engine's MSH loader, recording the flags and the thread of each animation data load.
class cRecordingMshLoader : public cMeshLoaderMSH {
 public:
  cRecordingMshLoader() : cMeshLoaderMSH(nullptr) {}
  bool LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) override {
    {
      // Loads can arrive on the stream thread while the test thread reads the list. The lock
      // covers only the append, so the file is read without holding it.
      std::lock_guard<std::mutex> lock(mMutex);
      mvDataLoads.push_back({alFlags, std::this_thread::get_id() == mMainThread});
    }
    return cMeshLoaderMSH::LoadAnimationData(asFile, apAnimation, alFlags);
  }
  struct tDataLoad {
    uint32_t mlFlags;
    bool mbOnMainThread;
    bool operator==(const tDataLoad&) const = default;
  };
  // Returns a copy made under the lock, so the caller can walk it while another load is being
  // appended.
  std::vector<tDataLoad> DataLoads() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mvDataLoads;
  }

 private:
  // Taken during construction, so "main" means whichever thread creates the loader.
  std::thread::id mMainThread = std::this_thread::get_id();
  std::mutex mMutex;
  std::vector<tDataLoad> mvDataLoads;
};

class cMshBackEnd : public iLowLevelResources {
 public:
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override {
    // The pointer is kept only so that tests can query the loader; this class never deletes it.
    mpLoader = new cRecordingMshLoader();
    apHandler->AddLoader(mpLoader);
  }
  cRecordingMshLoader* mpLoader = nullptr;
};

class AnimationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.MakeFolder("anims");
    for (const char* sName : {"walk", "run"}) {
      cAnimation anim(sName, u"", sName);
      // The lengths differ, walk 2.5 and run 1.5, so a length check also shows which file was
      // read.
      anim.SetLength(sName[0] == 'w' ? 2.5f : 1.5f);
      anim.CreateTrack("hip", 3)->CreateKeyFrame(0.5f);
      cMeshLoaderMSH writer(nullptr);
      // A fatal failure here makes gtest skip the test body, so mpManager is not used while still
      // null.
      ASSERT_TRUE(writer.SaveAnimation(&anim, mFolder.Path(std::string("anims/") + sName + ".anm")));
    }
    mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
    mpResources->AddResourceDir(mFolder.Path("anims"), false);
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetAnimationManager();
  }
  void TearDown() override {
    // The flag is global and would otherwise stay set for the next test. TearDown runs after a
    // failed assertion too.
    gbStreamAnimationLoads = false;
    mpResources.reset();
  }

  test::cTempFolder mFolder;
  // Declared before mpResources, which is given its address, so it is destroyed later.
  cMshBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources;
  cAnimationManager* mpManager = nullptr;
};

TEST_F(AnimationManagerTest, LoadsOnceByNameAndRetriesWhatIsMissing) {
  cAnimation* pWalk = mpManager->CreateAnimation("walk");
  ASSERT_NE(pWalk, nullptr);
  // The name with its extension finds the same object and adds a second user.
  EXPECT_EQ(mpManager->CreateAnimation("walk.anm"), pWalk);
  EXPECT_EQ(pWalk->GetUserCount(), 2u);
  EXPECT_FLOAT_EQ(pWalk->GetLength(), 2.5f);
  // The second round shows that a failure is not remembered: the same request fails and reports
  // again. Each round has its own capture, so each expects one line.
  for (int i = 0; i < 2; ++i) {
    test::cLogCapture capture;
    EXPECT_EQ(mpManager->CreateAnimation("jump.anm"), nullptr);
    EXPECT_EQ(capture.Count("ERROR: Couldn't create animation 'jump.anm'\n"), 1);
  }
  test::cLogCapture capture;
  EXPECT_EQ(mpManager->CreateAnimation("jump"), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Couldn't find animation file 'jump' in any supported format!\n"), 1);
  mpManager->Destroy(pWalk);
  // Two creates need two releases; the animation leaves the manager with the second.
  mpManager->Destroy(pWalk);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(AnimationManagerTest, StreamedAnimationsAreFilledOnTheStreamThreadAndHandedOver) {
  gbStreamAnimationLoads = true;
  cAnimation* pRun = mpManager->CreateAnimation("run");
  cAnimation* pWalk = mpManager->CreateAnimation("walk");
  ASSERT_TRUE(pRun && pWalk);
  // UpdateStreaming has not been called yet, so run is expected to be pending however quickly the
  // stream thread reads it.
  EXPECT_TRUE(pRun->IsStreamingPending());
  // One for the caller, one for the ring.
  EXPECT_EQ(pRun->GetUserCount(), 2u);
  // Released before it may have been read: it goes in the finishing step, whichever came first.
  mpManager->Destroy(pWalk);
  // The deadline turns a stalled stream thread into a failure of the assertion below instead of an
  // endless loop.
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mpManager->GetStreamRequestsFinished() < mpManager->GetStreamRequestsQueued() &&
         std::chrono::steady_clock::now() < tEnd) {
    mpManager->UpdateStreaming(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(mpManager->GetStreamRequestsFinished(), mpManager->GetStreamRequestsQueued());
  EXPECT_FALSE(pRun->IsStreamingPending());
  EXPECT_EQ(pRun->GetUserCount(), 1u);
  EXPECT_FLOAT_EQ(pRun->GetLength(), 1.5f);
  // Walk had two users, the caller's and the ring's; Destroy took one and finishing the other, so
  // only run remains.
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  // The stream thread fills with exactly the streaming data flags; walk, released before it was
  // read, may not have been filled at all.
  const std::vector<cRecordingMshLoader::tDataLoad> vLoads = mBackEnd.mpLoader->DataLoads();
  ASSERT_GE(vLoads.size(), 1u);
  ASSERT_LE(vLoads.size(), 2u);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  for (const auto& load : vLoads) EXPECT_EQ(load, (cRecordingMshLoader::tDataLoad{0x20, false}));
  mpManager->Destroy(pRun);
}

// An animation whose data the thread cannot read is reported when finished and stays, empty,
// with its caller's user; one released and asked for again before finishing is kept and filled.
TEST_F(AnimationManagerTest, StreamedAnimationThatFailsIsReportedAndOneAskedForAgainIsKept) {
  mFolder.Write("anims/broken.anm", "not an animation");
  // SetUp added this folder before broken.anm existed, so it is added again.
  mpResources->AddResourceDir(mFolder.Path("anims"), false);
  gbStreamAnimationLoads = true;
  cAnimation* pBroken = mpManager->CreateAnimation("broken.anm");
  cAnimation* pRun = mpManager->CreateAnimation("run.anm");
  ASSERT_TRUE(pBroken && pRun);
  mpManager->Destroy(pRun);
  // Users go from 2 to 1 with Destroy and back to 2 here. The ring's user keeps the object alive
  // in between, hence the same pointer.
  EXPECT_EQ(mpManager->CreateAnimation("run.anm"), pRun);

  // Opened before the first UpdateStreaming, because the failed read is reported in the finishing
  // step.
  test::cLogCapture capture;
  // At least 1 ms a round, so the wait gives up after no less than about 10 seconds.
  for (int i = 0; i < 10000 && mpManager->GetStreamRequestsFinished() < mpManager->GetStreamRequestsQueued(); ++i) {
    mpManager->UpdateStreaming(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(mpManager->GetStreamRequestsFinished(), mpManager->GetStreamRequestsQueued());
  EXPECT_EQ(capture.Count("ERROR: Failed to stream in data for anim '" +
                          cString::To8Char(mFolder.Path("anims/broken.anm")) + "'\n"),
            1);
  EXPECT_FALSE(pBroken->IsStreamingPending());
  EXPECT_EQ(pBroken->GetUserCount(), 1u);
  EXPECT_EQ(pBroken->GetTrackNum(), 0);
  EXPECT_FALSE(pRun->IsStreamingPending());
  EXPECT_EQ(pRun->GetUserCount(), 1u);
  EXPECT_FLOAT_EQ(pRun->GetLength(), 1.5f);
  // The failed animation still counts as a resource until its caller releases it.
  EXPECT_EQ(mpManager->GetResourceNum(), 2u);
  mpManager->Destroy(pBroken);
  mpManager->Destroy(pRun);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

}  // namespace
}  // namespace vyke
