// The undergrowth material editor in the running editor: its layout seen on the window with the
// filled-rectangle skin, an input reaching the preview world it renders into its own target, the
// ".tum" files it saves and opens, a save that fails, and the map's areas of the saved file.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "editor/terrain/EdUndergrowthMaterial.h"
#include "editor/terrain/EdWindowUndergrowthTintwright.h"
#include "editor/map/VykeMap.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/input/Input.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/Light.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/String.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/SDLEvents.h"
#include "tests/support/SolidDdsFile.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// A flat square of side 1 at the foot of the instance, facing up.
void WriteSquareMesh(const fs::path& aPath) {
  const float s = 0.5f;
  const std::string sBytes = test::QuadMeshBytes(
      {cVector3f(-s, 0.05f, s), cVector3f(s, 0.05f, s), cVector3f(s, 0.05f, -s), cVector3f(-s, 0.05f, -s)});
  ASSERT_FALSE(sBytes.empty());
  std::ofstream(aPath, std::ios::binary) << sBytes;
}

void WriteWhiteTexture(const fs::path& aPath) { ASSERT_TRUE(test::SaveSolidDds(aPath.u16string(), 255, 255, 255)); }

std::string ReadAll(const fs::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class EdWindowUndergrowthTintwrightTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(LoadRectSkin());
    mpSet->SetSkin(mpSkin);
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    mFiles = mHome.Folder().Path("plants");
    fs::create_directories(mFiles);
    WriteSquareMesh(mFiles / "square.msh");
    WriteWhiteTexture(mFiles / "white.dds");
    std::ofstream(mFiles / "field.tum") << "<UndergrowthMaterial BaseMesh=\"square.msh\" MaxDensity=\"1\" WindSpeed=\"1\" />\n";
    mpEngine->GetResources()->AddResourceDir(mFiles.u16string(), false);
  }
  cEdWindowUndergrowthTintwright* OpenWindow() {
    cEdWindowUndergrowthTintwright* pWindow = cEdWindowUndergrowthTintwright::Open(mpEditor);
    for (int i = 0; i < 3; ++i) Pass();
    return pWindow;
  }
  // The editor's paths of the files the tests write, as the file inputs and the files hold them.
  std::string Stored(const char* asName) const {
    return cString::To8Char(mpEditor->GetRelativePath((mFiles / asName).u16string()));
  }
  // The scene's per-frame update of the worlds, which fades the force fields.
  void Step() { mpEngine->GetScene()->VariableUpdate(1.0f / 60); }
  // A drawn frame: the GUI's pass after the scene renders the viewports, then the set.
  void Frame() {
    Pass();
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    ReadBack();
  }
  cColor SkinColor(eGuiSkinGfx aType) const { return mpSkin->GetGfx(aType)->GetVertex(0).mCol; }
  // The preview's plants as a flat carpet of one colour, lit the same way every frame.
  void Carpet(cEdWindowUndergrowthTintwright* apWindow, const cColor& aColor) {
    apWindow->mpInpWindActive->SetValue(false, true);
    apWindow->mpInpMaxDensity->SetValue(4, true);
    apWindow->mpInpBaseSize->SetValue(cVector3f(1, 1, 1), true);
    apWindow->mpInpDiffuse->SetValueString(u"white.dds", true);
    apWindow->mpInpMinColor->SetValue(aColor, true);
    apWindow->mpInpMaxColor->SetValue(aColor, true);
    apWindow->mpInpBaseMesh->SetValueString(u"square.msh", true);
  }

  cVykeMap* mpMap = nullptr;
  fs::path mFiles;
};

