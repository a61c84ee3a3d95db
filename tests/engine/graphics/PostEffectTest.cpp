#include "engine/graphics/PostEffect.h"

#include <gtest/gtest.h>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

class cQuadDevice : public cRecordingLowLevelGraphics {
 public:
  void SetTexture(unsigned int alUnit, iTexture* apTexture) override {
    if (alUnit == 0) mpUnit0 = apTexture;
  }
  void DrawQuadRectUVColor(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                           const cVector2f& avMaxUV, const cColor& aColor) override {
    ++mlQuads;
    mpQuadTexture = mpUnit0;
    mvQuadPos = avPos;
    mvQuadSize = avSize;
    mvMinUV = avMinUV;
    mvMaxUV = avMaxUV;
    mQuadColor = aColor;
  }
  void SetScissorActive(bool abX) override { mvCalls.push_back(abX ? "Scissor 1" : "Scissor 0"); }
  void SetBlendActive(bool abX) override { mvCalls.push_back(abX ? "Blend 1" : "Blend 0"); }
  void SetScissorRect(const cVector2l& avPos, const cVector2l& avSize) override {
    mvCalls.push_back("ScissorRect " + std::to_string(avPos.x) + "," + std::to_string(avPos.y) + " " +
                      std::to_string(avSize.x) + "x" + std::to_string(avSize.y));
  }
  const cVector2l& GetScreenSizeInt() override { return mvScreen; }
  std::vector<tString> mvCalls;
  cVector2l mvScreen = cVector2l(640, 480);
  iTexture* mpUnit0 = nullptr;
  iTexture* mpQuadTexture = nullptr;
  int mlQuads = 0;
  cVector3f mvQuadPos = cVector3f(-1, -1, -1);
  cVector2f mvQuadSize = cVector2f(-1, -1);
  cVector2f mvMinUV, mvMaxUV;
  cColor mQuadColor = cColor(0, 0, 0, 0);
};

class cNullParams : public iPostEffectParams {
 public:
  cNullParams() : iPostEffectParams("Test") {}
  void CopyTo(iPostEffectParams*) override {}
  void LoadFrom(iPostEffectParams*) override {}
};

// Draws into a buffer of its own, or into the output the chain gives it.
class cOwnBufferEffect : public iPostEffect {
 public:
  cOwnBufferEffect(cGraphics* apGraphics, iTexture* apOwnTexture, bool abUseOutput)
      : iPostEffect(apGraphics, nullptr, nullptr), mpOwnTexture(apOwnTexture), mbUseOutput(abUseOutput) {}
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture*, iFrameBuffer*) override {
    if (mbUseOutput) SetOutputFrameBuffer(nullptr);
    return mpOwnTexture;
  }

 private:
  cNullParams mParams;
  iTexture* mpOwnTexture;
  bool mbUseOutput;
};

TEST(PostEffectTest, TheLastEffectOfAChainEndsWithItsImageInTheFinalTarget) {
  cQuadDevice device;
  cGraphics graphics(&device, nullptr);
  cPostEffectComposite composite(&graphics);
  composite.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  // Only compared, never used as a texture.
  alignas(16) static char vTextureStandIn[16];
  iTexture* pOwn = reinterpret_cast<iTexture*>(vTextureStandIn);

  cOwnBufferEffect middle(&graphics, pOwn, false);
  EXPECT_EQ(middle.Render(&composite, nullptr, nullptr, false), pOwn);
  EXPECT_EQ(device.mlQuads, 0);

  cOwnBufferEffect last(&graphics, pOwn, false);
  EXPECT_EQ(last.Render(&composite, nullptr, nullptr, true), pOwn);
  ASSERT_EQ(device.mlQuads, 1);
  // Blending off, the final target bound (the screen here) and the scissor over all of it.
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"Blend 0", "ScissorRect 0,0 640x480"}));
  EXPECT_FALSE(composite.GetScissorActive());
  EXPECT_EQ(device.mpQuadTexture, pOwn);
  // V is inverted: the copy runs from (0, 1) to (1, 0), one white quad over the whole target.
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 1));
  EXPECT_EQ(device.mvMaxUV, cVector2f(1, 0));
  EXPECT_EQ(device.mvQuadPos, cVector3f(0, 0, 0));
  EXPECT_EQ(device.mvQuadSize, cVector2f(1, 1));
  EXPECT_EQ(device.mQuadColor, cColor(1, 1, 1, 1));

  cOwnBufferEffect direct(&graphics, pOwn, true);
  direct.Render(&composite, nullptr, nullptr, true);
  EXPECT_EQ(device.mlQuads, 1);
}

