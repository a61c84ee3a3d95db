// The terrain sub-modes' panes in the running editor's terrain window, driven by clicks and keys
// pushed through the window's event queue: where each pane and its brush panes sit, the height
// map's buttons, the blend layers added and removed, every edit one undo step; the decal
// sub-mode's outline on the top view; the default terrain decal material.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>

#include "app/Mapwright.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainBrush.h"
#include "editor/terrain/EdTerrainBrushPane.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "editor/terrain/EdTerrainDecalCreatePane.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainDetailTexturePane.h"
#include "editor/terrain/EdTerrainEditSubModeDecals.h"
#include "editor/terrain/EdTerrainEditSubModeLayeredPane.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/terrain/EdTerrainMaterialPane.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/terrain/EdWindowTerrainHeightmapGenerate.h"
#include "editor/terrain/EdWindowTerrainHeightmapImport.h"
#include "editor/map/VykeMap.h"
#include "editor/framework/EdLoader.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "editor/framework/EdModule.h"
#include "editor/terrain/EdTerrainEditSubModeUndergrowth.h"
#include "editor/terrain/EdUndergrowthSubModeCreatePane.h"
#include "tests/app/QueuedEventsFixture.h"
#include "tests/support/SolidDdsFile.h"

namespace vyke {
namespace {

class EdTerrainSubModePanesTest : public test::cQueuedEventsFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartWithQueuedEvents());
    mpMode = dynamic_cast<cEdEditModeTerrain*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Terrain"));
    ASSERT_NE(mpMode, nullptr);
    mpTerrain = dynamic_cast<cVykeMap*>(mpEditor->GetWorld())->GetTerrain();
    mpWindow = dynamic_cast<cEdWindowTerrain*>(mpMode->GetWindow());
    ASSERT_NE(mpWindow, nullptr);
    mpEditor->GetEditModeHandler()->SetActiveEditMode(mpMode);
    for (int i = 0; i < 3; ++i) Frame({});
  }
  // A click into the input's box, Ctrl+A over what it holds, the text and Return.
  void Type(cEdInputNumberArray* apInput, const char* asText, int alBox = 0) {
    TypeInto(apInput->GetInputWidget(alBox), asText);
  }
  void ChooseSubMode(int alIndex) {
    mpWindow->GetSubModeInput()->SetValue(alIndex, true);
    for (int i = 0; i < 3; ++i) Frame({});
  }
  template <class T>
  T* Pane(int alSubMode) const {
    return dynamic_cast<T*>(mpMode->GetSubMode(alSubMode)->GetWindow());
  }
  template <class T>
  int OpenPopUps() const {
    int lNum = 0;
    for (iEdPopUp* pPopUp : mpEditor->GetWindowHandler()->GetPopUps())
      if (dynamic_cast<T*>(pPopUp) && !mpEditor->GetWindowHandler()->IsQueuedForDestruction(pPopUp)) ++lNum;
    return lNum;
  }

  cEdEditModeTerrain* mpMode = nullptr;
  cEdTerrain* mpTerrain = nullptr;
  cEdWindowTerrain* mpWindow = nullptr;
};

