#pragma once

// iEdLayoutViewport: what the editor needs of the viewports it lays out and keeps the focus of.
// The viewports themselves (editor/editmodes) implement it; the framework knows no more of them.

namespace vyke {

class iEdViewport;

class iEdLayoutViewport {
 public:
  virtual ~iEdLayoutViewport() = default;
  // The pointer the viewport module messages carry.
  virtual iEdViewport* GetMessageViewport() = 0;
  // Enables the viewport's shortcuts while it is focused.
  virtual void SetFocused(bool abX) = 0;
};

}  // namespace vyke
