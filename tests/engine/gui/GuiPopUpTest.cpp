// Pop-ups: modal set-up, deferred and single destruction, the restored attention, focus and
// navigation widgets, the requests made by result callbacks, and nesting.

#include "engine/gui/GuiPopUp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiPopUpUIKeyboard.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/System.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

using test::cMessageCounter;
using test::cTestWidget;

class GuiPopUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mpSet.reset(test::NewTestSet());
    mpBefore = cTestWidget::Create(mpSet.get(), cVector3f(700, 500, 0), cVector2f(20, 20));
    mpSet->SetFocusedWidget(mpBefore);
    mpSet->SetDefaultFocusNavWidget(mpBefore);
  }

  cGuiPopUpMessageBox* OpenBox(const char16_t* asButton2, void* apObject, tGuiCallbackFunc apFunc) {
    cGuiPopUpMessageBox* pBox = mpSet->CreatePopUpMessageBox(u"Warning", u"Sure?", u"Yes", asButton2, apObject, apFunc);
    pBox->SetDestroyCallback(&mDestroyed, cMessageCounter::Count);
    return pBox;
  }

  void Click(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    test::MoveMouse(mpSet.get(), cVector2f(vPos.x + 5, vPos.y + 5));
    test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
    test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  }

  std::unique_ptr<cGuiSet> mpSet;
  cTestWidget* mpBefore = nullptr;
  cMessageCounter mResults;
  cMessageCounter mDestroyed;
};

TEST_F(GuiPopUpTest, MessageBoxIsModalCentredAndGivesEverythingBackWhenItGoes) {
  cGuiPopUpMessageBox* pBox = OpenBox(u"No", &mResults, cMessageCounter::Count);
  cWidgetWindow* pWindow = pBox->GetWindow();
  EXPECT_EQ(mpSet->GetPopUpCount(), 1);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pWindow);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pBox->GetButton(0));
  EXPECT_EQ(mpSet->GetDefaultFocusNavWidget(), pBox->GetButton(0));
  EXPECT_TRUE(pWindow->GetEscapeKeyClosesWindow());
  EXPECT_FALSE(pWindow->GetCloseButtonDisablesWindow());
  EXPECT_EQ(pWindow->GetCloseButton(), nullptr);
  // No font in this set: 200 wide, 90 high, in the middle of the 800 x 600 set, at z 100.
  EXPECT_FLOAT_EQ(pWindow->GetSize().x, 200);
  EXPECT_FLOAT_EQ(pWindow->GetSize().y, 90);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().x, 300);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().y, 255);
  // Placed at z 100, then brought on top of the set's windows when its first button took the focus.
  EXPECT_EQ(mpSet->GetWindows().back(), pWindow);
  EXPECT_EQ(pWindow->GetText(), u"Warning");
  EXPECT_EQ(pBox->GetScriptableClassName(), "cGuiPopUpMessageBox");

  // The rest of the set is locked out.
  const cVector3f& vOut = mpBefore->GetGlobalPosition();
  test::MoveMouse(mpSet.get(), cVector2f(vOut.x + 5, vOut.y + 5));
  mpBefore->mbHandleMouseDown = true;
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_EQ(std::count(mpBefore->mvHandled.begin(), mpBefore->mvHandled.end(), eGuiMessage_MouseDown), 0);

  Click(pBox->GetButton(1));
  EXPECT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mResults.mLastData.mlVal, 1);
  EXPECT_EQ(mResults.mpLastSender, pBox->GetButton(1));
  // Still open until the set's next update.
  EXPECT_EQ(mDestroyed.mlCount, 0);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pWindow);

  mpSet->Update(0.01f);
  EXPECT_EQ(mDestroyed.mlCount, 1);
  EXPECT_EQ(mDestroyed.mpLastSender, nullptr);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpBefore);
  EXPECT_EQ(mpSet->GetDefaultFocusNavWidget(), mpBefore);
  EXPECT_EQ(mpSet->GetWidgetList().size(), 1u);
  EXPECT_TRUE(mpSet->GetWindows().empty());
}

