// The immediate-mode GUI's widgets over a GUI module with real resources: the queued draws of
// the primitives, focus and presses driven through the context's mouse and actions frame by
// frame, fades and timers on a fixed step, text against a font of known glyph advances, sliders,
// item lists, the passive widgets and a save and load through the engine's saved class data.

#include <functional>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/String.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Glyphs for 32 to 126 with advances in units of the text size: a space is a quarter, 'W' a
// whole one, every other character a half.
class cAdvanceFont : public iFontData {
 public:
  explicit cAdvanceFont(const tString& asName) : iFontData(asName, nullptr) {}
  static float Advance(char16_t c) { return c == u' ' ? 0.25f : (c == u'W' ? 1.0f : 0.5f); }
  bool CreateFromFontFile(const tWString&, int, uint16_t, uint16_t) override { return false; }
  bool CreateFromBitmapFile(const tWString&) override {
    mlFirstChar = 32;
    mlLastChar = 126;
    mfHeight = 1;
    for (int c = mlFirstChar; c <= mlLastChar; ++c) {
      auto pGlyph = std::make_unique<cGlyph>();
      pGlyph->mvSize = cVector2f(0.5f, 1);
      pGlyph->mfAdvance = Advance(static_cast<char16_t>(c));
      mvGlyphs.push_back(std::move(pGlyph));
    }
    return true;
  }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
};

// The width of a text in the advance font at a size x.
float TextWidth(const tWString& asText, float afSizeX) {
  float fW = 0;
  for (char16_t c : asText) fW += cAdvanceFont::Advance(c) * afSizeX;
  return fW;
}

constexpr float kStep = 0.25f;

class ImGuiWidgetTest : public test::GuiModuleFixture {
 protected:
  void BeforeIndex() override {
    mFolder.Write("fonts/adv.fnt", "");
    WriteImage("pics/c46.tga", 4, 6);
    WriteImage("pics/b42.tga", 4, 2);
    WriteImage("pics/fill.tga", 8, 8);
    WriteImage("pics/s26.tga", 2, 6);
  }
  void SetUp() override {
    mDevice.mFontFactory = [](const tString& asName) { return new cAdvanceFont(asName); };
    GuiModuleFixture::SetUp();
    mpSet = mpGui->CreateSet("WidgetSet", nullptr);
    mpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
    mpImGui = mpGui->CreateImGui("Widgets", mpSet);
    mFont = cImGuiFont("fonts/adv.fnt", cVector2f(16, 16));
  }

  // The mouse at a point, moved there this frame (both positions, so the hit test sees it).
  void MouseAt(float afX, float afY) {
    mpImGui->SendMouseVirtualPosition(cVector2f(afX, afY), cVector2f(1, 1));
    mpImGui->SendMouseVirtualPosition(cVector2f(afX, afY), cVector2f(1, 1));
  }
  void MouseStill() { mpImGui->SendMouseVirtualPosition(mpImGui->GetMousePosition(), cVector2f(0, 0)); }
  void Action(eImGuiAction aAction, bool abDown, bool abTriggered) { mpImGui->SendAction(aAction, abDown, abTriggered); }

  const cImGuiGfxObject& LastGfx() const { return mpImGui->GetGfxObjects().back(); }
  size_t GfxNum() const { return mpImGui->GetGfxObjects().size(); }

  cGuiSet* mpSet = nullptr;
  cImGui* mpImGui = nullptr;
  cImGuiFont mFont;
};

void ExpectVec(const cVector2f& aActual, float afX, float afY, const char* asWhat) {
  EXPECT_NEAR(aActual.x, afX, 1e-4f) << asWhat;
  EXPECT_NEAR(aActual.y, afY, 1e-4f) << asWhat;
}

//////////////////////////////////////////////////////////////////////////
// Drawing primitives
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, TiledGfxQueuesOneTilePerUVPeriod) {
  struct tCase {
    cVector2f mvUVMin, mvUVMax;
    eImGuiWrapMode mWrap;
    // Per tile: x offset, width, U min, U max.
    std::vector<std::array<float, 4>> mvTiles;
  };
  const tCase vCases[] = {
      {cVector2f(0, 0), cVector2f(2, 1), eImGuiWrapMode_Wrap, {{0, 50, 0, 1}, {50, 50, 0, 1}}},
      {cVector2f(0.5f, 0), cVector2f(1.5f, 1), eImGuiWrapMode_Wrap, {{0, 50, 0.5f, 1}, {50, 50, 0, 0.5f}}},
      {cVector2f(0, 0), cVector2f(0.5f, 1), eImGuiWrapMode_Wrap, {{0, 100, 0, 0.5f}}},
      // Other modes wrap each end into [0, 1] on its own: 1 stays, 2 becomes 0.
      {cVector2f(0, 0), cVector2f(2, 1), eImGuiWrapMode_Mirror, {{0, 50, 0, 1}, {50, 50, 1, 0}}},
      // Walking down from 1.5 to 0.5: steps 1.5..1 and 1..0.5; the second starts on a whole
      // number, so its start becomes 1.
      {cVector2f(1.5f, 0), cVector2f(0.5f, 1), eImGuiWrapMode_Wrap, {{0, 50, 0.5f, 0}, {50, 50, 1, 0.5f}}},
  };
  for (const tCase& c : vCases) {
    cImGuiGfx gfx;
    gfx.mvUVMin = c.mvUVMin;
    gfx.mvUVMax = c.mvUVMax;
    gfx.mWrapMode = c.mWrap;
    mpImGui->Begin(kStep);
    mpImGui->DrawGfx(gfx, cVector3f(10, 20, 3), cVector2f(100, 40), cColor(1, 0, 0, 1));
    ASSERT_EQ(GfxNum(), c.mvTiles.size()) << c.mvUVMax.x;
    for (size_t i = 0; i < c.mvTiles.size(); ++i) {
      const cImGuiGfxObject& o = mpImGui->GetGfxObjects()[i];
      EXPECT_TRUE(o.mbCustomUVs);
      EXPECT_FLOAT_EQ(o.mvPos.x, 10 + c.mvTiles[i][0]);
      EXPECT_FLOAT_EQ(o.mvPos.y, 20);
      EXPECT_FLOAT_EQ(o.mvPos.z, 3);
      ExpectVec(o.mvSize, c.mvTiles[i][1], 40, "tile size");
      ExpectVec(o.mvUVMin, c.mvTiles[i][2], 0, "uv min");
      ExpectVec(o.mvUVMax, c.mvTiles[i][3], 1, "uv max");
      EXPECT_FLOAT_EQ(o.mColor.r, 1);
      EXPECT_FLOAT_EQ(o.mColor.g, 0);
    }
    mpImGui->End();
  }
}

// Every tile takes the material, the colour and the rotation of the draw, its pivot relative to
// the position passed; the corner colours of the gfx and of the call are left out.
TEST_F(ImGuiWidgetTest, TilesTakeTheDrawsRotationAndColourButNoCornerColours) {
  cImGuiGfx gfx;
  gfx.mvUVMax = cVector2f(2, 2);
  gfx.mMaterial = eGuiMaterial_Additive;
  gfx.mColor = cColor(1, 0.5f, 1, 1);
  gfx.mvOffset = cVector3f(1, 2, 3);
  gfx.mColorCornerTopLeft = cColor(0, 0, 0, 0);
  mpImGui->Begin(kStep);
  mpImGui->SetModRotateAngle(0.5f);
  mpImGui->SetModRotateCustomPivot(true);
  mpImGui->SetModRotatePivot(cVector2f(30, 40));
  mpImGui->DrawGfx(gfx, cVector3f(10, 20, 0), cVector2f(40, 40), cColor(0.5f, 1, 1, 1), cColor(0, 0, 0, 0),
                   cColor(0, 0, 0, 0), cColor(0, 0, 0, 0), cColor(0, 0, 0, 0));
  ASSERT_EQ(GfxNum(), 4u);
  for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) {
    EXPECT_EQ(o.mMaterial, eGuiMaterial_Additive);
    EXPECT_FLOAT_EQ(o.mColor.r, 0.5f);
    EXPECT_FLOAT_EQ(o.mColor.g, 0.5f);
    EXPECT_FLOAT_EQ(o.mfRotationAngle, 0.5f);
    EXPECT_TRUE(o.mbCustomPivot);
    ExpectVec(o.mvPivot, 20, 20, "pivot");
    EXPECT_FLOAT_EQ(o.mvPos.z, 3);
    for (const cColor& c : o.mvCornerColors) EXPECT_FLOAT_EQ(c.a, 1);
  }
  // The four 20 x 20 tiles start at the offset position (11, 22).
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.x, 11);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.y, 22);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[3].mvPos.x, 31);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[3].mvPos.y, 42);
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, FlipsSwapTheUVsAndHugeOrEmptyRangesStayBounded) {
  cImGuiGfx flipped;
  flipped.mbUVFlipH = true;
  mpImGui->Begin(kStep);
  mpImGui->DrawGfx(flipped, cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(LastGfx().mbCustomUVs);
  ExpectVec(LastGfx().mvUVMin, 1, 0, "flipped min");
  ExpectVec(LastGfx().mvUVMax, 0, 1, "flipped max");

  // A UV range of a billion periods is one quad with custom UVs, not a billion tiles.
  cImGuiGfx huge;
  huge.mvUVMax = cVector2f(1e9f, 1);
  size_t lBefore = GfxNum();
  mpImGui->DrawGfx(huge, cVector3f(0, 0, 0), cVector2f(10, 10));
  ASSERT_EQ(GfxNum(), lBefore + 1);
  ExpectVec(LastGfx().mvUVMax, 1e9f, 1, "huge max");
  // Just below the cap it still tiles.
  huge.mvUVMax = cVector2f(static_cast<float>(cImGui::kMaxGfxTilesPerAxis), 1);
  lBefore = GfxNum();
  mpImGui->DrawGfx(huge, cVector3f(0, 0, 0), cVector2f(64, 10));
  EXPECT_EQ(GfxNum(), lBefore + cImGui::kMaxGfxTilesPerAxis);

  test::cLogCapture log;
  cImGuiGfx endless;
  endless.mvUVMax = cVector2f(INFINITY, 1);
  lBefore = GfxNum();
  mpImGui->DrawGfx(endless, cVector3f(0, 0, 0), cVector2f(10, 10));
  cImGuiGfx empty;
  empty.mvUVMax = cVector2f(1, 0);
  mpImGui->DrawGfx(empty, cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_EQ(GfxNum(), lBefore);
  EXPECT_GT(log.CountContaining("not finite"), 0);
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, EmptyFrameHasTwoUnitEdgesAndACentre) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(kStep);
  const cImGuiFrameGfx frame;
  mpImGui->DrawFrame(frame, cVector3f(5, 7, 2), cVector2f(10, 10), cColor(0, 1, 0, 1));
  // Corners, borders and the centre: nine parts, no strips.
  ASSERT_EQ(GfxNum(), 9u);
  const cImGuiGfxObject& centre = LastGfx();
  EXPECT_FLOAT_EQ(centre.mvPos.x, 7);
  EXPECT_FLOAT_EQ(centre.mvPos.y, 9);
  ExpectVec(centre.mvSize, 6, 6, "centre");
  const cImGuiGfxObject& topLeft = mpImGui->GetGfxObjects()[0];
  ExpectVec(topLeft.mvSize, 2, 2, "corner");
  EXPECT_FLOAT_EQ(topLeft.mColor.g, 1);
  // The bottom-right corner sits at (x + W - 2, y + H - 2).
  const cImGuiGfxObject& botRight = mpImGui->GetGfxObjects()[7];
  EXPECT_FLOAT_EQ(botRight.mvPos.x, 13);
  EXPECT_FLOAT_EQ(botRight.mvPos.y, 15);

  // The default size -1 makes the inner sizes negative: no centre.
  mpImGui->DrawFrame(frame, cVector3f(0, 0, 0));
  EXPECT_EQ(GfxNum(), 9u + 8u);
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, FrameCornersTallerThanTheBorderGetABackgroundStrip) {
  mpImGui->Begin(kStep);
  cImGuiFrameGfx frame;
  frame.mGfxCornerTopLeft.SetFile("pics/c46.tga");
  frame.mGfxCornerTopRight.SetFile("pics/c46.tga");
  frame.mGfxBorderTop.SetFile("pics/b42.tga");
  frame.mColorCornerTopLeft = cColor(1, 0, 0, 1);
  frame.mColorCornerBotRight = cColor(0, 0, 1, 1);
  mpImGui->DrawFrame(frame, cVector3f(0, 0, 0), cVector2f(20, 20));
  // Part 4: the strip between the 2-high top border and the 6-high corners.
  const cImGuiGfxObject& strip = mpImGui->GetGfxObjects()[3];
  EXPECT_FLOAT_EQ(strip.mvPos.x, 4);
  EXPECT_FLOAT_EQ(strip.mvPos.y, 2);
  ExpectVec(strip.mvSize, 12, 4, "strip");
  // The frame's corner colours reach its outer corners unchanged, interpolated in between.
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvCornerColors[0].g, 0);
  const cColor mid = strip.mvCornerColors[0];  // at (4, 2): c = 0.2, f = 0.1
  const float f = 0.1f, c = 0.2f;
  const float fLeftR = 1 * (1 - f) + 1 * f, fRightR = 1 * (1 - f) + 0 * f;
  EXPECT_NEAR(mid.r, fLeftR * (1 - c) + fRightR * c, 1e-5f);
  mpImGui->End();
}

// A frame whose 4 x 6 corners stand past its 2-high top and bottom borders and its 2-wide side
// borders: all thirteen parts in their order and places, each with the frame's corner colours
// interpolated at the corners of its own rectangle.
TEST_F(ImGuiWidgetTest, FrameQueuesItsThirteenPartsWithInterpolatedCornerColours) {
  cImGuiFrameGfx frame;
  for (cImGuiGfx* pCorner : {&frame.mGfxCornerTopLeft, &frame.mGfxCornerTopRight, &frame.mGfxCornerBottomRight,
                             &frame.mGfxCornerBottomLeft}) {
    pCorner->SetFile("pics/c46.tga");
  }
  frame.mGfxBorderTop.SetFile("pics/b42.tga");
  frame.mGfxBorderBottom.SetFile("pics/b42.tga");
  frame.mGfxBorderLeft.SetFile("pics/s26.tga");
  frame.mGfxBorderRight.SetFile("pics/s26.tga");
  frame.mColorCornerTopLeft = cColor(1, 0, 0, 1);
  frame.mColorCornerTopRight = cColor(0, 1, 0, 1);
  frame.mColorCornerBotRight = cColor(0, 0, 1, 1);
  frame.mColorCornerBotLeft = cColor(1, 1, 1, 0);
  const float x = 10, y = 20, W = 30, H = 40;
  auto Corner = [&](float afX, float afY) {
    const float f = (afY - y) / H, c = (afX - x) / W;
    const cColor left = frame.mColorCornerTopLeft * (1 - f) + frame.mColorCornerBotLeft * f;
    const cColor right = frame.mColorCornerTopRight * (1 - f) + frame.mColorCornerBotRight * f;
    return left * (1 - c) + right * c;
  };
  // topW = botW = 22, leftH = rightH = 28, every strip 4 high or 2 wide.
  const std::array<float, 4> vParts[] = {
      {10, 20, 4, 6},   {14, 20, 22, 2}, {36, 20, 4, 6},   {14, 22, 22, 4}, {10, 26, 2, 28},
      {38, 26, 2, 28},  {12, 26, 2, 28}, {36, 26, 2, 28},  {10, 54, 4, 6},  {14, 58, 22, 2},
      {36, 54, 4, 6},   {14, 54, 22, 4}, {14, 26, 22, 28},
  };
  mpImGui->Begin(kStep);
  mpImGui->DrawFrame(frame, cVector3f(x, y, 3), cVector2f(W, H), cColor(0.5f, 1, 1, 1));
  ASSERT_EQ(GfxNum(), 13u);
  for (size_t i = 0; i < 13; ++i) {
    const cImGuiGfxObject& o = mpImGui->GetGfxObjects()[i];
    const std::array<float, 4>& r = vParts[i];
    EXPECT_FLOAT_EQ(o.mvPos.x, r[0]) << "part " << i + 1;
    EXPECT_FLOAT_EQ(o.mvPos.y, r[1]) << "part " << i + 1;
    EXPECT_FLOAT_EQ(o.mvPos.z, 3) << "part " << i + 1;
    ExpectVec(o.mvSize, r[2], r[3], ("part " + std::to_string(i + 1)).c_str());
    EXPECT_FLOAT_EQ(o.mColor.r, 0.5f) << "part " << i + 1;
    const cColor vExpected[] = {Corner(r[0], r[1]), Corner(r[0] + r[2], r[1]), Corner(r[0] + r[2], r[1] + r[3]),
                                Corner(r[0], r[1] + r[3])};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(o.mvCornerColors[k].r, vExpected[k].r, 1e-5f) << "part " << i + 1 << " corner " << k;
      EXPECT_NEAR(o.mvCornerColors[k].g, vExpected[k].g, 1e-5f) << "part " << i + 1 << " corner " << k;
      EXPECT_NEAR(o.mvCornerColors[k].b, vExpected[k].b, 1e-5f) << "part " << i + 1 << " corner " << k;
      EXPECT_NEAR(o.mvCornerColors[k].a, vExpected[k].a, 1e-5f) << "part " << i + 1 << " corner " << k;
    }
  }
  // The frame's own corner colours at its three outer corners and the fourth.
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvCornerColors[0].r, 1);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[2].mvCornerColors[1].g, 1);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[10].mvCornerColors[2].b, 1);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[8].mvCornerColors[3].a, 0);

  // Too small a frame: the right border takes its image height, the bottom border its image
  // width, the right strip the image height of the empty background (0), the bottom strip its
  // width (0); no centre.
  const size_t lBefore = GfxNum();
  mpImGui->DrawFrame(frame, cVector3f(0, 0, 0), cVector2f(6, 6));
  ASSERT_EQ(GfxNum() - lBefore, 12u);
  ExpectVec(mpImGui->GetGfxObjects()[lBefore + 5].mvSize, 2, 6, "right border");
  ExpectVec(mpImGui->GetGfxObjects()[lBefore + 7].mvSize, 2, 0, "right strip");
  ExpectVec(mpImGui->GetGfxObjects()[lBefore + 9].mvSize, 4, 2, "bottom border");
  ExpectVec(mpImGui->GetGfxObjects()[lBefore + 11].mvSize, 0, 4, "bottom strip");
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, LinesAreRotatedRectanglesAndStripsNeedTwoVertices) {
  mpImGui->Begin(kStep);
  mpImGui->DrawLine(cVector2f(0, 0), cVector2f(10, 0), 4, 2, cColor(1, 1, 0, 1));
  const cImGuiGfxObject& line = LastGfx();
  EXPECT_FLOAT_EQ(line.mvPos.x, 0);
  EXPECT_FLOAT_EQ(line.mvPos.y, -1);
  EXPECT_FLOAT_EQ(line.mvPos.z, 4);
  ExpectVec(line.mvSize, 10, 2, "line");
  EXPECT_FLOAT_EQ(line.mfRotationAngle,
                  cMath::GetAngleFromPoints2D(cVector2f(0, 0), cVector2f(10, 0)) - 1.5707964f);
  EXPECT_FALSE(line.mbCustomPivot);

  // A line takes its gfx's material and colour but neither its offset nor the rotate modifier.
  {
    cImGuiGfx gfx;
    gfx.mvOffset = cVector3f(5, 5, 5);
    gfx.mColor = cColor(0.5f, 1, 1, 1);
    gfx.mMaterial = eGuiMaterial_Additive;
    mpImGui->SetModRotateAngle(1);
    mpImGui->SetModRotateCustomPivot(true);
    mpImGui->SetModRotatePivot(cVector2f(50, 50));
    mpImGui->DrawLine(cVector2f(0, 0), cVector2f(10, 0), 4, 2, cColor(1, 0.5f, 1, 1), gfx);
    mpImGui->ResetModifiers();
    const cImGuiGfxObject& plain = LastGfx();
    EXPECT_FLOAT_EQ(plain.mvPos.x, 0);
    EXPECT_FLOAT_EQ(plain.mvPos.y, -1);
    EXPECT_FLOAT_EQ(plain.mvPos.z, 4);
    EXPECT_FLOAT_EQ(plain.mfRotationAngle,
                    cMath::GetAngleFromPoints2D(cVector2f(0, 0), cVector2f(10, 0)) - 1.5707964f);
    EXPECT_FALSE(plain.mbCustomPivot);
    EXPECT_EQ(plain.mMaterial, eGuiMaterial_Additive);
    EXPECT_FLOAT_EQ(plain.mColor.r, 0.5f);
    EXPECT_FLOAT_EQ(plain.mColor.g, 0.5f);
  }

  const size_t lBefore = GfxNum();
  mpImGui->AddLineStripVertex(cVector2f(0, 0));
  mpImGui->DrawAndClearLineStrip(1, 2);
  EXPECT_EQ(GfxNum(), lBefore);
  EXPECT_EQ(mpImGui->GetLineStripVertexNum(), 1);
  mpImGui->AddLineStripVertex(cVector2f(0, 20));
  mpImGui->DrawAndClearLineStrip(1, 2);
  ASSERT_EQ(GfxNum(), lBefore + 1);
  EXPECT_FLOAT_EQ(LastGfx().mvSize.x, 20);
  EXPECT_EQ(mpImGui->GetLineStripVertexNum(), 0);
  // A right angle: both segments grow by thickness x 0.275 x |tan(angle / 2)| at the joint.
  for (const cVector2f& v : {cVector2f(0, 0), cVector2f(10, 0), cVector2f(10, 10)}) mpImGui->AddLineStripVertex(v);
  mpImGui->DrawAndClearLineStrip(1, 4);
  const float c = 4 * 0.275f *
                  std::fabs(std::tan(cMath::GetAngleFromPoints2D(cVector2f(1, 0), cVector2f(0, 1)) * 0.5f));
  EXPECT_NEAR(mpImGui->GetGfxObjects()[GfxNum() - 2].mvSize.x, 10 + c, 1e-4f);
  EXPECT_NEAR(LastGfx().mvSize.x, 10 + c, 1e-4f);
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, AlignedGfxUsesTheImageSize) {
  mpImGui->Begin(kStep);
  const cImGuiGfx image("pics/c46.tga");
  mpImGui->DrawAlignedGfx(image, cVector3f(100, 100, 0), eImGuiAlign_BottomRight);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 96);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.y, 94);
  ExpectVec(LastGfx().mvSize, 4, 6, "aligned");
  // The colours go on to the plain draw; a given size stays and a missing one is the image's.
  mpImGui->DrawAlignedGfx(image, cVector3f(100, 100, 0), eImGuiAlign_CenterCenter, cVector2f(10, -1),
                          cColor(0.5f, 1, 1, 1), cColor(0, 1, 1, 1), cColor(1, 0, 1, 1), cColor(1, 1, 0, 1),
                          cColor(1, 1, 1, 0));
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 95);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.y, 97);
  ExpectVec(LastGfx().mvSize, 10, 6, "aligned, width given");
  EXPECT_FLOAT_EQ(LastGfx().mColor.r, 0.5f);
  EXPECT_FLOAT_EQ(LastGfx().mvCornerColors[0].r, 0);
  EXPECT_FLOAT_EQ(LastGfx().mvCornerColors[1].g, 0);
  EXPECT_FLOAT_EQ(LastGfx().mvCornerColors[2].b, 0);
  EXPECT_FLOAT_EQ(LastGfx().mvCornerColors[3].a, 0);
  mpImGui->End();
}

// An animated element takes the frame length and crossfade of the gfx drawn with it, through the
// plain and the tiled draw and a line; the element is shared, so the last gfx drawn decides.
TEST_F(ImGuiWidgetTest, AnimatedElementTakesTheFrameLengthAndCrossfadeOfTheLastGfxDrawn) {
  cImGuiGfx slow("pics/fill.tga");
  slow.mfAnimationTime = 0.5f;
  slow.mbCrossfadeAnimation = true;
  cImGuiGfx fast("pics/fill.tga");
  fast.mfAnimationTime = 0.125f;
  fast.mbCrossfadeAnimation = false;
  cGuiGfxElement* pElement = mpImGui->GetGfxElement(slow);
  ASSERT_NE(pElement, nullptr);
  ASSERT_NE(pElement, mpImGui->GetBlankGfx());
  cGuiGfxAnimation* pAnimation = pElement->CreateAnimtion("loop");
  ASSERT_NE(pAnimation, nullptr);
  struct sCase {
    const char* mpWhat;
    bool mbTiled;
    bool mbLine;
  };
  for (const sCase& c : {sCase{"plain", false, false}, sCase{"tiled", true, false}, sCase{"line", false, true}}) {
    for (const cImGuiGfx* pGfx : {&slow, &fast, &slow}) {
      cImGuiGfx gfx = *pGfx;
      if (c.mbTiled) gfx.mvUVMax = cVector2f(2, 2);
      mpImGui->Begin(kStep);
      const size_t lBefore = GfxNum();
      if (c.mbLine) {
        mpImGui->DrawLine(cVector2f(10, 10), cVector2f(30, 10), 0, 2, cColor(1, 1, 1, 1), gfx);
      } else {
        mpImGui->DrawGfx(gfx, cVector3f(10, 10, 0), cVector2f(8, 8));
      }
      EXPECT_EQ(GfxNum() - lBefore, c.mbTiled ? 4u : 1u) << c.mpWhat;
      mpImGui->End();
      EXPECT_FLOAT_EQ(pAnimation->GetFrameLength(), pGfx->mfAnimationTime) << c.mpWhat;
      EXPECT_EQ(pElement->GetFrameBlending(), pGfx->mbCrossfadeAnimation) << c.mpWhat;
    }
  }
}

//////////////////////////////////////////////////////////////////////////
// Focus and presses
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, FirstOverlappingWidgetTakesTheFocusAndAStillMouseStealsNothing) {
  mpImGui->Begin(kStep);
  mpImGui->End();
  MouseAt(15, 15);
  mpImGui->Begin(kStep);
  mpImGui->DoButton("first", u"", cVector3f(0, 0, 0), cVector2f(20, 20));
  EXPECT_TRUE(mpImGui->PrevInFocus());
  EXPECT_TRUE(mpImGui->PrevBecameInFocus());
  mpImGui->DoButton("second", u"", cVector3f(10, 10, 0), cVector2f(20, 20));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  EXPECT_TRUE(mpImGui->PrevMouseOver());
  mpImGui->End();

  // Still mouse over the second only: the focus stays with the first.
  MouseStill();
  mpImGui->SendMouseVirtualPosition(cVector2f(25, 25), cVector2f(0, 0));
  mpImGui->SendMouseVirtualPosition(cVector2f(25, 25), cVector2f(0, 0));
  mpImGui->Begin(kStep);
  mpImGui->DoButton("first", u"", cVector3f(0, 0, 0), cVector2f(20, 20));
  EXPECT_TRUE(mpImGui->PrevInFocus());
  mpImGui->DoButton("second", u"", cVector3f(10, 10, 0), cVector2f(20, 20));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  mpImGui->End();
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), cString::GetHash64("first"));

  // A click of either button with the mouse still: the focus leaves the first, which the mouse is
  // off, and the second under the mouse takes it; a click on nothing leaves no widget focused.
  const std::pair<eImGuiAction, cVector2f> vClicks[] = {{eImGuiAction_MouseRight, cVector2f(25, 25)},
                                                        {eImGuiAction_MouseLeft, cVector2f(100, 100)}};
  for (const auto& [action, vAt] : vClicks) {
    mpImGui->SendMouseVirtualPosition(vAt, cVector2f(0, 0));
    mpImGui->SendMouseVirtualPosition(vAt, cVector2f(0, 0));
    ASSERT_FALSE(mpImGui->CheckMouseHasMoved());
    Action(action, true, true);
    mpImGui->Begin(kStep);
    mpImGui->DoButton("first", u"", cVector3f(0, 0, 0), cVector2f(20, 20));
    EXPECT_FALSE(mpImGui->PrevInFocus()) << action;
    mpImGui->DoButton("second", u"", cVector3f(10, 10, 0), cVector2f(20, 20));
    EXPECT_EQ(mpImGui->PrevInFocus(), action == eImGuiAction_MouseRight) << action;
    mpImGui->End();
    Action(action, false, false);
  }
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 0u);
}

TEST_F(ImGuiWidgetTest, HitTestIncludesEdgesAndTurnsTheMouseBackAroundThePivot) {
  struct tCase {
    cVector2f mvMouse;
    float mfAngle;
    bool mbInside;
  };
  const float fHalfPi = std::numbers::pi_v<float> / 2;
  const tCase vCases[] = {
      {cVector2f(10, 20), 0, true},     {cVector2f(0, 0), 0, true},          {cVector2f(10.01f, 5), 0, false},
      {cVector2f(5, 20.01f), 0, false}, {cVector2f(-15, 5), fHalfPi, true}, {cVector2f(5, 15), fHalfPi, false},
  };
  for (const tCase& c : vCases) {
    mpImGui->Begin(kStep);
    mpImGui->SetModRotateAngle(c.mfAngle);
    mpImGui->SetModRotateCustomPivot(true);
    mpImGui->SetModRotatePivot(cVector2f(0, 0));
    MouseAt(c.mvMouse.x, c.mvMouse.y);
    EXPECT_EQ(mpImGui->CheckMouseOver(cVector3f(0, 0, 0), cVector2f(10, 20)), c.mbInside)
        << c.mvMouse.x << ", " << c.mvMouse.y << " angle " << c.mfAngle;
    mpImGui->End();
  }
  // Without a custom pivot the mouse turns back around the rectangle's centre (5, 10), and the
  // pivot set earlier plays no part: turned a quarter, the 10 x 20 rectangle covers x -5 to 15
  // and y 5 to 15.
  const tCase vCentreCases[] = {
      {cVector2f(-2, 8), fHalfPi, true},  {cVector2f(14, 12), fHalfPi, true}, {cVector2f(5, 1), fHalfPi, false},
      {cVector2f(5, 19), fHalfPi, false}, {cVector2f(-2, 8), 0, false},
  };
  for (const tCase& c : vCentreCases) {
    mpImGui->Begin(kStep);
    mpImGui->SetModRotatePivot(cVector2f(100, 100));
    mpImGui->SetModRotateCustomPivot(false);
    mpImGui->SetModRotateAngle(c.mfAngle);
    MouseAt(c.mvMouse.x, c.mvMouse.y);
    EXPECT_EQ(mpImGui->CheckMouseOver(cVector3f(0, 0, 0), cVector2f(10, 20)), c.mbInside)
        << c.mvMouse.x << ", " << c.mvMouse.y << " angle " << c.mfAngle << " around the centre";
    mpImGui->End();
  }
  mpImGui->SetShowMouse(false);
  EXPECT_FALSE(mpImGui->CheckMouseOver(cVector3f(0, 0, 0), cVector2f(10, 20)));
}

TEST_F(ImGuiWidgetTest, MouseOnlyPressChecksIgnoreConfirmAndDisabledWidgetsNeverFocus) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("w");
  mpImGui->Begin(kStep);
  Action(eImGuiAction_Confirm, true, true);
  mpImGui->UpdateWidgetFocus("w", cVector3f(0, 0, 0), cVector2f(10, 10));
  ASSERT_TRUE(mpImGui->PrevInFocus());
  EXPECT_FALSE(mpImGui->CheckCurrentWidgetIsPressed("w", false, true));
  EXPECT_FALSE(mpImGui->PrevBecamePressed());
  EXPECT_TRUE(mpImGui->CheckCurrentWidgetIsPressed("w", true, false));
  mpImGui->End();

  // The same id, but without input: no focus and no press.
  mpImGui->Begin(kStep);
  mpImGui->SetModUseInput(false);
  Action(eImGuiAction_Confirm, true, true);
  EXPECT_FALSE(mpImGui->DoButton("w", u"", cVector3f(0, 0, 0), cVector2f(10, 10)));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  EXPECT_TRUE(mpImGui->GetUIMoveTargets().empty());
  mpImGui->End();
}

