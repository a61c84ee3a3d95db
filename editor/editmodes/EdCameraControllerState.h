#pragma once

// iEdCameraControllerState: what a camera controller could keep per viewport in an element. The
// camera-mode states keep only the controller's index, so nothing asks for these yet; the Maya
// state holds the lock-to-grid choice.

namespace vyke {

class cXmlElement;

class iEdCameraControllerState {
 public:
  virtual ~iEdCameraControllerState() = default;
  virtual void SaveToElement(cXmlElement* apElement) { (void)apElement; }
  virtual void LoadFromElement(cXmlElement* apElement) { (void)apElement; }
};

class cCamControllerStateMaya : public iEdCameraControllerState {
 public:
  // "LockedToGrid", false when absent.
  void SaveToElement(cXmlElement* apElement) override;
  void LoadFromElement(cXmlElement* apElement) override;

  bool mbLockedToGrid = false;
};

}  // namespace vyke
