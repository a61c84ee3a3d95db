#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/Date.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/map/NotesTrack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MapTestSupport.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cNotesTrack;

std::string Narrow(const tWString& asText) { return cSystem::WideToUtf8(asText); }

std::string ReadBytes(const tWString& asPath) {
  std::ifstream file(cSystem::ToSystemPath(asPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class VykeMapFileFormatSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("editor/default.vks", "void OnStart()\n{\n}\n");
    mpMap = new cVykeMap(&mEditor);
    mEditor.AddModule(mpMap);
    mpMap->OnPreCreateLayoutInit();
    mpFormat = static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
    mpNotes = new cNotesTrack(mpFormat);
    mpFormat->AddTrack(mpNotes);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    msMain = mFolder.Path("levels/hall.vkm");
    mFolder.MakeFolder("levels");
  }
  std::unique_ptr<cXmlDocumentTiny> Parse(const tWString& asPath) {
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    EXPECT_TRUE(pDoc->ParseFile(asPath)) << Narrow(asPath);
    return pDoc;
  }
  tWString Me() const { return cString::To16Char(mEditor.GetUserId()); }

  test::cMapTestHome mHome;
  test::cTempFolder& mFolder = mHome.Folder();
  test::cMapTestEditor mEditor;
  cVykeMap* mpMap = nullptr;
  cVykeMapFileFormatSplit* mpFormat = nullptr;
  cNotesTrack* mpNotes = nullptr;
  tWString msMain;
};

TEST_F(VykeMapFileFormatSplit, AFirstSaveWritesEveryTrackWithOneIDAndTheLevelScriptOnce) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  const tString sID = mpFormat->GetSharedID();
  EXPECT_FALSE(sID.empty());
  for (const tWString& sPath : {msMain, msMain + u"_Notes"}) {
    auto pDoc = Parse(sPath);
    EXPECT_EQ(pDoc->GetAttributeString("ID"), sID);
    EXPECT_EQ(pDoc->GetAttributeString("Version"), "1.00");
  }
  EXPECT_EQ(Parse(msMain)->GetValue(), "VYKEMap");
  EXPECT_EQ(Parse(msMain + u"_Notes")->GetValue(), "VYKEMapTrack_Notes");
  const tWString sScript = mFolder.Path("levels/hall.vks");
  ASSERT_TRUE(cSystem::FileExists(sScript));

  // Until the map is loaded again its user counts as new, so every save writes every track.
  mFolder.Write("levels/hall.vkm_Notes", "<VYKEMapTrack_Notes ID=\"" + sID + "\" Version=\"1.00\" Mark=\"old\" />");
  ASSERT_TRUE(mpFormat->Save(msMain));
  EXPECT_EQ(Parse(msMain + u"_Notes")->GetAttributeString("Mark"), "");

  // Loaded, he is registered: a save without edits writes only the main file; the script stays.
  ASSERT_TRUE(mpMap->Load(msMain));
  mFolder.Write("levels/hall.vks", "mine");
  mFolder.Write("levels/hall.vkm_Notes", "<VYKEMapTrack_Notes ID=\"" + sID + "\" Version=\"1.00\" Mark=\"kept\" />");
  ASSERT_TRUE(mpFormat->Save(msMain));
  EXPECT_EQ(Parse(msMain + u"_Notes")->GetAttributeString("Mark"), "kept");
  size_t lSize = 0;
  unsigned char* pScript = cSystem::ReadWholeFile(sScript, lSize);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pScript)), "mine");
  delete[] pScript;
  EXPECT_EQ(mpFormat->GetSharedID(), sID);
}

TEST_F(VykeMapFileFormatSplit, CanLoadChecksTheExtensionShallowAndTheVersionDeep) {
  const tWString sUpper = mFolder.Write("A.VKM", "<VYKEMap ID=\"x\" Version=\"1.0\" />");
  const tWString sGood = mFolder.Write("b.vkm", "<VYKEMap ID=\"x\" Version=\"1.00\" />");
  EXPECT_TRUE(mpFormat->CanLoad(sUpper, false));
  EXPECT_FALSE(mpFormat->CanLoad(sUpper, true));
  EXPECT_TRUE(mpFormat->CanLoad(sGood, true));
  EXPECT_FALSE(mpFormat->CanLoad(mFolder.Write("c.map", "<VYKEMap Version=\"1.00\" />"), false));
}

TEST_F(VykeMapFileFormatSplit, TwoUsersAreWrittenByTimestampAndReadBack) {
  mpMap->RegisterUser(u"zed@box", 1700000000);
  mpMap->RegisterUser(u"amy@box", 1600000000);
  ASSERT_TRUE(mpFormat->Save(msMain));
  auto pDoc = Parse(msMain);
  std::vector<std::string> vUsers;
  for (iXmlNode* pNode : pDoc->GetFirstElement("RegisteredUsers")->GetChildren()) {
    vUsers.push_back(pNode->ToElement()->GetAttributeString("ID") + " " +
                     pNode->ToElement()->GetAttributeString("RegistrationTimestamp"));
  }
  EXPECT_EQ(vUsers, (std::vector<std::string>{Narrow(Me()) + " 0", "amy@box 1600000000", "zed@box 1700000000"}));

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpFormat->Load(msMain));
  ASSERT_EQ(mpMap->GetRegisteredUsers().size(), 3u);
  EXPECT_EQ(mpMap->GetRegisteredUsers()[2]->GetName(), u"zed@box");
  // The loading user is registered already and keeps his timestamp.
  EXPECT_EQ(mpMap->GetCurrentRegisteredUser()->GetTimestamp(), 0u);
}

