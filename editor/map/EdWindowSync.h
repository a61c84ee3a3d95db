#pragma once

// cEdWindowSync: the "Map sync" pop-up, the visible side of a map's sync (cVykeMapSync). Each
// time it is shown it runs the sync from its status check; every step the commands finish
// shows here: the status line, the merged tracks, the files to commit with the log message,
// the buttons, and the client's output in "SVN output". A merge that changed the world leaves
// an update report, shown by "Show update details" and destroyed when this window hides.

#include <memory>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdSVNWorkingCopy;
class cEdWindowUpdateReport;
class cVykeMap;
class cVykeMapSync;
class cWidgetButton;
class cWidgetFrame;
class cWidgetLabel;
class cWidgetListBox;
class cWidgetTextBox;

class cEdWindowSync : public iEdPopUp {
 public:
  static constexpr float kWidth = 600, kHeight = 500;

  // Mode 0 updates; 1 updates, then offers the commit. Backup copies go to the editor's home
  // folder's "Backup/".
  cEdWindowSync(cVykeMap* apMap, cEdSVNWorkingCopy* apWorkingCopy, bool abBackup, bool abCommitMode);
  ~cEdWindowSync() override;

  cVykeMapSync* GetSync() const { return mpSync.get(); }
  cEdWindowUpdateReport* GetUpdateReport() const { return mpReport; }
  cWidgetLabel* GetStatusLabel() const { return mpStatus; }
  cWidgetFrame* GetUpdateFrame() const { return mpUpdateFrame; }
  cWidgetFrame* GetCommitFrame() const { return mpCommitFrame; }
  cWidgetListBox* GetMergedTrackList() const { return mpMergedList; }
  cWidgetListBox* GetCommitFileList() const { return mpCommitList; }
  cWidgetTextBox* GetLogMessageBox() const { return mpLogMessage; }
  cWidgetButton* GetShowDetailsButton() const { return mpShowDetails; }
  cWidgetButton* GetCommitButton() const { return mpCommit; }
  cWidgetButton* GetCloseButton() const { return mpClose; }
  cWidgetListBox* GetOutputList() const { return mpOutput; }

 protected:
  void OnCreateLayout() override;
  void OnSetActive(bool abX) override;
  // Shows the sync's state; the sync asks for it after each of its steps.
  void OnRefresh() override;

 private:
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  bool OnButton(iWidget* apButton);
  void MakeReport();

  cVykeMap* mpMap;
  std::unique_ptr<cVykeMapSync> mpSync;
  cEdWindowUpdateReport* mpReport = nullptr;
  int mlReportedMerges = 0;

  cWidgetLabel* mpStatus = nullptr;
  cWidgetFrame* mpUpdateFrame = nullptr;
  cWidgetListBox* mpMergedList = nullptr;
  cWidgetFrame* mpCommitFrame = nullptr;
  cWidgetTextBox* mpLogMessage = nullptr;
  cWidgetListBox* mpCommitList = nullptr;
  cWidgetButton* mpShowDetails = nullptr;
  cWidgetButton* mpCommit = nullptr;
  cWidgetButton* mpClose = nullptr;
  cWidgetListBox* mpOutput = nullptr;
};

}  // namespace vyke
