// A split map saved by the editor's own save, read back by the engine's map loader: the lights
// and fog areas the editor placed are the engine world's, with their places, sizes and values,
// and the engine draws the loaded world as the editor drew its own.

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdMapUsers.h"
#include "editor/map/EdObjStaticObjectBatchArea.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FogArea.h"
#include "engine/system/Math.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"
#include "engine/world_loading/WorldLoaderVykeMapOld.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "editor/world/EdScnWorld.h"
#include "engine/system/System.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "tests/editor/world/StaticObjectFixture.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainRendererFrame.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class cMapEditor : public test::cMapDocumentEditor {
 public:
  cMapEditor() : cMapDocumentEditor("Engine Load Test") {}

 protected:
  // The static objects' edit mode brings their type; this editor has the type alone.
  void CreateEditModes() override {
    if (mpMap && mpMap->GetTypeByName(u"Static Object") == nullptr) mpMap->AddType(new cTypeStaticObject());
    // So do the batch areas, which the batcher's edit mode brings.
    if (mpMap && mpMap->GetTypeByName(u"StaticComboArea") == nullptr) mpMap->AddType(new cTypeStaticObjectBatchArea());
    // And the fog areas, which their creator mode brings.
    if (mpMap && mpMap->GetTypeByName(u"FogArea") == nullptr) mpMap->AddType(new cTypeFogArea());
  }
};

class VykeMapEngineLoad : public test::cMapDocumentFixture<cMapEditor> {
 protected:
  void SetUp() override {
    cTypeStaticObject::SetDefaultsFile(mFolder.Path("StaticObjectDefaults.lst"));
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cMapEditor()));
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  }
  void TearDown() override {
    if (mpWorld) mpEngine->GetScene()->DestroyWorld(mpWorld);
    cMapDocumentFixture::TearDown();
  }

  // An editor object made from its element, as a map the editor opens makes it.
  bool Place(const std::string& asXml) {
    std::unique_ptr<iXmlDocument> pDoc(mpEngine->GetResources()->CreateXmlDocument(""));
    if (!pDoc->CreateFromFile(mFolder.Write("object.xml", "<" + asXml + " />"))) return false;
    cXmlElement root("Objects", nullptr);
    cXmlElement* pElement = root.CreateChildElement(pDoc->GetValue());
    for (const tXmlAttribute& attribute : pDoc->GetAttributes())
      pElement->SetAttributeString(attribute.msName, attribute.msValue);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    if (pObject == nullptr) return false;
    pObject->FinishCreation(true);
    mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
    return true;
  }

  cWorld* mpWorld = nullptr;
};

TEST_F(VykeMapEngineLoad, LightsTheEditorSavedLoadIntoTheEngineWorld) {
  ASSERT_TRUE(Place(R"(PointLight Name="lamp" ID="1" WorldPos="1 2 3" Radius="4" DiffuseColor="1 0.5 0 1")"));
  ASSERT_TRUE(Place(R"(SpotLight Name="spot" ID="2" WorldPos="-2 5 0" Radius="9" FOV="1")"));
  ASSERT_TRUE(Place(R"(BoxLight Name="box" ID="4" WorldPos="0 1 0" Size="6 2 6")"));
  // The irradiance sets go with the lights' track; the engine takes each one's name and priority.
  cEdIrradianceSet* pCave = mpMap->AddIrradianceSet("Cave");
  ASSERT_NE(pCave, nullptr);
  pCave->SetPriority(3);
  mpMap->GetIrradianceSet(0)->SetPriority(-2);
  const tWString sMain = mFolder.Path("level.vkm");
  ASSERT_TRUE(mpMap->Save(sMain));

  auto* pLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("level.vkm")));
  ASSERT_NE(pLoader, nullptr);
  test::cLogCapture log;
  mpWorld = pLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(mpWorld, nullptr);
  EXPECT_EQ(log.CountContaining("Unknown entity type"), 0);

  auto* pLamp = dynamic_cast<cLightPoint*>(mpWorld->GetLight("lamp"));
  ASSERT_NE(pLamp, nullptr);
  EXPECT_EQ(pLamp->GetWorldPosition(), cVector3f(1, 2, 3));
  EXPECT_FLOAT_EQ(pLamp->GetRadius(), 4);
  EXPECT_FLOAT_EQ(pLamp->GetDiffuseColor().g, 0.5f);
  auto* pSpot = dynamic_cast<cLightSpot*>(mpWorld->GetLight("spot"));
  ASSERT_NE(pSpot, nullptr);
  EXPECT_EQ(pSpot->GetWorldPosition(), cVector3f(-2, 5, 0));
  EXPECT_FLOAT_EQ(pSpot->GetRadius(), 9);
  EXPECT_FLOAT_EQ(pSpot->GetFOV(), 1);
  auto* pBox = dynamic_cast<cLightBox*>(mpWorld->GetLight("box"));
  ASSERT_NE(pBox, nullptr);
  EXPECT_EQ(pBox->GetSize(), cVector3f(6, 2, 6));
  EXPECT_EQ(mpWorld->GetLights().size(), 3u);
  const std::list<std::pair<tString, int>> lstSets = {{"Default", -2}, {"Cave", 3}};
  EXPECT_EQ(mpWorld->GetIrradianceSets(), lstSets);
}

