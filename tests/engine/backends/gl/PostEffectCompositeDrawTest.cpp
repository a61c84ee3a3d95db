// The post-effect composite on the real device: effects run in priority order through the two
// ping-pong buffers into the final target, and the last one writes the target directly. Each
// test effect maps a colour c to c * mul + add, so the pixel read back tells the order.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/PostEffect.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

constexpr const char* kVertexShader =
    "uniform cMatrixf a_mtxModelViewProjection;\n"
    "void main(in cVector4f vtx_vPosition,\n"
    "          in cVector3f vtx_vTexCoord0,\n"
    "          out cVector4f px_vPosition,\n"
    "          out cVector3f px_vUv)\n"
    "{\n"
    "\tpx_vPosition = mul(a_mtxModelViewProjection, vtx_vPosition);\n"
    "\tpx_vUv = vtx_vTexCoord0;\n"
    "}\n";
constexpr const char* kFragmentShader =
    "uniform cTexture2D aDiffuse : 0;\n"
    "uniform cVector4f avMul;\n"
    "uniform cVector4f avAdd;\n"
    "void main(in cVector3f px_vUv,\n"
    "          out cVector4f out_vColor : 0)\n"
    "{\n"
    "\tout_vColor = sample(aDiffuse, px_vUv.xy) * avMul + avAdd;\n"
    "}\n";

class cDevice : public test::cRendererTestDevice {
 public:
  cDevice()
      : cRendererTestDevice(kWidth, kHeight, "post effect test",
                            {{"test_scale_vtx.vksl", kVertexShader}, {"test_scale_frag.vksl", kFragmentShader}}) {
    mpProgram = mpGraphics->CreateGpuProgramFromShaders("TestScale", "test_scale_vtx.vksl", "test_scale_frag.vksl",
                                                        nullptr);
    if (mpProgram) {
      mpProgram->GetVariableAsId("avMul", 0);
      mpProgram->GetVariableAsId("avAdd", 1);
      mpProgram->GetVariableAsId("a_mtxModelViewProjection", 2);
    }
  }
  ~cDevice() {
    if (mpProgram) mpGraphics->DestroyGpuProgram(mpProgram);
  }

  iGpuProgram* mpProgram = nullptr;
};

class cNullParams : public iPostEffectParams {
 public:
  cNullParams() : iPostEffectParams("Test") {}
  void CopyTo(iPostEffectParams*) override {}
  void LoadFrom(iPostEffectParams*) override {}
};

struct tRun {
  iFrameBuffer* mpBuffer;
  bool mbLast;
};

// Draws c * mul + add of its input into the output the chain gives it.
class cScaleEffect : public iPostEffect {
 public:
  cScaleEffect(cGraphics* apGraphics, iGpuProgram* apProgram, float afMul, float afAdd,
               std::vector<std::pair<cScaleEffect*, tRun>>* apRuns)
      : iPostEffect(apGraphics, nullptr, nullptr), mpProgram(apProgram), mfMul(afMul), mfAdd(afAdd), mpRuns(apRuns) {}
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInput, iFrameBuffer* apFrameBuffer) override {
    mpRuns->push_back({this, {apFrameBuffer, mbIsLastInChain}});
    mpCurrentComposite->SetOrthoProjection(cVector2f(1, 1), -100, 100);
    SetOutputFrameBuffer(apFrameBuffer);
    mpCurrentComposite->SetGpuProgram(mpProgram);
    mpProgram->SetMatrixf(2, mpCurrentComposite->GetModelViewProjectionMatrix());
    mpCurrentComposite->SetTexture(0, apInput);
    mpProgram->SetVec4f(0, mfMul, mfMul, mfMul, 1);
    mpProgram->SetVec4f(1, mfAdd, mfAdd, mfAdd, 0);
    DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, false);
    iFrameBufferAttachment* pColor = apFrameBuffer ? apFrameBuffer->GetColorAttachment(0) : nullptr;
    return static_cast<iTexture*>(pColor);
  }

 private:
  cNullParams mParams;
  iGpuProgram* mpProgram;
  float mfMul, mfAdd;
  std::vector<std::pair<cScaleEffect*, tRun>>* mpRuns;
};

