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
  // Normalised in double: the squares of tiny float components (a rotation read from a broken
  // file) are denormal in float and would give a length far off in either direction.
  double vQ[4] = {aqRotation.v.x, aqRotation.v.y, aqRotation.v.z, aqRotation.w};
  const double fLength = std::sqrt(vQ[0] * vQ[0] + vQ[1] * vQ[1] + vQ[2] * vQ[2] + vQ[3] * vQ[3]);
  // Truncating a NaN or an unbounded value to 16 bits has no defined result.
  if (!(fLength > 0) || !std::isfinite(fLength)) {
    Error("Compressed quaternion: cannot pack the rotation (%g, %g, %g, %g), stored as identity\n", aqRotation.v.x,
          aqRotation.v.y, aqRotation.v.z, aqRotation.w);
    SetIdentity();
    return;
  }
  const double fSign = (abPositiveW && vQ[3] < 0) ? -1.0 : 1.0;
  for (double& fValue : vQ) fValue *= fSign / fLength;

  // Each field is held to its range, so rounding at the edge never wraps the cast.
  auto Pack = [](double afValue, double afScale) {
    return static_cast<int32_t>(std::clamp(afValue * afScale, -afScale, afScale));
  };
  mX = static_cast<int16_t>(Pack(vQ[0], 32767.0));
  mY = static_cast<int16_t>(Pack(vQ[1], 32767.0));
  const int32_t lZ = Pack(vQ[2], 16383.0);
  mZW = static_cast<uint16_t>(lZ & kZMask);
  if (vQ[3] < 0) mZW |= kSignOfW;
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
