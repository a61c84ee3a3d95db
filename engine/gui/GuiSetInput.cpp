// cGuiSet's input dispatch, global shortcuts, tool tips and context menus.

#include <algorithm>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSetToolTip.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/resources/FontData.h"

namespace vyke {

namespace {

// Delivers GUI messages to the widgets of the set and runs its shortcuts, tool tip and context
// menus. SendMessage sorts the widgets by depth and picks a handler; most handlers try the focused
// widget, then walk a copy of the list from the highest z down until one widget reports the
// message handled. Mouse moves maintain the shared state: the mouse position, the mouse-over flags
// and the tool tip source. Presses, releases and double clicks rely on those flags and do no hit
// test of their own, so a move has to come first. While an attention widget is set, these walks
// skip widgets not connected to it.
eUIArrow ArrowFromKey(eKey aKey) {
  switch (aKey) {
    case eKey_Up: return eUIArrow_Up;
    case eKey_Down: return eUIArrow_Down;
    case eKey_Right: return eUIArrow_Right;
    case eKey_Left: return eUIArrow_Left;
    // The end value means "not an arrow key"; callers test for it before they turn the result into
    // message data.
    default: return eUIArrow_LastEnum;
  }
}

}  // namespace

// Sorts the highest z to the front, so depths 1, 5, 3 become 5, 3, 1 and walks meet the topmost
// widget first. When the order is not dirty this costs one test.
void cGuiSet::SortWidgets() {
  if (!mbWidgetOrderDirty) return;
  mbWidgetOrderDirty = false;
  // std::list::sort is stable: widgets of equal z keep their order.
  mlstWidgets.sort([](iWidget* a, iWidget* b) { return a->GetGlobalPosition().z > b->GetGlobalPosition().z; });
  // The snapshot holds the previous order, so it is dropped and not reused.
  mpWidgetSnapshot.reset();
}

// Without an attention widget every widget is admitted. With one, only those connected to it are,
// which is how an open menu keeps input from the widgets around it.
bool cGuiSet::IsAdmitted(iWidget* apWidget) {
  return mpAttentionWidget == nullptr || apWidget->IsConnectedTo(mpAttentionWidget, true);
}

bool cGuiSet::SendMessage(eGuiMessage aMessage, const cGuiMessageData& aData) {
  // The handlers stop at the first widget that accepts, so the depth order must be right before
  // any of them runs.
  SortWidgets();
  switch (aMessage) {
    case eGuiMessage_MouseMove: return OnMouseMove(aData);
    case eGuiMessage_MouseDown: return OnMouseDown(aData);
    case eGuiMessage_MouseUp: return OnMouseUp(aData);
    case eGuiMessage_MouseDoubleClick: return OnMouseDoubleClick(aData);
    case eGuiMessage_KeyPress: return OnKeyPress(aData);
    case eGuiMessage_KeyRelease: return OnKeyRelease(aData);
    case eGuiMessage_GamepadInput: return OnGamepadInput(aData);
    case eGuiMessage_UIArrowPress: return OnUIArrowPress(aData);
    case eGuiMessage_UIArrowRelease: return OnUIArrowRelease(aData);
    case eGuiMessage_UIButtonPress:
    // Press and release share one handler, which gets aMessage as well so that it can forward the
    // right one.
    case eGuiMessage_UIButtonRelease: return OnUIButtonPress(aMessage, aData);
    case eGuiMessage_UIButtonDoublePress: return OnUIButtonDoublePress(aData);
    default: return false;
  }
}

//////////////////////////////////////////////////////////////////////////
// Mouse
//////////////////////////////////////////////////////////////////////////

bool cGuiSet::OnMouseMove(const cGuiMessageData& aData) {
  if (!mbMouseMovementEnabled) return false;
  // A move that changes nothing is dropped, unless widgets have changed: then one may have
  // appeared or gone under a resting mouse, and enter and leave must still be worked out.
  if (!mbWidgetsChanged && aData.mvRel == cVector2f(0, 0) && aData.mvPos == mvMousePos) return false;
  mvMousePos = aData.mvPos;
  cGuiMessageData data = aData;
  // The sender's value is replaced by a mask of the buttons held now, so with left and right down
  // it is the two flags combined.
  data.mlVal = 0;
  for (eGuiMouseButton button : {eGuiMouseButton_Left, eGuiMouseButton_Middle, eGuiMouseButton_Right,
                                 eGuiMouseButton_WheelUp, eGuiMouseButton_WheelDown})
    if (GetMouseButtonDown(button)) data.mlVal |= button;

  // The candidate starts as the present source and changes only when another widget becomes
  // topmost under the mouse.
  iWidget* pToolTipCandidate = mpToolTipSource;
  bool bFirst = true;
  bool bHandled = false;
  // A delivery may create or destroy widgets; walk a copy and skip the ones that went.
  const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());
  const cWidgetWalk walk(this);
  // The stamp is taken before the first delivery, and IsLive checks every pointer of the copy
  // against it.
  const unsigned lStamp = walk.mlStamp;
  for (iWidget* pWidget : vWidgets) {
    // This test must come before all others, as they call through a pointer whose widget may have
    // been destroyed by an earlier delivery.
    if (!IsLive(pWidget, lStamp)) continue;
    if (!pWidget->IsVisible() || !IsAdmitted(pWidget)) continue;
    if (pWidget->PointIsInside(mvMousePos, false)) {
      if (bFirst && pWidget != mpWidgetUnderMouse) {
        mpWidgetUnderMouse = pWidget;
        pToolTipCandidate = pWidget->GetToolTipWidget();
      }
      if (!pWidget->GetMouseIsOver()) {
        // The flag is set before the message goes out, so input sent from within the enter handler
        // already finds the widget under the mouse.
        pWidget->SetMouseIsOver(true);
        if (pWidget->ProcessMessage(eGuiMessage_MouseEnter, data)) bHandled = true;
        // Hovering moves the focus among widgets with focus navigation, but only if nothing has it
        // or a sibling in the same set does; focus elsewhere is left alone. The enter message may
        // have destroyed the widget, hence the new IsLive test.
        if (IsLive(pWidget, lStamp) && pWidget->HasFocusNavigation() && pWidget->IsVisible() &&
            pWidget->IsEnabled() &&
            (mpFocusedWidget == nullptr || (mpFocusedWidget->GetParent() == pWidget->GetParent() &&
                                            mpFocusedWidget->GetSet() == pWidget->GetSet())))
          SetFocusedWidget(pWidget);
      }
      // Only the topmost widget decides the pointer. A disabled one shows the skin's normal
      // pointer, while an enabled one without a pointer of its own leaves the picture unchanged
      // and sets just the cursor type.
      if (bFirst) {
        if (pWidget->IsEnabled()) {
          if (pWidget->GetPointerGfx()) mpCurrentPointer = pWidget->GetPointerGfx();
          mlCurrentCursorType = pWidget->GetCursorType();
        } else {
          mpCurrentPointer = mpSkin ? mpSkin->GetGfx(eGuiSkinGfx_PointerNormal) : nullptr;
          mlCurrentCursorType = 0;
        }
        if (mpGraphics && mpGraphics->GetLowLevel()) mpGraphics->GetLowLevel()->SetCursorType(mlCurrentCursorType);
      }
      bFirst = false;
    } else if (pWidget->GetMouseIsOver()) {
      pWidget->SetMouseIsOver(false);
      pWidget->ProcessMessage(eGuiMessage_MouseLeave, data);
    }
    // The enter or leave message or the focus change may have destroyed the widget.
    if (!IsLive(pWidget, lStamp)) continue;
    // The focused widget gets moves even with the mouse outside it, so a drag can go on past its
    // edge.
    if (pWidget->GetMouseIsOver() || pWidget == mpFocusedWidget)
      if (pWidget->ProcessMessage(eGuiMessage_MouseMove, data)) bHandled = true;
  }
  // The candidate is checked with HasWidget because a delivery may have destroyed it. A new source
  // restarts the delay and lifts the block left by a mouse press.
  if (pToolTipCandidate != mpToolTipSource &&
      (pToolTipCandidate == nullptr || HasWidget(pToolTipCandidate))) {
    mpToolTipSource = pToolTipCandidate;
    mfToolTipTimer = 0;
    mbToolTipBlocked = false;
  }
  mbWidgetsChanged = false;
  return bHandled;
}

