/*
 * Lays out a small modal box once, in the constructor, and reports which button was pressed. Width
 * comes from the longer of caption and text, measured in the skin's default font. One handler
 * serves both buttons: each button carries its index as user value, which the handler passes to
 * the caller's callback before it asks for the box's destruction. The destructor gives the widgets
 * made here back to the set.
 */
#include "engine/gui/GuiPopUpMessageBox.h"

#include <algorithm>

#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/FontData.h"

namespace vyke {

cGuiPopUpMessageBox::cGuiPopUpMessageBox(cGuiSet* apSet, const tWString& asLabel, const tWString& asText,
                                         const tWString& asButton1, const tWString& asButton2,
                                         void* apCallbackObject, tGuiCallbackFunc apCallback)
    : iGuiPopUp(apSet, false, cVector2f(0, 0)), mpCallbackObject(apCallbackObject), mpCallback(apCallback) {
  cGuiSkinFont* pFont = mpSkin ? mpSkin->GetFont(eGuiSkinFont_Default) : nullptr;
  const cVector2f vFontSize = pFont ? pFont->mvSize : cVector2f(0, 0);
  float fLength = 0;
  // Without a skin or font the length stays 0, and the box falls back to the minimum width.
  if (pFont && pFont->mpFont)
    fLength = std::max(pFont->mpFont->GetLength(vFontSize, asLabel), pFont->mpFont->GetLength(vFontSize, asText));

  // A text 300 wide gives 340; one 100 wide gives 140, which is raised to 200.
  const float fWidth = std::max(fLength + kTextPadding, kMinWidth);
  const float fHeight = vFontSize.y + kHeightPadding;
  const cVector2f& vVirtual = mpSet->GetVirtualSize();

  mpWindow->SetText(asLabel);
  mpWindow->SetPosition(
      cVector3f(vVirtual.x * 0.5f - fWidth * 0.5f, vVirtual.y * 0.5f - fHeight * 0.5f, kWindowZ));
  mpWindow->SetSize(cVector2f(fWidth, fHeight));

  const float fButtonY = vFontSize.y + kButtonTop;
  const cVector2f vButtonSize(kButtonWidth, kButtonHeight);
  // Two buttons stand on either side of the middle: in a box 200 wide they start at 10 and 110,
  // leaving the gap of 20. A single button starts at 60.
  if (!asButton2.empty()) {
    mpButton1 = mpSet->CreateWidgetButton(
        cVector3f(fWidth * 0.5f - kButtonWidth - kButtonGap * 0.5f, fButtonY, 1), vButtonSize, asButton1, mpWindow,
        false, tString());
    mpButton2 = mpSet->CreateWidgetButton(cVector3f(fWidth * 0.5f + kButtonGap * 0.5f, fButtonY, 1), vButtonSize,
                                          asButton2, mpWindow, false, tString());
  } else {
    mpButton1 = mpSet->CreateWidgetButton(cVector3f(fWidth * 0.5f - kButtonWidth * 0.5f, fButtonY, 1), vButtonSize,
                                          asButton1, mpWindow, false, tString());
  }
  mpButton1->SetUserValue(0);
  mpButton1->AddCallback(eGuiMessage_ButtonPressed, this, ButtonPressed);
  if (mpButton2) {
    mpButton2->SetUserValue(1);
    mpButton2->AddCallback(eGuiMessage_ButtonPressed, this, ButtonPressed);
  }

  // The focus the first button takes puts the window on top of the set's window list, which
  // gives it its z there: above every other window, in place of the 100 it was placed at.
  mpSet->SetDefaultFocusNavWidget(mpButton1);
  mpSet->SetFocusedWidget(mpButton1);

  mpLabel = mpSet->CreateWidgetLabel(cVector3f(20, 30, 1), cVector2f(fWidth - 10, vFontSize.y), asText, mpWindow,
                                     tString());
}

cGuiPopUpMessageBox::~cGuiPopUpMessageBox() {
  mpSet->DestroyWidget(mpButton1);
  if (mpButton2) mpSet->DestroyWidget(mpButton2);
  mpSet->DestroyWidget(mpLabel);
}

bool cGuiPopUpMessageBox::ButtonPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)aData;
  auto* pBox = static_cast<cGuiPopUpMessageBox*>(apObject);
  cGuiMessageData data;
  data.mlVal = apWidget ? apWidget->GetUserValue() : 0;
  // The callback runs first, while the box and its pressed button still exist. A null widget
  // reports 0, the same as the first button.
  pBox->RunCallback(pBox->mpCallbackObject, pBox->mpCallback, apWidget, data, true);
  pBox->SelfDestruct();
  return true;
}

}  // namespace vyke
