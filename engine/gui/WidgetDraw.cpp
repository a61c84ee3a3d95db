// iWidget's skin loading, draw pass and the drawing operations subclasses build on.

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/Widget.h"
#include "engine/resources/FontData.h"

namespace vyke {

cGuiGfxElement* iWidget::SkinPointerGfx(cGuiSkin* apSkin) {
  return apSkin ? apSkin->GetGfx(eGuiSkinGfx_PointerNormal) : nullptr;
}

float iWidget::TextWidth(iFontData* apFont, const cVector2f& avSize, const tWString& asText) {
  return apFont ? apFont->GetLength(avSize, asText) : 0.0f;
}

// The default font fields and the highlight colour are refreshed before OnLoadGraphics runs, so an
// override can already use them. Without a skin only mpDefaultSkinFont is cleared; font type,
// colour and size keep what they held before, as they also do when the skin has no default font.
void iWidget::LoadGraphics() {
  if (mpSkin == nullptr) {
    mpDefaultSkinFont = nullptr;
    OnLoadGraphics();
    return;
  }
  mpDefaultSkinFont = mpSkin->GetFont(eGuiSkinFont_Default);
  if (mpDefaultSkinFont) {
    mpDefaultFontType = mpDefaultSkinFont->mpFont;
    mDefaultFontColor = mpDefaultSkinFont->mColor;
    mvDefaultFontSize = mpDefaultSkinFont->mvSize;
  }
  const cVector3f& vHighlight = mpSkin->GetAttribute(eGuiSkinAttribute_DefaultFontHighlightColor);
  mDefaultFontHighlightColor = cColor(vHighlight.x, vHighlight.y, vHighlight.z, 1);
  OnLoadGraphics();
}

// Runs in a fixed order: OnDraw under the caller's clip area, then OnDrawAfterClip and the
// children under this widget's own area if mbClipActive is set. What a widget draws outside its
// rectangle, such as an outer border, therefore belongs in OnDraw.
void iWidget::Draw(float afTimeStep, cGuiClipArea* apClipArea) {
  if (!mbVisible) return;
  const cVector3f& vGlobal = GetGlobalPosition();
  // Returning here skips the children and the draw message too, so a child that reaches out of a
  // culled widget is not drawn either.
  if (apClipArea && apClipArea->IsLimited() && !apClipArea->Overlaps(vGlobal.x, vGlobal.y, mvSize.x, mvSize.y)) return;

  OnDraw(afTimeStep, apClipArea);
  cGuiClipArea* pChildArea = apClipArea;
  if (mbClipActive && mpSet) {
    pChildArea = CreateChildClipRegion(apClipArea);
    mpSet->SetCurrentClipArea(pChildArea);
  }
  OnDrawAfterClip(afTimeStep, pChildArea);
  if (IsDeliverable()) {
    cGuiMessageData data(afTimeStep);
    // Handlers get the area passed in by the caller, not the narrower one made for the children.
    data.mpData = apClipArea;
    data.mMessage = eGuiMessage_OnDraw;
    OnMessage(eGuiMessage_OnDraw, data);
    ProcessCallbacks(eGuiMessage_OnDraw, data);
  }
  for (iWidget* pChild : mlstChildren) pChild->Draw(afTimeStep, pChildArea);
  // The current area is state of the set, so it is put back here; otherwise the siblings drawn
  // next would be cut to this widget.
  if (mbClipActive && mpSet) mpSet->SetCurrentClipArea(apClipArea);
}

// A null parent area stands for the set's root area. mpSet must not be null, which Draw checks
// before it calls this.
cGuiClipArea* iWidget::CreateChildClipRegion(cGuiClipArea* apParentArea) {
  const cVector3f& vGlobal = GetGlobalPosition();
  if (apParentArea == nullptr) apParentArea = mpSet->GetRootClipArea();
  return apParentArea->CreateChild(vGlobal.x, vGlobal.y, mvSize.x, mvSize.y);
}

void iWidget::DrawDefaultText(const tWString& asText, const cVector3f& avPos, eFontAlign aAlign) {
  DrawDefaultText(asText, avPos, aAlign, mDefaultFontColor);
}

// The other DrawDefaultText and the highlighted variant end here, so mColorMul tints them all.
// Without a font or a set nothing is drawn.
void iWidget::DrawDefaultText(const tWString& asText, const cVector3f& avPos, eFontAlign aAlign,
                              const cColor& aColor) {
  if (mpDefaultFontType == nullptr || mpSet == nullptr) return;
  mpSet->DrawFont(asText, mpDefaultFontType, avPos, mvDefaultFontSize, aColor * mColorMul, aAlign,
                  eGuiMaterial_FontNormal);
}

void iWidget::DrawDefaultTextHighlighted(const tWString& asText, const cVector3f& avPos, eFontAlign aAlign) {
  DrawDefaultText(asText, avPos, aAlign, mDefaultFontHighlightColor);
}

void iWidget::DrawSkinFontText(const tWString& asText, eGuiSkinFont aFont, const cVector3f& avPos,
                               eFontAlign aAlign) {
  if (mpSkin == nullptr || mpSet == nullptr) return;
  cGuiSkinFont* pFont = mpSkin->GetFont(aFont);
  if (pFont == nullptr || pFont->mpFont == nullptr) return;
  mpSet->DrawFont(asText, pFont->mpFont, avPos, pFont->mvSize, pFont->mColor * mColorMul, aAlign,
                  eGuiMaterial_FontNormal);
}

// Borders come as right, left, up, down and corners as left-up, right-up, right-down, left-down.
// With abBordersOutside false the frame lies inside avSize, otherwise around it. Active sizes
// place the pieces, while image sizes give the borders their thickness.
void iWidget::DrawBordersAndCorners(cGuiGfxElement* apBackground, cGuiGfxElement* const apBorders[4],
                                    cGuiGfxElement* const apCorners[4], const cVector3f& avPos,
                                    const cVector2f& avSize, bool abBordersOutside) {
  if (mpSet == nullptr) return;
  static const cVector2f kZero(0, 0);
  // A missing element counts as size zero, so the neighbouring borders simply run on to the edge.
  auto act = [](cGuiGfxElement* apGfx) -> const cVector2f& { return apGfx ? apGfx->GetActiveSize() : kZero; };
  auto img = [](cGuiGfxElement* apGfx) -> const cVector2f& { return apGfx ? apGfx->GetImageSize() : kZero; };
  cGuiGfxElement* pR = apBorders[0];
  cGuiGfxElement* pL = apBorders[1];
  cGuiGfxElement* pU = apBorders[2];
  cGuiGfxElement* pD = apBorders[3];
  cGuiGfxElement* pLU = apCorners[0];
  cGuiGfxElement* pRU = apCorners[1];
  cGuiGfxElement* pRD = apCorners[2];
  cGuiGfxElement* pLD = apCorners[3];
  const cVector2f& s = avSize;
  auto draw = [this](cGuiGfxElement* apGfx, float afX, float afY, const cVector2f& avDrawSize) {
    mpSet->DrawGfx(apGfx, cVector3f(afX, afY, 0), avDrawSize);
  };
  const cVector2f vImage(-1, -1);

  // From here on the coordinates are relative to avPos. The offset stays in the set until changed,
  // so it must be zeroed again at the end.
  mpSet->SetDrawOffset(avPos);
  if (!abBordersOutside) {
    if (apBackground)
      draw(apBackground, act(pLU).x, act(pLU).y,
           cVector2f(s.x - act(pRD).x - act(pLU).x, s.y - act(pRD).y - act(pLU).y));
    // For a size of 100 x 60, 8 x 8 corners and an active border width of 4, this border starts at
    // (96, 8) and is 60 - 8 - 8 = 44 long.
    draw(pR, s.x - act(pR).x, act(pRU).y, cVector2f(img(pR).x, s.y - act(pRU).y - act(pRD).y));
    draw(pL, 0, act(pLU).y, cVector2f(img(pL).x, s.y - act(pLU).y - act(pLD).y));
    draw(pU, act(pLU).x, 0, cVector2f(s.x - act(pLU).x - act(pRU).x, img(pU).y));
    draw(pD, act(pLD).x, s.y - act(pD).y, cVector2f(s.x - act(pRD).x - act(pLD).x, img(pD).y));
    draw(pLU, 0, 0, vImage);
    draw(pRU, s.x - act(pRU).x, 0, vImage);
    draw(pRD, s.x - act(pRD).x, s.y - act(pRD).y, vImage);
    draw(pLD, 0, s.y - act(pLD).y, vImage);
  } else {
    // Here avSize is the inner area, which the background fills completely. The left and upper
    // borders are moved out by the active size of the left-up corner: a corner 8 wide puts the
    // left border at x = -8.
    if (apBackground) draw(apBackground, 0, 0, s);
    draw(pR, s.x, 0, cVector2f(img(pR).x, s.y));
    draw(pL, -act(pLU).x, 0, cVector2f(img(pL).x, s.y));
    draw(pU, 0, -act(pLU).y, cVector2f(s.x, img(pU).y));
    draw(pD, 0, s.y, cVector2f(s.x, img(pD).y));
    draw(pLU, -act(pLU).x, -act(pLU).y, vImage);
    draw(pRU, s.x, -act(pRU).y, vImage);
    draw(pRD, s.x, s.y, vImage);
    draw(pLD, -act(pLD).x, s.y, vImage);
  }
  mpSet->SetDrawOffset(cVector3f(0, 0, 0));
}

}  // namespace vyke
