#pragma once

// cScaleManipulator: scales the selection. Three box-ended axes along the target's own axes
// change the scale along that axis by the distance dragged; the circle around the centre
// scales uniformly by the ratio of the mouse's distance from the centre now and at the press.
// Every scale component snaps to steps of 0.25 while grid snapping is on and stays at least
// 0.001. A target whose type scales uniformly only shows the circle alone.

#include "editor/editmodes/ManipulatorShape.h"
#include "editor/editmodes/ScnObjManipulator.h"

namespace vyke {

class cMeshManager;
class cScaleManipulator;
class iVertexBuffer;

class cScaleAxis : public iManipulatorComponent {
 public:
  cScaleAxis(cScaleManipulator* apManipulator, const cMatrixf& a_mtxAxis, iVertexBuffer* apDrawBuffer);
  ~cScaleAxis() override;

  void Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) override;
  bool HitTest(const cEdManipulatorView& aView, float* apT) override;
  bool OnStartDrag() override;
  void UpdateDrag() override;

  const cVector3f& GetDirection() const { return mvDirection; }

 private:
  cMatrixf GetWorldMatrix(float afSize) const;

  cVector3f mvDirection;
  iVertexBuffer* mpDrawBuffer;
  cManipulatorShape mCollision;
  cMatrixf m_mtxAxis;
  bool mbHit = false;
  cVector3f mvHitPoint = cVector3f(0, 0, 0);
};

class cUniformScaler : public iManipulatorComponent {
 public:
  // Below this start distance the press lay on the centre itself, where no ratio exists.
  static constexpr float kMinStartDistance = 1e-5f;

  explicit cUniformScaler(cScaleManipulator* apManipulator);

  void Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) override;
  bool HitTest(const cEdManipulatorView& aView, float* apT) override;
  // Refused when the mouse ray passes through the centre: the scale factor would divide by 0.
  bool OnStartDrag() override;
  void UpdateDrag() override;

 private:
  bool mbHit = false;
  cVector3f mvHitPoint = cVector3f(0, 0, 0);
  float mfStartDistance = 0;
  float mfStartDistanceInv = 0;
};

class cScaleManipulator : public iScnObjManipulator {
 public:
  static constexpr float kSnapStep = 0.25f;
  static constexpr float kMinScale = 0.001f;

  explicit cScaleManipulator(const tString& asName = "GenericScale", cMeshManager* apMeshManager = nullptr,
                             int alKind = eKind_Scale);

  void CreateComponents() override;
  bool HasTransformChanged() override;
  void Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) override;
  iEdAction* CreateTransformAction() override;

  // ---- What the components share with the manipulator ----
  float GetHitTestSize() const { return GetAxisHitTestSize(); }
  float GetDrawSize() const { return mfDrawSize; }
  const cVector3f& GetViewPosition() const { return mvViewPosition; }
  const cMatrixf& GetTargetRotation() const { return GetAxisTargetRotation(); }
  void SetDragPlane(const cPlanef& aPlane) { mDragPlane = aPlane; }
  const cPlanef& GetDragPlane() const { return mDragPlane; }
  void SetStartHit(const cVector3f& avX) { mvStartHit = avX; }
  const cVector3f& GetStartHit() const { return mvStartHit; }
  void SetCurrentHit(const cVector3f& avX) { mvCurrentHit = avX; }
  const cVector3f& GetCurrentHit() const { return mvCurrentHit; }
  const cVector3f& GetStartScale() const { return mvStartScale; }
  // Snapped and raised to the least scale, component by component.
  void SetCurrentScale(const cVector3f& avX);
  const cVector3f& GetCurrentScale() const { return mvCurrentScale; }
  // Where the whole mouse ray meets the drag plane; false when it runs parallel.
  bool IntersectDragPlane(cVector3f& avPos) const;

 protected:
  void UpdateTransform(float afTimeStep) override { UpdateAxisHandles(afTimeStep); }
  void StoreStartTransform() override;
  void StoreEndTransform() override;
  void ApplyCurrentTransform() override;
  void RestoreStartTransform() override;
  void UpdateGizmoTransform(float afTimeStep) override;
  void OnSetTargetObject(iEdScnObject* apTarget) override;
  // The axis handle drawn with the manipulator's mesh, for manipulators that lay out their own.
  cScaleAxis* NewAxis(const cMatrixf& a_mtxAxis);
  // What a drag started from and has reached, for manipulators that drag another value.
  void SetStartScale(const cVector3f& avX) { mvStartScale = mvCurrentScale = avX; }
  void SetReachedScale(const cVector3f& avX) { mvCurrentScale = avX; }

 private:
  cMeshManager* mpMeshManager;
  cVector3f mvStartHit = cVector3f(0, 0, 0);
  cVector3f mvCurrentHit = cVector3f(0, 0, 0);
  float mfDrawSize = 1;
  cPlanef mDragPlane;
  cVector3f mvViewPosition = cVector3f(0, 0, 0);
  cVector3f mvStartScale = cVector3f(1, 1, 1);
  cVector3f mvCurrentScale = cVector3f(1, 1, 1);
  cVector3f mvEndScale = cVector3f(1, 1, 1);
};

}  // namespace vyke