TEST_F(GuiPopUpTest, FirstButtonGivesZeroAndANullCallbackObjectOnlyCloses) {
  OpenBox(u"", &mResults, cMessageCounter::Count);
  cGuiPopUpMessageBox* pBox = OpenBox(u"", nullptr, cMessageCounter::Count);
  EXPECT_EQ(pBox->GetButton(1), nullptr);
  Click(pBox->GetButton(0));
  mpSet->Update(0.01f);
  EXPECT_EQ(mResults.mlCount, 0);
  EXPECT_EQ(mDestroyed.mlCount, 1);
  // The first box has the attention again.
  ASSERT_NE(mpSet->GetAttentionWidget(), nullptr);
  EXPECT_EQ(mpSet->GetAttentionWidget()->GetType(), eWidgetType_Window);

  // Its only button sits in the middle.
  cWidgetButton* pButton = nullptr;
  for (iWidget* pChild : mpSet->GetAttentionWidget()->GetChildren())
    if (pChild->GetType() == eWidgetType_Button) pButton = static_cast<cWidgetButton*>(pChild);
  ASSERT_NE(pButton, nullptr);
  EXPECT_FLOAT_EQ(pButton->GetLocalPosition().x, 200 / 2 - 40);
  Click(pButton);
  mpSet->Update(0.01f);
  EXPECT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mResults.mLastData.mlVal, 0);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
}

TEST_F(GuiPopUpTest, TwoEndRequestsInOneFrameDestroyOnceAndEscapeGivesNoResult) {
  cGuiPopUpMessageBox* pBox = OpenBox(u"No", &mResults, cMessageCounter::Count);
  // Escape first: no result.
  test::KeyPress(mpSet.get(), eKey_Escape);
  EXPECT_EQ(mResults.mlCount, 0);
  // Then a button in the same frame: one result, still one destruction.
  Click(pBox->GetButton(0));
  pBox->SelfDestruct();
  mpSet->Update(0.01f);
  mpSet->Update(0.01f);
  EXPECT_EQ(mDestroyed.mlCount, 1);
  EXPECT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);

  // Escape alone closes with nothing delivered.
  mResults.mlCount = 0;
  OpenBox(u"No", &mResults, cMessageCounter::Count);
  test::KeyPress(mpSet.get(), eKey_Escape);
  mpSet->Update(0.01f);
  EXPECT_EQ(mResults.mlCount, 0);
  EXPECT_EQ(mDestroyed.mlCount, 2);
}

TEST_F(GuiPopUpTest, CustomPopUpKeepsTheLayoutAndTakesTheNextPopUpZ) {
  cWidgetWindow* pWindow = mpSet->CreateWidgetWindow(1, cVector3f(5, 5, 0), cVector2f(100, 80), u"Mine");
  pWindow->SetStatic(true);
  cGuiPopUpCustom* pFirst = mpSet->CreatePopUpCustom(pWindow);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetScriptableClassName(), "cGuiPopUpCustom");
  EXPECT_FLOAT_EQ(pWindow->GetLocalPosition().z, 20);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().x, 350);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().y, 260);
  EXPECT_FLOAT_EQ(pWindow->GetSize().x, 100);
  EXPECT_TRUE(pWindow->GetStatic());
  EXPECT_EQ(pWindow->GetText(), u"Mine");
  EXPECT_NE(pWindow->GetCloseButton(), nullptr);
  pFirst->SetKillOnEscapeKey(false);
  EXPECT_FALSE(pWindow->GetEscapeKeyClosesWindow());

  cWidgetWindow* pWindow2 = mpSet->CreateWidgetWindow(0, cVector3f(0, 0, 0), cVector2f(50, 50));
  cGuiPopUpCustom* pSecond = mpSet->CreatePopUpCustom(pWindow2);
  EXPECT_FLOAT_EQ(pWindow2->GetLocalPosition().z, 25);
  pSecond->Destroy();
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pWindow);

  // The close button ends the pop-up without hiding the window first. (This set has no skin, so
  // the button gets its size here.)
  pWindow->GetCloseButton()->SetSize(cVector2f(10, 10));
  const cVector3f& vClose = pWindow->GetCloseButton()->GetGlobalPosition();
  test::MoveMouse(mpSet.get(), cVector2f(vClose.x + 1, vClose.y + 1));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_TRUE(pWindow->IsVisible());
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mpSet->GetWidgetList().size(), 1u);

  // A window of no set, or of another, is refused.
  EXPECT_EQ(mpSet->CreatePopUpCustom(nullptr), nullptr);
}

