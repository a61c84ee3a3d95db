#include "engine/scene/UndergrowthArea.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/scene/WorldXmlGeometry.h"
#include "tests/engine/scene/UndergrowthTestSupport.h"

namespace vyke {
namespace {

int CountIn(const cUndergrowthGridCell* apCell, const iUndergrowthArea* apArea) {
  return static_cast<int>(std::count(apCell->mlstAreas.begin(), apCell->mlstAreas.end(), apArea));
}

TEST(UndergrowthAreaShapeTest, CircleInfluenceRampsOverTheFadeBorder) {
  cUndergrowthArea_Circle circle(nullptr);
  circle.SetCenter(cVector2f(10, 20));
  circle.SetRadius(5);
  circle.SetMaxInfluence(0.8f);
  circle.SetFadeBorder(2);
  EXPECT_EQ(circle.GetBoundsMin(), cVector2f(5, 15));
  EXPECT_EQ(circle.GetBoundsMax(), cVector2f(15, 25));
  const struct {
    float mfDistance;  // from the centre along x
    float mfInfluence;
    bool mbInside;
  } vCases[] = {
      {0, 0.8f, true},
      {3, 0.8f, true},   // border distance 2 = the fade border: full
      {4, 0.4f, true},   // border distance 1: half
      {5, 0, true},      // on the circle: inside, border distance 0
      {5.5f, 0, false},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mfDistance);
    EXPECT_FLOAT_EQ(circle.GetInfluence(cVector2f(10 + c.mfDistance, 20)), c.mfInfluence);
    EXPECT_EQ(circle.IsPointInside(cVector2f(10 + c.mfDistance, 20)), c.mbInside);
  }
  // Without a fade border everything strictly inside is full.
  circle.SetFadeBorder(0);
  EXPECT_FLOAT_EQ(circle.GetInfluence(cVector2f(14.99f, 20)), 0.8f);
}

TEST(UndergrowthAreaShapeTest, PolygonEdgesDoNotDependOnTheWinding) {
  const std::vector<cVector2f> vCcw = {cVector2f(0, 0), cVector2f(4, 0), cVector2f(4, 2), cVector2f(0, 2)};
  std::vector<cVector2f> vCw(vCcw.rbegin(), vCcw.rend());
  cUndergrowthArea_ConvexPoly a(nullptr), b(nullptr);
  a.SetPoints(vCcw);
  b.SetPoints(vCw);
  ASSERT_EQ(a.GetEdgeLines().size(), 4u);
  ASSERT_EQ(b.GetEdgeLines().size(), 4u);
  // Edge i of the one is edge 2 - i (mod 4) of the other; the normals point inwards.
  for (int i = 0; i < 4; ++i) {
    const cVector3f& vA = a.GetEdgeLines()[static_cast<size_t>(i)];
    const cVector3f& vB = b.GetEdgeLines()[static_cast<size_t>((6 - i) % 4)];
    EXPECT_FLOAT_EQ(vA.x, vB.x) << i;
    EXPECT_FLOAT_EQ(vA.y, vB.y) << i;
    EXPECT_FLOAT_EQ(vA.z, vB.z) << i;
  }
  EXPECT_EQ(a.GetEdgeLines()[0], cVector3f(0, 1, 0));  // bottom edge z = 0, normal +z
  EXPECT_EQ(a.GetBoundsMax(), cVector2f(4, 2));

  a.SetFadeBorder(0.5f);
  a.SetMaxInfluence(2);
  const struct {
    cVector2f mvPos;
    float mfDistance, mfInfluence;
    bool mbInside;
  } vCases[] = {
      {cVector2f(2, 0), 0, 0, false},        // on an edge
      {cVector2f(2, 0.25f), 0.25f, 1, true},  // half the fade border
      {cVector2f(2, 1), 1, 2, true},
      {cVector2f(5, 1), -1, 0, false},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mvPos.x + c.mvPos.y);
    EXPECT_FLOAT_EQ(a.GetMinEdgeDistance(c.mvPos), c.mfDistance);
    EXPECT_FLOAT_EQ(a.GetInfluence(c.mvPos), c.mfInfluence);
    EXPECT_EQ(a.IsPointInside(c.mvPos), c.mbInside);
  }
}

TEST(UndergrowthAreaShapeTest, BlendTypesPrintAndParse) {
  EXPECT_EQ(UndergrowthBlendTypeToString(eUndergrowthBlendType_Add), "Add");
  EXPECT_EQ(UndergrowthBlendTypeToString(eUndergrowthBlendType_Sub), "Sub");
  EXPECT_EQ(UndergrowthBlendTypeToString(5), "");
  test::cLogCapture quiet;
  for (const char* s : {"SUB", "sub", "Sub"}) EXPECT_EQ(StringToUndergrowthBlendType(s), eUndergrowthBlendType_Sub) << s;
  for (const char* s : {"Add", "ADD", "mul", "", "subtract"})
    EXPECT_EQ(StringToUndergrowthBlendType(s), eUndergrowthBlendType_Add) << s;
}