// An unnamed widget's id is the one that means "nothing in focus": it is never in focus, so a
// confirm press with no widget in focus, or a click on it, presses nothing; named widgets around
// it keep taking the focus as before.
TEST_F(ImGuiWidgetTest, AnUnnamedWidgetIsNeverInFocusNorPressed) {
  // Clicked on the first frame of a fresh context, then a named button beside it.
  MouseAt(5, 5);
  Action(eImGuiAction_MouseLeft, true, true);
  mpImGui->Begin(kStep);
  EXPECT_FALSE(mpImGui->DoButton("", u"", cVector3f(0, 0, 0), cVector2f(10, 10)));
  EXPECT_TRUE(mpImGui->PrevMouseOver());
  EXPECT_FALSE(mpImGui->PrevInFocus());
  mpImGui->End();
  MouseAt(25, 5);
  Action(eImGuiAction_MouseLeft, true, true);
  mpImGui->Begin(kStep);
  EXPECT_TRUE(mpImGui->DoButton("named", u"", cVector3f(20, 0, 0), cVector2f(10, 10)));
  mpImGui->End();

  // No widget in focus and the confirm action pressed.
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("");
  Action(eImGuiAction_Confirm, true, true);
  mpImGui->Begin(kStep);
  mpImGui->UpdateWidgetFocus("", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  EXPECT_FALSE(mpImGui->PrevBecameInFocus());
  EXPECT_FALSE(mpImGui->CheckCurrentWidgetBecamePressed("", true, true));
  EXPECT_FALSE(mpImGui->DoButton("", u"", cVector3f(0, 0, 0), cVector2f(10, 10)));
  EXPECT_FALSE(mpImGui->PrevPressed());
  mpImGui->End();
}

// With input off a button under a clicking mouse gets no mouse-over, no focus and no move target
// and never reports a press, not even on the first frame, yet it still draws: its background and
// text times the disabled colour when its data asks for it, untouched when not. The same clicks
// with input on press it.
TEST_F(ImGuiWidgetTest, AButtonWithoutInputStillDrawsButNeverTakesTheMouse) {
  cImGuiButtonData data;
  data.mFont = mFont;
  data.mColorBase = cColor(0.5f, 1, 1, 1);
  data.mColorText = cColor(1, 0.5f, 1, 1);
  data.mColorDisabled = cColor(0.5f, 0.5f, 0.5f, 0.5f);
  struct tCase {
    const char* mpWhat;
    bool mbUseInput, mbUseDisabledColor;
    cColor mBackground, mText;
  };
  // Colour multiplier (1, 1, 0.5, 1): background = base x multiplier, text = text colour x the
  // multiplier's alpha; both x (0.5, 0.5, 0.5, 0.5) when disabled.
  const tCase vCases[] = {
      {"disabled colour", false, true, cColor(0.25f, 0.5f, 0.25f, 0.5f), cColor(0.5f, 0.25f, 0.5f, 0.5f)},
      {"no disabled colour", false, false, cColor(0.5f, 1, 0.5f, 1), cColor(1, 0.5f, 1, 1)},
      {"input on", true, true, cColor(0.5f, 1, 0.5f, 1), cColor(1, 0.5f, 1, 1)},
  };
  for (const tCase& c : vCases) {
    data.mbUseDisabledColor = c.mbUseDisabledColor;
    for (int lFrame = 0; lFrame < 2; ++lFrame) {
      MouseAt(15, 15);
      Action(eImGuiAction_MouseLeft, true, true);
      mpImGui->Begin(kStep);
      mpImGui->SetModColorMul(cColor(1, 1, 0.5f, 1));
      mpImGui->SetModUseInput(c.mbUseInput);
      EXPECT_EQ(mpImGui->DoButton("b", u"ok", data, cVector3f(10, 10, 0), cVector2f(20, 20)), c.mbUseInput)
          << c.mpWhat << " frame " << lFrame;
      EXPECT_EQ(mpImGui->PrevMouseOver(), c.mbUseInput) << c.mpWhat;
      EXPECT_EQ(mpImGui->PrevInFocus(), c.mbUseInput) << c.mpWhat;
      EXPECT_EQ(mpImGui->GetUIMoveTargets().size(), c.mbUseInput ? 1u : 0u) << c.mpWhat;
      ASSERT_GE(GfxNum(), 1u) << c.mpWhat;
      ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u) << c.mpWhat;
      const cColor& bg = mpImGui->GetGfxObjects()[0].mColor;
      const cColor& text = mpImGui->GetFontObjects()[0].mColor;
      EXPECT_EQ((std::array<float, 4>{bg.r, bg.g, bg.b, bg.a}),
                (std::array<float, 4>{c.mBackground.r, c.mBackground.g, c.mBackground.b, c.mBackground.a}))
          << c.mpWhat << " background";
      EXPECT_EQ((std::array<float, 4>{text.r, text.g, text.b, text.a}),
                (std::array<float, 4>{c.mText.r, c.mText.g, c.mText.b, c.mText.a}))
          << c.mpWhat << " text";
      mpImGui->End();
      Action(eImGuiAction_MouseLeft, false, false);
    }
    mpImGui->ClearStates();
  }
}

// Each widget that takes input leaves one UI-move target: its rectangle grown by the expansion
// modifiers in units of its own size and cut to whole pixels, with the current wrap mode, group
// flags and its id; a widget with the UI position switched off leaves none.
TEST_F(ImGuiWidgetTest, UIMoveTargetsTakeTheExpansionWrapAndGroupOfTheirFrame) {
  struct tCase {
    const char* mpName;
    float mfLeft, mfRight, mfTop, mfBottom;
    bool mbUseUIPos;
    // x, y, w, h of the target.
    std::array<int, 4> mvRect;
  };
  // A 10 x 20 widget at (100.5, 50.5): x - 10 l, y - 20 t, 10 (l + r + 1), 20 (t + b + 1).
  const tCase vCases[] = {
      {"plain", 0, 0, 0, 0, true, {100, 50, 10, 20}},
      {"wide", 0.5f, 1, 0, 0, true, {95, 50, 25, 20}},
      {"tall", 0, 0, 0.25f, 0.75f, true, {100, 45, 10, 40}},
      {"both", 0.33f, 0, 0.33f, 0.33f, true, {97, 43, 13, 33}},
      {"off", 1, 1, 1, 1, false, {}},
  };
  mpImGui->SetShowMouse(false);
  for (const tCase& c : vCases) {
    mpImGui->Begin(kStep);
    mpImGui->SetUIMoveWrapMode(eImGuiWrap_X);
    mpImGui->SetUIMoveGroupFlags(6);
    mpImGui->SetModUISizeHoriExpansion(c.mfLeft, c.mfRight);
    mpImGui->SetModUISizeVertExpansion(c.mfTop, c.mfBottom);
    mpImGui->SetModUseUIPos(c.mbUseUIPos);
    mpImGui->UpdateWidgetFocus(c.mpName, cVector3f(100.5f, 50.5f, 0), cVector2f(10, 20));
    const std::vector<cImGuiUIMoveTarget>& vTargets = mpImGui->GetUIMoveTargets();
    if (!c.mbUseUIPos) {
      EXPECT_TRUE(vTargets.empty()) << c.mpName;
    } else {
      ASSERT_EQ(vTargets.size(), 1u) << c.mpName;
      const cImGuiUIMoveTarget& t = vTargets[0];
      EXPECT_EQ((std::array<int, 4>{t.x, t.y, t.w, t.h}), c.mvRect) << c.mpName;
      EXPECT_EQ(t.mWrapMode, eImGuiWrap_X) << c.mpName;
      EXPECT_EQ(t.mlGroupFlags, 6) << c.mpName;
      EXPECT_EQ(t.mlId, cString::GetHash64(c.mpName)) << c.mpName;
    }
    mpImGui->End();
  }
}

// On the very first frame the first widget takes the focus; a moving mouse takes it off the
// widget it leaves and gives it to the one it enters; while the mouse focus is locked the focused
// widget keeps it under a moving mouse; SetFocus with no name leaves no widget focused.
TEST_F(ImGuiWidgetTest, FocusByTheFirstRunTheMovingMouseAndTheLock) {
  mpImGui->SendMouseVirtualPosition(cVector2f(500, 500), cVector2f(0, 0));
  mpImGui->SendMouseVirtualPosition(cVector2f(500, 500), cVector2f(0, 0));
  mpImGui->Begin(kStep);
  mpImGui->UpdateWidgetFocus("a", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(mpImGui->PrevInFocus());
  EXPECT_FALSE(mpImGui->PrevMouseOver());
  mpImGui->UpdateWidgetFocus("b", cVector3f(20, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  mpImGui->End();

  MouseAt(25, 5);
  mpImGui->Begin(kStep);
  mpImGui->UpdateWidgetFocus("a", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  EXPECT_TRUE(mpImGui->PrevWasInFocus());
  mpImGui->UpdateWidgetFocus("b", cVector3f(20, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(mpImGui->PrevInFocus());
  EXPECT_TRUE(mpImGui->PrevBecameInFocus());
  mpImGui->LockMouseFocus();
  mpImGui->End();

  // Locked for this frame: the mouse moves onto a, b keeps the focus.
  MouseAt(5, 5);
  mpImGui->Begin(kStep);
  EXPECT_TRUE(mpImGui->MouseFocusIsLocked());
  mpImGui->UpdateWidgetFocus("a", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  mpImGui->UpdateWidgetFocus("b", cVector3f(20, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(mpImGui->PrevInFocus());
  mpImGui->End();

  MouseAt(5, 5);
  mpImGui->Begin(kStep);
  EXPECT_FALSE(mpImGui->MouseFocusIsLocked());
  mpImGui->UpdateWidgetFocus("a", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(mpImGui->PrevInFocus());
  mpImGui->UpdateWidgetFocus("b", cVector3f(20, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  mpImGui->End();

  mpImGui->SetFocus("");
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 0u);
}

// The mouse counts as moved only when its squared movement exceeds 0.001: a hovered widget takes
// the focus from the focused one for a movement of 0.0317 (squared 0.001005), not for 0.0316
// (squared 0.000999).
TEST_F(ImGuiWidgetTest, AMouseMovementCountsOnlyAboveTheThreshold) {
  mpImGui->Begin(kStep);
  mpImGui->End();
  struct tCase {
    float mfRel;
    bool mbMoved;
  };
  const tCase vCases[] = {{0.0316f, false}, {0.0317f, true}};
  for (const tCase& c : vCases) {
    mpImGui->SetFocus("a");
    mpImGui->SendMouseVirtualPosition(cVector2f(25, 5), cVector2f(0, 0));
    mpImGui->SendMouseVirtualPosition(cVector2f(25, 5), cVector2f(0, c.mfRel));
    EXPECT_EQ(mpImGui->CheckMouseHasMoved(), c.mbMoved) << c.mfRel;
    mpImGui->Begin(kStep);
    mpImGui->UpdateWidgetFocus("a", cVector3f(0, 0, 0), cVector2f(10, 10));
    mpImGui->UpdateWidgetFocus("b", cVector3f(20, 0, 0), cVector2f(10, 10));
    EXPECT_EQ(mpImGui->PrevInFocus(), c.mbMoved) << c.mfRel;
    mpImGui->End();
  }
}

// SetFocus forgets the last move: after a move right from a to c, a set focus on b and a move
// left search from b (reaching c) instead of going back to a, where the last move came from.
TEST_F(ImGuiWidgetTest, SetFocusForgetsWhereTheLastMoveCameFrom) {
  mpImGui->SetShowMouse(false);
  auto frame = [&](eImGuiAction aAction) {
    mpImGui->Begin(kStep);
    mpImGui->UpdateWidgetFocus("a", cVector3f(0, 0, 0), cVector2f(10, 10));
    mpImGui->UpdateWidgetFocus("c", cVector3f(50, 0, 0), cVector2f(10, 10));
    mpImGui->UpdateWidgetFocus("b", cVector3f(100, 0, 0), cVector2f(10, 10));
    mpImGui->SendAction(aAction, true, true);
    mpImGui->End();
  };
  mpImGui->SetFocus("a");
  frame(eImGuiAction_Right);
  ASSERT_EQ(mpImGui->GetFocusedWidgetId(), cString::GetHash64("c"));
  mpImGui->SetFocus("b");
  frame(eImGuiAction_Left);
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), cString::GetHash64("c"));
}

// The trigger variable a press sets stays 1 while nothing reads the press off again, and the
// first frame the held check finds it released clears it.
TEST_F(ImGuiWidgetTest, TriggerVariableStaysSetUntilTheHeldCheckSeesTheRelease) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("w");
  mpImGui->Begin(kStep);
  Action(eImGuiAction_MouseLeft, true, true);
  mpImGui->UpdateWidgetFocus("w", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(mpImGui->CheckCurrentWidgetBecamePressed("w", false, true));
  EXPECT_TRUE(mpImGui->PrevPressed());
  EXPECT_TRUE(mpImGui->PrevBecamePressed());
  mpImGui->End();
  for (int i = 0; i < 2; ++i) {
    mpImGui->Begin(kStep);
    mpImGui->UpdateWidgetFocus("w", cVector3f(0, 0, 0), cVector2f(10, 10));
    EXPECT_FALSE(mpImGui->CheckCurrentWidgetBecamePressed("w", false, true));
    EXPECT_EQ(mpImGui->GetStateInt("w$trig", -1), 1) << "frame " << i;
    mpImGui->End();
  }
  // Held: true; released: false, and the variable is back at 0.
  mpImGui->Begin(kStep);
  Action(eImGuiAction_MouseLeft, true, false);
  mpImGui->UpdateWidgetFocus("w", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(mpImGui->CheckCurrentWidgetIsPressed("w", false, true));
  EXPECT_EQ(mpImGui->GetStateInt("w$trig", -1), 1);
  mpImGui->End();
  mpImGui->Begin(kStep);
  mpImGui->UpdateWidgetFocus("w", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(mpImGui->CheckCurrentWidgetIsPressed("w", false, true));
  EXPECT_EQ(mpImGui->GetStateInt("w$trig", -1), 0);
  mpImGui->End();
}

//////////////////////////////////////////////////////////////////////////
// Buttons and check boxes
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, ButtonReportsThePressOnceRepeatButtonWhileHeld) {
  cImGuiButtonData data;
  data.mbUseTriggeredColor = true;
  data.mColorTriggered = cColor(1, 0, 0, 1);
  data.mColorBase = cColor(0, 0, 1, 1);
  struct tFrame {
    cVector2f mvMouse;
    bool mbDown, mbTriggered;
    bool mbButton, mbRepeat;
  };
  // Press on the buttons, hold, hold after moving off both (focus goes), release.
  const tFrame vFrames[] = {
      {cVector2f(5, 5), true, true, true, false},   {cVector2f(5, 5), true, false, false, false},
      {cVector2f(6, 6), true, false, false, false}, {cVector2f(300, 300), true, false, false, false},
      {cVector2f(5, 5), false, false, false, false},
  };
  const tFrame vRepeat[] = {
      {cVector2f(105, 5), true, true, false, true},   {cVector2f(105, 5), true, false, false, true},
      {cVector2f(106, 6), true, false, false, true},  {cVector2f(300, 300), true, false, false, false},
      {cVector2f(105, 5), false, false, false, false},
  };
  for (int i = 0; i < 5; ++i) {
    MouseAt(vFrames[i].mvMouse.x, vFrames[i].mvMouse.y);
    Action(eImGuiAction_MouseLeft, vFrames[i].mbDown, vFrames[i].mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoButton("b", u"", data, cVector3f(0, 0, 0), cVector2f(50, 20)), vFrames[i].mbButton)
        << "frame " << i;
    // The triggered look while held in focus.
    const bool bLook = vFrames[i].mbDown && i < 3;
    EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.r, bLook ? 1.0f : 0.0f) << "frame " << i;
    mpImGui->End();
  }
  for (int i = 0; i < 5; ++i) {
    MouseAt(vRepeat[i].mvMouse.x, vRepeat[i].mvMouse.y);
    Action(eImGuiAction_MouseLeft, vRepeat[i].mbDown, vRepeat[i].mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoRepeatButton("r", u"", data, cVector3f(100, 0, 0), cVector2f(50, 20)), vRepeat[i].mbRepeat)
        << "frame " << i;
    mpImGui->End();
  }
}

// A focused repeat button answers the Confirm action as it does the mouse: true on the frame it
// is triggered and every frame it stays down, false once it is up.
TEST_F(ImGuiWidgetTest, RepeatButtonRepeatsWhileConfirmIsHeld) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("r");
  struct tFrame {
    bool mbDown, mbTriggered, mbResult;
  };
  const tFrame vFrames[] = {{true, true, true}, {true, false, true}, {true, false, true}, {false, false, false}};
  for (size_t i = 0; i < std::size(vFrames); ++i) {
    Action(eImGuiAction_Confirm, vFrames[i].mbDown, vFrames[i].mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoRepeatButton("r", u"", cVector3f(0, 0, 0), cVector2f(50, 20)), vFrames[i].mbResult)
        << "frame " << i;
    mpImGui->End();
  }
  Action(eImGuiAction_Confirm, false, false);
}

// A focused push button answers Confirm as it does the mouse: true on the frame it is triggered
// only, and the triggered colour while Confirm stays down.
TEST_F(ImGuiWidgetTest, ButtonIsPressedAndHeldByConfirm) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("b");
  cImGuiButtonData data;
  data.mbUseTriggeredColor = true;
  data.mColorTriggered = cColor(1, 0, 0, 1);
  data.mColorBase = cColor(0, 0, 1, 1);
  struct tFrame {
    bool mbDown, mbTriggered, mbResult, mbLook;
  };
  const tFrame vFrames[] = {
      {false, false, false, false}, {true, true, true, true}, {true, false, false, true}, {false, false, false, false}};
  for (size_t i = 0; i < std::size(vFrames); ++i) {
    Action(eImGuiAction_Confirm, vFrames[i].mbDown, vFrames[i].mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoButton("b", u"", data, cVector3f(0, 0, 0), cVector2f(50, 20)), vFrames[i].mbResult)
        << "frame " << i;
    ASSERT_GE(GfxNum(), 1u);
    EXPECT_EQ(mpImGui->GetGfxObjects()[0].mColor, vFrames[i].mbLook ? data.mColorTriggered : data.mColorBase)
        << "frame " << i;
    mpImGui->End();
  }
  Action(eImGuiAction_Confirm, false, false);
}

TEST_F(ImGuiWidgetTest, ToggleFollowsPressesAndResetsWithANewDefault) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("t");
  auto Frame = [&](bool abDefault, bool abPress) {
    Action(eImGuiAction_Confirm, abPress, abPress);
    mpImGui->Begin(kStep);
    const bool bResult = mpImGui->DoToggleButton("t", u"", abDefault, cVector3f(0, 0, 0), cVector2f(10, 10));
    mpImGui->End();
    return bResult;
  };
  EXPECT_FALSE(Frame(false, false));
  EXPECT_TRUE(Frame(false, true));
  EXPECT_TRUE(Frame(false, false));
  EXPECT_FALSE(Frame(false, true));
  EXPECT_TRUE(Frame(true, false));  // the default turned true
  EXPECT_TRUE(Frame(true, false));
}

// A check box keeps its state over frames and takes a changed default as its new state, both
// ways; presses flip it between.
TEST_F(ImGuiWidgetTest, CheckBoxFollowsPressesAndResetsWithANewDefault) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("c");
  auto Frame = [&](bool abDefault, bool abPress) {
    Action(eImGuiAction_Confirm, abPress, abPress);
    mpImGui->Begin(kStep);
    const bool bResult = mpImGui->DoCheckBox("c", u"", abDefault, cVector3f(0, 0, 0), cVector2f(10, 10));
    mpImGui->End();
    Action(eImGuiAction_Confirm, false, false);
    return bResult;
  };
  EXPECT_FALSE(Frame(false, false));
  EXPECT_TRUE(Frame(true, false));  // the default turned true
  EXPECT_FALSE(Frame(true, true));
  EXPECT_FALSE(Frame(true, false));
  EXPECT_TRUE(Frame(true, true));
  EXPECT_FALSE(Frame(false, false));  // the default turned false
  EXPECT_FALSE(Frame(false, false));
}

TEST_F(ImGuiWidgetTest, CheckBoxTogglesAndDisabledColourMultipliesBackgroundAndText) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("c");
  cImGuiCheckBoxData data;
  data.mbUseBackgroundGfx = true;
  data.mFont = mFont;
  data.mColorBase = cColor(0.5f, 1, 1, 1);
  data.mColorText = cColor(1, 0.5f, 1, 1);
  data.mColorDisabled = cColor(0.5f, 0.5f, 0.5f, 1);
  Action(eImGuiAction_Confirm, true, true);
  mpImGui->Begin(kStep);
  EXPECT_TRUE(mpImGui->DoCheckBox("c", u"x", false, data, cVector3f(0, 0, 0), cVector2f(40, 20)));
  // Background, box (0 x 0 without a file) and the check overlay.
  ASSERT_EQ(GfxNum(), 3u);
  ExpectVec(mpImGui->GetGfxObjects()[1].mvSize, 0, 0, "box");
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[1].mvPos.x, 40);
  mpImGui->End();

  mpImGui->Begin(kStep);
  mpImGui->SetModUseInput(false);
  EXPECT_TRUE(mpImGui->DoCheckBox("c", u"x", false, data, cVector3f(0, 0, 0), cVector2f(40, 20)));
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.r, 0.25f);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.g, 0.5f);
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mColor.r, 0.5f);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mColor.g, 0.25f);
  mpImGui->End();
}

// A clipped button text scrolls only under the focus look: the frame the focus goes it is back at
// its start, with its clock set back to the start delay (and stepped on by that frame), so a new
// focus waits the delay again. The text starts after the left padding.
TEST_F(ImGuiWidgetTest, ClippedButtonTextSnapsBackWhenTheFocusGoes) {
  mpImGui->SetShowMouse(false);
  cImGuiButtonData data;
  data.mFont = mFont;
  data.mbClipText = true;
  data.mfClipAreaPaddingLeft = 2;
  data.mfClipAreaPaddingRight = 6;
  data.mfScrollSpeed = 8;
  data.mfScrollStartDelay = 0.5f;
  // "abcdef" is 48 wide in 40 - 8 = 32: offsets clamp(8 t, 0, 16) from t = -0.5 by 0.25.
  struct tFrame {
    bool mbFocused;
    float mfOffset;
  };
  const tFrame vFrames[] = {{true, 0}, {true, 0}, {true, 0}, {true, 2}, {true, 4},
                            {false, 0}, {true, 0}, {true, 0}, {true, 2}, {true, 4}};
  for (size_t i = 0; i < std::size(vFrames); ++i) {
    mpImGui->SetFocus(vFrames[i].mbFocused ? "s" : "");
    mpImGui->Begin(kStep);
    mpImGui->DoButton("s", u"abcdef", data, cVector3f(10, 0, 0), cVector2f(40, 20));
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.x, 12 - vFrames[i].mfOffset) << "frame " << i;
    ASSERT_EQ(mpImGui->GetDrawEntries().size(), 4u);
    EXPECT_EQ(mpImGui->GetDrawEntries()[1].mType, eImGuiObjectType_ClipAreaBegin);
    EXPECT_EQ(mpImGui->GetDrawEntries()[3].mType, eImGuiObjectType_ClipAreaEnd);
    mpImGui->End();
  }
}

// A scrolling text is clipped to the button less its paddings, full height, and runs from the
// left padding whatever the data's alignment; the held Confirm action gives a focused button its
// triggered look as the mouse button does.
TEST_F(ImGuiWidgetTest, ScrollingButtonTextIsClippedToThePaddedAreaAndLeftAligned) {
  mpImGui->SetShowMouse(false);
  cImGuiButtonData data;
  data.mFont = mFont;
  data.mbClipText = true;
  data.mfClipAreaPaddingLeft = 2;
  data.mfClipAreaPaddingRight = 6;
  data.mfScrollSpeed = 8;
  data.mfScrollStartDelay = 0;
  data.mbUseTriggeredColor = true;
  data.mColorBase = cColor(0, 0, 1, 1);
  data.mColorTriggered = cColor(1, 0, 0, 1);
  for (eFontAlign align : {eFontAlign_Center, eFontAlign_Right}) {
    data.mFontAlign = align;
    mpImGui->ClearStates();
    mpImGui->SetFocus("s");
    Action(eImGuiAction_Confirm, true, false);
    mpImGui->Begin(kStep);
    mpImGui->DoButton("s", u"abcdef", data, cVector3f(10, 20, 3), cVector2f(40, 24));
    // "abcdef" is 48 wide in 40 - 8 = 32; at t = 0 it has not moved yet.
    ASSERT_EQ(mpImGui->GetClipAreas().size(), 1u) << align;
    const cImGuiClipArea& area = mpImGui->GetClipAreas()[0];
    EXPECT_FLOAT_EQ(area.mvPos.x, 12) << align;
    EXPECT_FLOAT_EQ(area.mvPos.y, 20) << align;
    EXPECT_FLOAT_EQ(area.mvPos.z, 3) << align;
    ExpectVec(area.mvSize, 32, 24, "clip area");
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u) << align;
    EXPECT_EQ(mpImGui->GetFontObjects()[0].mAlign, eFontAlign_Left) << align;
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.x, 12) << align;
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.y, 24) << align;
    ASSERT_GE(GfxNum(), 1u);
    EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.r, 1) << align;
    mpImGui->End();
    Action(eImGuiAction_Confirm, false, false);
  }
}

// A focused button's looks: the base colour is the first rule that matches, overlays come at
// z + 0.15 (triggered) and z + 0.1 (focus) in the multiplier's alpha times their colour, the
// modifier gfx is centred as an icon at z + 0.05, and a button with a frame draws the frame.
TEST_F(ImGuiWidgetTest, ButtonLooksFollowTheFirstMatchingRuleAndDrawOverlaysAndIcon) {
  const cColor kBase(0.1f, 0.1f, 0.1f, 1), kFocus(0.2f, 0.2f, 0.2f, 1), kTrig(0.3f, 0.3f, 0.3f, 1),
      kTrigFocus(0.4f, 0.4f, 0.4f, 1);
  struct tCase {
    const char* mpWhat;
    bool mbRepeat, mbHeld;
    bool mbTrigGfx, mbFocusGfx;
    // Expected: background red, triggered overlay red (< 0: none), focus overlay red (< 0: none).
    float mfBackground, mfTrigOverlay, mfFocusOverlay;
  };
  const tCase vCases[] = {
      {"focused", false, false, false, false, 0.2f, -1, -1},
      {"focused, focus gfx", false, false, false, true, 0.1f, -1, 0.2f},
      {"held", false, true, false, false, 0.4f, -1, -1},
      {"held, triggered gfx", false, true, true, false, 0.2f, 0.4f, -1},
      // Held, a repeat button with a triggered look shows the triggered look without the focus look.
      {"repeat held", true, true, false, false, 0.3f, -1, -1},
      {"repeat held, both gfx", true, true, true, true, 0.1f, 0.3f, -1},
  };
  mpImGui->SetShowMouse(false);
  for (const tCase& c : vCases) {
    cImGuiButtonData data;
    data.mColorBase = kBase;
    data.mbUseInFocusColor = true;
    data.mColorInFocus = kFocus;
    data.mbUseTriggeredColor = true;
    data.mColorTriggered = kTrig;
    data.mbUseTriggeredAndInFocusColor = true;
    data.mColorTriggeredAndInFocus = kTrigFocus;
    data.mbUseTriggeredGfx = c.mbTrigGfx;
    data.mbUseInFocusGfx = c.mbFocusGfx;
    const tString sName = c.mpWhat;
    mpImGui->SetFocus(sName);
    Action(eImGuiAction_MouseLeft, c.mbHeld, c.mbHeld);
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(1, 1, 1, 0.5f));
    if (c.mbRepeat) {
      mpImGui->DoRepeatButton(sName, u"", data, cVector3f(0, 0, 1), cVector2f(20, 20));
    } else {
      mpImGui->DoButton(sName, u"", data, cVector3f(0, 0, 1), cVector2f(20, 20));
    }
    ASSERT_TRUE(mpImGui->PrevInFocus()) << c.mpWhat;
    std::map<float, const cImGuiGfxObject*> mapByZ;
    for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) mapByZ[std::round(o.mvPos.z * 100) / 100] = &o;
    ASSERT_EQ(mapByZ.count(1), 1u) << c.mpWhat;
    EXPECT_FLOAT_EQ(mapByZ[1]->mColor.r, c.mfBackground) << c.mpWhat;
    EXPECT_FLOAT_EQ(mapByZ[1]->mColor.a, 0.5f) << c.mpWhat;
    const std::pair<float, float> vOverlays[] = {{1.15f, c.mfTrigOverlay}, {1.1f, c.mfFocusOverlay}};
    for (const auto& [fZ, fRed] : vOverlays) {
      const float fKey = std::round(fZ * 100) / 100;
      ASSERT_EQ(mapByZ.count(fKey), fRed < 0 ? 0u : 1u) << c.mpWhat << " at " << fZ;
      if (fRed < 0) continue;
      EXPECT_FLOAT_EQ(mapByZ[fKey]->mColor.r, fRed) << c.mpWhat << " at " << fZ;
      EXPECT_FLOAT_EQ(mapByZ[fKey]->mColor.a, 0.5f) << c.mpWhat << " at " << fZ;
      ExpectVec(mapByZ[fKey]->mvSize, 20, 20, "overlay");
    }
    mpImGui->End();
  }

  // The icon: the 4 x 6 picture centred in a 20 x 20 button at its image size, in white.
  cImGuiButtonData data;
  data.mColorBase = kBase;
  mpImGui->Begin(kStep);
  mpImGui->SetModGfx(cImGuiGfx("pics/c46.tga"));
  mpImGui->DoButton("icon", u"", data, cVector3f(10, 10, 1), cVector2f(20, 20));
  ASSERT_EQ(GfxNum(), 2u);
  const cImGuiGfxObject& icon = mpImGui->GetGfxObjects()[1];
  EXPECT_FLOAT_EQ(icon.mvPos.x, 18);
  EXPECT_FLOAT_EQ(icon.mvPos.y, 17);
  EXPECT_FLOAT_EQ(icon.mvPos.z, 1.05f);
  ExpectVec(icon.mvSize, -1, -1, "icon");
  EXPECT_FLOAT_EQ(icon.mColor.r, 1);
  // With a frame the background is the frame's nine parts (an empty frame: no strips).
  mpImGui->ResetModifiers();
  data.mbUseFrame = true;
  const size_t lBefore = GfxNum();
  mpImGui->DoButton("framed", u"", data, cVector3f(10, 40, 1), cVector2f(20, 20));
  EXPECT_EQ(GfxNum() - lBefore, 9u);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[lBefore].mColor.r, 0.1f);
  mpImGui->End();
}

// With some colour flags off, the next rule matches: a held, focused button without the
// triggered-and-in-focus colour takes the triggered colour; an overlay whose colour flags are off
// is white at the colour multiplier's alpha.
TEST_F(ImGuiWidgetTest, ButtonLooksFallToTheNextRuleWithTheirColourFlagsOff) {
  const cColor kBase(0.1f, 0.1f, 0.1f, 1), kFocus(0.2f, 0.2f, 0.2f, 1), kTrig(0.3f, 0.3f, 0.3f, 1),
      kTrigFocus(0.4f, 0.4f, 0.4f, 1);
  struct tCase {
    const char* mpWhat;
    bool mbHeld, mbTrigGfx, mbFocusGfx;
    bool mbFocusColor, mbTrigColor, mbTrigFocusColor;
    // Expected red: background, triggered overlay (< 0: none), focus overlay (< 0: none).
    float mfBackground, mfTrigOverlay, mfFocusOverlay;
  };
  const tCase vCases[] = {
      {"held, no triggered-and-in-focus colour", true, false, false, true, true, false, 0.3f, -1, -1},
      {"held, triggered gfx in the triggered colour", true, true, false, true, true, false, 0.2f, 0.3f, -1},
      {"held, triggered gfx without colours", true, true, false, false, false, false, 0.1f, 1, -1},
      {"focused, focus gfx without its colour", false, false, true, false, true, true, 0.1f, -1, 1},
      {"focused, no focus colour", false, false, false, false, true, true, 0.1f, -1, -1},
  };
  mpImGui->SetShowMouse(false);
  for (const tCase& c : vCases) {
    cImGuiButtonData data;
    data.mColorBase = kBase;
    data.mColorInFocus = kFocus;
    data.mColorTriggered = kTrig;
    data.mColorTriggeredAndInFocus = kTrigFocus;
    data.mbUseInFocusColor = c.mbFocusColor;
    data.mbUseTriggeredColor = c.mbTrigColor;
    data.mbUseTriggeredAndInFocusColor = c.mbTrigFocusColor;
    data.mbUseTriggeredGfx = c.mbTrigGfx;
    data.mbUseInFocusGfx = c.mbFocusGfx;
    const tString sName = c.mpWhat;
    mpImGui->SetFocus(sName);
    Action(eImGuiAction_MouseLeft, c.mbHeld, c.mbHeld);
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(1, 1, 1, 0.5f));
    mpImGui->DoButton(sName, u"", data, cVector3f(0, 0, 1), cVector2f(20, 20));
    ASSERT_TRUE(mpImGui->PrevInFocus()) << c.mpWhat;
    std::map<float, const cImGuiGfxObject*> mapByZ;
    for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) mapByZ[std::round(o.mvPos.z * 100) / 100] = &o;
    ASSERT_EQ(mapByZ.count(1), 1u) << c.mpWhat;
    EXPECT_FLOAT_EQ(mapByZ[1]->mColor.r, c.mfBackground) << c.mpWhat;
    const std::pair<float, float> vOverlays[] = {{1.15f, c.mfTrigOverlay}, {1.1f, c.mfFocusOverlay}};
    for (const auto& [fZ, fRed] : vOverlays) {
      const float fKey = std::round(fZ * 100) / 100;
      ASSERT_EQ(mapByZ.count(fKey), fRed < 0 ? 0u : 1u) << c.mpWhat << " at " << fZ;
      if (fRed < 0) continue;
      EXPECT_FLOAT_EQ(mapByZ[fKey]->mColor.r, fRed) << c.mpWhat << " at " << fZ;
      EXPECT_FLOAT_EQ(mapByZ[fKey]->mColor.g, fRed) << c.mpWhat << " at " << fZ;
      EXPECT_FLOAT_EQ(mapByZ[fKey]->mColor.a, 0.5f) << c.mpWhat << " at " << fZ;
    }
    mpImGui->End();
  }
}

