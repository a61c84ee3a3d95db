#include "app/ProgramEntry.h"

#include <cstdlib>

#include "app/EditorMain.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/MemoryManager.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// The arguments after the program name as one command line; an argument holding blanks is
// quoted, so the line reads as the shell was given it.
tString JoinCommandLine(int argc, char** argv) {
  tString sLine;
  for (int i = 1; i < argc; ++i) {
    tString sArg = argv[i] ? argv[i] : "";
    if (i > 1) sLine += ' ';
    if (sArg.empty() || sArg.find_first_of(" \t") != tString::npos) {
      sLine += '"' + sArg + '"';
    } else {
      sLine += sArg;
    }
  }
  return sLine;
}

}  // namespace

int ProgramEntry(int argc, char** argv) {
  // Data files are found relative to the executable, wherever the program was started from.
  // The folder is cut at the last slash: the executable's name has no extension here, and
  // the string helpers take a name without a dot for a folder.
  tWString sExecutablePath = cSystem::GetExecutablePath();
  size_t lLastSlash = sExecutablePath.rfind(u'/');
  if (lLastSlash == tWString::npos ||
      !cSystem::SetWorkingDir(sExecutablePath.substr(0, lLastSlash + 1))) {
    Error("Could not make the executable's folder the working folder\n");
  }

  // A termination signal ends the program within two seconds even on a machine busy several
  // times over, and the process is only gone once every one of its threads has run to its end.
  // The graphics driver's shader cache writes from a thread it lowers to the least priority,
  // which on such a machine waits seconds for a processor before it can end (measured: 1 to 7 s
  // at four busy processes per core). Without the cache on disk the driver starts no such
  // thread; shaders are compiled at each start instead. A choice in the environment stays.
  if (!std::getenv("MESA_SHADER_CACHE_DISABLE") && !std::getenv("MESA_GLSL_CACHE_DISABLE")) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  }

  // Must exist before any pool or heap allocation.
  cMemoryManager::CreateGlobalMutex();

  // DPI awareness needs no call here: SDL windows ask for high-DPI drawables themselves.
  return EditorMain(JoinCommandLine(argc, argv));
}

}  // namespace vyke
