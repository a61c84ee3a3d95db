/*
 * Draws a framed box whose caption is a separate label widget, made in OnInit and kept in step
 * with the group's text and font size. The skin decides how the caption meets the frame: either
 * the whole frame is drawn by the shared border routine, or OnDraw places each piece itself and
 * splits the upper border around the label. The label's current position and width set where the
 * split lies, so it follows the caption.
 */
#include "engine/gui/WidgetGroup.h"

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetLabel.h"

namespace vyke {

namespace {
cVector2f ActiveSize(cGuiGfxElement* apGfx) { return apGfx ? apGfx->GetActiveSize() : cVector2f(0, 0); }
cVector2f ImageSize(cGuiGfxElement* apGfx) { return apGfx ? apGfx->GetImageSize() : cVector2f(0, 0); }
}  // namespace

cWidgetGroup::cWidgetGroup(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_Group, apSet, apSkin) {
  // A virtual call in a constructor runs this class's own version, so the skin values are ready
  // before OnInit uses the header offset.
  OnLoadGraphics();
}

cWidgetGroup::~cWidgetGroup() {
  if (mpSet && !mpSet->IsDestroyingAll() && mpLabel) mpSet->DestroyWidget(mpLabel);
}

void cWidgetGroup::SetDefaultFontSize(const cVector2f& avSize) {
  iWidget::SetDefaultFontSize(avSize);
  if (mpLabel) mpLabel->SetDefaultFontSize(avSize);
}

void cWidgetGroup::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_GroupBackground);
  // The skin lists the group's borders left before right.
  mvGfxBorders[0] = mpSkin->GetGfx(eGuiSkinGfx_GroupBorderRight);
  mvGfxBorders[1] = mpSkin->GetGfx(eGuiSkinGfx_GroupBorderLeft);
  mvGfxBorders[2] = mpSkin->GetGfx(eGuiSkinGfx_GroupBorderUp);
  mvGfxBorders[3] = mpSkin->GetGfx(eGuiSkinGfx_GroupBorderDown);
  for (int i = 0; i < 4; ++i)
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_GroupCornerLU + i));
  mfHeaderOffset = mpSkin->GetAttribute(eGuiSkinAttribute_GroupHeaderOffset).x;
  // Zero means that the caption is not laid over the border, so the border is split for it.
  mbGapInUpperBorder = mpSkin->GetAttribute(eGuiSkinAttribute_GroupHeaderOverUpperBorder).x == 0;
}

void cWidgetGroup::OnInit() {
  cGuiSkinFont* pFont = mpSkin ? mpSkin->GetFont(eGuiSkinFont_Default) : nullptr;
  const float fFontHeight = pFont ? pFont->mvSize.y : 0.0f;
  // Raising the label by half the font height centres the text on the group's top edge: a height
  // of 16 gives y = -8.
  mpLabel = mpSet->CreateWidgetLabel(cVector3f(mfHeaderOffset, -0.5f * fFontHeight, 0.1f), cVector2f(0, 0), msText,
                                     this, tString());
  mpLabel->SetTextAlign(eFontAlign_Left);
  mpLabel->SetAutogenerateSize(true);
  OnChangeText();
}

void cWidgetGroup::OnChangeText() {
  // The text can change before OnInit has made the label; msText keeps it until then.
  if (mpLabel) mpLabel->SetText(msText);
}

void cWidgetGroup::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  const cVector3f vPos = GetGlobalPosition();
  if (!mbGapInUpperBorder || mpLabel == nullptr) {
    DrawBordersAndCorners(mpGfxBackground, mvGfxBorders, mvGfxCorners, vPos, mvSize, false);
    return;
  }
  const float fW = mvSize.x, fH = mvSize.y;
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]), vRU = ActiveSize(mvGfxCorners[1]);
  const cVector2f vRD = ActiveSize(mvGfxCorners[2]), vLD = ActiveSize(mvGfxCorners[3]);
  const float fL = mpLabel->GetLocalPosition().x;
  const float fLW = mpLabel->GetSize().x;
  const float fUp = ActiveSize(mvGfxBorders[2]).y;
  auto draw = [this](cGuiGfxElement* apGfx, float afX, float afY, const cVector2f& avSize) {
    mpSet->DrawGfx(apGfx, cVector3f(afX, afY, 0), avSize);
  };
  // The pieces below are placed relative to the group until the offset is zeroed at the end.
  mpSet->SetDrawOffset(vPos);
  if (mpGfxBackground) draw(mpGfxBackground, vLU.x, vLU.y, cVector2f(fW - vRD.x - vLU.x, fH - vRD.y - vLU.y));
  draw(mvGfxBorders[0], fW - ActiveSize(mvGfxBorders[0]).x, vRU.y,
       cVector2f(ImageSize(mvGfxBorders[0]).x, fH - (vRU.y + vRD.y)));
  draw(mvGfxBorders[1], 0, vLU.y, cVector2f(ImageSize(mvGfxBorders[1]).x, fH - (vLD.y + vLU.y)));
  draw(mvGfxBorders[2], vLU.x, 0, cVector2f(fL - 4, fUp));
  // The part right of the caption begins 4 past the label and ends at the right-up corner. For a
  // width of 200, a label at 20 that is 50 wide and a corner of 8, it starts at 74 and is 118
  // long, ending at 192.
  draw(mvGfxBorders[2], fL + fLW + 4, 0, cVector2f(fW - fL - fLW - vRU.x - 4, fUp));
  draw(mvGfxBorders[3], vLD.x, fH - vLD.y, cVector2f(fW - (vRD.x + vLD.x), ImageSize(mvGfxBorders[3]).y));
  const cVector2f vOwn(-1, -1);
  draw(mvGfxCorners[0], 0, 0, vOwn);
  draw(mvGfxCorners[1], fW - vRU.x, 0, vOwn);
  draw(mvGfxCorners[2], fW - vRD.x, fH - vRD.y, vOwn);
  draw(mvGfxCorners[3], 0, fH - vLD.y, vOwn);
  mpSet->SetDrawOffset(cVector3f(0, 0, 0));
}

}  // namespace vyke
