// Message delivery: the general hook, the handler and the callbacks, the deliverable checks and
// the focus chains.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "tests/engine/gui/GuiTestWidget.h"

namespace vyke {
namespace {

using test::cCallbackCounter;
using test::cTestWidget;

// Notes every widget a tab-focus chain passes through it, then passes it on as the base does.
class cTabChainWidget : public cTestWidget {
 public:
  using cTestWidget::cTestWidget;
  // Noted before the base call, so the entry exists whatever the base does with the message.
  void ChildGotTabFocus(iWidget* apChild, const cGuiMessageData& aData) override {
    mvChildren.push_back(apChild);
    cTestWidget::ChildGotTabFocus(apChild, aData);
  }
  std::vector<iWidget*> mvChildren;
};

// Keeps the time value and the message of each post-scene-draw message it gets.
struct cPostSceneDrawLog {
  // Static to fit the callback signature; the log itself comes back through the object pointer
  // given to AddCallback.
  static bool Note(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
    auto* pLog = static_cast<cPostSceneDrawLog*>(apObject);
    pLog->mvWidgets.push_back(apWidget);
    pLog->mvTimes.push_back(aData.mfVal);
    pLog->mvMessages.push_back(aData.mMessage);
    // False keeps the log from counting as a handler of the message.
    return false;
  }
  // The three lists grow together, so one index describes one delivery.
  std::vector<iWidget*> mvWidgets;
  std::vector<float> mvTimes;
  std::vector<eGuiMessage> mvMessages;
};

class GuiMessageTest : public ::testing::Test {
 protected:
  // Each test gets a set of its own. The tests hold bare pointers to the widgets placed in it and
  // never delete them.
  std::unique_ptr<cGuiSet> mpSet{test::NewTestSet()};
};

TEST_F(GuiMessageTest, AHandledMessageStillRunsEveryCallback) {
  cTestWidget* pWidget = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  pWidget->mbHandleMouseDown = true;
  cCallbackCounter first, second;
  first.mbResult = true;
  pWidget->AddCallback(eGuiMessage_MouseDown, &first, &cCallbackCounter::Call);
  pWidget->AddCallback(eGuiMessage_MouseDown, &second, &cCallbackCounter::Call);
  // Both the handler and the first callback say yes, and the second callback must run all the
  // same: a true result does not end the delivery.
  EXPECT_TRUE(pWidget->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(eGuiMouseButton_Left)));
  EXPECT_EQ(pWidget->mvHandled.size(), 1u);
  EXPECT_EQ(first.mlCalls, 1);
  EXPECT_EQ(second.mlCalls, 1);

  // A callback's true counts too when the handler says no.
  pWidget->mbHandleMouseDown = false;
  first.mbResult = false;
  second.mbResult = true;
  // Handler and first callback now say no, so the true can only come from the second callback. The
  // results are combined with "or", and the order of the callbacks does not matter.
  EXPECT_TRUE(pWidget->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData()));
  second.mbResult = false;
  EXPECT_FALSE(pWidget->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData()));
}

TEST_F(GuiMessageTest, ACallbackWithoutObjectOrFunctionNeverRuns) {
  cTestWidget* pWidget = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cCallbackCounter counter;
  counter.mbResult = true;
  pWidget->AddCallback(eGuiMessage_ButtonPressed, nullptr, &cCallbackCounter::Call);
  pWidget->AddCallback(eGuiMessage_ButtonPressed, &counter, nullptr);
  // The counter would answer true if it were called, so false shows that both incomplete
  // registrations were passed over.
  EXPECT_FALSE(pWidget->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData()));
  EXPECT_EQ(counter.mlCalls, 0);
  // Out-of-range message values are ignored, not indexed.
  pWidget->AddCallback(static_cast<eGuiMessage>(41), &counter, &cCallbackCounter::Call);
  // The same value was just registered, so both adding a callback and sending must cope with it.
  EXPECT_FALSE(pWidget->ProcessMessage(static_cast<eGuiMessage>(41), cGuiMessageData()));
}

