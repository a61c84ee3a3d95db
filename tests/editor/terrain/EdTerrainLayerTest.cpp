#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDataMapHelper.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/map/MapFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Counts the layer-change messages and keeps the last one.
class cLayerChangeSpy : public iEdModule {
 public:
  explicit cLayerChangeSpy(iEditor* apEditor) : iEdModule(apEditor, u"Spy") {}
  void OnTerrainLayerChange(const cEdTerrainLayerChange* apData) override {
    ++mlCount;
    mLast = *apData;
  }
  int mlCount = 0;
  cEdTerrainLayerChange mLast;
};

class EdTerrainLayer : public test::cMapFixture {
 protected:
  void SetUp() override {
    cMapFixture::SetUp();
    mpSpy = new cLayerChangeSpy(&mEditor);
    mEditor.AddModule(mpSpy);
  }
  cEdTerrain* Terrain() const { return mpMap->GetTerrain(); }
  cHeightMap* Current() const { return static_cast<cHeightMap*>(Terrain()->GetHeightMapLayer()->GetCurrentData()); }
  cHeightMap* Base() const { return static_cast<cHeightMap*>(Terrain()->GetHeightMapLayer()->GetBaseData()); }

  // A brush's work on the height map as the edit mode does it: written into the current state,
  // then wrapped into one stroke and its action.
  void Paint(const cVector2l& avPos, const cVector2l& avSize, float afValue) {
    iEdTerrainLayer* pLayer = Terrain()->GetHeightMapLayer();
    iEdTerrainDataMapHelper* pHelper = pLayer->GetHelper();
    tEdTerrainDataMap* pWork = pHelper->CreateData(avSize, pLayer->GetPixelFormat());
    static_cast<cHeightMap*>(pWork)->Fill(afValue);
    pLayer->WriteRegion(pWork, avPos, false);
    pHelper->DestroyData(pWork);
    mpHandler->AddAction(pLayer->CreateAddStrokeAction(pLayer->CreateStrokeFor(avPos, avSize)));
  }
  std::vector<float> Values(const cHeightMap* apMap) const {
    const float* pValues = apMap->GetValues();
    return std::vector<float>(pValues, pValues + apMap->GetSize().x * apMap->GetSize().y);
  }

  cLayerChangeSpy* mpSpy = nullptr;
};

TEST_F(EdTerrainLayer, ResetGivesEmptyMapsOfTheDefaultSizes) {
  iEdTerrainLayer* pHeight = Terrain()->GetHeightMapLayer();
  EXPECT_EQ(pHeight->GetSize(), 64);
  EXPECT_EQ(Current()->GetSize(), cVector2l(64, 64));
  EXPECT_EQ(Values(Current()), std::vector<float>(64 * 64, 0.0f));
  EXPECT_EQ(Values(Base()), std::vector<float>(64 * 64, 0.0f));
  EXPECT_EQ(pHeight->GetBrushNoiseMap()->GetSize(), cVector2l(64, 64));

  iEdTerrainLayer* pColor = Terrain()->GetDiffuseColorBlendLayer();
  auto* pBitmap = static_cast<cBitmap*>(pColor->GetCurrentData());
  ASSERT_EQ(pColor->GetSize(), 128);
  ASSERT_EQ(pBitmap->GetPixelFormat(), ePixelFormat_RGBA);
  const unsigned char* pBytes = pBitmap->GetData(0, 0)->mpData;
  EXPECT_EQ(std::vector<unsigned char>(pBytes, pBytes + 128 * 128 * 4), std::vector<unsigned char>(128 * 128 * 4, 0xFF));
}

