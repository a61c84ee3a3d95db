/*
 * Moves the slider handles and reports their changes. The public value setters clamp or push a
 * value, then the handle's SetValue stores it, recomputes its position and, if asked, sends
 * messages through the owning slider. A changed limit goes through the virtual LayoutHandles
 * instead, which places handles without messages. The range slider's middle bar is derived from
 * the two end positions, so it is placed last.
 */
#include "engine/gui/WidgetValueSliders.h"

#include <algorithm>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMessageData.h"

namespace vyke {

namespace {
float PlaceOf(const iWidgetValueSlider* apOwner, int alValue) {
  return static_cast<float>(alValue) * apOwner->GetPixelsPerValue() + apOwner->GetValueOffset();
}
}  // namespace

void cWidgetValueSliderHandle::SetValue(int alValue, bool abGenCallback) {
  if (alValue == mlValue) return;
  mlValue = alValue;
  mvPosition[mpOwner->GetAxis()] = PlaceOf(mpOwner, alValue);
  if (!abGenCallback) return;
  mpOwner->OnValueChanged(this);
  mpOwner->ProcessMessage(mMoveMessage, cGuiMessageData(mlValue));
  // During a drag only the move message goes out; without one the change counts as finished and
  // sends both.
  if (mpOwner->GetDraggedHandle() == nullptr) mpOwner->ProcessMessage(mReleaseMessage, cGuiMessageData(mlValue));
}

// Any axis other than 1 becomes 0, so it can index the position vectors directly.
iWidgetValueSlider::iWidgetValueSlider(cGuiSet* apSet, cGuiSkin* apSkin, int alAxis)
    : iWidget(eWidgetType_User, apSet, apSkin), mlAxis(alAxis == 1 ? 1 : 0) {}

// Both limits start at 0 and each stops at the other, so order matters: for 5 to 10 set the
// maximum first, as SetMinValue(5) against a maximum of 0 leaves 0.
void iWidgetValueSlider::SetMinValue(int alValue) {
  if (alValue == mlMinValue) return;
  mlMinValue = std::min(alValue, mlMaxValue);
  LayoutHandles();
}

void iWidgetValueSlider::SetMaxValue(int alValue) {
  if (alValue == mlMaxValue) return;
  mlMaxValue = std::max(alValue, mlMinValue);
  LayoutHandles();
}

cWidgetSingleValueSlider::cWidgetSingleValueSlider(cGuiSet* apSet, cGuiSkin* apSkin, int alAxis)
    : iWidgetValueSlider(apSet, apSkin, alAxis), mHandle(this, eGuiMessage_SliderMove, eGuiMessage_SliderRelease) {}

void cWidgetSingleValueSlider::SetValue(int alValue, bool abGenCallback) {
  // A maximum below the minimum gives the minimum.
  mHandle.SetValue(std::max(std::min(alValue, mlMaxValue), mlMinValue), abGenCallback);
}

cWidgetRangeSlider::cWidgetRangeSlider(cGuiSet* apSet, cGuiSkin* apSkin, int alAxis)
    : iWidgetValueSlider(apSet, apSkin, alAxis),
      mStart(this, eGuiMessage_RangeSliderMinMove, eGuiMessage_RangeSliderMinRelease),
      mEnd(this, eGuiMessage_RangeSliderMaxMove, eGuiMessage_RangeSliderMaxRelease),
      mMiddle(this, eGuiMessage_RangeSliderMove, eGuiMessage_RangeSliderRelease) {}

void cWidgetSingleValueSlider::LayoutHandles() { mHandle.mvPosition[GetAxis()] = PlaceOf(this, mHandle.mlValue); }

// With start 2 and end 5, SetRangeStart(8) with pushing moves the end to 8 first, so the start is
// not past the end when messages go out; without pushing the start becomes 5.
void cWidgetRangeSlider::SetRangeStart(int alValue, bool abGenCallback) {
  if (alValue > mEnd.mlValue) {
    if (mbAllowLimitPushing) {
      mEnd.SetValue(alValue, abGenCallback);
    } else {
      alValue = mEnd.mlValue;
    }
  }
  mStart.SetValue(alValue, abGenCallback);
  PlaceMiddle();
}

void cWidgetRangeSlider::SetRangeEnd(int alValue, bool abGenCallback) {
  if (alValue < mStart.mlValue) {
    if (mbAllowLimitPushing) {
      mStart.SetValue(alValue, abGenCallback);
    } else {
      alValue = mStart.mlValue;
    }
  }
  mEnd.SetValue(alValue, abGenCallback);
  PlaceMiddle();
}

void cWidgetRangeSlider::SetMiddleGfx(cGuiGfxElement* apGfx) {
  mMiddle.mpGfx = apGfx;
  PlaceMiddle();
}

void cWidgetRangeSlider::LayoutHandles() {
  const int lAxis = GetAxis();
  mStart.mvPosition[lAxis] = PlaceOf(this, mStart.mlValue);
  mEnd.mvPosition[lAxis] = PlaceOf(this, mEnd.mlValue);
  PlaceMiddle();
}

// Needs both end positions up to date: ends at 20 and 50 give a centre of 35 and a length of 30.
void cWidgetRangeSlider::PlaceMiddle() {
  const int lAxis = GetAxis();
  const float fSpan = mEnd.mvPosition[lAxis] - mStart.mvPosition[lAxis];
  mMiddle.mvPosition[lAxis] = mStart.mvPosition[lAxis] + fSpan * 0.5f;
  if (mMiddle.mpGfx) {
    cVector2f vSize = mMiddle.mpGfx->GetActiveSize();
    vSize[lAxis] = fSpan;
    mMiddle.mpGfx->SetActiveSize(vSize);
  }
}

}  // namespace vyke
