#pragma once

// cEdEditPaneFogArea: the pane of a fog area: the common inputs with the scale as "Size", and a
// "Fog" tab with the fog's colour, distances, backside and noise settings, each change one undo
// step.

#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdPanePropertyInputs.h"

namespace vyke {

class cEdObjFogArea;
class cWidgetTab;

class cEdEditPaneFogArea : public iEdScnObjEditPane {
 public:
  cEdEditPaneFogArea(iEditor* apEditor, cEdObjFogArea* apFogArea, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;
  const cEdPanePropertyInputs& GetPropertyInputs() const { return mInputs; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  cEdObjFogArea* mpFogArea;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpFogTab = nullptr;
  cEdPanePropertyInputs mInputs;
};

}  // namespace vyke