// Each pop-up is placed 5 above the last from 20 up; the one placed at 495 sends the next back to 20.
TEST_F(GuiPopUpTest, PopUpsClimbFromTwentyInStepsOfFiveAndStartAgainPast495) {
  for (int i = 0; i <= 96; ++i) {
    cWidgetWindow* pWindow = mpSet->CreateWidgetWindow(0, cVector3f(0, 0, 0), cVector2f(50, 50));
    cGuiPopUpCustom* pPopUp = mpSet->CreatePopUpCustom(pWindow);
    ASSERT_NE(pPopUp, nullptr);
    EXPECT_FLOAT_EQ(pWindow->GetLocalPosition().z, i < 96 ? 20.0f + 5.0f * static_cast<float>(i) : 20.0f) << i;
    pPopUp->Destroy();
    mpSet->Update(0.01f);
  }
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
}

struct cFocusMover {
  static bool Move(void* apObject, iWidget*, const cGuiMessageData&) {
    auto* pMover = static_cast<cFocusMover*>(apObject);
    pMover->mpSet->SetFocusedWidget(pMover->mpTarget);
    return true;
  }
  static bool Nothing(void*, iWidget*, const cGuiMessageData&) { return true; }
  cGuiSet* mpSet = nullptr;
  iWidget* mpTarget = nullptr;
};

TEST_F(GuiPopUpTest, FocusRequestsFollowTheCallbackAndSkipDestroyedWidgets) {
  cTestWidget* pTarget = cTestWidget::Create(mpSet.get(), cVector3f(10, 10, 0), cVector2f(20, 20));
  cFocusMover mover{mpSet.get(), pTarget};

  // The callback moves the focus: that is where it ends up.
  cGuiPopUpMessageBox* pBox = OpenBox(u"", &mover, cFocusMover::Move);
  Click(pBox->GetButton(0));
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pTarget);

  // A focus request made earlier is cancelled by a callback that leaves the focus alone.
  mpSet->SetFocusedWidget(mpBefore);
  pBox = OpenBox(u"", &mover, cFocusMover::Nothing);
  pBox->SetNextFocusWidget(pTarget);
  Click(pBox->GetButton(0));
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpBefore);

  // A requested widget destroyed before the pop-up goes is not handed to the set.
  pBox = OpenBox(u"", &mover, cFocusMover::Move);
  Click(pBox->GetButton(0));
  mpSet->DestroyWidget(pTarget);
  mpSet->Update(0.01f);
  EXPECT_TRUE(mpSet->IsValidWidget(mpSet->GetFocusedWidget()));
  EXPECT_NE(mpSet->GetFocusedWidget(), static_cast<iWidget*>(pTarget));

  // And a saved widget destroyed while the pop-up was open is not restored.
  mpSet->SetFocusedWidget(mpBefore);
  pBox = OpenBox(u"", nullptr, nullptr);
  mpSet->DestroyWidget(mpBefore);
  pBox->SelfDestruct();
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetFocusedWidget(), nullptr);
  EXPECT_EQ(mpSet->GetDefaultFocusNavWidget(), nullptr);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
}

struct cOpener {
  static bool Open(void* apObject, iWidget*, const cGuiMessageData&) {
    auto* pOpener = static_cast<cOpener*>(apObject);
    pOpener->mpInner = pOpener->mpSet->CreatePopUpMessageBox(u"Inner", u"", u"OK", u"", nullptr, nullptr);
    return true;
  }
  cGuiSet* mpSet = nullptr;
  cGuiPopUpMessageBox* mpInner = nullptr;
};

TEST_F(GuiPopUpTest, PopUpOpenedFromAnotherGetsTheAttentionAndGivesItBack) {
  cOpener opener{mpSet.get(), nullptr};
  cGuiPopUpCustom* pOuter =
      mpSet->CreatePopUpCustom(mpSet->CreateWidgetWindow(0, cVector3f(0, 0, 0), cVector2f(300, 200)));
  cWidgetButton* pOpen = mpSet->CreateWidgetButton(cVector3f(10, 40, 1), cVector2f(80, 30), u"Open", pOuter->GetWindow());
  pOpen->AddCallback(eGuiMessage_ButtonPressed, &opener, cOpener::Open);
  Click(pOpen);
  ASSERT_NE(opener.mpInner, nullptr);
  EXPECT_EQ(mpSet->GetAttentionWidget(), opener.mpInner->GetWindow());
  EXPECT_EQ(mpSet->GetPopUpCount(), 2);
  Click(opener.mpInner->GetButton(0));
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pOuter->GetWindow());
  EXPECT_EQ(mpSet->GetFocusedWidget(), pOpen);
  pOuter->Destroy();
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpBefore);
}

