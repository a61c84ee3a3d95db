/*
 * Turns mouse and pad input into eGuiMessage_ButtonPressed and draws the button in its up or down
 * look. A toggleable button flips and reports on the press; a plain one goes down on the press and
 * reports on the release, or while held if repeating is on. The pad handlers rewrite their message
 * as a left click and run the same mouse code. The pressed flag, repeat timer and repeat count are
 * shared between these handlers and OnUpdate.
 */
#include "engine/gui/WidgetButton.h"

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"

namespace vyke {

cWidgetButton::cWidgetButton(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_Button, apSet, apSkin) {}

cWidgetButton::~cWidgetButton() {
  if (mpImage && mbDestroyImage && mpGui) mpGui->DestroyGfx(mpImage);
}

void cWidgetButton::SetImage(cGuiGfxElement* apImage, bool abDestroyImage) {
  // A previously owned image is replaced, not destroyed: callers may still draw it elsewhere.
  mpImage = apImage;
  mbDestroyImage = abDestroyImage;
}

void cWidgetButton::SetRepeatFreq(float afFreq) {
  // Zero and negative rates keep the old period; a rate of 4 gives 0.25.
  if (afFreq <= 0) return;
  mfRepeatPeriod = 1.0f / afFreq;
}

void cWidgetButton::SetPressed(bool abX, bool abGenCallback) {
  if (!mbToggleable) return;
  mbPressed = abX;
  // Sent even when abX equals the current state.
  if (abGenCallback) ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
}

void cWidgetButton::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxUpBackground = mpSkin->GetGfx(eGuiSkinGfx_ButtonUpBackground);
  mpGfxDownBackground = mpSkin->GetGfx(eGuiSkinGfx_ButtonDownBackground);
  // Relies on the four enumerators of each group being consecutive and in the order
  // DrawBordersAndCorners takes them.
  for (int i = 0; i < 4; ++i) {
    mvGfxUpBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonUpBorderRight + i));
    mvGfxUpCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonUpCornerLU + i));
    mvGfxDownBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonDownBorderRight + i));
    mvGfxDownCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonDownCornerLU + i));
  }
}

void cWidgetButton::OnUpdate(float afTimeStep) {
  if (!mbPressed || !mbRepeatActive) return;
  mfRepeatTimer += afTimeStep;
  // At most one repeat per update, and the overshoot is dropped: with a period of 0.25 and steps
  // of 0.1 the timer reaches 0.3 on the third update, sends one press and restarts at 0.
  if (mfRepeatTimer > mfRepeatPeriod) {
    ++mlRepeatCount;
    mfRepeatTimer = 0;
    ProcessMessage(eGuiMessage_ButtonPressed, mPressData);
  }
}

void cWidgetButton::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  const cVector3f vOffset =
      (mbPressed && mpSkin) ? mpSkin->GetAttribute(eGuiSkinAttribute_ButtonPressedContentOffset) : cVector3f(0, 0, 0);
  const cVector3f& vPos = GetGlobalPosition();
  const bool bEnabled = IsEnabled();

  if (mpImage) {
    const cVector2f& vImageSize = mpImage->GetImageSize();
    // Centred: an image 40 wide in a button 100 wide starts at x = 50 - 20 = 30.
    mpSet->DrawGfx(mpImage,
                   vPos + cVector3f(mvSize.x / 2 - vImageSize.x / 2 + vOffset.x,
                                    mvSize.y / 2 - vImageSize.y / 2 + vOffset.y, 0.2f + vOffset.z),
                   vImageSize, bEnabled ? cColor(1, 1, 1, 1) : cColor(1, 1, 1, 0.2f));
  }

  const cVector3f vTextPos =
      vPos + cVector3f(mvSize.x / 2 + vOffset.x, mvSize.y / 2 - mvDefaultFontSize.y / 2 + vOffset.y, 0.5f + vOffset.z);
  if (bEnabled)
    DrawDefaultText(msText, vTextPos, eFontAlign_Center);
  else
    DrawDefaultText(msText, vTextPos, eFontAlign_Center, cColor(0.5f, 0.5f, 0.5f, 1));

  if (mbPressed)
    DrawBordersAndCorners(mpGfxDownBackground, mvGfxDownBorders, mvGfxDownCorners, vPos, mvSize, false);
  else
    DrawBordersAndCorners(mpGfxUpBackground, mvGfxUpBorders, mvGfxUpCorners, vPos, mvSize, false);
}

bool cWidgetButton::OnMouseDown(const cGuiMessageData& aData) {
  if (!IsEnabled() || aData.mlVal != eGuiMouseButton_Left) return false;
  if (mbToggleable) {
    // Flipped before the message, so a callback reads the new state from IsPressed.
    mbPressed = !mbPressed;
    ProcessMessage(eGuiMessage_ButtonPressed, aData);
  } else {
    mbPressed = true;
  }
  // A press starts its own repeat run, whatever became of the last one.
  ResetRepeat();
  mPressData = aData;
  return true;
}

bool cWidgetButton::HandleMouseUp(const cGuiMessageData& aData, bool abMouseIsOver) {
  if (!IsEnabled() || aData.mlVal != eGuiMouseButton_Left || !abMouseIsOver) return false;
  if (mbToggleable) return true;
  // A release counts only if the press began here, and a hold that has already repeated sends no
  // extra press. CancelPress has to follow, as it clears both values tested.
  if (mbPressed && mlRepeatCount == 0) ProcessMessage(eGuiMessage_ButtonPressed, aData);
  CancelPress();
  return true;
}

bool cWidgetButton::OnMouseUp(const cGuiMessageData& aData) { return HandleMouseUp(aData, GetMouseIsOver()); }

bool cWidgetButton::OnMouseLeave(const cGuiMessageData& aData) {
  (void)aData;
  // For a toggleable button mbPressed is the lasting on/off state, so leaving must not clear it.
  if (!mbToggleable) CancelPress();
  return false;
}

bool cWidgetButton::OnLostFocus(const cGuiMessageData& aData) {
  (void)aData;
  if (!mbToggleable) CancelPress();
  return false;
}

void cWidgetButton::ResetRepeat() {
  mfRepeatTimer = 0;
  mlRepeatCount = 0;
}

void cWidgetButton::CancelPress() {
  mbPressed = false;
  ResetRepeat();
}

// A pad's button 1 presses the focused button as the left mouse button does, so that its release
// reports the press; without it a plain button could never be pressed from a pad.
bool cWidgetButton::OnUIButtonPress(const cGuiMessageData& aData) {
  if (!HasFocus() || aData.mlVal != 1) return false;
  cGuiMessageData data = aData;
  data.mlVal = eGuiMouseButton_Left;
  return OnMouseDown(data);
}

bool cWidgetButton::OnUIButtonRelease(const cGuiMessageData& aData) {
  if (!HasFocus() || aData.mlVal != 1) return false;
  cGuiMessageData data = aData;
  data.mlVal = eGuiMouseButton_Left;
  // A pad press does not depend on the pointer, so the mouse-over test is passed as true.
  return HandleMouseUp(data, true);
}

}  // namespace vyke
