// cImGui: the drawing primitives beyond the plain gfx quad: tiled UVs, aligned gfx, nine-part
// frames, lines and line strips. All of them only append to the draw queue.

#include <algorithm>
#include <cmath>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/ImGui.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The next whole-number boundary from afV towards afEnd, not past it.
float NextBoundary(float afV, float afEnd, bool abUp) {
  // Floor plus one is used rather than ceil because the ceil of a whole number is that number, and
  // the walk would stand still on it. From 0.25 up to 2.5 the stops are 1, 2 and 2.5; going down
  // from 2.5 to 0.25 they are 2, 1 and 0.25.
  return abUp ? std::min(std::floor(afV) + 1.0f, afEnd) : std::max(std::ceil(afV) - 1.0f, afEnd);
}

// The UVs of one step [afStart, afEnd] of a walk in one direction.
void StepUVs(float afStart, float afEnd, bool abUp, eImGuiWrapMode aMode, float& afOutStart, float& afOutEnd) {
  // Wrap mode keeps the fraction of each end. A step that ends on a whole number would get 0
  // there, so the far side is set to 1: 1 to 2 becomes 0 to 1, and the downward step 2 to 1
  // becomes 1 to 0.
  if (aMode == eImGuiWrapMode_Wrap) {
    afOutStart = afStart - std::floor(afStart);
    afOutEnd = afEnd - std::floor(afEnd);
    if (abUp) {
      if (afOutEnd <= afOutStart) afOutEnd = 1;
    } else if (afOutStart <= afOutEnd) {
      afOutStart = 1;
    }
    return;
  }
  // The other modes use what cMath::Wrap gives for each end, without the whole-number correction
  // above.
  afOutStart = cMath::Wrap(afStart, 0, 1);
  afOutEnd = cMath::Wrap(afEnd, 0, 1);
}

// The number of steps a walk from afStart to afEnd takes.
double StepCount(float afStart, float afEnd) {
  // Counts the whole-number cells the range touches: 0.25 to 2.5 gives 3 - 0 = 3. The result stays
  // a double, so huge UV limits can be compared with the cap without overflowing an integer.
  return afEnd > afStart ? std::ceil(static_cast<double>(afEnd)) - std::floor(static_cast<double>(afStart))
                         : std::ceil(static_cast<double>(afStart)) - std::floor(static_cast<double>(afEnd));
}

// Bilinear blend of the four frame colours at a point: f runs down the frame and c across it. A
// frame of zero height or width uses the fraction 0, the top or left colour, instead of dividing
// by zero. The fractions are not clamped, so a point outside the frame extrapolates.
cColor FrameCornerColor(const cImGuiFrameGfx& aGfx, const cVector3f& avFramePos, const cVector2f& avFrameSize,
                        float afX, float afY) {
  const float f = avFrameSize.y != 0 ? (afY - avFramePos.y) / avFrameSize.y : 0;
  const float c = avFrameSize.x != 0 ? (afX - avFramePos.x) / avFrameSize.x : 0;
  const cColor left = aGfx.mColorCornerTopLeft * (1 - f) + aGfx.mColorCornerBotLeft * f;
  const cColor right = aGfx.mColorCornerTopRight * (1 - f) + aGfx.mColorCornerBotRight * f;
  return left * (1 - c) + right * c;
}

}  // namespace

