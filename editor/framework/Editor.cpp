#include "editor/framework/Editor.h"

#include "editor/framework/EdLayoutViewport.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdDirectoryHandler.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdFunction.h"
#include "editor/framework/EdInputHandler.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdModInfo.h"
#include "editor/framework/EdPreferences.h"
#include "editor/framework/EdTaskHandler.h"
#include "editor/framework/EdThumbnailBuilder.h"
#include "editor/framework/EdVar.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SignalHandler.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

const char* const kCloseWindowAction = "SystemMessage.CloseWindow";

// A termination signal ends the editor without asking anyone, in whatever state it is: the
// handler asks the main loop to end and the frame being drawn to leave out what it has not drawn
// yet, and a watchdog thread ends the program at once only when its main thread is held, as when a
// frame does not finish. An orderly end that is under way is never cut for being slow (a busy
// machine, a disk that takes seconds to sync): only one that has not finished kOrderlyEndBoundMs
// after the signal, which no healthy end comes near, is cut, and the watchdog says where it was.
volatile std::sig_atomic_t gbTerminationSignal = 0;
struct sigaction gPreviousActions[2];
const int kTerminationSignals[2] = {SIGINT, SIGTERM};
bool gbSignalsWatched = false;
constexpr int64_t kOrderlyEndBoundMs = 30000;
// The main thread counts as held once it has given no sign of life for this many times its
// longest recent pause between two signs, within these bounds: a frame that is merely slow on a
// busy machine still ends in order, a held one is not waited for.
constexpr int64_t kHeldPauseFactor = 3, kMinHeldMs = 400, kMaxHeldMs = 600;
// A quiet main thread whose process still runs (a frame drawn slowly by the driver's threads on
// a busy machine, a long step of its own) is slow, not held: held means the process also used
// less than this share of one processor over the quiet time, and the main thread was seen asleep
// in most of it and never waiting on the disk (a page read back in, a write held back while the
// disk is busy: progress that takes no processor time), nor mostly waiting for a processor (its
// turn comes late on a machine wanted many times over). A held process only wakes now and then
// (a sound thread, a poll); a drawing one uses a large share even at four times as many runnable
// threads as processors.
constexpr int64_t kHeldCpuPercent = 5;
// The held time stretches with the machine's busyness up to this many times.
constexpr int64_t kMaxBusyFactor = 8;
// Posted by the handler (sem_post may be called there); the watchdog waits on it.
sem_t gWatchdogWake;
std::once_flag gWatchdogStarted;
// Signs of life of the main thread, on the steady clock in ms: the last one, and the longest
// pause between two of them over the last one to two seconds.
std::atomic<int64_t> glLastMainBeatMs{0};
std::atomic<int64_t> glRecentMainPauseMs{0};
// Set by the main thread once it has taken up the signal and goes to its orderly end.
std::atomic<bool> gbOrderlyEndUnderWay{false};
// Set once the program's own end is complete (iEditor::NoteProgramEnded).
std::atomic<bool> gbProgramEnded{false};
// What the orderly end is doing (iEditor::NoteOrderlyEndStep): static texts only, read by the
// watchdog when it has to cut the end.
std::atomic<const char*> gpOrderlyEndStep{"ending the main loop"};
// "/proc/self/task/<main thread>/stat", made on the main thread before any signal: the watchdog
// reads the main thread's state there without formatting anything.
char gsMainThreadStat[64] = "";
// "/proc/self/task/<main thread>/wchan": where in the kernel the main thread waits.
char gsMainThreadWait[64] = "";

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t ClockUs(clockid_t aClock) {
  timespec time {};
  if (clock_gettime(aClock, &time) != 0) return 0;
  return int64_t(time.tv_sec) * 1000000 + time.tv_nsec / 1000;
}

// The processor time of the process's other threads, in microseconds (watchdog thread only).
int64_t OthersCpuUs() { return ClockUs(CLOCK_PROCESS_CPUTIME_ID) - ClockUs(CLOCK_THREAD_CPUTIME_ID); }

// Reads a small file of /proc into the buffer with system calls only (no allocation); the length
// read, 0 when it could not be read.
size_t ReadProcFile(const char* asPath, char* apBuffer, size_t alSize) {
  if (asPath[0] == '\0' || alSize == 0) return 0;
  const int lFd = open(asPath, O_RDONLY | O_CLOEXEC);
  if (lFd < 0) return 0;
  const ssize_t lRead = read(lFd, apBuffer, alSize - 1);
  close(lFd);
  const size_t lLength = lRead > 0 ? size_t(lRead) : 0;
  apBuffer[lLength] = '\0';
  return lLength;
}

// The main thread's scheduling state: the letter that follows the closing bracket of its name in
// its stat file ('R' running or waiting for a processor, 'S' asleep, 'D' waiting on the disk or on
// memory being paged in), '?' when unknown. The watchdog thread only.
char MainThreadState() {
  char vText[512];
  const size_t lLength = ReadProcFile(gsMainThreadStat, vText, sizeof(vText));
  const char* pClose = nullptr;
  for (size_t i = 0; i < lLength; ++i) {
    if (vText[i] == ')') pClose = vText + i;
  }
  return pClose && pClose + 2 < vText + lLength ? pClose[2] : '?';
}

