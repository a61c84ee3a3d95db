#pragma once

// A camera-driven stand-in for the select mode: it gives the manipulators the view through a
// real camera with the mouse over a chosen world point, and plays presses, moves and releases
// over the scene world of the world's tests, adding each transform action to the undo history
// as the select mode does.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "editor/editmodes/EdManipulatorCanvas.h"
#include "editor/editmodes/EdManipulatorOwner.h"
#include "editor/editmodes/EdManipulatorView.h"
#include "editor/editmodes/ScnObjManipulator.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdUndoContext.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {

class cCameraOwner : public iEdManipulatorOwner {
 public:
  cCameraOwner() {
    mCamera.SetFOV(cMath::ToRad(60));
    mCamera.SetAspect(mvSize.x / mvSize.y);
    mCamera.SetPosition(cVector3f(0, 0, 10));
  }

  bool GetFocusedView(cEdManipulatorView& aView) override {
    aView = cEdManipulatorView::FromCamera(&mCamera, mvMouse, mvSize);
    return true;
  }
  bool IsSnapActive() const override { return mbSnap; }
  float GetSnapSeparation() const override { return 0.25f; }
  bool IsSelectorBusy() const override { return mbSelectorBusy; }
  void CancelSelector() override { ++mlCancels; }

  // The pixel (top-left origin) the camera shows the world point at.
  cVector2f PixelOf(const cVector3f& avPos) {
    const cMatrixf mtx = cMath::MatrixMul(mCamera.GetProjectionMatrix(), mCamera.GetViewMatrix());
    const cVector3f v = cMath::MatrixMulDivideW(mtx, avPos);
    return cVector2f((v.x + 1) * 0.5f * mvSize.x, (1 - v.y) * 0.5f * mvSize.y);
  }
  void MouseOver(const cVector3f& avPos) { mvMouse = PixelOf(avPos); }

  cCamera mCamera;
  cVector2f mvSize = cVector2f(800, 600);
  cVector2f mvMouse = cVector2f(400, 300);
  bool mbSnap = false;
  bool mbSelectorBusy = false;
  int mlCancels = 0;
};

class cManipulatorFixture : public cScnWorldFixture {
 protected:
  void Attach(iScnObjManipulator* apManipulator, iEdScnObject* apTarget) {
    mpManipulator.reset(apManipulator);
    mpManipulator->Init();
    mpManipulator->SetOwner(&mOwner);
    mpManipulator->SetTargetObject(apTarget);
  }
  void Frame() { mpManipulator->Update(1.0f / 60); }
  // Hover, press, move and release as the select mode does; true when a drag was taken.
  bool Drag(const cVector3f& avFrom, const cVector3f& avTo) {
    mOwner.MouseOver(avFrom);
    Frame();
    if (!mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft)) return false;
    mOwner.MouseOver(avTo);
    Frame();
    Release();
    return true;
  }
  void Release() {
    if (mpManipulator->IsActive() && mpManipulator->OnMouseUp(iScnObjManipulator::kButtonLeft)) {
      mpHandler->AddAction(mpManipulator->CreateTransformAction());
    }
  }
  size_t UndoSteps() const { return mpHandler->GetCurrentContext()->GetUndoNum(); }

  cCameraOwner mOwner;
  std::unique_ptr<iScnObjManipulator> mpManipulator;
};

inline void ExpectVectorNear(const cVector3f& avA, const cVector3f& avB, float afTolerance = 1e-3f) {
  EXPECT_NEAR(avA.x, avB.x, afTolerance);
  EXPECT_NEAR(avA.y, avB.y, afTolerance);
  EXPECT_NEAR(avA.z, avB.z, afTolerance);
}

}  // namespace vyke::test