// Splits the UV range at each whole number and queues one quad per cell, placed in proportion to
// its share of the range. UVs from 0 to 2.5 over a width of 100 give quads at 0 to 40, 40 to 80
// and 80 to 100.
void cImGui::DrawGfxTiled(const cImGuiGfx& aGfx, const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol) {
  const float fU0 = aGfx.mvUVMin.x, fU1 = aGfx.mvUVMax.x;
  const float fV0 = aGfx.mvUVMin.y, fV1 = aGfx.mvUVMax.y;
  // An empty range has nothing to show, and the position formulas below divide by its length.
  if (fU0 == fU1 || fV0 == fV1) return;
  // Not a number passes the equality test above and would pass the tile cap below as well, since
  // such comparisons with it are false. It has to be caught here by name.
  if (!std::isfinite(fU0) || !std::isfinite(fU1) || !std::isfinite(fV0) || !std::isfinite(fV1)) {
    Error("ImGui %s: gfx '%s' has UV limits that are not finite; nothing drawn\n", msName.c_str(),
          aGfx.GetFile().c_str());
    return;
  }

  // Everything the tiles have in common is set once here; Queue copies it and fills in only
  // position, size and UVs.
  cImGuiGfxObject base;
  base.mpElement = GetGfxElement(aGfx);
  ApplyGfxAnimation(base.mpElement, aGfx);
  base.mMaterial = aGfx.mMaterial;
  base.mColor = aCol * aGfx.mColor;
  base.mfRotationAngle = mModifiers.mfRotateAngle;
  base.mbCustomPivot = mModifiers.mbRotateCustomPivot;
  if (base.mbCustomPivot) base.mvPivot = cVector2f(mModifiers.mvRotatePivot.x - avPos.x, mModifiers.mvRotatePivot.y - avPos.y);
  base.mbCustomUVs = true;
  const float fZ = avPos.z + aGfx.mvOffset.z;
  const cVector2f vP0(avPos.x + aGfx.mvOffset.x, avPos.y + aGfx.mvOffset.y);
  const cVector2f vP1 = vP0 + avSize;

  // The UVs arrive by value, so a flip swaps them for this quad alone: each tile is mirrored in
  // place and the order of the tiles stays the same. The draw entry holds the index of the object
  // just added, so the object must be pushed first.
  auto Queue = [&](float afX0, float afY0, float afX1, float afY1, cVector2f avUVMin, cVector2f avUVMax) {
    cImGuiGfxObject object = base;
    object.mvPos = cVector3f(afX0, afY0, fZ);
    object.mvSize = cVector2f(afX1 - afX0, afY1 - afY0);
    if (aGfx.mbUVFlipH) std::swap(avUVMin.x, avUVMax.x);
    if (aGfx.mbUVFlipV) std::swap(avUVMin.y, avUVMax.y);
    object.mvUVMin = avUVMin;
    object.mvUVMax = avUVMax;
    mvGfxObjects.push_back(object);
    mvDrawEntries.push_back({static_cast<int>(mvGfxObjects.size()) - 1, eImGuiObjectType_Gfx});
  };

  // A script can ask for any number of periods; past the cap the texture's own repeat draws them.
  if (StepCount(fU0, fU1) > kMaxGfxTilesPerAxis || StepCount(fV0, fV1) > kMaxGfxTilesPerAxis) {
    // One axis over the cap is enough to give up the split on both. The single quad carries the
    // raw UV limits, and the flips still apply because it goes through Queue.
    Queue(vP0.x, vP0.y, vP1.x, vP1.y, cVector2f(fU0, fV0), cVector2f(fU1, fV1));
    return;
  }

  const bool bUpV = fV1 > fV0;
  const bool bUpU = fU1 > fU0;
  float v = fV0;
  // The direction comes from the limits, so a reversed range such as 2 to 0 walks downwards.
  // NextBoundary clamps to the limit itself, which lets the last step meet the end exactly.
  while (bUpV ? v < fV1 : v > fV1) {
    const float vNext = NextBoundary(v, fV1, bUpV);
    // Each edge is computed from the UV and not added up from tile sizes, so the bottom of one row
    // and the top of the next come from the same formula and leave no seam. With V from 0.5 to 2
    // over a height of 90, the rows are 0 to 30 and 30 to 90.
    const float fY0 = vP0.y + (vP1.y - vP0.y) * (v - fV0) / (fV1 - fV0);
    const float fY1 = vP0.y + (vP1.y - vP0.y) * (vNext - fV0) / (fV1 - fV0);
    float fTV0, fTV1;
    StepUVs(v, vNext, bUpV, aGfx.mWrapMode, fTV0, fTV1);
    float u = fU0;
    while (bUpU ? u < fU1 : u > fU1) {
      const float uNext = NextBoundary(u, fU1, bUpU);
      const float fX0 = vP0.x + (vP1.x - vP0.x) * (u - fU0) / (fU1 - fU0);
      const float fX1 = vP0.x + (vP1.x - vP0.x) * (uNext - fU0) / (fU1 - fU0);
      float fTU0, fTU1;
      StepUVs(u, uNext, bUpU, aGfx.mWrapMode, fTU0, fTU1);
      Queue(fX0, fY0, fX1, fY1, cVector2f(fTU0, fTV0), cVector2f(fTU1, fTV1));
      u = uNext;
    }
    v = vNext;
  }
}

