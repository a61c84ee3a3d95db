#include "engine/physics/PhysicsWorldRecorder.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"

namespace vyke {

cPhysicsWorldRecorder::~cPhysicsWorldRecorder() {
  for (iPhysicsJoint* pJoint : mlstJoints) delete pJoint;
  for (iPhysicsBody* pBody : mlstBodies) delete pBody;
}

void cPhysicsWorldRecorder::DestroyBody(iPhysicsBody* apBody) {
  for (auto it = mlstBodies.begin(); it != mlstBodies.end(); ++it) {
    if (*it != apBody) continue;
    mlstBodies.erase(it);
    delete apBody;
    return;
  }
}

void cPhysicsWorldRecorder::SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) {
  mvWorldSizeMin = avMin;
  mvWorldSizeMax = avMax;
}

void cPhysicsWorldRecorder::DestroyStaticBodies(iPhysicsBody* apKeep) {
  for (auto it = mlstBodies.begin(); it != mlstBodies.end();) {
    if ((*it)->IsStatic() && *it != apKeep) {
      delete *it;
      it = mlstBodies.erase(it);
    } else {
      ++it;
    }
  }
}

void cPhysicsWorldRecorder::DestroyDynamicObjects() {
  for (iPhysicsJoint* pJoint : mlstJoints) delete pJoint;
  mlstJoints.clear();
  for (auto it = mlstBodies.begin(); it != mlstBodies.end();) {
    if (!(*it)->IsStatic()) {
      delete *it;
      it = mlstBodies.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vyke
