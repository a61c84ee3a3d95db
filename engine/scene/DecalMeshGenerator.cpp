/*
 * Cuts decal geometry out of target renderables with an oriented box and bakes position, normal,
 * colour and texture coordinates into one vertex buffer. The setters store values and raise
 * rebuild flags; Build does the work when Compile or CreateMesh asks for it, and hands back its
 * earlier result while no flag is raised. Build turns the box into six planes, ProcessTarget clips
 * each target's triangles against them in the target's own space, and AddPolygon writes what is
 * left in world space. Texture coordinates come last, in one pass over the finished positions.
 * Targets are held as plain pointers, so they must outlive the builds that read them.
 */
#include "engine/scene/DecalMeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Entity3D.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
constexpr float kMinSize = 0.0001f;
// A triangle has to face the projection by more than this, which drops those seen edge-on.
constexpr float kFacingLimit = 0.0001f;
// A vertex is inside a plane only from this distance on, so one lying exactly on a box face counts
// as outside.
constexpr float kInsideDistance = 0.0001f;
constexpr float kMinNormalLength = 1e-8f;
// A box diagonal beyond this means the geometry went wild (a broken target matrix).
constexpr float kMaxDiagonal = 1048576;

// A vector of almost no length is left as it is, since dividing by that length would give infinite
// or undefined components. Callers must cope with a result that is not of unit length.
void NormalizeIfLong(cVector3f& avVec) {
  if (avVec.Length() > kMinNormalLength) avVec.Normalize();
}

// Leaves out the plane's d, so it suits a direction or the difference of two points; Distance adds
// d for a position.
float Dot(const cPlanef& aPlane, const cVector3f& avVec) { return aPlane.a * avVec.x + aPlane.b * avVec.y + aPlane.c * avVec.z; }
float Distance(const cPlanef& aPlane, const cVector3f& avPos) { return Dot(aPlane, avPos) + aPlane.d; }

// Uses the upper 3x3 part only: a normal is a direction and must not pick up the matrix's
// translation.
cVector3f MulNormal(const cMatrixf& m, const cVector3f& v) {
  return cVector3f(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                   m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z);
}
}  // namespace

cDecalMeshGenerator::cDecalMeshGenerator(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources)
    : mpLowLevelGraphics(apLowLevelGraphics), mpResources(apResources) {}

// The material came from the manager in SetMaterial and is handed back to it here, so the
// resources must still exist at this point. The targets are not owned and are left alone.
cDecalMeshGenerator::~cDecalMeshGenerator() {
  delete mpVtxBuffer;
  if (mpMaterial && mpResources && mpResources->GetMaterialManager()) mpResources->GetMaterialManager()->Destroy(mpMaterial);
}

//------------------------------------------------------------------------------------------------
// Settings
//------------------------------------------------------------------------------------------------

void cDecalMeshGenerator::SetPosition(const cVector3f& avPos) {
  if (avPos == mvPosition) return;
  mvPosition = avPos;
  mbNeedsRebuild = mbBVNeedsUpdate = true;
}

void cDecalMeshGenerator::SetSize(const cVector3f& avSize) {
  if (avSize == mvSize) return;
  mvSize = avSize;
  mbNeedsRebuild = mbBVNeedsUpdate = true;
}

// Offset, colour and sub-division leave mbBVNeedsUpdate alone: the box is made from position, size
// and axes, while these three only change what is written into the vertices.
void cDecalMeshGenerator::SetOffset(float afOffset) {
  if (afOffset == mfOffset) return;
  mfOffset = afOffset;
  mbNeedsRebuild = true;
}

void cDecalMeshGenerator::SetColor(const cColor& aColor) {
  if (aColor == mColor) return;
  mColor = aColor;
  mbNeedsRebuild = true;
}

void cDecalMeshGenerator::SetSubDiv(int alSubDiv) {
  if (alSubDiv == mlSubDiv) return;
  mlSubDiv = alSubDiv;
  mbNeedsRebuild = true;
}