// A check box puts its box and check mark against its right edge, centred in height, and its
// text by the alignment within the room left of the box, in front of both.
TEST_F(ImGuiWidgetTest, CheckBoxPlacesBoxMarkAndTextByTheirSizes) {
  struct tCase {
    eFontAlign mAlign;
    float mfTextX;
  };
  // A 60 x 20 box at (10, 30, 1): the 4 x 6 box at (66, 37), the 4 x 2 mark at (66, 39); the
  // 16-high text at y 32, x 10, (60 - 4) / 2 + 10 or 60 - 4 + 10.
  const tCase vCases[] = {{eFontAlign_Left, 10}, {eFontAlign_Center, 38}, {eFontAlign_Right, 66}};
  mpImGui->SetShowMouse(false);
  for (const tCase& c : vCases) {
    cImGuiCheckBoxData data;
    data.mFont = mFont;
    data.mbUseBackgroundGfx = false;
    data.mGfxBox.SetFile("pics/c46.tga");
    data.mGfxCheckOverlay.SetFile("pics/b42.tga");
    data.mFontAlign = c.mAlign;
    mpImGui->Begin(kStep);
    EXPECT_TRUE(mpImGui->DoCheckBox("c", u"x", true, data, cVector3f(10, 30, 1), cVector2f(60, 20)));
    ASSERT_EQ(GfxNum(), 2u);
    const cImGuiGfxObject& box = mpImGui->GetGfxObjects()[0];
    const cImGuiGfxObject& mark = mpImGui->GetGfxObjects()[1];
    EXPECT_FLOAT_EQ(box.mvPos.x, 66);
    EXPECT_FLOAT_EQ(box.mvPos.y, 37);
    EXPECT_FLOAT_EQ(box.mvPos.z, 1.2f);
    ExpectVec(box.mvSize, 4, 6, "box");
    EXPECT_FLOAT_EQ(mark.mvPos.x, 66);
    EXPECT_FLOAT_EQ(mark.mvPos.y, 39);
    ExpectVec(mark.mvSize, 4, 2, "mark");
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    const cImGuiFontObject& text = mpImGui->GetFontObjects()[0];
    EXPECT_FLOAT_EQ(text.mvPos.x, c.mfTextX) << c.mAlign;
    EXPECT_FLOAT_EQ(text.mvPos.y, 32);
    EXPECT_FLOAT_EQ(text.mvPos.z, 1.3f);
    EXPECT_EQ(text.mAlign, c.mAlign);
    mpImGui->End();
  }
}

// With the box and mark sizes left at (-1, -1) and no picture to take them from (no file, or one
// that is not there), box and mark are drawn with size (0, 0) against the right edge, at the
// middle of the height, and right-aligned text ends at the edge.
TEST_F(ImGuiWidgetTest, CheckBoxWithoutBoxPicturesDrawsThemWithNoSize) {
  mpImGui->SetShowMouse(false);
  for (const char* sFile : {"", "pics/not_there.tga"}) {
    SCOPED_TRACE(sFile);
    cImGuiCheckBoxData data;
    data.mFont = mFont;
    data.mbUseBackgroundGfx = false;
    data.mGfxBox.SetFile(sFile);
    data.mGfxCheckOverlay.SetFile(sFile);
    data.mvBoxSize = cVector2f(-1, -1);
    data.mvCheckOverlaySize = cVector2f(-1, -1);
    data.mFontAlign = eFontAlign_Right;
    mpImGui->Begin(kStep);
    EXPECT_TRUE(mpImGui->DoCheckBox("c", u"x", true, data, cVector3f(10, 30, 1), cVector2f(60, 20)));
    ASSERT_EQ(GfxNum(), 2u);
    for (const char* sWhat : {"box", "mark"}) {
      const cImGuiGfxObject& object = mpImGui->GetGfxObjects()[*sWhat == 'b' ? 0 : 1];
      EXPECT_FLOAT_EQ(object.mvPos.x, 70) << sWhat;
      EXPECT_FLOAT_EQ(object.mvPos.y, 40) << sWhat;
      EXPECT_FLOAT_EQ(object.mvPos.z, 1.2f) << sWhat;
      ExpectVec(object.mvSize, 0, 0, sWhat);
    }
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.x, 70);
    mpImGui->End();
  }
}

TEST_F(ImGuiWidgetTest, ClippedButtonTextScrollsWhileFocused) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("s");
  cImGuiButtonData data;
  data.mFont = mFont;
  data.mbClipText = true;
  data.mfScrollSpeed = 8;
  data.mfScrollStartDelay = 0.5f;
  data.mfScrollResetDelay = 0;
  // "abcdef" is 48 wide in a 32-wide button: 16 to scroll, 2 seconds.
  std::vector<float> vX;
  for (int i = 0; i < 14; ++i) {
    mpImGui->Begin(kStep);
    mpImGui->DoButton("s", u"abcdef", data, cVector3f(0, 0, 0), cVector2f(32, 20));
    vX.push_back(mpImGui->GetFontObjects().back().mvPos.x);
    mpImGui->End();
  }
  // t = -0.5, -0.25, 0, 0.25, ... offset = clamp(8 t, 0, 16); t restarts once it reaches 2.
  for (int i = 0; i < 14; ++i) {
    float t = -0.5f + kStep * static_cast<float>(i % 10);
    EXPECT_FLOAT_EQ(vX[static_cast<size_t>(i)], -std::clamp(8 * t, 0.0f, 16.0f)) << "frame " << i;
  }
}

// At its end a clipped button text waits the reset delay before it starts over from its start
// delay: with 0.5 s to wait it holds its last offset for two more 0.25 s frames.
TEST_F(ImGuiWidgetTest, ClippedButtonTextWaitsTheResetDelayAtItsEnd) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("s");
  cImGuiButtonData data;
  data.mFont = mFont;
  data.mbClipText = true;
  data.mfScrollSpeed = 8;
  data.mfScrollStartDelay = 0.5f;
  data.mfScrollResetDelay = 0.5f;
  // t = -0.5 + 0.25 i; it reaches 2 + 0.5 after frame 11 and restarts at -0.5.
  for (int i = 0; i < 26; ++i) {
    mpImGui->Begin(kStep);
    mpImGui->DoButton("s", u"abcdef", data, cVector3f(0, 0, 0), cVector2f(32, 20));
    const float t = -0.5f + kStep * static_cast<float>(i % 12);
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.x, -std::clamp(8 * t, 0.0f, 16.0f)) << "frame " << i;
    mpImGui->End();
  }
}

// The scroll clock's default is minus the start delay: a new start delay starts the clock over at
// once, on that frame, from the new delay; the same delay again leaves the clock running.
TEST_F(ImGuiWidgetTest, ClippedButtonTextStartsOverWhenItsStartDelayChanges) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("s");
  cImGuiButtonData data;
  data.mFont = mFont;
  data.mbClipText = true;
  data.mfScrollSpeed = 8;
  data.mfScrollResetDelay = 0;
  struct tFrame {
    float mfDelay;
    float mfClock;  // t used for this frame's offset
  };
  // 48 wide in 32: offset = clamp(8 t, 0, 16), the clock rising by 0.25 a frame.
  const tFrame vFrames[] = {{0.5f, -0.5f}, {0.5f, -0.25f}, {0.5f, 0},     {0.5f, 0.25f}, {0.5f, 0.5f},
                            {0.25f, -0.25f}, {0.25f, 0},   {0.25f, 0.25f}, {0.25f, 0.5f}};
  int i = 0;
  for (const tFrame& f : vFrames) {
    data.mfScrollStartDelay = f.mfDelay;
    mpImGui->Begin(kStep);
    mpImGui->DoButton("s", u"abcdef", data, cVector3f(0, 0, 0), cVector2f(32, 20));
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.x, -std::clamp(8 * f.mfClock, 0.0f, 16.0f)) << "frame " << i;
    EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("s$value", -100), f.mfClock + kStep) << "frame " << i;
    EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("s$value_def", -100), -f.mfDelay) << "frame " << i;
    mpImGui->End();
    ++i;
  }
}

// A clipped text with no scroll speed never reaches its end: it stays at its start and its clock
// runs on without starting over.
TEST_F(ImGuiWidgetTest, ClippedButtonTextWithoutASpeedStaysAtItsStart) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("s");
  cImGuiButtonData data;
  data.mFont = mFont;
  data.mbClipText = true;
  data.mfScrollSpeed = 0;
  data.mfScrollStartDelay = 0.5f;
  data.mfScrollResetDelay = 0;
  for (int i = 0; i < 12; ++i) {
    mpImGui->Begin(kStep);
    mpImGui->DoButton("s", u"abcdef", data, cVector3f(0, 0, 0), cVector2f(32, 20));
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.x, 0) << "frame " << i;
    EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("s$value", -100), -0.5f + kStep * static_cast<float>(i + 1)) << "frame " << i;
    mpImGui->End();
  }
}

// A text that is not clipped sits at the left edge, the centre or the right edge by the
// alignment, centred in height by its font's height (the default font's for an unnamed font),
// in front of the background; a clipped text that fits is drawn the same way, without a clip area.
TEST_F(ImGuiWidgetTest, UnclippedButtonTextSitsByTheAlignmentAndTheFontHeight) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetDefaultFont(cImGuiFont("fonts/adv.fnt", cVector2f(12, 24)));
  cImGuiFont unnamed;
  unnamed.mvSize = cVector2f(10, 10);
  struct tCase {
    const char* mpWhat;
    eFontAlign mAlign;
    bool mbNamed, mbClip;
    float mfX, mfY;
  };
  // A 60 x 20 button at (10, 30, 1) with "ab" (16 wide at 16, 10 at 10): the 16-high font at
  // y 30 + (20 - 16) / 2, the default font's 24 at 30 + (20 - 24) / 2.
  const tCase vCases[] = {
      {"left", eFontAlign_Left, true, false, 10, 32},     {"centre", eFontAlign_Center, true, false, 40, 32},
      {"right", eFontAlign_Right, true, false, 70, 32},   {"fits the clip area", eFontAlign_Right, true, true, 70, 32},
      {"unnamed font", eFontAlign_Center, false, false, 40, 28},
  };
  for (const tCase& c : vCases) {
    cImGuiButtonData data;
    data.mFont = c.mbNamed ? mFont : unnamed;
    data.mFontAlign = c.mAlign;
    data.mbClipText = c.mbClip;
    data.mfClipAreaPaddingLeft = data.mfClipAreaPaddingRight = 4;
    data.mfScrollSpeed = 8;
    mpImGui->Begin(kStep);
    mpImGui->DoButton("b", u"ab", data, cVector3f(10, 30, 1), cVector2f(60, 20));
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u) << c.mpWhat;
    const cImGuiFontObject& text = mpImGui->GetFontObjects()[0];
    EXPECT_FLOAT_EQ(text.mvPos.x, c.mfX) << c.mpWhat;
    EXPECT_FLOAT_EQ(text.mvPos.y, c.mfY) << c.mpWhat;
    EXPECT_FLOAT_EQ(text.mvPos.z, 1.2f) << c.mpWhat;
    EXPECT_EQ(text.mAlign, c.mAlign) << c.mpWhat;
    ExpectVec(text.mvSize, c.mbNamed ? 16 : 10, c.mbNamed ? 16 : 10, c.mpWhat);
    for (const cImGuiDrawEntry& e : mpImGui->GetDrawEntries()) {
      EXPECT_NE(e.mType, eImGuiObjectType_ClipAreaBegin) << c.mpWhat;
    }
    mpImGui->End();
  }

  // A font whose file gives no font data gives its text no width: a clipped button does not
  // scroll even a text far longer than any font could fit in the padded 52.
  cImGuiButtonData data;
  data.mFont = cImGuiFont("fonts/none.fnt", cVector2f(16, 16));
  data.mFontAlign = eFontAlign_Left;
  data.mbClipText = true;
  data.mfClipAreaPaddingLeft = data.mfClipAreaPaddingRight = 4;
  data.mfScrollSpeed = 8;
  mpImGui->Begin(kStep);
  mpImGui->DoButton("long", u"abcdefghijklmnopqrstuvwxyz", data, cVector3f(10, 30, 1), cVector2f(60, 20));
  // (Nor is there anything to draw the text with.)
  EXPECT_TRUE(mpImGui->GetFontObjects().empty());
  EXPECT_TRUE(mpImGui->GetClipAreas().empty());
  for (const cImGuiDrawEntry& e : mpImGui->GetDrawEntries()) EXPECT_NE(e.mType, eImGuiObjectType_ClipAreaBegin);
  mpImGui->End();
}

// Without input a button takes the disabled colour on its background and its text when its data
// asks for it, and only then.
TEST_F(ImGuiWidgetTest, DisabledButtonTakesTheDisabledColourOnlyWhenItsDataAsks) {
  mpImGui->SetShowMouse(false);
  struct tCase {
    bool mbUseInput, mbUseDisabled;
    float mfBackgroundR, mfTextG;
  };
  // Base red 0.5, text green 0.5, disabled 0.5: both halve once more when disabled.
  const tCase vCases[] = {{false, true, 0.25f, 0.25f}, {false, false, 0.5f, 0.5f}, {true, true, 0.5f, 0.5f}};
  for (const tCase& c : vCases) {
    cImGuiButtonData data;
    data.mFont = mFont;
    data.mColorBase = cColor(0.5f, 1, 1, 1);
    data.mColorText = cColor(1, 0.5f, 1, 1);
    data.mColorDisabled = cColor(0.5f, 0.5f, 0.5f, 1);
    data.mbUseDisabledColor = c.mbUseDisabled;
    mpImGui->Begin(kStep);
    mpImGui->SetModUseInput(c.mbUseInput);
    mpImGui->DoButton("b", u"x", data, cVector3f(0, 0, 0), cVector2f(40, 20));
    ASSERT_EQ(GfxNum(), 1u);
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    const cColor& background = mpImGui->GetGfxObjects()[0].mColor;
    const cColor& text = mpImGui->GetFontObjects()[0].mColor;
    EXPECT_FLOAT_EQ(background.r, c.mfBackgroundR) << c.mbUseInput << c.mbUseDisabled;
    EXPECT_FLOAT_EQ(background.g, c.mfBackgroundR * 2) << c.mbUseInput << c.mbUseDisabled;
    EXPECT_FLOAT_EQ(text.g, c.mfTextG) << c.mbUseInput << c.mbUseDisabled;
    EXPECT_FLOAT_EQ(text.r, c.mfTextG * 2) << c.mbUseInput << c.mbUseDisabled;
    mpImGui->End();
  }
}

// A toggle button looks triggered while it is checked, focused or not, and a held mouse button
// alone does not give it that look.
TEST_F(ImGuiWidgetTest, ToggleButtonLooksTriggeredWhileChecked) {
  mpImGui->SetShowMouse(false);
  cImGuiButtonData data;
  data.mColorBase = cColor(0, 0, 1, 1);
  data.mbUseTriggeredColor = true;
  data.mColorTriggered = cColor(1, 0, 0, 1);
  struct tCase {
    const char* mpName;
    bool mbDefault, mbFocused, mbHeld;
    float mfRed;
  };
  const tCase vCases[] = {{"unchecked held", false, true, true, 0},
                          {"checked", true, false, false, 1},
                          {"checked focused", true, true, false, 1}};
  for (const tCase& c : vCases) {
    mpImGui->SetFocus(c.mbFocused ? c.mpName : "");
    Action(eImGuiAction_MouseLeft, c.mbHeld, false);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoToggleButton(c.mpName, u"", c.mbDefault, data, cVector3f(0, 0, 0), cVector2f(20, 20)),
              c.mbDefault)
        << c.mpName;
    EXPECT_EQ(mpImGui->PrevInFocus(), c.mbFocused) << c.mpName;
    ASSERT_EQ(GfxNum(), 1u) << c.mpName;
    EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.r, c.mfRed) << c.mpName;
    mpImGui->End();
  }
}

// In focus a check box lays its background focus picture over the background at z + 0.1 and
// its box focus picture over the box, both white in the multiplier's alpha, before the check
// mark; out of focus neither is drawn.
TEST_F(ImGuiWidgetTest, CheckBoxDrawsItsFocusPicturesOnlyInFocus) {
  mpImGui->SetShowMouse(false);
  cImGuiCheckBoxData data;
  data.mbUseBackgroundGfx = true;
  data.mbUseBackgroundInFocusGfx = true;
  data.mbUseBoxInFocusGfx = true;
  data.mGfxBox.SetFile("pics/c46.tga");
  data.mGfxCheckOverlay.SetFile("pics/b42.tga");
  data.mColorBase = cColor(0.5f, 0.5f, 0.5f, 1);
  struct tDraw {
    float mfX, mfY, mfZ, mfW, mfH, mfRed;
  };
  // A 60 x 20 box at (10, 30, 1) in colour 0.5: the 4 x 6 box at (66, 37), the 4 x 2 mark at (66, 39).
  const tDraw kBackground{10, 30, 1, 60, 20, 0.5f}, kBackgroundFocus{10, 30, 1.1f, 60, 20, 1},
      kBox{66, 37, 1.2f, 4, 6, 0.5f}, kBoxFocus{66, 37, 1.2f, 4, 6, 1}, kMark{66, 39, 1.2f, 4, 2, 0.5f};
  struct tCase {
    const char* mpWhat;
    bool mbFocused, mbChecked;
    std::vector<tDraw> mvDraws;
  };
  const tCase vCases[] = {
      {"focused", true, false, {kBackground, kBackgroundFocus, kBox, kBoxFocus}},
      {"focused checked", true, true, {kBackground, kBackgroundFocus, kBox, kBoxFocus, kMark}},
      {"unfocused checked", false, true, {kBackground, kBox, kMark}},
  };
  for (const tCase& c : vCases) {
    mpImGui->SetFocus(c.mbFocused ? c.mpWhat : "");
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(1, 1, 1, 0.5f));
    mpImGui->DoCheckBox(c.mpWhat, u"", c.mbChecked, data, cVector3f(10, 30, 1), cVector2f(60, 20));
    ASSERT_EQ(GfxNum(), c.mvDraws.size()) << c.mpWhat;
    for (size_t i = 0; i < c.mvDraws.size(); ++i) {
      const tDraw& d = c.mvDraws[i];
      const cImGuiGfxObject& o = mpImGui->GetGfxObjects()[i];
      EXPECT_FLOAT_EQ(o.mvPos.x, d.mfX) << c.mpWhat << " draw " << i;
      EXPECT_FLOAT_EQ(o.mvPos.y, d.mfY) << c.mpWhat << " draw " << i;
      EXPECT_FLOAT_EQ(o.mvPos.z, d.mfZ) << c.mpWhat << " draw " << i;
      ExpectVec(o.mvSize, d.mfW, d.mfH, c.mpWhat);
      EXPECT_FLOAT_EQ(o.mColor.r, d.mfRed) << c.mpWhat << " draw " << i;
      EXPECT_FLOAT_EQ(o.mColor.a, 0.5f) << c.mpWhat << " draw " << i;
    }
    mpImGui->End();
  }
}

// A check box centres its text by the size its font asks for, not by the height a font file would
// give: with no font file a 10-high text sits 5 below the top of a 20-high box, where a button of
// the same font falls back to the default font's height of 24.
TEST_F(ImGuiWidgetTest, CheckBoxCentresItsTextByTheFontsOwnSize) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetDefaultFont(cImGuiFont("fonts/adv.fnt", cVector2f(12, 24)));
  cImGuiFont unnamed;
  unnamed.mvSize = cVector2f(10, 10);
  cImGuiCheckBoxData check;
  check.mFont = unnamed;
  cImGuiButtonData button;
  button.mFont = unnamed;
  mpImGui->Begin(kStep);
  mpImGui->DoCheckBox("c", u"ab", false, check, cVector3f(10, 30, 1), cVector2f(60, 20));
  mpImGui->DoButton("b", u"ab", button, cVector3f(10, 60, 1), cVector2f(60, 20));
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 2u);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.y, 35);  // 30 + (20 - 10) / 2
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[1].mvPos.y, 58);  // 60 + (20 - 24) / 2
  mpImGui->End();
}

// A held button that the mouse leaves and comes back to while still held looks triggered again
// while it is on it, but its press was reported on the first frame only.
TEST_F(ImGuiWidgetTest, HeldButtonLooksTriggeredAgainWhenTheMouseComesBack) {
  cImGuiButtonData data;
  data.mbUseTriggeredColor = true;
  data.mColorTriggered = cColor(1, 0, 0, 1);
  data.mColorBase = cColor(0, 0, 1, 1);
  data.mbUseInFocusColor = false;
  data.mbUseTriggeredAndInFocusColor = false;
  struct tFrame {
    float mfX;
    bool mbTriggered, mbResult;
    float mfRed;
  };
  const tFrame vFrames[] = {{5, true, true, 1}, {300, false, false, 0}, {6, false, false, 1}, {7, false, false, 1}};
  for (size_t i = 0; i < std::size(vFrames); ++i) {
    MouseAt(vFrames[i].mfX, 5);
    Action(eImGuiAction_MouseLeft, true, vFrames[i].mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoButton("b", u"", data, cVector3f(0, 0, 0), cVector2f(50, 20)), vFrames[i].mbResult)
        << "frame " << i;
    ASSERT_GE(GfxNum(), 1u);
    EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.r, vFrames[i].mfRed) << "frame " << i;
    mpImGui->End();
  }
}

// A toggle button and a check box keep their state under the widget's name followed by
// "$checked", and the default it was last reset to under "$checked_def"; a press also leaves the
// press check's "$trig" set.
TEST_F(ImGuiWidgetTest, TogglesAndCheckBoxesKeepTheirStateUnderTheirNames) {
  mpImGui->SetShowMouse(false);
  struct tCase {
    const char* mpName;
    bool mbCheckBox;
  };
  const tCase vCases[] = {{"t", false}, {"c", true}};
  for (const tCase& c : vCases) {
    const tString sName = c.mpName;
    mpImGui->SetFocus(sName);
    Action(eImGuiAction_Confirm, true, true);
    mpImGui->Begin(kStep);
    const bool bChecked = c.mbCheckBox
                              ? mpImGui->DoCheckBox(sName, u"", true, cVector3f(0, 0, 0), cVector2f(20, 20))
                              : mpImGui->DoToggleButton(sName, u"", true, cVector3f(0, 0, 0), cVector2f(20, 20));
    EXPECT_FALSE(bChecked) << sName;
    EXPECT_EQ(mpImGui->GetStateInt(sName + "$checked", -1), 0) << sName;
    EXPECT_EQ(mpImGui->GetStateInt(sName + "$checked_def", -1), 1) << sName;
    EXPECT_EQ(mpImGui->GetStateInt(sName + "$trig", -1), 1) << sName;
    mpImGui->End();
    Action(eImGuiAction_Confirm, false, false);
  }
}

// A button's background is its frame when it uses one, whatever the background flag says, else
// its background picture when the flag is set, else nothing.
TEST_F(ImGuiWidgetTest, ButtonBackgroundIsTheFrameOrThePictureByItsFlags) {
  struct tCase {
    bool mbFrame, mbBackground;
    size_t mlDraws;
  };
  const tCase vCases[] = {{false, true, 1}, {false, false, 0}, {true, false, 9}};
  for (const tCase& c : vCases) {
    cImGuiButtonData data;
    data.mbUseFrame = c.mbFrame;
    data.mbUseBackgroundGfx = c.mbBackground;
    mpImGui->Begin(kStep);
    mpImGui->DoButton("b", u"", data, cVector3f(10, 20, 1), cVector2f(40, 20));
    ASSERT_EQ(GfxNum(), c.mlDraws) << c.mbFrame << c.mbBackground;
    if (c.mlDraws == 1) {
      EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.x, 10);
      EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.z, 1);
      ExpectVec(mpImGui->GetGfxObjects()[0].mvSize, 40, 20, "background");
    }
    mpImGui->End();
  }
}

//////////////////////////////////////////////////////////////////////////
// Fades and timers
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, FadeReachesItsGoalAlongTheCurveAndEnds) {
  mpImGui->Begin(kStep);
  mpImGui->FadeStateFloat("f", 10, 2, eEasing_QuadInOut);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("f", -1), 0);
  mpImGui->End();
  const float vT[] = {0.25f, 0.5f, 0.75f, 1};
  for (float t : vT) {
    mpImGui->Begin(0.5f);
    EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("f", -1), 10 * cMath::Easing(eEasing_QuadInOut, t, 0, 1)) << t;
    EXPECT_EQ(mpImGui->FadeOver("f"), t == 1) << t;
    EXPECT_TRUE(mpImGui->IsFading("f"));
    mpImGui->End();
  }
  EXPECT_FALSE(mpImGui->IsFading("f"));
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("f", -1), 10);
}

TEST_F(ImGuiWidgetTest, ReplacedFadesTakeTheRunTimeAndKeepingOneChangesNothing) {
  mpImGui->Begin(0.5f);
  mpImGui->FadeStateFloat("f", 10, 1, eEasing_Linear);
  mpImGui->End();
  mpImGui->Begin(0.5f);  // mfT 0.5, value 5
  mpImGui->FadeStateFloat("f", 20, 9, eEasing_Linear, false);
  ASSERT_EQ(mpImGui->GetFades().size(), 1u);
  EXPECT_FLOAT_EQ(mpImGui->GetFades()[0].mfEndData[0], 10);
  mpImGui->FadeStateFloat("f", 20, 2, eEasing_Linear);
  ASSERT_EQ(mpImGui->GetFades().size(), 1u);
  EXPECT_FLOAT_EQ(mpImGui->GetFades()[0].mfSpeed, 1);
  EXPECT_FLOAT_EQ(mpImGui->GetFades()[0].mfStartData[0], 5);
  mpImGui->End();
  // A colour fade of a missing variable starts from white; another type is left alone.
  mpImGui->Begin(0.5f);
  mpImGui->FadeStateColor("col", cColor(0, 0, 0, 0), 1, eEasing_Linear);
  EXPECT_FLOAT_EQ(mpImGui->GetStateColor("col", cColor(0, 0, 0, 0)).g, 1);
  mpImGui->SetStateInt("i", 3);
  mpImGui->FadeStateFloat("i", 10, 0.5f);
  mpImGui->End();
  mpImGui->Begin(0.5f);
  EXPECT_FLOAT_EQ(mpImGui->GetStateColor("col", cColor(1, 1, 1, 1)).g, 0.5f);
  EXPECT_EQ(mpImGui->GetStateInt("i", 0), 3);
  EXPECT_TRUE(mpImGui->FadeOver("i"));
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, OscillationSwingsAndRestartsAfterASkippedFrame) {
  const float vExpected[] = {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f};
  for (float e : vExpected) {
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->FadeOscillateFloat("o", 0, 1, 1, eEasing_Linear), e);
    EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("o", -1), e);
    mpImGui->End();
  }
  mpImGui->Begin(kStep);
  mpImGui->End();
  EXPECT_TRUE(mpImGui->GetOscillations().empty());
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->FadeOscillateFloat("o", 0, 1, 1, eEasing_Linear), 0.25f);
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, StoppingAndReplacingAJustStartedFadeLeaveTheValueWhereItIs) {
  // Replaced at mfT 0: the new fade has no time left and ends at the next Begin.
  mpImGui->Begin(kStep);
  mpImGui->FadeStateFloat("f", 10, 1, eEasing_Linear);
  mpImGui->FadeStateFloat("f", 20, 1, eEasing_Linear);
  ASSERT_EQ(mpImGui->GetFades().size(), 1u);
  EXPECT_FLOAT_EQ(mpImGui->GetFades()[0].mfSpeed, 100000);
  mpImGui->End();
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("f", -1), 20);
  EXPECT_TRUE(mpImGui->FadeOver("f"));
  mpImGui->End();
  EXPECT_FALSE(mpImGui->IsFading("f"));

  // Stopped halfway: the variable keeps its value and an oscillation of the same name runs on.
  mpImGui->Begin(kStep);
  mpImGui->FadeStateFloat("g", 10, 0.5f, eEasing_Linear);
  mpImGui->End();
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("g", -1), 5);
  mpImGui->FadeOscillateFloat("g", 0, 1, 1, eEasing_Linear);
  mpImGui->StopFade("g");
  EXPECT_FALSE(mpImGui->IsFading("g"));
  EXPECT_FALSE(mpImGui->FadeOver("g"));
  EXPECT_EQ(mpImGui->GetOscillations().size(), 1u);
  mpImGui->End();
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("g", -1), 0.25f);
  mpImGui->End();

  // An oscillation asked for as another type keeps its values and still steps; the float
  // variable is not written as a vector.
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->FadeOscillateFloat("o", 0, 1, 1, eEasing_Linear), 0.25f);
  const cVector3f vOther = mpImGui->FadeOscillateVector3f("o", cVector3f(5), cVector3f(9), 1, eEasing_Linear);
  EXPECT_FLOAT_EQ(vOther.x, 0.5f);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("o", -1), 0.25f);
  ASSERT_EQ(mpImGui->GetOscillations().size(), 1u);
  EXPECT_FLOAT_EQ(mpImGui->GetOscillations()[0].mfEndData[0], 1);
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, TimerQueriesSeeTheFirstOfAnIdAndStopRemovesEveryOne) {
  mpImGui->Begin(kStep);
  mpImGui->AddTimer("d", 0.25f);
  mpImGui->AddTimer("d", 1);
  mpImGui->AddTimer("a", 1);
  mpImGui->AddTimer("c", 1);
  mpImGui->End();
  mpImGui->Begin(kStep);
  // The first "d" is over, the second is not: the first answers.
  EXPECT_TRUE(mpImGui->TimerOver("d"));
  mpImGui->End();
  // The expired one was replaced by the last timer of the array.
  ASSERT_EQ(mpImGui->GetTimers().size(), 3u);
  EXPECT_EQ(mpImGui->GetTimers()[0].mlId, cString::GetHash64("c"));
  EXPECT_EQ(mpImGui->GetTimers()[1].mlId, cString::GetHash64("d"));
  EXPECT_EQ(mpImGui->GetTimers()[2].mlId, cString::GetHash64("a"));
  mpImGui->Begin(kStep);
  EXPECT_TRUE(mpImGui->TimerExists("d"));
  EXPECT_FALSE(mpImGui->TimerOver("d"));
  mpImGui->AddTimer("d", 5);
  mpImGui->StopTimer("d");
  EXPECT_FALSE(mpImGui->TimerExists("d"));
  EXPECT_FALSE(mpImGui->TimerOver("d"));
  ASSERT_EQ(mpImGui->GetTimers().size(), 2u);
  EXPECT_TRUE(mpImGui->TimerExists("a"));
  EXPECT_TRUE(mpImGui->TimerExists("c"));
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, TimersCountDownAndRepeat) {
  mpImGui->Begin(kStep);
  mpImGui->AddTimer("t", 0.5f);
  EXPECT_FALSE(mpImGui->TimerOver("t"));
  mpImGui->End();
  const bool vOver[] = {false, true};
  for (bool bOver : vOver) {
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->TimerOver("t"), bOver);
    EXPECT_TRUE(mpImGui->TimerExists("t"));
    mpImGui->End();
  }
  EXPECT_FALSE(mpImGui->TimerExists("t"));

  const bool vRepeat[] = {false, false, true, false, true, false, true};
  for (bool bFired : vRepeat) {
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->RepeatTimer("r", 0.5f), bFired);
    mpImGui->End();
  }
  // Not asked for in a frame: gone after its End.
  mpImGui->Begin(kStep);
  mpImGui->End();
  EXPECT_FALSE(mpImGui->TimerExists("r"));
}

