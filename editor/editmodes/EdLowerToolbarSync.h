#pragma once

// iEdLowerToolbarSync: what the level toolbar's version-control buttons ask of the map's
// version control (the client, the sync window, the working copy's status). The application
// gives one to the toolbar when the editor has a version-control handler; the toolbar owns it.

#include <functional>

namespace vyke {

class iEdPopUp;

class iEdLowerToolbarSync {
 public:
  virtual ~iEdLowerToolbarSync() = default;

  // Whether the handler found its client program.
  virtual bool IsInitialised() const = 0;
  // The map's sync window (mode 0 update, 1 commit) with the backup switch; null when the map
  // has no working copy. The window handler owns the window.
  virtual iEdPopUp* OpenSyncWindow(bool abBackup, int alMode) = 0;
  // Asks the map's working copy for its status; the answer, later, says whether it needs an
  // update and whether it has files to commit. False, and no answer, without a working copy.
  virtual bool RequestStatus(std::function<void(bool abNeedsUpdate, bool abHasFilesToCommit)> aAnswer) = 0;
};

}  // namespace vyke
