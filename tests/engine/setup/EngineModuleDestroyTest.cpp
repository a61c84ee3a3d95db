// A level script's module-level destroys of what another engine object still uses, inside a
// running engine that draws and steps frames after each: a physics world a scene world steps, a
// camera a viewport draws from and a character body moves, a GUI set a viewport and a GUI set
// entity draw, a mesh a mesh entity draws. Each is refused with a logged error or first taken from
// its users; under the address sanitizer a freed object read in the frames after it ends the test.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/script/Script.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

// The distance between two cases in buffer swaps, less one. With 3, the runner acts on swaps 0, 4,
// 8 and so on, and lets three swaps pass untouched in between, so a case run on swap 4 is checked
// on swap 8.
constexpr int kFramesAfterEach = 3;

// The handles are script globals because the functions run as separate calls and share them.
// DestroyUsedPhysicsWorld leaves gPhysics set on purpose: its destroy is expected to be refused,
// and DestroyFreedPhysicsWorld needs the same handle afterwards.
const char* const kScript = R"(
  cWorld@ gWorld;
  cCamera@ gCam;
  cViewport@ gView;
  cGuiSet@ gSet;
  cMesh@ gMesh;
  iPhysicsWorld@ gPhysics;
  void Make() {
    @gWorld = cScene_CreateWorld("destroys");
    @gCam = cScene_CreateCamera(eCameraMoveMode_Walk);
    @gView = cScene_CreateViewport(gCam, gWorld, true);
    @gSet = cGui_CreateSet("destroys", null);
    gView.AddGuiSet(gSet);
    gWorld.CreateGuiSetEntity("panel", gSet, false);
    @gMesh = cResources_CreateMesh("core_box.msh");
    gWorld.CreateMeshEntity("box", gMesh, false);
    @gPhysics = cPhysics_CreateWorld(false);
    gWorld.SetPhysicsWorld(gPhysics, false);
    gPhysics.CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f)).SetCamera(gCam);
  }
  void DestroyUsedPhysicsWorld() { cPhysics_DestroyWorld(gPhysics); }
  void DestroyFreedPhysicsWorld() { gWorld.SetPhysicsWorld(null, false); cPhysics_DestroyWorld(gPhysics); @gPhysics = null; }
  // Each mesh entity a script makes holds a user of its own: one of two made from a mesh goes, and
  // the other keeps the mesh.
  void DestroyOneOfTwoEntities() { gWorld.DestroyMeshEntity(gWorld.CreateMeshEntity("box2", gMesh, false)); }
  // The script's two users of the mesh may go; the entity's may not.
  void DestroyMeshThrice() {
    cResources_CreateMesh("core_box.msh");
    cResources_DestroyMesh(gMesh); cResources_DestroyMesh(gMesh); cResources_DestroyMesh(gMesh);
  }
  void DestroyViewedCamera() { cScene_DestroyCamera(gCam); @gCam = null; }
  void DestroyShownSet() { cGui_DestroySet(gSet); @gSet = null; }
  void DestroyTheRest() { cScene_DestroyViewport(gView); @gView = null; cScene_DestroyWorld(gWorld); @gWorld = null; }
)";

// One step of a sequence, not an independent test: each case starts from the state the earlier
// ones left, so reordering or removing one changes what the later checks must expect.
struct cDestroyCase {
  const char* mpDecl;
  // Checks the engine and the lines the destroy logged, after the frames that followed it.
  std::function<void(cEngine*, const test::cLogCapture&)> mCheck;
};

// Looks the world up by the name Make() gave it instead of keeping a pointer, so the checks can
// still ask after the world is destroyed and get null.
cWorld* ScriptWorld(cEngine* apEngine) {
  for (cWorld* pWorld : apEngine->GetScene()->GetWorlds())
    if (pWorld->GetName() == "destroys") return pWorld;
  return nullptr;
}

// A non-null result implies that ScriptWorld() is non-null too, which is why some checks assert
// only the viewport before they dereference the world.
cViewport* ScriptViewport(cEngine* apEngine) {
  cWorld* pWorld = ScriptWorld(apEngine);
  for (cViewport* pViewport : apEngine->GetScene()->GetViewports())
    if (pWorld && pViewport->GetWorld() == pWorld) return pViewport;
  return nullptr;
}

