/*
 * Takes one reading of the monotonic clock at Start and one at Stop, and turns both into
 * microseconds when the elapsed time is asked for. Before the first Start the start count is 0, so
 * the result would be the whole clock reading.
 */
#include "engine/system/TimerPosix.h"

#include <time.h>

namespace vyke {

namespace {
constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr int64_t kMicrosecondsPerSecond = 1000000;
}  // namespace

cTimerPosix::cTimerPosix() : mlFrequency(kNanosecondsPerSecond) {}

void cTimerPosix::Start() {
  mbStopped = false;
  mlStartCount = ReadCounter();
}

void cTimerPosix::Stop() {
  mlStopCount = ReadCounter();
  mbStopped = true;
}

double cTimerPosix::GetElapsedTime() {
  // While the timer runs, each call takes a fresh reading; after Stop the kept one gives the same
  // answer every time.
  if (!mbStopped) mlStopCount = ReadCounter();
  mfStartTime = CountToMicroseconds(mlStartCount, mlFrequency);
  mfStopTime = CountToMicroseconds(mlStopCount, mlFrequency);
  return mfStopTime - mfStartTime;
}

double cTimerPosix::CountToMicroseconds(int64_t alCount, int64_t alFrequency) {
  if (alFrequency <= 0) return 0;
  int64_t lSeconds = alCount / alFrequency;
  int64_t lRemainder = alCount % alFrequency;
  // The remainder is below the frequency, so this product stays far from overflow.
  int64_t lWholeMicroseconds = lRemainder * kMicrosecondsPerSecond / alFrequency;
  // At 1 GHz a count of 2 500 001 500 gives 2 seconds, 500 001 whole microseconds and a rest of
  // 500 000 000, so 2 500 001.5.
  int64_t lRest = lRemainder * kMicrosecondsPerSecond % alFrequency;
  return static_cast<double>(lSeconds * kMicrosecondsPerSecond + lWholeMicroseconds) +
         static_cast<double>(lRest) / static_cast<double>(alFrequency);
}

int64_t cTimerPosix::ReadCounter() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace vyke
