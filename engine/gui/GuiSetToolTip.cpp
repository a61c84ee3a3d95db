/*
 * Draws a set's tool tip: a plain rectangle in the frame's own colour, and over it text wrapped to
 * the label's width, one row at a time.
 */
#include "engine/gui/GuiSetToolTip.h"

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/resources/FontData.h"

namespace vyke {

void cGuiSetToolTipFrame::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (mpGui == nullptr) return;
  mpSet->DrawGfx(mpGui->GetWhiteRectGfx(), GetGlobalPosition(), mvSize, mColor * mColorMul);
}

void cGuiSetToolTipLabel::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (mpDefaultFontType == nullptr) return;
  tWStringVec vRows;
  mpDefaultFontType->GetWordWrapRows(mvSize.x, mvDefaultFontSize, msText, vRows);
  cVector3f vPos = GetGlobalPosition();
  for (const tWString& sRow : vRows) {
    DrawDefaultText(sRow, vPos, eFontAlign_Left);
    // Each row starts a font height plus 2 below the last: at height 12, rows lie at 0, 14 and 28.
    vPos.y += mvDefaultFontSize.y + 2;
  }
}

}  // namespace vyke