TEST_F(EdTerrainSubModePanesTest, EachSubModeShowsItsPaneAndTheCurrentBrushsPaneInTheWindow) {
  iWidget* pChooser = mpWindow->GetSubModeInput()->GetHandle();
  const cVector3f vWindow = mpWindow->GetBGWidget()->GetGlobalPosition();
  const cVector2f vWindowSize = mpWindow->GetBGWidget()->GetSize();
  const float fPanesY = pChooser->GetLocalPosition().y + pChooser->GetSize().y + 5;
  const cVector2f vPaneSize(vWindowSize.x - 20, vWindowSize.y - 10 - fPanesY);
  for (int lSub = 0; lSub < 4; ++lSub) {
    SCOPED_TRACE(lSub);
    ChooseSubMode(lSub);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mpMode->GetSubMode(i)->GetWindow()->IsActive(), i == lSub) << i;
    iWidget* pBG = mpMode->GetSubMode(lSub)->GetWindow()->GetBGWidget();
    EXPECT_EQ(pBG->GetGlobalPosition().x, vWindow.x + 10);
    EXPECT_EQ(pBG->GetGlobalPosition().y, vWindow.y + fPanesY);
    EXPECT_EQ(pBG->GetSize(), vPaneSize);
  }

  // The height-map pane: the square image as wide as the pane, "Import" and "Export" side by side
  // 2 below it, "Generate" 2 below those, each 20 high; seen on the window.
  ChooseSubMode(0);
  auto* pHeights = Pane<cHeightMapSubModePane>(0);
  ASSERT_NE(pHeights, nullptr);
  const float fW = vPaneSize.x;
  const cVector3f vPane = pHeights->GetBGWidget()->GetGlobalPosition();
  EXPECT_EQ(pHeights->GetHeightMapImage()->GetSize(), cVector2f(fW, fW));
  EXPECT_NE(pHeights->GetHeightMapImage()->GetImage(), nullptr);
  Pass();
  Shot();
  // The bare window left of the pane, 5 in from its edge; every button shows the same drawing.
  const cColor bare = Pixel(vWindow.x + 5, vPane.y + fW + 10);
  const cColor button = Pixel(vPane.x + 4, vPane.y + fW + 2 + 4);
  const float fTol = 3.0f / 255;
  EXPECT_FALSE(Near(button, bare, fTol));
  // Near the buttons' corners, clear of their captions.
  for (const cVector2f& v : {cVector2f(fW / 2 + 4, fW + 2 + 4), cVector2f(fW - 5, fW + 2 + 16), cVector2f(4, fW + 24 + 4),
                             cVector2f(fW - 5, fW + 24 + 16)})
    EXPECT_TRUE(Near(Pixel(vPane.x + v.x, vPane.y + v.y), button, fTol)) << v.x << "," << v.y;
  // The 2 between the image and the buttons and between the rows are bare; the image above is
  // the flat height map, black.
  EXPECT_TRUE(Near(Pixel(vPane.x + 4, vPane.y + fW + 1), bare, fTol));
  EXPECT_TRUE(Near(Pixel(vPane.x + 4, vPane.y + fW + 23), bare, fTol));
  EXPECT_TRUE(Near(Pixel(vPane.x + fW / 2, vPane.y + fW / 2), cColor(0, 0, 0, 1), fTol));
  EXPECT_EQ(pHeights->GetExportButton()->GetLocalPosition().x, fW / 2);
  // A new height map brings a new texture: the image shows it, never the one let go.
  EXPECT_EQ(pHeights->GetHeightMapImage()->GetImage()->GetTexture(0), mpTerrain->GetHeightMapLayer()->GetTexture());
  mpTerrain->CreateNew(32, 32, 128, 1, 10);
  Frame({});
  EXPECT_EQ(pHeights->GetHeightMapImage()->GetImage()->GetTexture(0), mpTerrain->GetHeightMapLayer()->GetTexture());

  // "Brush Type" lists the brushes; choosing one by click makes it current and shows its pane only.
  auto* pSub = static_cast<iTerrainEditSubModeLayered*>(mpMode->GetSubMode(0));
  cEdInputEnum* pBrushes = pHeights->GetBrushTypeInput();
  ASSERT_EQ(pBrushes->GetNumValues(), pSub->GetBrushCount());
  for (int i = 0; i < pSub->GetBrushCount(); ++i) EXPECT_EQ(pBrushes->GetValueString(i), pSub->GetBrush(i)->GetName());
  EXPECT_TRUE(pHeights->GetBrushPane(0)->IsActive());
  EXPECT_FALSE(pHeights->GetBrushPane(1)->IsActive());
  iWidget* pHolder = pHeights->GetBrushPane(0)->GetBGWidget();
  EXPECT_EQ(pHolder->GetGlobalPosition().y,
            pBrushes->GetHandle()->GetGlobalPosition().y + pBrushes->GetHandle()->GetSize().y + 5);
  EXPECT_EQ(pHolder->GetSize(), cVector2f(fW, 500));
  pBrushes->SetValue(1, true);
  Frame({});
  EXPECT_EQ(pSub->GetCurrentBrush(), pSub->GetBrush(1));
  EXPECT_FALSE(pHeights->GetBrushPane(0)->IsActive());
  EXPECT_TRUE(pHeights->GetBrushPane(1)->IsActive());
  // The flatten pane's "Sample": 16 high, 3 above "Height" and right of it, reaching to 40 from
  // the pane's right edge; seen on the window.
  {
    auto* pFlatten = dynamic_cast<cEdHeightMapFlattenBrushPane*>(pHeights->GetBrushPane(1));
    ASSERT_NE(pFlatten, nullptr);
    cWidgetButton* pSample = pFlatten->GetSampleButton();
    ASSERT_NE(pSample, nullptr);
    iWidget* pHeight = pFlatten->GetHeightInput()->GetHandle();
    EXPECT_EQ(pSample->GetSize().y, 16);
    EXPECT_EQ(pSample->GetGlobalPosition().y, pHeight->GetGlobalPosition().y - 3);
    EXPECT_GE(pSample->GetLocalPosition().x, pHeight->GetLocalPosition().x + pHeight->GetSize().x);
    const float fRight = pFlatten->GetBGWidget()->GetGlobalPosition().x + fW - 40;
    EXPECT_EQ(pSample->GetGlobalPosition().x + pSample->GetSize().x, fRight);
    Pass();
    Shot();
    const float fMid = pSample->GetGlobalPosition().y + 8;
    // Right of the button and below it the pane is bare; inside its right end it is not.
    const cColor paneBare = Pixel(fRight + 20, fMid);
    EXPECT_TRUE(Near(Pixel(fRight + 2, fMid), paneBare, 3.0f / 255));
    EXPECT_TRUE(Near(Pixel(fRight - 3, pSample->GetGlobalPosition().y + 16 + 1), paneBare, 3.0f / 255));
    EXPECT_FALSE(Near(Pixel(fRight - 3, fMid), paneBare, 3.0f / 255));
    EXPECT_FALSE(Near(Pixel(fRight - 3, pSample->GetGlobalPosition().y + 2), paneBare, 3.0f / 255));
  }
  // Made current by the sub-mode itself, as a reset does, a brush shows its pane at once; none
  // current shows none.
  pSub->SetCurrentBrush(pSub->GetBrush(2));
  for (int i = 0; i < pSub->GetBrushCount(); ++i) EXPECT_EQ(pHeights->GetBrushPane(i)->IsActive(), i == 2) << i;
  pSub->SetCurrentBrush(nullptr);
  for (int i = 0; i < pSub->GetBrushCount(); ++i) EXPECT_FALSE(pHeights->GetBrushPane(i)->IsActive()) << i;
  pSub->SetCurrentBrush(pSub->GetBrush(0));

  // The diffuse colour pane: its blend modes in order, and its inputs change nothing.
  ChooseSubMode(2);
  auto* pDiffuse = Pane<cDiffuseColorBlendSubModePane>(2);
  ASSERT_NE(pDiffuse, nullptr);
  const char16_t* vModes[] = {u"None", u"Add", u"Mul", u"MulX2", u"Alpha", u"PreMulAplha", u"Modulate", u"ModulateAdd"};
  ASSERT_EQ(pDiffuse->GetBlendModeInput()->GetNumValues(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(pDiffuse->GetBlendModeInput()->GetValueString(i), vModes[i]);
    EXPECT_EQ(pDiffuse->GetBlendModeInput()->GetValueUserValue(i), i);
  }
  const tString sMode = mpTerrain->GetDiffuseColorBlendMode();
  const size_t lSteps = UndoSteps();
  pDiffuse->GetBlendModeInput()->SetValue(3, true);
  Click(pDiffuse->GetEnabledInput()->GetInputWidget(0));
  EXPECT_EQ(UndoSteps(), lSteps);
  EXPECT_EQ(mpTerrain->GetDiffuseColorBlendMode(), sMode);
  // Its "Brush Type" picks the brush to paint the colour with, as in the other panes.
  auto* pDiffuseSub = static_cast<iTerrainEditSubModeLayered*>(mpMode->GetSubMode(2));
  ASSERT_GE(pDiffuseSub->GetBrushCount(), 2);
  pDiffuse->GetBrushTypeInput()->SetValue(1, true);
  Frame({});
  EXPECT_EQ(pDiffuseSub->GetCurrentBrush(), pDiffuseSub->GetBrush(1));
  EXPECT_FALSE(pDiffuse->GetBrushPane(0)->IsActive());
  EXPECT_TRUE(pDiffuse->GetBrushPane(1)->IsActive());
}

