/*
 * Builds box light elements in XML, loads them into a world, and compares the editor object, the
 * engine light behind it and the XML written back. A test usually goes from NewElement through
 * Load to GetEngineBoxLight, then through Save, with the world and these helpers coming from the
 * shared fixture. Irradiance sets get the closest look, since their names, coefficients and forced
 * blending have to agree on the editor object, the engine light and the saved element. SetText
 * picks one set out of a saved element for those checks.
 */
#include "editor/world/EdObjLightBox.h"

#include <gtest/gtest.h>

#include "editor/world/EdProp.h"
#include "editor/world/EdScnObjType.h"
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
    // Children can be nodes other than elements, for which ToElement gives null, so they are
    // skipped.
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
  // The alpha is 0 on purpose of the checks below: the engine light must get alpha 1, while the
  // saved colour must still have the 0 from the element.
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
  // The fallback of nines cannot be mistaken for the saved colour, so a lost attribute fails the
  // check.
  EXPECT_EQ(pOut->GetAttributeColor("SkyColor", cColor(9, 9, 9, 9)), cColor(1, 0, 0, 0));
}

TEST_F(EdObjLightBoxTest, SetsForceBlendingAndComeBackFormatted) {
  cXmlElement* pElement = NewElement("BoxLight", "Probe", 21);
  // Both attributes contradict what irradiance sets require. The load must override them: blend
  // function 0 becomes 2, and spherical harmonics go from false to true.
  pElement->SetAttributeInt("BlendFunc", 0);
  pElement->SetAttributeBool("UseSphericalHarmonics", false);
  cXmlElement* pIrradiance = pElement->CreateChildElement("Irradiance");
  // Three numbers only: the rest of the nine coefficients are zeros.
  cXmlElement* pShort = pIrradiance->CreateChildElement("Set");
  pShort->SetAttributeString("SetName", "Cave");
  // The numbers also test the formatting on the way out: "2.0" comes back as "2", and 0.0000004 as
  // "0".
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
  // The editor property must show the forced value as well, not just the engine light, because the
  // saved attribute is expected to be 2 further down.
  pLight->GetPropertyInt(cTypeBoxLight::kPropBlendFunc, lBlend);
  EXPECT_EQ(lBlend, 2);
  // Three "Set" elements make two engine sets, because the unnamed one and the later "Default"
  // share a name.
  ASSERT_EQ(pEngine->GetIrradianceSetNum(), 2);

  cXmlElement* pOut = Save(pLight);
  ASSERT_NE(pOut, nullptr);
  tString sCave = "0.5 2 0";
  // The count starts at 3 because three numbers are already in the string. With nine coefficients,
  // six zeros are added and the text is "0.5 2 0 0 0 0 0 0 0".
  for (int i = 3; i < cTypeBoxLight::kCoefficientNum; ++i) sCave += " 0";
  EXPECT_EQ(SetText(pOut, "Cave"), sCave);
  tString sDefault = "1 1 1";
  for (int i = 3; i < cTypeBoxLight::kCoefficientNum; ++i) sDefault += " 0";
  EXPECT_EQ(SetText(pOut, "Default"), sDefault);
  EXPECT_EQ(pOut->GetAttributeInt("BlendFunc", -1), 2);
  EXPECT_TRUE(pOut->GetAttributeBool("UseSphericalHarmonics", false));

  // Leaving a set takes its coefficients off the engine light and keeps the blending.
  pLight->RemoveFromIrradianceSet("Cave");
  EXPECT_EQ(pEngine->GetIrradianceSetNum(), 1);
  EXPECT_EQ(pEngine->GetBlendFunc(), eLightBoxBlendFunc_Blend);
  EXPECT_EQ(SetText(Save(pLight), "Cave"), "<missing>");
}

