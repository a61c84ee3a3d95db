// cImGui: text measuring and word wrap through the font data, labels and text frames.

#include <algorithm>

#include "engine/gui/ImGui.h"
#include "engine/resources/FontData.h"
#include "engine/system/String.h"

namespace vyke {

// Measures, wraps and draws text with the font data that GetFontData finds. DoLabel places a
// single line, sizing itself from the text where the caller gives a negative size, and can scroll
// a line that is too wide. DoTextFrame wraps a longer text inside a group, shifts it by a row
// offset and returns how many rows it can be scrolled. Both leave their rectangle in
// mvPrevPosition and mvPrevSize.
float cImGui::GetFontLength(const cImGuiFont& aFont, float afSizeMul, const tWString& asText) {
  iFontData* pFont = GetFontData(aFont);
  if (!pFont) return 0;
  return pFont->GetLength(cVector2f(aFont.mvSize.x * afSizeMul, aFont.mvSize.y * afSizeMul), asText);
}

// The outputs are cleared before the font lookup, so a missing font gives empty results and not
// the rows of an earlier call. apRowEndedWithNewLine may be null.
void cImGui::GetFontWordWrapRows(const cImGuiFont& aFont, float afSizeMul, const tWString& asText, float afLineWidth,
                                 tWStringVec& avLines, std::vector<bool>* apRowEndedWithNewLine) {
  avLines.clear();
  if (apRowEndedWithNewLine) apRowEndedWithNewLine->clear();
  iFontData* pFont = GetFontData(aFont);
  if (!pFont) return;
  pFont->GetWordWrapRows(afLineWidth, aFont.mvSize * afSizeMul, asText, avLines, apRowEndedWithNewLine);
}

// A font without a file name takes the default font's size. The result is a reference into aFont
// or the context, so it must not outlive them.
const cVector2f& cImGui::GetUsedFontSize(const cImGuiFont& aFont) const {
  return aFont.GetFile().empty() ? mDefaultFont.mvSize : aFont.mvSize;
}

void cImGui::DoLabel(const tWString& asText, const cImGuiLabelData& aData, const cVector3f& avPos,
                     const cVector2f& avSize, float afFontSizeMul) {
  const float fTextW = GetFontLength(aData.mFont, afFontSizeMul, asText);
  const float fh = afFontSizeMul * aData.mFont.mvSize.y;
  // Each axis is decided separately: zero or more is used as given, and a negative value takes the
  // measured text width or the scaled font height.
  cVector2f vSize(avSize.x >= 0 ? avSize.x : fTextW, avSize.y >= 0 ? avSize.y : fh);
  if (vSize.x < 0 && vSize.y < 0) vSize = GetGfxSize(aData.mGfxBackground);
  cVector3f vPos;
  SetUpAlignment(GetLayoutPosition(avPos, vSize), vSize, vPos, mAlignment);
  mvPrevPosition = vPos;
  mvPrevSize = vSize;
  const float x = vPos.x, y = vPos.y, z = vPos.z, w = vSize.x, h = vSize.y;

  const cColor col = aData.mColorBase * mModifiers.mColorMul;
  if (aData.mbUseBackgroundGfx) DrawGfx(aData.mGfxBackground, vPos, vSize, col);

  // A label that took its width from the text has w equal to fTextW and therefore never scrolls.
  // The test also keeps fTextW - w positive, as the clamp below requires.
  if (aData.mbScrolling && fTextW > w) {
    // A label has no name parameter, so its text serves as the key for the stored scroll time.
    const tString sName = cString::To8Char(asText);
    const uint64_t lValue = GetStateVarId(sName, eImGuiStateVar_Value);
    float t = GetDefaultOrCurrentFloat(GetStateVarId(sName, eImGuiStateVar_ValueDefault), lValue,
                                       -aData.mfScrollStartDelay);
    // Time starts negative, and the clamp holds the text still until it reaches 0. With a start
    // delay of 1, a speed of 50, an excess width of 100 and a reset delay of 1.5, the text waits 1
    // second, moves for 2, rests at the end for 1.5 and restarts at t = 3.5.
    const float o = std::clamp(t * aData.mfScrollSpeed, 0.0f, fTextW - w);
    t += mfTimeStep;
    // A text that does not move (a speed of zero or less) never reaches its end, so it never
    // restarts; a negative speed would otherwise restart it on every frame.
    if (aData.mfScrollSpeed > 0 && t >= (fTextW - w) / aData.mfScrollSpeed + aData.mfScrollResetDelay) {
      t = -aData.mfScrollStartDelay;
    }
    SetStateFloat(lValue, t);
    // The text is wider than the label and shifted left by o, so it is cut to the rectangle. Begin
    // and end must stay paired around the draw.
    ClipAreaBegin(vPos, vSize);
    DrawFont(asText, aData.mFont, cVector3f(x - o, y + (h - fh) * 0.5f, z), eFontAlign_Left,
             cVector2f(afFontSizeMul, afFontSizeMul), col);
    ClipAreaEnd();
    return;
  }
  cVector3f vText(x, y, z);
  // With a width, the text is centred vertically and x becomes the anchor for its alignment: left
  // edge, middle or right edge. At width 0 it is drawn at the plain position.
  if (w > 0) {
    vText.z = z + 0.2f;
    vText.y = y + (h - afFontSizeMul * GetUsedFontHeight(aData.mFont)) * 0.5f;
    if (aData.mFontAlign == eFontAlign_Center) vText.x = x + w * 0.5f;
    if (aData.mFontAlign == eFontAlign_Right) vText.x = x + w;
  }
  DrawFont(asText, aData.mFont, vText, aData.mFontAlign, cVector2f(afFontSizeMul, afFontSizeMul),
           mModifiers.mTextColorMul * col);
}

void cImGui::DoLabel(const tWString& asText, const cVector3f& avPos, const cVector2f& avSize, float afFontSizeMul) {
  DoLabel(asText, mDefaultLabel, avPos, avSize, afFontSizeMul);
}

// Returns the scroll range in rows, not pixels, the same unit as afStartRowOffset. A caller can
// use it as the largest offset; 0 means that the text fits or that there is no font.
float cImGui::DoTextFrame(const tWString& asText, const cVector2f& avEdgeSpacing, float afRowSpace,
                          float afStartRowOffset, const cImGuiTextFrameData& aData, const cVector3f& avPos,
                          const cVector2f& avSize) {
  ClearPrevData();
  iFontData* pFont = GetFontData(aData.mFont);
  if (!pFont) return 0;
  GroupBegin(avPos, avSize, true);
  // Copied while the group is open, because the position is still needed after GroupEnd.
  const cVector3f vGroup = mCurrentGroup.mvPos;
  const cColor col = aData.mColorBase * mModifiers.mColorMul;
  if (aData.mbUseBackgroundGfx) DrawGfx(aData.mGfxBackground, vGroup, avSize, col);

  tWStringVec vRows;
  pFont->GetWordWrapRows(avSize.x - 2 * avEdgeSpacing.x, aData.mFont.mvSize, asText, vRows);
  const float rh = afRowSpace + aData.mFont.mvSize.y;
  float fX = vGroup.x;
  if (aData.mFontAlign == eFontAlign_Left) fX = vGroup.x + avEdgeSpacing.x;
  if (aData.mFontAlign == eFontAlign_Center) fX = vGroup.x + avSize.x * 0.5f;
  if (aData.mFontAlign == eFontAlign_Right) fX = vGroup.x + avSize.x - avEdgeSpacing.x;
  // The offset may be fractional: 2.5 rows of height 20 lift the text by 50. Rows are drawn from
  // the first one on, including those moved above the frame.
  float fY = vGroup.y + avEdgeSpacing.y - rh * afStartRowOffset;
  const cColor text = aData.mColorText * mModifiers.mColorMul;
  for (const tWString& sRow : vRows) {
    DrawFont(sRow, aData.mFont, cVector3f(fX, fY, vGroup.z + 0.1f), aData.mFontAlign, cVector2f(1, 1), text);
    fY += rh;
  }
  GroupEnd();
  // Set after GroupEnd, so the remembered rectangle is that of the whole frame whatever the steps
  // before left there.
  mvPrevPosition = vGroup;
  mvPrevSize = avSize;
  if (vRows.empty() || rh <= 0) return 0;
  // Ten rows of height 20 in a frame of height 110 with a top spacing of 10 give (200 - 100) / 20
  // = 5. At that offset the last row ends exactly at the frame's bottom. The check above keeps a
  // row height of zero out of the division.
  return std::max(0.0f, (static_cast<float>(vRows.size()) * rh - (avSize.y - avEdgeSpacing.y)) / rh);
}

float cImGui::DoTextFrame(const tWString& asText, const cVector2f& avEdgeSpacing, float afRowSpace,
                          float afStartRowOffset, const cVector3f& avPos, const cVector2f& avSize) {
  return DoTextFrame(asText, avEdgeSpacing, afRowSpace, afStartRowOffset, mDefaultTextFrame, avPos, avSize);
}

}  // namespace vyke
