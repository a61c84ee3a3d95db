// The height-map generate and import pop-ups in the running editor: their layout seen on the
// window with the filled-rectangle skin, the heights the three generators give, the raw and
// packed files read into the terrain, and the strokes they add that undo restores exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdWindowTerrainHeightmapGenerate.h"
#include "editor/terrain/EdWindowTerrainHeightmapImport.h"
#include "editor/map/VykeMap.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/Vertex.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Generate.h"
#include "engine/system/String.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class EdWindowTerrainHeightmapTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(LoadRectSkin());
    mpSet->SetSkin(mpSkin);
    auto* pMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(pMap, nullptr);
    mpTerrain = pMap->GetTerrain();
    ASSERT_NE(mpTerrain, nullptr);
    mpFiles = mHome.Folder().Path("hmaps");
    std::filesystem::create_directories(mpFiles);
  }
  template <class T>
  T* Open(T* apWindow) {
    mpEditor->ShowPopUp(apWindow, true);
    for (int i = 0; i < 3; ++i) Pass();
    return apWindow;
  }
  cEdWindowTerrainHeightmapGenerate* OpenGenerate() {
    return Open(mpTerrain->GetHeightMapLayer()->CreateGenerateWindow());
  }
  cEdWindowTerrainHeightmapImport* OpenImport() { return Open(mpTerrain->GetHeightMapLayer()->CreateImportWindow()); }
  // Makes the files written so far findable, as the file inputs look them up by name.
  void IndexFiles() { mpEngine->GetResources()->AddResourceDir(mpFiles.u16string(), false); }
  std::filesystem::path WriteRaw(const char* asName, const std::vector<float>& avValues) {
    const std::filesystem::path path = mpFiles / asName;
    FILE* pFile = std::fopen(path.c_str(), "wb");
    std::fwrite(avValues.data(), sizeof(float), avValues.size(), pFile);
    std::fclose(pFile);
    return path;
  }
  // An RGB image of w × h whose texel (x, y) is the bytes aTexel(x, y).
  template <class F>
  std::filesystem::path WriteImage(const char* asName, int alW, int alH, F aTexel) {
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(alW, alH, 1), ePixelFormat_RGB);
    unsigned char* pData = bitmap.GetData(0, 0)->mpData;
    for (int y = 0; y < alH; ++y)
      for (int x = 0; x < alW; ++x) aTexel(x, y, pData + (y * alW + x) * 3);
    const std::filesystem::path path = mpFiles / asName;
    EXPECT_TRUE(mpEngine->GetResources()->GetBitmapLoaderHandler()->SaveBitmap(&bitmap, path.u16string(), 0));
    return path;
  }
  cHeightMap* Heights() const { return static_cast<cHeightMap*>(mpTerrain->GetHeightMapLayer()->GetCurrentData()); }
  std::vector<float> HeightValues() const {
    const cHeightMap* pMap = Heights();
    const size_t lNum = static_cast<size_t>(pMap->GetSize().x * pMap->GetSize().y);
    return std::vector<float>(pMap->GetValues(), pMap->GetValues() + lNum);
  }
  static bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
  }
  cEdUndoContext* Undo() const { return mpEditor->GetActionHandler()->GetCurrentContext(); }
  cColor SkinColor(eGuiSkinGfx aType) const { return mpSkin->GetGfx(aType)->GetVertex(0).mCol; }
  // Fills the height map with a ramp so that a write is seen anywhere.
  // Written into the base state too, as a loaded map is.
  void Ramp() {
    cHeightMap ramp;
    ramp.SetSize(Heights()->GetSize());
    for (int y = 0; y < ramp.GetSize().y; ++y)
      for (int x = 0; x < ramp.GetSize().x; ++x) ramp.SetValue(x, y, 0.001f * static_cast<float>(x + y));
    mpTerrain->GetHeightMapLayer()->WriteRegion(&ramp, cVector2l(0, 0), true);
  }

  cEdTerrain* mpTerrain = nullptr;
  std::filesystem::path mpFiles;
};

// ---- Generation ----

TEST_F(EdWindowTerrainHeightmapTest, GenerateShowsOneGroupAndItsPreviewInTheWindow) {
  cEdWindowTerrainHeightmapGenerate* pWindow = OpenGenerate();
  ASSERT_NE(pWindow->GetTypeInput(), nullptr);
  EXPECT_EQ(pWindow->GetBGWidget()->GetSize(), cVector2f(470, 340));
  const char16_t* vTypes[] = {u"Flat", u"Fractal Noise", u"Sine"};
  ASSERT_EQ(pWindow->GetTypeInput()->GetNumValues(), 3);
  for (int lType = 0; lType < 3; ++lType) {
    EXPECT_EQ(pWindow->GetTypeInput()->GetValueString(lType), vTypes[lType]);
    // Each item carries its group, and the group its generator, of the item's kind.
    ASSERT_EQ(pWindow->GetTypeInput()->GetValueUserData(lType), pWindow->GetGroup(lType));
    const auto* pGenerator = static_cast<const iGenerator*>(pWindow->GetGroup(lType)->mpUserData);
    ASSERT_NE(pGenerator, nullptr);
    EXPECT_EQ(pGenerator->GetKind(), lType);
    pWindow->GetTypeInput()->SetValue(lType, true);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pWindow->GetGroup(i)->IsVisible(), i == lType) << lType << " " << i;
      EXPECT_EQ(pWindow->GetGroup(i)->IsEnabled(), i == lType) << lType << " " << i;
    }
  }
  // The noise inputs start from the default noise parameters.
  EXPECT_EQ(pWindow->GetNoiseTypeInput()->GetSelectedValueString(), u"Perlin");
  EXPECT_EQ(pWindow->GetOctavesInput()->GetValue(), 8);
  EXPECT_EQ(pWindow->GetOctaveMulInput()->GetValue(), 2);

  // Flat 0.3 is seen as a grey of 0.3 in the 250 × 250 preview at (200, 30), the apply button 10 below.
  pWindow->GetTypeInput()->SetValue(0, true);
  pWindow->GetHeightInput()->SetValue(0.3f, true);
  Pass();
  const cVector3f vOrigin = pWindow->GetBGWidget()->GetGlobalPosition();
  EXPECT_EQ(pWindow->GetPreviewImage()->GetLocalPosition(), cVector3f(200, 30, pWindow->GetPreviewImage()->GetLocalPosition().z));
  Shot();
  const float fIn = 1.0f / 255 * 3;
  for (const cVector2f& v : {cVector2f(205, 35), cVector2f(325, 155), cVector2f(445, 275)})
    EXPECT_TRUE(Near(Pixel(vOrigin.x + v.x, vOrigin.y + v.y), cColor(0.3f, 0.3f, 0.3f, 1), fIn)) << v.x << "," << v.y;
  const cColor kButton = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  EXPECT_TRUE(Near(Pixel(vOrigin.x + 206, vOrigin.y + 30 + 250 + 10 + 12), kButton, fIn));
  EXPECT_FALSE(Near(Pixel(vOrigin.x + 206, vOrigin.y + 30 + 250 + 5), kButton, fIn));

  // "Sine" drawn: one wave, sin(0.1 t), the other amplitudes 0. The texel (x, y) of the N × N preview
  // is seen at the pixel over its centre, row y from the top, in the grey of
  // (Sx + Sy) × 0.125 + 0.625; the texels read differ from those mirrored top to bottom.
  pWindow->GetTypeInput()->SetValue(2, true);
  pWindow->GetSineInput(0, 0)->SetValue(0.1f, true);
  pWindow->GetSineInput(0, 1)->SetValue(1, true);
  pWindow->GetSineInput(1, 1)->SetValue(0, true);
  pWindow->GetSineInput(2, 1)->SetValue(0, true);
  Pass();
  Shot();
  const int lN = mpTerrain->GetHeightMapSize();
  auto Grey = [](int x, int y) {
    return (std::sin(0.1f * static_cast<float>(x)) + std::sin(0.1f * static_cast<float>(y))) * 0.125f + 0.625f;
  };
  for (const cVector2l& v : {cVector2l(2, 16), cVector2l(lN - 17, lN / 2 + 8), cVector2l(16, lN - 4), cVector2l(lN / 2, 5)}) {
    const float fGrey = Grey(v.x, v.y);
    ASSERT_GT(std::fabs(fGrey - Grey(v.x, lN - 1 - v.y)), 0.05f) << v.x << "," << v.y;
    const float fX = std::floor(200 + (static_cast<float>(v.x) + 0.5f) * 250.0f / static_cast<float>(lN));
    const float fY = std::floor(30 + (static_cast<float>(v.y) + 0.5f) * 250.0f / static_cast<float>(lN));
    EXPECT_TRUE(Near(Pixel(vOrigin.x + fX, vOrigin.y + fY), cColor(fGrey, fGrey, fGrey, 1), 1.0f / 255 * 5))
        << v.x << "," << v.y << " " << fGrey << " seen " << Pixel(vOrigin.x + fX, vOrigin.y + fY).r;
  }
}

