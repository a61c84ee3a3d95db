/*
 * Pick sends the viewport's mouse ray through the dynamic and static render containers, keeps the
 * nearest triangle hit and lets the terrain replace it when closer. WalkRay descends the node
 * tree, and TestRenderable lowers the shared best ray fraction mfBestT, which prunes later boxes
 * and meshes. The resulting normal goes to MakeBasis; in averaged mode WalkAveraging then gathers
 * nearby meshes, and AverageNormal blends their triangles for a second basis. Draw and
 * GetSurfaceMatrix read what the last Pick left behind.
 */
#include "editor/world/EdSurfacePicker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

const eWorldContainerType kContainers[] = {eWorldContainerType_Dynamic, eWorldContainerType_Static};

// The root is always entered; a node whose bounds were never set (min above max) has none.
bool HasBounds(const iRenderableContainerNode* apNode) {
  return apNode->mpParent != nullptr && apNode->mvMin.x <= apNode->mvMax.x && apNode->mvMin.y <= apNode->mvMax.y &&
         apNode->mvMin.z <= apNode->mvMax.z;
}

cMatrixf ModelMatrixOf(iRenderable* apRenderable) {
  cMatrixf* pModel = apRenderable->GetModelMatrix(nullptr);
  return pModel ? *pModel : cMatrixf_Identity;
}

}  // namespace

// The base class gets a pointer to this object's own filter, the same one Qualifies reads, so
// types added through AddSurfaceType reach both.
cEdSurfacePicker::cEdSurfacePicker(iEdScnWorld* apWorld) : cEdObjectPicker(apWorld) { SetFilter(&mSurfaceFilter); }

// Appends without clearing, so Pick can collect several renderables in one vector. A missing
// vertex buffer, position array or index array adds nothing.
void cEdSurfacePicker::AppendTriangles(iRenderable* apRenderable, std::vector<tEdTriangle>& avTriangles) {
  iVertexBuffer* pVB = apRenderable ? apRenderable->GetVertexBuffer() : nullptr;
  if (pVB == nullptr) return;
  const float* pPositions = pVB->GetFloatArray(eVertexBufferElement_Position);
  const uint32_t* pIndices = pVB->GetIndices();
  const int lStride = pVB->GetElementNum(eVertexBufferElement_Position);
  const int lVertexNum = pVB->GetVertexNum();
  if (pPositions == nullptr || pIndices == nullptr || lStride < 3) return;
  const cMatrixf mtxModel = ModelMatrixOf(apRenderable);
  const int lIndexNum = pVB->GetIndexNum();
  // Testing i + 2 leaves out an incomplete last triple: 7 indices give triangles at 0 and 3 and
  // ignore index 6.
  for (int i = 0; i + 2 < lIndexNum; i += 3) {
    tEdTriangle triangle;
    bool bValid = true;
    for (int c = 0; c < 3; ++c) {
      const uint32_t lIndex = pIndices[i + c];
      if (lIndex >= static_cast<uint32_t>(lVertexNum)) {
        bValid = false;
        break;
      }
      const float* p = &pPositions[lIndex * static_cast<uint32_t>(lStride)];
      triangle[static_cast<size_t>(c)] = cMath::MatrixMul(mtxModel, cVector3f(p[0], p[1], p[2]));
    }
    if (bValid) avTriangles.push_back(triangle);
  }
}

// The third corner comes first in the cross product: corners (0,0,0), (1,0,0), (0,0,1) give
// (0,1,0). The result is not normalised; its length is twice the triangle's area, and zero for a
// degenerate one.
cVector3f cEdSurfacePicker::TriangleNormal(const tEdTriangle& aTriangle) {
  return cMath::Vector3Cross(aTriangle[2] - aTriangle[0], aTriangle[1] - aTriangle[0]);
}

// The side reference must not be parallel to the normal, or their cross product vanishes and
// leaves no third axis. For the normal (0,1,0) the reference is (1,0,0) and the third axis
// (0,0,1); for (1,0,0) the reference switches to (0,-1,0). abStrict only decides the case of
// exactly 0.9999.
std::array<cVector3f, 3> cEdSurfacePicker::MakeBasis(const cVector3f& avNormal, bool abStrict) {
  const float fAlongX = std::fabs(cMath::Vector3Dot(avNormal, cVector3f(1, 0, 0)));
  const bool bWall = abStrict ? fAlongX > 0.9999f : fAlongX >= 0.9999f;
  const cVector3f vReference = bWall ? cVector3f(0, -1, 0) : cVector3f(1, 0, 0);
  std::array<cVector3f, 3> vBasis;
  cMath::Vector3OrthonormalizeBasis(avNormal, vReference, cMath::Vector3Cross(vReference, avNormal), vBasis[0],
                                    vBasis[1], vBasis[2]);
  return vBasis;
}

