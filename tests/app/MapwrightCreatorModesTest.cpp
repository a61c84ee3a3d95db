// The creator modes in the running editor as the designer uses them: a mode picked in the
// sidebar, its creator window's inputs set, a click or a drag in the front view, and the new
// object is there, made in one undo step.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/MapwrCreatorModes.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/editmodes/EdShapeCreator.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdCreatorWindows.h"
#include "editor/panes/EdWindowDecals.h"
#include "editor/panes/EdWindowLensFlares.h"
#include "editor/panes/EdWindowPrimitives.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/world/EdObjArea.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjExposureArea.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjLensFlare.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightPoint.h"
#include "editor/world/EdObjParticleSystem.h"
#include "editor/world/EdObjPlane.h"
#include "editor/world/EdObjPrimitive.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdSurfacePicker.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/scene/HeightMap.h"
#include "tests/app/CreatorModeFixture.h"
#include "tests/app/MapEditSupport.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class MapwrightCreatorModesTest : public test::cCreatorModeFixture {};

TEST_F(MapwrightCreatorModesTest, EachModePlacesItsKindInOneStepFromWhatItsWindowHolds) {
  const cVector3f vAt(1.5f, 0.75f, 0);
  struct cCase {
    const char16_t* msMode;
    // Sets the window's inputs through the window.
    std::function<void(iEdWindow*)> mSetUp;
    // Places the object.
    std::function<void()> mPlace;
    // Checks the new object.
    std::function<void(iEdScnObject*)> mCheck;
  };
  AddAssets("assets", {{"glow.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"},
                       {"wind.snt", "<SoundEntity><SOUNDS><Main><Sound File=\"wind_a.ogg\" /></Main></SOUNDS>"
                                    "<PROPERTIES MinDistance=\"2\" MaxDistance=\"9\" /></SoundEntity>"},
                       {"puff.ps", "<ParticleSystem Version=\"1\"><ParticleEmitter MaxParticleNum=\"2\" "
                                   "ParticlesPerSecond=\"10\" MinLifeSpan=\"100\" MaxLifeSpan=\"100\" />"
                                   "</ParticleSystem>"}});
  const auto Click = [&] { ClickWorld(vAt); };
  const cCase vCases[] = {
      {u"Billboards",
       [&](iEdWindow* apWindow) {
         auto* pWindow = dynamic_cast<cEdWindowBillboards*>(apWindow);
         ASSERT_NE(pWindow, nullptr);
         TypeInto(pWindow->GetBaseNameInput()->GetInputWidget(), "Flare");
         pWindow->GetColorInput()->SetValue(cColor(1, 0.5f, 0.25f, 1), true);
       },
       Click,
       [&](iEdScnObject* apObject) {
         EXPECT_EQ(apObject->GetName(), u"Flare_1");
         cColor color;
         ASSERT_TRUE(apObject->GetPropertyColor(cTypeBillboard::eProp_Color, color));
         EXPECT_EQ(color, cColor(1, 0.5f, 0.25f, 1));
         ExpectNear(apObject->GetTranslation(), vAt);
       }},
      {u"LensFlares",
       [&](iEdWindow* apWindow) {
         auto* pWindow = dynamic_cast<cEdWindowLensFlares*>(apWindow);
         ASSERT_NE(pWindow, nullptr);
         TypeInto(pWindow->GetBaseNameInput()->GetInputWidget(), "Sun");
         // The halo, the second kind, switched on with its own material, colour and width.
         pWindow->GetActiveInput(1)->SetValue(true, true);
         pWindow->GetMaterialInput(1)->SetValueString(u"glow.mat", true);
         pWindow->GetColorInput(1)->SetValue(cColor(1, 0.75f, 0.5f, 1), true);
         TypeInto(pWindow->GetSizeInput(1)->GetInputWidget(0), "0.5");
       },
       Click,
       [&](iEdScnObject* apObject) {
         EXPECT_EQ(apObject->GetName(), u"Sun_1");
         const int lHalo = cTypeLensFlare::eProp_SubType + 1;
         bool bActive = false;
         ASSERT_TRUE(apObject->GetPropertyBool(lHalo, bActive));
         EXPECT_TRUE(bActive);
         // The other kinds stay off, as the window starts them.
         ASSERT_TRUE(apObject->GetPropertyBool(cTypeLensFlare::eProp_SubType, bActive));
         EXPECT_FALSE(bActive);
         tString sMaterial;
         ASSERT_TRUE(apObject->GetPropertyString(lHalo, sMaterial));
         EXPECT_EQ(cString::GetFileName(sMaterial), "glow.mat");
         cColor color;
         ASSERT_TRUE(apObject->GetPropertyColor(lHalo, color));
         EXPECT_EQ(color, cColor(1, 0.75f, 0.5f, 1));
         cVector2f vSize;
         ASSERT_TRUE(apObject->GetPropertyVector2f(lHalo, vSize));
         EXPECT_FLOAT_EQ(vSize.x, 0.5f);
         EXPECT_FLOAT_EQ(vSize.y, 0.125f);
         ExpectNear(apObject->GetTranslation(), vAt);
       }},
      {u"Particle Systems",
       [&](iEdWindow* apWindow) {
         auto* pWindow = dynamic_cast<cEdWindowParticleSystems*>(apWindow);
         ASSERT_NE(pWindow, nullptr);
         pWindow->GetFileInput()->SetValueString(u"puff.ps", true);
         pWindow->GetColorInput()->SetValue(cColor(0.5f, 1, 0.5f, 1), true);
       },
       Click,
       [&](iEdScnObject* apObject) {
         tString sFile;
         ASSERT_TRUE(apObject->GetPropertyString(cTypeParticleSystem::eProp_File, sFile));
         EXPECT_EQ(cString::GetFileName(sFile), "puff.ps");
         cColor color;
         ASSERT_TRUE(apObject->GetPropertyColor(cTypeParticleSystem::eProp_Color, color));
         EXPECT_EQ(color, cColor(0.5f, 1, 0.5f, 1));
         ExpectNear(apObject->GetTranslation(), vAt);
       }},
      {u"Sounds",
       [&](iEdWindow* apWindow) {
         auto* pWindow = dynamic_cast<cEdWindowSounds*>(apWindow);
         ASSERT_NE(pWindow, nullptr);
         pWindow->GetSoundFileInput()->SetValueString(u"wind.snt", true);
         EXPECT_EQ(pWindow->GetSoundFile(), "wind.snt");
       },
       Click,
       [&](iEdScnObject* apObject) {
         tString sFile;
         ASSERT_TRUE(apObject->GetPropertyString(cTypeSound::eProp_SoundEntityFile, sFile));
         // Kept relative to the working folder.
         EXPECT_EQ(cString::GetFileName(sFile), "wind.snt");
         ExpectNear(apObject->GetTranslation(), vAt);
       }},
      {u"FogAreas",
       [&](iEdWindow* apWindow) {
         auto* pWindow = dynamic_cast<cEdWindowFogAreas*>(apWindow);
         ASSERT_NE(pWindow, nullptr);
         pWindow->GetColorInput()->SetValue(cColor(0.25f, 0.5f, 0.75f, 1), true);
       },
       // A drag on the grid, then the height, then a click: a 2 x 1 x 1 box.
       [&] {
         DragWorld(cVector3f(1, 0, 0), cVector3f(3, 1, 0));
         ClickWorld(cVector3f(3, 1, 0));
       },
       [&](iEdScnObject* apObject) {
         cColor color;
         ASSERT_TRUE(apObject->GetPropertyColor(cTypeFogArea::eProp_Color, color));
         EXPECT_EQ(color, cColor(0.25f, 0.5f, 0.75f, 1));
         ExpectNear(apObject->GetTranslation(), cVector3f(2, 0.5f, 0));
       }},
      {u"ExposureAreas",
       [&](iEdWindow* apWindow) {
         auto* pWindow = dynamic_cast<cEdWindowExposureAreas*>(apWindow);
         ASSERT_NE(pWindow, nullptr);
         TypeInto(pWindow->GetExposureInput()->GetInputWidget(0), "2.5");
       },
       // One click without a drag gives the default box at the point.
       Click,
       [&](iEdScnObject* apObject) {
         float fValue = -1;
         ASSERT_TRUE(apObject->GetPropertyFloat(cTypeExposureArea::eProp_Exposure, fValue));
         EXPECT_FLOAT_EQ(fValue, 2.5f);
         // The untouched inputs read 0, not the kind's defaults.
         ASSERT_TRUE(apObject->GetPropertyFloat(cTypeExposureArea::eProp_WhiteCut, fValue));
         EXPECT_FLOAT_EQ(fValue, 0);
         ASSERT_TRUE(apObject->GetPropertyFloat(cTypeExposureArea::eProp_TransitionTime, fValue));
         EXPECT_FLOAT_EQ(fValue, 0);
         ExpectNear(apObject->GetTranslation(), vAt);
         ExpectNear(apObject->GetScale(), cVector3f(1, 1, 1));
       }},
      {u"Primitives",
       [&](iEdWindow* apWindow) {
         auto* pWindow = dynamic_cast<cEdWindowPrimitives*>(apWindow);
         ASSERT_NE(pWindow, nullptr);
         pWindow->GetMaterialInput()->SetValueString(u"glow.mat", true);
         TypeInto(pWindow->GetTextureAngleInput()->GetInputWidget(0), "90");
       },
       [&] { DragWorld(cVector3f(4, 0, 0), cVector3f(1, 2, 0)); },
       [&](iEdScnObject* apObject) {
         // The plane's minimum corner.
         ExpectNear(apObject->GetTranslation(), cVector3f(1, 0, 0));
         float fAngle = 0;
         ASSERT_TRUE(apObject->GetPropertyFloat(cTypePlane::eProp_TextureAngle, fAngle));
         EXPECT_NEAR(fAngle, cMath::ToRad(90), 1e-5f);
       }},
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(cString::To8Char(aCase.msMode));
    auto* pMode = PickMode<iEdEditModeObjectCreator>(aCase.msMode);
    ASSERT_NE(pMode, nullptr);
    iEdWindow* pWindow = pMode->GetWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->IsActive());
    aCase.mSetUp(pWindow);
    const size_t lSteps = Steps();
    const size_t lObjects = ObjectNum(pMode->GetType());
    aCase.mPlace();
    ASSERT_EQ(Steps(), lSteps + 1);
    ASSERT_EQ(ObjectNum(pMode->GetType()), lObjects + 1);
    const tWString sStep = LastStep();
    ASSERT_EQ(sStep.rfind(u"Create object: ", 0), 0u) << cString::To8Char(sStep);
    iEdScnObject* pObject = FindObject(pMode->GetType(), sStep.substr(15));
    ASSERT_NE(pObject, nullptr);
    aCase.mCheck(pObject);
    mpEditor->GetActionHandler()->Undo();
    EXPECT_EQ(FindObject(pMode->GetType(), sStep.substr(15)), nullptr);
  }
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

