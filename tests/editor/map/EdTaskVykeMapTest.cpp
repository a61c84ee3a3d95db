#include "editor/map/EdTaskVykeMap.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <string>

#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapFixture.h"
#include "tests/editor/map/NotesTrack.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cNotesTrack;

class EdTaskVykeMap : public test::cMapFixture {
 protected:
  void SetUp() override {
    test::cMapFixture::SetUp();
    mpFormat = static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
    mpNotes = new cNotesTrack(mpFormat);
    mpFormat->AddTrack(mpNotes);
    mFolder.MakeFolder("levels");
    msMain = mFolder.Path("levels/hall.vkm");
    // The map as opened from disk.
    ASSERT_TRUE(mpMap->Save(msMain));
    ASSERT_TRUE(mpMap->Load(msMain));
    mpNotes->mlRead = -1;
  }

  // Someone else's version of the notes, three of them, dated after the editor's save.
  void WriteTheirNotes() {
    const std::string sID = mpFormat->GetSharedID();
    const tWString sPath = mFolder.Write("levels/hall.vkm_Notes", "<VYKEMapTrack_Notes ID=\"" + sID +
                                                                     "\" Version=\"1.00\"><Note /><Note /><Note /></VYKEMapTrack_Notes>");
    const time_t lLater = time(nullptr) + 30;
    utimbuf times{lLater, lLater};
    ASSERT_EQ(utime(cSystem::WideToUtf8(sPath).c_str(), &times), 0);
  }

  // Runs the check through a queue up to the warning; the warning task, or null when none came.
  cEdTaskVykeMapSaveLocalTracksAndReloadMap* RunCheck() {
    mQueue.AddTask(new cEdTaskVykeMapCheckForUpdatedTracks(mpFormat));
    mQueue.Update(0.1f);  // starts the check
    mQueue.Update(0.1f);  // the check is done at once: it ends and its follow-up starts
    return dynamic_cast<cEdTaskVykeMapSaveLocalTracksAndReloadMap*>(mQueue.GetRunningTask());
  }

  size_t Objects() const { return Main()->GetObjectNum(); }

  // A new crate, stamped as an edit is: the crates' track and the map count as changed.
  void AddCrate() {
    mpCrate = Make(u"Crate_1");
    ASSERT_NE(mpCrate, nullptr);
    mpMap->GetTypeByName(u"Crate")->GetContainerEntry(Main())->UpdateStamp(true, false);
    Main()->MarkUnsaved();
    ASSERT_TRUE(mpMap->IsModified());
  }

  cEdTaskHandler mQueue;
  cVykeMapFileFormatSplit* mpFormat = nullptr;
  cNotesTrack* mpNotes = nullptr;
  test::cMapObject* mpCrate = nullptr;
  tWString msMain;
};

TEST_F(EdTaskVykeMap, UnchangedTracksGiveNoWarning) {
  EXPECT_EQ(RunCheck(), nullptr);
  EXPECT_EQ(mQueue.GetRunningTask(), nullptr);
  for (const auto& pTrack : mpFormat->GetTracks()) EXPECT_FALSE(pTrack->IsChangedOutside());
}

TEST_F(EdTaskVykeMap, LoadChangesKeepsTheEditorsEditsAndTakesTheOutsideTrack) {
  AddCrate();  // an edit of the crates' track, not yet saved
  WriteTheirNotes();
  cEdTaskVykeMapSaveLocalTracksAndReloadMap* pWarning = RunCheck();
  ASSERT_NE(pWarning, nullptr);
  EXPECT_TRUE(mpNotes->IsChangedOutside());
  EXPECT_EQ(pWarning->GetListedTracks(), (tWStringVec{u"Notes"}));
  EXPECT_TRUE(mpMap->IsReloadDialogShown());

  // The warning waits for its button.
  mQueue.Update(0.1f);
  mQueue.Update(0.1f);
  EXPECT_EQ(mQueue.GetRunningTask(), pWarning);

  pWarning->LoadChanges();
  mQueue.Update(0.1f);
  EXPECT_EQ(mQueue.GetRunningTask(), nullptr);
  EXPECT_FALSE(mpMap->IsReloadDialogShown());
  EXPECT_EQ(Objects(), 1u) << "the editor's new crate was saved and loaded back";
  EXPECT_EQ(mpNotes->mlRead, 3) << "the outside version of the notes was loaded";
  EXPECT_FALSE(mpNotes->IsChangedOutside()) << "the load clears the flags";
  EXPECT_FALSE(mpMap->IsModified());
}

