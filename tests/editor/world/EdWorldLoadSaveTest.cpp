/*
 * Drives the load and save code of the base world against real files in a temporary folder. Edits
 * go through the action handler and make the world modified; a save passes to the file format and
 * then writes a session file named after the map's path. Opening a map over unsaved edits parks
 * the operation until the prompt is answered, then leaves a pending path that the next update
 * loads. Outcomes are read from the world's state, the format's counters and captured log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdSessionData.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/SHA1.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/world/WorldFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// A format of real XML files with the root "Map"; it counts its saves and can be made to fail.
class cXmlMapFormat : public iEdWorldFileFormat {
 public:
  explicit cXmlMapFormat(iEdWorld* apWorld) : iEdWorldFileFormat(apWorld, "Xml") {}
  // The extension alone decides and the second argument is ignored, so "map.txt" finds no format
  // whatever it holds.
  bool CanLoad(const tWString& asPath, bool) override { return cString::GetFileExtW(asPath) == u"xmap"; }
  // Checks the root's name and makes no objects. A file with the root "Other" parses well and
  // still fails here, which gives the tests a load that breaks inside the format.
  bool Load(const tWString& asPath) override {
    cXmlDocumentTiny doc;
    return doc.ParseFile(asPath) && doc.GetValue() == "Map";
  }
  bool Save(const tWString& asPath) override {
    // Counted before the failure flag is looked at, so a save that is made to fail counts as well.
    ++mlSaves;
    if (mbFailSave) return false;
    cXmlDocumentTiny doc("Map");
    return doc.SafeSaveToFile(asPath, 100, 4);
  }
  void ClearSharedState() override { ++mlSharedClears; }
  int mlSaves = 0;
  int mlSharedClears = 0;
  bool mbFailSave = false;
};

class cLayoutSession : public iEdSessionData {
 public:
  // A missing attribute reads as "none", the same value a fresh session starts with.
  void Load(cXmlElement* apRoot) override { msLayout = apRoot->GetAttributeString("Layout", "none"); }
  void Save(cXmlElement* apRoot) override { apRoot->SetAttributeString("Layout", msLayout); }
  tString msLayout = "none";
};

// The test world with the load-and-save road of the base world instead of running every check.
class cLoadSaveWorld : public test::cTestWorld {
 public:
  cLoadSaveWorld(iEditor* apEditor, test::cCrateJournal* apJournal) : test::cTestWorld(apEditor, apJournal) {
    // The world gets the format through AddFileFormat; mpFormat stays as a typed pointer to its
    // counters and failure switch, and this class does not delete it.
    mpFormat = new cXmlMapFormat(this);
    AddFileFormat(mpFormat);
  }
  void CheckForUnsavedChanges(iEdFunction* apFunction) override { iEdWorld::CheckForUnsavedChanges(apFunction); }
  iEdSessionData* CreateSessionData() override { return new cLayoutSession(); }
  // The cast holds because CreateSessionData makes no other type. A null session comes through as
  // null.
  cLayoutSession* Session() const { return static_cast<cLayoutSession*>(GetSessionData()); }
  using iEdWorld::IsSaveAsExitPending;
  void OnWorldParamsChange() override { ++mlParamsChanges; }
  cXmlMapFormat* mpFormat;
  int mlParamsChanges = 0;
};

class EdWorldLoadSave : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PinTimeZoneAndLocale();
    mpHandler = new cEdActionHandler(&mEditor);
    mEditor.AddModule(mpHandler);
    mpWorld = new cLoadSaveWorld(&mEditor, &mJournal);
    mEditor.AddModule(mpWorld);
    // The type tree is post-built before the reset starts the first empty document.
    mpWorld->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  }
  void Modify() {
    // The edit goes through the handler and not straight to the container, so that undo and redo
    // can move the modified state.
    mpHandler->AddAction(new test::cNoteModifier(mpWorld->GetMainObjectContainer(), "edit", &mvNotes));
  }
  tWString WriteMap(const std::string& asName) { return mFolder.Write(asName, "<Map />\n"); }

  // The order of the members matters. mWorking needs the root of mFolder, and mEditor takes the
  // address of mJournal. Destruction runs backwards, so the editor goes while the journal and the
  // notes its actions point to still exist.
  test::cTempFolder mFolder;
  test::cWorkingFolder mWorking{mFolder.Root()};
  std::vector<std::string> mvNotes;
  test::cCrateJournal mJournal;
  test::cWorldTestEditor mEditor{&mJournal};
  cEdActionHandler* mpHandler = nullptr;
  cLoadSaveWorld* mpWorld = nullptr;
};

TEST_F(EdWorldLoadSave, AnUntitledSaveOpensSaveAsAndReturnsAtOnce) {
  Modify();
  // True here means that the request was taken, not that a file was written: the format saw no
  // save and the world is still modified.
  EXPECT_TRUE(mpWorld->SaveCurrent(true));
  EXPECT_TRUE(mpWorld->IsSaveAsExitPending());
  EXPECT_EQ(mpWorld->mpFormat->mlSaves, 0);
  EXPECT_TRUE(mpWorld->IsModified());

  const tWString sPath = mFolder.Path("new.xmap");
  EXPECT_TRUE(mpWorld->SaveAs(sPath));
  EXPECT_FALSE(mpWorld->IsSaveAsExitPending());
  // The count runs from the making of the format, so it takes in the reset in SetUp as well as
  // this SaveAs.
  EXPECT_EQ(mpWorld->mpFormat->mlSharedClears, 1);
  EXPECT_EQ(mpWorld->GetCurrentFile(), sPath);
  EXPECT_EQ(mpWorld->GetLastFolder(), mFolder.Path("") + u"/");
  EXPECT_TRUE(cSystem::FileExists(sPath));
  EXPECT_FALSE(mpWorld->IsModified());
}

TEST_F(EdWorldLoadSave, AfterASaveUndoModifiesAndRedoCleansAgain) {
  Modify();
  ASSERT_TRUE(mpWorld->Save(mFolder.Path("map.xmap")));
  EXPECT_FALSE(mpWorld->IsModified());
  // Modified means being away from the saved point in the undo history. Undo steps off that point
  // and redo returns to it, so the world is unmodified again without another save.
  mpHandler->Undo();
  EXPECT_TRUE(mpWorld->IsModified());
  mpHandler->Redo();
  EXPECT_FALSE(mpWorld->IsModified());
}

TEST_F(EdWorldLoadSave, NoAtThePromptLoadsAtTheNextUpdateWithoutSaving) {
  const tWString sOther = WriteMap("other.xmap");
  // This save brings mlSaves to 1, so the same count after the answer shows that "no" wrote
  // nothing.
  ASSERT_TRUE(mpWorld->Save(mFolder.Path("map.xmap")));
  Modify();
  test::cLogCapture log;
  // With unsaved edits OpenFile just parks the operation and logs the question. The pending load
  // path stays empty until there is an answer.
  mpWorld->OpenFile(sOther);
  EXPECT_TRUE(mpWorld->HasPendingOperation());
  EXPECT_EQ(log.Count("WARNING: There are unsaved changes, do you want to save them?\n"), 1);
  EXPECT_TRUE(mpWorld->GetPendingLoadPath().empty());

  // The answer runs the parked operation, which sets the path and does not load yet. OnUpdate does
  // the load and clears the path, so a later update does not load it again.
  mpWorld->AnswerUnsavedChanges(false);
  EXPECT_EQ(mpWorld->GetPendingLoadPath(), sOther);
  EXPECT_EQ(mpWorld->mpFormat->mlSaves, 1);
  mpWorld->OnUpdate(0);
  EXPECT_TRUE(mpWorld->GetPendingLoadPath().empty());
  EXPECT_EQ(mpWorld->GetCurrentFile(), sOther);
  EXPECT_FALSE(mpWorld->IsModified());
  EXPECT_EQ(log.CountContaining("-- Done loading scene"), 1);
}

TEST_F(EdWorldLoadSave, YesAtThePromptRunsTheOperationOnlyAfterASuccessfulSave) {
  const tWString sOther = WriteMap("other.xmap");
  for (bool bFails : {true, false}) {
    SCOPED_TRACE(bFails);
    // Must come before the failure switch is set: it gives the world a current file for the
    // prompt's save, where an untitled world would open Save As.
    ASSERT_TRUE(mpWorld->Save(mFolder.Path("map.xmap")));
    Modify();
    mpWorld->mpFormat->mbFailSave = bFails;
    test::cLogCapture log;
    mpWorld->OpenFile(sOther);
    mpWorld->AnswerUnsavedChanges(true);
    // The parked operation is gone in both passes. A failed save drops it, and the edits stay
    // unsaved.
    EXPECT_FALSE(mpWorld->HasPendingOperation());
    EXPECT_EQ(mpWorld->GetPendingLoadPath(), bFails ? u"" : sOther);
    EXPECT_EQ(mpWorld->IsModified(), bFails);
    EXPECT_EQ(log.Count("Error: Could not save file. Retry?\n"), bFails ? 1 : 0);
    // Both passes share one fixture. The switch has to be off for the first save of the next pass,
    // and the path is dropped so that no update loads it.
    mpWorld->mpFormat->mbFailSave = false;
    mpWorld->SetPendingLoadPath(u"");
  }
}

TEST_F(EdWorldLoadSave, FailedOpensLeaveAnEmptyMapAndSay) {
  const tWString sBad = mFolder.Write("bad.xmap", "<Other />\n");
  const tWString sNoFormat = mFolder.Write("map.txt", "text");
  struct tCase {
    tWString msPath;
    std::string msLine;
  };
  // The cases fail at three successive stages: the file is not there, no format takes its
  // extension, and the format's own Load returns false.
  const std::vector<tCase> vCases = {
      {mFolder.Path("gone.xmap"), "ERROR: File " + cSystem::WideToUtf8(mFolder.Path("gone.xmap")) + " does not exist\n"},
      {sNoFormat, "ERROR: Couldn't find matching format for file " + cSystem::WideToUtf8(sNoFormat) + "\n"},
      {sBad, "Error: Error loading file, resetting (Check log for details)\n"},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msLine);
    // The edit makes the world modified first, so an unmodified world afterwards shows that the
    // failed load reset it. Load asks nothing about unsaved edits, unlike OpenFile.
    Modify();
    test::cLogCapture log;
    EXPECT_FALSE(mpWorld->Load(c.msPath));
    EXPECT_EQ(log.Count(c.msLine), 1);
    EXPECT_FALSE(mpWorld->IsLoading());
    EXPECT_FALSE(mpWorld->IsModified());
    EXPECT_EQ(mpWorld->GetMainObjectContainer()->GetObjectNum(), 0u);
  }
}


TEST_F(EdWorldLoadSave, TheSessionFileIsNamedByTheDigestOfTheMapPath) {
  const tWString sPath = mFolder.Path("maps/a.xmap");
  cSHA1 sha;
  sha.Update(sPath);
  tString sDigest;
  ASSERT_TRUE(sha.GetHexDigest(sDigest));
  EXPECT_EQ(mpWorld->GetSessionFilePath(sPath), cString::To16Char(sDigest) + u".xmap_session");
  // The file name is the same and the folder differs, so the digest has to cover the whole path.
  EXPECT_NE(mpWorld->GetSessionFilePath(mFolder.Path("moved/a.xmap")), mpWorld->GetSessionFilePath(sPath));
}

TEST_F(EdWorldLoadSave, TheSessionIsFoundAgainOnlyAtTheSamePath) {
  ASSERT_NE(mpWorld->Session(), nullptr);
  const tWString sPath = mFolder.Path("a.xmap");
  mpWorld->Session()->msLayout = "four views";
  ASSERT_TRUE(mpWorld->Save(sPath));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(mpWorld->GetSessionFilePath(sPath)));
  EXPECT_EQ(doc.GetValue(), "Session");
  // A digest cannot be turned back into a path, so this attribute tells which map the session
  // belongs to.
  EXPECT_EQ(doc.GetAttributeString("File"), cSystem::WideToUtf8(sPath));

  // Changed without a save, so the value would stay "changed" if Load did not read the session
  // file.
  mpWorld->Session()->msLayout = "changed";
  ASSERT_TRUE(mpWorld->Load(sPath));
  EXPECT_EQ(mpWorld->Session()->msLayout, "four views");

  // The same map under another path has another digest and so no session.
  const tWString sMoved = mFolder.Path("moved.xmap");
  ASSERT_TRUE(cSystem::CloneFile(sPath, sMoved, false));
  {
    test::cLogCapture log;
    ASSERT_TRUE(mpWorld->Load(sMoved));
    EXPECT_EQ(mpWorld->Session()->msLayout, "none");
    // A session file that does not exist is no error: the session starts fresh and no parse
    // failure is logged.
    EXPECT_EQ(log.CountContaining("Failed parsing"), 0);
  }

  // A session file that does not parse starts the session fresh, and the log says why.
  const tWString sSession = mpWorld->GetSessionFilePath(sPath);
  // The stream is a temporary that closes at the end of this statement, so the broken text is on
  // disk before Load reads it.
  std::ofstream(cSystem::ToSystemPath(sSession), std::ios::binary | std::ios::trunc) << "<Session Layout=";
  test::cLogCapture log;
  ASSERT_TRUE(mpWorld->Load(sPath));
  EXPECT_EQ(mpWorld->Session()->msLayout, "none");
  EXPECT_EQ(log.CountContaining("Failed parsing of XML document " + cSystem::WideToUtf8(sSession) + ": "), 1);
}

// Returns the raw bytes; a file that is missing gives an empty string.
std::string ReadText(const tWString& asPath) {
  std::ifstream file(cSystem::ToSystemPath(asPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(EdWorldLoadSave, ASessionThatCannotBeWrittenIsLoggedAndTheMapStillCountsAsSaved) {
  const tWString sPath = mFolder.Path("a.xmap");
  mpWorld->Session()->msLayout = "four views";
  // The world hears of each save of its own, not through a message.
  int lParamsChanges = mpWorld->mlParamsChanges;
  ASSERT_TRUE(mpWorld->Save(sPath));
  EXPECT_EQ(mpWorld->mlParamsChanges, lParamsChanges + 1);
  const tWString sSession = mpWorld->GetSessionFilePath(sPath);
  const std::string sSessionName = cSystem::WideToUtf8(sSession);
  const std::string sWritten = ReadText(sSession);
  ASSERT_NE(sWritten.find("four views"), std::string::npos);

  // No try gives a checked file: every one of the 4 + 1 tries says so, all but the last with
  // ", retrying"; the session file is not touched and the map's save still succeeds.
  const std::filesystem::path test(cSystem::ToSystemPath(sSession + u"_test"));
  // A folder with the name of the checked file blocks the writing of that file on each try.
  std::filesystem::create_directory(test);
  mpWorld->Session()->msLayout = "two views";
  Modify();
  lParamsChanges = mpWorld->mlParamsChanges;
  {
    test::cLogCapture log;
    EXPECT_TRUE(mpWorld->Save(sPath));
    EXPECT_FALSE(mpWorld->IsModified());
    EXPECT_EQ(log.CountContaining("Could not save file " + sSessionName + " - CRC failed, retrying"), 4);
    // The shorter text is also found in the four retry lines: 4 with ", retrying" and 1 last line
    // without it make 5.
    EXPECT_EQ(log.CountContaining("Could not save file " + sSessionName + " - CRC failed"), 5);
    EXPECT_EQ(log.CountContaining("Error in duplication"), 0);
  }
  EXPECT_EQ(ReadText(sSession), sWritten);
  EXPECT_EQ(mpWorld->mlParamsChanges, lParamsChanges + 1);
  // With the folder still there the next save would stop at the CRC step and not reach the
  // replacing of the target.
  std::filesystem::remove(test);

  // A checked file that cannot replace the target: one line, no retry, and no "_test" file left.
  const std::filesystem::path session(cSystem::ToSystemPath(sSession));
  std::filesystem::remove(session);
  std::filesystem::create_directory(session);
  {
    test::cLogCapture log;
    EXPECT_TRUE(mpWorld->Save(sPath));
    EXPECT_EQ(log.CountContaining("Could not save file " + sSessionName + " - Error in duplication"), 1);
    EXPECT_EQ(log.CountContaining("CRC failed"), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(test));
  std::filesystem::remove(session);

  // Once writable again the session is written, and the next load finds it.
  ASSERT_TRUE(mpWorld->Save(sPath));
  ASSERT_TRUE(mpWorld->Load(sPath));
  // The failed writes left the session in memory alone, so the value set before them is what
  // reaches the file.
  EXPECT_EQ(mpWorld->Session()->msLayout, "two views");
}

}  // namespace
}  // namespace vyke
