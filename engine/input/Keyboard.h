#pragma once

#include "engine/input/InputDevice.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// The abstract keyboard: held keys, per-frame press and release queues, and the key names
// shared by all keyboards.
class iKeyboard : public iInputDevice, public iScriptableBaseClass {
 public:
  explicit iKeyboard(const tString& asName) : iInputDevice(asName, eInputDeviceType_Keyboard) {}

  tString GetScriptableClassName() const override { return "iKeyboard"; }

  virtual bool KeyIsDown(eKey aKey) = 0;
  // Takes the first press; ask only while KeyIsPressed is true.
  virtual cKeyPress GetKey() = 0;
  virtual bool KeyIsPressed() = 0;
  // eKeyModifier bits of the held Ctrl, Shift and Alt keys.
  virtual int GetModifier();
  virtual cKeyPress GetReleasedKey() = 0;
  virtual bool KeyIsReleased() = 0;

  virtual tString KeyToString(eKey aKey);
  virtual tString ModifierKeyToString(eKeyModifier aModifier);
  // The exact, case-sensitive inverse of KeyToString; eKey_LastEnum for anything else.
  virtual eKey StringToKey(const tString& asKey);
  virtual tString KeyToSymbol(eKey aKey);
};

}  // namespace vyke
