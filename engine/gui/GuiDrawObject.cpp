/*
 * Holds the geometry and ordering behind a GUI draw queue: rectangle overlap, nested clip areas
 * and the sort of queued items. Children are cut to their parent when created, so a nested area
 * never needs its ancestors checked again. The sort puts depth first and then brings items with
 * equal draw state next to each other.
 */
#include "engine/gui/GuiDrawObject.h"

#include <algorithm>
#include <functional>

#include "engine/gui/GuiGfxElement.h"

namespace vyke {

bool GuiRectsOverlap(float afX0, float afY0, float afW0, float afH0, float afX1, float afY1, float afW1, float afH1) {
  // A negative size extends left or up from the corner.
  auto span = [](float afPos, float afSize, float& afMin, float& afMax) {
    afMin = std::min(afPos, afPos + afSize);
    afMax = std::max(afPos, afPos + afSize);
  };
  float fMinX0, fMaxX0, fMinY0, fMaxY0, fMinX1, fMaxX1, fMinY1, fMaxY1;
  span(afX0, afW0, fMinX0, fMaxX0);
  span(afY0, afH0, fMinY0, fMaxY0);
  span(afX1, afW1, fMinX1, fMaxX1);
  span(afY1, afH1, fMinY1, fMaxY1);
  return fMaxX0 >= fMinX1 && fMaxX1 >= fMinX0 && fMaxY0 >= fMinY1 && fMaxY1 >= fMinY0;
}

bool cGuiClipArea::Overlaps(float afX, float afY, float afWidth, float afHeight) const {
  return GuiRectsOverlap(mfX, mfY, mfWidth, mfHeight, afX, afY, afWidth, afHeight);
}

cGuiClipArea* cGuiClipArea::CreateChild(float afX, float afY, float afWidth, float afHeight) {
  // An unlimited parent passes the rectangle on unchanged, so a negative width then gives an
  // unlimited child.
  if (IsLimited()) {
    if (afX < mfX) {
      // Moving the left edge in must shorten the width too: with a parent at x 10, a child at x 0
      // of width 50 becomes x 10, width 40.
      afWidth -= mfX - afX;
      afX = mfX;
    }
    if (afY < mfY) {
      afHeight -= mfY - afY;
      afY = mfY;
    }
    afWidth = std::min(afWidth, mfX + mfWidth - afX);
    afHeight = std::min(afHeight, mfY + mfHeight - afY);
    // A child wholly outside its parent gets a negative size here; left below zero, the width
    // would read as unlimited.
    afWidth = std::max(afWidth, 0.0f);
    afHeight = std::max(afHeight, 0.0f);
  }
  mlstChildren.push_back(std::make_unique<cGuiClipArea>(afX, afY, afWidth, afHeight, this));
  return mlstChildren.back().get();
}

iGuiMaterial* cGuiDrawItem::GetDrawMaterial() const {
  if (mpMaterial) return mpMaterial;
  return mpGfx ? mpGfx->GetMaterial() : nullptr;
}

bool cGuiDrawItemCompare::operator()(const cGuiDrawItem& a, const cGuiDrawItem& b) const {
  if (a.mvPos.z != b.mvPos.z) return a.mvPos.z < b.mvPos.z;
  // Larger addresses first: the order only groups equal keys together.
  std::greater<const void*> greater;
  const void* pMatA = a.GetDrawMaterial();
  const void* pMatB = b.GetDrawMaterial();
  if (pMatA != pMatB) return greater(pMatA, pMatB);
  if (a.mpClipArea != b.mpClipArea) return greater(a.mpClipArea, b.mpClipArea);
  const void* pTexA = a.mpGfx ? static_cast<const void*>(a.mpGfx->GetTexture(0)) : nullptr;
  const void* pTexB = b.mpGfx ? static_cast<const void*>(b.mpGfx->GetTexture(0)) : nullptr;
  if (pTexA != pTexB) return greater(pTexA, pTexB);
  return a.mlFrame > b.mlFrame;
}

void cGuiDrawQueue::Sort() const {
  if (mbSorted) return;
  // Reorders the items in place, so a pointer to an item taken before the sort may then show
  // another one.
  std::stable_sort(mvItems.begin(), mvItems.end(), cGuiDrawItemCompare());
  mbSorted = true;
}

}  // namespace vyke
