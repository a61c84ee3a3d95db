#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/LowLevelPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/AI.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/script/LowLevelScript.h"
#include "engine/script/Script.h"
#include "engine/sound/Lipsync.h"
#include "engine/sound/LowLevelLipsync.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/setup/Engine.h"
#include "engine/system/FrameRateCounter.h"
#include "engine/system/JobManager.h"
#include "engine/system/LogicTimer.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Profiler.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "engine/world_loading/WorldLoaderVykeMapOld.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "tests/support/NullLowLevelScript.h"
#include "tests/support/CoreBoxStandIn.h"

namespace vyke {
namespace {

tString gsLog;
void RecordLog(unsigned, const tString& asText, int, int) { gsLog += asText; }

// Position of each needle in the log, searched one after the other; npos once one is missing.
bool LogHasInOrder(const tStringVec& avNeedles) {
  size_t lPos = 0;
  for (const tString& sNeedle : avNeedles) {
    lPos = gsLog.find(sNeedle, lPos);
    if (lPos == tString::npos) {
      ADD_FAILURE() << "missing in order: " << sNeedle;
      return false;
    }
    lPos += sNeedle.size();
  }
  return true;
}

// The arguments the graphics device was initialised with.
struct cDeviceInitArgs {
  int mlWidth, mlHeight, mlBpp, mlRefreshRate;
  eDisplayMode mDisplayMode;
  int mlMultisampling, mlDriver;
  tString msCaption;
  cVector2l mvPosition;
};

// A graphics device without a window: counts frames and reports a chosen refresh rate.
class cTestGraphicsBackEnd : public cLowLevelGraphicsSDL {
 public:
  bool Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, eDisplayMode aDisplayMode, int alMultisampling,
            int alVideoDriverIdx, const tString& asWindowCaption, const cVector2l& avWindowPos) override {
    Log("test: device initialised\n");
    mvInits.push_back({alWidth, alHeight, alBpp, alRefreshRate, aDisplayMode, alMultisampling, alVideoDriverIdx,
                       asWindowCaption, avWindowPos});
    return true;
  }
  std::vector<cDeviceInitArgs> mvInits;
  int GetRefreshRate() override { return mlTestRefreshRate; }
  void SwapBuffers() override { ++mlSwaps; }
  // Counts as part of the measured draw.
  void BackEndHook52() override {
    if (mlDrawWorkMs > 0) cSystem::Sleep(static_cast<uint32_t>(mlDrawWorkMs));
  }
  int mlDrawWorkMs = 0;
  void InitDefaultObjects(cGraphics* apGraphics) override { mpDefaultObjectsFor = apGraphics; }
  // Without a context there are no GPU objects to make.
  iTexture* CreateTexture(const tString&, eTextureType, eTextureUsage) override { return nullptr; }
  iGpuBufferObject* CreateBufferObject(const tString&, int, eGpuBufferType) override { return nullptr; }
  void DestroyDefaultObjects(cGraphics*) override { Log("test: default objects destroyed\n"); }
  // Without a context there is no frame buffer to bind; a viewport without a world asks for one.
  void SetCurrentFrameBuffer(iFrameBuffer*, const cVector2l&, const cVector2l&) override {}

  int mlTestRefreshRate = 0;
  int mlSwaps = 0;
  cGraphics* mpDefaultObjectsFor = nullptr;
};

// The SDL input back end with a focus and controller changes the test decides.
class cTestInputBackEnd : public cLowLevelInputSDL {
 public:
  explicit cTestInputBackEnd(iLowLevelGraphics* apGraphics) : cLowLevelInputSDL(apGraphics, nullptr) {}
  bool HasInputFocus() override { return mHasFocus ? mHasFocus() : true; }
  bool CheckDeviceWasPlugged() override { return std::exchange(mbPlugged, false); }
  bool CheckDeviceWasRemoved() override { return std::exchange(mbRemoved, false); }
  void BeginInputUpdate() override {
    ++mlInputUpdates;
    cLowLevelInputSDL::BeginInputUpdate();
  }
  std::function<bool()> mHasFocus;
  int mlInputUpdates = 0;
  bool mbPlugged = false;
  bool mbRemoved = false;
};

class cTestPhysicsBackEnd : public iLowLevelPhysics {};
class cTestLipsyncBackEnd : public iLowLevelLipsync {};

class cTestSoundBackEnd : public iLowLevelSound {
 public:
  bool Init(cResources*, int alDevice, int alMaxChannels, int alSoftwareChannels) override {
    mvInitArgs = {alDevice, alMaxChannels, alSoftwareChannels};
    return false;
  }
  void UpdateSound(float) override { ++mlUpdates; }
  iSoundEventSystem* GetEventSystem() override { return nullptr; }

  tIntVec mvInitArgs;
  int mlUpdates = 0;
};

class cTestScriptBackEnd : public test::cNullLowLevelScript {
 public:
  void RegisterScriptApi(cEngine* apEngine) override { mpRegisteredFor = apEngine; }
  cEngine* mpRegisteredFor = nullptr;
};

// Builds the real modules on test back ends and notes the order of its factory calls.
class cTestEngineSetup : public iLowLevelEngineSetup {
 public:
  cTestEngineSetup() { cSystem::InitApplicationTime(); }
  ~cTestEngineSetup() override { Log("test: set-up deleted\n"); }

  cInput* CreateInput(cGraphics*) override { return Note("Input", new cInput(&mInput)); }
  cSystem* CreateSystem() override { return Note("System", new cSystem(nullptr)); }
  cGraphics* CreateGraphics() override { return Note("Graphics", new cGraphics(&mGraphics, &mResources)); }
  cResources* CreateResources(cGraphics*, bool abFlag) override {
    mlResourcesFlag = abFlag ? 1 : 0;
    return Note("Resources", new cResources(&mResources, &mGraphics, abFlag));
  }
  cScene* CreateScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                      cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
                      cJobManager* apJobManager) override {
    mpSceneJobManager = apJobManager;
    return Note("Scene", new cScene(apGraphics, apResources, apSound, apPhysics, apSystem, apAI, apGui, apHaptic,
                                    apGenerate, apJobManager));
  }
  cSound* CreateSound() override { return Note("Sound", new cSound(&mSound)); }
  cPhysics* CreatePhysics() override { return Note("Physics", new cPhysics(&mPhysics)); }
  cAI* CreateAI() override { return Note("AI", new cAI()); }
  cScript* CreateScript(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                        cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
                        int alThreadCount) override {
    return Note("Script", new cScript(&mScript, apGraphics, apResources, apSound, apPhysics, apSystem, apAI, apGui,
                                      apHaptic, apGenerate, alThreadCount));
  }
  cHaptic* CreateHaptic() override { return Note("Haptic", static_cast<cHaptic*>(nullptr)); }
  cLipsync* CreateLipsync() override { return Note("Lipsync", new cLipsync(&mLipsync)); }
  cGui* CreateGui() override { return Note("Gui", new cGui()); }

