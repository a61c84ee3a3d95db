/*
 * Works through its own copy of an entry list, one entry per Update call, so no single update has
 * to finish the whole index. mitCurrent marks the progress: OnStart puts it on the first entry,
 * Update advances it and IsDone compares it with the end of the list. OnStart has to run before
 * Update because it sets the count of entries left. OnEnd takes the window down, clears the
 * leftovers of the completed entries and saves the index. The index is used from construction to
 * destruction and must outlive the task.
 */
#include "editor/browsers/EdTaskIndexEntryCompletionBlocking.h"

#include "editor/browsers/EdObjectIndex.h"
#include "editor/framework/EdThumbnailBuilder.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/GuiPopUp.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"

namespace vyke {

// The class declares mlstEntries before mitCurrent, so the copy exists when the iterator is taken
// from it. Swapping those declarations would call begin() on a list not yet constructed. Only the
// pointers are copied; the entries must stay alive while the task runs.
cEdTaskIndexEntryCompletionBlocking::cEdTaskIndexEntryCompletionBlocking(
    iEdObjectIndex* apIndex, const std::list<iEdObjectIndexEntry*>& alstEntries, bool abBuildThumbnails)
    : iEdTask(u"Blocking completion for index " + cString::To16Char(apIndex->GetName()), eEdTaskFlag_KeepEngineAwake,
              1),
      mpIndex(apIndex),
      mlstEntries(alstEntries),
      mitCurrent(mlstEntries.begin()),
      mbBuildThumbnails(abBuildThumbnails) {
  mfUpdatePeriod = 0;
}

// DestroyWindow runs here too, for a task deleted without OnEnd. It nulls its pointers, so the
// second call after a normal end does nothing.
cEdTaskIndexEntryCompletionBlocking::~cEdTaskIndexEntryCompletionBlocking() {
  DestroyWindow();
  mpIndex->ForgetCompletionTask(this);
}

cGuiSet* cEdTaskIndexEntryCompletionBlocking::GetSet() const {
  iEditor* pEditor = mpIndex->GetEditor();
  return pEditor ? pEditor->GetSet() : nullptr;
}

void cEdTaskIndexEntryCompletionBlocking::OnStart() {
  // Without an editor or its GUI set the task still completes the entries, just with no window.
  // That is why Update tests each widget pointer before using it.
  if (cGuiSet* pSet = GetSet()) {
    mpWindow = pSet->CreateWidgetWindow(0, cVector3f(0, 0, 1), cVector2f(450, 150), u"Refreshing index");
    mpWindow->SetClipActive(true);
    // The value label is a child of its caption and starts at the caption's width, so it follows
    // the text whatever its length. Only the value label is returned, as that is the one Update
    // changes.
    auto AddRow = [&](const cVector3f& avPos, const tWString& asLabel, const tWString& asValue) {
      cWidgetLabel* pLabel = pSet->CreateWidgetLabel(avPos, cVector2f(-1, -1), asLabel, mpWindow);
      return pSet->CreateWidgetLabel(cVector3f(pLabel->GetSize().x, 0, 0), cVector2f(-1, -1), asValue, pLabel);
    };
    mpLabelEntry = AddRow(cVector3f(15, 30, 1), u"Processing entry: ", u"");
    mpLabelLeft = AddRow(cVector3f(15, 60, 1), u"Entries left: ", u"");
    mpLabelEstimate = AddRow(cVector3f(30, 90, 1), u"Estimated time left: ", u"(calculating)");
    mpActivityFrame = pSet->CreateWidgetFrame(cVector3f(15, 95, 1), cVector2f(10, 10), true, mpWindow);
    mpActivityFrame->SetDrawBackground(true);
    mpPopUp = pSet->CreatePopUpCustom(mpWindow);
    if (mpPopUp) mpPopUp->SetKillOnEscapeKey(false);
  }
  mitCurrent = mlstEntries.begin();
  mlEntriesLeft = static_cast<int>(mlstEntries.size());
}

void cEdTaskIndexEntryCompletionBlocking::Update(float) {
  // An empty list starts at its end, and dereferencing that iterator would be undefined.
  if (mitCurrent == mlstEntries.end()) return;
  iEdObjectIndexEntry* pEntry = *mitCurrent;
  Log("Working on entry %s\n", pEntry->GetEntryName().c_str());
  // The count drops before the work starts: with 3 entries, the first update shows 2 left.
  ++mitCurrent;
  --mlEntriesLeft;
  if (mpActivityFrame)
    mpActivityFrame->SetBackGroundColor(cMath::RandRectColor(cColor(0.1f, 0.1f, 0.1f, 1), cColor(1, 1, 1, 1)));
  if (mpLabelEntry) mpLabelEntry->SetText(cString::To16Char(pEntry->GetFilename()));
  if (mpLabelLeft) mpLabelLeft->SetText(cString::To16Char(std::to_string(mlEntriesLeft)));

  const uint64_t lStart = cSystem::GetApplicationTimeMicroSecs();
  const bool bCompleted = pEntry->Complete();
  if (bCompleted && mbBuildThumbnails && pEntry->IsThumbnailNeeded() && pEntry->IsComplete()) {
    pEntry->BuildThumbnail();
    pEntry->SetThumbnailNeeded(false);
  }
  const float fSeconds = static_cast<float>(cSystem::GetApplicationTimeMicroSecs() - lStart) / 1.0e6f;

  // Rebuilds the total from the old mean to get the new one. With 2 entries done at 0.5 s each and
  // a third taking 2 s, it is (1.0 + 2.0) / 3 = 1.0 s per entry.
  const float fPrevious = static_cast<float>(mlEntriesDone) * mfSecondsPerEntry;
  ++mlEntriesDone;
  mfSecondsPerEntry = (fPrevious + fSeconds) / static_cast<float>(mlEntriesDone);
  // The first ten entries only feed the mean, and the label keeps "(calculating)". Later, a mean
  // of 0.5 s with 250 entries left gives 125 s, shown as "2 minutes, 5 seconds".
  if (mlEntriesDone <= 10) return;
  const int lSeconds = static_cast<int>((mfSecondsPerEntry + mfUpdatePeriod) * static_cast<float>(mlEntriesLeft));
  if (mpLabelEstimate) mpLabelEstimate->SetText(FormatEstimate(lSeconds));
}

bool cEdTaskIndexEntryCompletionBlocking::IsDone() { return mitCurrent == mlstEntries.end(); }

iEdTask* cEdTaskIndexEntryCompletionBlocking::CreateForAllEntries(iEdObjectIndex* apIndex) {
  std::list<iEdObjectIndexEntry*> lstEntries;
  // An index with no root folder yields an empty list, and such a task is done from the start.
  if (iEdObjectIndexDir* pRoot = apIndex->GetRootDir()) {
    for (const auto& [sName, pEntry] : pRoot->GetEntries()) lstEntries.push_back(pEntry);
  }
  return new cEdTaskIndexEntryCompletionBlocking(apIndex, lstEntries, true);
}

// Minutes are not split into hours: 3600 gives "60 minutes, 0 seconds".
tWString cEdTaskIndexEntryCompletionBlocking::FormatEstimate(int alSeconds) {
  tString sText;
  if (alSeconds >= 60) sText = std::to_string(alSeconds / 60) + " minutes, ";
  sText += std::to_string(alSeconds % 60) + " seconds";
  return cString::To16Char(sText);
}

void cEdTaskIndexEntryCompletionBlocking::DestroyWindow() {
  if (mpPopUp) mpPopUp->Destroy();
  mpPopUp = nullptr;
  mpWindow = nullptr;
  mpActivityFrame = nullptr;
  mpLabelEntry = mpLabelLeft = mpLabelEstimate = nullptr;
}

void cEdTaskIndexEntryCompletionBlocking::OnEnd() {
  DestroyWindow();
  iEditor* pEditor = mpIndex->GetEditor();
  // The cast gives null for a world that is not an editor world, which skips the entity cleanup.
  // The save below depends on none of these checks.
  iEdWorld* pWorld = pEditor ? dynamic_cast<iEdWorld*>(pEditor->GetWorld()) : nullptr;
  if (pWorld && pWorld->GetTempWorld()) pWorld->GetTempWorld()->DestroyAllEntities(0);
  if (mbBuildThumbnails && pEditor && pEditor->GetThumbnailBuilder()) pEditor->GetThumbnailBuilder()->CleanUp();
  mpIndex->Save();
}

}  // namespace vyke
