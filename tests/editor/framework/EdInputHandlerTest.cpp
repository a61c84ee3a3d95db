// The input handler through the real window: SDL events are pushed into the queue, read by the
// SDL back end and the input module, and the handler's per-frame step moves them into the GUI and
// takes screenshots of the window.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "editor/framework/EdInputHandler.h"
#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiDoubleClick.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "tests/support/BareEditor.h"
#include "tests/support/FakeInput.h"
#include "tests/support/LogCapture.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/editor/framework/TestEditor.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/SDLInputTestSupport.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::MouseButtonEvent;
using test::MouseMotionEvent;
using test::MouseWheelEvent;

// An editor named as the level editor, so the screenshots carry its name.
class cNamedEditor : public test::cBareEditor {
 public:
  cNamedEditor() : cBareEditor("Mapwright", "Caption") {}

 protected:
  iEdPreferences* CreatePreferences() override { return nullptr; }
};

// Covers the window and records every mouse message with its button, and the times of presses.
class cRecordingWidget : public iWidget {
 public:
  explicit cRecordingWidget(cGuiSet* apSet) : iWidget(eWidgetType_User, apSet, nullptr) {}
  std::vector<std::pair<eGuiMessage, int>> mvMessages;
  std::vector<int64_t> mvPressTimes;
  std::vector<int64_t> mvDoubleClickTimes;

 protected:
  bool Note(const cGuiMessageData& aData) {
    mvMessages.emplace_back(aData.mMessage, aData.mlVal);
    if (aData.mMessage == eGuiMessage_MouseDown) mvPressTimes.push_back(aData.mlTime);
    if (aData.mMessage == eGuiMessage_MouseDoubleClick) mvDoubleClickTimes.push_back(aData.mlTime);
    return true;
  }
  bool OnMouseDown(const cGuiMessageData& aData) override { return Note(aData); }
  bool OnMouseUp(const cGuiMessageData& aData) override { return Note(aData); }
  bool OnMouseDoubleClick(const cGuiMessageData& aData) override { return Note(aData); }
};

class EdInputHandlerTest : public test::cGLDeviceTest {
 protected:
  static void SetUpTestSuite() {
    cGLDeviceTest::SetUpTestSuite();
    Resources()->GetBitmapLoaderHandler()->AddLoader(new cBitmapLoaderDevilMisc());
  }

  EdInputHandlerTest() : mHandler(&mEditor) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mpLowLevelInput = std::make_unique<cLowLevelInputSDL>(Device(), Device());
    mpInput = std::make_unique<cInput>(mpLowLevelInput.get());
    mpInput->GetMouse()->SetMouseSetting(false);
    mpGui = std::make_unique<cGui>();
    mpGui->Init(Resources(), Graphics(), nullptr, nullptr, mpInput.get());
    mpSet = mpGui->CreateSet("InputSet", nullptr);
    mpSet->SetVirtualSize(cVector2f(test::cGLTestDevice::kWidth, test::cGLTestDevice::kHeight), -1000, 1000);
    mpGui->SetFocus(mpSet);
    mpWidget = new cRecordingWidget(mpSet);
    mpSet->AddWidget(mpWidget, nullptr);
    mpWidget->SetPosition(cVector3f(0, 0, 1));
    mpWidget->SetSize(cVector2f(test::cGLTestDevice::kWidth, test::cGLTestDevice::kHeight));
    mHandler.CreateActions(mpInput.get());
    // The other tests on the display move its one pointer across this window.
    test::UsePushedMouseEventsOnly(true);
    for (int i = 0; i < 3; ++i) Frame({});
    Frame({MouseMotionEvent(50, 50)});
    Frame({});
    mpWidget->mvMessages.clear();
  }
  ~EdInputHandlerTest() override {
    mpInput->GetMouse()->SetMouseSetting(true);
    test::UsePushedMouseEventsOnly(false);
    mpGui.reset();
    mpInput.reset();
    mpLowLevelInput.reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void Frame(std::initializer_list<SDL_Event> alstEvents, float afTimeStep = 0.05f) {
    for (const SDL_Event& event : alstEvents) test::Push(event);
    mpInput->Update(afTimeStep);
    mHandler.Step(mpGui.get(), Device(), Resources()->GetBitmapLoaderHandler());
    mpGui->Update(afTimeStep);
  }
  int Count(eGuiMessage aMessage, int alButton) const {
    return static_cast<int>(std::count(mpWidget->mvMessages.begin(), mpWidget->mvMessages.end(),
                                       std::make_pair(aMessage, alButton)));
  }

  cNamedEditor mEditor;
  cEdInputHandler mHandler;
  std::unique_ptr<cLowLevelInputSDL> mpLowLevelInput;
  std::unique_ptr<cInput> mpInput;
  std::unique_ptr<cGui> mpGui;
  cGuiSet* mpSet = nullptr;
  cRecordingWidget* mpWidget = nullptr;
};

