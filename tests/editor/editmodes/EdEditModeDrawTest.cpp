// The edit mode base as the mode handler drives it: the draw message only at the main stage
// through the chain of current sub-modes, the mode drawn as a drawable (the active chain with
// DrawActive, an inactive mode with its parents first), and the side window in layout block 2.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/world/EdViewport.h"
#include "engine/system/String.h"
#include "tests/editor/framework/TestEditor.h"

namespace vyke {
namespace {

class cPlainWindow : public iEdWindow {
 public:
  using iEdWindow::iEdWindow;

 protected:
  iWidget* CreateBGWidget(const cVector3f&, const cVector2f&, iWidget*) override { return nullptr; }
};

// Notes "Name Event" (with the frame for the draw hooks) into a shared log.
class cDrawingMode : public iEdEditMode {
 public:
  cDrawingMode(iEditor* apEditor, const tWString& asName, std::vector<std::string>* apLog, bool abWindow = false)
      : iEdEditMode(apEditor, asName), mpLog(apLog), mbWindow(abWindow) {}
  void DrawActive(const cEdViewportDrawData*, int alFrame) override { Note("Active " + std::to_string(alFrame)); }
  void DrawInactive(const cEdViewportDrawData*, int alFrame) override { Note("Inactive " + std::to_string(alFrame)); }
  iEdWindow* CreateWindow() override { return mbWindow ? new cPlainWindow(mpEditor, GetName() + u" window") : nullptr; }

 protected:
  void OnDraw(const cEdViewportDrawData*) override { Note("Draw"); }
  void OnPostDraw(const cEdViewportDrawData*) override { Note("PostDraw"); }
  int GetDrawStage(const cEdViewportDrawData* apData) const override { return apData->mlStage; }

 private:
  void Note(const std::string& asWhat) { mpLog->push_back(cString::To8Char(GetName()) + " " + asWhat); }
  std::vector<std::string>* mpLog;
  bool mbWindow;
};

using tLog = std::vector<std::string>;

class EdEditModeDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mEditor.CreateModules();
    mpHandler = mEditor.GetEditModeHandler();
    // Terrain > Paint > Brush: a chain of current sub-modes two deep, and a second sub-mode.
    mpTerrain = new cDrawingMode(&mEditor, u"Terrain", &mvLog);
    mpPaint = new cDrawingMode(&mEditor, u"Paint", &mvLog);
    mpSculpt = new cDrawingMode(&mEditor, u"Sculpt", &mvLog);
    mpBrush = new cDrawingMode(&mEditor, u"Brush", &mvLog);
    mpTerrain->AddSubMode(mpPaint);
    mpTerrain->AddSubMode(mpSculpt);
    mpPaint->AddSubMode(mpBrush);
    mpHandler->AddEditMode(mpTerrain);
    mpTerrain->ForwardReset();
    mpHandler->ActivateFirstEditMode();
    mvLog.clear();
  }

  cEdViewportDrawData Data(int alStage) const {
    cEdViewportDrawData data;
    data.mlStage = alStage;
    return data;
  }

  test::cTestEditor mEditor;
  cEdEditModeHandler* mpHandler = nullptr;
  cDrawingMode* mpTerrain = nullptr;
  cDrawingMode* mpPaint = nullptr;
  cDrawingMode* mpSculpt = nullptr;
  cDrawingMode* mpBrush = nullptr;
  tLog mvLog;
};

TEST_F(EdEditModeDrawTest, TheDrawMessageReachesTheChainOnlyAtTheMainStage) {
  ASSERT_EQ(mpTerrain->GetCurrentSubMode(), mpPaint);
  ASSERT_EQ(mpPaint->GetCurrentSubMode(), mpBrush);
  for (int lStage : {0, 1, 2, 4}) {
    cEdViewportDrawData data = Data(lStage);
    mpHandler->DispatchMessage(eEdModuleMsg_Draw, &data);
    EXPECT_TRUE(mvLog.empty()) << "stage " << lStage;
  }
  mpHandler->DispatchMessage(eEdModuleMsg_Draw, nullptr);
  EXPECT_TRUE(mvLog.empty());

  cEdViewportDrawData data = Data(iEdEditMode::kMainDrawStage);
  mpHandler->DispatchMessage(eEdModuleMsg_Draw, &data);
  EXPECT_EQ(mvLog, tLog({"Terrain Draw", "Paint Draw", "Brush Draw", "Brush PostDraw", "Paint PostDraw",
                         "Terrain PostDraw"}));
}

TEST_F(EdEditModeDrawTest, TheActiveModeDrawsItsChainAndAnInactiveOneItsParentsFirst) {
  cEdViewportDrawData data = Data(3);
  ASSERT_EQ(mEditor.GetActiveEditMode(), mpTerrain);
  mpTerrain->Draw(&data, 0, 7);
  EXPECT_EQ(mvLog, tLog({"Terrain Active 7", "Paint Active 7", "Brush Active 7"}));
  // Once a frame.
  mvLog.clear();
  mpTerrain->Draw(&data, 0, 7);
  EXPECT_TRUE(mvLog.empty());

  // A sub-mode is never the editor's active mode: each parent from the outermost down with its
  // current sub-mode, then the mode with its own.
  mpBrush->Draw(&data, 0, 8);
  EXPECT_EQ(mvLog, tLog({"Terrain Inactive 8", "Paint Inactive 8", "Paint Inactive 8", "Brush Inactive 8",
                         "Brush Inactive 8"}));
  mvLog.clear();
  mpSculpt->Draw(&data, 0, 9);
  EXPECT_EQ(mvLog, tLog({"Terrain Inactive 9", "Paint Inactive 9", "Sculpt Inactive 9"}));
}

TEST_F(EdEditModeDrawTest, ATopLevelModesWindowGoesToBlockTwoHiddenASubModesNowhere) {
  cEdWindowHandler* pWindows = mEditor.GetWindowHandler();
  cEdLayoutBlock* pBlock = pWindows->AddLayoutBlock(2, false, false, cVector3f(0, 0, 0), false, false, cVector2f(10, 10));
  auto* pLights = new cDrawingMode(&mEditor, u"Lights", &mvLog, true);
  auto* pSub = new cDrawingMode(&mEditor, u"Lights sub", &mvLog, true);
  pLights->AddSubMode(pSub);
  mpHandler->AddEditMode(pLights);
  const size_t lPendingBefore = pWindows->GetPendingWindows().size();

  mpHandler->DispatchMessage(eEdModuleMsg_CreateLayout, nullptr);
  ASSERT_NE(pLights->GetWindow(), nullptr);
  ASSERT_NE(pSub->GetWindow(), nullptr);
  EXPECT_EQ(pLights->GetWindow()->GetLayoutBlock(), pBlock);
  EXPECT_EQ(pWindows->GetPendingWindows().size(), lPendingBefore + 1);
  EXPECT_EQ(pWindows->GetPendingWindows().back(), pLights->GetWindow());
  EXPECT_FALSE(pLights->GetWindow()->IsActive());
  EXPECT_EQ(mpTerrain->GetWindow(), nullptr);
  // The sub-mode's window is its parent's to host and delete.
  delete pSub->GetWindow();
}

}  // namespace
}  // namespace vyke
