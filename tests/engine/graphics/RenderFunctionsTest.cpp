#include "engine/graphics/RenderFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/MathText.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestTexture.h"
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
  void SetCurrentFrameBuffer(iFrameBuffer* apFrameBuffer, const cVector2l& avPos, const cVector2l& avSize) override {
    Add("FrameBuffer " + (apFrameBuffer ? apFrameBuffer->GetName() : tString("screen")) + " " +
        std::to_string(avPos.x) + "," + std::to_string(avPos.y) + " " + std::to_string(avSize.x) + "x" +
        std::to_string(avSize.y));
    mpCurrent = apFrameBuffer;
  }
  iFrameBuffer* GetCurrentFrameBuffer() override { return mpCurrent; }
  void SetTextures(iTexture**, unsigned int alFirst, unsigned int alCount) override {
    Add("Textures " + std::to_string(alFirst) + " " + std::to_string(alCount));
  }
  void ClearFrameBuffer(int alFlags) override { Add("Clear " + std::to_string(alFlags)); }
  void SetUniformBufferRange(unsigned int alSlot, iGpuBufferObject*, int alOffset, int alSize) override {
    Add("Uniform " + std::to_string(alSlot) + " " + std::to_string(alOffset) + " " + std::to_string(alSize));
  }
  void DrawQuadRectUVColor(const cVector3f&, const cVector2f&, const cVector2f& avMinUV, const cVector2f& avMaxUV,
                           const cColor&) override {
    Add("Quad " + std::to_string(avMinUV.y) + " " + std::to_string(avMaxUV.y));
  }
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    return new cTestTexture(1, asName);
  }
  iFrameBuffer* mpCurrent = nullptr;
};

// A frame buffer of a chosen size whose colour attachments are the textures set on it.
class cSizedFrameBuffer : public iFrameBuffer {
 public:
  cSizedFrameBuffer(const tString& asName, const cVector2l& avSize) : iFrameBuffer(asName, nullptr) { mvSize = avSize; }
  void SetTexture2D(int alIdx, iTexture* apTexture, int) override { mpColorAttachments[alIdx] = apTexture; }
  void SetTexture3D(int, iTexture*, int, int) override {}
  void SetTextureCube(int, iTexture*, int, int) override {}
  void SetDepthTexture2D(iTexture*, int) override {}
  void SetDepthTextureCube(iTexture*, int, int) override {}
  void SetDepthStencilBuffer(iDepthStencilBuffer*) override {}
  void SetFrameBufferValue(bool) override {}
  bool GetFrameBufferValue() const override { return false; }
  bool CompileAndValidate() override { return true; }
  void PostBindUpdate() override {}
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
  // A value past the modes switches blending on and sets no factors; a channel mode past the
  // modes is kept without a device call.
  mDevice.mvCalls.clear();
  EXPECT_TRUE(mFunctions.SetBlendMode(eMaterialBlendMode_LastEnum));
  EXPECT_TRUE(mFunctions.SetChannelMode(eMaterialChannelMode_LastEnum, 1));
  EXPECT_EQ(mFunctions.GetChannelMode(1), eMaterialChannelMode_LastEnum);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Blend 1"}));
}

TEST_F(RenderFunctionsTest, ChannelModeOfAllTargetsIsOneCallOnceAnyTargetDiffers) {
  EXPECT_TRUE(mFunctions.SetChannelMode(eMaterialChannelMode_A, 2));
  EXPECT_TRUE(mFunctions.SetChannelMode(eMaterialChannelMode_RGB, -1));
  EXPECT_FALSE(mFunctions.SetChannelMode(eMaterialChannelMode_RGB, -1));
  EXPECT_FALSE(mFunctions.SetChannelMode(eMaterialChannelMode_RGB, 4));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"ColorWrite 0001 2", "ColorWrite 1110 -1"}));
}

// One target asked for the mode it holds, or a target outside -1..3, makes no device call and
// answers false; the cache of the other targets is left as it was.
TEST_F(RenderFunctionsTest, AChannelModeATargetHoldsOrATargetOutsideTheFourIsNoChange) {
  EXPECT_TRUE(mFunctions.SetChannelMode(eMaterialChannelMode_None, 3));
  mDevice.mvCalls.clear();
  EXPECT_FALSE(mFunctions.SetChannelMode(eMaterialChannelMode_None, 3));
  EXPECT_FALSE(mFunctions.SetChannelMode(eMaterialChannelMode_RGBA, 0));
  EXPECT_FALSE(mFunctions.SetChannelMode(eMaterialChannelMode_A, -2));
  EXPECT_FALSE(mFunctions.SetChannelMode(eMaterialChannelMode_A, 7));
  EXPECT_TRUE(mDevice.mvCalls.empty());
  const eMaterialChannelMode vModes[] = {eMaterialChannelMode_RGBA, eMaterialChannelMode_RGBA,
                                         eMaterialChannelMode_RGBA, eMaterialChannelMode_None};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mFunctions.GetChannelMode(i), vModes[i]) << i;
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

// A rectangle reaching before its bounds loses what lies before them, so its far edge stays where
// it was asked for; one reaching past the far edge ends there; one wholly outside keeps no area
// and reaches the device with a size of 0, never a negative one. The target is at (100, 50),
// 200x100; the clip rectangle at (120, 60), 50x40.
TEST_F(RenderFunctionsTest, ScissorRectsKeepTheirFarEdgesAndOnesOutsideTheBoundsHaveNoArea) {
  const struct {
    bool mbClip;
    cVector2l mvPos, mvSize, mvStoredPos, mvStoredSize;
  } vCases[] = {
      {false, {-20, -10}, {100, 50}, {100, 50}, {80, 40}},
      {false, {150, 80}, {100, 50}, {250, 130}, {50, 20}},
      {false, {-50, 0}, {30, 10}, {100, 50}, {0, 10}},
      {false, {250, 20}, {100, 10}, {350, 70}, {0, 10}},
      {true, {0, 0}, {30, 20}, {120, 60}, {10, 10}},
      {true, {100, 0}, {50, 50}, {200, 60}, {0, 40}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(std::to_string(c.mvPos.x) + "," + std::to_string(c.mvPos.y) + (c.mbClip ? " clipped" : ""));
    mFunctions.InitRenderState(nullptr, &mTarget, false, c.mbClip, cVector2l(120, 60), cVector2l(50, 40));
    mDevice.mvCalls.clear();
    // Under the clip rectangle scissoring is on already; switching it on would put the clip back.
    EXPECT_TRUE(mFunctions.SetScissorRect(c.mvPos, c.mvSize, !c.mbClip));
    EXPECT_EQ(mFunctions.GetScissorPos(), c.mvStoredPos);
    EXPECT_EQ(mFunctions.GetScissorSize(), c.mvStoredSize);
    ASSERT_FALSE(mDevice.mvCalls.empty());
    EXPECT_EQ(mDevice.mvCalls.back(), "ScissorRect " + std::to_string(c.mvStoredPos.x) + "," +
                                          std::to_string(c.mvStoredPos.y) + " " + std::to_string(c.mvStoredSize.x) +
                                          "x" + std::to_string(c.mvStoredSize.y));
  }
  // Switched on under the clip rectangle, a rectangle gives way to the whole clip rectangle, so no
  // narrower one stays in force for the stages drawn after it.
  mFunctions.InitRenderState(nullptr, &mTarget, false, true, cVector2l(120, 60), cVector2l(50, 40));
  mDevice.mvCalls.clear();
  EXPECT_TRUE(mFunctions.SetScissorRect(cVector2l(30, 30), cVector2l(10, 10), true));
  EXPECT_EQ(mFunctions.GetScissorPos(), cVector2l(120, 60));
  EXPECT_EQ(mFunctions.GetScissorSize(), cVector2l(50, 40));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"ScissorRect 120,60 50x40", "ScissorRect 120,60 50x40"}));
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

// The normal matrix is the model-view's turn alone, its translation dropped, and it is inverted
// and transposed only when its determinant is more than 0.0001 away from 1: a scale of 1.00002
// (determinant 1.00006) is kept as it is, one of 1.0001 (determinant 1.0003) becomes 1 / 1.0001.
// The view matrix and a model matrix by value bring it along like a model matrix by pointer.
TEST_F(RenderFunctionsTest, NormalMatricesDropTheTranslationAndInvertOnlyPastTheDeterminantsTolerance) {
  const cMatrixf mtxTurn = cMath::MatrixRotateY(0.7f);
  const cMatrixf mtxMoved = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)), mtxTurn);
  mFunctions.SetModelMatrix(&mtxMoved);
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetNormalMatrix(), mtxTurn, 1e-6f));

  const struct {
    float mfScale, mfNormal;
  } vCases[] = {{1.00002f, 1.00002f}, {1.0001f, 1 / 1.0001f}, {0.99998f, 0.99998f}, {0.9999f, 1 / 0.9999f}};
  const std::function<void(const cMatrixf&)> vSetters[] = {
      [&](const cMatrixf& a_mtx) { mFunctions.SetModelMatrix(&a_mtx); },
      [&](const cMatrixf& a_mtx) { mFunctions.SetMatrix(a_mtx); },
      [&](const cMatrixf& a_mtx) { mFunctions.SetViewMatrix(a_mtx); },
  };
  // Each case has a matrix of its own, so no two pointers handed over are ever the same.
  cMatrixf vScales[std::size(vCases)];
  for (size_t i = 0; i < std::size(vCases); ++i) {
    const float fScale = vCases[i].mfScale;
    vScales[i] = cMath::MatrixScale(cVector3f(fScale, fScale, fScale));
  }
  for (size_t i = 0; i < std::size(vCases); ++i) {
    const auto& c = vCases[i];
    for (size_t s = 0; s < std::size(vSetters); ++s) {
      SCOPED_TRACE(std::to_string(c.mfScale) + " setter " + std::to_string(s));
      vSetters[s](vScales[i]);
      const cMatrixf& mtxNormal = mFunctions.GetNormalMatrix();
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(mtxNormal.m[i][i], c.mfNormal, 1e-6f);
      EXPECT_FLOAT_EQ(mtxNormal.m[0][1], 0);
      EXPECT_FLOAT_EQ(mtxNormal.m[3][3], 1);
      EXPECT_FLOAT_EQ(mtxNormal.m[0][3], 0);
    }
  }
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

  // A count running past the indices ends with them; drawing starts at the first index given.
  buffer.mvIndices = {0, 1, 2, 2, 1, 0};
  mDevice.mvLines.clear();
  mFunctions.DrawWireFrame(&buffer, cColor(1, 0, 0, 1), 3, 100);
  ASSERT_EQ(mDevice.mvLines.size(), 3u);
  EXPECT_EQ(mDevice.mvLines[0].mvBegin, cVector3f(0, 1, 0));
  EXPECT_EQ(mDevice.mvLines[0].mvEnd, cVector3f(1, 0, 0));
  EXPECT_EQ(mDevice.mvLines[2].mvEnd, cVector3f(0, 1, 0));
  // Without a count the buffer's own draw count limits it: the first triangle alone.
  buffer.SetElementNumToDraw(3);
  mDevice.mvLines.clear();
  mFunctions.DrawWireFrame(&buffer, cColor(1, 0, 0, 1));
  ASSERT_EQ(mDevice.mvLines.size(), 3u);
  EXPECT_EQ(mDevice.mvLines[0].mvBegin, cVector3f(0, 0, 0));
  EXPECT_EQ(mDevice.mvLines[2].mvBegin, cVector3f(0, 1, 0));
  mDevice.mvLines.clear();
  mFunctions.DrawWireFrame(nullptr, cColor(1, 0, 0, 1));
  EXPECT_TRUE(mDevice.mvLines.empty());
}

