#pragma once

// iEdAction: one undoable edit. The action handler owns an action from the moment it is
// handed in, refused ones included, and destroys it when it leaves the history.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdUndoContext;

class iEdAction {
 public:
  explicit iEdAction(const tWString& asName) : msName(asName) {}
  virtual ~iEdAction() = default;
  iEdAction(const iEdAction&) = delete;
  iEdAction& operator=(const iEdAction&) = delete;

  // Called once when the action is added: prepares it and answers whether it may be added.
  virtual bool Create() = 0;
  // Performs the edit, on add and on every redo.
  virtual void Do() = 0;
  virtual void Undo() = 0;
  // Called once, after the handler recorded the action in the context.
  virtual void OnAdded(cEdUndoContext* apContext) { (void)apContext; }

  const tWString& GetName() const { return msName; }
  cEdUndoContext* GetContext() const { return mpContext; }
  void SetContext(cEdUndoContext* apContext) { mpContext = apContext; }

 protected:
  tWString msName;

 private:
  cEdUndoContext* mpContext = nullptr;
};

}  // namespace vyke
