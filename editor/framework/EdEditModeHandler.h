#pragma once

// cEdEditModeHandler: the module that owns the editor's edit modes and keeps the stack of
// active ones; the top of the stack is the active edit mode. Set-up and reset messages go to
// every registered mode, input and world messages to the active mode only. A push, pop or
// switch asked for while another runs is ignored, so a mode may ask for one from its own
// activation without re-entering the handler. Main thread only.

#include <vector>

#include "editor/framework/EdModule.h"

namespace vyke {

class iEdEditMode;

class cEdEditModeHandler : public iEdModule {
 public:
  explicit cEdEditModeHandler(iEditor* apEditor) : iEdModule(apEditor, u"EditModeHandler") {}
  // Deletes every registered mode; the stack is only emptied.
  ~cEdEditModeHandler() override;

  // Takes the mode; null is ignored.
  void AddEditMode(iEdEditMode* apMode);
  // The first registered mode of exactly that name (case-sensitive), or none.
  iEdEditMode* GetEditMode(const tWString& asName) const;
  const std::vector<iEdEditMode*>& GetEditModes() const { return mvModes; }
  const std::vector<iEdEditMode*>& GetActiveStack() const { return mvStack; }

  // The top of the stack, or none.
  iEdEditMode* GetActiveEditMode() const { return mvStack.empty() ? nullptr : mvStack.back(); }
  // Pops down to the mode when it is on the stack, else empties the stack and pushes it. With
  // none the stack is emptied and none returned.
  iEdEditMode* SetActiveEditMode(iEdEditMode* apMode);
  // Suspends the top and activates the mode on it; a temporary mode builds its layout first.
  void PushEditMode(iEdEditMode* apMode);
  // Deactivates the top (deleting it when temporary) and resumes the one below.
  void PopActiveEditMode();
  // Makes the first registered mode the active one; none while no mode is registered.
  void ActivateFirstEditMode() { SetActiveEditMode(mvModes.empty() ? nullptr : mvModes.front()); }

  void DispatchMessage(int alMessage, void* apData) override;

 private:
  void ToActive(int alMessage, void* apData);
  void ToAll(int alMessage, void* apData);

  std::vector<iEdEditMode*> mvModes;
  std::vector<iEdEditMode*> mvStack;
  bool mbBusy = false;
};

}  // namespace vyke
