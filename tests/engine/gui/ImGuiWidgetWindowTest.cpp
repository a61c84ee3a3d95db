// Immediate-mode widgets drawn into a real GUI set in the window: a button's pressed look
// driven through the context's mouse and actions, gauge fills (their pictures cropped or
// squeezed), window content below padding and header with and without clipping, images at their
// own size, lines, nine-part frames and tiled pictures, read back as pixels at positions worked
// out from the layout rules.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/Resources.h"
#include "tests/engine/gui/GuiSetScreenTest.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using tPixel = std::vector<int>;
const tPixel kBlue = {0, 0, 255};
const tPixel kRed = {255, 0, 0};
const tPixel kGreen = {0, 255, 0};
const tPixel kWhite = {255, 255, 255};
const tPixel kYellow = {255, 255, 0};

struct tProbe {
  int x, y;
  tPixel mColor;
};

class ImGuiWidgetWindowTest : public test::cGuiSetScreenTest {
 protected:
  ImGuiWidgetWindowTest() : cGuiSetScreenTest("WidgetSet") {
    mpImGui = mpGui->CreateImGui("Widgets", mpSet);
    mpImGui->SetShowMouseAutomatically(false);
  }
  // The shared device's resources read no image files of their own; the image test needs them.
  static void SetUpTestSuite() {
    cGLDeviceTest::SetUpTestSuite();
    Resources()->GetBitmapLoaderHandler()->AddLoader(new cBitmapLoaderDevilMisc());
  }

  static tPixel ReadPixel(int alX, int alYTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    Device()->ReadPixelsColor(v, cVector2l(alX, alYTop), cVector2l(1, 1));
    return {v[0], v[1], v[2]};
  }
  static void ExpectProbes(const std::vector<tProbe>& avProbes, const char* asWhat) {
    for (const tProbe& p : avProbes) EXPECT_EQ(ReadPixel(p.x, p.y), p.mColor) << asWhat << " at " << p.x << ", " << p.y;
  }

  void Present() {
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    mpImGui->DrawAll();
    mpSet->DrawAll(1.0f / 60);
    mpSet->Render(nullptr);
    // As the GUI module does after the buffer swap: the next frame starts from an empty queue.
    mpSet->ClearDrawQueue();
  }

  // A w x h picture written into the test's folder: its left iSplit columns in aLeft, the rest in
  // aRight.
  void WritePicture(const std::string& asName, int alW, int alH, const cColor& aLeft, const cColor& aRight,
                    int alSplit) {
    const tWString sPath = mFolder.Write(asName, "");
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(alW, alH, 1), ePixelFormat_RGBA);
    unsigned char* pPixels = bitmap.GetData(0, 0)->mpData;
    for (int y = 0; y < alH; ++y) {
      for (int x = 0; x < alW; ++x) {
        const cColor& c = x < alSplit ? aLeft : aRight;
        unsigned char* p = pPixels + 4 * (y * alW + x);
        p[0] = static_cast<unsigned char>(c.r * 255);
        p[1] = static_cast<unsigned char>(c.g * 255);
        p[2] = static_cast<unsigned char>(c.b * 255);
        p[3] = static_cast<unsigned char>(c.a * 255);
      }
    }
    cBitmapLoaderDevilMisc writer;
    ASSERT_TRUE(writer.SaveBitmap(&bitmap, sPath, 0)) << asName;
  }
  void AddFolder() { Resources()->AddResourceDir(mFolder.Path(""), false); }

  // A bitmap font of two 16 x 16 glyphs at line height 16 beside its page: 'a' a white block,
  // 'b' a clear one, each advancing its own width. Drawn at size 16 a text is a row of 16 x 16
  // cells from its position. Each test names its own font: the resources find a file by its name
  // in the folders added before.
  cImGuiFont WriteBlockFont(const std::string& asName) {
    WritePicture(asName + "_0.tga", 32, 16, cColor(1, 1, 1, 1), cColor(1, 1, 1, 0), 16);
    std::string sChars;
    for (int lId : {97, 98}) {
      sChars += "<char id=\"" + std::to_string(lId) + "\" x=\"" + std::to_string((lId - 97) * 16) +
                "\" y=\"0\" width=\"16\" height=\"16\" xoffset=\"0\" yoffset=\"0\" xadvance=\"16\" page=\"0\"/>";
    }
    mFolder.Write(asName + ".fnt",
                  "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"x\" size=\"16\" outline=\"0\"/>\n"
                  "  <common lineHeight=\"16\" base=\"16\" scaleW=\"32\" scaleH=\"16\" pages=\"1\"/>\n"
                  "  <pages><page id=\"0\" file=\"" + asName + "_0.tga\"/></pages>\n  <chars>" +
                      sChars + "</chars>\n</font>\n");
    AddFolder();
    return cImGuiFont(asName + ".fnt", cVector2f(16, 16));
  }

  test::cTempFolder mFolder;
  cImGui* mpImGui = nullptr;
};

TEST_F(ImGuiWidgetWindowTest, ButtonShowsItsPressedLookWhileHeld) {
  cImGuiButtonData data;
  data.mColorBase = cColor(0, 1, 0, 1);
  data.mbUseTriggeredColor = true;
  data.mColorTriggered = cColor(1, 0, 0, 1);
  struct tFrame {
    cVector2l mvMouse;
    bool mbDown, mbTriggered;
    bool mbPressed;
    tPixel mLook;
  };
  // Pressed, held, released; the button is 60 x 20 at (10, 10).
  const tFrame vFrames[] = {{cVector2l(40, 20), true, true, true, kRed},
                            {cVector2l(41, 20), true, false, false, kRed},
                            {cVector2l(42, 20), false, false, false, kGreen}};
  for (const tFrame& f : vFrames) {
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, f.mbDown, f.mbTriggered);
    mpImGui->Begin(1.0f / 60);
    EXPECT_EQ(mpImGui->DoButton("button", u"", data, cVector3f(10, 10, 1), cVector2f(60, 20)), f.mbPressed);
    mpImGui->End();
    Present();
    ExpectProbes({{11, 11, f.mLook}, {68, 28, f.mLook}, {72, 20, kBlue}, {40, 32, kBlue}}, "button");
  }
}

// A button under a quarter-turn rotation about its top-left corner (100, 100) is drawn turned,
// covering x 90..100 and y 100..140 instead of x 100..140 and y 100..110, and the mouse meets it
// where it is drawn: a click at (95, 130) presses it (its pressed look shows, turned), a click at
// (120, 105), inside the unturned rectangle, does not.
TEST_F(ImGuiWidgetWindowTest, ARotatedButtonIsHitWhereItIsDrawn) {
  cImGuiButtonData data;
  data.mColorBase = cColor(0, 1, 0, 1);
  data.mbUseTriggeredColor = true;
  data.mColorTriggered = cColor(1, 0, 0, 1);
  struct tFrame {
    cVector2l mvMouse;
    bool mbPressed;
    tPixel mLook;
  };
  const tFrame vFrames[] = {{cVector2l(95, 130), true, kRed}, {cVector2l(120, 105), false, kGreen}};
  for (const tFrame& f : vFrames) {
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, true, true);
    mpImGui->Begin(1.0f / 60);
    mpImGui->SetModRotateAngle(3.14159265f * 0.5f);
    mpImGui->SetModRotateCustomPivot(true);
    mpImGui->SetModRotatePivot(cVector2f(100, 100));
    EXPECT_EQ(mpImGui->DoButton("turned", u"", data, cVector3f(100, 100, 1), cVector2f(40, 10)), f.mbPressed)
        << f.mvMouse.x << ", " << f.mvMouse.y;
    EXPECT_EQ(mpImGui->PrevMouseOver(), f.mbPressed);
    mpImGui->End();
    mpImGui->SendAction(eImGuiAction_MouseLeft, false, false);
    Present();
    ExpectProbes({{91, 101, f.mLook}, {98, 138, f.mLook}, {95, 120, f.mLook}, {120, 105, kBlue}, {102, 120, kBlue},
                  {88, 120, kBlue}},
                 "turned button");
  }
}

