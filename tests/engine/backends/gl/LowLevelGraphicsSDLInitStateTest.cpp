#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

// A device of its own, in an executable of its own: a second device in one process would find
// the GL driver unloaded and loaded again under it.
// The GL state Init leaves behind, before anything else sets state: depth test with less-or-equal
// and depth writes, back faces culled with clockwise fronts, no scissor test and a box over the
// whole screen, no blending, the clear values, the point and patch state and a white texture
// environment colour; the viewport and frame-buffer records are the screen's.
TEST(LowLevelGraphicsSDLInitTest, InitLeavesTheInitialGLState) {
  cLogCapture capture;
  cLowLevelGraphicsSDL device;
  ASSERT_TRUE(device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Init state", cVector2l(-1, -1)));
  auto integer = [](GLenum aName) {
    GLint lValue = -1;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_TRUE);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_EQ(integer(GL_FRONT_FACE), GL_CW);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  GLint vBox[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_SCISSOR_BOX, vBox);
  EXPECT_EQ(vBox[0], 0);
  EXPECT_EQ(vBox[1], 0);
  EXPECT_EQ(vBox[2], 320);
  EXPECT_EQ(vBox[3], 240);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
  GLfloat vClear[4] = {-1, -1, -1, -1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, vClear);
  for (float f : vClear) EXPECT_EQ(f, 0.0f);
  GLfloat fDepth = -1;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &fDepth);
  EXPECT_EQ(fDepth, 1.0f);
  EXPECT_EQ(integer(GL_STENCIL_CLEAR_VALUE), 0);
  if (device.GetCaps(eGraphicCaps_Tessellation)) {
    EXPECT_EQ(integer(GL_PATCH_VERTICES), 3);
  }
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_POINT_SIZE));
  EXPECT_TRUE(glIsEnabled(GL_POINT_SPRITE));
  GLfloat vEnv[4] = {0, 0, 0, 0};
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, vEnv);
  for (float f : vEnv) EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  EXPECT_EQ(device.GetCurrentFrameBuffer(), nullptr);
  EXPECT_EQ(device.GetFrameBufferViewportPosition(), cVector2l(0, 0));
  EXPECT_EQ(device.GetFrameBufferViewportSize(), cVector2l(320, 240));
  EXPECT_EQ(device.GetCurrentFrameBufferSize(), cVector2l(320, 240));

  // The cached switches start at the values Init gave GL: asked for those values again they stay
  // silent, so GL changed behind the device's back stays changed. The cull switch is not cached.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_ALWAYS);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendEquation(GL_MAX);
  glDisable(GL_CULL_FACE);
  device.SetDepthTestActive(true);
  device.SetDepthWriteActive(true);
  device.SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  device.SetScissorActive(false);
  device.SetBlendActive(false);
  device.SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha, eBlendOp_Add);
  device.SetCullActive(true);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_FALSE);
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_ALWAYS);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  // The factors are set all the same; the equation is not.
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_MAX);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

}  // namespace
}  // namespace vyke