//////////////////////////////////////////////////////////////////////////
// Text
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, WordWrapBreaksAtSpacesAndNewLinesByGlyphWidths) {
  EXPECT_FLOAT_EQ(mpImGui->GetFontLength(mFont, 1, u"aW b"), TextWidth(u"aW b", 16));
  EXPECT_FLOAT_EQ(mpImGui->GetFontLength(mFont, 2, u"ab"), TextWidth(u"ab", 32));
  EXPECT_FLOAT_EQ(mpImGui->GetFontLength(cImGuiFont(), 1, u"ab"), 0);

  struct tCase {
    tWString msText;
    float mfWidth;
    tWStringVec mvRows;
    std::vector<bool> mvEnds;
  };
  // 'a' is 8 wide, 'W' 16, a space 4 at size 16.
  const tCase vCases[] = {
      {u"aaaaaaaaaaaa", 10, {u"aaaaaaaaaaaa"}, {true}},
      {u"a b", 15, {u"a", u"b"}, {false, true}},
      {u"a b", 20, {u"a b"}, {true}},
      {u"ab\n", 100, {u"ab", u""}, {true, true}},
      {u"aa W aa", 36, {u"aa W", u"aa"}, {false, true}},
      {u"aa W aa", 35, {u"aa", u"W", u"aa"}, {false, false, true}},
  };
  for (const tCase& c : vCases) {
    tWStringVec vRows;
    std::vector<bool> vEnds;
    mpImGui->GetFontWordWrapRows(mFont, 1, c.msText, c.mfWidth, vRows, &vEnds);
    EXPECT_EQ(vRows, c.mvRows) << cString::To8Char(c.msText) << " in " << c.mfWidth;
    EXPECT_EQ(vEnds, c.mvEnds) << cString::To8Char(c.msText) << " in " << c.mfWidth;
  }
  // The size multiplier scales the glyphs the rows are measured with: "a b" is 40 wide at 2.
  {
    tWStringVec vRows = {u"old"};
    std::vector<bool> vEnds = {true, true, true};
    mpImGui->GetFontWordWrapRows(mFont, 2, u"a b", 30, vRows, &vEnds);
    EXPECT_EQ(vRows, (tWStringVec{u"a", u"b"}));
    EXPECT_EQ(vEnds, (std::vector<bool>{false, true}));
  }
  tWStringVec vRows = {u"old"};
  std::vector<bool> vEnds = {true};
  mpImGui->GetFontWordWrapRows(cImGuiFont("fonts/none.fnt", cVector2f(16, 16)), 1, u"a b", 5, vRows, &vEnds);
  EXPECT_TRUE(vRows.empty());
  EXPECT_TRUE(vEnds.empty());
}

TEST_F(ImGuiWidgetTest, TextFrameReturnsTheOverflowInRows) {
  cImGuiTextFrameData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = false;
  tWString sTen;
  for (int i = 0; i < 10; ++i) sTen += i ? u"\na" : u"a";
  mpImGui->Begin(kStep);
  // Rows of 16 + 4 in a frame 100 high with edge 10: (200 - 90) / 20.
  EXPECT_FLOAT_EQ(mpImGui->DoTextFrame(sTen, cVector2f(10, 10), 4, 0, data, cVector3f(50, 60, 1), cVector2f(100, 100)),
                  5.5f);
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 10u);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.x, 60);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.y, 70);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[9].mvPos.y, 70 + 9 * 20);
  // Started at row 5.5 the last row ends at the frame's bottom.
  mpImGui->DoTextFrame(sTen, cVector2f(10, 10), 4, 5.5f, data, cVector3f(50, 60, 1), cVector2f(100, 100));
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.y + 20, 160);
  EXPECT_FLOAT_EQ(mpImGui->DoTextFrame(u"a\na", cVector2f(10, 10), 4, 0, data, cVector3f(0, 0, 0), cVector2f(100, 100)),
                  0);
  ExpectVec(mpImGui->PrevSize(), 100, 100, "frame size");
  mpImGui->End();
}

// Text-frame rows start at the edge for a left alignment, at the centre or the right edge less
// the spacing otherwise, in the text colour times the colour multiplier only; without a font the
// frame draws nothing, clears the previous-widget flags and returns 0.
TEST_F(ImGuiWidgetTest, TextFrameRowsFollowTheAlignmentAndNeedAFont) {
  struct tCase {
    eFontAlign mAlign;
    float mfX;
  };
  // An alignment of no known value starts the rows at the frame's own left edge.
  const tCase vCases[] = {{eFontAlign_Left, 60},
                          {eFontAlign_Center, 100},
                          {eFontAlign_Right, 140},
                          {eFontAlign_LastEnum, 50}};
  cImGuiTextFrameData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = false;
  data.mColorText = cColor(0.5f, 1, 1, 1);
  data.mColorBase = cColor(0, 0, 0, 0);
  for (const tCase& c : vCases) {
    data.mFontAlign = c.mAlign;
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(1, 0.5f, 1, 1));
    mpImGui->SetModTextColorMul(cColor(0, 0, 0, 0));
    mpImGui->DoTextFrame(u"a", cVector2f(10, 10), 4, 0, data, cVector3f(50, 60, 1), cVector2f(100, 100));
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    const cImGuiFontObject& o = mpImGui->GetFontObjects()[0];
    EXPECT_FLOAT_EQ(o.mvPos.x, c.mfX) << c.mAlign;
    EXPECT_FLOAT_EQ(o.mvPos.z, 1.1f) << c.mAlign;
    EXPECT_EQ(o.mAlign, c.mAlign);
    EXPECT_FLOAT_EQ(o.mColor.r, 0.5f);
    EXPECT_FLOAT_EQ(o.mColor.g, 0.5f);
    EXPECT_FLOAT_EQ(o.mColor.a, 1);
    mpImGui->End();
  }

  data.mFont = cImGuiFont("fonts/none.fnt", cVector2f(16, 16));
  mpImGui->SetFocus("w");
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(kStep);
  mpImGui->UpdateWidgetFocus("w", cVector3f(0, 0, 0), cVector2f(10, 10));
  ASSERT_TRUE(mpImGui->PrevInFocus());
  {
    test::cLogCapture log;
    EXPECT_FLOAT_EQ(mpImGui->DoTextFrame(u"a b", cVector2f(10, 10), 4, 0, data, cVector3f(0, 0, 0), cVector2f(10, 10)),
                    0);
  }
  EXPECT_FALSE(mpImGui->PrevInFocus());
  EXPECT_TRUE(mpImGui->GetDrawEntries().empty());
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, LabelSizesItselfToItsTextOrScrolls) {
  cImGuiLabelData data;
  data.mFont = mFont;
  data.mbScrolling = true;
  data.mfScrollSpeed = 10;
  data.mfScrollStartDelay = 0.5f;
  mpImGui->Begin(kStep);
  mpImGui->DoLabel(u"abcd", data, cVector3f(10, 20, 0));
  ExpectVec(mpImGui->PrevSize(), 32, 16, "label");
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.x, 10);
  mpImGui->End();
  // 32 wide in 10: scrolls 22 units at 10 per second after half a second.
  const float vOffset[] = {0, 0, 0, 2.5f, 5};
  for (float o : vOffset) {
    mpImGui->Begin(kStep);
    mpImGui->DoLabel(u"abcd", data, cVector3f(10, 20, 0), cVector2f(10, 16));
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.x, 10 - o);
    mpImGui->End();
  }
}

// A label of a fixed size centres its text's height in it, a little in front of it, anchored by
// the font alignment, in the base colour times both colour multipliers and the font's colour.
TEST_F(ImGuiWidgetTest, FixedSizeLabelPlacesItsTextByTheAlignmentInBothMultipliers) {
  struct tCase {
    eFontAlign mAlign;
    float mfSizeMul;
    float mfX, mfY;
  };
  // A 100 x 40 label at (10, 20, 1), font 16 high: y = 20 + (40 - 16 m) / 2.
  const tCase vCases[] = {
      {eFontAlign_Left, 1, 10, 32},
      {eFontAlign_Center, 1, 60, 32},
      {eFontAlign_Right, 1, 110, 32},
      {eFontAlign_Center, 2, 60, 24},
  };
  cImGuiLabelData data;
  data.mFont = mFont;
  data.mFont.mColor = cColor(1, 1, 1, 0.5f);
  data.mbUseBackgroundGfx = false;
  data.mColorBase = cColor(0.5f, 1, 1, 1);
  for (const tCase& c : vCases) {
    data.mFontAlign = c.mAlign;
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(1, 0.5f, 1, 1));
    mpImGui->SetModTextColorMul(cColor(1, 1, 0.5f, 1));
    mpImGui->DoLabel(u"ab", data, cVector3f(10, 20, 1), cVector2f(100, 40), c.mfSizeMul);
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    const cImGuiFontObject& o = mpImGui->GetFontObjects()[0];
    EXPECT_FLOAT_EQ(o.mvPos.x, c.mfX) << c.mAlign;
    EXPECT_FLOAT_EQ(o.mvPos.y, c.mfY) << c.mAlign;
    EXPECT_FLOAT_EQ(o.mvPos.z, 1.2f) << c.mAlign;
    ExpectVec(o.mvSize, 16 * c.mfSizeMul, 16 * c.mfSizeMul, "glyph size");
    EXPECT_EQ(o.mAlign, c.mAlign);
    EXPECT_FLOAT_EQ(o.mColor.r, 0.5f);
    EXPECT_FLOAT_EQ(o.mColor.g, 0.5f);
    EXPECT_FLOAT_EQ(o.mColor.b, 0.5f);
    EXPECT_FLOAT_EQ(o.mColor.a, 0.5f);
    ExpectVec(mpImGui->PrevSize(), 100, 40, "label size");
    mpImGui->End();
  }
}

// A label takes its place from the layout and then the alignment, and records the aligned
// rectangle; its background and text follow it. A label of no width leaves its text at its own
// position. With a font of negative size, its text width and height both negative, a label
// without a size takes its background image's size.
TEST_F(ImGuiWidgetTest, LabelIsPlacedByTheLayoutAndAlignmentAndFallsBackToItsBackgroundsSize) {
  cImGuiLabelData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = true;
  data.mGfxBackground = cImGuiGfx("pics/c46.tga");
  mpImGui->Begin(kStep);
  // XY layout at (20, 20), spacing (10, 5): 40 x 20 labels at (20, 20) and (70, 20).
  mpImGui->LayoutBegin(eImGuiLayout_XY, cVector3f(20, 20, 0), cVector2f(200, 200), cVector2f(10, 5));
  mpImGui->DoLabel(u"ab", data, cVector3f(0, 0, 0), cVector2f(40, 20));
  ExpectVec(cVector2f(mpImGui->PrevPosition().x, mpImGui->PrevPosition().y), 20, 20, "first in the layout");
  mpImGui->DoLabel(u"ab", data, cVector3f(0, 0, 0), cVector2f(40, 20));
  ExpectVec(cVector2f(mpImGui->PrevPosition().x, mpImGui->PrevPosition().y), 70, 20, "second in the layout");
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 70);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.x, 70);
  mpImGui->LayoutEnd();
  // Bottom-right alignment: the named point (100, 100) is the label's bottom-right corner.
  mpImGui->SetAlignment(eImGuiAlign_BottomRight);
  mpImGui->DoLabel(u"ab", data, cVector3f(100, 100, 0), cVector2f(40, 20));
  ExpectVec(cVector2f(mpImGui->PrevPosition().x, mpImGui->PrevPosition().y), 60, 80, "aligned");
  ExpectVec(mpImGui->PrevSize(), 40, 20, "aligned");
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 60);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.y, 80);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.x, 60);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects().back().mvPos.y, 82);
  mpImGui->SetAlignment(eImGuiAlign_TopLeft);

  // No width: the text stays at the label's own position, neither centred nor brought forward.
  data.mFontAlign = eFontAlign_Center;
  mpImGui->DoLabel(u"ab", data, cVector3f(5, 5, 1), cVector2f(0, 40));
  const cVector3f& vText = mpImGui->GetFontObjects().back().mvPos;
  EXPECT_FLOAT_EQ(vText.x, 5);
  EXPECT_FLOAT_EQ(vText.y, 5);
  EXPECT_FLOAT_EQ(vText.z, 1);

  data.mFont.mvSize = cVector2f(-16, -16);
  mpImGui->DoLabel(u"ab", data, cVector3f(5, 5, 0));
  ExpectVec(mpImGui->PrevSize(), 4, 6, "background image size");
  ExpectVec(LastGfx().mvSize, 4, 6, "background");
  mpImGui->End();
}

// A font without a file name stands for the default font: its data and, for centring, its
// height come from the default font, while the sizes it was given still scale the glyphs.
TEST_F(ImGuiWidgetTest, AnUnnamedFontUsesTheDefaultFontsDataAndHeight) {
  cImGuiFont unnamed;
  unnamed.mvSize = cVector2f(10, 10);
  ExpectVec(mpImGui->GetUsedFontSize(mFont), 16, 16, "named");
  mpImGui->SetDefaultFont(cImGuiFont("fonts/adv.fnt", cVector2f(12, 24)));
  ExpectVec(mpImGui->GetUsedFontSize(unnamed), 12, 24, "unnamed");
  EXPECT_FLOAT_EQ(mpImGui->GetFontLength(unnamed, 1, u"ab"), TextWidth(u"ab", 10));

  cImGuiLabelData data;
  data.mFont = unnamed;
  data.mbUseBackgroundGfx = false;
  mpImGui->Begin(kStep);
  mpImGui->DoLabel(u"ab", data, cVector3f(0, 0, 0), cVector2f(50, 40));
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
  // Centred with the default font's height 24: (40 - 24) / 2.
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.y, 8);
  ExpectVec(mpImGui->GetFontObjects()[0].mvSize, 10, 10, "glyphs");
  // Sized to its text: the height is the unnamed font's own.
  mpImGui->DoLabel(u"ab", data, cVector3f(0, 0, 0));
  ExpectVec(mpImGui->PrevSize(), TextWidth(u"ab", 10), 10, "label");
  mpImGui->End();
}

// A scrolling label waits its start delay, runs to the end of its text, holds there for the reset
// delay and starts again; the text sits clipped to the label in the base colour alone.
TEST_F(ImGuiWidgetTest, ScrollingLabelRestartsAfterItsEndAndTheResetDelay) {
  cImGuiLabelData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = false;
  data.mbScrolling = true;
  data.mfScrollSpeed = 10;
  data.mfScrollStartDelay = 0.5f;
  data.mfScrollResetDelay = 0.5f;
  // "abcd" is 32 wide in 10: at most 22. t starts at -0.5 and grows by 0.25 a frame; once it has
  // reached 22 / 10 + 0.5 = 2.7 it goes back to -0.5.
  const float vOffset[] = {0, 0, 0, 2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 22, 22, 0, 0, 0, 2.5f};
  for (size_t i = 0; i < std::size(vOffset); ++i) {
    mpImGui->Begin(kStep);
    mpImGui->SetModTextColorMul(cColor(0, 0, 0, 0));
    mpImGui->DoLabel(u"abcd", data, cVector3f(10, 20, 0), cVector2f(10, 16));
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.x, 10 - vOffset[i]) << "frame " << i;
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mColor.a, 1) << "frame " << i;
    const std::vector<cImGuiDrawEntry>& vEntries = mpImGui->GetDrawEntries();
    ASSERT_EQ(vEntries.size(), 3u);
    EXPECT_EQ(vEntries[0].mType, eImGuiObjectType_ClipAreaBegin);
    EXPECT_EQ(vEntries[1].mType, eImGuiObjectType_Font);
    EXPECT_EQ(vEntries[2].mType, eImGuiObjectType_ClipAreaEnd);
    mpImGui->End();
  }
}

// A scrolling label draws its background over itself in the base colour, then its text centred
// in its height and clipped to its own rectangle; it takes no focus and leaves the previous
// widget's flags as they were. The calls without data take the defaults set last.
TEST_F(ImGuiWidgetTest, ScrollingLabelDrawsItsBackgroundAndClipsToItselfAndDefaultsStandInForData) {
  cImGuiLabelData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = true;
  data.mGfxBackground = cImGuiGfx("pics/fill.tga");
  data.mColorBase = cColor(0.5f, 1, 1, 1);
  data.mbScrolling = true;
  data.mfScrollSpeed = 10;
  data.mfScrollStartDelay = 0;
  mpImGui->SetFocus("w");
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(kStep);
  mpImGui->UpdateWidgetFocus("w", cVector3f(0, 0, 0), cVector2f(10, 10));
  ASSERT_TRUE(mpImGui->PrevInFocus());
  mpImGui->SetModColorMul(cColor(1, 0.5f, 1, 1));
  mpImGui->DoLabel(u"abcd", data, cVector3f(10, 20, 1), cVector2f(10, 40));
  EXPECT_TRUE(mpImGui->PrevInFocus());
  ASSERT_EQ(GfxNum(), 1u);
  const cImGuiGfxObject& background = LastGfx();
  EXPECT_EQ(background.mpElement, mpImGui->GetGfxElement(data.mGfxBackground));
  EXPECT_FLOAT_EQ(background.mvPos.x, 10);
  EXPECT_FLOAT_EQ(background.mvPos.y, 20);
  EXPECT_FLOAT_EQ(background.mvPos.z, 1);
  ExpectVec(background.mvSize, 10, 40, "background");
  EXPECT_FLOAT_EQ(background.mColor.r, 0.5f);
  EXPECT_FLOAT_EQ(background.mColor.g, 0.5f);
  ASSERT_EQ(mpImGui->GetClipAreas().size(), 1u);
  const cImGuiClipArea& clip = mpImGui->GetClipAreas()[0];
  EXPECT_FLOAT_EQ(clip.mvPos.x, 10);
  EXPECT_FLOAT_EQ(clip.mvPos.y, 20);
  ExpectVec(clip.mvSize, 10, 40, "clip");
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
  const cImGuiFontObject& text = mpImGui->GetFontObjects()[0];
  // y + (40 - 16) / 2, left-aligned at the label's z.
  EXPECT_FLOAT_EQ(text.mvPos.y, 32);
  EXPECT_FLOAT_EQ(text.mvPos.z, 1);
  EXPECT_EQ(text.mAlign, eFontAlign_Left);
  mpImGui->End();

  // The overloads without data: the default label and text frame set last.
  cImGuiLabelData first;
  first.mFont = cImGuiFont("fonts/adv.fnt", cVector2f(8, 8));
  first.mbUseBackgroundGfx = false;
  cImGuiLabelData last = first;
  last.mFont.mvSize = cVector2f(20, 10);
  last.mFontAlign = eFontAlign_Right;
  cImGuiTextFrameData frameFirst;
  frameFirst.mFont = cImGuiFont("fonts/adv.fnt", cVector2f(8, 8));
  frameFirst.mbUseBackgroundGfx = false;
  cImGuiTextFrameData frameLast = frameFirst;
  frameLast.mFont.mvSize = cVector2f(10, 30);
  frameLast.mColorText = cColor(0, 1, 0, 1);
  mpImGui->SetDefaultLabel(first);
  mpImGui->SetDefaultLabel(last);
  mpImGui->SetDefaultTextFrame(frameFirst);
  mpImGui->SetDefaultTextFrame(frameLast);
  mpImGui->Begin(kStep);
  mpImGui->DoLabel(u"ab", cVector3f(0, 0, 0), cVector2f(100, 50));
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
  ExpectVec(mpImGui->GetFontObjects()[0].mvSize, 20, 10, "default label glyphs");
  EXPECT_EQ(mpImGui->GetFontObjects()[0].mAlign, eFontAlign_Right);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.x, 100);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.y, 20);
  // Rows of 30 + 0 in a frame 50 high with edge 5: three rows overflow by (90 - 45) / 30.
  EXPECT_FLOAT_EQ(mpImGui->DoTextFrame(u"a\nb\nc", cVector2f(5, 5), 0, 0, cVector3f(0, 0, 0), cVector2f(100, 50)),
                  1.5f);
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 4u);
  ExpectVec(mpImGui->GetFontObjects()[1].mvSize, 10, 30, "default frame glyphs");
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[1].mColor.r, 0);
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[1].mColor.g, 1);
  mpImGui->End();
}

// DrawFont without a font file takes the default font; the size is the font's times the
// multiplier, the colour the font's times the multiplier colour. DrawAll leaves the queue as it
// is, so a second run draws the same again.
TEST_F(ImGuiWidgetTest, DrawFontFallsBackToTheDefaultFontAndDrawAllCanRunTwice) {
  mpImGui->SetShowMouse(false);
  cImGuiFont unnamed;
  unnamed.mvSize = cVector2f(10, 12);
  unnamed.mColor = cColor(1, 0.5f, 1, 1);
  unnamed.mMaterial = eGuiMaterial_Additive;
  mpImGui->Begin(kStep);
  mpImGui->DrawFont(u"ab", unnamed, cVector3f(5, 6, 7), eFontAlign_Right);
  EXPECT_TRUE(mpImGui->GetFontObjects().empty());
  mpImGui->SetDefaultFont(mFont);
  mpImGui->DrawFont(u"ab", unnamed, cVector3f(5, 6, 7), eFontAlign_Right, cVector2f(2, 0.5f),
                    cColor(0.5f, 1, 1, 0.25f));
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
  const cImGuiFontObject& o = mpImGui->GetFontObjects()[0];
  EXPECT_EQ(o.mpFont, mpImGui->GetFontData(mFont));
  EXPECT_EQ(o.msText, u"ab");
  ExpectVec(o.mvSize, 20, 6, "size");
  EXPECT_FLOAT_EQ(o.mvPos.z, 7);
  EXPECT_FLOAT_EQ(o.mColor.r, 0.5f);
  EXPECT_FLOAT_EQ(o.mColor.g, 0.5f);
  EXPECT_FLOAT_EQ(o.mColor.a, 0.25f);
  EXPECT_EQ(o.mMaterial, eGuiMaterial_Additive);
  EXPECT_EQ(o.mAlign, eFontAlign_Right);
  mpImGui->DrawGfx(cImGuiGfx(), cVector3f(0, 0, 3), cVector2f(4, 4));
  mpImGui->End();
  const size_t lBefore = mpSet->GetDrawQueue().size();
  mpImGui->DrawAll();
  // The test font's glyphs have no pictures: the quad is what reaches the set.
  const size_t lOnce = mpSet->GetDrawQueue().size() - lBefore;
  EXPECT_GE(lOnce, 1u);
  mpImGui->DrawAll();
  EXPECT_EQ(mpSet->GetDrawQueue().size() - lBefore, 2 * lOnce);
  EXPECT_EQ(mpImGui->GetDrawEntries().size(), 2u);
}

//////////////////////////////////////////////////////////////////////////
// Sliders
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, DraggedSliderSnapsToStepsUnclampedUntilTheNextFrame) {
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(10, -1);
  struct tFrame {
    float mfMouseX;
    bool mbTriggered;
    float mfExpected;
  };
  // Track 90 long from x 5 to 95: the ends are 10 and 20, snapped to 9 and 21.
  const tFrame vFrames[] = {{50, true, 15}, {0, false, 9}, {100, false, 21}, {100, false, 21}};
  for (const tFrame& f : vFrames) {
    MouseAt(f.mfMouseX, 5);
    Action(eImGuiAction_MouseLeft, true, f.mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 12, 10, 20, 3, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
                    f.mfExpected)
        << f.mfMouseX;
    mpImGui->End();
  }
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 12, 10, 20, 3, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 20);
  // The knob at the right end of the track.
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 90);
  mpImGui->End();
  // Pressed at the left end: 9 on that frame, read back as 10 on the next.
  MouseAt(0, 5);
  const std::pair<bool, float> vLeft[] = {{true, 9}, {false, 10}};
  for (const auto& f : vLeft) {
    Action(eImGuiAction_MouseLeft, f.first, f.first);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 12, 10, 20, 3, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
                    f.second);
    mpImGui->End();
  }
  // A new default resets the value.
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 11, 10, 20, 3, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 11);
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, InactiveSliderIgnoresInputAndCentresItsKnob) {
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(10, -1);
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("i");
  Action(eImGuiAction_Right, true, true);
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("i", 7, 5, 5, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 5);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 45);
  mpImGui->End();
  Action(eImGuiAction_Right, false, false);

  // Nor does the mouse drag it: pressed near its right end it stays, takes no lock and reports
  // no update.
  mpImGui->SetShowMouse(true);
  MouseAt(90, 5);
  Action(eImGuiAction_MouseLeft, true, true);
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("i", 7, 5, 5, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 5);
  EXPECT_FALSE(mpImGui->PrevUpdated());
  EXPECT_FALSE(mpImGui->MouseFocusIsLocked());
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 45);
  mpImGui->End();
}

// A default that is not a number starts the slider at the low end of its range rather than
// storing a NaN, and the steps go on from there. A range with an infinite end has no place along
// the track: its knob stays in the middle, the mouse does not drag it, and only steps move it.
TEST_F(ImGuiWidgetTest, SliderOfANaNDefaultOrAnInfiniteRangeKeepsAFiniteValue) {
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(10, -1);
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  mpImGui->SetShowMouse(false);
  struct tFrame {
    bool mbRight;
    float mfValue;
  };
  const tFrame vNaN[] = {{false, 2}, {true, 3}, {false, 3}};
  mpImGui->SetFocus("n");
  for (size_t i = 0; i < std::size(vNaN); ++i) {
    Action(eImGuiAction_Right, vNaN[i].mbRight, vNaN[i].mbRight);
    mpImGui->Begin(kStep);
    const float fValue = mpImGui->DoSliderHorizontal("n", kNaN, 2, 10, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10));
    EXPECT_FLOAT_EQ(fValue, vNaN[i].mfValue) << "frame " << i;
    mpImGui->End();
    Action(eImGuiAction_Right, false, false);
  }

  // 0 to infinity: the 10 knob of a 100 slider stands at (100 - 10) / 2 whatever the value.
  const tFrame vInf[] = {{false, 5}, {true, 6}, {false, 6}};
  mpImGui->SetFocus("i");
  for (size_t i = 0; i < std::size(vInf); ++i) {
    Action(eImGuiAction_Right, vInf[i].mbRight, vInf[i].mbRight);
    mpImGui->Begin(kStep);
    const float fValue = mpImGui->DoSliderHorizontal("i", 5, 0, kInf, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10));
    EXPECT_FLOAT_EQ(fValue, vInf[i].mfValue) << "frame " << i;
    EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 45) << "frame " << i;
    mpImGui->End();
    Action(eImGuiAction_Right, false, false);
  }
  mpImGui->SetShowMouse(true);
  MouseAt(90, 5);
  Action(eImGuiAction_MouseLeft, true, true);
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("i", 5, 0, kInf, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 6);
  EXPECT_FALSE(mpImGui->PrevUpdated());
  EXPECT_FALSE(mpImGui->MouseFocusIsLocked());
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 45);
  mpImGui->End();
}

// A slider moves only over a range longer than 0.0001: a shorter one keeps its value and its knob
// in the middle (45 on a 100 slider with a 10 knob); a longer one takes the step and places its
// knob by it, 0.00001 / 0.001 x 90 = 0.9 in.
TEST_F(ImGuiWidgetTest, SliderIsActiveOnlyOverARangeLongerThanItsThreshold) {
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(10, -1);
  mpImGui->SetShowMouse(false);
  struct tCase {
    float mfMax, mfValue, mfKnobX;
  };
  const tCase vCases[] = {{0.00005f, 0, 45}, {0.001f, 0.00001f, 0.9f}};
  for (const tCase& c : vCases) {
    mpImGui->ClearStates();
    mpImGui->SetFocus("t");
    Action(eImGuiAction_Right, false, true);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("t", 0, 0, c.mfMax, 0.00001f, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
                    c.mfValue)
        << c.mfMax;
    mpImGui->End();
    Action(eImGuiAction_Right, false, false);
    mpImGui->Begin(kStep);
    mpImGui->DoSliderHorizontal("t", 0, 0, c.mfMax, 0.00001f, data, cVector3f(0, 0, 0), cVector2f(100, 10));
    EXPECT_NEAR(LastGfx().mvPos.x, c.mfKnobX, 1e-3f) << c.mfMax;
    mpImGui->End();
  }
}

TEST_F(ImGuiWidgetTest, VerticalSliderStepsUpAndScrollsEightSteps) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("v");
  struct tFrame {
    eImGuiAction mAction;
    float mfExpected;
  };
  // Step 0.05: Up +1, ScrollUp +8, ScrollDown -8, Down -1, clamped to 0..1.
  const tFrame vFrames[] = {{eImGuiAction_Up, 0.55f},        {eImGuiAction_ScrollUp, 0.95f},
                            {eImGuiAction_ScrollUp, 1.0f},    {eImGuiAction_ScrollDown, 0.6f},
                            {eImGuiAction_Down, 0.55f},       {eImGuiAction_LastEnum, 0.55f}};
  for (const tFrame& f : vFrames) {
    if (f.mAction != eImGuiAction_LastEnum) Action(f.mAction, false, true);
    mpImGui->Begin(kStep);
    EXPECT_NEAR(mpImGui->DoSliderVertical("v", 0.5f, 0, 1, 0.05f, cVector3f(0, 0, 0), cVector2f(10, 100)),
                f.mfExpected, 1e-5f)
        << f.mAction;
    mpImGui->End();
  }
  // The top shows the maximum: the knob of 0.55 lies 0.45 of the track down.
  mpImGui->Begin(kStep);
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(-1, 10);
  mpImGui->DoSliderVertical("v", 0.5f, 0, 1, 0.05f, data, cVector3f(0, 0, 0), cVector2f(10, 100));
  EXPECT_NEAR(LastGfx().mvPos.y, 0.45f * 90, 1e-3f);
  mpImGui->End();
}

// The calls without data take the default data of their own orientation, set last: its step for
// a step of -1 and its base colour. No disabled colour tints a slider.
TEST_F(ImGuiWidgetTest, SlidersWithoutDataTakeTheDefaultsOfTheirOrientation) {
  cImGuiSliderData hori;
  hori.mfDefaultStepSize = 4;
  hori.mColorBase = cColor(1, 0, 0, 1);
  cImGuiSliderData vert;
  vert.mfDefaultStepSize = 2;
  vert.mColorBase = cColor(0, 1, 0, 1);
  mpImGui->SetDefaultSliderHorizontal(vert);
  mpImGui->SetDefaultSliderHorizontal(hori);
  mpImGui->SetDefaultSliderVertical(hori);
  mpImGui->SetDefaultSliderVertical(vert);
  mpImGui->SetShowMouse(false);
  struct tCase {
    bool mbHorizontal;
    eImGuiAction mAction;
    float mfExpected;
    cColor mBase;
  };
  const tCase vCases[] = {{true, eImGuiAction_Right, 54, hori.mColorBase},
                          {false, eImGuiAction_Up, 52, vert.mColorBase}};
  for (const tCase& c : vCases) {
    mpImGui->SetFocus("s");
    Action(c.mAction, false, true);
    mpImGui->Begin(kStep);
    const float fValue = c.mbHorizontal ? mpImGui->DoSliderHorizontal("s", 50, 0, 100)
                                        : mpImGui->DoSliderVertical("s", 50, 0, 100);
    EXPECT_FLOAT_EQ(fValue, c.mfExpected) << c.mbHorizontal;
    ASSERT_GE(GfxNum(), 1u);
    EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.r, c.mBase.r) << c.mbHorizontal;
    EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.g, c.mBase.g) << c.mbHorizontal;
    mpImGui->End();
    mpImGui->ClearStates();
  }

  // Without input a slider keeps its base colour: the disabled colour is not used here.
  hori.mbUseDisabledColor = true;
  hori.mColorDisabled = cColor(0, 0, 0, 0);
  mpImGui->Begin(kStep);
  mpImGui->SetModUseInput(false);
  mpImGui->DoSliderHorizontal("s", 50, 0, 100, 1, hori, cVector3f(0, 0, 0), cVector2f(100, 10));
  ASSERT_GE(GfxNum(), 1u);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.r, 1);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mColor.a, 1);
  mpImGui->End();
}

