#pragma once

// iEdUserObjEditPane: the pane of an object whose kind is a user class (entities, areas). Below
// the common inputs it shows the class's variables; a committed value is one undo step, a slider
// drag shows on the object at once without one. After the object's class changes the variables
// and the tool buttons are built again. The variable groups that were open are remembered per
// object type.

#include <map>

#include "editor/framework/EdVarInputPanel.h"
#include "editor/panes/EdEditPane.h"

namespace vyke {

class cWidgetFrame;
class cWidgetTab;
class iUserObject;

class iEdUserObjEditPane : public iEdScnObjEditPane {
 public:
  iEdUserObjEditPane(iEditor* apEditor, iUserObject* apObject, iEdEditPaneHost* apHost);
  ~iEdUserObjEditPane() override;

  iUserObject* GetUserObject() const { return mpUserObject; }
  iEdVarInputPanel* GetVarInputPanel() const { return mpVarPanel; }
  cWidgetFrame* GetVarFrame() const { return mpVarFrame; }

 protected:
  // The variables in a frame at the position of the tab, filling the rest of its page.
  void AddUserVarInputs(cWidgetTab* apTab, const cVector3f& avPos);
  void UpdateInputs() override;
  bool OnUserVarChanged(iEdVarInput* apInput);
  bool OnUserVarLivePreview(iEdVarInput* apInput, const tWString& asValue);

 private:
  static bool UserVarChangedCallback(void* apObject, iEdVarInput* apInput);
  static bool UserVarLiveCallback(void* apObject, iEdVarInput* apInput, const tWString& asValue);
  void CreateVarPanel(bool abLivePreview);
  void DeleteVarPanel();

  iUserObject* mpUserObject;
  // The type whose open groups the pane keeps; the object's type may change under the pane.
  iEdObjectType* mpGroupsType = nullptr;
  cWidgetFrame* mpVarFrame = nullptr;
  iEdVarInputPanel* mpVarPanel = nullptr;
  bool mbRebuildVarInputs = false;
  static inline std::map<iEdObjectType*, tEdVarGroupVec> mmapOpenGroups;
};

}  // namespace vyke