// How many times over the processors are wanted right now: the threads running or waiting for a
// processor (the fourth field of /proc/loadavg, "running/all") per processor, at least 1.
int64_t MachineBusyFactor(int64_t alProcessors) {
  char vText[128];
  const size_t lLength = ReadProcFile("/proc/loadavg", vText, sizeof(vText));
  int lFields = 0;
  int64_t lRunnable = 0;
  for (size_t i = 0; i < lLength; ++i) {
    if (vText[i] == ' ') {
      ++lFields;
    } else if (lFields == 3) {
      if (vText[i] < '0' || vText[i] > '9') break;
      lRunnable = lRunnable * 10 + (vText[i] - '0');
    }
  }
  return std::max<int64_t>(1, lRunnable / std::max<int64_t>(1, alProcessors));
}

// Where in the kernel the main thread waits, into the buffer ("" when unknown, "0" when it does
// not wait). System calls only.
const char* MainThreadWaitsIn(char (&avBuffer)[64]) {
  ReadProcFile(gsMainThreadWait, avBuffer, sizeof(avBuffer));
  for (char* p = avBuffer; *p; ++p) {
    if (*p == '\n') *p = '\0';
  }
  return avBuffer;
}

// Main thread only.
void NoteMainThreadBeat() {
  static int64_t lBucketStart = 0, lBucketMax = 0, lPreviousBucketMax = 0;
  const int64_t lNow = SteadyMs();
  const int64_t lLast = glLastMainBeatMs.load(std::memory_order_relaxed);
  if (lNow - lBucketStart >= 1000) {
    lPreviousBucketMax = lBucketMax;
    lBucketMax = 0;
    lBucketStart = lNow;
  }
  if (lLast > 0) lBucketMax = std::max(lBucketMax, lNow - lLast);
  glRecentMainPauseMs.store(std::max(lBucketMax, lPreviousBucketMax), std::memory_order_relaxed);
  glLastMainBeatMs.store(lNow, std::memory_order_relaxed);
}

void OnTerminationSignal(int alSignal) {
  if (gbTerminationSignal == 0) {
    gbTerminationSignal = alSignal;
    cEngine::RequestExitNow();
    sem_post(&gWatchdogWake);
  }
  for (int i = 0; i < 2; ++i) {
    if (kTerminationSignals[i] != alSignal) continue;
    // A handler that was there before is still told.
    const struct sigaction& previous = gPreviousActions[i];
    if (previous.sa_flags & SA_SIGINFO) continue;
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) previous.sa_handler(alSignal);
  }
}

// Writes the texts one after the other to the standard error, then a line end (no allocation).
void WriteStderrLine(std::initializer_list<const char*> avTexts) {
  for (const char* pText : avTexts) {
    size_t lLength = 0;
    while (pText[lLength] != '\0') ++lLength;
    ssize_t lWritten = write(STDERR_FILENO, pText, lLength);
    (void)lWritten;
  }
  ssize_t lWritten = write(STDERR_FILENO, "\n", 1);
  (void)lWritten;
}

// A whole number as text into the buffer (no allocation); returns the buffer.
const char* NumberText(int64_t alValue, char (&avBuffer)[24]) {
  char* pEnd = avBuffer + sizeof(avBuffer) - 1;
  *pEnd = '\0';
  char* p = pEnd;
  const bool bNegative = alValue < 0;
  uint64_t lValue = bNegative ? uint64_t(0) - uint64_t(alValue) : uint64_t(alValue);
  do {
    *--p = char('0' + lValue % 10);
    lValue /= 10;
  } while (lValue != 0 && p > avBuffer + 1);
  if (bNegative) *--p = '-';
  return p;
}

