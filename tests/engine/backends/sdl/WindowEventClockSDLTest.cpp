// The times of mouse button events: the window system's own stamp of each press carried onto the
// application clock, from hand-made window messages and from real presses on the virtual display
// that one poll reads long after they happened.

#include "engine/backends/sdl/WindowEventClockSDL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/backends/sdl/MouseSDL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SDLInputTestSupport.h"
#include "tests/support/SDLEvents.h"

// Last: Xlib's macros (None, Bool, Status) would clash with headers included after them.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vyke {
namespace {

TEST(WindowEventClockSDLTest, TheReferenceRestsOnTheMessageReadSoonestAfterItHappened) {
  struct cStep {
    uint32_t mlWindowTime;
    uint32_t mlPolledTicks;
    // ToTicks of the step's own window time after it was observed.
    uint32_t mlExpectedTicks;
  };
  const cStep kSteps[] = {
      {1000, 5000, 5000},
      // Read 200 ms sooner after it happened than the first: the first was 200 ms late too.
      {1300, 5100, 5100},
      // Read 400 ms after it happened: it keeps the reference.
      {1400, 5600, 5200},
  };
  cWindowEventClockSDL clock;
  for (const cStep& step : kSteps) {
    clock.Observe(step.mlWindowTime, step.mlPolledTicks);
    EXPECT_EQ(clock.ToTicks(step.mlWindowTime), step.mlExpectedTicks) << step.mlWindowTime;
  }
  EXPECT_EQ(clock.ToTicks(1000), 4800u);

  // Both clocks wrap at 2^32 ms: the gap between two times across the wrap stays whole.
  cWindowEventClockSDL wrapped;
  wrapped.Observe(0xFFFFFF00u, 100);
  wrapped.Observe(0x100u, 400);
  EXPECT_EQ(wrapped.ToTicks(0x100u), 400u);
  EXPECT_EQ(wrapped.ToTicks(0x100u) - wrapped.ToTicks(0xFFFFFF00u), 0x200u);
}

// An SDL message of the window system as SDL passes it on, holding one X event.
struct cWindowMessage {
  explicit cWindowMessage(int alType, uint32_t alTime) {
    mMessage.subsystem = SDL_SYSWM_X11;
    XEvent& xEvent = mMessage.msg.x11.event;
    xEvent.type = alType;
    if (alType == ButtonPress || alType == ButtonRelease) xEvent.xbutton.time = alTime;
    if (alType == MotionNotify) xEvent.xmotion.time = alTime;
    mEvent.type = SDL_SYSWMEVENT;
    mEvent.syswm.msg = &mMessage;
  }
  SDL_SysWMmsg mMessage{};
  SDL_Event mEvent{};
};

TEST(WindowEventClockSDLTest, ButtonEventsOfOnePollGetTheirMessagesTimes) {
  cWindowEventClockSDL clock;
  std::vector<SDL_Event> vFrame;
  auto Poll = [&](SDL_Event aEvent, uint32_t alTicks) {
    if (!clock.Take(aEvent, alTicks, vFrame.size())) vFrame.push_back(aEvent);
  };
  auto Stamped = [](SDL_Event aEvent, uint32_t alStamp) {
    aEvent.common.timestamp = alStamp;
    return aEvent;
  };
  const cWindowMessage press(ButtonPress, 2000), release(ButtonRelease, 2300), pressAgain(ButtonPress, 2600);
  const cWindowMessage motion(MotionNotify, 2650);
  // A press, its release and a second press 300 ms apart, all read by one slow frame at tick 9000;
  // then a press pushed by the program (no message) and one after a motion message only.
  Poll(press.mEvent, 9000);
  Poll(Stamped(test::MouseButtonEvent(true, SDL_BUTTON_LEFT), 9000), 9000);
  Poll(release.mEvent, 9000);
  Poll(test::WindowEvent(SDL_WINDOWEVENT_ENTER), 9000);
  Poll(Stamped(test::MouseButtonEvent(false, SDL_BUTTON_LEFT), 9000), 9000);
  Poll(pressAgain.mEvent, 9001);
  Poll(Stamped(test::MouseButtonEvent(true, SDL_BUTTON_LEFT), 9001), 9001);
  Poll(Stamped(test::MouseButtonEvent(true, SDL_BUTTON_RIGHT), 9001), 9001);
  Poll(motion.mEvent, 9001);
  Poll(Stamped(test::MouseButtonEvent(false, SDL_BUTTON_RIGHT), 9002), 9002);
  clock.StampPolled(vFrame);

  // The messages are taken; the last message read gives the reference: 2650 happened by 9001.
  // The window event keeps its own stamp, as do the two buttons without a button message.
  ASSERT_EQ(vFrame.size(), 6u);
  const uint32_t kExpected[] = {8351, 0, 8651, 8951, 9001, 9002};
  for (size_t i = 0; i < vFrame.size(); ++i) EXPECT_EQ(vFrame[i].common.timestamp, kExpected[i]) << i;
}

// The SDL back end and its mouse on a real window of the virtual display, driven through XTest.
class WindowEventClockSDLWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpGraphics = test::OpenSuiteWindow("Click time test"); }
  static void TearDownTestSuite() {
    delete gpGraphics;
    gpGraphics = nullptr;
  }
  void SetUp() override {
    if (gpGraphics == nullptr) GTEST_SKIP() << "no display";
    mpDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mpDisplay, nullptr);
    mpInput = std::make_unique<cLowLevelInputSDL>(gpGraphics, gpGraphics);
    mpMouse = std::make_unique<cMouseSDL>(mpInput.get());
    mpMouse->SetMouseSetting(false);
  }
  void TearDown() override {
    if (mpMouse) mpMouse->SetMouseSetting(true);
    mpMouse.reset();
    mpInput.reset();
    if (mpDisplay) XCloseDisplay(mpDisplay);
  }

  void Frame() {
    mpInput->BeginInputUpdate();
    mpMouse->Update();
    mpInput->EndInputUpdate();
  }
  // Sends the button event and returns once the X server has stamped it: the stamp lies between
  // the two tick counts returned (first before the send, second after the server's answer).
  std::pair<uint32_t, uint32_t> FakeButton(bool abDown) {
    const uint32_t lSent = SDL_GetTicks();
    XTestFakeButtonEvent(mpDisplay, 1, abDown ? True : False, 0);
    XSync(mpDisplay, False);
    return {lSent, SDL_GetTicks()};
  }

  static cLowLevelGraphicsSDL* gpGraphics;
  Display* mpDisplay = nullptr;
  std::unique_ptr<cLowLevelInputSDL> mpInput;
  std::unique_ptr<cMouseSDL> mpMouse;
};

