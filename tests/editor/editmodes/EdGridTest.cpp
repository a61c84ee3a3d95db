// The axis-aligned planes, the grid's lines and the process-wide snapping.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "editor/editmodes/EdGrid.h"
#include "engine/system/EngineConstants.h"

namespace vyke {
namespace {

// Checks cEdGrid at three levels: the process-wide snapping statics, the vertices BuildLines makes
// for drawing, and the plane with its axis, heights and undoable actions. Snapping on and a
// separation of 0.25 are the baseline for the expected numbers, so each test starts from them.
// Tests that need other values change the statics through cEdGrid, and those values then apply to
// every grid in the process.
class EdGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cEdGrid::SetSnapEnabled(true);
    cEdGrid::SetSnapSeparation(0.25f);
  }
  // Statics outlive the fixture, so the baseline is put back here too. Otherwise a test that ends
  // with snapping off would pass that on to whatever runs next in the process.
  void TearDown() override { SetUp(); }
};

// Counts OnChange calls, so a test can tell a setter that changed something from one that returned
// early.
class cCountingGrid : public cEdGrid {
 public:
  cCountingGrid() : cEdGrid(nullptr) {}
  void OnChange() override { ++mlChanges; }
  int mlChanges = 0;
};

TEST_F(EdGridTest, TheSeparationIsKeptBetweenATenthAndOne) {
  struct cCase {
    float mfSet;
    float mfSeparation;
    size_t mlLinesPerFamily;
  };
  // Out-of-range requests are clamped: 5 becomes 1 and 0.05 becomes 0.1. Lines per family are 40 /
  // separation + 1, since both edges get a line: 40 / 0.25 + 1 = 161.
  const cCase vCases[] = {{5, 1.0f, 41}, {0.05f, 0.1f, 401}, {0.25f, 0.25f, 161}, {1.0f, 1.0f, 41}, {0.5f, 0.5f, 81}};
  cEdGrid grid(nullptr);
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mfSet);
    cEdGrid::SetSnapSeparation(c.mfSet);
    EXPECT_FLOAT_EQ(cEdGrid::GetSnapSeparation(), c.mfSeparation);
    // The engine-wide separation and its reciprocal change with it.
    EXPECT_FLOAT_EQ(gfGridSnapSeparation, c.mfSeparation);
    EXPECT_FLOAT_EQ(gfGridSnapSeparationInv, 1.0f / c.mfSeparation);
    // Six vertices per line (three segments), two families.
    EXPECT_EQ(grid.BuildLines(cVector3f(0, 0, 0)).size(), c.mlLinesPerFamily * 2 * 6);
  }
}

TEST_F(EdGridTest, GridLinesFadeInAndOutAcrossTheSquareAroundTheCentre) {
  cEdGrid grid(nullptr);
  grid.SetAxis(1);
  grid.SetHeights(cVector3f(0, 2, 0));
  const auto vLines = grid.BuildLines(cVector3f(0.3f, 7, -1.1f));
  ASSERT_FALSE(vLines.empty());
  // The start corner is the snapped centre minus half the extent, on the grid height.
  const cVector3f vStart(cEdGrid::SnapValue(0.3f - 20, true, 0.25f), 2, cEdGrid::SnapValue(-1.1f - 20, true, 0.25f));
  // With -1.1 the z corner is -21.1, which snaps to -21; x goes from -19.7 to -19.75.
  EXPECT_EQ(vLines[0].mvPos, vStart);
  EXPECT_FLOAT_EQ(vLines[0].mColor.a, 0);
  EXPECT_FLOAT_EQ(vLines[1].mColor.a, 0.25f);
  // Each line is three vertex pairs, at 0 to 4, 4 to 36 and 36 to 40 units. Alpha rises to 0.25
  // over the first and is back at 0 at the far end.
  EXPECT_NEAR(vLines[1].mvPos.z, vStart.z + 4, 1e-4f);
  EXPECT_NEAR(vLines[3].mvPos.z, vStart.z + 36, 1e-4f);
  EXPECT_NEAR(vLines[5].mvPos.z, vStart.z + 40, 1e-4f);
  EXPECT_FLOAT_EQ(vLines[5].mColor.a, 0);
  // The second family runs along x from the same corner.
  EXPECT_NEAR(vLines[11].mvPos.x, vStart.x + 40, 1e-4f);
  for (const auto& vertex : vLines) EXPECT_FLOAT_EQ(vertex.mvPos.y, 2);

  grid.SetVisible(false);
  EXPECT_TRUE(grid.BuildLines(cVector3f(0, 0, 0)).empty());
}