// The box type's name, element, icon text and handles; each of its properties with its id, kind
// and default; each value set by id reaches the engine light and reads back by the same id.
TEST_F(EdObjLightBoxTest, ThePropertiesAreDeclaredAndEachValueReachesTheEngineLight) {
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(Load(NewElement("BoxLight", "Ambient", 30)));
  ASSERT_NE(pLight, nullptr);
  iEdScnObjType* pType = pLight->GetScnType();
  ASSERT_NE(pType, nullptr);
  EXPECT_EQ(pType->GetName(), u"Box");
  EXPECT_EQ(pType->GetXmlElementName(), "BoxLight");
  EXPECT_FALSE(pType->UsesRotateManipulator());
  EXPECT_EQ(pType->GetScaleManipulatorMode(), iEdScnObjType::eScaleMode_None);

  // A property is found by kind and id together. The ids repeat across kinds: 80 is a different
  // property for int, vector, colour, float and bool.
  auto prop = [&](ePropType aKind, int alId) { return pType->GetProperty(aKind, alId); };
  const struct {
    ePropType mKind;
    int mlId;
    const char* msName;
  } kProps[] = {{ePropType_Int, 80, "BlendFunc"},       {ePropType_Vec3f, 80, "Size"},
                {ePropType_Color, 80, "GroundColor"},   {ePropType_Color, 81, "SkyColor"},
                {ePropType_Float, 82, "Weight"},        {ePropType_Float, 80, "Bevel"},
                {ePropType_Float, 81, "FalloffPow"},    {ePropType_Bool, 80, "UseSphericalHarmonics"},
                {ePropType_Vec3f, 81, "ProbeOffset"}};
  for (const auto& p : kProps) {
    iProp* pProp = prop(p.mKind, p.mlId);
    // A null property ends the test here, so the name check below and the casts after the loop
    // never go through a null pointer.
    ASSERT_NE(pProp, nullptr) << p.msName;
    EXPECT_EQ(pProp->GetName(), p.msName);
    EXPECT_TRUE(pProp->IsSaved()) << p.msName;
  }
  // The static casts are not checked at run time. They rely on GetProperty returning a property of
  // the requested kind, so the template argument has to match the ePropType beside it.
  EXPECT_EQ(static_cast<cPropTyped<int>*>(prop(ePropType_Int, 80))->GetDefault(), 0);
  EXPECT_EQ(static_cast<cPropTyped<cVector3f>*>(prop(ePropType_Vec3f, 80))->GetDefault(), cVector3f(1, 1, 1));
  EXPECT_EQ(static_cast<cPropTyped<cColor>*>(prop(ePropType_Color, 80))->GetDefault(), cColor(1, 1, 1, 0));
  EXPECT_EQ(static_cast<cPropTyped<cColor>*>(prop(ePropType_Color, 81))->GetDefault(), cColor(1, 1, 1, 0));
  EXPECT_EQ(static_cast<cPropTyped<float>*>(prop(ePropType_Float, 82))->GetDefault(), 1.0f);
  EXPECT_EQ(static_cast<cPropTyped<float>*>(prop(ePropType_Float, 80))->GetDefault(), 0.0f);
  EXPECT_EQ(static_cast<cPropTyped<float>*>(prop(ePropType_Float, 81))->GetDefault(), 0.0f);
  EXPECT_EQ(static_cast<cPropTyped<bool>*>(prop(ePropType_Bool, 80))->GetDefault(), false);
  EXPECT_EQ(static_cast<cPropTyped<cVector3f>*>(prop(ePropType_Vec3f, 81))->GetDefault(), cVector3f(0, 0, 0));

  cLightBox* pEngine = pLight->GetEngineBoxLight();
  ASSERT_NE(pEngine, nullptr);
  // Each engine value is compared straight after its setter, with no SetModified or
  // UpdateModifiedObjects in between. These properties must therefore reach the engine light at
  // once.
  EXPECT_TRUE(pLight->SetPropertyInt(80, eLightBoxBlendFunc_Add));
  EXPECT_EQ(pEngine->GetBlendFunc(), eLightBoxBlendFunc_Add);
  EXPECT_TRUE(pLight->SetPropertyVector3f(80, cVector3f(2, 4, 6)));
  EXPECT_EQ(pEngine->GetSize(), cVector3f(2, 4, 6));
  EXPECT_TRUE(pLight->SetPropertyVector3f(81, cVector3f(0.5f, -1, 2)));
  EXPECT_EQ(pEngine->GetProbeOffset(), cVector3f(0.5f, -1, 2));
  EXPECT_TRUE(pLight->SetPropertyColor(80, cColor(0, 0.5f, 1, 0.25f)));
  // As when loading, the engine light gets alpha 1 in place of the 0.25 given, and the property
  // read further down still returns 0.25.
  EXPECT_EQ(pEngine->GetAmbientColorGround(), cColor(0, 0.5f, 1, 1));
  EXPECT_TRUE(pLight->SetPropertyFloat(80, 0.3f));
  EXPECT_EQ(pEngine->GetBevel(), 0.3f);
  EXPECT_TRUE(pLight->SetPropertyFloat(81, 1.5f));
  EXPECT_EQ(pEngine->GetFalloffPow(), 1.5f);
  EXPECT_TRUE(pLight->SetPropertyFloat(82, 0.75f));
  EXPECT_EQ(pEngine->GetWeight(), 0.75f);
  EXPECT_TRUE(pLight->SetPropertyBool(80, true));
  EXPECT_TRUE(pEngine->GetUseSphericalHarmonics());

  // The numbers and the flag start at values other than the expected ones, so a getter that
  // returns true without writing its result is noticed.
  int lBlend = -1;
  cVector3f vSize, vOffset;
  cColor ground;
  float fBevel = -1, fFalloff = -1, fWeight = -1;
  bool bSH = false;
  EXPECT_TRUE(pLight->GetPropertyInt(80, lBlend));
  EXPECT_TRUE(pLight->GetPropertyVector3f(80, vSize));
  EXPECT_TRUE(pLight->GetPropertyVector3f(81, vOffset));
  EXPECT_TRUE(pLight->GetPropertyColor(80, ground));
  EXPECT_TRUE(pLight->GetPropertyFloat(80, fBevel));
  EXPECT_TRUE(pLight->GetPropertyFloat(81, fFalloff));
  EXPECT_TRUE(pLight->GetPropertyFloat(82, fWeight));
  EXPECT_TRUE(pLight->GetPropertyBool(80, bSH));
  EXPECT_EQ(lBlend, eLightBoxBlendFunc_Add);
  EXPECT_EQ(vSize, cVector3f(2, 4, 6));
  EXPECT_EQ(vOffset, cVector3f(0.5f, -1, 2));
  EXPECT_EQ(ground, cColor(0, 0.5f, 1, 0.25f)) << "kept as given";
  EXPECT_EQ(fBevel, 0.3f);
  EXPECT_EQ(fFalloff, 1.5f);
  EXPECT_EQ(fWeight, 0.75f);
  EXPECT_TRUE(bSH);
}

