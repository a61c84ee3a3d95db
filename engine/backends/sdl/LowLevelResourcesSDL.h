#pragma once

#include "engine/resources/LowLevelResources.h"

namespace vyke {

class iLowLevelGraphics;

// The resources back end of this platform: it registers the file-format loaders that exist
// here with the module's handlers. Made on the graphics back end by the set-up object.
class cLowLevelResourcesSDL : public iLowLevelResources {
 public:
  explicit cLowLevelResourcesSDL(iLowLevelGraphics* apLowLevelGraphics);
  ~cLowLevelResourcesSDL() override;

  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override;
  void AddOtherLoaders(cTextureLoaderHandler* apHandler) override;
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override;
  void AddVideoLoaders(cVideoLoaderHandler* apHandler) override;

  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace vyke
