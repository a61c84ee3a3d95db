#include "engine/physics/Physics.h"

namespace vyke {

cPhysics::cPhysics(iLowLevelPhysics* apLowLevelPhysics)
    : iUpdateable("VYKE_Physics"), mpLowLevelPhysics(apLowLevelPhysics) {}

cPhysics::~cPhysics() = default;

void cPhysics::Init(cResources* apResources) { mpResources = apResources; }

}  // namespace vyke
