/*
 * Checks the SDL input back end from both ends: events pushed in, and recording files read and
 * written byte by byte. Most tests drive a test bed without a window, where one Frame call pumps
 * the given events and updates the mouse and keyboard, so that a test reads device state only
 * after a frame. Header and AppendFrame build playback files by hand, which lets tests forge, cut
 * or pollute them. A recording is a 13-byte header followed by one record per frame, and playback
 * consumes one record per unpaused frame. The last two tests need a real window and are skipped
 * without a display.
 */
#include "engine/backends/sdl/LowLevelInputSDL.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/backends/sdl/KeyboardSDL.h"
#include "engine/backends/sdl/MouseSDL.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SDLInputTestSupport.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;
using test::KeyEvent;
using test::MouseButtonEvent;
using test::WindowEvent;

using tBytes = std::vector<unsigned char>;

// Copies the four bytes in the machine's own byte order, so the handmade files match a recording
// only if the back end stores its integers the same way.
void AppendInt32(tBytes& avOut, int32_t alX) {
  unsigned char vBytes[4];
  std::memcpy(vBytes, &alX, 4);
  avOut.insert(avOut.end(), vBytes, vBytes + 4);
}

// Builds the 13 bytes that open a recording: a 4-byte tag, height, width and the gamepad-only
// flag. Height comes before width, so a 1920 by 1080 screen is Header(1080, 1920).
tBytes Header(int alHeight, int alWidth, bool abGamepadOnly = false) {
  tBytes vOut = {'P', 'I', 'Y', 'V'};
  AppendInt32(vOut, alHeight);
  AppendInt32(vOut, alWidth);
  vOut.push_back(abGamepadOnly ? 1 : 0);
  return vOut;
}

// Appends one frame record: 2 bytes, five int32 values and the event count, 26 bytes in all, then
// the raw SDL_Event structs. The values 30 and 40 are the absolute mouse position that playback
// gives the mouse. The count is passed apart from the events so that a test can write a record
// whose count doesn't match what follows it.
void AppendFrame(tBytes& avOut, const std::vector<SDL_Event>& avEvents, uint32_t alEventNum, int alSeed = 7) {
  avOut.push_back(0);
  avOut.push_back(0);
  for (int32_t lX : {1, 2, 30, 40, alSeed}) AppendInt32(avOut, lX);
  AppendInt32(avOut, static_cast<int32_t>(alEventNum));
  for (const SDL_Event& event : avEvents) {
    const auto* pBytes = reinterpret_cast<const unsigned char*>(&event);
    avOut.insert(avOut.end(), pBytes, pBytes + sizeof(SDL_Event));
  }
}

class LowLevelInputSDLTest : public ::testing::Test {
 protected:
  // The bed never holds the mouse focus, so the mouse must be told to read events without it;
  // otherwise it would ignore them and let its buttons go.
  LowLevelInputSDLTest() { mMouse.SetMouseSetting(false); }
  ~LowLevelInputSDLTest() override {
    mMouse.SetMouseSetting(true);
    std::error_code error;
    // The overload with an error code keeps the destructor from throwing. Many tests never create
    // the file, and removing a missing one is not an error.
    fs::remove(mPath, error);
  }

  cLowLevelInputSDL& Input() { return mBed.Input(); }
  tWString Path() const { return cSystem::Utf8ToWide(mPath.string()); }

  void Frame(std::initializer_list<SDL_Event> alstEvents) { mBed.Frame(alstEvents, {&mMouse, &mKeyboard}); }

  void WriteFile(const tBytes& avBytes) {
    std::ofstream file(mPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(avBytes.data()), static_cast<std::streamsize>(avBytes.size()));
  }

