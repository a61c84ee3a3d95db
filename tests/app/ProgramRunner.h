#pragma once

// Runs the built program as a child process under a private home and configuration folder, so
// the tests see the real start-up, its log and the files it writes.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vyke::test {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void WriteText(const fs::path& aPath, const std::string& asText) {
  fs::create_directories(aPath.parent_path());
  std::ofstream(aPath, std::ios::binary) << asText;
}

// Starts asProgram from the working folder with HOME at aHome; with a frame count it leaves by
// itself after that many frames. Its standard error goes to aHome/stderr.txt.
inline pid_t StartProgram(const fs::path& asProgram, const fs::path& aWorkingDir, const fs::path& aHome,
                          const std::vector<std::string>& avArgs, const char* asExitAfterFrames) {
  pid_t lPid = fork();
  if (lPid == 0) {
    if (chdir(aWorkingDir.c_str()) != 0) _exit(126);
    setenv("HOME", aHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (aHome / ".config").c_str(), 1);
    setenv("VYKE_HEADLESS", "1", 1);
    setenv("TZ", "UTC", 1);
    if (asExitAfterFrames) {
      setenv("VYKE_EXIT_AFTER_FRAMES", asExitAfterFrames, 1);
    } else {
      unsetenv("VYKE_EXIT_AFTER_FRAMES");
    }
    FILE* pErr = std::fopen((aHome / "stderr.txt").c_str(), "w");
    if (pErr) dup2(fileno(pErr), 2);
    // A shell that starts the tests in the background ignores Ctrl+C for them; the program
    // is to see the signals as a terminal would send them.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    std::vector<char*> vArgv = {const_cast<char*>(asProgram.c_str())};
    for (const std::string& sArg : avArgs) vArgv.push_back(const_cast<char*>(sArg.c_str()));
    vArgv.push_back(nullptr);
    execv(asProgram.c_str(), vArgv.data());
    _exit(127);
  }
  return lPid;
}

// The exit code, or -1 when the program did not exit normally within the time. The time is only
// a guard against a hung program: a loaded machine runs a start-up many times slower than a quiet one.
inline int WaitForExit(pid_t alPid, std::chrono::seconds alTimeout = std::chrono::seconds(300)) {
  const auto deadline = std::chrono::steady_clock::now() + alTimeout;
  int lStatus = 0;
  while (alPid > 0) {
    pid_t lDone = waitpid(alPid, &lStatus, WNOHANG);
    if (lDone == alPid) return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
    if (lDone < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(alPid, SIGKILL);
      waitpid(alPid, &lStatus, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// Runs the program until it leaves by itself after a few frames; returns its exit code.
inline int RunProgram(const fs::path& asProgram, const fs::path& aWorkingDir, const fs::path& aHome,
                      const std::vector<std::string>& avArgs) {
  return WaitForExit(StartProgram(asProgram, aWorkingDir, aHome, avArgs, "3"));
}

// The editor's home folder and log for a home.
inline fs::path EditorHome(const fs::path& aHome, const std::string& asHomeDir = "VYKE3") {
  return aHome / "Documents" / asHomeDir;
}
inline fs::path EditorLog(const fs::path& aHome, const std::string& asHomeDir = "VYKE3") {
  return EditorHome(aHome, asHomeDir) / "Mapwright.log";
}

}  // namespace vyke::test
