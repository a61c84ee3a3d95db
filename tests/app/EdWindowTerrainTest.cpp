// The terrain window and the terrain setup pop-up in the running editor: the sub-mode chooser,
// the visibility switch, the sizes the setup offers and the labels it computes, and the new
// terrain that empties the undo history.

#include <gtest/gtest.h>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "tests/app/MapwrightFixture.h"

namespace vyke {
namespace {

class EdWindowTerrainTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMode = dynamic_cast<cEdEditModeTerrain*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Terrain"));
    ASSERT_NE(mpMode, nullptr);
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }
  cEdPopUpTerrainSetup* OpenSetup() {
    auto* pSetup = new cEdPopUpTerrainSetup(mpEditor);
    mpEditor->ShowPopUp(pSetup, true);
    for (int i = 0; i < 3; ++i) Pass();
    return pSetup;
  }
  static std::vector<int> Sizes(const cEdInputEnum* apInput) {
    std::vector<int> v;
    for (int i = 0; i < apInput->GetNumValues(); ++i) v.push_back(apInput->GetValueUserValue(i));
    return v;
  }

  cEdEditModeTerrain* mpMode = nullptr;
  cVykeMap* mpMap = nullptr;
};

TEST_F(EdWindowTerrainTest, TheWindowSwitchesTheTerrainAndPicksTheSubMode) {
  auto* pWindow = dynamic_cast<cEdWindowTerrain*>(mpMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  // The window is shown with its edit mode.
  mpEditor->GetEditModeHandler()->SetActiveEditMode(mpMode);
  for (int i = 0; i < 3; ++i) Pass();
  cEdInputEnum* pChooser = pWindow->GetSubModeInput();
  ASSERT_NE(pChooser, nullptr);
  ASSERT_EQ(pChooser->GetNumValues(), mpMode->GetSubModeNum());
  const char16_t* vNames[] = {u"HeightMap", u"Texture", u"DiffuseColorBlend", u"TerrainDecals", u"Undergrowth"};
  for (int i = 0; i < pChooser->GetNumValues(); ++i) EXPECT_EQ(pChooser->GetValueString(i), vNames[i]) << i;

  pWindow->GetVisibleInput()->SetValue(true, true);
  EXPECT_TRUE(mpMap->GetTerrain()->IsActive());
  pChooser->SetValue(2, true);
  EXPECT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(2));
  // A reset hides the terrain and makes the first sub-mode current.
  pWindow->OnReset();
  EXPECT_FALSE(mpMap->GetTerrain()->IsActive());
  EXPECT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(0));
}

TEST_F(EdWindowTerrainTest, TheSetupOffersFittingSizesAndShowsTheTerrainsSize) {
  cEdPopUpTerrainSetup* pSetup = OpenSetup();
  ASSERT_NE(pSetup->GetHeightMapSizeInput(), nullptr);
  // It starts from the terrain as it is: 64 texels, patches of 32.
  EXPECT_EQ(pSetup->GetHeightMapSizeInput()->GetSelectedUserValue(), 64);
  EXPECT_EQ(pSetup->GetGeometryPatchSizeInput()->GetSelectedUserValue(), 32);
  EXPECT_EQ(pSetup->GetTexturePatchSizeInput()->GetSelectedUserValue(), 32);
  EXPECT_EQ(pSetup->GetHeightMapSizeInput()->GetValueString(0), u"16x16");
  EXPECT_EQ(Sizes(pSetup->GetHeightMapSizeInput()).back(), 4096);

  pSetup->GetHeightMapSizeInput()->SetValueByUserValue(16, true);
  EXPECT_EQ(Sizes(pSetup->GetGeometryPatchSizeInput()), std::vector<int>{8});
  EXPECT_EQ(Sizes(pSetup->GetTexturePatchSizeInput()), std::vector<int>{8});
  pSetup->GetUnitSizeInput()->SetValue(0.1f, true);
  EXPECT_EQ(pSetup->GetTerrainSizeLabel()->GetText(), u"Terrain size: 1.6x1.6 meters");

  pSetup->GetHeightMapSizeInput()->SetValueByUserValue(4096, true);
  pSetup->GetGeometryPatchSizeInput()->SetValueByUserValue(2048, true);
  pSetup->GetHeightMapSizeInput()->SetValueByUserValue(64, true);
  EXPECT_EQ(pSetup->GetGeometryPatchSizeInput()->GetSelectedUserValue(), 32);
  EXPECT_EQ(pSetup->GetTexturePatchSizeInput()->GetSelectedUserValue(), 32);

  pSetup->GetHeightMapSizeInput()->SetValueByUserValue(512, true);
  pSetup->GetUnitSizeInput()->SetValue(0.5f, true);
  pSetup->GetTexturePatchSizeInput()->SetValueByUserValue(32, true);
  EXPECT_EQ(pSetup->GetTerrainSizeLabel()->GetText(), u"Terrain size: 256x256 meters");
  EXPECT_EQ(pSetup->GetTexelsLabel()->GetText(), u"Texels per unit: 64");
  pSetup->OnConfirmCreate(1);
}

