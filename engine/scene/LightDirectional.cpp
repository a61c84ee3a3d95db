/*
 * Registers the sun light's saved properties and builds an orthographic frustum along its
 * direction. The light registers its own members at the level it is given and passes its base
 * class one level higher; saving and loading repeat those two levels and have to stay in step with
 * them. SetDirection and LoadScriptableVars just raise mbDirectionChanged, and the next GetFrustum
 * call does the work. New code that writes mvDirection has to raise the flag as well, or
 * GetFrustum goes on returning the old frustum.
 */
#include "engine/scene/LightDirectional.h"

#include <cmath>

#include "engine/graphics/Material.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

void cLightDirectional_ShadowSlice::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "mfFarPlane", alLevel, MemberOffset(mfFarPlane), sizeof(float),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfOffsetBias", alLevel, MemberOffset(mfOffsetBias), sizeof(float),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfOffsetSlopeScaleBias", alLevel, MemberOffset(mfOffsetSlopeScaleBias),
                              sizeof(float), eSavedVarType_Float);
  // Registered as a plain block of four bytes, where the floats above carry a type of their own.
  alstMemberVars.emplace_back(sClass, "mCastersAffected", alLevel, MemberOffset(mCastersAffected), sizeof(int32_t),
                              eSavedVarType_Memory);
}

// The starting direction (1, -1, 1) is normalised to about (0.577, -0.577, 0.577). One culling
// data block serves the light as a whole and each slice gets another.
cLightDirectional::cLightDirectional(const tString& asName, cResources* apResources)
    : iLight(asName, apResources, eLightType_Directional),
      mvDirection(cMath::Vector3Normalize(cVector3f(1, -1, 1))),
      mpFrustum(std::make_unique<cFrustum>()) {
  mfShadowMapBiasMul = 3.0f;
  mfShadowMapSlopeScaleBiasMul = 2.5f;
  mbCastTerrainShadow = true;
  mpOcclusionCullingData = std::make_unique<cOcclusionCullingData>();
  for (auto& pData : mvSliceOcclusionCullingData) pData = std::make_unique<cOcclusionCullingData>();
  UpdateBoundingVolumeTransform();
}

// Defined here because the header only forward-declares cFrustum, and unique_ptr needs the
// complete type to delete it.
cLightDirectional::~cLightDirectional() = default;

void cLightDirectional::SetDirection(const cVector3f& avDir) {
  mvDirection = avDir;
  mbDirectionChanged = true;
}

cLightDirectional_ShadowSlice* cLightDirectional::GetShadowSliceProperties(int alIdx) {
  if (alIdx < 0 || alIdx >= kShadowSliceNum) {
    Error("Directional light '%s' has no shadow slice %d\n", msName.c_str(), alIdx);
    return nullptr;
  }
  return &mvShadowSliceProperties[alIdx];
}

// Takes the same range as GetShadowSliceProperties but logs nothing outside it. The light keeps
// ownership of the block.
cOcclusionCullingData* cLightDirectional::GetSliceOcclusionCullingData(int alIdx) const {
  if (alIdx < 0 || alIdx >= kShadowSliceNum) return nullptr;
  return mvSliceOcclusionCullingData[alIdx].get();
}

// A rebuild sets up the same frustum object in place, so the returned pointer stays the same and
// belongs to the light.
cFrustum* cLightDirectional::GetFrustum() {
  if (!mbDirectionChanged) return mpFrustum.get();
  // Unit axes, and another reference axis for a light along the vertical, where the cross
  // product with the up axis vanishes.
  cVector3f vDir = mvDirection;
  // A zero vector has no direction to normalise, so such a light shines straight down.
  if (vDir.Length() <= 1e-8f) vDir = cVector3f(0, -1, 0);
  vDir = cMath::Vector3Normalize(vDir);
  cVector3f vRight = cMath::Vector3Cross(vDir, cVector3f(0, 1, 0));
  // For unit vectors the cross product's length is the sine of the angle between them. Straight
  // down, (0, -1, 0), gives 0 against the up axis; the z axis then yields right (-1, 0, 0) and up
  // (0, 0, 1).
  if (vRight.Length() < 1e-4f) vRight = cMath::Vector3Cross(vDir, cVector3f(0, 0, 1));
  vRight = cMath::Vector3Normalize(vRight);
  const cVector3f vUp = cMath::Vector3Normalize(cMath::Vector3Cross(vRight, vDir));

  const cMatrixf mtxView(vRight.x, vRight.y, vRight.z, 0, vUp.x, vUp.y, vUp.z, 0, vDir.x, vDir.y, vDir.z, 0, 0, 0, 0,
                         1);
  const cMatrixf mtxProj = cMath::MatrixOrthographicProjection(0.1f, 1000, cVector2f(1, 1));
  mpFrustum->SetupOrthoProj(mtxProj, mtxView, 1000, 0.1f, cVector2f(1, 1), cVector3f(0, 0, 0));
  mbDirectionChanged = false;
  return mpFrustum.get();
}

void cLightDirectional::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iLight::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cLightDirectional";
  alstMemberVars.emplace_back(sClass, "mvDirection", alLevel, MemberOffset(mvDirection), sizeof(cVector3f),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mAmbientColorSky", alLevel, MemberOffset(mAmbientColorSky), sizeof(cColor),
                              eSavedVarType_Color);
  alstMemberVars.emplace_back(sClass, "mAmbientColorGround", alLevel, MemberOffset(mAmbientColorGround),
                              sizeof(cColor), eSavedVarType_Color);
  // The size is 0 because a slice is a nested class that lists its own members. The index is part
  // of the name, as in mvShadowSliceProperties[2].
  for (int i = 0; i < kShadowSliceNum; ++i)
    alstMemberVars.emplace_back(sClass, "mvShadowSliceProperties[" + std::to_string(i) + "]", alLevel,
                                MemberOffset(mvShadowSliceProperties[i]), 0,
                                eSavedVarType_Class);
}

void cLightDirectional::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                           int alLevel) {
  // The levels match those in AddScriptableMemberVars: base members one higher, the light's own at
  // alLevel.
  iLight::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cLightDirectional::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                           int alLevel) {
  iLight::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // The loaded direction is new to the frustum, which would otherwise keep the old one.
  mbDirectionChanged = true;
}

}  // namespace vyke
