/*
 * Keeps numbers as text in one or more numeric text boxes. Setters format the numbers into one
 * string, separated by spaces, and hand it to the base input; UpdateWidgetFromValue splits that
 * string over the boxes, and UpdateValueFromWidget joins the boxes' texts back into it. The
 * numeric getters read the boxes, not the string. A single number can also have a slider, whose
 * whole-number positions are mapped to values on a linear or logarithmic scale. While the slider
 * is the source of a change, mbUpdatingFromSlider stops the value from moving the slider in turn.
 */
#include "editor/framework/EdInputNumber.h"

#include <algorithm>
#include <cmath>

#include "editor/framework/EdWindow.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/FontData.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
const cVector2f kFontSize(kEdInputFontSize, kEdInputFontSize);
// The lower end of a logarithmic scale that starts at or below zero.
constexpr float kLogFloor = 0.0001f;
}  // namespace

// ---- Number array ----

cEdInputNumberArray::cEdInputNumberArray(iEdWindow* apWindow, int alBoxes, float afStep, iWidget* apParent,
                                         const tWString& asCaptions)
    : iEdInput(apWindow, apParent) {
  // Without a GUI set no box is made and GetBoxNum stays 0; the single number input tests for that
  // before it reads or lays out box 0.
  if (GetSet() == nullptr) return;
  tWStringVec vCaptions;
  cString::GetStringVecW(asCaptions, vCaptions);
  for (int i = 0; i < alBoxes; ++i) {
    // Captions pair with boxes by index. Boxes past the last caption get none, and captions past
    // the last box are ignored.
    if (i < static_cast<int>(vCaptions.size())) {
      cWidgetLabel* pCaption =
          GetSet()->CreateWidgetLabel(cVector3f(0, 0, 0), cVector2f(0, 0), vCaptions[i], mpWidgetArea);
      pCaption->SetDefaultFontSize(kFontSize);
      iFontData* pFont = mpHandle->GetDefaultFontType();
      float fWidth = pFont ? pFont->GetLength(kFontSize, vCaptions[i]) : 0;
      pCaption->SetSize(cVector2f(fWidth, kEdInputFontSize));
      mvCaptions.push_back(pCaption);
    }
    cWidgetTextBox* pBox = GetSet()->CreateWidgetTextBox(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(),
                                                         mpWidgetArea, eWidgetTextBoxInputType_Numeric, afStep,
                                                         afStep != 0);
    pBox->SetDefaultFontSize(kFontSize);
    // Two handlers share the Enter message: this one only notes which box was entered, the next
    // one is the base input's general change handler.
    pBox->AddCallback(eGuiMessage_TextBoxEnter, this, &cEdInputNumberArray::OnBoxEnter);
    pBox->AddCallback(eGuiMessage_TextBoxEnter, this, &iEdInput::OnInputWidgetChange);
    GetSet()->AddToTabOrder(pBox);
    // The boxes start with the same decimals that FormatNumber uses. SetDecimals relies on this
    // when it returns early for an unchanged count.
    pBox->SetDecimals(mlDecimals);
    mvBoxes.push_back(pBox);
  }
}

// Finds the box by its pointer; a widget that is not in the list leaves the last entered index as
// it was.
bool cEdInputNumberArray::OnBoxEnter(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  cEdInputNumberArray* pInput = static_cast<cEdInputNumberArray*>(apObject);
  for (size_t i = 0; i < pInput->mvBoxes.size(); ++i) {
    if (pInput->mvBoxes[i] == apWidget) pInput->mlLastEnteredBox = static_cast<int>(i);
  }
  return true;
}

void cEdInputNumberArray::SetLowerBound(bool abActive, float afValue) {
  for (cWidgetTextBox* pBox : mvBoxes) pBox->SetLowerBound(abActive, afValue);
}

void cEdInputNumberArray::SetUpperBound(bool abActive, float afValue) {
  for (cWidgetTextBox* pBox : mvBoxes) pBox->SetUpperBound(abActive, afValue);
}

