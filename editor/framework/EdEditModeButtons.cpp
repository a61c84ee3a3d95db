/*
 * Lays out the edit-mode sidebar in one pass over the modes, advancing position and shortcut
 * together, without creating any widget.
 */
#include "editor/framework/EdEditModeButtons.h"

#include "editor/framework/EdEditMode.h"
#include "engine/input/Keyboard.h"
#include "engine/system/String.h"

namespace vyke {

std::vector<cEdEditModeButtonPlace> cEdEditModeButtons::Place(const std::vector<iEdEditMode*>& avModes,
                                                              iKeyboard* apKeyboard, cVector2f* apPaneSize) {
  std::vector<cEdEditModeButtonPlace> vPlaces;
  cVector3f vPos(3, 5, 0.1f);
  int lKey = eKey_1;
  int lModifiers = eKeyModifier_None;
  tString sPrefix;
  for (iEdEditMode* pMode : avModes) {
    cEdEditModeButtonPlace place;
    place.mpMode = pMode;
    place.mvPos = vPos;
    place.mKey = static_cast<eKey>(lKey);
    place.mlModifiers = lModifiers;
    const tString sKey = apKeyboard ? apKeyboard->KeyToString(place.mKey) : tString();
    place.msToolTip = (pMode ? cString::To8Char(pMode->GetName()) : tString()) + " (" + sPrefix + sKey + ")";
    vPlaces.push_back(place);
    vPos.y += kStep;
    // The first nine modes take 1 to 9, the tenth Ctrl+0 and the nineteenth Ctrl+9; the twentieth
    // starts again at 0 with the modifier value doubled. This relies on the digit keys having
    // consecutive values.
    if (++lKey > eKey_9) {
      lModifiers = lModifiers == eKeyModifier_None ? eKeyModifier_Ctrl : lModifiers * 2;
      sPrefix = (apKeyboard ? apKeyboard->ModifierKeyToString(static_cast<eKeyModifier>(lModifiers)) : tString()) + "+";
      lKey = eKey_0;
    }
  }
  // The position is already one step past the last button: three modes give a height of 5 + 3 * 34
  // = 107.
  if (apPaneSize) *apPaneSize = cVector2f(kPaneWidth, vPos.y);
  return vPlaces;
}

}  // namespace vyke
