#pragma once

// The frames and the label a set shows its tool tips with. They are the ordinary frame and label,
// except that they never take the mouse: a tip placed under the pointer (clamped at the screen's
// edge) would otherwise become the widget under the mouse, lose its source and hide itself again.
// Made and destroyed by their set only.

#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"

namespace vyke {

class cGuiSetToolTipFrame : public cWidgetFrame {
 public:
  cGuiSetToolTipFrame(cGuiSet* apSet, cGuiSkin* apSkin) : cWidgetFrame(apSet, apSkin, false, false) {}

  bool PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) override {
    (void)avPoint;
    (void)abOnlyClipped;
    return false;
  }
};

class cGuiSetToolTipLabel : public cWidgetLabel {
 public:
  cGuiSetToolTipLabel(cGuiSet* apSet, cGuiSkin* apSkin) : cWidgetLabel(apSet, apSkin) {}

  bool PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) override {
    (void)avPoint;
    (void)abOnlyClipped;
    return false;
  }
};

}  // namespace vyke
