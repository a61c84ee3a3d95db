#include "engine/scene/CompressedQuaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
constexpr uint16_t kSignOfW = 0x8000;
constexpr uint16_t kZMask = 0x7FFF;
}  // namespace

void cCompressedQuaternion::FromQuaternion(const cQuaternion& aqRotation, bool abPositiveW) {
  cQuaternion q = aqRotation;
  const float fLength = q.Length();
  // Truncating a NaN or an unbounded value to 16 bits has no defined result.
  if (!(fLength > 0) || !std::isfinite(fLength)) {
    Error("Compressed quaternion: cannot pack the rotation (%g, %g, %g, %g), stored as identity\n", q.v.x, q.v.y,
          q.v.z, q.w);
    SetIdentity();
    return;
  }
  q = q * (1.0f / fLength);
  if (abPositiveW && q.w < 0) q = q * -1.0f;

  mX = static_cast<int16_t>(q.v.x * 32767.0f);
  mY = static_cast<int16_t>(q.v.y * 32767.0f);
  const int32_t lZ = static_cast<int32_t>(q.v.z * 16383.0f);
  mZW = static_cast<uint16_t>(lZ & kZMask);
  if (q.w < 0) mZW |= kSignOfW;
}

cQuaternion cCompressedQuaternion::ToQuaternion() const {
  const float fX = mX / 32768.0f;
  const float fY = mY / 32768.0f;
  int32_t lZ = mZW & kZMask;
  if (lZ & 0x4000) lZ -= 0x8000;
  const float fZ = lZ / 16384.0f;
  float fW = std::sqrt(std::max(0.0f, 1.0f - (fX * fX + fY * fY + fZ * fZ)));
  if (mZW & kSignOfW) fW = -fW;
  return cQuaternion(fW, fX, fY, fZ);
}

}  // namespace vyke
