#include <SDL.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/VideoMode.h"

extern char** environ;

namespace vyke {

namespace {

// Clipboard text while SDL's video is not up; guarded by gLocalClipboardMutex.
std::mutex gLocalClipboardMutex;
tWString gsLocalClipboard;

// The graphics back end starts the video driver directly, which SDL_WasInit does not report.
bool VideoIsUp() { return SDL_GetCurrentVideoDriver() != nullptr; }

// Splits a command line into arguments: blanks separate, double quotes group, a backslash
// before a quote makes it literal.
std::vector<tString> SplitCommandLine(const tString& asCommandLine) {
  std::vector<tString> vArgs;
  tString sCurrent;
  bool bInQuotes = false, bHasArg = false;
  for (size_t i = 0; i < asCommandLine.size(); ++i) {
    char c = asCommandLine[i];
    if (c == '\\' && i + 1 < asCommandLine.size() && asCommandLine[i + 1] == '"') {
      sCurrent += '"';
      bHasArg = true;
      ++i;
    } else if (c == '"') {
      bInQuotes = !bInQuotes;
      bHasArg = true;
    } else if ((c == ' ' || c == '\t') && !bInQuotes) {
      if (bHasArg) vArgs.push_back(sCurrent);
      sCurrent.clear();
      bHasArg = false;
    } else {
      sCurrent += c;
      bHasArg = true;
    }
  }
  if (bHasArg) vArgs.push_back(sCurrent);
  return vArgs;
}

}  // namespace

void cSystem::CopyTextToClipboard(const tWString& asText) {
  if (VideoIsUp()) {
    SDL_SetClipboardText(WideToUtf8(asText).c_str());
    return;
  }
  std::lock_guard<std::mutex> lock(gLocalClipboardMutex);
  gsLocalClipboard = asText;
}

tWString cSystem::LoadTextFromClipboard() {
  if (VideoIsUp()) {
    if (!SDL_HasClipboardText()) return tWString();
    char* pText = SDL_GetClipboardText();
    tWString sText = pText ? Utf8ToWide(pText) : tWString();
    SDL_free(pText);
    return sText;
  }
  std::lock_guard<std::mutex> lock(gLocalClipboardMutex);
  return gsLocalClipboard;
}

tWString cSystem::GetComputerName() {
  char vName[HOST_NAME_MAX + 1] = {};
  if (gethostname(vName, sizeof(vName) - 1) != 0) return tWString();
  return Utf8ToWide(vName);
}

tWString cSystem::GetUserName() {
  struct passwd record;
  struct passwd* pResult = nullptr;
  std::vector<char> vBuffer(16384);
  if (getpwuid_r(geteuid(), &record, vBuffer.data(), vBuffer.size(), &pResult) == 0 && pResult &&
      pResult->pw_name) {
    return Utf8ToWide(pResult->pw_name);
  }
  const char* pUser = std::getenv("USER");
  return pUser ? Utf8ToWide(pUser) : tWString();
}

bool cSystem::HasWindowFocus(const tWString& asWindowCaption) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Window* pWindow = SDL_GetKeyboardFocus();
  if (pWindow == nullptr) return false;
  const char* pTitle = SDL_GetWindowTitle(pWindow);
  return pTitle && Utf8ToWide(pTitle) == asWindowCaption;
}

void cSystem::GetAvailableVideoModes(std::vector<cVideoMode>& avModes, int alMinBpp, int alMinRefreshRate) {
  avModes.clear();
  bool bStartedVideo = false;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Error("Could not list the display modes: %s\n", SDL_GetError());
      return;
    }
    bStartedVideo = true;
  }
  int lCount = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < lCount; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
    // Bytes, not significant bits: a 24-bit colour mode is stored in 32 bits per pixel.
    int lBpp = SDL_BYTESPERPIXEL(mode.format) * 8;
    if (alMinBpp != -1 && lBpp < alMinBpp) continue;
    if (alMinRefreshRate != -1 && mode.refresh_rate < alMinRefreshRate) continue;
    avModes.emplace_back(cVector2l(mode.w, mode.h), lBpp, mode.refresh_rate);
  }
  if (bStartedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);

  std::stable_sort(avModes.begin(), avModes.end(), [](const cVideoMode& a, const cVideoMode& b) {
    if (a.mvScreenSize.x != b.mvScreenSize.x) return a.mvScreenSize.x < b.mvScreenSize.x;
    if (a.mvScreenSize.y != b.mvScreenSize.y) return a.mvScreenSize.y < b.mvScreenSize.y;
    if (a.mlBitsPerPixel != b.mlBitsPerPixel) return a.mlBitsPerPixel < b.mlBitsPerPixel;
    return a.mlRefreshRate < b.mlRefreshRate;
  });
}

void cSystem::GetAvailableVideoDrivers(tStringVec& avDrivers) {
  int lCount = SDL_GetNumVideoDrivers();
  for (int i = 0; i < lCount; ++i) {
    const char* pName = SDL_GetVideoDriver(i);
    if (pName) avDrivers.push_back(pName);
  }
}

bool cSystem::RunCommandLine(const tWString& asCommandLine, const tWString&, bool) {
  // No shell is involved, so text inside the command line cannot start further commands.
  std::vector<tString> vArgs = SplitCommandLine(WideToUtf8(asCommandLine));
  if (vArgs.empty()) {
    Error("Could not run an empty command line\n");
    return false;
  }
  std::vector<char*> vArgv;
  for (tString& sArg : vArgs) vArgv.push_back(sArg.data());
  vArgv.push_back(nullptr);

  // The program gets none of the parent's handles beyond the standard streams (the log file,
  // pipe ends of other children), and default signal handling whatever this thread blocks.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t emptyMask, allSignals;
  sigemptyset(&emptyMask);
  sigfillset(&allSignals);
  posix_spawnattr_setsigmask(&attr, &emptyMask);
  posix_spawnattr_setsigdefault(&attr, &allSignals);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t lPid = 0;
  const int lResult = posix_spawnp(&lPid, vArgv[0], &actions, &attr, vArgv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (lResult != 0) return false;
  // Nothing waits for the program, so a detached waiter collects its exit status.
  std::thread([lPid] {
    int lStatus = 0;
    waitpid(lPid, &lStatus, 0);
  }).detach();
  return true;
}

bool cSystem::RunProgram(const tWString& asProgram, const tWString& asArguments, const tWString& asWorkingDir,
                         bool abHideWindow) {
  return RunCommandLine(asProgram + u" " + asArguments, asWorkingDir, abHideWindow);
}

}  // namespace vyke
