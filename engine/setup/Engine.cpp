/*
 * Builds the engine's modules through a set-up object, connects them, runs the main loop and tears
 * everything down again. Init creates the modules first and initialises them afterwards, because
 * their Init calls take pointers to one another. Run then repeats passes: fixed-size logic steps
 * as the logic timer asks for them, one variable update for the steps taken, then a drawn frame,
 * with the phases sent as messages through the update manager. The exit request and the step count
 * belong to the process and not to an engine object, so two engines would share them.
 */
#include "engine/setup/Engine.h"

#include <algorithm>
#include <atomic>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/input/LowLevelInput.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/AI.h"
#include "engine/scene/Scene.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptMemoryBudget.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/script_api/ScriptFileAccess.h"
#include "engine/setup/EngineScriptFunctions.h"
#include "engine/sound/Lipsync.h"
#include "engine/sound/Sound.h"
#include "engine/system/FrameRateCounter.h"
#include "engine/system/Generate.h"
#include "engine/system/Haptic.h"
#include "engine/system/JobManager.h"
#include "engine/system/LogicTimer.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Profiler.h"
#include "engine/system/System.h"
#include "engine/system/Timer.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "engine/world_loading/WorldLoaderVykeMapOld.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"

namespace vyke {

namespace {

const char* const kDashes = "--------------------------------------------------------\n";
constexpr uint64_t kJobRingSize = 1024;
constexpr int kMaxEngineThreads = 8;
constexpr int kFallbackRefreshRate = 60;

// Process-wide state of the main loop. The exit request is lock-free, so that any thread and
// a signal handler may set it.
std::atomic<bool> gbExitRequested{false};
// Stops the build on a platform where the flag would need a lock, on which a signal handler could
// hang.
static_assert(std::atomic<bool>::is_always_lock_free);
// Steps run in the current pass of the loop. Run clears it before the first step, so it reads 0
// during a frame drawn without one.
uint32_t glPerFrameUpdateSteps = 0;
// Counts only while the update log is active, and goes on from its old value when the log is
// switched on again.
uint32_t glUpdateLogStepCount = 0;

// Only logs. Init carries on with the null pointer, which is why later code tests these modules
// before using them.
void ReportMissing(const char* asWhat, bool abExists) {
  if (!abExists) Error("The engine set-up made no %s module\n", asWhat);
}

}  // namespace

// A count below 1 is taken as 1, and 16 processors give 8. Init hands the job manager one thread
// fewer: 4 processors make 3 job threads, 1 makes none.
int cEngine::GetEngineThreadCount(int alProcessors) { return std::clamp(alProcessors, 1, kMaxEngineThreads); }

// Rates of 0 or less, such as the 0 that Run passes when there is no low-level graphics, become
// 60, so StepsPerRefresh does not divide by zero.
int cEngine::UsableRefreshRate(int alReportedRate) {
  return alReportedRate > 0 ? alReportedRate : kFallbackRefreshRate;
}

// Rounds up, so that the logic can keep pace with a slower display: 120 updates at 60 Hz give (120
// + 59) / 60 = 2 steps, 100 updates also give 2, and 60 updates at 144 Hz give 203 / 144 = 1. An
// update rate of 0 still gives 1.
int cEngine::StepsPerRefresh(int alUpdatesPerSec, int alRefreshRate) {
  const int lRate = UsableRefreshRate(alRefreshRate);
  const int lSteps = (alUpdatesPerSec + lRate - 1) / lRate;
  return lSteps > 0 ? lSteps : 1;
}

cEngine::cEngine(iLowLevelEngineSetup* apSetup, int alSetupFlags, const cEngineInitVars& aVars) {
  Init(apSetup, alSetupFlags, aVars);
  // These members get their values after Init, so nothing that Init calls may rely on them.
  mbHadInputFocus = true;
  mbWaitIfAppOutOfFocus = false;
  mbSkipFirstFocusWait = true;
  mbProfilerActive = true;
  mbProfilerKeepSlowest = false;
  mRenderTime = mLogicTime = mVariableTime = cBlockAverage();
}

// Keeps a fixed order: create the modules, read the resource folders, initialise, hand the modules
// to the scripts, then make the updates and timers. A null apSetup is logged and leaves the
// modules it would have made null. The job manager, generate module, update manager and timers are
// made in any case, so Run uses its timers and update manager without a test.
void cEngine::Init(iLowLevelEngineSetup* apSetup, int alSetupFlags, const cEngineInitVars& aVars) {
  mpSetup = apSetup;
  Log("Creating Engine Modules\n");
  Log("%s", kDashes);

  const int lThreads = GetEngineThreadCount(cSystem::GetNumberOfProcessors());
  Log(" Creating job manager with %d threads and %d jobs\n", lThreads - 1, static_cast<int>(kJobRingSize));
  mpJobManager = new cJobManager(static_cast<uint64_t>(lThreads - 1), kJobRingSize);

  if (mpSetup == nullptr) Error("The engine was created without a set-up object; it has no modules\n");
  iLowLevelEngineSetup* pSetup = mpSetup;

  Log(" Creating graphics module\n");
  // Later factories take the results of earlier ones: resources and input need the graphics
  // module, and scene and script take nearly all of them. Moving one of those up would pass a
  // pointer that is not set yet.
  mpGraphics = pSetup ? pSetup->CreateGraphics() : nullptr;
  Log(" Creating system module\n");
  mpSystem = pSetup ? pSetup->CreateSystem() : nullptr;
  Log(" Creating resource module\n");
  mpResources = pSetup ? pSetup->CreateResources(mpGraphics, aVars.mbResourcesFlag) : nullptr;
  Log(" Creating input module\n");
  mpInput = pSetup ? pSetup->CreateInput(mpGraphics) : nullptr;
  Log(" Creating sound module\n");
  mpSound = pSetup ? pSetup->CreateSound() : nullptr;
  Log(" Creating physics module\n");
  mpPhysics = pSetup ? pSetup->CreatePhysics() : nullptr;
  Log(" Creating ai module\n");
  mpAI = pSetup ? pSetup->CreateAI() : nullptr;
  Log(" Creating gui module\n");
  mpGui = pSetup ? pSetup->CreateGui() : nullptr;
  Log(" Creating generate module\n");
  mpGenerate = new cGenerate();
  // This build has no haptic back end, so there is no haptic module.
  Log(" Creating haptic module\n");
  mpHaptic = nullptr;
  Log(" Creating scene module\n");
  mpScene = pSetup ? pSetup->CreateScene(mpGraphics, mpResources, mpSound, mpPhysics, mpSystem, mpAI, mpGui,
                                         mpHaptic, mpGenerate, mpJobManager)
                   : nullptr;
  Log(" Creating script module\n");
  mpScript = pSetup ? pSetup->CreateScript(mpGraphics, mpResources, mpSound, mpPhysics, mpSystem, mpAI, mpGui,
                                           mpHaptic, mpGenerate, lThreads)
                    : nullptr;
  Log(" Creating lipsync module\n");
  mpLipsync = pSetup ? pSetup->CreateLipsync() : nullptr;
  Log("%s\n", kDashes);

  // Without a set-up object one error has been logged already; this spares eleven more that say
  // the same.
  if (pSetup) {
    ReportMissing("graphics", mpGraphics);
    ReportMissing("system", mpSystem);
    ReportMissing("resources", mpResources);
    ReportMissing("input", mpInput);
    ReportMissing("sound", mpSound);
    ReportMissing("physics", mpPhysics);
    ReportMissing("ai", mpAI);
    ReportMissing("gui", mpGui);
    ReportMissing("scene", mpScene);
    ReportMissing("script", mpScript);
    ReportMissing("lipsync", mpLipsync);
  }

  // The module reports unreadable files itself.
  if (mpResources) {
    // The folders must be read before the list of folders open to scripts is copied from them
    // further down.
    mpResources->LoadResourceDirsFile(aVars.msResourceDirsFile, false, false);
    // An empty entry stands for a mod without resource folders: nothing to read.
    for (const tString& sFile : aVars.mvExtraResourceDirsFiles)
      if (!sFile.empty()) mpResources->LoadResourceDirsFile(sFile, true, true);
  }

  if (mpResources) {
    mpResources->Init(mpGraphics, mpSystem, mpSound, mpScene, mpGui, mpPhysics, mpScript, mpLipsync);
    // The map loaders live above the resources, so the engine hands them to its world handler.
    if (cWorldLoaderHandler* pWorldLoaders = mpResources->GetWorldLoaderHandler()) {
      pWorldLoaders->AddLoader(new cWorldLoaderVykeMapOld());
      pWorldLoaders->AddLoader(new cWorldLoaderVykeMapSplit());
    }
  }
  // The result is not needed: a device that cannot open its window ends the program itself.
  if (mpGraphics) {
    mpGraphics->Init(aVars.mlScreenWidth, aVars.mlScreenHeight, aVars.mlBpp, aVars.mlRefreshRate, aVars.mlDisplayMode,
                     aVars.mlMultisampling, aVars.mlVideoDriverIndex, aVars.msWindowCaption, aVars.mvWindowPosition,
                     mpResources, mpJobManager, alSetupFlags);
  }
  if (mpSound) mpSound->Init(mpResources, aVars.mlSoundDevice, aVars.mlSoundMaxChannels, aVars.mlSoundSoftwareChannels);
  if (mpPhysics) mpPhysics->Init(mpResources);
  if (mpAI) mpAI->Init();
  if (mpGui) mpGui->Init(mpResources, mpGraphics, mpSound, mpScene, mpInput);
  mpGenerate->Init(mpResources, mpGraphics);
  // Both calls come before the script module's Init, so whatever it registers or runs there can
  // already reach the modules.
  SetEngineScriptModules(
      cEngineScriptModules{this, mpScene, mpInput, mpResources, mpPhysics, mpGraphics, mpSound, mpGui, mpAI, mpGenerate});
  SetEngineFunctionsRegistrar(&RegisterEngineScriptFunctions);
  // Scripts change and list files only inside the resource directories; a game adds its user
  // folder through cScriptFileAccess.
  if (mpResources) {
    // The paths are copied once, so a resource folder added later does not become open to scripts
    // by itself.
    tWStringVec vScriptFolders;
    for (const cResourceDirectory& dir : mpResources->GetResourceDirs()) vScriptFolders.push_back(dir.msPath);
    cScriptFileAccess::SetAllowedFolders(vScriptFolders);
  }
  // Turns mebibytes into bytes: 64 gives 64 * 1048576 = 67108864. The value is widened before the
  // shift, because 2048 << 20 no longer fits a 32-bit int. Settings below 1 count as 1.
  SetScriptMemoryBudget(uint64_t(std::max(aVars.mlScriptMemoryBudgetMiB, 1)) << 20);
  if (mpScript) mpScript->Init(this);
  // Default objects are GPU objects: without an initialised device there is no context to make them in.
  if (HasGraphicsDevice()) mpGraphics->GetLowLevel()->InitDefaultObjects(mpGraphics);

  Log("Initializing Game Module\n");
  Log("%s", kDashes);
  Log(" Adding engine updates\n");
  mpUpdateManager = new cUpdateManager();
  // Modules are added in this order, input first and script last, and missing ones are skipped.
  // System, generate and lipsync are not in the list.
  iUpdateable* vGlobalUpdates[] = {mpInput, mpPhysics, mpScene, mpGraphics, mpSound, mpAI, mpGui, mpResources, mpScript};
  for (iUpdateable* pUpdate : vGlobalUpdates) {
    if (pUpdate) mpUpdateManager->AddGlobalUpdate(pUpdate);
  }
  // The container is added before it is made current. Run compares against the same name before it
  // clears the update log, so the two must stay alike.
  mpUpdateManager->AddContainer("Default");
  mpUpdateManager->SetCurrentContainer("Default");

  // The loop and the getters use the timer without a null test, so one is made even without a
  // system module.
  mpLogicTimer = mpSystem ? mpSystem->CreateLogicTimer(aVars.mlUpdatesPerSec)
                          : new cLogicTimer(aVars.mlUpdatesPerSec, nullptr);

  // Both flags outlive an engine: left standing from an earlier one, they would end the next Run
  // before its first pass and keep its frames from being drawn.
  gbExitRequested = false;
  iRenderer::SetFrameCutShort(false);
  mfGameTime = 0;
  mbLimitFPS = true;
  mlSceneRenderFlags = 0xFFFFFFFFu;

  mpFrameRateCounter = new cFrameRateCounter(mpSystem ? mpSystem->GetLowLevel() : nullptr);
  mpFrameTimer = cSystem::CreateTimer();

  Log("%s\n", kDashes);
  Log("User Initialization\n");
  Log("%s", kDashes);
}

// Takes things down from users to what they use: default objects while the device still exists,
// then the loop's helpers, the modules, the job manager and last the set-up object, which the
// engine owns. Deleting a null pointer does nothing, so missing modules need no test.
cEngine::~cEngine() {
  Log("%s\n", kDashes);
  // Scripts run after this find no module left.
  if (GetEngineScriptModules().mpEngine == this) {
    // Cleared only while the entry is still this engine's own; if another engine has put its
    // modules there since, its scripts keep them.
    SetEngineScriptModules(cEngineScriptModules());
    cScriptFileAccess::SetAllowedFolders({});
  }

  if (HasGraphicsDevice()) mpGraphics->GetLowLevel()->DestroyDefaultObjects(mpGraphics);

  delete mpLogicTimer;
  delete mpFrameRateCounter;
  delete mpFrameTimer;
  delete mpUpdateManager;

  delete mpScript;
  delete mpGui;
  delete mpGenerate;
  delete mpScene;
  delete mpHaptic;
  delete mpInput;
  delete mpSound;
  delete mpGraphics;
  delete mpResources;
  delete mpPhysics;
  delete mpAI;
  delete mpSystem;
  delete mpLipsync;

  // Comes after the modules, because the scene and graphics were given the job manager and may use
  // it until they are deleted.
  mpJobManager->Shutdown();
  delete mpJobManager;

  Log(" Deleting game setup provided by user\n");
  delete mpSetup;

  Log("VYKE Exit was successful!\n");
}

// Each test relies on the one before, so their order matters. Init and the destructor both ask
// this, which keeps the making and destroying of the default objects paired.
bool cEngine::HasGraphicsDevice() const {
  return mpGraphics && mpGraphics->GetLowLevel() && mpGraphics->IsLowLevelInitialized();
}

// Without low-level input the focus counts as present; otherwise the focus wait in Run could be
// ended only by an exit request.
bool cEngine::HasInputFocus() const {
  iLowLevelInput* pLowLevel = mpInput ? mpInput->GetLowLevel() : nullptr;
  return pLowLevel ? pLowLevel->HasInputFocus() : true;
}

// Blocks until an exit is requested. The request is looked at between passes and between logic
// steps, so the pass under way still sends its remaining messages. If the request comes before the
// first pass, OnStart and OnExit are sent with nothing between them.
void cEngine::Run() {
  Log("%s\n", kDashes);
  mpUpdateManager->RunMessageToAll(eUpdateableMessage_OnStart, 0);

  mpLogicTimer->Reset();
  // The first pass runs no logic step. Its frame is drawn all the same, because
  // bSteppedSinceLastDraw starts out true.
  mbSkipLogicThisFrame = true;
  const uint32_t lStartTime = cSystem::GetApplicationTime();

  Log("Game Running\n");
  Log("%s", kDashes);

  mfFrameTime = 0;
  mpFrameTimer->Start();

  uint64_t lDrawnFrames = 0;
  // Starts above the limit of 3000 tested at the end of the loop, so the first drawn frame already
  // resets the logic timer.
  int lTimerResyncCountdown = 10000;
  bool bSteppedSinceLastDraw = true;
  iLowLevelGraphics* pLowLevelGraphics = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  iLowLevelInput* pLowLevelInput = mpInput ? mpInput->GetLowLevel() : nullptr;

  while (!gbExitRequested) {
    ProfilerFrameStep(mbProfilerActive, mbProfilerKeepSlowest);

    if (mbWaitIfAppOutOfFocus) {
      // The first pass with waiting switched on goes ahead even without focus, so a window opened
      // in the background still gets one pass before the loop halts.
      if (mbSkipFirstFocusWait) {
        mbSkipFirstFocusWait = false;
      } else {
        while (!HasInputFocus() && !gbExitRequested) {
          cSystem::Sleep(100);
          // Pumps the window events, so focus can come back.
          if (mpInput) mpInput->Update(0.1f);
          // A close request (the window's, or Ctrl+C and SIGTERM) ends the wait: the updates
          // decide what it does, so it is kept for their next input update.
          if (pLowLevelInput && pLowLevelInput->CheckWindowEvent(0)) {
            pLowLevelInput->KeepCloseRequest();
            break;
          }
        }
      }
    }

    const int lUpdatesPerSec = mpLogicTimer->GetUpdatesPerSec();
    const int lRefreshRate = UsableRefreshRate(pLowLevelGraphics ? pLowLevelGraphics->GetRefreshRate() : 0);
    // Also used below to decide whether a pass without a step is drawn. With 60 updates at 120 Hz
    // this is 1, and 120 % (60 / 1) = 0, so such a pass draws nothing; at 144 Hz the remainder is
    // 24 and the frame is drawn.
    const int lStepsPerRefresh = StepsPerRefresh(lUpdatesPerSec, lRefreshRate);

    const uint64_t lPassStart = cSystem::GetApplicationTimeMicroSecs();
    glPerFrameUpdateSteps = 0;

    bool bWantStep = mpLogicTimer->WantUpdate(lStepsPerRefresh);
    // The skip flag is tested before each step, so a ResetLogicTimer called inside an update ends
    // the steps of this pass once the current one is done.
    while (bWantStep && !gbExitRequested && !mbSkipLogicThisFrame) {
      const uint32_t lStepStart = cSystem::GetApplicationTime();
      // Read once for the step, so both messages and the game time use the same value even if an
      // update changes the rate.
      const float fStepSize = mpLogicTimer->GetStepSize();
      mpUpdateManager->RunMessage(eUpdateableMessage_Update, fStepSize);
      mpUpdateManager->RunMessage(eUpdateableMessage_PostUpdate, fStepSize);
      ++glPerFrameUpdateSteps;
      bSteppedSinceLastDraw = true;

      const bool bHasFocus = HasInputFocus();
      // Compared with the focus at the end of the previous step, so the loss is reported when it
      // happens and not again on each step without focus.
      if (mbHadInputFocus && !bHasFocus) mpUpdateManager->RunMessage(eUpdateableMessage_AppLostInputFocus, 0);
      // The focus the desktop gives back counts also when it left and came back within one step
      // (the window covered a moment), which the focus flag alone never shows.
      const bool bGained = !mbHadInputFocus || (pLowLevelInput && pLowLevelInput->CheckFocusGained());
      if (bHasFocus && bGained) mpUpdateManager->RunMessage(eUpdateableMessage_AppGotInputFocus, 0);
      mbHadInputFocus = bHasFocus;

      if (pLowLevelInput && pLowLevelInput->CheckDeviceWasPlugged()) {
        mpUpdateManager->RunMessage(eUpdateableMessage_AppDeviceWasPlugged, 0);
      }
      if (pLowLevelInput && pLowLevelInput->CheckDeviceWasRemoved()) {
        mpUpdateManager->RunMessage(eUpdateableMessage_AppDeviceWasRemoved, 0);
      }

      if (IsUpdateLogActive()) {
        ++glUpdateLogStepCount;
        // Only steps 20, 40, 60 and so on can clear the log. If another container is current at
        // step 20, nothing is cleared and the next chance is step 40.
        if (glUpdateLogStepCount % 20 == 0 && mpUpdateManager->GetCurrentContainerName() == "Default") {
          ClearUpdateLog();
        }
      }

      // Game time grows by whole steps and not by the clock, so a pass without steps leaves it
      // standing.
      mfGameTime += fStepSize;

      mLogicTime.Add(cSystem::GetApplicationTime() - lStepStart);

      bWantStep = mpLogicTimer->WantUpdate(lStepsPerRefresh);
    }
    mpLogicTimer->EndUpdateLoop();
    // Cleared after the steps, so a reset asked for later in the pass, such as while drawing,
    // holds back the steps of the next one.
    mbSkipLogicThisFrame = false;

    if (glPerFrameUpdateSteps > 0) {
      const uint32_t lVariableStart = cSystem::GetApplicationTime();
      // Sent once however many steps ran: 3 steps of 0.02 s give one update of 0.06 s.
      mpUpdateManager->RunMessage(eUpdateableMessage_VariableUpdate,
                                  static_cast<float>(glPerFrameUpdateSteps) * mpLogicTimer->GetStepSize());
      mVariableTime.Add(cSystem::GetApplicationTime() - lVariableStart);
      // Measured from the start of the pass, so it includes the variable update, while mLogicTime
      // takes each step by itself. The factor turns microseconds into milliseconds.
      mpFrameRateCounter->AddLogicTime(static_cast<float>(cSystem::GetApplicationTimeMicroSecs() - lPassStart) *
                                       0.001f);
      mpFrameRateCounter->AddLogicSteps(static_cast<float>(glPerFrameUpdateSteps));
    }

    // A display that refreshes at a multiple of the logic rate gets no frame without a step.
    if (mbLimitFPS && !bSteppedSinceLastDraw && lRefreshRate % (lUpdatesPerSec / lStepsPerRefresh) == 0) continue;

    const uint64_t lDrawStartMicro = cSystem::GetApplicationTimeMicroSecs();
    const uint32_t lDrawStart = cSystem::GetApplicationTime();
    // Stopped and restarted only when a frame is drawn, so the frame time runs from one drawn
    // frame to the next and includes the passes between them that drew nothing.
    mpFrameTimer->Stop();
    mfFrameTime = static_cast<float>(mpFrameTimer->GetElapsedTime() * 0.000001);
    mpFrameTimer->Start();

    mpUpdateManager->RunMessage(eUpdateableMessage_OnDraw, mfFrameTime);
    // A frame cut short (the program ends on a signal) draws and shows nothing more.
    if (mpScene && !IsFrameCutShort()) mpScene->Render(mfFrameTime, mlSceneRenderFlags);
    mpUpdateManager->RunMessage(eUpdateableMessage_OnPostSceneDraw, mfFrameTime);
    if (pLowLevelGraphics) pLowLevelGraphics->BackEndHook52();

    ++lDrawnFrames;
    bSteppedSinceLastDraw = false;

    // Taken before SwapBuffers, so time spent waiting in the swap does not count as render time.
    mRenderTime.Add(cSystem::GetApplicationTime() - lDrawStart);
    mpFrameRateCounter->AddRenderTime(static_cast<float>(cSystem::GetApplicationTimeMicroSecs() - lDrawStartMicro) *
                                      0.001f);

    // Asked again, because RequestExitNow may have been called during rendering; the unfinished
    // picture is then not shown.
    if (pLowLevelGraphics && !IsFrameCutShort()) pLowLevelGraphics->SwapBuffers();
    mpUpdateManager->RunMessage(eUpdateableMessage_OnPostBufferSwap, 0);
    mpFrameRateCounter->Update();

    // Counts drawn frames. From 0 it takes 3001 frames to pass the limit, so a reset comes on
    // every 3002nd frame, about every 50 seconds at 60 frames a second.
    if (lTimerResyncCountdown > 3000) {
      lTimerResyncCountdown = 0;
      mpLogicTimer->Reset();
    } else {
      ++lTimerResyncCountdown;
    }
  }

  Log("%s\n", kDashes);
  Log("Statistics\n");
  Log("%s", kDashes);
  const double fSeconds = static_cast<double>(cSystem::GetApplicationTime() - lStartTime) * 0.001;
  // A run shorter than the clock's millisecond logs a rate of 0 rather than an infinite one.
  Log(" Medium framerate: %f\n", fSeconds > 0 ? static_cast<double>(lDrawnFrames) / fSeconds : 0.0);
  Log("%s\n", kDashes);
  Log("User Exit\n");
  Log("%s", kDashes);

  mpUpdateManager->RunMessageToAll(eUpdateableMessage_OnExit, 0);
}

// Only raises the flag, so the call returns at once and the current pass is still drawn.
void cEngine::Exit() { gbExitRequested = true; }
void cEngine::RequestExit() { gbExitRequested = true; }
void cEngine::RequestExitNow() {
  // Raised before the exit request, so a loop that ends because of this call finds the frame
  // already marked as cut short.
  iRenderer::SetFrameCutShort(true);
  gbExitRequested = true;
}
bool cEngine::IsFrameCutShort() { return iRenderer::IsFrameCutShort(); }
bool cEngine::IsExitRequested() const { return gbExitRequested; }

// Called inside a logic step, this ends the steps of the current pass; called while drawing, it
// skips those of the next.
void cEngine::ResetLogicTimer() {
  mpLogicTimer->Reset();
  mbSkipLogicThisFrame = true;
}

// Run reads the rate anew at the start of each pass, so its steps per refresh follow a change from
// the next pass on.
void cEngine::SetUpdatesPerSec(int alUpdatesPerSec) { mpLogicTimer->SetUpdatesPerSec(alUpdatesPerSec); }
int cEngine::GetUpdatesPerSec() const { return mpLogicTimer->GetUpdatesPerSec(); }
float cEngine::GetStepSize() const { return mpLogicTimer->GetStepSize(); }

// The counter behind this and the getters below is fed by Run: logic time only from passes with a
// step, render time only from drawn frames.
float cEngine::GetFPS() const { return mpFrameRateCounter->GetFPS(); }
float cEngine::GetAvgFrameTimeInMS() const { return mpFrameRateCounter->GetAvgFrameTimeInMS(); }
float cEngine::GetMinMS() const { return mpFrameRateCounter->GetMinMS(); }
float cEngine::GetMaxMS() const { return mpFrameRateCounter->GetMaxMS(); }
std::pair<float, float> cEngine::GetFPSMinMax() const { return mpFrameRateCounter->GetFPSMinMax(); }
std::pair<float, float> cEngine::GetFrameTimeMinMax() const { return mpFrameRateCounter->GetFrameTimeMinMax(); }
void cEngine::SetFPSUpdateRate(float afSec) { mpFrameRateCounter->SetUpdateRate(afSec); }
float cEngine::GetFPSUpdateRate() const { return mpFrameRateCounter->GetUpdateRate(); }

// Run counts a step after its messages, so an update that asks during the first step of a pass
// gets 0, and during the second 1.
uint32_t cEngine::GetPerFrameUpdateSteps() { return glPerFrameUpdateSteps; }

void cEngine::SetUpdaterPaused(const tString& asContainer, const tString& asUpdate, bool abPaused) {
  mpUpdateManager->SetUpdaterPaused(asContainer, asUpdate, abPaused);
}
void cEngine::SetAllUpdatersPaused(const tString& asContainer, bool abPaused) {
  mpUpdateManager->SetAllUpdatersPaused(asContainer, abPaused);
}
void cEngine::SetGlobalUpdaterPaused(const tString& asUpdate, bool abPaused) {
  mpUpdateManager->SetGlobalUpdaterPaused(asUpdate, abPaused);
}
// The global updates include the modules that Init added, input among them, so this reaches
// further than pausing a single container.
void cEngine::SetAllGlobalUpdatersPaused(bool abPaused) { mpUpdateManager->SetAllGlobalUpdatersPaused(abPaused); }

}  // namespace vyke
