#include "engine/system/LiveObject.h"

#include <cstdint>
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

void Add(const void* apAddress) {
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.mAddresses.Insert(reinterpret_cast<uintptr_t>(apAddress));
}

}  // namespace

cLiveObject::cLiveObject() { Add(this); }

cLiveObject::cLiveObject(const cLiveObject&) { Add(this); }

cLiveObject::~cLiveObject() {
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.mAddresses.Erase(reinterpret_cast<uintptr_t>(this));
}

bool cLiveObject::IsLive(const void* apAddress) {
  if (apAddress == nullptr) return false;
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  return registry.mAddresses.Contains(reinterpret_cast<uintptr_t>(apAddress));
}

size_t cLiveObject::LiveCount() {
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  return registry.mAddresses.Size();
}

}  // namespace vyke