void cEdInputNumberArray::SetDecimals(int alDecimals) {
  if (alDecimals == mlDecimals) return;
  mlDecimals = alDecimals;
  for (cWidgetTextBox* pBox : mvBoxes) pBox->SetDecimals(alDecimals);
}

void cEdInputNumberArray::SetCanEdit(bool abX) {
  for (cWidgetTextBox* pBox : mvBoxes) pBox->SetCanEdit(abX);
}

tWString cEdInputNumberArray::FormatNumber(float afX) const { return cString::ToStringW(afX, mlDecimals, true); }

iWidget* cEdInputNumberArray::GetInputWidget(int alIdx) {
  return alIdx >= 0 && alIdx < GetBoxNum() ? mvBoxes[alIdx] : nullptr;
}

// Boxes holding 1, 2 and 3 give "1 2 3". The value is stored without a callback and without a
// widget update, since the boxes are where it has just come from.
void cEdInputNumberArray::UpdateValueFromWidget() {
  tWString sValue;
  for (size_t i = 0; i < mvBoxes.size(); ++i) {
    if (i > 0) sValue += u" ";
    sValue += mvBoxes[i]->GetText();
  }
  iEdInput::SetValueString(sValue, false, false, false);
}

void cEdInputNumberArray::UpdateWidgetFromValue() {
  // A single box takes the text whole, so an empty value empties it; splitting could yield no part
  // and leave the old text standing.
  if (mvBoxes.size() == 1) {
    mvBoxes[0]->SetText(GetValueText());
    return;
  }
  const tWString sSeparator = u" ";
  tWStringVec vParts;
  cString::GetStringVecW(GetValueText(), vParts, &sSeparator);
  // Stops at the shorter of the two lists: boxes without a part keep their text, and parts beyond
  // the boxes, such as one after the setters' trailing space, are dropped.
  for (size_t i = 0; i < vParts.size() && i < mvBoxes.size(); ++i) mvBoxes[i]->SetText(vParts[i]);
}

float cEdInputNumberArray::GetDefaultWidgetWidth() {
  const cEdInputLayoutDefaults& defaults = mpWindow->GetLayoutDefaults();
  return (mlLayoutFlags & eEdInputLayout_LabelAbove) ? defaults.mfVectorWidth1 : defaults.mfVectorWidth2;
}

void cEdInputNumberArray::OnUpdateLayout() {
  iEdInput::OnUpdateLayout();
  if (mvBoxes.empty()) return;
  const float fArea = mpWidgetArea->GetSize().x;
  const float fN = static_cast<float>(mvBoxes.size());
  // Centres a caption on its box: a box 6 units taller than the font moves the caption down by 3.
  const float fCaptionOffset = (mvBoxes[0]->GetSize().y - kEdInputFontSize) * 0.5f;
  if (mlLayoutFlags & eEdInputLayout_Horizontal) {
    float fCaptions = 0;
    for (cWidgetLabel* pCaption : mvCaptions) fCaptions += pCaption->GetSize().x + 2;
    // Each caption and each box is followed by a gap of 2. With an area of 186 and three captions
    // 8 wide, the captions take 30 and the box gaps 6, which leaves 50 for each box; the first box
    // starts at 10 and the second caption at 62.
    const float fBoxWidth = (fArea - fCaptions - fN * 2) / fN;
    float fX = 0;
    for (size_t i = 0; i < mvBoxes.size(); ++i) {
      if (i < mvCaptions.size()) {
        mvCaptions[i]->SetPosition(cVector3f(fX, fCaptionOffset, 0));
        fX += mvCaptions[i]->GetSize().x + 2;
      }
      mvBoxes[i]->SetSize(cVector2f(fBoxWidth, mvBoxes[i]->GetSize().y));
      mvBoxes[i]->SetPosition(cVector3f(fX, 0, 0));
      fX += mvBoxes[i]->GetSize().x + 2;
    }
  } else if (mlLayoutFlags & eEdInputLayout_Vertical) {
    float fColumn = 0;
    // The widest caption sets the column, so that captioned boxes line up at the same x.
    for (cWidgetLabel* pCaption : mvCaptions) fColumn = std::max(fColumn, pCaption->GetSize().x + 2);
    const float fBoxWidth = fArea - fColumn;
    float fY = 0;
    for (size_t i = 0; i < mvBoxes.size(); ++i) {
      if (i < mvCaptions.size()) {
        mvCaptions[i]->SetPosition(cVector3f(0, fY + fCaptionOffset, 0));
        mvBoxes[i]->SetPosition(cVector3f(fColumn, fY, 0));
      } else {
        mvBoxes[i]->SetPosition(cVector3f(0, fY, 0));
      }
      mvBoxes[i]->SetSize(cVector2f(fBoxWidth, mvBoxes[i]->GetSize().y));
      fY += mvBoxes[i]->GetSize().y + 4;
    }
  }
}

