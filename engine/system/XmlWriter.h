#pragma once

// Helpers of the engine's own XML text writer, shared by the node classes.

#include "engine/system/SystemTypes.h"

namespace vyke {

// The text with the characters XML reserves (&, <, >, ") written as the standard entities,
// so stored names and texts can never add markup to the written file.
tString XmlEscape(const tString& asText);

}  // namespace vyke