  tStringVec mvCalls;
  cTestGraphicsBackEnd mGraphics;
  cTestInputBackEnd mInput{&mGraphics};
  test::cCoreBoxBackEnd mResources;
  cTestSoundBackEnd mSound;
  cTestPhysicsBackEnd mPhysics;
  cTestScriptBackEnd mScript;
  cTestLipsyncBackEnd mLipsync;
  cJobManager* mpSceneJobManager = nullptr;
  // The flag handed to the resources module; -1 until it is made.
  int mlResourcesFlag = -1;

 private:
  template <class T>
  T* Note(const char* asName, T* apModule) {
    mvCalls.push_back(asName);
    return apModule;
  }
};

// Plays the editor's part: an updateable of the "Default" container that notes every
// message and ends the loop when told to.
class cJournalUpdate : public iUpdateable {
 public:
  explicit cJournalUpdate(const tString& asName) : iUpdateable(asName) {}

  void OnStart() override { mvJournal.push_back("start"); }
  void Update(float afStep) override {
    mfStep = afStep;
    mvJournal.push_back("update");
    ++mlUpdates;
    if (mOnUpdate) mOnUpdate(mlUpdates);
  }
  void PostUpdate(float) override { mvJournal.push_back("post"); }
  void VariableUpdate(float afTime) override {
    mvJournal.push_back("variable");
    mvVariableTimes.push_back(afTime);
    if (mOnVariable) mOnVariable(static_cast<int>(mvVariableTimes.size()));
  }
  void OnDraw(float) override {
    mvJournal.push_back("draw");
    // Bounds every test run, whatever goes wrong with the logic steps.
    if (++mlDraws >= 5000 && mpEngine) mpEngine->Exit();
    if (mOnDraw) mOnDraw(mlDraws);
  }
  void OnPostSceneDraw(float) override { mvJournal.push_back("scenedraw"); }
  void OnPostBufferSwap() override {
    mvJournal.push_back("swap");
    if (mOnSwap) mOnSwap();
  }
  void OnExit() override { mvJournal.push_back("exit"); }
  void AppLostInputFocus() override { mvJournal.push_back("lost"); }
  void AppGotInputFocus() override { mvJournal.push_back("got"); }
  void AppDeviceWasPlugged() override { mvJournal.push_back("plugged"); }
  void AppDeviceWasRemoved() override { mvJournal.push_back("removed"); }

  tStringVec mvJournal;
  tFloatVec mvVariableTimes;
  std::function<void(int)> mOnUpdate;
  std::function<void()> mOnSwap;
  std::function<void(int)> mOnDraw;
  std::function<void(int)> mOnVariable;
  cEngine* mpEngine = nullptr;
  int mlUpdates = 0;
  int mlDraws = 0;
  float mfStep = 0;
};

int Count(const tStringVec& avJournal, const tString& asWhat) {
  return static_cast<int>(std::count(avJournal.begin(), avJournal.end(), asWhat));
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gsLog.clear();
    SetLogListener(RecordLog);
  }
  void TearDown() override {
    mpEngine.reset();
    SetLogListener(nullptr);
  }

  void CreateEngine(const cEngineInitVars& aVars = cEngineInitVars()) {
    mpSetup = new cTestEngineSetup();
    mpEngine = std::make_unique<cEngine>(mpSetup, -1, aVars);
    mUpdate.mpEngine = mpEngine.get();
    mpEngine->GetUpdateManager()->AddUpdate("Default", &mUpdate);
  }

  cTestEngineSetup* mpSetup = nullptr;
  cJournalUpdate mUpdate{"Editor"};
  std::unique_ptr<cEngine> mpEngine;
};

TEST_F(EngineTest, Creation_MakesEveryModuleInOrderAndRegistersTheUpdates) {
  const tString sDirsFile = testing::TempDir() + "engine_test_resources_" + std::to_string(getpid()) + ".cfg";
  std::FILE* pFile = std::fopen(sDirsFile.c_str(), "w");
  ASSERT_NE(pFile, nullptr);
  std::fputs("<ResourceDirectories />\n", pFile);
  std::fclose(pFile);

  cEngineInitVars vars;
  vars.msResourceDirsFile = sDirsFile;
  vars.mvExtraResourceDirsFiles = {testing::TempDir() + "engine_test_missing.cfg"};
  CreateEngine(vars);
  std::remove(sDirsFile.c_str());

  const int lThreads = std::min(cSystem::GetNumberOfProcessors(), 8);
  char sJobLine[128];
  std::snprintf(sJobLine, sizeof(sJobLine), " Creating job manager with %d threads and %d jobs\n", lThreads - 1, 1024);
  const tString sDashes = "--------------------------------------------------------\n";
  EXPECT_TRUE(LogHasInOrder({"Creating Engine Modules\n" + sDashes, sJobLine, " Creating graphics module\n",
                             " Creating system module\n", " Creating resource module\n", " Creating input module\n",
                             " Creating sound module\n", " Creating physics module\n", " Creating ai module\n",
                             " Creating gui module\n", " Creating generate module\n", " Creating haptic module\n",
                             " Creating scene module\n", " Creating script module\n", " Creating lipsync module\n",
                             sDashes + "\n", "engine_test_missing.cfg", "Initializing Resources Module\n",
                             "Initializing Sound Module\n", "Initializing Game Module\n" + sDashes +
                                                                " Adding engine updates\n",
                             sDashes + "\nUser Initialization\n" + sDashes}));

  EXPECT_EQ(mpSetup->mvCalls, (tStringVec{"Graphics", "System", "Resources", "Input", "Sound", "Physics", "AI",
                                          "Gui", "Scene", "Script", "Lipsync"}));
  EXPECT_EQ(mpEngine->GetJobManager()->GetWorkerCount(), static_cast<uint64_t>(lThreads - 1));
  EXPECT_EQ(mpSetup->mpSceneJobManager, mpEngine->GetJobManager());
  EXPECT_EQ(mpEngine->GetScript()->GetThreadCount(), lThreads);
  EXPECT_EQ(mpEngine->GetHaptic(), nullptr);
  EXPECT_EQ(mpEngine->GetResources()->GetLoadedResourceDirsFiles(), tStringVec{sDirsFile});
  EXPECT_EQ(mpSetup->mSound.mvInitArgs, (tIntVec{-1, 1000, 64}));
  EXPECT_EQ(mpSetup->mScript.mpRegisteredFor, mpEngine.get());
  EXPECT_EQ(mpSetup->mGraphics.mpDefaultObjectsFor, mpEngine->GetGraphics());
  EXPECT_EQ(mpEngine->GetUpdatesPerSec(), 60);
  EXPECT_EQ(mpEngine->GetSceneRenderFlags(), 0xFFFFFFFFu);
  EXPECT_TRUE(mpEngine->GetLimitFPS());
  EXPECT_EQ(mpEngine->GetUpdateManager()->GetCurrentContainerName(), "Default");

  tStringVec vGlobalNames;
  for (iUpdateable* pUpdate : mpEngine->GetUpdateManager()->GetGlobalUpdates()) {
    vGlobalNames.push_back(pUpdate->GetName());
  }
  EXPECT_EQ(gsLog.find("ERROR: The engine set-up made no"), tString::npos);
  EXPECT_EQ(vGlobalNames, (tStringVec{"VYKE_Input", "VYKE_Physics", "VYKE_Scene", "VYKE_Graphics", "VYKE_Sound",
                                      "VYKE_AI", "VYKE_Gui", "Resources", "VYKE_Script"}));
  // The map loaders: the old single-file format first, then the split format.
  cWorldLoaderHandler* pWorldLoaders = mpEngine->GetResources()->GetWorldLoaderHandler();
  ASSERT_NE(pWorldLoaders, nullptr);
  EXPECT_EQ(pWorldLoaders->GetSupportedTypes(), (tStringVec{"map", "vkm"}));
  EXPECT_NE(dynamic_cast<cWorldLoaderVykeMapOld*>(pWorldLoaders->GetLoaderForFile(tString("maps/a.map"))), nullptr);
  EXPECT_NE(dynamic_cast<cWorldLoaderVykeMapSplit*>(pWorldLoaders->GetLoaderForFile(tString("maps/a.vkm"))), nullptr);
}

