/*
 * Edits a single line of text, or a number with a plus and a minus button. Two character indices
 * carry the editing state: mlCaret, which is -1 without focus, and mlAnchor, the other end of a
 * selection or -1. Key and mouse handlers change the text first and then call SetMarkerPos(),
 * which caps the caret to the new length and scrolls the view after it. User edits are noted by
 * MarkChanged(), and AcceptText() later validates and reports them. In numeric mode the text is
 * the source and the number a cached reading of it, renewed when mbNumericDirty is set.
 */
#include "engine/gui/WidgetTextBox.h"

#include <algorithm>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/resources/FontData.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// Pressing one of these alone leaves the marker's animation running, see OnKeyPress().
bool IsModifierKey(eKey aKey) {
  return aKey == eKey_LeftShift || aKey == eKey_RightShift || aKey == eKey_LeftCtrl || aKey == eKey_RightCtrl ||
         aKey == eKey_LeftAlt || aKey == eKey_RightAlt || aKey == eKey_LeftMeta || aKey == eKey_RightMeta;
}
}  // namespace

cWidgetTextBox::cWidgetTextBox(cGuiSet* apSet, cGuiSkin* apSkin, eWidgetTextBoxInputType aType)
    : iWidget(eWidgetType_TextBox, apSet, apSkin), mInputType(aType) {}

cWidgetTextBox::~cWidgetTextBox() {
  if (mpSet == nullptr || mpSet->IsDestroyingAll()) return;
  // Only a numeric box creates buttons, so both pointers may be null here and wherever the buttons
  // are used.
  for (cWidgetButton*& pButton : mpButtons) {
    if (pButton) mpSet->DestroyWidget(pButton);
    pButton = nullptr;
  }
}

void cWidgetTextBox::SetCanEdit(bool abX) {
  mbCanEdit = abX;
  for (cWidgetButton* pButton : mpButtons)
    if (pButton) pButton->SetEnabled(abX);
}

void cWidgetTextBox::SetSelectable(bool abX) {
  mbSelectable = abX;
  if (mpSkin) mpPointerGfx = mpSkin->GetGfx(abX ? eGuiSkinGfx_PointerText : eGuiSkinGfx_PointerNormal);
}

void cWidgetTextBox::SetShowButtons(bool abX) {
  mbShowButtons = abX;
  for (cWidgetButton* pButton : mpButtons)
    if (pButton) pButton->SetVisible(abX);
}

float cWidgetTextBox::ClampValue(float afValue) const {
  // Each bound alone: a missing upper bound must not pull a raised value back down.
  float fValue = afValue;
  if (mbLowerBound) fValue = std::max(fValue, mfLowerBound);
  // The upper bound is applied last and wins if the two cross: bounds of 5 below and 3 above turn
  // any value into 3.
  if (mbUpperBound) fValue = std::min(fValue, mfUpperBound);
  return fValue;
}

tWString cWidgetTextBox::FormatValue(float afValue) const { return cString::ToStringW(afValue, GetDecimals(), true); }

float cWidgetTextBox::GetNumericValue() {
  // The text is parsed on demand, once after each change. The text itself stays as typed, so while
  // "12" is being entered under an upper bound of 10 this returns 10; AcceptText() is what
  // rewrites the text.
  if (!mbNumericDirty) return mfNumericValue;
  mbNumericDirty = false;
  const float fValue = cString::ToFloat(cString::To8Char(msText).c_str(), 0);
  mfNumericValue = cMath::RoundFloatToDecimals(ClampValue(fValue), GetDecimals());
  return mfNumericValue;
}

void cWidgetTextBox::SetNumericValue(float afX) {
  if (mInputType != eWidgetTextBoxInputType_Numeric) return;
  const float fValue = ClampValue(afX);
  // A step against a bound ends here: at 10 with an upper bound of 10, a step of 1 is clamped back
  // to 10, the text stays and no change is noted.
  if (fValue == mfNumericValue) return;
  mfNumericValue = fValue;
  SetText(FormatValue(fValue));
  mbChanged = true;
  // Cleared after SetText(), because OnChangeText() marks the number dirty while a text is being
  // set.
  mbNumericDirty = false;
}

void cWidgetTextBox::SetLowerBound(bool abActive, float afValue) {
  // The current value is not clamped at once; the bound takes effect when a value is next set or
  // parsed.
  mbLowerBound = abActive;
  mfLowerBound = afValue;
}

void cWidgetTextBox::SetUpperBound(bool abActive, float afValue) {
  mbUpperBound = abActive;
  mfUpperBound = afValue;
}

