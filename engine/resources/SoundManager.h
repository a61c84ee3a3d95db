#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cResources;
class cSound;

// cSoundManager: the sound data loaded from sound files, once per file.
// Owned by the resources module, which updates it every frame.
class cSoundManager : public iResourceManager {
 public:
  cSoundManager(cSound* apSound, cResources* apResources);
  ~cSoundManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cSound* mpSound;
  cResources* mpResources;
};

}  // namespace vyke