// A track changed outside the editor stays as the outside wrote it while the rest of the map is
// saved; the map's own version of it goes beside it as "<track file>.mine-<n>", a new n at each
// such save. The main file, written by every save, is such a track as any other.
TEST_F(VykeMapFileFormatSplit, ATrackChangedOutsideIsKeptAndTheMapsVersionGoesBesideIt) {
  ASSERT_TRUE(mpMap->Save(msMain));
  ASSERT_TRUE(mpMap->Load(msMain));
  const std::string sID = mpFormat->GetSharedID();
  const std::string sTheirNotes =
      "<VYKEMapTrack_Notes ID=\"" + sID + "\" Version=\"1.00\" Mark=\"theirs\"><Note /><Note /><Note /></VYKEMapTrack_Notes>";
  const std::string sTheirMain = "<VYKEMap ID=\"" + sID + "\" Version=\"1.00\" Mark=\"theirs\"><RegisteredUsers><User ID=\"" +
                                 Narrow(Me()) + "\" RegistrationTimestamp=\"0\" /></RegisteredUsers></VYKEMap>";
  struct tCase {
    const char* msName;
    iVykeMapFileFormatSplitTrack* mpTrack;
    std::string msFile;
    std::string msTheirs;
    std::string msOtherFile;  // a track the save writes
  };
  const std::vector<tCase> vCases = {
      {"a track of the map's edits", mpNotes, "levels/hall.vkm_Notes", sTheirNotes, "levels/hall.vkm"},
      {"the main file", mpFormat->GetTracks().front().get(), "levels/hall.vkm", sTheirMain, "levels/hall.vkm_Notes"},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpNotes->mbChanged = true;
    mpMap->GetMainObjectContainer()->MarkUnsaved();
    mFolder.Write(c.msFile, c.msTheirs);
    mFolder.Write(c.msOtherFile, "<Stale />");
    c.mpTrack->SetChangedOutside(true);
    const tWString sFile = mFolder.Path(c.msFile);
    for (const char16_t* sCopy : {u".mine-1", u".mine-2"}) {
      test::cLogCapture log;
      ASSERT_TRUE(mpMap->Save(msMain));
      EXPECT_EQ(ReadBytes(sFile), c.msTheirs) << "the outside change stays as it was written";
      EXPECT_NE(ReadBytes(mFolder.Path(c.msOtherFile)), "<Stale />") << "the other tracks are written";
      EXPECT_FALSE(mpMap->IsModified());
      // The map's version, a track of its own with the map's header.
      auto pMine = Parse(sFile + sCopy);
      EXPECT_EQ(pMine->GetValue(), c.mpTrack->GetRootName());
      EXPECT_EQ(pMine->GetAttributeString("ID"), sID);
      EXPECT_EQ(pMine->GetAttributeString("Mark", "(ours)"), "(ours)");
      EXPECT_EQ(log.CountContaining("changed outside the editor: kept as changed there, this map's version saved as " +
                                    Narrow(sFile + sCopy)),
                1);
      // The user may have taken from the first copy already: the next save leaves it alone.
      if (sCopy == std::u16string(u".mine-1")) mFolder.Write(c.msFile + ".mine-1", "<Taken />");
    }
    EXPECT_EQ(ReadBytes(sFile + u".mine-1"), "<Taken />");

    // Reopened, the map takes the outside version; the copies beside it are no tracks of its own.
    test::cLogCapture log;
    ASSERT_TRUE(mpMap->Load(msMain));
    EXPECT_EQ(log.CountContaining("kept as read"), 0);
    EXPECT_EQ(log.CountContaining("leftover"), 0);
    EXPECT_FALSE(c.mpTrack->IsChangedOutside()) << "the load clears the flags";
    if (c.mpTrack == mpNotes) {
      EXPECT_EQ(mpNotes->mlRead, 3);
    }
    EXPECT_TRUE(cSystem::FileExists(sFile + u".mine-1"));
    EXPECT_TRUE(cSystem::FileExists(sFile + u".mine-2"));
  }
}

// Unchanged here, a track changed outside has no version of the map's to keep.
TEST_F(VykeMapFileFormatSplit, ATrackChangedOnlyOutsideLeavesNoCopy) {
  ASSERT_TRUE(mpMap->Save(msMain));
  ASSERT_TRUE(mpMap->Load(msMain));
  const std::string sTheirs = "<VYKEMapTrack_Notes ID=\"" + mpFormat->GetSharedID() + "\" Version=\"1.00\" Mark=\"theirs\" />";
  mFolder.Write("levels/hall.vkm_Notes", sTheirs);
  mpNotes->SetChangedOutside(true);
  ASSERT_TRUE(mpMap->Save(msMain));
  EXPECT_EQ(ReadBytes(msMain + u"_Notes"), sTheirs);
  EXPECT_FALSE(cSystem::FileExists(msMain + u"_Notes.mine-1"));
}

