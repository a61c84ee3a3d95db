#pragma once

// iEdActionWorldModifier: the base of every action that changes the content of an object
// container. Each do and undo goes through the container's modification counter, so the editor
// can tell whether the document differs from its last save, and only the action done last can
// be undone. The container is not owned.

#include <cstdint>

#include "editor/framework/EdAction.h"

namespace vyke {

class cEdObjectContainer;

class iEdActionWorldModifier : public iEdAction {
 public:
  static constexpr uint32_t kNoStamp = 0xFFFFFFFFu;

  iEdActionWorldModifier(const tWString& asName, cEdObjectContainer* apContainer)
      : iEdAction(asName), mpContainer(apContainer) {}

  void Do() final;
  // False, doing nothing, unless this is the container's latest change.
  void Undo() final { UndoChecked(); }
  bool UndoChecked();
  // A saved state that lay in the discarded redo history can no longer be reached.
  void OnAdded(cEdUndoContext* apContext) override;

  // The subclass's change and its revert.
  virtual void DoModify() = 0;
  virtual void UndoModify() = 0;

  cEdObjectContainer* GetContainer() const { return mpContainer; }
  uint32_t GetStamp() const { return mlStamp; }

 protected:
  cEdObjectContainer* mpContainer;

 private:
  uint32_t mlStamp = kNoStamp;
};

}  // namespace vyke