// A quad's corner colours, each the gfx's corner colour times the argument's, times the draw
// colour, reach the screen at its corners: probes one pixel in from each corner of a 100 x 100
// quad lie within 3 % of the corner's own colour.
TEST_F(ImGuiWidgetWindowTest, CornerColoursOfAQuadReachItsCorners) {
  cImGuiGfx gfx;
  gfx.mColorCornerTopLeft = cColor(1, 0, 0, 1);
  gfx.mColorCornerTopRight = cColor(0, 1, 0, 1);
  gfx.mColorCornerBotRight = cColor(0, 0, 1, 1);
  gfx.mColorCornerBotLeft = cColor(1, 1, 1, 1);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  // The bottom-left corner is darkened to half by its argument, the whole quad's red halved.
  mpImGui->DrawGfx(gfx, cVector3f(200, 100, 1), cVector2f(100, 100), cColor(0.5f, 1, 1, 1), cColor(1, 1, 1, 1),
                   cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(0.5f, 0.5f, 0.5f, 1));
  mpImGui->End();
  Present();
  struct tCorner {
    int x, y;
    tPixel mColor;
  };
  const tCorner vCorners[] = {{201, 101, {128, 0, 0}},
                              {298, 101, {0, 255, 0}},
                              {298, 198, {0, 0, 255}},
                              {201, 198, {64, 128, 128}}};
  for (const tCorner& c : vCorners) {
    const tPixel v = ReadPixel(c.x, c.y);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.mColor[i], 8) << c.x << ", " << c.y << " channel " << i;
  }
  EXPECT_EQ(ReadPixel(199, 150), kBlue);
  EXPECT_EQ(ReadPixel(301, 150), kBlue);
}

// The modifiers on the screen: a button's background is its base colour times the colour
// multiplier, and times the disabled colour too while input is off; the modifier icon sits red
// at its own 10 x 10 size in the middle of a 60 x 20 button, not tinted; an image is drawn in the
// colour multiplier itself.
TEST_F(ImGuiWidgetWindowTest, ModifiersTintButtonsAndImagesAndCentreTheIcon) {
  WritePicture("red10.tga", 10, 10, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 10);
  WritePicture("split10.tga", 10, 10, cColor(1, 1, 1, 1), cColor(1, 0, 0, 1), 5);
  AddFolder();
  cImGuiButtonData data;
  data.mColorBase = cColor(1, 1, 1, 1);
  data.mColorDisabled = cColor(0.5f, 0.5f, 0.5f, 1);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  mpImGui->SetModColorMul(cColor(1, 0.5f, 0, 1));
  mpImGui->DoButton("tinted", u"", data, cVector3f(10, 10, 1), cVector2f(60, 20));
  mpImGui->PushModifiers();
  mpImGui->SetModUseInput(false);
  mpImGui->DoButton("disabled", u"", data, cVector3f(10, 40, 1), cVector2f(60, 20));
  mpImGui->PopModifiers();
  mpImGui->SetModColorMul(cColor(0, 1, 0, 1));
  mpImGui->SetModGfx(cImGuiGfx("red10.tga"));
  mpImGui->DoButton("icon", u"", data, cVector3f(10, 70, 1), cVector2f(60, 20));
  mpImGui->ResetModifiers();
  mpImGui->SetModColorMul(cColor(0, 1, 1, 1));
  mpImGui->DoImage(cImGuiGfx("split10.tga"), cVector3f(200, 100, 1));
  mpImGui->End();
  Present();

  struct tNear {
    int x, y;
    tPixel mColor;
  };
  // (1, 1, 1) x (1, 0.5, 0); that x (0.5, 0.5, 0.5); the image's white and red halves x (0, 1, 1).
  const tNear vProbes[] = {{11, 11, {255, 128, 0}}, {68, 28, {255, 128, 0}}, {11, 41, {128, 64, 0}},
                           {68, 58, {128, 64, 0}},  {36, 76, {255, 0, 0}},   {44, 84, {255, 0, 0}},
                           {33, 80, {0, 255, 0}},   {47, 80, {0, 255, 0}},   {40, 73, {0, 255, 0}},
                           {40, 87, {0, 255, 0}},   {201, 101, {0, 255, 255}}, {208, 108, {0, 0, 0}},
                           {211, 105, {0, 0, 255}}};
  for (const tNear& p : vProbes) {
    const tPixel v = ReadPixel(p.x, p.y);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], p.mColor[i], 2) << p.x << ", " << p.y << " channel " << i;
  }
}

TEST_F(ImGuiWidgetWindowTest, GaugesFillTheirShare) {
  cImGuiGaugeData data;
  data.mbUseFrame = false;
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  // Half of 100 across from (10, 40); a quarter of 100 up from the bottom at y 140; overfilled.
  mpImGui->DoGauge(data, 0.5f, cVector3f(10, 40, 1), cVector2f(100, 10));
  data.mOrientation = eImGuiGaugeOrientation_Vert;
  mpImGui->DoGauge(data, 0.25f, cVector3f(120, 40, 1), cVector2f(10, 100));
  mpImGui->DoGauge(data, 3.0f, cVector3f(140, 40, 1), cVector2f(10, 100));
  mpImGui->End();
  Present();
  ExpectProbes({{11, 45, kWhite},
                {58, 45, kWhite},
                {62, 45, kBlue},
                {125, 117, kWhite},
                {125, 138, kWhite},
                {125, 113, kBlue},
                {145, 41, kWhite},
                {145, 138, kWhite}},
               "gauge");
}

// A gauge with its frame: the frame (no picture, white) covers the whole rectangle, padding and
// unfilled part included. The fill lies at the frame's own depth, where the set orders the two by
// their pictures, so the probes keep off the filled part (across from x 15 to 60, up from y 112.5
// to 135).
TEST_F(ImGuiWidgetWindowTest, GaugeFramesCoverTheirWholeRectangle) {
  WritePicture("gaugegreen.tga", 4, 4, cColor(0, 1, 0, 1), cColor(0, 1, 0, 1), 4);
  AddFolder();
  cImGuiGaugeData data;
  data.mvPadding = cVector2f(5, 5);
  data.mGfxFill.SetFile("gaugegreen.tga");
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  mpImGui->DoGauge(data, 0.5f, cVector3f(10, 40, 1), cVector2f(100, 20));
  data.mOrientation = eImGuiGaugeOrientation_Vert;
  mpImGui->DoGauge(data, 0.25f, cVector3f(130, 40, 1), cVector2f(20, 100));
  mpImGui->End();
  Present();
  ExpectProbes({{11, 41, kWhite},
                {13, 50, kWhite},
                {62, 50, kWhite},
                {103, 50, kWhite},
                {108, 58, kWhite},
                {112, 50, kBlue},
                {50, 62, kBlue},
                {131, 41, kWhite},
                {140, 100, kWhite},
                {140, 137, kWhite},
                {148, 120, kWhite},
                {140, 142, kBlue},
                {128, 90, kBlue}},
               "gauge frame");
}