TEST_F(EdWindowTerrainTest, YesMakesTheNewTerrainAndEmptiesTheUndoHistoryNoKeepsIt) {
  cEdTerrain* pTerrain = mpMap->GetTerrain();
  mpEditor->AddAction(pTerrain->CreateSetMaterialSpecularPowerAction(0.9f));
  ASSERT_TRUE(mpEditor->GetActionHandler()->CanUndo());
  OpenSetup()->OnConfirmCreate(1);
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_TRUE(mpEditor->GetActionHandler()->CanUndo());
  EXPECT_EQ(pTerrain->GetHeightMapSize(), 64);

  cEdPopUpTerrainSetup* pSetup = OpenSetup();
  pSetup->GetHeightMapSizeInput()->SetValueByUserValue(128, true);
  pSetup->GetUnitSizeInput()->SetValue(2, true);
  pSetup->GetTexturePatchSizeInput()->SetValueByUserValue(64, true);
  pSetup->GetMaxHeightInput()->SetValue(12.5f, true);
  pSetup->OnConfirmCreate(0);
  EXPECT_FALSE(mpEditor->GetActionHandler()->CanUndo());
  EXPECT_EQ(pTerrain->GetHeightMapSize(), 128);
  EXPECT_EQ(pTerrain->GetHeightMapLayer()->GetSize(), 128);
  EXPECT_EQ(pTerrain->GetUnitSize(), 2.0f);
  EXPECT_EQ(pTerrain->GetGeometryPatchSize(), 32);
  // The texture patch and the height chosen reach the new terrain too.
  EXPECT_EQ(pTerrain->GetTexturePatchSize(), 64);
  EXPECT_FLOAT_EQ(pTerrain->GetMaxHeight(), 12.5f);
}


