#pragma once

// cShadowCascades: the maths of the directional light's four shadow slices: where the camera's
// view is split, the orthonormal light basis, and the orthographic frustum fitted to each slice,
// snapped to whole texels, with the matrix that maps world positions into the slice's quarter of
// the directional map. Stateless; the deferred renderer's slice set-up uses it once a frame.

#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/Matrix.h"
#include "engine/system/Plane.h"

namespace vyke {

class cFrustum;

struct cShadowSliceRange {
  float mfNear = 0;
  float mfFar = 0;
  bool mbActive = false;
};

struct cShadowSliceFit {
  cMatrixf m_mtxProj;
  cMatrixf m_mtxView;
  cVector3f mvEye;
  // Orthographic size (both axes), near and far.
  float mfSize = 0;
  float mfNear = 0.1f;
  float mfFar = 0;
  // B x P x V: world positions to the slice's quarter of the map, depth 0-1.
  cMatrixf m_mtxShadow;
};

class cShadowCascades {
 public:
  static constexpr int kSliceNum = 4;

  // Automatic splits between near and far with the logarithmic share afLogTerm; slices shorter
  // than 5 units at the front are merged (up to three times, emptied places become inactive
  // [5000, 10000]).
  static void CalcAutoSplits(float afNear, float afFar, float afLogTerm, cShadowSliceRange* apSlices);
  // Manual splits: slice i ends at apFarPlanes[i] and starts where the previous one ended.
  static void CalcManualSplits(float afNear, const float* apFarPlanes, cShadowSliceRange* apSlices);
  // The far distance of automatic splits: the fog end when the fog is active and opaque enough
  // (alpha, in double precision, at least 0.9).
  static float GetAutoSplitFar(float afFar, bool abFogActive, float afFogAlpha, float afFogEnd);
  // Length of slice 0 over the length of slice i.
  static float GetOffsetMul(const cShadowSliceRange* apSlices, int alSlice);
  // Rows of the light rotation: right, up and the direction towards the light, all unit length.
  // A light straight up or down has no right from the world up axis; the world z axis serves.
  static void CalcLightBasis(const cVector3f& avLightDir, cVector3f& avRight, cVector3f& avUp, cVector3f& avToLight);
  // The slice's frustum fitted around the bounding sphere of the camera frustum between the
  // slice's distances. alMapHeight is the directional map's height (the slice side).
  static void FitSlice(const cFrustum& aCamera, const cShadowSliceRange& aRange, const cVector3f& avLightDir,
                       float afCasterDistance, int alMapHeight, int alSlice, cShadowSliceFit& aFit);
  // The planes through the slice's silhouette edges seen along the light, in pairs (P, Q).
  static void CalcCasterPlanes(const std::vector<cVector3f>& avEdgePoints, const cVector3f& avLightDir,
                               std::vector<cPlanef>& avPlanes);
  // The viewport of slice j in the directional map: (j x S, 0, S, S).
  static void GetSliceViewport(int alSlice, int alMapHeight, int* apRect);
};

}  // namespace vyke
