#pragma once

// cEdEditPaneCompound: the pane of a compound: its name, the transform inputs its type allows,
// "Destroy Compound" (B), which frees the components in one undo step, and "Save as Combo",
// which writes the compound to a combo file.

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdObjCompound;
class cWidgetTab;

class cEdEditPaneCompound : public iEdScnObjEditPane {
 public:
  cEdEditPaneCompound(iEditor* apEditor, cEdObjCompound* apCompound, iEdEditPaneHost* apHost);

  cWidgetButton* GetDestroyButton() const { return mpDestroyButton; }
  cWidgetButton* GetSaveButton() const { return mpSaveButton; }
  void OnDestroyPressed();
  void OnSavePressed();

 protected:
  void AddSpecificInputs() override;

 private:
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdObjCompound* mpCompound;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetButton* mpDestroyButton = nullptr;
  cWidgetButton* mpSaveButton = nullptr;
};

}  // namespace vyke