TEST_F(EdInputHandlerTest, TheActionsAreMadeInTheirOrder) {
  const char* vNames[] = {"LftClick", "MidClick", "RgtClick",  "WheelUp",   "WheelDn",
                          "LftAlt",   "LftShift", "LftControl", "Duplicate", "Screenshot"};
  for (int i = 0; i < 10; ++i) {
    cAction* pAction = mpInput->GetAction(vNames[i]);
    ASSERT_NE(pAction, nullptr) << vNames[i];
    EXPECT_EQ(pAction->GetId(), i);
  }
}

// Names and ids already in the input module are refused there; each is logged and the other
// actions are made all the same.
TEST_F(EdInputHandlerTest, ActionsWhoseNameOrIdIsTakenAreLoggedAndSkipped) {
  cInput input(mpLowLevelInput.get());
  input.CreateAction("MidClick", 40);
  input.CreateAction("Something", 3);
  cNamedEditor editor;
  cEdInputHandler handler(&editor);
  test::cLogCapture log;
  handler.CreateActions(&input);
  EXPECT_EQ(log.CountContaining("Could not create the input action 'MidClick'"), 1);
  EXPECT_EQ(log.CountContaining("Could not create the input action 'WheelUp' with id 3"), 1);
  EXPECT_EQ(input.GetAction("MidClick")->GetId(), 40);
  ASSERT_NE(input.GetAction("Screenshot"), nullptr);
  EXPECT_EQ(input.GetAction("Screenshot")->GetId(), 9);
}

TEST_F(EdInputHandlerTest, AClickSendsDownAndUpAndASecondQuickOneADoubleClick) {
  Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT)});
  EXPECT_EQ(mpWidget->mvMessages, (std::vector<std::pair<eGuiMessage, int>>{{eGuiMessage_MouseDown, 1}}));
  // A pressed button without movement leaves the moved flag off.
  EXPECT_FALSE(mHandler.mbMouseMoved);
  EXPECT_EQ(mHandler.mvMousePos, cVector2l(50, 50));
  Frame({MouseButtonEvent(false, SDL_BUTTON_LEFT)});
  EXPECT_EQ(Count(eGuiMessage_MouseUp, 1), 1);
  Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT)});
  Frame({MouseButtonEvent(false, SDL_BUTTON_LEFT)});
  EXPECT_EQ(Count(eGuiMessage_MouseDown, 1), 2);
  EXPECT_EQ(Count(eGuiMessage_MouseUp, 1), 2);
  EXPECT_EQ(Count(eGuiMessage_MouseDoubleClick, 1), 1);

  // Too slow a second click is no double click: the events' own times are farther apart than the
  // desktop's interval.
  mpWidget->mvMessages.clear();
  Frame({MouseButtonEvent(true, SDL_BUTTON_RIGHT)});
  Frame({MouseButtonEvent(false, SDL_BUTTON_RIGHT)});
  SDL_Delay(cGuiDoubleClick::IntervalMs() + 50);
  Frame({MouseButtonEvent(true, SDL_BUTTON_RIGHT)});
  Frame({MouseButtonEvent(false, SDL_BUTTON_RIGHT)});
  EXPECT_EQ(Count(eGuiMessage_MouseDown, 4), 2);
  EXPECT_EQ(Count(eGuiMessage_MouseDoubleClick, 4), 0);

  // The relative movement is SDL's own state, which pushed events do not change; the position is.
  Frame({MouseMotionEvent(60, 55)});
  EXPECT_EQ(mHandler.mvMousePos, cVector2l(60, 55));
}