TEST_F(GuiMessageTest, DisabledCallbacksStopEverythingButTheUpdateHook) {
  cTestWidget* pWidget = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  pWidget->mbHandleMouseDown = true;
  cCallbackCounter counter;
  counter.mbResult = true;
  for (eGuiMessage msg : {eGuiMessage_MouseDown, eGuiMessage_GotFocus, eGuiMessage_LostFocus, eGuiMessage_OnUpdate})
    pWidget->AddCallback(msg, &counter, &cCallbackCounter::Call);
  pWidget->SetCallbacksDisabled(true);
  // Both skip flags are set, which rules out the visibility and enabled checks as the reason for
  // the refusal.
  EXPECT_FALSE(pWidget->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(), true, true));
  EXPECT_FALSE(pWidget->GotFocus(cGuiMessageData()));
  EXPECT_FALSE(pWidget->LostFocus(cGuiMessageData()));
  pWidget->Update(0.1f);
  // Covers all four messages registered above, OnUpdate included.
  EXPECT_EQ(counter.mlCalls, 0);
  EXPECT_TRUE(pWidget->mvHandled.empty());
  // The widget's own update hook ran even though its OnUpdate callback did not.
  EXPECT_EQ(pWidget->mlUpdates, 1);

  pWidget->SetCallbacksDisabled(false);
  pWidget->Update(0.1f);
  // One call, from this update alone: the messages refused while callbacks were disabled are not
  // kept and delivered later.
  EXPECT_EQ(counter.mlCalls, 1);
  EXPECT_EQ(pWidget->mlUpdates, 2);
}

TEST_F(GuiMessageTest, HiddenOrDisabledWidgetsGetNoMessageUnlessTheSenderSkipsTheCheck) {
  cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pParent);
  pChild->mbHandleMouseDown = true;
  // Only the parent is hidden. The child's own flag is untouched, so the refusal below shows that
  // the check takes the ancestors into account.
  pParent->SetVisible(false);
  EXPECT_FALSE(pChild->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData()));
  // The third argument skips the visibility check.
  EXPECT_TRUE(pChild->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(), true));
  // Shown again before being disabled, so that each half of the test has just one reason to
  // refuse.
  pParent->SetVisible(true);
  pParent->SetEnabled(false);
  EXPECT_FALSE(pChild->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData()));
  // The fourth argument skips the enabled check, independently of the third.
  EXPECT_TRUE(pChild->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(), false, true));
  // Hidden and disabled widgets still run their update hook.
  pChild->Update(0.1f);
  EXPECT_EQ(pChild->mlUpdates, 1);
}

TEST_F(GuiMessageTest, ADisabledWidgetGetsNoGotFocusAndItsAncestorsHearNothing) {
  cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pParent);
  cCallbackCounter gotFocus, childGotFocus;
  pChild->AddCallback(eGuiMessage_GotFocus, &gotFocus, &cCallbackCounter::Call);
  pParent->AddCallback(eGuiMessage_ChildGotFocus, &childGotFocus, &cCallbackCounter::Call);

  // An accepted focus comes first, to prove that both callbacks are connected; otherwise the
  // unchanged counts further down would mean little.
  EXPECT_TRUE(pChild->GotFocus(cGuiMessageData()));
  EXPECT_EQ(gotFocus.mlCalls, 1);
  EXPECT_EQ(childGotFocus.mlCalls, 1);

  pChild->SetEnabled(false);
  EXPECT_FALSE(pChild->GotFocus(cGuiMessageData()));
  EXPECT_EQ(gotFocus.mlCalls, 1);
  // The parent is still enabled and could have been told, so the chain was never started.
  EXPECT_EQ(childGotFocus.mlCalls, 1);
}

TEST_F(GuiMessageTest, AHiddenWidgetStillLearnsItLostTheFocusAndTheChainReachesTheRoot) {
  cTestWidget* pGrandParent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pParent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pGrandParent);
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pParent);
  cCallbackCounter parentHeard, grandParentHeard;
  pParent->AddCallback(eGuiMessage_ChildLostFocus, &parentHeard, &cCallbackCounter::Call);
  pGrandParent->AddCallback(eGuiMessage_ChildLostFocus, &grandParentHeard, &cCallbackCounter::Call);
  // Hiding the middle widget hides the child through it, while the grandparent stays visible.
  pParent->SetVisible(false);
  pChild->LostFocus(cGuiMessageData());
  // LostFocus reaches the child's handler although the child is hidden, unlike an ordinary message
  // sent without the skip flags.
  ASSERT_EQ(pChild->mvHandled.size(), 1u);
  EXPECT_EQ(pChild->mvHandled[0], eGuiMessage_LostFocus);
  // The hidden parent is stepped over without ending the climb, so the visible grandparent still
  // hears of it.
  EXPECT_EQ(parentHeard.mlCalls, 0);
  EXPECT_EQ(grandParentHeard.mlCalls, 1);
}

