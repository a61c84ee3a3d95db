#include "engine/resources/TextureManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureLoaderHandler.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

class cDDSBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
};

// Without a graphics device: only the paths that fail before a texture is made.
class TextureManagerErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("textures/bad.dds", "not a dds file");
    mFolder.Write("textures/good01.dds", "");
    mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
    mpResources->AddResourceDir(mFolder.Path("textures"), false);
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = std::make_unique<cTextureManager>(nullptr, mpResources.get());
  }
  void TearDown() override {
    mpManager.reset();
    mpResources.reset();
  }

  test::cTempFolder mFolder;
  cDDSBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cTextureManager> mpManager;
};

TEST_F(TextureManagerErrorTest, MissingOrUnreadableFilesGiveNullWithTheirMessage) {
  const std::string sBadPath = cString::To8Char(mFolder.Path("textures/bad.dds"));
  struct tCase {
    std::string msName;
    std::string msMessage;
  };
  const tCase vCases[] = {
      {"missing.dds", "Couldn't load texture 'missing.dds'\n"},
      {"missing", "Couldn't load texture 'missing'\n"},
      {"bad.dds", "Texture manager Couldn't load bitmap '" + sBadPath + "'\n"},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    test::cLogCapture capture;
    EXPECT_EQ(mpManager->Create2D(c.msName, true, eTextureType_2D, eTextureUsage_Normal, 0, false), nullptr);
    EXPECT_EQ(capture.CountContaining(c.msMessage), 1);
  }
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(TextureManagerErrorTest, AnimationNamesAreCheckedBeforeAnythingIsLoaded) {
  struct tCase {
    std::string msName;
    std::string msMessage;
  };
  const tCase vCases[] = {
      {"fire.dds", "First frame of animation 'fire.dds' must contain '01'!\n"},
      {"fire01x.dds", "First frame of animation 'fire01x.dds' must contain '01' before extension!\n"},
      {"gone01.dds", "First frame of animation 'gone01.dds' could not be found!\n"},
      {"gone01", "First frame of animation 'gone01' could not be found!\n"},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    test::cLogCapture capture;
    EXPECT_EQ(mpManager->CreateAnim(c.msName, false, eTextureType_2D, eTextureUsage_Normal, 0, false), nullptr);
    EXPECT_EQ(capture.CountContaining(c.msMessage), 1);
  }
}

TEST_F(TextureManagerErrorTest, NoGraphicsDeviceGivesNullWithAnError) {
  gbStreamTextureLoads = true;
  test::cLogCapture capture;
  EXPECT_EQ(mpManager->Create2D("good01.dds", true, eTextureType_2D, eTextureUsage_Normal, 0, false), nullptr);
  EXPECT_EQ(capture.CountContaining("No graphics device could create texture 'good01.dds'"), 1);
  gbStreamTextureLoads = false;
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 0u);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(TextureManagerErrorTest, ManagerStopsItsThreadBeforeDestroyingItsTextures) {
  test::cLogCapture capture;
  mpManager.reset();
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0], " Stopped texture stream thread\n");
  EXPECT_EQ(capture.Lines()[1], " Destroyed all textures\n");
}

// A texture the manager did not make (the graphics module's own, which a script can hand to a
// light or a sky box) is left to its maker when its last user is given back here: the maker
// still lists it and deletes it at its end.
TEST_F(TextureManagerErrorTest, TheLastUserOfATextureItDidNotMakeLeavesItToItsMaker) {
  class cWatchedTexture : public cTestTexture {
   public:
    explicit cWatchedTexture(bool* apDeleted) : mpDeleted(apDeleted) {}
    ~cWatchedTexture() override { *mpDeleted = true; }
    bool* mpDeleted;
  };
  bool bDeleted = false;
  auto pTexture = std::make_unique<cWatchedTexture>(&bDeleted);
  pTexture->IncUserCount();
  pTexture->IncUserCount();
  mpManager->Destroy(pTexture.get());
  mpManager->Destroy(pTexture.get());
  EXPECT_FALSE(bDeleted);
  EXPECT_EQ(pTexture->GetUserCount(), 0);
  pTexture.reset();
  EXPECT_TRUE(bDeleted);
}

// A texture whose size its loader gives, so a test can stand for far more texture memory
// than it holds.
class cSizedTexture : public cTestTexture {
 public:
  cSizedTexture(const tString& asName, const tWString& asPath) : cTestTexture(1, asName) { SetFullPath(asPath); }
  void SetMemorySize(int alBytes) { mlMemorySize = alBytes; }
};

