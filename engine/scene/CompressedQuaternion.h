#pragma once

// cCompressedQuaternion: a unit rotation packed into three 16-bit fields (6 bytes), the form in
// which key frames and detail-mesh instances keep their rotations. A plain value.

#include <cstdint>

#include "engine/system/Quaternion.h"

namespace vyke {

class cCompressedQuaternion {
 public:
  // x and y scaled by 32767; z by 16383 in bits 0-14 of mZW, bit 15 set when w < 0.
  int16_t mX = 0;
  int16_t mY = 0;
  uint16_t mZW = 0;

  // With abPositiveW a rotation with w < 0 is stored as its negation, the same rotation.
  // A zero or non-finite quaternion is refused with an error and packs as the identity.
  void FromQuaternion(const cQuaternion& aqRotation, bool abPositiveW);
  cQuaternion ToQuaternion() const;
  void SetIdentity() { mX = mY = 0, mZW = 0; }
};

}  // namespace vyke
