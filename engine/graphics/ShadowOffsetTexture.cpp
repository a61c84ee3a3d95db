/*
 * Builds random disc offsets in memory, then uploads them as a texture. For each texel a fresh
 * jittered grid is drawn, alSamples points are picked from it and bent onto the disc, and pairs of
 * them are packed into the RGBA bytes of successive tiles. The random numbers come from cMath, so
 * the bytes depend on its generator's state.
 */
#include "engine/graphics/ShadowOffsetTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Texture.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

void GenerateShadowOffsetData(int alSize, int alSamples, bool abSort, std::vector<unsigned char>& avOut) {
  if (!cMath::IsPow2(alSize)) FatalError("OffsetTexture 2D size size non-pow2\n");
  if (!cMath::IsPow2(alSamples)) FatalError("OffsetTexture 2D samples size non-pow2\n");

  // The grid side is the rounded root, so the cell count may differ from the sample count: 16
  // samples use 4 x 4 cells with step 1, 32 use 6 x 6 with step 1.125.
  const int lGrid = static_cast<int>(std::sqrt(static_cast<float>(alSamples)) + 0.5f);
  const float fStep = static_cast<float>(lGrid * lGrid) / static_cast<float>(alSamples);
  const int lTiles = alSamples / 2;
  avOut.assign(static_cast<size_t>(alSize) * alSize * lTiles * 4, 0);

  std::vector<cVector2f> vGrid(static_cast<size_t>(lGrid) * lGrid);
  std::vector<cVector2f> vPicked(static_cast<size_t>(alSamples));
  for (int y = 0; y < alSize; ++y) {
    for (int x = 0; x < alSize; ++x) {
      for (int j = 0; j < lGrid; ++j) {
        for (int k = 0; k < lGrid; ++k) {
          const cVector2f vEps = cMath::RandRectVector2f(cVector2f(-0.5f, -0.5f), cVector2f(0.5f, 0.5f));
          vGrid[static_cast<size_t>(j) * lGrid + k] =
              cVector2f((k + 0.5f + vEps.x) / lGrid, (j + 0.5f + vEps.y) / lGrid);
        }
      }
      // Picks spread over the grid; the index accumulates by addition as the original sampling did.
      float fPos = 0;
      for (int i = 0; i < alSamples; ++i) {
        // The clamp keeps the accumulated position inside the grid whatever the rounding.
        const int lIdx = std::min(static_cast<int>(fPos), lGrid * lGrid - 1);
        const cVector2f& vUV = vGrid[static_cast<size_t>(lIdx)];
        // The root spreads points evenly by area: the quarter of them with y below 0.25 lands
        // within half the radius, which is a quarter of the disc.
        const float fR = std::sqrt(vUV.y);
        vPicked[static_cast<size_t>(i)] =
            cVector2f(std::cos(6.2831855f * vUV.x) * fR, std::sin(6.2831855f * vUV.x) * fR);
        fPos += fStep;
      }
      if (abSort) {
        std::stable_sort(vPicked.begin(), vPicked.end(), [](const cVector2f& a, const cVector2f& b) {
          return a.x * a.x + a.y * a.y > b.x * b.x + b.y * b.y;
        });
      }
      for (int t = 0; t < lTiles; ++t) {
        // Tile t starts at row t x alSize, and each texel takes samples 2t and 2t + 1.
        unsigned char* pTexel = &avOut[((static_cast<size_t>(t) * alSize + y) * alSize + x) * 4];
        const cVector2f& vA = vPicked[static_cast<size_t>(2 * t)];
        const cVector2f& vB = vPicked[static_cast<size_t>(2 * t + 1)];
        const float vValues[4] = {vA.x, vA.y, vB.x, vB.y};
        // Maps -1..1 to 0..255 by truncation, so 0 is stored as 127.
        for (int c = 0; c < 4; ++c)
          pTexel[c] = static_cast<unsigned char>(static_cast<int>((vValues[c] + 1) * 0.5f * 255));
      }
    }
  }
}

bool GenerateShadowOffsetTexture(iTexture* apTexture, int alSize, int alSamples, bool abSort) {
  std::vector<unsigned char> vData;
  // Runs before the null check, so a bad size is fatal even without a texture.
  GenerateShadowOffsetData(alSize, alSamples, abSort, vData);
  if (apTexture == nullptr) return false;
  if (!apTexture->CreateFromRawData(cVector3l(alSize, alSize * alSamples / 2, 1), ePixelFormat_RGBA, vData.data()))
    return false;
  apTexture->SetWrapSTR(eTextureWrap_Repeat);
  apTexture->SetFilter(eTextureFilter_Nearest);
  return true;
}

}  // namespace vyke
