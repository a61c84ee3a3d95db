#include "engine/scene/Terrain.h"

#include "engine/scene/UndergrowthArea.h"

namespace vyke {

cTerrain::cTerrain(int alGeometryPatchSize, int alTexturePatchSize, cResources* apResources, cGraphics* apGraphics,
                   cGenerate* apGenerate)
    : mlGeometryPatchSize(alGeometryPatchSize), mpResources(apResources), mpGraphics(apGraphics), mpGenerate(apGenerate) {
  SetTexturePatchSize(alTexturePatchSize);
}

cTerrain::~cTerrain() = default;

cTerrainUndergrowthMaterial* cTerrain::GetUndergrowthMaterial(const tString& asFile) const {
  for (const auto& pMaterial : mlstUndergrowthMaterials)
    if (pMaterial->GetFile() == asFile) return pMaterial.get();
  return nullptr;
}

cTerrainUndergrowthMaterial* cTerrain::CreateUndergrowthMaterial(const tString& asFile) {
  mlstUndergrowthMaterials.push_back(std::make_unique<cTerrainUndergrowthMaterial>(asFile));
  return mlstUndergrowthMaterials.back().get();
}

cUndergrowthArea_Circle* cTerrain::CreateUndergrowthAreaCircle(cTerrainUndergrowthMaterial* apMaterial) {
  auto pArea = std::make_unique<cUndergrowthArea_Circle>(apMaterial);
  cUndergrowthArea_Circle* pResult = pArea.get();
  mlstUndergrowthAreas.push_back(std::move(pArea));
  return pResult;
}

cUndergrowthArea_ConvexPoly* cTerrain::CreateUndergrowthAreaConvexPoly(cTerrainUndergrowthMaterial* apMaterial) {
  auto pArea = std::make_unique<cUndergrowthArea_ConvexPoly>(apMaterial);
  cUndergrowthArea_ConvexPoly* pResult = pArea.get();
  mlstUndergrowthAreas.push_back(std::move(pArea));
  return pResult;
}

bool cTerrain::SetTexturePatchSize(int alSize) {
  if (!IsPowerOfTwo(alSize)) return false;
  mlTexturePatchSize = alSize;
  return true;
}

}  // namespace vyke