bool cGuiSet::OnMouseDown(const cGuiMessageData& aData) {
  // Data that is not one button flag marks no button.
  const int lButton = GuiFlagIndex(aData.mlVal, kGuiMouseButtonNum);
  if (lButton >= 0) mvMouseButtonDown[lButton] = true;
  cGuiMessageData data = aData;
  // The position comes from the last mouse move, the one the mouse-over flags belong to, and not
  // from the sender.
  data.mvPos = mvMousePos;

  iWidget* pOldFocus = mpFocusedWidget;
  bool bHandled = false;
  const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());
  const cWidgetWalk walk(this);
  const unsigned lStamp = walk.mlStamp;
  for (iWidget* pWidget : vWidgets) {
    if (!IsLive(pWidget, lStamp)) continue;
    if (!pWidget->IsVisible() || !IsAdmitted(pWidget) || !pWidget->GetMouseIsOver()) continue;
    // GotFocus may refuse. The walk goes on until a widget handles the press, so the focus can
    // pass to a widget further down on the way.
    if (pWidget != mpFocusedWidget && pWidget->GotFocus(data)) mpFocusedWidget = pWidget;
    if (!IsLive(pWidget, lStamp)) continue;
    if (pWidget->ProcessMessage(eGuiMessage_MouseDown, data)) {
      bHandled = true;
      break;
    }
  }
  // A press that no widget handles takes the focus away.
  if (!bHandled) mpFocusedWidget = nullptr;
  // The old widget hears of its loss only after the new focus is in place, and only if it still
  // exists after the deliveries.
  if (mpFocusedWidget != pOldFocus && pOldFocus && HasWidget(pOldFocus)) pOldFocus->LostFocus(data);
  // The tool tip stays hidden after a press until a mouse move finds a different source.
  mbToolTipBlocked = true;
  return bHandled;
}

