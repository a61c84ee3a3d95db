#include "editor/world/EdObjFogArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdProp.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/FogArea.h"
#include "engine/system/Math.h"
#include "tests/editor/world/KindRenderFixture.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke::test {
namespace {

class EdObjFogAreaTest : public cKindRenderFixture {
 protected:
  void AddKinds() override {
    AddWallType();
    ASSERT_TRUE(mpWorld->AddType(new cTypeFogArea()));
  }
  cEdObjFogArea* LoadArea(cXmlElement* apElement) { return Load<cEdObjFogArea>(apElement); }
  void Undo() { mpEditor->GetActionHandler()->Undo(); }
  // The renderer works in linear light: a colour is squared, then scaled.
  static cColor Linear(const cColor& aColor, float afBrightness) {
    return cColor(aColor.r * aColor.r * afBrightness, aColor.g * aColor.g * afBrightness,
                  aColor.b * aColor.b * afBrightness, 1);
  }
};

TEST_F(EdObjFogAreaTest, MissingValuesTakeTheirDefaultsAndValuesAreStoredAsGiven) {
  cXmlElement* pElement = NewElement("FogArea", "mist", 1);
  pElement->SetAttributeFloat("Start", 12);
  pElement->SetAttributeFloat("End", 4);
  pElement->SetAttributeFloat("NoiseSize", 3);
  cEdObjFogArea* pArea = LoadArea(pElement);
  ASSERT_NE(pArea, nullptr);
  cFogArea* pEngine = pArea->GetEngineFogArea();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_TRUE(pEngine->GetShowBacksideWhenInside());
  EXPECT_FALSE(pEngine->GetShowBacksideWhenOutside());
  EXPECT_FALSE(pArea->GetCulledByDistance());
  EXPECT_TRUE(pArea->GetCulledByFog());
  // The engine area itself, which its wrapper first sets culled by distance, ends as the defaults say.
  EXPECT_FALSE(pEngine->GetCulledByDistance());
  EXPECT_TRUE(pEngine->GetCulledByFog());
  // A start beyond the end is neither swapped nor clamped.
  EXPECT_FLOAT_EQ(pEngine->GetStart(), 12);
  EXPECT_FLOAT_EQ(pEngine->GetEnd(), 4);
  EXPECT_FLOAT_EQ(pEngine->GetNoiseSize(), 3);
  cXmlElement* pSaved = Save(pArea);
  EXPECT_EQ(pSaved->GetAttributeString("Start"), "12");
  EXPECT_EQ(pSaved->GetAttributeString("End"), "4");
  EXPECT_EQ(pSaved->GetAttributeString("ShownBacksideWhenInside"), "true");
  EXPECT_EQ(pSaved->GetAttributeString("CulledByDistance"), "false");
  EXPECT_EQ(pSaved->GetAttributeString("NoiseSize"), "3");
  // The engine fog area lives in the editor's engine world and goes with the object.
  EXPECT_NE(std::find(Engine()->GetFogAreas().begin(), Engine()->GetFogAreas().end(), pEngine),
            Engine()->GetFogAreas().end());
  Destroy(pArea);
  EXPECT_TRUE(Engine()->GetFogAreas().empty());
}

// A fog area loaded with none of its values has the fourteen defaults on the object, whose own
// colour starts black, on the engine area, and in its save.
TEST_F(EdObjFogAreaTest, AnAreaLoadedBareHasEveryDefaultAndSavesThem) {
  cEdObjFogArea* pArea = LoadArea(NewElement("FogArea", "bare", 1));
  ASSERT_NE(pArea, nullptr);
  cFogArea* pEngine = pArea->GetEngineFogArea();
  ASSERT_NE(pEngine, nullptr);
  cColor color(0, 0, 0, 0);
  EXPECT_TRUE(pArea->GetPropertyColor(cTypeFogArea::eProp_Color, color));
  EXPECT_EQ(color, cColor(1, 1, 1, 1));
  EXPECT_EQ(pEngine->GetColor(), cColor(1, 1, 1, 1));
  EXPECT_FALSE(pEngine->GetIsUnderwater());
  EXPECT_FALSE(pEngine->GetFogSkybox());
  EXPECT_EQ(pEngine->GetNoiseTurbulence(), cVector3f(0.5f, 0.5f, 0.5f));
  cXmlElement* pSaved = Save(pArea);
  EXPECT_EQ(pSaved->GetAttributeColor("Color", cColor(0, 0, 0, 0)), cColor(1, 1, 1, 1));
  EXPECT_EQ(pSaved->GetAttributeVector3f("NoiseTurbulence", cVector3f(0, 0, 0)), cVector3f(0.5f, 0.5f, 0.5f));
  // Per float: its id, attribute, default, and the engine's value.
  const struct {
    int mlId;
    const char* msName;
    float mfDefault;
    float mfEngine;
  } kFloats[] = {{cTypeFogArea::eProp_Brightness, "Brightness", 1, pEngine->GetBrightness()},
                 {cTypeFogArea::eProp_Start, "Start", 0, pEngine->GetStart()},
                 {cTypeFogArea::eProp_End, "End", 10, pEngine->GetEnd()},
                 {cTypeFogArea::eProp_FalloffExp, "FalloffExp", 1, pEngine->GetFalloffExp()},
                 {cTypeFogArea::eProp_NoiseStrength, "NoiseStrength", 0, pEngine->GetNoiseStrength()},
                 {cTypeFogArea::eProp_NoiseSize, "NoiseSize", 8, pEngine->GetNoiseSize()}};
  for (const auto& f : kFloats) {
    SCOPED_TRACE(f.msName);
    float fValue = -1;
    EXPECT_TRUE(pArea->GetPropertyFloat(f.mlId, fValue));
    EXPECT_FLOAT_EQ(fValue, f.mfDefault);
    EXPECT_FLOAT_EQ(f.mfEngine, f.mfDefault);
    ASSERT_NE(pSaved->GetAttribute(f.msName), nullptr);
    EXPECT_FLOAT_EQ(pSaved->GetAttributeFloat(f.msName, -1), f.mfDefault);
  }
  const struct {
    int mlId;
    const char* msName;
    bool mbDefault;
  } kBools[] = {{cTypeFogArea::eProp_ShownBacksideWhenOutside, "ShownBacksideWhenOutside", false},
                {cTypeFogArea::eProp_ShownBacksideWhenInside, "ShownBacksideWhenInside", true},
                {cTypeFogArea::eProp_Underwater, "Underwater", false},
                {cTypeFogArea::eProp_Skybox, "Skybox", false},
                {iEdScnObject::kPropCulledByDistance, "CulledByDistance", false},
                {iEdScnObject::kPropCulledByFog, "CulledByFog", true}};
  for (const auto& b : kBools) {
    SCOPED_TRACE(b.msName);
    bool bValue = !b.mbDefault;
    EXPECT_TRUE(pArea->GetPropertyBool(b.mlId, bValue));
    EXPECT_EQ(bValue, b.mbDefault);
    ASSERT_NE(pSaved->GetAttribute(b.msName), nullptr);
    EXPECT_EQ(pSaved->GetAttributeBool(b.msName, !b.mbDefault), b.mbDefault);
  }
  Destroy(pArea);
}

// Every value of the fourteen reaches the engine fog area when loaded, is read back through the
// object, is saved under its attribute and loads again as it was.
TEST_F(EdObjFogAreaTest, EveryValueReachesTheEngineAreaAndSurvivesASave) {
  cXmlElement* pElement = NewElement("FogArea", "mist", 1);
  pElement->SetAttributeColor("Color", cColor(0.25f, 0.5f, 0.75f, 0.5f));
  pElement->SetAttributeFloat("Brightness", 2.5f);
  pElement->SetAttributeFloat("Start", 3);
  pElement->SetAttributeFloat("End", 30);
  pElement->SetAttributeFloat("FalloffExp", 4);
  pElement->SetAttributeBool("ShownBacksideWhenOutside", true);
  pElement->SetAttributeBool("ShownBacksideWhenInside", false);
  pElement->SetAttributeBool("Underwater", true);
  pElement->SetAttributeFloat("NoiseStrength", 0.75f);
  pElement->SetAttributeFloat("NoiseSize", 5);
  pElement->SetAttributeVector3f("NoiseTurbulence", cVector3f(1, 2, 3));
  pElement->SetAttributeBool("Skybox", true);
  pElement->SetAttributeBool("CulledByDistance", true);
  pElement->SetAttributeBool("CulledByFog", false);
  for (int lRound = 0; lRound < 2; ++lRound) {
    SCOPED_TRACE(lRound == 0 ? "loaded" : "saved and loaded again");
    cEdObjFogArea* pArea = LoadArea(pElement);
    ASSERT_NE(pArea, nullptr);
    cFogArea* pEngine = pArea->GetEngineFogArea();
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(pEngine->GetColor(), cColor(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_FLOAT_EQ(pEngine->GetBrightness(), 2.5f);
    EXPECT_FLOAT_EQ(pEngine->GetStart(), 3);
    EXPECT_FLOAT_EQ(pEngine->GetEnd(), 30);
    EXPECT_FLOAT_EQ(pEngine->GetFalloffExp(), 4);
    EXPECT_TRUE(pEngine->GetShowBacksideWhenOutside());
    EXPECT_FALSE(pEngine->GetShowBacksideWhenInside());
    EXPECT_TRUE(pEngine->GetIsUnderwater());
    EXPECT_FLOAT_EQ(pEngine->GetNoiseStrength(), 0.75f);
    EXPECT_FLOAT_EQ(pEngine->GetNoiseSize(), 5);
    EXPECT_EQ(pEngine->GetNoiseTurbulence(), cVector3f(1, 2, 3));
    EXPECT_TRUE(pEngine->GetFogSkybox());
    EXPECT_TRUE(pArea->GetCulledByDistance());
    EXPECT_FALSE(pArea->GetCulledByFog());
    // The object answers from its copies and from the engine area.
    cColor color;
    EXPECT_TRUE(pArea->GetPropertyColor(cTypeFogArea::eProp_Color, color));
    EXPECT_EQ(color, cColor(0.25f, 0.5f, 0.75f, 0.5f));
    float fValue = 0;
    EXPECT_TRUE(pArea->GetPropertyFloat(cTypeFogArea::eProp_Brightness, fValue));
    EXPECT_FLOAT_EQ(fValue, 2.5f);
    EXPECT_TRUE(pArea->GetPropertyFloat(cTypeFogArea::eProp_NoiseSize, fValue));
    EXPECT_FLOAT_EQ(fValue, 5);
    bool bValue = false;
    EXPECT_TRUE(pArea->GetPropertyBool(cTypeFogArea::eProp_Skybox, bValue));
    EXPECT_TRUE(bValue);
    EXPECT_TRUE(pArea->GetPropertyBool(cTypeFogArea::eProp_ShownBacksideWhenInside, bValue));
    EXPECT_FALSE(bValue);
    pElement = Save(pArea);
    for (const char* sAttribute : {"Color", "Brightness", "Start", "End", "FalloffExp", "ShownBacksideWhenOutside",
                                   "ShownBacksideWhenInside", "Underwater", "NoiseStrength", "NoiseSize",
                                   "NoiseTurbulence", "Skybox", "CulledByDistance", "CulledByFog"})
      EXPECT_NE(pElement->GetAttribute(sAttribute), nullptr) << sAttribute;
    Destroy(pArea);
  }
}

// Records the lines a drawing asks for, with their colours.
// The values only the engine area keeps are read back through the object's own getters; each
// property kind answers its own ids, hands the scene object's ids to the base and refuses the rest.
TEST_F(EdObjFogAreaTest, TheObjectAnswersItsOwnIdsAndReadsTheEngineOnlyValues) {
  cXmlElement* pElement = NewElement("FogArea", "mist", 1);
  pElement->SetAttributeBool("Underwater", true);
  pElement->SetAttributeFloat("NoiseStrength", 0.25f);
  pElement->SetAttributeFloat("NoiseSize", 6);
  pElement->SetAttributeVector3f("NoiseTurbulence", cVector3f(0.1f, 0.2f, 0.3f));
  pElement->SetAttributeBool("Skybox", true);
  pElement->SetAttributeVector3f("Scale", cVector3f(4, 2, 6));
  cEdObjFogArea* pArea = LoadArea(pElement);
  ASSERT_NE(pArea, nullptr);
  cFogArea* pEngine = pArea->GetEngineFogArea();
  ASSERT_NE(pEngine, nullptr);
  // The engine area is made under the object's name.
  EXPECT_EQ(pEngine->GetName(), "mist");
  EXPECT_TRUE(pArea->GetIsUnderwater());
  EXPECT_FLOAT_EQ(pArea->GetNoiseStrength(), 0.25f);
  EXPECT_FLOAT_EQ(pArea->GetNoiseSize(), 6);
  EXPECT_EQ(pArea->GetNoiseTurbulence(), cVector3f(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(pArea->GetFogSkybox());
  // They read the engine area as it is now, not a copy.
  pEngine->SetIsUnderwater(false);
  pEngine->SetNoiseStrength(0.5f);
  pEngine->SetNoiseSize(2);
  pEngine->SetNoiseTurbulence(cVector3f(1, 1, 2));
  pEngine->SetFogSkybox(false);
  EXPECT_FALSE(pArea->GetIsUnderwater());
  EXPECT_FLOAT_EQ(pArea->GetNoiseStrength(), 0.5f);
  EXPECT_FLOAT_EQ(pArea->GetNoiseSize(), 2);
  EXPECT_EQ(pArea->GetNoiseTurbulence(), cVector3f(1, 1, 2));
  EXPECT_FALSE(pArea->GetFogSkybox());

  // Ids outside the type's own: colours and floats refuse them; vectors and bools go to the base.
  cColor color(0.5f, 0.5f, 0.5f, 1);
  EXPECT_FALSE(pArea->SetPropertyColor(51, cColor(1, 0, 0, 1)));
  EXPECT_FALSE(pArea->GetPropertyColor(51, color));
  EXPECT_FALSE(pArea->SetPropertyColor(0, cColor(1, 0, 0, 1)));
  float fValue = -1;
  EXPECT_FALSE(pArea->SetPropertyFloat(56, 3));
  EXPECT_FALSE(pArea->GetPropertyFloat(56, fValue));
  EXPECT_FALSE(pArea->SetPropertyFloat(0, 3));
  EXPECT_FLOAT_EQ(fValue, -1);
  cVector3f vValue;
  EXPECT_TRUE(pArea->GetPropertyVector3f(2, vValue));
  EXPECT_EQ(vValue, cVector3f(4, 2, 6));
  EXPECT_TRUE(pArea->SetPropertyVector3f(2, cVector3f(1, 2, 3)));
  EXPECT_EQ(pArea->GetScale(), cVector3f(1, 2, 3));
  EXPECT_EQ(pEngine->GetNoiseTurbulence(), cVector3f(1, 1, 2));
  EXPECT_FALSE(pArea->SetPropertyVector3f(51, cVector3f(1, 2, 3)));
  bool bValue = false;
  EXPECT_TRUE(pArea->SetPropertyBool(iEdScnObject::kPropCulledByDistance, true));
  EXPECT_TRUE(pArea->GetPropertyBool(iEdScnObject::kPropCulledByDistance, bValue));
  EXPECT_TRUE(bValue);
  EXPECT_FALSE(pArea->SetPropertyBool(54, true));
  EXPECT_FALSE(pArea->GetPropertyBool(54, bValue));
  // Each setter of the type's own ids answers true and reaches the engine area at once.
  EXPECT_TRUE(pArea->SetPropertyVector3f(cTypeFogArea::eProp_NoiseTurbulence, cVector3f(3, 2, 1)));
  EXPECT_EQ(pEngine->GetNoiseTurbulence(), cVector3f(3, 2, 1));
  EXPECT_TRUE(pArea->SetPropertyBool(cTypeFogArea::eProp_Underwater, true));
  EXPECT_TRUE(pEngine->GetIsUnderwater());
  EXPECT_TRUE(pArea->SetPropertyFloat(cTypeFogArea::eProp_NoiseStrength, 0.125f));
  EXPECT_FLOAT_EQ(pEngine->GetNoiseStrength(), 0.125f);
  EXPECT_TRUE(pArea->SetPropertyColor(cTypeFogArea::eProp_Color, cColor(0.2f, 0.4f, 0.6f, 1)));
  EXPECT_EQ(pEngine->GetColor(), cColor(0.2f, 0.4f, 0.6f, 1));
}

// The type's names, keys and fourteen properties in the order they are declared, all in the second
// list and saved; the object's own colour before anything is set; the wrapper's icon; the culling
// flags reaching the engine area; and a move reaching the fog box at the next update.
TEST_F(EdObjFogAreaTest, TheTypeDeclaresItsPropertiesAndTheAreaFollowsItsObject) {
  auto* pType = static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"FogArea"));
  ASSERT_NE(pType, nullptr);
  EXPECT_EQ(pType->GetXmlElementName(), "FogArea");
  EXPECT_FALSE(pType->IsSeparate());
  EXPECT_EQ(pType->GetSecondKey(), u"__own");
  EXPECT_EQ(pType->GetNameRegistryKey(), u"__own");
  const struct {
    ePropType mKind;
    int mlId;
    const char* msName;
  } kProps[] = {{ePropType_Color, 50, "Color"},
                {ePropType_Float, 53, "Brightness"},
                {ePropType_Float, 50, "Start"},
                {ePropType_Float, 51, "End"},
                {ePropType_Float, 52, "FalloffExp"},
                {ePropType_Bool, 51, "ShownBacksideWhenOutside"},
                {ePropType_Bool, 50, "ShownBacksideWhenInside"},
                {ePropType_Bool, 52, "Underwater"},
                {ePropType_Float, 54, "NoiseStrength"},
                {ePropType_Float, 55, "NoiseSize"},
                {ePropType_Vec3f, 50, "NoiseTurbulence"},
                {ePropType_Bool, 53, "Skybox"},
                {ePropType_Bool, 1, "CulledByDistance"},
                {ePropType_Bool, 2, "CulledByFog"}};
  const auto& vList = pType->GetPropList(1);
  ASSERT_EQ(vList.size(), std::size(kProps));
  EXPECT_TRUE(pType->GetPropList(0).empty());
  EXPECT_TRUE(pType->GetPropList(2).empty());
  for (size_t i = 0; i < std::size(kProps); ++i) {
    SCOPED_TRACE(kProps[i].msName);
    EXPECT_EQ(vList[i]->GetName(), kProps[i].msName);
    EXPECT_EQ(vList[i]->GetKind(), kProps[i].mKind);
    EXPECT_EQ(vList[i]->GetId(), kProps[i].mlId);
    EXPECT_TRUE(vList[i]->IsSaved());
  }
  auto def = [&](ePropType aKind, int alId) { return pType->GetProperty(aKind, alId); };
  EXPECT_EQ(static_cast<cPropTyped<cColor>*>(def(ePropType_Color, 50))->GetDefault(), cColor(1, 1, 1, 1));
  const std::pair<int, float> kFloats[] = {{53, 1}, {50, 0}, {51, 10}, {52, 1}, {54, 0}, {55, 8}};
  for (const auto& [lId, fDefault] : kFloats)
    EXPECT_EQ(static_cast<cPropTyped<float>*>(def(ePropType_Float, lId))->GetDefault(), fDefault) << lId;
  const std::pair<int, bool> kBools[] = {{51, false}, {50, true}, {52, false}, {53, false}, {1, false}, {2, true}};
  for (const auto& [lId, bDefault] : kBools)
    EXPECT_EQ(static_cast<cPropTyped<bool>*>(def(ePropType_Bool, lId))->GetDefault(), bDefault) << lId;
  EXPECT_EQ(static_cast<cPropTyped<cVector3f>*>(def(ePropType_Vec3f, 50))->GetDefault(), cVector3f(0.5f, 0.5f, 0.5f));

  // Before any value is set the object's colour is opaque black.
  iEdObjectData* pData = pType->CreateData();
  ASSERT_NE(pData, nullptr);
  {
    cEdObjFogArea bare(pData);
    cColor color(1, 1, 1, 0);
    EXPECT_TRUE(bare.GetPropertyColor(cTypeFogArea::eProp_Color, color));
    EXPECT_EQ(color, cColor(0, 0, 0, 1));
  }
  delete pData;

  cXmlElement* pElement = NewElement("FogArea", "mist", 1);
  pElement->SetAttributeBool("CulledByDistance", true);
  pElement->SetAttributeBool("CulledByFog", false);
  cEdObjFogArea* pArea = LoadArea(pElement);
  ASSERT_NE(pArea, nullptr);
  EXPECT_EQ(pArea->GetIcon(), nullptr);
  auto* pIconObject = dynamic_cast<cIconObjectFogArea*>(pArea->GetEngineObject());
  ASSERT_NE(pIconObject, nullptr);
  ASSERT_NE(pIconObject->GetIcon(), nullptr);
  EXPECT_EQ(pIconObject->GetIcon()->GetIconName(), "FogArea");
  cFogArea* pEngine = pArea->GetEngineFogArea();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_TRUE(pEngine->GetCulledByDistance());
  EXPECT_FALSE(pEngine->GetCulledByFog());
  EXPECT_TRUE(pArea->SetPropertyBool(iEdScnObject::kPropCulledByFog, true));
  EXPECT_TRUE(pEngine->GetCulledByFog());

  pArea->SetTranslation(cVector3f(7, 8, 9));
  pArea->SetScale(cVector3f(2, 4, 6));
  pArea->UpdateEntity(false);
  const cMatrixf mtxBox = pEngine->GetWorldMatrix();
  EXPECT_EQ(cMath::MatrixMul(mtxBox, cVector3f(0, 0, 0)), cVector3f(7, 8, 9));
  EXPECT_EQ(cMath::MatrixMul(mtxBox, cVector3f(0.5f, 0.5f, 0.5f)), cVector3f(8, 10, 12));
  // A quarter turn about y takes the box's x side, 2 long, onto the z axis at the next update.
  pArea->SetRotation(cVector3f(0, cMath::ToRad(90), 0));
  pArea->UpdateEntity(false);
  const cVector3f vSide = cMath::MatrixMul(pEngine->GetWorldMatrix(), cVector3f(0.5f, 0, 0));
  EXPECT_NEAR(vSide.x, 7, 1e-4f);
  EXPECT_NEAR(vSide.y, 8, 1e-4f);
  EXPECT_NEAR(std::fabs(vSide.z - 9), 1, 1e-4f);
}

// A setter writes the engine area even when the object's copy already holds the value, and marks
// nothing for a later update; a change made as a step and undone puts the engine area back, the
// values only the engine keeps included.
TEST_F(EdObjFogAreaTest, SettersWriteTheEngineAreaUncomparedAndAnUndoneStepPutsItBack) {
  cEdObjFogArea* pArea = LoadArea(NewElement("FogArea", "mist", 1));
  ASSERT_NE(pArea, nullptr);
  cFogArea* pEngine = pArea->GetEngineFogArea();
  ASSERT_NE(pEngine, nullptr);
  ASSERT_FALSE(pArea->IsModified());

  // The engine area is changed behind the object's back; the object's setter with its own copy's
  // value, the default, must still reach it.
  pEngine->SetColor(cColor(0, 1, 0, 1));
  pEngine->SetStart(5);
  pEngine->SetEnd(50);
  pEngine->SetFalloffExp(3);
  pEngine->SetBrightness(7);
  pEngine->SetShowBacksideWhenInside(false);
  pEngine->SetShowBacksideWhenOutside(true);
  EXPECT_TRUE(pArea->SetPropertyColor(cTypeFogArea::eProp_Color, cColor(1, 1, 1, 1)));
  EXPECT_TRUE(pArea->SetPropertyFloat(cTypeFogArea::eProp_Start, 0));
  EXPECT_TRUE(pArea->SetPropertyFloat(cTypeFogArea::eProp_End, 10));
  EXPECT_TRUE(pArea->SetPropertyFloat(cTypeFogArea::eProp_FalloffExp, 1));
  EXPECT_TRUE(pArea->SetPropertyFloat(cTypeFogArea::eProp_Brightness, 1));
  EXPECT_TRUE(pArea->SetPropertyBool(cTypeFogArea::eProp_ShownBacksideWhenInside, true));
  EXPECT_TRUE(pArea->SetPropertyBool(cTypeFogArea::eProp_ShownBacksideWhenOutside, false));
  EXPECT_EQ(pEngine->GetColor(), cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(pEngine->GetStart(), 0);
  EXPECT_FLOAT_EQ(pEngine->GetEnd(), 10);
  EXPECT_FLOAT_EQ(pEngine->GetFalloffExp(), 1);
  EXPECT_FLOAT_EQ(pEngine->GetBrightness(), 1);
  EXPECT_TRUE(pEngine->GetShowBacksideWhenInside());
  EXPECT_FALSE(pEngine->GetShowBacksideWhenOutside());
  EXPECT_FALSE(pArea->IsModified()) << "the values are already in the engine area";

  const struct {
    int mlId;
    float mfValue;
    float (cFogArea::*mpGet)() const;
  } kFloats[] = {{cTypeFogArea::eProp_Start, 4, &cFogArea::GetStart},
                 {cTypeFogArea::eProp_End, 2, &cFogArea::GetEnd},
                 {cTypeFogArea::eProp_FalloffExp, 2.5f, &cFogArea::GetFalloffExp},
                 {cTypeFogArea::eProp_Brightness, 3, &cFogArea::GetBrightness},
                 {cTypeFogArea::eProp_NoiseStrength, 0.5f, &cFogArea::GetNoiseStrength},
                 {cTypeFogArea::eProp_NoiseSize, 2, &cFogArea::GetNoiseSize}};
  for (const auto& f : kFloats) {
    SCOPED_TRACE(testing::Message() << "float " << f.mlId);
    const float fBefore = (pEngine->*f.mpGet)();
    iEdAction* pStep = pArea->CreateSetPropertyActionFloat(f.mlId, f.mfValue);
    ASSERT_NE(pStep, nullptr);
    mpEditor->AddAction(pStep);
    EXPECT_FLOAT_EQ((pEngine->*f.mpGet)(), f.mfValue);
    Undo();
    EXPECT_FLOAT_EQ((pEngine->*f.mpGet)(), fBefore);
    float fValue = -1;
    EXPECT_TRUE(pArea->GetPropertyFloat(f.mlId, fValue));
    EXPECT_FLOAT_EQ(fValue, fBefore);
  }
  using tBoolGetter = bool (*)(cFogArea*);
  const struct {
    int mlId;
    tBoolGetter mpGet;
  } kBools[] = {
      {cTypeFogArea::eProp_ShownBacksideWhenInside, [](cFogArea* p) { return p->GetShowBacksideWhenInside(); }},
      {cTypeFogArea::eProp_ShownBacksideWhenOutside, [](cFogArea* p) { return p->GetShowBacksideWhenOutside(); }},
      {cTypeFogArea::eProp_Underwater, [](cFogArea* p) { return p->GetIsUnderwater(); }},
      {cTypeFogArea::eProp_Skybox, [](cFogArea* p) { return p->GetFogSkybox(); }},
      {iEdScnObject::kPropCulledByDistance, [](cFogArea* p) { return p->GetCulledByDistance(); }},
      {iEdScnObject::kPropCulledByFog, [](cFogArea* p) { return p->GetCulledByFog(); }}};
  for (const auto& b : kBools) {
    SCOPED_TRACE(testing::Message() << "bool " << b.mlId);
    const bool bBefore = b.mpGet(pEngine);
    iEdAction* pStep = pArea->CreateSetPropertyActionBool(b.mlId, !bBefore);
    ASSERT_NE(pStep, nullptr);
    mpEditor->AddAction(pStep);
    EXPECT_EQ(b.mpGet(pEngine), !bBefore);
    Undo();
    EXPECT_EQ(b.mpGet(pEngine), bBefore);
    bool bValue = !bBefore;
    EXPECT_TRUE(pArea->GetPropertyBool(b.mlId, bValue));
    EXPECT_EQ(bValue, bBefore);
  }
  iEdAction* pColor = pArea->CreateSetPropertyActionColor(cTypeFogArea::eProp_Color, cColor(0.5f, 0.25f, 0, 1));
  iEdAction* pTurbulence = pArea->CreateSetPropertyActionVector3f(cTypeFogArea::eProp_NoiseTurbulence, cVector3f(2, 0, 1));
  ASSERT_NE(pColor, nullptr);
  mpEditor->AddAction(pColor);
  ASSERT_NE(pTurbulence, nullptr);
  mpEditor->AddAction(pTurbulence);
  EXPECT_EQ(pEngine->GetColor(), cColor(0.5f, 0.25f, 0, 1));
  EXPECT_EQ(pEngine->GetNoiseTurbulence(), cVector3f(2, 0, 1));
  Undo();
  Undo();
  EXPECT_EQ(pEngine->GetColor(), cColor(1, 1, 1, 1));
  EXPECT_EQ(pEngine->GetNoiseTurbulence(), cVector3f(0.5f, 0.5f, 0.5f));
  Destroy(pArea);
}

// Hiding the type hides the areas' icons only: the fog itself stays in the world.
TEST_F(EdObjFogAreaTest, HidingTheTypeHidesTheIconAndLeavesTheFog) {
  cEdObjFogArea* pArea = LoadArea(NewElement("FogArea", "mist", 1));
  ASSERT_NE(pArea, nullptr);
  auto* pIconObject = dynamic_cast<cIconObjectFogArea*>(pArea->GetEngineObject());
  ASSERT_NE(pIconObject, nullptr);
  ASSERT_NE(pIconObject->GetIcon(), nullptr);
  cFogArea* pEngine = pArea->GetEngineFogArea();
  ASSERT_NE(pEngine, nullptr);
  auto* pType = static_cast<iEdScnObjType*>(pArea->GetType());
  pType->SetVisible(false);
  pIconObject->UpdateVisibility();
  EXPECT_FALSE(pIconObject->GetIcon()->IsVisible());
  EXPECT_TRUE(pEngine->IsVisible());
  pType->SetVisible(true);
  pIconObject->UpdateVisibility();
  EXPECT_TRUE(pIconObject->GetIcon()->IsVisible());
  EXPECT_TRUE(pEngine->IsVisible());
  // Nor does disabling the type reach the fog.
  pType->SetEnabled(false);
  pIconObject->UpdateEnabledState();
  pIconObject->UpdateVisibility();
  EXPECT_TRUE(pEngine->IsVisible());
  pType->SetEnabled(true);
}

// The saved element is the common object element, its scale the box size, with the fourteen
// attributes and nothing of the type's own beneath it; loaded again it makes the same box.
TEST_F(EdObjFogAreaTest, TheSaveIsTheCommonElementWithTheBoxSizeAsScaleAndNoChildren) {
  cXmlElement* pElement = NewElement("FogArea", "mist", 1);
  pElement->SetAttributeVector3f("WorldPos", cVector3f(1, 2, 3));
  pElement->SetAttributeVector3f("Scale", cVector3f(4, 2, 6));
  cEdObjFogArea* pArea = LoadArea(pElement);
  ASSERT_NE(pArea, nullptr);
  cXmlElement* pSaved = Save(pArea);
  ASSERT_NE(pSaved, nullptr);
  EXPECT_EQ(pSaved->GetValue(), "FogArea");
  EXPECT_EQ(pSaved->GetFirstElement(), nullptr);
  EXPECT_EQ(pSaved->GetAttributeVector3f("Scale", cVector3f(0, 0, 0)), cVector3f(4, 2, 6));
  EXPECT_EQ(pSaved->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0)), cVector3f(1, 2, 3));
  Destroy(pArea);
  cEdObjFogArea* pAgain = LoadArea(pSaved);
  ASSERT_NE(pAgain, nullptr);
  cFogArea* pEngine = pAgain->GetEngineFogArea();
  ASSERT_NE(pEngine, nullptr);
  pAgain->UpdateEntity(false);
  EXPECT_EQ(cMath::MatrixMul(pEngine->GetWorldMatrix(), cVector3f(-0.5f, -0.5f, -0.5f)), cVector3f(-1, 1, 0));
  EXPECT_EQ(cMath::MatrixMul(pEngine->GetWorldMatrix(), cVector3f(0.5f, 0.5f, 0.5f)), cVector3f(3, 3, 6));
}

class cLineRecorder : public cEdViewport {
 public:
  cLineRecorder() : cEdViewport(nullptr) {}
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override {
    for (const cVector3f& v : {avStart, avEnd}) {
      mvMin = cMath::Vector3Min(mvMin, v);
      mvMax = cMath::Vector3Max(mvMax, v);
    }
    EXPECT_EQ(aColor, cColor(1, 1, 1, 1));
    ++mlLines;
  }
  cVector3f mvMin{1e9f, 1e9f, 1e9f}, mvMax{-1e9f, -1e9f, -1e9f};
  int mlLines = 0;
};

TEST_F(EdObjFogAreaTest, TheSelectedBoxIsDrawnWhiteAtTheAreasSize) {
  // A 4 x 2 x 6 box at (1, 2, 3); a quarter turn about y lays its 4 along z and its 6 along x.
  const struct {
    const char* msName;
    cVector3f mvRotation;
    cVector3f mvMin, mvMax;
  } kCases[] = {{"unturned", cVector3f(0, 0, 0), cVector3f(-1, 1, 0), cVector3f(3, 3, 6)},
                {"turned about y", cVector3f(0, cMath::ToRad(90), 0), cVector3f(-2, 1, 1), cVector3f(4, 3, 5)}};
  int lId = 1;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msName);
    cXmlElement* pElement = NewElement("FogArea", c.msName, lId++);
    pElement->SetAttributeVector3f("WorldPos", cVector3f(1, 2, 3));
    pElement->SetAttributeVector3f("Rotation", c.mvRotation);
    pElement->SetAttributeVector3f("Scale", cVector3f(4, 2, 6));
    cEdObjFogArea* pArea = LoadArea(pElement);
    ASSERT_NE(pArea, nullptr);
    cLineRecorder viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    pArea->DrawSelected(&data);
    EXPECT_EQ(viewport.mlLines, 12);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(viewport.mvMin[i], c.mvMin[i], 1e-4f) << i;
      EXPECT_NEAR(viewport.mvMax[i], c.mvMax[i], 1e-4f) << i;
    }
    Destroy(pArea);
  }
}

