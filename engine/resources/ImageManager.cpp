/*
 * Loads GUI images from bitmap files and packs them into shared texture pages, counting the users
 * of each image and the images on each page. CreateImage asks FindImage for a loaded image or a
 * path; given a path, it loads the bitmap, PlaceBitmap puts it on a page, and the image joins the
 * base class's resources. Destroy goes the other way: last user, then image, then page. Pages and
 * outside textures draw their handles from one counter and share the map m_mapTextureFrames.
 */
#include "engine/resources/ImageManager.h"

#include <algorithm>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/FrameBitmap.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/FrameTexture.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
constexpr int kImageLog = eLogLabel_Graphics | eLogLabel_Resources;
}  // namespace

cImageManager::cImageManager(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics,
                             iLowLevelSystem* apLowLevelSystem)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apLowLevelSystem, false),
      mpLowLevelGraphics(apLowLevelGraphics),
      mpBitmapLoaderHandler(apResources->GetBitmapLoaderHandler()) {}

cImageManager::~cImageManager() {
  // Runs here and not in the base destructor, where a virtual call would no longer reach this
  // class's Destroy.
  DestroyAll();
  Log(" Done with images\n");
  // Pages first: they detach the images still shown from them.
  for (cFrameBitmap* pFrame : mlstBitmapFrames) delete pFrame;
  mlstBitmapFrames.clear();
  // The map holds the texture frames of the pages as well as those from CreateTextureFrame, so
  // this loop frees both kinds.
  for (auto& [lHandle, pTextureFrame] : m_mapTextureFrames) delete pTextureFrame;
  m_mapTextureFrames.clear();
}

cFrameSubImage* cImageManager::CreateImage(const tString& asName, int alFrameHandle) {
  BeginLoad();
  tWString sPath;
  cFrameSubImage* pImage = FindImage(asName, sPath);
  if (pImage) {
    pImage->IncUserCount();
    EndLoad();
    return pImage;
  }
  if (sPath.empty()) {
    Error(kImageLog, "Couldn't load image '%s'\n", asName.c_str());
    EndLoad();
    return nullptr;
  }
  std::unique_ptr<cBitmap> pBitmap(mpBitmapLoaderHandler ? mpBitmapLoaderHandler->LoadBitmap(sPath, 0, 0) : nullptr);
  if (!pBitmap) {
    Error(kImageLog, "Imagemanager Couldn't load bitmap '%s'\n", cString::To8Char(sPath).c_str());
    EndLoad();
    return nullptr;
  }
  pImage = PlaceBitmap(pBitmap.get(), sPath, alFrameHandle);
  if (pImage == nullptr) {
    Error(kImageLog, "Imagemanager couldn't create image '%s'\n", asName.c_str());
    Error(kImageLog, "Couldn't load image '%s'\n", asName.c_str());
    EndLoad();
    return nullptr;
  }
  AddResource(pImage);
  pImage->IncUserCount();
  EndLoad();
  return pImage;
}

// With an extension this is one lookup. Without one, the supported extension with the highest
// search score wins, loaded or not: with "a.png" loaded at score 1 and "a.dds" on disk at score 2,
// the result is null and the path of "a.dds", so CreateImage loads the better match.
cFrameSubImage* cImageManager::FindImage(const tString& asName, tWString& asFullPath) {
  if (!cString::GetFileExt(asName).empty()) {
    return static_cast<cFrameSubImage*>(FindLoadedResource(asName, asFullPath));
  }
  asFullPath.clear();
  if (mpBitmapLoaderHandler == nullptr) return nullptr;
  cFrameSubImage* pBest = nullptr;
  tWString sBestPath;
  int lBestScore = -1;
  for (const tString& sExt : mpBitmapLoaderHandler->GetSupportedTypes()) {
    tWString sPath;
    int lScore = 0;
    auto* pFound = static_cast<cFrameSubImage*>(FindLoadedResource(asName + "." + sExt, sPath, &lScore));
    if (pFound == nullptr && sPath.empty()) continue;
    // The earlier extension stays on equal scores.
    if (lScore > lBestScore) {
      lBestScore = lScore;
      pBest = pFound;
      sBestPath = pFound ? pFound->GetFullPath() : sPath;
    }
  }
  if (pBest) return pBest;
  asFullPath = sBestPath;
  return nullptr;
}

