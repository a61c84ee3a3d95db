#pragma once

// cTerrainDecal: a material laid flat on the terrain's surface at a position, size and angle on
// the x-z plane, drawn into the texture tiles it covers. Owned by its terrain, which keeps it in
// the grid of texture cells its bounding square overlaps.

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cMaterial;
class cResources;
class cTerrain;
class iLowLevelGraphics;

class cTerrainDecal {
 public:
  cTerrainDecal(cTerrain* apTerrain, cResources* apResources) : mpTerrain(apTerrain), mpResources(apResources) {}
  // Releases the material through the material manager.
  ~cTerrainDecal();
  cTerrainDecal(const cTerrainDecal&) = delete;
  cTerrainDecal& operator=(const cTerrainDecal&) = delete;

  void SetMaterial(cMaterial* apMaterial) { mpMaterial = apMaterial; }
  cMaterial* GetMaterial() const { return mpMaterial; }
  // Once the terrain's decal grid is built, these move the decal in the grid and mark the
  // texture tiles under its new unrotated rectangle dirty.
  void SetPosition(const cVector2f& avPos);
  void SetSize(const cVector2f& avSize);
  void SetAngle(float afAngle);
  const cVector2f& GetPosition() const { return mvPosition; }
  const cVector2f& GetSize() const { return mvSize; }
  float GetAngle() const { return mfAngle; }

  // Picks cell alIdx of the material's sub-division, row by row; the whole texture without one.
  void SetCurrentUVSubDiv(int alIdx);
  const cVector2f& GetUVMin() const { return mvUVMin; }
  const cVector2f& GetUVMax() const { return mvUVMax; }

  // The axis-aligned square holding the decal at any angle.
  void GetBoundingSquare(cVector2f& avMin, cVector2f& avSize) const;
  // Adds the rotated quad to the device's batch; alColorMode 0: colour, 1: rotation for normal
  // maps, 2: white with the alpha, 4: displacement; returns alFirstIndex + 4.
  int AddQuadToBatch(iLowLevelGraphics* apLowLevel, int alFirstIndex, int alColorMode) const;

  cColor mColor = cColor(1, 1, 1, 1);
  bool mbUseDetailAmount = false;
  bool mbHeightTile = false;
  float mfHeightMapScale = 0;
  cVector3f mvDetailAmount = cVector3f(1, 0, 0);
  // The creator's own; the terrain neither reads nor frees it.
  void* mpUserData = nullptr;

 private:
  void MarkRectDirty();

  cTerrain* mpTerrain;
  cResources* mpResources;
  cMaterial* mpMaterial = nullptr;
  cVector2f mvPosition = cVector2f(0, 0);
  cVector2f mvSize = cVector2f(1, 1);
  float mfAngle = 0;
  cVector2f mvUVMin = cVector2f(0, 0);
  cVector2f mvUVMax = cVector2f(1, 1);
};

}  // namespace vyke
