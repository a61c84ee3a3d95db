/*
 * Keeps two copies of each value in step: the text of the input's handle, which counts as the
 * value, and the state of a GUI widget. A user's action reaches iEdInput::OnInputWidgetChange
 * through the widget's callback, and UpdateValueFromWidget is what turns the widget's state into
 * text. A value set from code goes the other way, text first and then the widget through
 * UpdateWidgetFromValue. Without a GUI set the constructors return early and leave the widget
 * pointer null, so the other methods have to allow for that.
 */
#include "editor/framework/EdInputValues.h"

#include "editor/framework/EdWindow.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
const cVector2f kFontSize(kEdInputFontSize, kEdInputFontSize);
}  // namespace

// ---- Bool ----

cEdInputBool::cEdInputBool(iEdWindow* apWindow, iWidget* apParent) : iEdInput(apWindow, apParent) {
  if (GetSet() == nullptr) return;
  mpCheckBox = GetSet()->CreateWidgetCheckBox(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), mpWidgetArea);
  mpCheckBox->SetDefaultFontSize(kFontSize);
  mpCheckBox->AddCallback(eGuiMessage_CheckChange, this, &iEdInput::OnInputWidgetChange);
  mpLabel->AddCallback(eGuiMessage_MouseDown, this, &cEdInputBool::OnLabelMouseDown);
}

// Flips the check box and not the value text, so the value follows by the same route as after a
// click on the box itself.
bool cEdInputBool::OnLabelMouseDown(void* apObject, iWidget*, const cGuiMessageData& aData) {
  if (aData.mlVal != 1) return false;
  cEdInputBool* pInput = static_cast<cEdInputBool*>(apObject);
  pInput->mpCheckBox->SetChecked(!pInput->mpCheckBox->IsChecked(), true);
  return true;
}

bool cEdInputBool::GetValue() const { return cString::ToBool(GetValueAsString().c_str(), false); }

void cEdInputBool::SetValue(bool abX, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks) {
  SetValueString(abX ? u"true" : u"false", abGenerateCallback, abUpdateWidget, abSkipChecks);
}

iWidget* cEdInputBool::GetInputWidget(int) { return mpCheckBox; }

void cEdInputBool::UpdateValueFromWidget() {
  // The check box is the source here, so it is not written back, and no change is reported from
  // this step.
  if (mpCheckBox) iEdInput::SetValueString(mpCheckBox->IsChecked() ? u"true" : u"false", false, false, false);
}

void cEdInputBool::UpdateWidgetFromValue() {
  // Passes false where the label's click passes true: this refresh follows the text and is not a
  // new choice by the user.
  if (mpCheckBox) mpCheckBox->SetChecked(GetValue(), false);
}

void cEdInputBool::SetLayoutFlags(int alFlags) {
  // Other combinations are dropped and the flags in force stay. 25 is 9 + 16, so the two accepted
  // values differ in a single bit.
  if (alFlags == 9 || alFlags == 25) iEdInput::SetLayoutFlags(alFlags);
}

float cEdInputBool::GetDefaultWidgetWidth() { return mpCheckBox ? mpCheckBox->GetSize().x : 0; }

// ---- String ----

cEdInputString::cEdInputString(iEdWindow* apWindow, iWidget* apParent) : iEdInput(apWindow, apParent) {
  if (GetSet() == nullptr) return;
  mpTextBox = GetSet()->CreateWidgetTextBox(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), mpWidgetArea,
                                            eWidgetTextBoxInputType_Normal, 1, true);
  mpTextBox->SetDefaultFontSize(kFontSize);
  GetSet()->AddToTabOrder(mpTextBox);
  mpTextBox->AddCallback(eGuiMessage_TextBoxEnter, this, &iEdInput::OnInputWidgetChange);
}

iWidget* cEdInputString::GetInputWidget(int) { return mpTextBox; }

void cEdInputString::UpdateValueFromWidget() {
  if (mpTextBox) SetValueString(mpTextBox->GetText(), false, false, false);
}

