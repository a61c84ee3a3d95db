// Menus on the real window with the filled-rectangle skin: context-menu layout and frame, the
// highlight, sub-menus opened by hovering and by clicks, Escape, picking an item, shortcut texts,
// the main menu, and the set's menu z that opening and closing menus must not use up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

class WidgetMenuTest : public test::cWidgetScreenshotTest {
 protected:
  // The GUI module gets an input module, whose keyboard names the shortcuts.
  void SetUp() override {
    cWidgetScreenshotTest::SetUp();
    if (HasFatalFailure()) return;
    mpGui.reset();
    mpLowLevelInput = std::make_unique<cLowLevelInputSDL>(Device(), Device());
    mpInput = std::make_unique<cInput>(mpLowLevelInput.get());
    mpGui = std::make_unique<cGui>();
    mpGui->Init(Resources(), Graphics(), nullptr, nullptr, mpInput.get());
    mpSkin = mpGui->CreateSkin("gui_test_rects.skin");
    ASSERT_NE(mpSkin, nullptr);
    mpSet = mpGui->CreateSet("Menus", mpSkin);
    mpSet->SetVirtualSize(cVector2f(kW, kH), -1000, 1000);
    mpGui->SetFocus(mpSet);
  }
  void TearDown() override {
    mpGui.reset();
    mpInput.reset();
    mpLowLevelInput.reset();
    cWidgetScreenshotTest::TearDown();
  }

  float ImageW(eGuiSkinGfx aType) const { return mpSkin->GetGfx(aType)->GetImageSize().x; }
  float ImageH(eGuiSkinGfx aType) const { return mpSkin->GetGfx(aType)->GetImageSize().y; }
  float Attr(eGuiSkinAttribute aType) const { return mpSkin->GetAttribute(aType).x; }
  // Both paddings, the check and arrow room around an item's text.
  float ItemPad() const {
    return 2 * Attr(eGuiSkinAttribute_ContextMenuItemHPadding) + Attr(eGuiSkinAttribute_ContextMenuItemCheckSize) +
           Attr(eGuiSkinAttribute_ContextMenuItemTextLeftPadding) +
           Attr(eGuiSkinAttribute_ContextMenuItemTextRightPadding) + Attr(eGuiSkinAttribute_ContextMenuItemArrowSize);
  }
  float TextLength(const tWString& asText) const {
    return mpSkin->GetFont(eGuiSkinFont_Default)->mpFont->GetLength(
        cVector2f(iWidgetMenu::kFontSize, iWidgetMenu::kFontSize), asText);
  }
  float TextItemHeight() const { return 2 * Attr(eGuiSkinAttribute_ContextMenuItemVPadding) + iWidgetMenu::kFontSize; }

  void Move(const cVector2f& avPos) { test::MoveMouse(mpSet, avPos); }
  void MoveOnto(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    Move(cVector2f(vPos.x + apWidget->GetSize().x * 0.5f, vPos.y + apWidget->GetSize().y * 0.5f));
  }
  void Click(iWidget* apWidget) {
    MoveOnto(apWidget);
    test::MouseDown(mpSet, eGuiMouseButton_Left);
    test::MouseUp(mpSet, eGuiMouseButton_Left);
  }
  // The menu's background as the frame draws it, inside the corners, or the highlight of its
  // last item over it.
  bool ShowsMenuBackground(iWidget* apMenu) {
    const cVector3f& vPos = apMenu->GetGlobalPosition();
    const cVector2f& vSize = apMenu->GetSize();
    const cColor bg = SkinColor(eGuiSkinGfx_ButtonUpBackground);
    const cColor highlight = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
    const int lY = static_cast<int>(vPos.y + vSize.y - ActiveSize(eGuiSkinGfx_ComboBoxCornerRD).y - 1);
    auto Shows = [&](int alX) { return PixelIs(alX, lY, bg) || PixelIs(alX, lY, highlight); };
    return Shows(static_cast<int>(vPos.x + ActiveSize(eGuiSkinGfx_ComboBoxCornerLU).x) + 1) &&
           Shows(static_cast<int>(vPos.x + vSize.x - ActiveSize(eGuiSkinGfx_ComboBoxCornerRD).x) - 2);
  }

  std::unique_ptr<cLowLevelInputSDL> mpLowLevelInput;
  std::unique_ptr<cInput> mpInput;
};

