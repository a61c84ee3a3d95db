#include "editor/world/EdObjExposureArea.h"

#include <gtest/gtest.h>

#include "engine/scene/ExposureArea.h"
#include "tests/editor/world/KindFixture.h"

namespace vyke::test {
namespace {

class EdObjExposureAreaTest : public cKindFixture {
 protected:
  void AddKinds() override { ASSERT_TRUE(mpWorld->AddType(new cTypeExposureArea())); }
};

TEST_F(EdObjExposureAreaTest, ValuesReachTheEngineAreaAndMissingOnesTakeTheDefaults) {
  cEdObjExposureArea* pDefaults = Load<cEdObjExposureArea>(NewElement("ExposureArea", "plain", 1));
  ASSERT_NE(pDefaults, nullptr);
  cExposureArea* pEngine = pDefaults->GetEngineArea();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_FLOAT_EQ(pEngine->GetExposure(), 0);
  EXPECT_FLOAT_EQ(pEngine->GetWhiteCut(), 10);
  EXPECT_FLOAT_EQ(pEngine->GetTransitionTime(), 1);

  cXmlElement* pElement = NewElement("ExposureArea", "cave", 2);
  pElement->SetAttributeFloat("Exposure", -2.5f);
  pElement->SetAttributeFloat("WhiteCut", 4);
  pElement->SetAttributeFloat("TransitionTime", 3);
  pElement->SetAttributeVector3f("WorldPos", cVector3f(1, 2, 3));
  pElement->SetAttributeVector3f("Scale", cVector3f(4, 2, 6));
  cEdObjExposureArea* pArea = Load<cEdObjExposureArea>(pElement);
  ASSERT_NE(pArea, nullptr);
  pEngine = pArea->GetEngineArea();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_FLOAT_EQ(pEngine->GetExposure(), -2.5f);
  EXPECT_FLOAT_EQ(pEngine->GetWhiteCut(), 4);
  EXPECT_FLOAT_EQ(pEngine->GetTransitionTime(), 3);
  // The box is the world matrix: position and the scale as size.
  EXPECT_EQ(pEngine->GetWorldPosition(), cVector3f(1, 2, 3));
  const cMatrixf& mtx = pEngine->GetWorldMatrix();
  EXPECT_FLOAT_EQ(mtx.m[0][0], 4);
  EXPECT_FLOAT_EQ(mtx.m[2][2], 6);
  cXmlElement* pSaved = Save(pArea);
  EXPECT_EQ(pSaved->GetAttributeString("Exposure"), "-2.5");
  EXPECT_EQ(pSaved->GetAttributeString("WhiteCut"), "4");
  EXPECT_EQ(pSaved->GetAttributeString("TransitionTime"), "3");

  const size_t lAreas = Engine()->GetExposureAreas().size();
  Destroy(pArea);
  EXPECT_EQ(Engine()->GetExposureAreas().size(), lAreas - 1);
}

}  // namespace
}  // namespace vyke::test
