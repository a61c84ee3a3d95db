/*
 * Turns keys into names and symbols, reads names back into keys, and folds the held modifier keys
 * into one bit mask. The tables are indexed by key value, so their order must follow the enum's.
 * KeyToSymbol looks in short runs of symbols first and falls back on KeyToString, whose texts
 * StringToKey reads back.
 */
#include "engine/input/Keyboard.h"

#include <array>
#include <charconv>

namespace vyke {

namespace {

// Indexed by eKey up to eKey_None. The enum fixes the array's size, so a name left out would leave
// a null pointer at the end, which StringToKey would then compare against.
constexpr std::array<const char*, eKey_None + 1> kKeyNames = {
    "BackSpace", "Tab", "Clear", "Return", "Pause", "Escape", "Space", "Exclaim", "DblQoute", "Hash",
    "Dollar", "Ampersand", "Quote", "LeftParent", "RightParent", "Asterisk", "Plus", "Comma", "Minus",
    "Period", "Slash", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Colon", "SemiColon", "Less",
    "Equals", "Greater", "Question", "At", "LeftBracket", "BackSlash", "RightBracket", "Caret", "Underscore",
    "BackQuote", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "Delete", "KP_0", "KP_1", "KP_2", "KP_3", "KP_4", "KP_5",
    "KP_6", "KP_7", "KP_8", "KP_9", "KP_Period", "KP_Divide", "KP_Multiply", "KP_Minus", "KP_Plus",
    "KP_Enter", "KP_Equals", "Up", "Down", "Right", "Left", "Insert", "Home", "End", "PageUp", "PageDown",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
    "NumLock", "CapsLock", "ScrollLock", "RightShift", "LeftShift", "RightControl", "LeftControl",
    "RightAlt", "LeftAlt", "RightMeta", "LeftMeta", "Mode", "Help", "Print", "SysReq", "Break", "Menu",
    "Power", "None"};

const tString kScanCodePrefix = "ScanCode";

// The characters of eKey_QuoteDouble .. eKey_Slash and eKey_Colon .. eKey_BackQuote.
constexpr const char* kPunctuationSymbols = "\"#$&'()*+,-./";
// Each character sits at its key's distance from eKey_Colon, so eKey_Colon + 2 gives '<'. Adding
// or dropping one shifts all those after it.
constexpr const char* kSignSymbols = ":;<=>?@[\\]^_`";
// The characters of eKey_KP_0 .. eKey_KP_Plus.
constexpr const char* kKeypadSymbols = "0123456789./*-+";

}  // namespace

int iKeyboard::GetModifier() {
  int lMod = eKeyModifier_None;
  if (KeyIsDown(eKey_RightCtrl) || KeyIsDown(eKey_LeftCtrl)) lMod |= eKeyModifier_Ctrl;
  if (KeyIsDown(eKey_RightShift) || KeyIsDown(eKey_LeftShift)) lMod |= eKeyModifier_Shift;
  if (KeyIsDown(eKey_RightAlt) || KeyIsDown(eKey_LeftAlt)) lMod |= eKeyModifier_Alt;
  return lMod;
}

tString iKeyboard::KeyToString(eKey aKey) {
  int lKey = aKey;
  if (lKey >= 0 && lKey <= eKey_None) return kKeyNames[lKey];
  // A key with no name of its own is written by its scan code: kKeyScanCodeBase + 5 becomes
  // "ScanCode5".
  if (lKey >= kKeyScanCodeBase && lKey < eKey_LastEnum) return kScanCodePrefix + std::to_string(lKey - kKeyScanCodeBase);
  return "Unknown";
}

tString iKeyboard::ModifierKeyToString(eKeyModifier aModifier) {
  // Takes one modifier at a time: a mask with both Ctrl and Shift set gives "Unknown".
  switch (static_cast<int>(aModifier)) {
    case eKeyModifier_None:
      return "";
    case eKeyModifier_Ctrl:
      return "CTRL";
    case eKeyModifier_Shift:
      return "SHIFT";
    case eKeyModifier_Alt:
      return "ALT";
    default:
      return "Unknown";
  }
}

eKey iKeyboard::StringToKey(const tString& asKey) {
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (asKey == kKeyNames[i]) return static_cast<eKey>(i);
  }
  if (asKey.compare(0, kScanCodePrefix.size(), kScanCodePrefix) == 0) {
    const char* pBegin = asKey.data() + kScanCodePrefix.size();
    const char* pEnd = asKey.data() + asKey.size();
    int lScanCode = -1;
    // from_chars skips no spaces and takes no plus sign. Text after the digits leaves pStop short
    // of pEnd, so "ScanCode12x" is refused.
    auto [pStop, error] = std::from_chars(pBegin, pEnd, lScanCode);
    // The whole rest must be the number, so the inverse stays exact.
    if (error == std::errc() && pStop == pEnd && pStop != pBegin && lScanCode >= 0 && lScanCode <= kKeyMaxScanCode) {
      return static_cast<eKey>(kKeyScanCodeBase + lScanCode);
    }
  }
  return eKey_LastEnum;
}

tString iKeyboard::KeyToSymbol(eKey aKey) {
  int lKey = aKey;
  if (lKey >= eKey_QuoteDouble && lKey <= eKey_Slash) return tString(1, kPunctuationSymbols[lKey - eKey_QuoteDouble]);
  if (lKey >= eKey_Colon && lKey <= eKey_BackQuote) return tString(1, kSignSymbols[lKey - eKey_Colon]);
  // The suffix tells keypad keys from the main ones: eKey_KP_Divide is 11 past eKey_KP_0 and gives
  // "/ (KP)".
  if (lKey >= eKey_KP_0 && lKey <= eKey_KP_Plus) return tString(1, kKeypadSymbols[lKey - eKey_KP_0]) + " (KP)";
  if (lKey == eKey_KP_Equals) return "= (KP)";
  return KeyToString(aKey);
}

}  // namespace vyke