// A negative width or height stands for the image's own, each axis by itself; zero is kept as
// zero. The size has to be settled before SetUpAlignment, which works out the position from it.
void cImGui::DrawAlignedGfx(const cImGuiGfx& aGfx, const cVector3f& avPos, eImGuiAlign aAlignment,
                            const cVector2f& avSize, const cColor& aCol, const cColor& aColTopLeft,
                            const cColor& aColTopRight, const cColor& aColBotRight, const cColor& aColBotLeft) {
  cVector2f vSize = avSize;
  if (vSize.x < 0 || vSize.y < 0) {
    const cVector2f vImage = GetGfxSize(aGfx);
    if (vSize.x < 0) vSize.x = vImage.x;
    if (vSize.y < 0) vSize.y = vImage.y;
  }
  cVector3f vPos;
  SetUpAlignment(avPos, vSize, vPos, aAlignment);
  DrawGfx(aGfx, vPos, vSize, aCol, aColTopLeft, aColTopRight, aColBotRight, aColBotLeft);
}

// Corners keep their image size, borders fill the length between them, and the background fills
// the centre plus any strip left where a corner is thicker than the border beside it.
void cImGui::DrawFrame(const cImGuiFrameGfx& aGfx, const cVector3f& avPos, const cVector2f& avSize,
                       const cColor& aCol) {
  const float x = avPos.x, y = avPos.y, z = avPos.z;
  const float W = avSize.x, H = avSize.y;
  auto Size = [&](const cImGuiGfx& aPart) {
    cVector2f v = GetGfxSize(aPart);
    // A part whose image size is 0 on an axis counts as 2 there, so it still takes up room in the
    // layout.
    if (v.x == 0) v.x = 2;
    if (v.y == 0) v.y = 2;
    return v;
  };
  const cVector2f vTL = Size(aGfx.mGfxCornerTopLeft), vTR = Size(aGfx.mGfxCornerTopRight);
  const cVector2f vBR = Size(aGfx.mGfxCornerBottomRight), vBL = Size(aGfx.mGfxCornerBottomLeft);
  const float hT = Size(aGfx.mGfxBorderTop).y, hB = Size(aGfx.mGfxBorderBottom).y;
  const float wL = Size(aGfx.mGfxBorderLeft).x, wR = Size(aGfx.mGfxBorderRight).x;

  // The lengths left between the corners. They go negative when the corners do not fit: a width of
  // 30 with two corners of 20 gives -10.
  const float topW = W - vTL.x - vTR.x;
  const float botW = W - vBL.x - vBR.x;
  const float leftH = H - vTL.y - vBL.y;
  const float rightH = H - vTR.y - vBR.y;
  // The gap between a border and the inner edge of the larger corner next to it. A corner 16 high
  // beside a border 4 high leaves a strip of 12; a border at least as thick as the corners leaves
  // 0 and no strip is drawn.
  const float gTop = std::max(std::max(vTL.y, vTR.y) - hT, 0.0f);
  const float gBottom = std::max(std::max(vBL.y, vBR.y) - hB, 0.0f);
  const float gLeft = std::max(std::max(vTL.x, vBL.x) - wL, 0.0f);
  const float gRight = std::max(std::max(vTR.x, vBR.x) - wR, 0.0f);

  const cVector3f vFramePos(x, y, z);
  const cVector2f vFrameSize(W, H);
  auto Corner = [&](float afX, float afY) { return FrameCornerColor(aGfx, vFramePos, vFrameSize, afX, afY); };
  // A part at (px, py) of size (pw, ph), its corner colours interpolated over the frame.
  auto Part = [&](const cImGuiGfx& aPart, float px, float py, float pw, float ph) {
    // Colours are taken at the part's position within the whole frame, so neighbouring parts get
    // the same colour at a point they share and the gradient runs on across them.
    DrawGfx(aPart, cVector3f(px, py, z), cVector2f(pw, ph), aCol, Corner(px, py), Corner(px + pw, py),
            Corner(px + pw, py + ph), Corner(px, py + ph));
  };
  // The outer corners use these directly instead of going through Corner. A frame of zero width,
  // where the blend yields only left colours, still gets its right colours there.
  const cColor& cTL = aGfx.mColorCornerTopLeft;
  const cColor& cTR = aGfx.mColorCornerTopRight;
  const cColor& cBR = aGfx.mColorCornerBotRight;
  const cColor& cBL = aGfx.mColorCornerBotLeft;

  // 1-3: the top row.
  DrawGfx(aGfx.mGfxCornerTopLeft, cVector3f(x, y, z), vTL, aCol, cTL, Corner(x + vTL.x, y), Corner(x + vTL.x, y + vTL.y),
          Corner(x, y + vTL.y));
  Part(aGfx.mGfxBorderTop, x + vTL.x, y, topW, hT);
  {
    const float px = x + vTL.x + topW;
    DrawGfx(aGfx.mGfxCornerTopRight, cVector3f(px, y, z), vTR, aCol, Corner(px, y), cTR, Corner(px + vTR.x, y + vTR.y),
            Corner(px, y + vTR.y));
  }
  if (gTop > 0) Part(aGfx.mGfxBackground, x + vTL.x, y + hT, topW, gTop);
  // 5-8: the sides and the strips inside them.
  Part(aGfx.mGfxBorderLeft, x, y + vTL.y, wL, leftH);
  {
    // A negative height is replaced before Part is called, because Part also uses it to find the
    // lower corner colours.
    const float fH = rightH < 0 ? GetGfxSize(aGfx.mGfxBorderRight).y : rightH;
    Part(aGfx.mGfxBorderRight, x + W - wR, y + vTR.y, wR, fH);
  }
  if (gLeft > 0) Part(aGfx.mGfxBackground, x + wL, y + vTL.y, gLeft, leftH);
  if (gRight > 0) {
    // The strip is anchored by its top right corner to the inner edge of the right border, while
    // px is its left edge, needed for the colours.
    const float px = x + W - wR - gRight, py = y + vTR.y;
    DrawAlignedGfx(aGfx.mGfxBackground, cVector3f(x + W - wR, py, z), eImGuiAlign_TopRight, cVector2f(gRight, rightH),
                   aCol, Corner(px, py), Corner(px + gRight, py), Corner(px + gRight, py + rightH),
                   Corner(px, py + rightH));
  }
  // 9-12: the bottom row.
  {
    // Bottom parts are measured up from the lower edge by their own height, so left and right
    // corners of different heights both end on the frame's edge.
    const float py = y + H - vBL.y;
    DrawGfx(aGfx.mGfxCornerBottomLeft, cVector3f(x, py, z), vBL, aCol, Corner(x, py), Corner(x + vBL.x, py),
            Corner(x + vBL.x, py + vBL.y), cBL);
  }
  {
    cVector2f vSize(botW, hB);
    const cVector2f vImage = GetGfxSize(aGfx.mGfxBorderBottom);
    if (vSize.x < 0) vSize.x = vImage.x;
    if (vSize.y < 0) vSize.y = vImage.y;
    Part(aGfx.mGfxBorderBottom, x + vBL.x, y + H - hB, vSize.x, vSize.y);
  }
  {
    cVector2f vSize = vBR;
    const float px = x + W - vBR.x, py = y + H - vBR.y;
    DrawGfx(aGfx.mGfxCornerBottomRight, cVector3f(px, py, z), vSize, aCol, Corner(px, py), Corner(px + vSize.x, py), cBR,
            Corner(px, py + vSize.y));
  }
  if (gBottom > 0) {
    const float fW = botW < 0 ? GetGfxSize(aGfx.mGfxBackground).x : botW;
    Part(aGfx.mGfxBackground, x + vBL.x, y + H - hB - gBottom, fW, gBottom);
  }
  // 13: the centre.
  const float cw = W - wL - gLeft - gRight - wR;
  // What remains inside the borders and strips: a width of 100 with borders of 4 and strips of 12
  // on both sides leaves 68. Nothing is drawn when either axis has no room left.
  const float ch = H - hT - gTop - gBottom - hB;
  if (cw > 0 && ch > 0) Part(aGfx.mGfxBackground, x + wL + gLeft, y + hT + gTop, cw, ch);
}

