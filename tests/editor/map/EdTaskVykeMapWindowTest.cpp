// The warning about tracks changed outside, on the real window: it lists the track, and its
// button, clicked through the window, saves the map and loads it again with the outside version.

#include <gtest/gtest.h>
#include <utime.h>

#include <cmath>
#include <ctime>
#include <string>

#include "editor/map/EdTaskVykeMap.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class cNotesTrack : public iVykeMapFileFormatSplitTrack {
 public:
  explicit cNotesTrack(cVykeMapFileFormatSplit* apFormat)
      : iVykeMapFileFormatSplitTrack(apFormat, u"Notes", u"Notes", "") {}
  bool NeedsSave() override { return false; }
  bool Read(cXmlElement* apRoot) override {
    mlRead = static_cast<int>(apRoot->GetChildren().size());
    return true;
  }
  bool Write(cXmlElement* apRoot) override {
    apRoot->CreateChildElement("Note");
    return true;
  }
  bool Merge(cXmlElement*, cXmlElement*, cVykeMapMergeResults&) override { return true; }
  int mlRead = -1;
};

class EdTaskVykeMapWindowTest : public test::cEdWindowTest {
 protected:
  void SetUp() override {
    cEdWindowTest::SetUp();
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
  void Step() {
    Frame({});
    mQueue.Update(1.0f / 60);
  }

  test::cTempFolder mFolder;
  cEdTaskHandler mQueue;
  cVykeMap* mpMap = nullptr;
  cVykeMapFileFormatSplit* mpFormat = nullptr;
  cNotesTrack* mpNotes = nullptr;
  tWString msMain;
};

TEST_F(EdTaskVykeMapWindowTest, TheWarningListsTheTrackAndItsButtonLoadsTheChanges) {
  const tWString sNotes = mFolder.Write("hall.vkm_Notes", "<VYKEMapTrack_Notes ID=\"" + mpFormat->GetSharedID() +
                                                              "\" Version=\"1.00\"><Note /><Note /></VYKEMapTrack_Notes>");
  const time_t lLater = time(nullptr) + 30;
  utimbuf times{lLater, lLater};
  ASSERT_EQ(utime(cSystem::WideToUtf8(sNotes).c_str(), &times), 0);

  mQueue.AddTask(new cEdTaskVykeMapCheckForUpdatedTracks(mpFormat));
  for (int i = 0; i < 3; ++i) Step();
  auto* pWarning = dynamic_cast<cEdTaskVykeMapSaveLocalTracksAndReloadMap*>(mQueue.GetRunningTask());
  ASSERT_NE(pWarning, nullptr);
  cWidgetWindow* pWindow = pWarning->GetWindow();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->GetText(), u"Warning");
  EXPECT_EQ(pWindow->GetSize(), cVector2f(450, 270));
  ASSERT_NE(pWarning->GetTrackList(), nullptr);
  ASSERT_EQ(pWarning->GetTrackList()->GetItemNum(), 1);
  EXPECT_EQ(pWarning->GetTrackList()->GetItem(0)->GetText(), u"Notes");
  EXPECT_FALSE(mpSet->GetGlobalShortcutsActive());

  // "Load changes" spans (110, 230) to (310, 255) of the window, which the pop-up centres.
  const cVector3f vWindow = pWindow->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vWindow.x, std::floor((kVirtualW - 450) / 2));
  EXPECT_FLOAT_EQ(vWindow.y, std::floor((kVirtualH - 270) / 2));
  MoveTo(vWindow.x + 210, vWindow.y + 242);
  ASSERT_NE(mpSet->GetWidgetUnderMouse(), nullptr);
  EXPECT_EQ(mpSet->GetWidgetUnderMouse()->GetText(), u"Load changes");
  Click(vWindow.x + 210, vWindow.y + 242);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(mQueue.GetRunningTask(), nullptr);
  EXPECT_EQ(mpNotes->mlRead, 2) << "the outside notes were loaded";
  EXPECT_FALSE(mpMap->IsReloadDialogShown());
  EXPECT_TRUE(mpSet->GetGlobalShortcutsActive());
}

TEST_F(EdTaskVykeMapWindowTest, TheMapQueuesACheckEveryFiveSecondsButNotWhileTheWarningIsShown) {
  cEdTaskHandler* pEditorQueue = mpEditor->GetTaskHandler();
  ASSERT_NE(pEditorQueue, nullptr);
  auto Waiting = [&] { return pEditorQueue->GetWaitingTasks().size(); };
  const size_t lBefore = Waiting();
  float fStep = 2.5f;
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Waiting(), lBefore);
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);  // 5 seconds
  ASSERT_EQ(Waiting(), lBefore + 1);
  EXPECT_NE(dynamic_cast<cEdTaskVykeMapCheckForUpdatedTracks*>(pEditorQueue->GetWaitingTasks().back()), nullptr);

  mpMap->SetReloadDialogShown(true);
  fStep = 5.0f;
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Waiting(), lBefore + 1) << "no check while the warning is up";
  mpMap->SetReloadDialogShown(false);
  mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(Waiting(), lBefore + 2);
}

}  // namespace
}  // namespace vyke