void cEdInputString::UpdateWidgetFromValue() {
  if (mpTextBox) mpTextBox->SetText(GetValueText());
}

float cEdInputString::GetDefaultWidgetWidth() {
  const cEdInputLayoutDefaults& defaults = mpWindow->GetLayoutDefaults();
  return (mlLayoutFlags & eEdInputLayout_LabelBeside) ? defaults.mfStringWidth1 : defaults.mfStringWidth2;
}

void cEdInputString::OnUpdateLayout() {
  // The base has to lay out the widget area first, because the text box then takes its width from
  // that area. The height stays as it was.
  iEdInput::OnUpdateLayout();
  if (mpTextBox) mpTextBox->SetSize(cVector2f(mpWidgetArea->GetSize().x, mpTextBox->GetSize().y));
}

void cEdInputString::SetCanEdit(bool abX) {
  if (mpTextBox) mpTextBox->SetCanEdit(abX);
}

// ---- Enum ----

cEdInputEnum::cEdInputEnum(iEdWindow* apWindow, iWidget* apParent) : iEdInput(apWindow, apParent) {
  if (GetSet() == nullptr) return;
  // The height of 25 given here lasts, as OnUpdateLayout changes just the width.
  mpComboBox = GetSet()->CreateWidgetComboBox(cVector3f(0, 0, 0), cVector2f(0, 25), tWString(), mpWidgetArea);
  mpComboBox->SetDefaultFontSize(kFontSize);
  mpComboBox->SetMaxShownItems(10);
  mpComboBox->SetClipActive(false);
  mpComboBox->AddCallback(eGuiMessage_SelectionChange, this, &iEdInput::OnInputWidgetChange);
}

// Returns the new item's index, taken as the last in the list: with three items before the call it
// is 3. Without a combo box it is -1. The value text is not touched, so adding the first item does
// not select it here.
int cEdInputEnum::AddValue(const tWString& asText, void* apUserData, int alUserValue) {
  if (mpComboBox == nullptr) return -1;
  cWidgetItem* pItem = mpComboBox->AddItem(asText);
  pItem->SetUserData(apUserData);
  pItem->SetUserValue(alUserValue);
  return mpComboBox->GetItemNum() - 1;
}

// Emptying the list may make the combo box report a selection change, so its callbacks and this
// input's own are held off until the value text has caught up. With no items left, GetValueString
// finds any index out of range and the text becomes empty. An early return added between the two
// halves would leave the input mute.
void cEdInputEnum::ClearValues() {
  if (mpComboBox == nullptr) return;
  mbSuppressCallbacks = true;
  mpComboBox->SetCallbacksDisabled(true);
  mpComboBox->ClearItems();
  UpdateValueFromWidget();
  mpComboBox->SetCallbacksDisabled(false);
  mbSuppressCallbacks = false;
}

void cEdInputEnum::SetMaxShownItems(int alX) {
  if (mpComboBox) mpComboBox->SetMaxShownItems(alX);
}

int cEdInputEnum::GetNumValues() const { return mpComboBox ? mpComboBox->GetItemNum() : 0; }
int cEdInputEnum::GetValue() const { return mpComboBox ? mpComboBox->GetSelectedItem() : -1; }

tWString cEdInputEnum::GetValueString(int alIdx) const {
  // GetNumValues is 0 without a combo box, so this range test also covers the null pointer.
  if (alIdx < 0 || alIdx >= GetNumValues()) return tWString();
  return mpComboBox->GetItem(alIdx)->GetText();
}

void* cEdInputEnum::GetValueUserData(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetNumValues()) return nullptr;
  return mpComboBox->GetItem(alIdx)->GetUserData();
}

int cEdInputEnum::GetValueUserValue(int alIdx) const {
  // An item whose own user value is -1 cannot be told from a missing item by this result.
  if (alIdx < 0 || alIdx >= GetNumValues()) return -1;
  return mpComboBox->GetItem(alIdx)->GetUserValue();
}