// Records when its CPU arrays are read back and dropped, and how many lines were drawn by then.
class cReleasingVertexBuffer : public test::cTestVertexBuffer {
 public:
  cReleasingVertexBuffer(bool abRelease, const std::vector<cStateDevice::tLine>* apLines) : mpLines(apLines) {
    mbReleaseCpuData = abRelease;
  }
  void ReadBackGpuData(int, bool) override { mvCalls.push_back("read back at " + std::to_string(mpLines->size())); }
  void DestroyCpuData() override { mvCalls.push_back("drop at " + std::to_string(mpLines->size())); }
  std::vector<tString> mvCalls;

 private:
  const std::vector<cStateDevice::tLine>* mpLines;
};

// A wire frame reads the buffer's arrays back before its first line and, when the buffer gives
// its CPU arrays up after use, drops them again after its last; a buffer that keeps them keeps them.
TEST_F(RenderFunctionsTest, WireFramesReadTheArraysBackFirstAndDropThemAfterwardsWhenTheBufferSaysSo) {
  for (bool bRelease : {true, false}) {
    SCOPED_TRACE(bRelease);
    cReleasingVertexBuffer buffer(bRelease, &mDevice.mvLines);
    buffer.SetFloats(eVertexBufferElement_Position, 4, {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1});
    buffer.mvIndices = {0, 1, 2};
    mDevice.mvLines.clear();
    mFunctions.DrawWireFrame(&buffer, cColor(1, 1, 1, 1));
    ASSERT_EQ(mDevice.mvLines.size(), 3u);
    std::vector<tString> vExpected = {"read back at 0"};
    if (bRelease) vExpected.push_back("drop at 3");
    EXPECT_EQ(buffer.mvCalls, vExpected);
  }
}

TEST_F(RenderFunctionsTest, FrameBuffersTakeTheTargetViewportAndAMipmappedTextureBeingLeftIsUnbound) {
  cTestTexture mipmapped(1, "mips");
  cSizedFrameBuffer first("first", cVector2l(400, 300)), second("second", cVector2l(400, 300));
  first.SetTexture2D(0, &mipmapped, 0);
  mDevice.mpCurrent = &first;
  mFunctions.SetFrameBuffer(&second, true, false);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"FrameBuffer second 100,50 200x100", "Textures 0 16"}));
  EXPECT_EQ(mFunctions.GetCurrentFrameBufferSize(), cVector2l(400, 300));
  // Leaving a frame buffer without mipmapped textures unbinds nothing; the screen takes its default size.
  mDevice.mvCalls.clear();
  mFunctions.SetFrameBuffer(nullptr, false, false);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"FrameBuffer screen 0,0 -1x-1"}));
  // A frame buffer holding the same texture in the same place keeps it bound.
  cSizedFrameBuffer same("same", cVector2l(400, 300));
  same.SetTexture2D(0, &mipmapped, 0);
  mDevice.mpCurrent = &first;
  mDevice.mvCalls.clear();
  mFunctions.SetFrameBuffer(&same, false, false);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"FrameBuffer same 0,0 -1x-1"}));
}

// Textures are unbound when the frame buffer being left holds, in any of its four colour
// attachments, a mipmapped texture the new one does not hold in the same place: going to the
// screen counts, the same texture in another attachment counts, a texture without mipmaps does not.
TEST_F(RenderFunctionsTest, LeavingAMipmappedColourAttachmentUnbindsTexturesWhereverItStood) {
  cTestTexture mipmapped(1, "mips"), plain(1, "plain");
  plain.SetUseMipMaps(false);
  cSizedFrameBuffer inThird("third", cVector2l(64, 64)), inFirst("first", cVector2l(64, 64));
  cSizedFrameBuffer withPlain("plain", cVector2l(64, 64)), empty("empty", cVector2l(64, 64));
  inThird.SetTexture2D(3, &mipmapped, 0);
  inFirst.SetTexture2D(0, &mipmapped, 0);
  withPlain.SetTexture2D(0, &plain, 0);
  const struct {
    iFrameBuffer* mpCurrent;
    iFrameBuffer* mpNext;
    bool mbUnbinds;
  } vCases[] = {
      {&inThird, nullptr, true},
      {&inThird, &inFirst, true},
      {&inThird, &inThird, false},
      {&withPlain, &empty, false},
      {nullptr, &inFirst, false},
  };
  for (size_t i = 0; i < std::size(vCases); ++i) {
    SCOPED_TRACE(i);
    mDevice.mpCurrent = vCases[i].mpCurrent;
    mDevice.mvCalls.clear();
    mFunctions.SetFrameBuffer(vCases[i].mpNext, false, false);
    ASSERT_FALSE(mDevice.mvCalls.empty());
    EXPECT_EQ(mDevice.mvCalls.size(), vCases[i].mbUnbinds ? 2u : 1u);
    if (vCases[i].mbUnbinds) {
      EXPECT_EQ(mDevice.mvCalls.back(), "Textures 0 16");
    }
  }
}

TEST_F(RenderFunctionsTest, TheClipRectangleConfinesFrameBuffersAndClearsWhileThePortionClearRestoresTheScissor) {
  // Without a clip rectangle a target short of its frame buffer is cleared through a scissor.
  mFunctions.ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Scissor 1", "ScissorRect 100,50 200x100",
                                                   "Clear " + std::to_string(eClearFrameBufferFlag_Color), "Scissor 0"}));
  EXPECT_FALSE(mFunctions.GetScissorActive());
  mDevice.mvCalls.clear();
  mFunctions.ClearFrameBuffer(eClearFrameBufferFlag_Color, false);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Clear " + std::to_string(eClearFrameBufferFlag_Color)}));

  mFunctions.InitRenderState(nullptr, &mTarget, false, true, cVector2l(120, 60), cVector2l(50, 40));
  cSizedFrameBuffer small("small", cVector2l(400, 300)), large("large", cVector2l(800, 600));
  mDevice.mvCalls.clear();
  mFunctions.SetFrameBuffer(&small, false, true);
  mFunctions.SetFrameBuffer(&small, false, true);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"FrameBuffer small 0,0 -1x-1", "Scissor 1", "ScissorRect 120,60 50x40",
                                                   "FrameBuffer small 0,0 -1x-1"}));
  // Another size sets the rectangle again; the scissor test is on already.
  mDevice.mvCalls.clear();
  mFunctions.SetFrameBuffer(&large, false, true);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"FrameBuffer large 0,0 -1x-1", "ScissorRect 120,60 50x40"}));
  // The scissor already confines the clear.
  mDevice.mvCalls.clear();
  mFunctions.ClearFrameBuffer(eClearFrameBufferFlag_Depth, true);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Clear " + std::to_string(eClearFrameBufferFlag_Depth)}));
  // Without the clip the scissor goes off; ClearClipRect switches it off for good.
  mDevice.mvCalls.clear();
  mFunctions.SetFrameBuffer(&large, false, false);
  mFunctions.ClearClipRect();
  mFunctions.ClearClipRect();
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"FrameBuffer large 0,0 -1x-1", "Scissor 0", "Scissor 0"}));
}

