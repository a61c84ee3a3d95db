#pragma once

// iEdEditPaneScnObjGroup: the pane shown instead of an object's own pane while two or more
// objects are selected. Its edited object is the selection itself. It switches the selection's
// global transform, lists the selected objects, renames them all at once to one base name with
// a running number (one undo step), and shows how far the selection moved since the pane was
// built. The relative rotation and scale rows keep the zeros they start with; editing any of
// the three relative rows changes nothing.

#include <cstdint>
#include <vector>

#include "editor/panes/EdEditPane.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class cEdSelection;
class cGuiMessageData;
class cGuiPopUpMessageBox;
class cWidgetListBox;
class cWidgetTextBox;

class iEdEditPaneScnObjGroup : public iEdScnObjEditPane {
 public:
  iEdEditPaneScnObjGroup(iEditor* apEditor, iEdScnObject* apSelection, iEdEditPaneHost* apHost);
  // Takes an unanswered collision box with it: its answer would come to a pane that is gone.
  ~iEdEditPaneScnObjGroup() override;

  bool OnInputValueChange(iEdInput* apInput) override;
  void OnObjectModify(iEdObject* apObject) override;
  void OnObjectsModify(const tEdModuleObjectList& avObjects) override;

  // The first start s at which base_s ... base_(s+n-1) are all free, for the listed objects' name
  // registries (each name tested against its own object's registry).
  static int FindFreeStartIndex(const tWString& asBase, const std::vector<iEdObject*>& avObjects);
  // Runs the rename for the text in the name box: at once when every name base_1 ... base_n is
  // free, otherwise after the "Warning" box's OK.
  void OnRenamePressed();
  // The answer of the collision box: 0 "OK", 1 "Cancel".
  void OnCollisionAnswer(int alButton);

  cEdInputBool* GetGlobalTransformInput() const { return mpInpGlobalTransform; }
  cWidgetListBox* GetObjectList() const { return mpObjectList; }
  cWidgetTextBox* GetNameBox() const { return mpNameBox; }
  cWidgetButton* GetRenameButton() const { return mpRenameButton; }
  cEdInputVec3* GetRelativeTranslationInput() const { return mpInpRelTranslation; }
  cEdInputVec3* GetRelativeRotationInput() const { return mpInpRelRotation; }
  cEdInputVec3* GetRelativeScaleInput() const { return mpInpRelScale; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool NameChangeCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool RenameCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CollisionCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CollisionBoxGoneCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cEdSelection* GetSelection() const;
  std::vector<iEdObject*> GetListedObjects() const;
  // Whether the object list shows these objects with their names, in this order.
  bool ListShows(const tEdScnObjList& alstObjects);
  void Rename(const tWString& asBase);

  cEdInputBool* mpInpGlobalTransform = nullptr;
  cWidgetListBox* mpObjectList = nullptr;
  // The names' generation when the list last showed every name of its objects.
  uint64_t mlListedNames = ~uint64_t{0};
  // The selection's component generation the list last showed.
  uint64_t mlListedComponents = 0;
  cWidgetTextBox* mpNameBox = nullptr;
  cWidgetButton* mpRenameButton = nullptr;
  cEdInputVec3* mpInpRelTranslation = nullptr;
  cEdInputVec3* mpInpRelRotation = nullptr;
  cEdInputVec3* mpInpRelScale = nullptr;
  cVector3f mvRefTranslation = cVector3f(0, 0, 0);
  cVector3f mvRefRotation = cVector3f(0, 0, 0);
  cVector3f mvRefScale = cVector3f(0, 0, 0);
  cGuiPopUpMessageBox* mpCollisionBox = nullptr;
};

}  // namespace vyke