// "Sample" is a toggle: a click holds it down until the flatten brush takes the request, a second
// click lets it go; the key H presses it only without modifiers, only while the button takes input,
// and not while a text box has the keys.
TEST_F(EdTerrainSubModePanesTest, SampleIsPressedByAClickAndByThePlainKeyHOnly) {
  ChooseSubMode(0);
  auto* pHeights = Pane<cHeightMapSubModePane>(0);
  ASSERT_NE(pHeights, nullptr);
  auto* pSub = static_cast<iTerrainEditSubModeLayered*>(mpMode->GetSubMode(0));
  pHeights->GetBrushTypeInput()->SetValue(1, true);
  Frame({});
  auto* pBrush = dynamic_cast<cEdHeightMapFlattenBrush*>(pSub->GetCurrentBrush());
  auto* pPane = dynamic_cast<cEdHeightMapFlattenBrushPane*>(pHeights->GetBrushPane(1));
  ASSERT_TRUE(pBrush && pPane);
  cWidgetButton* pSample = pPane->GetSampleButton();
  ASSERT_NE(pSample, nullptr);
  EXPECT_EQ(pSample->GetText(), u"Sample");
  EXPECT_FALSE(pPane->ConsumeSampleRequest());

  Click(pSample);
  EXPECT_TRUE(pSample->IsPressed());
  EXPECT_TRUE(pBrush->mbSampleRequested);
  EXPECT_TRUE(pPane->ConsumeSampleRequest());
  EXPECT_FALSE(pSample->IsPressed());
  EXPECT_FALSE(pPane->ConsumeSampleRequest());
  Click(pSample);
  Click(pSample);
  EXPECT_FALSE(pSample->IsPressed());
  EXPECT_FALSE(pBrush->mbSampleRequested);

  const struct {
    const char* sWhat;
    Uint16 lMod;
    bool bEnabled;
    bool bPressed;
  } vCases[] = {
      {"shift", KMOD_LSHIFT, true, false},
      {"control", KMOD_LCTRL, true, false},
      {"alt", KMOD_LALT, true, false},
      {"disabled", KMOD_NONE, false, false},
      {"plain", KMOD_NONE, true, true},
  };
  for (const auto& c : vCases) {
    pSample->SetEnabled(c.bEnabled);
    Frame({test::KeyEvent(true, SDLK_h, SDL_SCANCODE_UNKNOWN, c.lMod)});
    Frame({test::KeyEvent(false, SDLK_h, SDL_SCANCODE_UNKNOWN, c.lMod)});
    Frame({});
    EXPECT_EQ(pSample->IsPressed(), c.bPressed) << c.sWhat;
    EXPECT_EQ(pBrush->mbSampleRequested, c.bPressed) << c.sWhat;
  }
  Click(pSample);
  ASSERT_FALSE(pSample->IsPressed());
  ASSERT_FALSE(pBrush->mbSampleRequested);

  // An "h" typed into the "Height" box is text, not the shortcut.
  Click(pPane->GetHeightInput()->GetInputWidget(0));
  Frame({test::KeyEvent(true, SDLK_h), test::TextEvent("h")});
  Frame({test::KeyEvent(false, SDLK_h)});
  Frame({});
  EXPECT_FALSE(pSample->IsPressed());
  EXPECT_FALSE(pBrush->mbSampleRequested);
}

TEST_F(EdTerrainSubModePanesTest, ImportAndGenerateOpenTheirWindowOnce) {
  ChooseSubMode(0);
  auto* pPane = Pane<cHeightMapSubModePane>(0);
  ASSERT_NE(pPane, nullptr);
  Click(pPane->GetGenerateButton());
  EXPECT_EQ(OpenPopUps<cEdWindowTerrainHeightmapGenerate>(), 1);
  Click(pPane->GetGenerateButton());
  EXPECT_EQ(OpenPopUps<cEdWindowTerrainHeightmapGenerate>(), 1);
  EXPECT_EQ(OpenPopUps<cEdWindowTerrainHeightmapImport>(), 0);
  Click(pPane->GetImportButton());
  EXPECT_EQ(OpenPopUps<cEdWindowTerrainHeightmapImport>(), 1);
}