// A fog area the editor saved is the engine's fog area of that name with all fourteen values as
// they were set (a start beyond the end kept as it is), and its scale makes the engine's box: the
// unit box 4 x 2 x 6 about its position.
TEST_F(VykeMapEngineLoad, AFogAreaTheEditorSavedLoadsWithEveryValueAndItsBox) {
  ASSERT_NE(mpMap->GetCurrentUser(), nullptr);
  const std::string sSection = cString::To8Char(mpMap->GetCurrentUser()->GetID());
  ASSERT_TRUE(Place(R"(FogArea Name="mist" ID="9" WorldPos="1 2 3" Scale="4 2 6" Color="0.2 0.4 0.6 1" )"
                    R"(Brightness="2" Start="12" End="4" FalloffExp="3" ShownBacksideWhenOutside="true" )"
                    R"(ShownBacksideWhenInside="false" Underwater="true" NoiseStrength="0.5" NoiseSize="3" )"
                    R"(NoiseTurbulence="1 2 3" Skybox="true" CulledByDistance="true" CulledByFog="false" Section=")" +
                    sSection + "\""));
  ASSERT_NE(dynamic_cast<cEdObjFogArea*>(mpMap->GetMainObjectContainer()->GetObjectByID(9)), nullptr);
  const tWString sMain = mFolder.Path("level.vkm");
  ASSERT_TRUE(mpMap->Save(sMain));

  auto* pLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("level.vkm")));
  ASSERT_NE(pLoader, nullptr);
  mpWorld = pLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(mpWorld, nullptr);
  ASSERT_EQ(mpWorld->GetFogAreas().size(), 1u);
  cFogArea* pFog = mpWorld->GetFogArea("mist");
  ASSERT_NE(pFog, nullptr);
  EXPECT_EQ(pFog->GetColor(), cColor(0.2f, 0.4f, 0.6f, 1));
  EXPECT_FLOAT_EQ(pFog->GetBrightness(), 2);
  EXPECT_FLOAT_EQ(pFog->GetStart(), 12);
  EXPECT_FLOAT_EQ(pFog->GetEnd(), 4);
  EXPECT_FLOAT_EQ(pFog->GetFalloffExp(), 3);
  EXPECT_TRUE(pFog->GetShowBacksideWhenOutside());
  EXPECT_FALSE(pFog->GetShowBacksideWhenInside());
  EXPECT_TRUE(pFog->GetIsUnderwater());
  EXPECT_FLOAT_EQ(pFog->GetNoiseStrength(), 0.5f);
  EXPECT_FLOAT_EQ(pFog->GetNoiseSize(), 3);
  EXPECT_EQ(pFog->GetNoiseTurbulence(), cVector3f(1, 2, 3));
  EXPECT_TRUE(pFog->GetFogSkybox());
  EXPECT_TRUE(pFog->GetCulledByDistance());
  EXPECT_FALSE(pFog->GetCulledByFog());
  const cMatrixf mtxBox = pFog->GetWorldMatrix();
  EXPECT_EQ(cMath::MatrixMul(mtxBox, cVector3f(-0.5f, -0.5f, -0.5f)), cVector3f(-1, 1, 0));
  EXPECT_EQ(cMath::MatrixMul(mtxBox, cVector3f(0.5f, 0.5f, 0.5f)), cVector3f(3, 3, 6));
}

