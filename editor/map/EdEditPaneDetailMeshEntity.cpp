/*
 * Builds the edit pane of a detail mesh entity, shows the object's values in it and turns edits
 * into property actions. AddSpecificInputs creates the inputs, UpdateInputs copies the object's
 * mesh path and colour into them, and OnInputValueChange sends changes back as actions. The last
 * two let the base class do its part first.
 */
#include "editor/map/EdEditPaneDetailMeshEntity.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdObjDetailMesh.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
// The lookup folders of the detail meshes' object category.
constexpr int kDetailMeshCategory = 8;
}  // namespace

cEdEditPaneDetailMeshEntity::cEdEditPaneDetailMeshEntity(iEditor* apEditor, cEdObjDetailMeshEntity* apObject,
                                                         iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apObject, apHost), mpDetail(apObject) {}

void cEdEditPaneDetailMeshEntity::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  if (pFrame == nullptr) return;
  cWidgetTab* pGeneral = pFrame->AddTab(u"General");
  cWidgetTab* pDetail = pFrame->AddTab(u"DetailMesh");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(pGeneral, vPos);
  AddNameInput(pGeneral, vPos);
  AddPositionInput(pGeneral, vPos);
  AddRotationInput(pGeneral, vPos);
  AddScaleInput(pGeneral, vPos);
  // The mesh input gets the first lookup folder; without an editor or any folder it gets an empty
  // one.
  const tWStringVec vFolders = mpEditor ? mpEditor->GetLookupDirs(kDetailMeshCategory) : tWStringVec();
  mpInpMesh = CreateInputModel(vPos, u"Mesh", pGeneral->GetContentFrame(), -1, -1,
                               vFolders.empty() ? tWString() : vFolders.front());
  // The second tab has a content frame of its own, so the position starts again at the top.
  vPos = cVector3f(10, 10, 0.1f);
  mpInpColor = CreateInputColor(vPos, u"Diffuse color mul", pDetail->GetContentFrame());
  LockTabIfObjectLocked(pGeneral);
}

void cEdEditPaneDetailMeshEntity::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpDetail == nullptr) return;
  tString sMesh;
  mpDetail->GetPropertyString(cTypeDetailMeshEntity::kPropMesh, sMesh);
  if (mpInpMesh) {
    // The file check is off only while the stored path is put in; the input's earlier setting is
    // restored afterwards.
    const bool bCheck = mpInpMesh->GetCheckFile();
    mpInpMesh->SetCheckFile(false);
    mpInpMesh->SetValueString(cString::To16Char(sMesh), false);
    mpInpMesh->SetCheckFile(bCheck);
  }
  if (mpInpColor) {
    cColor color = mpDetail->GetColor();
    // The input shows alpha 1 even if the object's colour holds another value.
    color.a = 1;
    mpInpColor->SetValue(color, false);
  }
}

bool cEdEditPaneDetailMeshEntity::OnInputValueChange(iEdInput* apInput) {
  if (mpDetail == nullptr) return false;
  // A change the base class has handled stops here, so it cannot produce a second action.
  if (iEdScnObjEditPane::OnInputValueChange(apInput)) return true;
  if (apInput == mpInpMesh) {
    // The full path is preferred; the text as typed is stored only when there is none. The
    // property is an 8-bit string, hence the conversion.
    const tWString& sFull = mpInpMesh->GetFullPath();
    AddAction(mpDetail->CreateSetPropertyActionString(
        cTypeDetailMeshEntity::kPropMesh, cString::To8Char(sFull.empty() ? mpInpMesh->GetValueText() : sFull)));
    return true;
  }
  if (apInput == mpInpColor) {
    AddAction(mpDetail->CreateSetPropertyActionColor(cTypeDetailMeshEntity::kPropColor, mpInpColor->GetValue()));
    return true;
  }
  return false;
}

}  // namespace vyke
