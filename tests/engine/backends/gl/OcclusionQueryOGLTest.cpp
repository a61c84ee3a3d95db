/*
 * Draws quads of known pixel size inside an occlusion query and checks the sample count read back.
 * The fixture projects one unit to one pixel and turns depth testing and culling off, so the
 * expected count is width times height. Each test keeps the order begin, draw, end, wait for
 * rendering, fetch, read.
 */
#include "engine/backends/gl/OcclusionQueryOGL.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cGLTestDevice;
using test::cLogCapture;

class OcclusionQueryOGLTest : public cGLDeviceTest {
 protected:
  // A w x h quad at (10, 10) in top-left screen pixels through the null program.
  static void DrawQuad(float afW, float afH) {
    const float vPos[] = {10, 10, 0, 1, 10 + afW, 10, 0, 1, 10 + afW, 10 + afH, 0, 1, 10, 10 + afH, 0, 1};
    GLuint lVao = 0, lVbo = 0;
    glGenVertexArrays(1, &lVao);
    glBindVertexArray(lVao);
    glGenBuffers(1, &lVbo);
    glBindBuffer(GL_ARRAY_BUFFER, lVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vPos), vPos, GL_STATIC_DRAW);
    // With no program bound, attribute 0 serves as the fixed-function vertex position; the four
    // floats are x, y, z and w.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBindVertexArray(0);
    glDeleteBuffers(1, &lVbo);
    glDeleteVertexArrays(1, &lVao);
  }
  void SetUp() override {
    Device()->SetCurrentFrameBuffer(nullptr);
    Device()->SetDepthTestActive(false);
    Device()->SetCullActive(false);
    Device()->SetOrthoProjection(cVector2f(cGLTestDevice::kWidth, cGLTestDevice::kHeight), -1, 1);
    Device()->SetIdentityMatrix(eMatrix_ModelView);
    Device()->SetCurrentGpuProgram(nullptr);
  }
};

TEST_F(OcclusionQueryOGLTest, QuadOf64By64CountsEverySample) {
  std::unique_ptr<iOcclusionQuery> pQuery(Device()->CreateOcclusionQuery());
  // A query that has not begun has nothing outstanding, so it already counts as fetched; Begin
  // clears that state.
  EXPECT_TRUE(pQuery->IsResultFetched());
  EXPECT_TRUE(pQuery->Begin());
  EXPECT_FALSE(pQuery->IsResultFetched());
  DrawQuad(64, 64);
  pQuery->End();
  // Waiting first lets a single fetch be expected to succeed, with no polling.
  Device()->WaitAndFinishRendering();
  EXPECT_TRUE(pQuery->FetchResults());
  EXPECT_EQ(pQuery->GetSampleCount(), 4096);
  EXPECT_TRUE(pQuery->IsResultFetched());
  EXPECT_TRUE(pQuery->FetchResults());
}

TEST_F(OcclusionQueryOGLTest, SecondBeginBeforeFetchIsRefusedAndFirstQueryCompletes) {
  std::unique_ptr<iOcclusionQuery> pQuery(Device()->CreateOcclusionQuery());
  ASSERT_TRUE(pQuery->Begin());
  {
    cLogCapture capture;
    EXPECT_FALSE(pQuery->Begin());
    EXPECT_EQ(capture.Count("ERROR: Failed to start occlusion query, the result for the previous query has not been "
                            "fetched\n"),
              1);
  }
  // The refused Begin must leave the running query open: this quad still yields 8 * 4 = 32
  // samples.
  DrawQuad(8, 4);
  pQuery->End();
  Device()->WaitAndFinishRendering();
  EXPECT_TRUE(pQuery->FetchResults());
  EXPECT_EQ(pQuery->GetSampleCount(), 32);
}

}  // namespace
}  // namespace vyke
