/*
 * Tests the base world without an engine world: its recent files, the lookup of formats and types,
 * actions on lists of objects, the order of work in a reset, and start-up errors. Many tests send
 * the module messages that the editor would send and then look at the world, so the reactions to
 * messages are covered along with the direct calls. Start-up failures use a bare world over a root
 * type chosen by the test, and those that end the program run in a child process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdWorld.h"
#include "editor/world/EdWorldFileFormat.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/WorldFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class EdWorldTest : public test::cWorldFixture {
 protected:
  // Existing files, so the configuration keeps them.
  tWString File(int alIndex) { return mFolder.Write("map" + std::to_string(alIndex) + ".vkm", "<x/>"); }
  // Returns a copy, which gives the tests indexing and comparison and does not follow later
  // changes to the list.
  std::vector<tWString> Recent() const {
    return std::vector<tWString>(mpWorld->GetRecentFiles().begin(), mpWorld->GetRecentFiles().end());
  }
  // The objects of the main container whose names start so.
  int NamedLike(const tWString& asStart) const {
    // A search from the right limited to position 0 matches at the start alone: "Copy_" counts
    // "Copy_Box_B" but would not count "My_Copy_".
    int lCount = 0;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, true);
    while (it.HasNext()) lCount += it.Next()->GetName().rfind(asStart, 0) == 0 ? 1 : 0;
    return lCount;
  }
  // The default tells a missing key from one that is present and empty.
  tWString Key(const cConfigFile& aConfig, int alIndex) const {
    return aConfig.GetStringW("General", "RecentFile" + std::to_string(alIndex), u"<none>");
  }

  test::cTempFolder mFolder;
};

TEST_F(EdWorldTest, ATenthRecentFileDropsTheOldestAndARepeatMovesToTheEnd) {
  // The list holds nine. Adding files 1 to 10 pushes out file 1 and leaves 2 to 10, with the
  // newest at the back.
  for (int i = 1; i <= 10; ++i) mpWorld->AddRecentFile(File(i));
  std::vector<tWString> vRecent = Recent();
  ASSERT_EQ(vRecent.size(), 9u);
  EXPECT_EQ(vRecent.front(), File(2));
  EXPECT_EQ(vRecent.back(), File(10));
  // File 4 is taken out of its old place and put at the back: 2, 3, 5 to 10, 4. The size stays 9,
  // so a repeat costs no other file its place.
  mpWorld->AddRecentFile(File(4));
  vRecent = Recent();
  ASSERT_EQ(vRecent.size(), 9u);
  EXPECT_EQ(vRecent.back(), File(4));
  EXPECT_EQ(std::count(vRecent.begin(), vRecent.end(), File(4)), 1);
  // An empty path is ignored, so an untitled document adds no entry.
  mpWorld->AddRecentFile(u"");
  EXPECT_EQ(Recent().size(), 9u);
  mpWorld->RemoveRecentFile(File(4));
  EXPECT_EQ(Recent().size(), 8u);
}

TEST_F(EdWorldTest, NineRecentFilesSaveAnEmptyTenthKey) {
  for (int i = 1; i <= 9; ++i) mpWorld->AddRecentFile(File(i));
  cConfigFile config(mFolder.Path("local.cfg"));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_SaveLocalConfig, &config);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(Key(config, i), File(i));
  // The empty key after the last entry ends the list, as loading stops at the first empty key.
  // Nothing is written beyond it.
  EXPECT_EQ(Key(config, 10), u"");
  EXPECT_EQ(Key(config, 11), u"<none>");
}

TEST_F(EdWorldTest, AnEmptyThirdKeyRestoresOnlyTheFirstTwo) {
  cConfigFile config(mFolder.Path("local.cfg"));
  config.SetString("General", "RecentFile1", cString::To8Char(File(1)));
  config.SetString("General", "RecentFile2", cString::To8Char(File(2)));
  config.SetString("General", "RecentFile3", "");
  // This file exists, so it is the empty third key that keeps it out and not the check for missing
  // files.
  config.SetString("General", "RecentFile4", cString::To8Char(File(4)));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_LoadLocalConfig, &config);
  EXPECT_EQ(Recent(), (std::vector<tWString>{File(1), File(2)}));
}

TEST_F(EdWorldTest, RecentFilesThatAreGoneAreDroppedOnLoad) {
  cConfigFile config(mFolder.Path("local.cfg"));
  config.SetString("General", "RecentFile1", cString::To8Char(File(1)));
  // A file that is gone is skipped, and reading goes on with the third key. An empty key, in
  // contrast, ends the reading.
  config.SetString("General", "RecentFile2", cString::To8Char(mFolder.Path("gone.vkm")));
  config.SetString("General", "RecentFile3", cString::To8Char(File(3)));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_LoadLocalConfig, &config);
  EXPECT_EQ(Recent(), (std::vector<tWString>{File(1), File(3)}));
}

TEST_F(EdWorldTest, LoadedAndSavedFilesBecomeRecent) {
  // The current file has to be set before the message: the world adds whatever path it holds when
  // the message arrives, and no real save or load takes place here.
  mpWorld->SetCurrentFile(File(5));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_WorldSave);
  EXPECT_EQ(Recent(), (std::vector<tWString>{File(5)}));
  mpWorld->SetCurrentFile(File(6));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_WorldLoad);
  EXPECT_EQ(Recent(), (std::vector<tWString>{File(5), File(6)}));
  EXPECT_EQ(mpWorld->GetFileName(), File(6));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(mpWorld->GetFileName(), u"");
}

TEST_F(EdWorldTest, FileFormatsAreFoundByExactNameAndByPath) {
  ASSERT_NE(mpWorld->GetFileFormat("Split"), nullptr);
  // Names are compared with case, while the lookup by path asks for a format that takes the file.
  EXPECT_EQ(mpWorld->GetFileFormat("split"), nullptr);
  EXPECT_EQ(mpWorld->GetFileFormat("SPLIT"), nullptr);
  EXPECT_EQ(mpWorld->FindFileFormat(u"level.map", true), mpWorld->GetFileFormat("Old"));
  EXPECT_EQ(mpWorld->FindFileFormat(u"level.vkm", true), mpWorld->GetFileFormat("Split"));
  EXPECT_EQ(mpWorld->FindFileFormat(u"level.txt", true), nullptr);
  // Each reset makes them forget what they kept between files.
  auto* pSplit = static_cast<test::cTestFileFormat*>(mpWorld->GetFileFormat("Split"));
  const int lResets = pSplit->mlResets;
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(pSplit->mlResets, lResets + 1);
}

TEST_F(EdWorldTest, AResetEmptiesTheFileIndicesBeforeTheFormatsForgetTheirState) {
  cEdFileIndex* pIndex = mpWorld->CreateFileIndex("Textures", true);
  pIndex->AddFile("rock.dds")->AddUser();
  // The first listed file has number 0; a file that is not listed gives -1.
  ASSERT_EQ(pIndex->GetListedNumber("rock.dds"), 0);
  auto* pSplit = static_cast<test::cTestFileFormat*>(mpWorld->GetFileFormat("Split"));
  int lSeenByFormat = 0;
  // The hook runs in the middle of the reset, when the format forgets its state. Reading the index
  // there proves the order; a look after the reset would give -1 whichever came first.
  pSplit->mfnOnReset = [&] { lSeenByFormat = pIndex->GetListedNumber("rock.dds"); };
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(lSeenByFormat, -1);
  EXPECT_EQ(mpWorld->GetCurrentFile(), u"");
  EXPECT_EQ(mpWorld->GetObjectContainerNum(), 1u);
}

TEST_F(EdWorldTest, TheWorldMakesUndoableDeletesAndNamedClonesOfObjectLists) {
  iEdObject* pCrate = MakeCrate(u"Crate");
  iEdObject* pBox = MakeCrate(u"Box");
  // The number is kept because pCrate must not be used once the delete has run. Undo brings the
  // crate back under the same ID, and the test finds it by that.
  const uint32_t lCrateID = pCrate->GetID();
  // A clone's name is prefix, old name and suffix: "Copy_" + "Crate" + "_B" gives "Copy_Crate_B".
  mpHandler->AddAction(mpWorld->CreateCloneObjectsAction({pCrate, pBox}, u"Copy_", u"_B"));
  EXPECT_EQ(NamedLike(u"Copy_Crate_B"), 1);
  EXPECT_EQ(NamedLike(u"Copy_Box_B"), 1);
  mpHandler->Undo();
  float fStep = 0.1f;
  // The names are counted after an update, so that objects removed by the undo have left the
  // container. The message takes the step by address, which is why it is a variable.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(NamedLike(u"Copy_"), 0);

  mpHandler->AddAction(mpWorld->CreateDeleteObjectsAction({pCrate, pBox}));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Main()->GetObjectByID(lCrateID), nullptr);
  EXPECT_EQ(NamedLike(u"Box"), 0);
  mpHandler->Undo();
  ASSERT_NE(Main()->GetObjectByID(lCrateID), nullptr);
  EXPECT_EQ(Main()->GetObjectByID(lCrateID)->GetName(), u"Crate");
  EXPECT_EQ(NamedLike(u"Box"), 1);
  // An empty list makes no undo step.
  const size_t lUndos = mpHandler->GetCurrentContext()->GetUndoNum();
  mpHandler->AddAction(mpWorld->CreateDeleteObjectsAction({}));
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), lUndos);
}

TEST_F(EdWorldTest, TypesAreFoundThroughTheWorld) {
  // The root is found by its own name, but the paths of other types start below it: "Light.Spot"
  // is found and "Object.Light" is not.
  EXPECT_EQ(mpWorld->GetTypeByName(u"Object"), mpWorld->GetRootType());
  ASSERT_NE(mpWorld->GetTypeByName(u"Light.Spot"), nullptr);
  EXPECT_EQ(mpWorld->GetTypeByName(u"Light.Spot")->GetName(), u"Spot");
  EXPECT_EQ(mpWorld->GetTypeByName(u"Object.Light"), nullptr);
  EXPECT_EQ(mpWorld->GetTypeByName(u""), nullptr);
  EXPECT_EQ(mpWorld->GetTypeByName(u"Crate")->GetWorld(), mpWorld);
  EXPECT_EQ(mpWorld->GetTypeByName(u"Light.Spot")->GetWorld(), mpWorld);

  // The element's name is separate from the type's name: "SpotLight" leads to the type called
  // "Spot".
  cXmlElement spot("SpotLight", nullptr);
  EXPECT_EQ(mpWorld->GetTypeByXmlElement(&spot), mpWorld->GetTypeByName(u"Light.Spot"));
  test::cLogCapture log;
  cXmlElement barrel("Barrel", nullptr);
  EXPECT_EQ(mpWorld->GetTypeByXmlElement(&barrel), nullptr);
  EXPECT_EQ(log.Count("ERROR: No proper type found for element <Barrel>\n"), 1);
}

// A world over any root type, for the fatal start-up errors and a root that fails.
class cBareWorld : public iEdWorld {
 public:
  cBareWorld(iEditor* apEditor, iEdObjectType* apRoot) : iEdWorld(apEditor, u"W", u"vkm", "W", apRoot) {}
  iEdSessionData* CreateSessionData() override { return nullptr; }
  // The function is handed over to this method, so it is deleted here without being run.
  void CheckForUnsavedChanges(iEdFunction* apFunction) override { delete apFunction; }
};

TEST(EdWorldRoot, ARootTypeWhoseInitFailsIsNotSet) {
  test::cCrateJournal journal;
  test::cWorldTestEditor editor(&journal);
  test::cLogCapture log;
  // The last argument makes the type's Init fail. The constructor logs this and leaves the root
  // null, where a null root type would end the program.
  cBareWorld world(&editor, new test::cPlainType(u"Root", "", nullptr, false, true));
  EXPECT_EQ(log.Count("ERROR: Failed to set root type Root\n"), 1);
  EXPECT_EQ(world.GetRootType(), nullptr);
  EXPECT_EQ(world.GetTypeByName(u"Root"), nullptr);
  // Without a root there is no tree to put the type in, so AddType returns false.
  EXPECT_FALSE(world.AddType(new test::cPlainType(u"Orphan", "Orphan")));
}

TEST_F(EdWorldTest, FinishingAllObjectsRunsTheLastPassOnEachObject) {
  auto* pData = Crates()->CreateData();
  pData->SetName(u"Loaded");
  iEdObject* pObject = pData->CreateObject(Main());
  ASSERT_NE(pObject, nullptr);
  // The object holds on to its data after it is made, because the last pass still needs it.
  // FinishAllObjects takes it away, and pData is not used after that.
  EXPECT_EQ(pObject->GetData(), pData);
  mpWorld->FinishAllObjects(true);
  EXPECT_EQ(pObject->GetData(), nullptr);
  EXPECT_EQ(mJournal.mvEvents.back(), "finished Loaded");
}

TEST_F(EdWorldTest, TheBackgroundColourIsKeptAndAnnounced) {
  mpWorld->SetBackgroundColor(cColor(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(mpWorld->GetBackgroundColor(), cColor(0.1f, 0.2f, 0.3f, 1));
  // Counted before the reset, so the one message belongs to SetBackgroundColor.
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 1);
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(mpWorld->GetBackgroundColor(), cColor(0.3f, 0.3f, 0.3f, 1));
  // Without an engine world there are no default lights to show.
  EXPECT_FALSE(mpWorld->IsAmbientLightVisible());
  EXPECT_FALSE(mpWorld->IsPointLightVisible());
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

TEST(EdWorldFatal, ANullRootTypeEndsTheProgram) {
  setenv("VYKE_HEADLESS", "1", 1);
  test::cCrateJournal journal;
  test::cWorldTestEditor editor(&journal);
  // The statement runs in a child process, so its exit does not end the test program. Both the
  // exit code and the error text have to match.
  EXPECT_EXIT(cBareWorld(&editor, nullptr), ::testing::ExitedWithCode(1), "Setting NULL root to world");
}

TEST(EdWorldFatal, AFailingPostBuildOfTheTypeTreeEndsTheProgram) {
  setenv("VYKE_HEADLESS", "1", 1);
  test::cCrateJournal journal;
  test::cWorldTestEditor editor(&journal);
  auto* pRoot = new test::cPlainType(u"Object", "");
  // The fourth argument makes the post-build of this child fail. The root itself is in order, so
  // the world is constructed normally, and the failure of one child is enough to end the program
  // at the layout step.
  pRoot->AddChildType(new test::cPlainType(u"Broken", "Broken", nullptr, true));
  cBareWorld world(&editor, pRoot);
  EXPECT_EXIT(world.OnPreCreateLayoutInit(), ::testing::ExitedWithCode(1),
              "iEdWorld::OnPreCreateLayoutInit - Error occured postbuilding Object type hierarchy");
}

}  // namespace
}  // namespace vyke
