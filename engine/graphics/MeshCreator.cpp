#include "engine/graphics/MeshCreator.h"

#include <cmath>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr tVertexCompileFlag kTangents = eVertexCompileFlag_CreateTangents;
constexpr float kTwoPi = 6.28318530717958647692f;

cVector3f Normalised(const cVector3f& avX) {
  const float fLength = std::sqrt(avX.x * avX.x + avX.y * avX.y + avX.z * avX.z);
  return fLength > 1e-8f ? cVector3f(avX.x / fLength, avX.y / fLength, avX.z / fLength) : avX;
}

// One vertex of the shapes: position with w = 1, its normal, white, no texture coordinate.
void AddShapeVertex(iVertexBuffer* apVtx, const cVector3f& avPos, const cVector3f& avNormal) {
  const float vPos[3] = {avPos.x, avPos.y, avPos.z};
  const float vNormal[3] = {avNormal.x, avNormal.y, avNormal.z};
  const float vUv[3] = {0, 0, 0};
  apVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
  apVtx->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
  apVtx->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
  apVtx->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
}

}  // namespace

iVertexBuffer* cMeshCreator::NewBuffer(eVertexBufferUsage aUsage, bool abFlag, int alVertices, int alIndices) {
  if (mpLowLevelGraphics == nullptr) return nullptr;
  iVertexBuffer* pVtx = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject,
                                                                eVertexBufferDrawType_Tri, aUsage, abFlag, alVertices,
                                                                alIndices);
  if (pVtx == nullptr) return nullptr;
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pVtx->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  pVtx->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  return pVtx;
}

