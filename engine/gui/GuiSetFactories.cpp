// The GUI set's factories of the basic widgets, windows and pop-ups: each makes the widget, adds
// it under its parent (which initialises it) and then applies the settings in a fixed order:
// position, size, text, name, then the widget's own settings.

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiPopUp.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiPopUpUIKeyboard.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

// Builds widgets and pop-ups bound to this set and returns raw pointers to them. A widget is
// constructed with the set and its skin, passed to AddWidget, and only then positioned, sized and
// named, so nearly all setters run on a widget that already has its parent. The pop-up factories
// do not call AddWidget; they only construct the pop-up and return it. The two pop-ups built
// around an existing widget first check that it belongs to this set, and otherwise log an error
// and return null, so their callers must test the result.
cWidgetWindow* cGuiSet::CreateWidgetWindow(int alFlags, const cVector3f& avLocalPos, const cVector2f& avSize,
                                           const tWString& asText, iWidget* apParent, const tString& asName) {
  auto* pWindow = new cWidgetWindow(this, mpSkin, alFlags);
  AddWidget(pWindow, apParent);
  pWindow->SetPosition(avLocalPos);
  pWindow->SetSize(avSize);
  pWindow->SetText(asText);
  pWindow->SetName(asName);
  // A window is registered twice: as a widget above, and here as a window. This comes last, so
  // AddWindow receives it with its place, size, text and name already set.
  AddWindow(pWindow);
  return pWindow;
}

// The scroll bar choices are constructor arguments and so are known when AddWidget initialises the
// frame; abDrawFrame is an ordinary setting applied afterwards.
cWidgetFrame* cGuiSet::CreateWidgetFrame(const cVector3f& avLocalPos, const cVector2f& avSize, bool abDrawFrame,
                                         iWidget* apParent, bool abHScrollBar, bool abVScrollBar,
                                         const tString& asName) {
  auto* pFrame = new cWidgetFrame(this, mpSkin, abHScrollBar, abVScrollBar);
  AddWidget(pFrame, apParent);
  pFrame->SetPosition(avLocalPos);
  pFrame->SetSize(avSize);
  pFrame->SetDrawFrame(abDrawFrame);
  pFrame->SetName(asName);
  return pFrame;
}

cWidgetButton* cGuiSet::CreateWidgetButton(const cVector3f& avLocalPos, const cVector2f& avSize,
                                           const tWString& asText, iWidget* apParent, bool abToggleable,
                                           const tString& asName) {
  auto* pButton = new cWidgetButton(this, mpSkin);
  AddWidget(pButton, apParent);
  pButton->SetPosition(avLocalPos);
  pButton->SetSize(avSize);
  pButton->SetText(asText);
  pButton->SetName(asName);
  pButton->SetToggleable(abToggleable);
  return pButton;
}

cWidgetLabel* cGuiSet::CreateWidgetLabel(const cVector3f& avLocalPos, const cVector2f& avSize, const tWString& asText,
                                         iWidget* apParent, const tString& asName) {
  auto* pLabel = new cWidgetLabel(this, mpSkin);
  AddWidget(pLabel, apParent);
  pLabel->SetPosition(avLocalPos);
  pLabel->SetSize(avSize);
  pLabel->SetText(asText);
  pLabel->SetName(asName);
  // (-1, -1) asks for a label exactly as large as its first text; later texts keep that size.
  if (avSize.x == -1 && avSize.y == -1) {
    // This must stay after SetText, since the size is taken from the text. Only the exact pair
    // (-1, -1) gets here: a size of (-1, 20) keeps what SetSize made of it.
    pLabel->SetAutogenerateSize(true);
    pLabel->SetAutogenerateSize(false);
  }
  return pLabel;
}

