#pragma once

#include "engine/input/SubAction.h"

namespace vyke {

class cInput;

// A sub-action triggered in a frame that holds a window message (0: close request, 1: resize).
class cActionSystemMessage : public iSubAction {
 public:
  cActionSystemMessage(int alMessage, cInput* apInput) : mlMessage(alMessage), mpInput(apInput) {}

  bool IsTriggered() override;
  tString GetInputName() override;
  tString GetInputType() override { return "System"; }
  tString GetInputIdString() override;

 private:
  int mlMessage;
  cInput* mpInput;
};

}  // namespace vyke
