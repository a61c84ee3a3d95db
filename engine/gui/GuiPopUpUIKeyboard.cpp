/*
 * Types into a text box by sending it key press messages, so the text is edited in the box itself
 * while the keyboard is open. The constructor saves the box's text, then CreateLayout makes the
 * keys, flows them into rows and links them for arrow navigation. Typing keys find their
 * characters through a record in their user data, and shift selects which of the two is sent.
 * Accepting only closes the keyboard; cancelling first writes the saved text back.
 */
#include "engine/gui/GuiPopUpUIKeyboard.h"

#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"

namespace vyke {

namespace {

// UI button values the keyboard answers.
constexpr int kUICancel = 2;
constexpr int kUIShift = 4;
constexpr int kUIBackSpace = 32;
constexpr int kUIClear = 64;

}  // namespace

cGuiPopUpUIKeyboard::cGuiPopUpUIKeyboard(cWidgetTextBox* apTextBox)
    : iGuiPopUp(apTextBox->GetSet(), true, cVector2f(0, 0)), mpTextBox(apTextBox) {
  // Must be read before any key can be typed, since Cancel restores exactly this text.
  msSavedText = mpTextBox->GetText();
  mpTextBox->OnUIKeyboardOpen();
  mbShift = false;
  // The cast is unchecked, so user data set on a text box that uses this keyboard has to point to
  // an iWidget.
  if (mpTextBox->mpUserData) SetNextFocusWidget(static_cast<iWidget*>(mpTextBox->mpUserData));
  CreateLayout();
}

cGuiPopUpUIKeyboard::~cGuiPopUpUIKeyboard() {
  // The box may have gone with its set before the keyboard.
  if (mpSet->IsValidWidget(mpTextBox)) mpTextBox->OnUIKeyboardClose();
  mvKeyButtons.clear();
  mlstKeyRecords.clear();
}

// Accept and cancel keys get a callback but no record. For a typing key the button's user data
// points at its record, so the record must outlive the button's use.
void cGuiPopUpUIKeyboard::AddKey(cWidgetButton* apButton, eKey aKey, wchar_t aChar, bool abShiftable) {
  if (aKey == eKey_Return) {
    apButton->AddCallback(eGuiMessage_ButtonPressed, this, Accept);
  } else if (aKey == eKey_None) {
    apButton->AddCallback(eGuiMessage_ButtonPressed, this, CancelPressed);
  } else {
    cKeyRecord& record = mlstKeyRecords.emplace_back();
    record.mKey = aKey;
    record.mChar = static_cast<char16_t>(aChar);
    // Lower-case ASCII letters lie 32 above their capitals: 'a' is 97 and 97 - 32 = 65 is 'A'.
    // Pass abShiftable only for such letters.
    record.mShiftedChar = static_cast<char16_t>(abShiftable ? aChar - 32 : aChar);
    apButton->mpUserData = &record;
    apButton->AddCallback(eGuiMessage_ButtonPressed, this, TypeKey);
  }
  mvKeyButtons.push_back(apButton);
}

void cGuiPopUpUIKeyboard::CreateLayout() {
  mpWindow->SetText(tWString());
  mpWindow->SetStatic(true);
  mpWindow->SetDrawLabel(false);
  mpWindow->SetGlobalUIInputListener(true);
  mpWindow->AddCallback(eGuiMessage_UIButtonPress, this, UIButtonPress);
  mpWindow->AddCallback(eGuiMessage_UIButtonRelease, this, UIButtonRelease);

  const cVector2f vKey(32, kKeyHeight);
  auto NewButton = [&](const tWString& asText, const cVector2f& avSize) {
    return mpSet->CreateWidgetButton(cVector3f(0, 0, 0), avSize, asText, mpWindow, false, tString());
  };
  // Adding i to eKey_0, and to eKey_A below, relies on the digit and letter keys having
  // consecutive values in eKey.
  for (int i = 0; i < 10; ++i)
    AddKey(NewButton(tWString(1, static_cast<char16_t>(u'0' + i)), vKey), static_cast<eKey>(eKey_0 + i),
           static_cast<wchar_t>(L'0' + i), false);
  for (int i = 0; i < 26; ++i)
    AddKey(NewButton(tWString(1, static_cast<char16_t>(u'a' + i)), vKey), static_cast<eKey>(eKey_A + i),
           static_cast<wchar_t>(L'a' + i), true);
  cWidgetButton* pEnter = NewButton(u"Enter", cVector2f(65, kKeyHeight));
  pEnter->AddCallback(eGuiMessage_ButtonPressed, this, Accept);
  mvKeyButtons.push_back(pEnter);
  cWidgetButton* pCancel = NewButton(u"Cancel", cVector2f(65, kKeyHeight));
  pCancel->AddCallback(eGuiMessage_ButtonPressed, this, CancelPressed);
  mvKeyButtons.push_back(pCancel);
  // As wide as a full row, so the flow below puts it on a row of its own.
  cWidgetButton* pSpace = NewButton(u"Space", cVector2f(329, kKeyHeight));
  cKeyRecord& space = mlstKeyRecords.emplace_back();
  space.mKey = eKey_Space;
  space.mChar = u' ';
  space.mShiftedChar = u' ';
  pSpace->mpUserData = &space;
  pSpace->AddCallback(eGuiMessage_ButtonPressed, this, TypeKey);
  mvKeyButtons.push_back(pSpace);

  // Flow the keys into rows of at most kRowWidth.
  std::vector<std::vector<cWidgetButton*>> vRows(1);
  float fX = 0, fY = 0;
  // A key of width 32 advances by 33, so the tenth starts at 297 and ends at 329, which still
  // fits. That gives digits, a to j, k to t, then u to z with Enter (198 to 263) and Cancel (264
  // to 329), and Space last at y 132. The window height becomes 132 + 32 + 1 = 165.
  for (cWidgetButton* pButton : mvKeyButtons) {
    const cVector2f& vSize = pButton->GetSize();
    if (fX + vSize.x > kRowWidth) {
      fX = 0;
      fY += vSize.y + 1;
      vRows.emplace_back();
    }
    pButton->SetPosition(cVector3f(fX, fY, 0));
    vRows.back().push_back(pButton);
    fX += vSize.x + 1;
  }
  mpWindow->SetSize(cVector2f(kWindowWidth, fY + kKeyHeight + 1));

  const cVector3f vBoxPos = mpTextBox->GetGlobalPosition();
  const cVector2f& vBoxSize = mpTextBox->GetSize();
  // Centred under the text box first, then pushed back inside the set if the box is near an edge.
  mpWindow->SetGlobalPosition(cVector3f(vBoxPos.x + vBoxSize.x * 0.5f - kWindowWidth * 0.5f,
                                        vBoxPos.y + vBoxSize.y + kBelowBox, vBoxPos.z));
  mpSet->ClampWidgetToSet(mpWindow);

  SetUpNavigation(vRows);
  mpSet->SetDefaultFocusNavWidget(mvKeyButtons.front());
  mpSet->SetFocusedWidget(mvKeyButtons.front());
}

// Arrows wrap around in both directions. Moving to a shorter row lands on its last key when the
// column does not exist there: down from "t" in column 9 reaches "Cancel", the eighth key of the
// next row. Adding lRows - 1 instead of subtracting 1 keeps the index from going negative in row
// 0.
void cGuiPopUpUIKeyboard::SetUpNavigation(const std::vector<std::vector<cWidgetButton*>>& avRows) {
  const int lRows = static_cast<int>(avRows.size());
  auto At = [&](int alRow, size_t alColumn) {
    const std::vector<cWidgetButton*>& vRow = avRows[static_cast<size_t>(alRow)];
    return alColumn < vRow.size() ? vRow[alColumn] : vRow.back();
  };
  for (int r = 0; r < lRows; ++r) {
    const std::vector<cWidgetButton*>& vRow = avRows[static_cast<size_t>(r)];
    for (size_t c = 0; c < vRow.size(); ++c) {
      cWidgetButton* pKey = vRow[c];
      pKey->SetFocusNavigation(eUIArrow_Up, At((r + lRows - 1) % lRows, c));
      pKey->SetFocusNavigation(eUIArrow_Down, At((r + 1) % lRows, c));
      pKey->SetFocusNavigation(eUIArrow_Right, vRow[(c + 1) % vRow.size()]);
      pKey->SetFocusNavigation(eUIArrow_Left, vRow[(c + vRow.size() - 1) % vRow.size()]);
    }
  }
}

void cGuiPopUpUIKeyboard::SetShift(bool abX) {
  // Repeated presses of shift leave the labels alone.
  if (mbShift == abX) return;
  mbShift = abX;
  for (cWidgetButton* pButton : mvKeyButtons) {
    const auto* pRecord = static_cast<const cKeyRecord*>(pButton->mpUserData);
    // Only keys with two cases change their label: "Space" keeps its name, which a one-character
    // label of its character would blank out.
    if (pRecord == nullptr || pRecord->mChar == pRecord->mShiftedChar) continue;
    pButton->SetText(tWString(1, mbShift ? pRecord->mShiftedChar : pRecord->mChar));
  }
}

void cGuiPopUpUIKeyboard::Cancel() {
  mpTextBox->SetText(msSavedText);
  SelfDestruct();
}

bool cGuiPopUpUIKeyboard::TypeKey(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)aData;
  auto* pKeyboard = static_cast<cGuiPopUpUIKeyboard*>(apObject);
  const auto* pRecord = static_cast<const cKeyRecord*>(apWidget->mpUserData);
  if (pRecord == nullptr) return false;
  cGuiMessageData data;
  // The character already has its case, so no shift modifier is sent along.
  data.mKeyPress = cKeyPress(pRecord->mKey, pKeyboard->mbShift ? pRecord->mShiftedChar : pRecord->mChar,
                             eKeyModifier_None);
  pKeyboard->mpTextBox->ProcessMessage(eGuiMessage_KeyPress, data, true, true);
  return true;
}

