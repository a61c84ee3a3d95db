#pragma once

// The gamepad sub-actions. Each names its pad by its position in the input module's gamepad
// list, and is not triggered while that position is empty.

#include "engine/input/InputTypes.h"
#include "engine/input/SubAction.h"

namespace vyke {

class cInput;

class cActionGamepadButton : public iSubAction {
 public:
  cActionGamepadButton(int alPadIndex, eGamepadButton aButton, cInput* apInput)
      : mlPadIndex(alPadIndex), mButton(aButton), mpInput(apInput) {}

  bool IsTriggered() override;
  tString GetInputName() override { return GetInputIdString(); }
  tString GetInputType() override { return "GamepadButton"; }
  tString GetInputIdString() override;

 private:
  int mlPadIndex;
  eGamepadButton mButton;
  cInput* mpInput;
};

// Triggered while the axis points the range's way with a strength inside [min, max].
class cActionGamepadAxis : public iSubAction {
 public:
  cActionGamepadAxis(int alPadIndex, eGamepadAxis aAxis, eGamepadAxisRange aRange, float afMinThreshold,
                     float afMaxThreshold, cInput* apInput)
      : mlPadIndex(alPadIndex),
        mAxis(aAxis),
        mRange(aRange),
        mfMinThreshold(afMinThreshold),
        mfMaxThreshold(afMaxThreshold),
        mpInput(apInput) {}

  bool IsTriggered() override;
  // The strength |v| while triggered, else 0.
  float GetValue() override;
  tString GetInputName() override { return GetInputIdString(); }
  tString GetInputType() override { return "GamepadAxis"; }
  tString GetInputIdString() override;

 private:
  int mlPadIndex;
  eGamepadAxis mAxis;
  eGamepadAxisRange mRange;
  float mfMinThreshold;
  float mfMaxThreshold;
  cInput* mpInput;
};

class cActionGamepadHat : public iSubAction {
 public:
  cActionGamepadHat(int alPadIndex, eGamepadHat aHat, eGamepadHatState aState, cInput* apInput)
      : mlPadIndex(alPadIndex), mHat(aHat), mState(aState), mpInput(apInput) {}

  bool IsTriggered() override;
  tString GetInputName() override { return GetInputIdString(); }
  tString GetInputType() override { return "GamepadHat"; }
  tString GetInputIdString() override;

 private:
  int mlPadIndex;
  eGamepadHat mHat;
  eGamepadHatState mState;
  cInput* mpInput;
};

}  // namespace vyke
