#pragma once

// Four floats as one vector of the processor, for the mixer's loops over interleaved stereo
// frames (two frames a vector). Loads and stores take any alignment.

#include <cstddef>
#include <cstring>
#include <xmmintrin.h>

namespace vyke::fmod {

typedef float tFloat4 __attribute__((vector_size(16)));
typedef int tInt4 __attribute__((vector_size(16)));

inline tFloat4 Load4(const float* apFrom) {
  tFloat4 v;
  std::memcpy(&v, apFrom, sizeof(v));
  return v;
}

inline void Store4(float* apTo, const tFloat4& aV) { std::memcpy(apTo, &aV, sizeof(aV)); }

// A store past the caches, for what is written now and read much later, if ever (apTo on 16
// bytes).
inline void StoreStreaming4(float* apTo, const tFloat4& aV) { _mm_stream_ps(apTo, aV); }

inline tFloat4 Splat4(float afValue) { return tFloat4{afValue, afValue, afValue, afValue}; }

// Rearranged lanes: one lane four times, the low or the high two floats twice, and the low or the high halves of two
// vectors interleaved (a0 b0 a1 b1, a2 b2 a3 b3).
#if defined(__clang__)
template <int k>
inline tFloat4 Lane4(tFloat4 aV) { return __builtin_shufflevector(aV, aV, k, k, k, k); }
inline tFloat4 LowTwice(tFloat4 aV) { return __builtin_shufflevector(aV, aV, 0, 1, 0, 1); }
inline tFloat4 HighTwice(tFloat4 aV) { return __builtin_shufflevector(aV, aV, 2, 3, 2, 3); }
inline tFloat4 InterleaveLow(tFloat4 aA, tFloat4 aB) { return __builtin_shufflevector(aA, aB, 0, 4, 1, 5); }
inline tFloat4 InterleaveHigh(tFloat4 aA, tFloat4 aB) { return __builtin_shufflevector(aA, aB, 2, 6, 3, 7); }
#else
template <int k>
inline tFloat4 Lane4(tFloat4 aV) { return __builtin_shuffle(aV, tInt4{k, k, k, k}); }
inline tFloat4 LowTwice(tFloat4 aV) { return __builtin_shuffle(aV, tInt4{0, 1, 0, 1}); }
inline tFloat4 HighTwice(tFloat4 aV) { return __builtin_shuffle(aV, tInt4{2, 3, 2, 3}); }
inline tFloat4 InterleaveLow(tFloat4 aA, tFloat4 aB) { return __builtin_shuffle(aA, aB, tInt4{0, 4, 1, 5}); }
inline tFloat4 InterleaveHigh(tFloat4 aA, tFloat4 aB) { return __builtin_shuffle(aA, aB, tInt4{2, 6, 3, 7}); }
#endif

// apInto[i] += apFrom[i] * afGain for alCount floats (a gain of 1 adds the samples unchanged).
inline void AddInto(float* apInto, const float* apFrom, size_t alCount, float afGain = 1) {
  const tFloat4 vGain = Splat4(afGain);
  size_t i = 0;
  for (; i + 4 <= alCount; i += 4) Store4(apInto + i, Load4(apInto + i) + Load4(apFrom + i) * vGain);
  for (; i < alCount; ++i) apInto[i] += apFrom[i] * afGain;
}

}  // namespace vyke::fmod
