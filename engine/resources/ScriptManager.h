#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cResources;
class cScript;

// cScriptManager: the script modules built from script files, once per file.
// Owned by the resources module, which updates it every frame.
class cScriptManager : public iResourceManager {
 public:
  cScriptManager(cScript* apScript, cResources* apResources);
  ~cScriptManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cScript* mpScript;
  cResources* mpResources;
};

}  // namespace vyke
