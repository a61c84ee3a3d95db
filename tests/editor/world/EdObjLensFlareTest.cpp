/*
 * Checks that a lens flare placed in the editor keeps the values it was given, passes usable ones
 * on to its engine flare, and writes its own values back on save. Most tests build an XML element,
 * load it into an editor object, then compare three views of it: the object's properties, the
 * engine flare's getters and, in some, the saved element. The drawing test instead swaps in a
 * recording graphics device, so that a helper box can be measured from the corners and matrix it
 * was drawn with. A last group covers free functions that need no loaded object: which cones to
 * draw for a pair of angles, and the names of the flare's parts.
 */
#include "editor/world/EdObjLensFlare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/world/EdProp.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/LensFlare.h"
#include "engine/system/Math.h"
#include "tests/editor/world/KindFixture.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke::test {
namespace {

class EdObjLensFlareTest : public cKindFixture {
 protected:
  // The type has to be in the world before a test loads a "LensFlare" element. ASSERT_TRUE can be
  // used here because the function returns void; it leaves this function only.
  void AddKinds() override {
    mpType = new cTypeLensFlare();
    ASSERT_TRUE(mpWorld->AddType(mpType));
  }
  cTypeLensFlare* mpType = nullptr;
};

TEST_F(EdObjLensFlareTest, ValuesReachTheEngineFlareAsStored) {
  cXmlElement* pElement = NewElement("LensFlare", "sun", 1);
  // Fractions above one half tell truncation from rounding: rounding would give 3 and 4, while the
  // checks below expect 2 and 3.
  pElement->SetAttributeVector2f("MultiIrisTextureAtlasGrid", cVector2f(2.7f, 3.9f));
  pElement->SetAttributeFloat("OuterFOV", cMath::ToRad(30));
  pElement->SetAttributeFloat("InnerFOV", cMath::ToRad(60));
  pElement->SetAttributeBool("ActiveFlare", true);
  pElement->SetAttributeString("MaterialFlare", "debug_material.mat");
  // Switched on but given no material, so this part must stay dark. MultiIris gets neither a
  // switch nor a material.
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
  // The engine holds the cosine of half the angle. The inner 60 degrees give cos 30, about 0.866;
  // the outer 30 degrees taken alone would give cos 15, about 0.966, so equal cosines show that
  // the outer cone was widened to the inner one.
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
  // The culling properties reach the engine flare.
  EXPECT_TRUE(pEngine->IsCulledByFog());
  // The element sets no fog culling, so the check above covers the value a flare gets without it;
  // this one covers the change. Distance culling is set both ways below, so its starting value
  // does not matter.
  ASSERT_TRUE(pFlare->SetPropertyBool(iEdScnObject::kPropCulledByFog, false));
  EXPECT_FALSE(pEngine->IsCulledByFog());
  ASSERT_TRUE(pFlare->SetPropertyBool(iEdScnObject::kPropCulledByDistance, true));
  EXPECT_TRUE(pEngine->IsCulledByDistance());
  ASSERT_TRUE(pFlare->SetPropertyBool(iEdScnObject::kPropCulledByDistance, false));
  EXPECT_FALSE(pEngine->IsCulledByDistance());
}

TEST_F(EdObjLensFlareTest, AMaterialThatDoesNotLoadKeepsItsNameAndLeavesTheSubTypeDark) {
  cXmlElement* pElement = NewElement("LensFlare", "sun", 1);
  pElement->SetAttributeBool("ActiveFlare", true);
  pElement->SetAttributeString("MaterialFlare", "gone.mat");
  // The capture has to exist before Load, because the message is logged while the flare is being
  // loaded.
  cLogCapture log;
  cEdObjLensFlare* pFlare = Load<cEdObjLensFlare>(pElement);
  ASSERT_NE(pFlare, nullptr);
  EXPECT_EQ(log.CountContaining("Material 'gone.mat' of lens flare sun could not be loaded"), 1);
  EXPECT_FALSE(pFlare->GetEngineFlare()->IsFlareActive(eLensFlareType_Halo));
  // Saving a map while a material is missing must not drop the reference to it.
  EXPECT_EQ(Save(pFlare)->GetAttributeString("MaterialFlare"), "gone.mat");
}

TEST_F(EdObjLensFlareTest, ASubTypeLightsOnlyWithItsSwitchAndMaterialWhicheverComesLast) {
  cXmlElement* pElement = NewElement("LensFlare", "sun", 1);
  pElement->SetAttributeFloat("SizeChangeBasedOnDistance", 1.5f);
  cEdObjLensFlare* pFlare = Load<cEdObjLensFlare>(pElement);
  ASSERT_NE(pFlare, nullptr);
  cLensFlare* pEngine = pFlare->GetEngineFlare();
  ASSERT_NE(pEngine, nullptr);
  // Index 2 is the MultiIris part. Its switch, material and colour share this one id, and the
  // typed setter picks which of them is meant.
  const int lIris = cTypeLensFlare::eProp_SubType + 2;
  // The material first, with the switch off: loaded, yet dark until switched on.
  ASSERT_TRUE(pFlare->SetPropertyString(lIris, "debug_material.mat"));
  EXPECT_NE(pEngine->GetFlareMaterial(eLensFlareType_MultiIris), nullptr);
  EXPECT_FALSE(pEngine->IsFlareActive(eLensFlareType_MultiIris));
  ASSERT_TRUE(pFlare->SetPropertyBool(lIris, true));
  EXPECT_TRUE(pEngine->IsFlareActive(eLensFlareType_MultiIris));
  // Taking the material away darkens it again with the switch still on.
  ASSERT_TRUE(pFlare->SetPropertyString(lIris, ""));
  EXPECT_FALSE(pEngine->IsFlareActive(eLensFlareType_MultiIris));
  bool bOn = false;
  ASSERT_TRUE(pFlare->GetPropertyBool(lIris, bOn));
  // The object's switch is what the user chose, not whether the part is lit, so it stays on while
  // the engine reports the part as inactive.
  EXPECT_TRUE(bOn);

  // The colour stored already is not written to the engine again.
  const cColor red(1, 0, 0, 1);
  ASSERT_TRUE(pFlare->SetPropertyColor(lIris, red));
  EXPECT_EQ(pEngine->GetFlareColor(eLensFlareType_MultiIris), red);
  // Blue is put into the engine directly, without the object knowing. If setting the same red
  // again reached the engine, the blue would be lost and the next check would fail.
  pEngine->SetFlareColor(eLensFlareType_MultiIris, cColor(0, 0, 1, 1));
  ASSERT_TRUE(pFlare->SetPropertyColor(lIris, red));
  EXPECT_EQ(pEngine->GetFlareColor(eLensFlareType_MultiIris), cColor(0, 0, 1, 1));
  // The parts take offsets 0 to 2, so offset 3 names no part and the setter must refuse it.
  EXPECT_FALSE(pFlare->SetPropertyColor(cTypeLensFlare::eProp_SubType + 3, red));

  // A size change beyond 1 stays as given in the object and the map; the engine uses 1.
  float fChange = 0;
  ASSERT_TRUE(pFlare->GetPropertyFloat(cTypeLensFlare::eProp_SizeChangeBasedOnDistance, fChange));
  EXPECT_FLOAT_EQ(fChange, 1.5f);
  EXPECT_FLOAT_EQ(pEngine->GetSizeChangeBasedOnDistance(), 1.0f);
  EXPECT_FLOAT_EQ(Save(pFlare)->GetAttributeFloat("SizeChangeBasedOnDistance"), 1.5f);
}

// Keeps every box it is asked to draw with the model-view matrix set at the time.
class cBoxDevice : public cRecordingLowLevelGraphics {
 public:
  // Only the model-view matrix is kept; any other kind is ignored, so setting a projection cannot
  // disturb the recorded boxes.
  void SetMatrix(eMatrix aType, const cMatrixf& aMatrix) override {
    if (aType == eMatrix_ModelView) m_mtxModelView = aMatrix;
  }
  void DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor& aColor) override {
    // The matrix is stored by value with each box, so a later SetMatrix leaves boxes already
    // recorded unchanged.
    mvBoxes.push_back({avMin, avMax, aColor, m_mtxModelView});
  }
  struct tBox {
    cVector3f mvMin, mvMax;
    cColor mColor;
    cMatrixf m_mtxModelView;
  };
  cMatrixf m_mtxModelView;
  std::vector<tBox> mvBoxes;
};

