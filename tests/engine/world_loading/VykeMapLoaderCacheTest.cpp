// The map cache: its bytes, its reader's checks of age, header and damage, and loads from it.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldRecorder.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/world_loading/VykeMapLoader.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "tests/engine/world_loading/MapLoaderEngineSuite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

// Reaches the loader's per-load state, to write a cache of hand-made entities and to read one
// into a world of the test's choosing.
class cCacheLoader : public cWorldLoaderVykeMapSplit {
 public:
  // The engine modules are those of the engine's own loader.
  void Begin(const iWorldLoader* apEngineLoader, cWorld* apWorld, int alFlags = 0) {
    SetEngineModules(apEngineLoader->GetScene(), apEngineLoader->GetGraphics(), apEngineLoader->GetResources(),
                     apEngineLoader->GetPhysics());
    ResetLoadState(alFlags);
    mpWorld = apWorld;
    mpPhysicsWorld = apWorld->GetPhysicsWorld();
  }
  void AddCombined(cMeshEntity* apEntity) { mvCombinedMeshes.push_back(apEntity); }
};

std::string ReadBytes(const tWString& asPath) {
  std::ifstream file(cString::To8Char(asPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
void WriteBytes(const tWString& asPath, const std::string& asBytes) {
  std::ofstream file(cString::To8Char(asPath), std::ios::binary | std::ios::trunc);
  file.write(asBytes.data(), static_cast<std::streamsize>(asBytes.size()));
}
std::string Int32Bytes(int32_t alValue) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &alValue, 4);
  return s;
}

// Sets the modification time to whole seconds since the epoch.
void SetFileTime(const tWString& asPath, time_t alSeconds) {
  const timespec times[2] = {{alSeconds, 0}, {alSeconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, cString::To8Char(asPath).c_str(), times, 0), 0) << cString::To8Char(asPath);
}

class VykeMapLoaderCacheTest : public cMapLoaderEngineSuite {
 protected:
  static void SetUpTestSuite() {
    StartEngine();
    if (gpEngine == nullptr) return;
    gpSuiteFiles->Write("cachemeshes/stone.msh", test::TriangleMeshBytes({"body"}));
    // A mesh named by a file table, with an entity file of the same name beside it.
    gpSuiteFiles->Write("cachemeshes/source.msh", test::TriangleMeshBytes({"body"}));
    gpSuiteFiles->Write("cachemeshes/source.ent",
                    R"(<Entity><ModelData><Mesh Filename="source.msh"><SubMesh Name="body" /></Mesh></ModelData></Entity>)");
    // A mesh whose material gives its bodies the physics material "Rock", which the worlds know.
    {
      cMesh mesh("m", u"", nullptr, nullptr);
      auto* pVtx = new test::cTestVertexBuffer();
      pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
      pVtx->mvIndices = {0, 1, 2};
      cSubMesh* pSub = mesh.CreateSubMesh("body");
      pSub->SetVertexBuffer(pVtx);
      pSub->SetMaterialName("rock_body.mat");
      gpSuiteFiles->Write("cachemeshes/rock.msh", test::MeshBytes(mesh));
    }
    gpSuiteFiles->Write("cachemeshes/rock_body.mat",
                        R"(<Material><Main Type="SolidDiffuse" PhysicsMaterial="Rock" /><TextureUnits /></Material>)");
    // Two more materials, for the preload cache of a hand-made world.
    for (const char* sName : {"cachemeshes/moss_cap.mat", "cachemeshes/lichen.mat"})
      gpSuiteFiles->Write(sName, R"(<Material><Main Type="SolidDiffuse" /><TextureUnits /></Material>)");
    gpEngine->GetPhysics()->CreateSurfaceData("Rock");
    WriteCapsulePillar(*gpSuiteFiles, "cachemeshes");
    AddSuiteResourceDir("cachemeshes");
  }
  void SetUp() override {
    ASSERT_NE(gpEngine, nullptr);
    mpLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
        gpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("map.vkm")));
    ASSERT_NE(mpLoader, nullptr);
  }

  cWorld* NewWorld() {
    cWorld* pWorld = gpEngine->GetScene()->CreateWorld("cache");
    mvWorlds.push_back(pWorld);
    return pWorld;
  }
  // A split map of static objects in one combo area; the objects lie 3 apart along x.
  void WriteMap(int alObjects) {
    mFolder.Write("maps/map.vkm", "<VykeMap></VykeMap>");
    std::string sObjects;
    for (int i = 0; i < alObjects; ++i)
      sObjects += "<StaticObject Name=\"s" + std::to_string(i) + "\" MeshFilename=\"stone.msh\" WorldPos=\"" +
                  std::to_string(3 * i) + " 0 0\" />";
    mFolder.Write("maps/map.vkm_StaticObject",
                  "<StaticObject><Section Name=\"main\"><Objects>" + sObjects + "</Objects></Section></StaticObject>");
    mFolder.Write("maps/map.vkm_StaticComboArea",
                  R"(<StaticComboArea><Objects><StaticComboArea WorldPos="0 0 0" Scale="300000 300000 300000" /></Objects></StaticComboArea>)");
  }
  cWorld* Load() {
    cWorld* pWorld = mpLoader->LoadMap(mFolder.Path("maps/map.vkm"), 0, nullptr);
    if (pWorld) mvWorlds.push_back(pWorld);
    return pWorld;
  }
  tWString CachePath() const { return mFolder.Path("maps/map.map_cache"); }
  void SetTrackTimes(time_t alSeconds) {
    for (const char* sTrack : {"StaticObject", "StaticComboArea"})
      SetFileTime(mFolder.Path(std::string("maps/map.vkm_") + sTrack), alSeconds);
  }

  cWorldLoaderVykeMapSplit* mpLoader = nullptr;
};

// One mesh of one vertex: normal (1, -1, 0), colour (0.5, 1, 0, 0.5), in a static entity "e".
cMeshEntity* OneVertexEntity(cWorld* apWorld, bool abVisible) {
  auto* pBuffer = new test::cTestVertexBuffer();
  pBuffer->SetFloats(eVertexBufferElement_Normal, 3, {1, -1, 0});
  pBuffer->SetFloats(eVertexBufferElement_Position, 4, {1, 2, 3, 1});
  pBuffer->SetFloats(eVertexBufferElement_Color0, 4, {0.5f, 1, 0, 0.5f});
  pBuffer->mvIndices = {0, 0, 0};
  pBuffer->IncUserCount();
  auto* pMesh = new cMesh("m", u"", nullptr, nullptr);
  cSubMesh* pSubMesh = pMesh->CreateSubMesh("m_SubMesh");
  pSubMesh->SetMaterialName("rock.mat");
  pSubMesh->SetVertexBuffer(pBuffer);
  pMesh->IncUserCount();
  cMeshEntity* pEntity = apWorld->CreateMeshEntity("e", pMesh, true);
  pEntity->GetSubMeshEntity(0)->SetVisible(abVisible);
  return pEntity;
}

