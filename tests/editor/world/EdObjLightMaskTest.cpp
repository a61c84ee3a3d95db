/*
 * Checks that lights and light masks find each other by ID, whichever is loaded first, and that
 * both sides agree on the connection. A light names its mask through ConnectedLightMaskID, the
 * mask lists its lights, and the engine light points to the engine mask. The fixture adds the mask
 * type to the world first, then LoadMask and the inherited Load create the objects.
 */
#include "editor/world/EdObjLightMask.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Light.h"
#include "engine/scene/LightMaskBox.h"
#include "tests/editor/world/LightFixture.h"

namespace vyke::test {
namespace {

class EdObjLightMaskTest : public cLightFixture {
 protected:
  // A fatal failure in the base SetUp returns only from that function, so it is tested for here
  // before mpWorld is used.
  void SetUp() override {
    cLightFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(mpWorld->AddType(new cTypeLightMask()));
    Reset();
  }
  // Creates a mask as a loaded object and refreshes the modified objects before returning it, so a
  // test can look at its engine mask straight away. Returns null if no object was made or if it is
  // not a mask.
  iEdObjLightMask* LoadMask(cXmlElement* apElement) {
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpWorld->GetMainObjectContainer(), apElement);
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return dynamic_cast<iEdObjLightMask*>(pObject);
  }
};

TEST_F(EdObjLightMaskTest, LightsReadBeforeTheirMaskAreConnectedToIt) {
  cXmlElement* pLightElement = NewElement("PointLight", "Lamp", 11);
  pLightElement->SetAttributeString("ConnectedLightMaskID", "50");
  iEdObjLight* pLight = Load(pLightElement);
  ASSERT_NE(pLight, nullptr);
  // Mask 50 does not exist yet, so the light holds only the ID. Loading the mask below must
  // complete the connection without another call on the light.
  EXPECT_EQ(pLight->GetConnectedLightMask(), nullptr);

  cXmlElement* pMaskElement = NewElement("LightMaskBox", "Mask", 50);
  pMaskElement->SetAttributeVector3f("Size", cVector3f(2, 3, 4));
  auto* pMask = dynamic_cast<cEdObjLightMaskBox*>(LoadMask(pMaskElement));
  ASSERT_NE(pMask, nullptr);
  EXPECT_EQ(pMask->GetBoxSize(), cVector3f(2, 3, 4));
  ASSERT_NE(pMask->GetEngineMask(), nullptr);
  EXPECT_EQ(pMask->GetEngineMask()->GetBoxSize(), cVector3f(2, 3, 4));
  EXPECT_EQ(pLight->GetConnectedLightMask(), pMask);
  EXPECT_EQ(pMask->GetLights(), (std::vector<iEdObjLight*>{pLight}));
  ASSERT_NE(pLight->GetEngineLight(), nullptr);
  EXPECT_EQ(pLight->GetEngineLight()->GetMask(), pMask->GetEngineMask());
  // The fallback "?" is no valid value, so a missing attribute cannot pass.
  EXPECT_EQ(Save(pLight)->GetAttributeString("ConnectedLightMaskID", "?"), "50");
  EXPECT_EQ(Save(pMask)->GetAttributeString("Size", "?"), "2 3 4");
  // The mask is moved only and sized by its own handle.
  EXPECT_FALSE(pMask->GetScnType()->UsesRotateManipulator());
  EXPECT_EQ(pMask->GetScnType()->GetScaleManipulatorMode(), iEdScnObjType::eScaleMode_None);
}

TEST_F(EdObjLightMaskTest, ALightIsInTheListOfTheOneMaskItIsConnectedTo) {
  iEdObjLightMask* pFirst = LoadMask(NewElement("LightMaskBox", "First", 60));
  iEdObjLightMask* pSecond = LoadMask(NewElement("LightMaskBox", "Second", 61));
  iEdObjLight* pLight = Load(NewElement("PointLight", "Lamp", 62));
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  ASSERT_NE(pLight, nullptr);
  pLight->SetPropertyUInt(cTypeLight::eUIntProp_ConnectedLightMaskID, 60);
  EXPECT_EQ(pFirst->GetLights(), (std::vector<iEdObjLight*>{pLight}));
  // Changing the ID from 60 to 61 has to do three things at once: take the light off the first
  // list, put it on the second, and give the engine light the second engine mask.
  pLight->SetPropertyUInt(cTypeLight::eUIntProp_ConnectedLightMaskID, 61);
  EXPECT_TRUE(pFirst->GetLights().empty());
  EXPECT_EQ(pSecond->GetLights(), (std::vector<iEdObjLight*>{pLight}));
  ASSERT_NE(pLight->GetEngineLight(), nullptr);
  EXPECT_EQ(pLight->GetEngineLight()->GetMask(), pSecond->GetEngineMask());
  // Connecting it again to the same mask lists it once.
  pLight->SetPropertyUInt(cTypeLight::eUIntProp_ConnectedLightMaskID, 61);
  EXPECT_EQ(pSecond->GetLights().size(), 1u);
  // A light destroyed for good leaves its mask's list.
  mpWorld->GetMainObjectContainer()->DestroyObject(pLight, false, false);
  EXPECT_TRUE(pSecond->GetLights().empty());
}

}  // namespace
}  // namespace vyke::test