// Each case: the main file's "RegisteredUsers", the users after the load (the loading user is
// registered last, with the time of the load).
TEST_F(VykeMapFileFormatSplit, TheUsersOfTheMainFileTable) {
  struct tCase {
    const char* msName;
    std::string msUsers;
    std::vector<tWString> mvNames;
  };
  const std::vector<tCase> vCases = {
      {"no User children", "<RegisteredUsers />", {Me()}},
      {"a User without ID", "<RegisteredUsers><User RegistrationTimestamp=\"5\" /></RegisteredUsers>", {u"", Me()}},
      {"another user", "<RegisteredUsers><User ID=\"amy@box\" RegistrationTimestamp=\"5\" /></RegisteredUsers>",
       {u"amy@box", Me()}},
  };
  ASSERT_TRUE(mpFormat->Save(msMain));
  const std::string sID = mpFormat->GetSharedID();
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mFolder.Write("levels/hall.vkm", "<VYKEMap ID=\"" + sID + "\" Version=\"1.00\">" + c.msUsers + "</VYKEMap>");
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpFormat->Load(msMain));
    std::vector<tWString> vNames;
    for (const auto& pUser : mpMap->GetRegisteredUsers()) vNames.push_back(pUser->GetName());
    EXPECT_EQ(vNames, c.mvNames);
    EXPECT_EQ(mpMap->GetCurrentRegisteredUser(), mpMap->GetRegisteredUsers().back().get());
  }
}

// The loading user was not in the file: the count of users was taken before he joined, so his
// save writes every track, the unchanged ones too.
TEST_F(VykeMapFileFormatSplit, AUserNotYetRegisteredIsRegisteredByTheLoadAndHisSaveWritesEveryTrack) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  const std::string sID = mpFormat->GetSharedID();
  mFolder.Write("levels/hall.vkm", "<VYKEMap ID=\"" + sID +
                                       "\" Version=\"1.00\"><RegisteredUsers><User ID=\"amy@box\" "
                                       "RegistrationTimestamp=\"5\" /></RegisteredUsers></VYKEMap>");
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpFormat->Load(msMain));
  ASSERT_EQ(mpMap->GetRegisteredUsers().size(), 2u);
  EXPECT_EQ(mpMap->GetRegisteredUsers()[1]->GetName(), Me());
  mFolder.Write("levels/hall.vkm_Notes", "<VYKEMapTrack_Notes ID=\"" + sID + "\" Version=\"1.00\" Mark=\"old\" />");
  ASSERT_FALSE(mpNotes->NeedsSave());
  ASSERT_TRUE(mpFormat->Save(msMain));
  EXPECT_EQ(Parse(msMain + u"_Notes")->GetAttributeString("Mark", "(rewritten)"), "(rewritten)");
}

// The week day and the year day follow from the other fields; only those count.
TEST_F(VykeMapFileFormatSplit, AStoredDateDifferingOnlyInTheWeekDayIsNoChangeOnDisk) {
  struct tCase {
    const char* msField;
    void (*mChange)(cDate&);
    bool mbChanged;
  };
  const std::vector<tCase> vCases = {
      {"week day", [](cDate& d) { d.week_day = static_cast<uint8_t>((d.week_day + 1) % 7); }, false},
      {"year day", [](cDate& d) { d.year_day = static_cast<uint16_t>(d.year_day + 1); }, false},
      {"seconds", [](cDate& d) { d.seconds = static_cast<uint8_t>((d.seconds + 1) % 60); }, true},
      {"day of month", [](cDate& d) { d.month_day = static_cast<uint8_t>(d.month_day % 28 + 1); }, true},
      {"year", [](cDate& d) { d.year = static_cast<uint16_t>(d.year + 1); }, true},
  };
  ASSERT_TRUE(mpFormat->Save(msMain));
  iVykeMapFileFormatSplitTrack* pMain = mpFormat->GetTracks().front().get();
  ASSERT_FALSE(pMain->IsChangedOnDisk());
  const cDate stored = pMain->GetStoredFileDate();
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msField);
    cDate changed = stored;
    c.mChange(changed);
    pMain->SetStoredFileDate(changed);
    EXPECT_EQ(pMain->IsChangedOnDisk(), c.mbChanged);
  }
}