TEST_F(VykeMapLoaderCacheTest, TheFileHoldsTheHeaderCountsAndPackedVertexData) {
  const tWString sMap = mFolder.Write("maps/one.vkm", "<VykeMap/>");
  cCacheLoader loader;
  loader.Begin(mpLoader, NewWorld());
  loader.AddCombined(OneVertexEntity(mvWorlds.back(), true));
  ASSERT_TRUE(loader.WriteMapCache(sMap));
  const std::string sBytes = ReadBytes(mFolder.Path("maps/one.map_cache"));
  EXPECT_FALSE(std::filesystem::exists(cString::To8Char(mFolder.Path("maps/one.map_cache.tmp"))));

  // Magic, version, then bodies 0, shape bodies 0, mesh entities 1, materials 1, buffers 1, meshes 1.
  const std::string sHeader = std::string("\x1F\x45\x41\xF4\x15\x00\x00\x00", 8) + Int32Bytes(0) + Int32Bytes(0) +
                              Int32Bytes(1) + Int32Bytes(1) + Int32Bytes(1) + Int32Bytes(1);
  ASSERT_GT(sBytes.size(), 120u);
  EXPECT_EQ(sBytes.substr(0, 32), sHeader);
  EXPECT_EQ(sBytes.substr(32, 9), std::string("rock.mat\0", 9));
  // The buffer: 1 vertex, 3 elements; the normal's entry at 49 (type 0, float, variable 0, 3
  // components, packing 2) and its bytes 127, -127, 0.
  EXPECT_EQ(sBytes.substr(41, 8), Int32Bytes(1) + Int32Bytes(3));
  EXPECT_EQ(sBytes.substr(49, 16), std::string("\0\0\0\0", 4) + Int32Bytes(0) + Int32Bytes(3) + Int32Bytes(2));
  EXPECT_EQ(sBytes.substr(65, 3), std::string("\x7F\x81\x00", 3));
  // Position plain (16 + 16 bytes), then the colour with packing 1: 0.5 * 255 = 127.5 rounds to
  // the even 128.
  EXPECT_EQ(sBytes.substr(100, 16), std::string("\x02\0\0\0", 4) + Int32Bytes(0) + Int32Bytes(4) + Int32Bytes(1));
  EXPECT_EQ(sBytes.substr(116, 4), std::string("\x80\xFF\x00\x80", 4));

  // Read back into another world: the packed values decode to the unit values.
  cCacheLoader reader;
  cWorld* pWorld = NewWorld();
  reader.Begin(mpLoader, pWorld);
  test::cLogCapture log;
  ASSERT_TRUE(reader.ReadMapCache(sMap, {}));
  EXPECT_TRUE(reader.IsBodiesFromCache());
  EXPECT_EQ(log.CountContaining("    Cache Loading: "), 1);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  cMeshEntity* pEntity = pWorld->GetStaticMeshEntities().front();
  EXPECT_EQ(pEntity->GetName(), "e");
  cSubMesh* pSubMesh = pEntity->GetMesh()->GetSubMesh(0);
  EXPECT_EQ(pSubMesh->GetMaterialName(), "rock.mat");
  iVertexBuffer* pBuffer = pSubMesh->GetVertexBuffer();
  ASSERT_NE(pBuffer, nullptr);
  pBuffer->EnsureCpuData();
  ASSERT_NE(pBuffer->GetFloatArray(eVertexBufferElement_Normal), nullptr);
  ASSERT_NE(pBuffer->GetFloatArray(eVertexBufferElement_Color0), nullptr);
  const float* pNormal = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  EXPECT_FLOAT_EQ(pNormal[0], 1.0f);
  EXPECT_FLOAT_EQ(pNormal[1], -1.0f);
  EXPECT_FLOAT_EQ(pNormal[2], 0.0f);
  const float* pColour = pBuffer->GetFloatArray(eVertexBufferElement_Color0);
  EXPECT_FLOAT_EQ(pColour[0], 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(pColour[1], 1.0f);
  EXPECT_FLOAT_EQ(pColour[3], 128.0f / 255.0f);
  EXPECT_EQ(pBuffer->GetIndexNum(), 3);
}

TEST_F(VykeMapLoaderCacheTest, AnEntityWithNothingVisibleIsOneZeroByteAndStoresNoMesh) {
  const tWString sMap = mFolder.Write("maps/hidden.vkm", "<VykeMap/>");
  cCacheLoader loader;
  loader.Begin(mpLoader, NewWorld());
  loader.AddCombined(OneVertexEntity(mvWorlds.back(), false));
  ASSERT_TRUE(loader.WriteMapCache(sMap));
  const std::string sBytes = ReadBytes(mFolder.Path("maps/hidden.map_cache"));
  EXPECT_EQ(sBytes, std::string("\x1F\x45\x41\xF4\x15\x00\x00\x00", 8) + Int32Bytes(0) + Int32Bytes(0) +
                        Int32Bytes(1) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) + std::string(1, '\0'));
}

TEST_F(VykeMapLoaderCacheTest, AWrongMagicOrVersionIsLoggedAndNothingIsRead) {
  const tWString sMap = mFolder.Write("maps/bad.vkm", "<VykeMap/>");
  const std::string sCounts = Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) +
                              Int32Bytes(0);
  const std::string sPath = cString::To8Char(sMap);
  const struct {
    std::string msHeader;
    std::string msError;
  } kCases[] = {
      {Int32Bytes(static_cast<int32_t>(0xF441451E)) + Int32Bytes(21),
       "ERROR: File '" + sPath + "' does not have right MAP_CACHE magic number (F441451E instead of F441451F)! Invalid header!\n"},
      {Int32Bytes(static_cast<int32_t>(0xF441451F)) + Int32Bytes(19),
       "ERROR: File '" + sPath + "' does not have right MAP_CACHE version! Is 19, newest is 21\n"},
      // The files of the writer before the shape bodies kept their turn.
      {Int32Bytes(static_cast<int32_t>(0xF441451F)) + Int32Bytes(20),
       "ERROR: File '" + sPath + "' does not have right MAP_CACHE version! Is 20, newest is 21\n"},
  };
  for (const auto& c : kCases) {
    WriteBytes(mFolder.Path("maps/bad.map_cache"), c.msHeader + sCounts);
    cCacheLoader reader;
    reader.Begin(mpLoader, NewWorld());
    test::cLogCapture log;
    EXPECT_FALSE(reader.ReadMapCache(sMap, {}));
    EXPECT_FALSE(reader.IsBodiesFromCache());
    EXPECT_EQ(log.Count(c.msError), 1) << c.msError;
    EXPECT_EQ(log.CountContaining("Cache Loading"), 0);
  }
}