// A "Set" without text is an empty list in the data, written back with an empty text.
TEST_F(EdObjLightBoxTest, ASetWithoutTextIsAnEmptyListWrittenBackEmpty) {
  cXmlElement* pElement = NewElement("BoxLight", "Probe", 31);
  pElement->CreateChildElement("Irradiance")->CreateChildElement("Set")->SetAttributeString("SetName", "Cave");
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(Load(pElement));
  ASSERT_NE(pLight, nullptr);
  // This data object is made by the type apart from the loaded light, and the test deletes it at
  // the end. It shows the parsed list itself, which the light's set names would not reveal.
  auto* pData = dynamic_cast<cEdObjBoxLightData*>(pLight->GetScnType()->CreateData());
  ASSERT_NE(pData, nullptr);
  ASSERT_TRUE(pData->LoadSpecificFromElement(pElement));
  ASSERT_EQ(pData->GetIrradiance().count("Cave"), 1u);
  EXPECT_TRUE(pData->GetIrradiance().at("Cave").empty());
  cXmlElement out("BoxLight", nullptr);
  ASSERT_TRUE(pData->SaveSpecificToElement(&out));
  EXPECT_EQ(SetText(&out, "Cave"), "");
  delete pData;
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
  // "Hall" is joined by name only, with no coefficients supplied, whereas "Cave" already has its
  // set on the engine light.
  pLight->AddToIrradianceSet("Hall");
  EXPECT_EQ(pLight->GetIrradianceSetNames(), (std::set<tString>{"Cave", "Hall"}));

  cXmlElement* pOut = Save(pLight);
  ASSERT_NE(pOut, nullptr);
  // The string starts with one zero and the loop adds the others from 1 on, so there is no leading
  // or trailing space to upset the exact comparison.
  tString sZeros = "0";
  for (int i = 1; i < cTypeBoxLight::kCoefficientNum; ++i) sZeros += " 0";
  EXPECT_EQ(SetText(pOut, "Hall"), sZeros);
  // The first five characters are exactly "1 2 3", the numbers loaded. Joining "Hall" must not
  // disturb them.
  EXPECT_EQ(SetText(pOut, "Cave").substr(0, 5), "1 2 3");
  // Read back, the light is in both sets again.
  auto* pAgain = dynamic_cast<cEdObjBoxLight*>(Load(pOut));
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(pAgain->GetIrradianceSetNames(), (std::set<tString>{"Cave", "Hall"}));
}

}  // namespace
}  // namespace vyke::test
