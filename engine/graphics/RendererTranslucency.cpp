// What translucent objects need beyond their draw: the facing test and screen rectangle of
// refraction copies, the light probes of lit translucent objects (computed by jobs), and the
// colour of the fog areas in front of an object.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kSHBand0 = 0.28209478f;
// Point and spot lights use this pair: the first scales the constant term, the second the three
// directional terms.
constexpr float kSHPointBand0 = 0.070523694f;
constexpr float kSHPointBand1 = 0.05758236f;

// An index other than 0 or 1 gives z. The probe code also uses this to pick a colour channel out
// of an irradiance vector.
float Axis(const cVector3f& avV, int alAxis) { return alAxis == 0 ? avV.x : (alAxis == 1 ? avV.y : avV.z); }

float BoxVolume(const cVector3f& avMin, const cVector3f& avMax) {
  const cVector3f v = avMax - avMin;
  // Negative sides count as zero, so the crossed corners of two boxes that do not overlap give
  // volume 0; otherwise two negative sides would multiply to a positive volume.
  return std::max(v.x, 0.0f) * std::max(v.y, 0.0f) * std::max(v.z, 0.0f);
}

bool BoxesIntersect(const cVector3f& aMinA, const cVector3f& aMaxA, const cVector3f& aMinB, const cVector3f& aMaxB) {
  // Boxes that only touch count as intersecting.
  return aMinA.x <= aMaxB.x && aMaxA.x >= aMinB.x && aMinA.y <= aMaxB.y && aMaxA.y >= aMinB.y &&
         aMinA.z <= aMaxB.z && aMaxA.z >= aMinB.z;
}

// The ray from the camera (in the unit box's space) along avDir against the six faces of
// [-0.5, 0.5]^3: false without a hit, else the nearest and farthest kept parameters.
bool RayUnitBox(const cVector3f& avStart, const cVector3f& avDir, float& afNear, float& afFar) {
  bool bHit = false;
  afNear = 1e30f;
  afFar = -1e30f;
  for (int lAxis = 0; lAxis < 3; ++lAxis) {
    const float fDir = Axis(avDir, lAxis);
    // A ray almost parallel to this pair of faces is left to the other axes, which avoids dividing
    // by a value near zero.
    if (std::abs(fDir) < 1e-4f) continue;
    for (float fFace : {-0.5f, 0.5f}) {
      const float t = (fFace - Axis(avStart, lAxis)) / fDir;
      // Hits behind the start are dropped, so from inside the box only the exit remains and near
      // and far are normally equal.
      if (t < 0) continue;
      const cVector3f vHit = avStart + avDir * t;
      // The margin above 0.5 keeps hits on an edge or corner that rounding pushes slightly
      // outside.
      if (std::abs(vHit.x) > 0.5001f || std::abs(vHit.y) > 0.5001f || std::abs(vHit.z) > 0.5001f) continue;
      bHit = true;
      afNear = std::min(afNear, t);
      afFar = std::max(afFar, t);
    }
  }
  return bHit && afFar >= 0;
}

// Finds how far the line from the camera to the object's centre runs through the fog and turns
// that length into alpha. Zero alpha means that the area adds nothing.
cColor FogAreaColor(const cFogAreaRenderRecord& aRecord, const cVector3f& avCameraPos, const cVector3f& avCentre,
                    float afScalar) {
  const cColor kNone(0, 0, 0, 0);
  auto* pArea = static_cast<cFogArea*>(aRecord.mpFogArea);
  if (pArea == nullptr) return kNone;
  const cVector3f vToCentre = avCentre - avCameraPos;
  const float b = vToCentre.Length();
  if (b <= 0) return kNone;
  // The direction has unit length before the transform and is not normalised after it, so the ray
  // parameters stay world distances comparable with b. For a box 10 units long on x and a viewer
  // at x = -1 in box space looking along x, the direction becomes 0.1, which gives tNear 5 and
  // tFar 15.
  const cVector3f vDir = cMath::MatrixMul3x3(aRecord.m_mtxInvBoxSpace, vToCentre / b);
  float tNear = 0, tFar = 0;
  if (!RayUnitBox(aRecord.mvViewerPosInBox, vDir, tNear, tFar)) return kNone;
  const bool bInside = aRecord.mbInsideNearPlane;
  // The object's centre lies in front of the box, so no fog is between it and the camera.
  if (!bInside && b < tNear) return kNone;
  float L = 0;
  // With the backside flag the fog ends at the far face; without it the fog runs on to the object.
  // With tNear 5, tFar 15 and an object at 20, seen from outside, L is 10 with the flag and 15
  // without.
  if (bInside)
    L = pArea->GetShowBacksideWhenInside() ? std::min(b, tFar) : b;
  else
    L = pArea->GetShowBacksideWhenOutside() ? std::min(b - tNear, tFar - tNear) : b - tNear;
  if (L <= 0) return kNone;

  cColor color = pArea->GetColor().ToLinearSpaceScaled(pArea->GetBrightness(), 2, false);
  const float fStart = pArea->GetStart();
  // A larger scalar brings the end closer, so the fog reaches full strength over a shorter length.
  const float fEnd = pArea->GetEnd() / afScalar;
  if (L < fStart) return kNone;
  if (L > fEnd) return color;
  // With start 2, end 12 and L 7 this gives 0.5, and a falloff exponent of 2 then lowers it to
  // 0.25.
  float a = (L - fStart) / (fEnd - fStart);
  if (pArea->GetFalloffExp() != 1) a = std::pow(a, pArea->GetFalloffExp());
  color.a *= a;
  return color;
}

}  // namespace

