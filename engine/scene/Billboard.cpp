/*
 * Draws quads that face the viewer, turn about an axis or stay fixed, all from one unit quad that
 * the billboards share and count. GetModelMatrix gives the quad its size and direction for a
 * frustum. Colour, brightness, halo alpha and range fade meet in UpdateDrawColor, which the
 * setters and the fade code call after a change. For a halo, AssignOcclusionQuery must come before
 * RetrieveOcclusionQuery, which turns the sample counts into the halo alpha. Range limits act
 * twice: CollidesWithFrustum drops what is out of range and UpdateGraphicsForViewport fades what
 * is near a limit.
 */
#include "engine/scene/Billboard.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

iVertexBuffer* cBillboard::mpSharedQuad = nullptr;
int cBillboard::mlSharedQuadUsers = 0;

void cBillboard::CreateSharedQuad(iLowLevelGraphics* apLowLevelGraphics) {
  // Counted before any early return, because each destructor releases once: a billboard that
  // skipped the count would take away another's hold. While the quad is missing, the next
  // billboard with graphics tries again.
  ++mlSharedQuadUsers;
  if (mpSharedQuad || apLowLevelGraphics == nullptr) return;
  iVertexBuffer* pQuad = apLowLevelGraphics->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, true, 4, 6);
  if (pQuad == nullptr) {
    Error(eLogLabel_Graphics, "Could not create the billboard quad\n");
    return;
  }
  pQuad->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pQuad->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pQuad->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  pQuad->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);

  const cVector3f vCorners[4] = {cVector3f(1, 1, 0), cVector3f(-1, 1, 0), cVector3f(-1, -1, 0),
                                 cVector3f(1, -1, 0)};
  const cVector3f vNormal(0, 0, 1);
  for (const cVector3f& vDir : vCorners) {
    // Positions are the corners mirrored in y, so texture v runs downwards on screen.
    const cVector3f vPos(vDir.x * 0.5f, -vDir.y * 0.5f, 0);
    // Corner (1,1) gets position (0.5,-0.5) and texture (1,1); corner (-1,-1) gets (-0.5,0.5) and
    // (0,0). The sides are one unit long, so GetModelMatrix can scale by the size itself.
    const cVector3f vTex((vDir.x + 1) / 2, (vDir.y + 1) / 2, vDir.z / 2);
    pQuad->AddVertexVec3fWithW(eVertexBufferElement_Position, &vPos.x, 1.0f);
    pQuad->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
    pQuad->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
    pQuad->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vTex.x);
  }
  // One side for point and axis billboards, then both windings for fixed-axis ones.
  for (uint32_t lIdx : {0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 0, 2, 1, 0, 0, 3, 2}) pQuad->AddIndex(lIdx);
  pQuad->Compile(eVertexCompileFlag_CreateTangents);
  mpSharedQuad = pQuad;
}

void cBillboard::ReleaseSharedQuad() {
  if (mlSharedQuadUsers <= 0) return;
  if (--mlSharedQuadUsers > 0) return;
  delete mpSharedQuad;
  // Cleared so that a billboard made later builds a new quad.
  mpSharedQuad = nullptr;
}

cBillboard::cBillboard(const tString& asName, const cVector2f& avSize, eBillboardType aType, cResources* apResources,
                       cGraphics* apGraphics)
    : iRenderableEntity(asName), mType(aType), mvSize(avSize) {
  if (apResources) mpMaterialManager = apResources->GetMaterialManager();
  if (apGraphics) mpLowLevelGraphics = apGraphics->GetLowLevel();
  mbCulledByDistance = false;
  CreateSharedQuad(mpLowLevelGraphics);
  UpdateDrawColor();
  UpdateWorldTransform(true);
}