TEST_F(EdWindowTerrainHeightmapTest, GeneratedHeightsFollowTheGeneratorsAndStayInRange) {
  cEdWindowTerrainHeightmapGenerate* pWindow = OpenGenerate();
  cHeightMap* pPreview = pWindow->GetPreviewHeightMap();
  const int lN = mpTerrain->GetHeightMapSize();
  ASSERT_EQ(pPreview->GetSize(), cVector2l(lN, lN));

  // Flat: the height as it is, without the mapping of the other generators.
  pWindow->GetHeightInput()->SetValue(0.3f, true);
  for (int y = 0; y < lN; ++y)
    for (int x = 0; x < lN; ++x) ASSERT_EQ(pPreview->GetValue(x, y), 0.3f);

  // Sine: (Sx + Sy) × 0.125 + 0.625.
  pWindow->GetTypeInput()->SetValue(2, true);
  float fMin = 2, fMax = -1;
  for (int y = 0; y < lN; ++y)
    for (int x = 0; x < lN; ++x) {
      fMin = std::min(fMin, pPreview->GetValue(x, y));
      fMax = std::max(fMax, pPreview->GetValue(x, y));
    }
  EXPECT_GE(fMin, 0.40625f);
  EXPECT_LE(fMax, 0.84375f);
  auto S = [](float t) { return 0.5f * std::sin(0.05f * t) + 0.25f * std::cos(0.1f * t) + 0.125f * std::sin(0.2f * t + 1.5707964f); };
  EXPECT_NEAR(pPreview->GetValue(7, 20), (S(7) + S(20)) * 0.125f + 0.625f, 1e-6f);
  for (int i = 0; i < 3; ++i) pWindow->GetSineInput(i, 1)->SetValue(0, true);
  EXPECT_EQ(pPreview->GetValue(0, 0), 0.625f);
  EXPECT_EQ(pPreview->GetValue(lN - 1, lN / 2), 0.625f);

  // Noise: "Octaves" 2.7 sums 2 octaves of the generate module's noise at 1/60 of the texel.
  pWindow->GetTypeInput()->SetValue(1, true);
  pWindow->GetOctavesInput()->SetValue(2.7f, true);
  pWindow->GetStartAmplInput()->SetValue(0.5f, true);
  cFractalNoiseParams params;
  params.mlNumOfOctaves = 2;
  params.mfStartAmplitude = 0.5f;
  for (const cVector2l& v : {cVector2l(0, 0), cVector2l(13, 41), cVector2l(lN - 1, 3)}) {
    const float fNoise = mpEngine->GetGenerate()->FractalNoise2D(
        cVector2f(static_cast<float>(v.x), static_cast<float>(v.y)) * (1.0f / 60.0f), params);
    EXPECT_NEAR(pPreview->GetValue(v.x, v.y), std::clamp(fNoise * 0.5f + 0.5f, 0.0f, 1.0f), 1e-6f) << v.x << "," << v.y;
  }
  // An "Octave Mul" of 0 is held above 0, a big amplitude sum is held to [0, 1].
  pWindow->GetOctaveMulInput()->SetValue(0, true);
  EXPECT_GT(pWindow->GetOctaveMulInput()->GetValue(), 0);
  pWindow->GetStartAmplInput()->SetValue(1, true);
  pWindow->GetOctavesInput()->SetValue(8, true);
  for (int y = 0; y < lN; ++y)
    for (int x = 0; x < lN; ++x) {
      const float f = pPreview->GetValue(x, y);
      ASSERT_TRUE(f >= 0 && f <= 1) << x << "," << y << " " << f;
    }
  // No octave at all, or fewer than none, is flat zero noise: 0.5 at every texel.
  for (float fOctaves : {0.0f, 0.9f, -3.0f}) {
    pWindow->GetOctavesInput()->SetValue(fOctaves, true);
    for (int y = 0; y < lN; ++y)
      for (int x = 0; x < lN; ++x) ASSERT_EQ(pPreview->GetValue(x, y), 0.5f) << fOctaves << " " << x << "," << y;
  }
}

TEST_F(EdWindowTerrainHeightmapTest, ApplyAddsOneUndoableStrokeEachTime) {
  Ramp();
  const std::vector<float> vBefore = HeightValues();
  cEdWindowTerrainHeightmapGenerate* pWindow = OpenGenerate();
  const size_t lSteps = Undo()->GetUndoNum();
  pWindow->GetHeightInput()->SetValue(0.3f, true);
  pWindow->ApplyToTerrain();
  const std::vector<float> vFlat = HeightValues();
  for (float f : vFlat) ASSERT_EQ(f, 0.3f);
  pWindow->GetTypeInput()->SetValue(2, true);
  pWindow->ApplyToTerrain();
  EXPECT_EQ(Heights()->GetValue(7, 20), pWindow->GetPreviewHeightMap()->GetValue(7, 20));
  EXPECT_EQ(mpTerrain->GetEngineTerrain()->mpHeightMap->GetValue(7, 20), pWindow->GetPreviewHeightMap()->GetValue(7, 20));
  ASSERT_EQ(Undo()->GetUndoNum(), lSteps + 2);
  EXPECT_EQ(Undo()->GetLastUndo()->GetName(), u"Add stroke to layer");
  // The window stays open.
  Pass();
  EXPECT_TRUE(pWindow->IsActive());

  mpEditor->GetActionHandler()->Undo();
  EXPECT_TRUE(SameBits(HeightValues(), vFlat));
  mpEditor->GetActionHandler()->Undo();
  EXPECT_TRUE(SameBits(HeightValues(), vBefore));
}

