/*
 * Keeps an integer value from 0 to a maximum and shows it as a handle on a track between two arrow
 * buttons. Input changes the value by dragging, by pressing the track, or by the buttons and UI
 * arrows; SliderMove reports each such change and SliderRelease its end. UpdateHandle turns value,
 * maximum and bar size into pixels, and MoveHandleTo goes the other way, from a pixel position to
 * a value. Both share mfPixelsPerValue and the handle limits, so whatever changes the size,
 * position or range must run UpdateHandle first.
 */
#include "engine/gui/WidgetSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"

namespace vyke {

cWidgetSlider::cWidgetSlider(cGuiSet* apSet, cGuiSkin* apSkin, eWidgetSliderOrientation aOrientation)
    : iWidget(eWidgetType_Slider, apSet, apSkin), mOrientation(aOrientation) {
  if (mpSkin) mfButtonSize = mpSkin->GetAttribute(eGuiSkinAttribute_SliderButtonSize).x;
}

cWidgetSlider::~cWidgetSlider() {
  if (mpSet == nullptr || mpSet->IsDestroyingAll()) return;
  for (cWidgetButton*& pButton : mpButtons) {
    if (pButton) mpSet->DestroyWidget(pButton);
    pButton = nullptr;
  }
}

void cWidgetSlider::SetValue(int alValue, bool abGenCallback) {
  const int lValue = std::clamp(alValue, 0, mlMaxValue);
  // An unchanged value sends no messages.
  if (lValue == mlValue) return;
  mlValue = lValue;
  if (abGenCallback) {
    ProcessMessage(eGuiMessage_SliderMove, cGuiMessageData(mlValue));
    // Outside a drag the change is complete at once; during one, the release message waits for
    // OnMouseUp.
    if (!mbDragging) ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(mlValue));
  }
  UpdateHandle();
}

void cWidgetSlider::SetMaxValue(int alMax) {
  if (alMax == mlMaxValue) return;
  mlMaxValue = std::max(0, alMax);
  // Keeps the bar size from exceeding a lowered maximum.
  if (mlBarValueSize > mlMaxValue) mlBarValueSize = mlMaxValue;
  UpdateHandle();
}

void cWidgetSlider::SetBarValueSize(int alSize) {
  if (alSize == mlBarValueSize) return;
  // The sum is formed in 64 bits because the maximum may be the largest int. A size of maximum + 1
  // fills the whole track.
  mlBarValueSize = static_cast<int>(std::min<int64_t>(alSize, int64_t(mlMaxValue) + 1));
  UpdateHandle();
}

void cWidgetSlider::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mfButtonSize = mpSkin->GetAttribute(eGuiSkinAttribute_SliderButtonSize).x;
  mpGfxHandleBackground = mpSkin->GetGfx(eGuiSkinGfx_SliderHandleBackground);
  for (int i = 0; i < 4; ++i) {
    // Counts on the four border entries, and the four corner entries, standing next to each other
    // in the enum.
    mvGfxHandleBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_SliderHandleBorderRight + i));
    mvGfxHandleCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_SliderHandleCornerLU + i));
  }
  const bool bVertical = mOrientation == eWidgetSliderOrientation_Vertical;
  mpGfxArrow[0] = mpSkin->GetGfx(bVertical ? eGuiSkinGfx_SliderVertArrowUp : eGuiSkinGfx_SliderHoriArrowUp);
  mpGfxArrow[1] = mpSkin->GetGfx(bVertical ? eGuiSkinGfx_SliderVertArrowDown : eGuiSkinGfx_SliderHoriArrowDown);
  mpGfxTrack = mpSkin->GetGfx(bVertical ? eGuiSkinGfx_SliderVertBackground : eGuiSkinGfx_SliderHoriBackground);
}

void cWidgetSlider::OnInit() {
  for (int i = 0; i < 2; ++i) {
    mpButtons[i] = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), this, false, tString());
    // The arrow images must be loaded by now, so OnLoadGraphics comes before this.
    mpButtons[i]->SetImage(mpGfxArrow[i], false);
    // The slider passes itself as the callback object; ArrowButtonDown casts it back.
    mpButtons[i]->AddCallback(eGuiMessage_MouseDown, this, ArrowButtonDown);
  }
  OnChangeSize();
}

void cWidgetSlider::OnChangeSize() {
  // Before OnInit there are no buttons yet, and only the handle is worked out.
  if (mpButtons[0] && mpButtons[1]) {
    if (mOrientation == eWidgetSliderOrientation_Vertical) {
      mpButtons[0]->SetPosition(cVector3f(0, 0, 0.2f));
      mpButtons[1]->SetPosition(cVector3f(0, mvSize.y - mfButtonSize, 0.2f));
      mpButtons[0]->SetSize(cVector2f(mvSize.x, mfButtonSize));
      mpButtons[1]->SetSize(cVector2f(mvSize.x, mfButtonSize));
    } else {
      mpButtons[0]->SetPosition(cVector3f(0, 0, 0.2f));
      mpButtons[1]->SetPosition(cVector3f(mvSize.x - mfButtonSize, 0, 0.2f));
      mpButtons[0]->SetSize(cVector2f(mfButtonSize, mvSize.y));
      mpButtons[1]->SetSize(cVector2f(mfButtonSize, mvSize.y));
    }
  }
  UpdateHandle();
}