TEST_F(VykeMapFileFormatSplit, LoadTable) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  const std::string sID = mpFormat->GetSharedID();
  const std::string sNotes = "levels/hall.vkm_Notes";
  const std::string sMain = "levels/hall.vkm";
  const std::string sUsers = "<RegisteredUsers><User ID=\"mine@box\" RegistrationTimestamp=\"5\" /></RegisteredUsers>";
  auto Main = [&](const std::string& asUser) {
    return "<VYKEMap ID=\"" + sID + "\" Version=\"1.00\"><RegisteredUsers><User ID=\"" + asUser +
           "\" RegistrationTimestamp=\"7\" /></RegisteredUsers></VYKEMap>";
  };
  struct tCase {
    const char* msName;
    std::vector<std::pair<std::string, std::string>> mvWrite;  // path, content ("" removes)
    bool mbLoads;
    std::string msLine;
  };
  const std::vector<tCase> vCases = {
      {"leftover track", {{sNotes, "<VYKEMapTrack_Notes ID=\"older\" Version=\"1.00\" />"}}, true,
       "ERROR: Found leftover file " + Narrow(mFolder.Path(sNotes)) + ", moved aside as " +
           Narrow(mFolder.Path(sNotes)) + ".leftover-1\n"},
      {"deleted track", {{sNotes, ""}}, false, "ERROR: Track Notes is missing\n"},
      {"unparsable track", {{sNotes, "<VYKEMapTrack_Notes ID="}}, false,
       "Failed parsing of XML document " + Narrow(mFolder.Path(sNotes)) + ": "},
      {"main without ID", {{sMain, "<VYKEMap Version=\"1.00\" />"}}, false,
       "ERROR: No shared ID found in " + Narrow(msMain) + ", batch might be incoherent\n"},
      // Revisions 5 and 12: by number 5 is the base, though "r12" lists first by name.
      {"conflict merges",
       {{sMain, "<<<<<<< .mine"}, {sMain + ".mine", Main("mine@box")}, {sMain + ".r12", Main("head@box")},
        {sMain + ".r5", Main("base@box")}},
       true, ""},
      {"third revision",
       {{sMain, "<<<<<<< .mine"}, {sMain + ".mine", Main("mine@box")}, {sMain + ".r12", Main("head@box")},
        {sMain + ".r5", Main("base@box")}, {sMain + ".r9", Main("other@box")}},
       false, ""},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpFormat->Save(msMain));
    for (const auto& [sPath, sText] : c.mvWrite) {
      if (sText.empty()) {
        cSystem::RemoveFile(mFolder.Path(sPath));
      } else {
        mFolder.Write(sPath, sText);
      }
    }
    test::cLogCapture log;
    EXPECT_EQ(mpFormat->Load(msMain), c.mbLoads);
    if (!c.msLine.empty()) {
      EXPECT_EQ(log.CountContaining(c.msLine), 1);
    }
    // A load deletes nothing of a conflict, whatever the merge gave: the copies written stay.
    for (const char* sRev : {".mine", ".r5", ".r9", ".r12"}) {
      const bool bWritten = std::any_of(c.mvWrite.begin(), c.mvWrite.end(),
                                        [&](const auto& aWrite) { return aWrite.first == sMain + sRev; });
      EXPECT_EQ(cSystem::FileExists(mFolder.Path(sMain + sRev)), bWritten) << sRev;
    }
    for (const char* sRev : {".mine", ".r5", ".r9", ".r12"}) cSystem::RemoveFile(mFolder.Path(sMain + sRev));
  }
}

// A merged conflict opens again as often as it is opened without a save, and the save of the
// merged map over the conflicted file is what resolves it: only then do the copies go.
TEST_F(VykeMapFileFormatSplit, AConflictsCopiesStayUntilTheMergedMapIsSaved) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  const std::string sID = mpFormat->GetSharedID();
  auto Main = [&](const std::string& asUser) {
    return "<VYKEMap ID=\"" + sID + "\" Version=\"1.00\"><RegisteredUsers><User ID=\"" + asUser +
           "\" RegistrationTimestamp=\"7\" /></RegisteredUsers></VYKEMap>";
  };
  mFolder.Write("levels/hall.vkm", "<<<<<<< .mine");
  mFolder.Write("levels/hall.vkm.mine", Main("mine@box"));
  mFolder.Write("levels/hall.vkm.r12", Main("head@box"));
  mFolder.Write("levels/hall.vkm.r5", Main("base@box"));
  const std::vector<tWString> vCopies = {mFolder.Path("levels/hall.vkm.mine"), mFolder.Path("levels/hall.vkm.r12"),
                                         mFolder.Path("levels/hall.vkm.r5")};
  auto HasHead = [&] {
    for (const auto& pUser : mpMap->GetRegisteredUsers()) {
      if (pUser->GetName() == u"head@box") return true;
    }
    return false;
  };
  for (int lOpen = 0; lOpen < 2; ++lOpen) {
    SCOPED_TRACE(lOpen);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpFormat->Load(msMain));
    EXPECT_TRUE(HasHead());
    for (const tWString& sCopy : vCopies) EXPECT_TRUE(cSystem::FileExists(sCopy)) << cString::To8Char(sCopy);
  }
  // Saved elsewhere, the conflicted map is not resolved.
  mFolder.MakeFolder("copy");
  ASSERT_TRUE(mpFormat->Save(mFolder.Path("copy/hall.vkm")));
  for (const tWString& sCopy : vCopies) EXPECT_TRUE(cSystem::FileExists(sCopy)) << cString::To8Char(sCopy);
  ASSERT_TRUE(mpFormat->Save(msMain));
  for (const tWString& sCopy : vCopies) EXPECT_FALSE(cSystem::FileExists(sCopy)) << cString::To8Char(sCopy);
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpFormat->Load(msMain));
  EXPECT_TRUE(HasHead());
}

TEST_F(VykeMapFileFormatSplit, AMergedConflictTakesTheHeadRevisionsUsersAndIsWrittenNext) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  const std::string sID = mpFormat->GetSharedID();
  auto Main = [&](const std::string& asUser) {
    return "<VYKEMap ID=\"" + sID + "\" Version=\"1.00\"><RegisteredUsers><User ID=\"" + asUser +
           "\" RegistrationTimestamp=\"7\" /></RegisteredUsers></VYKEMap>";
  };
  mFolder.Write("levels/hall.vkm", "<<<<<<< .mine");
  mFolder.Write("levels/hall.vkm.mine", Main("mine@box"));
  mFolder.Write("levels/hall.vkm.r12", Main("head@box"));
  mFolder.Write("levels/hall.vkm.r5", Main("base@box"));
  ASSERT_TRUE(mpFormat->Load(msMain));
  std::vector<tWString> vNames;
  for (const auto& pUser : mpMap->GetRegisteredUsers()) vNames.push_back(pUser->GetName());
  EXPECT_NE(std::find(vNames.begin(), vNames.end(), u"mine@box"), vNames.end());
  EXPECT_NE(std::find(vNames.begin(), vNames.end(), u"head@box"), vNames.end());
  EXPECT_EQ(std::find(vNames.begin(), vNames.end(), u"base@box"), vNames.end());
  EXPECT_TRUE(mpMap->IsModified());
  ASSERT_TRUE(mpFormat->Save(msMain));
  mpFormat->PostSave();
  EXPECT_FALSE(mpMap->IsModified());
  EXPECT_EQ(Parse(msMain)->GetValue(), "VYKEMap");
}

