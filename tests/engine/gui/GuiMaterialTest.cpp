/*
 * Checks the GUI materials in two ways: by the state calls they make on a recording device, and by
 * the pixels that quads drawn through them leave on a real one. MakeMaterial turns an enum value
 * into a material bound to whichever device the test passes, or to none. The pixel tests start
 * from a grey frame, call BeginRendering before a draw and flush before reading back. Their
 * expected values come from Factor and a table kept apart from the materials, so both sides of a
 * comparison are worked out independently.
 */
#include "engine/gui/GuiMaterial.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke {
namespace {

// Notes the blend state set last.
class cBlendRecorder : public cRecordingLowLevelGraphics {
 public:
  void SetBlendActive(bool abX) override { mbActive = abX; }
  void SetBlendFunc(eBlendFunc aSrc, eBlendFunc aDest, eBlendOp aOp) override {
    mSrc = aSrc;
    mDest = aDest;
    mOp = aOp;
    // Counting the calls lets a test tell a state that was set again from one that was merely left
    // in place.
    ++mlCalls;
  }
  bool mbActive = false;
  // The LastEnum start values match no expected factor, so a material that never sets its blend
  // function fails the comparison.
  eBlendFunc mSrc = eBlendFunc_LastEnum, mDest = eBlendFunc_LastEnum;
  eBlendOp mOp = eBlendOp_LastEnum;
  int mlCalls = 0;
};

// The caller owns the material but not the device, which has to stay alive while the material
// renders.
std::unique_ptr<iGuiMaterial> MakeMaterial(eGuiMaterial aType, iLowLevelGraphics* apDevice) {
  switch (aType) {
    case eGuiMaterial_Diffuse: return std::make_unique<cGuiMaterial_Diffuse>(apDevice);
    case eGuiMaterial_Alpha: return std::make_unique<cGuiMaterial_Alpha>(apDevice);
    case eGuiMaterial_FontNormal: return std::make_unique<cGuiMaterial_FontNormal>(apDevice);
    case eGuiMaterial_Additive: return std::make_unique<cGuiMaterial_Additive>(apDevice);
    case eGuiMaterial_Modulative: return std::make_unique<cGuiMaterial_Modulative>(apDevice);
    // PremulAlpha has no case of its own and arrives here, as would an enum value added without a
    // case.
    default: return std::make_unique<cGuiMaterial_PremulAlpha>(apDevice);
  }
}

TEST(GuiMaterialStateTest, EachMaterialSetsItsBlendFactorsWithTheAddEquation) {
  struct tCase {
    eGuiMaterial mType;
    const char* msName;
    eBlendFunc mSrc, mDest;
  };
  const tCase vCases[] = {
      {eGuiMaterial_Diffuse, "Diffuse", eBlendFunc_One, eBlendFunc_Zero},
      {eGuiMaterial_Alpha, "Alpha", eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha},
      {eGuiMaterial_FontNormal, "FontNormal", eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha},
      {eGuiMaterial_Additive, "Additive", eBlendFunc_One, eBlendFunc_One},
      {eGuiMaterial_Modulative, "Modulative", eBlendFunc_DestColor, eBlendFunc_Zero},
      {eGuiMaterial_PremulAlpha, "PremulAlpha", eBlendFunc_One, eBlendFunc_OneMinusSrcAlpha},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // A new recorder for each material, so state left by the previous one cannot satisfy the
    // checks.
    cBlendRecorder device;
    auto pMaterial = MakeMaterial(c.mType, &device);
    EXPECT_EQ(pMaterial->GetName(), c.msName);
    EXPECT_EQ(pMaterial->GetScriptableClassName(), "iGuiMaterial");
    pMaterial->BeginRendering();
    // Blending is on for the opaque material too: one and zero replace what lies below.
    EXPECT_TRUE(device.mbActive);
    EXPECT_EQ(device.mSrc, c.mSrc);
    EXPECT_EQ(device.mDest, c.mDest);
    EXPECT_EQ(device.mOp, eBlendOp_Add);
    // Ending a batch leaves the state as it is and sets nothing.
    pMaterial->EndRendering();
    EXPECT_TRUE(device.mbActive);
    // Still one call after both Begin and End, which shows that the single call came from
    // BeginRendering.
    EXPECT_EQ(device.mlCalls, 1);
  }
}

// A material made without a device draws nothing and does not crash.
TEST(GuiMaterialStateTest, BeginAndEndWithoutADeviceDoNothing) {
  // Walks the enum by number, so it relies on the values running from 0 up to LastEnum.
  for (int i = 0; i < eGuiMaterial_LastEnum; ++i) {
    auto pMaterial = MakeMaterial(static_cast<eGuiMaterial>(i), nullptr);
    pMaterial->BeginRendering();
    pMaterial->EndRendering();
  }
  // There is no result to compare: getting here without a crash is the pass.
  SUCCEED();
}

TEST(GuiMaterialStateTest, ConsecutiveAlphaAndFontBatchesEachSetTheSameState) {
  cBlendRecorder device;
  cGuiMaterial_Alpha alpha(&device);
  cGuiMaterial_FontNormal font(&device);
  alpha.BeginRendering();
  // Copied before the second batch, because the recorder keeps just the latest factors.
  const eBlendFunc src = device.mSrc, dest = device.mDest;
  font.BeginRendering();
  // Two calls mean the font batch sets its state even though the alpha batch left the same one.
  EXPECT_EQ(device.mlCalls, 2);
  EXPECT_EQ(device.mSrc, src);
  EXPECT_EQ(device.mDest, dest);
}

// Quads blended over a grey frame on the real device, read back and compared with the blend
// formula result = src * srcFactor + dest * destFactor.
class GuiMaterialPixelTest : public test::cGLDeviceTest {
 protected:
  // The projection spans the target's width and height, making one unit one pixel, so quad
  // positions double as read positions. Depth testing and culling are off so that neither can drop
  // a quad, and only colour needs clearing.
  void SetUp() override {
    ASSERT_TRUE(gpDevice->Initialized());
    Device()->SetCurrentFrameBuffer(nullptr);
    Device()->SetDepthTestActive(false);
    Device()->SetCullActive(false);
    Device()->SetBlendActive(false);
    Device()->SetOrthoProjection(cVector2f(test::cGLTestDevice::kWidth, test::cGLTestDevice::kHeight), -1, 1);
    Device()->SetIdentityMatrix(eMatrix_ModelView);
    Device()->SetCurrentGpuProgram(nullptr);
    Device()->SetClearColor(cColor(kGrey, kGrey, kGrey, 1));
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  }
  void TearDown() override {
    Device()->SetBlendActive(false);
    Device()->SetDepthTestActive(true);
    Device()->SetCullActive(true);
  }
  static std::array<int, 3> ReadPixel(int x, int y) {
    // One pixel is read as four bytes; the alpha is dropped because the tests compare colour only.
    unsigned char v[4] = {0, 0, 0, 0};
    Device()->ReadPixelsColor(v, cVector2l(x, y), cVector2l(1, 1));
    return {v[0], v[1], v[2]};
  }

