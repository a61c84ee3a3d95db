#pragma once

// iEdLayoutViewport: what the editor needs of the viewports it lays out and keeps the focus of.
// The viewports themselves (editor/editmodes) implement it; the framework knows no more of them.

namespace vyke {

class cEdInputHandler;
class cXmlElement;
class iEdViewport;
class iEdWindow;

class iEdLayoutViewport {
 public:
  virtual ~iEdLayoutViewport() = default;
  // The pointer the viewport module messages carry.
  virtual iEdViewport* GetMessageViewport() = 0;
  // Enables the viewport's shortcuts while it is focused.
  virtual void SetFocused(bool abX) = 0;
  // Renders the viewport again in the next frame: the edit modes' helpers follow the mouse
  // also while the viewports render only when something changed.
  virtual void SetNeedsRedraw() {}
  // Gives or takes the GUI set's attention while the viewport holds the mouse capture.
  virtual void SetInputFocus(bool abX) = 0;
  // Once per frame for the focused viewport: its camera controller reads the devices.
  virtual void UpdateCameraInput(cEdInputHandler* apInput) = 0;
  // The pane the viewport is shown in: the editor hides the others while one is enlarged.
  virtual iEdWindow* GetLayoutWindow() = 0;
  // Between the normal rectangle and the enlarged one (the whole render target).
  virtual void SetEnlarged(bool abX) = 0;
  // Whether the pane has exactly its enlarged size.
  virtual bool HasEnlargedSize() const = 0;
  // The viewport's settings in the session file: a "Viewport" child of the parent.
  virtual bool SaveToElement(cXmlElement* apParent, cXmlElement** apOut = nullptr) = 0;
  virtual bool LoadFromElement(cXmlElement* apElement) = 0;
};

}  // namespace vyke