// Presses and releases shorter than a frame (a quick click, or a release and a new press between
// two frames) reach the GUI, in the order they can have happened; the second of two quick
// presses is a double click too.
TEST_F(EdInputHandlerTest, PressesAndReleasesWithinOneFrameStillReachTheGui) {
  using tMessages = std::vector<std::pair<eGuiMessage, int>>;
  Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT), MouseButtonEvent(false, SDL_BUTTON_LEFT)});
  EXPECT_EQ(mpWidget->mvMessages, (tMessages{{eGuiMessage_MouseDown, 1}, {eGuiMessage_MouseUp, 1}}));
  mpWidget->mvMessages.clear();
  for (int i = 0; i < 6; ++i) Frame({});
  Frame({MouseButtonEvent(true, SDL_BUTTON_RIGHT)});
  Frame({MouseButtonEvent(false, SDL_BUTTON_RIGHT), MouseButtonEvent(true, SDL_BUTTON_RIGHT)});
  Frame({MouseButtonEvent(false, SDL_BUTTON_RIGHT)});
  EXPECT_EQ(mpWidget->mvMessages, (tMessages{{eGuiMessage_MouseDown, 4},
                                             {eGuiMessage_MouseUp, 4},
                                             {eGuiMessage_MouseDown, 4},
                                             {eGuiMessage_MouseDoubleClick, 4},
                                             {eGuiMessage_MouseUp, 4}}));
}

// Each press reaches the GUI with the time of its own event, though one frame reads them all.
TEST_F(EdInputHandlerTest, PressesReadByOneFrameKeepTheirOwnTimes) {
  test::Push(MouseButtonEvent(true, SDL_BUTTON_LEFT));
  SDL_Delay(300);
  test::Push(MouseButtonEvent(false, SDL_BUTTON_LEFT));
  const uint32_t lSecond = SDL_GetTicks();
  test::Push(MouseButtonEvent(true, SDL_BUTTON_LEFT));
  const uint32_t lSecondPushed = SDL_GetTicks();
  SDL_Delay(200);
  Frame({});
  ASSERT_EQ(mpWidget->mvPressTimes.size(), 2u);
  for (int64_t lTime : mpWidget->mvPressTimes) ASSERT_GE(lTime, 0);
  const auto lGap = static_cast<uint32_t>(mpWidget->mvPressTimes[1] - mpWidget->mvPressTimes[0]);
  EXPECT_GE(lGap, 290u);
  // The second press carries the time it was pushed at, not the frame's.
  EXPECT_GE(static_cast<uint32_t>(mpWidget->mvPressTimes[1]), lSecond);
  EXPECT_LE(static_cast<uint32_t>(mpWidget->mvPressTimes[1]), lSecondPushed);
}

// The handler on an input module whose mouse lists presses with event times the test chooses:
// the double click follows the presses' times, however the frames that pass them on are timed.
class EdInputHandlerEventTimeTest : public test::cGLDeviceTest {
 protected:
  // A press ('P') or a release ('R') of a button at an event time.
  struct cEvent {
    char mcKind;
    eMouseButton mButton;
    uint32_t mlTime;
  };
  // The events one frame reads, the frame's step on the update clock and where the pointer is.
  struct cFrame {
    std::vector<cEvent> mvEvents;
    float mfTimeStep;
    cVector2l mvPos = cVector2l(50, 50);
  };

  EdInputHandlerEventTimeTest() : mHandler(&mEditor) {
    mpInput = std::make_unique<cInput>(&mLowLevel);
    mLowLevel.mpMouse->mvAbsPos = cVector2l(50, 50);
    mpGui = std::make_unique<cGui>();
    mpGui->Init(Resources(), Graphics(), nullptr, nullptr, mpInput.get());
    cGuiSet* pSet = mpGui->CreateSet("InputSet", nullptr);
    pSet->SetVirtualSize(cVector2f(test::cGLTestDevice::kWidth, test::cGLTestDevice::kHeight), -1000, 1000);
    mpGui->SetFocus(pSet);
    mpWidget = new cRecordingWidget(pSet);
    pSet->AddWidget(mpWidget, nullptr);
    mpWidget->SetPosition(cVector3f(0, 0, 1));
    mpWidget->SetSize(cVector2f(test::cGLTestDevice::kWidth, test::cGLTestDevice::kHeight));
    mHandler.CreateActions(mpInput.get());
    for (int i = 0; i < 3; ++i) Run({{}, 0.02f});
    mpWidget->mvMessages.clear();
  }

