#pragma once

#include "engine/system/ProcessSetupInfo.h"

namespace vyke {

// iProcessSetupInfo for POSIX children. A child has no window of its own here, so the
// show-window choice is only kept.
class cProcessSetupInfoPosix : public iProcessSetupInfo {
 public:
  void SetShowWindow(bool abHide) override { mbHideWindow = abHide; }
  iProcess* CreateProcess() override;

  bool GetHideWindow() const { return mbHideWindow; }

 private:
  bool mbHideWindow = false;
};

}  // namespace vyke
