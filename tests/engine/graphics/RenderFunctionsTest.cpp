#include "engine/graphics/RenderFunctions.h"

#include <gtest/gtest.h>

#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestVertexBuffer.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke {
namespace {

// Writes every state call it gets as one line of text.
class cStateDevice : public cRecordingLowLevelGraphics {
 public:
  std::vector<tString> mvCalls;
  void Add(const tString& asCall) { mvCalls.push_back(asCall); }
  static tString B(bool abX) { return abX ? "1" : "0"; }

  void SetDepthTestActive(bool abX) override { Add("DepthTest " + B(abX)); }
  void SetScissorActive(bool abX) override { Add("Scissor " + B(abX)); }
  void SetScissorRect(const cVector2l& avPos, const cVector2l& avSize) override {
    Add("ScissorRect " + std::to_string(avPos.x) + "," + std::to_string(avPos.y) + " " + std::to_string(avSize.x) +
        "x" + std::to_string(avSize.y));
  }
  void SetBlendActive(bool abX) override { Add("Blend " + B(abX)); }
  void SetBlendFunc(eBlendFunc aSrc, eBlendFunc aDest, eBlendOp aOp) override {
    Add("BlendFunc " + std::to_string(aSrc) + " " + std::to_string(aDest) + " " + std::to_string(aOp));
  }
  void SetColorWriteActive(bool abR, bool abG, bool abB, bool abA, int alIndex) override {
    Add("ColorWrite " + B(abR) + B(abG) + B(abB) + B(abA) + " " + std::to_string(alIndex));
  }
  void SetCullMode(eCullMode aMode) override { Add("CullMode " + std::to_string(aMode)); }
};

class RenderFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFunctions.SetupRenderFunctions(&mDevice);
    mTarget.mvPos = cVector2l(100, 50);
    mTarget.mvSize = cVector2l(200, 100);
    mFunctions.InitRenderState(nullptr, &mTarget, false, false, cVector2l(0, 0), cVector2l(0, 0));
  }

  cStateDevice mDevice;
  cRenderTarget mTarget;
  iRenderFunctions mFunctions;
};

TEST_F(RenderFunctionsTest, UnchangedStatesMakeNoDeviceCallAndTheFirstBlendModeAlwaysDoes) {
  EXPECT_FALSE(mFunctions.SetDepthTestActive(true));
  EXPECT_FALSE(mFunctions.SetDepthTestActive(true));
  EXPECT_TRUE(mDevice.mvCalls.empty());
  EXPECT_TRUE(mFunctions.SetBlendMode(eMaterialBlendMode_None));
  EXPECT_FALSE(mFunctions.SetBlendMode(eMaterialBlendMode_None));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Blend 0"}));
}

TEST_F(RenderFunctionsTest, BlendModesSendTheirFactorsAndEquations) {
  struct cCase {
    eMaterialBlendMode mMode;
    const char* msFunc;
  };
  const cCase vCases[] = {
      {eMaterialBlendMode_Add, "BlendFunc 1 1 0"},        {eMaterialBlendMode_Mul, "BlendFunc 0 2 0"},
      {eMaterialBlendMode_MulX2, "BlendFunc 4 2 0"},      {eMaterialBlendMode_Alpha, "BlendFunc 6 7 0"},
      {eMaterialBlendMode_PremulAlpha, "BlendFunc 1 7 0"}, {eMaterialBlendMode_Modulate, "BlendFunc 8 0 0"},
      {eMaterialBlendMode_ModulateAdd, "BlendFunc 8 1 0"}, {eMaterialBlendMode_ModulateSource, "BlendFunc 0 6 0"},
      {eMaterialBlendMode_Min, "BlendFunc 1 1 3"},        {eMaterialBlendMode_Max, "BlendFunc 1 1 4"},
  };
  for (const cCase& c : vCases) {
    mDevice.mvCalls.clear();
    EXPECT_TRUE(mFunctions.SetBlendMode(c.mMode));
    EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Blend 1", c.msFunc})) << c.mMode;
  }
}

TEST_F(RenderFunctionsTest, ChannelModeOfAllTargetsIsOneCallOnceAnyTargetDiffers) {
  EXPECT_TRUE(mFunctions.SetChannelMode(eMaterialChannelMode_A, 2));
  EXPECT_TRUE(mFunctions.SetChannelMode(eMaterialChannelMode_RGB, -1));
  EXPECT_FALSE(mFunctions.SetChannelMode(eMaterialChannelMode_RGB, -1));
  EXPECT_FALSE(mFunctions.SetChannelMode(eMaterialChannelMode_RGB, 4));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"ColorWrite 0001 2", "ColorWrite 1110 -1"}));
}

