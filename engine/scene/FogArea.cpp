/*
 * Keeps a fog box's size, bounding volume and model matrix in step, and registers the members that
 * are saved. A size given to SetSize or read by a load goes on to the volume, while GetModelMatrix
 * reads the current size whenever it is asked.
 */
#include "engine/scene/FogArea.h"

#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

namespace vyke {

cFogArea::cFogArea(const tString& asName, cResources* apResources) : iRenderableEntity(asName) {
  (void)apResources;
  mbApplyTransformToBV = true;
  mbCulledByDistance = false;
  mpBoundingVolume->SetSize(cVector3f(1, 1, 1), true);
}

cMatrixf* cFogArea::GetModelMatrix(cFrustum* apFrustum) {
  (void)apFrustum;
  // The scale is the right-hand factor, so the unit box is stretched along its own axes before the
  // world transform turns and moves it. The product is kept in a member because the caller
  // receives its address; the next call overwrites it.
  m_mtxModelMatrix = cMath::MatrixMul(GetWorldMatrix(), cMath::MatrixScale(mvSize));
  return &m_mtxModelMatrix;
}

void cFogArea::SetSize(const cVector3f& avSize) {
  mvSize = avSize;
  mpBoundingVolume->SetSize(mvSize, true);
  UpdateWorldTransform(true);
}

// The base class registers at alLevel + 1 and this class at alLevel. Saving and loading pass the
// same levels, so the three methods must stay matched.
void cFogArea::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cFogArea";
  // Members come in by reference, so offset and size are taken from the object's own field and not
  // from a copy.
  auto add = [&](const char* asName, const auto& aMember, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(aMember), sizeof(aMember), alType);
  };
  add("mColor", mColor, eSavedVarType_Color);
  add("mvSize", mvSize, eSavedVarType_Vector3f);
  add("mfStart", mfStart, eSavedVarType_Float);
  add("mfEnd", mfEnd, eSavedVarType_Float);
  add("mfFalloffExp", mfFalloffExp, eSavedVarType_Float);
  add("mbShowBacksideWhenOutside", mbShowBacksideWhenOutside, eSavedVarType_Bool);
  add("mbShowBacksideWhenInside", mbShowBacksideWhenInside, eSavedVarType_Bool);
  add("mbUnderwater", mbUnderwater, eSavedVarType_Bool);
  add("mbFogSkybox", mbFogSkybox, eSavedVarType_Bool);
}

void cFogArea::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cFogArea::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // The size is read into the member alone: the volume takes it too, or a loaded area would be
  // culled as a unit box.
  SetSize(mvSize);
}

}  // namespace vyke