void cLitTranslucentJob::Execute(int alThreadId) {
  (void)alThreadId;
  for (int i = 0; i < mlCount; ++i) mpRenderer->ComputeLitTranslucentProbe(mpFirst[i].first, mpFirst[i].second);
}

// Answers true whenever the question does not apply: missing input, another render type, or a mesh
// that is not planar. Only a planar mesh seen from behind or exactly edge-on gives false.
bool iRenderer::IsPlaneFacingCamera(iRenderable* apObject, cFrustum* apFrustum) {
  if (apObject == nullptr || apFrustum == nullptr) return true;
  const int lType = apObject->GetRenderType();
  iVertexBuffer* pVtx = nullptr;
  cMatrixf mtxWorld;
  if (lType == eRenderableType_SubMesh) {
    auto* pEntity = static_cast<cSubMeshEntity*>(apObject);
    pVtx = pEntity->GetSubMesh() ? pEntity->GetSubMesh()->GetVertexBuffer() : nullptr;
    mtxWorld = pEntity->GetWorldMatrix();
  } else if (lType == eRenderableType_GuiSet) {
    pVtx = apObject->GetVertexBuffer();
    const cMatrixf* pMatrix = apObject->GetModelMatrix(apFrustum);
    mtxWorld = pMatrix ? *pMatrix : cMatrixf_Identity;
  } else {
    return true;
  }
  if (pVtx == nullptr || !pVtx->IsPlanar()) return true;
  const cVector3f vNormal = cMath::MatrixMul3x3(mtxWorld, pVtx->GetPlaneNormal());
  const cVector3f vPoint = cMath::MatrixMul(mtxWorld, pVtx->GetPlanePosition());
  // Only the sign matters, so the transformed normal need not have unit length.
  return cMath::Vector3Dot(vPoint - apFrustum->GetOrigin(), vNormal) < 0;
}

// Grows the object's screen rectangle by one margin on both axes and limits it to the screen. The
// object and frustum must not be null. A tangent of 0 asks for it to be computed from the
// frustum's field of view.
cRect2l iRenderer::GetExpandedScreenRect(iRenderable* apObject, float afFactor, cFrustum* apFrustum,
                                         const cVector2l& avScreenSize, float afTanHalfFov) {
  if (afTanHalfFov == 0) afTanHalfFov = std::tan(apFrustum->GetFOV() * 0.5f);
  cRect2l rect;
  cMath::GetClipRectFromBV(rect, *apObject->GetRenderBV(), *apFrustum, avScreenSize, afTanHalfFov);
  // The larger of the two margins is used: at 1920 by 1080 with factor 0.125 they are 240 and 135,
  // so e is 240.
  const int e = std::max(static_cast<int>(static_cast<float>(avScreenSize.x) * afFactor),
                         static_cast<int>(static_cast<float>(avScreenSize.y) * afFactor));
  cRect2l out;
  out.x = std::max(rect.x - e, 0);
  out.y = std::max(rect.y - e, 0);
  out.w = std::min(rect.w + 2 * e, avScreenSize.x - out.x);
  out.h = std::min(rect.h + 2 * e, avScreenSize.y - out.y);
  return out;
}