void cWidgetTextBox::SetMaxTextLength(int alLength) {
  if (alLength == mlMaxTextLength) return;
  mlMaxTextLength = alLength;
  // A negative length means no limit.
  if (alLength < 0 || static_cast<int>(msText.size()) <= alLength) return;
  SetText(msText.substr(0, static_cast<size_t>(alLength)));
  // Positions at or past the limit move to the last character kept: with a limit of 5, a caret at
  // 8 goes to 4. A limit of 0 gives -1.
  if (mlAnchor >= alLength) mlAnchor = alLength - 1;
  if (mlCaret >= alLength) mlCaret = alLength - 1;
  OnChangeText();
}

void cWidgetTextBox::SetSelectedText(int alStart, int alCount) {
  const int lLength = static_cast<int>(msText.size());
  const int lStart = std::clamp(alStart, 0, lLength);
  mlAnchor = lStart;
  // A negative count selects up to the end. In "hello", start 1 and count 2 put the anchor at 1
  // and the caret at 3, which selects "el".
  SetMarkerPos(alCount < 0 ? lLength : lStart + alCount);
}

cVector2f cWidgetTextBox::GetBackgroundSize() const {
  const cVector2f vLU = mvGfxCorners[0] ? mvGfxCorners[0]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vRU = mvGfxCorners[1] ? mvGfxCorners[1]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vRD = mvGfxCorners[2] ? mvGfxCorners[2]->GetActiveSize() : cVector2f(0, 0);
  return cVector2f(mvSize.x - vLU.x - vRU.x, mvSize.y - vLU.y - vRD.y);
}

void cWidgetTextBox::SetMaxTextSizeNeg(float afX) {
  mfMaxTextSizeNeg = afX;
  OnChangeSize();
}

void cWidgetTextBox::SetValidateCallback(const cCallbackRecord& aRecord) {
  // The box keeps its own copy of the record, and a later call replaces it.
  mpValidate = std::make_unique<cCallbackRecord>(aRecord);
}

void cWidgetTextBox::SetValidateFailedCallback(const cCallbackRecord& aRecord) {
  mpValidateFailed = std::make_unique<cCallbackRecord>(aRecord);
}

void cWidgetTextBox::SetDefaultFontSize(const cVector2f& avSize) {
  iWidget::SetDefaultFontSize(avSize);
  OnChangeSize();
}

void cWidgetTextBox::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxMarker = mpSkin->GetGfx(eGuiSkinGfx_TextBoxMarker);
  mpGfxSelectedTextBack = mpSkin->GetGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_TextBoxBackground);
  for (int i = 0; i < 4; ++i) {
    // Both arrays are filled by counting on from the first enum value, so they depend on the order
    // of the skin's enum.
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameCornerLU + i));
  }
  mpPointerGfx = mpSkin->GetGfx(mbSelectable ? eGuiSkinGfx_PointerText : eGuiSkinGfx_PointerNormal);
}

void cWidgetTextBox::OnChangeSize() {
  const cVector2f vRight = mvGfxBorders[0] ? mvGfxBorders[0]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vLeft = mvGfxBorders[1] ? mvGfxBorders[1]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vUp = mvGfxBorders[2] ? mvGfxBorders[2]->GetActiveSize() : cVector2f(0, 0);
  // The height follows the font; whatever height was asked for is replaced.
  mvSize.y = vUp.y + vRight.y + mvDefaultFontSize.y + 4;
  float fButtonWidth = 0;
  if (mpButtons[0]) {
    fButtonWidth = mpButtons[0]->GetSize().x;
    for (int i = 0; i < 2; ++i)
      if (mpButtons[i])
        mpButtons[i]->SetPosition(
            cVector3f(mvSize.x - fButtonWidth, static_cast<float>(i) * fButtonWidth, 0.1f));
  }
  // What remains for text: a box 200 wide with side borders of 4, buttons 10 wide and nothing in
  // mfMaxTextSizeNeg leaves 200 - 8 - 6 - 10 = 176.
  mfVisibleWidth = mvSize.x - vRight.x - vLeft.x - 6 - mfMaxTextSizeNeg - fButtonWidth;
  // The number of characters that fit depends on the width just set, so it is counted again.
  OnChangeText();
}

float cWidgetTextBox::CharAdvance(tWChar aChar) const {
  if (mpDefaultFontType == nullptr) return 0;
  const int lChar = static_cast<int>(aChar);
  if (lChar < mpDefaultFontType->GetFirstChar() || lChar > mpDefaultFontType->GetLastChar()) return 0;
  // Glyphs are counted from the font's first character: if that is 32, the character 65 has glyph
  // 33. Characters without a glyph take no width.
  const cGlyph* pGlyph = mpDefaultFontType->GetGlyph(lChar - mpDefaultFontType->GetFirstChar());
  return pGlyph ? pGlyph->mfAdvance * mvDefaultFontSize.x : 0;
}

