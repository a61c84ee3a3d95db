#include "editor/editmodes/RotateManipulator.h"

#include <gtest/gtest.h>

#include "tests/editor/editmodes/ManipulatorTestSupport.h"

namespace vyke::test {
namespace {

class RotateManipulatorTest : public cManipulatorFixture {
 protected:
  void SetUp() override {
    cManipulatorFixture::SetUp();
    mpBox = MakeBox(u"Crate");
    Attach(new cRotateManipulator(), mpBox);
  }
  auto* Rotate() { return static_cast<cRotateManipulator*>(mpManipulator.get()); }
  // A point of the Z ring, which faces the camera, off the other rings.
  cVector3f OnZRing() const {
    const float fSize = 0.25f * 10;
    return cVector3f(fSize * std::cos(cMath::ToRad(45)), fSize * std::sin(cMath::ToRad(45)), 0);
  }
  // Grabs the Z ring and moves the mouse up the screen by that many pixels.
  void TurnZ(float afPixels) {
    mOwner.MouseOver(OnZRing());
    Frame();
    ASSERT_TRUE(Rotate()->IsRingHovered(2));
    ASSERT_TRUE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
    mOwner.mvMouse.y -= afPixels;
    Frame();
  }

  cBox* mpBox = nullptr;
};

TEST_F(RotateManipulatorTest, HundredPixelsAlongTheRingTurnOneRadianInFifteenDegreeStepsWhenSnapping) {
  // At 45° on the ring its screen direction is (1, -1)/√2: 100 pixels up turn by 1/√2 rad,
  // which snaps to 45°.
  struct Case {
    bool mbSnap;
    float mfAngle;
  };
  for (const Case& c : {Case{false, 1 / std::sqrt(2.0f)}, Case{true, cMath::ToRad(45)}}) {
    SCOPED_TRACE(c.mbSnap);
    mOwner.mbSnap = c.mbSnap;
    TurnZ(100);
    EXPECT_NEAR(mpBox->GetRotation().z, c.mfAngle, 1e-3f);
    EXPECT_NEAR(mpBox->GetRotation().x, 0, 1e-5f);
    ASSERT_TRUE(mpManipulator->OnMouseUp(iScnObjManipulator::kButtonLeft));
    // Back at the start until the action sets the end rotation.
    EXPECT_EQ(mpBox->GetRotation(), cVector3f(0, 0, 0));
    mpHandler->AddAction(mpManipulator->CreateTransformAction());
    EXPECT_NEAR(mpBox->GetRotation().z, c.mfAngle, 1e-3f);
    EXPECT_EQ(UndoSteps(), 1u);
    mpHandler->Undo();
    EXPECT_EQ(mpBox->GetRotation(), cVector3f(0, 0, 0));
  }
}

TEST_F(RotateManipulatorTest, SnappedAnglesAreWholeSteps) {
  mOwner.mbSnap = true;
  const float fStep = cMath::ToRad(15);
  for (float fPixels : {5.0f, 20.0f, 33.0f, 140.0f}) {
    SCOPED_TRACE(fPixels);
    TurnZ(fPixels);
    const float fSteps = mpBox->GetRotation().z / fStep;
    EXPECT_NEAR(fSteps, std::round(fSteps), 1e-3f);
    mpManipulator->OnMouseUp(iScnObjManipulator::kButtonLeft);
  }
}

TEST_F(RotateManipulatorTest, TheYRingOfATiltedTargetTurnsAboutItsOwnAxis) {
  mpBox->SetRotation(cVector3f(cMath::ToRad(30), 0, 0));
  const cMatrixf mtxStart = mpBox->GetRotationMatrix();
  // Grab the tilted Y ring on its near side, off the other rings, and drag sideways.
  const float fC = 0.25f * 10 * std::cos(cMath::ToRad(45));
  const cVector3f vNear = cMath::MatrixMul(mtxStart, cVector3f(fC, 0, fC));
  mOwner.MouseOver(vNear);
  Frame();
  ASSERT_TRUE(Rotate()->IsRingHovered(1));
  ASSERT_TRUE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
  mOwner.mvMouse.x += 60;
  Frame();
  // The target's own Y axis stays where it was; its X axis turned about it.
  const cMatrixf mtxNow = mpBox->GetRotationMatrix();
  ExpectVectorNear(cMath::MatrixMul(mtxNow, cVector3f(0, 1, 0)), cMath::MatrixMul(mtxStart, cVector3f(0, 1, 0)));
  EXPECT_LT(cMath::Vector3Dot(cMath::MatrixMul(mtxNow, cVector3f(1, 0, 0)), cVector3f(1, 0, 0)), 0.99f);
}

TEST_F(RotateManipulatorTest, TheFarHalfOfARingCannotBeGrabbed) {
  // From above and in front, the flat Y ring shows both halves; only the near one is taken.
  mOwner.mCamera.SetPosition(cVector3f(0, 5, 10));
  mOwner.mCamera.SetPitch(-std::atan2(5.0f, 10.0f));
  const float fSize = 0.25f * std::sqrt(125.0f);
  const float fC = fSize * std::cos(cMath::ToRad(45));
  mOwner.MouseOver(cVector3f(fC, 0, fC));
  Frame();
  EXPECT_TRUE(Rotate()->IsRingHovered(1));
  mOwner.MouseOver(cVector3f(fC, 0, -fC));
  Frame();
  EXPECT_FALSE(Rotate()->IsRingHovered(0) || Rotate()->IsRingHovered(1) || Rotate()->IsRingHovered(2));
  EXPECT_FALSE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
}

TEST_F(RotateManipulatorTest, AStillClickStillHandsOverAnAction) {
  TurnZ(0);
  EXPECT_TRUE(mpManipulator->OnMouseUp(iScnObjManipulator::kButtonLeft));
  std::unique_ptr<iEdAction> pAction(mpManipulator->CreateTransformAction());
  EXPECT_NE(pAction, nullptr);
  EXPECT_FALSE(mpManipulator->HasTransformChanged());
}

}  // namespace
}  // namespace vyke::test