bool cGuiSet::OnMouseUp(const cGuiMessageData& aData) {
  const int lButton = GuiFlagIndex(aData.mlVal, kGuiMouseButtonNum);
  if (lButton >= 0) mvMouseButtonDown[lButton] = false;
  cGuiMessageData data = aData;
  data.mvPos = mvMousePos;
  // The focused widget comes first, so the one that took the press also gets the release when the
  // mouse has left it meanwhile.
  if (mpFocusedWidget && mpFocusedWidget->ProcessMessage(eGuiMessage_MouseUp, data)) return true;
  const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());
  const cWidgetWalk walk(this);
  const unsigned lStamp = walk.mlStamp;
  for (iWidget* pWidget : vWidgets) {
    if (!IsLive(pWidget, lStamp) || pWidget == mpFocusedWidget) continue;
    if (!IsAdmitted(pWidget) || !pWidget->GetMouseIsOver()) continue;
    if (pWidget->ProcessMessage(eGuiMessage_MouseUp, data)) return true;
  }
  return false;
}

bool cGuiSet::OnMouseDoubleClick(const cGuiMessageData& aData) {
  cGuiMessageData data = aData;
  data.mvPos = mvMousePos;
  const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());
  const cWidgetWalk walk(this);
  const unsigned lStamp = walk.mlStamp;
  for (iWidget* pWidget : vWidgets) {
    if (!IsLive(pWidget, lStamp)) continue;
    if (!IsAdmitted(pWidget) || !pWidget->GetMouseIsOver()) continue;
    // The focused widget has no precedence here: a double click goes only to widgets under the
    // mouse.
    if (pWidget->ProcessMessage(eGuiMessage_MouseDoubleClick, data)) return true;
  }
  return false;
}

//////////////////////////////////////////////////////////////////////////
// Keys
//////////////////////////////////////////////////////////////////////////

