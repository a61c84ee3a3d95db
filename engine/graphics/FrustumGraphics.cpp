// The frustum's tests against the cells of the renderable containers and its drawing. They live
// here, beside the cells and the device, so that the system library never needs the graphics one.

#include <algorithm>

#include "engine/graphics/CullBox.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

eCollision cFrustum::CollideNode(const iRenderableContainerNode* apNode) const {
  if (apNode == nullptr) {
    Error("cFrustum::CollideNode: no node given!\n");
    return eCollision_Outside;
  }
  return CollideBoxCell(apNode->mvCenter, apNode->mfRadius, apNode->mvCorners, apNode->mvPlanes);
}

eCollision cFrustum::CollideCullBox(const cCullBox* apBox) const {
  if (apBox == nullptr) {
    Error("cFrustum::CollideCullBox: no box given!\n");
    return eCollision_Outside;
  }
  return CollideBoxCell(apBox->mvCenter, apBox->mfRadius, apBox->mvCorners, apBox->mvPlanes);
}

eCollision cFrustum::CollideCullBoxClipPlanes(const cCullBox* apBox) const {
  if (apBox == nullptr) {
    Error("cFrustum::CollideCullBoxClipPlanes: no box given!\n");
    return eCollision_Outside;
  }
  // A count past the array would read beyond the box.
  const int lCount = std::clamp(apBox->mlClipPlaneNum, 0, cCullBox::kMaxClipPlanes);
  if (CollideCornersWithPlanes(apBox->mvClipPlanes, lCount) == eCollision_Outside) return eCollision_Outside;
  return eCollision_Intersect;
}

bool cFrustum::CheckNodeNearPlaneIntersection(const iRenderableContainerNode* apNode, float afTolerance) const {
  if (apNode == nullptr) {
    Error("cFrustum::CheckNodeNearPlaneIntersection: no node given!\n");
    return false;
  }
  return CheckNearCornersInPlanes(apNode->mvPlanes, 6, afTolerance);
}

bool cFrustum::CheckCullBoxNearPlaneIntersection(const cCullBox* apBox) const {
  if (apBox == nullptr) {
    Error("cFrustum::CheckCullBoxNearPlaneIntersection: no box given!\n");
    return false;
  }
  return CheckNearPlaneCircleInPlanes(apBox->mvPlanes, 6);
}

void cFrustum::Draw(iLowLevelGraphics* apLowLevelGraphics, const cColor& aColor) const {
  if (apLowLevelGraphics == nullptr) {
    Error("cFrustum::Draw: no graphics device given!\n");
    return;
  }
  // Near rectangle, far rectangle, then the four edges joining them.
  static const int kEdges[12][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}, {7, 4}, {4, 5},
                                    {5, 6}, {6, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& edge : kEdges) apLowLevelGraphics->DrawLine(mvPoints[edge[0]], mvPoints[edge[1]], aColor);
}

}  // namespace vyke