// A cache file that cannot be loaded and one whose element format is none of float, int and
// byte are logged and give nothing.
TEST_F(VykeMapLoaderCacheTest, AnUnloadableFileOrAnUnknownElementFormatIsLoggedAndNothingIsRead) {
  const tWString sMap = mFolder.Write("maps/odd.vkm", "<VykeMap/>");
  const tWString sCache = mFolder.Path("maps/odd.map_cache");
  cCacheLoader writer;
  writer.Begin(mpLoader, NewWorld());
  writer.AddCombined(OneVertexEntity(mvWorlds.back(), true));
  ASSERT_TRUE(writer.WriteMapCache(sMap));
  std::string sFormat3 = ReadBytes(sCache);
  // The normal's entry starts at 49: its type, then its format (0, float) at 51.
  ASSERT_EQ(sFormat3.substr(49, 4), std::string("\0\0\0\0", 4));
  sFormat3[51] = 3;
  const std::string sMapPath = cString::To8Char(sMap);
  const struct {
    std::string msBytes;
    std::vector<std::string> mvErrors;
  } kCases[] = {
      {"", {"ERROR: Could not map cache file '" + sMapPath + "'.\n"}},
      {sFormat3,
       {"ERROR: Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n",
        "ERROR: Vertex buffer has incorrect format when getting binary data during loading of MSH file!\n"}},
  };
  for (const auto& c : kCases) {
    const std::string& sError = c.mvErrors.front();
    WriteBytes(sCache, c.msBytes);
    cCacheLoader reader;
    cWorld* pWorld = NewWorld();
    reader.Begin(mpLoader, pWorld);
    test::cLogCapture log;
    EXPECT_FALSE(reader.ReadMapCache(sMap, {})) << sError;
    EXPECT_FALSE(reader.IsBodiesFromCache()) << sError;
    for (const std::string& sLine : c.mvErrors) EXPECT_EQ(log.Count(sLine), 1) << sLine;
    EXPECT_EQ(log.CountContaining("Cache Loading"), 0) << sError;
    EXPECT_TRUE(pWorld->GetStaticMeshEntities().empty()) << sError;
  }
}

// Every value of a sub-mesh entity record and the entity's place come back as written; the
// material names are stored once each, in byte order (upper case first).
TEST_F(VykeMapLoaderCacheTest, TheEntityRecordsKeepEveryRenderValueAndTheMaterialsAreSorted) {
  const tWString sMap = mFolder.Write("maps/values.vkm", "<VykeMap/>");
  cCacheLoader writer;
  cWorld* pSource = NewWorld();
  writer.Begin(mpLoader, pSource);
  cMeshEntity* pPlain = OneVertexEntity(pSource, true);
  cMeshEntity* pSet = OneVertexEntity(pSource, true);
  pSet->GetMesh()->GetSubMesh(0)->SetMaterialName("Ash.mat");
  cMatrixf mtxEntity = cMath::MatrixRotateY(0.5f);
  mtxEntity.SetTranslation(cVector3f(4, 5, 6));
  pSet->SetMatrix(mtxEntity);
  // The plain one's flags are all on, the other's all off.
  cSubMeshEntity* pPlainSub = pPlain->GetSubMeshEntity(0);
  pPlainSub->SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
  pPlainSub->SetIsOccluder(true);
  pPlainSub->SetCulledByDistance(true);
  pPlainSub->SetCulledByFog(true);
  cSubMeshEntity* pSub = pSet->GetSubMeshEntity(0);
  pSub->SetRenderFlagBit(eRenderableFlag_ShadowCaster, false);
  pSub->SetIsOccluder(false);
  pSub->SetCulledByDistance(false);
  pSub->SetCulledByFog(false);
  pSub->mlDecalOrder = 37;
  pSub->SetDiffuseColorMul(cColor(0.25f, 0.5f, 0.75f, 1));
  pSub->SetIlluminationColor(cColor(2, 0, 1, 0.5f));
  pSub->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  writer.AddCombined(pPlain);
  writer.AddCombined(pSet);
  ASSERT_TRUE(writer.WriteMapCache(sMap));
  const std::string sBytes = ReadBytes(mFolder.Path("maps/values.map_cache"));
  ASSERT_GT(sBytes.size(), 50u);
  // Two entities, two materials, two buffers and two meshes; "Ash.mat" before "rock.mat".
  EXPECT_EQ(sBytes.substr(16, 16), Int32Bytes(2) + Int32Bytes(2) + Int32Bytes(2) + Int32Bytes(2));
  EXPECT_EQ(sBytes.substr(32, 17), std::string("Ash.mat\0rock.mat\0", 17));

  cCacheLoader reader;
  cWorld* pWorld = NewWorld();
  reader.Begin(mpLoader, pWorld);
  ASSERT_TRUE(reader.ReadMapCache(sMap, {}));
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 2u);
  cMeshEntity* pRead = nullptr;
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities())
    if (pEntity->GetMesh()->GetSubMesh(0)->GetMaterialName() == "Ash.mat") pRead = pEntity;
  ASSERT_NE(pRead, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(pRead->GetLocalMatrix().m[i / 4][i % 4], mtxEntity.m[i / 4][i % 4]) << i;
  cSubMeshEntity* pReadSub = pRead->GetSubMeshEntity(0);
  EXPECT_FALSE(pReadSub->GetRenderFlagBit(eRenderableFlag_ShadowCaster));
  EXPECT_FALSE(pReadSub->IsOccluder());
  EXPECT_FALSE(pReadSub->IsCulledByDistance());
  EXPECT_FALSE(pReadSub->IsCulledByFog());
  EXPECT_TRUE(pReadSub->GetVisibleVar());
  EXPECT_EQ(pReadSub->mlDecalOrder, 37);
  const cColor mul = pReadSub->GetDiffuseColorMul();
  EXPECT_EQ(std::make_tuple(mul.r, mul.g, mul.b, mul.a), std::make_tuple(0.25f, 0.5f, 0.75f, 1.0f));
  const cColor illum = pReadSub->GetIlluminationColor();
  EXPECT_EQ(std::make_tuple(illum.r, illum.g, illum.b, illum.a), std::make_tuple(2.0f, 0.0f, 1.0f, 0.5f));
  EXPECT_EQ(pReadSub->GetLocalMatrix().GetTranslation(), cVector3f(0, 1, 0));
  cMeshEntity* pReadPlain = pWorld->GetStaticMeshEntities().front() == pRead ? pWorld->GetStaticMeshEntities().back()
                                                                             : pWorld->GetStaticMeshEntities().front();
  cSubMeshEntity* pReadPlainSub = pReadPlain->GetSubMeshEntity(0);
  EXPECT_TRUE(pReadPlainSub->GetRenderFlagBit(eRenderableFlag_ShadowCaster));
  EXPECT_TRUE(pReadPlainSub->IsOccluder());
  EXPECT_TRUE(pReadPlainSub->IsCulledByDistance());
  EXPECT_TRUE(pReadPlainSub->IsCulledByFog());
}

