#pragma once

// cEdEditPanePosableBone: the pane of one selected bone in the poser: its name, read-only, and
// its position and rotation, each change one step of the poser's history.

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdObjPosableBone;

class cEdEditPanePosableBone : public iEdScnObjEditPane {
 public:
  cEdEditPanePosableBone(iEditor* apEditor, cEdObjPosableBone* apBone, iEdEditPaneHost* apHost);

 protected:
  void AddSpecificInputs() override;
};

}  // namespace vyke
