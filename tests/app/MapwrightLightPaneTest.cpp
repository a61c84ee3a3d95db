// The light pane in the level editor: which rows a point, spot and box light show, seen on the
// window where the first row below the colour rows stands, the spot light's fade range switch and
// cone in degrees, the brightness drag and the colour picker that show on the light at once and
// make one undo step when let go, the Flicker tab's first rows and the side-by-side rows on the
// window, the gobo picker of each kind, the lists' values, the rebuild after an irradiance step,
// and a selected box light's box drawn in the front view as its pane turns it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdEditPaneLight.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightSpot.h"
#include "engine/gui/Gui.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/app/ObjectPaneFixture.h"

namespace vyke {
namespace {

class MapwrightLightPaneTest : public test::cObjectPaneFixture {
 protected:
  cEdEditPaneLight* Show(const tWString& asKind, const tWString& asName) {
    auto* pLight = Make<iEdObjLight>(u"Light." + asKind, asName);
    EXPECT_NE(pLight, nullptr);
    mpLight = pLight;
    auto* pPane = pLight ? Select<cEdEditPaneLight>(pLight) : nullptr;
    if (pPane) {
      pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Light"));
      for (int i = 0; i < 2; ++i) Frame();
    }
    return pPane;
  }
  // The colour of the first row below the colour rows: its top is 10 below them, which start at
  // 10 in the Light tab's page.
  cColor FirstRowBelowColours(cEdEditPaneLight* apPane, float afX, float afDown) {
    iWidget* pPage = apPane->GetTabFrame()->GetTab(u"Light")->GetContentFrame();
    const float fGroupHeight = apPane->GetDiffuseInput()->GetHandle()->GetParent()->GetSize().y;
    const float fTop = pPage->GetGlobalPosition().y + 10 + fGroupHeight + 10;
    Shot();
    return Pixel(pPage->GetGlobalPosition().x + afX, fTop + afDown);
  }
  float Float(int alId) {
    float fValue = -100;
    mpLight->GetPropertyFloat(alId, fValue);
    return fValue;
  }
  iEdObjLight* mpLight = nullptr;
};

TEST_F(MapwrightLightPaneTest, EachKindShowsItsOwnRowsBelowTheColours) {
  const cColor kTextBox = SkinColor(eGuiSkinGfx_TextBoxBackground);
  const cColor kCheckBox = SkinColor(eGuiSkinGfx_CheckBoxEnabledUnchecked);

  cEdEditPaneLight* pPoint = Show(u"Point", u"Bulb");
  ASSERT_NE(pPoint, nullptr);
  EXPECT_EQ(pPoint->GetShadowGroup(), nullptr);
  ASSERT_NE(pPoint->GetRadiusGroup(), nullptr);
  EXPECT_NE(pPoint->GetGoboGroup(), nullptr);
  EXPECT_EQ(pPoint->GetScaleInput(), nullptr);
  EXPECT_EQ(pPoint->GetActiveInput(), nullptr);
  // "Radius" comes first, its box below its label: the box's last pixels show the text box
  // background.
  auto* pRadius = Input<cEdInputNumber>(pPoint, u"Radius");
  ASSERT_NE(pRadius, nullptr);
  iWidget* pBox = pRadius->GetInputWidget(0);
  const float fBoxX = pBox->GetGlobalPosition().x - pPoint->GetTabFrame()->GetTab(u"Light")->GetContentFrame()->GetGlobalPosition().x;
  EXPECT_TRUE(Near(FirstRowBelowColours(pPoint, fBoxX + pBox->GetSize().x * 0.5f, pRadius->GetHandle()->GetSize().y - 3), kTextBox, 3.0f / 255));

  cEdEditPaneLight* pSpot = Show(u"Spot", u"Torch");
  ASSERT_NE(pSpot, nullptr);
  ASSERT_NE(pSpot->GetShadowGroup(), nullptr);
  EXPECT_NE(pSpot->GetRadiusGroup(), nullptr);
  EXPECT_NE(pSpot->GetGoboGroup(), nullptr);
  // "Cast Shadows" comes first: its unchecked box stands there.
  auto* pCast = Input<cEdInputBool>(pSpot, u"Cast Shadows");
  ASSERT_NE(pCast, nullptr);
  pCast->SetValue(false);
  iWidget* pCheck = pCast->GetInputWidget(0);
  const float fCheckX = pCheck->GetGlobalPosition().x - pSpot->GetTabFrame()->GetTab(u"Light")->GetContentFrame()->GetGlobalPosition().x;
  EXPECT_TRUE(Near(FirstRowBelowColours(pSpot, fCheckX + 5, 4), kCheckBox, 3.0f / 255));

  cEdEditPaneLight* pBoxLight = Show(u"Box", u"Ambience");
  ASSERT_NE(pBoxLight, nullptr);
  EXPECT_EQ(pBoxLight->GetShadowGroup(), nullptr);
  EXPECT_EQ(pBoxLight->GetRadiusGroup(), nullptr);
  EXPECT_EQ(pBoxLight->GetGoboGroup(), nullptr);
  ASSERT_NE(pBoxLight->GetScaleInput(), nullptr);
  EXPECT_EQ(pBoxLight->GetScaleInput()->GetLabelWidget()->GetText(), u"Size");
  // Its "Size" is the box's, not the object's scale.
  Enter(pBoxLight, u"General", pBoxLight->GetScaleInput(), "6", 0);
  cVector3f vSize;
  ASSERT_TRUE(mpLight->GetPropertyVector3f(cTypeBoxLight::kPropSize, vSize));
  EXPECT_FLOAT_EQ(vSize.x, 6);
  EXPECT_FLOAT_EQ(mpLight->GetScale().x, 1);
}

TEST_F(MapwrightLightPaneTest, TheSpotConeIsTypedInDegreesAndTheFadeRangeSwitchSetsMinusOne) {
  cEdEditPaneLight* pPane = Show(u"Spot", u"Torch");
  ASSERT_NE(pPane, nullptr);
  mpLight->SetPropertyFloat(cTypeSpotLight::eFloatProp_ShadowFadeRange, -1);
  pPane->RequestRefresh();
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_FALSE(pPane->GetShadowFadeEnabledInput()->GetValue());
  EXPECT_FALSE(pPane->GetShadowFadeRangeInput()->GetHandle()->IsEnabled());
  EXPECT_FLOAT_EQ(pPane->GetShadowFadeRangeInput()->GetValue(), 0);

  const size_t lBefore = UndoSteps();
  Enter(pPane, u"Light", pPane->GetFOVInput(), "90");
  EXPECT_NEAR(Float(cTypeSpotLight::eFloatProp_FOV), std::numbers::pi_v<float> / 2, 1e-6f);
  EXPECT_NEAR(pPane->GetFOVInput()->GetValue(), 90, 1e-3f);
  EXPECT_EQ(UndoSteps(), lBefore + 1);

  // A value the switched-off range reports makes no step.
  pPane->GetShadowFadeRangeInput()->SetValue(3, true);
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_FLOAT_EQ(Float(cTypeSpotLight::eFloatProp_ShadowFadeRange), -1);

  Click(pPane->GetShadowFadeEnabledInput()->GetInputWidget(0));
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 2);
  EXPECT_GE(Float(cTypeSpotLight::eFloatProp_ShadowFadeRange), 0);
  EXPECT_TRUE(pPane->GetShadowFadeRangeInput()->GetHandle()->IsEnabled());
  Click(pPane->GetShadowFadeEnabledInput()->GetInputWidget(0));
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 3);
  EXPECT_FLOAT_EQ(Float(cTypeSpotLight::eFloatProp_ShadowFadeRange), -1);
}