// What a slider draws: its background at z, the focus overlay at z + 0.1 only in focus, the knob
// at z + 1 across the whole height, and over the knob at z + 1.1 the pressed picture while dragged
// or the hover picture while the mouse is strictly within half a knob of its centre.
TEST_F(ImGuiWidgetTest, SliderDrawsItsFocusKnobAndKnobOverlaysByState) {
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(10, -1);
  data.mGfxBaseInFocus.SetFile("pics/fill.tga");
  data.mbUseButtonInFocusGfx = true;
  data.mGfxButtonInFocus.SetFile("pics/b42.tga");
  data.mbUseButtonTriggeredGfx = true;
  data.mGfxButtonTriggered.SetFile("pics/c46.tga");
  data.mColorBase = cColor(0.5f, 1, 1, 1);
  cGuiGfxElement* pFocus = mpImGui->GetGfxElement(data.mGfxBaseInFocus);
  cGuiGfxElement* pHover = mpImGui->GetGfxElement(data.mGfxButtonInFocus);
  cGuiGfxElement* pPressed = mpImGui->GetGfxElement(data.mGfxButtonTriggered);
  struct tCase {
    const char* mpWhat;
    bool mbFocused;
    float mfMouseX;
    bool mbPressed;
    // The element over the knob, null for none.
    cGuiGfxElement* mpOverKnob;
  };
  // 0 to 90 in 100 with a 10-wide knob: the value 45 puts the knob at 45, its centre at 50.
  const tCase vCases[] = {
      {"not focused", false, 50, false, nullptr},
      {"hovered", true, 50, false, pHover},
      {"hovered at the edge", true, 55, false, nullptr},
      {"pressed", true, 50, true, pPressed},
  };
  mpImGui->SetShowMouse(false);
  for (const tCase& c : vCases) {
    mpImGui->SetFocus(c.mbFocused ? "d" : "");
    mpImGui->SendMouseVirtualPosition(cVector2f(c.mfMouseX, 5), cVector2f(0, 0));
    Action(eImGuiAction_MouseLeft, c.mbPressed, c.mbPressed);
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(1, 0, 1, 0.5f));
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("d", 45, 0, 90, 1, data, cVector3f(0, 0, 1), cVector2f(100, 10)), 45)
        << c.mpWhat;
    std::map<float, const cImGuiGfxObject*> mapByZ;
    for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) mapByZ[std::round(o.mvPos.z * 100) / 100] = &o;
    ASSERT_EQ(mapByZ.size(), 2u + (c.mbFocused ? 1u : 0u) + (c.mpOverKnob ? 1u : 0u)) << c.mpWhat;
    // The background and the knob both take the base colour times the multiplier:
    // (0.5, 1, 1, 1) x (1, 0, 1, 0.5) = (0.5, 0, 1, 0.5).
    ASSERT_EQ(mapByZ.count(1), 1u);
    ASSERT_EQ(mapByZ.count(2), 1u);
    for (float z : {1.0f, 2.0f}) {
      const cColor& col = mapByZ[z]->mColor;
      EXPECT_FLOAT_EQ(col.r, 0.5f) << c.mpWhat << " at z " << z;
      EXPECT_FLOAT_EQ(col.g, 0) << c.mpWhat << " at z " << z;
      EXPECT_FLOAT_EQ(col.b, 1) << c.mpWhat << " at z " << z;
      EXPECT_FLOAT_EQ(col.a, 0.5f) << c.mpWhat << " at z " << z;
    }
    EXPECT_FLOAT_EQ(mapByZ[2]->mvPos.x, 45) << c.mpWhat;
    ExpectVec(mapByZ[2]->mvSize, 10, 10, "knob");
    if (c.mbFocused) {
      ASSERT_EQ(mapByZ.count(1.1f), 1u) << c.mpWhat;
      EXPECT_EQ(mapByZ[1.1f]->mpElement, pFocus) << c.mpWhat;
      EXPECT_FLOAT_EQ(mapByZ[1.1f]->mColor.g, 1) << c.mpWhat;
      EXPECT_FLOAT_EQ(mapByZ[1.1f]->mColor.a, 0.5f) << c.mpWhat;
    }
    if (c.mpOverKnob) {
      ASSERT_EQ(mapByZ.count(2.1f), 1u) << c.mpWhat;
      EXPECT_EQ(mapByZ[2.1f]->mpElement, c.mpOverKnob) << c.mpWhat;
      EXPECT_FLOAT_EQ(mapByZ[2.1f]->mvPos.x, 45) << c.mpWhat;
      ExpectVec(mapByZ[2.1f]->mvSize, 10, 10, "overlay");
      EXPECT_FLOAT_EQ(mapByZ[2.1f]->mColor.g, 1) << c.mpWhat;
      EXPECT_FLOAT_EQ(mapByZ[2.1f]->mColor.a, 0.5f) << c.mpWhat;
    }
    mpImGui->End();
  }

  // Without a step size of its own the slider steps by the data's default step.
  data.mfDefaultStepSize = 4;
  mpImGui->SetFocus("d");
  Action(eImGuiAction_Right, false, true);
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("d", 45, 0, 90, -1, data, cVector3f(0, 0, 1), cVector2f(100, 10)), 49);
  mpImGui->End();
}

// Each knob overlay only with its own flag: a pressed knob without the pressed picture shows the
// hover picture when the mouse is over it, and without the hover flag nothing is drawn over the
// knob. A vertical slider measures the hover along y: its knob of 45 on 0..90 stands from y 45 to
// 55 (the maximum at the top), so y 50 is over it and y 55 is not.
TEST_F(ImGuiWidgetTest, SliderKnobOverlaysFollowTheirFlagsAndTheSliderAxis) {
  cImGuiSliderData base;
  base.mGfxButtonInFocus.SetFile("pics/b42.tga");
  base.mGfxButtonTriggered.SetFile("pics/c46.tga");
  cGuiGfxElement* pHover = mpImGui->GetGfxElement(base.mGfxButtonInFocus);
  cGuiGfxElement* pPressed = mpImGui->GetGfxElement(base.mGfxButtonTriggered);
  struct tCase {
    const char* mpWhat;
    bool mbHorizontal, mbUseTriggered, mbUseHover;
    float mfMouse;
    bool mbPressed;
    cGuiGfxElement* mpOverKnob;
  };
  const tCase vCases[] = {
      {"pressed, no pressed picture", true, false, true, 50, true, pHover},
      {"pressed, no pictures", true, false, false, 50, true, nullptr},
      {"hovered, no hover flag", true, true, false, 50, false, nullptr},
      {"vertical hovered", false, true, true, 50, false, pHover},
      {"vertical at the edge", false, true, true, 55, false, nullptr},
      {"vertical pressed", false, true, true, 50, true, pPressed},
  };
  mpImGui->SetShowMouse(false);
  for (const tCase& c : vCases) {
    cImGuiSliderData data;
    data.CopyFrom(base);
    data.mbUseButtonTriggeredGfx = c.mbUseTriggered;
    data.mbUseButtonInFocusGfx = c.mbUseHover;
    data.mvButtonSize = c.mbHorizontal ? cVector2f(10, -1) : cVector2f(-1, 10);
    const cVector2f vSize = c.mbHorizontal ? cVector2f(100, 10) : cVector2f(10, 100);
    const cVector2f vMouse = c.mbHorizontal ? cVector2f(c.mfMouse, 5) : cVector2f(5, c.mfMouse);
    mpImGui->SetFocus("k");
    mpImGui->SendMouseVirtualPosition(vMouse, cVector2f(0, 0));
    Action(eImGuiAction_MouseLeft, c.mbPressed, c.mbPressed);
    mpImGui->Begin(kStep);
    const float fValue = c.mbHorizontal ? mpImGui->DoSliderHorizontal("k", 45, 0, 90, 1, data, cVector3f(0, 0, 1), vSize)
                                        : mpImGui->DoSliderVertical("k", 45, 0, 90, 1, data, cVector3f(0, 0, 1), vSize);
    EXPECT_FLOAT_EQ(fValue, 45) << c.mpWhat;
    std::map<float, const cImGuiGfxObject*> mapByZ;
    for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) mapByZ[std::round(o.mvPos.z * 100) / 100] = &o;
    ASSERT_EQ(mapByZ.count(2), 1u) << c.mpWhat;
    EXPECT_FLOAT_EQ(mapByZ[2]->mvPos[c.mbHorizontal ? 0 : 1], 45) << c.mpWhat;
    EXPECT_EQ(mapByZ.count(2.1f), c.mpOverKnob ? 1u : 0u) << c.mpWhat;
    if (c.mpOverKnob && mapByZ.count(2.1f)) {
      EXPECT_EQ(mapByZ[2.1f]->mpElement, c.mpOverKnob) << c.mpWhat;
      EXPECT_FLOAT_EQ(mapByZ[2.1f]->mvPos[c.mbHorizontal ? 0 : 1], 45) << c.mpWhat;
    }
    mpImGui->End();
    Action(eImGuiAction_MouseLeft, false, false);
    mpImGui->ClearStates();
  }
}

// Given no size and no default size, a slider takes the size of its background picture, and a
// knob of no size of its own the knob picture's length along the slider's axis: an 8 x 8
// background with a 4 x 2 knob leaves a track of 4 across (the knob 4 x 8) and of 6 down (the
// knob 8 x 2), so a press at 4 gives (4 - 2) / 4 x 100 = 50 and 100 - (4 - 1) / 6 x 100 = 50.
TEST_F(ImGuiWidgetTest, SliderTakesItsSizeFromTheBackgroundAndItsKnobFromThePicture) {
  cImGuiSliderData data;
  data.mGfxBackground.SetFile("pics/fill.tga");
  data.mGfxButton.SetFile("pics/b42.tga");
  for (bool bHorizontal : {true, false}) {
    const tString sName = bHorizontal ? "h" : "v";
    mpImGui->ClearStates();
    MouseAt(4, 4);
    Action(eImGuiAction_MouseLeft, true, true);
    mpImGui->Begin(kStep);
    const float fValue = bHorizontal ? mpImGui->DoSliderHorizontal(sName, 0, 0, 100, 1, data, cVector3f(0, 0, 0))
                                     : mpImGui->DoSliderVertical(sName, 0, 0, 100, 1, data, cVector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(fValue, 50) << sName;
    std::map<float, const cImGuiGfxObject*> mapByZ;
    for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) mapByZ[std::round(o.mvPos.z * 100) / 100] = &o;
    ASSERT_EQ(mapByZ.count(0), 1u) << sName;
    ExpectVec(mapByZ[0]->mvSize, 8, 8, "background");
    ASSERT_EQ(mapByZ.count(1), 1u) << sName;
    if (bHorizontal) {
      ExpectVec(mapByZ[1]->mvSize, 4, 8, "horizontal knob");
      EXPECT_FLOAT_EQ(mapByZ[1]->mvPos.x, 2);
    } else {
      ExpectVec(mapByZ[1]->mvSize, 8, 2, "vertical knob");
      EXPECT_FLOAT_EQ(mapByZ[1]->mvPos.y, 3);
    }
    mpImGui->End();
    Action(eImGuiAction_MouseLeft, false, false);
    mpImGui->Begin(kStep);
    mpImGui->End();
  }
}

TEST_F(ImGuiWidgetTest, HeldStepActionRepeatsWithTheTimer) {
  mpImGui->SetShowMouse(false);
  cImGuiSliderData data;
  data.mfRepeatDelay = 0.5f;
  struct tCase {
    eImGuiAction mAction;
    float mfStart, mfSign;
  };
  // Right (the increase) from 0 and Left (the decrease) from 10, triggered then held: one step,
  // then one more each time the repeat timer fires (every other frame).
  const tCase vCases[] = {{eImGuiAction_Right, 0, 1}, {eImGuiAction_Left, 10, -1}};
  for (const tCase& c : vCases) {
    mpImGui->ClearStates();
    mpImGui->SetFocus("h");
    const int vSteps[] = {1, 1, 2, 2, 3};
    for (size_t i = 0; i < 5; ++i) {
      Action(c.mAction, true, i == 0);
      mpImGui->Begin(kStep);
      EXPECT_FLOAT_EQ(
          mpImGui->DoSliderHorizontal("h", c.mfStart, 0, 100, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
          c.mfStart + c.mfSign * static_cast<float>(vSteps[i]))
          << c.mAction << " frame " << i;
      // The timer is the slider's name followed by "$repeat".
      EXPECT_TRUE(mpImGui->TimerExists("h$repeat")) << c.mAction << " frame " << i;
      mpImGui->End();
    }
    Action(c.mAction, false, false);
  }

  // Both directions share one timer: moving from a held Right straight to a held Left goes on
  // with the timer Right started, so Left takes its step when that timer fires, with no new wait.
  mpImGui->ClearStates();
  mpImGui->SetFocus("h");
  struct tFrame {
    bool mbRight, mbLeft, mbTriggered;
    float mfExpected;
  };
  const tFrame vFrames[] = {{true, false, true, 6}, {true, false, false, 6}, {false, true, false, 5},
                            {false, true, false, 5}, {false, true, false, 4}};
  for (size_t i = 0; i < std::size(vFrames); ++i) {
    const tFrame& f = vFrames[i];
    Action(eImGuiAction_Right, f.mbRight, f.mbRight && f.mbTriggered);
    Action(eImGuiAction_Left, f.mbLeft, f.mbLeft && f.mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("h", 5, 0, 100, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
                    f.mfExpected)
        << "switch frame " << i;
    mpImGui->End();
  }
}

// A knob longer than its slider leaves a track of 0.01, not a negative one: the slider takes its
// size from the data's default size when given none, draws its background even when the data
// says not to use one, and a press right of the knob's centre gives the maximum, the knob then
// standing 0.01 in.
TEST_F(ImGuiWidgetTest, AKnobLongerThanItsSliderLeavesTheShortestTrack) {
  cImGuiSliderData data;
  data.mvDefaultSize = cVector2f(5, 10);
  data.mvButtonSize = cVector2f(6, -1);
  data.mbUseBackgroundGfx = false;
  struct tCase {
    float mfMouseX, mfExpected, mfKnobX;
  };
  // The knob's centre at 3: (4 - 3) / 0.01 x 100 and (2 - 3) / 0.01 x 100, clamped.
  const tCase vCases[] = {{4, 100, 0.01f}, {2, 0, 0}};
  for (const tCase& c : vCases) {
    MouseAt(c.mfMouseX, 5);
    Action(eImGuiAction_MouseLeft, true, true);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("long", 50, 0, 100, 1, data, cVector3f(0, 0, 0)), c.mfExpected)
        << c.mfMouseX;
    std::map<float, const cImGuiGfxObject*> mapByZ;
    for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) mapByZ[std::round(o.mvPos.z * 100) / 100] = &o;
    ASSERT_EQ(mapByZ.count(0), 1u) << c.mfMouseX;
    ExpectVec(mapByZ[0]->mvSize, 5, 10, "background");
    ASSERT_EQ(mapByZ.count(1), 1u) << c.mfMouseX;
    EXPECT_NEAR(mapByZ[1]->mvPos.x, c.mfKnobX, 1e-5f) << c.mfMouseX;
    ExpectVec(mapByZ[1]->mvSize, 6, 10, "knob");
    mpImGui->End();
    Action(eImGuiAction_MouseLeft, false, false);
    mpImGui->Begin(kStep);
    mpImGui->End();
  }
}

// A knob being dragged holds the mouse's focus: the mouse can leave the slider, across and past
// its end, and the knob goes on following it (snapped, unclamped on that frame) while the frame
// reports an update. A click elsewhere on a slider not being dragged updates nothing.
TEST_F(ImGuiWidgetTest, DraggedSliderKeepsTheMouseWhenTheMouseLeavesIt) {
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(10, -1);
  struct tFrame {
    float mfMouseX, mfMouseY;
    bool mbDown, mbTriggered;
    float mfExpected;
    bool mbUpdated, mbLocked;
  };
  // A 100 x 10 slider at (0, 0) from 0 to 90 in steps of 1, track T = 90 from x 5: a mouse at x
  // is the value x - 5. Pressed at 50; held at (70, 60), below the slider; held at (300, 60),
  // past its end (90 snapped); released there: the value stays, the lock holds through the
  // frame after the last drag and is gone on the next.
  const tFrame vFrames[] = {{50, 5, true, true, 45, true, true},
                            {70, 60, true, false, 65, true, true},
                            {300, 60, true, false, 90, true, true},
                            {300, 60, false, false, 90, false, true},
                            {300, 60, false, false, 90, false, false}};
  for (const tFrame& f : vFrames) {
    MouseAt(f.mfMouseX, f.mfMouseY);
    Action(eImGuiAction_MouseLeft, f.mbDown, f.mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 0, 0, 90, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
                    f.mfExpected)
        << f.mfMouseX << ", " << f.mfMouseY;
    EXPECT_EQ(mpImGui->PrevUpdated(), f.mbUpdated) << f.mfMouseX << ", " << f.mfMouseY;
    EXPECT_EQ(mpImGui->MouseFocusIsLocked(), f.mbLocked) << f.mfMouseX << ", " << f.mfMouseY;
    mpImGui->End();
  }
}

// The step actions a slider listens to are used up by it while it is in focus (so no later widget
// of the frame takes them): Left and Right for a horizontal slider, Up, Down and both scroll
// actions for a vertical one; the other orientation's actions are left to others.
TEST_F(ImGuiWidgetTest, FocusedSliderUsesUpItsStepActions) {
  mpImGui->SetShowMouse(false);
  struct tCase {
    bool mbHorizontal;
    std::vector<eImGuiAction> mvUsed, mvLeft;
  };
  const tCase vCases[] = {
      {true, {eImGuiAction_Left, eImGuiAction_Right}, {eImGuiAction_Up, eImGuiAction_Down, eImGuiAction_ScrollUp}},
      {false,
       {eImGuiAction_Up, eImGuiAction_Down, eImGuiAction_ScrollUp, eImGuiAction_ScrollDown},
       {eImGuiAction_Left, eImGuiAction_Right}},
  };
  for (const tCase& c : vCases) {
    for (int i = 0; i < eImGuiAction_LastEnum; ++i) Action(static_cast<eImGuiAction>(i), false, true);
    mpImGui->SetFocus("s");
    mpImGui->Begin(kStep);
    if (c.mbHorizontal) {
      mpImGui->DoSliderHorizontal("s", 50, 0, 100, 1, cVector3f(0, 0, 0), cVector2f(100, 10));
    } else {
      mpImGui->DoSliderVertical("s", 50, 0, 100, 1, cVector3f(0, 0, 0), cVector2f(10, 100));
    }
    for (eImGuiAction used : c.mvUsed) EXPECT_FALSE(mpImGui->ActionTriggered(used, true)) << c.mbHorizontal << used;
    for (eImGuiAction left : c.mvLeft) EXPECT_TRUE(mpImGui->ActionTriggered(left, true)) << c.mbHorizontal << left;
    mpImGui->End();
    mpImGui->ClearStates();
  }
}

// The step actions follow the track's direction: with its minimum above its maximum a horizontal
// slider's values fall to the right, so Right takes a step off and Left adds one; a held Left
// repeats on the timer the increase shares.
TEST_F(ImGuiWidgetTest, SliderStepActionsFollowAReversedTrack) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("r");
  cImGuiSliderData data;
  data.mfRepeatDelay = 0.5f;
  data.mvButtonSize = cVector2f(10, -1);
  struct tFrame {
    eImGuiAction mAction;
    bool mbDown, mbTriggered;
    float mfExpected;
  };
  // From 20 at the left to 10 at the right, starting at 15: Right -1, Left +1, then Left held
  // (triggered once, then +1 each time the 0.5 s timer fires at 0.25 s frames), up to 20.
  const tFrame vFrames[] = {{eImGuiAction_Right, false, true, 14}, {eImGuiAction_Left, false, true, 15},
                            {eImGuiAction_Left, true, true, 16},   {eImGuiAction_Left, true, false, 16},
                            {eImGuiAction_Left, true, false, 17},  {eImGuiAction_Left, true, false, 17},
                            {eImGuiAction_Left, true, false, 18}};
  for (size_t i = 0; i < std::size(vFrames); ++i) {
    Action(vFrames[i].mAction, vFrames[i].mbDown, vFrames[i].mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("r", 15, 20, 10, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
                    vFrames[i].mfExpected)
        << "frame " << i;
    mpImGui->End();
    Action(vFrames[i].mAction, false, false);
  }
  // The knob of 18 on that track: (18 - 20) / (10 - 20) x 90 = 18 from the left.
  mpImGui->Begin(kStep);
  mpImGui->DoSliderHorizontal("r", 15, 20, 10, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10));
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 18);
  mpImGui->End();
}

// Without a knob picture the knob has no length: nothing is drawn for it, the whole slider is the
// track, and a press puts the value right under the mouse.
TEST_F(ImGuiWidgetTest, SliderWithoutAKnobDrawsNoneAndTakesTheWholeTrack) {
  cImGuiSliderData data;
  data.mbUseButtonGfx = false;
  data.mvButtonSize = cVector2f(10, 10);
  MouseAt(30, 5);
  Action(eImGuiAction_MouseLeft, true, true);
  mpImGui->Begin(kStep);
  // (30 - 0 - 0) / 100 x 100.
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("n", 0, 0, 100, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 30);
  ASSERT_EQ(GfxNum(), 2u);  // the background and the focus picture, no knob
  for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) EXPECT_LT(o.mvPos.z, 1.0f);
  mpImGui->End();
}

// A slider is dragged by the mouse only: a held Confirm on a focused slider moves nothing, takes
// no mouse lock and reports no update. With no knob size and no knob picture the knob has no
// length, so the track is the whole slider and the empty knob stands right under the mouse.
TEST_F(ImGuiWidgetTest, SliderIgnoresConfirmAndAKnobWithoutPictureOrSizeHasNoLength) {
  cImGuiSliderData data;  // a knob of (-1, -1) and no file
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("s");
  Action(eImGuiAction_Confirm, true, true);
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 50, 0, 100, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 50);
  ASSERT_TRUE(mpImGui->PrevInFocus());
  EXPECT_FALSE(mpImGui->PrevUpdated());
  EXPECT_FALSE(mpImGui->MouseFocusIsLocked());
  mpImGui->End();
  Action(eImGuiAction_Confirm, false, false);
  mpImGui->ClearStates();

  mpImGui->SetShowMouse(true);
  MouseAt(30, 5);
  Action(eImGuiAction_MouseLeft, true, true);
  mpImGui->Begin(kStep);
  // (30 - 0 - 0) / 100 x 100.
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 50, 0, 100, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 30);
  EXPECT_TRUE(mpImGui->PrevUpdated());
  ASSERT_GE(GfxNum(), 1u);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.z, 1);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 30);
  ExpectVec(LastGfx().mvSize, 0, 10, "knob");
  mpImGui->End();
}

// A dragged value half-way between two steps goes to the step above it, below zero too: on a
// 100 long track without a knob, x 75 of -10..0 is -2.5 and gives -2, x 25 is -7.5 and gives -7,
// and x 25 of 0..10 is 2.5 and gives 3.
TEST_F(ImGuiWidgetTest, DraggedSliderHalfWayBetweenStepsGoesUp) {
  cImGuiSliderData data;
  data.mbUseButtonGfx = false;
  struct tCase {
    float mfMin, mfMax, mfMouseX, mfExpected;
  };
  const tCase vCases[] = {{-10, 0, 75, -2}, {-10, 0, 25, -7}, {0, 10, 25, 3}};
  for (const tCase& c : vCases) {
    mpImGui->ClearStates();
    MouseAt(c.mfMouseX, 5);
    Action(eImGuiAction_MouseLeft, true, true);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(
        mpImGui->DoSliderHorizontal("half", c.mfMin, c.mfMin, c.mfMax, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
        c.mfExpected)
        << c.mfMin << " at " << c.mfMouseX;
    mpImGui->End();
    Action(eImGuiAction_MouseLeft, false, false);
    mpImGui->Begin(kStep);
    mpImGui->End();
  }
}

// A vertical slider is dragged from its top, which is its maximum: the knob's centre follows the
// mouse unsnapped while the value snaps to the step. Out of focus it takes no step actions.
TEST_F(ImGuiWidgetTest, DraggedVerticalSliderRunsFromItsMaximumAtTheTop) {
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(-1, 10);
  struct tFrame {
    float mfMouseY, mfValue, mfKnobY;
  };
  // A 10 x 100 slider at (0, 0) from 1 at the top to 0 at the bottom, T = 90 from y 5: at y 30
  // the knob value is 1 - 25 / 90 = 0.722, snapped to 0.7, the knob 25 down; at y 95 it is 0.
  const tFrame vFrames[] = {{30, 0.7f, 25}, {95, 0, 90}, {5, 1, 0}};
  for (const tFrame& f : vFrames) {
    MouseAt(5, f.mfMouseY);
    Action(eImGuiAction_MouseLeft, true, true);
    mpImGui->Begin(kStep);
    EXPECT_NEAR(mpImGui->DoSliderVertical("v", 0.5f, 0, 1, 0.1f, data, cVector3f(0, 0, 0), cVector2f(10, 100)),
                f.mfValue, 1e-5f)
        << f.mfMouseY;
    EXPECT_FLOAT_EQ(LastGfx().mvPos.z, 1) << f.mfMouseY;
    EXPECT_NEAR(LastGfx().mvPos.y, f.mfKnobY, 1e-4f) << f.mfMouseY;
    ExpectVec(LastGfx().mvSize, 10, 10, "knob");
    mpImGui->End();
    Action(eImGuiAction_MouseLeft, false, false);
    mpImGui->Begin(kStep);
    mpImGui->End();
  }

  // Not in focus (the mouse away from it): Up, Down and the scroll actions leave its value alone.
  mpImGui->ClearStates();
  MouseAt(300, 300);
  for (eImGuiAction action : {eImGuiAction_Up, eImGuiAction_Down, eImGuiAction_ScrollUp, eImGuiAction_ScrollDown}) {
    Action(action, true, true);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderVertical("v", 0.5f, 0, 1, 0.1f, data, cVector3f(0, 0, 0), cVector2f(10, 100)),
                    0.5f)
        << action;
    EXPECT_FALSE(mpImGui->PrevInFocus()) << action;
    mpImGui->End();
    Action(action, false, false);
  }
}

// A slider keeps its value under the widget's name followed by "$value" and the default it was
// last reset to under "$value_def".
TEST_F(ImGuiWidgetTest, SliderKeepsItsValueUnderItsName) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("s");
  Action(eImGuiAction_Right, false, true);
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 50, 0, 100, 1, cVector3f(0, 0, 0), cVector2f(100, 10)), 51);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("s$value", -1), 51);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("s$value_def", -1), 50);
  mpImGui->End();
}

// A vertical slider from 0 at the top to 1 at the bottom (min 1, max 0): Down increases, Up
// decreases, a held Down repeats on the slider's timer, and the scroll steps keep their sign
// (ScrollUp +8, ScrollDown -8) whichever way the track runs.
TEST_F(ImGuiWidgetTest, AReversedVerticalSliderStepsDownAndRepeatsWhileHeld) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("v");
  cImGuiSliderData data;
  data.mfRepeatDelay = 0.5f;
  data.mvButtonSize = cVector2f(-1, 10);
  struct tFrame {
    eImGuiAction mAction;
    bool mbDown, mbTriggered;
    float mfExpected;
  };
  const tFrame vFrames[] = {{eImGuiAction_Down, false, true, 0.55f},      {eImGuiAction_Up, false, true, 0.5f},
                            {eImGuiAction_ScrollUp, false, true, 0.9f},   {eImGuiAction_ScrollDown, false, true, 0.5f},
                            {eImGuiAction_Down, true, true, 0.55f},       {eImGuiAction_Down, true, false, 0.55f},
                            {eImGuiAction_Down, true, false, 0.6f},       {eImGuiAction_Down, true, false, 0.6f},
                            {eImGuiAction_Down, true, false, 0.65f},      {eImGuiAction_Up, true, true, 0.6f},
                            {eImGuiAction_ScrollDown, false, true, 0.2f}, {eImGuiAction_ScrollDown, false, true, 0}};
  for (size_t i = 0; i < std::size(vFrames); ++i) {
    const tFrame& f = vFrames[i];
    Action(f.mAction, f.mbDown, f.mbTriggered);
    mpImGui->Begin(kStep);
    EXPECT_NEAR(mpImGui->DoSliderVertical("v", 0.5f, 1, 0, 0.05f, data, cVector3f(0, 0, 0), cVector2f(10, 100)),
                f.mfExpected, 1e-5f)
        << "frame " << i;
    mpImGui->End();
    Action(f.mAction, false, false);
  }
  // The knob of 0 stands at the top, the minimum being the top of this track.
  mpImGui->Begin(kStep);
  mpImGui->DoSliderVertical("v", 0.5f, 1, 0, 0.05f, data, cVector3f(0, 0, 0), cVector2f(10, 100));
  EXPECT_NEAR(LastGfx().mvPos.y, 0, 1e-4f);
  mpImGui->End();
}

// Two sliders side by side: only the one in focus takes the step actions, and the other neither
// moves nor uses them up; each keeps its own value and its own repeat timer.
TEST_F(ImGuiWidgetTest, OfTwoSlidersOnlyTheFocusedOneStepsAndEachHasItsOwnTimer) {
  mpImGui->SetShowMouse(false);
  cImGuiSliderData data;
  data.mfRepeatDelay = 0.5f;
  auto Frame = [&](bool abRight, bool abTriggered, float afA, float afB) {
    Action(eImGuiAction_Right, abRight, abTriggered);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("a", 10, 0, 100, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)), afA);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("b", 20, 0, 100, 1, data, cVector3f(0, 20, 0), cVector2f(100, 10)), afB);
    mpImGui->End();
  };
  mpImGui->SetFocus("a");
  Frame(true, true, 11, 20);
  EXPECT_TRUE(mpImGui->TimerExists("a$repeat"));
  EXPECT_FALSE(mpImGui->TimerExists("b$repeat"));
  Frame(true, false, 11, 20);
  Frame(true, false, 12, 20);
  // Right still held, the focus goes to "b": its own timer starts and waits its whole delay.
  mpImGui->SetFocus("b");
  Frame(true, false, 12, 20);
  EXPECT_TRUE(mpImGui->TimerExists("b$repeat"));
  Frame(true, false, 12, 20);
  Frame(true, false, 12, 21);
  Action(eImGuiAction_Right, false, false);

  // With neither in focus an action is left for others and no value moves.
  mpImGui->SetFocus("");
  Action(eImGuiAction_Right, false, true);
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("a", 10, 0, 100, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10)), 12);
  EXPECT_TRUE(mpImGui->ActionTriggered(eImGuiAction_Right, true));
  mpImGui->End();
}

// A slider reads the newest mouse position, not the one before it: moved from x 20 to x 70 before
// the frame, a press on a 100 long track without a knob gives 70; the hover picture over a knob
// follows the newest position too, shown for a mouse moved onto the knob and not for one moved off.
TEST_F(ImGuiWidgetTest, SliderReadsTheNewestMousePosition) {
  cImGuiSliderData plain;
  plain.mbUseButtonGfx = false;
  mpImGui->SendMouseVirtualPosition(cVector2f(20, 5), cVector2f(1, 1));
  mpImGui->SendMouseVirtualPosition(cVector2f(70, 5), cVector2f(50, 0));
  ASSERT_EQ(mpImGui->GetMousePosition3D().x, 20);  // the position before the newest
  Action(eImGuiAction_MouseLeft, true, true);
  mpImGui->Begin(kStep);
  EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("n", 0, 0, 100, 1, plain, cVector3f(0, 0, 0), cVector2f(100, 10)), 70);
  mpImGui->End();
  Action(eImGuiAction_MouseLeft, false, false);
  mpImGui->ClearStates();

  // A 10 long knob holding 0 stands from x 0 to 10.
  cImGuiSliderData data;
  data.mvButtonSize = cVector2f(10, -1);
  data.mbUseButtonInFocusGfx = true;
  data.mGfxButtonInFocus.SetFile("pics/b42.tga");
  cGuiGfxElement* pHover = mpImGui->GetGfxElement(data.mGfxButtonInFocus);
  struct tCase {
    float mfFrom, mfTo;
    bool mbHover;
  };
  const tCase vCases[] = {{50, 5, true}, {5, 50, false}};
  for (const tCase& c : vCases) {
    mpImGui->SendMouseVirtualPosition(cVector2f(c.mfFrom, 5), cVector2f(1, 1));
    mpImGui->SendMouseVirtualPosition(cVector2f(c.mfTo, 5), cVector2f(c.mfTo - c.mfFrom, 0));
    mpImGui->SetFocus("k");
    mpImGui->Begin(kStep);
    mpImGui->DoSliderHorizontal("k", 0, 0, 100, 1, data, cVector3f(0, 0, 0), cVector2f(100, 10));
    ASSERT_TRUE(mpImGui->PrevInFocus()) << c.mfTo;
    bool bHover = false;
    for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) bHover |= o.mpElement == pHover;
    EXPECT_EQ(bHover, c.mbHover) << c.mfFrom << " to " << c.mfTo;
    mpImGui->End();
  }
}

// A step size of 0 or below, not only -1, takes the data's default step.
TEST_F(ImGuiWidgetTest, AStepOfZeroOrBelowTakesTheDefaultStep) {
  mpImGui->SetShowMouse(false);
  cImGuiSliderData data;
  data.mfDefaultStepSize = 5;
  const struct {
    float fStep;
    float fExpected;
  } vCases[] = {{0, 55}, {-1, 55}, {-0.5f, 55}, {0.5f, 50.5f}};
  for (const auto& c : vCases) {
    mpImGui->ClearStates();
    mpImGui->SetFocus("s");
    Action(eImGuiAction_Right, false, true);
    mpImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(mpImGui->DoSliderHorizontal("s", 50, 0, 100, c.fStep, data, cVector3f(0, 0, 0), cVector2f(100, 10)),
                    c.fExpected)
        << c.fStep;
    mpImGui->End();
    Action(eImGuiAction_Right, false, false);
  }
}

