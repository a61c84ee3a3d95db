/*
 * Stores the low-level system pointer given at construction and hands that same pointer to each
 * logic timer it creates with new; destroying the module only writes closing log lines.
 */
#include "engine/system/LogicTimer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

cSystem::cSystem(iLowLevelSystem* apLowLevelSystem) : mpLowLevelSystem(apLowLevelSystem) {}

cSystem::~cSystem() {
  Log("Exiting System Module\n");
  Log("--------------------------------------------------------\n");
  Log("--------------------------------------------------------\n\n");
}

cLogicTimer* cSystem::CreateLogicTimer(int alUpdatesPerSec) {
  return new cLogicTimer(alUpdatesPerSec, mpLowLevelSystem);
}

}  // namespace vyke