TEST_F(MapwrightCreatorModesTest, LightsAndAreasTakeTheShapeDrawnInTheFrontView) {
  struct cCase {
    const char16_t* msMode;
    int mlKind;  // the window's sub-type, -1 to keep the first
    cVector3f mvFrom, mvTo;
    bool mbThirdClick;  // a box or vector takes a click for its height
    cVector3f mvPosition;
    float mfRadius;  // -1: no radius to check
    cVector3f mvSize;
  };
  const cCase vCases[] = {
      // Box light: the box's centre, its size as "Size".
      {u"Lights", 0, cVector3f(1, 1, 0), cVector3f(3, 2, 0), true, cVector3f(2, 1.5f, 0), -1, cVector3f(2, 1, 0)},
      // Point light: the sphere's centre and radius.
      {u"Lights", 1, cVector3f(1, 1, 0), cVector3f(3, 1, 0), false, cVector3f(1, 1, 0), 2, cVector3f(0, 0, 0)},
      // Spot light: at the start, the length its radius.
      {u"Lights", 2, cVector3f(0.5f, 0.5f, 0), cVector3f(0.5f, 3.5f, 0), true, cVector3f(0.5f, 0.5f, 0), 3,
       cVector3f(0, 0, 0)},
      // An area of the first class: the box.
      {u"Areas", -1, cVector3f(-2, 0, 0), cVector3f(0, 1, 0), true, cVector3f(-1, 0.5f, 0), -1, cVector3f(2, 1, 0)},
      // An exposure area: the box's centre, its size as the scale.
      {u"ExposureAreas", -1, cVector3f(1, -1, 0), cVector3f(4, 1, 0), true, cVector3f(2.5f, 0, 0), -1,
       cVector3f(3, 2, 0)},
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(cString::To8Char(aCase.msMode) + " " + std::to_string(aCase.mlKind));
    auto* pMode = PickMode<iEdEditModeScnShapeObjCreator>(aCase.msMode);
    ASSERT_NE(pMode, nullptr);
    auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMode->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    if (aCase.mlKind >= 0) pWindow->GetSubTypeInput()->SetValue(aCase.mlKind, true);
    const size_t lSteps = Steps();
    DragWorld(aCase.mvFrom, aCase.mvTo);
    if (aCase.mbThirdClick) ClickWorld(aCase.mvTo);
    ASSERT_EQ(Steps(), lSteps + 1);
    const tWString sStep = LastStep();
    ASSERT_EQ(sStep.rfind(u"Create object: ", 0), 0u);
    iEdScnObject* pObject = FindObject(pMode->GetType(), sStep.substr(15));
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetType(), pMode->GetSelectedType());
    ExpectNear(pObject->GetTranslation(), aCase.mvPosition);
    if (aCase.mfRadius >= 0) {
      float fRadius = 0;
      ASSERT_TRUE(pObject->GetPropertyFloat(cTypeLight::eFloatProp_Radius, fRadius));
      EXPECT_NEAR(fRadius, aCase.mfRadius, 1e-3f);
    } else if (aCase.mlKind == 0) {
      cVector3f vSize;
      ASSERT_TRUE(pObject->GetPropertyVector3f(cTypeBoxLight::kPropSize, vSize));
      ExpectNear(vSize, aCase.mvSize);
    } else {
      EXPECT_NEAR(pObject->GetScale().x, aCase.mvSize.x, 1e-3f);
      EXPECT_NEAR(pObject->GetScale().y, aCase.mvSize.y, 1e-3f);
    }
  }
}

// The editor started with a work-in-progress mod whose area definitions add a sphere class and
// a box class, each with a default size of its own.
class MapwrightAreaClassesTest : public test::cCreatorModeFixture {
 protected:
  void SetUp() override {
    const std::filesystem::path mod = mHome.Folder().Root() / "mods" / "areas";
    mHome.Folder().Write("mods/areas/entry.xml", "<Mod Type=\"Addon\" UID=\"vyke.areas\" />");
    mHome.Folder().Write("mods/areas/resources.cfg",
                         "<Resources><Directory Path=\"classes\" AddSubDirs=\"false\" /></Resources>");
    mHome.Folder().Write("mods/areas/classes/AreaClasses.def", R"(<AreaClasses><Classes>
  <Class Name="Ball">
    <EditorSetupVars>
      <Var Name="Color" Type="Color" DefaultValue="1 0.1 0.1 1" />
      <Var Name="Sphere" Type="Bool" DefaultValue="TRUE" />
      <Var Name="DefaultSize" Type="Vector3" DefaultValue="4 4 4" />
    </EditorSetupVars>
  </Class>
  <Class Name="Crate">
    <EditorSetupVars>
      <Var Name="DefaultSize" Type="Vector3" DefaultValue="0.5 0.5 0.5" />
    </EditorSetupVars>
  </Class>
</Classes></AreaClasses>
)");
    mHome.Folder().Write("home/Documents/VYKE3/WIPmod.cfg",
                         "<WIPmod Path=\"" + (mod / "entry.xml").string() + "\" />");
    cCreatorModeFixture::SetUp();
  }
  // The class picked from the Areas window's list: the arrow clicked, then the class's row.
  void PickClass(iEdScnObjCreatorPane* apWindow, const tWString& asClass) {
    auto* pCombo = dynamic_cast<cWidgetComboBox*>(apWindow->GetSubTypeInput()->GetInputWidget());
    ASSERT_NE(pCombo, nullptr);
    int lItem = -1;
    for (int i = 0; i < pCombo->GetItemNum(); ++i)
      if (pCombo->GetItemText(i) == asClass) lItem = i;
    ASSERT_GE(lItem, 0) << cString::To8Char(asClass) << " is in the class list";
    const cVector3f vPos = pCombo->GetGlobalPosition();
    MoveToSet(cVector2f(vPos.x + pCombo->GetSize().x - 8, vPos.y + pCombo->GetSize().y / 2));
    Press();
    Release();
    const int lRow = lItem - pCombo->GetFirstShownItem();
    ASSERT_GE(lRow, 0);
    ASSERT_LT(lRow, pCombo->GetMaxShownItems());
    const cVector3f vList = pCombo->GetGlobalPosition() + pCombo->GetListPosition();
    MoveToSet(cVector2f(vList.x + pCombo->GetSize().x / 2, vList.y + 2 + (pCombo->GetDefaultFontSize().y + 2) * (lRow + 0.5f)));
    Press();
    Release();
    ASSERT_EQ(pCombo->GetSelectedItem(), lItem);
  }
};

