#include "editor/world/EdObjLensFlare.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/LensFlare.h"
#include "engine/system/Math.h"
#include "tests/editor/world/KindFixture.h"

namespace vyke::test {
namespace {

class EdObjLensFlareTest : public cKindFixture {
 protected:
  void AddKinds() override {
    mpType = new cTypeLensFlare();
    ASSERT_TRUE(mpWorld->AddType(mpType));
  }
  cTypeLensFlare* mpType = nullptr;
};

TEST_F(EdObjLensFlareTest, ValuesReachTheEngineFlareAsStored) {
  cXmlElement* pElement = NewElement("LensFlare", "sun", 1);
  pElement->SetAttributeVector2f("MultiIrisTextureAtlasGrid", cVector2f(2.7f, 3.9f));
  pElement->SetAttributeFloat("OuterFOV", cMath::ToRad(30));
  pElement->SetAttributeFloat("InnerFOV", cMath::ToRad(60));
  pElement->SetAttributeBool("ActiveFlare", true);
  pElement->SetAttributeString("MaterialFlare", "debug_material.mat");
  pElement->SetAttributeBool("ActiveAnamorphic", true);
  cEdObjLensFlare* pFlare = Load<cEdObjLensFlare>(pElement);
  ASSERT_NE(pFlare, nullptr);
  cLensFlare* pEngine = pFlare->GetEngineFlare();
  ASSERT_NE(pEngine, nullptr);
  cVector2f vGrid;
  ASSERT_TRUE(pFlare->GetPropertyVector2f(cTypeLensFlare::eProp_MultiIrisTextureAtlasGrid, vGrid));
  EXPECT_EQ(vGrid, cVector2f(2, 3));
  EXPECT_EQ(pEngine->GetMultiIrisTextureAtlasGrid(), cVector2l(2, 3));
  // An outer cone narrower than the inner one acts as the inner one; the object keeps both.
  EXPECT_NEAR(pEngine->GetInnerFieldOfViewCos(), std::cos(cMath::ToRad(30)), 1e-5f);
  EXPECT_NEAR(pEngine->GetOuterFieldOfViewCos(), std::cos(cMath::ToRad(30)), 1e-5f);
  float fOuter = 0;
  ASSERT_TRUE(pFlare->GetPropertyFloat(cTypeLensFlare::eProp_OuterFOV, fOuter));
  EXPECT_NEAR(fOuter, cMath::ToRad(30), 1e-6f);
  // A sub-type draws when switched on and given a material.
  EXPECT_TRUE(pEngine->IsFlareActive(eLensFlareType_Halo));
  EXPECT_FALSE(pEngine->IsFlareActive(eLensFlareType_AnamorphicFlare));
  EXPECT_FALSE(pEngine->IsFlareActive(eLensFlareType_MultiIris));
  // No scale manipulator.
  EXPECT_EQ(mpType->GetScaleManipulatorMode(), iEdScnObjType::eScaleMode_None);
}

TEST_F(EdObjLensFlareTest, AMaterialThatDoesNotLoadKeepsItsNameAndLeavesTheSubTypeDark) {
  cXmlElement* pElement = NewElement("LensFlare", "sun", 1);
  pElement->SetAttributeBool("ActiveFlare", true);
  pElement->SetAttributeString("MaterialFlare", "gone.mat");
  cLogCapture log;
  cEdObjLensFlare* pFlare = Load<cEdObjLensFlare>(pElement);
  ASSERT_NE(pFlare, nullptr);
  EXPECT_EQ(log.CountContaining("Material 'gone.mat' of lens flare sun could not be loaded"), 1);
  EXPECT_FALSE(pFlare->GetEngineFlare()->IsFlareActive(eLensFlareType_Halo));
  EXPECT_EQ(Save(pFlare)->GetAttributeString("MaterialFlare"), "gone.mat");
}

TEST(LensFlareConesTest, TheConesShownByTheAngles) {
  const float kFull = cMath::ToRad(360);
  struct cCase {
    float mfInner, mfOuter;
    bool mbInner, mbOuter;
  };
  const cCase vCases[] = {{kFull, kFull, false, false},
                          {kFull, cMath::ToRad(90), false, true},
                          {cMath::ToRad(45), cMath::ToRad(90), true, true},
                          {cMath::ToRad(90), cMath::ToRad(45), false, true}};
  for (const cCase& c : vCases) {
    const cLensFlareCones cones = LensFlareConesToDraw(c.mfInner, c.mfOuter);
    EXPECT_EQ(cones.mbInner, c.mbInner) << c.mfInner << " " << c.mfOuter;
    EXPECT_EQ(cones.mbOuter, c.mbOuter) << c.mfInner << " " << c.mfOuter;
  }
}

}  // namespace
}  // namespace vyke::test
