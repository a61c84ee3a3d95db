#pragma once

// cWidgetTabFrame: a notebook. A row of tab labels along the top edge and, below it, the page of
// the focused tab. When the labels do not fit, two arrow buttons at the right end of the row
// scroll it by one tab. Focusing a tab sends eGuiMessage_SelectionChange with its index. The tabs
// and the arrow buttons are widgets of the set, destroyed with the frame.

#include <vector>

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetButton;
class cWidgetTab;

class cWidgetTabFrame : public iWidget {
  friend class cWidgetTab;

 public:
  cWidgetTabFrame(cGuiSet* apSet, cGuiSkin* apSkin, bool abHScrollBar, bool abVScrollBar);
  ~cWidgetTabFrame() override;

  tString GetScriptableClassName() const override { return "cWidgetTabFrame"; }

  cWidgetTab* AddTab(const tWString& asTabCaption);
  void ClearTabs();
  int GetTabNum() const { return static_cast<int>(mvTabs.size()); }
  // Null outside 0 ... count - 1.
  cWidgetTab* GetTab(int alIdx) const;
  // The first tab whose text is the caption exactly.
  cWidgetTab* GetTab(const tWString& asTabCaption) const;
  cWidgetTab* GetFocusedTab() const { return mpFocusedTab; }
  // Both z values apply from the next focus change on.
  void SetBackgroundZ(float afZ) { mfBackgroundZ = afZ; }
  float GetBackgroundZ() const { return mfBackgroundZ; }
  void SetForegroundZ(float afZ) { mfForegroundZ = afZ; }
  float GetForegroundZ() const { return mfForegroundZ; }
  // -1 without tabs.
  int GetTabOnTopIndex() const;
  void SetFocusedTab(cWidgetTab* apTab);
  void SetFocusedTabByIndex(int alIdx);

  int GetFirstVisibleTab() const { return mlFirstVisibleTab; }
  int GetLastVisibleTab() const { return mlLastVisibleTab; }
  cWidgetButton* GetLeftArrow() const { return mpLeftArrow; }
  cWidgetButton* GetRightArrow() const { return mpRightArrow; }

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnInit() override;
  bool OnUIButtonPress(const cGuiMessageData& aData) override;

 private:
  static bool ArrowPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void LayoutLabels();

  std::vector<cWidgetTab*> mvTabs;
  cWidgetTab* mpFocusedTab = nullptr;
  cWidgetButton* mpLeftArrow = nullptr;
  cWidgetButton* mpRightArrow = nullptr;
  float mfBackgroundZ = 0.05f;
  float mfForegroundZ = 1;
  float mfButtonSize = 0;
  float mfFirstTabOffset = 0;
  float mfTabSeparation = 0;
  int mlFirstVisibleTab = 0;
  int mlLastVisibleTab = 0;

  cGuiGfxElement* mpGfxArrowLeft = nullptr;
  cGuiGfxElement* mpGfxArrowRight = nullptr;
  // Right, left, up, down; left-up, right-up, right-down, left-down.
  cGuiGfxElement* mvGfxLabelBorders[4] = {};
  cGuiGfxElement* mvGfxLabelCorners[4] = {};
  cGuiGfxElement* mpGfxLabelBackground = nullptr;
  cGuiGfxElement* mpGfxLabelBackgroundActive = nullptr;
  cGuiGfxElement* mvGfxPageBorders[4] = {};
  cGuiGfxElement* mvGfxPageCorners[4] = {};
  cGuiGfxElement* mpGfxPageBackground = nullptr;

  bool mbHScrollBar;
  bool mbVScrollBar;
};

}  // namespace vyke
