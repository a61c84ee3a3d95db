#pragma once

// The settings panels of the Maya and orthographic controllers: one number input per shared
// mouse-behaviour factor, each kept at 0.001 or more, inside a dummy widget that encloses them.

#include <vector>

namespace vyke {

class cEdInputNumber;
class cGuiMessageData;
class cWidgetDummy;
class iEdCameraController;
class iEdWindow;
class iWidget;

class iEdCameraControllerPanel {
 public:
  iEdCameraControllerPanel(iEdCameraController* apController, iEdWindow* apWindow, iWidget* apParent);
  virtual ~iEdCameraControllerPanel() = default;
  iEdCameraControllerPanel(const iEdCameraControllerPanel&) = delete;
  iEdCameraControllerPanel& operator=(const iEdCameraControllerPanel&) = delete;

  cWidgetDummy* GetHandle() const { return mpHandle; }
  // The inputs in panel order, each tied to the factor it sets.
  const std::vector<cEdInputNumber*>& GetInputs() const { return mvInputs; }

 protected:
  void AddFactor(const char16_t* asLabel, float* apFactor);

 private:
  static bool ValueChanged(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  iEdCameraController* mpController;
  iEdWindow* mpWindow;
  cWidgetDummy* mpHandle = nullptr;
  std::vector<cEdInputNumber*> mvInputs;
  std::vector<float*> mvFactors;
};

class cCamControllerMayaPanel : public iEdCameraControllerPanel {
 public:
  cCamControllerMayaPanel(iEdCameraController* apController, iEdWindow* apWindow, iWidget* apParent);
};

class cCamControllerOrthoPanel : public iEdCameraControllerPanel {
 public:
  cCamControllerOrthoPanel(iEdCameraController* apController, iEdWindow* apWindow, iWidget* apParent);
};

}  // namespace vyke
