// The graphics module's teardown on the real device with its post-effect types made: what the
// composites and post effects callers left behind is given back before the leak report.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PostEffect.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/Texture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"

namespace vyke {
namespace {

// A composite and a tone-mapping effect left alive are deleted without a line of their own, and
// before the report: the composite's copy program, which it gives back as it goes, is not listed
// either, nor the shared buffers both took. A texture a caller left is.
TEST(GraphicsTeardownDrawTest, CompositesAndPostEffectsLeftBehindGoUnlistedWithWhatTheyMade) {
  test::cRendererTestDevice device(64, 48, "teardown test");
  cGraphics* pGraphics = device.mpGraphics.get();
  cPostEffectComposite* pComposite = pGraphics->CreatePostEffectComposite();
  ASSERT_NE(pComposite, nullptr);
  ASSERT_NE(pComposite->GetCopyProgram(), nullptr);
  const size_t lTempBuffers = pGraphics->GetTempFrameBuffers().size();
  iPostEffect* pEffect = pGraphics->CreatePostEffectFromType("ToneMapping");
  ASSERT_NE(pEffect, nullptr);
  // Its six bloom levels are shared buffers of the module.
  ASSERT_EQ(pGraphics->GetTempFrameBuffers().size(), lTempBuffers + 6);
  pComposite->AddPostEffect(pEffect, 0);
  pGraphics->CreateTexture("LeftTexture", eTextureType_2D, eTextureUsage_Normal);

  // The engine gives the device's default objects back before the module goes.
  device.mpDevice->DestroyDefaultObjects(pGraphics);
  test::cLogCapture capture;
  device.mpGraphics.reset();

  const std::vector<std::string>& vLines = capture.Lines();
  const auto itReport = std::find(vLines.begin(), vLines.end(), "Potential resource leaks\n");
  ASSERT_NE(itReport, vLines.end());
  const auto itEnd = std::find(itReport, vLines.end(), "-------------------\n\n");
  ASSERT_NE(itEnd, vLines.end());
  std::vector<std::string> vListed;
  for (auto it = itReport; it != itEnd; ++it)
    if (it->rfind("- ", 0) == 0) vListed.push_back(*it);
  EXPECT_EQ(vListed, (std::vector<std::string>{"- Texture: LeftTexture\n"}));
  EXPECT_EQ(capture.CountContaining("PostEffectCopy"), 0);
  EXPECT_EQ(capture.CountContaining("TempBuffer"), 0);
}

}  // namespace
}  // namespace vyke