TEST_F(EdTerrainLayer, SetSizeTakesOnlyNewPowersOfTwo) {
  iEdTerrainLayer* pLayer = Terrain()->GetHeightMapLayer();
  mpSpy->mlCount = 0;
  for (int lIgnored : {100, 64, 0, -64, 8192}) {
    pLayer->SetSize(lIgnored);
    EXPECT_EQ(pLayer->GetSize(), 64) << lIgnored;
  }
  EXPECT_EQ(mpSpy->mlCount, 0);

  Paint(cVector2l(0, 0), cVector2l(4, 4), 0.5f);
  pLayer->SetSize(128);
  EXPECT_EQ(Current()->GetSize(), cVector2l(128, 128));
  EXPECT_EQ(Base()->GetSize(), cVector2l(128, 128));
  EXPECT_EQ(Values(Current()), std::vector<float>(128 * 128, 0.0f));
  EXPECT_EQ(mpSpy->mlCount, 1);
  EXPECT_EQ(mpSpy->mLast.mlKind, 0);
  EXPECT_EQ(mpSpy->mLast.mpLayer, pLayer);
}

TEST_F(EdTerrainLayer, UndoAndRedoOfOverlappingStrokesRestoreEveryTexel) {
  Paint(cVector2l(2, 2), cVector2l(6, 6), 0.25f);
  const std::vector<float> vAfterFirst = Values(Current());
  Paint(cVector2l(5, 5), cVector2l(6, 6), 0.75f);
  const std::vector<float> vAfterSecond = Values(Current());
  Paint(cVector2l(0, 4), cVector2l(10, 2), 1.0f);
  EXPECT_EQ(Current()->GetValue(6, 5), 1.0f);

  mpHandler->Undo();
  EXPECT_EQ(Values(Current()), vAfterSecond);
  mpHandler->Undo();
  EXPECT_EQ(Values(Current()), vAfterFirst);
  EXPECT_EQ(Current()->GetValue(5, 5), 0.25f);
  EXPECT_EQ(Current()->GetValue(8, 8), 0.0f);
  mpHandler->Redo();
  EXPECT_EQ(Values(Current()), vAfterSecond);
  mpHandler->Undo();
  mpHandler->Undo();
  EXPECT_EQ(Values(Current()), std::vector<float>(64 * 64, 0.0f));
  // The base state never took a stroke.
  EXPECT_EQ(Values(Base()), std::vector<float>(64 * 64, 0.0f));
}

TEST_F(EdTerrainLayer, StrokesPushedOutOfTheHistoryJoinTheBase) {
  mpHandler->SetMaxUndoSteps(50);
  Paint(cVector2l(0, 0), cVector2l(2, 2), 0.5f);
  for (int i = 0; i < 50; ++i) Paint(cVector2l(10, 10), cVector2l(1, 1), i / 100.0f);
  EXPECT_EQ(Base()->GetValue(1, 1), 0.5f);
  EXPECT_EQ(Base()->GetValue(10, 10), 0.0f);
  EXPECT_EQ(Terrain()->GetHeightMapLayer()->GetStrokes().size(), 50u);
  for (int i = 0; i < 60; ++i) mpHandler->Undo();
  EXPECT_EQ(Current()->GetValue(0, 0), 0.5f);
  EXPECT_EQ(Current()->GetValue(10, 10), 0.0f);
}

TEST_F(EdTerrainLayer, StrokeActionsStampTheLayerAndTheTerrain) {
  iEdTerrainLayer* pLayer = Terrain()->GetHeightMapLayer();
  Paint(cVector2l(0, 0), cVector2l(2, 2), 0.5f);
  // On the first Do the action has no stamp of its own yet.
  EXPECT_EQ(pLayer->GetModifiedStamp(), -1);
  EXPECT_EQ(Terrain()->GetModifiedStamp(), -1);
  mpHandler->Undo();
  EXPECT_EQ(Terrain()->GetModifiedStamp(), 0);
  mpHandler->Redo();
  EXPECT_EQ(pLayer->GetModifiedStamp(), static_cast<int>(Main()->GetModificationCounter()));
}