TEST_F(VykeMapLoaderCacheTest, ALoadWritesTheCacheAndTheNextLoadRestoresTheSameGeometry) {
  WriteMap(3);
  test::cLogCapture log;
  cWorld* pFirst = Load();
  ASSERT_NE(pFirst, nullptr);
  EXPECT_FALSE(mpLoader->IsBodiesFromCache());
  EXPECT_EQ(log.Count("Saving cache file for '" + cString::To8Char(mFolder.Path("maps/map.vkm")) + "'\n"), 1);
  ASSERT_TRUE(std::filesystem::exists(cString::To8Char(CachePath())));
  const size_t lMeshes = pFirst->GetStaticMeshEntities().size();
  ASSERT_GE(lMeshes, 1u);
  const cMeshEntity* pFirstEntity = pFirst->GetStaticMeshEntities().front();
  const int lFirstVertices = pFirstEntity->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum();
  const size_t lBodies = mpLoader->GetCombinedBodies().size();
  ASSERT_EQ(lBodies, 1u);
  const std::string sCache = ReadBytes(CachePath());

  log.Clear();
  cWorld* pSecond = Load();
  ASSERT_NE(pSecond, nullptr);
  EXPECT_TRUE(mpLoader->IsBodiesFromCache());
  EXPECT_EQ(log.CountContaining("    Cache Loading: "), 1);
  EXPECT_EQ(log.CountContaining("  Static Objects: "), 0);
  // A load that read the cache leaves it as it was.
  EXPECT_EQ(log.CountContaining("Saving cache file"), 0);
  EXPECT_EQ(ReadBytes(CachePath()), sCache);
  EXPECT_EQ(log.Count("  Meshes created: " + std::to_string(lMeshes) + "\n"), 1);
  EXPECT_EQ(log.Count("  Bodies created: 1\n"), 1);
  ASSERT_EQ(pSecond->GetStaticMeshEntities().size(), lMeshes);
  const cMeshEntity* pEntity = pSecond->GetStaticMeshEntities().front();
  EXPECT_EQ(pEntity->GetName(), pFirstEntity->GetName());
  EXPECT_EQ(pEntity->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), lFirstVertices);
  EXPECT_EQ(pEntity->GetMesh()->GetSubMesh(0)->GetMaterialName(),
            pFirstEntity->GetMesh()->GetSubMesh(0)->GetMaterialName());
  EXPECT_TRUE(pEntity->GetMesh()->IsBuiltInCode());
  EXPECT_EQ(pEntity->GetMesh()->GetSubMesh(0)->GetName(), pEntity->GetMesh()->GetName() + "_SubMesh");
  // The body came back as a static mesh body of the same triangles.
  auto* pPhysics = pSecond->GetPhysicsWorld();
  ASSERT_NE(pPhysics, nullptr);
  int lStaticBodies = 0;
  for (iPhysicsBody* pBody : pPhysics->GetBodies())
    if (pBody->IsStatic() && pBody->GetName() == "CombinedObjects0") ++lStaticBodies;
  EXPECT_EQ(lStaticBodies, 1);
}

// What the cache gives back is what a built load gives: the combined body's physics material
// (the surface physics of every later load), and two builds of one map write the same bytes.
// Two physics materials, "Default" and a second one, so that a cache that dropped or mixed up
// the names would not give each body back its own.
TEST_F(VykeMapLoaderCacheTest, TheCacheKeepsTheBodysPhysicsMaterialAndTwoBuildsWriteTheSameBytes) {
  mFolder.Write("maps/map.vkm", "<VykeMap></VykeMap>");
  std::string sObjects;
  // Three meshes in turn, so that the pieces are grouped by mesh when combined.
  const char* vMeshes[] = {"stone.msh", "source.msh", "rock.msh"};
  for (int i = 0; i < 6; ++i)
    sObjects += "<StaticObject Name=\"s" + std::to_string(i) + "\" MeshFilename=\"" + vMeshes[i % 3] +
                "\" WorldPos=\"" + std::to_string(3 * i) + " 0 0\" />";
  mFolder.Write("maps/map.vkm_StaticObject",
                "<StaticObject><Section Name=\"main\"><Objects>" + sObjects + "</Objects></Section></StaticObject>");
  mFolder.Write("maps/map.vkm_StaticComboArea",
                R"(<StaticComboArea><Objects><StaticComboArea WorldPos="0 0 0" Scale="300000 300000 300000" /></Objects></StaticComboArea>)");
  cWorld* pBuilt = Load();
  ASSERT_NE(pBuilt, nullptr);
  ASSERT_FALSE(mpLoader->IsBodiesFromCache());
  // Each combined body by its name, with its physics material.
  auto BodyMaterials = [](cWorld* apWorld) {
    std::vector<std::string> vBodies;
    for (iPhysicsBody* pBody : apWorld->GetPhysicsWorld()->GetBodies()) {
      if (pBody->GetName().rfind("CombinedObjects", 0) != 0) continue;
      vBodies.push_back(pBody->GetName() + " " + (pBody->GetMaterial() ? pBody->GetMaterial()->GetName() : "(none)"));
    }
    std::sort(vBodies.begin(), vBodies.end());
    return vBodies;
  };
  const std::vector<std::string> vBuilt = BodyMaterials(pBuilt);
  ASSERT_FALSE(vBuilt.empty());
  const auto Has = [&](const std::string& asMaterial) {
    return std::any_of(vBuilt.begin(), vBuilt.end(), [&](const std::string& s) {
      return s.size() > asMaterial.size() && s.compare(s.size() - asMaterial.size() - 1, std::string::npos, " " + asMaterial) == 0;
    });
  };
  EXPECT_TRUE(Has("Rock")) << ::testing::PrintToString(vBuilt);
  EXPECT_TRUE(Has("Default")) << ::testing::PrintToString(vBuilt);
  const std::string sFirst = ReadBytes(CachePath());

  cWorld* pCached = Load();
  ASSERT_NE(pCached, nullptr);
  ASSERT_TRUE(mpLoader->IsBodiesFromCache());
  EXPECT_EQ(BodyMaterials(pCached), vBuilt);

  for (cWorld* pWorld : {pBuilt, pCached}) {
    gpEngine->GetScene()->DestroyWorld(pWorld);
    mvWorlds.erase(std::remove(mvWorlds.begin(), mvWorlds.end(), pWorld), mvWorlds.end());
  }
  std::filesystem::remove(cString::To8Char(CachePath()));
  ASSERT_NE(Load(), nullptr);
  ASSERT_FALSE(mpLoader->IsBodiesFromCache());
  EXPECT_TRUE(ReadBytes(CachePath()) == sFirst);
}

TEST_F(VykeMapLoaderCacheTest, ACacheAsOldAsTheNewestTrackIsReadOneASecondOlderIsNot) {
  WriteMap(1);
  ASSERT_NE(Load(), nullptr);
  const time_t lNow = time(nullptr);
  const struct {
    time_t mlCacheAge;
    bool mbRead;
  } kCases[] = {{0, true}, {1, false}, {-5, true}};
  for (const auto& c : kCases) {
    SetTrackTimes(lNow - 100);
    // The newest of the tracks counts.
    SetFileTime(mFolder.Path("maps/map.vkm_StaticComboArea"), lNow - 50);
    SetFileTime(CachePath(), lNow - 50 - c.mlCacheAge);
    // The main file alone is no dependency.
    SetFileTime(mFolder.Path("maps/map.vkm"), lNow);
    test::cLogCapture log;
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(log.CountContaining("    Cache Loading: "), c.mbRead ? 1 : 0) << c.mlCacheAge;
    EXPECT_EQ(log.CountContaining("  Static Objects: "), c.mbRead ? 0 : 1) << c.mlCacheAge;
    EXPECT_EQ(mvWorlds.back()->GetStaticMeshEntities().size(), 1u);
  }
}

