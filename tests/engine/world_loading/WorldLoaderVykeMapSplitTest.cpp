#include "engine/world_loading/WorldLoaderVykeMapSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorldRecorder.h"
#include "engine/physics/SurfaceData.h"
#include "engine/resources/AreaLoader.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer_BoxTree.h"
#include "engine/graphics/RenderableContainer_CustomArea.h"
#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/world_loading/EntityLoader_Object.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MeshManager.h"
#include "tests/engine/world_loading/MapLoaderEngineSuite.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/SolidDdsFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

// Records the areas it is asked to make and the variables each came with.
class cTestAreaLoader : public iAreaLoader {
 public:
  cTestAreaLoader() : iAreaLoader("TestAreas") {}
  void Load(const tString& asName, const tID& aID, bool, const cVector3f& avSize, const cVector3f&,
            const cMatrixf& a_mtxTransform, cWorld*) override {
    mvNames.push_back(asName);
    mvIDs.push_back(aID);
    mvSizes.push_back(avSize);
    mvPositions.push_back(a_mtxTransform.GetTranslation());
    mvColours.push_back(GetVarString("Colour", "none"));
  }
  std::vector<tString> mvNames;
  std::vector<tID> mvIDs;
  std::vector<cVector3f> mvSizes;
  std::vector<cVector3f> mvPositions;
  std::vector<tString> mvColours;
};

class cTestListener : public iWorldStreamerListener {
 public:
  void OnWorldCreated(cWorld* apWorld) override { mvCalls.push_back(apWorld ? "world" : "null world"); }
  void OnPhysicsWorldCreated(iPhysicsWorld* apWorld) override {
    mvCalls.push_back(apWorld ? "physics" : "null physics");
    if (auto* pRecorder = dynamic_cast<cPhysicsWorldRecorder*>(apWorld)) {
      mvSizeMin = pRecorder->GetWorldSizeMin();
      mvSizeMax = pRecorder->GetWorldSizeMax();
    }
  }
  std::vector<std::string> mvCalls;
  cVector3f mvSizeMin = cVector3f(0, 0, 0);
  cVector3f mvSizeMax = cVector3f(0, 0, 0);
};

// The bytes of a mesh of one sub-mesh with that many triangles over three vertices.
std::string TrianglesMeshBytes(int alTriangles) {
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pVtx = new test::cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  for (int i = 0; i < alTriangles; ++i) pVtx->mvIndices.insert(pVtx->mvIndices.end(), {0, 1, 2});
  mesh.CreateSubMesh("body")->SetVertexBuffer(pVtx);
  return test::MeshBytes(mesh);
}

// One triangle (0,0,0) (1,0,0) (0,1,0) drawn with the material.
std::string MaterialTriangleBytes(const tString& asMaterial) {
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pVtx = new test::cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  pVtx->mvIndices = {0, 1, 2};
  cSubMesh* pSubMesh = mesh.CreateSubMesh("body");
  pSubMesh->SetVertexBuffer(pVtx);
  pSubMesh->SetMaterialName(asMaterial);
  return test::MeshBytes(mesh);
}

// One triangle "body" drawn with "rockphys.mat", with a box collider of size (1, 2, 3) at (1, 0, 0)
// and a character capsule collider of radius 0.5 and height 1.
std::string FenceMeshBytes() {
  cMesh mesh("fence", u"", nullptr, nullptr);
  auto* pVtx = new test::cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  pVtx->mvIndices = {0, 1, 2};
  cSubMesh* pSub = mesh.CreateSubMesh("body");
  pSub->SetVertexBuffer(pVtx);
  pSub->SetMaterialName("rockphys.mat");
  cMeshCollider* pBox = pSub->CreateCollider(eCollideShapeType_Box);
  pBox->mvSize = cVector3f(1, 2, 3);
  pBox->m_mtxOffset = cMath::MatrixTranslate(cVector3f(1, 0, 0));
  cMeshCollider* pCapsule = pSub->CreateCollider(eCollideShapeType_Capsule);
  pCapsule->mvSize = cVector3f(0.5f, 1, 0.5f);
  pCapsule->mbCharCollider = true;
  return test::MeshBytes(mesh);
}

// One engine on the virtual display for all cases; every case writes its own map.
class WorldLoaderVykeMapSplitTest : public cMapLoaderEngineSuite {
 protected:
  static void SetUpTestSuite() {
    StartEngine();
    if (gpEngine == nullptr) return;
    WritePropFiles();
    gpAreas = std::make_shared<cTestAreaLoader>();
    gpEngine->GetResources()->AddAreaLoader("Trigger", gpAreas, true);
    // The file searcher keeps the paths it found: the entity files live in one folder for all cases.
    // Meshes without an entity file, for static objects: one triangle ("ents/rock.msh"), 11 (33
    // indices), 1111 (3333 indices) and 1667 (5001 indices).
    gpSuiteFiles->Write("ents/tris11.msh", TrianglesMeshBytes(11));
    gpSuiteFiles->Write("ents/tris1111.msh", TrianglesMeshBytes(1111));
    gpSuiteFiles->Write("ents/tris1667.msh", TrianglesMeshBytes(1667));
    // A pillar whose entity file gives it a body for characters of a capsule and a box.
    gpSuiteFiles->Write("ents/pillar.msh", test::TriangleMeshBytes({"body", "_charcollider_base"}));
    gpSuiteFiles->Write("ents/pillar.ent", R"(<Entity><ModelData><Mesh Filename="pillar.msh">
      <SubMesh Name="body" Scale="1 1 1" /><SubMesh Name="_charcollider_base" Scale="1 1 1" /></Mesh>
      <Shapes><Shape ID="1" ShapeType="Capsule" Scale="0.5 2 0" /><Shape ID="2" ShapeType="box" Scale="1 1 1" RelativeTranslation="0 1 0" />
        <Shape ID="3" ShapeType="Sphere" Scale="9 9 9" /></Shapes>
      <Bodies><Body Name="b" CollideCharacter="true" CollideNonCharacter="false" Material="Stone"><Child ID="1" /><Child ID="2" /></Body></Bodies>
      </ModelData></Entity>)");
    // A mesh with an entity file of the same name beside it, which moves its sub-mesh up by 3.
    gpSuiteFiles->Write("ents/statue.msh", test::TriangleMeshBytes({"body"}));
    gpSuiteFiles->Write("ents/statue.ent", R"(<Entity><ModelData><Mesh Filename="statue.msh">
      <SubMesh Name="body" WorldPos="0 3 0" Rotation="0 0 0" Scale="1 1 1" /><SubMesh Name="none" />
      </Mesh></ModelData></Entity>)");
    // A skinned strip whose entity file hangs a box body under the tip bone, 0.5 above it.
    gpSuiteFiles->Write("ents/doll.dae", test::SkinnedStripDocument());
    gpSuiteFiles->Write("ents/doll.ent", R"(<Entity><ModelData><Mesh Filename="doll.dae" />
      <Bones><Bone ID="11" Name="root" /><Bone ID="12" Name="tip" /><Bone ID="13" Name="skin" /><Bone ID="14" Name="none" /></Bones>
      <Shapes><Shape ID="1" ShapeType="Box" Scale="1 1 1" /><Shape ID="2" ShapeType="Box" Scale="1 1 1" /></Shapes>
      <Bodies><Body Name="b" WorldPos="0 1.5 0"><Shape ID="1" /><Children><Child ID="99" /><Child ID="12" /></Children></Body>
        <Body Name="c" WorldPos="0 7 0"><Shape ID="2" /><Children><Child ID="11" /></Children></Body></Bodies>
      </ModelData></Entity>)");
    // Rocks of three materials: a still one, one that sways in force fields and one that sways
    // only in the wind.
    gpSuiteFiles->Write("ents/still.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits /></Material>)");
    gpSuiteFiles->Write("ents/sway.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits /><SpecificVariables>
      <Var Name="SwayActive" Value="true" /></SpecificVariables></Material>)");
    gpSuiteFiles->Write("ents/windsway.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits /><SpecificVariables>
      <Var Name="SwayActive" Value="true" /><Var Name="SwayForceFieldAffected" Value="false" /></SpecificVariables></Material>)");
    // A water material with a reflection and no cube map: it mirrors the world, so a flat piece
    // of it starts a mesh of its own.
    gpSuiteFiles->Write("ents/mirror.mat", R"(<Material><Main Type="Water" /><TextureUnits /></Material>)");
    // A material that names "Default" as its physics material in so many words.
    gpSuiteFiles->Write("ents/defaultphys.mat",
                        R"(<Material><Main Type="SolidDiffuse" PhysicsMaterial="Default" /><TextureUnits /></Material>)");
    for (const char* sMaterial : {"still", "sway", "windsway", "mirror", "defaultphys"})
      gpSuiteFiles->Write(std::string("ents/") + sMaterial + "rock.msh", MaterialTriangleBytes(std::string(sMaterial) + ".mat"));
    // A fence whose one sub-mesh carries two mesh colliders: a box for everything, 1 along x, and
    // a capsule for characters only. Its material names the physics material "Rock".
    gpSuiteFiles->Write("ents/rockphys.mat",
                        R"(<Material><Main Type="SolidDiffuse" PhysicsMaterial="Rock" /><TextureUnits /></Material>)");
    gpSuiteFiles->Write("ents/fence.msh", FenceMeshBytes());
    // Static objects whose files cannot be read: a mesh file of no mesh, an entity file of no
    // XML, one without "ModelData", one without "Mesh" and one whose mesh is missing.
    gpSuiteFiles->Write("ents/junk.msh", "not a mesh");
    gpSuiteFiles->Write("ents/broken.ent", "<Entity><ModelData>");
    gpSuiteFiles->Write("ents/nomodel.ent", "<Entity />");
    gpSuiteFiles->Write("ents/nomesh.ent", "<Entity><ModelData /></Entity>");
    gpSuiteFiles->Write("ents/lostmesh.ent", R"(<Entity><ModelData><Mesh Filename="lost.msh" /></ModelData></Entity>)");
    // A mesh no other case loads, for a detail mesh met while it is still streaming in.
    gpSuiteFiles->Write("ents/streamedrock.msh", test::TriangleMeshBytes({"body"}));
    AddSuiteResourceDir("ents");
  }
  static void TearDownTestSuite() {
    gpAreas.reset();
    cMapLoaderEngineSuite::TearDownTestSuite();
  }
  void SetUp() override {
    ASSERT_NE(gpEngine, nullptr);
    *gpAreas = cTestAreaLoader();
    mpLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
        gpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("map.vkm")));
    ASSERT_NE(mpLoader, nullptr);
  }

  // The main file, with optional global settings.
  tWString WriteMain(const std::string& asInner = "") {
    return mFolder.Write("maps/map.vkm", "<VykeMap>" + asInner + "</VykeMap>");
  }
  void WriteTrack(const std::string& asTrack, const std::string& asXml) {
    mFolder.Write("maps/map.vkm_" + asTrack, asXml);
  }
  // A track of one section holding the objects.
  void WriteObjects(const std::string& asTrack, const std::string& asObjects, const std::string& asExtra = "") {
    WriteTrack(asTrack, "<" + asTrack + "><Section Name=\"main\">" + asExtra + "<Objects>" + asObjects +
                            "</Objects></Section></" + asTrack + ">");
  }
  // One combo area around everything: its objects are combined as one list, whatever the box
  // tree's splits would make of them.
  void WriteComboAreaAroundAll() {
    WriteTrack("StaticComboArea",
               R"(<StaticComboArea><Objects><StaticComboArea WorldPos="0 0 0" Scale="300000 300000 300000" /></Objects></StaticComboArea>)");
  }
  cWorld* Load(int alFlags = 0, iWorldStreamerListener* apListener = nullptr) {
    cWorld* pWorld = mpLoader->LoadMap(mFolder.Path("maps/map.vkm"), alFlags, apListener);
    if (pWorld) mvWorlds.push_back(pWorld);
    return pWorld;
  }

  static inline std::shared_ptr<cTestAreaLoader> gpAreas;
  cWorldLoaderVykeMapSplit* mpLoader = nullptr;

  // Cases that rewrite the static tracks within one second would else read the cache the last
  // case wrote (a cache as new as the tracks counts as current).
  void ForgetCache() {
    std::error_code error;
    for (const char* sExt : {"map_cache", "map_cache_fastload"})
      std::filesystem::remove(cString::To8Char(mFolder.Path(std::string("maps/map.") + sExt)), error);
  }
};

// ---- Loader base ----

TEST_F(WorldLoaderVykeMapSplitTest, TheHandlerPicksTheLoaderByExtension) {
  test::cLogCapture log;
  EXPECT_EQ(gpEngine->GetResources()->GetWorldLoaderHandler()->LoadWorld(mFolder.Write("maps/x.txt", "<a/>"), 0,
                                                                         nullptr),
            nullptr);
  EXPECT_EQ(log.Count("ERROR: No loader for file extension 'txt' found!\n"), 1);

  WriteMain();
  cWorld* pWorld = gpEngine->GetScene()->LoadWorld("map.vkm", 0);
  // The map folder is not a resource folder: only what the file searcher finds loads.
  EXPECT_EQ(pWorld, nullptr);
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("maps"), false);
  pWorld = gpEngine->GetScene()->LoadWorld("map.vkm", 0);
  ASSERT_NE(pWorld, nullptr);
  mvWorlds.push_back(pWorld);
  EXPECT_EQ(pWorld->GetName(), "map.vkm");
}

TEST_F(WorldLoaderVykeMapSplitTest, AFileThatIsNoXmlGivesNoWorldAndRestoresTheSwitch) {
  mFolder.Write("maps/map.vkm", "<VykeMap><unclosed></VykeMap>");
  for (bool bBefore : {false, true}) {
    gbLoadingMapResources = bBefore;
    cTestListener listener;
    EXPECT_EQ(Load(0, &listener), nullptr);
    EXPECT_EQ(gbLoadingMapResources.load(), bBefore);
    // No world was made.
    EXPECT_TRUE(listener.mvCalls.empty());
  }
  gbLoadingMapResources = false;
}

TEST_F(WorldLoaderVykeMapSplitTest, ALoadMakesTheWorldAndItsPhysicsWorldAndLogsItsSteps) {
  WriteMain();
  cTestListener listener;
  test::cLogCapture log;
  const cDate before = cSystem::GetDate();
  cWorld* pWorld = Load(0, &listener);
  ASSERT_NE(pWorld, nullptr);
  EXPECT_FALSE(gbLoadingMapResources.load());
  EXPECT_EQ(pWorld->GetFileName(), mFolder.Path("maps/map.vkm"));
  EXPECT_GE(pWorld->GetLoadDate().year, before.year);
  EXPECT_EQ(listener.mvCalls, (std::vector<std::string>{"world", "physics"}));

  auto* pPhysics = dynamic_cast<cPhysicsWorldRecorder*>(pWorld->GetPhysicsWorld());
  ASSERT_NE(pPhysics, nullptr);
  EXPECT_EQ(pPhysics->GetAccuracyLevel(), 1);
  EXPECT_FLOAT_EQ(pPhysics->GetMaxTimeStep(), 1.0f / 60.0f);
  // The world's compilation sizes the physics world afterwards; the listener saw the loader's size.
  EXPECT_EQ(listener.mvSizeMin, cVector3f(-999, -999, -999));
  EXPECT_EQ(listener.mvSizeMax, cVector3f(999, 999, 999));

  const std::vector<std::string>& vLines = log.Lines();
  ASSERT_FALSE(vLines.empty());
  EXPECT_EQ(vLines.front(), " -------- Loading map 'map.vkm' ---------\n");
  EXPECT_EQ(vLines.back(), " -------- Loading complete ---------\n");
  EXPECT_EQ(log.Count("  Meshes created: 0\n"), 1);
  EXPECT_EQ(log.Count("  Bodies created: 0\n"), 1);
  // The world's compilation line; the static pass has its own, indented further.
  EXPECT_EQ(std::count_if(vLines.begin(), vLines.end(),
                          [](const std::string& asLine) { return asLine.rfind("  Compilation: ", 0) == 0; }),
            1);
  EXPECT_EQ(log.CountContaining("  Total: "), 1);
}

TEST_F(WorldLoaderVykeMapSplitTest, FastLoadFlagsChooseTheFastCacheName) {
  WriteMain();
  const struct {
    int mlFlags;
    const char16_t* msName;
  } kCases[] = {{0, u"map_cache"}, {0x10, u"map_cache_fastload"}, {0x20, u"map_cache_fastload"},
                {0x30, u"map_cache_fastload"}, {0x40, u"map_cache"}};
  for (const auto& c : kCases) {
    ASSERT_NE(Load(c.mlFlags), nullptr);
    EXPECT_EQ(mpLoader->GetCacheFileName(), tWString(c.msName)) << c.mlFlags;
  }
}

TEST_F(WorldLoaderVykeMapSplitTest, DecodeTablesMapPackedValuesToUnitFloats) {
  EXPECT_FLOAT_EQ(mpLoader->DecodeShort(32767), 1.0f);
  EXPECT_FLOAT_EQ(mpLoader->DecodeShort(32769), -1.0f);
  EXPECT_FLOAT_EQ(mpLoader->DecodeShort(32768), -32768.0f / 32767.0f);
  EXPECT_FLOAT_EQ(mpLoader->DecodeSignedByte(127), 1.0f);
  EXPECT_FLOAT_EQ(mpLoader->DecodeSignedByte(128), -128.0f / 127.0f);
  EXPECT_FLOAT_EQ(mpLoader->DecodeUnsignedByte(255), 1.0f);
  EXPECT_FLOAT_EQ(mpLoader->DecodeUnsignedByte(0), 0.0f);
}

TEST_F(WorldLoaderVykeMapSplitTest, FileIndexTablesFillTheirSlotsAndTrustNoCount) {
  const struct {
    const char* msXml;
    std::vector<tString> mvFiles;
  } kCases[] = {
      // A slot nobody names stays empty.
      {R"(<FileIndex_Entities NumOfFiles="3"><File Id="0" Path="a.ent"/><File Id="1" /><File Id="2" Path="c.ent"/></FileIndex_Entities>)",
       {"a.ent", "", "c.ent"}},
      // A missing entry leaves its slot empty and the ids after it in their slots.
      {R"(<FileIndex_Entities NumOfFiles="3"><File Id="0" Path="a.ent"/><File Id="2" Path="c.ent"/></FileIndex_Entities>)",
       {"a.ent", "", "c.ent"}},
      // A huge count makes only the slots up to the highest id named; an id at or beyond the count,
      // or beyond a million files, is skipped.
      {R"(<FileIndex_Entities NumOfFiles="1000000000"><File Id="1" Path="b.ent"/><File Id="5" Path="x.ent"/><File Id="999999999" Path="y.ent"/></FileIndex_Entities>)",
       {"", "b.ent", "", "", "", "x.ent"}},
      {R"(<FileIndex_Entities NumOfFiles="2"><File Id="0" Path="a.ent"/><File Id="2" Path="c.ent"/></FileIndex_Entities>)",
       {"a.ent", ""}},
      // Negative counts and slots are refused.
      {R"(<FileIndex_Entities NumOfFiles="-4"><File Id="0" Path="a.ent"/></FileIndex_Entities>)", {}},
      {R"(<FileIndex_Entities NumOfFiles="2"><File Id="-1" Path="a.ent"/><File Id="1" Path="b.ent"/></FileIndex_Entities>)",
       {"", "b.ent"}},
  };
  for (const auto& c : kCases) {
    std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
    ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("table.xml", std::string("<Section>") + c.msXml + "</Section>")));
    std::vector<tString> vFiles = {"old"};
    iVykeMapLoader::ReadFileIndexTable(pDoc.get(), "Entities", vFiles, "Path");
    EXPECT_EQ(vFiles, c.mvFiles) << c.msXml;
  }
  // Without the table the vector is left as it was.
  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("table.xml", "<Section/>")));
  std::vector<tString> vFiles = {"old"};
  iVykeMapLoader::ReadFileIndexTable(pDoc.get(), "Entities", vFiles, "Path");
  EXPECT_EQ(vFiles, std::vector<tString>{"old"});
}

// ---- Object elements ----

TEST_F(WorldLoaderVykeMapSplitTest, EntitiesBeyondTenThousandAreLeftOutWithAWarning) {
  WriteMain();
  WriteObjects("Entity",
               R"(<Entity Name="edge" ID="1" Filename="crate.ent" WorldPos="10000 0 -10000" />
                  <Entity Name="far" ID="2" Filename="crate.ent" WorldPos="10000.5 0 0" />
                  <Entity Name="high" ID="3" Filename="crate.ent" WorldPos="0 -10001 0" />)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_NE(pWorld->GetDynamicMeshEntity("edge"), nullptr);
  EXPECT_EQ(pWorld->GetDynamicMeshEntity("far"), nullptr);
  EXPECT_EQ(pWorld->GetDynamicMeshEntity("high"), nullptr);
  EXPECT_EQ(log.Count("WARNING: The object far has an invalid position: (10000.500000 : 0.000000 : 0.000000)!\n"), 1);
  EXPECT_EQ(log.Count("WARNING: The object high has an invalid position: (0.000000 : -10001.000000 : 0.000000)!\n"),
            1);
}

TEST_F(WorldLoaderVykeMapSplitTest, EntitiesTakeTheirFileIdAndPlaceFromTheElement) {
  WriteMain();
  WriteObjects("Entity",
               R"(<Entity Name="both" UID="0 5 9" ID="7" FileIndex="0" WorldPos="1 2 3" Rotation="0 1.5707964 0" Scale="2 2 2" />
                  <Entity Name="old" ID="7" Filename="crate.ent" />
                  <Entity Name="outside" FileIndex="1" />
                  <Entity Name="missing" Filename="nothing.ent" />)",
               R"(<FileIndex_Entities NumOfFiles="1"><File Id="0" Path="crate.ent" /></FileIndex_Entities>)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  cMeshEntity* pBoth = pWorld->GetDynamicMeshEntity("both");
  ASSERT_NE(pBoth, nullptr);
  EXPECT_EQ(pBoth->GetID(), tID(0, 9, 5));
  const cVector3f vPos = pBoth->GetWorldPosition();
  EXPECT_NEAR(vPos.x, 1, 1e-5);
  EXPECT_NEAR(vPos.y, 2, 1e-5);
  EXPECT_NEAR(vPos.z, 3, 1e-5);
  // A quarter turn about y takes the local x axis to -z: (cos a, 0, -sin a), times the scale 2.
  const cVector3f vTip = cMath::MatrixMul(pBoth->GetWorldMatrix(), cVector3f(1, 0, 0));
  EXPECT_NEAR(vTip.x, 1, 1e-5);
  EXPECT_NEAR(vTip.y, 2, 1e-5);
  EXPECT_NEAR(vTip.z, 3 - 2, 1e-5);

  cMeshEntity* pOld = pWorld->GetDynamicMeshEntity("old");
  ASSERT_NE(pOld, nullptr);
  // Only "ID": the loader is asked for the unique number 7.
  EXPECT_EQ(pOld->GetID().mlCheck, 7u);

  EXPECT_EQ(log.Count("ERROR: Could not load entity 'outside'!\n File index 1 is out of bounds!\n"), 1);
  EXPECT_EQ(pWorld->GetDynamicMeshEntity("outside"), nullptr);
  EXPECT_EQ(pWorld->GetDynamicMeshEntity("missing"), nullptr);
  EXPECT_EQ(mpLoader->GetEntityFileTables().at("main"), std::vector<tString>{"crate.ent"});
}

