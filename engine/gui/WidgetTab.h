#pragma once

// cWidgetTab: one page of a tab frame. Its content lives in a clipping frame of its own, the
// tab's child container, shown only while the tab is the focused one; its label stands in the
// frame's label row.

#include "engine/gui/Widget.h"
#include "engine/system/Rect.h"

namespace vyke {

class cWidgetFrame;
class cWidgetTabFrame;

class cWidgetTab : public iWidget {
 public:
  cWidgetTab(cGuiSet* apSet, cGuiSkin* apSkin, cWidgetTabFrame* apFrame);
  ~cWidgetTab() override;

  tString GetScriptableClassName() const override { return "cWidgetTab"; }

  int GetIndex() const { return mlIndex; }
  void SetLabelPosX(float afPosX) { mLabelRect.x = afPosX; }
  // Tabs show no icon.
  void SetIcon(cGuiGfxElement* apIcon) { (void)apIcon; }
  cWidgetTabFrame* GetParentTabFrame() const { return mpFrame; }
  // Front or back, content shown or hidden; the frame's focused tab stays as it is.
  void SetFocusedTab(bool abX);
  bool IsFocusedTab() const;
  void SetLabelVisible(bool abX) { mbLabelVisible = abX; }
  bool IsLabelVisible() const { return mbLabelVisible; }
  const cRect2f& GetLabelRect() const { return mLabelRect; }
  cWidgetFrame* GetContentFrame() const { return mpContentFrame; }

  bool PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) override;

 protected:
  iWidget* CreateChildContainer() override;
  void OnChangeSize() override;
  void OnChangeText() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;

 private:
  friend class cWidgetTabFrame;

  bool InLabel(const cVector2f& avGlobalPoint);

  cWidgetTabFrame* mpFrame;
  int mlIndex;
  bool mbLabelVisible = false;
  cRect2f mLabelRect;
  bool mbContentEnabled = true;
  cWidgetFrame* mpContentFrame = nullptr;
  bool mbAskingContent = false;
};

}  // namespace vyke
