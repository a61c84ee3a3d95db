#pragma once

// cEdManipulatorView: what a manipulator reads from one viewport in one frame: the mouse ray,
// the mouse position in the viewport's image, and the camera it looks through. The select mode
// fills it from the focused viewport for hit tests and drags, and from each drawing viewport
// for drawing, so the manipulators' geometry can be worked with from any camera.

#include "engine/system/MathTypes.h"

namespace vyke {

class cCamera;

class cEdManipulatorView {
 public:
  // The view through the camera with the mouse at that pixel (top-left origin) of a viewport
  // of that size; the ray runs from the near plane to the far clip distance.
  static cEdManipulatorView FromCamera(cCamera* apCamera, const cVector2f& avMousePos, const cVector2f& avSize);

  // The world size that shows as afSize units of a point at the camera's focus: afSize times
  // the distance along the view axis in perspective, afSize × 0.75 × the view width in the
  // orthographic views, whatever their zoom.
  float GetScreenConstantSize(const cVector3f& avPos, float afSize) const;

  cVector3f mvRayStart = cVector3f(0, 0, 0);
  cVector3f mvRayEnd = cVector3f(0, 0, -1);
  cVector2f mvMousePos = cVector2f(0, 0);
  cVector2f mvViewportSize = cVector2f(1, 1);
  cMatrixf m_mtxView = cMatrixf_Identity;
  cVector3f mvCameraPos = cVector3f(0, 0, 0);
  cVector3f mvCameraForward = cVector3f(0, 0, -1);
  bool mbOrtho = false;
  float mfOrthoViewWidth = 1;
};

}  // namespace vyke