// A sphere class cannot be dragged out: one click places an area of the class's default size at
// the release point, drawn as circles of radius a quarter of its size, and a drag gives the same
// area where the mouse is released. A box class takes its default size from a click too.
TEST_F(MapwrightAreaClassesTest, ASphereClassIsPlacedByOneClickAtItsDefaultSize) {
  auto* pMode = PickMode<iEdEditModeScnShapeObjCreator>(u"Areas");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  const size_t lSteps = Steps();
  const auto Placed = [&]() -> cEdObjArea* {
    if (LastStep().rfind(u"Create object: ", 0) != 0) return nullptr;
    return dynamic_cast<cEdObjArea*>(FindObject(pMode->GetType(), LastStep().substr(15)));
  };

  ASSERT_NO_FATAL_FAILURE(PickClass(pWindow, u"Crate"));
  ClickWorld(cVector3f(-3, -2, 0));
  ASSERT_EQ(Steps(), lSteps + 1);
  ASSERT_NE(Placed(), nullptr);
  EXPECT_EQ(Placed()->GetType()->GetName(), u"Crate");
  ExpectNear(Placed()->GetTranslation(), cVector3f(-3, -2, 0));
  ExpectNear(Placed()->GetScale(), cVector3f(0.5f, 0.5f, 0.5f));

  ASSERT_NO_FATAL_FAILURE(PickClass(pWindow, u"Ball"));
  auto* pClass = dynamic_cast<cTypeArea*>(pMode->GetSelectedType());
  ASSERT_NE(pClass, nullptr);
  ASSERT_EQ(pClass->GetName(), u"Ball");
  DragWorld(cVector3f(-3, 2, 0), cVector3f(-1, 2.5f, 0));
  ASSERT_EQ(Steps(), lSteps + 2) << "a drag is one placement, no box to give a height to";
  ASSERT_NE(Placed(), nullptr);
  ExpectNear(Placed()->GetTranslation(), cVector3f(-1, 2.5f, 0));
  ExpectNear(Placed()->GetScale(), cVector3f(4, 4, 4));

  ClickWorld(cVector3f(1.5f, 0.75f, 0));
  ASSERT_EQ(Steps(), lSteps + 3);
  cEdObjArea* pArea = Placed();
  ASSERT_NE(pArea, nullptr);
  EXPECT_EQ(pArea->GetType(), pClass);
  ExpectNear(pArea->GetTranslation(), cVector3f(1.5f, 0.75f, 0));
  ExpectNear(pArea->GetScale(), cVector3f(4, 4, 4));

  // On screen: the circle in the view's plane has radius 4 x 0.25 = 1 around (1.5, 0.75), in the
  // class's red; halfway to the centre nothing of it is drawn.
  MoveToWorld(cVector3f(-4, -3, 0));
  Front()->SetNeedsRedraw();
  mpSet->DrawAll(1.0f / 60);
  mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
  ReadBack();
  const auto Reddest = [&](const cVector3f& avWorld) {
    const cVector2f v = FrontToSet(avWorld);
    float fBest = -1;
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) {
        const cColor p = Pixel(v.x + x, v.y + y);
        fBest = std::max(fBest, p.r - std::max(p.g, p.b));
      }
    return fBest;
  };
  for (const cVector3f& vOn : {cVector3f(2.5f, 0.75f, 0), cVector3f(0.5f, 0.75f, 0), cVector3f(1.5f, 1.75f, 0),
                               cVector3f(1.5f, -0.25f, 0)})
    EXPECT_GT(Reddest(vOn), 0.5f) << vOn.x << " " << vOn.y;
  for (const cVector3f& vOff : {cVector3f(2.0f, 1.25f, 0), cVector3f(3.0f, 0.75f, 0)})
    EXPECT_LT(Reddest(vOff), 0.2f) << vOff.x << " " << vOff.y;
}

// A box light drawn in the front view from (1, 1) to (3, 2): while selected, its box shows as lines
// in the light's diffuse colour, red here, with nothing red inside it; not selected, no red lines.
TEST_F(MapwrightCreatorModesTest, ASelectedBoxLightShowsItsBoxInItsDiffuseColour) {
  auto* pMode = PickMode<iEdEditModeScnShapeObjCreator>(u"Lights");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetSubTypeInput()->SetValue(0, true);
  const size_t lSteps = Steps();
  DragWorld(cVector3f(1, 1, 0), cVector3f(3, 2, 0));
  ClickWorld(cVector3f(3, 2, 0));
  ASSERT_EQ(Steps(), lSteps + 1);
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(FindObject(pMode->GetType(), LastStep().substr(15)));
  ASSERT_NE(pLight, nullptr);
  ASSERT_TRUE(pLight->SetPropertyColor(cTypeLight::eColorProp_Diffuse, cColor(1, 0, 0, 1)));
  MoveToWorld(cVector3f(-3, -3, 0));
  auto* pSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
  ASSERT_NE(pSelect, nullptr);
  const auto Shot = [&] { FrontShot(); };
  // How far red stands above green and blue at the best pixel within two of the point: one-pixel
  // lines are resampled.
  const auto Red = [&](const cVector3f& avWorld) {
    const cVector2f v = FrontToSet(avWorld);
    float fBest = -1;
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) {
        const cColor p = Pixel(v.x + x, v.y + y);
        fBest = std::max(fBest, p.r - std::max(p.g, p.b));
      }
    return fBest;
  };
  const cVector3f vEdges[] = {cVector3f(1, 1.3f, 0), cVector3f(3, 1.3f, 0), cVector3f(2.6f, 2, 0),
                              cVector3f(2.6f, 1, 0)};
  mpEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction({}));
  Shot();
  for (const cVector3f& v : vEdges) EXPECT_LT(Red(v), 0.2f) << "not selected " << v.ToString();
  mpEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction({pLight}));
  ASSERT_TRUE(pLight->IsSelected());
  Shot();
  for (const cVector3f& v : vEdges) EXPECT_GT(Red(v), 0.4f) << v.ToString();
  EXPECT_LT(Red(cVector3f(2.6f, 1.3f, 0)), 0.2f) << "lines, not a filled box";
}

// A placed area shows in the front view as its box outline in its class's colour, with the small
// cross at its centre; selected, both turn white.
TEST_F(MapwrightCreatorModesTest, AnAreaShowsItsBoxAndCentreCrossInItsClassColour) {
  auto* pMode = PickMode<iEdEditModeScnShapeObjCreator>(u"Areas");
  ASSERT_NE(pMode, nullptr);
  const size_t lSteps = Steps();
  DragWorld(cVector3f(-2, 0, 0), cVector3f(0, 1, 0));
  ClickWorld(cVector3f(0, 1, 0));
  ASSERT_EQ(Steps(), lSteps + 1);
  auto* pArea = dynamic_cast<cEdObjArea*>(FindObject(pMode->GetType(), LastStep().substr(15)));
  ASSERT_NE(pArea, nullptr);
  auto* pClass = dynamic_cast<cTypeArea*>(pArea->GetType());
  ASSERT_NE(pClass, nullptr);
  // Away from the new box, so that nothing of the creator's is drawn over it.
  MoveToWorld(cVector3f(3, -3, 0));
  const auto Shot = [&] { FrontShot(); };
  Shot();
  // A line in the class colour c at its alpha a over a background b shows, for every channel, at
  // least a of the way from b to c (more where two passes overlap). One-pixel lines are resampled,
  // so the best pixel within two of the point counts.
  const cColor c = pClass->GetColor();
  ASSERT_GT(c.a, 0);
  ASSERT_LT(c.a, 1);
  const auto Share = [&](const cVector3f& avWorld, const cColor& aBack) {
    const cVector2f v = FrontToSet(avWorld);
    float fBest = -1;
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) {
        const cColor p = Pixel(v.x + x, v.y + y);
        const float f[3] = {(p.r - aBack.r) / (c.r - aBack.r), (p.g - aBack.g) / (c.g - aBack.g),
                            (p.b - aBack.b) / (c.b - aBack.b)};
        fBest = std::max(fBest, std::min({f[0], f[1], f[2]}));
      }
    return fBest;
  };
  // The view's background, read inside the box where nothing is drawn.
  const cVector2f vInside = FrontToSet(cVector3f(-1.5f, 0.3f, 0));
  const cColor back = Pixel(vInside.x, vInside.y);
  ASSERT_GT(std::fabs(c.b - back.b), 0.3f) << "the class colour stands out from the background";
  // The box from (-2, 0) to (0, 1): its left, right, top and bottom edges.
  for (const cVector3f& vEdge : {cVector3f(-2, 0.5f, 0), cVector3f(0, 0.5f, 0), cVector3f(-1.3f, 1, 0),
                                 cVector3f(-1.3f, 0, 0)}) {
    const float fShare = Share(vEdge, back);
    EXPECT_GE(fShare, c.a - 0.05f) << vEdge.x << " " << vEdge.y;
    EXPECT_LE(fShare, 1.1f) << vEdge.x << " " << vEdge.y;
  }
  EXPECT_LT(Share(cVector3f(-1.5f, 0.7f, 0), back), 0.1f) << "an outline, not a filled box";
  // The centre cross, 0.1 across, over the area's icon: the icon's grey beside it is the background.
  const cVector2f vCentre = FrontToSet(cVector3f(-1, 0.5f, 0));
  const cColor icon = Pixel(vCentre.x - 2, vCentre.y - 2);
  EXPECT_GE(Share(cVector3f(-1, 0.5f, 0), icon), c.a - 0.05f);
}

