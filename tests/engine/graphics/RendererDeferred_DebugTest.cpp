// The G-buffer content view marks its work as one named debug group for the device.

#include <gtest/gtest.h>

#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/system/Frustum.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/SixtyDegreeView.h"

namespace vyke {
namespace {

class cContentViewRenderer : public cRendererDeferred {
 public:
  explicit cContentViewRenderer(iLowLevelGraphics* apDevice) : cRendererDeferred(nullptr, nullptr, nullptr) {
    SetupRenderFunctions(apDevice);
  }
  void ShowContent(cFrustum* apFrustum, cRenderSettings* apSettings) {
    BeginRendering(0.1f, apFrustum, nullptr, apSettings, nullptr, true, nullptr, true);
    RenderGBufferContent();
  }
};

// Colour and depth are cleared inside the group, and the group opens and closes under one name.
TEST(DeferredDebugViewTest, TheGBufferContentViewIsOneNamedDebugGroup) {
  cRecordingLowLevelGraphics device;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cRenderSettings settings;
  cContentViewRenderer renderer(&device);
  renderer.ShowContent(&frustum, &settings);
  const int lColorAndDepth = eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth;
  const std::vector<tString> vWant = {"begin Show G-buffer content", "clear " + std::to_string(lColorAndDepth),
                                      "end Show G-buffer content"};
  EXPECT_EQ(device.mvEvents, vWant);
}

}  // namespace
}  // namespace vyke
