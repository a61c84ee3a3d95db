#include "editor/map/VykeMapSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/map/MapFixture.h"
#include "tests/editor/map/SVNTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class VykeMapSyncTest : public test::cMapFixture {
 protected:
  void SetUp() override {
    test::cMapFixture::SetUp();
    ASSERT_TRUE(mRepo.mbReady) << "svn and svnadmin are needed";
    Make(u"crate1");
    Make(u"crate2");
    msMain = mRepo.WcPath("wc1", "level.vkm");
    ASSERT_TRUE(mpMap->Save(msMain));
    ASSERT_TRUE(mRepo.CommitFiles("wc1", "."));
    ASSERT_TRUE(mRepo.UpdateAll("wc1"));
    ASSERT_TRUE(mRepo.UpdateAll("wc2"));
    mpSvn = std::make_unique<cEdSVNHandler>(mRepo.msClient);
    mpWc = mpSvn->GetWorkingCopy(msMain);
    ASSERT_NE(mpWc, nullptr);
  }

  test::cSVNRepositoryFixture mRepo;
  tWString msMain;
  std::unique_ptr<cEdSVNHandler> mpSvn;
  cEdSVNWorkingCopy* mpWc = nullptr;
};

// The other working copy moves "crate1" (a later modification stamp) and commits.
void CommitMoveFromOther(const test::cSVNRepositoryFixture& aRepo) {
  std::string sTrack = test::ReadFile(aRepo.Wc("wc2") / "level.vkm_Crate");
  sTrack = std::regex_replace(sTrack, std::regex("Name=\"crate1\" CreStamp=\"0\" ModStamp=\"0\" WorldPos=\"0 0 0\""),
                              "Name=\"crate1\" CreStamp=\"0\" ModStamp=\"100\" WorldPos=\"5 0 0\"");
  ASSERT_NE(sTrack.find("WorldPos=\"5 0 0\""), std::string::npos);
  aRepo.WriteFile("wc2", "level.vkm_Crate", sTrack);
  ASSERT_TRUE(test::Shell("cd " + test::ShellQuote(aRepo.Wc("wc2").string()) + " && svn commit -q -m moved"));
}