// The preview keeps the size of its first showing: applied to a terrain made anew at another size,
// it is written from the corner (0, 0), cut where the terrain ends, and the rest of a larger
// terrain keeps its heights; each apply is one step that undo takes back.
TEST_F(EdWindowTerrainHeightmapTest, ApplyAfterTheTerrainChangedSizeWritesThePreviewFromTheCornerCutToTheTerrain) {
  cEdWindowTerrainHeightmapGenerate* pWindow = OpenGenerate();
  const int lN = mpTerrain->GetHeightMapSize();
  ASSERT_GE(lN, 8);
  // Sine with its defaults: (Sx + Sy) × 0.125 + 0.625, different at every texel read below.
  pWindow->GetTypeInput()->SetValue(2, true);
  auto S = [](float t) { return 0.5f * std::sin(0.05f * t) + 0.25f * std::cos(0.1f * t) + 0.125f * std::sin(0.2f * t + 1.5707964f); };
  auto Expected = [&](int x, int y) { return (S(static_cast<float>(x)) + S(static_cast<float>(y))) * 0.125f + 0.625f; };

  struct Case {
    int lSize;
    int lWritten;  // the side of the corner the preview covers
  };
  for (const Case& c : {Case{lN / 2, lN / 2}, Case{lN * 2, lN}}) {
    SCOPED_TRACE(c.lSize);
    mpTerrain->CreateNew(32, 32, c.lSize, 1, 10);
    ASSERT_EQ(mpTerrain->GetHeightMapLayer()->GetSize(), c.lSize);
    Ramp();
    const std::vector<float> vBefore = HeightValues();
    const size_t lSteps = Undo()->GetUndoNum();
    pWindow->ApplyToTerrain();
    ASSERT_EQ(Undo()->GetUndoNum(), lSteps + 1);
    EXPECT_EQ(pWindow->GetPreviewHeightMap()->GetSize(), cVector2l(lN, lN));
    ASSERT_EQ(Heights()->GetSize(), cVector2l(c.lSize, c.lSize));
    for (int y = 0; y < c.lSize; ++y)
      for (int x = 0; x < c.lSize; ++x) {
        const bool bWritten = x < c.lWritten && y < c.lWritten;
        const float fWant = bWritten ? Expected(x, y) : 0.001f * static_cast<float>(x + y);
        ASSERT_NEAR(Heights()->GetValue(x, y), fWant, 1e-6f) << x << "," << y;
      }
    // The engine's terrain takes the same heights.
    EXPECT_NEAR(mpTerrain->GetEngineTerrain()->mpHeightMap->GetValue(3, 5), Expected(3, 5), 1e-6f);
    mpEditor->GetActionHandler()->Undo();
    EXPECT_TRUE(SameBits(HeightValues(), vBefore));
  }
}

// Every preview replaces the texture and the gui element before it; the preview keeps the size it
// took at the first; the noise inputs each reach the noise; closing the window frees its height
// map, texture, element and widgets.
TEST_F(EdWindowTerrainHeightmapTest, EachPreviewReplacesItsTextureAndElementAndTheCloseFreesEverything) {
  cGraphics* pGraphics = mpEngine->GetGraphics();
  cGui* pGui = mpEngine->GetGui();
  // The editor's own widgets are all made once its first frames have run.
  for (int i = 0; i < 3; ++i) Pass();
  const size_t lTextures = pGraphics->GetTextureNum();
  const size_t lMaps = pGraphics->GetHeightMapNum();
  const size_t lWidgets = mpSet->GetWidgetList().size();
  cEdWindowTerrainHeightmapGenerate* pWindow = OpenGenerate();
  EXPECT_TRUE(pWindow->GetDestroyOnClose());
  EXPECT_EQ(pWindow->GetName(), u"Generate Heightmap");
  EXPECT_EQ(pGraphics->GetTextureNum(), lTextures + 1);
  EXPECT_EQ(pGraphics->GetHeightMapNum(), lMaps + 1);
  cGuiGfxElement* pGfx = pWindow->GetPreviewImage()->GetImage();
  ASSERT_NE(pGfx, nullptr);
  ASSERT_NE(pGfx->GetTexture(0), nullptr);
  EXPECT_EQ(pGfx->GetTexture(0)->GetName(), "Generated heightmap preview");
  EXPECT_EQ(pGfx->GetTexture(0)->GetType(), eTextureType_2D);
  ASSERT_EQ(pGfx->GetVertexVec().size(), 4u);
  cVector2f vMin(1e9f, 1e9f), vMax(-1e9f, -1e9f);
  for (const cVertex& v : pGfx->GetVertexVec()) {
    EXPECT_EQ(v.mCol, cColor(1, 1, 1, 1));
    vMin = cVector2f(std::fmin(vMin.x, v.mvTex.x), std::fmin(vMin.y, v.mvTex.y));
    vMax = cVector2f(std::fmax(vMax.x, v.mvTex.x), std::fmax(vMax.y, v.mvTex.y));
  }
  EXPECT_EQ(vMin, cVector2f(0, 0));
  EXPECT_EQ(vMax, cVector2f(1, 1));

  // Any input and any type: one texture, one live element, the one before it gone.
  const int lN = mpTerrain->GetHeightMapSize();
  // A terrain made anew at another size while the window is open leaves the preview's size.
  mpTerrain->CreateNew(32, 32, lN * 2, 1, 10);
  const auto Changes = std::vector<std::function<void()>>{
      [&] { pWindow->GetHeightInput()->SetValue(0.6f, true); },
      [&] { pWindow->GetTypeInput()->SetValue(1, true); },
      [&] { pWindow->GetNoiseTypeInput()->SetValueByUserValue(1, true); },
      [&] { pWindow->GetStartFreqInput()->SetValue(3, true); },
      [&] { pWindow->GetUseAbsInput()->SetValue(true, true); },
      [&] { pWindow->GetTypeInput()->SetValue(2, true); },
      [&] { pWindow->GetSineInput(1, 0)->SetValue(0.4f, true); },
  };
  for (size_t i = 0; i < Changes.size(); ++i) {
    SCOPED_TRACE(i);
    cGuiGfxElement* pBefore = pWindow->GetPreviewImage()->GetImage();
    Changes[i]();
    cGuiGfxElement* pAfter = pWindow->GetPreviewImage()->GetImage();
    ASSERT_NE(pAfter, nullptr);
    EXPECT_FALSE(pGui->IsGfxLive(pBefore));
    EXPECT_TRUE(pGui->IsGfxLive(pAfter));
    EXPECT_EQ(pAfter->GetTexture(0)->GetName(), "Generated heightmap preview");
    EXPECT_EQ(pGraphics->GetTextureNum(), lTextures + 1);
    EXPECT_EQ(pWindow->GetPreviewHeightMap()->GetSize(), cVector2l(lN, lN));
  }

  // Cubic noise from a start frequency of 3, summed as absolute values: the generate module's.
  pWindow->GetTypeInput()->SetValue(1, true);
  cFractalNoiseParams params;
  params.mNoiseType = eNoiseType_Cubic;
  params.mfStartFrequency = 3;
  params.mbUseAbsResult = true;
  for (const cVector2l& v : {cVector2l(0, 0), cVector2l(13, 41), cVector2l(lN - 1, 3)}) {
    const float fNoise = mpEngine->GetGenerate()->FractalNoise2D(
        cVector2f(static_cast<float>(v.x), static_cast<float>(v.y)) * (1.0f / 60.0f), params);
    EXPECT_NEAR(pWindow->GetPreviewHeightMap()->GetValue(v.x, v.y), std::clamp(fNoise * 0.5f + 0.5f, 0.0f, 1.0f),
                1e-6f)
        << v.x << "," << v.y;
  }
  const char16_t* vNoiseTypes[] = {u"Cosine", u"Cubic", u"Perlin"};
  ASSERT_EQ(pWindow->GetNoiseTypeInput()->GetNumValues(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pWindow->GetNoiseTypeInput()->GetValueString(i), vNoiseTypes[i]);
    EXPECT_EQ(pWindow->GetNoiseTypeInput()->GetValueUserValue(i), i);
  }

  cGuiGfxElement* pLast = pWindow->GetPreviewImage()->GetImage();
  pWindow->SetActive(false);
  for (int i = 0; i < 3; ++i) Pass();
  const auto& lstPopUps = mpEditor->GetWindowHandler()->GetPopUps();
  EXPECT_EQ(std::find(lstPopUps.begin(), lstPopUps.end(), pWindow), lstPopUps.end());
  EXPECT_FALSE(pGui->IsGfxLive(pLast));
  EXPECT_EQ(pGraphics->GetTextureNum(), lTextures);
  EXPECT_EQ(pGraphics->GetHeightMapNum(), lMaps);
  EXPECT_EQ(mpSet->GetWidgetList().size(), lWidgets);
}

