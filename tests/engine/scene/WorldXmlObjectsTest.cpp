/*
 * Writes one small level to a temporary file, parses it, and hands single elements to the
 * functions that create lights, billboards, lens flares, areas and light masks in a world. The
 * tests find an element by its Name attribute, create the object and read the values back through
 * its getters. The mask link and light connection lists are filled along the way, as creation
 * records such ties by ID or name. Other elements are built by hand to check limits and fallbacks,
 * and the last test calls the word parsers directly, without a world.
 */
#include "engine/scene/WorldXmlObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/graphics/TextureAnimation.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// For values that pass through matrix or frustum arithmetic; plain attribute values are compared
// exactly.
constexpr float kTol = 1e-5f;

// Many values differ from the defaults, such as blur 4 against the default 12, so an attribute
// that is not read shows up. The Day set mixes spaces, a comma, a line break and a tab as
// separators and has 27 numbers, nine vectors of three. Short has too few and Group has the wrong
// element name, so neither may count.
const char* const kFragment = R"(<Level>
  <PointLight Name="Lamp" ID="7" WorldPos="1 2 3" Rotation="0 1.5707964 0" Scale="1 1 1"
      DiffuseColor="1 0.5 0.25 1" Radius="3" FalloffPow="2" Brightness="0.5" ShadowBlurAmount="4"
      ShadowResolution="MEDIUM" CulledByDistance="false" CulledByFog="false" ShadowsAffectDynamic="false"
      CastShadows="true" FlickerActive="true" FlickerOffColor="0.1 0 0 1" FlickerOffRadius="1"
      FlickerOnMinLength="0.5" FlickerOnMaxLength="1" FlickerOnSound="on.snt" FlickerOnPS="on.ps"
      FlickerOffMinLength="2" FlickerOffMaxLength="3" FlickerOffSound="off.snt" FlickerOffPS="off.ps"
      FlickerFade="true" FlickerOnFadeLength="0.3" FlickerOffFadeMinLength="0.4" FlickerOffFadeMaxLength="0.6"
      ConnectedLightMaskID="9"/>
  <SpotLight Name="Spot" FOV="1.2" Aspect="2" NearClipPlane="0.0004" SpotFalloffPow="3" ShadowFadeRange="12"
      Radius="3"/>
  <BoxLight Name="Box" Size="1 2 3" BlendFunc="2" GroundColor="0.1 0.2 0.3 0" SkyColor="0.4 0.5 0.6 0"
      Weight="0.5" Bevel="0.25" ProbeOffset="1 0 0" UseSphericalHarmonics="true">
    <Irradiance>
      <Set SetName="Day">1 2 3, 4 5 6	7 8 9
        10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27</Set>
      <Set SetName="Short">1 2 3</Set>
      <!-- sets of another name are not sets -->
      <Group SetName="Other">1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27</Group>
    </Irradiance>
  </BoxLight>
  <PointLight Name="Plain"/>
  <DiscoLight Name="Disco"/>
  <Billboard Name="Glow" BillboardSize="1 2" BillboardType="axis" BillboardOffset="0.5" BillboardColor="1 0 0 1"
      IsHalo="true" HaloSourceSize="2 2 2" Brightness="3" RangeMinStart="1" RangeMinEnd="2" RangeMaxStart="10"
      RangeMaxEnd="20" ConnectLight="Lamp" CulledByFog="false"/>
  <LensFlare Name="Sun" ActiveFlare="true" SizeFlare="0.5 0.25" ColorFlare="1 1 0 1" ActiveMultiIris="true"
      SizeMultiIris="0.1 0.2" MultiIrisSeed="42" MultiIrisCount="8" MultiIrisTextureAtlasGrid="2 3"
      SizeChangeBasedOnDistance="1.5" UseParentMeshForOcclusion="false" ShrinkWhenOccluded="false"
      MulGlareWithMultiIris="true" OuterFOV="1" InnerFOV="2" GlareBrightness="0.75" GlareFOV="1"
      GlareStareAt="0.7" GlareRange="1 5" RangeMax="10 20" RangeMin="1 2" SourceSize="1 2 3" Brightness="2"/>
  <FogArea Name="Mist" Color="0.5 0.5 1 1" Start="1" End="9" FalloffExp="2" ShownBacksideWhenInside="false"
      Underwater="true" Brightness="3" Skybox="true" NoiseStrength="0.5" NoiseCameraMovement="0.1" NoiseSize="4"
      NoiseTurbulence="1 2 3" Scale="2 4 8"/>
  <ExposureArea Name="Cave" Exposure="1.5" WhiteCut="4" TransitionTime="2" Scale="10 2 10"/>
  <LightMask Name="Mask" Size="1 2 3" WorldPos="0 5 0"/>