// "Export" opens a save picker with the one category "Images" of "*.dds" and no name filled in;
// the file chosen there holds the height map, written though the layer is stamped as saved.
TEST_F(EdTerrainSubModePanesTest, ExportWritesTheHeightMapToTheImageChosenInItsPicker) {
  ChooseSubMode(0);
  auto* pPane = Pane<cHeightMapSubModePane>(0);
  ASSERT_NE(pPane, nullptr);
  iEdTerrainLayer* pHeight = mpTerrain->GetHeightMapLayer();
  static_cast<cHeightMap*>(pHeight->GetCurrentData())->SetValue(3, 5, 0.5f);
  pHeight->SetModifiedStamp(static_cast<int>(mpTerrain->GetMainObjectContainer()->GetSavedStamp()));
  Click(pPane->GetExportButton());
  for (int i = 0; i < 3; ++i) Frame({});
  cGuiPopUpFilePicker* pPicker = nullptr;
  for (iGuiPopUp* pPopUp : mpEditor->GetSet()->GetPopUps())
    if (auto* pFound = dynamic_cast<cGuiPopUpFilePicker*>(pPopUp)) pPicker = pFound;
  ASSERT_NE(pPicker, nullptr);
  ASSERT_NE(pPicker->GetTypeCombo(), nullptr);
  EXPECT_EQ(pPicker->GetTypeCombo()->GetItemNum(), 1);
  EXPECT_EQ(pPicker->GetTypeCombo()->GetTextBox()->GetText(), u"Images (*.dds)");
  ASSERT_NE(pPicker->GetNameBox(), nullptr);
  EXPECT_EQ(pPicker->GetNameBox()->GetText(), u"");

  // The name typed is of a file in the folder the picker shows.
  const tWString sPath = pPicker->GetCurrentFullPath() + u"exported_heights.dds";
  cSystem::RemoveFile(sPath);
  Click(pPicker->GetNameBox());
  Frame({test::TextEvent("exported_heights.dds")});
  Frame({});
  ASSERT_EQ(pPicker->GetNameBox()->GetText(), u"exported_heights.dds");
  Click(pPicker->GetOkButton());
  for (int i = 0; i < 3; ++i) Frame({});
  EXPECT_EQ(pHeight->GetExportPath(), sPath);
  ASSERT_TRUE(cSystem::FileExists(sPath));
  // Read back into a terrain made anew: 0.5 packs exactly.
  mpTerrain->CreateNew(32, 32, 64, 1, 10);
  ASSERT_TRUE(pHeight->LoadFromFile(sPath));
  auto* pBack = static_cast<cHeightMap*>(pHeight->GetCurrentData());
  EXPECT_EQ(pBack->GetValue(3, 5), 0.5f);
  EXPECT_EQ(pBack->GetValue(4, 5), 0.0f);
  cSystem::RemoveFile(sPath);
}

TEST_F(EdTerrainSubModePanesTest, PlusAndMinusAddAndRemoveABlendLayerAsOneStepEach) {
  ChooseSubMode(1);
  auto* pPane = Pane<cTextureSubModePane>(1);
  ASSERT_NE(pPane, nullptr);
  auto* pSub = static_cast<cTerrainEditSubModeTexture*>(mpMode->GetSubMode(1));
  ASSERT_EQ(mpTerrain->GetBlendLayerNum(), 0);
  // No layer: "-" is off and the layer's inputs are hidden.
  EXPECT_FALSE(pPane->GetRemoveLayerButton()->IsEnabled());
  EXPECT_FALSE(pPane->GetLayerGroup()->IsVisible());
  // The base material's pane has no "Fade start".
  EXPECT_EQ(pPane->GetBaseMaterialPane()->GetFadeStartInput(), nullptr);
  EXPECT_NE(pPane->GetLayerMaterialPane()->GetFadeStartInput(), nullptr);

  const size_t lSteps = UndoSteps();
  Click(pPane->GetAddLayerButton());
  ASSERT_EQ(mpTerrain->GetBlendLayerNum(), 1);
  cEdTerrainBlendLayer* pLayer = mpTerrain->GetBlendLayer(0);
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  ASSERT_EQ(pPane->GetTargetLayerInput()->GetNumValues(), 1);
  EXPECT_EQ(pPane->GetTargetLayerInput()->GetSelectedValueString(), u"BlendLayer 0");
  EXPECT_EQ(pSub->GetLayer(), pLayer);
  EXPECT_TRUE(pPane->GetRemoveLayerButton()->IsEnabled());
  EXPECT_TRUE(pPane->GetLayerGroup()->IsVisible());
  EXPECT_EQ(pPane->GetLayerResolutionInput()->GetSelectedUserValue(), pLayer->GetSize());

  // Sublayer "3" paints the third channel and shows its material.
  pPane->GetTargetSublayerInput()->SetValue(2, true);
  Frame({});
  EXPECT_EQ(pSub->GetTargetChannel(), 2);
  EXPECT_EQ(pPane->GetLayerMaterialPane()->GetMaterial(), pLayer->GetMaterial(2));

  Click(pPane->GetRemoveLayerButton());
  EXPECT_EQ(mpTerrain->GetBlendLayerNum(), 0);
  EXPECT_EQ(UndoSteps(), lSteps + 2);
  EXPECT_EQ(pPane->GetTargetLayerInput()->GetNumValues(), 0);
  EXPECT_FALSE(pPane->GetLayerGroup()->IsVisible());
  EXPECT_FALSE(pPane->GetRemoveLayerButton()->IsEnabled());
  // The removed layer is no longer the target, nor its material shown.
  EXPECT_EQ(pSub->GetLayer(), nullptr);
  EXPECT_EQ(pPane->GetLayerMaterialPane()->GetMaterial(), nullptr);

  mpEditor->GetActionHandler()->Undo();
  pPane->RequestRefresh();
  Frame({});
  EXPECT_EQ(pPane->GetTargetLayerInput()->GetNumValues(), 1);
  EXPECT_EQ(pPane->GetTargetLayerInput()->GetSelectedValueString(), u"BlendLayer 0");
}

