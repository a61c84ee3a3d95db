#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cResources;
class cSound;
class cSoundEntityData;

// cSoundEntityManager: the sound-entity data loaded from sound-entity files, once per file.
// Owned by the resources module, which updates it every frame.
class cSoundEntityManager : public iResourceManager {
 public:
  cSoundEntityManager(cSound* apSound, cResources* apResources);
  ~cSoundEntityManager() override;

  // The data of the file (the extension "snt" is put on the name) with one more user; null,
  // with the error logged, when it is missing or doesn't load.
  cSoundEntityData* CreateSoundEntity(const tString& asName);
  // The same for a file given by its path on disk, found without the resource folders.
  cSoundEntityData* CreateSoundEntityFromPath(const tWString& asFullPath);
  // Loads the data ahead of a map and its sounds; the data keeps the user this adds.
  void Preload(const tString& asName, bool abNonBlocking);

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cSound* mpSound;
  cResources* mpResources;
};

}  // namespace vyke
