// The deferred renderer's world reflection: at most one planar reflecting surface per view and
// frame, chosen by how much of the screen centre it covers, faded in and out when the choice
// changes, and shown by a nested frame of this renderer at half size through the mirrored camera.
// A reflection frame never reflects.

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

// Selection and drawing are joined by the settings' reflection object and weight, and by sample
// counts that come back from occlusion queries issued in the selection loop.
// ChooseReflectionObject scores the candidates, queues their queries and moves the weight.
// RenderOrClearReflection then either runs RenderReflection or clears the shared reflection target
// once. RenderReflection has to end the current frame, run the nested one with its own settings,
// frustum and target, and begin the outer frame again, so renderer members that the nested frame
// changes are saved around it.
float cRendererDeferred::ScoreReflectionCandidate(int alSamples, const cRect2l& aRect, const cVector2l& avScreen,
                                                  bool& abQualifies) {
  abQualifies = false;
  // A count of -1 stands for no query result, and two thirds of the screen rectangle is used
  // instead: 30 x 30 pixels count as 600 samples.
  if (alSamples == -1) alSamples = (aRect.w * aRect.h * 2) / 3;
  // Below 128 samples the object does not qualify, whatever its position.
  if (alSamples < 128) return -1;
  // Half the screen diagonal is the distance from the centre to a corner, about 1101 pixels at
  // 1920 x 1080. Its inverse turns the distance d into a fraction of that; a screen of size zero
  // gives k = 0, not a division by zero.
  const float fHalfDiagonal =
      std::sqrt(static_cast<float>(avScreen.x) * avScreen.x / 4.0f + static_cast<float>(avScreen.y) * avScreen.y / 4.0f);
  const float k = fHalfDiagonal > 0 ? 1.0f / fHalfDiagonal : 0.0f;
  const cVector2f vCentre(static_cast<float>(aRect.x + aRect.w / 2), static_cast<float>(aRect.y + aRect.h / 2));
  const float d = cMath::Vector2Dist(vCentre, cVector2f(avScreen.x / 2.0f, avScreen.y / 2.0f));
  abQualifies = true;
  // At the centre the score is the sample count itself; at a corner d * k is 1 and the count is
  // divided by 5, so 1000 samples score 200.
  return static_cast<float>(alSamples) / (d * k * 4 + 1);
}

// Keeps one surface until its weight has faded to zero before taking another, so the picture never
// jumps between two surfaces at partial weight. In a reflection frame it only clears the active
// flag.
void cRendererDeferred::ChooseReflectionObject() {
  cRenderSettings* pSettings = mpCurrentSettings;
  pSettings->mbReflectionActive = false;
  if (IsRenderingReflection()) return;
  const float t = std::tan(mpCurrentFrustum->GetFOV() * 0.5f);
  const cVector2l vScreen = GetRenderTargetSize();

  iRenderable* pBest = nullptr;
  float fBestScore = -1;
  for (iRenderable* pObject : mpCurrentRenderList->mvReflectionObjects) {
    const int lSamples = RetrieveOcclusionObjectSamples(pObject, 0);
    const cRect2l rect = GetExpandedScreenRect(pObject, 0, mpCurrentFrustum, vScreen, t);
    bool bEnough = false;
    const float fScore = ScoreReflectionCandidate(lSamples, rect, vScreen, bEnough);
    if (bEnough && IsPlaneFacingCamera(pObject, mpCurrentFrustum) &&
        IsInReflectionFadeRange(pObject, mpCurrentFrustum)) {
      // The surface already shown stays active while it still qualifies, even if another scores
      // higher; its weight can then fall to zero while it is still being drawn.
      if (pObject == pSettings->mpReflectionObject) pSettings->mbReflectionActive = true;
      // The strict comparison lets the earlier object win a tie.
      if (fScore > fBestScore) {
        fBestScore = fScore;
        pBest = pObject;
      }
    }
    // Queries are issued for objects that did not qualify as well, so that they can qualify later.
    // Objects touching the near plane are left out, since clipping there would cut away part of
    // what is counted.
    if (!mpCurrentFrustum->CheckBVNearPlaneIntersection(*pObject->GetRenderBV()))
      AssignOcclusionObject(pObject, 0, pObject->GetVertexBuffer(), pObject->GetIndexStart(),
                            pObject->GetIndexCount(), pObject->GetModelMatrix(nullptr), true);
  }

  // The weight moves by 3 per second, a full fade in a third of a second. At 60 frames per second
  // the step is 0.05 and a change of surface takes 20 frames to fade out before the new one
  // starts.
  const float fStep = 3 * mfCurrentFrameTime;
  if (pBest && (pBest == pSettings->mpReflectionObject || pSettings->mfReflectionWeight <= 0)) {
    pSettings->mpReflectionObject = pBest;
    pSettings->mfReflectionWeight = std::clamp(pSettings->mfReflectionWeight + fStep, 0.0f, 1.0f);
    pSettings->mbReflectionActive = true;
    return;
  }
  // Reached when there is no candidate, or when the best one is new and the old weight is still
  // above zero. The object pointer is kept so that the old surface can finish its fade.
  pSettings->mfReflectionWeight = std::clamp(pSettings->mfReflectionWeight - fStep, 0.0f, 1.0f);
}

