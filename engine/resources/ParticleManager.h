#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cResources;

// cParticleManager: the particle-system data loaded from particle files, once per file.
// Owned by the resources module, which updates it every frame.
class cParticleManager : public iResourceManager {
 public:
  cParticleManager(cGraphics* apGraphics, cResources* apResources);
  ~cParticleManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace vyke
