#include "engine/graphics/LightInstanceData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/ShadowMapJob.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightSpot.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Color.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr int kGoboDiffuseBit = 1;
constexpr int kGoboSpecularBit = 2;

void SetRow(float* apDest, int alRow, float afX, float afY, float afZ, float afW) {
  float* pRow = apDest + alRow * 4;
  pRow[0] = afX;
  pRow[1] = afY;
  pRow[2] = afZ;
  pRow[3] = afW;
}

void SetRow(float* apDest, int alRow, const cVector3f& avV, float afW) { SetRow(apDest, alRow, avV.x, avV.y, avV.z, afW); }

void SetMatrixRows(float* apDest, int alFirstRow, const cMatrixf& a_mtx, bool abTranspose) {
  const cMatrixf mtx = abTranspose ? a_mtx.GetTranspose() : a_mtx;
  std::memcpy(apDest + alFirstRow * 4, &mtx.m[0][0], 64);
}

cColor MulSquared(const cColor& aColor, const cColor& aAmbient) {
  return cColor(aColor.r * aAmbient.r * aAmbient.r, aColor.g * aAmbient.g * aAmbient.g,
                aColor.b * aAmbient.b * aAmbient.b, aColor.a * aAmbient.a);
}

bool HasGobo(iLight* apLight) { return apLight->GetGoboTexture() != nullptr; }

}  // namespace

uint32_t cLightInstanceData::GetProgramFlags(iLight* apLight, bool abShadowed, uint32_t alBaseFlags,
                                             const cLightProgramContext& aContext) {
  uint32_t lFlags = alBaseFlags | eDeferredLightFlag_UseTranslucency;
  if (apLight->GetDiffuseColor().a > 0) lFlags |= eDeferredLightFlag_UseSpecular;
  if (HasGobo(apLight)) {
    lFlags |= eDeferredLightFlag_UseGobo;
    if (apLight->GetLightMode() & kGoboDiffuseBit) lFlags |= eDeferredLightFlag_GoboType_Diffuse;
    if (apLight->GetLightMode() & kGoboSpecularBit) lFlags |= eDeferredLightFlag_GoboType_Specular;
    if (!aContext.mbRenderWorldReflection || apLight->GetCheapGobo()) lFlags |= eDeferredLightFlag_Gobo_Derivate;
  }
  if (aContext.mbUnderwaterFog) lFlags |= eDeferredLightFlag_UseUnderwaterFog;
  switch (apLight->GetLightType()) {
    case eLightType_Directional: lFlags |= eDeferredLightFlag_LightType_Directional; break;
    case eLightType_Spot: lFlags |= eDeferredLightFlag_LightType_Spot; break;
    case eLightType_Point: lFlags |= eDeferredLightFlag_LightType_Point; break;
    default: break;
  }
  if (apLight->GetMask()) lFlags |= eDeferredLightFlag_BoxMask;
  if (abShadowed) {
    lFlags |= eDeferredLightFlag_UseShadowMap;
    if (apLight->GetLightType() == eLightType_Spot && static_cast<cLightSpot*>(apLight)->GetShadowFadeRange() >= 0)
      lFlags |= eDeferredLightFlag_UseShadowFade;
  }
  if (aContext.mbDebugComplexity) lFlags |= eDeferredLightFlag_DebugComplexity;
  return lFlags;
}

int cLightInstanceData::GetRowCount(iLight* apLight, bool abHasShadowJob, bool abDirectionalShadowRendered,
                                    bool abComplexityView) {
  const eLightType type = apLight->GetLightType();
  if (type == eLightType_Box) {
    if (static_cast<cLightBox*>(apLight)->GetUseSphericalHarmonics()) return abComplexityView ? 10 : 18;
    return abComplexityView ? 10 : 9;
  }
  int lRows = 7;
  if (type == eLightType_Spot) {
    const int lMode = apLight->GetLightMode();
    if (HasGobo(apLight) && (lMode & kGoboSpecularBit))
      lRows = 13;
    else if (HasGobo(apLight) && (lMode & kGoboDiffuseBit))
      lRows = 11;
    else
      lRows = 12;
    if (apLight->GetCastShadows() && abHasShadowJob) ++lRows;
  }
  if (type == eLightType_Directional && abDirectionalShadowRendered) ++lRows;
  if (apLight->GetMask()) lRows += type == eLightType_Spot ? 3 : 2;
  if (abComplexityView) ++lRows;
  return lRows;
}