TEST_F(EdGridTest, SnapToPlaneSnapsEveryComponentThenTakesTheHeight) {
  cEdGrid grid(nullptr);
  grid.SetAxis(1);
  grid.SetHeights(cVector3f(0, 2, 0));
  // x: 0.3 * 4 + 0.5 = 1.7, floored to 1, gives 0.25. y would snap to 1.0, but the grid height 2
  // replaces it.
  EXPECT_EQ(cEdGrid::SnapToPlane(&grid, cVector3f(0.3f, 1.12f, 7.0f), false), cVector3f(0.25f, 2.0f, 7.0f));
  cEdGrid::SetSnapEnabled(false);
  // With snapping off the height is applied only when the last argument forces it, so y stays 1.12
  // here and becomes 2 in the next call.
  EXPECT_EQ(cEdGrid::SnapToPlane(&grid, cVector3f(0.3f, 1.12f, 7.0f), false), cVector3f(0.3f, 1.12f, 7.0f));
  EXPECT_EQ(cEdGrid::SnapToPlane(&grid, cVector3f(0.3f, 1.12f, 7.0f), true), cVector3f(0.3f, 2.0f, 7.0f));
  EXPECT_FLOAT_EQ(cEdGrid::SnapValue(0.3f, true, 0.25f), 0.3f) << "snapping off leaves values alone";
}

TEST_F(EdGridTest, SnappingFloorsInFloatingPointAndLeavesNonFiniteValuesAlone) {
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  const float fInf = std::numeric_limits<float>::infinity();
  const float fHuge = 3.0e12f;  // far beyond the integer range
  const cVector3f vSnapped = cEdGrid::SnapVector(cVector3f(fHuge, -fInf, 0.6f), true, true, true);
  EXPECT_FLOAT_EQ(vSnapped.x, std::floor(fHuge * 4 + 0.5f) * 0.25f);
  EXPECT_EQ(vSnapped.y, -fInf);
  EXPECT_FLOAT_EQ(vSnapped.z, 0.5f);
  EXPECT_TRUE(std::isnan(cEdGrid::SnapValue(fNaN, true, 0.25f)));
  EXPECT_EQ(cEdGrid::SnapValue(fInf, true, 0.25f), fInf);
  EXPECT_FLOAT_EQ(cEdGrid::SnapValue(-fHuge, true, 1.0f), -fHuge);
  // Flooring matters below zero: -0.2 * 4 + 0.5 = -0.3 floors to -1, giving -0.25, where
  // truncation would give 0.
  EXPECT_FLOAT_EQ(cEdGrid::SnapValue(-0.2f, true, 0.25f), -0.25f);
  // Only the flagged components move.
  EXPECT_EQ(cEdGrid::SnapVector(cVector3f(0.3f, 0.3f, 0.3f), false, true, false), cVector3f(0.3f, 0.25f, 0.3f));
}