// ---- Number ----

cEdInputNumber::cEdInputNumber(iEdWindow* apWindow, iWidget* apParent, float afStep)
    : cEdInputNumberArray(apWindow, 1, afStep, apParent, tWString()) {}

float cEdInputNumber::GetValue() { return GetBoxNum() > 0 ? Box(0)->GetNumericValue() : 0; }

void cEdInputNumber::SetValue(float afX, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks) {
  iEdInput::SetValueString(FormatNumber(afX), abGenerateCallback, abUpdateWidget, abSkipChecks);
}

// The base version stores the box's raw text first. Unless the slider is the source, the number
// the box reads from it is then formatted and shown again, so that typed text takes the usual form
// and the slider follows.
void cEdInputNumber::UpdateValueFromWidget() {
  cEdInputNumberArray::UpdateValueFromWidget();
  if (mbUpdatingFromSlider || GetBoxNum() == 0) return;
  mpHandle->SetText(FormatNumber(Box(0)->GetNumericValue()));
  UpdateWidgetFromValue();
}

void cEdInputNumber::UpdateWidgetFromValue() {
  cEdInputNumberArray::UpdateWidgetFromValue();
  if (!mbUpdatingFromSlider && GetBoxNum() > 0) SetSliderFromValue(Box(0)->GetNumericValue());
}

// With a slider the width covers box and slider together, not the box alone.
float cEdInputNumber::GetDefaultWidgetWidth() {
  const cEdInputLayoutDefaults& defaults = mpWindow->GetLayoutDefaults();
  const bool bAbove = (mlLayoutFlags & eEdInputLayout_LabelAbove) != 0;
  if (mpSlider) return bAbove ? defaults.mfSliderWidth1 : defaults.mfSliderWidth2;
  return bAbove ? defaults.mfNumberWidth1 : defaults.mfNumberWidth2;
}

void cEdInputNumber::OnUpdateLayout() {
  cEdInputNumberArray::OnUpdateLayout();
  if (GetBoxNum() == 0) return;
  const cEdInputLayoutDefaults& defaults = mpWindow->GetLayoutDefaults();
  const bool bAbove = (mlLayoutFlags & eEdInputLayout_LabelAbove) != 0;
  const bool bBeside = (mlLayoutFlags & eEdInputLayout_LabelBeside) != 0;
  float fWidth = GetWidgetWidth();
  // A negative width means none was given. The box takes the number default even beside a slider,
  // because GetDefaultWidgetWidth would then give the width of both.
  if (fWidth < 0 && (bAbove || bBeside)) fWidth = bAbove ? defaults.mfNumberWidth1 : defaults.mfNumberWidth2;
  // Without a label placement there is no window default; the box then takes the whole area.
  if (fWidth < 0) fWidth = mpWidgetArea->GetSize().x;
  cWidgetTextBox* pBox = Box(0);
  if (mpSlider) {
    // The slider gets what the box leaves of the full width: with 150 in all and a box of 50, it
    // starts 53 after the box's left edge and is 97 wide.
    float fAll = bAbove ? defaults.mfSliderWidth1 : bBeside ? defaults.mfSliderWidth2 : mpWidgetArea->GetSize().x;
    const cVector3f& vBox = pBox->GetLocalPosition();
    mpSlider->SetPosition(cVector3f(vBox.x + fWidth + 3, 2, vBox.z));
    mpSlider->SetSize(cVector2f(fAll - (fWidth + 3), pBox->GetSize().y - 4));
  }
  pBox->SetSize(cVector2f(fWidth, pBox->GetSize().y));
}

