/*
 * Keeps the aggregates of a tree node, its flags and its bounds, in step with its objects and
 * children. Changes set marks that climb to the root, and an update started at the root descends
 * only into marked children, reusing the stored results of the others. The box is final only after
 * the children are merged, and the sphere, corners and planes are derived from it last.
 */
#include "engine/graphics/RenderableContainerNode.h"

#include "engine/graphics/Renderable.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

namespace vyke {

void iRenderableContainerNode::SetNeedsFlagUpdate() {
  for (iRenderableContainerNode* pNode = this; pNode; pNode = pNode->mpParent) pNode->mbNeedsFlagUpdate = true;
}

void iRenderableContainerNode::SetNeedsBoundsUpdate() {
  for (iRenderableContainerNode* pNode = this; pNode; pNode = pNode->mpParent) {
    // Everything above a marked node is marked already.
    if (pNode->mbNeedsBoundsUpdate) break;
    // Stopping early relies on every marked node having marked ancestors. UpdateBounds keeps this
    // true by refreshing the marked children of each node it clears.
    pNode->mbNeedsBoundsUpdate = true;
  }
}

void iRenderableContainerNode::UpdateBoxCornersAndPlanes() {
  const cVector3f& vMax = mvMax;
  const cVector3f& vMin = mvMin;
  // The index encodes the corner: adding 4 picks the minimum x, 2 the minimum y and 1 the minimum
  // z, so corner 5 is minimum x, maximum y, minimum z.
  mvCorners[0] = cVector3f(vMax.x, vMax.y, vMax.z);
  mvCorners[1] = cVector3f(vMax.x, vMax.y, vMin.z);
  mvCorners[2] = cVector3f(vMax.x, vMin.y, vMax.z);
  mvCorners[3] = cVector3f(vMax.x, vMin.y, vMin.z);
  mvCorners[4] = cVector3f(vMin.x, vMax.y, vMax.z);
  mvCorners[5] = cVector3f(vMin.x, vMax.y, vMin.z);
  mvCorners[6] = cVector3f(vMin.x, vMin.y, vMax.z);
  mvCorners[7] = cVector3f(vMin.x, vMin.y, vMin.z);
  // The normals point into the box, so a point inside has a positive distance to all six planes.
  // With x from 2 to 5, x = 3 gives 2 and 1, while x = 6 gives -1 on the first.
  mvPlanes[0] = cPlanef(-1, 0, 0, vMax.x);
  mvPlanes[1] = cPlanef(1, 0, 0, -vMin.x);
  mvPlanes[2] = cPlanef(0, -1, 0, vMax.y);
  mvPlanes[3] = cPlanef(0, 1, 0, -vMin.y);
  mvPlanes[4] = cPlanef(0, 0, -1, vMax.z);
  mvPlanes[5] = cPlanef(0, 0, 1, -vMin.z);
}

void iRenderableContainerNode::UpdateSphereCornersAndPlanes() {
  mvCenter = (mvMin + mvMax) * 0.5f;
  mfRadius = (mvMax - mvMin).Length() * 0.5f;
  UpdateBoxCornersAndPlanes();
}

void iRenderableContainerNode::UpdateFlags() {
  mlRenderFlags = 0;
  mbHasVisibleObjects = false;
  mbNeedsFlagUpdate = false;
  // The culled flags start true and one object that is not culled clears them up to the root; a
  // node with nothing in it stays culled.
  mbAllCulledByDistance = true;
  mbAllCulledByFog = true;
  for (iRenderableContainerNode* pChild : mlstChildNodes) {
    if (pChild->mbNeedsFlagUpdate) pChild->UpdateFlags();
    if (pChild->mbHasVisibleObjects) mbHasVisibleObjects = true;
    mlRenderFlags |= pChild->mlRenderFlags;
    if (!pChild->mbAllCulledByDistance) mbAllCulledByDistance = false;
    if (!pChild->mbAllCulledByFog) mbAllCulledByFog = false;
  }
  for (iRenderable* pObject : mlstObjects) {
    if (pObject->IsVisible()) mbHasVisibleObjects = true;
    mlRenderFlags |= pObject->GetRenderFlags();
    if (!pObject->GetCulledByDistance()) mbAllCulledByDistance = false;
    if (!pObject->GetCulledByFog()) mbAllCulledByFog = false;
  }
}

void iRenderableContainerNode::CalculateObjectBounds(cVector3f& avMin, cVector3f& avMax) {
  // The box starts inside out, so the first volume replaces both ends; with no volume at all it
  // stays that way.
  avMin = cVector3f(kEmptyNodeBoxExtent);
  avMax = cVector3f(-kEmptyNodeBoxExtent);
  for (iRenderable* pObject : mlstObjects) {
    cBoundingVolume* pBV = pObject->GetRenderBV();
    if (pBV == nullptr) continue;
    cMath::ExpandAABB(avMin, avMax, pBV->GetMin(), pBV->GetMax());
  }
}

void iRenderableContainerNode::UpdateBounds() {
  mbNeedsBoundsUpdate = false;
  if (!mlstObjects.empty()) {
    CalculateObjectBounds(mvMin, mvMax);
  } else {
    mvMin = cVector3f(kEmptyNodeBoxExtent);
    mvMax = cVector3f(-kEmptyNodeBoxExtent);
  }
  for (iRenderableContainerNode* pChild : mlstChildNodes) {
    if (pChild->mbNeedsBoundsUpdate) pChild->UpdateBounds();
    cMath::ExpandAABB(mvMin, mvMax, pChild->mvMin, pChild->mvMax);
  }
  UpdateSphereCornersAndPlanes();
}

}  // namespace vyke
