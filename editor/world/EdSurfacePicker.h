#pragma once

// cEdSurfacePicker: where the mouse ray meets the level's placement surfaces (the mesh triangles of
// the objects of the surface types, found through the engine world's render containers, and the
// terrain where it is nearer), with an
// orthonormal basis whose up axis is the surface normal, so creators can place and align new
// objects. In averaged mode the basis follows the mean normal of the triangles around the hit
// point, so a placement on an edge leans between the faces.

#include <array>
#include <map>
#include <vector>

#include "editor/world/EdObjectPicker.h"

namespace vyke {

class iRenderable;
class iRenderableContainerNode;

using tEdTriangle = std::array<cVector3f, 3>;

class cEdSurfacePicker : public cEdObjectPicker {
 public:
  static constexpr float kAveragingSize = 0.1f;
  static constexpr float kFacingThreshold = -0.1f;

  explicit cEdSurfacePicker(iEdScnWorld* apWorld);

  void Pick() override;
  // Over everything: the hit point as a blue sphere with the basis in use as unit axes (side red,
  // up green, third blue).
  void Draw(cRendererCallbackFunctions* apFunctions) override;

  void AddSurfaceType(iEdObjectType* apType) { mSurfaceFilter.SetTypeFilter(apType, true); }
  const std::map<iEdObjectType*, bool>& GetSurfaceTypes() const { return mSurfaceFilter.GetTypes(); }
  void SetSurfaceTypes(const std::map<iEdObjectType*, bool>& amapTypes) {
    if (&amapTypes != &mSurfaceFilter.GetTypes()) mSurfaceFilter.SetTypes(amapTypes);
  }
  void SetAveragedMode(bool abX) { mbAveraged = abX; }
  void SetIncludeTerrain(bool abX) { mbIncludeTerrain = abX; }
  bool GetIncludeTerrain() const { return mbIncludeTerrain; }

  // Whether the object counts as a surface: its type shown and accepted, the object not clipped.
  // Objects answer through their CheckSurfaceIntersect, which may narrow it.
  bool CheckObject(iEdScnObject* apObject) const { return Qualifies(apObject); }

  bool HasHit() const { return mpPickedObject != nullptr || mbTerrainHit; }
  // The terrain was hit nearer than any mesh; the hit point and normal are then the terrain's.
  bool IsTerrainHit() const { return mbTerrainHit; }
  iEdScnObject* GetPickedObject() const { return mpPickedObject; }
  // The mesh part whose triangle was hit.
  iRenderable* GetPickedRenderable() const { return mpPickedRenderable; }
  // The hit triangle's corners in world space.
  const tEdTriangle& GetHitTriangle() const { return mHitTriangle; }
  const cVector3f& GetHitPoint() const { return mvHitPoint; }
  const cVector3f& GetHitNormal() const { return mvHitNormal; }
  // Up, side, third.
  const std::array<cVector3f, 3>& GetHitBasis() const { return mvHitBasis; }
  const std::array<cVector3f, 3>& GetAveragedBasis() const { return mvAveragedBasis; }
  // Columns side, up, third of the basis in use; no translation.
  cMatrixf GetSurfaceMatrix() const;

  // The normal of a triangle with its corners in index order.
  static cVector3f TriangleNormal(const tEdTriangle& aTriangle);
  // Up along the normal; the side reference turns to (0, -1, 0) on walls facing along x.
  static std::array<cVector3f, 3> MakeBasis(const cVector3f& avNormal, bool abStrict);
  // The mean of the normals of the triangles that meet the box of the given size around the
  // point and do not face away from up; false when none does.
  static bool AverageNormal(const std::vector<tEdTriangle>& avTriangles, const cVector3f& avPoint,
                            const cVector3f& avUp, cVector3f& avNormal);
  // The renderable's triangles in world space, corners in index order.
  static void AppendTriangles(iRenderable* apRenderable, std::vector<tEdTriangle>& avTriangles);

 private:
  bool Qualifies(iEdScnObject* apObject) const;
  void WalkRay(iRenderableContainerNode* apNode);
  bool TestRenderable(iRenderable* apRenderable);
  void WalkAveraging(iRenderableContainerNode* apNode, std::vector<iRenderable*>& avFound) const;

  cUIPickFilter mSurfaceFilter{"SurfaceFilter"};
  iEdScnObject* mpPickedObject = nullptr;
  iRenderable* mpPickedRenderable = nullptr;
  int mlHitTriangle = -1;
  bool mbTerrainHit = false;
  bool mbAveraged = true;
  bool mbIncludeTerrain = true;
  float mfBestT = 9999;
  cVector3f mvRayStart = cVector3f(0, 0, 0);
  cVector3f mvRayEnd = cVector3f(0, 0, 0);
  cVector3f mvRayMin = cVector3f(0, 0, 0);
  cVector3f mvRayMax = cVector3f(0, 0, 0);
  cVector3f mvHitPoint = cVector3f(0, 0, 0);
  cVector3f mvHitNormal = cVector3f(0, 1, 0);
  tEdTriangle mHitTriangle{};
  std::array<cVector3f, 3> mvHitBasis{cVector3f(0, 1, 0), cVector3f(1, 0, 0), cVector3f(0, 0, 1)};
  std::array<cVector3f, 3> mvAveragedBasis{cVector3f(0, 1, 0), cVector3f(1, 0, 0), cVector3f(0, 0, 1)};
};

}  // namespace vyke