// A half-full gauge whose fill picture is red on its left half and green on its right: with the
// fill UV the 50 filled pixels show the left half of the picture, red only; without it the whole
// picture is squeezed into them, red then green.
TEST_F(ImGuiWidgetWindowTest, GaugeFillUVCropsThePictureToTheFilledPart) {
  WritePicture("gaugehalves.tga", 8, 8, cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), 4);
  AddFolder();
  cImGuiGaugeData data;
  data.mbUseFrame = false;
  data.mGfxFill.SetFile("gaugehalves.tga");
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  data.mbUseFillUV = true;
  mpImGui->DoGauge(data, 0.5f, cVector3f(10, 40, 1), cVector2f(100, 10));
  data.mbUseFillUV = false;
  mpImGui->DoGauge(data, 0.5f, cVector3f(10, 60, 1), cVector2f(100, 10));
  mpImGui->End();
  Present();
  // The fills run from x 10 to 60; probes keep clear of the picture's inner and outer edges. The
  // picture lies in the GUI's atlas, whose coordinates are pulled in by about a texel of it at
  // each side, so the cropped fill's right end samples the middle of the picture: probes stop
  // short of it.
  ExpectProbes({{18, 45, kRed},
                {35, 45, kRed},
                {44, 45, kRed},
                {63, 45, kBlue},
                {15, 65, kRed},
                {30, 65, kRed},
                {40, 65, kGreen},
                {55, 65, kGreen},
                {63, 65, kBlue}},
               "gauge fill");
}

TEST_F(ImGuiWidgetWindowTest, WindowContentSitsBelowPaddingAndHeaderAndIsClipped) {
  cImGuiWindowData window;
  window.mColorBase = cColor(0, 1, 0, 1);
  window.SetPadding(6, 0, 0, 5);
  cImGuiFrameData content;
  content.mColorBase = cColor(1, 0, 0, 1);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  // Header 16 high (the default font size): content starts at (150 + 5, 10 + 6 + 16).
  for (bool bClip : {true, false}) {
    const float fY = bClip ? 10.0f : 120.0f;
    mpImGui->DoWindowStart(u"", window, cVector3f(150, fY, 1), cVector2f(120, 100), bClip);
    mpImGui->DoFrame(content, cVector3f(0, 0, 1), cVector2f(20, 20));
    mpImGui->DoFrame(content, cVector3f(110, 0, 1), cVector2f(30, 10));
    mpImGui->DoWindowEnd();
  }
  mpImGui->End();
  Present();
  ExpectProbes({{156, 33, kRed},
                {174, 51, kRed},
                {153, 40, kGreen},
                {160, 30, kGreen},
                {177, 40, kGreen},
                {160, 54, kGreen},
                {268, 35, kRed},
                {280, 35, kBlue},
                {156, 143, kRed},
                {268, 145, kRed},
                {280, 145, kRed},
                {280, 155, kBlue}},
               "window");
}


// A window's caption is drawn in its header: with the label padding top 2 and left 4 and a 16 high
// font the header is 20 high, the caption "ab" starts at the window's corner moved by (4, 2) (a
// white 'a' cell and a clear 'b' cell over the header), and the content starts below the header.
TEST_F(ImGuiWidgetWindowTest, WindowCaptionIsDrawnInItsHeaderAboveTheContent) {
  cImGuiWindowData window;
  window.mFont = WriteBlockFont("captionfont");
  window.mColorBase = cColor(0, 1, 0, 1);
  window.mColorText = cColor(1, 1, 1, 1);
  window.SetLabelPadding(2, 0, 2, 4);
  cImGuiFrameData content;
  content.mColorBase = cColor(1, 0, 0, 1);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  mpImGui->DoWindowStart(u"ab", window, cVector3f(150, 200, 1), cVector2f(120, 100));
  mpImGui->DoFrame(content, cVector3f(0, 0, 1), cVector2f(20, 20));
  mpImGui->DoWindowEnd();
  mpImGui->End();
  Present();
  ExpectProbes({{156, 204, kWhite},
                {168, 216, kWhite},
                {152, 210, kGreen},
                {160, 200, kGreen},
                {174, 210, kGreen},
                {182, 210, kGreen},
                {160, 219, kGreen},
                {152, 222, kRed},
                {168, 238, kRed},
                {172, 230, kGreen},
                {145, 210, kBlue}},
               "window caption");
}

// The pointer widget draws its picture at the mouse moved by the offset, at the size given; with
// the mouse hidden it draws nothing.
TEST_F(ImGuiWidgetWindowTest, PointerIsDrawnAtTheMouseOnlyWhileShown) {
  WritePicture("pointer.tga", 4, 4, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 4);
  AddFolder();
  for (bool bShow : {true, false}) {
    mpImGui->SetShowMouse(bShow);
    mpImGui->SendMousePosition(cVector2l(100, 100), cVector2l(1, 0));
    mpImGui->SendMousePosition(cVector2l(100, 100), cVector2l(1, 0));
    mpImGui->Begin(1.0f / 60);
    mpImGui->DoMouse(cImGuiGfx("pointer.tga"), cVector3f(5, 5, 0), cVector2f(8, 8));
    mpImGui->End();
    Present();
    // The picture covers x and y 105 to 113.
    const tPixel kInside = bShow ? kRed : kBlue;
    ExpectProbes({{106, 106, kInside},
                  {112, 112, kInside},
                  {106, 112, kInside},
                  {103, 108, kBlue},
                  {115, 108, kBlue},
                  {108, 115, kBlue},
                  {100, 100, kBlue}},
                 bShow ? "shown" : "hidden");
  }
}
// An image given one size component is drawn that size along it and its own size along the
// other; given none, at its own size: a red 4 x 6 picture.
TEST_F(ImGuiWidgetWindowTest, ImageTakesItsOwnSizeWhereNoneIsGiven) {
  test::cTempFolder folder;
  const tWString sPath = folder.Write("red46.tga", "");
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(4, 6, 1), ePixelFormat_RGBA);
  bitmap.Clear(cColor(1, 0, 0, 1), 0, 0);
  cBitmapLoaderDevilMisc writer;
  ASSERT_TRUE(writer.SaveBitmap(&bitmap, sPath, 0));
  Resources()->AddResourceDir(folder.Path(""), false);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  mpImGui->DoImage(cImGuiGfx("red46.tga"), cVector3f(200, 100, 1), cVector2f(-1, 20));
  mpImGui->DoImage(cImGuiGfx("red46.tga"), cVector3f(240, 100, 1), cVector2f(30, -5));
  mpImGui->DoImage(cImGuiGfx("red46.tga"), cVector3f(290, 100, 1));
  mpImGui->End();
  Present();
  ExpectProbes({{200, 100, kRed},
                {203, 119, kRed},
                {204, 110, kBlue},
                {201, 120, kBlue},
                {240, 100, kRed},
                {269, 105, kRed},
                {270, 103, kBlue},
                {255, 106, kBlue},
                {290, 100, kRed},
                {293, 105, kRed},
                {294, 102, kBlue},
                {291, 106, kBlue}},
               "image");
}

