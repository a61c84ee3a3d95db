// The map's entry to its version-control sync.

#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdWindowSync.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cEdWindowSync* cVykeMap::OpenSyncWindow(bool abBackup, int alMode) {
  auto* pFormat = dynamic_cast<cVykeMapFileFormatSplit*>(GetFileFormat("Split"));
  cEdSVNWorkingCopy* pWorkingCopy = pFormat ? pFormat->GetWorkingCopy() : nullptr;
  if (pWorkingCopy == nullptr || mpEditor == nullptr) {
    Error("The map has no version-control working copy to sync\n");
    return nullptr;
  }
  cEdWindowHandler* pHandler = mpEditor->GetWindowHandler();
  if (pHandler == nullptr) return nullptr;
  // One sync at a time: while one is open, that one is the answer.
  for (iEdPopUp* pOpen : pHandler->GetPopUps()) {
    auto* pSync = dynamic_cast<cEdWindowSync*>(pOpen);
    if (pSync && !pHandler->IsQueuedForDestruction(pSync)) return pSync;
  }
  auto* pWindow = new cEdWindowSync(this, pWorkingCopy, abBackup, alMode == 1);
  mpEditor->ShowPopUp(pWindow, true);
  return pWindow;
}

}  // namespace vyke
