#include "editor/editmodes/EdShapeCreator.h"

#include <gtest/gtest.h>

#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdViewportPane.h"

namespace vyke {
namespace {

// A creator that reads a scripted view instead of a viewport, on a grid of its own.
template <class tCreator>
class cScripted : public tCreator {
 public:
  cScripted() : tCreator(nullptr), mGrid(nullptr) {
    mGrid.SetAxis(1);
    mView.mpGrid = &mGrid;
  }
  // Moves the mouse on the grid plane and updates, as a frame does.
  void MoveTo(const cVector3f& avPos) {
    mView.mvMouseWorldPos = avPos;
    this->Update();
  }
  // A mouse ray for the height phase, then an update.
  void Ray(const cVector3f& avStart, const cVector3f& avEnd) {
    mView.mvRayStart = avStart;
    mView.mvRayEnd = avEnd;
    this->Update();
  }
  void Press(bool abLeft = true) {
    cEdViewportClick click;
    click.mbLeft = abLeft;
    click.mbRight = !abLeft;
    this->OnMouseDown(&click);
  }
  void Release(bool abLeft = true) {
    cEdViewportClick click;
    click.mbLeft = abLeft;
    click.mbRight = !abLeft;
    this->OnMouseUp(&click);
  }

  cEdGrid mGrid;
  cShapeCreatorView mView;

 protected:
  bool ReadView(iEdViewport*, cShapeCreatorView* apView) override {
    *apView = mView;
    return true;
  }
};

void ExpectVec(const cVector3f& avActual, const cVector3f& avExpected) {
  EXPECT_NEAR(avActual.x, avExpected.x, 1e-5f);
  EXPECT_NEAR(avActual.y, avExpected.y, 1e-5f);
  EXPECT_NEAR(avActual.z, avExpected.z, 1e-5f);
}

class EdShapeCreatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mbOldSnap = cEdGrid::GetSnapEnabled();
    mfOldSeparation = cEdGrid::GetSnapSeparation();
    cEdGrid::SetSnapEnabled(false);
  }
  void TearDown() override {
    cEdGrid::SetSnapEnabled(mbOldSnap);
    cEdGrid::SetSnapSeparation(mfOldSeparation);
  }
  bool mbOldSnap = true;
  float mfOldSeparation = 0.25f;
};

TEST_F(EdShapeCreatorTest, BoxClickWithoutDragEndsWithDefaultSize) {
  cScripted<cBoxCreator> box;
  EXPECT_EQ(box.GetName(), u"Box");
  box.MoveTo(cVector3f(2, 0, 3));
  box.Press();
  EXPECT_TRUE(box.IsBusy());
  box.MoveTo(cVector3f(2.00005f, 0, 3));  // within 1e-4
  box.Release();
  ASSERT_TRUE(box.IsDone());
  ExpectVec(box.GetCenter(), cVector3f(2, 0, 3));
  ExpectVec(box.GetSize(), cVector3f(1, 1, 1));
  box.Reset();
  EXPECT_FALSE(box.IsBusy());

  // Disabled: a right click fixes nothing; one left click places the default size where the
  // button came up.
  box.SetEnabled(false);
  box.SetDefaultSize(cVector3f(4, 5, 6));
  box.Press(false);
  box.Release(false);
  EXPECT_FALSE(box.IsDone());
  box.Press();
  box.MoveTo(cVector3f(7, 0, 1));
  box.Release();
  ASSERT_TRUE(box.IsDone());
  ExpectVec(box.GetCenter(), cVector3f(7, 0, 1));
  ExpectVec(box.GetSize(), cVector3f(4, 5, 6));
}

