/*
 * Runs a map's sync in a pop-up and mirrors its progress. The constructor makes the sync object
 * and hooks its change callback to a refresh request, OnCreateLayout builds the widgets once, and
 * OnSetActive connects the client's output and starts the sync each time the window is shown. From
 * then on OnRefresh copies the sync's state into the widgets, and the buttons feed back into it
 * through OnButton. The update report is made from OnRefresh when the count of applied merges
 * moves, and it is given up when the window hides.
 */
#include "editor/map/EdWindowSync.h"

#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdWindowUpdateReport.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapSync.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Visibility and enabling change together, so a hidden widget is also a disabled one. A null
// widget is passed over.
void Show(iWidget* apWidget, bool abX) {
  if (apWidget == nullptr) return;
  apWidget->SetVisible(abX);
  apWidget->SetEnabled(abX);
}

// The list holds the texts in order; refilled only when they differ, so the cursor stays.
void Fill(cWidgetListBox* apList, const tWStringVec& avTexts) {
  // The lengths are compared first, so the index into the texts stays in range: a list of three
  // items against two texts is refilled without comparing any text.
  if (apList == nullptr) return;
  bool bSame = apList->GetItemNum() == static_cast<int>(avTexts.size());
  for (int i = 0; bSame && i < apList->GetItemNum(); ++i) bSame = apList->GetItemText(i) == avTexts[i];
  if (bSame) return;
  apList->ClearItems();
  for (const tWString& sText : avTexts) apList->AddItem(sText);
}

}  // namespace

// The map may be null here, which leaves the editor null and the backup folder empty.
cEdWindowSync::cEdWindowSync(cVykeMap* apMap, cEdSVNWorkingCopy* apWorkingCopy, bool abBackup, bool abCommitMode)
    : iEdPopUp(apMap ? apMap->GetEditor() : nullptr, u"Map sync", true, true), mpMap(apMap) {
  const tWString sBackupFolder = GetEditor() ? GetEditor()->GetHomeDir() + u"Backup/" : tWString();
  mpSync = std::make_unique<cVykeMapSync>(apMap, apWorkingCopy, abBackup, abCommitMode, sBackupFolder);
  // The lambda keeps a bare pointer to this window. The window owns the sync through a unique_ptr,
  // so the callback is stored in an object that goes with the window.
  mpSync->SetChangeCallback([this] { RequestRefresh(); });
}

cEdWindowSync::~cEdWindowSync() {
  // One sync window at a time: the output goes nowhere once it is gone.
  if (cEdSVNHandler* pHandler = mpSync->GetHandler()) pHandler->SetOutputSink(nullptr);
}

void cEdWindowSync::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(kWidth, kHeight));
  pBG->SetText(GetName());

  // The status label is the last thing tested for by OnSetActive and OnRefresh: while it is null
  // the layout does not exist and neither touches the other widgets.
  mpStatus = pSet->CreateWidgetLabel(cVector3f(10, 30, 0.1f), cVector2f(-1, -1), tWString(), pBG, "Status label");
  // Sized to each step's text as it comes, not once to the empty text it starts with.
  mpStatus->SetAutogenerateSize(true);

  mpUpdateFrame = pSet->CreateWidgetFrame(cVector3f(10, 50, 0.1f), cVector2f(580, 235), true, pBG);
  mpMergedList = pSet->CreateWidgetListBox(cVector3f(5, 30, 1.1f), cVector2f(570, 200), mpUpdateFrame);
  Show(mpUpdateFrame, false);

  // Takes the same place and size as the update frame. OnRefresh shows or hides each by the sync's
  // own answer, and both start hidden.
  mpCommitFrame = pSet->CreateWidgetFrame(cVector3f(10, 50, 0.1f), cVector2f(580, 235), true, pBG);
  cWidgetLabel* pLogLabel =
      pSet->CreateWidgetLabel(cVector3f(5, 5, 0.1f), cVector2f(-1, -1), u"Log Message", mpCommitFrame);
  // From here each widget's y follows from the height of the one above it, so a change of font or
  // box height moves the rest down.
  float fY = pLogLabel->GetLocalPosition().y + pLogLabel->GetSize().y + 2;
  mpLogMessage = pSet->CreateWidgetTextBox(cVector3f(5, fY, 0.1f), cVector2f(400, 20), tWString(), mpCommitFrame);
  fY += mpLogMessage->GetSize().y + 5;
  cWidgetLabel* pFilesLabel =
      pSet->CreateWidgetLabel(cVector3f(5, fY, 0.1f), cVector2f(-1, -1), u"Files to commit", mpCommitFrame);
  fY += pFilesLabel->GetSize().y + 5;
  mpCommitList = pSet->CreateWidgetListBox(cVector3f(5, fY, 1.1f), cVector2f(570, 200), mpCommitFrame);
  Show(mpCommitFrame, false);

  // The row starts 5 below the frames: they begin at 50 and are 235 high, which gives 290.
  const float fRowY = 50 + 235 + 5;
  mpShowDetails = pSet->CreateWidgetButton(cVector3f(10, fRowY, 0.1f), cVector2f(200, 20), u"Show update details", pBG);
  mpCommit = pSet->CreateWidgetButton(cVector3f(386, fRowY, 0.1f), cVector2f(100, 20), u"Commit", pBG);
  mpClose = pSet->CreateWidgetButton(cVector3f(490, fRowY, 0.1f), cVector2f(100, 20), u"Close", pBG);
  // The three buttons share one callback, and OnButton tells them apart by pointer.
  for (cWidgetButton* pButton : {mpShowDetails, mpCommit, mpClose})
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdWindowSync::ButtonCallback);

  cWidgetLabel* pOutputLabel =
      pSet->CreateWidgetLabel(cVector3f(10, 310, 0.1f), cVector2f(-1, -1), u"SVN output", pBG);
  mpOutput = pSet->CreateWidgetListBox(
      cVector3f(10, pOutputLabel->GetLocalPosition().y + pOutputLabel->GetSize().y + 2, 0.1f), cVector2f(580, 150),
      pBG, "SVN output");
  mpOutput->SetDefaultFontColor(cColor(0.8f, 0.8f, 0.8f, 1));
}

