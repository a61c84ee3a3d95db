// The immediate-mode GUI drawing into a real GUI set of the window: a frame of Begin, layout,
// a clipping group and an aligned widget, End and DrawAll, read back as pixels.

#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/engine/gui/GuiSetScreenTest.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using tPixel = std::vector<int>;
const tPixel kBlue = {0, 0, 255};
const tPixel kRed = {255, 0, 0};
const tPixel kGreen = {0, 255, 0};
const tPixel kWhite = {255, 255, 255};
const tPixel kYellow = {255, 255, 0};
const tPixel kMagenta = {255, 0, 255};
const tPixel kBlack = {0, 0, 0};

class ImGuiWindowTest : public test::cGuiSetScreenTest {
 protected:
  ImGuiWindowTest() : cGuiSetScreenTest("ImGuiSet") { mpImGui = mpGui->CreateImGui("Window", mpSet); }

  // The shared device's resources read no image files of their own; the pointer is one.
  static void SetUpTestSuite() {
    cGuiSetScreenTest::SetUpTestSuite();
    Resources()->GetBitmapLoaderHandler()->AddLoader(new cBitmapLoaderDevilMisc());
  }

  static tPixel ReadPixel(int alX, int alYTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    Device()->ReadPixelsColor(v, cVector2l(alX, alYTop), cVector2l(1, 1));
    return {v[0], v[1], v[2]};
  }

  // A plain widget rectangle placed by the context and filled with one colour.
  void Widget(const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor) {
    cVector3f vPos;
    cVector2f vSize;
    mpImGui->SetupWidgetRect(avPos, avSize, vPos, vSize, cVector2f(-1, -1), mPlain);
    mpImGui->DrawGfx(mPlain, vPos, vSize, aColor);
  }

  void Present() {
    mpImGui->DrawAll();
    mpSet->DrawAll(1.0f / 60);
    mpSet->Render(nullptr);
  }

  cImGui* mpImGui = nullptr;
  const cImGuiGfx mPlain;
};

TEST_F(ImGuiWindowTest, LayoutGroupClipAndAlignmentReachThePixels) {
  ASSERT_EQ(mpImGui->GetSet(), mpSet);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  // XY layout at (20, 20), width 100, spacing (10, 5): 40x20 widgets at (20,20), (70,20), (20,45).
  mpImGui->LayoutBegin(eImGuiLayout_XY, cVector3f(20, 20, 0), cVector2f(100, 200), cVector2f(10, 5));
  Widget(cVector3f(0, 0, 1), cVector2f(40, 20), cColor(1, 0, 0, 1));
  Widget(cVector3f(0, 0, 1), cVector2f(40, 20), cColor(0, 1, 0, 1));
  Widget(cVector3f(0, 0, 1), cVector2f(40, 20), cColor(1, 1, 1, 1));
  mpImGui->LayoutEnd();
  // A 30x30 clipping group at (200, 20) cuts an 80x80 quad.
  mpImGui->GroupBegin(cVector3f(200, 20, 0), cVector2f(30, 30), true);
  Widget(cVector3f(0, 0, 2), cVector2f(80, 80), cColor(1, 1, 0, 1));
  mpImGui->GroupEnd();
  // Bottom-right alignment: named point (300, 200), size 50x20, drawn from (250, 180).
  mpImGui->SetAlignment(eImGuiAlign_BottomRight);
  Widget(cVector3f(300, 200, 3), cVector2f(50, 20), cColor(1, 0, 1, 1));
  mpImGui->End();
  Present();

  struct tProbe {
    int x, y;
    tPixel mColor;
  };
  const tProbe vProbes[] = {
      {21, 21, kRed},      {58, 38, kRed},      {65, 30, kBlue},   {71, 21, kGreen},   {108, 38, kGreen},
      {115, 30, kBlue},    {25, 42, kBlue},     {21, 46, kWhite},  {58, 63, kWhite},   {75, 50, kBlue},
      {201, 21, kYellow},  {228, 48, kYellow},  {232, 30, kBlue},  {210, 52, kBlue},   {251, 181, kMagenta},
      {298, 198, kMagenta}, {302, 190, kBlue},  {260, 177, kBlue},
  };
  for (const tProbe& p : vProbes) EXPECT_EQ(ReadPixel(p.x, p.y), p.mColor) << p.x << ", " << p.y;
}