cWidgetSlider* cGuiSet::CreateWidgetSlider(eWidgetSliderOrientation aOrientation, const cVector3f& avLocalPos,
                                           const cVector2f& avSize, int alMaxValue, iWidget* apParent,
                                           const tString& asName) {
  auto* pSlider = new cWidgetSlider(this, mpSkin, aOrientation);
  AddWidget(pSlider, apParent);
  pSlider->SetPosition(avLocalPos);
  pSlider->SetSize(avSize);
  // Only the maximum is set; the slider's current value stays as the widget itself starts it.
  pSlider->SetMaxValue(alMaxValue);
  pSlider->SetName(asName);
  return pSlider;
}

cWidgetImage* cGuiSet::CreateWidgetImage(const tString& asFile, const cVector3f& avLocalPos, const cVector2f& avSize,
                                         eGuiMaterial aMaterial, bool abAnimate, iWidget* apParent,
                                         const tString& asName) {
  cGuiGfxElement* pGfx = nullptr;
  // With an empty file name, or in a set without a GUI, the widget is still made but has no
  // picture.
  if (!asFile.empty() && mpGui) {
    pGfx = abAnimate ? mpGui->CreateGfxImageBuffer(asFile, aMaterial, true, cColor(1, 1, 1, 1), true)
                     : mpGui->CreateGfxImage(asFile, aMaterial, cColor(1, 1, 1, 1), true);
  }
  auto* pImage = new cWidgetImage(this, mpSkin);
  // Unlike the other settings the picture is given before AddWidget, so it is already in place
  // when the widget is initialised.
  pImage->SetImage(pGfx);
  AddWidget(pImage, apParent);
  pImage->SetPosition(avLocalPos);
  // A negative width asks for the picture's own size, and the height is then ignored: (-1, 50)
  // with a 64 by 32 picture gives 64 by 32. Without a picture there is nothing to measure, and
  // avSize is passed on as it is.
  if (avSize.x < 0 && pGfx)
    pImage->SetSize(pGfx->GetImageSize());
  else
    pImage->SetSize(avSize);
  pImage->SetName(asName);
  return pImage;
}

// A dummy takes neither size nor text, so only its position and name are set.
cWidgetDummy* cGuiSet::CreateWidgetDummy(const cVector3f& avLocalPos, iWidget* apParent, const tString& asName) {
  auto* pDummy = new cWidgetDummy(this, mpSkin);
  AddWidget(pDummy, apParent);
  pDummy->SetPosition(avLocalPos);
  pDummy->SetName(asName);
  return pDummy;
}

cGuiPopUpMessageBox* cGuiSet::CreatePopUpMessageBox(const tWString& asLabel, const tWString& asText,
                                                    const tWString& asButton1, const tWString& asButton2,
                                                    void* apCallbackObject, tGuiCallbackFunc apCallback) {
  return new cGuiPopUpMessageBox(this, asLabel, asText, asButton1, asButton2, apCallbackObject, apCallback);
}

cGuiPopUpUIKeyboard* cGuiSet::CreatePopUpUIKeyboard(cWidgetTextBox* apTextBox) {
  // The null test stands first because GetSet is called through the pointer.
  if (apTextBox == nullptr || apTextBox->GetSet() != this) {
    Error("CreatePopUpUIKeyboard: the text box is null or not a text box of set '%s'\n", msName.c_str());
    return nullptr;
  }
  // The set is not passed along: the keyboard gets only the text box, and the check above is what
  // ties it to this set.
  return new cGuiPopUpUIKeyboard(apTextBox);
}

cGuiPopUpCustom* cGuiSet::CreatePopUpCustom(cWidgetWindow* apWindow) {
  // The same rule as for the keyboard: a window of another set is refused, because the pop-up
  // receives nothing but the window.
  if (apWindow == nullptr || apWindow->GetSet() != this) {
    Error("CreatePopUpCustom: the window is null or not a window of set '%s'\n", msName.c_str());
    return nullptr;
  }
  return new cGuiPopUpCustom(apWindow);
}

}  // namespace vyke
