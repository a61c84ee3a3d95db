#pragma once

// cWidgetMultiPropertyListBox: a list box with named columns under a header row. Each column shows
// one property (a text or a small image) of every item; selection, scrolling, keys and mouse are
// the list box base's. The header labels are widgets of the set, children of the list box.

#include <vector>

#include "engine/gui/WidgetListBox.h"

namespace vyke {

class cWidgetLabel;

class cWidgetMultiPropertyListBox : public iWidgetListBoxBase {
 public:
  cWidgetMultiPropertyListBox(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetMultiPropertyListBox() override;

  tString GetScriptableClassName() const override { return "cWidgetMultiPropertyListBox"; }

  void AddColumn(const tString& asName, int alIndex, eFontAlign aAlign = eFontAlign_Left);
  // Never narrower than the column's header text; an index out of range is ignored.
  void SetColumnWidth(int alIdx, float afWidth);
  float GetColumnWidth(int alIdx) const;
  int GetColumnNum() const { return static_cast<int>(mvColumns.size()); }
  cWidgetLabel* GetColumnLabel(int alIdx) const;
  cVector3f GetItemStartPos() override;
  cVector3f GetItemPosOnList(cWidgetItem* apItem, int alColumn);

 protected:
  void OnLoadGraphics() override;
  void OnChangePosition() override;
  void DrawItems(float afTimeStep, cGuiClipArea* apClipArea) override;

 private:
  struct cColumn {
    tString msName;
    int mlPropertyIndex = 0;
    eFontAlign mAlign = eFontAlign_Left;
  };
  void LayoutColumns();
  float HeaderTextWidth(const cWidgetLabel* apLabel) const;

  std::vector<cColumn> mvColumns;
  std::vector<cWidgetLabel*> mvHeaderLabels;
  float mfIconSize = 15;
};

}  // namespace vyke