  void Run(const cFrame& aFrame) {
    test::cFakeMouse& mouse = *mLowLevel.mpMouse;
    mouse.mvAbsPos = aFrame.mvPos;
    for (const cEvent& event : aFrame.mvEvents) {
      if (event.mcKind == 'P') {
        mouse.mlstPressed.emplace_back(event.mButton, event.mlTime);
        mouse.mvButtons[event.mButton] = true;
      } else {
        mouse.mlstReleased.push_back(event.mButton);
        mouse.mvButtons[event.mButton] = false;
      }
    }
    mpInput->Update(aFrame.mfTimeStep);
    mHandler.Step(mpGui.get(), nullptr, nullptr);
    mpGui->Update(aFrame.mfTimeStep);
  }

  cNamedEditor mEditor;
  cEdInputHandler mHandler;
  test::cFakeLowLevelInput mLowLevel;
  std::unique_ptr<cInput> mpInput;
  std::unique_ptr<cGui> mpGui;
  cRecordingWidget* mpWidget = nullptr;
};

TEST_F(EdInputHandlerEventTimeTest, TheDoubleClickFollowsThePressesOwnTimes) {
  constexpr eMouseButton L = eMouseButton_Left, R = eMouseButton_Right;
  const uint32_t lIn = cGuiDoubleClick::IntervalMs() - 100, lOut = cGuiDoubleClick::IntervalMs() + 100;
  struct cCase {
    const char* msName;
    std::vector<cFrame> mvFrames;
    // The times of the presses that are followed by a double click.
    std::vector<int64_t> mvDoubleClicks;
  };
  const cCase vCases[] = {
      {"across the wrap of the application clock",
       {{{{'P', L, 0xFFFFFF00u}, {'R', L, 0xFFFFFF40u}}, 0.02f}, {{{'P', L, 0x50u}, {'R', L, 0x90u}}, 0.02f}},
       {0x50}},
      {"both clicks read by one slow frame",
       {{{{'P', L, 1000}, {'R', L, 1040}, {'P', L, 1000 + lIn}, {'R', L, 1040 + lIn}}, 0.9f}},
       {1000 + lIn}},
      {"one click on either side of a slow frame",
       {{{{'P', L, 1000}, {'R', L, 1040}}, 0.02f}, {{}, 0.9f}, {{{'P', L, 1000 + lIn}, {'R', L, 1040 + lIn}}, 0.02f}},
       {1000 + lIn}},
      {"presses farther apart than the interval in quick frames",
       {{{{'P', L, 1000}, {'R', L, 1040}}, 0.01f}, {{{'P', L, 1000 + lOut}, {'R', L, 1040 + lOut}}, 0.01f}},
       {}},
      {"a second press held down across frames",
       {{{{'P', R, 1000}}, 0.02f}, {{{'R', R, 1040}}, 0.9f}, {{{'P', R, 1000 + lIn}}, 0.02f}, {{{'R', R, 1400}}, 0.02f}},
       {1000 + lIn}},
      {"four quick presses are two double clicks",
       {{{{'P', L, 1000}, {'R', L, 1020}, {'P', L, 1100}, {'R', L, 1120}}, 0.02f},
        {{{'P', L, 1200}, {'R', L, 1220}, {'P', L, 1300}, {'R', L, 1320}}, 0.02f}},
       {1100, 1300}},
      {"quick presses far apart (a dialog's button, then a menu) make none",
       {{{{'P', L, 1000}, {'R', L, 1040}}, 0.02f, {50, 50}},
        {{{'P', L, 1100}, {'R', L, 1140}}, 0.02f, {50 + cGuiDoubleClick::RadiusPx() + 1, 50}}},
       {}},
      {"quick presses a little apart make one",
       {{{{'P', L, 1000}, {'R', L, 1040}}, 0.02f, {50, 50}},
        {{{'P', L, 1100}, {'R', L, 1140}}, 0.02f, {50 + cGuiDoubleClick::RadiusPx() / 2, 50 + 1}}},
       {1100}},
      {"presses of two buttons make none",
       {{{{'P', L, 1000}, {'R', L, 1020}, {'P', R, 1100}, {'R', R, 1120}}, 0.02f}},
       {}},
  };
  // Each case after the first far from the times of the one before, so no press pairs across.
  uint32_t lShift = 0;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpWidget->mvMessages.clear();
    mpWidget->mvDoubleClickTimes.clear();
    size_t lPresses = 0;
    for (cFrame frame : c.mvFrames) {
      for (cEvent& event : frame.mvEvents) {
        event.mlTime += lShift;
        if (event.mcKind == 'P') ++lPresses;
      }
      Run(frame);
    }
    std::vector<int64_t> vExpected;
    for (int64_t lTime : c.mvDoubleClicks) vExpected.push_back(static_cast<uint32_t>(lTime + lShift));
    EXPECT_EQ(mpWidget->mvDoubleClickTimes, vExpected);
    size_t lDowns = 0;
    for (size_t i = 0; i < mpWidget->mvMessages.size(); ++i) {
      if (mpWidget->mvMessages[i].first == eGuiMessage_MouseDown) ++lDowns;
      // A double click comes right after the press that makes it.
      if (mpWidget->mvMessages[i].first == eGuiMessage_MouseDoubleClick) {
        ASSERT_GT(i, 0u);
        EXPECT_EQ(mpWidget->mvMessages[i - 1].first, eGuiMessage_MouseDown);
        EXPECT_EQ(mpWidget->mvMessages[i - 1].second, mpWidget->mvMessages[i].second);
      }
    }
    EXPECT_EQ(lDowns, lPresses);
    Run({{}, 0.02f});
    lShift += 100000;
  }
}