TEST_F(EdWindowUndergrowthTintwrightTest, TheWindowLaysOutItsGroupsAndRendersItsOwnWorld) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  // One window at a time.
  EXPECT_EQ(cEdWindowUndergrowthTintwright::Open(mpEditor), nullptr);
  ASSERT_TRUE(pWindow->IsActive());
  EXPECT_EQ(pWindow->GetBGWidget()->GetSize(), cVector2f(800, 520));
  EXPECT_EQ(pWindow->GetBGWidget()->GetText(), u"Undergrowth Material Editor");
  EXPECT_EQ(mpEditor->GetFocusedViewport(), pWindow);
  ASSERT_NE(pWindow->GetPreviewWorld(), nullptr);
  EXPECT_EQ(pWindow->GetPreviewWorld()->GetName(), "UndegrowthMat");
  EXPECT_EQ(pWindow->GetEngineViewport()->GetWorld(), pWindow->GetPreviewWorld());
  ASSERT_NE(pWindow->GetPreviewTarget(), nullptr);
  auto* pTexture = static_cast<iTexture*>(pWindow->GetPreviewTarget()->GetColorAttachment(0));
  EXPECT_EQ(pTexture->GetName(), "UndergrowthTintWrightTarget");
  EXPECT_EQ(pWindow->GetPreviewTarget()->GetSize(), cVector2l(512, 512));
  EXPECT_EQ(pWindow->GetRegionSize(), cVector2l(512, 512));
  cTerrain* pTerrain = pWindow->GetPreviewWorld()->GetTerrain();
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_EQ(pTerrain->GetHeightMapSize(), 8);
  EXPECT_EQ(pTerrain->GetUnitSize(), 2);
  // The ground under the plants is the map terrain's default material.
  ASSERT_NE(pTerrain->mpBaseMaterial, nullptr);
  EXPECT_NE(pTerrain->mpBaseMaterial->GetName().find("tintwright_default"), tString::npos)
      << pTerrain->mpBaseMaterial->GetName();
  ASSERT_NE(pWindow->GetPreviewArea(), nullptr);
  EXPECT_EQ(pWindow->GetPreviewArea()->GetRadius(), 4);
  EXPECT_EQ(pWindow->GetPreviewMaterial()->GetName(), "Preview");

  // Groups at x 10 from y 50, 10 apart, 420 wide; the preview's group at (440, 50).
  const float vHeights[5] = {60, 90, 100, 100, 60};
  float fY = 50;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pWindow->GetGroup(i)->GetLocalPosition().x, 10) << i;
    EXPECT_EQ(pWindow->GetGroup(i)->GetLocalPosition().y, fY) << i;
    EXPECT_EQ(pWindow->GetGroup(i)->GetSize(), cVector2f(420, vHeights[i])) << i;
    fY += vHeights[i] + 10;
  }
  EXPECT_EQ(pWindow->GetPreviewGroup()->GetLocalPosition().x, 440);
  EXPECT_EQ(pWindow->GetPreviewGroup()->GetLocalPosition().y, 50);
  EXPECT_EQ(pWindow->GetPreviewGroup()->GetSize(), cVector2f(330, 330));
  ASSERT_NE(pWindow->GetImage(), nullptr);
  EXPECT_EQ(pWindow->GetImage()->GetSize(), cVector2f(300, 300));

  // On the window: the window centred on the set, the groups' background inside each group and
  // not between them, the rendered view inside the preview (not the group's colour).
  Frame();
  const cVector2f vVirtual = mpSet->GetVirtualSize();
  const cVector3f vOrigin = pWindow->GetBGWidget()->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vOrigin.x, (vVirtual.x - 800) * 0.5f);
  EXPECT_FLOAT_EQ(vOrigin.y, (vVirtual.y - 520) * 0.5f);
  const cColor kGroup = SkinColor(eGuiSkinGfx_GroupBackground);
  const float fIn = 3.0f / 255;
  EXPECT_TRUE(Near(Pixel(vOrigin.x + 440 + 320, vOrigin.y + 50 + 320), kGroup, fIn));
  // Inside each group near its lower right corner, and in the 10 between it and the next.
  fY = 50;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Near(Pixel(vOrigin.x + 10 + 405, vOrigin.y + fY + vHeights[i] - 6), kGroup, fIn)) << i;
    EXPECT_FALSE(Near(Pixel(vOrigin.x + 10 + 405, vOrigin.y + fY + vHeights[i] + 5), kGroup, fIn)) << i;
    fY += vHeights[i] + 10;
  }
  const cVector3f vImage = pWindow->GetImage()->GetGlobalPosition();
  EXPECT_EQ(vImage.x, vOrigin.x + 440 + 10);
  EXPECT_EQ(vImage.y, vOrigin.y + 50 + 10);
  EXPECT_FALSE(Near(Pixel(vImage.x + 150, vImage.y + 20), kGroup, fIn));

  // "Quit" hides the window, which deletes it; the main viewport has the focus again.
  static_cast<cEdUndergrowthTintWrightMenu*>(pWindow->GetMenu())->OnQuit();
  for (int i = 0; i < 2; ++i) Pass();
  const auto& lstLive = mpEditor->GetWindowHandler()->GetLiveWindows();
  EXPECT_EQ(std::find(lstLive.begin(), lstLive.end(), pWindow), lstLive.end());
  EXPECT_NE(mpEditor->GetFocusedViewport(), nullptr);
  EXPECT_NE(cEdWindowUndergrowthTintwright::Open(mpEditor), nullptr);
}