// A sound placed in the front view and selected shows its distances as grey rings round it: the
// sound's own (2 and 3 in its file) through the view's lines and the custom ones (1 and 5 unless
// changed) through the low-level graphics, the inner of each pair in grey 0.6 and the outer in grey
// 0.4. With the custom distances switched on, both pairs are the custom ones.
TEST_F(MapwrightCreatorModesTest, ASelectedSoundShowsItsDistancesAsGreyRings) {
  AddAssets("near", {{"near.snt", "<SoundEntity><SOUNDS><Main><Sound File=\"near_a.ogg\" /></Main></SOUNDS>"
                                  "<PROPERTIES MinDistance=\"2\" MaxDistance=\"3\" /></SoundEntity>"}});
  auto* pMode = PickMode<iEdEditModeObjectCreator>(u"Sounds");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<cEdWindowSounds*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetSoundFileInput()->SetValueString(u"near.snt", true);
  const size_t lSteps = Steps();
  ClickWorld(cVector3f(0, 0, 0));
  ASSERT_EQ(Steps(), lSteps + 1);
  auto* pSound = dynamic_cast<cEdObjSound*>(FindObject(pMode->GetType(), LastStep().substr(15)));
  ASSERT_NE(pSound, nullptr);
  ASSERT_FLOAT_EQ(pSound->GetDefaultMaxDistance(), 3);
  auto* pSelect = PickMode<cEdEditModeSelect>(u"Select");
  ASSERT_NE(pSelect, nullptr);

  // A ring's point: the corner of its 32 segments in the first quadrant farthest from the grid's
  // lines, every quarter unit, and off the two circles seen edge-on along the axes.
  const auto At = [](float afRadius) {
    cVector3f vBest;
    float fBest = -1;
    for (int k = 1; k < 8; ++k) {
      const float fAngle = 2.0f * 3.14159265f * static_cast<float>(k) / 32;
      const cVector3f v(afRadius * std::cos(fAngle), afRadius * std::sin(fAngle), 0);
      const float fOff = std::min(std::fabs(v.x * 4 - std::round(v.x * 4)), std::fabs(v.y * 4 - std::round(v.y * 4)));
      if (fOff > fBest) {
        fBest = fOff;
        vBest = v;
      }
    }
    return vBest;
  };
  const std::vector<float> vRadii = {1, 1.5f, 2, 2.5f, 3, 4, 5};
  const cVector2f vFar = FrontToSet(cVector3f(5, 5, 0) * 0.70710678f);
  const cVector3f vView = Front()->GetImage()->GetGlobalPosition();
  ASSERT_LT(vFar.x + 2, vView.x + Front()->GetGuiSize().x) << "the outer ring is in the view";
  ASSERT_GT(vFar.y - 2, vView.y);

  // What each probe's pixels show with nothing selected: the background, or the grid or icon.
  mpEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction({}));
  FrontShot();
  std::map<float, std::array<cColor, 25>> mapBack;
  for (float fRadius : vRadii) {
    const cVector2f v = FrontToSet(At(fRadius));
    for (int i = 0; i < 25; ++i) mapBack[fRadius][i] = Pixel(v.x + i % 5 - 2, v.y + i / 5 - 2);
  }
  const cColor back = mapBack[4][12];
  ASSERT_GT(0.4f - std::max({back.r, back.g, back.b}), 0.1f) << "both greys stand out from the background";
  // How far the best pixel within two of the point went from what it showed unselected b towards
  // the grey g, in the channel that went least: at least half for a resampled one-pixel line.
  const auto Share = [&](float afRadius, float afGrey) {
    const cVector2f v = FrontToSet(At(afRadius));
    float fBest = -1;
    for (int i = 0; i < 25; ++i) {
      const cColor p = Pixel(v.x + i % 5 - 2, v.y + i / 5 - 2), b = mapBack[afRadius][i];
      fBest = std::max(fBest, std::min({(p.r - b.r) / (afGrey - b.r), (p.g - b.g) / (afGrey - b.g),
                                        (p.b - b.b) / (afGrey - b.b)}));
    }
    return fBest;
  };
  for (float fRadius : vRadii) EXPECT_LT(Share(fRadius, 0.6f), 0.1f) << "unselected " << fRadius;

  struct cRing {
    float mfRadius, mfGrey;
  };
  const struct {
    bool mbCustom;
    std::vector<cRing> mvShown;
    std::vector<float> mvDark;
  } kCases[] = {{false, {{1, 0.6f}, {2, 0.6f}, {3, 0.4f}, {5, 0.4f}}, {1.5f, 2.5f, 4}},
                {true, {{1, 0.6f}, {5, 0.4f}}, {1.5f, 2, 3, 4}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mbCustom);
    ASSERT_TRUE(pSound->SetPropertyBool(cTypeSound::eProp_UseCustomProperties, c.mbCustom));
    mpEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction({pSound}));
    ASSERT_TRUE(pSound->IsSelected());
    FrontShot();
    for (const cRing& ring : c.mvShown) {
      const float fShare = Share(ring.mfRadius, ring.mfGrey);
      EXPECT_GE(fShare, 0.45f) << ring.mfRadius;
      EXPECT_LE(fShare, 1.1f) << ring.mfRadius;
    }
    for (float fRadius : c.mvDark) EXPECT_LT(Share(fRadius, 0.4f), 0.1f) << fRadius;
  }
}

TEST_F(MapwrightCreatorModesTest, APlaneBeingDrawnShowsTheBoxToTheMouseAndItsMidpoint) {
  ASSERT_NE(PickMode<iEdEditModeScnObjCreator>(u"Primitives"), nullptr);
  const auto Shot = [&] { FrontShot(); };
  // White, or red where asked.
  const auto Lit = [&](const cVector3f& avWorld, bool abRed) { return LineLit(avWorld, abRed ? 0 : -1); };
  // The box's left, right and top edges (the bottom one lies on the x axis) and its midpoint.
  const cVector3f vEdges[] = {cVector3f(1, 1, 0), cVector3f(3, 1, 0), cVector3f(2, 2, 0)};
  const cVector3f vMid(2, 1, 0);

  MoveToWorld(cVector3f(3, 2, 0));
  Shot();
  for (const cVector3f& v : vEdges) EXPECT_FALSE(Lit(v, false)) << "no corner held yet";
  EXPECT_FALSE(Lit(vMid, true));

  MoveToWorld(cVector3f(1, 0, 0));
  Press();
  MoveToWorld(cVector3f(3, 2, 0));
  Shot();
  for (const cVector3f& v : vEdges) EXPECT_TRUE(Lit(v, false)) << v.ToString();
  EXPECT_FALSE(Lit(cVector3f(2, 1.5f, 0), false)) << "an outline, not a filled box";
  EXPECT_TRUE(Lit(vMid, true));
  // A right click lets the corner go.
  Release();
  Press(SDL_BUTTON_RIGHT);
  Release(SDL_BUTTON_RIGHT);
  Shot();
  for (const cVector3f& v : vEdges) EXPECT_FALSE(Lit(v, false)) << v.ToString();
}

TEST_F(MapwrightCreatorModesTest, APlaneNeedsAMaterialAndItsCornersLieOnTheGridAsItIsWhenPressed) {
  AddAssets("assets", {{"glow.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"}});
  auto* pMode = PickMode<iEdEditModeObjectCreator>(u"Primitives");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<cEdWindowPrimitives*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  // No plane without a material.
  const size_t lBare = ObjectNum(pMode->GetType()), lBareSteps = Steps();
  DragWorld(cVector3f(1, 0, 0), cVector3f(3, 2, 0));
  EXPECT_EQ(ObjectNum(pMode->GetType()), lBare);
  EXPECT_EQ(Steps(), lBareSteps);
  pWindow->GetMaterialInput()->SetValueString(u"glow.mat", true);
  // The front view's grid raised to z = 2, as the toolbar does, with the mouse over the view
  // there; then Ctrl+Z lowers it back to 0 while the mouse stays still.
  cEdGrid* pGrid = Front()->GetGrid();
  mpEditor->AddAction(pGrid->CreateSetHeightsAction(cVector3f(0, 0, 2)));
  Frame({});
  ASSERT_FLOAT_EQ(pGrid->GetHeight(), 2);
  MoveToWorld(cVector3f(1, 0, 0));
  Frame({test::KeyEvent(true, SDLK_z, SDL_SCANCODE_UNKNOWN, KMOD_LCTRL),
         test::KeyEvent(false, SDLK_z, SDL_SCANCODE_UNKNOWN, KMOD_LCTRL)});
  Frame({});
  ASSERT_FLOAT_EQ(pGrid->GetHeight(), 0);
  const size_t lObjects = ObjectNum(pMode->GetType());
  Press();
  MoveToWorld(cVector3f(3, 2, 0));
  Release();
  ASSERT_EQ(ObjectNum(pMode->GetType()), lObjects + 1);
  const tWString sStep = LastStep();
  ASSERT_EQ(sStep.rfind(u"Create object: ", 0), 0u) << cString::To8Char(sStep);
  iEdScnObject* pPlane = FindObject(pMode->GetType(), sStep.substr(15));
  ASSERT_NE(pPlane, nullptr);
  // Both corners on the lowered grid: a wall from (1, 0, 0), 2 by 2, with no depth.
  ExpectNear(pPlane->GetTranslation(), cVector3f(1, 0, 0));
  cVector3f vEnd;
  ASSERT_TRUE(pPlane->GetPropertyVector3f(cTypePlane::eProp_EndCorner, vEnd));
  ExpectNear(vEnd, cVector3f(2, 2, 0));
  // The material in the editor's stored form of its path.
  tString sMaterial;
  ASSERT_TRUE(pPlane->GetPropertyString(cTypePrimitive::eProp_Material, sMaterial));
  EXPECT_EQ(sMaterial, cString::To8Char(mpEditor->GetRelativePath(mHome.Folder().Path("assets/glow.mat"))));
}