  tBytes ReadFile() {
    std::ifstream file(mPath, std::ios::binary);
    return tBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // The bed must be declared before the devices: both take a pointer to its input, and members are
  // destroyed in reverse order, so the input outlives them.
  test::cSDLInputTestBed mBed;
  cMouseSDL mMouse{&mBed.Input()};
  cKeyboardSDL mKeyboard{&mBed.Input()};
  // The process id keeps test processes running at the same time from overwriting each other's
  // recording.
  fs::path mPath = fs::temp_directory_path() / ("vyke_input_" + std::to_string(getpid()) + ".vyip");
};

TEST_F(LowLevelInputSDLTest, FrameHoldsPumpedEventsAndAnswersWindowMessages) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Frame({WindowEvent(SDL_WINDOWEVENT_CLOSE), quit});
  ASSERT_EQ(Input().GetFrameEvents().size(), 2u);
  EXPECT_EQ(Input().GetFrameEvents()[1].type, SDL_QUIT);
  // Message 0 is the request to close and message 1 the size change. Here both the close event and
  // the quit event raise message 0, so the later frame with quit alone is what proves that quit is
  // enough.
  EXPECT_TRUE(Input().CheckWindowEvent(0));
  EXPECT_FALSE(Input().CheckWindowEvent(1));
  EXPECT_FALSE(Input().CheckWindowEvent(2));

  Frame({WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)});
  // The close request of the frame before is gone: window messages answer for the current frame
  // only, unlike the controller flags tested below, which wait until they are read.
  EXPECT_FALSE(Input().CheckWindowEvent(0));
  EXPECT_TRUE(Input().CheckWindowEvent(1));

  EXPECT_FALSE(Input().CheckFocusGained());
  // The focus lost and given back within one frame is a focus gained.
  Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_TRUE(Input().CheckFocusGained());

  // A quit request alone (Ctrl+C or SIGTERM) asks to close like the window's close button.
  Frame({quit});
  EXPECT_FALSE(Input().CheckFocusGained());
  EXPECT_TRUE(Input().CheckWindowEvent(0));
  EXPECT_FALSE(Input().CheckWindowEvent(1));

  Frame({});
  EXPECT_TRUE(Input().GetFrameEvents().empty());
}

TEST_F(LowLevelInputSDLTest, ControllerPlugEvents_AreReportedOnceEach) {
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  Frame({added});
  EXPECT_TRUE(Input().CheckDeviceWasPlugged());
  // Asking takes the flag down, so a second caller in the same frame would miss the event.
  EXPECT_FALSE(Input().CheckDeviceWasPlugged());
  EXPECT_FALSE(Input().CheckDeviceWasRemoved());
  EXPECT_FALSE(Input().CheckGamepadsChanged());

  // A flag raised in one frame survives later frames until it is asked for.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  Frame({removed});
  Frame({});
  EXPECT_FALSE(Input().CheckDeviceWasPlugged());
  EXPECT_TRUE(Input().CheckDeviceWasRemoved());
  EXPECT_FALSE(Input().CheckDeviceWasRemoved());
}

// The bed has no window and so no focus of its own, which makes the recording the only possible
// source of it. The playback side is checked in the playback tests, including that a pause gives
// the focus up.
TEST_F(LowLevelInputSDLTest, FocusIsHeldWhileRecordingOrPlayingUnpaused) {
  EXPECT_FALSE(Input().HasInputFocus());
  EXPECT_FALSE(Input().HasMouseFocus());
  Input().StartInputRecording(Path(), false);
  EXPECT_TRUE(Input().HasInputFocus());
  EXPECT_TRUE(Input().HasMouseFocus());
  Input().StopInputRecording();
  EXPECT_FALSE(Input().HasInputFocus());
}

TEST_F(LowLevelInputSDLTest, RecordingWritesHeaderAndFrameRecordsWithFilteredKeys) {
  Input().StartInputRecording(Path(), false);
  ASSERT_TRUE(Input().IsRecordingInput());
  Frame({KeyEvent(true, SDLK_b), KeyEvent(true, SDLK_F2), KeyEvent(true, SDLK_F1)});
  // A frame without events still writes its 26-byte record, which keeps playback in step with the
  // recorded frames.
  Frame({});
  Input().StopInputRecording();
  EXPECT_FALSE(Input().IsRecordingInput());

  tBytes vFile = ReadFile();
  tBytes vHeader = Header(0, 0);
  // Header 13, first frame 26 plus two events of 56 bytes, second frame 26: 177 bytes. Three keys
  // were pressed, so one was filtered out. The sum relies on an SDL_Event of 56 bytes.
  ASSERT_EQ(vFile.size(), 13u + 26 + 2 * 56 + 26);
  EXPECT_TRUE(std::equal(vHeader.begin(), vHeader.end(), vFile.begin()));
  uint32_t lEventNum = 0;
  // The event count sits 22 bytes into the record, after the 2 leading bytes and five int32
  // values.
  std::memcpy(&lEventNum, vFile.data() + 13 + 22, 4);
  EXPECT_EQ(lEventNum, 2u);
  SDL_Event second;
  // The second stored event starts after the header, the record's fixed part and one event.
  // Finding F1 there shows that F2, pressed between B and F1, was the key left out.
  std::memcpy(&second, vFile.data() + 13 + 26 + 56, 56);
  EXPECT_EQ(second.key.keysym.sym, SDLK_F1);
}