TEST_F(RenderFunctionsTest, OrthoProjectionsUndoAMirroringFrustumsCullFlipAndCullModesFollowTheFrustum) {
  cFrustum frustum;
  frustum.SetInvertsCullMode(true);
  mFunctions.SetFrustum(&frustum);
  // Counter-clockwise asked through a mirror is clockwise, which is set already.
  EXPECT_FALSE(mFunctions.SetCullMode(eCullMode_CounterClockwise, true));
  EXPECT_TRUE(mFunctions.SetCullMode(eCullMode_Clockwise, true));
  EXPECT_EQ(mFunctions.GetCullMode(), eCullMode_CounterClockwise);
  // Through a mirror any mode but clockwise is taken as clockwise.
  EXPECT_TRUE(mFunctions.SetCullMode(eCullMode_LastEnum, true));
  EXPECT_EQ(mFunctions.GetCullMode(), eCullMode_Clockwise);
  mDevice.mvCalls.clear();
  test::cLogCapture log;
  mFunctions.InitRenderState(&frustum, &mTarget, true, false, cVector2l(0, 0), cVector2l(0, 0));
  mFunctions.SetFrustum(&frustum);
  mFunctions.SetOrthoProjection(cVector2f(4, 2), -1, 1);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"CullMode 0", "CullMode 1"}));
  EXPECT_EQ(log.Count(" Inverting Cull Modes!\n"), 2);
  EXPECT_EQ(log.Count(" Setting Ortho Projection size: 4.000000x2.000000, minz: -1.000000 maxz: 1.000000\n"), 1);
  // The projection spans x 0..4 to -1..1 and y 2..0 to -1..1.
  const cVector3f vCorner = cMath::MatrixMul(mFunctions.GetModelViewProjectionMatrix(), cVector3f(4, 0, 0));
  EXPECT_NEAR(vCorner.x, 1, 1e-5f);
  EXPECT_NEAR(vCorner.y, 1, 1e-5f);
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetNormalMatrix(), cMatrixf_Identity, 1e-6f));
}

TEST_F(RenderFunctionsTest, UniformBuffersReachTheDeviceOnlyWhenTheirSlotChanges) {
  EXPECT_TRUE(mFunctions.SetUniformBuffer(0, nullptr, 16, 64));
  EXPECT_FALSE(mFunctions.SetUniformBuffer(0, nullptr, 16, 64));
  EXPECT_TRUE(mFunctions.SetUniformBuffer(0, nullptr, 32, 64));
  EXPECT_FALSE(mFunctions.SetUniformBuffer(8, nullptr, 0, 0));
  EXPECT_FALSE(mFunctions.SetUniformBuffer(-1, nullptr, 0, 0));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Uniform 0 16 64", "Uniform 0 32 64"}));
  // An inverted V swaps the two corners' V values.
  mDevice.mvCalls.clear();
  mFunctions.DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), cVector2f(0, 0.25f), cVector2f(1, 0.75f), true,
                      cColor(1, 1, 1, 1));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Quad 0.750000 0.250000"}));
}

// A clear hands the device every flag bit it is given, and a target counts as a portion when
// either coordinate of its position is off the corner, even covering its frame buffer's size.
// A uniform slot is sent again when any one of its buffer, offset and size differs, up to the
// last slot, 7.
TEST_F(RenderFunctionsTest, ClearsKeepEveryFlagAnOffsetOnOneAxisIsAPortionAndUniformSlotsCompareAllThree) {
  const int lAll = eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth | eClearFrameBufferFlag_Stencil;
  mFunctions.ClearFrameBuffer(lAll, false);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Clear 7"}));

  cSizedFrameBuffer frameBuffer("fb", cVector2l(400, 300));
  const struct {
    cVector2l mvPos;
    const char* msRect;
  } vTargets[] = {{cVector2l(0, 10), "ScissorRect 0,10 400x300"}, {cVector2l(10, 0), "ScissorRect 10,0 400x300"}};
  for (const auto& c : vTargets) {
    SCOPED_TRACE(c.msRect);
    cRenderTarget target;
    target.mpFrameBuffer = &frameBuffer;
    target.mvPos = c.mvPos;
    target.mvSize = cVector2l(-1, -1);
    mFunctions.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
    mDevice.mvCalls.clear();
    mFunctions.ClearFrameBuffer(eClearFrameBufferFlag_Depth | eClearFrameBufferFlag_Stencil, true);
    EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Scissor 1", c.msRect, "Clear 6", "Scissor 0"}));
  }
  mFunctions.InitRenderState(nullptr, &mTarget, false, false, cVector2l(0, 0), cVector2l(0, 0));

  // Only compared, never used as buffers.
  alignas(16) static char vStandIns[2][16];
  iGpuBufferObject* pFirst = reinterpret_cast<iGpuBufferObject*>(vStandIns[0]);
  iGpuBufferObject* pSecond = reinterpret_cast<iGpuBufferObject*>(vStandIns[1]);
  mDevice.mvCalls.clear();
  const struct {
    int mlSlot;
    iGpuBufferObject* mpBuffer;
    int mlOffset, mlSize;
    bool mbSent;
  } vUniforms[] = {
      {7, pFirst, 16, 64, true},  {7, pFirst, 16, 64, false}, {7, pSecond, 16, 64, true},
      {7, pSecond, 16, 32, true}, {7, pSecond, 16, 32, false}, {6, pSecond, 16, 32, true},
  };
  size_t lSent = 0;
  for (size_t i = 0; i < std::size(vUniforms); ++i) {
    SCOPED_TRACE(i);
    const auto& c = vUniforms[i];
    EXPECT_EQ(mFunctions.SetUniformBuffer(c.mlSlot, c.mpBuffer, c.mlOffset, c.mlSize), c.mbSent);
    if (c.mbSent) ++lSent;
    ASSERT_EQ(mDevice.mvCalls.size(), lSent);
    if (c.mbSent) {
      EXPECT_EQ(mDevice.mvCalls.back(), "Uniform " + std::to_string(c.mlSlot) + " " + std::to_string(c.mlOffset) + " " +
                                            std::to_string(c.mlSize));
    }
  }
}

// A colour attachment that is not a texture (a depth-stencil buffer) has no mipmaps to guard:
// leaving it unbinds nothing.
TEST_F(RenderFunctionsTest, LeavingAColourAttachmentThatIsNoTextureUnbindsNothing) {
  class cBufferAttachment : public iFrameBufferAttachment {
   public:
    int GetFrameBufferAttachmentType() const override { return 0; }
  };
  class cBufferFrameBuffer : public cSizedFrameBuffer {
   public:
    cBufferFrameBuffer() : cSizedFrameBuffer("buffer", cVector2l(64, 64)) { mpColorAttachments[1] = &mBuffer; }
    cBufferAttachment mBuffer;
  };
  cBufferFrameBuffer withBuffer;
  mDevice.mpCurrent = &withBuffer;
  mFunctions.SetFrameBuffer(nullptr, false, false);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"FrameBuffer screen 0,0 -1x-1"}));
}

// A screen of 640x480.
class cScreenDevice : public cStateDevice {
 public:
  const cVector2l& GetScreenSizeInt() override { return mvScreen; }
  cVector2f GetScreenSizeFloat() override { return cVector2f(640, 480); }
  cVector2l mvScreen = cVector2l(640, 480);
};

// A target's size left negative takes its frame buffer's, or the screen's for the screen, per
// axis; the inverse size follows. Under a clip rectangle, switching scissoring on sets the clip
// rectangle on the device and leaves the test as it is, on for the clip.
TEST(RenderFunctionsTargetTest, ANegativeTargetSizeTakesTheFrameBuffersOrTheScreensAndScissorOnUnderAClipAppliesIt) {
  cScreenDevice device;
  iRenderFunctions functions;
  functions.SetupRenderFunctions(&device);
  cSizedFrameBuffer frameBuffer("fb", cVector2l(400, 300));
  cRenderTarget target;
  target.mpFrameBuffer = &frameBuffer;
  target.mvSize = cVector2l(-1, 60);
  functions.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  EXPECT_EQ(functions.GetCurrentFrameBufferSize(), cVector2l(400, 300));
  EXPECT_EQ(functions.GetRenderTargetSize(), cVector2l(400, 60));
  EXPECT_FLOAT_EQ(functions.GetInvRenderTargetSize().x, 1.0f / 400);
  EXPECT_FLOAT_EQ(functions.GetInvRenderTargetSize().y, 1.0f / 60);

  cRenderTarget screen;
  screen.mvSize = cVector2l(100, -1);
  functions.InitRenderState(nullptr, &screen, false, false, cVector2l(0, 0), cVector2l(0, 0));
  EXPECT_EQ(functions.GetCurrentFrameBufferSize(), cVector2l(640, 480));
  EXPECT_EQ(functions.GetRenderTargetSize(), cVector2l(100, 480));
  EXPECT_FLOAT_EQ(functions.GetInvRenderTargetSize().x, 1.0f / 100);
  EXPECT_FLOAT_EQ(functions.GetInvRenderTargetSize().y, 1.0f / 480);
  // No target at all is the whole screen.
  functions.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  EXPECT_EQ(functions.GetRenderTargetSize(), cVector2l(640, 480));
  EXPECT_TRUE(device.mvCalls.empty());
  // A target covering its whole frame buffer is cleared whole, and the screen brings its own size.
  target.mvSize = cVector2l(-1, -1);
  functions.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  functions.ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"Clear " + std::to_string(eClearFrameBufferFlag_Color)}));
  functions.SetFrameBuffer(nullptr, false, false);
  EXPECT_EQ(functions.GetCurrentFrameBufferSize(), cVector2l(640, 480));
  device.mvCalls.clear();

  cRenderTarget part;
  part.mvPos = cVector2l(100, 50);
  part.mvSize = cVector2l(200, 100);
  functions.InitRenderState(nullptr, &part, false, true, cVector2l(120, 60), cVector2l(50, 40));
  EXPECT_FALSE(functions.SetScissorActive(true));
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"ScissorRect 120,60 50x40"}));
  EXPECT_EQ(functions.GetScissorPos(), cVector2l(120, 60));
  EXPECT_EQ(functions.GetScissorSize(), cVector2l(50, 40));
  EXPECT_FALSE(functions.GetScissorActive());

  // A target at the frame buffer's corner that is shorter than it is cleared as a portion too.
  cRenderTarget corner;
  corner.mpFrameBuffer = &frameBuffer;
  corner.mvSize = cVector2l(400, 60);
  functions.InitRenderState(nullptr, &corner, false, false, cVector2l(0, 0), cVector2l(0, 0));
  device.mvCalls.clear();
  functions.ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"Scissor 1", "ScissorRect 0,0 400x60",
                                                  "Clear " + std::to_string(eClearFrameBufferFlag_Color), "Scissor 0"}));
}

