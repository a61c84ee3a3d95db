/*
 * Keeps the registered edit modes and a stack whose top is the active one. Pushing suspends the
 * mode below and popping resumes it, while the busy flag turns away pushes and pops requested from
 * inside such a change. Layout and reset messages go to the registered modes, input and world
 * messages to the active one. Temporary modes live only on the stack and are deleted when they
 * leave it.
 */
#include "editor/framework/EdEditModeHandler.h"

#include <algorithm>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"

namespace vyke {

cEdEditModeHandler::~cEdEditModeHandler() {
  // Temporary modes belong to the stack alone: those still on it go with it, each once.
  std::vector<iEdEditMode*> vTemporary;
  // A mode may be on the stack more than once or also be registered, so the ones to delete are
  // gathered without repeats first.
  for (iEdEditMode* pMode : mvStack) {
    if (pMode && pMode->IsTemporary() && std::find(mvModes.begin(), mvModes.end(), pMode) == mvModes.end() &&
        std::find(vTemporary.begin(), vTemporary.end(), pMode) == vTemporary.end()) {
      vTemporary.push_back(pMode);
    }
  }
  mvStack.clear();
  for (iEdEditMode* pMode : vTemporary) delete pMode;
  for (iEdEditMode* pMode : mvModes) delete pMode;
}

void cEdEditModeHandler::AddEditMode(iEdEditMode* apMode) {
  if (apMode) mvModes.push_back(apMode);
}

iEdEditMode* cEdEditModeHandler::GetEditMode(const tWString& asName) const {
  for (iEdEditMode* pMode : mvModes) {
    if (pMode->GetName() == asName) return pMode;
  }
  return nullptr;
}

// Pops down to the wanted mode if it is on the stack, otherwise empties the stack and pushes it.
// With A, B, C stacked, asking for B pops just C and resumes B. Null empties the stack; during
// another change nothing happens and null is returned.
iEdEditMode* cEdEditModeHandler::SetActiveEditMode(iEdEditMode* apMode) {
  if (mbBusy) return nullptr;
  while (GetActiveEditMode() != apMode && !mvStack.empty()) {
    const size_t lBefore = mvStack.size();
    PopActiveEditMode();
    // A top that is none cannot be popped: stop rather than loop for ever.
    if (mvStack.size() == lBefore) break;
  }
  if (apMode == nullptr) return GetActiveEditMode();
  if (GetActiveEditMode() != apMode) PushEditMode(apMode);
  return GetActiveEditMode();
}

void cEdEditModeHandler::PushEditMode(iEdEditMode* apMode) {
  if (mbBusy || apMode == nullptr) return;
  mbBusy = true;
  if (iEdEditMode* pTop = GetActiveEditMode()) pTop->Suspend();
  // The mode is on the stack before its layout is built, so it already counts as the active one
  // while it handles those messages.
  mvStack.push_back(apMode);
  if (apMode->IsTemporary()) {
    apMode->ForwardPreCreateLayoutInit();
    apMode->ForwardCreateLayout();
    // The mode's new windows are set up and shown at once.
    if (mpEditor && mpEditor->GetWindowHandler()) {
      float fStep = mpEditor->GetTimeStep();
      mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
    }
    apMode->ForwardPostCreateLayoutInit();
    // A temporary mode missed the layout and reset messages sent to the registered ones, so it
    // gets them here, ending with the reset, before it is activated.
    apMode->ForwardReset();
  }
  apMode->Activate();
  mbBusy = false;
  // Duplicate and Delete follow the active mode.
  if (mpEditor) mpEditor->UpdateMenuItems();
}

void cEdEditModeHandler::PopActiveEditMode() {
  if (mbBusy) return;
  mbBusy = true;
  if (iEdEditMode* pTop = GetActiveEditMode()) {
    pTop->Deactivate();
    // The mode leaves the stack after its Deactivate but before it is deleted, so the stack never
    // holds a deleted mode. Pointers to a temporary mode are invalid after this call.
    mvStack.pop_back();
    if (pTop->IsTemporary()) delete pTop;
    if (iEdEditMode* pBelow = GetActiveEditMode()) pBelow->Resume();
  }
  mbBusy = false;
  if (mpEditor) mpEditor->UpdateMenuItems();
}

void cEdEditModeHandler::ToActive(int alMessage, void* apData) {
  if (iEdEditMode* pMode = GetActiveEditMode()) pMode->DispatchMessage(alMessage, apData);
}

void cEdEditModeHandler::ToAll(int alMessage, void* apData) {
  // The index keeps the loop valid if a mode is added meanwhile; that one gets the message as
  // well.
  for (size_t i = 0; i < mvModes.size(); ++i) mvModes[i]->DispatchMessage(alMessage, apData);
}

void cEdEditModeHandler::DispatchMessage(int alMessage, void* apData) {
  switch (alMessage) {
    case eEdModuleMsg_PreCreateLayoutInit:
    case eEdModuleMsg_CreateLayout:
    case eEdModuleMsg_PostCreateLayoutInit:
    case eEdModuleMsg_TerrainLayerChange:
      ToAll(alMessage, apData);
      break;
    case eEdModuleMsg_Reset:
      // Modes are deactivated before they are reset, and none is active afterwards. A reset that
      // arrives during a push or pop leaves the stack alone.
      if (!mbBusy) {
        while (GetActiveEditMode()) PopActiveEditMode();
        mvStack.clear();
      }
      ToAll(alMessage, apData);
      break;
    case eEdModuleMsg_Update:
    case eEdModuleMsg_Draw:
    case eEdModuleMsg_WorldLoad:
    case eEdModuleMsg_WorldSave:
    case eEdModuleMsg_ObjectAdd:
    case eEdModuleMsg_ObjectRemove:
    case eEdModuleMsg_ObjectModify:
    case eEdModuleMsg_ObjectsModify:
    case eEdModuleMsg_SelectionChange:
    case eEdModuleMsg_ViewportMouseMove:
    case eEdModuleMsg_ViewportMouseDown:
      ToActive(alMessage, apData);
      break;
    case eEdModuleMsg_ViewportMouseUp:
      // Only the top mode is asked, so one whose sub-mode is dragging has to report busy on its
      // behalf or the release is dropped.
      if (GetActiveEditMode() && GetActiveEditMode()->IsBusy()) ToActive(alMessage, apData);
      break;
    default:
      break;
  }
}

}  // namespace vyke
