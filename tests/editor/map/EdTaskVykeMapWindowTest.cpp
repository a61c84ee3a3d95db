// The warning about tracks changed outside, on the real window: it lists the track, and its
// button, clicked through the window, saves the map and loads it again with the outside version.
// Getting the input focus back refreshes the object browsers' indexes in the background, and their
// windows show what came on disk.

#include <gtest/gtest.h>
#include <utime.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdWindowObjectBrowser.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/map/EdTaskVykeMap.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/resources/FontData.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "editor/world/EdScnObjType.h"
#include "tests/editor/browsers/PlainBrowserEntry.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/editor/map/NotesTrack.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cNotesTrack;

// Runs the window's own browsing code over the folders it is given, with an index of "dae" files
// whose entries come from the plain test creator. The inherited constructors let the mode below
// create it directly with its folder.
class cSceneBrowser : public cEdWindowObjectBrowser {
 public:
  using cEdWindowObjectBrowser::cEdWindowObjectBrowser;
  iEdObjectBrowserIndex* CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) override {
    return new iEdObjectBrowserIndex(apEditor, u"MapTestObjects", u"dae", avRootDirs, new test::cPlainBrowserEntryCreator());
  }
};

// The smallest type the creator mode can return. It has a name but yields no object data, so
// nothing can be placed with it; the tests here need only the mode's window.
class cSceneType : public iEdScnObjType {
 public:
  cSceneType() : iEdScnObjType(u"Prop", "Prop") {}
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
};

// A creator mode under the name the map looks its browser up by.
class cSceneMode : public iEdEditModeScnObjCreator {
 public:
  cSceneMode(iEditor* apEditor, const tWString& asFolder)
      : iEdEditModeScnObjCreator(apEditor, u"Static Objects"), msFolder(asFolder) {}
  iEdObjectType* CreateType() override { return new cSceneType(); }
  // The window is also kept in mpBrowser, so that a test can reach its category tree. The pointer
  // stays null until the layout is created and this is called.
  iEdWindow* CreateWindow() override { return mpBrowser = new cSceneBrowser(this, {msFolder}); }
  tWString msFolder;
  cSceneBrowser* mpBrowser = nullptr;
};

class EdTaskVykeMapWindowTest : public test::cEdWindowTest {
 protected:
  // The order matters: the format is fetched after the map's layout init, and the notes track
  // joins it before the first save, so that the save and the load already cover that track. Saving
  // and loading at once leaves a map with a file on disk, against which later changes from outside
  // can be noticed.
  void SetUp() override {
    cEdWindowTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so without this check the lines
    // below would run on an editor that may not have started.
    if (HasFatalFailure()) return;
    mpMap = new cVykeMap(mpEditor);
    mpEditor->AddModule(mpMap);
    mpMap->OnPreCreateLayoutInit();
    mpFormat = static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
    ASSERT_NE(mpFormat, nullptr);
    mpNotes = new cNotesTrack(mpFormat);
    mpFormat->AddTrack(mpNotes);
    mpMap->DispatchMessage(eEdModuleMsg_Reset, nullptr);
    msMain = mFolder.Path("hall.vkm");
    ASSERT_TRUE(mpMap->Save(msMain));
    ASSERT_TRUE(mpMap->Load(msMain));
  }
  // One frame for the window, then one update of mQueue, so that a click handled in the frame can
  // be acted on by the task in the same step.
  void Step() {
    Frame({});
    mQueue.Update(1.0f / 60);
  }

