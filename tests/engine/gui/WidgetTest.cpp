// The widget base: the tree and its geometry, inherited flags, hit tests, connection and the
// focus-navigation table.

#include "engine/gui/Widget.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "tests/engine/gui/GuiTestWidget.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cTestWidget;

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

}  // namespace
}  // namespace vyke
