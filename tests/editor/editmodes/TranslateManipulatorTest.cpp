#include "editor/editmodes/TranslateManipulator.h"

#include <gtest/gtest.h>

#include "tests/editor/editmodes/ManipulatorTestSupport.h"

namespace vyke::test {
namespace {

class TranslateManipulatorTest : public cManipulatorFixture {
 protected:
  void SetUp() override {
    cManipulatorFixture::SetUp();
    cTranslateManipulator::SetLocalCoordSystem(false);
    mpBox = MakeBox(u"Crate");
    mpBox->SetTranslation(mvStart);
    Attach(new cTranslateManipulator(), mpBox);
  }
  void TearDown() override { cTranslateManipulator::SetLocalCoordSystem(false); }
  // The on-screen size at the box: 0.25 of its distance from the camera.
  float Size() const { return 0.25f * (10 - mvStart.z); }

  cVector3f mvStart = cVector3f(0.1f, 0.3f, 0.05f);
  cBox* mpBox = nullptr;
};

TEST_F(TranslateManipulatorTest, TheYArrowMovesAndSnapsOnlyY) {
  for (bool bSnap : {false, true}) {
    SCOPED_TRACE(bSnap);
    mOwner.mbSnap = bSnap;
    const cVector3f vGrab = mvStart + cVector3f(0, 0.5f * Size(), 0);
    ASSERT_TRUE(Drag(vGrab, vGrab + cVector3f(0.4f, 0.8f, 0)));
    // x and z keep their off-grid values; y moved by the drag, on the grid when snapping.
    // The drag plane lies on the arrow's near side, so the perspective takes a little off
    // the move; snapped it is exact.
    EXPECT_EQ(mpBox->GetTranslation().x, mvStart.x);
    EXPECT_EQ(mpBox->GetTranslation().z, mvStart.z);
    if (bSnap) {
      EXPECT_FLOAT_EQ(mpBox->GetTranslation().y, 1.0f);
    } else {
      EXPECT_NEAR(mpBox->GetTranslation().y, 1.1f, 0.04f);
    }
    EXPECT_EQ(UndoSteps(), 1u);
    mpHandler->Undo();
    ExpectVectorNear(mpBox->GetTranslation(), mvStart, 1e-6f);
  }
}

TEST_F(TranslateManipulatorTest, AStillClickOnAnArrowAddsNoStep) {
  // Also with snapping on: the box stands off the grid and is not snapped by a click.
  for (bool bSnap : {false, true}) {
    SCOPED_TRACE(bSnap);
    mOwner.mbSnap = bSnap;
    const cVector3f vGrab = mvStart + cVector3f(0, 0.5f * Size(), 0);
    mOwner.MouseOver(vGrab);
    Frame();
    ASSERT_TRUE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
    EXPECT_TRUE(mpManipulator->IsActive());
    Frame();
    EXPECT_FALSE(mpManipulator->OnMouseUp(iScnObjManipulator::kButtonLeft));
    EXPECT_FALSE(mpManipulator->IsActive());
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_EQ(mpBox->GetTranslation(), mvStart);
  }
}

TEST_F(TranslateManipulatorTest, TheDragShowsLiveAndTheReleaseLeavesOneStepToTheEnd) {
  const cVector3f vGrab = mvStart + cVector3f(0.5f * Size(), 0, 0);
  mOwner.MouseOver(vGrab);
  Frame();
  ASSERT_TRUE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
  mOwner.MouseOver(vGrab + cVector3f(1, 0, 0));
  Frame();
  // The target follows the mouse while the drag is on...
  ExpectVectorNear(mpBox->GetTranslation(), mvStart + cVector3f(1, 0, 0), 0.04f);
  EXPECT_EQ(mpBox->GetTranslation().y, mvStart.y);
  EXPECT_TRUE(mpManipulator->HasTransformChanged());
  Release();
  // ...and the action the release hands over puts it there for good.
  const cVector3f vEnd = mpBox->GetTranslation();
  EXPECT_NEAR(vEnd.x, mvStart.x + 1, 0.04f);
  EXPECT_EQ(UndoSteps(), 1u);
  mpHandler->Undo();
  EXPECT_EQ(mpBox->GetTranslation(), mvStart);
  mpHandler->Redo();
  EXPECT_EQ(mpBox->GetTranslation(), vEnd);
}

TEST_F(TranslateManipulatorTest, TheXZSquareSnapsXAndZAndLeavesY) {
  // Looking straight down onto the square between the X and Z arrows.
  mOwner.mCamera.SetPosition(mvStart + cVector3f(0, 10, 0));
  mOwner.mCamera.SetPitch(cMath::ToRad(-90));
  mOwner.mbSnap = true;
  const float fSize = 0.25f * 10;
  const cVector3f vGrab = mvStart + cVector3f(0.15f * fSize, 0, 0.15f * fSize);
  ASSERT_TRUE(Drag(vGrab, vGrab + cVector3f(0.6f, 0, 1.3f)));
  ExpectVectorNear(mpBox->GetTranslation(), cVector3f(0.75f, mvStart.y, 1.25f));
}

TEST_F(TranslateManipulatorTest, LocalArrowsFollowTheTargetAndSnapEveryCoordinateTheyMove) {
  cTranslateManipulator::SetLocalCoordSystem(true);
  mOwner.mbSnap = true;
  // From above, where the turned X and Z arrows lie apart on screen.
  mOwner.mCamera.SetPosition(mvStart + cVector3f(0, 10, 0));
  mOwner.mCamera.SetPitch(cMath::ToRad(-90));
  mpBox->SetRotation(cVector3f(0, cMath::ToRad(45), 0));
  // The X arrow turned 45° about Y points along (cos 45, 0, -sin 45).
  const cVector3f vAxis = cMath::MatrixMul(mpBox->GetRotationMatrix(), cVector3f(1, 0, 0));
  const cVector3f vGrab = mvStart + vAxis * (0.5f * 0.25f * 10);
  ASSERT_TRUE(Drag(vGrab, vGrab + vAxis * 1.2f));
  // Unsnapped about (0.95, 0.3, -0.8): the arrow moves x and z, so both land on the grid.
  ExpectVectorNear(mpBox->GetTranslation(), cVector3f(1.0f, mvStart.y, -0.75f), 1e-5f);
}

TEST_F(TranslateManipulatorTest, HoveringASquareLightsItsTwoArrows) {
  struct cRecordingCanvas : iEdManipulatorCanvas {
    void SetDepthTestActive(bool) override {}
    void SetDepthWriteActive(bool) override {}
    void SetModelMatrix(const cMatrixf*) override {}
    void SetModelViewMatrix(const cMatrixf&) override {}
    void DrawVertexBufferFlat(iVertexBuffer*, const cMatrixf&, const cColor& aColor) override {
      mvColors.push_back(aColor);
    }
    void DrawLine(const cVector3f&, const cVector3f&, const cColor&) override {}
    void DrawCircle(int, const cVector3f&, float, const cColor&, int) override {}
    void DrawSphereAxisColors(const cVector3f&, float, const cColor&, const cColor&, const cColor&, int) override {}
    std::vector<cColor> mvColors;
  } canvas;
  const cVector3f vInSquare = mvStart + cVector3f(0.15f * Size(), 0.15f * Size(), 0);
  mOwner.MouseOver(vInSquare);
  Frame();
  cEdManipulatorView view;
  mOwner.GetFocusedView(view);
  mpManipulator->Draw(view, &canvas);
  // Three arrows are drawn, the squares draw nothing: X and Y yellow, Z in its own blue.
  ASSERT_EQ(canvas.mvColors.size(), 3u);
  EXPECT_EQ(canvas.mvColors[0], cColor(1, 1, 0, 1));
  EXPECT_EQ(canvas.mvColors[1], cColor(1, 1, 0, 1));
  EXPECT_EQ(canvas.mvColors[2], cColor(0, 0, 1, 1));
}

}  // namespace
}  // namespace vyke::test
