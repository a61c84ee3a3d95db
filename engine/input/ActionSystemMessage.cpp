/*
 * Answers a window message binding through the low-level input; message 0 yields the id
 * SystemMessage.CloseWindow, and other numbers share the name Unknown.
 */
#include "engine/input/ActionSystemMessage.h"

#include "engine/input/Input.h"
#include "engine/input/LowLevelInput.h"

namespace vyke {

bool cActionSystemMessage::IsTriggered() { return mpInput->GetLowLevel()->CheckWindowEvent(mlMessage); }

tString cActionSystemMessage::GetInputName() { return mlMessage == 0 ? "CloseWindow" : "Unknown"; }

tString cActionSystemMessage::GetInputIdString() { return "SystemMessage." + GetInputName(); }

}  // namespace vyke
