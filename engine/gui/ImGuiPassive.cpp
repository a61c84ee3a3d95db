// cImGui: the widgets that take no focus: frames, windows (a frame with a caption header and a
// content group), gauges, images and the mouse pointer.

#include <algorithm>

#include "engine/gui/ImGui.h"

namespace vyke {

// Draws widgets that show something without reading input actions or storing state. Most follow
// one path: SetupWidgetRect turns the requested position and size into a rectangle and advances
// any layout, the colours are combined with the modifiers, and the parts go to the draw queue. A
// window also opens a group for its content, which stays open on return until GroupEnd closes it.
// The mouse pointer bypasses layout and alignment altogether.
void cImGui::DoFrame(const cImGuiFrameData& aData, const cVector3f& avPos, const cVector2f& avSize) {
  cVector3f vPos;
  cVector2f vSize;
  SetupWidgetRect(avPos, avSize, vPos, vSize, aData.mvDefaultSize, aData.mGfxBackground);
  DrawFrame(aData.mFrameGfx, vPos, vSize, aData.mColorBase * mModifiers.mColorMul);
}

void cImGui::DoFrame(const cVector3f& avPos, const cVector2f& avSize) { DoFrame(mDefaultFrame, avPos, avSize); }

void cImGui::DoWindowStart(const tWString& asCaption, const cImGuiWindowData& aData, const cVector3f& avPos,
                           const cVector2f& avSize, bool abClip) {
  cVector3f vPos;
  cVector2f vSize;
  SetupWidgetRect(avPos, avSize, vPos, vSize, aData.mvDefaultSize, aData.mGfxBackground);
  const float x = vPos.x, y = vPos.y, z = vPos.z, w = vSize.x, h = vSize.y;
  const cColor col = aData.mColorBase * mModifiers.mColorMul;
  const cColor text = aData.mColorText * mModifiers.mTextColorMul * mModifiers.mColorMul.a;
  DrawFrame(aData.mGfxWindowData, vPos, vSize, col);

  // Stays 0 without a header, so the content then starts directly below the top padding.
  float H = 0;
  if (aData.mbUseHeader) {
    const cVector3f P(x + aData.mvLabelOffset.x, y + aData.mvLabelOffset.y, z + 0.1f);
    const cVector2f F = GetUsedFontSize(aData.mFont);
    float hw;
    // A full header spans the window less the label offset on both sides: 300 wide with an offset
    // of 10 gives 280. A fitted one measures the caption and adds its paddings, but does not go
    // below the minimum width. Any other kind is one scaled font width wide.
    if (aData.mHeaderType == eImGuiWindowHeader_Full) {
      hw = w - 2 * aData.mvLabelOffset.x;
    } else if (aData.mHeaderType == eImGuiWindowHeader_FitCaption) {
      hw = std::max(aData.mfLabelMinWidth, GetFontLength(aData.mFont, aData.mfCaptionSizeMul, asCaption) +
                                               aData.mfLabelPaddingRight + aData.mfLabelPaddingLeft);
    } else {
      hw = aData.mfCaptionSizeMul * F.x;
    }
    // Paddings of 4 and 4 around a font 16 high at scale 1 give a header of 24.
    H = aData.mfLabelPaddingTop + aData.mfLabelPaddingBottom + aData.mfCaptionSizeMul * F.y;
    DrawFrame(aData.mGfxLabelData, P, cVector2f(hw, H), col);

    cVector3f vCaption(P.x + aData.mfLabelPaddingLeft, P.y + aData.mfLabelPaddingTop, P.z);
    const float fAvail = hw - (aData.mfLabelPaddingLeft + aData.mfLabelPaddingRight + 2 * aData.mvLabelOffset.x);
    if (fAvail > 0) {
      vCaption.z = z + 0.3f;
      vCaption.y += (H - (aData.mfLabelPaddingTop + aData.mfLabelPaddingBottom + aData.mvLabelOffset.y) -
                     aData.mfCaptionSizeMul * F.y) *
                    0.5f;
      // The font alignment works around the draw position, so a centred caption is anchored at the
      // middle of the free width and a right aligned one at its end.
      if (aData.mFontAlign == eFontAlign_Center) vCaption.x += fAvail * 0.5f;
      if (aData.mFontAlign == eFontAlign_Right) vCaption.x += fAvail;
    }
    DrawFont(asCaption, aData.mFont, vCaption, aData.mFontAlign,
             cVector2f(aData.mfCaptionSizeMul, aData.mfCaptionSizeMul), text);
  }
  GroupBegin(cVector3f(avPos.x + aData.mfPaddingLeft, avPos.y + aData.mfPaddingTop + H, avPos.z),
             cVector2f(w - aData.mfPaddingLeft - aData.mfPaddingRight,
                       h - aData.mfPaddingTop - aData.mfPaddingBottom - H),
             abClip);
  // Scripts that query the previous widget should get the whole window, whatever drawing its parts
  // left in the record.
  mvPrevPosition = vPos;
  mvPrevSize = vSize;
}

void cImGui::DoWindowStart(const tWString& asCaption, const cVector3f& avPos, const cVector2f& avSize, bool abClip) {
  DoWindowStart(asCaption, mDefaultWindow, avPos, avSize, abClip);
}

void cImGui::DoGauge(const cImGuiGaugeData& aData, float afFillAmount, const cVector3f& avPos,
                     const cVector2f& avSize) {
  // NaN reads as empty.
  const float f = afFillAmount > 0 ? std::min(afFillAmount, 1.0f) : 0.0f;
  cVector3f vPos;
  cVector2f vSize;
  SetupWidgetRect(avPos, avSize, vPos, vSize, aData.mvDefaultSize, aData.mGfxBackground);
  cColor col = aData.mColorBase * mModifiers.mColorMul;
  if (!mModifiers.mbUseInput && aData.mbUseDisabledColor) col = col * aData.mColorDisabled;
  if (aData.mbUseFrame) DrawFrame(aData.mGfxFrame, vPos, vSize, col);

  const bool bVert = aData.mOrientation == eImGuiGaugeOrientation_Vert;
  // Index of the axis that fills, 0 for x and 1 for y; it picks the component of both the size and
  // the UV range.
  const int a = bVert ? 1 : 0;
  cVector3f vFillPos(vPos.x + aData.mvPadding.x, vPos.y + aData.mvPadding.y, vPos.z);
  cVector2f vFillSize(vSize.x - 2 * aData.mvPadding.x, vSize.y - 2 * aData.mvPadding.y);
  // A vertical gauge grows upwards: the position starts at the bottom edge and is raised by the
  // final height further down. At y = 0 with height 100 and padding 5, the bottom is 95; half full
  // is 45 high, so the fill runs from 50 to 95.
  if (bVert) vFillPos.y = vPos.y + aData.mvPadding.y + vFillSize.y;
  vFillSize[a] *= f;
  // Copied because the UV range changes below and aData is shared; the copy keeps the file id and
  // so finds the same loaded picture.
  cImGuiGfx fill(aData.mGfxFill);
  // With mbUseFillUV the picture's range ends at the fill amount, so 0.25 asks for its first
  // quarter. Otherwise the whole picture is squeezed into the filled part.
  fill.mvUVMax[a] = aData.mbUseFillUV ? f : 1.0f;
  // Paddings wider than the gauge make a size negative; that axis then takes the picture's size.
  if (vFillSize.x < 0 || vFillSize.y < 0) {
    const cVector2f vImage = GetGfxSize(fill);
    if (vFillSize.x < 0) vFillSize.x = vImage.x;
    if (vFillSize.y < 0) vFillSize.y = vImage.y;
  }
  if (bVert) vFillPos.y -= vFillSize.y;
  const cColor white(1, 1, 1, 1);
  DrawGfx(fill, vFillPos, vFillSize, col, white, white, white, white);
  mvPrevPosition = vPos;
  mvPrevSize = vSize;
}

void cImGui::DoGauge(float afFillAmount, const cVector3f& avPos, const cVector2f& avSize) {
  DoGauge(mDefaultGauge, afFillAmount, avPos, avSize);
}

void cImGui::DoImage(const cImGuiGfx& aGfxImage, const cVector3f& avPos, const cVector2f& avSize) {
  cVector2f vSize(avSize.x < 0 ? -1.0f : avSize.x, avSize.y < 0 ? -1.0f : avSize.y);
  // Settled before the layout call, which advances by this size.
  if (vSize.x < 0 && vSize.y < 0) vSize = GetGfxSize(aGfxImage);
  cVector3f vPos;
  SetUpAlignment(GetLayoutPosition(avPos, vSize), vSize, vPos, mAlignment);
  mvPrevPosition = vPos;
  mvPrevSize = vSize;
  const cColor white(1, 1, 1, 1);
  DrawGfx(aGfxImage, vPos, vSize, mModifiers.mColorMul, white, white, white, white);
}

void cImGui::DoMouse(const cImGuiGfx& aGfx, const cVector3f& avOffset, const cVector2f& avSize) {
  // When hidden, the pointer also leaves mbMouseDrawnThisFrame untouched, so the flag stands for a
  // pointer that was really queued.
  if (!mbShowMouse) return;
  DrawGfx(aGfx, cVector3f(mvMousePrevPosition.x + avOffset.x, mvMousePrevPosition.y + avOffset.y, mfMouseZ + avOffset.z),
          avSize);
  mbMouseDrawnThisFrame = true;
}

}  // namespace vyke
