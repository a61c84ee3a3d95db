#pragma once

#include "engine/input/InputTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// The common base of mouse, keyboard and gamepads. The input module owns every device and
// updates it once per frame between the back end's begin and end of input.
class iInputDevice {
 public:
  iInputDevice(const tString& asName, eInputDeviceType aType) : msName(asName), mType(aType) {}
  virtual ~iInputDevice() = default;

  iInputDevice(const iInputDevice&) = delete;
  iInputDevice& operator=(const iInputDevice&) = delete;

  const tString& GetName() const { return msName; }
  eInputDeviceType GetType() const { return mType; }

  virtual void Update() = 0;
  // Forgets the held state.
  virtual void ClearInputState() = 0;

 private:
  tString msName;
  eInputDeviceType mType;
};

}  // namespace vyke