// A track file of an earlier map of the same name may hold someone's work: it is kept aside
// under a name of its own each time, and the track is written anew at the next save.
TEST_F(VykeMapFileFormatSplit, ALeftoverTrackIsMovedAsideUnderAFreeNameAndWrittenAtTheNextSave) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  for (const char* sAside : {"levels/hall.vkm_Notes.leftover-1", "levels/hall.vkm_Notes.leftover-2"}) {
    SCOPED_TRACE(sAside);
    const std::string sOlder = std::string("<VYKEMapTrack_Notes ID=\"older\" Version=\"1.00\"><Note At=\"") + sAside +
                               "\" /></VYKEMapTrack_Notes>";
    mFolder.Write("levels/hall.vkm_Notes", sOlder);
    ASSERT_TRUE(mpFormat->Load(msMain));
    EXPECT_FALSE(cSystem::FileExists(msMain + u"_Notes"));
    EXPECT_EQ(ReadBytes(mFolder.Path(sAside)), sOlder);
    ASSERT_TRUE(mpFormat->Save(msMain));
    EXPECT_EQ(Parse(msMain + u"_Notes")->GetAttributeString("ID"), mpFormat->GetSharedID());
    EXPECT_TRUE(mpFormat->Load(msMain));
  }
}

TEST_F(VykeMapFileFormatSplit, AFailedWriteLeavesTheSavedMapAsItWas) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  mpNotes->mbChanged = true;
  const tString sBefore = Narrow(msMain);
  // A folder where the notes track's staged copy would go makes its write fail.
  mFolder.MakeFolder("levels/hall.vkm_Notes.saving/x");
  mpFormat->ClearSharedState();
  EXPECT_FALSE(mpFormat->Save(msMain));
  // Both files still carry the old ID; nothing half-written stays behind.
  mpFormat->SetSharedID("");
  EXPECT_TRUE(mpFormat->Load(msMain));
  EXPECT_FALSE(cSystem::FileExists(msMain + u".saving"));
}

// ---- Saves cut short ----

bool LeftBeside(const tWString& asMain, const tWString& asExtra) { return cSystem::FileExists(asMain + asExtra); }

// A save whose notes track cannot be moved in (a folder stands where it goes) has committed
// and stops half moved in; the shared IDs of the map before and of the cut save.
std::pair<tString, tString> CommitAndStopBeforeTheNotes(cVykeMapFileFormatSplit* apFormat, cNotesTrack* apNotes,
                                                        test::cTempFolder& aFolder, const tWString& asMain) {
  EXPECT_TRUE(apFormat->Save(asMain));
  const tString sOld = apFormat->GetSharedID();
  cSystem::RemoveFile(asMain + u"_Notes");
  aFolder.MakeFolder("levels/hall.vkm_Notes");
  apFormat->ClearSharedState();
  // Every track is written (the users count as changed) under an ID of its own.
  apFormat->SetSharedID("second save");
  apNotes->mbChanged = true;
  {
    test::cLogCapture log;
    EXPECT_FALSE(apFormat->Save(asMain));
    EXPECT_EQ(log.CountContaining("Could not replace"), 1);
  }
  const tString sNew = apFormat->GetSharedID();
  EXPECT_NE(sOld, sNew);
  // The main file is the new one already, the notes are still staged.
  cXmlDocumentTiny main;
  EXPECT_TRUE(main.ParseFile(asMain));
  EXPECT_EQ(main.GetAttributeString("ID", ""), sNew);
  EXPECT_TRUE(cSystem::FileExists(asMain + u"_Notes.saving"));
  std::filesystem::remove(cSystem::ToSystemPath(asMain + u"_Notes"));
  return {sOld, sNew};
}

TEST_F(VykeMapFileFormatSplit, TheNextLoadFinishesACommittedSaveAndEveryTrackIsTheNewOne) {
  const auto [sOld, sNew] = CommitAndStopBeforeTheNotes(mpFormat, mpNotes, mFolder, msMain);
  mpFormat->SetSharedID("");
  ASSERT_TRUE(mpFormat->Load(msMain));
  EXPECT_EQ(mpFormat->GetSharedID(), sNew);
  for (const tWString& sTrack : {msMain, msMain + u"_Terrain", msMain + u"_Notes"}) {
    EXPECT_EQ(Parse(sTrack)->GetAttributeString("ID", ""), sNew) << Narrow(sTrack);
  }
  EXPECT_FALSE(LeftBeside(msMain, u".commit"));
  EXPECT_FALSE(LeftBeside(msMain, u"_Notes.saving"));
}