// May be called again to change the scale: the slider and its callbacks are made once. The steps
// per unit and the scale kind must be stored before SetSliderRange, which computes the positions
// from them.
void cEdInputNumber::SetupSlider(float afMin, float afMax, bool abLogarithmic, bool abSetBounds,
                                 int alStepsPerUnit) {
  mlStepsPerUnit = alStepsPerUnit;
  if (mpSlider == nullptr && GetSet()) {
    mpSlider = GetSet()->CreateWidgetSlider(eWidgetSliderOrientation_Horizontal, cVector3f(0, 0, 0),
                                            cVector2f(0, 0), 0, mpWidgetArea);
    mpSlider->AddCallback(eGuiMessage_SliderMove, this, &cEdInputNumber::OnSliderMove);
    mpSlider->AddCallback(eGuiMessage_SliderRelease, this, &cEdInputNumber::OnSliderRelease);
  }
  mbLogarithmic = abLogarithmic;
  SetSliderRange(afMin, afMax, abSetBounds);
}

void cEdInputNumber::SetSliderRange(float afMin, float afMax, bool abSetBounds) {
  // Read before the bounds change and used only to place the slider. The clamp needs afMin to be
  // no greater than afMax.
  const float fCurrent = std::clamp(GetValue(), afMin, afMax);
  mfMin = afMin;
  mfMax = afMax;
  const float fLow = mbLogarithmic ? std::log(std::max(afMin, kLogFloor)) : afMin;
  const float fHigh = mbLogarithmic ? std::log(afMax) : afMax;
  // The count is cut to a whole number and the step is then derived from it, so the last position
  // lands on the upper end: 0 to 1.25 at 10 steps per unit gives 12 positions of about 0.104. On a
  // logarithmic scale a unit is one of the natural logarithm: 1 to 1000 spans about 6.9 and gives
  // 69 positions.
  const int lPositions = static_cast<int>(static_cast<float>(mlStepsPerUnit) * (fHigh - fLow));
  // An empty range keeps one position, so the step stays finite.
  mfStep = lPositions > 0 ? (fHigh - fLow) / static_cast<float>(lPositions) : 1;
  if (mpSlider) {
    mpSlider->SetMaxValue(std::max(lPositions, 0));
    // Bar and button amounts are rounded shares of the positions: 100 positions give a bar of 15
    // and a button step of 1.
    const int lBar = static_cast<int>(std::floor(lPositions * 0.15f + 0.5f));
    mpSlider->SetBarValueSize(lBar);
    mpSlider->SetBarClickValueAdd(lBar);
    mpSlider->SetButtonValueAdd(static_cast<int>(std::floor(lPositions * 0.01f + 0.5f)));
  }
  if (abSetBounds) {
    SetLowerBound(true, afMin);
    SetUpperBound(true, afMax);
  }
  SetSliderFromValue(fCurrent);
}

// The inverse of SetSliderFromValue. On a logarithmic scale each position multiplies the value by
// the same factor instead of adding the same amount.
float cEdInputNumber::GetSliderValue() const {
  if (mpSlider == nullptr) return 0;
  const float fPos = static_cast<float>(mpSlider->GetValue());
  if (mbLogarithmic) return std::exp(std::log(std::max(mfMin, kLogFloor)) + fPos * mfStep);
  return mfMin + fPos * mfStep;
}

void cEdInputNumber::SetSliderFromValue(float afX) {
  if (mpSlider == nullptr) return;
  float fLow = mfMin, fHigh = mfMax, fX = afX;
  if (mbLogarithmic) {
    fLow = std::log(std::max(mfMin, kLogFloor));
    fHigh = std::log(mfMax);
    // The logarithm has no value at or below zero, so such numbers are raised to the floor first.
    fX = std::log(std::max(afX, kLogFloor));
  }
  // Rounds to the nearest position: on a range from 0 to 10 with a step of 0.1, the value 3.14
  // goes to position 31. The slider then reads 3.1 while the box keeps its own number.
  const float fPos = std::floor((std::clamp(fX, fLow, fHigh) - fLow) / mfStep + 0.5f);
  mpSlider->SetValue(static_cast<int>(fPos), false);
}

