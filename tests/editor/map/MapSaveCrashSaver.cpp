// The saver the save crash test kills: in the folder it is given, it opens each map in turn
// through the world's open, checks that the map holds one whole version, makes the next version
// and saves it, for ever. It tells the test on file descriptor 3 what it does, one line each,
// with the moment on the monotonic clock in microseconds where there is a <time>:
//   R                         ready, the loop starts
//   B <map> <version> <time>  a save begins
//   C <time>                  the save's commit record is in place (its rename returned)
//   O <time>                  the save removed its commit record: the commit is over
//   D <map> <version> <time>  the save returned true
//   X <map> <what>            the map it opened was not whole, or a save failed; it stops
// The saver's own moments let the test place its kills however late it reads the reports: on a
// fast disk a whole save can be over before a loaded test process reads its begin.
// With "create" it writes version 0 of every map and leaves; a number instead is the map it
// starts with. "hold-commit" or "hold-over" after it makes the first save wait for ever once it
// reported C or O, for the test to kill it exactly there.
//
//   MapSaveCrashSaver <folder> <extension> <map count> [create | <first map> [hold-commit | hold-over]]

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <string>

#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/map/MapSaveCrashSupport.h"

namespace {

void Report(const std::string& asLine) {
  const std::string sLine = asLine + "\n";
  // One write per line, so a kill never leaves half a line in the pipe.
  if (write(3, sLine.data(), sLine.size()) < 0) _exit(2);
}

std::string Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::to_string(static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
}

// Set while a save is under way (between its B and D reports).
bool gbInSave = false;
// 'C' or 'O': the first save waits for ever once it reported that line.
char gcHold = 0;

bool IsCommitRecord(const char* asPath) {
  const size_t lLength = std::strlen(asPath);
  return lLength >= 7 && std::strcmp(asPath + lLength - 7, ".commit") == 0;
}

void ReportRecord(char acKind) {
  Report(std::string(1, acKind) + " " + Now());
  if (gcHold == acKind) {
    for (;;) pause();
  }
}

}  // namespace

// The saver's own renames and removals pass through here (the engine calls the C library's), so
// it can tell when the commit record comes and goes.
extern "C" int rename(const char* asFrom, const char* asTo) {
  const int lResult = renameat(AT_FDCWD, asFrom, AT_FDCWD, asTo);
  if (lResult == 0 && gbInSave && IsCommitRecord(asTo)) ReportRecord('C');
  return lResult;
}

extern "C" int unlink(const char* asPath) {
  const int lResult = unlinkat(AT_FDCWD, asPath, 0);
  if (lResult == 0 && gbInSave && IsCommitRecord(asPath)) ReportRecord('O');
  return lResult;
}

int main(int argc, char** argv) {
  using namespace vyke;
  if (argc < 4 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: %s <folder> <extension> <map count> [create | <first map>]\n", argv[0]);
    return 2;
  }
  setenv("TZ", "UTC", 1);
  const std::string sExtension = argv[2];
  const int lMaps = std::atoi(argv[3]);
  const bool bCreate = argc > 4 && std::string(argv[4]) == "create";
  const long lFirst = argc > 4 && !bCreate ? std::atol(argv[4]) : 0;
  const std::string sHold = argc > 5 ? argv[5] : "";
  const char cHold = sHold == "hold-commit" ? 'C' : sHold == "hold-over" ? 'O' : 0;
  auto MapPath = [&](int alMap) {
    return cSystem::GetWorkingDir() + u"/" + cString::To16Char("map" + std::to_string(alMap) + "." + sExtension);
  };

  test::cCrashTestMap map;
  if (bCreate) {
    for (int m = 0; m < lMaps; ++m) {
      map.Map()->OnReset();
      map.MakeVersion(0);
      if (!map.Map()->Save(MapPath(m))) return 3;
      Report("D " + std::to_string(m) + " 0");
    }
    return 0;
  }

  Report("R");
  for (long n = lFirst;; ++n) {
    const int m = static_cast<int>(n % lMaps);
    const std::string sMap = std::to_string(m);
    if (!map.Map()->Load(MapPath(m))) {
      Report("X " + sMap + " does not open");
      return 4;
    }
    int lVersion = 0;
    const std::string sWrong = map.ReadVersion(lVersion, map.FormatKeepsCombos(MapPath(m)));
    if (!sWrong.empty()) {
      Report("X " + sMap + " " + sWrong);
      return 4;
    }
    map.MakeVersion(lVersion + 1);
    // Now and then the level script goes, so that its copy is made under the kills as well.
    if (n % 4 == 3) cSystem::RemoveFile(cString::SetFileExtW(MapPath(m), u"vks"));
    gcHold = n == lFirst ? cHold : 0;
    Report("B " + sMap + " " + std::to_string(lVersion + 1) + " " + Now());
    gbInSave = true;
    const bool bSaved = map.Map()->Save(MapPath(m));
    gbInSave = false;
    if (!bSaved) {
      Report("X " + sMap + " save failed");
      return 5;
    }
    Report("D " + sMap + " " + std::to_string(lVersion + 1) + " " + Now());
  }
}
