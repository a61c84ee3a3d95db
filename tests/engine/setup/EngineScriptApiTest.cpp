/*
 * Drives AngelScript code against a real engine and checks that the script functions and the C++
 * getters agree. Each test changes to the folder that holds resources.cfg, creates an engine,
 * builds a script module from an inline string and runs its functions by declaration. The first
 * two tests run the loop for a few frames beforehand, so that there are figures to compare, and
 * call the scripts once the loop has ended. The scene test calls its scripts without running the
 * loop. The log file and the working directory are process-wide, so every test puts both back at
 * its end, after the context, the module and the engine are gone.
 */
#include <angelscript.h>
#include <gtest/gtest.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/script/Script.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/script_api/ScriptFileAccess.h"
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

// Makes an empty world through the scene and notes the flags and the listener it was given.
class cNotingMapLoader : public iWorldLoader {
 public:
  // The handler picks loaders by extension, so this one is what brings "cellar.notedmap" here.
  cNotingMapLoader() { AddSupportedExtension("notedmap"); }
  cWorld* LoadMap(const tWString&, int alFlags, iWorldStreamerListener* apListener) override {
    mlFlags = alFlags;
    mpListener = apListener;
    ++mlLoads;
    // A real world has to come back, because the script reports success by testing the handle
    // against null.
    return GetScene()->CreateWorld("loaded");
  }
  // Starts at a value the test does not pass, so a load that never happened can't look like one
  // that got flags 3.
  int mlFlags = -1;
  int mlLoads = 0;
  // Anything but null until a load hands it over.
  iWorldStreamerListener* mpListener = reinterpret_cast<iWorldStreamerListener*>(this);
};

// Counts buffer swaps and asks the engine to exit on the chosen one. Every instance carries the
// name "Test", which the pause functions in the settings script look up.
class cExitAfterFrames : public iUpdateable {
 public:
  cExitAfterFrames(cEngine* apEngine, int alFrames) : iUpdateable("Test"), mpEngine(apEngine), mlFrames(alFrames) {}
  void OnPostBufferSwap() override {
    // The count is raised before an exact comparison, so the first value compared is 1. With 4
    // frames the exit is asked at the fourth swap; with -1 no swap of a short run matches, and the
    // object only listens.
    if (++mlSwaps == mlFrames) mpEngine->Exit();
  }
  cEngine* mpEngine;
  int mlFrames;
  int mlSwaps = 0;
};

