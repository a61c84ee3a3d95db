#pragma once

// iEdLayoutViewport: what the editor needs of the viewports it lays out and keeps the focus of.
// The viewports themselves (editor/editmodes) implement it; the framework knows no more of them.

namespace vyke {

class cEdInputHandler;
class cXmlElement;
class iEdViewport;

class iEdLayoutViewport {
 public:
  virtual ~iEdLayoutViewport() = default;
  // The pointer the viewport module messages carry.
  virtual iEdViewport* GetMessageViewport() = 0;
  // Enables the viewport's shortcuts while it is focused.
  virtual void SetFocused(bool abX) = 0;
  // Gives or takes the GUI set's attention while the viewport holds the mouse capture.
  virtual void SetInputFocus(bool abX) = 0;
  // Once per frame for the focused viewport: its camera controller reads the devices.
  virtual void UpdateCameraInput(cEdInputHandler* apInput) = 0;
  // The viewport's part of the editor session: one element appended to the parent, read back
  // from an element of the same form. A viewport with nothing to keep writes nothing.
  virtual bool SaveSessionElement(cXmlElement* apParent) {
    (void)apParent;
    return false;
  }
  virtual bool LoadSessionElement(cXmlElement* apElement) {
    (void)apElement;
    return false;
  }
};

}  // namespace vyke
