#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cLipsync;
class cResources;

// cAnimationManager: the animations loaded from mesh and animation files, once per file.
// Owned by the resources module, which updates it every frame.
class cAnimationManager : public iResourceManager {
 public:
  cAnimationManager(cGraphics* apGraphics, cLipsync* apLipsync, cResources* apResources);
  ~cAnimationManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cLipsync* mpLipsync;
  cResources* mpResources;
};

}  // namespace vyke