void RunWatchdog() {
  while (sem_wait(&gWatchdogWake) != 0) {
    if (errno != EINTR) return;
  }
  const int64_t lSignalMs = SteadyMs();
  // The process's processor time and whether the main thread waited on the disk, sampled every
  // tick into a ring that spans more than the longest held time (no allocation here: the held
  // main thread may hold the allocator's lock).
  constexpr int kTickMs = 10;
  struct tSample {
    int64_t mlMs, mlCpuUs;
    char mcMainState;
  };
  std::array<tSample, 1024> vSamples;
  size_t lSamples = 0;
  const int64_t lProcessors = std::max<long>(1, sysconf(_SC_NPROCESSORS_ONLN));
  int64_t lProgramEndedMs = -1;
  int64_t lHeldAfterMs = -1;
  for (;;) {
    const int64_t lNow = SteadyMs();
    vSamples[lSamples++ % vSamples.size()] = {lNow, OthersCpuUs(), MainThreadState()};
    if (lNow - lSignalMs >= kOrderlyEndBoundMs) break;
    // The runtime's teardown after the program's own end gets as long as a held main thread
    // would, so that the process is gone as soon as it would be then.
    if (lProgramEndedMs < 0 && gbProgramEnded.load()) lProgramEndedMs = lNow;
    if (lProgramEndedMs >= 0 && lNow - lProgramEndedMs >= kMaxHeldMs) break;
    if (!gbOrderlyEndUnderWay.load()) {
      // A main thread that waited idle before the signal (a window without focus) is counted
      // from the signal on. On a machine whose processors are wanted several times over every
      // wait stretches as many times (the main thread's turn, the display server's answer), and so
      // does the time it is given.
      const int64_t lQuietSince = std::max(lSignalMs, glLastMainBeatMs.load(std::memory_order_relaxed));
      const int64_t lHeldMs =
          std::clamp(kHeldPauseFactor * glRecentMainPauseMs.load(std::memory_order_relaxed), kMinHeldMs, kMaxHeldMs) *
          std::min<int64_t>(kMaxBusyFactor, MachineBusyFactor(lProcessors));
      if (lNow - lQuietSince >= lHeldMs) {
        // Over the last lHeldMs (or since the signal, when that is shorter), from the newest sample
        // back to the last one at or before the span's start, or the oldest one kept: the process
        // used under kHeldCpuPercent of a processor, the main thread was never seen waiting on the
        // disk and mostly seen asleep (one that waits for its turn on a processor is not held).
        const size_t lKept = std::min(lSamples, vSamples.size());
        const tSample& last = vSamples[(lSamples - 1) % vSamples.size()];
        const tSample* pFirst = &last;
        int64_t lSeen = 0, lAsleep = 0;
        bool bDisk = false;
        for (size_t i = 0; i < lKept; ++i) {
          pFirst = &vSamples[(lSamples - 1 - i) % vSamples.size()];
          ++lSeen;
          if (pFirst->mcMainState == 'S') ++lAsleep;
          if (pFirst->mcMainState == 'D') bDisk = true;
          if (pFirst->mlMs <= lNow - lHeldMs) break;
        }
        const int64_t lSpanMs = last.mlMs - pFirst->mlMs;
        if (lSpanMs >= lHeldMs / 2 && !bDisk && lAsleep * 4 >= lSeen * 3 &&
            (last.mlCpuUs - pFirst->mlCpuUs) * 100 < lSpanMs * 1000 * kHeldCpuPercent) {
          lHeldAfterMs = lNow - lQuietSince;
          break;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
  }
  // The program's own end is complete and only the runtime's teardown outlasted the time (on a
  // busy machine, a sanitizer's leak check): nothing is lost by ending it now, and it ended in
  // order.
  if (gbProgramEnded.load()) _exit(0);
  // Still here: the main thread is held (a frame that does not finish, a wait that does not
  // end), or the orderly end never finished. Nothing that may hold a lock is called any more.
  char vNumber[24];
  if (lHeldAfterMs >= 0) {
    char vWait[64];
    MainThreadWaitsIn(vWait);
    WriteStderrLine({"The program did not end in time after a termination signal and is ended at once: its main "
                     "thread gave no sign of life for ",
                     NumberText(lHeldAfterMs, vNumber), " ms and the process ran idle (the main thread waits in '",
                     vWait, "')"});
  } else {
    WriteStderrLine({"The orderly end did not finish within ", NumberText(kOrderlyEndBoundMs / 1000, vNumber),
                     " s of a termination signal and is cut short while ",
                     gbOrderlyEndUnderWay.load() ? gpOrderlyEndStep.load() : "the main loop still ran"});
  }
  _exit(128 + gbTerminationSignal);
}

void StartWatchdog() {
  std::call_once(gWatchdogStarted, [] {
    if (sem_init(&gWatchdogWake, 0, 0) != 0) {
      Error("Could not set up the end of the program on a termination signal\n");
      return;
    }
    try {
      // It lives as long as the process: idle in its wait until a signal comes.
      std::thread(RunWatchdog).detach();
    } catch (const std::exception& e) {
      Error("Could not start the termination watchdog: %s\n", e.what());
    }
  });
}

void WatchTerminationSignals() {
  if (gbSignalsWatched) return;
  if (gsMainThreadStat[0] == '\0') {
    const long lMainThread = long(syscall(SYS_gettid));
    snprintf(gsMainThreadStat, sizeof(gsMainThreadStat), "/proc/self/task/%ld/stat", lMainThread);
    snprintf(gsMainThreadWait, sizeof(gsMainThreadWait), "/proc/self/task/%ld/wchan", lMainThread);
  }
  StartWatchdog();
  for (int i = 0; i < 2; ++i) InstallSignalHandler(kTerminationSignals[i], OnTerminationSignal, &gPreviousActions[i]);
  gbSignalsWatched = true;
}

void UnwatchTerminationSignals() {
  if (!gbSignalsWatched) return;
  for (int i = 0; i < 2; ++i) {
    struct sigaction current {};
    sigaction(kTerminationSignals[i], nullptr, &current);
    // A handler set since then stays.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == OnTerminationSignal) {
      sigaction(kTerminationSignals[i], &gPreviousActions[i], nullptr);
    }
  }
  gbSignalsWatched = false;
}

// A new XML document: through the resources module once the engine exists.
std::unique_ptr<iXmlDocument> NewXmlDocument(cEngine* apEngine, const tString& asRoot) {
  if (apEngine && apEngine->GetResources()) {
    return std::unique_ptr<iXmlDocument>(apEngine->GetResources()->CreateXmlDocument(asRoot));
  }
  return std::make_unique<cXmlDocumentTiny>(asRoot);
}

}  // namespace

iEditor::iEditor(const tString& asName, const tString& asCaption, int alWindowMode)
    : iUpdateable(asName),
      iEdModule(nullptr, u"Editor"),
      msEditorName(asName),
      msCaption(asCaption),
      mlWindowMode(alWindowMode),
      msUserId(cString::To8Char(cSystem::GetUserName() + u"@" + cSystem::GetComputerName())) {}

iEditor::~iEditor() {
  mbShuttingDown = true;
  if (gpSingleton == this) {
    gpSingleton = nullptr;
    UnwatchTerminationSignals();
  }
  mpTaskHandler.reset();
  for (iEdModule* pModule : mvModules) delete pModule;
  mvModules.clear();
  mpThumbnailBuilder.reset();
  cEdVarEnum::DestroyGlobalEnums();
}

// ---- Start-up ----

cEngine* iEditor::Init(cEngine* apEngine) {
  const uint32_t lStartTime = cSystem::GetApplicationTime();
  CreateModules();
  LoadGlobalConfig();
  LoadLocalConfig();
  RotateLog();
  SetUpdateLogActive(true);

  mpEngine = apEngine;
  const bool bCreateEngine = mpEngine == nullptr;
  if (bCreateEngine) {
    cEngineInitVars vars;
    vars.mlScreenWidth = mpConfigHandler->mvScreenSize.x;
    vars.mlScreenHeight = mpConfigHandler->mvScreenSize.y;
    vars.mlDisplayMode = mlWindowMode;
    vars.mlScriptMemoryBudgetMiB = mpConfigHandler->mlScriptMemoryBudgetMiB;
    vars.msWindowCaption = msCaption;
    vars.msResourceDirsFile = "resources.cfg";

    cRendererDeferred::mShadowMapQuality = static_cast<eShadowMapQuality>(
        std::clamp(mpConfigHandler->mlShadowQuality, static_cast<int>(eShadowMapQuality_Low),
                   static_cast<int>(eShadowMapQuality_High)));
    cRendererDeferred::mlSSAOBufferSizeDiv = 2;
    cRendererDeferred::mfSSAODepthDifference = 0.0625f;
    cRendererDeferred::mfSSAORadius = 0.25f;

    SetEngineEditorMode();
    gbKeepVertexCpuData = true;
    cMeshLoaderCollada::SetShowBrokenMeshes(false);

    // Before the engine, whose window layer then leaves the signals to this handler.
    if (gpSingleton == this) WatchTerminationSignals();
    if (!msWipModPath.empty()) SetUpWorkInProgressMod(vars);

    mpEngine = CreateEngine(0, -1, vars);
    if (mpEngine == nullptr) {
      Error("Could not create the engine\n");
      return nullptr;
    }
    mpEngine->GetUpdateManager()->AddUpdate("Default", this);
    ApplyEngineSettings(mpEngine);
  }

  // The editor draws every pass, whether or not a logic step ran.
  mpEngine->SetLimitFPS(false);
  if (mpEngine->GetPhysics()) mpEngine->GetPhysics()->LoadSurfaceData("materials.cfg");
  if (mpEngine->GetScene()) mpEngineViewport = mpEngine->GetScene()->CreateViewport(nullptr, nullptr, true);

  SetUpObjectIndexCategories();
  CreateEditModes();

  BroadcastModuleMsg(eEdModuleMsg_PreCreateLayoutInit);
  mpThumbnailBuilder = std::make_unique<cEdThumbnailBuilder>(this);
  mpTaskHandler = std::make_unique<cEdTaskHandler>();

  cGui* pGui = mpEngine->GetGui();
  cGuiSkin* pSkin = pGui ? pGui->CreateSkin("gui_default.skin") : nullptr;
  if (pSkin == nullptr) FatalError("Could not load GUI skin");
  mpSet = pGui->CreateSet("EditorSet", pSkin);
  if (mpSet) {
    mpSet->SetActive(true);
    // The editor draws its own pointer above every widget.
    mpSet->SetMouseZ(1000);
    mpSet->SetDrawMouse(false);
    if (mpEngineViewport) mpEngineViewport->AddGuiSet(mpSet);
  }
  if (mpEngine->GetGraphics() && mpEngine->GetGraphics()->GetLowLevel()) {
    mpEngine->GetGraphics()->GetLowLevel()->ShowCursor(true);
  }
  if (bCreateEngine) pGui->SetFocus(mpSet);

  CreateLayout();

  if (cInput* pInput = mpEngine->GetInput()) {
    cAction* pClose = pInput->CreateAction(kCloseWindowAction, -1);
    if (pClose) pClose->AddSystemMessage(0);
  }

  BroadcastModuleMsg(eEdModuleMsg_PostCreateLayoutInit);
  BroadcastModuleMsg(eEdModuleMsg_ConfigChange, mpConfigHandler);
  LoadPreferences();
  Reset();
  OnPostInit();
  mpEngine->SetWaitIfAppOutOfFocus(true);

  Log("Time spent initializing: %d\n", static_cast<int>(cSystem::GetApplicationTime() - lStartTime));
  return mpEngine;
}

void iEditor::CreateModules() {
  if (!mvModules.empty()) return;
  mpConfigHandler = new cEdConfigHandler(this);
  AddModule(mpConfigHandler);
  mpActionHandler = new cEdActionHandler(this);
  AddModule(mpActionHandler);
  mpDirectoryHandler = new cEdDirectoryHandler(this);
  AddModule(mpDirectoryHandler);
  mpInputHandler = new cEdInputHandler(this);
  AddModule(mpInputHandler);
  mpEditModeHandler = new cEdEditModeHandler(this);
  AddModule(mpEditModeHandler);

  mpConfigHandler->SetPreferences(CreatePreferences());

  mpWorld = CreateWorld();
  AddModule(mpWorld);
  mpWindowHandler = new cEdWindowHandler(this);
  AddModule(mpWindowHandler);
}

void iEditor::SetUpWorkInProgressMod(cEngineInitVars& aVars) {
  Log("**********Setting up Work in progress Mod environment**********\n");
  Log("** Mod path: %s\n", cSystem::WideToUtf8(msWipModPath).c_str());

  auto pOwnMod = std::make_unique<cEdModInfo>(msWipModPath);
  cEdModInfo* pMod = pOwnMod.get();
  if (!pMod->Load()) FatalError("Could not load Work In Progress mod");
  cEdModPool pool;
  pool.SetItemFetchLogPath(GetHomeDir() + u"Brackwell.log");

  std::vector<cEdModInfo*> vMods;
  if (pMod->HasDependencies()) {
    Log("** Resolving mod dependencies...\n");
    if (!pool.AddAllAvailableMods()) {
      FatalError("Could not create Mod Pool for Work In Progress mod dependency resolution: %s",
                 cSystem::WideToUtf8(pool.GetErrorText()).c_str());
    }
    // Added once the installed mods are in: it replaces an installed mod of its UID, and a
    // dependency on its own UID is the cycle it makes.
    pool.AddMod(pOwnMod.release());
    if (!pool.ResolveDependencies()) {
      FatalError("Could not resolve dependencies for Work In Progress mod: %s",
                 cSystem::WideToUtf8(pool.GetErrorText()).c_str());
    }
    pool.GetModDependencies(pMod, vMods);
  }
  Log("Done\n");

  vMods.push_back(pMod);
  vMods.erase(std::unique(vMods.begin(), vMods.end()), vMods.end());
  tWStringVec vEntryPaths;
  for (cEdModInfo* pEntry : vMods) {
    vEntryPaths.push_back(pEntry->GetEntryFilePath());
    // One entry per mod, in the mods' order: a mod without resource folders adds an empty one,
    // which the engine passes over.
    aVars.mvExtraResourceDirsFiles.push_back(pEntry->GetResourcesConfigPath());
  }
  mpDirectoryHandler->SetWIPModEntryPath(pMod->GetEntryFilePath());
  mpDirectoryHandler->SetModEntryPaths(vEntryPaths);
  AppendToCaption(" (Working on Mod)");
}

void iEditor::LoadGlobalConfig() {
  cConfigFile config(GetWorkingDir() + u"MainEditorSettings.cfg");
  config.Load();
  // Sent also when loading failed: the modules then read their defaults.
  BroadcastModuleMsg(eEdModuleMsg_LoadGlobalConfig, &config);
}

void iEditor::LoadLocalConfig() {
  tWString sBase = GetHomeDir() + cString::To16Char(msEditorName);
  msLogPath = sBase + u".log";
  msLocalConfigPath = sBase + u".cfg";

  cConfigFile config(msLocalConfigPath);
  // A first start has no file yet; that is no error worth a log line.
  if (cSystem::FileExists(msLocalConfigPath)) config.Load();
  BroadcastModuleMsg(eEdModuleMsg_LoadLocalConfig, &config);

  tWString sWipFile = GetHomeDir() + u"WIPmod.cfg";
  msWipModPath.clear();
  if (cSystem::FileExists(sWipFile)) {
    cConfigFile wip(sWipFile);
    if (!wip.Load()) FatalError("Could not load Mod work configuration file");
    msWipModPath = wip.GetStringW("WIPmod", "Path", tWString());
  }
}

tWString iEditor::GetLogHistoryName(const tString& asEditorName, const cDate& aDate) {
  return cString::To16Char(asEditorName) + u"_" + cString::ToStringW(static_cast<int>(aDate.year), 0) +
         cString::ToStringW(aDate.month + 1, 2) + cString::ToStringW(static_cast<int>(aDate.month_day), 2) + u"_" +
         cString::ToStringW(static_cast<int>(aDate.hours), 2) + cString::ToStringW(static_cast<int>(aDate.minutes), 2) +
         cString::ToStringW(static_cast<int>(aDate.seconds), 2) + u".log";
}

void iEditor::RotateLog() {
  const tWString& sHistoryDir = mpDirectoryHandler ? mpDirectoryHandler->GetLogHistoryDir() : tWString();
  if (!msLogPath.empty() && !sHistoryDir.empty()) {
    if (cSystem::FileExists(msLogPath)) {
      cSystem::CloneFile(msLogPath, sHistoryDir + GetLogHistoryName(msEditorName, cSystem::FileModifiedDate(msLogPath)),
                         false);
    }
    tWStringList lstLogs;
    cSystem::FindFilesInDir(lstLogs, sHistoryDir, cString::To16Char(msEditorName) + u"_*.log", false);
    if (lstLogs.size() >= 5) {
      lstLogs.sort();
      cSystem::RemoveFile(sHistoryDir + lstLogs.front());
    }
  }
  if (!msLogPath.empty()) SetLogFile(msLogPath);
}

void iEditor::LoadPreferences() {
  if (msLocalConfigPath.empty()) return;
  tWString sPath = cString::SetFileExtW(msLocalConfigPath, u"prf");
  // Nothing to read before the first exit wrote the file.
  if (!cSystem::FileExists(sPath)) return;
  std::unique_ptr<iXmlDocument> pDoc = NewXmlDocument(mpEngine, "");
  if (pDoc && pDoc->CreateFromFile(sPath)) BroadcastModuleMsg(eEdModuleMsg_LoadPreferences, pDoc.get());
}

void iEditor::SaveOnExit() {
  NoteOrderlyEndStep("saving the preferences and settings");
  if (gbTerminationSignal && mpWorld && mpWorld->HasUnsavedChanges())
    Warning("Ending on a termination signal: the unsaved changes of the map are not saved\n");
  if (msLocalConfigPath.empty()) return;
  std::unique_ptr<iXmlDocument> pDoc = NewXmlDocument(mpEngine, "Preferences");
  if (pDoc) {
    BroadcastModuleMsg(eEdModuleMsg_SavePreferences, pDoc.get());
    tWString sPath = cString::SetFileExtW(msLocalConfigPath, u"prf");
    if (!pDoc->SaveToFile(sPath)) Error("Could not save the preferences '%s'\n", cSystem::WideToUtf8(sPath).c_str());
  }

  // Written whole from what the modules put in: keys no module writes are gone.
  cConfigFile config(msLocalConfigPath);
  BroadcastModuleMsg(eEdModuleMsg_SaveLocalConfig, &config);
  config.Save();
}

void iEditor::CreateLayout() {
  // Block 0 is the whole screen; the application's blocks are laid out inside it.
  cEdLayoutBlock* pViewportArea = nullptr;
  if (cEdWindowHandler* pWindows = GetWindowHandler()) {
    pWindows->AddLayoutBlock(0, true, true, cVector3f(0, 0, -1), true, true, cVector2f(1, 1));
  }
  CreateViewports();
  mpMenu = CreateMenu();
  if (cEdWindowHandler* pWindows = GetWindowHandler()) pViewportArea = pWindows->GetLayoutBlock(3);
  CreateRenderTargets(pViewportArea ? pViewportArea->mvSize : cVector2f(800, 600));
  BroadcastModuleMsg(eEdModuleMsg_CreateLayout);
  if (pViewportArea) {
    mvViewportAreaPos = pViewportArea->mvPos + cVector3f(0, 0, 1);
    mvViewportAreaSize = pViewportArea->mvSize;
  }
  LayOutViewports();
}

// ---- Viewports ----

void iEditor::AddLayoutViewport(iEdLayoutViewport* apViewport) {
  if (apViewport) mvLayoutViewports.push_back(apViewport);
}

void iEditor::RemoveLayoutViewport(iEdLayoutViewport* apViewport) {
  std::erase(mvLayoutViewports, apViewport);
  if (mpLastFocusedViewport == apViewport) mpLastFocusedViewport = nullptr;
  if (mpCaptureViewport == apViewport) mpCaptureViewport = nullptr;
  if (mpFocusedViewport == apViewport) mpFocusedViewport = nullptr;
}

void iEditor::SetFocusedViewport(iEdLayoutViewport* apViewport) {
  if (mpCaptureViewport || mbViewportButtonDown) return;
  if (apViewport == nullptr) {
    // None keeps the focused viewport: it would be remembered and focused again at once. Only
    // without one does the remembered viewport take the focus.
    if (mpFocusedViewport) return;
    apViewport = mpLastFocusedViewport;
  }
  if (apViewport == mpFocusedViewport) return;
  if (mpFocusedViewport) {
    mpLastFocusedViewport = mpFocusedViewport;
    mpFocusedViewport->SetFocused(false);
  }
  mpFocusedViewport = apViewport;
  if (mpFocusedViewport == nullptr) return;
  mpFocusedViewport->SetFocused(true);
  BroadcastModuleMsg(eEdModuleMsg_ViewportFocusChange, mpFocusedViewport->GetMessageViewport());
}

bool iEditor::SetMouseCaptureViewport(iEdLayoutViewport* apViewport) {
  // Only a take-over from no capture or a release acts; a viewport cannot take a capture
  // another one holds.
  const bool bCaptured = mpCaptureViewport != nullptr;
  if ((apViewport != nullptr) == bCaptured) return bCaptured;
  if (mpFocusedViewport) mpFocusedViewport->SetInputFocus(false);
  mpCaptureViewport = nullptr;
  if (apViewport) {
    if (apViewport != mpFocusedViewport) SetFocusedViewport(apViewport);
    apViewport->SetInputFocus(true);
  }
  mpCaptureViewport = apViewport;
  return mpCaptureViewport != nullptr;
}

void iEditor::ViewportMouseDown(const cEdViewportClick* apClick) {
  mbViewportButtonDown = true;
  BroadcastModuleMsg(eEdModuleMsg_ViewportMouseDown, const_cast<cEdViewportClick*>(apClick));
}

void iEditor::ViewportMouseUp(const cEdViewportClick* apClick) {
  if (!mbViewportButtonDown) return;
  mbViewportButtonDown = false;
  BroadcastModuleMsg(eEdModuleMsg_ViewportMouseUp, const_cast<cEdViewportClick*>(apClick));
}

void iEditor::SetViewportEnlarged(bool abX) {
  for (iEdLayoutViewport* pViewport : mvLayoutViewports) {
    pViewport->SetEnlarged(false);
    if (iEdWindow* pWindow = pViewport->GetLayoutWindow()) pWindow->SetActive(!abX);
  }
  if (abX && mpFocusedViewport) {
    mpFocusedViewport->SetEnlarged(true);
    if (iEdWindow* pWindow = mpFocusedViewport->GetLayoutWindow()) pWindow->SetActive(true);
  }
  BroadcastModuleMsg(eEdModuleMsg_WorldParamsChange);
}

bool iEditor::IsViewportEnlarged() const { return mpFocusedViewport && mpFocusedViewport->HasEnlargedSize(); }

void iEditor::ViewportMouseDoubleClick(const cEdViewportClick* apClick) {
  BroadcastModuleMsg(eEdModuleMsg_ViewportMouseDoubleClick, const_cast<cEdViewportClick*>(apClick));
}

void iEditor::CreateRenderTargets(const cVector2f& avSize) {
  cGraphics* pGraphics = mpEngine ? mpEngine->GetGraphics() : nullptr;
  if (pGraphics == nullptr || pGraphics->GetLowLevel() == nullptr) return;
  cVector2l vSize(static_cast<int>(avSize.x), static_cast<int>(avSize.y));
  iTexture* pTexture = pGraphics->CreateTexture("RenderTexture", eTextureType_2D, eTextureUsage_RenderTarget);
  if (pTexture == nullptr) {
    Error("Could not create the editor's render texture\n");
    return;
  }
  pTexture->SetWrapR(eTextureWrap_ClampToEdge);
  pTexture->SetWrapS(eTextureWrap_ClampToEdge);
  pTexture->CreateFromRawData(cVector3l(vSize.x, vSize.y, 1), ePixelFormat_RGBA, nullptr);

  auto makeTarget = [&](const tString& asName) -> iFrameBuffer* {
    iFrameBuffer* pTarget = pGraphics->CreateFrameBuffer(asName);
    if (pTarget == nullptr) return nullptr;
    pTarget->SetTexture2D(0, pTexture);
    pTarget->SetDepthStencilBuffer(pGraphics->CreateDepthStencilBuffer(vSize, 24, 8, false));
    if (!pTarget->CompileAndValidate()) Error("Frame buffer '%s' did not validate\n", asName.c_str());
    return pTarget;
  };
  mpMainRenderTarget = makeTarget("MainRenderTarget");
  mpOverlayRenderTarget = makeTarget("OverlayRenderTarget");
}

// ---- Module messages ----

void iEditor::AddModule(iEdModule* apModule) {
  if (apModule) mvModules.push_back(apModule);
}

void iEditor::BroadcastModuleMsg(int alMessage, void* apData) {
  if (mbShuttingDown) return;
  DispatchMessage(alMessage, apData);
  // Indexed and re-measured each time: a module added meanwhile gets this message too.
  for (size_t i = 0; i < mvModules.size(); ++i) mvModules[i]->DispatchMessage(alMessage, apData);
}

// ---- Engine updates ----

void iEditor::Update(float afTimeStep) {
  if (gpSingleton == this) NoteMainThreadBeat();
  mfTimeStep = afTimeStep;
  if (mpTaskHandler) mpTaskHandler->Update(afTimeStep);
  BroadcastModuleMsg(eEdModuleMsg_Update, &afTimeStep);
}

void iEditor::PostUpdate(float) {
  if (gpSingleton == this) NoteMainThreadBeat();
  // The document's name and modified state change in ways no message tells of (a long load, a
  // counter that a change moves back): the title is checked once a frame.
  if (GetTitle() != msShownTitle) UpdateTitle();
  // A signal's sender may not be at the window to answer; the close button's user is.
  if (gbTerminationSignal) {
    gbOrderlyEndUnderWay = true;
    ExitWithoutQuestion();
    return;
  }
  cInput* pInput = mpEngine ? mpEngine->GetInput() : nullptr;
  cAction* pClose = pInput ? pInput->GetAction(kCloseWindowAction) : nullptr;
  if (pClose == nullptr || !pClose->IsTriggered()) return;
  Exit();
}

void iEditor::OnDraw(float) {
  if (gpSingleton == this) NoteMainThreadBeat();
}

void iEditor::OnPostSceneDraw(float) {
  if (gpSingleton == this) NoteMainThreadBeat();
}

void iEditor::OnPostBufferSwap() {
  if (gpSingleton == this) NoteMainThreadBeat();
}

void iEditor::NoteProgramEnded() { gbProgramEnded = true; }

void iEditor::NoteOrderlyEndStep(const char* asStep) {
  if (asStep) gpOrderlyEndStep.store(asStep);
}

void iEditor::OnExit() {
  // A signal ends the main loop without another update step when it comes between two of them.
  if (gpSingleton == this && gbTerminationSignal) gbOrderlyEndUnderWay = true;
}

void iEditor::Reset() {
  Log("Resetting editor...\n");
  BroadcastModuleMsg(eEdModuleMsg_Reset);
  if (mpEditModeHandler) mpEditModeHandler->DispatchMessage(eEdModuleMsg_Reset, nullptr);
  // The modes left during the reset may have recorded steps (a cleared selection) after the
  // history was emptied; they name objects the reset deleted, so the history starts empty again.
  if (mpActionHandler) mpActionHandler->OnReset();
  OnReset();
  if (mpEditModeHandler) mpEditModeHandler->ActivateFirstEditMode();
}

void iEditor::AppGotInputFocus() {
  const uint32_t lStart = cSystem::GetApplicationTime();
  BroadcastModuleMsg(eEdModuleMsg_AppGotInputFocus);
  Log("Got input focus took %d ms\n", static_cast<int>(cSystem::GetApplicationTime() - lStart));
}

void iEditor::AppLostInputFocus() {
  BroadcastModuleMsg(eEdModuleMsg_AppLostInputFocus);
  Update(0);
}

void iEditor::OnReset() {
  // An editor without viewports has no view to leave, and says nothing about it.
  if (!mvLayoutViewports.empty()) {
    SetViewportEnlarged(false);
    if (mvLayoutViewports.front()) SetFocusedViewport(mvLayoutViewports.front());
  }
  UpdateTitle();
}

// ---- Services ----

void iEditor::AddAction(iEdAction* apAction) {
  if (mpActionHandler) {
    mpActionHandler->AddAction(apAction);
  } else {
    delete apAction;
  }
}

void iEditor::UpdateMenuItems() {
  if (mbShuttingDown) return;
  if (auto* pMenu = dynamic_cast<iEdMenu*>(mpMenu)) pMenu->UpdateItems();
}

iEdEditMode* iEditor::GetActiveEditMode() const {
  return mpEditModeHandler ? mpEditModeHandler->GetActiveEditMode() : nullptr;
}

bool iEditor::SetActiveEditMode(iEdEditMode* apMode) {
  if (mpEditModeHandler) mpEditModeHandler->SetActiveEditMode(apMode);
  return true;
}

const std::vector<iEdEditMode*>& iEditor::GetEditModes() const {
  static const std::vector<iEdEditMode*> vNone;
  return mpEditModeHandler ? mpEditModeHandler->GetEditModes() : vNone;
}

void iEditor::BeginBackgroundWork() {
  if (mlBackgroundWorkCount == 0 && mpEngine) mpEngine->SetWaitIfAppOutOfFocus(false);
  ++mlBackgroundWorkCount;
}

void iEditor::EndBackgroundWork() {
  if (mlBackgroundWorkCount > 0) --mlBackgroundWorkCount;
  if (mlBackgroundWorkCount == 0 && mpEngine) mpEngine->SetWaitIfAppOutOfFocus(true);
}

namespace {
const tWString gsNoFolder;
}

const tWString& iEditor::GetWorkingDir() const {
  return mpDirectoryHandler ? mpDirectoryHandler->GetWorkingDir() : gsNoFolder;
}
const tWString& iEditor::GetHomeDir() const { return mpDirectoryHandler ? mpDirectoryHandler->GetHomeDir() : gsNoFolder; }
const tWString& iEditor::GetTempDir() const { return mpDirectoryHandler ? mpDirectoryHandler->GetTempDir() : gsNoFolder; }
const tWString& iEditor::GetThumbnailDir() const {
  return mpDirectoryHandler ? mpDirectoryHandler->GetThumbnailDir() : gsNoFolder;
}

tWString iEditor::GetLookupDir(int alCategory) const {
  return mpDirectoryHandler ? GetWorkingDir() + mpDirectoryHandler->GetLookupDir(alCategory) : tWString();
}

tWStringVec iEditor::GetLookupDirs(int alCategory) const {
  return mpDirectoryHandler ? mpDirectoryHandler->GetLookupDirs(alCategory) : tWStringVec();
}

tWString iEditor::GetRelativePath(const tWString& asPath) const {
  return mpDirectoryHandler ? mpDirectoryHandler->MakeRelativePath(asPath) : asPath;
}

void iEditor::New() {
  if (mpWorld) {
    mpWorld->CheckForUnsavedChanges(new cResetHelperAction(this));
  } else {
    Reset();
  }
}

iEdWindow* iEditor::ShowPreferencesWindow() {
  if (mpWindowHandler == nullptr) return nullptr;
  for (const std::list<iEdWindow*>* pList : {&mpWindowHandler->GetLiveWindows(), &mpWindowHandler->GetPendingWindows()}) {
    for (iEdWindow* pWindow : *pList) {
      if (pWindow->GetName() != u"Preferences") continue;
      // One closed in this frame is deleted at the handler's next pass; a new one would be
      // refused as its duplicate until then.
      return mpWindowHandler->IsQueuedForDestruction(pWindow) ? nullptr : pWindow;
    }
  }
  iEdPopUp* pOptions = CreateOptionsWindow();
  if (pOptions == nullptr) return nullptr;
  ShowPopUp(pOptions, true);
  return pOptions;
}

void iEditor::ShowPopUp(iEdPopUp* apPopUp, bool abUnique) {
  if (apPopUp == nullptr) return;
  if (mpWindowHandler == nullptr) {
    delete apPopUp;
    return;
  }
  apPopUp->SetDestroyOnClose(true);
  mpWindowHandler->AddPopUp(apPopUp, true, abUnique);
}

void iEditor::ExitWithoutQuestion() {
  // Unsaved changes ask no question either: nobody may be there to answer it.
  if (mpEngine) mpEngine->Exit();
}

void iEditor::Exit() {
  if (mpWorld) {
    mpWorld->CheckForUnsavedChanges(new cExitHelperAction(this));
  } else if (mpEngine) {
    mpEngine->Exit();
  }
}

tString iEditor::GetTitle() const {
  tString sTitle;
  if (mpWorld) {
    tWString sFile = mpWorld->GetFileName();
    sTitle = sFile.empty() ? "Unnamed " + cString::To8Char(mpWorld->GetName())
                           : cString::To8Char(cString::GetFileNameW(sFile));
    if (mpWorld->HasUnsavedChanges()) sTitle += " (modified)";
  }
  return sTitle + " - " + msCaption + "  (" + msUserId + ")";
}

void iEditor::UpdateTitle() {
  cGraphics* pGraphics = mpEngine ? mpEngine->GetGraphics() : nullptr;
  if (pGraphics == nullptr || pGraphics->GetLowLevel() == nullptr) return;
  // Asked on every change of the document and each frame: the window is only told of a new text.
  tString sTitle = GetTitle();
  if (sTitle == msShownTitle) return;
  msShownTitle = std::move(sTitle);
  pGraphics->GetLowLevel()->SetWindowCaption(msShownTitle);
}

// ---- Function objects ----

void cResetHelperAction::Call() {
  if (mpEditor) mpEditor->Reset();
}

namespace {

// One exit question at a time; forgotten when its box goes.
cGuiPopUpMessageBox* gpExitQuestion = nullptr;

bool ExitQuestionAnswered(void* apObject, iWidget*, const cGuiMessageData& aData) {
  iEditor* pEditor = static_cast<iEditor*>(apObject);
  if (aData.mlVal == 0 && pEditor->GetEngine()) pEditor->GetEngine()->Exit();
  return true;
}

bool ExitQuestionDestroyed(void*, iWidget*, const cGuiMessageData&) {
  gpExitQuestion = nullptr;
  return true;
}

}  // namespace

void cExitHelperAction::Call() {
  if (mpEditor == nullptr) return;
  cGuiSet* pSet = mpEditor->GetSet();
  if (pSet == nullptr || !mbAsk) {
    // Without a GUI nobody can be asked.
    if (mpEditor->GetEngine()) mpEditor->GetEngine()->Exit();
    return;
  }
  if (gpExitQuestion) return;
  gpExitQuestion = pSet->CreatePopUpMessageBox(u"Warning", u"Do you really want to exit?", u"Yes", u"No", mpEditor,
                                               &ExitQuestionAnswered);
  if (gpExitQuestion) gpExitQuestion->SetDestroyCallback(mpEditor, &ExitQuestionDestroyed);
}

}  // namespace vyke