bool cGuiSet::TabNavigate(const cGuiMessageData& aData) {
  // Start at the focused widget's entry, else at the current tab widget's; without either, no tabbing.
  auto it = mpFocusedWidget ? std::find(mlstTabOrder.begin(), mlstTabOrder.end(), mpFocusedWidget) : mlstTabOrder.end();
  // The remembered widget lets tabbing resume where it stopped after the focus was lost.
  if (it == mlstTabOrder.end() && mpCurrentTabWidget)
    it = std::find(mlstTabOrder.begin(), mlstTabOrder.end(), mpCurrentTabWidget);
  if (it == mlstTabOrder.end()) return false;

  const int lModifier = aData.mKeyPress.mlModifier;
  auto step = [&]() {
    // Both directions wrap around: in A, B, C a step back from A lands on C, and a step on from C
    // lands on A. With any other modifier the position does not move.
    if (lModifier == eKeyModifier_Shift) {
      if (it == mlstTabOrder.begin()) it = mlstTabOrder.end();
      --it;
    } else if (lModifier == eKeyModifier_None) {
      ++it;
      if (it == mlstTabOrder.end()) it = mlstTabOrder.begin();
    }
  };
  step();
  // Each entry is looked at once at most.
  size_t lVisited = 1;
  while (!(*it)->IsVisible() || !(*it)->IsEnabled()) {
    // With three entries, all hidden, the count reaches 3 after the third is tested and the search
    // ends; without this limit it would circle forever.
    if (lVisited >= mlstTabOrder.size()) return false;
    step();
    ++lVisited;
  }
  iWidget* pWidget = *it;
  mpCurrentTabWidget = pWidget;
  SetFocusedWidget(pWidget);
  pWidget->OnGotTabFocus(aData);
  return true;
}

bool cGuiSet::RunShortcut(const cKeyPress& aKey) {
  for (cGuiGlobalShortcut* pShortcut : mlstShortcuts) {
    if (!pShortcut->IsEnabled()) continue;
    const cKeyPress& key = pShortcut->GetKey();
    // Modifiers must match exactly, so a shortcut on Ctrl+S does not answer Ctrl+Shift+S.
    if (key.mKey != aKey.mKey || key.mlModifier != aKey.mlModifier) continue;
    iWidget* pOldFocus = mpFocusedWidget;
    // Taking the focus away commits an edit in progress before the shortcut acts.
    SetFocusedWidget(nullptr);
    // The loop ends right after Exec, so a shortcut that adds or destroys shortcuts does not
    // disturb the iteration. A false result is returned too, and no later match is tried.
    const bool bResult = pShortcut->Exec();
    // The focus goes back only if the shortcut gave it to no one else, for example by opening a
    // window, and only if the old widget survived.
    if (mpFocusedWidget == nullptr && HasWidget(pOldFocus)) SetFocusedWidget(pOldFocus);
    return bResult;
  }
  return false;
}

bool cGuiSet::OnKeyPress(const cGuiMessageData& aData) {
  cGuiMessageData data = aData;
  data.mvPos = mvMousePos;
  // Tab navigation goes before the focused widget. When it finds no place to go, the key is
  // treated like any other.
  if (data.mKeyPress.mKey == eKey_Tab && !mlstTabOrder.empty() && TabNavigate(data)) return true;

  if (mpFocusedWidget) {
    if (mpFocusedWidget->ProcessMessage(eGuiMessage_KeyPress, data)) return true;
    const eUIArrow arrow = ArrowFromKey(data.mKeyPress.mKey);
    if (arrow != eUIArrow_LastEnum) {
      cGuiMessageData arrowData(static_cast<int>(arrow));
      // An arrow key the focused widget did not use is sent again as a navigation arrow; going
      // through SendMessage also sorts again in case the delivery changed the order.
      if (SendMessage(eGuiMessage_UIArrowPress, arrowData)) return true;
    }
  }
  // Shortcuts come after the focused widget, so a key it handles, such as typing in a text box,
  // does not set one off.
  if (mbGlobalShortcutsActive && RunShortcut(data.mKeyPress)) return true;

  const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());

  const cWidgetWalk walk(this);
  const unsigned lStamp = walk.mlStamp;
  for (iWidget* pWidget : vWidgets) {
    if (!IsLive(pWidget, lStamp) || !IsAdmitted(pWidget)) continue;
    // Away from the mouse only global key listeners are asked, and the focused one is left out
    // since it was offered the key above.
    if (!pWidget->GetMouseIsOver() && !(pWidget->IsGlobalKeyPressListener() && pWidget != mpFocusedWidget)) continue;
    if (pWidget->ProcessMessage(eGuiMessage_KeyPress, data)) return true;
  }
  return false;
}

