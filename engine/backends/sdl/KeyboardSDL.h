#pragma once

#include <bitset>
#include <deque>

#include "engine/input/Keyboard.h"

namespace vyke {

class cLowLevelInputSDL;

// The keyboard on the SDL input back end, reading the back end's frame events; also the
// translation between eKey and SDL key codes. Made by the back end, owned by the input module.
class cKeyboardSDL : public iKeyboard {
 public:
  explicit cKeyboardSDL(cLowLevelInputSDL* apLowLevelInput);

  void Update() override;
  void ClearInputState() override;

  bool KeyIsDown(eKey aKey) override;
  // A default cKeyPress when none is queued.
  cKeyPress GetKey() override;
  bool KeyIsPressed() override { return !mlstPressed.empty(); }
  cKeyPress GetReleasedKey() override;
  bool KeyIsReleased() override { return !mlstReleased.empty(); }

  // eKey_None for SDL codes without a named key.
  static eKey SDLKeyToKey(int alSDLKey);
  // SDL's unknown key (0) for eKey_None and the scan-code keys.
  static int KeyToSDLKey(eKey aKey);
  // eKeyModifier bits of an SDL modifier mask.
  static int SDLModToModifier(int alSDLMod);

 private:
  std::bitset<eKey_LastEnum> mvKeys;
  std::deque<cKeyPress> mlstPressed;
  std::deque<cKeyPress> mlstReleased;
  cLowLevelInputSDL* mpLowLevelInput;
};

}  // namespace vyke
