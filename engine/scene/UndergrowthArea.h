#pragma once

// Undergrowth areas: circles and convex polygons on the terrain's ground plane (x, z) where one
// undergrowth material grows, with an influence that ramps up over a fade border. Each area
// registers itself in the cells of the terrain's undergrowth grid that its bounding rectangle
// overlaps, and every change flags those cells for regeneration. The terrain owns the areas;
// an area only refers to its material. Main thread only.

#include <list>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cTerrain;
class cUndergrowthMaterial;
class iUndergrowthArea;

enum eUndergrowthBlendType {
  eUndergrowthBlendType_Add = 0,
  eUndergrowthBlendType_Sub = 1,
  eUndergrowthBlendType_LastEnum
};

// "Add", "Sub", or an empty string for any other value.
tString UndergrowthBlendTypeToString(int alType);

// One cell of the terrain's undergrowth grid and the areas registered in it, in registration order.
class cUndergrowthGridCell {
 public:
  cUndergrowthGridCell(int alX, int alY) : mlX(alX), mlY(alY) {}
  int mlX;
  int mlY;
  std::list<iUndergrowthArea*> mlstAreas;
};

class iUndergrowthArea {
 public:
  explicit iUndergrowthArea(cTerrain* apTerrain) : mpTerrain(apTerrain) {}
  virtual ~iUndergrowthArea() = default;
  iUndergrowthArea(const iUndergrowthArea&) = delete;
  iUndergrowthArea& operator=(const iUndergrowthArea&) = delete;

  virtual bool IsPointInside(const cVector2f& avPos) const = 0;
  // The area's contribution to the density at a world (x, z) point.
  virtual float GetInfluence(const cVector2f& avPos) const = 0;
  // Recomputes the bounds from the shape and moves the cell registration along.
  virtual void UpdateBounds() = 0;

  // Registers the area in (or removes it from) every existing cell its bounds overlap and flags
  // those cells. After writing the material, blend type, max influence or fade border of a
  // registered area, call RemoveFromCells and then AddToCells.
  void AddToCells();
  void RemoveFromCells();

  cTerrain* GetTerrain() const { return mpTerrain; }
  // Bounds on the ground plane: x is world x, y is world z.
  cVector2f GetBoundsMin() const { return cVector2f(mfMinX, mfMinZ); }
  cVector2f GetBoundsMax() const { return cVector2f(mfMaxX, mfMaxZ); }
  // The registration's cell range: min x, min y, max x, max y.
  const cVector2l& GetRegisteredCellMin() const { return mvRegisteredCellMin; }
  const cVector2l& GetRegisteredCellMax() const { return mvRegisteredCellMax; }

  // Accessors kept for the map reader and the editor.
  cUndergrowthMaterial* GetMaterial() const { return mpMaterial; }
  void SetMaterial(cUndergrowthMaterial* apMaterial) { mpMaterial = apMaterial; }
  const tString& GetName() const { return msName; }
  void SetName(const tString& asName) { msName = asName; }
  float GetMaxInfluence() const { return mfMaxInfluence; }
  void SetMaxInfluence(float afX) { mfMaxInfluence = afX; }
  float GetFadeBorder() const { return mfFadeBorder; }
  void SetFadeBorder(float afX) { mfFadeBorder = afX; }
  eUndergrowthBlendType GetBlendType() const { return mBlendType; }
  void SetBlendType(eUndergrowthBlendType aType) { mBlendType = aType; }

  // Whatever made the area, for it to find its own again; the area never reads it.
  void* mpUserData = nullptr;

 protected:
  // Step 1 of UpdateBounds: remembers the cells of the bounds about to change.
  void StoreRegisteredCellRange();
  // The end of UpdateBounds: brings the registration in line with the new bounds.
  void UpdateCellRegistration();
  void SetBounds(float afMinX, float afMinZ, float afMaxX, float afMaxZ);

 private:
  void GetCellRange(cVector2l& avMin, cVector2l& avMax) const;
  // Calls aFunc(x, y) for every cell coordinate of the range, rows outer.
  template <class F>
  static void ForEachCell(const cVector2l& avMin, const cVector2l& avMax, F&& aFunc);
  void RemoveFromRange(const cVector2l& avMin, const cVector2l& avMax);

  cTerrain* mpTerrain;
  cUndergrowthMaterial* mpMaterial = nullptr;
  eUndergrowthBlendType mBlendType = eUndergrowthBlendType_Add;
  float mfMinX = 0, mfMinZ = 0, mfMaxX = 0, mfMaxZ = 0;
  cVector2l mvRegisteredCellMin = cVector2l(0, 0);
  cVector2l mvRegisteredCellMax = cVector2l(0, 0);
  float mfMaxInfluence = 1.0f;
  float mfFadeBorder = 0.0f;
  tString msName;
};

class cUndergrowthArea_Circle : public iUndergrowthArea {
 public:
  explicit cUndergrowthArea_Circle(cTerrain* apTerrain) : iUndergrowthArea(apTerrain) {}

  bool IsPointInside(const cVector2f& avPos) const override;
  float GetInfluence(const cVector2f& avPos) const override;
  void UpdateBounds() override;

  // x is world x, y is world z.
  void SetCenter(const cVector2f& avCenter);
  const cVector2f& GetCenter() const { return mvCenter; }
  void SetRadius(float afRadius);
  float GetRadius() const { return mfRadius; }

 private:
  cVector2f mvCenter = cVector2f(0, 0);
  float mfRadius = 0;
};

class cUndergrowthArea_ConvexPoly : public iUndergrowthArea {
 public:
  explicit cUndergrowthArea_ConvexPoly(cTerrain* apTerrain) : iUndergrowthArea(apTerrain) {}

  bool IsPointInside(const cVector2f& avPos) const override;
  float GetInfluence(const cVector2f& avPos) const override;
  void UpdateBounds() override;

  // The corners in order, either winding; an empty list only clears the edge lines.
  void SetPoints(const std::vector<cVector2f>& avPoints);
  const std::vector<cVector2f>& GetPoints() const { return mvPoints; }
  // Per corner the line to the next one: (inward normal x, normal z, offset).
  const std::vector<cVector3f>& GetEdgeLines() const { return mvEdgeLines; }
  // The smallest signed distance to the edge lines; -1 outside, 1e8 without lines.
  float GetMinEdgeDistance(const cVector2f& avPos) const;

 private:
  std::vector<cVector2f> mvPoints;
  std::vector<cVector3f> mvEdgeLines;
};

}  // namespace vyke
