#include "engine/system/FrameRateCounter.h"

#include <algorithm>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

void cFrameTimeRing::Push(float afSample) {
  mvSamples[mlWriteIndex] = afSample;
  if (mlCount < kSize) ++mlCount;
  mlWriteIndex = (mlWriteIndex + 1) % kSize;
}

float cFrameTimeRing::Get(int alIndex) const {
  if (alIndex < 0 || alIndex >= kSize) {
    Error("Frame time ring has no sample %d\n", alIndex);
    return 0;
  }
  return mvSamples[alIndex];
}

cFrameRateCounter::cFrameRateCounter(iLowLevelSystem* apLowLevelSystem, tMicroSecsClockFunc apClock)
    : mpClock(apClock) {
  (void)apLowLevelSystem;
  mlPeriodStart = Now();
  mlPrevFrameTime = mlPeriodStart;
}

uint64_t cFrameRateCounter::Now() const { return mpClock ? mpClock() : cSystem::GetApplicationTimeMicroSecs(); }

void cFrameRateCounter::Update() {
  ++mlFramesThisPeriod;
  const uint64_t lNow = Now();
  mlPeriodElapsed = lNow - mlPeriodStart;

  const float fFrameTime = static_cast<float>(lNow - mlPrevFrameTime) * 0.001f;
  mlPrevFrameTime = lNow;
  mFrameTimes.Push(fFrameTime);

  if (mbNewPeriod) {
    mbNewPeriod = false;
    // A period whose frames all took no measurable time keeps the previous rates instead
    // of turning them infinite.
    if (mfShortestFrame > 0) mfMaxFPS = 1000.0f / mfShortestFrame;
    if (mfLongestFrame > 0) mfMinFPS = 1000.0f / mfLongestFrame;
    mfShortestFrame = fFrameTime;
    mfLongestFrame = fFrameTime;
  } else {
    mfShortestFrame = std::min(mfShortestFrame, fFrameTime);
    mfLongestFrame = std::max(mfLongestFrame, fFrameTime);
  }

  if (mlPeriodElapsed > 0 && static_cast<double>(mlPeriodElapsed) >= mfUpdateRate * 1000000.0) {
    // In double: a 32-bit product overflows after 2147 frames in one period, and an integer
    // quotient turns a rate below one frame per second into 0.
    mfFPS = static_cast<float>(static_cast<double>(mlFramesThisPeriod) * 1000000.0 /
                               static_cast<double>(mlPeriodElapsed));
    mlPeriodStart = lNow;
    mbNewPeriod = true;
    mlFramesThisPeriod = 0;
  }
}

}  // namespace vyke
