#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cResources;

// cTextureManager: the textures loaded from image files, once per file.
// Owned by the resources module, which updates it every frame.
class cTextureManager : public iResourceManager {
 public:
  cTextureManager(cGraphics* apGraphics, cResources* apResources);
  ~cTextureManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace vyke
