// The nine-tile frames widgets draw their borders with, and the set's pointer, drawn by the
// engine's device into the real window and read back at the places the layout rules give.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "tests/engine/gui/GuiSetScreenTest.h"
#include "tests/support/GLTestDevice.h"

namespace vyke {
namespace {

using test::cGLTestDevice;

// Draws a nine-tile frame of the given tiles at its own place and size.
class cFrameWidget : public iWidget {
 public:
  cFrameWidget(cGuiSet* apSet, bool abOutside) : iWidget(eWidgetType_User, apSet, nullptr), mbOutside(abOutside) {}

  cGuiGfxElement* mpBackground = nullptr;
  cGuiGfxElement* mvBorders[4] = {nullptr, nullptr, nullptr, nullptr};
  cGuiGfxElement* mvCorners[4] = {nullptr, nullptr, nullptr, nullptr};
  cVector3f mvOffsetAfter = cVector3f(-1, -1, -1);

 protected:
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override {
    (void)afTimeStep;
    (void)apClipArea;
    DrawBordersAndCorners(mpBackground, mvBorders, mvCorners, GetGlobalPosition(), mvSize, mbOutside);
    mvOffsetAfter = mpSet->GetDrawOffset();
  }

 private:
  bool mbOutside;
};

struct tTile {
  const char* msName;
  cVector2l mvImage;
  cColor mColor;
};

class GuiSetFramesTest : public test::cGuiSetScreenTest {
 protected:
  GuiSetFramesTest() : cGuiSetScreenTest("FramesSet") {}

  // A plain white picture of the size, shown tinted by the colour.
  cGuiGfxElement* Tile(const cVector2l& avSize, const cColor& aColor) {
    std::vector<unsigned char> vWhite(static_cast<size_t>(avSize.x * avSize.y * 4), 255);
    iTexture* pTexture = Device()->CreateTexture("tile", eTextureType_2D, eTextureUsage_Normal);
    pTexture->CreateFromRawData(cVector3l(avSize.x, avSize.y, 1), ePixelFormat_RGBA, vWhite.data());
    mvTextures.emplace_back(pTexture);
    // The texture is the test's; the element goes with the module.
    return mpGui->CreateGfxTexture(pTexture, false, eGuiMaterial_Alpha, aColor, cVector2f(0, 0), cVector2f(1, 1));
  }

  static std::vector<int> ReadPixel(int alX, int alYTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    Device()->ReadPixelsColor(v, cVector2l(alX, alYTop), cVector2l(1, 1));
    return {v[0], v[1], v[2]};
  }
  static std::vector<int> Bytes(const cColor& aColor) {
    return {static_cast<int>(aColor.r * 255 + 0.5f), static_cast<int>(aColor.g * 255 + 0.5f),
            static_cast<int>(aColor.b * 255 + 0.5f)};
  }
  static void ExpectColour(int alX, int alY, const cColor& aColor, const std::string& asWhat) {
    const std::vector<int> vRead = ReadPixel(alX, alY);
    const std::vector<int> vWant = Bytes(aColor);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(vRead[i], vWant[i], 2) << asWhat << " at (" << alX << ", " << alY << ")";
  }

  void RenderFrame() {
    mpSet->DrawAll(1.0f / 60);
    mpSet->Render(nullptr);
  }