// A real engine registers the engine modules' functions on its own modules: scripts read the
// engine's frame figures and its input module, and end its loop.
TEST(EngineScriptApiTest, ScriptsCallTheEngineAndItsModules) {
  // Declared first so that it is destroyed last, after the log has been pointed away from the file
  // inside it.
  test::cTempFolder folder;
  SetLogFile(folder.Path("engine.log"));
  // The resource list is named without a folder, so it is found only from the right working
  // directory. The old one is kept to be restored at the end.
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msWindowCaption = "Engine script test";
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  EXPECT_EQ(GetEngineScriptModules().mpEngine, pEngine);
  EXPECT_EQ(GetEngineScriptModules().mpInput, pEngine->GetInput());
  // Scripts may change files inside the resource directories.
  ASSERT_FALSE(pEngine->GetResources()->GetResourceDirs().empty());
  EXPECT_EQ(cScriptFileAccess::GetAllowedFolders().size(), pEngine->GetResources()->GetResourceDirs().size());
  EXPECT_EQ(cScriptFileAccess::GetAllowedFolders().front(), pEngine->GetResources()->GetResourceDirs().front().msPath);

  // A local whose address goes to the update manager, so it must outlive the engine's use of it.
  // The explicit delete of the engine further down comes before this scope ends.
  cExitAfterFrames frames(pEngine, 8);
  pEngine->GetUpdateManager()->AddUpdate("Default", &frames);
  // Returns once the eighth swap has asked for the exit. No frame is drawn after that, so the
  // figures stand still while script and C++ read them in turn.
  pEngine->Run();

  auto* pLowLevel = dynamic_cast<cLowLevelScriptAS*>(pEngine->GetScript()->GetLowLevel());
  ASSERT_NE(pLowLevel, nullptr);
  asIScriptEngine* pScriptEngine = pLowLevel->GetScriptEngine();
  asIScriptModule* pModule = pScriptEngine->GetModule("engine_calls", asGM_ALWAYS_CREATE);
  // The min and max functions answer through two output arguments, so each wrapper returns one of
  // them for the test to read as a plain float. Figures() starts with an empty string to make the
  // additions that follow string concatenation.
  const char* pCode = R"(
    float FrameMin() { float a, b; cEngine_GetFrameTimeMinMax(a, b); return a; }
    float FrameMax() { float a, b; cEngine_GetFrameTimeMinMax(a, b); return b; }
    float FpsMin() { float a, b; cEngine_GetFPSMinMax(a, b); return a; }
    tString Figures() {
      cEngine_SetUpdatesPerSec(30); cEngine_SetLimitFPS(false);
      return "" + cEngine_GetUpdatesPerSec() + " " + cEngine_GetLimitFPS() + " " + (cInput_GetKeyboard() is null) +
             " " + cInput_IsTriggered("no such action") + " " + (cInput_GetAction(12345) is null);
    }
    void Quit() { cEngine_Exit(); }
  )";
  pModule->AddScriptSection("engine_calls", pCode);
  // Build() gives a negative number on failure; the message buffer then shows the script
  // compiler's errors in the test output.
  ASSERT_GE(pModule->Build(), 0) << pLowLevel->GetMessageBuffer();
  asIScriptContext* pContext = pScriptEngine->CreateContext();
  // The result stays in the context only until the next Prepare(), so a caller must read or copy
  // it before it calls run again.
  auto run = [&](const char* apDecl) {
    pContext->Prepare(pModule->GetFunctionByDecl(apDecl));
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED) << apDecl;
  };
  run("float FrameMin()");
  const float fFrameMin = pContext->GetReturnFloat();
  run("float FrameMax()");
  const float fFrameMax = pContext->GetReturnFloat();
  run("float FpsMin()");
  const float fFpsMin = pContext->GetReturnFloat();
  const auto [fCppFrameMin, fCppFrameMax] = pEngine->GetFrameTimeMinMax();
  // The time of the fastest frame first.
  EXPECT_LE(fFrameMin, fFrameMax);
  // Exact equality is fair here: both sides read the same stored figure, and no frame has passed
  // between the reads.
  EXPECT_EQ(fFrameMin, fCppFrameMin);
  EXPECT_EQ(fFrameMax, fCppFrameMax);
  EXPECT_EQ(fFpsMin, pEngine->GetFPSMinMax().first);
  run("tString Figures()");
  // In order: 30 updates per second as just set, the frame limit off, the keyboard not null, an
  // unknown action not triggered, and no action under id 12345.
  EXPECT_EQ(*static_cast<tString*>(pContext->GetReturnObject()), "30 false false false true");
  EXPECT_EQ(pEngine->GetUpdatesPerSec(), 30);
  run("void Quit()");
  EXPECT_TRUE(pEngine->IsExitRequested());
  // The context and the module belong to the script engine inside pEngine, so both are let go
  // before the engine is deleted.
  pContext->Release();
  pModule->Discard();

  delete pEngine;
  // Deleting the engine must also clear the pointer the script functions work through, or a later
  // engine's tests could start with a stale one.
  EXPECT_EQ(GetEngineScriptModules().mpEngine, nullptr);
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  SetLogFile(u"vyke.log");
}