// Render functions over the device, with the identity view so that model-view is the model matrix.
class cBoxRenderer : public iRenderer {
 public:
  explicit cBoxRenderer(iLowLevelGraphics* apDevice) : iRenderer("boxes", nullptr, nullptr, nullptr) {
    SetupRenderFunctions(apDevice);
  }
};

TEST_F(EdObjLensFlareTest, TheSelectedFlaresSourceBoxIsDrawnInItsWorldFrame) {
  auto* pMode = new iEdEditMode(mpEditor, u"Select");
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  mpEditor->GetEditModeHandler()->SetActiveEditMode(pMode);
  const cVector3f vPos(3, 1, -2);
  // Three different half sizes make a swapped axis show up, and the position away from the origin
  // does the same for a missing translation.
  const cVector3f vHalf(1, 0.2f, 2);
  struct cCase {
    const char* msName;
    cVector3f mvRotation;
    // Half the drawn box's extent along the world axes.
    cVector3f mvExtent;
  };
  // A quarter turn about y takes the box's x to the world's z and its z to the world's x.
  const cCase vCases[] = {{"unturned", cVector3f(0, 0, 0), vHalf},
                          {"turned about y", cVector3f(0, cMath::ToRad(90), 0), cVector3f(vHalf.z, vHalf.y, vHalf.x)}};
  // Both flares are loaded into the same world, so each gets an id of its own.
  int lId = 1;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cXmlElement* pElement = NewElement("LensFlare", c.msName, lId++);
    pElement->SetAttributeVector3f("WorldPos", vPos);
    pElement->SetAttributeVector3f("Rotation", c.mvRotation);
    pElement->SetAttributeVector3f("SourceSize", vHalf * 2);
    cEdObjLensFlare* pFlare = Load<cEdObjLensFlare>(pElement);
    ASSERT_NE(pFlare, nullptr);
    // A new device for each case starts with no boxes, so the counts below belong to this flare
    // alone.
    cBoxDevice device;
    cBoxRenderer renderer(&device);
    cRendererCallbackFunctions functions(&renderer);
    cEdViewportDrawData data;
    data.mpFunctions = &functions;
    // Unselected, nothing of the flare's own is drawn.
    pFlare->DrawObjectHelpers(&data);
    EXPECT_TRUE(device.mvBoxes.empty());

    pFlare->AddSelectingEditMode(pMode);
    pFlare->DrawObjectHelpers(&data);
    ASSERT_EQ(device.mvBoxes.size(), 1u);
    const cBoxDevice::tBox& box = device.mvBoxes[0];
    EXPECT_EQ(box.mColor, cColor(0, 1, 0, 1));
    // The box's corners where they are drawn in the world.
    cVector3f vLow(1e9f, 1e9f, 1e9f), vHigh(-1e9f, -1e9f, -1e9f);
    // Each bit of i picks the low or high side of one axis: i = 5 takes high x, low y and high z.
    // The lowest and highest of the eight results bound the box in the world, whichever way the
    // turn has swapped its corners.
    for (int i = 0; i < 8; ++i) {
      const cVector3f vCorner((i & 1) ? box.mvMax.x : box.mvMin.x, (i & 2) ? box.mvMax.y : box.mvMin.y,
                              (i & 4) ? box.mvMax.z : box.mvMin.z);
      const cVector3f vWorld = cMath::MatrixMul(box.m_mtxModelView, vCorner);
      for (int k = 0; k < 3; ++k) {
        vLow[k] = std::min(vLow[k], vWorld[k]);
        vHigh[k] = std::max(vHigh[k], vWorld[k]);
      }
    }
    for (int k = 0; k < 3; ++k) {
      // On x, the unturned box runs from 3 - 1 = 2 to 4 and the turned one from 3 - 2 = 1 to 5.
      // The tolerance absorbs the rounding in the rotation.
      EXPECT_NEAR(vLow[k], vPos[k] - c.mvExtent[k], 1e-4f) << "axis " << k;
      EXPECT_NEAR(vHigh[k], vPos[k] + c.mvExtent[k], 1e-4f) << "axis " << k;
    }
    pFlare->RemoveSelectingEditMode(pMode);
  }
}

