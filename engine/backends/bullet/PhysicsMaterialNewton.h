#pragma once

// cPhysicsMaterialNewton: a physics material on one material group of the library layer. Every
// change marks its world's pair table for a rebuild before the next step. Owned by its world.

#include "engine/physics/PhysicsMaterial.h"

namespace vyke {

struct NewtonWorld;
class cPhysicsWorldNewton;

class cPhysicsMaterialNewton : public iPhysicsMaterial {
 public:
  // A group id of -1 asks the world's library for a new material group.
  cPhysicsMaterialNewton(const tString& asName, int alId, cPhysicsWorldNewton* apWorld, int alGroupID);

  int GetGroupID() const { return mlGroupID; }
  NewtonWorld* GetNewtonWorld() const { return mpNewtonWorld; }

 protected:
  void OnChanged() override;

 private:
  cPhysicsWorldNewton* mpWorld;
  NewtonWorld* mpNewtonWorld;
  int mlGroupID;
};

}  // namespace vyke
