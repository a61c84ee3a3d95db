/*
 * Keeps the low-level pointer it is given, without deleting it.
 */
#include "engine/system/Haptic.h"

namespace vyke {

cHaptic::cHaptic(iLowLevelHaptic* apLowLevelHaptic) : iUpdateable("VYKE_Haptic"), mpLowLevelHaptic(apLowLevelHaptic) {}

cHaptic::~cHaptic() = default;

}  // namespace vyke