// Streams "tex" files straight into textures, each stage as many bytes as the file's text says.
class cSizedTextureLoader : public iTextureLoader {
 public:
  cSizedTextureLoader() { AddSupportedExtension("tex"); }
  iTexture* LoadTexture(const tWString&, eTextureUsage, eTextureType, iTexture*, int) override { return nullptr; }
  iTexture* LoadAnimatedTexture(const tWString&, eTextureUsage, eTextureType, iTexture*, int) override {
    return nullptr;
  }
  bool CanStreamTexture(const tWString&) override { return true; }
  iTexture* CreateTextureForStreaming(const tWString& asFile, eTextureUsage, eTextureType, iTexture*) override {
    return new cSizedTexture(cString::To8Char(cString::GetFileNameW(asFile)), asFile);
  }
  iTexture* CreateAnimatedTextureForStreaming(const tWString&, eTextureUsage, eTextureType, iTexture*) override {
    return nullptr;
  }
  bool LoadTextureData(const tWString& asFile, iTexture* apTexture, int, int) override {
    std::ifstream file(cSystem::WideToUtf8(asFile));
    long long lBytes = 0;
    file >> lBytes;
    static_cast<cSizedTexture*>(apTexture)->SetMemorySize(static_cast<int>(lBytes));
    return true;
  }
  bool LoadAnimatedTextureData(const tWString&, iTexture*, int, int) override { return false; }
};

class cSizedTextureBackEnd : public iLowLevelResources {
 public:
  void AddOtherLoaders(cTextureLoaderHandler* apHandler) override { apHandler->AddLoader(new cSizedTextureLoader()); }
};

class TextureManagerMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("textures/big.tex", std::to_string(glTextureStreamMemoryLimit));
    mFolder.Write("textures/late.tex", "1000");
    mFolder.Write("textures/later.tex", "2000");
    mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
    mpResources->AddResourceDir(mFolder.Path("textures"), false);
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetTextureManager();
    gbStreamTextureLoads = true;
  }
  void TearDown() override {
    gbStreamTextureLoads = false;
    mpResources.reset();
  }
  iTexture* Create(const tString& asName) {
    return mpManager->Create2D(asName, true, eTextureType_2D, eTextureUsage_Normal, 0, false);
  }
  // The thread reads every full stage queued so far; bounded by a count of short waits.
  bool WaitForFullLoads(uint64_t alCount) {
    for (int i = 0; i < 2000 && mpManager->GetStreamFullLoaded() < alCount; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return mpManager->GetStreamFullLoaded() >= alCount;
  }

  test::cTempFolder mFolder;
  cSizedTextureBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources;
  cTextureManager* mpManager = nullptr;
};

// Above the memory limit only the requests queued before the last MarkQueuedLoadsReady upload
// their full data; the others wait until it is called again or memory falls below the limit.
// Previews are not held back.
TEST_F(TextureManagerMemoryTest, AboveTheMemoryLimitOnlyRequestsMarkedReadyUpload) {
  iTexture* pBig = Create("big.tex");
  ASSERT_NE(pBig, nullptr);
  mpManager->MarkQueuedLoadsReady();
  ASSERT_TRUE(WaitForFullLoads(1));
  // Its preview alone fills the frame's budget; the full stage follows in the next frame.
  mpManager->UpdateStreaming(1.0f);
  EXPECT_FALSE(pBig->mbDataReady);
  mpManager->UpdateStreaming(1.0f);
  ASSERT_TRUE(pBig->mbDataReady);
  ASSERT_EQ(mpManager->GetTextureMemory(), glTextureStreamMemoryLimit);

  iTexture* pLate = Create("late.tex");
  iTexture* pLater = Create("later.tex");
  ASSERT_TRUE(WaitForFullLoads(3));
  for (int i = 0; i < 3; ++i) mpManager->UpdateStreaming(1.0f);
  EXPECT_EQ(mpManager->GetStreamFullFinished(), 1u);
  EXPECT_FALSE(pLate->mbDataReady);
  EXPECT_FALSE(pLater->mbDataReady);
  EXPECT_EQ(mpManager->GetTextureMemory(), glTextureStreamMemoryLimit + 3000);

  // Marked ready: both queued requests may pass the limit now.
  mpManager->MarkQueuedLoadsReady();
  mpManager->UpdateStreaming(1.0f);
  EXPECT_TRUE(pLate->mbDataReady);
  EXPECT_TRUE(pLater->mbDataReady);
  EXPECT_EQ(mpManager->GetStreamFullFinished(), 3u);

  // A request queued after the mark waits again, until the big texture is released.
  mpManager->Destroy(pLate);
  mpManager->Destroy(pLater);
  EXPECT_EQ(mpManager->GetTextureMemory(), glTextureStreamMemoryLimit);
  iTexture* pAgain = Create("late.tex");
  ASSERT_TRUE(WaitForFullLoads(4));
  mpManager->UpdateStreaming(1.0f);
  EXPECT_FALSE(pAgain->mbDataReady);
  mpManager->Destroy(pBig);
  EXPECT_EQ(mpManager->GetTextureMemory(), 1000);
  mpManager->UpdateStreaming(1.0f);
  EXPECT_TRUE(pAgain->mbDataReady);
  EXPECT_EQ(mpManager->GetStreamFullFinished(), 4u);
}

}  // namespace
}  // namespace vyke
