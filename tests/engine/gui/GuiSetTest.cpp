// The GUI set as the renderer sees it: its defaults and the pixel mapping of a draw into a
// texture region.

#include "engine/gui/GuiSet.h"

#include <gtest/gtest.h>


namespace vyke {
namespace {

TEST(GuiSetTest, StartsWithTheScreenAsVirtualSizeAndAnOpaqueBlackClearColour) {
  cGuiSet set("Set", nullptr, cVector2f(800, 600));
  EXPECT_EQ(set.GetName(), "Set");
  EXPECT_FLOAT_EQ(set.GetVirtualSize().x, 800);
  EXPECT_FLOAT_EQ(set.GetVirtualSize().y, 600);
  EXPECT_FALSE(set.Is3D());
  EXPECT_EQ(set.GetDrawPriority(), 0);
  EXPECT_FLOAT_EQ(set.GetRenderClearColor().a, 1);
  EXPECT_FLOAT_EQ(set.GetRenderClearColor().r, 0);
  EXPECT_FALSE(set.GetRenderToTexture());
}

// Ratio = pixel size / virtual size, capped by the scale; offset = pixel pos / ratio + virtual
// offset x scale.
TEST(GuiSetTest, TexturePixelMappingCapsTheRatioByTheScale) {
  struct tCase {
    cVector2f mvVirtual, mvOffset, mvPos, mvSize;
    float mfScale;
    cVector2f mvRatio, mvPixelOffset;
  };
  const tCase cases[] = {
      // A 1024 x 512 GUI into a 129 x 65 region of a cache cell at (136, 8): 129/1024, 65/512.
      {{1024, 512}, {0, 0}, {136, 8}, {129, 65}, 1, {129.0f / 1024, 65.0f / 512}, {136 / (129.0f / 1024), 8 / (65.0f / 512)}},
      // A small GUI drawn large is held to the scale 2.
      {{100, 50}, {0, 0}, {0, 0}, {400, 400}, 2, {2, 2}, {0, 0}},
      // The virtual offset moves with the scale.
      {{100, 100}, {10, -4}, {50, 20}, {100, 100}, 1, {1, 1}, {60, 16}},
  };
  for (const tCase& c : cases) {
    cGuiSet set("Set", nullptr, cVector2f(1, 1));
    set.SetVirtualSize(c.mvVirtual, -1000, 1000, c.mvOffset);
    set.SetTexturePixelMapping(c.mvPos, c.mvSize, c.mfScale);
    EXPECT_NEAR(set.GetPixelRatio().x, c.mvRatio.x, 1e-5f);
    EXPECT_NEAR(set.GetPixelRatio().y, c.mvRatio.y, 1e-5f);
    EXPECT_NEAR(set.GetPixelOffset().x, c.mvPixelOffset.x, 1e-3f);
    EXPECT_NEAR(set.GetPixelOffset().y, c.mvPixelOffset.y, 1e-3f);
  }
}

TEST(GuiSetTest, AZeroVirtualSizeMapsWithoutDividingByZero) {
  cGuiSet set("Set", nullptr, cVector2f(0, 0));
  set.SetTexturePixelMapping(cVector2f(8, 8), cVector2f(128, 128), 1);
  EXPECT_FLOAT_EQ(set.GetPixelRatio().x, 1);
  EXPECT_FLOAT_EQ(set.GetPixelOffset().x, 8);
}

}  // namespace
}  // namespace vyke