TEST_F(GuiPopUpTest, OpenPopUpsWaitingForDestructionGoWithTheSet) {
  OpenBox(u"No", &mResults, cMessageCounter::Count)->SelfDestruct();
  mpSet.reset();
  EXPECT_EQ(mDestroyed.mlCount, 1);
}

// A pop-up of its own over the base: a new window with or without a close button, the base's
// class name, the close hook before the deferred end, and the callbacks run through the base.
class cTestPopUp : public iGuiPopUp {
 public:
  cTestPopUp(cGuiSet* apSet, bool abCloseButton) : iGuiPopUp(apSet, abCloseButton, cVector2f(120, 60)) {}
  tString GetScriptableClassName() const override { return iGuiPopUp::GetScriptableClassName(); }
  bool Run(void* apObject, tGuiCallbackFunc apFunc, iWidget* apSender, bool abTrack) {
    return RunCallback(apObject, apFunc, apSender, cGuiMessageData(7), abTrack);
  }
  int mlClosed = 0;

 protected:
  void OnClosedSendResult() override { ++mlClosed; }
};

struct cRequester {
  // Gives the attention (and with it the focus) to one widget and the default navigation to another.
  static bool Move(void* apObject, iWidget*, const cGuiMessageData&) {
    auto* pRequester = static_cast<cRequester*>(apObject);
    pRequester->mpSet->SetAttentionWidget(pRequester->mpAttention, true);
    pRequester->mpSet->SetDefaultFocusNavWidget(pRequester->mpNavigation);
    return false;
  }
  cGuiSet* mpSet = nullptr;
  iWidget* mpAttention = nullptr;
  iWidget* mpNavigation = nullptr;
};