TEST_F(WorldLoaderVykeMapSplitTest, ElementNamesPickTheKindOfObject) {
  WriteMain();
  WriteObjects("Light", R"(<SpotLight Name="spot" ID="1" />
                           <PointLight Name="point" ID="2" />
                           <Light Name="bare" ID="3" />
                           <LightMask Name="mask" ID="4" />
                           <DirLight Name="dir" ID="5" />)");
  WriteObjects("LightMask", R"(<LightMaskBox Name="box" ID="6" />)");
  WriteObjects("FogArea", R"(<FogArea Name="fog" ID="7" />)");
  WriteObjects("ExposureArea", R"(<ExposureArea Name="exposure" ID="8" />)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_NE(pWorld->GetLight("spot"), nullptr);
  EXPECT_NE(pWorld->GetLight("point"), nullptr);
  EXPECT_EQ(pWorld->GetLights().size(), 2u);
  EXPECT_EQ(log.Count("ERROR: Unknown entity type 'Light'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Unknown entity type 'LightMask'\n"), 1);
  EXPECT_EQ(pWorld->GetLightMaskBoxes().size(), 1u);
  EXPECT_NE(pWorld->GetFogArea("fog"), nullptr);
  EXPECT_NE(pWorld->GetExposureArea("exposure"), nullptr);
}

TEST_F(WorldLoaderVykeMapSplitTest, LoadFlagsSkipKindsOfObjects) {
  WriteMain();
  WriteObjects("Entity", R"(<Entity Name="crate" ID="1" Filename="crate.ent" />)");
  WriteObjects("Area", R"(<Area Name="zone" ID="2" AreaType="Trigger" />)");
  WriteObjects("Light", R"(<PointLight Name="lamp" ID="3" />)");
  WriteObjects("FogArea", R"(<FogArea Name="fog" ID="4" />)");
  const struct {
    int mlFlags;
    bool mbEntity, mbArea, mbLight, mbFog;
  } kCases[] = {{0, true, true, true, true},
                {0x01, true, true, false, true},
                {0x04, false, false, true, true},
                {0x02, false, false, false, false}};
  for (const auto& c : kCases) {
    *gpAreas = cTestAreaLoader();
    test::cLogCapture log;
    cWorld* pWorld = Load(c.mlFlags);
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(pWorld->GetDynamicMeshEntity("crate") != nullptr, c.mbEntity) << c.mlFlags;
    EXPECT_EQ(gpAreas->mvNames.size(), c.mbArea ? 1u : 0u) << c.mlFlags;
    EXPECT_EQ(pWorld->GetLight("lamp") != nullptr, c.mbLight) << c.mlFlags;
    EXPECT_EQ(pWorld->GetFogArea("fog") != nullptr, c.mbFog) << c.mlFlags;
    EXPECT_EQ(log.CountContaining("  Entities: "), c.mlFlags == 0x02 ? 0 : 2) << c.mlFlags;
  }
}

TEST_F(WorldLoaderVykeMapSplitTest, AreasGoThroughTheLoaderOfTheirType) {
  WriteMain();
  WriteObjects("Area", R"(<Area Name="zone" UID="0 3 4" AreaType="Trigger" WorldPos="1 2 3" Scale="4 5 6">
                            <UserVariables><Var Name="Colour" Value="red" /></UserVariables>
                          </Area>
                          <Area Name="plain" ID="9" AreaType="Unknown" />)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(gpAreas->mvNames, (std::vector<tString>{"zone", "plain"}));
  EXPECT_EQ(gpAreas->mvIDs[0], tID(0, 4, 3));
  EXPECT_EQ(gpAreas->mvPositions[0], cVector3f(1, 2, 3));
  EXPECT_EQ(gpAreas->mvSizes[0], cVector3f(4, 5, 6));
  // The second area has no variables of its own and must not see the first one's.
  EXPECT_EQ(gpAreas->mvColours, (std::vector<tString>{"red", "none"}));
  EXPECT_EQ(log.Count("WARNING: No loader for area type 'Unknown' found!\n"), 1);
  EXPECT_EQ(log.Count("Using default loader!\n"), 1);
  EXPECT_EQ(pWorld->GetAreaFilePath(), mFolder.Path("maps/map.vkm_Area"));
}

TEST_F(WorldLoaderVykeMapSplitTest, BillboardsAndMasksConnectToTheirLightsOnceAllExist) {
  WriteMain();
  // The billboard's track is read before the light's: the connection waits for the whole map.
  WriteObjects("Billboard", R"(<Billboard Name="glow" ID="10" BillboardSize="1 1" ConnectLight="lamp" Brightness="0.5" />
                               <Billboard Name="stray" ID="11" BillboardSize="1 1" ConnectLight="nolamp" />)");
  WriteObjects("Light", R"(<PointLight Name="lamp" ID="20" ConnectedLightMaskID="30" />
                           <PointLight Name="lone" ID="21" ConnectedLightMaskID="31" />)");
  WriteObjects("LightMask", R"(<LightMaskBox Name="mask" ID="30" />)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  iLight* pLamp = pWorld->GetLight("lamp");
  ASSERT_NE(pLamp, nullptr);
  ASSERT_EQ(pLamp->GetAttachedBillboards().size(), 1u);
  EXPECT_EQ(pLamp->GetAttachedBillboards()[0].mID, pWorld->GetBillboard("glow")->GetID());
  EXPECT_FLOAT_EQ(pLamp->GetAttachedBillboards()[0].mfBaseBrightness, 0.5f);
  EXPECT_EQ(pLamp->GetMask(), pWorld->GetLightMaskBoxes().front());
  EXPECT_EQ(pWorld->GetLight("lone")->GetMask(), nullptr);
  // The billboard without its light stays, unattached.
  EXPECT_NE(pWorld->GetBillboard("stray"), nullptr);
  EXPECT_EQ(log.Count("WARNING: Light with name 'nolamp' does not exist!\n"), 1);
  EXPECT_EQ(log.Count("WARNING: LightMask with id '31' does not exist!\n"), 1);
}

// ---- Split loader ----

TEST_F(WorldLoaderVykeMapSplitTest, MissingTracksAndContainersAreReportedOrSkipped) {
  WriteMain();
  {
    test::cLogCapture log;
    cWorld* pWorld = Load();
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(pWorld->GetTerrain(), nullptr);
    EXPECT_EQ(log.CountContaining("  Terrain: "), 0);
    EXPECT_EQ(log.CountContaining("ERROR: "), 0);
    // The step lines come also for the tracks that are missing.
    EXPECT_EQ(log.CountContaining("   Areas: "), 1);
    EXPECT_EQ(log.CountContaining("   LensFlare: "), 1);
  }
  WriteTrack("Terrain", "<TerrainTrack />");
  WriteTrack("DetailMeshes", "<DetailMeshesTrack />");
  {
    test::cLogCapture log;
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(log.Count("ERROR: Missing 'Terrain' element in Terrain track document."), 1);
    EXPECT_EQ(log.Count("ERROR: Missing Detail Mesh container element in DetailMeshes track document."), 1);
  }
  WriteTrack("DetailMeshes", "<DetailMeshesTrack><DetailMeshes /></DetailMeshesTrack>");
  {
    test::cLogCapture log;
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(log.CountContaining("Detail Mesh container"), 0);
  }
}

TEST_F(WorldLoaderVykeMapSplitTest, IrradianceSetsComeFromObjectTracksOnly) {
  WriteMain();
  WriteTrack("Light", R"(<Light><Section Name="a"><Objects /></Section>
                         <IrradianceSets><Set Name="day" Priority="2" /><Set Name="" Priority="5" /></IrradianceSets></Light>)");
  WriteTrack("Entity", R"(<Entity><Section Name="a"><Objects /></Section>
                          <IrradianceSets><Set Name="night" Priority="1" /></IrradianceSets></Entity>)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  const std::list<std::pair<tString, int>> expected = {{"day", 2}};
  EXPECT_EQ(pWorld->GetIrradianceSets(), expected);
}

TEST_F(WorldLoaderVykeMapSplitTest, GlobalSettingsReachTheWorld) {
  WriteMain(R"(<GlobalSettings>
    <Fog Active="true" Color="0 0.5 1 1" FadeStart="2" FadeEnd="30" Brightness="0" NoiseSize="3" Culling="false" />
    <DirLight Active="true" Direction="0 0 -1" Brightness="2" ShadowCasterDist="50" CastShadows="true" />
    <DistanceCulling Active="true" MinRange="5" />
    <PostEffects ToneMappingKey="0.25" />
  </GlobalSettings>)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_TRUE(pWorld->GetFogActive());
  // Colour channels are kept at 1/510 at least, brightness at 0.0001.
  EXPECT_FLOAT_EQ(pWorld->GetFogColor().r, 1.0f / 510.0f);
  EXPECT_FLOAT_EQ(pWorld->GetFogColor().g, 0.5f);
  EXPECT_FLOAT_EQ(pWorld->GetFogBrightness(), 0.0001f);
  EXPECT_FLOAT_EQ(pWorld->GetFogStart(), 2);
  EXPECT_FLOAT_EQ(pWorld->GetFogEnd(), 30);
  EXPECT_FLOAT_EQ(pWorld->GetFogNoiseSize(), 3);
  EXPECT_FLOAT_EQ(pWorld->GetFogNoiseCameraMovement(), 0.25f);
  EXPECT_FALSE(pWorld->GetFogCulling());
  EXPECT_TRUE(pWorld->GetFogApplyAfterFogAreas());
  EXPECT_TRUE(pWorld->GetDirectionalLightActive());
  EXPECT_FLOAT_EQ(pWorld->GetDirectionalLight()->GetBrightness(), 2);
  EXPECT_TRUE(pWorld->GetDirectionalLight()->GetCastShadows());
  EXPECT_TRUE(pWorld->GetDistanceCullActive());
  EXPECT_FLOAT_EQ(pWorld->GetDistanceCullMinRange(), 5);
  EXPECT_FLOAT_EQ(pWorld->GetDistanceCullScreenSize(), 0.25f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingKey(), 0.25f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingWhiteCut(), 3.2f);

}

TEST_F(WorldLoaderVykeMapSplitTest, EnvironmentParticlesComeFromTheGlobalSettings) {
  // Without attributes: one set with the defaults.
  WriteMain(R"(<GlobalSettings><EnvParticles Active="true" /></GlobalSettings>)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_TRUE(pWorld->GetEnvParticlesActive());
  ASSERT_EQ(pWorld->GetEnvironmentParticleNum(), 1);
  cEnvironmentParticles* pDefault = pWorld->GetEnvironmentParticles(0);
  EXPECT_EQ(pDefault->GetName(), "WorldEnvParticles");
  EXPECT_EQ(pDefault->GetParticleNum(), 100);
  EXPECT_FLOAT_EQ(pDefault->GetBoxSize(), 30);
  EXPECT_FLOAT_EQ(pDefault->GetBoxDistance(), 30);
  EXPECT_EQ(pDefault->GetColor(), cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(pDefault->GetFadeInStart(), 0.2f);
  EXPECT_FLOAT_EQ(pDefault->GetFadeOutEnd(), 20);

  // With "EnvParticle" children one set each, other children ignored.
  WriteMain(R"(<GlobalSettings><EnvParticles Active="true" Name="outer">
      <EnvParticle Name="snow" NumParticles="7" BoxSize="4" FadeOutEnd="40" /><Other /><EnvParticle Name="ash" />
    </EnvParticles></GlobalSettings>)");
  pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  ASSERT_EQ(pWorld->GetEnvironmentParticleNum(), 2);
  cEnvironmentParticles* pSnow = pWorld->GetEnvironmentParticles("snow");
  ASSERT_NE(pSnow, nullptr);
  EXPECT_EQ(pSnow->GetParticleNum(), 7);
  EXPECT_FLOAT_EQ(pSnow->GetBoxSize(), 4);
  EXPECT_FLOAT_EQ(pSnow->GetFadeOutEnd(), 40);
  EXPECT_NE(pWorld->GetEnvironmentParticles("ash"), nullptr);
  EXPECT_EQ(pWorld->GetEnvironmentParticles(0), pSnow) << "in the order of the file";
  EXPECT_EQ(pWorld->GetEnvironmentParticles(1)->GetName(), "ash");

  // Contents without "GlobalSettings", or settings without "EnvParticles", change nothing.
  cXmlElement contents("MapContents", nullptr);
  mpLoader->LoadGlobalSettings(pWorld, &contents);
  contents.CreateChildElement("GlobalSettings");
  mpLoader->LoadGlobalSettings(pWorld, &contents);
  EXPECT_TRUE(pWorld->GetEnvParticlesActive());
  EXPECT_EQ(pWorld->GetEnvironmentParticleNum(), 2);
  // Only children named exactly "EnvParticle" count: with none, the element itself is the one set.
  cXmlElement* pParticles = contents.GetFirstElement("GlobalSettings")->CreateChildElement("EnvParticles");
  pParticles->SetAttributeBool("Active", true);
  pParticles->SetAttributeString("Name", "outer");
  pParticles->CreateChildElement("envparticle")->SetAttributeString("Name", "lower");
  mpLoader->LoadGlobalSettings(pWorld, &contents);
  ASSERT_EQ(pWorld->GetEnvironmentParticleNum(), 1);
  EXPECT_NE(pWorld->GetEnvironmentParticles("outer"), nullptr);

  // Inactive: the sets of an earlier load go and none is made.
  WriteMain(R"(<GlobalSettings><EnvParticles Active="false" /></GlobalSettings>)");
  EXPECT_EQ(mpLoader->ReloadMap(pWorld, 0, nullptr), pWorld);
  EXPECT_FALSE(pWorld->GetEnvParticlesActive());
  EXPECT_EQ(pWorld->GetEnvironmentParticleNum(), 0);

  // Without "Active" the settings are off too: the sets go and none is read.
  mpLoader->LoadGlobalSettings(pWorld, &contents);
  ASSERT_TRUE(pWorld->GetEnvParticlesActive());
  ASSERT_EQ(pWorld->GetEnvironmentParticleNum(), 1);
  cXmlElement unstated("MapContents", nullptr);
  unstated.CreateChildElement("GlobalSettings")->CreateChildElement("EnvParticles")->SetAttributeString("Name", "x");
  mpLoader->LoadGlobalSettings(pWorld, &unstated);
  EXPECT_FALSE(pWorld->GetEnvParticlesActive());
  EXPECT_EQ(pWorld->GetEnvironmentParticleNum(), 0);
}

TEST_F(WorldLoaderVykeMapSplitTest, AReloadRebuildsTheObjectsInTheSameWorld) {
  WriteMain();
  WriteObjects("Light", R"(<PointLight Name="lamp" ID="1" />)");
  WriteObjects("Entity", R"(<Entity Name="crate" ID="2" Filename="crate.ent" />)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  ASSERT_NE(pWorld->GetLight("lamp"), nullptr);
  iPhysicsWorld* pPhysics = pWorld->GetPhysicsWorld();
  auto logsMissingNodes = [&] {
    auto* pGrid = dynamic_cast<cRenderableContainer_HashTree*>(pWorld->GetContainerManager()->GetDefaultContainer());
    return pGrid && pGrid->GetLogMissingNodes();
  };
  ASSERT_NE(pWorld->GetContainerManager(), nullptr);
  EXPECT_TRUE(logsMissingNodes());

  WriteObjects("Light", R"(<PointLight Name="lamp2" ID="1" /><SpotLight Name="spot" ID="3" />)");
  pPhysics->SetAccuracyLevel(7);
  test::cLogCapture log;
  EXPECT_EQ(mpLoader->ReloadMap(pWorld, 0, nullptr), pWorld);
  EXPECT_EQ(pWorld->GetPhysicsWorld(), pPhysics);
  // The queued queries of the map being replaced go before the world is set up for the new one.
  EXPECT_EQ(dynamic_cast<cPhysicsWorldRecorder*>(pPhysics)->GetAccuracyAtLastClear(), 7);
  EXPECT_EQ(pPhysics->GetAccuracyLevel(), 1);
  EXPECT_EQ(pWorld->GetLight("lamp"), nullptr);
  EXPECT_NE(pWorld->GetLight("lamp2"), nullptr);
  EXPECT_NE(pWorld->GetLight("spot"), nullptr);
  EXPECT_EQ(pWorld->GetDynamicMeshEntities().size(), 1u);
  EXPECT_EQ(dynamic_cast<cPhysicsWorldRecorder*>(pPhysics)->GetRecordListClears(), 1);
  // The reloaded world's grid no longer logs removals from cells it lacks.
  EXPECT_FALSE(logsMissingNodes());
  EXPECT_EQ(log.Lines().front(), " -------- Reloading map 'map.vkm' ---------\n");
  EXPECT_EQ(log.Lines().back(), " -------- Reloading complete ---------\n");

  EXPECT_EQ(mpLoader->ReloadMap(nullptr, 0, nullptr), nullptr);
  mFolder.Write("maps/map.vkm", "<broken");
  EXPECT_EQ(mpLoader->ReloadMap(pWorld, 0, nullptr), nullptr);
  EXPECT_NE(pWorld->GetLight("spot"), nullptr);
  EXPECT_FALSE(gbLoadingMapResources.load());
}

// The kept physics world gets the surfaces made or changed after the first load.
TEST_F(WorldLoaderVykeMapSplitTest, AReloadBringsTheSurfacesUpToDateInTheKeptPhysicsWorld) {
  cPhysics* pModule = gpEngine->GetPhysics();
  cSurfaceData* pIce = pModule->CreateSurfaceData("ReloadIce");
  pIce->mfKineticFriction = 0.3f;
  WriteMain();
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  iPhysicsWorld* pPhysics = pWorld->GetPhysicsWorld();
  ASSERT_NE(pPhysics, nullptr);
  ASSERT_NE(pPhysics->GetMaterialFromName("ReloadIce"), nullptr);
  EXPECT_EQ(pPhysics->GetMaterialFromName("ReloadMud"), nullptr);

  pIce->mfKineticFriction = 0.05f;
  cSurfaceData* pMud = pModule->CreateSurfaceData("ReloadMud");
  pMud->mfStaticFriction = 0.9f;
  ASSERT_EQ(mpLoader->ReloadMap(pWorld, 0, nullptr), pWorld);
  ASSERT_EQ(pWorld->GetPhysicsWorld(), pPhysics);
  iPhysicsMaterial* pIceMaterial = pPhysics->GetMaterialFromName("ReloadIce");
  iPhysicsMaterial* pMudMaterial = pPhysics->GetMaterialFromName("ReloadMud");
  ASSERT_NE(pIceMaterial, nullptr);
  ASSERT_NE(pMudMaterial, nullptr);
  EXPECT_FLOAT_EQ(pIceMaterial->GetKineticFriction(), 0.05f);
  EXPECT_FLOAT_EQ(pMudMaterial->GetStaticFriction(), 0.9f);
  EXPECT_EQ(pMudMaterial->GetSurfaceData(), pMud);
}

// All instances of the container, cell by cell.
std::vector<cDetailMeshInstance> AllInstances(cDetailMeshContainer* apContainer) {
  std::vector<cDetailMeshInstance> vAll;
  for (int i = 0; i < apContainer->GetCellNum(); ++i)
    for (const cDetailMeshInstance& instance : apContainer->GetCell(i)->GetInstances()) vAll.push_back(instance);
  return vAll;
}

TEST_F(WorldLoaderVykeMapSplitTest, DetailMeshesFillTheWorldsContainer) {
  WriteMain();
  WriteTrack("DetailMeshes", R"(<DetailMeshes><Objects MaxRange="55">
      <DetailMesh File="crate.msh" NumOfInstances="2">
        <DetailMeshEntityPositions>1 2 3 4 5 6</DetailMeshEntityPositions>
        <DetailMeshEntityRotations>1 0 0 0 1 0 0 0</DetailMeshEntityRotations>
        <DetailMeshEntityRadii>0.5 2</DetailMeshEntityRadii>
        <DetailMeshEntityColors>1 0.5 0 0 0 1</DetailMeshEntityColors>
      </DetailMesh>
      <DetailMesh File="missing.msh" NumOfInstances="0" />
      <DetailMesh File="crate.msh" NumOfInstances="3">
        <DetailMeshEntityPositions>1 2 3</DetailMeshEntityPositions>
        <DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>
        <DetailMeshEntityRadii>1</DetailMeshEntityRadii>
        <DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>
      </DetailMesh>
      <DetailMesh File="gone.msh" NumOfInstances="1">
        <DetailMeshEntityPositions>1 2 3</DetailMeshEntityPositions>
        <DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>
        <DetailMeshEntityRadii>1</DetailMeshEntityRadii>
        <DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>
      </DetailMesh>
    </Objects></DetailMeshes>)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  cDetailMeshContainer* pContainer = pWorld->GetDetailMeshes();
  EXPECT_FLOAT_EQ(pContainer->GetMaxRange(), 55);
  EXPECT_FLOAT_EQ(pContainer->GetCurrentMaxRange(), 55) << "the current range too";
  EXPECT_EQ(pContainer->GetDetailMeshNum(), 1);
  std::vector<cDetailMeshInstance> vInstances = AllInstances(pContainer);
  ASSERT_EQ(vInstances.size(), 2u);
  std::sort(vInstances.begin(), vInstances.end(),
            [](const cDetailMeshInstance& a, const cDetailMeshInstance& b) { return a.mfRadius < b.mfRadius; });
  EXPECT_EQ(vInstances[0].mvPosition, cVector3f(1, 2, 3));
  EXPECT_FLOAT_EQ(vInstances[0].mfRadius, 0.5f);
  // Colours are bytes: 1 -> 255, 0.5 -> 127 (truncated), 0 -> 0.
  EXPECT_EQ(vInstances[0].mvColor[0], 255);
  EXPECT_EQ(vInstances[0].mvColor[1], 127);
  EXPECT_EQ(vInstances[0].mvColor[2], 0);
  EXPECT_EQ(vInstances[1].mvPosition, cVector3f(4, 5, 6));
  EXPECT_EQ(vInstances[1].mvColor[2], 255);
  // The count of 0 reads nothing else; short lists and missing files are reported.
  EXPECT_EQ(log.CountContaining("missing.msh"), 0);
  EXPECT_EQ(log.Count("ERROR: Detail mesh crate.msh has fewer instance values than its 3 instances, skipping...\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Cannot create detail mesh, file gone.msh not found or invalid, skipping...\n"), 1);
}

// With a "Sections" child every child of every section is a detail mesh, and only those.
TEST_F(WorldLoaderVykeMapSplitTest, DetailMeshesReadSectionBySection) {
  WriteMain();
  auto Mesh = [](const char* asFile, const char* asPos) {
    return std::string("<DetailMesh File=\"") + asFile + "\" NumOfInstances=\"1\"><DetailMeshEntityPositions>" + asPos +
           "</DetailMeshEntityPositions><DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>"
           "<DetailMeshEntityRadii>1</DetailMeshEntityRadii><DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>"
           "</DetailMesh>";
  };
  WriteTrack("DetailMeshes", "<DetailMeshes><Objects><Sections><Section Name=\"a\">" + Mesh("crate.msh", "1 2 3") +
                                 "</Section><Section Name=\"b\">" + Mesh("rock.msh", "4 5 6") +
                                 "</Section></Sections>" + Mesh("crate.msh", "7 8 9") +
                                 "</Objects></DetailMeshes>");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  cDetailMeshContainer* pContainer = pWorld->GetDetailMeshes();
  EXPECT_EQ(pContainer->GetDetailMeshNum(), 2);
  // Without "MaxRange" the container keeps the range it had, as configured and current range.
  const cDetailMeshContainer fresh(nullptr, nullptr, 1);
  EXPECT_FLOAT_EQ(pContainer->GetMaxRange(), fresh.GetCurrentMaxRange());
  EXPECT_FLOAT_EQ(pContainer->GetCurrentMaxRange(), fresh.GetCurrentMaxRange());
  std::vector<cVector3f> vPositions;
  for (const cDetailMeshInstance& instance : AllInstances(pContainer)) vPositions.push_back(instance.mvPosition);
  std::sort(vPositions.begin(), vPositions.end(), [](const cVector3f& a, const cVector3f& b) { return a.x < b.x; });
  // The mesh beside the sections is not read.
  EXPECT_EQ(vPositions, (std::vector<cVector3f>{cVector3f(1, 2, 3), cVector3f(4, 5, 6)}));
}

// Read into a world whose container has no grid yet, the meshes land in the overflow cell; the
// reader then lays the grid over them: the area is the instances' spheres' box, and each instance
// sits in the cell of its column and row.
TEST_F(WorldLoaderVykeMapSplitTest, ReadDetailMeshesAreGriddedOverTheirOwnExtent) {
  WriteMain();
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  cDetailMeshContainer* pContainer = pWorld->GetDetailMeshes();
  ASSERT_EQ(pContainer->GetDetailMeshNum(), 0);
  const tWString sElement = mFolder.Write("maps/details.xml", R"(<Objects MaxRange="12">
      <DetailMesh File="crate.msh" NumOfInstances="2">
        <DetailMeshEntityPositions>1 2 3 4 5 6</DetailMeshEntityPositions>
        <DetailMeshEntityRotations>1 0 0 0 1 0 0 0</DetailMeshEntityRotations>
        <DetailMeshEntityRadii>0.5 2</DetailMeshEntityRadii>
        <DetailMeshEntityColors>1 1 1 1 1 1</DetailMeshEntityColors>
      </DetailMesh></Objects>)");
  std::unique_ptr<iXmlDocument> pElement(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pElement->CreateFromFile(sElement));
  mpLoader->LoadDetailMeshes(pWorld, pElement.get());
  ASSERT_EQ(pContainer->GetDetailMeshNum(), 1);
  EXPECT_FLOAT_EQ(pContainer->GetMaxRange(), 12);
  // Spheres (1,2,3) r 0.5 and (4,5,6) r 2: from (0.5,1.5,2.5) to (6,7,8).
  EXPECT_EQ(pContainer->GetAreaMin(), cVector3f(0.5f, 1.5f, 2.5f));
  EXPECT_EQ(pContainer->GetAreaMax(), cVector3f(6, 7, 8));
  const int lSide = pContainer->GetCellsPerSide();
  ASSERT_EQ(lSide, 8);
  EXPECT_EQ(pContainer->GetCell(lSide * lSide)->GetInstanceNum(), 0) << "the overflow cell is emptied";
  // Column and row 8 * 0.5 / 5.5 -> 0 for the first; 8 * 3.5 / 5.5 -> 5 for the second.
  ASSERT_EQ(pContainer->GetCell(0)->GetInstanceNum(), 1);
  EXPECT_EQ(pContainer->GetCell(0)->GetInstances()[0].mvPosition, cVector3f(1, 2, 3));
  ASSERT_EQ(pContainer->GetCell(5 + 5 * lSide)->GetInstanceNum(), 1);
  EXPECT_EQ(pContainer->GetCell(5 + 5 * lSide)->GetInstances()[0].mvPosition, cVector3f(4, 5, 6));
}

TEST_F(WorldLoaderVykeMapSplitTest, ADetailMeshStillStreamingInIsSkippedAndHandedBack) {
  WriteMain();
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  const tWString sElement = mFolder.Write("maps/detail.xml", R"(<DetailMesh File="streamedrock.msh" NumOfInstances="1">
      <DetailMeshEntityPositions>1 2 3</DetailMeshEntityPositions>
      <DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>
      <DetailMeshEntityRadii>1</DetailMeshEntityRadii>
      <DetailMeshEntityColors>1 1 1</DetailMeshEntityColors></DetailMesh>)");
  cResources* pResources = gpEngine->GetResources();
  std::unique_ptr<iXmlDocument> pElement(pResources->CreateXmlDocument(""));
  ASSERT_TRUE(pElement->CreateFromFile(sElement));
  cMeshManager* pMeshes = pResources->GetMeshManager();
  const uint64_t lQueued = pMeshes->GetStreamRequestsQueued();

  // The mesh is asked for while meshes stream, so it comes back as an empty shell.
  test::cLogCapture log;
  gbStreamMeshLoads = true;
  mpLoader->LoadDetailMesh(pElement.get(), pWorld->GetDetailMeshes(), pMeshes);
  gbStreamMeshLoads = false;
  ASSERT_EQ(pMeshes->GetStreamRequestsQueued(), lQueued + 1);
  EXPECT_EQ(log.Count("ERROR: Cannot create detail mesh, file streamedrock.msh is currently being streamed, "
                      "skipping...\n"),
            1);
  EXPECT_EQ(pWorld->GetDetailMeshes()->GetDetailMeshNum(), 0);
  // Handed back: only the stream's own user is left on it.
  auto* pMesh = dynamic_cast<cMesh*>(
      pMeshes->FindLoadedResourceByFullPath(pResources->GetFileSearcher()->GetFilePath("streamedrock.msh")));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetUserCount(), 1u);
  // Let the stream end before the next case: a bounded number of pumps.
  for (int i = 0; i < 20000 && pMeshes->GetStreamRequestsFinished() < lQueued + 1; ++i) {
    pMeshes->UpdateStreaming(0);
    cSystem::Sleep(1);
  }
  EXPECT_EQ(pMeshes->GetStreamRequestsFinished(), lQueued + 1);
}

// A sort plane at height y with the given priority, turned upside down on request.
std::string SortPlane(float afY, int alPriority, bool abFlipped = false) {
  char sBuffer[160];
  std::snprintf(sBuffer, sizeof(sBuffer), R"(<Plane WorldPos="0 %g 0" Rotation="%s 0 0" IsSortPlane="true" SortPrio="%d" />)",
                afY, abFlipped ? "3.14159265" : "0", alPriority);
  return sBuffer;
}

TEST_F(WorldLoaderVykeMapSplitTest, OcclusionPlanesKeepTheFirstDistinctSortPlanes) {
  // 40 planes two units apart; priority 40 - i for the plane at height 2i.
  std::string sPlanes;
  for (int i = 0; i < 40; ++i) sPlanes += SortPlane(2.0f * i, 40 - i);
  WriteMain("<OcclusionPlanes>" + sPlanes + "<Plane WorldPos=\"0 -5 0\" /></OcclusionPlanes>");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_NE(pWorld->GetOcclusionPlaneBuffer(), nullptr);
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 32);
  // Lowest priority value first: priority 1 is the plane at 78, priority 32 the one at 16.
  for (int k = 0; k < 32; ++k) {
    const cPlanef plane = pWorld->GetSortPlane(k);
    EXPECT_NEAR(plane.b, 1, 1e-5) << k;
    EXPECT_NEAR(plane.d, -(78.0f - 2.0f * k), 1e-4) << k;
  }

  // Opposite normals at one place are one plane; 0.9 units apart in the same direction too.
  WriteMain("<OcclusionPlanes>" + SortPlane(5, 1) + SortPlane(5, 2, true) + SortPlane(5.9f, 3) + SortPlane(7, 4) +
            "</OcclusionPlanes>");
  pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 2);
  EXPECT_NEAR(pWorld->GetSortPlane(0).d, -5, 1e-4);
  EXPECT_NEAR(pWorld->GetSortPlane(1).d, -7, 1e-4);

  // A duplicate gives its place to the last plane. Turned by 0.2 about x (dot squared cos² 0.2 =
  // 0.961) a plane at the same place is a duplicate, by 0.25 (0.939) it is not; nor is a level
  // plane a whole unit away (the squared difference must be below 1).
  const auto turned = [](float afAngle, int alPriority) {
    char sBuffer[160];
    std::snprintf(sBuffer, sizeof(sBuffer), R"(<Plane Rotation="%g 0 0" IsSortPlane="true" SortPrio="%d" />)",
                  afAngle, alPriority);
    return std::string(sBuffer);
  };
  WriteMain("<OcclusionPlanes>" + SortPlane(0, 1) + turned(0.2f, 2) + turned(0.25f, 3) + SortPlane(1, 4) +
            "</OcclusionPlanes>");
  pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 3);
  EXPECT_NEAR(pWorld->GetSortPlane(0).b, 1, 1e-5);
  EXPECT_NEAR(pWorld->GetSortPlane(0).d, 0, 1e-5);
  EXPECT_NEAR(pWorld->GetSortPlane(1).b, 1, 1e-5) << "the last plane took the duplicate's place";
  EXPECT_NEAR(pWorld->GetSortPlane(1).d, -1, 1e-5);
  EXPECT_NEAR(pWorld->GetSortPlane(2).b, std::cos(0.25f), 1e-5);
  EXPECT_NEAR(pWorld->GetSortPlane(2).c, std::sin(0.25f), 1e-5);

  // A plane is the unit square of its local x-z plane scaled, turned and moved: a quarter turn
  // about y takes local x to -z.
  WriteMain(R"(<OcclusionPlanes><Plane WorldPos="1 2 3" Scale="2 1 4" Rotation="0 1.5707963 0" /></OcclusionPlanes>)");
  pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(pWorld->GetSortPlaneNum(), 0) << "not a sort plane by default";
  iVertexBuffer* pBuffer = pWorld->GetOcclusionPlaneBuffer();
  ASSERT_NE(pBuffer, nullptr);
  ASSERT_EQ(pBuffer->GetVertexNum(), 4);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
  // Local (0,0,0), (1,0,0), (1,0,1), (0,0,1): scaled to (2,0,0) and (0,0,4), then turned.
  const cVector3f vCorners[4] = {{1, 2, 3}, {1, 2, 1}, {5, 2, 1}, {5, 2, 3}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pPos[i * lStride + k], vCorners[i][k], 1e-4) << i << " " << k;
}

// A sort plane's normal is its turned and scaled local y, normalised unless it has no length, and
// its distance is minus the normal's dot product with the position; "SortPrio" defaults to 100.
// Reading the planes again clears what the world had.
TEST_F(WorldLoaderVykeMapSplitTest, SortPlanesTakeTheirNormalFromTheTurnAndTheirOrderFromThePriority) {
  WriteMain(R"(<OcclusionPlanes>
      <Plane WorldPos="1 2 3" Scale="1 3 1" Rotation="0.5 0 0" IsSortPlane="true" SortPrio="150" />
      <Plane WorldPos="4 50 6" Scale="1 0 1" IsSortPlane="true" SortPrio="50" />
      <Plane WorldPos="0 -20 0" IsSortPlane="true" />
    </OcclusionPlanes>)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 3);
  // Priority 50 first: flattened to no height, its normal stays (0, 0, 0) and its distance 0.
  const cPlanef flat = pWorld->GetSortPlane(0);
  EXPECT_NEAR(flat.a, 0, 1e-6);
  EXPECT_NEAR(flat.b, 0, 1e-6);
  EXPECT_NEAR(flat.c, 0, 1e-6);
  EXPECT_NEAR(flat.d, 0, 1e-6);
  // Then the default priority: the unturned plane at height -20.
  const cPlanef level = pWorld->GetSortPlane(1);
  EXPECT_NEAR(level.b, 1, 1e-5);
  EXPECT_NEAR(level.d, 20, 1e-4);
  // Last the one turned by 0.5 about x: local y goes to (0, cos 0.5, sin 0.5), of length one again.
  const cPlanef turned = pWorld->GetSortPlane(2);
  const float fCos = std::cos(0.5f), fSin = std::sin(0.5f);
  EXPECT_NEAR(turned.a, 0, 1e-5);
  EXPECT_NEAR(turned.b, fCos, 1e-5);
  EXPECT_NEAR(turned.c, fSin, 1e-5);
  EXPECT_NEAR(turned.d, -(2 * fCos + 3 * fSin), 1e-4);
  ASSERT_NE(pWorld->GetOcclusionPlaneBuffer(), nullptr);
  EXPECT_EQ(pWorld->GetOcclusionPlaneBuffer()->GetVertexNum(), 12) << "four points per plane";

  cXmlElement contents("MapContents", nullptr);
  iVykeMapLoader::LoadOcclusionPlanes(pWorld, &contents);
  EXPECT_EQ(pWorld->GetSortPlaneNum(), 0);
  EXPECT_EQ(pWorld->GetOcclusionPlaneBuffer(), nullptr);
}