// Runs the script's Make(), then each case's function, kFramesAfterEach drawn frames apart, each
// case checked after its frames; ends the engine after the last case's frames.
class cCaseRunner : public iUpdateable {
 public:
  cCaseRunner(cEngine* apEngine, asIScriptModule* apModule, std::vector<cDestroyCase> avCases)
      : iUpdateable("DestroyCases"), mpEngine(apEngine), mpModule(apModule), mvCases(std::move(avCases)) {
    // The runner owns this context reference and reuses the one context for every script call; the
    // destructor gives it back, so the runner must go before the engine does.
    mpContext = apModule->GetEngine()->CreateContext();
  }
  ~cCaseRunner() override { mpContext->Release(); }

  void OnPostBufferSwap() override {
    // The post-increment makes the very first swap count as 0, so Make() and the first case run at
    // once.
    if (mlSwaps++ % (kFramesAfterEach + 1) != 0) return;
    if (mlNext == 0) {
      Run("void Make()");
      mpMade = ScriptWorld(mpEngine);
      EXPECT_NE(mpMade, nullptr);
      mlPhysicsWorlds = mpEngine->GetPhysics()->GetWorldNum();
    } else {
      // mlNext already points past the case that ran, so with mlNext at 3 the case to check is
      // mvCases[2].
      const cDestroyCase& done = mvCases[mlNext - 1];
      SCOPED_TRACE(done.mpDecl);
      done.mCheck(mpEngine, *mpLog);
      // The old capture ends before the next one is created below, so each check sees only the
      // lines from its own case and the frames after it.
      mpLog.reset();
    }
    // ASSERT macros leave only the function they stand in, Run() or a check, so the fatal failure
    // has to be asked for here to stop the later cases from working on a broken state.
    if (mlNext == mvCases.size() || ::testing::Test::HasFatalFailure()) {
      mbFinished = mlNext == mvCases.size();
      mpEngine->Exit();
      return;
    }
    mpLog = std::make_unique<test::cLogCapture>();
    Run(mvCases[mlNext].mpDecl);
    ++mlNext;
  }

  // Taken right after Make(), so it includes the script's own physics world: a refused destroy
  // must leave this number, a successful one must give one less.
  size_t mlPhysicsWorlds = 0;
  cWorld* mpMade = nullptr;
  bool mbFinished = false;

 private:
  void Run(const char* apDecl) {
    // The lookup goes by the full declaration, so mpDecl must match the script function's return
    // type and parameters; otherwise the result is null.
    asIScriptFunction* pFunc = mpModule->GetFunctionByDecl(apDecl);
    ASSERT_NE(pFunc, nullptr) << apDecl;
    mpContext->Prepare(pFunc);
    // A script exception or suspension also ends up here as another result. The failure is not
    // fatal, so the case is still checked and the sequence goes on.
    EXPECT_EQ(mpContext->Execute(), asEXECUTION_FINISHED) << apDecl;
  }

  cEngine* mpEngine;
  asIScriptModule* mpModule;
  asIScriptContext* mpContext;
  std::vector<cDestroyCase> mvCases;
  std::unique_ptr<test::cLogCapture> mpLog;
  size_t mlNext = 0;
  int mlSwaps = 0;
};