TEST_F(ImGuiWidgetWindowTest, LinesAreThickRectanglesAlongTheirEnds) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  mpImGui->DrawLine(cVector2f(10, 160), cVector2f(110, 160), 1, 4, cColor(1, 1, 0, 1));
  mpImGui->DrawLine(cVector2f(130, 160), cVector2f(130, 230), 1, 4, cColor(1, 1, 0, 1));
  mpImGui->End();
  Present();
  ExpectProbes({{12, 160, kYellow},
                {108, 159, kYellow},
                {60, 155, kBlue},
                {60, 164, kBlue},
                {113, 160, kBlue},
                {130, 162, kYellow},
                {129, 228, kYellow},
                {135, 200, kBlue},
                {125, 200, kBlue},
                {130, 233, kBlue}},
               "lines");
}

// Two gfx of one file with different materials share one element, yet each draw keeps its own
// material: the additive one adds its red to the blue screen, the alpha one covers it, in
// whichever order they come.
TEST_F(ImGuiWidgetWindowTest, OneFileUnderTwoMaterialsDrawsEachWithItsOwn) {
  WritePicture("red.tga", 4, 4, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 4);
  AddFolder();
  const cImGuiGfx additive("red.tga", eGuiMaterial_Additive);
  const cImGuiGfx alpha("red.tga", eGuiMaterial_Alpha);
  ASSERT_EQ(mpImGui->GetGfxElement(additive), mpImGui->GetGfxElement(alpha));
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  mpImGui->DrawGfx(additive, cVector3f(10, 10, 1), cVector2f(20, 20));
  mpImGui->DrawGfx(alpha, cVector3f(40, 10, 1), cVector2f(20, 20));
  mpImGui->DrawGfx(additive, cVector3f(70, 10, 1), cVector2f(20, 20));
  mpImGui->End();
  Present();
  const tPixel kMagenta = {255, 0, 255};
  ExpectProbes({{11, 11, kMagenta}, {28, 28, kMagenta}, {41, 11, kRed}, {58, 28, kRed}, {71, 11, kMagenta},
                {88, 28, kMagenta}, {35, 20, kBlue}},
               "materials");
}

// A strip turning a right angle at (100, 200) with thickness 6: each segment runs c = 6 x 0.275 x
// |tan(a / 2)| past the joint along its own direction, a being the direction angle from the point
// (1, 0) to the point (0, 1), the two segments' unit directions: down-left, 3/4 of a half turn
// from up, so c is about 4. That fills the joint's outer corner; the strip's two ends are not
// extended.
TEST_F(ImGuiWidgetWindowTest, LineStripJointsAreFilledByExtendedSegments) {
  const float c = 6 * 0.275f * std::fabs(std::tan(3.14159265f * 0.75f * 0.5f));
  ASSERT_GT(c, 3.5f);
  ASSERT_LT(c, 4.4f);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  for (const cVector2f& v : {cVector2f(40, 200), cVector2f(100, 200), cVector2f(100, 230)}) {
    mpImGui->AddLineStripVertex(v);
  }
  mpImGui->DrawAndClearLineStrip(1, 6, cColor(1, 1, 0, 1));
  mpImGui->End();
  Present();
  // The first segment covers x 40 to 100 + c, y 197 to 203; the second x 97 to 103, y 200 - c to 230.
  ExpectProbes({{102, 197, kYellow},
                {102, 202, kYellow},
                {104, 200, kBlue},
                {100, 195, kBlue},
                {70, 200, kYellow},
                {70, 196, kBlue},
                {70, 203, kBlue},
                {41, 200, kYellow},
                {39, 200, kBlue},
                {100, 215, kYellow},
                {96, 215, kBlue},
                {103, 215, kBlue},
                {100, 229, kYellow},
                {100, 231, kBlue}},
               "strip");
}

// A nine-part frame of 4 x 4 red corners and 2-wide green borders: the corners stand 2 past the
// borders, so white background strips run inside the borders around the white centre.
TEST_F(ImGuiWidgetWindowTest, FramePartsLieWhereTheirSizesPutThem) {
  WritePicture("corner.tga", 4, 4, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 4);
  WritePicture("edge42.tga", 4, 2, cColor(0, 1, 0, 1), cColor(0, 1, 0, 1), 4);
  WritePicture("edge24.tga", 2, 4, cColor(0, 1, 0, 1), cColor(0, 1, 0, 1), 2);
  AddFolder();
  cImGuiFrameGfx frame;
  for (cImGuiGfx* pCorner : {&frame.mGfxCornerTopLeft, &frame.mGfxCornerTopRight, &frame.mGfxCornerBottomRight,
                             &frame.mGfxCornerBottomLeft}) {
    pCorner->SetFile("corner.tga");
  }
  frame.mGfxBorderTop.SetFile("edge42.tga");
  frame.mGfxBorderBottom.SetFile("edge42.tga");
  frame.mGfxBorderLeft.SetFile("edge24.tga");
  frame.mGfxBorderRight.SetFile("edge24.tga");
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  // 40 x 30 at (200, 100): corners 4 x 4, borders 2, strips 2, the centre (204, 104) 32 x 22.
  mpImGui->DrawFrame(frame, cVector3f(200, 100, 1), cVector2f(40, 30));
  mpImGui->End();
  Present();
  ExpectProbes({{201, 101, kRed},   {202, 103, kRed},   {238, 101, kRed},   {201, 128, kRed},   {238, 128, kRed},
                {220, 100, kGreen}, {220, 101, kGreen}, {200, 115, kGreen}, {201, 115, kGreen}, {239, 115, kGreen},
                {220, 129, kGreen}, {220, 103, kWhite}, {203, 115, kWhite}, {237, 115, kWhite}, {220, 127, kWhite},
                {220, 115, kWhite}, {199, 115, kBlue},  {241, 115, kBlue},  {220, 131, kBlue},  {220, 98, kBlue}},
               "frame");
}

// A gfx half red, half green drawn over UVs 0..2 shows the picture twice side by side; flipped
// it shows it mirrored; UVs 0.5..1.5 start with the green half and end with the red one.
TEST_F(ImGuiWidgetWindowTest, TiledGfxRepeatsItsPicturePerPeriod) {
  WritePicture("halves.tga", 8, 8, cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), 4);
  AddFolder();
  cImGuiGfx twice("halves.tga");
  twice.mvUVMax = cVector2f(2, 1);
  cImGuiGfx flipped = twice;
  flipped.mbUVFlipH = true;
  cImGuiGfx shifted("halves.tga");
  shifted.mvUVMin = cVector2f(0.5f, 0);
  shifted.mvUVMax = cVector2f(1.5f, 1);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  mpImGui->DrawGfx(twice, cVector3f(100, 100, 1), cVector2f(80, 20));
  mpImGui->DrawGfx(flipped, cVector3f(100, 130, 1), cVector2f(80, 20));
  mpImGui->DrawGfx(shifted, cVector3f(100, 160, 1), cVector2f(80, 20));
  mpImGui->End();
  Present();
  ExpectProbes({{110, 110, kRed},   {130, 110, kGreen}, {150, 110, kRed},   {170, 110, kGreen},
                {110, 140, kGreen}, {130, 140, kRed},   {150, 140, kGreen}, {170, 140, kRed},
                {110, 170, kGreen}, {130, 170, kGreen}, {150, 170, kRed},   {170, 170, kRed},
                {98, 110, kBlue},   {182, 110, kBlue}},
               "tiles");
}

