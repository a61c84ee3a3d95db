#include "engine/system/LiveObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace vyke {
namespace {

struct cProbe : cLiveObject {
  int mlPadding[3] = {};
};

// Many objects made and freed in a shuffled order (the table grows and closes its gaps): every
// live one is known, no freed one is, and a copy is an object of its own.
TEST(LiveObjectTest, KnowsExactlyTheObjectsAlive) {
  const size_t lBefore = cLiveObject::LiveCount();
  std::vector<std::unique_ptr<cProbe>> vObjects;
  for (int i = 0; i < 5000; ++i) vObjects.push_back(std::make_unique<cProbe>());
  EXPECT_EQ(cLiveObject::LiveCount(), lBefore + 5000);
  std::mt19937 random(7);
  std::shuffle(vObjects.begin(), vObjects.end(), random);
  std::vector<const void*> vFreed;
  for (size_t i = 0; i < vObjects.size(); i += 2) {
    vFreed.push_back(vObjects[i].get());
    vObjects[i].reset();
  }
  size_t lLiveKnown = 0;
  for (const auto& pObject : vObjects) {
    if (pObject && cLiveObject::IsLive(static_cast<const cLiveObject*>(pObject.get()))) ++lLiveKnown;
  }
  EXPECT_EQ(lLiveKnown, 2500u);
  size_t lFreedLive = 0;
  for (const void* pFreed : vFreed) lFreedLive += cLiveObject::IsLive(pFreed) ? 1 : 0;
  EXPECT_EQ(lFreedLive, 0u);
  EXPECT_EQ(cLiveObject::LiveCount(), lBefore + 2500);
  EXPECT_FALSE(cLiveObject::IsLive(nullptr));

  cProbe copy(*vObjects[1]);
  EXPECT_TRUE(cLiveObject::IsLive(static_cast<const cLiveObject*>(&copy)));
  vObjects.clear();
  EXPECT_EQ(cLiveObject::LiveCount(), lBefore + 1);
}

// Objects made under a batch are entered together when it ends (an inner one ending leaves that to
// the outer), and sooner for their own thread when it destroys one or asks: every one is then
// known on any thread, and none destroyed under the batch is.
TEST(LiveObjectTest, BatchEntersWhatItMadeWhenItEnds) {
  const size_t lBefore = cLiveObject::LiveCount();
  auto seenElsewhere = [](const std::vector<std::unique_ptr<cProbe>>& avObjects) {
    size_t lSeen = 0;
    std::thread([&] {
      for (const auto& pObject : avObjects) lSeen += cLiveObject::IsLive(static_cast<const cLiveObject*>(pObject.get()));
    }).join();
    return lSeen;
  };
  std::vector<std::unique_ptr<cProbe>> vObjects;
  const void* pFreed = nullptr;
  {
    cLiveObject::cBatch batch;
    {
      cLiveObject::cBatch inner;
      for (int i = 0; i < 3000; ++i) vObjects.push_back(std::make_unique<cProbe>());
    }
    EXPECT_EQ(seenElsewhere(vObjects), 0u);
    pFreed = static_cast<const cLiveObject*>(vObjects[1234].get());
    vObjects.erase(vObjects.begin() + 1234);
    EXPECT_EQ(seenElsewhere(vObjects), 2999u);
    for (int i = 0; i < 1001; ++i) vObjects.push_back(std::make_unique<cProbe>());
    EXPECT_TRUE(cLiveObject::IsLive(static_cast<const cLiveObject*>(vObjects.back().get())));
    vObjects.push_back(std::make_unique<cProbe>());
  }
  EXPECT_EQ(seenElsewhere(vObjects), 4001u);
  // Its place may hold one made since.
  const bool bReused = std::any_of(vObjects.begin(), vObjects.end(), [&](const auto& pObject) {
    return static_cast<const void*>(static_cast<const cLiveObject*>(pObject.get())) == pFreed;
  });
  EXPECT_EQ(cLiveObject::IsLive(pFreed), bReused);
  EXPECT_EQ(cLiveObject::LiveCount(), lBefore + 4001);
  vObjects.clear();
  EXPECT_EQ(cLiveObject::LiveCount(), lBefore);
}

}  // namespace
}  // namespace vyke