bool cGuiSet::OnKeyRelease(const cGuiMessageData& aData) {
  cGuiMessageData data = aData;
  data.mvPos = mvMousePos;
  if (mpFocusedWidget) {
    if (mpFocusedWidget->ProcessMessage(eGuiMessage_KeyRelease, data)) return true;
    const eUIArrow arrow = ArrowFromKey(data.mKeyPress.mKey);
    if (arrow != eUIArrow_LastEnum) {
      // The arrow release goes straight to the focused widget and not through SendMessage, so the
      // sorting is done here.
      SortWidgets();
      if (mpFocusedWidget->ProcessMessage(eGuiMessage_UIArrowRelease, cGuiMessageData(static_cast<int>(arrow))))
        return true;
    }
  }
  const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());
  const cWidgetWalk walk(this);
  const unsigned lStamp = walk.mlStamp;
  for (iWidget* pWidget : vWidgets) {
    if (!IsLive(pWidget, lStamp) || pWidget == mpFocusedWidget) continue;
    if (!IsAdmitted(pWidget) || !pWidget->GetMouseIsOver()) continue;
    if (pWidget->ProcessMessage(eGuiMessage_KeyRelease, data)) return true;
  }
  return false;
}

bool cGuiSet::OnGamepadInput(const cGuiMessageData& aData) {
  if (mpFocusedWidget && mpFocusedWidget->ProcessMessage(eGuiMessage_GamepadInput, aData)) return true;
  const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());
  const cWidgetWalk walk(this);
  const unsigned lStamp = walk.mlStamp;
  for (iWidget* pWidget : vWidgets) {
    if (!IsLive(pWidget, lStamp) || pWidget == mpFocusedWidget) continue;
    if (!IsAdmitted(pWidget) || !pWidget->GetMouseIsOver()) continue;
    if (pWidget->ProcessMessage(eGuiMessage_GamepadInput, aData)) return true;
  }
  return false;
}

//////////////////////////////////////////////////////////////////////////
// UI navigation
//////////////////////////////////////////////////////////////////////////

bool cGuiSet::OnUIArrowPress(const cGuiMessageData& aData) {
  // Navigation starts from a focused widget only if it has navigation or is the default one; any
  // other focus counts as no starting point and leads to the default widget below.
  if (mpFocusedWidget && (mpFocusedWidget->HasFocusNavigation() || mpFocusedWidget == mpDefaultFocusNavWidget)) {
    // The widget may use the arrow itself, for instance to move within a list, before the focus is
    // moved.
    if (mpFocusedWidget->ProcessMessage(eGuiMessage_UIArrowPress, aData)) return true;
    // Only single directions have an entry; other values (diagonals, any integer a sender put in
    // mlVal) lead nowhere and are never turned into an arrow.
    iWidget* pTarget = GuiFlagIndex(aData.mlVal, 4) >= 0
                           ? mpFocusedWidget->GetFocusNavigation(static_cast<eUIArrow>(aData.mlVal))
                           : nullptr;
    // A neighbour that is gone, disabled, hidden or shut out is not skipped over to the next one;
    // the arrow then goes to the global listeners.
    if (pTarget && HasWidget(pTarget) && pTarget->IsEnabled() && pTarget->IsVisible() &&
        IsAdmitted(pTarget)) {
      iWidget* pOld = mpFocusedWidget;
      SetFocusedWidget(pTarget);
      // The member is read again because SetFocusedWidget may leave the focus empty or elsewhere.
      // The gain is reported before the loss.
      if (mpFocusedWidget) mpFocusedWidget->ProcessMessage(eGuiMessage_GetUINavFocus, cGuiMessageData());
      if (HasWidget(pOld)) pOld->ProcessMessage(eGuiMessage_LoseUINavFocus, cGuiMessageData());
      return true;
    }
    const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());
    const cWidgetWalk walk(this);
    const unsigned lStamp = walk.mlStamp;
    for (iWidget* pWidget : vWidgets) {
      if (!IsLive(pWidget, lStamp) || pWidget == mpFocusedWidget) continue;
      if (!pWidget->IsGlobalUIInputListener() || !pWidget->IsVisible() || !IsAdmitted(pWidget)) continue;
      if (pWidget->ProcessMessage(eGuiMessage_UIArrowPress, aData)) return true;
    }
    return false;
  }
  // Without a starting point the first arrow merely focuses the default widget, whatever its
  // direction; the next one moves on from there.
  if (mpDefaultFocusNavWidget && HasWidget(mpDefaultFocusNavWidget) &&
      IsAdmitted(mpDefaultFocusNavWidget)) {
    iWidget* pWidget = mpDefaultFocusNavWidget;
    SetFocusedWidget(pWidget);
    pWidget->ProcessMessage(eGuiMessage_GetUINavFocus, cGuiMessageData());
    return true;
  }
  return false;
}