cBillboard::~cBillboard() {
  if (mpMaterial) {
    mpMaterial->RemoveRenderableData(this);
    if (mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  }
  ReleaseSharedQuad();
  delete mpHaloSourceBV;
}

// ---- Drawing colour ----

void cBillboard::UpdateDrawColor() {
  cColor color = mColor.ToLinearSpace(2.0f, false);
  color.r *= mfBrightness;
  color.g *= mfBrightness;
  color.b *= mfBrightness;
  // Linear red 0.5 with brightness 2, halo alpha 0.5 and range fade 0.5 comes out as 0.25. The
  // result is stored, so code that changes one of these inputs must call this method or the old
  // colour stays.
  const float fH = mfHaloAlpha * mfRangeFade;
  mColorMul = color * fH;
  mIlluminationColor = mColorMul;
}

void cBillboard::SetColor(const cColor& aColor) {
  if (aColor == mColor) return;
  mColor = aColor;
  UpdateDrawColor();
}

void cBillboard::SetBrightness(float afX) {
  if (afX == mfBrightness) return;
  mfBrightness = afX;
  UpdateDrawColor();
}

void cBillboard::SetHaloAlpha(float afX) {
  mfHaloAlpha = afX;
  UpdateDrawColor();
}

bool cBillboard::IsVisible() {
  // Tests the colour that was set, not mColorMul, so a billboard dimmed to nothing by its halo or
  // range is not hidden here.
  if (mColor.r <= 0 && mColor.g <= 0 && mColor.b <= 0) return false;
  return mbIsVisible;
}

// ---- Shape ----

void cBillboard::SetSize(const cVector2f& avSize) {
  mvSize = avSize;
  if (mpBillboardGroup) {
    mpBillboardGroup->SetGeometryChanged();
    return;
  }
  if (mType == eBillboardType_Axis) {
    mvAxis.Normalize();
    UpdateBoundingVolumeTransform();
  }
  UpdateWorldTransform(true);
}

void cBillboard::SetAxis(const cVector3f& avAxis) {
  mvAxis = avAxis;
  // Unit length matters to the exact comparison with (0,1,0) in UpdateBoundingVolume: an axis of
  // (0,2,0) has to count as upright.
  mvAxis.Normalize();
  UpdateBoundingVolumeTransform();
}

void cBillboard::SetRangeMax(float afRangeMaxStart, float afRangeMaxEnd) {
  // The billboard fades from full at the start to nothing at the end, and an end of zero or less
  // turns the limit off. The start must lie below the end, as the fade divides by their
  // difference.
  mfRangeMaxStart = afRangeMaxStart;
  mfRangeMaxEnd = afRangeMaxEnd;
}

void cBillboard::SetRangeMin(float afRangeMinStart, float afRangeMinEnd) {
  // Runs the other way: nothing up to the start, full from the end on. It too is off unless the
  // end is positive.
  mfRangeMinStart = afRangeMinStart;
  mfRangeMinEnd = afRangeMinEnd;
}

void cBillboard::UpdateBoundingVolume() {
  if (mType == eBillboardType_FixedAxis) {
    mpBoundingVolume->SetSize(cVector3f(mvSize.x, mvSize.y, 0.01f), false);
  } else if (mType == eBillboardType_Axis && !(mvAxis == cVector3f(0, 1, 0))) {
    // The quad may turn anywhere about a tilted axis: a cube holds it in every turn.
    const float fSide = std::max(mvSize.x, mvSize.y) * 1.4142135f;
    mpBoundingVolume->SetSize(cVector3f(fSide, fSide, fSide), false);
  } else {
    // The depth repeats the width, because a quad turning about an upright axis sweeps as far in z
    // as in x.
    mpBoundingVolume->SetSize(cVector3f(mvSize.x, mvSize.y, mvSize.x), false);
  }
  if (mpBillboardGroup) mpBillboardGroup->SetGeometryChanged();
}

cMatrixf* cBillboard::GetModelMatrix(cFrustum* apFrustum) {
  if (apFrustum == nullptr) return &m_mtxWorldTransform;

  if (mType == eBillboardType_FixedAxis) {
    // The scale stands on the right and so acts first, along the quad's own sides, before the
    // world rotation.
    m_mtxTempTransform =
        cMath::MatrixMul(m_mtxWorldTransform, cMath::MatrixScale(cVector3f(mvSize.x, mvSize.y, 1)));
    return &m_mtxTempTransform;
  }

  m_mtxTempTransform = m_mtxWorldTransform;
  const cVector3f vPos = m_mtxWorldTransform.GetTranslation();
  cVector3f vToViewer = apFrustum->GetOrigin() - vPos;
  vToViewer.Normalize();

  cVector3f vRight, vUp, vForward;
  if (mType == eBillboardType_Point) {
    // The frustum's forward is used instead of the direction to the viewer, so point billboards in
    // one view lie parallel to each other. It is turned round when it points away from the viewer:
    // looking along (0,0,-1) with up (0,1,0), a billboard ahead gets forward (0,0,1) and right
    // (1,0,0).
    vForward = apFrustum->GetForward();
    if (cMath::Vector3Dot(vToViewer, vForward) < 0) vForward = vForward * -1.0f;
    vUp = apFrustum->GetViewMatrix().GetUp();
    vRight = cMath::Vector3Cross(vUp, vForward);
  } else {
    // The axis is given in the billboard's own space, so the world rotation is applied to it. Up
    // then stays fixed, and the quad turns about it as far as it can toward the viewer.
    vUp = cMath::MatrixMul(m_mtxWorldTransform.GetRotation(), mvAxis);
    vUp.Normalize();
    // Drawn every frame in every view, the warning is told once per up direction: a view from
    // another side in between does not repeat it, a turned billboard may tell it again.
    if (mbRightVectorWarned && vUp != mvRightVectorWarnedUp) mbRightVectorWarned = false;
    if (vUp == vToViewer && !mbRightVectorWarned) {
      Warning("Billboard '%s' Right vector is not correct! Contact programmer!\n", msName.c_str());
      mbRightVectorWarned = true;
      mvRightVectorWarnedUp = vUp;
    }
    vRight = cMath::Vector3Cross(vUp, vToViewer);
    vRight.Normalize();
    vForward = cMath::Vector3Cross(vRight, vUp);
  }

  // A positive offset moves the quad toward the viewer. Fixed-axis billboards have returned before
  // this and are not moved.
  if (mfForwardOffset != 0) m_mtxTempTransform.SetTranslation(vPos + vToViewer * mfForwardOffset);

  const cVector3f vCols[3] = {vRight * mvSize.x, vUp * mvSize.y, vForward};
  for (int lCol = 0; lCol < 3; ++lCol) {
    m_mtxTempTransform.m[0][lCol] = vCols[lCol].x;
    m_mtxTempTransform.m[1][lCol] = vCols[lCol].y;
    m_mtxTempTransform.m[2][lCol] = vCols[lCol].z;
  }
  return &m_mtxTempTransform;
}

// ---- Range fades ----

bool cBillboard::CollidesWithFrustum(cFrustum* apFrustum) {
  if (apFrustum == nullptr) return true;
  cBoundingVolume* pBV = GetRenderBV();
  const float fDistSqr = (apFrustum->GetOrigin() - pBV->GetPosition()).SqrLength();
  // Squares are compared, which saves a root. Each limit drops the billboard only where its fade
  // has reached 0: past the end of the far range or before the start of the near one. With a near
  // range of 5 to 10, distance 4 is dropped and 7 stays, faded to 0.4.
  if (mfRangeMaxEnd > 0 && fDistSqr > mfRangeMaxEnd * mfRangeMaxEnd) return false;
  if (mfRangeMinEnd > 0 && fDistSqr < mfRangeMinStart * mfRangeMinStart) return false;
  return apFrustum->CollideBoundingVolume(pBV) != eCollision_Outside;
}

bool cBillboard::UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) {
  (void)afFrameTime;
  if (mfRangeMaxEnd <= 0 && mfRangeMinEnd <= 0) return true;
  if (mpBillboardGroup) return false;
  if (apFrustum == nullptr) return true;

  // View space has the viewer at its origin, so the length of the position there is the distance.
  const float fDist = cMath::MatrixMul(apFrustum->GetViewMatrix(), GetWorldPosition()).Length();
  float fFade = 1;
  if (mfRangeMaxEnd > 0)
    fFade = cMath::Clamp((mfRangeMaxEnd - fDist) / (mfRangeMaxEnd - mfRangeMaxStart), 0.0f, 1.0f);
  if (mfRangeMinEnd > 0)
    fFade *= cMath::Clamp((fDist - mfRangeMinStart) / (mfRangeMinEnd - mfRangeMinStart), 0.0f, 1.0f);
  if (fFade == mfRangeFade) return true;
  // Fade and draw colour are members, not kept per view, so they hold for the frustum updated
  // last. A far range of 10 to 20 at distance 15 gives 0.5.
  mfRangeFade = fFade;
  UpdateDrawColor();
  return true;
}

