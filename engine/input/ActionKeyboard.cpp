/*
 * Answers a key binding from the module's keyboard; the id string carries the key's number rather
 * than its name, so renumbering eKey changes it.
 */
#include "engine/input/ActionKeyboard.h"

#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/system/String.h"

namespace vyke {

bool cActionKeyboard::IsTriggered() { return mpInput->GetKeyboard()->KeyIsDown(mKey); }

tString cActionKeyboard::GetInputName() { return mpInput->GetKeyboard()->KeyToString(mKey); }

tString cActionKeyboard::GetInputIdString() { return "Keyboard." + cString::ToString(static_cast<int>(mKey), 0); }

}  // namespace vyke
