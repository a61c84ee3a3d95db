/*
 * Draws a physics cloth as a grid mesh with a front and a back side, following the particles in
 * world space. The constructor lays out vertices and indices once; each frame update then rewrites
 * positions, normals and tangents in that same layout, provided the cloth's update count has
 * changed. The bounding box keeps an update count of its own, so box and mesh refresh
 * independently. The cloth may disappear before the entity, so both go through GetPhysicsCloth
 * rather than the stored pointer, and keep their last state when it returns null. Without a vertex
 * buffer the entity still exists, but has no mesh to update.
 */
#include "engine/scene/ClothEntity.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LiveObject.h"
#include "engine/system/Math.h"

namespace vyke {

cClothEntity::cClothEntity(const tString& asName, cResources* apResources, cGraphics* apGraphics,
                           iPhysicsCloth* apCloth)
    : iRenderableEntity(asName), mpCloth(apCloth) {
  if (apResources) mpMaterialManager = apResources->GetMaterialManager();
  if (apGraphics) mpLowLevelGraphics = apGraphics->GetLowLevel();
  // The box is computed from world-space particles, so the entity's transform must not be applied
  // to it again.
  mbApplyTransformToBV = false;
  const int lN = mpCloth ? mpCloth->GetSize() : 0;
  // A grid needs two particles a side for its corners' neighbours; a smaller one is not drawn.
  if (lN < 2 || mpLowLevelGraphics == nullptr) return;

  // Each side has its own lN * lN vertices, because the normals differ, and each cell takes two
  // triangles per side, 12 indices in all. A 3 by 3 grid gives 18 vertices and 48 indices.
  const int lGridNum = lN * lN;
  const int lIndexNum = 12 * (lN - 1) * (lN - 1);
  mpVtxBuffer = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                       eVertexBufferUsage_Dynamic, false, 2 * lGridNum, lIndexNum);
  if (mpVtxBuffer == nullptr) return;
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  const cVector3f vZero(0, 0, 0), vNormal(0, 0, 1);
  const float fStep = 1 / static_cast<float>(lN - 1);
  for (int lSide = 0; lSide < 2; ++lSide) {
    for (int a = 0; a < lN; ++a) {
      for (int b = 0; b < lN; ++b) {
        const cVector3f vTex(static_cast<float>(a) * fStep * mvUVScale.x, static_cast<float>(b) * fStep * mvUVScale.y,
                             0);
        // Positions are placeholders until the first UpdateGraphicsForFrame. The vertex order,
        // side then a then b, is the one that method relies on.
        mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vZero.x, 1);
        mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, mColor);
        mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vTex.x);
        mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
      }
    }
  }
  const uint32_t lUN = static_cast<uint32_t>(lN), lBack = static_cast<uint32_t>(lGridNum);
  for (uint32_t a = 0; a + 1 < lUN; ++a) {
    for (uint32_t b = 0; b + 1 < lUN; ++b) {
      const uint32_t c = a * lUN + b;
      // With lN = 3 the first cell gives the triangles 0, 3, 1 and 3, 4, 1.
      for (uint32_t lIdx : {c, c + lUN, c + 1, c + lUN, c + lUN + 1, c + 1}) mpVtxBuffer->AddIndex(lIdx);
    }
  }
  for (uint32_t a = 0; a + 1 < lUN; ++a) {
    for (uint32_t b = 0; b + 1 < lUN; ++b) {
      const uint32_t c = lBack + a * lUN + b;
      // The same cell on the back, with the winding reversed so that it faces the other way: for
      // lN = 3 it gives 9, 10, 12 and 12, 10, 13.
      for (uint32_t lIdx : {c, c + 1, c + lUN, c + lUN, c + 1, c + lUN + 1}) mpVtxBuffer->AddIndex(lIdx);
    }
  }
  mpVtxBuffer->SetElementNumToDraw(lIndexNum);
  // No tangent array is created above; this flag asks for tangents, which the frame update then
  // overwrites.
  mpVtxBuffer->Compile(eVertexCompileFlag_CreateTangents);
}

