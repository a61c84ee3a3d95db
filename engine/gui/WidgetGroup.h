#pragma once

// cWidgetGroup: a framed box with a caption label in its upper border. The label is a widget of
// the set made by the group and destroyed with it.

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetLabel;

class cWidgetGroup : public iWidget {
 public:
  cWidgetGroup(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetGroup() override;

  tString GetScriptableClassName() const override { return "cWidgetGroup"; }

  void SetDefaultFontSize(const cVector2f& avSize) override;
  cWidgetLabel* GetLabel() const { return mpLabel; }
  // The skin leaves a gap in the upper border for the caption.
  bool HasGapInUpperBorder() const { return mbGapInUpperBorder; }

 protected:
  void OnLoadGraphics() override;
  void OnChangeText() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;

 private:
  cWidgetLabel* mpLabel = nullptr;
  cGuiGfxElement* mpGfxBackground = nullptr;
  // Right, left, up, down; left-up, right-up, right-down, left-down.
  cGuiGfxElement* mvGfxBorders[4] = {};
  cGuiGfxElement* mvGfxCorners[4] = {};
  float mfHeaderOffset = 0;
  bool mbGapInUpperBorder = true;
};

}  // namespace vyke