TEST_F(EdTerrainSubModePanesTest, TypedValuesAreOneUndoStepEachAndNoneWhenUnchanged) {
  ChooseSubMode(1);
  auto* pPane = Pane<cTextureSubModePane>(1);
  ASSERT_NE(pPane, nullptr);
  struct cCase {
    const char* msName;
    std::function<cEdInputNumberArray*()> mInput;
    const char* msText;
    std::function<float()> mValue;
    float mfWant;
  };
  cEdTerrainDetailTexture* pDetail = mpTerrain->GetDetailTexture(0);
  const cCase vCases[] = {
      {"Specular Power", [&] { return pPane->GetSpecularPowerInput(); }, "0.7",
       [&] { return mpTerrain->GetMaterialSpecularPower(); }, 0.7f},
      {"Detail fade start", [&] { return pPane->GetDetailFadeInput(); }, "4",
       [&] { return mpTerrain->GetDetailFadeStart(); }, 4},
      {"Cliff Scale", [&] { return pPane->GetCliffScaleInput(); }, "2.5",
       [&] { return mpTerrain->GetCliffTextureSize(); }, 2.5f},
      {"FadeAngleMul", [&] { return pPane->GetFadeAngleMulInput(); }, "4",
       [&] { return mpTerrain->GetCliffTextureFadeAngleMul(); }, 4},
      {"Base Tile amount", [&] { return pPane->GetBaseMaterialPane()->GetTileAmountInput(); }, "0.5",
       [&] { return mpTerrain->GetBaseMaterial()->GetTileAmount(); }, 0.5f},
      {"Detail Scale", [&] { return pPane->GetDetailTexturePane()->GetScaleInput(); }, "3",
       [&] { return pDetail->GetScale(); }, 3},
  };
  // The tabs hold the inputs: each is shown before it is typed into.
  auto ShowTab = [&](const char* asName) {
    const tString s = asName;
    const int lTab = s.find("Detail") == 0 ? 1 : (s.find("Cliff") == 0 || s == "FadeAngleMul") ? 2 : 0;
    pPane->GetTabFrame()->SetFocusedTabByIndex(lTab);
    Frame({});
  };
  ASSERT_EQ(pPane->GetDetailTexturePane()->GetDetailTexture(), pDetail);
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    ShowTab(c.msName);
    const size_t lSteps = UndoSteps();
    const float fBefore = c.mValue();
    ASSERT_NE(fBefore, c.mfWant);
    Type(c.mInput(), c.msText);
    EXPECT_FLOAT_EQ(c.mValue(), c.mfWant);
    EXPECT_EQ(UndoSteps(), lSteps + 1);
    // The same value again is no step.
    Type(c.mInput(), c.msText);
    EXPECT_EQ(UndoSteps(), lSteps + 1);
    mpEditor->GetActionHandler()->Undo();
    EXPECT_FLOAT_EQ(c.mValue(), fBefore);
    mpEditor->GetActionHandler()->Redo();
  }

  // A layer material's "Tile amount": the edit and its undo each show in the pane after its refresh.
  ShowTab("General");
  Click(pPane->GetAddLayerButton());
  cEdTerrainMaterial* pMaterial = mpTerrain->GetBlendLayer(0)->GetMaterial(0);
  cEdTerrainMaterialPane* pLayerPane = pPane->GetLayerMaterialPane();
  ASSERT_EQ(pLayerPane->GetMaterial(), pMaterial);
  const float fTile = pMaterial->GetTileAmount();
  const size_t lSteps = UndoSteps();
  Type(pLayerPane->GetTileAmountInput(), "2");
  EXPECT_EQ(pMaterial->GetTileAmount(), 2);
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(pMaterial->GetTileAmount(), fTile);
  pLayerPane->RequestRefresh();
  Frame({});
  EXPECT_EQ(pLayerPane->GetTileAmountInput()->GetValue(), fTile);
}

