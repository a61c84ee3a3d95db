#include "engine/resources/TextureManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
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

}  // namespace
}  // namespace vyke