TEST_F(EdTerrainLayer, SetSizeActionResamplesAndUndoBringsBackBaseAndStrokes) {
  iEdTerrainLayer* pLayer = Terrain()->GetHeightMapLayer();
  Paint(cVector2l(0, 0), cVector2l(32, 64), 1.0f);
  const std::vector<float> vPainted = Values(Current());
  // To the size it has the action is dropped: the undo below goes straight to the stroke.
  mpHandler->AddAction(pLayer->CreateSetSizeAction(64));
  mpHandler->AddAction(pLayer->CreateSetSizeAction(128));
  EXPECT_EQ(pLayer->GetSize(), 128);
  EXPECT_TRUE(pLayer->GetStrokes().empty());
  // Nearest resampling doubles every texel: the left half stays painted.
  EXPECT_EQ(Current()->GetValue(63, 100), 1.0f);
  EXPECT_EQ(Current()->GetValue(64, 100), 0.0f);
  EXPECT_EQ(Base()->GetValue(63, 100), 1.0f);

  mpHandler->Undo();
  EXPECT_EQ(pLayer->GetSize(), 64);
  EXPECT_EQ(Values(Current()), vPainted);
  EXPECT_EQ(pLayer->GetStrokes().size(), 1u);
  mpHandler->Undo();
  EXPECT_EQ(Values(Current()), std::vector<float>(64 * 64, 0.0f));
}

// A stroke saved by a resize whose own step leaves the history stays in the state the resize's
// undo brings back, as part of the base.
TEST_F(EdTerrainLayer, AStrokeDroppedBehindAResizeJoinsTheBaseTheUndoRestores) {
  iEdTerrainLayer* pLayer = Terrain()->GetHeightMapLayer();
  mpHandler->SetMaxUndoSteps(2);
  Paint(cVector2l(0, 0), cVector2l(4, 4), 0.5f);
  mpHandler->AddAction(pLayer->CreateSetSizeAction(128));
  Paint(cVector2l(100, 100), cVector2l(2, 2), 1.0f);
  mpHandler->Undo();
  mpHandler->Undo();
  ASSERT_EQ(pLayer->GetSize(), 64);
  EXPECT_TRUE(pLayer->GetStrokes().empty());
  EXPECT_EQ(Base()->GetValue(3, 3), 0.5f);
  EXPECT_EQ(Current()->GetValue(3, 3), 0.5f);
  EXPECT_EQ(Current()->GetValue(4, 4), 0.0f);
  EXPECT_FALSE(mpHandler->CanUndo());
  mpHandler->Redo();
  EXPECT_EQ(pLayer->GetSize(), 128);
  EXPECT_EQ(Current()->GetValue(7, 7), 0.5f);
}

// The map's save skips a layer unchanged since the last save; an export always writes.
TEST_F(EdTerrainLayer, AnExportWritesAlsoWhenTheMapsImageIsUpToDate) {
  Paint(cVector2l(4, 4), cVector2l(8, 8), 0.5f);
  Main()->MarkSaved();
  Terrain()->StampAllLayers();
  iEdTerrainLayer* pHeight = Terrain()->GetHeightMapLayer();
  const tWString sSaved = mFolder.Path("saved.dds");
  const tWString sExported = mFolder.Path("exported.dds");
  EXPECT_TRUE(pHeight->SaveToFile(sSaved));
  EXPECT_FALSE(cSystem::FileExists(sSaved));
  ASSERT_TRUE(pHeight->ExportToFile(sExported));
  ASSERT_TRUE(cSystem::FileExists(sExported));

  // Read back: 0.5 packs exactly.
  Terrain()->CreateNew(32, 32, 32, 1, 10);
  ASSERT_TRUE(pHeight->LoadFromFile(sExported));
  EXPECT_EQ(pHeight->GetSize(), 64);
  EXPECT_EQ(Current()->GetValue(4, 4), 0.5f);
  EXPECT_EQ(Current()->GetValue(11, 11), 0.5f);
  EXPECT_EQ(Current()->GetValue(12, 12), 0.0f);
  EXPECT_EQ(Base()->GetValue(4, 4), 0.5f);
  EXPECT_FALSE(pHeight->LoadFromFile(mFolder.Path("missing.dds")));
  EXPECT_EQ(pHeight->GetSize(), 64);

  // The colour layer keeps its bytes through an export in either format.
  iEdTerrainLayer* pColor = Terrain()->GetDiffuseColorBlendLayer();
  auto* pBitmap = static_cast<cBitmap*>(pColor->GetCurrentData());
  pBitmap->GetData(0, 0)->mpData[0] = 12;
  pBitmap->GetData(0, 0)->mpData[(5 * 128 + 7) * 4 + 2] = 34;
  for (const char* sName : {"color.dds", "color.png"}) {
    SCOPED_TRACE(sName);
    ASSERT_TRUE(pColor->ExportToFile(mFolder.Path(sName)));
    pColor->Reset();
    ASSERT_TRUE(pColor->LoadFromFile(mFolder.Path(sName)));
    const auto* pBack = static_cast<cBitmap*>(pColor->GetCurrentData());
    EXPECT_EQ(pBack->GetData(0, 0)->mpData[0], 12);
    EXPECT_EQ(pBack->GetData(0, 0)->mpData[(5 * 128 + 7) * 4 + 2], 34);
    EXPECT_EQ(pBack->GetData(0, 0)->mpData[(5 * 128 + 8) * 4 + 2], 255);
  }
}

