// The surface picker over real engine meshes: unit cubes written as COLLADA files, hit by the
// mouse ray through the engine world's render containers; and the basis rules on their own.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/world/EdScnWorld.h"
#include "editor/world/EdPickMethod.h"
#include "editor/world/EdSurfacePicker.h"
#include "editor/world/EdViewport.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "tests/editor/world/StaticObjectFixture.h"

namespace vyke::test {
namespace {

void ExpectNear(const cVector3f& avA, const cVector3f& avB) {
  EXPECT_NEAR(avA.x, avB.x, 1e-4f);
  EXPECT_NEAR(avA.y, avB.y, 1e-4f);
  EXPECT_NEAR(avA.z, avB.z, 1e-4f);
}

// Corners in the order that gives the normal: floor (0, 1, 0), wall (1, 0, 0), ceiling (0, -1, 0).
const tEdTriangle kFloor{cVector3f(-1, 0, -1), cVector3f(1, 0, -1), cVector3f(-1, 0, 1)};
const tEdTriangle kWall{cVector3f(0, -1, -1), cVector3f(0, -1, 1), cVector3f(0, 1, -1)};
const tEdTriangle kCeiling{cVector3f(-1, 0, -1), cVector3f(-1, 0, 1), cVector3f(1, 0, -1)};

TEST(EdSurfacePickerMath, WallsFacingAlongXTurnTheSideReferenceAndEdgesAverageTheirFaces) {
  ExpectNear(cMath::Vector3Normalize(cEdSurfacePicker::TriangleNormal(kFloor)), cVector3f(0, 1, 0));
  ExpectNear(cMath::Vector3Normalize(cEdSurfacePicker::TriangleNormal(kWall)), cVector3f(1, 0, 0));

  auto vFloor = cEdSurfacePicker::MakeBasis(cVector3f(0, 1, 0), false);
  ExpectNear(vFloor[0], cVector3f(0, 1, 0));
  ExpectNear(vFloor[1], cVector3f(1, 0, 0));
  auto vWall = cEdSurfacePicker::MakeBasis(cVector3f(1, 0, 0), false);
  ExpectNear(vWall[0], cVector3f(1, 0, 0));
  ExpectNear(vWall[1], cVector3f(0, -1, 0));

  // The floor and the wall meet at the point; the ceiling faces away from up and stays out.
  cVector3f vMean;
  ASSERT_TRUE(cEdSurfacePicker::AverageNormal({kFloor, kWall, kCeiling}, cVector3f(0, 0, 0), cVector3f(0, 1, 0), vMean));
  ExpectNear(vMean, cVector3f(0.5f, 0.5f, 0));
  EXPECT_FALSE(cEdSurfacePicker::AverageNormal({kFloor}, cVector3f(0, 5, 0), cVector3f(0, 1, 0), vMean));
}

using EdSurfacePickerTest = cStaticObjectFixture;

TEST_F(EdSurfacePickerTest, TheRayMeetsTheNearestStaticObjectAndItsFacesGiveTheBasis) {
  cEdSurfacePicker* pPicker = mpWorld->GetSurfacePicker();
  ASSERT_NE(pPicker, nullptr);
  // The static-object type made itself a surface when it started.
  EXPECT_TRUE(pPicker->GetSurfaceTypes().at(mpStaticType));
  ASSERT_NE(pPicker->GetFilter(), nullptr);
  EXPECT_EQ(pPicker->GetFilter()->GetName(), "SurfaceFilter");
  EXPECT_FALSE(pPicker->GetFilter()->GetAllPass());
  cEdObjStaticObject* pLow = MakeCube("Low", 1, cVector3f(0, 0, 0));
  cEdObjStaticObject* pHigh = MakeCube("High", 2, cVector3f(0, 3, 0));
  ASSERT_NE(pLow, nullptr);
  ASSERT_NE(pHigh, nullptr);
  const float fHalf = std::sqrt(0.5f);
  // Per case: the ray, averaged or not, the object hit, the hit point, and the up and side axes
  // of the basis in use.
  struct {
    const char* mpWhat;
    cVector3f mvStart, mvEnd;
    bool mbAveraged;
    cEdObjStaticObject* mpHit;
    cVector3f mvPoint, mvUp, mvSide;
  } vCases[] = {
      {"onto the higher top", cVector3f(0.5f, 9, 0.5f), cVector3f(0.5f, -9, 0.5f), false, pHigh,
       cVector3f(0.5f, 4, 0.5f), cVector3f(0, 1, 0), cVector3f(1, 0, 0)},
      {"onto the lower top", cVector3f(0.5f, 2, 0.5f), cVector3f(0.5f, -9, 0.5f), false, pLow,
       cVector3f(0.5f, 1, 0.5f), cVector3f(0, 1, 0), cVector3f(1, 0, 0)},
      {"onto a wall facing x", cVector3f(9, 0.5f, 0.5f), cVector3f(-9, 0.5f, 0.5f), false, pLow,
       cVector3f(1, 0.5f, 0.5f), cVector3f(1, 0, 0), cVector3f(0, -1, 0)},
      {"beside the edge, averaged", cVector3f(0.98f, 2, 0.5f), cVector3f(0.98f, -9, 0.5f), true, pLow,
       cVector3f(0.98f, 1, 0.5f), cVector3f(fHalf, fHalf, 0), cVector3f(fHalf, -fHalf, 0)},
      {"away from the edge, averaged", cVector3f(0.5f, 2, 0.5f), cVector3f(0.5f, -9, 0.5f), true, pLow,
       cVector3f(0.5f, 1, 0.5f), cVector3f(0, 1, 0), cVector3f(1, 0, 0)},
      {"past both", cVector3f(5, 9, 5), cVector3f(5, -9, 5), false, nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 0),
       cVector3f(0, 0, 0)},
  };
  cEdViewport viewport(nullptr);
  pPicker->SetViewport(&viewport);
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    viewport.SetMouseRay(c.mvStart, c.mvEnd);
    pPicker->SetAveragedMode(c.mbAveraged);
    pPicker->SetStale();
    pPicker->Update();
    EXPECT_EQ(pPicker->HasHit(), c.mpHit != nullptr);
    EXPECT_EQ(pPicker->GetPickedObject(), c.mpHit);
    if (c.mpHit == nullptr) continue;
    ExpectNear(pPicker->GetHitPoint(), c.mvPoint);
    const cMatrixf mtx = pPicker->GetSurfaceMatrix();
    ExpectNear(cVector3f(mtx.m[0][1], mtx.m[1][1], mtx.m[2][1]), c.mvUp);
    ExpectNear(cVector3f(mtx.m[0][0], mtx.m[1][0], mtx.m[2][0]), c.mvSide);
  }

