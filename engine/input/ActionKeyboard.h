#pragma once

#include "engine/input/InputTypes.h"
#include "engine/input/SubAction.h"

namespace vyke {

class cInput;

// A sub-action held while a key is down.
class cActionKeyboard : public iSubAction {
 public:
  cActionKeyboard(eKey aKey, cInput* apInput) : mKey(aKey), mpInput(apInput) {}

  bool IsTriggered() override;
  tString GetInputName() override;
  tString GetInputType() override { return "Keyboard"; }
  tString GetInputIdString() override;

  eKey GetKey() const { return mKey; }

 private:
  eKey mKey;
  cInput* mpInput;
};

}  // namespace vyke