// A plane of no attributes is the unit square at the origin, unscaled and unturned, and not a sort
// plane; a sort plane without "WorldPos" passes through the origin.
TEST_F(WorldLoaderVykeMapSplitTest, APlaneWithoutAttributesIsTheUnitSquareAtTheOrigin) {
  WriteMain(R"(<OcclusionPlanes><Plane /><Plane Rotation="0 0 1.5707963" IsSortPlane="true" /></OcclusionPlanes>)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 1);
  // A quarter turn about z takes local y to -x.
  EXPECT_NEAR(pWorld->GetSortPlane(0).a, -1, 1e-5);
  EXPECT_NEAR(pWorld->GetSortPlane(0).b, 0, 1e-5);
  EXPECT_NEAR(pWorld->GetSortPlane(0).d, 0, 1e-5);
  iVertexBuffer* pBuffer = pWorld->GetOcclusionPlaneBuffer();
  ASSERT_NE(pBuffer, nullptr);
  ASSERT_EQ(pBuffer->GetVertexNum(), 8);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
  // The first plane's corners, then the second's: local x goes to y under the turn.
  const cVector3f vCorners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                 {0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pPos[i * lStride + k], vCorners[i][k], 1e-4) << i << " " << k;
}

// Rotation is Euler XYZ, x acting first: turned by a about x and then b about y, local y goes to
// (sin a sin b, cos a, sin a cos b), local x to (cos b, 0, -sin b) and local z to
// (cos a sin b, -sin a, cos a cos b). A duplicate that took another's place is compared again,
// so a second duplicate moved in from the end goes too.
TEST_F(WorldLoaderVykeMapSplitTest, PlanesTurnXFirstAndAMovedInDuplicateIsComparedAgain) {
  WriteMain(R"(<OcclusionPlanes><Plane WorldPos="1 2 3" Rotation="0.5 0.7 0" IsSortPlane="true" /></OcclusionPlanes>)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  const float fSinA = std::sin(0.5f), fCosA = std::cos(0.5f), fSinB = std::sin(0.7f), fCosB = std::cos(0.7f);
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 1);
  const cPlanef plane = pWorld->GetSortPlane(0);
  EXPECT_NEAR(plane.a, fSinA * fSinB, 1e-5);
  EXPECT_NEAR(plane.b, fCosA, 1e-5);
  EXPECT_NEAR(plane.c, fSinA * fCosB, 1e-5);
  EXPECT_NEAR(plane.d, -(1 * fSinA * fSinB + 2 * fCosA + 3 * fSinA * fCosB), 1e-4);
  iVertexBuffer* pBuffer = pWorld->GetOcclusionPlaneBuffer();
  ASSERT_NE(pBuffer, nullptr);
  ASSERT_EQ(pBuffer->GetVertexNum(), 4);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
  const cVector3f vX(fCosB, 0, -fSinB), vZ(fCosA * fSinB, -fSinA, fCosA * fCosB), vPos(1, 2, 3);
  const cVector3f vCorners[4] = {vPos, vPos + vX, vPos + vX + vZ, vPos + vZ};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pPos[i * lStride + k], vCorners[i][k], 1e-4) << i << " " << k;

  // By priority: level planes at 0, 0.5 (a duplicate of the first), 10 and 0.3 (a duplicate too).
  // The 0.5 plane gives its place to the 0.3 one, which is compared again and gives its place to
  // the one at 10.
  WriteMain("<OcclusionPlanes>" + SortPlane(0, 1) + SortPlane(0.5f, 2) + SortPlane(10, 3) + SortPlane(0.3f, 4) +
            "</OcclusionPlanes>");
  pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 2);
  EXPECT_NEAR(pWorld->GetSortPlane(0).d, 0, 1e-5);
  EXPECT_NEAR(pWorld->GetSortPlane(1).d, -10, 1e-4);
}

// The static mesh entity of that name, or null.
cMeshEntity* StaticEntity(cWorld* apWorld, const tString& asName) {
  for (cMeshEntity* pEntity : apWorld->GetStaticMeshEntities())
    if (pEntity->GetName() == asName) return pEntity;
  return nullptr;
}

// The combined meshes share merged vertex buffers: each one's geometry is its sub-mesh's range.
cSubMesh* CombinedSubMesh(cMeshEntity* apEntity) { return apEntity->GetMesh()->GetSubMesh(0); }
int PieceIndexNum(cMeshEntity* apEntity) {
  cSubMesh* pSubMesh = CombinedSubMesh(apEntity);
  return pSubMesh->GetIndexNum() == -1 ? pSubMesh->GetVertexBuffer()->GetIndexNum() : pSubMesh->GetIndexNum();
}
// The vertex the piece's alIndex-th index names.
int PieceVertex(cMeshEntity* apEntity, int alIndex) {
  cSubMesh* pSubMesh = CombinedSubMesh(apEntity);
  return static_cast<int>(pSubMesh->GetVertexBuffer()->GetIndices()[pSubMesh->GetFirstIndex() + alIndex]);
}

void ExpectVector(const cVector3f& avActual, const cVector3f& avExpected, const char* asWhat) {
  EXPECT_NEAR(avActual.x, avExpected.x, 1e-4) << asWhat;
  EXPECT_NEAR(avActual.y, avExpected.y, 1e-4) << asWhat;
  EXPECT_NEAR(avActual.z, avExpected.z, 1e-4) << asWhat;
}

TEST_F(WorldLoaderVykeMapSplitTest, StaticObjectsCombineIntoWorldMeshesPerRenderState) {
  WriteMain();
  // The triangle (0,0,0) (1,0,0) (0,1,0) of rock.msh, placed four times.
  WriteObjects("StaticObject", R"(<StaticObject Name="a" ID="1" FileIndex="0" ColorMul="0.5 0.25 1 1" />
      <StaticObject Name="b" ID="2" FileIndex="0" WorldPos="5 0 0" Scale="2 2 2" />
      <StaticObject Name="red" ID="3" FileIndex="0" WorldPos="0 5 0" IllumColor="1 0 0 1" IllumBrightness="2" IsOccluder="false" />
      <StaticObject Name="statue" ID="4" MeshFilename="statue.msh" WorldPos="20 0 0" CastShadows="false" />
      <StaticObject Name="outside" ID="5" FileIndex="1" />
      <StaticObject Name="far" ID="6" FileIndex="0" WorldPos="0 0 10000.01" />)",
               R"(<FileIndex_StaticObjects NumOfFiles="1"><File Id="0" Path="rock.msh" /></FileIndex_StaticObjects>)");
  WriteComboAreaAroundAll();
  gbKeepVertexCpuData = true;
  test::cLogCapture log;
  cWorld* pWorld = Load();
  gbKeepVertexCpuData = false;
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not load static object 'outside', File index: 1 does is out of bounds!\n"), 1);
  EXPECT_EQ(log.Count("WARNING: The object far has an invalid position: (0.000000 : 0.000000 : 10000.009766)!\n"),
            1);
  EXPECT_EQ(log.CountContaining("WARNING: Sub mesh 'none' does not exist in mesh '"), 1);
  EXPECT_EQ(mpLoader->GetStaticObjectFileTables().at("main"), std::vector<tString>{"rock.msh"});

  // a and b share everything and make one mesh; the red one's occluder flag and the statue's
  // shadows keep them apart. Which container node a run came from decides its number.
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 3u);
  EXPECT_EQ(mpLoader->GetCombinedMeshes().size(), 3u);
  cMeshEntity* pPair = nullptr;
  cMeshEntity* pRed = nullptr;
  cMeshEntity* pStatue = nullptr;
  for (const char* sName : {"CombinedObjects0", "CombinedObjects1", "CombinedObjects2"}) {
    cMeshEntity* pEntity = StaticEntity(pWorld, sName);
    ASSERT_NE(pEntity, nullptr) << sName;
    EXPECT_EQ(pEntity->GetMesh()->GetSubMesh(0)->GetName(), "SubMesh");
    EXPECT_TRUE(pEntity->GetMesh()->IsBuiltInCode()) << sName;
    EXPECT_TRUE(pEntity->GetMesh()->GetFullPath().empty()) << sName;
    const cVector3f vMin = CombinedSubMesh(pEntity)->GetBoundingMin();
    (vMin.x > 10 ? pStatue : vMin.y > 4 ? pRed : pPair) = pEntity;
  }
  ASSERT_NE(pPair, nullptr);
  ASSERT_NE(pRed, nullptr);
  ASSERT_NE(pStatue, nullptr);
  // The entity file beside the mesh moved its sub-mesh up by 3.
  ExpectVector(CombinedSubMesh(pStatue)->GetBoundingMin(), cVector3f(20, 3, 0), "statue min");
  ExpectVector(CombinedSubMesh(pStatue)->GetBoundingMax(), cVector3f(21, 4, 0), "statue max");
  EXPECT_FALSE(pStatue->GetSubMeshEntity(0)->GetRenderFlagBit(eRenderableFlag_ShadowCaster));
  EXPECT_TRUE(pPair->GetSubMeshEntity(0)->GetRenderFlagBit(eRenderableFlag_ShadowCaster));
  EXPECT_EQ(PieceIndexNum(pPair), 6);
  // b is scaled by 2 about its place: (5,0,0) (7,0,0) (5,2,0).
  ExpectVector(CombinedSubMesh(pPair)->GetBoundingMin(), cVector3f(0, 0, 0), "pair min");
  ExpectVector(CombinedSubMesh(pPair)->GetBoundingMax(), cVector3f(7, 2, 0), "pair max");
  // The colour multiplier is baked into the vertex colours of a only.
  const float* pColors = CombinedSubMesh(pPair)->GetVertexBuffer()->GetFloatArray(eVertexBufferElement_Color0);
  ASSERT_NE(pColors, nullptr);
  const float fFirstR = pColors[PieceVertex(pPair, 0) * 4], fLastR = pColors[PieceVertex(pPair, 5) * 4];
  EXPECT_FLOAT_EQ(std::min(fFirstR, fLastR), 0.5f);
  EXPECT_FLOAT_EQ(std::max(fFirstR, fLastR), 1.0f);
  const cColor redIllum = pRed->GetSubMeshEntity(0)->GetIlluminationColor();
  EXPECT_FLOAT_EQ(redIllum.r, 2);
  EXPECT_FLOAT_EQ(redIllum.g, 0);
  EXPECT_FLOAT_EQ(redIllum.a, 1);
  ExpectVector(CombinedSubMesh(pRed)->GetBoundingMin(), cVector3f(0, 5, 0), "red min");
}

TEST_F(WorldLoaderVykeMapSplitTest, OnlyNeighboursOfEqualRenderStateJoin) {
  const struct {
    const char* msSecond;
    size_t mlMeshes;
  } kCases[] = {
      {R"(<StaticObject Name="b" MeshFilename="rock.msh" WorldPos="2 0 0" />)", 1},
      // Equal material, other illumination colour: apart.
      {R"(<StaticObject Name="b" MeshFilename="rock.msh" WorldPos="2 0 0" IllumColor="0.5 0.5 0.5 1" />)", 2},
      {R"(<StaticObject Name="b" MeshFilename="rock.msh" WorldPos="2 0 0" IllumBrightness="0.5" />)", 2},
      {R"(<StaticObject Name="b" MeshFilename="rock.msh" WorldPos="2 0 0" CastShadows="false" />)", 2},
      {R"(<StaticObject Name="b" MeshFilename="rock.msh" WorldPos="2 0 0" IsOccluder="false" />)", 2},
      // The colour multiplier is baked into the vertices and splits nothing.
      {R"(<StaticObject Name="b" MeshFilename="rock.msh" WorldPos="2 0 0" ColorMul="0 1 0 1" />)", 1},
  };
  WriteComboAreaAroundAll();
  for (const auto& c : kCases) {
    WriteMain();
    WriteObjects("StaticObject", std::string(R"(<StaticObject Name="a" MeshFilename="rock.msh" />)") + c.msSecond);
    ForgetCache();
    cWorld* pWorld = Load();
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), c.mlMeshes) << c.msSecond;
    EXPECT_NE(StaticEntity(pWorld, "CombinedObjects0"), nullptr) << c.msSecond;
  }
}