TEST_F(WidgetMenuTest, AContextMenuGrowsFromZeroToFitItsItemsAndDrawsItsFrameAndHighlight) {
  cWidgetContextMenu* pMenu = mpSet->CreateWidgetContextMenu();
  EXPECT_FALSE(pMenu->IsVisible());
  EXPECT_FLOAT_EQ(pMenu->GetSize().x, 0);
  EXPECT_FLOAT_EQ(pMenu->GetSize().y, 0);

  cWidgetMenuItem* pOpen = pMenu->AddMenuItem(u"Open");
  const float fRight = ImageW(eGuiSkinGfx_ComboBoxBorderRight), fLeft = ImageW(eGuiSkinGfx_ComboBoxBorderLeft);
  const float fUp = ImageH(eGuiSkinGfx_ComboBoxBorderUp), fDown = ImageH(eGuiSkinGfx_ComboBoxBorderDown);
  EXPECT_FLOAT_EQ(pOpen->GetLocalPosition().x, fRight);
  EXPECT_FLOAT_EQ(pOpen->GetLocalPosition().y, fUp);
  EXPECT_FLOAT_EQ(pOpen->GetSize().y, TextItemHeight());
  const float fItemWidth = ItemPad() + TextLength(u"Open");
  EXPECT_NEAR(pOpen->GetSize().x, fItemWidth, 1e-3f);
  EXPECT_NEAR(pMenu->GetSize().x, fItemWidth + fRight + fLeft, 1e-3f);
  EXPECT_FLOAT_EQ(pMenu->GetSize().y, fUp + fDown + TextItemHeight());

  // A wider item widens every item.
  cWidgetMenuItem* pSave = pMenu->AddMenuItem(u"Save everything");
  const float fWide = ItemPad() + TextLength(u"Save everything");
  EXPECT_NEAR(pOpen->GetSize().x, fWide, 1e-3f);
  EXPECT_NEAR(pSave->GetSize().x, fWide, 1e-3f);

  mpSet->ShowContextMenu(pMenu, cVector3f(40, 30, 0));
  EXPECT_EQ(mpSet->GetAttentionWidget(), pMenu);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pMenu);
  Shot();
  EXPECT_TRUE(ShowsMenuBackground(pMenu));
  // Left of the menu nothing is drawn.
  EXPECT_TRUE(PixelIs(38, 40, cColor(0, 0, 0, 1)));

  // The item under the mouse is highlighted across its whole width.
  MoveOnto(pSave);
  EXPECT_EQ(pMenu->GetHighlightedItem(), pSave);
  Shot();
  const cVector3f& vSave = pSave->GetGlobalPosition();
  const cColor highlight = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const std::pair<int, int> row = RowRun(static_cast<int>(vSave.y + 1), 0, kW, highlight);
  EXPECT_NEAR(row.first, vSave.x, 1.01f);
  EXPECT_NEAR(row.second, vSave.x + pSave->GetSize().x, 1.01f);
}

// The item separation stands between two text items only.
TEST_F(WidgetMenuTest, ASeparatorAddsNoSeparationBeforeOrAfterIt) {
  cWidgetContextMenu* pMenu = mpSet->CreateWidgetContextMenu();
  cWidgetMenuItem* pA = pMenu->AddMenuItem(u"A");
  cWidgetMenuItem* pB = pMenu->AddMenuItem(u"B");
  pMenu->AddSeparator();
  cWidgetMenuItem* pSep = pMenu->GetMenuItems().back();
  cWidgetMenuItem* pC = pMenu->AddMenuItem(u"C");
  ASSERT_TRUE(pSep->IsSeparator());
  const float fGap = Attr(eGuiSkinAttribute_ContextMenuItemSeparation);
  ASSERT_GT(fGap, 0);
  auto Bottom = [](cWidgetMenuItem* apItem) { return apItem->GetLocalPosition().y + apItem->GetSize().y; };
  EXPECT_FLOAT_EQ(pB->GetLocalPosition().y, Bottom(pA) + fGap);
  EXPECT_FLOAT_EQ(pSep->GetLocalPosition().y, Bottom(pB));
  EXPECT_FLOAT_EQ(pC->GetLocalPosition().y, Bottom(pSep));
  EXPECT_FLOAT_EQ(pSep->GetSize().y,
                  2 * Attr(eGuiSkinAttribute_ContextMenuItemVPadding) + Attr(eGuiSkinAttribute_MenuSeparatorHeight));
  EXPECT_FLOAT_EQ(pMenu->GetSize().y, Bottom(pC) + ImageH(eGuiSkinGfx_ComboBoxBorderDown));
}