TEST_F(GuiMessageTest, TheRecordCarriesTheMessageBeingDelivered) {
  cTestWidget* pWidget = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cGuiMessageData data(cVector2f(3, 4), cVector2f(1, 2), 7);
  // This constructor leaves MouseMove in the record, which differs on purpose from the MouseUp
  // sent next.
  EXPECT_EQ(data.mMessage, eGuiMessage_MouseMove);
  EXPECT_EQ(data.mpData, nullptr);
  pWidget->ProcessMessage(eGuiMessage_MouseUp, data);
  ASSERT_EQ(pWidget->mvHandled.size(), 1u);
  // The handler sees the message given to ProcessMessage, not the one the record was built with.
  EXPECT_EQ(pWidget->mvHandled[0], eGuiMessage_MouseUp);
  tMemberVarInfoList lstVars;
  data.AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vNames;
  for (const cMemberVarInfo& info : lstVars) vNames.push_back(info.msName);
  // Comparing whole vectors fixes the names, their number and their order; mpData is not among
  // them.
  EXPECT_EQ(vNames, (std::vector<tString>{"mvPos", "mvRel", "mlVal", "mKeyPress", "mMessage", "mGamepadInputData"}));
}

TEST_F(GuiMessageTest, AnAcceptedTabFocusClimbsToTheRootThroughEveryAncestor) {
  auto Make = [&](iWidget* apParent) {
    // Built and added by hand because Create returns a plain cTestWidget, which would not record
    // the climb.
    auto* pWidget = new cTabChainWidget(mpSet.get());
    mpSet->AddWidget(pWidget, apParent);
    return pWidget;
  };
  cTabChainWidget* pGrandParent = Make(nullptr);
  cTabChainWidget* pParent = Make(pGrandParent);
  cTabChainWidget* pChild = Make(pParent);
  cCallbackCounter gotTab;
  pChild->AddCallback(eGuiMessage_GotTabFocus, &gotTab, &cCallbackCounter::Call);

  EXPECT_TRUE(pChild->GotTabFocus(cGuiMessageData()));
  EXPECT_EQ(pChild->mlTabFocus, 1);
  EXPECT_EQ(gotTab.mlCalls, 1);
  // The widget's own ChildGotTabFocus starts the climb, each ancestor is told which widget it was.
  for (cTabChainWidget* pWidget : {pChild, pParent, pGrandParent}) {
    // Exactly one entry means that no widget on the way up is told twice.
    ASSERT_EQ(pWidget->mvChildren.size(), 1u);
    // The child is passed along unchanged, so the grandparent sees the widget that took the focus
    // and not its own direct child.
    EXPECT_EQ(pWidget->mvChildren[0], pChild);
  }

  // A disabled widget does not accept it, and nobody above hears of it.
  pChild->SetEnabled(false);
  EXPECT_FALSE(pChild->GotTabFocus(cGuiMessageData()));
  EXPECT_EQ(pChild->mlTabFocus, 1);
  // Still the single entry from the accepted focus, so the refused one never reached the top.
  EXPECT_EQ(pGrandParent->mvChildren.size(), 1u);
}

// The pass goes down from the root in child order; a hidden widget's whole subtree is skipped,
// while a widget that takes no messages still lets the pass reach its children.
TEST_F(GuiMessageTest, ThePostSceneDrawPassSkipsHiddenSubtreesAndCarriesTheTimeValue) {
  // Three branches of a parent and a child each: a plain one, one to be hidden and one whose
  // parent will have its callbacks disabled.
  cTestWidget* pFirst = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pFirstChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pFirst);
  cTestWidget* pHidden = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pHiddenChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pHidden);
  cTestWidget* pSilent = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pSilentChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10), pSilent);
  cPostSceneDrawLog log;
  for (iWidget* pWidget : {static_cast<iWidget*>(pFirst), static_cast<iWidget*>(pFirstChild),
                           static_cast<iWidget*>(pHidden), static_cast<iWidget*>(pHiddenChild),
                           static_cast<iWidget*>(pSilent), static_cast<iWidget*>(pSilentChild)})
    pWidget->AddCallback(eGuiMessage_OnPostSceneDraw, &log, &cPostSceneDrawLog::Note);
  // Only the parent is hidden; its child keeps its own visible flag and is left out because the
  // pass does not go down there.
  pHidden->SetVisible(false);
  pSilent->SetCallbacksDisabled(true);

  mpSet->PostSceneDrawAll(2.5f);
  // Comparing in order checks the walk as well: parent before child, and the first branch before
  // the last. pSilent is missing but its child is present, so disabled callbacks silence one
  // widget and not those below it.
  EXPECT_EQ(log.mvWidgets, (std::vector<iWidget*>{pFirst, pFirstChild, pSilentChild}));
  for (float fTime : log.mvTimes) EXPECT_FLOAT_EQ(fTime, 2.5f);
  for (eGuiMessage message : log.mvMessages) EXPECT_EQ(message, eGuiMessage_OnPostSceneDraw);

  // An inactive set runs no pass at all.
  mpSet->SetActive(false);
  mpSet->PostSceneDrawAll(3.0f);
  // The three entries are those of the first pass. The same widgets are still visible, so only the
  // inactive set can have stopped the second.
  EXPECT_EQ(log.mvWidgets.size(), 3u);
}

}  // namespace
}  // namespace vyke