// The preview world as the window builds it: a pink sky, tone mapping on, a 4 x 4-patch terrain
// with one empty 64 x 64 blend layer and undergrowth cells of 10 fading from 18 to 20, a pulsating
// force field "Force01" faded out, one white point light of brightness 3; the camera of a new
// material at (0, 1, 3). One "File" menu with its five items, and the two pickers' file types.
TEST_F(EdWindowUndergrowthTintwrightTest, ThePreviewWorldMenuAndPickersHoldTheirSettings) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  cWorld* pWorld = pWindow->GetPreviewWorld();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_TRUE(pWorld->GetSkyBoxActive());
  EXPECT_EQ(pWorld->GetSkyBoxColor(), cColor(1, 0.5f, 1, 1));
  ASSERT_NE(pWindow->GetEngineViewport()->GetToneMappingEffect(), nullptr);
  EXPECT_TRUE(pWindow->GetEngineViewport()->GetToneMappingEffect()->IsActive());

  cTerrain* pTerrain = pWorld->GetTerrain();
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_EQ(pTerrain->GetGeometryPatchSize(), 4);
  EXPECT_EQ(pTerrain->GetTexturePatchSize(), 4);
  EXPECT_EQ(pTerrain->GetUndergrowthGridSize(), 10);
  EXPECT_EQ(pTerrain->GetUndergrowthFadeStart(), 18);
  EXPECT_EQ(pTerrain->GetUndergrowthFadeEnd(), 20);
  ASSERT_EQ(pTerrain->GetBlendLayerNum(), 1);
  iTexture* pWeights = pTerrain->GetBlendLayer(0)->mpWeightTexture;
  ASSERT_NE(pWeights, nullptr);
  EXPECT_EQ(pWeights->GetSize(), cVector3l(64, 64, 1));

  cForceField* pField = pWindow->GetForceField();
  ASSERT_NE(pField, nullptr);
  EXPECT_EQ(pField->GetName(), "Force01");
  EXPECT_FALSE(pField->GetAutoRemove());
  EXPECT_EQ(pField->GetRadius(), 0.75f);
  EXPECT_EQ(pField->GetForce(), 2);
  EXPECT_EQ(pField->GetFreq(), 2);
  EXPECT_TRUE(pField->GetPulsateActive());
  EXPECT_EQ(pField->GetPulsateForceMulMin(), cVector2f(0.8f, 0.9f));
  EXPECT_EQ(pField->GetPulsateForceMulMax(), cVector2f(0.95f, 1));
  Step();
  EXPECT_TRUE(pField->IsFadedOut());

  ASSERT_EQ(pWorld->GetLights().size(), 1u);
  iLight* pLight = pWorld->GetLights().front();
  EXPECT_EQ(pLight->GetLightType(), eLightType_Point);
  EXPECT_EQ(pLight->GetRadius(), 10);
  EXPECT_EQ(pLight->GetDiffuseColor(), cColor(1, 1, 1, 1));
  EXPECT_EQ(pLight->GetBrightness(), 3);
  EXPECT_EQ(pLight->GetGoboTexture(), nullptr);
  EXPECT_EQ(pLight->GetWorldPosition(), cVector3f(0, 3, 2.5f));
  EXPECT_EQ(pWindow->GetCamera()->GetCameraPosition(), cVector3f(0, 1, 3));

  auto* pMenu = dynamic_cast<iEdMenu*>(pWindow->GetMenu());
  ASSERT_TRUE(pMenu && pMenu->GetMainMenu());
  const auto& vTop = pMenu->GetMainMenu()->GetMenuItems();
  ASSERT_EQ(vTop.size(), 1u);
  EXPECT_EQ(vTop[0]->GetText(), u"File");
  ASSERT_NE(vTop[0]->GetChildMenu(), nullptr);
  std::vector<tWString> vItems;
  for (cWidgetMenuItem* pItem : vTop[0]->GetChildMenu()->GetMenuItems()) vItems.push_back(pItem->GetText());
  EXPECT_EQ(vItems, (std::vector<tWString>{u"New", u"", u"Open", u"Save", u"Save As", u"", u"Quit"}));

  cGuiPopUpFilePicker* pOpen = pWindow->ShowOpenDialog();
  ASSERT_NE(pOpen, nullptr);
  EXPECT_EQ(pOpen->GetType(), eFilePickerType_Load);
  ASSERT_GE(pOpen->GetTypeCombo()->GetItemNum(), 1);
  EXPECT_EQ(pOpen->GetTypeCombo()->GetItem(0)->GetText(), u"Undergrowth Materials (*.tum)");
  cGuiPopUpFilePicker* pSave = pWindow->ShowSaveAsDialog();
  ASSERT_NE(pSave, nullptr);
  EXPECT_EQ(pSave->GetType(), eFilePickerType_Save);
  ASSERT_GE(pSave->GetTypeCombo()->GetItemNum(), 1);
  EXPECT_EQ(pSave->GetTypeCombo()->GetItem(0)->GetText(), u"Terrain Undergrowth Material (*.tum)");
}

