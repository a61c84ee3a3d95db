#pragma once

// Rectangles of whole pixels in a target, y down, and what is left of one when others are cut out
// of it: the GUI draws the parts of a quad that a later opaque quad does not paint over.

#include <cstddef>
#include <vector>

namespace vyke {

// The pixels [mlX0, mlX1) x [mlY0, mlY1).
struct cGuiPixelRect {
  int mlX0 = 0;
  int mlY0 = 0;
  int mlX1 = 0;
  int mlY1 = 0;

  bool IsEmpty() const { return mlX1 <= mlX0 || mlY1 <= mlY0; }
  bool operator==(const cGuiPixelRect& aRect) const = default;
};

cGuiPixelRect IntersectGuiPixelRects(const cGuiPixelRect& aA, const cGuiPixelRect& aB);

// A place or length in pixels as a whole number, dropping the fraction: beyond a million pixels
// either way it stops there, far outside any target, and NaN counts as a million to the left, so
// that sums of two of them stay ints and a rectangle with a NaN edge holds no pixel of a target.
int GuiWholePixels(float afX);

// The pixels whose centres lie inside [afX0, afX1) x [afY0, afY1) with a margin of a fraction of a
// pixel, so that a rasteriser's snapping of the edges cannot leave one of them out.
cGuiPixelRect GuiPixelsSurelyInside(float afX0, float afY0, float afX1, float afY1);

// The pixels whose centres may lie inside [afX0, afX1) x [afY0, afY1): those within the same margin
// outside the edges too, so that no pixel a rasteriser could paint for the rectangle is left out.
cGuiPixelRect GuiPixelsPossiblyInside(float afX0, float afY0, float afX1, float afY1);

// The parts of aRect outside every rectangle of avCuts, as disjoint rectangles. False when the
// parts would be more than alMaxParts; avParts is then aRect alone.
bool CutGuiPixelRect(const cGuiPixelRect& aRect, const std::vector<cGuiPixelRect>& avCuts, size_t alMaxParts,
                     std::vector<cGuiPixelRect>& avParts);

}  // namespace vyke
