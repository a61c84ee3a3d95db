#pragma once

// cEnvironmentParticles: camera-following weather particles of a world. Owned by its world.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cResources;
class cWorld;

class cEnvironmentParticles {
 public:
  cEnvironmentParticles(const tString& asName, cWorld* apWorld, cGraphics* apGraphics, cResources* apResources)
      : msName(asName), mpWorld(apWorld), mpGraphics(apGraphics), mpResources(apResources) {}

  const tString& GetName() const { return msName; }
  cWorld* GetWorld() const { return mpWorld; }

 private:
  tString msName;
  cWorld* mpWorld;
  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace vyke