  std::vector<std::unique_ptr<iTexture>> mvTextures;
};

const cColor kScreen(0, 0, 1, 1);

// Tiles of different sizes so that each rule's own term shows: the corners LU 6 x 5, RU 7 x 4,
// RD 8 x 6, LD 5 x 7; the borders right 3 wide, left 4 wide, up 2 high, down 3 high.
const tTile kBackground{"background", cVector2l(2, 2), cColor(1, 1, 1, 1)};
const tTile kBorders[4] = {{"right border", cVector2l(3, 2), cColor(1, 0, 0, 1)},
                            {"left border", cVector2l(4, 2), cColor(0, 1, 0, 1)},
                            {"up border", cVector2l(2, 2), cColor(1, 1, 0, 1)},
                            {"down border", cVector2l(2, 3), cColor(1, 0, 1, 1)}};
const tTile kCorners[4] = {{"left-up corner", cVector2l(6, 5), cColor(0, 1, 1, 1)},
                            {"right-up corner", cVector2l(7, 4), cColor(0, 0, 0, 1)},
                            {"right-down corner", cVector2l(8, 6), cColor(1, 0.5f, 0, 1)},
                            {"left-down corner", cVector2l(5, 7), cColor(0.5f, 0, 1, 1)}};

// A rectangle of the screen (x, y, width, height) and what it shows.
struct tArea {
  float mfX, mfY, mfW, mfH;
  cColor mColor;
  const char* msWhat;
};

class GuiSetFramesModeTest : public GuiSetFramesTest {
 protected:
  cFrameWidget* MakeFrame(bool abOutside, const cVector3f& avPos, const cVector2f& avSize) {
    auto* pFrame = new cFrameWidget(mpSet, abOutside);
    mpSet->AddWidget(pFrame, nullptr);
    pFrame->SetPosition(avPos);
    pFrame->SetSize(avSize);
    pFrame->mpBackground = Tile(kBackground.mvImage, kBackground.mColor);
    for (int i = 0; i < 4; ++i) {
      pFrame->mvBorders[i] = Tile(kBorders[i].mvImage, kBorders[i].mColor);
      pFrame->mvCorners[i] = Tile(kCorners[i].mvImage, kCorners[i].mColor);
    }
    return pFrame;
  }