// ---- Halo ----

void cBillboard::SetIsHalo(bool abX) {
  mbIsHalo = abX;
  if (mbIsHalo) {
    // A halo starts dark and stays so until RetrieveOcclusionQuery finds it visible.
    SetHaloAlpha(0);
    if (mpHaloSourceBV == nullptr) {
      mpHaloSourceBV = new cBoundingVolume();
      // These two marks make the next retrieval give the new volume its size and transform.
      mbHaloSourceSizeChanged = true;
      mlHaloBVTransformCount = -1;
    }
  } else {
    delete mpHaloSourceBV;
    mpHaloSourceBV = nullptr;
  }
}

void cBillboard::SetHaloSourceSize(const cVector3f& avSize) {
  mvHaloSourceSize = avSize;
  mbHaloSourceSizeChanged = true;
}

void cBillboard::AssignOcclusionQuery(iRenderer* apRenderer) {
  if (!mbIsHalo || apRenderer == nullptr) return;
  // Kept in a member because the renderer is given its address, which must outlast this call.
  m_mtxHaloOcclusion = cMath::MatrixMul(m_mtxWorldTransform, cMath::MatrixScale(mvHaloSourceSize));
  iVertexBuffer* pBox = apRenderer->GetShapeBoxVertexBuffer();
  // The same box is assigned twice, differing in the last flag. RetrieveOcclusionQuery reads
  // object 0 as the visible samples and object 1 as the total.
  apRenderer->AssignOcclusionObject(this, 0, pBox, 0, -1, &m_mtxHaloOcclusion, true);
  apRenderer->AssignOcclusionObject(this, 1, pBox, 0, -1, &m_mtxHaloOcclusion, false);
}

