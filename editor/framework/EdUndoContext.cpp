/*
 * Moves actions between an undo and a redo list by handing over ownership, and broadcasts each one
 * once it sits in its new list. Redo runs through Do, which leaves the redo list alone so that
 * further redo steps survive. Dropping them after a new action takes a separate ClearRedo call.
 */
#include "editor/framework/EdUndoContext.h"

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/Editor.h"

namespace vyke {

cEdUndoContext::cEdUndoContext(cEdActionHandler* apHandler, iEdEditMode* apOwner)
    : mpHandler(apHandler), mpOwner(apOwner) {}

cEdUndoContext::~cEdUndoContext() = default;

void cEdUndoContext::Do(iEdAction* apAction) {
  if (apAction == nullptr) return;
  apAction->Do();
  mlstUndo.emplace_back(apAction);
  Broadcast(eEdModuleMsg_DoAction, apAction);
}

void cEdUndoContext::Undo() {
  if (mlstUndo.empty()) return;
  std::unique_ptr<iEdAction> pAction = std::move(mlstUndo.back());
  mlstUndo.pop_back();
  pAction->Undo();
  iEdAction* pUndone = pAction.get();
  mlstRedo.push_back(std::move(pAction));
  Broadcast(eEdModuleMsg_UndoAction, pUndone);
}

void cEdUndoContext::Redo() {
  if (mlstRedo.empty()) return;
  // Released before the pop, which would otherwise delete the action.
  iEdAction* pAction = mlstRedo.back().release();
  mlstRedo.pop_back();
  Do(pAction);
}

// With five steps and a limit of 3 the two oldest go.
void cEdUndoContext::Trim(uint64_t alMaxSteps) {
  while (mlstUndo.size() > alMaxSteps) mlstUndo.pop_front();
}

void cEdUndoContext::ClearRedo() { mlstRedo.clear(); }

void cEdUndoContext::Broadcast(int alMessage, iEdAction* apAction) {
  iEditor* pEditor = mpHandler ? mpHandler->GetEditor() : nullptr;
  if (pEditor) pEditor->BroadcastModuleMsg(alMessage, apAction);
}

}  // namespace vyke