// The engine's settings a script sets read back through the engine, the figures it reads are the
// engine's own, and the pauses it asks for reach the updateables by container and name.
TEST(EngineScriptApiTest, ScriptsSetTheEnginesRatesFlagsAndPauses) {
  test::cTempFolder folder;
  SetLogFile(folder.Path("engine.log"));
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msWindowCaption = "Engine settings script test";
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  cExitAfterFrames frames(pEngine, 4);
  // Never ends the loop, since -1 is not reached. It has the same name as the object above but is
  // added as a global update, which lets the test tell the two kinds of pause apart.
  cExitAfterFrames global(pEngine, -1);
  pEngine->GetUpdateManager()->AddUpdate("Default", &frames);
  pEngine->GetUpdateManager()->AddGlobalUpdate(&global);
  pEngine->Run();

  auto* pLowLevel = dynamic_cast<cLowLevelScriptAS*>(pEngine->GetScript()->GetLowLevel());
  ASSERT_NE(pLowLevel, nullptr);
  asIScriptEngine* pScriptEngine = pLowLevel->GetScriptEngine();
  asIScriptModule* pModule = pScriptEngine->GetModule("engine_settings", asGM_ALWAYS_CREATE);
  // Figure() maps a number to one getter so that a single loop can check them all; numbers without
  // a case, such as 9, fall out of the switch to the FPS. Game time and step count are cast to
  // float to share the return type.
  const char* pCode = R"(
    tString Settings() {
      cEngine_SetUpdatesPerSec(40); cEngine_SetFPSUpdateRate(0.5f); cEngine_SetWaitIfAppOutOfFocus(true);
      cEngine_SetSceneRenderFlags(5);
      return "" + cEngine_GetStepSize() + " " + cEngine_GetFPSUpdateRate() + " " + cEngine_GetWaitIfAppOutOfFocus() +
             " " + cEngine_GetSceneRenderFlags();
    }
    float Figure(int alWhich) {
      switch (alWhich) {
        case 0: return cEngine_GetAvgFrameTimeInMS();
        case 1: return cEngine_GetMinMS();
        case 2: return cEngine_GetMaxMS();
        case 3: return cEngine_GetFrameTime();
        case 4: return float(cEngine_GetGameTime());
        case 5: return cEngine_GetAvgLogicFrameTimeMS();
        case 6: return cEngine_GetAvgVariableFrameTimeMS();
        case 7: return cEngine_GetAvgRenderFrameTimeMS();
        case 8: return float(cEngine_GetPerFrameUpdateSteps());
      }
      return cEngine_GetFPS();
    }
    void PauseOne() { cEngine_SetUpdaterPaused("Default", "Test", true); cEngine_SetGlobalUpdaterPaused("Test", true); }
    void ResumeAll() { cEngine_SetAllUpdatersPaused("Default", false); cEngine_SetAllGlobalUpdatersPaused(false); }
    void PauseAll() { cEngine_SetAllUpdatersPaused("Default", true); cEngine_SetUpdaterPaused("Default", "none", false); }
  )";
  pModule->AddScriptSection("engine_settings", pCode);
  ASSERT_GE(pModule->Build(), 0) << pLowLevel->GetMessageBuffer();
  asIScriptContext* pContext = pScriptEngine->CreateContext();
  // A negative alArg means the function takes no argument. Zero is a real argument, as Figure(0)
  // needs it.
  auto run = [&](const char* apDecl, int alArg = -1) {
    pContext->Prepare(pModule->GetFunctionByDecl(apDecl));
    if (alArg >= 0) pContext->SetArgDWord(0, static_cast<asDWORD>(alArg));
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED) << apDecl;
  };
  run("tString Settings()");
  // 40 updates per second make a step of 1 / 40 = 0.025 seconds, and floats are written with six
  // decimals.
  EXPECT_EQ(*static_cast<tString*>(pContext->GetReturnObject()), "0.025000 0.500000 true 5");
  EXPECT_EQ(pEngine->GetUpdatesPerSec(), 40);
  EXPECT_FLOAT_EQ(pEngine->GetFPSUpdateRate(), 0.5f);
  EXPECT_TRUE(pEngine->GetWaitIfAppOutOfFocus());
  EXPECT_EQ(pEngine->GetSceneRenderFlags(), 5u);

  // The order must match the cases of the script's Figure(): entry 3 is the frame time as in case
  // 3, and entry 9 is the FPS returned after the switch. A new figure needs a case, an entry here
  // and a higher loop bound. The casts mirror the script's, so the values can be compared exactly.
  const float vCpp[] = {pEngine->GetAvgFrameTimeInMS(),
                        pEngine->GetMinMS(),
                        pEngine->GetMaxMS(),
                        pEngine->GetFrameTime(),
                        static_cast<float>(pEngine->GetGameTime()),
                        pEngine->GetAvgLogicFrameTimeMS(),
                        pEngine->GetAvgVariableFrameTimeMS(),
                        pEngine->GetAvgRenderFrameTimeMS(),
                        static_cast<float>(pEngine->GetPerFrameUpdateSteps()),
                        pEngine->GetFPS()};
  for (int i = 0; i < 10; ++i) {
    run("float Figure(int)", i);
    EXPECT_EQ(pContext->GetReturnFloat(), vCpp[i]) << "figure " << i;
  }

  // One call names the container and the updateable, the other only the global updateable, so both
  // objects called "Test" end up paused by separate routes.
  run("void PauseOne()");
  EXPECT_TRUE(frames.IsUpdatePaused());
  EXPECT_TRUE(global.IsUpdatePaused());
  run("void ResumeAll()");
  EXPECT_FALSE(frames.IsUpdatePaused());
  EXPECT_FALSE(global.IsUpdatePaused());
  // Pauses the whole container and then resumes "none", a name nobody has. The updateable must
  // stay paused, and the global one, which is in no container, must not be touched.
  run("void PauseAll()");
  EXPECT_TRUE(frames.IsUpdatePaused());
  EXPECT_FALSE(global.IsUpdatePaused());
  pContext->Release();
  pModule->Discard();

  // Both objects are locals of this test, so they are taken out of the manager before the engine
  // goes.
  pEngine->GetUpdateManager()->RemoveUpdate("Default", &frames);
  pEngine->GetUpdateManager()->RemoveGlobalUpdate(&global);
  delete pEngine;
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  SetLogFile(u"vyke.log");
}