// A request with a handle never repacks and never falls back to another page. Without one, pages
// are tried in list order, each repacked at most once, before a new page is made.
cFrameSubImage* cImageManager::PlaceBitmap(cBitmap* apBitmap, const tWString& asFullPath, int alFrameHandle) {
  // Made before the handle is looked up, so the very first image can ask for handle 0 if no
  // texture frame has taken that number yet.
  cFrameBitmap* pFirstFrame = mlstBitmapFrames.empty() ? CreateFrame(mvFrameSize) : nullptr;

  if (alFrameHandle >= 0) {
    auto it = std::find_if(mlstBitmapFrames.begin(), mlstBitmapFrames.end(),
                           [alFrameHandle](const cFrameBitmap* apFrame) { return apFrame->GetHandle() == alFrameHandle; });
    bool bPlaced = false;
    cFrameSubImage* pImage =
        it != mlstBitmapFrames.end() ? (*it)->AddBitmap(apBitmap, asFullPath, nullptr, &bPlaced) : nullptr;
    if (pImage == nullptr) {
      Error(kImageLog, "Image didn't fit frame %d!\n", alFrameHandle);
      // The first page, made for this image and left empty, would never be freed by an image.
      if (pFirstFrame && pFirstFrame->GetPicCount() == 0) DestroyFrame(pFirstFrame);
    }
    return pImage;
  }

  for (cFrameBitmap* pFrame : mlstBitmapFrames) {
    bool bPlaced = false;
    cFrameSubImage* pImage = pFrame->AddBitmap(apBitmap, asFullPath, nullptr, &bPlaced);
    // A page is repacked when it holds more than one image, and also when more than one image was
    // placed since its last repack: images that went since then, with no update in between, still
    // take their room until a repack.
    if (pImage == nullptr && (pFrame->GetPicCount() > 1 || pFrame->GetAddedSinceReorganize() > 1)) {
      pFrame->Reorganize();
      pImage = pFrame->AddBitmap(apBitmap, asFullPath, nullptr, &bPlaced);
    }
    if (pImage) return pImage;
  }

  cFrameBitmap* pFrame = CreateFrame(mvFrameSize);
  bool bPlaced = false;
  cFrameSubImage* pImage = pFrame ? pFrame->AddBitmap(apBitmap, asFullPath, nullptr, &bPlaced) : nullptr;
  if (pImage == nullptr) {
    Error(kImageLog, "Bitmap doesn't fit in frame, make sure it's not bigger than 1020x1020!\n");
    // Pages made for it that took nothing would stay empty for ever: no image would free them.
    if (pFrame) DestroyFrame(pFrame);
    if (pFirstFrame && pFirstFrame->GetPicCount() == 0) DestroyFrame(pFirstFrame);
  }
  return pImage;
}

cFrameBitmap* cImageManager::CreateFrame(const cVector2l& avSize) {
  iTexture* pTexture =
      mpLowLevelGraphics ? mpLowLevelGraphics->CreateTexture("ImageFrame", eTextureType_2D, eTextureUsage_Normal)
                         : nullptr;
  // Page and texture frame get the same handle: PlaceBitmap looks up pages by it, DestroyFrame the
  // map entry.
  const int lHandle = mlFrameHandle;
  auto* pTextureFrame = new cFrameTexture(pTexture, lHandle, this, false);
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(avSize.x, avSize.y, 1), ePixelFormat_RGBA);
  auto* pFrame = new cFrameBitmap(pBitmap, pTextureFrame, lHandle);
  mlstBitmapFrames.push_back(pFrame);

  if (!m_mapTextureFrames.emplace(lHandle, pTextureFrame).second) {
    Error(kImageLog, "Could not add texture frame %d with handle %d! Handle already exist!\n",
          pTextureFrame->GetHandle(), lHandle);
  }
  // Counts up only, so the handle of a destroyed page finds no page later instead of a wrong one.
  ++mlFrameHandle;
  return pFrame;
}

// Numbered by the same counter as the pages: a font page registered first gets 0 and the first
// image page then 1. No page bitmap is made, so PlaceBitmap never puts images here.
cFrameTexture* cImageManager::CreateTextureFrame(iTexture* apTexture) {
  auto* pTextureFrame = new cFrameTexture(apTexture, mlFrameHandle, this, true);
  m_mapTextureFrames[mlFrameHandle] = pTextureFrame;
  ++mlFrameHandle;
  return pTextureFrame;
}

// The texture frame is fetched before the page that points to it is deleted. The map entry goes
// only if it holds this very frame.
void cImageManager::DestroyFrame(cFrameBitmap* apFrame) {
  mlstBitmapFrames.remove(apFrame);
  cFrameTexture* pTextureFrame = apFrame->GetFrameTexture();
  delete apFrame;
  if (pTextureFrame) {
    auto it = m_mapTextureFrames.find(pTextureFrame->GetHandle());
    if (it != m_mapTextureFrames.end() && it->second == pTextureFrame) m_mapTextureFrames.erase(it);
    delete pTextureFrame;
  }
}

void cImageManager::Destroy(iResourceBase* apResource) {
  auto* pImage = static_cast<cFrameSubImage*>(apResource);
  if (pImage == nullptr) return;
  pImage->DecUserCount();

  // Both pointers are read before the image can be deleted, because the page test below still
  // needs them.
  cFrameTexture* pTextureFrame = pImage->GetFrameTexture();
  cFrameBitmap* pFrame = pImage->GetFrameBitmap();
  if (pImage->GetUserCount() == 0) {
    if (pFrame) pFrame->DecPicCount();
    if (pTextureFrame) pTextureFrame->SetPicCount(std::max(pTextureFrame->GetPicCount() - 1, 0));
    RemoveResource(pImage);
    delete pImage;
  }

  // With two images of one user each on a page, the first Destroy lowers the count from 2 to 1 and
  // the page stays; the second reaches 0 and the page goes.
  if (pTextureFrame && pTextureFrame->GetPicCount() < 1) {
    if (!pTextureFrame->IsCustom() && pFrame) {
      // The page and its texture frame go together.
      DestroyFrame(pFrame);
      return;
    }
    // A frame from CreateTextureFrame has no page in the list, so only its map entry and the frame
    // itself are left to remove.
    auto it = m_mapTextureFrames.find(pTextureFrame->GetHandle());
    if (it != m_mapTextureFrames.end() && it->second == pTextureFrame) m_mapTextureFrames.erase(it);
    delete pTextureFrame;
  }
}

}  // namespace vyke