// Text-frame rows, 16 high at 20 apart, start at the edge spacing inside the frame in the text
// colour (the text colour multiplier plays no part) and are cut at the frame's rectangle: the
// third row of the first frame shows only its top, the fourth not at all; started 1.5 rows on,
// the second frame shows the lower part of its second row at its top.
TEST_F(ImGuiWidgetWindowTest, TextFrameRowsAreClippedToTheFrame) {
  cImGuiTextFrameData data;
  data.mFont = WriteBlockFont("frame_font");
  data.mbUseBackgroundGfx = false;
  data.mColorText = cColor(1, 0, 0, 1);
  data.mFontAlign = eFontAlign_Left;
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(1.0f / 60);
  mpImGui->SetModTextColorMul(cColor(0, 1, 1, 1));
  // Rows at y 105, 125, 145, 165 and x 110; the frame ends at y 150.
  mpImGui->DoTextFrame(u"a\na\na\na", cVector2f(10, 5), 4, 0, data, cVector3f(100, 100, 1), cVector2f(60, 50));
  // Rows at y 105 - 30 = 75, 95, 115, 135; the frame starts at y 100.
  mpImGui->DoTextFrame(u"a\na\na\na", cVector2f(10, 5), 4, 1.5f, data, cVector3f(200, 100, 1), cVector2f(60, 50));
  mpImGui->End();
  Present();
  ExpectProbes({{110, 105, kRed},  {125, 120, kRed},  {109, 110, kBlue}, {126, 110, kBlue}, {112, 122, kBlue},
                {112, 125, kRed},  {112, 149, kRed},  {112, 150, kBlue}, {112, 166, kBlue}, {212, 99, kBlue},
                {212, 100, kRed},  {212, 110, kRed},  {212, 112, kBlue}, {212, 115, kRed},  {212, 149, kRed},
                {212, 150, kBlue}, {212, 90, kBlue}},
               "text frame");
}

// A label of a fixed size centres its text's height and, centre-aligned, its width on the label, in
// the base colour times the text colour multiplier. A scrolling label moves its text left by the
// scroll offset and cuts it at its own rectangle: "ab" is 32 wide in 20, so after one frame of
// 1/60 s at 600 a second it stands 10 to the left, its white 'a' showing only from 200 to 205.
TEST_F(ImGuiWidgetWindowTest, LabelsCentreTheirTextAndScrollInsideThemselves) {
  cImGuiLabelData centred;
  centred.mFont = WriteBlockFont("label_font");
  centred.mbUseBackgroundGfx = false;
  centred.mFontAlign = eFontAlign_Center;
  cImGuiLabelData scrolling;
  scrolling.mFont = centred.mFont;
  scrolling.mbUseBackgroundGfx = false;
  scrolling.mColorBase = cColor(0, 1, 0, 1);
  scrolling.mbScrolling = true;
  scrolling.mfScrollSpeed = 600;
  scrolling.mfScrollStartDelay = 0;
  scrolling.mfScrollResetDelay = 10;
  mpImGui->SetShowMouse(false);
  // The centred 'a': x 60 - 8 = 52 to 67, y 200 + (40 - 16) / 2 = 212 to 227.
  const std::vector<tProbe> vCentred = {{52, 212, kYellow}, {67, 227, kYellow}, {51, 220, kBlue},
                                        {68, 220, kBlue},   {60, 211, kBlue},   {60, 228, kBlue}};
  const std::vector<tProbe> vScroll[] = {
      {{200, 150, kGreen}, {215, 165, kGreen}, {216, 158, kBlue}, {199, 158, kBlue}, {221, 158, kBlue}},
      {{200, 150, kGreen}, {205, 165, kGreen}, {206, 158, kBlue}, {199, 158, kBlue}, {195, 158, kBlue}}};
  for (const std::vector<tProbe>& vProbes : vScroll) {
    mpImGui->Begin(1.0f / 60);
    mpImGui->SetModTextColorMul(cColor(1, 1, 0, 1));
    mpImGui->DoLabel(u"a", centred, cVector3f(10, 200, 1), cVector2f(100, 40));
    mpImGui->DoLabel(u"ab", scrolling, cVector3f(200, 150, 1), cVector2f(20, 16));
    mpImGui->End();
    Present();
    ExpectProbes(vCentred, "centred label");
    ExpectProbes(vProbes, "scrolling label");
  }
}

// A toggle button clicked through the context's mouse: checked from the click on, it keeps the
// triggered colour after the button is up again, until the next click. Its text "a" sits in the
// middle: centre-aligned at x 10 + 60 / 2 = 40 (its 16 wide cell from 32 to 47), at y
// 10 + (20 - 16) / 2 = 12 (rows 12 to 27), in the text colour over the background.
TEST_F(ImGuiWidgetWindowTest, AToggleButtonStaysTriggeredFromItsClickAndCentresItsText) {
  cImGuiButtonData data;
  data.mFont = WriteBlockFont("toggle_font");
  data.mFontAlign = eFontAlign_Center;
  data.mColorText = cColor(1, 1, 1, 1);
  data.mColorBase = cColor(0, 1, 0, 1);
  data.mbUseTriggeredColor = true;
  data.mColorTriggered = cColor(1, 0, 0, 1);
  struct tFrame {
    bool mbDown, mbTriggered;
    bool mbChecked;
    tPixel mLook;
  };
  // Hovered, clicked, released, clicked again, released.
  const tFrame vFrames[] = {{false, false, false, kGreen},
                            {true, true, true, kRed},
                            {false, false, true, kRed},
                            {true, true, false, kGreen},
                            {false, false, false, kGreen}};
  int lFrame = 0;
  for (const tFrame& f : vFrames) {
    SCOPED_TRACE(lFrame++);
    mpImGui->SendMousePosition(cVector2l(20, 20), cVector2l(1, 0));
    mpImGui->SendMousePosition(cVector2l(20, 20), cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, f.mbDown, f.mbTriggered);
    mpImGui->Begin(1.0f / 60);
    EXPECT_EQ(mpImGui->DoToggleButton("toggle", u"a", false, data, cVector3f(10, 10, 1), cVector2f(60, 20)),
              f.mbChecked);
    mpImGui->End();
    Present();
    ExpectProbes({{11, 11, f.mLook}, {68, 28, f.mLook}, {31, 20, f.mLook}, {48, 20, f.mLook}, {40, 11, f.mLook},
                  {40, 28, f.mLook}, {72, 20, kBlue}},
                 "background");
    ExpectProbes({{32, 12, kWhite}, {47, 12, kWhite}, {32, 27, kWhite}, {47, 27, kWhite}}, "text");
  }
}