TEST_F(WorldLoaderVykeMapSplitTest, FlatMirroringPiecesJoinNoRun) {
  const struct {
    const char* msMesh;
    size_t mlMeshes;
  } kCases[] = {{"stillrock.msh", 1}, {"mirrorrock.msh", 3}};
  WriteComboAreaAroundAll();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msMesh);
    WriteMain();
    std::string sObjects;
    for (int i = 0; i < 3; ++i)
      sObjects += "<StaticObject Name=\"o" + std::to_string(i) + "\" MeshFilename=\"" + c.msMesh + "\" WorldPos=\"" +
                  std::to_string(2 * i) + " 0 0\" />";
    WriteObjects("StaticObject", sObjects);
    ForgetCache();
    cWorld* pWorld = Load();
    ASSERT_NE(pWorld, nullptr);
    ASSERT_FALSE(pWorld->GetStaticMeshEntities().empty());
    ASSERT_NE(CombinedSubMesh(pWorld->GetStaticMeshEntities().front())->GetMaterial(), nullptr);
    EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), c.mlMeshes);
  }
}

TEST_F(WorldLoaderVykeMapSplitTest, CombinedMeshesShareMergedBuffersAndTheCacheKeepsThem) {
  WriteMain();
  // Four materials (none, still, sway, wind sway) make four meshes, one triangle each, at x 0 to 6.
  WriteObjects("StaticObject", R"(<StaticObject Name="w" MeshFilename="windswayrock.msh" WorldPos="6 0 0" />
      <StaticObject Name="s" MeshFilename="swayrock.msh" WorldPos="4 0 0" />
      <StaticObject Name="t" MeshFilename="stillrock.msh" WorldPos="2 0 0" />
      <StaticObject Name="r" MeshFilename="rock.msh" />)");
  WriteComboAreaAroundAll();
  ForgetCache();
  struct cPiece {
    iVertexBuffer* mpBuffer;
    int mlFirst;
    int mlCount;
    bool mbOccluder;
  };
  // The pieces by the x where their triangle starts.
  auto pieces = [](cWorld* apWorld) {
    std::map<int, cPiece> mapPieces;
    for (cMeshEntity* pEntity : apWorld->GetStaticMeshEntities()) {
      cSubMesh* pSubMesh = CombinedSubMesh(pEntity);
      const int lX = static_cast<int>(std::lround(pSubMesh->GetBoundingMin().x));
      mapPieces[lX] = {pSubMesh->GetVertexBuffer(), pSubMesh->GetFirstIndex(), PieceIndexNum(pEntity),
                       pEntity->GetSubMeshEntity(0)->IsOccluder()};
    }
    return mapPieces;
  };
  gbKeepVertexCpuData = true;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  const std::map<int, cPiece> built = pieces(pWorld);
  ASSERT_EQ(built.size(), 4u);
  iVertexBuffer* pShared = built.at(0).mpBuffer;
  ASSERT_NE(pShared, nullptr);
  EXPECT_EQ(pShared->GetIndexNum(), 12);
  EXPECT_EQ(pShared->GetVertexNum(), 12);
  const float* pPositions = pShared->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = pShared->GetElementNum(eVertexBufferElement_Position);
  ASSERT_NE(pPositions, nullptr);
  std::set<int> setFirsts;
  for (const auto& [lX, piece] : built) {
    EXPECT_EQ(piece.mpBuffer, pShared) << lX;
    EXPECT_EQ(piece.mlCount, 3) << lX;
    EXPECT_EQ(piece.mlFirst % 3, 0) << lX;
    setFirsts.insert(piece.mlFirst);
    // Each piece still draws its own triangle: (x,0,0) (x+1,0,0) (x,1,0).
    const uint32_t* pIndices = pShared->GetIndices() + piece.mlFirst;
    const float vExpected[3][2] = {{float(lX), 0}, {float(lX + 1), 0}, {float(lX), 1}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(pPositions[pIndices[i] * lStride], vExpected[i][0]) << lX;
      EXPECT_FLOAT_EQ(pPositions[pIndices[i] * lStride + 1], vExpected[i][1]) << lX;
    }
  }
  EXPECT_EQ(setFirsts, (std::set<int>{0, 3, 6, 9}));
  // The piece without a material comes first.
  EXPECT_EQ(built.at(0).mlFirst, 0);
  // Only geometry that force fields sway stops occluding.
  EXPECT_TRUE(built.at(0).mbOccluder);
  EXPECT_TRUE(built.at(2).mbOccluder);
  EXPECT_FALSE(built.at(4).mbOccluder);
  EXPECT_TRUE(built.at(6).mbOccluder);

  // The cache stores the shared buffer once and gives every mesh its piece back.
  test::cLogCapture log;
  pWorld = Load();
  gbKeepVertexCpuData = false;
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.CountContaining("Cache Loading"), 1);
  const std::map<int, cPiece> cached = pieces(pWorld);
  ASSERT_EQ(cached.size(), 4u);
  for (const auto& [lX, piece] : built) {
    const cPiece& other = cached.at(lX);
    EXPECT_EQ(other.mpBuffer, cached.at(0).mpBuffer) << lX;
    EXPECT_EQ(other.mlFirst, piece.mlFirst) << lX;
    EXPECT_EQ(other.mlCount, piece.mlCount) << lX;
    EXPECT_EQ(other.mbOccluder, piece.mbOccluder) << lX;
  }
  EXPECT_EQ(cached.at(0).mpBuffer->GetIndexNum(), 12);
}

// ---- Terrain ----

TEST_F(WorldLoaderVykeMapSplitTest, TerrainsReadTheirHeightMapSettingsDecalsAndBody) {
  // Its images are named after the terrain track and found through the resource folders.
  const tWString sMain = mFolder.Write("hills/hills.vkm", "<VykeMap />");
  WriteHeightMapImage(mFolder.Path("hills/hills.vkm_Terrain_heightmap.png"));
  // The base material names a surface of the physics module: the body's map holds it everywhere.
  gpEngine->GetPhysics()->CreateSurfaceData("HillGrass");
  mFolder.Write("hills/hillgrass.mat",
                R"(<Material><Main Type="SolidDiffuse" PhysicsMaterial="HillGrass" /><TextureUnits /></Material>)");
  mFolder.Write("hills/hills.vkm_Terrain", R"(<Terrain><Terrain Active="true" GeometryPatchSize="4" TexturePatchSize="4"
      MaxHeight="20" UnitSize="2" BaseMaterialFile="hillgrass.mat">
    <FileIndex_TerrainDecals NumOfFiles="1"><File Id="0" Path="mud.mat" /></FileIndex_TerrainDecals>
    <Decals><Decal FileIndex="0" Position="3 4" Size="2 2" Color="0.5 0.25 1 0.75" />
      <Decal Material="moss.mat" Position="1 1" /><Decal FileIndex="3" /><Decal /></Decals>
  </Terrain></Terrain>)");
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("hills"), false);
  test::cLogCapture log;
  cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(pWorld, nullptr);
  mvWorlds.push_back(pWorld);
  // The ".dds" is missing: the ".png" is read.
  ASSERT_TRUE(pWorld->GetTerrainActive());
  cTerrain* pTerrain = pWorld->GetTerrain();
  ASSERT_NE(pTerrain, nullptr);
  ASSERT_NE(pTerrain->mpHeightMap, nullptr);
  EXPECT_EQ(pTerrain->mpHeightMap->GetSize(), cVector2l(8, 8));
  EXPECT_NEAR(pTerrain->mpHeightMap->GetValue(3, 5), 0.5f + 1.0f / 512, 1e-6);
  EXPECT_FLOAT_EQ(pTerrain->GetMaxHeight(), 20);
  EXPECT_FLOAT_EQ(pTerrain->GetUnitSize(), 2);
  EXPECT_EQ(log.CountContaining("  Terrain: "), 1);
  // Every patch of 4 x 4 texels has the bounds of its texels, all 0.5 + 1/512.
  ASSERT_EQ(pTerrain->GetPatchHeightBounds().size(), 4u);
  for (const cVector2f& vBound : pTerrain->GetPatchHeightBounds()) {
    EXPECT_NEAR(vBound.x, 0.5f + 1.0f / 512, 1e-6);
    EXPECT_NEAR(vBound.y, 0.5f + 1.0f / 512, 1e-6);
  }
  // A height map given by the caller is stored as it is, no file read.
  cHeightMap* pGiven = gpEngine->GetGraphics()->LoadHeightMapPackedRGB(
      cString::To8Char(mFolder.Path("hills/hills.vkm_Terrain_heightmap.png")));
  ASSERT_NE(pGiven, nullptr);
  cXmlElement terrainElement("Terrain", nullptr);
  const size_t lLinesBefore = log.Lines().size();
  EXPECT_TRUE(mpLoader->LoadTerrainHeightMap(pWorld, &terrainElement, "nowhere/none", pGiven));
  EXPECT_EQ(log.Lines().size(), lLinesBefore);
  EXPECT_EQ(pTerrain->mpHeightMap, pGiven);
  EXPECT_TRUE(pWorld->GetTerrainActive());

  // Two decals have a material; the third's index is past the table, the last names none.
  ASSERT_EQ(pTerrain->GetDecalNum(), 2);
  EXPECT_EQ(log.Count("ERROR: Could not load terrain decal, file index 3 is out of bounds!\n"), 1);
  // The colour is read whole; a decal without one is white, and one without a size or a detail
  // amount keeps the decal's own (1, 1) and (1, 0, 0).
  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("hills/decals.xml", R"(<Decals>
      <Decal Material="mud.mat" Color="0.5 0.25 1 0.75" Angle="1" Size="3 2" DetailAmount="0 0.5 1" />
      <Decal Material="moss.mat" /></Decals>)")));
  const std::vector<tString> vNoFiles;
  std::vector<const cTerrainDecal*> vRead;
  for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();) {
    const cTerrainDecal* pDecal = mpLoader->LoadTerrainDecal(it.Next()->ToElement(), pTerrain, vNoFiles);
    ASSERT_NE(pDecal, nullptr);
    vRead.push_back(pDecal);
  }
  ASSERT_EQ(vRead.size(), 2u);
  EXPECT_EQ(vRead[0]->mColor, cColor(0.5f, 0.25f, 1, 0.75f));
  EXPECT_EQ(vRead[0]->GetSize(), cVector2f(3, 2));
  EXPECT_EQ(vRead[0]->mvDetailAmount, cVector3f(0, 0.5f, 1));
  EXPECT_EQ(vRead[1]->mColor, cColor(1, 1, 1, 1));
  EXPECT_EQ(vRead[1]->GetSize(), cVector2f(1, 1));
  EXPECT_EQ(vRead[1]->mvDetailAmount, cVector3f(1, 0, 0));
  // The body of the height field, one physics material per texel.
  iPhysicsBody* pBody = pTerrain->GetPhysicsBody();
  ASSERT_NE(pBody, nullptr);
  EXPECT_EQ(pBody->GetName(), "Terrain");
  EXPECT_TRUE(pBody->IsStatic());
  auto* pShape = dynamic_cast<cRecordedShape*>(pBody->GetShape());
  ASSERT_NE(pShape, nullptr);
  EXPECT_EQ(pShape->mKind, cRecordedShape::eKind_HeightMap);
  EXPECT_EQ(pShape->mvHeightMapSize, cVector2l(8, 8));
  EXPECT_EQ(pShape->mvMaterials.size(), 64u);
  ASSERT_NE(pTerrain->mpBaseMaterial, nullptr);
  iPhysicsMaterial* pGrass = pWorld->GetPhysicsWorld()->GetMaterialFromName("HillGrass");
  ASSERT_NE(pGrass, nullptr);
  ASSERT_NE(pGrass->GetId() & 0xFF, 0);
  EXPECT_EQ(pShape->mvMaterials, std::vector<unsigned char>(64, static_cast<unsigned char>(pGrass->GetId() & 0xFF)));
  EXPECT_FLOAT_EQ(pShape->mvSize.x, 2);
  EXPECT_FLOAT_EQ(pShape->mvSize.y, 20);

  // Without any height map image the world has no active terrain.
  const tWString sBare = mFolder.Write("hills/bare.vkm", "<VykeMap />");
  mFolder.Write("hills/bare.vkm_Terrain", R"(<Terrain><Terrain Active="true" GeometryPatchSize="4" TexturePatchSize="4" /></Terrain>)");
  test::cLogCapture bareLog;
  pWorld = mpLoader->LoadMap(sBare, 0, nullptr);
  ASSERT_NE(pWorld, nullptr);
  mvWorlds.push_back(pWorld);
  EXPECT_FALSE(pWorld->GetTerrainActive());
  // The height map's loader names the file; the map loader adds nothing of its own.
  EXPECT_EQ(bareLog.CountContaining("ERROR: Could not find height map packed rgb file '"), 1);
  EXPECT_EQ(bareLog.CountContaining("bare.vkm_Terrain_heightmap.png'"), 1);
  EXPECT_EQ(bareLog.CountContaining("ERROR"), 1);
  EXPECT_EQ(bareLog.CountContaining("WARNING"), 0);
  // Without an active terrain nothing is read or stored.
  EXPECT_FALSE(mpLoader->LoadTerrainHeightMap(pWorld, &terrainElement, "hills/hills.vkm_Terrain", nullptr));
  EXPECT_FALSE(pWorld->GetTerrainActive());
}

// The terrain's materials, textures and layers, each with the values its attributes give and the
// defaults of those it leaves out.
TEST_F(WorldLoaderVykeMapSplitTest, TerrainPropertiesGiveItsMaterialsTexturesAndBlendLayers) {
  const tWString sMain = mFolder.Write("terra/terra.vkm", "<VykeMap />");
  WriteHeightMapImage(mFolder.Path("terra/terra.vkm_Terrain_heightmap.png"));
  for (const char* sImage : {"detail.png", "cliff.png", "cliffn.png", "terra.vkm_Terrain_diffusecolorblend.png",
                             "terra.vkm_Terrain_blendlayer_4.png"})
    WriteHeightMapImage(mFolder.Path(std::string("terra/") + sImage));
  mFolder.Write("terra/terra.vkm_Terrain", R"(<Terrain><Terrain Active="true" GeometryPatchSize="4" TexturePatchSize="4"
      BaseMaterialFile="still.mat" BaseMaterialTileAmount="2" MaterialSpecularPower="0.7"
      CliffTextureDiffuse="cliff.png" CliffTextureNMap="cliffn.png" CliffTextureSize="3"
      DiffuseColorBlendActive="true" DiffuseColorBlendMode="add">
    <DetailTextures DetailFadeStart="4"><Detail ID="3" File="detail.png" /><Detail ID="1" File="detail.png" Scale="2" />
      <Detail ID="2" Scale="5" /></DetailTextures>
    <BlendLayers><Layer ID="4"><Channel File="still.mat" TileAmount="3" StartFadeValue="0.5" /><Channel />
      <Channel File="missing.mat" /><Channel File="sway.mat" /><Channel File="windsway.mat" /><Channel File="windsway.mat" />
      </Layer><Layer><Channel File="still.mat" /></Layer></BlendLayers>
  </Terrain></Terrain>)");
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("terra"), false);
  // The textures keep the creation flag only in the colour-space mode that uses it.
  const int lOldColorSpace = cSDLTexture::GetColorSpaceMode();
  cSDLTexture::SetColorSpaceMode(3);
  test::cLogCapture log;
  cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
  cSDLTexture::SetColorSpaceMode(lOldColorSpace);
  ASSERT_NE(pWorld, nullptr);
  mvWorlds.push_back(pWorld);
  ASSERT_TRUE(pWorld->GetTerrainActive());
  cTerrain* pTerrain = pWorld->GetTerrain();
  ASSERT_NE(pTerrain, nullptr);

  ASSERT_NE(pTerrain->mpBaseMaterial, nullptr);
  EXPECT_EQ(pTerrain->mpBaseMaterial->GetName(), "still.mat");
  EXPECT_FLOAT_EQ(pTerrain->mBaseMaterialSettings.mfTileAmount, 2);
  EXPECT_FLOAT_EQ(pTerrain->mBaseMaterialSettings.mfStartFadeValue, 0);
  EXPECT_EQ(pTerrain->mBaseMaterialSettings.mvDetailTextureAmount, cVector3f(1, 0, 0));
  EXPECT_FLOAT_EQ(pTerrain->mBaseMaterialSettings.mfHeightMapScale, 0);
  EXPECT_FLOAT_EQ(pTerrain->GetMaterialSpecularPower(), 0.7f);
  EXPECT_FLOAT_EQ(pTerrain->GetMaxHeight(), 10);
  EXPECT_FLOAT_EQ(pTerrain->GetUnitSize(), 1);
  EXPECT_TRUE(pTerrain->mbLoadedFromMap);

  // Detail textures: ID 3 is dropped, ID 2 names no file and keeps its scale of 1.
  EXPECT_FLOAT_EQ(pTerrain->mfDetailFadeStart, 4);
  EXPECT_FLOAT_EQ(pTerrain->mfDetailFadeEnd, 20);
  EXPECT_EQ(pTerrain->GetDetailTexture(0), nullptr);
  ASSERT_NE(pTerrain->GetDetailTexture(1), nullptr);
  EXPECT_FLOAT_EQ(pTerrain->GetDetailTextureScale(1), 2);
  EXPECT_EQ(pTerrain->GetDetailTexture(2), nullptr);
  EXPECT_FLOAT_EQ(pTerrain->GetDetailTextureScale(2), 1);
  // Which textures have mipmaps, and which are made with the creation flag (the colour images;
  // not the normal map nor the layers' blend maps).
  ASSERT_GE(pTerrain->GetBlendLayerNum(), 1);
  const struct {
    const char* msWhat;
    iTexture* mpTexture;
    bool mbMipMaps;
    bool mbFlag;
  } kTextures[] = {{"detail", pTerrain->GetDetailTexture(1), true, true},
                   {"cliff", pTerrain->GetCliffTextureDiffuse(), true, true},
                   {"cliff normal map", pTerrain->GetCliffTextureNMap(), true, false},
                   {"colour blend", pTerrain->mpColorBlendTexture, false, true},
                   {"blend map", pTerrain->GetBlendLayer(0)->mpWeightTexture, false, false}};
  for (const auto& t : kTextures) {
    ASSERT_NE(t.mpTexture, nullptr) << t.msWhat;
    EXPECT_EQ(t.mpTexture->GetUseMipMaps(), t.mbMipMaps) << t.msWhat;
    EXPECT_EQ(t.mpTexture->GetCreationFlag(), t.mbFlag) << t.msWhat;
  }
  EXPECT_FLOAT_EQ(pTerrain->mfCliffTextureSize, 3);
  EXPECT_FLOAT_EQ(pTerrain->mfCliffFadeAngleMul, 1);
  EXPECT_EQ(pTerrain->mColorBlendMode, eMaterialBlendMode_Add);

  // One layer (the one without an ID makes none); its first four children take the slots, an
  // empty or missing file leaving its slot empty.
  ASSERT_EQ(pTerrain->GetBlendLayerNum(), 1);
  const cTerrainBlendLayer* pLayer = pTerrain->GetBlendLayer(0);
  ASSERT_NE(pLayer->mpWeightTexture, nullptr);
  EXPECT_FALSE(pLayer->mpWeightTexture->GetUseMipMaps());
  ASSERT_NE(pLayer->mvMaterials[0], nullptr);
  EXPECT_EQ(pLayer->mvMaterials[0]->GetName(), "still.mat");
  EXPECT_FLOAT_EQ(pLayer->mvSettings[0].mfTileAmount, 3);
  EXPECT_FLOAT_EQ(pLayer->mvSettings[0].mfStartFadeValue, 0.5f);
  EXPECT_EQ(pLayer->mvMaterials[1], nullptr);
  EXPECT_EQ(pLayer->mvMaterials[2], nullptr);
  ASSERT_NE(pLayer->mvMaterials[3], nullptr);
  EXPECT_EQ(pLayer->mvMaterials[3]->GetName(), "sway.mat");
  EXPECT_FLOAT_EQ(pLayer->mvSettings[3].mfTileAmount, 0.25f);
  EXPECT_EQ(pLayer->mvSettings[3].mvDetailTextureAmount, cVector3f(1, 0, 0));

  // A decal's values as its attributes give them.
  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("terra/decal.xml", R"(<Decals><Decal Material="still.mat"
      Position="3 4" Size="2 5" Angle="1.5" UseDetailAmount="true" DetailAmount="0 1 0.5" HeightMapScale="0.25" />
      <Decal Material="still.mat" /></Decals>)")));
  std::vector<const cTerrainDecal*> vDecals;
  for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();)
    vDecals.push_back(mpLoader->LoadTerrainDecal(it.Next()->ToElement(), pTerrain, {}));
  ASSERT_EQ(vDecals.size(), 2u);
  ASSERT_NE(vDecals[0], nullptr);
  ASSERT_NE(vDecals[1], nullptr);
  EXPECT_EQ(vDecals[0]->GetPosition(), cVector2f(3, 4));
  EXPECT_EQ(vDecals[0]->GetSize(), cVector2f(2, 5));
  EXPECT_FLOAT_EQ(vDecals[0]->GetAngle(), 1.5f);
  EXPECT_TRUE(vDecals[0]->mbUseDetailAmount);
  EXPECT_EQ(vDecals[0]->mvDetailAmount, cVector3f(0, 1, 0.5f));
  EXPECT_FLOAT_EQ(vDecals[0]->mfHeightMapScale, 0.25f);
  EXPECT_EQ(vDecals[1]->GetPosition(), cVector2f(0, 0));
  // Left out, the size and detail amount keep the decal's own (1, 1) and (1, 0, 0).
  EXPECT_EQ(vDecals[1]->GetSize(), cVector2f(1, 1));
  EXPECT_FALSE(vDecals[1]->mbUseDetailAmount);
  EXPECT_EQ(vDecals[1]->mvDetailAmount, cVector3f(1, 0, 0));
  EXPECT_FLOAT_EQ(vDecals[1]->mfHeightMapScale, 0);
}

// The terrain element's "Active" is the world's flag as read, whether or not the world takes the
// patch sizes; only sizes it takes make a terrain.
TEST(WorldLoaderVykeMapSplitTerrain, TheActiveFlagIsKeptAsReadWhenTheWorldRefusesTheSizes) {
  const struct {
    const char* msActive;  // null: no attribute
    int mlGeometry, mlTexture;  // 0: no attribute
    bool mbTerrain;
    int mlGeometryMade;
    const char* msError;
  } kCases[] = {
      {nullptr, 16, 16, false, 0, nullptr},
      {"false", 16, 16, false, 0, nullptr},
      {"true", 0, 0, true, 64, nullptr},
      {"true", 16, 32, true, 16, nullptr},
      {"true", 12, 16, false, 0, "ERROR: Terrain geometry patch size and texture patch size must be power of 2\n"},
      {"true", 32, 16, false, 0,
       "ERROR: Cannot create a terrain with texture patch size lower than geometry patch size\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.msActive ? c.msActive : "(none)") + " " + std::to_string(c.mlGeometry) + " " +
                 std::to_string(c.mlTexture));
    cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cXmlElement element("Terrain", nullptr);
    if (c.msActive) element.SetAttributeString("Active", c.msActive);
    if (c.mlGeometry) element.SetAttributeInt("GeometryPatchSize", c.mlGeometry);
    if (c.mlTexture) element.SetAttributeInt("TexturePatchSize", c.mlTexture);
    test::cLogCapture log;
    iVykeMapLoader::LoadTerrainSettings(&world, &element);
    EXPECT_EQ(world.GetTerrainActive(), c.msActive && std::string(c.msActive) == "true");
    ASSERT_EQ(world.GetTerrain() != nullptr, c.mbTerrain);
    if (c.mbTerrain) {
      EXPECT_EQ(world.GetTerrain()->GetGeometryPatchSize(), c.mlGeometryMade);
      EXPECT_EQ(world.GetTerrain()->GetTexturePatchSize(), c.mlGeometry ? c.mlTexture : 64);
    }
    EXPECT_EQ(log.Lines(), c.msError ? std::vector<std::string>{c.msError} : std::vector<std::string>{});
  }
}