// Normals (1,0,0) and (0,1,0) give (0.5,0.5,0): the mean is not brought back to unit length.
// avNormal stays untouched when the result is false.
bool cEdSurfacePicker::AverageNormal(const std::vector<tEdTriangle>& avTriangles, const cVector3f& avPoint,
                                     const cVector3f& avUp, cVector3f& avNormal) {
  const cVector3f vHalf(kAveragingSize / 2, kAveragingSize / 2, kAveragingSize / 2);
  const cVector3f vMin = avPoint - vHalf;
  const cVector3f vMax = avPoint + vHalf;
  cVector3f vSum(0, 0, 0);
  int lCount = 0;
  for (const tEdTriangle& triangle : avTriangles) {
    cVector3f vNormal = TriangleNormal(triangle);
    // Back faces of thin geometry do not bend the placement.
    if (cMath::Vector3Dot(vNormal, avUp) <= kFacingThreshold) continue;
    cVector3f vTriMin = triangle[0], vTriMax = triangle[0];
    for (const cVector3f& v : triangle) {
      vTriMin = cVector3f(std::min(vTriMin.x, v.x), std::min(vTriMin.y, v.y), std::min(vTriMin.z, v.z));
      vTriMax = cVector3f(std::max(vTriMax.x, v.x), std::max(vTriMax.y, v.y), std::max(vTriMax.z, v.z));
    }
    // The test compares bounding boxes, and touching boxes count. With a size of 0.1, the box
    // around x = 2 spans 1.95 to 2.05.
    if (vTriMax.x < vMin.x || vTriMin.x > vMax.x || vTriMax.y < vMin.y || vTriMin.y > vMax.y || vTriMax.z < vMin.z ||
        vTriMin.z > vMax.z) {
      continue;
    }
    // Unit length gives a small and a large face the same weight in the mean. A near-zero normal
    // stays as it is, since normalising would divide by almost nothing.
    if (vNormal.Length() > 1e-8f) vNormal = cMath::Vector3Normalize(vNormal);
    vSum = vSum + vNormal;
    ++lCount;
  }
  if (lCount == 0) return false;
  avNormal = vSum / static_cast<float>(lCount);
  return true;
}

void cEdSurfacePicker::Draw(cRendererCallbackFunctions* apFunctions) {
  iLowLevelGraphics* pLow = apFunctions ? apFunctions->GetLowLevelGfx() : nullptr;
  if (pLow == nullptr) return;
  apFunctions->SetMatrix(nullptr);
  apFunctions->SetDepthTest(false);
  if (!HasHit()) return;
  cMatrixf mtxHit = GetSurfaceMatrix();
  mtxHit.SetTranslation(mvHitPoint);
  apFunctions->SetMatrix(&mtxHit);
  const cVector3f vOrigin(0, 0, 0);
  pLow->DrawSphere(vOrigin, 0.2f, cColor(0, 0, 1, 1), 32);
  pLow->DrawLine(vOrigin, cVector3f(1, 0, 0), cColor(1, 0, 0, 1));
  pLow->DrawLine(vOrigin, cVector3f(0, 1, 0), cColor(0, 1, 0, 1));
  pLow->DrawLine(vOrigin, cVector3f(0, 0, 1), cColor(0, 0, 1, 1));
  apFunctions->SetMatrix(nullptr);
}

cMatrixf cEdSurfacePicker::GetSurfaceMatrix() const {
  const std::array<cVector3f, 3>& vBasis = mbAveraged ? mvAveragedBasis : mvHitBasis;
  // The basis arrays store up first, while the matrix takes side first, hence the swapped 1 and 0.
  return cMath::MatrixUnitVectors(vBasis[1], vBasis[0], vBasis[2], cVector3f(0, 0, 0));
}

bool cEdSurfacePicker::Qualifies(iEdScnObject* apObject) const {
  iEdScnObjType* pType = apObject->GetScnType();
  if (pType == nullptr || !pType->IsVisible() || apObject->IsClipped()) return false;
  return mSurfaceFilter.GetTypeFilter(pType->GetMainType());
}

