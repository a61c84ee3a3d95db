/*
 * Binds one mouse button to the sub-action interface, so an action can test it like any other
 * input.
 */
#pragma once

#include "engine/input/InputTypes.h"
#include "engine/input/SubAction.h"

namespace vyke {

class cInput;

// A sub-action held while a mouse button is down.
class cActionMouseButton : public iSubAction {
 public:
  cActionMouseButton(eMouseButton aButton, cInput* apInput) : mButton(aButton), mpInput(apInput) {}

  bool IsTriggered() override;
  tString GetInputName() override;
  tString GetInputType() override { return "MouseButton"; }
  tString GetInputIdString() override;

  eMouseButton GetButton() const { return mButton; }

 private:
  eMouseButton mButton;
  // Borrowed: it must be alive whenever IsTriggered or GetInputName is called.
  cInput* mpInput;
};

}  // namespace vyke
