/*
 * Checks the keyboard's text conversions and its modifier state through a fake whose held keys are
 * set directly. Names must survive the trip from key to text and back, while symbols are a
 * separate text form for punctuation and keypad keys. The modifier state is worked out from the
 * held keys at the time of the call.
 */
#include "engine/input/Keyboard.h"

#include <gtest/gtest.h>

#include "tests/support/FakeInput.h"

namespace vyke {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  test::cFakeKeyboard mKeyboard;
};

TEST_F(KeyboardTest, EveryKeyNameTurnsBackIntoItsKey) {
  // Going through the whole enum also proves the names distinct: if two keys shared one, the text
  // could turn back into only one of them.
  for (int i = 0; i < eKey_LastEnum; ++i) {
    tString sName = mKeyboard.KeyToString(static_cast<eKey>(i));
    EXPECT_EQ(mKeyboard.StringToKey(sName), i) << sName;
  }
}

TEST_F(KeyboardTest, KeyNamesFollowTheStoredSpellings) {
  // Scan code keys carry their number as the value minus 131: 231 gives "ScanCode100" and 1155
  // gives "ScanCode1024". From eKey_LastEnum on, the name is "Unknown".
  const std::pair<eKey, const char*> kCases[] = {
      {eKey_BackSpace, "BackSpace"},     {eKey_QuoteDouble, "DblQoute"},     {eKey_LeftParen, "LeftParent"},
      {eKey_RightParen, "RightParent"},  {eKey_RightCtrl, "RightControl"},   {eKey_LeftCtrl, "LeftControl"},
      {eKey_A, "A"},                     {eKey_0, "0"},                      {eKey_KP_0, "KP_0"},
      {eKey_F15, "F15"},                 {eKey_Power, "Power"},              {eKey_None, "None"},
      {static_cast<eKey>(131), "ScanCode0"}, {static_cast<eKey>(231), "ScanCode100"},
      {static_cast<eKey>(1155), "ScanCode1024"}, {eKey_LastEnum, "Unknown"}, {static_cast<eKey>(2000), "Unknown"}};
  for (const auto& [key, sName] : kCases) EXPECT_EQ(mKeyboard.KeyToString(key), sName) << key;
}

TEST_F(KeyboardTest, TextsThatNameNoKeyGiveLastEnum) {
  // Matching is exact and case-sensitive. A scan code needs plain digits up to 1024, with no sign,
  // space or trailing letter. The failure value is eKey_LastEnum, not eKey_None, which has a name
  // of its own.
  const char* kTexts[] = {"QuoteDouble", "a", "none", "ScanCode", "ScanCode1025", "ScanCode-1", "ScanCode12x",
                          "ScanCode 5", "Unknown", ""};
  for (const char* sText : kTexts) EXPECT_EQ(mKeyboard.StringToKey(sText), eKey_LastEnum) << sText;
  EXPECT_EQ(mKeyboard.StringToKey("DblQoute"), eKey_QuoteDouble);
}

TEST_F(KeyboardTest, SymbolsReplaceNamesOfPunctuationAndKeypadKeys) {
  // Keypad symbols end in " (KP)" to set them apart from the main keys. Keys without a symbol,
  // such as eKey_Exclaim and eKey_KP_Enter, fall back to their name.
  const std::pair<eKey, const char*> kCases[] = {
      {eKey_QuoteDouble, "\""}, {eKey_Hash, "#"},     {eKey_Slash, "/"},         {eKey_Colon, ":"},
      {eKey_BackSlash, "\\"},   {eKey_BackQuote, "`"}, {eKey_KP_0, "0 (KP)"},     {eKey_KP_9, "9 (KP)"},
      {eKey_KP_Period, ". (KP)"}, {eKey_KP_Plus, "+ (KP)"}, {eKey_KP_Equals, "= (KP)"}, {eKey_KP_Enter, "KP_Enter"},
      {eKey_Exclaim, "Exclaim"}, {eKey_A, "A"},        {eKey_5, "5"}};
  for (const auto& [key, sSymbol] : kCases) EXPECT_EQ(mKeyboard.KeyToSymbol(key), sSymbol) << key;
}

TEST_F(KeyboardTest, ModifierNamesCoverSingleModifiersOnly) {
  // No modifier gives an empty text, unlike the key eKey_None, whose name is "None".
  EXPECT_EQ(mKeyboard.ModifierKeyToString(eKeyModifier_None), "");
  EXPECT_EQ(mKeyboard.ModifierKeyToString(eKeyModifier_Ctrl), "CTRL");
  EXPECT_EQ(mKeyboard.ModifierKeyToString(eKeyModifier_Shift), "SHIFT");
  EXPECT_EQ(mKeyboard.ModifierKeyToString(eKeyModifier_Alt), "ALT");
  EXPECT_EQ(mKeyboard.ModifierKeyToString(static_cast<eKeyModifier>(3)), "Unknown");
}

TEST_F(KeyboardTest, ModifierComesFromHeldKeysOfEitherSide) {
  EXPECT_EQ(mKeyboard.GetModifier(), eKeyModifier_None);
  mKeyboard.mvKeys[eKey_LeftShift] = true;
  mKeyboard.mvKeys[eKey_RightAlt] = true;
  // The result is a bit mask, so modifiers held together add up, and the left or right key alone
  // is enough for its bit.
  EXPECT_EQ(mKeyboard.GetModifier(), eKeyModifier_Shift | eKeyModifier_Alt);
  mKeyboard.mvKeys[eKey_RightCtrl] = true;
  EXPECT_EQ(mKeyboard.GetModifier(), eKeyModifier_Ctrl | eKeyModifier_Shift | eKeyModifier_Alt);
}

}  // namespace
}  // namespace vyke
