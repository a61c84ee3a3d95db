#pragma once

// cMapwrightToolbarSync: the lower toolbar's way to the map's version control, through the
// editor's handler and the split format's working copy.

#include <functional>

#include "editor/editmodes/EdLowerToolbarSync.h"

namespace vyke {

class iEdSVNCommand;
class iEditor;

class cMapwrightToolbarSync : public iEdLowerToolbarSync {
 public:
  explicit cMapwrightToolbarSync(iEditor* apEditor) : mpEditor(apEditor) {}
  // No status still on its way may reach the toolbar.
  ~cMapwrightToolbarSync() override;

  bool IsInitialised() const override;
  iEdPopUp* OpenSyncWindow(bool abBackup, int alMode) override;
  bool RequestStatus(std::function<void(bool abNeedsUpdate, bool abHasFilesToCommit)> aAnswer) override;

 private:
  static void OnStatusDone(void* apObject, iEdSVNCommand* apCommand, int alState);

  iEditor* mpEditor;
  std::function<void(bool, bool)> mAnswer;
};

}  // namespace vyke