// avAxis is a reference to one of the three axis members. The new value is compared before it is
// normalised, so passing (0, 2, 0) while (0, 1, 0) is stored still asks for a rebuild, although
// the axis ends up the same.
void cDecalMeshGenerator::SetAxis(cVector3f& avAxis, const cVector3f& avValue, bool abOrthonormalize) {
  if (avValue == avAxis) return;
  avAxis = avValue;
  avAxis.Normalize();
  if (abOrthonormalize) {
    // The outputs are the members themselves, so the inputs are copied first; otherwise an axis
    // already written could be read back as input for the next one.
    const cVector3f vRight = mvRight, vUp = mvUp, vForward = mvForward;
    cMath::Vector3OrthonormalizeBasis(vRight, vUp, vForward, mvRight, mvUp, mvForward);
  }
  mbNeedsRebuild = mbBVNeedsUpdate = true;
}

void cDecalMeshGenerator::SetUp(const cVector3f& avUp, bool abOrthonormalize) { SetAxis(mvUp, avUp, abOrthonormalize); }
void cDecalMeshGenerator::SetRight(const cVector3f& avRight, bool abOrthonormalize) {
  SetAxis(mvRight, avRight, abOrthonormalize);
}
void cDecalMeshGenerator::SetForward(const cVector3f& avForward, bool abOrthonormalize) {
  SetAxis(mvForward, avForward, abOrthonormalize);
}

void cDecalMeshGenerator::SetMaterial(const tString& asFile) {
  if (asFile == msMaterialFile) return;
  mbNeedsRebuild = true;
  cMaterialManager* pManager = mpResources ? mpResources->GetMaterialManager() : nullptr;
  // The new material is fetched before the old one is given up. Each successful CreateMaterial
  // here is matched by one Destroy, either further down, in a later call or in the destructor.
  cMaterial* pMaterial = pManager ? pManager->CreateMaterial(asFile) : nullptr;
  if (pMaterial == nullptr) {
    if (mpMaterial && pManager) pManager->Destroy(mpMaterial);
    mpMaterial = nullptr;
    msMaterialFile.clear();
    return;
  }
  // Another name led to the material already held: the second hold on it is given back at once,
  // and the stored file name stays the earlier one.
  if (pMaterial == mpMaterial) {
    pManager->Destroy(pMaterial);
    return;
  }
  if (mpMaterial) pManager->Destroy(mpMaterial);
  mpMaterial = pMaterial;
  msMaterialFile = asFile;
}

void cDecalMeshGenerator::ClearTargets() {
  mvTargets.clear();
  mbNeedsRebuild = true;
}

// The overlap is tested against the box as it stands now, so position, size and axes should be set
// before targets are added; moving the box later does not test the list again. Duplicates are not
// filtered: a renderable added twice is cut twice.
bool cDecalMeshGenerator::AddTarget(iRenderable* apObject) {
  auto* pEntity = dynamic_cast<iEntity3D*>(apObject);
  if (pEntity == nullptr) return false;
  if (!cMath::CheckBVIntersection(*pEntity->GetBoundingVolume(), *GetBoundingVolume())) return false;
  mvTargets.push_back(apObject);
  mbNeedsRebuild = true;
  return true;
}

// Brought up to date on demand, so several setter calls in a row cost one update.
cBoundingVolume* cDecalMeshGenerator::GetBoundingVolume() {
  if (mbBVNeedsUpdate) {
    mbBVNeedsUpdate = false;
    cMatrixf mtxAxes = cMatrixf_Identity;
    for (int r = 0; r < 3; ++r) {
      mtxAxes.m[r][0] = mvRight[r];
      mtxAxes.m[r][1] = mvUp[r];
      mtxAxes.m[r][2] = mvForward[r];
    }
    // With orthonormal axes the inverse of the transpose is the axis matrix itself, its columns
    // being right, up and forward.
    mBoundingVolume.SetTransform(cMath::MatrixInverse(mtxAxes.GetTranspose()), false);
    mBoundingVolume.SetPosition(mvPosition);
    mBoundingVolume.SetSize(mvSize);
  }
  return &mBoundingVolume;
}

//------------------------------------------------------------------------------------------------
// Building
//------------------------------------------------------------------------------------------------

bool cDecalMeshGenerator::Compile() {
  mbCompileResult = Build();
  return mbCompileResult;
}

