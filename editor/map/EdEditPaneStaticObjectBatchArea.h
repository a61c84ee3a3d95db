#pragma once

// The property pane of a batch area: its name, "Active", position and size on "General", shown
// and kept up to date. An area is placed and sized in the viewports; the pane changes nothing,
// so its inputs are disabled.

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdObjStaticObjectBatchArea;

class cEdEditPaneStaticObjectBatchArea : public iEdScnObjEditPane {
 public:
  cEdEditPaneStaticObjectBatchArea(iEditor* apEditor, cEdObjStaticObjectBatchArea* apArea, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

 protected:
  void AddSpecificInputs() override;
};

}  // namespace vyke
