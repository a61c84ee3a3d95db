/*
 * Packs many images into one bitmap and passes the result on to a texture. AddBitmap finds a free
 * leaf in a tree of rectangles, cuts it to size, copies the pixels with a border and ties a
 * cFrameRect to a cFrameSubImage. Reorganize copies out the images still in use and packs them
 * again into an empty tree. Both work on the bitmap and only mark an upload as due; the texture
 * follows when Update or UploadToTexture runs.
 */
#include "engine/resources/FrameBitmap.h"

#include <algorithm>

#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/FrameTexture.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

cFrameBitmap::cFrameBitmap(cBitmap* apBitmap, cFrameTexture* apFrameTexture, int alHandle)
    : mpBitmap(apBitmap), mpFrameTexture(apFrameTexture), mlHandle(alHandle) {
  Reset();
}

cFrameBitmap::~cFrameBitmap() {
  for (auto& pRect : mlstRects)
    if (pRect->mpSubImage) pRect->mpSubImage->DetachAtlas();
}

void cFrameBitmap::MakeRoot() {
  mpRoot = std::make_unique<cFrameNode>();
  mpRoot->w = mpBitmap ? mpBitmap->GetWidth() : 0;
  mpRoot->h = mpBitmap ? mpBitmap->GetHeight() : 0;
  // A negative state marks free space that AddBitmap may take; cells in use get 1 or 2.
  mpRoot->mlState = -1;
  mlNodeNum = 1;
}

void cFrameBitmap::Reset() {
  if (mpBitmap) mpBitmap->Clear(cColor(1, 0, 1, 0), 0, 0);
  mlPicCount = 0;
  // This has to come before the records are freed: AddBitmap follows the rectangle of a sub-image
  // that it places again, and would otherwise reach a freed one.
  for (auto& pRect : mlstRects)
    if (pRect->mpSubImage) pRect->mpSubImage->SetRect(nullptr);
  mlstRects.clear();
  MakeRoot();
}

void cFrameBitmap::CollectLeaves(cFrameNode* apNode, std::vector<cFrameNode*>& avLeaves) const {
  if (apNode == nullptr) return;
  if (apNode->IsLeaf()) {
    avLeaves.push_back(apNode);
    return;
  }
  // The order steers the packing: the first child is the band that holds an image, so free space
  // beside it is tried before the space below.
  CollectLeaves(apNode->mpChildren[0].get(), avLeaves);
  CollectLeaves(apNode->mpChildren[1].get(), avLeaves);
}

std::vector<const cFrameNode*> cFrameBitmap::GetLeaves() const {
  std::vector<cFrameNode*> vLeaves;
  CollectLeaves(mpRoot.get(), vLeaves);
  return std::vector<const cFrameNode*>(vLeaves.begin(), vLeaves.end());
}

// Nine blits: the four corners, the top and bottom rows, the left and right columns, then the
// image, so that filtering at the image's edge samples its own edge pixels.
void cFrameBitmap::BlitWithBorder(cBitmap* apSrc, int alX, int alY) {
  // The caller must have reserved w + 2 by h + 2 pixels at alX, alY; the image itself starts one
  // pixel in.
  const int w = apSrc->GetWidth(), h = apSrc->GetHeight();
  cBitmap* pDest = mpBitmap.get();
  auto Blit = [&](int alDX, int alDY, int alW, int alH, int alSX, int alSY) {
    pDest->Blit(apSrc, cVector3l(alDX, alDY, 0), cVector3l(alW, alH, 1), cVector3l(alSX, alSY, 0));
  };
  Blit(alX, alY, 1, 1, 0, 0);
  Blit(alX + w + 1, alY, 1, 1, w - 1, 0);
  Blit(alX + w + 1, alY + h + 1, 1, 1, w - 1, h - 1);
  Blit(alX, alY + h + 1, 1, 1, 0, h - 1);
  Blit(alX + 1, alY, w, 1, 0, 0);
  Blit(alX + 1, alY + h + 1, w, 1, 0, h - 1);
  Blit(alX, alY + 1, 1, h, 0, 0);
  Blit(alX + w + 1, alY + 1, 1, h, w - 1, 0);
  Blit(alX + 1, alY + 1, w, h, 0, 0);
}