  // The objects answer for the picker: a surface while their type is one and shown.
  EXPECT_TRUE(pLow->CheckSurfaceIntersect(pPicker));
  EXPECT_FALSE(pLow->CheckSurfaceIntersect(nullptr));

  // Without the type among the surfaces, or with its objects hidden, nothing is hit.
  const auto mapTypes = pPicker->GetSurfaceTypes();
  viewport.SetMouseRay(cVector3f(0.5f, 2, 0.5f), cVector3f(0.5f, -9, 0.5f));
  pPicker->SetSurfaceTypes({});
  pPicker->SetStale();
  pPicker->Update();
  EXPECT_FALSE(pPicker->HasHit());
  EXPECT_FALSE(pLow->CheckSurfaceIntersect(pPicker));
  pPicker->SetSurfaceTypes(mapTypes);
  mpStaticType->SetVisible(false);
  pPicker->SetStale();
  pPicker->Update();
  EXPECT_FALSE(pPicker->HasHit());
  EXPECT_FALSE(pLow->CheckSurfaceIntersect(pPicker));
  mpStaticType->SetVisible(true);
  pPicker->SetViewport(nullptr);
}

// The terrain is a surface too where it is nearer than any mesh, or with no mesh hit within the
// camera's far clip distance; its hit takes the terrain's normal for the basis.
TEST_F(EdSurfacePickerTest, TheTerrainCountsWhereItIsNearerThanTheMeshesAndWithinTheFarClip) {
  cEdSurfacePicker* pPicker = mpWorld->GetSurfacePicker();
  cEdObjStaticObject* pCube = MakeCube("Cube", 1, cVector3f(0, 0, 0));
  ASSERT_NE(pCube, nullptr);
  const float fHalf = std::sqrt(0.5f);
  mpWorld->mbGround = true;
  mpWorld->mvGroundNormal = cVector3f(fHalf, fHalf, 0);
  cCamera camera;
  camera.SetFarClipPlane(20);
  cEdViewport viewport(&camera);
  pPicker->SetViewport(&viewport);
  pPicker->SetAveragedMode(false);
  // Per case: the ground's height, terrain included or not, the ray, then the object hit, whether
  // the terrain was, and the hit point.
  struct {
    const char* mpWhat;
    float mfGround;
    bool mbInclude;
    cVector3f mvStart, mvEnd;
    cEdObjStaticObject* mpHit;
    bool mbTerrain;
    cVector3f mvPoint;
  } vCases[] = {
      {"ground beside the cube", -2, true, cVector3f(5, 9, 5), cVector3f(5, -9, 5), nullptr, true, cVector3f(5, -2, 5)},
      {"terrain not a surface", -2, false, cVector3f(5, 9, 5), cVector3f(5, -9, 5), nullptr, false, cVector3f()},
      {"ground under the cube", -2, true, cVector3f(0.5f, 9, 0.5f), cVector3f(0.5f, -9, 0.5f), pCube, false,
       cVector3f(0.5f, 1, 0.5f)},
      {"ground over the cube", 3, true, cVector3f(0.5f, 9, 0.5f), cVector3f(0.5f, -9, 0.5f), pCube, true,
       cVector3f(0.5f, 3, 0.5f)},
      // 19 from the ray's start is within the far clip, 21 past it.
      {"ground within the far clip", -10, true, cVector3f(5, 9, 5), cVector3f(5, -29, 5), nullptr, true,
       cVector3f(5, -10, 5)},
      {"ground past the far clip", -12, true, cVector3f(5, 9, 5), cVector3f(5, -29, 5), nullptr, false, cVector3f()},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    mpWorld->mfGroundHeight = c.mfGround;
    pPicker->SetIncludeTerrain(c.mbInclude);
    viewport.SetMouseRay(c.mvStart, c.mvEnd);
    pPicker->SetStale();
    pPicker->Update();
    EXPECT_EQ(pPicker->HasHit(), c.mpHit != nullptr || c.mbTerrain);
    EXPECT_EQ(pPicker->IsTerrainHit(), c.mbTerrain);
    EXPECT_EQ(pPicker->GetPickedObject(), c.mpHit);
    if (!pPicker->HasHit()) continue;
    ExpectNear(pPicker->GetHitPoint(), c.mvPoint);
    const cMatrixf mtx = pPicker->GetSurfaceMatrix();
    const cVector3f vUp(mtx.m[0][1], mtx.m[1][1], mtx.m[2][1]);
    ExpectNear(vUp, c.mbTerrain ? cVector3f(fHalf, fHalf, 0) : cVector3f(0, 1, 0));
  }
  pPicker->SetIncludeTerrain(true);
  pPicker->SetAveragedMode(true);
  pPicker->SetViewport(nullptr);
  mpWorld->mbGround = false;
}

}  // namespace
}  // namespace vyke::test
