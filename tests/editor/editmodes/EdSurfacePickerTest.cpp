// The surface picker's hit and placement basis, on objects whose ray hits report a triangle the
// test chooses, and the averaging of the normals around an edge.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/editmodes/EdSurfacePicker.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdViewport.h"
#include "engine/system/Math.h"
#include "tests/editor/editmodes/SelectTestWorld.h"

namespace vyke::test {
namespace {

// Checks the surface picker without any mesh, using scene objects that answer a ray with whatever
// point and triangle the test stored in them. The type creates the data and the data creates the
// surface, so the objects enter the world through its normal factories. One test calls the
// picker's static maths directly on three fixed triangles. The other gives a picker a viewport
// with a mouse ray and a candidate list, then reads the pick after Update.
class cSurface : public iEdScnObject {
 public:
  explicit cSurface(iEdObjectData* apData) : iEdScnObject(apData) {}
  // Ignores the ray and reports a hit for any call. The last parameter is left unwritten, so the
  // position is all that tells a near surface from a far one.
  bool CheckRayIntersect(cEdViewport*, cVector3f* apPos, std::vector<cVector3f>* apTriangle, float*) override {
    *apPos = mvHit;
    apTriangle->assign(mTriangle.begin(), mTriangle.end());
    return true;
  }
  cVector3f mvHit = cVector3f(0, 0, 0);
  tEdTriangle mTriangle{};
};

class cSurfaceData : public iEdScnObjData {
 public:
  explicit cSurfaceData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cSurface(this); }
};

class cSurfaceType : public iEdScnObjType {
 public:
  cSurfaceType() : iEdScnObjType(u"Surface", "Surface") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cSurfaceData(this); }
  // These surfaces create no engine object of their own, and this override declares that
  // acceptable.
  bool AllowNullEngineObject() const override { return true; }
};

void ExpectNear(const cVector3f& avA, const cVector3f& avB) {
  EXPECT_NEAR(avA.x, avB.x, 1e-5f);
  EXPECT_NEAR(avA.y, avB.y, 1e-5f);
  EXPECT_NEAR(avA.z, avB.z, 1e-5f);
}

// Corners in the order that gives the normal: floor (0, 1, 0), wall (1, 0, 0), ceiling (0, -1, 0).
const tEdTriangle kFloor{cVector3f(-1, 0, -1), cVector3f(1, 0, -1), cVector3f(-1, 0, 1)};
// The edges from the first corner are (0, 0, 2) and (0, 2, 0); the second crossed with the first
// gives (4, 0, 0), hence +x. Corner order matters, as the reverse product points to -x.
const tEdTriangle kWall{cVector3f(0, -1, -1), cVector3f(0, -1, 1), cVector3f(0, 1, -1)};
// The floor with its last two corners swapped, which turns the normal over.
const tEdTriangle kCeiling{cVector3f(-1, 0, -1), cVector3f(-1, 0, 1), cVector3f(1, 0, -1)};

TEST(EdSurfacePickerMath, WallsFacingAlongXTurnTheSideReferenceAndEdgesAverageTheirFaces) {
  ExpectNear(cMath::Vector3Normalize(cEdSurfacePicker::TriangleNormal(kFloor)), cVector3f(0, 1, 0));
  ExpectNear(cMath::Vector3Normalize(cEdSurfacePicker::TriangleNormal(kWall)), cVector3f(1, 0, 0));

  auto vFloor = cEdSurfacePicker::MakeBasis(cVector3f(0, 1, 0), false);
  ExpectNear(vFloor[0], cVector3f(0, 1, 0));
  ExpectNear(vFloor[1], cVector3f(1, 0, 0));
  // Element 0 is the normal and element 1 the side. The floor's side is +x, but here the normal
  // itself lies along x, so a side taken from x would have no part perpendicular to it; -y is
  // expected instead.
  auto vWall = cEdSurfacePicker::MakeBasis(cVector3f(1, 0, 0), false);
  ExpectNear(vWall[0], cVector3f(1, 0, 0));
  ExpectNear(vWall[1], cVector3f(0, -1, 0));
  EXPECT_NEAR(cMath::Vector3Dot(vWall[2], vWall[0]), 0.0f, 1e-6f);

  // At the edge between floor and wall the mean leans half way; the ceiling faces away.
  cVector3f vMean;
  // The origin lies on the slanted edge of all three triangles. Floor and wall give ((0, 1, 0) +
  // (1, 0, 0)) / 2 = (0.5, 0.5, 0), so the mean is not normalised. The wall counts although its
  // dot product with the reference normal is 0; the ceiling's is -1 and it is left out.
  ASSERT_TRUE(cEdSurfacePicker::AverageNormal({kFloor, kWall, kCeiling}, cVector3f(0, 0, 0), cVector3f(0, 1, 0), vMean));
  ExpectNear(vMean, cVector3f(0.5f, 0.5f, 0));
  // Triangles away from the point take no part.
  EXPECT_FALSE(cEdSurfacePicker::AverageNormal({kFloor}, cVector3f(5, 5, 5), cVector3f(0, 1, 0), vMean));
}