TEST_F(WidgetMenuTest, AHoveredItemOpensItsSubMenuAfterHalfASecondOnTheRightOrOnTheLeftAtTheEdge) {
  struct tCase {
    float mfMenuX;
    bool mbLeft;
  };
  for (const tCase& c : {tCase{20, false}, tCase{200, true}}) {
    cWidgetContextMenu* pMenu = mpSet->CreateWidgetContextMenu();
    pMenu->AddMenuItem(u"First");
    cWidgetMenuItem* pMore = pMenu->AddMenuItem(u"More");
    pMore->AddMenuItem(u"Deeper item");
    auto* pSub = static_cast<cWidgetContextMenu*>(pMore->GetChildMenu());
    ASSERT_NE(pSub, nullptr);
    EXPECT_EQ(pSub->GetParentItem(), pMore);
    EXPECT_EQ(pSub->GetParent(), pMenu);
    mpSet->ShowContextMenu(pMenu, cVector3f(c.mfMenuX, 20, 0));
    MoveOnto(pMore);

    // 0.2 + 0.2 s: still closed; leaving the item meanwhile starts the wait again.
    Shot(0.2f);
    Shot(0.2f);
    EXPECT_FALSE(pSub->IsVisible());
    MoveOnto(pMenu->GetMenuItems().front());
    EXPECT_FLOAT_EQ(pMore->GetHoverTime(), 0);
    MoveOnto(pMore);
    Shot(0.2f);
    Shot(0.2f);
    EXPECT_FALSE(pSub->IsVisible());
    Shot(0.2f);
    ASSERT_TRUE(pSub->IsVisible()) << c.mfMenuX;
    EXPECT_EQ(mpSet->GetFocusedWidget(), pSub);
    EXPECT_EQ(mpSet->GetAttentionWidget(), pMenu);

    const cVector3f& vMenu = pMenu->GetGlobalPosition();
    const cVector3f& vSub = pSub->GetGlobalPosition();
    const float fExpectedX = c.mbLeft ? vMenu.x - pSub->GetSize().x : vMenu.x + pMenu->GetSize().x;
    EXPECT_FLOAT_EQ(vSub.x, fExpectedX);
    EXPECT_FLOAT_EQ(vSub.y, vMenu.y + pMore->GetLocalPosition().y);
    // A sub-menu of a context menu stands at its parent's z and takes no step of the set's z.
    EXPECT_FLOAT_EQ(vSub.z, vMenu.z);
    EXPECT_FLOAT_EQ(mpSet->GetContextMenuZ(), vMenu.z + cGuiSet::kContextMenuZStep);
    Shot();
    EXPECT_TRUE(ShowsMenuBackground(pSub));
    EXPECT_TRUE(ShowsMenuBackground(pMenu));

    pMenu->Hide();
    EXPECT_FALSE(pSub->IsVisible());
    EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
    mpSet->DestroyWidget(pMenu);
    EXPECT_TRUE(mpSet->GetWidgetList().size() <= 3u) << "the tool-tip widgets stay";
  }
}

TEST_F(WidgetMenuTest, EscapeInASubMenuHidesOnlyItAndGivesTheFocusToItsParent) {
  cWidgetContextMenu* pMenu = mpSet->CreateWidgetContextMenu();
  cWidgetMenuItem* pMore = pMenu->AddMenuItem(u"More");
  cWidgetMenuItem* pDeep = pMore->AddMenuItem(u"Deeper item");
  auto* pSub = static_cast<cWidgetContextMenu*>(pMore->GetChildMenu());
  mpSet->ShowContextMenu(pMenu, cVector3f(20, 20, 0));
  MoveOnto(pMore);
  Shot(0.6f);
  ASSERT_TRUE(pSub->IsVisible());
  MoveOnto(pDeep);
  EXPECT_EQ(pSub->GetHighlightedItem(), pDeep);

  test::KeyPress(mpSet, eKey_Escape);
  EXPECT_FALSE(pSub->IsVisible());
  EXPECT_TRUE(pMenu->IsVisible());
  EXPECT_EQ(mpSet->GetFocusedWidget(), pMenu);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pMenu);
  Shot();
  EXPECT_TRUE(ShowsMenuBackground(pMenu));
  // Where the sub-menu stood nothing is drawn any more, and it stays closed.
  const cVector3f& vSub = pSub->GetGlobalPosition();
  EXPECT_TRUE(PixelIs(static_cast<int>(vSub.x + pSub->GetSize().x * 0.5f), static_cast<int>(vSub.y + 4),
                      cColor(0, 0, 0, 1)));
  EXPECT_FALSE(pSub->IsVisible());

  // A second Escape closes the top-level menu.
  test::KeyPress(mpSet, eKey_Escape);
  EXPECT_FALSE(pMenu->IsVisible());
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
}

