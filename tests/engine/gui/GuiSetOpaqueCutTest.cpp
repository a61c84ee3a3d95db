// An opaque quad drawn over others in a GUI set, rendered by the engine's device into the real window
// and read back: what it paints over is not drawn, what it leaves shows as blended once.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/engine/gui/GuiSetScreenTest.h"

namespace vyke {
namespace {

using test::cGLTestDevice;

// A frame blended half red over the blue screen, 20..220 x 20..170, with an opaque green picture
// drawn after it over all of it but a band at the top and margins at the sides, as a viewport's
// picture lies in its frame. The picture's edges fall between pixel centres: it covers columns
// 30..209 and rows 42..169.
class GuiSetOpaqueCutTest : public test::cGuiSetScreenTest {
 protected:
  GuiSetOpaqueCutTest() : cGuiSetScreenTest("CutSet") {}

  static constexpr float kHalf = 0.5f * 255;

  // Each channel within one step of the value the blend equation gives.
  static void ExpectPixel(int alX, int alY, float afR, float afG, float afB) {
    unsigned char v[4] = {0, 0, 0, 0};
    Device()->ReadPixelsColor(v, cVector2l(alX, alY), cVector2l(1, 1));
    EXPECT_NEAR(v[0], afR, 1.0) << "red at " << alX << "," << alY;
    EXPECT_NEAR(v[1], afG, 1.0) << "green at " << alX << "," << alY;
    EXPECT_NEAR(v[2], afB, 1.0) << "blue at " << alX << "," << alY;
  }
};

TEST_F(GuiSetOpaqueCutTest, WhatAnOpaquePictureLeavesUncoveredIsDrawnOnceAndWhatLiesOverItStays) {
  // Under the frame: one square wholly under the picture, one reaching out of the frame.
  mpSet->DrawGfx(White(), cVector3f(60, 60, -1), cVector2f(20, 20), cColor(1, 1, 0, 1), eGuiMaterial_Alpha);
  mpSet->DrawGfx(White(), cVector3f(10, 100, -1), cVector2f(30, 20), cColor(1, 1, 1, 1), eGuiMaterial_Alpha);
  mpSet->DrawGfx(White(), cVector3f(20, 20, 0), cVector2f(200, 150), cColor(1, 0, 0, 0.5f), eGuiMaterial_Alpha);
  mpSet->DrawGfx(White(), cVector3f(30.25f, 42.25f, 1), cVector2f(179.5f, 127.5f), cColor(0, 1, 0, 1),
                 eGuiMaterial_Diffuse);
  // Over both: a half white strip across the band and the picture.
  mpSet->DrawGfx(White(), cVector3f(100, 10, 2), cVector2f(20, 60), cColor(1, 1, 1, 0.5f), eGuiMaterial_Alpha);
  mpSet->Render(nullptr);

  // The band and the margins: red over blue at half, once (twice would give three quarters red).
  for (const auto& [lX, lY] :
       std::vector<std::pair<int, int>>{{20, 20}, {219, 41}, {60, 30}, {25, 30}, {25, 160}, {215, 30}, {215, 169}})
    ExpectPixel(lX, lY, kHalf, 0, kHalf);
  // The picture from its first covered row and column to its last.
  for (const auto& [lX, lY] : std::vector<std::pair<int, int>>{{30, 42}, {209, 42}, {30, 169}, {209, 169}, {70, 70}})
    ExpectPixel(lX, lY, 0, 255, 0);
  // Past the frame: the screen.
  ExpectPixel(220, 100, 0, 0, 255);
  ExpectPixel(100, 170, 0, 0, 255);
  // The white square: alone outside the frame, under its blend in the margin, hidden by the picture.
  ExpectPixel(15, 110, 255, 255, 255);
  ExpectPixel(25, 110, 255, kHalf, kHalf);
  ExpectPixel(35, 110, 0, 255, 0);
  // The strip on top: half white over the band's blend, over green, over the screen.
  ExpectPixel(110, 30, 0.5f * 255 + 0.5f * kHalf, 0.5f * 255, 0.5f * 255 + 0.5f * kHalf);
  ExpectPixel(110, 60, 0.5f * 255, 255, 0.5f * 255);
  ExpectPixel(110, 15, 0.5f * 255, 0.5f * 255, 255);
  mpSet->ClearDrawQueue();
}

TEST_F(GuiSetOpaqueCutTest, APictureCutByItsClipAreaOrTurnedHidesOnlyWhatItPaints) {
  // Clipped to its left half, the picture leaves the frame showing to the right.
  mpSet->DrawGfx(White(), cVector3f(20, 20, 0), cVector2f(200, 150), cColor(1, 0, 0, 0.5f), eGuiMaterial_Alpha);
  mpSet->SetCurrentClipArea(mpSet->GetRootClipArea()->CreateChild(0, 0, 120, 240));
  mpSet->DrawGfx(White(), cVector3f(20.25f, 42.25f, 1), cVector2f(199.5f, 127.5f), cColor(0, 1, 0, 1),
                 eGuiMaterial_Diffuse);
  mpSet->SetCurrentClipArea(mpSet->GetRootClipArea());
  mpSet->Render(nullptr);
  ExpectPixel(119, 100, 0, 255, 0);
  ExpectPixel(120, 100, kHalf, 0, kHalf);
  ExpectPixel(200, 150, kHalf, 0, kHalf);
  mpSet->ClearDrawQueue();
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);

