// The questions culling asks the renderer: is an object drawn this frame (render flags, clip
// planes, the fog cull plane, distance culling with its fades), box and plane tests, and the
// shadow-map pools.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The low three bits of i pick one end per axis, so i = 0 gives avMax, i = 7 gives avMin and the
// rest are the mixes. apCorners must have room for eight.
void BoxCorners(const cVector3f& avMin, const cVector3f& avMax, cVector3f* apCorners) {
  for (int i = 0; i < 8; ++i)
    apCorners[i] = cVector3f((i & 4) ? avMin.x : avMax.x, (i & 2) ? avMin.y : avMax.y, (i & 1) ? avMin.z : avMax.z);
}

float PlaneDist(const cPlanef& aPlane, const cVector3f& avPoint) { return cMath::PlaneToPointDist(aPlane, avPoint); }

// A box wholly behind the plane; the sphere first, the corners only when it straddles.
bool BoxBehindPlane(const cPlanef& aPlane, const cVector3f& avMin, const cVector3f& avMax, const cVector3f& avCentre,
                    float afRadius) {
  // The sphere of afRadius around avCentre must enclose the box, or the early answers would be
  // wrong. With radius 2, a centre at -3 is behind and one at 3 is in front; at -1 the corners
  // decide.
  const float fDist = PlaneDist(aPlane, avCentre);
  if (fDist < -afRadius) return true;
  if (fDist > afRadius) return false;
  cVector3f vCorners[8];
  BoxCorners(avMin, avMax, vCorners);
  // One corner in front of the plane, or exactly on it, is enough to keep the box.
  for (const cVector3f& v : vCorners)
    if (PlaneDist(aPlane, v) >= 0) return false;
  return true;
}

bool BVBehindPlane(const cPlanef& aPlane, cBoundingVolume* apBV) {
  return BoxBehindPlane(aPlane, apBV->GetMin(), apBV->GetMax(), apBV->GetWorldCenter(), apBV->GetRadius());
}

}  // namespace

// The plane tests come first, so an object they reject keeps its old distance fade stamp and its
// old beyond-fog flag.
bool iRenderer::CheckRenderableIsVisible(iRenderable* apObject, int alRenderFlags) {
  if (!PassesVisibilityPlanes(apObject, alRenderFlags)) return false;
  if (CheckDistanceCulled(apObject)) return false;
  UpdateBeyondFogFlag(apObject);
  return true;
}

// Gives the answer CheckRenderableIsVisible would give for the same state, but works out the next
// fade stamp without storing it and leaves the fog flag alone.
bool iRenderer::CheckRenderableIsVisibleWithoutUpdate(iRenderable* apObject, int alRenderFlags) const {
  if (!PassesVisibilityPlanes(apObject, alRenderFlags)) return false;
  return !DistanceCullApplies(apObject) || !IsDistanceFadeCulled(NextDistanceFade(apObject));
}

bool iRenderer::PassesVisibilityPlanes(iRenderable* apObject, int alRenderFlags) const {
  if (apObject == nullptr || !apObject->IsVisible()) return false;
  // Every bit asked for must be set on the object; a request of 0 lets any visible object through.
  if ((apObject->GetRenderFlags() & alRenderFlags) != alRenderFlags) return false;
  cBoundingVolume* pBV = apObject->GetRenderBV();
  // An object without a bounding volume can't be tested, so it passes both the clip planes and the
  // fog plane.
  if (mbUseClipPlanes && pBV) {
    for (const cPlanef& plane : mvClipPlanes)
      if (BVBehindPlane(plane, pBV)) return false;
  }
  if (mbFogCullPlaneActive && apObject->GetCulledByFog() && pBV && BVBehindPlane(mFogCullPlane, pBV)) return false;
  return true;
}

bool iRenderer::DistanceCullApplies(iRenderable* apObject) const {
  return mbDistanceCullActive && apObject->GetCulledByDistance() && apObject->GetRenderBV() != nullptr;
}

// Stores the new stamp even when the object stays drawn, since GetDistanceFadeAlpha reads the
// stored value and the next call continues from it.
bool iRenderer::CheckDistanceCulled(iRenderable* apObject) {
  if (!DistanceCullApplies(apObject)) return false;
  const float fStamp = NextDistanceFade(apObject);
  apObject->mfDistanceFade = fStamp;
  return IsDistanceFadeCulled(fStamp);
}

