/*
 * Supplies the POSIX process object that the shared StartProcess code launches.
 */
#include "engine/system/ProcessSetupInfoPosix.h"

#include "engine/system/ProcessPosix.h"

namespace vyke {

iProcess* cProcessSetupInfoPosix::CreateProcess() { return new cProcessPosix(); }

}  // namespace vyke
