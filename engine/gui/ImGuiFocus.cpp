// cImGui: the steps every interactive widget shares: its record, the focus by mouse or
// navigation, the UI-move target, the hit test and the press checks.

#include <cmath>

#include "engine/gui/GuiTypes.h"
#include "engine/gui/ImGui.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// A UI-move target's coordinate from a widget's: whole pixels, held at the ends of the int range
// (a widget may lie anywhere a float reaches); not a number gives 0.
int ToTargetCoord(float afX) { return GuiFloatToInt(afX); }

}  // namespace

// The key of the variable is appended to the widget's name before hashing, which gives each kind
// of state its own id under one widget.
uint64_t cImGui::GetStateVarId(const tString& asWidgetName, eImGuiStateVar aVar) {
  return GetIdFromNameAndCheckCollision(asWidgetName + gvImGuiStateVarKeys[static_cast<size_t>(aVar)],
                                        eImGuiHashTable_StateVar);
}

// Without abCreate an unknown widget gives null, so such callers must test the result.
cImGuiWidgetState* cImGui::GetWidgetState(const tString& asName, bool abCreate) {
  const uint64_t lId = GetIdFromNameAndCheckCollision(asName, eImGuiHashTable_WidgetState);
  auto it = mmapWidgetStates.find(lId);
  if (it != mmapWidgetStates.end()) return &it->second;
  if (!abCreate) return nullptr;
  return &mmapWidgetStates[lId];
}

// Has to run before the press checks of the same widget: it resets the results of the previous
// widget and sets mbPrevInFocus, which those checks read.
void cImGui::UpdateWidgetFocus(const tString& asName, const cVector3f& avPos, const cVector2f& avSize) {
  ClearPrevData();
  mbPrevUnused = false;
  mlCurrentWidgetId = cString::GetHash64(asName);
  cImGuiWidgetState* pState = GetWidgetState(asName, true);
  // Read before the record is overwritten at the end; comparing the two tells whether focus was
  // gained or lost.
  const bool bWasFocused = pState->mbInFocus;

  // A widget that does not use input can hold no focus and adds no move target, but its record is
  // still updated.
  mbCurrentWidgetUsesInput = mModifiers.mbUseInput;
  if (mbCurrentWidgetUsesInput) {
    const bool bMouseActive = CheckMouseHasMoved() || mvActionTriggered[eImGuiAction_MouseLeft] ||
                              mvActionTriggered[eImGuiAction_MouseRight];
    if (mbShowMouse && mlMouseFocusLock <= 0) {
      // On the first run, with nothing in focus, the first widget to get here takes it.
      if (mlFocusedWidgetId == 0 && mbFirstRun && !mbFocusTakenThisFrame) {
        mlFocusedWidgetId = mlCurrentWidgetId;
        mbFocusTakenThisFrame = true;
      }
      if (CheckMouseOver(avPos, avSize)) {
        // The pointer must have moved or clicked, so one that merely rests on a widget does not
        // take the focus back from navigation. Of overlapping widgets, the one updated first wins.
        if (bMouseActive && !mbFocusTakenThisFrame) {
          mlFocusedWidgetId = mlCurrentWidgetId;
          mbFocusTakenThisFrame = true;
        }
        mbPrevMouseOver = true;
      } else if (bMouseActive && mlFocusedWidgetId == mlCurrentWidgetId) {
        // An active mouse outside the focused widget clears the focus, leaving it free for another
        // widget.
        mlFocusedWidgetId = 0;
      }
    }
    if ((!mbShowMouse || mlMouseFocusLock > 0) && mlFocusedWidgetId == mlCurrentWidgetId) mbFocusTakenThisFrame = true;

    if (mModifiers.mbUseUIPos) {
      cImGuiUIMoveTarget target;
      // The expansions are fractions of the widget's size. At x 100 with width 40, 0.5 on the left
      // and 0.25 on the right give a target at x 80 with width 70.
      target.x = ToTargetCoord(avPos.x - avSize.x * mModifiers.mfUISizeExpansionLeft);
      target.y = ToTargetCoord(avPos.y - avSize.y * mModifiers.mfUISizeExpansionTop);
      target.w = ToTargetCoord(avSize.x *
                               (mModifiers.mfUISizeExpansionLeft + mModifiers.mfUISizeExpansionRight + 1));
      target.h = ToTargetCoord(avSize.y *
                               (mModifiers.mfUISizeExpansionTop + mModifiers.mfUISizeExpansionBottom + 1));
      target.mWrapMode = mUIMoveWrapMode;
      target.mlGroupFlags = mlUIMoveGroupFlags;
      target.mlId = mlCurrentWidgetId;
      mvUIMoveTargets.push_back(target);
    }
  }

  // An unnamed widget has the id 0, which stands for "no widget in focus": without this test it
  // would be in focus whenever no widget is, and take every confirm press of the frame.
  const bool bInFocus = mbCurrentWidgetUsesInput && mlCurrentWidgetId != 0 && mlFocusedWidgetId == mlCurrentWidgetId;
  mbPrevInFocus = bInFocus;
  mbPrevBecameInFocus = bInFocus && !bWasFocused;
  mbPrevWasInFocus = bWasFocused && !bInFocus;
  pState->mbInFocus = bInFocus;
  pState->mvPos = avPos;
  pState->mvSize = avSize;
}