// What a callback of a picked item finds.
struct cPickProbe {
  static bool Picked(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
    (void)apWidget;
    (void)aData;
    auto* pProbe = static_cast<cPickProbe*>(apObject);
    ++pProbe->mlCalls;
    pProbe->mbMenuVisible = pProbe->mpMenu->IsVisible();
    pProbe->mbSubVisible = pProbe->mpSub->IsVisible();
    pProbe->mpAttention = pProbe->mpMenu->GetSet()->GetAttentionWidget();
    return true;
  }
  iWidget* mpMenu = nullptr;
  iWidget* mpSub = nullptr;
  int mlCalls = 0;
  bool mbMenuVisible = true;
  bool mbSubVisible = true;
  iWidget* mpAttention = nullptr;
};

TEST_F(WidgetMenuTest, PickingAnItemHidesTheWholeTreeBeforeItsCallbacksRun) {
  test::cTestWidget* pOwner = test::cTestWidget::Create(mpSet, cVector3f(0, 200, 0), cVector2f(20, 20));
  mpSet->SetAttentionWidget(pOwner, true);
  cWidgetContextMenu* pMenu = mpSet->CreateWidgetContextMenu(pOwner);
  cWidgetMenuItem* pMore = pMenu->AddMenuItem(u"More");
  cWidgetMenuItem* pDeep = pMore->AddMenuItem(u"Deeper item");
  cPickProbe probe;
  probe.mpMenu = pMenu;
  probe.mpSub = pMore->GetChildMenu();
  pDeep->AddCallback(eGuiMessage_ButtonPressed, &probe, cPickProbe::Picked);
  pMenu->SavePrevAttentionWidget();
  mpSet->ShowContextMenu(pMenu, cVector3f(20, 20, 0));
  MoveOnto(pMore);
  Shot(0.6f);
  ASSERT_TRUE(probe.mpSub->IsVisible());

  Click(pDeep);
  EXPECT_EQ(probe.mlCalls, 1);
  EXPECT_FALSE(probe.mbMenuVisible);
  EXPECT_FALSE(probe.mbSubVisible);
  EXPECT_EQ(probe.mpAttention, pOwner);
  Shot();
  EXPECT_FALSE(ShowsMenuBackground(pMenu));
  EXPECT_FLOAT_EQ(mpSet->GetContextMenuZ(), cGuiSet::kFirstContextMenuZ);
}

TEST_F(WidgetMenuTest, ShortcutsAreNamedAfterTheTextJoinedWithACommaAndWidenTheMenu) {
  cWidgetContextMenu* pMenu = mpSet->CreateWidgetContextMenu();
  cWidgetMenuItem* pSave = pMenu->AddMenuItem(u"Save");
  pSave->AddShortcut(eKeyModifier_Ctrl, eKey_S);
  pSave->AddShortcut(eKeyModifier_None, eKey_F2);
  iKeyboard* pKeyboard = mpInput->GetKeyboard();
  const tString sExpected = pKeyboard->ModifierKeyToString(eKeyModifier_Ctrl) + "+" + pKeyboard->KeyToString(eKey_S) +
                            "," + pKeyboard->KeyToString(eKey_F2);
  EXPECT_EQ(cString::To8Char(pSave->GetShortcutText()), sExpected);
  const float fWidth = ItemPad() + TextLength(u"Save") + TextLength(pSave->GetShortcutText());
  EXPECT_NEAR(pSave->GetSize().x, fWidth, 1e-3f);

  // The shortcut presses the item, also while its menu is hidden.
  test::cMessageCounter presses;
  presses.Watch(pSave, eGuiMessage_ButtonPressed);
  test::KeyPress(mpSet, eKey_F2);
  EXPECT_EQ(presses.mlCount, 1);

  // The shortcut text stands right-aligned at the arrow position, left of it the item is plain.
  mpSet->ShowContextMenu(pMenu, cVector3f(10, 10, 0));
  Shot();
  const cVector3f& vItem = pSave->GetGlobalPosition();
  const float fArrowX = vItem.x + pMenu->GetArrowOffset().x;
  const cColor bg = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  int lTextPixels = 0;
  for (int y = static_cast<int>(vItem.y); y < static_cast<int>(vItem.y + pSave->GetSize().y); ++y)
    for (int x = static_cast<int>(fArrowX - TextLength(pSave->GetShortcutText())); x < static_cast<int>(fArrowX); ++x)
      if (!PixelIs(x, y, bg)) ++lTextPixels;
  EXPECT_GT(lTextPixels, 20);
}

