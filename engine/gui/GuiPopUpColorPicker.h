#pragma once

// cGuiPopUpColorPicker: the modal dialog in which the user picks a colour with alpha. A 256 x 256
// colour box and a colour slider show one colour model, one "main" component on the slider and
// the other two across the box; six mode buttons (H, S, B, R, G, B) choose it, each with a number
// box. An alpha slider, an alpha check box, a hexadecimal and a vector box, new- and old-colour
// swatches and the recently picked colours complete it. Every change goes to the change callback
// (data pointer: the colour); "Ok" writes the caller's colour and calls the result callback.

#include <list>
#include <vector>

#include "engine/gui/GuiPopUp.h"

namespace vyke {

class cBitmap;
class cGuiGfxElement;
class cWidgetButton;
class cWidgetCheckBox;
class cWidgetFrame;
class cWidgetImage;
class cWidgetLabel;
class cWidgetTextBox;
class iGraphicPickerMode;
class iTexture;

class cGuiPopUpColorPicker : public iGuiPopUp {
  friend class iGraphicPickerMode;
  friend class cHSBMode;
  friend class cRGBMode;

 public:
  // Without a caller colour the picker starts at white.
  cGuiPopUpColorPicker(cGuiSet* apSet, cColor* apDestColor, void* apResultObject, tGuiCallbackFunc apResultCallback,
                       void* apChangeObject, tGuiCallbackFunc apChangeCallback);
  ~cGuiPopUpColorPicker() override;

  tString GetScriptableClassName() const override { return "cGuiPopUpColorPicker"; }

  void SetColor(const cColor& aColor);
  const cColor& GetColor() const { return mColor; }
  const cVector3f& GetHSB() const { return mvHSB; }
  cColor GetOldColor() const;
  void SetShowTransPreview(bool abX);

  // ---- Parts, for the editor's tests and scripts ----
  // 0..2 H, S, B; 3..5 R, G, B.
  cWidgetCheckBox* GetModeCheckBox(int alIdx) const { return mvModeChecks[alIdx]; }
  int GetCurrentModeIndex() const;
  cWidgetTextBox* GetHSBBox(int alIdx) const { return mvHSBBoxes[alIdx]; }
  cWidgetTextBox* GetRGBBox(int alIdx) const { return mvRGBBoxes[alIdx]; }
  cWidgetCheckBox* GetAlphaCheckBox() const { return mpAlphaCheck; }
  cWidgetTextBox* GetAlphaBox() const { return mpAlphaBox; }
  cWidgetTextBox* GetHexBox() const { return mpHexBox; }
  cWidgetTextBox* GetVectorBox() const { return mpVecBox; }
  cWidgetButton* GetOkButton() const { return mpOkButton; }
  cWidgetButton* GetCancelButton() const { return mpCancelButton; }
  cWidgetImage* GetColorBox() const { return mpBoxImage; }
  cWidgetImage* GetColorSlider() const { return mpSliderImage; }
  cWidgetImage* GetAlphaSlider() const { return mpAlphaImage; }
  cWidgetFrame* GetNewColorSwatch() const { return mpNewSwatch; }
  cWidgetFrame* GetOldColorSwatch() const { return mpOldSwatch; }
  const cBitmap* GetBoxBitmap() const { return mpBoxBitmap; }
  iTexture* GetAlphaSliderTexture() const { return mpAlphaTexture; }

  // The program-wide recently picked colours, newest first.
  static const std::list<cColor>& GetRecentColors();

 protected:
  void OnClosedSendResult() override;

 private:
  void Layout();
  void CreateModeRow(iGraphicPickerMode* apMode, int alRow, const cVector3f& avPos);
  void UpdateFromRGB(bool abForce = false);
  void UpdateFromHSB();
  void UpdatePreview(bool abForce = false);
  void SetRGB(const cColor& aColor);
  void RefreshRGBBoxes();
  void RefreshHSBBoxes();
  void RefreshAlphaBox();
  void SelectMode(iGraphicPickerMode* apMode);
  void SendChange(const cColor& aColor);
  void Accept();
  void UploadBox();
  void UploadSlider();
  cWidgetFrame* CreateSwatch(const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor);
  static void AddRecentColor(const cColor& aColor);

  static bool OnModeCheck(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnModeBoxEnter(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnAlphaCheck(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnAlphaBoxEnter(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnHexChange(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnHexEnter(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnPickMouseDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnPickMouseMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnPickMouseUp(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  // The pointer lines over the box and the value markers over the two sliders.
  static bool OnPickDraw(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnSwatchDraw(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnSwatchPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnTextBoxKeyPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnOk(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnCancel(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void Pick(iWidget* apWidget, const cGuiMessageData& aData);

  cColor mColor;
  cVector3f mvHSB = cVector3f(0, 0, 0);
  cColor* mpDestColor;
  float mfAlpha;
  float mfAlphaSent;
  bool mbShowTransparency = true;
  iGraphicPickerMode* mpCurrentMode = nullptr;
  bool mbDragging = false;
  cColor mOldColor;

  cWidgetFrame* mpNewSwatch = nullptr;
  cWidgetFrame* mpOldSwatch = nullptr;
  cWidgetImage* mpBoxImage = nullptr;
  cWidgetImage* mpSliderImage = nullptr;
  cWidgetImage* mpAlphaImage = nullptr;
  cBitmap* mpBoxBitmap = nullptr;
  cBitmap* mpSliderBitmap = nullptr;
  iTexture* mpBoxTexture = nullptr;
  iTexture* mpSliderTexture = nullptr;
  iTexture* mpAlphaTexture = nullptr;
  cGuiGfxElement* mpBoxGfx = nullptr;
  cGuiGfxElement* mpSliderGfx = nullptr;
  cGuiGfxElement* mpAlphaGfx = nullptr;
  cGuiGfxElement* mpPatternGfx = nullptr;
  // One white rectangle, drawn tinted for every line and marker.
  cGuiGfxElement* mpMarkerGfx = nullptr;
  std::vector<cWidgetCheckBox*> mvModeChecks;
  std::vector<iGraphicPickerMode*> mvModes;
  std::vector<cWidgetTextBox*> mvHSBBoxes;
  std::vector<cWidgetTextBox*> mvRGBBoxes;
  cWidgetCheckBox* mpAlphaCheck = nullptr;
  cWidgetTextBox* mpAlphaBox = nullptr;
  cWidgetLabel* mpHexLabel = nullptr;
  cWidgetTextBox* mpHexBox = nullptr;
  cWidgetLabel* mpVecLabel = nullptr;
  cWidgetTextBox* mpVecBox = nullptr;
  cWidgetButton* mpOkButton = nullptr;
  cWidgetButton* mpCancelButton = nullptr;
  std::vector<cWidgetFrame*> mvRecentSwatches;
  std::vector<cColor> mvRecentShown;

  void* mpResultObject;
  tGuiCallbackFunc mpResultCallback;
  void* mpChangeObject;
  tGuiCallbackFunc mpChangeCallback;
};

}  // namespace vyke