bool cDecalMeshGenerator::Build() {
  // A failed result is kept as well: once the flag is down, a build that went wrong is not tried
  // again until a setting or the target list changes.
  if (!mbNeedsRebuild) return mbValid;
  mbValid = false;
  mlVertexNum = mlTriangleNum = 0;
  // These returns come before the flag is lowered, so a generator that is not yet fully set up
  // tries again at the next call.
  if (mvTargets.empty() || std::fabs(mvSize.x) < kMinSize || std::fabs(mvSize.y) < kMinSize || mpMaterial == nullptr ||
      mpLowLevelGraphics == nullptr)
    return false;
  mbNeedsRebuild = false;
  const cVector3f vHalf = mvSize * 0.5f;

  mvClipPlanes.clear();
  const cVector3f vAxes[3] = {mvRight, mvUp, mvForward};
  // The normals point into the box, so a positive distance means inside. With right (1, 0, 0),
  // position 0 and width 2, the first plane has normal +x and passes through x = -1, the second
  // has normal -x and passes through x = 1. The order is right, up, forward, each as plus then
  // minus; ProcessTarget relies on index 2 being plus up.
  for (int lAxis = 0; lAxis < 3; ++lAxis)
    for (float fSign : {1.0f, -1.0f}) {
      cPlanef plane;
      plane.FromNormalPoint(vAxes[lAxis] * fSign, mvPosition - vAxes[lAxis] * (fSign * vHalf[lAxis]));
      mvClipPlanes.push_back(plane);
    }

  delete mpVtxBuffer;
  mpVtxBuffer = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                       eVertexBufferUsage_Static, true, 0, 0);
  if (mpVtxBuffer == nullptr) return false;
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);

  bool bBudgetSpent = false;
  // A target that runs out of budget does not end the loop, because a later one may still have a
  // polygon small enough to fit.
  for (iRenderable* pTarget : mvTargets)
    if (!ProcessTarget(pTarget)) bBudgetSpent = true;
  if (bBudgetSpent)
    Warning("Decal cut to its limit of %d triangles; the rest of the covered surface is left bare\n", mlMaxTriangles);

  const cVector2l vGrid = mpMaterial->GetUvSubDivs();
  const int lCols = std::max(vGrid.x, 1), lRows = std::max(vGrid.y, 1);
  // Sub-divisions count along the columns first: in a grid of 4 by 2, number 5 is column 1, row 1.
  const int lCol = mlSubDiv % lCols, lRow = mlSubDiv / lCols;
  // Taken after the last target is processed, when no more positions will be added. Positions were
  // created with 4 floats each, hence the step of 4 below.
  const float* pPos = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  for (int i = 0; i < mlVertexNum; ++i) {
    const cVector3f vRel = cVector3f(pPos[i * 4], pPos[i * 4 + 1], pPos[i * 4 + 2]) - mvPosition;
    // Across the box the quotient runs from -0.5 to 0.5, and adding 0.5 makes it 0 to 1 within the
    // tile. At the box centre, column 1 of 4 gives (0 + 1 + 0.5) / 4 = 0.375, so U is 0.625. The
    // clamp keeps a vertex that the offset pushed out of the box within the texture.
    const float fU = 1 - cMath::Clamp((cMath::Vector3Dot(vRel, mvRight) / mvSize.x + lCol + 0.5f) / lCols, 0.0f, 1.0f);
    const float fV =
        1 - cMath::Clamp((cMath::Vector3Dot(vRel, mvForward) / mvSize.z + lRow + 0.5f) / lRows, 0.0f, 1.0f);
    const float vUV[3] = {fU, fV, 0};
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUV);
  }

  mbValid = mpVtxBuffer->Compile(eVertexCompileFlag_CreateTangents, true, true);
  if (mbValid) {
    const float fDiagonal = (mpVtxBuffer->GetAABBMax() - mpVtxBuffer->GetAABBMin()).Length();
    // The finite test also catches undefined coordinates, so such geometry is reported as a failed
    // build.
    mbValid = std::isfinite(fDiagonal) && fDiagonal <= kMaxDiagonal;
  }
  return mbValid;
}