// A frame buffer that only has a size.
class cSizedFrameBuffer : public iFrameBuffer {
 public:
  explicit cSizedFrameBuffer(const cVector2l& avSize) : iFrameBuffer("Sized", nullptr) { mvSize = avSize; }
  void SetTexture2D(int, iTexture*, int) override {}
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

// Notes which frame buffer the chain binds.
class cBindingQuadDevice : public cQuadDevice {
 public:
  void SetCurrentFrameBuffer(iFrameBuffer* apFrameBuffer, const cVector2l&, const cVector2l&) override {
    mpBound = apFrameBuffer;
  }
  iFrameBuffer* mpBound = nullptr;
};

// The copy of the last effect's image goes into the target's own frame buffer, with the scissor
// over the whole of that buffer (not the target's rectangle inside it).
TEST(PostEffectTest, TheLastEffectsCopyCoversTheWholeOfATargetFrameBuffer) {
  cBindingQuadDevice device;
  cGraphics graphics(&device, nullptr);
  cPostEffectComposite composite(&graphics);
  composite.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  cSizedFrameBuffer buffer(cVector2l(256, 128));
  cRenderTarget target;
  target.mpFrameBuffer = &buffer;
  target.mvPos = cVector2l(10, 20);
  target.mvSize = cVector2l(100, 50);
  composite.SetFinalTarget(target);
  alignas(16) static char vTextureStandIn[16];
  iTexture* pOwn = reinterpret_cast<iTexture*>(vTextureStandIn);

  cOwnBufferEffect last(&graphics, pOwn, false);
  EXPECT_EQ(last.Render(&composite, nullptr, nullptr, true), pOwn);
  ASSERT_EQ(device.mlQuads, 1);
  EXPECT_EQ(device.mpBound, &buffer);
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"Blend 0", "ScissorRect 0,0 256x128"}));
  EXPECT_FALSE(composite.GetScissorActive());
  EXPECT_EQ(device.mpQuadTexture, pOwn);
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 1));
  EXPECT_EQ(device.mvMaxUV, cVector2f(1, 0));
}

// Asks for the chain's output and draws one quad into it.
class cOutputEffect : public iPostEffect {
 public:
  cOutputEffect(cGraphics* apGraphics, iPostEffectType* apType) : iPostEffect(apGraphics, nullptr, apType) {}
  tString GetScriptableClassName() const override { return "cOutputEffect"; }
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return nullptr; }
  iTexture* RenderEffect(iTexture* apInput, iFrameBuffer*) override {
    SetOutputFrameBuffer(nullptr);
    DrawQuad(cVector3f(0.25f, 0.5f, 0), cVector2f(0.5f, 0.25f), 7, false);
    return apInput;
  }
};