// Changes of both sides end up in the repository: the object changed there is made again from
// the merged data and marked modified, the local object stays, and an empty message commits
// with the default one.
TEST_F(VykeMapSyncTest, UpdateMergesAndCommitsWithDefaultMessage) {
  // A file of the map that is no track, changed in the repository, comes back whole.
  mRepo.WriteFile("wc1", "level_height.dat", "old terrain\n");
  ASSERT_TRUE(mRepo.CommitFiles("wc1", "level_height.dat"));
  ASSERT_TRUE(mRepo.UpdateAll("wc2"));
  mRepo.WriteFile("wc2", "level_height.dat", "new terrain\n");
  mpWc->AddTrackedFile(u"level_height.dat");
  CommitMoveFromOther(mRepo);
  iEdObject* pOld = Main()->GetObjectByID(268435456);
  ASSERT_NE(pOld, nullptr);
  Make(u"crate3");

  cVykeMapSync sync(mpMap, mpWc, true, true, mFolder.Path("Backup/"));
  sync.Start();
  EXPECT_EQ(sync.GetStatus(), "Checking synched files latest status");
  EXPECT_FALSE(sync.IsCloseEnabled());
  ASSERT_TRUE(test::DrainQueue(*mpSvn, std::chrono::seconds(90)));
  EXPECT_EQ(sync.GetStatus(), "Update and merge successful.");
  EXPECT_TRUE(sync.IsCloseEnabled());
  EXPECT_TRUE(sync.IsShowDetailsShown());
  EXPECT_EQ(sync.GetMergedTracks(), tWStringVec{u"Crate"});
  ASSERT_EQ(sync.GetUpdatedRows().size(), 1u);
  EXPECT_EQ(sync.GetUpdatedRows()[0].msName, u"crate1");
  EXPECT_TRUE(sync.GetNewRows().empty());

  auto* pCrate1 = dynamic_cast<iEdScnObject*>(Main()->GetObjectByID(268435456));
  ASSERT_NE(pCrate1, nullptr);
  // Made from the merged data (its stamp), marked modified and applied by the container,
  // which clears the mark.
  EXPECT_FALSE(pCrate1->IsModified());
  EXPECT_GE(pCrate1->GetModStamp(), 100u);
  EXPECT_EQ(pCrate1->GetTranslation(), cVector3f(5, 0, 0));
  EXPECT_EQ(Main()->GetObjectByID(268435457) != nullptr, true);
  std::string sTrack = test::ReadFile(mRepo.Wc("wc1") / "level.vkm_Crate");
  EXPECT_NE(sTrack.find("crate3"), std::string::npos);
  EXPECT_NE(sTrack.find("WorldPos=\"5 0 0\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(mRepo.Wc("wc1") / "level.vkm_Crate.base"));
  EXPECT_FALSE(std::filesystem::exists(mRepo.Wc("wc1") / "level.vkm_Crate.local"));
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "level_height.dat"), "new terrain\n");
  EXPECT_FALSE(std::filesystem::exists(mRepo.Wc("wc1") / "level_height.dat.head"));
  // Every backup copy of this sync carries the one suffix, and holds the pre-update file.
  std::string sBackup = test::ReadFile(mFolder.Root() / "Backup" /
                                       ("level.vkm_Crate" + cSystem::WideToUtf8(sync.GetBackupSuffix())));
  EXPECT_NE(sBackup.find("crate1"), std::string::npos);
  EXPECT_EQ(sBackup.find("WorldPos=\"5 0 0\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(mFolder.Root() / "Backup" /
                                      ("level.vkm" + cSystem::WideToUtf8(sync.GetBackupSuffix()))));
  EXPECT_EQ(sync.GetBackupSuffix().size(), 7u + 14u);

  ASSERT_TRUE(sync.IsCommitFrameShown());
  EXPECT_FALSE(sync.IsUpdateFrameShown());
  EXPECT_NE(std::find(sync.GetCommitFiles().begin(), sync.GetCommitFiles().end(), u"level.vkm_Crate"),
            sync.GetCommitFiles().end());
  sync.Commit(u"");
  EXPECT_EQ(sync.GetStatus(), "Committing files...");
  ASSERT_TRUE(test::DrainQueue(*mpSvn, std::chrono::seconds(60)));
  EXPECT_EQ(sync.GetStatus(), "Commit completed successfully");
  ASSERT_TRUE(mRepo.UpdateAll("wc2"));
  sTrack = test::ReadFile(mRepo.Wc("wc2") / "level.vkm_Crate");
  EXPECT_NE(sTrack.find("crate3"), std::string::npos);
  EXPECT_NE(sTrack.find("WorldPos=\"5 0 0\""), std::string::npos);
  ASSERT_TRUE(test::Shell("cd " + test::ShellQuote(mRepo.Wc("wc2").string()) +
                          " && svn log -l 1 | grep -qx 'Mapwright automated commit'"));
}

// A file of the map that is no track (a terrain image) changed here and in the repository:
// the update brings the repository's version, and the user's stays beside it, named by the
// status, whatever was kept aside of an earlier sync.
TEST_F(VykeMapSyncTest, AnUpdateNeverDeletesTheUsersVersionOfAFileChangedOnBothSides) {
  mRepo.WriteFile("wc1", "level_height.dat", "old terrain\n");
  ASSERT_TRUE(mRepo.CommitFiles("wc1", "level_height.dat"));
  ASSERT_TRUE(mRepo.UpdateAll("wc2"));
  mRepo.WriteFile("wc2", "level_height.dat", "their terrain\n");
  CommitMoveFromOther(mRepo);
  mRepo.WriteFile("wc1", "level_height.dat", "my terrain\n");
  // Left by an earlier sync: not overwritten.
  mRepo.WriteFile("wc1", "level_height.dat.local", "earlier terrain\n");
  mpWc->AddTrackedFile(u"level_height.dat");

  cVykeMapSync sync(mpMap, mpWc, true, false, mFolder.Path("Backup/"));
  sync.Start();
  ASSERT_TRUE(test::DrainQueue(*mpSvn, std::chrono::seconds(90)));
  EXPECT_EQ(sync.GetStatus(),
            "Update and merge successful. Changed here and in the repository, your version kept beside it: "
            "level_height.dat as level_height.dat.local1");
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "level_height.dat"), "their terrain\n");
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "level_height.dat.local1"), "my terrain\n");
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "level_height.dat.local"), "earlier terrain\n");
  // The track merged as ever, its local copy gone once the update worked.
  EXPECT_EQ(sync.GetMergedTracks(), tWStringVec{u"Crate"});
  EXPECT_FALSE(std::filesystem::exists(mRepo.Wc("wc1") / "level.vkm_Crate.local"));
}