TEST_F(RenderFunctionsTest, ScissorRectsAreClampedToTheTargetOrTheClipRectangle) {
  EXPECT_TRUE(mFunctions.SetScissorRect(cVector2l(-20, 0), cVector2l(500, 500), true));
  EXPECT_EQ(mFunctions.GetScissorPos(), cVector2l(100, 50));
  EXPECT_EQ(mFunctions.GetScissorSize(), cVector2l(200, 100));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Scissor 1", "ScissorRect 100,50 200x100"}));

  // With a clip rectangle the device's scissor test stays on.
  mFunctions.InitRenderState(nullptr, &mTarget, false, true, cVector2l(120, 60), cVector2l(50, 40));
  mDevice.mvCalls.clear();
  EXPECT_TRUE(mFunctions.SetScissorRect(cVector2l(0, 0), cVector2l(500, 500), false));
  EXPECT_EQ(mFunctions.GetScissorSize(), cVector2l(50, 40));
  EXPECT_FALSE(mFunctions.SetScissorActive(true));
  EXPECT_FALSE(mFunctions.SetScissorActive(false));
  for (const tString& sCall : mDevice.mvCalls) EXPECT_NE(sCall, "Scissor 0");
}

TEST_F(RenderFunctionsTest, NormalMatrixIsTheInverseTransposeOnlyWhenTheModelScales) {
  const cMatrixf mtxRotation = cMath::MatrixRotateY(0.7f);
  mFunctions.SetModelMatrix(&mtxRotation);
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetNormalMatrix(), mtxRotation, 1e-5f));

  const cMatrixf mtxScaled = cMath::MatrixMul(mtxRotation, cMath::MatrixScale(cVector3f(2, 2, 2)));
  mFunctions.SetModelMatrix(&mtxScaled);
  // The inverse transpose of 2R is R / 2.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(mFunctions.GetNormalMatrix().m[r][c], mtxRotation.m[r][c] * 0.5f, 1e-5f);
  EXPECT_NEAR(mFunctions.GetNormalMatrix().m[3][3], 1.0f, 1e-5f);
}

TEST_F(RenderFunctionsTest, AMirroringFrustumFlipsTheCullModeOnce) {
  cFrustum frustum;
  frustum.SetInvertsCullMode(true);
  mFunctions.SetFrustum(&frustum);
  mFunctions.SetFrustum(&frustum);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"CullMode 0"}));
  EXPECT_EQ(mFunctions.GetCullMode(), eCullMode_Clockwise);
}

TEST_F(RenderFunctionsTest, TheFrameLogWritesOneLinePerStateChangeOnlyWhenOn) {
  test::cLogCapture capture;
  mFunctions.SetBlendMode(eMaterialBlendMode_Add);
  EXPECT_TRUE(capture.Lines().empty());
  mFunctions.InitRenderState(nullptr, &mTarget, true, false, cVector2l(0, 0), cVector2l(0, 0));
  mFunctions.SetBlendMode(eMaterialBlendMode_Add);
  mFunctions.SetDepthTestActive(false);
  mFunctions.SetDepthTestActive(false);
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"  Setting blend mode: Add\n", "  Setting depth test active: 0\n"}));
}

TEST_F(RenderFunctionsTest, WireFramesDrawThreeEdgesPerTriangleAndSkipIndicesPastTheVertices) {
  test::cTestVertexBuffer buffer;
  buffer.SetFloats(eVertexBufferElement_Position, 4, {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1});
  buffer.mvIndices = {0, 1, 2, 0, 1, 9};
  mFunctions.DrawWireFrame(&buffer, cColor(1, 0, 0, 1));
  ASSERT_EQ(mDevice.mvLines.size(), 3u);
  EXPECT_EQ(mDevice.mvLines[0].mvBegin, cVector3f(0, 0, 0));
  EXPECT_EQ(mDevice.mvLines[0].mvEnd, cVector3f(1, 0, 0));
  EXPECT_EQ(mDevice.mvLines[2].mvBegin, cVector3f(0, 1, 0));
  EXPECT_EQ(mDevice.mvLines[2].mvEnd, cVector3f(0, 0, 0));
}

}  // namespace
}  // namespace vyke
