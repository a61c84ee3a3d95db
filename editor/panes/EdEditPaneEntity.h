#pragma once

// cEdEditPaneEntity: the pane of an entity placed from an entity file. The "General" tab shows
// the common inputs, the "Important" mark (which turns the tab captions red), the file, buttons
// that open the file in the configured outside program and show the file's notes, and the names
// of the physics bodies the file makes, one of which "Copy name" puts on the clipboard after the
// entity's name. The "Entity" tab holds the class variables.

#include "editor/panes/EdUserObjEditPane.h"

namespace vyke {

class cEdInputEntity;
class cEdObjEntity;
class cWidgetListBox;
class cWidgetTab;

class cEdEditPaneEntity : public iEdUserObjEditPane {
 public:
  cEdEditPaneEntity(iEditor* apEditor, cEdObjEntity* apEntity, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  // The notes and body names of the object's file, read by loading it into the temporary world.
  void LoadEntityInfo();
  void OnOpenWithCustomApp();
  void OnShowNotes();
  void OnCopyBodyName();
  // Pushes the poser for the entity's mesh.
  void OnPose();
  void OnBodySelectionChange();
  // The program and its arguments for the template: "%file" becomes the path as one argument,
  // or the path is appended as one; empty for a blank template.
  static tWStringVec BuildCustomAppCommand(const tWString& asTemplate, const tWString& asPath);

  cEdInputEntity* GetFileInput() const { return mpInpFile; }
  cEdInputBool* GetImportantInput() const { return mpInpImportant; }
  cWidgetButton* GetOpenButton() const { return mpOpenButton; }
  cWidgetButton* GetNotesButton() const { return mpNotesButton; }
  cWidgetButton* GetPoseButton() const { return mpPoseButton; }
  cWidgetListBox* GetBodyList() const { return mpBodyList; }
  cWidgetButton* GetCopyButton() const { return mpCopyButton; }
  const tWString& GetNotes() const { return msNotes; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool BodySelectionCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  tWString GetCustomAppTemplate() const;

  cEdObjEntity* mpEntity;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpEntityTab = nullptr;
  cEdInputBool* mpInpImportant = nullptr;
  cWidgetButton* mpOpenButton = nullptr;
  cWidgetButton* mpNotesButton = nullptr;
  cWidgetButton* mpPoseButton = nullptr;
  cWidgetListBox* mpBodyList = nullptr;
  cWidgetButton* mpCopyButton = nullptr;
  cEdInputEntity* mpInpFile = nullptr;
  tWString msNotes;
};

}  // namespace vyke