TEST_F(MapwrightLightPaneTest, ABrightnessDragIsOneUndoStepAndADragBackToTheStartNone) {
  cEdEditPaneLight* pPane = Show(u"Point", u"Bulb");
  ASSERT_NE(pPane, nullptr);
  mpLight->SetPropertyFloat(cTypeLight::eFloatProp_Brightness, 1);
  pPane->RequestRefresh();
  for (int i = 0; i < 2; ++i) Frame();
  cWidgetSlider* pBar = pPane->GetBrightnessInput()->GetSlider();
  ASSERT_NE(pBar, nullptr);
  // The slider runs from -10 to 100 in hundredths: position p is -10 + p / 100.
  auto Drag = [&](std::initializer_list<int> alPositions) {
    for (int lPos : alPositions) {
      pBar->SetValue(lPos, false);
      pBar->ProcessMessage(eGuiMessage_SliderMove, cGuiMessageData(lPos), true, true);
    }
  };
  const size_t lBefore = UndoSteps();
  Drag({1300, 1500});
  EXPECT_NEAR(Float(cTypeLight::eFloatProp_Brightness), 5, 1e-4f);  // shown on the light at once
  EXPECT_EQ(UndoSteps(), lBefore);
  pBar->ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(), true, true);
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_NEAR(Float(cTypeLight::eFloatProp_Brightness), 5, 1e-4f);
  Undo();
  EXPECT_NEAR(Float(cTypeLight::eFloatProp_Brightness), 1, 1e-4f);

  pPane = dynamic_cast<cEdEditPaneLight*>(mpSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  pBar = pPane->GetBrightnessInput()->GetSlider();
  const size_t lAfterUndo = UndoSteps();
  Drag({1400, 1100});
  pBar->ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(), true, true);
  EXPECT_EQ(UndoSteps(), lAfterUndo);
  EXPECT_NEAR(Float(cTypeLight::eFloatProp_Brightness), 1, 1e-4f);
}

