#pragma once

// iEdFunction: a function object with one call, handed to the world's unsaved-changes check,
// which runs it once and deletes it.

namespace vyke {

class iEditor;

class iEdFunction {
 public:
  // Deleted through this base by whoever ran it.
  virtual ~iEdFunction() = default;
  virtual void Call() = 0;
};

// Resets the editor (File > New once the user is done with unsaved changes).
class cResetHelperAction : public iEdFunction {
 public:
  explicit cResetHelperAction(iEditor* apEditor) : mpEditor(apEditor) {}
  void Call() override;

 private:
  iEditor* mpEditor;
};

// Ends the program once the user is done with unsaved changes.
class cExitHelperAction : public iEdFunction {
 public:
  // Without abAsk the main loop ends at once, as a close request from outside wants.
  explicit cExitHelperAction(iEditor* apEditor, bool abAsk = true) : mpEditor(apEditor), mbAsk(abAsk) {}
  void Call() override;

 private:
  iEditor* mpEditor;
  bool mbAsk;
};

}  // namespace vyke
