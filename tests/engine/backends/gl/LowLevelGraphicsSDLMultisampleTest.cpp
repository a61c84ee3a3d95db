#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "tests/support/DriverFlags.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

// A device of its own, in an executable of its own: a second device in one process would find
// the GL driver unloaded and loaded again under it.
// A device asked for multisampling turns GL's multisampling on and off as told, where the driver
// has it; the test devices elsewhere ask for none and leave it alone.
TEST(LowLevelGraphicsSDLMultisampleTest, MultisamplingSwitchReachesGLWhenSamplesWereAskedFor) {
  cLogCapture capture;
  cLowLevelGraphicsSDL device;
  ASSERT_TRUE(device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 4, -1, "Multisample", cVector2l(-1, -1)));
  ASSERT_TRUE(GLEW_VERSION_1_3 && GLEW_ARB_multisample);
  device.SetMultisamplingActive(false);
  EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
  device.SetMultisamplingActive(true);
  EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
  device.SetMultisamplingActive(false);
  EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));

  // It takes both GL 1.3 and the multisample extension: either one missing leaves GL alone.
  for (GLboolean* pMissing : {&__GLEW_VERSION_1_3, &__GLEW_ARB_multisample}) {
    test::cDriverFlags driver({pMissing}, GL_FALSE);
    device.SetMultisamplingActive(true);
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
  }
  device.SetMultisamplingActive(true);
  EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
}

}  // namespace
}  // namespace vyke
