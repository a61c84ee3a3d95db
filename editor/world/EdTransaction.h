#pragma once

// cEdTransaction: a compound action that does its sub-actions in order and undoes them in the
// reverse order, as one step of the undo history. Owns every sub-action, done or pending.

#include <list>
#include <memory>

#include "editor/framework/EdAction.h"

namespace vyke {

class cGuiMessageData;
class iWidget;

class cEdTransaction : public iEdAction {
 public:
  // Run after a whole do or undo as a GUI callback is, with the object it was set with, no widget
  // and empty message data; only both set make a call. No editor code sets one.
  using tCallback = bool (*)(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  explicit cEdTransaction(const tWString& asName) : iEdAction(asName) {}
  ~cEdTransaction() override;

  // Validates the sub-action at once; a refused one is deleted and left out.
  void AddAction(iEdAction* apAction);
  // Does the first pending sub-action, so later ones can see its effect.
  void DoNextAction();
  // Undoes the sub-action done last.
  void UndoLastAction();
  bool IsEmpty() const { return mlstPending.empty() && mlstDone.empty(); }

  bool Create() override { return !IsEmpty(); }
  void Do() override;
  void Undo() override;
  // Every sub-action hears it was added, with the same context.
  void OnAdded(cEdUndoContext* apContext) override;

  void SetDoneCallback(void* apObject, tCallback apFunc) {
    mpDoneObject = apObject;
    mpDoneFunc = apFunc;
  }
  void SetUndoneCallback(void* apObject, tCallback apFunc) {
    mpUndoneObject = apObject;
    mpUndoneFunc = apFunc;
  }
  size_t GetPendingNum() const { return mlstPending.size(); }
  size_t GetDoneNum() const { return mlstDone.size(); }

 private:
  static void Run(void* apObject, tCallback apFunc);

  // In the order they are to be done.
  std::list<std::unique_ptr<iEdAction>> mlstPending;
  // The one done last first.
  std::list<std::unique_ptr<iEdAction>> mlstDone;
  void* mpDoneObject = nullptr;
  tCallback mpDoneFunc = nullptr;
  void* mpUndoneObject = nullptr;
  tCallback mpUndoneFunc = nullptr;
};

}  // namespace vyke
