/*
 * Holds one shared texture and, for custom frames, cuts sub-images out of it by position. Deletion
 * goes through DestroyTexture, which clears the pointer so that the destructor can run it again
 * without harm.
 */
#include "engine/resources/FrameTexture.h"

#include "engine/graphics/Texture.h"
#include "engine/resources/FrameSubImage.h"

namespace vyke {

cFrameTexture::cFrameTexture(iTexture* apTexture, int alHandle, iResourceManager* apOwner, bool abIsCustom)
    : mpTexture(apTexture), mlHandle(alHandle), mbIsCustom(abIsCustom), mpOwner(apOwner) {}

cFrameTexture::~cFrameTexture() { DestroyTexture(); }

cFrameSubImage* cFrameTexture::CreateCustomImage(const cVector2l& avPos, const cVector2l& avSize) {
  if (!mbIsCustom) return nullptr;
  ++mlPicCount;
  // A size of 0 by 0 makes the sub-image leave its texture coordinates at 0.
  const cVector2l vFrameSize = mpTexture ? cVector2l(mpTexture->GetWidth(), mpTexture->GetHeight()) : cVector2l(0, 0);
  return new cFrameSubImage("", u"", this, nullptr, cRect2l(avPos.x, avPos.y, avSize.x, avSize.y), vFrameSize,
                            mlHandle, nullptr);
}

void cFrameTexture::DestroyTexture() {
  delete mpTexture;
  mpTexture = nullptr;
}

}  // namespace vyke