  // Reads in binary, so a comparison is byte for byte. A file that can't be opened gives an empty
  // string, not an error.
  static std::string ReadText(const tWString& asPath) {
    std::ifstream file(cSystem::ToSystemPath(asPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  test::cTempFolder mFolder;
  // A queue apart from the editor's own, so its tasks advance only through Step. The tests of the
  // map's own queuing use the editor's handler instead.
  cEdTaskHandler mQueue;
  cVykeMap* mpMap = nullptr;
  cVykeMapFileFormatSplit* mpFormat = nullptr;
  cNotesTrack* mpNotes = nullptr;
  tWString msMain;
};

TEST_F(EdTaskVykeMapWindowTest, TheWarningListsTheTrackAndItsButtonLoadsTheChanges) {
  // The file carries the map's shared ID, as a track belonging to this map. Its two Note elements
  // are what mlRead is compared with after the reload.
  const tWString sNotes = mFolder.Write("hall.vkm_Notes", "<VYKEMapTrack_Notes ID=\"" + mpFormat->GetSharedID() +
                                                              "\" Version=\"1.00\"><Note /><Note /></VYKEMapTrack_Notes>");
  // The static-object batches are written by every save: an update outside changed them too.
  const std::string sTheirBatches = "<VYKEMapTrack_StaticObjectBatches ID=\"" + mpFormat->GetSharedID() +
                                    "\" Version=\"1.00\" />";
  const tWString sBatches = mFolder.Write("hall.vkm_StaticObjectBatches", sTheirBatches);
  // The map was saved and loaded a moment ago, possibly within the same second, and utime sets
  // whole seconds. Half a minute ahead makes both files plainly newer than what the map last saw.
  const time_t lLater = time(nullptr) + 30;
  utimbuf times{lLater, lLater};
  ASSERT_EQ(utime(cSystem::WideToUtf8(sNotes).c_str(), &times), 0);
  ASSERT_EQ(utime(cSystem::WideToUtf8(sBatches).c_str(), &times), 0);

  mQueue.AddTask(new cEdTaskVykeMapCheckForUpdatedTracks(mpFormat));
  // The check has to run first and the warning to take its place as the running task, which takes
  // more than one update.
  for (int i = 0; i < 3; ++i) Step();
  auto* pWarning = dynamic_cast<cEdTaskVykeMapSaveLocalTracksAndReloadMap*>(mQueue.GetRunningTask());
  ASSERT_NE(pWarning, nullptr);
  cWidgetWindow* pWindow = pWarning->GetWindow();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->GetText(), u"Warning");
  EXPECT_EQ(pWindow->GetSize(), cVector2f(450, 270));
  ASSERT_NE(pWarning->GetTrackList(), nullptr);
  // Both files were given the later time, so both tracks are listed, with the notes track, added
  // last in SetUp, at the end.
  ASSERT_EQ(pWarning->GetTrackList()->GetItemNum(), 2);
  EXPECT_EQ(pWarning->GetTrackList()->GetItem(0)->GetText(), u"StaticObjectBatches");
  EXPECT_EQ(pWarning->GetTrackList()->GetItem(1)->GetText(), u"Notes");
  // Shortcuts are off while the warning is up; the end of the test checks that they come back.
  EXPECT_FALSE(mpSet->GetGlobalShortcutsActive());
  // The label at (15, 30) as wide as its text in its font and as high as the font; the list at
  // (30, 60), 400 by 150.
  const tWString sLabel = u"The following tracks were updated outside editor:";
  int lLabels = 0;
  for (iWidget* pChild : pWindow->GetChildren()) {
    if (pChild->GetType() != eWidgetType_Label || pChild->GetText() != sLabel) continue;
    ++lLabels;
    EXPECT_EQ(cVector2f(pChild->GetLocalPosition().x, pChild->GetLocalPosition().y), cVector2f(15, 30));
    ASSERT_NE(pChild->GetDefaultFontType(), nullptr);
    EXPECT_FLOAT_EQ(pChild->GetSize().x, pChild->GetDefaultFontType()->GetLength(pChild->GetDefaultFontSize(), sLabel));
    EXPECT_FLOAT_EQ(pChild->GetSize().y, pChild->GetDefaultFontSize().y);
  }
  // The checks in the loop run only for a matching label, so without this count a missing label
  // would pass unnoticed.
  EXPECT_EQ(lLabels, 1);
  const cVector3f vList = pWarning->GetTrackList()->GetLocalPosition();
  EXPECT_EQ(cVector2f(vList.x, vList.y), cVector2f(30, 60));
  EXPECT_EQ(pWarning->GetTrackList()->GetSize(), cVector2f(400, 150));

  // "Load changes" spans (110, 230) to (310, 255) of the window, which the pop-up centres.
  const cVector3f vWindow = pWindow->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vWindow.x, std::floor((kVirtualW - 450) / 2));
  EXPECT_FLOAT_EQ(vWindow.y, std::floor((kVirtualH - 270) / 2));
  // The point is inside the button: 210 is halfway between 110 and 310, and 242 lies between 230
  // and 255. Moving there first shows which widget the click will reach.
  MoveTo(vWindow.x + 210, vWindow.y + 242);
  ASSERT_NE(mpSet->GetWidgetUnderMouse(), nullptr);
  EXPECT_EQ(mpSet->GetWidgetUnderMouse()->GetText(), u"Load changes");
  Click(vWindow.x + 210, vWindow.y + 242);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(mQueue.GetRunningTask(), nullptr);
  EXPECT_EQ(mpNotes->mlRead, 2) << "the outside notes were loaded";
  EXPECT_EQ(ReadText(sBatches), sTheirBatches) << "the outside batches were not written over";
  EXPECT_TRUE(cSystem::FileExists(sBatches + u".mine-1")) << "the editor's version of them is beside them";
  EXPECT_FALSE(cSystem::FileExists(sNotes + u".mine-1")) << "the notes had no edits of the editor's";
  EXPECT_FALSE(mpMap->IsReloadDialogShown());
  EXPECT_TRUE(mpSet->GetGlobalShortcutsActive());
}

TEST_F(EdTaskVykeMapWindowTest, TheMapQueuesACheckEveryFiveSecondsButNotWhileTheWarningIsShown) {
  cEdTaskHandler* pEditorQueue = mpEditor->GetTaskHandler();
  ASSERT_NE(pEditorQueue, nullptr);
  // Nothing in this test updates the queue, so queued tasks stay waiting and the count can only
  // grow.
  auto Waiting = [&] { return pEditorQueue->GetWaitingTasks().size(); };
  const size_t lBefore = Waiting();
  // Two steps of 2.5 add up to exactly 5 in floating point, so the second one reaches the period
  // without falling short by a rounding error.
  float fStep = 2.5f;
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Waiting(), lBefore);
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);  // 5 seconds
  ASSERT_EQ(Waiting(), lBefore + 1);
  EXPECT_NE(dynamic_cast<cEdTaskVykeMapCheckForUpdatedTracks*>(pEditorQueue->GetWaitingTasks().back()), nullptr);

  // The flag is set by hand in place of a real warning window.
  mpMap->SetReloadDialogShown(true);
  fStep = 5.0f;
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Waiting(), lBefore + 1) << "no check while the warning is up";
  mpMap->SetReloadDialogShown(false);
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  // Exactly one more: the check left out while the flag was set isn't made up for later.
  EXPECT_EQ(Waiting(), lBefore + 2);
}