  // Turned by an eighth of a turn about its centre (120, 95), a square paints a diamond reaching
  // 70.7 pixels out: the corners of its unturned place keep the frame.
  mpSet->DrawGfx(White(), cVector3f(20, 20, 0), cVector2f(200, 150), cColor(1, 0, 0, 0.5f), eGuiMaterial_Alpha);
  mpSet->DrawGfx(White(), cVector3f(70, 45, 1), cVector2f(100, 100), cColor(0, 1, 0, 1), eGuiMaterial_Diffuse,
                 0.78539816f);
  mpSet->Render(nullptr);
  ExpectPixel(120, 95, 0, 255, 0);
  ExpectPixel(72, 47, kHalf, 0, kHalf);
  ExpectPixel(167, 142, kHalf, 0, kHalf);
  mpSet->ClearDrawQueue();
}

// A quad that lies wholly inside its clip area is drawn without the area's scissor, so it may share a
// draw with its neighbours; one that reaches past its area's edge keeps the scissor, and a quad
// drawn after a clipped one is not cut by the scissor left behind. Clip area A spans columns 0..99,
// B columns 200..299.
TEST_F(GuiSetOpaqueCutTest, QuadsInsideTheirClipAreaShowWholeAndQuadsReachingOutAreCutAtItsEdge) {
  cGuiClipArea* pA = mpSet->GetRootClipArea()->CreateChild(0, 0, 100, 240);
  cGuiClipArea* pB = mpSet->GetRootClipArea()->CreateChild(200, 0, 100, 240);
  struct tQuad {
    cGuiClipArea* mpArea;
    cVector3f mvPos;
    cVector2f mvSize;
    cColor mColor;
  };
  const tQuad vQuads[] = {
      // Inside A: its right edge at 100.15 passes column 99's centre, not column 100's.
      {pA, cVector3f(20.25f, 20, 0), cVector2f(79.9f, 20), cColor(1, 0, 0, 1)},
      // Its right edge at 100.6 would paint column 100: A's scissor stops it at 99.
      {pA, cVector3f(20, 50, 1), cVector2f(80.6f, 20), cColor(1, 1, 0, 1)},
      // Across A's edge: cut there.
      {pA, cVector3f(50, 80, 2), cVector2f(100, 20), cColor(0, 1, 0, 1)},
      // Unclipped, after the cut quad: whole.
      {mpSet->GetRootClipArea(), cVector3f(90, 110, 3), cVector2f(60, 20), cColor(1, 1, 1, 1)},
      // Inside B, then across its right edge.
      {pB, cVector3f(210, 20, 4), cVector2f(50, 20), cColor(1, 0, 1, 1)},
      {pB, cVector3f(250, 80, 5), cVector2f(100, 20), cColor(0, 1, 1, 1)},
      // Inside A again, after B's cut quad, with the same look as the first.
      {pA, cVector3f(20, 140, 6), cVector2f(80, 20), cColor(1, 0, 0, 1)},
  };
  for (const tQuad& quad : vQuads) {
    mpSet->SetCurrentClipArea(quad.mpArea);
    mpSet->DrawGfx(White(), quad.mvPos, quad.mvSize, quad.mColor, eGuiMaterial_Alpha);
  }
  mpSet->SetCurrentClipArea(mpSet->GetRootClipArea());
  mpSet->Render(nullptr);

  struct tPixel {
    int mlX, mlY;
    float mfR, mfG, mfB;
  };
  const tPixel vPixels[] = {
      {20, 30, 255, 0, 0},     {99, 30, 255, 0, 0},     {19, 30, 0, 0, 255},     {100, 30, 0, 0, 255},
      {20, 60, 255, 255, 0},   {99, 60, 255, 255, 0},   {100, 60, 0, 0, 255},    {50, 90, 0, 255, 0},
      {99, 90, 0, 255, 0},     {100, 90, 0, 0, 255},    {149, 90, 0, 0, 255},    {90, 120, 255, 255, 255},
      {149, 120, 255, 255, 255}, {150, 120, 0, 0, 255}, {210, 20, 255, 0, 255},  {259, 39, 255, 0, 255},
      {250, 90, 0, 255, 255},  {299, 90, 0, 255, 255},  {300, 90, 0, 0, 255},    {20, 150, 255, 0, 0},
      {99, 159, 255, 0, 0},    {100, 150, 0, 0, 255},
  };
  for (const tPixel& pixel : vPixels) ExpectPixel(pixel.mlX, pixel.mlY, pixel.mfR, pixel.mfG, pixel.mfB);
  mpSet->ClearDrawQueue();
}

}  // namespace
}  // namespace vyke