class cGraphicsOwnedFunctions : public iRenderFunctions {
 public:
  explicit cGraphicsOwnedFunctions(cGraphics* apGraphics) { mpGraphics = apGraphics; }
};

TEST_F(RenderFunctionsTest, ARenderTextureTheDeviceCannotFillIsReportedAndStillReturned) {
  cGraphics graphics(&mDevice, nullptr);
  cGraphicsOwnedFunctions functions(&graphics);
  functions.SetupRenderFunctions(&mDevice);
  test::cLogCapture log;
  iTexture* pTexture = functions.CreateRenderTexture("target", cVector2l(64, 32), ePixelFormat_RGBA,
                                                     eTextureFilter_Nearest, eTextureType_2D, true, false, 3);
  ASSERT_NE(pTexture, nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not create texture 'target'\n"), 1);
  EXPECT_EQ(log.LabelsContaining("Could not create texture"), std::vector<int>{eLogLabel_Graphics});
  EXPECT_TRUE(pTexture->GetUseMipMaps());
  graphics.DestroyTexture(pTexture);
}

TEST_F(RenderFunctionsTest, EveryStateChangeWritesItsFrameLogLine) {
  test::cLogCapture log;
  mFunctions.InitRenderState(nullptr, &mTarget, true, false, cVector2l(0, 0), cVector2l(0, 0));
  const struct {
    std::function<void()> mAction;
    std::vector<std::string> mvLines;
  } vCases[] = {
      {[&] { mFunctions.SetDepthWriteActive(false); }, {"  Setting depth write active: 0\n"}},
      {[&] { mFunctions.SetCullActive(false); }, {"  Setting cull active: 0\n"}},
      {[&] { mFunctions.SetStencilActive(true); }, {"  Setting stencil active: 1\n"}},
      {[&] { mFunctions.SetScissorActive(true); }, {"  Setting scissor active: 1\n"}},
      {[&] { mFunctions.SetScissorRect(cVector2l(10, 20), cVector2l(30, 40), false); },
       {"  Setting scissor rect: 110, 70, 30x40\n"}},
      {[&] { mFunctions.SetDepthTestFunc(eDepthTestFunc_Never); }, {"  Setting depth func: Never\n"}},
      {[&] { mFunctions.SetDepthTestFunc(eDepthTestFunc_GreaterOrEqual); }, {"  Setting depth func: GreaterOrEqual\n"}},
      {[&] { mFunctions.SetDepthTestFunc(eDepthTestFunc_NotEqual); }, {"  Setting depth func: NotEqual\n"}},
      {[&] { mFunctions.SetDepthTestFunc(eDepthTestFunc_LastEnum); }, {"  Setting depth func: Unknown\n"}},
      {[&] {
         for (eDepthTestFunc func : {eDepthTestFunc_Less, eDepthTestFunc_LessOrEqual, eDepthTestFunc_Greater,
                                     eDepthTestFunc_Equal, eDepthTestFunc_Always})
           mFunctions.SetDepthTestFunc(func);
       },
       {"  Setting depth func: Less\n", "  Setting depth func: LessOrEqual\n", "  Setting depth func: Greater\n",
        "  Setting depth func: Equal\n", "  Setting depth func: Always\n"}},
      {[&] { mFunctions.SetCullMode(eCullMode_Clockwise, false); }, {"  Setting cull mode: Clockwise\n"}},
      {[&] { mFunctions.SetCullMode(eCullMode_CounterClockwise, false); }, {"  Setting cull mode: CounterClockwise\n"}},
      {[&] { mFunctions.SetCullMode(eCullMode_LastEnum, false); }, {"  Setting cull mode: Unknown\n"}},
      {[&] { mFunctions.SetChannelMode(eMaterialChannelMode_RGB, -1); }, {"  Setting channel mode: RGB\n"}},
      {[&] { mFunctions.SetChannelMode(eMaterialChannelMode_A, 1); }, {"  Setting channel mode: A\n"}},
      {[&] { mFunctions.SetChannelMode(eMaterialChannelMode_None, 1); }, {"  Setting channel mode: None\n"}},
      {[&] { mFunctions.SetChannelMode(eMaterialChannelMode_RGBA, -1); }, {"  Setting channel mode: RGBA\n"}},
      {[&] {
         for (int m = eMaterialBlendMode_None; m <= eMaterialBlendMode_Max; ++m)
           mFunctions.SetBlendMode(static_cast<eMaterialBlendMode>(m));
       },
       {"  Setting blend mode: None\n", "  Setting blend mode: Add\n", "  Setting blend mode: Mul\n",
        "  Setting blend mode: MulX2\n", "  Setting blend mode: Alpha\n", "  Setting blend mode: PremulAlpha\n",
        "  Setting blend mode: ModulateAdd\n", "  Setting blend mode: ModulateSource\n", "  Setting blend mode: Min\n",
        "  Setting blend mode: Max\n"}},
      {[&] {
         mFunctions.SetTexture(3, nullptr);
         mFunctions.SetTextureRange(nullptr, 1, 2);
       },
       {"  Setting texture unit: 3, 'NULL\n", "  Setting texture unit: 1, 'NULL\n", "  Setting texture unit: 2, 'NULL\n"}},
      {[&] {
         mFunctions.SetModelMatrix(&cMatrixf_Identity);
         mFunctions.SetModelMatrix(nullptr);
       },
       {"  Setting model matrix: NULL\n"}},
      {[&] { mFunctions.SetOrthoProjectionMinMax(cVector3f(-1, -2, -3), cVector3f(1, 2, 3)); },
       {" Setting Ortho Projection min: -1.000000 : -2.000000 : -3.000000, max: 1.000000 : 2.000000 : 3.000000\n"}},
      {[&] { mFunctions.DrawQuad(cVector3f(1, 2, 3), cVector2f(4, 5), cVector2f(0, 0), cVector2f(1, 1), false, cColor(1, 1, 1, 1)); },
       {"   Drawing quad to: pos (1.000000 : 2.000000 : 3.000000) size (4.000000 : 5.000000) uv: (0.000000 : "
        "0.000000)-(1.000000 : 1.000000)\n"}},
      {[&] { mFunctions.ClearFrameBuffer(eClearFrameBufferFlag_Color, true); },
       {" Clearing portion of frame buffer. Pos: 100,50 Size: 200x100\n"}},
      {[&] { mFunctions.ClearFrameBuffer(eClearFrameBufferFlag_Color, false); }, {" Clearing entire frame buffer\n"}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mvLines.front());
    log.Clear();
    c.mAction();
    // The model matrix set by pointer logs the pointer first; only the NULL line is compared.
    std::vector<std::string> vLines;
    for (const std::string& sLine : log.Lines()) {
      if (sLine.rfind("  Setting model matrix: ", 0) == 0 && sLine != "  Setting model matrix: NULL\n") continue;
      vLines.push_back(sLine);
    }
    EXPECT_EQ(vLines, c.mvLines);
  }
}

// ---- Programs, buffers, matrices and the rest of the frame log ----

// Also writes matrices, texture bindings, uniform ranges and copies; kept apart from cStateDevice
// so the tests above see only the calls they list.
class cFullStateDevice : public cStateDevice {
 public:
  void SetMatrix(eMatrix aType, const cMatrixf& aMatrix) override {
    Add("Matrix " + std::to_string(aType));
    mvMatrices.push_back(aMatrix);
  }
  void SetTexture(unsigned int alUnit, iTexture* apTexture) override {
    Add("Texture " + std::to_string(alUnit) + " " + (apTexture ? apTexture->GetName() : tString("none")));
  }
  void SetUniformBuffer(iGpuBufferObject**, const int*, const int*, unsigned int alFirst,
                        unsigned int alCount) override {
    Add("Uniforms " + std::to_string(alFirst) + " " + std::to_string(alCount));
  }
  void CopyFrameBufferToTexture(iTexture* apTexture, const cVector2l& avPos, const cVector2l& avSize,
                                const cVector2l& avOffset) override {
    Add("Copy " + apTexture->GetName() + " " + std::to_string(avPos.x) + "," + std::to_string(avPos.y) + " " +
        std::to_string(avSize.x) + "x" + std::to_string(avSize.y) + " " + std::to_string(avOffset.x) + "," +
        std::to_string(avOffset.y));
  }
  std::vector<cMatrixf> mvMatrices;
};

class cCountingProgram : public test::cFakeProgram {
 public:
  cCountingProgram(const tString& asName, int* apLive) : test::cFakeProgram(asName, apLive) {}
  void Bind() override { ++mlBinds; }
  void UnBind() override { ++mlUnBinds; }
  int mlBinds = 0;
  int mlUnBinds = 0;
};

class cCountingVertexBuffer : public test::cTestVertexBuffer {
 public:
  void Bind() override { mvCalls.push_back("bind"); }
  void UnBindArrays() override { mvCalls.push_back("unbind"); }
  void Draw(eVertexBufferDrawType aType, int alFirst, int alCount) override {
    mvCalls.push_back("draw " + std::to_string(aType) + " " + std::to_string(alFirst) + " " + std::to_string(alCount));
  }
  void DrawInstanced(int alInstances, eVertexBufferDrawType aType, int alFirst, int alCount) override {
    mvCalls.push_back("instanced " + std::to_string(alInstances) + " " + std::to_string(aType) + " " +
                      std::to_string(alFirst) + " " + std::to_string(alCount));
  }
  std::vector<tString> mvCalls;
};

class RenderFunctionsStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFunctions.SetupRenderFunctions(&mDevice);
    mTarget.mvPos = cVector2l(100, 50);
    mTarget.mvSize = cVector2l(200, 100);
    mFunctions.InitRenderState(nullptr, &mTarget, false, false, cVector2l(0, 0), cVector2l(0, 0));
  }

  cFullStateDevice mDevice;
  cRenderTarget mTarget;
  iRenderFunctions mFunctions;
};

