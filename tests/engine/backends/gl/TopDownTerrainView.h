#pragma once

// The flat terrain the deferred renderer's GL tests draw, and the view straight down on it.

#include <numbers>

#include "engine/graphics/Graphics.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke::test {

// 256 x 256 texels of 1 m in patches of 64, 10 m high and flat at half of it, active in the
// world; null when the height map is refused.
inline cTerrain* MakeFlatTerrain(cWorld* apWorld, cGraphics* apGraphics) {
  cTerrain* pTerrain = apWorld->CreateTerrain(64, 64);
  if (pTerrain == nullptr) return nullptr;
  pTerrain->mpHeightMap = apGraphics->CreateHeightMap();
  pTerrain->mpHeightMap->SetSize(cVector2l(256, 256));
  pTerrain->mpHeightMap->Fill(0.5f);
  if (!pTerrain->SetHeightMap(pTerrain->mpHeightMap, true)) return nullptr;
  pTerrain->SetMaxHeight(10);
  apWorld->SetTerrainActive(true);
  return pTerrain;
}

// A camera at the eye looking down -y (its up along -z): the near plane at 0.1, the field of
// view vertical, in radians.
inline void LookStraightDown(cFrustum& aFrustum, const cVector3f& avEye, float afFar, float afFov, float afAspect) {
  const cMatrixf mtxWorld = cMath::MatrixMul(cMath::MatrixTranslate(avEye), cMath::MatrixRotateX(-std::numbers::pi_v<float> / 2));
  aFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, afFar, afFov, afAspect, false),
                                cMath::MatrixInverse(mtxWorld), afFar, 0.1f, afFov, afAspect, avEye);
}

}  // namespace vyke::test
