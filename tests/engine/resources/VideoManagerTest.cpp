/*
 * Runs the video manager through a real resource system over a temporary folder. The back end
 * registers two loaders: the Theora one for real clips, and a counting one whose streams report
 * their deletion. Requests travel from the manager through the folder search to the loader of the
 * extension, and the tests check separate streams, updates, destruction and the errors logged on
 * failure.
 */
#include "engine/resources/VideoManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/resources/VideoLoaderHandler.h"
#include "engine/resources/VideoStreamTheora.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TheoraVideoWriter.h"

namespace vyke {
namespace {

// A stream that counts its updates and its deletion.
class cCountingStream : public iVideoStream {
 public:
  // The counter belongs to the fixture because it is read after the stream itself is gone.
  explicit cCountingStream(int* apDeleted) : iVideoStream("counted", u""), mpDeleted(apDeleted) {}
  ~cCountingStream() override { ++*mpDeleted; }
  void Update(float afTimeStep) override { mfTime += afTimeStep; }
  void Play() override {}
  void Stop() override {}
  void SetPaused(bool) override {}
  bool IsPaused() override { return false; }
  void SetLoop(bool) override {}
  bool IsLooping() override { return false; }
  void CopyToTexture(iTexture*) override {}
  float mfTime = 0;

 private:
  int* mpDeleted;
};

class cCountingLoader : public iVideoLoader {
 public:
  explicit cCountingLoader(int* apDeleted) : mpDeleted(apDeleted) { AddSupportedExtension("vid"); }
  // The path is ignored and no file is opened, so the "x" in counted.vid is enough: the file only
  // has to be found.
  iVideoStream* LoadVideo(const tWString&) override { return new cCountingStream(mpDeleted); }

 private:
  int* mpDeleted;
};

// The module with the Theora loader, as the platform's back end registers it.
class cTheoraBackEnd : public iLowLevelResources {
 public:
  void AddVideoLoaders(cVideoLoaderHandler* apHandler) override {
    apHandler->AddLoader(new cVideoStreamTheora_Loader());
    apHandler->AddLoader(new cCountingLoader(mpDeleted));
  }
  int* mpDeleted = nullptr;
};

class VideoManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.MakeFolder("videos");
    // Three flat grey frames at 10 per second, 0.3 s in all, with lumas 60, 100 and 140.
    ASSERT_TRUE(test::WriteFlatTheoraVideo(cSystem::WideToUtf8(mFolder.Path("videos/intro.ogv")), 32, 32, 3, 10,
                                           60, 40));
    mFolder.Write("videos/counted.vid", "x");
    mFolder.Write("videos/broken.ogv", "not a video");
    mFolder.Write("videos/poster.dds", "x");
    // Must be set before the loaders are added: AddVideoLoaders copies the pointer into the
    // counting loader, so a later assignment would not reach it.
    mBackEnd.mpDeleted = &mlDeleted;
    mpResources->AddResourceDir(mFolder.Path("videos"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetVideoManager();
  }

  test::cTempFolder mFolder;
  cSystem mSystem{nullptr};
  cTheoraBackEnd mBackEnd;
  // Declared after the system and the back end it points to, so it is destroyed before them.
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
  cVideoManager* mpManager = nullptr;
  int mlDeleted = 0;
};

TEST_F(VideoManagerTest, EveryRequestOpensAnIndependentStreamThatTheManagerAdvances) {
  auto* pA = static_cast<cVideoStreamTheora*>(mpManager->CreateVideo("intro.ogv"));
  auto* pB = static_cast<cVideoStreamTheora*>(mpManager->CreateVideo("intro.ogv"));
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_NE(pA, pB);
  EXPECT_EQ(pA->GetFullPath(), mFolder.Path("videos/intro.ogv"));
  EXPECT_EQ(pA->GetUserCount(), 0u);
  // Two requests for one file count as two resources, so nothing is shared by name.
  EXPECT_EQ(mpManager->GetResourceNum(), 2u);

  pA->Play();
  // The step enters through the resources, not the stream, to show that the manager passes it on.
  // At 10 frames per second, 0.15 s lies within the second frame; the other stream was never
  // played and stays at 0.
  mpResources->Update(0.15f);
  EXPECT_FLOAT_EQ(pA->GetTime(), 0.15f);
  EXPECT_TRUE(pA->IsFrameReady());
  EXPECT_EQ(pB->GetTime(), 0.0f);

  // Destroyed at once, whoever else still counts on it.
  pB->IncUserCount();
  mpManager->Destroy(pB);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  mpManager->Destroy(pA);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(VideoManagerTest, VideosStillOpenAtExitAreDestroyedWithTheManager) {
  ASSERT_NE(mpManager->CreateVideo("counted.vid"), nullptr);
  ASSERT_NE(mpManager->CreateVideo("intro.ogv"), nullptr);
  mpResources.reset();
  // Only counted.vid uses the counting stream, so one deletion is expected: 0 would mean a leak.
  EXPECT_EQ(mlDeleted, 1);
}

TEST_F(VideoManagerTest, MissingAndUnreadableVideosAreReportedAndNull) {
  test::cLogCapture log;
  EXPECT_EQ(mpManager->CreateVideo("nowhere.ogv"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Video file 'nowhere.ogv' could not be found!\n"), 1);
  // This file is found and its extension has a loader, so the failure comes from the loader
  // returning null, which has its own message.
  EXPECT_EQ(mpManager->CreateVideo("broken.ogv"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not load video 'broken.ogv'\n"), 1);
  // Textures are no videos: no video loader takes the texture extension.
  EXPECT_EQ(mpManager->CreateVideo("poster.dds"), nullptr);
  EXPECT_EQ(log.Count("ERROR: No loader for file extension 'dds' found!\n"), 1);
  // None of the three failures may leave an entry behind in the manager.
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

}  // namespace
}  // namespace vyke
