#pragma once

// cEdWindowFind: the "Find Objects" pop-up. It lists the world's objects whose name, or whose
// type's name, contains a search text, selects the listed objects, focuses the viewports on them
// and deletes them. It lives for the whole run, hidden until shown, and follows every object
// added to or removed from the world. The results are kept per prefix of the search text: set 0
// holds every object, set k those of set k-1 whose key contains the text's first k characters,
// so an edit of the text filters only what matched its unchanged beginning.

#include <set>
#include <vector>

#include "editor/framework/EdWindow.h"
#include "engine/gui/GuiMessageData.h"

namespace vyke {

class cEdEditModeSelect;
class cWidgetButton;
class cWidgetComboBox;
class cWidgetLabel;
class cWidgetMultiPropertyListBox;
class cWidgetTextBox;
class iEdObject;

class cEdWindowFind : public iEdPopUp {
 public:
  enum eKey { eKey_Name = 0, eKey_Type = 1 };
  using tObjectSet = std::set<iEdObject*>;

  explicit cEdWindowFind(iEditor* apEditor);

  cWidgetTextBox* GetSearchBox() const { return mpSearchBox; }
  cWidgetComboBox* GetInList() const { return mpInList; }
  cWidgetMultiPropertyListBox* GetResultList() const { return mpResultList; }
  cWidgetButton* GetButtonFocus() const { return mpButtonFocus; }
  cWidgetButton* GetButtonDelete() const { return mpButtonDelete; }
  const std::vector<tObjectSet>& GetSets() const { return mvSets; }
  const tWString& GetSearchedText() const { return msSearchedText; }
  // The lower-cased name or type name the "In" list chooses.
  static tWString GetKey(iEdObject* apObject, int alKey);

 protected:
  void OnCreateLayout() override;
  void OnSetActive(bool abX) override;
  void OnObjectAdd(iEdObject* apObject) override;
  void OnObjectRemove(iEdObject* apObject) override;
  void OnObjectModify(iEdObject* apObject) override;
  void OnObjectsModify(const tEdModuleObjectList& avObjects) override;
  void OnSelectionChange() override;
  void OnRefresh() override;
  void OnReset() override;

 private:
  void OnSearchTextChange();
  void RebuildList();
  void MarkSelection();
  void OnListOrButton(iWidget* apWidget);
  int GetKeyChoice() const;
  static bool SearchTextCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ListOrButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdEditModeSelect* mpSelect = nullptr;
  cWidgetTextBox* mpSearchBox = nullptr;
  cWidgetComboBox* mpInList = nullptr;
  cWidgetMultiPropertyListBox* mpResultList = nullptr;
  cWidgetButton* mpButtonFocus = nullptr;
  cWidgetButton* mpButtonDelete = nullptr;
  std::vector<tObjectSet> mvSets = std::vector<tObjectSet>(1);
  tWString msSearchedText;
  // The "In" choice the sets beyond set 0 were built under.
  int mlSetsKey = eKey_Name;
  bool mbRebuildList = true;
  bool mbMarkSelection = true;
  // While rows are marked from the world's selection, the list's own messages are not actions.
  bool mbMarking = false;
};

}  // namespace vyke
