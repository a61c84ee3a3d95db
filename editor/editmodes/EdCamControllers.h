#pragma once

// The main viewports' camera controllers: orthographic pan and zoom, the perspective tumble,
// track and zoom, and keyboard flight. So far they decide when they navigate; the camera steps
// they drive come with the controllers' own input handling.

#include "editor/editmodes/EdCameraController.h"

namespace vyke {

class cCamControllerOrtho : public iEdMainEditionViewportCameraController {
 public:
  cCamControllerOrtho() : iEdMainEditionViewportCameraController(u"Ortho") {}
  bool IsBusy() override { return mbPanning || mbZooming; }
  bool GetLockToGrid() override { return true; }

 private:
  bool mbPanning = false;
  bool mbZooming = false;
};

class cCamControllerMaya : public iEdMainEditionViewportCameraController {
 public:
  cCamControllerMaya() : iEdMainEditionViewportCameraController(u"Maya") {}
  bool IsBusy() override { return GetNavigationState() != 0 || mbTumbling || mbTracking || mbZooming; }
  void SetLockToGrid(bool abX) override { mbLockToGrid = abX; }
  bool GetLockToGrid() override { return mbLockToGrid; }

 private:
  bool mbTumbling = false;
  bool mbTracking = false;
  bool mbZooming = false;
  bool mbLockToGrid = true;
};

class cCamControllerFly : public iEdMainEditionViewportCameraController {
 public:
  cCamControllerFly() : iEdMainEditionViewportCameraController(u"Fly") {}
  bool IsBusy() override { return GetNavigationState() == 2; }
  void ComputeCameraAxes(cEdViewportCamera* apCamera, const cVector3f& avPos, const cVector3f& avTarget,
                         cVector3f* apBack, cVector3f* apUp, cVector3f* apRight) override;
};

}  // namespace vyke
