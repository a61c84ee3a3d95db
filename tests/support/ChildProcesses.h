#pragma once

// What runs of the processes a test started: read from /proc, where an ended process that
// nobody reaped yet still shows, as a zombie that holds nothing and runs nothing.

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace vyke::test {

// The state letter and process group of a process; false when it is gone.
inline bool ReadProcessStat(int alPid, char& acState, int& alGroup) {
  std::ifstream file("/proc/" + std::to_string(alPid) + "/stat");
  std::string sText;
  if (!std::getline(file, sText)) return false;
  // The name in parentheses may hold blanks; the fields after it are plain.
  const size_t lClose = sText.rfind(')');
  if (lClose == std::string::npos) return false;
  std::istringstream rest(sText.substr(lClose + 1));
  int lParent = 0;
  rest >> acState >> lParent >> alGroup;
  return static_cast<bool>(rest);
}

// True while the process exists and is no zombie.
inline bool ProcessRuns(int alPid) {
  char cState = 0;
  int lGroup = 0;
  return alPid > 0 && ReadProcessStat(alPid, cState, lGroup) && cState != 'Z';
}

// The processes of the group that exist and are no zombies.
inline int RunningInGroup(int alGroup) {
  int lCount = 0;
  DIR* pDir = opendir("/proc");
  if (pDir == nullptr) return -1;
  while (dirent* pEntry = readdir(pDir)) {
    const int lPid = std::atoi(pEntry->d_name);
    char cState = 0;
    int lGroup = 0;
    if (lPid > 0 && ReadProcessStat(lPid, cState, lGroup) && lGroup == alGroup && cState != 'Z') ++lCount;
  }
  closedir(pDir);
  return lCount;
}

// A process killed a moment ago may take a few milliseconds to go: asks until the condition
// holds or the time is up.
template <class tCondition>
bool Eventually(tCondition aCondition, std::chrono::milliseconds aLimit = std::chrono::milliseconds(500)) {
  const auto deadline = std::chrono::steady_clock::now() + aLimit;
  while (!aCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace vyke::test
