// The widget base: the tree and its geometry, inherited flags, hit tests, connection and the
// focus-navigation table.

#include "engine/gui/Widget.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "tests/engine/gui/GuiTestWidget.h"
#include "tests/engine/gui/WidgetTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cMessageCounter;
using test::cTestWidget;

// A widget whose content lives in an inner dummy, with a part of its own made while it initialises
// (as a tab keeps its content in a clipping frame and its own button beside it).
class cContainerWidget : public iWidget {
 public:
  explicit cContainerWidget(cGuiSet* apSet) : iWidget(eWidgetType_User, apSet, nullptr) {}
  iWidget* mpContainer = nullptr;
  iWidget* mpPart = nullptr;

 protected:
  iWidget* CreateChildContainer() override {
    mpContainer = cTestWidget::Create(mpSet, cVector3f(5, 5, 0), cVector2f(50, 50), this);
    return mpContainer;
  }
  void OnInit() override { mpPart = cTestWidget::Create(mpSet, cVector3f(0, 0, 0), cVector2f(5, 5), this); }
};

// Records what its text hook saw.
class cTextWidget : public iWidget {
 public:
  explicit cTextWidget(cGuiSet* apSet) : iWidget(eWidgetType_User, apSet, nullptr) {}
  int mlChanges = 0;
  bool mbSawSettingText = false;

 protected:
  void OnChangeText() override {
    ++mlChanges;
    mbSawSettingText = IsSettingText();
  }
};

void ExpectVec(const cVector3f& avGot, const cVector3f& avWant) {
  EXPECT_FLOAT_EQ(avGot.x, avWant.x);
  EXPECT_FLOAT_EQ(avGot.y, avWant.y);
  EXPECT_FLOAT_EQ(avGot.z, avWant.z);
}

class WidgetTest : public ::testing::Test {
 protected:
  std::unique_ptr<cGuiSet> mpSet{test::NewTestSet()};
};

TEST_F(WidgetTest, AParentlessWidgetsGlobalPositionIsItsLocalOne) {
  cTestWidget* pWidget = cTestWidget::Create(mpSet.get(), cVector3f(5, 6, 7), cVector2f(10, 10));
  mpSet->GetRootWidget()->RemoveChild(pWidget);
  EXPECT_EQ(pWidget->GetParent(), nullptr);
  ExpectVec(pWidget->GetGlobalPosition(), cVector3f(5, 6, 7));
  ExpectVec(pWidget->GetLocalPosition(), cVector3f(5, 6, 7));
}

TEST_F(WidgetTest, ReparentingKeepsTheGlobalPositionXYAndZ) {
  cTestWidget* pA = cTestWidget::Create(mpSet.get(), cVector3f(100, 50, 10), cVector2f(200, 200));
  cTestWidget* pB = cTestWidget::Create(mpSet.get(), cVector3f(300, 20, 30), cVector2f(200, 200));
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(7, 8, 1), cVector2f(10, 10), pA);
  ExpectVec(pChild->GetGlobalPosition(), cVector3f(107, 58, 11));

  pB->AttachChild(pChild);
  EXPECT_EQ(pChild->GetParent(), pB);
  ExpectVec(pChild->GetGlobalPosition(), cVector3f(107, 58, 11));
  ExpectVec(pChild->GetLocalPosition(), cVector3f(-193, 38, -19));
  EXPECT_TRUE(pA->GetChildren().empty());
  ASSERT_EQ(pB->GetChildren().size(), 1u);
}

// A widget put under its own child or grandchild would close a loop that every walk to the root
// follows for ever (dummies that enclose their children resize each other until the stack runs
// out). The attach is refused with an error line and the tree stays as it was.
TEST_F(WidgetTest, AttachingAWidgetUnderItsOwnDescendantIsRefused) {
  for (bool bDummies : {false, true}) {
    SCOPED_TRACE(bDummies ? "dummies" : "plain widgets");
    auto Make = [&](iWidget* apParent) -> iWidget* {
      if (bDummies) return mpSet->CreateWidgetDummy(cVector3f(1, 1, 0), apParent);
      return cTestWidget::Create(mpSet.get(), cVector3f(1, 1, 0), cVector2f(10, 10), apParent);
    };
    iWidget* pTop = Make(nullptr);
    iWidget* pChild = Make(pTop);
    iWidget* pGrandChild = Make(pChild);
    for (iWidget* pNewParent : {pChild, pGrandChild}) {
      test::cLogCapture log;
      pNewParent->AttachChild(pTop);
      EXPECT_EQ(log.CountContaining("lies inside it"), 1);
      EXPECT_EQ(pTop->GetParent(), mpSet->GetRootWidget());
      EXPECT_EQ(pChild->GetParent(), pTop);
      EXPECT_EQ(pGrandChild->GetParent(), pChild);
      EXPECT_EQ(pTop->GetChildren().size(), 1u);
      EXPECT_EQ(pChild->GetChildren().size(), 1u);
      EXPECT_TRUE(pGrandChild->GetChildren().empty());
      EXPECT_TRUE(pGrandChild->IsVisible());
      ExpectVec(pGrandChild->GetGlobalPosition(), cVector3f(3, 3, 0));
    }
    // Moving a grandchild up to its grandparent is no loop and still works.
    pTop->AttachChild(pGrandChild);
    EXPECT_EQ(pGrandChild->GetParent(), pTop);
    ExpectVec(pGrandChild->GetGlobalPosition(), cVector3f(3, 3, 0));
  }
}

