/*
 * Sub-actions travel between two lists: doing takes the front of the pending list and puts it at
 * the front of the done list, and undoing goes the other way. Adding A then B thus does A, B,
 * undoes B, A and leaves A, B pending for a redo.
 */
#include "editor/world/EdTransaction.h"

#include <vector>

#include "engine/gui/GuiMessageData.h"

namespace vyke {

cEdTransaction::~cEdTransaction() = default;

void cEdTransaction::AddAction(iEdAction* apAction) {
  if (apAction == nullptr) return;
  // Ownership is taken before Create runs, so a refused action is freed on return.
  std::unique_ptr<iEdAction> pAction(apAction);
  if (!pAction->Create()) return;
  mlstPending.push_back(std::move(pAction));
}

void cEdTransaction::DoNextAction() {
  if (mlstPending.empty()) return;
  std::unique_ptr<iEdAction> pAction = std::move(mlstPending.front());
  mlstPending.pop_front();
  pAction->Do();
  mlstDone.push_front(std::move(pAction));
}

void cEdTransaction::UndoLastAction() {
  if (mlstDone.empty()) return;
  std::unique_ptr<iEdAction> pAction = std::move(mlstDone.front());
  mlstDone.pop_front();
  pAction->Undo();
  mlstPending.push_front(std::move(pAction));
}

void cEdTransaction::Do() {
  while (!mlstPending.empty()) DoNextAction();
  // The callback runs even when nothing was pending.
  Run(mpDoneObject, mpDoneFunc);
}

void cEdTransaction::Undo() {
  while (!mlstDone.empty()) UndoLastAction();
  Run(mpUndoneObject, mpUndoneFunc);
}

void cEdTransaction::OnAdded(cEdUndoContext* apContext) {
  std::vector<iEdAction*> vAll;
  for (auto& pAction : mlstPending) vAll.push_back(pAction.get());
  for (auto& pAction : mlstDone) vAll.push_back(pAction.get());
  for (iEdAction* pAction : vAll) {
    pAction->SetContext(apContext);
    pAction->OnAdded(apContext);
  }
}

void cEdTransaction::Run(void* apObject, tCallback apFunc) {
  if (apObject && apFunc) apFunc(apObject, nullptr, cGuiMessageData());
}

}  // namespace vyke