// 256 texels of 1 m, cells of 10 m: world x = -128 is the grid's left edge.
class UndergrowthAreaCellsTest : public ::testing::Test {
 protected:
  UndergrowthAreaCellsTest() {
    mpGrass = mTerrain.MakeMaterial("grass", 1);
    EXPECT_EQ(mTerrain->GetUndergrowthGridNum(), 26);
  }
  cUndergrowthGridCell* Cell(int x, int y) { return mTerrain->GetUndergrowthGridCell(cVector2l(x, y)); }
  // Generated entries for the cells, so that the flags the areas raise can be seen.
  cUndergrowthCacheEntry* Entry(int x, int y) { return mTerrain->GetUndergrowthCacheEntry(cVector2l(x, y), ++mlStamp, true); }
  test::cUndergrowthTestTerrain mTerrain{256, 1, 10};
  cUndergrowthMaterial* mpGrass;
  int mlStamp = 0;
};

TEST_F(UndergrowthAreaCellsTest, MovingACircleAcrossACellBoundaryMovesItBetweenCellLists) {
  cUndergrowthArea_Circle* pCircle = mTerrain->CreateUndergrowthAreaCircle(mpGrass);
  // A new area sits in the cell of the origin until it gets its shape.
  EXPECT_EQ(CountIn(Cell(12, 12), pCircle), 1);
  pCircle->SetCenter(cVector2f(-123, -123));  // cell (0, 0)
  pCircle->SetRadius(2);
  EXPECT_EQ(CountIn(Cell(12, 12), pCircle), 0);
  EXPECT_EQ(CountIn(Cell(0, 0), pCircle), 1);

  cUndergrowthCacheEntry* pLeft = Entry(0, 0);
  cUndergrowthCacheEntry* pRight = Entry(1, 0);
  cUndergrowthCacheEntry* pOther = Entry(5, 5);
  ASSERT_TRUE(pLeft && pRight && pOther);
  EXPECT_FALSE(pLeft->mbRegenerate || pRight->mbRegenerate);

  // Across the boundary at x = -118: now in (0, 0) and (1, 0) at once...
  pCircle->SetCenter(cVector2f(-119, -123));
  EXPECT_EQ(CountIn(Cell(0, 0), pCircle), 1);
  EXPECT_EQ(CountIn(Cell(1, 0), pCircle), 1);
  EXPECT_TRUE(pLeft->mbRegenerate);
  EXPECT_TRUE(pRight->mbRegenerate);
  // ...then only in (1, 0).
  pLeft->mbRegenerate = pRight->mbRegenerate = false;
  pCircle->SetCenter(cVector2f(-113, -123));
  EXPECT_EQ(CountIn(Cell(0, 0), pCircle), 0);
  EXPECT_EQ(CountIn(Cell(1, 0), pCircle), 1);
  EXPECT_TRUE(pLeft->mbRegenerate);
  EXPECT_TRUE(pRight->mbRegenerate);
  EXPECT_FALSE(pOther->mbRegenerate);

  // A radius that keeps the cell range only flags the cells.
  pRight->mbRegenerate = false;
  pCircle->SetRadius(3);
  EXPECT_EQ(CountIn(Cell(1, 0), pCircle), 1);
  EXPECT_TRUE(pRight->mbRegenerate);

  // Re-registering with unchanged bounds leaves the area once, at the end of the list.
  cUndergrowthArea_Circle* pSecond = mTerrain->CreateUndergrowthAreaCircle(mpGrass);
  pSecond->SetCenter(cVector2f(-113, -123));
  pCircle->RemoveFromCells();
  pCircle->AddToCells();
  EXPECT_EQ(Cell(1, 0)->mlstAreas, (std::list<iUndergrowthArea*>{pSecond, pCircle}));

  mTerrain->DestroyUndergrowthArea(pCircle);
  EXPECT_EQ(Cell(1, 0)->mlstAreas, (std::list<iUndergrowthArea*>{pSecond}));
}

TEST_F(UndergrowthAreaCellsTest, AreasOutsideTheGridRegisterOnlyInCellsThatExist) {
  cUndergrowthArea_ConvexPoly* pPoly = mTerrain->CreateUndergrowthAreaConvexPoly(mpGrass);
  // From outside the left edge to x = -115: cells -1 .. 1 in x, of which 0 and 1 exist.
  pPoly->SetPoints({cVector2f(-140, -125), cVector2f(-115, -125), cVector2f(-115, -121)});
  EXPECT_EQ(CountIn(Cell(0, 0), pPoly), 1);
  EXPECT_EQ(CountIn(Cell(1, 0), pPoly), 1);
  EXPECT_EQ(CountIn(Cell(2, 0), pPoly), 0);
  EXPECT_EQ(Cell(-1, 0), nullptr);
}

}  // namespace
}  // namespace vyke
