#pragma once

// cFrameTexture: one large texture that many small GUI images share, either an atlas that a
// cFrameBitmap fills or a custom frame its owner draws itself (a bitmap font's glyph page),
// out of which sub-images are cut by position. Made by the image manager; owns its texture.

#include "engine/system/MathTypes.h"

namespace vyke {

class cFrameSubImage;
class iResourceManager;
class iTexture;

class cFrameTexture {
 public:
  cFrameTexture(iTexture* apTexture, int alHandle, iResourceManager* apOwner, bool abIsCustom);
  ~cFrameTexture();
  cFrameTexture(const cFrameTexture&) = delete;
  cFrameTexture& operator=(const cFrameTexture&) = delete;

  // A new sub-image the caller owns over the rectangle; null on an atlas frame.
  cFrameSubImage* CreateCustomImage(const cVector2l& avPos, const cVector2l& avSize);
  void DestroyTexture();

  iTexture* GetTexture() const { return mpTexture; }
  int GetHandle() const { return mlHandle; }
  bool IsCustom() const { return mbIsCustom; }
  iResourceManager* GetOwner() const { return mpOwner; }
  int GetPicCount() const { return mlPicCount; }
  void SetPicCount(int alX) { mlPicCount = alX; }
  void DecPicCount() { --mlPicCount; }

 private:
  int mlPicCount = 0;
  iTexture* mpTexture;
  int mlHandle;
  bool mbIsCustom;
  iResourceManager* mpOwner;
};

}  // namespace vyke
