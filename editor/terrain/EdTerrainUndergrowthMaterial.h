#pragma once

// cEdTerrainUndergrowthMaterial: the editor terrain's record of one loaded undergrowth material:
// the engine material it drives (none without an engine terrain) and the names it was made
// from. Owned by the editor terrain; it destroys its engine material with itself.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdTerrain;
class cUndergrowthMaterial;

class cEdTerrainUndergrowthMaterial {
 public:
  explicit cEdTerrainUndergrowthMaterial(cEdTerrain* apTerrain);
  ~cEdTerrainUndergrowthMaterial();
  cEdTerrainUndergrowthMaterial(const cEdTerrainUndergrowthMaterial&) = delete;
  cEdTerrainUndergrowthMaterial& operator=(const cEdTerrainUndergrowthMaterial&) = delete;

  cEdTerrain* GetEdTerrain() const { return mpEdTerrain; }
  cUndergrowthMaterial* GetEngineMaterial() const { return mpEngineMaterial; }
  void SetEngineMaterial(cUndergrowthMaterial* apMaterial) { mpEngineMaterial = apMaterial; }

  tWString msFileName;
  tString msBaseMesh;
  tString msDiffuseTexture;
  tString msTranslucencyTexture;

 private:
  cEdTerrain* mpEdTerrain;
  cUndergrowthMaterial* mpEngineMaterial = nullptr;
};

}  // namespace vyke