bool cLightInstanceData::CalcLightVolumeMatrix(cMatrixf& a_mtxOut, iLight* apLight, float afScale) {
  const eLightType type = apLight->GetLightType();
  if (type == eLightType_Directional) return false;
  if (apLight->GetMask()) {
    cBoundingVolume* pBV = apLight->GetBoundingVolume();
    const cVector3f vMin = pBV->GetMin();
    const cVector3f vMax = pBV->GetMax();
    a_mtxOut = cMath::MatrixScale(vMax - vMin);
    a_mtxOut.SetTranslation((vMax + vMin) * 0.5f);
    return true;
  }
  const float fRadius = apLight->GetRadius();
  switch (type) {
    case eLightType_Point:
      a_mtxOut = cMath::MatrixMul(apLight->GetWorldMatrix(),
                                  cMath::MatrixScale(cVector3f(afScale * fRadius, afScale * fRadius, afScale * fRadius)));
      return true;
    case eLightType_Spot: {
      auto* pSpot = static_cast<cLightSpot*>(apLight);
      const float fY = fRadius * pSpot->GetTanHalfFOV() * 2;
      a_mtxOut = cMath::MatrixMul(apLight->GetWorldMatrix(),
                                  cMath::MatrixScale(cVector3f(fY * pSpot->GetAspect(), fY, fRadius)));
      return true;
    }
    case eLightType_Box:
      a_mtxOut = cMath::MatrixScale(static_cast<cLightBox*>(apLight)->GetSize());
      a_mtxOut.SetTranslation(apLight->GetWorldPosition());
      return true;
    default: return false;
  }
}

float cLightInstanceData::GetCameraDistance(iLight* apLight, const cVector3f& avCameraPos) {
  cBoundingVolume* pBV = apLight->GetBoundingVolume();
  const float fDist = cMath::Vector3Dist(avCameraPos, pBV->GetWorldCenter()) - pBV->GetRadius() * std::sqrt(0.5f);
  return std::max(fDist, 0.0f);
}

