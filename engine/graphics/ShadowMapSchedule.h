#pragma once

// cShadowMapSchedule: the numbers behind the deferred renderer's shadow maps: pool and
// directional-map sizes by the resolution setting, pool map names, the jitter sizes by quality,
// the size a spot light's map gets by its distance, and the priority and budget that choose
// which pooled maps are drawn again in a frame. Stateless.

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

enum eShadowMapQuality : int32_t {
  eShadowMapQuality_Low = 0,
  eShadowMapQuality_Medium = 1,
  eShadowMapQuality_High = 2,
  eShadowMapQuality_LastEnum = 3
};

class cShadowMapSchedule {
 public:
  static constexpr int kPoolNum = 3;
  static constexpr int kPoolMapCounts[kPoolNum] = {16, 12, 4};
  // Size index meaning "no shadow map".
  static constexpr int kNoShadowMap = 4;
  static constexpr int kMustRenderPriority = 100000000;

  // The resolution setting as 0-3; values other than 0, 1 and 2 are the fourth level.
  static int GetResolutionLevel(int alResolution);
  // Side in texels of the maps of pool 0-2 at a resolution level.
  static int GetPoolMapSize(int alPool, int alLevel);
  // Width and height of the directional map (four square slices side by side).
  static cVector2l GetDirectionalMapSize(int alLevel);
  // "ShadowMap<w>x<h>_<index>".
  static tString GetPoolMapName(int alWidth, int alHeight, int alIndex);
  // Jitter texture size and sample count; 0 and 0 for low quality (no offset texture).
  static void GetJitter(int alQuality, bool abShaderModel4, int& alSize, int& alSamples);
  // Maps rendered per frame besides the ones that must be, by the raw resolution setting.
  static int GetRenderBudget(int alResolution);

  // The new cached camera distance of a light: round(d), taken only when it moved by more than
  // the square root of 1.5 or rounds to 0.
  static float UpdateCachedDistance(float afCached, float afDistance);
  // Size index 0-3 or kNoShadowMap for a shadowed spot light at distance afDistance, with its
  // own resolution, the settings' maximum map size and its maximum shadow distance (negative:
  // none).
  static int ChooseSizeIndex(float afDistance, int alLightResolution, int alMaxShadowMapSize,
                             float afMaxShadowDistance, float afNear, float afMid, float afFar);
  // Age x (size index + 2) x closeness, on a base priority of -1.
  static int CalcPriority(int alFrame, int alLastRenderedFrame, int alSizeIndex, float afDistance, float afFar);
};

}  // namespace vyke
