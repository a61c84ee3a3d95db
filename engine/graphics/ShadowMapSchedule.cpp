/*
 * Holds the sizing and scheduling rules for shadow maps as pure functions of their arguments. For
 * a spot light, the smoothed distance from UpdateCachedDistance suits ChooseSizeIndex, and the
 * size index that gives feeds CalcPriority, where a higher value means a more urgent redraw.
 */
#include "engine/graphics/ShadowMapSchedule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/graphics/Renderer.h"
#include "engine/scene/Light.h"

namespace vyke {

namespace {

// Indexed by pool plus level, so a level up moves each pool one entry on: pool 0 at level 0 gets
// 128, pool 2 at level 3 gets 2048.
constexpr int kSizeTable[6] = {128, 256, 256, 512, 1024, 2048};

}  // namespace

int cShadowMapSchedule::GetResolutionLevel(int alResolution) {
  return alResolution >= 0 && alResolution <= 2 ? alResolution : 3;
}

int cShadowMapSchedule::GetPoolMapSize(int alPool, int alLevel) {
  const int lIdx = alPool + alLevel;
  return lIdx >= 0 && lIdx < 6 ? kSizeTable[lIdx] : 0;
}

cVector2l cShadowMapSchedule::GetDirectionalMapSize(int alLevel) {
  const int lHeight = 256 << std::max(0, std::min(alLevel, 3));
  return cVector2l(lHeight * 4, lHeight);
}

tString cShadowMapSchedule::GetPoolMapName(int alWidth, int alHeight, int alIndex) {
  return "ShadowMap" + std::to_string(alWidth) + "x" + std::to_string(alHeight) + "_" + std::to_string(alIndex);
}

void cShadowMapSchedule::GetJitter(int alQuality, bool abShaderModel4, int& alSize, int& alSamples) {
  alSize = 32;
  if (alQuality == eShadowMapQuality_High)
    alSamples = abShaderModel4 ? 32 : 16;
  else if (alQuality == eShadowMapQuality_Medium)
    alSamples = abShaderModel4 ? 16 : 4;
  else
    alSize = alSamples = 0;
}

int cShadowMapSchedule::GetRenderBudget(int alResolution) {
  switch (alResolution) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 6;
    default: return 2;
  }
}

float cShadowMapSchedule::UpdateCachedDistance(float afCached, float afDistance) {
  const float fRounded = std::floor(afDistance + 0.5f);
  // The gap keeps a light near a boundary from flipping between sizes: with 10 cached, 11.4 rounds
  // to 11 and is ignored, while 11.6 rounds to 12 and is taken.
  const float fDiff = afCached - fRounded;
  if (fDiff * fDiff > 1.5f || fRounded == 0) return fRounded;
  return afCached;
}

int cShadowMapSchedule::ChooseSizeIndex(float afDistance, int alLightResolution, int alMaxShadowMapSize,
                                        float afMaxShadowDistance, float afNear, float afMid, float afFar) {
  if (afDistance > afFar) return kNoShadowMap;
  if (afMaxShadowDistance >= 0 && afDistance > afMaxShadowDistance) return kNoShadowMap;
  const int lHigh =
      iRenderer::LimitShadowMapSizeIndex(alLightResolution, static_cast<eShadowMapResolution>(alMaxShadowMapSize));
  // Past afMid only the smallest size is left, and a light already limited to index 0 loses its
  // shadow there.
  if (afDistance > afMid) return lHigh != 0 ? 0 : kNoShadowMap;
  if (afDistance > afNear) return lHigh == 2 ? 1 : 0;
  return lHigh;
}

int cShadowMapSchedule::CalcPriority(int alFrame, int alLastRenderedFrame, int alSizeIndex, float afDistance,
                                     float afFar) {
  // Adding 2 lets size index 0 still gain priority with age. Ten frames old, index 1, distance 25
  // of 100: 10 x 3 x 0.75 - 1 = 21.5, cut to 21.
  return static_cast<int>(static_cast<float>(alFrame - alLastRenderedFrame) * static_cast<float>(alSizeIndex + 2) *
                              ((afFar - afDistance) / afFar) +
                          -1.0f);
}

}  // namespace vyke