// Returns true for a target with nothing to cut, since false is kept for a spent budget.
bool cDecalMeshGenerator::ProcessTarget(iRenderable* apTarget) {
  auto* pEntity = dynamic_cast<iEntity3D*>(apTarget);
  iVertexBuffer* pSource = apTarget->GetVertexBuffer();
  if (pEntity == nullptr || pSource == nullptr) return true;
  const cMatrixf mtxWorld = pEntity->GetWorldMatrix();
  const cMatrixf mtxInvWorld = cMath::MatrixInverse(mtxWorld);
  // The inverse transpose keeps normals perpendicular to the surface when the target is scaled
  // unevenly.
  const cMatrixf mtxNormal = mtxInvWorld.GetTranspose();
  cPlanef vLocalPlanes[6];
  // Moving six planes into the target's space is cheaper than moving every vertex to world space;
  // only vertices that survive the clipping are transformed, in AddPolygon.
  for (int i = 0; i < 6; ++i) vLocalPlanes[i] = cMath::TransformPlane(mtxInvWorld, mvClipPlanes[i]);
  const cVector3f vProject(vLocalPlanes[2].a, vLocalPlanes[2].b, vLocalPlanes[2].c);

  // The pointers below are used up to DestroyCpuDataIfEnabled at the end, so the code between
  // leaves its loops with break and must not return early.
  pSource->EnsureCpuData();
  const float* pPos = pSource->GetFloatArray(eVertexBufferElement_Position);
  const float* pNorm = pSource->GetFloatArray(eVertexBufferElement_Normal);
  const int lPosStride = pSource->GetElementNum(eVertexBufferElement_Position);
  const int lNormStride = pSource->GetElementNum(eVertexBufferElement_Normal);
  const uint32_t* pIndices = pSource->GetIndices();
  const int lVertexNum = pSource->GetVertexNum();
  const int lIndexNum = pSource->GetIndexNum();
  bool bRoom = true;
  if (pPos && pIndices && lPosStride >= 3) {
    std::vector<tClipVertex> vPoly, vClipped;
    // Clipping a convex polygon by one plane adds at most one vertex, so a triangle cut by six
    // planes has at most 3 + 6 = 9.
    vPoly.reserve(9);
    vClipped.reserve(9);
    auto vertex = [&](uint32_t alIdx) {
      tClipVertex v;
      v.mvPos = cVector3f(pPos[alIdx * lPosStride], pPos[alIdx * lPosStride + 1], pPos[alIdx * lPosStride + 2]);
      v.mvNormal = pNorm && lNormStride >= 3
                       ? cVector3f(pNorm[alIdx * lNormStride], pNorm[alIdx * lNormStride + 1], pNorm[alIdx * lNormStride + 2])
                       : cVector3f(0, 1, 0);
      return v;
    };
    for (int t = 0; t + 2 < lIndexNum; t += 3) {
      // An index past the vertices is a broken target: its triangle is left out.
      if (pIndices[t] >= static_cast<uint32_t>(lVertexNum) || pIndices[t + 1] >= static_cast<uint32_t>(lVertexNum) ||
          pIndices[t + 2] >= static_cast<uint32_t>(lVertexNum))
        continue;
      vPoly = {vertex(pIndices[t]), vertex(pIndices[t + 1]), vertex(pIndices[t + 2])};
      // The third vertex goes first in the product, which decides the winding that counts as
      // front: (0,0,0), (1,0,0), (0,0,1) gives a normal of +y. A triangle without area gives a
      // zero normal and fails the facing test.
      cVector3f vFace = cMath::Vector3Cross(vPoly[2].mvPos - vPoly[0].mvPos, vPoly[1].mvPos - vPoly[0].mvPos);
      NormalizeIfLong(vFace);
      if (cMath::Vector3Dot(vProject, vFace) <= kFacingLimit) continue;
      // Each pass clips the polygon left by the previous plane, walking its edges from the
      // previous vertex p to the current vertex c. With no vertex inside, vClipped stays empty and
      // the triangle is finished.
      for (const cPlanef& plane : vLocalPlanes) {
        vClipped.clear();
        bool bAnyInside = false;
        for (const tClipVertex& v : vPoly)
          if (Distance(plane, v.mvPos) >= kInsideDistance) bAnyInside = true;
        if (bAnyInside) {
          for (size_t i = 0; i < vPoly.size(); ++i) {
            const tClipVertex& c = vPoly[i];
            const tClipVertex& p = vPoly[i == 0 ? vPoly.size() - 1 : i - 1];
            const bool bC = Distance(plane, c.mvPos) >= kInsideDistance;
            const bool bP = Distance(plane, p.mvPos) >= kInsideDistance;
            auto cut = [&](const tClipVertex& aIn, const tClipVertex& aOut) {
              // The share of the way from the inner to the outer vertex at which the edge meets
              // the plane: distances 3 and -1 give 3 / 4 = 0.75. The blended normal is shorter
              // than its sources where they differ, so it is normalised again.
              const float fT = Distance(plane, aIn.mvPos) / Dot(plane, aIn.mvPos - aOut.mvPos);
              tClipVertex x;
              x.mvPos = aIn.mvPos * (1 - fT) + aOut.mvPos * fT;
              x.mvNormal = aIn.mvNormal * (1 - fT) + aOut.mvNormal * fT;
              NormalizeIfLong(x.mvNormal);
              vClipped.push_back(x);
            };
            // On the way in, the cut point goes before c, and on the way out it stands alone,
            // which keeps the vertices in order around the outline as the triangle fan needs.
            if (bC && !bP) {
              cut(c, p);
              vClipped.push_back(c);
            } else if (bC) {
              vClipped.push_back(c);
            } else if (bP) {
              cut(p, c);
            }
          }
        }
        vPoly.swap(vClipped);
        if (vPoly.empty()) break;
      }
      if (vPoly.size() < 3) continue;
      // The first polygon that does not fit ends this target.
      if (!AddPolygon(vPoly, mtxWorld, mtxNormal)) {
        bRoom = false;
        break;
      }
    }
  }
  pSource->DestroyCpuDataIfEnabled();
  return bRoom;
}

