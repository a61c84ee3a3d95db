#pragma once

#include "engine/system/Updateable.h"

namespace vyke {

class cResources;
class iLowLevelPhysics;

// The physics module on the physics back end. Made by the set-up object, owned by the engine.
class cPhysics : public iUpdateable {
 public:
  explicit cPhysics(iLowLevelPhysics* apLowLevelPhysics);
  ~cPhysics() override;

  virtual void Init(cResources* apResources);

  iLowLevelPhysics* GetLowLevel() const { return mpLowLevelPhysics; }
  cResources* GetResources() const { return mpResources; }

 private:
  iLowLevelPhysics* mpLowLevelPhysics;
  cResources* mpResources = nullptr;
};

}  // namespace vyke
