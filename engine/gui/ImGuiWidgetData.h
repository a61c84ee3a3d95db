/*
 * Defines the settings classes for buttons, sliders, labels, check boxes, text frames,
 * multi-selects, frames, windows and gauges on top of one shared base. Construction goes in two
 * steps: the base constructor claims the shared background and font, then the derived body claims
 * the graphics its class adds. One macro gives each derived class the same copy constructor,
 * assignment, class name and scripted copy, all resting on that class's CopyFrom. Default values
 * sit at the fields, except for the background flag and the font alignment, which each default
 * constructor passes to the base.
 */
#pragma once

// The look and behaviour settings of the immediate-mode widgets: an abstract base and one class
// per widget family. A data object holds settings only; the running state of a widget lives in
// the context. Copies go through CopyFrom and leave the target's reference count alone.

#include "engine/gui/GuiTypes.h"
#include "engine/gui/ImGuiGfx.h"

namespace vyke {

class cImGuiWidgetData : public iScriptableReferenceClass {
 public:
  // Pure again, which keeps the base abstract; the macro supplies the override in each data class.
  tString GetScriptableClassName() const override = 0;

  // Each data class declares a CopyFrom for its own type, which hides this one, so the static type
  // of the object decides how much is copied.
  void CopyFrom(const cImGuiWidgetData& aData);
  // Makes this object the owner of its embedded descriptions.
  void ClaimParts();

  cColor mColorBase = cColor(1, 1, 1, 1);
  cColor mColorText = cColor(1, 1, 1, 1);
  cColor mColorDisabled = cColor(0.7f, 0.7f, 0.7f, 0.8f);
  cVector2f mvDefaultSize = cVector2f(-1, -1);
  // The initial value here counts only for the constructor without arguments; the two-argument one
  // replaces it, as it does for mFontAlign.
  bool mbUseBackgroundGfx = true;
  cImGuiGfx mGfxBackground;
  cImGuiFont mFont;
  bool mbUseDisabledColor = true;
  eFontAlign mFontAlign = eFontAlign_Center;

 protected:
  // Also the starting point of the macro's copy constructors, whose CopyFrom then overwrites these
  // defaults.
  cImGuiWidgetData() { ClaimParts(); }
  // Lets a data class choose the two defaults that differ between widget families without
  // assigning them afterwards.
  cImGuiWidgetData(bool abUseBackgroundGfx, eFontAlign aFontAlign)
      : mbUseBackgroundGfx(abUseBackgroundGfx), mFontAlign(aFontAlign) {
    ClaimParts();
  }
  // The reference-counted base is default-constructed instead of copied, so the new object doesn't
  // take over the count of its source.
  cImGuiWidgetData(const cImGuiWidgetData& aData) : iScriptableReferenceClass() {
    // Claimed before the copy, so the parts already belong to this object when they are filled.
    ClaimParts();
    CopyFrom(aData);
  }
  // Protected, so outside code can't assign one data object to another through base references.
  // The data classes assign through their own CopyFrom.
  cImGuiWidgetData& operator=(const cImGuiWidgetData&) = default;
};

// The copy constructor, assignment, class name and slot-9 copy of one data class.
#define VYKE_IMGUI_DATA_COMMON(Class)                                                                    \
  Class(const Class& aData) : cImGuiWidgetData() {                                                   \
    ClaimOwnParts();                                                                                 \
    CopyFrom(aData);                                                                                 \
  }                                                                                                  \
  Class& operator=(const Class& aData) {                                                             \
    CopyFrom(aData);                                                                                 \
    return *this;                                                                                    \
  }                                                                                                  \
  tString GetScriptableClassName() const override { return #Class; }                                 \
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList&, int) override { \
    if (auto* pOther = dynamic_cast<Class*>(apOther)) pOther->CopyFrom(*this);                        \
  }                                                                                                  \
  void CopyFrom(const Class& aData);                                                                 \
  /* Makes this object the owner of the descriptions the class itself embeds. */                     \
  void ClaimOwnParts();

class cImGuiButtonData : public cImGuiWidgetData {
 public:
  // The button's graphics are constructed after the base and before this body, so ClaimOwnParts
  // can only be called from here, not from the base constructor.
  cImGuiButtonData() : cImGuiWidgetData(true, eFontAlign_Center) { ClaimOwnParts(); }
  // The scripted copy made by this macro casts the target with dynamic_cast: a target of another
  // class gives null and stays unchanged. It ignores the member list and the level and copies
  // every field that CopyFrom lists.
  VYKE_IMGUI_DATA_COMMON(cImGuiButtonData)

