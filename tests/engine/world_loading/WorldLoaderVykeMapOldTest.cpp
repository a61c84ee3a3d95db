/*
 * Checks a map loader whose whole map sits in one XML document, by writing small maps to a
 * temporary folder, loading them through a real engine and inspecting the world that results. The
 * fixture starts one engine per suite and puts a mesh and a height map image in a resource folder;
 * before each case it fetches the loader by file extension. Cases then go through the Load helper,
 * which overwrites the same map file each time and records the world in the fixture's list. Since
 * the name never changes, cache files from an earlier load in the same case lie beside the next
 * one, and cases that depend on them delete them first.
 */
#include "engine/world_loading/WorldLoaderVykeMapOld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "tests/engine/world_loading/MapLoaderEngineSuite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// One engine on the virtual display; every case writes its own map.
class WorldLoaderVykeMapOldTest : public cMapLoaderEngineSuite {
 protected:
  // Runs once for the suite. Without an engine it returns quietly, and SetUp then fails each case
  // on the null pointer instead of crashing. The mesh and the image are written before their
  // folder is registered, so both are there when it is searched.
  static void SetUpTestSuite() {
    StartEngine();
    if (gpEngine == nullptr) return;
    gpSuiteFiles->Write("oldmeshes/pebble.msh", test::TriangleMeshBytes({"body"}));
    // The height map of the terrain of "level.map", named after the map without its extension.
    cBitmap heights;
    // Square with a side that is a power of two, which height maps require, and as wide as the
    // patch size of 4 that the terrain case asks for.
    heights.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGB);
    cBitmapLoaderDevilMisc writer;
    ASSERT_TRUE(writer.SaveBitmap(&heights, gpSuiteFiles->Path("oldmeshes/level_heightmap.png"), 0));
    AddSuiteResourceDir("oldmeshes");
  }
  // Asks the handler for whichever loader serves the "map" extension. The cast gives null if
  // another class answers, so the second assertion also proves that the extension leads to this
  // loader.
  void SetUp() override {
    ASSERT_NE(gpEngine, nullptr);
    mpLoader = dynamic_cast<cWorldLoaderVykeMapOld*>(
        gpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("level.map")));
    ASSERT_NE(mpLoader, nullptr);
  }
  // Writes the XML to "level.map", replacing what an earlier call wrote, and loads it. A null
  // result is returned to the caller but kept out of the list, so the list holds real worlds only.
  cWorld* Load(const std::string& asXml, int alFlags = 0) {
    cWorld* pWorld = mpLoader->LoadMap(mFolder.Write("level.map", asXml), alFlags, nullptr);
    if (pWorld) mvWorlds.push_back(pWorld);
    return pWorld;
  }

  // Borrowed from the engine's handler and fetched anew for each case; the fixture must not delete
  // it.
  cWorldLoaderVykeMapOld* mpLoader = nullptr;
};

// The contents element is present but bare, so each value expected here is what the world has when
// no attribute speaks for it. The directional light exists even then, only inactive.
TEST_F(WorldLoaderVykeMapOldTest, ContentsWithoutAttributesGiveTheDefaultSettings) {
  cWorld* pWorld = Load("<MapData><MapContents /></MapData>");
  ASSERT_NE(pWorld, nullptr);
  EXPECT_FALSE(pWorld->GetFogActive());
  EXPECT_FLOAT_EQ(pWorld->GetFogColor().r, 1);
  EXPECT_FLOAT_EQ(pWorld->GetFogColor().b, 1);
  EXPECT_FALSE(pWorld->GetSkyBoxActive());
  EXPECT_FALSE(pWorld->GetDirectionalLightActive());
  cLightDirectional* pLight = pWorld->GetDirectionalLight();
  ASSERT_NE(pLight, nullptr);
  EXPECT_FALSE(pLight->IsActive());
  EXPECT_FLOAT_EQ(pLight->GetShadowCasterDistance(), 35);
  EXPECT_FLOAT_EQ(pLight->GetAutoShadowSliceLogTerm(), 0.9f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingKey(), 0.5f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingWhiteCut(), 3.2f);
  ASSERT_NE(pWorld->GetDetailMeshes(), nullptr);
  EXPECT_FLOAT_EQ(pWorld->GetDetailMeshes()->GetMaxRange(), 50);
  EXPECT_FLOAT_EQ(pWorld->GetDetailMeshes()->GetCurrentMaxRange(), 50);
  // The old format keeps its areas in the map file itself.
  EXPECT_EQ(pWorld->GetAreaFilePath(), mFolder.Path("level.map"));
}

