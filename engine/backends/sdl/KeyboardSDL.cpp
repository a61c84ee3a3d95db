/*
 * Turns the frame's SDL key and text events into a table of held keys and two queues, one of
 * presses and one of releases. Update rebuilds the queues from the events the low-level input
 * collected, while the table lasts from frame to frame. Typed text goes into the press queue as
 * well, as records with a character but no key. Keys are translated through one array, read
 * directly in one direction and through a map built from it in the other.
 */
#include "engine/backends/sdl/KeyboardSDL.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <unordered_map>

#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// SDL's key code of every named key, indexed by eKey.
constexpr std::array<SDL_Keycode, eKey_None> kSDLKeys = {
    SDLK_BACKSPACE, SDLK_TAB, SDLK_CLEAR, SDLK_RETURN, SDLK_PAUSE, SDLK_ESCAPE, SDLK_SPACE, SDLK_EXCLAIM,
    SDLK_QUOTEDBL, SDLK_HASH, SDLK_DOLLAR, SDLK_AMPERSAND, SDLK_QUOTE, SDLK_LEFTPAREN, SDLK_RIGHTPAREN,
    SDLK_ASTERISK, SDLK_PLUS, SDLK_COMMA, SDLK_MINUS, SDLK_PERIOD, SDLK_SLASH,
    SDLK_0, SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7, SDLK_8, SDLK_9,
    SDLK_COLON, SDLK_SEMICOLON, SDLK_LESS, SDLK_EQUALS, SDLK_GREATER, SDLK_QUESTION, SDLK_AT,
    SDLK_LEFTBRACKET, SDLK_BACKSLASH, SDLK_RIGHTBRACKET, SDLK_CARET, SDLK_UNDERSCORE, SDLK_BACKQUOTE,
    SDLK_a, SDLK_b, SDLK_c, SDLK_d, SDLK_e, SDLK_f, SDLK_g, SDLK_h, SDLK_i, SDLK_j, SDLK_k, SDLK_l, SDLK_m,
    SDLK_n, SDLK_o, SDLK_p, SDLK_q, SDLK_r, SDLK_s, SDLK_t, SDLK_u, SDLK_v, SDLK_w, SDLK_x, SDLK_y, SDLK_z,
    SDLK_DELETE,
    SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4, SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9,
    SDLK_KP_PERIOD, SDLK_KP_DIVIDE, SDLK_KP_MULTIPLY, SDLK_KP_MINUS, SDLK_KP_PLUS, SDLK_KP_ENTER, SDLK_KP_EQUALS,
    SDLK_UP, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT, SDLK_INSERT, SDLK_HOME, SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN,
    SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5, SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11,
    SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15,
    SDLK_NUMLOCKCLEAR, SDLK_CAPSLOCK, SDLK_SCROLLLOCK, SDLK_RSHIFT, SDLK_LSHIFT, SDLK_RCTRL, SDLK_LCTRL,
    SDLK_RALT, SDLK_LALT, SDLK_RGUI, SDLK_LGUI, SDLK_MODE, SDLK_HELP, SDLK_PRINTSCREEN, SDLK_SYSREQ, SDLK_STOP,
    SDLK_MENU, SDLK_POWER};

// Built from the array on first use, so the two directions cannot drift apart. If two keys shared
// an SDL code, emplace would keep the one with the lower number.
const std::unordered_map<SDL_Keycode, eKey>& SDLKeyMap() {
  static const std::unordered_map<SDL_Keycode, eKey> kMap = [] {
    std::unordered_map<SDL_Keycode, eKey> map;
    for (size_t i = 0; i < kSDLKeys.size(); ++i) map.emplace(kSDLKeys[i], static_cast<eKey>(i));
    return map;
  }();
  return kMap;
}

}  // namespace

cKeyboardSDL::cKeyboardSDL(cLowLevelInputSDL* apLowLevelInput)
    : iKeyboard("SDL Portable Keyboard"), mpLowLevelInput(apLowLevelInput) {}

eKey cKeyboardSDL::SDLKeyToKey(int alSDLKey) {
  const auto& map = SDLKeyMap();
  auto it = map.find(alSDLKey);
  return it == map.end() ? eKey_None : it->second;
}