float iRenderer::GetObjectViewDepth(iRenderable* apObject) {
  cBoundingVolume* pBV = apObject->GetRenderBV();
  cVector3f vPoint = pBV->GetWorldCenter();
  cMaterial* pMaterial = apObject->GetMaterial();
  iMaterialType* pType = pMaterial ? pMaterial->GetType() : nullptr;
  // A translucent object that is not a decal is measured where the line from the camera to its
  // centre meets its box, so a large one is not judged by a centre far behind its surface. If
  // there is no hit, the centre stays.
  if (mpCurrentFrustum && pType && pType->IsTranslucent() && !pType->IsDecal()) {
    cVector3f vHit;
    if (cMath::CheckAABBLineIntersection(pBV->GetMin(), pBV->GetMax(), mpCurrentFrustum->GetOrigin(), vPoint, &vHit,
                                         nullptr))
      vPoint = vHit;
  }
  // Without a frustum the depth is the plain world z.
  if (mpCurrentFrustum == nullptr) return vPoint.z;
  return cMath::MatrixMul(mpCurrentFrustum->GetViewMatrix(), vPoint).z;
}

// Splits the lit translucent objects into jobs that each fill a run of probes. The jobs hold
// pointers into mvLightLevelObjects, so that list must not grow or be reordered until they have
// finished.
void iRenderer::StartLitTranslucentJobs() {
  if (mpCurrentRenderList == nullptr || mpCurrentRenderList->mvLightLevelObjects.empty()) return;
  auto& vEntries = mpCurrentRenderList->mvLightLevelObjects;
  // Box lights blend in order: replacing ones first, or they would wipe what the others added.
  mpCurrentRenderList->SortBoxLights();
  // The job array is sized once and then reused, with 4 jobs per worker plus 4: 8 workers give 36.
  // Its elements must stay in place while jobs run, since the job manager is given their
  // addresses.
  if (mvLitTranslucentJobs.empty()) {
    const int lWorkers = mpJobManager ? static_cast<int>(mpJobManager->GetWorkerCount()) : 0;
    mvLitTranslucentJobs.resize(static_cast<size_t>(4 * lWorkers + 4));
    mvLitTranslucentJobSizes.resize(mvLitTranslucentJobs.size());
  }
  const int lJobs = static_cast<int>(mvLitTranslucentJobs.size());
  cMath::DistributeEvenly(mvLitTranslucentJobSizes.data(), lJobs, static_cast<int>(vEntries.size()));
  int lFirst = 0;
  for (int i = 0; i < lJobs; ++i) {
    const int lCount = mvLitTranslucentJobSizes[static_cast<size_t>(i)];
    cLitTranslucentJob& job = mvLitTranslucentJobs[static_cast<size_t>(i)];
    job.mpRenderer = this;
    job.mpFirst = vEntries.data() + lFirst;
    job.mlCount = lCount;
    // Stopping here relies on the empty shares coming last, as when there are fewer objects than
    // jobs.
    if (lCount == 0) break;
    lFirst += lCount;
    // Without a job manager the probes are computed here, at once.
    if (mpJobManager)
      mpJobManager->AddJob(&job, false);
    else
      job.Execute(0);
  }
  if (mpJobManager) mpJobManager->StartJobs();
}

