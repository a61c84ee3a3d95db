#pragma once

#include <list>
#include <map>
#include <memory>

#include "engine/resources/ResourceManager.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cBitmap;
class cBitmapLoaderHandler;
class cFrameBitmap;
class cFrameSubImage;
class cFrameTexture;
class cResources;
class iLowLevelGraphics;
class iTexture;

// cImageManager: the GUI's images, loaded once per file and packed into shared atlas pages of
// 1024 x 1024 pixels (a page bitmap, cFrameBitmap, and its texture, cFrameTexture), so that many
// GUI pictures draw from few textures. A page goes when its last image goes.
// Owned by the resources module, which updates it every frame.
class cImageManager : public iResourceManager {
 public:
  cImageManager(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics, iLowLevelSystem* apLowLevelSystem);
  ~cImageManager() override;

  // The image of the file with one more user, loaded and placed when needed. A name without
  // extension is tried with every bitmap extension. alFrameHandle -1 places it on any page,
  // otherwise on that page. Null (logged) on failure.
  cFrameSubImage* CreateImage(const tString& asName, int alFrameHandle = -1);
  // Takes one user away; the image is deleted when none is left, and its page (or outside
  // texture) when that was the last image on it.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

  // Registers an outside texture (a font page) under the next handle; images on it are made by
  // the returned frame. The manager owns the frame, which owns the texture.
  cFrameTexture* CreateTextureFrame(iTexture* apTexture);

  // The loaded image of the name or null; asFullPath gets the file to load (empty when none).
  cFrameSubImage* FindImage(const tString& asName, tWString& asFullPath);
  // A new image of the bitmap on a page: the page of the handle, or the first that takes it
  // (repacking pages of several images once), or a new page. Null (logged) when none fits.
  cFrameSubImage* PlaceBitmap(cBitmap* apBitmap, const tWString& asFullPath, int alFrameHandle);
  // A new empty page of the size under the next handle.
  cFrameBitmap* CreateFrame(const cVector2l& avSize);

  int GetFrameNum() const { return static_cast<int>(mlstBitmapFrames.size()); }
  const std::list<cFrameBitmap*>& GetFrames() const { return mlstBitmapFrames; }
  int GetTextureFrameNum() const { return static_cast<int>(m_mapTextureFrames.size()); }

 private:
  void DestroyFrame(cFrameBitmap* apFrame);

  iLowLevelGraphics* mpLowLevelGraphics;
  cBitmapLoaderHandler* mpBitmapLoaderHandler;
  std::list<cFrameBitmap*> mlstBitmapFrames;
  std::map<int, cFrameTexture*> m_mapTextureFrames;
  cVector2l mvFrameSize = cVector2l(1024, 1024);
  int mlFrameHandle = 0;
};

}  // namespace vyke
