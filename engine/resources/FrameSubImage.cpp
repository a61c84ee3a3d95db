/*
 * Turns one rectangle of a frame texture into a drawable quad and keeps its texture coordinates in
 * step with the atlas record. The constructor fixes the corner positions from the rectangle's
 * size; later moves only rewrite the coordinates, from Update through UpdateUVs to SetUVs. The
 * record is not owned here, so the destructor unlinks itself from it.
 */
#include "engine/resources/FrameSubImage.h"

#include "engine/resources/FrameBitmap.h"
#include "engine/resources/FrameTexture.h"

namespace vyke {

cFrameSubImage::cFrameSubImage(const tString& asName, const tWString& asFullPath, cFrameTexture* apFrameTexture,
                               cFrameBitmap* apFrameBitmap, const cRect2l& aRect, const cVector2l& avFrameSize,
                               int alHandle, cFrameRect* apRect)
    : iResourceBase(asName, asFullPath, false),
      mpFrameTexture(apFrameTexture),
      mpFrameBitmap(apFrameBitmap),
      mpRect(apRect),
      mvFrameSize(avFrameSize),
      mvPosition(aRect.x, aRect.y),
      mvSize(aRect.w, aRect.h),
      mlHandle(alHandle) {
  const cColor white(1, 1, 1, 1);
  const float fW = static_cast<float>(aRect.w), fH = static_cast<float>(aRect.h);
  mvVertices = {cVertex(cVector3f(0, 0, 0), white), cVertex(cVector3f(fW, 0, 0), white),
                cVertex(cVector3f(fW, fH, 0), white), cVertex(cVector3f(0, fH, 0), white)};
  SetUVs(aRect);
}

cFrameSubImage::~cFrameSubImage() {
  if (mpFrameBitmap) mpFrameBitmap->SetNeedsReorganize();
  // The record stays until the atlas next repacks; it just no longer points here.
  if (mpRect) mpRect->mpSubImage = nullptr;
  mvVertices.clear();
  mpFrameTexture = nullptr;
  mlHandle = -1;
}

iTexture* cFrameSubImage::GetTexture() const { return mpFrameTexture ? mpFrameTexture->GetTexture() : nullptr; }

void cFrameSubImage::Update() {
  // The atlas goes first: a repack can move the record, and coordinates computed before it would
  // point at the old place.
  if (mpFrameBitmap) mpFrameBitmap->Update();
  if (mbUVsDirty) {
    UpdateUVs();
    mbUVsDirty = false;
  }
}

void cFrameSubImage::UpdateUVs() {
  // Without a record, as for a custom frame's image, the coordinates set at construction stay and
  // the version does not rise.
  if (mpRect == nullptr) return;
  ++mlUVVersion;
  SetUVs(cRect2l(mpRect->x, mpRect->y, mpRect->w, mpRect->h));
}

// Pulled in by 0.001 so that filtering at the edge never reaches the border's outer side.
void cFrameSubImage::SetUVs(const cRect2l& aRect) {
  // A frame without a texture has no size to divide by: the coordinates stay 0.
  if (mvFrameSize.x <= 0 || mvFrameSize.y <= 0) return;
  const float fW = static_cast<float>(mvFrameSize.x), fH = static_cast<float>(mvFrameSize.y);
  // The inset is a fraction of the frame, not a pixel count. With a frame 256 wide, x 64 and w 32,
  // s0 is 0.25 + 0.001 = 0.251 and s1 is 0.125 + 0.25 - 0.001 = 0.374.
  const float s0 = static_cast<float>(aRect.x) / fW + 0.001f;
  const float s1 = static_cast<float>(aRect.w) / fW + static_cast<float>(aRect.x) / fW - 0.001f;
  const float t0 = static_cast<float>(aRect.y) / fH + 0.001f;
  const float t1 = static_cast<float>(aRect.h) / fH + static_cast<float>(aRect.y) / fH - 0.001f;
  mvVertices[0].mvTex = cVector3f(s0, t0, 0);
  mvVertices[1].mvTex = cVector3f(s1, t0, 0);
  mvVertices[2].mvTex = cVector3f(s1, t1, 0);
  mvVertices[3].mvTex = cVector3f(s0, t1, 0);
}

}  // namespace vyke
