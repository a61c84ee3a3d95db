/*
 * Copies the settings of the widget data classes field by field and ties the graphics and font
 * descriptions embedded in them to the object that holds them. A derived CopyFrom runs the base
 * version for the shared fields, then copies its own. The copies set no owner: the constructors do
 * that through ClaimParts and ClaimOwnParts before they copy anything. Fields are listed by hand
 * in both kinds of function, so a field added to a class is lost in copies until it gets a line
 * here.
 */
#include "engine/gui/ImGuiWidgetData.h"

namespace vyke {

// Not virtual: called through a base reference to a button, it copies the shared fields and leaves
// the button's own fields as they were.
void cImGuiWidgetData::CopyFrom(const cImGuiWidgetData& aData) {
  if (&aData == this) return;
  mColorBase = aData.mColorBase;
  mColorText = aData.mColorText;
  mColorDisabled = aData.mColorDisabled;
  mvDefaultSize = aData.mvDefaultSize;
  mbUseBackgroundGfx = aData.mbUseBackgroundGfx;
  // The embedded descriptions copy themselves through their own CopyFrom instead of plain
  // assignment.
  mGfxBackground.CopyFrom(aData.mGfxBackground);
  mFont.CopyFrom(aData.mFont);
  mbUseDisabledColor = aData.mbUseDisabledColor;
  mFontAlign = aData.mFontAlign;
}

void cImGuiButtonData::CopyFrom(const cImGuiButtonData& aData) {
  // The base version has the same check, but its return ends only the base step. This one also
  // keeps the embedded graphics from being copied onto themselves.
  if (&aData == this) return;
  // The class name is needed: a plain CopyFrom(aData) would pick this same function and recurse
  // without end.
  cImGuiWidgetData::CopyFrom(aData);
  // A flag and its picture or colour are copied separately, even when the flag is off. The target
  // can turn the flag on later and get what the source held.
  mbUseFrame = aData.mbUseFrame;
  mGfxFrame.CopyFrom(aData.mGfxFrame);
  mbUseInFocusGfx = aData.mbUseInFocusGfx;
  mGfxInFocus.CopyFrom(aData.mGfxInFocus);
  mbUseInFocusColor = aData.mbUseInFocusColor;
  mColorInFocus = aData.mColorInFocus;
  mbUseTriggeredGfx = aData.mbUseTriggeredGfx;
  mGfxTriggered.CopyFrom(aData.mGfxTriggered);
  mbUseTriggeredColor = aData.mbUseTriggeredColor;
  mColorTriggered = aData.mColorTriggered;
  mbUseTriggeredAndInFocusColor = aData.mbUseTriggeredAndInFocusColor;
  mColorTriggeredAndInFocus = aData.mColorTriggeredAndInFocus;
  mbClipText = aData.mbClipText;
  mfClipAreaPaddingLeft = aData.mfClipAreaPaddingLeft;
  mfClipAreaPaddingRight = aData.mfClipAreaPaddingRight;
  mfScrollSpeed = aData.mfScrollSpeed;
  mfScrollStartDelay = aData.mfScrollStartDelay;
  mfScrollResetDelay = aData.mfScrollResetDelay;
}

void cImGuiSliderData::CopyFrom(const cImGuiSliderData& aData) {
  if (&aData == this) return;
  cImGuiWidgetData::CopyFrom(aData);
  mbUseButtonGfx = aData.mbUseButtonGfx;
  mGfxButton.CopyFrom(aData.mGfxButton);
  mvButtonSize = aData.mvButtonSize;
  mbUseBaseInFocusGfx = aData.mbUseBaseInFocusGfx;
  mGfxBaseInFocus.CopyFrom(aData.mGfxBaseInFocus);
  mbUseButtonInFocusGfx = aData.mbUseButtonInFocusGfx;
  mGfxButtonInFocus.CopyFrom(aData.mGfxButtonInFocus);
  mbUseButtonTriggeredGfx = aData.mbUseButtonTriggeredGfx;
  mGfxButtonTriggered.CopyFrom(aData.mGfxButtonTriggered);
  mfRepeatDelay = aData.mfRepeatDelay;
  mfDefaultStepSize = aData.mfDefaultStepSize;
}

// The label adds plain values only; its background and font come over with the base part.
void cImGuiLabelData::CopyFrom(const cImGuiLabelData& aData) {
  if (&aData == this) return;
  cImGuiWidgetData::CopyFrom(aData);
  mbScrolling = aData.mbScrolling;
  mfScrollSpeed = aData.mfScrollSpeed;
  mfScrollStartDelay = aData.mfScrollStartDelay;
  mfScrollResetDelay = aData.mfScrollResetDelay;
}

void cImGuiCheckBoxData::CopyFrom(const cImGuiCheckBoxData& aData) {
  if (&aData == this) return;
  cImGuiWidgetData::CopyFrom(aData);
  mbUseBackgroundInFocusGfx = aData.mbUseBackgroundInFocusGfx;
  mGfxBackgroundInFocus.CopyFrom(aData.mGfxBackgroundInFocus);
  mvBoxSize = aData.mvBoxSize;
  mGfxBox.CopyFrom(aData.mGfxBox);
  mvCheckOverlaySize = aData.mvCheckOverlaySize;
  mGfxCheckOverlay.CopyFrom(aData.mGfxCheckOverlay);
  mbUseBoxInFocusGfx = aData.mbUseBoxInFocusGfx;
  mGfxBoxInFocus.CopyFrom(aData.mGfxBoxInFocus);
}

// With no fields of its own, the base copy is the whole copy, and the check in the base covers a
// copy onto itself.
void cImGuiTextFrameData::CopyFrom(const cImGuiTextFrameData& aData) { cImGuiWidgetData::CopyFrom(aData); }

void cImGuiMultiSelectData::CopyFrom(const cImGuiMultiSelectData& aData) {
  if (&aData == this) return;
  cImGuiWidgetData::CopyFrom(aData);
  mbUseBackgroundInFocusGfx = aData.mbUseBackgroundInFocusGfx;
  mGfxBackgroundInFocus.CopyFrom(aData.mGfxBackgroundInFocus);
  mvArrowSize = aData.mvArrowSize;
  // One size and one in-focus flag serve both arrows, while the pictures are kept per side and
  // state.
  mbUseArrowInFocusGfx = aData.mbUseArrowInFocusGfx;
  mGfxArrowRight.CopyFrom(aData.mGfxArrowRight);
  mGfxArrowRightInFocus.CopyFrom(aData.mGfxArrowRightInFocus);
  mGfxArrowLeft.CopyFrom(aData.mGfxArrowLeft);
  mGfxArrowLeftInFocus.CopyFrom(aData.mGfxArrowLeftInFocus);
}

void cImGuiFrameData::CopyFrom(const cImGuiFrameData& aData) {
  if (&aData == this) return;
  cImGuiWidgetData::CopyFrom(aData);
  mFrameGfx.CopyFrom(aData.mFrameGfx);
}

void cImGuiWindowData::CopyFrom(const cImGuiWindowData& aData) {
  if (&aData == this) return;
  cImGuiWidgetData::CopyFrom(aData);
  mGfxWindowData.CopyFrom(aData.mGfxWindowData);
  mbUseHeader = aData.mbUseHeader;
  mHeaderType = aData.mHeaderType;
  mvLabelOffset = aData.mvLabelOffset;
  mfCaptionSizeMul = aData.mfCaptionSizeMul;
  mGfxLabelData.CopyFrom(aData.mGfxLabelData);
  mfLabelPaddingTop = aData.mfLabelPaddingTop;
  mfLabelPaddingRight = aData.mfLabelPaddingRight;
  mfLabelPaddingBottom = aData.mfLabelPaddingBottom;
  mfLabelPaddingLeft = aData.mfLabelPaddingLeft;
  mfLabelMinWidth = aData.mfLabelMinWidth;
  mfPaddingTop = aData.mfPaddingTop;
  mfPaddingRight = aData.mfPaddingRight;
  mfPaddingBottom = aData.mfPaddingBottom;
  mfPaddingLeft = aData.mfPaddingLeft;
}

// The call (1, 2, 3, 4) sets top 1, right 2, bottom 3 and left 4. The values are stored as given,
// with no range check.
void cImGuiWindowData::SetLabelPadding(float afTop, float afRight, float afBottom, float afLeft) {
  mfLabelPaddingTop = afTop;
  mfLabelPaddingRight = afRight;
  mfLabelPaddingBottom = afBottom;
  mfLabelPaddingLeft = afLeft;
}

// Changes the window's own padding; the four label fields stay as they are.
void cImGuiWindowData::SetPadding(float afTop, float afRight, float afBottom, float afLeft) {
  mfPaddingTop = afTop;
  mfPaddingRight = afRight;
  mfPaddingBottom = afBottom;
  mfPaddingLeft = afLeft;
}

void cImGuiGaugeData::CopyFrom(const cImGuiGaugeData& aData) {
  if (&aData == this) return;
  cImGuiWidgetData::CopyFrom(aData);
  mGfxFrame.CopyFrom(aData.mGfxFrame);
  mbUseFrame = aData.mbUseFrame;
  mGfxFill.CopyFrom(aData.mGfxFill);
  mbUseFillUV = aData.mbUseFillUV;
  mOrientation = aData.mOrientation;
  mvPadding = aData.mvPadding;
}

// Covers the graphics that the button itself declares; the base constructor has already claimed
// the background and the font. A further embedded description needs a line here.
void cImGuiButtonData::ClaimOwnParts() {
  mGfxFrame.SetRefOwner(this);
  mGfxInFocus.SetRefOwner(this);
  mGfxTriggered.SetRefOwner(this);
}

void cImGuiSliderData::ClaimOwnParts() {
  mGfxButton.SetRefOwner(this);
  mGfxBaseInFocus.SetRefOwner(this);
  mGfxButtonInFocus.SetRefOwner(this);
  mGfxButtonTriggered.SetRefOwner(this);
}

// Empty, since the label embeds no description of its own, but its constructors still call it.
void cImGuiLabelData::ClaimOwnParts() {}

void cImGuiCheckBoxData::ClaimOwnParts() {
  mGfxBackgroundInFocus.SetRefOwner(this);
  mGfxBox.SetRefOwner(this);
  mGfxCheckOverlay.SetRefOwner(this);
  mGfxBoxInFocus.SetRefOwner(this);
}

void cImGuiTextFrameData::ClaimOwnParts() {}

void cImGuiMultiSelectData::ClaimOwnParts() {
  mGfxBackgroundInFocus.SetRefOwner(this);
  mGfxArrowRight.SetRefOwner(this);
  mGfxArrowRightInFocus.SetRefOwner(this);
  mGfxArrowLeft.SetRefOwner(this);
  mGfxArrowLeftInFocus.SetRefOwner(this);
}

void cImGuiFrameData::ClaimOwnParts() {
  mFrameGfx.SetRefOwner(this);
}

void cImGuiWindowData::ClaimOwnParts() {
  mGfxWindowData.SetRefOwner(this);
  mGfxLabelData.SetRefOwner(this);
}

void cImGuiGaugeData::ClaimOwnParts() {
  mGfxFrame.SetRefOwner(this);
  mGfxFill.SetRefOwner(this);
}

// Runs inside the base constructor, when the members of the derived class don't exist yet, so it
// may touch base members only. The derived parts are claimed by ClaimOwnParts from the derived
// constructor body.
void cImGuiWidgetData::ClaimParts() {
  mGfxBackground.SetRefOwner(this);
  mFont.SetRefOwner(this);
}

}  // namespace vyke