TEST_F(WidgetMenuTest, ClearingAMenuForgetsItsHighlightedItem) {
  cWidgetContextMenu* pMenu = mpSet->CreateWidgetContextMenu();
  cWidgetMenuItem* pItem = pMenu->AddMenuItem(u"Item");
  mpSet->ShowContextMenu(pMenu, cVector3f(10, 10, 0));
  MoveOnto(pItem);
  ASSERT_EQ(pMenu->GetHighlightedItem(), pItem);
  pMenu->ClearMenuItems();
  EXPECT_EQ(pMenu->GetHighlightedItem(), nullptr);
  EXPECT_TRUE(pMenu->GetMenuItems().empty());
  // Cleared, the menu is as new: of size zero, and its next first item stands at the top.
  EXPECT_FLOAT_EQ(pMenu->GetSize().x, 0);
  EXPECT_FLOAT_EQ(pMenu->GetSize().y, 0);
  cWidgetMenuItem* pNew = pMenu->AddMenuItem(u"New");
  EXPECT_FLOAT_EQ(pNew->GetLocalPosition().y, ImageH(eGuiSkinGfx_ComboBoxBorderUp));
  EXPECT_NEAR(pMenu->GetSize().x, ItemPad() + TextLength(u"New") + ImageW(eGuiSkinGfx_ComboBoxBorderRight) +
                                      ImageW(eGuiSkinGfx_ComboBoxBorderLeft), 1e-3f);
  // It draws unhighlighted.
  Shot();
  const cVector3f& vNew = pNew->GetGlobalPosition();
  EXPECT_TRUE(RowRun(static_cast<int>(vNew.y + 1), 0, kW, SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack)).first < 0);

  // An item destroyed by itself leaves its menu's list and highlight too.
  MoveOnto(pNew);
  ASSERT_EQ(pMenu->GetHighlightedItem(), pNew);
  mpSet->DestroyWidget(pNew);
  EXPECT_EQ(pMenu->GetHighlightedItem(), nullptr);
  EXPECT_TRUE(pMenu->GetMenuItems().empty());
}

TEST_F(WidgetMenuTest, AMainMenuOpensASubMenuBelowAClickedItemOnlyAndClosesItForAnother) {
  cWidgetMainMenu* pMain = mpSet->CreateWidgetMainMenu();
  EXPECT_FLOAT_EQ(pMain->GetSize().x, kW);
  EXPECT_FLOAT_EQ(pMain->GetSize().y, mpSkin->GetFont(eGuiSkinFont_Default)->mvSize.y + 8);
  cWidgetMenuItem* pFile = pMain->AddMenuItem(u"File");
  cWidgetMenuItem* pEdit = pMain->AddMenuItem(u"Edit");
  pFile->AddMenuItem(u"Open");
  pEdit->AddMenuItem(u"Undo");
  const float fTextPad = Attr(eGuiSkinAttribute_MainMenuItemTextPadding);
  EXPECT_FLOAT_EQ(pFile->GetLocalPosition().x, 3);
  EXPECT_NEAR(pFile->GetSize().x, 2 * fTextPad + TextLength(u"File"), 1e-3f);
  EXPECT_NEAR(pEdit->GetLocalPosition().x,
              3 + 3 + pFile->GetSize().x + Attr(eGuiSkinAttribute_MainMenuItemSeparation), 1e-3f);

  // Hovering opens nothing.
  MoveOnto(pFile);
  Shot(1.0f);
  EXPECT_FALSE(pFile->IsMenuOpen());
  // A click opens it at the next update, below the item.
  test::MouseDown(mpSet, eGuiMouseButton_Left);
  test::MouseUp(mpSet, eGuiMouseButton_Left);
  EXPECT_FALSE(pFile->IsMenuOpen());
  Shot();
  ASSERT_TRUE(pFile->IsMenuOpen());
  iWidgetMenu* pSub = pFile->GetChildMenu();
  EXPECT_FLOAT_EQ(pSub->GetGlobalPosition().x, pMain->GetGlobalPosition().x + pFile->GetLocalPosition().x);
  EXPECT_FLOAT_EQ(pSub->GetGlobalPosition().y,
                  pMain->GetGlobalPosition().y + pFile->GetLocalPosition().y + pFile->GetSize().y);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pMain);
  Shot();
  EXPECT_TRUE(ShowsMenuBackground(pSub));

  // Onto the other item: the open one closes and the other stays closed until clicked.
  MoveOnto(pEdit);
  Shot();
  Shot();
  EXPECT_FALSE(pFile->IsMenuOpen());
  EXPECT_FALSE(pEdit->IsMenuOpen());
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
}