TEST_F(MapwrightLightPaneTest, TheColourPickerShowsOnTheLightAtOnceAndItsOkIsOneUndoStep) {
  cEdEditPaneLight* pPane = Show(u"Point", u"Bulb");
  ASSERT_NE(pPane, nullptr);
  const cColor kGrey(0.5f, 0.5f, 0.5f, 1), kGreen(0, 1, 0, 1);
  mpLight->SetPropertyColor(cTypeLight::eColorProp_Diffuse, kGrey);
  pPane->RequestRefresh();
  for (int i = 0; i < 2; ++i) Frame();
  auto Diffuse = [&] {
    cColor c;
    mpLight->GetPropertyColor(cTypeLight::eColorProp_Diffuse, c);
    return c;
  };
  const size_t lBefore = UndoSteps();
  Click(pPane->GetDiffuseInput()->GetSwatch());
  for (int i = 0; i < 2; ++i) Frame();
  cWidgetTextBox* pHex = nullptr;
  cWidgetButton* pOk = nullptr;
  ASSERT_TRUE(FindPickerHexAndOk(pHex, pOk)) << "no colour picker";
  Click(pHex);
  TypeOver("00FF00FF", 10);
  for (int i = 0; i < 2; ++i) Frame();
  // Shown on the light while the picker is open, with no step yet.
  EXPECT_EQ(Diffuse(), kGreen);
  EXPECT_EQ(UndoSteps(), lBefore);
  Click(pOk);
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_EQ(Diffuse(), kGreen);
  Undo();
  EXPECT_EQ(Diffuse(), kGrey);
}

