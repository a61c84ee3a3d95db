#pragma once

// iEdManipulatorOwner: what a manipulator asks of the mode that drives it (the select mode):
// the focused viewport's view this frame, grid snapping, and its selector, which a press on a
// handle must not also turn into a box selection.

namespace vyke {

class cEdManipulatorView;

class iEdManipulatorOwner {
 public:
  virtual ~iEdManipulatorOwner() = default;

  // False when no viewport has the focus; the manipulator then leaves its state as it is.
  virtual bool GetFocusedView(cEdManipulatorView& aView) = 0;
  virtual bool IsSnapActive() const = 0;
  // The grid's separation, the step of snapped positions.
  virtual float GetSnapSeparation() const = 0;
  virtual bool IsSelectorBusy() const { return false; }
  virtual bool IsDragAllowed() const { return true; }
  virtual void CancelSelector() {}
};

}  // namespace vyke