// The main file is written by every save: changed outside (another user registered, say), it
// is kept as it is while the rest is saved, the editor's version of it goes beside it, and the
// reload takes it.
TEST_F(EdTaskVykeMap, LoadChangesKeepsAMainFileChangedOutsideAndTheEditorsVersionBesideIt) {
  AddCrate();
  const std::string sID = mpFormat->GetSharedID();
  const std::string sTheirs = "<VYKEMap ID=\"" + sID + "\" Version=\"1.00\"><RegisteredUsers><User ID=\"amy@box\" " +
                              "RegistrationTimestamp=\"5\" /><User ID=\"" + mEditor.GetUserId() +
                              "\" RegistrationTimestamp=\"0\" /></RegisteredUsers></VYKEMap>";
  const tWString sMain = mFolder.Write("levels/hall.vkm", sTheirs);
  const time_t lLater = time(nullptr) + 30;
  utimbuf times{lLater, lLater};
  ASSERT_EQ(utime(cSystem::WideToUtf8(sMain).c_str(), &times), 0);
  cEdTaskVykeMapSaveLocalTracksAndReloadMap* pWarning = RunCheck();
  ASSERT_NE(pWarning, nullptr);
  EXPECT_EQ(pWarning->GetListedTracks(), (tWStringVec{u"Main/Settings"}));

  pWarning->LoadChanges();
  mQueue.Update(0.1f);
  EXPECT_EQ(mQueue.GetRunningTask(), nullptr);
  EXPECT_EQ(Objects(), 1u) << "the editor's new crate was saved and loaded back";
  tWStringVec vUsers;
  for (const auto& pUser : mpMap->GetRegisteredUsers()) vUsers.push_back(pUser->GetName());
  EXPECT_EQ(std::count(vUsers.begin(), vUsers.end(), u"amy@box"), 1) << "the outside main file was loaded";
  EXPECT_FALSE(mpMap->IsModified());
  // The editor's version, with its one user, beside the main file.
  cXmlDocumentTiny mine;
  ASSERT_TRUE(mine.ParseFile(msMain + u".mine-1"));
  EXPECT_EQ(mine.GetValue(), "VYKEMap");
  EXPECT_EQ(mine.GetAttributeString("ID"), sID);
  ASSERT_NE(mine.GetFirstElement("RegisteredUsers"), nullptr);
  EXPECT_EQ(mine.GetFirstElement("RegisteredUsers")->GetChildren().size(), 1u);
}

TEST_F(EdTaskVykeMap, ATrackChangedHereAndOutsideIsReloadedAsOutsideWithTheEditorsVersionBeside) {
  AddCrate();
  mpNotes->mbChanged = true;
  WriteTheirNotes();
  cEdTaskVykeMapSaveLocalTracksAndReloadMap* pWarning = RunCheck();
  ASSERT_NE(pWarning, nullptr);
  pWarning->LoadChanges();
  mQueue.Update(0.1f);
  EXPECT_EQ(Objects(), 1u);
  EXPECT_EQ(mpNotes->mlRead, 3) << "the outside version of the notes was loaded";
  cXmlDocumentTiny mine;
  ASSERT_TRUE(mine.ParseFile(msMain + u"_Notes.mine-1"));
  EXPECT_EQ(mine.GetValue(), "VYKEMapTrack_Notes");
  EXPECT_EQ(mine.GetChildren().size(), 1u) << "the editor's one note";
  EXPECT_FALSE(mpMap->IsModified());
}

TEST_F(EdTaskVykeMap, AFailedSaveDoesNotReloadAndKeepsTheEdits) {
  AddCrate();
  // The crate cannot be written: the save fails, and a reload would lose it.
  mpCrate->mbFailSave = true;
  WriteTheirNotes();
  cEdTaskVykeMapSaveLocalTracksAndReloadMap* pWarning = RunCheck();
  ASSERT_NE(pWarning, nullptr);
  test::cLogCapture log;
  pWarning->LoadChanges();
  mQueue.Update(0.1f);
  EXPECT_EQ(log.CountContaining("could not be saved, not reloaded"), 1);
  EXPECT_EQ(Objects(), 1u);
  EXPECT_TRUE(mpMap->IsModified()) << "the unsaved edits are still there";
  EXPECT_EQ(mpNotes->mlRead, -1) << "nothing was loaded";
  EXPECT_FALSE(mpMap->IsReloadDialogShown());
}

}  // namespace
}  // namespace vyke
