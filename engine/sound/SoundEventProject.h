#pragma once

// iSoundEventProject: one loaded project of the back end's sound-event system: a tree of groups
// holding events. Group paths run below the project: "group/subgroup". Counts the event data
// made from it, so that projects without data can be let go.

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

  void IncDataCount() { ++mlDataCount; }
  void DecDataCount() { --mlDataCount; }
  bool HasData() const { return mlDataCount > 0; }
  int GetDataCount() const { return mlDataCount; }

 private:
  int mlDataCount = 0;
};

}  // namespace vyke