// With both images beside the map the ".dds" ones are read: height map, colour blend and layer map.
TEST_F(WorldLoaderVykeMapSplitTest, TerrainImagesPreferTheDdsFile) {
  const tWString sMain = mFolder.Write("dual/dual.vkm", "<VykeMap />");
  for (const char* sImage : {"heightmap", "diffusecolorblend", "blendlayer_2"}) {
    WriteHeightMapImage(mFolder.Path(std::string("dual/dual.vkm_Terrain_") + sImage + ".png"));
    // Red 64 packs the height 64 / 256.
    ASSERT_TRUE(test::SaveSolidDds(mFolder.Path(std::string("dual/dual.vkm_Terrain_") + sImage + ".dds"), 64, 0, 0));
  }
  mFolder.Write("dual/dual.vkm_Terrain", R"(<Terrain><Terrain Active="true" GeometryPatchSize="4" TexturePatchSize="4"
      DiffuseColorBlendActive="true"><BlendLayers><Layer ID="2"><Material File="still.mat" /></Layer></BlendLayers>
  </Terrain></Terrain>)");
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("dual"), false);
  cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(pWorld, nullptr);
  mvWorlds.push_back(pWorld);
  ASSERT_TRUE(pWorld->GetTerrainActive());
  cTerrain* pTerrain = pWorld->GetTerrain();
  ASSERT_NE(pTerrain->mpHeightMap, nullptr);
  EXPECT_EQ(pTerrain->mpHeightMap->GetSize(), cVector2l(4, 4));
  EXPECT_NEAR(pTerrain->mpHeightMap->GetValue(1, 2), 0.25f, 1e-6);
  ASSERT_NE(pTerrain->mpColorBlendTexture, nullptr);
  EXPECT_EQ(cString::GetFileNameW(pTerrain->mpColorBlendTexture->GetFullPath()), u"dual.vkm_Terrain_diffusecolorblend.dds");
  ASSERT_EQ(pTerrain->GetBlendLayerNum(), 1);
  ASSERT_NE(pTerrain->GetBlendLayer(0)->mpWeightTexture, nullptr);
  EXPECT_EQ(cString::GetFileNameW(pTerrain->GetBlendLayer(0)->mpWeightTexture->GetFullPath()),
            u"dual.vkm_Terrain_blendlayer_2.dds");
}

TEST_F(WorldLoaderVykeMapSplitTest, TerrainUndergrowthValuesTakeTheirDefaultsOneByOne) {
  const tWString sMain = mFolder.Write("grass/grass.vkm", "<VykeMap />");
  WriteHeightMapImage(mFolder.Path("grass/grass.vkm_Terrain_heightmap.png"));
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("grass"), false);
  const struct {
    const char* msAttributes;
    const char* msChild;
    float mfStart, mfEnd, mfGrid;
  } kCases[] = {
      {"", "", 18, 20, 10},
      // The child counts only when the element names none of the three.
      {"", "<Undergrowth FadeEnd=\"40\" />", 18, 40, 20},
      {"UndergrowthFadeEnd=\"30\"", "<Undergrowth FadeStart=\"1\" />", 18, 30, 15},
      {"UndergrowthFadeStart=\"5\" UndergrowthGridSize=\"4\"", "", 5, 20, 4},
      // A grid of no size is refused and takes the default.
      {"UndergrowthGridSize=\"0\"", "", 18, 20, 10},
  };
  for (const auto& c : kCases) {
    mFolder.Write("grass/grass.vkm_Terrain", std::string("<Terrain><Terrain Active=\"true\" GeometryPatchSize=\"4\" "
                                                         "TexturePatchSize=\"4\" ") +
                                                 c.msAttributes + ">" + c.msChild + "</Terrain></Terrain>");
    test::cLogCapture log;
    cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
    ASSERT_NE(pWorld, nullptr);
    mvWorlds.push_back(pWorld);
    cTerrain* pTerrain = pWorld->GetTerrain();
    ASSERT_NE(pTerrain, nullptr) << c.msAttributes;
    EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeStart(), c.mfStart) << c.msAttributes << c.msChild;
    EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeEnd(), c.mfEnd) << c.msAttributes << c.msChild;
    EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthGridSize(), c.mfGrid) << c.msAttributes << c.msChild;
    EXPECT_EQ(log.CountContaining("Undergrowth grid size"), c.mfGrid == 10 && c.msAttributes[0] ? 1 : 0)
        << c.msAttributes;
  }
}

// The base material's values carry its prefix as the editor saves them; its displacement is also
// read unprefixed, the prefixed one winning; without a base material none is read.
TEST_F(WorldLoaderVykeMapSplitTest, TheBaseMaterialSettingsComeWithTheBaseMaterial) {
  const tWString sMain = mFolder.Write("base/base.vkm", "<VykeMap />");
  WriteHeightMapImage(mFolder.Path("base/base.vkm_Terrain_heightmap.png"));
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("base"), false);
  const struct {
    const char* msAttributes;
    bool mbMaterial;
    float mfTile, mfFade, mfHeightScale;
    cVector3f mvDetail;
  } kCases[] = {
      {"BaseMaterialFile=\"still.mat\" BaseMaterialTileAmount=\"0.5\" BaseMaterialStartFadeValue=\"3\" "
       "BaseMaterialDetailTextureAmount=\"0 1 0.5\" BaseMaterialHeightMapScale=\"0.3\"",
       true, 0.5f, 3, 0.3f, cVector3f(0, 1, 0.5f)},
      {"BaseMaterialFile=\"still.mat\" HeightMapScale=\"0.2\"", true, 0.25f, 0, 0.2f, cVector3f(1, 0, 0)},
      {"BaseMaterialFile=\"still.mat\" HeightMapScale=\"0.2\" BaseMaterialHeightMapScale=\"0.4\"", true, 0.25f, 0,
       0.4f, cVector3f(1, 0, 0)},
      {"BaseMaterialTileAmount=\"0.5\" HeightMapScale=\"0.2\"", false, 0.25f, 0, 0, cVector3f(1, 0, 0)},
      // A material that does not load leaves the slot empty and its values unread.
      {"BaseMaterialFile=\"missing.mat\" BaseMaterialTileAmount=\"0.5\" BaseMaterialHeightMapScale=\"0.3\"", false,
       0.25f, 0, 0, cVector3f(1, 0, 0)},
  };
  for (const auto& c : kCases) {
    mFolder.Write("base/base.vkm_Terrain", std::string("<Terrain><Terrain Active=\"true\" GeometryPatchSize=\"4\" "
                                                       "TexturePatchSize=\"4\" ") +
                                               c.msAttributes + " /></Terrain>");
    test::cLogCapture log;
    cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
    ASSERT_NE(pWorld, nullptr);
    mvWorlds.push_back(pWorld);
    cTerrain* pTerrain = pWorld->GetTerrain();
    ASSERT_NE(pTerrain, nullptr) << c.msAttributes;
    EXPECT_EQ(pTerrain->mpBaseMaterial != nullptr, c.mbMaterial) << c.msAttributes;
    const cTerrainMaterialSettings& settings = pTerrain->mBaseMaterialSettings;
    EXPECT_FLOAT_EQ(settings.mfTileAmount, c.mfTile) << c.msAttributes;
    EXPECT_FLOAT_EQ(settings.mfStartFadeValue, c.mfFade) << c.msAttributes;
    EXPECT_FLOAT_EQ(settings.mfHeightMapScale, c.mfHeightScale) << c.msAttributes;
    EXPECT_EQ(settings.mvDetailTextureAmount, c.mvDetail) << c.msAttributes;
  }
}

// Detail textures go to slots 0..2 by "ID"; the cliff's normal map only with its diffuse
// texture. A slot set again with its own texture keeps it; another texture releases it.
TEST_F(WorldLoaderVykeMapSplitTest, DetailAndCliffTexturesFillTheirSlots) {
  const tWString sMain = mFolder.Write("detail/detail.vkm", "<VykeMap />");
  WriteHeightMapImage(mFolder.Path("detail/detail.vkm_Terrain_heightmap.png"));
  WriteHeightMapImage(mFolder.Path("detail/rock.png"));
  WriteHeightMapImage(mFolder.Path("detail/moss.png"));
  WriteHeightMapImage(mFolder.Path("detail/detail.vkm_Terrain_diffusecolorblend.png"));
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("detail"), false);
  auto Load = [&](const std::string& asAttributes, const std::string& asChildren) {
    mFolder.Write("detail/detail.vkm_Terrain", "<Terrain><Terrain Active=\"true\" GeometryPatchSize=\"4\" "
                                               "TexturePatchSize=\"4\" " + asAttributes + ">" + asChildren +
                                                   "</Terrain></Terrain>");
    cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
    EXPECT_NE(pWorld, nullptr);
    if (pWorld) mvWorlds.push_back(pWorld);
    return pWorld ? pWorld->GetTerrain() : nullptr;
  };

  cTerrain* pTerrain = Load("CliffTextureDiffuse=\"rock.png\" CliffTextureNMap=\"moss.png\"",
                            R"(<DetailTextures DetailFadeStart="4" DetailFadeEnd="6">
      <Detail ID="0" File="rock.png" Scale="2" /><Detail ID="2" File="moss.png" />
      <Detail ID="3" File="rock.png" Scale="7" /><Detail File="moss.png" /></DetailTextures>)");
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_FLOAT_EQ(pTerrain->mfDetailFadeStart, 4);
  EXPECT_FLOAT_EQ(pTerrain->mfDetailFadeEnd, 6);
  iTexture* pRock = pTerrain->GetDetailTexture(0);
  ASSERT_NE(pRock, nullptr);
  EXPECT_FLOAT_EQ(pTerrain->GetDetailTextureScale(0), 2);
  EXPECT_EQ(pTerrain->GetDetailTexture(1), nullptr);
  EXPECT_FLOAT_EQ(pTerrain->GetDetailTextureScale(1), 1);
  ASSERT_NE(pTerrain->GetDetailTexture(2), nullptr);
  EXPECT_FLOAT_EQ(pTerrain->GetDetailTextureScale(2), 1);
  for (int lIdx : {-1, 3}) {
    EXPECT_EQ(pTerrain->GetDetailTexture(lIdx), nullptr) << lIdx;
    EXPECT_FLOAT_EQ(pTerrain->GetDetailTextureScale(lIdx), 1) << lIdx;
  }
  ASSERT_NE(pTerrain->GetCliffTextureDiffuse(), nullptr);
  EXPECT_NE(pTerrain->GetCliffTextureNMap(), nullptr);

  // The rock is held by slot 0 and the cliff's diffuse texture.
  const uint32_t lUsers = pRock->GetUserCount();
  pTerrain->SetDetailTexture(0, pRock, 5);
  EXPECT_EQ(pRock->GetUserCount(), lUsers);
  EXPECT_FLOAT_EQ(pTerrain->GetDetailTextureScale(0), 5);
  pTerrain->SetDetailTexture(7, nullptr, 3);  // no such slot: nothing happens
  EXPECT_EQ(pTerrain->GetDetailTexture(0), pRock);
  pTerrain->SetDetailTexture(0, nullptr, 1);
  EXPECT_EQ(pRock->GetUserCount(), lUsers - 1);
  EXPECT_EQ(pTerrain->GetDetailTexture(0), nullptr);

  // A normal map without a diffuse texture is not read; a colour blend named but not active is
  // not loaded either.
  pTerrain = Load("CliffTextureNMap=\"moss.png\" DiffuseColorBlendMode=\"Add\"", "");
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_EQ(pTerrain->GetCliffTextureDiffuse(), nullptr);
  EXPECT_EQ(pTerrain->GetCliffTextureNMap(), nullptr);
  EXPECT_FLOAT_EQ(pTerrain->mfDetailFadeStart, 10);
  EXPECT_FLOAT_EQ(pTerrain->mfDetailFadeEnd, 20);
  EXPECT_EQ(pTerrain->mpColorBlendTexture, nullptr);
  EXPECT_EQ(pTerrain->mColorBlendMode, eMaterialBlendMode_Mul);

  // Active: the image named after the track (the ".dds" is missing, the ".png" is read) and the
  // mode by its name.
  pTerrain = Load("DiffuseColorBlendActive=\"true\" DiffuseColorBlendMode=\"Add\"", "");
  ASSERT_NE(pTerrain, nullptr);
  ASSERT_NE(pTerrain->mpColorBlendTexture, nullptr);
  EXPECT_EQ(cString::GetFileNameW(pTerrain->mpColorBlendTexture->GetFullPath()), u"detail.vkm_Terrain_diffusecolorblend.png");
  EXPECT_EQ(pTerrain->mColorBlendMode, eMaterialBlendMode_Add);
}

// Blend layers in the order of the element, each with the weight image named after the track and
// its ID (the ".dds" missing, the ".png" is read) and up to four material slots; a layer without
// an ID is left out.
TEST_F(WorldLoaderVykeMapSplitTest, BlendLayersComeInTheirOrderWithWeightsAndSlots) {
  const tWString sMain = mFolder.Write("blend/blend.vkm", "<VykeMap />");
  WriteHeightMapImage(mFolder.Path("blend/blend.vkm_Terrain_heightmap.png"));
  WriteHeightMapImage(mFolder.Path("blend/blend.vkm_Terrain_blendlayer_3.png"));
  WriteHeightMapImage(mFolder.Path("blend/blend.vkm_Terrain_blendlayer_1.png"));
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("blend"), false);
  mFolder.Write("blend/blend.vkm_Terrain", R"(<Terrain><Terrain Active="true" GeometryPatchSize="4"
      TexturePatchSize="4" MaterialSpecularPower="0.7"><BlendLayers>
    <Layer ID="3"><Material File="still.mat" TileAmount="0.5" StartFadeValue="2" DetailTextureAmount="0 1 0"
        HeightMapScale="0.1" /><Material File="" /><Material File="still.mat" /><Material File="sway.mat" />
      <Material File="windsway.mat" /></Layer>
    <Layer><Material File="still.mat" /></Layer>
    <Layer ID="1"><Material File="sway.mat" /></Layer></BlendLayers></Terrain></Terrain>)");
  cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(pWorld, nullptr);
  mvWorlds.push_back(pWorld);
  cTerrain* pTerrain = pWorld->GetTerrain();
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_FLOAT_EQ(pTerrain->GetMaterialSpecularPower(), 0.7f);
  EXPECT_TRUE(pTerrain->mbLoadedFromMap);
  EXPECT_TRUE(pTerrain->GetMaterialsChanged());
  ASSERT_EQ(pTerrain->GetBlendLayerNum(), 2);

  const cTerrainBlendLayer* pFirst = pTerrain->GetBlendLayer(0);
  ASSERT_NE(pFirst->mpWeightTexture, nullptr);
  EXPECT_EQ(cString::GetFileNameW(pFirst->mpWeightTexture->GetFullPath()), u"blend.vkm_Terrain_blendlayer_3.png");
  ASSERT_NE(pFirst->mvMaterials[0], nullptr);
  EXPECT_EQ(pFirst->mvMaterials[1], nullptr);
  ASSERT_NE(pFirst->mvMaterials[2], nullptr);
  ASSERT_NE(pFirst->mvMaterials[3], nullptr);
  EXPECT_EQ(cString::GetFileName(pFirst->mvMaterials[3]->GetName()), "sway.mat");
  EXPECT_FLOAT_EQ(pFirst->mvSettings[0].mfTileAmount, 0.5f);
  EXPECT_FLOAT_EQ(pFirst->mvSettings[0].mfStartFadeValue, 2);
  EXPECT_EQ(pFirst->mvSettings[0].mvDetailTextureAmount, cVector3f(0, 1, 0));
  EXPECT_FLOAT_EQ(pFirst->mvSettings[0].mfHeightMapScale, 0.1f);
  // The others keep the defaults.
  for (int i = 1; i < cTerrainBlendLayer::kSlotNum; ++i) {
    const cTerrainMaterialSettings& settings = pFirst->mvSettings[static_cast<size_t>(i)];
    EXPECT_FLOAT_EQ(settings.mfTileAmount, 0.25f) << i;
    EXPECT_FLOAT_EQ(settings.mfStartFadeValue, 0) << i;
    EXPECT_EQ(settings.mvDetailTextureAmount, cVector3f(1, 0, 0)) << i;
    EXPECT_FLOAT_EQ(settings.mfHeightMapScale, 0) << i;
  }

  const cTerrainBlendLayer* pSecond = pTerrain->GetBlendLayer(1);
  ASSERT_NE(pSecond->mpWeightTexture, nullptr);
  EXPECT_EQ(cString::GetFileNameW(pSecond->mpWeightTexture->GetFullPath()), u"blend.vkm_Terrain_blendlayer_1.png");
  ASSERT_NE(pSecond->mvMaterials[0], nullptr);
  EXPECT_EQ(cString::GetFileName(pSecond->mvMaterials[0]->GetName()), "sway.mat");
}

// The terrain's cliff fade and specular power as read, its height map uploaded into the
// terrain's texture; a decal's material from the table, its colour whole or as one grey number,
// its picture of the material's grid and its angle.
TEST_F(WorldLoaderVykeMapSplitTest, TerrainValuesReachTheTerrainAndItsDecals) {
  const tWString sMain = mFolder.Write("rest/rest.vkm", "<VykeMap />");
  WriteHeightMapImage(mFolder.Path("rest/rest.vkm_Terrain_heightmap.png"));
  WriteHeightMapImage(mFolder.Path("rest/rock.png"));
  // A material of 4 x 2 pictures.
  mFolder.Write("rest/grid.mat", R"(<Material><Main Type="SolidDiffuse" UVSubDivs="4 2" /><TextureUnits /></Material>)");
  mFolder.Write("rest/rest.vkm_Terrain", R"(<Terrain><Terrain Active="true" GeometryPatchSize="4" TexturePatchSize="4"
      CliffTextureDiffuse="rock.png" CliffTextureFadeAngleMul="2.5" /></Terrain>)");
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("rest"), false);
  cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(pWorld, nullptr);
  mvWorlds.push_back(pWorld);
  ASSERT_TRUE(pWorld->GetTerrainActive());
  cTerrain* pTerrain = pWorld->GetTerrain();
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_FLOAT_EQ(pTerrain->mfCliffFadeAngleMul, 2.5f);
  EXPECT_FLOAT_EQ(pTerrain->mfCliffTextureSize, 1);
  EXPECT_FLOAT_EQ(pTerrain->GetMaterialSpecularPower(), 0.3f);
  ASSERT_NE(pTerrain->GetHeightMapTexture(), nullptr);
  EXPECT_EQ(cString::GetFileNameW(pTerrain->GetHeightMapTexture()->GetFullPath()), u"rest.vkm_Terrain_heightmap.png");

  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("rest/decals.xml", R"(<Decals>
      <Decal FileIndex="1" Material="plain.mat" CurrentUVSubDiv="5" Angle="0.5" />
      <Decal Material="grid.mat" Color="0.5" Angle="2" />
      <Decal Material="grid.mat" Color="0.25 0.75" />
      <Decal Material="grid.mat" Color="0.5 0.25 1 0.75" />
      <Decal Material="grid.mat" /></Decals>)")));
  const std::vector<tString> vFiles = {"plain.mat", "grid.mat"};
  std::vector<const cTerrainDecal*> vDecals;
  for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();)
    vDecals.push_back(mpLoader->LoadTerrainDecal(it.Next()->ToElement(), pTerrain, vFiles));
  ASSERT_EQ(vDecals.size(), 5u);
  for (const cTerrainDecal* pDecal : vDecals) ASSERT_NE(pDecal, nullptr);
  // The table's file wins over "Material": picture 5 of the grid is column 1, row 1.
  ASSERT_NE(vDecals[0]->GetMaterial(), nullptr);
  EXPECT_EQ(cString::GetFileName(vDecals[0]->GetMaterial()->GetName()), "grid.mat");
  EXPECT_EQ(vDecals[0]->GetUVMin(), cVector2f(0.25f, 0.5f));
  EXPECT_EQ(vDecals[0]->GetUVMax(), cVector2f(0.5f, 1));
  EXPECT_FLOAT_EQ(vDecals[0]->GetAngle(), 0.5f);
  // Without "CurrentUVSubDiv" the first picture.
  EXPECT_EQ(vDecals[1]->GetUVMin(), cVector2f(0, 0));
  EXPECT_EQ(vDecals[1]->GetUVMax(), cVector2f(0.25f, 0.5f));
  EXPECT_FLOAT_EQ(vDecals[1]->GetAngle(), 2);
  EXPECT_FLOAT_EQ(vDecals[2]->GetAngle(), 0);
  const cColor kColors[] = {cColor(1, 1, 1, 1), cColor(0.5f, 0.5f, 0.5f, 1), cColor(0.25f, 0.25f, 0.25f, 1),
                            cColor(0.5f, 0.25f, 1, 0.75f), cColor(1, 1, 1, 1)};
  for (size_t i = 0; i < vDecals.size(); ++i) EXPECT_EQ(vDecals[i]->mColor, kColors[i]) << i;
}

// A height map of a size the terrain cannot take (not square, or not a power of two) leaves the
// world without an active terrain, as a missing one does: the height map's loader reports it
// and nothing else does; no patch bounds, no texture, no properties read.
TEST_F(WorldLoaderVykeMapSplitTest, AHeightMapTheTerrainRefusesSwitchesItOff) {
  const struct {
    cVector2l mvSize;
    const char* msError;
  } kCases[] = {
      {cVector2l(8, 4), "ERROR: Cannot load height map from bitmap odd.vkm_Terrain_heightmap.png: size 8 x 4 is not "
                        "square with a side of 2^n up to 4096!\n"},
      {cVector2l(6, 6), "ERROR: Cannot load height map from bitmap odd.vkm_Terrain_heightmap.png: size 6 x 6 is not "
                        "square with a side of 2^n up to 4096!\n"},
  };
  const tWString sMain = mFolder.Write("odd/odd.vkm", "<VykeMap />");
  mFolder.Write("odd/odd.vkm_Terrain", R"(<Terrain><Terrain Active="true" GeometryPatchSize="2" TexturePatchSize="2"
      MaxHeight="20" MaterialSpecularPower="0.7" /></Terrain>)");
  // The folder is searched with the image in it; each case writes it again.
  WriteHeightMapImage(mFolder.Path("odd/odd.vkm_Terrain_heightmap.png"));
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("odd"), false);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msError);
    WriteHeightMapImage(mFolder.Path("odd/odd.vkm_Terrain_heightmap.png"), c.mvSize);
    test::cLogCapture log;
    cWorld* pWorld = mpLoader->LoadMap(sMain, 0, nullptr);
    ASSERT_NE(pWorld, nullptr);
    mvWorlds.push_back(pWorld);
    EXPECT_EQ(log.Count(c.msError), 1) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.CountContaining("ERROR"), 1);
    EXPECT_FALSE(pWorld->GetTerrainActive());
    cTerrain* pTerrain = pWorld->GetTerrain();
    if (pTerrain == nullptr) continue;
    EXPECT_TRUE(pTerrain->GetPatchHeightBounds().empty());
    EXPECT_EQ(pTerrain->GetHeightMapTexture(), nullptr);
    // The terrain keeps its own maximum height of 1, not the element's 20.
    EXPECT_FLOAT_EQ(pTerrain->GetMaxHeight(), 1);
    EXPECT_FALSE(pTerrain->mbLoadedFromMap);
    // Asked again for a height map that does not load, the reader switches the terrain off and
    // still answers true: it had a terrain to read for.
    pWorld->SetTerrainActive(true);
    cXmlElement element("Terrain", nullptr);
    EXPECT_TRUE(mpLoader->LoadTerrainHeightMap(pWorld, &element, "odd/none", nullptr));
    EXPECT_FALSE(pWorld->GetTerrainActive());
  }
}