  bool mbUseFrame = false;
  // Unlike the other button graphics, the frame has the type cImGuiFrameGfx.
  cImGuiFrameGfx mGfxFrame;
  bool mbUseInFocusGfx = false;
  cImGuiGfx mGfxInFocus;
  bool mbUseInFocusColor = false;
  // The in-focus and triggered colours start as black, so turning on a colour flag without setting
  // its colour selects black.
  cColor mColorInFocus = cColor(0, 0, 0, 1);
  bool mbUseTriggeredGfx = false;
  cImGuiGfx mGfxTriggered;
  bool mbUseTriggeredColor = false;
  cColor mColorTriggered = cColor(0, 0, 0, 1);
  bool mbUseTriggeredAndInFocusColor = false;
  cColor mColorTriggeredAndInFocus = cColor(0, 0, 0, 1);
  bool mbClipText = false;
  float mfClipAreaPaddingLeft = 0;
  float mfClipAreaPaddingRight = 0;
  float mfScrollSpeed = 0;
  float mfScrollStartDelay = 0.5f;
  float mfScrollResetDelay = 0;
};

class cImGuiSliderData : public cImGuiWidgetData {
 public:
  cImGuiSliderData() : cImGuiWidgetData(true, eFontAlign_Center) { ClaimOwnParts(); }
  VYKE_IMGUI_DATA_COMMON(cImGuiSliderData)

  bool mbUseButtonGfx = true;
  cImGuiGfx mGfxButton;
  cVector2f mvButtonSize = cVector2f(-1, -1);
  bool mbUseBaseInFocusGfx = false;
  cImGuiGfx mGfxBaseInFocus;
  bool mbUseButtonInFocusGfx = false;
  cImGuiGfx mGfxButtonInFocus;
  bool mbUseButtonTriggeredGfx = false;
  cImGuiGfx mGfxButtonTriggered;
  float mfRepeatDelay = 0.25f;
  float mfDefaultStepSize = 0.1f;
};

class cImGuiLabelData : public cImGuiWidgetData {
 public:
  // Starts without a background picture and with left alignment, unlike the button and the slider.
  cImGuiLabelData() : cImGuiWidgetData(false, eFontAlign_Left) { ClaimOwnParts(); }
  VYKE_IMGUI_DATA_COMMON(cImGuiLabelData)

  bool mbScrolling = false;
  float mfScrollSpeed = 0;
  float mfScrollStartDelay = 0.5f;
  float mfScrollResetDelay = 0;
};

class cImGuiCheckBoxData : public cImGuiWidgetData {
 public:
  // The shared background is off at first; the box and the check mark are separate pictures below.
  cImGuiCheckBoxData() : cImGuiWidgetData(false, eFontAlign_Left) { ClaimOwnParts(); }
  VYKE_IMGUI_DATA_COMMON(cImGuiCheckBoxData)