// Builds a flat quad as long as the line, centred on its midpoint, and turns it into place. From
// (0, 0) to (0, 10) with thickness 2 it starts as a 10 by 2 quad at (-5, 4).
void cImGui::DrawLine(const cVector2f& avStart, const cVector2f& avEnd, float afZ, float afThickness,
                      const cColor& aCol, const cImGuiGfx& aGfx) {
  cImGuiGfxObject object;
  object.mpElement = GetGfxElement(aGfx);
  ApplyGfxAnimation(object.mpElement, aGfx);
  const cVector2f vDelta = avEnd - avStart;
  const float fLength = std::sqrt(vDelta.x * vDelta.x + vDelta.y * vDelta.y);
  const cVector2f vMid = (avStart + avEnd) * 0.5f;
  object.mvPos = cVector3f(vMid.x - fLength * 0.5f, vMid.y - afThickness * 0.5f, afZ);
  object.mvSize = cVector2f(fLength, afThickness);
  object.mMaterial = aGfx.mMaterial;
  object.mColor = aCol * aGfx.mColor;
  // The quad is built lying along x, so the angle is shifted by a quarter turn, half pi radians,
  // before it serves as the rotation.
  object.mfRotationAngle = cMath::GetAngleFromPoints2D(avStart, avEnd) - 1.5707964f;
  mvGfxObjects.push_back(object);
  mvDrawEntries.push_back({static_cast<int>(mvGfxObjects.size()) - 1, eImGuiObjectType_Gfx});
}

