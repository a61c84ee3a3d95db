#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cResources;
class iVideoStream;

// cVideoManager: the video streams opened from video files. Streams are never shared (every
// request opens the file anew) and not counted; the manager advances each one every frame.
// Owned by the resources module; it owns its streams, also those still open at exit.
class cVideoManager : public iResourceManager {
 public:
  cVideoManager(cGraphics* apGraphics, cResources* apResources);
  ~cVideoManager() override;

  // A new stream of the file, or null (logged) when it is missing or can't be read.
  iVideoStream* CreateVideo(const tString& asName);

  // Deletes the video at once, whoever else still holds it.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }
  void Update(float afTimeStep) override;

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace vyke
