#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cResources;

// cVideoManager: the video streams opened from video files.
// Owned by the resources module, which updates it every frame.
class cVideoManager : public iResourceManager {
 public:
  cVideoManager(cGraphics* apGraphics, cResources* apResources);
  ~cVideoManager() override;

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace vyke