TEST_F(VykeMapLoaderCacheTest, ACacheOlderThanAStaticMeshOrTheEntityFileBesideItIsNotRead) {
  mFolder.Write("maps/map.vkm", "<VykeMap></VykeMap>");
  mFolder.Write("maps/map.vkm_StaticObject", R"(<StaticObject><Section Name="main">
      <FileIndex_StaticObjects NumOfFiles="1"><File Id="0" Path="source.msh" /></FileIndex_StaticObjects>
      <Objects><StaticObject Name="s" FileIndex="0" /></Objects></Section></StaticObject>)");
  // Another map without file tables, loaded just before each case by the same loader.
  mFolder.Write("maps/other.vkm", "<VykeMap></VykeMap>");
  ASSERT_NE(Load(), nullptr);
  const tWString sMesh = gpSuiteFiles->Path("cachemeshes/source.msh");
  const tWString sEnt = gpSuiteFiles->Path("cachemeshes/source.ent");
  const time_t lNow = time(nullptr);
  const struct {
    time_t mlMeshAge;
    time_t mlEntAge;
    bool mbRead;
  } kCases[] = {{100, 100, true}, {40, 100, false}, {100, 40, false}, {50, 50, true}};
  for (const auto& c : kCases) {
    SetFileTime(mFolder.Path("maps/map.vkm_StaticObject"), lNow - 100);
    SetFileTime(CachePath(), lNow - 50);
    SetFileTime(sMesh, lNow - c.mlMeshAge);
    SetFileTime(sEnt, lNow - c.mlEntAge);
    cWorld* pOther = mpLoader->LoadMap(mFolder.Path("maps/other.vkm"), 0, nullptr);
    ASSERT_NE(pOther, nullptr);
    mvWorlds.push_back(pOther);
    test::cLogCapture log;
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(log.CountContaining("    Cache Loading: "), c.mbRead ? 1 : 0) << c.mlMeshAge << " " << c.mlEntAge;
    EXPECT_EQ(mvWorlds.back()->GetStaticMeshEntities().size(), 1u);
  }
}

TEST_F(VykeMapLoaderCacheTest, ADamagedCacheLeavesNothingBehindAndTheGeometryIsBuiltAgain) {
  WriteMap(2);
  cWorld* pFirst = Load();
  ASSERT_NE(pFirst, nullptr);
  const size_t lMeshes = pFirst->GetStaticMeshEntities().size();
  const std::string sGood = ReadBytes(CachePath());
  ASSERT_GT(sGood.size(), 100u);

  auto withInt = [&](size_t alOffset, int32_t alValue) {
    std::string s = sGood;
    s.replace(alOffset, 4, Int32Bytes(alValue));
    return s;
  };
  // The one mesh entity ends the file: present flag, name, mesh index, matrix, sub-mesh count and
  // one sub-mesh record of 102 bytes.
  const size_t lEntityStart = sGood.size() - (1 + 17 + 4 + 64 + 4 + 102);
  ASSERT_EQ(sGood.substr(lEntityStart, 1), std::string("\x01", 1));
  ASSERT_EQ(sGood.substr(lEntityStart + 1, 17), std::string("CombinedObjects0\0", 17));
  const struct {
    const char* msWhat;
    std::string msBytes;
  } kCases[] = {
      {"cut in the header counts", sGood.substr(0, 20)},
      {"cut in the middle", sGood.substr(0, sGood.size() / 2)},
      {"cut before the last byte", sGood.substr(0, sGood.size() - 1)},
      {"a huge vertex-buffer count", withInt(24, 0x7FFFFFFF)},
      {"a negative mesh count", withInt(28, -1)},
      {"a mesh index outside the list", withInt(lEntityStart + 18, 7)},
  };
  for (const auto& c : kCases) {
    WriteBytes(CachePath(), c.msBytes);
    SetTrackTimes(time(nullptr) - 100);
    test::cLogCapture log;
    cWorld* pWorld = Load();
    ASSERT_NE(pWorld, nullptr) << c.msWhat;
    EXPECT_FALSE(mpLoader->IsBodiesFromCache()) << c.msWhat;
    EXPECT_EQ(log.CountContaining("is damaged"), 1) << c.msWhat;
    EXPECT_EQ(log.CountContaining("  Static Objects: "), 1) << c.msWhat;
    // Only the rebuilt geometry is in the world: nothing the broken read made stayed.
    EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), lMeshes) << c.msWhat;
    EXPECT_EQ(mpLoader->GetCombinedBodies().size(), pWorld->GetPhysicsWorld()->GetBodies().size()) << c.msWhat;
    // The rebuild wrote a sound cache again.
    EXPECT_EQ(ReadBytes(CachePath()), sGood) << c.msWhat;
  }
}

TEST_F(VykeMapLoaderCacheTest, AFailedSaveKeepsTheOldCache) {
  const tWString sMap = mFolder.Write("maps/keep.vkm", "<VykeMap/>");
  WriteBytes(mFolder.Path("maps/keep.map_cache"), "old");
  // A folder where the new file would go makes the save fail.
  mFolder.MakeFolder("maps/keep.map_cache.tmp/x");
  cCacheLoader loader;
  loader.Begin(mpLoader, NewWorld());
  test::cLogCapture log;
  EXPECT_FALSE(loader.WriteMapCache(sMap));
  EXPECT_EQ(log.Count("ERROR: Couldn't save map cache to '" + cString::To8Char(mFolder.Path("maps/keep.map_cache")) +
                      "'"),
            1);
  EXPECT_EQ(ReadBytes(mFolder.Path("maps/keep.map_cache")), "old");
}

// The static part of one load with and without the cache, from the same run.
TEST_F(VykeMapLoaderCacheTest, StaticPartTimesWithAndWithoutTheCache) {
  WriteMap(400);
  test::cLogCapture log;
  uint32_t lStart = cSystem::GetApplicationTime();
  ASSERT_NE(Load(), nullptr);
  const uint32_t lBuild = cSystem::GetApplicationTime() - lStart;
  ASSERT_FALSE(mpLoader->IsBodiesFromCache());
  lStart = cSystem::GetApplicationTime();
  ASSERT_NE(Load(), nullptr);
  const uint32_t lCached = cSystem::GetApplicationTime() - lStart;
  ASSERT_TRUE(mpLoader->IsBodiesFromCache());
  printf("[ figures ] 400 static objects, whole load: built %u ms, from the cache %u ms\n", lBuild, lCached);
  // The static part of each: the static pass of the first, the cache read of the second.
  for (const std::string& sLine : log.Lines())
    if (sLine.rfind("  Static Objects: ", 0) == 0 || sLine.rfind("    Cache Loading: ", 0) == 0)
      printf("[ figures ] %s", sLine.c_str());
}

