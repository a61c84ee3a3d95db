#include "editor/map/EdTaskVykeMap.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <string>

#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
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
    ASSERT_NE(Make(u"Crate_1"), nullptr);
    mpMap->GetTypeByName(u"Crate")->GetContainerEntry(Main())->UpdateStamp(true, false);
    Main()->MarkUnsaved();
    ASSERT_TRUE(mpMap->IsModified());
  }

  cEdTaskHandler mQueue;
  cVykeMapFileFormatSplit* mpFormat = nullptr;
  cNotesTrack* mpNotes = nullptr;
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

TEST_F(EdTaskVykeMap, AFailedSaveDoesNotReloadAndKeepsTheEdits) {
  AddCrate();
  // The notes were changed here as well as outside: the save refuses to overwrite them.
  mpNotes->mbChanged = true;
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
