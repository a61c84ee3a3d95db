#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cResources;

// cMaterialManager: the materials loaded from material files, once per file.
// Owned by the resources module, which updates it every frame.
class cMaterialManager : public iResourceManager {
 public:
  cMaterialManager(cGraphics* apGraphics, cResources* apResources);
  ~cMaterialManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace vyke