TEST_F(EdTerrainSubModePanesTest, TheDecalSubModeOutlinesTheNextDecalOnTheTopView) {
  ChooseSubMode(3);
  auto* pSub = static_cast<cTerrainEditSubModeDecals*>(mpMode->GetSubMode(3));
  cTerrainDecalEditSubModeCreatePane* pPane = pSub->GetPane();
  ASSERT_NE(pPane, nullptr);
  // A 6 × 2 decal turned by 30 degrees at (3, 0, -2) on the flat terrain.
  pPane->GetMinSizeInput()->SetValue(cVector2f(6, 2), true);
  pPane->GetMaxSizeInput()->SetValue(cVector2f(6, 2), true);
  pPane->GetAngleInput()->SetValue(cVector2f(30, 30), true);
  pPane->RollSize();
  pPane->RollAngle();
  ASSERT_EQ(pPane->GetSize(), cVector2f(6, 2));
  const float fAngle = pPane->GetAngle();
  ASSERT_NEAR(fAngle, cMath::ToRad(30), 1e-5f);
  mpTerrain->SetActive(true);
  const cVector3f vPos(3, 0, -2);
  mpMode->SetMouseHit(true, vPos, cVector2f(0.5f, 0.5f));

  cEdMainEditionViewport* pTop = mpEditor->GetMainViewports()[2];
  mpSet->DrawAll(1.0f / 60);
  mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
  ReadBack();
  cCamera* pCamera = pTop->GetEngineCamera();
  auto ToSet = [&](const cVector3f& avWorld) {
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector2f vSize = pTop->GetGuiSize();
    const cVector3f vOrigin = pTop->GetImage()->GetGlobalPosition();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x,
                     vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  };
  // The brightest pixel within two set units of the point: the view's one-pixel lines are
  // resampled by its image, a white line over the dark background shows as a grey of about 0.65.
  auto Brightest = [&](const cVector2f& avSet) {
    float fBest = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const cColor c = Pixel(avSet.x + dx * 0.5f, avSet.y + dy * 0.5f);
        fBest = std::max(fBest, std::min({c.r, c.g, c.b}));
      }
    return fBest;
  };
  // The unit square's corners through the outline's matrix: rotation by -angle about y, then the size.
  const cMatrixf mtx = cTerrainEditSubModeDecals::OutlineMatrix(vPos, cVector2f(6, 2), fAngle);
  auto Outline = [&](float afX, float afZ) {
    const float c = std::cos(-fAngle), s = std::sin(-fAngle);
    const float x = afX * 6, z = afZ * 2;
    return vPos + cVector3f(c * x + s * z, 0, -s * x + c * z);
  };
  const cColor bg = static_cast<iEdWorld*>(mpEditor->GetWorld())->GetBackgroundColor();
  const float fLine = std::max({bg.r, bg.g, bg.b}) + 0.2f;
  for (float t : {-0.35f, -0.1f, 0.15f, 0.4f}) {
    for (const cVector2f& v : {cVector2f(t, -0.5f), cVector2f(0.5f, t), cVector2f(t, 0.5f), cVector2f(-0.5f, t)}) {
      const cVector3f vWorld = Outline(v.x, v.y);
      EXPECT_NEAR(cMath::MatrixMul(mtx, cVector3f(v.x, 0, v.y)).x, vWorld.x, 1e-4f);
      EXPECT_NEAR(cMath::MatrixMul(mtx, cVector3f(v.x, 0, v.y)).z, vWorld.z, 1e-4f);
      EXPECT_GT(Brightest(ToSet(vWorld)), fLine) << v.x << "," << v.y;
    }
  }
  // Inside and a little outside, away from the edges: the background.
  for (const cVector2f& v : {cVector2f(0.1f, 0.1f), cVector2f(-0.2f, -0.2f), cVector2f(0, 0.85f), cVector2f(0.2f, -0.85f)})
    EXPECT_LT(Brightest(ToSet(Outline(v.x, v.y))), fLine) << v.x << "," << v.y;
}

TEST_F(EdTerrainSubModePanesTest, TheDefaultDecalMaterialLoadsWithItsCheckerImage) {
  cMaterial* pMaterial = nullptr;
  ASSERT_TRUE(cEdLoader::LoadMaterial(cTypeTerrainDecal::kDefaultMaterial, &pMaterial));
  ASSERT_NE(pMaterial, nullptr);
  iTexture* pDiffuse = pMaterial->GetTexture(eMaterialTexture_Diffuse);
  ASSERT_NE(pDiffuse, nullptr);
  EXPECT_EQ(pDiffuse->GetWidth(), 64);
  // The image file: a 2 texel white frame, then 8 × 8 squares of 0.75 and 0.4 grey.
  const tWString sImage = mpEngine->GetResources()->GetFileSearcher()->GetFilePath("editor_default_terrain_decal.tga");
  ASSERT_FALSE(sImage.empty());
  std::unique_ptr<cBitmap> pBitmap(mpEngine->GetResources()->GetBitmapLoaderHandler()->LoadBitmap(sImage, 0, 0));
  ASSERT_NE(pBitmap, nullptr);
  ASSERT_EQ(pBitmap->GetWidth(), 64);
  auto Grey = [&](int x, int y) {
    const unsigned char* p = pBitmap->GetData(0, 0)->mpData + (y * 64 + x) * pBitmap->GetBytesPerPixel();
    return static_cast<int>(p[0]);
  };
  const int kLight = static_cast<int>(std::lround(0.75f * 255)), kDark = static_cast<int>(std::lround(0.4f * 255));
  for (const auto& [x, y, lWant] : {std::tuple{0, 0, 255}, std::tuple{1, 40, 255}, std::tuple{63, 63, 255},
                                    std::tuple{2, 2, kLight}, std::tuple{8, 2, kDark}, std::tuple{8, 8, kLight},
                                    std::tuple{61, 17, kDark}})
    EXPECT_EQ(Grey(x, y), lWant) << x << "," << y;
}

