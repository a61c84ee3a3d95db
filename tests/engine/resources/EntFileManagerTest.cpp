/*
 * Drives the entity-file manager against real files in a temporary folder, one well-formed and one
 * cut off inside a tag. The fixture points a resource system at that folder and borrows the
 * manager from it. The tests pair each successful CreateEntFile with one Destroy and watch the
 * user and resource counts, first on one thread and then on four.
 */
#include "engine/resources/EntFileManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/resources/EntFile.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class EntFileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("entities/barrel.ent", "<Entity><ModelData Name=\"barrel\" /></Entity>");
    mFolder.Write("entities/broken.ent", "<Entity><ModelData");
    mpResources->AddResourceDir(mFolder.Path("entities"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetEntFileManager();
    ASSERT_NE(mpManager, nullptr);
  }

  test::cTempFolder mFolder;
  cSystem mSystem{nullptr};
  iLowLevelResources mBackEnd;
  // Declared after mBackEnd, whose address it receives, so it is destroyed before that object, and
  // before mSystem and mFolder too.
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
  cEntFileManager* mpManager = nullptr;
};

TEST_F(EntFileManagerTest, NamesInAnyCaseShareOneParsedFileUntilTheLastUserGoes) {
  // The name is lower-cased and gets ".ent" if it has no extension, so "Barrel" and "barrel.ENT"
  // both become "barrel.ent".
  cEntFile* pFile = mpManager->CreateEntFile("Barrel");
  ASSERT_NE(pFile, nullptr);
  EXPECT_EQ(pFile->GetName(), "barrel.ent");
  EXPECT_EQ(pFile->GetScriptableClassName(), "cEntFile");
  EXPECT_FALSE(pFile->Reload());
  ASSERT_NE(pFile->GetXmlDocument(), nullptr);
  ASSERT_NE(pFile->GetXmlDocument()->GetFirstElement("ModelData"), nullptr);
  EXPECT_EQ(pFile->GetXmlDocument()->GetFirstElement("ModelData")->GetAttributeString("Name"), "barrel");

  EXPECT_EQ(mpManager->CreateEntFile("barrel.ENT"), pFile);
  EXPECT_EQ(pFile->GetUserCount(), 2);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  // The first Destroy only takes the user count from 2 to 1. The second removes the file, so pFile
  // must not be used after it.
  mpManager->Destroy(pFile);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  mpManager->Destroy(pFile);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(EntFileManagerTest, MissingAndUnreadableFilesAreLoggedAndNull) {
  test::cLogCapture capture;
  EXPECT_EQ(mpManager->CreateEntFile("Nowhere"), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Couldn't find ent file 'nowhere.ent'\n"), 1);
  EXPECT_EQ(mpManager->CreateEntFile("broken"), nullptr);
  const tString sBroken = cSystem::WideToUtf8(mFolder.Path("entities/broken.ent"));
  // This message carries the full path, while the one for a file not found has only the normalised
  // name.
  EXPECT_EQ(capture.Count("ERROR: Couldn't load entity file '" + sBroken + "'!\n"), 1);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

// The world streamer reads entity files on its own thread while the main thread loads and
// releases them: every creation gets the one shared file and nothing is deleted under a user.
TEST_F(EntFileManagerTest, ThreadsCreatingAndReleasingShareOneFile) {
  // This extra user keeps the file loaded during the first round, so every creation there must
  // return this very pointer.
  cEntFile* pKept = mpManager->CreateEntFile("barrel");
  ASSERT_NE(pKept, nullptr);
  std::atomic<int> lWrong{0};
  std::vector<std::thread> vThreads;
  for (int t = 0; t < 4; ++t) {
    vThreads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        cEntFile* pFile = mpManager->CreateEntFile(i % 2 ? "BARREL" : "barrel.ent");
        // A null pFile already differs from pKept, so the document is not read through it.
        if (pFile != pKept || pFile->GetXmlDocument()->GetFirstElement("ModelData") == nullptr) ++lWrong;
        mpManager->Destroy(pFile);
      }
    });
  }
  for (std::thread& thread : vThreads) thread.join();
  EXPECT_EQ(lWrong.load(), 0);
  EXPECT_EQ(pKept->GetUserCount(), 1);
  mpManager->Destroy(pKept);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);

  // Without a user kept on the side, the file comes and goes; whoever reads it gets it whole.
  vThreads.clear();
  // The joined threads had to be cleared first, because joining them a second time would throw.
  for (int t = 0; t < 4; ++t) {
    vThreads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        cEntFile* pFile = mpManager->CreateEntFile("barrel");
        // The pointer is not compared here: the last release may remove the file between two
        // creations, and the next one may have another address.
        if (pFile == nullptr || pFile->GetXmlDocument()->GetFirstElement("ModelData") == nullptr) ++lWrong;
        mpManager->Destroy(pFile);
      }
    });
  }
  for (std::thread& thread : vThreads) thread.join();
  EXPECT_EQ(lWrong.load(), 0);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

}  // namespace
}  // namespace vyke