void cLightInstanceData::WriteRecord(float* apDest, int alRows, iLight* apLight, const cLightRecordContext& aContext,
                                     float afComplexity) {
  if (alRows <= 0) return;
  // The record is built whole and then cut to the batch's row count, so a light never writes
  // past its rows, and rows it leaves unused are zero.
  float vScratch[kMaxRows * 4] = {};
  float* pRows = vScratch;
  int lRow = 0;

  cMatrixf mtxVolume = cMatrixf_Identity;
  if (CalcLightVolumeMatrix(mtxVolume, apLight, kVolumeScale)) SetMatrixRows(pRows, 0, mtxVolume, aContext.mbTranspose);
  lRow = 4;

  const cColor color = apLight->GetDiffuseColor().ToLinearSpaceScaled(apLight->GetBrightness() * aContext.mfFade, 2, false);
  const eLightType type = apLight->GetLightType();

  if (type == eLightType_Box) {
    auto* pBox = static_cast<cLightBox*>(apLight);
    SetRow(pRows, lRow++, apLight->GetLocalPosition() - aContext.mvCameraPos, 0);
    SetRow(pRows, lRow++, pBox->GetSize() * 0.5f, 0);
    const cColor sky = MulSquared(color, pBox->GetAmbientColorSky());
    const cColor ground = MulSquared(color, pBox->GetAmbientColorGround());
    SetRow(pRows, lRow++, sky.r, sky.g, sky.b, sky.a);
    SetRow(pRows, lRow++, ground.r, ground.g, ground.b, ground.a);
    SetRow(pRows, lRow++, apLight->GetFalloffPow(), pBox->GetBevel(), pBox->GetWeight() * aContext.mfFade, 0);
    if (pBox->GetUseSphericalHarmonics() && !aContext.mbComplexityView) {
      for (const cVector3f& vCoeff : pBox->GetIrradiance()) SetRow(pRows, lRow++, vCoeff, 0);
    }
  } else {
    // A light of radius 0 gives 0 rather than an infinite inverse radius.
    const double fInvRadius = apLight->GetRadius() != 0 ? 1.0 / static_cast<double>(apLight->GetRadius()) : 0.0;
    SetRow(pRows, lRow++, apLight->GetWorldPosition(), static_cast<float>(fInvRadius));
    SetRow(pRows, lRow++, color.r, color.g, color.b, color.a);
    const float fTranslucency = apLight->GetTranslucency();
    SetRow(pRows, lRow++, apLight->GetFalloffPow() * 2, fTranslucency * fTranslucency * 0.5f,
           apLight->GetTypeSpecificScalar(), 0);

    const bool bGobo = HasGobo(apLight);
    const int lMode = apLight->GetLightMode();
    if (type == eLightType_Spot) {
      auto* pSpot = static_cast<cLightSpot*>(apLight);
      SetMatrixRows(pRows, lRow, pSpot->GetViewProjMatrix(), aContext.mbTranspose);
      lRow += 4;
      if (bGobo && (lMode & kGoboSpecularBit)) {
        const float fD = pSpot->GetTanHalfFOV() * pSpot->GetNearClipPlane();
        const cMatrixf& mtxWorld = apLight->GetWorldMatrix();
        SetRow(pRows, lRow++, cMath::MatrixMul3x3(mtxWorld, cVector3f(0, 1 / fD, 0)), 0);
        SetRow(pRows, lRow++, cMath::MatrixMul3x3(mtxWorld, cVector3f(1 / (fD * pSpot->GetAspect()), 0, 0)), 0);
      } else if (!bGobo || !(lMode & kGoboDiffuseBit)) {
        SetRow(pRows, lRow++, pSpot->GetSpotFalloffPow() * 2, 0, 0, 0);
      }
      if (apLight->GetCastShadows() && aContext.mpShadowJob && aContext.mpShadowJob->mpDepthTexture) {
        const float fBlur = apLight->GetShadowMapBlurAmount() / 1024.0f;
        const float fMax = pSpot->GetShadowFadeRange();
        const float fDist = GetCameraDistance(apLight, aContext.mvCameraPos);
        const float fFade = std::clamp((fDist - fMax * 0.875f) / (fMax * 0.125f + 0.0001f), 0.0f, 1.0f);
        SetRow(pRows, lRow++, fBlur, fBlur, fFade, 0);
      }
      if (apLight->GetMask() && bGobo && (lMode & kGoboSpecularBit))
        SetRow(pRows, lRow++, cMath::MatrixMul3x3(apLight->GetWorldMatrix(), cVector3f(0, 0, 1)), 0);
    }
    if (type == eLightType_Directional && aContext.mbDirectionalShadowRendered) {
      const float fBlur = apLight->GetShadowMapBlurAmount();
      SetRow(pRows, lRow++, fBlur / 8192.0f, fBlur / 2048.0f, 0, 0);
    }
    if (cLightMaskBox* pMask = apLight->GetMask()) {
      SetRow(pRows, lRow++, pMask->GetWorldPosition(), 0);
      SetRow(pRows, lRow++, pMask->GetBoxSize(), 0);
    }
  }
  const int lRows = std::min(alRows, kMaxRows);
  if (aContext.mbComplexityView) SetRow(pRows, lRows - 1, afComplexity, afComplexity, afComplexity, afComplexity);
  std::memcpy(apDest, pRows, sizeof(float) * 4 * static_cast<size_t>(lRows));
  if (alRows > lRows) std::memset(apDest + lRows * 4, 0, sizeof(float) * 4 * static_cast<size_t>(alRows - lRows));
}