// Each input under its label in its group, the number rows with their captions; "Max Density"
// stops at 0.001; cancelled pickers change neither the file name nor the material.
TEST_F(EdWindowUndergrowthTintwrightTest, TheInputsStandInTheirGroupsAndCancelledPickersChangeNothing) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  const struct {
    iEdInput* mpInput;
    const char16_t* msLabel;
    int mlGroup;
    const char16_t* msCaptions;  // joined by blanks; null for a single value
  } kInputs[] = {
      {pWindow->mpInpBaseMesh, u"Base Mesh", 0, nullptr},
      {pWindow->mpInpMaxDensity, u"Max Density", 0, nullptr},
      {pWindow->mpInpAlignToSlope, u"Align to slope amount", 0, nullptr},
      {pWindow->mpInpDiffuse, u"Diffuse", 1, nullptr},
      {pWindow->mpInpTransparency, u"Transparency", 1, nullptr},
      {pWindow->mpInpSubDivisions, u"Subdivisions", 1, u"U V"},
      {pWindow->mpInpMinColor, u"Min Color", 1, nullptr},
      {pWindow->mpInpMaxColor, u"Max Color", 1, nullptr},
      {pWindow->mpInpBaseSize, u"Base Size", 2, u"X Y Z"},
      {pWindow->mpInpMinMul, u"Min Mul", 2, u"X Y Z"},
      {pWindow->mpInpMaxMul, u"Max Mul", 2, u"X Y Z"},
      {pWindow->mpInpWindActive, u"Wind active", 3, nullptr},
      {pWindow->mpInpWindFreq, u"Wind frequency", 3, nullptr},
      {pWindow->mpInpWindAmplitude, u"Wind amplitude", 3, nullptr},
      {pWindow->mpInpWindSpeed, u"Wind speed", 3, nullptr},
      {pWindow->mpInpWindOctaveMuls, u"Wind octave muls", 3, u""},
      {pWindow->mpInpMaxForce, u"Max force", 4, nullptr},
      {pWindow->mpInpForceMul, u"Force mul", 4, nullptr},
      {pWindow->mpInpFreqMul, u"Frequency mul", 4, nullptr},
  };
  const char16_t* vGroups[] = {u"Main", u"Texture", u"Size", u"Wind", u"ForceField"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pWindow->GetGroup(i)->GetText(), vGroups[i]);
  for (const auto& in : kInputs) {
    ASSERT_NE(in.mpInput, nullptr);
    SCOPED_TRACE(cString::To8Char(in.msLabel));
    ASSERT_NE(in.mpInput->GetLabelWidget(), nullptr);
    EXPECT_EQ(in.mpInput->GetLabelWidget()->GetText(), in.msLabel);
    EXPECT_EQ(in.mpInput->GetHandle()->GetParent(), pWindow->GetGroup(in.mlGroup));
    if (in.msCaptions == nullptr) continue;
    auto* pArray = dynamic_cast<cEdInputNumberArray*>(in.mpInput);
    ASSERT_NE(pArray, nullptr);
    tWString sCaptions;
    for (int c = 0; c < pArray->GetCaptionNum(); ++c)
      if (pArray->GetCaption(c)) sCaptions += (sCaptions.empty() ? u"" : u" ") + pArray->GetCaption(c)->GetText();
    EXPECT_EQ(sCaptions, in.msCaptions);
  }
  EXPECT_EQ(pWindow->mpInpSubDivisions->GetDecimals(), 0);

  pWindow->mpInpMaxDensity->SetValue(0, true);
  EXPECT_FLOAT_EQ(pWindow->GetDocument()->mfMaxDensity, 0.001f);

  const fs::path file = mFiles / "cancelled.tum";
  ASSERT_NE(pWindow->ShowSaveAsDialog(), nullptr);
  pWindow->GetPickedPath() = file.u16string();
  pWindow->OnSaveAsResult(0);
  EXPECT_TRUE(pWindow->GetFileName().empty());
  EXPECT_FALSE(fs::exists(file));
  ASSERT_NE(pWindow->ShowOpenDialog(), nullptr);
  pWindow->GetPickedFiles() = {(mFiles / "field.tum").u16string()};
  pWindow->OnOpenResult(0);
  EXPECT_TRUE(pWindow->GetFileName().empty());
  EXPECT_TRUE(pWindow->GetDocument()->msBaseMesh.empty());
}