TEST_F(MapwrightLightPaneTest, TheFlickerTabComesLastAndOpensWithItsSwitchAndTheOnTimesBelowIt) {
  const cColor kTextBox = SkinColor(eGuiSkinGfx_TextBoxBackground);
  const cColor kCheckBox = SkinColor(eGuiSkinGfx_CheckBoxEnabledUnchecked);
  cEdEditPaneLight* pPane = Show(u"Point", u"Bulb");
  ASSERT_NE(pPane, nullptr);
  cWidgetTabFrame* pFrame = pPane->GetTabFrame();
  ASSERT_EQ(pFrame->GetTabNum(), 3);
  EXPECT_EQ(pFrame->GetTab(0), pFrame->GetTab(u"General"));
  EXPECT_EQ(pFrame->GetTab(1), pFrame->GetTab(u"Light"));
  EXPECT_EQ(pFrame->GetTab(2), pFrame->GetTab(u"Flicker"));

  pFrame->SetFocusedTab(pFrame->GetTab(u"Flicker"));
  for (int i = 0; i < 2; ++i) Frame();
  iWidget* pPage = pFrame->GetTab(u"Flicker")->GetContentFrame();
  const cVector3f& vPage = pPage->GetGlobalPosition();
  auto* pActive = Input<cEdInputBool>(pPane, u"Flicker Active");
  ASSERT_NE(pActive, nullptr);
  pActive->SetValue(false);
  // The switch's row starts at (10, 30) in the page; its unchecked box stands there.
  iWidget* pCheck = pActive->GetInputWidget(0);
  const float fCheckX = pCheck->GetGlobalPosition().x - pActive->GetHandle()->GetGlobalPosition().x;
  Shot();
  EXPECT_TRUE(Near(Pixel(vPage.x + 10 + fCheckX + 5, vPage.y + 30 + 4), kCheckBox, 3.0f / 255));
  // The "On" group starts 10 below the switch's row: the bottom of "On Min time"'s box, and of
  // "On Max time"'s to its right, show the text box background.
  const float fOnTop = vPage.y + 30 + pActive->GetHandle()->GetSize().y + 10;
  for (const char16_t* sLabel : {u"On Min time", u"On Max time"}) {
    SCOPED_TRACE(cString::To8Char(sLabel));
    std::vector<cEdInputNumber*> vInputs;
    for (iEdInput* pInput : pPane->GetInputs())
      if (pInput->GetLabelWidget() && pInput->GetLabelWidget()->GetText() == sLabel)
        if (auto* pNumber = dynamic_cast<cEdInputNumber*>(pInput)) vInputs.push_back(pNumber);
    // Two of each: the "On" group's and the "Fade" group's.
    ASSERT_EQ(vInputs.size(), 2u);
    cEdInputNumber* pOn = vInputs[0]->GetHandle()->GetGlobalPosition().y < vInputs[1]->GetHandle()->GetGlobalPosition().y
                              ? vInputs[0]
                              : vInputs[1];
    iWidget* pBox = pOn->GetInputWidget(0);
    EXPECT_TRUE(Near(Pixel(pBox->GetGlobalPosition().x + pBox->GetSize().x * 0.5f, fOnTop + pOn->GetHandle()->GetSize().y - 3),
                     kTextBox, 3.0f / 255));
  }
}

TEST_F(MapwrightLightPaneTest, SideBySideRowsStandWhereTheirNeighboursEnd) {
  const cColor kTextBox = SkinColor(eGuiSkinGfx_TextBoxBackground);
  cEdEditPaneLight* pSpot = Show(u"Spot", u"Torch");
  ASSERT_NE(pSpot, nullptr);
  const cVector3f& vPage = pSpot->GetTabFrame()->GetTab(u"Light")->GetContentFrame()->GetGlobalPosition();
  Shot();
  // The input's box starts where its row's top left corner at (afX, afY) in the page puts it: the
  // text box background just inside its left edge, and not just outside it.
  auto BoxShown = [&](const tWString& asLabel, float afX, float afY) {
    auto* pInput = Input<cEdInputNumber>(pSpot, asLabel);
    if (pInput == nullptr) return false;
    iWidget* pBox = pInput->GetInputWidget(0);
    const cVector3f vIn = pBox->GetGlobalPosition() - pInput->GetHandle()->GetGlobalPosition();
    const float fLeft = vPage.x + afX + vIn.x, fMiddle = vPage.y + afY + vIn.y + pBox->GetSize().y * 0.5f;
    return Near(Pixel(fLeft + 5, fMiddle), kTextBox, 3.0f / 255) && !Near(Pixel(fLeft - 5, fMiddle), kTextBox, 3.0f / 255);
  };
  auto Local = [&](iWidget* apWidget) { return apWidget->GetGlobalPosition() - vPage; };
  // "Near Clip Plane" 20 to the right of the radius group, at its top.
  cWidgetDummy* pRadius = pSpot->GetRadiusGroup();
  ASSERT_NE(pRadius, nullptr);
  EXPECT_TRUE(BoxShown(u"Near Clip Plane", Local(pRadius).x + pRadius->GetSize().x + 20, Local(pRadius).y));
  // "Aspect" 20 to the right of "FOV".
  iWidget* pFOV = pSpot->GetFOVInput()->GetHandle();
  EXPECT_TRUE(BoxShown(u"Aspect", Local(pFOV).x + pFOV->GetSize().x + 20, Local(pFOV).y));
  // "Start Time" 5 to the right of "Frame Time", inside the gobo group.
  auto* pFrameTime = Input<cEdInputNumber>(pSpot, u"Frame Time");
  ASSERT_NE(pFrameTime, nullptr);
  iWidget* pFrame = pFrameTime->GetHandle();
  EXPECT_TRUE(BoxShown(u"Start Time", Local(pFrame).x + pFrame->GetSize().x + 5, Local(pFrame).y));

  // The gobo is a 2D texture for a spot light and a cube map for a point light.
  auto* pSpotGobo = Input<cEdInputTexture>(pSpot, u"Gobo");
  ASSERT_NE(pSpotGobo, nullptr);
  EXPECT_EQ(pSpotGobo->GetTextureType(), 1);
  cEdEditPaneLight* pPoint = Show(u"Point", u"Bulb");
  ASSERT_NE(pPoint, nullptr);
  auto* pPointGobo = Input<cEdInputTexture>(pPoint, u"Gobo");
  ASSERT_NE(pPointGobo, nullptr);
  EXPECT_EQ(pPointGobo->GetTextureType(), 2);
}

