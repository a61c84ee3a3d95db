#pragma once

// The value sliders scripts can name: a single-value slider and a range slider over integer values
// minimum ... maximum along one axis. Their handles place themselves at value x pixels per value +
// offset along the axis and send their move and release messages to the slider. Nothing in the
// engine makes them yet: they carry the values and messages scripts reach, not layout, drawing or
// input.

#include "engine/gui/GuiTypes.h"
#include "engine/gui/Widget.h"
#include "engine/system/Vector3.h"

namespace vyke {

class cGuiGfxElement;
class iWidgetValueSlider;

// One draggable handle of a value slider.
struct cWidgetValueSliderHandle {
  cWidgetValueSliderHandle(iWidgetValueSlider* apOwner, eGuiMessage aMoveMessage, eGuiMessage aReleaseMessage)
      : mpOwner(apOwner), mMoveMessage(aMoveMessage), mReleaseMessage(aReleaseMessage) {}

  // An unchanged value moves nothing and sends nothing.
  void SetValue(int alValue, bool abGenCallback);

  iWidgetValueSlider* mpOwner;
  int mlValue = 0;
  // Not owned; the middle bar of a range slider sizes it to the span between the other two.
  cGuiGfxElement* mpGfx = nullptr;
  cVector3f mvPosition = cVector3f(0, 0, 0);
  eGuiMessage mMoveMessage;
  eGuiMessage mReleaseMessage;
};

// What both kinds share: the axis, the value limits and the handle placement.
class iWidgetValueSlider : public iWidget {
 public:
  iWidgetValueSlider(cGuiSet* apSet, cGuiSkin* apSkin, int alAxis);

  tString GetScriptableClassName() const override { return "iWidgetValueSlider"; }

  // Kept not above the maximum; the handles are placed again.
  void SetMinValue(int alValue);
  int GetMinValue() const { return mlMinValue; }
  // Kept not below the minimum; the handles are placed again.
  void SetMaxValue(int alValue);
  int GetMaxValue() const { return mlMaxValue; }

  // 0 along x, 1 along y.
  int GetAxis() const { return mlAxis; }
  void SetPixelsPerValue(float afX) { mfPixelsPerValue = afX; }
  float GetPixelsPerValue() const { return mfPixelsPerValue; }
  void SetValueOffset(float afX) { mfValueOffset = afX; }
  float GetValueOffset() const { return mfValueOffset; }
  // The handle the mouse drags, null when none; a dragged slider holds back release messages.
  void SetDraggedHandle(cWidgetValueSliderHandle* apHandle) { mpDraggedHandle = apHandle; }
  cWidgetValueSliderHandle* GetDraggedHandle() const { return mpDraggedHandle; }

  // Run when a handle takes a new value with callbacks asked for, before its messages go.
  virtual void OnValueChanged(cWidgetValueSliderHandle* apHandle) { (void)apHandle; }

 protected:
  // Places the handles at their values along the axis.
  virtual void LayoutHandles() {}

  int mlAxis;
  int mlMinValue = 0;
  int mlMaxValue = 0;
  float mfPixelsPerValue = 1;
  float mfValueOffset = 0;
  cWidgetValueSliderHandle* mpDraggedHandle = nullptr;
};

class cWidgetSingleValueSlider : public iWidgetValueSlider {
 public:
  cWidgetSingleValueSlider(cGuiSet* apSet, cGuiSkin* apSkin, int alAxis);

  tString GetScriptableClassName() const override { return "cWidgetSingleValueSlider"; }

  // Clamped to minimum ... maximum.
  void SetValue(int alValue, bool abGenCallback = true);
  int GetValue() const { return mHandle.mlValue; }
  const cWidgetValueSliderHandle& GetHandle() const { return mHandle; }

 protected:
  void LayoutHandles() override;

 private:
  cWidgetValueSliderHandle mHandle;
};

class cWidgetRangeSlider : public iWidgetValueSlider {
 public:
  cWidgetRangeSlider(cGuiSet* apSet, cGuiSkin* apSkin, int alAxis);

  tString GetScriptableClassName() const override { return "cWidgetRangeSlider"; }

  // Past the end, the end is pushed along when limit pushing is allowed; else the start stops at it.
  void SetRangeStart(int alValue, bool abGenCallback = true);
  int GetRangeStart() const { return mStart.mlValue; }
  // Mirrors SetRangeStart against the start.
  void SetRangeEnd(int alValue, bool abGenCallback = true);
  int GetRangeEnd() const { return mEnd.mlValue; }
  void SetAllowLimitPushing(bool abX) { mbAllowLimitPushing = abX; }
  bool GetAllowLimitPushing() const { return mbAllowLimitPushing; }

  const cWidgetValueSliderHandle& GetStartHandle() const { return mStart; }
  const cWidgetValueSliderHandle& GetEndHandle() const { return mEnd; }
  // The bar between the two handles: its position along the axis is their middle.
  const cWidgetValueSliderHandle& GetMiddleHandle() const { return mMiddle; }
  // The bar's graphic, which takes the span between the handles as its size along the axis.
  void SetMiddleGfx(cGuiGfxElement* apGfx);

 protected:
  void LayoutHandles() override;

 private:
  void PlaceMiddle();

  cWidgetValueSliderHandle mStart;
  cWidgetValueSliderHandle mEnd;
  cWidgetValueSliderHandle mMiddle;
  bool mbAllowLimitPushing = false;
};

}  // namespace vyke