// The numbers differ from the defaults of the case above, such as a shadow caster distance of 12
// against 35 and a tone mapping key of 0.25 against 0.5, so a setting that was not read would
// show.
TEST_F(WorldLoaderVykeMapOldTest, TheSettingsAreAttributesOfTheContents) {
  cWorld* pWorld = Load(R"(<MapData><MapContents FogActive="true" FogStart="3" FogEnd="40" SkyBoxActive="true"
      DirLightActive="true" DirLightShadowCasterDist="12" DirLightAutoShadowSliceLogTerm="0.5" DirLightBrightness="2"
      DetailMeshMaxRange="7" DistanceCullingActive="true" ToneMappingKey="0.25" ToneMappingWhiteCut="5" /></MapData>)");
  ASSERT_NE(pWorld, nullptr);
  EXPECT_TRUE(pWorld->GetFogActive());
  EXPECT_FLOAT_EQ(pWorld->GetFogStart(), 3);
  EXPECT_FLOAT_EQ(pWorld->GetFogEnd(), 40);
  EXPECT_TRUE(pWorld->GetSkyBoxActive());
  EXPECT_TRUE(pWorld->GetDirectionalLightActive());
  EXPECT_TRUE(pWorld->GetDirectionalLight()->IsActive());
  EXPECT_FLOAT_EQ(pWorld->GetDirectionalLight()->GetShadowCasterDistance(), 12);
  EXPECT_FLOAT_EQ(pWorld->GetDirectionalLight()->GetAutoShadowSliceLogTerm(), 0.5f);
  EXPECT_FLOAT_EQ(pWorld->GetDirectionalLight()->GetBrightness(), 2);
  EXPECT_FLOAT_EQ(pWorld->GetDetailMeshes()->GetMaxRange(), 7);
  EXPECT_TRUE(pWorld->GetDistanceCullActive());
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingKey(), 0.25f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingWhiteCut(), 5);
}

TEST_F(WorldLoaderVykeMapOldTest, ADocumentWithoutContentsGivesAnEmptyWorld) {
  // The second document does hold contents with fog switched on, but under a root of another name.
  // Fog staying off shows that the root's name counts. In both cases the result is a world, not
  // null.
  for (const char* sXml : {"<MapData />", "<Other><MapContents FogActive=\"true\" /></Other>"}) {
    cWorld* pWorld = Load(sXml);
    ASSERT_NE(pWorld, nullptr) << sXml;
    EXPECT_FALSE(pWorld->GetFogActive()) << sXml;
    EXPECT_TRUE(pWorld->GetStaticMeshEntities().empty()) << sXml;
  }
}

