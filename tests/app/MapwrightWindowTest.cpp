// The level editor's main window on the real display: the layout blocks, the sidebar with one
// button per edit mode and the menu bar, read back from the window.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/Mapwright.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowEditModeSidebar.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/input/InputTypes.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// Starts the editor before each test, then compares the running window with fixed pixel numbers
// and with the editor's own mode list. The tests share these numbers: a menu bar 22 high, a
// sidebar 38 wide, and a sidebar button every 34 pixels. Sidebar buttons and edit modes are
// matched by index, so the order of the mode list decides which button a check looks at.
class MapwrightWindowTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    // A failed start returns from here, so no pass runs on an editor that is not up.
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    for (int i = 0; i < 3; ++i) Pass();
  }

};

TEST_F(MapwrightWindowTest, TheLayoutBlocksFollowTheScreen) {
  cEdWindowHandler* pWindows = mpEditor->GetWindowHandler();
  cEdLayoutBlock* pScreen = pWindows->GetLayoutBlock(0);
  ASSERT_NE(pScreen, nullptr);
  const float fW = pScreen->mvSize.x, fH = pScreen->mvSize.y;
  const float fColumn = cMapwright::GetRightColumnWidth(fW);
  struct cExpected {
    int mlId;
    cVector3f mvPos;
    cVector2f mvSize;
  };
  // The expected sizes derive from the screen and the right column's width. On a 1280 x 720 screen
  // with a 200 wide column, block 3 would span 1280 - 200 - 38 = 1042 by 720 - 50 - 22 = 648, with
  // block 5 directly below it at y = 670.
  const cExpected vBlocks[] = {
      {1, cVector3f(0, 22, 1), cVector2f(38, 0)},
      {2, cVector3f(fW - fColumn, 22, 1), cVector2f(fColumn, fH - 22)},
      {5, cVector3f(38, fH - 50, 1), cVector2f(fW - fColumn - 38, 50)},
      {3, cVector3f(38, 22, 1), cVector2f(fW - fColumn - 38, fH - 50 - 22)},
  };
  for (const cExpected& e : vBlocks) {
    SCOPED_TRACE(e.mlId);
    cEdLayoutBlock* pBlock = pWindows->GetLayoutBlock(e.mlId);
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock->mvPos, e.mvPos);
    EXPECT_EQ(pBlock->mvSize, e.mvSize);
  }
}

TEST_F(MapwrightWindowTest, TheMainWindowShowsTheMenuBarAndASidebarButtonPerMode) {
  cEdWindowEditModeSidebar* pSidebar = Sidebar();
  ASSERT_NE(pSidebar, nullptr);
  ASSERT_EQ(pSidebar->GetButtons().size(), 18u);
  // The height is 5 above the first button plus 18 steps of 34: 5 + 612 = 617.
  EXPECT_EQ(pSidebar->GetBGWidget()->GetSize(), cVector2f(38, 617));
  // Select is active after the start's reset.
  EXPECT_TRUE(pSidebar->GetButtons()[0]->IsPressed());
  EXPECT_FALSE(pSidebar->GetButtons()[1]->IsPressed());

  Shot();
  // Every icon carries its light mark at its centre; the gap between two buttons does not. The
  // window starts maximised, so all 18 lie on a screen of 22 + 617 or more.
  const cColor mark(0.95f, 0.95f, 0.95f, 1);
  const float fScreenH = mpSet->GetVirtualSize().y;
  int lOnScreen = 0;
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const float fTop = 22 + 5 + 34.0f * i;
    // The last button starts at 22 + 5 + 34 * 17 = 605 and its step ends at 639, so a lower screen
    // leaves the loop early.
    if (fTop + 34 > fScreenH) break;
    ++lOnScreen;
    EXPECT_TRUE(Near(Pixel(3 + 16, fTop + 16), mark, 0.08f));
    // Offset 33 is the last row of the 34 pixel step.
    EXPECT_FALSE(Near(Pixel(3 + 16, fTop + 33), mark, 0.08f));
  }
  EXPECT_EQ(lOnScreen, fScreenH >= 22 + 617 ? 18 : lOnScreen);
  // The bar across the top differs from the background below it.
  const cColor background = Pixel(600, 300);
  // Row 8 lies inside the 22 high bar, row 300 well below it.
  EXPECT_FALSE(Near(Pixel(600, 8), background, 0.02f));
}

TEST_F(MapwrightWindowTest, EachTopLevelModeOwnsTheIconItsButtonShowsAndSubModesHaveNone) {
  cEdWindowEditModeSidebar* pSidebar = Sidebar();
  ASSERT_NE(pSidebar, nullptr);
  const auto& vModes = mpEditor->GetEditModeHandler()->GetEditModes();
  // Equal counts come first because the loop indexes both lists with i.
  ASSERT_EQ(pSidebar->GetButtons().size(), vModes.size());
  cGui* pGui = mpEngine->GetGui();
  int lSubModes = 0;
  for (size_t i = 0; i < vModes.size(); ++i) {
    SCOPED_TRACE(cString::To8Char(vModes[i]->GetName()));
    ASSERT_NE(vModes[i]->GetIcon(), nullptr);
    EXPECT_TRUE(pGui->IsGfxLive(vModes[i]->GetIcon()));
    // Pointers are compared, so the button must show the mode's own element, not a lookalike.
    EXPECT_EQ(pSidebar->GetButtons()[i]->GetImage(), vModes[i]->GetIcon());
    for (int j = 0; j < vModes[i]->GetSubModeNum(); ++j) {
      EXPECT_EQ(vModes[i]->GetSubMode(j)->GetIcon(), nullptr);
      ++lSubModes;
    }
  }
  // Terrain and the static-object batcher bring sub-modes along.
  EXPECT_GE(lSubModes, 2);
}

TEST_F(MapwrightWindowTest, CtrlZeroActivatesTheTenthMode) {
  cEdWindowEditModeSidebar* pSidebar = Sidebar();
  ASSERT_NE(pSidebar, nullptr);
  ASSERT_EQ(pSidebar->GetButtons().size(), 18u);
  // Indices start at 0, so the tenth button is 9.
  cWidgetButton* pTenth = pSidebar->GetButtons()[9];
  EXPECT_NE(pTenth->GetToolTip().find(u"(CTRL+0)"), tWString::npos);
  iEdEditMode* pMode = mpEditor->GetEditModeHandler()->GetEditModes()[9];
  // The key enters through the GUI, so the shortcut's whole route is exercised, not just the mode
  // switch.
  mpEngine->GetGui()->ForwardKeyPress(cKeyPress(eKey_0, '0', eKeyModifier_Ctrl));
  for (int i = 0; i < 2; ++i) Pass();
  EXPECT_EQ(mpEditor->GetActiveEditMode(), pMode);
  EXPECT_TRUE(pTenth->IsPressed());
  // The first button is the one pressed at start, so the switch must also release it.
  EXPECT_FALSE(pSidebar->GetButtons()[0]->IsPressed());
}

}  // namespace
}  // namespace vyke
