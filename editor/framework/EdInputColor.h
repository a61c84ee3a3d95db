#pragma once

// cEdInputColor: a colour swatch; a left click opens the GUI colour picker on the input's colour.
// The value text is r, g, b and a, each without trailing zeros, separated by single blanks. The
// swatch always shows the colour opaque.

#include "editor/framework/EdInput.h"

namespace vyke {

class cWidgetFrame;

class cEdInputColor : public iEdInput {
 public:
  cEdInputColor(iEdWindow* apWindow, iWidget* apParent);

  const cColor& GetValue() const { return mColor; }
  void SetValue(const cColor& aColor, bool abGenerateCallback = false, bool abUpdateWidget = true,
                bool abSkipChecks = false);
  // Called by the picker on each change while the user picks.
  void SetPickerCallback(void* apObject, tGuiCallbackFunc apFunc) {
    mpPickerObject = apObject;
    mpPickerFunc = apFunc;
  }
  void SetShowTransparency(bool abX) { mbShowTransparency = abX; }
  static tWString FormatColor(const cColor& aColor);

  iWidget* GetInputWidget(int alIdx = 0) override;
  void UpdateValueFromWidget() override;
  void UpdateWidgetFromValue() override;
  // The flags stay 9.
  void SetLayoutFlags(int) override {}
  float GetDefaultWidgetWidth() override;
  cWidgetFrame* GetSwatch() const { return mpSwatch; }

 private:
  static bool OnSwatchMouseUp(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnPickerChange(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cColor mColor = cColor(1, 1, 1, 1);
  cWidgetFrame* mpSwatch = nullptr;
  void* mpPickerObject = nullptr;
  tGuiCallbackFunc mpPickerFunc = nullptr;
  bool mbShowTransparency = true;
};

}  // namespace vyke