cLowLevelGraphicsSDL* WindowEventClockSDLWindowTest::gpGraphics = nullptr;

TEST_F(WindowEventClockSDLWindowTest, PressesReadByOneLateFrameKeepTheirOwnTimes) {
  int lX = 0, lY = 0;
  SDL_GetWindowPosition(gpGraphics->GetWindow(), &lX, &lY);
  XTestFakeMotionEvent(mpDisplay, -1, lX + 160, lY + 120, 0);
  XSync(mpDisplay, False);
  for (int i = 0; i < 5; ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Two clicks with their presses 400 ms apart, which the program reads only afterwards.
  const auto firstPress = FakeButton(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  FakeButton(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto secondPress = FakeButton(true);
  FakeButton(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Frame();
  const uint32_t lAfterRead = SDL_GetTicks();

  std::vector<uint32_t> vTimes;
  while (mpMouse->ButtonIsPressed()) {
    vTimes.push_back(mpMouse->GetPressedButtonTime());
    EXPECT_EQ(mpMouse->GetPressedButton(), eMouseButton_Left);
  }
  ASSERT_EQ(vTimes.size(), 2u);
  // Each press happened between its send and its XSync's return, so the gap between their times
  // lies between the gaps of those bounds, give or take the 1 ms steps of the two clocks; neither
  // comes out later than it was read.
  const int32_t lGap = static_cast<int32_t>(vTimes[1] - vTimes[0]);
  EXPECT_GE(lGap, static_cast<int32_t>(secondPress.first - firstPress.second) - 2);
  EXPECT_LE(lGap, static_cast<int32_t>(secondPress.second - firstPress.first) + 2);
  EXPECT_LE(static_cast<int32_t>(vTimes[1] - lAfterRead), 0);
}

}  // namespace
}  // namespace vyke