// The inputs of each group as made: their labels, steps, bounds and places, and the noise defaults
// of a default noise; the first preview is the flat group's at height 0; "Octave Mul" reaches the
// noise, and "Use Abs results" switched back off sums the signed noise again.
TEST_F(EdWindowTerrainHeightmapTest, EachGroupsInputsAreMadeAsListedAndEachReachesThePreview) {
  cEdWindowTerrainHeightmapGenerate* pWindow = OpenGenerate();
  ASSERT_NE(pWindow->GetTypeInput(), nullptr);
  cHeightMap* pPreview = pWindow->GetPreviewHeightMap();
  const int lN = mpTerrain->GetHeightMapSize();
  // The first preview: "Flat" selected, its group alone shown, every texel at the height 0.
  EXPECT_EQ(pWindow->GetTypeInput()->GetValue(), 0);
  EXPECT_TRUE(pWindow->GetGroup(0)->IsVisible());
  EXPECT_FALSE(pWindow->GetGroup(1)->IsVisible());
  ASSERT_NE(pWindow->GetPreviewImage()->GetImage(), nullptr);
  EXPECT_FLOAT_EQ(pWindow->GetHeightInput()->GetValue(), 0);
  for (const cVector2l& v : {cVector2l(0, 0), cVector2l(lN / 2, 3), cVector2l(lN - 1, lN - 1)})
    EXPECT_EQ(pPreview->GetValue(v.x, v.y), 0.0f) << v.x << "," << v.y;

  struct Case {
    cEdInputNumber* pInput;
    const char16_t* sLabel;
    float fStep;  // 0: no up/down buttons
    float fDefault;
    float fLow, fHigh;  // the value kept for -5 and for 5
    int lGroup;
  };
  const Case vCases[] = {
      {pWindow->GetHeightInput(), u"Height", 0.1f, 0, 0, 1, 0},
      {pWindow->GetOctavesInput(), u"Octaves", 1, 8, -5, 5, 1},
      {pWindow->GetOctaveMulInput(), u"Octave Mul", 0.1f, 2, 0.1f, 5, 1},
      {pWindow->GetStartFreqInput(), u"Start Freq", 0.1f, 1, -5, 5, 1},
      {pWindow->GetStartAmplInput(), u"Start Ampl", 0.1f, 1, 0, 1, 1},
      {pWindow->GetSineInput(0, 0), u"1st Freq", 0, 0.05f, -5, 5, 2},
      {pWindow->GetSineInput(0, 1), u"1st Amp", 0, 0.5f, -5, 5, 2},
      {pWindow->GetSineInput(1, 0), u"2nd Freq", 0, 0.1f, -5, 5, 2},
      {pWindow->GetSineInput(1, 1), u"2nd Amp", 0, 0.25f, -5, 5, 2},
      {pWindow->GetSineInput(2, 0), u"3rd Freq", 0, 0.2f, -5, 5, 2},
      {pWindow->GetSineInput(2, 1), u"3rd Amp", 0, 0.125f, -5, 5, 2},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.sLabel));
    ASSERT_NE(c.pInput, nullptr);
    ASSERT_NE(c.pInput->GetLabelWidget(), nullptr);
    EXPECT_EQ(c.pInput->GetLabelWidget()->GetText(), c.sLabel);
    EXPECT_EQ(c.pInput->GetHandle()->GetParent(), pWindow->GetGroup(c.lGroup));
    EXPECT_FLOAT_EQ(c.pInput->GetValue(), c.fDefault);
    auto* pBox = static_cast<cWidgetTextBox*>(c.pInput->GetInputWidget(0));
    EXPECT_FLOAT_EQ(pBox->GetNumericAdd(), c.fStep);
    EXPECT_EQ(pBox->GetShowButtons(), c.fStep != 0);
    c.pInput->SetValue(-5, true);
    EXPECT_FLOAT_EQ(c.pInput->GetValue(), c.fLow);
    c.pInput->SetValue(5, true);
    EXPECT_FLOAT_EQ(c.pInput->GetValue(), c.fHigh);
    c.pInput->SetValue(c.fDefault, true);
  }
  // A height over 1 is held to 1, and the whole preview follows.
  pWindow->GetHeightInput()->SetValue(5, true);
  EXPECT_EQ(pPreview->GetValue(lN - 1, 0), 1.0f);
  // The other two noise inputs, by label and default.
  EXPECT_EQ(pWindow->GetNoiseTypeInput()->GetLabelWidget()->GetText(), u"Noise Type");
  EXPECT_EQ(pWindow->GetUseAbsInput()->GetLabelWidget()->GetText(), u"Use Abs results");
  EXPECT_FALSE(pWindow->GetUseAbsInput()->GetValue());
  EXPECT_EQ(pWindow->GetTypeInput()->GetLabelWidget()->GetText(), u"Generation Type");

  // Places: "Generation Type" at (10, 30), the groups on the window's root 10 under it at x = 10;
  // "Octave Mul" right of "Octaves", "Start Freq" under it, "Start Ampl" right of that, the check
  // box under "Start Freq"; each sine row a frequency with its amplitude to the right.
  const iWidget* pType = pWindow->GetTypeInput()->GetHandle();
  EXPECT_EQ(pType->GetLocalPosition().x, 10);
  EXPECT_EQ(pType->GetLocalPosition().y, 30);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pWindow->GetGroup(i)->GetParent(), pWindow->GetBGWidget()) << i;
    EXPECT_EQ(pWindow->GetGroup(i)->GetLocalPosition().x, 10) << i;
    EXPECT_FLOAT_EQ(pWindow->GetGroup(i)->GetLocalPosition().y, 30 + pType->GetSize().y + 10) << i;
  }
  auto RightOf = [](iEdInput* apA, iEdInput* apB) {
    const iWidget* a = apA->GetHandle();
    const iWidget* b = apB->GetHandle();
    return b->GetLocalPosition().y == a->GetLocalPosition().y &&
           b->GetLocalPosition().x >= a->GetLocalPosition().x + a->GetSize().x;
  };
  auto Under = [](iEdInput* apA, iEdInput* apB) {
    const iWidget* a = apA->GetHandle();
    const iWidget* b = apB->GetHandle();
    return b->GetLocalPosition().x == a->GetLocalPosition().x &&
           b->GetLocalPosition().y >= a->GetLocalPosition().y + a->GetSize().y;
  };
  EXPECT_TRUE(Under(pWindow->GetNoiseTypeInput(), pWindow->GetOctavesInput()));
  EXPECT_TRUE(RightOf(pWindow->GetOctavesInput(), pWindow->GetOctaveMulInput()));
  EXPECT_TRUE(Under(pWindow->GetOctavesInput(), pWindow->GetStartFreqInput()));
  EXPECT_TRUE(RightOf(pWindow->GetStartFreqInput(), pWindow->GetStartAmplInput()));
  EXPECT_TRUE(Under(pWindow->GetStartFreqInput(), pWindow->GetUseAbsInput()));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(RightOf(pWindow->GetSineInput(i, 0), pWindow->GetSineInput(i, 1))) << i;
    if (i > 0) {
      EXPECT_TRUE(Under(pWindow->GetSineInput(i - 1, 0), pWindow->GetSineInput(i, 0))) << i;
    }
  }
  EXPECT_EQ(pWindow->GetApplyButton()->GetSize(), cVector2f(250, 25));
  EXPECT_EQ(pWindow->GetApplyButton()->GetText(), u"Apply to Terrain");

  // "Octave Mul" 3, then "Use Abs results" on and off again: each preview is the generate
  // module's noise with those parameters.
  pWindow->GetTypeInput()->SetValue(1, true);
  auto ExpectNoise = [&](const cFractalNoiseParams& aParams) {
    for (const cVector2l& v : {cVector2l(0, 0), cVector2l(13, 41), cVector2l(lN - 1, 3)}) {
      const float fNoise = mpEngine->GetGenerate()->FractalNoise2D(
          cVector2f(static_cast<float>(v.x), static_cast<float>(v.y)) * (1.0f / 60.0f), aParams);
      EXPECT_NEAR(pPreview->GetValue(v.x, v.y), std::clamp(fNoise * 0.5f + 0.5f, 0.0f, 1.0f), 1e-6f)
          << v.x << "," << v.y;
    }
  };
  cFractalNoiseParams params;
  params.mfOctaveMul = 3;
  params.mfStartAmplitude = 0.5f;
  pWindow->GetStartAmplInput()->SetValue(0.5f, true);
  pWindow->GetOctaveMulInput()->SetValue(3, true);
  ExpectNoise(params);
  pWindow->GetUseAbsInput()->SetValue(true, true);
  params.mbUseAbsResult = true;
  ExpectNoise(params);
  pWindow->GetUseAbsInput()->SetValue(false, true);
  params.mbUseAbsResult = false;
  ExpectNoise(params);
}