TEST_F(EdTaskVykeMapWindowTest, TheInputFocusBackChecksTheTracksAtOnceAndRestartsTheFiveSeconds) {
  cEdTaskHandler* pEditorQueue = mpEditor->GetTaskHandler();
  ASSERT_NE(pEditorQueue, nullptr);
  // Counts by task type, so other work in the editor's queue doesn't change the result.
  auto Checks = [&] {
    int lNum = 0;
    for (iEdTask* pTask : pEditorQueue->GetWaitingTasks())
      if (dynamic_cast<cEdTaskVykeMapCheckForUpdatedTracks*>(pTask)) ++lNum;
    return lNum;
  };
  // A single Note this time, so mlRead must be 1 after the reload.
  const tWString sNotes = mFolder.Write("hall.vkm_Notes", "<VYKEMapTrack_Notes ID=\"" + mpFormat->GetSharedID() +
                                                              "\" Version=\"1.00\"><Note /></VYKEMapTrack_Notes>");
  const time_t lLater = time(nullptr) + 30;
  utimbuf times{lLater, lLater};
  ASSERT_EQ(utime(cSystem::WideToUtf8(sNotes).c_str(), &times), 0);

  // Four of the five seconds go by; the focus comes back.
  float fStep = 4.0f;
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  ASSERT_EQ(Checks(), 0);
  mpMap->DispatchMessage(eEdModuleMsg_AppGotInputFocus, nullptr);
  EXPECT_EQ(Checks(), 1) << "a check at once";
  // The period counts from the focus: one more second brings no check, five do.
  fStep = 1.0f;
  // With the 4 seconds from before this would make 5, so a period that hadn't restarted would
  // queue a second check here.
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Checks(), 1);
  fStep = 3.5f;
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Checks(), 1);
  fStep = 0.5f;
  // Since the focus came back 1 + 3.5 + 0.5 = 5 seconds have gone by; at 4.5 there was still no
  // new check.
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Checks(), 2);

  // The first check brings up the warning with the track edited outside.
  cEdTaskVykeMapSaveLocalTracksAndReloadMap* pWarning = nullptr;
  // Two checks are waiting now, and the second stays behind the warning. The limit of ten rounds
  // turns a warning that never comes into a failure instead of an endless loop.
  for (int i = 0; i < 10 && pWarning == nullptr; ++i) {
    Frame({});
    pEditorQueue->Update(1.0f / 60);
    pWarning = dynamic_cast<cEdTaskVykeMapSaveLocalTracksAndReloadMap*>(pEditorQueue->GetRunningTask());
  }
  ASSERT_NE(pWarning, nullptr);
  ASSERT_NE(pWarning->GetTrackList(), nullptr);
  ASSERT_EQ(pWarning->GetTrackList()->GetItemNum(), 1);
  EXPECT_EQ(pWarning->GetTrackList()->GetItem(0)->GetText(), u"Notes");
  // After the reload the second check finds nothing more.
  pWarning->LoadChanges();
  for (int i = 0; i < 20 && (pEditorQueue->GetRunningTask() || !pEditorQueue->GetWaitingTasks().empty()); ++i) {
    Frame({});
    pEditorQueue->Update(1.0f / 60);
  }
  // A second warning would still wait for its button.
  EXPECT_EQ(pEditorQueue->GetRunningTask(), nullptr);
  EXPECT_EQ(mpNotes->mlRead, 1) << "the outside notes were loaded";
  EXPECT_FALSE(mpMap->IsReloadDialogShown());
}