void cWidgetSlider::OnChangePosition() { UpdateHandle(); }

void cWidgetSlider::UpdateHandle() {
  const cVector2f vLU = mvGfxHandleCorners[0] ? mvGfxHandleCorners[0]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vLD = mvGfxHandleCorners[3] ? mvGfxHandleCorners[3]->GetActiveSize() : cVector2f(0, 0);
  const int lAxis = Axis();
  const float fLength = lAxis == 1 ? mvSize.y : mvSize.x;
  // The handle never shrinks below its two corner pieces plus 2, however large the range is.
  const float fMinHandle = lAxis == 1 ? vLD.y + vLU.y + 2 : vLD.x + vLU.x + 2;
  mfTrackLength = fLength - 2 * mfButtonSize;
  // The handle covers the bar size's share of maximum + 1 values. A vertical slider 120 high with
  // buttons of 10 has a track of 100; a maximum of 4 and a bar size of 1 give a handle of 1 / 5 *
  // 100 = 20, if the corners allow it.
  const float fHandleLength = std::max(
      static_cast<float>(mlBarValueSize) / (static_cast<float>(mlMaxValue) + 1.0f) * mfTrackLength, fMinHandle);
  // The travel left over is split among the values: (100 - 20) / 4 = 20 pixels each, so value 3
  // stands at 3 * 20 + 10 = 70. A maximum of 0 leaves no travel and avoids the division.
  mfPixelsPerValue = mlMaxValue > 0 ? (mfTrackLength - fHandleLength) / static_cast<float>(mlMaxValue) : 0;
  const float fHandlePos = static_cast<float>(mlValue) * mfPixelsPerValue + mfButtonSize;
  if (lAxis == 1) {
    mvHandleSize = cVector2f(mvSize.x, fHandleLength);
    mvHandlePos = cVector3f(0, fHandlePos, 0.2f);
  } else {
    mvHandleSize = cVector2f(fHandleLength, mvSize.y);
    mvHandlePos = cVector3f(fHandlePos, 0, 0.2f);
  }
  const cVector3f& vGlobal = GetGlobalPosition();
  // Kept in global coordinates for the hit test in OnMouseDown, which is why a change of position
  // runs this method too.
  mHandleRect = cRect2f(vGlobal.x + mvHandlePos.x, vGlobal.y + mvHandlePos.y, mvHandleSize.x, mvHandleSize.y);
  mfHandleMinPos = mfButtonSize;
  mfHandleMaxPos = static_cast<float>(mlMaxValue) * mfPixelsPerValue + mfButtonSize;
}

int cWidgetSlider::ValueFromHandlePos(float afPos) const {
  // Covers both an empty range and a track too short for the smallest handle, where the result
  // would be zero or negative.
  if (mfPixelsPerValue <= 0) return 0;
  // Adding a half before cutting rounds to the nearest value: with 20 pixels per value and buttons
  // of 10, position 81 gives 3.55 + 0.5 and so 4, while 75 gives 3.75 and so 3.
  const int lValue = GuiFloatToInt(std::trunc((afPos - mfButtonSize) / mfPixelsPerValue + 0.5f));
  return std::clamp(lValue, 0, mlMaxValue);
}

void cWidgetSlider::MoveHandleTo(float afPos) {
  // The lower limit is applied last, so it wins when a too short track puts the maximum position
  // below the minimum.
  const float fPos = std::max(std::min(afPos, mfHandleMaxPos), mfHandleMinPos);
  const cVector3f& vGlobal = GetGlobalPosition();
  if (Axis() == 1) {
    mvHandlePos.y = fPos;
    mHandleRect.y = vGlobal.y + fPos;
  } else {
    mvHandlePos.x = fPos;
    mHandleRect.x = vGlobal.x + fPos;
  }
  // The handle stays at the exact pixel while the value moves in whole steps; UpdateHandle later
  // snaps it to the value's place.
  const int lValue = ValueFromHandlePos(fPos);
  if (lValue != mlValue) {
    mlValue = lValue;
    mbMovedSincePress = true;
    ProcessMessage(eGuiMessage_SliderMove, cGuiMessageData(mlValue));
  }
}

void cWidgetSlider::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  const cVector3f& vPos = GetGlobalPosition();
  if (mOrientation == eWidgetSliderOrientation_Vertical)
    mpSet->DrawGfx(mpGfxTrack, vPos + cVector3f(0, mfButtonSize, 0.1f),
                   cVector2f(mvSize.x, mvSize.y - 2 * mfButtonSize));
  else
    mpSet->DrawGfx(mpGfxTrack, vPos + cVector3f(mfButtonSize, 0, 0.1f),
                   cVector2f(mvSize.x - 2 * mfButtonSize, mvSize.y));
  DrawBordersAndCorners(mpGfxHandleBackground, mvGfxHandleBorders, mvGfxHandleCorners, vPos + mvHandlePos,
                        mvHandleSize, false);
}