// An entity file's capsule lies along y, a mesh collider's along x: a load from the cache gives
// each body back as the static pass built it. A cache of the version before is refused and the
// static part built again, never read with the old record layout.
TEST_F(VykeMapLoaderCacheTest, CachedShapeBodiesLieAsTheBuiltOnesDid) {
  mFolder.Write("maps/map.vkm", "<VykeMap></VykeMap>");
  mFolder.Write("maps/map.vkm_StaticObject", R"(<StaticObject><Section Name="main"><Objects>
      <StaticObject Name="p" MeshFilename="pillar.msh" WorldPos="2 0 0" /></Objects></Section></StaticObject>)");
  mFolder.Write("maps/map.vkm_StaticComboArea",
                R"(<StaticComboArea><Objects><StaticComboArea WorldPos="0 0 0" Scale="300000 300000 300000" /></Objects></StaticComboArea>)");
  using tCapsules = std::vector<std::tuple<float, int, int, int>>;
  const tCapsules kWanted = {{0.25f, 1, 0, 0}, {0.5f, 0, 1, 0}};
  cWorld* pBuilt = Load();
  ASSERT_NE(pBuilt, nullptr);
  ASSERT_FALSE(mpLoader->IsBodiesFromCache());
  EXPECT_EQ(ShapeBodyCapsules(pBuilt->GetPhysicsWorld()), kWanted);

  cWorld* pCached = Load();
  ASSERT_NE(pCached, nullptr);
  ASSERT_TRUE(mpLoader->IsBodiesFromCache());
  EXPECT_EQ(ShapeBodyCapsules(pCached->GetPhysicsWorld()), kWanted);

  // The same file stamped with the version before: refused, built again and written anew.
  const std::string sCache = ReadBytes(CachePath());
  WriteBytes(CachePath(), sCache.substr(0, 4) + Int32Bytes(20) + sCache.substr(8));
  SetTrackTimes(time(nullptr) - 100);
  test::cLogCapture log;
  cWorld* pRebuilt = Load();
  ASSERT_NE(pRebuilt, nullptr);
  EXPECT_FALSE(mpLoader->IsBodiesFromCache());
  EXPECT_EQ(log.CountContaining("does not have right MAP_CACHE version! Is 20, newest is 21"), 1);
  EXPECT_EQ(ShapeBodyCapsules(pRebuilt->GetPhysicsWorld()), kWanted);
  EXPECT_EQ(ReadBytes(CachePath()), sCache);
}

// A world whose materials the test names, without the "Default" a back end makes first.
class cNamedMaterialsWorld : public iPhysicsWorld {
 public:
  explicit cNamedMaterialsWorld(std::initializer_list<const char*> alstMaterials) {
    for (const char* sName : alstMaterials) CreateMaterial(sName);
  }
  iPhysicsBody* CreateBody(const tString& asName, iCollideShape* apShape, float afMass) override {
    mvBodies.push_back(std::make_unique<cRecordedBody>(asName, this, apShape, afMass));
    return mvBodies.back().get();
  }
  void SetWorldSize(const cVector3f&, const cVector3f&) override {}
  std::vector<std::unique_ptr<iPhysicsBody>> mvBodies;
};

// A body of the cache whose physics material is missing takes "Default" and says so unless its
// name was empty; without "Default" it says that too and keeps no material. The material with
// id 0 (what a body starts with) is "Rock" here, so only a body given "Default" shows it.
TEST(VykeMapLoaderCacheBodies, AMissingPhysicsMaterialFallsBackToDefaultWithItsLines) {
  cRecordedShape shape;
  cNamedMaterialsWorld withDefault({"Rock", "Default", "Stone"});
  cNamedMaterialsWorld withoutDefault({"Rock"});
  const std::string kUsing = "ERROR: Could not load physics material 'Marble' for body 'slab'! Using 'Default'\n";
  const std::string kNoDefault = "ERROR: Could not load physics material 'Default' for body 'slab's!\n";
  const struct {
    iPhysicsWorld* mpWorld;
    const char* msMaterial;
    const char* msGiven;  // null: no material
    std::vector<std::string> mvLines;
  } kCases[] = {
      {&withDefault, "Stone", "Stone", {}},
      {&withDefault, "Marble", "Default", {kUsing}},
      {&withDefault, "", "Default", {}},
      {&withoutDefault, "Marble", nullptr, {kUsing, kNoDefault}},
      {&withoutDefault, "", nullptr, {kNoDefault}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.msMaterial) + (c.mpWorld == &withDefault ? " with Default" : " without Default"));
    cCachedBodyRecord record;
    record.msName = "slab";
    record.msMaterial = c.msMaterial;
    record.mbCollide = true;
    record.mpShape = &shape;
    test::cLogCapture log;
    iPhysicsBody* pBody = iVykeMapLoader::CreateCachedBody(c.mpWorld, record);
    ASSERT_NE(pBody, nullptr);
    EXPECT_EQ(log.Lines(), c.mvLines);
    if (c.msGiven) {
      ASSERT_NE(pBody->GetMaterial(), nullptr);
      EXPECT_EQ(pBody->GetMaterial()->GetName(), c.msGiven);
    } else {
      EXPECT_EQ(pBody->GetMaterial(), nullptr);
    }
    EXPECT_TRUE(pBody->IsStatic());
    EXPECT_TRUE(pBody->GetCollide());
  }
}

// A mesh shape's record starts with its length, so a reader knows where it ends.
TEST(VykeMapLoaderCacheShapes, MeshShapeRecordsAreSelfDelimitingAndChecked) {
  cPhysicsWorldRecorder world;
  test::cTestVertexBuffer vertices;
  vertices.SetFloats(eVertexBufferElement_Position, 4, {0, 0, 0, 1, 2, 0, 0, 1, 0, 3, 0, 1});
  vertices.mvIndices = {0, 1, 2};
  iCollideShape* pShape = world.CreateMeshShape(&vertices);
  cBinaryBuffer saved;
  ASSERT_TRUE(world.SaveMeshShapeToBuffer(pShape, &saved));
  // length, vertex count, index count, 3 × 3 floats, 3 indices
  ASSERT_EQ(saved.GetSize(), 4u + 8 + 36 + 12);
  saved.SetPos(0);
  EXPECT_EQ(saved.GetInt32(), 8 + 36 + 12);

  saved.SetPos(0);
  auto* pLoaded = dynamic_cast<cRecordedShape*>(world.LoadMeshShapeFromBuffer(&saved));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(saved.GetPos(), saved.GetSize());
  EXPECT_EQ(pLoaded->mvPositions, (std::vector<float>{0, 0, 0, 2, 0, 0, 0, 3, 0}));
  EXPECT_EQ(pLoaded->mvIndices, (std::vector<uint32_t>{0, 1, 2}));

  // Damaged records: (byte offset, new int32) over the saved one.
  const struct {
    uint64_t mlOffset;
    int32_t mlValue;
    bool mbSkipsRecord;
    const char* msWhat;
  } kCases[] = {
      {0, 57, false, "a length past the buffer"},
      {0, 4, false, "a length shorter than the counts"},
      {4, 2, true, "counts that disagree with the length"},
      {8, -3, true, "a negative index count"},
      {4 + 8 + 36 + 8, 3, true, "an index past the vertices"},
  };
  for (const auto& c : kCases) {
    cBinaryBuffer damaged;
    saved.SetPos(0);
    std::vector<unsigned char> vBytes(saved.GetSize());
    saved.GetData(vBytes.data(), vBytes.size());
    std::memcpy(vBytes.data() + c.mlOffset, &c.mlValue, 4);
    damaged.AddData(vBytes.data(), vBytes.size());
    damaged.AddInt32(77);
    damaged.SetPos(0);
    EXPECT_EQ(world.LoadMeshShapeFromBuffer(&damaged), nullptr) << c.msWhat;
    // A record whose length fits is stepped over whole.
    if (c.mbSkipsRecord) {
      EXPECT_EQ(damaged.GetInt32(), 77) << c.msWhat;
    }
  }
}