TEST(PostEffectTest, TheLastEffectDrawsStraightIntoTheFinalTargetUnderItsScissor) {
  cQuadDevice device;
  cGraphics graphics(&device, nullptr);
  cPostEffectComposite composite(&graphics);
  composite.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  cRenderTarget target;
  target.mvPos = cVector2l(10, 20);
  target.mvSize = cVector2l(100, 50);
  composite.SetFinalTarget(target);

  cOutputEffect effect(&graphics, nullptr);
  EXPECT_TRUE(effect.IsActive());
  EXPECT_FALSE(effect.IsDisabled());
  effect.Render(&composite, nullptr, nullptr, true);
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"Scissor 1", "ScissorRect 10,20 100x50"}));
  // The quad spans the composite's UV scale for its target, V not inverted, white, where the
  // effect put it; the third argument changes nothing.
  const cVector2f vScale = composite.GetFinalTargetUVScale();
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 1 - vScale.y));
  EXPECT_EQ(device.mvMaxUV, cVector2f(vScale.x, 1));
  EXPECT_EQ(device.mvQuadPos, cVector3f(0.25f, 0.5f, 0));
  EXPECT_EQ(device.mvQuadSize, cVector2f(0.5f, 0.25f));
  EXPECT_EQ(device.mQuadColor, cColor(1, 1, 1, 1));

  // A target of the whole screen takes the screen's size; an effect in the middle of the chain
  // draws with UV scale 1 and touches no scissor.
  target.mvPos = cVector2l(0, 0);
  target.mvSize = cVector2l(-1, -1);
  composite.SetFinalTarget(target);
  composite.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  device.mvCalls.clear();
  effect.Render(&composite, nullptr, nullptr, true);
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"Scissor 1", "ScissorRect 0,0 640x480"}));
  composite.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  device.mvCalls.clear();
  effect.Render(&composite, nullptr, nullptr, false);
  EXPECT_TRUE(device.mvCalls.empty());
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 0));
  EXPECT_EQ(device.mvMaxUV, cVector2f(1, 1));

  // The saved members: mbDisabled, then mbActive, a byte each, under the effect's class name.
  tMemberVarInfoList lstVars;
  effect.AddScriptableMemberVars(lstVars, 0);
  ASSERT_EQ(lstVars.size(), 2u);
  EXPECT_EQ(lstVars.front().msName, "mbDisabled");
  EXPECT_EQ(lstVars.back().msName, "mbActive");
  EXPECT_EQ(lstVars.front().mlSize, 1u);
  EXPECT_EQ(lstVars.back().mlSize, 1u);
}

// Draws into the buffer it is given, through the chain's output.
class cIntermediateEffect : public iPostEffect {
 public:
  cIntermediateEffect(cGraphics* apGraphics, iFrameBuffer* apOutput)
      : iPostEffect(apGraphics, nullptr, nullptr), mpOutput(apOutput) {}
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return nullptr; }
  iTexture* RenderEffect(iTexture* apInput, iFrameBuffer*) override {
    SetOutputFrameBuffer(mpOutput);
    DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, false);
    return apInput;
  }

 private:
  iFrameBuffer* mpOutput;
};

// In the middle of a chain the effect draws into its own intermediate buffer over all of it; last,
// the same effect draws into the final target's buffer instead, under the target's scissor.
TEST(PostEffectTest, AnEffectInTheMiddleDrawsIntoTheBufferItNamesAndTheLastIntoTheTarget) {
  cBindingQuadDevice device;
  cGraphics graphics(&device, nullptr);
  cPostEffectComposite composite(&graphics);
  composite.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  cSizedFrameBuffer intermediate(cVector2l(64, 64)), finalBuffer(cVector2l(256, 128));
  cRenderTarget target;
  target.mpFrameBuffer = &finalBuffer;
  target.mvPos = cVector2l(8, 4);
  target.mvSize = cVector2l(128, 64);
  composite.SetFinalTarget(target);
  cIntermediateEffect effect(&graphics, &intermediate);
  device.mvCalls.clear();

  effect.Render(&composite, nullptr, nullptr, false);
  EXPECT_EQ(device.mpBound, &intermediate);
  EXPECT_TRUE(device.mvCalls.empty());
  EXPECT_EQ(device.mlQuads, 1);
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 0));
  EXPECT_EQ(device.mvMaxUV, cVector2f(1, 1));

  composite.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  device.mvCalls.clear();
  effect.Render(&composite, nullptr, nullptr, true);
  EXPECT_EQ(device.mpBound, &finalBuffer);
  EXPECT_EQ(device.mvCalls, (std::vector<tString>{"Scissor 1", "ScissorRect 8,4 128x64"}));
  // One quad, drawn by the effect itself: no copy follows.
  EXPECT_EQ(device.mlQuads, 2);
  const cVector2f vScale = composite.GetFinalTargetUVScale();
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 1 - vScale.y));
  EXPECT_EQ(device.mvMaxUV, cVector2f(vScale.x, 1));
}