bool cWidgetSlider::OnMouseMove(const cGuiMessageData& aData) {
  if (mbDragging) {
    const cVector2f vLocal = GlobalToLocalPosition(aData.mvPos);
    const int lAxis = Axis();
    // The stored offset keeps the grabbed point under the mouse: a handle at 70 pressed at 78 has
    // offset -8, so moving to 90 puts it at 82.
    MoveHandleTo((lAxis == 1 ? vLocal.y : vLocal.x) + (lAxis == 1 ? mvDragOffset.y : mvDragOffset.x));
  }
  return true;
}

bool cWidgetSlider::OnMouseDown(const cGuiMessageData& aData) {
  // Wheel messages are left unhandled and do not start a drag.
  if (aData.mlVal == eGuiMouseButton_WheelUp || aData.mlVal == eGuiMouseButton_WheelDown) return false;
  const cVector2f vLocal = GlobalToLocalPosition(aData.mvPos);
  const bool bInHandle = aData.mvPos.x >= mHandleRect.x && aData.mvPos.x <= mHandleRect.x + mHandleRect.w &&
                         aData.mvPos.y >= mHandleRect.y && aData.mvPos.y <= mHandleRect.y + mHandleRect.h;
  // Each press starts its own record of whether the value changed, which OnMouseUp reads.
  mbMovedSincePress = false;
  if (bInHandle) {
    mbDragging = true;
    mvDragOffset = cVector2f(mvHandlePos.x - vLocal.x, mvHandlePos.y - vLocal.y);
    return true;
  }
  const int lAxis = Axis();
  const float fMouse = lAxis == 1 ? vLocal.y : vLocal.x;
  const float fHandle = lAxis == 1 ? mvHandlePos.y : mvHandlePos.x;
  const float fHandleLength = lAxis == 1 ? mvHandleSize.y : mvHandleSize.x;
  const float fStep = static_cast<float>(mlBarClickValueAdd) * mfPixelsPerValue;
  // The handle itself is ruled out above, so a mouse position short of the handle's end lies
  // before it. At 20 pixels per value, a step of 2 values moves the handle by 40.
  MoveHandleTo(fMouse < fHandle + fHandleLength ? fHandle - fStep : fHandle + fStep);
  return true;
}

bool cWidgetSlider::OnMouseUp(const cGuiMessageData& aData) {
  (void)aData;
  if (mbDragging) {
    mbDragging = false;
    // With the drag over, the handle jumps from its free position to the exact place of the value.
    UpdateHandle();
  }
  // Only a press that changed the value ends a change; a click on the handle that did not move
  // it, or a release that belongs to no press here, has nothing to report.
  if (mbMovedSincePress) {
    mbMovedSincePress = false;
    ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(mlValue));
  }
  return true;
}

bool cWidgetSlider::OnLostFocus(const cGuiMessageData& aData) {
  (void)aData;
  if (mbDragging) {
    // Losing focus ends the drag but keeps the value reached; mbMovedSincePress stays set, so a
    // later OnMouseUp can still report the release.
    mbDragging = false;
    UpdateHandle();
  }
  return false;
}

bool cWidgetSlider::ArrowButtonDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)aData;
  return static_cast<cWidgetSlider*>(apObject)->OnArrowButtonDown(apWidget);
}

bool cWidgetSlider::OnArrowButtonDown(iWidget* apButton) {
  if (apButton == mpButtons[0]) {
    // Subtracted in 64 bits, so a large step cannot overflow before the clamp to 0.
    const int lValue = static_cast<int>(std::clamp<int64_t>(int64_t(mlValue) - mlButtonValueAdd, 0, mlMaxValue));
    if (lValue != mlValue) {
      mlValue = lValue;
      ProcessMessage(eGuiMessage_SliderMove, cGuiMessageData(mlValue));
      if (!mbDragging) ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(mlValue));
      UpdateHandle();
    }
  } else if (apButton == mpButtons[1]) {
    // A step past the largest int is a step to the maximum.
    SetValue(static_cast<int>(std::clamp<int64_t>(int64_t(mlValue) + mlButtonValueAdd, 0, mlMaxValue)), true);
  }
  return true;
}

bool cWidgetSlider::OnUIArrowPress(const cGuiMessageData& aData) {
  const bool bVertical = mOrientation == eWidgetSliderOrientation_Vertical;
  const int lBack = bVertical ? eUIArrow_Up : eUIArrow_Left;
  const int lForward = bVertical ? eUIArrow_Down : eUIArrow_Right;
  // UI arrows take the same path as the buttons, with the same step and messages; arrows across
  // the slider's axis are left unhandled.
  if (aData.mlVal == lBack) return OnArrowButtonDown(mpButtons[0]);
  if (aData.mlVal == lForward) return OnArrowButtonDown(mpButtons[1]);
  return false;
}

bool cWidgetSlider::OnUIArrowRelease(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

}  // namespace vyke