// Update mode never offers the commit, even with local changes to commit.
TEST_F(VykeMapSyncTest, UpdateModeNeverShowsTheCommitFrame) {
  Make(u"crate3");
  ASSERT_TRUE(mpMap->Save(msMain));
  cVykeMapSync quiet(mpMap, mpWc, false, false, mFolder.Path("Backup/"));
  quiet.Start();
  ASSERT_TRUE(test::DrainQueue(*mpSvn));
  EXPECT_EQ(quiet.GetStatus(), "No updating needed.");
  EXPECT_TRUE(mpWc->HasFilesToCommit());
  EXPECT_FALSE(quiet.IsCommitFrameShown());
  quiet.Commit(u"must not run");
  EXPECT_FALSE(mpSvn->HasPendingCommands());

  CommitMoveFromOther(mRepo);
  cVykeMapSync update(mpMap, mpWc, false, false, mFolder.Path("Backup/"));
  update.Start();
  ASSERT_TRUE(test::DrainQueue(*mpSvn, std::chrono::seconds(90)));
  EXPECT_EQ(update.GetStatus(), "Update and merge successful.");
  EXPECT_FALSE(update.IsCommitFrameShown());
  EXPECT_TRUE(update.IsUpdateFrameShown());
  EXPECT_FALSE(std::filesystem::exists(mFolder.Root() / "Backup"));

  // Mode 1 with nothing new offers the commit straight after the status check.
  cVykeMapSync commit(mpMap, mpWc, false, true, mFolder.Path("Backup/"));
  commit.Start();
  ASSERT_TRUE(test::DrainQueue(*mpSvn));
  EXPECT_EQ(commit.GetStatus(), "No updating needed.");
  EXPECT_TRUE(commit.IsCommitFrameShown());
}