TEST_F(WidgetTest, ScrollMovesOnlyChildrenAffectedByIt) {
  cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(100, 100, 0), cVector2f(200, 200));
  cTestWidget* pAffected = cTestWidget::Create(mpSet.get(), cVector3f(30, 40, 1), cVector2f(10, 10), pParent);
  cTestWidget* pFixed = cTestWidget::Create(mpSet.get(), cVector3f(30, 40, 1), cVector2f(10, 10), pParent);
  pFixed->SetAffectedByScroll(false);
  ExpectVec(pAffected->GetGlobalPosition(), cVector3f(130, 140, 1));

  pParent->SetScrollAmount(cVector3f(10, 20, 0));
  ExpectVec(pAffected->GetGlobalPosition(), cVector3f(120, 120, 1));
  ExpectVec(pFixed->GetGlobalPosition(), cVector3f(130, 140, 1));

  // The scroll is not taken off when placing globally, so only the unaffected child lands there.
  pAffected->SetGlobalPosition(cVector3f(150, 160, 1));
  pFixed->SetGlobalPosition(cVector3f(150, 160, 1));
  ExpectVec(pAffected->GetGlobalPosition(), cVector3f(140, 140, 1));
  ExpectVec(pFixed->GetGlobalPosition(), cVector3f(150, 160, 1));

  pParent->SetChildrenOffset(cVector3f(5, 5, 0));
  ExpectVec(pFixed->GetGlobalPosition(), cVector3f(155, 165, 1));
}

TEST_F(WidgetTest, HitTestCountsBothEdgesAndEveryClippingAncestor) {
  cTestWidget* pFrame = cTestWidget::Create(mpSet.get(), cVector3f(100, 100, 0), cVector2f(50, 50));
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(20, 20, 1), cVector2f(100, 100), pFrame);
  struct tCase {
    cVector2f mvPoint;
    bool mbInFrame;
    bool mbInChildUnclipped;
    bool mbInChildClipped;
  };
  const tCase cases[] = {
      {{100, 100}, true, false, false},  // top-left corner of the frame
      {{150, 150}, true, true, true},    // right and bottom edges of the frame are inside
      {{150.5f, 120}, false, true, false},
      {{220, 220}, false, true, false},  // the child's own right-bottom corner
      {{99.9f, 120}, false, false, false},
  };
  for (const tCase& c : cases) {
    pFrame->SetClipActive(false);
    EXPECT_EQ(pFrame->PointIsInside(c.mvPoint, false), c.mbInFrame) << c.mvPoint.x << "," << c.mvPoint.y;
    EXPECT_EQ(pChild->PointIsInside(c.mvPoint, false), c.mbInChildUnclipped) << c.mvPoint.x << "," << c.mvPoint.y;
    pFrame->SetClipActive(true);
    EXPECT_EQ(pChild->PointIsInside(c.mvPoint, false), c.mbInChildClipped) << c.mvPoint.x << "," << c.mvPoint.y;
  }
}

// For widgets with a hit shape of their own: only the clipping ancestors' rectangles count.
TEST_F(WidgetTest, TheParentClipTestLooksOnlyAtClippingAncestors) {
  cTestWidget* pGrandParent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(100, 100));
  cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(10, 10, 0), cVector2f(20, 20), pGrandParent);
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(5, 5), pParent);
  // Nothing clips: every point passes, even far outside.
  EXPECT_TRUE(pChild->PointIsInsideParentClip(cVector2f(500, 500)));
  // The grandparent clips: a point must lie in its rectangle, not in the parent's.
  pGrandParent->SetClipActive(true);
  EXPECT_TRUE(pChild->PointIsInsideParentClip(cVector2f(80, 80)));
  EXPECT_FALSE(pChild->PointIsInsideParentClip(cVector2f(150, 50)));
  // The parent clips too: now its rectangle counts as well.
  pParent->SetClipActive(true);
  EXPECT_FALSE(pChild->PointIsInsideParentClip(cVector2f(80, 80)));
  EXPECT_TRUE(pChild->PointIsInsideParentClip(cVector2f(30, 30)));
  // A parentless widget passes.
  mpSet->GetRootWidget()->RemoveChild(pGrandParent);
  EXPECT_TRUE(pGrandParent->PointIsInsideParentClip(cVector2f(500, 500)));
}