bool cGuiSet::OnUIArrowRelease(const cGuiMessageData& aData) {
  return mpFocusedWidget && mpFocusedWidget->ProcessMessage(eGuiMessage_UIArrowRelease, aData);
}

bool cGuiSet::OnUIButtonDoublePress(const cGuiMessageData& aData) {
  return mpFocusedWidget && mpFocusedWidget->ProcessMessage(eGuiMessage_UIButtonDoublePress, aData);
}

bool cGuiSet::OnUIButtonPress(eGuiMessage aMessage, const cGuiMessageData& aData) {
  if (mpFocusedWidget && mpFocusedWidget->ProcessMessage(aMessage, aData)) return true;
  const std::vector<iWidget*> vWidgets(mlstWidgets.begin(), mlstWidgets.end());
  const cWidgetWalk walk(this);
  const unsigned lStamp = walk.mlStamp;
  for (iWidget* pWidget : vWidgets) {
    if (!IsLive(pWidget, lStamp) || pWidget == mpFocusedWidget) continue;
    // Listeners are chosen by their flag and not by the mouse, so buttons reach them wherever the
    // pointer is.
    if (!pWidget->IsGlobalUIInputListener() || !pWidget->IsVisible() || !IsAdmitted(pWidget)) continue;
    if (pWidget->ProcessMessage(aMessage, aData)) return true;
  }
  return false;
}

//////////////////////////////////////////////////////////////////////////
// Shortcuts
//////////////////////////////////////////////////////////////////////////

cGuiGlobalShortcut* cGuiSet::AddGlobalShortcut(int alKeyModifiers, eKey aKey, iWidget* apWidget, eGuiMessage aMsg,
                                               const cGuiMessageData& aData, bool abBypassVisibility,
                                               bool abBypassEnabled) {
  auto* pShortcut =
      new cGuiGlobalShortcut(alKeyModifiers, aKey, apWidget, aMsg, aData, abBypassVisibility, abBypassEnabled);
  // New shortcuts go to the end and RunShortcut takes the first match, so of two on the same key
  // the later one runs only while the earlier is disabled.
  mlstShortcuts.push_back(pShortcut);
  return pShortcut;
}

void cGuiSet::DestroyGlobalShortcut(cGuiGlobalShortcut* apShortcut) {
  auto it = std::find(mlstShortcuts.begin(), mlstShortcuts.end(), apShortcut);
  // The search compares addresses without reading through the pointer, so a shortcut no longer in
  // the list is ignored.
  if (apShortcut == nullptr || it == mlstShortcuts.end()) return;
  mlstShortcuts.erase(it);
  // The widget it was made through must not keep it: it would destroy it again with itself, or
  // a shortcut made later at the same address.
  if (iWidget* pWidget = apShortcut->GetWidget()) std::erase(pWidget->mvShortcuts, apShortcut);
  delete apShortcut;
}

//////////////////////////////////////////////////////////////////////////
// Tool tips and context menus
//////////////////////////////////////////////////////////////////////////

