#include "editor/framework/EdActionHandler.h"

#include "editor/framework/EdAction.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/Editor.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

cEdActionHandler::cEdActionHandler(iEditor* apEditor) : iEdModule(apEditor, u"ActionHandler") {}

cEdActionHandler::~cEdActionHandler() = default;

cEdUndoContext* cEdActionHandler::CurrentOrBase() {
  if (mvContexts.empty()) PushContext(nullptr);
  return mvContexts.back().get();
}

void cEdActionHandler::AddAction(iEdAction* apAction) {
  if (apAction == nullptr) return;
  if (!apAction->Create()) {
    Error("Error adding action %s\n", cSystem::WideToUtf8(apAction->GetName()).c_str());
    delete apAction;
    return;
  }
  cEdUndoContext* pContext = CurrentOrBase();
  pContext->Do(apAction);
  pContext->ClearRedo();
  // The history is trimmed before the action hears it was added, but never of the action
  // itself: with a limit of 0 it goes only after that, and nothing may reach it then.
  pContext->Trim(mlMaxUndoSteps > 0 ? mlMaxUndoSteps : 1);
  apAction->SetContext(pContext);
  apAction->OnAdded(pContext);
  if (mlMaxUndoSteps == 0) pContext->Trim(0);
}

void cEdActionHandler::Undo() {
  if (cEdUndoContext* pContext = GetCurrentContext()) pContext->Undo();
}

void cEdActionHandler::Redo() {
  if (cEdUndoContext* pContext = GetCurrentContext()) pContext->Redo();
}

bool cEdActionHandler::CanUndo() const {
  cEdUndoContext* pContext = GetCurrentContext();
  return pContext && pContext->GetUndoNum() > 0;
}

bool cEdActionHandler::CanRedo() const {
  cEdUndoContext* pContext = GetCurrentContext();
  return pContext && pContext->GetRedoNum() > 0;
}

cEdUndoContext* cEdActionHandler::PushContext(iEdEditMode* apOwner) {
  mvContexts.push_back(std::make_unique<cEdUndoContext>(this, apOwner));
  cEdUndoContext* pContext = mvContexts.back().get();
  HistoryChanged();
  return pContext;
}

void cEdActionHandler::PopContext() {
  // A reset may already have replaced a mode's context with the base one before the mode
  // is deactivated; that deactivation must leave the base in place.
  if (mvContexts.size() <= 1) return;
  mvContexts.pop_back();
  HistoryChanged();
}

void cEdActionHandler::SetMaxUndoSteps(uint64_t alSteps) {
  mlMaxUndoSteps = alSteps;
  for (auto& pContext : mvContexts) pContext->Trim(mlMaxUndoSteps);
  HistoryChanged();
}

void cEdActionHandler::OnReset() {
  mvContexts.clear();
  PushContext(nullptr);
}

void cEdActionHandler::HistoryChanged() {
  // Doing and undoing are announced as module messages; the other changes reach the menu here.
  if (mpEditor) mpEditor->UpdateMenuItems();
}

void cEdActionHandler::OnLoadGlobalConfig(cConfigFile* apConfig) {
  int lSteps = apConfig ? apConfig->GetInt("General", "UndoStackSize", static_cast<int>(kDefaultMaxUndoSteps))
                        : static_cast<int>(kDefaultMaxUndoSteps);
  // Sign-extended on purpose: -1 becomes the largest count, so nothing is trimmed.
  mlMaxUndoSteps = static_cast<uint64_t>(static_cast<int64_t>(lSteps));
}

}  // namespace vyke
