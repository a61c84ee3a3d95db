// Which pixels a quad surely covers, and what is left of a rectangle when others are cut out of it.

#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/GuiPixelRect.h"

namespace vyke {
namespace {

long Area(const cGuiPixelRect& aRect) {
  return aRect.IsEmpty() ? 0 : static_cast<long>(aRect.mlX1 - aRect.mlX0) * (aRect.mlY1 - aRect.mlY0);
}

// Counts, per pixel of aBounds, how many parts hold it.
std::vector<int> Coverage(const cGuiPixelRect& aBounds, const std::vector<cGuiPixelRect>& avParts) {
  std::vector<int> vCount(static_cast<size_t>(Area(aBounds)), 0);
  for (const cGuiPixelRect& part : avParts)
    for (int y = part.mlY0; y < part.mlY1; ++y)
      for (int x = part.mlX0; x < part.mlX1; ++x)
        ++vCount[static_cast<size_t>((y - aBounds.mlY0) * (aBounds.mlX1 - aBounds.mlX0) + (x - aBounds.mlX0))];
  return vCount;
}

// A quad's edges and the pixel rectangle a rule must give for them.
struct tEdgesCase {
  float mfX0, mfY0, mfX1, mfY1;
  cGuiPixelRect mExpected;
};

void ExpectRects(cGuiPixelRect (*apRule)(float, float, float, float), const std::vector<tEdgesCase>& avCases) {
  for (const tEdgesCase& c : avCases) {
    const cGuiPixelRect rect = apRule(c.mfX0, c.mfY0, c.mfX1, c.mfY1);
    EXPECT_EQ(rect, c.mExpected) << c.mfX0 << "," << c.mfY0 << " " << c.mfX1 << "," << c.mfY1 << " gave "
                                 << rect.mlX0 << "," << rect.mlY0 << " " << rect.mlX1 << "," << rect.mlY1;
  }
}

TEST(GuiPixelRectTest, PixelsSurelyInsideAreThoseWhoseCentresLieWithinTheEdges) {
  ExpectRects(GuiPixelsSurelyInside, {
      // Whole-pixel edges: pixels 10..19 and 5..7.
      {10, 5, 20, 8, {10, 5, 20, 8}},
      // Centres at 10.5 and 19.5 lie inside 10.25..19.75; 20.5 does not.
      {10.25f, 5.25f, 19.75f, 7.75f, {10, 5, 20, 8}},
      // An edge through a centre leaves that pixel out, on either side: it is for the rasteriser to decide.
      {10.5f, 5, 20.5f, 8, {11, 5, 20, 8}},
      // Narrower than a pixel and between two centres: nothing.
      {10.6f, 5, 11.4f, 8, {11, 5, 11, 8}},
      {-3, -2, 2, 1, {-3, -2, 2, 1}},
  });
  EXPECT_TRUE(GuiPixelsSurelyInside(10.6f, 5, 11.4f, 8).IsEmpty());
  // Edges far outside any target stay ints.
  const cGuiPixelRect huge = GuiPixelsSurelyInside(-1e30f, 0, 1e30f, 4);
  EXPECT_LT(huge.mlX0, -100000);
  EXPECT_GT(huge.mlX1, 100000);
}

TEST(GuiPixelRectTest, PixelsPossiblyInsideHoldEveryCentreWithinTheMarginOfTheEdges) {
  ExpectRects(GuiPixelsPossiblyInside, {
      // Whole-pixel edges: the same pixels as surely inside.
      {10, 5, 20, 8, {10, 5, 20, 8}},
      // 10.25..19.75 holds the centres 10.5 to 19.5 and no other.
      {10.25f, 5.25f, 19.75f, 7.75f, {10, 5, 20, 8}},
      // An edge through a centre keeps that pixel, on either side.
      {10.5f, 5, 20.5f, 8, {10, 5, 21, 8}},
      // Within the margin of a centre: kept; well past it: not.
      {10.51f, 5, 20.49f, 8, {10, 5, 21, 8}},
      {10.6f, 5, 20.4f, 8, {11, 5, 20, 8}},
      // Narrower than a pixel and between two centres: nothing.
      {10.6f, 5, 11.4f, 8, {11, 5, 11, 8}},
      {-3, -2, 2, 1, {-3, -2, 2, 1}},
  });
}

// Each case: a 100 x 80 rectangle, the cuts, the pixels left; the parts never overlap and hold
// exactly the pixels outside every cut.
TEST(GuiPixelRectTest, CutPartsHoldEachUncoveredPixelOnce) {
  const cGuiPixelRect rect{0, 0, 100, 80};
  struct tCase {
    const char* msName;
    std::vector<cGuiPixelRect> mvCuts;
    long mlLeft;
  };
  const tCase vCases[] = {
      {"no cut", {}, 8000},
      {"beside", {{100, 0, 150, 80}}, 8000},
      {"a hole", {{20, 20, 40, 30}}, 8000 - 200},
      // A picture under a header: only the header's band is left.
      {"all but a band", {{0, 22, 100, 80}}, 100 * 22},
      {"everything", {{-5, -5, 200, 200}}, 0},
      {"two overlapping holes", {{10, 10, 50, 50}, {30, 30, 70, 70}}, 8000 - 1600 - 1600 + 400},
      {"four panes with gaps", {{0, 0, 49, 39}, {51, 0, 100, 39}, {0, 41, 49, 80}, {51, 41, 100, 80}},
       8000 - 4 * 49 * 39},
      {"empty cut", {{30, 30, 30, 60}}, 8000},
  };
  for (const tCase& c : vCases) {
    std::vector<cGuiPixelRect> vParts;
    ASSERT_TRUE(CutGuiPixelRect(rect, c.mvCuts, 16, vParts)) << c.msName;
    const std::vector<int> vCount = Coverage(rect, vParts);
    long lLeft = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) {
        bool bCut = false;
        for (const cGuiPixelRect& cut : c.mvCuts)
          bCut |= x >= cut.mlX0 && x < cut.mlX1 && y >= cut.mlY0 && y < cut.mlY1;
        const int lCount = vCount[static_cast<size_t>(y * 100 + x)];
        ASSERT_EQ(lCount, bCut ? 0 : 1) << c.msName << " at " << x << "," << y;
        lLeft += lCount;
      }
    }
    EXPECT_EQ(lLeft, c.mlLeft) << c.msName;
  }
}

TEST(GuiPixelRectTest, MorePartsThanAllowedGiveTheWholeRectangleBack) {
  // Every hole in a row of holes adds parts.
  std::vector<cGuiPixelRect> vCuts;
  for (int i = 0; i < 8; ++i) vCuts.push_back({10 + i * 10, 10, 15 + i * 10, 20});
  std::vector<cGuiPixelRect> vParts;
  EXPECT_FALSE(CutGuiPixelRect({0, 0, 100, 80}, vCuts, 6, vParts));
  ASSERT_EQ(vParts.size(), 1u);
  EXPECT_EQ(vParts[0], (cGuiPixelRect{0, 0, 100, 80}));
  EXPECT_TRUE(CutGuiPixelRect({0, 0, 100, 80}, vCuts, 32, vParts));
  EXPECT_GT(vParts.size(), 6u);
  // An empty rectangle has no parts at all.
  EXPECT_TRUE(CutGuiPixelRect({5, 5, 5, 9}, vCuts, 4, vParts));
  EXPECT_TRUE(vParts.empty());
}

}  // namespace
}  // namespace vyke
