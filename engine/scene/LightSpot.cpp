/*
 * Derives a spot light's matrices, frustum and bounds from its transform, radius, cone and mask.
 * Setters only raise mbProjectionUpdated; GetProjectionMatrix clears it and raises one flag for
 * the view-projection matrix and one for the frustum, so each is still rebuilt whichever getter
 * runs first. Moves are noticed by comparing the transform update count with the count stored at
 * the last build.
 */
#include "engine/scene/LightSpot.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Material.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kMinNearClip = 0.001f;
constexpr float kMinProjectionNear = 0.00001f;

// Maps -1..1 to 0..1 on x, y and z.
const cMatrixf kBiasMatrix(0.5f, 0, 0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, 1);

}  // namespace

// The field of view and its tangent and cosine have no initialisers in the class, so SetFOV must
// run before anything builds a projection or frustum.
cLightSpot::cLightSpot(const tString& asName, cResources* apResources)
    : iLight(asName, apResources, eLightType_Spot), mpFrustum(std::make_unique<cFrustum>()) {
  mfRadius = 100;
  mpOcclusionCullingData = std::make_unique<cOcclusionCullingData>();
  SetFOV(cMath::ToRad(60));
  UpdateBoundingVolumeTransform();
}

cLightSpot::~cLightSpot() = default;

// GetProjectionMatrix looks at nothing but its flag, so a new radius reaches the far plane through
// it.
void cLightSpot::SetRadius(float afX) {
  StoreRadius(afX);
  UpdateWorldTransform(true);
  mbProjectionUpdated = true;
}

// The angle is the full vertical one in radians.
void cLightSpot::SetFOV(float afAngle) {
  mbProjectionUpdated = true;
  mfFOV = afAngle;
  mfTanHalfFOV = std::tan(mfFOV * 0.5f);
  mfCosHalfFOV = std::cos(mfFOV * 0.5f);
}

void cLightSpot::SetAspect(float afX) {
  mfAspect = afX;
  mbProjectionUpdated = true;
}

void cLightSpot::SetNearClipPlane(float afX) {
  mbProjectionUpdated = true;
  mfNearClipPlane = std::max(afX, kMinNearClip);
}

// With radius 100 and the farthest mask corner 30 units ahead, the result is 30.
float cLightSpot::CalcFarPlane() {
  float fFar = mfRadius;
  if (cLightMaskBox* pMask = GetMask()) {
    // The light shines against this axis, so the negated dot product below is the depth in front
    // of it. Starting from 0 makes corners behind the light count as 0.
    const cVector3f vBack = GetViewMatrix().GetForward();
    const cVector3f vPos = GetWorldPosition();
    const cBoundingVolume* pBV = pMask->GetBoundingVolume();
    const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
    float fFarthest = 0;
    for (int i = 0; i < 8; ++i) {
      // Each bit of i picks one axis: i = 5 takes the largest x, the smallest y and the largest z.
      const cVector3f vCorner((i & 1) ? vMax.x : vMin.x, (i & 2) ? vMax.y : vMin.y, (i & 4) ? vMax.z : vMin.z);
      fFarthest = std::max(fFarthest, -cMath::Vector3Dot(vBack, vCorner - vPos));
    }
    if (fFar > fFarthest) fFar = fFarthest;
  }
  // A mask wholly behind the light gives 0; staying beyond the near plane keeps the projection
  // from dividing by zero.
  return std::max(fFar, mfNearClipPlane + 0.0001f);
}

const cMatrixf& cLightSpot::GetViewMatrix() {
  if (mlViewMatrixCount != GetTransformUpdateCount()) {
    m_mtxView = cMath::MatrixInverse(GetWorldMatrix());
    mlViewMatrixCount = GetTransformUpdateCount();
  }
  return m_mtxView;
}

