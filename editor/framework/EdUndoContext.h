#pragma once

// cEdUndoContext: one undo history (an undo and a redo list) on the action handler's context
// stack. Owns every action of both lists. Main thread only.

#include <cstdint>
#include <list>
#include <memory>

namespace vyke {

class cEdActionHandler;
class iEdAction;
class iEdEditMode;

class cEdUndoContext {
 public:
  // A base context has no owner.
  cEdUndoContext(cEdActionHandler* apHandler, iEdEditMode* apOwner);
  ~cEdUndoContext();
  cEdUndoContext(const cEdUndoContext&) = delete;
  cEdUndoContext& operator=(const cEdUndoContext&) = delete;

  // Performs the action, appends it to the undo list and broadcasts it as done; takes it.
  void Do(iEdAction* apAction);
  // Nothing when the respective list is empty.
  void Undo();
  void Redo();
  // Destroys the oldest actions until the undo list holds at most alMaxSteps.
  void Trim(uint64_t alMaxSteps);
  void ClearRedo();

  cEdActionHandler* GetHandler() const { return mpHandler; }
  iEdEditMode* GetOwner() const { return mpOwner; }
  size_t GetUndoNum() const { return mlstUndo.size(); }
  size_t GetRedoNum() const { return mlstRedo.size(); }
  // The newest done action, or null.
  iEdAction* GetLastUndo() const { return mlstUndo.empty() ? nullptr : mlstUndo.back().get(); }

 private:
  void Broadcast(int alMessage, iEdAction* apAction);

  cEdActionHandler* mpHandler;
  iEdEditMode* mpOwner;
  // Oldest first; the last redo entry is the one undone most recently.
  std::list<std::unique_ptr<iEdAction>> mlstUndo;
  std::list<std::unique_ptr<iEdAction>> mlstRedo;
};

}  // namespace vyke
