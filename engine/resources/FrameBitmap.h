#pragma once

// cFrameBitmap: the pixels of one atlas frame in main memory. Images are packed into it by a
// split tree, each with a one-pixel border copied from its edge pixels, and the whole bitmap
// is uploaded to the frame's texture when it changed. Made by the image manager beside its
// cFrameTexture; owns the atlas bitmap, the tree and the placed-rectangle records.

#include <list>
#include <memory>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class cFrameSubImage;
class cFrameTexture;

// One placed image: its pixels inside the atlas (the border lies outside) and the sub-image
// that shows it, null once that sub-image is gone.
class cFrameRect {
 public:
  int x = 0, y = 0, w = 0, h = 0;
  cFrameSubImage* mpSubImage = nullptr;
};

// A node of the split tree. Negative states are free, 0 or more used: -1 a new root, -2 an
// upper band, -3 the rest below a band, -4 the rest right of an image, 1 a leaf used whole,
// 2 an image's cell. Only leaves are ever offered.
class cFrameNode {
 public:
  std::unique_ptr<cFrameNode> mpChildren[2];
  cFrameNode* mpParent = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int mlState = -1;
  int mlSlot = 0;

  bool IsLeaf() const { return !mpChildren[0] && !mpChildren[1]; }
};

class cFrameBitmap {
 public:
  // Takes the atlas bitmap; the frame texture is not owned.
  cFrameBitmap(cBitmap* apBitmap, cFrameTexture* apFrameTexture, int alHandle);
  ~cFrameBitmap();
  cFrameBitmap(const cFrameBitmap&) = delete;
  cFrameBitmap& operator=(const cFrameBitmap&) = delete;

  // Places the image with its border in the first free leaf that holds it. Without an
  // existing sub-image the result is a new one the caller owns; with one, it is moved to the
  // new place and the result is null. *apPlaced says whether the image found room.
  cFrameSubImage* AddBitmap(cBitmap* apSrc, const tWString& asFullPath, cFrameSubImage* apExisting, bool* apPlaced);
  // Empties the atlas: every record goes (its sub-image loses it) and the tree starts over.
  void Reset();
  // Takes every shown image out and packs them again, largest first.
  void Reorganize();
  void SetNeedsReorganize() { mbNeedsReorganize = true; }
  // Repacks when a sub-image went, then uploads; true when it uploaded.
  bool Update();
  bool UploadToTexture();

  cBitmap* GetBitmap() const { return mpBitmap.get(); }
  cFrameTexture* GetFrameTexture() const { return mpFrameTexture; }
  int GetHandle() const { return mlHandle; }
  int GetPicCount() const { return mlPicCount; }
  // An image of the page went (never below 0).
  void DecPicCount() {
    if (mlPicCount > 0) --mlPicCount;
  }
  int GetAddedSinceReorganize() const { return mlAddedSinceReorganize; }
  bool NeedsUpload() const { return mbNeedsUpload; }
  bool NeedsReorganize() const { return mbNeedsReorganize; }
  const std::list<std::unique_ptr<cFrameRect>>& GetRects() const { return mlstRects; }
  // Nodes of the split tree, the root included.
  int GetNodeCount() const { return mlNodeNum; }
  // The leaves in the order they are tried: depth first, first child before second.
  std::vector<const cFrameNode*> GetLeaves() const;

 private:
  void MakeRoot();
  void CollectLeaves(cFrameNode* apNode, std::vector<cFrameNode*>& avLeaves) const;
  void BlitWithBorder(cBitmap* apSrc, int alX, int alY);

  int mlPicCount = 0;
  std::unique_ptr<cBitmap> mpBitmap;
  cFrameTexture* mpFrameTexture;
  std::unique_ptr<cFrameNode> mpRoot;
  int mlNodeNum = 0;
  std::list<std::unique_ptr<cFrameRect>> mlstRects;
  int mlMinSplitSize = 6;
  int mlHandle;
  bool mbNeedsUpload = false;
  bool mbNeedsReorganize = false;
  int mlAddedSinceReorganize = 0;
};

}  // namespace vyke
