#pragma once

// iEdManipulatorCanvas: the drawing a manipulator needs from the viewport it is drawn in. The
// select mode hands over the viewport's render functions and line drawing through it.

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class iVertexBuffer;

class iEdManipulatorCanvas {
 public:
  virtual ~iEdManipulatorCanvas() = default;

  virtual void SetDepthTestActive(bool abX) = 0;
  virtual void SetDepthWriteActive(bool abX) = 0;
  // Null clears the model matrix.
  virtual void SetModelMatrix(const cMatrixf* apMatrix) = 0;
  // What follows is placed by this matrix alone, in place of the camera's view and any model
  // matrix (identity draws in view space); the next SetModelMatrix gives the camera's view back.
  virtual void SetModelViewMatrix(const cMatrixf& a_mtxModelView) = 0;
  // A vertex buffer in one flat colour under that world matrix; a null buffer draws nothing.
  virtual void DrawVertexBufferFlat(iVertexBuffer* apBuffer, const cMatrixf& a_mtxWorld, const cColor& aColor) = 0;
  virtual void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) = 0;
  // A circle around the centre in the plane across that axis (0 x: YZ, 1 y: XZ, 2 z: XY).
  virtual void DrawCircle(int alAxis, const cVector3f& avCenter, float afRadius, const cColor& aColor,
                          int alSegments) = 0;
  virtual void DrawSphereAxisColors(const cVector3f& avCenter, float afRadius, const cColor& aColX,
                                    const cColor& aColY, const cColor& aColZ, int alSegments) = 0;
};

}  // namespace vyke