void cImGui::DrawAndClearLineStrip(float afZ, float afThickness, const cColor& aCol, const cImGuiGfx& aGfx) {
  if (mvLineStripVertices.size() < 2) return;
  DrawLineStrip(afZ, afThickness, aCol, aGfx);
  mvLineStripVertices.clear();
}

// Draws one line per pair of neighbouring vertices, lengthened at the inner joints so that the
// pieces overlap. Fewer than two vertices draw nothing, and the vertices are kept for the caller.
void cImGui::DrawLineStrip(float afZ, float afThickness, const cColor& aCol, const cImGuiGfx& aGfx) {
  const std::vector<cVector2f>& p = mvLineStripVertices;
  const size_t n = p.size();
  auto Normalised = [](cVector2f v) {
    const float fLen = std::sqrt(v.x * v.x + v.y * v.y);
    // Two vertices at the same place give a vector of almost no length; it is returned as it is to
    // avoid dividing by zero.
    return fLen > 1e-8f ? v / fLen : v;
  };
  float c = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    cVector2f a = p[i];
    cVector2f b = p[i + 1];
    const cVector2f d = Normalised(b - a);
    // Here c still holds the extension of the joint at p[i], worked out in the previous round, so
    // this must run before c is replaced below.
    if (i > 0) a = a - d * c;
    if (i + 2 < n) {
      const cVector2f e = Normalised(p[i + 2] - p[i + 1]);
      // Both lines at a joint are extended by this same amount, which grows with the thickness.
      // The last line has no following joint and ends exactly on its vertex.
      c = afThickness * 0.275f * std::fabs(std::tan(cMath::GetAngleFromPoints2D(d, e) * 0.5f));
      b = b + d * c;
    }
    DrawLine(a, b, afZ, afThickness, aCol, aGfx);
  }
}

}  // namespace vyke