// A committed save cut short, whose files then changed: moving in what the record lists would
// lose what came since, so the open moves the record and its staged files aside, says so, and
// the map opens from its files as they are; later opens and saves go on as usual.
TEST_F(VykeMapFileFormatSplit, ACommitRecordWhoseFilesChangedSinceIsMovedAsideAndTheMapOpensAsItIs) {
  struct sCase {
    const char* mpName;
    // Changes the files after the cut; the shared ID of the cut save.
    std::function<void(test::cTempFolder&, const tWString&, const tString&)> mChange;
    int mlNotes;  // notes the open reads
    bool mbStagedLeft;  // the notes were still staged
  };
  const sCase vCases[] = {
      {"an update brought the file a staged one was to replace",
       [](test::cTempFolder& aFolder, const tWString&, const tString& asID) {
         aFolder.Write("levels/hall.vkm_Notes",
                       "<VYKEMapTrack_Notes ID=\"" + asID + "\" Version=\"1.00\"><Note /><Note /></VYKEMapTrack_Notes>");
       },
       2, true},
      {"a file moved in was replaced by a copy",
       [](test::cTempFolder& aFolder, const tWString& asMain, const tString&) {
         std::filesystem::rename(cSystem::ToSystemPath(asMain + u"_Notes.saving"),
                                 cSystem::ToSystemPath(asMain + u"_Notes"));
         const std::string sMain = ReadBytes(asMain);
         aFolder.Write("levels/hall.vkm", sMain.substr(0, sMain.rfind("</VYKEMap>")) + "<Copied /></VYKEMap>\n");
       },
       1, false},
  };
  for (const sCase& c : vCases) {
    SCOPED_TRACE(c.mpName);
    std::filesystem::remove_all(cSystem::ToSystemPath(mFolder.Path("levels")));
    mFolder.MakeFolder("levels");
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    const auto [sOld, sNew] = CommitAndStopBeforeTheNotes(mpFormat, mpNotes, mFolder, msMain);
    ASSERT_TRUE(LeftBeside(msMain, u".commit"));
    const std::string sRecord = ReadBytes(msMain + u".commit");
    const std::string sStaged = ReadBytes(msMain + u"_Notes.saving");
    ASSERT_FALSE(sStaged.empty());
    c.mChange(mFolder, msMain, sNew);
    const std::string sNotes = ReadBytes(msMain + u"_Notes");
    {
      test::cLogCapture log;
      ASSERT_TRUE(mpMap->Load(msMain));
      const tWString sAside = msMain + u".commit.leftover-1";
      EXPECT_EQ(log.CountContaining("ERROR: Commit record " + Narrow(msMain) + ".commit does not match the files of " +
                                    Narrow(msMain) + ", moved aside as " + Narrow(sAside)),
                1);
      EXPECT_EQ(log.CountContaining("Warning: The files of " + Narrow(msMain) + " changed after a save of it was cut short"),
                1);
      EXPECT_EQ(log.CountContaining("moved aside as " + Narrow(sAside) + "; the map opens from its files as they are."), 1);
      EXPECT_EQ(ReadBytes(sAside), sRecord);
    }
    EXPECT_EQ(mpNotes->mlRead, c.mlNotes);
    EXPECT_EQ(mpFormat->GetSharedID(), sNew);
    // Nothing was moved over what came since, and nothing of the cut save is lost.
    EXPECT_EQ(ReadBytes(msMain + u"_Notes"), sNotes);
    EXPECT_EQ(ReadBytes(msMain + u"_Notes.saving.leftover-1"), c.mbStagedLeft ? sStaged : "");
    EXPECT_FALSE(LeftBeside(msMain, u".commit"));
    EXPECT_FALSE(LeftBeside(msMain, u"_Notes.saving"));

    mpNotes->mbChanged = true;
    EXPECT_TRUE(mpFormat->Save(msMain));
    test::cLogCapture log;
    EXPECT_TRUE(mpMap->Load(msMain));
    EXPECT_EQ(log.CountContaining("Warning:"), 0);
    EXPECT_EQ(mpNotes->mlRead, 1);
  }
}

// A save that meets such a record before any open moves it aside the same way and saves.
TEST_F(VykeMapFileFormatSplit, ASaveMeetingACommitRecordWhoseFilesChangedMovesItAsideAndSaves) {
  const auto [sOld, sNew] = CommitAndStopBeforeTheNotes(mpFormat, mpNotes, mFolder, msMain);
  mFolder.Write("levels/hall.vkm_Notes", "<VYKEMapTrack_Notes ID=\"" + sNew + "\" Version=\"1.00\" />");
  test::cLogCapture log;
  EXPECT_TRUE(mpFormat->Save(msMain));
  EXPECT_EQ(log.CountContaining("ERROR: Commit record " + Narrow(msMain) + ".commit does not match"), 1);
  EXPECT_TRUE(LeftBeside(msMain, u".commit.leftover-1"));
  EXPECT_FALSE(LeftBeside(msMain, u".commit"));
  mpFormat->SetSharedID("");
  ASSERT_TRUE(mpFormat->Load(msMain));
  EXPECT_EQ(mpNotes->mlRead, 1);
}

