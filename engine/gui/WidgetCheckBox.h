#pragma once

// cWidgetCheckBox: a box image that toggles on a click on the box or its label, with the label
// beside it sizing the widget. Sends eGuiMessage_CheckChange with the new state. The label is a
// widget of the set that the check box creates at initialisation and destroys with itself.

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetLabel;

class cWidgetCheckBox : public iWidget {
 public:
  cWidgetCheckBox(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetCheckBox() override;

  tString GetScriptableClassName() const override { return "cWidgetCheckBox"; }

  // An unchanged state sends nothing.
  void SetChecked(bool abX, bool abGenCallback = true);
  bool IsChecked() const { return mbChecked; }
  cWidgetLabel* GetLabel() const { return mpLabel; }

  void SetDefaultFontType(iFontData* apFont) override;
  void SetDefaultFontColor(const cColor& aColor) override;
  void SetDefaultFontSize(const cVector2f& avSize) override;

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnChangeText() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnMouseLeave(const cGuiMessageData& aData) override;
  bool OnUIButtonPress(const cGuiMessageData& aData) override;
  bool OnUIButtonRelease(const cGuiMessageData& aData) override;

 private:
  static bool LabelMouseDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool LabelMouseUp(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  bool PassOn(eGuiMessage aMessage, const cGuiMessageData& aData);
  void Layout();

  bool mbChecked = false;
  bool mbPressed = false;
  // Indexed by enabled x 2 + checked.
  cGuiGfxElement* mvGfxBox[4] = {};
  cVector2f mvBoxSize = cVector2f(0, 0);
  cWidgetLabel* mpLabel = nullptr;
  bool mbInLayout = false;
};

}  // namespace vyke
