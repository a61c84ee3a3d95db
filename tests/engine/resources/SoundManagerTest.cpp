/*
 * Checks the two ways the sound manager keeps its data: non-streamed sounds are shared by file and
 * stay loaded without users, while each streamed request gets its own object that goes with its
 * last user. A low-level sound made for the test supplies the data objects and counts their
 * deletions, so no audio is decoded. The tests compare that counter with the manager's resource
 * and stream counts, also after failed loads and at teardown.
 */
#include "engine/resources/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundData.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Sound data that opens any file whose name doesn't say "broken", and counts its deletions.
class cTestSoundData : public iSoundData {
 public:
  cTestSoundData(const tString& asName, int* apDeleted) : iSoundData(asName), mpDeleted(apDeleted) {}
  ~cTestSoundData() override { ++*mpDeleted; }
  // Succeeds without reading the file. The fixture does write broken.ogg, so the search finds it
  // and the load fails only here, when the data object already exists and has to be deleted again.
  bool CreateFromFile(const tWString& asFile, bool abStream, bool abLoop, bool, bool) override {
    mbStream = abStream;
    mbLoop = abLoop;
    return cString::To8Char(asFile).find("broken") == tString::npos;
  }
  bool mbLoop = false;

 private:
  int* mpDeleted;
};

class cTestLowLevelSound : public iLowLevelSound {
 public:
  bool Init(cResources*, int, int, int) override { return true; }
  void UpdateSound(float) override {}
  iSoundEventSystem* GetEventSystem() override { return nullptr; }
  // The caller gets a new object to delete; the shared counter shows whether it did.
  iSoundData* CreateSoundData(const tString& asName) override { return new cTestSoundData(asName, &mlDeleted); }
  // The order matters: a name without extension is tried as ogg, then wav, then mp3.
  void GetSupportedFormats(tStringList& alstFormats) override {
    alstFormats.insert(alstFormats.end(), {"ogg", "wav", "mp3"});
  }
  // Raised by the data destructors, so this object must outlive the manager; the fixture declares
  // it before mpResources for that.
  int mlDeleted = 0;
};

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // bell exists as wav and mp3 but not as ogg, so its lookup has to skip one format and then
    // choose between two.
    for (const char* pName : {"sounds/step.ogg", "sounds/bell.wav", "sounds/bell.mp3", "sounds/broken.ogg"})
      mFolder.Write(pName, "x");
    mpResources->AddResourceDir(mFolder.Path("sounds"), false);
    mpResources->Init(nullptr, &mSystem, &mSound, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetSoundManager();
  }

  test::cTempFolder mFolder;
  cSystem mSystem{nullptr};
  cTestLowLevelSound mLowLevel;
  cSound mSound{&mLowLevel};
  iLowLevelResources mBackEnd;
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
  cSoundManager* mpManager = nullptr;
};

TEST_F(SoundManagerTest, NonStreamedSoundsAreSharedByFileWithoutUsersAndStayLoaded) {
  iSoundData* pData = mpManager->CreateSoundData("step.ogg", false, true, true, false);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(pData->GetSoundManager(), mpManager);
  EXPECT_EQ(mpManager->CreateSoundData("step", false, true, true, false), pData);
  EXPECT_EQ(pData->GetUserCount(), 0u);

  // Creating adds no user, so the test takes one for Destroy to give back. At zero users the data
  // still stays loaded, until DestroyUnused removes it.
  pData->IncUserCount();
  mpManager->Destroy(pData);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  EXPECT_EQ(mLowLevel.mlDeleted, 0);
  mpManager->DestroyUnused(0);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mLowLevel.mlDeleted, 1);
}

TEST_F(SoundManagerTest, EveryStreamedRequestOpensItsOwnDataWhichGoesWithItsLastUser) {
  iSoundData* pA = mpManager->CreateSoundData("step", true, false, false, false);
  iSoundData* pB = mpManager->CreateSoundData("step", true, false, false, false);
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_NE(pA, pB);
  EXPECT_TRUE(pA->IsStream());
  EXPECT_EQ(mpManager->GetStreamNum(), 2u);
  // Streams are counted apart from the shared set, so two open streams leave the resource count at
  // 0.
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);

  // Unlike shared data, a stream is deleted as soon as its count returns to zero: the streams drop
  // from 2 to 1.
  pA->IncUserCount();
  mpManager->Destroy(pA);
  EXPECT_EQ(mpManager->GetStreamNum(), 1u);
  EXPECT_EQ(mLowLevel.mlDeleted, 1);

  // A stream still open at exit is named by its address and file as it goes.
  char vDestroying[64];
  // The expected text is built before the reset, which deletes pB. Using %p here gives the address
  // in the platform's own format.
  std::snprintf(vDestroying, sizeof(vDestroying), "  destroying %p\n", static_cast<void*>(pB));
  const std::string sFileLine = "   file '" + cString::To8Char(mFolder.Path("sounds/step.ogg")) + "'\n";
  test::cLogCapture log;
  mpResources.reset();
  EXPECT_EQ(mLowLevel.mlDeleted, 2);
  EXPECT_EQ(log.Count(vDestroying), 1);
  EXPECT_EQ(log.Count(sFileLine), 1);
  // Just one file line in total: pA was deleted earlier and must not be listed again.
  EXPECT_EQ(log.CountContaining("   file '"), 1);
  EXPECT_EQ(log.Count(" Done with sounds\n"), 1);
}

TEST_F(SoundManagerTest, ANameWithoutExtensionTakesTheFirstSupportedFormatThatExists) {
  iSoundData* pData = mpManager->CreateSoundData("bell", false, false, false, false);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(pData->GetFullPath(), mFolder.Path("sounds/bell.wav"));
  iSoundData* pStream = mpManager->CreateSoundData("bell", true, false, false, false);
  ASSERT_NE(pStream, nullptr);
  EXPECT_EQ(pStream->GetFullPath(), mFolder.Path("sounds/bell.wav"));
}

TEST_F(SoundManagerTest, MissingAndUnopenableSoundsGiveNullAndKeepNothing) {
  for (bool bStream : {false, true}) {
    EXPECT_EQ(mpManager->CreateSoundData("nowhere", bStream, false, false, false), nullptr);
    EXPECT_EQ(mpManager->CreateSoundData("broken.ogg", bStream, false, false, false), nullptr);
  }
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpManager->GetStreamNum(), 0u);
  // Only broken.ogg gets as far as a data object, once for each mode, which makes two deletions;
  // the missing name creates none.
  EXPECT_EQ(mLowLevel.mlDeleted, 2);
}

}  // namespace
}  // namespace vyke
