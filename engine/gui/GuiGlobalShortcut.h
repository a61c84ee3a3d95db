#pragma once

// cGuiGlobalShortcut: a key with an exact modifier mask that sends one message to one widget,
// whatever widget has the focus. Created and owned by its set; the widget it was made through keeps
// a pointer and destroys it with itself.

#include "engine/gui/GuiMessageData.h"
#include "engine/input/InputTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iWidget;

class cGuiGlobalShortcut : public iScriptableBaseClass {
 public:
  cGuiGlobalShortcut(int alKeyModifiers, eKey aKey, iWidget* apWidget, eGuiMessage aMessage,
                     const cGuiMessageData& aData, bool abBypassVisibility, bool abBypassEnabled);

  tString GetScriptableClassName() const override { return "cGuiGlobalShortcut"; }

  const cKeyPress& GetKey() const { return mKey; }
  iWidget* GetWidget() const { return mpWidget; }
  bool IsEnabled() const { return mbEnabled; }
  void SetEnabled(bool abX) { mbEnabled = abX; }
  // Sends the message when enabled and the key and the whole modifier mask match.
  bool ProcessKeyPress(const cKeyPress& aKey);
  // Sends the message without looking at the key or the enabled flag.
  bool Exec();
  // The modifier names and the key name joined with "+", as the GUI module's keyboard names them;
  // empty without widget or keyboard.
  tString ToString() const;

 private:
  bool mbEnabled = true;
  bool mbBypassVisibility;
  bool mbBypassEnabled;
  cKeyPress mKey;
  iWidget* mpWidget;
  eGuiMessage mMessage;
  cGuiMessageData mData;
};

}  // namespace vyke
