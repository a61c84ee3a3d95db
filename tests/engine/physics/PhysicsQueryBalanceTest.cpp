// The split of queued queries over job slots: about equal cost per slot, and no record left out.

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/PhysicsQueryBalance.h"

namespace vyke {
namespace {

TEST(PhysicsQueryBalanceTest, SlotsGetAboutEqualCostsAndTheLastSlotTakesTheRest) {
  struct cCase {
    const char* msName;
    std::vector<float> mvCosts;
    int mlSlots;
    std::vector<int> mvCounts;
  };
  const std::vector<cCase> vCases = {
      {"9, 1, 1 over two slots", {9, 1, 1}, 2, {1, 2}},
      {"the record after the last slot still runs", {3, 3, 3, 3, 0}, 4, {1, 1, 1, 2}},
      {"equal costs spread one by one", {2, 2, 2, 2}, 4, {1, 1, 1, 1}},
      {"more slots than records", {5, 1}, 8, {1, 1}},
      {"one slot takes everything", {4, 3, 2}, 1, {3}},
      // The 3 is accepted past three refused 6s; the slot takes the next two records all the same,
      // and what is left shrinks by the accepted 9, not by the 12 handed out.
      {"a refused record does not stop the scan", {6, 6, 6, 6, 3}, 3, {2, 2, 1}},
      // Target 3: the 0 after a slot filled exactly to it is not below the target, so it waits for
      // the next slot with the 3 after it.
      {"a record reaching the target exactly is not below it", {3, 0, 3, 3}, 3, {1, 2, 1}},
      {"no records", {}, 4, {}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(cPhysicsQueryBalance::Distribute(c.mvCosts, c.mlSlots), c.mvCounts);
  }
}

}  // namespace
}  // namespace vyke
