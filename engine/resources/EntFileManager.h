#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cEntFile;
class cResources;

// cEntFileManager: the entity files read for map loading, once per file.
// Owned by the resources module, which updates it every frame.
class cEntFileManager : public iResourceManager {
 public:
  explicit cEntFileManager(cResources* apResources);
  ~cEntFileManager() override;

  // The file of the name (lower case, extension "ent") with one more user, read on first use;
  // null (logged) when it is not in the resource directories or is not XML. Any thread.
  cEntFile* CreateEntFile(const tString& asName);

  // Takes one user away; the file is deleted when none is left. Any thread.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cResources* mpResources;
};

}  // namespace vyke