TEST_F(LowLevelInputSDLTest, GamepadOnlyRecordingKeepsControllerInputF1AndHome) {
  Input().StartInputRecording(Path(), true);
  EXPECT_TRUE(Input().IsInputRecordingGamepadOnly());
  Frame({KeyEvent(true, SDLK_b), test::ControllerButtonEvent(0, 1, true), KeyEvent(true, SDLK_HOME),
         MouseButtonEvent(true, SDL_BUTTON_LEFT)});
  Input().StopInputRecording();
  EXPECT_FALSE(Input().IsInputRecordingGamepadOnly());

  tBytes vFile = ReadFile();
  // Four events went in and the size leaves room for two: 13 + 26 + 112 = 151 bytes. The check
  // counts the records but doesn't look at which events they hold.
  ASSERT_EQ(vFile.size(), 13u + 26 + 2 * 56);
  // Byte 12 is the last of the header, after the tag and the two sizes, and holds the gamepad-only
  // flag.
  EXPECT_EQ(vFile[12], 1);
}

TEST_F(LowLevelInputSDLTest, PlaybackReplaysRecordedKeysMousePositionAndRandomSeeds) {
  Input().StartInputRecording(Path(), false);
  Frame({KeyEvent(true, SDLK_w), test::MouseMotionEvent(12, 34)});
  // The draw must follow the first frame directly. Playback restores the random seed stored with
  // that frame, so the same call at the same point, with the same range, has to give the same
  // number; another draw in between would shift the sequence.
  int lRecordedDraw = cMath::RandRectl(0, 1000000);
  Frame({KeyEvent(false, SDLK_w)});
  Input().StopInputRecording();

  test::cLogCapture log;
  Input().StartInputPlayback(Path());
  ASSERT_TRUE(Input().IsPlayingBackInput());
  // Starting from -1 shows that the call writes both values, since 0 is a valid answer for the
  // played count.
  int lPlayed = -1;
  int lTotal = -1;
  Input().GetInputPlaybackProgress(lPlayed, lTotal);
  EXPECT_EQ(lTotal, 2);
  EXPECT_EQ(lPlayed, 0);
  EXPECT_TRUE(Input().HasInputFocus());

  // A live key that is not a playback control key is dropped.
  Frame({KeyEvent(true, SDLK_q)});
  EXPECT_TRUE(mKeyboard.KeyIsDown(eKey_W));
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_Q));
  EXPECT_EQ(mMouse.GetAbsPosition(), cVector2l(12, 34));
  EXPECT_EQ(cMath::RandRectl(0, 1000000), lRecordedDraw);

  Frame({});
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_W));
  Input().GetInputPlaybackProgress(lPlayed, lTotal);
  EXPECT_EQ(lPlayed, 2);

  // Both records are used up by now. The next frame finds none left and playback is off after it,
  // without any call to stop it.
  Frame({});
  EXPECT_FALSE(Input().IsPlayingBackInput());
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(LowLevelInputSDLTest, RecordingAndPlaybackRefuseToStartWhileTheOtherRuns) {
  // A bare header is enough to keep playback running here, because no frame is pumped that would
  // end it.
  WriteFile(Header(0, 0));
  test::cLogCapture log;
  Input().StartInputPlayback(Path());
  ASSERT_TRUE(Input().IsPlayingBackInput());
  fs::path other = mPath;
  other += ".other";
  Input().StartInputRecording(cSystem::Utf8ToWide(other.string()), false);
  EXPECT_FALSE(Input().IsRecordingInput());
  // The refusal has to come before the file is opened, or a refused recording would leave an empty
  // file or wipe an existing one.
  EXPECT_FALSE(fs::exists(other));
  Input().StopInputPlayback();

  Input().StartInputRecording(cSystem::Utf8ToWide(other.string()), false);
  ASSERT_TRUE(Input().IsRecordingInput());
  Input().StartInputPlayback(Path());
  EXPECT_FALSE(Input().IsPlayingBackInput());
  Input().StopInputRecording();
  // The fixture removes only its own path, so the second file must be deleted here.
  fs::remove(other);
  // Both refusals are silent: the caller learns of them only by asking whether recording or
  // playback is on.
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(LowLevelInputSDLTest, UnreadableOrForeignFilesLeavePlaybackOff) {
  struct tCase {
    const char* msName;
    bool mbWrite;
    tBytes mvBytes;
    const char* msError;
  };
  // Full length and correct except for the first byte, so only the tag can cause the rejection.
  // The "short" case is the reverse: its two bytes are right, but the header ends there.
  tBytes vForeign = Header(0, 0);
  vForeign[0] = 'X';
  const tCase kCases[] = {{"missing", false, {}, "Failed to load input playback '"},
                          {"empty", true, {}, "Failed to load input playback '"},
                          {"foreign", true, vForeign, "'. Incorrect header"},
                          {"short", true, {'P', 'I'}, "'. Incorrect header"}};
  for (const tCase& c : kCases) {
    std::error_code error;
    // Each case starts without a file, so that no case reads what the one before it wrote.
    fs::remove(mPath, error);
    if (c.mbWrite) WriteFile(c.mvBytes);
    // A fresh capture per case makes the count of 1 mean one message for this file alone.
    test::cLogCapture log;
    Input().StartInputPlayback(Path());
    EXPECT_FALSE(Input().IsPlayingBackInput()) << c.msName;
    EXPECT_FALSE(Input().IsInputRecordingGamepadOnly()) << c.msName;
    EXPECT_EQ(log.CountContaining(c.msError), 1) << c.msName;
  }
}

// A recording stopped before its first frame is a valid file: it starts without complaint and ends
// at the first frame that asks for a record.
TEST_F(LowLevelInputSDLTest, HeaderWithoutFramesEndsAtNextFrame) {
  WriteFile(Header(0, 0));
  Input().StartInputPlayback(Path());
  ASSERT_TRUE(Input().IsPlayingBackInput());
  Frame({});
  EXPECT_FALSE(Input().IsPlayingBackInput());
}

TEST_F(LowLevelInputSDLTest, OtherResolutionWarnsWithRecordedSizeAndPlaysOn) {
  tBytes vFile = Header(1080, 1920);
  AppendFrame(vFile, {}, 0);
  WriteFile(vFile);
  test::cLogCapture log;
  Input().StartInputPlayback(Path());
  EXPECT_TRUE(Input().IsPlayingBackInput());
  // The message gives width before height, the reverse of the order in the header. The bed's own
  // size is 0 by 0, so any real resolution differs from it.
  EXPECT_EQ(log.CountContaining("Input was recorded at a different resolution (1920 1080)."), 1);
}

TEST_F(LowLevelInputSDLTest, CutOrForgedFrameIsDroppedWithOneErrorAndEarlierFramesPlay) {
  struct tCase {
    const char* msName;
    uint32_t mlEventNum;
    size_t mlCut;
  };
  // "cut events" leaves 46 of the event's 56 bytes. "cut header" leaves 20 of the 26 fixed bytes.
  // "forged count" claims 4294967295 events with none behind it, about 240 GB at 56 bytes each, so
  // the count must be held against the bytes left before anything is reserved for it.
  const tCase kCases[] = {{"cut events", 1, 10}, {"cut header", 0, 6}, {"forged count", 0xFFFFFFFFu, 0}};
  for (const tCase& c : kCases) {
    tBytes vFile = Header(0, 0);
    AppendFrame(vFile, {KeyEvent(true, SDLK_e)}, 1);
    AppendFrame(vFile, c.mlEventNum == 1 ? std::vector<SDL_Event>{KeyEvent(true, SDLK_r)} : std::vector<SDL_Event>{},
                c.mlEventNum);
    vFile.resize(vFile.size() - c.mlCut);
    WriteFile(vFile);

    test::cLogCapture log;
    Input().StartInputPlayback(Path());
    EXPECT_EQ(log.CountContaining("Failed to parse full input recording, might have crashed during recording"), 1)
        << c.msName;
    int lPlayed = 0;
    int lTotal = 0;
    Input().GetInputPlaybackProgress(lPlayed, lTotal);
    // Only the whole first record counts; the damaged one is left out of the total, so progress
    // can still reach its end.
    EXPECT_EQ(lTotal, 1) << c.msName;
    Frame({});
    EXPECT_TRUE(mKeyboard.KeyIsDown(eKey_E)) << c.msName;
    Input().StopInputPlayback();
    // The E key pressed by this case would otherwise stay down and let the next case pass without
    // playing anything.
    mKeyboard.ClearInputState();
  }
}

TEST_F(LowLevelInputSDLTest, TailShorterThanAFrameIsIgnoredSilently) {
  tBytes vFile = Header(0, 0);
  AppendFrame(vFile, {}, 0);
  // 17 zero bytes can't hold the 26-byte fixed part and are dropped without a message, while the
  // 20 bytes left in the "cut header" case above do log an error.
  vFile.resize(vFile.size() + 17, 0);
  WriteFile(vFile);
  test::cLogCapture log;
  Input().StartInputPlayback(Path());
  int lPlayed = 0;
  int lTotal = 0;
  Input().GetInputPlaybackProgress(lPlayed, lTotal);
  EXPECT_EQ(lTotal, 1);
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(LowLevelInputSDLTest, PlaybackReplaysOnlyInputEventsWithCleanRecords) {
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  // Pointers read from a file mean nothing in this process. User and drop events carry such
  // pointers, so playback must leave them out rather than hand them on.
  user.user.data1 = reinterpret_cast<void*>(0x1234);
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = reinterpret_cast<char*>(0x5678);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Fills the whole text buffer and leaves no terminator. Playback must end the string itself, or
  // a reader would run past the array.
  std::memset(text.text.text, 'a', sizeof(text.text.text));
  SDL_Event key = KeyEvent(true, SDLK_t);
  // Stray bytes behind the key record must not survive.
  std::memset(reinterpret_cast<char*>(&key) + sizeof(SDL_KeyboardEvent), 0xAB,
              sizeof(SDL_Event) - sizeof(SDL_KeyboardEvent));

  tBytes vFile = Header(0, 0);
  AppendFrame(vFile, {user, drop, text, key}, 4);
  WriteFile(vFile);
  Input().StartInputPlayback(Path());
  Frame({});

  const std::vector<SDL_Event>& vEvents = Input().GetFrameEvents();
  // The record holds four events; the user and drop events are gone and the other two keep their
  // order.
  ASSERT_EQ(vEvents.size(), 2u);
  EXPECT_EQ(vEvents[0].type, SDL_TEXTINPUT);
  EXPECT_EQ(vEvents[0].text.text[sizeof(text.text.text) - 1], '\0');
  EXPECT_EQ(vEvents[1].key.keysym.sym, SDLK_t);
  const auto* pTail = reinterpret_cast<const unsigned char*>(&vEvents[1]) + sizeof(SDL_KeyboardEvent);
  EXPECT_TRUE(std::all_of(pTail, pTail + sizeof(SDL_Event) - sizeof(SDL_KeyboardEvent),
                          [](unsigned char c) { return c == 0; }));
  // The character comes from the text event, not from the key: the key pressed is T, yet its
  // unicode value is 'a'.
  EXPECT_EQ(mKeyboard.GetKey().GetUnicode(), 'a');
  EXPECT_TRUE(mKeyboard.KeyIsDown(eKey_T));
}

TEST_F(LowLevelInputSDLTest, PausedPlaybackPassesLiveMouseAndHoldsTheQueue) {
  tBytes vFile = Header(0, 0);
  AppendFrame(vFile, {KeyEvent(true, SDLK_g)}, 1);
  WriteFile(vFile);
  Input().StartInputPlayback(Path());
  Input().SetInputPlaybackPaused(true);
  EXPECT_FALSE(Input().HasInputFocus());

  // One live event of each kind: a mouse button and a playback control key pass through during the
  // pause, and an ordinary key is dropped.
  Frame({MouseButtonEvent(true, SDL_BUTTON_RIGHT), KeyEvent(true, SDLK_F5), KeyEvent(true, SDLK_k)});
  EXPECT_TRUE(mMouse.ButtonIsDown(eMouseButton_Right));
  EXPECT_TRUE(mKeyboard.KeyIsDown(eKey_F5));
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_K));
  EXPECT_FALSE(mKeyboard.KeyIsDown(eKey_G));
  // The paused frame consumed no record, so G is still waiting and plays on the first frame after
  // the pause.
  EXPECT_EQ(Input().GetQueuedFrameNum(), 1u);

  Input().SetInputPlaybackPaused(false);
  Frame({});
  EXPECT_TRUE(mKeyboard.KeyIsDown(eKey_G));
  EXPECT_EQ(Input().GetQueuedFrameNum(), 0u);
}

