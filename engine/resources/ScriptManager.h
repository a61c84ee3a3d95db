#pragma once

#include <memory>

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cResources;
class cScript;
class iMutex;

// cScriptManager: the compiled script modules the script module hands it (through
// AddResource), counted by their users. Owned by the resources module, which owns the modules.
class cScriptManager : public iResourceManager {
 public:
  cScriptManager(cScript* apScript, cResources* apResources);
  ~cScriptManager() override;

  // Takes one user away; the module is deleted when none is left. Releases are serialised, so
  // two threads letting go of the last users delete a module once.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cScript* mpScript;
  cResources* mpResources;
  std::unique_ptr<iMutex> mpDestroyMutex;
  bool mbDestroyWhenUnused = true;
};

}  // namespace vyke
