/*
 * Builds the tabs of a sound's pane, turns edits into actions on the sound, and fills the widgets
 * again from the sound's properties. Edits arrive in two ways: inputs through OnInputValueChange,
 * the check box through its own callback. UpdateInputs runs the other way, from object to widgets,
 * and ends with the info list, which depends on the file input. The browse folder is static, so
 * what one pane's destructor stores is what the next pane's file input starts from.
 */
#include "editor/panes/EdEditPaneSound.h"

#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr int kSoundsCategory = 4;

tWString InfoNumber(float afX) { return cString::ToStringW(afX, 3, true); }
tWString InfoFlag(bool abX) { return abX ? u"true" : u"false"; }

}  // namespace

cEdEditPaneSound::cEdEditPaneSound(iEditor* apEditor, cEdObjSound* apSound, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apSound, apHost), mpSound(apSound) {
  // The lookup folder is only a fallback: a folder left by an earlier pane is kept, and without an
  // editor the folder stays empty.
  if (msSoundFolder.empty() && apEditor) msSoundFolder = apEditor->GetLookupDir(kSoundsCategory);
}

// Keeps the folder part of the current file, taking the full path first and the typed text when
// there is none. With no file at all the folder is emptied, so the next pane's constructor asks
// the editor again. A pane whose inputs were never built leaves the folder as it was.
cEdEditPaneSound::~cEdEditPaneSound() {
  if (mpInpSoundFile == nullptr) return;
  const tWString& sFull = mpInpSoundFile->GetFullPath();
  const tWString& sFile = sFull.empty() ? mpInpSoundFile->GetValueText() : sFull;
  msSoundFolder = sFile.empty() ? tWString() : cString::GetFilePathW(sFile);
}

// Without a tab frame or GUI set nothing is built and the widget members stay null, which is why
// the other methods test them before use.
void cEdEditPaneSound::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpSoundTab = pFrame->AddTab(u"Sound");
  cVector3f vPos(10, 10, 0.1f);
  AddNameInput(mpGeneralTab, vPos);
  AddActiveInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);

  iWidget* pPage = mpSoundTab->GetContentFrame();
  const float fPageWidth = pPage ? pPage->GetSize().x : 0;
  vPos = cVector3f(15, 35, 0.1f);
  mpInpSoundFile = CreateInputSound(vPos, u"Sound Data", pPage);
  mpInpSoundFile->SetStartFolder(msSoundFolder);
  // Each row starts 10 below the bottom of the one before: a 25 high input at y 35 puts the next
  // row at 70.
  vPos.y += mpInpSoundFile->GetHandle()->GetSize().y + 10;

  // Above the tab's background, which would hide the list's own at the row's depth.
  mpInfoList = pSet->CreateWidgetListBox(cVector3f(vPos.x, vPos.y, 1.1f), cVector2f(fPageWidth - 30, 150), pPage);
  vPos.y += mpInfoList->GetSize().y + 10;

  mpInpVolume = CreateInputNumber(vPos, u"Volume", pPage, -1, 0.1f);
  mpInpVolume->SetLowerBound(true, 0);
  vPos.y += mpInpVolume->GetHandle()->GetSize().y + 10;

  mpCustomProperties = pSet->CreateWidgetCheckBox(vPos, cVector2f(0, 0), u"Use custom properties", pPage);
  // The check box is a plain widget and not an iEdInput, so its change needs this callback.
  mpCustomProperties->AddCallback(eGuiMessage_CheckChange, this, &cEdEditPaneSound::CustomPropertiesCallback);
  vPos.y += mpCustomProperties->GetSize().y + 10;

  mpInpDistance = CreateInputVec2(vPos, u"Distance", u"Min Max", pPage, -1, 0.5f,
                                  eEdInputLayout_Vertical | eEdInputLayout_LabelAbove);
  mpInpDistance->SetLowerBound(true, 0);
  LockTabIfObjectLocked(mpGeneralTab);
}

bool cEdEditPaneSound::CustomPropertiesCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  // The pointer is the "this" given to AddCallback; having passed through void*, it must be cast
  // back to exactly that class.
  auto* pPane = static_cast<cEdEditPaneSound*>(apObject);
  if (pPane->mpSound == nullptr || pPane->mpCustomProperties == nullptr) return false;
  pPane->AddAction(pPane->mpSound->CreateSetPropertyActionBool(cTypeSound::eProp_UseCustomProperties,
                                                                pPane->mpCustomProperties->IsChecked()));
  return true;
}

