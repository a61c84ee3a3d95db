#pragma once

// cLightBatching: how the deferred light set-up orders the frame's lights within their groups
// (box lights, unshadowed lights, shadowed spot lights) and cuts each sorted group into runs of
// lights that one instanced draw can cover. Stateless; main thread.

#include <utility>
#include <vector>

namespace vyke {

class iLight;

enum eDeferredLightGroup {
  eDeferredLightGroup_Box = 0,
  eDeferredLightGroup_Normal = 1,
  eDeferredLightGroup_Shadowed = 2,
  eDeferredLightGroup_LastEnum = 3,
};

class cLightBatching {
 public:
  using tLightVec = std::vector<iLight*>;
  // Runs as [first, end) index pairs.
  using tRunVec = std::vector<std::pair<int, int>>;

  // Replace 0, Blend 1, Add 2; any other value ranks as itself.
  static int GetBoxBlendRank(int alBlendFunc);
  // The strict "less than" of a group.
  static bool Less(eDeferredLightGroup aGroup, iLight* apA, iLight* apB);
  // True when the later of two neighbours starts a new run.
  static bool Breaks(eDeferredLightGroup aGroup, iLight* apPrev, iLight* apNext);
  // Stable merge sort by the group's order; avScratch is kept by the caller so that a frame
  // allocates nothing once it has grown.
  static void Sort(eDeferredLightGroup aGroup, tLightVec& avLights, tLightVec& avScratch);
  // Appends the sorted group's runs to avRuns (which is emptied first).
  static void SplitRuns(eDeferredLightGroup aGroup, const tLightVec& avLights, tRunVec& avRuns);
};

}  // namespace vyke
