/*
 * Answers a mouse button binding from the module's mouse; the id string is built from the button's
 * number, while the input name comes from the device.
 */
#include "engine/input/ActionMouseButton.h"

#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/system/String.h"

namespace vyke {

bool cActionMouseButton::IsTriggered() { return mpInput->GetMouse()->ButtonIsDown(mButton); }

tString cActionMouseButton::GetInputName() { return mpInput->GetMouse()->ButtonToString(mButton); }

tString cActionMouseButton::GetInputIdString() {
  return "Mouse.Button." + cString::ToString(static_cast<int>(mButton), 0);
}

}  // namespace vyke