TEST_F(WidgetTest, DisablingOrHidingAParentReachesEveryDescendantButTheirOwnFlags) {
  cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pParent);
  cTestWidget* pGrandChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pChild);
  pParent->SetEnabled(false);
  EXPECT_FALSE(pChild->IsEnabled());
  EXPECT_FALSE(pGrandChild->IsEnabled());
  EXPECT_TRUE(pChild->OwnEnabled());
  EXPECT_TRUE(pGrandChild->OwnEnabled());
  pParent->SetEnabled(true);
  pParent->SetVisible(false);
  EXPECT_TRUE(pGrandChild->IsEnabled());
  EXPECT_FALSE(pGrandChild->IsVisible());
  pParent->SetClipActive(true);
  EXPECT_TRUE(pGrandChild->ClipsGraphics());
}

TEST_F(WidgetTest, ConnectionStopsAtAWidgetThatIsNotConnectedToItsChildren) {
  cTestWidget* pA = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pA);
  cTestWidget* pGrandChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pChild);
  EXPECT_TRUE(pGrandChild->IsConnectedTo(pA));
  EXPECT_TRUE(pA->IsConnectedTo(pA));
  EXPECT_FALSE(pGrandChild->IsConnectedTo(nullptr));
  pChild->SetConnectedToChildren(false);
  EXPECT_FALSE(pGrandChild->IsConnectedTo(pA));
  EXPECT_TRUE(pChild->IsConnectedTo(pA));
  pChild->SetConnectedToChildren(true);
  pA->SetConnectedToChildren(false);
  EXPECT_FALSE(pGrandChild->IsConnectedTo(pA));
}

TEST_F(WidgetTest, FocusNavigationHasOneEntryPerSingleDirectionAndIgnoresDiagonals) {
  cTestWidget* pWidget = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pTarget = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(pWidget->HasFocusNavigation());
  for (eUIArrow arrow : {eUIArrow_LeftUp, eUIArrow_LeftDown, eUIArrow_RightUp, eUIArrow_RightDown,
                         eUIArrow_LastEnum, static_cast<eUIArrow>(5), static_cast<eUIArrow>(15)}) {
    pWidget->SetFocusNavigation(arrow, pTarget);
    EXPECT_EQ(pWidget->GetFocusNavigation(arrow), nullptr) << arrow;
  }
  EXPECT_FALSE(pWidget->HasFocusNavigation());
  pWidget->SetFocusNavigation(eUIArrow_Left, pTarget);
  EXPECT_EQ(pWidget->GetFocusNavigation(eUIArrow_Left), pTarget);
  EXPECT_EQ(pWidget->GetFocusNavigation(eUIArrow_Right), nullptr);
  EXPECT_TRUE(pWidget->HasFocusNavigation());
}

TEST_F(WidgetTest, AnEmptyToolTipFallsBackToTheNearestAncestors) {
  cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pParent);
  pParent->SetToolTip(u"parent");
  pChild->SetToolTip(u"child");
  EXPECT_EQ(pChild->GetToolTip(), u"child");
  EXPECT_EQ(pChild->GetToolTipWidget(), pChild);
  pChild->SetToolTip(u"");
  EXPECT_EQ(pChild->GetToolTip(), u"parent");
  EXPECT_EQ(pChild->GetToolTipWidget(), pParent);
  // A widget with a size keeps it.
  EXPECT_FLOAT_EQ(pChild->GetSize().x, 10);
}

TEST_F(WidgetTest, AChildContainerTakesTheChildrenAttachedAfterInitButNotTheWidgetsOwnParts) {
  auto* pOwner = new cContainerWidget(mpSet.get());
  mpSet->AddWidget(pOwner, nullptr);
  pOwner->SetPosition(cVector3f(100, 100, 0));
  ASSERT_NE(pOwner->mpContainer, nullptr);
  ASSERT_NE(pOwner->mpPart, nullptr);
  // The container and the part were attached while the owner initialised: both stay its children.
  EXPECT_EQ(pOwner->mpContainer->GetParent(), pOwner);
  EXPECT_EQ(pOwner->mpPart->GetParent(), pOwner);
  EXPECT_EQ(pOwner->GetChildren().size(), 2u);

  cTestWidget* pLater = cTestWidget::Create(mpSet.get(), cVector3f(1, 2, 0), cVector2f(5, 5), pOwner);
  EXPECT_EQ(pLater->GetParent(), pOwner->mpContainer);
  ExpectVec(pLater->GetGlobalPosition(), cVector3f(106, 107, 0));
  EXPECT_EQ(pOwner->GetChildren().size(), 2u);

  // Removal through the owner reaches the container for content, and the owner itself for a part.
  pOwner->RemoveChild(pLater);
  EXPECT_EQ(pLater->GetParent(), nullptr);
  EXPECT_TRUE(pOwner->mpContainer->GetChildren().empty());
  ExpectVec(pLater->GetGlobalPosition(), cVector3f(106, 107, 0));
  pOwner->RemoveChild(pOwner->mpPart);
  EXPECT_EQ(pOwner->mpPart->GetParent(), nullptr);
  EXPECT_EQ(pOwner->GetChildren().size(), 1u);
}