TEST_F(RenderFunctionsStateTest, ProgramsAndVertexBuffersBindOnceAndNullUnbindsTheCurrentOne) {
  int lLive = 0;
  cCountingProgram first("first", &lLive), second("second", &lLive);
  EXPECT_TRUE(mFunctions.SetGpuProgram(&first));
  EXPECT_FALSE(mFunctions.SetGpuProgram(&first));
  EXPECT_TRUE(mFunctions.SetGpuProgram(&second));
  EXPECT_TRUE(mFunctions.SetGpuProgram(nullptr));
  EXPECT_FALSE(mFunctions.SetGpuProgram(nullptr));
  EXPECT_EQ(first.mlBinds, 1);
  EXPECT_EQ(first.mlUnBinds, 0);
  EXPECT_EQ(second.mlBinds, 1);
  EXPECT_EQ(second.mlUnBinds, 1);
  EXPECT_EQ(mFunctions.GetCurrentGpuProgram(), nullptr);

  cCountingVertexBuffer buffer;
  // Nothing is bound yet: drawing does nothing.
  mFunctions.DrawCurrent();
  mFunctions.DrawCurrentInstanced(2);
  mFunctions.SetVertexBuffer(&buffer);
  mFunctions.SetVertexBuffer(&buffer);
  mFunctions.DrawCurrent(eVertexBufferDrawType_Line, 3, 6);
  mFunctions.DrawCurrentInstanced(4, eVertexBufferDrawType_Tri, 0, 12);
  mFunctions.SetVertexBuffer(nullptr);
  mFunctions.SetVertexBuffer(nullptr);
  mFunctions.DrawCurrent();
  EXPECT_EQ(buffer.mvCalls,
            (std::vector<tString>{"bind", "draw " + std::to_string(eVertexBufferDrawType_Line) + " 3 6",
                                  "instanced 4 " + std::to_string(eVertexBufferDrawType_Tri) + " 0 12", "unbind"}));
}

TEST_F(RenderFunctionsStateTest, MatricesAreSentWhenTheirPointerChangesAndTheProductsFollow) {
  const cMatrixf mtxProjection = cMath::MatrixScale(cVector3f(2, 3, 4));
  const cMatrixf mtxOtherProjection = cMath::MatrixScale(cVector3f(5, 5, 5));
  const cMatrixf mtxModel = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  mFunctions.SetProjectionMatrix(&mtxProjection);
  mFunctions.SetProjectionMatrix(&mtxProjection);
  mFunctions.SetModelMatrix(&mtxModel);
  mFunctions.SetModelMatrix(&mtxModel);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Matrix 1", "Matrix 0"}));
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetModelViewProjectionMatrix(),
                                   cMath::MatrixMul(mtxProjection, mtxModel), 1e-6f));

  // A new projection forgets the model matrix, so the same pointer is sent again.
  mDevice.mvCalls.clear();
  mFunctions.SetProjectionMatrix(&mtxOtherProjection);
  mFunctions.SetModelMatrix(&mtxModel);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Matrix 1", "Matrix 0"}));

  // A matrix by value is always sent, and afterwards a pointer is sent whatever it is.
  mDevice.mvCalls.clear();
  mFunctions.SetMatrix(mtxModel);
  mFunctions.SetMatrix(mtxModel);
  mFunctions.SetModelMatrix(&mtxModel);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Matrix 0", "Matrix 0", "Matrix 0"}));

  // The view matrix goes to the device as the model-view matrix, with the model back at identity.
  const cMatrixf mtxView = cMath::MatrixRotateY(0.5f);
  mDevice.mvCalls.clear();
  mDevice.mvMatrices.clear();
  mFunctions.SetViewMatrix(mtxView);
  ASSERT_EQ(mDevice.mvMatrices.size(), 1u);
  EXPECT_TRUE(mDevice.mvMatrices[0] == mtxView);
  EXPECT_TRUE(mFunctions.GetModelMatrixForRender() == cMatrixf_Identity);
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetModelViewMatrix(), mtxView, 1e-6f));
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetModelViewProjectionMatrix(),
                                   cMath::MatrixMul(mtxOtherProjection, mtxView), 1e-6f));
  mFunctions.SetModelMatrix(&mtxModel);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Matrix 0", "Matrix 0"}));

  // With a frustum the model-view is the frustum's view times the model; null sends the view alone.
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum, 1, cMath::MatrixTranslate(cVector3f(0, 0, -10)));
  mFunctions.InitRenderState(&frustum, &mTarget, false, false, cVector2l(0, 0), cVector2l(0, 0));
  mDevice.mvMatrices.clear();
  mFunctions.SetModelMatrix(&mtxModel);
  mFunctions.SetModelMatrix(nullptr);
  ASSERT_EQ(mDevice.mvMatrices.size(), 2u);
  EXPECT_TRUE(cMath::MatrixIsEqual(mDevice.mvMatrices[0], cMath::MatrixMul(frustum.GetViewMatrix(), mtxModel), 1e-6f));
  EXPECT_TRUE(cMath::MatrixIsEqual(mDevice.mvMatrices[1], frustum.GetViewMatrix(), 1e-6f));
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetModelViewMatrix(), frustum.GetViewMatrix(), 1e-6f));
  // The pass began with the projection at identity, whatever the last one had sent.
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetModelViewProjectionMatrix(), frustum.GetViewMatrix(), 1e-6f));
}

// The frustum's projection goes back to the device after a flat projection, and a mirroring
// frustum's cull flip, undone by the flat projection, comes back with it; asked again, nothing
// changes. Without a frustum there is nothing to send, and dropping the frustum leaves the view
// at identity, so a model matrix is the model-view matrix.
TEST_F(RenderFunctionsStateTest, TheFrustumProjectionReturnsAfterAFlatOneWithItsCullFlip) {
  mFunctions.SetFrustumProjection();
  EXPECT_TRUE(mDevice.mvCalls.empty());

  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum, 1, cMath::MatrixTranslate(cVector3f(0, 0, -10)));
  frustum.SetInvertsCullMode(true);
  mFunctions.InitRenderState(&frustum, &mTarget, true, false, cVector2l(0, 0), cVector2l(0, 0));
  test::cLogCapture log;
  mFunctions.SetFrustum(&frustum);
  mFunctions.SetOrthoProjection(cVector2f(4, 2), -1, 1);
  EXPECT_EQ(mFunctions.GetCullMode(), eCullMode_CounterClockwise);
  mDevice.mvCalls.clear();
  mDevice.mvMatrices.clear();
  log.Clear();
  mFunctions.SetFrustumProjection();
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Matrix " + std::to_string(eMatrix_Projection),
                                                   "CullMode " + std::to_string(eCullMode_Clockwise)}));
  ASSERT_EQ(mDevice.mvMatrices.size(), 1u);
  EXPECT_TRUE(mDevice.mvMatrices[0] == frustum.GetProjectionMatrix());
  EXPECT_EQ(log.Count(" Inverting Cull Modes!\n"), 1);
  EXPECT_EQ(mFunctions.GetCullMode(), eCullMode_Clockwise);
  // The flat projection left the model-view at identity.
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetModelViewProjectionMatrix(), frustum.GetProjectionMatrix(), 1e-6f));
  mDevice.mvCalls.clear();
  mFunctions.SetFrustumProjection();
  EXPECT_TRUE(mDevice.mvCalls.empty());

  mFunctions.SetFrustum(nullptr);
  const cMatrixf mtxModel = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  mFunctions.SetModelMatrix(&mtxModel);
  EXPECT_TRUE(cMath::MatrixIsEqual(mFunctions.GetModelViewMatrix(), mtxModel, 1e-6f));
}

TEST_F(RenderFunctionsStateTest, TextureRangesUniformRangesAndCopiesAreOneDeviceCallEach) {
  cTestTexture texture(1, "copy");
  iTexture* vTextures[4] = {};
  mFunctions.SetTextures(vTextures, 2, 5);
  mFunctions.SetTextureRange(&texture, 14, 15);
  mFunctions.CopyFrameBufferToTexture(&texture, cVector2l(1, 2), cVector2l(3, 4), cVector2l(5, 6), true);
  mFunctions.CopyFrameBufferToTexture(&texture, cVector2l(1, 2), cVector2l(3, 4), cVector2l(5, 6), false);
  EXPECT_EQ(mDevice.mvCalls,
            (std::vector<tString>{"Textures 2 4", "Texture 14 copy", "Texture 15 copy", "Textures 0 16",
                                  "Copy copy 1,2 3x4 105,56", "Textures 0 16", "Copy copy 1,2 3x4 5,6"}));
  // Texture bindings are not cached: the same texture on the same unit reaches the device each time.
  mDevice.mvCalls.clear();
  EXPECT_TRUE(mFunctions.SetTexture(7, &texture));
  EXPECT_TRUE(mFunctions.SetTexture(7, &texture));
  mFunctions.SetTextureRange(&texture, 7, 7);
  mFunctions.SetTextures(vTextures, 2, 5);
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Texture 7 copy", "Texture 7 copy", "Texture 7 copy", "Textures 2 4"}));

  // Only compared, never used as buffers.
  alignas(16) static char vStandIns[2][16];
  iGpuBufferObject* vBuffers[2] = {reinterpret_cast<iGpuBufferObject*>(vStandIns[0]),
                                   reinterpret_cast<iGpuBufferObject*>(vStandIns[1])};
  const int vOffsets[2] = {0, 256};
  const int vSizes[2] = {128, 64};
  mDevice.mvCalls.clear();
  mFunctions.SetUniformBufferRange(vBuffers, vOffsets, vSizes, 1, 2);
  EXPECT_FALSE(mFunctions.SetUniformBuffer(2, vBuffers[1], 256, 64));
  // A null array empties the slots' buffers and keeps their ranges.
  mFunctions.SetUniformBufferRange(nullptr, nullptr, nullptr, 1, 2);
  EXPECT_FALSE(mFunctions.SetUniformBuffer(2, nullptr, 256, 64));
  EXPECT_TRUE(mFunctions.SetUniformBuffer(1, vBuffers[0], 0, 128));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Uniforms 1 2", "Uniforms 1 2", "Uniform 1 0 128"}));
}

