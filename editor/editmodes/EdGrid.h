#pragma once

// cEdGrid: a viewport's grid, the plane new objects and the mouse land on, drawn as a square of
// lines around the camera target that fade out at their ends. Snapping is one process-wide
// switch and separation that every viewport, manipulator and creator shares.

#include <memory>
#include <vector>

#include "editor/world/EdAxisAlignedPlane.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/EngineConstants.h"

namespace vyke {

class iEdViewport;
class iVertexBuffer;

class cEdGrid : public iEdAxisAlignedPlane {
 public:
  explicit cEdGrid(iEdViewport* apViewport);
  ~cEdGrid() override;

  // The lines stay in a vertex buffer of the grid's own, made again only when the centre or
  // anything else they are built from changed since the last draw.
  void Draw(cRendererCallbackFunctions* apFunctions, const cVector3f& avCentre) override;
  void DrawAroundCameraTarget(cRendererCallbackFunctions* apFunctions);
  // Tells the viewport, which broadcasts the grid change.
  void OnChange() override;

  // The line vertices Draw uploads, two per segment, three segments per line: family one first,
  // then family two, pass by pass. Empty when the grid is hidden.
  struct cLineVertex {
    cVector3f mvPos;
    cColor mColor;
  };
  std::vector<cLineVertex> BuildLines(const cVector3f& avCentre) const;

  iEdViewport* GetViewport() const { return mpViewport; }
  const cColor& GetColor() const { return mColor; }

  // ---- Snapping, process-wide ----
  static void SetSnapEnabled(bool abX) { gbSnap = abX; }
  static bool GetSnapEnabled() { return gbSnap; }
  // Clamped to [0.1, 1.0].
  static void SetSnapSeparation(float afX);
  static float GetSnapSeparation() { return gfSeparation; }
  static float GetExtent() { return 40.0f; }
  // The nearest multiple of the step when snapping is on and the flag set. Values that are not
  // finite come back unchanged.
  static float SnapValue(float afX, bool abSnap, float afStep);
  static cVector3f SnapVector(const cVector3f& avX, bool abX, bool abY, bool abZ);
  // Snaps every component (when snapping is on), then puts the point on the plane; with
  // snapping off and no force the point is returned as it is.
  static cVector3f SnapToPlane(const iEdAxisAlignedPlane* apPlane, const cVector3f& avX, bool abForce);
  static iEdAction* CreateSnapSeparationAction(cEdGrid* apGrid, float afSeparation);

 private:
  // What the lines in the buffer were built from.
  struct cBuiltFrom {
    cVector3f mvCentre;
    float mfSeparation = 0, mfHeight = 0, mfExtent = 0;
    int mlAxis = -1;
    bool mbSnap = false;
    cColor mColor;
    bool operator==(const cBuiltFrom&) const = default;
  };
  cBuiltFrom BuiltFrom(const cVector3f& avCentre) const;

  iEdViewport* mpViewport;
  cColor mColor = cColor(0.5f, 0.5f, 0.5f, 0.25f);
  std::unique_ptr<iVertexBuffer> mpLines;
  cBuiltFrom mBuiltFrom;

  static inline bool gbSnap = true;
  // The engine-wide snap separation and its reciprocal, changed together here.
  static inline float& gfSeparation = gfGridSnapSeparation;
  static inline float& gfInvSeparation = gfGridSnapSeparationInv;
};

class cEdActionGridChangeSnapSeparation : public iEdAction {
 public:
  cEdActionGridChangeSnapSeparation(cEdGrid* apGrid, float afSeparation)
      : iEdAction(u"Change Grid Properties"),
        mpGrid(apGrid),
        mfNew(afSeparation),
        mfOld(cEdGrid::GetSnapSeparation()) {}
  bool Create() override { return mfNew > 0.1f; }
  void Do() override {
    if (mpGrid) cEdGrid::SetSnapSeparation(mfNew);
  }
  void Undo() override {
    if (mpGrid) cEdGrid::SetSnapSeparation(mfOld);
  }

 private:
  cEdGrid* mpGrid;
  float mfNew;
  float mfOld;
};

}  // namespace vyke
