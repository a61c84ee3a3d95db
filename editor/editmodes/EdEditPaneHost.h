#pragma once

// iEdEditPaneHost: what an edit pane needs of the select mode that shows it: the manipulators
// for its tool buttons, the current one, the selection that position, rotation and scale
// changes act on, and where the pane goes on screen.

#include "editor/world/EdScnObjType.h"

namespace vyke {

class iEdEditPane;
class iEdManipulator;
class iEdScnObject;

class iEdEditPaneHost {
 public:
  virtual ~iEdEditPaneHost() = default;

  virtual const tEdManipulatorVec& GetManipulators() const = 0;
  // Null: no manipulator is current.
  virtual void SetCurrentManipulator(iEdManipulator* apManipulator) = 0;
  // The kind of the manipulator current before the selection changed, or -1.
  virtual int GetPreviousManipulatorKind() const = 0;
  // The selection as one scene object: transform edits of the pane move all selected objects.
  virtual iEdScnObject* GetSelectionObject() = 0;
  // Places and sizes the pane's root widget (below the select mode's window).
  virtual void PlaceEditPane(iEdEditPane* apPane) { (void)apPane; }
  virtual void RequestEditPaneRebuild() {}
};

}  // namespace vyke
