/*
 * Fixes one library layer at construction, owned or borrowed, and hands it to each world created.
 */
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"

#include "engine/backends/bullet/NewtonLibraryBullet.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"

namespace vyke {

// mpOwnLibrary is declared before mpLibrary, so it is set when get() reads it.
cLowLevelPhysicsNewton::cLowLevelPhysicsNewton()
    : mpOwnLibrary(std::make_unique<cNewtonLibraryBullet>()), mpLibrary(mpOwnLibrary.get()) {}

cLowLevelPhysicsNewton::cLowLevelPhysicsNewton(iNewtonLibrary* apLibrary) : mpLibrary(apLibrary) {}

// Defined here because deleting through unique_ptr needs iNewtonLibrary complete; the header only
// forward-declares it.
cLowLevelPhysicsNewton::~cLowLevelPhysicsNewton() = default;

iPhysicsWorld* cLowLevelPhysicsNewton::CreateWorld(bool abAddDefaultMaterials) {
  (void)abAddDefaultMaterials;
  return new cPhysicsWorldNewton(mpLibrary);
}

}  // namespace vyke