cMesh* cMeshCreator::MeshWithBuffer(const tString& asName, iVertexBuffer* apVtx, const tString& asMaterial) {
  cMaterialManager* pMaterials = mpResources ? mpResources->GetMaterialManager() : nullptr;
  auto* pMesh = new cMesh(asName, u"", pMaterials, mpResources ? mpResources->GetAnimationManager() : nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("Main");
  pSub->SetMaterialName(asMaterial);
  if (pMaterials && !asMaterial.empty()) pSub->SetMaterial(pMaterials->CreateMaterial(asMaterial));
  if (apVtx) {
    pSub->SetVertexBuffer(apVtx, 0, -1);
    pSub->SetBoundingBox(apVtx->GetAABBMin(), apVtx->GetAABBMax());
  }
  pMesh->CompileBonesAndSubMeshes();
  return pMesh;
}

void cMeshCreator::GetCirclePoints(float afRadius, float afAngleStep, float afHeight, tVector3fVec& avPoints) {
  if (!(afAngleStep > 0.0f) || kTwoPi - afAngleStep < 0.0f) return;
  const int lNum = static_cast<int>(kTwoPi / afAngleStep);
  for (int k = 0; k < lNum; ++k) {
    const float fAngle = static_cast<float>(k) * afAngleStep;
    avPoints.emplace_back(cMath::RoundFloatToDecimals(std::cos(fAngle) * afRadius, 6),
                          cMath::RoundFloatToDecimals(afHeight, 6),
                          cMath::RoundFloatToDecimals(std::sin(fAngle) * afRadius, 6));
  }
}

void cMeshCreator::AddRingBandIndices(iVertexBuffer* apVtx, int alFirst, int alNum) {
  const int a = alFirst, n = alNum;
  for (int i = 0; i < n - 1; ++i) {
    const int b = a + i;
    for (int lIdx : {b, b + n, b + 1, b + 1, b + n, b + n + 1}) apVtx->AddIndex(static_cast<uint32_t>(lIdx));
  }
  for (int lIdx : {a + n - 1, a + 2 * n - 1, a, a, a + 2 * n - 1, a + n}) apVtx->AddIndex(static_cast<uint32_t>(lIdx));
}

void cMeshCreator::AddFanIndices(iVertexBuffer* apVtx, int alCentre, int alFirstRing, int alNum) {
  for (int i = 0; i < alNum - 1; ++i)
    for (int lIdx : {alCentre, alFirstRing + i + 1, alFirstRing + i}) apVtx->AddIndex(static_cast<uint32_t>(lIdx));
  for (int lIdx : {alCentre, alFirstRing, alFirstRing + alNum - 1}) apVtx->AddIndex(static_cast<uint32_t>(lIdx));
}

cMesh* cMeshCreator::CreateCylinder(const tString& asName, const cVector2f& avSize, int alSegments,
                                    const tString& asMaterial, bool abVertexBufferFlag) {
  iVertexBuffer* pVtx = NewBuffer(eVertexBufferUsage_Static, abVertexBufferFlag, 0, 0);
  const float h = avSize.y / 2;
  if (pVtx && alSegments > 0) {
    tVector3fVec vRing;
    GetCirclePoints(avSize.x, kTwoPi / static_cast<float>(alSegments), 0, vRing);
    const int n = static_cast<int>(vRing.size());
    AddShapeVertex(pVtx, cVector3f(0, h, 0), cVector3f(0, 1, 0));
    for (float fY : {h, -h})
      for (const cVector3f& v : vRing) AddShapeVertex(pVtx, cVector3f(v.x, fY, v.z), Normalised(cVector3f(v.x, fY, v.z)));
    AddShapeVertex(pVtx, cVector3f(0, -h, 0), cVector3f(0, -1, 0));
    for (int i = 0; i < n - 1; ++i)
      for (int lIdx : {0, i + 1, i + 2}) pVtx->AddIndex(static_cast<uint32_t>(lIdx));
    for (int lIdx : {0, n, 1}) pVtx->AddIndex(static_cast<uint32_t>(lIdx));
    AddRingBandIndices(pVtx, 1, n);
    AddFanIndices(pVtx, 2 * n + 1, n + 1, n);
    if (!pVtx->Compile(kTangents, true, true)) {
      delete pVtx;
      pVtx = nullptr;
    }
  }
  return MeshWithBuffer(asName, pVtx, asMaterial);
}

iVertexBuffer* cMeshCreator::CreateConeVertexBuffer(const cVector2f& avSize, int alSegments, bool abVertexBufferFlag) {
  if (alSegments <= 0) return nullptr;
  iVertexBuffer* pVtx = NewBuffer(eVertexBufferUsage_Static, abVertexBufferFlag, 0, 0);
  if (pVtx == nullptr) return nullptr;
  const float h = avSize.y / 2;
  tVector3fVec vRing;
  GetCirclePoints(avSize.x, kTwoPi / static_cast<float>(alSegments), -h, vRing);
  const int n = static_cast<int>(vRing.size());
  AddShapeVertex(pVtx, cVector3f(0, h, 0), cVector3f(0, 1, 0));
  for (const cVector3f& v : vRing) AddShapeVertex(pVtx, v, Normalised(v));
  AddShapeVertex(pVtx, cVector3f(0, -h, 0), cVector3f(0, -1, 0));
  for (int i = 0; i < n - 1; ++i)
    for (int lIdx : {0, i + 1, i + 2}) pVtx->AddIndex(static_cast<uint32_t>(lIdx));
  for (int lIdx : {0, n, 1}) pVtx->AddIndex(static_cast<uint32_t>(lIdx));
  AddFanIndices(pVtx, n + 1, 1, n);
  if (!pVtx->Compile(kTangents, true, true)) {
    delete pVtx;
    return nullptr;
  }
  return pVtx;
}

cMesh* cMeshCreator::CreateCone(const tString& asName, const cVector2f& avSize, int alSegments,
                                const tString& asMaterial, bool abVertexBufferFlag) {
  return MeshWithBuffer(asName, CreateConeVertexBuffer(avSize, alSegments, abVertexBufferFlag), asMaterial);
}

cMesh* cMeshCreator::CreatePlane(const tString& asName, const cVector3f& avCornerA, const cVector3f& avCornerB,
                                 const cVector2f& avCorner1UV, const cVector2f& avCorner2UV,
                                 const cVector2f& avCorner3UV, const cVector2f& avCorner4UV,
                                 const tString& asMaterial, bool abVertexBufferFlag) {
  const float vA[3] = {avCornerA.x, avCornerA.y, avCornerA.z};
  const float vB[3] = {avCornerB.x, avCornerB.y, avCornerB.z};
  int lFlat = -1, lFlatNum = 0, lP = -1, lQ = -1;
  for (int i = 0; i < 3; ++i) {
    if (vB[i] - vA[i] == 0) {
      lFlat = i;
      ++lFlatNum;
    } else if (lP < 0) {
      lP = i;
    } else {
      lQ = i;
    }
  }
  if (lFlatNum == 3) {
    Error(eLogLabel_Graphics, "CreatePlane failed: plane corners are coincident. Plane name: %s\n", asName.c_str());
    return nullptr;
  }
  if (lFlatNum != 1) {
    Error(eLogLabel_Graphics, "CreatePlane failed: plane corners are not coplanar. Plane name: %s\n", asName.c_str());
    return nullptr;
  }
  float vC[3], vD[3];
  vC[lFlat] = vA[lFlat];
  vC[lP] = vA[lP];
  vC[lQ] = vB[lQ];
  vD[lFlat] = vA[lFlat];
  vD[lQ] = vA[lQ];
  vD[lP] = vB[lP];
  const float* vCorners[4] = {vA, vB, vC, vD};
  float vCentre[3];
  for (int i = 0; i < 3; ++i) vCentre[i] = (vA[i] + vB[i]) / 2;
  cVector3f vSlots[4];
  for (const float* pCorner : vCorners) {
    const bool bP = pCorner[lP] - vCentre[lP] > 0, bQ = pCorner[lQ] - vCentre[lQ] > 0;
    const int lSlot = !bP ? (bQ ? 0 : 1) : (bQ ? 3 : 2);
    vSlots[lSlot] = cVector3f(pCorner[0], pCorner[1], pCorner[2]);
  }
  const cVector3f vOrigin = vSlots[1];
  iVertexBuffer* pVtx = NewBuffer(eVertexBufferUsage_Dynamic, abVertexBufferFlag, 4, 6);
  if (pVtx == nullptr) return nullptr;
  const cVector2f* vUvs[4] = {&avCorner1UV, &avCorner2UV, &avCorner3UV, &avCorner4UV};
  for (int i = 0; i < 4; ++i) {
    const float vPos[3] = {vSlots[i].x - vOrigin.x, vSlots[i].y - vOrigin.y, vSlots[i].z - vOrigin.z};
    const float vNormal[3] = {0, 1, 0};
    const float vUv[3] = {vUvs[i]->x, vUvs[i]->y, 0};
    pVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
    pVtx->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
    pVtx->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
    pVtx->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
  }
  for (uint32_t lIdx : {0u, 1u, 2u, 2u, 3u, 0u}) pVtx->AddIndex(lIdx);
  pVtx->Compile(kTangents, true, true);
  return MeshWithBuffer(asName, pVtx, asMaterial);
}

}  // namespace vyke
