/*
 * Builds indexed triangle shapes for manipulator handles and finds where a line segment first
 * meets them. Both builders return an empty shape for side, segment or axis arguments out of
 * range, and an empty shape is never hit. The hit test works in the shape's own space; the world
 * version inverts the placement matrix, runs the same test and carries the resulting fraction back
 * to the original segment.
 */
#include "editor/editmodes/ManipulatorShape.h"

#include <cmath>

#include "engine/system/Math.h"

namespace vyke {

cManipulatorShape cManipulatorShape::Rod(float afRadius, float afLength, int alSides) {
  cManipulatorShape shape;
  if (alSides < 3) return shape;
  const uint32_t n = static_cast<uint32_t>(alSides);
  // Vertices 0 to n - 1 form the circle at y = 0 and n to 2n - 1 the one at afLength, so n + i
  // lies straight across from i.
  for (float fY : {0.0f, afLength}) {
    for (uint32_t i = 0; i < n; ++i) {
      const float a = static_cast<float>(i) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(n);
      shape.mvPositions.emplace_back(std::cos(a) * afRadius, fY, std::sin(a) * afRadius);
    }
  }
  // The cap centres come last, as 2n and 2n + 1: six sides give 14 vertices, with the centres at
  // 12 and 13.
  shape.mvPositions.emplace_back(0, 0, 0);
  shape.mvPositions.emplace_back(0, afLength, 0);
  for (uint32_t i = 0; i < n; ++i) {
    // The modulo closes the tube: with six sides, i = 5 joins back to vertex 0. Each side adds two
    // wall triangles and one per cap, 24 in all.
    const uint32_t j = (i + 1) % n;
    for (uint32_t v : {i, j, n + j, i, n + j, n + i}) shape.mvIndices.push_back(v);
    for (uint32_t v : {2 * n, j, i}) shape.mvIndices.push_back(v);
    for (uint32_t v : {2 * n + 1, n + i, n + j}) shape.mvIndices.push_back(v);
  }
  return shape;
}

cManipulatorShape cManipulatorShape::Ring(int alAxis, float afTubeRadius, int alSegments, int alTubeSides) {
  cManipulatorShape shape;
  if (alSegments < 3 || alTubeSides < 3 || alAxis < 0 || alAxis > 2) return shape;
  // The ring's circle in the plane of the two other axes; the tube's cross-section spans the
  // ring's radial direction and its own axis.
  const int lU = (alAxis + 1) % 3, lV = (alAxis + 2) % 3;
  for (int s = 0; s < alSegments; ++s) {
    const float a = static_cast<float>(s) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(alSegments);
    for (int t = 0; t < alTubeSides; ++t) {
      const float b = static_cast<float>(t) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(alTubeSides);
      // Distance from the ring's axis: a tube radius of 0.06 makes it swing between 0.94 and 1.06.
      const float r = 1.0f + afTubeRadius * std::cos(b);
      cVector3f v(0, 0, 0);
      v[lU] = std::cos(a) * r;
      v[lV] = std::sin(a) * r;
      v[alAxis] = afTubeRadius * std::sin(b);
      shape.mvPositions.push_back(v);
    }
  }
  // Both indices wrap, so the last segment and tube side join the first: with 48 segments of 6
  // sides, Index(48, 6) is 0.
  const auto Index = [&](int s, int t) {
    return static_cast<uint32_t>((s % alSegments) * alTubeSides + (t % alTubeSides));
  };
  for (int s = 0; s < alSegments; ++s) {
    for (int t = 0; t < alTubeSides; ++t) {
      for (uint32_t v : {Index(s, t), Index(s + 1, t), Index(s + 1, t + 1), Index(s, t), Index(s + 1, t + 1),
                         Index(s, t + 1)}) {
        shape.mvIndices.push_back(v);
      }
    }
  }
  return shape;
}

bool cManipulatorShape::CheckLineIntersection(const cVector3f& avStart, const cVector3f& avEnd,
                                              const cMatrixf& a_mtxTransform, cVector3f* apPos, float* apT) const {
  const cVector3f vStart = cMath::MatrixMul(a_mtxTransform, avStart);
  const cVector3f vEnd = cMath::MatrixMul(a_mtxTransform, avEnd);
  bool bHit = false;
  // Starts above 1, the fraction at the segment's end, so the first crossing found replaces it.
  float fBest = 2;
  for (size_t i = 0; i + 2 < mvIndices.size(); i += 3) {
    float fT = 0;
    if (!cMath::CheckLineTriangleIntersection(vStart, vEnd, mvPositions[mvIndices[i]], mvPositions[mvIndices[i + 1]],
                                              mvPositions[mvIndices[i + 2]], &fT, false)) {
      continue;
    }
    if (fT < fBest) {
      fBest = fT;
      bHit = true;
    }
  }
  if (!bHit) return false;
  if (apT) *apT = fBest;
  if (apPos) *apPos = vStart + (vEnd - vStart) * fBest;
  return true;
}

bool cManipulatorShape::CheckWorldLineIntersection(const cVector3f& avStart, const cVector3f& avEnd,
                                                   const cMatrixf& a_mtxShapeToWorld, cVector3f* apWorldPos,
                                                   float* apT) const {
  float fT = 0;
  if (!CheckLineIntersection(avStart, avEnd, cMath::MatrixInverse(a_mtxShapeToWorld), nullptr, &fT)) return false;
  // An affine matrix keeps fractions along a line, so fT also holds for the world segment: from z
  // = 10 to z = -10, 0.25 gives z = 5.
  if (apWorldPos) *apWorldPos = avStart + (avEnd - avStart) * fT;
  if (apT) *apT = fT;
  return true;
}

}  // namespace vyke