//////////////////////////////////////////////////////////////////////////
// Item lists
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, ItemListsSplitAndMultiToggleLaysOutItsGrid) {
  mpImGui->AddItemStringList(u"Low, Medium High");
  EXPECT_EQ(mpImGui->GetItemStrings(), (tWStringVec{u"Low", u"Medium", u"High"}));
  mpImGui->ClearItems();

  struct tCase {
    int mlItems;
    unsigned mlColumns;
    int mlRows, mlColumnsUsed;
  };
  const tCase vCases[] = {{5, 2, 3, 2}, {3, 0, 1, 3}, {3, 7, 1, 3}};
  for (const tCase& c : vCases) {
    mpImGui->ClearStates();
    for (int i = 0; i < c.mlItems; ++i) mpImGui->AddItemString(u"x");
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiToggle("sel", 0, c.mlColumns, cVector2f(10, 5), cVector3f(100, 50, 0),
                                     cVector2f(210, 95)),
              0);
    const float fCellW = (210 - static_cast<float>(c.mlColumnsUsed - 1) * 10) / static_cast<float>(c.mlColumnsUsed);
    const float fCellH = (95 - static_cast<float>(c.mlRows - 1) * 5) / static_cast<float>(c.mlRows);
    const int lLast = c.mlItems - 1;
    const cImGuiWidgetState* pLast = mpImGui->GetWidgetState("sel$" + std::to_string(lLast), false);
    ASSERT_NE(pLast, nullptr);
    EXPECT_FLOAT_EQ(pLast->mvPos.x, 100 + static_cast<float>(lLast % c.mlColumnsUsed) * (fCellW + 10));
    EXPECT_FLOAT_EQ(pLast->mvPos.y, 50 + static_cast<float>(lLast / c.mlColumnsUsed) * (fCellH + 5));
    ExpectVec(pLast->mvSize, fCellW, fCellH, "cell");
    EXPECT_TRUE(mpImGui->GetItemStrings().empty());
    mpImGui->End();
  }

  for (int i = 0; i < 3; ++i) mpImGui->AddItemString(u"x");
  mpImGui->AddItemGfx(cImGuiGfx());
  mpImGui->AddItemGfx(cImGuiGfx());
  mpImGui->Begin(kStep);
  EXPECT_EQ(mpImGui->DoMultiToggle("m", 2, 0, cVector2f(0, 0), cVector3f(0, 0, 0), cVector2f(30, 10)), 0);
  EXPECT_TRUE(mpImGui->GetItemStrings().empty());
  EXPECT_TRUE(mpImGui->GetItemGfx().empty());
  EXPECT_EQ(GfxNum(), 0u);
  mpImGui->End();
}

// The list splits at tabs, new lines, carriage returns, spaces and commas, and skips the empty
// pieces between them. A multi-toggle without items draws nothing and returns 0 whatever its
// default; with items it starts on its default, shows each item's text in its cell, and a new
// default takes over from a stored choice. Without item gfx it leaves the icon alone.
TEST_F(ImGuiWidgetTest, MultiToggleStartsOnItsDefaultAndShowsEachItemsText) {
  mpImGui->AddItemStringList(u"a\tb\nc\rd,,e  f");
  EXPECT_EQ(mpImGui->GetItemStrings(), (tWStringVec{u"a", u"b", u"c", u"d", u"e", u"f"}));
  mpImGui->ClearItems();
  EXPECT_TRUE(mpImGui->GetItemStrings().empty());

  mpImGui->SetShowMouse(false);
  cImGuiButtonData data;
  data.mFont = mFont;
  mpImGui->Begin(kStep);
  EXPECT_EQ(mpImGui->DoMultiToggle("none", 2, 0, cVector2f(0, 0), data, cVector3f(0, 0, 0), cVector2f(90, 20)), 0);
  EXPECT_EQ(GfxNum(), 0u);
  EXPECT_TRUE(mpImGui->GetFontObjects().empty());
  EXPECT_EQ(mpImGui->GetWidgetState("none$0", false), nullptr);
  mpImGui->End();

  struct tFrame {
    int mlDefault;
    bool mbPressFirst;
    int mlExpected;
    bool mbUpdated;
  };
  // Default 2; the first cell pressed; the same default keeps the choice; a new default wins.
  const tFrame vFrames[] = {{2, false, 2, false}, {2, true, 0, true}, {2, false, 0, false}, {1, false, 1, false}};
  mpImGui->SetFocus("def$0");
  for (const tFrame& f : vFrames) {
    mpImGui->AddItemStringList(u"a b c");
    Action(eImGuiAction_Confirm, f.mbPressFirst, f.mbPressFirst);
    mpImGui->Begin(kStep);
    mpImGui->SetModGfx(cImGuiGfx("pics/fill.tga"));
    EXPECT_EQ(mpImGui->DoMultiToggle("def", f.mlDefault, 0, cVector2f(0, 0), data, cVector3f(0, 0, 0),
                                     cVector2f(90, 20)),
              f.mlExpected)
        << f.mlDefault << " " << f.mbPressFirst;
    EXPECT_EQ(mpImGui->PrevUpdated(), f.mbUpdated) << f.mlDefault << " " << f.mbPressFirst;
    tWStringVec vTexts;
    for (const cImGuiFontObject& o : mpImGui->GetFontObjects()) vTexts.push_back(o.msText);
    EXPECT_EQ(vTexts, (tWStringVec{u"a", u"b", u"c"}));
    EXPECT_EQ(mpImGui->GetModifiers().mGfx.GetFile(), "pics/fill.tga");
    mpImGui->End();
  }
}

TEST_F(ImGuiWidgetTest, MultiTogglePressSelectsTheCellAndKeepsIt) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("mt$1");
  for (int lFrame = 0; lFrame < 2; ++lFrame) {
    for (int i = 0; i < 3; ++i) mpImGui->AddItemString(u"x");
    Action(eImGuiAction_Confirm, true, true);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiToggle("mt", 0, 0, cVector2f(0, 0), cVector3f(0, 0, 0), cVector2f(30, 10)), 1);
    EXPECT_EQ(mpImGui->PrevUpdated(), lFrame == 0);
    mpImGui->End();
  }
}

// After a multi-toggle the record tells of the whole grid, not of its last cell: the focused,
// pressed cell leaves no flag behind but the change, and the position and size are the group's.
TEST_F(ImGuiWidgetTest, MultiToggleLeavesTheGroupsRecordAndNotTheLastCells) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("rec$2");
  for (int lFrame = 0; lFrame < 2; ++lFrame) {
    for (int i = 0; i < 3; ++i) mpImGui->AddItemString(u"x");
    Action(eImGuiAction_Confirm, true, lFrame == 0);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiToggle("rec", 0, 0, cVector2f(5, 0), cVector3f(40, 30, 2), cVector2f(70, 10)), 2);
    EXPECT_FALSE(mpImGui->PrevPressed()) << lFrame;
    EXPECT_FALSE(mpImGui->PrevBecamePressed()) << lFrame;
    EXPECT_FALSE(mpImGui->PrevInFocus()) << lFrame;
    EXPECT_FALSE(mpImGui->PrevBecameInFocus()) << lFrame;
    EXPECT_FALSE(mpImGui->PrevWasInFocus()) << lFrame;
    EXPECT_FALSE(mpImGui->PrevMouseOver()) << lFrame;
    EXPECT_EQ(mpImGui->PrevUpdated(), lFrame == 0) << lFrame;
    EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 40);
    EXPECT_FLOAT_EQ(mpImGui->PrevPosition().y, 30);
    EXPECT_FLOAT_EQ(mpImGui->PrevPosition().z, 2);
    ExpectVec(mpImGui->PrevSize(), 70, 10, "grid");
    mpImGui->End();
  }
}

// The grid's group does not clip: cells draw as they are, with no clip area of the group's
// rectangle around them. A clipping group beside it shows how such an area would appear.
TEST_F(ImGuiWidgetTest, MultiToggleGroupDoesNotClipItsCells) {
  mpImGui->SetShowMouse(false);
  for (int i = 0; i < 3; ++i) mpImGui->AddItemString(u"x");
  mpImGui->Begin(kStep);
  EXPECT_EQ(mpImGui->DoMultiToggle("nc", 0, 0, cVector2f(5, 0), cVector3f(40, 30, 2), cVector2f(70, 10)), 0);
  EXPECT_GT(GfxNum(), 0u);
  EXPECT_TRUE(mpImGui->GetClipAreas().empty());
  for (const cImGuiDrawEntry& e : mpImGui->GetDrawEntries()) {
    EXPECT_NE(e.mType, eImGuiObjectType_ClipAreaBegin);
    EXPECT_NE(e.mType, eImGuiObjectType_ClipAreaEnd);
  }
  mpImGui->GroupBegin(cVector3f(40, 30, 2), cVector2f(70, 10), true);
  mpImGui->GroupEnd();
  ASSERT_EQ(mpImGui->GetClipAreas().size(), 1u);
  EXPECT_FLOAT_EQ(mpImGui->GetClipAreas()[0].mvPos.x, 40);
  ExpectVec(mpImGui->GetClipAreas()[0].mvSize, 70, 10, "clipping group");
  mpImGui->End();
}

TEST_F(ImGuiWidgetTest, MultiSelectWrapsBothWaysAndAClickOnTheCentreStepsBack) {
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("ms");
  struct tFrame {
    eImGuiAction mAction;
    int mlExpected;
  };
  const tFrame vFrames[] = {{eImGuiAction_Right, 2}, {eImGuiAction_Right, 0}, {eImGuiAction_Left, 2},
                            {eImGuiAction_Confirm, 0}, {eImGuiAction_Left, 2}};
  mpImGui->SetStateInt(mpImGui->GetStateVarId("ms", eImGuiStateVar_SelectedItem), 1);
  for (const tFrame& f : vFrames) {
    mpImGui->AddItemStringList(u"a b c");
    Action(f.mAction, false, true);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiSelect("ms", 1, cVector3f(0, 0, 0), cVector2f(100, 20)), f.mlExpected) << f.mAction;
    mpImGui->End();
  }
  // Clicks, the mouse shown: left half back, right half on, the exact centre back.
  mpImGui->SetShowMouse(true);
  const std::pair<float, int> vClicks[] = {{80, 0}, {50, 2}, {20, 1}};
  for (const auto& click : vClicks) {
    mpImGui->AddItemStringList(u"a b c");
    MouseAt(click.first, 10);
    Action(eImGuiAction_MouseLeft, true, true);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiSelect("ms", 1, cVector3f(0, 0, 0), cVector2f(100, 20)), click.second) << click.first;
    mpImGui->End();
  }
}

// Each multi-toggle cell shows its item gfx as the icon; afterwards the icon is empty again and
// both lists are emptied. A multi-select without strings returns 0 and leaves the gfx list alone.
TEST_F(ImGuiWidgetTest, MultiToggleCellsShowTheirItemGfxAsIcons) {
  mpImGui->SetShowMouse(false);
  const cImGuiGfx icons[] = {cImGuiGfx("pics/c46.tga"), cImGuiGfx("pics/b42.tga")};
  for (const cImGuiGfx& icon : icons) mpImGui->AddItemGfx(icon);
  cImGuiButtonData data;
  data.mbUseBackgroundGfx = false;
  mpImGui->Begin(kStep);
  mpImGui->SetModGfx(cImGuiGfx("pics/fill.tga"));
  // Two 20 x 20 cells side by side at (0, 0) and (30, 0): the icons centred in them, in front.
  EXPECT_EQ(mpImGui->DoMultiToggle("icons", 0, 0, cVector2f(10, 0), data, cVector3f(0, 0, 1), cVector2f(50, 20)), 0);
  ASSERT_EQ(GfxNum(), 2u);
  const cImGuiGfxObject& first = mpImGui->GetGfxObjects()[0];
  const cImGuiGfxObject& second = mpImGui->GetGfxObjects()[1];
  EXPECT_EQ(first.mpElement, mpImGui->GetGfxElement(icons[0]));
  EXPECT_FLOAT_EQ(first.mvPos.x, 8);
  EXPECT_FLOAT_EQ(first.mvPos.y, 7);
  EXPECT_FLOAT_EQ(first.mvPos.z, 1.05f);
  EXPECT_EQ(second.mpElement, mpImGui->GetGfxElement(icons[1]));
  EXPECT_FLOAT_EQ(second.mvPos.x, 38);
  EXPECT_FLOAT_EQ(second.mvPos.y, 9);
  EXPECT_TRUE(mpImGui->GetModifiers().mGfx.GetFile().empty());
  EXPECT_TRUE(mpImGui->GetItemGfx().empty());
  ExpectVec(mpImGui->PrevSize(), 50, 20, "group");

  mpImGui->AddItemGfx(icons[0]);
  EXPECT_EQ(mpImGui->DoMultiSelect("none", 0, cVector3f(0, 0, 0), cVector2f(100, 20)), 0);
  EXPECT_EQ(mpImGui->GetItemGfx().size(), 1u);
  mpImGui->End();
}

// Strings and gfx of the same number together: each cell shows its own text and its own icon,
// the gfx as it was when it was added (the list keeps a copy).
TEST_F(ImGuiWidgetTest, MultiToggleCellsShowTextAndIconOfListsOfOneLength) {
  mpImGui->SetShowMouse(false);
  const cImGuiGfx icons[] = {cImGuiGfx("pics/c46.tga"), cImGuiGfx("pics/b42.tga")};
  mpImGui->AddItemStringList(u"a b");
  cImGuiGfx changed("pics/c46.tga");
  mpImGui->AddItemGfx(changed);
  changed.SetFile("pics/fill.tga");
  mpImGui->AddItemGfx(icons[1]);
  cImGuiButtonData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = false;
  data.mFontAlign = eFontAlign_Left;
  mpImGui->Begin(kStep);
  // Two 20 x 20 cells at (0, 0) and (30, 0): 4 x 6 and 4 x 2 icons centred, texts at the left.
  EXPECT_EQ(mpImGui->DoMultiToggle("both", 1, 0, cVector2f(10, 0), data, cVector3f(0, 0, 1), cVector2f(50, 20)), 1);
  ASSERT_EQ(GfxNum(), 2u);
  EXPECT_EQ(mpImGui->GetGfxObjects()[0].mpElement, mpImGui->GetGfxElement(icons[0]));
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.x, 8);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.y, 7);
  EXPECT_EQ(mpImGui->GetGfxObjects()[1].mpElement, mpImGui->GetGfxElement(icons[1]));
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[1].mvPos.x, 38);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[1].mvPos.y, 9);
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 2u);
  EXPECT_EQ(mpImGui->GetFontObjects()[0].msText, u"a");
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.x, 0);
  EXPECT_EQ(mpImGui->GetFontObjects()[1].msText, u"b");
  EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[1].mvPos.x, 30);
  EXPECT_TRUE(mpImGui->GetItemStrings().empty());
  EXPECT_TRUE(mpImGui->GetItemGfx().empty());
  EXPECT_TRUE(mpImGui->GetModifiers().mGfx.GetFile().empty());
  mpImGui->End();
}

// A hovered multi-select draws both arrows at its ends, centred in height, and the hover picture
// over the arrow on the mouse's side; the text is the selection the frame started with, placed by
// the alignment.
TEST_F(ImGuiWidgetTest, MultiSelectArrowsHoverSideAndTextPlaces) {
  cImGuiMultiSelectData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = false;
  data.mGfxArrowLeft.SetFile("pics/c46.tga");
  data.mGfxArrowRight.SetFile("pics/c46.tga");
  data.mGfxArrowLeftInFocus.SetFile("pics/b42.tga");
  data.mGfxArrowRightInFocus.SetFile("pics/fill.tga");
  cGuiGfxElement* pLeftHover = mpImGui->GetGfxElement(data.mGfxArrowLeftInFocus);
  cGuiGfxElement* pRightHover = mpImGui->GetGfxElement(data.mGfxArrowRightInFocus);
  struct tCase {
    float mfMouseX;
    eFontAlign mAlign;
    float mfTextX;
    float mfHoverX, mfHoverZ;
  };
  // A 100 x 20 field at (10, 20, 1), 4 x 6 arrows: left at (10, 27), right at (106, 27); the text
  // 16 high at y 22, at the centre 60, or 4 in from either end (the arrow size is given as 4).
  const tCase vCases[] = {
      {30, eFontAlign_Center, 60, 10, 1.3f},
      {80, eFontAlign_Left, 14, 106, 1.4f},
      {80, eFontAlign_Right, 106, 106, 1.4f},
  };
  int lFrame = 0;
  for (const tCase& c : vCases) {
    cGuiGfxElement* pHoverElement = c.mfMouseX < 60 ? pLeftHover : pRightHover;
    data.mFontAlign = c.mAlign;
    data.mvArrowSize = c.mAlign == eFontAlign_Center ? cVector2f(-1, -1) : cVector2f(4, -1);
    mpImGui->AddItemStringList(u"a b c");
    MouseAt(c.mfMouseX, 30);
    Action(eImGuiAction_Right, false, true);
    mpImGui->Begin(kStep);
    const int lResult = mpImGui->DoMultiSelect("ms", 0, data, cVector3f(10, 20, 1), cVector2f(100, 20));
    EXPECT_EQ(lResult, (lFrame + 1) % 3);
    ASSERT_EQ(GfxNum(), 3u) << lFrame;
    const cImGuiGfxObject& left = mpImGui->GetGfxObjects()[0];
    EXPECT_FLOAT_EQ(left.mvPos.x, 10);
    EXPECT_FLOAT_EQ(left.mvPos.y, 27);
    EXPECT_FLOAT_EQ(left.mvPos.z, 1.3f);
    ExpectVec(left.mvSize, 4, 6, "left arrow");
    const cImGuiGfxObject* pRight = nullptr;
    const cImGuiGfxObject* pHover = nullptr;
    for (size_t i = 1; i < 3; ++i) {
      const cImGuiGfxObject& o = mpImGui->GetGfxObjects()[i];
      (o.mpElement == pHoverElement ? pHover : pRight) = &o;
    }
    ASSERT_NE(pRight, nullptr);
    ASSERT_NE(pHover, nullptr) << lFrame;
    EXPECT_FLOAT_EQ(pRight->mvPos.x, 106);
    EXPECT_FLOAT_EQ(pRight->mvPos.y, 27);
    EXPECT_FLOAT_EQ(pRight->mvPos.z, 1.4f);
    EXPECT_FLOAT_EQ(pHover->mvPos.x, c.mfHoverX) << lFrame;
    EXPECT_FLOAT_EQ(pHover->mvPos.z, c.mfHoverZ) << lFrame;
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    const cImGuiFontObject& text = mpImGui->GetFontObjects()[0];
    EXPECT_EQ(text.msText, (tWStringVec{u"a", u"b", u"c"})[static_cast<size_t>(lFrame)]);
    EXPECT_FLOAT_EQ(text.mvPos.x, c.mfTextX) << lFrame;
    EXPECT_FLOAT_EQ(text.mvPos.y, 22);
    EXPECT_FLOAT_EQ(text.mvPos.z, 1.2f);
    mpImGui->End();
    ++lFrame;
  }
}

// Each arrow size component that is not given comes from the left arrow's image (4 x 6) on its
// own; the side text stands in by the given arrow width as it is, even when that is unset (-1).
// The mouse exactly on the centre lights the right arrow.
TEST_F(ImGuiWidgetTest, MultiSelectArrowSizeComponentsAndTheCentreHover) {
  cImGuiMultiSelectData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = false;
  data.mGfxArrowLeft.SetFile("pics/c46.tga");
  data.mGfxArrowRight.SetFile("pics/c46.tga");
  data.mGfxArrowLeftInFocus.SetFile("pics/b42.tga");
  data.mGfxArrowRightInFocus.SetFile("pics/fill.tga");
  cGuiGfxElement* pLeftHover = mpImGui->GetGfxElement(data.mGfxArrowLeftInFocus);
  cGuiGfxElement* pRightHover = mpImGui->GetGfxElement(data.mGfxArrowRightInFocus);
  struct tCase {
    cVector2f mvArrowSize;
    eFontAlign mAlign;
    float mfMouseX;
    float mfArrowW, mfArrowH, mfArrowY, mfRightX, mfTextX;
    bool mbRightHover;
  };
  // The 100 x 20 field at (10, 20, 1), its centre at x 60; arrows at y 20 + (20 - h) / 2.
  const tCase vCases[] = {
      {cVector2f(9, -1), eFontAlign_Left, 60, 9, 6, 27, 101, 19, true},
      {cVector2f(-1, 8), eFontAlign_Right, 59, 4, 8, 26, 106, 111, false},
      {cVector2f(-1, 8), eFontAlign_Left, 61, 4, 8, 26, 106, 9, true},
      {cVector2f(9, 8), eFontAlign_Center, 60, 9, 8, 26, 101, 60, true},
  };
  int lCase = 0;
  for (const tCase& c : vCases) {
    mpImGui->ClearStates();
    data.mvArrowSize = c.mvArrowSize;
    data.mFontAlign = c.mAlign;
    mpImGui->AddItemStringList(u"a b");
    MouseAt(c.mfMouseX, 30);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiSelect("sz", 0, data, cVector3f(10, 20, 1), cVector2f(100, 20)), 0);
    ASSERT_EQ(GfxNum(), 3u) << lCase;
    const cImGuiGfxObject& left = mpImGui->GetGfxObjects()[0];
    const cImGuiGfxObject& second = mpImGui->GetGfxObjects()[1];
    const cImGuiGfxObject& third = mpImGui->GetGfxObjects()[2];
    // The hover picture lies over the arrow it lights: after the left one or after the right one.
    const cImGuiGfxObject& right = c.mbRightHover ? second : third;
    const cImGuiGfxObject& hover = c.mbRightHover ? third : second;
    EXPECT_EQ(hover.mpElement, c.mbRightHover ? pRightHover : pLeftHover) << lCase;
    EXPECT_FLOAT_EQ(left.mvPos.x, 10) << lCase;
    EXPECT_FLOAT_EQ(left.mvPos.y, c.mfArrowY) << lCase;
    ExpectVec(left.mvSize, c.mfArrowW, c.mfArrowH, "left arrow");
    EXPECT_FLOAT_EQ(right.mvPos.x, c.mfRightX) << lCase;
    EXPECT_FLOAT_EQ(right.mvPos.y, c.mfArrowY) << lCase;
    ExpectVec(right.mvSize, c.mfArrowW, c.mfArrowH, "right arrow");
    EXPECT_FLOAT_EQ(hover.mvPos.x, c.mbRightHover ? c.mfRightX : 10) << lCase;
    EXPECT_FLOAT_EQ(hover.mvPos.y, c.mfArrowY) << lCase;
    ExpectVec(hover.mvSize, c.mfArrowW, c.mfArrowH, "hover");
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u) << lCase;
    EXPECT_FLOAT_EQ(mpImGui->GetFontObjects()[0].mvPos.x, c.mfTextX) << lCase;
    mpImGui->End();
    ++lCase;
  }
}

// A multi-select draws its background at its z in the base colour times the multiplier, the
// focus background white in the multiplier's alpha at z + 0.1 only in focus, then the arrows in
// the base colour; out of input both colours take the disabled colour, and out of focus the
// arrow keys leave the selection alone.
TEST_F(ImGuiWidgetTest, MultiSelectBackgroundsColoursAndTheFocusTheyNeed) {
  mpImGui->SetShowMouse(false);
  cImGuiMultiSelectData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = true;
  data.mbUseBackgroundInFocusGfx = true;
  data.mbUseDisabledColor = true;
  data.mGfxBackground.SetFile("pics/fill.tga");
  data.mGfxBackgroundInFocus.SetFile("pics/b42.tga");
  data.mGfxArrowLeft.SetFile("pics/c46.tga");
  data.mGfxArrowRight.SetFile("pics/c46.tga");
  data.mColorBase = cColor(0.5f, 1, 1, 1);
  data.mColorText = cColor(1, 0.5f, 1, 1);
  data.mColorDisabled = cColor(0.5f, 0.5f, 0.5f, 1);
  struct tDraw {
    float mfZ, mfRed, mfGreen, mfAlpha;
  };
  struct tCase {
    const char* mpWhat;
    bool mbFocused, mbUseInput;
    float mfAlpha;
    int mlExpected;
    std::vector<tDraw> mvDraws;
    float mfTextRed, mfTextGreen;
  };
  // The field at (10, 20, 1); Right is pressed every frame, from the stored item 1.
  const tCase vCases[] = {
      {"focused", true, true, 0.5f, 2,
       {{1, 0.5f, 1, 0.5f}, {1.1f, 1, 1, 0.5f}, {1.3f, 0.5f, 1, 0.5f}, {1.4f, 0.5f, 1, 0.5f}}, 0.5f, 0.25f},
      {"unfocused", false, true, 1, 1, {{1, 0.5f, 1, 1}, {1.3f, 0.5f, 1, 1}, {1.4f, 0.5f, 1, 1}}, 1, 0.5f},
      {"no input", false, false, 1, 1,
       {{1, 0.25f, 0.5f, 1}, {1.3f, 0.25f, 0.5f, 1}, {1.4f, 0.25f, 0.5f, 1}}, 0.5f, 0.25f},
  };
  for (const tCase& c : vCases) {
    mpImGui->SetStateInt(mpImGui->GetStateVarId(c.mpWhat, eImGuiStateVar_SelectedItem), 1);
    mpImGui->SetFocus(c.mbFocused ? c.mpWhat : "");
    mpImGui->AddItemStringList(u"a b c");
    Action(eImGuiAction_Right, true, true);
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(1, 1, 1, c.mfAlpha));
    mpImGui->SetModUseInput(c.mbUseInput);
    EXPECT_EQ(mpImGui->DoMultiSelect(c.mpWhat, 0, data, cVector3f(10, 20, 1), cVector2f(100, 20)), c.mlExpected)
        << c.mpWhat;
    ASSERT_EQ(GfxNum(), c.mvDraws.size()) << c.mpWhat;
    for (size_t i = 0; i < c.mvDraws.size(); ++i) {
      const tDraw& d = c.mvDraws[i];
      const cImGuiGfxObject& o = mpImGui->GetGfxObjects()[i];
      EXPECT_FLOAT_EQ(o.mvPos.z, d.mfZ) << c.mpWhat << " draw " << i;
      EXPECT_FLOAT_EQ(o.mColor.r, d.mfRed) << c.mpWhat << " draw " << i;
      EXPECT_FLOAT_EQ(o.mColor.g, d.mfGreen) << c.mpWhat << " draw " << i;
      EXPECT_FLOAT_EQ(o.mColor.a, d.mfAlpha) << c.mpWhat << " draw " << i;
    }
    // Both backgrounds cover the whole field.
    EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.x, 10) << c.mpWhat;
    ExpectVec(mpImGui->GetGfxObjects()[0].mvSize, 100, 20, c.mpWhat);
    if (c.mbFocused) ExpectVec(mpImGui->GetGfxObjects()[1].mvSize, 100, 20, c.mpWhat);
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u) << c.mpWhat;
    const cImGuiFontObject& text = mpImGui->GetFontObjects()[0];
    EXPECT_EQ(text.msText, u"b") << c.mpWhat;
    EXPECT_FLOAT_EQ(text.mColor.r, c.mfTextRed) << c.mpWhat;
    EXPECT_FLOAT_EQ(text.mColor.g, c.mfTextGreen) << c.mpWhat;
    mpImGui->End();
  }
}

// Without a size the field takes its data's default size; any default but 0 starts on item 1. In
// focus it takes its four actions from the widgets after it; out of focus it leaves them.
TEST_F(ImGuiWidgetTest, MultiSelectTakesItsDefaultSizeAndInFocusItsActions) {
  mpImGui->SetShowMouse(false);
  cImGuiMultiSelectData data;
  data.mFont = mFont;
  data.mbUseBackgroundGfx = true;
  data.mGfxBackground.SetFile("pics/fill.tga");
  data.mvDefaultSize = cVector2f(80, 24);
  const eImGuiAction vActions[] = {eImGuiAction_MouseLeft, eImGuiAction_Confirm, eImGuiAction_Right,
                                   eImGuiAction_Left};
  struct tCase {
    const char* mpName;
    bool mbFocused;
    int mlExpected;
  };
  // All four triggered, the mouse right of the centre: in focus 1 + 1 + 1 + 1 - 1 wraps to 0.
  const tCase vCases[] = {{"focused", true, 0}, {"unfocused", false, 1}};
  MouseAt(70, 10);
  for (const tCase& c : vCases) {
    mpImGui->SetFocus(c.mbFocused ? c.mpName : "");
    for (eImGuiAction a : vActions) Action(a, true, true);
    mpImGui->AddItemStringList(u"a b c");
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiSelect(c.mpName, 2, data, cVector3f(5, 6, 0)), c.mlExpected) << c.mpName;
    ASSERT_GE(GfxNum(), 1u) << c.mpName;
    const cImGuiGfxObject& back = mpImGui->GetGfxObjects()[0];
    EXPECT_FLOAT_EQ(back.mvPos.x, 5) << c.mpName;
    EXPECT_FLOAT_EQ(back.mvPos.y, 6) << c.mpName;
    ExpectVec(back.mvSize, 80, 24, c.mpName);
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u) << c.mpName;
    EXPECT_EQ(mpImGui->GetFontObjects()[0].msText, u"b") << c.mpName;
    for (eImGuiAction a : vActions) {
      // A widget after it that asks whether the action is still free.
      EXPECT_EQ(mpImGui->ActionTriggered(a, true), !c.mbFocused) << c.mpName << " " << a;
    }
    mpImGui->End();
  }
}

// A click reads the newest mouse position, not the one before it; a change is stored and told
// through the record for that frame only, and the multi-select empties the gfx list with the strings.
TEST_F(ImGuiWidgetTest, MultiSelectStoresItsChangeAndEmptiesBothLists) {
  mpImGui->SetShowMouse(true);
  mpImGui->SetFocus("mu");
  const uint64_t lSelectId = mpImGui->GetStateVarId("mu", eImGuiStateVar_SelectedItem);
  struct tFrame {
    bool mbClick;
    int mlExpected;
    bool mbUpdated;
  };
  // From the default 0 a click left of the centre wraps back to 2; the next frame keeps it.
  const tFrame vFrames[] = {{true, 2, true}, {false, 2, false}};
  for (const tFrame& f : vFrames) {
    mpImGui->AddItemStringList(u"a b c");
    mpImGui->AddItemGfx(cImGuiGfx("pics/c46.tga"));
    // The field spans x 0 to 100: the older position lies right of its centre, the newest left.
    mpImGui->SendMouseVirtualPosition(cVector2f(80, 10), cVector2f(1, 1));
    mpImGui->SendMouseVirtualPosition(cVector2f(30, 10), cVector2f(1, 1));
    Action(eImGuiAction_MouseLeft, f.mbClick, f.mbClick);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiSelect("mu", 0, cVector3f(0, 0, 0), cVector2f(100, 20)), f.mlExpected) << f.mbClick;
    EXPECT_EQ(mpImGui->PrevUpdated(), f.mbUpdated) << f.mbClick;
    EXPECT_EQ(mpImGui->GetStateInt(lSelectId, -1), 2) << f.mbClick;
    EXPECT_TRUE(mpImGui->GetItemStrings().empty());
    EXPECT_TRUE(mpImGui->GetItemGfx().empty());
    mpImGui->End();
  }
}

TEST_F(ImGuiWidgetTest, MultiSelectDrawsNoTextForASelectionPastTheList) {
  cImGuiMultiSelectData data;
  data.mFont = mFont;
  // The default 1 with a single item: the selection is past the list.
  mpImGui->AddItemString(u"only");
  mpImGui->Begin(kStep);
  EXPECT_EQ(mpImGui->DoMultiSelect("one", 1, data, cVector3f(0, 0, 0), cVector2f(100, 20)), 0);
  EXPECT_TRUE(mpImGui->GetFontObjects().empty());
  mpImGui->End();
  mpImGui->AddItemString(u"only");
  mpImGui->Begin(kStep);
  EXPECT_EQ(mpImGui->DoMultiSelect("one", 1, data, cVector3f(0, 0, 0), cVector2f(100, 20)), 0);
  ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
  EXPECT_EQ(mpImGui->GetFontObjects()[0].msText, u"only");
  mpImGui->End();
}

// A stored selection outside the list (a negative one, or one at the limits of an int) is wrapped
// as a stepped one is, with no text for the item it does not name, and stepping it past the
// limits of an int lands on the list's ends rather than overflowing.
TEST_F(ImGuiWidgetTest, MultiSelectWrapsAStoredSelectionOutsideTheList) {
  mpImGui->SetShowMouse(false);
  cImGuiMultiSelectData data;
  data.mFont = mFont;
  struct tCase {
    const char* mpName;
    int mlStored;
    eImGuiAction mAction;
    bool mbPress;
    int mlExpected;
  };
  const tCase vCases[] = {
      {"max", std::numeric_limits<int>::max(), eImGuiAction_Right, true, 0},
      {"min", std::numeric_limits<int>::min(), eImGuiAction_Left, true, 2},
      {"negative", -1, eImGuiAction_Right, false, 2},
      {"past", 5, eImGuiAction_Right, false, 0},
  };
  for (const tCase& c : vCases) {
    const uint64_t lSelectId = mpImGui->GetStateVarId(c.mpName, eImGuiStateVar_SelectedItem);
    mpImGui->SetStateInt(lSelectId, c.mlStored);
    mpImGui->SetFocus(c.mpName);
    mpImGui->AddItemStringList(u"a b c");
    Action(c.mAction, c.mbPress, c.mbPress);
    mpImGui->Begin(kStep);
    EXPECT_EQ(mpImGui->DoMultiSelect(c.mpName, 0, data, cVector3f(0, 0, 0), cVector2f(100, 20)), c.mlExpected)
        << c.mpName;
    EXPECT_TRUE(mpImGui->PrevUpdated()) << c.mpName;
    EXPECT_EQ(mpImGui->GetStateInt(lSelectId, -100), c.mlExpected) << c.mpName;
    EXPECT_TRUE(mpImGui->GetFontObjects().empty()) << c.mpName;
    mpImGui->End();
    Action(c.mAction, false, false);
  }
}