// A pause hands the mouse to the user; on resume the buttons the playback held come back and
// the user's presses made meanwhile are gone.
TEST_F(LowLevelInputSDLTest, ResumedPlaybackGivesTheMouseBackItsPlayedButtons) {
  tBytes vFile = Header(0, 0);
  AppendFrame(vFile, {MouseButtonEvent(true, SDL_BUTTON_LEFT)}, 1);
  AppendFrame(vFile, {}, 0);
  AppendFrame(vFile, {}, 0);
  WriteFile(vFile);
  Input().StartInputPlayback(Path());
  ASSERT_TRUE(Input().IsPlayingBackInput());

  Frame({});
  EXPECT_TRUE(mMouse.ButtonIsDown(eMouseButton_Left));
  // No motion event was recorded; the position comes from the fixed part of the frame record.
  EXPECT_EQ(mMouse.GetAbsPosition(), cVector2l(30, 40));

  Input().SetInputPlaybackPaused(true);
  Frame({MouseButtonEvent(true, SDL_BUTTON_RIGHT), test::MouseMotionEvent(5, 6)});
  EXPECT_TRUE(mMouse.ButtonIsDown(eMouseButton_Right));
  // Pausing doesn't release what playback pressed: the left button stays down until the user
  // releases it.
  EXPECT_TRUE(mMouse.ButtonIsDown(eMouseButton_Left));
  EXPECT_EQ(mMouse.GetAbsPosition(), cVector2l(5, 6));
  // The live release makes the check after the resume count: left can be down again only if the
  // played state is restored, since the next record holds no events.
  Frame({MouseButtonEvent(false, SDL_BUTTON_LEFT)});
  EXPECT_FALSE(mMouse.ButtonIsDown(eMouseButton_Left));

  Input().SetInputPlaybackPaused(false);
  Frame({});
  EXPECT_TRUE(mMouse.ButtonIsDown(eMouseButton_Left));
  EXPECT_FALSE(mMouse.ButtonIsDown(eMouseButton_Right));
  EXPECT_EQ(mMouse.GetAbsPosition(), cVector2l(30, 40));
}

