#pragma once

// cTranslateManipulator: moves the selection. Three arrows drag it along X, Y and Z, three
// invisible squares between pairs of arrows drag it in their plane; the coordinates the grabbed
// handle moves snap to the grid. With local coordinates on, the handles follow the target's
// rotation.

#include <memory>
#include <vector>

#include "editor/editmodes/ManipulatorShape.h"
#include "editor/editmodes/ScnObjManipulator.h"

namespace vyke {

class cMeshManager;
class cTranslatePlane;
class iVertexBuffer;

class iTranslateComponent : public iManipulatorComponent {
 public:
  using iManipulatorComponent::iManipulatorComponent;

  virtual cPlanef GetDragPlane() = 0;
  virtual cVector3f GetDirection() = 0;
  // The point reduced to the component's freedom.
  virtual cVector3f ProjectPoint(const cVector3f& avPoint) = 0;
  virtual bool MovesX() = 0;
  virtual bool MovesY() = 0;
  virtual bool MovesZ() = 0;

  const cVector3f& GetHitPoint() const { return mvHitPoint; }

 protected:
  bool mbHit = false;
  cVector3f mvHitPoint = cVector3f(0, 0, 0);
};

class cTranslateAxis : public iTranslateComponent {
 public:
  // The arrow is modelled along +Y; the axis matrix turns it onto its axis.
  cTranslateAxis(iScnObjManipulator* apManipulator, const cMatrixf& a_mtxAxis, iVertexBuffer* apDrawBuffer);
  ~cTranslateAxis() override;

  void Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) override;
  bool HitTest(const cEdManipulatorView& aView, float* apT) override;
  cPlanef GetDragPlane() override;
  cVector3f GetDirection() override { return mvDirection; }
  cVector3f ProjectPoint(const cVector3f& avPoint) override;
  bool MovesX() override;
  bool MovesY() override;
  bool MovesZ() override;

  const cVector3f& GetBaseDirection() const { return mvBaseDirection; }
  void AddPlane(cTranslatePlane* apPlane) { mvPlanes.push_back(apPlane); }

 private:
  cMatrixf GetWorldMatrix(float afSize);
  // The arrow, or one of the squares using it, is the current component.
  bool IsLit() const;

  cVector3f mvDirection;
  cVector3f mvBaseDirection;
  iVertexBuffer* mpDrawBuffer;
  cManipulatorShape mCollision;
  cMatrixf m_mtxAxis;
  std::vector<cTranslatePlane*> mvPlanes;
};

class cTranslatePlane : public iTranslateComponent {
 public:
  static constexpr float kSize = 0.3f;

  cTranslatePlane(iScnObjManipulator* apManipulator, cTranslateAxis* apAxisA, cTranslateAxis* apAxisB);

  bool HitTest(const cEdManipulatorView& aView, float* apT) override;
  cPlanef GetDragPlane() override;
  cVector3f GetDirection() override { return mpAxisA->GetDirection() + mpAxisB->GetDirection(); }
  cVector3f ProjectPoint(const cVector3f& avPoint) override { return avPoint; }
  bool MovesX() override { return mpAxisA->MovesX() || mpAxisB->MovesX(); }
  bool MovesY() override { return mpAxisA->MovesY() || mpAxisB->MovesY(); }
  bool MovesZ() override { return mpAxisA->MovesZ() || mpAxisB->MovesZ(); }

 private:
  cTranslateAxis* mpAxisA;
  cTranslateAxis* mpAxisB;
};

class cTranslateManipulator : public iScnObjManipulator {
 public:
  // The arrows' drawing mesh comes from the mesh manager when one is given.
  explicit cTranslateManipulator(cMeshManager* apMeshManager = nullptr);

  // Process-wide, set by the edit pane's "Local coord system" box.
  static bool IsLocalCoordSystem() { return mbLocalCoordSystem; }
  static void SetLocalCoordSystem(bool abX) { mbLocalCoordSystem = abX; }

  void CreateComponents() override;
  bool HasTransformChanged() override;
  // Taken only while dragging; true when the target moved, so a still click adds no step.
  bool OnMouseUp(int alButtons) override;
  void Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) override;
  iEdAction* CreateTransformAction() override;

  float GetHitTestSize() const { return GetAxisHitTestSize(); }
  float GetDrawSize() const { return mfDrawSize; }
  const cMatrixf& GetTargetRotation() const { return GetAxisTargetRotation(); }
  const cVector3f& GetStartPosition() const { return mvStartPosition; }
  const cVector3f& GetEndPosition() const { return mvEndPosition; }

 protected:
  void UpdateTransform(float afTimeStep) override { UpdateAxisHandles(afTimeStep); }
  bool StartTransform() override;
  void StoreStartTransform() override;
  void StoreEndTransform() override;
  void ApplyCurrentTransform() override {}
  void RestoreStartTransform() override;
  void UpdateGizmoTransform(float afTimeStep) override;

 private:
  static inline bool mbLocalCoordSystem = false;

  cMeshManager* mpMeshManager;
  cVector3f mvStartHit = cVector3f(0, 0, 0);
  cVector3f mvOffset = cVector3f(0, 0, 0);
  cVector3f mvCurrentHit = cVector3f(0, 0, 0);
  float mfDrawSize = 1;
  cPlanef mDragPlane;
  cVector3f mvStartPosition = cVector3f(0, 0, 0);
  cVector3f mvEndPosition = cVector3f(0, 0, 0);
};

}  // namespace vyke