// A focused button's text wider than its padded area, on screen: it starts at the left padding
// (its right alignment set aside), is cut at the paddings on both sides as it scrolls left, and
// is back at its start on the frame the focus goes.
TEST_F(ImGuiWidgetWindowTest, AButtonsScrollingTextIsCutToItsPaddedArea) {
  cImGuiButtonData data;
  data.mFont = WriteBlockFont("button_font");
  data.mbUseBackgroundGfx = false;
  data.mColorText = cColor(0, 1, 0, 1);
  data.mFontAlign = eFontAlign_Right;
  data.mbClipText = true;
  data.mfClipAreaPaddingLeft = 4;
  data.mfClipAreaPaddingRight = 6;
  data.mfScrollSpeed = 600;
  data.mfScrollStartDelay = 0;
  data.mfScrollResetDelay = 10;
  mpImGui->SetShowMouse(false);
  // "aa" is 32 wide in a 30 x 16 button at (100, 100): the area is x 104 to 123 (30 - 4 - 6 = 20).
  // First frame t = 0: the text from 104 (its cells 104-119, 120-135). Second frame t = 1/60: the
  // offset 10 puts it at 94, cells 94-109 and 110-125, which the area cuts at 104 and 124. Focus
  // gone: at 104 again.
  const std::vector<tProbe> vAtStart = {{104, 101, kGreen}, {123, 114, kGreen}, {103, 108, kBlue},
                                        {124, 108, kBlue},  {112, 99, kBlue},  {112, 116, kBlue}};
  const std::vector<tProbe> vScrolled = {{104, 108, kGreen}, {123, 108, kGreen}, {103, 108, kBlue},
                                         {98, 108, kBlue},   {124, 108, kBlue}};
  const struct {
    bool mbFocused;
    const std::vector<tProbe>* mpProbes;
  } vFrames[] = {{true, &vAtStart}, {true, &vScrolled}, {false, &vAtStart}};
  for (const auto& f : vFrames) {
    mpImGui->SetFocus(f.mbFocused ? "scroll" : "");
    mpImGui->Begin(1.0f / 60);
    mpImGui->DoButton("scroll", u"aa", data, cVector3f(100, 100, 1), cVector2f(30, 16));
    mpImGui->End();
    Present();
    ExpectProbes(*f.mpProbes, f.mpProbes == &vAtStart ? "at its start" : "scrolled");
  }
}

// The focus and triggered pictures on screen, stretched over the whole widget: a 60 x 20 button
// at (10, 10) in green shows its yellow focus picture while the mouse is on it and, held, its red
// triggered picture in front of that; a 60 x 20 check box at (10, 40) lays its yellow focus
// background over its green one while the mouse is on it, its white 8 x 8 box at (62, 46), drawn
// in the base colour, green in front of it. Away from both the plain green shows again.
TEST_F(ImGuiWidgetWindowTest, FocusAndTriggeredPicturesCoverTheWidgetOnScreen) {
  WritePicture("overlay_focus.tga", 4, 4, cColor(1, 1, 0, 1), cColor(1, 1, 0, 1), 4);
  WritePicture("overlay_trig.tga", 4, 4, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 4);
  WritePicture("overlay_box.tga", 8, 8, cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), 8);
  AddFolder();
  cImGuiButtonData button;
  button.mColorBase = cColor(0, 1, 0, 1);
  button.mbUseInFocusColor = false;
  button.mbUseTriggeredColor = false;
  button.mbUseTriggeredAndInFocusColor = false;
  button.mbUseInFocusGfx = true;
  button.mGfxInFocus.SetFile("overlay_focus.tga");
  button.mbUseTriggeredGfx = true;
  button.mGfxTriggered.SetFile("overlay_trig.tga");
  cImGuiCheckBoxData check;
  check.mColorBase = cColor(0, 1, 0, 1);
  check.mbUseBackgroundGfx = true;
  check.mbUseBackgroundInFocusGfx = true;
  check.mGfxBackgroundInFocus.SetFile("overlay_focus.tga");
  check.mbUseBoxInFocusGfx = false;
  check.mGfxBox.SetFile("overlay_box.tga");
  struct tFrame {
    cVector2l mvMouse;
    bool mbDown, mbTriggered;
    tPixel mButton, mCheck;
  };
  const tFrame vFrames[] = {{cVector2l(40, 20), false, false, kYellow, kGreen},
                            {cVector2l(40, 20), true, true, kRed, kGreen},
                            {cVector2l(30, 50), false, false, kGreen, kYellow},
                            {cVector2l(300, 300), false, false, kGreen, kGreen}};
  int lFrame = 0;
  for (const tFrame& f : vFrames) {
    SCOPED_TRACE(lFrame++);
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, f.mbDown, f.mbTriggered);
    mpImGui->Begin(1.0f / 60);
    mpImGui->DoButton("button", u"", button, cVector3f(10, 10, 1), cVector2f(60, 20));
    mpImGui->DoCheckBox("check", u"", false, check, cVector3f(10, 40, 1), cVector2f(60, 20));
    mpImGui->End();
    Present();
    ExpectProbes({{10, 10, f.mButton}, {69, 29, f.mButton}, {40, 20, f.mButton}, {72, 20, kBlue}}, "button");
    ExpectProbes({{10, 40, f.mCheck}, {69, 59, f.mCheck}, {30, 50, f.mCheck}, {61, 50, f.mCheck}}, "check box");
    ExpectProbes({{62, 46, kGreen}, {69, 53, kGreen}, {65, 61, kBlue}}, "box");
  }
}

// A check box clicked through the context's mouse: its box at the box picture's size (none
// given) against the right edge and centred in height, the check mark at its own size over it
// from the click on, and the state kept once the button is up again.
TEST_F(ImGuiWidgetWindowTest, CheckBoxShowsItsBoxAndTheMarkFromTheClickOn) {
  WritePicture("checkbox_box88.tga", 8, 8, cColor(0, 1, 0, 1), cColor(0, 1, 0, 1), 8);
  WritePicture("checkbox_mark44.tga", 4, 4, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 4);
  AddFolder();
  cImGuiCheckBoxData data;
  data.mbUseBackgroundGfx = false;
  data.mColorBase = cColor(1, 1, 1, 1);
  data.mGfxBox.SetFile("checkbox_box88.tga");
  data.mGfxCheckOverlay.SetFile("checkbox_mark44.tga");
  // A 60 x 20 check box at (10, 40): the 8 x 8 box at (62, 46), the 4 x 4 mark at (66, 48).
  const std::vector<tProbe> vBoxEdges = {{62, 46, kGreen}, {69, 53, kGreen}, {61, 49, kBlue}, {70, 49, kBlue},
                                         {65, 45, kBlue},  {65, 54, kBlue},  {30, 50, kBlue}};
  struct tFrame {
    bool mbDown, mbTriggered;
    bool mbChecked;
  };
  const tFrame vFrames[] = {{false, false, false}, {true, true, true}, {false, false, true}};
  for (const tFrame& f : vFrames) {
    mpImGui->SendMousePosition(cVector2l(65, 50), cVector2l(1, 0));
    mpImGui->SendMousePosition(cVector2l(65, 50), cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, f.mbDown, f.mbTriggered);
    mpImGui->Begin(1.0f / 60);
    EXPECT_EQ(mpImGui->DoCheckBox("check", u"", false, data, cVector3f(10, 40, 1), cVector2f(60, 20)), f.mbChecked);
    mpImGui->End();
    Present();
    ExpectProbes(vBoxEdges, "box");
    const tPixel& mark = f.mbChecked ? kRed : kGreen;
    ExpectProbes({{66, 48, mark}, {69, 51, mark}, {65, 49, kGreen}, {67, 47, kGreen}, {67, 52, kGreen}}, "mark");
  }
}