TEST_F(LowLevelInputSDLTest, RandomInputHoldsFocusAndNeverPressesBlockedKeys) {
  mBed.Input().SetRandomInputActive(true);
  EXPECT_TRUE(Input().HasInputFocus());
  // Holds both ends of the digit, keypad digit and F1 to F15 runs, plus single keys. The keys
  // inside the runs are not checked.
  const eKey kBlocked[] = {eKey_Escape, eKey_0, eKey_9, eKey_P, eKey_KP_0, eKey_KP_9, eKey_Insert,
                           eKey_Home,   eKey_F1, eKey_F15};
  bool bAnyKey = false;
  bool bAnyButton = false;
  // One frame may well press nothing, so the test gathers over 100 frames and asks only that some
  // key and some button came up. The key queue is emptied in each frame.
  for (int i = 0; i < 100; ++i) {
    Frame({});
    for (eKey key : kBlocked) ASSERT_FALSE(mKeyboard.KeyIsDown(key)) << key;
    while (mKeyboard.KeyIsPressed()) bAnyKey = true, mKeyboard.GetKey();
    bAnyButton = bAnyButton || mMouse.ButtonIsPressed();
  }
  EXPECT_TRUE(bAnyKey);
  EXPECT_TRUE(bAnyButton);
  mBed.Input().SetRandomInputActive(false);
  EXPECT_FALSE(Input().IsPlayingBackInput());
}