// The same level saved in both formats gives the engine the same world: the old format as the
// editor writes it (root "Map", the level settings on "MapData", the batch areas in their own
// section) is read whole, not as an empty world.
TEST_F(VykeMapEngineLoad, AnOldMapTheEditorSavedLoadsAsTheSplitSaveOfTheSameLevel) {
  mFolder.Write("res/unit.dae", test::UnitCubeDocument());
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  ASSERT_NE(mpMap->GetCurrentUser(), nullptr);
  const std::string sSection = cString::To8Char(mpMap->GetCurrentUser()->GetID());
  ASSERT_TRUE(Place(R"(StaticObject Name="cube" ID="7" FileIndex="-1" Filename="unit.dae" WorldPos="3 0 0" Scale="2 2 2" Section=")" +
                    sSection + "\""));
  ASSERT_TRUE(Place(R"(PointLight Name="lamp" ID="1" WorldPos="1 2 3" Radius="4" DiffuseColor="1 0.5 0 1")"));
  ASSERT_TRUE(Place(R"(StaticComboArea Name="area" ID="9" WorldPos="0 0 0" Scale="20 20 20")"));
  auto* pScn = dynamic_cast<iEdScnWorld*>(mpMap);
  ASSERT_NE(pScn, nullptr);
  pScn->SetFogActive(true);
  pScn->SetFogEnd(80);
  const tWString sOld = mFolder.Path("old/level.map");
  const tWString sSplit = mFolder.Path("split/level.vkm");
  mFolder.MakeFolder("old");
  mFolder.MakeFolder("split");
  ASSERT_TRUE(mpMap->Save(sOld));
  ASSERT_TRUE(mpMap->Save(sSplit));

  struct sLoaded {
    float mfFogEnd = 0;
    bool mbFog = false;
    size_t mlLights = 0, mlStaticMeshes = 0;
    cVector3f mvLamp, mvMin, mvMax;
  };
  auto LoadWith = [&](const tWString& asPath, const char* asName) {
    sLoaded loaded;
    auto* pLoader = dynamic_cast<iVykeMapLoader*>(
        mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString(asName)));
    EXPECT_NE(pLoader, nullptr);
    if (pLoader == nullptr) return loaded;
    cWorld* pWorld = pLoader->LoadMap(asPath, 0, nullptr);
    EXPECT_NE(pWorld, nullptr);
    if (pWorld == nullptr) return loaded;
    loaded.mfFogEnd = pWorld->GetFogEnd();
    loaded.mbFog = pWorld->GetFogActive();
    loaded.mlLights = pWorld->GetLights().size();
    if (iLight* pLamp = pWorld->GetLight("lamp")) loaded.mvLamp = pLamp->GetWorldPosition();
    loaded.mlStaticMeshes = pWorld->GetStaticMeshEntities().size();
    if (loaded.mlStaticMeshes > 0) {
      cSubMesh* pSub = pWorld->GetStaticMeshEntities().front()->GetMesh()->GetSubMesh(0);
      loaded.mvMin = pSub->GetBoundingMin();
      loaded.mvMax = pSub->GetBoundingMax();
    }
    mpEngine->GetScene()->DestroyWorld(pWorld);
    return loaded;
  };
  const sLoaded split = LoadWith(sSplit, "level.vkm");
  const sLoaded old = LoadWith(sOld, "level.map");
  EXPECT_TRUE(old.mbFog);
  EXPECT_FLOAT_EQ(old.mfFogEnd, 80);
  EXPECT_FLOAT_EQ(split.mfFogEnd, 80);
  EXPECT_EQ(old.mlLights, 1u);
  EXPECT_EQ(old.mlLights, split.mlLights);
  EXPECT_EQ(old.mvLamp, cVector3f(1, 2, 3));
  EXPECT_EQ(old.mvLamp, split.mvLamp);
  ASSERT_EQ(old.mlStaticMeshes, 1u);
  EXPECT_EQ(old.mlStaticMeshes, split.mlStaticMeshes);
  EXPECT_NEAR(old.mvMin.x, 3, 1e-4);
  EXPECT_NEAR(old.mvMax.x, 5, 1e-4);
  EXPECT_EQ(old.mvMin, split.mvMin);
  EXPECT_EQ(old.mvMax, split.mvMax);

  // The batch area is where the loader looks for batch areas, not among the entities.
  std::unique_ptr<iXmlDocument> pDoc(mpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(pDoc->CreateFromFile(sOld));
  cXmlElement* pContents = cWorldLoaderVykeMapOld::GetContents(pDoc.get());
  ASSERT_NE(pContents, nullptr);
  ASSERT_NE(pContents->GetFirstElement("StaticComboAreas"), nullptr);
  EXPECT_NE(pContents->GetFirstElement("StaticComboAreas")->GetFirstElement("StaticComboArea"), nullptr);
  EXPECT_EQ(pContents->GetFirstElement("Entities")->GetFirstElement("StaticComboArea"), nullptr);
}