// While an area's box is dragged the box creator shows the box from the first corner to the mouse
// in white with a blue sphere of radius 0.1 at its midpoint; nothing before the press.
TEST_F(MapwrightCreatorModesTest, ABoxBeingDraggedShowsItsOutlineAndABlueMidpoint) {
  ASSERT_NE(PickMode<iEdEditModeScnShapeObjCreator>(u"Areas"), nullptr);
  const auto Shot = [&] { FrontShot(); };
  // White, or blue where asked.
  const auto Lit = [&](const cVector3f& avWorld, bool abBlue) { return LineLit(avWorld, abBlue ? 2 : -1); };
  // The box from (-3, 0) to (-1, 2): its left, right and top edges, and its midpoint.
  const cVector3f vEdges[] = {cVector3f(-3, 1, 0), cVector3f(-1, 1, 0), cVector3f(-2, 2, 0)};
  const cVector3f vMid(-2, 1, 0);

  MoveToWorld(cVector3f(-1, 2, 0));
  Shot();
  for (const cVector3f& v : vEdges) EXPECT_FALSE(Lit(v, false)) << "no corner held yet";
  EXPECT_FALSE(Lit(vMid, true));

  MoveToWorld(cVector3f(-3, 0, 0));
  Press();
  MoveToWorld(cVector3f(-1, 2, 0));
  Shot();
  for (const cVector3f& v : vEdges) EXPECT_TRUE(Lit(v, false)) << v.ToString();
  EXPECT_FALSE(Lit(cVector3f(-2.5f, 1.5f, 0), false)) << "an outline, not a filled box";
  EXPECT_TRUE(Lit(vMid, true));
  EXPECT_FALSE(Lit(cVector3f(-2, 1.4f, 0), true)) << "a sphere of radius 0.1";
  // A right press lets the corner go.
  Release();
  Press(SDL_BUTTON_RIGHT);
  Release(SDL_BUTTON_RIGHT);
  Press(SDL_BUTTON_RIGHT);
  Release(SDL_BUTTON_RIGHT);
  Shot();
  for (const cVector3f& v : vEdges) EXPECT_FALSE(Lit(v, false)) << v.ToString();
}

// A point light's sphere and a spot light's vector being dragged, as their creators draw them in
// white: the sphere's cross, radius line and ring (its other two circles seen edge-on as lines
// through the centre); the vector's line with a sphere of radius 0.1 at each end, the one at the
// mouse shown before any press.
TEST_F(MapwrightCreatorModesTest, ASphereAndAVectorBeingDraggedShowInWhite) {
  const auto Shot = [&] { FrontShot(); };
  const auto Lit = [&](const cVector3f& avWorld) { return LineLit(avWorld); };
  struct cCase {
    const char* msName;
    int mlKind;
    std::vector<cVector3f> mvIdle;   // lit before the press, with the mouse at the drag's end
    std::vector<cVector3f> mvShown;  // lit while dragging
    std::vector<cVector3f> mvDark;   // never lit
  };
  // Both dragged from (-3, 0) to (-1, 2).
  const float fR = std::sqrt(8.0f);
  // The vector first: the sphere's release finishes a light, which then stands at (-3, 0).
  const cCase vCases[] = {
      {"vector", 2, {cVector3f(-0.9f, 2, 0)},
       // The line's middle and the sphere rings beside each end.
       {cVector3f(-2, 1, 0), cVector3f(-3.1f, 0, 0), cVector3f(-0.9f, 2, 0)},
       {cVector3f(-2.5f, 1.5f, 0), cVector3f(-3.4f, 0, 0)}},
      {"sphere", 1, {},
       // The ring of radius sqrt(8) round (-3, 0), the radius line's middle, the cross's end.
       {cVector3f(-3 + fR * 0.6f, fR * 0.8f, 0), cVector3f(-1, -2, 0), cVector3f(-2, 1, 0), cVector3f(-3, 0.04f, 0)},
       {cVector3f(-4, 1.5f, 0), cVector3f(-2, 0.5f, 0)}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    auto* pMode = PickMode<iEdEditModeScnShapeObjCreator>(u"Lights");
    ASSERT_NE(pMode, nullptr);
    auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMode->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    pWindow->GetSubTypeInput()->SetValue(c.mlKind, true);
    MoveToWorld(cVector3f(-1, 2, 0));
    Shot();
    for (const cVector3f& v : c.mvIdle) EXPECT_TRUE(Lit(v)) << "idle " << v.ToString();
    for (const cVector3f& v : c.mvShown) {
      if (std::find(c.mvIdle.begin(), c.mvIdle.end(), v) == c.mvIdle.end()) {
        EXPECT_FALSE(Lit(v)) << "idle " << v.ToString();
      }
    }
    MoveToWorld(cVector3f(-3, 0, 0));
    Press();
    MoveToWorld(cVector3f(-1, 2, 0));
    Shot();
    for (const cVector3f& v : c.mvShown) EXPECT_TRUE(Lit(v)) << v.ToString();
    for (const cVector3f& v : c.mvDark) EXPECT_FALSE(Lit(v)) << v.ToString();
    // The vector's release fixes its second point and right presses drop both; the sphere's
    // release finishes it.
    Release();
    for (int i = 0; i < 2; ++i) {
      Press(SDL_BUTTON_RIGHT);
      Release(SDL_BUTTON_RIGHT);
    }
  }
}

TEST_F(MapwrightCreatorModesTest, PlacingOnSurfacesShowsTheHitPointAndTheSurfaceAxes) {
  AddAssets("wall", {{"cube.dae", test::CubeDocument()},
                     {"wood.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"}});
  // The unit cube from (0, 0) to (1, 1) in the front view; its face towards the view looks along +z.
  ASSERT_NE(test::MakeStaticObject(mpMap, "Wall", 1, cString::To8Char(mHome.Folder().Path("wall/cube.dae")),
                                   cVector3f(0, 0, 0)),
            nullptr);
  auto* pMode = PickMode<iEdEditModeScnObjCreator>(u"Static Objects");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  const auto Shot = [&] { FrontShot(); };
  // A line's channel well above the other two near the point (one-pixel lines are resampled).
  const auto Dominant = [&](const cVector3f& avWorld, int alChannel) {
    const cVector2f v = FrontToSet(avWorld);
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) {
        const cColor c = Pixel(v.x + x, v.y + y);
        const float f[3] = {c.r, c.g, c.b};
        if (f[alChannel] - std::max(f[(alChannel + 1) % 3], f[(alChannel + 2) % 3]) > 0.25f) return true;
      }
    return false;
  };
  // With the normal (0, 0, 1) the basis is side (1, 0, 0) and third (1, 0, 0) x (0, 0, 1) =
  // (0, -1, 0): from the hit point at (0.5, 0.7) the red side axis runs to x = 1.5, the blue third
  // axis down to y = -0.3, and the blue sphere of radius 0.2 rings it.
  const cVector3f vSide(1.25f, 0.7f, 0), vThird(0.5f, 0.35f, 0), vRingLeft(0.3f, 0.7f, 0), vRingTop(0.5f, 0.9f, 0);
  const auto Expect = [&](bool abShown) {
    EXPECT_EQ(Dominant(vSide, 0), abShown);
    EXPECT_EQ(Dominant(vThird, 2), abShown);
    EXPECT_EQ(Dominant(vRingLeft, 2), abShown);
    EXPECT_EQ(Dominant(vRingTop, 2), abShown);
  };
  ASSERT_FALSE(pMode->GetCreateOnSurface());
  MoveToWorld(cVector3f(0.5f, 0.7f, 0));
  Shot();
  {
    SCOPED_TRACE("placing on the grid");
    Expect(false);
  }
  ClickWidget(pWindow->GetCreateOnSurfaceInput()->GetInputWidget(0));
  ASSERT_TRUE(pMode->GetCreateOnSurface());
  MoveToWorld(cVector3f(0.5f, 0.75f, 0));
  MoveToWorld(cVector3f(0.5f, 0.7f, 0));
  Shot();
  {
    SCOPED_TRACE("placing on surfaces");
    Expect(true);
  }
}

TEST_F(MapwrightCreatorModesTest, ClicksNumberTheBaseNameFromOneAndARightClickLeavesTheLeftPress) {
  auto* pMode = PickMode<iEdEditModeScnObjCreator>(u"Billboards");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  iEdObjectType* pType = pMode->GetType();
  TypeInto(pWindow->GetBaseNameInput()->GetInputWidget(), "Lamp");

  // Each click takes the next free number after the base name.
  const size_t lSteps = Steps();
  ClickWorld(cVector3f(2, 1, 0));
  ClickWorld(cVector3f(3, 1, 0));
  ASSERT_EQ(Steps(), lSteps + 2);
  iEdScnObject* pFirst = FindObject(pType, u"Lamp_1");
  iEdScnObject* pSecond = FindObject(pType, u"Lamp_2");
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  ExpectNear(pFirst->GetTranslation(), cVector3f(2, 1, 0));
  ExpectNear(pSecond->GetTranslation(), cVector3f(3, 1, 0));

  // A right click in the middle of a left one creates nothing and leaves the left press as it
  // was.
  MoveToWorld(cVector3f(4, 1, 0));
  Press();
  ASSERT_TRUE(pMode->IsBusy());
  Press(SDL_BUTTON_RIGHT);
  Release(SDL_BUTTON_RIGHT);
  EXPECT_TRUE(pMode->IsBusy()) << "the right release leaves the press as it was";
  EXPECT_EQ(Steps(), lSteps + 2);
  Release();
}

