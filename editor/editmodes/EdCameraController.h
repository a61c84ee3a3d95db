#pragma once

// iEdCameraController: turns mouse and keyboard input into movements of a viewport camera. Each
// camera mode offers a list of them and each mode state picks one. The controllers are shared by
// every viewport, so a drag kept in one belongs to the focused viewport.

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdInputHandler;
class cXmlElement;
class iEdCameraControllerPanel;
class iEdCameraControllerState;
class iEdWindow;
class iWidget;
class cEdViewportCamera;
class cEdViewportClick;

class iEdCameraController {
 public:
  explicit iEdCameraController(const tWString& asName) : msName(asName) {}
  virtual ~iEdCameraController() = default;
  iEdCameraController(const iEdCameraController&) = delete;
  iEdCameraController& operator=(const iEdCameraController&) = delete;

  const tWString& GetName() const { return msName; }

  // Presses and releases over the viewport. The viewports never send them: a drag starts and
  // ends in UpdateInput, from the buttons seen down each frame. No controller takes them.
  virtual bool OnMouseDown(const cEdViewportClick& aClick) {
    (void)aClick;
    return false;
  }
  virtual bool OnMouseUp(const cEdViewportClick& aClick) {
    (void)aClick;
    return false;
  }

  // The camera's back, up and right axes for a position looking at a target, from the orbit
  // angles tilted 0.1 rad towards +Y.
  virtual void ComputeCameraAxes(cEdViewportCamera* apCamera, const cVector3f& avPos, const cVector3f& avTarget,
                                 cVector3f* apBack, cVector3f* apUp, cVector3f* apRight);
  virtual bool IsBusy() { return false; }
  virtual void SetLockToGrid(bool abX) { (void)abX; }
  virtual bool GetLockToGrid() { return false; }
  virtual void UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) {
    (void)apInput;
    (void)apCamera;
  }
  // A settings panel for whatever window asks, or null; the caller owns it.
  virtual iEdCameraControllerPanel* CreatePanel(iEdWindow* apWindow, iWidget* apParent) {
    (void)apWindow;
    (void)apParent;
    return nullptr;
  }
  // The per-frame camera step: runs while busy or after a one-shot step (a wheel notch).
  void Update(cEdViewportCamera* apCamera);
  // "LockToGrid" (false when absent) through SetLockToGrid / from GetLockToGrid. Nothing calls
  // them yet, so the lock lasts only while the editor runs. False only for a null element.
  bool LoadFromElement(cXmlElement* apElement);
  bool SaveToElement(cXmlElement* apElement);
  // A state for whatever keeps one per viewport; the caller owns it.
  virtual iEdCameraControllerState* CreateState();
  // The controller's element under the preferences' "CameraControllers"; no controller keeps
  // anything there yet.
  virtual void LoadPreferences(cXmlElement* apElement) { (void)apElement; }
  virtual void SavePreferences(cXmlElement* apElement) { (void)apElement; }

  // The axes of the tilted-orbit rule, shared with the controllers that use the look angles.
  static void AxesFromAngles(const cVector2f& avAngles, const cVector3f& avCentre, const cVector3f& avFrom,
                             const cVector3f& avTo, cVector3f* apBack, cVector3f* apUp, cVector3f* apRight);

 protected:
  // Moves the camera from the frame's mouse movement.
  virtual void UpdateCamera(const cEdViewportClick& aClick) { (void)aClick; }
  bool mbChanged = false;

 private:
  tWString msName;
};

}  // namespace vyke

namespace vyke {

// The controllers of the main viewports navigate only while Left Alt is held over the image,
// and not while a text box has the keyboard focus.
class iEdMainEditionViewportCameraController : public iEdCameraController {
 public:
  using iEdCameraController::iEdCameraController;
  // 0 idle, 1 armed, 2 navigating.
  void UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) override;
  int GetNavigationState() const { return mlNavigationState; }

 protected:
  virtual void OnNavigationStart(cEdInputHandler* apInput) { (void)apInput; }
  virtual void OnNavigationEnd(cEdInputHandler* apInput) { (void)apInput; }

 private:
  int mlNavigationState = 0;
};

}  // namespace vyke
