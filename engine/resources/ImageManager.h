#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cBitmapLoaderHandler;
class cResources;
class iLowLevelGraphics;

// cImageManager: the GUI's images, loaded once per file and packed into atlas pages.
// Owned by the resources module, which updates it every frame.
class cImageManager : public iResourceManager {
 public:
  cImageManager(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics, iLowLevelSystem* apLowLevelSystem);
  ~cImageManager() override;

  // Takes one user away; the image is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  cBitmapLoaderHandler* mpBitmapLoaderHandler;
};

}  // namespace vyke
