#pragma once

// iSoundEventProject: one loaded project of the back end's sound-event system: a tree of groups
// holding events. Group paths run below the project: "group/subgroup". Counts the event data
// made from it, so that projects without data can be let go.

#include <utility>
#include <vector>

#include "engine/system/Date.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iSoundEventProject : public iScriptableBaseClass {
 public:
  ~iSoundEventProject() override = default;

  tString GetScriptableClassName() const override { return "iSoundEventProject"; }

  virtual const tString& GetName() const = 0;
  // Reads the project file again, with its date and bank files; false (logged) on failure.
  virtual bool Reload() { return false; }
  virtual size_t GetMemoryUsed() { return 0; }
  // The names of the groups right below the path ("" is the project's top), in the project's
  // order; none, with an error logged, for a path the project does not know.
  virtual tStringVec GetGroupNames(const tString& asGroupPath) = 0;
  // The names of the events of the group at the path.
  virtual tStringVec GetEventNames(const tString& asGroupPath) = 0;

  void IncDataCount() { ++mlDataCount; }
  void DecDataCount() { --mlDataCount; }
  bool HasData() const { return mlDataCount > 0; }
  int GetDataCount() const { return mlDataCount; }

  const tWString& GetFilePath() const { return msFilePath; }
  const cDate& GetFileDate() const { return mFileDate; }
  // The files the project's sounds are read from, with their dates: a bank's sound bank file, or
  // the wave files of a bank that is a list of them; an empty path for a bank with neither.
  const std::vector<std::pair<tWString, cDate>>& GetBankFiles() const { return mvBankFiles; }
  // While set, the project's event data and events fetch their library objects again on Reload.
  void SetReloadFlag(bool abX) { mbReloadFlag = abX; }
  bool GetReloadFlag() const { return mbReloadFlag; }

 protected:
  tWString msFilePath;
  cDate mFileDate;
  std::vector<std::pair<tWString, cDate>> mvBankFiles;
  bool mbReloadFlag = false;

 private:
  int mlDataCount = 0;
};

}  // namespace vyke