void cGuiSet::ClearToolTipSource(iWidget* apWidget) {
  // Dropping the source stops the tool tip from reading the widget again; the next UpdateToolTip
  // then hides a tip that is showing.
  if (apWidget && mpToolTipSource == apWidget) mpToolTipSource = nullptr;
}

void cGuiSet::CreateToolTipWidgets() {
  // The tip is a black frame with a light one inside it and a label on top. All are built once,
  // and later only resized and shown.
  auto* pFrame = new cGuiSetToolTipFrame(this, mpSkin);
  AddWidget(pFrame, nullptr);
  pFrame->SetPosition(cVector3f(0, 0, 0));
  pFrame->SetSize(cVector2f(0, 0));
  pFrame->SetDrawFrame(false);
  pFrame->SetDrawBackground(true);
  pFrame->SetBackGroundColor(cColor(0, 0, 0, 1));
  // The frame stays disabled and hidden until UpdateToolTip has text and a position for it.
  pFrame->SetEnabled(false);
  pFrame->SetVisible(false);

  auto* pInner = new cGuiSetToolTipFrame(this, mpSkin);
  AddWidget(pInner, pFrame);
  // The offset of 1 together with the size being 2 smaller in UpdateToolTip leaves a black border
  // one unit wide on each side.
  pInner->SetPosition(cVector3f(1, 1, 0.1f));
  pInner->SetSize(cVector2f(0, 0));
  pInner->SetDrawFrame(false);
  pInner->SetDrawBackground(true);
  pInner->SetBackGroundColor(cColor(1, 1, 0.882f, 1));

  auto* pLabel = new cGuiSetToolTipLabel(this, mpSkin);
  AddWidget(pLabel, pFrame);
  pLabel->SetPosition(cVector3f(3, 2, 0.1f));
  pLabel->SetSize(cVector2f(0, 0));
  pLabel->SetText(tWString());
  pLabel->SetDefaultFontSize(cVector2f(12, 12));
  pLabel->SetWordWrap(true);

  mpToolTipFrame = pFrame;
  mpToolTipInnerFrame = pInner;
  mpToolTipLabel = pLabel;
}

void cGuiSet::UpdateToolTip(float afTimeStep) {
  if (mpSkin == nullptr || mpToolTipFrame == nullptr) return;
  if (mpToolTipSource && mpToolTipSource->IsVisible() && !mbToolTipBlocked) {
    // The timer runs only while the source is visible and not blocked, and the tip appears once it
    // reaches the delay.
    if (mfToolTipTimer >= mfToolTipDelay) {
      // Text, size and position are worked out once, when the tip appears; it does not follow the
      // mouse while shown.
      if (mpToolTipFrame->mbVisible) return;
      const tWString sText = mpToolTipSource->GetToolTip();
      const float fMaxWidth = mvVirtualSize.x * 0.4f;
      iFontData* pFont = mpToolTipLabel->GetDefaultFontType();
      const cVector2f& vFontSize = mpToolTipLabel->GetDefaultFontSize();
      float fTextWidth = 0;
      size_t lRows = 1;
      if (pFont) {
        fTextWidth = pFont->GetLength(vFontSize, sText);
        tWStringVec vRows;
        pFont->GetWordWrapRows(fMaxWidth, vFontSize, sText, vRows);
        lRows = vRows.size();
      }
      // Three units of margin go on each side, up to 40 percent of the set's width: in a set 800
      // wide, a text of 100 gives 106 and a text of 500 gives 320.
      const float fWidth = std::min(fMaxWidth, fTextWidth + 3 + 3);
      // Rows are 2 units apart with no gap after the last: two rows of font height 12 give 14 * 2
      // - 2 + 6 = 32.
      const float fHeight = (vFontSize.y + 2) * static_cast<float>(lRows) - 2 + 3 + 3;
      mpToolTipLabel->SetText(sText);
      mpToolTipLabel->SetSize(cVector2f(fWidth, fHeight));

      cVector3f vPos(mvMousePos.x, mvMousePos.y, mfMouseZ - 2);
      // Moving by the size of the pointer picture keeps the pointer from covering the text.
      if (mpCurrentPointer) {
        vPos.x += mpCurrentPointer->GetImageSize().x;
        vPos.y += mpCurrentPointer->GetImageSize().y;
      }
      // A tip that would cross the edge is pushed back: 106 wide at x 750 in a set 800 wide moves
      // to 694.
      if (vPos.x + fWidth > mvVirtualSize.x) vPos.x = mvVirtualSize.x - fWidth;
      if (vPos.y + fHeight > mvVirtualSize.y) vPos.y = mvVirtualSize.y - fHeight;
      mpToolTipFrame->SetGlobalPosition(vPos);
      mpToolTipFrame->SetSize(cVector2f(fWidth, fHeight));
      mpToolTipInnerFrame->SetSize(cVector2f(fWidth - 2, fHeight - 2));
      mpToolTipFrame->SetEnabled(true);
      mpToolTipFrame->SetVisible(true);
      return;
    }
    mfToolTipTimer += afTimeStep;
  }
  // This is reached while the delay still runs, and when the source is missing, hidden or blocked.
  if (mpToolTipFrame->mbVisible) {
    mpToolTipFrame->SetEnabled(false);
    mpToolTipFrame->SetVisible(false);
  }
}

