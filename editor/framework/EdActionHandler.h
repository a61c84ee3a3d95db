#pragma once

// cEdActionHandler: the module that performs every undoable edit and keeps the undo history,
// one context per stack entry; the last context is the current one. Owns its contexts and,
// through them, every action handed to it. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/framework/EdModule.h"

namespace vyke {

class cEdUndoContext;
class iEdAction;
class iEdEditMode;

class cEdActionHandler : public iEdModule {
 public:
  static constexpr uint64_t kDefaultMaxUndoSteps = 50;

  explicit cEdActionHandler(iEditor* apEditor);
  ~cEdActionHandler() override;

  // Validates, performs and records the action in the current context; a refused action is
  // logged and destroyed. The handler owns the action either way.
  void AddAction(iEdAction* apAction);
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;

  // The new context becomes current.
  cEdUndoContext* PushContext(iEdEditMode* apOwner);
  // Destroys the current context with its actions. The base context is never popped: the
  // history always has a context to add to.
  void PopContext();
  cEdUndoContext* GetCurrentContext() const { return mvContexts.empty() ? nullptr : mvContexts.back().get(); }
  size_t GetContextNum() const { return mvContexts.size(); }

  // Trims every context at once, first to last.
  void SetMaxUndoSteps(uint64_t alSteps);
  uint64_t GetMaxUndoSteps() const { return mlMaxUndoSteps; }

  // Destroys every context and starts a fresh base context.
  void OnReset() override;
  // "UndoStackSize" of "General"; a negative value widens to a limit nothing reaches.
  void OnLoadGlobalConfig(cConfigFile* apConfig) override;

 private:
  cEdUndoContext* CurrentOrBase();
  // The menu's Undo and Redo follow every change of the history.
  void HistoryChanged();

  std::vector<std::unique_ptr<cEdUndoContext>> mvContexts;
  uint64_t mlMaxUndoSteps = kDefaultMaxUndoSteps;
};

}  // namespace vyke
