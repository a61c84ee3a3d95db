// iParticleEmitter: the pool, the step frame, warm-up, bounding volume and drawing.

#include "engine/scene/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Two 15-bit draws of the engine's generator make the emitter's seed, so a fixed engine seed
// gives every emitter the same draws whichever thread later updates it.
uint32_t DrawSeed() {
  // Two statements fix the order of the draws, which a single expression would leave to the
  // compiler. The results join into 30 bits: 1 and 5 give 32768 + 5 = 32773.
  const uint32_t lHigh = static_cast<uint32_t>(cMath::RandRectl(0, 32767));
  const uint32_t lLow = static_cast<uint32_t>(cMath::RandRectl(0, 32767));
  return (lHigh << 15) | lLow;
}

}  // namespace

// The particle pool is allocated once at full size, with a negative maximum taken as 0; the live
// particles are the first mlNumOfParticles slots.
iParticleEmitter::iParticleEmitter(const tString& asName, tMaterialVec* apMaterials, int alMaxParticles,
                                   const cVector3f& avSize, cGraphics* apGraphics, cResources* apResources)
    : iRenderableEntity(asName),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mvParticles(static_cast<size_t>(std::max(alMaxParticles, 0))),
      mlMaxParticles(std::max(alMaxParticles, 0)),
      mpMaterials(apMaterials),
      mRandom(DrawSeed()) {
  (void)avSize;
  // UpdateBV gives the volume its transform itself, depending on the coordinate system.
  mbApplyTransformToBV = false;
  mpBoundingVolume->SetLocalMinMax(cVector3f(0, 0, 0), cVector3f(0, 0, 0));
  CreateVertexBuffer(mlMaxParticles);
}

// Only the vertex buffer is released here; the material list is borrowed and must outlive its use
// by GetMaterial.
iParticleEmitter::~iParticleEmitter() { delete mpVtxBuffer; }

// Builds one quad per pool slot, 4 vertices and 6 indices, so drawing later only overwrites arrays
// and sets a count. Without graphics no buffer is made, and UpdateGraphicsForViewport then returns
// false.
void iParticleEmitter::CreateVertexBuffer(int alMaxParticles) {
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr) return;
  mpVtxBuffer = pLowLevel->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                              eVertexBufferUsage_Stream, false, alMaxParticles * 4,
                                              alMaxParticles * 6);
  if (mpVtxBuffer == nullptr) {
    Error(eLogLabel_Graphics, "Could not create the vertex buffer of particle emitter '%s'\n", msName.c_str());
    return;
  }
  // The component counts are the strides UpdateGraphicsForViewport writes with: 4 floats for
  // position and colour, 3 for texture coordinates. Change them together.
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4);

  const cVector3f vPos(0, 0, 0), vNormal(0, 0, 1), vTangent(1, 0, 0);
  // The order right, left, left, right has to match the order in which the corners are filled when
  // drawing.
  const cVector3f vTex[4] = {cVector3f(1, 1, 0), cVector3f(0, 1, 0), cVector3f(0, 0, 0), cVector3f(1, 0, 0)};
  for (int i = 0; i < alMaxParticles; ++i) {
    for (int k = 0; k < 4; ++k) {
      mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vPos.x, 1.0f);
      mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
      mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vTex[k].x);
      mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
      mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Tangent, &vTangent.x, 1.0f);
    }
    // Two triangles share a diagonal: particle 1 starts at vertex 4 and gets the indices 4, 5, 6
    // and 6, 7, 4.
    const uint32_t b = static_cast<uint32_t>(4 * i);
    for (uint32_t lIdx : {b, b + 1, b + 2, b + 2, b + 3, b}) mpVtxBuffer->AddIndex(lIdx);
  }
  mpVtxBuffer->Compile(0);
  // The quads are placeholders with all corners at the origin, so nothing is drawn until real
  // positions are written.
  mpVtxBuffer->SetElementNumToDraw(0);
}

// ---- Emitter ----

void iParticleEmitter::KillInstantly() {
  // The pool keeps its slots; a live count of 0 is what makes them all dead.
  mbDying = true;
  mlNumOfParticles = 0;
}

void iParticleEmitter::SetParticleSystem(cParticleSystem* apSystem) {
  mpParticleSystem = apSystem;
  SetCulledByDistance(apSystem ? apSystem->GetCulledByDistance() : true);
}