// ---- Import ----

TEST_F(EdWindowTerrainHeightmapTest, ImportShowsItsGroupsAndSizes) {
  cEdWindowTerrainHeightmapImport* pWindow = OpenImport();
  ASSERT_NE(pWindow->GetTypeInput(), nullptr);
  EXPECT_EQ(pWindow->GetBGWidget()->GetSize(), cVector2f(470, 380));
  EXPECT_EQ(pWindow->GetTypeInput()->GetValueString(0), u"Packed RGB");
  EXPECT_EQ(pWindow->GetTypeInput()->GetValueString(1), u"Raw data");
  // Only the selected type's group is shown and takes input; both sit 20 right of "Import Type", level with it.
  iWidget* pTypeHandle = pWindow->GetTypeInput()->GetHandle();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pWindow->GetGroup(i)->GetLocalPosition().x, pTypeHandle->GetLocalPosition().x + pTypeHandle->GetSize().x + 20);
    EXPECT_EQ(pWindow->GetGroup(i)->GetLocalPosition().y, pTypeHandle->GetLocalPosition().y);
  }
  EXPECT_TRUE(pWindow->GetGroup(0)->IsVisible());
  EXPECT_TRUE(pWindow->GetGroup(0)->IsEnabled());
  EXPECT_FALSE(pWindow->GetGroup(1)->IsVisible());
  EXPECT_FALSE(pWindow->GetGroup(1)->IsEnabled());
  pWindow->GetTypeInput()->SetValue(1, true);
  EXPECT_FALSE(pWindow->GetGroup(0)->IsVisible());
  EXPECT_FALSE(pWindow->GetGroup(0)->IsEnabled());
  EXPECT_TRUE(pWindow->GetGroup(1)->IsVisible());
  EXPECT_TRUE(pWindow->GetGroup(1)->IsEnabled());
  EXPECT_EQ(pWindow->GetSizeInput()->GetSelectedUserValue(), 8);
  EXPECT_EQ(pWindow->GetSizeInput()->GetValueUserValue(pWindow->GetSizeInput()->GetNumValues() - 1), 4096);
  // A non-modal pop-up; the raw input picks "Raw file"s ending in .raw, the packed one 2D textures.
  EXPECT_EQ(pWindow->GetName(), u"Import Heightmap");
  EXPECT_FALSE(pWindow->IsModal());
  EXPECT_EQ(pWindow->GetRawFileInput()->GetCategory(), u"Raw file");
  EXPECT_EQ(pWindow->GetRawFileInput()->GetFilters(), tWStringVec{u"*.raw"});
  EXPECT_EQ(pWindow->GetPackedFileInput()->GetTextureType(), 1);
  // Neither picker is given a start folder: both open in the editor's working folder.
  const tWString sWorking = cString::GetFilePathW(mpEditor->GetWorkingDir());
  EXPECT_EQ(pWindow->GetRawFileInput()->GetStartFolder(), sWorking);
  EXPECT_EQ(pWindow->GetPackedFileInput()->GetStartFolder(), sWorking);
  // "Import Type" sits at (10, 30); any other input is handled too, and changes nothing.
  EXPECT_EQ(pWindow->GetTypeInput()->GetHandle()->GetLocalPosition().x, 10);
  EXPECT_EQ(pWindow->GetTypeInput()->GetHandle()->GetLocalPosition().y, 30);
  EXPECT_TRUE(pWindow->OnInputValueChange(nullptr));
  // The labels of both groups' inputs and the button's caption.
  const struct {
    iEdInput* pInput;
    const char16_t* sLabel;
  } vLabels[] = {{pWindow->GetTypeInput(), u"Import Type"},
                 {pWindow->GetPackedFileInput(), u"File"},
                 {pWindow->GetRawFileInput(), u"File"},
                 {pWindow->GetSizeInput(), u"Size"}};
  for (const auto& c : vLabels) {
    ASSERT_NE(c.pInput->GetLabelWidget(), nullptr) << cString::To8Char(c.sLabel);
    EXPECT_EQ(c.pInput->GetLabelWidget()->GetText(), c.sLabel);
  }
  EXPECT_EQ(pWindow->GetImportButton()->GetText(), u"Import");
  // The packed "File" sits in the packed group, the raw "File" and "Size" in the raw one.
  EXPECT_EQ(pWindow->GetPackedFileInput()->GetHandle()->GetParent(), pWindow->GetGroup(0));
  EXPECT_EQ(pWindow->GetRawFileInput()->GetHandle()->GetParent(), pWindow->GetGroup(1));
  EXPECT_EQ(pWindow->GetSizeInput()->GetHandle()->GetParent(), pWindow->GetGroup(1));

  // Without a file the preview is empty; the import button sits 5 below the 250-high preview.
  Pass();
  Shot();
  const cVector3f vPreview = pWindow->GetPreviewImage()->GetGlobalPosition();
  const cColor kButton = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  EXPECT_TRUE(Near(Pixel(vPreview.x + 6, vPreview.y + 250 + 5 + 12), kButton, 3.0f / 255));
  EXPECT_FALSE(Near(Pixel(vPreview.x + 6, vPreview.y + 252), kButton, 3.0f / 255));
  // The button is 250 wide and 25 high.
  EXPECT_TRUE(Near(Pixel(vPreview.x + 244, vPreview.y + 255 + 20), kButton, 3.0f / 255));
  EXPECT_FALSE(Near(Pixel(vPreview.x + 256, vPreview.y + 255 + 12), kButton, 3.0f / 255));
  EXPECT_FALSE(Near(Pixel(vPreview.x + 125, vPreview.y + 255 + 28), kButton, 3.0f / 255));
}