// Expects a convex polygon of at least three vertices and takes it whole or not at all, so no
// half-written polygon reaches the buffer. With 249 of 250 triangles used, a quad is refused, as
// it needs two.
bool cDecalMeshGenerator::AddPolygon(const std::vector<tClipVertex>& avPolygon, const cMatrixf& a_mtxWorld,
                                     const cMatrixf& a_mtxNormal) {
  const int lNum = static_cast<int>(avPolygon.size());
  if (mlTriangleNum + lNum - 2 > mlMaxTriangles) return false;
  mlTriangleNum += lNum - 2;
  // A fan around the first vertex: five vertices starting at 10 give (10,11,12), (10,12,13) and
  // (10,13,14). The indices build on mlVertexNum, which is therefore raised only at the end.
  for (int i = 0; i < lNum - 2; ++i) {
    mpVtxBuffer->AddIndex(static_cast<uint32_t>(mlVertexNum));
    mpVtxBuffer->AddIndex(static_cast<uint32_t>(mlVertexNum + i + 1));
    mpVtxBuffer->AddIndex(static_cast<uint32_t>(mlVertexNum + i + 2));
  }
  for (const tClipVertex& v : avPolygon) {
    cVector3f vNormal = MulNormal(a_mtxNormal, v.mvNormal);
    NormalizeIfLong(vNormal);
    // The offset is added after the world transform, so it is a world distance whatever the
    // target's scale.
    const cVector3f vPos = cMath::MatrixMul(a_mtxWorld, v.mvPos) + vNormal * mfOffset;
    const float vP[3] = {vPos.x, vPos.y, vPos.z};
    const float vN[3] = {vNormal.x, vNormal.y, vNormal.z};
    mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, vP, 1);
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, vN);
    mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, mColor);
  }
  mlVertexNum += lNum;
  return true;
}