// A new pass forgets what the last one left bound and set: the same scissor rectangle, program,
// vertex buffer, uniform buffer, projection and model matrix reach the device again, while cull
// and scissor switches asked at their defaults do not. A slot's buffer is forgotten but its range
// is not, so a slot emptied with the range it had is no change.
TEST_F(RenderFunctionsStateTest, ANewPassForgetsWhatTheLastLeftBound) {
  int lLive = 0;
  cCountingProgram program("lit", &lLive);
  cCountingVertexBuffer buffer;
  alignas(16) static char vStandIn[16];
  iGpuBufferObject* pUniforms = reinterpret_cast<iGpuBufferObject*>(vStandIn);
  const cMatrixf mtxProjection = cMath::MatrixScale(cVector3f(2, 3, 4));
  const cMatrixf mtxModel = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  const auto Bind = [&] {
    mFunctions.SetScissorRect(cVector2l(10, 10), cVector2l(50, 50), false);
    mFunctions.SetGpuProgram(&program);
    mFunctions.SetVertexBuffer(&buffer);
    mFunctions.SetUniformBuffer(0, pUniforms, 16, 64);
    mFunctions.SetProjectionMatrix(&mtxProjection);
    mFunctions.SetModelMatrix(&mtxModel);
  };
  const std::vector<tString> vBound = {"ScissorRect 110,60 50x50", "Uniform 0 16 64", "Matrix 1", "Matrix 0"};
  Bind();
  EXPECT_TRUE(mFunctions.SetUniformBuffer(1, pUniforms, 32, 8));
  mFunctions.SetCullActive(false);
  mFunctions.SetScissorActive(true);
  EXPECT_EQ(std::vector<tString>(mDevice.mvCalls.begin(), mDevice.mvCalls.begin() + 4), vBound);

  mFunctions.InitRenderState(nullptr, &mTarget, false, false, cVector2l(0, 0), cVector2l(0, 0));
  mDevice.mvCalls.clear();
  Bind();
  EXPECT_EQ(mDevice.mvCalls, vBound);
  EXPECT_EQ(program.mlBinds, 2);
  EXPECT_EQ(buffer.mvCalls, (std::vector<tString>{"bind", "bind"}));
  mDevice.mvCalls.clear();
  EXPECT_FALSE(mFunctions.SetUniformBuffer(1, nullptr, 32, 8));
  EXPECT_FALSE(mFunctions.SetCullActive(true));
  EXPECT_FALSE(mFunctions.SetScissorActive(false));
  EXPECT_TRUE(mDevice.mvCalls.empty());
  EXPECT_EQ(mFunctions.GetScissorPos(), cVector2l(110, 60));
}

// Also writes the flat projections and identity matrices it gets.
class cFlatDevice : public cFullStateDevice {
 public:
  void SetIdentityMatrix(eMatrix aType) override { Add("Identity " + std::to_string(aType)); }
  void SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) override {
    Add("Ortho " + FormatVector2f(avSize.x, avSize.y) + " " + std::to_string(afMin) + " " + std::to_string(afMax));
  }
  void SetOrthoProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax) override {
    Add("OrthoMinMax " + avMin.ToString() + " " + avMax.ToString());
  }
};

// A flat projection, by size or by corners, hands the device its values and sets the device's
// model-view matrix to identity, and forgets the projection and the model matrix: the same model
// matrix and projection handed over again afterwards both reach the device, the model matrix
// alone as the model-view since the view is identity too.
TEST(RenderFunctionsFlatTest, AFlatProjectionSetsTheModelViewToIdentityAndForgetsTheModelMatrixAndTheProjection) {
  cFlatDevice device;
  iRenderFunctions functions;
  functions.SetupRenderFunctions(&device);
  cRenderTarget target;
  functions.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  const cMatrixf mtxModel = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  const cMatrixf mtxProjection = cMath::MatrixScale(cVector3f(2, 3, 4));
  const cMatrixf mtxView = cMath::MatrixRotateY(0.5f);
  const tString sIdentity = "Identity " + std::to_string(eMatrix_ModelView);
  const struct {
    const char* msName;
    std::function<void()> mFlat;
    tString msCall;
    cVector3f mvOrigin;  // where the model's origin (1, 2, 3) lands, x and y
  } vCases[] = {
      // x 0..4 to -1..1, y 2..0 to -1..1.
      {"size", [&] { functions.SetOrthoProjection(cVector2f(4, 2), -10, 10); },
       "Ortho 4.000000 : 2.000000 -10.000000 10.000000", cVector3f(-0.5f, -1, 0)},
      // x -2..2 and y -4..4 to -1..1.
      {"corners", [&] { functions.SetOrthoProjectionMinMax(cVector3f(-2, -4, -10), cVector3f(2, 4, 10)); },
       "OrthoMinMax -2.000000 : -4.000000 : -10.000000 2.000000 : 4.000000 : 10.000000", cVector3f(0.5f, 0.5f, 0)},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    functions.SetViewMatrix(mtxView);
    functions.SetProjectionMatrix(&mtxProjection);
    functions.SetModelMatrix(&mtxModel);
    device.mvCalls.clear();
    c.mFlat();
    EXPECT_EQ(device.mvCalls, (std::vector<tString>{c.msCall, sIdentity}));
    device.mvCalls.clear();
    device.mvMatrices.clear();
    functions.SetModelMatrix(&mtxModel);
    ASSERT_EQ(device.mvCalls, (std::vector<tString>{"Matrix " + std::to_string(eMatrix_ModelView)}));
    EXPECT_TRUE(cMath::MatrixIsEqual(device.mvMatrices[0], mtxModel, 1e-6f));
    const cVector3f vOrigin = cMath::MatrixMul(functions.GetModelViewProjectionMatrix(), cVector3f(0, 0, 0));
    EXPECT_NEAR(vOrigin.x, c.mvOrigin.x, 1e-5f);
    EXPECT_NEAR(vOrigin.y, c.mvOrigin.y, 1e-5f);
    functions.SetProjectionMatrix(&mtxProjection);
    EXPECT_EQ(device.mvCalls.back(), "Matrix " + std::to_string(eMatrix_Projection));
  }
}

// The rectangle already stored is no change: neither form sends it again, switched on or not.
// A new pass under a clip rectangle switches the device's scissor test on again for the clip, as
// the last pass switched it off.
TEST_F(RenderFunctionsStateTest, TheStoredScissorRectangleIsNoChangeAndEachPassSwitchesTheClipsScissorOn) {
  EXPECT_TRUE(mFunctions.SetScissorRect(cVector2l(10, 10), cVector2l(50, 50), true));
  mDevice.mvCalls.clear();
  EXPECT_FALSE(mFunctions.SetScissorRect(cVector2l(10, 10), cVector2l(50, 50), true));
  EXPECT_FALSE(mFunctions.SetScissorRect(cRect2l(10, 10, 50, 50), false));
  EXPECT_TRUE(mDevice.mvCalls.empty());

  cSizedFrameBuffer frameBuffer("fb", cVector2l(400, 300));
  const std::vector<tString> vClipped = {"FrameBuffer fb 0,0 -1x-1", "Scissor 1", "ScissorRect 120,60 50x40"};
  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass);
    mFunctions.InitRenderState(nullptr, &mTarget, false, true, cVector2l(120, 60), cVector2l(50, 40));
    mDevice.mvCalls.clear();
    mFunctions.SetFrameBuffer(&frameBuffer, false, true);
    EXPECT_EQ(mDevice.mvCalls, vClipped);
    mFunctions.ClearClipRect();
  }
}

// Without a clip rectangle a scissor of exactly the whole target is no scissor at all.
TEST_F(RenderFunctionsStateTest, AScissorOfTheWholeTargetSwitchesScissoringOff) {
  cRenderTarget whole;
  whole.mvSize = cVector2l(200, 100);
  mFunctions.InitRenderState(nullptr, &whole, false, false, cVector2l(0, 0), cVector2l(0, 0));
  EXPECT_TRUE(mFunctions.SetScissorRect(cVector2l(10, 10), cVector2l(50, 50), true));
  mDevice.mvCalls.clear();
  EXPECT_FALSE(mFunctions.SetScissorRect(cVector2l(0, 0), cVector2l(200, 100), true));
  EXPECT_EQ(mDevice.mvCalls, (std::vector<tString>{"Scissor 0"}));
  EXPECT_FALSE(mFunctions.GetScissorActive());
  // Without auto-enabling the device hears nothing.
  EXPECT_TRUE(mFunctions.SetScissorRect(cVector2l(10, 10), cVector2l(50, 50), false));
  mDevice.mvCalls.clear();
  EXPECT_FALSE(mFunctions.SetScissorRect(cVector2l(0, 0), cVector2l(200, 100), false));
  EXPECT_TRUE(mDevice.mvCalls.empty());
}

// A render texture that gets its storage clamps at its edges, filters as asked and keeps its
// creation settings; a pass starts from the defaults whatever the last one left.
class cRawTexture : public cTestTexture {
 public:
  using cTestTexture::cTestTexture;
  bool CreateFromRawData(const cVector3l& avSize, ePixelFormat, const unsigned char*) override {
    mvSize = avSize;
    return true;
  }
  void SetCreationFlag(bool abX) override { mbSRGB = abX; }
  void SetMaxLod(float afX) override { mfMaxLod = afX; }
};

class cRawTextureDevice : public cFullStateDevice {
 public:
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage aUsage) override {
    mvUsages.push_back(aUsage);
    return new cRawTexture(1, asName);
  }
  std::vector<eTextureUsage> mvUsages;
};

