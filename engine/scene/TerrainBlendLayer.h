#pragma once

// cTerrainBlendLayer: one texture blend layer of a terrain: a weight texture whose red, green,
// blue and alpha give the weights of four material slots, each slot with its terrain material
// settings. Owned by the terrain, applied in creation order.

#include <array>

#include "engine/system/MathTypes.h"

namespace vyke {

class cMaterial;
class cResources;
class iTexture;

// How a material is laid on the terrain: the base material, the cheap material and each blend
// layer slot have one.
struct cTerrainMaterialSettings {
  cVector3f mvDetailTextureAmount = cVector3f(1, 0, 0);
  float mfTileAmount = 0.25f;
  float mfStartFadeValue = 0;
  // The displacement of a material with a "Height" texture.
  float mfHeightMapScale = 0;
};

class cTerrainBlendLayer {
 public:
  static constexpr int kSlotNum = 4;

  explicit cTerrainBlendLayer(cResources* apResources) : mpResources(apResources) {}
  // Releases the weight texture and the materials through the resources' managers.
  ~cTerrainBlendLayer();
  cTerrainBlendLayer(const cTerrainBlendLayer&) = delete;
  cTerrainBlendLayer& operator=(const cTerrainBlendLayer&) = delete;

  iTexture* mpWeightTexture = nullptr;
  std::array<cMaterial*, kSlotNum> mvMaterials{};
  std::array<cTerrainMaterialSettings, kSlotNum> mvSettings{};

 private:
  cResources* mpResources;
};

}  // namespace vyke