  bool mbUseBackgroundInFocusGfx = false;
  cImGuiGfx mGfxBackgroundInFocus;
  cVector2f mvBoxSize = cVector2f(-1, -1);
  cImGuiGfx mGfxBox;
  // Negative: the size of the check-mark picture.
  cVector2f mvCheckOverlaySize = cVector2f(-1, -1);
  cImGuiGfx mGfxCheckOverlay;
  bool mbUseBoxInFocusGfx = false;
  cImGuiGfx mGfxBoxInFocus;
};

// Adds no fields: the type differs from the base only in its class name and its defaults.
class cImGuiTextFrameData : public cImGuiWidgetData {
 public:
  cImGuiTextFrameData() : cImGuiWidgetData(true, eFontAlign_Left) { ClaimOwnParts(); }
  VYKE_IMGUI_DATA_COMMON(cImGuiTextFrameData)
};

class cImGuiMultiSelectData : public cImGuiWidgetData {
 public:
  // Centred like the button, but without a background picture until the flag is set.
  cImGuiMultiSelectData() : cImGuiWidgetData(false, eFontAlign_Center) { ClaimOwnParts(); }
  VYKE_IMGUI_DATA_COMMON(cImGuiMultiSelectData)

  bool mbUseBackgroundInFocusGfx = false;
  cImGuiGfx mGfxBackgroundInFocus;
  // Not greater than 0: the size of the left arrow picture.
  cVector2f mvArrowSize = cVector2f(-1, -1);
  bool mbUseArrowInFocusGfx = false;
  cImGuiGfx mGfxArrowRight;
  cImGuiGfx mGfxArrowRightInFocus;
  cImGuiGfx mGfxArrowLeft;
  cImGuiGfx mGfxArrowLeftInFocus;
};

class cImGuiFrameData : public cImGuiWidgetData {
 public:
  // Leaves the shared background on, next to the frame description this class adds.
  cImGuiFrameData() : cImGuiWidgetData(true, eFontAlign_Center) { ClaimOwnParts(); }
  VYKE_IMGUI_DATA_COMMON(cImGuiFrameData)

  cImGuiFrameGfx mFrameGfx;
};

// Holds two frame descriptions, one for the window and one for its label, each with its own set of
// four paddings.
class cImGuiWindowData : public cImGuiWidgetData {
 public:
  cImGuiWindowData() : cImGuiWidgetData(true, eFontAlign_Left) { ClaimOwnParts(); }
  VYKE_IMGUI_DATA_COMMON(cImGuiWindowData)

  // Sides clockwise from the top.
  void SetLabelPadding(float afTop, float afRight, float afBottom, float afLeft);
  // Same order of sides as SetLabelPadding, so swapped arguments compile without notice.
  void SetPadding(float afTop, float afRight, float afBottom, float afLeft);

  cImGuiFrameGfx mGfxWindowData;
  bool mbUseHeader = true;
  eImGuiWindowHeader mHeaderType = eImGuiWindowHeader_Full;
  cVector2f mvLabelOffset = cVector2f(0, 0);
  float mfCaptionSizeMul = 1.0f;
  cImGuiFrameGfx mGfxLabelData;
  float mfLabelPaddingTop = 0;
  float mfLabelPaddingRight = 0;
  float mfLabelPaddingBottom = 0;
  float mfLabelPaddingLeft = 0;
  float mfLabelMinWidth = 0;
  float mfPaddingTop = 0;
  float mfPaddingRight = 0;
  float mfPaddingBottom = 0;
  float mfPaddingLeft = 0;
};

class cImGuiGaugeData : public cImGuiWidgetData {
 public:
  cImGuiGaugeData() : cImGuiWidgetData(true, eFontAlign_Center) { ClaimOwnParts(); }
  VYKE_IMGUI_DATA_COMMON(cImGuiGaugeData)

  cImGuiFrameGfx mGfxFrame;
  // On by default here, while the button's flag of the same name is off.
  bool mbUseFrame = true;
  cImGuiGfx mGfxFill;
  bool mbUseFillUV = false;
  eImGuiGaugeOrientation mOrientation = eImGuiGaugeOrientation_Hori;
  cVector2f mvPadding = cVector2f(0, 0);
};

#undef VYKE_IMGUI_DATA_COMMON

}  // namespace vyke