// A check box's text on screen, beside its 8 x 8 box in a 60 x 20 check box at (10, 40): centred
// in height at 40 + (20 - 16) / 2 = 42 (rows 42 to 57); left-aligned from x 10, right-aligned
// ending at the box, 10 + 60 - 8 = 62 (its cell from 46 to 61).
TEST_F(ImGuiWidgetWindowTest, CheckBoxTextStandsBesideItsBox) {
  WritePicture("checkbox_text_box.tga", 8, 8, cColor(0, 1, 0, 1), cColor(0, 1, 0, 1), 8);
  AddFolder();
  cImGuiCheckBoxData data;
  data.mFont = WriteBlockFont("checkbox_font");
  data.mbUseBackgroundGfx = false;
  data.mColorBase = cColor(1, 1, 1, 1);
  data.mColorText = cColor(1, 1, 1, 1);
  data.mGfxBox.SetFile("checkbox_text_box.tga");
  mpImGui->SetShowMouse(false);
  for (eFontAlign align : {eFontAlign_Left, eFontAlign_Right}) {
    SCOPED_TRACE(align);
    data.mFontAlign = align;
    const int lLeft = align == eFontAlign_Left ? 10 : 46;
    // Right-aligned, the text's right neighbour is the box itself.
    const tPixel& right = align == eFontAlign_Left ? kBlue : kGreen;
    mpImGui->Begin(1.0f / 60);
    mpImGui->DoCheckBox("check", u"a", false, data, cVector3f(10, 40, 1), cVector2f(60, 20));
    mpImGui->End();
    Present();
    ExpectProbes({{lLeft, 42, kWhite}, {lLeft + 15, 42, kWhite}, {lLeft, 57, kWhite}, {lLeft + 15, 57, kWhite},
                  {lLeft - 1, 50, kBlue}, {lLeft + 16, 50, right}, {lLeft + 8, 41, kBlue}, {lLeft + 8, 58, kBlue}},
                 "text");
  }
}

// Sliders on screen: the knob at its picture's length along the track and across the whole
// slider, placed by its value between the track's ends (a vertical slider's top is its maximum),
// following the dragging mouse with its centre; the focus picture over the slider while in focus.
TEST_F(ImGuiWidgetWindowTest, SliderKnobsStandWhereTheirValuesAndTheDraggingMousePutThem) {
  WritePicture("slider_knob1020.tga", 10, 20, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 10);
  WritePicture("slider_focus.tga", 100, 20, cColor(1, 1, 0, 1), cColor(1, 1, 0, 1), 100);
  AddFolder();
  cImGuiSliderData data;
  data.mColorBase = cColor(1, 1, 1, 1);
  data.mGfxButton.SetFile("slider_knob1020.tga");
  data.mGfxBaseInFocus.SetFile("slider_focus.tga");
  struct tFrame {
    cVector2l mvMouse;
    bool mbDown, mbTriggered;
    float mfValue;
    int mlKnobLeft;
    tPixel mBack;
  };
  // A 100 x 20 slider at (10, 70) from 0 to 100 in steps of 1: the 10-long knob moves along
  // T = 90. Away from the mouse it shows the default 0; pressed at x 55 the knob's centre goes
  // there, (55 - 10 - 5) / 90 x 100 = 44.4, snapped to 44; released, the knob shows 44 (39.6 in).
  const tFrame vFrames[] = {{cVector2l(300, 300), false, false, 0, 10, kWhite},
                            {cVector2l(55, 80), true, true, 44, 50, kYellow},
                            {cVector2l(55, 80), false, false, 44, 50, kYellow}};
  for (const tFrame& f : vFrames) {
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, f.mbDown, f.mbTriggered);
    mpImGui->Begin(1.0f / 60);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("hori", 0, 0, 100, 1, data, cVector3f(10, 70, 1), cVector2f(100, 20)),
                    f.mfValue);
    // From 0 at the bottom to 1 at the top of a 20 x 100 slider at (200, 20): the knob is 20
    // long here, T = 80, and 0.25 puts it (1 - 0.25) x 80 = 60 below the top.
    mpImGui->DoSliderVertical("vert", 0.25f, 0, 1, 0.1f, data, cVector3f(200, 20, 1), cVector2f(20, 100));
    mpImGui->End();
    Present();
    const int x = f.mlKnobLeft;
    ExpectProbes({{x + 2, 71, kRed},
                  {x + 7, 88, kRed},
                  {x + 12, 80, f.mBack},
                  {x == 10 ? 8 : x - 3, 80, x == 10 ? kBlue : f.mBack},
                  {12, 72, x == 10 ? kRed : f.mBack},
                  {107, 88, f.mBack},
                  {112, 80, kBlue},
                  {60, 92, kBlue}},
                 "horizontal");
    ExpectProbes({{205, 82, kRed}, {215, 98, kRed}, {210, 77, kWhite}, {210, 22, kWhite}, {210, 102, kWhite}, {210, 122, kBlue}},
                 "vertical");
  }
}

// A slider's knob overlays on screen: with the mouse over the knob's middle (within half its
// length of its centre) the hover picture covers the knob; pressed there, the pressed picture does;
// with the mouse on the slider away from the knob neither shows. A 100 x 20 slider at (10, 70)
// holding 0: the 10-long knob from x 10 to 19, its centre at 15.
TEST_F(ImGuiWidgetWindowTest, SliderKnobShowsItsHoverAndPressedPictures) {
  WritePicture("slider_knob_plain.tga", 10, 20, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 10);
  WritePicture("slider_knob_hover.tga", 10, 20, cColor(0, 1, 0, 1), cColor(0, 1, 0, 1), 10);
  WritePicture("slider_knob_pressed.tga", 10, 20, cColor(1, 1, 0, 1), cColor(1, 1, 0, 1), 10);
  AddFolder();
  cImGuiSliderData data;
  data.mColorBase = cColor(1, 1, 1, 1);
  data.mGfxButton.SetFile("slider_knob_plain.tga");
  data.mGfxButtonInFocus.SetFile("slider_knob_hover.tga");
  data.mGfxButtonTriggered.SetFile("slider_knob_pressed.tga");
  data.mbUseButtonInFocusGfx = true;
  data.mbUseButtonTriggeredGfx = true;
  struct tFrame {
    int mlMouseX;
    bool mbDown, mbTriggered;
    tPixel mKnob;
  };
  const tFrame vFrames[] = {{15, false, false, kGreen}, {15, true, true, kYellow}, {60, false, false, kRed}};
  int lFrame = 0;
  for (const tFrame& f : vFrames) {
    SCOPED_TRACE(lFrame++);
    mpImGui->SendMousePosition(cVector2l(f.mlMouseX, 80), cVector2l(1, 0));
    mpImGui->SendMousePosition(cVector2l(f.mlMouseX, 80), cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, f.mbDown, f.mbTriggered);
    mpImGui->Begin(1.0f / 60);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("knob", 0, 0, 100, 1, data, cVector3f(10, 70, 1), cVector2f(100, 20)),
                    0);
    mpImGui->End();
    Present();
    ExpectProbes({{10, 70, f.mKnob}, {19, 89, f.mKnob}, {20, 80, kWhite}, {9, 80, kBlue}}, "knob");
  }
}

