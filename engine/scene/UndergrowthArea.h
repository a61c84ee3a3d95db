#pragma once

// The undergrowth of a terrain: materials (one per undergrowth material file) and the areas,
// circles and convex polygons on the terrain's ground plane (x, z), where a material grows. The
// terrain owns both; an area only refers to its material.

#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class cTerrain;

enum eUndergrowthBlendType {
  eUndergrowthBlendType_Add = 0,
  eUndergrowthBlendType_Subtract = 1,
  eUndergrowthBlendType_LastEnum
};

class cTerrainUndergrowthMaterial {
 public:
  explicit cTerrainUndergrowthMaterial(const tString& asFile) : msFile(asFile) {}
  const tString& GetFile() const { return msFile; }

 private:
  tString msFile;
};

class iUndergrowthArea {
 public:
  explicit iUndergrowthArea(cTerrainUndergrowthMaterial* apMaterial) : mpMaterial(apMaterial) {}
  virtual ~iUndergrowthArea() = default;

  cTerrainUndergrowthMaterial* GetMaterial() const { return mpMaterial; }
  const tString& GetName() const { return msName; }
  void SetName(const tString& asName) { msName = asName; }
  float GetMaxInfluence() const { return mfMaxInfluence; }
  void SetMaxInfluence(float afX) { mfMaxInfluence = afX; }
  float GetFadeBorder() const { return mfFadeBorder; }
  void SetFadeBorder(float afX) { mfFadeBorder = afX; }
  eUndergrowthBlendType GetBlendType() const { return mBlendType; }
  void SetBlendType(eUndergrowthBlendType aType) { mBlendType = aType; }
  // The rectangle the shape covers, kept up to date by the shape setters.
  const cVector2f& GetBoundsMin() const { return mvBoundsMin; }
  const cVector2f& GetBoundsMax() const { return mvBoundsMax; }

 protected:
  cVector2f mvBoundsMin = cVector2f(0, 0);
  cVector2f mvBoundsMax = cVector2f(0, 0);

 private:
  cTerrainUndergrowthMaterial* mpMaterial;
  tString msName;
  float mfMaxInfluence = 1;
  float mfFadeBorder = 0;
  eUndergrowthBlendType mBlendType = eUndergrowthBlendType_Add;
};

class cUndergrowthArea_Circle : public iUndergrowthArea {
 public:
  explicit cUndergrowthArea_Circle(cTerrainUndergrowthMaterial* apMaterial) : iUndergrowthArea(apMaterial) {
    UpdateBounds();
  }
  void SetCenter(const cVector2f& avCenter) {
    mvCenter = avCenter;
    UpdateBounds();
  }
  const cVector2f& GetCenter() const { return mvCenter; }
  void SetRadius(float afRadius) {
    mfRadius = afRadius;
    UpdateBounds();
  }
  float GetRadius() const { return mfRadius; }

 private:
  void UpdateBounds();
  cVector2f mvCenter = cVector2f(0, 0);
  float mfRadius = 0.5f;
};

class cUndergrowthArea_ConvexPoly : public iUndergrowthArea {
 public:
  explicit cUndergrowthArea_ConvexPoly(cTerrainUndergrowthMaterial* apMaterial) : iUndergrowthArea(apMaterial) {}
  void SetPoints(const std::vector<cVector2f>& avPoints);
  const std::vector<cVector2f>& GetPoints() const { return mvPoints; }

 private:
  std::vector<cVector2f> mvPoints;
};

// The terrain's material of the file, loaded from its XML (found through the resource index)
// the first time; null, with an error, when the file can't be found or read.
cTerrainUndergrowthMaterial* LoadUndergrowthMaterialFromFile(const tString& asFile, cTerrain* apTerrain,
                                                             cResources* apResources);

}  // namespace vyke