// A negative stamp means hiding began at time -afStamp, and the object stays drawn until its
// fade-out has run. With a fade length of 1 and a stamp of -10, it is drawn at time 10.5 and
// culled at 11.5.
bool iRenderer::IsDistanceFadeCulled(float afStamp) const {
  return afStamp < 0 && afStamp + mfRenderTime > mfDistanceCullFadeSpeed;
}

// The stamp packs two facts into one float: its sign says whether the object fades in (positive)
// or out (negative), its magnitude when that fade began. The stamp changes only when the hide
// decision disagrees with the sign, so a fade under way is not restarted each frame.
float iRenderer::NextDistanceFade(iRenderable* apObject) const {
  float fStamp = apObject->mfDistanceFade;
  cBoundingVolume* pBV = apObject->GetRenderBV();
  // Without size culling the stored stamp stands, and callers still judge it by its sign and age.
  if (!mbDistanceCullBySize || pBV == nullptr) return fStamp;
  const float fT = mfRenderTime;
  const float fL = mfDistanceCullFadeSpeed;
  const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
  const float fDistSqr = GetPointToBoxDistanceSqr(mvCameraPos, vMin, vMax);
  // A seed fixed for the object's life: the low bits of its address.
  const int lSeed = static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(apObject)));
  const float fRandom = cMath::FastRandomFloat(lSeed);
  // A per-object scale, squared because it multiplies squared sizes and distances. It spreads the
  // thresholds so that similar objects don't all switch at one distance: fRandom 0 with a random
  // size of 0.1 gives 1.1 * 1.1 = 1.21.
  const float fK = ((fRandom + 1.0f) * mfDistanceCullRandomSize + 1.0f) * ((fRandom + 1.0f) * mfDistanceCullRandomSize + 1.0f);
  float vExtent[3] = {vMax.x - vMin.x, vMax.y - vMin.y, vMax.z - vMin.z};
  std::sort(vExtent, vExtent + 3);
  // The size is the mean of the two longest sides, so a thin panel isn't judged by its thickness:
  // a 1 x 4 x 2 box gives (2 + 4) / 2 = 3.
  const float fSize = (vExtent[1] + vExtent[2]) * 0.5f;
  // Compares size over distance with a threshold without a root or a division. With fK 1, size 3
  // and a squared threshold of 0.0004, distance 100 keeps the object (9 against 4) and 200 hides
  // it (9 against 16). The maximum range hides whatever the size, and nothing nearer than the
  // minimum range is hidden.
  const bool bHide = (fSize * fSize * fK < fDistSqr * mfDistanceCullScreenSizeSqr ||
                      fDistSqr > fK * mfDistanceCullMaxRangeSqr) &&
                     fDistSqr >= fK * mfDistanceCullMinRangeSqr;
  if (bHide && fStamp > 0) {
    // A fade-in cut short is turned round at its present alpha. With length 1, stamp 10 and time
    // 10.3, alpha is 0.3; the new stamp -9.6 puts the fade-out 0.7 along, which is again 0.3. A
    // finished fade-in starts its fade-out now.
    fStamp = (fT - fStamp >= fL) ? -fT : -(fT - (fL - (fT - fStamp)));
  } else if (!bHide && fStamp < 0) {
    // The mirror case: stamp -10 at time 10.3 has faded to 0.7, and the new stamp 9.6 resumes the
    // fade-in at 0.7.
    fStamp = (fT + fStamp >= fL) ? fT : fT - (fL - (fT + fStamp));
  }
  return fStamp;
}

// Reads the stamp last stored by CheckDistanceCulled and doesn't advance it. Alpha rises from 0
// for a stamp of zero or more and falls from 1 for a negative one, clamped once the fade is over.
float iRenderer::GetDistanceFadeAlpha(iRenderable* apObject) const {
  if (!mbDistanceCullActive || apObject == nullptr) return 1.0f;
  const float fStamp = apObject->mfDistanceFade;
  if (fStamp >= 0) return std::clamp((mfRenderTime - fStamp) * mfInvDistanceCullFadeSpeed, 0.0f, 1.0f);
  return std::clamp(1.0f - (mfRenderTime + fStamp) * mfInvDistanceCullFadeSpeed, 0.0f, 1.0f);
}