// Clip areas nest: an inner area reaching past the outer one is cut to it, a quad after the inner
// area's end is cut by the outer rectangle alone, whatever its z, an end at the root changes
// nothing, and a quad after the last end is whole.
TEST_F(ImGuiWindowTest, NestedClipAreasCutToTheirParentsAndEndOneLevelAtATime) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  // Outer (20, 20) 100 x 60; inner (100, 30) 100 x 100, cut to (100, 30) 20 x 50.
  mpImGui->ClipAreaBegin(cVector3f(20, 20, 0), cVector2f(100, 60));
  mpImGui->ClipAreaBegin(cVector3f(100, 30, 0), cVector2f(100, 100));
  mpImGui->DrawGfx(mPlain, cVector3f(90, 10, 5), cVector2f(50, 100), cColor(1, 0, 0, 1));
  mpImGui->ClipAreaEnd();
  // After the inner end: the outer rectangle only, a quad far in front of it.
  mpImGui->DrawGfx(mPlain, cVector3f(10, 70, -50), cVector2f(40, 40), cColor(0, 1, 0, 1));
  mpImGui->ClipAreaEnd();
  mpImGui->ClipAreaEnd();
  mpImGui->DrawGfx(mPlain, cVector3f(200, 150, 1), cVector2f(20, 20), cColor(1, 1, 0, 1));
  mpImGui->End();
  Present();
  const struct {
    int x, y;
    tPixel mColor;
  } vProbes[] = {
      {100, 30, kRed},    {119, 79, kRed},     {99, 50, kBlue},    {120, 50, kBlue},   {110, 29, kBlue},
      {110, 80, kBlue},   {20, 70, kGreen},    {49, 79, kGreen},   {19, 75, kBlue},    {30, 80, kBlue},
      {200, 150, kYellow}, {219, 169, kYellow}, {199, 160, kBlue},  {210, 170, kBlue},
  };
  for (const auto& p : vProbes) EXPECT_EQ(ReadPixel(p.x, p.y), p.mColor) << p.x << ", " << p.y;
}

TEST_F(ImGuiWindowTest, BeginDropsTheLastFramesQueue) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  Widget(cVector3f(10, 10, 1), cVector2f(30, 30), cColor(1, 0, 0, 1));
  mpImGui->End();
  mpImGui->Begin(1.0f / 60);
  Widget(cVector3f(100, 10, 1), cVector2f(30, 30), cColor(0, 1, 0, 1));
  mpImGui->End();
  Present();
  EXPECT_EQ(ReadPixel(20, 20), kBlue);
  EXPECT_EQ(ReadPixel(110, 20), kGreen);
}

// The debug boxes cover each UI-move target with magenta at 0.35 alpha over what lies below:
// over the blue clear colour, red 0.35 x 255 and blue 0.35 x 255 + 0.65 x 255.
TEST_F(ImGuiWindowTest, DebugBoxesBlendMagentaOverEachMoveTarget) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetDrawUIDebugBoxes(true);
  mpImGui->Begin(1.0f / 60);
  mpImGui->UpdateWidgetFocus("first", cVector3f(40, 30, 1), cVector2f(60, 40));
  mpImGui->UpdateWidgetFocus("second", cVector3f(150, 30, 1), cVector2f(20, 20));
  mpImGui->End();
  Present();
  const int lRed = static_cast<int>(0.35f * 255);
  for (const cVector2l& v : {cVector2l(41, 31), cVector2l(98, 68), cVector2l(70, 50), cVector2l(160, 40)}) {
    const tPixel vColor = ReadPixel(v.x, v.y);
    EXPECT_NEAR(vColor[0], lRed, 2) << v.x << ", " << v.y;
    EXPECT_EQ(vColor[1], 0) << v.x << ", " << v.y;
    EXPECT_NEAR(vColor[2], 255, 1) << v.x << ", " << v.y;
  }
  for (const cVector2l& v : {cVector2l(38, 50), cVector2l(102, 50), cVector2l(70, 72), cVector2l(120, 40)}) {
    EXPECT_EQ(ReadPixel(v.x, v.y), kBlue) << v.x << ", " << v.y;
  }
}

// A context left at its defaults draws the pointer the build installs beside the GUI skins, at the
// mouse, tip first: the 16 x 22 arrow's black edge is two pixels wide down its left side, white
// fills it from two pixels right of that, and its right edge runs along i = j. The probes keep a
// pixel away from every change of colour, where the atlas's filtering mixes neighbours.
TEST_F(ImGuiWindowTest, WithDefaultSettingsTheMovedMouseDrawsTheInstalledPointerAndLogsNoError) {
  Resources()->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/gui"), false);
  test::cLogCapture capture;
  // The screen and the set have the same size, so screen pixels are virtual ones.
  for (const cVector2l& vMouse : {cVector2l(60, 40), cVector2l(100, 80), cVector2l(100, 80)}) {
    mpImGui->SendMousePosition(vMouse, cVector2l(0, 0));
    mpImGui->Begin(1.0f / 60);
    mpImGui->End();
  }
  Present();
  EXPECT_EQ(capture.CountContaining("ERROR"), 0);
  EXPECT_EQ(capture.CountContaining("WARNING"), 0);
  struct tProbe {
    int x, y;
    tPixel mColor;
  };
  const tProbe vProbes[] = {
      {100, 81, kBlack}, {100, 95, kBlack}, {105, 92, kWhite}, {104, 96, kWhite},
      {108, 84, kBlue},  {99, 90, kBlue},   {101, 103, kBlue}, {60, 40, kBlue},
  };
  for (const tProbe& p : vProbes) EXPECT_EQ(ReadPixel(p.x, p.y), p.mColor) << p.x << ", " << p.y;
}

}  // namespace
}  // namespace vyke
