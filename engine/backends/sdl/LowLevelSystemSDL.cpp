#include "engine/backends/sdl/LowLevelSystemSDL.h"

#include "engine/system/Mutex.h"
#include "engine/system/System.h"

namespace vyke {

cLowLevelSystemSDL::cLowLevelSystemSDL() {
  // The banner goes out before the lock exists, so it is the first line of a fresh log.
  Log("-------- THE VYKE ENGINE LOG ------------\n");
  SetLogMutex(cSystem::CreateMutex());
}

cLowLevelSystemSDL::~cLowLevelSystemSDL() {
  iMutex* pLock = GetLogMutex();
  SetLogMutex(nullptr);
  delete pLock;
}

}  // namespace vyke