// With apExisting the result is null even on success, so apPlaced is what tells whether the image
// found room.
cFrameSubImage* cFrameBitmap::AddBitmap(cBitmap* apSrc, const tWString& asFullPath, cFrameSubImage* apExisting,
                                        bool* apPlaced) {
  if (apPlaced) *apPlaced = false;
  // A missing or empty image has no edge pixels for a border: it is not placed.
  if (apSrc == nullptr || mpBitmap == nullptr || apSrc->GetWidth() <= 0 || apSrc->GetHeight() <= 0) return nullptr;
  const int lReqW = apSrc->GetWidth() + 2;
  const int lReqH = apSrc->GetHeight() + 2;

  // The leaves are listed afresh for each image instead of in a kept scratch list: nothing reads
  // them between calls.
  std::vector<cFrameNode*> vLeaves;
  CollectLeaves(mpRoot.get(), vLeaves);
  auto it = std::find_if(vLeaves.begin(), vLeaves.end(), [&](const cFrameNode* apNode) {
    return apNode->mlState < 0 &&
           cMath::CheckRectFit(cRect2l(apNode->x, apNode->y, lReqW, lReqH), cRect2l(apNode->x, apNode->y, apNode->w, apNode->h));
  });
  if (it == vLeaves.end()) return nullptr;
  cFrameNode* pLeaf = *it;

  cFrameNode* pCell = pLeaf;
  // When both leftovers are below mlMinSplitSize, the leaf is taken whole and its leftover space
  // is given up. If either is large enough, the leaf is split.
  if (pLeaf->w - lReqW < mlMinSplitSize && pLeaf->h - lReqH < mlMinSplitSize) {
    pLeaf->w = lReqW;
    pLeaf->h = lReqH;
    pLeaf->mlState = 1;
  } else {
    auto MakeChild = [&](cFrameNode* apParent, int alSlot, int alX, int alY, int alW, int alH, int alState) {
      auto pNode = std::make_unique<cFrameNode>();
      pNode->mpParent = apParent;
      pNode->mlSlot = alSlot;
      pNode->x = alX;
      pNode->y = alY;
      pNode->w = alW;
      pNode->h = alH;
      pNode->mlState = alState;
      cFrameNode* pRaw = pNode.get();
      apParent->mpChildren[alSlot] = std::move(pNode);
      ++mlNodeNum;
      return pRaw;
    };
    // A 62 by 30 image asks for 64 by 32. Splitting a 256 by 256 leaf for it makes a 256 by 32
    // band with 256 by 224 left below, and in the band the cell itself with 192 by 32 left to its
    // right.
    cFrameNode* pBand = MakeChild(pLeaf, 0, pLeaf->x, pLeaf->y, pLeaf->w, lReqH, -2);
    MakeChild(pLeaf, 1, pLeaf->x, pLeaf->y + lReqH, pLeaf->w, pLeaf->h - lReqH, -3);
    pCell = MakeChild(pBand, 0, pBand->x, pBand->y, lReqW, lReqH, 2);
    MakeChild(pBand, 1, pBand->x + lReqW, pBand->y, pBand->w - lReqW, lReqH, -4);
  }

  const int lX = pCell->x, lY = pCell->y;
  BlitWithBorder(apSrc, lX, lY);

  auto pRect = std::make_unique<cFrameRect>();
  pRect->x = lX + 1;
  pRect->y = lY + 1;
  pRect->w = apSrc->GetWidth();
  pRect->h = apSrc->GetHeight();
  cFrameRect* pRectRaw = pRect.get();
  mlstRects.push_back(std::move(pRect));
  if (apExisting) {
    // Moved, not copied: a record it had before shows it no more, as with a destroyed sub-image,
    // so no record is left pointing at it once it is gone.
    if (cFrameRect* pOld = apExisting->GetRect(); pOld && pOld->mpSubImage == apExisting) pOld->mpSubImage = nullptr;
    pRectRaw->mpSubImage = apExisting;
    apExisting->SetRect(pRectRaw);
  }

  ++mlPicCount;
  ++mlAddedSinceReorganize;
  if (mpFrameTexture) mpFrameTexture->SetPicCount(mlPicCount);

  cFrameSubImage* pNew = nullptr;
  if (apExisting == nullptr) {
    // The loader names bitmaps by their file-name part already; one named with a directory (made
    // in memory) is named the same way, so a sub-image's name never carries a path.
    pNew = new cFrameSubImage(cString::To8Char(cString::GetFileNameW(apSrc->GetFileName())), asFullPath,
                              mpFrameTexture, this, cRect2l(pRectRaw->x, pRectRaw->y, pRectRaw->w, pRectRaw->h),
                              cVector2l(mpBitmap->GetWidth(), mpBitmap->GetHeight()), mlHandle, pRectRaw);
    pRectRaw->mpSubImage = pNew;
    mbNeedsUpload = true;
  }
  if (apPlaced) *apPlaced = true;
  return pNew;
}

