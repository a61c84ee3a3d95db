#include "engine/system/LiveObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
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

}  // namespace
}  // namespace vyke