TEST_F(MapwrightLightPaneTest, ListsSendTheirItemsTextOrNumberAndAnUnknownResolutionKeepsTheSelection) {
  cEdEditPaneLight* pSpot = Show(u"Spot", u"Torch");
  ASSERT_NE(pSpot, nullptr);
  auto String = [&](int alId) {
    tString sValue;
    mpLight->GetPropertyString(alId, sValue);
    return sValue;
  };
  cEdInputEnum* pResolution = pSpot->GetShadowResolutionInput();
  ASSERT_NE(pResolution, nullptr);
  const size_t lBefore = UndoSteps();
  pResolution->SetValue(1, true);
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(String(cTypeLight::eStringProp_ShadowResolution), "Medium");
  auto* pType = Input<cEdInputEnum>(pSpot, u"Type");
  auto* pMode = Input<cEdInputEnum>(pSpot, u"Anim Mode");
  ASSERT_NE(pType, nullptr);
  ASSERT_NE(pMode, nullptr);
  pType->SetValue(1, true);
  pMode->SetValue(2, true);
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(String(cTypeLight::eStringProp_GoboType), "Specular");
  EXPECT_EQ(String(cTypeLight::eStringProp_GoboAnimMode), "Oscillate");
  EXPECT_EQ(UndoSteps(), lBefore + 3);
  // A resolution none of the items names leaves "Medium" shown.
  mpLight->SetPropertyString(cTypeLight::eStringProp_ShadowResolution, "Huge");
  pSpot->RequestRefresh();
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(pResolution->GetSelectedValueString(), u"Medium");
  mpLight->SetPropertyString(cTypeLight::eStringProp_ShadowResolution, "Low");
  pSpot->RequestRefresh();
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(pResolution->GetSelectedValueString(), u"Low");

  cEdEditPaneLight* pBox = Show(u"Box", u"Ambience");
  ASSERT_NE(pBox, nullptr);
  ASSERT_NE(pBox->GetBlendFuncInput(), nullptr);
  pBox->GetBlendFuncInput()->SetValue(2, true);
  for (int i = 0; i < 2; ++i) Frame();
  int lBlend = -1;
  ASSERT_TRUE(mpLight->GetPropertyInt(cTypeBoxLight::kPropBlendFunc, lBlend));
  EXPECT_EQ(lBlend, 2);
}

// An edit whose name alone matters here.
class cNamedAction : public iEdAction {
 public:
  explicit cNamedAction(const tWString& asName) : iEdAction(asName) {}
  bool Create() override { return true; }
  void Do() override {}
  void Undo() override {}
};