TEST(EdSurfacePicker, TheNearestSurfaceOfASurfaceTypeGivesTheHitAndItsBasis) {
  cSelectTestEditor editor;
  editor.CreateModules();
  cSelectTestWorld* pWorld = editor.mpScnWorld;
  auto* pType = new cSurfaceType();
  pWorld->AddType(pType);
  pWorld->GetRootType()->PostBuild();
  editor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  // The factories take no hit data, so the point and triangle are filled in once the object
  // exists.
  auto Make = [&](const cVector3f& avHit, const tEdTriangle& aTriangle) {
    iEdObjectData* pData = pType->CreateData();
    auto* pSurface = dynamic_cast<cSurface*>(pData->CreateObject(pWorld->GetMainObjectContainer()));
    pSurface->FinishCreation(true);
    pSurface->mvHit = avHit;
    pSurface->mTriangle = aTriangle;
    return pSurface;
  };
  cSurface* pFloor = Make(cVector3f(0, 0, 0), kFloor);
  cSurface* pWall = Make(cVector3f(0, 0, -3), kWall);
  cEdViewport viewport(nullptr);
  viewport.SetMouseRay(cVector3f(0, 2, 0), cVector3f(0, -100, 0));
  // The wall comes first although the floor is nearer, so taking the first hit would fail. From
  // (0, 2, 0) the floor's point is 2 away and the wall's, at (0, 0, -3), about 3.6.
  std::vector<iEdScnObject*> vCandidates{pWall, pFloor};

  cEdSurfacePicker picker(pWorld);
  picker.SetViewport(&viewport);
  picker.SetCandidates(&vCandidates);
  picker.Update();
  // Both candidates report hits, yet neither counts until its type is registered.
  EXPECT_FALSE(picker.HasHit()) << "no surface type registered";

  picker.AddSurfaceType(pType);
  picker.SetAveragedMode(false);
  picker.SetCandidates(&vCandidates);
  picker.Update();
  ASSERT_TRUE(picker.HasHit());
  EXPECT_EQ(picker.GetPickedObject(), pFloor);
  ExpectNear(picker.GetHitNormal(), cVector3f(0, 1, 0));
  const cMatrixf mtx = picker.GetSurfaceMatrix();
  // Reads column 1 of the matrix, its Y axis, which must follow the surface normal.
  ExpectNear(cVector3f(mtx.m[0][1], mtx.m[1][1], mtx.m[2][1]), cVector3f(0, 1, 0));

  // Puts the floor's point 11 from the ray's start, so the wall at about 3.6 becomes the nearest.
  pFloor->mvHit = cVector3f(0, -9, 0);
  picker.SetCandidates(&vCandidates);
  // The ray and the candidates are the same as before; only an object's answer has changed, so the
  // picker is told that its result is out of date.
  picker.SetStale();
  picker.Update();
  EXPECT_EQ(picker.GetPickedObject(), pWall);
  ExpectNear(picker.GetHitBasis()[1], cVector3f(0, -1, 0));
}

}  // namespace
}  // namespace vyke::test
