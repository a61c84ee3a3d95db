/*
 * Keeps a colour as text of four numbers and shows it as a clickable swatch. SetValue formats the
 * colour, the base class stores the text, and UpdateWidgetFromValue parses it back into mColor
 * before it paints. The picker works directly on mColor and reports to OnPickerChange, which sends
 * the edited colour down that same path and announces it.
 */
#include "editor/framework/EdInputColor.h"

#include <cstdio>

#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Prints 20 decimals, then strips the trailing zeros and a bare point, so 0.5 gives "0.5" and 1
// gives "1". The longest float takes a sign, 39 digits, a point and 20 decimals, 61 characters,
// which fits the buffer.
tWString FormatComponent(float afX) {
  char sBuffer[64];
  std::snprintf(sBuffer, sizeof(sBuffer), "%.*f", 20, afX);
  tString sText = sBuffer;
  if (sText.find('.') != tString::npos) {
    while (!sText.empty() && sText.back() == '0') sText.pop_back();
    if (!sText.empty() && sText.back() == '.') sText.pop_back();
  }
  return cString::To16Char(sText);
}

}  // namespace

cEdInputColor::cEdInputColor(iEdWindow* apWindow, iWidget* apParent) : iEdInput(apWindow, apParent) {
  // 9 is horizontal (1) plus label beside (8). The base setter is named outright because this
  // class's own override ignores its argument.
  iEdInput::SetLayoutFlags(9);
  if (GetSet() == nullptr) return;
  const float fSide = kEdInputFontSize * 1.25f;
  mpSwatch = GetSet()->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(fSide, fSide), true, mpWidgetArea);
  mpSwatch->SetDrawBackground(true);
  mpSwatch->SetBackgroundShowsColor(true);
  mpSwatch->SetBackgroundZ(0);
  mpSwatch->SetBackGroundColor(mColor);
  mpSwatch->AddCallback(eGuiMessage_MouseUp, this, &cEdInputColor::OnSwatchMouseUp);
}

tWString cEdInputColor::FormatColor(const cColor& aColor) {
  return FormatComponent(aColor.r) + u" " + FormatComponent(aColor.g) + u" " + FormatComponent(aColor.b) + u" " +
         FormatComponent(aColor.a);
}

void cEdInputColor::SetValue(const cColor& aColor, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks) {
  // With abUpdateWidget false only the text changes; mColor and the swatch keep the former colour.
  iEdInput::SetValueString(FormatColor(aColor), abGenerateCallback, abUpdateWidget, abSkipChecks);
}

iWidget* cEdInputColor::GetInputWidget(int) { return mpSwatch; }

void cEdInputColor::UpdateValueFromWidget() { SetValue(mColor, true, true, false); }

void cEdInputColor::UpdateWidgetFromValue() {
  // Exactly four numbers, apart by blanks, tabs, line breaks or commas, make a colour; anything
  // else reads as white.
  mColor = cString::ToColor(GetValueAsString().c_str(), cColor(1, 1, 1, 1));
  if (mpSwatch) mpSwatch->SetBackGroundColor(cColor(mColor.r, mColor.g, mColor.b, 1));
}

float cEdInputColor::GetDefaultWidgetWidth() { return mpSwatch ? mpSwatch->GetSize().x : 0; }

bool cEdInputColor::OnSwatchMouseUp(void* apObject, iWidget*, const cGuiMessageData& aData) {
  if ((aData.mlVal & 1) == 0) return false;
  auto* pInput = static_cast<cEdInputColor*>(apObject);
  cGuiPopUpColorPicker* pPicker = pInput->GetSet()->CreatePopUpColorPicker(
      &pInput->mColor, pInput, &cEdInputColor::OnPickerChange, pInput->mpPickerObject, pInput->mpPickerFunc);
  if (pPicker) pPicker->SetShowTransPreview(pInput->mbShowTransparency);
  return true;
}

bool cEdInputColor::OnPickerChange(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pInput = static_cast<cEdInputColor*>(apObject);
  pInput->SetValue(pInput->mColor, true, true, false);
  return true;
}

}  // namespace vyke