// Each load shows the map through a new 2D texture "Imported heightmap preview", the one before it
// destroyed; the pop-up is destroyed when it closes; "Size" sits right of the raw "File".
TEST_F(EdWindowTerrainHeightmapTest, EachLoadMakesANewNamedPreviewTextureAndTheWindowGoesOnClose) {
  WriteImage("half.png", 64, 64, [](int, int, unsigned char* p) { p[0] = 128, p[1] = 0, p[2] = 0; });
  IndexFiles();
  cEdWindowTerrainHeightmapImport* pWindow = OpenImport();
  EXPECT_TRUE(pWindow->GetDestroyOnClose());
  const iTexture* pEmpty = pWindow->GetPreviewTexture();
  ASSERT_NE(pEmpty, nullptr);
  EXPECT_EQ(pEmpty->GetName(), "Imported heightmap preview");
  const int lTextures = static_cast<int>(mpEngine->GetGraphics()->GetTextureNum());
  pWindow->GetPackedFileInput()->SetValueString(u"half.png", true);
  const iTexture* pShown = pWindow->GetPreviewTexture();
  ASSERT_NE(pShown, nullptr);
  EXPECT_EQ(pShown->GetName(), "Imported heightmap preview");
  EXPECT_EQ(pShown->GetType(), eTextureType_2D);
  EXPECT_EQ(pShown->GetWidth(), 64);
  ASSERT_NE(pWindow->GetPreviewImage()->GetImage(), nullptr);
  EXPECT_EQ(pWindow->GetPreviewImage()->GetImage()->GetTexture(0), pShown);
  EXPECT_EQ(static_cast<int>(mpEngine->GetGraphics()->GetTextureNum()), lTextures);
  // The image's element goes with its texture: the next load gives the image a new one and the
  // gui destroys the one before, and every element the window made goes with the window.
  cGui* pGui = mpEngine->GetGui();
  cGuiGfxElement* pFirstGfx = pWindow->GetPreviewImage()->GetImage();
  ASSERT_TRUE(pGui->IsGfxLive(pFirstGfx));
  pWindow->GetPackedFileInput()->SetValueString(u"half.png", true);
  cGuiGfxElement* pSecondGfx = pWindow->GetPreviewImage()->GetImage();
  ASSERT_NE(pSecondGfx, nullptr);
  EXPECT_EQ(pSecondGfx->GetTexture(0), pWindow->GetPreviewTexture());
  EXPECT_FALSE(pGui->IsGfxLive(pFirstGfx));
  EXPECT_TRUE(pGui->IsGfxLive(pSecondGfx));
  // Each load replaces the imported map: the graphics module holds one, and none once the window goes.
  cGraphics* pGraphics = mpEngine->GetGraphics();
  const size_t lMaps = pGraphics->GetHeightMapNum();
  ASSERT_GE(lMaps, 1u);
  pWindow->GetPackedFileInput()->SetValueString(u"half.png", true);
  EXPECT_EQ(pGraphics->GetHeightMapNum(), lMaps);
  pWindow->GetTypeInput()->SetValue(1, true);
  pWindow->GetRawFileInput()->SetValueString(u"nowhere.raw", true);
  EXPECT_EQ(pGraphics->GetHeightMapNum(), lMaps - 1);
  pWindow->GetTypeInput()->SetValue(0, true);
  pWindow->GetPackedFileInput()->SetValueString(u"half.png", true);
  EXPECT_EQ(pGraphics->GetHeightMapNum(), lMaps);

  iWidget* pFile = pWindow->GetRawFileInput()->GetHandle();
  iWidget* pSize = pWindow->GetSizeInput()->GetHandle();
  EXPECT_GE(pSize->GetLocalPosition().x, pFile->GetLocalPosition().x + pFile->GetSize().x);
  EXPECT_EQ(pSize->GetLocalPosition().y, pFile->GetLocalPosition().y);

  cGuiGfxElement* pLastGfx = pWindow->GetPreviewImage()->GetImage();
  ASSERT_TRUE(pGui->IsGfxLive(pLastGfx));
  pWindow->SetActive(false);
  for (int i = 0; i < 3; ++i) Pass();
  const auto& lstPopUps = mpEditor->GetWindowHandler()->GetPopUps();
  EXPECT_EQ(std::find(lstPopUps.begin(), lstPopUps.end(), pWindow), lstPopUps.end());
  EXPECT_EQ(static_cast<int>(mpEngine->GetGraphics()->GetTextureNum()), lTextures - 1);
  EXPECT_EQ(pGraphics->GetHeightMapNum(), lMaps - 1);
  EXPECT_FALSE(pGui->IsGfxLive(pLastGfx));
}