// A new terrain's ground carries the editor's default base material, whose image is plain white so
// that the ground shows its lighting unchanged; a material chosen and then a new map bring the
// default back, and the map saves no file for it.
TEST_F(EdTerrainSubModePanesTest, ANewTerrainsGroundHasTheWhiteDefaultMaterial) {
  cEdTerrainMaterial* pBase = mpTerrain->GetBaseMaterial();
  auto ExpectDefault = [&](const char* asWhen) {
    SCOPED_TRACE(asWhen);
    cMaterial* pShown = pBase->GetMaterial();
    ASSERT_NE(pShown, nullptr);
    EXPECT_NE(pShown->GetName().find("tintwright_default"), tString::npos) << pShown->GetName();
    EXPECT_EQ(pBase->GetFile(), "");
    ASSERT_NE(mpTerrain->GetEngineTerrain(), nullptr);
    EXPECT_EQ(mpTerrain->GetEngineTerrain()->mpBaseMaterial, pShown);
    iTexture* pDiffuse = pShown->GetTexture(eMaterialTexture_Diffuse);
    ASSERT_NE(pDiffuse, nullptr);
    EXPECT_NE(pDiffuse->GetName().find("tintwright_default"), tString::npos);
  };
  ExpectDefault("at start");
  // Every texel of the image is opaque white.
  const tWString sImage = mpEngine->GetResources()->GetFileSearcher()->GetFilePath("tintwright_default.tga");
  ASSERT_FALSE(sImage.empty());
  std::unique_ptr<cBitmap> pBitmap(mpEngine->GetResources()->GetBitmapLoaderHandler()->LoadBitmap(sImage, 0, 0));
  ASSERT_NE(pBitmap, nullptr);
  ASSERT_GT(pBitmap->GetWidth(), 0);
  const int lBytes = pBitmap->GetBytesPerPixel();
  ASSERT_EQ(lBytes, 4);
  const unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  int lNotWhite = 0;
  for (int i = 0; i < pBitmap->GetWidth() * pBitmap->GetHeight() * lBytes; ++i) lNotWhite += pData[i] != 255;
  EXPECT_EQ(lNotWhite, 0);

  mHome.Folder().Write("tdefault/ground.mat",
                       R"(<Material><Main Type="terrain" /><TextureUnits><Diffuse File="ground.dds" /></TextureUnits></Material>)");
  ASSERT_TRUE(test::SaveSolidDds(mHome.Folder().Path("tdefault/ground.dds"), 90, 120, 60));
  mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("tdefault"), false);
  ChooseSubMode(1);
  auto* pPane = Pane<cTextureSubModePane>(1);
  ASSERT_NE(pPane, nullptr);
  pPane->GetTabFrame()->SetFocusedTabByIndex(0);
  Frame({});
  TypeInto(pPane->GetBaseMaterialPane()->GetFileInput()->GetInputWidget(), "ground.mat");
  ASSERT_NE(pBase->GetMaterial()->GetName().find("ground"), tString::npos);
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  ExpectDefault("after a new map");
}