TEST_F(GuiPopUpTest, ThePopUpBaseMakesItsWindowRunsCallbacksAndClosesThroughItsHook) {
  for (bool bClose : {true, false}) {
    SCOPED_TRACE(bClose);
    auto* pPopUp = new cTestPopUp(mpSet.get(), bClose);
    cWidgetWindow* pWindow = pPopUp->GetWindow();
    EXPECT_EQ(pPopUp->GetScriptableClassName(), "iGuiPopUp");
    EXPECT_EQ(pPopUp->GetSet(), mpSet.get());
    EXPECT_EQ(pWindow->GetCloseButton() != nullptr, bClose);
    EXPECT_EQ(pWindow->GetSize(), cVector2f(120, 60));
    EXPECT_EQ(pWindow->GetText(), u"");
    EXPECT_EQ(pWindow->GetParent(), mpSet->GetRootWidget());
    EXPECT_EQ(mpSet->GetPopUpCount(), 1);
    // The attention brings the focus to the window itself.
    EXPECT_EQ(mpSet->GetAttentionWidget(), pWindow);
    EXPECT_EQ(mpSet->GetFocusedWidget(), pWindow);

    // Null parts call nothing; otherwise the function's own result comes back.
    EXPECT_FALSE(pPopUp->Run(nullptr, cMessageCounter::Count, nullptr, true));
    EXPECT_FALSE(pPopUp->Run(&mResults, nullptr, nullptr, true));
    EXPECT_EQ(mResults.mlCount, 0);
    mResults.mbResult = false;
    EXPECT_FALSE(pPopUp->Run(&mResults, cMessageCounter::Count, mpBefore, false));
    mResults.mbResult = true;
    EXPECT_TRUE(pPopUp->Run(&mResults, cMessageCounter::Count, mpBefore, false));
    EXPECT_EQ(mResults.mlCount, 2);
    EXPECT_EQ(mResults.mpLastSender, mpBefore);
    EXPECT_EQ(mResults.mLastData.mlVal, 7);
    mResults.mlCount = 0;

    // A destroy callback missing a part is not called (the counter's function would count a null object).
    pPopUp->SetDestroyCallback(bClose ? &mDestroyed : nullptr, bClose ? nullptr : cMessageCounter::Count);
    // Closing the window runs the hook once and ends the pop-up at the next update only.
    // The hook answers the message as handled.
    EXPECT_TRUE(pWindow->ProcessMessage(eGuiMessage_WindowClose, cGuiMessageData()));
    EXPECT_EQ(pPopUp->mlClosed, 1);
    EXPECT_EQ(mpSet->GetPopUpCount(), 1);
    EXPECT_TRUE(pWindow->IsVisible());
    mpSet->Update(0.01f);
    EXPECT_EQ(mpSet->GetPopUpCount(), 0);
    EXPECT_FALSE(mpSet->IsValidWidget(pWindow));
    EXPECT_EQ(mDestroyed.mlCount, 0);
    EXPECT_EQ(mpSet->GetFocusedWidget(), mpBefore);
  }

  // A callback run with tracking hands over the attention, the focus the attention brought along
  // and the navigation widget it set; the requests stand after the stacks are popped.
  cTestWidget* pAttention = cTestWidget::Create(mpSet.get(), cVector3f(10, 10, 0), cVector2f(20, 20));
  cTestWidget* pNavigation = cTestWidget::Create(mpSet.get(), cVector3f(40, 10, 0), cVector2f(20, 20));
  cRequester requester{mpSet.get(), pAttention, pNavigation};
  auto* pPopUp = new cTestPopUp(mpSet.get(), false);
  EXPECT_FALSE(pPopUp->Run(&requester, cRequester::Move, nullptr, true));
  pPopUp->SelfDestruct();
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pAttention);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pAttention);
  EXPECT_EQ(mpSet->GetDefaultFocusNavWidget(), pNavigation);

  // Without tracking the same changes make no requests: the saved widgets come back.
  mpSet->SetAttentionWidget(nullptr, false);
  mpSet->SetFocusedWidget(mpBefore);
  mpSet->SetDefaultFocusNavWidget(mpBefore);
  pPopUp = new cTestPopUp(mpSet.get(), false);
  pPopUp->Run(&requester, cRequester::Move, nullptr, false);
  pPopUp->SelfDestruct();
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpBefore);
  EXPECT_EQ(mpSet->GetDefaultFocusNavWidget(), mpBefore);

  // A next focus widget named and left stands after the pop-up; named and then null, it is cancelled.
  for (bool bCancel : {false, true}) {
    SCOPED_TRACE(bCancel);
    mpSet->SetFocusedWidget(mpBefore);
    pPopUp = new cTestPopUp(mpSet.get(), false);
    pPopUp->SetNextFocusWidget(pNavigation);
    if (bCancel) pPopUp->SetNextFocusWidget(nullptr);
    pPopUp->SelfDestruct();
    mpSet->Update(0.01f);
    EXPECT_EQ(mpSet->GetFocusedWidget(), bCancel ? static_cast<iWidget*>(mpBefore) : pNavigation);
  }
}