</Level>)";

class cWorldXmlObjectsTest : public ::testing::Test {
 protected:
  // EXPECT_TRUE is used because GoogleTest's ASSERT macros return from the function, which does
  // not work in a constructor. mFolder must be built before this runs, as Write supplies the path
  // to parse.
  cWorldXmlObjectsTest() { EXPECT_TRUE(mDocument.ParseFile(mFolder.Write("map.xml", kFragment))); }

  // Looks only at the document's direct children, which are the children of Level, and skips nodes
  // that are not elements. The first match wins; an unknown name gives null, which the callers
  // pass straight on to the creation function.
  cXmlElement* Element(const tString& asName) {
    for (iXmlNode* pNode : mDocument.GetChildren())
      if (cXmlElement* pElement = pNode->ToElement())
        if (pElement->GetAttributeString("Name") == asName) return pElement;
    return nullptr;
  }

  test::cTempFolder mFolder;
  cXmlDocumentTiny mDocument;
  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  tWorldLightMaskLinkList mMaskLinks;
  tWorldLightConnectionList mConnections;
};

TEST_F(cWorldXmlObjectsTest, PointLightReadsEveryAttribute) {
  auto* pLight = static_cast<cLightPoint*>(
      CreateLightFromElement(Element("Lamp"), "", &mWorld, nullptr, true, &mMaskLinks, cVector3f(1, 1, 1)));
  ASSERT_NE(pLight, nullptr);
  EXPECT_EQ(pLight->GetLightType(), eLightType_Point);
  EXPECT_TRUE(pLight->IsStatic());
  EXPECT_EQ(pLight->GetDiffuseColor(), cColor(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(pLight->GetDefaultDiffuseColor(), cColor(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(pLight->GetRadius(), 3.0f);
  EXPECT_EQ(pLight->GetFalloffPow(), 2.0f);
  EXPECT_EQ(pLight->GetBrightness(), 0.5f);
  EXPECT_EQ(pLight->GetShadowMapBlurAmount(), 4.0f);
  EXPECT_EQ(pLight->GetShadowMapResolution(), eShadowMapResolution_Medium);
  EXPECT_FALSE(pLight->GetCulledByDistance());
  EXPECT_FALSE(pLight->GetCulledByFog());
  // The value is 3 without the attribute, as the plain light shows; turning off the effect on
  // dynamic objects takes away 2 and leaves 1.
  EXPECT_EQ(pLight->GetShadowCastersAffected(), 1);
  EXPECT_TRUE(pLight->GetCastShadows());
  EXPECT_TRUE(pLight->GetFlickerActive());
  EXPECT_EQ(pLight->GetFlickerOffColor(), cColor(0.1f, 0, 0, 1));
  EXPECT_EQ(pLight->GetFlickerOffRadius(), 1.0f);
  EXPECT_EQ(pLight->GetFlickerOnMinLength(), 0.5f);
  EXPECT_EQ(pLight->GetFlickerOnMaxLength(), 1.0f);
  EXPECT_EQ(pLight->GetFlickerOnSound(), "on.snt");
  EXPECT_EQ(pLight->GetFlickerOnPS(), "on.ps");
  EXPECT_EQ(pLight->GetFlickerOffMinLength(), 2.0f);
  EXPECT_EQ(pLight->GetFlickerOffMaxLength(), 3.0f);
  EXPECT_EQ(pLight->GetFlickerOffSound(), "off.snt");
  EXPECT_EQ(pLight->GetFlickerOffPS(), "off.ps");
  EXPECT_TRUE(pLight->GetFlickerFade());
  // One attribute, FlickerOnFadeLength, sets both ends of this range; the off fade has a separate
  // attribute for each end.
  EXPECT_EQ(pLight->GetFlickerOnFadeMinLength(), 0.3f);
  EXPECT_EQ(pLight->GetFlickerOnFadeMaxLength(), 0.3f);
  EXPECT_EQ(pLight->GetFlickerOffFadeMinLength(), 0.4f);
  EXPECT_EQ(pLight->GetFlickerOffFadeMaxLength(), 0.6f);
  // The element gives no colour for the on state, so the diffuse colour is used.
  EXPECT_EQ(pLight->GetFlickerOnColor(), cColor(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(pLight->GetGoboTexture(), nullptr);

  // Placed last: a quarter turn about y, then moved; the identifier takes 7 as its second field.
  const cVector3f vX = cMath::MatrixMul(pLight->GetWorldMatrix(), cVector3f(1, 0, 0));
  EXPECT_NEAR(vX.x, 1, kTol);
  EXPECT_NEAR(vX.y, 2, kTol);
  EXPECT_NEAR(vX.z, 2, kTol);
  EXPECT_EQ(pLight->GetID().mlCheck, 7u);
  EXPECT_EQ(mWorld.GetLightFromID(pLight->GetID()), pLight);
  ASSERT_EQ(mMaskLinks.size(), 1u);
  EXPECT_EQ(mMaskLinks[0].mlLightID, 7u);
  EXPECT_EQ(mMaskLinks[0].mlMaskID, 9u);
  // Its volume sits around its position.
  EXPECT_NEAR(pLight->GetBoundingVolume()->GetWorldCenter().y, 2, kTol);
}

TEST_F(cWorldXmlObjectsTest, SpotAndBoxLightsAndTheDefaultsOfEachKind) {
  auto* pSpot = static_cast<cLightSpot*>(
      CreateLightFromElement(Element("Spot"), "Chair_", &mWorld, nullptr, false, nullptr, cVector3f(2, 2, 2)));
  ASSERT_NE(pSpot, nullptr);
  // The prefix goes in front of the name, and the scale of 2 doubles the radius from 3 to 6, which
  // is also the far plane of the frustum. Field of view, aspect and shadow fade range are not
  // scaled.
  EXPECT_EQ(pSpot->GetName(), "Chair_Spot");
  EXPECT_EQ(pSpot->GetFOV(), 1.2f);
  EXPECT_EQ(pSpot->GetAspect(), 2.0f);
  // 0.0004 is below the lowest near plane allowed and is raised to 0.001.
  EXPECT_EQ(pSpot->GetNearClipPlane(), 0.001f);
  EXPECT_EQ(pSpot->GetRadius(), 6.0f);
  EXPECT_EQ(pSpot->GetSpotFalloffPow(), 3.0f);
  EXPECT_EQ(pSpot->GetShadowFadeRange(), 12.0f);
  EXPECT_EQ(pSpot->GetFalloffPow(), 1.0f);
  EXPECT_NEAR(pSpot->GetFrustum()->GetFarPlane(), 6, kTol);

  auto* pBox = static_cast<cLightBox*>(
      CreateLightFromElement(Element("Box"), "", &mWorld, nullptr, true, nullptr, cVector3f(1, 2, 3)));
  ASSERT_NE(pBox, nullptr);
  EXPECT_EQ(pBox->GetSize(), cVector3f(1, 4, 9));
  EXPECT_EQ(pBox->GetBlendFunc(), eLightBoxBlendFunc_Blend);
  // The alpha of 0 in the element is not taken over; both ambient colours end up with alpha 1.
  EXPECT_EQ(pBox->GetAmbientColorGround(), cColor(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(pBox->GetAmbientColorSky(), cColor(0.4f, 0.5f, 0.6f, 1));
  EXPECT_EQ(pBox->GetWeight(), 0.5f);
  EXPECT_EQ(pBox->GetBevel(), 0.25f);
  EXPECT_EQ(pBox->GetProbeOffset(), cVector3f(1, 0, 0));
  EXPECT_TRUE(pBox->GetUseSphericalHarmonics());
  // Without the attribute a box light gets 0, where point and spot lights get 1.
  EXPECT_EQ(pBox->GetFalloffPow(), 0.0f);
  ASSERT_EQ(pBox->GetIrradianceSetNum(), 1);
  EXPECT_EQ(pBox->GetIrradianceSet(0)->msName, "Day");
  EXPECT_EQ(pBox->GetIrradiance()[0], cVector3f(1, 2, 3));
  // Nine vectors use 3 * 9 = 27 numbers, so the last one holds 25, 26 and 27; a separator misread
  // earlier in the set would shift or spoil it.
  EXPECT_EQ(pBox->GetIrradiance()[8], cVector3f(25, 26, 27));

  // This element has nothing but a name, so the values below are the defaults. The link list is
  // passed in and must stay empty, since no mask is named.
  cLightPoint* pPlain = static_cast<cLightPoint*>(
      CreateLightFromElement(Element("Plain"), "", &mWorld, nullptr, true, &mMaskLinks, cVector3f(1, 1, 1)));
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(pPlain->GetDiffuseColor(), cColor(1, 1, 1, 1));
  EXPECT_EQ(pPlain->GetRadius(), 1.0f);
  EXPECT_EQ(pPlain->GetFalloffPow(), 1.0f);
  EXPECT_EQ(pPlain->GetShadowMapBlurAmount(), 12.0f);
  EXPECT_EQ(pPlain->GetShadowMapResolution(), eShadowMapResolution_High);
  EXPECT_EQ(pPlain->GetShadowCastersAffected(), 3);
  EXPECT_TRUE(pPlain->GetCulledByDistance());
  EXPECT_EQ(pPlain->GetWorldMatrix(), cMatrixf());
  EXPECT_TRUE(mMaskLinks.empty());

  test::cLogCapture log;
  EXPECT_EQ(CreateLightFromElement(Element("Disco"), "", &mWorld, nullptr, true, nullptr, cVector3f(1, 1, 1)),
            nullptr);
  EXPECT_EQ(log.CountContaining("Unknown light type 'DiscoLight'"), 1);
  EXPECT_EQ(mWorld.GetLights().size(), 3u);
}

TEST_F(cWorldXmlObjectsTest, BillboardLensFlareAreasAndMaskReadEveryAttribute) {
  test::cLogCapture log;
  // The last argument scales the size, 1 by 2 becoming 2 by 4, but neither the forward offset nor
  // the halo source size.
  cBillboard* pGlow =
      CreateBillboardFromElement(Element("Glow"), "Chair_", &mWorld, nullptr, true, &mConnections, 2);
  ASSERT_NE(pGlow, nullptr);
  EXPECT_EQ(pGlow->GetSize(), cVector2f(2, 4));
  // Type words are matched exactly; "axis" is refused and gives a point billboard.
  EXPECT_EQ(pGlow->GetType(), eBillboardType_Point);
  EXPECT_EQ(log.CountContaining("Unknown billboard type 'axis'"), 1);
  EXPECT_EQ(pGlow->GetForwardOffset(), 0.5f);
  EXPECT_EQ(pGlow->GetColor(), cColor(1, 0, 0, 1));
  EXPECT_TRUE(pGlow->IsHalo());
  EXPECT_EQ(pGlow->GetHaloSourceSize(), cVector3f(2, 2, 2));
  EXPECT_EQ(pGlow->GetBrightness(), 3.0f);
  EXPECT_EQ(pGlow->GetRangeMinStart(), 1.0f);
  EXPECT_EQ(pGlow->GetRangeMinEnd(), 2.0f);
  EXPECT_EQ(pGlow->GetRangeMaxStart(), 10.0f);
  EXPECT_EQ(pGlow->GetRangeMaxEnd(), 20.0f);
  EXPECT_TRUE(pGlow->GetCulledByDistance());
  EXPECT_FALSE(pGlow->GetCulledByFog());
  ASSERT_EQ(mConnections.size(), 1u);
  // The wanted light gets the same prefix as the billboard. It is kept by name with the
  // billboard's ID, and creation succeeds though this test never makes such a light.
  EXPECT_EQ(mConnections[0].msLightName, "Chair_Lamp");
  EXPECT_EQ(mConnections[0].mObjectID, pGlow->GetID());

  cLensFlare* pSun = CreateLensFlareFromElement(Element("Sun"), "", &mWorld, nullptr, true, 2);
  ASSERT_NE(pSun, nullptr);
  EXPECT_TRUE(pSun->IsFlareSwitchedOn(eLensFlareType_Halo));
  EXPECT_FALSE(pSun->IsFlareSwitchedOn(eLensFlareType_AnamorphicFlare));
  EXPECT_TRUE(pSun->IsFlareSwitchedOn(eLensFlareType_MultiIris));
  EXPECT_EQ(pSun->GetFlareSize(eLensFlareType_Halo), cVector2f(1, 0.5f));
  EXPECT_EQ(pSun->GetFlareSize(eLensFlareType_AnamorphicFlare), cVector2f(0.25f, 0.25f));
  EXPECT_EQ(pSun->GetFlareSize(eLensFlareType_MultiIris), cVector2f(0.2f, 0.4f));
  EXPECT_EQ(pSun->GetFlareColor(eLensFlareType_Halo), cColor(1, 1, 0, 1));
  EXPECT_EQ(pSun->GetMultiIrisSeed(), 42);
  EXPECT_EQ(pSun->GetMultiIrisCount(), 8);
  EXPECT_EQ(pSun->GetMultiIrisTextureAtlasGrid(), cVector2l(2, 3));
  EXPECT_EQ(pSun->GetSizeChangeBasedOnDistance(), 1.0f);
  EXPECT_FALSE(pSun->GetUseParentMeshForOcclusion());
  EXPECT_FALSE(pSun->GetShrinkWhenOccluded());
  EXPECT_TRUE(pSun->GetMultiplyGlareWithMultiIris());
  // An inner cone wider than the outer one leaves both at the inner cosine.
  EXPECT_EQ(pSun->GetInnerFieldOfViewCos(), std::cos(1.0f));
  EXPECT_EQ(pSun->GetOuterFieldOfViewCos(), std::cos(1.0f));
  // The usual way round keeps both cones.
  cXmlElement cones("LensFlare", nullptr);
  cones.SetAttributeFloat("InnerFOV", 1);
  cones.SetAttributeFloat("OuterFOV", 2);
  cLensFlare* pCones = CreateLensFlareFromElement(&cones, "", &mWorld, nullptr, true, 1);
  EXPECT_EQ(pCones->GetInnerFieldOfViewCos(), std::cos(0.5f));
  EXPECT_EQ(pCones->GetOuterFieldOfViewCos(), std::cos(1.0f));
  EXPECT_EQ(pSun->GetGlareBrightness(), 0.75f);
  EXPECT_EQ(pSun->GetGlareFieldOfViewCos(), std::cos(0.5f));
  EXPECT_EQ(pSun->GetGlareStareAt(), 0.7f);
  // One attribute holds both ends, start first: GlareRange 1 5 becomes 1 and 5. RangeMax and
  // RangeMin are split in the same way, whereas the billboard has an attribute for each end.
  EXPECT_EQ(pSun->GetGlareRangeMaxStart(), 1.0f);
  EXPECT_EQ(pSun->GetGlareRangeMaxEnd(), 5.0f);
  EXPECT_EQ(pSun->GetRangeMaxStart(), 10.0f);
  EXPECT_EQ(pSun->GetRangeMaxEnd(), 20.0f);
  EXPECT_EQ(pSun->GetRangeMinStart(), 1.0f);
  EXPECT_EQ(pSun->GetRangeMinEnd(), 2.0f);
  EXPECT_EQ(pSun->GetFlareSourceSize(), cVector3f(1, 2, 3));
  EXPECT_EQ(pSun->GetBrightness(), 2.0f);

  cFogArea* pMist = CreateFogAreaFromElement(Element("Mist"), "", &mWorld, false);
  ASSERT_NE(pMist, nullptr);
  EXPECT_EQ(pMist->GetColor(), cColor(0.5f, 0.5f, 1, 1));
  EXPECT_EQ(pMist->GetStart(), 1.0f);
  EXPECT_EQ(pMist->GetEnd(), 9.0f);
  EXPECT_EQ(pMist->GetFalloffExp(), 2.0f);
  EXPECT_FALSE(pMist->GetShowBacksideWhenInside());
  EXPECT_TRUE(pMist->GetShowBacksideWhenOutside());
  EXPECT_TRUE(pMist->GetIsUnderwater());
  EXPECT_EQ(pMist->GetBrightness(), 3.0f);
  EXPECT_TRUE(pMist->GetFogSkybox());
  EXPECT_EQ(pMist->GetNoiseStrength(), 0.5f);
  EXPECT_EQ(pMist->GetNoiseCameraMovement(), 0.1f);
  EXPECT_EQ(pMist->GetNoiseSize(), 4.0f);
  EXPECT_EQ(pMist->GetNoiseTurbulence(), cVector3f(1, 2, 3));
  // The scale reaches the fog only through its matrix.
  EXPECT_EQ(pMist->GetSize(), cVector3f(1, 1, 1));
  EXPECT_EQ(pMist->GetBoundingVolume()->GetSize(), cVector3f(2, 4, 8));

  cExposureArea* pCave = CreateExposureAreaFromElement(Element("Cave"), "", &mWorld);
  ASSERT_NE(pCave, nullptr);
  EXPECT_EQ(pCave->GetExposure(), 1.5f);
  EXPECT_EQ(pCave->GetWhiteCut(), 4.0f);
  EXPECT_EQ(pCave->GetTransitionTime(), 2.0f);
  EXPECT_EQ(pCave->GetBoundingVolume()->GetSize(), cVector3f(10, 2, 10));

  cLightMaskBox* pMask = CreateLightMaskBoxFromElement(Element("Mask"), "", &mWorld);
  ASSERT_NE(pMask, nullptr);
  EXPECT_EQ(pMask->GetBoxSize(), cVector3f(1, 2, 3));
  // Half the size is taken off the position on each axis: 0 - 0.5, 5 - 1 and 0 - 1.5. Unlike the
  // fog, the mask has its extent from Size and not from Scale.
  EXPECT_EQ(pMask->GetBoundingVolume()->GetMin(), cVector3f(-0.5f, 4, -1.5f));
}

TEST_F(cWorldXmlObjectsTest, OutsideInputIsRefusedOrCappedWithAnError) {
  cXmlElement light("BoxLight", nullptr);
  // Neither this value nor the bad resolution stops the light from being made; each gets a
  // fallback and logs one error.
  light.SetAttributeString("BlendFunc", "7");
  light.SetAttributeString("ShadowResolution", "huge");
  light.SetAttributeString("UID", "0 4 12");
  test::cLogCapture log;
  auto* pBox = static_cast<cLightBox*>(
      CreateLightFromElement(&light, "", &mWorld, nullptr, true, nullptr, cVector3f(1, 1, 1)));
  ASSERT_NE(pBox, nullptr);
  EXPECT_EQ(pBox->GetBlendFunc(), eLightBoxBlendFunc_Add);
  EXPECT_EQ(pBox->GetShadowMapResolution(), eShadowMapResolution_High);
  EXPECT_EQ(log.CountContaining("Unknown blend function 7"), 1);
  EXPECT_EQ(log.CountContaining("Unknown shadow map resolution 'huge'"), 1);
  // The expected ID comes from the element's own attribute reader, so the test does not depend on
  // how the three numbers are laid out. The world must find the light under that ID as well.
  EXPECT_EQ(pBox->GetID(), light.GetAttributeID("UID"));
  EXPECT_EQ(mWorld.GetLightFromID(light.GetAttributeID("UID")), pBox);

  cXmlElement flare("LensFlare", nullptr);
  flare.SetAttributeInt("MultiIrisCount", 100000000);
  // Each axis is held on its own: -4 is raised to 1, and 1000000 is cut to the limit.
  flare.SetAttributeString("MultiIrisTextureAtlasGrid", "-4 1000000");
  cLensFlare* pFlare = CreateLensFlareFromElement(&flare, "", &mWorld, nullptr, true, 1);
  ASSERT_NE(pFlare, nullptr);
  EXPECT_EQ(pFlare->GetMultiIrisCount(), cLensFlare::kMaxMultiIrisCount);
  EXPECT_EQ(pFlare->GetMultiIrisTextureAtlasGrid(), cVector2l(1, cLensFlare::kMaxMultiIrisAtlasCells));
  EXPECT_EQ(log.CountContaining("iris count 100000000 held to"), 1);
}

TEST(WorldXmlWords, ParsersMatchTheirWordsAndFallBack) {
  // Open from the start, so the check for no lines covers all the accepted words before it, and
  // the total of two at the end belongs to the two unknown words.
  test::cLogCapture log;
  EXPECT_EQ(StringToBillboardType("Axis"), eBillboardType_Axis);
  EXPECT_EQ(StringToBillboardType("FixedAxis"), eBillboardType_FixedAxis);
  EXPECT_EQ(StringToBillboardType(""), eBillboardType_Point);
  // Case is ignored from here on: MEDIUM, oscillate and diffusespecular are accepted as well as
  // Low, Loop and Specular. Billboard types are stricter, as the refused "axis" of the Glow
  // element shows.
  EXPECT_EQ(StringToShadowMapResolution("Low"), eShadowMapResolution_Low);
  EXPECT_EQ(StringToShadowMapResolution("MEDIUM"), eShadowMapResolution_Medium);
  EXPECT_EQ(StringToTextureAnimMode("Loop"), eTextureAnimMode_Loop);
  EXPECT_EQ(StringToTextureAnimMode("oscillate"), eTextureAnimMode_Oscillate);
  EXPECT_EQ(StringToTextureAnimMode(""), eTextureAnimMode_None);
  EXPECT_EQ(StringToLightMode("Specular"), 2);
  EXPECT_EQ(StringToLightMode("diffusespecular"), 3);
  EXPECT_EQ(StringToLightMode(""), 1);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(StringToTextureAnimMode("bounce"), eTextureAnimMode_None);
  EXPECT_EQ(StringToLightMode("ambient"), 1);
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace vyke
