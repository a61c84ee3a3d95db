#include "engine/backends/sdl/LowLevelSystemSDL.h"

#include "engine/system/Mutex.h"
#include "engine/system/Profiler.h"
#include "engine/system/System.h"

namespace vyke {

cLowLevelSystemSDL::cLowLevelSystemSDL() {
  // The banner goes out before the lock exists, so it is the first line of a fresh log.
  Log("-------- THE VYKE ENGINE LOG ------------\n");
  SetLogMutex(cSystem::CreateMutex());
}

cLowLevelSystemSDL::~cLowLevelSystemSDL() {
  // An installed profiler goes with the system that holds its slot.
  delete GetProfiler();
  SetProfiler(nullptr);

  iMutex* pLock = GetLogMutex();
  SetLogMutex(nullptr);
  delete pLock;
}

}  // namespace vyke