void cEdInputNumber::CallLive(iWidget* apSlider, const cGuiMessageData& aData, float afValue) {
  if (mpLiveObject == nullptr || mpLiveFunc == nullptr) return;
  // The message is constant, so a copy carries the value to the live function.
  cGuiMessageData data = aData;
  data.mfVal = afValue;
  mpLiveFunc(mpLiveObject, apSlider, data);
}

bool cEdInputNumber::OnSliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  cEdInputNumber* pInput = static_cast<cEdInputNumber*>(apObject);
  const float fValue = pInput->GetSliderValue();
  const float fCurrent = pInput->GetValue();
  // A move that does not change the number starts no drag and reports nothing.
  if (fValue == fCurrent) return true;
  pInput->Box(0)->SetNumericValue(fValue);
  pInput->mbUpdatingFromSlider = true;
  if (!pInput->mbLiveMode) {
    iEdInput::OnInputWidgetChange(pInput, apWidget, aData);
  } else {
    // Only the first move of a drag keeps the old value; later moves would overwrite it with one
    // already dragged. In live mode the moves reach just the box and the live function, and the
    // ordinary change waits for the release.
    if (!pInput->mbDragStarted) {
      pInput->mfValueBeforeDrag = fCurrent;
      pInput->mbDragStarted = true;
    }
    pInput->CallLive(apWidget, aData, fValue);
  }
  pInput->mbUpdatingFromSlider = false;
  return true;
}

bool cEdInputNumber::OnSliderRelease(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  cEdInputNumber* pInput = static_cast<cEdInputNumber*>(apObject);
  if (!pInput->mbLiveMode) return true;
  // The live function gets the old value back before the ordinary change is made, so that change
  // starts from the state before the drag. Dragging from 2 to 5 sends live values up to 5, then 2,
  // and then one change to 5. A drag that ends where it began sends only the 2.
  pInput->CallLive(apWidget, aData, pInput->mfValueBeforeDrag);
  pInput->mbDragStarted = false;
  const float fValue = pInput->GetSliderValue();
  if (fValue != pInput->mfValueBeforeDrag) {
    pInput->mbUpdatingFromSlider = true;
    pInput->Box(0)->SetNumericValue(fValue);
    iEdInput::OnInputWidgetChange(pInput, apWidget, aData);
    pInput->mbUpdatingFromSlider = false;
  }
  return true;
}

// ---- Vectors ----

cVector2f cEdInputVec2::GetValue() { return cVector2f(Box(0)->GetNumericValue(), Box(1)->GetNumericValue()); }

cVector2l cEdInputVec2::GetIntValue() {
  // The casts cut toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  return cVector2l(static_cast<int>(Box(0)->GetNumericValue()), static_cast<int>(Box(1)->GetNumericValue()));
}

void cEdInputVec2::SetValue(const cVector2f& avX, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks) {
  iEdInput::SetValueString(FormatNumber(avX.x) + u" " + FormatNumber(avX.y) + u" ", abGenerateCallback,
                           abUpdateWidget, abSkipChecks);
}

// Whole numbers are written directly, so mlDecimals plays no part here.
void cEdInputVec2::SetValue(const cVector2l& avX, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks) {
  iEdInput::SetValueString(cString::ToStringW(avX.x, 0) + u" " + cString::ToStringW(avX.y, 0) + u" ",
                           abGenerateCallback, abUpdateWidget, abSkipChecks);
}

cVector3f cEdInputVec3::GetValue() {
  return cVector3f(Box(0)->GetNumericValue(), Box(1)->GetNumericValue(), Box(2)->GetNumericValue());
}

void cEdInputVec3::SetValue(const cVector3f& avX, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks) {
  iEdInput::SetValueString(FormatNumber(avX.x) + u" " + FormatNumber(avX.y) + u" " + FormatNumber(avX.z) + u" ",
                           abGenerateCallback, abUpdateWidget, abSkipChecks);
}

}  // namespace vyke