  // An area of whole pixels covers exactly the pixels whose centres lie inside it: its first and
  // last pixel on both axes show its colour, and so does its middle.
  static void ExpectAreas(const std::vector<tArea>& avAreas) {
    for (const tArea& area : avAreas) {
      const int lX0 = static_cast<int>(area.mfX), lY0 = static_cast<int>(area.mfY);
      const int lX1 = static_cast<int>(area.mfX + area.mfW) - 1, lY1 = static_cast<int>(area.mfY + area.mfH) - 1;
      ExpectColour(lX0, lY0, area.mColor, area.msWhat);
      ExpectColour(lX1, lY0, area.mColor, area.msWhat);
      ExpectColour(lX0, lY1, area.mColor, area.msWhat);
      ExpectColour(lX1, lY1, area.mColor, area.msWhat);
      ExpectColour((lX0 + lX1) / 2, (lY0 + lY1) / 2, area.mColor, area.msWhat);
    }
  }
};

// Inside: a frame at (40, 40) of 60 x 40 keeps every tile within its rectangle. The background
// is inset by the left-up and right-down corners; the right border stands its active width in from
// the right edge, from under the right-up corner down to the right-down one; the left border runs
// between the left corners; the up and down borders between their corners.
TEST_F(GuiSetFramesModeTest, InsideTheFrameEveryTileKeepsToItsCornersAndBorders) {
  cFrameWidget* pFrame = MakeFrame(false, cVector3f(40, 40, 0), cVector2f(60, 40));
  RenderFrame();
  const float x = 40, y = 40, w = 60, h = 40;
  ExpectAreas({
      {x + 6, y + 5, w - 8 - 6, h - 6 - 5, kBackground.mColor, "background"},
      {x + w - 3, y + 4, 3, h - 4 - 6, kBorders[0].mColor, "right border"},
      {x, y + 5, 4, h - 5 - 7, kBorders[1].mColor, "left border"},
      {x + 6, y, w - 6 - 7, 2, kBorders[2].mColor, "up border"},
      {x + 5, y + h - 3, w - 8 - 5, 3, kBorders[3].mColor, "down border"},
      {x, y, 6, 5, kCorners[0].mColor, "left-up corner"},
      {x + w - 7, y, 7, 4, kCorners[1].mColor, "right-up corner"},
      {x + w - 8, y + h - 6, 8, 6, kCorners[2].mColor, "right-down corner"},
      {x, y + h - 7, 5, 7, kCorners[3].mColor, "left-down corner"},
  });
  // Between the background (inset by the right-down corner's 8) and the right border (3 wide) the
  // screen shows through.
  ExpectColour(static_cast<int>(x + w - 5), static_cast<int>(y + 20), kScreen, "gap left of the right border");
  // Outside the rectangle nothing is drawn.
  ExpectColour(static_cast<int>(x - 2), static_cast<int>(y + 20), kScreen, "left of the frame");
  ExpectColour(static_cast<int>(x + 20), static_cast<int>(y + h + 2), kScreen, "below the frame");
  EXPECT_EQ(pFrame->mvOffsetAfter, cVector3f(0, 0, 0));
}

// Outside: the background fills the rectangle at (180, 60) of 60 x 40 and the tiles lie around
// it. The left border and the left-up corner stand the corner's active width out; the left border
// keeps its own width of 4, so 2 pixels of screen show between it and the background, as between
// the up border (2 high, placed the corner's 5 up) and the background.
TEST_F(GuiSetFramesModeTest, OutsideTheFrameTheTilesSurroundTheBackground) {
  cFrameWidget* pFrame = MakeFrame(true, cVector3f(180, 60, 0), cVector2f(60, 40));
  RenderFrame();
  const float x = 180, y = 60, w = 60, h = 40;
  ExpectAreas({
      {x, y, w, h, kBackground.mColor, "background"},
      {x + w, y, 3, h, kBorders[0].mColor, "right border"},
      {x - 6, y, 4, h, kBorders[1].mColor, "left border"},
      {x, y - 5, w, 2, kBorders[2].mColor, "up border"},
      {x, y + h, w, 3, kBorders[3].mColor, "down border"},
      {x - 6, y - 5, 6, 5, kCorners[0].mColor, "left-up corner"},
      {x + w, y - 4, 7, 4, kCorners[1].mColor, "right-up corner"},
      {x + w, y + h, 8, 6, kCorners[2].mColor, "right-down corner"},
      {x - 5, y + h, 5, 7, kCorners[3].mColor, "left-down corner"},
  });
  ExpectColour(static_cast<int>(x - 1), static_cast<int>(y + 20), kScreen, "gap right of the left border");
  ExpectColour(static_cast<int>(x + 30), static_cast<int>(y - 2), kScreen, "gap under the up border");
  EXPECT_EQ(pFrame->mvOffsetAfter, cVector3f(0, 0, 0));
}

// A frame without background leaves the middle to what lies under it.
TEST_F(GuiSetFramesModeTest, AFrameWithoutBackgroundLeavesItsMiddleUntouched) {
  cFrameWidget* pFrame = MakeFrame(false, cVector3f(40, 40, 0), cVector2f(60, 40));
  pFrame->mpBackground = nullptr;
  RenderFrame();
  ExpectColour(70, 60, kScreen, "middle");
  ExpectColour(41, 41, kCorners[0].mColor, "left-up corner");
}

// The pointer is drawn at the mouse at its own size, only while the set has the focus and draws the
// mouse.
TEST_F(GuiSetFramesTest, ThePointerIsDrawnAtTheMouseOnlyInTheFocusedSetThatDrawsIt) {
  const cColor kRed(1, 0, 0, 1);
  mpSet->SetCurrentPointer(Tile(cVector2l(5, 7), kRed));
  mpSet->SetMouseZ(500);
  cGuiMessageData move;
  move.mvPos = cVector2f(200, 150);
  mpSet->SendMessage(eGuiMessage_MouseMove, move);
  ASSERT_EQ(mpSet->GetMousePos(), cVector2f(200, 150));

  struct tCase {
    bool mbFocused, mbDrawMouse, mbShown;
  };
  for (const tCase& c : {tCase{true, true, true}, tCase{false, true, false}, tCase{true, false, false}}) {
    SCOPED_TRACE(std::string("focused ") + (c.mbFocused ? "yes" : "no") + ", draws the mouse " +
                 (c.mbDrawMouse ? "yes" : "no"));
    mpGui->SetFocus(c.mbFocused ? mpSet : nullptr);
    mpSet->SetDrawMouse(c.mbDrawMouse);
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    RenderFrame();
    mpSet->ClearDrawQueue();
    ExpectColour(201, 151, c.mbShown ? kRed : kScreen, "pointer's top left");
    ExpectColour(203, 155, c.mbShown ? kRed : kScreen, "pointer's bottom right");
    // 5 wide and 7 high from the mouse.
    ExpectColour(206, 152, kScreen, "right of the pointer");
    ExpectColour(202, 158, kScreen, "below the pointer");
    ExpectColour(198, 152, kScreen, "left of the mouse");
  }
}

}  // namespace
}  // namespace vyke
