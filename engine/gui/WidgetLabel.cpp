/*
 * Lays out and draws a text widget, and scrolls wrapped text that does not fit. A change of text,
 * font size or autosize mode goes through OnChangeText, which rewinds the scroll and may resize
 * the widget. DrawText measures the wrapped rows into mfTextHeight, and OnUpdate uses that height
 * to decide when to turn round, so scrolling works from the last drawn layout.
 */
#include "engine/gui/WidgetLabel.h"

#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/resources/FontData.h"

namespace vyke {

cWidgetLabel::cWidgetLabel(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_Label, apSet, apSkin) {
  OnLoadGraphics();
}

void cWidgetLabel::SetAutogenerateSize(bool abX) {
  if (abX == mbAutogenerateSize) return;
  mbAutogenerateSize = abX;
  OnChangeText();
}

void cWidgetLabel::SetDefaultFontSize(const cVector2f& avSize) {
  iWidget::SetDefaultFontSize(avSize);
  OnChangeText();
}

void cWidgetLabel::OnLoadGraphics() {
  if (mpSkin) mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_FrameBackground);
}

// The new text starts at its top and waits mfScrollWaitTime before it moves. Without a font the
// automatic width is 0.
void cWidgetLabel::OnChangeText() {
  mfScrollOffset = 0;
  mbScrollingDown = true;
  mfScrollWaitTimer = mfScrollWaitTime;
  if (mbAutogenerateSize) {
    const float fWidth = mpDefaultFontType ? mpDefaultFontType->GetLength(mvDefaultFontSize, msText) : 0.0f;
    SetSize(cVector2f(fWidth, mvDefaultFontSize.y));
  }
}

void cWidgetLabel::OnUpdate(float afTimeStep) {
  if (!mbWordWrap) return;
  mfScrollWaitTimer -= afTimeStep;
  // The timer is not rearmed at the ends, so the wait applies once per text change.
  if (mfScrollWaitTimer >= 0) return;
  const float fStep = afTimeStep * mfScrollSpeedMul;
  if (mbScrollingDown) {
    // A step that would pass an end flips the direction without moving. With size 40, text height
    // 60 and step 1, the offset climbs to 20 and then turns. Text shorter than the label flips
    // back and forth at offset 0.
    if (mfScrollOffset + mvSize.y + fStep > mfTextHeight)
      mbScrollingDown = false;
    else
      mfScrollOffset += fStep;
  } else {
    if (mfScrollOffset - fStep < 0)
      mbScrollingDown = true;
    else
      mfScrollOffset -= fStep;
  }
}

void cWidgetLabel::DrawTextLine(const tWString& asText, const cVector3f& avPos) {
  if (IsEnabled())
    DrawDefaultText(asText, avPos, mTextAlign);
  else
    DrawDefaultText(asText, avPos, mTextAlign, cColor(0.5f, 0.5f, 0.5f, 1));
}

void cWidgetLabel::DrawText() {
  cVector3f vPos = GetGlobalPosition();
  if (mTextAlign == eFontAlign_Center)
    vPos.x += mvSize.x / 2;
  else if (mTextAlign == eFontAlign_Right)
    vPos.x += mvSize.x;

  if (mbWordWrap) {
    tWStringVec vRows;
    if (mpDefaultFontType) mpDefaultFontType->GetWordWrapRows(mvSize.x, mvDefaultFontSize, msText, vRows);
    const float fRowHeight = mvDefaultFontSize.y + 2;
    mfTextHeight = (fRowHeight - 1) * static_cast<float>(vRows.size());
    int lCharsLeft = mlMaxTextLength;
    for (size_t i = 0; i < vRows.size(); ++i) {
      const cVector3f vRowPos(vPos.x, vPos.y - mfScrollOffset + static_cast<float>(i) * fRowHeight, vPos.z);
      // The limit is spent across the rows: with a limit of 10 and rows of 6 and 7 characters, the
      // first is drawn whole and the second is cut to 4.
      if (mlMaxTextLength >= 0 && static_cast<int>(vRows[i].size()) >= lCharsLeft) {
        DrawTextLine(vRows[i].substr(0, static_cast<size_t>(lCharsLeft)), vRowPos);
        break;
      }
      DrawTextLine(vRows[i], vRowPos);
      lCharsLeft -= static_cast<int>(vRows[i].size());
    }
    return;
  }

  if (mlMaxTextLength >= 0 && mlMaxTextLength < static_cast<int>(msText.size()))
    DrawTextLine(msText.substr(0, static_cast<size_t>(mlMaxTextLength)), vPos);
  else
    DrawTextLine(msText, vPos);
}

void cWidgetLabel::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (mbDrawBackground) {
    const cVector3f& vPos = GetGlobalPosition();
    mpSet->DrawGfx(mpGfxBackground, cVector3f(vPos.x - 2, vPos.y - 2, vPos.z - 0.001f),
                   cVector2f(mvSize.x + 4, mvSize.y + 4), mBackgroundColor);
  }
  // The clip state picks one of the two draw passes, so the text is drawn here or in
  // OnDrawAfterClip, not in both.
  if (!GetClipActive()) DrawText();
}

void cWidgetLabel::OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (GetClipActive()) DrawText();
}

}  // namespace vyke
