#pragma once

// Shape creators turn clicks and drags in a viewport into a box, a sphere or a vector, from
// which shape-drawn objects are made. The owning mode passes the mouse presses and releases,
// updates the creator every frame, draws it, and reads the shape once IsDone answers true.
// Points come from the focused viewport's mouse position on its grid plane, snapped by the grid.

#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/Plane.h"
#include "engine/system/String.h"

namespace vyke {

class cEdViewportClick;
class cRendererCallbackFunctions;
class iEdAxisAlignedPlane;
class iEdViewport;
class iEditor;

// What a creator reads of a viewport in one step.
struct cShapeCreatorView {
  // The mouse position on the grid plane.
  cVector3f mvMouseWorldPos = cVector3f(0, 0, 0);
  cVector3f mvRayStart = cVector3f(0, 0, 0);
  cVector3f mvRayEnd = cVector3f(0, 0, 0);
  // The camera's right direction.
  cVector3f mvCameraRight = cVector3f(1, 0, 0);
  const iEdAxisAlignedPlane* mpGrid = nullptr;
};

class iShapeCreator {
 public:
  iShapeCreator(iEditor* apEditor, const tWString& asName);
  virtual ~iShapeCreator() = default;
  iShapeCreator(const iShapeCreator&) = delete;
  iShapeCreator& operator=(const iShapeCreator&) = delete;

  virtual void OnMouseDown(const cEdViewportClick* apClick) = 0;
  virtual void OnMouseUp(const cEdViewportClick* apClick) = 0;
  virtual void Draw(cRendererCallbackFunctions* apFunctions) = 0;
  virtual void Update() = 0;
  // True once a point is fixed.
  virtual bool IsBusy() const { return !mvPoints.empty(); }
  virtual bool IsDone() const = 0;
  // Back to idle: no points.
  virtual void Reset() { mvPoints.clear(); }

  void AddPoint(const cVector3f& avPoint) { mvPoints.push_back(avPoint); }
  void RemoveLastPoint() {
    if (!mvPoints.empty()) mvPoints.pop_back();
  }

  const tWString& GetName() const { return msName; }
  void SetEnabled(bool abX) { mbEnabled = abX; }
  bool IsEnabled() const { return mbEnabled; }
  const std::vector<cVector3f>& GetPoints() const { return mvPoints; }
  const cVector3f& GetCurrentPoint() const { return mvCurrentPoint; }
  const cVector3f& GetPlanePoint() const { return mvPlanePoint; }

 protected:
  // Reads what a step needs of the viewport; false without one. Tests stand a view in here.
  virtual bool ReadView(iEdViewport* apViewport, cShapeCreatorView* apView);
  iEdViewport* GetFocusedViewport() const;
  // The focused viewport's mouse position on its grid plane, snapped onto it.
  bool UpdateBasePoint();
  // Moves the current point along the grid axis after the mouse ray; see the source.
  void UpdateHeightPoint(int alAxis);
  // No program, no textures, identity model matrix.
  static void ResetRenderState(cRendererCallbackFunctions* apFunctions);

  iEditor* mpEditor;
  tWString msName;
  bool mbEnabled = true;
  std::vector<cVector3f> mvPoints;
  cVector3f mvCurrentPoint = cVector3f(0, 0, 0);
  cVector3f mvPlanePoint = cVector3f(0, 0, 0);
  cPlanef mHeightPlane = cPlanef(0, 0, 0, 0);
};

// Press for the first corner, drag and release for the second on the grid plane, move for the
// height, click for the third point. A click without dragging gives the default size.
class cBoxCreator : public iShapeCreator {
 public:
  explicit cBoxCreator(iEditor* apEditor);

  void OnMouseDown(const cEdViewportClick* apClick) override;
  void OnMouseUp(const cEdViewportClick* apClick) override;
  void Draw(cRendererCallbackFunctions* apFunctions) override;
  void Update() override;
  bool IsDone() const override;

  cVector3f GetCenter() const;
  cVector3f GetSize() const;
  void SetDefaultSize(const cVector3f& avSize) { mvDefaultSize = avSize; }
  const cVector3f& GetDefaultSize() const { return mvDefaultSize; }
  int GetGridAxis() const { return mlGridAxis; }

 private:
  cVector3f mvDefaultSize = cVector3f(1, 1, 1);
  int mlGridAxis = 1;
};

// Press at the centre, drag, release: the radius is the distance to the mouse.
class cSphereCreator : public iShapeCreator {
 public:
  explicit cSphereCreator(iEditor* apEditor);

  void OnMouseDown(const cEdViewportClick* apClick) override;
  void OnMouseUp(const cEdViewportClick* apClick) override;
  void Draw(cRendererCallbackFunctions* apFunctions) override;
  void Update() override;
  bool IsDone() const override { return mvPoints.size() == 2; }
  void Reset() override;

  cVector3f GetCenter() const;
  float GetRadius() const;
  void SetDefaultRadius(float afX) { mfDefaultRadius = afX; }
  float GetDefaultRadius() const { return mfDefaultRadius; }

 private:
  // The mouse position on the grid plane of the click's viewport, unsnapped.
  bool ReadClickPosition(const cEdViewportClick* apClick, cVector3f* apPos);

  float mfDefaultRadius = 1.0f;
  float mfCurrentRadius = 0;
};

// Press for the start, drag and release for the second point, move for the height, click for
// the end.
class cEdShapeCreatorVector : public iShapeCreator {
 public:
  explicit cEdShapeCreatorVector(iEditor* apEditor);

  void OnMouseDown(const cEdViewportClick* apClick) override;
  void OnMouseUp(const cEdViewportClick* apClick) override;
  void Draw(cRendererCallbackFunctions* apFunctions) override;
  void Update() override;
  bool IsDone() const override;

  cVector3f GetStart() const { return mvPoints.empty() ? cVector3f(0, 0, 0) : mvPoints[0]; }
  cVector3f GetEnd() const;
};

}  // namespace vyke
