// The editor terrain in the running editor: the engine world gets its terrain at the start, and a
// stroke painted into the height map reaches the engine terrain and leaves it on undo.

#include <gtest/gtest.h>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdModule.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "editor/terrain/EdUndergrowthMaterial.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/System.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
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
  // The detail fade is the new engine terrain's own, 10 to 20.
  EXPECT_EQ(pEngine->mfDetailFadeStart, 10);
  EXPECT_EQ(pEngine->mfDetailFadeEnd, 20);
  EXPECT_EQ(Terrain()->GetDetailFadeStart(), 10);
  EXPECT_EQ(Terrain()->GetDetailFadeEnd(), 20);
}

TEST_F(MapwrightTerrainTest, TheUndergrowthFadeFollowsTheOptionsEveryFrame) {
  cEdConfigHandler* pConfig = mpEditor->GetConfigHandler();
  ASSERT_NE(pConfig, nullptr);
  cTerrain* pEngine = mpMap->GetEngineWorld()->GetTerrain();
  auto Frame = [&] {
    float fStep = 1.0f / 60;
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
    pConfig->mbUndergrowthFadeChanged = false;
  };
  auto Fade = [&] { return cVector2f(pEngine->GetUndergrowthFadeStart(), pEngine->GetUndergrowthFadeEnd()); };
  pConfig->mfUndergrowthFadeStart = 3;
  pConfig->mfUndergrowthFadeEnd = 4;
  const struct {
    bool mbShow, mbCustom;
    cVector2f mvFade;
  } vCases[] = {{false, false, {0, 0}}, {true, false, {18, 20}}, {true, true, {3, 4}}, {false, true, {0, 0}},
                {true, false, {18, 20}}};
  for (const auto& c : vCases) {
    pConfig->mbShowUndergrowth = c.mbShow;
    pConfig->mbCustomUndergrowthFading = c.mbCustom;
    Frame();
    EXPECT_EQ(Fade(), c.mvFade) << c.mbShow << c.mbCustom;
  }
  // Nothing changed: no push. The map's values set again, even unchanged: pushed.
  pEngine->SetUndergrowthFadeStart(1);
  Frame();
  EXPECT_EQ(pEngine->GetUndergrowthFadeStart(), 1);
  Terrain()->SetUndergrowthFade(cVector2f(18, 20));
  Frame();
  EXPECT_EQ(Fade(), cVector2f(18, 20));
}

TEST_F(MapwrightTerrainTest, BlendLayersMaterialsAndDetailTexturesDriveTheEngineTerrain) {
  cTerrain* pEngine = mpMap->GetEngineWorld()->GetTerrain();
  EXPECT_NE(Terrain()->GetBrushProgram(), nullptr);
  mpEditor->AddAction(Terrain()->CreateCreateBlendLayerAction());
  cEdTerrainBlendLayer* pLayer = Terrain()->GetLayerByID(0);
  ASSERT_NE(pLayer, nullptr);
  ASSERT_EQ(pEngine->GetBlendLayerNum(), 1);
  cTerrainBlendLayer* pEngineLayer = pEngine->GetBlendLayer(0);
  ASSERT_NE(pLayer->GetTexture(), nullptr);
  EXPECT_EQ(pEngineLayer->mpWeightTexture, pLayer->GetTexture());
  EXPECT_EQ(pLayer->GetTexture()->GetName(), "EdBlendLayer_0");

  pLayer->GetMaterial(2)->SetTileAmount(3);
  pLayer->GetMaterial(2)->SetDetailTextureAmount(cVector3f(0, 1, 0));
  EXPECT_EQ(pEngineLayer->mvSettings[2].mfTileAmount, 3);
  EXPECT_EQ(pEngineLayer->mvSettings[2].mvDetailTextureAmount, cVector3f(0, 1, 0));
  EXPECT_EQ(pEngineLayer->mvSettings[1].mfTileAmount, 0.25f);
  Terrain()->GetBaseMaterial()->SetHeightMapScale(0.5f);
  EXPECT_EQ(pEngine->mBaseMaterialSettings.mfHeightMapScale, 0.5f);
  // A material that does not load leaves the channel without one and clears its name.
  pLayer->GetMaterial(0)->SetFile("no_such_material.mat");
  EXPECT_EQ(pLayer->GetMaterial(0)->GetFile(), "");
  EXPECT_EQ(pEngineLayer->mvMaterials[0], nullptr);

  // Without a texture the slot still takes the scale.
  Terrain()->GetDetailTexture(1)->SetScale(4);
  EXPECT_EQ(pEngine->GetDetailTexture(1), nullptr);
  EXPECT_EQ(pEngine->GetDetailTextureScale(1), 4);

  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(pEngine->GetBlendLayerNum(), 0);
  mpEditor->GetActionHandler()->Redo();
  ASSERT_EQ(pEngine->GetBlendLayerNum(), 1);
  EXPECT_EQ(pEngine->GetBlendLayer(0)->mpWeightTexture, Terrain()->GetLayerByID(0)->GetTexture());
}

// The installation's template holds what a new material document would write.
TEST_F(MapwrightTerrainTest, TheDefaultUndergrowthMaterialComesFromTheInstalledTemplate) {
  ASSERT_TRUE(cSystem::FileExists(cEdTerrain::kDefaultUndergrowthFile));
  cEdUndergrowthMaterial fresh(Terrain());
  cEdUndergrowthMaterial read(Terrain());
  read.mfMaxDensity = -1;
  read.mbWindActive = false;
  read.Load(cEdTerrain::kDefaultUndergrowthFile);
  EXPECT_EQ(read.mfMaxDensity, fresh.mfMaxDensity);
  EXPECT_EQ(read.mvBaseSize, fresh.mvBaseSize);
  EXPECT_EQ(read.mbWindActive, fresh.mbWindActive);
  EXPECT_EQ(read.mvWindOctaveMuls, fresh.mvWindOctaveMuls);
  EXPECT_EQ(read.mfMaxForceFieldForce, fresh.mfMaxForceFieldForce);
  EXPECT_EQ(read.mvTextureSubDivisions, fresh.mvTextureSubDivisions);

  cEdTerrainUndergrowthMaterial* pDefault = Terrain()->GetDefaultUndergrowthMaterial();
  ASSERT_NE(pDefault, nullptr);
  ASSERT_NE(pDefault->GetEngineMaterial(), nullptr);
  EXPECT_EQ(pDefault->GetEngineMaterial()->mfWindAmplitude, 0.1f);
  cTerrain* pEngine = mpMap->GetEngineWorld()->GetTerrain();
  EXPECT_EQ(pEngine->GetUndergrowthMaterials().size(), 1u);
  // A new terrain makes it anew in the new engine terrain.
  Terrain()->CreateNew(32, 32, 64, 1, 10);
  EXPECT_EQ(mpMap->GetEngineWorld()->GetTerrain()->GetUndergrowthMaterials().size(), 1u);
}

}  // namespace
}  // namespace vyke