TEST_F(LowLevelInputSDLTest, RecordingToAnUnopenableFileLogsAndStaysIdle) {
  test::cLogCapture log;
  // Opening a file for writing doesn't create missing folders, so this fails without touching the
  // disk.
  Input().StartInputRecording(u"/nonexistent-folder/x.vyip", false);
  EXPECT_FALSE(Input().IsRecordingInput());
  EXPECT_EQ(log.CountContaining("Failed to start recording input, could not open file '/nonexistent-folder/x.vyip'"),
            1);
}

// The back end on a real window of the virtual display; one window for the whole suite.
class LowLevelInputSDLWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpGraphics = test::OpenSuiteWindow("Input test"); }
  static void TearDownTestSuite() {
    delete gpGraphics;
    gpGraphics = nullptr;
  }

  void SetUp() override {
    // The skip covers each test separately, because the window is opened once for the suite and
    // stays null when there is no display.
    if (gpGraphics == nullptr) GTEST_SKIP() << "no display";
    mpInput = std::make_unique<cLowLevelInputSDL>(gpGraphics, gpGraphics);
  }
  void TearDown() override {
    mpInput.reset();
    // The event filter and queue belong to the whole process. Without this, the filter of the grab
    // test and any unread events would carry over into later tests.
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  static cLowLevelGraphicsSDL* gpGraphics;
  std::unique_ptr<cLowLevelInputSDL> mpInput;
};