bool cGuiPopUpUIKeyboard::Accept(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  // Nothing to copy back: the keys have already changed the text box directly.
  static_cast<cGuiPopUpUIKeyboard*>(apObject)->SelfDestruct();
  return true;
}

bool cGuiPopUpUIKeyboard::CancelPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  static_cast<cGuiPopUpUIKeyboard*>(apObject)->Cancel();
  return true;
}

bool cGuiPopUpUIKeyboard::UIButtonPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pKeyboard = static_cast<cGuiPopUpUIKeyboard*>(apObject);
  // Compares the whole value, so a press is handled only when it equals one of these constants.
  switch (aData.mlVal) {
    case kUICancel: pKeyboard->Cancel(); return true;
    case kUIShift: pKeyboard->SetShift(true); return true;
    case kUIBackSpace: {
      cGuiMessageData data;
      data.mKeyPress = cKeyPress(eKey_BackSpace, 0, eKeyModifier_None);
      return pKeyboard->mpTextBox->ProcessMessage(eGuiMessage_KeyPress, data);
    }
    // The saved text is untouched, so cancelling after a clear still brings the old text back.
    case kUIClear: pKeyboard->mpTextBox->SetText(tWString()); return true;
    default: return false;
  }
}

bool cGuiPopUpUIKeyboard::UIButtonRelease(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  // Tests the shift bit alone, so a value of 36 (32 + 4) ends shift as well.
  if ((aData.mlVal & kUIShift) == 0) return false;
  static_cast<cGuiPopUpUIKeyboard*>(apObject)->SetShift(false);
  return true;
}

}  // namespace vyke