TEST_F(WorldLoaderVykeMapSplitTest, ThePreloadCacheNamesWhereEachMaterialWasFirstMet) {
  WriteMain();
  // The still rock's triangle has its centre at (0.5, 0.5, 0): placed at (0.5, 1.5, 3) it is (1, 2, 3).
  WriteObjects("StaticObject", R"(<StaticObject Name="a" MeshFilename="stillrock.msh" WorldPos="0.5 1.5 3" />)");
  WriteComboAreaAroundAll();
  // The sway rock's material is met only on detail meshes.
  WriteTrack("DetailMeshes", R"(<DetailMeshes><Objects><DetailMesh File="swayrock.msh" NumOfInstances="1">
      <DetailMeshEntityPositions>9 9 9</DetailMeshEntityPositions><DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>
      <DetailMeshEntityRadii>1</DetailMeshEntityRadii><DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>
    </DetailMesh></Objects></DetailMeshes>)");
  ForgetCache();
  ASSERT_NE(Load(), nullptr);
  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Path("maps/map.preload_cache")));
  std::map<tString, tString> mapPositions;
  cXmlElement* pMaterials = pDoc->GetFirstElement("Materials");
  ASSERT_NE(pMaterials, nullptr);
  for (cXmlNodeListIterator it = pMaterials->GetChildIterator(); it.HasNext();) {
    cXmlElement* pMaterial = it.Next()->ToElement();
    mapPositions[cString::GetFileName(pMaterial->GetAttributeString("Path", ""))] =
        pMaterial->GetAttributeString("DebugPos", "");
  }
  // "%f : %f : %f" of the centre; a flat triangle's bounds are padded a little across it.
  const tString sPosition = mapPositions["still.mat"];
  EXPECT_TRUE(std::regex_match(sPosition, std::regex(R"(-?\d+\.\d{6} : -?\d+\.\d{6} : -?\d+\.\d{6})"))) << sPosition;
  float fX = 0, fY = 0, fZ = 0;
  ASSERT_EQ(std::sscanf(sPosition.c_str(), "%f : %f : %f", &fX, &fY, &fZ), 3) << sPosition;
  EXPECT_NEAR(fX, 1, 1e-3);
  EXPECT_NEAR(fY, 2, 1e-3);
  EXPECT_NEAR(fZ, 3, 1e-3);
  EXPECT_EQ(mapPositions["sway.mat"], "DetailMesh");

  // Written again by every load, the one that reads the map cache too, and by a reload.
  const std::string sPreload = cString::To8Char(mFolder.Path("maps/map.preload_cache"));
  ASSERT_TRUE(cSystem::FileExists(mFolder.Path("maps/map.map_cache")));
  std::filesystem::remove(sPreload);
  cWorld* pCached = Load();
  ASSERT_NE(pCached, nullptr);
  EXPECT_TRUE(mpLoader->IsBodiesFromCache()) << "the second load reads the map cache";
  EXPECT_TRUE(std::filesystem::exists(sPreload));
  std::filesystem::remove(sPreload);
  ASSERT_EQ(mpLoader->ReloadMap(pCached, 0, nullptr), pCached);
  EXPECT_TRUE(std::filesystem::exists(sPreload));
}

TEST_F(WorldLoaderVykeMapSplitTest, ThePreloadCacheListsEachMaterialOnceInPathOrder) {
  WriteMain();
  // Written in the reverse of path order; the still rock twice, the sway rock also as a detail mesh.
  WriteObjects("StaticObject", R"(<StaticObject Name="w" MeshFilename="windswayrock.msh" WorldPos="6 0 0" />
      <StaticObject Name="s" MeshFilename="swayrock.msh" WorldPos="4 0 0" />
      <StaticObject Name="t" MeshFilename="stillrock.msh" WorldPos="2 0 0" />
      <StaticObject Name="u" MeshFilename="stillrock.msh" WorldPos="8 0 0" />)");
  WriteTrack("DetailMeshes", R"(<DetailMeshes><Objects><DetailMesh File="swayrock.msh" NumOfInstances="1">
      <DetailMeshEntityPositions>9 9 9</DetailMeshEntityPositions><DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>
      <DetailMeshEntityRadii>1</DetailMeshEntityRadii><DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>
    </DetailMesh></Objects></DetailMeshes>)");
  ForgetCache();
  ASSERT_NE(Load(), nullptr);
  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Path("maps/map.preload_cache")));
  EXPECT_EQ(pDoc->GetValue(), "PreloadCache");
  cXmlElement* pMaterials = pDoc->GetFirstElement("Materials");
  ASSERT_NE(pMaterials, nullptr);
  std::vector<tString> vPaths;
  std::map<tString, tString> mapPositions;
  for (cXmlNodeListIterator it = pMaterials->GetChildIterator(); it.HasNext();) {
    cXmlElement* pMaterial = it.Next()->ToElement();
    ASSERT_NE(pMaterial, nullptr);
    EXPECT_EQ(pMaterial->GetValue(), "Material");
    vPaths.push_back(pMaterial->GetAttributeString("Path", ""));
    mapPositions[cString::GetFileName(vPaths.back())] = pMaterial->GetAttributeString("DebugPos", "");
  }
  // One element per file, in byte-wise order of the whole path.
  std::vector<tString> vNames;
  for (const tString& sPath : vPaths) vNames.push_back(cString::GetFileName(sPath));
  EXPECT_EQ(vNames, (std::vector<tString>{"still.mat", "sway.mat", "windsway.mat"}));
  EXPECT_TRUE(std::is_sorted(vPaths.begin(), vPaths.end()));
  for (const tString& sPath : vPaths) {
    EXPECT_EQ(sPath, cString::ToLowerCase(sPath));
    EXPECT_EQ(sPath.find('\\'), tString::npos) << sPath;
  }
  auto centre = [](const tString& asPosition) {
    cVector3f vPos(-1000, -1000, -1000);
    EXPECT_EQ(std::sscanf(asPosition.c_str(), "%f : %f : %f", &vPos.x, &vPos.y, &vPos.z), 3) << asPosition;
    return vPos;
  };
  // Met on a rock before the detail meshes, the sway rock's material keeps the rock's centre.
  const cVector3f vSway = centre(mapPositions["sway.mat"]);
  EXPECT_NEAR(vSway.x, 4.5f, 1e-3);
  EXPECT_NEAR(vSway.y, 0.5f, 1e-3);
  EXPECT_NEAR(vSway.z, 0, 1e-3);
  // The still rock's is the centre of one of its two rocks, not a mix.
  const cVector3f vStill = centre(mapPositions["still.mat"]);
  EXPECT_TRUE(std::abs(vStill.x - 2.5f) < 1e-3 || std::abs(vStill.x - 8.5f) < 1e-3) << mapPositions["still.mat"];
  EXPECT_NEAR(vStill.y, 0.5f, 1e-3);
}

TEST_F(WorldLoaderVykeMapSplitTest, APreloadCacheThatCannotBeSavedLeavesTheLoadWhole) {
  WriteMain();
  WriteObjects("StaticObject", R"(<StaticObject Name="t" MeshFilename="stillrock.msh" WorldPos="2 0 0" />)");
  ForgetCache();
  // A folder where the file should go: the save fails.
  const std::filesystem::path preload(cString::To8Char(mFolder.Path("maps/map.preload_cache")));
  std::filesystem::remove_all(preload);
  std::filesystem::create_directories(preload / "held");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_FALSE(pWorld->GetStaticMeshEntities().empty());
  EXPECT_TRUE(cSystem::FileExists(mFolder.Path("maps/map.map_cache")));
  EXPECT_TRUE(std::filesystem::is_directory(preload / "held"));
  std::filesystem::remove_all(preload);
}

TEST_F(WorldLoaderVykeMapSplitTest, StaticObjectNamesResolveOnlyInsideTheResourceFolders) {
  WriteMain();
  mFolder.Write("private/secret.msh", test::TriangleMeshBytes({"body"}));
  const std::string sOutside = cString::To8Char(mFolder.Path("private/secret.msh"));
  WriteObjects("StaticObject", "<StaticObject Name=\"up\" MeshFilename=\"../../../ents/rock.msh\" />"
                               "<StaticObject Name=\"abs\" MeshFilename=\"" + sOutside + "\" />"
                               "<StaticObject Name=\"rel\" MeshFilename=\"../private/secret.msh\" />");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  // The indexed rock is found by its name; the file outside the resource folders is not.
  EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  EXPECT_EQ(log.Count("ERROR: Static object " + sOutside + " does not exist!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Static object ../private/secret.msh does not exist!\n"), 1);
}

// Makes the file look written a few seconds after the world was loaded.
void MarkNewer(const tWString& asPath) {
  const std::filesystem::path path(cString::To8Char(asPath));
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(3));
}

// Sets the file's modification time that many seconds from a fixed moment.
void SetFileTime(const tWString& asPath, int alSeconds) {
  const std::filesystem::path path(cString::To8Char(asPath));
  const auto base = std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 50));
  std::filesystem::last_write_time(path, base + std::chrono::seconds(alSeconds));
}

TEST_F(WorldLoaderVykeMapSplitTest, TheCacheIsOutOfDateWhenAStaticTrackIsNewer) {
  const char* const kTracks[] = {"StaticObject", "Decal", "Primitive", "StaticComboArea", "StaticObjectBatches",
                                 "Light", "Entity", "Terrain"};
  const tWString sMap = WriteMain();
  const tWString sCache = mFolder.Write("maps/map.vkm_cache", "x");
  // Every track but one is older than the cache; that one is two seconds newer.
  for (const char* sNewer : kTracks) {
    for (const char* sTrack : kTracks) {
      WriteTrack(sTrack, "<x />");
      SetFileTime(mFolder.Path(std::string("maps/map.vkm_") + sTrack), std::string(sTrack) == sNewer ? 12 : 8);
    }
    SetFileTime(sMap, 20);
    SetFileTime(sCache, 10);
    const std::string sName(sNewer);
    const bool bStatic = sName != "Light" && sName != "Entity" && sName != "Terrain";
    EXPECT_EQ(mpLoader->IsCacheOutOfDate(sMap, sCache), bStatic) << sNewer;
  }
  // A static track as old as the cache, to the second, leaves it current; a missing cache is
  // older than any track.
  SetFileTime(mFolder.Path("maps/map.vkm_Light"), 8);
  SetFileTime(mFolder.Path("maps/map.vkm_Primitive"), 10);
  EXPECT_FALSE(mpLoader->IsCacheOutOfDate(sMap, sCache));
  EXPECT_TRUE(mpLoader->IsCacheOutOfDate(sMap, mFolder.Path("maps/none_cache")));
}

TEST_F(WorldLoaderVykeMapSplitTest, AReloadKeepsTheStaticGeometryUnlessAStaticTrackChanged) {
  WriteMain();
  WriteObjects("StaticObject", R"(<StaticObject Name="a" MeshFilename="rock.msh" />)");
  WriteObjects("Light", R"(<PointLight Name="lamp" ID="1" />)");
  WriteComboAreaAroundAll();
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  cMeshEntity* pCombined = pWorld->GetStaticMeshEntities().front();

  WriteObjects("Light", R"(<PointLight Name="lamp2" ID="1" />)");
  MarkNewer(mFolder.Path("maps/map.vkm_Light"));
  test::cLogCapture log;
  ASSERT_EQ(mpLoader->ReloadMap(pWorld, 0, nullptr), pWorld);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().front(), pCombined);
  EXPECT_EQ(log.CountContaining("MeshEntity Loading"), 0);
  EXPECT_NE(pWorld->GetLight("lamp2"), nullptr);

  WriteObjects("StaticObject", R"(<StaticObject Name="a" MeshFilename="rock.msh" />
                                  <StaticObject Name="b" MeshFilename="rock.msh" WorldPos="0 0 -3" />)");
  MarkNewer(mFolder.Path("maps/map.vkm_StaticObject"));
  log.Clear();
  ASSERT_EQ(mpLoader->ReloadMap(pWorld, 0, nullptr), pWorld);
  EXPECT_EQ(log.CountContaining("MeshEntity Loading"), 1);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().front()->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), 6);

  // A static track changed, but the map cache was written after it: the geometry comes from the
  // cache, which stays as it is.
  WriteTrack("Decal", "<Decal />");
  MarkNewer(mFolder.Path("maps/map.vkm_Decal"));
  const tWString sCache = mFolder.Path("maps/map.map_cache");
  std::filesystem::last_write_time(std::filesystem::path(cString::To8Char(sCache)),
                                   std::filesystem::file_time_type::clock::now() + std::chrono::seconds(6));
  log.Clear();
  ASSERT_EQ(mpLoader->ReloadMap(pWorld, 0, nullptr), pWorld);
  EXPECT_TRUE(mpLoader->IsBodiesFromCache());
  EXPECT_EQ(log.CountContaining("MeshEntity Loading"), 0);
  EXPECT_EQ(log.CountContaining("Saving cache file"), 0);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().front()->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), 6);
}

// A decal element of one triangle with the corners given, and its offset.
std::string DecalElement(const char* asName, const char* asPositions, float afOffset) {
  char sBuffer[512];
  std::snprintf(sBuffer, sizeof(sBuffer),
                R"(<Decal Name="%s" Offset="%g" Material="stain.mat"><DecalMesh NumVerts="3" NumInds="3">
                     <Positions Array="%s" /><Indices Array="0 1 2" /></DecalMesh></Decal>)",
                asName, afOffset, asPositions);
  return sBuffer;
}

TEST_F(WorldLoaderVykeMapSplitTest, DecalOffsetsGiveTheRenderSortPriority) {
  const struct {
    float mfOffset;
    int mlPriority;
  } kCases[] = {{0.01f, 0}, {0.1f, 32}, {1.0f, 106},
                // Past a byte only the low eight bits are kept: 337 of an offset of 10 is 81.
                {10.0f, 81},
                // Below the smallest offset the root would be of a negative number: the lowest priority.
                {0.0f, 0}, {-5.0f, 0}};
  for (const auto& c : kCases) EXPECT_EQ(iVykeMapLoader::DecalSortPriority(c.mfOffset), c.mlPriority) << c.mfOffset;
}

TEST_F(WorldLoaderVykeMapSplitTest, DecalsAndPlanesBecomeStaticGeometry) {
  WriteMain();
  WriteComboAreaAroundAll();
  WriteObjects("Decal", DecalElement("near", "0 0 0 1  1 0 0 1  0 0 1 1", 0.1f) +
                            DecalElement("edge", "0 0 0 1  100000 0 0 1  0 0 0 1", 0.1f) +
                            DecalElement("huge", "0 0 0 1  100001 0 0 1  0 0 0 1", 0.1f));
  WriteObjects("Primitive", R"(<Plane Name="floor" StartCorner="0 0 0" EndCorner="4 0 4" WorldPos="0 -1 0" Collides="false" />
                               <Box Name="box" StartCorner="0 0 0" EndCorner="1 1 1" />)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not load decal 'huge'. It seems to be infinitly large\n"), 1);
  EXPECT_EQ(log.CountContaining("'edge'"), 0);
  EXPECT_EQ(log.CountContaining("box"), 0);
  // The two decals of offset 0.1 join, with their priority; the plane is apart.
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 2u);
  int lDecalVertices = -1;
  bool bPlane = false;
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities()) {
    cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(0);
    cSubMesh* pSubMesh = CombinedSubMesh(pEntity);
    if (pSub->mlDecalOrder == 32) lDecalVertices = PieceIndexNum(pEntity);
    // The plane from (0,0,0) to (4,0,4), moved down by one.
    if (std::fabs(pSubMesh->GetBoundingMin().y + 1) < 1e-4f && std::fabs(pSubMesh->GetBoundingMax().x - 4) < 1e-4f)
      bPlane = true;
  }
  EXPECT_EQ(lDecalVertices, 6);
  EXPECT_TRUE(bPlane);

  // Fast load without decals does not even read their track.
  log.Clear();
  pWorld = Load(0x20);
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  EXPECT_EQ(log.CountContaining("huge"), 0);
}

std::vector<int> BodyIndexCounts(const iVykeMapLoader* apLoader);

// A decal whose material index lies past the file index is skipped with its line; a plane out
// of the world's bounds too; a plane that doesn't collide joins a combined mesh but no body.
TEST_F(WorldLoaderVykeMapSplitTest, BadDecalsAndPlanesAreSkippedAndPlanesCollideOnRequest) {
  WriteMain();
  WriteComboAreaAroundAll();
  WriteObjects("Decal", R"(<Decal Name="lost" MaterialIndex="3"><DecalMesh NumVerts="3" NumInds="3">
                             <Positions Array="0 0 0 1  1 0 0 1  0 0 1 1" /><Indices Array="0 1 2" /></DecalMesh></Decal>)");
  WriteObjects("Primitive", R"(<Plane Name="solid" StartCorner="0 0 0" EndCorner="4 0 4" />
                               <Plane Name="ghost" StartCorner="0 0 0" EndCorner="4 0 4" WorldPos="0 3 0" Collides="false" />
                               <Plane Name="far" StartCorner="0 0 0" EndCorner="1 0 1" WorldPos="0 0 -10000.5" />)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not load decal 'lost'! File index 3 is out of bounds!\n"), 1);
  EXPECT_EQ(log.Count("WARNING: The object far has an invalid position: (0.000000 : 0.000000 : -10000.500000)!\n"), 1);
  // Both planes are drawn; only the solid one's two triangles collide.
  int lIndices = 0;
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities()) lIndices += PieceIndexNum(pEntity);
  EXPECT_EQ(lIndices, 12);
  EXPECT_EQ(BodyIndexCounts(mpLoader), std::vector<int>{6});
}

// A decal is as large as its box's diagonal: one under the limit on each axis but past it across
// is refused. Both decal errors are map errors of the scene and resources; a mesh the builder
// refuses adds no line of the map's; and the decals after a refused one still load.
TEST_F(WorldLoaderVykeMapSplitTest, RefusedDecalsLeaveTheNextOnesLoading) {
  WriteMain();
  WriteComboAreaAroundAll();
  WriteObjects("Decal", DecalElement("wide", "0 0 0 1  80000 0 0 1  0 80000 0 1", 0.01f) +
                            R"(<Decal Name="lost" MaterialIndex="0"><DecalMesh NumVerts="3" NumInds="3">
                             <Positions Array="0 0 0 1  1 0 0 1  0 0 1 1" /><Indices Array="0 1 2" /></DecalMesh></Decal>)" +
                            R"(<Decal Name="broken"><DecalMesh NumVerts="3" NumInds="3">
                             <Positions Array="0 0 0 1  1 0 0 1  0 0 1 1" /><Indices Array="0 1 5" /></DecalMesh></Decal>)" +
                            DecalElement("after", "0 0 0 1  1 0 0 1  0 0 1 1", 0.1f));
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not load decal 'wide'. It seems to be infinitly large\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Could not load decal 'lost'! File index 0 is out of bounds!\n"), 1);
  const int lMapError = eLogLabel_Scene | eLogLabel_Resources;
  ASSERT_EQ(lMapError, 160);
  EXPECT_EQ(log.LabelsContaining("Could not load decal"), (std::vector<int>{lMapError, lMapError}));
  EXPECT_EQ(log.CountContaining("'after'"), 0);
  // A mesh the decal builder refuses is its own line alone.
  EXPECT_EQ(log.CountContaining("broken"), 1);
  EXPECT_EQ(log.CountContaining("'broken'"), 0);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  cMeshEntity* pEntity = pWorld->GetStaticMeshEntities().front();
  EXPECT_EQ(pEntity->GetSubMeshEntity(0)->mlDecalOrder, 32);
  EXPECT_EQ(PieceIndexNum(pEntity), 3);
}

// A plane's own values, each given and each left out, and the combine info of its part.
TEST_F(WorldLoaderVykeMapSplitTest, APlaneTakesItsAttributesAndCombineInfo) {
  WriteMain();
  ASSERT_NE(Load(), nullptr);
  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write("maps/planes.xml", R"(<Planes>
      <Plane Name="set" Material="still.mat" CastShadows="false" Collides="false" IsOccluder="false"
        DiffuseColorMul="0.5 0.25 0.75 1" ID="7" WorldPos="1 2 3" Scale="2 1 1" Rotation="0 1.5707963 0"
        StartCorner="0 0 0" EndCorner="1 0 1" Corner1UV="0.1 0.2" Corner2UV="0.3 0.4" Corner3UV="0.5 0.6"
        Corner4UV="0.7 0.8" />
      <Plane Name="bare" StartCorner="0 0 0" EndCorner="1 0 1" />
      <Plane Name="mirror" Material="mirror.mat" UID="3 5 7" ID="9" StartCorner="0 0 0" EndCorner="1 0 1" /></Planes>)")));
  cRenderableContainer_BoxTree boxTree(false);
  cRenderableContainer_CustomArea areas;
  std::vector<cMeshEntity*> vEntities;
  for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();)
    mpLoader->LoadPrimitive(it.Next()->ToElement(), vEntities, &boxTree, &areas);
  ASSERT_EQ(vEntities.size(), 3u);

  // "UID" is read as space, index and check; "ID" then counts for nothing. Without "UID", "ID" is
  // the check of an otherwise invalid ID.
  const tID idOfSeven = [] {
    tID id = tID_Invalid;
    id.mlCheck = 7;
    return id;
  }();
  const struct {
    const char* msName;
    bool mbShadows, mbCollides, mbOccluder;
    cColor mColorMul;
    tID mID;
    cVector3f mvPos;
    float mfXLength;  // the length the local x axis gets: the scale's x
    const char* msMaterial;
    cVector2f mvUVs[4];  // the corners' texture coordinates, in the order the mesh creator takes them
    bool mbJoinable;     // false only for a flat piece of a material mirroring the world
  } kCases[] = {{"set", false, false, false, cColor(0.5f, 0.25f, 0.75f, 1), idOfSeven, cVector3f(1, 2, 3), 2,
                 "still.mat", {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}}, true},
                {"bare", true, true, true, cColor(1, 1, 1, 1), tID_Invalid, cVector3f(0, 0, 0), 1, "", {}, true},
                {"mirror", true, true, true, cColor(1, 1, 1, 1), tID(3, 7, 5), cVector3f(0, 0, 0), 1, "mirror.mat",
                 {}, false}};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.msName);
    cMeshEntity* pEntity = vEntities[i];
    EXPECT_EQ(pEntity->GetName(), c.msName);
    EXPECT_EQ(pEntity->GetDiffuseColorMul(), c.mColorMul);
    EXPECT_EQ(pEntity->GetID(), c.mID);
    EXPECT_EQ(pEntity->GetMesh()->GetSubMesh(0)->GetMaterialName(), c.msMaterial);
    iVertexBuffer* pBuffer = pEntity->GetMesh()->GetSubMesh(0)->GetVertexBuffer();
    ASSERT_NE(pBuffer, nullptr);
    pBuffer->EnsureCpuData();
    ASSERT_EQ(pBuffer->GetVertexNum(), 4);
    const float* pUVs = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
    ASSERT_NE(pUVs, nullptr);
    const int lUVStride = pBuffer->GetElementNum(eVertexBufferElement_TexCoord0);
    for (int v = 0; v < 4; ++v) {
      EXPECT_FLOAT_EQ(pUVs[v * lUVStride], c.mvUVs[v].x) << "corner " << v + 1;
      EXPECT_FLOAT_EQ(pUVs[v * lUVStride + 1], c.mvUVs[v].y) << "corner " << v + 1;
    }
    if (i == 0) {
      ASSERT_NE(pEntity->GetMesh()->GetSubMesh(0)->GetMaterial(), nullptr);
      EXPECT_EQ(cString::GetFileName(pEntity->GetMesh()->GetSubMesh(0)->GetMaterial()->GetName()), "still.mat");
    }
    const cMatrixf& mtx = pEntity->GetWorldMatrix();
    EXPECT_NEAR(cMath::Vector3Dist(mtx.GetTranslation(), c.mvPos), 0, 1e-4);
    // Turned a quarter about y, the local x axis lies along z.
    const cVector3f vX = cMath::MatrixMul(mtx, cVector3f(1, 0, 0)) - mtx.GetTranslation();
    EXPECT_NEAR(vX.Length(), c.mfXLength, 1e-4);
    if (i == 0) {
      EXPECT_NEAR(vX.x, 0, 1e-4);
    }
    ASSERT_GE(pEntity->GetSubMeshEntityNum(), 1);
    for (int j = 0; j < pEntity->GetSubMeshEntityNum(); ++j) {
      cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(j);
      EXPECT_EQ(pSub->IsOccluder(), c.mbOccluder);
      EXPECT_EQ(pSub->GetRenderFlagBit(eRenderableFlag_ShadowCaster), c.mbShadows);
      const cStaticCombineInfo* pInfo = mpLoader->GetCombineInfo(pSub);
      ASSERT_NE(pInfo, nullptr);
      EXPECT_EQ(pInfo->mvScale, cVector3f(1, 1, 1));
      EXPECT_EQ(pInfo->mbCollideNonCharacter, c.mbCollides);
      EXPECT_EQ(pInfo->mbCollideCharacter, c.mbCollides);
      EXPECT_TRUE(pInfo->mbRenderMesh);
      EXPECT_EQ(pInfo->mbJoinable, c.mbJoinable);
      // With no area to take it, the part goes into the box tree.
      EXPECT_EQ(boxTree.GetObjectSet()->count(pSub), 1u);
    }
  }
  for (cMeshEntity* pEntity : vEntities) {
    for (int j = 0; j < pEntity->GetSubMeshEntityNum(); ++j) {
      boxTree.Remove(pEntity->GetSubMeshEntity(j));
      areas.Remove(pEntity->GetSubMeshEntity(j));
    }
    delete pEntity;
  }
  vEntities.clear();

  // A fast load builds the plane with the mesh manager's override material (none here); its part
  // still records the material it names.
  ForgetCache();
  ASSERT_NE(Load(0x20), nullptr);
  mpLoader->LoadPrimitive(pDoc->GetFirstElement("Plane"), vEntities, &boxTree, &areas);
  ASSERT_EQ(vEntities.size(), 1u);
  EXPECT_EQ(gpEngine->GetResources()->GetMeshManager()->GetMaterialOverrideFile(), "");
  EXPECT_EQ(vEntities[0]->GetMesh()->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_EQ(vEntities[0]->GetMesh()->GetSubMesh(0)->GetMaterialName(), "still.mat");
  for (int j = 0; j < vEntities[0]->GetSubMeshEntityNum(); ++j) {
    boxTree.Remove(vEntities[0]->GetSubMeshEntity(j));
    areas.Remove(vEntities[0]->GetSubMeshEntity(j));
  }
  delete vEntities[0];

  // The next load's static pass forgets the infos of these parts.
  ForgetCache();
  ASSERT_NE(Load(), nullptr);
  EXPECT_FALSE(mpLoader->IsBodiesFromCache());
}

