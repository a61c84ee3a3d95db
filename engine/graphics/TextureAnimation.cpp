#include "engine/graphics/TextureAnimation.h"

#include <cmath>

#include "engine/graphics/Texture.h"

namespace vyke {

void cTextureAnimation::SetMode(eTextureAnimMode aMode) {
  if (aMode == mMode) return;
  mMode = aMode;
  mbDirty = true;
}

void cTextureAnimation::SetFrameTime(float afX) {
  if (!(afX >= 0.0f)) afX = 0.0f;
  if (afX == mfFrameTime) return;
  mfFrameTime = afX;
  mbDirty = true;
}

void cTextureAnimation::SetStartTime(float afX) {
  if (afX == mfStartTime) return;
  mfStartTime = afX;
  mbDirty = true;
}

int cTextureAnimation::CalcFrame(iTexture* apTexture, float afTime) const {
  if (mMode == eTextureAnimMode_None || apTexture == nullptr || !apTexture->IsAnimated()) return 0;
  const int lNum = apTexture->GetHandleNum();
  if (lNum <= 0) return 0;
  // A frame time of 0 would divide by zero, and a time before the start would give a negative
  // frame: both show the first frame.
  if (!(mfFrameTime > 0.0f)) return 0;
  const float fFrame = (afTime + mfStartTime) / mfFrameTime;
  if (!(fFrame >= 0.0f)) return 0;
  // Beyond the range of an integer the frame is as arbitrary as it is far away.
  const int64_t lFrame = fFrame < 9.0e18f ? static_cast<int64_t>(fFrame) : 0;
  if (mMode == eTextureAnimMode_Loop) return static_cast<int>(lFrame % lNum);
  if (mMode == eTextureAnimMode_Oscillate) {
    const int64_t lPeriod = 2 * static_cast<int64_t>(lNum) - 2;
    if (lPeriod <= 0) return 0;
    const int64_t lRest = lFrame % lPeriod;
    return static_cast<int>(lRest >= lNum ? lPeriod - lRest : lRest);
  }
  return 0;
}

int cTextureAnimation::GetFrame(iTexture* apTexture, float afTime) {
  if (!mbDirty && apTexture == mpCachedTexture && afTime == mfCachedTime) return mlCachedFrame;
  mlCachedFrame = CalcFrame(apTexture, afTime);
  mpCachedTexture = apTexture;
  mfCachedTime = afTime;
  mbDirty = false;
  return mlCachedFrame;
}

}  // namespace vyke