// Notes the state changes that reach the device, in order.
class cStateDevice : public cRecordingLowLevelGraphics {
 public:
  void SetColorWriteActive(bool abR, bool abG, bool abB, bool abA, int alTarget) override {
    mvCalls.push_back("color write " + std::to_string(abR) + std::to_string(abG) + std::to_string(abB) +
                      std::to_string(abA) + " " + std::to_string(alTarget));
  }
  void SetCullActive(bool abX) override { mvCalls.push_back(abX ? "cull on" : "cull off"); }
  void SetCullMode(eCullMode aMode) override { mvCalls.push_back("cull mode " + std::to_string(aMode)); }
  void SetDepthTestActive(bool abX) override { mvCalls.push_back(abX ? "depth test on" : "depth test off"); }
  void SetDepthWriteActive(bool abX) override { mvCalls.push_back(abX ? "depth write on" : "depth write off"); }
  void SetDepthTestFunc(eDepthTestFunc aFunc) override { mvCalls.push_back("depth func " + std::to_string(aFunc)); }
  void SetTexture(unsigned int alUnit, iTexture* apTexture) override {
    mvCalls.push_back("texture " + std::to_string(alUnit) + (apTexture ? " set" : " none"));
  }
  void SetBlendActive(bool abX) override { mvCalls.push_back(abX ? "blend on" : "blend off"); }
  void SetScissorActive(bool abX) override { mvCalls.push_back(abX ? "scissor on" : "scissor off"); }
  void SetScissorRect(const cVector2l& avPos, const cVector2l& avSize) override {
    mvCalls.push_back("scissor rect " + std::to_string(avPos.x) + "," + std::to_string(avPos.y) + " " +
                      std::to_string(avSize.x) + "x" + std::to_string(avSize.y));
  }
  const cVector2l& GetScreenSizeInt() override { return mvScreen; }
  std::vector<tString> mvCalls;
  cVector2l mvScreen = cVector2l(640, 480);
};

// With nothing active the chain draws nothing, but still sets its state for the effects (all
// colour channels, back faces culled counter-clockwise, no depth, no textures) and ends by
// turning blending and the scissor test off with the rectangle back on the whole screen. A
// null input does nothing at all.
TEST(PostEffectCompositeTest, AChainWithNothingActiveStillSetsAndEndsItsState) {
  cStateDevice device;
  cGraphics graphics(&device, nullptr);
  cPostEffectComposite composite(&graphics);
  cOwnBufferEffect inactive(&graphics, nullptr, false);
  inactive.SetActive(false);
  composite.AddPostEffect(&inactive, 0);
  EXPECT_FALSE(composite.HasActiveEffects());
  cTestTexture input(1, "input", cVector3l(64, 32, 1));
  cRenderTarget target;

  composite.Render(0.02f, nullptr, nullptr, &target);
  EXPECT_TRUE(device.mvCalls.empty());

  composite.Render(0.02f, nullptr, &input, &target);
  std::vector<tString> vExpected = {"color write 1111 -1",
                                    "cull on",
                                    "cull mode " + std::to_string(eCullMode_CounterClockwise),
                                    "depth test off",
                                    "depth write off",
                                    "depth func " + std::to_string(eDepthTestFunc_LessOrEqual)};
  for (int i = 0; i < 16; ++i) vExpected.push_back("texture " + std::to_string(i) + " none");
  vExpected.insert(vExpected.end(), {"blend off", "scissor off", "scissor rect 0,0 640x480"});
  EXPECT_EQ(device.mvCalls, vExpected);
  EXPECT_FLOAT_EQ(composite.GetCurrentFrameTime(), 0.02f);
  composite.RemovePostEffect(&inactive);
}

