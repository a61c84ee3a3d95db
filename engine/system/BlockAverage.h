#pragma once

#include <algorithm>
#include <cstdint>

namespace vyke {

// The mean of the last complete block of samples: samples add up until the block is full, then
// the mean is taken and the next block starts from nothing. The main loop keeps its logic,
// variable-update and render times (in milliseconds, blocks of 60) this way. 0 until the first
// block is full.
class cBlockAverage {
 public:
  explicit cBlockAverage(int alBlockSize = 60) : mlBlockSize(std::max(alBlockSize, 1)) {}

  void Add(uint32_t alSample) {
    mlSum += alSample;
    if (++mlCount < mlBlockSize) return;
    mfAverage = static_cast<float>(mlSum) * (1.0f / static_cast<float>(mlBlockSize));
    mlSum = 0;
    mlCount = 0;
  }

  float Get() const { return mfAverage; }

 private:
  int mlBlockSize;
  uint32_t mlSum = 0;
  int mlCount = 0;
  float mfAverage = 0;
};

}  // namespace vyke
