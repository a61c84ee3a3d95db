// The editor terrain in the running editor: the engine world gets its terrain at the start, and a
// stroke painted into the height map reaches the engine terrain and leaves it on undo.

#include <gtest/gtest.h>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdTerrain.h"
#include "editor/map/EdTerrainLayer.h"
#include "editor/map/VykeMap.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "tests/app/MapwrightFixture.h"

namespace vyke {
namespace {

class MapwrightTerrainTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }
  cEdTerrain* Terrain() const { return mpMap->GetTerrain(); }
  // The engine terrain's height under a world point.
  float EngineHeight(float afX, float afZ) const {
    float fHeight = -1;
    cVector3f vNormal;
    if (!mpMap->GetEngineWorld()->GetTerrain()->GetWorldPosHeightAndNormal(cVector3f(afX, 0, afZ), fHeight, vNormal))
      return -1;
    return fHeight;
  }

  cVykeMap* mpMap = nullptr;
};

TEST_F(MapwrightTerrainTest, TheEngineTerrainShowsTheEditorsHeightMapAndItsStrokes) {
  cWorld* pWorld = mpMap->GetEngineWorld();
  cTerrain* pEngine = pWorld->GetTerrain();
  ASSERT_NE(pEngine, nullptr);
  ASSERT_EQ(Terrain()->GetEngineTerrain(), pEngine);
  iEdTerrainLayer* pLayer = Terrain()->GetHeightMapLayer();
  EXPECT_EQ(pEngine->GetHeightMapSize(), 64);
  EXPECT_EQ(pEngine->mpHeightMap, pLayer->GetCurrentData());
  EXPECT_NE(pLayer->GetTexture(), nullptr);
  EXPECT_EQ(pLayer->GetTexture(), pEngine->GetHeightMapTexture());
  EXPECT_FALSE(pWorld->GetTerrainActive());
  Terrain()->SetActive(true);
  EXPECT_TRUE(pWorld->GetTerrainActive());

  // Texels 30..33 of 64 over 64 units centred on the origin: world -2..2 in x and z.
  iEdTerrainDataMapHelper* pHelper = pLayer->GetHelper();
  tEdTerrainDataMap* pWork = pHelper->CreateData(cVector2l(4, 4), pLayer->GetPixelFormat());
  static_cast<cHeightMap*>(pWork)->Fill(0.5f);
  pLayer->WriteRegion(pWork, cVector2l(30, 30), false);
  pHelper->DestroyData(pWork);
  mpEditor->AddAction(pLayer->CreateAddStrokeAction(pLayer->CreateStrokeFor(cVector2l(30, 30), cVector2l(4, 4))));
  // Height 0.5 of the maximum height 10.
  EXPECT_FLOAT_EQ(EngineHeight(0, 0), 5);
  EXPECT_FLOAT_EQ(EngineHeight(10, 10), 0);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_FLOAT_EQ(EngineHeight(0, 0), 0);

  // A new terrain brings a new engine terrain with the new height map.
  Terrain()->CreateNew(32, 64, 128, 0.5f, 20);
  ASSERT_NE(pWorld->GetTerrain(), nullptr);
  EXPECT_EQ(pWorld->GetTerrain()->GetHeightMapSize(), 128);
  EXPECT_EQ(pWorld->GetTerrain()->mpHeightMap, pLayer->GetCurrentData());
  EXPECT_EQ(pLayer->GetSize(), 128);
}

TEST_F(MapwrightTerrainTest, SettingsReachTheEngineTerrain) {
  Terrain()->SetMaterialSpecularPower(0.7f);
  Terrain()->SetDetailFadeStart(4);
  Terrain()->SetDetailFadeEnd(8);
  Terrain()->SetCliffTextureSize(3);
  Terrain()->SetCliffTextureFadeAngleMul(2);
  Terrain()->SetUndergrowthGridSize(5);
  cTerrain* pEngine = mpMap->GetEngineWorld()->GetTerrain();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_EQ(pEngine->mfMaterialSpecularPower, 0.7f);
  EXPECT_EQ(pEngine->mfDetailFadeStart, 4);
  EXPECT_EQ(pEngine->mfDetailFadeEnd, 8);
  EXPECT_EQ(pEngine->mfCliffTextureSize, 3);
  EXPECT_EQ(pEngine->mfCliffFadeAngleMul, 2);
  EXPECT_EQ(pEngine->GetUndergrowthGridSize(), 5);
  // A new terrain keeps the cliff settings and starts the others afresh.
  Terrain()->CreateNew(32, 32, 64, 1, 10);
  pEngine = mpMap->GetEngineWorld()->GetTerrain();
  EXPECT_EQ(pEngine->mfCliffTextureSize, 3);
  EXPECT_EQ(pEngine->mfMaterialSpecularPower, 0.3f);
  EXPECT_EQ(pEngine->GetUndergrowthGridSize(), 10);
}

}  // namespace
}  // namespace vyke