TEST(VykeMapLoaderPreloadPaths, NamesAreLowerCaseWithSlashesRelativeToTheFolderAboveTheWorkingFolder) {
  EXPECT_EQ(iVykeMapLoader::PreloadBaseFolder("C:\\Game\\Run"), "c:/game/");
  EXPECT_EQ(iVykeMapLoader::PreloadBaseFolder("/Work/Game/Run"), "/work/game/");
  // A working folder without a separator has no folder above it: nothing is cut.
  EXPECT_EQ(iVykeMapLoader::PreloadBaseFolder("Run"), "");
  const struct {
    const char* msName;
    const char* msBase;
    const char* msPath;
  } kCases[] = {
      {"Textures\\Rock.MAT", "c:/game/", "textures/rock.mat"},
      {"C:\\Game\\Run\\materials\\a.mat", "c:/game/", "run/materials/a.mat"},
      {"/work/game/run/m.mat", "/work/game/", "run/m.mat"},
      {"a/B.mat", "", "a/b.mat"},
      // Only up to the first occurrence, wherever it stands.
      {"/g/run/g/run/x.mat", "/g/", "run/g/run/x.mat"},
      {"mods\\C:\\Game\\a.mat", "c:/game/", "a.mat"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(iVykeMapLoader::NormalisePreloadPath(c.msName, c.msBase), c.msPath) << c.msName;
}

TEST_F(VykeMapLoaderCacheTest, ALoadWritesThePreloadCacheOfItsMaterials) {
  mFolder.Write("maps/empty.vkm", "<VykeMap></VykeMap>");
  cWorld* pWorld = mpLoader->LoadMap(mFolder.Path("maps/empty.vkm"), 0, nullptr);
  ASSERT_NE(pWorld, nullptr);
  mvWorlds.push_back(pWorld);
  const std::string sEmpty = ReadBytes(mFolder.Path("maps/empty.preload_cache"));
  EXPECT_NE(sEmpty.find("<PreloadCache"), std::string::npos) << sEmpty;
  EXPECT_NE(sEmpty.find("<Materials"), std::string::npos) << sEmpty;
  EXPECT_EQ(sEmpty.find("<Material "), std::string::npos) << sEmpty;
}

TEST_F(VykeMapLoaderCacheTest, ThePreloadCacheReaderListsItsFilesAndRefusesAINodePaths) {
  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("maps/map.preload_cache", R"(<PreloadCache>
      <Materials><Material Path="textures/rock.mat" DebugPos="1.000000 : 2.000000 : 3.000000" />
        <Material Path="grass.mat" DebugPos="DetailMesh" /></Materials>
      <EntFiles><File Path="crate.ent" /></EntFiles>
      <ParticleSystems><File Path="smoke.ps" /></ParticleSystems>
      <AINodes><Node Path="walk" /><Node Path="../../etc/passwd" /><Node Path="sub/run" /><Node Path="c:\x" />
        <Node Path="a..b" /><Node Path="" /><Node Path="fly" /></AINodes></PreloadCache>)")));
  cPreloadCacheLists lists;
  test::cLogCapture log;
  ASSERT_TRUE(iVykeMapLoader::ReadPreloadCache(pDoc.get(), lists));
  EXPECT_EQ(lists.mvMaterials, (std::vector<tString>{"textures/rock.mat", "grass.mat"}));
  EXPECT_EQ(lists.mvEntityFiles, std::vector<tString>{"crate.ent"});
  EXPECT_EQ(lists.mvParticleSystems, std::vector<tString>{"smoke.ps"});
  EXPECT_EQ(lists.mvAINodes, (std::vector<tString>{"walk", "fly"}));
  EXPECT_EQ(log.CountContaining("of the preload cache is not a plain name"), 5);

  // A file the writer made without the optional lists is complete; another document is none.
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("maps/other.preload_cache", "<PreloadCache><Materials /></PreloadCache>")));
  EXPECT_TRUE(iVykeMapLoader::ReadPreloadCache(pDoc.get(), lists));
  EXPECT_TRUE(lists.mvMaterials.empty());
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("maps/wrong.preload_cache", "<MapData />")));
  EXPECT_FALSE(iVykeMapLoader::ReadPreloadCache(pDoc.get(), lists));
}