  static constexpr float kGrey = 0.5f;
};

// Gives one factor for one colour channel. The alpha factors are the same for all three channels,
// while DestColor varies with the channel already in the frame.
float Factor(eBlendFunc aFunc, const cColor& aSrc, float afDestChannel, float afSrcChannel) {
  switch (aFunc) {
    case eBlendFunc_Zero: return 0;
    case eBlendFunc_One: return 1;
    case eBlendFunc_SrcAlpha: return aSrc.a;
    case eBlendFunc_OneMinusSrcAlpha: return 1 - aSrc.a;
    case eBlendFunc_DestColor: return afDestChannel;
    // No real factor is negative, so -1 marks a blend function this helper does not cover.
    default: (void)afSrcChannel; return -1;
  }
}

TEST_F(GuiMaterialPixelTest, QuadsBlendOverTheFrameAsTheirFactorsGive) {
  struct tCase {
    eGuiMaterial mType;
    cColor mColor;
    eBlendFunc mSrc, mDest;
  };
  // The factors are written out here rather than read from the material, so a wrong factor in
  // the code shows as a wrong pixel.
  const tCase vCases[] = {
      {eGuiMaterial_Diffuse, cColor(0.2f, 0.4f, 0.6f, 0.5f), eBlendFunc_One, eBlendFunc_Zero},
      {eGuiMaterial_Alpha, cColor(1, 0, 0, 0.25f), eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha},
      {eGuiMaterial_FontNormal, cColor(0, 1, 0, 0.75f), eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha},
      {eGuiMaterial_Additive, cColor(0.25f, 0.125f, 0.5f, 1), eBlendFunc_One, eBlendFunc_One},
      {eGuiMaterial_Modulative, cColor(0.5f, 0.25f, 1, 1), eBlendFunc_DestColor, eBlendFunc_Zero},
      {eGuiMaterial_PremulAlpha, cColor(0.2f, 0.1f, 0, 0.5f), eBlendFunc_One, eBlendFunc_OneMinusSrcAlpha},
  };
  int lX = 0;
  for (const tCase& c : vCases) {
    auto pMaterial = MakeMaterial(c.mType, Device());
    SCOPED_TRACE(pMaterial->GetName());
    pMaterial->BeginRendering();
    Device()->DrawQuadRect(cVector3f(static_cast<float>(lX), 0, 0), cVector2f(20, 20), c.mColor);
    pMaterial->EndRendering();
    // Blending goes off and the draw is flushed before the read, so that the pixel holds the
    // finished quad.
    Device()->SetBlendActive(false);
    Device()->FlushRendering();

    // Ten pixels in is the middle of the 20 x 20 quad, well away from its edges.
    const std::array<int, 3> vPixel = ReadPixel(lX + 10, 10);
    const float vSrc[3] = {c.mColor.r, c.mColor.g, c.mColor.b};
    for (int i = 0; i < 3; ++i) {
      // For the Alpha quad's red channel: 1 * 0.25 + 0.5 * 0.75 = 0.625, about 159 of 255.
      const float fExpected = vSrc[i] * Factor(c.mSrc, c.mColor, kGrey, vSrc[i]) +
                              kGrey * Factor(c.mDest, c.mColor, kGrey, vSrc[i]);
      EXPECT_NEAR(vPixel[i], std::fmin(fExpected, 1.0f) * 255, 3) << "channel " << i;
    }
    // Around the quad the frame stays grey.
    EXPECT_NEAR(ReadPixel(lX + 10, 30)[0], kGrey * 255, 2);
    // A step of 30 leaves 10 pixels between quads, so each one blends over untouched grey and not
    // over its neighbour.
    lX += 30;
  }
}

TEST_F(GuiMaterialPixelTest, ModulativeDarkensAndAdditiveBrightensTheGrey) {
  const cColor quad(0.5f, 0.5f, 0.5f, 1);
  cGuiMaterial_Modulative modulative(Device());
  modulative.BeginRendering();
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(20, 20), quad);
  cGuiMaterial_Additive additive(Device());
  // Begins without ending the modulative batch: the new factors simply replace the old ones.
  additive.BeginRendering();
  Device()->DrawQuadRect(cVector3f(40, 0, 0), cVector2f(20, 20), quad);
  Device()->SetBlendActive(false);
  Device()->FlushRendering();

  // x 30 lies in the gap between the quads at 0..20 and 40..60, so this is the cleared grey
  // itself.
  const int lGrey = ReadPixel(30, 10)[0];
  // 0.5 * 0.5 and 0.5 + 0.5.
  EXPECT_LT(ReadPixel(10, 10)[0], lGrey);
  EXPECT_NEAR(ReadPixel(10, 10)[0], 0.25f * 255, 3);
  EXPECT_GT(ReadPixel(50, 10)[0], lGrey);
  EXPECT_NEAR(ReadPixel(50, 10)[0], 255, 3);
}

}  // namespace
}  // namespace vyke
