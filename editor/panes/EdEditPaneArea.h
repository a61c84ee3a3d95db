#pragma once

// cEdEditPaneArea: the pane of an area: the common inputs with the scale as "Size", and an
// "Area" tab with its guide mesh, its class and the class's variables. Another class is one
// undo step, after which the variables and the tool buttons are built for the new class.

#include "editor/panes/EdUserObjEditPane.h"

namespace vyke {

class cEdInputEnum;
class cEdInputModel;
class cEdObjArea;
class cWidgetTab;

class cEdEditPaneArea : public iEdUserObjEditPane {
 public:
  cEdEditPaneArea(iEditor* apEditor, cEdObjArea* apArea, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputEnum* GetTypeInput() const { return mpInpType; }
  cEdInputModel* GetMeshInput() const { return mpInpMesh; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  cEdObjArea* mpArea;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpAreaTab = nullptr;
  cEdInputEnum* mpInpType = nullptr;
  cEdInputModel* mpInpMesh = nullptr;
};

}  // namespace vyke
