/*
 * Adds only a defaulted constructor and destructor to the base layer.
 */
#include "engine/backends/newton/LowLevelPhysicsNewton.h"

namespace vyke {

cLowLevelPhysicsNewton::cLowLevelPhysicsNewton() = default;

cLowLevelPhysicsNewton::~cLowLevelPhysicsNewton() = default;

}  // namespace vyke