TEST_F(EdInputHandlerTest, TheWheelNeverDoubleClicks) {
  for (int i = 0; i < 3; ++i) {
    Frame({MouseWheelEvent(1)});
    Frame({});
  }
  EXPECT_EQ(Count(eGuiMessage_MouseDown, 8), 3);
  EXPECT_EQ(Count(eGuiMessage_MouseUp, 8), 3);
  EXPECT_EQ(Count(eGuiMessage_MouseDoubleClick, 8), 0);
}

TEST_F(EdInputHandlerTest, ScreenshotsTakeTheNextFreeNumbers) {
  test::cTempFolder folder;
  test::cWorkingFolder working(folder.Root());
  folder.Write("Screen_Mapwright_000.jpg", "kept");

  // A known picture on the screen: all red.
  iLowLevelGraphics* pDevice = Device();
  pDevice->SetCurrentFrameBuffer(nullptr);
  pDevice->SetClearColor(cColor(1, 0, 0, 1));
  pDevice->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  for (int i = 0; i < 3; ++i) {
    Frame({test::KeyEvent(true, SDLK_F8, SDL_SCANCODE_F8)});
    Frame({test::KeyEvent(false, SDLK_F8, SDL_SCANCODE_F8)});
  }
  EXPECT_EQ(cEdInputHandler::GetFreeScreenshotName("Mapwright"), u"Screen_Mapwright_004.jpg");

  std::ifstream kept(folder.Root() / "Screen_Mapwright_000.jpg");
  std::string sKept;
  kept >> sKept;
  EXPECT_EQ(sKept, "kept");
  for (const char* sName : {"Screen_Mapwright_001.jpg", "Screen_Mapwright_002.jpg", "Screen_Mapwright_003.jpg"}) {
    SCOPED_TRACE(sName);
    std::ifstream file(folder.Root() / sName, std::ios::binary);
    ASSERT_TRUE(file.good());
    unsigned char vHead[3] = {0, 0, 0};
    file.read(reinterpret_cast<char*>(vHead), 3);
    EXPECT_EQ(vHead[0], 0xFF);
    EXPECT_EQ(vHead[1], 0xD8);
    EXPECT_EQ(vHead[2], 0xFF);
    std::unique_ptr<cBitmap> pBitmap(
        Resources()->GetBitmapLoaderHandler()->LoadBitmap(folder.Path(sName), 0, 0));
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->GetWidth(), test::cGLTestDevice::kWidth);
    EXPECT_EQ(pBitmap->GetHeight(), test::cGLTestDevice::kHeight);
    // The window's red, within what the lossy format changes.
    const bool bBgr = pBitmap->GetPixelFormat() == ePixelFormat_BGR || pBitmap->GetPixelFormat() == ePixelFormat_BGRA;
    const int lBpp = pBitmap->GetBytesPerPixel();
    ASSERT_GE(lBpp, 3);
    const unsigned char* pPixel =
        pBitmap->GetData(0, 0)->mpData + (test::cGLTestDevice::kHeight / 2 * test::cGLTestDevice::kWidth + 160) * lBpp;
    EXPECT_NEAR(pPixel[bBgr ? 2 : 0], 255, 12);
    EXPECT_NEAR(pPixel[1], 0, 12);
    EXPECT_NEAR(pPixel[bBgr ? 0 : 2], 0, 12);
  }
}

}  // namespace
}  // namespace vyke
