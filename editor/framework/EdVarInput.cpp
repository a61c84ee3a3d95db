/*
 * Builds the editor inputs for variables and carries text between them and the instances.
 * cEdVarInstance::CreateInput asks its variable for the matching iEdVarInput, lets that build the
 * actual input in the panel's window, and hooks up the change callback. A committed change is
 * offered to the panel first and stored in the instance only if the panel does not take it. Slider
 * moves and colour picker changes go to the panel's live-change callback instead and do not touch
 * the instance here.
 */
#include "editor/framework/EdVarInput.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdVar.h"
#include "editor/framework/EdVarInputPanel.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/Editor.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

const cVector3f kZero(0, 0, 0);
// Label colours: red marks a value that differs from the variable's default, black one that equals
// it.
const cColor kChangedColor(1, 0, 0, 1);
const cColor kDefaultColor(0, 0, 0, 1);
constexpr float kButtonHeight = 18;

// At most 20 decimals, trailing zeros and a trailing point dropped: 0.5 gives "0.5", 2 gives "2".
tWString FormatLiveNumber(float afX) { return cString::ToStringW(afX, -1, true); }

// The button is created inside the input's widget area, so its position is relative to that area
// and not to the window.
cWidgetButton* CreateButton(iEdInput* apInput, const cVector3f& avPos, const cVector2f& avSize,
                            const tWString& asText) {
  cGuiSet* pSet = apInput->GetWindow()->GetGuiSet();
  cWidgetButton* pButton = pSet->CreateWidgetButton(avPos, avSize, asText, apInput->GetWidgetArea(), false, tString());
  pButton->SetDefaultFontSize(cVector2f(kEdInputFontSize, kEdInputFontSize));
  return pButton;
}

bool AnswerTrue(void*, iWidget*, const cGuiMessageData&) { return true; }

// Gives null when the panel, its window or the window's GUI set is missing. The CreateInputWidget
// methods pass that on as a null input, which cEdVarInstance::CreateInput reports.
iEdWindow* WindowOf(iEdVarInputPanel* apPanel) {
  iEdWindow* pWindow = apPanel ? apPanel->GetWindow() : nullptr;
  return pWindow && pWindow->GetGuiSet() ? pWindow : nullptr;
}

}  // namespace

// ---- The variable types' inputs ----

iEdVarInput* cEdVarBool::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  // This and the functions below pair each variable class with its input class. The input classes
  // rely on the pairing: they cast GetVar() to the concrete variable type without a check, so a
  // wrong pair would be undefined behaviour.
  return new cEdVarInputBool(apPanel, apInstance);
}
iEdVarInput* cEdVarInt::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputInt(apPanel, apInstance);
}
iEdVarInput* cEdVarFloat::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputFloat(apPanel, apInstance);
}
iEdVarInput* cEdVarVector2f::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputVector2f(apPanel, apInstance);
}
iEdVarInput* cEdVarVector3f::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputVector3f(apPanel, apInstance);
}
iEdVarInput* cEdVarString::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputString(apPanel, apInstance);
}
iEdVarInput* cEdVarColor::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputColor(apPanel, apInstance);
}
iEdVarInput* cEdVarEnum::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputEnum(apPanel, apInstance);
}
iEdVarInput* cEdVarFile::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  // File, function and connection variables all report eEdVarType_String, so GetType cannot tell
  // them apart; this virtual call does.
  return new cEdVarInputFile(apPanel, apInstance);
}
iEdVarInput* cEdVarFunction::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputFunction(apPanel, apInstance);
}
iEdVarInput* cEdVarConnection::CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) {
  return new cEdVarInputConnection(apPanel, apInstance);
}

// The caller owns the result. On failure mpInput has not been set, so deleting the half-made
// object does not try to destroy an input.
iEdVarInput* cEdVarInstance::CreateInput(iEdVarInputPanel* apPanel, iWidget* apParent) {
  iEdVarInput* pVarInput = mpVar->CreateInput(apPanel, this);
  iEdInput* pInput = pVarInput ? pVarInput->CreateInputWidget(apParent) : nullptr;
  if (pInput == nullptr) {
    Error("Could not make an input for variable '%s'\n", cString::To8Char(GetName()).c_str());
    delete pVarInput;
    return nullptr;
  }
  pVarInput->mpInput = pInput;
  // The pointer travels as void* and is cast back to iEdVarInput*, so it must be passed as exactly
  // that type. The callback is added last, after the input has been fully built.
  pInput->AddCallback(0, pVarInput, &iEdVarInput::OnInputValueChanged);
  pInput->SetToolTip(mpVar->GetDescription());
  return pVarInput;
}