cMaterial* iParticleEmitter::GetMaterial() {
  if (mpMaterials == nullptr || mpMaterials->empty()) return nullptr;
  // The frame is truncated and then held within the list: with 4 materials, 2.9 picks index 2 and
  // 4.2 picks index 3.
  const int lFrame = std::clamp(static_cast<int>(mfFrame), 0, static_cast<int>(mpMaterials->size()) - 1);
  return (*mpMaterials)[lFrame];
}

// Advances the emitter one step, with a budget for emitters that are not being rendered. Having
// been seen in the latest frame refills the budget to at least 10 steps; once unseen, each update
// spends one, and at 0 the emitter freezes. Dying emitters are exempt, so they can run out while
// out of view, and so are emitters without a scene.
void iParticleEmitter::UpdateLogic(float afTimeStep) {
  if (!IsActive()) return;

  cScene* pScene = mpWorld ? mpWorld->GetScene() : nullptr;
  if (pScene != nullptr && !IsDying() &&
      static_cast<uint32_t>(GetRenderFrameCount()) != pScene->GetRenderedFrameCount()) {
    if (mlUnseenUpdatesLeft < 1) return;
    --mlUnseenUpdatesLeft;
  } else {
    mlUnseenUpdatesLeft = std::max(mlUnseenUpdatesLeft, 10);
  }

  // Particles of a non-static emitter move the bounds at each step. A static one is not marked
  // here, which is why UpdateBV pads its box.
  if (!IsStatic()) mbBVChanged = true;
  if (mbWarmUpPending) WarmUp(false);
  UpdateParticles(afTimeStep);
  if (mbBVChanged) UpdateBV();
}

// Simulates ahead in fixed steps so the emitter starts out already filled. With abUseLifeSpan, a
// missing warm-up time is replaced by four times the longest life span: 1.5 seconds gives 6,
// subject to the limit below.
void iParticleEmitter::WarmUp(bool abUseLifeSpan) {
  iParticleEmitterData* pData = GetEmitterData();
  if (IsStatic() && IsDying()) {
    // Once per emitter: the warm-up is tried every step and would flood the log.
    if (!mbWarmUpErrorLogged)
      Error("Particle system %s of type %s is static but NOT looping. This will cause problems!\n", msName.c_str(),
            pData ? pData->GetName().c_str() : "");
    mbWarmUpErrorLogged = true;
    return;
  }
  float fTime = pData ? pData->GetWarmUpTime() : 0;
  if (abUseLifeSpan && fTime <= 0) fTime = 4 * GetMaxLifeSpan();
  // A life span from a file may be anything; the warm-up keeps to the same limit as its time.
  fTime = std::min(fTime, particle_limits::kMaxWarmUpTime);
  // A rate below 1 is raised to 1, which rules out a division by zero and keeps a step to one
  // second at most.
  const float fRate = pData ? std::max(pData->GetWarmUpStepsPerSec(), 1.0f) : 20.0f;
  const float fStep = 1.0f / fRate;
  // The last step may overshoot: 0.12 seconds in steps of 0.05 takes three steps and simulates
  // 0.15.
  while (fTime > 0) {
    UpdateParticles(fStep);
    fTime -= fStep;
  }
  mbWarmUpPending = false;
}

// The bounds are rebuilt on demand, so asking for them can run a static emitter's whole warm-up.
cBoundingVolume* iParticleEmitter::GetBoundingVolume() {
  if (mbBVChanged) UpdateBV();
  return mpBoundingVolume;
}

// The transform's update count is the cache key: the inverse is taken again only after the
// transform changes, although both the bounds and the drawing ask for these vectors.
void iParticleEmitter::UpdateAxisVectors() {
  if (mlAxisMatrixCount == GetTransformUpdateCount()) return;
  const cMatrixf mtxInv = cMath::MatrixInverse(m_mtxWorldTransform);
  mvRight = mtxInv.GetRight();
  mvForward = mtxInv.GetForward();
  mlAxisMatrixCount = GetTransformUpdateCount();
}

