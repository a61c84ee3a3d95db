#pragma once

// iEdModHelper: what lists the folders of the mod items installed through the game's
// distribution service. The mod pool asks it during start-up; there is none unless one is
// configured, or the listing program of the editor's own folder when it is there.
// cEdModHelperProgram asks an outside program, which prints one folder per line.

#include "engine/system/SystemTypes.h"

namespace vyke {

class iEdModHelper {
 public:
  virtual ~iEdModHelper() = default;
  // Appends the item folders found; false when the helper could not be asked.
  virtual bool ListItemFolders(const tWString& asLogPath, tWStringVec& avFolders) = 0;
};

class cEdModHelperProgram : public iEdModHelper {
 public:
  // Waits for the program however long it takes.
  static constexpr int kNoTimeOut = -1;

  // The program gets the log path as its one argument and runs in the working folder given;
  // one still running after the time-out is killed (never with kNoTimeOut).
  cEdModHelperProgram(const tWString& asProgram, const tWString& asWorkingFolder, int alTimeOutMs = 30000)
      : msProgram(asProgram), msWorkingFolder(asWorkingFolder), mlTimeOutMs(alTimeOutMs) {}

  // Only lines naming an existing folder by its absolute path count; others are logged and
  // left out.
  bool ListItemFolders(const tWString& asLogPath, tWStringVec& avFolders) override;

  const tWString& GetProgram() const { return msProgram; }

 private:
  tWString msProgram;
  tWString msWorkingFolder;
  int mlTimeOutMs;
};

}  // namespace vyke