TEST_F(EdShapeCreatorTest, BoxHeightPhaseFollowsTheRayAlongTheGridAxis) {
  cScripted<cBoxCreator> box;
  box.mView.mvCameraRight = cVector3f(1, 0, 0);
  box.MoveTo(cVector3f(0, 0, 0));
  box.Press();
  box.MoveTo(cVector3f(2, 0, 1));
  box.Release();
  ASSERT_FALSE(box.IsDone());
  EXPECT_EQ(box.GetGridAxis(), 1);

  // Height plane: normal right x y = (0, 0, 1) through the current point (2, 0, 1), so z = 1.
  // The ray meets it at (5, 3, 1), half-way: the height 3 is kept, x and z are the corner's.
  box.Ray(cVector3f(5, 3, 10), cVector3f(5, 3, -10));
  ExpectVec(box.GetCurrentPoint(), cVector3f(2, 3, 1));
  ExpectVec(box.GetPlanePoint(), cVector3f(5, 3, 1));

  // A ray that meets the plane beyond its end moves the point there, the plane point stays.
  box.Ray(cVector3f(5, 4, 10), cVector3f(5, 4, 5));
  ExpectVec(box.GetCurrentPoint(), cVector3f(5, 4, 1));
  ExpectVec(box.GetPlanePoint(), cVector3f(5, 3, 1));
  // A ray parallel to the plane changes nothing.
  box.Ray(cVector3f(0, 9, 1), cVector3f(1, 9, 1));
  ExpectVec(box.GetCurrentPoint(), cVector3f(5, 4, 1));

  // A right press in the height phase drops the second corner: back to the base phase.
  box.Press(false);
  EXPECT_EQ(box.GetPoints().size(), 1u);
  EXPECT_FALSE(box.IsDone());
  box.MoveTo(cVector3f(2, 0, 1));
  box.Release();
  box.Ray(cVector3f(5, 3, 10), cVector3f(5, 3, -10));
  box.Press();
  ASSERT_TRUE(box.IsDone());
  ExpectVec(box.GetCenter(), cVector3f(1, 1.5f, 0.5f));
  ExpectVec(box.GetSize(), cVector3f(2, 3, 1));
}

TEST_F(EdShapeCreatorTest, BoxHeightSnapsToTheSeparation) {
  cEdGrid::SetSnapEnabled(true);
  cEdGrid::SetSnapSeparation(0.5f);
  cScripted<cBoxCreator> box;
  box.MoveTo(cVector3f(0.1f, 0, -0.1f));  // snapped to (0, 0, 0)
  box.Press();
  box.MoveTo(cVector3f(1.9f, 0, 1.2f));  // snapped to (2, 0, 1)
  box.Release();
  box.Ray(cVector3f(5, 1.3f, 10), cVector3f(5, 1.3f, -10));  // height 1.3 -> 1.5
  box.Press();
  ASSERT_TRUE(box.IsDone());
  ExpectVec(box.GetPoints()[2], cVector3f(2, 1.5f, 1));
  ExpectVec(box.GetSize(), cVector3f(2, 1.5f, 1));
}

TEST_F(EdShapeCreatorTest, SphereRadiusFromDragOrDefault) {
  cScripted<cSphereCreator> sphere;
  // Press at the centre, drag to a 3-4-5 distance, release.
  sphere.MoveTo(cVector3f(1, 0, 1));
  sphere.Press();
  sphere.MoveTo(cVector3f(4, 0, 5));
  EXPECT_FALSE(sphere.IsDone());
  sphere.Release();
  ASSERT_TRUE(sphere.IsDone());
  ExpectVec(sphere.GetCenter(), cVector3f(1, 0, 1));
  EXPECT_NEAR(sphere.GetRadius(), 5.0f, 1e-5f);
  sphere.Reset();

  // A click without drag, even with no update between press and release, gives the default.
  sphere.mView.mvMouseWorldPos = cVector3f(-2, 0, 3);
  sphere.Press();
  sphere.Release();
  ASSERT_TRUE(sphere.IsDone());
  ExpectVec(sphere.GetCenter(), cVector3f(-2, 0, 3));
  EXPECT_FLOAT_EQ(sphere.GetRadius(), 1.0f);
  // A right press takes the last point back.
  sphere.Press(false);
  EXPECT_FALSE(sphere.IsDone());
  ExpectVec(sphere.GetCenter(), cVector3f(0, 0, 0));
}

TEST_F(EdShapeCreatorTest, VectorEndsAtSecondOrThirdPoint) {
  cScripted<cEdShapeCreatorVector> vector;
  vector.MoveTo(cVector3f(1, 0, 1));
  vector.Press();
  vector.Release();  // the first two points coincide: done, the end is the second point
  ASSERT_TRUE(vector.IsDone());
  ExpectVec(vector.GetEnd(), cVector3f(1, 0, 1));
  vector.Reset();

  // The vector uses the grid's current axis: x here, so the height runs along x.
  vector.mGrid.SetAxis(0);
  vector.mView.mvCameraRight = cVector3f(0, 0, 1);  // normal z x x = (0, 1, 0)
  vector.MoveTo(cVector3f(0, 0, 0));
  vector.Press();
  vector.MoveTo(cVector3f(0, 2, 2));
  vector.Release();
  // Plane y = 2 through the current point; the ray meets it at (3, 2, 7).
  vector.Ray(cVector3f(3, 4, 7), cVector3f(3, 0, 7));
  vector.Press();
  vector.Release();
  ASSERT_TRUE(vector.IsDone());
  ExpectVec(vector.GetStart(), cVector3f(0, 0, 0));
  ExpectVec(vector.GetEnd(), cVector3f(3, 2, 2));
}

}  // namespace
}  // namespace vyke