bool cEdEditPaneSound::OnInputValueChange(iEdInput* apInput) {
  if (mpSound == nullptr) return false;
  if (apInput == mpInpSoundFile) {
    auto* pTransaction = new cEdTransaction(u"Set sound data");
    pTransaction->AddAction(mpSound->CreateSetPropertyActionString(cTypeSound::eProp_SoundEntityFile,
                                                                   cString::To8Char(mpInpSoundFile->GetValueText())));
    // The file is taken first, so the distances below are the new data's own.
    pTransaction->DoNextAction();
    // The defaults are read while these actions are being built, not when they run. If the old
    // data said 1 to 10 and the new says 2 to 40, building them before the file was applied would
    // store 1 and 10 beside the new file.
    pTransaction->AddAction(
        mpSound->CreateSetPropertyActionFloat(cTypeSound::eProp_MinDistance, mpSound->GetDefaultMinDistance()));
    pTransaction->AddAction(
        mpSound->CreateSetPropertyActionFloat(cTypeSound::eProp_MaxDistance, mpSound->GetDefaultMaxDistance()));
    AddAction(pTransaction);
  } else if (apInput == mpInpVolume) {
    AddAction(mpSound->CreateSetPropertyActionFloat(cTypeSound::eProp_Volume, mpInpVolume->GetValue()));
  } else if (apInput == mpInpDistance) {
    const cVector2f vDistance = mpInpDistance->GetValue();
    // Only the box that was typed into is taken.
    if (mpInpDistance->GetLastEnteredBox() == 1) {
      AddAction(mpSound->CreateSetPropertyActionFloat(cTypeSound::eProp_MaxDistance, vDistance.y));
    } else {
      AddAction(mpSound->CreateSetPropertyActionFloat(cTypeSound::eProp_MinDistance, vDistance.x));
    }
  }
  // The base class gets every change, including those handled above, and its answer is the one
  // returned.
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

// Clears before testing the file, so a sound without data shows an empty list and not the previous
// rows. It uses mpSound untested: a caller must have checked it, as UpdateInputs does.
void cEdEditPaneSound::FillInfoList() {
  if (mpInfoList == nullptr) return;
  mpInfoList->ClearItems();
  if (mpInpSoundFile == nullptr || mpInpSoundFile->GetValueText().empty()) return;
  mpInfoList->AddItem(u"MinDist: " + InfoNumber(mpSound->GetDefaultMinDistance()));
  mpInfoList->AddItem(u"MaxDist: " + InfoNumber(mpSound->GetDefaultMaxDistance()));
  if (mpSound->GetSoundKind() == cEdObjSound::eKind_Event) {
    mpInfoList->AddItem(u"OneShot: " + InfoFlag(mpSound->GetOneShot()));
    mpInfoList->AddItem(u"HeadRelative: " + InfoFlag(mpSound->GetHeadRelative()));
  } else {
    mpInfoList->AddItem(u"Use3D: " + InfoFlag(mpSound->GetUse3D()));
    mpInfoList->AddItem(u"Looped: " + InfoFlag(mpSound->GetLoop()));
    mpInfoList->AddItem(u"Streamed: " + InfoFlag(mpSound->GetStream()));
  }
}

void cEdEditPaneSound::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpSound == nullptr) return;
  tString sFile;
  mpSound->GetPropertyString(cTypeSound::eProp_SoundEntityFile, sFile);
  float fVolume = 0, fMin = 0, fMax = 0;
  mpSound->GetPropertyFloat(cTypeSound::eProp_Volume, fVolume);
  mpSound->GetPropertyFloat(cTypeSound::eProp_MinDistance, fMin);
  mpSound->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fMax);
  bool bCustom = false;
  mpSound->GetPropertyBool(cTypeSound::eProp_UseCustomProperties, bCustom);
  if (mpInpSoundFile) {
    // A stored name that no longer makes a sound still shows.
    const bool bCheck = mpInpSoundFile->GetCheckFile();
    // The earlier setting is put back afterwards instead of a plain true, so an input that was not
    // checking files stays that way.
    mpInpSoundFile->SetCheckFile(false);
    mpInpSoundFile->SetValueString(cString::To16Char(sFile), false);
    mpInpSoundFile->SetCheckFile(bCheck);
  }
  if (mpInpVolume) mpInpVolume->SetValue(fVolume, false);
  if (mpCustomProperties) mpCustomProperties->SetChecked(bCustom, false);
  if (mpInpDistance) mpInpDistance->SetValue(cVector2f(fMin, fMax), false);
  // Must follow the file input's refresh, because the list decides from that input's text whether
  // there is anything to show.
  FillInfoList();
}

}  // namespace vyke