void cEdWindowSync::OnSetActive(bool abX) {
  iEdPopUp::OnSetActive(abX);
  cEdSVNHandler* pHandler = mpSync->GetHandler();
  if (!abX) {
    // The report belongs to this showing of the window, so it is handed to the window handler for
    // destruction and the pointer dropped. The output sink goes too, as its lambda writes to this
    // window's list.
    if (mpReport && GetEditor() && GetEditor()->GetWindowHandler()) GetEditor()->GetWindowHandler()->DestroyWindow(mpReport);
    mpReport = nullptr;
    if (pHandler) pHandler->SetOutputSink(nullptr);
    return;
  }
  if (mpStatus == nullptr) return;
  if (pHandler) {
    // Set before Start, so that the lines of the first command already reach the list.
    pHandler->SetOutputSink([this](const tString& asLine) {
      if (mpOutput == nullptr) return;
      mpOutput->AddItem(asLine);
      // Selects the line just added, the last one, so the selection follows the output.
      mpOutput->SetSelectedItem(mpOutput->GetItemNum() - 1, true, false);
    });
  }
  mpSync->Start();
  // Shows the state Start left behind at once, without waiting for the sync's next change
  // callback.
  OnRefresh();
}

void cEdWindowSync::OnRefresh() {
  if (mpStatus == nullptr) return;
  const cVykeMapSync& sync = *mpSync;
  mpStatus->SetText(cString::To16Char(sync.GetStatus()));
  mpClose->SetEnabled(sync.IsCloseEnabled());
  Show(mpUpdateFrame, sync.IsUpdateFrameShown());
  Show(mpCommitFrame, sync.IsCommitFrameShown());
  Show(mpCommit, sync.IsCommitFrameShown());
  Show(mpShowDetails, sync.IsShowDetailsShown());
  Fill(mpMergedList, sync.GetMergedTracks());
  Fill(mpCommitList, sync.GetCommitFiles());
  // A report is made once per applied merge, however often the window is refreshed: when the count
  // goes from 0 to 1 the first refresh makes it, and later ones find 1 on both sides.
  if (sync.GetAppliedMergeCount() != mlReportedMerges) {
    mlReportedMerges = sync.GetAppliedMergeCount();
    MakeReport();
  }
}

void cEdWindowSync::MakeReport() {
  cEdWindowHandler* pHandler = GetEditor() ? GetEditor()->GetWindowHandler() : nullptr;
  if (pHandler == nullptr) return;
  // The old report goes before the search for open ones. A window queued for destruction does not
  // count as open there.
  if (mpReport) pHandler->DestroyWindow(mpReport);
  mpReport = nullptr;
  // Refused while another report is open: this window then keeps none.
  for (iEdPopUp* pOpen : pHandler->GetPopUps())
    if (pOpen->GetName() == cEdWindowUpdateReport::kTitle && !pHandler->IsQueuedForDestruction(pOpen)) return;
  mpReport = new cEdWindowUpdateReport(GetEditor(), mpSync->GetNewRows(), mpSync->GetUpdatedRows(),
                                       mpSync->GetDeletedRows());
  pHandler->AddPopUp(mpReport, false, true);
}

bool cEdWindowSync::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  return static_cast<cEdWindowSync*>(apObject)->OnButton(apWidget);
}

bool cEdWindowSync::OnButton(iWidget* apButton) {
  if (apButton == mpShowDetails) {
    cEdWindowHandler* pHandler = GetEditor() ? GetEditor()->GetWindowHandler() : nullptr;
    // Without a report, as when MakeReport was refused, the press does nothing but still counts as
    // handled.
    if (mpReport && pHandler) pHandler->AddPopUp(mpReport, true, false);
  } else if (apButton == mpCommit) {
    // Commit takes the log message as it stands in the box now; the refresh then shows the sync's
    // new state.
    mpSync->Commit(mpLogMessage->GetText());
    OnRefresh();
  } else if (apButton == mpClose) {
    SetActive(false);
  } else {
    return false;
  }
  return true;
}

}  // namespace vyke