void iRenderer::UpdateBeyondFogFlag(iRenderable* apObject) {
  if (mpCurrentWorld && mpCurrentWorld->GetFogActive() && mbFogOpaque && apObject->GetCulledByFog()) {
    cBoundingVolume* pBV = apObject->GetRenderBV();
    // Without bounds there is no distance to measure, so the flag keeps its previous value instead
    // of being cleared.
    if (pBV == nullptr) return;
    const float fDistSqr = GetPointToBoxDistanceSqr(mvCameraPos, pBV->GetMin(), pBV->GetMax());
    apObject->SetBeyondFogFlag(fDistSqr > mfCurrentFogEnd * mfCurrentFogEnd);
  } else {
    // Clearing here matters when fog is switched off or stops being opaque; the flag from an
    // earlier frame would otherwise linger.
    apObject->SetBeyondFogFlag(false);
  }
}

bool iRenderer::IsBeyondOpaqueFog(float afDistSqr) const {
  return mpCurrentWorld && mpCurrentWorld->GetFogActive() && mbFogOpaque && afDistSqr > mfCurrentFogEnd * mfCurrentFogEnd;
}

// Clamping the point to the box gives the nearest point of the box, so a point inside yields 0.
// For a box from -1 to 1 on each axis, the point (5, 0, 0) clamps to (1, 0, 0) and yields 16. Each
// minimum must not exceed its maximum, as std::clamp requires.
float iRenderer::GetPointToBoxDistanceSqr(const cVector3f& avPoint, const cVector3f& avMin, const cVector3f& avMax) {
  const cVector3f vClamped(std::clamp(avPoint.x, avMin.x, avMax.x), std::clamp(avPoint.y, avMin.y, avMax.y),
                           std::clamp(avPoint.z, avMin.z, avMax.z));
  const cVector3f v = avPoint - vClamped;
  return v.x * v.x + v.y * v.y + v.z * v.z;
}

// The box counterpart of the plane tests in PassesVisibilityPlanes. A node has no fog setting of
// its own here, so the caller says through abTestFog whether the fog plane may reject it.
bool iRenderer::CheckBoxAgainstClipPlanes(const cNodeAABB& aBox, bool abTestFog) {
  if (mbUseClipPlanes)
    for (const cPlanef& plane : mvClipPlanes)
      if (BoxBehindPlane(plane, aBox.mvMin, aBox.mvMax, aBox.mvCenter, aBox.mfRadius)) return false;
  if (mbFogCullPlaneActive && abTestFog &&
      BoxBehindPlane(mFogCullPlane, aBox.mvMin, aBox.mvMax, aBox.mvCenter, aBox.mfRadius))
    return false;
  return true;
}

// Works in two stages: the bounds must not lie outside the caster planes, then must reach the
// front of each chosen camera frustum plane. True means keep, and a null object is kept too.
bool iRenderer::ShadowCasterPlaneTest(iRenderable* apObject, const std::vector<cPlanef>* apPlanes) {
  if (apObject == nullptr) return true;
  // Cull jobs hand their own planes; only the collection on the main thread reads the prepared ones.
  if (apPlanes == nullptr) {
    if (!mbShadowCasterPlanesActive) return true;
    apPlanes = &mvShadowCasterPlanes;
  }
  cBoundingVolume* pBV = apObject->GetRenderBV();
  // An object without bounds counts as outside here, so any non-empty plane set rejects it.
  if (!apPlanes->empty() && CollideBVAgainstPlanes(*apPlanes, pBV) == eCollision_Outside) return false;
  // The camera stage can only remove casters, so skipping it when its planes don't apply keeps
  // more objects.
  if (mvShadowCasterCameraPlanes.empty() || mpShadowCasterCameraFrustum == nullptr || mbShadowOriginBehindNearPlane)
    return true;
  if (pBV == nullptr) return false;
  const cVector3f vCentre = pBV->GetWorldCenter();
  const float fRadius = pBV->GetRadius();
  size_t lCounted = 0;
  // The vector holds indices into the frustum's planes, not planes. One plane with the whole
  // sphere behind it rejects at once.
  for (int lPlane : mvShadowCasterCameraPlanes) {
    const float fDist = PlaneDist(mpShadowCasterCameraFrustum->GetPlane(static_cast<eFrustumPlane>(lPlane)), vCentre);
    if (fDist > fRadius) ++lCounted;
    else if (fDist < -fRadius) return false;
  }
  // The sphere is clear in front of all the planes, so the corners needn't be built.
  if (lCounted == mvShadowCasterCameraPlanes.size()) return true;
  cVector3f vCorners[8];
  BoxCorners(pBV->GetMin(), pBV->GetMax(), vCorners);
  for (int lPlane : mvShadowCasterCameraPlanes) {
    const cPlanef& plane = mpShadowCasterCameraFrustum->GetPlane(static_cast<eFrustumPlane>(lPlane));
    // Each plane is tested by itself, so a box near a frustum edge can pass though it lies
    // outside; the error is towards keeping a caster. A corner exactly on the plane doesn't count
    // as in front.
    bool bAnyInFront = false;
    for (const cVector3f& v : vCorners)
      if (PlaneDist(plane, v) > 0) bAnyInFront = true;
    if (!bAnyInFront) return false;
  }
  return true;
}

