#pragma once

// cEdEditModeButtons: where the edit-mode sidebar puts each mode's button and which shortcut it
// gets: 32 x 32 buttons 34 apart from (3, 5); keys 1 to 9, then Ctrl+0 to Ctrl+9, then Shift,
// then Alt. The sidebar builds its widgets from these places.

#include <vector>

#include "engine/input/InputTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iEdEditMode;
class iKeyboard;

struct cEdEditModeButtonPlace {
  iEdEditMode* mpMode = nullptr;
  cVector3f mvPos = cVector3f(0, 0, 0);
  eKey mKey = eKey_1;
  int mlModifiers = eKeyModifier_None;
  // Name, " (", modifier name and "+" when there is one, key name, ")".
  tString msToolTip;
};

class cEdEditModeButtons {
 public:
  static constexpr float kButtonSize = 32;
  static constexpr float kStep = 34;
  static constexpr float kPaneWidth = 38;

  // One place per mode, in order; the pane's size is 38 x (5 + 34 per mode). The keyboard names
  // the keys; without one the names are empty.
  static std::vector<cEdEditModeButtonPlace> Place(const std::vector<iEdEditMode*>& avModes, iKeyboard* apKeyboard,
                                                  cVector2f* apPaneSize);
};

}  // namespace vyke
