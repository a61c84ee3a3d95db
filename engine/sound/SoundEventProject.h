#pragma once

// iSoundEventProject: one loaded project of the back end's sound-event system: a tree of groups
// holding events. Group paths run below the project: "group/subgroup".

#include "engine/system/SystemTypes.h"

namespace vyke {

class iSoundEventProject {
 public:
  virtual ~iSoundEventProject() = default;

  virtual const tString& GetName() const = 0;
  // The names of the groups right below the path ("" is the project's top), in the project's
  // order; none, with an error logged, for a path the project does not know.
  virtual tStringVec GetGroupNames(const tString& asGroupPath) = 0;
  // The names of the events of the group at the path.
  virtual tStringVec GetEventNames(const tString& asGroupPath) = 0;
};

}  // namespace vyke
