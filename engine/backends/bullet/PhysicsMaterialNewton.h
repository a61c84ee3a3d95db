#pragma once

// cPhysicsMaterialNewton: a physics material on one material group of the library layer. Every
// change marks its world's pair table for a rebuild before the next step. Owned by its world.

#include "engine/physics/PhysicsMaterial.h"

namespace vyke {

class cPhysicsWorldNewton;

class cPhysicsMaterialNewton : public iPhysicsMaterial {
 public:
  cPhysicsMaterialNewton(const tString& asName, int alId, cPhysicsWorldNewton* apWorld, int alGroupID)
      : iPhysicsMaterial(asName, alId), mpWorld(apWorld), mlGroupID(alGroupID) {}

  int GetGroupID() const { return mlGroupID; }

 protected:
  void OnChanged() override;

 private:
  cPhysicsWorldNewton* mpWorld;
  int mlGroupID;
};

}  // namespace vyke
