#pragma once

// The widgets a set shows its tool tips with: a frame that fills its rectangle with one colour and
// a label that draws word-wrapped text in its default font. Made and destroyed by their set only.

#include "engine/gui/Widget.h"

namespace vyke {

class cGuiSetToolTipFrame : public iWidget {
 public:
  cGuiSetToolTipFrame(cGuiSet* apSet, cGuiSkin* apSkin, const cColor& aColor)
      : iWidget(eWidgetType_Frame, apSet, apSkin), mColor(aColor) {}

  // A tip that took the mouse would stop being the widget under it and hide itself again, which
  // happens whenever it is clamped under the pointer at the screen's edge: tips never take it.
  bool PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) override {
    (void)avPoint;
    (void)abOnlyClipped;
    return false;
  }

 protected:
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;

 private:
  cColor mColor;
};

class cGuiSetToolTipLabel : public iWidget {
 public:
  cGuiSetToolTipLabel(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_Label, apSet, apSkin) {}

  bool PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) override {
    (void)avPoint;
    (void)abOnlyClipped;
    return false;
  }

 protected:
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
};

}  // namespace vyke