void iRenderer::AddObjectToRenderList(iRenderable* apObject) {
  if (mpCurrentRenderList) mpCurrentRenderList->AddObject(apObject);
}

eCollision iRenderer::CollideBoxWithFrustum(const cFrustum* apFrustum, const cVector3f& avMin, const cVector3f& avMax,
                                            float afRadius) {
  // Only a sphere that intersects needs the box test. afRadius must enclose the box around its
  // midpoint, or the early answer could be wrong.
  const eCollision sphere = apFrustum->CollideSphere((avMin + avMax) * 0.5f, afRadius, 6);
  if (sphere != eCollision_Intersect) return sphere;
  return apFrustum->CollideAABB(avMin, avMax, 6);
}

// Takes the matrix into the box's own space, where the box spans -0.5 to 0.5 on each axis, and
// tests the frustum's first four vertices there.
bool iRenderer::CheckNearPlaneInUnitBox(const cMatrixf& a_mtxInvBox) const {
  if (mpCurrentFrustum == nullptr) return false;
  cVector3f vPoints[4];
  for (int i = 0; i < 4; ++i) {
    vPoints[i] = cMath::MatrixMul(a_mtxInvBox, mpCurrentFrustum->GetVertex(i));
    const cVector3f& v = vPoints[i];
    if (std::abs(v.x) <= 0.5f && std::abs(v.y) <= 0.5f && std::abs(v.z) <= 0.5f) return true;
  }
  // No corner is inside, yet their quad may still cut through the box. It is ruled out only if all
  // four corners lie beyond the same face, such as x of 0.6, 0.7, 0.8 and 0.9; otherwise the
  // answer is true, which can include near misses.
  for (int lAxis = 0; lAxis < 3; ++lAxis) {
    for (float fSide : {-1.0f, 1.0f}) {
      bool bAllOutside = true;
      for (const cVector3f& v : vPoints) {
        const float fCoord = lAxis == 0 ? v.x : (lAxis == 1 ? v.y : v.z);
        if (fCoord * fSide <= 0.5f) bAllOutside = false;
      }
      if (bAllOutside) return false;
    }
  }
  return true;
}

// Null bounds give Outside, while an empty plane list gives Inside, since zero planes passed
// equals zero planes in the list.
eCollision iRenderer::CollideBVAgainstPlanes(const std::vector<cPlanef>& avPlanes, cBoundingVolume* apBV) {
  if (apBV == nullptr) return eCollision_Outside;
  const float fRadius = apBV->GetRadius();
  const cVector3f vCentre = apBV->GetWorldCenter();
  size_t lInside = 0;
  for (const cPlanef& plane : avPlanes) {
    const float fDist = PlaneDist(plane, vCentre);
    if (fDist < -fRadius) return eCollision_Outside;
    if (fDist >= fRadius) ++lInside;
  }
  if (lInside == avPlanes.size()) return eCollision_Inside;
  cVector3f vCorners[8];
  BoxCorners(apBV->GetMin(), apBV->GetMax(), vCorners);
  bool bAllInside = true;
  for (const cPlanef& plane : avPlanes) {
    int lBehind = 0;
    for (const cVector3f& v : vCorners)
      if (PlaneDist(plane, v) < 0) ++lBehind;
    // All eight corners behind one plane settles it; corners behind different planes give only
    // Intersect.
    if (lBehind == 8) return eCollision_Outside;
    if (lBehind > 0) bAllInside = false;
  }
  return bAllInside ? eCollision_Inside : eCollision_Intersect;
}

