#pragma once

// cWidgetWindow: a framed, movable window of a GUI set with a caption bar, an optional close
// button and an optional main menu under the caption. A window that holds the set's attention is
// modal: it takes the focus back when the focus leaves it, and blinks its caption. Made by the
// set, kept in its window list; the close button is a widget of the set destroyed with the window.

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetButton;

class cWidgetWindow : public iWidget {
 public:
  // Flag bit 0 gives the window a close button.
  cWidgetWindow(cGuiSet* apSet, cGuiSkin* apSkin, int alFlags);
  ~cWidgetWindow() override;

  tString GetScriptableClassName() const override { return "cWidgetWindow"; }

  static constexpr int kFlagCloseButton = 1;

  // A static window cannot be dragged.
  void SetStatic(bool abX);
  bool GetStatic() const { return mbStatic; }
  void SetDrawLabel(bool abX) { mbDrawLabel = abX; }
  bool GetDrawLabel() const { return mbDrawLabel; }
  // After its close button has sent eGuiMessage_WindowClose the window disables and hides
  // itself and gives up the set's attention.
  void SetCloseButtonDisablesWindow(bool abX) { mbCloseButtonDisablesWindow = abX; }
  bool GetCloseButtonDisablesWindow() const { return mbCloseButtonDisablesWindow; }
  // Escape without modifiers sends eGuiMessage_WindowClose while the window has the focus.
  void SetEscapeKeyClosesWindow(bool abX) { mbEscapeKeyClosesWindow = abX; }
  bool GetEscapeKeyClosesWindow() const { return mbEscapeKeyClosesWindow; }

  cWidgetButton* GetCloseButton() const { return mpCloseButton; }
  bool GetHasFocus() const { return mbHasFocus; }
  bool IsDragging() const { return mbDragging; }
  bool IsLabelLit() const { return mbLabelLit; }
  // -1 while not blinking.
  int GetBlinkCount() const { return mlBlinkCount; }
  // In set coordinates.
  cVector3f GetCaptionBarPosition();
  cVector2f GetCaptionBarSize() const;

  static constexpr float kBlinkStep = 0.05f;
  static constexpr int kBlinkFlips = 4;

 protected:
  void OnAttachChild(iWidget* apChild) override;
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnMouseLeave(const cGuiMessageData& aData) override;
  bool OnGotFocus(const cGuiMessageData& aData) override;
  bool OnChildGotFocus(const cGuiMessageData& aData) override;
  bool OnLostFocus(const cGuiMessageData& aData) override;
  bool OnChildLostFocus(const cGuiMessageData& aData) override;
  bool OnKeyPress(const cGuiMessageData& aData) override;

 private:
  static bool CloseButtonPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  bool OnCloseButtonPressed(iWidget* apSender);
  float CaptionHeight() const;
  // Ends a drag: the attention goes back to the widget that had it when the drag began.
  void EndDrag();

  cGuiSkinFont* mpCaptionFont = nullptr;
  cWidgetButton* mpCloseButton = nullptr;
  cGuiGfxElement* mpGfxBackground = nullptr;
  cGuiGfxElement* mpGfxLabel = nullptr;
  cGuiGfxElement* mvGfxBorders[4] = {};
  cGuiGfxElement* mvGfxCorners[4] = {};
  cGuiGfxElement* mpGfxButtonCross = nullptr;
  cVector3f mvLabelTextOffset = cVector3f(0, 0, 0);
  int mlFlags;
  bool mbStatic = false;
  bool mbCloseButtonDisablesWindow = true;
  bool mbEscapeKeyClosesWindow = false;
  bool mbDrawLabel = true;
  bool mbHasFocus = false;
  cVector2f mvDragOffset = cVector2f(0, 0);
  float mfDragZ = 0;
  bool mbDragging = false;
  iWidget* mpPrevAttentionWidget = nullptr;
  float mfButtonSize = 0;
  bool mbBordersOutside = false;
  bool mbLabelLit = false;
  int mlBlinkCount = -1;
  float mfBlinkTimer = 0;
};

}  // namespace vyke