//////////////////////////////////////////////////////////////////////////
// Frames, windows, gauges, images, the pointer
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, WindowContentStartsBelowPaddingAndHeader) {
  cImGuiWindowData data;
  data.mFont = mFont;
  data.SetPadding(6, 7, 8, 5);
  data.SetLabelPadding(2, 0, 3, 0);
  mpImGui->Begin(kStep);
  mpImGui->DoWindowStart(u"Caption", data, cVector3f(100, 50, 1), cVector2f(200, 150));
  // Header 2 + 3 + 16 high.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 105);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().y, 50 + 6 + 21);
  ExpectVec(mpImGui->GetCurrentGroupSize(), 200 - 5 - 7, 150 - 6 - 8 - 21, "content");
  mpImGui->DoWindowEnd();
  ExpectVec(mpImGui->PrevSize(), 200, 150, "window");
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 0);
  mpImGui->End();

  // Fit to caption: the minimum width for a short caption, the caption's width (at the caption
  // size, 8 per glyph at size 1) and the label padding for a long one.
  data.mHeaderType = eImGuiWindowHeader_FitCaption;
  data.mfLabelMinWidth = 60;
  data.SetLabelPadding(2, 5, 3, 5);
  const struct {
    tWString msCaption;
    float mfSizeMul, mfWidth;
  } vCaptions[] = {
      {u"ab", 1, 60}, {u"abcdefghij", 1, 80 + 10}, {u"ab", 2, 60}, {u"abcdefghij", 2, 2 * 80 + 10}};
  for (const auto& caption : vCaptions) {
    data.mfCaptionSizeMul = caption.mfSizeMul;
    mpImGui->Begin(kStep);
    mpImGui->DoWindowStart(caption.msCaption, data, cVector3f(0, 0, 0), cVector2f(200, 150));
    mpImGui->DoWindowEnd();
    // Nine parts of the window frame, then the header's: its centre is 4 narrower.
    ASSERT_EQ(GfxNum(), 18u);
    EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[17].mvSize.x, caption.mfWidth - 4)
        << cString::To8Char(caption.msCaption) << " x" << caption.mfSizeMul;
    mpImGui->End();
  }
}

// The caption sits inside the header's padding; when the header leaves room for it, in front of
// the header, centred in its height and placed in the room by the alignment, in the text colour
// times the text multiplier and the multiplier's alpha.
TEST_F(ImGuiWidgetTest, WindowCaptionSitsInTheHeaderByTheAlignment) {
  struct tCase {
    eImGuiWindowHeader mHeader;
    eFontAlign mAlign;
    float mfSizeMul;
    float x, y, z;
  };
  // A 200 x 150 window at (100, 50, 1), label offset (3, 1), label padding top 2, right 6, bottom
  // 3, left 4. Full header: 194 wide, 21 high (37 at size 2), at (103, 51, 1.1); room 194 - 16 =
  // 178; y = 51 + 2 + (21 - 6 - 16) / 2 (or (37 - 6 - 32) / 2). A header of the third kind is one
  // glyph wide: no room, the caption stays at the padding corner.
  const tCase vCases[] = {
      {eImGuiWindowHeader_Full, eFontAlign_Left, 1, 107, 52.5f, 1.3f},
      {eImGuiWindowHeader_Full, eFontAlign_Center, 1, 107 + 89, 52.5f, 1.3f},
      {eImGuiWindowHeader_Full, eFontAlign_Right, 2, 107 + 178, 52.5f, 1.3f},
      {static_cast<eImGuiWindowHeader>(2), eFontAlign_Center, 1, 107, 53, 1.1f},
  };
  cImGuiWindowData data;
  data.mFont = mFont;
  data.mColorText = cColor(1, 0.5f, 1, 1);
  data.mvLabelOffset = cVector2f(3, 1);
  data.SetLabelPadding(2, 6, 3, 4);
  for (const tCase& c : vCases) {
    data.mHeaderType = c.mHeader;
    data.mFontAlign = c.mAlign;
    data.mfCaptionSizeMul = c.mfSizeMul;
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(0, 0, 0, 0.5f));
    mpImGui->SetModTextColorMul(cColor(1, 1, 0.5f, 1));
    mpImGui->DoWindowStart(u"Caption", data, cVector3f(100, 50, 1), cVector2f(200, 150));
    mpImGui->DoWindowEnd();
    ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u);
    const cImGuiFontObject& o = mpImGui->GetFontObjects()[0];
    EXPECT_FLOAT_EQ(o.mvPos.x, c.x) << c.mAlign << " x" << c.mfSizeMul;
    EXPECT_FLOAT_EQ(o.mvPos.y, c.y) << c.mAlign << " x" << c.mfSizeMul;
    EXPECT_FLOAT_EQ(o.mvPos.z, c.z) << c.mAlign << " x" << c.mfSizeMul;
    ExpectVec(o.mvSize, 16 * c.mfSizeMul, 16 * c.mfSizeMul, "caption size");
    EXPECT_EQ(o.mAlign, c.mAlign);
    EXPECT_FLOAT_EQ(o.mColor.r, 0.5f);
    EXPECT_FLOAT_EQ(o.mColor.g, 0.25f);
    EXPECT_FLOAT_EQ(o.mColor.b, 0.25f);
    EXPECT_FLOAT_EQ(o.mColor.a, 0.5f);
    mpImGui->End();
  }
}

// A header whose font has no file name takes its size from the default font: the header is as
// high as the default font's glyphs times the caption size, and a header of the third kind as wide
// as one of them.
TEST_F(ImGuiWidgetTest, WindowHeaderOfAnUnnamedFontTakesTheDefaultFontsSize) {
  mpImGui->SetDefaultFont(cImGuiFont("fonts/adv.fnt", cVector2f(12, 24)));
  cImGuiWindowData data;
  data.mFont = cImGuiFont();
  data.mFont.mvSize = cVector2f(10, 10);
  data.mvLabelOffset = cVector2f(0, 0);
  data.mfCaptionSizeMul = 2;
  data.SetPadding(6, 7, 8, 5);
  data.SetLabelPadding(2, 0, 3, 0);
  struct tCase {
    eImGuiWindowHeader mHeader;
    float mfHeaderWidth;
  };
  // Header 2 + 3 + 2 x 24 = 53 high; full: the window's 200, third kind: 2 x 12.
  const tCase vCases[] = {{eImGuiWindowHeader_Full, 200}, {static_cast<eImGuiWindowHeader>(2), 24}};
  for (const tCase& c : vCases) {
    data.mHeaderType = c.mHeader;
    mpImGui->Begin(kStep);
    mpImGui->DoWindowStart(u"ab", data, cVector3f(100, 50, 1), cVector2f(200, 150));
    EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().y, 50 + 6 + 53) << c.mHeader;
    ExpectVec(mpImGui->GetCurrentGroupSize(), 200 - 5 - 7, 150 - 6 - 8 - 53, "content");
    mpImGui->DoWindowEnd();
    // Nine parts of the window frame, then the header's: its centre 4 narrower and 4 lower.
    ASSERT_EQ(GfxNum(), 18u);
    ExpectVec(mpImGui->GetGfxObjects()[17].mvSize, c.mfHeaderWidth - 4, 53 - 4, "header centre");
    mpImGui->End();
  }
}

// The text of buttons, toggle buttons, check boxes and multi-selects takes the text colour
// multiplier, and the alpha of the colour multiplier scales it as a whole: with text colour
// (0.8, 0.8, 0.8, 1), text multiplier (1, 0.5, 0.25, 1) and colour multiplier (0.2, 0.2, 0.2, 0.5)
// every component is text x text multiplier x 0.5 = (0.4, 0.2, 0.1, 0.5). Without the text
// multiplier the same text is (0.4, 0.4, 0.4, 0.5): the colour multiplier's own rgb never reaches it.
TEST_F(ImGuiWidgetTest, TextColourMultiplierTintsTheTextOfButtonsCheckBoxesAndMultiSelects) {
  mpImGui->SetShowMouse(false);
  const cColor textColour(0.8f, 0.8f, 0.8f, 1);
  cImGuiButtonData button;
  button.mFont = mFont;
  button.mColorText = textColour;
  cImGuiCheckBoxData check;
  check.mFont = mFont;
  check.mColorText = textColour;
  cImGuiMultiSelectData multi;
  multi.mFont = mFont;
  multi.mColorText = textColour;
  struct tCase {
    const char* mpWidget;
    std::function<void(cImGui*)> mDo;
  };
  const tCase vWidgets[] = {
      {"button", [&](cImGui* p) { p->DoButton("b", u"ab", button, cVector3f(10, 10, 0), cVector2f(60, 20)); }},
      {"toggle button",
       [&](cImGui* p) { p->DoToggleButton("t", u"ab", true, button, cVector3f(10, 10, 0), cVector2f(60, 20)); }},
      {"check box", [&](cImGui* p) { p->DoCheckBox("c", u"ab", true, check, cVector3f(10, 10, 0), cVector2f(60, 20)); }},
      {"multi-select",
       [&](cImGui* p) {
         p->AddItemStringList(u"ab cd");
         p->DoMultiSelect("m", 0, multi, cVector3f(10, 10, 0), cVector2f(100, 20));
       }},
  };
  struct tMul {
    cColor mTextMul;
    cColor mExpected;
  };
  const tMul vMuls[] = {{cColor(1, 0.5f, 0.25f, 1), cColor(0.4f, 0.2f, 0.1f, 0.5f)},
                        {cColor(1, 1, 1, 1), cColor(0.4f, 0.4f, 0.4f, 0.5f)}};
  for (const tMul& m : vMuls) {
    for (const tCase& c : vWidgets) {
      mpImGui->Begin(kStep);
      mpImGui->SetModColorMul(cColor(0.2f, 0.2f, 0.2f, 0.5f));
      mpImGui->SetModTextColorMul(m.mTextMul);
      c.mDo(mpImGui);
      ASSERT_EQ(mpImGui->GetFontObjects().size(), 1u) << c.mpWidget;
      const cColor& col = mpImGui->GetFontObjects()[0].mColor;
      EXPECT_NEAR(col.r, m.mExpected.r, 1e-5f) << c.mpWidget;
      EXPECT_NEAR(col.g, m.mExpected.g, 1e-5f) << c.mpWidget;
      EXPECT_NEAR(col.b, m.mExpected.b, 1e-5f) << c.mpWidget;
      EXPECT_NEAR(col.a, m.mExpected.a, 1e-5f) << c.mpWidget;
      mpImGui->End();
    }
  }
}

// A button's background and a check box's background, box and mark are the base colour times the
// colour multiplier, every component: base (0.5, 1, 0.25, 1) under (0.2, 0.4, 0.8, 0.5) is
// (0.1, 0.4, 0.2, 0.5).
TEST_F(ImGuiWidgetTest, ButtonsAndCheckBoxesTakeTheirBaseColourTimesTheColourMultiplier) {
  mpImGui->SetShowMouse(false);
  const cColor kBase(0.5f, 1, 0.25f, 1), kExpected(0.1f, 0.4f, 0.2f, 0.5f);
  cImGuiButtonData button;
  button.mColorBase = kBase;
  cImGuiCheckBoxData check;
  check.mbUseBackgroundGfx = true;
  check.mColorBase = kBase;
  struct tCase {
    const char* mpWidget;
    std::function<void(cImGui*)> mDo;
    size_t mlPictures;  // every picture drawn takes the colour
  };
  const tCase vWidgets[] = {
      {"button", [&](cImGui* p) { p->DoButton("b", u"", button, cVector3f(10, 10, 0), cVector2f(60, 20)); }, 1},
      {"repeat button",
       [&](cImGui* p) { p->DoRepeatButton("r", u"", button, cVector3f(10, 10, 0), cVector2f(60, 20)); }, 1},
      {"toggle button",
       [&](cImGui* p) { p->DoToggleButton("t", u"", false, button, cVector3f(10, 10, 0), cVector2f(60, 20)); }, 1},
      // Background, box and check mark.
      {"check box", [&](cImGui* p) { p->DoCheckBox("c", u"", true, check, cVector3f(10, 10, 0), cVector2f(60, 20)); },
       3},
  };
  for (const tCase& c : vWidgets) {
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(cColor(0.2f, 0.4f, 0.8f, 0.5f));
    c.mDo(mpImGui);
    ASSERT_EQ(GfxNum(), c.mlPictures) << c.mpWidget;
    for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) {
      EXPECT_NEAR(o.mColor.r, kExpected.r, 1e-5f) << c.mpWidget;
      EXPECT_NEAR(o.mColor.g, kExpected.g, 1e-5f) << c.mpWidget;
      EXPECT_NEAR(o.mColor.b, kExpected.b, 1e-5f) << c.mpWidget;
      EXPECT_NEAR(o.mColor.a, kExpected.a, 1e-5f) << c.mpWidget;
    }
    mpImGui->End();
  }
}

TEST_F(ImGuiWidgetTest, GaugeFillsItsShareOfThePaddedArea) {
  cImGuiGaugeData data;
  data.mbUseFrame = false;
  data.mvPadding = cVector2f(2, 3);
  struct tCase {
    eImGuiGaugeOrientation mOrientation;
    float mfFill;
    float x, y, w, h;
  };
  // Gauge at (10, 20) of 104 x 46: padded area (12, 23) 100 x 40.
  const tCase vCases[] = {
      {eImGuiGaugeOrientation_Hori, 0.5f, 12, 23, 50, 40}, {eImGuiGaugeOrientation_Vert, 0.25f, 12, 53, 100, 10},
      {eImGuiGaugeOrientation_Hori, 1.5f, 12, 23, 100, 40}, {eImGuiGaugeOrientation_Hori, -1, 12, 23, 0, 40},
      {eImGuiGaugeOrientation_Vert, 2, 12, 23, 100, 40},
  };
  for (const tCase& c : vCases) {
    data.mOrientation = c.mOrientation;
    mpImGui->Begin(kStep);
    mpImGui->DoGauge(data, c.mfFill, cVector3f(10, 20, 0), cVector2f(104, 46));
    ASSERT_EQ(GfxNum(), 1u);
    EXPECT_FLOAT_EQ(LastGfx().mvPos.x, c.x) << c.mfFill;
    EXPECT_FLOAT_EQ(LastGfx().mvPos.y, c.y) << c.mfFill;
    ExpectVec(LastGfx().mvSize, c.w, c.h, "fill");
    mpImGui->End();
  }
  // With the fill UV the texture is cropped: one tile with UVs 0 to 0.5.
  data.mOrientation = eImGuiGaugeOrientation_Hori;
  data.mbUseFillUV = true;
  data.mGfxFill.SetFile("pics/fill.tga");
  mpImGui->Begin(kStep);
  mpImGui->DoGauge(data, 0.5f, cVector3f(10, 20, 0), cVector2f(104, 46));
  ASSERT_EQ(GfxNum(), 1u);
  EXPECT_TRUE(LastGfx().mbCustomUVs);
  ExpectVec(LastGfx().mvUVMax, 0.5f, 1, "fill uv");
  mpImGui->End();
}

// A fill amount that is no number draws as empty. A fill side that comes out negative (padding
// wider than the gauge) takes the fill image's size along that side, or 0 without an image; a
// vertical fill is still anchored at the bottom by that height. A vertical gauge with the fill UV
// crops its texture to the filled height.
TEST_F(ImGuiWidgetTest, GaugeOfNoNumberIsEmptyAndANegativeFillSideTakesTheImagesSize) {
  cImGuiGaugeData data;
  data.mbUseFrame = false;
  data.mvPadding = cVector2f(2, 3);
  mpImGui->Begin(kStep);
  mpImGui->DoGauge(data, std::numeric_limits<float>::quiet_NaN(), cVector3f(10, 20, 0), cVector2f(104, 46));
  ASSERT_EQ(GfxNum(), 1u);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 12);
  ExpectVec(LastGfx().mvSize, 0, 40, "no number");
  mpImGui->End();

  struct tCase {
    eImGuiGaugeOrientation mOrientation;
    const char* mpFill;
    cVector2f mvPadding, mvSize;
    float x, y, w, h;
  };
  // Gauges at (10, 20) half full. Across: 10 wide with padding 8, the area is -6 wide, half of it
  // -3; the 8 x 8 fill image gives 8. Up: 10 high with padding 8, the area's bottom is at
  // 20 + 8 - 6 = 22 and the fill reaches up from there by the image's 8.
  const tCase vCases[] = {
      {eImGuiGaugeOrientation_Hori, "pics/fill.tga", cVector2f(8, 2), cVector2f(10, 20), 18, 22, 8, 16},
      {eImGuiGaugeOrientation_Hori, "", cVector2f(8, 2), cVector2f(10, 20), 18, 22, 0, 16},
      {eImGuiGaugeOrientation_Vert, "pics/fill.tga", cVector2f(2, 8), cVector2f(20, 10), 12, 14, 16, 8},
      {eImGuiGaugeOrientation_Vert, "", cVector2f(2, 8), cVector2f(20, 10), 12, 22, 16, 0},
  };
  for (const tCase& c : vCases) {
    data.mOrientation = c.mOrientation;
    data.mvPadding = c.mvPadding;
    data.mGfxFill.SetFile(c.mpFill);
    mpImGui->Begin(kStep);
    mpImGui->DoGauge(data, 0.5f, cVector3f(10, 20, 0), c.mvSize);
    ASSERT_EQ(GfxNum(), 1u) << c.mOrientation << " " << c.mpFill;
    EXPECT_FLOAT_EQ(LastGfx().mvPos.x, c.x) << c.mOrientation << " " << c.mpFill;
    EXPECT_FLOAT_EQ(LastGfx().mvPos.y, c.y) << c.mOrientation << " " << c.mpFill;
    ExpectVec(LastGfx().mvSize, c.w, c.h, c.mpFill);
    mpImGui->End();
  }

  // A quarter up with the fill UV: the lower 10 of the padded 100 x 40, the texture's V to 0.25.
  data.mOrientation = eImGuiGaugeOrientation_Vert;
  data.mvPadding = cVector2f(2, 3);
  data.mbUseFillUV = true;
  data.mGfxFill.SetFile("pics/fill.tga");
  mpImGui->Begin(kStep);
  mpImGui->DoGauge(data, 0.25f, cVector3f(10, 20, 0), cVector2f(104, 46));
  ASSERT_EQ(GfxNum(), 1u);
  EXPECT_TRUE(LastGfx().mbCustomUVs);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.y, 53);
  ExpectVec(LastGfx().mvSize, 100, 10, "fill");
  ExpectVec(LastGfx().mvUVMin, 0, 0, "fill uv min");
  ExpectVec(LastGfx().mvUVMax, 1, 0.25f, "fill uv max");
  mpImGui->End();
}

// An image is drawn in the colour multiplier itself; a gauge's fill takes the disabled colour
// when input is off and its data asks for it.
TEST_F(ImGuiWidgetTest, ImageTakesTheColourMultiplierAndADisabledGaugeItsDisabledColour) {
  mpImGui->Begin(kStep);
  mpImGui->SetModColorMul(cColor(0.5f, 1, 0.25f, 0.5f));
  mpImGui->DoImage(cImGuiGfx("pics/c46.tga"), cVector3f(5, 5, 0));
  EXPECT_FLOAT_EQ(LastGfx().mColor.r, 0.5f);
  EXPECT_FLOAT_EQ(LastGfx().mColor.b, 0.25f);
  EXPECT_FLOAT_EQ(LastGfx().mColor.a, 0.5f);
  ExpectVec(mpImGui->PrevSize(), 4, 6, "image");

  cImGuiGaugeData gauge;
  gauge.mbUseFrame = false;
  gauge.mColorBase = cColor(1, 1, 1, 1);
  gauge.mColorDisabled = cColor(0.5f, 0.5f, 0.5f, 1);
  mpImGui->ResetModifiers();
  mpImGui->SetModUseInput(false);
  mpImGui->DoGauge(gauge, 0.5f, cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FLOAT_EQ(LastGfx().mColor.r, 0.5f);
  gauge.mbUseDisabledColor = false;
  mpImGui->DoGauge(gauge, 0.5f, cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FLOAT_EQ(LastGfx().mColor.r, 1);
  // With input on the disabled colour stays away even where the data asks for it.
  gauge.mbUseDisabledColor = true;
  mpImGui->SetModUseInput(true);
  mpImGui->DoGauge(gauge, 0.5f, cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FLOAT_EQ(LastGfx().mColor.r, 1);
  mpImGui->End();
}

// Frames, windows, gauges and images take no focus: after a focused button each records only its
// own rectangle and leaves the flags as the button set them; the pointer records nothing. A frame
// is drawn in its base colour times the colour multiplier.
TEST_F(ImGuiWidgetTest, PassiveWidgetsRecordTheirRectangleAndLeaveTheFlags) {
  cImGuiFrameData frame;
  frame.mColorBase = cColor(0.5f, 1, 1, 1);
  cImGuiWindowData window;
  window.mbUseHeader = false;
  cImGuiGaugeData gauge;
  struct tCase {
    const char* mpWhat;
    std::function<void()> mDraw;
    cVector3f mvPos;
    cVector2f mvSize;
  };
  const tCase vCases[] = {
      {"frame", [&] { mpImGui->DoFrame(frame, cVector3f(20, 30, 1), cVector2f(40, 50)); }, cVector3f(20, 30, 1),
       cVector2f(40, 50)},
      {"window",
       [&] {
         mpImGui->DoWindowStart(u"", window, cVector3f(25, 35, 1), cVector2f(45, 55));
         ExpectVec(mpImGui->PrevSize(), 45, 55, "window before its end");
         mpImGui->DoWindowEnd();
       },
       cVector3f(25, 35, 1), cVector2f(45, 55)},
      {"gauge", [&] { mpImGui->DoGauge(gauge, 0.5f, cVector3f(30, 40, 1), cVector2f(50, 60)); }, cVector3f(30, 40, 1),
       cVector2f(50, 60)},
      {"image", [&] { mpImGui->DoImage(cImGuiGfx("pics/c46.tga"), cVector3f(35, 45, 1)); }, cVector3f(35, 45, 1),
       cVector2f(4, 6)},
      {"pointer",
       [&] {
         mpImGui->SetShowMouse(true);
         mpImGui->DoMouse(cImGuiGfx("pics/c46.tga"), cVector3f(1, 1, 1));
         mpImGui->SetShowMouse(false);
       },
       cVector3f(0, 0, 1), cVector2f(10, 10)},
  };
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("b");
  for (const tCase& c : vCases) {
    mpImGui->Begin(kStep);
    ASSERT_FALSE(mpImGui->DoButton("b", u"", cVector3f(0, 0, 1), cVector2f(10, 10))) << c.mpWhat;
    ASSERT_TRUE(mpImGui->PrevInFocus()) << c.mpWhat;
    const bool bMouseOver = mpImGui->PrevMouseOver();
    const uint64_t lFocused = mpImGui->GetFocusedWidgetId();
    mpImGui->SetModColorMul(cColor(0.5f, 1, 1, 0.5f));
    const size_t lBefore = GfxNum();
    c.mDraw();
    EXPECT_TRUE(mpImGui->PrevInFocus()) << c.mpWhat;
    EXPECT_EQ(mpImGui->PrevMouseOver(), bMouseOver) << c.mpWhat;
    EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, c.mvPos.x) << c.mpWhat;
    EXPECT_FLOAT_EQ(mpImGui->PrevPosition().y, c.mvPos.y) << c.mpWhat;
    ExpectVec(mpImGui->PrevSize(), c.mvSize.x, c.mvSize.y, c.mpWhat);
    EXPECT_EQ(mpImGui->GetFocusedWidgetId(), lFocused) << c.mpWhat;
    if (c.mpWhat == tString("frame")) {
      ASSERT_EQ(GfxNum() - lBefore, 9u);
      EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[lBefore].mColor.r, 0.25f);
      EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[lBefore].mColor.a, 0.5f);
    }
    mpImGui->End();
  }
}

// A window's content group starts from the position it was given, not from its aligned
// rectangle, and in a layout the window takes two places: its rectangle and its content group.
TEST_F(ImGuiWidgetTest, WindowContentIgnoresTheAlignmentAndTakesItsOwnPlaceInALayout) {
  cImGuiWindowData data;
  data.mbUseHeader = false;
  data.SetPadding(6, 7, 8, 5);
  mpImGui->Begin(kStep);
  mpImGui->SetAlignment(eImGuiAlign_CenterCenter);
  mpImGui->DoWindowStart(u"", data, cVector3f(100, 50, 1), cVector2f(200, 150));
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 0);
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().y, -25);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 105);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().y, 56);
  mpImGui->DoWindowEnd();
  mpImGui->SetAlignment(eImGuiAlign_TopLeft);

  // A row layout: the rectangle at 0, the content group after it at 200 (+ the padding), the
  // next widget after the content's 188.
  mpImGui->LayoutBegin(eImGuiLayout_X, cVector3f(0, 0, 0), cVector2f(1000, 500));
  mpImGui->DoWindowStart(u"", data, cVector3f(0, 0, 1), cVector2f(200, 150));
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 0);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 205);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().y, 6);
  mpImGui->DoWindowEnd();
  mpImGui->DoFrame(cVector3f(0, 0, 1), cVector2f(10, 10));
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 388);
  mpImGui->LayoutEnd();
  mpImGui->End();
}

// Windows nest as groups do: a window opened inside another's content is placed from that
// content's corner, its own content from its place, and each end goes back one level.
TEST_F(ImGuiWidgetTest, AWindowInsideAWindowIsPlacedInItsContentAndEachEndGoesBackOneLevel) {
  cImGuiWindowData data;
  data.mbUseHeader = false;
  data.SetPadding(6, 7, 8, 5);
  mpImGui->Begin(kStep);
  // The outer content starts at (100 + 5, 50 + 6).
  mpImGui->DoWindowStart(u"", data, cVector3f(100, 50, 1), cVector2f(200, 150));
  mpImGui->DoWindowStart(u"", data, cVector3f(10, 20, 1), cVector2f(80, 60));
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 105 + 10);
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().y, 56 + 20);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 105 + 10 + 5);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().y, 56 + 20 + 6);
  ExpectVec(mpImGui->GetCurrentGroupSize(), 80 - 5 - 7, 60 - 6 - 8, "inner content");
  mpImGui->DoFrame(cVector3f(0, 0, 1), cVector2f(10, 10));
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 120);
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().y, 82);
  mpImGui->DoWindowEnd();
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 105);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().y, 56);
  mpImGui->DoFrame(cVector3f(0, 0, 1), cVector2f(10, 10));
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 105);
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().y, 56);
  mpImGui->DoWindowEnd();
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 0);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().y, 0);
  mpImGui->End();
}

// The calls without widget data draw with the data last set as the context's default: each
// widget's first picture takes that data's base colour (and a window without its header, a gauge
// without its frame, draw only what is left).
TEST_F(ImGuiWidgetTest, CallsWithoutDataUseTheDefaultsSetLast) {
  const cColor kBase(0.25f, 0.5f, 0.75f, 1);
  cImGuiButtonData button;
  button.mColorBase = kBase;
  cImGuiCheckBoxData check;
  check.mbUseBackgroundGfx = true;
  check.mColorBase = kBase;
  cImGuiFrameData frame;
  frame.mColorBase = kBase;
  cImGuiWindowData window;
  window.mbUseHeader = false;
  window.mColorBase = kBase;
  cImGuiGaugeData gauge;
  gauge.mbUseFrame = false;
  gauge.mColorBase = kBase;
  mpImGui->SetDefaultButton(button);
  mpImGui->SetDefaultCheckBox(check);
  mpImGui->SetDefaultFrame(frame);
  mpImGui->SetDefaultWindow(window);
  mpImGui->SetDefaultGauge(gauge);
  cImGuiMultiSelectData multi;
  multi.mbUseBackgroundGfx = true;
  multi.mColorBase = kBase;
  mpImGui->SetDefaultMultiSelect(multi);
  // Changing the data after it was set changes no default.
  button.mColorBase = check.mColorBase = frame.mColorBase = window.mColorBase = gauge.mColorBase = cColor(1, 0, 0, 1);
  multi.mColorBase = cColor(1, 0, 0, 1);

  struct tCase {
    const char* mpWhat;
    std::function<void()> mDraw;
    size_t mlGfxNum;
  };
  const cVector3f vPos(10, 10, 0);
  const cVector2f vSize(40, 20);
  const tCase vCases[] = {
      {"button", [&] { mpImGui->DoButton("b", u"", vPos, vSize); }, 1},
      {"repeat button", [&] { mpImGui->DoRepeatButton("r", u"", vPos, vSize); }, 1},
      {"toggle button", [&] { mpImGui->DoToggleButton("t", u"", false, vPos, vSize); }, 1},
      {"check box", [&] { mpImGui->DoCheckBox("c", u"", false, vPos, vSize); }, 2},
      {"frame", [&] { mpImGui->DoFrame(vPos, vSize); }, 9},
      {"window",
       [&] {
         mpImGui->DoWindowStart(u"", vPos, vSize);
         mpImGui->DoWindowEnd();
       },
       9},
      {"gauge", [&] { mpImGui->DoGauge(0.5f, vPos, vSize); }, 1},
      // Two cells of the default button data.
      {"multi-toggle",
       [&] {
         mpImGui->AddItemStringList(u"a b");
         mpImGui->DoMultiToggle("mt", 0, 0, cVector2f(0, 0), vPos, vSize);
       },
       2},
      // The background and both arrows.
      {"multi-select",
       [&] {
         mpImGui->AddItemStringList(u"a b");
         mpImGui->DoMultiSelect("ms", 0, vPos, vSize);
       },
       3},
  };
  mpImGui->SetShowMouse(false);
  for (const tCase& c : vCases) {
    mpImGui->Begin(kStep);
    c.mDraw();
    ASSERT_EQ(GfxNum(), c.mlGfxNum) << c.mpWhat;
    const cColor& col = mpImGui->GetGfxObjects()[0].mColor;
    EXPECT_FLOAT_EQ(col.r, kBase.r) << c.mpWhat;
    EXPECT_FLOAT_EQ(col.g, kBase.g) << c.mpWhat;
    EXPECT_FLOAT_EQ(col.b, kBase.b) << c.mpWhat;
    mpImGui->End();
  }
}

TEST_F(ImGuiWidgetTest, ImageAndPointer) {
  mpImGui->Begin(kStep);
  // Any negative side is -1, left for the drawing to take from the 4 x 6 picture; with both
  // negative the picture's size is taken here.
  const struct {
    cVector2f mvGiven, mvDrawn;
  } vSizes[] = {{cVector2f(-1, 20), cVector2f(-1, 20)},
                {cVector2f(-5, 20), cVector2f(-1, 20)},
                {cVector2f(30, -0.5f), cVector2f(30, -1)},
                {cVector2f(-3, -7), cVector2f(4, 6)}};
  for (const auto& c : vSizes) {
    mpImGui->DoImage(cImGuiGfx("pics/c46.tga"), cVector3f(5, 5, 0), c.mvGiven);
    ExpectVec(LastGfx().mvSize, c.mvDrawn.x, c.mvDrawn.y, "image");
    ExpectVec(mpImGui->PrevSize(), c.mvDrawn.x, c.mvDrawn.y, "image record");
  }
  mpImGui->DoImage(cImGuiGfx("pics/c46.tga"), cVector3f(5, 5, 0));
  ExpectVec(LastGfx().mvSize, 4, 6, "image size");
  // Without a file there is no image size to take.
  mpImGui->DoImage(cImGuiGfx(), cVector3f(5, 5, 0));
  ExpectVec(LastGfx().mvSize, 0, 0, "no file");
  ExpectVec(mpImGui->PrevSize(), 0, 0, "no file");
  mpImGui->End();

  mpImGui->SetShowMouse(false);
  mpImGui->Begin(kStep);
  mpImGui->DoMouse(cImGuiGfx("pics/c46.tga"));
  mpImGui->End();
  EXPECT_EQ(GfxNum(), 0u);

  mpImGui->SetShowMouse(true);
  MouseAt(30, 40);
  mpImGui->Begin(kStep);
  mpImGui->DoMouse(cImGuiGfx("pics/c46.tga"), cVector3f(1, 2, 3));
  mpImGui->End();
  // Only the widget's pointer: End leaves out the default one.
  ASSERT_EQ(GfxNum(), 1u);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 31);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.y, 42);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.z, 103);

  // The widget's pointer stands in for the default one for its own frame only: the next frame
  // without it gets the default pointer back, at the mouse and the pointer depth.
  mpImGui->Begin(kStep);
  mpImGui->End();
  ASSERT_EQ(GfxNum(), 1u);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 30);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.y, 40);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.z, 100);

  // At the size given, in white whatever the colour multiplier.
  mpImGui->Begin(kStep);
  mpImGui->SetModColorMul(cColor(0.5f, 0.5f, 0.5f, 0.5f));
  mpImGui->DoMouse(cImGuiGfx("pics/c46.tga"), cVector3f(0, 0, 0), cVector2f(8, 9));
  ExpectVec(LastGfx().mvSize, 8, 9, "pointer size");
  EXPECT_FLOAT_EQ(LastGfx().mColor.r, 1);
  EXPECT_FLOAT_EQ(LastGfx().mColor.a, 1);
  mpImGui->End();
}