// Gathers box lights, sky light, and point and spot lights into one probe of 16 floats at apDest.
// It runs on job threads and reads the current render list and world, so both must stay unchanged
// until the jobs are done.
void iRenderer::ComputeLitTranslucentProbe(iRenderable* apObject, float* apDest) {
  if (apObject == nullptr || apDest == nullptr) return;
  cBoundingVolume* pBV = apObject->GetRenderBV();
  const cVector3f vMin = pBV->GetMin();
  const cVector3f vMax = pBV->GetMax();
  const float fVolume = BoxVolume(vMin, vMax);
  // A box without volume gets 0 here, so local lights add nothing to it and only the sky light can
  // remain.
  const float fInvVolume = fVolume > 0 ? 1.0f / fVolume : 0.0f;

  // Per channel c1, c2, c3, c0.
  float v[3][4] = {};
  // The small starting weight keeps the division after the loop defined when no box light
  // contributes.
  float w = 1.5259022e-5f;
  if (mpCurrentRenderList) {
    // In the sorted order of the box-light list, which the job start-up sets.
    for (iRenderable* pRenderable : mpCurrentRenderList->mvBoxLights) {
      auto* pLight = static_cast<iLight*>(pRenderable);
      cBoundingVolume* pLightBV = pLight->GetBoundingVolume();
      if (pLightBV == nullptr || !BoxesIntersect(pLightBV->GetMin(), pLightBV->GetMax(), vMin, vMax)) continue;
      auto* pBox = static_cast<cLightBox*>(pLight);
      const cVector3f vLMin = pLightBV->GetMin(), vLMax = pLightBV->GetMax();
      const float o = std::min(BoxVolume(cMath::Vector3Max(vMin, vLMin), cMath::Vector3Min(vMax, vLMax)),
                               0.5f * BoxVolume(vLMin, vLMax));
      const float I = pBox->GetWeight() * o * fInvVolume;
      if (!(I > 0)) continue;
      const cColor k = pBox->GetDiffuseColor().ToLinearSpaceScaled(pBox->GetBrightness(), 2, false);
      const float vK[3] = {k.r, k.g, k.b};
      float vContribution[3][4] = {};
      const bool bIrradiance = pBox->GetIrradianceSetNum() > 0;
      for (int ch = 0; ch < 3; ++ch) {
        if (bIrradiance) {
          const auto& vIrr = pBox->GetIrradiance();
          // Irradiance entries 1 to 3 go to slots 0 to 2 and entry 0 goes to slot 3, the constant
          // term.
          for (int j = 0; j < 3; ++j) vContribution[ch][j] = vK[ch] * Axis(vIrr[static_cast<size_t>(j + 1)], ch);
          vContribution[ch][3] = vK[ch] * Axis(vIrr[0], ch);
        } else {
          vContribution[ch][3] = vK[ch] * kSHBand0;
        }
      }
      for (int ch = 0; ch < 3; ++ch) {
        for (int j = 0; j < 4; ++j) {
          switch (pBox->GetBlendFunc()) {
            case eLightBoxBlendFunc_Replace: v[ch][j] = (1 - I) * v[ch][j] + I * (I * I * vContribution[ch][j]); break;
            case eLightBoxBlendFunc_Add: v[ch][j] += vContribution[ch][j] * I * w; break;
            default: v[ch][j] += vContribution[ch][j] * I * I; break;
          }
        }
      }
      if (pBox->GetBlendFunc() == eLightBoxBlendFunc_Replace)
        w = (1 - I) * w + I * I;
      else if (pBox->GetBlendFunc() == eLightBoxBlendFunc_Blend)
        w += I * I;
    }
  }
  // The division comes before the sky and the other lights are added, since those are plain sums
  // outside the box-light weighting.
  for (auto& vChannel : v)
    for (float& fValue : vChannel) fValue /= w;

  if (mpCurrentWorld && mpCurrentWorld->GetDirectionalLightActive()) {
    if (cLightDirectional* pSun = mpCurrentWorld->GetDirectionalLight()) {
      const cColor sky = pSun->GetAmbientColorSky(), ground = pSun->GetAmbientColorGround();
      // Sky and ground are summed before squaring: 0.3 and 0.2 give 0.5, then 0.25.
      const float vSum[3] = {sky.r + ground.r, sky.g + ground.g, sky.b + ground.b};
      for (int ch = 0; ch < 3; ++ch) v[ch][3] += vSum[ch] * vSum[ch] * pSun->GetBrightness() * kSHBand0;
    }
  }

  const tRenderableVec kNoLights;
  for (iRenderable* pRenderable : mpCurrentRenderList ? mpCurrentRenderList->mvLights : kNoLights) {
    auto* pLight = static_cast<iLight*>(pRenderable);
    // Box lights were already blended in above.
    if (pLight->GetLightType() == eLightType_Box) continue;
    cBoundingVolume* pLightBV = pLight->GetBoundingVolume();
    if (pLightBV == nullptr || !BoxesIntersect(pLightBV->GetMin(), pLightBV->GetMax(), vMin, vMax)) continue;
    const cVector3f vIMin = cMath::Vector3Max(vMin, pLightBV->GetMin());
    const cVector3f vIMax = cMath::Vector3Min(vMax, pLightBV->GetMax());
    const float r = pLight->GetRadius();
    if (r <= 0) continue;
    // Distance and direction are taken from the centre of the overlap, not of the object, so a
    // large object is lit according to the part the light reaches.
    const cVector3f C = (vIMin + vIMax) * 0.5f;
    cVector3f vDir = pLight->GetWorldPosition() - C;
    const float fDist = vDir.Length();
    if (fDist > 0) vDir = vDir / fDist;
    float a = std::max(0.0f, 1 - fDist / r);
    // A falloff of 0.5 means exponent 1, so the power is skipped. At distance 2 with radius 8, a
    // is 0.75, and a falloff of 1 squares it to 0.5625.
    if (pLight->GetFalloffPow() != 0.5f) a = std::pow(a, 2 * pLight->GetFalloffPow());
    if (a == 0) continue;
    const float fSphere = 4.0f * std::numbers::pi_v<float> / 3.0f * r * r * r;
    // Scales by the share of the object that the light covers, with the overlap capped at half the
    // light sphere's volume.
    a *= std::min(BoxVolume(vIMin, vIMax), 0.5f * fSphere) * fInvVolume;
    if (pLight->GetLightType() == eLightType_Spot) {
      auto* pSpot = static_cast<cLightSpot*>(pLight);
      if (pSpot->GetLightMode() == 2) continue;
      cBoundingVolume intersection;
      intersection.SetLocalMinMax(vIMin, vIMax);
      cVector3f vRMin, vRMax;
      if (!cMath::GetNormalizedClipRectFromBV(vRMin, vRMax, intersection, *pSpot->GetFrustum(),
                                              pSpot->GetTanHalfFOV()))
        continue;
      // The share of the projected overlap inside the spot's -1 to 1 square scales the light, as
      // does the closeness of its centre to the axis. For x from 0 to 2 and y from -1 to 1, half
      // the area is inside and its centre is at 0.5, so a quarter remains.
      const float fArea = (vRMax.x - vRMin.x) * (vRMax.y - vRMin.y);
      const cVector3f vCMin(std::clamp(vRMin.x, -1.0f, 1.0f), std::clamp(vRMin.y, -1.0f, 1.0f), 0);
      const cVector3f vCMax(std::clamp(vRMax.x, -1.0f, 1.0f), std::clamp(vRMax.y, -1.0f, 1.0f), 0);
      const float fClampedArea = (vCMax.x - vCMin.x) * (vCMax.y - vCMin.y);
      const float fNear = pSpot->GetNearClipPlane();
      const float q = (fDist - fNear) / (r - fNear);
      // q runs from 0 at the near plane to 1 at the radius. The light fades in over the first
      // eighth and out over the last 1/128.
      const float fFade = std::clamp((1 - q) * 128, 0.0f, 1.0f) * std::clamp(q * 8, 0.0f, 1.0f);
      const cVector2f vCentre((vCMin.x + vCMax.x) * 0.5f, (vCMin.y + vCMax.y) * 0.5f);
      const float fRadial = std::max(0.0f, 1 - vCentre.Length());
      a = fFade * a * (fArea > 0 ? fClampedArea / fArea : 0) * fRadial;
    }
    if (!(a > 0)) continue;
    const cColor k = pLight->GetDiffuseColor().ToLinearSpaceScaled(a * pLight->GetBrightness(), 2, false);
    const float vK[3] = {k.r, k.g, k.b};
    for (int ch = 0; ch < 3; ++ch) {
      v[ch][3] += vK[ch] * kSHPointBand0;
      // If the light sits exactly at the overlap's centre, vDir is zero and only the constant term
      // grows.
      for (int j = 0; j < 3; ++j) v[ch][j] += vK[ch] * kSHPointBand1 * Axis(vDir, j);
    }
  }

  for (int ch = 0; ch < 3; ++ch)
    for (int j = 0; j < 4; ++j) apDest[ch * 4 + j] = v[ch][j];
  // The fourth row is unused padding but is still written, so the caller has to provide all 16
  // floats.
  for (int j = 12; j < 16; ++j) apDest[j] = 0;
}