// Goes from cheap to costly: the ray's box against the bounds, the entry into the bounds, then the
// triangles. Only a success changes the hit members, and they change together, so point,
// renderable and triangle describe one hit.
bool cEdSurfacePicker::TestRenderable(iRenderable* apRenderable) {
  cBoundingVolume* pBV = apRenderable->GetRenderBV();
  iVertexBuffer* pVB = apRenderable->GetVertexBuffer();
  if (pBV == nullptr || pVB == nullptr) return false;
  if (!cMath::CheckAABBIntersection(pBV->GetMin(), pBV->GetMax(), mvRayMin, mvRayMax)) return false;
  // A ray that starts inside the box needs no entry point and goes straight to the triangles.
  // Otherwise a box entered beyond the best hit cannot hold a nearer one.
  if (!cMath::CheckPointInAABBIntersection(mvRayStart, pBV->GetMin(), pBV->GetMax())) {
    cVector3f vBoxHit;
    float fBoxT = 0;
    if (!cMath::CheckAABBLineIntersection(pBV->GetMin(), pBV->GetMax(), mvRayStart, mvRayEnd, &vBoxHit, &fBoxT) ||
        fBoxT > mfBestT) {
      return false;
    }
  }
  // Moving the ray into model space spares transforming the vertices. The fraction along the
  // segment is the same in both spaces, so fT can be compared between renderables with different
  // matrices.
  const cMatrixf mtxInverse = cMath::MatrixInverse(ModelMatrixOf(apRenderable));
  cVector3f vLocalHit;
  float fT = 0;
  int lTriangle = -1;
  if (!cMath::CheckLineVertexBufferIntersection(cMath::MatrixMul(mtxInverse, mvRayStart),
                                                cMath::MatrixMul(mtxInverse, mvRayEnd), cMatrixf_Identity, pVB,
                                                &vLocalHit, &fT, &lTriangle, true, 0, pVB->GetIndexNum())) {
    return false;
  }
  // An equal fraction passes, so of two coincident surfaces the one tested later wins.
  if (fT > mfBestT) return false;
  mfBestT = fT;
  // On a ray from (0,10,0) to (0,-10,0), an fT of 0.25 gives (0,5,0).
  mvHitPoint = mvRayStart + (mvRayEnd - mvRayStart) * fT;
  mpPickedRenderable = apRenderable;
  mlHitTriangle = lTriangle;
  return true;
}

void cEdSurfacePicker::WalkRay(iRenderableContainerNode* apNode) {
  apNode->UpdateBeforeUse();
  if (HasBounds(apNode)) {
    // Returning here drops the whole subtree, which relies on a node's bounds enclosing its
    // children.
    if (!cMath::CheckAABBIntersection(apNode->mvMin, apNode->mvMax, mvRayMin, mvRayMax)) return;
    if (!cMath::CheckPointInAABBIntersection(mvRayStart, apNode->mvMin, apNode->mvMax)) {
      cVector3f vBoxHit;
      float fBoxT = 0;
      if (!cMath::CheckAABBLineIntersection(apNode->mvMin, apNode->mvMax, mvRayStart, mvRayEnd, &vBoxHit, &fBoxT) ||
          fBoxT > mfBestT) {
        return;
      }
    }
  }
  for (iRenderable* pRenderable : apNode->mlstObjects) {
    if (pRenderable->GetRenderType() != eRenderableType_SubMesh) continue;
    // The cast is unchecked, so the user object of a sub-mesh in these containers must be null or
    // an iEdScnObject.
    auto* pObject = static_cast<iEdScnObject*>(pRenderable->GetUserObject());
    // Every object answers for itself: the base applies the type and visibility checks, and an
    // entity adds its own surface flag and shown mesh, which a bare type check would ignore.
    if (pObject == nullptr || !pRenderable->IsVisible() || !pObject->CheckSurfaceIntersect(this)) continue;
    if (TestRenderable(pRenderable)) mpPickedObject = pObject;
  }
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) WalkRay(pChild);
}

// Searches around mvHitPoint, so it has to run after the choice between mesh and terrain is made.
// Surface types and visibility are not asked here: a sub-mesh of another type can bend the
// averaged basis too.
void cEdSurfacePicker::WalkAveraging(iRenderableContainerNode* apNode, std::vector<iRenderable*>& avFound) const {
  apNode->UpdateBeforeUse();
  const cVector3f vHalf(kAveragingSize / 2, kAveragingSize / 2, kAveragingSize / 2);
  const cVector3f vMin = mvHitPoint - vHalf;
  const cVector3f vMax = mvHitPoint + vHalf;
  if (HasBounds(apNode) && !cMath::CheckAABBIntersection(apNode->mvMin, apNode->mvMax, vMin, vMax)) return;
  for (iRenderable* pRenderable : apNode->mlstObjects) {
    if (pRenderable->GetRenderType() != eRenderableType_SubMesh || pRenderable->GetUserObject() == nullptr) continue;
    cBoundingVolume* pBV = pRenderable->GetRenderBV();
    if (pBV && cMath::CheckAABBIntersection(pBV->GetMin(), pBV->GetMax(), vMin, vMax)) avFound.push_back(pRenderable);
  }
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) WalkAveraging(pChild, avFound);
}