// A map whose contents cannot be read loads as an empty world, and leaves no map cache that
// would give that empty world to the next load.
TEST_F(VykeMapEngineLoad, AMapWithoutContentsWritesNoMapCache) {
  const tWString sPath = mFolder.Write("bad/level.map", "<Map><MapData /></Map>");
  auto* pLoader = dynamic_cast<cWorldLoaderVykeMapOld*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("level.map")));
  ASSERT_NE(pLoader, nullptr);
  mpWorld = pLoader->LoadMap(sPath, 0, nullptr);
  ASSERT_NE(mpWorld, nullptr);
  EXPECT_FALSE(cSystem::FileExists(pLoader->GetMapCachePath(sPath)));
}

TEST_F(VykeMapEngineLoad, StaticObjectsTheEditorSavedBecomeCombinedWorldMeshes) {
  // The unit cube has its corners at 0 and 1 of the object.
  mFolder.Write("res/unit.dae", test::UnitCubeDocument());
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  // Placed in the current user's section, whose file table the save writes.
  ASSERT_NE(mpMap->GetCurrentUser(), nullptr);
  const std::string sSection = cString::To8Char(mpMap->GetCurrentUser()->GetID());
  ASSERT_TRUE(Place(R"(StaticObject Name="cube" ID="7" FileIndex="-1" Filename="unit.dae" WorldPos="3 0 0" Scale="2 2 2" Section=")" +
                    sSection + "\""));
  const tWString sMain = mFolder.Path("level.vkm");
  ASSERT_TRUE(mpMap->Save(sMain));

  auto* pLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("level.vkm")));
  ASSERT_NE(pLoader, nullptr);
  mpWorld = pLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(mpWorld, nullptr);
  ASSERT_EQ(mpWorld->GetStaticMeshEntities().size(), 1u);
  cMeshEntity* pCombined = mpWorld->GetStaticMeshEntities().front();
  EXPECT_EQ(pCombined->GetName(), "CombinedObjects0");
  cSubMesh* pSubMesh = pCombined->GetMesh()->GetSubMesh(0);
  // The saved file index names the cube; its corners 0 and 1, scaled by 2 and moved by 3 along x.
  const cVector3f vMin = pSubMesh->GetBoundingMin(), vMax = pSubMesh->GetBoundingMax();
  EXPECT_NEAR(vMin.x, 3, 1e-4);
  EXPECT_NEAR(vMax.x, 5, 1e-4);
  EXPECT_NEAR(vMin.y, 0, 1e-4);
  EXPECT_NEAR(vMax.y, 2, 1e-4);
  EXPECT_NEAR(vMax.z - vMin.z, 2, 1e-4);
}

TEST_F(VykeMapEngineLoad, AStaticObjectGivenAnotherMeshIsLoadedCulledAsItWasSet) {
  mFolder.Write("res/unit.dae", test::UnitCubeDocument());
  mFolder.Write("res/other.dae", test::UnitCubeDocument());
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  ASSERT_NE(mpMap->GetCurrentUser(), nullptr);
  const std::string sSection = cString::To8Char(mpMap->GetCurrentUser()->GetID());
  ASSERT_TRUE(Place(R"(StaticObject Name="cube" ID="7" FileIndex="-1" Filename="unit.dae" CulledByDistance="false" CulledByFog="false" Section=")" +
                    sSection + "\""));
  auto* pCube = dynamic_cast<cEdObjStaticObject*>(mpMap->GetMainObjectContainer()->GetObjectByID(7));
  ASSERT_NE(pCube, nullptr);
  // Another mesh file makes the object's engine mesh again.
  pCube->SetMeshFile("other.dae");
  ASSERT_NE(pCube->GetEngineMesh(), nullptr);
  ASSERT_NE(pCube->GetEngineMesh()->GetMeshEntity(), nullptr);
  EXPECT_FALSE(pCube->GetEngineMesh()->GetMeshEntity()->GetSubMeshEntity(0)->IsCulledByDistance());
  const tWString sMain = mFolder.Path("level.vkm");
  ASSERT_TRUE(mpMap->Save(sMain));

  auto* pLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("level.vkm")));
  ASSERT_NE(pLoader, nullptr);
  mpWorld = pLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(mpWorld, nullptr);
  ASSERT_EQ(mpWorld->GetStaticMeshEntities().size(), 1u);
  cMeshEntity* pCombined = mpWorld->GetStaticMeshEntities().front();
  ASSERT_GT(pCombined->GetSubMeshEntityNum(), 0);
  EXPECT_FALSE(pCombined->GetSubMeshEntity(0)->IsCulledByDistance());
  EXPECT_FALSE(pCombined->GetSubMeshEntity(0)->IsCulledByFog());
}