TEST_F(EdGridTest, PlanesKeepAHeightPerAxisAndSayWhichSideAPointIsOn) {
  cCountingGrid plane;
  plane.SetAxis(0);
  EXPECT_EQ(plane.mlChanges, 0) << "the current axis changes nothing";
  plane.SetHeights(cVector3f(1, 2, 3));
  plane.SetAxis(1);
  // One change from SetHeights and one from the move to axis 1.
  EXPECT_EQ(plane.mlChanges, 2);
  EXPECT_FLOAT_EQ(plane.GetHeight(), 2);
  EXPECT_EQ(tWString(plane.GetAxisName()), u"XZ");
  const cPlanef& eq = plane.GetPlane();
  EXPECT_FLOAT_EQ(eq.b, 1);
  // The plane equation is y - 2 = 0, so d is the negated height.
  EXPECT_FLOAT_EQ(eq.d, -2);
  // A point exactly on the plane counts as positive.
  EXPECT_TRUE(plane.IsOnPositiveSide(cVector3f(9, 2, 9)));
  EXPECT_FALSE(plane.IsOnPositiveSide(cVector3f(9, 1.999f, 9)));
  float fAbs = 0;
  // The return value is signed, -1 - 2 = -3, while the out parameter receives its magnitude.
  EXPECT_FLOAT_EQ(plane.GetDistance(cVector3f(0, -1, 0), &fAbs), -3);
  EXPECT_FLOAT_EQ(fAbs, 3);
  EXPECT_EQ(plane.ProjectToPlane(cVector3f(5, 5, 5)), cVector3f(5, 2, 5));
  plane.SetAxis(2);
  EXPECT_FLOAT_EQ(plane.GetHeight(), 3);
  // The name of each axis's plane, and none for what is no axis.
  const char16_t* const kNames[3] = {u"YZ", u"XZ", u"XY"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tWString(cCountingGrid::GetAxisName(i)), kNames[i]) << i;
  EXPECT_EQ(tWString(cCountingGrid::GetAxisName(-1)), u"");
  EXPECT_EQ(tWString(cCountingGrid::GetAxisName(3)), u"");
}

TEST_F(EdGridTest, PlaneActionsUndoAndRefuseWhatChangesNothing) {
  cCountingGrid plane;
  plane.SetAxis(1);
  std::unique_ptr<iEdAction> pSame(plane.CreateSetAxisAction(4));
  // Create reports whether there is anything to do; Do and Undo are called only on actions where
  // it returned true.
  EXPECT_FALSE(pSame->Create()) << "4 modulo 3 is the current axis";
  std::unique_ptr<iEdAction> pAxis(plane.CreateSetAxisAction(2));
  ASSERT_TRUE(pAxis->Create());
  pAxis->Do();
  EXPECT_EQ(plane.GetAxis(), 2);
  pAxis->Undo();
  EXPECT_EQ(plane.GetAxis(), 1);

  std::unique_ptr<iEdAction> pHeights(plane.CreateSetHeightsAction(cVector3f(0, 5, 0)));
  ASSERT_TRUE(pHeights->Create());
  pHeights->Do();
  EXPECT_FLOAT_EQ(plane.GetHeight(), 5);
  pHeights->Undo();
  EXPECT_FLOAT_EQ(plane.GetHeight(), 0);

  std::unique_ptr<iEdAction> pLow(cEdGrid::CreateSnapSeparationAction(&plane, 0.1f));
  // Refused although the current separation is 0.25, so this is not the unchanged-value case
  // above.
  EXPECT_FALSE(pLow->Create());
  std::unique_ptr<iEdAction> pHigh(cEdGrid::CreateSnapSeparationAction(&plane, 3));
  ASSERT_TRUE(pHigh->Create());
  pHigh->Do();
  // The requested 3 is accepted but clamped to 1, and Undo returns to the 0.25 set by the fixture.
  EXPECT_FLOAT_EQ(cEdGrid::GetSnapSeparation(), 1.0f);
  pHigh->Undo();
  EXPECT_FLOAT_EQ(cEdGrid::GetSnapSeparation(), 0.25f);
}

}  // namespace
}  // namespace vyke
