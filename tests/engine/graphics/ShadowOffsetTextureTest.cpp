#include "engine/graphics/ShadowOffsetTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>


namespace vyke {
namespace {

float Decode(unsigned char alByte) { return alByte / 255.0f * 2 - 1; }

TEST(ShadowOffsetTextureTest, SamplesLieOnTheDiscLongestFirstInStackedTiles) {
  const int lSize = 32, lSamples = 32;
  std::vector<unsigned char> vData;
  GenerateShadowOffsetData(lSize, lSamples, true, vData);
  ASSERT_EQ(vData.size(), static_cast<size_t>(32 * 512 * 4));  // 32 wide, 16 tiles of 32 rows

  // A byte is cut toward zero, so a decoded coordinate is up to 2/255 below its value.
  const float fTol = 2.0f / 255 * 1.5f;
  for (int lTexel : {0, 5 * 32 + 17, 31 * 32 + 31}) {
    float fPrevLength = 2;
    for (int t = 0; t < lSamples / 2; ++t) {
      const unsigned char* p = &vData[(static_cast<size_t>(t) * lSize * lSize + static_cast<size_t>(lTexel)) * 4];
      for (int s = 0; s < 2; ++s) {
        const float fX = Decode(p[s * 2]), fY = Decode(p[s * 2 + 1]);
        const float fLength = std::sqrt(fX * fX + fY * fY);
        EXPECT_LE(fLength, 1 + fTol);
        EXPECT_LE(fLength, fPrevLength + 2 * fTol) << "tile " << t;
        fPrevLength = fLength;
      }
    }
  }
}

TEST(ShadowOffsetTextureDeathTest, NonPowerOfTwoIsFatal) {
  std::vector<unsigned char> vData;
  EXPECT_DEATH(GenerateShadowOffsetData(24, 16, true, vData), "OffsetTexture 2D size size non-pow2");
  EXPECT_DEATH(GenerateShadowOffsetData(32, 12, true, vData), "OffsetTexture 2D samples size non-pow2");
}

}  // namespace
}  // namespace vyke
