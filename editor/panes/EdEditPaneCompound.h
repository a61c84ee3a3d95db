#pragma once

// cEdEditPaneCompound: the pane of one compound: a "General" tab with the name, the compound's
// transform and two buttons, "Destroy Compound" (frees the components as one undo step, which
// removes the emptied compound) and "Save as Combo" (the save picker for a ".cmb" file).

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdObjCompound;
class cGuiMessageData;

class cEdEditPaneCompound : public iEdScnObjEditPane {
 public:
  // The host is bound by the select mode before the pane is shown.
  explicit cEdEditPaneCompound(cEdObjCompound* apCompound);

  cWidgetButton* GetDestroyButton() const { return mpDestroyButton; }
  cWidgetButton* GetSaveAsComboButton() const { return mpSaveButton; }

 protected:
  void AddSpecificInputs() override;

 private:
  static bool DestroyCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SaveCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdObjCompound* mpCompound;
  cWidgetButton* mpDestroyButton = nullptr;
  cWidgetButton* mpSaveButton = nullptr;
};

}  // namespace vyke