const cMatrixf& cLightSpot::GetProjectionMatrix() {
  if (mbProjectionUpdated) {
    const float fFar = CalcFarPlane();
    const float fNear = std::max(mfNearClipPlane, kMinProjectionNear);
    m_mtxProjection = cMatrixf(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // At 60 degrees and aspect 1 both scales are about 1.73; aspect 2 halves the one for x.
    m_mtxProjection.m[0][0] = 1.0f / (mfAspect * mfTanHalfFOV);
    m_mtxProjection.m[1][1] = 1.0f / mfTanHalfFOV;
    m_mtxProjection.m[2][2] = -(fFar + fNear) / (fFar - fNear);
    m_mtxProjection.m[2][3] = -2 * fFar * fNear / (fFar - fNear);
    m_mtxProjection.m[3][2] = -1;
    mbProjectionUpdated = false;
    mbViewProjUpdated = true;
    mbFrustumUpdated = true;
  }
  return m_mtxProjection;
}

const cMatrixf& cLightSpot::GetViewProjMatrix() {
  if (mlViewProjMatrixCount != GetTransformUpdateCount() || mbViewProjUpdated || mbProjectionUpdated) {
    // The bias works before the divide by w: 0.5x + 0.5w turns into 0.5(x/w) + 0.5.
    m_mtxViewProjection = cMath::MatrixMul(kBiasMatrix, cMath::MatrixMul(GetProjectionMatrix(), GetViewMatrix()));
    // Cleared after the product, since GetProjectionMatrix may have raised it on the way.
    mbViewProjUpdated = false;
    mlViewProjMatrixCount = GetTransformUpdateCount();
  }
  return m_mtxViewProjection;
}

cFrustum* cLightSpot::GetFrustum() {
  // A mask moves on its own, so with one the far plane is looked at on every call.
  const bool bMaskMoved = GetMask() && CalcFarPlane() != mfFrustumFarPlane;
  if (mlFrustumMatrixCount != GetTransformUpdateCount() || mbFrustumUpdated || mbProjectionUpdated || bMaskMoved) {
    const float fFar = CalcFarPlane();
    // Without this the projection would keep the old far distance after a mask or light has moved.
    if (fFar != mfFrustumFarPlane) mbProjectionUpdated = true;
    const cMatrixf mtxProj = GetProjectionMatrix();
    mpFrustum->SetupPerspectiveProj(mtxProj, GetViewMatrix(), fFar,
                                    mfNearClipPlane > kMinProjectionNear ? mfNearClipPlane : kMinProjectionNear,
                                    mfFOV, mfAspect, GetWorldPosition());
    mfFrustumFarPlane = fFar;
    // GetProjectionMatrix above may have raised this flag, so it is cleared last.
    mbFrustumUpdated = false;
    mlFrustumMatrixCount = GetTransformUpdateCount();
  }
  return mpFrustum.get();
}

void cLightSpot::UpdateBoundingVolume() {
  *mpBoundingVolume = GetFrustum()->GetBoundingVolume();
  if (GetMask()) {
    ClipBoundingVolumeToMask();
    mpBoundingVolume->UpdateSize();
    mpFrustum->SetBoundingVolume(mpBoundingVolume);
  }
}

bool cLightSpot::CollidesWithBV(cBoundingVolume* apBV) {
  if (apBV == nullptr) {
    Error(eLogLabel_Scene, "Spot light '%s' can't test a null bounding volume!\n", GetName().c_str());
    return false;
  }
  // The cheap volume test goes first and also respects the mask's clipping.
  if (!cMath::CheckBVIntersection(*GetBoundingVolume(), *apBV)) return false;
  return GetFrustum()->CollideBoundingVolume(apBV) != eCollision_Outside;
}

bool cLightSpot::CollidesWithFrustum(cFrustum* apFrustum) {
  if (apFrustum == nullptr) {
    Error(eLogLabel_Scene, "Spot light '%s' can't test a null frustum!\n", GetName().c_str());
    return false;
  }
  // The cone can reach into the frustum while the part the mask leaves does not.
  if (GetMask() && apFrustum->CollideBoundingVolume(GetBoundingVolume()) == eCollision_Outside) return false;
  return apFrustum->CollideFrustum(GetFrustum()) != eCollision_Outside;
}

void cLightSpot::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iLight::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cLightSpot";
  for (auto [sName, pMember] : {std::pair<const char*, const float*>{"mfFOV", &mfFOV},
                                {"mfAspect", &mfAspect},
                                {"mfNearClipPlane", &mfNearClipPlane}})
    alstMemberVars.emplace_back(sClass, sName, alLevel, MemberOffset(*pMember), sizeof(float), eSavedVarType_Float);
}

void cLightSpot::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iLight::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cLightSpot::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iLight::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Passing each loaded value through its setter derives the tangent and cosine again and lifts a
  // near plane of 0 to 0.001.
  SetFOV(mfFOV);
  SetAspect(mfAspect);
  SetNearClipPlane(mfNearClipPlane);
}

}  // namespace vyke
