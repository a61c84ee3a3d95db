#pragma once

// cGuiPopUpMessageBox: a modal notice or question with a caption, one line of text and one or two
// buttons. The result callback gets the index of the pressed button in mlVal; closing with Escape
// gives no result.

#include "engine/gui/GuiPopUp.h"

namespace vyke {

class cWidgetButton;
class cWidgetLabel;

class cGuiPopUpMessageBox : public iGuiPopUp {
 public:
  // An empty second button text gives a box with one button.
  cGuiPopUpMessageBox(cGuiSet* apSet, const tWString& asLabel, const tWString& asText, const tWString& asButton1,
                      const tWString& asButton2, void* apCallbackObject, tGuiCallbackFunc apCallback);
  ~cGuiPopUpMessageBox() override;

  tString GetScriptableClassName() const override { return "cGuiPopUpMessageBox"; }

  cWidgetButton* GetButton(int alIdx) const { return alIdx == 0 ? mpButton1 : (alIdx == 1 ? mpButton2 : nullptr); }
  cWidgetLabel* GetLabel() const { return mpLabel; }

  static constexpr float kMinWidth = 200;
  static constexpr float kTextPadding = 40;
  static constexpr float kHeightPadding = 90;
  static constexpr float kButtonWidth = 80;
  static constexpr float kButtonHeight = 30;
  static constexpr float kButtonGap = 20;
  static constexpr float kButtonTop = 50;
  static constexpr float kWindowZ = 100;

 private:
  static bool ButtonPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetButton* mpButton1 = nullptr;
  cWidgetButton* mpButton2 = nullptr;
  cWidgetLabel* mpLabel = nullptr;
  void* mpCallbackObject;
  tGuiCallbackFunc mpCallback;
};

}  // namespace vyke