// Rebuilds the bounds from the live particles, starting from the stored box, so here that box can
// grow but not shrink. In world coordinates it is stored relative to the emitter: at x = 10 with a
// stored maximum of 1, a particle at x = 12 raises the maximum to 12, stored as 2.
void iParticleEmitter::UpdateBV() {
  // A static emitter needs its particles spread out before it is measured, hence the life-span
  // fallback for the warm-up time.
  if (IsStatic() && mbWarmUpPending) WarmUp(true);

  const cVector3f vPos = GetWorldPosition();
  const bool bWorld = mCoordSystem == eParticleCoordSystem_World;
  cVector3f vMin = mvBVMin + vPos, vMax = mvBVMax + vPos;
  if (mlNumOfParticles > 0) {
    if (!bWorld) vMin = mvBVMin, vMax = mvBVMax;
    for (int i = 0; i < mlNumOfParticles; ++i) {
      const cVector3f& p = mvParticles[i].mvPos;
      vMin = cVector3f(std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z));
      vMax = cVector3f(std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z));
    }
    mvBVMin = bWorld ? vMin - vPos : vMin;
    mvBVMax = bWorld ? vMax - vPos : vMax;
  }

  // The box so far encloses particle centres only; the largest drawn size is added to take in the
  // quads.
  cVector3f vGrow;
  if (mDrawType == eParticleDrawType_Axis) {
    UpdateAxisVectors();
    vGrow = mvRight * mvMaxDrawSize.x + mvForward * mvMaxDrawSize.y;
    vGrow = cVector3f(std::fabs(vGrow.x), std::fabs(vGrow.y), std::fabs(vGrow.z));
  } else {
    // A camera-facing quad can turn its width towards x or z, so the width pads both.
    vGrow = cVector3f(mvMaxDrawSize.x, mvMaxDrawSize.y, mvMaxDrawSize.x);
  }
  vMin -= vGrow;
  vMax += vGrow;
  if (IsStatic()) {
    // A static box gets 30 percent of its size on either side: -1 to 1 becomes -1.6 to 1.6.
    const cVector3f vExtra = (vMax - vMin) * 0.3f;
    vMin -= vExtra;
    vMax += vExtra;
  }

  mpBoundingVolume->SetLocalMinMax(vMin, vMax, false);
  // World-space particles already include the emitter's movement, so the volume gets an identity
  // transform; otherwise the particle system's matrix carries the box.
  if (bWorld) {
    mpBoundingVolume->SetTransform(cMatrixf(), false);
  } else {
    cMatrixf mtxSystem = mpParticleSystem ? mpParticleSystem->GetWorldMatrix() : cMatrixf();
    mpBoundingVolume->SetTransform(mtxSystem, false);
  }
  mpBoundingVolume->UpdateSize();
  mbBVChanged = false;
}

// ---- Drawing ----

cMatrixf* iParticleEmitter::GetModelMatrix(cFrustum* apFrustum) {
  // The model matrix must undo the space the corners were built in. Axis quads are already in
  // world space and take identity; the others are built in view space and take the inverse view
  // matrix. The result sits in m_mtxTemp, so the next call with a frustum overwrites it.
  if (apFrustum == nullptr) return &m_mtxWorldTransform;
  if (mDrawType == eParticleDrawType_Axis)
    m_mtxTemp = cMatrixf();
  else
    m_mtxTemp = cMath::MatrixInverse(apFrustum->GetViewMatrix());
  return &m_mtxTemp;
}

