#include "engine/system/LiveObject.h"

#include <mutex>
#include <unordered_set>

namespace vyke {

namespace {

struct cLiveRegistry {
  std::mutex mMutex;  // guards msetAddresses
  std::unordered_set<const void*> msetAddresses;
};

// Never freed: objects with static storage may outlive any other static.
cLiveRegistry& Registry() {
  static cLiveRegistry* gpRegistry = new cLiveRegistry();
  return *gpRegistry;
}

void Add(const void* apAddress) {
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.msetAddresses.insert(apAddress);
}

}  // namespace

cLiveObject::cLiveObject() { Add(this); }

cLiveObject::cLiveObject(const cLiveObject&) { Add(this); }

cLiveObject::~cLiveObject() {
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  registry.msetAddresses.erase(this);
}

bool cLiveObject::IsLive(const void* apAddress) {
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  return registry.msetAddresses.count(apAddress) != 0;
}

size_t cLiveObject::LiveCount() {
  cLiveRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mMutex);
  return registry.msetAddresses.size();
}

}  // namespace vyke