TEST_F(EdWindowTerrainHeightmapTest, ARawFileWritesOnlyItsCornerClampedAndUndoRestoresIt) {
  mpTerrain->CreateNew(32, 32, 512, 1, 10);
  Ramp();
  const std::vector<float> vBefore = HeightValues();
  std::vector<float> vRaw(256 * 256);
  for (size_t i = 0; i < vRaw.size(); ++i) vRaw[i] = 0.25f + static_cast<float>(i % 256) / 1024.0f;
  vRaw[3] = std::numeric_limits<float>::quiet_NaN();
  vRaw[4] = 7;
  vRaw[5] = -2;
  WriteRaw("cliff.raw", vRaw);
  IndexFiles();

  cEdWindowTerrainHeightmapImport* pWindow = OpenImport();
  pWindow->GetTypeInput()->SetValue(1, true);
  pWindow->GetSizeInput()->SetValueByUserValue(256, true);
  pWindow->GetRawFileInput()->SetValueString(u"cliff.raw", true);
  ASSERT_NE(pWindow->GetImportedHeightMap(), nullptr);
  EXPECT_EQ(pWindow->GetImportedHeightMap()->GetSize(), cVector2l(256, 256));
  // Another size reads the same file again: 128 × 128 of its first floats.
  pWindow->GetSizeInput()->SetValueByUserValue(128, true);
  ASSERT_NE(pWindow->GetImportedHeightMap(), nullptr);
  EXPECT_EQ(pWindow->GetImportedHeightMap()->GetSize(), cVector2l(128, 128));
  EXPECT_EQ(pWindow->GetImportedHeightMap()->GetValue(0, 1), vRaw[128]);
  pWindow->GetSizeInput()->SetValueByUserValue(256, true);

  const size_t lSteps = Undo()->GetUndoNum();
  pWindow->ImportToTerrain();
  EXPECT_EQ(Undo()->GetUndoNum(), lSteps + 1);
  const cHeightMap* pMap = Heights();
  EXPECT_EQ(pMap->GetValue(3, 0), 0.0f);
  EXPECT_EQ(pMap->GetValue(4, 0), 1.0f);
  EXPECT_EQ(pMap->GetValue(5, 0), 0.0f);
  int lWrong = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      if (y == 0 && x >= 3 && x <= 5) continue;
      const float fWant = x < 256 && y < 256 ? vRaw[static_cast<size_t>(y * 256 + x)] : vBefore[static_cast<size_t>(y * 512 + x)];
      if (pMap->GetValue(x, y) != fWant) ++lWrong;
    }
  EXPECT_EQ(lWrong, 0);
  // Importing closes the window.
  for (int i = 0; i < 3; ++i) Pass();
  const auto& lstPopUps = mpEditor->GetWindowHandler()->GetPopUps();
  EXPECT_EQ(std::find(lstPopUps.begin(), lstPopUps.end(), pWindow), lstPopUps.end());

  mpEditor->GetActionHandler()->Undo();
  EXPECT_TRUE(SameBits(HeightValues(), vBefore));
}

TEST_F(EdWindowTerrainHeightmapTest, PackedImagesPackTheHeightAreCutAtTheTerrainAndMustBeSquare) {
  // The terrain is 64 texels; the image 128, with R 128 (0.5) left of x = 32, R 64 G 128 (0.25 + 1/512) right.
  ASSERT_EQ(mpTerrain->GetHeightMapSize(), 64);
  Ramp();
  const std::vector<float> vBefore = HeightValues();
  WriteImage("wide.png", 128, 128, [](int x, int, unsigned char* p) {
    p[0] = x < 32 ? 128 : 64;
    p[1] = x < 32 ? 0 : 128;
    p[2] = 0;
  });
  WriteImage("flat.png", 128, 64, [](int, int, unsigned char* p) { p[0] = 200, p[1] = 0, p[2] = 0; });
  WriteImage("odd.png", 48, 48, [](int, int, unsigned char* p) { p[0] = 200, p[1] = 0, p[2] = 0; });
  IndexFiles();

  cEdWindowTerrainHeightmapImport* pWindow = OpenImport();
  for (const char16_t* sRefused : {u"flat.png", u"odd.png"}) {
    pWindow->GetPackedFileInput()->SetValueString(sRefused, true);
    EXPECT_EQ(pWindow->GetImportedHeightMap(), nullptr) << cString::To8Char(sRefused);
  }
  pWindow->GetPackedFileInput()->SetValueString(u"wide.png", true);
  ASSERT_NE(pWindow->GetImportedHeightMap(), nullptr);
  EXPECT_EQ(pWindow->GetImportedHeightMap()->GetSize(), cVector2l(128, 128));
  EXPECT_EQ(pWindow->GetImportedHeightMap()->GetValue(0, 0), 0.5f);
  // The 128 texels fill the 250-wide preview: its left quarter is 0.5 grey, its right half 0.25.
  Pass();
  Shot();
  const cVector3f vPreview = pWindow->GetPreviewImage()->GetGlobalPosition();
  EXPECT_TRUE(Near(Pixel(vPreview.x + 20, vPreview.y + 125), cColor(0.5f, 0.5f, 0.5f, 1), 3.0f / 255));
  EXPECT_TRUE(Near(Pixel(vPreview.x + 200, vPreview.y + 125), cColor(0.252f, 0.252f, 0.252f, 1), 3.0f / 255));
  pWindow->ImportToTerrain();
  const cHeightMap* pMap = Heights();
  ASSERT_EQ(pMap->GetSize(), cVector2l(64, 64));
  EXPECT_EQ(pMap->GetValue(0, 0), 0.5f);
  EXPECT_EQ(pMap->GetValue(31, 63), 0.5f);
  EXPECT_EQ(pMap->GetValue(32, 0), 0.25f + 128.0f / 65536.0f);
  EXPECT_EQ(pMap->GetValue(63, 63), 0.25f + 128.0f / 65536.0f);

  mpEditor->GetActionHandler()->Undo();
  EXPECT_TRUE(SameBits(HeightValues(), vBefore));
}

TEST_F(EdWindowTerrainHeightmapTest, AMissingFileImportsNothing) {
  Ramp();
  const std::vector<float> vBefore = HeightValues();
  cEdWindowTerrainHeightmapImport* pWindow = OpenImport();
  pWindow->GetTypeInput()->SetValue(1, true);
  pWindow->GetRawFileInput()->SetValueString(u"nowhere.raw", true);
  EXPECT_EQ(pWindow->GetImportedHeightMap(), nullptr);
  const size_t lSteps = Undo()->GetUndoNum();
  pWindow->ImportToTerrain();
  EXPECT_EQ(Undo()->GetUndoNum(), lSteps);
  EXPECT_TRUE(SameBits(HeightValues(), vBefore));
}

// The preview sits 20 right of "Import Type" and 20 below it, seen on the screen with a grey image
// loaded; a file that is then not found is logged, empties the preview, and the window's own
// "Import" button, clicked, adds no step and closes the window.
TEST_F(EdWindowTerrainHeightmapTest, AFileNotFoundAfterAGoodOneEmptiesThePreviewAndIsLogged) {
  Ramp();
  const std::vector<float> vBefore = HeightValues();
  WriteImage("half.png", 64, 64, [](int, int, unsigned char* p) { p[0] = 128, p[1] = 0, p[2] = 0; });
  IndexFiles();
  cEdWindowTerrainHeightmapImport* pWindow = OpenImport();
  pWindow->GetPackedFileInput()->SetValueString(u"half.png", true);
  ASSERT_NE(pWindow->GetImportedHeightMap(), nullptr);
  Pass();
  Shot();
  const cVector3f vBG = pWindow->GetBGWidget()->GetGlobalPosition();
  const cVector2f vType = pWindow->GetTypeInput()->GetHandle()->GetSize();
  const cVector2f vPreview(vBG.x + 10 + vType.x + 20, vBG.y + 30 + vType.y + 20);
  const cColor kGrey(0.5f, 0.5f, 0.5f, 1);
  EXPECT_TRUE(Near(Pixel(vPreview.x + 2, vPreview.y + 2), kGrey, 3.0f / 255));
  EXPECT_TRUE(Near(Pixel(vPreview.x + 247, vPreview.y + 247), kGrey, 3.0f / 255));
  EXPECT_FALSE(Near(Pixel(vPreview.x - 3, vPreview.y + 125), kGrey, 3.0f / 255));
  EXPECT_FALSE(Near(Pixel(vPreview.x + 125, vPreview.y - 3), kGrey, 3.0f / 255));

  struct {
    const char* mpName;
    int mlType;
    const char* mpLine;
  } vCases[] = {{"packed", 0, "Could not find height map packed rgb file 'nowhere.png'\n"},
                {"raw", 1, "Could not find height map raw file 'nowhere.raw'\n"}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpName);
    pWindow->GetPackedFileInput()->SetValueString(u"half.png", true);
    ASSERT_NE(pWindow->GetImportedHeightMap(), nullptr);
    pWindow->GetTypeInput()->SetValue(c.mlType, true);
    test::cLogCapture log;
    if (c.mlType == 0)
      pWindow->GetPackedFileInput()->SetValueString(u"nowhere.png", true);
    else
      pWindow->GetRawFileInput()->SetValueString(u"nowhere.raw", true);
    EXPECT_EQ(pWindow->GetImportedHeightMap(), nullptr);
    EXPECT_EQ(log.CountContaining(c.mpLine), 1) << "log lines: " << log.Lines().size();
    Pass();
    Shot();
    EXPECT_FALSE(Near(Pixel(vPreview.x + 125, vPreview.y + 125), kGrey, 3.0f / 255));
  }

  // The button, pressed with the mouse in the window.
  const size_t lSteps = Undo()->GetUndoNum();
  const cVector3f vButton = pWindow->GetImportButton()->GetGlobalPosition();
  const cVector2l vAt = ToWindow(cVector2f(vButton.x + 125, vButton.y + 12));
  mpEngine->GetGui()->ForwardMouseMove(vAt, cVector2l(0, 0));
  Pass();
  mpEngine->GetGui()->ForwardMouseDown(eGuiMouseButton_Left);
  Pass();
  mpEngine->GetGui()->ForwardMouseUp(eGuiMouseButton_Left);
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(Undo()->GetUndoNum(), lSteps);
  EXPECT_TRUE(SameBits(HeightValues(), vBefore));
  const auto& lstPopUps = mpEditor->GetWindowHandler()->GetPopUps();
  EXPECT_EQ(std::find(lstPopUps.begin(), lstPopUps.end(), pWindow), lstPopUps.end());
}

