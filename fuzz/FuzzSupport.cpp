/*
 * Gives the process a temporary folder of its own and turns inputs into files there. InitProcess
 * sets the folder's path once; WorkFolder, WriteInput and cInWorkFolder use it unchecked, so it
 * must run first. Signal handlers are handled apart, by a call that fits only after they are
 * installed.
 */
#include "fuzz/FuzzSupport.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/SignalHandler.h"
#include "engine/system/System.h"

namespace vyke::fuzz {

namespace {

std::string gsWorkFolder;

void RemoveWorkFolder() {
  std::error_code error;
  std::filesystem::remove_all(gsWorkFolder, error);
}

}  // namespace

void InitProcess() {
  if (!gsWorkFolder.empty()) return;
  setenv("VYKE_HEADLESS", "1", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Every input is written to a file: in memory that costs nothing, on a disk it may wait for
  // the journal.
  const char* sTmp = getenv("TMPDIR");
  // An unset or empty TMPDIR falls through to /dev/shm if that is writable, then to /tmp.
  std::string sFolder = sTmp && *sTmp ? sTmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string sTemplate = sFolder + "/vyke_fuzz_XXXXXX";
  if (mkdtemp(sTemplate.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  gsWorkFolder = sTemplate;
  std::atexit(RemoveWorkFolder);
  // Millions of refused inputs would otherwise fill a log file.
  SetLogFile(u"/dev/null");
}

void RunSignalHandlersOnOwnStack() {
  static bool sbDone = false;
  if (sbDone) return;
  sbDone = true;
  if (!UseOwnSignalStack()) std::abort();
  for (int lSignal = 1; lSignal < NSIG; ++lSignal) {
    struct sigaction action {};
    if (sigaction(lSignal, nullptr, &action) != 0 || (action.sa_flags & SA_ONSTACK)) continue;
    // sa_handler holds the handler only without SA_SIGINFO; default and ignored signals run no
    // handler, so they need no stack.
    if (!(action.sa_flags & SA_SIGINFO) && (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN)) continue;
    action.sa_flags |= SA_ONSTACK;
    sigaction(lSignal, &action, nullptr);
  }
}

const std::string& WorkFolder() { return gsWorkFolder; }

cInWorkFolder::cInWorkFolder() : mPrevious(std::filesystem::current_path()) {
  std::filesystem::current_path(gsWorkFolder);
}

cInWorkFolder::~cInWorkFolder() {
  // The error code overload keeps this destructor from throwing if the previous folder is gone.
  std::error_code error;
  std::filesystem::current_path(mPrevious, error);
}

tWString WriteInput(const std::string& asName, const uint8_t* apData, size_t alSize) {
  const std::string sPath = gsWorkFolder + "/" + asName;
  FILE* pFile = std::fopen(sPath.c_str(), "wb");
  // An empty input skips fwrite, whose pointer may be null, and leaves an empty file.
  if (pFile == nullptr || (alSize > 0 && std::fwrite(apData, 1, alSize, pFile) != alSize)) {
    std::perror(sPath.c_str());
    std::abort();
  }
  std::fclose(pFile);
  return cSystem::Utf8ToWide(sPath);
}

}  // namespace vyke::fuzz
