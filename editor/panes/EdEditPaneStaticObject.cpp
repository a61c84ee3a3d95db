/*
 * Builds the two tabs of a static object's pane and carries values between the widgets and the
 * object. Most rows of the second tab are bound to a property through mInputs, which then makes
 * their actions and refreshes them without the pane naming each one. The mesh is handled by hand,
 * since a new one must load before it is accepted. Colours take two paths: the picker's callbacks
 * set them directly on the object for show, while the input's own change becomes an action.
 */
#include "editor/panes/EdEditPaneStaticObject.h"

#include "editor/panes/EdEditModeMeshPoser.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdStaticObjectDefaults.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"

namespace vyke {

cEdEditPaneStaticObject::cEdEditPaneStaticObject(iEditor* apEditor, cEdObjStaticObject* apObject,
                                                 iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apObject, apHost), mpStatic(apObject) {}

void cEdEditPaneStaticObject::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpStaticTab = pFrame->AddTab(u"Static Object");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);
  AddScaleInput(mpGeneralTab, vPos);
  // Below is a static function, called here through a plain pointer. It takes the input just made,
  // the running position and the gap to leave, so the rows have to be created in the order they
  // appear.
  const auto Below = &cEdPanePropertyInputs::Below;
  iWidget* pGeneral = mpGeneralTab->GetContentFrame();
  mpInpMesh = CreateInputModel(vPos, u"Mesh", pGeneral);
  Below(mpInpMesh, vPos, 5);
  mpPoseButton = pSet->CreateWidgetButton(vPos, cVector2f(150, 25), u"Pose", pGeneral);
  // This is the state for the mesh the object has when the pane is built; OnInputValueChange works
  // it out again once a new mesh is taken.
  mpPoseButton->SetEnabled(cEdEditModeMeshPoser::CanPose(mpStatic));
  mpPoseButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneStaticObject::PoseCallback);

  using K = cEdPanePropertyInputs;
  iWidget* pPage = mpStaticTab->GetContentFrame();
  vPos = cVector3f(10, 10, 0.1f);
  // Bind returns the input it is given, so creating, binding and placing fit in one expression. A
  // further row of this sort needs only its own Bind here: OnInputValueChange and UpdateInputs
  // reach it through mInputs.
  Below(mInputs.Bind(CreateInputBool(vPos, u"Cast shadows", pPage), K::eKind_Bool, cTypeStaticObject::ePropId_CastShadows),
        vPos, 5);
  Below(mInputs.Bind(CreateInputBool(vPos, u"Collides", pPage), K::eKind_Bool, cTypeStaticObject::ePropId_Collides), vPos,
        5);
  Below(mInputs.Bind(CreateInputBool(vPos, u"Is occluder", pPage), K::eKind_Bool, cTypeStaticObject::ePropId_IsOccluder),
        vPos, 5);
  mpInpColorMul = mInputs.Bind(CreateInputColor(vPos, u"Diffuse color mul", pPage), K::eKind_Color,
                               cTypeStaticObject::kPropColorMul);
  mpInpColorMul->SetPickerCallback(this, &cEdEditPaneStaticObject::ColorMulLiveCallback);
  Below(mpInpColorMul, vPos, 5);
  mpInpIllumColor = mInputs.Bind(CreateInputColor(vPos, u"Illum color mul", pPage), K::eKind_Color,
                                 cTypeStaticObject::kPropIllumColor);
  mpInpIllumColor->SetPickerCallback(this, &cEdEditPaneStaticObject::IllumColorLiveCallback);
  Below(mpInpIllumColor, vPos, 5);
  Below(mInputs.Bind(CreateInputNumber(vPos, u"Illum brightness", pPage, -1, 0.5f), K::eKind_Float,
                     cTypeStaticObject::kPropIllumBrightness),
        vPos, 5);
  mpFetchButton = pSet->CreateWidgetButton(vPos, cVector2f(150, 25), u"Fetch defaults", pPage);
  mpFetchButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneStaticObject::FetchCallback);
  LockTabIfObjectLocked(mpGeneralTab);
}