TEST_F(WorldLoaderVykeMapOldTest, TheContentsGiveStaticGeometryAndObjects) {
  const std::string sMap = R"(<MapData><MapContents>
      <FileIndex_StaticObjects NumOfFiles="1"><File Id="0" Path="pebble.msh" /></FileIndex_StaticObjects>
      <StaticComboAreas><Area WorldPos="0 0 0" Scale="1000 1000 1000" /></StaticComboAreas>
      <StaticObjects><StaticObject Name="a" ID="1" FileIndex="0" /><StaticObject Name="b" ID="2" FileIndex="0" WorldPos="50 0 0" />
        <StaticObject Name="c" ID="3" FileIndex="0" WorldPos="0 0 2" /></StaticObjects>
      <StaticObjectCombos><Combo ID="5" ObjIds="1 2" /></StaticObjectCombos>
      <Decals><Decal Name="d" Offset="0.1" Material="stain.mat"><DecalMesh NumVerts="3" NumInds="3">
        <Positions Array="0 0 0 1  1 0 0 1  0 0 1 1" /><Indices Array="0 1 2" /></DecalMesh></Decal></Decals>
      <Entities><PointLight Name="lamp" ID="9" WorldPos="1 2 3" Radius="4" /></Entities>
    </MapContents></MapData>)";
  // Objects 1 and 2 are 50 units apart yet become one mesh because the combo names them. Object 3
  // lies only 2 units from the first and shares its mesh file, but stays separate since no combo
  // lists it.
  cWorld* pWorld = Load(sMap);
  ASSERT_NE(pWorld, nullptr);
  // The batch of a and b, c on its own, and the decal.
  EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), 3u);
  ASSERT_NE(pWorld->GetLight("lamp"), nullptr);
  EXPECT_EQ(pWorld->GetLight("lamp")->GetWorldPosition(), cVector3f(1, 2, 3));

  // Fast loads without decals leave them out; no entities with 0x02.
  std::remove(cString::To8Char(mFolder.Path("level.map_cache_fastload")).c_str());
  // Both flags are set together, 0x22. Leaving the decal out takes the mesh count from 3 to 2, the
  // batch and c; the other flag drops the lamp. The fast-load cache is deleted beforehand so that
  // none can supply the geometry.
  pWorld = Load(sMap, 0x20 | 0x02);
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), 2u);
  EXPECT_EQ(pWorld->GetLight("lamp"), nullptr);
}

// The old format connects billboards and masks to their lights too; its two billboard warnings
// end without a line break, the mask's with one.
// The old format reads the environment particles, detail meshes and occlusion planes from its
// contents as the split format reads them from its tracks.
TEST_F(WorldLoaderVykeMapOldTest, TheContentsGiveParticlesDetailMeshesAndSortPlanes) {
  // The range is given twice with different values, 7 on the contents and 30 on the detail mesh
  // element, to show which one wins.
  cWorld* pWorld = Load(R"(<MapData><MapContents DetailMeshMaxRange="7">
      <GlobalSettings><EnvParticles Active="true"><EnvParticle Name="snow" NumParticles="7" /></EnvParticles></GlobalSettings>
      <DetailMeshes MaxRange="30"><DetailMesh File="pebble.msh" NumOfInstances="1">
        <DetailMeshEntityPositions>1 2 3</DetailMeshEntityPositions>
        <DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>
        <DetailMeshEntityRadii>1</DetailMeshEntityRadii>
        <DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>
      </DetailMesh></DetailMeshes>
      <OcclusionPlanes><Plane WorldPos="0 4 0" IsSortPlane="true" /><Plane WorldPos="0 4.5 0" IsSortPlane="true" />
        <Plane WorldPos="0 9 0" /></OcclusionPlanes>
    </MapContents></MapData>)");
  ASSERT_NE(pWorld, nullptr);
  EXPECT_TRUE(pWorld->GetEnvParticlesActive());
  ASSERT_EQ(pWorld->GetEnvironmentParticleNum(), 1);
  ASSERT_NE(pWorld->GetEnvironmentParticles("snow"), nullptr);
  cDetailMeshContainer* pDetails = pWorld->GetDetailMeshes();
  ASSERT_NE(pDetails, nullptr);
  EXPECT_EQ(pDetails->GetDetailMeshNum(), 1);
  EXPECT_FLOAT_EQ(pDetails->GetMaxRange(), 30) << "the element's range over the contents' one";
  EXPECT_FLOAT_EQ(pDetails->GetCurrentMaxRange(), 30);
  // The plane half a unit above the first is its duplicate; the third is no sort plane.
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 1);
  EXPECT_NEAR(pWorld->GetSortPlane(0).b, 1, 1e-5);
  // The distance is minus the dot product of normal and position: for (0, 1, 0) at (0, 4, 0) that
  // is -4.
  EXPECT_NEAR(pWorld->GetSortPlane(0).d, -4, 1e-5);
  ASSERT_NE(pWorld->GetOcclusionPlaneBuffer(), nullptr);
  // Three planes of four corners each. The duplicate and the plane that does not sort are missing
  // from the sort planes but still have their geometry in this buffer.
  EXPECT_EQ(pWorld->GetOcclusionPlaneBuffer()->GetVertexNum(), 12);
}

