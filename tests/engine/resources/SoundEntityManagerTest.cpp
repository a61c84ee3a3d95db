/*
 * Checks how the sound entity manager loads .snt files, shares the result between callers and
 * counts its users. The fixture writes one good and one broken file to a temporary folder,
 * registers that folder with cResources and takes the manager from there. The tests then pair
 * CreateSoundEntity and Preload with Destroy and read the user count, the number of resources held
 * and the log.
 */
#include "engine/resources/SoundEntityManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class SoundEntityManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("sounds/door.snt",
                  "<SOUNDENTITY><SOUNDS><Main><Sound File=\"door_open\" /></Main></SOUNDS>"
                  "<PROPERTIES Volume=\"0.5\" Stream=\"false\" /></SOUNDENTITY>");
    // This file is found but lacks the Main sound and the PROPERTIES that door.snt has, so the
    // failure comes from its contents and not from the search.
    mFolder.Write("sounds/broken.snt", "<SOUNDENTITY><SOUNDS/></SOUNDENTITY>");
    mpResources->AddResourceDir(mFolder.Path("sounds"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetSoundEntityManager();
  }

  test::cTempFolder mFolder;
  cSystem mSystem{nullptr};
  iLowLevelResources mBackEnd;
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
  cSoundEntityManager* mpManager = nullptr;
};

TEST_F(SoundEntityManagerTest, DataIsLoadedOncePerFileAndCountedByItsUsers) {
  cSoundEntityData* pData = mpManager->CreateSoundEntity("door");
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(pData->GetName(), "door.snt");
  EXPECT_FLOAT_EQ(pData->GetVolume(), 0.5f);
  // Both spellings lead to the same entry. Creating adds the user itself, so two calls give a
  // count of 2 and need two Destroy calls.
  EXPECT_EQ(mpManager->CreateSoundEntity("door.snt"), pData);
  EXPECT_EQ(pData->GetUserCount(), 2u);
  mpManager->Destroy(pData);
  mpManager->Destroy(pData);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(SoundEntityManagerTest, PreloadedDataKeepsItsUserForTheMap) {
  // The preload leaves one user on the data; the create below adds another, which gives 2.
  mpManager->Preload("door", false);
  ASSERT_EQ(mpManager->GetResourceNum(), 1u);
  cSoundEntityData* pData = mpManager->CreateSoundEntity("door");
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(pData->GetUserCount(), 2u);
  // The map's entity lets go; the preload's user keeps the data loaded.
  mpManager->Destroy(pData);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
}

TEST_F(SoundEntityManagerTest, MissingAndBrokenFilesAreReportedAndKeptOutOfTheSet) {
  test::cLogCapture log;
  EXPECT_EQ(mpManager->CreateSoundEntity("nowhere"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't create SoundEntity 'nowhere.snt'\n"), 1);
  EXPECT_EQ(mpManager->CreateSoundEntity("broken"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't create SoundEntity 'broken.snt'\n"), 1);
  mpManager->Preload("nowhere", true);
  // The warning quotes the name as it was passed, while the errors above quote it with .snt added.
  EXPECT_EQ(log.Count("WARNING: Couldn't preload sound entity 'nowhere'\n"), 1);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

}  // namespace
}  // namespace vyke