class cNamedType : public iPostEffectType {
 public:
  explicit cNamedType(const tString& asName) : iPostEffectType(asName, nullptr, nullptr) {}
  iPostEffect* CreatePostEffect(iPostEffectParams*) override { return nullptr; }
  void CreateGpuPrograms() override {}
  void DestroyGpuPrograms() override {}
  iPostEffectParams* GetDefaultParams() override { return nullptr; }
};

class cTypedEffect : public iPostEffect {
 public:
  cTypedEffect(cGraphics* apGraphics, iPostEffectType* apType) : iPostEffect(apGraphics, nullptr, apType) {}
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return nullptr; }
  iTexture* RenderEffect(iTexture* apInput, iFrameBuffer*) override { return apInput; }
};

TEST(PostEffectCompositeTest, LooksUpByIndexAndTypeWithinTheList) {
  cQuadDevice device;
  cGraphics graphics(&device, nullptr);
  cPostEffectComposite composite(&graphics);
  cNamedType toneType("ToneMapping"), blurType("RadialBlur");
  cTypedEffect blur(&graphics, &blurType), tone0(&graphics, &toneType), tone1(&graphics, &toneType);
  tone0.SetActive(false);
  EXPECT_FALSE(composite.HasActiveEffects());
  EXPECT_EQ(composite.GetPostEffectFromType("ToneMapping"), nullptr);

  composite.AddPostEffect(nullptr, 0);
  composite.AddPostEffect(&blur, 0);
  composite.AddPostEffect(&tone0, -100);
  composite.AddPostEffect(&tone1, 50);
  ASSERT_EQ(composite.GetPostEffectNum(), 3);
  // The earliest added of the type, though it is switched off; names compare with case.
  EXPECT_EQ(composite.GetPostEffectFromType("ToneMapping"), &tone0);
  EXPECT_EQ(composite.GetPostEffectFromType("tonemapping"), nullptr);
  EXPECT_EQ(composite.GetPostEffect(2), &tone1);

  // Scripts can pass any index: outside the list the answer is null with an error, not a read
  // past the end.
  for (int lIdx : {-1, 3, 1000}) {
    test::cLogCapture capture;
    EXPECT_EQ(composite.GetPostEffect(lIdx), nullptr) << lIdx;
    EXPECT_EQ(capture.CountContaining("outside the composite"), 1) << lIdx;
  }

  blur.SetDisabled(true);
  tone1.SetActive(false);
  EXPECT_FALSE(composite.HasActiveEffects());
  tone1.SetActive(true);
  EXPECT_TRUE(composite.HasActiveEffects());
}

// Run by a chain whose target is a part of the screen smaller than the input, the last effect
// draws straight into the target with the target's share of the input as its UV extent: a target
// of 128 x 64 over a 256 x 256 input spans UVs (0, 1 - 0.25) to (0.5, 1). In the middle of the
// same chain it draws over the whole of its buffer again.
TEST(PostEffectTest, TheLastEffectTakesTheChainsUvScaleForASmallerTarget) {
  cQuadDevice device;
  cGraphics graphics(&device, nullptr);
  cPostEffectComposite composite(&graphics);
  cTestTexture input(1, "input", cVector3l(256, 256, 1));
  cRenderTarget target;
  target.mvPos = cVector2l(0, 0);
  target.mvSize = cVector2l(128, 64);
  cOutputEffect first(&graphics, nullptr);
  composite.AddPostEffect(&first, 0);

  composite.Render(0, nullptr, &input, &target);
  ASSERT_EQ(device.mlQuads, 1);
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 0.75f));
  EXPECT_EQ(device.mvMaxUV, cVector2f(0.5f, 1));

  cOutputEffect second(&graphics, nullptr);
  composite.AddPostEffect(&second, 1);
  composite.Render(0, nullptr, &input, &target);
  ASSERT_EQ(device.mlQuads, 3);
  // The last quad is the second effect's, into the target.
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 0.75f));
  EXPECT_EQ(device.mvMaxUV, cVector2f(0.5f, 1));
  second.SetActive(false);
  composite.Render(0, nullptr, &input, &target);
  EXPECT_EQ(device.mlQuads, 4);
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 0.75f));
  first.SetDisabled(true);
  second.SetActive(true);
  composite.Render(0, nullptr, &input, &target);
  EXPECT_EQ(device.mlQuads, 5);
}

