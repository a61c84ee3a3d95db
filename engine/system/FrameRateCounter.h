#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "engine/system/TimeSource.h"

namespace vyke {

class iLowLevelSystem;

// A fixed ring of the latest per-frame samples; never reallocates.
class cFrameTimeRing {
 public:
  static constexpr int kSize = 300;

  void Push(float afSample);
  int GetCount() const { return mlCount; }
  int GetWriteIndex() const { return mlWriteIndex; }
  // Slot alIndex of the buffer (not counted from the oldest); 0 with an error outside it.
  float Get(int alIndex) const;

 private:
  std::array<float, kSize> mvSamples{};
  int mlCount = 0;
  int mlWriteIndex = 0;
};

// Measures frames per second, the fastest and slowest frame of each period, and keeps rings
// of recent frame, render and logic timings. Owned by the engine; main thread only.
class cFrameRateCounter {
 public:
  explicit cFrameRateCounter(iLowLevelSystem* apLowLevelSystem, tMicroSecsClockFunc apClock = nullptr);

  // Once per drawn frame.
  void Update();

  void AddRenderTime(float afMilliSecs) { mRenderTimes.Push(afMilliSecs); }
  void AddLogicTime(float afMilliSecs) { mLogicTimes.Push(afMilliSecs); }
  void AddLogicSteps(float afSteps) { mLogicSteps.Push(afSteps); }

  float GetFPS() const { return mfFPS; }
  float GetAvgFrameTimeInMS() const { return 1.0f / mfFPS * 1000.0f; }
  float GetMinMS() const { return 1.0f / mfMaxFPS * 1000.0f; }
  float GetMaxMS() const { return 1.0f / mfMinFPS * 1000.0f; }
  std::pair<float, float> GetFPSMinMax() const { return {mfMinFPS, mfMaxFPS}; }
  std::pair<float, float> GetFrameTimeMinMax() const { return {1000.0f / mfMaxFPS, 1000.0f / mfMinFPS}; }

  void SetUpdateRate(float afSecs) { mfUpdateRate = afSecs; }
  float GetUpdateRate() const { return mfUpdateRate; }

  const cFrameTimeRing& GetFrameTimes() const { return mFrameTimes; }
  const cFrameTimeRing& GetRenderTimes() const { return mRenderTimes; }
  const cFrameTimeRing& GetLogicTimes() const { return mLogicTimes; }
  const cFrameTimeRing& GetLogicSteps() const { return mLogicSteps; }

 private:
  uint64_t Now() const;

  tMicroSecsClockFunc mpClock;
  float mfFPS = 60;
  float mfUpdateRate = 1;
  float mfMinFPS = 1;
  float mfMaxFPS = 1;
  cFrameTimeRing mFrameTimes;
  cFrameTimeRing mRenderTimes;
  cFrameTimeRing mLogicTimes;
  cFrameTimeRing mLogicSteps;
  int mlFramesThisPeriod = 0;
  uint64_t mlPeriodStart = 0;
  uint64_t mlPeriodElapsed = 0;
  uint64_t mlPrevFrameTime = 0;
  bool mbNewPeriod = true;
  float mfLongestFrame = 1000;
  float mfShortestFrame = 0;
};

}  // namespace vyke