// Every field of the texture and undergrowth panes typed through the window, saved in each
// format, the map emptied and opened again: each value is back in the terrain and its pane, and
// the base material on the ground.
TEST_F(EdTerrainSubModePanesTest, EveryTypedFieldIsSavedInBothFormatsAndOpensAgain) {
  mHome.Folder().Write("tpane/ground.mat",
                       R"(<Material><Main Type="terrain" /><TextureUnits><Diffuse File="ground.dds" /></TextureUnits></Material>)");
  for (const char* sName : {"ground", "grain", "rock", "rock_nrm"})
    ASSERT_TRUE(test::SaveSolidDds(mHome.Folder().Path(std::string("tpane/") + sName + ".dds"), 90, 120, 60));
  mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("tpane"), false);

  ChooseSubMode(1);
  auto* pPane = Pane<cTextureSubModePane>(1);
  ASSERT_NE(pPane, nullptr);
  cEdTerrainMaterialPane* pBase = pPane->GetBaseMaterialPane();
  auto ShowTab = [&](int alTab) {
    pPane->GetTabFrame()->SetFocusedTabByIndex(alTab);
    Frame({});
  };
  ShowTab(0);
  TypeInto(pBase->GetFileInput()->GetInputWidget(), "ground.mat");
  Type(pBase->GetTileAmountInput(), "0.75");
  Type(pBase->GetHeightMapScaleInput(), "0.125");
  for (int i = 0; i < 3; ++i) Type(pBase->GetDetailAmountInput(), i == 1 ? "0.5" : "0.25", i);
  Type(pPane->GetSpecularPowerInput(), "0.625");
  ShowTab(1);
  Type(pPane->GetDetailFadeInput(), "6", 0);
  Type(pPane->GetDetailFadeInput(), "26", 1);
  TypeInto(pPane->GetDetailTexturePane()->GetFileInput()->GetInputWidget(), "grain.dds");
  Type(pPane->GetDetailTexturePane()->GetScaleInput(), "5");
  ShowTab(2);
  TypeInto(pPane->GetCliffDiffuseInput()->GetInputWidget(), "rock.dds");
  TypeInto(pPane->GetCliffNMapInput()->GetInputWidget(), "rock_nrm.dds");
  Type(pPane->GetCliffScaleInput(), "3.5");
  Type(pPane->GetFadeAngleMulInput(), "1.5");
  ChooseSubMode(4);
  auto* pUndergrowth = static_cast<cTerrainEditSubModeUndergrowth*>(mpMode->GetSubMode(4))->GetPane();
  ASSERT_NE(pUndergrowth, nullptr);
  Type(pUndergrowth->GetGridSizeInput(), "12");
  Type(pUndergrowth->GetFadeInput(), "7", 0);
  Type(pUndergrowth->GetFadeInput(), "9", 1);

  // What the terrain reads: the values as typed, the files as named in the boxes.
  struct cField {
    const char* msName;
    std::function<tString()> mValue;
    tString msWant;
    // What a reopened map gives, where the save writes the file as the editor stores it.
    tString msWantReopened = "";
    const tString& Reopened() const { return msWantReopened.empty() ? msWant : msWantReopened; }
  };
  auto Text = [](float afX) {
    char sBuffer[32];
    std::snprintf(sBuffer, sizeof(sBuffer), "%g", afX);
    return tString(sBuffer);
  };
  // The cliff textures are kept as the editor stores a found file: relative to its working folder.
  auto Stored = [&](const std::string& asName) {
    return cString::To8Char(mpEditor->GetRelativePath(mHome.Folder().Path("tpane/" + asName)));
  };
  cEdTerrainMaterial* pMaterial = mpTerrain->GetBaseMaterial();
  cEdTerrainDetailTexture* pDetail = mpTerrain->GetDetailTexture(0);
  const std::vector<cField> vFields = {
      {"base file", [&] { return pMaterial->GetFile(); }, "ground.mat", Stored("ground.mat")},
      {"base tile amount", [&] { return Text(pMaterial->GetTileAmount()); }, Text(0.75f)},
      {"base height-map scale", [&] { return Text(pMaterial->GetHeightMapScale()); }, Text(0.125f)},
      {"base detail amount",
       [&] {
         const cVector3f v = pMaterial->GetDetailTextureAmount();
         return Text(v.x) + " " + Text(v.y) + " " + Text(v.z);
       },
       Text(0.25f) + " " + Text(0.5f) + " " + Text(0.25f)},
      {"specular power", [&] { return Text(mpTerrain->GetMaterialSpecularPower()); }, Text(0.625f)},
      {"detail fade", [&] { return Text(mpTerrain->GetDetailFadeStart()) + " " + Text(mpTerrain->GetDetailFadeEnd()); },
       "6 26"},
      {"detail file", [&] { return pDetail->GetFile(); }, "grain.dds", Stored("grain.dds")},
      {"detail scale", [&] { return Text(pDetail->GetScale()); }, "5"},
      {"cliff diffuse", [&] { return mpTerrain->GetCliffTextureDiffuse(); }, Stored("rock.dds")},
      {"cliff normal map", [&] { return mpTerrain->GetCliffTextureNMap(); }, Stored("rock_nrm.dds")},
      {"cliff size", [&] { return Text(mpTerrain->GetCliffTextureSize()); }, Text(3.5f)},
      {"cliff fade-angle multiplier", [&] { return Text(mpTerrain->GetCliffTextureFadeAngleMul()); }, Text(1.5f)},
      {"undergrowth grid size", [&] { return Text(mpTerrain->GetUndergrowthGridSize()); }, "12"},
      {"undergrowth fade",
       [&] { return Text(mpTerrain->GetUndergrowthFadeStart()) + " " + Text(mpTerrain->GetUndergrowthFadeEnd()); },
       "7 9"},
  };
  for (const cField& field : vFields) EXPECT_EQ(field.mValue(), field.msWant) << field.msName << ", as typed";

  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
  // The engine reads a terrain's materials only where the terrain is on.
  mpTerrain->SetActive(true);
  for (const char* sFile : {"fields.map", "fields.vkm"}) {
    SCOPED_TRACE(sFile);
    const tWString sPath = cString::To16Char((mHome.Folder().Root() / "work" / sFile).string());
    ASSERT_TRUE(pMap->Save(sPath));
    // The engine's load finds the base material from the stored file name (and the terrain's
    // images beside the map, so the map's folder is one of its resource folders).
    mpEngine->GetResources()->AddResourceDir(cString::To16Char((mHome.Folder().Root() / "work").string()), false);
    if (cWorld* pLoaded = mpEngine->GetResources()->GetWorldLoaderHandler()->LoadWorld(sPath, 0, nullptr)) {
      cTerrain* pLoadedTerrain = pLoaded->GetTerrain();
      EXPECT_TRUE(pLoadedTerrain && pLoadedTerrain->mpBaseMaterial &&
                  pLoadedTerrain->mpBaseMaterial->GetName().find("ground") != tString::npos)
          << (pLoadedTerrain ? (pLoadedTerrain->mpBaseMaterial ? pLoadedTerrain->mpBaseMaterial->GetName() : "no material") : "no terrain");
      mpEngine->GetScene()->DestroyWorld(pLoaded);
    } else {
      ADD_FAILURE() << "the engine did not load the map";
    }
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_EQ(pMaterial->GetFile(), "");
    ASSERT_TRUE(pMap->Load(sPath));
    for (const cField& field : vFields) EXPECT_EQ(field.mValue(), field.Reopened()) << field.msName << ", opened again";
    // The ground has the material, and the pane shows its name.
    cMaterial* pOnGround = pMap->GetEngineWorld()->GetTerrain()->mpBaseMaterial;
    ASSERT_NE(pOnGround, nullptr);
    EXPECT_EQ(pOnGround, pMaterial->GetMaterial());
    EXPECT_NE(pOnGround->GetName().find("ground"), tString::npos);
    ChooseSubMode(1);
    pBase->RequestRefresh();
    Frame({});
    EXPECT_EQ(pBase->GetFileInput()->GetValueText(), u"ground.mat");
    EXPECT_FLOAT_EQ(pBase->GetTileAmountInput()->GetValue(), 0.75f);
  }
}

}  // namespace
}  // namespace vyke