// With "create on surface" the mouse over the terrain in the top view puts the new object's place
// on the terrain's surface; with the terrain switched off as a surface the terrain is no hit.
TEST_F(MapwrightCreatorModesTest, PlacingOnSurfacesFindsTheTerrainUnderTheMouse) {
  cEdTerrain* pTerrain = mpMap->GetTerrain();
  ASSERT_NE(pTerrain, nullptr);
  pTerrain->SetActive(true);
  // A level terrain at a quarter of its greatest height.
  auto* pHeights = static_cast<cHeightMap*>(pTerrain->GetHeightMapLayer()->GetCurrentData());
  ASSERT_NE(pHeights, nullptr);
  for (int y = 0; y < pHeights->GetSize().y; ++y)
    for (int x = 0; x < pHeights->GetSize().x; ++x) pHeights->SetValue(x, y, 0.25f);
  const float fGround = 0.25f * pTerrain->GetMaxHeight();
  ASSERT_GT(fGround, 0);
  Frame({});

  auto* pMode = PickMode<iEdEditModeScnObjCreator>(u"Static Objects");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  ASSERT_NE(pWindow->GetCreateOnSurfaceInput(), nullptr);
  ClickWidget(pWindow->GetCreateOnSurfaceInput()->GetInputWidget(0));
  ASSERT_TRUE(pMode->GetCreateOnSurface());
  ASSERT_TRUE(pWindow->GetTerrainButton()->IsPressed()) << "the terrain starts as a surface";

  cEdMainEditionViewport* pTop = mpEditor->GetMainViewports()[2];
  const auto TopToSet = [&](const cVector3f& avWorld) {
    cCamera* pCamera = pTop->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector3f vOrigin = pTop->GetImage()->GetGlobalPosition();
    const cVector2f vSize = pTop->GetGuiSize();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x,
                     vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  };
  // Where the mouse is, within two of the view's pixels, at the ground's height.
  const float fPixel = pTop->GetEngineCamera()->GetOrthoViewSize().x / pTop->GetGuiSize().x;
  const cVector3f vAt(2, 0, -3);
  MoveToSet(TopToSet(vAt + cVector3f(0.5f, 0, 0)));
  MoveToSet(TopToSet(vAt));
  cEdSurfacePicker* pPicker = mpMap->GetSurfacePicker();
  ASSERT_TRUE(pPicker->HasHit());
  EXPECT_TRUE(pPicker->IsTerrainHit());
  EXPECT_EQ(pPicker->GetPickedObject(), nullptr);
  const cVector3f vPlace = pMode->GetCreationPosition();
  EXPECT_NEAR(vPlace.x, vAt.x, 2 * fPixel);
  EXPECT_NEAR(vPlace.z, vAt.z, 2 * fPixel);
  EXPECT_NEAR(vPlace.y, fGround, 0.05f);
  // The level ground's normal is up: the placement stands straight.
  const cMatrixf mtx = pPicker->GetSurfaceMatrix();
  ExpectNear(cVector3f(mtx.m[0][1], mtx.m[1][1], mtx.m[2][1]), cVector3f(0, 1, 0), 1e-3f);

  // The terrain button off: the same spot is no surface.
  ClickWidget(pWindow->GetTerrainButton());
  ASSERT_FALSE(pWindow->GetTerrainButton()->IsPressed());
  MoveToSet(TopToSet(vAt + cVector3f(0.5f, 0, 0)));
  MoveToSet(TopToSet(vAt));
  EXPECT_FALSE(pPicker->HasHit());
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

class MapwrightDecalModeTest : public test::cCreatorModeFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cCreatorModeFixture::SetUp());
    AddAssets("decals", {{"plain.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"},
                         {"paint.mat", "<Material><Main Type=\"decal\" BlendMode=\"Mul\" /><TextureUnits /></Material>"},
                         {"atlas.mat", "<Material><Main Type=\"decal\" BlendMode=\"Mul\" UVSubDivs=\"4 2\" />"
                                       "<TextureUnits /></Material>"},
                         {"strip.mat", "<Material><Main Type=\"decal\" BlendMode=\"Mul\" UVSubDivs=\"2 1\" />"
                                       "<TextureUnits /></Material>"}});
    mpMode = PickMode<cEdEditModeDecals>(u"Decals");
    ASSERT_NE(mpMode, nullptr);
    mpWindow = dynamic_cast<cEdWindowDecals*>(mpMode->GetWindow());
    ASSERT_NE(mpWindow, nullptr);
  }
  // The box of a vector input's component.
  static iWidget* Box(cEdInputNumberArray* apInput, int alIdx) { return apInput->GetInputWidget(alIdx); }
  void TypeVec2(cEdInputVec2* apInput, const cVector2f& avValue) {
    TypeInto(Box(apInput, 0), FormatNumber(avValue.x));
    TypeInto(Box(apInput, 1), FormatNumber(avValue.y));
  }
  static std::string FormatNumber(float afX) {
    char sBuf[32];
    snprintf(sBuf, sizeof(sBuf), "%g", afX);
    return sBuf;
  }
  std::vector<tWString> SubDivItems() const {
    std::vector<tWString> vItems;
    for (int i = 0; i < mpWindow->GetSubDivInput()->GetNumValues(); ++i)
      vItems.push_back(mpWindow->GetSubDivInput()->GetValueString(i));
    return vItems;
  }

  cEdEditModeDecals* mpMode = nullptr;
  cEdWindowDecals* mpWindow = nullptr;
};

TEST_F(MapwrightDecalModeTest, SizeRangesFollowEachOtherAndGiveWidthDepthAndHeight) {
  EXPECT_TRUE(mpMode->GetCreateOnSurface());
  EXPECT_TRUE(mpWindow->GetCreateOnSurfaceInput()->GetValue());
  // "Max Size" and "Uniform" take input only with "Randomize size" on.
  EXPECT_FALSE(mpWindow->GetMaxSizeInput()->GetInputWidget(0)->IsEnabled());
  ClickWidget(mpWindow->GetRandomSizeInput()->GetCheckBox());
  EXPECT_TRUE(mpWindow->GetMaxSizeInput()->GetInputWidget(0)->IsEnabled());
  // Raising "Min Size" above "Max Size" raises the max where it is lower.
  TypeVec2(mpWindow->GetMaxSizeInput(), cVector2f(2, 2));
  TypeVec2(mpWindow->GetMinSizeInput(), cVector2f(3, 1));
  EXPECT_EQ(mpWindow->GetMaxSizeInput()->GetValue(), cVector2f(3, 2));
  // Lowering "Max Size" below "Min Size" lowers the min.
  TypeInto(Box(mpWindow->GetMaxSizeInput(), 1), "0.5");
  EXPECT_EQ(mpWindow->GetMinSizeInput()->GetValue(), cVector2f(3, 0.5f));

  // The scale is (width, depth, height); without custom depth the depth is the larger side.
  struct cCase {
    bool mbRandom, mbUniform, mbCustomDepth;
    cVector2f mvMin, mvMax;
    float mfDepth;
    cVector3f mvScale;
  };
  const cCase vCases[] = {
      {false, false, false, cVector2f(2, 3), cVector2f(2, 3), 1, cVector3f(2, 3, 3)},
      {false, false, true, cVector2f(2, 3), cVector2f(2, 3), 0.5f, cVector3f(2, 0.5f, 3)},
      // Uniform keeps the minimum's ratio: the height is the width times 2 / 1.
      {true, true, false, cVector2f(2, 1), cVector2f(2, 1), 1, cVector3f(2, 4, 4)},
      // A minimum height of 0 gives no ratio: the height is the width.
      {true, true, false, cVector2f(2, 0), cVector2f(2, 0), 1, cVector3f(2, 2, 2)},
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(aCase.mvScale.y);
    if (mpWindow->GetRandomSizeInput()->GetValue() != aCase.mbRandom)
      ClickWidget(mpWindow->GetRandomSizeInput()->GetCheckBox());
    if (aCase.mbRandom && mpWindow->GetUniformInput()->GetValue() != aCase.mbUniform)
      ClickWidget(mpWindow->GetUniformInput()->GetCheckBox());
    if (mpWindow->GetCustomDepthInput()->GetValue() != aCase.mbCustomDepth)
      ClickWidget(mpWindow->GetCustomDepthInput()->GetCheckBox());
    if (aCase.mbCustomDepth) TypeInto(mpWindow->GetDepthInput()->GetInputWidget(0), FormatNumber(aCase.mfDepth));
    TypeVec2(mpWindow->GetMaxSizeInput(), aCase.mvMax);
    TypeVec2(mpWindow->GetMinSizeInput(), aCase.mvMin);
    ExpectNear(mpMode->GetCreationScale(), aCase.mvScale);
  }
}