// The depth of field fade and the instance buffer belong to the outer frame and are put back
// afterwards, because the nested frame works on the same members.
void cRendererDeferred::RenderOrClearReflection(iRenderable* apReflectionObject) {
  // A reflection frame never starts another one.
  if (IsRenderingReflection() || apReflectionObject == nullptr) return;
  const cVector4f vDOFFade = mvDepthOfFieldFade;
  iTexture* pInstanceBuffer = mpCurrentInstanceBuffer;

  if (mpCurrentSettings->mbRenderWorldReflection && IsInReflectionFadeRange(apReflectionObject, mpCurrentFrustum)) {
    RenderReflection(apReflectionObject);
  } else if (!mbReflectionTargetCleared) {
    // The target is cleared once and then left alone until RenderReflection resets the flag, so
    // frames without a reflection do not pay for repeated clears.
    if (mpCurrentSettings->mbLog) Log("- Clear reflection Begin!\n");
    SetFrameBuffer(mpFrameBufferAccumulation[1], false, false);
    ClearFrameBuffer(eClearFrameBufferFlag_Color, false);
    SetAccumulationFrameBuffer();
    mbReflectionTargetCleared = true;
    if (mpCurrentSettings->mbLog) Log("- Clear reflection End!\n");
  }

  mvDepthOfFieldFade = vDOFFade;
  mpCurrentInstanceBuffer = pInstanceBuffer;
}

namespace {

cVector3f Row(const cMatrixf& a_mtx, int alRow) {
  return cVector3f(a_mtx.m[alRow][0], a_mtx.m[alRow][1], a_mtx.m[alRow][2]);
}

// The cross product may point either way depending on the order of the points, so the normal is
// flipped if needed to put avInside on the positive side.
cPlanef PlaneThrough(const cVector3f& avOrigin, const cVector3f& avA, const cVector3f& avB, const cVector3f& avInside) {
  cVector3f vNormal = cMath::Vector3Normalize(cMath::Vector3Cross(avA - avOrigin, avB - avOrigin));
  if (cMath::Vector3Dot(vNormal, avInside - avOrigin) < 0) vNormal = vNormal * -1;
  return cPlanef(vNormal.x, vNormal.y, vNormal.z, -cMath::Vector3Dot(vNormal, avOrigin));
}

}  // namespace

