#include "engine/physics/PhysicsQueryBalance.h"

#include <cmath>
#include <numeric>

namespace vyke {

std::vector<int> cPhysicsQueryBalance::Distribute(const std::vector<float>& avCosts, int alSlotCount) {
  std::vector<int> vCounts;
  const int lRecords = static_cast<int>(avCosts.size());
  float fRemaining = std::accumulate(avCosts.begin(), avCosts.end(), 0.0f);
  int lNext = 0;
  for (int lSlot = 0; lSlot < alSlotCount && lNext < lRecords; ++lSlot) {
    // The last slot takes every record left: by the acceptance rule alone, a record of no cost
    // after a slot filled exactly to its target would go to no job and never run.
    if (lSlot == alSlotCount - 1) {
      vCounts.push_back(lRecords - lNext);
      break;
    }
    const float fTarget = fRemaining / static_cast<float>(alSlotCount - lSlot);
    float fSum = 0, fError = fTarget;
    int lAccepted = 0;
    for (int i = lNext; i < lRecords; ++i) {
      const float c = avCosts[static_cast<size_t>(i)];
      if (fSum == 0 || fSum + c < fTarget || fSum + c - fTarget < fError) {
        fSum += c;
        fError = std::fabs(fTarget - fSum);
        ++lAccepted;
      }
    }
    if (lAccepted == 0) continue;
    vCounts.push_back(lAccepted);
    lNext += lAccepted;
    fRemaining -= fSum;
  }
  return vCounts;
}

}  // namespace vyke
