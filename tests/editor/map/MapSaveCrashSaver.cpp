// The saver the save crash test kills: in the folder it is given, it opens each map in turn
// through the world's open, checks that the map holds one whole version, makes the next version
// and saves it, for ever. It tells the test on file descriptor 3 what it does, one line each:
//   R                  ready, the loop starts
//   B <map> <version>  a save begins
//   D <map> <version>  the save returned true
//   X <map> <what>     the map it opened was not whole, or a save failed; it stops
// With "create" it writes version 0 of every map and leaves; a number instead is the map it
// starts with.
//
//   MapSaveCrashSaver <folder> <extension> <map count> [create | <first map>]

#include <unistd.h>

#include <cstdio>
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

}  // namespace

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
    Report("B " + sMap + " " + std::to_string(lVersion + 1));
    if (!map.Map()->Save(MapPath(m))) {
      Report("X " + sMap + " save failed");
      return 5;
    }
    Report("D " + sMap + " " + std::to_string(lVersion + 1));
  }
}