// The scene functions on a running engine's scene: the listener a script sets is its viewport,
// with the viewport's world heard; a destroyed viewport is no longer in the scene; a missing map
// is logged and gives null, and a destroy given null is refused with its line.
TEST(EngineScriptApiTest, SceneFunctionsActOnTheRunningScene) {
  test::cTempFolder folder;
  SetLogFile(folder.Path("engine.log"));
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msWindowCaption = "Engine scene script test";
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  auto* pLowLevel = dynamic_cast<cLowLevelScriptAS*>(pEngine->GetScript()->GetLowLevel());
  ASSERT_NE(pLowLevel, nullptr);
  asIScriptEngine* pScriptEngine = pLowLevel->GetScriptEngine();
  asIScriptModule* pModule = pScriptEngine->GetModule("scene_calls", asGM_ALWAYS_CREATE);
  // The script's globals carry the world and viewport from Listen() over to DestroyAll(), so the
  // calls must come in that order. DestroyAll() fetches the camera first, because it is reached
  // through the viewport, and clears both handles once their objects are destroyed.
  const char* pCode = R"(
    cWorld@ gWorld;
    cViewport@ gViewport;
    cViewport@ Listen() {
      @gWorld = cScene_CreateWorld("heard");
      @gViewport = cScene_CreateViewport(cScene_CreateCamera(eCameraMoveMode_Walk), gWorld, true);
      cScene_SetCurrentListener(gViewport);
      return gViewport;
    }
    tString DestroyAll() {
      tString s = "" + cScene_ViewportExists(gViewport);
      cCamera@ camera = gViewport.GetCamera();
      cScene_DestroyViewport(gViewport);
      s += " " + cScene_ViewportExists(gViewport);
      cScene_DestroyCamera(camera);
      cScene_DestroyWorld(gWorld);
      @gViewport = null; @gWorld = null;
      return s + " " + (cScene_LoadWorld("no_such_map.map", 0) is null);
    }
    void DestroyNothing() { cScene_DestroyWorld(null); cScene_DestroyViewport(null); cScene_DestroyCamera(null); }
    bool LoadMap() { return cScene_LoadWorld("cellar.notedmap", 3) !is null; }
  )";
  pModule->AddScriptSection("scene_calls", pCode);
  ASSERT_GE(pModule->Build(), 0) << pLowLevel->GetMessageBuffer();
  asIScriptContext* pContext = pScriptEngine->CreateContext();
  auto run = [&](const char* apDecl) {
    pContext->Prepare(pModule->GetFunctionByDecl(apDecl));
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED) << apDecl;
  };
  cScene* pScene = pEngine->GetScene();
  run("cViewport@ Listen()");
  // Good only until DestroyAll() runs, which destroys this viewport; the checks on it therefore
  // come first.
  auto* pViewport = static_cast<cViewport*>(pContext->GetReturnObject());
  ASSERT_NE(pViewport, nullptr);
  EXPECT_EQ(pScene->GetCurrentListener(), pViewport);
  EXPECT_TRUE(pViewport->IsListener());
  ASSERT_NE(pViewport->GetWorld(), nullptr);
  EXPECT_TRUE(pViewport->GetWorld()->IsAudible());
  {
    // Each capture has a block of its own, so its counts cover just the script call made inside
    // it.
    test::cLogCapture log;
    run("tString DestroyAll()");
    // The viewport exists before its destruction, is gone after it, and the load of the missing
    // map gave null.
    EXPECT_EQ(*static_cast<tString*>(pContext->GetReturnObject()), "true false true");
    EXPECT_EQ(log.CountContaining("World 'no_such_map.map' doesn't exist\n"), 1);
    EXPECT_EQ(log.CountContaining("Can't destroy"), 0);
  }
  {
    test::cLogCapture log;
    // run also expects the script to finish normally, so a null handle must produce a log line and
    // not a script exception that would skip the calls after it.
    run("void DestroyNothing()");
    EXPECT_EQ(log.Count("ERROR: cScene_DestroyWorld called with a null handle!\n"), 1);
    EXPECT_EQ(log.Count("ERROR: cScene_DestroyViewport called with a null handle!\n"), 1);
    EXPECT_EQ(log.Count("ERROR: cScene_DestroyCamera called with a null handle!\n"), 1);
  }
  {
    // A script's load reaches the map loader with its flags and no streaming listener.
    folder.Write("maps/cellar.notedmap", "x");
    // The script names the map without a folder, so the folder is added to the resource
    // directories before the load. The file's content doesn't matter, as the noting loader reads
    // nothing from it.
    ASSERT_TRUE(pEngine->GetResources()->AddResourceDir(folder.Path("maps"), false));
    auto* pLoader = new cNotingMapLoader();
    pEngine->GetResources()->GetWorldLoaderHandler()->AddLoader(pLoader);
    test::cLogCapture log;
    run("bool LoadMap()");
    for (const std::string& sLine : log.Lines()) EXPECT_EQ(sLine.find("ERROR"), std::string::npos) << sLine;
    // A script bool comes back as a byte, so it is read with GetReturnByte() and compared with
    // zero.
    EXPECT_TRUE(pContext->GetReturnByte() != 0);
    EXPECT_EQ(pLoader->mlLoads, 1);
    EXPECT_EQ(pLoader->mlFlags, 3);
    // The member began as a non-null pointer, so null here proves that the load passed null and
    // that the value was not merely left alone.
    EXPECT_EQ(pLoader->mpListener, nullptr);
  }
  pContext->Release();
  pModule->Discard();

  delete pEngine;
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  SetLogFile(u"vyke.log");
}

}  // namespace
}  // namespace vyke
