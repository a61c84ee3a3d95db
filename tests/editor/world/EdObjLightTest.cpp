/*
 * Tests what light kinds have in common, and what point, spot and box lights do differently, from
 * loading to drawing and saving. Elements become editor lights through the fixture's Load, and the
 * checks then read the engine light, the properties or the saved attributes. Drawing is tested
 * without a real view: a recording viewport collects lines and queued drawables, which are then
 * counted and measured. Some properties reach the engine light at once, while flicker and shadow
 * settings wait until the object is marked modified and the container updates, so the order of
 * those calls matters.
 */
#include "editor/world/EdObjLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "editor/world/EdClipPlane.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightPoint.h"
#include "editor/world/EdObjLightSpot.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdViewport.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/LightFixture.h"

namespace vyke::test {
namespace {

using EdObjLightTest = cLightFixture;

TEST_F(EdObjLightTest, KindsShareOneNameRegistryAndMakeTheirEngineLights) {
  // The child types are addressed by index here and in the dragged vector test, which takes index
  // 2 for the spot light. A new kind placed among them would shift these numbers.
  ASSERT_EQ(mpLightType->GetChildTypeNum(), 3);
  EXPECT_EQ(mpLightType->GetChildType(0)->GetXmlElementName(), "BoxLight");
  EXPECT_EQ(mpLightType->GetChildType(1)->GetXmlElementName(), "PointLight");
  EXPECT_EQ(mpLightType->GetChildType(2)->GetXmlElementName(), "SpotLight");
  EXPECT_EQ(mpLightType->GetChildType(0)->GetNameRegistryKey(), u"__parent");

  cXmlElement* pPointElement = NewElement("PointLight", "Lamp", 11);
  pPointElement->SetAttributeFloat("Radius", 4);
  pPointElement->SetAttributeColor("DiffuseColor", cColor(1, 0.5f, 0.25f, 1));
  pPointElement->SetAttributeVector3f("WorldPos", cVector3f(1, 2, 3));
  iEdObjLight* pPoint = Load(pPointElement);
  ASSERT_NE(pPoint, nullptr);
  auto* pEnginePoint = dynamic_cast<cLightPoint*>(pPoint->GetEngineLight());
  ASSERT_NE(pEnginePoint, nullptr);
  EXPECT_FLOAT_EQ(pEnginePoint->GetRadius(), 4);
  EXPECT_EQ(pEnginePoint->GetDiffuseColor(), cColor(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(pEnginePoint->GetWorldPosition(), cVector3f(1, 2, 3));
  // The culling properties reach the engine light.
  ASSERT_TRUE(pPoint->SetPropertyBool(iEdScnObject::kPropCulledByDistance, false));
  ASSERT_TRUE(pPoint->SetPropertyBool(iEdScnObject::kPropCulledByFog, false));
  EXPECT_FALSE(pEnginePoint->IsCulledByDistance());
  EXPECT_FALSE(pEnginePoint->IsCulledByFog());

  // A spot light of the same name gets another one: the kinds share the light names.
  iEdObjLight* pSpot = Load(NewElement("SpotLight", "Lamp", 12));
  ASSERT_NE(pSpot, nullptr);
  EXPECT_NE(pSpot->GetName(), u"Lamp");
  EXPECT_NE(dynamic_cast<cLightSpot*>(pSpot->GetEngineLight()), nullptr);

  // The engine light goes with the object.
  const size_t lLights = Engine()->GetLights().size();
  mpWorld->GetMainObjectContainer()->DestroyObject(pPoint, true, false);
  EXPECT_EQ(Engine()->GetLights().size(), lLights - 1);
}

TEST_F(EdObjLightTest, AClipPlaneThatHidesALightPutsItsEngineLightOut) {
  cXmlElement* pElement = NewElement("PointLight", "Lamp", 11);
  pElement->SetAttributeVector3f("WorldPos", cVector3f(0, 3, 0));
  iEdObjLight* pLight = Load(pElement);
  ASSERT_NE(pLight, nullptr);
  ASSERT_NE(pLight->GetEngineLight(), nullptr);
  EXPECT_TRUE(pLight->GetEngineLight()->IsVisible());
  cEdClipPlane* pPlane = mpWorld->CreateClipPlane(mpWorld->GetNewClipPlaneID());
  ASSERT_NE(pPlane, nullptr);
  // With the plane on axis 1 at height 2, the light at y = 3 is on the side that an active plane
  // hides.
  pPlane->SetAxis(1);
  pPlane->SetHeights(cVector3f(0, 2, 0));
  float fStep = 1.0f / 60;
  // The second pass switches the plane off again, so the test also covers the engine light being
  // lit once more after clipping ends.
  for (bool bActive : {true, false}) {
    SCOPED_TRACE(bActive);
    pPlane->SetActive(bActive);
    // The checks come after an update message, which carries the time step by address. One message
    // per change must be enough to bring the clip state up to date.
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
    EXPECT_EQ(pLight->IsClipped(), bActive);
    EXPECT_EQ(pLight->GetEngineLight()->IsVisible(), !bActive);
  }
}

// A viewport that keeps the lines and overlay drawables it is given.
class cRecordingViewport : public cEdViewport {
 public:
  // The base gets a null pointer because the tests use this viewport only as a receiver for the
  // two overridden calls.
  cRecordingViewport() : cEdViewport(nullptr) {}
  struct cLine {
    cVector3f mvStart, mvEnd;
    cColor mColor;
  };
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override {
    mvLines.push_back({avStart, avEnd, aColor});
  }
  // Only the pointer is kept. The drawable is not drawn, so whatever it would draw in the overlay
  // pass never shows up in mvLines.
  void QueueDrawHelpers(iEdDrawable* apDrawable) override { mvQueued.push_back(apDrawable); }
  std::vector<cLine> mvLines;
  std::vector<iEdDrawable*> mvQueued;
};

TEST_F(EdObjLightTest, ASelectedLightDrawsItsReachInTheViewport) {
  const cColor diffuse(1, 0.5f, 0.25f, 1);
  // Sets the same attributes for every kind, although a point light is measured by Radius and a
  // box light by Size. The shared position (1, 2, 3) is the centre that the distance and extent
  // checks use.
  auto Make = [&](const tString& asElement, int alID, const cVector3f& avRotation) {
    cXmlElement* pElement = NewElement(asElement, asElement, alID);
    pElement->SetAttributeFloat("Radius", 2);
    pElement->SetAttributeColor("DiffuseColor", diffuse);
    pElement->SetAttributeVector3f("WorldPos", cVector3f(1, 2, 3));
    pElement->SetAttributeVector3f("Rotation", avRotation);
    pElement->SetAttributeVector3f("Size", cVector3f(4, 2, 1));
    return Load(pElement);
  };
  // Point light: three circles of 32 segments on the sphere of its radius, in its diffuse colour.
  {
    iEdObjLight* pPoint = Make("PointLight", 21, cVector3f(0, 0, 0));
    ASSERT_NE(pPoint, nullptr);
    cRecordingViewport viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    pPoint->DrawSelected(&data);
    // Three circles of 32 segments give 96 lines.
    ASSERT_EQ(viewport.mvLines.size(), 96u);
    for (const auto& line : viewport.mvLines) {
      // Both ends must be 2 from the centre, the radius given in Make. This would also catch
      // circles left at the origin.
      EXPECT_NEAR(cMath::Vector3Dist(line.mvStart, cVector3f(1, 2, 3)), 2, 1e-4f);
      EXPECT_NEAR(cMath::Vector3Dist(line.mvEnd, cVector3f(1, 2, 3)), 2, 1e-4f);
      EXPECT_EQ(line.mColor, diffuse);
    }
    EXPECT_TRUE(viewport.mvQueued.empty());
  }
  // Spot light: its frustum waits for the overlay pass, once per drawing.
  {
    iEdObjLight* pSpot = Make("SpotLight", 22, cVector3f(0, 0, 0));
    ASSERT_NE(pSpot, nullptr);
    cRecordingViewport viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    pSpot->DrawSelected(&data);
    // Comparing the whole list checks that the light queued itself and did so exactly once. No
    // line may be drawn directly.
    EXPECT_EQ(viewport.mvQueued, (std::vector<iEdDrawable*>{pSpot}));
    EXPECT_TRUE(viewport.mvLines.empty());
  }
  // Box light turned a quarter about y: its 4 x 2 x 1 box spans 1 along x and 4 along z.
  {
    iEdObjLight* pBox = Make("BoxLight", 23, cVector3f(0, cMath::ToRad(90), 0));
    ASSERT_NE(pBox, nullptr);
    cRecordingViewport viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    pBox->DrawSelected(&data);
    // One line for each of the 12 edges of the box.
    ASSERT_EQ(viewport.mvLines.size(), 12u);
    // The bounds start inside out, so the first point replaces both the minimum and the maximum.
    cVector3f vMin(1e9f, 1e9f, 1e9f), vMax(-1e9f, -1e9f, -1e9f);
    for (const auto& line : viewport.mvLines) {
      EXPECT_EQ(line.mColor, diffuse);
      for (const cVector3f& v : {line.mvStart, line.mvEnd}) {
        vMin = cMath::Vector3Min(vMin, v);
        vMax = cMath::Vector3Max(vMax, v);
      }
    }
    for (int i = 0; i < 3; ++i) {
      // Half extents after the turn: the size 4 x 2 x 1 has halves 2, 1 and 0.5, and the quarter
      // turn swaps x and z. Around (1, 2, 3) the box runs from 0.5 to 1.5 in x, 1 to 3 in y and 1
      // to 5 in z.
      const float fHalf[3] = {0.5f, 1, 2};
      EXPECT_NEAR(vMin[i], cVector3f(1, 2, 3)[i] - fHalf[i], 1e-4f) << i;
      EXPECT_NEAR(vMax[i], cVector3f(1, 2, 3)[i] + fHalf[i], 1e-4f) << i;
    }
  }
}

// A selected compound draws its components as selected ones, each once in a frame: a light box
// already drawn in that frame is left out, and the next frame draws both again.
TEST_F(EdObjLightTest, ASelectedCompoundDrawsEachComponentSelectedOncePerFrame) {
  // The compound type has to be in the world before GetTypeByName can find it below.
  ASSERT_TRUE(mpWorld->AddType(new cTypeCompound()));
  Reset();
  // Each box is 2 wide. Centred at x = -5 and x = 5 they span -6 to -4 and 4 to 6, which is where
  // the limits in Count come from.
  auto MakeBox = [&](int alID, const cVector3f& avPos) {
    cXmlElement* pElement = NewElement("BoxLight", "Box", alID);
    pElement->SetAttributeVector3f("WorldPos", avPos);
    pElement->SetAttributeVector3f("Size", cVector3f(2, 2, 2));
    return Load(pElement);
  };
  iEdObjLight* pLeft = MakeBox(31, cVector3f(-5, 0, 0));
  iEdObjLight* pRight = MakeBox(32, cVector3f(5, 0, 0));
  ASSERT_NE(pLeft, nullptr);
  ASSERT_NE(pRight, nullptr);
  auto* pCompound = dynamic_cast<cEdObjCompound*>(
      MakeNamedObject(mpWorld->GetTypeByName(u"Compound"), mpWorld->GetMainObjectContainer(), u"Compound"));
  ASSERT_NE(pCompound, nullptr);
  pCompound->AddComponent(pLeft);
  pCompound->AddComponent(pRight);
  // The lines of each box, told apart by the side of x = 0 they lie on.
  auto Count = [](const cRecordingViewport& aViewport) {
    std::pair<int, int> counts(0, 0);
    for (const auto& line : aViewport.mvLines) {
      // Both ends must be beyond the limit. A line that crosses the middle or lies there counts
      // for neither box.
      if (line.mvStart.x <= -4 && line.mvEnd.x <= -4) ++counts.first;
      else if (line.mvStart.x >= 4 && line.mvEnd.x >= 4) ++counts.second;
    }
    return counts;
  };
  struct cCase {
    const char* msWhat;
    // The frame number passed to DrawAsSelected, by which a light knows that it was already drawn.
    // It differs in each case, as a repeated number would make the boxes skip themselves because
    // of the case before.
    int mlFrame;
    // A light to draw on its own before the compound in the same frame, or null for none.
    iEdObjLight* mpDrawnBefore;
    std::pair<int, int> mExpected;
  } vCases[] = {
      {"both boxes", 7, nullptr, {12, 12}},
      {"the left one drawn before in the frame", 8, pLeft, {0, 12}},
      {"the next frame", 9, nullptr, {12, 12}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    cRecordingViewport viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    if (c.mpDrawnBefore) c.mpDrawnBefore->DrawAsSelected(&data, c.mlFrame);
    // Drops the lines of the light drawn beforehand, so that only what the compound adds is
    // counted. For frame 8 that leaves 0 lines on the left and 12 on the right.
    viewport.mvLines.clear();
    pCompound->DrawAsSelected(&data, c.mlFrame);
    EXPECT_EQ(Count(viewport), c.mExpected);
  }
}

TEST_F(EdObjLightTest, PropertyValuesReadAndWritten) {
  iEdObjLight* pLight = Load(NewElement("PointLight", "Lamp", 11));
  ASSERT_NE(pLight, nullptr);
  // Each flicker pair keeps min <= max.
  struct cLengthCase {
    // The bound that is set second, and whose value must win. mfFirst goes to the other bound of
    // the pair, mfSecond to this one.
    int mlSetId;
    float mfFirst, mfSecond;
    int mlMinId, mlMaxId;
    float mfMin, mfMax;
  };
  const cLengthCase vLengths[] = {
      // max 2, then min 5: both 5
      {cTypeLight::eFloatProp_FlickerOnMinLength, 2, 5, cTypeLight::eFloatProp_FlickerOnMinLength,
       cTypeLight::eFloatProp_FlickerOnMaxLength, 5, 5},
      // min 3, then max 1: both 1
      {cTypeLight::eFloatProp_FlickerOffMaxLength, 3, 1, cTypeLight::eFloatProp_FlickerOffMinLength,
       cTypeLight::eFloatProp_FlickerOffMaxLength, 1, 1},
  };
  for (const cLengthCase& c : vLengths) {
    // Picks the bound to set first. In the first case the minimum is under test, so the maximum
    // becomes 2, then setting the minimum to 5 must raise the maximum to 5. The second case
    // mirrors this: with the minimum at 3, setting the maximum to 1 must pull the minimum down to
    // 1.
    const int lOther = c.mlSetId == c.mlMinId ? c.mlMaxId : c.mlMinId;
    pLight->SetPropertyFloat(lOther, c.mfFirst);
    pLight->SetPropertyFloat(c.mlSetId, c.mfSecond);
    float fMin = -1, fMax = -1;
    pLight->GetPropertyFloat(c.mlMinId, fMin);
    pLight->GetPropertyFloat(c.mlMaxId, fMax);
    EXPECT_EQ(fMin, c.mfMin) << c.mlSetId;
    EXPECT_EQ(fMax, c.mfMax) << c.mlSetId;
  }

  struct cGoboCase {
    const char* msText;
    const char* msRead;
  };
  // Names match whatever their case and read back in one fixed spelling. Empty or unknown text
  // gives "Diffuse" instead of keeping the previous value, which the order shows: "" follows
  // "Specular", and "bright" follows "DiffuseSpecular".
  for (const cGoboCase& c : {cGoboCase{"SPECULAR", "Specular"}, cGoboCase{"", "Diffuse"},
                             cGoboCase{"diffuseSpecular", "DiffuseSpecular"}, cGoboCase{"bright", "Diffuse"}}) {
    pLight->SetPropertyString(cTypeLight::eStringProp_GoboType, c.msText);
    tString sRead;
    ASSERT_TRUE(pLight->GetPropertyString(cTypeLight::eStringProp_GoboType, sRead));
    EXPECT_EQ(sRead, c.msRead) << c.msText;
  }

  // Unknown ids of the kinds without a base behaviour are refused.
  EXPECT_FALSE(pLight->SetPropertyFloat(99, 1));
  EXPECT_FALSE(pLight->SetPropertyColor(99, cColor(1, 1, 1, 1)));
  EXPECT_FALSE(pLight->SetPropertyUInt(61, 1));
}

TEST_F(EdObjLightTest, SavedAttributes) {
  cXmlElement* pSpotElement = NewElement("SpotLight", "Spot", 12);
  // A near plane of 0 is raised to 0.001 for the engine light only. The property keeps the 0, and
  // "0" is what gets saved.
  pSpotElement->SetAttributeFloat("NearClipPlane", 0);
  pSpotElement->SetAttributeString("Gobo", "missing_gobo.dds");
  iEdObjLight* pSpot = Load(pSpotElement);
  ASSERT_NE(pSpot, nullptr);
  auto* pEngineSpot = dynamic_cast<cLightSpot*>(pSpot->GetEngineLight());
  ASSERT_NE(pEngineSpot, nullptr);
  EXPECT_FLOAT_EQ(pEngineSpot->GetNearClipPlane(), 0.001f);
  // A gobo that does not load leaves the light without one but keeps its name.
  EXPECT_EQ(pEngineSpot->GetGoboTexture(), nullptr);

  cXmlElement* pOut = Save(pSpot);
  ASSERT_NE(pOut, nullptr);
  EXPECT_EQ(pOut->GetValue(), "SpotLight");
  EXPECT_EQ(pOut->GetAttributeString("NearClipPlane", "?"), "0");
  // The element gives no FOV, so this is the default: 60 degrees in radians, 1.0471976, shortened
  // by the number formatting.
  EXPECT_EQ(pOut->GetAttributeString("FOV", "?"), "1.0472");
  EXPECT_EQ(pOut->GetAttributeString("Gobo", "?"), "missing_gobo.dds");
  // No mask was given. The ID is unsigned, so "no mask" is written as the largest 32-bit value and
  // not as -1.
  EXPECT_EQ(pOut->GetAttributeString("ConnectedLightMaskID", "?"), "4294967295");
  EXPECT_EQ(pOut->GetAttributeString("ShadowResolution", "?"), "High");

  // Only 4294967295 is "no mask": 0 is an ID like any other. An ID of an object that is not a
  // mask changes nothing, and a mask this editor keeps as read keeps its ID.
  struct cMaskCase {
    uint32_t mlSet;
    uint32_t mlRead;
  };
  iEdObjLight* pPoint = Load(NewElement("PointLight", "Lamp", 11));
  ASSERT_NE(pPoint, nullptr);
  // The cases run in order on one light, and the third depends on the second. ID 700 belongs to no
  // object here and is kept. ID 12 is the spot light loaded above, which is no mask, so the
  // property must still read 700.
  for (const cMaskCase& c : {cMaskCase{0, 0}, cMaskCase{700, 700}, cMaskCase{12, 700},
                             cMaskCase{cTypeLight::kNoMask, cTypeLight::kNoMask}}) {
    pPoint->SetPropertyUInt(cTypeLight::eUIntProp_ConnectedLightMaskID, c.mlSet);
    uint32_t lRead = 0;
    pPoint->GetPropertyUInt(cTypeLight::eUIntProp_ConnectedLightMaskID, lRead);
    EXPECT_EQ(lRead, c.mlRead) << c.mlSet;
  }
}

TEST_F(EdObjLightTest, FlickerReachesTheEngineLightAtTheNextRefreshOnly) {
  iEdObjLight* pLight = Load(NewElement("PointLight", "Lamp", 11));
  ASSERT_NE(pLight, nullptr);
  iLight* pEngine = pLight->GetEngineLight();
  ASSERT_NE(pEngine, nullptr);
  pLight->SetPropertyFloat(cTypeLight::eFloatProp_FlickerOnMinLength, 0.5f);
  pLight->SetPropertyFloat(cTypeLight::eFloatProp_FlickerOffMaxLength, 2);
  pLight->SetPropertyColor(cTypeLight::eColorProp_FlickerOff, cColor(0.2f, 0.2f, 0.2f, 1));
  pLight->SetPropertyBool(cTypeLight::eBoolProp_FlickerActive, true);
  // The setters only stored the flicker values. The engine light must still have its old ones
  // until the refresh below.
  EXPECT_FALSE(pEngine->GetFlickerActive());
  EXPECT_EQ(pEngine->GetFlickerOnMinLength(), 0);

  // Both calls are needed: the first marks the light as modified, the second makes the container
  // refresh the objects marked so.
  pLight->SetModified(true);
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  EXPECT_TRUE(pEngine->GetFlickerActive());
  EXPECT_EQ(pEngine->GetFlickerOnMinLength(), 0.5f);
  EXPECT_EQ(pEngine->GetFlickerOffMaxLength(), 2);
  EXPECT_EQ(pEngine->GetFlickerOffColor(), cColor(0.2f, 0.2f, 0.2f, 1));
  // The radius at the flicker call is the on state.
  EXPECT_EQ(pEngine->GetFlickerOnRadius(), 1);

  // Shadow casters affected: 1 for static, 2 for dynamic.
  pLight->SetPropertyBool(cTypeLight::eBoolProp_ShadowsAffectDynamic, false);
  // Still 1 + 2, both kinds of casters, because this setting waits for the refresh as well.
  // Afterwards only the 1 for static casters is left.
  EXPECT_EQ(pEngine->GetShadowCastersAffected(), 3);
  pLight->SetModified(true);
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  EXPECT_EQ(pEngine->GetShadowCastersAffected(), 1);
}

TEST_F(EdObjLightTest, SpotLightFromADraggedVector) {
  // Index 2 is the spot light type. The data is filled without making an object in the world, and
  // the test deletes it itself.
  iEdObjectData* pData = mpLightType->GetChildType(2)->CreateData();
  ASSERT_NE(pData, nullptr);
  // The vector runs from (1, 0, 0) to (1, 0, 4), so its length of 4 becomes the radius. The start
  // is off the origin, which would expose a radius taken from the end point alone, about 4.12.
  cTypeSpotLight::SetUpDataFromVector(pData, cVector3f(1, 0, 0), cVector3f(1, 0, 4));
  EXPECT_FLOAT_EQ(pData->GetFloat(cTypeLight::eFloatProp_Radius), 4);
  EXPECT_FLOAT_EQ(pData->GetFloat(cTypeSpotLight::eFloatProp_FOV), 1.0471976f);
  delete pData;
}

}  // namespace
}  // namespace vyke::test
