#pragma once

// cWidgetButton: a push or toggle button with text, an optional image and optional auto-repeat
// while held. Made and destroyed by its GUI set; owns its image only when asked to.

#include "engine/gui/GuiMessageData.h"
#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetButton : public iWidget {
 public:
  cWidgetButton(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetButton() override;

  tString GetScriptableClassName() const override { return "cWidgetButton"; }

  // With abDestroyImage the button gives the image back to the GUI when it is deleted.
  void SetImage(cGuiGfxElement* apImage, bool abDestroyImage = true);
  cGuiGfxElement* GetImage() const { return mpImage; }
  void SetRepeatActive(bool abX) { mbRepeatActive = abX; }
  bool GetRepeatActive() const { return mbRepeatActive; }
  // Presses per second while held.
  void SetRepeatFreq(float afFreq);
  float GetRepeatPeriod() const { return mfRepeatPeriod; }
  void SetToggleable(bool abX) { mbToggleable = abX; }
  bool IsToggleable() const { return mbToggleable; }
  // Only a toggleable button takes it.
  void SetPressed(bool abX, bool abGenCallback = true);
  bool IsPressed() const { return mbPressed; }

 protected:
  void OnLoadGraphics() override;
  void OnUpdate(float afTimeStep) override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnMouseLeave(const cGuiMessageData& aData) override;
  bool OnLostFocus(const cGuiMessageData& aData) override;
  bool OnUIButtonPress(const cGuiMessageData& aData) override;
  bool OnUIButtonRelease(const cGuiMessageData& aData) override;

 private:
  bool HandleMouseUp(const cGuiMessageData& aData, bool abMouseIsOver);
  // Clears the repeat timer and count; a press starts from zero.
  void ResetRepeat();
  // Ends a press without a click: released off the button, left or lost focus.
  void CancelPress();

  bool mbPressed = false;
  bool mbToggleable = false;
  cGuiGfxElement* mpImage = nullptr;
  bool mbDestroyImage = false;
  float mfRepeatTimer = 0;
  bool mbRepeatActive = false;
  float mfRepeatPeriod = 1;
  int mlRepeatCount = 0;
  cGuiMessageData mPressData;

  cGuiGfxElement* mpGfxUpBackground = nullptr;
  cGuiGfxElement* mvGfxUpBorders[4] = {};
  cGuiGfxElement* mvGfxUpCorners[4] = {};
  cGuiGfxElement* mpGfxDownBackground = nullptr;
  cGuiGfxElement* mvGfxDownBorders[4] = {};
  cGuiGfxElement* mvGfxDownCorners[4] = {};
};

}  // namespace vyke