bool cBillboard::RetrieveOcclusionQuery(iRenderer* apRenderer) {
  if (!mbIsHalo || apRenderer == nullptr) return true;
  const int lVisible = apRenderer->RetrieveOcclusionObjectSamples(this, 0);
  const int lTotal = apRenderer->RetrieveOcclusionObjectSamples(this, 1);
  // A total of zero gives no ratio to work with, so the halo goes dark.
  if (lTotal < 1) {
    SetHaloAlpha(0);
    return false;
  }
  const float fRatio = static_cast<float>(lVisible) / (static_cast<float>(lTotal) + 1e-5f);

  if (mbHaloSourceSizeChanged) {
    mpHaloSourceBV->SetSize(mvHaloSourceSize);
    mbHaloSourceSizeChanged = false;
  }
  if (GetTransformUpdateCount() != mlHaloBVTransformCount) {
    mpHaloSourceBV->SetTransform(m_mtxWorldTransform);
    mlHaloBVTransformCount = GetTransformUpdateCount();
  }

  cFrustum* pFrustum = apRenderer->GetCurrentFrustum();
  cVector3f vMin, vMax;
  if (pFrustum == nullptr || !cMath::GetNormalizedClipRectFromBV(vMin, vMax, *mpHaloSourceBV, *pFrustum, 0)) {
    SetHaloAlpha(0);
    return true;
  }
  // The part of the box that is off screen can't be seen, so the visible ratio counts only the
  // on-screen share of its rectangle.
  const float fArea = (vMax.y - vMin.y) * (vMax.x - vMin.x);
  vMin.x = std::max(vMin.x, -1.0f);
  vMin.y = std::max(vMin.y, -1.0f);
  vMax.x = std::min(vMax.x, 1.0f);
  vMax.y = std::min(vMax.y, 1.0f);
  const float fOnScreen = (vMax.y - vMin.y) * (vMax.x - vMin.x);
  // With half the samples visible and a rectangle from x 0.5 to 1.5 and y -0.5 to 0.5, the area is
  // 1 and the on-screen part 0.5, so the alpha is 0.25. A rectangle without area gives 0 instead
  // of being divided by.
  SetHaloAlpha(fArea > 0 ? cMath::Clamp(fRatio * fOnScreen / fArea, 0.0f, 1.0f) : 0.0f);
  return true;
}

// ---- Saving ----

void cBillboard::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cBillboard";
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
  add("mColor", MemberOffset(mColor), sizeof(cColor), eSavedVarType_Color);
  add("mfHaloAlpha", MemberOffset(mfHaloAlpha), sizeof(float), eSavedVarType_Float);
  add("mfBrightness", MemberOffset(mfBrightness), sizeof(float), eSavedVarType_Float);
  add("mfRangeMaxStart", MemberOffset(mfRangeMaxStart), sizeof(float), eSavedVarType_Float);
  add("mfRangeMaxEnd", MemberOffset(mfRangeMaxEnd), sizeof(float), eSavedVarType_Float);
  add("mfRangeMinStart", MemberOffset(mfRangeMinStart), sizeof(float), eSavedVarType_Float);
  add("mfRangeMinEnd", MemberOffset(mfRangeMinEnd), sizeof(float), eSavedVarType_Float);
}

void cBillboard::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                    int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cBillboard::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                    int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Disturb the stored values so the setters' equality checks don't skip the recompute.
  const float fHalo = mfHaloAlpha, fBrightness = mfBrightness;
  const cColor color = mColor;
  mColor = cColor(color.r + 1, color.g, color.b, color.a);
  mfBrightness = fBrightness + 1;
  // This call and SetColor still compute with a disturbed value. SetBrightness has to come last:
  // by then all the stored values are restored, and it leaves the right draw colour.
  SetHaloAlpha(fHalo);
  SetColor(color);
  SetBrightness(fBrightness);
}

}  // namespace vyke