// Draws c * mul of its input into the buffer the chain lends it as its own, never asking for
// the chain's output, so a last effect leaves the copy to the target to the chain.
class cOwnBufferEffect : public iPostEffect {
 public:
  cOwnBufferEffect(cGraphics* apGraphics, iGpuProgram* apProgram, float afMul)
      : iPostEffect(apGraphics, nullptr, nullptr), mpProgram(apProgram), mfMul(afMul) {}
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInput, iFrameBuffer* apFrameBuffer) override {
    mpCurrentComposite->SetOrthoProjection(cVector2f(1, 1), -100, 100);
    SetFrameBuffer(apFrameBuffer);
    mpCurrentComposite->SetGpuProgram(mpProgram);
    mpProgram->SetMatrixf(2, mpCurrentComposite->GetModelViewProjectionMatrix());
    mpCurrentComposite->SetTexture(0, apInput);
    mpProgram->SetVec4f(0, mfMul, mfMul, mfMul, 1);
    mpProgram->SetVec4f(1, 0, 0, 0, 0);
    DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, false);
    iFrameBufferAttachment* pColor = apFrameBuffer ? apFrameBuffer->GetColorAttachment(0) : nullptr;
    return static_cast<iTexture*>(pColor);
  }

 private:
  cNullParams mParams;
  iGpuProgram* mpProgram;
  float mfMul;
};

int ReadRed(int alX, int alY) {
  unsigned char v[4] = {0, 0, 0, 0};
  glReadPixels(alX, alY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return v[0];
}

class PostEffectCompositeDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new cDevice(); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(gpDevice->mpProgram, nullptr);
    mpInput = Graphics()->CreateTexture("input", eTextureType_2D, eTextureUsage_Normal);
    ASSERT_NE(mpInput, nullptr);
    // Grey 0.8 everywhere.
    std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth * kHeight * 4), 204);
    ASSERT_TRUE(mpInput->CreateFromRawData(cVector3l(kWidth, kHeight, 0), ePixelFormat_RGBA, vPixels.data()));
    mTarget.mvSize = cVector2l(kWidth, kHeight);
  }
  void TearDown() override {
    for (cScaleEffect* pEffect : mvEffects) delete pEffect;
    Graphics()->DestroyTexture(mpInput);
  }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }

  cScaleEffect* NewEffect(float afMul, float afAdd) {
    mvEffects.push_back(new cScaleEffect(Graphics(), gpDevice->mpProgram, afMul, afAdd, &mvRuns));
    return mvEffects.back();
  }
  int RenderAndReadRed(cPostEffectComposite& aComposite) {
    glClearColor(0, 0, 0, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    aComposite.Render(0.02f, nullptr, mpInput, &mTarget);
    gpDevice->mpDevice->FlushRendering();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ReadRed(kWidth / 2, kHeight / 2);
  }

  static inline cDevice* gpDevice = nullptr;
  iTexture* mpInput = nullptr;
  cRenderTarget mTarget;
  std::vector<cScaleEffect*> mvEffects;
  std::vector<std::pair<cScaleEffect*, tRun>> mvRuns;
};

TEST_F(PostEffectCompositeDrawTest, EffectsRunByPriorityThroughBothBuffersIntoTheTarget) {
  cPostEffectComposite composite(Graphics());
  ASSERT_NE(composite.GetTempFrameBuffer(0), nullptr);
  ASSERT_NE(composite.GetTempFrameBuffer(1), nullptr);
  ASSERT_NE(composite.GetTempFrameBuffer(0), composite.GetTempFrameBuffer(1));
  cScaleEffect* pHalf = NewEffect(0.5f, 0);
  cScaleEffect* pAdd = NewEffect(1, 0.25f);
  cScaleEffect* pLastHalf = NewEffect(0.5f, 0);
  cScaleEffect* pDisabled = NewEffect(0, 1);
  pDisabled->SetDisabled(true);
  // Added out of order: the chain runs from the highest priority, ties in the order of addition.
  composite.AddPostEffect(pLastHalf, -100);
  composite.AddPostEffect(pAdd, 0);
  composite.AddPostEffect(pHalf, 5);
  composite.AddPostEffect(pDisabled, -200);

  // ((0.8 * 0.5) + 0.25) * 0.5 = 0.325; any other order gives another value.
  EXPECT_NEAR(RenderAndReadRed(composite), std::lround(0.325f * 255), 2);
  ASSERT_EQ(mvRuns.size(), 3u);
  EXPECT_EQ(mvRuns[0].first, pHalf);
  EXPECT_EQ(mvRuns[0].second.mpBuffer, composite.GetTempFrameBuffer(0));
  EXPECT_EQ(mvRuns[1].first, pAdd);
  EXPECT_EQ(mvRuns[1].second.mpBuffer, composite.GetTempFrameBuffer(1));
  EXPECT_EQ(mvRuns[2].first, pLastHalf);
  // Skipping the disabled effect hands the last-effect flag to the one that runs last.
  EXPECT_FALSE(mvRuns[0].second.mbLast);
  EXPECT_FALSE(mvRuns[1].second.mbLast);
  EXPECT_TRUE(mvRuns[2].second.mbLast);
}