TEST_F(EdWindowUndergrowthTintwrightTest, TheColourInputsTintThePlantsOfThePreview) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  // Without a base mesh an edit changes the document alone.
  pWindow->mpInpMaxForce->SetValue(1.5f, true);
  EXPECT_EQ(pWindow->GetDocument()->mfMaxForceFieldForce, 1.5f);
  EXPECT_EQ(pWindow->GetPreviewMaterial()->mfMaxForceFieldForce, 0.3f);
  EXPECT_EQ(pWindow->GetPreviewMaterial()->GetBaseMesh(), nullptr);

  // The camera looks from (0, 1, 3) at the middle of the area: the centre of the image sees the
  // carpet of plants. Lit by a white light, a red carpet has no green or blue, a blue one none
  // of red or green, and the blue one is as bright as the red one was.
  Carpet(pWindow, cColor(1, 0, 0, 1));
  ASSERT_NE(pWindow->GetPreviewMaterial()->GetBaseMesh(), nullptr);
  EXPECT_EQ(pWindow->GetPreviewMaterial()->mfMaxForceFieldForce, 1.5f);
  for (int i = 0; i < 3; ++i) Frame();
  const cVector3f vImage = pWindow->GetImage()->GetGlobalPosition();
  const cColor red = Pixel(vImage.x + 150, vImage.y + 150);
  EXPECT_GT(red.r, 0.1f) << red.ToString();
  EXPECT_LT(red.g, 0.04f) << red.ToString();
  EXPECT_LT(red.b, 0.04f) << red.ToString();

  pWindow->mpInpMinColor->SetValue(cColor(0, 0, 1, 1), true);
  pWindow->mpInpMaxColor->SetValue(cColor(0, 0, 1, 1), true);
  for (int i = 0; i < 3; ++i) Frame();
  const cColor blue = Pixel(vImage.x + 150, vImage.y + 150);
  EXPECT_LT(blue.r, 0.04f) << blue.ToString();
  EXPECT_LT(blue.g, 0.04f) << blue.ToString();
  EXPECT_NEAR(blue.b, red.r, 0.04f) << blue.ToString();
}

TEST_F(EdWindowUndergrowthTintwrightTest, TheRightButtonPushesTheForceFieldThroughThePlants) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  cForceField* pField = pWindow->GetForceField();
  ASSERT_NE(pField, nullptr);
  Step();
  EXPECT_TRUE(pField->IsFadedOut());
  const cVector3f vImage = pWindow->GetImage()->GetGlobalPosition();
  auto MoveTo = [&](float afX, float afY) {
    const cVector2l v = ToWindow(cVector2f(vImage.x + afX, vImage.y + afY));
    mpEngine->GetGui()->ForwardMouseMove(v, cVector2l(0, 0));
    Pass();
  };
  // The left button does not move it.
  MoveTo(150, 150);
  const cVector3f vStart = pField->GetWorldPosition();
  mpEngine->GetGui()->ForwardMouseDown(eGuiMouseButton_Left);
  Pass();
  MoveTo(100, 200);
  EXPECT_FALSE(pWindow->IsMouseHeld());
  EXPECT_EQ(pField->GetWorldPosition(), vStart);
  mpEngine->GetGui()->ForwardMouseUp(eGuiMouseButton_Left);
  Pass();

  // Held right: the field goes where the mouse ray meets the ground.
  MoveTo(150, 150);
  mpEngine->GetGui()->ForwardMouseDown(eGuiMouseButton_Right);
  Pass();
  EXPECT_TRUE(pWindow->IsMouseHeld());
  // Faded in over a second.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_NEAR(pField->GetFadeMul(), 0.5f, 0.05f);
  MoveTo(150, 150);
  // The centre of the view is its target, the origin on the flat ground.
  EXPECT_NEAR(pField->GetWorldPosition().x, 0, 0.1f);
  EXPECT_NEAR(pField->GetWorldPosition().y, 0, 0.01f);
  EXPECT_NEAR(pField->GetWorldPosition().z, 0, 0.1f);
  MoveTo(150, 250);
  EXPECT_GT(pField->GetWorldPosition().z, 0.5f);
  EXPECT_NEAR(pField->GetWorldPosition().y, 0, 0.01f);
  mpEngine->GetGui()->ForwardMouseUp(eGuiMouseButton_Right);
  Pass();
  EXPECT_FALSE(pWindow->IsMouseHeld());
  for (int i = 0; i < 90; ++i) Step();
  EXPECT_TRUE(pField->IsFadedOut());
}

TEST_F(EdWindowUndergrowthTintwrightTest, ThePreviewCameraOrbitsWithTheLeftButtonAndIgnoresTheMiddleOne) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  cEdViewportCamera* pCamera = pWindow->GetCamera();
  ASSERT_NE(pCamera->GetCurrentModeState(), nullptr);
  EXPECT_EQ(pCamera->GetCurrentMode()->GetName(), u"Simple");
  iEdCameraController* pController = pCamera->GetCurrentModeState()->GetController();
  ASSERT_NE(pController, nullptr);
  const cVector3f vImage = pWindow->GetImage()->GetGlobalPosition();
  mpEngine->GetGui()->ForwardMouseMove(ToWindow(cVector2f(vImage.x + 150, vImage.y + 150)), cVector2l(0, 0));
  Pass();
  ASSERT_TRUE(pWindow->IsMouseOver());
  test::UsePushedMouseEventsOnly(true);
  // The devices read the pushed button, then the controller reads the devices.
  auto Held = [&](Uint8 alButton) {
    SDL_Event down = test::MouseButtonEvent(true, alButton);
    SDL_PushEvent(&down);
    mpEngine->GetInput()->Update(1.0f / 60);
    pController->UpdateInput(mpEditor->GetInputHandler(), pCamera);
    const bool bBusy = pController->IsBusy();
    SDL_Event up = test::MouseButtonEvent(false, alButton);
    SDL_PushEvent(&up);
    mpEngine->GetInput()->Update(1.0f / 60);
    pController->UpdateInput(mpEditor->GetInputHandler(), pCamera);
    return bBusy;
  };
  EXPECT_TRUE(Held(SDL_BUTTON_LEFT)) << "the left button orbits the preview";
  EXPECT_FALSE(pController->IsBusy());
  EXPECT_FALSE(Held(SDL_BUTTON_MIDDLE)) << "the middle button neither zooms nor tracks";
  test::UsePushedMouseEventsOnly(false);
}

