#include "engine/gui/WidgetValueSliders.h"

#include <algorithm>

#include "engine/gui/GuiMessageData.h"

namespace vyke {

void cWidgetValueSliderHandle::SetValue(int alValue, bool abGenCallback) {
  if (alValue == mlValue) return;
  mlValue = alValue;
  mvPosition[mpOwner->GetAxis()] = static_cast<float>(alValue) * mpOwner->GetPixelsPerValue() +
                                      mpOwner->GetValueOffset();
  if (!abGenCallback) return;
  mpOwner->ProcessMessage(mMoveMessage, cGuiMessageData(mlValue));
  if (mpOwner->GetDraggedHandle() == nullptr) mpOwner->ProcessMessage(mReleaseMessage, cGuiMessageData(mlValue));
}

iWidgetValueSlider::iWidgetValueSlider(cGuiSet* apSet, cGuiSkin* apSkin, int alAxis)
    : iWidget(eWidgetType_User, apSet, apSkin), mlAxis(alAxis == 1 ? 1 : 0) {}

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

void cWidgetRangeSlider::PlaceMiddle() {
  const int lAxis = GetAxis();
  mMiddle.mvPosition[lAxis] =
      mStart.mvPosition[lAxis] + (mEnd.mvPosition[lAxis] - mStart.mvPosition[lAxis]) * 0.5f;
}

}  // namespace vyke