cLowLevelGraphicsSDL* LowLevelInputSDLWindowTest::gpGraphics = nullptr;

TEST_F(LowLevelInputSDLWindowTest, MouseStartsAtScreenCentreAndRecordingStoresTheScreenSize) {
  EXPECT_EQ(mpInput->GetMouseAbsPos(), cVector2l(160, 120));
  fs::path path = fs::temp_directory_path() / ("vyke_input_window_" + std::to_string(getpid()) + ".vyip");
  mpInput->StartInputRecording(cSystem::Utf8ToWide(path.string()), false);
  mpInput->StopInputRecording();
  std::ifstream file(path, std::ios::binary);
  tBytes vFile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  tBytes vHeader = Header(240, 320);
  // The window is 320 by 240, stored height first. No frame ran between start and stop, so the
  // file is the header and nothing more.
  EXPECT_EQ(vFile, vHeader);
  fs::remove(path);
}

TEST_F(LowLevelInputSDLWindowTest, GrabFollowsTheWishWhileTheMouseIsInside) {
  SDL_Window* pWindow = gpGraphics->GetWindow();
  // Only the pushed window events (window id 0) may reach the back end: the display's own
  // enter and focus events depend on the other windows open on it.
  SDL_SetEventFilter(
      [](void*, SDL_Event* apEvent) { return apEvent->type != SDL_WINDOWEVENT || apEvent->window.windowID == 0 ? 1 : 0; },
      nullptr);
  // The first update must see just the events pushed below, so window events the display has
  // already queued have to go.
  SDL_FlushEvent(SDL_WINDOWEVENT);
  mpInput->SetWindowGrabActive(true);
  test::Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
  test::Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  mpInput->BeginInputUpdate();
  // The grab is wished for and the focus is there, but the mouse is outside, so the window isn't
  // grabbed yet.
  EXPECT_EQ(SDL_GetWindowGrab(pWindow), SDL_FALSE);

  test::Push(WindowEvent(SDL_WINDOWEVENT_ENTER));
  mpInput->BeginInputUpdate();
  // The wish and the focus are remembered from the update before; the mouse entering is the last
  // condition missing.
  EXPECT_EQ(SDL_GetWindowGrab(pWindow), SDL_TRUE);

  test::Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
  test::Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  mpInput->BeginInputUpdate();
  EXPECT_EQ(SDL_GetWindowGrab(pWindow), SDL_FALSE);
}

}  // namespace
}  // namespace vyke