// A decal's material from the file index or its own attribute, its colour in its vertices, its
// number, and the combine info of its parts; one without its mesh element is skipped unsaid, one
// whose index is the table's length with its line.
TEST_F(WorldLoaderVykeMapSplitTest, ADecalTakesItsAttributesAndCombineInfo) {
  WriteMain();
  ASSERT_NE(Load(), nullptr);
  const std::string sMesh = R"(<DecalMesh NumVerts="3" NumInds="3"><Positions Array="0 0 0 1  1 0 0 1  0 0 1 1" />
      <Indices Array="0 1 2" /></DecalMesh>)";
  std::unique_ptr<iXmlDocument> pDoc(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(mFolder.Write(
      "maps/decals.xml", "<Decals><Decal Name=\"indexed\" MaterialIndex=\"1\" Material=\"other.mat\" "
                         "Color=\"0.5 0.25 1 0.75\" ID=\"9\">" + sMesh + "</Decal>"
                         "<Decal Name=\"named\" Material=\"stain.mat\">" + sMesh + "</Decal>"
                         "<Decal Name=\"mirror\" Material=\"mirror.mat\" UID=\"3 5 7\" ID=\"9\">" + sMesh + "</Decal>"
                         "<Decal Name=\"hollow\" Material=\"stain.mat\" />"
                         "<Decal Name=\"past\" MaterialIndex=\"2\">" + sMesh + "</Decal></Decals>")));
  const std::vector<tString> vFiles = {"first.mat", "still.mat"};
  cRenderableContainer_BoxTree boxTree(false);
  cRenderableContainer_CustomArea areas;
  std::vector<cMeshEntity*> vEntities;
  test::cLogCapture log;
  for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();)
    mpLoader->LoadDecal(it.Next()->ToElement(), vFiles, vEntities, &boxTree, &areas);
  ASSERT_EQ(vEntities.size(), 3u);
  EXPECT_EQ(log.CountContaining("hollow"), 0);
  // The index just past the table's end is out of it.
  EXPECT_EQ(log.Count("ERROR: Could not load decal 'past'! File index 2 is out of bounds!\n"), 1);

  // "ID" is the check of an otherwise invalid ID, and counts for nothing beside a "UID" (read as
  // space, index and check).
  const tID idOfNine = [] {
    tID id = tID_Invalid;
    id.mlCheck = 9;
    return id;
  }();
  const struct {
    const char* msName;
    const char* msMaterial;
    cColor mColor;
    tID mID;
    bool mbJoinable;
  } kCases[] = {{"indexed", "still.mat", cColor(0.5f, 0.25f, 1, 0.75f), idOfNine, true},
                {"named", "stain.mat", cColor(1, 1, 1, 1), tID_Invalid, true},
                // Only a piece known to be flat stays apart for a mirroring material, and a decal's
                // buffer is compiled without working out its plane: even a flat one joins.
                {"mirror", "mirror.mat", cColor(1, 1, 1, 1), tID(3, 7, 5), true}};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.msName);
    cMeshEntity* pEntity = vEntities[i];
    EXPECT_EQ(pEntity->GetName(), c.msName);
    EXPECT_EQ(pEntity->GetID(), c.mID);
    // The decal's place is in its vertices: the entity itself stays where the world's origin is.
    EXPECT_EQ(pEntity->GetWorldMatrix(), cMatrixf_Identity);
    cSubMesh* pSubMesh = pEntity->GetMesh()->GetSubMesh(0);
    EXPECT_EQ(cString::GetFileName(pSubMesh->GetMaterialName()), c.msMaterial);
    pSubMesh->GetVertexBuffer()->EnsureCpuData();
    const float* pColors = pSubMesh->GetVertexBuffer()->GetFloatArray(eVertexBufferElement_Color0);
    ASSERT_NE(pColors, nullptr);
    for (int v = 0; v < 3; ++v) {
      EXPECT_FLOAT_EQ(pColors[v * 4 + 0], c.mColor.r) << v;
      EXPECT_FLOAT_EQ(pColors[v * 4 + 1], c.mColor.g) << v;
      EXPECT_FLOAT_EQ(pColors[v * 4 + 2], c.mColor.b) << v;
      EXPECT_FLOAT_EQ(pColors[v * 4 + 3], c.mColor.a) << v;
    }
    for (int j = 0; j < pEntity->GetSubMeshEntityNum(); ++j) {
      cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(j);
      EXPECT_FALSE(pSub->IsOccluder());
      EXPECT_EQ(pSub->mlDecalOrder, 0);
      const cStaticCombineInfo* pInfo = mpLoader->GetCombineInfo(pSub);
      ASSERT_NE(pInfo, nullptr);
      EXPECT_EQ(pInfo->mvScale, cVector3f(1, 1, 1));
      EXPECT_FALSE(pInfo->mbCollideNonCharacter);
      EXPECT_FALSE(pInfo->mbCollideCharacter);
      EXPECT_TRUE(pInfo->mbRenderMesh);
      EXPECT_EQ(pInfo->mbJoinable, c.mbJoinable);
      // With no area to take it, the part goes into the box tree.
      EXPECT_EQ(boxTree.GetObjectSet()->count(pSub), 1u);
    }
  }
  for (cMeshEntity* pEntity : vEntities) {
    for (int j = 0; j < pEntity->GetSubMeshEntityNum(); ++j) {
      boxTree.Remove(pEntity->GetSubMeshEntity(j));
      areas.Remove(pEntity->GetSubMeshEntity(j));
    }
    delete pEntity;
  }
  ForgetCache();
  ASSERT_NE(Load(), nullptr);
  EXPECT_FALSE(mpLoader->IsBodiesFromCache());
}

TEST_F(WorldLoaderVykeMapSplitTest, BatchesCombineTheirObjectsAmongThemselves) {
  WriteMain();
  // 1 and 3 lie far apart, where no container node holds both; 2 stays out of the batch. c's
  // "UID" gives it the number 3 and its "ID" is not read.
  WriteObjects("StaticObject", R"(<StaticObject Name="a" ID="1" MeshFilename="rock.msh" />
                                  <StaticObject Name="b" ID="2" MeshFilename="rock.msh" WorldPos="0 0 20" />
                                  <StaticObject Name="c" UID="0 11 3" ID="4" MeshFilename="rock.msh" WorldPos="50 0 0" />)");
  WriteTrack("StaticObjectBatches", R"(<StaticObjectBatches><Combo ID="5" ObjIds="1 3 9 1" />
                                       <Combo ID="6" ObjIds="8" /></StaticObjectBatches>)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  // The second 1 was taken already.
  EXPECT_EQ(log.Count("WARNING:  Object id 9 in group 5 does not exist!\n"), 1);
  EXPECT_EQ(log.Count("WARNING:  Object id 1 in group 5 does not exist!\n"), 1);
  EXPECT_EQ(log.Count("WARNING:  Object id 8 in group 6 does not exist!\n"), 1);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 2u);
  std::vector<int> vVertices;
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities())
    vVertices.push_back(PieceIndexNum(pEntity));
  std::sort(vVertices.begin(), vVertices.end());
  EXPECT_EQ(vVertices, (std::vector<int>{3, 6}));
  // The batch is combined first, so it has the first number.
  cMeshEntity* pBatch = StaticEntity(pWorld, "CombinedObjects0");
  ASSERT_NE(pBatch, nullptr);
  EXPECT_NEAR(CombinedSubMesh(pBatch)->GetBoundingMax().x, 51, 1e-4);
}

// The editor's form, its combos in a "StaticObjectBatches" element under the root: a combo without
// "ID" is group -1, its ids part at commas and tabs as at blanks, and one without "ObjIds" finds
// nothing and says nothing.
TEST_F(WorldLoaderVykeMapSplitTest, BatchesWithoutAnIdAreGroupMinusOneAndTheirIdsSplitAtAnySeparator) {
  WriteMain();
  WriteObjects("StaticObject", R"(<StaticObject Name="a" ID="1" MeshFilename="rock.msh" />
                                  <StaticObject Name="b" ID="2" MeshFilename="rock.msh" WorldPos="0 0 20" />
                                  <StaticObject Name="c" ID="3" MeshFilename="rock.msh" WorldPos="50 0 0" />)");
  WriteTrack("StaticObjectBatches",
             "<StaticObjectBatches><StaticObjectBatches><Combo ObjIds=\"1,\t7 3\" /><Combo ID=\"4\" />"
             "</StaticObjectBatches></StaticObjectBatches>");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.Count("WARNING:  Object id 7 in group -1 does not exist!\n"), 1);
  EXPECT_EQ(log.CountContaining("does not exist"), 1);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 2u);
  std::vector<int> vVertices;
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities()) vVertices.push_back(PieceIndexNum(pEntity));
  std::sort(vVertices.begin(), vVertices.end());
  EXPECT_EQ(vVertices, (std::vector<int>{3, 6}));
  cMeshEntity* pBatch = StaticEntity(pWorld, "CombinedObjects0");
  ASSERT_NE(pBatch, nullptr);
  EXPECT_EQ(PieceIndexNum(pBatch), 6);
  EXPECT_NEAR(CombinedSubMesh(pBatch)->GetBoundingMax().x, 51, 1e-4);
}

// Inside a combo area a batch's objects leave the area too: the area combines only the object
// left out of the batch.
TEST_F(WorldLoaderVykeMapSplitTest, BatchObjectsLeaveTheComboAreaTheyLieIn) {
  WriteMain();
  WriteObjects("StaticObject", R"(<StaticObject Name="a" ID="1" MeshFilename="rock.msh" />
                                  <StaticObject Name="b" ID="2" MeshFilename="rock.msh" WorldPos="0 0 20" />
                                  <StaticObject Name="c" ID="3" MeshFilename="rock.msh" WorldPos="50 0 0" />)");
  WriteComboAreaAroundAll();
  WriteTrack("StaticObjectBatches", R"(<StaticObjectBatches><Combo ID="5" ObjIds="1 3" /></StaticObjectBatches>)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.CountContaining("does not exist"), 0);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 2u);
  cMeshEntity* pBatch = StaticEntity(pWorld, "CombinedObjects0");
  ASSERT_NE(pBatch, nullptr);
  EXPECT_EQ(PieceIndexNum(pBatch), 6);
  EXPECT_NEAR(CombinedSubMesh(pBatch)->GetBoundingMax().x, 51, 1e-4);
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities()) {
    if (pEntity == pBatch) continue;
    EXPECT_EQ(PieceIndexNum(pEntity), 3) << "only b";
    EXPECT_NEAR(CombinedSubMesh(pEntity)->GetBoundingMax().z, 20, 1e-4);
  }
}

// Two objects of one number: the batch takes the first in the file, the second stays with the
// container combining.
TEST_F(WorldLoaderVykeMapSplitTest, ABatchTakesTheFirstObjectOfItsNumber) {
  WriteMain();
  WriteObjects("StaticObject", R"(<StaticObject Name="a" ID="1" MeshFilename="rock.msh" />
                                  <StaticObject Name="a2" ID="1" MeshFilename="rock.msh" WorldPos="50 0 0" />)");
  WriteTrack("StaticObjectBatches", R"(<StaticObjectBatches><Combo ID="5" ObjIds="1" /></StaticObjectBatches>)");
  test::cLogCapture log;
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.CountContaining("does not exist"), 0);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 2u);
  cMeshEntity* pBatch = StaticEntity(pWorld, "CombinedObjects0");
  ASSERT_NE(pBatch, nullptr);
  EXPECT_EQ(PieceIndexNum(pBatch), 3);
  EXPECT_NEAR(CombinedSubMesh(pBatch)->GetBoundingMax().x, 1, 1e-4) << "a, at the origin";
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities()) {
    if (pEntity == pBatch) continue;
    EXPECT_NEAR(CombinedSubMesh(pEntity)->GetBoundingMax().x, 51, 1e-4) << "a2 left out";
  }
}

// Batches are read after the primitives and decals, and take them by number as they take static
// objects: two planes far apart, combined apart without a batch, become one piece in it.
TEST_F(WorldLoaderVykeMapSplitTest, BatchesTakePrimitivesAndDecalsByTheirNumber) {
  WriteMain();
  WriteObjects("Primitive", R"(<Plane Name="near" ID="7" StartCorner="0 0 0" EndCorner="4 0 4" />
                               <Plane Name="far" ID="8" StartCorner="0 0 0" EndCorner="4 0 4" WorldPos="60 0 0" />)");
  std::string sDecal = DecalElement("stain", "0 0 0 1  1 0 0 1  0 0 1 1", 0.1f);
  sDecal.insert(sDecal.find(" Offset="), " ID=\"9\"");
  WriteObjects("Decal", sDecal);
  WriteTrack("StaticObjectBatches", "<StaticObjectBatches />");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), 3u);
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities())
    EXPECT_LT(CombinedSubMesh(pEntity)->GetBoundingMax().x - CombinedSubMesh(pEntity)->GetBoundingMin().x, 5)
        << "no container node holds both planes";

  WriteTrack("StaticObjectBatches", R"(<StaticObjectBatches><Combo ID="3" ObjIds="7 8" /><Combo ID="4" ObjIds="9" /></StaticObjectBatches>)");
  ForgetCache();
  test::cLogCapture log;
  pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(log.CountContaining("does not exist"), 0);
  int lSpanning = 0;
  for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities()) {
    const cSubMesh* pSubMesh = CombinedSubMesh(pEntity);
    if (std::fabs(pSubMesh->GetBoundingMin().x) < 1e-4f && std::fabs(pSubMesh->GetBoundingMax().x - 64) < 1e-4f) ++lSpanning;
  }
  EXPECT_EQ(lSpanning, 1);
}

// The section readers take a missing world, element or container as nothing to read: the world
// keeps what it had, and a batch without its containers leaves its objects where they are.
TEST_F(WorldLoaderVykeMapSplitTest, TheSectionReadersTakeMissingArgumentsAsNothingToRead) {
  WriteMain(R"(<GlobalSettings><EnvParticles Active="true" /></GlobalSettings>
               <OcclusionPlanes><Plane IsSortPlane="true" /></OcclusionPlanes>)");
  WriteTrack("DetailMeshes", R"(<DetailMeshes><Objects MaxRange="55"><DetailMesh File="crate.msh" NumOfInstances="1">
      <DetailMeshEntityPositions>1 2 3</DetailMeshEntityPositions><DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>
      <DetailMeshEntityRadii>1</DetailMeshEntityRadii><DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>
    </DetailMesh></Objects></DetailMeshes>)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  cDetailMeshContainer* pDetails = pWorld->GetDetailMeshes();
  ASSERT_NE(pDetails, nullptr);
  ASSERT_EQ(pDetails->GetDetailMeshNum(), 1);
  ASSERT_EQ(pWorld->GetSortPlaneNum(), 1);
  ASSERT_EQ(pWorld->GetEnvironmentParticleNum(), 1);

  cXmlElement list("Objects", nullptr);
  test::cLogCapture log;
  mpLoader->LoadDetailMeshes(nullptr, &list);
  mpLoader->LoadDetailMeshes(pWorld, nullptr);
  mpLoader->LoadDetailMeshList(nullptr, &list);
  mpLoader->LoadDetailMeshList(pWorld, nullptr);
  iVykeMapLoader::LoadOcclusionPlanes(nullptr, &list);
  iVykeMapLoader::LoadOcclusionPlanes(pWorld, nullptr);
  mpLoader->LoadGlobalSettings(nullptr, &list);
  mpLoader->LoadGlobalSettings(pWorld, nullptr);
  EXPECT_EQ(pDetails->GetDetailMeshNum(), 1);
  EXPECT_FLOAT_EQ(pDetails->GetMaxRange(), 55);
  EXPECT_EQ(pWorld->GetSortPlaneNum(), 1);
  EXPECT_EQ(pWorld->GetEnvironmentParticleNum(), 1);

  cRenderableContainer_BoxTree boxTree(false);
  cRenderableContainer_CustomArea areas;
  std::vector<cMeshEntity*> vEntities;
  cXmlElement plane("Plane", nullptr);
  plane.SetAttributeString("Name", "p");
  plane.SetAttributeInt("ID", 7);
  plane.SetAttributeVector3f("EndCorner", cVector3f(1, 0, 1));
  mpLoader->LoadPrimitive(&plane, vEntities, &boxTree, &areas);
  ASSERT_EQ(vEntities.size(), 1u);
  cXmlElement batch("Combo", nullptr);
  batch.SetAttributeString("ObjIds", "7");
  mpLoader->LoadStaticObjectBatch(nullptr, vEntities, &boxTree, &areas);
  mpLoader->LoadStaticObjectBatch(&batch, vEntities, nullptr, &areas);
  mpLoader->LoadStaticObjectBatch(&batch, vEntities, &boxTree, nullptr);
  ASSERT_EQ(vEntities.size(), 1u);
  cSubMeshEntity* pSub = vEntities[0]->GetSubMeshEntity(0);
  EXPECT_EQ(boxTree.GetObjectSet()->count(pSub), 1u);
  EXPECT_EQ(log.CountContaining("does not exist"), 0);
  boxTree.Remove(pSub);
  delete vEntities[0];
}

TEST_F(WorldLoaderVykeMapSplitTest, CollideShapeNamesInAnyCase) {
  test::cLogCapture log;
  const struct {
    const char* msName;
    eCollideShapeType mType;
  } kCases[] = {{"BOX", eCollideShapeType_Box},         {"Box", eCollideShapeType_Box},
                {"box", eCollideShapeType_Box},         {"Sphere", eCollideShapeType_Sphere},
                {"cylinder", eCollideShapeType_Cylinder}, {"CAPSULE", eCollideShapeType_Capsule},
                {"cube", eCollideShapeType_Null}};
  for (const auto& c : kCases) EXPECT_EQ(iVykeMapLoader::GetCollideShapeType(c.msName), c.mType) << c.msName;
  EXPECT_EQ(log.Count("ERROR: CollideShape 'cube' does not exist!\n"), 1);
  EXPECT_EQ(log.CountContaining("ERROR: "), 1);
}

TEST_F(WorldLoaderVykeMapSplitTest, ShapeBodiesAreStaticBodiesOfTheirShapes) {
  cPhysicsWorldRecorder physics;
  cShapeBodyDesc one;
  one.mvShapes.push_back({0, eCollideShapeType_Sphere, cVector3f(0.5f, 0, 0), cMatrixf_Identity});
  one.mbCollideCharacter = false;
  one.mbBlocksSound = true;
  one.m_mtxTransform.SetTranslation(cVector3f(1, 2, 3));
  iPhysicsBody* pOne = iVykeMapLoader::CreateShapeBody(&physics, one, true);
  ASSERT_NE(pOne, nullptr);
  EXPECT_EQ(pOne->GetName(), "ShapeBody");
  EXPECT_FLOAT_EQ(pOne->GetMass(), 0);
  EXPECT_TRUE(pOne->IsStatic());
  EXPECT_FALSE(pOne->GetCollideCharacter());
  EXPECT_TRUE(pOne->GetCollide());
  EXPECT_TRUE(pOne->GetBlocksSound());
  EXPECT_EQ(pOne->GetWorldPosition(), cVector3f(1, 2, 3));
  auto* pSphere = dynamic_cast<cRecordedShape*>(pOne->GetShape());
  ASSERT_NE(pSphere, nullptr);
  EXPECT_EQ(pSphere->mKind, cRecordedShape::eKind_Sphere);
  EXPECT_FLOAT_EQ(pSphere->mvSize.x, 0.5f);

  // A sphere and a box make a compound, the sphere first.
  cShapeBodyDesc two = one;
  two.mvShapes.push_back({0, eCollideShapeType_Box, cVector3f(1, 2, 3), cMatrixf_Identity});
  iPhysicsBody* pTwo = iVykeMapLoader::CreateShapeBody(&physics, two, true);
  ASSERT_NE(pTwo, nullptr);
  auto* pCompound = dynamic_cast<cRecordedShape*>(pTwo->GetShape());
  ASSERT_NE(pCompound, nullptr);
  ASSERT_EQ(pCompound->mKind, cRecordedShape::eKind_Compound);
  ASSERT_EQ(pCompound->mvParts.size(), 2u);
  EXPECT_EQ(static_cast<cRecordedShape*>(pCompound->mvParts[0])->mKind, cRecordedShape::eKind_Sphere);
  EXPECT_EQ(static_cast<cRecordedShape*>(pCompound->mvParts[1])->mKind, cRecordedShape::eKind_Box);

  // Capsules of map and entity files lie along x: their offset is turned a quarter about z,
  // which takes the local x axis to y.
  for (bool bTurn : {true, false}) {
    cShapeBodyDesc capsule;
    capsule.mvShapes.push_back({0, eCollideShapeType_Capsule, cVector3f(0.5f, 2, 0), cMatrixf_Identity});
    iPhysicsBody* pBody = iVykeMapLoader::CreateShapeBody(&physics, capsule, bTurn);
    ASSERT_NE(pBody, nullptr);
    auto* pShape = static_cast<cRecordedShape*>(pBody->GetShape());
    const cVector3f vAxis = cMath::MatrixMul(pShape->m_mtxOffset, cVector3f(1, 0, 0));
    EXPECT_NEAR(vAxis.x, bTurn ? 0 : 1, 1e-6) << bTurn;
    EXPECT_NEAR(vAxis.y, bTurn ? 1 : 0, 1e-6) << bTurn;
  }
  // No shape of a known type: no body.
  cShapeBodyDesc none;
  none.mvShapes.push_back({0, eCollideShapeType_Null, cVector3f(1, 1, 1), cMatrixf_Identity});
  EXPECT_EQ(iVykeMapLoader::CreateShapeBody(&physics, none, true), nullptr);
}