// Settings changed after the set-up hold from then on: Escape turned off leaves the pop-up open,
// turned on again ends it; a close button made to disable its window after the set-up hides the
// window and gives up the attention at once, and the pop-up still ends, once, at the next update.
TEST_F(GuiPopUpTest, ClosingSettingsChangedAfterTheSetUpHold) {
  cGuiPopUpCustom* pPopUp =
      mpSet->CreatePopUpCustom(mpSet->CreateWidgetWindow(1, cVector3f(0, 0, 0), cVector2f(100, 80), u"Late"));
  pPopUp->SetDestroyCallback(&mDestroyed, cMessageCounter::Count);
  cWidgetWindow* pWindow = pPopUp->GetWindow();
  EXPECT_TRUE(pPopUp->GetKillOnEscapeKey());
  pPopUp->SetKillOnEscapeKey(false);
  EXPECT_FALSE(pPopUp->GetKillOnEscapeKey());
  test::KeyPress(mpSet.get(), eKey_Escape);
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetPopUpCount(), 1);
  EXPECT_TRUE(mpSet->IsValidWidget(pWindow));
  EXPECT_EQ(mDestroyed.mlCount, 0);
  pPopUp->SetKillOnEscapeKey(true);
  EXPECT_TRUE(pWindow->GetEscapeKeyClosesWindow());
  test::KeyPress(mpSet.get(), eKey_Escape);
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mDestroyed.mlCount, 1);
  // The destroy callback gets a null sender and default message data.
  EXPECT_EQ(mDestroyed.mpLastSender, nullptr);
  EXPECT_EQ(mDestroyed.mLastData.mlVal, cGuiMessageData().mlVal);
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpBefore);

  pPopUp = mpSet->CreatePopUpCustom(mpSet->CreateWidgetWindow(1, cVector3f(0, 0, 0), cVector2f(100, 80), u"Hides"));
  pPopUp->SetDestroyCallback(&mDestroyed, cMessageCounter::Count);
  pWindow = pPopUp->GetWindow();
  pWindow->SetCloseButtonDisablesWindow(true);
  // This set has no skin, so the button gets its size here.
  pWindow->GetCloseButton()->SetSize(cVector2f(10, 10));
  const cVector3f vClose = pWindow->GetCloseButton()->GetGlobalPosition();
  test::MoveMouse(mpSet.get(), cVector2f(vClose.x + 1, vClose.y + 1));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_FALSE(pWindow->IsVisible());
  EXPECT_NE(mpSet->GetAttentionWidget(), pWindow);
  EXPECT_EQ(mpSet->GetPopUpCount(), 1);
  mpSet->Update(0.01f);
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mDestroyed.mlCount, 2);
  EXPECT_FALSE(mpSet->IsValidWidget(pWindow));
  EXPECT_EQ(mpSet->GetWidgetList().size(), 1u);
}

// The set destroying all its widgets at once, with one pop-up waiting for its deletion under
// another still open, deletes each once; the set's next update finds nothing left to delete
// (the sanitizer builds see a second delete), and a pop-up opened afterwards works as before.
TEST_F(GuiPopUpTest, AllWidgetsGoingAtOnceTakeWaitingAndOpenPopUpsOnce) {
  cGuiPopUpMessageBox* pLower = OpenBox(u"No", &mResults, cMessageCounter::Count);
  OpenBox(u"No", &mResults, cMessageCounter::Count);
  pLower->SelfDestruct();
  EXPECT_EQ(mpSet->GetPopUpCount(), 2);
  mpSet->DestroyAllWidgets();
  EXPECT_EQ(mDestroyed.mlCount, 2);
  EXPECT_EQ(mResults.mlCount, 0);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
  EXPECT_EQ(mpSet->GetFocusedWidget(), nullptr);
  EXPECT_EQ(mpSet->GetDefaultFocusNavWidget(), nullptr);
  EXPECT_TRUE(mpSet->GetWidgetList().empty());
  mpSet->Update(0.01f);
  EXPECT_EQ(mDestroyed.mlCount, 2);

  cGuiPopUpMessageBox* pAfter = OpenBox(u"", &mResults, cMessageCounter::Count);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pAfter->GetWindow());
  Click(pAfter->GetButton(0));
  mpSet->Update(0.01f);
  EXPECT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mDestroyed.mlCount, 3);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
}

// A saved attention widget destroyed while the pop-up was open gives no attention back, and
// attention and navigation requests naming widgets destroyed before the pop-up goes are skipped:
// the set is left holding none of them.
TEST_F(GuiPopUpTest, DestroyedAttentionWidgetsAndRequestsAreNotHandedBack) {
  cTestWidget* pSaved = cTestWidget::Create(mpSet.get(), cVector3f(10, 10, 0), cVector2f(20, 20));
  mpSet->SetAttentionWidget(pSaved, true);
  auto* pPopUp = new cTestPopUp(mpSet.get(), false);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pPopUp->GetWindow());
  mpSet->DestroyWidget(pSaved);
  pPopUp->SelfDestruct();
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);

  cTestWidget* pAttention = cTestWidget::Create(mpSet.get(), cVector3f(10, 10, 0), cVector2f(20, 20));
  cTestWidget* pNavigation = cTestWidget::Create(mpSet.get(), cVector3f(40, 10, 0), cVector2f(20, 20));
  cRequester requester{mpSet.get(), pAttention, pNavigation};
  mpSet->SetFocusedWidget(mpBefore);
  mpSet->SetDefaultFocusNavWidget(mpBefore);
  pPopUp = new cTestPopUp(mpSet.get(), false);
  pPopUp->Run(&requester, cRequester::Move, nullptr, true);
  mpSet->DestroyWidget(pAttention);
  mpSet->DestroyWidget(pNavigation);
  pPopUp->SelfDestruct();
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpBefore);
  EXPECT_EQ(mpSet->GetDefaultFocusNavWidget(), mpBefore);
}