// A failed save stops the sync before anything runs; a failed update brings the map's own
// files back and changes nothing in the world.
TEST_F(VykeMapSyncTest, FailedSaveOrUpdateLeavesTheMapAsItWas) {
  CommitMoveFromOther(mRepo);
  test::cMapObject* pCrate3 = Make(u"crate3");
  pCrate3->mbFailSave = true;
  {
    cVykeMapSync sync(mpMap, mpWc, false, true, mFolder.Path("Backup/"));
    sync.Start();
    ASSERT_TRUE(test::DrainQueue(*mpSvn));
    EXPECT_EQ(sync.GetStatus(), "Update stopped: the map could not be saved");
    EXPECT_TRUE(sync.IsCloseEnabled());
    EXPECT_FALSE(std::filesystem::exists(mRepo.Wc("wc1") / "level.vkm_Crate.head"));
  }
  pCrate3->mbFailSave = false;

  // A client whose update fails, and that runs the real one for everything else.
  tWString sClient = test::WriteScript(mFolder, "svnwrap",
                                       "if [ \"$1\" = update ]; then echo 'svn: E170013: Unable to connect'; exit 1; fi\n"
                                       "exec " + cSystem::WideToUtf8(mRepo.msClient) + " \"$@\"\n");
  cEdSVNHandler failing(sClient);
  cEdSVNWorkingCopy* pWc = failing.GetWorkingCopy(msMain);
  ASSERT_NE(pWc, nullptr);
  cVykeMapSync sync(mpMap, pWc, false, true, mFolder.Path("Backup/"));
  sync.Start();
  ASSERT_TRUE(test::DrainQueue(failing, std::chrono::seconds(60)));
  EXPECT_EQ(sync.GetStatus(), "Update failed: the map was left as it was (see the SVN output)");
  std::string sTrack = test::ReadFile(mRepo.Wc("wc1") / "level.vkm_Crate");
  EXPECT_NE(sTrack.find("crate3"), std::string::npos);
  EXPECT_EQ(sTrack.find("WorldPos=\"5 0 0\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(mRepo.Wc("wc1") / "level.vkm_Crate.local"));
  auto* pCrate1 = dynamic_cast<iEdScnObject*>(Main()->GetObjectByID(268435456));
  ASSERT_NE(pCrate1, nullptr);
  EXPECT_EQ(pCrate1->GetTranslation(), cVector3f(0, 0, 0));
}

// With a version-control handler the split format keeps the working copy of the map's folder and
// tells it every track file once the files are written, also for a map saved first into a folder
// not yet under version control; a reset gives the working copy back, a load takes it again.
TEST_F(VykeMapSyncTest, TheSplitFormatRegistersItsTracksWithTheWorkingCopy) {
  auto pHandler = std::make_shared<cEdSVNHandler>(mRepo.msClient);
  mEditor.SetSVNHandler(pHandler);
  auto* pFormat = dynamic_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
  ASSERT_NE(pFormat, nullptr);
  auto TrackNames = [&](const tWString& asMain) {
    tWStringVec vNames;
    for (const auto& pTrack : pFormat->GetTracks()) {
      const tWString sFile = pTrack->MakeFilePath(asMain);
      if (cSystem::FileExists(sFile)) vNames.push_back(cString::GetFileNameW(sFile));
    }
    return vNames;
  };

  const tWString sNew = mRepo.WcPath("wc1", "new maps/level.vkm");
  std::filesystem::create_directories(mRepo.Wc("wc1") / "new maps");
  ASSERT_TRUE(mpMap->Save(sNew));
  cEdSVNWorkingCopy* pWc = pFormat->GetWorkingCopy();
  ASSERT_NE(pWc, nullptr);
  EXPECT_EQ(pWc, pHandler->GetWorkingCopy(sNew));
  EXPECT_GE(TrackNames(sNew).size(), 3u);
  EXPECT_EQ(pWc->GetTrackedFiles(), TrackNames(sNew));

  // A reset gives it back: asked again, the handler sets up a new one that knows no file.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(pFormat->GetWorkingCopy(), nullptr);
  EXPECT_TRUE(pHandler->GetWorkingCopy(sNew)->GetTrackedFiles().empty());

  ASSERT_TRUE(mpMap->Load(msMain));
  ASSERT_NE(pFormat->GetWorkingCopy(), nullptr);
  EXPECT_EQ(pFormat->GetWorkingCopy()->GetFolder(), mRepo.WcPath("wc1", ""));
  EXPECT_EQ(pFormat->GetWorkingCopy()->GetTrackedFiles(), TrackNames(msMain));

  // The terrain's layer images beside its track are the track's files too, at the load and when
  // a sync starts.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  mRepo.WriteFile("wc1", "level.vkm_Terrain_heightmap.dds", "heights");
  tWStringVec vWant = TrackNames(msMain);
  auto itTerrain = std::find(vWant.begin(), vWant.end(), u"level.vkm_Terrain");
  ASSERT_NE(itTerrain, vWant.end());
  vWant.insert(itTerrain + 1, u"level.vkm_Terrain_heightmap.dds");
  ASSERT_TRUE(mpMap->Load(msMain));
  ASSERT_NE(pFormat->GetWorkingCopy(), nullptr);
  EXPECT_EQ(pFormat->GetWorkingCopy()->GetTrackedFiles(), vWant);
  cEdSVNWorkingCopy* pFresh = mpSvn->GetWorkingCopy(msMain);
  ASSERT_NE(pFresh, nullptr);
  ASSERT_TRUE(pFresh->GetTrackedFiles().empty());
  cVykeMapSync sync(mpMap, pFresh, false, false, mFolder.Path("Backup/"));
  sync.Start();
  EXPECT_EQ(pFresh->GetTrackedFiles(), vWant);
  ASSERT_TRUE(test::DrainQueue(*mpSvn, std::chrono::seconds(60)));
  // New to the repository, the image is among the files the sync would commit.
  std::vector<tWString> vCommit;
  for (int i = 0; i < pFresh->GetCommitFileNum(); ++i) vCommit.push_back(pFresh->GetCommitFile(i));
  EXPECT_NE(std::find(vCommit.begin(), vCommit.end(), u"level.vkm_Terrain_heightmap.dds"), vCommit.end());

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  mEditor.SetSVNHandler(nullptr);
}

}  // namespace
}  // namespace vyke