// Notes what the base hands it: active changes and parameter loads, in order.
class cNotingParams : public iPostEffectParams {
 public:
  explicit cNotingParams(const tString& asType, std::vector<tString>* apCalls = nullptr)
      : iPostEffectParams(asType), mpCalls(apCalls) {}
  void CopyTo(iPostEffectParams*) override {}
  void LoadFrom(iPostEffectParams* apSrc) override {
    mfValue = static_cast<cNotingParams*>(apSrc)->mfValue;
    if (mpCalls) mpCalls->push_back("LoadFrom");
  }
  float mfValue = 0;
  std::vector<tString>* mpCalls;
};

class cNotingType : public iPostEffectType {
 public:
  cNotingType() : iPostEffectType("Noting", nullptr, nullptr) {}
  iPostEffect* CreatePostEffect(iPostEffectParams*) override { return nullptr; }
  void CreateGpuPrograms() override {}
  void DestroyGpuPrograms() override {}
  iPostEffectParams* GetDefaultParams() override { return nullptr; }
};

class cNotingEffect : public iPostEffect {
 public:
  explicit cNotingEffect(iPostEffectType* apType) : iPostEffect(nullptr, nullptr, apType), mParams("Noting", &mvCalls) {}
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetActive(bool abX) override { mvCalls.push_back(abX ? "OnSetActive 1" : "OnSetActive 0"); }
  void OnSetParams() override { mvCalls.push_back("OnSetParams"); }
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInput, iFrameBuffer*) override { return apInput; }
  std::vector<tString> mvCalls;
  cNotingParams mParams;
};

// A new effect is enabled and active under the base's class name; a change of the active flag
// reaches the effect with the new value, and a block of the effect's own kind is loaded into the
// effect's block before the effect applies it. (Which calls are skipped is held through the
// graphics module's own test.)
TEST(PostEffectTest, ActiveChangesAndParameterBlocksReachTheEffectWithTheirValuesInOrder) {
  cNotingType type;
  EXPECT_EQ(type.GetScriptableClassName(), "iPostEffectType");
  EXPECT_EQ(type.GetName(), "Noting");
  EXPECT_FALSE(type.GetProgramsCreated());
  cNotingEffect effect(&type);
  EXPECT_EQ(effect.GetScriptableClassName(), "iPostEffect");
  EXPECT_FALSE(effect.IsDisabled());
  EXPECT_TRUE(effect.IsActive());

  effect.SetActive(false);
  effect.SetActive(true);
  EXPECT_EQ(effect.mvCalls, (std::vector<tString>{"OnSetActive 0", "OnSetActive 1"}));
  // The disabled flag is the effect's own and calls nothing.
  effect.mvCalls.clear();
  effect.SetDisabled(true);
  EXPECT_TRUE(effect.IsDisabled());
  EXPECT_TRUE(effect.IsActive());
  EXPECT_TRUE(effect.mvCalls.empty());

  cNotingParams own("Noting");
  own.mfValue = 3;
  effect.SetParams(&own);
  EXPECT_EQ(effect.mvCalls, (std::vector<tString>{"LoadFrom", "OnSetParams"}));
  EXPECT_EQ(effect.mParams.mfValue, 3);
}

}  // namespace
}  // namespace vyke
