#pragma once

// cPhysicsWorldRecorder: the physics world the module makes while the back end has no worlds of
// its own. It simulates nothing; it keeps the settings it is given so loaders can be checked
// against it, and owns the bodies others hand it.

#include "engine/physics/PhysicsWorld.h"

namespace vyke {

class cPhysicsWorldRecorder : public iPhysicsWorld {
 public:
  cPhysicsWorldRecorder() = default;
  ~cPhysicsWorldRecorder() override;

  void DestroyBody(iPhysicsBody* apBody) override;
  void SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) override;
  void SetAccuracyLevel(int alLevel) override { mlAccuracyLevel = alLevel; }
  void SetMaxTimeStep(float afTimeStep) override { mfMaxTimeStep = afTimeStep; }
  void ClearRecordLists() override { ++mlRecordListClears; }
  void DestroyStaticBodies(iPhysicsBody* apKeep) override;
  void DestroyDynamicObjects() override;

  int GetAccuracyLevel() const { return mlAccuracyLevel; }
  float GetMaxTimeStep() const { return mfMaxTimeStep; }
  const cVector3f& GetWorldSizeMin() const { return mvWorldSizeMin; }
  const cVector3f& GetWorldSizeMax() const { return mvWorldSizeMax; }
  int GetRecordListClears() const { return mlRecordListClears; }

 private:
  int mlAccuracyLevel = 0;
  float mfMaxTimeStep = 0;
  cVector3f mvWorldSizeMin = cVector3f(0, 0, 0);
  cVector3f mvWorldSizeMax = cVector3f(0, 0, 0);
  int mlRecordListClears = 0;
};

}  // namespace vyke