// Asked before a typed character is inserted. CharAdvance() cannot answer this, since a glyph may
// itself have an advance of 0.
bool cWidgetTextBox::HasGlyph(tWChar aChar) const {
  if (mpDefaultFontType == nullptr) return false;
  const int lChar = static_cast<int>(aChar);
  if (lChar < mpDefaultFontType->GetFirstChar() || lChar > mpDefaultFontType->GetLastChar()) return false;
  return mpDefaultFontType->GetGlyph(lChar - mpDefaultFontType->GetFirstChar()) != nullptr;
}

int cWidgetTextBox::ForwardFit(int alStart, float afWidth, float afPad) const {
  float fSum = 0;
  const tWString sShown = ShownText();
  const int lLength = static_cast<int>(sShown.size());
  for (int i = std::max(alStart, 0); i < lLength; ++i) {
    fSum += CharAdvance(sShown[static_cast<size_t>(i)]);
    // Returns the first character that reaches the width, which is one past the last that fits.
    // With advances of 10, start 2 and width 35 the sums are 10, 20, 30 and 40, so the result is 5
    // and three characters fit. One that ends exactly on the width no longer counts as fitting.
    if (afWidth <= fSum + afPad) return i;
  }
  return lLength;
}

int cWidgetTextBox::BackwardFit(int alStart, float afWidth, float afPad) const {
  float fSum = 0;
  const tWString sShown = ShownText();
  const int lLength = static_cast<int>(sShown.size());
  // The caret may stand behind the last character, so the start is capped to a real one.
  for (int i = std::min(alStart, lLength - 1); i >= 0; --i) {
    fSum += CharAdvance(sShown[static_cast<size_t>(i)]);
    // The character returned is the one that no longer fits; SetMarkerPos() adds 1 to get the
    // first visible one.
    if (afWidth <= fSum + afPad) return i;
  }
  return 0;
}

void cWidgetTextBox::OnChangeText() {
  mlVisibleCharSize = msText.empty() ? 0 : ForwardFit(mlFirstVisibleChar, mfVisibleWidth, 0) - mlFirstVisibleChar;
  if (mlMaxTextLength >= 0 && static_cast<int>(msText.size()) > mlMaxTextLength) {
    // Setting the text from within its own change hook ends after one round, because the shortened
    // text passes the length test.
    SetText(msText.substr(0, static_cast<size_t>(mlMaxTextLength)));
    if (mlAnchor >= mlMaxTextLength) mlAnchor = mlMaxTextLength - 1;
    if (mlCaret >= mlMaxTextLength) mlCaret = mlMaxTextLength - 1;
  }
  // This method also runs after scrolling and resizing. The text is the same then, so the cached
  // number stays valid.
  if (IsSettingText() && mInputType == eWidgetTextBoxInputType_Numeric) mbNumericDirty = true;
}

void cWidgetTextBox::SetMarkerPos(int alPos) {
  const int lLength = static_cast<int>(msText.size());
  mlCaret = std::max(alPos, 0);
  if (!msText.empty() && mlCaret > lLength) mlCaret = lLength;
  // The view scrolls just far enough. With advances of 10, a width of 35 and characters 0 to 2
  // visible, a caret at 4 makes BackwardFit() return 1, and the view starts at 2. To the left, the
  // caret itself becomes the first visible character.
  if (mlCaret > mlFirstVisibleChar + mlVisibleCharSize) {
    mlFirstVisibleChar = lLength <= 1 ? 0 : BackwardFit(mlCaret, mfVisibleWidth, 0) + 1;
    OnChangeText();
  } else if (mlCaret < mlFirstVisibleChar) {
    mlFirstVisibleChar = mlCaret;
    OnChangeText();
  }
}

int cWidgetTextBox::CaretFromMouse(const cVector2f& avPos) {
  const float fLU = mvGfxCorners[0] ? mvGfxCorners[0]->GetActiveSize().x : 0;
  const float fX = GlobalToLocalPosition(avPos).x - fLU + 3;
  // The 3 added to the position and the 3 passed as padding cancel out in the comparison. With
  // advances of 10, a click 14 to the right of the corner passes the first character and puts the
  // caret before the second.
  if (fX > 0) return ForwardFit(mlFirstVisibleChar, fX, 3);
  return mlFirstVisibleChar;
}

float cWidgetTextBox::CaretOffset(int alIdx) const {
  // At or before the first visible character the marker stands just left of the text. OnDraw()
  // raises the value to 0 for the selection.
  if (alIdx <= mlFirstVisibleChar) return -2;
  if (mpDefaultFontType == nullptr) return 0;
  const size_t lEnd = std::min(static_cast<size_t>(alIdx), msText.size());
  const size_t lFirst = std::min(static_cast<size_t>(mlFirstVisibleChar), lEnd);
  // Measured on the shown text, so that the marker matches what is drawn when the text is masked.
  return mpDefaultFontType->GetLength(mvDefaultFontSize, ShownText().substr(lFirst, lEnd - lFirst));
}