// Opening and closing menus many times keeps their z where the first opening put it, inside the
// set's z range: every step a menu takes comes back when it hides.
TEST_F(WidgetMenuTest, MenusOpenedAndClosedAHundredAndFiftyTimesStayInsideTheZRange) {
  cWidgetMainMenu* pMain = mpSet->CreateWidgetMainMenu();
  cWidgetMenuItem* pFile = pMain->AddMenuItem(u"File");
  pFile->AddMenuItem(u"Open");
  cWidgetContextMenu* pContext = mpSet->CreateWidgetContextMenu();
  pContext->AddMenuItem(u"Copy");
  iWidgetMenu* pSub = pFile->GetChildMenu();
  for (int i = 0; i < 150; ++i) {
    Click(pFile);
    mpSet->Update(1.0f / 60);
    ASSERT_TRUE(pSub->IsVisible()) << i;
    ASSERT_FLOAT_EQ(pSub->GetGlobalPosition().z, cGuiSet::kFirstContextMenuZ) << i;
    test::KeyPress(mpSet, eKey_Escape);
    mpSet->Update(1.0f / 60);
    ASSERT_FALSE(pSub->IsVisible()) << i;
    // Off the item, so that the next click is what opens it again.
    Move(cVector2f(200, 200));

    mpSet->ShowContextMenu(pContext, cVector3f(100, 100, 0));
    ASSERT_FLOAT_EQ(pContext->GetGlobalPosition().z, cGuiSet::kFirstContextMenuZ) << i;
    test::KeyPress(mpSet, eKey_Escape);
    ASSERT_FALSE(pContext->IsVisible()) << i;
  }
  EXPECT_FLOAT_EQ(mpSet->GetContextMenuZ(), cGuiSet::kFirstContextMenuZ);
  // Two menus open at once: the later on top, and both steps come back.
  Click(pFile);
  mpSet->Update(1.0f / 60);
  ASSERT_TRUE(pSub->IsVisible());
  mpSet->ShowContextMenu(pContext, cVector3f(100, 100, 0));
  EXPECT_GT(pContext->GetGlobalPosition().z, pSub->GetGlobalPosition().z);
  EXPECT_LT(pContext->GetGlobalPosition().z, mpSet->GetVirtualMaxZ());
  pMain->Hide();
  pContext->Hide();
  EXPECT_FLOAT_EQ(mpSet->GetContextMenuZ(), cGuiSet::kFirstContextMenuZ);
  // A menu destroyed while open gives its step back too.
  mpSet->ShowContextMenu(pContext, cVector3f(100, 100, 0));
  mpSet->SetAttentionWidget(nullptr, true);
  mpSet->DestroyWidget(pContext);
  EXPECT_FLOAT_EQ(mpSet->GetContextMenuZ(), cGuiSet::kFirstContextMenuZ);
}

// The first of two open menus closes: a menu opened next still goes on top of the one left open,
// one step above it, and the steps come back once every menu is closed.
TEST_F(WidgetMenuTest, AMenuOpenedAfterTheFirstOfTwoClosedGoesAboveTheOneLeft) {
  cWidgetMainMenu* pMain = mpSet->CreateWidgetMainMenu();
  cWidgetMenuItem* pFile = pMain->AddMenuItem(u"File");
  pFile->AddMenuItem(u"Open");
  iWidgetMenu* pSub = pFile->GetChildMenu();
  cWidgetContextMenu* pFirstContext = mpSet->CreateWidgetContextMenu();
  pFirstContext->AddMenuItem(u"Copy");
  cWidgetContextMenu* pNextContext = mpSet->CreateWidgetContextMenu();
  pNextContext->AddMenuItem(u"Paste");
  const float fStep = cGuiSet::kContextMenuZStep;

  Click(pFile);
  mpSet->Update(1.0f / 60);
  ASSERT_TRUE(pSub->IsVisible());
  mpSet->ShowContextMenu(pFirstContext, cVector3f(100, 100, 0));
  ASSERT_FLOAT_EQ(pSub->GetGlobalPosition().z, cGuiSet::kFirstContextMenuZ);
  ASSERT_FLOAT_EQ(pFirstContext->GetGlobalPosition().z, cGuiSet::kFirstContextMenuZ + fStep);
  pMain->Hide();
  ASSERT_FALSE(pSub->IsVisible());
  ASSERT_TRUE(pFirstContext->IsVisible());
  mpSet->ShowContextMenu(pNextContext, cVector3f(120, 120, 0));
  EXPECT_FLOAT_EQ(pNextContext->GetGlobalPosition().z, cGuiSet::kFirstContextMenuZ + 2 * fStep);
  EXPECT_GT(pNextContext->GetGlobalPosition().z, pFirstContext->GetGlobalPosition().z);
  pFirstContext->Hide();
  EXPECT_FLOAT_EQ(mpSet->GetContextMenuZ(), cGuiSet::kFirstContextMenuZ + 3 * fStep);
  pNextContext->Hide();
  EXPECT_FLOAT_EQ(mpSet->GetContextMenuZ(), cGuiSet::kFirstContextMenuZ);
}

