#pragma once

// Four floats as one vector of the processor, for the mixer's loops over interleaved stereo
// frames (two frames a vector). Loads and stores take any alignment.

#include <cstddef>
#include <cstring>

namespace vyke::fmod {

typedef float tFloat4 __attribute__((vector_size(16)));
typedef int tInt4 __attribute__((vector_size(16)));

inline tFloat4 Load4(const float* apFrom) {
  tFloat4 v;
  std::memcpy(&v, apFrom, sizeof(v));
  return v;
}

inline void Store4(float* apTo, const tFloat4& aV) { std::memcpy(apTo, &aV, sizeof(aV)); }

inline tFloat4 Splat4(float afValue) { return tFloat4{afValue, afValue, afValue, afValue}; }

// apInto[i] += apFrom[i] * afGain for alCount floats (a gain of 1 adds the samples unchanged).
inline void AddInto(float* apInto, const float* apFrom, size_t alCount, float afGain = 1) {
  const tFloat4 vGain = Splat4(afGain);
  size_t i = 0;
  for (; i + 4 <= alCount; i += 4) Store4(apInto + i, Load4(apInto + i) + Load4(apFrom + i) * vGain);
  for (; i < alCount; ++i) apInto[i] += apFrom[i] * afGain;
}

}  // namespace vyke::fmod
