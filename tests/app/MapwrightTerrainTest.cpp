// The editor terrain in the running editor: the engine world gets its terrain at the start, and a
// stroke painted into the height map reaches the engine terrain and leaves it on undo.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdModule.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "editor/terrain/EdUndergrowthMaterial.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/String.h"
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
#include "engine/resources/Resources.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/SolidDdsFile.h"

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

// A folder of plant files that the engine's resources search: a one-quad mesh and a white texture.
class MapwrightUndergrowthMaterialTest : public MapwrightTerrainTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MapwrightTerrainTest::SetUp());
    mFiles = mHome.Folder().Path("plants");
    std::filesystem::create_directories(mFiles);
    const std::string sMesh = test::QuadMeshBytes(
        {cVector3f(-1, 0, 1), cVector3f(1, 0, 1), cVector3f(1, 0, -1), cVector3f(-1, 0, -1)});
    ASSERT_FALSE(sMesh.empty());
    std::ofstream(mFiles / "square.msh", std::ios::binary) << sMesh;
    ASSERT_TRUE(test::SaveSolidDds((mFiles / "white.dds").u16string(), 255, 255, 255));
    mpEngine->GetResources()->AddResourceDir(mFiles.u16string(), false);
  }
  // A file of the folder as the editor stores its path.
  tString Stored(const char* asName) const {
    return cString::To8Char(mpEditor->GetRelativePath((mFiles / asName).u16string()));
  }
  std::filesystem::path mFiles;
};

// Every value written by the editor comes back both in a reopened document and in the material
// the engine makes from the file.
TEST_F(MapwrightUndergrowthMaterialTest, ASavedDocumentReopensAndLoadsInTheEngine) {
  cEdUndergrowthMaterial doc(Terrain());
  doc.msBaseMesh = Stored("square.msh");
  doc.msDiffuseTexture = Stored("white.dds");
  doc.mfMaxDensity = 2.5f;
  doc.mvBaseSize = cVector3f(0.5f, 1, 2);
  doc.mvMinSizeMul = cVector3f(0.5f, 0.75f, 0.25f);
  doc.mvMaxSizeMul = cVector3f(2, 3, 4);
  doc.mMinColor = cColor(0.25f, 0.5f, 0.75f, 1);
  doc.mMaxColor = cColor(1, 0.5f, 0, 0.5f);
  doc.mvTextureSubDivisions = cVector2l(2, 3);
  doc.mbWindActive = false;
  doc.mfWindFreq = 3;
  doc.mfWindAmplitude = 0.375f;
  doc.mfWindSpeed = 2;
  doc.mvWindOctaveMuls = cVector3f(1, 2, 3);
  doc.mfMaxForceFieldForce = 0.75f;
  doc.mfForceFieldForceMul = 2;
  doc.mfForceFieldFreqMul = 4;
  doc.mfAlignToSlopeAmount = 0.5f;
  const tWString sPath = (mFiles / "meadow.tum").u16string();
  ASSERT_TRUE(doc.Save(sPath));

  cEdUndergrowthMaterial read(Terrain());
  ASSERT_TRUE(read.Load(sPath));
  EXPECT_EQ(read.msFileName, doc.msFileName);
  EXPECT_EQ(read.msBaseMesh, Stored("square.msh"));
  EXPECT_EQ(read.msDiffuseTexture, Stored("white.dds"));
  EXPECT_EQ(read.msTranslucencyTexture, "");
  EXPECT_EQ(read.mfMaxDensity, 2.5f);
  EXPECT_EQ(read.mvBaseSize, doc.mvBaseSize);
  EXPECT_EQ(read.mvMinSizeMul, doc.mvMinSizeMul);
  EXPECT_EQ(read.mvMaxSizeMul, doc.mvMaxSizeMul);
  EXPECT_EQ(read.mMinColor, doc.mMinColor);
  EXPECT_EQ(read.mMaxColor, doc.mMaxColor);
  EXPECT_EQ(read.mvTextureSubDivisions, cVector2l(2, 3));
  EXPECT_FALSE(read.mbWindActive);
  EXPECT_EQ(read.mfWindFreq, 3);
  EXPECT_EQ(read.mfWindAmplitude, 0.375f);
  EXPECT_EQ(read.mfWindSpeed, 2);
  EXPECT_EQ(read.mvWindOctaveMuls, cVector3f(1, 2, 3));
  EXPECT_EQ(read.mfMaxForceFieldForce, 0.75f);
  EXPECT_EQ(read.mfForceFieldForceMul, 2);
  EXPECT_EQ(read.mfForceFieldFreqMul, 4);
  EXPECT_EQ(read.mfAlignToSlopeAmount, 0.5f);

  // The game's resources index their folders when they are added, so the new file is added anew.
  mpEngine->GetResources()->AddResourceDir(mFiles.u16string(), false);
  cUndergrowthMaterial* pEngine = CreateUndergrowthMaterialFromFile(
      "meadow.tum", mpMap->GetEngineWorld()->GetTerrain(), mpEngine->GetResources());
  ASSERT_NE(pEngine, nullptr);
  EXPECT_NE(pEngine->GetBaseMesh(), nullptr);
  EXPECT_NE(pEngine->mpDiffuseTexture, nullptr);
  EXPECT_EQ(pEngine->mpTransparencyTexture, nullptr);
  EXPECT_EQ(pEngine->mfMaxDensity, 2.5f);
  EXPECT_EQ(pEngine->mvBaseSize, doc.mvBaseSize);
  EXPECT_EQ(pEngine->mvMinSizeMul, doc.mvMinSizeMul);
  EXPECT_EQ(pEngine->mvMaxSizeMul, doc.mvMaxSizeMul);
  EXPECT_EQ(pEngine->mMinColor, doc.mMinColor);
  EXPECT_EQ(pEngine->mMaxColor, doc.mMaxColor);
  EXPECT_EQ(pEngine->GetTextureSubDivisions(), cVector2l(2, 3));
  EXPECT_FALSE(pEngine->mbWindActive);
  EXPECT_EQ(pEngine->mfWindFrequency, 3);
  EXPECT_EQ(pEngine->mfWindAmplitude, 0.375f);
  EXPECT_EQ(pEngine->mfWindSpeed, 2);
  EXPECT_EQ(pEngine->mvWindOctaveMuls, cVector3f(1, 2, 3));
  EXPECT_EQ(pEngine->mfMaxForceFieldForce, 0.75f);
  EXPECT_EQ(pEngine->mfForceFieldForceMul, 2);
  EXPECT_EQ(pEngine->mfForceFieldFreqMul, 4);
  EXPECT_EQ(pEngine->mfAlignToSlopeAmount, 0.5f);
}

