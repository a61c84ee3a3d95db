// The creator modes in the running editor as the designer uses them: a mode picked in the
// sidebar, its creator window's inputs set, a click or a drag in the front view, and the new
// object is there, made in one undo step.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/MapwrCreatorModes.h"
#include "editor/editmodes/EdShapeCreator.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdCreatorWindows.h"
#include "editor/panes/EdWindowPrimitives.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjExposureArea.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightPoint.h"
#include "editor/world/EdObjParticleSystem.h"
#include "editor/world/EdObjPlane.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdObjectData.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "tests/app/CreatorModeFixture.h"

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
                                    "<PROPERTIES MinDistance=\"2\" MaxDistance=\"9\" /></SoundEntity>"}});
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

}  // namespace
}  // namespace vyke