// A context-menu item shows, at the menu's positions, the arrow of its sub-menu in the arrow's own
// size, the check mark of its own enabled state when checked, and a separator draws its line across
// the item less the separator padding on both sides, two pixels above its middle.
TEST_F(WidgetMenuTest, ItemsDrawTheirArrowCheckMarkAndSeparatorLineWhereTheMenuPlacesThem) {
  cWidgetContextMenu* pMenu = mpSet->CreateWidgetContextMenu();
  cWidgetMenuItem* pRecent = pMenu->AddMenuItem(u"Recent");
  pRecent->AddMenuItem(u"level.map");
  cWidgetMenuItem* pGrid = pMenu->AddMenuItem(u"Grid");
  pGrid->SetChecked(true);
  cWidgetMenuItem* pLocked = pMenu->AddMenuItem(u"Locked");
  pLocked->SetChecked(true);
  pLocked->SetEnabled(false);
  pMenu->AddSeparator();
  cWidgetMenuItem* pSep = pMenu->GetMenuItems().back();
  cWidgetMenuItem* pQuit = pMenu->AddMenuItem(u"Quit");
  mpSet->ShowContextMenu(pMenu, cVector3f(20, 20, 0));
  // The mouse away from the menu: no highlight over the items.
  Move(cVector2f(300, 230));
  Shot();

  const cColor arrow = SkinColor(eGuiSkinGfx_MenuItemArrow);
  const cColor checkOn = SkinColor(eGuiSkinGfx_MenuEnabledChecked);
  const cColor checkOff = SkinColor(eGuiSkinGfx_MenuDisabledChecked);
  const cColor line = SkinColor(eGuiSkinGfx_MenuSeparatorLine);
  const cColor bg = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  for (const cColor& c : {arrow, checkOn, checkOff, line}) ASSERT_FALSE(Near(c, bg));
  ASSERT_FALSE(Near(checkOn, checkOff));

  // The positions the layout gives: arrow at (item width - (arrow size + h padding), arrow size / 2),
  // check at (h padding, v padding).
  const float fHPad = Attr(eGuiSkinAttribute_ContextMenuItemHPadding);
  const float fVPad = Attr(eGuiSkinAttribute_ContextMenuItemVPadding);
  const float fArrowSize = Attr(eGuiSkinAttribute_ContextMenuItemArrowSize);
  const float fItemW = pRecent->GetSize().x;
  ASSERT_FLOAT_EQ(pMenu->GetArrowOffset().x, fItemW - (fArrowSize + fHPad));
  ASSERT_FLOAT_EQ(pMenu->GetArrowOffset().y, fArrowSize * 0.5f);
  ASSERT_FLOAT_EQ(pMenu->GetCheckOffset().x, fHPad);
  ASSERT_FLOAT_EQ(pMenu->GetCheckOffset().y, fVPad);

  // The arrow, in its own size, only on the item with a sub-menu.
  const cVector2f vArrow = ActiveSize(eGuiSkinGfx_MenuItemArrow);
  for (cWidgetMenuItem* pItem : {pRecent, pGrid, pQuit}) {
    const cVector3f v = pItem->GetGlobalPosition() + pMenu->GetArrowOffset();
    const auto run = RowRun(static_cast<int>(v.y + vArrow.y * 0.5f), static_cast<int>(pItem->GetGlobalPosition().x),
                            static_cast<int>(pItem->GetGlobalPosition().x + fItemW), arrow);
    if (pItem == pRecent) {
      EXPECT_EQ(run.first, static_cast<int>(v.x));
      // Read up to the item's right edge, which the test skin's wide arrow passes.
      EXPECT_EQ(run.second, static_cast<int>(std::min(v.x + vArrow.x, pItem->GetGlobalPosition().x + fItemW)));
    } else {
      EXPECT_LT(run.first, 0) << cString::To8Char(pItem->GetText());
    }
  }

  // The check marks: the enabled one on "Grid", the disabled one on "Locked", none on "Quit".
  const cVector2f vCheck = ActiveSize(eGuiSkinGfx_MenuEnabledChecked);
  const auto CheckPixel = [&](cWidgetMenuItem* apItem) {
    const cVector3f v = apItem->GetGlobalPosition() + pMenu->GetCheckOffset();
    return Pixel(static_cast<int>(v.x + vCheck.x * 0.5f), static_cast<int>(v.y + vCheck.y * 0.5f));
  };
  ASSERT_TRUE(pMenu->IsVisible());
  EXPECT_TRUE(Near(CheckPixel(pGrid), checkOn));
  EXPECT_TRUE(Near(CheckPixel(pLocked), checkOff));
  EXPECT_TRUE(Near(CheckPixel(pQuit), bg));

  // The texts: the skin's default font colour, its disabled font colour on the item that is not
  // enabled, and the highlight colour on the item under the mouse. The glyph pixel farthest from
  // the background behind it shows the colour the text is drawn in.
  const auto TextColour = [&](cWidgetMenuItem* apItem, const cColor& aBack) {
    const cVector3f v = apItem->GetGlobalPosition() + pMenu->GetTextOffset();
    cColor best = aBack;
    float fBest = 0;
    for (int y = static_cast<int>(v.y); y < static_cast<int>(v.y + iWidgetMenu::kFontSize); ++y)
      for (int x = static_cast<int>(v.x); x < static_cast<int>(v.x + TextLength(apItem->GetText())); ++x) {
        const cColor p = Pixel(x, y);
        const float f = std::fabs(p.r - aBack.r) + std::fabs(p.g - aBack.g) + std::fabs(p.b - aBack.b);
        if (f > fBest) {
          fBest = f;
          best = p;
        }
      }
    return best;
  };
  const cColor normal = mpSkin->GetFont(eGuiSkinFont_Default)->mColor;
  const cColor disabled = mpSkin->GetFont(eGuiSkinFont_Disabled)->mColor;
  ASSERT_FALSE(Near(normal, disabled, 0.1f));
  EXPECT_TRUE(Near(TextColour(pGrid, bg), normal, 0.06f));
  EXPECT_TRUE(Near(TextColour(pLocked, bg), disabled, 0.06f));

  // The separator's line.
  const float fSepPad = Attr(eGuiSkinAttribute_MenuSeparatorPadding);
  const cVector3f vSep = pSep->GetGlobalPosition();
  // Read across the middle of the line, which may start between two pixel rows.
  const float fLineY = vSep.y + pSep->GetSize().y * 0.5f - 1;
  const float fLineH = Attr(eGuiSkinAttribute_MenuSeparatorHeight);
  const auto lineRun = RowRun(static_cast<int>(fLineY + fLineH * 0.5f), static_cast<int>(vSep.x),
                              static_cast<int>(vSep.x + pSep->GetSize().x), line);
  EXPECT_EQ(lineRun.first, static_cast<int>(vSep.x + fSepPad));
  EXPECT_EQ(lineRun.second, static_cast<int>(vSep.x + pSep->GetSize().x - fSepPad));
  EXPECT_LT(RowRun(static_cast<int>(fLineY - 1), static_cast<int>(vSep.x),
                   static_cast<int>(vSep.x + pSep->GetSize().x), line)
                .first,
            0);

  MoveOnto(pQuit);
  Shot();
  const cVector3f& vHighlight = mpSkin->GetAttribute(eGuiSkinAttribute_DefaultFontHighlightColor);
  EXPECT_TRUE(Near(TextColour(pQuit, SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack)), cColor(vHighlight.x, vHighlight.y, vHighlight.z, 1), 0.06f));
}

