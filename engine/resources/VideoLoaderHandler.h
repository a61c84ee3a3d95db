#pragma once

// iVideoLoader: the loader kind that opens video streams. cVideoLoaderHandler: its registry,
// owned by the resources module; the video manager loads through it.

#include "engine/resources/ResourceLoader.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class iLowLevelGraphics;
class iVideoStream;

class iVideoLoader : public iResourceLoader {
 public:
  // A new stream the caller owns, or null.
  virtual iVideoStream* LoadVideo(const tWString& asFile) = 0;

  void SetLowLevelGraphics(iLowLevelGraphics* apLowLevelGraphics) { mpLowLevelGraphics = apLowLevelGraphics; }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
};

class cVideoLoaderHandler : public iResourceLoaderHandler {
 public:
  // Neither is owned; every loader added is handed the graphics device.
  cVideoLoaderHandler(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics);

  iVideoStream* LoadVideo(const tWString& asFile);

 protected:
  void SetupLoader(iResourceLoader* apLoader) override;

 private:
  cResources* mpResources;
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace vyke