// Only named keys have an SDL code in the array; eKey_None and the keys numbered by scan code give
// SDLK_UNKNOWN.
int cKeyboardSDL::KeyToSDLKey(eKey aKey) {
  if (aKey < 0 || aKey >= eKey_None) return SDLK_UNKNOWN;
  return kSDLKeys[aKey];
}

// Left and right keys fall together, and other bits such as Caps Lock or Num Lock are dropped:
// left Ctrl with Num Lock on gives just Ctrl.
int cKeyboardSDL::SDLModToModifier(int alSDLMod) {
  int lMod = eKeyModifier_None;
  if (alSDLMod & (KMOD_LCTRL | KMOD_RCTRL)) lMod |= eKeyModifier_Ctrl;
  if (alSDLMod & (KMOD_LSHIFT | KMOD_RSHIFT)) lMod |= eKeyModifier_Shift;
  if (alSDLMod & (KMOD_LALT | KMOD_RALT)) lMod |= eKeyModifier_Alt;
  return lMod;
}

void cKeyboardSDL::Update() {
  mlstPressed.clear();
  mlstReleased.clear();

  for (const SDL_Event& event : mpLowLevelInput->GetFrameEvents()) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
      eKey key = SDLKeyToKey(event.key.keysym.sym);
      // Read as a plain integer: a played-back recording may hold any value in the field.
      int32_t lScanCode = 0;
      static_assert(sizeof(event.key.keysym.scancode) == sizeof(lScanCode));
      std::memcpy(&lScanCode, &event.key.keysym.scancode, sizeof(lScanCode));
      // A key without a name is still told apart by its place on the keyboard: scan code 100
      // becomes kKeyScanCodeBase + 100. A scan code out of range leaves it as eKey_None.
      if (key == eKey_None && lScanCode >= 0 && lScanCode <= kKeyMaxScanCode) {
        key = static_cast<eKey>(kKeyScanCodeBase + lScanCode);
      }
      // Key repeats carry the pressed state too.
      bool bPressed = event.key.state == SDL_PRESSED;
      mvKeys[key] = bPressed;
      // The modifiers come from the event, so they are those held when the key moved, not those
      // held now. The character is 0, as text arrives in events of its own.
      cKeyPress press(key, 0, SDLModToModifier(event.key.keysym.mod));
      (bPressed ? mlstPressed : mlstReleased).push_back(press);
    } else if (event.type == SDL_TEXTINPUT) {
      // The length is bounded by the array, so text that fills it without a closing zero is not
      // read past its end.
      tString sText(event.text.text, strnlen(event.text.text, sizeof(event.text.text)));
      // Text events carry no modifiers, so the current state is used. Typing "a" thus normally
      // gives two presses: the key with character 0, then eKey_None with the character.
      int lMod = SDLModToModifier(SDL_GetModState());
      for (tWChar lChar : cString::UTF8ToS16Bit(sText)) mlstPressed.emplace_back(eKey_None, lChar, lMod);
    }
  }
}

// Queues a release for each held key, so that code waiting for one gets it. These are added behind
// any releases still waiting, and the press queue is left alone.
void cKeyboardSDL::ClearInputState() {
  // Read before the state is cleared at the end, so the releases still carry the modifiers that
  // were held.
  int lMod = SDLModToModifier(SDL_GetModState());
  for (int i = 0; i < eKey_LastEnum; ++i) {
    if (!mvKeys[i]) continue;
    mlstReleased.emplace_back(static_cast<eKey>(i), 0, lMod);
    mvKeys[i] = false;
  }
  // Without this, a modifier held now would go on showing in the modifiers of later text.
  SDL_SetModState(KMOD_NONE);
}

bool cKeyboardSDL::KeyIsDown(eKey aKey) {
  if (aKey < 0 || aKey >= eKey_LastEnum) return false;
  return mvKeys[aKey];
}

// Hands out presses oldest first, and a default record when none are left; typed characters come
// through here too.
cKeyPress cKeyboardSDL::GetKey() {
  if (mlstPressed.empty()) return cKeyPress();
  cKeyPress press = mlstPressed.front();
  mlstPressed.pop_front();
  return press;
}

// Works as GetKey does, on the releases from Update and ClearInputState.
cKeyPress cKeyboardSDL::GetReleasedKey() {
  if (mlstReleased.empty()) return cKeyPress();
  cKeyPress press = mlstReleased.front();
  mlstReleased.pop_front();
  return press;
}

}  // namespace vyke