void cEdSurfacePicker::Pick() {
  mpPickedObject = nullptr;
  mpPickedRenderable = nullptr;
  mlHitTriangle = -1;
  mHitTriangle = {};
  mbTerrainHit = false;
  // mfBestT is a fraction of the ray, with 1 at its end, so 9999 lies beyond any hit on the
  // segment.
  mfBestT = 9999;
  cEdViewport* pViewport = GetPickViewport();
  cWorld* pWorld = mpWorld ? mpWorld->GetEngineWorld() : nullptr;
  if (pViewport == nullptr || pWorld == nullptr) return;
  mvRayStart = pViewport->GetMouseRayStart();
  mvRayEnd = pViewport->GetMouseRayEnd();
  mvRayMin = cVector3f(std::min(mvRayStart.x, mvRayEnd.x), std::min(mvRayStart.y, mvRayEnd.y),
                       std::min(mvRayStart.z, mvRayEnd.z));
  mvRayMax = cVector3f(std::max(mvRayStart.x, mvRayEnd.x), std::max(mvRayStart.y, mvRayEnd.y),
                       std::max(mvRayStart.z, mvRayEnd.z));
  for (eWorldContainerType type : kContainers) {
    iRenderableContainer* pContainer = pWorld->GetRenderableContainer(type);
    if (pContainer == nullptr) continue;
    pContainer->UpdateDirtyNodes();
    if (iRenderableContainerNode* pRoot = pContainer->GetRoot()) WalkRay(pRoot);
  }
  // The terrain counts where it is nearer than the mesh hit, or without one within the camera's
  // far clip distance (no bound for a viewport without a camera).
  cVector3f vTerrainPoint, vTerrainNormal;
  if (mbIncludeTerrain && mpWorld->GetTerrainSurfaceHit(mvRayStart, mvRayEnd, vTerrainPoint, vTerrainNormal)) {
    cCamera* pCamera = pViewport->GetCamera();
    // mvHitPoint is not reset at the start of a pick, so it is used only when a renderable was
    // picked this time.
    const float fMeshDistance = mpPickedRenderable ? cMath::Vector3Dist(mvRayStart, mvHitPoint)
                                : pCamera          ? pCamera->GetFarClipPlane()
                                                   : std::numeric_limits<float>::max();
    if (cMath::Vector3Dist(mvRayStart, vTerrainPoint) < fMeshDistance) {
      mbTerrainHit = true;
      mvHitPoint = vTerrainPoint;
      mvHitNormal = vTerrainNormal;
    }
  }
  // Without a hit the previous basis stays: nothing is placed from it.
  if (!HasHit()) return;

  if (!mbTerrainHit) {
    std::vector<tEdTriangle> vPicked;
    AppendTriangles(mpPickedRenderable, vPicked);
    // mlHitTriangle is a position in the index list, so 12 means triangle 4.
    const size_t lTriangle = static_cast<size_t>(mlHitTriangle / 3);
    if (mlHitTriangle >= 0 && lTriangle < vPicked.size()) {
      mHitTriangle = vPicked[lTriangle];
      mvHitNormal = cMath::Vector3Normalize(TriangleNormal(mHitTriangle));
    }
  }
  mvHitBasis = MakeBasis(mvHitNormal, false);
  mvAveragedBasis = mvHitBasis;
  if (!mbAveraged) return;
  std::vector<iRenderable*> vNear;
  for (eWorldContainerType type : kContainers) {
    iRenderableContainer* pContainer = pWorld->GetRenderableContainer(type);
    if (pContainer && pContainer->GetRoot()) WalkAveraging(pContainer->GetRoot(), vNear);
  }
  std::vector<tEdTriangle> vTriangles;
  for (iRenderable* pRenderable : vNear) AppendTriangles(pRenderable, vTriangles);
  cVector3f vAverage;
  // The up axis of the hit basis decides which faces look away, so a hit on a wall averages around
  // the wall's normal and not around world up.
  if (AverageNormal(vTriangles, mvHitPoint, mvHitBasis[0], vAverage)) mvAveragedBasis = MakeBasis(vAverage, true);
}

}  // namespace vyke
