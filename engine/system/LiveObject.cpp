#include "engine/system/LiveObject.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <vector>

namespace vyke {

namespace {

// A set of addresses in one flat table probed linearly (kept at most half full): a look-up reads
// one or two neighbouring slots, where a set of nodes would miss the cache on every one.
class cAddressSet {
 public:
  cAddressSet() : mvSlots(1024, 0), mlShift(64 - 10) {}

  void Insert(uintptr_t alAddress) {
    if ((mlCount + 1) * 2 > mvSlots.size()) Grow();
    size_t lIdx = Slot(alAddress);
    while (mvSlots[lIdx] != 0) {
      if (mvSlots[lIdx] == alAddress) return;
      lIdx = (lIdx + 1) & (mvSlots.size() - 1);
    }
    mvSlots[lIdx] = alAddress;
    ++mlCount;
  }

  bool Contains(uintptr_t alAddress) const {
    for (size_t lIdx = Slot(alAddress);; lIdx = (lIdx + 1) & (mvSlots.size() - 1)) {
      if (mvSlots[lIdx] == alAddress) return true;
      if (mvSlots[lIdx] == 0) return false;
    }
  }

  void Erase(uintptr_t alAddress) {
    const size_t lMask = mvSlots.size() - 1;
    size_t lIdx = Slot(alAddress);
    while (mvSlots[lIdx] != alAddress) {
      if (mvSlots[lIdx] == 0) return;
      lIdx = (lIdx + 1) & lMask;
    }
    // Moves back each later entry of the run that the hole would cut off from its home slot.
    size_t lHole = lIdx;
    for (size_t lNext = (lHole + 1) & lMask; mvSlots[lNext] != 0; lNext = (lNext + 1) & lMask) {
      const size_t lHome = Slot(mvSlots[lNext]);
      if (((lNext - lHome) & lMask) >= ((lNext - lHole) & lMask)) {
        mvSlots[lHole] = mvSlots[lNext];
        lHole = lNext;
      }
    }
    mvSlots[lHole] = 0;
    --mlCount;
  }

  // Insert for each of the addresses, with room made once and the slots of the next few fetched
  // while one is entered, so that their misses of the cache overlap.
  void InsertAll(const std::vector<uintptr_t>& avAddresses) {
    while ((mlCount + avAddresses.size()) * 2 > mvSlots.size()) Grow();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < avAddresses.size(); ++i) {
      if (i + kAhead < avAddresses.size()) __builtin_prefetch(&mvSlots[Slot(avAddresses[i + kAhead])], 1);
      Insert(avAddresses[i]);
    }
  }

  size_t Size() const { return mlCount; }

 private:
  size_t Slot(uintptr_t alAddress) const {
    return static_cast<size_t>((static_cast<uint64_t>(alAddress) * 0x9E3779B97F4A7C15ull) >> mlShift);
  }

  void Grow() {
    std::vector<uintptr_t> vOld;
    vOld.swap(mvSlots);
    mvSlots.assign(vOld.size() * 2, 0);
    --mlShift;
    mlCount = 0;
    for (uintptr_t lAddress : vOld) {
      if (lAddress != 0) Insert(lAddress);
    }
  }

  std::vector<uintptr_t> mvSlots;  // 0 is an empty slot; the size is a power of two
  int mlShift;
  size_t mlCount = 0;
};

struct cLiveRegistry {
  std::mutex mMutex;  // guards mAddresses
  cAddressSet mAddresses;
};

// Never freed: objects with static storage may outlive any other static.
cLiveRegistry& Registry() {
  static cLiveRegistry* gpRegistry = new cLiveRegistry();
  return *gpRegistry;
}

// The addresses of the objects this thread made under a batch and has not entered yet; null
// outside a batch.
thread_local std::vector<uintptr_t>* gpPending = nullptr;

void Add(const void* apAddress) {
  if (std::vector<uintptr_t>* pPending = gpPending) {
    pPending->push_back(reinterpret_cast<uintptr_t>(apAddress));
    return;
  }
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.mAddresses.Insert(reinterpret_cast<uintptr_t>(apAddress));
}

// Enters the objects this thread's batch holds, so the registry knows them before it is changed
// or asked by this thread.
void EnterPending() {
  std::vector<uintptr_t>* pPending = gpPending;
  if (pPending == nullptr || pPending->empty()) return;
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.mAddresses.InsertAll(*pPending);
  pPending->clear();
}

}  // namespace

cLiveObject::cLiveObject() { Add(this); }

cLiveObject::cLiveObject(const cLiveObject&) { Add(this); }

cLiveObject::~cLiveObject() {
  try {
    EnterPending();
  } catch (...) {
    // No room for them: this one at least leaves the batch, which enters the rest later.
    std::vector<uintptr_t>& vPending = *gpPending;
    const auto it = std::find(vPending.rbegin(), vPending.rend(), reinterpret_cast<uintptr_t>(this));
    if (it != vPending.rend()) {
      vPending.erase(std::next(it).base());
      return;
    }
  }
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.mAddresses.Erase(reinterpret_cast<uintptr_t>(this));
}

bool cLiveObject::IsLive(const void* apAddress) {
  if (apAddress == nullptr) return false;
  EnterPending();
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  return registry.mAddresses.Contains(reinterpret_cast<uintptr_t>(apAddress));
}

size_t cLiveObject::LiveCount() {
  EnterPending();
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  return registry.mAddresses.Size();
}

cLiveObject::cBatch::cBatch() {
  if (gpPending != nullptr) return;
  gpPending = new std::vector<uintptr_t>();
  mbOutermost = true;
}

cLiveObject::cBatch::~cBatch() {
  if (!mbOutermost) return;
  try {
    EnterPending();
  } catch (...) {
    // No room to enter them: they live unknown to the registry, which refuses calls on them.
  }
  delete gpPending;
  gpPending = nullptr;
}

}  // namespace vyke
