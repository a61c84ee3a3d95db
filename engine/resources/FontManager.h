#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cGui;
class cResources;

// cFontManager: the fonts loaded from font files, once per file.
// Owned by the resources module, which updates it every frame.
class cFontManager : public iResourceManager {
 public:
  cFontManager(cGraphics* apGraphics, cGui* apGui, cResources* apResources);
  ~cFontManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cGui* mpGui;
  cResources* mpResources;
};

}  // namespace vyke