// Writes the quads for one frustum. Fading, and for most draw types the corners, depend on the
// view, so the buffer contents hold for that frustum only and must be rebuilt for another.
bool iParticleEmitter::UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) {
  (void)afFrameTime;
  if (mpVtxBuffer == nullptr || apFrustum == nullptr) return false;
  cParticleSystem* pSystem = mpParticleSystem;

  cColor color(1, 1, 1, 1);
  if (pSystem) {
    color = pSystem->GetColor().ToLinearSpace(2.0f, false);
    const float fB = pSystem->GetBrightness();
    color.r *= fB, color.g *= fB, color.b *= fB;
  }

  cMaterial* pMaterial = GetMaterial();
  if (pMaterial && pSystem) {
    cColor light = pSystem->GetColorMod().ToLinearSpace(2.0f, false);
    const float fB = pSystem->GetBrightnessMod();
    light.r *= fB, light.g *= fB, light.b *= fB;
    if (pMaterial->GetBlendMode() == eMaterialBlendMode_Add) {
      color = color * light;
    } else {
      // Outside additive blending, dim light is moved into alpha: (0.5, 0.25, 0) becomes the tint
      // (1, 0.5, 0) with alpha 0.5. Light above 1 cannot be expressed as alpha and multiplies the
      // colour directly.
      const float fMax = std::max({light.r, light.g, light.b});
      if (fMax > 1)
        color = color * light;
      else if (fMax > 0)
        color = color * cColor(light.r / fMax, light.g / fMax, light.b / fMax, fMax);
      else
        color = cColor(0, 0, 0, 1);
    }
  }

  float fAlpha = color.a;
  if (pSystem && pSystem->GetFadeAtDistance()) {
    // Measured to the system, so every emitter of it fades alike wherever its particles went.
    const float fDist = (apFrustum->GetOrigin() - pSystem->GetBoundingVolume()->GetWorldCenter()).Length();
    // A start of 0 or less turns that fade off. With a near fade from 4 down to 2, a distance of 3
    // halves alpha; with a far fade from 10 to 20, a distance of 15 does. The comparisons
    // guarantee that the divisors are positive whenever a division is reached.
    const float fMinStart = pSystem->GetMinFadeDistanceStart(), fMinEnd = pSystem->GetMinFadeDistanceEnd();
    const float fMaxStart = pSystem->GetMaxFadeDistanceStart(), fMaxEnd = pSystem->GetMaxFadeDistanceEnd();
    if (fMinStart > 0 && fDist < fMinStart)
      fAlpha = fDist > fMinEnd ? fAlpha * (fDist - fMinEnd) / (fMinStart - fMinEnd) : 0;
    if (fMaxStart > 0 && fDist > fMaxStart)
      fAlpha = fDist < fMaxEnd ? fAlpha * (1 - (fDist - fMaxStart) / (fMaxEnd - fMaxStart)) : 0;
  }
  color.a = fAlpha;
  // Comes after the fade, so the colour takes in the faded alpha.
  if (mbMultiplyRGBWithAlpha) color.r *= fAlpha, color.g *= fAlpha, color.b *= fAlpha;
  // Written as a negation so that an alpha that is not a number also ends here.
  if (!(fAlpha > 0)) {
    mpVtxBuffer->SetElementNumToDraw(0);
    return false;
  }

  const cMatrixf& mtxWorld = m_mtxWorldTransform;
  // Column lengths of the world matrix give the scale of its axes. Width averages x and z, height
  // takes y: scales of 2, 1 and 4 give 3 and 1.
  const float fSW = (cVector3f(mtxWorld.m[0][0], mtxWorld.m[1][0], mtxWorld.m[2][0]).Length() +
                     cVector3f(mtxWorld.m[0][2], mtxWorld.m[1][2], mtxWorld.m[2][2]).Length()) *
                    0.5f;
  const float fSH = cVector3f(mtxWorld.m[0][1], mtxWorld.m[1][1], mtxWorld.m[2][1]).Length();
  // Beam emitters get no quads here, and their buffer is left as it is.
  if (mPEType == eParticleEmitterType_Beam) return true;

  float* pPos = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pCol = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Color0);
  float* pTex = mpVtxBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  // Bounded by the buffer as well as by the live count, so the writes below stay inside the
  // arrays.
  const int lCount = std::min(mlNumOfParticles, mpVtxBuffer->GetVertexNum() / 4);
  if (pPos == nullptr || pCol == nullptr || pTex == nullptr || lCount <= 0) {
    mpVtxBuffer->SetElementNumToDraw(0);
    return lCount > 0;
  }

  const bool bCells = mvSubDivUV.size() > 1;
  const bool bInvert = apFrustum->GetInvertsCullMode();
  const cMatrixf& mtxView = apFrustum->GetViewMatrix();
  const cMatrixf& mtxToWorld = mCoordSystem == eParticleCoordSystem_Local ? m_mtxWorldTransform : m_mtxLocalTransform;
  if (mDrawType == eParticleDrawType_Axis) UpdateAxisVectors();

  for (int i = 0; i < lCount; ++i) {
    const cParticle& p = mvParticles[i];
    const cColor pc = p.mColor;
    // Squaring converts the particle's colour to linear space with the same exponent of 2 used for
    // the system colour: 0.5 becomes 0.25. Alpha is already linear and only multiplied.
    const cColor vc(pc.r * pc.r * color.r, pc.g * pc.g * color.g, pc.b * pc.b * color.b, pc.a * color.a);
    cVector3f vCorner[4];
    const cVector3f vWorld = cMath::MatrixMul(mtxToWorld, p.mvPos);
    const cVector2f& off = p.mvOffset;
    const cVector2f& size = p.mvSize;

    // A line quad stretches from the previous position to the current one in view space, with its
    // width along vQ, perpendicular to the motion on screen: moving straight up gives a width
    // along x.
    if (mDrawType == eParticleDrawType_Line) {
      const cVector3f vA = cMath::MatrixMul(mtxView, vWorld);
      const cVector3f vB = cMath::MatrixMul(mtxView, cMath::MatrixMul(mtxToWorld, p.mvLastPos));
      cVector3f vD(0, 1, 0), vQ(1, 0, 0);
      // A particle that has not moved has no direction to normalize, so it keeps the upright
      // default axes.
      if (!(vA == vB)) {
        vD = vA - vB;
        vD.Normalize();
        cVector2f vQ2(vD.y, -vD.x);
        vQ2.Normalize();
        vQ = cVector3f(vQ2.x, vQ2.y, 0);
      }
      if (bInvert) vD = vD * -1.0f;
      const float w = size.x * fSW, h = size.y * fSH;
      vCorner[0] = vB + vD * ((off.y - 1) * h) + vQ * ((off.x + 1) * w);
      vCorner[1] = vB + vD * ((off.y - 1) * h) + vQ * ((off.x - 1) * w);
      vCorner[2] = vA + vD * ((off.y + 1) * h) + vQ * ((off.x - 1) * w);
      vCorner[3] = vA + vD * ((off.y + 1) * h) + vQ * ((off.x + 1) * w);
    } else if (mDrawType == eParticleDrawType_Axis) {
      // These corners stay in world space along the emitter's own axes, so the view matrix plays
      // no part.
      const float w = size.x * fSW, h = size.y * fSH;
      vCorner[0] = vWorld + mvRight * (off.x + w) + mvForward * (off.y + h);
      vCorner[1] = vWorld + mvRight * (off.x - w) + mvForward * (off.y + h);
      vCorner[2] = vWorld + mvRight * (off.x - w) + mvForward * (off.y - h);
      vCorner[3] = vWorld + mvRight * (off.x + w) + mvForward * (off.y - h);
    } else {
      // The centre goes to view space and the corners differ from it in x and y only, which keeps
      // the quad facing the camera. Sizes are half extents: size 2 at scale 1 without offset
      // reaches from -2 to 2.
      const cVector3f vV = cMath::MatrixMul(mtxView, vWorld);
      // Negating the height mirrors the quad and so reverses its winding, to match a frustum that
      // inverts the cull mode.
      const float w = fSW, h = bInvert ? -fSH : fSH;
      const cVector2f vOffsets[4] = {
          cVector2f((off.x + w) * size.x, (off.y - h) * size.y), cVector2f((off.x - w) * size.x, (off.y - h) * size.y),
          cVector2f((off.x - w) * size.x, (off.y + h) * size.y), cVector2f((off.x + w) * size.x, (off.y + h) * size.y)};
      const float fCos = std::cos(p.mfSpin), fSin = std::sin(p.mfSpin);
      for (int k = 0; k < 4; ++k) {
        cVector2f o = vOffsets[k];
        // The turn is about the particle's position after its offset is applied, so an off-centre
        // quad swings around that point.
        if (mbUsePartSpin) o = cVector2f(o.x * fCos - o.y * fSin, o.x * fSin + o.y * fCos);
        vCorner[k] = cVector3f(vV.x + o.x, vV.y + o.y, vV.z);
      }
    }

    for (int k = 0; k < 4; ++k) {
      const int v = 4 * i + k;
      pPos[v * 4 + 0] = vCorner[k].x, pPos[v * 4 + 1] = vCorner[k].y, pPos[v * 4 + 2] = vCorner[k].z;
      pPos[v * 4 + 3] = 1;
      pCol[v * 4 + 0] = vc.r, pCol[v * 4 + 1] = vc.g, pCol[v * 4 + 2] = vc.b, pCol[v * 4 + 3] = vc.a;
      if (bCells) {
        // An index out of range falls back to the nearest cell: with 4 cells, 7 uses cell 3. With
        // one cell or none, the coordinates set at creation stay in use.
        const int lCell = std::clamp(p.mlSubDivCell, 0, static_cast<int>(mvSubDivUV.size()) - 1);
        const cVector3f& uv = mvSubDivUV[lCell][k];
        pTex[v * 3 + 0] = uv.x, pTex[v * 3 + 1] = uv.y, pTex[v * 3 + 2] = uv.z;
      }
    }
  }

  mpVtxBuffer->SetElementNumToDraw(6 * lCount);
  // Only the arrays rewritten above are uploaded; normals and tangents keep the values from
  // creation.
  int lMask = GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_Color0);
  if (bCells) lMask |= GetElementBit(eVertexBufferElement_TexCoord0);
  mpVtxBuffer->UpdateData(lMask, false);
  return true;
}

// ---- Saving ----

void iParticleEmitter::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class takes the next level up and this class keeps alLevel. Saving and loading below
  // number the levels the same way, and the three must stay in step.
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  alstMemberVars.emplace_back("iParticleEmitter", "mbDying", alLevel, MemberOffset(mbDying), sizeof(bool),
                              eSavedVarType_Bool);
}

void iParticleEmitter::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                          int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void iParticleEmitter::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                          int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
}

}  // namespace vyke