void cGuiSet::ShowContextMenu(iWidget* apMenu, const cVector3f& avPosition) {
  if (apMenu == nullptr) return;
  cVector3f vPos = avPosition;
  const cVector2f& vSize = apMenu->GetSize();
  if (vPos.x + vSize.x > mvVirtualSize.x) vPos.x = mvVirtualSize.x - vSize.x;
  if (vPos.y + vSize.y > mvVirtualSize.y) vPos.y = mvVirtualSize.y - vSize.y;
  apMenu->SetVisible(true);
  apMenu->SetEnabled(true);
  // The menu may be any widget; one that is not an iWidgetMenu is still shown and placed, but
  // skips the menu bookkeeping.
  auto* pMenu = dynamic_cast<iWidgetMenu*>(apMenu);
  if (pMenu) pMenu->SetHighlightedItem(nullptr);
  iWidgetMenu* pParentMenu = pMenu ? pMenu->GetParentMenu() : nullptr;
  // A submenu shares the depth of the menu it opens from. A menu without a parent, or opened from
  // a main menu, takes a step of its own above the others.
  if (pParentMenu && pParentMenu->GetType() != eWidgetType_MainMenu) {
    vPos.z = pParentMenu->GetGlobalPosition().z;
  } else {
    // A menu shown again while open gives its old step back before it takes the top one.
    if (pMenu) pMenu->ReleaseSetZ();
    vPos.z = mfContextMenuZ;
    mfContextMenuZ += kContextMenuZStep;
    if (pMenu) {
      pMenu->mbHoldsSetZ = true;
      // The depth is recorded with the menu so that ReleaseContextMenuZ can work out the next free
      // step.
      mvContextMenuZHolders.emplace_back(pMenu, vPos.z);
    }
  }
  // Attention goes to the topmost menu of the chain and not to this one, so the parent menus stay
  // admitted while a submenu is open.
  SetAttentionWidget(pMenu ? pMenu->GetTopMostMenu() : apMenu, true);
  apMenu->SetGlobalPosition(vPos);
  SetFocusedWidget(apMenu);
}

// Removes the menu's step and sets the next one just above the highest still held. With steps 0, 1
// and 2 held, releasing 2 makes 2 free again, while releasing 1 leaves the next at 3.
void cGuiSet::ReleaseContextMenuZ(const iWidgetMenu* apMenu) {
  std::erase_if(mvContextMenuZHolders, [apMenu](const auto& aHolder) { return aHolder.first == apMenu; });
  // Starting one step below the first makes an empty list come out at exactly kFirstContextMenuZ.
  float fTop = kFirstContextMenuZ - kContextMenuZStep;
  for (const auto& holder : mvContextMenuZHolders) fTop = std::max(fTop, holder.second);
  mfContextMenuZ = fTop + kContextMenuZStep;
}

}  // namespace vyke