// ---- iEdVarInput ----

iEdVarInput::~iEdVarInput() {
  // The window destroys the input, so it must still be alive when this object is deleted.
  if (mpInput) mpInput->GetWindow()->DestroyInput(mpInput);
}

void iEdVarInput::UpdateInputFromValue() {
  if (mpInput == nullptr) return;
  mpInput->SetValueString(mpInstance->GetValue(), false, true);
  // The comparison is on text, not on numbers: with a default of "0.0", a value of "0" counts as
  // changed and turns the label red.
  const bool bChanged = mpInstance->GetValue() != mpInstance->GetVar()->GetDefaultValue();
  if (cWidgetLabel* pLabel = mpInput->GetLabelWidget()) pLabel->SetDefaultFontColor(bChanged ? kChangedColor : kDefaultColor);
}

void iEdVarInput::UpdateValueFromInput() {
  if (mpInput) mpInstance->SetValue(mpInput->GetValueText());
}

bool iEdVarInput::OnInputValueChanged(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pVarInput = static_cast<iEdVarInput*>(apObject);
  // A true result means the panel has dealt with the change, and the instance is left alone here.
  // Without a panel, or when it returns false, the input's text is stored directly.
  if (pVarInput->mpPanel == nullptr || !pVarInput->mpPanel->RunValueChangedCallback(pVarInput))
    pVarInput->UpdateValueFromInput();
  return true;
}

// ---- The inputs of each type ----

iEdInput* cEdVarInputBool::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  return pWindow ? pWindow->CreateInputBool(kZero, mpInstance->GetName(), apParent) : nullptr;
}

iEdInput* cEdVarInputInt::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  return pWindow ? pWindow->CreateInputNumber(kZero, mpInstance->GetName(), apParent, -1, 1) : nullptr;
}

iEdInput* cEdVarInputFloat::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  if (pWindow == nullptr) return nullptr;
  auto* pVar = static_cast<cEdVarFloat*>(mpInstance->GetVar());
  // The range, log scale and strict range are passed on only to a slider; the plain number input
  // gets none of them.
  if (!pVar->HasSlider()) return pWindow->CreateInputNumber(kZero, mpInstance->GetName(), apParent, -1, 0.1f);
  cEdInputNumber* pInput = pWindow->CreateInputSlider(kZero, mpInstance->GetName(), pVar->GetMin(), pVar->GetMax(),
                                                      pVar->UsesLogScale(), pVar->HasStrictRange(), apParent);
  // Moves go to the live-change callback while dragging; the release commits once.
  pInput->SetSliderCallback(this, &cEdVarInputFloat::OnSliderChange);
  pInput->SetLiveMode(true);
  return pInput;
}

bool cEdVarInputFloat::OnSliderChange(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pVarInput = static_cast<cEdVarInputFloat*>(apObject);
  // Only the text form of the slider position is sent on. The instance keeps its old value during
  // the drag, so the panel can still compare against it.
  return pVarInput->mpPanel && pVarInput->mpPanel->RunLiveChangeCallback(pVarInput, FormatLiveNumber(aData.mfVal));
}

iEdInput* cEdVarInputString::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  return pWindow ? pWindow->CreateInputString(kZero, mpInstance->GetName(), apParent) : nullptr;
}

iEdInput* cEdVarInputVector2f::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  // Both components form one text value, as in the type's default "0 0", so the input has to take
  // and give them as a single string.
  return pWindow ? pWindow->CreateInputVec2(kZero, mpInstance->GetName(), tWString(), apParent, -1, 0.1f) : nullptr;
}

iEdInput* cEdVarInputVector3f::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  return pWindow ? pWindow->CreateInputVec3(kZero, mpInstance->GetName(), tWString(), apParent, -1, 0.1f) : nullptr;
}

