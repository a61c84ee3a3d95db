/*
 * Keeps the counters that pass requests between the main thread and the streaming thread, and puts
 * the thread to sleep and wakes it through one condition.
 */
#include "engine/resources/StreamRequestRing.h"

#include "engine/system/System.h"
#include "engine/system/ThreadSleepCondition.h"

namespace vyke {

cStreamRing::cStreamRing(int alStages)
    : mpCondition(cSystem::CreateThreadSleepCondition()),
      mlStages(alStages < 1 ? 1 : alStages),
      mvLoaded(std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(mlStages))),
      mvFinished(std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(mlStages))) {
  for (int i = 0; i < mlStages; ++i) {
    mvLoaded[i] = 0;
    mvFinished[i] = 0;
  }
}

cStreamRing::~cStreamRing() = default;

bool cStreamRing::HasRoom() const {
  // With 2048 requests queued and none finished the answer is false; finishing the last stage of
  // one frees its slot.
  return GetQueued() - GetFinished(mlStages - 1) < static_cast<uint64_t>(kSlotCount);
}

bool cStreamRing::HasToFinish(int alStage) const {
  const uint64_t lFinished = GetFinished(alStage);
  if (lFinished >= GetLoaded(alStage)) return false;
  // With 5 loaded here and 3 finished both here and in the stage before, the fourth request still
  // has to wait.
  return alStage == 0 || lFinished < GetFinished(alStage - 1);
}

bool cStreamRing::HasToLoad(int alStage) const {
  const uint64_t lBefore = alStage == 0 ? GetQueued() : GetLoaded(alStage - 1);
  return GetLoaded(alStage) < lBefore;
}

void cStreamRing::WakeIfNeeded() {
  Lock();
  if (!mbAwake || GetLoaded(mlStages - 1) != GetQueued()) mpCondition->WakeOne();
  Unlock();
}

void cStreamRing::Stop() {
  Lock();
  mbRunning = false;
  mpCondition->WakeAll();
  Unlock();
}

void cStreamRing::MarkLoaded(int alStage) {
  Lock();
  ++mvLoaded[alStage];
  Unlock();
}

void cStreamRing::CommitQueued() {
  Lock();
  // Raised under the lock, so a thread between testing for work and falling asleep can't miss it.
  ++mlQueued;
  if (!mbAwake) mpCondition->WakeOne();
  Unlock();
}

void cStreamRing::Lock() { mpCondition->Lock(); }
void cStreamRing::Unlock() { mpCondition->Unlock(); }
void cStreamRing::Sleep() { mpCondition->Sleep(); }

}  // namespace vyke