TEST(EngineModuleDestroyTest, DestroysOfUsedObjectsAreRefusedOrDetachTheirUsers) {
  test::cTempFolder folder;
  SetLogFile(folder.Path("engine.log"));
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msWindowCaption = "Engine module destroy test";
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  auto* pLowLevel = dynamic_cast<cLowLevelScriptAS*>(pEngine->GetScript()->GetLowLevel());
  ASSERT_NE(pLowLevel, nullptr);
  asIScriptModule* pModule = pLowLevel->GetScriptEngine()->GetModule("destroys", asGM_ALWAYS_CREATE);
  pModule->AddScriptSection("destroys", kScript);
  ASSERT_GE(pModule->Build(), 0) << pLowLevel->GetMessageBuffer();

  // The checks capture this variable by reference while it is still null. It is set once the
  // runner exists and before Run() starts, so they see the runner when they are called.
  cCaseRunner* pCases = nullptr;
  const std::vector<cDestroyCase> vCases = {
      {"void DestroyViewedCamera()",
       [&](cEngine* apEngine, const test::cLogCapture& aLog) {
         // The camera is in use, yet the destroy must succeed: the viewport and the character body
         // lose their pointer to it instead of blocking it.
         EXPECT_EQ(aLog.CountContaining("Can't destroy"), 0);
         ASSERT_NE(ScriptViewport(apEngine), nullptr);
         EXPECT_EQ(ScriptViewport(apEngine)->GetCamera(), nullptr);
         iPhysicsWorld* pPhysicsWorld = ScriptWorld(apEngine)->GetPhysicsWorld();
         ASSERT_NE(pPhysicsWorld, nullptr);
         ASSERT_EQ(pPhysicsWorld->GetCharacterBodies().size(), 1u);
         EXPECT_EQ(pPhysicsWorld->GetCharacterBodies().front()->GetCamera(), nullptr);
       }},
      {"void DestroyUsedPhysicsWorld()",
       [&](cEngine* apEngine, const test::cLogCapture& aLog) {
         EXPECT_EQ(aLog.CountContaining("Can't destroy physics world"), 1);
         EXPECT_EQ(aLog.CountContaining("world 'destroys' uses it"), 1);
         EXPECT_EQ(apEngine->GetPhysics()->GetWorldNum(), pCases->mlPhysicsWorlds);
         ASSERT_NE(ScriptWorld(apEngine), nullptr);
         EXPECT_NE(ScriptWorld(apEngine)->GetPhysicsWorld(), nullptr);
       }},
      {"void DestroyFreedPhysicsWorld()",
       [&](cEngine* apEngine, const test::cLogCapture& aLog) {
         EXPECT_EQ(aLog.CountContaining("Can't destroy"), 0);
         EXPECT_EQ(apEngine->GetPhysics()->GetWorldNum(), pCases->mlPhysicsWorlds - 1);
       }},
      {"void DestroyOneOfTwoEntities()",
       [&](cEngine* apEngine, const test::cLogCapture& aLog) {
         EXPECT_EQ(aLog.CountContaining("ERROR"), 0);
         ASSERT_NE(ScriptWorld(apEngine), nullptr);
         // "box2" is gone again, so the one entity left is the "box" from Make().
         ASSERT_EQ(ScriptWorld(apEngine)->GetDynamicMeshEntities().size(), 1u);
         const cMesh* pMesh = ScriptWorld(apEngine)->GetDynamicMeshEntities().front()->GetMesh();
         ASSERT_NE(pMesh, nullptr);
         // The script's user and the remaining entity's.
         EXPECT_EQ(pMesh->GetUserCount(), 2u);
       }},
      {"void DestroyMeshThrice()",
       [&](cEngine* apEngine, const test::cLogCapture& aLog) {
         EXPECT_EQ(aLog.CountContaining("Can't destroy mesh"), 1);
         EXPECT_EQ(aLog.CountContaining("1 mesh entities use it"), 1);
         ASSERT_NE(ScriptWorld(apEngine), nullptr);
         ASSERT_EQ(ScriptWorld(apEngine)->GetDynamicMeshEntities().size(), 1u);
         const cMesh* pMesh = ScriptWorld(apEngine)->GetDynamicMeshEntities().front()->GetMesh();
         ASSERT_NE(pMesh, nullptr);
         // The script's extra create call brings the users from 2 to 3. Two destroys take the
         // script's own two, and the third is refused, leaving the entity's one.
         EXPECT_EQ(pMesh->GetUserCount(), 1u);
       }},
      {"void DestroyShownSet()",
       [&](cEngine* apEngine, const test::cLogCapture& aLog) {
         EXPECT_EQ(aLog.CountContaining("Can't destroy"), 0);
         ASSERT_NE(ScriptViewport(apEngine), nullptr);
         EXPECT_TRUE(ScriptViewport(apEngine)->GetGuiSets().empty());
         // The entity itself outlives its GUI set and only loses its render source.
         ASSERT_EQ(ScriptWorld(apEngine)->GetGuiSetEntities().size(), 1u);
         EXPECT_EQ(ScriptWorld(apEngine)->GetGuiSetEntities().front()->GetRenderSource(), nullptr);
       }},
      {"void DestroyTheRest()",
       [&](cEngine* apEngine, const test::cLogCapture& aLog) {
         EXPECT_EQ(aLog.CountContaining("ERROR"), 0);
         EXPECT_EQ(ScriptWorld(apEngine), nullptr);
       }},
  };
  auto pRunner = std::make_unique<cCaseRunner>(pEngine, pModule, vCases);
  pCases = pRunner.get();
  pEngine->GetUpdateManager()->AddUpdate("Default", pRunner.get());
  pEngine->Run();
  EXPECT_TRUE(pRunner->mbFinished);
  // The update manager was given a raw pointer, so the runner is taken out before it is freed.
  pEngine->GetUpdateManager()->RemoveUpdate("Default", pRunner.get());
  pRunner.reset();

  // The module belongs to the engine's script engine, so it is discarded while that still exists.
  pModule->Discard();
  delete pEngine;
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  SetLogFile(u"vyke.log");
}

}  // namespace
}  // namespace vyke