// The window's frame and its header's frame take the base colour times the colour multiplier; the
// header's frame lies at the window's corner moved by the label offset, in front of the window by
// 0.1, as wide as the window less twice the offset and as high as the label padding and the font.
// A gauge with its frame draws it in the same colour before the fill, whose corners stay white; a
// gauge without the fill UV stretches the texture along its orientation (UV max 1 there) and
// keeps the fill picture's own UV across it. Each frame is drawn with its own data's pictures.
TEST_F(ImGuiWidgetTest, WindowHeaderAndGaugeFramesTakeTheirPlaceAndColour) {
  const cColor kMul(0.5f, 1, 1, 0.5f);
  cImGuiWindowData window;
  window.mFont = mFont;
  window.mColorBase = cColor(1, 0.5f, 1, 1);
  window.mvLabelOffset = cVector2f(3, 1);
  window.SetLabelPadding(2, 6, 3, 4);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(kStep);
  mpImGui->SetModColorMul(kMul);
  mpImGui->DoWindowStart(u"ab", window, cVector3f(100, 50, 1), cVector2f(200, 150));
  mpImGui->DoWindowEnd();
  ASSERT_EQ(GfxNum(), 18u);
  struct tPart {
    size_t mlIndex;
    cVector3f mvPos;
    const char* mpWhat;
  };
  // Window frame parts 0..8 (corner at the window's own corner), header parts 9..17; each
  // frame's centre sits 2 in from its corner. Header: 194 x (2 + 3 + 16).
  const tPart vParts[] = {{0, cVector3f(100, 50, 1), "window corner"},
                          {9, cVector3f(103, 51, 1.1f), "header corner"},
                          {17, cVector3f(105, 53, 1.1f), "header centre"}};
  for (const tPart& p : vParts) {
    const cImGuiGfxObject& o = mpImGui->GetGfxObjects()[p.mlIndex];
    EXPECT_FLOAT_EQ(o.mvPos.x, p.mvPos.x) << p.mpWhat;
    EXPECT_FLOAT_EQ(o.mvPos.y, p.mvPos.y) << p.mpWhat;
    EXPECT_NEAR(o.mvPos.z, p.mvPos.z, 1e-5f) << p.mpWhat;
    EXPECT_FLOAT_EQ(o.mColor.r, 0.5f) << p.mpWhat;
    EXPECT_FLOAT_EQ(o.mColor.g, 0.5f) << p.mpWhat;
    EXPECT_FLOAT_EQ(o.mColor.b, 1) << p.mpWhat;
    EXPECT_FLOAT_EQ(o.mColor.a, 0.5f) << p.mpWhat;
  }
  ExpectVec(mpImGui->GetGfxObjects()[17].mvSize, 194 - 4, 21 - 4, "header centre");
  mpImGui->End();

  // Each frame with its own pictures: the window's centre from the window gfx, the header's from
  // the label gfx.
  window.mGfxWindowData.mGfxBackground.SetFile("pics/c46.tga");
  window.mGfxLabelData.mGfxBackground.SetFile("pics/fill.tga");
  mpImGui->Begin(kStep);
  mpImGui->DoWindowStart(u"ab", window, cVector3f(100, 50, 1), cVector2f(200, 150));
  mpImGui->DoWindowEnd();
  ASSERT_EQ(GfxNum(), 18u);
  EXPECT_EQ(mpImGui->GetGfxObjects()[8].mpElement, mpImGui->GetGfxElement(window.mGfxWindowData.mGfxBackground));
  EXPECT_EQ(mpImGui->GetGfxObjects()[17].mpElement, mpImGui->GetGfxElement(window.mGfxLabelData.mGfxBackground));
  mpImGui->End();

  cImGuiGaugeData gauge;
  gauge.mColorBase = cColor(1, 0.5f, 1, 1);
  gauge.mGfxFill.SetFile("pics/fill.tga");
  gauge.mGfxFill.mvUVMax = cVector2f(0.5f, 0.5f);
  gauge.mGfxFrame.mGfxBackground.SetFile("pics/b42.tga");
  struct tGauge {
    eImGuiGaugeOrientation mOrientation;
    float u, v;
  };
  const tGauge vGauges[] = {{eImGuiGaugeOrientation_Hori, 1, 0.5f}, {eImGuiGaugeOrientation_Vert, 0.5f, 1}};
  for (const tGauge& g : vGauges) {
    gauge.mOrientation = g.mOrientation;
    mpImGui->Begin(kStep);
    mpImGui->SetModColorMul(kMul);
    mpImGui->DoGauge(gauge, 0.5f, cVector3f(10, 20, 0), cVector2f(40, 30));
    // Nine frame parts, then the fill.
    ASSERT_EQ(GfxNum(), 10u) << g.mOrientation;
    const cImGuiGfxObject& corner = mpImGui->GetGfxObjects()[0];
    EXPECT_FLOAT_EQ(corner.mvPos.x, 10) << g.mOrientation;
    EXPECT_FLOAT_EQ(corner.mColor.r, 0.5f) << g.mOrientation;
    EXPECT_FLOAT_EQ(corner.mColor.g, 0.5f) << g.mOrientation;
    EXPECT_FLOAT_EQ(corner.mColor.a, 0.5f) << g.mOrientation;
    EXPECT_EQ(mpImGui->GetGfxObjects()[8].mpElement, mpImGui->GetGfxElement(gauge.mGfxFrame.mGfxBackground));
    EXPECT_EQ(LastGfx().mpElement, mpImGui->GetGfxElement(gauge.mGfxFill));
    const cImGuiGfxObject& fill = LastGfx();
    EXPECT_FLOAT_EQ(fill.mColor.r, 0.5f) << g.mOrientation;
    EXPECT_FLOAT_EQ(fill.mColor.g, 0.5f) << g.mOrientation;
    for (const cColor& c : fill.mvCornerColors) {
      EXPECT_FLOAT_EQ(c.r, 1) << g.mOrientation;
      EXPECT_FLOAT_EQ(c.a, 1) << g.mOrientation;
    }
    ExpectVec(fill.mvUVMax, g.u, g.v, "fill uv max");
    mpImGui->End();
  }
}

// An image is placed like any widget: its rectangle aligned by the context's alignment around the
// position, and inside a layout after the widget before it.
TEST_F(ImGuiWidgetTest, ImageFollowsTheAlignmentAndTheLayout) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(kStep);
  mpImGui->SetAlignment(eImGuiAlign_CenterCenter);
  // The 4 x 6 picture centred on (20, 30).
  mpImGui->DoImage(cImGuiGfx("pics/c46.tga"), cVector3f(20, 30, 1));
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 18);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.y, 27);
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 18);
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().y, 27);
  mpImGui->SetAlignment(eImGuiAlign_TopLeft);

  // A row: a 10 wide frame, then the image right after it.
  mpImGui->LayoutBegin(eImGuiLayout_X, cVector3f(0, 0, 0), cVector2f(1000, 500));
  mpImGui->DoFrame(cVector3f(0, 0, 1), cVector2f(10, 10));
  mpImGui->DoImage(cImGuiGfx("pics/c46.tga"), cVector3f(0, 0, 1));
  EXPECT_FLOAT_EQ(LastGfx().mvPos.x, 10);
  EXPECT_FLOAT_EQ(LastGfx().mvPos.y, 0);
  ExpectVec(LastGfx().mvSize, 4, 6, "image in a row");
  mpImGui->LayoutEnd();
  mpImGui->End();
}
// Frames, windows and gauges given no size take their data's default size, side by side; with
// neither a size nor a default they take their background picture's size, or none without one. A
// frame draws the pictures of its own frame data.
TEST_F(ImGuiWidgetTest, FramesWindowsAndGaugesTakeTheDefaultSizeThenTheBackgroundsSize) {
  cImGuiFrameData frame;
  cImGuiWindowData window;
  window.mbUseHeader = false;
  cImGuiGaugeData gauge;
  struct tCase {
    const char* mpWhat;
    cImGuiWidgetData* mpData;
    std::function<void(const cVector2f&)> mDraw;
  };
  const tCase vCases[] = {
      {"frame", &frame, [&](const cVector2f& avSize) { mpImGui->DoFrame(frame, cVector3f(5, 5, 1), avSize); }},
      {"window", &window,
       [&](const cVector2f& avSize) {
         mpImGui->DoWindowStart(u"", window, cVector3f(5, 5, 1), avSize);
         mpImGui->DoWindowEnd();
       }},
      {"gauge", &gauge, [&](const cVector2f& avSize) { mpImGui->DoGauge(gauge, 0.5f, cVector3f(5, 5, 1), avSize); }},
  };
  struct tSize {
    cVector2f mvDefault;
    const char* mpBackground;
    cVector2f mvGiven, mvExpected;
  };
  const tSize vSizes[] = {
      {cVector2f(30, 20), "", cVector2f(-1, -1), cVector2f(30, 20)},
      {cVector2f(30, 20), "pics/c46.tga", cVector2f(-1, 12), cVector2f(30, 12)},
      {cVector2f(30, 20), "pics/c46.tga", cVector2f(14, -1), cVector2f(14, 20)},
      {cVector2f(-1, -1), "pics/c46.tga", cVector2f(-1, -1), cVector2f(4, 6)},
      {cVector2f(-1, -1), "", cVector2f(-1, -1), cVector2f(0, 0)},
  };
  mpImGui->SetShowMouse(false);
  for (const tCase& c : vCases) {
    for (const tSize& sz : vSizes) {
      c.mpData->mvDefaultSize = sz.mvDefault;
      c.mpData->mGfxBackground.SetFile(sz.mpBackground);
      mpImGui->Begin(kStep);
      c.mDraw(sz.mvGiven);
      ExpectVec(mpImGui->PrevSize(), sz.mvExpected.x, sz.mvExpected.y, c.mpWhat);
      mpImGui->End();
    }
  }

  frame.mvDefaultSize = cVector2f(-1, -1);
  frame.mFrameGfx.mGfxBackground.SetFile("pics/b42.tga");
  frame.mFrameGfx.mGfxCornerTopLeft.SetFile("pics/fill.tga");
  mpImGui->Begin(kStep);
  mpImGui->DoFrame(frame, cVector3f(0, 0, 1), cVector2f(40, 30));
  bool bCentre = false, bCorner = false;
  for (const cImGuiGfxObject& o : mpImGui->GetGfxObjects()) {
    bCentre = bCentre || o.mpElement == mpImGui->GetGfxElement(frame.mFrameGfx.mGfxBackground);
    bCorner = bCorner || o.mpElement == mpImGui->GetGfxElement(frame.mFrameGfx.mGfxCornerTopLeft);
  }
  EXPECT_TRUE(bCentre);
  EXPECT_TRUE(bCorner);
  mpImGui->End();
}

// DestroyAssets gives back every image to the GUI module and every font to the font manager;
// the next draw loads them again.
TEST_F(ImGuiWidgetTest, DestroyAssetsReleasesImagesAndFontsAndTheNextDrawLoadsAgain) {
  const cImGuiGfx gfx("pics/fill.tga");
  cGuiGfxElement* pElement = mpImGui->GetGfxElement(gfx);
  ASSERT_NE(pElement, mpImGui->GetBlankGfx());
  ASSERT_TRUE(mpGui->IsGfxLive(pElement));
  iFontData* pFont = mpImGui->GetFontData(mFont);
  ASSERT_NE(pFont, nullptr);
  const uint32_t lUsers = pFont->GetUserCount();
  // One use of the test's own keeps the font alive to be counted.
  pFont->IncUserCount();

  mpImGui->DestroyAssets();
  EXPECT_FALSE(mpGui->IsGfxLive(pElement));
  EXPECT_EQ(pFont->GetUserCount(), lUsers);

  cGuiGfxElement* pAgain = mpImGui->GetGfxElement(gfx);
  EXPECT_NE(pAgain, mpImGui->GetBlankGfx());
  EXPECT_TRUE(mpGui->IsGfxLive(pAgain));
  EXPECT_FLOAT_EQ(mpImGui->GetGfxSize(gfx).x, 8);
  EXPECT_EQ(mpImGui->GetFontData(mFont), pFont);
  EXPECT_EQ(pFont->GetUserCount(), lUsers + 1);
  mpResources->GetFontManager()->Destroy(pFont);
  // The blank element is the context's own and stays.
  EXPECT_TRUE(mpGui->IsGfxLive(mpImGui->GetBlankGfx()));
}

//////////////////////////////////////////////////////////////////////////
// Saving and loading
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiWidgetTest, SavedStateLoadsIntoAFreshContextAndGoesOn) {
  mpImGui->Begin(kStep);
  mpImGui->SetStateInt("count", 7);
  mpImGui->SetStateVector3f("where", cVector3f(1, 2, 3));
  mpImGui->FadeStateFloat("fade", 8, 1, eEasing_Linear);
  mpImGui->AddTimer("timer", 1);
  mpImGui->DoToggleButton("toggle", u"", true, cVector3f(0, 0, 0), cVector2f(10, 10));
  mpImGui->End();
  mpImGui->Begin(kStep);  // fade at 0.25, timer at 0.75
  mpImGui->End();

  cSavedClassData saved("imgui", "cImGui", 0, "");
  mpImGui->SaveToClassData(&saved);

  cImGui* pLoaded = mpGui->CreateImGui("Loaded", mpSet);
  pLoaded->LoadFromClassData(&saved);
  EXPECT_EQ(pLoaded->GetStateInt("count", -1), 7);
  EXPECT_FLOAT_EQ(pLoaded->GetStateVector3f("where").y, 2);
  EXPECT_EQ(pLoaded->GetVarDataCount(), mpImGui->GetVarDataCount());
  EXPECT_FLOAT_EQ(pLoaded->GetTimeCount(), mpImGui->GetTimeCount());
  ASSERT_NE(pLoaded->GetWidgetState("toggle", false), nullptr);
  // Both contexts go on alike: the fade from 0.25, the timer from 0.75.
  for (cImGui* pImGui : {mpImGui, pLoaded}) {
    pImGui->Begin(kStep);
    EXPECT_FLOAT_EQ(pImGui->GetStateFloat("fade", -1), 4);
    EXPECT_FALSE(pImGui->TimerOver("timer"));
    EXPECT_TRUE(pImGui->DoToggleButton("toggle", u"", true, cVector3f(0, 0, 0), cVector2f(10, 10)));
    pImGui->End();
    pImGui->Begin(kStep);
    pImGui->End();
    pImGui->Begin(kStep);
    EXPECT_TRUE(pImGui->TimerOver("timer"));
    pImGui->End();
  }
  // A variable made after the load goes behind the loaded pool.
  pLoaded->SetStateFloat("new", 5);
  EXPECT_EQ(pLoaded->GetStateInt("count", -1), 7);

  // A save without timers leaves the timers of the loading context.
  cImGui* pEmpty = mpGui->CreateImGui("Empty", mpSet);
  cSavedClassData emptySaved("imgui", "cImGui", 0, "");
  pEmpty->SaveToClassData(&emptySaved);
  pLoaded->AddTimer("kept", 5);
  test::cLogCapture log;
  pLoaded->LoadFromClassData(&emptySaved);
  EXPECT_TRUE(pLoaded->TimerExists("kept"));
  mpGui->DestroyImGui(pLoaded);
  mpGui->DestroyImGui(pEmpty);
}

// The names and types the save writes, read from the saved data itself, and the mouse memory
// brought back by the load.
TEST_F(ImGuiWidgetTest, SaveWritesTheNamedMembersAndArraysAndTheLoadRestoresTheMouse) {
  mpImGui->SendMouseVirtualPosition(cVector2f(10, 20), cVector2f(0, 0));
  mpImGui->SendMouseVirtualPosition(cVector2f(30, 45), cVector2f(20, 25));
  mpImGui->SetShowMouseAutomatically(false);
  mpImGui->Begin(kStep);
  mpImGui->SetStateColor("col", cColor(0.5f, 0.25f, 1, 1));
  mpImGui->FadeStateFloat("fade", 1, 1, eEasing_Linear);
  mpImGui->FadeOscillateFloat("osc", 0, 1, 1, eEasing_Linear);
  mpImGui->AddTimer("timer", 1);
  mpImGui->DoButton("button", u"", cVector3f(0, 0, 0), cVector2f(10, 10));
  mpImGui->End();
  mpImGui->SetShowMouse(false);

  cSavedClassData saved("imgui", "cImGui", 0, "");
  mpImGui->SaveToClassData(&saved);
  struct tMember {
    const char* msName;
    int mlType;
  };
  const tMember vMembers[] = {{"mfTimeCount", eSavedVarType_Float},        {"mlVarDataCounter", eSavedVarType_Int32},
                              {"mvPreviousMoveDir", eSavedVarType_Vector2l}, {"mbShowMouseAutomatically", eSavedVarType_Bool},
                              {"mbShowMouse", eSavedVarType_Bool},           {"mfMouseZ", eSavedVarType_Float},
                              {"mvMousePosition", eSavedVarType_Vector2f},   {"mvMousePrevPosition", eSavedVarType_Vector2f},
                              {"mvMouseRel", eSavedVarType_Vector2f}};
  for (const tMember& member : vMembers) {
    const cSavedVarData* pVar = saved.FindVar(member.msName);
    ASSERT_NE(pVar, nullptr) << member.msName;
    EXPECT_EQ(pVar->mlType, member.mlType) << member.msName;
  }
  struct tArray {
    const char* msName;
    const char* msType;
    int mlCount;
  };
  const tArray vArrays[] = {{"mvTimers", "ArrayClass", 1},         {"mvFaders", "ArrayClass", 1},
                            {"mvOscillFaders", "ArrayClass", 1},   {"mvVarData", "floatArray", mpImGui->GetVarDataCount()},
                            {"vWidgetStateKeys", "uint64Array", 1}, {"vWidgetStateValues", "ArrayClass", 1}};
  for (const tArray& array : vArrays) {
    cSavedClassData* pArray = saved.FindSubClass(array.msName);
    ASSERT_NE(pArray, nullptr) << array.msName;
    EXPECT_EQ(pArray->GetTypeName(), array.msType) << array.msName;
    int32_t lCount = -1;
    ASSERT_TRUE(pArray->GetVar("__ElementNum__", eSavedVarType_Int32, &lCount)) << array.msName;
    EXPECT_EQ(lCount, array.mlCount) << array.msName;
    EXPECT_NE(pArray->FindSubClass("__Elements__"), nullptr) << array.msName;
  }
  // One key per record, three at least: the colour, the fade's and the oscillation's variables.
  int32_t vVarCounts[2] = {-1, -1};
  const char* const vVarArrays[2] = {"vVarKeys", "vVarValues"};
  for (int i = 0; i < 2; ++i) {
    cSavedClassData* pArray = saved.FindSubClass(vVarArrays[i]);
    ASSERT_NE(pArray, nullptr) << vVarArrays[i];
    ASSERT_TRUE(pArray->GetVar("__ElementNum__", eSavedVarType_Int32, &vVarCounts[i])) << vVarArrays[i];
  }
  EXPECT_EQ(saved.FindSubClass("vVarKeys")->GetTypeName(), "uint64Array");
  EXPECT_EQ(saved.FindSubClass("vVarValues")->GetTypeName(), "ArrayClass");
  EXPECT_GE(vVarCounts[0], 3);
  EXPECT_EQ(vVarCounts[0], vVarCounts[1]);
  // A fade element carries its members by name; the two enumerations are raw memory of four
  // bytes, which the engine's generic save writes as one uint32.
  cSavedClassData* pFade = saved.FindSubClass("mvFaders")->FindSubClass("__Elements__")->FindSubClass("0");
  ASSERT_NE(pFade, nullptr);
  for (const char* sName : {"mlVarId", "mfT", "mfSpeed", "mbUsed", "mfDir", "mfStartData[0]", "mfStartData[3]",
                            "mfEndData[0]", "mfEndData[3]"}) {
    EXPECT_NE(pFade->FindVar(sName), nullptr) << sName;
  }
  const std::pair<const char*, uint32_t> vEnums[] = {{"mVarType", eImGuiVar_Float}, {"mType", eEasing_Linear}};
  for (const auto& [sName, lValue] : vEnums) {
    uint32_t lSaved = 12345;
    ASSERT_TRUE(pFade->GetVar(sName, eSavedVarType_UInt32, &lSaved)) << sName;
    EXPECT_EQ(lSaved, lValue) << sName;
  }

  cImGui* pLoaded = mpGui->CreateImGui("Loaded", mpSet);
  pLoaded->LoadFromClassData(&saved);
  EXPECT_FALSE(pLoaded->GetShowMouse());
  EXPECT_FALSE(pLoaded->GetShowMouseAutomatically());
  EXPECT_FLOAT_EQ(pLoaded->GetMousePosition().x, 30);
  EXPECT_FLOAT_EQ(pLoaded->GetMousePosition().y, 45);
  EXPECT_FLOAT_EQ(pLoaded->GetMousePosition3D().x, 10);
  EXPECT_FLOAT_EQ(pLoaded->GetMousePosition3D().y, 20);
  EXPECT_FLOAT_EQ(pLoaded->GetMouseRel().x, 20);
  EXPECT_FLOAT_EQ(pLoaded->GetMouseRel().y, 25);
  EXPECT_FLOAT_EQ(pLoaded->GetStateColor("col").g, 0.25f);
  EXPECT_EQ(pLoaded->GetOscillations().size(), 1u);
  mpGui->DestroyImGui(pLoaded);
}

// Keys and records are paired by index: the first of two equal keys wins, and arrays of
// different lengths give as many entries as the shorter holds.
TEST_F(ImGuiWidgetTest, LoadPairsKeysWithRecordsByIndex) {
  cSavedClassData saved("imgui", "cImGui", 0, "");
  const std::vector<float> vPool = {1, 2, 3};
  cSavedClassData* pPool = iScriptableBaseClass::SaveArrayHeader(&saved, "mvVarData", eSavedVarType_Float, 3);
  for (int i = 0; i < 3; ++i) iScriptableBaseClass::SaveArrayElement(pPool, i, eSavedVarType_Float, &vPool[i]);
  const uint64_t vVarKeys[] = {cString::GetHash64("a"), cString::GetHash64("a"), cString::GetHash64("b")};
  cSavedClassData* pKeys = iScriptableBaseClass::SaveArrayHeader(&saved, "vVarKeys", eSavedVarType_UInt64, 3);
  for (int i = 0; i < 3; ++i) iScriptableBaseClass::SaveArrayElement(pKeys, i, eSavedVarType_UInt64, &vVarKeys[i]);
  // Two records only: "b" has none.
  cImGuiWidgetStateVar vVars[2];
  vVars[0].mlType = eImGuiVar_Float;
  vVars[0].mlPos = 0;
  vVars[1].mlType = eImGuiVar_Float;
  vVars[1].mlPos = 1;
  cSavedClassData* pValues = iScriptableBaseClass::SaveClassArrayHeader(&saved, "vVarValues", "ArrayClass", 2);
  for (int i = 0; i < 2; ++i) {
    iScriptableBaseClass::SaveClassArrayElement(iScriptableBaseClass::GetClassInfo(&vVars[i]), pValues, i, &vVars[i]);
  }
  // Widget records: one key, two records.
  const uint64_t lWidget = cString::GetHash64("w");
  cSavedClassData* pWidgetKeys = iScriptableBaseClass::SaveArrayHeader(&saved, "vWidgetStateKeys", eSavedVarType_UInt64, 1);
  iScriptableBaseClass::SaveArrayElement(pWidgetKeys, 0, eSavedVarType_UInt64, &lWidget);
  cImGuiWidgetState vStates[2];
  vStates[0].mvPos = cVector3f(4, 5, 6);
  vStates[1].mvPos = cVector3f(7, 8, 9);
  cSavedClassData* pStates = iScriptableBaseClass::SaveClassArrayHeader(&saved, "vWidgetStateValues", "ArrayClass", 2);
  for (int i = 0; i < 2; ++i) {
    iScriptableBaseClass::SaveClassArrayElement(iScriptableBaseClass::GetClassInfo(&vStates[i]), pStates, i,
                                                &vStates[i]);
  }

  mpImGui->SetStateFloat("before", 1);
  mpImGui->LoadFromClassData(&saved);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("a", -1), 1);
  EXPECT_EQ(mpImGui->FindStateVar(cString::GetHash64("b")), nullptr);
  EXPECT_EQ(mpImGui->FindStateVar(cString::GetHash64("before")), nullptr);
  cImGuiWidgetState* pState = mpImGui->GetWidgetState("w", false);
  ASSERT_NE(pState, nullptr);
  EXPECT_FLOAT_EQ(pState->mvPos.x, 4);
}

TEST_F(ImGuiWidgetTest, LoadDropsVariablesOutsideThePoolAndTrustsNoCounter) {
  cSavedClassData saved("imgui", "cImGui", 0, "");
  int32_t lCounter = 1000;
  saved.AddVar("mlVarDataCounter", eSavedVarType_Int32, &lCounter);
  const std::vector<float> vPool = {1.5f, 2.5f, 3e30f};
  cSavedClassData* pPool = iScriptableBaseClass::SaveArrayHeader(&saved, "mvVarData", eSavedVarType_Float, 3);
  for (int i = 0; i < 3; ++i) iScriptableBaseClass::SaveArrayElement(pPool, i, eSavedVarType_Float, &vPool[i]);
  // Keys: a good float at 1, a type of 7, a colour reaching past the pool, an int far beyond the
  // int range as a multi-select's selection; a claimed count of 9.
  const uint64_t vKeys[] = {cString::GetHash64("good"), cString::GetHash64("badtype"), cString::GetHash64("past"),
                            cString::GetHash64("ms$select")};
  cSavedClassData* pKeys = iScriptableBaseClass::SaveArrayHeader(&saved, "vVarKeys", eSavedVarType_UInt64, 4);
  for (int i = 0; i < 4; ++i) iScriptableBaseClass::SaveArrayElement(pKeys, i, eSavedVarType_UInt64, &vKeys[i]);
  cImGuiWidgetStateVar vVars[4];
  vVars[0].mlType = eImGuiVar_Float;
  vVars[0].mlPos = 1;
  vVars[1].mlType = 7;
  vVars[2].mlType = eImGuiVar_Color;
  vVars[2].mlPos = 0;
  vVars[3].mlType = eImGuiVar_Int;
  vVars[3].mlPos = 2;
  cSavedClassData* pValues = iScriptableBaseClass::SaveClassArrayHeader(&saved, "vVarValues", "ArrayClass", 9);
  for (int i = 0; i < 4; ++i) {
    iScriptableBaseClass::SaveClassArrayElement(iScriptableBaseClass::GetClassInfo(&vVars[i]), pValues, i, &vVars[i]);
  }

  test::cLogCapture log;
  mpImGui->LoadFromClassData(&saved);
  EXPECT_GT(log.CountContaining("dropped"), 0);
  EXPECT_EQ(mpImGui->GetVarDataCount(), 3);
  EXPECT_EQ(mpImGui->GetStateInt("ms$select", 0), 2147483647);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("good", -1), 2.5f);
  EXPECT_EQ(mpImGui->FindStateVar(cString::GetHash64("badtype")), nullptr);
  EXPECT_EQ(mpImGui->FindStateVar(cString::GetHash64("past")), nullptr);
  // New variables go behind the pool and alias nothing.
  mpImGui->SetStateFloat("fresh", 9);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("good", -1), 2.5f);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("fresh", -1), 9);
  // One frame of widgets on the loaded state: the selection past every list steps to the first.
  mpImGui->SetShowMouse(false);
  mpImGui->SetFocus("ms");
  mpImGui->SendAction(eImGuiAction_Right, false, true);
  mpImGui->Begin(kStep);
  mpImGui->DoButton("b", u"", cVector3f(0, 0, 0), cVector2f(10, 10));
  mpImGui->AddItemStringList(u"a b");
  EXPECT_EQ(mpImGui->DoMultiSelect("ms", 0, cVector3f(0, 0, 0), cVector2f(100, 20)), 0);
  mpImGui->End();
}

// A window given no clip flag clips its content to the content group, through either call; told
// not to, it opens no clip area. A gauge without input draws its frame in the disabled colour as
// well as its fill, the fill at the gauge's own depth; an overfilled gauge's texture ends at
// its own edge (UV 1), not past it. Images and the pointer keep white corners whatever the colour
// multiplier.
TEST_F(ImGuiWidgetTest, WindowsClipByDefaultAndGaugesImagesAndPointersKeepTheirColours) {
  cImGuiWindowData window;
  window.mbUseHeader = false;
  window.SetPadding(6, 7, 8, 5);
  mpImGui->SetDefaultWindow(window);
  mpImGui->SetShowMouse(false);
  struct tWindow {
    const char* mpWhat;
    std::function<void()> mStart;
    size_t mlAreas;
  };
  const tWindow vWindows[] = {
      {"with data", [&] { mpImGui->DoWindowStart(u"", window, cVector3f(100, 50, 1), cVector2f(200, 150)); }, 1},
      {"default data", [&] { mpImGui->DoWindowStart(u"", cVector3f(100, 50, 1), cVector2f(200, 150)); }, 1},
      {"unclipped",
       [&] { mpImGui->DoWindowStart(u"", window, cVector3f(100, 50, 1), cVector2f(200, 150), false); }, 0},
  };
  for (const tWindow& w : vWindows) {
    mpImGui->Begin(kStep);
    w.mStart();
    mpImGui->DoWindowEnd();
    ASSERT_EQ(mpImGui->GetClipAreas().size(), w.mlAreas) << w.mpWhat;
    if (w.mlAreas == 1) {
      const cImGuiClipArea& area = mpImGui->GetClipAreas()[0];
      EXPECT_FLOAT_EQ(area.mvPos.x, 105) << w.mpWhat;
      EXPECT_FLOAT_EQ(area.mvPos.y, 56) << w.mpWhat;
      ExpectVec(area.mvSize, 200 - 5 - 7, 150 - 6 - 8, w.mpWhat);
    }
    mpImGui->End();
  }

  cImGuiGaugeData gauge;
  gauge.mColorBase = cColor(1, 1, 1, 1);
  gauge.mColorDisabled = cColor(0.5f, 0.25f, 1, 1);
  mpImGui->Begin(kStep);
  mpImGui->SetModUseInput(false);
  mpImGui->DoGauge(gauge, 0.5f, cVector3f(10, 20, 2), cVector2f(40, 30));
  ASSERT_EQ(GfxNum(), 10u);
  for (size_t i = 0; i < GfxNum(); ++i) {
    const cImGuiGfxObject& o = mpImGui->GetGfxObjects()[i];
    EXPECT_FLOAT_EQ(o.mColor.r, 0.5f) << i;
    EXPECT_FLOAT_EQ(o.mColor.g, 0.25f) << i;
    EXPECT_FLOAT_EQ(o.mvPos.z, 2) << i;
  }
  mpImGui->End();

  gauge.mbUseFrame = false;
  gauge.mbUseFillUV = true;
  gauge.mGfxFill.SetFile("pics/fill.tga");
  const struct {
    eImGuiGaugeOrientation mOrientation;
    float mfFill, u, v;
  } vFills[] = {{eImGuiGaugeOrientation_Hori, 1.5f, 1, 1},
                {eImGuiGaugeOrientation_Hori, 0.25f, 0.25f, 1},
                {eImGuiGaugeOrientation_Vert, 4, 1, 1}};
  for (const auto& c : vFills) {
    gauge.mOrientation = c.mOrientation;
    mpImGui->Begin(kStep);
    mpImGui->DoGauge(gauge, c.mfFill, cVector3f(10, 20, 0), cVector2f(40, 30));
    ASSERT_EQ(GfxNum(), 1u) << c.mfFill;
    ExpectVec(LastGfx().mvUVMax, c.u, c.v, "fill uv max");
    mpImGui->End();
  }

  mpImGui->SetShowMouse(true);
  MouseAt(30, 40);
  mpImGui->Begin(kStep);
  mpImGui->SetModColorMul(cColor(0.5f, 0.25f, 0.75f, 0.5f));
  mpImGui->DoImage(cImGuiGfx("pics/c46.tga"), cVector3f(5, 5, 0));
  const cImGuiGfxObject image = LastGfx();
  mpImGui->DoMouse(cImGuiGfx("pics/c46.tga"));
  const cImGuiGfxObject pointer = LastGfx();
  mpImGui->End();
  for (const cImGuiGfxObject* p : {&image, &pointer}) {
    for (const cColor& c : p->mvCornerColors) {
      EXPECT_FLOAT_EQ(c.r, 1);
      EXPECT_FLOAT_EQ(c.g, 1);
      EXPECT_FLOAT_EQ(c.b, 1);
      EXPECT_FLOAT_EQ(c.a, 1);
    }
  }
  EXPECT_FLOAT_EQ(image.mColor.g, 0.25f);
  EXPECT_FLOAT_EQ(pointer.mColor.g, 1);
  EXPECT_FLOAT_EQ(pointer.mColor.a, 1);
}

}  // namespace
}  // namespace vyke