float cLightInstanceData::GetLightComplexity(iLight* apLight, const cShadowMapJob* apShadowJob) {
  float fCost = 4;
  if (apLight->GetLightType() == eLightType_Box) {
    fCost = static_cast<cLightBox*>(apLight)->GetUseSphericalHarmonics() ? 8.0f : 4.0f;
  } else if (apShadowJob) {
    float fK = 1.0f;
    switch (apShadowJob->mlSizeIndex) {
      case 0: fK = 0.7f; break;
      case 1: fK = 1.0f; break;
      case 2: fK = 1.5f; break;
      default: break;
    }
    fCost = static_cast<float>(apShadowJob->mlCasterCount) * fK + 20;
    if (apLight->GetShadowCastersAffected() == 1) fCost *= 0.25f;
  }
  return fCost * 0.4f / 128.0f;
}

void cLightInstanceData::WriteInt(unsigned char* apBlock, int alOffset, int32_t alValue) {
  std::memcpy(apBlock + alOffset, &alValue, 4);
}

void cLightInstanceData::WriteFloats(unsigned char* apBlock, int alOffset, const float* apValues, int alCount) {
  std::memcpy(apBlock + alOffset, apValues, sizeof(float) * static_cast<size_t>(alCount));
}

void cLightInstanceData::WriteMatrix(unsigned char* apBlock, int alOffset, const cMatrixf& a_mtx, bool abTranspose) {
  const cMatrixf mtx = abTranspose ? a_mtx.GetTranspose() : a_mtx;
  std::memcpy(apBlock + alOffset, &mtx.m[0][0], 64);
}

void cLightInstanceData::WriteDirectionalBlock(unsigned char* apBlock, cLightDirectional* apLight,
                                               const cMatrixf& a_mtxView, const cMatrixf& a_mtxInvView) {
  const cVector3f vToLight = apLight->GetDirection() * -1.0f;
  if (apLight->GetGoboTexture()) {
    const cVector3f vRight = cMath::Vector3Cross(cVector3f(0, 1, 0), vToLight);
    const cVector3f vUp = cMath::Vector3Cross(vToLight, vRight);
    cMatrixf mtxRot = cMatrixf_Identity;
    mtxRot.SetRight(vRight);
    mtxRot.SetUp(vUp);
    mtxRot.SetForward(vToLight);
    const cVector2f& vScale = apLight->GetGoboScale();
    // A gobo scale of 0 on an axis gives 0 there rather than an infinite factor.
    const cMatrixf mtxScale = cMath::MatrixScale(cVector3f(vScale.x != 0 ? 1 / vScale.x : 0,
                                                           vScale.y != 0 ? 1 / vScale.y : 0, 0));
    WriteMatrix(apBlock, kDirGoboMatrixOffset, cMath::MatrixMul(cMath::MatrixMul(mtxScale, mtxRot), a_mtxInvView), true);
  }
  const cVector3f vViewDir = cMath::MatrixMul3x3(a_mtxView, vToLight);
  const float vDir[3] = {vViewDir.x, vViewDir.y, vViewDir.z};
  WriteFloats(apBlock, kDirLightDirOffset, vDir, 3);
  const float fBrightness = apLight->GetBrightness();
  const cColor sky = apLight->GetAmbientColorSky().ToLinearSpace(2, false);
  const cColor ground = apLight->GetAmbientColorGround().ToLinearSpace(2, false);
  const float vSky[3] = {sky.r * fBrightness, sky.g * fBrightness, sky.b * fBrightness};
  const float vGround[3] = {ground.r * fBrightness, ground.g * fBrightness, ground.b * fBrightness};
  WriteFloats(apBlock, kDirAmbientSkyOffset, vSky, 3);
  WriteFloats(apBlock, kDirAmbientGroundOffset, vGround, 3);
}

}  // namespace vyke
