/*
 * Checks the flat plane kind of the primitive type from its corners to its texture coordinates.
 * Two corner points are ordered into a minimum and a maximum: the minimum becomes the position and
 * the difference becomes the scale. Saving puts that size into the end corner and writes a unit
 * scale, and loading turns it back into the same scale. Planes are made here in two ways, from
 * creation data filled by a mesh creator or from an XML element. The corner coordinates are then
 * read back and compared with values worked out by hand from size, tiling, offset and angle.
 */
#include "editor/world/EdObjPlane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor/world/EdEngineMesh.h"
#include "engine/system/Math.h"
#include "tests/editor/world/KindFixture.h"

namespace vyke::test {
namespace {

// Registers the primitive type alone and reaches the plane type through it, so planes load by the
// element name "Plane" although no plane type is added directly.
class EdObjPlaneTest : public cKindFixture {
 protected:
  // The child count is asserted first because the cast below takes child 0 on trust: a second
  // child type, or another order, would make mpPlaneType point at the wrong kind.
  void AddKinds() override {
    mpPrimitive = new cTypePrimitive();
    ASSERT_TRUE(mpWorld->AddType(mpPrimitive));
    ASSERT_EQ(mpPrimitive->GetChildTypeNum(), 1);
    mpPlaneType = static_cast<cTypePlane*>(mpPrimitive->GetChildType(0));
  }
  // Builds an object from data filled in code, without an XML element. Returns null when the data
  // makes no object, and also when the object made is not a plane.
  cEdObjPlane* Create(iEdObjectData* apData) {
    iEdObject* pObject = apData->CreateObject(mpWorld->GetMainObjectContainer());
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    Refresh();
    return dynamic_cast<cEdObjPlane*>(pObject);
  }
  // Compares axis by axis within 1e-5, since positions and sizes come out of float arithmetic;
  // asWhat names the vector in the failure text.
  static void ExpectVector(const cVector3f& avSeen, const cVector3f& avExpected, const char* asWhat) {
    EXPECT_NEAR(avSeen.x, avExpected.x, 1e-5f) << asWhat;
    EXPECT_NEAR(avSeen.y, avExpected.y, 1e-5f) << asWhat;
    EXPECT_NEAR(avSeen.z, avExpected.z, 1e-5f) << asWhat;
  }