TEST_F(EdWindowUndergrowthTintwrightTest, SaveAsksOnceWritesEveryValueAndOpenReadsThemBack) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  pWindow->mpInpMaxDensity->SetValue(2.5f, true);
  pWindow->mpInpAlignToSlope->SetValue(0.5f, true);
  pWindow->mpInpBaseSize->SetValue(cVector3f(0.5f, 1, 1.5f), true);
  pWindow->mpInpMinMul->SetValue(cVector3f(0.5f, 0.6f, 0.7f), true);
  pWindow->mpInpMaxMul->SetValue(cVector3f(2, 3, 4), true);
  pWindow->mpInpMinColor->SetValue(cColor(0.5f, 0.25f, 0, 1), true);
  pWindow->mpInpMaxColor->SetValue(cColor(1, 0.75f, 0.5f, 1), true);
  pWindow->mpInpSubDivisions->SetValue(cVector2l(2, 4), true);
  pWindow->mpInpWindActive->SetValue(false, true);
  pWindow->mpInpWindFreq->SetValue(3, true);
  pWindow->mpInpWindAmplitude->SetValue(0.25f, true);
  pWindow->mpInpWindSpeed->SetValue(4, true);
  pWindow->mpInpWindOctaveMuls->SetValue(cVector3f(0.5f, 1, 2), true);
  pWindow->mpInpMaxForce->SetValue(0.75f, true);
  pWindow->mpInpForceMul->SetValue(2, true);
  pWindow->mpInpFreqMul->SetValue(1.5f, true);
  pWindow->mpInpBaseMesh->SetValueString(u"square.msh", true);
  pWindow->mpInpDiffuse->SetValueString(u"white.dds", true);

  // A new material has no file: "Save" asks for one; once given, it writes without asking.
  const fs::path file = mFiles / "meadow.tum";
  ASSERT_NE(pWindow->Save(), nullptr);
  EXPECT_FALSE(fs::exists(file));
  pWindow->GetPickedPath() = file.u16string();
  pWindow->OnSaveAsResult(1);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(pWindow->GetFileName(), file.u16string());
  pWindow->mpInpWindSpeed->SetValue(5, true);
  EXPECT_EQ(pWindow->Save(), nullptr);

  cXmlDocumentTiny doc("UndergrowthMaterial");
  ASSERT_TRUE(doc.ParseFile(file.u16string()));
  const std::string sMesh = Stored("square.msh"), sWhite = Stored("white.dds");
  const std::pair<const char*, const char*> vWant[] = {
      {"BaseMesh", sMesh.c_str()}, {"DiffuseTex", sWhite.c_str()}, {"TransTex", ""},
      {"MaxDensity", "2.5"},       {"BaseSize", "0.5 1 1.5"},    {"MinSizeMul", "0.5 0.6 0.7"},
      {"MaxSizeMul", "2 3 4"},     {"MinColor", "0.5 0.25 0 1"}, {"MaxColor", "1 0.75 0.5 1"},
      {"TextureSubDivisions", "2 4"}, {"WindActive", "false"},   {"WindFreq", "3"},
      {"WindAmplitude", "0.25"},   {"WindSpeed", "5"},           {"WindOctaveMuls", "0.5 1 2"},
      {"MaxForceFieldForce", "0.75"}, {"ForceFieldForceMul", "2"}, {"ForceFieldFreqMul", "1.5"},
      {"AlignToSlopeAmount", "0.5"}};
  for (const auto& [sName, sValue] : vWant)
    EXPECT_EQ(doc.GetAttributeString(sName, "?"), sValue) << sName;

  // "New" starts again from a fresh material; "Open" reads the file back into every input.
  static_cast<cEdUndergrowthTintWrightMenu*>(pWindow->GetMenu())->OnNew();
  EXPECT_TRUE(pWindow->GetFileName().empty());
  EXPECT_EQ(pWindow->GetDocument()->mfMaxDensity, 1);
  ASSERT_NE(pWindow->ShowOpenDialog(), nullptr);
  pWindow->GetPickedFiles() = {file.u16string()};
  pWindow->OnOpenResult(1);
  Pass();
  EXPECT_EQ(pWindow->GetFileName(), file.u16string());
  EXPECT_EQ(pWindow->mpInpMaxDensity->GetValue(), 2.5f);
  EXPECT_EQ(pWindow->mpInpBaseSize->GetValue(), cVector3f(0.5f, 1, 1.5f));
  EXPECT_EQ(pWindow->mpInpSubDivisions->GetValue(), cVector2f(2, 4));
  EXPECT_FALSE(pWindow->mpInpWindActive->GetValue());
  EXPECT_EQ(pWindow->mpInpWindSpeed->GetValue(), 5);
  EXPECT_EQ(pWindow->mpInpMaxColor->GetValue().g, 0.75f);
  EXPECT_EQ(pWindow->mpInpBaseMesh->GetValueText(), cString::To16Char(sMesh));
  // The opened material reaches the preview.
  EXPECT_EQ(pWindow->GetPreviewMaterial()->mfMaxDensity, 2.5f);
  EXPECT_EQ(pWindow->GetPreviewMaterial()->GetTextureSubDivisions(), cVector2l(2, 4));
}