// A main menu spans the set at the root, a window's inside less two pixels on each side, and any
// other parent's width; its background stops one pixel above its bottom.
TEST_F(WidgetMenuTest, AMainMenuSpansItsParentAndDrawsItsBarOnePixelShort) {
  const float fHeight = mpSkin->GetFont(eGuiSkinFont_Default)->mvSize.y + 4 + 4;
  cWidgetWindow* pWindow = mpSet->CreateWidgetWindow(0, cVector3f(40, 120, 0), cVector2f(200, 100), u"Tools");
  cWidgetMainMenu* pInWindow = mpSet->CreateWidgetMainMenu(pWindow);
  cWidgetFrame* pFrame = mpSet->CreateWidgetFrame(cVector3f(250, 120, 0), cVector2f(60, 50));
  cWidgetMainMenu* pInFrame = mpSet->CreateWidgetMainMenu(pFrame);
  cWidgetMainMenu* pTop = mpSet->CreateWidgetMainMenu();
  EXPECT_FLOAT_EQ(pTop->GetSize().x, kW);
  EXPECT_FLOAT_EQ(pInWindow->GetSize().x, 200 - 2 - 2);
  EXPECT_FLOAT_EQ(pInWindow->GetLocalPosition().x, 2);
  EXPECT_FLOAT_EQ(pInFrame->GetSize().x, 60);
  EXPECT_FLOAT_EQ(pInFrame->GetLocalPosition().x, 0);
  for (iWidgetMenu* pMenu : {pTop, pInWindow, pInFrame}) EXPECT_FLOAT_EQ(pMenu->GetSize().y, fHeight);

  Shot();
  const cColor bar = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  const int lX = kW / 2;
  const auto run = ColumnRun(lX, 0, static_cast<int>(fHeight) + 4, bar);
  EXPECT_EQ(run.first, static_cast<int>(pTop->GetGlobalPosition().y));
  EXPECT_EQ(run.second, static_cast<int>(pTop->GetGlobalPosition().y + fHeight - 1));
}

}  // namespace
}  // namespace vyke