// Interrupts the outer frame. The checks come before EndRendering, so an early return leaves that
// frame untouched; once it has ended, every path must reach the BeginRendering call below.
void cRendererDeferred::RenderReflection(iRenderable* apObject) {
  if (IsRenderingReflection()) return;
  cMaterial* pMaterial = apObject->GetMaterial();
  cFrustum* pMainFrustum = mpCurrentFrustum;
  if (pMaterial == nullptr || pMainFrustum == nullptr) return;
  cRenderSettings* pSettings = mpCurrentSettings;
  cRenderSettings* pReflection = pSettings->mpReflectionSettings.get();
  if (pReflection == nullptr) return;
  if (pSettings->mbLog) Log("------------- Setting up Reflection rendering -----------\n");

  // These are the arguments of the outer frame, kept because the nested Render call replaces the
  // members they come from.
  const cRenderTarget* pMainTarget = mpCurrentRenderTarget;
  const bool bToPostEffects = mbSendFrameBufferToPostEffects;
  tRendererCallbackList* pCallbacks = mpCallbackList;
  cWorld* pWorld = mpCurrentWorld;
  const float fFrameTime = mfCurrentFrameTime;
  SetMainFrustum(pMainFrustum);
  EndRendering(false);

  // The copy comes first; the assignments after it replace single values for this surface and
  // would be lost the other way round.
  pSettings->CopyToReflectionSettings();
  // The reflection settings keep no occlusion history of their own: each reflecting surface has
  // its own in its material, so the delayed queries of one surface are read by its next frame.
  pReflection->mbUseOcclusionCulling =
      pReflection->mbUseOcclusionCulling && pMaterial->mbOcclusionCullWorldReflection;
  // The deleter is created with false because the data stays with the material; this pointer only
  // borrows it and is reset after the nested frame.
  pReflection->mpOcclusionCullingData =
      tOcclusionCullingDataPtr(pMaterial->GetRenderableData(apObject), cOcclusionCullingDataDeleter{false});
  // The undergrowth G-buffer pass tests the same flag, so a surface that does not reflect terrain
  // does not reflect undergrowth either.
  pReflection->mbRenderTerrain = pMaterial->mbReflectTerrain;
  mbReflectionTargetCleared = false;

  // Half the main target; -1 stands for the whole frame buffer (or screen).
  cVector2l vMainSize = pMainTarget ? pMainTarget->mvSize : cVector2l(-1, -1);
  const cVector2l vFull = pMainTarget && pMainTarget->mpFrameBuffer ? pMainTarget->mpFrameBuffer->GetSize()
                                                                    : GetLowLevelGraphicsForRender()->GetScreenSizeInt();
  // Each axis is resolved separately, so a target may give one size and leave the other at -1. The
  // halves below round down: 1281 becomes 640.
  if (vMainSize.x < 0) vMainSize.x = vFull.x;
  if (vMainSize.y < 0) vMainSize.y = vFull.y;
  const cVector2l vMainPos = pMainTarget ? pMainTarget->mvPos : cVector2l(0, 0);
  mReflectionTarget.mpFrameBuffer = mpFrameBufferAccumulation[1];
  mReflectionTarget.mvPos = cVector2l(vMainPos.x / 2, vMainPos.y / 2);
  mReflectionTarget.mvSize = cVector2l(vMainSize.x / 2, vMainSize.y / 2);

  // The reflection plane in world space.
  const cMatrixf* pWorldMatrix = apObject->GetModelMatrix(nullptr);
  const cMatrixf mtxWorld = pWorldMatrix ? *pWorldMatrix : cMatrixf_Identity;
  cVector3f N, P;
  iVertexBuffer* pOwn = apObject->GetVertexBuffer();
  iVertexBuffer* pSubVtx = pOwn;
  // For a submesh entity the plane is read from the submesh's own vertex buffer, while the planar
  // test is still made on the buffer the entity returns.
  if (apObject->GetRenderType() == eRenderableType_SubMesh) {
    cSubMesh* pSub = static_cast<cSubMeshEntity*>(apObject)->GetSubMesh();
    if (pSub) pSubVtx = pSub->GetVertexBuffer();
  }
  if (pOwn && pOwn->IsPlanar() && pSubVtx) {
    N = cMath::Vector3Normalize(cMath::MatrixMul3x3(mtxWorld, pSubVtx->GetPlaneNormal()));
    P = cMath::MatrixMul(mtxWorld, pSubVtx->GetPlanePosition());
  } else {
    // A surface that is not planar is treated as a plane through the centre of its bounding
    // volume, facing along the object's own up axis.
    N = cMath::Vector3Normalize(cMath::MatrixMul3x3(mtxWorld, cVector3f(0, 1, 0)));
    P = cMath::MatrixMul(mtxWorld, apObject->GetRenderBV()->GetLocalCenter());
  }
  // Points x on the plane satisfy N * x + d = 0. With N = (0, 1, 0) and P = (0, 2, 0), d is -2.
  const cPlanef S(N.x, N.y, N.z, -cMath::Vector3Dot(P, N));

  const cMatrixf mtxMirror = cMath::MatrixPlaneMirror(S);
  // The world is mirrored first and then seen through the main camera. The eye position is
  // mirrored too; with the plane above, an eye at y = 5 moves to y = -1.
  const cMatrixf mtxView = cMath::MatrixMul(pMainFrustum->GetViewMatrix(), mtxMirror);
  const cVector3f vOrigin = cMath::MatrixMul(mtxMirror, pMainFrustum->GetOrigin());

  const float u = pMaterial->GetType() ? pMaterial->GetType()->GetExtraScalarVector(pMaterial).x : 0.0f;
  // The clip plane lies u behind the surface, so geometry within that distance behind it is still
  // drawn. With P at y = 2 and u = 0.1 it lies at y = 1.9.
  const cVector3f vClipPoint = P - N * u;
  const cPlanef clip(N.x, N.y, N.z, -cMath::Vector3Dot(vClipPoint, N));
  // The near plane is replaced by the clip plane, which removes what lies behind the surface and
  // would otherwise block the mirrored camera. The plane has to be in the mirrored view's space,
  // hence the transform.
  const cMatrixf mtxProj = cMath::ProjectionMatrixObliqueNearClipPlane(pMainFrustum->GetProjectionMatrix(),
                                                                        cMath::TransformPlane(mtxView, clip));
  if (!mpReflectionFrustum) mpReflectionFrustum = std::make_shared<cFrustum>();
  cFrustum* pFrustum = mpReflectionFrustum.get();
  pFrustum->SetupPerspectiveProj(mtxProj, mtxView, pMainFrustum->GetFarPlane(), pMainFrustum->GetNearPlane(),
                                 pMainFrustum->GetFOV(), pMainFrustum->GetAspect(), vOrigin, false,
                                 &pMainFrustum->GetProjectionMatrix(), true);
  // A mirror reverses the winding of triangles, so without this the front faces would be culled.
  pFrustum->SetInvertsCullMode(true);

  // The settings object is reused from frame to frame, so planes from the previous reflection must
  // go before new ones are added.
  pReflection->ClearClipPlanes();
  const float e = pMaterial->mfReflectionFadeEnd;
  if (e > 0) {
    const cVector3f v = pMainFrustum->GetForward() * -1;
    if (cMath::Vector3Dot(v, N) >= -0.99999f) {
      const cPlanef q = cMath::TransformPlane(pMainFrustum->GetViewMatrix(), S);
      // At view depth e the surface satisfies q.a * x + q.b * y = qd, and A and Bp are two points
      // on that line. For a level camera 2 above a floor, q is (0, 1, 0, 2); with e = 10, qd is -2
      // and the points are (0, -2, -10) and (1, -2, -10).
      const float qd = q.c * e - q.d;
      cVector3f A, Bp;
      if (std::abs(q.b) >= 0.0001f && std::abs(q.a) >= 0.0001f) {
        A = cVector3f(qd / q.a, 0, -e);
        Bp = cVector3f(0, qd / q.b, -e);
      } else if (std::abs(q.b) >= 0.0001f) {
        A = cVector3f(0, qd / q.b, -e);
        Bp = cVector3f(1, qd / q.b, -e);
      } else {
        A = cVector3f(qd / q.a, 0, -e);
        Bp = cVector3f(qd / q.a, 1, -e);
      }
      // The points were found in the main camera's space and go back to world space, where the
      // mirrored eye is. The plane through the eye and both points bounds what is seen through the
      // surface nearer than the fade end.
      const cMatrixf mtxInv = cMath::MatrixInverse(pMainFrustum->GetViewMatrix());
      A = cMath::MatrixMul(mtxInv, A);
      Bp = cMath::MatrixMul(mtxInv, Bp);
      cVector3f n = cMath::Vector3Cross(A - vOrigin, Bp - vOrigin);
      if (n.Length() > 1e-8f) n = cMath::Vector3Normalize(n);
      if (cMath::Vector3Dot(n, N) < 0) n = n * -1;
      pReflection->AddClipPlane(cPlanef(n.x, n.y, n.z, -cMath::Vector3Dot(n, A)));
    } else {
      const cVector3f vPoint = pMainFrustum->GetOrigin() + v * e;
      const cVector3f n = v * -1;
      pReflection->AddClipPlane(cPlanef(n.x, n.y, n.z, -cMath::Vector3Dot(n, vPoint)));
    }
  }

  if (pSettings->mbClipReflections) {
    cVector3f vMin, vMax;
    const float fTan = std::tan(pFrustum->GetFOV() * 0.5f);
    if (cMath::GetNormalizedClipRectFromBV(vMin, vMax, *apObject->GetRenderBV(), *pFrustum, fTan)) {
      if (pSettings->mbLog)
        Log("  Normalized Clip limits: (%f : %f : %f) -> (%f : %f : %f)\n", vMin.x, vMin.y, vMin.z, vMax.x, vMax.y,
            vMax.z);
      // The rows of the view matrix are the mirrored camera's right, up and backward axes in world
      // space.
      const cVector3f Rx = Row(mtxView, 0), Uy = Row(mtxView, 1), Bz = Row(mtxView, 2);
      const float n = pFrustum->GetNearPlane();
      const float hh = n * fTan, hw = hh * pFrustum->GetAspect();
      const cVector3f vCentreNear = vOrigin - Bz * n;
      // A point in the middle of the surface's rectangle on the near plane, used to turn the side
      // planes inward.
      const cVector3f vInside =
          vCentreNear + Rx * (0.5f * (vMin.x + vMax.x) * hw) + Uy * (0.5f * (vMin.y + vMax.y) * hh);
      int lAdded = 0;
      auto vertical = [&](float x) {
        const cVector3f vPoint = vCentreNear + Rx * (x * hw);
        pReflection->AddClipPlane(PlaneThrough(vOrigin, vPoint, vPoint + Uy, vInside));
        ++lAdded;
      };
      auto horizontal = [&](float y) {
        const cVector3f vPoint = vCentreNear + Uy * (y * hh);
        pReflection->AddClipPlane(PlaneThrough(vOrigin, vPoint, vPoint + Rx, vInside));
        ++lAdded;
      };
      // A limit at or beyond the screen edge needs no plane, since the frustum ends there anyway.
      // Limits from -0.4 to 1.3 add only the left one.
      if (vMin.x > -1) vertical(vMin.x);
      if (vMax.x < 1) vertical(vMax.x);
      if (vMin.y > -1) horizontal(vMin.y);
      if (vMax.y < 1) horizontal(vMax.y);
      if (lAdded > 0) {
        cRect2l rect;
        // The main frustum can be used here because points on the mirror plane do not move when
        // mirrored, so the surface covers the same pixels in both views. The size is that of the
        // halved target.
        cMath::GetClipRectFromBV(rect, *apObject->GetRenderBV(), *pMainFrustum, mReflectionTarget.mvSize, 0);
        if (pSettings->mbLog)
          Log("  Setting up scissor rect. pos: (%d, %d)  %d x %d\n", rect.x, rect.y, rect.w, rect.h);
        pReflection->mbUseClipRect = true;
        pReflection->mvClipRectPos = cVector2l(rect.x, rect.y);
        pReflection->mvClipRectSize = cVector2l(rect.w, rect.h);
      }
    }
  }

  const bool bTooSmall =
      pReflection->mbUseClipRect && (pReflection->mvClipRectSize.x <= 2 || pReflection->mvClipRectSize.y <= 2);
  // A rectangle two pixels or less on a side skips only the nested frame; the outer frame has
  // already ended and still has to be started again.
  if (!bTooSmall) {
    if (pSettings->mbLog) Log("\n==============================\n= BEGIN RENDER REFLECTION\n==============================\n\n");
    ++mlReflectionRenderCount;
    Render(fFrameTime, pFrustum, pWorld, pReflection, &mReflectionTarget, false, pCallbacks);
    if (pSettings->mbLog) Log("\n==============================\n= END RENDER REFLECTION\n==============================\n\n");
  }
  // Resumes the outer frame with the saved arguments. The steps after it drop the borrowed frustum
  // and occlusion data and set the target and depth state for the rest of that frame.
  BeginRendering(fFrameTime, pMainFrustum, pWorld, pSettings, pMainTarget, bToPostEffects, pCallbacks, false);

  SetMainFrustum(nullptr);
  pReflection->mpOcclusionCullingData.reset();
  SetAccumulationFrameBuffer();
  UpdateLensFlareVisibility();
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
}

}  // namespace vyke