cMesh* cDecalMeshGenerator::CreateMesh() {
  mbCompileResult = Build();
  if (!mbCompileResult) return nullptr;
  cMaterialManager* pManager = mpResources ? mpResources->GetMaterialManager() : nullptr;
  // The mesh gets its own hold on the material, apart from the generator's, so either can go
  // first. Until the mesh exists, a failure has to give that hold back.
  cMaterial* pMaterial = pManager ? pManager->CreateMaterial(msMaterialFile) : nullptr;
  if (pMaterial == nullptr) return nullptr;
  iVertexBuffer* pCopy = mpVtxBuffer->CreateCopy(eVertexBufferType_BufferObject, eVertexBufferUsage_Static, true,
                                                 -1, 0, -1);
  if (pCopy == nullptr) {
    Error("Could not copy the decal geometry into a mesh\n");
    pManager->Destroy(pMaterial);
    return nullptr;
  }
  auto* pMesh = new cMesh("", u"", pManager, mpResources->GetAnimationManager());
  pMesh->SetBuiltInCode(true);
  cSubMesh* pSub = pMesh->CreateSubMesh("Decal");
  pSub->SetVertexBuffer(pCopy, 0, -1);
  // cDetailMesh reads these bounds first and turns to the buffer's box only when both corners are
  // zero.
  pSub->SetBoundingBox(pCopy->GetAABBMin(), pCopy->GetAABBMax());
  pSub->SetMaterial(pMaterial);
  return pMesh;
}

// Draws the geometry of the last build and does not build by itself, while the box shows the
// current settings; the two can differ until the next Compile.
void cDecalMeshGenerator::RenderDebug(cRendererCallbackFunctions* apFunctions, bool abDrawBox, bool abDrawWireframe) {
  iRenderer* pRenderer = apFunctions ? apFunctions->GetRenderer() : nullptr;
  if (pRenderer == nullptr) return;
  pRenderer->SetModelMatrix(nullptr);
  if (mpVtxBuffer) {
    if (mpMaterial) {
      pRenderer->SetDepthTestActive(true);
      pRenderer->SetDepthWriteActive(false);
      pRenderer->SetBlendMode(eMaterialBlendMode_Alpha);
      pRenderer->SetGpuProgram(nullptr);
      // Units beyond the material's texture types are set to null, so nothing bound by an earlier
      // draw remains.
      for (int i = 0; i < iRenderFunctions::kMaxTextureUnits; ++i)
        pRenderer->SetTexture(i, i < eMaterialTexture_LastEnum ? mpMaterial->GetTexture(static_cast<eMaterialTexture>(i))
                                                               : nullptr);
      pRenderer->SetVertexBuffer(mpVtxBuffer);
      pRenderer->DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
      for (int i = 0; i < iRenderFunctions::kMaxTextureUnits; ++i) pRenderer->SetTexture(i, nullptr);
      pRenderer->SetBlendMode(eMaterialBlendMode_None);
    }
    if (abDrawWireframe) pRenderer->DrawWireFrame(mpVtxBuffer, cColor(1, 1, 1, 1), 0, -1);
  }
  iLowLevelGraphics* pLowLevel = pRenderer->GetLowLevelGraphicsForRender();
  if (abDrawBox && pLowLevel) {
    // Columns right, up and forward, so box space x, y and z run along the decal's axes.
    cMatrixf mtxBox = cMatrixf_Identity;
    for (int r = 0; r < 3; ++r) {
      mtxBox.m[r][0] = mvRight[r];
      mtxBox.m[r][1] = mvUp[r];
      mtxBox.m[r][2] = mvForward[r];
    }
    mtxBox.SetTranslation(mvPosition);
    pRenderer->SetModelMatrix(&mtxBox);
    const cVector3f vHalf = mvSize * 0.5f;
    pLowLevel->DrawLine(cVector3f(0, 0, 0), cVector3f(vHalf.x, 0, 0), cColor(1, 0, 0, 1));
    pLowLevel->DrawLine(cVector3f(0, 0, 0), cVector3f(0, vHalf.y, 0), cColor(0, 1, 0, 1));
    pLowLevel->DrawLine(cVector3f(0, 0, 0), cVector3f(0, 0, vHalf.z), cColor(0, 0, 1, 1));
    pLowLevel->DrawBoxMinMax(vHalf * -1, vHalf, cColor(1, 1, 1, 1));
    pRenderer->SetModelMatrix(nullptr);
  }
  pRenderer->SetBlendMode(eMaterialBlendMode_None);
  pRenderer->SetDepthTestActive(false);
}

}  // namespace vyke