TEST_F(EdWindowUndergrowthTintwrightTest, AFailedSaveIsShownAndLeavesTheOldFileWhole) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  const fs::path file = mFiles / "kept.tum";
  pWindow->Save();
  pWindow->GetPickedPath() = file.u16string();
  pWindow->OnSaveAsResult(1);
  const std::string sBefore = ReadAll(file);
  ASSERT_FALSE(sBefore.empty());

  // The disk is full: the save fails, says so, and the file stays as it was.
  pWindow->mpInpMaxDensity->SetValue(9, true);
  test::cLogCapture log;
  const int lPopUps = mpSet->GetPopUpCount();
  {
    test::cFileSizeLimit full(64);
    EXPECT_FALSE(pWindow->SaveToFile(1));
  }
  EXPECT_EQ(log.CountContaining("Could not save undergrowth material"), 1);
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
  EXPECT_EQ(ReadAll(file), sBefore);
  EXPECT_FALSE(fs::exists(mFiles / "kept.tum_test"));
}

TEST_F(EdWindowUndergrowthTintwrightTest, ABrokenFileIsLoggedAndChangesNothing) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  pWindow->mpInpMaxDensity->SetValue(3, true);
  const fs::path broken = mFiles / "broken.tum";
  std::ofstream(broken) << "<UndergrowthMaterial MaxDensity=\"7\" <<";
  test::cLogCapture log;
  pWindow->GetPickedFiles() = {broken.u16string()};
  pWindow->OnOpenResult(1);
  Pass();
  EXPECT_EQ(log.CountContaining("Could not load undergrowth material"), 1);
  EXPECT_EQ(pWindow->GetDocument()->mfMaxDensity, 3);
  EXPECT_TRUE(pWindow->GetFileName().empty());
  pWindow->GetPickedFiles() = {(mFiles / "missing.tum").u16string()};
  pWindow->OnOpenResult(1);
  EXPECT_EQ(log.CountContaining("Could not load undergrowth material"), 2);
  EXPECT_EQ(pWindow->GetDocument()->mfMaxDensity, 3);
}

TEST_F(EdWindowUndergrowthTintwrightTest, SavingUpdatesTheMapsAreasOfThatFile) {
  // The map's terrain uses the material of the file through one of its areas.
  const fs::path file = mFiles / "field.tum";
  cEdTerrain* pEdTerrain = mpMap->GetTerrain();
  cEdTerrainUndergrowthMaterial* pRecord = pEdTerrain->GetUndergrowthMaterial("field.tum");
  ASSERT_NE(pRecord, nullptr);
  cTerrain* pTerrain = pEdTerrain->GetEngineTerrain();
  cUndergrowthArea_Circle* pArea = pTerrain->CreateUndergrowthAreaCircle(pRecord->GetEngineMaterial());
  pArea->SetRadius(3);

  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetPickedFiles() = {file.u16string()};
  pWindow->OnOpenResult(1);
  Pass();
  pWindow->mpInpMaxDensity->SetValue(4, true);
  pWindow->mpInpWindSpeed->SetValue(6, true);
  pWindow->mpInpMinColor->SetValue(cColor(0, 1, 0, 1), true);
  EXPECT_EQ(pRecord->GetEngineMaterial()->mfMaxDensity, 1);
  EXPECT_EQ(pWindow->Save(), nullptr);
  cUndergrowthMaterial* pEngine = pRecord->GetEngineMaterial();
  EXPECT_EQ(pEngine->mfMaxDensity, 4);
  EXPECT_EQ(pEngine->mfWindSpeed, 6);
  EXPECT_EQ(pEngine->mMinColor.g, 1);
  EXPECT_EQ(pEngine->mMinColor.r, 0);
  EXPECT_EQ(pArea->GetMaterial(), pEngine);
}