// The renderable data tied to this entity is removed while the material is still held, and only
// then is the material given up. The vertex buffer is owned and deleted here; the cloth is not.
cClothEntity::~cClothEntity() {
  if (mpMaterial) {
    mpMaterial->RemoveRenderableData(this);
    if (mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  }
  delete mpVtxBuffer;
}

cMatrixf* cClothEntity::GetModelMatrix(cFrustum* apFrustum) {
  if (apFrustum) return nullptr;
  // The result points to a member, so the next call without a frustum overwrites it.
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

bool cClothEntity::IsVisible() {
  // A colour with no red, green or blue hides the cloth whatever its alpha is.
  if (mColor.r <= 0 && mColor.g <= 0 && mColor.b <= 0) return false;
  return mbIsVisible;
}

iPhysicsCloth* cClothEntity::GetPhysicsCloth() const {
  if (mpCloth == nullptr) return nullptr;
  // Only the address is looked at until a live object is known to lie there; then its type.
  const iScriptableBaseClass* pPart = mpCloth;
  const cLiveObject* pLive = pPart;
  // The order matters: dynamic_cast reads the object, so it may run only once IsLive has confirmed
  // one. The cast then turns away an object of another type that now occupies the address. The
  // stored pointer is not cleared, so the check is repeated on each call.
  if (!cLiveObject::IsLive(pLive) || dynamic_cast<const iPhysicsCloth*>(pPart) != mpCloth) return nullptr;
  return mpCloth;
}

cBoundingVolume* cClothEntity::GetBoundingVolume() {
  // Once the cloth is gone the box stays where it last was.
  iPhysicsCloth* pCloth = GetPhysicsCloth();
  // A cloth without particles also keeps the old box, as the loop below would leave the minimum
  // above the maximum.
  if (pCloth == nullptr || pCloth->GetUpdateCount() == mlLastBVUpdateCount || pCloth->GetParticleNum() == 0)
    return mpBoundingVolume;
  cVector3f vMin(1000000, 1000000, 1000000), vMax(-1000000, -1000000, -1000000);
  for (int i = 0; i < pCloth->GetParticleNum(); ++i) {
    const cVector3f& vPos = pCloth->GetParticle(i)->GetPosition();
    vMin = cVector3f(std::min(vMin.x, vPos.x), std::min(vMin.y, vPos.y), std::min(vMin.z, vPos.z));
    vMax = cVector3f(std::max(vMax.x, vPos.x), std::max(vMax.y, vPos.y), std::max(vMax.z, vPos.z));
  }
  const float fR = pCloth->GetParticleRadius();
  // Particle positions are centres, so the box grows by the radius: x from -1 to 2 with radius 0.1
  // becomes -1.1 to 2.1.
  mpBoundingVolume->SetLocalMinMax(vMin - cVector3f(fR, fR, fR), vMax + cVector3f(fR, fR, fR));
  mlLastBVUpdateCount = pCloth->GetUpdateCount();
  return mpBoundingVolume;
}

void cClothEntity::SetColor(const cColor& aColor) {
  if (aColor == mColor) return;
  // The member keeps the colour as it was given, so GetColor and saving see the unsquared value,
  // even when there is no buffer to write to.
  mColor = aColor;
  float* pCol = mpVtxBuffer ? mpVtxBuffer->GetFloatArray(eVertexBufferElement_Color0) : nullptr;
  if (pCol == nullptr) return;
  const int lVertexNum = mpVtxBuffer->GetVertexNum();
  for (int i = 0; i < lVertexNum; ++i, pCol += 4) {
    // Squaring approximates the conversion to linear space, so 0.5 is written as 0.25; alpha is
    // not a colour intensity and stays as it is. The white written at construction is the same
    // either way.
    pCol[0] = mColor.r * mColor.r, pCol[1] = mColor.g * mColor.g, pCol[2] = mColor.b * mColor.b, pCol[3] = mColor.a;
  }
  mpVtxBuffer->UpdateData(GetElementBit(eVertexBufferElement_Color0), false);
}

void cClothEntity::UpdateGraphicsForFrame(float afFrameTime) {
  (void)afFrameTime;
  // Once the cloth is gone the mesh stays as it last was.
  iPhysicsCloth* pCloth = GetPhysicsCloth();
  if (mpVtxBuffer == nullptr || pCloth == nullptr || pCloth->GetUpdateCount() == mlLastUpdateCount) return;
  mlLastUpdateCount = pCloth->GetUpdateCount();
  float* pPos = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pNormal = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Normal);
  float* pTangent = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  if (pPos == nullptr || pNormal == nullptr) return;

  // lL is the last row or column, and lBack the offset from a front vertex to its twin on the
  // back.
  const int lN = pCloth->GetSize(), lL = lN - 1, lBack = lN * lN;
  auto P = [&](int a, int b) { return pCloth->GetGridParticle(a, b)->GetPosition(); };
  auto cross = [](const cVector3f& avA, const cVector3f& avB) { return cMath::Vector3Cross(avA, avB); };
  for (int a = 0; a < lN; ++a) {
    for (int b = 0; b < lN; ++b) {
      const cVector3f vPos = P(a, b);
      // Points along growing b. The first column has no neighbour before it, so it uses the step
      // to the next one.
      const cVector3f vRawTangent = b == 0 ? P(a, 1) - P(a, 0) : P(a, b) - P(a, b - 1);
      cVector3f vNormal;
      // Corners and edges use only the neighbours that exist, so no index falls outside the grid.
      // The operand order keeps all nine cases on the same side: for a flat sheet with P(a, b) =
      // (a, b, 0), an inner vertex gives (0, 0, -4), and edges and corners give (0, 0, -2).
      // Swapping operands in one case would flip the lighting there.
      if (a == 0 && b == 0) {
        vNormal = cross(P(1, 0) - P(0, 1), P(0, 0) - P(1, 1));
      } else if (a == 0 && b == lL) {
        vNormal = cross(P(0, lL - 1) - P(1, lL), P(0, lL) - P(1, lL - 1));
      } else if (a == lL && b == lL) {
        vNormal = cross(P(lL, lL) - P(lL - 1, lL - 1), P(lL, lL - 1) - P(lL - 1, lL));
      } else if (a == lL && b == 0) {
        vNormal = cross(P(lL, 1) - P(lL - 1, 0), P(lL, 0) - P(lL - 1, 1));
      } else if (b == 0) {
        vNormal = cross(P(a, 0) - P(a, 1), P(a - 1, 0) - P(a + 1, 0));
      } else if (b == lL) {
        vNormal = cross(P(a, lL) - P(a, lL - 1), P(a + 1, lL) - P(a - 1, lL));
      } else if (a == 0) {
        vNormal = cross(P(0, b) - P(1, b), P(0, b + 1) - P(0, b - 1));
      } else if (a == lL) {
        vNormal = cross(P(lL, b) - P(lL - 1, b), P(lL, b - 1) - P(lL, b + 1));
      } else {
        vNormal = cross(P(a - 1, b) - P(a + 1, b), P(a, b + 1) - P(a, b - 1));
      }
      // Perpendicular to both, this points along growing a, the direction in which the first
      // texture coordinate grows. On the flat sheet (0, 0, -4) crossed with (0, 1, 0) gives (4, 0,
      // 0).
      const cVector3f vTangent = cross(vNormal, vRawTangent);
      for (int lSide = 0; lSide < 2; ++lSide) {
        // Matches the constructor's order: with lN = 3, a = 1 and b = 2 is vertex 5 on the front
        // and 14 on the back.
        const int lVtx = a * lN + b + lSide * lBack;
        const float fSign = lSide == 0 ? 1.0f : -1.0f;
        float* pP = pPos + lVtx * 4;
        pP[0] = vPos.x, pP[1] = vPos.y, pP[2] = vPos.z, pP[3] = 1;
        float* pN = pNormal + lVtx * 3;
        pN[0] = vNormal.x * fSign, pN[1] = vNormal.y * fSign, pN[2] = vNormal.z * fSign;
        if (pTangent) {
          float* pT = pTangent + lVtx * 4;
          // The tangent is shared by both sides but the normal is flipped, so the fourth component
          // changes sign too. The cross product of normal and tangent, times that component, then
          // points along growing b on both.
          pT[0] = vTangent.x, pT[1] = vTangent.y, pT[2] = vTangent.z, pT[3] = -fSign;
        }
      }
    }
  }
  mpVtxBuffer->UpdateData(GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_Normal) |
                              GetElementBit(eVertexBufferElement_Tangent),
                          false);
}

void cClothEntity::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The parent's members are listed one level up and this class's own at alLevel. Saving and
  // loading use the same split, so the three methods must change together.
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  alstMemberVars.emplace_back("cClothEntity", "mvUVScale", alLevel, MemberOffset(mvUVScale), sizeof(cVector2f),
                              eSavedVarType_Vector2f);
  alstMemberVars.emplace_back("cClothEntity", "mColor", alLevel, MemberOffset(mColor), sizeof(cColor),
                              eSavedVarType_Color);
}

void cClothEntity::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                      int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cClothEntity::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                      int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // The loaded colour reaches the vertices through the setter, whose equality check it must pass.
  const cColor color = mColor;
  // With a loaded red of 0.5 the member becomes 1.5, so SetColor sees a difference, restores 0.5
  // and writes 0.25 to the vertices.
  mColor = cColor(color.r + 1, color.g, color.b, color.a);
  SetColor(color);
}

}  // namespace vyke
