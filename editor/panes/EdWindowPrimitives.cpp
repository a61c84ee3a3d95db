/*
 * Builds the column of inputs, sets them to their start values and turns them into the data of a
 * new primitive. A change of the kind goes to the handler the mode has set, and changes of the
 * other inputs go on to the base class. Shadows and collision are not written into the creation
 * data: they are read through their own getters.
 */
#include "editor/panes/EdWindowPrimitives.h"

#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/world/EdObjPlane.h"
#include "editor/world/EdObjPrimitive.h"
#include "editor/world/EdObjectData.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

void cEdWindowPrimitives::OnCreateLayout() {
  SetHeight(600);
  cVector3f vPos(10, 10, 0.1f);
  // Steps down by the widget's own height plus 15, so a 20 high input at y 10 puts the next one at
  // y 45.
  const auto Below = [&vPos](iEdInput* apInput) { vPos.y += apInput->GetHandle()->GetSize().y + 15; };
  AddSubTypeInput();
  GetSubTypeInput()->SetPosition(vPos);
  Below(GetSubTypeInput());
  mpMaterial = CreateInputMaterial(vPos, u"Material");
  Below(mpMaterial);
  mpTileAmount = CreateInputVec3(vPos, u"Tile Amount", u"");
  Below(mpTileAmount);
  mpTileOffset = CreateInputVec3(vPos, u"Tile Offset", u"");
  Below(mpTileOffset);
  mpTextureAngle = CreateInputNumber(vPos, u"Texture Angle", nullptr, -1, 15);
  Below(mpTextureAngle);
  mpAlignToWorld = CreateInputBool(vPos, u"Align to World Coordinates");
  Below(mpAlignToWorld);
  mpCastShadows = CreateInputBool(vPos, u"Cast Shadows");
  Below(mpCastShadows);
  mpCollides = CreateInputBool(vPos, u"Collides");
  OnReset();
}

void cEdWindowPrimitives::OnReset() {
  if (GetSubTypeInput()) GetSubTypeInput()->SetValue(0, true, true, true);
  // Before the layout exists there is nothing more to reset; the material stands for the inputs
  // below, which are created after it.
  if (mpMaterial == nullptr) return;
  mpMaterial->SetValueString(u"");
  mpTileAmount->SetValue(cVector3f(1, 1, 1));
  mpTileOffset->SetValue(cVector3f(0, 0, 0));
  mpTextureAngle->SetValue(0);
  mpAlignToWorld->SetValue(false);
  mpCastShadows->SetValue(false);
  mpCollides->SetValue(true);
}

bool cEdWindowPrimitives::OnInputValueChange(iEdInput* apInput) {
  if (apInput != nullptr && apInput == GetSubTypeInput()) {
    auto* pType = static_cast<iEdObjectType*>(GetSubTypeInput()->GetSelectedUserData());
    // The handler gets null when the selected type is not a primitive kind.
    if (mSubTypeChange) mSubTypeChange(dynamic_cast<iPrimitiveSubType*>(pType));
    return true;
  }
  return iEdScnObjCreatorPane::OnInputValueChange(apInput);
}

const tString& cEdWindowPrimitives::GetMaterial() {
  msMaterial = mpMaterial ? cString::To8Char(mpMaterial->GetValueText()) : tString();
  return msMaterial;
}

bool cEdWindowPrimitives::GetCastShadows() const { return mpCastShadows && mpCastShadows->GetValue(); }
// Without a layout this answers true and the shadows false, the same as after a reset.
bool cEdWindowPrimitives::GetCollides() const { return mpCollides == nullptr || mpCollides->GetValue(); }

bool cEdWindowPrimitives::SetUpCreationData(iEdObjectData* apData) {
  apData->SetString(cTypePrimitive::eProp_Material, GetMaterial());
  apData->SetVec3f(cTypePlane::eProp_TileAmount, mpTileAmount->GetValue());
  apData->SetVec3f(cTypePlane::eProp_TileOffset, mpTileOffset->GetValue());
  // The input is in degrees and the data in radians: 90 becomes about 1.571.
  apData->SetFloat(cTypePlane::eProp_TextureAngle, cMath::ToRad(mpTextureAngle->GetValue()));
  apData->SetBool(cTypePlane::eProp_AlignToWorldCoords, mpAlignToWorld->GetValue());
  return true;
}

}  // namespace vyke
