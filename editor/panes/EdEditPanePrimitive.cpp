/*
 * Builds a primitive's tabs, with a third one when its type is named Plane, and moves values
 * between the inputs and the object. Rows whose value fits a property as it is are bound in
 * mInputs, which makes their actions and refreshes them. Two rows are handled by hand: the
 * material, whose typed name has to load before it is applied, and the texture angle, which is
 * shown in degrees but stored in radians.
 */
#include "editor/panes/EdEditPanePrimitive.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdLoader.h"
#include "editor/world/EdObjPlane.h"
#include "editor/world/EdObjPrimitive.h"
#include "editor/world/EdObjectType.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

cEdEditPanePrimitive::cEdEditPanePrimitive(iEditor* apEditor, iEdScnObjPrimitive* apPrimitive, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apPrimitive, apHost), mpPrimitive(apPrimitive) {}

void cEdEditPanePrimitive::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  if (pFrame == nullptr) return;
  // For other types mpPlaneTab and mpInpTextureAngle stay null, and the code below tests them
  // before use.
  const bool bPlane = mpPrimitive && mpPrimitive->GetType() && mpPrimitive->GetType()->GetName() == u"Plane";
  mpGeneralTab = pFrame->AddTab(u"General");
  mpPrimitiveTab = pFrame->AddTab(u"Primitive");
  if (bPlane) mpPlaneTab = pFrame->AddTab(u"Plane");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);
  AddScaleInput(mpGeneralTab, vPos);
  // Has to follow AddScaleInput, since the input limited here comes from that call.
  GetScaleInput()->SetLowerBound(true, 0);

  using K = cEdPanePropertyInputs;
  const auto Below = &cEdPanePropertyInputs::Below;
  iWidget* pPage = mpPrimitiveTab->GetContentFrame();
  vPos = cVector3f(10, 30, 0.1f);
  mpInpMaterial = CreateInputMaterial(vPos, u"Material", pPage);
  // The pane decides what a typed name does: the input would empty a name that does not load,
  // which would clear the material.
  mpInpMaterial->SetCheckFile(false);
  Below(mpInpMaterial, vPos, 15);
  Below(mInputs.Bind(CreateInputBool(vPos, u"Collides", pPage), K::eKind_Bool, cTypePrimitive::eProp_Collides), vPos, 5);
  Below(mInputs.Bind(CreateInputBool(vPos, u"Cast Shadows", pPage), K::eKind_Bool, cTypePrimitive::eProp_CastShadows),
        vPos, 5);
  mInputs.Bind(CreateInputColor(vPos, u"Diffuse color mul", pPage), K::eKind_Color, cTypePrimitive::eProp_DiffuseColorMul);

  if (mpPlaneTab) {
    pPage = mpPlaneTab->GetContentFrame();
    vPos = cVector3f(10, 30, 0.1f);
    Below(mInputs.Bind(CreateInputVec3(vPos, u"Tile amount", u"", pPage, -1, 0.1f), K::eKind_Vector3,
                       cTypePlane::eProp_TileAmount),
          vPos, 5);
    Below(mInputs.Bind(CreateInputVec3(vPos, u"Tile offset", u"", pPage, -1, 0.1f), K::eKind_Vector3,
                       cTypePlane::eProp_TileOffset),
          vPos, 5);
    // Left out of mInputs because its value is converted on the way in and out.
    mpInpTextureAngle = CreateInputNumber(vPos, u"Texture angle", pPage, -1, 15);
    Below(mpInpTextureAngle, vPos, 5);
    mInputs.Bind(CreateInputBool(vPos, u"Align To World Coords", pPage), K::eKind_Bool,
                 cTypePlane::eProp_AlignToWorldCoords);
  }
  LockTabIfObjectLocked(mpGeneralTab);
}

bool cEdEditPanePrimitive::OnInputValueChange(iEdInput* apInput) {
  // Without a primitive no input is handled, not even the common ones of the base pane.
  if (mpPrimitive == nullptr) return false;
  if (mInputs.Has(apInput)) {
    AddAction(mInputs.CreateAction(mpPrimitive, apInput));
    return true;
  }
  if (apInput == mpInpMaterial) {
    const tString sFile = cString::To8Char(mpInpMaterial->GetValueText());
    // A material that does not load is not taken; the box keeps what was typed.
    if (sFile.empty() || cEdLoader::LoadMaterial(sFile)) {
      AddAction(mpPrimitive->CreateSetPropertyActionString(cTypePrimitive::eProp_Material, sFile));
    }
    // The input counts as handled even when the name was refused, so the base pane is not asked
    // about it.
    return true;
  }
  if (apInput == mpInpTextureAngle) {
    // Typing 90 stores about 1.571.
    AddAction(mpPrimitive->CreateSetPropertyActionFloat(cTypePlane::eProp_TextureAngle,
                                                        cMath::ToRad(mpInpTextureAngle->GetValue())));
    return true;
  }
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

void cEdEditPanePrimitive::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpPrimitive == nullptr) return;
  mInputs.Refresh(mpPrimitive);
  tString sMaterial;
  if (mpInpMaterial && mpPrimitive->GetPropertyString(cTypePrimitive::eProp_Material, sMaterial)) {
    // The check is on only while the stored name is put in. It must be off again before the user
    // types, for the reason given in AddSpecificInputs.
    mpInpMaterial->SetCheckFile(true);
    mpInpMaterial->SetValueString(cString::To16Char(sMaterial), false);
    mpInpMaterial->SetCheckFile(false);
  }
  float fAngle = 0;
  if (mpInpTextureAngle && mpPrimitive->GetPropertyFloat(cTypePlane::eProp_TextureAngle, fAngle)) {
    // The reverse of the conversion in OnInputValueChange: a stored 0.7854 shows as about 45.
    mpInpTextureAngle->SetValue(cMath::ToDeg(fAngle), false);
  }
}

}  // namespace vyke