// Each concrete pop-up answers with its own class name, and its window's close message ends it at
// the next update with no result delivered: only its destroy callback is called, once.
TEST_F(GuiPopUpTest, EachConcretePopUpNamesItsClassAndClosesWithOnlyItsDestroyCallback) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vyke_popup_names_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const tWString sDir = cSystem::Utf8ToWide(dir.string()) + u"/";
  tWString sSaveName = u"kept.vkm";
  std::vector<tWString> vLoaded;
  cColor color(1, 0, 0, 1);
  cWidgetTextBox* pBox = mpSet->CreateWidgetTextBox(cVector3f(100, 60, 1), cVector2f(200, 30), u"abc");

  struct cCase {
    const char* msName;
    iGuiPopUp* (*mpOpen)(cGuiSet*);
  };
  struct cArgs {
    tWString* mpSave;
    std::vector<tWString>* mpLoad;
    const tWString* mpDir;
    cColor* mpColor;
    cWidgetTextBox* mpBox;
    cMessageCounter* mpResults;
  };
  static cArgs gArgs;
  gArgs = {&sSaveName, &vLoaded, &sDir, &color, pBox, &mResults};
  const cCase vCases[] = {
      {"cGuiPopUpMessageBox",
       [](cGuiSet* apSet) -> iGuiPopUp* {
         return apSet->CreatePopUpMessageBox(u"Warning", u"Sure?", u"Yes", u"No", gArgs.mpResults,
                                             cMessageCounter::Count);
       }},
      {"cGuiPopUpFilePicker",
       [](cGuiSet* apSet) -> iGuiPopUp* {
         return apSet->CreatePopUpSaveFilePicker(*gArgs.mpSave, u"Maps", u"*.vkm", *gArgs.mpDir, false,
                                                 gArgs.mpResults, cMessageCounter::Count);
       }},
      {"cGuiPopUpFilePicker",
       [](cGuiSet* apSet) -> iGuiPopUp* {
         return apSet->CreatePopUpLoadFilePicker(*gArgs.mpLoad, true, *gArgs.mpDir, false, gArgs.mpResults,
                                                 cMessageCounter::Count);
       }},
      {"cGuiPopUpColorPicker",
       [](cGuiSet* apSet) -> iGuiPopUp* {
         return apSet->CreatePopUpColorPicker(gArgs.mpColor, gArgs.mpResults, cMessageCounter::Count, nullptr,
                                              nullptr);
       }},
      {"cGuiPopUpUIKeyboard",
       [](cGuiSet* apSet) -> iGuiPopUp* {
         apSet->SetFocusedWidget(gArgs.mpBox);
         return apSet->CreatePopUpUIKeyboard(gArgs.mpBox);
       }},
  };
  int lDestroyed = 0;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    iGuiPopUp* pPopUp = c.mpOpen(mpSet.get());
    ASSERT_NE(pPopUp, nullptr);
    EXPECT_EQ(pPopUp->GetScriptableClassName(), c.msName);
    pPopUp->SetDestroyCallback(&mDestroyed, cMessageCounter::Count);
    EXPECT_EQ(mpSet->GetAttentionWidget(), pPopUp->GetWindow());
    mpSet->Update(0.01f);
    EXPECT_TRUE(pPopUp->GetWindow()->ProcessMessage(eGuiMessage_WindowClose, cGuiMessageData()));
    EXPECT_EQ(mpSet->GetPopUpCount(), 1);
    EXPECT_EQ(mDestroyed.mlCount, lDestroyed);
    mpSet->Update(0.01f);
    mpSet->Update(0.01f);
    EXPECT_EQ(mpSet->GetPopUpCount(), 0);
    EXPECT_EQ(mDestroyed.mlCount, ++lDestroyed);
    EXPECT_EQ(mDestroyed.mpLastSender, nullptr);
    EXPECT_EQ(mResults.mlCount, 0);
  }
  // Nothing was picked, so nothing was written.
  EXPECT_EQ(sSaveName, u"kept.vkm");
  EXPECT_TRUE(vLoaded.empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vyke