TEST_F(MapwrightDecalModeTest, AnglesFollowEachOtherAndRollOnlyWhileRandomized) {
  const float fDeg = 3.14159265f / 180;
  // "Max Angle" takes input only with "Randomize angle" on.
  EXPECT_FALSE(mpWindow->GetMaxAngleInput()->GetInputWidget(0)->IsEnabled());
  // Off: every decal gets "Min Angle" as its yaw.
  TypeInto(mpWindow->GetMinAngleInput()->GetInputWidget(0), "30");
  EXPECT_EQ(mpWindow->GetMaxAngleInput()->GetValue(), 30);  // raised to the min
  for (int i = 0; i < 3; ++i) {
    mpMode->UpdateCreationRotation();
    ExpectNear(mpMode->GetCreationRotation(), cVector3f(0, 30 * fDeg, 0));
  }
  ClickWidget(mpWindow->GetRandomAngleInput()->GetCheckBox());
  EXPECT_TRUE(mpWindow->GetMaxAngleInput()->GetInputWidget(0)->IsEnabled());
  TypeInto(mpWindow->GetMaxAngleInput()->GetInputWidget(0), "90");
  // Lowering "Max Angle" below "Min Angle" lowers the min; then the range is set again.
  TypeInto(mpWindow->GetMaxAngleInput()->GetInputWidget(0), "20");
  EXPECT_EQ(mpWindow->GetMinAngleInput()->GetValue(), 20);
  TypeInto(mpWindow->GetMaxAngleInput()->GetInputWidget(0), "90");
  // On: each placed decal gets a new yaw within the range, never a tilt.
  std::set<float> setYaws;
  for (int i = 0; i < 20; ++i) {
    mpMode->UpdateCreationRotation();
    const cVector3f vRot = mpMode->GetCreationRotation();
    EXPECT_EQ(vRot.x, 0);
    EXPECT_EQ(vRot.z, 0);
    EXPECT_GE(vRot.y, 20 * fDeg - 1e-4f);
    EXPECT_LE(vRot.y, 90 * fDeg + 1e-4f);
    setYaws.insert(vRot.y);
  }
  EXPECT_GT(setYaws.size(), 1u);
  // Off again: back to "Min Angle", not the last angle rolled.
  ClickWidget(mpWindow->GetRandomAngleInput()->GetCheckBox());
  mpMode->UpdateCreationRotation();
  ExpectNear(mpMode->GetCreationRotation(), cVector3f(0, 20 * fDeg, 0));
}

