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
  // The save dialog's answer: the combo is written when the file was chosen.
  bool OnComboFileChosen(bool abConfirmed);

 protected:
  void AddSpecificInputs() override;

 private:
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SaveDialogCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdObjCompound* mpCompound;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetButton* mpDestroyButton = nullptr;
  cWidgetButton* mpSaveButton = nullptr;
  tWString msComboFile;
};

}  // namespace vyke