// A layer no change has stamped yet counts as changed: the map's save writes its image, for a
// new map whose container has no saved state yet and after a save as well.
TEST_F(EdTerrainLayer, ALayerNeverStampedIsWrittenByTheSave) {
  for (bool bSaved : {false, true}) {
    SCOPED_TRACE(bSaved ? "after a save" : "new map");
    if (bSaved) Main()->MarkSaved();
    for (iEdTerrainLayer* pLayer : {static_cast<iEdTerrainLayer*>(Terrain()->GetHeightMapLayer()),
                                    static_cast<iEdTerrainLayer*>(Terrain()->GetDiffuseColorBlendLayer())}) {
      const tWString sPath = mFolder.Path(cString::To8Char(pLayer->GetName()) + (bSaved ? "_saved.dds" : ".dds"));
      EXPECT_EQ(pLayer->GetModifiedStamp(), -1);
      EXPECT_TRUE(pLayer->SaveToFile(sPath));
      EXPECT_TRUE(cSystem::FileExists(sPath)) << cString::To8Char(pLayer->GetName());
    }
  }
  // Stamped with the saved state, it is up to date and not written again.
  Terrain()->StampAllLayers();
  Main()->MarkSaved();
  const tWString sAgain = mFolder.Path("again.dds");
  EXPECT_TRUE(Terrain()->GetHeightMapLayer()->SaveToFile(sAgain));
  EXPECT_FALSE(cSystem::FileExists(sAgain));
}

