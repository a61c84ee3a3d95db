/*
 * Keeps the lipsync back end as a borrowed pointer: the destructor only logs, and the set-up
 * object deletes the back end.
 */
#include "engine/sound/Lipsync.h"

#include "engine/system/LowLevelSystem.h"

namespace vyke {

cLipsync::cLipsync(iLowLevelLipsync* apLowLevelLipsync)
    : iUpdateable("VYKE_Lipsync"), mpLowLevelLipsync(apLowLevelLipsync) {}

cLipsync::~cLipsync() {
  Log("Exiting Lipsync Module\n");
  Log("--------------------------------------------------------\n");
  Log("--------------------------------------------------------\n\n");
}

}  // namespace vyke