TEST_F(WidgetTest, SetTextTellsTheHookAndTheCallbacksOnlyWhenTheTextChanges) {
  auto* pWidget = new cTextWidget(mpSet.get());
  mpSet->AddWidget(pWidget, nullptr);
  cMessageCounter changes;
  changes.Watch(pWidget, eGuiMessage_TextChange);
  pWidget->SetText(u"one");
  EXPECT_EQ(pWidget->GetText(), u"one");
  EXPECT_EQ(pWidget->mlChanges, 1);
  EXPECT_TRUE(pWidget->mbSawSettingText);
  EXPECT_EQ(changes.mlCount, 1);
  EXPECT_EQ(changes.mLastData.mMessage, eGuiMessage_TextChange);
  pWidget->SetText(u"one");
  EXPECT_EQ(pWidget->mlChanges, 1);
  EXPECT_EQ(changes.mlCount, 1);
  // A hidden widget still takes the text; only the message is not delivered.
  pWidget->SetVisible(false);
  pWidget->SetText(u"two");
  EXPECT_EQ(pWidget->GetText(), u"two");
  EXPECT_EQ(pWidget->mlChanges, 2);
  EXPECT_EQ(changes.mlCount, 1);
}

// A widget without a size gets one from its own text so that its tip has an area to show over:
// the text's width in the default font at the default size, and the size's height.
TEST_F(WidgetTest, AToolTipOnAWidgetWithoutSizeSizesItToItsOwnText) {
  test::cUnitFont font;
  struct tCase {
    const char* msName;
    cVector2f mvSize;
    tWString msTip;
    cVector2f mvWant;
  };
  const tCase cases[] = {
      {"no size: 5 characters of 7 wide, 9 high", cVector2f(0, 0), u"tip", cVector2f(35, 9)},
      {"a size is kept", cVector2f(20, 4), u"tip", cVector2f(20, 4)},
      {"only x zero is a size", cVector2f(0, 4), u"tip", cVector2f(0, 4)},
      {"an empty tip sizes too but shows nothing", cVector2f(0, 0), u"", cVector2f(35, 9)},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.msName);
    cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(100, 100));
    cTestWidget* pWidget = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), c.mvSize, pParent);
    pWidget->SetDefaultFontType(&font);
    pWidget->SetDefaultFontSize(cVector2f(7, 9));
    pWidget->SetText(u"Label");
    pWidget->SetToolTip(c.msTip);
    EXPECT_FLOAT_EQ(pWidget->GetSize().x, c.mvWant.x);
    EXPECT_FLOAT_EQ(pWidget->GetSize().y, c.mvWant.y);
    EXPECT_EQ(pWidget->GetToolTipWidget(), c.msTip.empty() ? nullptr : pWidget);
    mpSet->DestroyWidget(pParent, true);
  }
}

TEST_F(WidgetTest, CentringAndOffsetsFromTheMouseWorkInSetCoordinates) {
  cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(30, 40, 2), cVector2f(300, 300));
  pParent->SetChildrenOffset(cVector3f(4, 6, 0));
  cTestWidget* pWidget = cTestWidget::Create(mpSet.get(), cVector3f(10, 10, 1), cVector2f(200, 100), pParent);
  // The set is 800 x 600: the widget's corner goes to (400 - 100, 300 - 50) and keeps its z.
  pWidget->CenterGlobalPositionInSet();
  ExpectVec(pWidget->GetGlobalPosition(), cVector3f(300, 250, 3));
  ExpectVec(pWidget->GetLocalPosition(), cVector3f(266, 204, 1));

  ExpectVec(pWidget->GlobalToLocalPosition(cVector3f(310, 270, 5)), cVector3f(10, 20, 2));
  const cVector2f vLocal = pWidget->GlobalToLocalPosition(cVector2f(310, 270));
  EXPECT_FLOAT_EQ(vLocal.x, 10);
  EXPECT_FLOAT_EQ(vLocal.y, 20);
  cGuiMessageData data;
  data.mvPos = cVector2f(320, 255);
  const cVector2f vOffset = pWidget->GetOffsetFromMouse(data);
  EXPECT_FLOAT_EQ(vOffset.x, -20);
  EXPECT_FLOAT_EQ(vOffset.y, -5);
}

}  // namespace
}  // namespace vyke