TEST(RenderFunctionsTextureTest, ARenderTextureWithStorageClampsFiltersAndKeepsItsSettings) {
  cRawTextureDevice device;
  cGraphics graphics(&device, nullptr);
  cGraphicsOwnedFunctions functions(&graphics);
  functions.SetupRenderFunctions(&device);
  test::cLogCapture log;
  iTexture* pTexture = functions.CreateRenderTexture("target", cVector2l(64, 32), ePixelFormat_RGBA,
                                                     eTextureFilter_Nearest, eTextureType_2D, false, true, 3);
  ASSERT_NE(pTexture, nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(pTexture->GetSize(), cVector3l(64, 32, 0));
  EXPECT_EQ(pTexture->GetWrapS(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pTexture->GetFilter(), eTextureFilter_Nearest);
  EXPECT_FALSE(pTexture->GetUseMipMaps());
  EXPECT_TRUE(pTexture->GetCreationFlag());
  EXPECT_FLOAT_EQ(pTexture->GetMaxLod(), 3.0f);
  // -1 leaves the level alone.
  iTexture* pPlain = functions.CreateRenderTexture("plain", cVector2l(8, 8), ePixelFormat_RGBA,
                                                   eTextureFilter_Trilinear, eTextureType_2D, true, false, -1);
  ASSERT_NE(pPlain, nullptr);
  EXPECT_FLOAT_EQ(pPlain->GetMaxLod(), 1000.0f);
  EXPECT_EQ(pPlain->GetFilter(), eTextureFilter_Trilinear);
  EXPECT_EQ(device.mvUsages, (std::vector<eTextureUsage>{eTextureUsage_RenderTarget, eTextureUsage_RenderTarget}));
  EXPECT_FALSE(pPlain->GetCreationFlag());
  graphics.DestroyTexture(pTexture);
  graphics.DestroyTexture(pPlain);

  functions.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  functions.SetDepthTestActive(false);
  functions.SetCullMode(eCullMode_Clockwise, false);
  functions.SetChannelMode(eMaterialChannelMode_A, -1);
  functions.SetBlendMode(eMaterialBlendMode_Alpha);
  functions.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  device.mvCalls.clear();
  EXPECT_FALSE(functions.SetDepthTestActive(true));
  EXPECT_FALSE(functions.SetCullMode(eCullMode_CounterClockwise, false));
  EXPECT_FALSE(functions.SetChannelMode(eMaterialChannelMode_RGBA, -1));
  EXPECT_FALSE(functions.SetDepthWriteActive(true));
  EXPECT_FALSE(functions.SetStencilActive(false));
  EXPECT_FALSE(functions.SetDepthTestFunc(eDepthTestFunc_LessOrEqual));
  EXPECT_TRUE(functions.SetBlendMode(eMaterialBlendMode_Alpha));
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"Blend 1", "BlendFunc 6 7 0"}));
}

// Every line the frame log writes for these operations, addresses printed as numbers.
TEST_F(RenderFunctionsStateTest, TheFrameLogNamesProgramsBuffersFrameBuffersCopiesAndMatrices) {
  auto address = [](const void* apX) { return std::to_string(static_cast<int>(reinterpret_cast<uintptr_t>(apX))); };
  int lLive = 0;
  cCountingProgram program("lit", &lLive);
  cCountingVertexBuffer buffer;
  cTestTexture texture(1, "albedo");
  cSizedFrameBuffer frameBuffer("gbuffer", cVector2l(400, 300));
  const cMatrixf mtxA(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const cMatrixf mtxB = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  char vRows[512];
  std::snprintf(vRows, sizeof(vRows), "[%f : %f : %f : %f] [%f : %f : %f : %f] [%f : %f : %f : %f] [%f : %f : %f : %f]",
                1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0);
  const tString sBracketed = vRows;
  EXPECT_EQ(ToBracketedString(mtxA), sBracketed);
  EXPECT_EQ(FormatVector2f(1.5f, -2), "1.500000 : -2.000000");

  test::cLogCapture log;
  mFunctions.InitRenderState(nullptr, &mTarget, true, true, cVector2l(120, 60), cVector2l(50, 40));
  const struct {
    std::function<void()> mAction;
    std::vector<std::string> mvLines;
  } vCases[] = {
      {[&] { mFunctions.SetGpuProgram(&program); }, {"  Setting gpu program " + address(&program) + " : 'lit'\n"}},
      {[&] { mFunctions.SetGpuProgram(nullptr); }, {"  Setting gpu program NULL\n"}},
      {[&] { mFunctions.SetTexture(2, &texture); },
       {"  Setting texture unit: 2, " + address(&texture) + ", 'albedo'\n"}},
      {[&] { mFunctions.SetTextureRange(&texture, 4, 5); },
       {"  Setting texture unit: 4, " + address(&texture) + "/'albedo'\n",
        "  Setting texture unit: 5, " + address(&texture) + "/'albedo'\n"}},
      {[&] { mFunctions.SetVertexBuffer(&buffer); }, {"  Setting vertex buffer: " + address(&buffer) + "\n"}},
      {[&] { mFunctions.DrawCurrent(); }, {"   Drawing vertex buffer\n"}},
      {[&] { mFunctions.DrawCurrentInstanced(3); }, {"   Drawing 3 instance of vertex buffer\n"}},
      {[&] { mFunctions.SetVertexBuffer(nullptr); }, {"  Setting vertex buffer: NULL\n"}},
      {[&] { mFunctions.SetFrameBuffer(&frameBuffer, true, true); },
       {" Setting FrameBuffer " + address(&frameBuffer) + " 'gbuffer', pos: 100,50 size: 200x100\n",
        "  Setting scissor active: 1\n", "  Setting scissor rect: 120, 60, 50x40\n"}},
      {[&] { mFunctions.SetFrameBuffer(nullptr, false, false); },
       {" Setting FrameBuffer 0 '', default size\n", "  Setting scissor active: 0\n"}},
      {[&] { mFunctions.ClearFrameBuffer(eClearFrameBufferFlag_Color, true); },
       {" Clearing portion of frame buffer. Pos: 120,60 Size: 50x40\n"}},
      {[&] { mFunctions.ClearClipRect(); }, {"  Setting scissor active: 0\n"}},
      {[&] { mFunctions.CopyFrameBufferToTexture(&texture, cVector2l(1, 2), cVector2l(3, 4), cVector2l(5, 6), true); },
       {" Copying current to texture 'albedo' (" + address(&texture) +
        "). Pos: 1:2 Size: 3x4 TextureOffset: 105:56\n"}},
      {[&] { mFunctions.SetProjectionMatrix(&mtxA); },
       {" Setting projection matrix: " + address(&mtxA) + "  " + sBracketed + ".\n"}},
      {[&] { mFunctions.SetViewMatrix(mtxB); }, {std::string("  Setting view matrix: ") + mtxB.ToString() + "\n"}},
      {[&] { mFunctions.SetMatrix(mtxB); }, {std::string("  Setting model matrix: ") + mtxB.ToString() + "\n"}},
      {[&] { mFunctions.SetModelMatrix(&mtxB); },
       {"  Setting model matrix: " + address(&mtxB) + " / " + mtxB.ToString() + "\n"}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mvLines.front());
    log.Clear();
    c.mAction();
    EXPECT_EQ(log.Lines(), c.mvLines);
  }
}

// Also writes the ortho projections, depth writes and texture bindings it gets.
class cCallbackDevice : public cStateDevice {
 public:
  void SetDepthWriteActive(bool abX) override { Add("DepthWrite " + B(abX)); }
  void SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) override {
    Add("Ortho " + std::to_string(avSize.x) + "x" + std::to_string(avSize.y) + " " + std::to_string(afMin) + " " +
        std::to_string(afMax));
  }
  void SetTexture(unsigned int alUnit, iTexture*) override { Add("Texture " + std::to_string(alUnit)); }
};

class cBareRenderer : public iRenderer {
 public:
  explicit cBareRenderer(iLowLevelGraphics* apDevice) : iRenderer("bare", nullptr, nullptr, nullptr) {
    SetupRenderFunctions(apDevice);
  }
};

// What a renderer's callbacks are given forwards to its render functions: the cull mode respects
// a mirroring frustum, a channel mode covers all four targets, a frame buffer applies the clip
// rectangle, the flat projection defaults to a size of 1 from -100 to 100, a texture range ends
// at unit 15 unless told otherwise, and the model-view matrix is the view's.
TEST(RendererCallbackFunctionsTest, CallbacksReachTheRendersFunctionsAsTheyAreListed) {
  cCallbackDevice device;
  cRenderTarget target;
  cFrustum frustum;
  frustum.SetInvertsCullMode(true);
  cBareRenderer renderer(&device);
  cRendererCallbackFunctions functions(&renderer);
  renderer.InitRenderState(nullptr, &target, false, true, cVector2l(10, 20), cVector2l(30, 40));
  renderer.SetFrustum(&frustum);
  EXPECT_EQ(functions.GetLowLevelGfx(), &device);
  EXPECT_EQ(functions.GetRenderer(), &renderer);

  device.mvCalls.clear();
  EXPECT_TRUE(functions.SetDepthTest(false));
  EXPECT_TRUE(functions.SetDepthWrite(false));
  // Counter-clockwise through the mirror is clockwise, which the frustum set already.
  EXPECT_FALSE(functions.SetCullMode(eCullMode_CounterClockwise));
  EXPECT_TRUE(functions.SetChannelMode(eMaterialChannelMode_A));
  functions.SetFrameBuffer(nullptr);
  functions.SetFlatProjection();
  functions.SetTextureRange(nullptr, 14);
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"DepthTest 0", "DepthWrite 0", "ColorWrite 0001 -1",
                                                  "FrameBuffer screen 0,0 -1x-1", "Scissor 1",
                                                  "ScissorRect 10,20 30x40", "Ortho 1.000000x1.000000 -100.000000 100.000000",
                                                  "CullMode 1", "Texture 14", "Texture 15"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(renderer.GetChannelMode(i), eMaterialChannelMode_A) << i;

  const cMatrixf mtxView = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  functions.SetModelViewMatrix(mtxView);
  EXPECT_TRUE(cMath::MatrixIsEqual(renderer.GetModelViewMatrix(), mtxView, 1e-6f));
}

