#include "engine/gui/GuiPixelRect.h"

#include <algorithm>
#include <cmath>

namespace vyke {

namespace {

// Well above the sub-pixel grid a rasteriser snaps vertices to, well below a pixel.
constexpr float kEdgeMargin = 1.0f / 64;

}  // namespace

cGuiPixelRect IntersectGuiPixelRects(const cGuiPixelRect& aA, const cGuiPixelRect& aB) {
  return cGuiPixelRect{std::max(aA.mlX0, aB.mlX0), std::max(aA.mlY0, aB.mlY0), std::min(aA.mlX1, aB.mlX1),
                       std::min(aA.mlY1, aB.mlY1)};
}

int GuiWholePixels(float afX) {
  constexpr float kFar = 1.0e6f;
  // fmax takes the number over a NaN, which a comparison (and std::clamp) would pass on.
  return static_cast<int>(std::fmin(std::fmax(afX, -kFar), kFar));
}

cGuiPixelRect GuiPixelsSurelyInside(float afX0, float afY0, float afX1, float afY1) {
  // Pixel i has its centre at i + 0.5: inside when afX0 + margin < i + 0.5 < afX1 - margin.
  auto first = [](float afEdge) { return GuiWholePixels(std::floor(afEdge + kEdgeMargin - 0.5f)) + 1; };
  auto end = [](float afEdge) { return GuiWholePixels(std::ceil(afEdge - kEdgeMargin - 0.5f)); };
  return cGuiPixelRect{first(afX0), first(afY0), end(afX1), end(afY1)};
}

cGuiPixelRect GuiPixelsPossiblyInside(float afX0, float afY0, float afX1, float afY1) {
  // Pixel i is kept when afX0 - margin <= i + 0.5 <= afX1 + margin.
  auto first = [](float afEdge) { return GuiWholePixels(std::ceil(afEdge - kEdgeMargin - 0.5f)); };
  auto end = [](float afEdge) { return GuiWholePixels(std::floor(afEdge + kEdgeMargin - 0.5f)) + 1; };
  return cGuiPixelRect{first(afX0), first(afY0), end(afX1), end(afY1)};
}

bool CutGuiPixelRect(const cGuiPixelRect& aRect, const std::vector<cGuiPixelRect>& avCuts, size_t alMaxParts,
                     std::vector<cGuiPixelRect>& avParts) {
  avParts.clear();
  if (aRect.IsEmpty()) return true;
  avParts.push_back(aRect);
  std::vector<cGuiPixelRect> vNext;
  for (const cGuiPixelRect& cut : avCuts) {
    if (cut.IsEmpty()) continue;
    vNext.clear();
    for (const cGuiPixelRect& part : avParts) {
      const cGuiPixelRect overlap = IntersectGuiPixelRects(part, cut);
      if (overlap.IsEmpty()) {
        vNext.push_back(part);
        continue;
      }
      // The bands above and below the cut span the part's width; left and right of it, the cut's height.
      const cGuiPixelRect vPieces[4] = {{part.mlX0, part.mlY0, part.mlX1, overlap.mlY0},
                                        {part.mlX0, overlap.mlY1, part.mlX1, part.mlY1},
                                        {part.mlX0, overlap.mlY0, overlap.mlX0, overlap.mlY1},
                                        {overlap.mlX1, overlap.mlY0, part.mlX1, overlap.mlY1}};
      for (const cGuiPixelRect& piece : vPieces)
        if (!piece.IsEmpty()) vNext.push_back(piece);
    }
    if (vNext.size() > alMaxParts) {
      avParts.assign(1, aRect);
      return false;
    }
    avParts.swap(vNext);
    if (avParts.empty()) return true;
  }
  return true;
}

}  // namespace vyke