int cWidgetTextBox::NextWordBoundary(int alIdx, bool abRight) const {
  // The blanks of a masked text are not to be found by jumping over words.
  if (mbMasked) return abRight ? static_cast<int>(msText.size()) : 0;
  const int lLength = static_cast<int>(msText.size());
  const int lLimit = abRight ? lLength : 0;
  int i = std::clamp(alIdx, 0, lLength);
  if (i == lLimit) return i;
  const int lStep = abRight ? 1 : -1;
  // One step is taken before any test, so a caret already at the start of a word moves on.
  i += lStep;
  while (i != lLimit) {
    // Stops at the start of a word in both directions. In "ab  cd ef" a jump right from 0 passes
    // both blanks and ends at 4, and a jump left from 5 ends at 4 as well.
    if (i > 0 && msText[static_cast<size_t>(i - 1)] == u' ' && msText[static_cast<size_t>(i)] != u' ') break;
    i += lStep;
  }
  return i;
}

bool cWidgetTextBox::IsRefused(tWChar aChar) const {
  // An illegal character is refused even if a legal range contains it. Ranges include both ends,
  // and with the limit on but no range set every character is refused.
  if (msIllegalChars.find(aChar) != tWString::npos) return true;
  if (!mbLegalCodeLimit) return false;
  for (const auto& range : mvLegalRanges)
    if (aChar >= range.first && aChar <= range.second) return false;
  return true;
}

// For edits by the user. SetText() alone does not come here, so a text set by the program is not
// reported on Enter as an edit.
void cWidgetTextBox::MarkChanged() {
  mbChanged = true;
  if (mInputType == eWidgetTextBoxInputType_Numeric) mbNumericDirty = true;
}

void cWidgetTextBox::ReplaceText(const tWString& asText) { SetText(asText); }

void cWidgetTextBox::DeleteSelection() {
  // The selection may have been made in either direction, so the ends are sorted and then clamped
  // to the text. Marking the change is left to the caller.
  const int lLo = std::min(mlAnchor, mlCaret), lHi = std::max(mlAnchor, mlCaret);
  const int lLength = static_cast<int>(msText.size());
  const int lFrom = std::clamp(lLo, 0, lLength), lTo = std::clamp(lHi, 0, lLength);
  tWString sText = msText;
  sText.erase(static_cast<size_t>(lFrom), static_cast<size_t>(lTo - lFrom));
  mlAnchor = -1;
  ReplaceText(sText);
  SetMarkerPos(lFrom);
}

bool cWidgetTextBox::AcceptText(const cGuiMessageData& aData) {
  // While this is set, OnLostFocus() does not accept again if a callback below takes the focus
  // away.
  mbAccepting = true;
  if (mInputType == eWidgetTextBoxInputType_Numeric) {
    const float fValue = GetNumericValue();
    // The number is written back clamped and rounded before validation, so the callbacks see the
    // final text.
    SetText(FormatValue(fValue));
    mbNumericDirty = false;
  }
  bool bResult = true;
  if (mbChanged || mbForceCallbackOnEnter) {
    if (mpValidate) {
      const bool bValid =
          mpValidate->mpObject && mpValidate->mpFunc && mpValidate->mpFunc(mpValidate->mpObject, this, aData);
      // A rejected text keeps mbChanged, so the next Enter validates it again. A record without an
      // object or a function counts as a rejection.
      if (!bValid) {
        if (mpValidateFailed && mpValidateFailed->mpObject && mpValidateFailed->mpFunc)
          mpValidateFailed->mpFunc(mpValidateFailed->mpObject, this, aData);
        mbAccepting = false;
        return true;
      }
    }
    // Cleared before the message goes out, so that a change made by a handler stays marked for the
    // next accept.
    mbChanged = false;
    bResult = ProcessMessage(eGuiMessage_TextBoxEnter, aData, true, true);
  }
  mbAccepting = false;
  return bResult;
}

// Reading the value first also renews the cached number that SetNumericValue() compares against.
void cWidgetTextBox::StepValue(float afStep) { SetNumericValue(GetNumericValue() + afStep); }

bool cWidgetTextBox::ValueUp(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pBox = static_cast<cWidgetTextBox*>(apObject);
  if (pBox->IsEnabled() && pBox->mfNumericAdd != 0) {
    pBox->StepValue(pBox->mfNumericAdd);
    // A step is accepted at once, so listeners get the same message as after Enter, provided the
    // value changed or mbForceCallbackOnEnter is set.
    pBox->AcceptText(cGuiMessageData());
  }
  return true;
}

bool cWidgetTextBox::ValueDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pBox = static_cast<cWidgetTextBox*>(apObject);
  if (pBox->IsEnabled() && pBox->mfNumericAdd != 0) {
    pBox->StepValue(-pBox->mfNumericAdd);
    pBox->AcceptText(cGuiMessageData());
  }
  return true;
}