// Without a whole record nothing was committed: the staged files go and the map is the old one.
TEST_F(VykeMapFileFormatSplit, StagedFilesOfASaveThatNeverCommittedAreDroppedAtLoad) {
  struct sCase {
    const char* mpName;
    const char* mpRecord;  // null: no record
  };
  const sCase vCases[] = {
      {"no record", nullptr},
      {"record not XML", "<VYKEMapCommit ID=\"x\"><File Name="},
      {"record naming a file of another map",
       "<VYKEMapCommit ID=\"x\"><File Name=\"../elsewhere.vkm\" Staged=\"hall.vkm.saving\" Size=\"1\" CRC=\"1\" />"
       "</VYKEMapCommit>"},
  };
  for (const sCase& c : vCases) {
    SCOPED_TRACE(c.mpName);
    mpFormat->ClearSharedState();
    ASSERT_TRUE(mpFormat->Save(msMain));
    const tString sID = mpFormat->GetSharedID();
    const std::vector<std::string> vOurs = {"hall.vkm.saving", "hall.vkm_Notes.saving", "hall.vkm_Notes.saving_test",
                                            "hall.vkm_Terrain_heightmap.dds.saving", "hall.vkm.commit_test"};
    for (const std::string& sName : vOurs) mFolder.Write("levels/" + sName, "<VYKEMap ID=\"other\" Version=\"1.00\"/>");
    mFolder.Write("levels/hallway.vkm.saving", "another map's");
    if (c.mpRecord) mFolder.Write("levels/hall.vkm.commit", c.mpRecord);
    mpFormat->SetSharedID("");
    ASSERT_TRUE(mpFormat->Load(msMain));
    EXPECT_EQ(mpFormat->GetSharedID(), sID);
    for (const std::string& sName : vOurs) EXPECT_FALSE(cSystem::FileExists(mFolder.Path("levels/" + sName))) << sName;
    EXPECT_FALSE(LeftBeside(msMain, u".commit"));
    EXPECT_TRUE(cSystem::FileExists(mFolder.Path("levels/hallway.vkm.saving")));
  }
}

TEST_F(VykeMapFileFormatSplit, ASaveLeavesOnlyTheMapsFilesAndASaveOverLeftoversDropsThem) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  mFolder.Write("levels/hall.vkm_Notes.saving", "cut short");
  mpNotes->mbChanged = true;
  ASSERT_TRUE(mpFormat->Save(msMain));
  std::vector<std::string> vNames;
  for (const auto& entry : std::filesystem::directory_iterator(cSystem::ToSystemPath(mFolder.Path("levels")))) {
    vNames.push_back(entry.path().filename().string());
  }
  std::sort(vNames.begin(), vNames.end());
  // The map makes the types of its object kinds itself; the lights' track holds the irradiance sets.
  EXPECT_EQ(vNames, (std::vector<std::string>{
                        "hall.vkm", "hall.vkm_Area", "hall.vkm_Billboard", "hall.vkm_Compound", "hall.vkm_Decal",
                        "hall.vkm_DetailMeshes", "hall.vkm_Entity", "hall.vkm_ExposureArea", "hall.vkm_FogArea",
                        "hall.vkm_LensFlare", "hall.vkm_Light", "hall.vkm_LightMask", "hall.vkm_Notes",
                        "hall.vkm_ParticleSystem", "hall.vkm_Primitive", "hall.vkm_Sound",
                        "hall.vkm_StaticObjectBatches", "hall.vkm_Terrain", "hall.vks"}));
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

int Shell(const std::string& asCommand) { return std::system((asCommand + " >/dev/null 2>&1").c_str()); }

// Two working copies of one repository edit the main file; the update of the second leaves the
// conflict copies the load merges.
TEST_F(VykeMapFileFormatSplit, AConflictingUpdateOfTheVersionControlToolIsMerged) {
  if (Shell("command -v svn") != 0 || Shell("command -v svnadmin") != 0) GTEST_SKIP() << "svn is not installed";
  const std::string sRoot = mFolder.Root().string();
  const std::string sSvn = "svn --non-interactive --config-dir '" + sRoot + "/svncfg' ";
  ASSERT_EQ(Shell("svnadmin create '" + sRoot + "/repo'"), 0);
  ASSERT_EQ(Shell(sSvn + "checkout 'file://" + sRoot + "/repo' '" + sRoot + "/wc1'"), 0);

  const tWString sOne = mFolder.Path("wc1/hall.vkm");
  const tWString sTwo = mFolder.Path("wc2/hall.vkm");
  ASSERT_TRUE(mpFormat->Save(sOne));
  // Every track file the save made, and the level script.
  ASSERT_EQ(Shell(sSvn + "add '" + sRoot + "/wc1/'hall.vk*"), 0);
  ASSERT_EQ(Shell(sSvn + "commit -m base '" + sRoot + "/wc1'"), 0);
  ASSERT_EQ(Shell(sSvn + "checkout 'file://" + sRoot + "/repo' '" + sRoot + "/wc2'"), 0);

  mpMap->RegisterUser(u"head@box", 9);
  ASSERT_TRUE(mpFormat->Save(sOne));
  ASSERT_EQ(Shell(sSvn + "commit -m head '" + sRoot + "/wc1'"), 0);

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpFormat->Load(sTwo));
  mpMap->RegisterUser(u"mine@box", 8);
  ASSERT_TRUE(mpFormat->Save(sTwo));
  Shell(sSvn + "update --accept postpone '" + sRoot + "/wc2'");
  ASSERT_TRUE(cSystem::FileExists(sTwo + u".mine"));

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpFormat->Load(sTwo));
  std::vector<tWString> vNames;
  for (const auto& pUser : mpMap->GetRegisteredUsers()) vNames.push_back(pUser->GetName());
  EXPECT_NE(std::find(vNames.begin(), vNames.end(), u"mine@box"), vNames.end());
  EXPECT_NE(std::find(vNames.begin(), vNames.end(), u"head@box"), vNames.end());
  // The tool's conflict copies were taken, and stay until the merged map is saved over them.
  auto Copies = [&] {
    std::vector<std::string> vCopies;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Root() / "wc2")) {
      const std::string sName = entry.path().filename().string();
      const size_t lDot = sName.rfind('.');
      const std::string sExt = lDot == std::string::npos ? "" : sName.substr(lDot + 1);
      const bool bRevision = sExt.size() > 1 && sExt[0] == 'r' &&
                             std::all_of(sExt.begin() + 1, sExt.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (sExt == "mine" || bRevision) vCopies.push_back(sName);
    }
    return vCopies;
  };
  EXPECT_FALSE(Copies().empty());
  ASSERT_TRUE(mpFormat->Save(sTwo));
  const std::vector<std::string> vLeft = Copies();
  EXPECT_TRUE(vLeft.empty()) << vLeft.front();
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

