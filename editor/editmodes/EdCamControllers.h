#pragma once

// The main viewports' camera controllers: orthographic pan and zoom, the perspective tumble,
// track and zoom around the target, and keyboard flight with mouse look. They navigate only while
// Left Alt is held over the image. The mouse-behaviour factors are shared by every instance.
// The preview viewports' simple controller orbits, zooms and tracks with no key held.

#include "editor/editmodes/EdCameraController.h"

namespace vyke {

class cInput;

// The per-frame view of the devices the controllers read.
struct cEdCameraInputState {
  bool mbLeft = false, mbMiddle = false, mbRight = false, mbWheelUp = false, mbWheelDown = false;
  bool mbCtrl = false, mbShift = false, mbAlt = false;
  static cEdCameraInputState Read(cEdInputHandler* apInput);
};

class cCamControllerOrtho : public iEdMainEditionViewportCameraController {
 public:
  cCamControllerOrtho() : iEdMainEditionViewportCameraController(u"Ortho") {}
  bool IsBusy() override { return mbPanning || mbZooming; }
  bool GetLockToGrid() override { return true; }
  iEdCameraControllerPanel* CreatePanel(iEdWindow* apWindow, iWidget* apParent) override;
  void UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) override;
  // The orthographic width becomes max(1.5^level x 0.5, 0.1).
  static void SetLevel(cEdViewportCamera* apCamera, float afLevel);

  static inline float gfZoomFactor = 0.01f;
  static inline float gfWheelZoom = 0.25f;

 protected:
  void UpdateCamera(const cEdViewportClick& aClick) override;

 private:
  cEdViewportCamera* mpCamera = nullptr;
  bool mbPanning = false;
  bool mbZooming = false;
  cVector3f mvStartPos, mvStartTarget, mvStartHit, mvOffset;
};

class cCamControllerMaya : public iEdMainEditionViewportCameraController {
 public:
  cCamControllerMaya() : iEdMainEditionViewportCameraController(u"Maya") {}
  bool IsBusy() override { return GetNavigationState() != 0 || mbTumbling || mbTracking || mbZooming; }
  void SetLockToGrid(bool abX) override { mbLockToGrid = abX; }
  bool GetLockToGrid() override { return mbLockToGrid; }
  iEdCameraControllerPanel* CreatePanel(iEdWindow* apWindow, iWidget* apParent) override;
  iEdCameraControllerState* CreateState() override;
  void UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) override;

  static inline float gfTumbleFactor = 0.005f;
  static inline float gfTrackFactor = 0.01f;
  static inline float gfZoomFactor = 0.01f;
  static inline float gfWheelZoom = 0.25f;

 protected:
  void UpdateCamera(const cEdViewportClick& aClick) override;

 private:
  cEdViewportCamera* mpCamera = nullptr;
  bool mbTumbling = false;
  bool mbTracking = false;
  bool mbZooming = false;
  bool mbLockToGrid = true;
  cVector3f mvStartHit, mvStartTarget, mvStartPos;
  cPlanef mTrackPlane;
};

class cCamControllerFly : public iEdMainEditionViewportCameraController {
 public:
  // Creates the fly key actions in the engine input, when one is given.
  explicit cCamControllerFly(cInput* apInput = nullptr);
  bool IsBusy() override { return GetNavigationState() == 2; }
  void ComputeCameraAxes(cEdViewportCamera* apCamera, const cVector3f& avPos, const cVector3f& avTarget,
                         cVector3f* apBack, cVector3f* apUp, cVector3f* apRight) override;
  void UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) override;
  float GetSpeed() const { return mfSpeed; }

 protected:
  void OnNavigationStart(cEdInputHandler* apInput) override;
  void OnNavigationEnd(cEdInputHandler* apInput) override;
  void UpdateCamera(const cEdViewportClick& aClick) override;

 private:
  cEdViewportCamera* mpCamera = nullptr;
  bool mbMouseLook = false;
  bool mbForward = false, mbLeft = false, mbBack = false, mbRight = false, mbUp = false, mbDown = false;
  float mfSpeed = 0.05f;
  float mfMaxSpeed = 0.5f;
};

// Left drag orbits; with the middle button allowed, a middle drag zooms, or tracks while Left Alt
// is held; a wheel notch moves the camera 0.5 nearer or farther. The flags keep their values
// while the mouse is off the viewport.
class cEdCamControllerSimple : public iEdCameraController {
 public:
  explicit cEdCamControllerSimple(bool abAllowMiddleButton)
      : iEdCameraController(u"Simple"), mbMiddleAllowed(abAllowMiddleButton) {}
  bool IsBusy() override { return mbOrbiting || mbZooming || mbTracking || mbWheelUpPending || mbWheelDownPending; }
  void UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) override;

 protected:
  void UpdateCamera(const cEdViewportClick& aClick) override;

 private:
  cEdViewportCamera* mpCamera = nullptr;
  bool mbOrbiting = false, mbZooming = false, mbTracking = false;
  bool mbWheelUpPending = false, mbWheelDownPending = false;
  bool mbMiddleAllowed;
  cVector3f mvStartPos, mvStartTarget, mvStartHit, mvOffset;
  cPlanef mTrackPlane;
};

}  // namespace vyke
