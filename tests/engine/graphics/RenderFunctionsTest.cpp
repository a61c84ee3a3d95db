#include "engine/graphics/RenderFunctions.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "tests/support/LogCapture.h"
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
      {[&] { mFunctions.SetDepthTestFunc(static_cast<eDepthTestFunc>(42)); }, {"  Setting depth func: Unknown\n"}},
      {[&] { mFunctions.SetCullMode(eCullMode_Clockwise, false); }, {"  Setting cull mode: Clockwise\n"}},
      {[&] { mFunctions.SetCullMode(eCullMode_CounterClockwise, false); }, {"  Setting cull mode: CounterClockwise\n"}},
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

}  // namespace
}  // namespace vyke
