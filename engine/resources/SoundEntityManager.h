#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cResources;
class cSound;

// cSoundEntityManager: the sound-entity data loaded from sound-entity files, once per file.
// Owned by the resources module, which updates it every frame.
class cSoundEntityManager : public iResourceManager {
 public:
  cSoundEntityManager(cSound* apSound, cResources* apResources);
  ~cSoundEntityManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cSound* mpSound;
  cResources* mpResources;
};

}  // namespace vyke