// A world with no physics material at all, not even the "Default" a back end makes first; its
// shapes and bodies are a recorder's.
class cNoDefaultWorld : public iPhysicsWorld {
 public:
  iCollideShape* CreateBoxShape(const cVector3f& avSize, const cMatrixf* apOffset) override {
    return mRecorder.CreateBoxShape(avSize, apOffset);
  }
  iPhysicsBody* CreateBody(const tString& asName, iCollideShape* apShape, float afMass) override {
    return mRecorder.CreateBody(asName, apShape, afMass);
  }
  void SetWorldSize(const cVector3f&, const cVector3f&) override {}
  cPhysicsWorldRecorder mRecorder;
};

TEST_F(WorldLoaderVykeMapSplitTest, AShapeBodyWithoutItsMaterialTakesTheDefaultAndSaysSo) {
  cPhysicsWorldRecorder physics;
  iPhysicsMaterial* pStone = physics.CreateMaterial("Stone");
  iPhysicsMaterial* pDefault = physics.GetMaterialFromName("Default");
  ASSERT_NE(pDefault, nullptr);
  const struct {
    const char* msMaterial;
    iPhysicsMaterial* mpExpected;
    int mlErrors;
  } kCases[] = {{"Stone", pStone, 0}, {"Marble", pDefault, 1}, {"", pDefault, 0}};
  for (const auto& c : kCases) {
    cShapeBodyDesc desc;
    desc.mvShapes.push_back({0, eCollideShapeType_Box, cVector3f(1, 1, 1), cMatrixf_Identity});
    desc.msMaterial = c.msMaterial;
    test::cLogCapture log;
    iPhysicsBody* pBody = iVykeMapLoader::CreateShapeBody(&physics, desc, false);
    ASSERT_NE(pBody, nullptr) << c.msMaterial;
    EXPECT_EQ(pBody->GetMaterial(), c.mpExpected) << c.msMaterial;
    EXPECT_EQ(log.CountContaining("ERROR: "), c.mlErrors) << c.msMaterial;
    EXPECT_EQ(log.Count(std::string("ERROR: Could not load physics material '") + c.msMaterial +
                        "' for world shape body! Using 'Default'\n"),
              c.mlErrors)
        << c.msMaterial;
  }

  // A world without "Default" either: both lines for a named material, the second alone for an
  // empty name, and a body with no material.
  cNoDefaultWorld bare;
  const std::string kNoDefault = "ERROR: Could not load physics material 'Default' for world shape body!\n";
  const struct {
    const char* msMaterial;
    std::vector<std::string> mvLines;
  } kBareCases[] = {
      {"Marble", {"ERROR: Could not load physics material 'Marble' for world shape body! Using 'Default'\n", kNoDefault}},
      {"", {kNoDefault}},
  };
  for (const auto& c : kBareCases) {
    cShapeBodyDesc desc;
    desc.mvShapes.push_back({0, eCollideShapeType_Box, cVector3f(1, 1, 1), cMatrixf_Identity});
    desc.msMaterial = c.msMaterial;
    test::cLogCapture log;
    iPhysicsBody* pBody = iVykeMapLoader::CreateShapeBody(&bare, desc, false);
    ASSERT_NE(pBody, nullptr) << c.msMaterial;
    EXPECT_EQ(pBody->GetMaterial(), nullptr) << c.msMaterial;
    EXPECT_TRUE(pBody->IsStatic()) << c.msMaterial;
    EXPECT_EQ(log.Lines(), c.mvLines) << c.msMaterial;
  }
}

// The combined bodies of the load, with the index counts of their mesh shapes, sorted.
std::vector<int> BodyIndexCounts(const iVykeMapLoader* apLoader) {
  std::vector<int> vCounts;
  for (iPhysicsBody* pBody : apLoader->GetCombinedBodies())
    if (auto* pShape = dynamic_cast<cRecordedShape*>(pBody->GetShape())) vCounts.push_back(pShape->mlIndexNum);
  std::sort(vCounts.begin(), vCounts.end());
  return vCounts;
}

TEST_F(WorldLoaderVykeMapSplitTest, CollidingStaticObjectsBecomeCombinedBodies) {
  WriteComboAreaAroundAll();
  const struct {
    const char* msObjects;
    int mlFlags;
    std::vector<int> mvBodies;
  } kCases[] = {
      // One object: a mesh and a body, both number 0.
      {R"(<StaticObject Name="a" MeshFilename="rock.msh" />)", 0, {3}},
      {R"(<StaticObject Name="a" MeshFilename="rock.msh" Collides="false" />)", 0, {}},
      // 5001 + 5001 passes 10000: the run closes after the second.
      {R"(<StaticObject Name="a" MeshFilename="tris1667.msh" /><StaticObject Name="b" MeshFilename="tris1667.msh" />
          <StaticObject Name="c" MeshFilename="tris1667.msh" />)",
       0, {5001, 10002}},
      {R"(<StaticObject Name="a" MeshFilename="tris1111.msh" /><StaticObject Name="b" MeshFilename="tris1111.msh" />
          <StaticObject Name="c" MeshFilename="tris1111.msh" />)",
       0, {9999}},
      // Fast load: pieces of more than 30 indices stay out of the bodies.
      {R"(<StaticObject Name="a" MeshFilename="tris11.msh" /><StaticObject Name="b" MeshFilename="rock.msh" WorldPos="0 0 1" />)",
       0x10, {3}},
      {R"(<StaticObject Name="a" MeshFilename="tris11.msh" />)", 0x10, {}},
      // A piece without a material has no physics material (its body keeps the world's first,
      // "Default"), so it is not joined with pieces whose material names "Default"...
      {R"(<StaticObject Name="a" MeshFilename="stillrock.msh" /><StaticObject Name="b" MeshFilename="rock.msh" WorldPos="0 0 1" />)",
       0, {3, 3}},
      // ...while a material file that names none names "Default", as one that says so does.
      {R"(<StaticObject Name="a" MeshFilename="stillrock.msh" /><StaticObject Name="b" MeshFilename="defaultphysrock.msh" WorldPos="0 0 1" />)",
       0, {6}},
  };
  for (const auto& c : kCases) {
    WriteMain();
    WriteObjects("StaticObject", c.msObjects);
    ForgetCache();
    test::cLogCapture log;
    cWorld* pWorld = Load(c.mlFlags);
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(BodyIndexCounts(mpLoader), c.mvBodies) << c.msObjects;
    EXPECT_EQ(log.Count("  Bodies created: " + std::to_string(c.mvBodies.size()) + "\n"), 1) << c.msObjects;
    for (iPhysicsBody* pBody : mpLoader->GetCombinedBodies()) {
      EXPECT_TRUE(pBody->IsStatic());
      EXPECT_FLOAT_EQ(pBody->GetMass(), 0);
      // A mesh without a physics material of its own gives its body "Default".
      ASSERT_NE(pBody->GetMaterial(), nullptr);
      EXPECT_EQ(pBody->GetMaterial()->GetName(), "Default");
    }
    if (!c.mvBodies.empty()) {
      EXPECT_EQ(mpLoader->GetCombinedBodies().front()->GetName(), "CombinedObjects0");
      EXPECT_NE(StaticEntity(pWorld, "CombinedObjects0"), nullptr);
    }
  }
}

TEST_F(WorldLoaderVykeMapSplitTest, EntityFileBodiesOfStaticObjectsTakeOverTheirCollision) {
  WriteMain();
  WriteComboAreaAroundAll();
  WriteObjects("StaticObject", R"(<StaticObject Name="p" MeshFilename="pillar.msh" WorldPos="5 0 0" Scale="2 2 2" />)");
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  iPhysicsBody* pShapeBody = nullptr;
  for (iPhysicsBody* pBody : pWorld->GetPhysicsWorld()->GetBodies())
    if (pBody->GetName() == "ShapeBody") pShapeBody = pBody;
  ASSERT_NE(pShapeBody, nullptr);
  EXPECT_TRUE(pShapeBody->IsStatic());
  EXPECT_TRUE(pShapeBody->GetCollideCharacter());
  EXPECT_FALSE(pShapeBody->GetCollide());
  EXPECT_EQ(pShapeBody->GetWorldPosition(), cVector3f(5, 0, 0));
  auto* pCompound = dynamic_cast<cRecordedShape*>(pShapeBody->GetShape());
  ASSERT_NE(pCompound, nullptr);
  // The sphere no body claims is dropped; the others keep the file's order, scaled by the object.
  ASSERT_EQ(pCompound->mvParts.size(), 2u);
  auto* pCapsule = static_cast<cRecordedShape*>(pCompound->mvParts[0]);
  auto* pBox = static_cast<cRecordedShape*>(pCompound->mvParts[1]);
  EXPECT_EQ(pCapsule->mKind, cRecordedShape::eKind_Capsule);
  EXPECT_FLOAT_EQ(pCapsule->mvSize.x, 1);
  EXPECT_FLOAT_EQ(pCapsule->mvSize.y, 4);
  // Without a "RelativeRotation" the capsule is still turned a quarter about z.
  const cVector3f vAxis = cMath::MatrixMul(pCapsule->m_mtxOffset, cVector3f(1, 0, 0));
  EXPECT_NEAR(vAxis.y, 1, 1e-6);
  EXPECT_EQ(pBox->mKind, cRecordedShape::eKind_Box);
  EXPECT_EQ(pBox->mvSize, cVector3f(2, 2, 2));
  EXPECT_EQ(pBox->m_mtxOffset.GetTranslation(), cVector3f(0, 2, 0));

  // The file's body meets characters, so the mesh's own body meets only other bodies, while the
  // character collider keeps both.
  std::vector<std::pair<bool, bool>> vFlags;
  for (iPhysicsBody* pBody : mpLoader->GetCombinedBodies())
    vFlags.emplace_back(pBody->GetCollideCharacter(), pBody->GetCollide());
  std::sort(vFlags.begin(), vFlags.end());
  EXPECT_EQ(vFlags, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
  // The collider is no part of the drawn mesh.
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().front()->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), 3);
}

TEST_F(WorldLoaderVykeMapSplitTest, AnObjectThatDoesNotCollideLeavesItsColliderSubMeshesOut) {
  WriteMain();
  WriteComboAreaAroundAll();
  WriteObjects("StaticObject", R"(<StaticObject Name="p" MeshFilename="pillar.msh" Collides="false" />)");
  ForgetCache();
  cWorld* pWorld = Load();
  ASSERT_NE(pWorld, nullptr);
  // Neither the drawn sub-mesh nor the character collider makes a combined body, and the
  // collider is not drawn.
  EXPECT_TRUE(mpLoader->GetCombinedBodies().empty());
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().front()->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), 3);
  // The entity file's own body does not depend on the object's flag.
  int lShapeBodies = 0;
  for (iPhysicsBody* pBody : pWorld->GetPhysicsWorld()->GetBodies())
    if (pBody->GetName() == "ShapeBody") ++lShapeBodies;
  EXPECT_EQ(lShapeBodies, 1);
}

TEST_F(WorldLoaderVykeMapSplitTest, MeshCollidersBecomeShapeBodiesOfTheObjectScaledAndPlaced) {
  // A quarter turn about z, moved to (10, 0, 0), twice the size, casting no shadow.
  const char* sFence =
      R"(<StaticObject Name="f" MeshFilename="fence.msh" WorldPos="10 0 0" Rotation="0 0 1.5707964" Scale="2 2 2" CastShadows="false")";
  for (bool bCollides : {true, false}) {
    SCOPED_TRACE(bCollides);
    WriteMain();
    WriteObjects("StaticObject", std::string(sFence) + (bCollides ? " />" : R"( Collides="false" />)"));
    ForgetCache();
    test::cLogCapture log;
    cWorld* pWorld = Load();
    ASSERT_NE(pWorld, nullptr);
    std::vector<iPhysicsBody*> vBodies;
    for (iPhysicsBody* pBody : pWorld->GetPhysicsWorld()->GetBodies())
      if (pBody->GetName() == "ShapeBody") vBodies.push_back(pBody);
    if (!bCollides) {
      EXPECT_TRUE(vBodies.empty());
      continue;
    }
    // One body of the ordinary colliders, made first, and one of the character colliders.
    ASSERT_EQ(vBodies.size(), 2u);
    iPhysicsBody* pBoxBody = vBodies[0];
    iPhysicsBody* pCapsuleBody = vBodies[1];
    EXPECT_FALSE(pBoxBody->GetCollideCharacter());
    EXPECT_TRUE(pBoxBody->GetCollide());
    EXPECT_TRUE(pCapsuleBody->GetCollideCharacter());
    EXPECT_FALSE(pCapsuleBody->GetCollide());
    for (iPhysicsBody* pBody : vBodies) {
      EXPECT_TRUE(pBody->IsStatic());
      EXPECT_FLOAT_EQ(pBody->GetMass(), 0);
      // Light follows the sub-mesh's shadow flag; sound is always blocked.
      EXPECT_FALSE(pBody->GetBlocksLight());
      EXPECT_TRUE(pBody->GetBlocksSound());
      // The object's turn and place, without its scale.
      ExpectVector(pBody->GetWorldMatrix().GetTranslation(), cVector3f(10, 0, 0), "body place");
      ExpectVector(cMath::MatrixMul3x3(pBody->GetWorldMatrix(), cVector3f(1, 0, 0)), cVector3f(0, 1, 0), "body x");
    }
    // Both take the physics material of the sub-mesh's material, which this world lacks.
    EXPECT_EQ(log.Count("ERROR: Could not load physics material 'Rock' for world shape body! Using 'Default'\n"), 2);
    // So does the combined body of the drawn triangle, which says so once.
    EXPECT_EQ(log.CountContaining("ERROR: Could not load physics material 'Rock' for world mesh body '"), 1);
    ASSERT_EQ(mpLoader->GetCombinedBodies().size(), 1u);
    ASSERT_NE(mpLoader->GetCombinedBodies().front()->GetMaterial(), nullptr);
    EXPECT_EQ(mpLoader->GetCombinedBodies().front()->GetMaterial()->GetName(), "Default");
    auto* pBox = dynamic_cast<cRecordedShape*>(pBoxBody->GetShape());
    auto* pCapsule = dynamic_cast<cRecordedShape*>(pCapsuleBody->GetShape());
    ASSERT_NE(pBox, nullptr);
    ASSERT_NE(pCapsule, nullptr);
    EXPECT_EQ(pBox->mKind, cRecordedShape::eKind_Box);
    EXPECT_EQ(pCapsule->mKind, cRecordedShape::eKind_Capsule);
    // Sizes and offsets take the object's scale.
    ExpectVector(pBox->mvSize, cVector3f(2, 4, 6), "box size");
    ExpectVector(pBox->m_mtxOffset.GetTranslation(), cVector3f(2, 0, 0), "box offset");
    EXPECT_FLOAT_EQ(pCapsule->mvSize.x, 1);
    EXPECT_FLOAT_EQ(pCapsule->mvSize.y, 2);
    // A collider's capsule keeps its own axis, x.
    ExpectVector(cMath::MatrixMul3x3(pCapsule->m_mtxOffset, cVector3f(1, 0, 0)), cVector3f(1, 0, 0), "capsule axis");
  }
}

TEST_F(WorldLoaderVykeMapSplitTest, StaticObjectFilesThatCannotBeReadSkipTheObjectWithTheirLine) {
  const struct {
    const char* msAttributes;
    std::string msLine;
  } kCases[] = {
      {R"(MeshFilename="junk.msh")", "ERROR: Could not load static object mesh 'junk.msh'\n"},
      {R"(Filename="broken.ent")", "ERROR: Could not load static object ent file broken.ent\n"},
      {R"(Filename="nomodel.ent")", "ERROR: Couldn't load element ModelData in static object ent file nomodel.ent\n"},
      {R"(Filename="nomesh.ent")", "ERROR: Couldn't load element Mesh in static object ent file nomesh.ent\n"},
      {R"(Filename="missing.msh")", "ERROR: Static object missing.msh does not exist!\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msAttributes);
    WriteMain();
    // The rock beside the bad object is still read.
    WriteObjects("StaticObject", std::string(R"(<StaticObject Name="bad" )") + c.msAttributes +
                                     R"( /><StaticObject Name="rock" MeshFilename="rock.msh" />)");
    ForgetCache();
    test::cLogCapture log;
    cWorld* pWorld = Load();
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(log.Count(c.msLine), 1);
    ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
    EXPECT_EQ(pWorld->GetStaticMeshEntities().front()->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), 3);
  }
  // The entity file's mesh is looked for in the entity file's folder.
  WriteMain();
  WriteObjects("StaticObject", R"(<StaticObject Name="bad" Filename="lostmesh.ent" />)");
  ForgetCache();
  test::cLogCapture log;
  ASSERT_NE(Load(), nullptr);
  const std::string sFolder = cString::To8Char(cString::GetFilePathW(gpSuiteFiles->Path("ents/lostmesh.ent")));
  EXPECT_EQ(log.Count("ERROR: Couldn't load Mesh " + sFolder + "lost.msh for static object ent file lostmesh.ent\n"), 1);
}

TEST_F(WorldLoaderVykeMapSplitTest, StaticBodiesThatFollowABoneTakeThePosedPlace) {
  cMesh* pMesh = gpEngine->GetResources()->GetMeshManager()->CreateMesh("doll.dae", 0);
  ASSERT_NE(pMesh, nullptr);
  const uint32_t lHash = pMesh->GetSkeletonHash();
  gpEngine->GetResources()->GetMeshManager()->Destroy(pMesh);
  ASSERT_NE(lHash, 0u);
  // The pose lifts the root by 3 and keeps the tip 1 above it (bones root, tip, skin); a pose of
  // another skeleton or of too few bones is ignored.
  const std::string sPose = "1 0 0 0 0 3 0  1 0 0 0 0 1 0  1 0 0 0 0 0 0";
  const struct {
    std::string msPose;
    float mfTipBodyY, mfRootBodyY;
  } kCases[] = {
      {"<Pose Hash=\"" + std::to_string(lHash) + "\">" + sPose + "</Pose>", 4.5f, 10},
      // Floats short of a whole bone more are left over and ignored.
      {"<Pose Hash=\"" + std::to_string(lHash) + "\">" + sPose + " 9 9 9 9 9 9</Pose>", 4.5f, 10},
      {"<Pose Hash=\"" + std::to_string(lHash + 1) + "\">" + sPose + "</Pose>", 1.5f, 7},
      {"<Pose Hash=\"" + std::to_string(lHash) + "\">1 0 0 0 0 3 0</Pose>", 1.5f, 7},
      {"", 1.5f, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msPose);
    WriteMain();
    WriteObjects("StaticObject",
                 R"(<StaticObject Name="doll" Filename="doll.ent" WorldPos="5 0 0">)" + c.msPose + "</StaticObject>");
    ForgetCache();
    test::cLogCapture log;
    cWorld* pWorld = Load();
    ASSERT_NE(pWorld, nullptr);
    std::vector<cVector3f> vPositions;
    for (iPhysicsBody* pBody : pWorld->GetPhysicsWorld()->GetBodies())
      if (pBody->GetName() == "ShapeBody") vPositions.push_back(pBody->GetWorldPosition());
    // The body under the root is made after the pose too; both follow their bones.
    ASSERT_EQ(vPositions.size(), 2u);
    std::sort(vPositions.begin(), vPositions.end(), [](const cVector3f& a, const cVector3f& b) { return a.y < b.y; });
    EXPECT_NEAR(vPositions[0].x, 5, 1e-4);
    EXPECT_NEAR(vPositions[0].y, c.mfTipBodyY, 1e-4);
    EXPECT_NEAR(vPositions[1].x, 5, 1e-4);
    EXPECT_NEAR(vPositions[1].y, c.mfRootBodyY, 1e-4);
    EXPECT_EQ(log.Count("WARNING: Could not find child with unique ID 99 to attach to entity 'doll.ent' in "
                        "'doll.ent'\n"),
              1);
    EXPECT_EQ(log.Count("ERROR: Could not find bone 'none' in model 'doll.ent'\n"), 1);
  }
}

TEST(WorldLoaderVykeMapSplitCache, ACachedShapeBodyRecordGivesItsStaticBody) {
  cPhysicsWorldRecorder world;
  world.CreateMaterial("Stone");
  auto writeRecord = [](cBinaryBuffer& aBuffer, const tString& asMaterial, bool abTurn, int32_t alShapes,
                        int alWritten) {
    aBuffer.AddString(asMaterial);
    aBuffer.AddMatrixf(cMath::MatrixTranslate(cVector3f(1, 2, 3)));
    for (bool b : {true, false, false, true}) aBuffer.AddBool(b);
    aBuffer.AddBool(abTurn);
    aBuffer.AddInt32(alShapes);
    for (int i = 0; i < alWritten; ++i) {
      aBuffer.AddInt32(i == 0 ? eCollideShapeType_Box : eCollideShapeType_Capsule);
      aBuffer.AddVector3f(cVector3f(1, 2, 3));
      aBuffer.AddMatrixf(cMatrixf_Identity);
    }
    aBuffer.SetPos(0);
  };
  const struct {
    const char* msMaterial;
    bool mbTurn;
  } kCases[] = {{"Stone", true}, {"Mud", true}, {"Stone", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.msMaterial) + (c.mbTurn ? " turned" : " as it is"));
    cBinaryBuffer buffer;
    writeRecord(buffer, c.msMaterial, c.mbTurn, 2, 2);
    iPhysicsBody* pBody = iVykeMapLoader::LoadCachedShapeBody(&buffer, &world);
    ASSERT_NE(pBody, nullptr);
    EXPECT_EQ(buffer.GetPos(), buffer.GetSize());
    EXPECT_TRUE(pBody->IsStatic());
    EXPECT_EQ(pBody->GetWorldPosition(), cVector3f(1, 2, 3));
    EXPECT_TRUE(pBody->GetCollideCharacter());
    EXPECT_FALSE(pBody->GetCollide());
    EXPECT_FALSE(pBody->GetBlocksLight());
    EXPECT_TRUE(pBody->GetBlocksSound());
    // A material the world lacks falls back to "Default".
    ASSERT_NE(pBody->GetMaterial(), nullptr);
    EXPECT_EQ(pBody->GetMaterial()->GetName(), c.msMaterial == tString("Stone") ? "Stone" : "Default");
    auto* pCompound = dynamic_cast<cRecordedShape*>(pBody->GetShape());
    ASSERT_NE(pCompound, nullptr);
    ASSERT_EQ(pCompound->mvParts.size(), 2u);
    // The record says whether the capsule was turned a quarter about z, as the bodies of entity
    // files are, or kept along x, as those of mesh colliders.
    const cMatrixf& mtxCapsule = static_cast<cRecordedShape*>(pCompound->mvParts[1])->m_mtxOffset;
    EXPECT_NEAR(cMath::MatrixMul(mtxCapsule, cVector3f(1, 0, 0)).y, c.mbTurn ? 1 : 0, 1e-6);
  }
  // Counts that the buffer cannot hold make no body.
  const size_t lBodies = world.GetBodies().size();
  for (const auto& [lCount, lWritten] : {std::pair{3, 2}, std::pair{-1, 0}, std::pair{1 << 30, 1}}) {
    SCOPED_TRACE(lCount);
    cBinaryBuffer buffer;
    writeRecord(buffer, "Stone", true, lCount, lWritten);
    test::cLogCapture log;
    EXPECT_EQ(iVykeMapLoader::LoadCachedShapeBody(&buffer, &world), nullptr);
    EXPECT_EQ(log.Count("ERROR: A shape body of the map cache is damaged\n"), 1);
  }
  EXPECT_EQ(world.GetBodies().size(), lBodies);
}

TEST(WorldLoaderVykeMapSplitPaths, TrackFilesSitBesideTheMainFile) {
  EXPECT_EQ(cWorldLoaderVykeMapSplit::GetTrackPath(u"/m/level.vkm", "Light"), u"/m/level.vkm_Light");
  EXPECT_EQ(cWorldLoaderVykeMapSplit::GetTrackPath(u"/m/level_", "Light"), u"/m/level_Light");
}

}  // namespace
}  // namespace vyke