tString cEdInputEnum::GetSelectedValueString8() const { return cString::To8Char(GetSelectedValueString()); }

// Stores the item's text, not its index; an index out of range, such as -1, stores an empty text.
// The widget refresh then looks the item up by that text, so item texts have to differ by more
// than case: with "Low", "High" and "low", SetValue(2) selects item 0.
void cEdInputEnum::SetValue(int alIdx, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks) {
  if (mpHandle == nullptr) return;
  mpHandle->SetText(GetValueString(alIdx));
  if (abUpdateWidget) UpdateWidgetFromValue();
  if (abGenerateCallback && !mbSuppressCallbacks) SendValueChanged(abSkipChecks);
}

void cEdInputEnum::SetValueByUserValue(int alUserValue, bool abGenerateCallback, bool abUpdateWidget,
                                       bool abSkipChecks) {
  // The first match wins, as the loop stops once lIdx is set: user values 5, 7, 7 and a search for
  // 7 give item 1. No match leaves -1, which empties the value text.
  int lIdx = -1;
  for (int i = 0; i < GetNumValues() && lIdx < 0; ++i) {
    if (GetValueUserValue(i) == alUserValue) lIdx = i;
  }
  SetValue(lIdx, abGenerateCallback, abUpdateWidget, abSkipChecks);
}

void cEdInputEnum::SetValueByUserData(void* apUserData, bool abGenerateCallback, bool abUpdateWidget,
                                      bool abSkipChecks) {
  // Items added without user data hold a null pointer, so a search for null finds the first of
  // those.
  int lIdx = -1;
  for (int i = 0; i < GetNumValues() && lIdx < 0; ++i) {
    if (GetValueUserData(i) == apUserData) lIdx = i;
  }
  SetValue(lIdx, abGenerateCallback, abUpdateWidget, abSkipChecks);
}

void cEdInputEnum::SetValueString(const tWString& asValue, bool abGenerateCallback, bool abUpdateWidget,
                                  bool abSkipChecks) {
  // The comparison here is exact, case included: with "Low" and "High", the text "high" matches
  // nothing and "Low" is stored. On an empty list item 0 does not exist either, and the stored
  // text is empty.
  int lIdx = 0;
  for (int i = 0; i < GetNumValues(); ++i) {
    if (GetValueString(i) == asValue) {
      lIdx = i;
      break;
    }
  }
  SetValue(lIdx, abGenerateCallback, abUpdateWidget, abSkipChecks);
}

iWidget* cEdInputEnum::GetInputWidget(int) { return mpComboBox; }

// Turns the selected index into text and leaves the combo box alone, since it is the source.
void cEdInputEnum::UpdateValueFromWidget() { SetValue(GetValue(), false, false, false); }

void cEdInputEnum::UpdateWidgetFromValue() {
  if (mpComboBox == nullptr) return;
  // Both sides are lowered, so a handle text with other capitals still finds its item. A text that
  // matches none passes -1 on, not item 0.
  const tWString sValue = cString::ToLowerCaseW(GetValueText());
  int lIdx = -1;
  for (int i = 0; i < GetNumValues(); ++i) {
    if (cString::ToLowerCaseW(GetValueString(i)) == sValue) {
      lIdx = i;
      break;
    }
  }
  mpComboBox->SetSelectedItem(lIdx, false, false);
}

float cEdInputEnum::GetDefaultWidgetWidth() {
  const cEdInputLayoutDefaults& defaults = mpWindow->GetLayoutDefaults();
  return (mlLayoutFlags & eEdInputLayout_LabelAbove) ? defaults.mfEnumWidth1 : defaults.mfEnumWidth2;
}

void cEdInputEnum::OnUpdateLayout() {
  iEdInput::OnUpdateLayout();
  if (mpComboBox) mpComboBox->SetSize(cVector2f(mpWidgetArea->GetSize().x, mpComboBox->GetSize().y));
}

}  // namespace vyke