bool iRenderer::IsShadowCasterCandidateFilter(iRenderable* apObject, int alObjectFilter, float afMinRadius) {
  if (apObject == nullptr) return false;
  // Filter 1 takes static objects, 2 those that are not static, 3 both; any other value takes
  // none.
  switch (alObjectFilter) {
    case 3: break;
    case 2:
      if (apObject->IsStatic()) return false;
      break;
    case 1:
      if (!apObject->IsStatic()) return false;
      break;
    default: return false;
  }
  cMaterial* pMaterial = apObject->GetMaterial();
  if (pMaterial == nullptr || pMaterial->GetType() == nullptr || pMaterial->GetType()->IsTranslucent()) return false;
  cBoundingVolume* pBV = apObject->GetRenderBV();
  return pBV && afMinRadius <= pBV->GetRadius();
}

// Prefers the record this light already holds, so its map may be reused, and otherwise takes the
// one unused for longest. It stamps the frame but leaves mpLight alone; ShadowMapNeedsUpdate
// writes that, and sees the change of light by it.
cShadowMapRecord* iRenderer::GetShadowMapFromPool(int alSizeIndex, iLight* apLight, bool abExclusive) {
  if (alSizeIndex < 0 || alSizeIndex >= kShadowMapPoolNum) return nullptr;
  const int lFrame = GetRenderFrameCount();
  cShadowMapRecord* pChosen = nullptr;
  int lBestAge = -1;
  for (cShadowMapRecord* pRecord : mvShadowMapPools[alSizeIndex]) {
    if (pRecord->mpLight == apLight && (!abExclusive || pRecord->mlFrameUsed != lFrame)) {
      pRecord->mlFrameUsed = lFrame;
      return pRecord;
    }
    const int lAge = std::abs(pRecord->mlFrameUsed - lFrame);
    // At frame 100, records last used at 97 and 99 have ages 3 and 1, so the first is chosen.
    // Equal ages keep the earlier record.
    if (lAge > lBestAge) {
      lBestAge = lAge;
      pChosen = pRecord;
    }
  }
  // An exclusive request won't take another light's record that was already used this frame, as
  // that map may still be needed.
  if (pChosen && (!abExclusive || pChosen->mpLight == apLight || lBestAge > 0)) {
    pChosen->mlFrameUsed = lFrame;
    return pChosen;
  }
  // Exclusive requests fall back one pool index at a time down to 0, then give null. Other
  // requests get null only from an empty pool or a bad index.
  if (abExclusive && alSizeIndex > 0) return GetShadowMapFromPool(alSizeIndex - 1, apLight, abExclusive);
  return nullptr;
}

// The question has a side effect: on a mismatch it records the light's present state, so asking
// again without a change returns false. A caller that gets true must therefore render the map.
bool iRenderer::ShadowMapNeedsUpdate(iLight* apLight, cShadowMapRecord* apRecord) {
  if (apLight == nullptr || apRecord == nullptr) return true;
  // These lights redraw on each call, and the record is left as it was.
  if (apLight->GetOcclusionCullShadowCasters()) return true;
  const bool bSpot = apLight->GetLightType() == eLightType_Spot;
  auto* pSpot = bSpot ? static_cast<cLightSpot*>(apLight) : nullptr;
  if (apRecord->mpLight == apLight && apRecord->mlTransformCount == apLight->GetTransformUpdateCount() &&
      apRecord->mfRadius == apLight->GetRadius() &&
      (!bSpot || (apRecord->mfFOV == pSpot->GetFOV() && apRecord->mfAspect == pSpot->GetAspect())))
    return false;
  apRecord->mpLight = apLight;
  apRecord->mlTransformCount = apLight->GetTransformUpdateCount();
  apRecord->mfRadius = apLight->GetRadius();
  if (bSpot) {
    apRecord->mfFOV = pSpot->GetFOV();
    apRecord->mfAspect = pSpot->GetAspect();
  }
  return true;
}

// Clears the light from each pool so that a later light allocated at the same address can't match
// the old record and reuse its map.
void iRenderer::ForgetShadowMapLight(const iLight* apLight) {
  if (apLight == nullptr) return;
  for (std::vector<cShadowMapRecord*>& vPool : mvShadowMapPools)
    for (cShadowMapRecord* pRecord : vPool)
      if (pRecord->mpLight == apLight) {
        pRecord->mpLight = nullptr;
        pRecord->mlTransformCount = -1;
      }
}