// A multi-toggle on screen: its cells side by side with the spacing between them, the selected
// one in the triggered colour; a clicked cell is returned at once and shows as selected from the
// next frame, the click's frame still drawing the selection it started with.
TEST_F(ImGuiWidgetWindowTest, MultiToggleShowsTheSelectedCellTriggeredFromTheFrameAfterTheClick) {
  cImGuiButtonData data;
  data.mColorBase = cColor(0, 1, 0, 1);
  data.mbUseTriggeredColor = true;
  data.mColorTriggered = cColor(1, 0, 0, 1);
  data.mbUseInFocusColor = false;
  data.mbUseTriggeredAndInFocusColor = false;
  struct tFrame {
    cVector2l mvMouse;
    bool mbDown, mbTriggered;
    int mlResult;
    tPixel mvCells[3];
  };
  // Three cells in 100 x 20 at (10, 100) with 5 between: (100 - 2 x 5) / 3 = 30 wide, at x 10,
  // 45 and 80.
  const tFrame vFrames[] = {{cVector2l(300, 300), false, false, 0, {kRed, kGreen, kGreen}},
                            {cVector2l(95, 110), true, true, 2, {kRed, kGreen, kGreen}},
                            {cVector2l(95, 110), false, false, 2, {kGreen, kGreen, kRed}}};
  for (const tFrame& f : vFrames) {
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, f.mbDown, f.mbTriggered);
    for (const char16_t* s : {u"", u"", u""}) mpImGui->AddItemString(s);
    mpImGui->Begin(1.0f / 60);
    EXPECT_EQ(mpImGui->DoMultiToggle("grid", 0, 0, cVector2f(5, 0), data, cVector3f(10, 100, 1), cVector2f(100, 20)),
              f.mlResult);
    mpImGui->End();
    Present();
    ExpectProbes({{11, 101, f.mvCells[0]},
                  {38, 118, f.mvCells[0]},
                  {46, 101, f.mvCells[1]},
                  {73, 118, f.mvCells[1]},
                  {81, 101, f.mvCells[2]},
                  {108, 118, f.mvCells[2]},
                  {42, 110, kBlue},
                  {77, 110, kBlue},
                  {111, 110, kBlue},
                  {60, 121, kBlue}},
                 "cells");
  }
}

// A multi-select on screen: both arrows at the left arrow picture's size (the right one's own
// picture is smaller) against its ends and centred in height, and the hover picture over the
// arrow on the mouse's side of the centre.
TEST_F(ImGuiWidgetWindowTest, MultiSelectArrowsStandAtItsEndsAndTheMouseSideLightsUp) {
  WritePicture("select_left810.tga", 8, 10, cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), 8);
  WritePicture("select_right44.tga", 4, 4, cColor(0, 1, 0, 1), cColor(0, 1, 0, 1), 4);
  WritePicture("select_hover.tga", 8, 10, cColor(1, 1, 0, 1), cColor(1, 1, 0, 1), 8);
  AddFolder();
  cImGuiMultiSelectData data;
  data.mbUseBackgroundGfx = false;
  data.mColorBase = cColor(1, 1, 1, 1);
  data.mGfxArrowLeft.SetFile("select_left810.tga");
  data.mGfxArrowRight.SetFile("select_right44.tga");
  data.mGfxArrowLeftInFocus.SetFile("select_hover.tga");
  data.mGfxArrowRightInFocus.SetFile("select_hover.tga");
  struct tFrame {
    cVector2l mvMouse;
    tPixel mLeft, mRight;
  };
  // 100 x 20 at (10, 140), centre x 60: the 8 x 10 arrows at (10, 145) and (102, 145).
  const tFrame vFrames[] = {{cVector2l(300, 300), kRed, kGreen},
                            {cVector2l(80, 150), kRed, kYellow},
                            {cVector2l(30, 150), kYellow, kGreen}};
  for (const tFrame& f : vFrames) {
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->SendMousePosition(f.mvMouse, cVector2l(1, 0));
    mpImGui->AddItemString(u"");
    mpImGui->AddItemString(u"");
    mpImGui->Begin(1.0f / 60);
    EXPECT_EQ(mpImGui->DoMultiSelect("select", 0, data, cVector3f(10, 140, 1), cVector2f(100, 20)), 0);
    mpImGui->End();
    Present();
    ExpectProbes({{10, 145, f.mLeft},
                  {17, 154, f.mLeft},
                  {102, 145, f.mRight},
                  {109, 154, f.mRight},
                  {18, 150, kBlue},
                  {101, 150, kBlue},
                  {13, 144, kBlue},
                  {105, 155, kBlue},
                  {60, 150, kBlue}},
                 "arrows");
  }
}

// A multi-select's text on screen: the item of the selection the frame starts with, centred at
// x 10 + 100 / 2 = 60 (its 16 wide cell from 52 to 67) and y 140 + (20 - 16) / 2 = 142. A click
// right of the centre returns the next item at once, yet that frame still shows "a"; "b" (a clear
// cell over the green background) shows from the next frame.
TEST_F(ImGuiWidgetWindowTest, MultiSelectShowsTheSelectionItStartedTheFrameWith) {
  cImGuiMultiSelectData data;
  data.mFont = WriteBlockFont("select_font");
  data.mFontAlign = eFontAlign_Center;
  data.mColorText = cColor(1, 1, 1, 1);
  data.mbUseBackgroundGfx = true;
  data.mColorBase = cColor(0, 1, 0, 1);
  struct tFrame {
    bool mbClick;
    int mlResult;
    tPixel mText;
  };
  const tFrame vFrames[] = {{false, 0, kWhite}, {true, 1, kWhite}, {false, 1, kGreen}};
  int lFrame = 0;
  for (const tFrame& f : vFrames) {
    SCOPED_TRACE(lFrame++);
    mpImGui->SendMousePosition(cVector2l(90, 150), cVector2l(1, 0));
    mpImGui->SendMousePosition(cVector2l(90, 150), cVector2l(1, 0));
    mpImGui->SendAction(eImGuiAction_MouseLeft, f.mbClick, f.mbClick);
    mpImGui->AddItemStringList(u"a b");
    mpImGui->Begin(1.0f / 60);
    EXPECT_EQ(mpImGui->DoMultiSelect("pick", 0, data, cVector3f(10, 140, 1), cVector2f(100, 20)), f.mlResult);
    mpImGui->End();
    Present();
    ExpectProbes({{52, 142, f.mText}, {67, 142, f.mText}, {52, 157, f.mText}, {67, 157, f.mText}}, "text");
    ExpectProbes({{51, 150, kGreen}, {68, 150, kGreen}, {60, 141, kGreen}, {60, 158, kGreen}, {112, 150, kBlue}},
                 "around the text");
  }
}

}  // namespace
}  // namespace vyke