TEST_F(EdTaskVykeMapWindowTest, TheInputFocusBackRefreshesTheBrowsersAndTheirWindows) {
  // Nothing to refresh without a browser.
  EXPECT_FALSE(mpMap->QueueObjectIndexRefresh());
  // One folder exists before the window is built and a second is added afterwards, so the step
  // from one child to two under "All" can come only from the refresh.
  mFolder.MakeFolder("objects/rocks");
  mFolder.Write("objects/rocks/rock01.dae", "<COLLADA/>");
  auto* pMode = new cSceneMode(mpEditor, mFolder.Path("objects"));
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  // The editor's document here is no scene world to register the mode's type with; the window
  // alone is what the map refreshes.
  pMode->ForwardCreateLayout();
  for (int i = 0; i < 2; ++i) Frame({});
  pMode->ForwardPostCreateLayoutInit();
  // Read only now, because the mode sets it while its layout is created.
  cSceneBrowser* pBrowser = pMode->mpBrowser;
  ASSERT_NE(pBrowser, nullptr);
  cWidgetTreeItem* pAll = pBrowser->GetCategoryTree()->FindItem(u"All");
  ASSERT_NE(pAll, nullptr);
  ASSERT_EQ(pAll->GetNumChildren(), 1);

  mFolder.MakeFolder("objects/trees");
  mFolder.Write("objects/trees/oak.dae", "<COLLADA/>");
  mpMap->DispatchMessage(eEdModuleMsg_AppGotInputFocus, nullptr);
  cEdTaskHandler* pQueue = mpEditor->GetTaskHandler();
  ASSERT_TRUE(pQueue->GetRunningTask() || !pQueue->GetWaitingTasks().empty()) << "the refresh was queued";
  // The refresh works in the background, so each round sleeps to give it time. 500 rounds of 2
  // milliseconds allow it at least a second before the check below fails.
  for (int i = 0; i < 500 && (pQueue->GetRunningTask() || !pQueue->GetWaitingTasks().empty()); ++i) {
    pQueue->Update(1.0f / 60);
    cSystem::Sleep(2);
  }
  ASSERT_EQ(pQueue->GetRunningTask(), nullptr);
  // pAll was fetched before the refresh, so this relies on the refresh keeping the "All" item and
  // changing what is under it.
  ASSERT_EQ(pAll->GetNumChildren(), 2);
  EXPECT_EQ(pAll->GetChild(1)->GetText(), u"trees");
}

}  // namespace
}  // namespace vyke
