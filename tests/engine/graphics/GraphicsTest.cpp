#include "engine/graphics/Graphics.h"

#include <gtest/gtest.h>

#include "engine/system/LowLevelEngineSetup.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A module without device and resources: every operation reports the gap instead of crashing.
struct cMissingPartsCase {
  int mlSetupFlags;
  bool mbExpectedResult;
  const char* msExpectedError;
};

TEST(GraphicsTest, InitWithoutDeviceOrResources_ReportsTheGapAndCarriesOn) {
  const cMissingPartsCase vCases[] = {
      {0, true, "ERROR: The graphics module has no resources module to find its core files with\n"},
      {eEngineSetupFlag_Graphics, false, "ERROR: The graphics module has no device to initialise\n"},
  };
  for (const cMissingPartsCase& test : vCases) {
    cGraphics graphics(nullptr, nullptr);
    test::cLogCapture capture;
    EXPECT_EQ(graphics.Init(-1, -1, 32, 0, 1, 0, 0, "", cVector2l(-1, -1), nullptr, nullptr, test.mlSetupFlags),
              test.mbExpectedResult)
        << test.mlSetupFlags;
    EXPECT_EQ(capture.Count(test.msExpectedError), 1) << test.mlSetupFlags;
    EXPECT_EQ(capture.Count("Initializing Graphics Module\n"), 1);
    EXPECT_FALSE(graphics.IsLowLevelInitialized());
  }
}

TEST(GraphicsTest, ProgramWithoutDevice_IsNullWithAnError) {
  cGraphics graphics(nullptr, nullptr);
  test::cLogCapture capture;
  EXPECT_EQ(graphics.CreateGpuProgramFromShaders("nullProgram", "null_vtx.vksl", "null_frag.vksl", nullptr), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not create GPU program 'nullProgram': the graphics module has no device\n"), 1);
}

}  // namespace
}  // namespace vyke
