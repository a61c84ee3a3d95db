// The viewport's helper drawing: the helper buffers, the queues with their depth rules read back
// from the window, and drawables drawn once per frame.

#include "tests/editor/editmodes/ViewportFixture.h"

#include <cmath>
#include <memory>

#include "editor/editmodes/EdGrid.h"
#include "editor/framework/EdDrawable.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/VertexBuffer.h"

namespace vyke {
namespace {

using test::cViewportFixture;

class EdViewportHelpersTest : public cViewportFixture {
 protected:
  // A unit square in the xy plane at z = 0, as four quad corners.
  iVertexBuffer* MakeSquare() {
    iVertexBuffer* pBuffer = mpEngine->GetGraphics()->GetLowLevel()->CreateVertexBuffer(
        eVertexBufferType_BufferObject, eVertexBufferDrawType_Quad, eVertexBufferUsage_Static, false, 4, 4);
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    const float vCorners[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    for (int i = 0; i < 4; ++i) {
      pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vCorners[i]);
      pBuffer->AddIndex(static_cast<uint32_t>(i));
    }
    pBuffer->Compile(0);
    mvBuffers.emplace_back(pBuffer);
    return pBuffer;
  }
  static cMatrixf Rect(float afX0, float afX1, float afY0, float afY1, float afZ) {
    cMatrixf mtx = cMath::MatrixScale(cVector3f(afX1 - afX0, afY1 - afY0, 1));
    mtx.SetTranslation(cVector3f((afX0 + afX1) / 2, (afY0 + afY1) / 2, afZ));
    return mtx;
  }
  cColor At(float afX, float afY) {
    const cVector2l v = FrontPixel(cVector3f(afX, afY, 0));
    return Pixel(v.x, v.y);
  }
  void TearDown() override {
    mvBuffers.clear();
    cViewportFixture::TearDown();
  }
  std::vector<std::unique_ptr<iVertexBuffer>> mvBuffers;
};

TEST_F(EdViewportHelpersTest, CircleOneIsTheXZCircleFromIndexPositionSixtyFour) {
  iVertexBuffer* pSphere = mpFront->GetLineSphere();
  ASSERT_NE(pSphere, nullptr);
  ASSERT_EQ(pSphere->GetVertexNum(), 96);
  ASSERT_EQ(pSphere->GetIndexNum(), 192);
  mpFront->DrawCircle(1, cVector3f(1, 2, 3), 2, cColor(1, 0, 0, 1), nullptr, 2);
  ASSERT_EQ(mpFront->GetDrawList(2).size(), 1u);
  const auto& call = mpFront->GetDrawList(2)[0];
  EXPECT_EQ(call.mlFirstIndex, 64);
  EXPECT_EQ(call.mlIndexCount, 64);
  EXPECT_EQ(call.mpProgram, mpFront->GetComboProgram());
  const float* pPos = pSphere->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = pSphere->GetElementNum(eVertexBufferElement_Position);
  const uint32_t* pIdx = pSphere->GetIndices();
  for (int i = 0; i < 64; i += 2) {
    const int lVtx = static_cast<int>(pIdx[64 + i]);
    const float fA = static_cast<float>(lVtx - 32) * 2 * 3.14159265f / 32;
    // The circle's matrix puts the unit circle at the radius around the position.
    const cVector3f vWorld = cMath::MatrixMul(call.m_mtxModel, cVector3f(pPos[lVtx * lStride], pPos[lVtx * lStride + 1],
                                                                        pPos[lVtx * lStride + 2]));
    EXPECT_NEAR(vWorld.x, 1 + 2 * std::cos(fA), 1e-4f);
    EXPECT_NEAR(vWorld.y, 2, 1e-4f);
    EXPECT_NEAR(vWorld.z, 3 + 2 * std::sin(fA), 1e-4f);
    EXPECT_EQ(static_cast<int>(pIdx[64 + i + 1]), lVtx == 63 ? 32 : lVtx + 1);
  }
  mpFront->DrawSphere(cVector3f(0, 0, 0), 1, cColor(1, 1, 1, 1));
  EXPECT_EQ(mpFront->GetDrawList(0).back().mlIndexCount, -1) << "a sphere draws all three circles";
}

TEST_F(EdViewportHelpersTest, EachListKeepsItsDepthRule) {
  mpFront->SetShowGrid(false);
  mpFront->SetShowAxes(false);
  iVertexBuffer* pSquare = MakeSquare();
  const cColor blue(0, 0, 1, 1), red(1, 0, 0, 1), green(0, 1, 0, 1), yellow(1, 1, 0, 1), white(1, 1, 1, 1);
  // The "scene": a blue wall at z = 0 that writes depth, in front of everything queued below.
  mpFront->mDrawScene = [&](cRendererCallbackFunctions* apFunctions) {
    apFunctions->SetCullActive(false);
    apFunctions->SetDepthTest(true);
    apFunctions->SetDepthWrite(true);
    mpFront->DrawVertexBufferFlat(pSquare, Rect(-3, 3, -2, 2, 0), blue, apFunctions, true);
  };
  mpFront->AddDrawCall(nullptr, pSquare, Rect(-2.5f, -1.5f, -0.5f, 0.5f, -1), red, 0, -1, 0,
                       eVertexBufferDrawType_LastEnum);
  mpFront->AddDrawCall(nullptr, pSquare, Rect(-1, 0, -0.5f, 0.5f, -1), green, 0, -1, 2, eVertexBufferDrawType_LastEnum);
  mpFront->AddDrawCall(nullptr, pSquare, Rect(0.5f, 2.5f, -0.5f, 0.5f, -2), yellow, 0, -1, 1,
                       eVertexBufferDrawType_LastEnum);
  mpFront->AddDrawCall(nullptr, pSquare, Rect(1.5f, 2.5f, -0.5f, 0.5f, -1), white, 0, -1, 1,
                       eVertexBufferDrawType_LastEnum);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(Near(At(-2, 0), blue)) << "list 0 is hidden by the scene";
  EXPECT_TRUE(Near(At(-0.5f, 0), green)) << "list 2 is always on top";
  EXPECT_TRUE(Near(At(1, 0), yellow)) << "list 1 is over the scene";
  EXPECT_TRUE(Near(At(2, 0), white)) << "a nearer list 1 call hides a farther one";
  EXPECT_TRUE(Near(At(-2.8f, 1.5f), blue));
  EXPECT_TRUE(mpFront->GetDrawList(0).empty() && mpFront->GetDrawList(1).empty() && mpFront->GetDrawList(2).empty());
}

class cCountingDrawable : public iEdDrawable {
 public:
  void PreDraw(const cEdViewportDrawData*) override { ++mlPre; }
  void DrawNormal(const cEdViewportDrawData*) override { ++mlNormal; }
  void DrawHighlighted(const cEdViewportDrawData* apData) override {
    ++mlHighlighted;
    mHighlight = apData->mHighlightColor;
  }
  void DrawSelected(const cEdViewportDrawData*) override { ++mlSelected; }
  void DrawHelpers(const cEdViewportDrawData* apData) override {
    ++mlHelpers;
    mlStage = apData->mlStage;
  }
  int mlPre = 0, mlNormal = 0, mlHighlighted = 0, mlSelected = 0, mlHelpers = 0, mlStage = -1;
  cColor mHighlight;
};

TEST_F(EdViewportHelpersTest, ADrawableDrawsOncePerFrameNumberAndQueuedHelpersRunLast) {
  cCountingDrawable drawable;
  cEdViewportDrawData data;
  data.mpViewport = mpFront;
  data.mHighlightColor = cColor(1, 1, 0, 1);
  drawable.Draw(&data, 0, 7);
  drawable.DrawAsHighlighted(&data, 7);
  EXPECT_EQ(drawable.mlNormal, 1);
  EXPECT_EQ(drawable.mlHighlighted, 0) << "the same frame draws once";
  drawable.DrawAsHighlighted(&data, 8);
  drawable.DrawAsSelected(&data, 9);
  EXPECT_EQ(drawable.mlHighlighted, 1);
  EXPECT_EQ(drawable.mlSelected, 1);
  EXPECT_EQ(drawable.mlPre, 3);
  EXPECT_TRUE(Near(drawable.mHighlight, cColor(1, 1, 0, 1)));

  mpFront->QueueDrawHelpers(&drawable);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_EQ(drawable.mlHelpers, 1);
  EXPECT_EQ(drawable.mlStage, 3);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_EQ(drawable.mlHelpers, 1) << "the queue is emptied by its pass";
}

TEST_F(EdViewportHelpersTest, TheFrontViewShowsTheGridAndAnUnchangedViewIsNotRenderedAgain) {
  mpFront->SetShowAxes(false);
  Shot();
  // The wire-frame renderer clears to the world's background; a grid line is its grey at a quarter
  // alpha over it.
  const cColor bg = mpEditor->mpScnWorld->GetBackgroundColor();
  const float s = cEdGrid::GetSnapSeparation();
  EXPECT_TRUE(Near(At(1 + s / 2, 1 + s / 2), bg));
  const cColor grid(bg.r * 0.75f + 0.125f, bg.g * 0.75f + 0.125f, bg.b * 0.75f + 0.125f, 1);
  bool bFound = false;
  const cVector2l vLine = FrontPixel(cVector3f(1, 1 + s / 2, 0));
  for (int dx = -1; dx <= 1; ++dx) bFound = bFound || Near(Pixel(vLine.x + dx, vLine.y), grid);
  EXPECT_TRUE(bFound);
  EXPECT_FALSE(mpFront->NeedsRedraw());
}

}  // namespace
}  // namespace vyke