TEST_F(WorldLoaderVykeMapOldTest, BillboardsAndMasksConnectAndTheBillboardWarningsHaveNoLineBreak) {
  // Must exist before the load, as the warnings are logged while the map is read.
  test::cLogCapture log;
  // Each name or ID is used before the element it refers to: "glow" precedes "lamp", and "lamp"
  // precedes mask 30. The links can therefore only be made once all entities exist. "stray" and
  // "lone" refer to things the map does not have.
  cWorld* pWorld = Load(R"(<MapData><MapContents><Entities>
      <Billboard Name="glow" ID="10" BillboardSize="1 1" ConnectLight="lamp" />
      <Billboard Name="stray" ID="11" BillboardSize="1 1" ConnectLight="nolamp" />
      <PointLight Name="lamp" ID="20" ConnectedLightMaskID="30" />
      <PointLight Name="lone" ID="21" ConnectedLightMaskID="31" />
      <LightMaskBox Name="mask" ID="30" />
    </Entities></MapContents></MapData>)");
  ASSERT_NE(pWorld, nullptr);
  iLight* pLamp = pWorld->GetLight("lamp");
  ASSERT_NE(pLamp, nullptr);
  EXPECT_EQ(pLamp->GetAttachedBillboards().size(), 1u);
  EXPECT_NE(pLamp->GetMask(), nullptr);
  // A billboard whose light is missing is kept in the world; only the connection is dropped.
  EXPECT_NE(pWorld->GetBillboard("stray"), nullptr);
  EXPECT_EQ(log.Count("WARNING: Light with name 'nolamp' does not exist!"), 1);
  // Together with the count above, this pins down the ending: the text was logged once, and never
  // with a line break after it.
  EXPECT_EQ(log.Count("WARNING: Light with name 'nolamp' does not exist!\n"), 0);
  EXPECT_EQ(log.Count("WARNING: LightMask with id '31' does not exist!\n"), 1);
}

TEST_F(WorldLoaderVykeMapOldTest, TheTerrainsImagesAreNamedAfterTheMap) {
  // The element names no image. The loader has to derive "level_heightmap" from the map's name and
  // find it through the resource folders, since the image does not lie beside the map.
  cWorld* pWorld = Load(R"(<MapData><MapContents><Terrain Active="true" GeometryPatchSize="4" TexturePatchSize="4"
      UndergrowthFadeStart="2" /></MapContents></MapData>)");
  ASSERT_NE(pWorld, nullptr);
  EXPECT_TRUE(pWorld->GetTerrainActive());
  ASSERT_NE(pWorld->GetTerrain(), nullptr);
  EXPECT_NE(pWorld->GetTerrain()->mpHeightMap, nullptr);
  EXPECT_FLOAT_EQ(pWorld->GetTerrain()->GetUndergrowthFadeStart(), 2);
}