// The preview's ground as drawn: a blend layer added to the preview terrain with a red material
// in its first slot and the weight 0 everywhere, or with no weight image and no materials, leaves
// every pixel of the preview as it was without it; the same layer of weight 1 turns the ground red,
// so the pixels compared are the ground's.
TEST_F(EdWindowUndergrowthTintwrightTest, ABlendLayerOfWeightZeroLeavesThePreviewAsItWas) {
  cEdWindowUndergrowthTintwright* pWindow = OpenWindow();
  ASSERT_NE(pWindow, nullptr);
  cTerrain* pTerrain = pWindow->GetPreviewWorld() ? pWindow->GetPreviewWorld()->GetTerrain() : nullptr;
  ASSERT_NE(pTerrain, nullptr);
  cGraphics* pGraphics = mpEngine->GetGraphics();
  iMaterialType* pSolid = pGraphics->GetMaterialType("soliddiffuse");
  ASSERT_NE(pSolid, nullptr);
  const auto MakeTexture = [pGraphics](const char* asName, const cColor& aColor) {
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
    bitmap.Clear(aColor, 0, 0);
    iTexture* pTexture = pGraphics->CreateTexture(asName, eTextureType_2D, eTextureUsage_Normal);
    if (pTexture) pTexture->CreateFromBitmap(&bitmap);
    return pTexture;
  };
  iTexture* pRed = MakeTexture("PreviewTestRed", cColor(1, 0, 0, 1));
  iTexture* pZero = MakeTexture("PreviewTestZero", cColor(0, 0, 0, 0));
  iTexture* pFull = MakeTexture("PreviewTestFull", cColor(1, 1, 1, 1));
  ASSERT_TRUE(pRed && pZero && pFull);
  cMaterial red("PreviewTestRed.mat", u"", pGraphics, mpEngine->GetResources(), pSolid);
  red.SetAutoDestroyTextures(false);
  red.SetTexture(eMaterialTexture_Diffuse, pRed);

  // The film grain's noise differs frame to frame; without it two frames of the same preview match.
  cPostEffect_ToneMapping* pTone = pWindow->GetEngineViewport()->GetToneMappingEffect();
  ASSERT_NE(pTone, nullptr);
  pTone->SetFilmGrainActive(false);
  const cVector3f vImage = pWindow->GetImage()->GetGlobalPosition();
  const cVector2f vSize = pWindow->GetImage()->GetSize();
  const auto Draw = [&] {
    pTerrain->SetMaterialsChanged();
    pTerrain->InvalidateTexturesInRelativeRect(cVector2f(0, 0), cVector2f(1, 1));
    for (int i = 0; i < 4; ++i) Frame();
    std::vector<cColor> vPixels;
    for (int y = 1; y < 16; ++y)
      for (int x = 1; x < 16; ++x) vPixels.push_back(Pixel(vImage.x + vSize.x * x / 16, vImage.y + vSize.y * y / 16));
    return vPixels;
  };
  const std::vector<cColor> vBefore = Draw();
  // Drawn twice alike: what follows compares frames, not the preview settling.
  const std::vector<cColor> vAgain = Draw();
  for (size_t i = 0; i < vAgain.size(); ++i) ASSERT_TRUE(Near(vAgain[i], vBefore[i], 2.0f / 255)) << "settling " << i;

  cTerrainBlendLayer* pLayer = pTerrain->CreateBlendLayer();
  ASSERT_NE(pLayer, nullptr);
  const struct {
    const char* msName;
    cMaterial* mpMaterial;
    iTexture* mpWeight;
  } kCases[] = {{"a red slot of weight 0", &red, pZero}, {"an empty layer", nullptr, nullptr}};
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.msName);
    pLayer->mvMaterials[0] = test.mpMaterial;
    pLayer->mpWeightTexture = test.mpWeight;
    const std::vector<cColor> vAfter = Draw();
    ASSERT_EQ(vAfter.size(), vBefore.size());
    for (size_t i = 0; i < vAfter.size(); ++i)
      EXPECT_TRUE(Near(vAfter[i], vBefore[i], 2.0f / 255)) << i << ": " << vAfter[i].ToString() << " was "
                                                              << vBefore[i].ToString();
  }
  // Weight 1: the ground the samples see turns red.
  pLayer->mvMaterials[0] = &red;
  pLayer->mpWeightTexture = pFull;
  const std::vector<cColor> vRed = Draw();
  int lRedder = 0;
  for (size_t i = 0; i < vRed.size(); ++i)
    if (vRed[i].r - vRed[i].g > vBefore[i].r - vBefore[i].g + 0.1f) ++lRedder;
  EXPECT_GT(lRedder, static_cast<int>(vRed.size()) / 4);

  pLayer->mvMaterials[0] = nullptr;
  pLayer->mpWeightTexture = nullptr;
  pTerrain->DestroyBlendLayer(pLayer);
  pTerrain->SetMaterialsChanged();
  Frame();
  for (iTexture* pTexture : {pRed, pZero, pFull}) pGraphics->DestroyTexture(pTexture);
}

}  // namespace
}  // namespace vyke