// A file that is found but does not load (an image that is not one, a raw file too short for the
// size chosen) is logged, leaves no map and an empty preview; the window's "Import" button then
// adds nothing. With a good raw file loaded, the same button, clicked, writes it as one step.
TEST_F(EdWindowTerrainHeightmapTest, AFileThatDoesNotLoadImportsNothingAndTheButtonImportsAGoodOne) {
  Ramp();
  const std::vector<float> vBefore = HeightValues();
  {
    FILE* pFile = std::fopen((mpFiles / "broken.png").c_str(), "wb");
    std::fputs("not an image at all", pFile);
    std::fclose(pFile);
  }
  WriteRaw("short.raw", std::vector<float>(8 * 8 - 1, 0.5f));
  WriteRaw("good.raw", std::vector<float>(8 * 8, 0.75f));
  WriteRaw("gone.raw", std::vector<float>(8 * 8, 0.5f));
  {
    // A DXT1 image of 4 × 4 texels: the 128-byte header and one 8-byte block.
    uint32_t vHeader[32] = {};
    std::memcpy(&vHeader[0], "DDS ", 4);
    vHeader[1] = 124;
    vHeader[2] = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000;
    vHeader[3] = 4, vHeader[4] = 4, vHeader[5] = 8, vHeader[7] = 1;
    vHeader[19] = 32, vHeader[20] = 0x4;
    std::memcpy(&vHeader[21], "DXT1", 4);
    vHeader[27] = 0x1000;
    const unsigned char vBlock[8] = {0xff, 0xff, 0, 0, 0, 0, 0, 0};
    FILE* pFile = std::fopen((mpFiles / "block.dds").c_str(), "wb");
    std::fwrite(vHeader, sizeof(vHeader), 1, pFile);
    std::fwrite(vBlock, sizeof(vBlock), 1, pFile);
    std::fclose(pFile);
  }
  IndexFiles();
  // Found when the folder was read, gone when the file is opened.
  std::filesystem::remove(mpFiles / "gone.raw");
  cEdWindowTerrainHeightmapImport* pWindow = OpenImport();
  const struct {
    const char* mpName;
    int mlType;
    const char16_t* mpFile;
    const char* mpLine;
  } vCases[] = {{"packed", 0, u"broken.png", "Could not load height map packed rgb file '"},
                {"raw", 1, u"short.raw", "Height map raw file '"},
                {"compressed", 0, u"block.dds", "Cannot load height map from compressed bitmap "},
                {"unreadable raw", 1, u"gone.raw", "Could not load height map raw file '"}};
  const size_t lSteps = Undo()->GetUndoNum();
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpName);
    pWindow->GetTypeInput()->SetValue(c.mlType, true);
    test::cLogCapture log;
    if (c.mlType == 0)
      pWindow->GetPackedFileInput()->SetValueString(c.mpFile, true);
    else
      pWindow->GetRawFileInput()->SetValueString(c.mpFile, true);
    EXPECT_EQ(pWindow->GetImportedHeightMap(), nullptr);
    EXPECT_EQ(log.CountContaining(c.mpLine), 1) << "log lines: " << log.Lines().size();
    ASSERT_NE(pWindow->GetPreviewTexture(), nullptr);
    EXPECT_EQ(pWindow->GetPreviewTexture()->GetName(), "Imported heightmap preview");
  }
  // An empty preview: the image shows no grey of a loaded map.
  Pass();
  Shot();
  const cVector3f vPreview = pWindow->GetPreviewImage()->GetGlobalPosition();
  EXPECT_FALSE(Near(Pixel(vPreview.x + 125, vPreview.y + 125), cColor(0.5f, 0.5f, 0.5f, 1), 3.0f / 255));

  auto ClickImport = [&] {
    const cVector3f vButton = pWindow->GetImportButton()->GetGlobalPosition();
    const cVector2l vAt = ToWindow(cVector2f(vButton.x + 125, vButton.y + 12));
    mpEngine->GetGui()->ForwardMouseMove(vAt, cVector2l(0, 0));
    Pass();
    mpEngine->GetGui()->ForwardMouseDown(eGuiMouseButton_Left);
    Pass();
    mpEngine->GetGui()->ForwardMouseUp(eGuiMouseButton_Left);
    for (int i = 0; i < 3; ++i) Pass();
  };
  ClickImport();
  EXPECT_EQ(Undo()->GetUndoNum(), lSteps);
  EXPECT_TRUE(SameBits(HeightValues(), vBefore));

  pWindow = OpenImport();
  pWindow->GetTypeInput()->SetValue(1, true);
  pWindow->GetRawFileInput()->SetValueString(u"good.raw", true);
  ASSERT_NE(pWindow->GetImportedHeightMap(), nullptr);
  ClickImport();
  EXPECT_EQ(Undo()->GetUndoNum(), lSteps + 1);
  const cHeightMap* pMap = Heights();
  EXPECT_EQ(pMap->GetValue(0, 0), 0.75f);
  EXPECT_EQ(pMap->GetValue(7, 7), 0.75f);
  EXPECT_EQ(pMap->GetValue(8, 0), vBefore[8]);
  EXPECT_EQ(pMap->GetValue(0, 8), vBefore[static_cast<size_t>(8 * pMap->GetSize().x)]);
  const auto& lstPopUps = mpEditor->GetWindowHandler()->GetPopUps();
  EXPECT_EQ(std::find(lstPopUps.begin(), lstPopUps.end(), pWindow), lstPopUps.end());
}

}  // namespace
}  // namespace vyke