// A load that read the map's contents leaves both caches beside it; one whose document has no
// contents leaves neither, so later loads and the streamer never take an empty world for it.
TEST_F(WorldLoaderVykeMapOldTest, OnlyALoadThatReadTheContentsWritesTheCaches) {
  // Pairs each document with whether both cache files should exist after its load. The last two
  // lack the contents in different ways, one with an empty root and one with a root of another
  // name.
  const struct {
    const char* msXml;
    bool mbWritten;
  } kCases[] = {
      {"<MapData><MapContents /></MapData>", true},
      {"<MapData />", false},
      {"<Map><Other /></Map>", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msXml);
    // All cases share these file names, so the files written by the first case would otherwise be
    // taken for output of the next. Removing a file that is not there is no error.
    for (const char* sCache : {"level.map_cache", "level.preload_cache"})
      std::filesystem::remove(cString::To8Char(mFolder.Path(sCache)));
    // Even without contents the load succeeds, so a missing cache cannot be put down to a failed
    // load.
    ASSERT_NE(Load(c.msXml), nullptr);
    EXPECT_EQ(cSystem::FileExists(mFolder.Path("level.map_cache")), c.mbWritten);
    EXPECT_EQ(cSystem::FileExists(mFolder.Path("level.preload_cache")), c.mbWritten);
    // Only a case that wrote the caches has a document to open below.
    if (!c.mbWritten) continue;
    std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
    ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Path("level.preload_cache")));
    EXPECT_EQ(pDoc->GetValue(), "PreloadCache");
    // The map has no geometry at all, yet the materials element is still written.
    ASSERT_NE(pDoc->GetFirstElement("Materials"), nullptr);
  }
}

TEST_F(WorldLoaderVykeMapOldTest, TheCacheIsOutOfDateWhenTheMapIsNewer) {
  // The cache holds a single letter, not a real cache, so the answers below have to come from the
  // files' times.
  const tWString sMap = mFolder.Write("level.map", "<MapData />");
  const tWString sCache = mFolder.Write("level.map_cache", "x");
  // A fixed moment instead of the current time, so that the offsets in seconds give the same
  // comparison on every run.
  const auto base = std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 50));
  const auto SetTime = [&](const tWString& asPath, int alSeconds) {
    std::filesystem::last_write_time(std::filesystem::path(cString::To8Char(asPath)),
                                     base + std::chrono::seconds(alSeconds));
  };
  // Times in seconds from the base. A map at 12 against a cache at 10 is newer and makes the cache
  // stale; at 10 against 10 the cache still counts as current, as it does when the map is older.
  const struct {
    int mlMap, mlCache;
    bool mbOutOfDate;
  } kCases[] = {{12, 10, true}, {10, 10, false}, {8, 10, false}};
  for (const auto& c : kCases) {
    SetTime(sMap, c.mlMap);
    SetTime(sCache, c.mlCache);
    EXPECT_EQ(mpLoader->IsCacheOutOfDate(sMap, sCache), c.mbOutOfDate) << c.mlMap << " " << c.mlCache;
  }
  // A cache that does not exist counts as out of date, whatever the map's time.
  EXPECT_TRUE(mpLoader->IsCacheOutOfDate(sMap, mFolder.Path("none.map_cache")));
}

TEST_F(WorldLoaderVykeMapOldTest, AReloadLoadsANewWorld) {
  // Reloading no world gives null and must not crash.
  EXPECT_EQ(mpLoader->ReloadMap(nullptr, 0, nullptr), nullptr);
  cWorld* pWorld = Load("<MapData><MapContents FogActive=\"true\" /></MapData>");
  ASSERT_NE(pWorld, nullptr);
  cWorld* pReloaded = mpLoader->ReloadMap(pWorld, 0, nullptr);
  ASSERT_NE(pReloaded, nullptr);
  // The reload bypasses the Load helper, so its world has to be added to the list by hand. The
  // first world stays in the list as a separate entry.
  mvWorlds.push_back(pReloaded);
  EXPECT_NE(pReloaded, pWorld);
  EXPECT_TRUE(pReloaded->GetFogActive());
}

}  // namespace
}  // namespace vyke
