// cImGui: push, repeat and toggle buttons (one body, also used by the multi-toggle cells) and
// check boxes.

#include <algorithm>

#include "engine/gui/ImGui.h"
#include "engine/resources/FontData.h"
#include "engine/system/String.h"

namespace vyke {

// Draws buttons and check boxes and reports their state in the same call, so a widget exists only
// while it is called each frame. The push, repeat and toggle entry points differ only in the style
// and flags they hand to DoButtonBase, with mDefaultButton standing in when no style is given.
// Both bodies run in the same order: resolve the rectangle, update focus, read input, then pick
// colours and draw in layers. Checked flags and the text scroll clock outlive the call as state
// variables keyed by widget name, so two widgets sharing a name would share them.
bool cImGui::DoButton(const tString& asName, const tWString& asText, const cImGuiButtonData& aData,
                      const cVector3f& avPos, const cVector2f& avSize) {
  return DoButtonBase(asName, asText, aData, avPos, avSize, false, false, 0);
}
bool cImGui::DoButton(const tString& asName, const tWString& asText, const cVector3f& avPos, const cVector2f& avSize) {
  return DoButtonBase(asName, asText, mDefaultButton, avPos, avSize, false, false, 0);
}
bool cImGui::DoRepeatButton(const tString& asName, const tWString& asText, const cImGuiButtonData& aData,
                            const cVector3f& avPos, const cVector2f& avSize) {
  return DoButtonBase(asName, asText, aData, avPos, avSize, true, false, 0);
}
bool cImGui::DoRepeatButton(const tString& asName, const tWString& asText, const cVector3f& avPos,
                            const cVector2f& avSize) {
  return DoButtonBase(asName, asText, mDefaultButton, avPos, avSize, true, false, 0);
}
// The default is passed as 0 or 1, never negative, which makes DoButtonBase store the checked flag
// itself and return it instead of the press.
bool cImGui::DoToggleButton(const tString& asName, const tWString& asText, bool abDefaultChecked,
                            const cImGuiButtonData& aData, const cVector3f& avPos, const cVector2f& avSize) {
  return DoButtonBase(asName, asText, aData, avPos, avSize, false, true, abDefaultChecked ? 1 : 0);
}
bool cImGui::DoToggleButton(const tString& asName, const tWString& asText, bool abDefaultChecked,
                            const cVector3f& avPos, const cVector2f& avSize) {
  return DoButtonBase(asName, asText, mDefaultButton, avPos, avSize, false, true, abDefaultChecked ? 1 : 0);
}

// alChecked matters only when abToggle is set. Zero or more is a default for a flag stored here; a
// negative value means the caller owns the flag, with -1 drawn as checked and any other negative,
// such as -2, as unchecked.
bool cImGui::DoButtonBase(const tString& asName, const tWString& asText, const cImGuiButtonData& aData,
                          const cVector3f& avPos, const cVector2f& avSize, bool abRepeat, bool abToggle,
                          int alChecked) {
  cVector3f vPos;
  cVector2f vSize;
  SetupWidgetRect(avPos, avSize, vPos, vSize, aData.mvDefaultSize, aData.mGfxBackground);
  // Must run before mbPrevInFocus is read below, and needs the rectangle that SetupWidgetRect has
  // just filled in.
  UpdateWidgetFocus(asName, vPos, vSize);
  const float x = vPos.x, y = vPos.y, z = vPos.z, w = vSize.x, h = vSize.y;

  bool bResult, bHeld;
  if (abRepeat) {
    bResult = bHeld = CheckCurrentWidgetIsPressed(asName, true, true);
  } else {
    bResult = CheckCurrentWidgetBecamePressed(asName, true, true);
    // These action flags are not tied to this widget, so the held look is combined with focus
    // further down.
    bHeld = mvActionDown[eImGuiAction_MouseLeft] || mvActionDown[eImGuiAction_Confirm];
  }

  bool bChecked = false;
  if (abToggle) {
    if (alChecked < 0) {
      bChecked = alChecked == -1;
    } else {
      bChecked = GetDefaultOrCurrentInt(GetStateVarId(asName, eImGuiStateVar_CheckedDefault),
                                        GetStateVarId(asName, eImGuiStateVar_Checked), alChecked) != 0;
      if (bResult) {
        // Flipping before anything is drawn lets the new state show in the same frame as the
        // press.
        bChecked = !bChecked;
        SetStateInt(GetStateVarId(asName, eImGuiStateVar_Checked), bChecked ? 1 : 0);
      }
    }
  }

  const bool bFocus = mbPrevInFocus;
  const bool T = abToggle ? bChecked : (bHeld && bFocus);
  // T is the triggered look: checked for a toggle, held in focus for the others. S lets that look
  // replace the focus look, but only on repeat buttons; a push button or toggle can show both at
  // once.
  const bool S = T && (aData.mbUseTriggeredGfx || aData.mbUseTriggeredColor) && abRepeat;
  const bool F = bFocus && !S;

  cColor base = aData.mColorBase;
  // State colours tint the background only when the state has no image of its own. With an image,
  // the same colour goes to the overlay drawn near the end.
  if (T && F && aData.mbUseTriggeredAndInFocusColor && !aData.mbUseTriggeredGfx) {
    base = aData.mColorTriggeredAndInFocus;
  } else if (T && aData.mbUseTriggeredColor && !aData.mbUseTriggeredGfx) {
    base = aData.mColorTriggered;
  } else if (F && aData.mbUseInFocusColor && !aData.mbUseInFocusGfx) {
    base = aData.mColorInFocus;
  }
  const float fAlpha = mModifiers.mColorMul.a;
  cColor background = base * mModifiers.mColorMul;
  // Text takes only the alpha of mColorMul, so it fades with the widget without picking up its
  // tint.
  cColor text = aData.mColorText * mModifiers.mTextColorMul * fAlpha;
  if (!mModifiers.mbUseInput && aData.mbUseDisabledColor) {
    background = background * aData.mColorDisabled;
    text = text * aData.mColorDisabled;
  }

  if (aData.mbUseFrame) {
    DrawFrame(aData.mGfxFrame, vPos, vSize, background);
  } else if (aData.mbUseBackgroundGfx) {
    DrawGfx(aData.mGfxBackground, vPos, vSize, background);
  }

  if (!mModifiers.mGfx.GetFile().empty()) {
    const cVector2f vIcon = GetGfxSize(mModifiers.mGfx);
    // Centred on the button: a 40 wide icon on a 100 wide button starts at x + 30. The plain white
    // colour means neither the modifiers nor the disabled colour affect it.
    DrawGfx(mModifiers.mGfx, cVector3f(x + (w - vIcon.x) * 0.5f, y + (h - vIcon.y) * 0.5f, z + 0.05f),
            cVector2f(-1, -1), cColor(1, 1, 1, 1));
  }

  iFontData* pFont = GetFontData(aData.mFont);
  const float fTextW = pFont ? pFont->GetLength(aData.mFont.mvSize, asText) : 0;
  const float fTextY = y + (h - GetUsedFontHeight(aData.mFont)) * 0.5f;
  const float fAvail = w - (aData.mfClipAreaPaddingLeft + aData.mfClipAreaPaddingRight);
  if (aData.mbClipText && fTextW > fAvail) {
    const uint64_t lValue = GetStateVarId(asName, eImGuiStateVar_Value);
    float t = GetDefaultOrCurrentFloat(GetStateVarId(asName, eImGuiStateVar_ValueDefault), lValue,
                                       -aData.mfScrollStartDelay);
    // Losing the focus look rewinds the clock, so the text returns to its start and waits out the
    // delay again.
    if (!F) t = -aData.mfScrollStartDelay;
    // The clock starts negative, and the clamp turns that into a standstill. With text 150 wide,
    // 100 available, speed 25, start delay 1 and reset delay 2, the offset stays 0 until t = 0,
    // reaches 50 at t = 2, holds, and t returns to -1 once it reaches 4. The upper bound is
    // positive because this branch requires fTextW > fAvail.
    const float o = std::clamp(t * aData.mfScrollSpeed, 0.0f, fTextW - fAvail);
    t += mfTimeStep;
    // A text that does not scroll forward never reaches its end, so its clock never starts over
    // (and the end time is not divided out of a zero speed).
    if (aData.mfScrollSpeed > 0 && t >= (fTextW - fAvail) / aData.mfScrollSpeed + aData.mfScrollResetDelay) {
      t = -aData.mfScrollStartDelay;
    }
    SetStateFloat(lValue, t);
    ClipAreaBegin(cVector3f(x + aData.mfClipAreaPaddingLeft, y, z), cVector2f(fAvail, h));
    // Scrolling text is always left aligned, whatever mFontAlign says, since the offset is
    // measured from the left edge.
    DrawFont(asText, aData.mFont, cVector3f(x + aData.mfClipAreaPaddingLeft - o, fTextY, z + 0.2f), eFontAlign_Left,
             cVector2f(1, 1), text);
    ClipAreaEnd();
  } else {
    // fTextX is the anchor the alignment refers to: left edge, middle or right edge.
    float fTextX = x;
    if (aData.mFontAlign == eFontAlign_Center) fTextX = x + w * 0.5f;
    if (aData.mFontAlign == eFontAlign_Right) fTextX = x + w;
    DrawFont(asText, aData.mFont, cVector3f(fTextX, fTextY, z + 0.2f), aData.mFontAlign, cVector2f(1, 1), text);
  }

  // The z offsets stack the layers: icon 0.05, focus image 0.1, triggered image 0.15, text 0.2.
  if (T && aData.mbUseTriggeredGfx) {
    cColor col = OverlayColor();
    if (F && aData.mbUseTriggeredAndInFocusColor) {
      col = col * aData.mColorTriggeredAndInFocus;
    } else if (aData.mbUseTriggeredColor) {
      col = col * aData.mColorTriggered;
    }
    DrawGfx(aData.mGfxTriggered, cVector3f(x, y, z + 0.15f), vSize, col);
  }
  if (F && aData.mbUseInFocusGfx) {
    cColor col = OverlayColor();
    if (aData.mbUseInFocusColor) col = col * aData.mColorInFocus;
    DrawGfx(aData.mGfxInFocus, cVector3f(x, y, z + 0.1f), vSize, col);
  }
  // A toggle with a stored flag returns its state on every call; everything else, including a
  // toggle whose caller owns the flag, returns the press.
  return (abToggle && alChecked >= 0) ? bChecked : bResult;
}

// Returns the checked state, not whether it changed, so a caller that needs the change must
// compare with the previous value.
bool cImGui::DoCheckBox(const tString& asName, const tWString& asText, bool abDefaultChecked,
                        const cImGuiCheckBoxData& aData, const cVector3f& avPos, const cVector2f& avSize) {
  cVector3f vPos;
  cVector2f vSize;
  SetupWidgetRect(avPos, avSize, vPos, vSize, aData.mvDefaultSize, aData.mGfxBackground);
  UpdateWidgetFocus(asName, vPos, vSize);
  const float x = vPos.x, y = vPos.y, z = vPos.z, w = vSize.x, h = vSize.y;

  const uint64_t lChecked = GetStateVarId(asName, eImGuiStateVar_Checked);
  bool bChecked = GetDefaultOrCurrentInt(GetStateVarId(asName, eImGuiStateVar_CheckedDefault), lChecked,
                                         abDefaultChecked ? 1 : 0) != 0;
  if (CheckCurrentWidgetBecamePressed(asName, true, true)) bChecked = !bChecked;

  const bool bFocus = mbPrevInFocus;
  cColor col = aData.mColorBase * mModifiers.mColorMul;
  cColor text = aData.mColorText * mModifiers.mTextColorMul * mModifiers.mColorMul.a;
  if (!mModifiers.mbUseInput && aData.mbUseDisabledColor) {
    col = col * aData.mColorDisabled;
    text = text * aData.mColorDisabled;
  }

  if (aData.mbUseBackgroundGfx) DrawGfx(aData.mGfxBackground, vPos, vSize, col);
  if (aData.mbUseBackgroundInFocusGfx && bFocus) {
    DrawGfx(aData.mGfxBackgroundInFocus, cVector3f(x, y, z + 0.1f), vSize, OverlayColor());
  }
  cVector2f vBox = aData.mvBoxSize;
  // A negative size means the image's own size, decided per axis: (-1, 20) keeps the image width
  // but forces a height of 20.
  if (vBox.x < 0 || vBox.y < 0) {
    const cVector2f vImage = GetGfxSize(aData.mGfxBox);
    if (vBox.x < 0) vBox.x = vImage.x;
    if (vBox.y < 0) vBox.y = vImage.y;
  }
  // The box sits flush right and vertically centred: a 20 by 20 box in a 200 by 40 widget lands at
  // x + 180, y + 10.
  const cVector3f vBoxPos(x + w - vBox.x, y + (h - vBox.y) * 0.5f, z + 0.2f);
  DrawGfx(aData.mGfxBox, vBoxPos, vBox, col);
  if (aData.mbUseBoxInFocusGfx && bFocus) DrawGfx(aData.mGfxBoxInFocus, vBoxPos, vBox, OverlayColor());
  if (bChecked) {
    cVector2f vOverlay = aData.mvCheckOverlaySize;
    if (vOverlay.x < 0 || vOverlay.y < 0) {
      const cVector2f vImage = GetGfxSize(aData.mGfxCheckOverlay);
      if (vOverlay.x < 0) vOverlay.x = vImage.x;
      if (vOverlay.y < 0) vOverlay.y = vImage.y;
    }
    DrawGfx(aData.mGfxCheckOverlay, cVector3f(x + w - vOverlay.x, y + (h - vOverlay.y) * 0.5f, z + 0.2f), vOverlay,
            col);
  }

  float fTextX = x;
  // Text is aligned within the space left of the box, so with the sizes above the centre anchor is
  // x + 90 and the right anchor x + 180.
  if (aData.mFontAlign == eFontAlign_Center) fTextX = x + (w - vBox.x) * 0.5f;
  if (aData.mFontAlign == eFontAlign_Right) fTextX = x + w - vBox.x;
  DrawFont(asText, aData.mFont, cVector3f(fTextX, y + (h - aData.mFont.mvSize.y) * 0.5f, z + 0.3f), aData.mFontAlign,
           cVector2f(1, 1), text);

  // Written on every call, pressed or not, unlike the toggle button, which stores only on a press.
  SetStateInt(lChecked, bChecked ? 1 : 0);
  return bChecked;
}

bool cImGui::DoCheckBox(const tString& asName, const tWString& asText, bool abDefaultChecked,
                        const cVector3f& avPos, const cVector2f& avSize) {
  return DoCheckBox(asName, asText, abDefaultChecked, mDefaultCheckBox, avPos, avSize);
}

}  // namespace vyke
