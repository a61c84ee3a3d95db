/*
 * Builds the small widget tree behind a labelled input and moves its value between the handle's
 * text, the concrete widget and the listeners. A value set by code is stored as text, shown in the
 * widget and, if asked, announced; a change made in the widget runs the other way, through
 * OnInputWidgetChange and the subclass's UpdateValueFromWidget to an event from the handle.
 * UpdateLayout sizes the widget area, lets the subclass place its parts and fits the handle last.
 * Without a GUI set no widgets exist, and the calls that need them return early.
 */
#include "editor/framework/EdInput.h"

#include <cmath>

#include "editor/framework/EdWindow.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/system/String.h"

namespace vyke {

iEdInput::iEdInput(iEdWindow* apWindow, iWidget* apParent)
    : mpWindow(apWindow), mpSet(apWindow ? apWindow->GetGuiSet() : nullptr) {
  if (mpSet == nullptr) return;
  if (apParent == nullptr) apParent = apWindow->GetBGWidget();
  const cVector3f vZero(0, 0, 0);
  mpHandle = mpSet->CreateWidgetDummy(vZero, apParent);
  mpHandle->SetEncloseChildren(false, false);
  mpHandle->mpUserData = this;
  mpContents = mpSet->CreateWidgetDummy(vZero, mpHandle);
  mpLabel = mpSet->CreateWidgetLabel(vZero, cVector2f(-1, -1), tWString(), mpContents);
  mpLabel->SetDefaultFontSize(cVector2f(kEdInputFontSize, kEdInputFontSize));
  mpLabel->SetAutogenerateSize(true);
  mpWidgetArea = mpSet->CreateWidgetDummy(vZero, mpContents);
  mpWidgetArea->SetEncloseChildren(false, true);
}

iEdInput::~iEdInput() {
  // Skipped while the set is tearing down all its widgets or no longer knows the handle, which
  // would otherwise be destroyed a second time.
  if (mpSet && mpHandle && !mpSet->IsDestroyingAll() && mpSet->IsValidWidget(mpHandle)) {
    mpSet->DestroyWidget(mpHandle, true);
  }
}

iEdInput* iEdInput::FromHandle(iWidget* apHandle) {
  return apHandle ? static_cast<iEdInput*>(apHandle->mpUserData) : nullptr;
}

void iEdInput::SetValueString(const tWString& asValue, bool abGenerateCallback, bool abUpdateWidget,
                              bool abSkipChecks) {
  if (mpHandle == nullptr) return;
  // The text is stored first because a subclass's UpdateWidgetFromValue reads it back; listeners
  // are told last, so that they find text and widget in step.
  mpHandle->SetText(asValue);
  if (abUpdateWidget) UpdateWidgetFromValue();
  if (abGenerateCallback) SendValueChanged(abSkipChecks);
}

bool iEdInput::SendValueChanged(bool abSkipChecks) {
  if (mpHandle == nullptr) return false;
  return mpHandle->ProcessMessage(eGuiMessage_TextBoxEnter, cGuiMessageData(), abSkipChecks, abSkipChecks);
}

bool iEdInput::OnInputWidgetChange(void* apObject, iWidget*, const cGuiMessageData&) {
  iEdInput* pInput = static_cast<iEdInput*>(apObject);
  pInput->UpdateValueFromWidget();
  return pInput->SendValueChanged(true);
}

void iEdInput::SetPosition(const cVector3f& avPos) {
  if (mpHandle) mpHandle->SetPosition(avPos);
}

void iEdInput::SetEnabled(bool abX) {
  if (mpHandle) mpHandle->SetEnabled(abX);
}

void iEdInput::SetLabel(const tWString& asLabel) {
  if (mpLabel) mpLabel->SetText(asLabel);
}

void iEdInput::SetToolTip(const tWString& asText) {
  msToolTip = asText;
  UpdateLayout();
}

void iEdInput::AddCallback(int alKind, void* apObject, tGuiCallbackFunc apFunc) {
  if (mpHandle == nullptr) return;
  static const eGuiMessage kMessages[] = {eGuiMessage_TextBoxEnter, eGuiMessage_TextChange,
                                          eGuiMessage_ButtonPressed};
  if (alKind < 0 || alKind > 2) return;
  mpHandle->AddCallback(kMessages[alKind], apObject, apFunc);
}

const tWString& iEdInput::GetValueText() const {
  static const tWString kEmpty;
  return mpHandle ? mpHandle->GetText() : kEmpty;
}

tString iEdInput::GetValueAsString() const { return cString::To8Char(GetValueText()); }

void iEdInput::UpdateLayout() {
  if (mpHandle == nullptr) return;
  float fWidth = mfWidgetWidth;
  // -1 means that no width was set, so the subclass is asked again at each layout.
  if (fWidth == -1) fWidth = GetDefaultWidgetWidth();
  mpWidgetArea->SetSize(cVector2f(fWidth, mpWidgetArea->GetSize().y));
  mpContents->SetToolTip(msToolTip);
  OnUpdateLayout();
  if (mlLayoutFlags & eEdInputLayout_LabelBeside) {
    cVector3f vPos = mpLabel->GetLocalPosition();
    // Centres the label against the widget area: an area 22 high and a label 12 high move it down
    // by 5. This has to follow OnUpdateLayout, which sets both positions afresh.
    vPos.y += (mpWidgetArea->GetSize().y - mpLabel->GetSize().y) * 0.5f;
    mpLabel->SetPosition(vPos);
  }
  FitHandleToContents();
}

void iEdInput::FitHandleToContents() {
  if (mpHandle) mpHandle->SetSize(mpContents->GetSize());
}

void iEdInput::OnUpdateLayout() {
  float fLabelX = 0;
  cVector3f vAreaPos(0, 0, 0);
  if (mlLayoutFlags & eEdInputLayout_LabelAbove) {
    vAreaPos = cVector3f(mpWindow->GetLayoutDefaults().mfIndent, kEdInputFontSize + 2, 0);
  } else if (mlLayoutFlags & eEdInputLayout_LabelBeside) {
    if (mlLayoutFlags & eEdInputLayout_LabelAfterWidget) {
      fLabelX = mpWidgetArea->GetSize().x + 5;
    } else {
      // A label the last layout cut shows its whole text again (and sizes itself to it), so that
      // it is cut from the whole text, once.
      if (!msCutLabel.empty() && mpLabel->GetText() == msCutLabel) mpLabel->SetText(msFullLabel);
      msCutLabel.clear();
      float fColumn = mpWindow->GetLayoutDefaults().mfLabelColumnWidth;
      float fNeeded = mpLabel->GetSize().x + 5;
      // A negative column width lets the column grow to fit the label, so nothing is cut.
      if (fColumn < 0) fColumn = fNeeded;
      if (fNeeded > fColumn) {
        const tWString sText = mpLabel->GetText();
        // Cuts in proportion to the width and gives up three characters for the dots: 20
        // characters that need 105 in a column of 63 leave 12 - 3 = 9 characters plus the dots. A
        // count below zero leaves the label whole.
        int lCount = static_cast<int>(std::floor(sText.size() * fColumn / fNeeded)) - 3;
        if (lCount >= 0) {
          msFullLabel = sText;
          msCutLabel = sText.substr(0, lCount) + u"...";
          mpLabel->SetText(msCutLabel);
          mpLabel->SetToolTip(sText);
        }
      }
      vAreaPos = cVector3f(fColumn, 0, 0);
    }
  }
  mpLabel->SetPosition(cVector3f(fLabelX, 0, 0));
  mpWidgetArea->SetPosition(cVector3f(vAreaPos.x, vAreaPos.y, 0));
}

}  // namespace vyke
