#pragma once

// cWidgetFrame: a clipping rectangle with optional border and background whose horizontal and
// vertical scroll bars scroll its children. The bars are widgets of the set made by the frame
// and destroyed with it.

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetSlider;

class cWidgetFrame : public iWidget {
 public:
  cWidgetFrame(cGuiSet* apSet, cGuiSkin* apSkin, bool abHScrollBar, bool abVScrollBar);
  ~cWidgetFrame() override;

  tString GetScriptableClassName() const override { return "cWidgetFrame"; }

  void SetDrawFrame(bool abX) { mbDrawFrame = abX; }
  bool GetDrawFrame() const { return mbDrawFrame; }
  void SetDrawBackground(bool abX) { mbDrawBackground = abX; }
  bool GetDrawBackground() const { return mbDrawBackground; }
  void SetBackgroundZ(float afZ) { mfBackgroundZ = afZ; }
  float GetBackgroundZ() const { return mfBackgroundZ; }
  void SetBackGroundColor(const cColor& aColor) { mBackgroundColor = aColor; }
  const cColor& GetBackGroundColor() const { return mBackgroundColor; }
  // A frame that shows a colour (a swatch) fills its background with the colour itself rather
  // than the skin's background image tinted by it, which a dark skin would turn almost black.
  void SetBackgroundShowsColor(bool abX) { mbBackgroundShowsColor = abX; }
  bool GetBackgroundShowsColor() const { return mbBackgroundShowsColor; }
  // A fraction 0 ... 1 of each bar's range.
  void ScrollToPosition(const cVector2f& avPos);

  // Null when the bar was not asked for.
  cWidgetSlider* GetHScrollBar() const { return mpHScrollBar; }
  cWidgetSlider* GetVScrollBar() const { return mpVScrollBar; }
  // The largest right and bottom edges of the visible children, as of the last layout.
  const cVector2f& GetContentExtent() const { return mvContentExtent; }

  static constexpr float kScrollBarThickness = 18;

 protected:
  void OnAttachChild(iWidget* apChild) override;
  void OnRemoveChild(iWidget* apChild) override;
  void OnChildUpdate(iWidget* apChild) override;
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnUpdate(float afTimeStep) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;

 private:
  static bool ScrollBarMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cWidgetSlider* CreateScrollBar(bool abVertical);
  void UpdateScrollBars(cVector3f& avScroll);

  bool mbHScrollBarWanted;
  bool mbVScrollBarWanted;
  bool mbDrawFrame = false;
  bool mbDrawBackground = false;
  bool mbBackgroundShowsColor = false;
  float mfBackgroundZ = -0.5f;
  cColor mBackgroundColor = cColor(1, 1, 1, 1);
  cGuiGfxElement* mpGfxBackground = nullptr;
  cGuiGfxElement* mvGfxBorders[4] = {};
  cGuiGfxElement* mvGfxCorners[4] = {};
  cVector2f mvContentExtent = cVector2f(-999999.9f, -999999.9f);
  cWidgetSlider* mpHScrollBar = nullptr;
  cWidgetSlider* mpVScrollBar = nullptr;
  bool mbLayoutDirty = true;
  bool mbScrollMoved = true;
};

}  // namespace vyke