// A world without a container manager: its renderables come first (a billboard of rock at
// (1, 2, 3)), then the meshes' own materials at the entity's centre, static and dynamic alike; the
// rock met again on a mesh keeps the billboard's place. A path that cannot be saved gives false.
TEST_F(VykeMapLoaderCacheTest, ThePreloadCacheTakesRenderablesThenTheMeshesOwnMaterials) {
  cWorld* pWorld = NewWorld();
  ASSERT_EQ(pWorld->GetContainerManager(), nullptr);
  cCacheLoader loader;
  loader.Begin(mpLoader, pWorld);
  cMaterialManager* pMaterials = gpEngine->GetResources()->GetMaterialManager();
  cBillboard* pBoard = pWorld->CreateBillboard("board", cVector2f(1, 1), eBillboardType_Point, "rock_body.mat", false);
  ASSERT_NE(pBoard, nullptr);
  ASSERT_NE(pBoard->GetMaterial(), nullptr);
  pBoard->SetPosition(cVector3f(1, 2, 3));
  // Each mesh shows the moss cap on its one part; the part's own material is listed from the mesh.
  auto Entity = [&](const char* asName, const char* asOwn, bool abStatic, const cVector3f& avPos) {
    auto* pBuffer = new test::cTestVertexBuffer();
    pBuffer->SetFloats(eVertexBufferElement_Position, 4, {-1, -1, -1, 1, 1, 1, 1, 1});
    pBuffer->mvIndices = {0, 1, 0};
    pBuffer->IncUserCount();
    auto* pMesh = new cMesh(asName, u"", nullptr, nullptr);
    cSubMesh* pSubMesh = pMesh->CreateSubMesh(tString(asName) + "_SubMesh");
    pSubMesh->SetVertexBuffer(pBuffer);
    pSubMesh->SetMaterial(pMaterials->CreateMaterial(asOwn));
    pMesh->IncUserCount();
    cMeshEntity* pEntity = pWorld->CreateMeshEntity(asName, pMesh, abStatic);
    pEntity->GetSubMeshEntity(0)->SetCustomMaterial(pMaterials->CreateMaterial("moss_cap.mat"));
    pEntity->SetPosition(avPos);
    return pEntity;
  };
  Entity("still", "lichen.mat", true, cVector3f(10, 0, 0));
  Entity("moving", "rock_body.mat", false, cVector3f(-20, 0, 0));
  const tWString sMap = mFolder.Write("maps/hand.vkm", "<VykeMap/>");
  ASSERT_TRUE(loader.WritePreloadCache(sMap));

  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Path("maps/hand.preload_cache")));
  cXmlElement* pList = pDoc->GetFirstElement("Materials");
  ASSERT_NE(pList, nullptr);
  std::map<tString, tString> mapPositions;
  for (cXmlNodeListIterator it = pList->GetChildIterator(); it.HasNext();) {
    cXmlElement* pMaterial = it.Next()->ToElement();
    mapPositions[cString::GetFileName(pMaterial->GetAttributeString("Path", ""))] = pMaterial->GetAttributeString("DebugPos", "");
  }
  ASSERT_EQ(mapPositions.size(), 3u);
  EXPECT_EQ(mapPositions["rock_body.mat"], "1.000000 : 2.000000 : 3.000000");
  // Only the materials are written; the streamer's other lists are left out.
  for (const char* sList : {"EntFiles", "ParticleSystems", "AINodes"}) EXPECT_EQ(pDoc->GetFirstElement(sList), nullptr) << sList;
  // The still mesh's own material, at the centre of its bounds: (10, 0, 0).
  cVector3f vLichen(-1, -1, -1);
  ASSERT_EQ(std::sscanf(mapPositions["lichen.mat"].c_str(), "%f : %f : %f", &vLichen.x, &vLichen.y, &vLichen.z), 3)
      << mapPositions["lichen.mat"];
  EXPECT_NEAR(vLichen.x, 10, 1e-3);
  EXPECT_NEAR(vLichen.y, 0, 1e-3);
  EXPECT_NEAR(vLichen.z, 0, 1e-3);
  // The moss cap is met on the parts, at one mesh's centre or the other's.
  cVector3f vMoss(-1, -1, -1);
  ASSERT_EQ(std::sscanf(mapPositions["moss_cap.mat"].c_str(), "%f : %f : %f", &vMoss.x, &vMoss.y, &vMoss.z), 3);
  EXPECT_TRUE(std::abs(vMoss.x - 10) < 1e-3 || std::abs(vMoss.x + 20) < 1e-3) << mapPositions["moss_cap.mat"];

  // The folder above the working folder is cut from a material named by its whole path.
  {
    const std::filesystem::path previous = std::filesystem::current_path();
    // A material named by its whole path, as a resource found outside the resource folders is.
    const tWString sWholeFile = gpSuiteFiles->Path("cachemeshes/Whole.mat");
    // The board owns its material, as it does one it made itself.
    auto* pWhole = new cMaterial(cString::To8Char(sWholeFile), sWholeFile, nullptr, nullptr, nullptr);
    pWhole->IncUserCount();
    const tString sWhole = cString::ToLowerCase(cString::To8Char(sWholeFile));
    cBillboard* pWholeBoard = pWorld->CreateBillboard("whole", cVector2f(1, 1), eBillboardType_Point, "", false);
    ASSERT_NE(pWholeBoard, nullptr);
    ASSERT_EQ(pWholeBoard->GetMaterial(), nullptr);
    pWholeBoard->SetMaterial(pWhole);
    pWholeBoard->SetPosition(cVector3f(4, 5, 6));
    auto WrittenPaths = [&](const char* asMap) {
      std::unique_ptr<iXmlDocument> pWritten(gpEngine->GetResources()->CreateXmlDocument(""));
      std::map<tString, tString> mapWritten;
      if (!pWritten->CreateFromFile(cString::SetFileExtW(mFolder.Path(asMap), u"preload_cache"))) return mapWritten;
      for (cXmlNodeListIterator it = pWritten->GetFirstElement("Materials")->GetChildIterator(); it.HasNext();) {
        cXmlElement* pMaterial = it.Next()->ToElement();
        mapWritten[pMaterial->GetAttributeString("Path", "")] = pMaterial->GetAttributeString("DebugPos", "");
      }
      return mapWritten;
    };
    // Run from the suite's own folder, whose parent holds the material: the path is cut there.
    std::filesystem::current_path(gpSuiteFiles->Root() / "cachemeshes");
    const bool bWritten = loader.WritePreloadCache(mFolder.Write("maps/inside.vkm", "<VykeMap/>"));
    std::filesystem::current_path(previous);
    ASSERT_TRUE(bWritten);
    std::map<tString, tString> mapInside = WrittenPaths("maps/inside.vkm");
    ASSERT_EQ(mapInside.count("cachemeshes/whole.mat"), 1u) << ::testing::PrintToString(mapInside);
    EXPECT_EQ(mapInside["cachemeshes/whole.mat"], "4.000000 : 5.000000 : 6.000000");
    EXPECT_EQ(mapInside.count(sWhole), 0u);
    // Run from the test's own folder, not above the material: the whole path is written.
    ASSERT_EQ(sWhole.find(iVykeMapLoader::PreloadBaseFolder(previous.string())), tString::npos);
    ASSERT_TRUE(loader.WritePreloadCache(mFolder.Write("maps/outside.vkm", "<VykeMap/>")));
    EXPECT_EQ(WrittenPaths("maps/outside.vkm").count(sWhole), 1u);
  }

  // A folder where the file would go: the save is refused.
  std::filesystem::create_directories(cString::To8Char(mFolder.Path("maps/held.preload_cache")) + "/x");
  EXPECT_FALSE(loader.WritePreloadCache(mFolder.Path("maps/held.vkm")));
}

// A world with a container manager keeps no static or dynamic container: its renderables are
// read from the manager, a billboard of rock at (1, 2, 3) among them.
TEST_F(VykeMapLoaderCacheTest, ThePreloadCacheReadsTheRenderablesOfTheContainerManager) {
  cWorld* pWorld = NewWorld();
  cBillboard* pBoard = pWorld->CreateBillboard("board", cVector2f(1, 1), eBillboardType_Point, "rock_body.mat", false);
  ASSERT_NE(pBoard, nullptr);
  ASSERT_NE(pBoard->GetMaterial(), nullptr);
  pBoard->SetPosition(cVector3f(1, 2, 3));
  ASSERT_NE(pWorld->CreateRenderableContainerManager(), nullptr);
  ASSERT_EQ(pWorld->GetRenderableContainer(eWorldContainerType_Static), nullptr);
  ASSERT_EQ(pWorld->GetRenderableContainer(eWorldContainerType_Dynamic), nullptr);
  cCacheLoader loader;
  loader.Begin(mpLoader, pWorld);
  ASSERT_TRUE(loader.WritePreloadCache(mFolder.Write("maps/managed.vkm", "<VykeMap/>")));

  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Path("maps/managed.preload_cache")));
  cXmlElement* pList = pDoc->GetFirstElement("Materials");
  ASSERT_NE(pList, nullptr);
  std::vector<std::pair<tString, tString>> vWritten;
  for (cXmlNodeListIterator it = pList->GetChildIterator(); it.HasNext();) {
    cXmlElement* pMaterial = it.Next()->ToElement();
    vWritten.emplace_back(pMaterial->GetAttributeString("Path", ""), pMaterial->GetAttributeString("DebugPos", ""));
  }
  ASSERT_EQ(vWritten.size(), 1u) << ::testing::PrintToString(vWritten);
  EXPECT_EQ(cString::GetFileName(vWritten[0].first), "rock_body.mat");
  EXPECT_EQ(vWritten[0].second, "1.000000 : 2.000000 : 3.000000");
}

}  // namespace
}  // namespace vyke