bool cWidgetTextBox::ButtonPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  auto* pBox = static_cast<cWidgetTextBox*>(apObject);
  if (!pBox->IsEnabled()) return false;
  // The first button is the plus; a press from anything else steps down.
  const float fStep = apWidget == pBox->mpButtons[0] ? pBox->mfNumericAdd : -pBox->mfNumericAdd;
  if (fStep == 0) return true;
  pBox->StepValue(fStep);
  return pBox->AcceptText(aData);
}

void cWidgetTextBox::OnInit() {
  if (mInputType != eWidgetTextBoxInputType_Numeric) return;
  AddCallback(eGuiMessage_TextBoxValueUp, this, ValueUp);
  AddCallback(eGuiMessage_TextBoxValueDown, this, ValueDown);
  const tWString vTexts[2] = {u"+", u"-"};
  for (int i = 0; i < 2; ++i) {
    mpButtons[i] = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(10, 10), vTexts[i], this, false, tString());
    mpButtons[i]->SetDefaultFontSize(cVector2f(12, 12));
    mpButtons[i]->SetRepeatActive(true);
    mpButtons[i]->SetRepeatFreq(3);
    mpButtons[i]->SetVisible(mbShowButtons);
    mpButtons[i]->AddCallback(eGuiMessage_ButtonPressed, this, ButtonPressed);
  }
  // Any value other than 0 will do: SetNumericValue() skips an equal value, and the box would
  // start with an empty text. Clearing mbChanged afterwards keeps this first text from counting as
  // an edit.
  mfNumericValue = -1;
  mbNumericDirty = false;
  SetNumericValue(0);
  mbChanged = false;
  // Runs last, since the buttons now exist and take their width from the text.
  OnChangeSize();
}

bool cWidgetTextBox::OnMouseDown(const cGuiMessageData& aData) {
  if (!mbCanEdit && !mbSelectable) return false;
  if ((aData.mlVal & eGuiMouseButton_Left) == 0) return true;
  // The first click after getting the focus selects the whole text instead of placing the caret.
  // The flag falls on release, so the next press starts a normal drag.
  if (mbFirstClickPending) {
    const int lIdx = CaretFromMouse(aData.mvPos);
    if (!HasSelection() || mlAnchor == lIdx) {
      mlAnchor = 0;
      SetMarkerPos(static_cast<int>(msText.size()));
    }
  } else if (!mbMouseSelecting) {
    mbMouseSelecting = true;
    SetMarkerPos(CaretFromMouse(aData.mvPos));
    mlAnchor = -1;
    // Each push needs one pop. Release, double click and loss of focus all do it, with
    // mbMouseSelecting telling whether it is still due.
    mpSet->PushAttentionWidget();
    mpSet->SetAttentionWidget(this, false);
  }
  return true;
}

bool cWidgetTextBox::OnMouseMove(const cGuiMessageData& aData) {
  if (mbMouseSelecting) {
    const int lIdx = CaretFromMouse(aData.mvPos);
    if (lIdx != mlCaret) {
      // The anchor is set once the mouse reaches another character, so a plain click leaves no
      // selection.
      if (mlAnchor < 0) mlAnchor = mlCaret;
      SetMarkerPos(lIdx);
    }
  }
  return true;
}

bool cWidgetTextBox::OnMouseUp(const cGuiMessageData& aData) {
  if (!mbCanEdit && !mbSelectable) return false;
  if ((aData.mlVal & eGuiMouseButton_Left) == 0) return true;
  if (mbMouseSelecting) {
    mpSet->PopAttentionWidget(false);
    SetMarkerPos(mlCaret);
    mbMouseSelecting = false;
  }
  mbFirstClickPending = false;
  return true;
}

bool cWidgetTextBox::OnMouseDoubleClick(const cGuiMessageData& aData) {
  SetMarkerPos(CaretFromMouse(aData.mvPos));
  const int lLength = static_cast<int>(msText.size());
  // On a blank or behind the end the caret is placed and no word is selected.
  if (mlCaret < lLength && msText[static_cast<size_t>(mlCaret)] != u' ') {
    // In "ab cd ef" a double click at 4 finds the blanks at 2 and 5, so the anchor goes to 3 and
    // the caret to 5, which selects "cd". At position 0 there is nothing before to search, and
    // subtracting 1 would wrap around.
    const size_t lBlankBefore = mlCaret > 0 ? msText.rfind(u' ', static_cast<size_t>(mlCaret - 1)) : tWString::npos;
    mlAnchor = lBlankBefore == tWString::npos ? 0 : static_cast<int>(lBlankBefore) + 1;
    const size_t lBlankAfter = msText.find(u' ', static_cast<size_t>(mlCaret));
    SetMarkerPos(lBlankAfter == tWString::npos ? lLength : static_cast<int>(lBlankAfter));
  }
  if (mbMouseSelecting) {
    mpSet->PopAttentionWidget(false);
    mbMouseSelecting = false;
  }
  return true;
}