TEST_F(MapwrightLightPaneTest, DoingOrUndoingAnIrradianceStepInAnyCaseRebuildsThePane) {
  cEdEditPaneLight* pPane = Show(u"Box", u"Ambience");
  ASSERT_NE(pPane, nullptr);
  mpEditor->AddAction(new cNamedAction(u"Rename light"));
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(mpSelect->GetEditPane(), pPane) << "another step leaves the pane";
  mpEditor->AddAction(new cNamedAction(u"Add IRRADIANCE set"));
  for (int i = 0; i < 2; ++i) Frame();
  auto* pRebuilt = dynamic_cast<cEdEditPaneLight*>(mpSelect->GetEditPane());
  ASSERT_NE(pRebuilt, nullptr);
  EXPECT_NE(pRebuilt, pPane);
  Undo();
  auto* pAgain = dynamic_cast<cEdEditPaneLight*>(mpSelect->GetEditPane());
  ASSERT_NE(pAgain, nullptr);
  EXPECT_NE(pAgain, pRebuilt);
}

TEST_F(MapwrightLightPaneTest, ASelectedBoxLightDrawsItsBoxTurnedByThePaneRotationInItsDiffuseColour) {
  cEdEditPaneLight* pPane = Show(u"Box", u"Hall");
  ASSERT_NE(pPane, nullptr);
  mpLight->SetPropertyColor(cTypeLight::eColorProp_Diffuse, cColor(1, 0, 1, 1));
  Enter(pPane, u"General", pPane->GetScaleInput(), "4", 0);
  Enter(pPane, u"General", pPane->GetScaleInput(), "1", 1);
  Enter(pPane, u"General", pPane->GetScaleInput(), "1", 2);
  Enter(pPane, u"General", pPane->GetRotationInput(), "30", 2);
  auto* pBox = dynamic_cast<cEdObjBoxLight*>(mpLight);
  ASSERT_NE(pBox, nullptr);
  ASSERT_EQ(pBox->GetBoxSize(), cVector3f(4, 1, 1));
  ASSERT_NEAR(pBox->GetRotation().z, cMath::ToRad(30), 1e-4f);

  cEdMainEditionViewport* pFront = mpEditor->GetMainViewports()[0];
  // The window position of a point of the box's front face, turned 30 degrees about z:
  // x' = x cos - y sin, y' = x sin + y cos, seen by the orthographic front view.
  auto Turned = [&](float afX, float afY) {
    const float fC = std::cos(cMath::ToRad(30)), fS = std::sin(cMath::ToRad(30));
    cCamera* pCamera = pFront->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), cVector3f(afX * fC - afY * fS, afX * fS + afY * fC, 0.5f));
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector2f vSize = pFront->GetGuiSize();
    const cVector3f vOrigin = pFront->GetImage()->GetGlobalPosition();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x, vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  };
  // Magenta over the grid: red and blue well above green in a pixel near the point (the image
  // resamples one-pixel lines).
  auto Magenta = [&](const cVector2f& avAt) {
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) {
        const cColor c = Pixel(avAt.x + x, avAt.y + y);
        if (std::min(c.r, c.b) - c.g > 0.25f) return true;
      }
    return false;
  };
  auto ShotWithViewports = [&] {
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    ReadBack();
  };
  // Points of the turned outline far from the upright helper box (x in -2..2, y in -0.5..0.5),
  // from the centre lines and from the move handle's arrows, which point to +x and +y.
  const cVector2f vOnOutline[] = {cVector2f(-2, 0), cVector2f(-1.5f, -0.5f), cVector2f(-1, -0.5f)};
  ShotWithViewports();
  for (const cVector2f& v : vOnOutline) EXPECT_TRUE(Magenta(Turned(v.x, v.y))) << v.x << " " << v.y;
  EXPECT_FALSE(Magenta(Turned(-1.5f, 0))) << "an outline, not a filled box";
  EXPECT_FALSE(Magenta(Turned(-2.5f, 0))) << "nothing outside the box";

  // Unselected, the box is not drawn.
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({}));
  for (int i = 0; i < 3; ++i) Frame();
  ShotWithViewports();
  for (const cVector2f& v : vOnOutline) EXPECT_FALSE(Magenta(Turned(v.x, v.y))) << v.x << " " << v.y;
}

}  // namespace
}  // namespace vyke
