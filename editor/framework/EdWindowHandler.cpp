/*
 * Queues requests for editor windows and carries them out once per update, in a fixed order:
 * delete, set up, show, refresh. A window starts in the pending list, joins the live list during
 * set-up and stays there until it is deleted, so pointers held by a running pass remain valid when
 * a window asks for its own destruction. Other messages are passed on to the live windows. Layout
 * blocks are resolved to virtual coordinates once, when they are added.
 */
#include "editor/framework/EdWindowHandler.h"

#include <algorithm>
#include <vector>

#include "editor/framework/EdWindow.h"
#include "editor/framework/Editor.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"

namespace vyke {

namespace {

template <class T, class U>
bool Holds(const std::list<T*>& alstList, U* apItem) {
  return std::find(alstList.begin(), alstList.end(), apItem) != alstList.end();
}

}  // namespace

// The main window is taken out of the live list first, so that the loop does not queue it and it
// can go last.
cEdWindowHandler::~cEdWindowHandler() {
  mlstLive.remove(mpMainWindow);
  ++mlLiveRemovals;
  for (iEdWindow* pWindow : mlstLive) {
    // Removing before adding keeps each window in the queue once; a second entry would delete it
    // twice.
    mlstDestroy.remove(pWindow);
    mlstDestroy.push_back(pWindow);
  }
  mlstLive.clear();
  ++mlLiveRemovals;
  // Windows still pending never got a widget, but the handler owns them all the same.
  for (iEdWindow* pWindow : mlstPending) {
    if (pWindow != mpMainWindow && !Holds(mlstDestroy, pWindow)) mlstDestroy.push_back(pWindow);
  }
  mlstPending.clear();
  DestroyQueuedWindows();
  // Read only after the queue is drained: if the main window was itself queued,
  // DestroyQueuedWindows has already deleted it and set the member to null, and the delete below
  // does nothing.
  iEdWindow* pMain = mpMainWindow;
  mpMainWindow = nullptr;
  delete pMain;
}

cEdLayoutBlock* cEdWindowHandler::AddLayoutBlock(int alId, bool abXRelative, bool abYRelative,
                                                 const cVector3f& avPos, bool abWidthRelative,
                                                 bool abHeightRelative, const cVector2f& avSize) {
  if (alId >= 0 && GetLayoutBlock(alId)) return nullptr;
  cVector2f vVirtual(0, 0);
  if (cGuiSet* pSet = mpEditor ? mpEditor->GetSet() : nullptr) vVirtual = pSet->GetVirtualSize();
  cEdLayoutBlock block;
  block.mlId = alId;
  block.mvPos.x = abXRelative ? avPos.x * vVirtual.x : avPos.x;
  block.mvPos.y = abYRelative ? avPos.y * vVirtual.y : avPos.y;
  block.mvPos.z = avPos.z;
  block.mvSize.x = abWidthRelative ? avSize.x * vVirtual.x : avSize.x;
  block.mvSize.y = abHeightRelative ? avSize.y * vVirtual.y : avSize.y;
  // Tests the argument as passed, so -1 wins over a relative size, and needs the position resolved
  // above. With a virtual width of 800 and a relative x of 0.25, the block starts at 200 and is
  // 600 wide.
  if (avSize.x == -1) block.mvSize.x = vVirtual.x - block.mvPos.x;
  if (avSize.y == -1) block.mvSize.y = vVirtual.y - block.mvPos.y;
  mlstBlocks.push_back(block);
  return &mlstBlocks.back();
}

cEdLayoutBlock* cEdWindowHandler::GetLayoutBlock(int alId) {
  if (alId < 0) return nullptr;
  for (cEdLayoutBlock& block : mlstBlocks) {
    if (block.mlId == alId) return &block;
  }
  return nullptr;
}

// A negative or unknown block id leaves the window without a block. Adding a window that is still
// pending moves it to the back, so it is set up once.
void cEdWindowHandler::AddWindow(iEdWindow* apWindow, int alLayoutBlockId, bool abShow) {
  if (apWindow == nullptr) return;
  apWindow->SetLayoutBlock(GetLayoutBlock(alLayoutBlockId));
  mlstPending.remove(apWindow);
  mlstPending.push_back(apWindow);
  if (abShow) mlstShow.push_back(apWindow);
}

// Only the first call takes effect. Block 0 must have been added by then, or the window gets none.
// Going to the front of the queue makes it the first of its batch in every set-up stage.
void cEdWindowHandler::SetMainWindow(iEdWindow* apWindow) {
  if (apWindow == nullptr || mpMainWindow) return;
  mpMainWindow = apWindow;
  apWindow->SetLayoutBlock(GetLayoutBlock(0));
  mlstPending.remove(apWindow);
  mlstPending.push_front(apWindow);
  mlstShow.push_back(apWindow);
}

void cEdWindowHandler::AddPopUp(iEdPopUp* apPopUp, bool abShow, bool abRefuseDuplicate) {
  if (apPopUp == nullptr) return;
  if (abRefuseDuplicate) {
    for (iEdPopUp* pOpen : mlstPopUps) {
      if (pOpen != apPopUp && pOpen->GetName() == apPopUp->GetName()) {
        // The caller's pointer is dead after this, so with abRefuseDuplicate set it must not be
        // used without checking that the pop-up was accepted.
        delete apPopUp;
        return;
      }
    }
  }
  apPopUp->SetLayoutBlock(nullptr);
  mlstPending.remove(apPopUp);
  mlstPending.push_back(apPopUp);
  if (abShow) mlstShow.push_back(apPopUp);
  mlstPopUps.remove(apPopUp);
  mlstPopUps.push_back(apPopUp);
}

// The window leaves the work queues now but stays in the live list, and still receives messages,
// until the next update deletes it.
void cEdWindowHandler::DestroyWindow(iEdWindow* apWindow) {
  if (apWindow == nullptr) return;
  mlstPending.remove(apWindow);
  mlstShow.remove(apWindow);
  mlstRefresh.remove(apWindow);
  mlstDestroy.remove(apWindow);
  mlstDestroy.push_back(apWindow);
}

void cEdWindowHandler::QueueRefresh(iEdWindow* apWindow) {
  if (apWindow == nullptr || Holds(mlstDestroy, apWindow)) return;
  // Asked again for every object of a large edit: already last in the queue, it stays there.
  if (!mlstRefresh.empty() && mlstRefresh.back() == apWindow) return;
  // A repeated request moves the window to the back: with A and B queued, asking for A again gives
  // B, A.
  mlstRefresh.remove(apWindow);
  mlstRefresh.push_back(apWindow);
}

bool cEdWindowHandler::IsQueuedForDestruction(iEdWindow* apWindow) const { return Holds(mlstDestroy, apWindow); }

void cEdWindowHandler::DispatchMessage(int alMessage, void* apData) {
  // Layout and update messages stop here, because windows receive theirs from SetUpPendingWindows
  // and OnUpdate, in stages or only on request.
  if (alMessage == eEdModuleMsg_CreateLayout) {
    OnCreateLayout();
    return;
  }
  if (alMessage == eEdModuleMsg_Update) {
    if (apData) OnUpdate(*static_cast<float*>(apData));
    return;
  }
  // The handler goes before its windows: its OnReset empties the refresh queue, which would
  // otherwise discard refreshes that windows queue while handling the same reset.
  iEdModule::DispatchMessage(alMessage, apData);
  // Sent for every object of a large edit: one copy of the list, and searched only once a
  // window left it.
  const std::vector<iEdWindow*> vLive(mlstLive.begin(), mlstLive.end());
  const uint64_t lRemovals = mlLiveRemovals;
  for (iEdWindow* pWindow : vLive) {
    // A window deleted by an earlier one's handling no longer gets the message.
    if (mlLiveRemovals == lRemovals || Holds(mlstLive, pWindow)) pWindow->DispatchMessage(alMessage, apData);
  }
}

void cEdWindowHandler::OnCreateLayout() { SetUpPendingWindows(); }

void cEdWindowHandler::OnPostCreateLayoutInit() {
  std::list<iEdWindow*> lstPending = mlstPending;
  for (iEdWindow* pWindow : lstPending) pWindow->DispatchMessage(eEdModuleMsg_PostCreateLayoutInit, nullptr);
  mlstPending.clear();
}

void cEdWindowHandler::OnUpdate(float afTimeStep) {
  // Deleting first keeps doomed windows out of the steps below, and set-up comes before showing
  // because SetActive needs the root widget.
  DestroyQueuedWindows();
  SetUpPendingWindows();

  std::list<iEdWindow*> lstShow;
  // Swapping empties the member first, so a window shown from inside SetActive is queued for the
  // next update instead of extending this walk.
  lstShow.swap(mlstShow);
  for (iEdWindow* pWindow : lstShow) pWindow->SetActive(true);

  if (mlstRefresh.empty()) return;
  std::list<iEdWindow*> lstRefresh;
  lstRefresh.swap(mlstRefresh);
  for (iEdWindow* pWindow : lstRefresh) {
    if (pWindow->IsActive()) {
      float fStep = afTimeStep;
      pWindow->DispatchMessage(eEdModuleMsg_Update, &fStep);
    } else {
      // A hidden window keeps its request until an update finds it active.
      mlstRefresh.push_back(pWindow);
    }
  }
}

// Each stage finishes for the whole batch before the next begins, so a window's CreateLayout can
// count on every window of the batch having had its PreCreateLayoutInit.
void cEdWindowHandler::SetUpPendingWindows() {
  if (mlstPending.empty()) return;
  std::list<iEdWindow*> lstBatch = mlstPending;
  for (iEdWindow* pWindow : lstBatch) {
    pWindow->DispatchMessage(eEdModuleMsg_PreCreateLayoutInit, nullptr);
    if (!Holds(mlstLive, pWindow)) mlstLive.push_back(pWindow);
  }
  for (iEdWindow* pWindow : lstBatch) pWindow->DispatchMessage(eEdModuleMsg_CreateLayout, nullptr);
  for (iEdWindow* pWindow : lstBatch) pWindow->DispatchMessage(eEdModuleMsg_PostCreateLayoutInit, nullptr);
  // Removes just the batch instead of clearing the list, so windows added by these handlers stay
  // pending for the next pass.
  for (iEdWindow* pWindow : lstBatch) mlstPending.remove(pWindow);
}

void cEdWindowHandler::DestroyQueuedWindows() {
  // Pops before deleting and tests the list afresh each time, so windows queued by a destructor
  // are deleted in the same call.
  while (!mlstDestroy.empty()) {
    iEdWindow* pWindow = mlstDestroy.front();
    mlstDestroy.pop_front();
    mlstLive.remove(pWindow);
    ++mlLiveRemovals;
    mlstPopUps.remove_if([pWindow](iEdPopUp* apPopUp) { return static_cast<iEdWindow*>(apPopUp) == pWindow; });
    // DestroyWindow already cleared these queues, but the window may have returned since, as when
    // OnUpdate puts back the refresh of a hidden window. An entry left here would dangle after the
    // delete.
    mlstPending.remove(pWindow);
    mlstShow.remove(pWindow);
    mlstRefresh.remove(pWindow);
    if (pWindow == mpMainWindow) mpMainWindow = nullptr;
    delete pWindow;
  }
}

// Returns null without a GUI set or when the set gives no picker. The extensions all become
// filters of one category.
cGuiPopUpFilePicker* cEdWindowHandler::CreateLoadFilePicker(tWStringVec& avDestFiles, const tWString& asStartFolder,
                                                            void* apCallbackObject, tGuiCallbackFunc apCallback,
                                                            const tWString& asCategory,
                                                            const tWStringVec& avExtensions) {
  cGuiSet* pSet = mpEditor ? mpEditor->GetSet() : nullptr;
  if (pSet == nullptr) return nullptr;
  cGuiPopUpFilePicker* pPicker =
      pSet->CreatePopUpLoadFilePicker(avDestFiles, false, asStartFolder, false, apCallbackObject, apCallback);
  if (pPicker == nullptr) return nullptr;
  const int lCategory = pPicker->AddCategory(asCategory, tWString());
  for (const tWString& sExt : avExtensions) pPicker->AddCategoryFilter(lCategory, sExt);
  return pPicker;
}

cGuiPopUpFilePicker* cEdWindowHandler::CreateSaveFilePicker(tWString& asDestFile, const tWString& asStartFolder,
                                                            void* apCallbackObject, tGuiCallbackFunc apCallback,
                                                            const tWString& asCategory, const tWString& asFilter) {
  cGuiSet* pSet = mpEditor ? mpEditor->GetSet() : nullptr;
  if (pSet == nullptr) return nullptr;
  return pSet->CreatePopUpSaveFilePicker(asDestFile, asCategory, asFilter, asStartFolder, false, apCallbackObject,
                                         apCallback);
}

}  // namespace vyke
