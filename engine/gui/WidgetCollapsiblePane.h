#pragma once

// cWidgetCollapsiblePane: a header with an arrow and a caption over a contents widget; a click on
// the header shows or hides the contents and the pane's size follows. cWidgetCollapsiblePaneContainer
// stacks its panes top to bottom and re-stacks them whenever one opens or closes. The set owns
// the panes and their contents; the container only lists them.

#include <vector>

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetCollapsiblePaneContainer;

class cWidgetCollapsiblePane : public iWidget {
 public:
  static constexpr eWidgetType kType = static_cast<eWidgetType>(17);

  cWidgetCollapsiblePane(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetCollapsiblePane() override;

  tString GetScriptableClassName() const override { return "cWidgetCollapsiblePane"; }

  bool IsExpanded() const { return mbExpanded; }
  void SetExpanded(bool abX);
  void SetContainer(cWidgetCollapsiblePaneContainer* apContainer);
  cWidgetCollapsiblePaneContainer* GetContainer() const { return mpContainer; }
  const cVector2f& GetHeaderSize() const { return mvHeaderSize; }
  iWidget* GetContents() const { return mpContents; }

 protected:
  void OnLoadGraphics() override;
  void OnChangeText() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  iWidget* CreateChildContainer() override;

 private:
  friend class cWidgetCollapsiblePaneContainer;

  // Right, left, up, down; left-up, right-up, right-down, left-down.
  cGuiGfxElement* mvGfxBorders[4] = {};
  cGuiGfxElement* mvGfxCorners[4] = {};
  // Indexed by the expanded flag.
  cGuiGfxElement* mvGfxArrow[2] = {};
  cVector2f mvArrowPos = cVector2f(0, 0);
  cVector2f mvCaptionPos = cVector2f(0, 0);
  float mfCaptionWidth = 0;
  float mfFontHeight = 0;
  cVector2f mvHeaderSize = cVector2f(0, 0);
  float mfPadding = 4;
  bool mbExpanded = false;
  cWidgetCollapsiblePaneContainer* mpContainer = nullptr;
  iWidget* mpContents = nullptr;
};

class cWidgetCollapsiblePaneContainer : public iWidget {
 public:
  static constexpr eWidgetType kType = static_cast<eWidgetType>(18);

  cWidgetCollapsiblePaneContainer(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetCollapsiblePaneContainer() override;

  tString GetScriptableClassName() const override { return "cWidgetCollapsiblePaneContainer"; }

  cWidgetCollapsiblePane* AddPane(const tWString& asLabel);
  const std::vector<cWidgetCollapsiblePane*>& GetPanes() const { return mvPanes; }
  // Each pane right below the one before; the container as high as all of them.
  void StackPanes();

 private:
  friend class cWidgetCollapsiblePane;
  void ForgetPane(cWidgetCollapsiblePane* apPane);

  std::vector<cWidgetCollapsiblePane*> mvPanes;
};

}  // namespace vyke