// Offers the change to the base class, then to the bound inputs, then to the mesh input, and stops
// at the first that takes it. False means that none of them knew the input.
bool cEdEditPaneStaticObject::OnInputValueChange(iEdInput* apInput) {
  if (mpStatic == nullptr) return false;
  // The common inputs come first here.
  if (iEdScnObjEditPane::OnInputValueChange(apInput)) return true;
  if (mInputs.Has(apInput)) {
    AddAction(mInputs.CreateAction(mpStatic, apInput));
    return true;
  }
  if (apInput == mpInpMesh) {
    const tWString& sFull = mpInpMesh->GetFullPath();
    // The full path wins over the typed text, which is used only when the input has no full path.
    const tString sFile = cString::To8Char(sFull.empty() ? mpInpMesh->GetValueText() : sFull);
    // An empty name is turned down before any load is tried. The load comes before the action, so
    // a file that fails never becomes an action: with "a" stored and a broken "b" entered, the box
    // returns to "a" and nothing is added.
    if (!sFile.empty() && cEdLoader::LoadMesh(sFile)) {
      AddAction(mpStatic->CreateSetPropertyActionString(cTypeStaticObject::kPropFilename, sFile));
      if (mpPoseButton) mpPoseButton->SetEnabled(cEdEditModeMeshPoser::CanPose(mpStatic));
    } else {
      // A mesh that does not load leaves the object's own, shown again.
      tString sCurrent;
      mpStatic->GetPropertyString(cTypeStaticObject::kPropFilename, sCurrent);
      const bool bCheck = mpInpMesh->GetCheckFile();
      mpInpMesh->SetCheckFile(false);
      mpInpMesh->SetValueString(cString::To16Char(sCurrent), false);
      mpInpMesh->SetCheckFile(bCheck);
    }
    // True also for a refused mesh, since the change has been dealt with by restoring the box.
    return true;
  }
  return false;
}

void cEdEditPaneStaticObject::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpStatic == nullptr) return;
  // Covers the bound rows in one call; the mesh input is not bound and is filled separately below.
  mInputs.Refresh(mpStatic);
  tString sMesh;
  mpStatic->GetPropertyString(cTypeStaticObject::kPropFilename, sMesh);
  if (mpInpMesh) {
    const bool bCheck = mpInpMesh->GetCheckFile();
    // File checking is off while the stored name is put in, so the name is shown as the object
    // holds it, and the input's earlier setting returns afterwards.
    mpInpMesh->SetCheckFile(false);
    mpInpMesh->SetValueString(cString::To16Char(sMesh), false);
    mpInpMesh->SetCheckFile(bCheck);
    const tWString sWide = cString::To16Char(sMesh);
    if (cWidgetTextBox* pBox = mpInpMesh->GetTextBox()) {
      // The tooltip gives the path as the editor makes it relative, or the stored name unchanged
      // when there is no editor.
      pBox->SetToolTip(mpEditor ? mpEditor->GetRelativePath(sWide) : sWide);
      pBox->SetToolTipEnabled(true);
    }
  }
}

// Looks the defaults up by the mesh stored in the object, not by the text in the mesh box, and
// does nothing when there is no defaults table. The current flags are not compared, so a
// transaction is handed over even if all three already match.
void cEdEditPaneStaticObject::OnFetchDefaults() {
  cEdStaticObjectDefaults* pDefaults = cTypeStaticObject::GetDefaults();
  if (mpStatic == nullptr || pDefaults == nullptr) return;
  tString sMesh;
  mpStatic->GetPropertyString(cTypeStaticObject::kPropFilename, sMesh);
  const cEdStaticObjectDefaults::tEntry entry = pDefaults->GetEntry(cString::To16Char(sMesh));
  auto* pTransaction = new cEdTransaction(u"Fetch static object defaults");
  pTransaction->AddAction(mpStatic->CreateSetPropertyActionBool(cTypeStaticObject::ePropId_CastShadows, entry.mbCastShadows));
  pTransaction->AddAction(mpStatic->CreateSetPropertyActionBool(cTypeStaticObject::ePropId_Collides, entry.mbCollides));
  pTransaction->AddAction(mpStatic->CreateSetPropertyActionBool(cTypeStaticObject::ePropId_IsOccluder, entry.mbIsOccluder));
  AddAction(pTransaction);
}

bool cEdEditPaneStaticObject::FetchCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdEditPaneStaticObject*>(apObject)->OnFetchDefaults();
  return true;
}

// The picker reports the colour it shows; the input keeps its own until the picker closes.
bool cEdEditPaneStaticObject::ColorMulLiveCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  // No action is added here, so moving through colours in the picker does not pile up undo steps
  // from this callback. The message data must point to a cColor; a null pointer is refused.
  auto* pPane = static_cast<cEdEditPaneStaticObject*>(apObject);
  const auto* pColor = static_cast<const cColor*>(aData.mpData);
  if (pPane->mpStatic == nullptr || pColor == nullptr) return false;
  pPane->mpStatic->SetColorMul(*pColor);
  return true;
}

// Works as ColorMulLiveCallback does, for the illumination colour.
bool cEdEditPaneStaticObject::IllumColorLiveCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pPane = static_cast<cEdEditPaneStaticObject*>(apObject);
  const auto* pColor = static_cast<const cColor*>(aData.mpData);
  if (pPane->mpStatic == nullptr || pColor == nullptr) return false;
  pPane->mpStatic->SetIllumColor(*pColor);
  return true;
}

bool cEdEditPaneStaticObject::PoseCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneStaticObject*>(apObject);
  // The mesh is not tested here; the Pose button's enabled state carries the result of CanPose.
  cEdEditModeMeshPoser::Open(pPane->mpEditor, pPane->mpStatic);
  return true;
}

}  // namespace vyke
