#pragma once

// cManipulatorShape: the triangles a manipulator's handles are grabbed by, kept on the CPU so
// hit tests need no device: the arrow's six-sided rod (radius 0.1 from 0 to 1 along +Y) and
// the rings the rotate manipulator turns by (radius 1 around the origin across one axis).

#include <cstdint>
#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class cManipulatorShape {
 public:
  // The tube of the rings: the drawn ring and the grabbed one are the same.
  static constexpr float kRingTubeRadius = 0.06f;

  static cManipulatorShape Rod(float afRadius, float afLength, int alSides);
  // A ring of radius 1 whose circle lies across the axis (0 x, 1 y, 2 z).
  static cManipulatorShape Ring(int alAxis, float afTubeRadius, int alSegments, int alTubeSides);

  // The nearest crossing of the segment with a triangle, seen from either side, after the
  // segment is moved by the transform; the fraction along the segment and the point (in the
  // shape's space) go to the outputs.
  bool CheckLineIntersection(const cVector3f& avStart, const cVector3f& avEnd, const cMatrixf& a_mtxTransform,
                             cVector3f* apPos, float* apT) const;
  // The same for a shape placed in the world by the matrix; the point is in world space.
  bool CheckWorldLineIntersection(const cVector3f& avStart, const cVector3f& avEnd, const cMatrixf& a_mtxShapeToWorld,
                                  cVector3f* apWorldPos, float* apT) const;

  std::vector<cVector3f> mvPositions;
  std::vector<uint32_t> mvIndices;
};

}  // namespace vyke
