#pragma once

// cWidgetItem: one row of a list box, multi-property list box or combo box. Plain data drawn by
// the widget that holds it. iWidgetItemContainer is the mix-in of those widgets: it owns its
// items, creates them, and is told when an item's selection or its list of items changes.

#include <vector>

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGuiGfxElement;
class iWidgetItemContainer;

struct cWidgetItemProperty {
  enum eKind : int { eKind_Text = 0, eKind_Graphic = 1 };
  tWString msText;
  // Not owned: graphic elements belong to the GUI module.
  cGuiGfxElement* mpGraphic = nullptr;
  int mlKind = eKind_Text;
};

class cWidgetItem : public iScriptableBaseClass {
 public:
  cWidgetItem(iWidgetItemContainer* apContainer, int alIndex, const tWString& asText);
  ~cWidgetItem() override = default;
  cWidgetItem(const cWidgetItem&) = delete;
  cWidgetItem& operator=(const cWidgetItem&) = delete;

  tString GetScriptableClassName() const override { return "cWidgetItem"; }
  // An item registers no script members.
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override {
    (void)alstMemberVars;
    (void)alLevel;
  }

  void SetText(const tWString& asText) { msText = asText; }
  const tWString& GetText() const { return msText; }
  // Only the tag changes; the item keeps its place in the list.
  void SetIndex(int alIndex) { mlIndex = alIndex; }
  int GetIndex() const { return mlIndex; }
  void SetSelectable(bool abX) { mbSelectable = abX; }
  bool IsSelectable() const { return mbSelectable; }
  // Tells the container only when the flag changes.
  void SetSelected(bool abX);
  // Selected and selectable.
  bool IsSelected() const { return mbSelected && mbSelectable; }

  void AddProperty(const tWString& asText);
  void AddProperty(cGuiGfxElement* apGraphic);
  int GetPropertyNum() const { return static_cast<int>(mvProperties.size()); }
  // Null out of range.
  const cWidgetItemProperty* GetProperty(int alIdx) const;

  void SetUserValue(int alX) { mlUserValue = alX; }
  int GetUserValue() const { return mlUserValue; }
  void SetUserData(void* apData) { mpUserData = apData; }
  void* GetUserData() const { return mpUserData; }

 private:
  iWidgetItemContainer* mpContainer;
  int mlIndex;
  bool mbSelectable = true;
  bool mbSelected = false;
  tWString msText;
  std::vector<cWidgetItemProperty> mvProperties;
  void* mpUserData = nullptr;
  int mlUserValue = 0;
};

class iWidgetItemContainer {
 public:
  iWidgetItemContainer() = default;
  virtual ~iWidgetItemContainer();
  iWidgetItemContainer(const iWidgetItemContainer&) = delete;
  iWidgetItemContainer& operator=(const iWidgetItemContainer&) = delete;

  virtual void OnItemSelected(cWidgetItem* apItem) { (void)apItem; }
  virtual void OnItemDeselected(cWidgetItem* apItem) { (void)apItem; }
  // Called whenever the item list changed.
  virtual void UpdateItemsLayout() = 0;

  cWidgetItem* AddItem(const tWString& asText);
  cWidgetItem* AddItem() { return AddItem(tWString()); }
  cWidgetItem* AddItem(const tString& asText);
  // Null out of range.
  cWidgetItem* GetItem(int alIdx) const;
  int GetItemNum() const { return static_cast<int>(mvItems.size()); }
  // A shared empty text out of range.
  const tWString& GetItemText(int alIdx) const;
  void ClearItems();

 protected:
  std::vector<cWidgetItem*> mvItems;
};

}  // namespace vyke