float* iRenderer::FindLitTranslucentData(iRenderable* apObject) {
  if (mpCurrentRenderList == nullptr) return nullptr;
  return mpCurrentRenderList->FindLightLevelBlock(apObject);
}

cColor iRenderer::GetTranslucentFogColor(iRenderable* apObject) {
  cColor result(0, 0, 0, 0);
  cMaterial* pMaterial = apObject ? apObject->GetMaterial() : nullptr;
  if (pMaterial && pMaterial->mbAffectedByFog && mpCurrentSettings && mpCurrentFrustum) {
    const float s = pMaterial->GetType() ? pMaterial->GetType()->GetMaterialScalar(pMaterial) : 1.0f;
    const cVector3f vCentre = apObject->GetRenderBV()->GetWorldCenter();
    for (const cFogAreaRenderRecord& record : mpCurrentSettings->mvFogAreaRecords) {
      // Each area is laid over those before it, so record order matters: a red of 1 at alpha 0.5,
      // followed by black at alpha 0.5, leaves 0.25.
      const cColor c = FogAreaColor(record, mpCurrentFrustum->GetOrigin(), vCentre, s);
      result = result * (1 - c.a) + c * c.a;
    }
  }
  // The sign of alpha carries the world's fog order, so a reader has to take its absolute value as
  // the amount. At alpha 0 the sign tells nothing.
  if (mpCurrentWorld && !mpCurrentWorld->GetFogApplyAfterFogAreas()) result.a = -result.a;
  return result;
}

}  // namespace vyke
