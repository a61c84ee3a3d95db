#include "editor/world/EdObjPlane.h"

#include <gtest/gtest.h>

#include "editor/world/EdEngineMesh.h"
#include "tests/editor/world/KindFixture.h"

namespace vyke::test {
namespace {

class EdObjPlaneTest : public cKindFixture {
 protected:
  void AddKinds() override {
    mpPrimitive = new cTypePrimitive();
    ASSERT_TRUE(mpWorld->AddType(mpPrimitive));
    ASSERT_EQ(mpPrimitive->GetChildTypeNum(), 1);
    mpPlaneType = static_cast<cTypePlane*>(mpPrimitive->GetChildType(0));
  }
  cEdObjPlane* Create(iEdObjectData* apData) {
    iEdObject* pObject = apData->CreateObject(mpWorld->GetMainObjectContainer());
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    Refresh();
    return dynamic_cast<cEdObjPlane*>(pObject);
  }
  static void ExpectVector(const cVector3f& avSeen, const cVector3f& avExpected, const char* asWhat) {
    EXPECT_NEAR(avSeen.x, avExpected.x, 1e-5f) << asWhat;
    EXPECT_NEAR(avSeen.y, avExpected.y, 1e-5f) << asWhat;
    EXPECT_NEAR(avSeen.z, avExpected.z, 1e-5f) << asWhat;
  }

  cTypePrimitive* mpPrimitive = nullptr;
  cTypePlane* mpPlaneType = nullptr;
};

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
  EXPECT_EQ(pSaved->GetAttributeString("Scale"), "1 1 1");
  // The default mapping: u along x, v along z, over the scaled unit rectangle.
  EXPECT_EQ(pSaved->GetAttributeString("Corner1UV"), "0 2");
  EXPECT_EQ(pSaved->GetAttributeString("Corner3UV"), "3 0");

  pSaved->SetAttributeInt("ID", 99);
  pSaved->SetAttributeString("Name", "again");
  cEdObjPlane* pAgain = Load<cEdObjPlane>(pSaved);
  ASSERT_NE(pAgain, nullptr);
  ExpectVector(pAgain->GetTranslation(), cVector3f(1, 0, 3), "loaded position");
  ExpectVector(pAgain->GetScale(), cVector3f(3, 1, 2), "loaded scale");
  ASSERT_TRUE(pAgain->GetPropertyVector3f(cTypePlane::eProp_EndCorner, vEnd));
  ExpectVector(vEnd, cVector3f(3, 0, 2), "loaded end corner");
}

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

TEST_F(EdObjPlaneTest, CoincidentCornersMakeNoPlane) {
  cXmlElement* pElement = NewElement("Plane", "dot", 1);
  pElement->SetAttributeVector3f("StartCorner", cVector3f(1, 1, 1));
  pElement->SetAttributeVector3f("EndCorner", cVector3f(1, 1, 1));
  cLogCapture log;
  EXPECT_EQ(Load<cEdObjPlane>(pElement), nullptr);
  EXPECT_EQ(log.CountContaining("CreatePlane failed: plane corners are coincident. Plane name: dot"), 1);
}

TEST_F(EdObjPlaneTest, WorldAlignedTexturesStayInPlaceWhileThePlaneMoves) {
  for (bool bAligned : {true, false}) {
    cXmlElement* pElement = NewElement("Plane", bAligned ? "aligned" : "own", bAligned ? 1 : 2);
    pElement->SetAttributeVector3f("EndCorner", cVector3f(2, 0, 2));
    pElement->SetAttributeVector3f("TileAmount", cVector3f(3, 1, 1));
    pElement->SetAttributeBool("AlignToWorldCoords", bAligned);
    cEdObjPlane* pPlane = Load<cEdObjPlane>(pElement);
    ASSERT_NE(pPlane, nullptr);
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
  pPlane->SetScale(cVector3f(-2, 1, 3));
  EXPECT_EQ(pPlane->GetScale(), cVector3f(0, 1, 3));
}

}  // namespace
}  // namespace vyke::test