// Deletes the record even without graphics, when its GPU objects are left alone. It doesn't take
// the pointer out of any pool; that is the caller's part.
void iRenderer::DestroyShadowMapRecord(cShadowMapRecord* apRecord) {
  if (apRecord == nullptr) return;
  if (mpGraphics) {
    if (apRecord->mpFrameBuffer) mpGraphics->DestroyFrameBuffer(apRecord->mpFrameBuffer);
    if (apRecord->mpDepthTexture) mpGraphics->DestroyTexture(apRecord->mpDepthTexture);
    if (apRecord->mpColorTexture) mpGraphics->DestroyTexture(apRecord->mpColorTexture);
  }
  delete apRecord;
}

int iRenderer::LimitShadowMapSizeIndex(int alSizeIndex, eShadowMapResolution aResolution) {
  switch (aResolution) {
    case eShadowMapResolution_High: return alSizeIndex;
    // Medium lowers only index 2, to 1; indices 0 and 1 stay as they are.
    case eShadowMapResolution_Medium: return alSizeIndex == 2 ? 1 : alSizeIndex;
    default: return 0;
  }
}

// ---- Force fields ----

namespace {

cBoundingVolume* FieldBV(iRenderable* apField) { return apField->GetRenderBV(); }

}  // namespace

// Counting stops at two, so a result of 2 means two or more.
int iRenderer::CountForceFieldsAffecting(iRenderable* apObject) {
  if (mpCurrentRenderList == nullptr || apObject == nullptr || apObject->GetRenderBV() == nullptr) return 0;
  int lCount = 0;
  for (iRenderable* pField : mpCurrentRenderList->mvForceFields) {
    cBoundingVolume* pBV = FieldBV(pField);
    if (pBV && cMath::CheckBVIntersection(*pBV, *apObject->GetRenderBV()) && ++lCount >= 2) break;
  }
  return lCount;
}

// Writes rows of four floats: rows 0 to 3 hold one quantity each for the four fields, row 4 starts
// with afForceMax, and rows 5 to 8 hold one position each. apDest needs at least 35 floats; it is
// untouched when false is returned, and the gaps between values are never written.
bool iRenderer::GetForceFieldInstanceData(iRenderable* apObject, float afForceMul, float afForceMax, float* apDest) {
  if (mpCurrentRenderList == nullptr || apObject == nullptr || apObject->GetRenderBV() == nullptr ||
      mpCurrentRenderList->mvForceFields.empty())
    return false;
  cForceField* vFields[4] = {};
  int lNum = 0;
  for (iRenderable* pRenderable : mpCurrentRenderList->mvForceFields) {
    cBoundingVolume* pBV = FieldBV(pRenderable);
    if (pBV == nullptr || !cMath::CheckBVIntersection(*pBV, *apObject->GetRenderBV())) continue;
    // The cast is unchecked, so mvForceFields must hold nothing but cForceField objects.
    auto* pField = static_cast<cForceField*>(pRenderable);
    if (lNum < 4) {
      vFields[lNum++] = pField;
      continue;
    }
    // Past four, a larger field takes the place of the smallest one kept.
    int lSmallest = 0;
    for (int i = 1; i < 4; ++i)
      if (vFields[i]->GetRadius() < vFields[lSmallest]->GetRadius()) lSmallest = i;
    // With radii 5, 2, 8, 3 kept, a field of 4 replaces the 2 in its slot. An equal radius changes
    // nothing, so the earlier field stays.
    if (pField->GetRadius() > vFields[lSmallest]->GetRadius()) vFields[lSmallest] = pField;
  }
  if (lNum == 0) return false;
  for (int k = 0; k < 4; ++k) {
    cForceField* pField = vFields[k];
    const float fStart = pField ? pField->GetFinalFalloffStartRadius() : 0.0f;
    apDest[0 * 4 + k] = pField ? pField->GetFinalForce() * afForceMul : 0.0f;
    apDest[1 * 4 + k] = fStart;
    // The width of the falloff band: a start of 2 and a final radius of 5 give 3. Empty slots get
    // width 1 and zero force.
    apDest[2 * 4 + k] = pField ? pField->GetFinalRadius() - fStart : 1.0f;
    apDest[3 * 4 + k] = pField ? pField->GetT() : 0.0f;
    const cVector3f vPos = pField ? pField->GetWorldPosition() : cVector3f(0, 0, 0);
    apDest[(5 + k) * 4 + 0] = vPos.x;
    apDest[(5 + k) * 4 + 1] = vPos.y;
    apDest[(5 + k) * 4 + 2] = vPos.z;
  }
  apDest[4 * 4] = afForceMax;
  return true;
}

}  // namespace vyke
