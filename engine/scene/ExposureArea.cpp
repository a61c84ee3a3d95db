/*
 * Picks the exposure area that governs a point and hands its settings to the tone mapping.
 * FindAreaAt tests each area through Contains and returns a winner or null, and ApplyTo then
 * starts the fade on that winner. The remaining methods list the four settings as saved variables
 * and pass them, with the base entity's, through save and load.
 */
#include "engine/scene/ExposureArea.h"

#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/system/BoundingVolume.h"

namespace vyke {

cExposureArea::cExposureArea(const tString& asName) : iEntity3D(asName) { UpdateBoundingVolumeTransform(); }

void cExposureArea::UpdateBoundingVolume() {
  // Centred on the origin with side 1, so the matrix scale is the full side length: a scale of 4
  // along x reaches 2 to either side.
  mpBoundingVolume->SetLocalMinMax(cVector3f(-0.5f, -0.5f, -0.5f), cVector3f(0.5f, 0.5f, 0.5f), false);
}

bool cExposureArea::Contains(const cVector3f& avPoint) {
  // The comparison is per world axis, so a rotated area is tested by the upright box around it.
  const cVector3f vMin = mpBoundingVolume->GetMin(), vMax = mpBoundingVolume->GetMax();
  return avPoint.x >= vMin.x && avPoint.x <= vMax.x && avPoint.y >= vMin.y && avPoint.y <= vMax.y &&
         avPoint.z >= vMin.z && avPoint.z <= vMax.z;
}

void cExposureArea::ApplyTo(cPostEffect_ToneMapping* apToneMapping) const {
  if (apToneMapping) apToneMapping->FadeExposure(mfExposure, mfWhiteCut, mfTransitionTime);
}

cExposureArea* cExposureArea::FindAreaAt(const std::list<cExposureArea*>& alstAreas, const cVector3f& avPoint) {
  cExposureArea* pBest = nullptr;
  // The strict comparison keeps the earlier area on a tie: priorities 1, 3, 3 yield the second.
  for (cExposureArea* pArea : alstAreas)
    if (pArea->Contains(avPoint) && (pBest == nullptr || pArea->mlPriority > pBest->mlPriority)) pBest = pArea;
  return pBest;
}

void cExposureArea::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Base variables sit one level above this class's own; saving and loading must use the same
  // levels.
  iEntity3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cExposureArea";
  auto add = [&](const char* asName, const auto& aMember, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(aMember), sizeof(aMember), alType);
  };
  add("mfExposure", mfExposure, eSavedVarType_Float);
  add("mfWhiteCut", mfWhiteCut, eSavedVarType_Float);
  add("mfTransitionTime", mfTransitionTime, eSavedVarType_Float);
  add("mlPriority", mlPriority, eSavedVarType_Int32);
}

void cExposureArea::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iEntity3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cExposureArea::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iEntity3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
}

}  // namespace vyke
