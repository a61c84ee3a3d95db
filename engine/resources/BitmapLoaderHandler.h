#pragma once

// cBitmapLoaderHandler: the bitmap loaders by extension, and the loading of the numbered
// frames of an animated image. Owned by the resources module.

#include <vector>

#include "engine/resources/ResourceLoader.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class cResources;
class iBitmapLoader;
class iLowLevelGraphics;

class cBitmapLoaderHandler : public iResourceLoaderHandler {
 public:
  // Neither is owned; every loader added is handed the graphics device.
  cBitmapLoaderHandler(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics);

  // The caller owns the bitmap; its file name is the file-name part of the path.
  cBitmap* LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize);
  bool SaveBitmap(cBitmap* apBitmap, const tWString& asFile, int alFlags);
  // True when the file exists and its loader can read it partially.
  bool LoadsCompressedData(const tWString& asFile);

  // Loads the frames name01.ext, name02.ext, ... up to the first missing number, from the
  // first frame's path; the last "01" of the path marks the frame number. All or nothing;
  // the caller owns the bitmaps. Flag 2 silences the messages.
  std::vector<cBitmap*> LoadAnimatedBitmaps(const tWString& asFile, int alFlags, int alMaxSize);
  // The paths of the frames that LoadAnimatedBitmaps reads, without reading them; empty when the
  // last "01" of the path is not right before its extension.
  static tWStringVec GetAnimationFramePaths(const tWString& asFirstFrame);

 protected:
  void SetupLoader(iResourceLoader* apLoader) override;

 private:
  iBitmapLoader* GetBitmapLoader(const tWString& asFile);

  cResources* mpResources;
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace vyke
