#pragma once

// cEdWindowGroup: the "Group Window" pop-up. It lists the open map's object groups (the default
// group "None" first) and the members of the picked one, creates and deletes groups, and selects
// or deselects a group's members; each of those is one undoable action. The group's name and
// visibility are shown, not edited. Two out-of-date flags make a refresh rebuild only what
// changed. Main thread only.

#include <vector>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdObjectGroup;
class cVykeMap;
class cWidgetListBox;
class cWidgetMainMenu;
class cWidgetMenuItem;

class cEdWindowGroup : public iEdPopUp {
 public:
  static constexpr const char16_t* kName = u"Group Window";

  explicit cEdWindowGroup(iEditor* apEditor);

  cWidgetListBox* GetGroupList() const { return mpGroups; }
  cWidgetListBox* GetMemberList() const { return mpMembers; }
  cWidgetMainMenu* GetMainMenu() const { return mpMenu; }
  cWidgetMenuItem* GetMenuItem(const tWString& asText) const;
  cEdObjectGroup* GetPickedGroup() const;
  iEdInput* GetNameInput() const { return mpName; }
  iEdInput* GetVisibleInput() const { return mpVisible; }
  // What a press of the item does; the menu's items call it.
  void OnMenuItem(const tWString& asText);

 protected:
  void OnCreateLayout() override;
  void OnWorldParamsChange() override;
  void OnObjectAdd(iEdObject* apObject) override;
  void OnObjectRemove(iEdObject* apObject) override;
  bool OnInputValueChange(iEdInput* apInput) override {
    (void)apInput;
    return true;
  }
  void OnRefresh() override;

 private:
  cVykeMap* GetMap() const;
  static bool MenuCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool GroupPickedCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetMainMenu* mpMenu = nullptr;
  std::vector<cWidgetMenuItem*> mvItems;
  cWidgetListBox* mpGroups = nullptr;
  cWidgetListBox* mpMembers = nullptr;
  iEdInput* mpName = nullptr;
  iEdInput* mpVisible = nullptr;
  // The id of each row's group. A row keeps no pointer to its group: an undo or redo can delete
  // the group before the map's next update tells the window, and the id then finds none.
  std::vector<int> mvGroupIDs;
  bool mbGroupsStale = true;
  bool mbMembersStale = false;
  bool mbRefreshing = false;
};

}  // namespace vyke