TEST_F(MapwrightDecalModeTest, TheMaterialsGridGivesTheSubImageChoices) {
  // Without material one sub-image.
  EXPECT_EQ(SubDivItems(), (std::vector<tWString>{u"Random", u"0"}));
  mpWindow->GetMaterialInput()->SetValueString(u"atlas.mat", true);
  EXPECT_EQ(SubDivItems(), (std::vector<tWString>{u"Random", u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"}));
  // A chosen number is kept by a material that still has it, and reaches the mode.
  mpWindow->GetSubDivInput()->SetValue(2, true);
  EXPECT_EQ(mpMode->GetSubDiv(), 1);
  mpWindow->GetMaterialInput()->SetValueString(u"strip.mat", true);
  EXPECT_EQ(SubDivItems(), (std::vector<tWString>{u"Random", u"0", u"1"}));
  EXPECT_EQ(mpWindow->GetSubDivInput()->GetSelectedValueString(), u"1");
  // One that does not exist any more leaves no choice: sub-images are rolled at random.
  mpWindow->GetMaterialInput()->SetValueString(u"atlas.mat", true);
  mpWindow->GetSubDivInput()->SetValue(8, true);
  mpWindow->GetMaterialInput()->SetValueString(u"strip.mat", true);
  EXPECT_EQ(mpWindow->GetSubDivInput()->GetValue(), -1);
  for (int i = 0; i < 20; ++i) {
    const int lSubDiv = mpWindow->GetSubDiv();
    EXPECT_TRUE(lSubDiv == 0 || lSubDiv == 1) << lSubDiv;
  }
}

// A material decals cannot draw with is refused where it is typed, with one line in the log;
// the window keeps no material and offers one sub-image.
TEST_F(MapwrightDecalModeTest, AMaterialDecalsCannotDrawWithIsRefusedWithALine) {
  cEdInputMaterial* pInput = mpWindow->GetMaterialInput();
  TypeInto(pInput->GetInputWidget(0), "atlas.mat");
  ASSERT_EQ(mpWindow->GetMaterial(), "atlas.mat");
  test::cLogCapture log;
  TypeInto(pInput->GetInputWidget(0), "plain.mat");
  EXPECT_EQ(log.Count("ERROR: Decals are not placed with material 'plain.mat': 'plain.mat' is a soliddiffuse "
                      "material; a decal draws only decal materials\n"),
            1);
  EXPECT_EQ(log.CountContaining("plain.mat"), 1);
  EXPECT_EQ(mpWindow->GetMaterial(), "");
  EXPECT_EQ(SubDivItems(), (std::vector<tWString>{u"Random", u"0"}));
}

TEST_F(MapwrightDecalModeTest, AClickPlacesADecalOnlyWhereItFindsTrianglesAndAlwaysRollsNewValues) {
  // A cube to place on, spanning 0 to 1 across the front view.
  AddAssets("wall", {{"cube.dae", test::CubeDocument()},
                     {"wood.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"}});
  ASSERT_NE(test::MakeStaticObject(mpMap, "Wall", 1, cString::To8Char(mHome.Folder().Path("wall/cube.dae")),
                                   cVector3f(0, 0, 0)),
            nullptr);
  const size_t lDecals = ObjectNum(mpMode->GetType());

  struct cCase {
    const char16_t* msMaterial;
    cVector3f mvAt;
    bool mbPlaced;
  };
  const cCase vCases[] = {
      {u"", cVector3f(0.5f, 0.5f, 0), false},         // no material
      {u"paint.mat", cVector3f(3, 0.5f, 0), false},   // nothing under the mouse
      {u"paint.mat", cVector3f(0.5f, 0.5f, 0), true},  // on the plane
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(cString::To8Char(aCase.msMaterial) + " " + std::to_string(aCase.mvAt.x));
    mpWindow->GetMaterialInput()->SetValueString(aCase.msMaterial, true);
    const size_t lSteps = Steps();
    const float fOffset = mpMode->GetOffset();
    ClickWorld(aCase.mvAt);
    EXPECT_NE(mpMode->GetOffset(), fOffset);
    EXPECT_GE(mpMode->GetOffset(), 0.01f);
    EXPECT_LE(mpMode->GetOffset(), 0.1f);
    EXPECT_FALSE(mpMode->IsPressed());
    ASSERT_EQ(Steps(), lSteps + (aCase.mbPlaced ? 1 : 0));
    EXPECT_EQ(ObjectNum(mpMode->GetType()), lDecals + (aCase.mbPlaced ? 1 : 0));
    if (!aCase.mbPlaced) continue;
    const tWString sStep = LastStep();
    ASSERT_EQ(sStep.rfind(u"Create object: paint", 0), 0u) << cString::To8Char(sStep);
    iEdScnObject* pDecal = FindObject(mpMode->GetType(), sStep.substr(15));
    ASSERT_NE(pDecal, nullptr);
    tString sMaterial;
    ASSERT_TRUE(pDecal->GetPropertyString(cTypeDecal::eProp_Material, sMaterial));
    EXPECT_EQ(cString::GetFileName(sMaterial), "paint.mat");
    float fOffset2 = 0;
    ASSERT_TRUE(pDecal->GetPropertyFloat(cTypeDecal::eProp_Offset, fOffset2));
    EXPECT_FLOAT_EQ(fOffset2, fOffset);
    int lMax = 0;
    ASSERT_TRUE(pDecal->GetPropertyInt(cTypeDecal::eProp_MaxTriangles, lMax));
    EXPECT_EQ(lMax, -1);
    // On the cube's face under the mouse, within a pixel of the view.
    EXPECT_NEAR(pDecal->GetTranslation().x, 0.5f, 0.05f);
    EXPECT_NEAR(pDecal->GetTranslation().y, 0.5f, 0.05f);
  }
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

// The Primitives window, 600 high: from (10, 10) the sub-type list and its rows 15 apart, each at
// its reset value; what the user sets reaches the plane drawn next (the angle in radians); a reset
// puts every input back.
TEST_F(MapwrightCreatorModesTest, ThePrimitivesWindowPassesEveryRowToTheNextPlaneAndResets) {
  AddAssets("assets", {{"glow.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"}});
  auto* pMode = PickMode<iEdEditModeObjectCreator>(u"Primitives");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<cEdWindowPrimitives*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->GetBGWidget()->GetSize().y, 600);
  const std::vector<iEdInput*> vRows = {pWindow->GetSubTypeInput(),    pWindow->GetMaterialInput(),
                                        pWindow->GetTileAmountInput(), pWindow->GetTileOffsetInput(),
                                        pWindow->GetTextureAngleInput(), pWindow->GetAlignToWorldInput(),
                                        pWindow->GetCastShadowsInput(),  pWindow->GetCollidesInput()};
  const char16_t* vLabels[] = {nullptr, u"Material", u"Tile Amount", u"Tile Offset", u"Texture Angle",
                               u"Align to World Coordinates", u"Cast Shadows", u"Collides"};
  float fY = 10;
  for (size_t i = 0; i < vRows.size(); ++i) {
    ASSERT_NE(vRows[i], nullptr) << i;
    if (vLabels[i]) {
      ASSERT_NE(vRows[i]->GetLabelWidget(), nullptr) << i;
      EXPECT_EQ(vRows[i]->GetLabelWidget()->GetText(), vLabels[i]);
    }
    EXPECT_EQ(vRows[i]->GetHandle()->GetLocalPosition().x, 10) << i;
    EXPECT_EQ(vRows[i]->GetHandle()->GetLocalPosition().y, fY) << i;
    fY += vRows[i]->GetHandle()->GetSize().y + 15;
  }
  const auto expectReset = [&] {
    EXPECT_EQ(pWindow->GetSubTypeInput()->GetValue(), 0);
    EXPECT_EQ(pWindow->GetMaterialInput()->GetValueText(), u"");
    EXPECT_EQ(pWindow->GetTileAmountInput()->GetValue(), cVector3f(1, 1, 1));
    EXPECT_EQ(pWindow->GetTileOffsetInput()->GetValue(), cVector3f(0, 0, 0));
    EXPECT_EQ(pWindow->GetTextureAngleInput()->GetValue(), 0);
    EXPECT_FALSE(pWindow->GetAlignToWorldInput()->GetValue());
    EXPECT_FALSE(pWindow->GetCastShadowsInput()->GetValue());
    EXPECT_TRUE(pWindow->GetCollidesInput()->GetValue());
  };
  expectReset();

  pWindow->GetMaterialInput()->SetValueString(u"glow.mat", true);
  pWindow->GetTileAmountInput()->SetValue(cVector3f(2, 3, 1), true);
  pWindow->GetTileOffsetInput()->SetValue(cVector3f(0.5f, 0.25f, 0), true);
  ClickWidget(pWindow->GetAlignToWorldInput()->GetCheckBox());
  ClickWidget(pWindow->GetCastShadowsInput()->GetCheckBox());
  ClickWidget(pWindow->GetCollidesInput()->GetCheckBox());
  ASSERT_TRUE(pWindow->GetCastShadowsInput()->GetValue());
  ASSERT_FALSE(pWindow->GetCollidesInput()->GetValue());
  EXPECT_TRUE(pWindow->GetCastShadows());
  EXPECT_FALSE(pWindow->GetCollides());
  EXPECT_EQ(cString::GetFileName(pWindow->GetMaterial()), "glow.mat");
  const size_t lSteps = Steps();
  DragWorld(cVector3f(1, 0, 0), cVector3f(3, 2, 0));
  ASSERT_EQ(Steps(), lSteps + 1);
  iEdScnObject* pPlane = FindObject(pMode->GetType(), LastStep().substr(15));
  ASSERT_NE(pPlane, nullptr);
  cVector3f v;
  ASSERT_TRUE(pPlane->GetPropertyVector3f(cTypePlane::eProp_TileAmount, v));
  EXPECT_EQ(v, cVector3f(2, 3, 1));
  ASSERT_TRUE(pPlane->GetPropertyVector3f(cTypePlane::eProp_TileOffset, v));
  EXPECT_EQ(v, cVector3f(0.5f, 0.25f, 0));
  bool b = false;
  ASSERT_TRUE(pPlane->GetPropertyBool(cTypePlane::eProp_AlignToWorldCoords, b));
  EXPECT_TRUE(b);
  ASSERT_TRUE(pPlane->GetPropertyBool(cTypePrimitive::eProp_CastShadows, b));
  EXPECT_TRUE(b);
  ASSERT_TRUE(pPlane->GetPropertyBool(cTypePrimitive::eProp_Collides, b));
  EXPECT_FALSE(b);
  tString sMaterial;
  ASSERT_TRUE(pPlane->GetPropertyString(cTypePrimitive::eProp_Material, sMaterial));
  EXPECT_EQ(cString::GetFileName(sMaterial), "glow.mat");

  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  Frame({});
  pWindow = dynamic_cast<cEdWindowPrimitives*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  expectReset();
}

// The exposure areas' window reaches the bottom of the screen and stacks the base name and
// "Exposure", "WhiteCut", "TransitionTime" from (15, 15), 5 apart; the boxes step by 0.1 and hold
// whatever is typed, with no bounds.
TEST_F(MapwrightCreatorModesTest, TheExposureAreasWindowStacksItsThreeUnboundedBoxes) {
  auto* pMode = PickMode<iEdEditMode>(u"ExposureAreas");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<cEdWindowExposureAreas*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  const cVector3f vWindow = pWindow->GetBGWidget()->GetGlobalPosition();
  EXPECT_NEAR(vWindow.y + pWindow->GetBGWidget()->GetSize().y, mpSet->GetVirtualSize().y, 0.5f);
  const std::pair<iEdInput*, const char16_t*> vRows[] = {{pWindow->GetBaseNameInput(), nullptr},
                                                         {pWindow->GetExposureInput(), u"Exposure"},
                                                         {pWindow->GetWhiteCutInput(), u"WhiteCut"},
                                                         {pWindow->GetTransitionTimeInput(), u"TransitionTime"}};
  float fY = 15;
  for (const auto& [pInput, sLabel] : vRows) {
    ASSERT_NE(pInput, nullptr);
    if (sLabel) {
      EXPECT_EQ(pInput->GetLabelWidget()->GetText(), sLabel);
    }
    SCOPED_TRACE(cString::To8Char(pInput->GetLabelWidget()->GetText()));
    const cVector3f vPos = pInput->GetHandle()->GetGlobalPosition() - vWindow;
    EXPECT_NEAR(vPos.x, 15, 1e-3f);
    EXPECT_NEAR(vPos.y, fY, 1e-3f);
    fY = vPos.y + pInput->GetHandle()->GetSize().y + 5;
  }
  for (cEdInputNumber* pInput :
       {pWindow->GetExposureInput(), pWindow->GetWhiteCutInput(), pWindow->GetTransitionTimeInput()}) {
    SCOPED_TRACE(cString::To8Char(pInput->GetLabelWidget()->GetText()));
    auto* pBox = dynamic_cast<cWidgetTextBox*>(pInput->GetInputWidget(0));
    ASSERT_NE(pBox, nullptr);
    ClickWidget(pBox->GetValueButton(0));
    EXPECT_NEAR(pInput->GetValue(), 0.1f, 1e-5f);
    for (const char* sTyped : {"-50", "50"}) {
      TypeInto(pBox, sTyped);
      EXPECT_FLOAT_EQ(pInput->GetValue(), std::stof(sTyped));
    }
  }
}

TEST_F(MapwrightCreatorModesTest, EveryCreatorWindowKeepsItsInputsInsideTheColumn) {
  for (const char16_t* sMode : {u"Areas", u"Billboards", u"Decals", u"Entities", u"FogAreas", u"LensFlares",
                                u"Lights", u"Particle Systems", u"Primitives", u"Sounds", u"Static Objects", u"ExposureAreas"}) {
    SCOPED_TRACE(cString::To8Char(sMode));
    iEdEditMode* pMode = PickMode<iEdEditMode>(sMode);
    ASSERT_NE(pMode, nullptr);
    iEdWindow* pWindow = pMode->GetWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->IsActive());
    const cVector3f vWindow = pWindow->GetBGWidget()->GetGlobalPosition();
    const cVector2f vSize = pWindow->GetBGWidget()->GetSize();
    EXPECT_LE(vWindow.y + vSize.y, mpSet->GetVirtualSize().y + 0.5f);
    for (iEdInput* pInput : pWindow->GetInputs()) {
      SCOPED_TRACE(cString::To8Char(pInput->GetLabelWidget() ? pInput->GetLabelWidget()->GetText() : tWString()));
      const cVector3f vPos = pInput->GetHandle()->GetGlobalPosition();
      const cVector2f vInput = pInput->GetHandle()->GetSize();
      EXPECT_GE(vPos.x, vWindow.x);
      EXPECT_LE(vPos.x + vInput.x, vWindow.x + vSize.x + 0.5f);
      EXPECT_GE(vPos.y, vWindow.y);
      EXPECT_LE(vPos.y + vInput.y, vWindow.y + vSize.y + 0.5f);
    }
  }
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

TEST_F(MapwrightDecalModeTest, ThePreviewShowsTheDecalInItsColourOnlyOnTheSurfaceUnderTheMouse) {
  AddAssets("wall", {{"cube.dae", test::CubeDocument()},
                     {"wood.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"}});
  ASSERT_NE(test::MakeStaticObject(mpMap, "Wall", 1, cString::To8Char(mHome.Folder().Path("wall/cube.dae")),
                                   cVector3f(0, 0, 0)),
            nullptr);
  mpWindow->GetMaterialInput()->SetValueString(u"paint.mat", true);
  mpWindow->GetColorInput()->SetValue(cColor(0, 1, 0, 1), true);
  const auto Shot = [&] { FrontShot(); };
  const auto GreenAt = [&](const cVector3f& avWorld) {
    const cVector2f v = FrontToSet(avWorld);
    return Near(Pixel(v.x, v.y), cColor(0, 1, 0, 1), 0.1f);
  };
  MoveToWorld(cVector3f(0.5f, 0.5f, 0));
  Frame({});
  ASSERT_TRUE(mpMode->HasPreview());
  Shot();
  // The decal is 1 x 1 around the mouse, on the cube's face.
  EXPECT_TRUE(GreenAt(cVector3f(0.5f, 0.5f, 0)));
  EXPECT_TRUE(GreenAt(cVector3f(0.8f, 0.3f, 0)));
  EXPECT_FALSE(GreenAt(cVector3f(1.5f, 0.5f, 0)));
  // Off the cube there is nothing to show.
  MoveToWorld(cVector3f(3, 0.5f, 0));
  Frame({});
  EXPECT_FALSE(mpMode->HasPreview());
  Shot();
  EXPECT_FALSE(GreenAt(cVector3f(0.5f, 0.5f, 0)));
}

}  // namespace
}  // namespace vyke
