// Where two rings of the rotate manipulator cover the same pixel, the ring nearer to the camera is
// the one hovered, whichever of the two the manipulator tests first.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/editmodes/RotateManipulator.h"
#include "tests/editor/editmodes/ManipulatorTestSupport.h"

namespace vyke::test {
namespace {

class RotateManipulatorOverlapTest : public cManipulatorFixture {
 protected:
  void SetUp() override {
    cManipulatorFixture::SetUp();
    mpBox = MakeBox(u"Crate");
    Attach(new cRotateManipulator(), mpBox);
  }
  auto* Rotate() { return static_cast<cRotateManipulator*>(mpManipulator.get()); }

  cBox* mpBox = nullptr;
};

TEST_F(RotateManipulatorOverlapTest, TheNearerOfTwoOverlappingRingsIsHovered) {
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
