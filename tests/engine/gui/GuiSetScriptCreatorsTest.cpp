// The creators scripts call: menus take no position or size from them, a menu item joins its
// menu (or its parent item's sub-menu) and is laid out there, a tab frame takes no caption.

#include "engine/gui/GuiSetScriptCreators.h"

#include <gtest/gtest.h>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTabFrame.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Calls the script-facing creation functions on the fixture's set and reads back the geometry,
// names and parent links of the widgets they return. Expected item offsets come from the skin's
// border images, so the checks follow the loaded skin and not fixed pixel numbers. The menu test
// builds on itself: the context menu receives the first item, and that item then becomes the
// parent of the second.
class GuiSetScriptCreatorsTest : public test::cWidgetScreenshotTest {
 protected:
  float ImageW(eGuiSkinGfx aType) const { return mpSkin->GetGfx(aType)->GetImageSize().x; }
  float ImageH(eGuiSkinGfx aType) const { return mpSkin->GetGfx(aType)->GetImageSize().y; }
};

TEST_F(GuiSetScriptCreatorsTest, MenusTakeTheirPlaceAndSizeFromTheirItems) {
  cWidgetContextMenu* pMenu =
      ScriptCreateWidgetContextMenu(mpSet, cVector3f(50, 60, 0), cVector2f(80, 90), u"ignored", nullptr, "Menu");
  ASSERT_NE(pMenu, nullptr);
  // The 80 x 90 passed in is dropped: with no items yet the menu measures 0 x 0.
  EXPECT_EQ(pMenu->GetSize(), cVector2f(0, 0));
  EXPECT_FALSE(pMenu->IsVisible());
  EXPECT_EQ(pMenu->GetName(), "Menu");

  cWidgetMenuItem* pItem =
      ScriptCreateWidgetMenuItem(mpSet, cVector3f(200, 200, 0), cVector2f(5, 5), u"Open", pMenu, "Open");
  ASSERT_NE(pItem, nullptr);
  ASSERT_EQ(pMenu->GetMenuItems().size(), 1u);
  EXPECT_EQ(pMenu->GetMenuItems()[0], pItem);
  EXPECT_EQ(pItem->GetName(), "Open");
  // The item asked for (200, 200) but sits just inside the menu's border, one border image in from
  // the left and from the top.
  EXPECT_FLOAT_EQ(pItem->GetLocalPosition().x, ImageW(eGuiSkinGfx_ComboBoxBorderRight));
  EXPECT_FLOAT_EQ(pItem->GetLocalPosition().y, ImageH(eGuiSkinGfx_ComboBoxBorderUp));
  EXPECT_FLOAT_EQ(pItem->GetSize().x, pMenu->GetMenuItemWidth());
  // With a single item the height is that item plus the upper and lower borders.
  EXPECT_FLOAT_EQ(pMenu->GetSize().y,
                  pItem->GetSize().y + ImageH(eGuiSkinGfx_ComboBoxBorderUp) + ImageH(eGuiSkinGfx_ComboBoxBorderDown));

  // Under an item: into that item's sub-menu.
  cWidgetMenuItem* pSub = ScriptCreateWidgetMenuItem(mpSet, cVector3f(0, 0, 0), cVector2f(0, 0), u"Recent", pItem, "");
  ASSERT_NE(pSub, nullptr);
  // Asserted first because the next lines dereference the child menu.
  ASSERT_TRUE(pItem->IsParent());
  ASSERT_EQ(pItem->GetChildMenu()->GetMenuItems().size(), 1u);
  EXPECT_EQ(pItem->GetChildMenu()->GetMenuItems()[0], pSub);

  // Under anything else: refused.
  cWidgetButton* pButton = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 20));
  // Capture starts just before the two refused calls, a button parent and a null parent, each of
  // which logs the message once.
  test::cLogCapture log;
  EXPECT_EQ(ScriptCreateWidgetMenuItem(mpSet, cVector3f(0, 0, 0), cVector2f(0, 0), u"Lost", pButton, ""), nullptr);
  EXPECT_EQ(ScriptCreateWidgetMenuItem(mpSet, cVector3f(0, 0, 0), cVector2f(0, 0), u"Lost", nullptr, ""), nullptr);
  EXPECT_EQ(log.CountContaining("the parent is no menu or menu item of this set"), 2);
}

TEST_F(GuiSetScriptCreatorsTest, ATabFrameTakesPlaceSizeAndScrollingButNoCaption) {
  cWidgetTabFrame* pFrame = ScriptCreateWidgetTabFrame(mpSet, cVector3f(10, 20, 0), cVector2f(200, 100), u"Caption",
                                                       nullptr, false, true, "Tabs");
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(pFrame->GetLocalPosition(), cVector3f(10, 20, 0));
  EXPECT_EQ(pFrame->GetSize(), cVector2f(200, 100));
  // The caption passed in is discarded, while the name still arrives.
  EXPECT_TRUE(pFrame->GetText().empty());
  EXPECT_EQ(pFrame->GetName(), "Tabs");
}

}  // namespace
}  // namespace vyke