TEST_F(PostEffectCompositeDrawTest, OneEffectReadsTheInputAndWritesTheTarget) {
  cPostEffectComposite composite(Graphics());
  cScaleEffect* pAdd = NewEffect(1, 0.1f);
  composite.AddPostEffect(pAdd, 0);
  EXPECT_NEAR(RenderAndReadRed(composite), std::lround(0.9f * 255), 2);
  ASSERT_EQ(mvRuns.size(), 1u);
  EXPECT_TRUE(mvRuns[0].second.mbLast);

  // Equal priorities keep the order of addition; an effect added twice runs twice.
  mvRuns.clear();
  cScaleEffect* pHalf = NewEffect(0.5f, 0);
  composite.AddPostEffect(pHalf, 0);
  composite.AddPostEffect(pAdd, 0);
  // ((0.8 + 0.1) * 0.5) + 0.1 = 0.55; halving first would give 0.6.
  EXPECT_NEAR(RenderAndReadRed(composite), std::lround(0.55f * 255), 2);
  ASSERT_EQ(mvRuns.size(), 3u);
  EXPECT_EQ(mvRuns[0].first, pAdd);
  EXPECT_EQ(mvRuns[1].first, pHalf);
  EXPECT_EQ(mvRuns[2].first, pAdd);
  EXPECT_FALSE(mvRuns[0].second.mbLast);
  EXPECT_TRUE(mvRuns[2].second.mbLast);

  composite.RemovePostEffect(pAdd);
  EXPECT_EQ(composite.GetPostEffectNum(), 1);
  mvRuns.clear();
  EXPECT_NEAR(RenderAndReadRed(composite), std::lround(0.4f * 255), 2);
  ASSERT_EQ(mvRuns.size(), 1u);
  EXPECT_EQ(mvRuns[0].first, pHalf);

  // No input: nothing runs.
  mvRuns.clear();
  composite.Render(0.02f, nullptr, nullptr, &mTarget);
  EXPECT_TRUE(mvRuns.empty());
}

// The type names a composite saves, in its render order.
std::vector<tString> SavedOrder(cPostEffectComposite& aComposite) {
  tMemberVarInfoList lstVars;
  cSavedClassData data("composite", "cPostEffectComposite", 0, "");
  aComposite.SaveScriptableVars(&data, lstVars, 0);
  int lCount = 0;
  cSavedClassData* pElements = nullptr;
  iScriptableBaseClass::LoadArrayHeader(&data, "vEffectTypes", eSavedVarType_String, lCount, pElements);
  std::vector<tString> vTypes(static_cast<size_t>(std::max(lCount, 0)));
  for (int i = 0; i < lCount && pElements; ++i)
    iScriptableBaseClass::LoadArrayElement(pElements, i, eSavedVarType_String, &vTypes[static_cast<size_t>(i)]);
  return vTypes;
}