// A mod without resource folders of its own stands in the list as an empty entry; the files
// around it are still read, in list order.
TEST_F(EngineTest, Creation_PassesOverEmptyExtraResourceDirsFiles) {
  const tString sStem = testing::TempDir() + "engine_test_extra_" + std::to_string(getpid());
  const tString sMain = sStem + "_main.cfg", sFirst = sStem + "_first.cfg", sLast = sStem + "_last.cfg";
  for (const tString& sFile : {sMain, sFirst, sLast}) {
    std::FILE* pFile = std::fopen(sFile.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    std::fputs("<ResourceDirectories />\n", pFile);
    std::fclose(pFile);
  }
  cEngineInitVars vars;
  vars.msResourceDirsFile = sMain;
  vars.mvExtraResourceDirsFiles = {"", sFirst, "", sLast};
  CreateEngine(vars);
  for (const tString& sFile : {sMain, sFirst, sLast}) std::remove(sFile.c_str());

  EXPECT_EQ(mpEngine->GetResources()->GetLoadedResourceDirsFiles(), (tStringVec{sMain, sFirst, sLast}));
  EXPECT_EQ(gsLog.find("Couldn't load XML file"), tString::npos) << gsLog;
}

TEST_F(EngineTest, GraphicsInit_OpensTheDeviceWithTheInitVarsAfterTheResources) {
  cEngineInitVars vars;
  vars.mlScreenWidth = 800;
  vars.mlScreenHeight = 600;
  vars.mlBpp = 24;
  vars.mlRefreshRate = 75;
  vars.mlDisplayMode = eDisplayMode_Borderless;
  vars.mlMultisampling = 4;
  vars.mlVideoDriverIndex = 2;
  vars.msWindowCaption = "Caption";
  vars.mvWindowPosition = cVector2l(10, 20);
  CreateEngine(vars);

  ASSERT_EQ(mpSetup->mGraphics.mvInits.size(), 1u);
  const cDeviceInitArgs& args = mpSetup->mGraphics.mvInits[0];
  EXPECT_EQ((tIntVec{args.mlWidth, args.mlHeight, args.mlBpp, args.mlRefreshRate, args.mDisplayMode,
                     args.mlMultisampling, args.mlDriver, args.mvPosition.x, args.mvPosition.y}),
            (tIntVec{800, 600, 24, 75, eDisplayMode_Borderless, 4, 2, 10, 20}));
  EXPECT_EQ(args.msCaption, "Caption");
  EXPECT_TRUE(LogHasInOrder({"Initializing Resources Module\n", "Initializing Graphics Module\n",
                             "Init lowlevel graphics: 800x600 bpp:24 rr: 75 fs:2 ms:4 driver: 2 cap:'Caption' "
                             "pos:(10x20)\n",
                             "test: device initialised\n", "Initializing Sound Module\n"}));
  EXPECT_EQ(mpSetup->mGraphics.mpDefaultObjectsFor, mpEngine->GetGraphics());
  EXPECT_EQ(mpEngine->GetGraphics()->GetResources(), mpEngine->GetResources());
}

TEST_F(EngineTest, DefaultSettings_ReachTheModulesAsTheyStand) {
  CreateEngine();
  ASSERT_EQ(mpSetup->mGraphics.mvInits.size(), 1u);
  const cDeviceInitArgs& args = mpSetup->mGraphics.mvInits[0];
  // Desktop size, 32 bits, the display's own rate, a window, no multisampling, the first
  // driver, placed by the desktop.
  EXPECT_EQ((tIntVec{args.mlWidth, args.mlHeight, args.mlBpp, args.mlRefreshRate, args.mDisplayMode,
                     args.mlMultisampling, args.mlDriver, args.mvPosition.x, args.mvPosition.y}),
            (tIntVec{-1, -1, 32, 0, eDisplayMode_Windowed, 0, 0, -1, -1}));
  EXPECT_EQ(args.msCaption, "");
  EXPECT_EQ(mpSetup->mlResourcesFlag, 0);
  EXPECT_EQ(mpSetup->mSound.mvInitArgs, (tIntVec{-1, 1000, 64}));

  EXPECT_EQ(mpEngine->GetUpdatesPerSec(), 60);
  EXPECT_FALSE(mpEngine->GetWaitIfAppOutOfFocus());
  EXPECT_TRUE(mpEngine->GetLimitFPS());
  EXPECT_EQ(mpEngine->GetSceneRenderFlags(), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(mpEngine->GetFPSUpdateRate(), 1);
  EXPECT_EQ(mpEngine->GetGameTime(), 0.0);
  EXPECT_EQ(mpEngine->GetAvgLogicFrameTimeMS(), 0.0f);
  EXPECT_EQ(mpEngine->GetAvgVariableFrameTimeMS(), 0.0f);
  EXPECT_EQ(mpEngine->GetAvgRenderFrameTimeMS(), 0.0f);

  cEngineInitVars flagged;
  flagged.mbResourcesFlag = true;
  mpEngine.reset();
  CreateEngine(flagged);
  EXPECT_EQ(mpSetup->mlResourcesFlag, 1);
}

TEST_F(EngineTest, WithoutTheGraphicsFlag_NoDeviceAndNoDefaultObjects) {
  mpSetup = new cTestEngineSetup();
  mpEngine = std::make_unique<cEngine>(mpSetup, ~eEngineSetupFlag_Graphics, cEngineInitVars());
  EXPECT_NE(gsLog.find("Initializing Graphics Module\n"), tString::npos);
  EXPECT_EQ(gsLog.find("Init lowlevel graphics"), tString::npos);
  EXPECT_TRUE(mpSetup->mGraphics.mvInits.empty());
  EXPECT_EQ(mpSetup->mGraphics.mpDefaultObjectsFor, nullptr);
  mpEngine.reset();
  EXPECT_EQ(gsLog.find("test: default objects destroyed"), tString::npos);
  EXPECT_EQ(gsLog.substr(gsLog.size() - 26), "VYKE Exit was successful!\n");
}

TEST_F(EngineTest, UnknownDisplayMode_IsReportedAndOpensAWindow) {
  cEngineInitVars vars;
  vars.mlDisplayMode = 7;
  CreateEngine(vars);
  ASSERT_EQ(mpSetup->mGraphics.mvInits.size(), 1u);
  EXPECT_EQ(mpSetup->mGraphics.mvInits[0].mDisplayMode, eDisplayMode_Windowed);
  EXPECT_NE(gsLog.find("ERROR: Unknown display mode 7"), tString::npos);
}

TEST_F(EngineTest, Run_StepsDrawsAndEndsWhenExitIsRequested) {
  CreateEngine();
  const uint32_t lFramesBefore = mpEngine->GetScene()->GetRenderedFrameCount();
  mUpdate.mOnUpdate = [this](int alCount) {
    if (alCount == 6) mpEngine->Exit();
  };
  mpEngine->Run();

  const tStringVec& vJournal = mUpdate.mvJournal;
  ASSERT_GE(vJournal.size(), 4u);
  // The first pass runs no logic step but draws one frame.
  EXPECT_EQ((tStringVec{vJournal.begin(), vJournal.begin() + 4}), (tStringVec{"start", "draw", "scenedraw", "swap"}));
  EXPECT_EQ(vJournal.back(), "exit");
  EXPECT_EQ(mUpdate.mlUpdates, 6);
  EXPECT_EQ(Count(vJournal, "post"), 6);
  EXPECT_FLOAT_EQ(mUpdate.mfStep, 1.0f / 60.0f);
  EXPECT_NEAR(mpEngine->GetGameTime(), 6.0 / 60.0, 1e-5);

  // Every update is followed by its post-update; every pass with steps by one variable update
  // carrying the time of its steps.
  for (size_t i = 0; i < vJournal.size(); ++i) {
    if (vJournal[i] == "update") {
      ASSERT_LT(i + 1, vJournal.size());
      EXPECT_EQ(vJournal[i + 1], "post");
    }
  }
  float fVariableSum = 0;
  for (float fTime : mUpdate.mvVariableTimes) fVariableSum += fTime;
  EXPECT_NEAR(fVariableSum, 6.0f / 60.0f, 1e-5f);

  // A virtual display reports 0 Hz, taken as 60: with the logic at 60 per second no frame is
  // drawn without a step, so there are at most as many frames as steps plus the first.
  const int lDraws = Count(vJournal, "draw");
  EXPECT_LE(lDraws, 7);
  EXPECT_EQ(mpSetup->mGraphics.mlSwaps, lDraws);
  EXPECT_EQ(mpEngine->GetScene()->GetRenderedFrameCount() - lFramesBefore, static_cast<uint32_t>(lDraws));
  EXPECT_EQ(mpEngine->GetFrameRateCounter()->GetRenderTimes().GetCount(), lDraws);
  EXPECT_EQ(mpEngine->GetFrameRateCounter()->GetFrameTimes().GetCount(), lDraws);
  EXPECT_EQ(mpEngine->GetFrameRateCounter()->GetLogicSteps().GetCount(), Count(vJournal, "variable"));
  EXPECT_GT(mpSetup->mSound.mlUpdates, 0);
  EXPECT_TRUE(LogHasInOrder({"Game Running\n", "Statistics\n", " Medium framerate: ", "User Exit\n"}));
}

TEST_F(EngineTest, ExitDuringUpdate_FinishesThatPassAndSendsExit) {
  CreateEngine();
  cJournalUpdate later("Later");
  mpEngine->GetUpdateManager()->AddUpdate("Default", &later);
  mUpdate.mOnUpdate = [this](int alCount) {
    if (alCount == 3) mpEngine->Exit();
  };
  mpEngine->Run();

  // The step that asked for the exit reaches everybody, post-update included; then the pass
  // sends its variable update and draws, and the loop ends.
  EXPECT_EQ(later.mlUpdates, 3);
  const tStringVec& vJournal = later.mvJournal;
  const auto lastUpdate = std::find(vJournal.rbegin(), vJournal.rend(), "update").base() - 1;
  EXPECT_EQ((tStringVec{lastUpdate, vJournal.end()}),
            (tStringVec{"update", "post", "variable", "draw", "scenedraw", "swap", "exit"}));
}

TEST_F(EngineTest, ExitNowDuringADraw_LeavesOutTheRestOfThatFrame) {
  CreateEngine();
  const uint32_t lFramesBefore = mpEngine->GetScene()->GetRenderedFrameCount();
  // As a termination signal's handler asks it, while the third frame is being drawn.
  mUpdate.mOnDraw = [](int alDraws) {
    if (alDraws == 3) cEngine::RequestExitNow();
  };
  mpEngine->Run();

  // The first two frames are drawn and shown; the third draws no scene and is not shown, and
  // the loop ends after it.
  EXPECT_EQ(mUpdate.mlDraws, 3);
  EXPECT_EQ(mpEngine->GetScene()->GetRenderedFrameCount() - lFramesBefore, 2u);
  EXPECT_EQ(mpSetup->mGraphics.mlSwaps, 2);
  EXPECT_EQ(mUpdate.mvJournal.back(), "exit");
  EXPECT_TRUE(cEngine::IsFrameCutShort());

  // The next engine draws whole frames again.
  mpEngine.reset();
  CreateEngine();
  EXPECT_FALSE(cEngine::IsFrameCutShort());
  mUpdate.mOnDraw = [this](int) { mpEngine->Exit(); };
  mpEngine->Run();
  EXPECT_EQ(mpSetup->mGraphics.mlSwaps, 1);
}

TEST_F(EngineTest, Destruction_TearsDownInOrderAndEndsWithSuccess) {
  CreateEngine();
  mpEngine.reset();
  const tString sDashes = "--------------------------------------------------------\n";
  EXPECT_TRUE(LogHasInOrder({"test: default objects destroyed\n", "Exiting Generate Module\n" + sDashes + sDashes + "\n",
                             "Exiting Sound Module\n", "Exiting Graphics Module\n", "Exiting Resources Module\n",
                             "Exiting System Module\n" + sDashes + sDashes + "\n",
                             " Deleting game setup provided by user\n", "test: set-up deleted\n",
                             "VYKE Exit was successful!\n"}));
  EXPECT_EQ(gsLog.substr(gsLog.size() - 26), "VYKE Exit was successful!\n");
  const tString sHapticLine = " Creating haptic module\n";
  EXPECT_EQ(gsLog.find("aptic", gsLog.find(sHapticLine) + sHapticLine.size()), tString::npos);
}

TEST_F(EngineTest, ResetLogicTimer_TheNextPassTakesAStepIntervalButRunsNoStep) {
  CreateEngine();
  cLogicTimer* pTimer = mpEngine->GetLogicTimer();
  ASSERT_NE(pTimer, nullptr);
  const std::vector<int64_t>& vIncrements = pTimer->GetStepIncrements();
  uint64_t lAfterReset = 0;
  int lUpdatesAtReset = -1;
  // After the first drawn frame, whose resync resets the timer too.
  mUpdate.mOnSwap = [&] {
    if (mUpdate.mlDraws != 3) return;
    mpEngine->ResetLogicTimer();
    lAfterReset = pTimer->GetNextStepTime();
    lUpdatesAtReset = mUpdate.mlUpdates;
  };
  uint64_t lAtNextStep = 0;
  mUpdate.mOnUpdate = [&](int alCount) {
    if (lUpdatesAtReset < 0 || alCount != lUpdatesAtReset + 1) return;
    lAtNextStep = pTimer->GetNextStepTime();
    mpEngine->Exit();
  };
  mpEngine->Run();

  // The step due at once after the reset was taken by the pass that skipped its logic; the
  // first step run afterwards is the second one of the new start.
  ASSERT_GE(lUpdatesAtReset, 0);
  ASSERT_NE(lAtNextStep, 0u);
  EXPECT_EQ(lAtNextStep - lAfterReset, static_cast<uint64_t>(vIncrements[0] + vIncrements[1]));
}

uint64_t glProfilerClock = 1000;
uint64_t ProfilerClock() { return ++glProfilerClock; }

TEST_F(EngineTest, EachPass_StepsTheInstalledProfilerFrameAndKeepsIt) {
  cProfiler profiler(ProfilerClock);
  SetProfiler(&profiler);
  CreateEngine();
  std::vector<size_t> vNodesAtStep;
  std::vector<uint32_t> vStepsBefore;
  mUpdate.mOnUpdate = [&](int alCount) {
    ProfileStart("Step", "EngineTest.cpp", 1);
    ProfileEnd("Step", "EngineTest.cpp", 1);
    vNodesAtStep.push_back(profiler.GetRecordedFrame().mvChildren.size());
    vStepsBefore.push_back(cEngine::GetPerFrameUpdateSteps());
    if (alCount == 5) mpEngine->Exit();
  };
  mpEngine->Run();
  SetProfiler(nullptr);

  // Every pass starts a fresh frame: a step sees only the nodes of the steps of its own pass.
  ASSERT_EQ(vNodesAtStep.size(), 5u);
  for (size_t i = 0; i < vNodesAtStep.size(); ++i) EXPECT_EQ(vNodesAtStep[i], vStepsBefore[i] + 1) << i;
  // The profiler is active: finished frames are swapped into the kept one.
  EXPECT_NE(profiler.GetKeptFrame().mlEndTime, 0);
  EXPECT_EQ(profiler.GetRecordedFrame().mvChildren.back()->msLabel, "Step (EngineTest.cpp Ln. 1)");
}

// Read at the start of every pass, where the profiler's frame step asks for the time: whether
// the logic timer was restarted since the last frame was shown.
cEngine* gpResyncEngine = nullptr;
bool gbResyncCheckPending = false;
uint64_t glNextStepAtSwap = 0;
int glSwapFrame = 0;
std::vector<int> gvRestartedAfterFrames;
uint64_t ResyncCheckingClock() {
  if (gbResyncCheckPending) {
    gbResyncCheckPending = false;
    if (gpResyncEngine->GetLogicTimer()->GetNextStepTime() != glNextStepAtSwap) {
      gvRestartedAfterFrames.push_back(glSwapFrame);
    }
  }
  return cSystem::GetApplicationTimeMicroSecs();
}

TEST_F(EngineTest, LogicTimer_IsRestartedAfterTheFirstFrameAndThenEvery3002ndFrame) {
  CreateEngine();
  // Every pass draws, so the frames come quickly.
  mpEngine->SetLimitFPS(false);
  gpResyncEngine = mpEngine.get();
  gvRestartedAfterFrames.clear();
  cProfiler profiler(ResyncCheckingClock);
  SetProfiler(&profiler);
  mUpdate.mOnSwap = [this] {
    glNextStepAtSwap = mpEngine->GetLogicTimer()->GetNextStepTime();
    glSwapFrame = mUpdate.mlDraws;
    gbResyncCheckPending = true;
    if (mUpdate.mlDraws == 3005) mpEngine->Exit();
  };
  mpEngine->Run();
  SetProfiler(nullptr);
  gpResyncEngine = nullptr;

  EXPECT_EQ(mUpdate.mlDraws, 3005);
  EXPECT_EQ(gvRestartedAfterFrames, (std::vector<int>{1, 3003}));
}

class cWorldDrawCounter : public iViewportCallback {
 public:
  void OnPreWorldDraw() override { ++mlDraws; }
  void OnPostWorldDraw() override {}
  int mlDraws = 0;
};

TEST_F(EngineTest, SceneRenderFlags_AreHandedToTheScenesRender) {
  struct cCase {
    uint32_t mlFlags;
    bool mbWorldDrawn;
  };
  for (const cCase& test : {cCase{eSceneRenderFlag_All, true}, cCase{eSceneRenderFlag_Gui, false},
                            cCase{eSceneRenderFlag_World, true}}) {
    SCOPED_TRACE(test.mlFlags);
    mpEngine.reset();
    mUpdate.mlDraws = 0;
    CreateEngine();
    cWorldDrawCounter counter;
    cViewport* pViewport = mpEngine->GetScene()->CreateViewport(nullptr, nullptr, true);
    ASSERT_NE(pViewport, nullptr);
    pViewport->AddViewportCallback(&counter);
    mpEngine->SetSceneRenderFlags(test.mlFlags);
    mUpdate.mOnSwap = [this] {
      if (mUpdate.mlDraws == 3) mpEngine->Exit();
    };
    mpEngine->Run();
    EXPECT_EQ(counter.mlDraws, test.mbWorldDrawn ? 3 : 0);
    // The counter lives in this scope; the viewport goes with the scene.
    pViewport->RemoveViewportCallback(&counter);
  }
}

TEST_F(EngineTest, RefreshFasterThanLogic_DrawsPassesWithoutSteps) {
  CreateEngine();
  mpSetup->mGraphics.mlTestRefreshRate = 75;
  mUpdate.mOnUpdate = [this](int alCount) {
    if (alCount == 3) mpEngine->Exit();
  };
  mpEngine->Run();
  EXPECT_GT(Count(mUpdate.mvJournal, "draw"), 4);
}

// Frames drawn by passes that ran no logic step, the loop's first pass aside.
int DrawsWithoutAStep(const tStringVec& avJournal) {
  int lDraws = 0;
  bool bStepped = true;
  for (const tString& sEntry : avJournal) {
    if (sEntry == "update") bStepped = true;
    if (sEntry == "draw") {
      if (!bStepped) ++lDraws;
      bStepped = false;
    }
  }
  return lDraws;
}

TEST_F(EngineTest, LimitFrameRate_OffDrawsPassesWithoutStepsAtTheLogicRate) {
  // The display refreshes at the logic rate: with the limit on, only passes with steps draw.
  CreateEngine();
  EXPECT_TRUE(mpEngine->GetLimitFPS());
  mUpdate.mOnUpdate = [this](int alCount) {
    if (alCount == 10) mpEngine->Exit();
  };
  mpEngine->Run();
  EXPECT_EQ(DrawsWithoutAStep(mUpdate.mvJournal), 0);

  mpEngine.reset();
  mUpdate.mvJournal.clear();
  mUpdate.mlUpdates = 0;
  mUpdate.mlDraws = 0;
  CreateEngine();
  mpEngine->SetLimitFPS(false);
  EXPECT_FALSE(mpEngine->GetLimitFPS());
  mpEngine->Run();
  EXPECT_GT(DrawsWithoutAStep(mUpdate.mvJournal), 0);
}

TEST_F(EngineTest, FrameStatistics_AverageTheDrawsOfEachBlockOf60) {
  CreateEngine();
  mpSetup->mGraphics.mlTestRefreshRate = 75;
  mpSetup->mGraphics.mlDrawWorkMs = 2;
  mUpdate.mOnSwap = [this] {
    if (mUpdate.mlDraws == 60) mpEngine->Exit();
  };
  mpEngine->Run();
  EXPECT_EQ(mUpdate.mlDraws, 60);
  EXPECT_GE(mpEngine->GetAvgRenderFrameTimeMS(), 1.5f);
  EXPECT_LT(mpEngine->GetAvgRenderFrameTimeMS(), 100.0f);
  const cFrameTimeRing& renders = mpEngine->GetFrameRateCounter()->GetRenderTimes();
  ASSERT_EQ(renders.GetCount(), 60);
  float fSum = 0;
  for (int i = 0; i < renders.GetCount(); ++i) {
    EXPECT_GE(renders.Get(i), 1.9f) << i;
    fSum += renders.Get(i);
  }
  EXPECT_NEAR(fSum / 60.0f, mpEngine->GetAvgRenderFrameTimeMS(), 1.5f);
  EXPECT_GT(mpEngine->GetFrameTime(), 0.0f);
}

// Busy until the millisecond clock has moved on by alMs, so the loop measures at least that.
void WorkFor(uint32_t alMs) {
  const uint32_t lStart = cSystem::GetApplicationTime();
  while (cSystem::GetApplicationTime() - lStart < alMs) {
  }
}

TEST_F(EngineTest, LogicAndVariableAverages_AreTakenOverEachBlockOf60) {
  CreateEngine();
  std::vector<float> vLogicAverages;
  std::vector<float> vVariableAverages;
  mUpdate.mOnUpdate = [&](int) {
    vLogicAverages.push_back(mpEngine->GetAvgLogicFrameTimeMS());
    WorkFor(3);
  };
  mUpdate.mOnVariable = [&](int alCount) {
    vVariableAverages.push_back(mpEngine->GetAvgVariableFrameTimeMS());
    if (alCount == 61) mpEngine->Exit();
    WorkFor(3);
  };
  mpEngine->Run();

  // Nothing until the 60th is done; then the mean of those 60, each of 3 ms or more.
  ASSERT_GE(vLogicAverages.size(), 61u);
  for (size_t i = 0; i < 60; ++i) ASSERT_EQ(vLogicAverages[i], 0.0f) << i;
  EXPECT_GE(vLogicAverages[60], 3.0f);
  ASSERT_EQ(vVariableAverages.size(), 61u);
  for (size_t i = 0; i < 60; ++i) ASSERT_EQ(vVariableAverages[i], 0.0f) << i;
  EXPECT_GE(vVariableAverages[60], 3.0f);
  EXPECT_EQ(mpEngine->GetAvgVariableFrameTimeMS(), vVariableAverages[60]);
}

TEST_F(EngineTest, Run_FramesTheStartAndTheStatisticsInTheLog) {
  CreateEngine();
  mUpdate.mOnUpdate = [this](int alCount) {
    if (alCount == 2) mpEngine->Exit();
  };
  const size_t lBefore = gsLog.size();
  mpEngine->Run();
  const tString sRun = gsLog.substr(lBefore);
  const tString sDashes = "--------------------------------------------------------\n";
  EXPECT_EQ(sRun.rfind(sDashes + "\nGame Running\n" + sDashes, 0), 0u) << sRun;
  const std::regex statistics(sDashes + "\nStatistics\n" + sDashes + " Medium framerate: [0-9]+\\.[0-9]{6}\n" +
                              sDashes + "\nUser Exit\n" + sDashes + "$");
  EXPECT_TRUE(std::regex_search(sRun, statistics)) << sRun;
}

TEST_F(EngineTest, SlowLogicRates_StillStep) {
  cEngineInitVars vars;
  vars.mlUpdatesPerSec = 5;
  CreateEngine(vars);
  mUpdate.mOnUpdate = [this](int alCount) {
    if (alCount == 2) mpEngine->Exit();
  };
  mpEngine->Run();
  EXPECT_EQ(mUpdate.mlUpdates, 2);
  EXPECT_FLOAT_EQ(mUpdate.mfStep, 1.0f / 5.0f);
}

TEST_F(EngineTest, FocusAndControllerChanges_AreSentAtTheNextStep) {
  CreateEngine();
  bool bFocus = true;
  mpSetup->mInput.mHasFocus = [&] { return bFocus; };
  mUpdate.mOnUpdate = [&](int alCount) {
    if (alCount == 1) bFocus = false;
    if (alCount == 2) {
      bFocus = true;
      mpSetup->mInput.mbPlugged = true;
      mpSetup->mInput.mbRemoved = true;
    }
    if (alCount == 3) mpEngine->Exit();
  };
  mpEngine->Run();
  tStringVec vEvents;
  for (const tString& sEntry : mUpdate.mvJournal) {
    if (sEntry == "lost" || sEntry == "got" || sEntry == "plugged" || sEntry == "removed" || sEntry == "update") {
      vEvents.push_back(sEntry);
    }
  }
  EXPECT_EQ(vEvents, (tStringVec{"update", "lost", "update", "got", "plugged", "removed", "update"}));
  EXPECT_FALSE(mpSetup->mInput.mbPlugged);
  EXPECT_FALSE(mpSetup->mInput.mbRemoved);
}

TEST_F(EngineTest, OutOfFocus_IdlesWithoutMessagesUntilFocusReturns) {
  CreateEngine();
  mpEngine->SetWaitIfAppOutOfFocus(true);
  int lQueriesWhileOut = 0;
  bool bOut = false;
  mpSetup->mInput.mHasFocus = [&] {
    if (!bOut) return true;
    if (++lQueriesWhileOut < 3) return false;
    bOut = false;
    return true;
  };
  // The window loses focus after the first frame drawn with a step.
  int lInputUpdatesAtLoss = -1;
  int lInputUpdatesAtNextStep = -1;
  mUpdate.mOnSwap = [&] {
    if (mUpdate.mlUpdates == 1 && lQueriesWhileOut == 0) {
      bOut = true;
      lInputUpdatesAtLoss = mpSetup->mInput.mlInputUpdates;
    }
  };
  mUpdate.mOnUpdate = [&](int alCount) {
    if (alCount == 2) {
      lInputUpdatesAtNextStep = mpSetup->mInput.mlInputUpdates;
      mpEngine->Exit();
    }
  };
  const uint32_t lStart = cSystem::GetApplicationTime();
  mpEngine->Run();
  // Two 100 ms sleeps, with no message to anybody while the window had no focus.
  EXPECT_GE(cSystem::GetApplicationTime() - lStart, 190u);
  EXPECT_EQ(lQueriesWhileOut, 3);
  EXPECT_EQ(Count(mUpdate.mvJournal, "lost"), 0);
  EXPECT_EQ(mUpdate.mlUpdates, 2);
  // The input module was updated after each of the two sleeps, to pump the window's events,
  // and once more by the step that followed.
  ASSERT_GE(lInputUpdatesAtLoss, 0);
  EXPECT_EQ(lInputUpdatesAtNextStep - lInputUpdatesAtLoss, 3);
  // Nothing was sent between the frame that lost the focus and the next step.
  const tStringVec& vJournal = mUpdate.mvJournal;
  const auto firstSwapAfterStep = std::find(std::find(vJournal.begin(), vJournal.end(), "post"), vJournal.end(), "swap");
  ASSERT_NE(firstSwapAfterStep, vJournal.end());
  EXPECT_EQ(*(firstSwapAfterStep + 1), "update");
}

TEST_F(EngineTest, OutOfFocus_TheFirstPassDoesNotWait) {
  CreateEngine();
  mpEngine->SetWaitIfAppOutOfFocus(true);
  bool bFocus = false;
  int lFocusQueriesBeforeFirstDraw = -1;
  int lInputUpdatesBeforeFirstDraw = -1;
  int lFocusQueries = 0;
  mpSetup->mInput.mHasFocus = [&] {
    // A first pass that waited would come back after a few looks instead of hanging.
    return bFocus || ++lFocusQueries > 3;
  };
  mUpdate.mOnDraw = [&](int alDraws) {
    if (alDraws != 1) return;
    lFocusQueriesBeforeFirstDraw = lFocusQueries;
    lInputUpdatesBeforeFirstDraw = mpSetup->mInput.mlInputUpdates;
    bFocus = true;
  };
  mUpdate.mOnUpdate = [this](int) { mpEngine->Exit(); };
  mpEngine->Run();
  // The window had no focus from the start, yet the first pass drew at once: no sleep, no
  // input update and no look at the focus came before its frame.
  EXPECT_EQ(lFocusQueriesBeforeFirstDraw, 0);
  EXPECT_EQ(lInputUpdatesBeforeFirstDraw, 0);
  EXPECT_EQ(mUpdate.mlUpdates, 1);
}

// Ctrl+C, SIGTERM or the window's close button while the window has no focus: the wait ends
// and the next step's updates still see the request, so the program can be closed unfocused.
TEST_F(EngineTest, OutOfFocus_ACloseRequestEndsTheWaitAndReachesTheUpdates) {
  CreateEngine();
  mpEngine->SetWaitIfAppOutOfFocus(true);
  bool bOut = false;
  int lQueriesWhileOut = 0;
  mpSetup->mInput.mHasFocus = [&] {
    if (!bOut) return true;
    ++lQueriesWhileOut;
    if (lQueriesWhileOut == 2) {
      SDL_Event quit = {};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    // Never focused again; a wait that ignored the request would end the test here.
    return lQueriesWhileOut > 50;
  };
  mUpdate.mOnSwap = [&] {
    if (mUpdate.mlUpdates == 1) bOut = true;
  };
  bool bSawClose = false;
  mUpdate.mOnUpdate = [&](int alCount) {
    if (alCount >= 2 && mpSetup->mInput.CheckWindowEvent(0)) {
      bSawClose = true;
      mpEngine->Exit();
    }
    if (alCount > 10) mpEngine->Exit();
  };
  mpEngine->Run();
  EXPECT_TRUE(bSawClose);
  EXPECT_LE(lQueriesWhileOut, 5);
}

TEST_F(EngineTest, SlowDisplay_TakesTwoStepsPerDrawnPass) {
  CreateEngine();
  mpSetup->mGraphics.mlTestRefreshRate = 30;
  mUpdate.mOnUpdate = [this](int alCount) {
    if (alCount == 4) mpEngine->Exit();
  };
  mpEngine->Run();
  // The pass after the resync has one step due and is granted a second that is not due yet
  // (a stalled machine may owe it more).
  ASSERT_FALSE(mUpdate.mvVariableTimes.empty());
  EXPECT_GE(mUpdate.mvVariableTimes[0], 2.0f / 60.0f - 1e-6f);
}

TEST_F(EngineTest, StartAndExit_ReachEveryContainerButStepsOnlyTheCurrent) {
  CreateEngine();
  cJournalUpdate other("Other");
  mpEngine->GetUpdateManager()->AddContainer("Menu");
  mpEngine->GetUpdateManager()->AddUpdate("Menu", &other);
  mUpdate.mOnUpdate = [this](int alCount) {
    if (alCount == 2) mpEngine->Exit();
  };
  mpEngine->Run();
  EXPECT_EQ(other.mvJournal, (tStringVec{"start", "exit"}));
  EXPECT_EQ(mUpdate.mvJournal.front(), "start");
}

tString ReadFileText(const std::filesystem::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  return tString(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileText(const std::filesystem::path& aPath, const tString& asText) {
  std::ofstream file(aPath, std::ios::binary | std::ios::trunc);
  file << asText;
}

TEST_F(EngineTest, UpdateLog_IsClearedEveryTwentiethStepWhileDefaultIsCurrent) {
  namespace fs = std::filesystem;
  // One folder per process: suites of other build folders may run this test at the same time.
  const fs::path dir = fs::path(testing::TempDir()) / ("engine_update_log_test_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  const fs::path file = "vyke_update.log";
  WriteFileText(file, "old");
  SetUpdateLogActive(true);

  // The step counter is process-wide, so the clears are found, not predicted.
  CreateEngine();
  std::vector<int> vClearedBefore;
  mUpdate.mOnUpdate = [&](int alCount) {
    if (ReadFileText(file).empty()) {
      vClearedBefore.push_back(alCount);
      WriteFileText(file, "old");
    }
    if (alCount == 50) mpEngine->Exit();
  };
  mpEngine->Run();
  ASSERT_GE(vClearedBefore.size(), 2u);
  for (size_t i = 1; i < vClearedBefore.size(); ++i) EXPECT_EQ(vClearedBefore[i] - vClearedBefore[i - 1], 20);

  // Another container is current: more than 20 counted steps pass without a clear.
  mpEngine.reset();
  CreateEngine();
  cUpdateManager* pManager = mpEngine->GetUpdateManager();
  pManager->AddContainer("Menu");
  pManager->AddUpdate("Menu", &mUpdate);
  pManager->SetCurrentContainer("Menu");
  WriteFileText(file, "old");
  mUpdate.mlUpdates = 0;
  mUpdate.mOnUpdate = [&](int alCount) {
    if (alCount == 25) mpEngine->Exit();
  };
  mpEngine->Run();
  EXPECT_EQ(mUpdate.mlUpdates, 25);
  EXPECT_EQ(ReadFileText(file), "old");

  SetUpdateLogActive(false);
  mpEngine.reset();
  fs::current_path(previous);
  fs::remove_all(dir);
}

struct cRefreshCase {
  int mlUpdatesPerSec;
  int mlRefreshRate;
  int mlExpectedSteps;
};

TEST(EngineLoopRules, StepsPerRefresh_FollowTheDisplayRate) {
  const cRefreshCase vCases[] = {{60, 60, 1}, {60, 75, 1}, {60, 30, 2}, {60, 0, 1}, {60, -5, 1}, {5, 60, 1},
                                 {120, 50, 3}};
  for (const cRefreshCase& test : vCases) {
    EXPECT_EQ(cEngine::StepsPerRefresh(test.mlUpdatesPerSec, test.mlRefreshRate), test.mlExpectedSteps)
        << test.mlUpdatesPerSec << " at " << test.mlRefreshRate;
  }
  EXPECT_EQ(cEngine::UsableRefreshRate(0), 60);
  EXPECT_EQ(cEngine::UsableRefreshRate(144), 144);
}

TEST(EngineLoopRules, ThreadCount_IsTheProcessorCountCappedAtEight) {
  EXPECT_EQ(cEngine::GetEngineThreadCount(4), 4);
  EXPECT_EQ(cEngine::GetEngineThreadCount(16), 8);
  EXPECT_EQ(cEngine::GetEngineThreadCount(1), 1);
  EXPECT_EQ(cEngine::GetEngineThreadCount(0), 1);
}

TEST_F(EngineTest, MissingSetup_IsReportedAndTheLoopStillRuns) {
  mpEngine = std::make_unique<cEngine>(nullptr, -1, cEngineInitVars());
  EXPECT_NE(gsLog.find("ERROR: The engine was created without a set-up object"), tString::npos);
  cJournalUpdate update("Editor");
  update.mOnUpdate = [this](int) { mpEngine->Exit(); };
  mpEngine->GetUpdateManager()->AddUpdate("Default", &update);
  mpEngine->Run();
  EXPECT_EQ(update.mlUpdates, 1);
  mpEngine.reset();
  EXPECT_EQ(gsLog.substr(gsLog.size() - 26), "VYKE Exit was successful!\n");
}

}  // namespace
}  // namespace vyke