// Without an engine world the values that live on the scene world itself make the round trip.
TEST_F(VykeMapFileFormatSplit, TheLevelSettingsTravelInTheMainFile) {
  mpMap->SetFogActive(true);
  mpMap->SetSkyBoxColor(cColor(0.25f, 0.5f, 1, 1));
  ASSERT_TRUE(mpFormat->Save(msMain));
  auto pDoc = Parse(msMain);
  cXmlElement* pSettings = pDoc->GetFirstElement("GlobalSettings");
  ASSERT_NE(pSettings, nullptr);
  std::vector<std::string> vNames;
  for (iXmlNode* pNode : pSettings->GetChildren()) {
    if (cXmlElement* pElem = pNode->ToElement()) vNames.push_back(pElem->GetValue());
  }
  EXPECT_EQ(vNames, (std::vector<std::string>{"Fog", "SkyBox", "DirLight", "SSAO", "EnvParticles", "PostEffects",
                                              "DistanceCulling"}));

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_FALSE(mpMap->GetFogActive());
  ASSERT_TRUE(mpFormat->Load(msMain));
  EXPECT_TRUE(mpMap->GetFogActive());
  EXPECT_FLOAT_EQ(mpMap->GetSkyBoxColor().b, 1);
  EXPECT_FLOAT_EQ(mpMap->GetSkyBoxColor().r, 0.25f);
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

// Every registered user holds the extra pool at his place in timestamp order, named after him,
// and the current user's is the one new IDs come from.
void ExpectUsersBoundToTheirPlaces(cVykeMap* apMap) {
  cEdObjectContainer* pMain = apMap->GetMainObjectContainer();
  const auto& vUsers = apMap->GetRegisteredUsers();
  for (size_t i = 0; i < vUsers.size(); ++i) {
    SCOPED_TRACE(Narrow(vUsers[i]->GetName()));
    ASSERT_NE(vUsers[i]->GetIDPool(), nullptr);
    EXPECT_EQ(vUsers[i]->GetIDPool()->GetIndex(), 16 + static_cast<int>(i));
    EXPECT_EQ(vUsers[i]->GetIDPool()->GetName(), vUsers[i]->GetName());
    EXPECT_EQ(pMain->GetIDPool(vUsers[i]->GetName()), vUsers[i]->GetIDPool());
  }
  ASSERT_NE(apMap->GetCurrentRegisteredUser(), nullptr);
  EXPECT_EQ(pMain->GetCurrentIDPool(), apMap->GetCurrentRegisteredUser()->GetIDPool());
}

TEST_F(VykeMapFileFormatSplit, UsersAMergeBringsWithEarlierTimestampsTakeThePoolsOfTheirPlaces) {
  ASSERT_TRUE(mpFormat->Save(msMain));
  const std::string sID = mpFormat->GetSharedID();
  auto Main = [&](const std::string& asUsers) {
    return "<VYKEMap ID=\"" + sID + "\" Version=\"1.00\"><RegisteredUsers>" + asUsers + "</RegisteredUsers></VYKEMap>";
  };
  auto User = [](const std::string& asName, int alStamp) {
    return "<User ID=\"" + asName + "\" RegistrationTimestamp=\"" + std::to_string(alStamp) + "\" />";
  };
  // The local copy knows amy and bob; the update brings carl, registered before both.
  mFolder.Write("levels/hall.vkm", "<<<<<<< .mine");
  mFolder.Write("levels/hall.vkm.mine", Main(User("amy@box", 100) + User("bob@box", 200)));
  mFolder.Write("levels/hall.vkm.r12", Main(User("amy@box", 100) + User("carl@box", 50)));
  mFolder.Write("levels/hall.vkm.r5", Main(User("amy@box", 100)));
  ASSERT_TRUE(mpFormat->Load(msMain));
  std::vector<std::string> vNames;
  for (const auto& pUser : mpMap->GetRegisteredUsers()) vNames.push_back(Narrow(pUser->GetName()));
  ASSERT_EQ(vNames, (std::vector<std::string>{"carl@box", "amy@box", "bob@box", Narrow(Me())}));
  ExpectUsersBoundToTheirPlaces(mpMap);
  // New objects of the two first users can no longer clash.
  EXPECT_NE(mpMap->GetRegisteredUsers()[0]->GetIDPool()->NewID() >> 24,
            mpMap->GetRegisteredUsers()[2]->GetIDPool()->NewID() >> 24);

  // A revision arriving while the map is open does the same.
  cXmlDocumentTiny head;
  ASSERT_TRUE(head.ParseFile(mFolder.Write("levels/head.xml", Main(User("dora@box", 10)))));
  cVykeMapMergeResults results;
  mpFormat->GetTracks().front()->MergeRevisions(nullptr, &head, results);
  ASSERT_EQ(mpMap->GetRegisteredUsers().size(), 5u);
  EXPECT_EQ(mpMap->GetRegisteredUsers()[0]->GetName(), u"dora@box");
  ExpectUsersBoundToTheirPlaces(mpMap);
}

}  // namespace
}  // namespace vyke
