#include "editor/editmodes/RotateManipulator.h"

#include <gtest/gtest.h>

#include <cmath>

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

// Where two rings cover the same pixel, the ring nearer to the camera is the one hovered,
// whichever of the two the manipulator tests first.
TEST_F(RotateManipulatorTest, TheNearerOfTwoOverlappingRingsIsHovered) {
  // The camera looks down -z from (0, h, D), so the rings have the radius r = D / 4 on screen
  // (a quarter of the target's depth). The mouse is over P, 60° round the ring in the world's
  // x-z plane on its near side; h is chosen so that the ray through P goes on to cross the
  // ring in the x-y plane at Q, farther away but still in front of the target's centre:
  //   Q = C + t (P - C) with Q.z = 0 gives t = 4 / (4 - sin a), and |Q| = r gives
  //   h² sin² a = D² ((4 - sin a)² / 16 - cos² a).
  const float fD = 10, fR = fD / 4;
  const float fSin = std::sin(cMath::ToRad(60)), fCos = std::cos(cMath::ToRad(60));
  const float fH = fD * std::sqrt((4 - fSin) * (4 - fSin) / 16 - fCos * fCos) / fSin;
  const cVector3f vCamera(0, fH, fD);
  const cVector3f vP(fR * fCos, 0, fR * fSin);
  const float fT = 4 / (4 - fSin);
  const cVector3f vQ = vCamera + (vP - vCamera) * fT;
  mOwner.mCamera.SetPosition(vCamera);
  // Q lies on the x-y ring and on the same pixel as P.
  ASSERT_NEAR(vQ.z, 0, 1e-4f);
  ASSERT_NEAR(std::sqrt(vQ.x * vQ.x + vQ.y * vQ.y), fR, 1e-4f);
  ASSERT_NEAR(mOwner.PixelOf(vP).x, mOwner.PixelOf(vQ).x, 0.01f);
  ASSERT_NEAR(mOwner.PixelOf(vP).y, mOwner.PixelOf(vQ).y, 0.01f);

  // Unturned, the x-z ring is the Y ring and the x-y ring the Z ring. Turned a quarter about
  // X, the two swap: the nearer ring is then the one tested last.
  struct tCase {
    float mfTurnX;
    int mlNearer;
    int mlFarther;
  };
  for (const tCase& c : {tCase{0, 1, 2}, tCase{90, 2, 1}}) {
    SCOPED_TRACE(c.mfTurnX);
    mpBox->SetRotation(cVector3f(cMath::ToRad(c.mfTurnX), 0, 0));
    mOwner.MouseOver(vP);
    Frame();
    EXPECT_TRUE(Rotate()->IsRingHovered(c.mlNearer));
    EXPECT_FALSE(Rotate()->IsRingHovered(c.mlFarther));
    EXPECT_FALSE(Rotate()->IsRingHovered(0));
    // The farther ring alone, off the nearer one, is hovered there.
    mOwner.MouseOver(cVector3f(vQ.x, -vQ.y, vQ.z));
    Frame();
    EXPECT_TRUE(Rotate()->IsRingHovered(c.mlFarther));
    // A press takes the nearer ring.
    mOwner.MouseOver(vP);
    Frame();
    ASSERT_TRUE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
    EXPECT_TRUE(Rotate()->IsRingGrabbed(c.mlNearer));
    EXPECT_FALSE(Rotate()->IsRingGrabbed(c.mlFarther));
    Release();
  }
}

}  // namespace
}  // namespace vyke::test
