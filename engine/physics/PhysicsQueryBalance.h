#pragma once

// Splits queued physics queries over job slots so that each job gets about the same cost:
// records sorted by cost, largest first, are handed out in order, each slot aiming at the cost
// left divided by the slots left. The last slot takes whatever is still left, so every record runs.

#include <vector>

namespace vyke {

class cPhysicsQueryBalance {
 public:
  // How many of the records (costs largest first) each slot gets, in slot order: one count per
  // slot used, none for slots left empty. The counts add up to the number of records.
  static std::vector<int> Distribute(const std::vector<float>& avCosts, int alSlotCount);
};

}  // namespace vyke