  cTypePrimitive* mpPrimitive = nullptr;
  cTypePlane* mpPlaneType = nullptr;
};

// The picked points (4,0,3) and (1,0,5) order into (1,0,3) and (4,0,5). The difference (3,0,2)
// gives the scale (3,1,2), with 1 on the flat y axis, and the end corner (3,0,2) relative to the
// position.
TEST_F(EdObjPlaneTest, TwoPickedCornersMakeAPlaneThatSavesItsSizeInTheCorners) {
  auto* pCreator = static_cast<cPrimitiveMeshCreatorPlane*>(mpPlaneType->GetMeshCreator());
  pCreator->Begin(cVector3f(4, 0, 3));
  pCreator->AddPoint(cVector3f(1, 0, 5));
  ASSERT_TRUE(pCreator->IsComplete());
  iEdObjectData* pData = mpPlaneType->CreateData();
  pData->SetName(u"floor");
  pCreator->SetUpCreationData(pData);
  cEdObjPlane* pPlane = Create(pData);
  ASSERT_NE(pPlane, nullptr);
  ExpectVector(pPlane->GetTranslation(), cVector3f(1, 0, 3), "position");
  ExpectVector(pPlane->GetScale(), cVector3f(3, 1, 2), "scale");
  cVector3f vEnd;
  ASSERT_TRUE(pPlane->GetPropertyVector3f(cTypePlane::eProp_EndCorner, vEnd));
  ExpectVector(vEnd, cVector3f(3, 0, 2), "end corner");
  EXPECT_EQ(pPlane->GetFlatAxis(), 1);
  ASSERT_NE(pPlane->GetEngineMesh()->GetMeshEntity(), nullptr);

  cXmlElement* pSaved = Save(pPlane);
  EXPECT_EQ(pSaved->GetValue(), "Plane");
  EXPECT_EQ(pSaved->GetAttributeString("StartCorner"), "0 0 0");
  EXPECT_EQ(pSaved->GetAttributeString("EndCorner"), "3 0 2");
  // The size is already in EndCorner, so the scale is written as 1. Writing 3 1 2 as well would
  // let a load apply the size twice.
  EXPECT_EQ(pSaved->GetAttributeString("Scale"), "1 1 1");
  // The default mapping: u along x, v along z, over the scaled unit rectangle.
  EXPECT_EQ(pSaved->GetAttributeString("Corner1UV"), "0 2");
  // Corner numbers start at 1 and follow the vertex order: corner 1 is (min x, max z), hence 0 2,
  // and corner 3 is (max x, min z), hence 3 0.
  EXPECT_EQ(pSaved->GetAttributeString("Corner3UV"), "3 0");

  // The first plane is still in the world, so the copy gets an ID and a name of its own before it
  // is loaded beside it.
  pSaved->SetAttributeInt("ID", 99);
  pSaved->SetAttributeString("Name", "again");
  cEdObjPlane* pAgain = Load<cEdObjPlane>(pSaved);
  ASSERT_NE(pAgain, nullptr);
  ExpectVector(pAgain->GetTranslation(), cVector3f(1, 0, 3), "loaded position");
  ExpectVector(pAgain->GetScale(), cVector3f(3, 1, 2), "loaded scale");
  ASSERT_TRUE(pAgain->GetPropertyVector3f(cTypePlane::eProp_EndCorner, vEnd));
  ExpectVector(vEnd, cVector3f(3, 0, 2), "loaded end corner");
}

// A pair completes the plane when its points differ on two axes. (0,0,0) and (2,0,0) differ on x
// alone. Adding (2,0,2) as a third point is stored but does not complete it either, though it
// differs from the first on x and z; the same pair does complete after a new Begin.
TEST_F(EdObjPlaneTest, PointsMakeAPlaneOnlyWhenTheyDifferOnTwoAxes) {
  cPrimitiveMeshCreatorPlane creator;
  creator.Begin(cVector3f(0, 0, 0));
  creator.AddPoint(cVector3f(2, 0, 0));
  EXPECT_FALSE(creator.IsComplete());
  creator.AddPoint(cVector3f(2, 0, 2));
  EXPECT_EQ(creator.GetPoints().size(), 3u);
  EXPECT_FALSE(creator.IsComplete());
  creator.Begin(cVector3f(0, 0, 0));
  creator.AddPoint(cVector3f(2, 0, 2));
  EXPECT_TRUE(creator.IsComplete());
  creator.Reset();
  EXPECT_TRUE(creator.GetPoints().empty());
  // Ordered into the minimum and maximum corner, whichever way they were drawn.
  struct cCase {
    cVector3f mvA, mvB, mvMin, mvMax;
  };
  // The last case mixes its inputs: the minimum takes x from the second point and z from the
  // first, so neither result is a point that was drawn. OrderPoints writes the results back into
  // its arguments.
  const cCase vCases[] = {{cVector3f(1, 0, 1), cVector3f(3, 0, 4), cVector3f(1, 0, 1), cVector3f(3, 0, 4)},
                          {cVector3f(3, 0, 4), cVector3f(1, 0, 1), cVector3f(1, 0, 1), cVector3f(3, 0, 4)},
                          {cVector3f(4, 0, 3), cVector3f(1, 0, 5), cVector3f(1, 0, 3), cVector3f(4, 0, 5)}};
  for (const cCase& c : vCases) {
    cVector3f vA = c.mvA, vB = c.mvB;
    cPrimitiveMeshCreatorPlane::OrderPoints(vA, vB);
    ExpectVector(vA, c.mvMin, "min");
    ExpectVector(vB, c.mvMax, "max");
  }
}

// Equal corners leave no extent on any axis. The load then gives null and one log line with the
// plane's name, even though the shared corner is not the origin.
TEST_F(EdObjPlaneTest, CoincidentCornersMakeNoPlane) {
  cXmlElement* pElement = NewElement("Plane", "dot", 1);
  pElement->SetAttributeVector3f("StartCorner", cVector3f(1, 1, 1));
  pElement->SetAttributeVector3f("EndCorner", cVector3f(1, 1, 1));
  cLogCapture log;
  EXPECT_EQ(Load<cEdObjPlane>(pElement), nullptr);
  EXPECT_EQ(log.CountContaining("CreatePlane failed: plane corners are coincident. Plane name: dot"), 1);
}

// Both planes move by 1 along x with a tiling of 3. Aligned to the world, u shifts by 1 * 3 = 3 at
// each corner while v stays; otherwise the coordinates travel with the plane and do not change.
TEST_F(EdObjPlaneTest, WorldAlignedTexturesStayInPlaceWhileThePlaneMoves) {
  for (bool bAligned : {true, false}) {
    cXmlElement* pElement = NewElement("Plane", bAligned ? "aligned" : "own", bAligned ? 1 : 2);
    pElement->SetAttributeVector3f("EndCorner", cVector3f(2, 0, 2));
    pElement->SetAttributeVector3f("TileAmount", cVector3f(3, 1, 1));
    pElement->SetAttributeBool("AlignToWorldCoords", bAligned);
    cEdObjPlane* pPlane = Load<cEdObjPlane>(pElement);
    ASSERT_NE(pPlane, nullptr);
    // Copied by value, so the update after the move cannot change the values being compared
    // against.
    const std::vector<cVector2f> vBefore = pPlane->GetCornerUVs();
    ASSERT_EQ(vBefore.size(), 4u);
    pPlane->SetTranslation(pPlane->GetTranslation() + cVector3f(1, 0, 0));
    pPlane->UpdateEntity(true);
    const std::vector<cVector2f>& vAfter = pPlane->GetCornerUVs();
    ASSERT_EQ(vAfter.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(vAfter[i].x, vBefore[i].x + (bAligned ? 3 : 0), 1e-5f) << bAligned << " " << i;
      EXPECT_NEAR(vAfter[i].y, vBefore[i].y, 1e-5f) << bAligned << " " << i;
    }
  }
}

TEST_F(EdObjPlaneTest, TextureCoordinatesFollowTheFlatAxisTilingOffsetAndAngle) {
  // Vertex order over the two other axes a, b: (min a, max b), (min a, min b), (max a, min b),
  // (max a, max b); the mesh is the unit rectangle times the scale.
  struct cCase {
    const char* msName;
    cVector3f mvEnd, mvTile, mvOffset;
    float mfAngle;
    int mlFlatAxis;
    cVector2f mvUV[4];
    // Set for the turned case, where magnitudes are compared and the direction of the turn is left
    // open.
    bool mbUpToSign;
  };
  const float fQuarter = cMath::ToRad(90);
  const cCase vCases[] = {
      // A wall across x: u from y, v from z.
      {"wallx", cVector3f(0, 2, 3), cVector3f(1, 2, 0.5f), cVector3f(0, 0.25f, 0.5f), 0, 0,
       {cVector2f(0.25f, 2), cVector2f(0.25f, 0.5f), cVector2f(4.25f, 0.5f), cVector2f(4.25f, 2)}, false},
      // A wall across z: u from x, v from y.
      {"wallz", cVector3f(2, 3, 0), cVector3f(2, 1, 1), cVector3f(0.5f, 0, 0), 0, 2,
       {cVector2f(0.5f, 3), cVector2f(0.5f, 0), cVector2f(4.5f, 0), cVector2f(4.5f, 3)}, false},
      // A floor turned a quarter about y: x and z trade places.
      {"turned", cVector3f(2, 0, 1), cVector3f(1, 1, 1), cVector3f(0, 0, 0), fQuarter, 1,
       {cVector2f(1, 0), cVector2f(0, 0), cVector2f(0, 2), cVector2f(1, 2)}, true},
  };
  int lId = 10;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cXmlElement* pElement = NewElement("Plane", c.msName, lId++);
    pElement->SetAttributeVector3f("EndCorner", c.mvEnd);
    pElement->SetAttributeVector3f("TileAmount", c.mvTile);
    pElement->SetAttributeVector3f("TileOffset", c.mvOffset);
    pElement->SetAttributeFloat("TextureAngle", c.mfAngle);
    cEdObjPlane* pPlane = Load<cEdObjPlane>(pElement);
    ASSERT_NE(pPlane, nullptr);
    EXPECT_EQ(pPlane->GetFlatAxis(), c.mlFlatAxis);
    const std::vector<cVector2f>& vUVs = pPlane->GetCornerUVs();
    ASSERT_EQ(vUVs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const cVector2f vSeen = c.mbUpToSign ? cVector2f(std::fabs(vUVs[i].x), std::fabs(vUVs[i].y)) : vUVs[i];
      EXPECT_NEAR(vSeen.x, c.mvUV[i].x, 1e-4f) << "vertex " << i;
      EXPECT_NEAR(vSeen.y, c.mvUV[i].y, 1e-4f) << "vertex " << i;
    }
  }
}

// A missing material costs a warning, not the plane. The name is looked for inside the stored
// string, so a folder in front of it is allowed, and saving must write that stored string
// unchanged.
TEST_F(EdObjPlaneTest, AMaterialThatDoesNotLoadKeepsItsNameAndNegativeScalesBecomeZero) {
  cXmlElement* pElement = NewElement("Plane", "floor", 1);
  pElement->SetAttributeVector3f("EndCorner", cVector3f(2, 0, 2));
  pElement->SetAttributeString("Material", "gone.mat");
  cLogCapture log;
  cEdObjPlane* pPlane = Load<cEdObjPlane>(pElement);
  ASSERT_NE(pPlane, nullptr);
  EXPECT_EQ(log.CountContaining("Material 'gone.mat' of floor could not be loaded"), 1);
  tString sMaterial;
  ASSERT_TRUE(pPlane->GetPropertyString(cTypePrimitive::eProp_Material, sMaterial));
  EXPECT_NE(sMaterial.find("gone.mat"), tString::npos);
  EXPECT_EQ(Save(pPlane)->GetAttributeString("Material"), sMaterial);
  // Negative axes are clamped one by one inside SetScale, before any update: -2 becomes 0 while 1
  // and 3 are kept.
  pPlane->SetScale(cVector3f(-2, 1, 3));
  EXPECT_EQ(pPlane->GetScale(), cVector3f(0, 1, 3));
}

}  // namespace
}  // namespace vyke::test