TEST_F(EdWindowTerrainTest, TheSetupStartsFromTheTerrainAndHandlesOnlyItsOwnInputs) {
  // A terrain other than the default: the pop-up picks each size in turn, so the texture list is
  // filled from the geometry patch before 64 is looked for in it.
  cEdTerrain* pTerrain = mpMap->GetTerrain();
  pTerrain->CreateNew(16, 64, 256, 0.5f, 20);
  cEdPopUpTerrainSetup* pSetup = OpenSetup();
  EXPECT_EQ(pSetup->GetHeightMapSizeInput()->GetSelectedUserValue(), 256);
  EXPECT_EQ(pSetup->GetGeometryPatchSizeInput()->GetSelectedUserValue(), 16);
  EXPECT_EQ(Sizes(pSetup->GetTexturePatchSizeInput()), (std::vector<int>{16, 32, 64, 128}));
  EXPECT_EQ(pSetup->GetTexturePatchSizeInput()->GetSelectedUserValue(), 64);
  EXPECT_FLOAT_EQ(pSetup->GetUnitSizeInput()->GetValue(), 0.5f);
  EXPECT_FLOAT_EQ(pSetup->GetMaxHeightInput()->GetValue(), 20);
  EXPECT_EQ(pSetup->GetTerrainSizeLabel()->GetText(), u"Terrain size: 128x128 meters");
  EXPECT_EQ(pSetup->GetTexelsLabel()->GetText(), u"Texels per unit: 32");

  // The steps of the two numbers, and their lower bound of 0.001; "Max Height" 10 to the right of
  // "Unit Size".
  auto Step = [](cEdInputNumber* apInput) {
    return static_cast<cWidgetTextBox*>(apInput->GetInputWidget(0))->GetNumericAdd();
  };
  EXPECT_FLOAT_EQ(Step(pSetup->GetUnitSizeInput()), 0.1f);
  EXPECT_FLOAT_EQ(Step(pSetup->GetMaxHeightInput()), 0.5f);
  const iWidget* pUnit = pSetup->GetUnitSizeInput()->GetHandle();
  const iWidget* pMax = pSetup->GetMaxHeightInput()->GetHandle();
  EXPECT_FLOAT_EQ(pMax->GetLocalPosition().x, pUnit->GetLocalPosition().x + pUnit->GetSize().x + 10);
  EXPECT_FLOAT_EQ(pMax->GetLocalPosition().y, pUnit->GetLocalPosition().y);
  // Every power of two from 16 to 4096 is offered, each written as its side twice; the geometry
  // row under the numbers, the texture patch to its right.
  EXPECT_EQ(Sizes(pSetup->GetHeightMapSizeInput()), (std::vector<int>{16, 32, 64, 128, 256, 512, 1024, 2048, 4096}));
  EXPECT_EQ(pSetup->GetHeightMapSizeInput()->GetValueString(4), u"256x256");
  const iWidget* pGeometry = pSetup->GetGeometryPatchSizeInput()->GetHandle();
  const iWidget* pTexture = pSetup->GetTexturePatchSizeInput()->GetHandle();
  EXPECT_GE(pGeometry->GetLocalPosition().y, pUnit->GetLocalPosition().y + pUnit->GetSize().y);
  EXPECT_FLOAT_EQ(pTexture->GetLocalPosition().y, pGeometry->GetLocalPosition().y);
  EXPECT_GE(pTexture->GetLocalPosition().x, pGeometry->GetLocalPosition().x + pGeometry->GetSize().x);
  for (cEdInputNumber* pInput : {pSetup->GetUnitSizeInput(), pSetup->GetMaxHeightInput()}) {
    pInput->SetValue(-3, true);
    EXPECT_FLOAT_EQ(pInput->GetValue(), 0.001f);
  }

  // A texture patch of 128 rewrites the texels label; "Max Height" is not the pop-up's to handle
  // and leaves the labels; the geometry patch raised over the texture patch takes it along.
  pSetup->GetUnitSizeInput()->SetValue(0.5f, true);
  pSetup->GetTexturePatchSizeInput()->SetValueByUserValue(128, true);
  EXPECT_EQ(pSetup->GetTexelsLabel()->GetText(), u"Texels per unit: 16");
  EXPECT_TRUE(pSetup->OnInputValueChange(pSetup->GetTexturePatchSizeInput()));
  EXPECT_FALSE(pSetup->OnInputValueChange(pSetup->GetMaxHeightInput()));
  pSetup->GetTexturePatchSizeInput()->SetValueByUserValue(16, true);
  pSetup->GetGeometryPatchSizeInput()->SetValueByUserValue(64, true);
  EXPECT_EQ(Sizes(pSetup->GetTexturePatchSizeInput()), (std::vector<int>{64, 128}));
  EXPECT_EQ(pSetup->GetTexturePatchSizeInput()->GetSelectedUserValue(), 64);
  EXPECT_EQ(pSetup->GetTexelsLabel()->GetText(), u"Texels per unit: 32");

  // The window: a refresh shows the terrain's own switch and enables both inputs; another
  // window's input is not its to handle.
  auto* pWindow = dynamic_cast<cEdWindowTerrain*>(mpMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  mpEditor->GetEditModeHandler()->SetActiveEditMode(mpMode);
  for (int i = 0; i < 3; ++i) Pass();
  for (bool bActive : {true, false}) {
    pTerrain->SetActive(bActive);
    pWindow->GetVisibleInput()->SetEnabled(false);
    pWindow->GetSubModeInput()->SetEnabled(false);
    pWindow->OnRefresh();
    EXPECT_EQ(pWindow->GetVisibleInput()->GetValue(), bActive);
    EXPECT_TRUE(pWindow->GetVisibleInput()->GetHandle()->IsEnabled());
    EXPECT_TRUE(pWindow->GetSubModeInput()->GetHandle()->IsEnabled());
  }
  EXPECT_TRUE(pWindow->OnInputValueChange(pWindow->GetVisibleInput()));
  EXPECT_FALSE(pWindow->OnInputValueChange(pSetup->GetUnitSizeInput()));
  EXPECT_FALSE(pWindow->OnInputValueChange(nullptr));
  pSetup->OnConfirmCreate(1);
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(pTerrain->GetHeightMapSize(), 256);
  EXPECT_EQ(pTerrain->GetGeometryPatchSize(), 16);
}

}  // namespace
}  // namespace vyke
