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

// Unsorted, 32 samples come from a 6 x 6 jittered grid stored row by row, picked at steps of
// 1.125: sample i is grid cell (int) (i x 1.125), and its disc point gives back the cell's u (the
// angle over a full turn) and v (the squared length). 16 samples use a 4 x 4 grid, all of it.
TEST(ShadowOffsetTextureTest, UnsortedSamplesComeFromTheirGridCells) {
  struct tCase {
    int mlSamples, mlGrid;
    float mfStep;
  };
  for (const tCase& c : {tCase{32, 6, 1.125f}, tCase{16, 4, 1.0f}}) {
    const int lSize = 4;
    std::vector<unsigned char> vData;
    GenerateShadowOffsetData(lSize, c.mlSamples, false, vData);
    ASSERT_EQ(vData.size(), static_cast<size_t>(lSize * lSize * c.mlSamples / 2 * 4)) << c.mlSamples;
    const float fTol = 0.03f;
    for (int lTexel = 0; lTexel < lSize * lSize; ++lTexel) {
      float fPick = 0;
      for (int i = 0; i < c.mlSamples; ++i, fPick += c.mfStep) {
        const int lCell = static_cast<int>(fPick);
        const int k = lCell % c.mlGrid, j = lCell / c.mlGrid;
        const unsigned char* p =
            &vData[(static_cast<size_t>(i / 2) * lSize * lSize + static_cast<size_t>(lTexel)) * 4 + (i % 2) * 2];
        const float fX = Decode(p[0]), fY = Decode(p[1]);
        const float fV = fX * fX + fY * fY;
        EXPECT_GE(fV, static_cast<float>(j) / c.mlGrid - fTol) << c.mlSamples << " sample " << i;
        EXPECT_LE(fV, static_cast<float>(j + 1) / c.mlGrid + fTol) << c.mlSamples << " sample " << i;
        if (fV < 0.25f) continue;  // the angle of a short vector is too coarse after the bytes
        float fU = std::atan2(fY, fX) / 6.2831855f;
        if (fU < 0) fU += 1;
        const float fLo = static_cast<float>(k) / c.mlGrid - fTol, fHi = static_cast<float>(k + 1) / c.mlGrid + fTol;
        // A cell at the seam (u near 0 or 1) may read back on the other side of it.
        const bool bIn = (fU >= fLo && fU <= fHi) || (fU - 1 >= fLo && fU - 1 <= fHi) || (fU + 1 >= fLo && fU + 1 <= fHi);
        EXPECT_TRUE(bIn) << c.mlSamples << " sample " << i << " u " << fU << " cell " << k;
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