// Keeps every box it is asked to draw with the model-view matrix set at the time.
class cBoxDevice : public cRecordingLowLevelGraphics {
 public:
  void SetMatrix(eMatrix aType, const cMatrixf& aMatrix) override {
    if (aType == eMatrix_ModelView) m_mtxModelView = aMatrix;
  }
  void DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor& aColor) override {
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

// The helper box goes through the low-level graphics only while the area is selected: the unit box
// in white under the area's world matrix, so its corners land on the scaled, turned box.
TEST_F(EdObjFogAreaTest, TheSelectedAreasHelperBoxIsItsWorldBox) {
  auto* pMode = new iEdEditMode(mpEditor, u"Select");
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  mpEditor->GetEditModeHandler()->SetActiveEditMode(pMode);
  const cVector3f vPos(1, 2, 3);
  const cVector3f vScale(4, 2, 6);
  struct cCase {
    const char* msName;
    cVector3f mvRotation;
    cVector3f mvHalfExtent;  // half the drawn box along the world axes
  };
  // A quarter turn about y takes the box's x to the world's z and its z to the world's x.
  const cCase vCases[] = {{"unturned", cVector3f(0, 0, 0), vScale * 0.5f},
                          {"turned about y", cVector3f(0, cMath::ToRad(90), 0), cVector3f(3, 1, 2)}};
  int lId = 1;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cXmlElement* pElement = NewElement("FogArea", c.msName, lId++);
    pElement->SetAttributeVector3f("WorldPos", vPos);
    pElement->SetAttributeVector3f("Rotation", c.mvRotation);
    pElement->SetAttributeVector3f("Scale", vScale);
    cEdObjFogArea* pArea = LoadArea(pElement);
    ASSERT_NE(pArea, nullptr);
    cBoxDevice device;
    cBoxRenderer renderer(&device);
    cRendererCallbackFunctions functions(&renderer);
    cEdViewportDrawData data;
    data.mpFunctions = &functions;
    pArea->DrawObjectHelpers(&data);
    EXPECT_TRUE(device.mvBoxes.empty()) << "nothing while unselected";

    pArea->AddSelectingEditMode(pMode);
    pArea->DrawObjectHelpers(&data);
    ASSERT_EQ(device.mvBoxes.size(), 1u);
    const cBoxDevice::tBox& box = device.mvBoxes[0];
    EXPECT_EQ(box.mColor, cColor(1, 1, 1, 1));
    EXPECT_EQ(box.mvMin, cVector3f(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(box.mvMax, cVector3f(0.5f, 0.5f, 0.5f));
    cVector3f vLow(1e9f, 1e9f, 1e9f), vHigh(-1e9f, -1e9f, -1e9f);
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
      EXPECT_NEAR(vLow[k], vPos[k] - c.mvHalfExtent[k], 1e-4f) << "axis " << k;
      EXPECT_NEAR(vHigh[k], vPos[k] + c.mvHalfExtent[k], 1e-4f) << "axis " << k;
    }
    pArea->RemoveSelectingEditMode(pMode);
    Destroy(pArea);
  }
}

TEST_F(EdObjFogAreaTest, AScaledAreaFogsItsBoxByTheLengthOfTheRayInside) {
  // A 4 x 2 x 6 box centred 10 in front of the camera: x in +-2, y in +-1, z from -13 to -7, with a
  // lit wall behind it at 20. Fog from 0 to 10 of linear falloff blends the fog colour over the
  // wall by the length of the ray inside the box over 10.
  ASSERT_NE(MakeWall(20), nullptr);
  cXmlElement* pLamp = NewElement("PointLight", "Lamp", 20);
  pLamp->SetAttributeFloat("Radius", 40);
  pLamp->SetAttributeVector3f("WorldPos", cVector3f(0, 0, -16));
  ASSERT_NE(Load<iEdObjLight>(pLamp), nullptr);
  Render();
  const std::vector<unsigned char> vBehind = mvPixels;

  const cColor fog(0.9f, 0.6f, 0.3f, 1);
  cXmlElement* pElement = NewElement("FogArea", "mist", 1);
  pElement->SetAttributeColor("Color", fog);
  pElement->SetAttributeFloat("Start", 0);
  pElement->SetAttributeFloat("End", 10);
  pElement->SetAttributeVector3f("WorldPos", cVector3f(0, 0, -10));
  pElement->SetAttributeVector3f("Scale", cVector3f(4, 2, 6));
  ASSERT_NE(LoadArea(pElement), nullptr);
  Render();

  const float fTan = std::tan(cMath::ToRad(kFovDeg) * 0.5f);
  const float fAspect = static_cast<float>(mvScreen.x) / static_cast<float>(mvScreen.y);
  const cColor linearFog = Linear(fog, 1);
  // Points of the box's front face (z = -7) and beside it, as view slopes x/z and y/z.
  int lInside = 0;
  for (const auto& [fSlopeX, fSlopeY] : {std::pair{0.0f, 0.0f}, std::pair{0.25f, 0.0f}, std::pair{-0.2f, 0.1f},
                                         std::pair{0.0f, -0.12f}, std::pair{0.35f, 0.0f}, std::pair{0.0f, 0.2f}}) {
    const int lX = static_cast<int>((fSlopeX / (fTan * fAspect) + 1) * 0.5f * static_cast<float>(mvScreen.x));
    const int lY = static_cast<int>((fSlopeY / fTan + 1) * 0.5f * static_cast<float>(mvScreen.y));
    // The ray of that pixel's centre, t along z: inside from z = 7 to where it leaves a slab.
    const float fX = ((static_cast<float>(lX) + 0.5f) / (static_cast<float>(mvScreen.x) * 0.5f) - 1) * fTan * fAspect;
    const float fY = ((static_cast<float>(lY) + 0.5f) / (static_cast<float>(mvScreen.y) * 0.5f) - 1) * fTan;
    float fExit = 13;
    if (fX != 0) fExit = std::min(fExit, 2 / std::fabs(fX));
    if (fY != 0) fExit = std::min(fExit, 1 / std::fabs(fY));
    const float fLength = std::max(fExit - 7, 0.0f) * std::sqrt(1 + fX * fX + fY * fY);
    const float fAmount = std::min(fLength / 10, 1.0f);
    lInside += fAmount > 0 ? 1 : 0;
    const cColor seen = Pixel(lX, lY);
    const std::vector<unsigned char> vFogged = mvPixels;
    mvPixels = vBehind;
    const cColor behind = Pixel(lX, lY);
    mvPixels = vFogged;
    ASSERT_GT(behind.r + behind.g + behind.b, 0.05f) << "the wall is seen";
    const cColor expected(behind.r * (1 - fAmount) + linearFog.r * fAmount,
                          behind.g * (1 - fAmount) + linearFog.g * fAmount,
                          behind.b * (1 - fAmount) + linearFog.b * fAmount, 1);
    const std::string sWhere = std::to_string(fSlopeX) + "," + std::to_string(fSlopeY);
    EXPECT_NEAR(seen.r, expected.r, 3.0f / 255) << sWhere;
    EXPECT_NEAR(seen.g, expected.g, 3.0f / 255) << sWhere;
    EXPECT_NEAR(seen.b, expected.b, 3.0f / 255) << sWhere;
  }
  EXPECT_EQ(lInside, 4);
}

}  // namespace
}  // namespace vyke::test
