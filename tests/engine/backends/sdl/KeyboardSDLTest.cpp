/*
 * Checks how cKeyboardSDL turns SDL key and text events into held keys, a queue of presses and a
 * queue of releases. Key events change the held state and queue an entry, while text events only
 * queue characters, with eKey_None as their key. The fixture feeds one frame of events at a time.
 * The translation tests need no fixture, since they call static functions that map key codes and
 * modifier masks.
 */
#include "engine/backends/sdl/KeyboardSDL.h"

#include <gtest/gtest.h>

#include "tests/support/SDLInputTestSupport.h"

namespace vyke {
namespace {

using test::KeyEvent;
using test::TextEvent;

// mBed must stay declared before mKeyboard, whose initializer already uses the bed's input.
class KeyboardSDLTest : public ::testing::Test {
 protected:
  test::cSDLInputTestBed mBed;
  cKeyboardSDL mKeyboard{&mBed.Input()};

  void Frame(std::initializer_list<SDL_Event> alstEvents) { mBed.Frame(alstEvents, {&mKeyboard}); }
};

TEST_F(KeyboardSDLTest, PressHoldsKeyAndQueuesItForOneFrame) {
  // The modifier comes with the event itself. The press carries no character (unicode 0), because
  // characters arrive by text events.
  Frame({KeyEvent(true, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT)});
  EXPECT_TRUE(mKeyboard.KeyIsDown(eKey_A));
  ASSERT_TRUE(mKeyboard.KeyIsPressed());
  cKeyPress press = mKeyboard.GetKey();
  EXPECT_EQ(press.GetKey(), eKey_A);
  EXPECT_EQ(press.GetUnicode(), 0);
  EXPECT_EQ(press.GetModifier(), eKeyModifier_Shift);
  EXPECT_FALSE(mKeyboard.KeyIsPressed());

  // A frame without events leaves the key held and queues no further press.
  Frame({});
  EXPECT_TRUE(mKeyboard.KeyIsDown(eKey_A));
  EXPECT_FALSE(mKeyboard.KeyIsPressed());

  Frame({KeyEvent(false, SDLK_a, SDL_SCANCODE_A)});
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_A));
  ASSERT_TRUE(mKeyboard.KeyIsReleased());
  EXPECT_EQ(mKeyboard.GetReleasedKey().GetKey(), eKey_A);
}

TEST_F(KeyboardSDLTest, PressAndReleaseInOneFrameQueueBothAndLeaveKeyUp) {
  Frame({KeyEvent(true, SDLK_SPACE), KeyEvent(false, SDLK_SPACE)});
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_Space));
  EXPECT_EQ(mKeyboard.GetKey().GetKey(), eKey_Space);
  EXPECT_EQ(mKeyboard.GetReleasedKey().GetKey(), eKey_Space);
}

TEST_F(KeyboardSDLTest, KeyWithoutNameIsHeldByScanCode) {
  // A key SDL has no code for is stored at its scan code plus 131, so 100 becomes 231. That number
  // has no eKey name, hence the cast.
  Frame({KeyEvent(true, SDLK_UNKNOWN, 100)});
  EXPECT_TRUE(mKeyboard.KeyIsDown(static_cast<eKey>(231)));
  EXPECT_EQ(mKeyboard.GetKey().GetKey(), 231);
}

TEST_F(KeyboardSDLTest, ScanCodeOutsideTheTableFallsBackToKeyNone) {
  // Both ends of the range are tried. A negative code has to be refused before the offset is
  // added, since -7 + 131 = 124 would be a valid place in the table.
  Frame({KeyEvent(true, SDLK_UNKNOWN, 5000), KeyEvent(true, SDLK_UNKNOWN, -7)});
  EXPECT_TRUE(mKeyboard.KeyIsDown(eKey_None));
  EXPECT_EQ(mKeyboard.GetKey().GetKey(), eKey_None);
  EXPECT_EQ(mKeyboard.GetKey().GetKey(), eKey_None);
}

TEST_F(KeyboardSDLTest, TextInputQueuesCharactersWithoutHoldingKeys) {
  // The first two bytes are one UTF-8 character: 3 * 64 + 41 = 233. The z ends the hex escape, as
  // it is no hex digit, and is queued as a second entry.
  Frame({TextEvent("\xC3\xA9z")});
  ASSERT_TRUE(mKeyboard.KeyIsPressed());
  cKeyPress first = mKeyboard.GetKey();
  EXPECT_EQ(first.GetKey(), eKey_None);
  EXPECT_EQ(first.GetUnicode(), 233);
  EXPECT_EQ(mKeyboard.GetKey().GetUnicode(), 'z');
  EXPECT_FALSE(mKeyboard.KeyIsPressed());
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_None));
}

