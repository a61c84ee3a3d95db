// The deferred renderer's screen-space passes on the real device: their programs build from the
// shaders under data/core/shaders (SSAO only behind its switch, with buffers of the sizes its
// formulas give), and the glare grid has its shape.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class cScreenDevice {
 public:
  cScreenDevice() {
    mpDevice = std::make_unique<cLowLevelGraphicsSDL>();
    mpLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(mpDevice.get());
    mpResources = std::make_unique<cResources>(mpLowLevelResources.get(), mpDevice.get());
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core"), true);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), mpLowLevelResources.get());
    mpResources->Init(mpGraphics.get(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    test::cLogCapture capture;
    mpGraphics->Init(kWidth, kHeight, 32, 0, 0, 0, -1, "screen effects test", cVector2l(-1, -1), mpResources.get(),
                     nullptr, eEngineSetupFlag_Graphics);
    mpDevice->InitDefaultObjects(mpGraphics.get());
    mvInitLog = capture.Lines();
  }
  ~cScreenDevice() {
    mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpResources.reset();
    mpLowLevelResources.reset();
    mpDevice.reset();
  }
  cSystem mSystem{nullptr};
  std::unique_ptr<cLowLevelGraphicsSDL> mpDevice;
  std::unique_ptr<cLowLevelResourcesSDL> mpLowLevelResources;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::vector<std::string> mvInitLog;
};

class cOpenDeferred : public cRendererDeferred {
 public:
  using cRendererDeferred::cRendererDeferred;
  using cRendererDeferred::mpDOFBlurProgram;
  using cRendererDeferred::mpDOFFocusProgram;
  using cRendererDeferred::mpGlareGrid;
  using cRendererDeferred::mpGlareProgram;
  using cRendererDeferred::mpSSAOBlurHoriProgram;
  using cRendererDeferred::mpSSAOBlurVerticalProgram;
  using cRendererDeferred::mpSSAODepthDownsampleProgram;
  using cRendererDeferred::mpSSAOMipTexture;
  using cRendererDeferred::mpSSAORenderProgram;
  using cRendererDeferred::mpSSAOTemporalProgram;
  using cRendererDeferred::mpSSAOTexture;
  using cRendererDeferred::mpSSAOUpsampleProgram;
};

class ScreenEffectsDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new cScreenDevice(); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  static inline cScreenDevice* gpDevice = nullptr;
};

TEST_F(ScreenEffectsDrawTest, ProgramsBuildAndSSAOOnlyBehindItsSwitch) {
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    test::cLogCapture capture;
    ASSERT_TRUE(renderer.LoadData());
    for (const std::string& sLine : capture.Lines()) EXPECT_EQ(sLine.find("ERROR"), std::string::npos) << sLine;
    EXPECT_NE(renderer.mpDOFFocusProgram, nullptr);
    EXPECT_NE(renderer.mpDOFBlurProgram, nullptr);
    EXPECT_NE(renderer.mpGlareProgram, nullptr);
    EXPECT_EQ(renderer.mpSSAORenderProgram, nullptr);
    EXPECT_EQ(renderer.mpSSAOTexture, nullptr);
    ASSERT_NE(renderer.mpGlareGrid, nullptr);
    EXPECT_EQ(renderer.mpGlareGrid->GetVertexNum(), 400);
    EXPECT_EQ(renderer.mpGlareGrid->GetIndexNum(), 2166);
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    test::cLogCapture capture;
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    for (const std::string& sLine : capture.Lines()) EXPECT_EQ(sLine.find("ERROR"), std::string::npos) << sLine;
    for (iGpuProgram* pProgram :
         {renderer.mpSSAORenderProgram, renderer.mpSSAODepthDownsampleProgram, renderer.mpSSAOBlurHoriProgram,
          renderer.mpSSAOBlurVerticalProgram, renderer.mpSSAOTemporalProgram, renderer.mpSSAOUpsampleProgram})
      EXPECT_NE(pProgram, nullptr);
    ASSERT_NE(renderer.mpSSAOTexture, nullptr);
    // 160 x 120 at divisor 1: the mip texture is 128 x 128 (log2 160 = 7.3, log2 120 = 6.9).
    EXPECT_EQ(renderer.mpSSAOTexture->GetWidth(), 160);
    ASSERT_NE(renderer.mpSSAOMipTexture, nullptr);
    EXPECT_EQ(renderer.mpSSAOMipTexture->GetWidth(), 128);
    EXPECT_EQ(renderer.mpSSAOMipTexture->GetHeight(), 128);
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

}  // namespace
}  // namespace vyke