// Also writes the depth function, cull and stencil switches and the flat projections it gets.
class cForwardDevice : public cFullStateDevice {
 public:
  void SetDepthTestFunc(eDepthTestFunc aFunc) override { Add("DepthFunc " + std::to_string(aFunc)); }
  void SetCullActive(bool abX) override { Add("CullActive " + B(abX)); }
  void SetStencilActive(bool abX) override { Add("Stencil " + B(abX)); }
  void SetIdentityMatrix(eMatrix aType) override { Add("Identity " + std::to_string(aType)); }
  void SetOrthoProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax) override {
    Add("OrthoMinMax " + std::to_string(avMin.x) + " " + std::to_string(avMax.y));
  }
};

// The callbacks the test above leaves out reach the operation they are listed with: each switch
// and mode with its answer, the scissor rectangle in both forms (switching scissoring on), the
// program, a texture unit, a vertex buffer drawn with the defaults (every index of the buffer's
// own draw type), a model matrix, a wire frame, the flat projection by corners and the frustum's
// projection after it, a clear of the target's portion and a quad with the whole texture.
TEST(RendererCallbackFunctionsTest, TheRestOfTheCallbacksReachTheirOperations) {
  cForwardDevice device;
  cRenderTarget target;
  target.mvPos = cVector2l(100, 50);
  target.mvSize = cVector2l(200, 100);
  cFrustum frustum;
  cBareRenderer renderer(&device);
  cRendererCallbackFunctions functions(&renderer);
  renderer.InitRenderState(&frustum, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  renderer.SetFrustum(&frustum);
  int lLive = 0;
  cCountingProgram program("lit", &lLive);
  cCountingVertexBuffer buffer;
  buffer.SetFloats(eVertexBufferElement_Position, 4, {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1});
  buffer.mvIndices = {0, 1, 2};

  device.mvCalls.clear();
  EXPECT_TRUE(functions.SetDepthTestFunc(eDepthTestFunc_Greater));
  EXPECT_FALSE(functions.SetDepthTestFunc(eDepthTestFunc_Greater));
  EXPECT_TRUE(functions.SetCullActive(false));
  EXPECT_TRUE(functions.SetStencilActive(true));
  EXPECT_TRUE(functions.SetScissorRect(cVector2l(10, 10), cVector2l(20, 20)));
  EXPECT_TRUE(functions.SetScissorRect(cRect2l(5, 5, 10, 10)));
  EXPECT_FALSE(functions.SetScissorActive(true));
  EXPECT_TRUE(functions.SetScissorActive(false));
  EXPECT_TRUE(functions.SetBlendMode(eMaterialBlendMode_Alpha));
  EXPECT_TRUE(functions.SetProgram(&program));
  EXPECT_FALSE(functions.SetProgram(&program));
  functions.SetTexture(3, nullptr);
  EXPECT_EQ(device.mvCalls,
            (std::vector<tString>{"DepthFunc 3", "CullActive 0", "Stencil 1", "Scissor 1", "ScissorRect 110,60 20x20",
                                  "ScissorRect 105,55 10x10", "Scissor 0", "Blend 1",
                                  "BlendFunc " + std::to_string(eBlendFunc_SrcAlpha) + " " +
                                      std::to_string(eBlendFunc_OneMinusSrcAlpha) + " " + std::to_string(eBlendOp_Add),
                                  "Texture 3 none"}));
  EXPECT_EQ(program.mlBinds, 1);

  functions.SetVertexBuffer(&buffer);
  functions.DrawCurrent();
  EXPECT_EQ(buffer.mvCalls, (std::vector<tString>{"bind", "draw " + std::to_string(eVertexBufferDrawType_LastEnum) +
                                                              " 0 -1"}));

  device.mvCalls.clear();
  device.mvMatrices.clear();
  const cMatrixf mtxModel = cMath::MatrixTranslate(cVector3f(4, 5, 6));
  functions.SetMatrix(const_cast<cMatrixf*>(&mtxModel));
  ASSERT_EQ(device.mvCalls, (std::vector<tString>{"Matrix " + std::to_string(eMatrix_ModelView)}));
  EXPECT_TRUE(cMath::MatrixIsEqual(device.mvMatrices[0], mtxModel, 1e-6f));

  functions.DrawWireFrame(&buffer, cColor(0, 1, 0, 1));
  ASSERT_EQ(device.mvLines.size(), 3u);
  EXPECT_EQ(device.mvLines[0].mvBegin, cVector3f(0, 0, 0));
  EXPECT_EQ(device.mvLines[0].mvEnd, cVector3f(1, 0, 0));

  device.mvCalls.clear();
  functions.SetFlatProjectionMinMax(cVector3f(-2, -3, -4), cVector3f(2, 3, 4));
  // The box from the min to the max corner spans -1..1 on x and y, with nothing before it.
  for (float fSide : {-1.0f, 1.0f}) {
    const cVector3f vCorner =
        cMath::MatrixMul(renderer.GetModelViewProjectionMatrix(), cVector3f(2 * fSide, 3 * fSide, 0));
    EXPECT_NEAR(vCorner.x, fSide, 1e-5f);
    EXPECT_NEAR(vCorner.y, fSide, 1e-5f);
  }
  EXPECT_TRUE(cMath::MatrixIsEqual(renderer.GetModelViewMatrix(), cMatrixf_Identity, 1e-6f));
  functions.SetNormalFrustumProjection();
  functions.SetNormalFrustumProjection();
  functions.ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
  functions.DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1));
  EXPECT_EQ(device.mvCalls,
            (std::vector<tString>{"OrthoMinMax -2.000000 3.000000", "Identity " + std::to_string(eMatrix_ModelView),
                                  "Matrix " + std::to_string(eMatrix_Projection), "Scissor 1",
                                  "ScissorRect 100,50 200x100", "Clear " + std::to_string(eClearFrameBufferFlag_Color),
                                  "Scissor 0", "Quad 0.000000 1.000000"}));
}


// Under a clip rectangle a frame buffer that does not apply it leaves the device's scissor test
// alone unless the clip had switched it on: it goes off once, and the next frame buffer that
// applies the clip switches it on and sets the rectangle again, since it was off in between.
TEST_F(RenderFunctionsStateTest, AFrameBufferWithoutTheClipSwitchesTheScissorOffOnlyWhenTheClipHadItOn) {
  cSizedFrameBuffer frameBuffer("fb", cVector2l(400, 300));
  mFunctions.InitRenderState(nullptr, &mTarget, false, true, cVector2l(120, 60), cVector2l(50, 40));
  const tString sBind = "FrameBuffer fb 0,0 -1x-1";
  const struct {
    bool mbApplyClip;
    std::vector<tString> mvCalls;
  } vSteps[] = {
      {false, {sBind}},
      {true, {sBind, "Scissor 1", "ScissorRect 120,60 50x40"}},
      {true, {sBind}},
      {false, {sBind, "Scissor 0"}},
      {false, {sBind}},
      {true, {sBind, "Scissor 1", "ScissorRect 120,60 50x40"}},
  };
  for (size_t i = 0; i < std::size(vSteps); ++i) {
    SCOPED_TRACE(i);
    mDevice.mvCalls.clear();
    mFunctions.SetFrameBuffer(&frameBuffer, false, vSteps[i].mbApplyClip);
    EXPECT_EQ(mDevice.mvCalls, vSteps[i].mvCalls);
  }
}

// Bad arguments reach neither the device nor memory they do not own: a null projection after a
// real one is no change (the real one stays cached, so handing it again sends nothing), a texture
// range ending before it starts binds nothing, and a wire frame from a negative first index
// starts at the first, while one without positions draws nothing and still gives its arrays up.
TEST_F(RenderFunctionsStateTest, NullProjectionsBackwardRangesAndWireFramesWithoutPositionsChangeNothing) {
  const cMatrixf mtxProjection = cMath::MatrixScale(cVector3f(2, 3, 4));
  mFunctions.SetProjectionMatrix(&mtxProjection);
  mDevice.mvCalls.clear();
  mFunctions.SetProjectionMatrix(nullptr);
  mFunctions.SetProjectionMatrix(&mtxProjection);
  EXPECT_TRUE(mFunctions.GetProjectionMatrixForRender() == mtxProjection);
  iTexture* vTextures[2] = {};
  mFunctions.SetTextures(vTextures, 5, 4);
  EXPECT_TRUE(mDevice.mvCalls.empty());

  test::cTestVertexBuffer buffer;
  buffer.SetFloats(eVertexBufferElement_Position, 4, {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1});
  buffer.mvIndices = {0, 1, 2};
  mFunctions.DrawWireFrame(&buffer, cColor(1, 1, 1, 1), -3, 3);
  ASSERT_EQ(mDevice.mvLines.size(), 3u);
  EXPECT_EQ(mDevice.mvLines[0].mvBegin, cVector3f(0, 0, 0));
  EXPECT_EQ(mDevice.mvLines[0].mvEnd, cVector3f(1, 0, 0));

  cReleasingVertexBuffer bare(true, &mDevice.mvLines);
  bare.mvIndices = {0, 1, 2};
  mDevice.mvLines.clear();
  mFunctions.DrawWireFrame(&bare, cColor(1, 1, 1, 1));
  EXPECT_TRUE(mDevice.mvLines.empty());
  EXPECT_EQ(bare.mvCalls, (std::vector<tString>{"read back at 0", "drop at 0"}));
}

}  // namespace
}  // namespace vyke
