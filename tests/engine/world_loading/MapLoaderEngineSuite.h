#pragma once

// The fixture of the map and entity loader suites: one engine on the virtual display for the
// whole suite, started in the installation folder with its resources, and a temporary folder of
// the suite's own files. Each case has a folder of its own, and the worlds it keeps in mvWorlds
// go at its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldRecorder.h"
#include "engine/system/Math.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/world_loading/EntityLoader_Object.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {

// Makes the entities as plain objects, with nothing of a game's own before or after.
class cTestEntityLoader : public cEntityLoader_Object {
 public:
  cTestEntityLoader() : cEntityLoader_Object("TestEntities") {}
  void OnLoadBegin(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override {}
  void OnLoadEnd(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override {}
};

inline constexpr const char* kCrateEntity = R"(<Entity>
  <ModelData><Mesh Filename="crate.msh"><SubMesh Name="body" ID="3" /></Mesh></ModelData>
  <UserDefinedVariables EntityType="Prop" />
</Entity>)";

// A height map image of 8 x 8 texels (or the size given), each packing the height 0.5 + 1/512
// into red and green.
inline void WriteHeightMapImage(const tWString& asPath, const cVector2l& avSize = cVector2l(8, 8)) {
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(avSize.x, avSize.y, 1), ePixelFormat_RGB);
  const unsigned char vPixel[3] = {128, 128, 0};
  for (int y = 0; y < avSize.y; ++y)
    for (int x = 0; x < avSize.x; ++x) bitmap.SetPixel(0, 0, cVector3l(x, y, 0), vPixel);
  cBitmapLoaderDevilMisc writer;
  ASSERT_TRUE(writer.SaveBitmap(&bitmap, asPath, 0));
}

// A pillar of two capsules, in the folder: "pillar.msh", one triangle "body" whose mesh collider
// is a capsule of radius 0.25 and height 1, and "pillar.ent" beside it, whose body is a capsule
// of radius 0.5 and height 2. The entity file's capsule is turned a quarter about z to lie
// along y; the collider keeps the shape's own axis, x.
inline void WriteCapsulePillar(test::cTempFolder& aFolder, const std::string& asFolder) {
  cMesh mesh("pillar", u"", nullptr, nullptr);
  auto* pVtx = new test::cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  pVtx->mvIndices = {0, 1, 2};
  cSubMesh* pSub = mesh.CreateSubMesh("body");
  pSub->SetVertexBuffer(pVtx);
  cMeshCollider* pCollider = pSub->CreateCollider(eCollideShapeType_Capsule);
  pCollider->mvSize = cVector3f(0.25f, 1, 0.25f);
  pCollider->m_mtxOffset = cMatrixf_Identity;
  aFolder.Write(asFolder + "/pillar.msh", test::MeshBytes(mesh));
  aFolder.Write(asFolder + "/pillar.ent", R"(<Entity><ModelData><Mesh Filename="pillar.msh"><SubMesh Name="body" /></Mesh>
      <Shapes><Shape ID="1" ShapeType="Capsule" Scale="0.5 2 0" /></Shapes>
      <Bodies><Body Name="b" Material="Default"><Child ID="1" /></Body></Bodies></ModelData></Entity>)");
}

// The capsules of the world's shape bodies: radius, and the direction the shape's own axis (x)
// takes in the body, rounded to whole numbers; in order of radius.
inline std::vector<std::tuple<float, int, int, int>> ShapeBodyCapsules(iPhysicsWorld* apWorld) {
  std::vector<std::tuple<float, int, int, int>> vCapsules;
  if (apWorld == nullptr) return vCapsules;
  for (iPhysicsBody* pBody : apWorld->GetBodies()) {
    auto* pShape = dynamic_cast<cRecordedShape*>(pBody->GetShape());
    if (pBody->GetName() != "ShapeBody" || pShape == nullptr || pShape->mKind != cRecordedShape::eKind_Capsule)
      continue;
    const cVector3f vAxis = cMath::MatrixMul3x3(pShape->m_mtxOffset, cVector3f(1, 0, 0));
    vCapsules.emplace_back(pShape->mvSize.x, static_cast<int>(std::lround(vAxis.x)),
                           static_cast<int>(std::lround(vAxis.y)), static_cast<int>(std::lround(vAxis.z)));
  }
  std::sort(vCapsules.begin(), vCapsules.end());
  return vCapsules;
}

class cMapLoaderEngineSuite : public ::testing::Test {
 protected:
  // Makes the engine and the suite's folder, gpEngine staying null when it cannot. The suite's
  // SetUpTestSuite then writes its files in the folder and adds them with AddSuiteResourceDir.
  static void StartEngine() {
    gsOldDir = cSystem::GetWorkingDir();
    ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
    cEngineInitVars vars;
    vars.mlScreenWidth = 160;
    vars.mlScreenHeight = 120;
    vars.msResourceDirsFile = "resources.cfg";
    gpEngine = CreateEngine(0, -1, vars);
    ASSERT_NE(gpEngine, nullptr);
    // The loaders' shapes, bodies and settings are read back from recording worlds.
    gpEngine->GetPhysics()->SetLowLevelPhysics(nullptr);
    gpSuiteFiles = new test::cTempFolder();
  }
  // The props of the map suites, in the suite's folder: entities of the type "Prop" made as
  // plain objects, "ents/crate.ent" (kCrateEntity) with its mesh of one sub-mesh "body", and the
  // bare mesh "ents/rock.msh" of one triangle.
  static void WritePropFiles() {
    gpEngine->GetResources()->AddEntityLoader("Prop", std::make_shared<cTestEntityLoader>(), true);
    gpSuiteFiles->Write("ents/crate.msh", test::TriangleMeshBytes({"body"}));
    gpSuiteFiles->Write("ents/crate.ent", kCrateEntity);
    gpSuiteFiles->Write("ents/rock.msh", test::TriangleMeshBytes({"body"}));
  }
  // A folder within the suite's folder, and all below it, as a resource folder of the engine.
  static void AddSuiteResourceDir(const std::string& asFolder) {
    gpEngine->GetResources()->AddResourceDir(gpSuiteFiles->Path(asFolder), true);
  }
  static void TearDownTestSuite() {
    delete gpEngine;
    delete gpSuiteFiles;
    gpEngine = nullptr;
    gpSuiteFiles = nullptr;
    cSystem::SetWorkingDir(gsOldDir);
  }
  void TearDown() override {
    for (cWorld* pWorld : mvWorlds) gpEngine->GetScene()->DestroyWorld(pWorld);
  }

  static inline cEngine* gpEngine = nullptr;
  static inline test::cTempFolder* gpSuiteFiles = nullptr;
  static inline tWString gsOldDir;
  test::cTempFolder mFolder;
  std::vector<cWorld*> mvWorlds;
};

}  // namespace vyke