// A record made from a document drives its engine material; applying again reloads the base mesh
// only when its name changed, and a texture that does not load keeps the name that last loaded.
TEST_F(MapwrightUndergrowthMaterialTest, ApplyingReloadsOnlyWhatChangedAndKeepsTheTexturesThatLoaded) {
  cEdUndergrowthMaterial doc(Terrain());
  doc.msFileName = u"plants/clover";
  doc.msBaseMesh = "square.msh";
  doc.msDiffuseTexture = "white.dds";
  doc.msTranslucencyTexture = "white.dds";
  doc.mvTextureSubDivisions = cVector2l(2, 2);
  doc.mfWindSpeed = 5;
  std::unique_ptr<cEdTerrainUndergrowthMaterial> pRecord(doc.CreateTerrainMaterial());
  ASSERT_NE(pRecord, nullptr);
  cUndergrowthMaterial* pEngine = pRecord->GetEngineMaterial();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_EQ(pEngine->GetName(), "plants/clover");
  EXPECT_EQ(pRecord->msFileName, u"plants/clover");
  EXPECT_EQ(pRecord->msBaseMesh, "square.msh");
  EXPECT_NE(pEngine->GetBaseMesh(), nullptr);
  EXPECT_EQ(pRecord->msDiffuseTexture, "white.dds");
  EXPECT_NE(pEngine->mpDiffuseTexture, nullptr);
  EXPECT_EQ(pRecord->msTranslucencyTexture, "white.dds");
  EXPECT_NE(pEngine->mpTransparencyTexture, nullptr);
  EXPECT_EQ(pEngine->GetSubDivisionNum(), 4);
  EXPECT_EQ(pEngine->mfWindSpeed, 5);

  // The same mesh name leaves the engine's mesh as it is.
  pEngine->SetBaseMesh(std::make_unique<cUndergrowthBaseMesh>(0));
  const cUndergrowthBaseMesh* pKept = pEngine->GetBaseMesh();
  doc.msDiffuseTexture = "missing.dds";
  doc.mfWindSpeed = 7;
  doc.ApplyTo(pRecord.get());
  EXPECT_EQ(pEngine->GetBaseMesh(), pKept);
  EXPECT_EQ(pRecord->msDiffuseTexture, "white.dds");
  EXPECT_EQ(pEngine->mpDiffuseTexture, nullptr);
  EXPECT_NE(pEngine->mpTransparencyTexture, nullptr);
  EXPECT_EQ(pEngine->mfWindSpeed, 7);

  // A new mesh name is loaded; one that does not load leaves no mesh, under the new name.
  doc.msBaseMesh = "missing.msh";
  doc.ApplyTo(pRecord.get());
  EXPECT_EQ(pRecord->msBaseMesh, "missing.msh");
  EXPECT_EQ(pEngine->GetBaseMesh(), nullptr);
}

}  // namespace
}  // namespace vyke
