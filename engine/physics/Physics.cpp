#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace vyke {

cPhysics::cPhysics(iLowLevelPhysics* apLowLevelPhysics)
    : iUpdateable("VYKE_Physics"), mpLowLevelPhysics(apLowLevelPhysics) {}

cPhysics::~cPhysics() {
  for (iPhysicsWorld* pWorld : mlstWorlds) delete pWorld;
}

void cPhysics::Init(cResources* apResources) { mpResources = apResources; }

void cPhysics::AddWorld(iPhysicsWorld* apWorld) {
  if (apWorld) mlstWorlds.push_back(apWorld);
}

void cPhysics::DestroyWorld(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return;
  mlstWorlds.remove(apWorld);
  delete apWorld;
}

}  // namespace vyke