iEdInput* cEdVarInputColor::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  if (pWindow == nullptr) return nullptr;
  cEdInputColor* pInput = pWindow->CreateInputColor(kZero, mpInstance->GetName(), apParent, false);
  pInput->SetPickerCallback(this, &cEdVarInputColor::OnColorPickerChange);
  return pInput;
}

bool cEdVarInputColor::OnColorPickerChange(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pVarInput = static_cast<cEdVarInputColor*>(apObject);
  // The message's data pointer is taken to be a cColor without a check, so this callback fits only
  // a sender that passes one.
  const auto* pColor = static_cast<const cColor*>(aData.mpData);
  if (pColor == nullptr || pVarInput->mpPanel == nullptr) return false;
  // The channels are written in the order red, green, blue, alpha, the same form as the default "1
  // 1 1 1": an opaque orange gives "1 0.5 0 1".
  const tWString sText = FormatLiveNumber(pColor->r) + u" " + FormatLiveNumber(pColor->g) + u" " +
                         FormatLiveNumber(pColor->b) + u" " + FormatLiveNumber(pColor->a);
  return pVarInput->mpPanel->RunLiveChangeCallback(pVarInput, sText);
}

iEdInput* cEdVarInputEnum::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  if (pWindow == nullptr) return nullptr;
  cEdInputEnum* pInput = pWindow->CreateInputEnum(kZero, mpInstance->GetName(), apParent);
  // The values are added before the current one is set, so that it has an entry to match. A
  // variable that found no values has no type and leaves the list empty.
  if (cEdEnumType* pType = static_cast<cEdVarEnum*>(mpInstance->GetVar())->GetEnumType()) {
    for (const tWString& sValue : pType->GetValues()) pInput->AddValue(sValue, nullptr, -1);
  }
  pInput->SetValueString(mpInstance->GetValue(), false, true);
  return pInput;
}

iEdInput* cEdVarInputFile::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  if (pWindow == nullptr) return nullptr;
  auto* pVar = static_cast<cEdVarFile*>(mpInstance->GetVar());
  const tWString& sName = mpInstance->GetName();
  const tWString sNoFolder;
  // The cases are the indexes from cEdVarFile::ReadResType, from 0 for Texture1D to 6 for
  // ParticleSystem; Custom, 7, takes the default branch. A change to the order there must be made
  // here too.
  switch (pVar->GetResType()) {
    case 0:
      return pWindow->CreateInputTexture1D(kZero, sName, apParent, sNoFolder);
    case 1:
      return pWindow->CreateInputTexture2D(kZero, sName, apParent, -1, -1, sNoFolder);
    case 2:
      return pWindow->CreateInputTexture3D(kZero, sName, apParent, -1, -1, sNoFolder);
    case 3:
      return pWindow->CreateInputCubeMap(kZero, sName, apParent, -1, -1, sNoFolder);
    case 4:
      return pWindow->CreateInputMaterial(kZero, sName, apParent, -1, -1, sNoFolder);
    case 5: {
      cEdInputSound* pInput = pWindow->CreateInputSound(kZero, sName, apParent);
      pInput->SetStartFolder(sNoFolder);
      return pInput;
    }
    case 6: {
      cEdInputParticleSystem* pInput = pWindow->CreateInputParticleSystem(kZero, sName, apParent);
      pInput->SetStartFolder(sNoFolder);
      return pInput;
    }
    default: {
      cEdInputFile* pInput = pWindow->CreateInputFile(kZero, sName, tWString(), apParent, -1, -1, sNoFolder);
      // Load fills the extensions for the Custom type only, so no other case needs them.
      for (const tWString& sExt : pVar->GetExtensions()) pInput->AddExtension(sExt);
      return pInput;
    }
  }
}

