#pragma once

// iTextureLoader: the loader kind that makes textures straight from files, without bitmaps.
// cTextureLoaderHandler: its registry, owned by the resources module. No such loader is
// registered yet, so every call answers null or false and the texture manager uses bitmaps.

#include "engine/graphics/GraphicsTypes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class iLowLevelGraphics;
class iTexture;

class iTextureLoader : public iResourceLoader {
 public:
  // The texture returned is the existing one when given, else a new one the caller owns.
  virtual iTexture* LoadTexture(const tWString& asFile, eTextureUsage aUsage, eTextureType aType,
                                iTexture* apExisting, int alFlags) = 0;
  virtual iTexture* LoadAnimatedTexture(const tWString& asFile, eTextureUsage aUsage, eTextureType aType,
                                        iTexture* apExisting, int alFlags) = 0;
  virtual bool CanStreamTexture(const tWString& asFile) = 0;
  // An empty texture whose data LoadTextureData fills later, on a streaming thread.
  virtual iTexture* CreateTextureForStreaming(const tWString& asFile, eTextureUsage aUsage, eTextureType aType,
                                              iTexture* apExisting) = 0;
  virtual iTexture* CreateAnimatedTextureForStreaming(const tWString& asFile, eTextureUsage aUsage,
                                                      eTextureType aType, iTexture* apExisting) = 0;
  virtual bool LoadTextureData(const tWString& asFile, iTexture* apTexture, int alFlags, int alMaxSize) = 0;
  virtual bool LoadAnimatedTextureData(const tWString& asFile, iTexture* apTexture, int alFlags, int alMaxSize) = 0;

  void SetLowLevelGraphics(iLowLevelGraphics* apLowLevelGraphics) { mpLowLevelGraphics = apLowLevelGraphics; }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
};

class cTextureLoaderHandler : public iResourceLoaderHandler {
 public:
  // Neither is owned; every loader added is handed the graphics device.
  cTextureLoaderHandler(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics);

  iTexture* LoadTexture(const tWString& asFile, eTextureUsage aUsage, eTextureType aType, iTexture* apExisting,
                        int alFlags);
  iTexture* LoadAnimatedTexture(const tWString& asFile, eTextureUsage aUsage, eTextureType aType,
                                iTexture* apExisting, int alFlags);
  bool CanStreamTexture(const tWString& asFile);
  iTexture* CreateTextureForStreaming(const tWString& asFile, eTextureUsage aUsage, eTextureType aType,
                                      iTexture* apExisting);
  iTexture* CreateAnimatedTextureForStreaming(const tWString& asFile, eTextureUsage aUsage, eTextureType aType,
                                              iTexture* apExisting);
  bool LoadTextureData(const tWString& asFile, iTexture* apTexture, int alFlags, int alMaxSize);
  bool LoadAnimatedTextureData(const tWString& asFile, iTexture* apTexture, int alFlags, int alMaxSize);

 protected:
  void SetupLoader(iResourceLoader* apLoader) override;

 private:
  iTextureLoader* GetTextureLoader(const tWString& asFile) {
    return static_cast<iTextureLoader*>(GetLoaderForFile(asFile));
  }

  cResources* mpResources;
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace vyke
