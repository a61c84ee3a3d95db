#include "editor/world/EdObjLightBox.h"

#include <gtest/gtest.h>

#include "engine/scene/LightBox.h"
#include "engine/system/String.h"
#include "engine/system/XmlText.h"
#include "tests/editor/world/LightFixture.h"

namespace vyke::test {
namespace {

using EdObjLightBoxTest = cLightFixture;

tString SetText(cXmlElement* apLight, const tString& asSetName) {
  cXmlElement* pIrradiance = apLight ? apLight->GetFirstElement("Irradiance") : nullptr;
  if (pIrradiance == nullptr) return "<none>";
  for (iXmlNode* pNode : pIrradiance->GetChildren()) {
    cXmlElement* pSet = pNode->ToElement();
    if (pSet && pSet->GetAttributeString("SetName", "") == asSetName) {
      cXmlText* pText = pSet->GetFirstText();
      return pText ? pText->GetValue() : "";
    }
  }
  return "<missing>";
}

TEST_F(EdObjLightBoxTest, WithoutSetsNoIrradianceAndTheColoursAsGiven) {
  cXmlElement* pElement = NewElement("BoxLight", "Ambient", 20);
  pElement->SetAttributeVector3f("Size", cVector3f(2, 3, 4));
  pElement->SetAttributeColor("SkyColor", cColor(1, 0, 0, 0));
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(Load(pElement));
  ASSERT_NE(pLight, nullptr);
  cLightBox* pEngine = pLight->GetEngineBoxLight();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_EQ(pEngine->GetSize(), cVector3f(2, 3, 4));
  EXPECT_EQ(pEngine->GetAmbientColorSky(), cColor(1, 0, 0, 1));
  EXPECT_FALSE(pLight->IsInIrradianceSet());

  cXmlElement* pOut = Save(pLight);
  ASSERT_NE(pOut, nullptr);
  EXPECT_EQ(pOut->GetFirstElement("Irradiance"), nullptr);
  EXPECT_EQ(pOut->GetAttributeColor("SkyColor", cColor(9, 9, 9, 9)), cColor(1, 0, 0, 0));
}

TEST_F(EdObjLightBoxTest, SetsForceBlendingAndComeBackFormatted) {
  cXmlElement* pElement = NewElement("BoxLight", "Probe", 21);
  pElement->SetAttributeInt("BlendFunc", 0);
  pElement->SetAttributeBool("UseSphericalHarmonics", false);
  cXmlElement* pIrradiance = pElement->CreateChildElement("Irradiance");
  // Three numbers only: the rest of the nine coefficients are zeros.
  cXmlElement* pShort = pIrradiance->CreateChildElement("Set");
  pShort->SetAttributeString("SetName", "Cave");
  pShort->CreateChildText("0.5 2.0 0.0000004");
  // No name reads as "Default"; a later set of the same name wins.
  pIrradiance->CreateChildElement("Set")->CreateChildText("9 9 9");
  cXmlElement* pLater = pIrradiance->CreateChildElement("Set");
  pLater->SetAttributeString("SetName", "Default");
  pLater->CreateChildText("1 1 1");

  auto* pLight = dynamic_cast<cEdObjBoxLight*>(Load(pElement));
  ASSERT_NE(pLight, nullptr);
  cLightBox* pEngine = pLight->GetEngineBoxLight();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_EQ(pLight->GetIrradianceSetNames(), (std::set<tString>{"Cave", "Default"}));
  EXPECT_EQ(pEngine->GetBlendFunc(), eLightBoxBlendFunc_Blend);
  EXPECT_TRUE(pEngine->GetUseSphericalHarmonics());
  int lBlend = -1;
  pLight->GetPropertyInt(cTypeBoxLight::kPropBlendFunc, lBlend);
  EXPECT_EQ(lBlend, 2);
  ASSERT_EQ(pEngine->GetIrradianceSetNum(), 2);

  cXmlElement* pOut = Save(pLight);
  ASSERT_NE(pOut, nullptr);
  tString sCave = "0.5 2 0";
  for (int i = 3; i < cTypeBoxLight::kCoefficientNum; ++i) sCave += " 0";
  EXPECT_EQ(SetText(pOut, "Cave"), sCave);
  tString sDefault = "1 1 1";
  for (int i = 3; i < cTypeBoxLight::kCoefficientNum; ++i) sDefault += " 0";
  EXPECT_EQ(SetText(pOut, "Default"), sDefault);
  EXPECT_EQ(pOut->GetAttributeInt("BlendFunc", -1), 2);
  EXPECT_TRUE(pOut->GetAttributeBool("UseSphericalHarmonics", false));

  // Leaving a set takes its coefficients off the engine light and keeps the blending.
  pLight->LeaveIrradianceSet("Cave");
  EXPECT_EQ(pEngine->GetIrradianceSetNum(), 1);
  EXPECT_EQ(pEngine->GetBlendFunc(), eLightBoxBlendFunc_Blend);
  EXPECT_EQ(SetText(Save(pLight), "Cave"), "<missing>");
}

// A light that joined a set after another set of its was built keeps both memberships in what it
// saves, the new one with zeros until its set is built.
TEST_F(EdObjLightBoxTest, ASetJoinedBeforeItsBuildIsSavedWithZeros) {
  cXmlElement* pElement = NewElement("BoxLight", "Probe", 22);
  cXmlElement* pSet = pElement->CreateChildElement("Irradiance")->CreateChildElement("Set");
  pSet->SetAttributeString("SetName", "Cave");
  pSet->CreateChildText("1 2 3");
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(Load(pElement));
  ASSERT_NE(pLight, nullptr);
  ASSERT_EQ(pLight->GetEngineBoxLight()->GetIrradianceSetNum(), 1);
  pLight->JoinIrradianceSet("Hall");
  EXPECT_EQ(pLight->GetIrradianceSetNames(), (std::set<tString>{"Cave", "Hall"}));

  cXmlElement* pOut = Save(pLight);
  ASSERT_NE(pOut, nullptr);
  tString sZeros = "0";
  for (int i = 1; i < cTypeBoxLight::kCoefficientNum; ++i) sZeros += " 0";
  EXPECT_EQ(SetText(pOut, "Hall"), sZeros);
  EXPECT_EQ(SetText(pOut, "Cave").substr(0, 5), "1 2 3");
  // Read back, the light is in both sets again.
  auto* pAgain = dynamic_cast<cEdObjBoxLight*>(Load(pOut));
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(pAgain->GetIrradianceSetNames(), (std::set<tString>{"Cave", "Hall"}));
}

}  // namespace
}  // namespace vyke::test