// Turns the pointer back by the widget's angle instead of turning the rectangle, so a plain bounds
// test is enough. A 100 by 20 widget at the origin, turned a quarter, sees a pointer at (50, 50)
// as (90, 10), which is inside. The edges count as inside.
bool cImGui::CheckMouseOver(const cVector3f& avPos, const cVector2f& avSize) const {
  if (!mbShowMouse) return false;
  cVector2f m = mvMousePrevPosition;
  const float a = mModifiers.mfRotateAngle;
  if (a != 0) {
    const cVector2f vPivot = mModifiers.mbRotateCustomPivot
                                 ? mModifiers.mvRotatePivot
                                 : cVector2f(avPos.x + avSize.x * 0.5f, avPos.y + avSize.y * 0.5f);
    const cVector2f d = m - vPivot;
    const float c = std::cos(-a), s = std::sin(-a);
    m = vPivot + cVector2f(d.x * c - d.y * s, d.x * s + d.y * c);
  }
  return avPos.x <= m.x && m.x <= avPos.x + avSize.x && avPos.y <= m.y && m.y <= avPos.y + avSize.y;
}

bool cImGui::CheckCurrentWidgetBecamePressed(const tString& asName, bool abCheckConfirm, bool abCheckMouseLeft) {
  const uint64_t lTrig = GetStateVarId(asName, eImGuiStateVar_Triggered);
  const int v = GetStateInt(lTrig, 0);
  bool bResult = false;
  if (mbPrevInFocus) {
    bool c = false, l = false;
    if (abCheckConfirm) {
      // Marked as used even when not triggered: being in focus is enough to claim the action.
      mvActionUsed[eImGuiAction_Confirm] = true;
      c = mvActionTriggered[eImGuiAction_Confirm];
    }
    if (abCheckMouseLeft) {
      mvActionUsed[eImGuiAction_MouseLeft] = true;
      l = mvActionTriggered[eImGuiAction_MouseLeft];
    }
    if (c || l) {
      SetStateInt(lTrig, 1);
      mbPrevPressed = mbPrevBecamePressed = true;
      bResult = true;
    }
  }
  if (!mbPrevPressed && v == 1) mbPrevUnused = true;
  return bResult;
}

// The Triggered variable remembers that the press began on this widget. A button already held when
// the widget gains focus therefore does not press it; it must be triggered there first and then
// stay down.
bool cImGui::CheckCurrentWidgetIsPressed(const tString& asName, bool abCheckConfirm, bool abCheckMouseLeft) {
  const uint64_t lTrig = GetStateVarId(asName, eImGuiStateVar_Triggered);
  mbPrevBecamePressed = false;
  if (mbPrevInFocus) {
    bool b = false;
    if (abCheckConfirm) {
      mvActionUsed[eImGuiAction_Confirm] = true;
      b = b || mvActionTriggered[eImGuiAction_Confirm];
    }
    if (abCheckMouseLeft) {
      mvActionUsed[eImGuiAction_MouseLeft] = true;
      b = b || mvActionTriggered[eImGuiAction_MouseLeft];
    }
    mbPrevBecamePressed = b;
    if (b) SetStateInt(lTrig, 1);
  }
  // Read after the variable may have been set above, so the press counts from its first frame.
  const int v = GetStateInt(lTrig, 0);
  bool bResult = false;
  if (mbPrevInFocus && v == 1 &&
      ((abCheckMouseLeft && mvActionDown[eImGuiAction_MouseLeft]) ||
       (abCheckConfirm && mvActionDown[eImGuiAction_Confirm]))) {
    mbPrevPressed = true;
    bResult = true;
  }
  // Releasing the button or losing the focus ends the press: the variable is reset, so
  // mbPrevUnused is reported here once per press.
  if (!mbPrevPressed && v == 1) {
    SetStateInt(lTrig, 0);
    mbPrevUnused = true;
  }
  return bResult;
}

// An empty name clears the focus. The name is not checked against known widgets; it takes effect
// when UpdateWidgetFocus runs for a widget with the same hash.
void cImGui::SetFocus(const tString& asWidgetName) {
  mlFocusedWidgetId = asWidgetName.empty() ? 0 : cString::GetHash64(asWidgetName);
  mlPrevFocusedWidgetId = mlFocusedWidgetId;
  mvPreviousMoveDir = cVector2l(0, 0);
}

}  // namespace vyke
