#pragma once

#include <cstdint>
#include <utility>

#include "engine/system/BlockAverage.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cAI;
class cFrameRateCounter;
class cGenerate;
class cGraphics;
class cGui;
class cHaptic;
class cInput;
class cJobManager;
class cLipsync;
class cLogicTimer;
class cPhysics;
class cResources;
class cScene;
class cScript;
class cSound;
class cSystem;
class cUpdateManager;
class iLowLevelEngineSetup;
class iTimer;

// The settings a caller fills before creating the engine.
class cEngineInitVars {
 public:
  int mlUpdatesPerSec = 60;
  int mlScreenWidth = -1;
  int mlScreenHeight = -1;
  int mlBpp = 32;
  int mlRefreshRate = 0;
  int mlDisplayMode = 1;
  int mlVideoDriverIndex = 0;
  int mlMultisampling = 0;
  tString msWindowCaption;
  cVector2l mvWindowPosition = cVector2l(-1, -1);
  int mlSoundDevice = -1;
  int mlSoundMaxChannels = 1000;
  int mlSoundSoftwareChannels = 64;
  tString msResourceDirsFile;
  tStringVec mvExtraResourceDirsFiles;
  bool mbResourcesFlag = false;
  // What scripts may hold in all (ScriptMemoryBudget.h).
  int mlScriptMemoryBudgetMiB = 1024;
};

// Owns every engine module and runs the main loop. Created once by the application with its
// set-up object, which it owns and deletes last. Main thread only.
class cEngine {
 public:
  cEngine(iLowLevelEngineSetup* apSetup, int alSetupFlags, const cEngineInitVars& aVars);
  ~cEngine();
  cEngine(const cEngine&) = delete;
  cEngine& operator=(const cEngine&) = delete;

  void Run();
  // Takes effect at the loop's next test of the exit flag.
  void Exit();
  // Exit without an engine at hand: safe from any thread and from a signal handler.
  static void RequestExit();
  // The same, and the frame being drawn is cut short: what it still has to draw is left out,
  // since nobody will see it (the program ends on a termination signal). Signal-safe too.
  static void RequestExitNow();
  static bool IsFrameCutShort();
  bool IsExitRequested() const;

  void ResetLogicTimer();
  // Rates below 1 or above 1000000 are refused with an error.
  void SetUpdatesPerSec(int alUpdatesPerSec);
  int GetUpdatesPerSec() const;
  float GetStepSize() const;

  float GetFPS() const;
  float GetAvgFrameTimeInMS() const;
  float GetMinMS() const;
  float GetMaxMS() const;
  std::pair<float, float> GetFPSMinMax() const;
  std::pair<float, float> GetFrameTimeMinMax() const;
  void SetFPSUpdateRate(float afSec);
  float GetFPSUpdateRate() const;

  float GetFrameTime() const { return mfFrameTime; }
  double GetGameTime() const { return mfGameTime; }
  float GetAvgLogicFrameTimeMS() const { return mLogicTime.Get(); }
  float GetAvgVariableFrameTimeMS() const { return mVariableTime.Get(); }
  float GetAvgRenderFrameTimeMS() const { return mRenderTime.Get(); }
  static uint32_t GetPerFrameUpdateSteps();

  void SetLimitFPS(bool abX) { mbLimitFPS = abX; }
  bool GetLimitFPS() const { return mbLimitFPS; }
  void SetWaitIfAppOutOfFocus(bool abX) { mbWaitIfAppOutOfFocus = abX; }
  bool GetWaitIfAppOutOfFocus() const { return mbWaitIfAppOutOfFocus; }
  void SetSceneRenderFlags(uint32_t alFlags) { mlSceneRenderFlags = alFlags; }
  uint32_t GetSceneRenderFlags() const { return mlSceneRenderFlags; }

  void SetUpdaterPaused(const tString& asContainer, const tString& asUpdate, bool abPaused);
  void SetAllUpdatersPaused(const tString& asContainer, bool abPaused);
  void SetGlobalUpdaterPaused(const tString& asUpdate, bool abPaused);
  void SetAllGlobalUpdatersPaused(bool abPaused);

  cResources* GetResources() const { return mpResources; }
  cSystem* GetSystem() const { return mpSystem; }
  cInput* GetInput() const { return mpInput; }
  cGraphics* GetGraphics() const { return mpGraphics; }
  cScene* GetScene() const { return mpScene; }
  cSound* GetSound() const { return mpSound; }
  cPhysics* GetPhysics() const { return mpPhysics; }
  cAI* GetAI() const { return mpAI; }
  cHaptic* GetHaptic() const { return mpHaptic; }
  cGui* GetGui() const { return mpGui; }
  cGenerate* GetGenerate() const { return mpGenerate; }
  cScript* GetScript() const { return mpScript; }
  cLipsync* GetLipsync() const { return mpLipsync; }
  cUpdateManager* GetUpdateManager() const { return mpUpdateManager; }
  cLogicTimer* GetLogicTimer() const { return mpLogicTimer; }
  cJobManager* GetJobManager() const { return mpJobManager; }
  cFrameRateCounter* GetFrameRateCounter() const { return mpFrameRateCounter; }

  // The processor count capped at 8: the threads of the job manager with its caller.
  static int GetEngineThreadCount(int alProcessors);
  // A display that reports no refresh rate (a virtual display does) is taken as 60 Hz.
  static int UsableRefreshRate(int alReportedRate);
  static int StepsPerRefresh(int alUpdatesPerSec, int alRefreshRate);

 private:
  void Init(iLowLevelEngineSetup* apSetup, int alSetupFlags, const cEngineInitVars& aVars);
  bool HasGraphicsDevice() const;
  bool HasInputFocus() const;

  float mfFrameTime = 0;
  double mfGameTime = 0;
  // Milliseconds per drawn frame, per logic step and per variable update, over blocks of 60.
  cBlockAverage mRenderTime;
  cBlockAverage mLogicTime;
  cBlockAverage mVariableTime;

  iLowLevelEngineSetup* mpSetup = nullptr;
  cUpdateManager* mpUpdateManager = nullptr;
  cLogicTimer* mpLogicTimer = nullptr;
  bool mbSkipLogicThisFrame = false;
  cJobManager* mpJobManager = nullptr;
  cFrameRateCounter* mpFrameRateCounter = nullptr;
  bool mbProfilerActive = true;
  bool mbProfilerKeepSlowest = false;
  iTimer* mpFrameTimer = nullptr;
  bool mbLimitFPS = true;
  uint32_t mlSceneRenderFlags = 0xFFFFFFFFu;
  bool mbSkipFirstFocusWait = true;
  bool mbHadInputFocus = true;
  bool mbWaitIfAppOutOfFocus = false;

  cResources* mpResources = nullptr;
  cSystem* mpSystem = nullptr;
  cInput* mpInput = nullptr;
  cGraphics* mpGraphics = nullptr;
  cScene* mpScene = nullptr;
  cSound* mpSound = nullptr;
  cPhysics* mpPhysics = nullptr;
  cAI* mpAI = nullptr;
  cHaptic* mpHaptic = nullptr;
  cGui* mpGui = nullptr;
  cGenerate* mpGenerate = nullptr;
  cScript* mpScript = nullptr;
  cLipsync* mpLipsync = nullptr;
};

}  // namespace vyke
