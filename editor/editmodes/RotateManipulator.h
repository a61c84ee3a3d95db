#pragma once

// cRotateManipulator: turns the selection about its own axes. Three rings, one per local axis
// of the target, are grabbed and dragged along their direction on screen: 100 pixels turn by
// one radian, in 15° steps while grid snapping is on. The rings are tested and drawn by the
// manipulator itself, which has no components.

#include "editor/editmodes/ManipulatorShape.h"
#include "editor/editmodes/ScnObjManipulator.h"

namespace vyke {

class cRotateManipulator : public iScnObjManipulator {
 public:
  static constexpr float kSnapStepDegrees = 15;

  cRotateManipulator();

  void CreateComponents() override;
  bool HasTransformChanged() override;
  bool OnMouseDown(int alButtons) override;
  // Always taken while dragging, so even a still click gives a transform action.
  bool OnMouseUp(int alButtons) override;
  void Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) override;
  iEdAction* CreateTransformAction() override;

  bool IsRingHovered(int alAxis) const { return mbHovered[alAxis]; }
  bool IsRingGrabbed(int alAxis) const { return mbGrabbed[alAxis]; }
  const cVector3f& GetEndRotation() const { return mvEndRotation; }

 protected:
  void UpdateTransform(float afTimeStep) override;
  void StoreStartTransform() override {}
  void StoreEndTransform() override {}
  void ApplyCurrentTransform() override {}
  void RestoreStartTransform() override {}
  void UpdateGizmoTransform(float afTimeStep) override;

 private:
  void HoverTest();
  void SetFrontPlane(const cEdManipulatorView& aView);
  int GetGrabbedRing() const;

  cPlanef mFrontPlane;
  cVector3f mvWorldHit = cVector3f(0, 0, 0);
  cVector2f mvGrabMousePos = cVector2f(0, 0);
  cVector2f mvCurrentMousePos = cVector2f(0, 0);
  cVector3f mvAngles = cVector3f(0, 0, 0);
  cVector3f mvWorldTangent = cVector3f(0, 0, 0);
  cVector3f mvScreenTangent = cVector3f(0, 0, 0);
  cColor mHoveredColor = cColor(0.5f, 0.5f, 0, 1);
  cColor mGrabbedColor = cColor(1, 1, 0, 1);
  float mfDefaultSize = 3;
  float mfSize = 3;
  cMatrixf m_mtxWorldToRing = cMatrixf_Identity;
  bool mbHovered[3] = {false, false, false};
  cColor mRingColors[3];
  bool mbGrabbed[3] = {false, false, false};
  cManipulatorShape mRings[3];
  cVector3f mvStartRotation = cVector3f(0, 0, 0);
  cMatrixf m_mtxStartRotation = cMatrixf_Identity;
  cVector3f mvEndRotation = cVector3f(0, 0, 0);
  cVector3f mvRingHit = cVector3f(0, 0, 0);
};

}  // namespace vyke