iEdInput* cEdVarInputFunction::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  if (pWindow == nullptr) return nullptr;
  cEdInputString* pInput = pWindow->CreateInputString(kZero, mpInstance->GetName(), apParent);
  iWidget* pBox = pInput->GetInputWidget(0);
  const cVector3f& vBox = pBox->GetLocalPosition();
  // The buttons sit in a row just under the text box. For a box at 0, 0 with a height of 20, Copy
  // starts at x 5, y 22 and ends at x 40; Generate follows at x 45.
  const cVector3f vCopy(vBox.x + 5, vBox.y + pBox->GetSize().y + 2, vBox.z);
  mpCopyButton = CreateButton(pInput, vCopy, cVector2f(35, kButtonHeight), u"Copy");
  mpCopyButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdVarInputFunction::OnCopyPressed);

  auto* pVar = static_cast<cEdVarFunction*>(mpInstance->GetVar());
  // Generate needs an object name, which only a window that is also an iEdEditedObjectSource can
  // supply, and a prefix or suffix to build around it.
  const bool bEditsObject = dynamic_cast<iEdEditedObjectSource*>(pWindow) != nullptr;
  if (bEditsObject && (!pVar->GetPrefix().empty() || !pVar->GetSuffix().empty())) {
    mpGenerateButton =
        CreateButton(pInput, cVector3f(vCopy.x + 40, vCopy.y, vCopy.z), cVector2f(60, kButtonHeight), u"Generate");
    mpGenerateButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdVarInputFunction::OnGeneratePressed);
  }
  // This has to come after the buttons are made, so that they count as contents.
  pInput->FitHandleToContents();
  return pInput;
}

bool cEdVarInputFunction::OnCopyPressed(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pVarInput = static_cast<cEdVarInputFunction*>(apObject);
  // The name is the instance's stored value, so text that has not been committed from the box is
  // not used. An empty name copies nothing and shows a warning if the editor has a GUI set.
  const tWString& sName = pVarInput->mpInstance->GetValue();
  if (!sName.empty()) {
    cSystem::CopyTextToClipboard(static_cast<cEdVarFunction*>(pVarInput->mpInstance->GetVar())->GetDeclaration(sName));
    return true;
  }
  iEditor* pEditor = pVarInput->mpPanel->GetWindow()->GetEditor();
  if (cGuiSet* pSet = pEditor ? pEditor->GetSet() : nullptr) {
    pSet->CreatePopUpMessageBox(u"Warning", u"No function name given. Nothing will be copied to the clipboard.",
                                u"OK", tWString(), nullptr, nullptr);
  }
  return true;
}

bool cEdVarInputFunction::OnGeneratePressed(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pVarInput = static_cast<cEdVarInputFunction*>(apObject);
  // The source is looked up at each press, so the object's current name is used even after a
  // rename. Prefix "On", object "Door_1" and suffix "Use" give "OnDoor_1Use".
  auto* pSource = dynamic_cast<iEdEditedObjectSource*>(pVarInput->mpPanel->GetWindow());
  if (pSource == nullptr) return true;
  auto* pVar = static_cast<cEdVarFunction*>(pVarInput->mpInstance->GetVar());
  pVarInput->mpInput->SetValueString(pVar->GetPrefix() + pSource->GetEditedObjectName() + pVar->GetSuffix(), true,
                                     true);
  return true;
}

iEdInput* cEdVarInputConnection::CreateInputWidget(iWidget* apParent) {
  iEdWindow* pWindow = WindowOf(mpPanel);
  if (pWindow == nullptr) return nullptr;
  cEdInputString* pInput = pWindow->CreateInputString(kZero, mpInstance->GetName(), apParent);
  iWidget* pBox = pInput->GetInputWidget(0);
  pBox->AddCallback(eGuiMessage_TextBoxEnter, this, &AnswerTrue);
  const cVector3f& vBox = pBox->GetLocalPosition();
  // The two buttons share the box's width less 4. A box 104 wide at x 0 gives 50 each: Connect
  // runs from x 5 to 55 and Clear, after a gap of 2, from 57 to 107.
  const cVector2f vSize((pBox->GetSize().x - 4) * 0.5f, kButtonHeight);
  const cVector3f vConnect(vBox.x + 5, vBox.y + pBox->GetSize().y + 2, vBox.z);
  mpConnectButton = CreateButton(pInput, vConnect, vSize, u"Connect");
  mpClearButton = CreateButton(pInput, cVector3f(vConnect.x + vSize.x + 2, vConnect.y, vConnect.z), vSize, u"Clear");
  mpConnectButton->AddCallback(eGuiMessage_ButtonPressed, this, &AnswerTrue);
  mpClearButton->AddCallback(eGuiMessage_ButtonPressed, this, &AnswerTrue);
  pInput->FitHandleToContents();
  return pInput;
}

}  // namespace vyke
