#pragma once

// cWidgetSlider: a scroll bar over an integer value 0 ... maximum, with two arrow buttons, a track
// and a draggable handle. Sends eGuiMessage_SliderMove while the value changes and
// eGuiMessage_SliderRelease when a change ends. Its two buttons are widgets of the set that the
// slider creates at initialisation and destroys with itself.

#include "engine/gui/Widget.h"
#include "engine/system/Rect.h"

namespace vyke {

class cWidgetButton;

enum eWidgetSliderOrientation : int {
  eWidgetSliderOrientation_Horizontal = 0,
  eWidgetSliderOrientation_Vertical = 1,
  eWidgetSliderOrientation_LastEnum = 2,
};

class cWidgetSlider : public iWidget {
 public:
  cWidgetSlider(cGuiSet* apSet, cGuiSkin* apSkin, eWidgetSliderOrientation aOrientation);
  ~cWidgetSlider() override;

  tString GetScriptableClassName() const override { return "cWidgetSlider"; }

  eWidgetSliderOrientation GetOrientation() const { return mOrientation; }
  // Clamped to 0 ... maximum; an unchanged value sends nothing.
  void SetValue(int alValue, bool abGenCallback = true);
  int GetValue() const { return mlValue; }
  // The value is not clamped here.
  void SetMaxValue(int alMax);
  int GetMaxValue() const { return mlMaxValue; }
  // At most maximum + 1.
  void SetBarValueSize(int alSize);
  int GetBarValueSize() const { return mlBarValueSize; }
  void SetButtonValueAdd(int alAdd) { mlButtonValueAdd = alAdd; }
  int GetButtonValueAdd() const { return mlButtonValueAdd; }
  void SetBarClickValueAdd(int alAdd) { mlBarClickValueAdd = alAdd; }
  int GetBarClickValueAdd() const { return mlBarClickValueAdd; }
  float GetButtonSize() const { return mfButtonSize; }

  // Relative to the slider.
  const cVector3f& GetHandlePosition() const { return mvHandlePos; }
  const cVector2f& GetHandleSize() const { return mvHandleSize; }
  cWidgetButton* GetArrowButton(int alIdx) const { return alIdx == 0 ? mpButtons[0] : mpButtons[1]; }

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnChangePosition() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnLostFocus(const cGuiMessageData& aData) override;
  bool OnUIArrowPress(const cGuiMessageData& aData) override;
  bool OnUIArrowRelease(const cGuiMessageData& aData) override;

 private:
  static bool ArrowButtonDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  bool OnArrowButtonDown(iWidget* apButton);
  void UpdateHandle();
  int ValueFromHandlePos(float afPos) const;
  // Moves the handle along the axis (clamped to its range) and takes the value it then shows.
  void MoveHandleTo(float afPos);
  int Axis() const { return mOrientation == eWidgetSliderOrientation_Vertical ? 1 : 0; }

  eWidgetSliderOrientation mOrientation;
  bool mbDragging = false;
  // A mouse press on the track or the handle changed the value; its release then reports the end.
  bool mbMovedSincePress = false;
  float mfButtonSize = 0;
  int mlValue = 0;
  int mlMaxValue = 10;
  int mlButtonValueAdd = 1;
  int mlBarClickValueAdd = 10;
  int mlBarValueSize = 1;
  float mfPixelsPerValue = 0;
  cVector3f mvHandlePos = cVector3f(0, 0, 0.2f);
  cVector2f mvHandleSize = cVector2f(0, 0);
  float mfTrackLength = 0;
  cRect2f mHandleRect;
  float mfHandleMaxPos = 0;
  float mfHandleMinPos = 0;
  cVector2f mvDragOffset = cVector2f(0, 0);
  cWidgetButton* mpButtons[2] = {nullptr, nullptr};

  cGuiGfxElement* mpGfxHandleBackground = nullptr;
  cGuiGfxElement* mvGfxHandleBorders[4] = {};
  cGuiGfxElement* mvGfxHandleCorners[4] = {};
  cGuiGfxElement* mpGfxArrow[2] = {nullptr, nullptr};
  cGuiGfxElement* mpGfxTrack = nullptr;
};

}  // namespace vyke
