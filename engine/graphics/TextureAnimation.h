#pragma once

// cTextureAnimation: which frame of an animated texture shows at a given time. Owned by the
// material slot or light that animates the texture; caches its last answer because a frame
// asks for the same texture and time many times.

#include <cstdint>

namespace vyke {

class iTexture;

enum eTextureAnimMode : int32_t {
  eTextureAnimMode_None = 0,
  eTextureAnimMode_Loop = 1,
  eTextureAnimMode_Oscillate = 2,
  eTextureAnimMode_LastEnum = 3,
};

class cTextureAnimation {
 public:
  void SetMode(eTextureAnimMode aMode);
  // Negative values and values that are not numbers become 0.
  void SetFrameTime(float afX);
  void SetStartTime(float afX);
  eTextureAnimMode GetMode() const { return mMode; }
  float GetFrameTime() const { return mfFrameTime; }
  float GetStartTime() const { return mfStartTime; }

  // Always a valid frame index of the texture (0 when it has no frames to choose from).
  int CalcFrame(iTexture* apTexture, float afTime) const;
  int GetFrame(iTexture* apTexture, float afTime);

 private:
  eTextureAnimMode mMode = eTextureAnimMode_None;
  float mfFrameTime = 1.0f;
  float mfStartTime = 0.0f;
  bool mbDirty = false;
  iTexture* mpCachedTexture = nullptr;
  float mfCachedTime = 0.0f;
  int32_t mlCachedFrame = 0;
};

}  // namespace vyke