TEST_F(PostEffectCompositeDrawTest, TheChainIsSavedAndLoaded) {
  iPostEffect* pTrail = Graphics()->CreatePostEffectFromType("ImageTrail");
  iPostEffect* pTone = Graphics()->CreatePostEffectFromType("ToneMapping");
  iPostEffect* pOtherTone = Graphics()->CreatePostEffectFromType("ToneMapping");
  ASSERT_NE(pTrail, nullptr);
  ASSERT_NE(pTone, nullptr);
  ASSERT_NE(pOtherTone, nullptr);
  std::vector<iPostEffect*> vMade = {pTrail, pTone, pOtherTone};
  {
    cPostEffectComposite saved(Graphics());
    saved.AddPostEffect(pTone, -100);
    saved.AddPostEffect(pTrail, 5);
    tMemberVarInfoList lstVars;
    cSavedClassData data("composite", "cPostEffectComposite", 0, "");
    saved.SaveScriptableVars(&data, lstVars, 0);

    // The loading composite holds only a tone mapping: the trail is made and appended.
    cPostEffectComposite loaded(Graphics());
    loaded.AddPostEffect(pOtherTone, 0);
    loaded.LoadScriptableVars(&data, lstVars, 0);
    ASSERT_EQ(loaded.GetPostEffectNum(), 2);
    EXPECT_EQ(loaded.GetPostEffect(0), pOtherTone);
    iPostEffect* pMadeTrail = loaded.GetPostEffect(1);
    ASSERT_NE(pMadeTrail, nullptr);
    ASSERT_NE(pMadeTrail->GetType(), nullptr);
    EXPECT_EQ(pMadeTrail->GetType()->GetName(), "ImageTrail");
    vMade.push_back(pMadeTrail);
    EXPECT_EQ(SavedOrder(loaded), (std::vector<tString>{"ImageTrail", "ToneMapping"}));
  }
  {
    // Hand-made data: an unknown type costs only its entry; two entries of a held type both
    // land in that one effect, which then stands twice in the order.
    cSavedClassData data("composite", "cPostEffectComposite", 0, "");
    const std::vector<tString> vTypes = {"ToneMapping", "NoSuchEffect", "ToneMapping"};
    const std::vector<int32_t> vPrios = {3, 2, 1};
    cSavedClassData* pTypes = iScriptableBaseClass::SaveArrayHeader(&data, "vEffectTypes", eSavedVarType_String, 3);
    cSavedClassData* pPrios = iScriptableBaseClass::SaveArrayHeader(&data, "vEffectPrio", eSavedVarType_Int32, 3);
    for (int i = 0; i < 3; ++i) {
      iScriptableBaseClass::SaveArrayElement(pTypes, i, eSavedVarType_String, &vTypes[static_cast<size_t>(i)]);
      iScriptableBaseClass::SaveArrayElement(pPrios, i, eSavedVarType_Int32, &vPrios[static_cast<size_t>(i)]);
    }
    cPostEffectComposite loaded(Graphics());
    loaded.AddPostEffect(pTone, 0);
    test::cLogCapture capture;
    tMemberVarInfoList lstVars;
    loaded.LoadScriptableVars(&data, lstVars, 0);
    EXPECT_EQ(capture.CountContaining("Could not find post effect type NoSuchEffect"), 1);
    EXPECT_EQ(loaded.GetPostEffectNum(), 1);
    EXPECT_EQ(SavedOrder(loaded), (std::vector<tString>{"ToneMapping", "ToneMapping"}));
  }
  for (iPostEffect* pEffect : vMade) Graphics()->DestroyPostEffect(pEffect);
}

TEST_F(PostEffectCompositeDrawTest, ALastEffectDrawingIntoItsOwnBufferStillEndsInTheTarget) {
  cOwnBufferEffect own(Graphics(), gpDevice->mpProgram, 0.5f);
  cPostEffectComposite alone(Graphics());
  alone.AddPostEffect(&own, 0);
  // 0.8 * 0.5 = 0.4 in the effect's buffer; the target shows it only if the chain copies it over.
  EXPECT_NEAR(RenderAndReadRed(alone), std::lround(0.4f * 255), 2);

  // After another effect: (0.8 + 0.1) * 0.5 = 0.45.
  cPostEffectComposite chain(Graphics());
  chain.AddPostEffect(NewEffect(1, 0.1f), 5);
  chain.AddPostEffect(&own, 0);
  EXPECT_NEAR(RenderAndReadRed(chain), std::lround(0.45f * 255), 2);

  // The copy is of the whole image and the right way up: an input whose first half of rows is
  // brighter (1.0 against 0.8, halved: 0.5 and 0.4) shows in the target as it does when the same
  // work is drawn straight into the target by an effect that asks for the chain's output.
  std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth * kHeight * 4), 204);
  std::fill_n(vPixels.begin(), static_cast<long>(kWidth) * (kHeight / 2) * 4, static_cast<unsigned char>(255));
  ASSERT_TRUE(mpInput->CreateFromRawData(cVector3l(kWidth, kHeight, 0), ePixelFormat_RGBA, vPixels.data()));
  cPostEffectComposite direct(Graphics());
  direct.AddPostEffect(NewEffect(0.5f, 0), 0);
  RenderAndReadRed(direct);
  const int lDirectLow = ReadRed(kWidth / 2, kHeight / 4), lDirectHigh = ReadRed(kWidth / 2, kHeight * 3 / 4);
  RenderAndReadRed(alone);
  const int lLow = ReadRed(kWidth / 2, kHeight / 4), lHigh = ReadRed(kWidth / 2, kHeight * 3 / 4);
  EXPECT_NEAR(std::max(lLow, lHigh), std::lround(0.5f * 255), 2);
  EXPECT_NEAR(std::min(lLow, lHigh), std::lround(0.4f * 255), 2);
  EXPECT_NEAR(lLow, lDirectLow, 2);
  EXPECT_NEAR(lHigh, lDirectHigh, 2);
}

}  // namespace
}  // namespace vyke
