#pragma once

// cTerrain: the height-mapped ground of a world, cut into geometry and texture patches, with
// its undergrowth materials and areas. Owned by its world.

#include <list>
#include <memory>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cTerrainUndergrowthMaterial;
class cUndergrowthArea_Circle;
class cUndergrowthArea_ConvexPoly;
class iUndergrowthArea;

class cGenerate;
class cGraphics;
class cResources;
class iPhysicsBody;

class cTerrain {
 public:
  cTerrain(int alGeometryPatchSize, int alTexturePatchSize, cResources* apResources, cGraphics* apGraphics,
           cGenerate* apGenerate);
  ~cTerrain();
  cTerrain(const cTerrain&) = delete;
  cTerrain& operator=(const cTerrain&) = delete;

  // ---- Undergrowth ----
  // The material of the file the terrain holds; null when none.
  cTerrainUndergrowthMaterial* GetUndergrowthMaterial(const tString& asFile) const;
  // A new material of the file, kept by the terrain (LoadUndergrowthMaterialFromFile reads the file first).
  cTerrainUndergrowthMaterial* CreateUndergrowthMaterial(const tString& asFile);
  // New areas of the material, kept by the terrain in creation order.
  cUndergrowthArea_Circle* CreateUndergrowthAreaCircle(cTerrainUndergrowthMaterial* apMaterial);
  cUndergrowthArea_ConvexPoly* CreateUndergrowthAreaConvexPoly(cTerrainUndergrowthMaterial* apMaterial);
  const std::list<std::unique_ptr<iUndergrowthArea>>& GetUndergrowthAreas() const { return mlstUndergrowthAreas; }

  int GetGeometryPatchSize() const { return mlGeometryPatchSize; }
  // The last positive power of two accepted; -1 while none was.
  int GetTexturePatchSize() const { return mlTexturePatchSize; }
  // Refuses (false) a size that is not a positive power of two.
  bool SetTexturePatchSize(int alSize);

  // The body the terrain collides with in its world's physics, not owned; null when none.
  iPhysicsBody* GetPhysicsBody() const { return mpPhysicsBody; }
  void SetPhysicsBody(iPhysicsBody* apBody) { mpPhysicsBody = apBody; }

  // The height map's side in samples, the world distance between samples and the height of
  // the highest sample.
  int GetHeightMapSize() const { return mlHeightMapSize; }
  float GetUnitSize() const { return mfUnitSize; }
  float GetMaxHeight() const { return mfMaxHeight; }

  static bool IsPowerOfTwo(long long alX) { return alX > 0 && (alX & (alX - 1)) == 0; }

 private:
  int mlGeometryPatchSize;
  int mlTexturePatchSize = -1;
  cResources* mpResources;
  cGraphics* mpGraphics;
  cGenerate* mpGenerate;
  iPhysicsBody* mpPhysicsBody = nullptr;
  int mlHeightMapSize = 0;
  float mfUnitSize = 1;
  float mfMaxHeight = 0;
  std::list<std::unique_ptr<cTerrainUndergrowthMaterial>> mlstUndergrowthMaterials;
  std::list<std::unique_ptr<iUndergrowthArea>> mlstUndergrowthAreas;
};

}  // namespace vyke