bool cWidgetTextBox::OnMouseEnter(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetTextBox::OnGotFocus(const cGuiMessageData& aData) {
  (void)aData;
  mbFirstClickPending = true;
  return mbEnabled;
}

bool cWidgetTextBox::OnGotTabFocus(const cGuiMessageData& aData) {
  (void)aData;
  // Arriving by tab selects everything at once, so no first click is pending and leaving the box
  // can accept the text.
  mlAnchor = 0;
  mlCaret = static_cast<int>(msText.size());
  mbFirstClickPending = false;
  return mbEnabled;
}

bool cWidgetTextBox::OnLostFocus(const cGuiMessageData& aData) {
  if (mbMouseSelecting) {
    mbMouseSelecting = false;
    mpSet->PopAttentionWidget(false);
  } else if (mbCallbackOnLostFocus && !mbFirstClickPending && !mbAccepting) {
    AcceptText(aData);
  }
  // A caret of -1 makes OnKeyPress() turn keys away until the box is entered again.
  mlCaret = -1;
  mlAnchor = -1;
  return false;
}

bool cWidgetTextBox::OnUIButtonPress(const cGuiMessageData& aData) {
  if (!mbCanEdit || !HasFocus() || aData.mlVal != 1) return false;
  // The keyboard selects the whole text for replacing as it opens.
  mpSet->CreatePopUpUIKeyboard(this);
  return true;
}

void cWidgetTextBox::OnUIKeyboardOpen() {
  // The keyboard selected the whole text as a first click would, so its close accepts the text
  // even when the box got the focus without a click (by pad navigation).
  mbFirstClickPending = false;
  mlAnchor = 0;
  SetMarkerPos(static_cast<int>(msText.size()));
}

void cWidgetTextBox::OnUIKeyboardClose() { OnLostFocus(cGuiMessageData()); }

bool cWidgetTextBox::TypeNormal(tWChar aChar) {
  if (!HasGlyph(aChar)) return false;
  if (HasSelection()) {
    // Taken before DeleteSelection(), which resets the anchor. The length limit is not tested in
    // this branch, because at least one character makes room for the new one.
    const int lLo = std::min(mlAnchor, mlCaret);
    DeleteSelection();
    tWString sText = msText;
    sText.insert(static_cast<size_t>(lLo), 1, aChar);
    ReplaceText(sText);
    SetMarkerPos(lLo + 1);
    return true;
  }
  mlAnchor = -1;
  if (mlMaxTextLength != -1 && static_cast<int>(msText.size()) >= mlMaxTextLength) return false;
  const int lPos = std::clamp(mlCaret, 0, static_cast<int>(msText.size()));
  tWString sText = msText;
  sText.insert(static_cast<size_t>(lPos), 1, aChar);
  ReplaceText(sText);
  SetMarkerPos(lPos + 1);
  return true;
}

bool cWidgetTextBox::TypeNumeric(tWChar aChar) {
  const bool bDigit = aChar >= u'0' && aChar <= u'9';
  if ((!bDigit && aChar != u'.' && aChar != u'-') || !HasGlyph(aChar)) return false;
  const int lLength = static_cast<int>(msText.size());
  if (!HasSelection()) {
    mlAnchor = -1;
    const int lPos = std::clamp(mlCaret, 0, lLength);
    tWString sText = msText;
    if (aChar == u'-') {
      // A minus may stand only at the very front, and only once.
      if (lPos != 0 || (!msText.empty() && msText[0] == u'-')) return false;
      sText.insert(0, 1, aChar);
    } else if (aChar == u'.') {
      // One decimal point at most, and none if the box has no decimals.
      if (mlDecimals == 0 || msText.find(u'.') != tWString::npos) return false;
      sText.insert(static_cast<size_t>(lPos), 1, aChar);
    } else {
      sText.insert(static_cast<size_t>(lPos), 1, aChar);
    }
    ReplaceText(sText);
    SetMarkerPos(lPos + 1);
    return true;
  }
  const int lLo = std::clamp(std::min(mlAnchor, mlCaret), 0, lLength);
  const int lHi = std::clamp(std::max(mlAnchor, mlCaret), 0, lLength);
  bool bAccept = bDigit;
  // A selection that starts at 0 takes an old minus with it, so a new one cannot double it.
  if (aChar == u'-') bAccept = lLo == 0;
  if (aChar == u'.') {
    const size_t lDot = msText.find(u'.');
    // A second point is allowed if the first is being replaced: in "1.25" with ".2" selected the
    // point lies at 1, within 1 to 3, and typing a point gives "1.5".
    bAccept = lDot == tWString::npos || (static_cast<int>(lDot) >= lLo && static_cast<int>(lDot) < lHi);
  }
  if (bAccept) {
    tWString sText = msText;
    sText.replace(static_cast<size_t>(lLo), static_cast<size_t>(lHi - lLo), 1, aChar);
    ReplaceText(sText);
  }
  mlAnchor = -1;
  SetMarkerPos(lLo + 1);
  return bAccept;
}

bool cWidgetTextBox::OnKeyPress(const cGuiMessageData& aData) {
  if (mlCaret < 0) return false;
  const eKey key = aData.mKeyPress.mKey;
  const int lMod = aData.mKeyPress.mlModifier;
  const bool bShift = (lMod & eKeyModifier_Shift) != 0;
  const bool bCtrl = (lMod & eKeyModifier_Ctrl) != 0;
  const bool bCanSelect = mbCanEdit || mbSelectable;
  const int lLength = static_cast<int>(msText.size());
  // Restarts the marker's animation, so that it begins anew with each key that is not a modifier.
  if (!IsModifierKey(key) && mpGfxMarker) mpGfxMarker->SetAnimationTime(0);
  if (key == eKey_LeftAlt || key == eKey_RightAlt) return true;
  if (key == eKey_Return || key == eKey_KP_Enter) {
    if (mbCanEdit) return AcceptText(aData);
    return true;
  }
  // Every case in this block returns, so a key held with Ctrl never reaches the typing code below.
  if (bCtrl) {
    switch (key) {
      case eKey_A:
        if (bCanSelect) {
          mlAnchor = 0;
          mlCaret = lLength;
        }
        return true;
      case eKey_C:
      case eKey_X: {
        // A box that cannot be edited ignores cutting, but it can still copy if its text is
        // selectable.
        if (key == eKey_X && !mbCanEdit) return true;
        if (!bCanSelect || !HasSelection()) return true;
        const int lLo = std::clamp(std::min(mlAnchor, mlCaret), 0, lLength);
        const int lHi = std::clamp(std::max(mlAnchor, mlCaret), 0, lLength);
        // A masked text never leaves the box.
        if (!mbMasked)
          cSystem::CopyTextToClipboard(msText.substr(static_cast<size_t>(lLo), static_cast<size_t>(lHi - lLo)));
        if (key == eKey_X) {
          const int lCaret = mlCaret;
          tWString sText = msText;
          sText.erase(static_cast<size_t>(lLo), static_cast<size_t>(lHi - lLo));
          mlAnchor = -1;
          ReplaceText(sText);
          mlCaret = lCaret;
          MarkChanged();
        }
        return true;
      }
      case eKey_V: {
        if (!mbCanEdit) return true;
        tWString sPaste = cSystem::LoadTextFromClipboard();
        if (sPaste.empty()) return true;
        // Refused characters are dropped before the length is taken, so they do not use up the
        // limit.
        if (!msIllegalChars.empty() || mbLegalCodeLimit)
          sPaste.erase(std::remove_if(sPaste.begin(), sPaste.end(), [this](tWChar c) { return IsRefused(c); }),
                       sPaste.end());
        const int lPaste = static_cast<int>(sPaste.size());
        if (!HasSelection()) {
          // A paste that would pass the limit is left out as a whole, not shortened.
          if (mlMaxTextLength == -1 || lLength + lPaste <= mlMaxTextLength) {
            const int lPos = std::clamp(mlCaret, 0, lLength);
            tWString sText = msText;
            sText.insert(static_cast<size_t>(lPos), sPaste);
            ReplaceText(sText);
            SetMarkerPos(lPos + lPaste);
          }
        } else {
          const int lLo = std::clamp(std::min(mlAnchor, mlCaret), 0, lLength);
          const int lHi = std::clamp(std::max(mlAnchor, mlCaret), 0, lLength);
          const int lSel = lHi - lLo;
          // The selected characters make room: with a limit of 10, a text of 8 with 2 selected
          // takes a paste of 4, since 8 - 2 + 4 = 10.
          if (mlMaxTextLength < 0 || lSel >= lPaste || lLength - lSel + lPaste <= mlMaxTextLength) {
            tWString sText = msText;
            sText.replace(static_cast<size_t>(lLo), static_cast<size_t>(lSel), sPaste);
            mlAnchor = -1;
            ReplaceText(sText);
            SetMarkerPos(lLo + lPaste);
          }
        }
        MarkChanged();
        return true;
      }
      case eKey_Up:
      case eKey_Down: return true;
      case eKey_Right:
      case eKey_Left:
        if (bShift && bCanSelect) {
          // The anchor stays where the selection began while Shift is held; moving without Shift
          // drops it.
          if (mlAnchor < 0) mlAnchor = mlCaret;
        } else {
          mlAnchor = -1;
        }
        SetMarkerPos(NextWordBoundary(mlCaret, key == eKey_Right));
        return true;
      default: return false;
    }
  }
  switch (key) {
    case eKey_Left:
    case eKey_Right:
    case eKey_Home:
    case eKey_End: {
      // The target may be -1 or one past the end; SetMarkerPos() brings it back into range.
      int lTarget = mlCaret;
      if (key == eKey_Left) lTarget = mlCaret - 1;
      if (key == eKey_Right) lTarget = mlCaret + 1;
      if (key == eKey_Home) lTarget = 0;
      if (key == eKey_End) lTarget = lLength;
      if (bShift && bCanSelect) {
        if (mlAnchor < 0) mlAnchor = mlCaret;
      } else {
        mlAnchor = -1;
      }
      SetMarkerPos(lTarget);
      return true;
    }
    case eKey_Up:
    // Reported as not handled, unlike the same keys with Ctrl.
    case eKey_Down: return false;
    case eKey_BackSpace:
    case eKey_Delete: {
      if (!mbCanEdit) return true;
      if (HasSelection()) {
        DeleteSelection();
      } else {
        mlAnchor = -1;
        const int lPos = std::clamp(mlCaret, 0, lLength);
        tWString sText = msText;
        // Where nothing is removed the text is not marked changed either, so a following Enter
        // does not report an edit that never happened.
        if (key == eKey_Delete) {
          // With the caret at the end there is no character to remove.
          if (lPos >= lLength) return true;
          sText.erase(static_cast<size_t>(lPos), 1);
          ReplaceText(sText);
        } else {
          if (lPos == 0) return true;
          sText.erase(static_cast<size_t>(lPos - 1), 1);
          ReplaceText(sText);
          SetMarkerPos(lPos - 1);
        }
      }
      MarkChanged();
      return true;
    }
    default: break;
  }
  if (!mbCanEdit) return true;
  const tWChar c = static_cast<tWChar>(aData.mKeyPress.mlUnicode);
  // Keys that carry no character arrive as 0. The key counts as handled even when its character is
  // refused.
  if (c == 0 || IsRefused(c)) return true;
  const bool bChanged = mInputType == eWidgetTextBoxInputType_Numeric ? TypeNumeric(c) : TypeNormal(c);
  if (bChanged) MarkChanged();
  return true;
}

void cWidgetTextBox::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  cColor textColor = mDefaultFontColor;
  if (!IsEnabled() && mpSkin) {
    if (cGuiSkinFont* pDisabled = mpSkin->GetFont(eGuiSkinFont_Disabled)) textColor = pDisabled->mColor;
  }
  const cVector2f vLU = mvGfxCorners[0] ? mvGfxCorners[0]->GetActiveSize() : cVector2f(0, 0);
  const cVector3f vOrigin = GetGlobalPosition() + cVector3f(vLU.x + 3, vLU.y + 2, 0.2f);
  const int lLength = static_cast<int>(msText.size());
  // Both values are clamped to the present text, because substr() throws when it starts past the
  // end.
  const int lFirst = std::clamp(mlFirstVisibleChar, 0, lLength);
  const int lCount = std::clamp(mlVisibleCharSize, 0, lLength - lFirst);
  const tWString sShown = ShownText();
  DrawDefaultText(sShown.substr(static_cast<size_t>(lFirst), static_cast<size_t>(lCount)), vOrigin, eFontAlign_Left,
                  textColor);
  if (mlCaret >= 0 && HasFocus()) {
    mpSet->DrawGfx(mpGfxMarker, vOrigin + cVector3f(CaretOffset(mlCaret), 0, 0.1f),
                   cVector2f(2, mvDefaultFontSize.y));
    if (HasSelection()) {
      const float fA = CaretOffset(mlAnchor), fC = CaretOffset(mlCaret);
      // A selection can reach beyond the view on both sides, so its bar is cut to the visible
      // width.
      const float fStart = std::max(0.0f, std::min(fA, fC));
      const float fEnd = std::min(mfVisibleWidth, std::max(fA, fC));
      if (fEnd > fStart)
        mpSet->DrawGfx(mpGfxSelectedTextBack, vOrigin + cVector3f(fStart, 0, 0.01f),
                       cVector2f(fEnd - fStart, mvDefaultFontSize.y));
      // The highlighted text is cut to the visible characters and laid over the plain text: the z
      // offsets rise from the bar at 0.01 to this text at 0.02 and the marker at 0.1.
      const int lLo = std::clamp(std::min(mlAnchor, mlCaret), lFirst, lFirst + lCount);
      const int lHi = std::clamp(std::max(mlAnchor, mlCaret), lFirst, lFirst + lCount);
      if (lHi > lLo)
        DrawDefaultTextHighlighted(sShown.substr(static_cast<size_t>(lLo), static_cast<size_t>(lHi - lLo)),
                                   vOrigin + cVector3f(fStart, 0, 0.02f), eFontAlign_Left);
    }
  }
  DrawBordersAndCorners(mpGfxBackground, mvGfxBorders, mvGfxCorners, GetGlobalPosition(), mvSize, false);
}

}  // namespace vyke