TEST(LensFlareConesTest, TheConesShownByTheAngles) {
  const float kFull = cMath::ToRad(360);
  struct cCase {
    float mfInner, mfOuter;
    bool mbInner, mbOuter;
  };
  // A cone at the full 360 degrees is not drawn, and neither is an inner cone wider than the outer
  // one. In the last row the inner 90 exceeds the outer 45, so the outer cone alone is shown.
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

// Part i of a flare is named by the engine's part list and owns property id 1000 + i under four
// names, the word first: each is read from its attribute and saved back under it.
TEST_F(EdObjLensFlareTest, EachPartsFourPropertiesAreNamedByThePartAndSavedUnderTheirNames) {
  // The order matters: a part's place here is its index in the engine's list and its offset from
  // property id 1000. An index outside 0 to 2 gives an empty name.
  const char* const kParts[3] = {"Anamorphic", "Flare", "MultiIris"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LensFlareSubTypeName(i), kParts[i]) << i;
  EXPECT_EQ(LensFlareSubTypeName(3), "");
  EXPECT_EQ(LensFlareSubTypeName(-1), "");

  const struct {
    ePropType mKind;
    const char* msWord;
  } kWords[] = {{ePropType_Bool, "Active"}, {ePropType_String, "Material"}, {ePropType_Vec2f, "Size"},
                {ePropType_Color, "Color"}};
  for (int i = 0; i < 3; ++i) {
    for (const auto& word : kWords) {
      // Four properties share each id, so a lookup needs the kind as well as the id.
      const iProp* pProp = mpType->GetProperty(word.mKind, 1000 + i);
      ASSERT_NE(pProp, nullptr) << word.msWord << kParts[i];
      EXPECT_EQ(pProp->GetName(), tString(word.msWord) + kParts[i]);
    }
  }

  cXmlElement* pElement = NewElement("LensFlare", "sun", 1);
  for (int i = 0; i < 3; ++i) {
    const tString sPart = kParts[i];
    // Values differ from part to part, so one part's value ending up in another is noticed. Part 1
    // is the one switched off; part 2 gets size (2.5, 4) and a red of 0.5.
    pElement->SetAttributeBool("Active" + sPart, i != 1);
    pElement->SetAttributeString("Material" + sPart, "part" + std::to_string(i) + ".mat");
    pElement->SetAttributeVector2f("Size" + sPart, cVector2f(0.5f + i, 2.0f + i));
    pElement->SetAttributeColor("Color" + sPart, cColor(0.25f * i, 0.5f, 1, 1));
  }
  cEdObjLensFlare* pFlare = Load<cEdObjLensFlare>(pElement);
  ASSERT_NE(pFlare, nullptr);
  cXmlElement* pSaved = Save(pFlare);
  ASSERT_NE(pSaved, nullptr);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kParts[i]);
    const tString sPart = kParts[i];
    bool bActive = false;
    tString sMaterial;
    cVector2f vSize;
    cColor color;
    ASSERT_TRUE(pFlare->GetPropertyBool(1000 + i, bActive));
    ASSERT_TRUE(pFlare->GetPropertyString(1000 + i, sMaterial));
    ASSERT_TRUE(pFlare->GetPropertyVector2f(1000 + i, vSize));
    ASSERT_TRUE(pFlare->GetPropertyColor(1000 + i, color));
    EXPECT_EQ(bActive, i != 1);
    EXPECT_EQ(sMaterial, "part" + std::to_string(i) + ".mat");
    EXPECT_EQ(vSize, cVector2f(0.5f + i, 2.0f + i));
    EXPECT_EQ(color, cColor(0.25f * i, 0.5f, 1, 1));
    // The fallback is the opposite of the expected value, so an attribute missing from the saved
    // element fails the check instead of passing by default.
    EXPECT_EQ(pSaved->GetAttributeBool("Active" + sPart, i == 1), i != 1);
    EXPECT_EQ(pSaved->GetAttributeString("Material" + sPart), "part" + std::to_string(i) + ".mat");
    EXPECT_EQ(pSaved->GetAttributeVector2f("Size" + sPart), cVector2f(0.5f + i, 2.0f + i));
    EXPECT_EQ(pSaved->GetAttributeColor("Color" + sPart), cColor(0.25f * i, 0.5f, 1, 1));
  }
}

}  // namespace
}  // namespace vyke::test