// An image whose width is no power of two leaves a painted layer at its size: the image is
// copied in from the corner, clipped to the layer, and the rest keeps the layer's clear colour.
TEST_F(EdTerrainLayer, AnImageOfAnotherWidthIsCopiedIntoAPaintedLayerClipped) {
  cBitmap image;
  image.CreateData(cVector3l(200, 40, 1), ePixelFormat_RGBA);
  image.Clear(cColor(0.2f, 0.4f, 0.6f, 0.8f), 0, 0);
  const tWString sPath = mFolder.Path("wide.png");
  cBitmapLoaderDevilMisc png;
  ASSERT_TRUE(png.SaveBitmap(&image, sPath, 0));
  iEdTerrainLayer* pColor = Terrain()->GetDiffuseColorBlendLayer();
  ASSERT_EQ(pColor->GetSize(), 128);
  ASSERT_TRUE(pColor->LoadFromFile(sPath));
  EXPECT_EQ(pColor->GetSize(), 128);
  // The bytes of 0.2, 0.4, 0.6, 0.8 and of the clear colour (1, 1, 1, 1).
  const std::vector<unsigned char> vImage = {51, 102, 153, 204}, vClear = {255, 255, 255, 255};
  const struct {
    int x, y;
    bool mbImage;
  } vTexels[] = {{0, 0, true}, {127, 39, true}, {127, 40, false}, {0, 127, false}};
  auto Check = [&](const std::vector<unsigned char>& avImage) {
    for (tEdTerrainDataMap* pMap : {pColor->GetCurrentData(), pColor->GetBaseData()}) {
      const unsigned char* pBytes = pColor->GetHelper()->GetData(pMap);
      for (const auto& t : vTexels) {
        const unsigned char* pTexel = pBytes + (t.y * 128 + t.x) * 4;
        EXPECT_EQ(std::vector<unsigned char>(pTexel, pTexel + 4), t.mbImage ? avImage : vClear) << t.x << "," << t.y;
      }
    }
  };
  Check(vImage);

  // An image without alpha gives its colour bytes and an opaque alpha.
  cBitmap rgb;
  rgb.CreateData(cVector3l(200, 40, 1), ePixelFormat_RGB);
  rgb.Clear(cColor(0.2f, 0.4f, 0.6f, 1), 0, 0);
  const tWString sRgb = mFolder.Path("wide_rgb.png");
  ASSERT_TRUE(png.SaveBitmap(&rgb, sRgb, 0));
  pColor->Reset();
  ASSERT_TRUE(pColor->LoadFromFile(sRgb));
  EXPECT_EQ(pColor->GetSize(), 128);
  Check({51, 102, 153, 255});
}

// Only the height map has import and generate windows; the painted layers have none.
TEST_F(EdTerrainLayer, OnlyTheHeightMapMakesImportAndGenerateWindows) {
  ASSERT_NE(Terrain()->AddBlendLayerFromData(std::unique_ptr<cEdTerrainBlendLayerData>(Terrain()->CreateBlendLayerData()).get()),
            nullptr);
  const struct {
    iEdTerrainLayer* mpLayer;
    bool mbWindows;
  } vCases[] = {{Terrain()->GetHeightMapLayer(), true},
                {Terrain()->GetDiffuseColorBlendLayer(), false},
                {Terrain()->GetBlendLayer(0), false}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.mpLayer->GetName()));
    std::unique_ptr<iEdPopUp> pImport(c.mpLayer->CreateImportWindow());
    std::unique_ptr<iEdPopUp> pGenerate(c.mpLayer->CreateGenerateWindow());
    EXPECT_EQ(dynamic_cast<cEdWindowTerrainHeightmapImport*>(pImport.get()) != nullptr, c.mbWindows);
    EXPECT_EQ(dynamic_cast<cEdWindowTerrainHeightmapGenerate*>(pGenerate.get()) != nullptr, c.mbWindows);
    EXPECT_EQ(pImport == nullptr, !c.mbWindows);
  }
}

// The bitmap helper's dump: a header line per image, mip level and slice, then one line per row
// of each texel's bytes in hex, texels apart by a blank.
TEST(EdTerrainDataMapHelperBitmap, DebugDumpLogsEveryTexelsBytesRowByRow) {
  cEdTerrainDataMapHelperBitmap helper(nullptr, cColor(0, 0, 0, 0));
  tEdTerrainDataMap* pMap = helper.CreateData(cVector2l(2, 2), ePixelFormat_RGBA);
  ASSERT_NE(pMap, nullptr);
  unsigned char* pData = helper.GetData(pMap);
  for (int i = 0; i < 16; ++i) pData[i] = static_cast<unsigned char>(i * 17);
  test::cLogCapture log;
  helper.DebugDump(pMap);
  helper.DebugDump(nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"BPP 4\n", "Image 0\n", "MipMap 0\n", "Slice 0\n",
                                                   "00112233 44556677\n", "8899aabb ccddeeff\n"}));
  helper.DestroyData(pMap);
}

}  // namespace
}  // namespace vyke