TEST_F(KeyboardSDLTest, ClearInputStateQueuesReleasesOfHeldKeysAndResetsModifiers) {
  Frame({KeyEvent(true, SDLK_LCTRL), KeyEvent(true, SDLK_x)});
  // Pushed events don't alter SDL's own modifier state, so it is set by hand; otherwise the
  // KMOD_NONE check at the end would hold without any reset.
  SDL_SetModState(KMOD_LCTRL);
  mKeyboard.ClearInputState();
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_LeftCtrl));
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_X));
  // X is released ahead of Ctrl, although it was pressed later, and its entry still carries the
  // Ctrl modifier.
  cKeyPress first = mKeyboard.GetReleasedKey();
  EXPECT_EQ(first.GetKey(), eKey_X);
  EXPECT_EQ(first.GetModifier(), eKeyModifier_Ctrl);
  EXPECT_EQ(mKeyboard.GetReleasedKey().GetKey(), eKey_LeftCtrl);
  EXPECT_EQ(SDL_GetModState(), KMOD_NONE);
}

TEST_F(KeyboardSDLTest, GetModifierReportsHeldModifierKeys) {
  // SDL_SetModState isn't called here; the held keys supply the mask, and left and right variants
  // give the same bit.
  Frame({KeyEvent(true, SDLK_RCTRL), KeyEvent(true, SDLK_LALT)});
  EXPECT_EQ(mKeyboard.GetModifier(), eKeyModifier_Ctrl | eKeyModifier_Alt);
}

TEST(KeyboardSDLTranslationTest, EveryNamedKeyTranslatesBothWays) {
  // Relies on the named keys filling 0 up to eKey_None without gaps. The way back also proves that
  // no two keys share an SDL code, since one of them would return as the other.
  for (int i = 0; i < eKey_None; ++i) {
    int lSDLKey = cKeyboardSDL::KeyToSDLKey(static_cast<eKey>(i));
    EXPECT_NE(lSDLKey, SDLK_UNKNOWN) << i;
    EXPECT_EQ(cKeyboardSDL::SDLKeyToKey(lSDLKey), i) << i;
  }
}

TEST(KeyboardSDLTranslationTest, NamesThatDifferFromSDLPairWithTheRightCodes) {
  struct tCase {
    eKey mKey;
    SDL_Keycode mSDLKey;
  };
  const tCase kCases[] = {{eKey_Clear, SDLK_CLEAR},      {eKey_Pause, SDLK_PAUSE},     {eKey_NumLock, SDLK_NUMLOCKCLEAR},
                          {eKey_RightMeta, SDLK_RGUI},    {eKey_LeftMeta, SDLK_LGUI},   {eKey_Mode, SDLK_MODE},
                          {eKey_Print, SDLK_PRINTSCREEN}, {eKey_Break, SDLK_STOP},      {eKey_A, SDLK_a},
                          {eKey_QuoteDouble, SDLK_QUOTEDBL}, {eKey_BackQuote, SDLK_BACKQUOTE},
                          {eKey_KP_Period, SDLK_KP_PERIOD}, {eKey_F15, SDLK_F15},       {eKey_Power, SDLK_POWER}};
  for (const tCase& c : kCases) EXPECT_EQ(cKeyboardSDL::KeyToSDLKey(c.mKey), c.mSDLKey) << c.mKey;
  // An SDL key without a counterpart becomes eKey_None. In the other direction eKey_None and
  // numbers outside the enum, such as 500, give SDLK_UNKNOWN.
  EXPECT_EQ(cKeyboardSDL::SDLKeyToKey(SDLK_KP_CLEAR), eKey_None);
  EXPECT_EQ(cKeyboardSDL::KeyToSDLKey(eKey_None), SDLK_UNKNOWN);
  EXPECT_EQ(cKeyboardSDL::KeyToSDLKey(static_cast<eKey>(500)), SDLK_UNKNOWN);
}

TEST(KeyboardSDLTranslationTest, ModifierMaskDropsGuiCapsAndNum) {
  EXPECT_EQ(cKeyboardSDL::SDLModToModifier(KMOD_RCTRL | KMOD_LSHIFT | KMOD_RALT),
            eKeyModifier_Ctrl | eKeyModifier_Shift | eKeyModifier_Alt);
  // These bits have no engine modifier, so a mask made up of nothing else comes out as
  // eKeyModifier_None.
  EXPECT_EQ(cKeyboardSDL::SDLModToModifier(KMOD_GUI | KMOD_CAPS | KMOD_NUM), eKeyModifier_None);
}

}  // namespace
}  // namespace vyke