void cFrameBitmap::Reorganize() {
  struct tImage {
    std::unique_ptr<cBitmap> mpBitmap;
    cFrameSubImage* mpSubImage;
  };
  std::vector<tImage> vImages;
  for (auto& pRect : mlstRects) {
    // Records without a sub-image are not carried over, which is how the space of images no longer
    // in use is won back.
    if (pRect->mpSubImage == nullptr) continue;
    auto pCopy = std::make_unique<cBitmap>();
    // The pixels must be copied out before Reset clears the bitmap. The border stays behind, since
    // AddBitmap makes it anew.
    pCopy->CreateData(cVector3l(pRect->w, pRect->h, 1), ePixelFormat_RGBA);
    pCopy->Blit(mpBitmap.get(), cVector3l(0, 0, 0), cVector3l(pRect->w, pRect->h, 1), cVector3l(pRect->x, pRect->y, 0));
    vImages.push_back({std::move(pCopy), pRect->mpSubImage});
  }
  // Largest side first, then largest area; equal keys keep their list order.
  std::vector<tImage*> vSorted;
  // The pointers are taken only once vImages is complete, as its growth could move the elements.
  // vImages itself keeps the old order for the second attempt.
  for (tImage& image : vImages) vSorted.push_back(&image);
  std::stable_sort(vSorted.begin(), vSorted.end(), [](const tImage* apA, const tImage* apB) {
    // 64 by 16 goes before 32 by 32, and that before 32 by 8. With the large images placed first,
    // the small ones can fill the gaps.
    const int lA = std::max(apA->mpBitmap->GetWidth(), apA->mpBitmap->GetHeight());
    const int lB = std::max(apB->mpBitmap->GetWidth(), apB->mpBitmap->GetHeight());
    if (lA != lB) return lA > lB;
    return apA->mpBitmap->GetWidth() * apA->mpBitmap->GetHeight() >
           apB->mpBitmap->GetWidth() * apB->mpBitmap->GetHeight();
  });

  Reset();
  bool bAllPlaced = true;
  for (tImage* pImage : vSorted) {
    bool bPlaced = false;
    AddBitmap(pImage->mpBitmap.get(), pImage->mpSubImage->GetFullPath(), pImage->mpSubImage, &bPlaced);
    if (!bPlaced) {
      bAllPlaced = false;
      break;
    }
  }
  if (!bAllPlaced) {
    // The partial layout is dropped before the images are packed again in the order they had. One
    // that fails this time is logged, and the loop goes on with the rest.
    Reset();
    for (tImage& image : vImages) {
      bool bPlaced = false;
      AddBitmap(image.mpBitmap.get(), image.mpSubImage->GetFullPath(), image.mpSubImage, &bPlaced);
      if (!bPlaced) {
        Error(eLogLabel_Graphics,
              "When reorganizing images according to previous order an image still does not fit!!!\n");
        image.mpSubImage->SetRect(nullptr);
      }
    }
  }

  for (tImage& image : vImages)
    if (image.mpSubImage->GetRect()) image.mpSubImage->SetUVsDirty();
  mlAddedSinceReorganize = 0;
  // AddBitmap marks an upload only when it makes a new sub-image, so for moved ones it has to be
  // marked here.
  mbNeedsUpload = true;
}

bool cFrameBitmap::Update() {
  if (mbNeedsReorganize) {
    Reorganize();
    mbNeedsReorganize = false;
  }
  return UploadToTexture();
}

bool cFrameBitmap::UploadToTexture() {
  if (!mbNeedsUpload) return false;
  iTexture* pTexture = mpFrameTexture ? mpFrameTexture->GetTexture() : nullptr;
  if (pTexture) {
    pTexture->DestroyHandles();
    pTexture->CreateFromBitmap(mpBitmap.get());
    // Clamping keeps filtering at the outer edge from picking up pixels of the opposite side.
    pTexture->SetWrapS(eTextureWrap_ClampToEdge);
    pTexture->SetWrapT(eTextureWrap_ClampToEdge);
  }
  mbNeedsUpload = false;
  return true;
}

}  // namespace vyke
