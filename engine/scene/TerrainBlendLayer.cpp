/*
 * A partly filled blend layer can be destroyed: the destructor skips a null weight texture, null
 * material slots and any absent manager, and does nothing at all without resources.
 */
#include "engine/scene/TerrainBlendLayer.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"

namespace vyke {

cTerrainBlendLayer::~cTerrainBlendLayer() {
  if (!mpResources) return;
  if (mpWeightTexture && mpResources->GetTextureManager()) mpResources->GetTextureManager()->Destroy(mpWeightTexture);
  for (cMaterial* pMaterial : mvMaterials)
    if (pMaterial && mpResources->GetMaterialManager()) mpResources->GetMaterialManager()->Destroy(pMaterial);
}

}  // namespace vyke