TEST_F(VykeMapEngineLoad, TheEngineDrawsTheLoadedMapAsTheEditorDrewIt) {
  mFolder.Write("res/unit.dae", test::UnitCubeDocument());
  // The cube's material, a plain solid one, so both draw the same surface.
  mFolder.Write("res/wood.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits /></Material>)");
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  ASSERT_NE(mpMap->GetCurrentUser(), nullptr);
  const std::string sSection = cString::To8Char(mpMap->GetCurrentUser()->GetID());
  // A cube from (-1,-1,-6) to (1,1,-4) straight ahead, lit from between it and the camera.
  ASSERT_TRUE(Place(R"(StaticObject Name="cube" ID="7" FileIndex="-1" Filename="unit.dae" WorldPos="-1 -1 -6" Scale="2 2 2" Section=")" +
                    sSection + "\""));
  ASSERT_TRUE(Place(R"(PointLight Name="lamp" ID="8" WorldPos="0.5 0.5 -1" Radius="10" DiffuseColor="1 1 1 1")"));
  const tWString sMain = mFolder.Path("level.vkm");
  ASSERT_TRUE(mpMap->Save(sMain));
  cWorld* pEditorWorld = mpMap->GetEngineWorld();
  ASSERT_NE(pEditorWorld, nullptr);
  const std::vector<unsigned char> vEditor = test::RenderMainFrame(mpEngine, pEditorWorld);

  auto* pLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("level.vkm")));
  ASSERT_NE(pLoader, nullptr);
  mpWorld = pLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(mpWorld, nullptr);
  const std::vector<unsigned char> vEngine = test::RenderMainFrame(mpEngine, mpWorld);

  const cVector2l vScreen = mpEngine->GetGraphics()->GetLowLevel()->GetScreenSizeInt();
  auto pixel = [&](const std::vector<unsigned char>& avPixels, int alX, int alY) {
    const size_t i = (static_cast<size_t>(alY) * static_cast<size_t>(vScreen.x) + static_cast<size_t>(alX)) * 4;
    return avPixels[i] + avPixels[i + 1] + avPixels[i + 2];
  };
  // The front face at z = -4 covers the middle of the view, tan(30°)·4 ≈ 2.3 of each half height
  // against the face's 1: the middle is lit, the corners show the clear colour in both frames.
  EXPECT_GT(pixel(vEditor, vScreen.x / 2, vScreen.y / 2), 30);
  EXPECT_GT(pixel(vEngine, vScreen.x / 2, vScreen.y / 2), 30);
  EXPECT_EQ(pixel(vEditor, 2, 2), 0);
  EXPECT_EQ(pixel(vEngine, 2, 2), 0);
  // Its top edge, y = 1 at z = -4, lies 1 / (4·tan 30°) ≈ 0.433 of the half height above the middle.
  const int lEdge = vScreen.y / 2 + static_cast<int>(0.433f * static_cast<float>(vScreen.y / 2));
  EXPECT_GT(pixel(vEngine, vScreen.x / 2, lEdge - 4), 30);
  EXPECT_EQ(pixel(vEngine, vScreen.x / 2, lEdge + 4), 0);
  // Within a tolerance: the sum of channel differences over the frame, and the share of pixels
  // that differ noticeably (edges may fall a pixel apart).
  double fSum = 0;
  int lFar = 0;
  for (size_t i = 0; i + 3 < vEditor.size(); i += 4) {
    int lDifference = 0;
    for (size_t c = 0; c < 3; ++c) lDifference += std::abs(int(vEditor[i + c]) - int(vEngine[i + c]));
    fSum += lDifference;
    if (lDifference > 24) ++lFar;
  }
  const double fPixels = static_cast<double>(vScreen.x) * vScreen.y;
  EXPECT_LT(fSum / (fPixels * 3 * 255), 0.01);
  EXPECT_LT(lFar / fPixels, 0.01);
}

}  // namespace
}  // namespace vyke
