// The deferred renderer's screen-space passes on the real device: their programs build from the
// shaders under data/core/shaders (SSAO only behind its switch, with buffers of the sizes its
// formulas give), the glare grid has its shape, and SSAO closes the floor at the foot of a wall.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/gl/FrameBufferGL.h"
#include "engine/backends/gl/GLSLProgram.h"
#include "engine/backends/gl/GLSLShaderParser.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/gl/SDLTexture.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/CoreGraphicsDevice.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PlainFrame.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

using test::CreateBox;
using test::CreateColorTexture;

// A flat box as a solid object placed in the world.
void PlaceBox(test::cTestRenderable& aObject, const cVector3f& avCentre, const cVector3f& avSize) {
  aObject.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avCentre), cMath::MatrixScale(avSize));
  aObject.mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
  aObject.mBV.SetPosition(avCentre);
}

// The first channel of a float texture where the camera frustum sees the world point.
float TexelSeenAt(iTexture* apTexture, const cFrustum& aFrustum, const cVector3f& avPoint) {
  const cVector3f vView = cMath::MatrixMul(aFrustum.GetViewMatrix(), avPoint);
  const cVector3f vNdc = cMath::MatrixMulDivideW(aFrustum.GetProjectionMatrix(), vView);
  const int lW = apTexture->GetWidth(), lH = apTexture->GetHeight();
  const int lX = std::clamp(static_cast<int>((vNdc.x + 1) * 0.5f * lW), 0, lW - 1);
  const int lY = std::clamp(static_cast<int>((vNdc.y + 1) * 0.5f * lH), 0, lH - 1);
  return test::ReadTextureFloats(apTexture)[static_cast<size_t>((lY * lW + lX) * 4)];
}

// The device, except that it says it has no float textures.
class cNoFloatDevice : public cLowLevelGraphicsSDL {
 public:
  int GetCaps(eGraphicCaps aType) override {
    return aType == eGraphicCaps_TextureFloat ? 0 : cLowLevelGraphicsSDL::GetCaps(aType);
  }
};

class cStoragelessTexture : public cSDLTexture {
 public:
  using cSDLTexture::cSDLTexture;
  bool CreateFromRawData(const cVector3l&, ePixelFormat, const unsigned char*) override { return false; }
};

// The device, keeping for each full-screen quad the frame buffer it went into, the program in use
// and the textures the renderer last put on units 0 and 1.
class cQuadRecordingDevice : public cLowLevelGraphicsSDL {
 public:
  static constexpr unsigned int kUnits = 3;
  struct tQuad {
    iFrameBuffer* mpTarget;
    GLint mlProgram;
    iTexture* mvUnits[kUnits];
    cVector2f mvMinUV, mvMaxUV;
    // Whether blending was on, and each unit's texture's filter (-1 for an empty unit), at the draw.
    bool mbBlend;
    int mvFilters[kUnits];
  };
  // A change of blending or culling, with the program in use when it was made and, for a
  // texture put on a unit, that texture's filter at the time.
  struct tStateChange {
    GLint mlProgram;
    std::string msWhat;
  };
  void SetBlendActive(bool abX) override {
    Note(abX ? "blend on" : "blend off");
    cLowLevelGraphicsSDL::SetBlendActive(abX);
  }
  void SetBlendFunc(eBlendFunc aSrcFactor, eBlendFunc aDestFactor, eBlendOp aOp = eBlendOp_Add) override {
    Note("blend " + std::to_string(aSrcFactor) + " " + std::to_string(aDestFactor) + " " + std::to_string(aOp));
    cLowLevelGraphicsSDL::SetBlendFunc(aSrcFactor, aDestFactor, aOp);
  }
  void SetCullActive(bool abX) override {
    Note(abX ? "cull on" : "cull off");
    cLowLevelGraphicsSDL::SetCullActive(abX);
  }
  void SetTexture(unsigned int alUnit, iTexture* apTex) override {
    if (apTex) Note("unit " + std::to_string(alUnit) + " filter " + std::to_string(apTex->GetFilter()), apTex);
    if (alUnit < kUnits) mvUnits[alUnit] = apTex;
    cLowLevelGraphicsSDL::SetTexture(alUnit, apTex);
  }
  void SetTextures(iTexture** apTextures, unsigned int alFirstUnit, unsigned int alCount) override {
    for (unsigned int i = 0; i < alCount; ++i)
      if (alFirstUnit + i < kUnits) mvUnits[alFirstUnit + i] = apTextures ? apTextures[i] : nullptr;
    cLowLevelGraphicsSDL::SetTextures(apTextures, alFirstUnit, alCount);
  }
  void DrawQuadRectUVColor(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                           const cVector2f& avMaxUV, const cColor& aCol) override {
    GLint lProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lProgram);
    auto filterOf = [](iTexture* apTexture) { return apTexture ? static_cast<int>(apTexture->GetFilter()) : -1; };
    mvQuads.push_back({GetCurrentFrameBuffer(), lProgram, {mvUnits[0], mvUnits[1], mvUnits[2]}, avMinUV, avMaxUV,
                       glIsEnabled(GL_BLEND) == GL_TRUE,
                       {filterOf(mvUnits[0]), filterOf(mvUnits[1]), filterOf(mvUnits[2])}});
    cLowLevelGraphicsSDL::DrawQuadRectUVColor(avPos, avSize, avMinUV, avMaxUV, aCol);
  }
  // A texture of the refused name is made but gets no storage, as when the driver is out of memory.
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) override {
    if (!msRefusedTexture.empty() && asName == msRefusedTexture) return new cStoragelessTexture(asName, aType, aUsage, this);
    return cLowLevelGraphicsSDL::CreateTexture(asName, aType, aUsage);
  }
  iTexture* GetUnit(unsigned int alUnit) const { return alUnit < kUnits ? mvUnits[alUnit] : nullptr; }
  std::string msRefusedTexture;
  std::vector<tQuad> mvQuads;
  std::vector<tStateChange> mvStateChanges;
  // Only the textures of this list are noted when put on a unit; none when it is empty.
  std::vector<iTexture*> mvWatchedTextures;

 private:
  void Note(const std::string& asWhat, iTexture* apTexture = nullptr) {
    if (apTexture && std::find(mvWatchedTextures.begin(), mvWatchedTextures.end(), apTexture) == mvWatchedTextures.end())
      return;
    GLint lProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lProgram);
    mvStateChanges.push_back({lProgram, asWhat});
  }
  iTexture* mvUnits[kUnits] = {nullptr, nullptr, nullptr};
};

class cScreenDevice : public test::cCoreGraphicsDevice<> {
 public:
  cScreenDevice() : cCoreGraphicsDevice(kWidth, kHeight, "screen effects test") {}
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
  using cRendererDeferred::mpSSAOBlurTexture;
  using cRendererDeferred::mpSSAOTemporalTexture;
  using cRendererDeferred::mpSSAOFrameBuffer;
  using cRendererDeferred::mpSSAOBlur0FrameBuffer;
  using cRendererDeferred::mpSSAOBlur1FrameBuffer;
  using cRendererDeferred::mpSSAOTemporalFrameBuffer;
  using cRendererDeferred::mvSSAODownsampleFrameBuffers;
  using cRendererDeferred::mpUnpackDepthProgram;
  using cRendererDeferred::mpDOFTexture0;
  using cRendererDeferred::mpDOFTexture1;
  using cRendererDeferred::mpDOFFrameBuffer0;
  using cRendererDeferred::mpDOFFrameBuffer1;
  using cRendererDeferred::mpLocalReflectionFrameBuffer0;
  using cRendererDeferred::mpLocalReflectionFrameBuffer1;
  using cRendererDeferred::mpRefractionFrameBuffer;
  using cRendererDeferred::mpLocalReflectionProgram;
  using cRendererDeferred::mpLocalReflectionCombineProgram;
  using cRendererDeferred::mpLocalReflectionCopyTexture;
  using cRendererDeferred::mpLocalReflectionCopyFrameBuffer;
  using cRendererDeferred::mpLocalReflectionNoiseTexture;
  using cRendererDeferred::mfFarPlane;
  using cRendererDeferred::RenderDepthOfField;
  using cRendererDeferred::RenderLocalReflection;
  using cRendererDeferred::RenderSSAO;
  using cRendererDeferred::mpCopyProgram;
  using cRendererDeferred::mpFogQuad;
  using cRendererDeferred::GetGBufferTexture;
};

// After the solid passes, leaves the renderer's far plane at another value, as a nested
// reflection render through another frustum would.
class cFarPlaneSpoiler : public iRendererCallback {
 public:
  explicit cFarPlaneSpoiler(cOpenDeferred* apRenderer) : mpRenderer(apRenderer) {}
  void OnPostSolidDraw(cRendererCallbackFunctions*) override { mpRenderer->mfFarPlane = 7; }
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override {}
  cOpenDeferred* mpRenderer;
};

// A program that hands every call on to a real one and keeps the last values set under each
// variable id, also for variables the real program's shaders leave out (those it cannot read back).
class cRecordingProgram : public iGpuProgram {
 public:
  explicit cRecordingProgram(iGpuProgram* apReal) : iGpuProgram(apReal->GetName(), apReal->GetFormat()), mpReal(apReal) {}
  bool Link() override { return mpReal->Link(); }
  void Bind() override { mpReal->Bind(); }
  void Validate() override { mpReal->Validate(); }
  void UnBind() override { mpReal->UnBind(); }
  void SetupTransformFeedbackVaryings(tStringVec& avVaryings) override { mpReal->SetupTransformFeedbackVaryings(avVaryings); }
  bool CanAccessAPIMatrix() override { return mpReal->CanAccessAPIMatrix(); }
  bool SetSamplerToUnit(const tString& asName, int alUnit) override { return mpReal->SetSamplerToUnit(asName, alUnit); }
  int GetVariableId(const tString& asName) override { return mpReal->GetVariableId(asName); }
  bool GetVariableAsId(const tString& asName, int alId) override { return mpReal->GetVariableAsId(asName, alId); }
  bool SetInt(int alId, int alX) override { return Keep(alId, {static_cast<float>(alX)}), mpReal->SetInt(alId, alX); }
  bool SetFloat(int alId, float afX) override { return Keep(alId, {afX}), mpReal->SetFloat(alId, afX); }
  bool SetVec2f(int alId, float afX, float afY) override { return Keep(alId, {afX, afY}), mpReal->SetVec2f(alId, afX, afY); }
  bool SetVec3f(int alId, float afX, float afY, float afZ) override {
    return Keep(alId, {afX, afY, afZ}), mpReal->SetVec3f(alId, afX, afY, afZ);
  }
  bool SetVec4f(int alId, float afX, float afY, float afZ, float afW) override {
    return Keep(alId, {afX, afY, afZ, afW}), mpReal->SetVec4f(alId, afX, afY, afZ, afW);
  }
  bool SetColor() override { return mpReal->SetColor(); }
  bool SetMatrixf(int alId, const cMatrixf& aMtx) override {
    std::vector<float> v;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) v.push_back(aMtx.m[r][c]);
    Keep(alId, v);
    return mpReal->SetMatrixf(alId, aMtx);
  }
  bool SetIntArray(int alId, const int* apX, int alCount) override { return mpReal->SetIntArray(alId, apX, alCount); }
  bool SetFloatArray(int alId, const float* apX, int alCount) override { return mpReal->SetFloatArray(alId, apX, alCount); }
  bool SetVec2fArray(int alId, const float* apX, int alCount) override { return mpReal->SetVec2fArray(alId, apX, alCount); }
  bool SetVec3fArray(int alId, const float* apX, int alCount) override { return mpReal->SetVec3fArray(alId, apX, alCount); }
  bool SetVec4fArray(int alId, const float* apX, int alCount) override { return mpReal->SetVec4fArray(alId, apX, alCount); }
  bool SetMatrixfArray(int alId, const float* apX, int alCount) override {
    return mpReal->SetMatrixfArray(alId, apX, alCount);
  }
  bool SetMatrix2x4fArray(int alId, const float* apX, int alCount) override {
    return mpReal->SetMatrix2x4fArray(alId, apX, alCount);
  }
  int GetUniformBlockId(const tString& asName) override { return mpReal->GetUniformBlockId(asName); }
  bool GetUniformBlockAsId(const tString& asName, int alId) override { return mpReal->GetUniformBlockAsId(asName, alId); }
  bool SetUniformBlock(int alId, iGpuBufferObject* apBuffer) override { return mpReal->SetUniformBlock(alId, apBuffer); }
  int GetMatrixLayout() override { return mpReal->GetMatrixLayout(); }

  // Every value set under the id, in order.
  std::vector<std::vector<float>> History(int alId) const {
    std::vector<std::vector<float>> vHistory;
    for (const auto& [lId, vValues] : mvValues)
      if (lId == alId) vHistory.push_back(vValues);
    return vHistory;
  }
  // The values last set under the id, empty when none was.
  std::vector<float> Values(int alId) const {
    const std::vector<std::vector<float>> vHistory = History(alId);
    return vHistory.empty() ? std::vector<float>() : vHistory.back();
  }
  iGpuProgram* mpReal;

 private:
  void Keep(int alId, std::vector<float> avValues) { mvValues.emplace_back(alId, std::move(avValues)); }
  std::vector<std::pair<int, std::vector<float>>> mvValues;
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
  // At start the depth of field takes 8 samples and the local reflection is off, so none of its
  // resources is made, while the depth of field's programs, lookup and buffers are.
  EXPECT_EQ(cRendererDeferred::mlDOFNumSamples, 8);
  EXPECT_FALSE(cRendererDeferred::mbLocalReflectionLoaded);
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    test::cLogCapture capture;
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    EXPECT_EQ(cRendererDeferred::mlDOFNumSamples, 8);
    EXPECT_NE(renderer.GetDOFGaussianTexture(), nullptr);
    EXPECT_NE(renderer.mpDOFFrameBuffer0, nullptr);
    EXPECT_NE(renderer.mpDOFFrameBuffer1, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionProgram, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionCombineProgram, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionNoiseTexture, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionCopyTexture, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionCopyFrameBuffer, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer0, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer1, nullptr);
    for (const std::string& sLine : capture.Lines()) EXPECT_EQ(sLine.find("ERROR"), std::string::npos) << sLine;
    EXPECT_NE(renderer.mpDOFFocusProgram, nullptr);
    EXPECT_NE(renderer.mpDOFBlurProgram, nullptr);
    EXPECT_NE(renderer.mpGlareProgram, nullptr);
    // With the switch off only the depth unpacking and the glare programs are made, and no SSAO
    // buffer at all.
    EXPECT_NE(renderer.mpUnpackDepthProgram, nullptr);
    for (iGpuProgram* pProgram :
         {renderer.mpSSAORenderProgram, renderer.mpSSAODepthDownsampleProgram, renderer.mpSSAOBlurHoriProgram,
          renderer.mpSSAOBlurVerticalProgram, renderer.mpSSAOTemporalProgram, renderer.mpSSAOUpsampleProgram})
      EXPECT_EQ(pProgram, nullptr);
    for (iTexture* pTexture : {renderer.mpSSAOTexture, renderer.mpSSAOBlurTexture, renderer.mpSSAOTemporalTexture,
                               renderer.mpSSAOMipTexture})
      EXPECT_EQ(pTexture, nullptr);
    for (iFrameBuffer* pBuffer : {renderer.mpSSAOFrameBuffer, renderer.mpSSAOBlur0FrameBuffer,
                                  renderer.mpSSAOBlur1FrameBuffer, renderer.mpSSAOTemporalFrameBuffer})
      EXPECT_EQ(pBuffer, nullptr);
    EXPECT_TRUE(renderer.mvSSAODownsampleFrameBuffers.empty());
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

    // The targets by name and format: the occlusion in two half floats, the depth mips in one.
    struct tTarget {
      iTexture* mpTexture;
      const char* msName;
      ePixelFormat mFormat;
    };
    const tTarget vTargets[] = {{renderer.mpSSAOTexture, "SSAO", ePixelFormat_RG16},
                                {renderer.mpSSAOBlurTexture, "SSAOBlur1", ePixelFormat_RG16},
                                {renderer.mpSSAOTemporalTexture, "SSAOTemoral", ePixelFormat_RG16},
                                {renderer.mpSSAOMipTexture, "SSAOMip", ePixelFormat_R16}};
    for (const tTarget& t : vTargets) {
      ASSERT_NE(t.mpTexture, nullptr) << t.msName;
      EXPECT_EQ(t.mpTexture->GetName(), t.msName);
      EXPECT_EQ(t.mpTexture->GetPixelFormat(), t.mFormat) << t.msName;
      EXPECT_EQ(t.mpTexture->GetWrapS(), eTextureWrap_ClampToEdge) << t.msName;
      EXPECT_EQ(t.mpTexture->GetWrapT(), eTextureWrap_ClampToEdge) << t.msName;
      EXPECT_EQ(t.mpTexture->GetFilter(), eTextureFilter_Nearest) << t.msName;
      EXPECT_FALSE(t.mpTexture->GetCreationFlag()) << t.msName << " is not sRGB";
    }
    // The depth mips: a whole chain (128 down to 1) whose level of detail stops at the last
    // down-sampled level, with no automatic generation over the levels the pass draws.
    EXPECT_EQ(renderer.mpSSAOMipTexture->GetMipMapCount(), 8);
    EXPECT_FALSE(renderer.mpSSAOMipTexture->GetUseMipMaps());
    EXPECT_FLOAT_EQ(renderer.mpSSAOMipTexture->GetMaxLod(), 2);
    struct tBuffer {
      iFrameBuffer* mpBuffer;
      const char* msName;
      iTexture* mpColor;
    };
    const tBuffer vBuffers[] = {{renderer.mpSSAOFrameBuffer, "SSAO", renderer.mpSSAOTexture},
                                {renderer.mpSSAOBlur0FrameBuffer, "SSAOBlur0", renderer.mpSSAOTexture},
                                {renderer.mpSSAOBlur1FrameBuffer, "SSAOBlur1", renderer.mpSSAOBlurTexture},
                                {renderer.mpSSAOTemporalFrameBuffer, "SSAOTemporal", renderer.mpSSAOTemporalTexture}};
    for (const tBuffer& b : vBuffers) {
      ASSERT_NE(b.mpBuffer, nullptr) << b.msName;
      EXPECT_EQ(b.mpBuffer->GetName(), b.msName);
      EXPECT_EQ(b.mpBuffer->GetColorAttachment(0), b.mpColor) << b.msName;
    }
    // floor(log2 128) - 4 = 3 mip levels, each with its own down-sampling buffer.
    EXPECT_EQ(renderer.GetSSAOMipLevelCount(), 3);
    ASSERT_EQ(renderer.mvSSAODownsampleFrameBuffers.size(), 3u);
    for (iFrameBuffer* pBuffer : renderer.mvSSAODownsampleFrameBuffers) {
      ASSERT_NE(pBuffer, nullptr);
      EXPECT_EQ(pBuffer->GetName(), "Downsample");
      EXPECT_EQ(pBuffer->GetColorAttachment(0), renderer.mpSSAOMipTexture);
    }
    EXPECT_EQ(renderer.mpSSAORenderProgram->GetName(), "SSAORender");
    EXPECT_EQ(renderer.mpSSAOTemporalProgram->GetName(), "SSAOUpsampleTemporal");
    EXPECT_EQ(renderer.mpSSAODepthDownsampleProgram->GetName(), "UnpackDepth");
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

// Each post-process program carries its name and is built from its own two files: the quad
// vertex stage of the deferred passes (the glare's plain one, the local reflection's own) and its
// fragment stage.
TEST_F(ScreenEffectsDrawTest, EachPostProgramIsBuiltFromItsOwnFiles) {
  cRendererDeferred::mbSSAOLoaded = true;
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    struct tCase {
      iGpuProgram* mpProgram;
      const char* msName;
      const char* msVertex;
      const char* msFragment;
    };
    const char* const sQuad = "deferred_posteffect_quad_vtx.vksl";
    const tCase vCases[] = {
        {renderer.mpUnpackDepthProgram, "UnpackDepth", sQuad, "deferred_unpack_depth_frag.vksl"},
        {renderer.mpSSAODepthDownsampleProgram, "UnpackDepth", sQuad, "deferred_ssao_depth_downsample_frag.vksl"},
        {renderer.mpSSAOBlurHoriProgram, "SSAOBlurHori", sQuad, "deferred_ssao_blur_frag.vksl"},
        {renderer.mpSSAOBlurVerticalProgram, "SSAOBlurVertical", sQuad, "deferred_ssao_blur_frag.vksl"},
        {renderer.mpSSAOUpsampleProgram, "SSAOUpsample", sQuad, "deferred_ssao_upsample_frag.vksl"},
        {renderer.mpSSAOTemporalProgram, "SSAOUpsampleTemporal", sQuad, "deferred_ssao_temporal_frag.vksl"},
        {renderer.mpSSAORenderProgram, "SSAORender", sQuad, "deferred_ssao_render_frag.vksl"},
        {renderer.mpGlareProgram, "FullscreenGlare", "posteffect_quad_vtx.vksl", "deferred_base_frag.vksl"},
        {renderer.mpDOFFocusProgram, "DOF - Focus", sQuad, "deferred_dof_focus.vksl"},
        {renderer.mpDOFBlurProgram, "DOF - Blur Far", sQuad, "deferred_dof_blur_fs.vksl"},
        {renderer.mpLocalReflectionProgram, "Local Reflection", "deferred_dof_vtx.vksl",
         "deferred_local_reflection_frag.vksl"},
        {renderer.mpLocalReflectionCombineProgram, "Local Reflection", "deferred_local_reflection_vtx.vksl",
         "deferred_local_reflection_combine.vksl"},
    };
    for (const tCase& c : vCases) {
      SCOPED_TRACE(c.msFragment);
      ASSERT_NE(c.mpProgram, nullptr);
      EXPECT_EQ(c.mpProgram->GetName(), c.msName);
      ASSERT_NE(c.mpProgram->GetShader(eGpuShaderType_Vertex), nullptr);
      ASSERT_NE(c.mpProgram->GetShader(eGpuShaderType_Fragment), nullptr);
      EXPECT_EQ(c.mpProgram->GetShader(eGpuShaderType_Vertex)->GetName(), c.msVertex);
      EXPECT_EQ(c.mpProgram->GetShader(eGpuShaderType_Fragment)->GetName(), c.msFragment);
    }
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The glare grid as made: 20 x 20 vertices on the unit square in steps of 1/19, row by row;
// only the inner ones move, by at most a quarter step in x and y and never in z. The texture
// coordinates keep the unmoved lattice point; every colour is (0, 0, 0, 1), every normal +z. The
// cells' triangles name their corners and stay within the 400 vertices.
TEST_F(ScreenEffectsDrawTest, TheGlareGridIsALatticeMovedOnlyInside) {
  cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
  ASSERT_TRUE(renderer.LoadData());
  iVertexBuffer* pGrid = renderer.mpGlareGrid;
  ASSERT_NE(pGrid, nullptr);
  pGrid->EnsureCpuData();
  ASSERT_EQ(pGrid->GetVertexNum(), 400);
  const float* pPos = pGrid->GetFloatArray(eVertexBufferElement_Position);
  const float* pColor = pGrid->GetFloatArray(eVertexBufferElement_Color0);
  const float* pUv = pGrid->GetFloatArray(eVertexBufferElement_TexCoord0);
  const float* pNormal = pGrid->GetFloatArray(eVertexBufferElement_Normal);
  ASSERT_TRUE(pPos && pColor && pUv && pNormal);
  const float fStep = 1.0f / 19;
  int lMoved = 0;
  for (int lRow = 0; lRow < 20; ++lRow) {
    for (int lCol = 0; lCol < 20; ++lCol) {
      const int i = 20 * lRow + lCol;
      const float x = lCol * fStep, y = lRow * fStep;
      const bool bInner = lRow > 0 && lRow < 19 && lCol > 0 && lCol < 19;
      const float fRoom = bInner ? 0.25f * fStep + 1e-6f : 1e-6f;
      ASSERT_NEAR(pPos[4 * i], x, fRoom) << lRow << "," << lCol;
      ASSERT_NEAR(pPos[4 * i + 1], y, fRoom) << lRow << "," << lCol;
      ASSERT_EQ(pPos[4 * i + 2], 0.0f) << lRow << "," << lCol;
      ASSERT_EQ(pPos[4 * i + 3], 1.0f) << lRow << "," << lCol;
      if (bInner && (std::abs(pPos[4 * i] - x) > 1e-6f || std::abs(pPos[4 * i + 1] - y) > 1e-6f)) ++lMoved;
      ASSERT_NEAR(pUv[3 * i], x, 1e-6f) << lRow << "," << lCol;
      ASSERT_NEAR(pUv[3 * i + 1], y, 1e-6f) << lRow << "," << lCol;
      ASSERT_EQ(pUv[3 * i + 2], 0.0f) << lRow << "," << lCol;
      for (int k = 0; k < 4; ++k) ASSERT_EQ(pColor[4 * i + k], k == 3 ? 1.0f : 0.0f) << lRow << "," << lCol;
      for (int k = 0; k < 3; ++k) ASSERT_EQ(pNormal[3 * i + k], k == 2 ? 1.0f : 0.0f) << lRow << "," << lCol;
    }
  }
  // Random offsets: of the 324 inner vertices nearly all move.
  EXPECT_GT(lMoved, 300);
  // Two triangles per cell, (k - 1, k - 21, k) and (k, k - 21, k - 20), k = 20 row + column being
  // the cell's upper-right vertex for rows and columns 1 to 19: every index names a vertex.
  ASSERT_EQ(pGrid->GetIndexNum(), 2166);
  const unsigned int* pIndices = pGrid->GetIndices();
  ASSERT_NE(pIndices, nullptr);
  int lIndex = 0;
  for (int lRow = 1; lRow < 20; ++lRow) {
    for (int lCol = 1; lCol < 20; ++lCol) {
      const unsigned int k = 20 * lRow + lCol;
      for (unsigned int lWant : {k - 1, k - 21, k, k, k - 21, k - 20})
        ASSERT_EQ(pIndices[lIndex++], lWant) << "cell " << lRow << "," << lCol;
    }
  }
  for (int i = 0; i < 2166; ++i) ASSERT_LT(pIndices[i], 400u) << i;
  renderer.DestroyData();
}

// A floor meeting a back wall: the open floor near the camera sees its whole hemisphere (factor
// 1 up to the blur), the floor at the foot of the wall is partly closed by it. A second frame
// blends into the first one's history and keeps the result of a still scene.
TEST_F(ScreenEffectsDrawTest, SSAODarkensTheFootOfAWallMoreThanTheOpenFloor) {
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    iTexture* pGrey = CreateColorTexture(gpDevice->mpDevice.get(), "grey", 128, 128, 128);
    auto pMaterial = std::make_unique<cMaterial>("grey.mat", u"", gpDevice->mpGraphics.get(),
                                                 gpDevice->mpResources.get(),
                                                 gpDevice->mpGraphics->GetMaterialType("soliddiffuse"));
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, pGrey);
    pMaterial->Compile();
    std::unique_ptr<iVertexBuffer> pBox = CreateBox(gpDevice->mpDevice.get());
    test::cTestRenderable floor("floor", pMaterial.get()), wall("wall", pMaterial.get());
    floor.mpVertexBuffer = wall.mpVertexBuffer = pBox.get();
    PlaceBox(floor, cVector3f(0, -1.05f, -6), cVector3f(20, 0.1f, 12));
    PlaceBox(wall, cVector3f(0, 1, -6), cVector3f(20, 4, 0.2f));
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    world.GetRenderableContainer(eWorldContainerType_Dynamic)->Add(&floor);
    world.GetRenderableContainer(eWorldContainerType_Dynamic)->Add(&wall);
    cFrustum frustum;
    const float fAspect = static_cast<float>(kWidth) / kHeight;
    test::SetUpSixtyDegreeView(frustum, fAspect);
    cRenderTarget target;
    target.mvSize = cVector2l(kWidth, kHeight);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    ASSERT_TRUE(settings.mbSSAOActive);
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();

    iTexture* pResult = renderer.GetSSAOTexture();
    ASSERT_NE(pResult, nullptr);
    const float fOpen = TexelSeenAt(pResult, frustum, cVector3f(0, -1, -2.5f));
    const float fFoot = TexelSeenAt(pResult, frustum, cVector3f(0, -0.9f, -5.8f));
    EXPECT_GT(fOpen, 0.95f);
    EXPECT_LT(fFoot, fOpen - 0.02f);

    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    EXPECT_NEAR(TexelSeenAt(pResult, frustum, cVector3f(0, -0.9f, -5.8f)), fFoot, 0.05f);
    world.GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(&floor);
    world.GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(&wall);
    renderer.DestroyData();
    delete pGrey;
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

// Over a view of part of the target every SSAO draw still covers its whole buffer: no texel of
// the occlusion targets or of the depth mips' first level keeps what it held before the frame.
// The pass sets the normals and the linear depth to nearest filtering.
TEST_F(ScreenEffectsDrawTest, SSAOOverPartOfTheTargetFillsItsWholeBuffers) {
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
    cRenderTarget target;
    target.mvPos = cVector2l(40, 30);
    target.mvSize = cVector2l(80, 60);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    iTexture* const vOutputs[] = {renderer.mpSSAOTexture, renderer.mpSSAOBlurTexture, renderer.mpSSAOTemporalTexture,
                                  renderer.mpSSAOMipTexture};
    constexpr float kMarker = 7;
    for (iTexture* pTexture : vOutputs) {
      ASSERT_NE(pTexture, nullptr);
      const std::vector<float> vMarker(static_cast<size_t>(pTexture->GetWidth() * pTexture->GetHeight() * 4), kMarker);
      glBindTexture(GL_TEXTURE_2D, pTexture->GetCurrentLowLevelHandle());
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pTexture->GetWidth(), pTexture->GetHeight(), GL_RGBA, GL_FLOAT,
                      vMarker.data());
    }
    for (iTexture* pInput : {renderer.GetGBufferTextureOfKind(0, 1), renderer.GetLinearDepthTextureOfKind(0)})
      pInput->SetFilter(eTextureFilter_Bilinear);
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    for (iTexture* pInput : {renderer.GetGBufferTextureOfKind(0, 1), renderer.GetLinearDepthTextureOfKind(0)})
      EXPECT_EQ(pInput->GetFilter(), eTextureFilter_Nearest) << pInput->GetName();
    for (iTexture* pTexture : vOutputs) {
      const std::vector<float> vTexels = test::ReadTextureFloats(pTexture);
      int lMarked = 0;
      for (int i = 0; i < pTexture->GetWidth() * pTexture->GetHeight(); ++i)
        if (std::fabs(vTexels[static_cast<size_t>(i * 4)] - kMarker) < 0.01f) ++lMarked;
      EXPECT_EQ(lMarked, 0) << pTexture->GetName();
    }
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

// Each of the depth mips' first levels is drawn by its own down-sampling draw and nothing
// rebuilds the chain from level 0 afterwards: after a frame every drawn level (0 to 2 of a
// 128 x 128 chain) lost the marker put in it before, and every level past them kept it.
TEST_F(ScreenEffectsDrawTest, SSAODepthMipsKeepWhatTheirDrawsWrote) {
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
    cRenderTarget target;
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    iTexture* pMips = renderer.mpSSAOMipTexture;
    ASSERT_NE(pMips, nullptr);
    ASSERT_EQ(renderer.GetSSAOMipLevelCount(), 3);
    constexpr float kMarker = 7;
    constexpr int kLevels = 8;
    glBindTexture(GL_TEXTURE_2D, pMips->GetCurrentLowLevelHandle());
    for (int lLevel = 0; lLevel < kLevels; ++lLevel) {
      const int lSide = 128 >> lLevel;
      const std::vector<float> vMarker(static_cast<size_t>(lSide * lSide * 4), kMarker);
      glTexSubImage2D(GL_TEXTURE_2D, lLevel, 0, 0, lSide, lSide, GL_RGBA, GL_FLOAT, vMarker.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    glBindTexture(GL_TEXTURE_2D, pMips->GetCurrentLowLevelHandle());
    for (int lLevel = 0; lLevel < kLevels; ++lLevel) {
      const int lSide = 128 >> lLevel;
      std::vector<float> vTexels(static_cast<size_t>(lSide * lSide * 4), -1);
      glGetTexImage(GL_TEXTURE_2D, lLevel, GL_RGBA, GL_FLOAT, vTexels.data());
      int lMarked = 0;
      for (int i = 0; i < lSide * lSide; ++i)
        if (std::fabs(vTexels[static_cast<size_t>(i * 4)] - kMarker) < 0.01f) ++lMarked;
      if (lLevel < 3)
        EXPECT_EQ(lMarked, 0) << "level " << lLevel << " is drawn";
      else
        EXPECT_EQ(lMarked, lSide * lSide) << "level " << lLevel << " is left alone";
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

// The values the pass hands its programs, read back from the device, against their formulas for
// a 160 x 120 frame at divisor 1 (128 x 128 depth mips) seen through a 60-degree frustum whose
// far plane lies at f = 100: R = f tan 30 (4/3), B = -f tan 30. The first frame's history is
// undefined, so its blend amount is held to 1; a second frame 0.1 s later with the camera still
// blends by 1/15. Only the values the shaders read have a place on the device to read back
// (the far plane of the occlusion, up-sampling and temporal programs, the divisor, the temporal
// screen size and the down-sampling's inverse size are not among them).
TEST_F(ScreenEffectsDrawTest, SSAOProgramsGetTheValuesOfTheirFormulas) {
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    cRenderTarget target;
    cRenderSettings settings;
    test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
    cRendererDeferred::mfSSAOTime = 0;

    auto uniform = [](iGpuProgram* apProgram, const char* asName, int alCount) {
      std::vector<float> vValues(static_cast<size_t>(alCount), -12345.0f);
      const unsigned int lHandle = static_cast<cGLSLProgram*>(apProgram)->GetHandle();
      const GLint lLocation = glGetUniformLocation(lHandle, asName);
      EXPECT_GE(lLocation, 0) << apProgram->GetName() << " " << asName;
      if (lLocation >= 0) glGetUniformfv(lHandle, lLocation, vValues.data());
      return vValues;
    };
    auto expectValues = [&](iGpuProgram* apProgram, const char* asName, const std::vector<float>& avExpected) {
      const std::vector<float> vValues = uniform(apProgram, asName, static_cast<int>(avExpected.size()));
      for (size_t i = 0; i < avExpected.size(); ++i)
        EXPECT_NEAR(vValues[i], avExpected[i], 1e-4f * std::max(1.0f, std::fabs(avExpected[i])))
            << apProgram->GetName() << " " << asName << "[" << i << "]";
    };

    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    const float f = 100, t = std::tan(cMath::ToRad(30)), R = f * t * kWidth / kHeight, B = -f * t;
    iGpuProgram* pRender = renderer.mpSSAORenderProgram;
    expectValues(pRender, "avUVToView0", {2 * R, -2 * B, 0});
    expectValues(pRender, "avUVToView1", {-R, B, -f});
    expectValues(pRender, "afStepSizeMax", {1 / (2 * t)});
    expectValues(pRender, "avInvScreenSize", {1.0f / kWidth, 1.0f / kHeight});
    expectValues(pRender, "afRadius", {1.5f});
    // The pattern clock after one frame of 0.02 s, times pi over the golden ratio.
    expectValues(pRender, "afT", {0.02f * 1.941611f});
    // 0.4 times the whole part of |(128, 128, 1)| = 181.02.
    expectValues(pRender, "afLodScale", {0.4f * 181});
    for (iGpuProgram* pBlur : {renderer.mpSSAOBlurHoriProgram, renderer.mpSSAOBlurVerticalProgram}) {
      expectValues(pBlur, "afFarPlane", {f});
      expectValues(pBlur, "afDepthDifference", {0.0625f});
    }
    expectValues(renderer.mpSSAOBlurHoriProgram, "avDirection", {0, 1.0f / kHeight});
    expectValues(renderer.mpSSAOBlurVerticalProgram, "avDirection", {1.0f / kWidth, 0});
    expectValues(renderer.mpSSAOUpsampleProgram, "afPower", {8});
    expectValues(renderer.mpSSAOUpsampleProgram, "afSizeDiv", {1});
    iGpuProgram* pTemporal = renderer.mpSSAOTemporalProgram;
    expectValues(pTemporal, "avUVToView0", {2 * R, -2 * B, 0});
    expectValues(pTemporal, "avUVToView1", {-R, B, -f});
    expectValues(pTemporal, "afTemporalBlurAmount", {1});

    renderer.Render(0.1f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    expectValues(pTemporal, "afTemporalBlurAmount", {1.0f / 15});
    expectValues(pRender, "afT", {0.12f * 1.941611f});
    renderer.DestroyData();
  }
  cRendererDeferred::mfSSAOTime = 0;
  cRendererDeferred::mbSSAOLoaded = false;
}

// At divisor 2 the occlusion runs on 80 x 60 buffers with 64 x 64 depth mips, and the values that
// depend on the divisor, the view and the previous frame's view reach the programs whose shaders
// read them: the render program's inverse size, radius and level-of-detail scale; the
// up-sampling's 1 / divisor and power; the temporal program's camera motion prev x view^-1 and
// projection. A camera that moved 1.1 units since the last frame adds (1.1 - 0.1) x 0.1 to the
// blur amount of 1/15 (frame time 0.1 s); a new render size starts without history again.
TEST_F(ScreenEffectsDrawTest, SSAOProgramsFollowTheDivisorTheViewAndTheCameraMotion) {
  cRendererDeferred::mbSSAOLoaded = true;
  cRendererDeferred::mlSSAOBufferSizeDiv = 2;
  cRendererDeferred::mfSSAOPower = 4;
  cRendererDeferred::mfSSAORadius = 0.75f;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    const cMatrixf mtxView = cMath::MatrixMul(cMath::MatrixRotateY(0.3f), cMath::MatrixTranslate(cVector3f(-1, -2, 3)));
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight, mtxView);
    cRenderTarget target;
    target.mvSize = cVector2l(kWidth, kHeight);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    // The view of the frame before: the camera stood 1.1 units further along x.
    const cMatrixf mtxPrevView = cMath::MatrixMul(mtxView, cMath::MatrixTranslate(cVector3f(-1.1f, 0, 0)));

    auto expectValues = [](iGpuProgram* apProgram, const char* asName, const std::vector<float>& avExpected) {
      ASSERT_NE(apProgram, nullptr) << asName;
      std::vector<float> vValues(avExpected.size(), -12345.0f);
      const unsigned int lHandle = static_cast<cGLSLProgram*>(apProgram)->GetHandle();
      const GLint lLocation = glGetUniformLocation(lHandle, asName);
      ASSERT_GE(lLocation, 0) << apProgram->GetName() << " " << asName;
      glGetUniformfv(lHandle, lLocation, vValues.data());
      for (size_t i = 0; i < avExpected.size(); ++i)
        EXPECT_NEAR(vValues[i], avExpected[i], 1e-4f * std::max(1.0f, std::fabs(avExpected[i])))
            << apProgram->GetName() << " " << asName << "[" << i << "]";
    };
    // A matrix uniform reads back column by column.
    auto columns = [](const cMatrixf& a_mtx) {
      std::vector<float> v;
      for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) v.push_back(a_mtx.m[row][col]);
      return v;
    };

    for (float fFrameTime : {0.02f, 0.1f}) {
      SCOPED_TRACE(fFrameTime);
      settings.m_mtxPrevView = mtxPrevView;
      renderer.Render(fFrameTime, &frustum, &world, &settings, &target, false, nullptr);
      gpDevice->mpDevice->FlushRendering();
      ASSERT_EQ(renderer.mpSSAOTexture->GetWidth(), 80);
      ASSERT_EQ(renderer.mpSSAOTexture->GetHeight(), 60);
      ASSERT_EQ(renderer.mpSSAOMipTexture->GetWidth(), 64);
      ASSERT_EQ(renderer.mpSSAOMipTexture->GetHeight(), 64);
      iGpuProgram* pRender = renderer.mpSSAORenderProgram;
      expectValues(pRender, "avInvScreenSize", {1.0f / 80, 1.0f / 60});
      expectValues(pRender, "afRadius", {0.75f});
      // 0.4 times the whole part of |(64, 64, 1)| = 90.5.
      expectValues(pRender, "afLodScale", {0.4f * 90});
      expectValues(renderer.mpSSAOUpsampleProgram, "afSizeDiv", {0.5f});
      expectValues(renderer.mpSSAOUpsampleProgram, "afPower", {4});
      // The blurs step one texel of the 80 x 60 buffers, not of the frame.
      expectValues(renderer.mpSSAOBlurHoriProgram, "avDirection", {0, 1.0f / 60});
      expectValues(renderer.mpSSAOBlurVerticalProgram, "avDirection", {1.0f / 80, 0});
      iGpuProgram* pTemporal = renderer.mpSSAOTemporalProgram;
      expectValues(pTemporal, "a_mtxTemporalView", columns(cMath::MatrixMul(mtxPrevView, cMath::MatrixInverse(mtxView))));
      expectValues(pTemporal, "a_mtxTemporalProjection", columns(frustum.GetProjectionMatrix()));
      // The first frame has no history and takes the new result whole.
      expectValues(pTemporal, "afTemporalBlurAmount", {fFrameTime < 0.05f ? 1.0f : 1.0f / 15 + 0.1f});
    }
    // Buffers made for a new render size have no history again: a still camera's first frame
    // after the change takes the new result whole.
    gpDevice->mpDevice->SetScreenSize(cVector2l(200, 150));
    settings.m_mtxPrevView = mtxView;
    renderer.Render(0.1f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    EXPECT_EQ(renderer.mpSSAOTexture->GetWidth(), 100);
    expectValues(renderer.mpSSAOTemporalProgram, "afTemporalBlurAmount", {1});
    settings.m_mtxPrevView = mtxView;
    renderer.Render(0.1f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    expectValues(renderer.mpSSAOTemporalProgram, "afTemporalBlurAmount", {1.0f / 15});
    // Settings that never saw a frame keep their reset view, far from any camera: the motion term
    // takes the blur amount to its limit of 1 though the history is there.
    cRenderSettings fresh;
    fresh.mbUseOcclusionCulling = false;
    renderer.Render(0.02f, &frustum, &world, &fresh, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    expectValues(renderer.mpSSAOTemporalProgram, "afTemporalBlurAmount", {1});
    // And the frame after, from the view that frame left behind, is still again.
    renderer.Render(0.02f, &frustum, &world, &fresh, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    expectValues(renderer.mpSSAOTemporalProgram, "afTemporalBlurAmount", {0.02f});
    gpDevice->mpDevice->SetScreenSize(cVector2l(kWidth, kHeight));
    renderer.DestroyData();
  }
  cRendererDeferred::mfSSAOTime = 0;
  cRendererDeferred::mfSSAORadius = 1.5f;
  cRendererDeferred::mfSSAOPower = 8;
  cRendererDeferred::mlSSAOBufferSizeDiv = 1;
  cRendererDeferred::mbSSAOLoaded = false;
}

// The values whose variables the shipped shaders leave out reach the programs all the same, under
// their ids: the occlusion program's divisor (5), inverse view (6) and far plane (8), the
// up-sampling's far plane (0), the temporal program's far plane (0) and screen size (8), and the
// down-sampling's inverse render size (3). At divisor 2 on a 160 x 120 frame the buffers are
// 80 x 60; the far plane of the sixty-degree view is 100.
TEST_F(ScreenEffectsDrawTest, SSAOProgramsGetTheValuesTheirShadersLeaveUnread) {
  cRendererDeferred::mbSSAOLoaded = true;
  cRendererDeferred::mlSSAOBufferSizeDiv = 2;
  {
    // Made before the renderer, so they outlive every pointer its render functions keep.
    std::unique_ptr<cRecordingProgram> pRender, pUpsample, pTemporal, pDownsample;
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    ASSERT_NE(renderer.mpSSAORenderProgram, nullptr);
    ASSERT_NE(renderer.mpSSAOUpsampleProgram, nullptr);
    ASSERT_NE(renderer.mpSSAOTemporalProgram, nullptr);
    ASSERT_NE(renderer.mpSSAODepthDownsampleProgram, nullptr);
    pRender = std::make_unique<cRecordingProgram>(renderer.mpSSAORenderProgram);
    pUpsample = std::make_unique<cRecordingProgram>(renderer.mpSSAOUpsampleProgram);
    pTemporal = std::make_unique<cRecordingProgram>(renderer.mpSSAOTemporalProgram);
    pDownsample = std::make_unique<cRecordingProgram>(renderer.mpSSAODepthDownsampleProgram);
    renderer.mpSSAORenderProgram = pRender.get();
    renderer.mpSSAOUpsampleProgram = pUpsample.get();
    renderer.mpSSAOTemporalProgram = pTemporal.get();
    renderer.mpSSAODepthDownsampleProgram = pDownsample.get();

    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    const cMatrixf mtxView = cMath::MatrixMul(cMath::MatrixRotateY(0.3f), cMath::MatrixTranslate(cVector3f(-1, -2, 3)));
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight, mtxView);
    cRenderTarget target;
    target.mvSize = cVector2l(kWidth, kHeight);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();

    auto expectValues = [](const cRecordingProgram& aProgram, int alId, const std::vector<float>& avWant,
                           const char* asWhat) {
      const std::vector<float> vGot = aProgram.Values(alId);
      ASSERT_EQ(vGot.size(), avWant.size()) << asWhat;
      for (size_t i = 0; i < avWant.size(); ++i)
        EXPECT_NEAR(vGot[i], avWant[i], 1e-4f * std::max(1.0f, std::fabs(avWant[i]))) << asWhat << "[" << i << "]";
    };
    const cMatrixf mtxInvView = cMath::MatrixInverse(mtxView);
    std::vector<float> vInvView;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) vInvView.push_back(mtxInvView.m[r][c]);
    expectValues(*pRender, 5, {2}, "occlusion afScreenSizeDiv");
    expectValues(*pRender, 6, vInvView, "occlusion a_mtxInvView");
    expectValues(*pRender, 8, {100}, "occlusion afFarPlane");
    expectValues(*pUpsample, 0, {100}, "up-sampling afFarPlane");
    expectValues(*pTemporal, 0, {100}, "temporal afFarPlane");
    expectValues(*pTemporal, 8, {80, 60}, "temporal avScreenSize");
    expectValues(*pDownsample, 3, {1.0f / kWidth, 1.0f / kHeight}, "down-sampling avInvScreenSize");

    renderer.mpSSAORenderProgram = pRender->mpReal;
    renderer.mpSSAOUpsampleProgram = pUpsample->mpReal;
    renderer.mpSSAOTemporalProgram = pTemporal->mpReal;
    renderer.mpSSAODepthDownsampleProgram = pDownsample->mpReal;
    renderer.DestroyData();
  }
  cRendererDeferred::mfSSAOTime = 0;
  cRendererDeferred::mlSSAOBufferSizeDiv = 1;
  cRendererDeferred::mbSSAOLoaded = false;
}

// A program that records, each time it is bound, the drawing state the pass left for it: depth
// test, blending, depth writes, the colour mask and the projection the renderer draws with.
struct cStateProgram : cRecordingProgram {
  using cRecordingProgram::cRecordingProgram;
  void Bind() override {
    cRecordingProgram::Bind();
    mbDepthTest = glIsEnabled(GL_DEPTH_TEST);
    mbBlend = glIsEnabled(GL_BLEND);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mbDepthWrite);
    glGetBooleanv(GL_COLOR_WRITEMASK, mvColorMask);
    m_mtxProjection = mpRenderer->GetProjectionMatrixForRender();
    ++mlBinds;
  }
  cOpenDeferred* mpRenderer = nullptr;
  int mlBinds = 0;
  GLboolean mbDepthTest = GL_TRUE, mbBlend = GL_TRUE, mbDepthWrite = GL_TRUE;
  GLboolean mvColorMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
  cMatrixf m_mtxProjection;
};

// The occlusion is drawn as a plain full-screen pass: all four channels written, no blending, no
// depth test or write, and a 1 x 1 orthographic projection with y downwards (the state the
// G-buffer left is not kept).
TEST_F(ScreenEffectsDrawTest, SSAODrawsWithThePlainFullScreenState) {
  cRendererDeferred::mbSSAOLoaded = true;
  {
    std::unique_ptr<cStateProgram> pRender;
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    ASSERT_NE(renderer.mpSSAORenderProgram, nullptr);
    pRender = std::make_unique<cStateProgram>(renderer.mpSSAORenderProgram);
    pRender->mpRenderer = &renderer;
    renderer.mpSSAORenderProgram = pRender.get();

    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    cRenderTarget target;
    cRenderSettings settings;
    test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();

    EXPECT_EQ(pRender->mlBinds, 1);
    EXPECT_FALSE(pRender->mbDepthTest);
    EXPECT_FALSE(pRender->mbDepthWrite);
    EXPECT_FALSE(pRender->mbBlend);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pRender->mvColorMask[i]) << i;
    // x 0..1 and y 1..0 onto -1..1; z from -100 to 100 onto a span of 2 (scale 1/100 either way).
    const cMatrixf& m = pRender->m_mtxProjection;
    EXPECT_NEAR(m.m[0][0], 2, 1e-5f);
    EXPECT_NEAR(m.m[0][3], -1, 1e-5f);
    EXPECT_NEAR(m.m[1][1], -2, 1e-5f);
    EXPECT_NEAR(m.m[1][3], 1, 1e-5f);
    EXPECT_NEAR(std::fabs(m.m[2][2]), 0.01f, 1e-6f);
    EXPECT_NEAR(m.m[2][3], 0, 1e-5f);
    EXPECT_NEAR(m.m[3][3], 1, 1e-5f);

    renderer.mpSSAORenderProgram = pRender->mpReal;
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

// Each screen pass draws under its own 1 x 1 orthographic projection and leaves the view's
// projection behind for the passes after it, with a mirrored view's cull inversion back on: the
// occlusion and the depth of field with no vertex buffer bound, the local reflection with no
// program and culling on again.
TEST_F(ScreenEffectsDrawTest, EachScreenPassGivesTheViewsProjectionBackAtItsEnd) {
  cRendererDeferred::mbSSAOLoaded = true;
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    world.SetDepthOfFieldActive(true);
    cFrustum frustum;
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight, cMath::MatrixScale(cVector3f(-1, 1, 1)));
    frustum.SetInvertsCullMode(true);
    cRenderTarget target;
    target.mvSize = cVector2l(kWidth, kHeight);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    // One frame sets up the view, the settings and the frame constants the passes read.
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    settings.mbLog = true;

    struct tCase {
      const char* msPass;
      void (cOpenDeferred::*mpRun)();
      bool mbUnbindsVertexBuffer, mbUnbindsProgram, mbCullsAgain;
    };
    const tCase vCases[] = {{"SSAO", &cOpenDeferred::RenderSSAO, true, false, false},
                            {"DOF", &cOpenDeferred::RenderDepthOfField, true, false, false},
                            {"LocalReflection", &cOpenDeferred::RenderLocalReflection, false, true, true}};
    for (const tCase& c : vCases) {
      SCOPED_TRACE(c.msPass);
      renderer.SetFrustumProjection();
      renderer.SetCullActive(true);
      renderer.SetCullMode(eCullMode_CounterClockwise, true);
      const eCullMode viewCull = renderer.GetCullMode();
      renderer.SetVertexBuffer(renderer.mpGlareGrid);
      renderer.SetGpuProgram(renderer.mpGlareProgram);
      test::cLogCapture log;
      (renderer.*c.mpRun)();
      gpDevice->mpDevice->FlushRendering();
      ASSERT_EQ(log.Count("----------\n -- Start Rendering " + std::string(c.msPass) + ":\n----------\n"), 1)
          << "the pass did not run";

      const cMatrixf& got = renderer.GetProjectionMatrixForRender();
      const cMatrixf& want = frustum.GetProjectionMatrix();
      for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(got.m[r][col], want.m[r][col], 1e-6f) << r << "," << col;
      EXPECT_EQ(renderer.GetCullMode(), viewCull) << "the mirrored view's cull inversion";
      if (c.mbUnbindsVertexBuffer) {
        EXPECT_EQ(renderer.GetCurrentVertexBuffer(), nullptr);
      }
      if (c.mbUnbindsProgram) {
        EXPECT_EQ(renderer.GetCurrentGpuProgram(), nullptr);
      }
      if (c.mbCullsAgain) {
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
      }
    }
    renderer.DestroyData();
  }
  cRendererDeferred::mfSSAOTime = 0;
  cRendererDeferred::mbSSAOLoaded = false;
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The SSAO buffers follow the render size: a window of 200 x 150 at divisor 1 gives buffers of
// 200 x 150 and depth mips of 256 x 128 (log2 200 = 7.6, log2 150 = 7.2) with
// floor(log2 256) - 4 = 4 levels, each with its down-sampling buffer; back at 160 x 120 the mips
// are 128 x 128 with 3 levels again.
TEST_F(ScreenEffectsDrawTest, SSAOBuffersFollowTheRenderSize) {
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
    cRenderTarget target;
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    struct cSizeCase {
      cVector2l mvScreen, mvMip;
      int mlLevels;
    };
    const cSizeCase vCases[] = {{{200, 150}, {256, 128}, 4}, {{kWidth, kHeight}, {128, 128}, 3}};
    for (const cSizeCase& c : vCases) {
      gpDevice->mpDevice->SetScreenSize(c.mvScreen);
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      gpDevice->mpDevice->FlushRendering();
      for (iTexture* pTexture : {renderer.mpSSAOTexture, renderer.mpSSAOBlurTexture, renderer.mpSSAOTemporalTexture}) {
        ASSERT_NE(pTexture, nullptr);
        EXPECT_EQ(pTexture->GetWidth(), c.mvScreen.x) << pTexture->GetName();
        EXPECT_EQ(pTexture->GetHeight(), c.mvScreen.y) << pTexture->GetName();
      }
      ASSERT_NE(renderer.mpSSAOMipTexture, nullptr);
      EXPECT_EQ(renderer.mpSSAOMipTexture->GetWidth(), c.mvMip.x);
      EXPECT_EQ(renderer.mpSSAOMipTexture->GetHeight(), c.mvMip.y);
      EXPECT_EQ(renderer.GetSSAOMipLevelCount(), c.mlLevels);
      ASSERT_EQ(renderer.mvSSAODownsampleFrameBuffers.size(), static_cast<size_t>(c.mlLevels));
      for (iFrameBuffer* pBuffer : renderer.mvSSAODownsampleFrameBuffers) {
        ASSERT_NE(pBuffer, nullptr);
        EXPECT_EQ(pBuffer->GetColorAttachment(0), renderer.mpSSAOMipTexture);
      }
      EXPECT_EQ(renderer.mpSSAOFrameBuffer->GetColorAttachment(0), renderer.mpSSAOTexture);
      EXPECT_EQ(renderer.mpSSAOTemporalFrameBuffer->GetColorAttachment(0), renderer.mpSSAOTemporalTexture);
    }
    renderer.DestroyData();
    EXPECT_EQ(renderer.mpSSAOTexture, nullptr);
    EXPECT_EQ(renderer.mpSSAOMipTexture, nullptr);
    EXPECT_EQ(renderer.mpSSAOFrameBuffer, nullptr);
    EXPECT_TRUE(renderer.mvSSAODownsampleFrameBuffers.empty());
    EXPECT_EQ(renderer.mpSSAORenderProgram, nullptr);
  }
  gpDevice->mpDevice->SetScreenSize(cVector2l(kWidth, kHeight));
  cRendererDeferred::mbSSAOLoaded = false;
}

// The pass runs its five logged steps in order and its pattern clock wraps at 256; settings
// with SSAO off skip the pass and keep its buffers.
TEST_F(ScreenEffectsDrawTest, SSAOLogsItsStepsAndItsClockWraps) {
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    cRenderTarget target;
    cRenderSettings settings;
    test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
    settings.mbLog = true;
    const char* const vSteps[] = {"SSAO", "SSAO_Downsample", "SSAO_Render", "SSAO_Blur0", "SSAO_Blur1"};
    auto stepsOf = [&](const test::cLogCapture& aLog) {
      std::vector<std::string> vFound;
      for (const std::string& sLine : aLog.Lines())
        for (const char* sStep : vSteps)
          if (sLine.find(std::string(" -- Start Rendering ") + sStep + ":") != std::string::npos) vFound.push_back(sStep);
      return vFound;
    };
    cRendererDeferred::mfSSAOTime = 255.99f;
    {
      test::cLogCapture log;
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      EXPECT_EQ(stepsOf(log), std::vector<std::string>(std::begin(vSteps), std::end(vSteps)));
    }
    EXPECT_NEAR(cRendererDeferred::mfSSAOTime, 0.01f, 1e-3f);

    settings.mbSSAOActive = false;
    {
      test::cLogCapture log;
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      EXPECT_TRUE(stepsOf(log).empty());
    }
    EXPECT_NEAR(cRendererDeferred::mfSSAOTime, 0.01f, 1e-3f);
    EXPECT_NE(renderer.mpSSAOTexture, nullptr);
    EXPECT_NE(renderer.mpSSAOTemporalFrameBuffer, nullptr);
    gpDevice->mpDevice->FlushRendering();
    renderer.DestroyData();
  }
  cRendererDeferred::mfSSAOTime = 0;
  cRendererDeferred::mbSSAOLoaded = false;
}

// The depth of field's lookup texture as made: name, size, format and sampling, and every texel
// against exp(-4096 (4 row + k + 1)^2 / (c^2 sigma)), sigma = sqrt(2) N or 256 for N = 4, with
// column 0 all zero; the sample count is rounded up to fours first.
TEST_F(ScreenEffectsDrawTest, TheGaussianLookupHoldsItsTableForTheRoundedSampleCount) {
  struct tCase {
    int mlSamples, mlRounded, mlRows;
  };
  const tCase vCases[] = {{8, 8, 1}, {10, 12, 1}, {16, 16, 2}, {4, 4, 1}};
  for (const tCase& c : vCases) {
    cRendererDeferred::mlDOFNumSamples = c.mlSamples;
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    EXPECT_EQ(cRendererDeferred::mlDOFNumSamples, c.mlRounded) << c.mlSamples;
    iTexture* pTable = renderer.GetDOFGaussianTexture();
    ASSERT_NE(pTable, nullptr) << c.mlSamples;
    EXPECT_EQ(pTable->GetName(), "Guassian Lookup");
    EXPECT_EQ(pTable->GetWidth(), 64) << c.mlSamples;
    ASSERT_EQ(pTable->GetHeight(), c.mlRows) << c.mlSamples;
    EXPECT_EQ(pTable->GetPixelFormat(), ePixelFormat_RGBA16);
    EXPECT_EQ(pTable->GetWrapS(), eTextureWrap_ClampToEdge);
    // The blur reads rows as well as columns of the table: neither way may wrap round.
    EXPECT_EQ(pTable->GetWrapT(), eTextureWrap_ClampToEdge);
    EXPECT_EQ(pTable->GetFilter(), eTextureFilter_Bilinear);
    const std::vector<float> vTexels = test::ReadTextureFloats(pTable);
    const float fSigma = c.mlRounded == 4 ? 256.0f : std::sqrt(2.0f) * static_cast<float>(c.mlRounded);
    for (int lRow = 0; lRow < c.mlRows; ++lRow) {
      for (int lCol = 0; lCol < 64; ++lCol) {
        for (int k = 0; k < 4; ++k) {
          const float fSample = static_cast<float>(4 * lRow + k + 1);
          const float fWant =
              lCol == 0 ? 0.0f
                        : std::exp(-4096.0f * fSample * fSample / (static_cast<float>(lCol * lCol) * fSigma));
          const float fGot = vTexels[static_cast<size_t>((lRow * 64 + lCol) * 4 + k)];
          ASSERT_NEAR(fGot, fWant, 1e-3f * fWant + 1e-5f)
              << "N " << c.mlRounded << ", row " << lRow << ", column " << lCol << ", channel " << k;
        }
      }
    }
    renderer.DestroyData();
  }
  cRendererDeferred::mlDOFNumSamples = 8;
}

// The renderer's data going gives the depth of field's two programs and its lookup texture back
// to the device, and with the local reflection loaded its two programs too: none of them is left
// on the device or in the renderer.
TEST_F(ScreenEffectsDrawTest, TheScreenEffectsProgramsAndLookupGoWithTheRendererData) {
  for (bool bLocalReflection : {false, true}) {
    SCOPED_TRACE(bLocalReflection ? "with local reflection" : "without local reflection");
    cRendererDeferred::mbLocalReflectionLoaded = bLocalReflection;
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    std::vector<iGpuProgram*> vPrograms = {renderer.mpDOFFocusProgram, renderer.mpDOFBlurProgram};
    if (bLocalReflection) {
      vPrograms.push_back(renderer.mpLocalReflectionProgram);
      vPrograms.push_back(renderer.mpLocalReflectionCombineProgram);
    }
    std::vector<unsigned int> vProgramHandles;
    for (iGpuProgram* pProgram : vPrograms) {
      ASSERT_NE(pProgram, nullptr);
      vProgramHandles.push_back(static_cast<cGLSLProgram*>(pProgram)->GetHandle());
      EXPECT_TRUE(glIsProgram(vProgramHandles.back()));
    }
    ASSERT_NE(renderer.GetDOFGaussianTexture(), nullptr);
    const unsigned int lLookup = renderer.GetDOFGaussianTexture()->GetCurrentLowLevelHandle();
    EXPECT_TRUE(glIsTexture(lLookup));

    renderer.DestroyData();
    // A program still in use is only deleted once another one is.
    glUseProgram(0);
    for (unsigned int lHandle : vProgramHandles) EXPECT_FALSE(glIsProgram(lHandle)) << lHandle;
    EXPECT_FALSE(glIsTexture(lLookup));
    EXPECT_EQ(renderer.mpDOFFocusProgram, nullptr);
    EXPECT_EQ(renderer.mpDOFBlurProgram, nullptr);
    EXPECT_EQ(renderer.GetDOFGaussianTexture(), nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionProgram, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionCombineProgram, nullptr);
    EXPECT_EQ(renderer.mpDOFFrameBuffer0, nullptr);
    EXPECT_EQ(renderer.mpDOFFrameBuffer1, nullptr);
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// With SSAO loaded, the renderer's data going gives back its six programs, its four textures, its
// four frame buffers and every down-sampling one to the device, then the glare program and grid:
// none is left on the device or in the renderer. The depth unpacking program goes too.
TEST_F(ScreenEffectsDrawTest, TheSSAOAndGlareResourcesGoWithTheRendererData) {
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    const std::vector<iGpuProgram*> vPrograms = {
        renderer.mpSSAODepthDownsampleProgram, renderer.mpSSAOBlurHoriProgram, renderer.mpSSAOBlurVerticalProgram,
        renderer.mpSSAOUpsampleProgram,        renderer.mpSSAOTemporalProgram, renderer.mpSSAORenderProgram,
        renderer.mpGlareProgram,               renderer.mpUnpackDepthProgram};
    std::vector<unsigned int> vProgramHandles;
    for (iGpuProgram* pProgram : vPrograms) {
      ASSERT_NE(pProgram, nullptr);
      vProgramHandles.push_back(static_cast<cGLSLProgram*>(pProgram)->GetHandle());
    }
    std::vector<unsigned int> vTextureHandles;
    for (iTexture* pTexture : {renderer.mpSSAOTexture, renderer.mpSSAOBlurTexture, renderer.mpSSAOTemporalTexture,
                               renderer.mpSSAOMipTexture}) {
      ASSERT_NE(pTexture, nullptr);
      vTextureHandles.push_back(pTexture->GetCurrentLowLevelHandle());
      EXPECT_TRUE(glIsTexture(vTextureHandles.back()));
    }
    std::vector<iFrameBuffer*> vBuffers = {renderer.mpSSAOFrameBuffer, renderer.mpSSAOBlur0FrameBuffer,
                                           renderer.mpSSAOBlur1FrameBuffer, renderer.mpSSAOTemporalFrameBuffer};
    vBuffers.insert(vBuffers.end(), renderer.mvSSAODownsampleFrameBuffers.begin(),
                    renderer.mvSSAODownsampleFrameBuffers.end());
    ASSERT_EQ(vBuffers.size(), 4u + 3u);
    std::vector<unsigned int> vBufferHandles;
    for (iFrameBuffer* pBuffer : vBuffers) {
      ASSERT_NE(pBuffer, nullptr);
      vBufferHandles.push_back(static_cast<cFrameBufferGL*>(pBuffer)->GetHandle());
      EXPECT_TRUE(glIsFramebuffer(vBufferHandles.back()));
    }
    ASSERT_NE(renderer.mpGlareGrid, nullptr);

    renderer.DestroyData();
    // A program still in use is only deleted once another one is.
    glUseProgram(0);
    for (unsigned int lHandle : vProgramHandles) EXPECT_FALSE(glIsProgram(lHandle)) << "program " << lHandle;
    for (unsigned int lHandle : vTextureHandles) EXPECT_FALSE(glIsTexture(lHandle)) << "texture " << lHandle;
    for (unsigned int lHandle : vBufferHandles) EXPECT_FALSE(glIsFramebuffer(lHandle)) << "frame buffer " << lHandle;
    for (iGpuProgram* pProgram :
         {renderer.mpSSAORenderProgram, renderer.mpSSAODepthDownsampleProgram, renderer.mpSSAOBlurHoriProgram,
          renderer.mpSSAOBlurVerticalProgram, renderer.mpSSAOTemporalProgram, renderer.mpSSAOUpsampleProgram,
          renderer.mpGlareProgram, renderer.mpUnpackDepthProgram})
      EXPECT_EQ(pProgram, nullptr);
    for (iTexture* pTexture : {renderer.mpSSAOTexture, renderer.mpSSAOBlurTexture, renderer.mpSSAOTemporalTexture,
                               renderer.mpSSAOMipTexture})
      EXPECT_EQ(pTexture, nullptr);
    for (iFrameBuffer* pBuffer : {renderer.mpSSAOFrameBuffer, renderer.mpSSAOBlur0FrameBuffer,
                                  renderer.mpSSAOBlur1FrameBuffer, renderer.mpSSAOTemporalFrameBuffer})
      EXPECT_EQ(pBuffer, nullptr);
    EXPECT_TRUE(renderer.mvSSAODownsampleFrameBuffers.empty());
    EXPECT_EQ(renderer.mpGlareGrid, nullptr);
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

// The depth of field runs when the world asks for it in a normal frame, never in a reflection
// frame; it leaves the light buffer with nearest filtering and its own buffers' filters as they were.
TEST_F(ScreenEffectsDrawTest, TheDepthOfFieldRunsOnlyInANormalFrameThatAsksForIt) {
  cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
  ASSERT_TRUE(renderer.LoadData());
  ASSERT_TRUE(renderer.LoadRendererData());
  cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetDepthOfFieldFocusStart(2);
  world.SetDepthOfFieldFocusEnd(6);
  world.SetDepthOfFieldFalloff(1);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
  cRenderTarget target;
  target.mvSize = cVector2l(kWidth, kHeight);
  const std::string sLine = "----------\n -- Start Rendering DOF:\n----------\n";
  struct tCase {
    const char* msName;
    bool mbActive, mbReflection;
    int mlRuns;
    bool mbWithoutFocusProgram = false, mbWithoutBlurProgram = false;
  };
  const tCase vCases[] = {{"normal frame", true, false, 1},
                          {"world without depth of field", false, false, 0},
                          {"reflection frame", true, true, 0},
                          {"without the focus program", true, false, 0, true, false},
                          {"without the blur program", true, false, 0, false, true}};
  iGpuProgram* pFocus = renderer.mpDOFFocusProgram;
  iGpuProgram* pBlur = renderer.mpDOFBlurProgram;
  for (const tCase& c : vCases) {
    world.SetDepthOfFieldActive(c.mbActive);
    renderer.mpDOFFocusProgram = c.mbWithoutFocusProgram ? nullptr : pFocus;
    renderer.mpDOFBlurProgram = c.mbWithoutBlurProgram ? nullptr : pBlur;
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    settings.mbIsReflection = c.mbReflection;
    settings.mbLog = true;
    iTexture* pAccum = renderer.GetAccumulationTextureOfKind(0);
    pAccum->SetFilter(eTextureFilter_Bilinear);
    ASSERT_NE(renderer.mpDOFTexture0, nullptr);
    renderer.mpDOFTexture0->SetFilter(eTextureFilter_Bilinear);
    renderer.mpDOFTexture1->SetFilter(eTextureFilter_Trilinear);
    test::cLogCapture log;
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    EXPECT_EQ(log.Count(sLine), c.mlRuns) << c.msName;
    if (c.mlRuns > 0) {
      EXPECT_EQ(pAccum->GetFilter(), eTextureFilter_Nearest) << c.msName;
    }
    EXPECT_EQ(renderer.mpDOFTexture0->GetFilter(), eTextureFilter_Bilinear) << c.msName;
    EXPECT_EQ(renderer.mpDOFTexture1->GetFilter(), eTextureFilter_Trilinear) << c.msName;
    if (c.mlRuns == 0) {
      EXPECT_EQ(pAccum->GetFilter(), eTextureFilter_Bilinear) << c.msName;
    }
  }
  renderer.mpDOFFocusProgram = pFocus;
  renderer.mpDOFBlurProgram = pBlur;
  renderer.DestroyData();
}

// Under the debug switches that stop the frame after the solid passes (lighting only, a frozen
// render list), the depth of field still runs, once, at the end of those passes; it still does
// nothing for a world that does not ask for it.
TEST_F(ScreenEffectsDrawTest, TheDebugSwitchesRunTheDepthOfFieldAtTheEndOfTheSolidPasses) {
  cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
  ASSERT_TRUE(renderer.LoadData());
  ASSERT_TRUE(renderer.LoadRendererData());
  cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetDepthOfFieldFocusStart(2);
  world.SetDepthOfFieldFocusEnd(6);
  world.SetDepthOfFieldFalloff(1);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
  cRenderTarget target;
  target.mvSize = cVector2l(kWidth, kHeight);
  const std::string sLine = "----------\n -- Start Rendering DOF:\n----------\n";
  const std::string sTranslucent = "----------\n -- Start Rendering Translucent:\n----------\n";
  for (bool* pSwitch : {&cRendererDeferred::mbDebugRenderLightingOnly, &cRendererDeferred::mbDebugFreezeRenderList}) {
    SCOPED_TRACE(pSwitch == &cRendererDeferred::mbDebugRenderLightingOnly ? "lighting only" : "frozen render list");
    *pSwitch = true;
    for (bool bActive : {true, false}) {
      world.SetDepthOfFieldActive(bActive);
      cRenderSettings settings;
      settings.mbUseOcclusionCulling = false;
      settings.mbLog = true;
      iTexture* pAccum = renderer.GetAccumulationTextureOfKind(0);
      pAccum->SetFilter(eTextureFilter_Bilinear);
      test::cLogCapture log;
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      gpDevice->mpDevice->FlushRendering();
      EXPECT_EQ(log.Count(sLine), bActive ? 1 : 0) << bActive;
      // The translucency pass, where the blur runs in a full frame, is not reached.
      EXPECT_EQ(log.Count(sTranslucent), 0) << bActive;
      EXPECT_EQ(pAccum->GetFilter(), bActive ? eTextureFilter_Nearest : eTextureFilter_Bilinear) << bActive;
    }
    *pSwitch = false;
  }
  // With both switches off the blur runs once again, from inside the translucency pass.
  world.SetDepthOfFieldActive(true);
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  settings.mbLog = true;
  test::cLogCapture log;
  renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
  gpDevice->mpDevice->FlushRendering();
  EXPECT_EQ(log.Count(sLine), 1);
  EXPECT_EQ(log.Count(sTranslucent), 1);
  renderer.DestroyData();
}

// The values the two screen-space passes give their programs over a 160 x 120 target, from the
// 60-degree view (near 0.1, far 100): the focus range (n + S / 2, n + S, E, E + (E - S) / 2 / F),
// the falloff of 0 taken as 1e-15; the far plane; the vertical blur's step of one row up. The local
// reflection, when loaded, maps pixels onto the far plane, x from -R to R and y from B to -B. (The
// focus shader has no use for that mapping, so GL keeps no value of it to read back.)
TEST_F(ScreenEffectsDrawTest, TheDepthOfFieldAndLocalReflectionProgramsGetTheValuesOfTheirFormulas) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    ASSERT_NE(renderer.mpDOFFocusProgram, nullptr);
    ASSERT_NE(renderer.mpLocalReflectionProgram, nullptr);
    EXPECT_EQ(renderer.mpDOFFocusProgram->GetName(), "DOF - Focus");
    EXPECT_EQ(renderer.mpDOFBlurProgram->GetName(), "DOF - Blur Far");
    EXPECT_EQ(renderer.mpLocalReflectionProgram->GetName(), "Local Reflection");
    ASSERT_NE(renderer.mpLocalReflectionCombineProgram, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionCombineProgram->GetName(), "Local Reflection");
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    world.SetDepthOfFieldActive(true);
    cFrustum frustum;
    cRenderTarget target;
    cRenderSettings settings;
    test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);

    auto expectValues = [](iGpuProgram* apProgram, const char* asName, const std::vector<float>& avExpected) {
      std::vector<float> vValues(avExpected.size(), -12345.0f);
      const unsigned int lHandle = static_cast<cGLSLProgram*>(apProgram)->GetHandle();
      const GLint lLocation = glGetUniformLocation(lHandle, asName);
      ASSERT_GE(lLocation, 0) << apProgram->GetName() << " " << asName;
      glGetUniformfv(lHandle, lLocation, vValues.data());
      for (size_t i = 0; i < avExpected.size(); ++i)
        EXPECT_NEAR(vValues[i], avExpected[i], 1e-4f * std::max(1.0f, std::fabs(avExpected[i])))
            << apProgram->GetName() << " " << asName << "[" << i << "]";
    };
    const float n = 0.1f, f = 100, t = std::tan(cMath::ToRad(30)), R = f * t * kWidth / kHeight, B = -f * t;
    struct tCase {
      float mfStart, mfEnd, mfFalloff, mfFullBlur;
    };
    const tCase vCases[] = {{2, 6, 1, 8}, {2, 6, 0.5f, 10}, {1, 3, 0, 3 + 2 * 0.5f / 1e-15f}};
    for (const tCase& c : vCases) {
      SCOPED_TRACE(c.mfFalloff);
      world.SetDepthOfFieldFocusStart(c.mfStart);
      world.SetDepthOfFieldFocusEnd(c.mfEnd);
      world.SetDepthOfFieldFalloff(c.mfFalloff);
      // The blur takes the frame's values again, whatever a render in between left behind.
      cFarPlaneSpoiler spoiler(&renderer);
      tRendererCallbackList callbacks{&spoiler};
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, &callbacks);
      gpDevice->mpDevice->FlushRendering();
      expectValues(renderer.mpDOFFocusProgram, "avFocusStartEnd",
                   {n + 0.5f * c.mfStart, n + c.mfStart, c.mfEnd, c.mfFullBlur});
      expectValues(renderer.mpDOFFocusProgram, "afFarPlane", {f});
      expectValues(renderer.mpDOFBlurProgram, "avOffsetMul", {0, -1.0f / kHeight});
    }
    expectValues(renderer.mpLocalReflectionProgram, "avUVToView0", {2 * R / kWidth, -2 * B / kHeight, 0});
    expectValues(renderer.mpLocalReflectionProgram, "avUVToView1", {-R, B, -f});
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The values of the depth of field that the shipped shaders leave unread, and the blur's two
// steps, reach the programs under their ids: the focus program's pixel-to-far-plane mapping (1),
// for a view over the whole 160 x 120 target x from -R to R and y from B to -B, so
// (2R / W, -2B / H, -R, B); the blur's offset (1) first one column across, (1 / W, 0), then one row
// up, (0, -1 / H).
TEST_F(ScreenEffectsDrawTest, TheDepthOfFieldMapsPixelsOntoTheFarPlaneAndBlursAcrossThenUp) {
  std::unique_ptr<cRecordingProgram> pFocus, pBlur;
  cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
  ASSERT_TRUE(renderer.LoadData());
  ASSERT_TRUE(renderer.LoadRendererData());
  ASSERT_NE(renderer.mpDOFFocusProgram, nullptr);
  ASSERT_NE(renderer.mpDOFBlurProgram, nullptr);
  pFocus = std::make_unique<cRecordingProgram>(renderer.mpDOFFocusProgram);
  pBlur = std::make_unique<cRecordingProgram>(renderer.mpDOFBlurProgram);
  renderer.mpDOFFocusProgram = pFocus.get();
  renderer.mpDOFBlurProgram = pBlur.get();
  cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetDepthOfFieldActive(true);
  cFrustum frustum;
  cRenderTarget target;
  cRenderSettings settings;
  test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
  renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
  gpDevice->mpDevice->FlushRendering();

  auto expectNear = [](const std::vector<float>& avGot, const std::vector<float>& avWant, const char* asWhat) {
    ASSERT_EQ(avGot.size(), avWant.size()) << asWhat;
    for (size_t i = 0; i < avWant.size(); ++i)
      EXPECT_NEAR(avGot[i], avWant[i], 1e-4f * std::max(1.0f, std::fabs(avWant[i]))) << asWhat << "[" << i << "]";
  };
  const float f = 100, t = std::tan(cMath::ToRad(30)), R = f * t * kWidth / kHeight, B = -f * t;
  expectNear(pFocus->Values(1), {2 * R / kWidth, -2 * B / kHeight, -R, B}, "avScreenToFarPlane");
  const std::vector<std::vector<float>> vOffsets = pBlur->History(1);
  ASSERT_EQ(vOffsets.size(), 2u);
  expectNear(vOffsets[0], {1.0f / kWidth, 0}, "avOffsetMul across");
  expectNear(vOffsets[1], {0, -1.0f / kHeight}, "avOffsetMul up");

  // Over a view of part of the target the steps are still a pixel of the screen, not of the view.
  target.mvPos = cVector2l(40, 30);
  target.mvSize = cVector2l(80, 60);
  renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
  gpDevice->mpDevice->FlushRendering();
  const std::vector<std::vector<float>> vPartOffsets = pBlur->History(1);
  ASSERT_EQ(vPartOffsets.size(), 4u);
  expectNear(vPartOffsets[2], {1.0f / kWidth, 0}, "avOffsetMul across, part of the target");
  expectNear(vPartOffsets[3], {0, -1.0f / kHeight}, "avOffsetMul up, part of the target");

  renderer.mpDOFFocusProgram = pFocus->mpReal;
  renderer.mpDOFBlurProgram = pBlur->mpReal;
  renderer.DestroyData();
}

// The depth of field's focus step and the local reflection's trace are drawn as plain full-screen
// passes whatever the passes before them left (the translucency pass blends and tests depth): all
// four channels written, no blending, no depth test or write, and a 1 x 1 orthographic projection
// with y downwards and z from -100 to 100.
TEST_F(ScreenEffectsDrawTest, TheDepthOfFieldAndLocalReflectionDrawWithThePlainFullScreenState) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    std::unique_ptr<cStateProgram> pFocus, pTrace;
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    ASSERT_NE(renderer.mpDOFFocusProgram, nullptr);
    ASSERT_NE(renderer.mpLocalReflectionProgram, nullptr);
    pFocus = std::make_unique<cStateProgram>(renderer.mpDOFFocusProgram);
    pTrace = std::make_unique<cStateProgram>(renderer.mpLocalReflectionProgram);
    pFocus->mpRenderer = pTrace->mpRenderer = &renderer;
    renderer.mpDOFFocusProgram = pFocus.get();
    renderer.mpLocalReflectionProgram = pTrace.get();

    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    world.SetDepthOfFieldActive(true);
    world.SetSkyBoxActive(true);
    cFrustum frustum;
    cRenderTarget target;
    cRenderSettings settings;
    test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();

    for (cStateProgram* pProgram : {pFocus.get(), pTrace.get()}) {
      SCOPED_TRACE(pProgram == pFocus.get() ? "focus" : "trace");
      EXPECT_EQ(pProgram->mlBinds, 1);
      EXPECT_FALSE(pProgram->mbDepthTest);
      EXPECT_FALSE(pProgram->mbDepthWrite);
      EXPECT_FALSE(pProgram->mbBlend);
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(pProgram->mvColorMask[i]) << i;
      const cMatrixf& m = pProgram->m_mtxProjection;
      EXPECT_NEAR(m.m[0][0], 2, 1e-5f);
      EXPECT_NEAR(m.m[0][3], -1, 1e-5f);
      EXPECT_NEAR(m.m[1][1], -2, 1e-5f);
      EXPECT_NEAR(m.m[1][3], 1, 1e-5f);
      EXPECT_NEAR(std::fabs(m.m[2][2]), 0.01f, 1e-6f);
      EXPECT_NEAR(m.m[2][3], 0, 1e-5f);
      EXPECT_NEAR(m.m[3][3], 1, 1e-5f);
    }
    renderer.mpDOFFocusProgram = pFocus->mpReal;
    renderer.mpLocalReflectionProgram = pTrace->mpReal;
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The local reflection runs, logged as its pass, in a normal frame while it is loaded; never in a
// reflection frame, nor once it is switched off again.
TEST_F(ScreenEffectsDrawTest, TheLocalReflectionRunsOnlyInANormalFrameWhileLoaded) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
    cRenderTarget target;
    target.mvSize = cVector2l(kWidth, kHeight);
    const std::string sLine = "----------\n -- Start Rendering LocalReflection:\n----------\n";
    struct tCase {
      const char* msName;
      bool mbLoaded, mbReflection;
      int mlRuns;
    };
    const tCase vCases[] = {{"normal frame", true, false, 1},
                            {"reflection frame", true, true, 0},
                            {"switched off", false, false, 0}};
    for (const tCase& c : vCases) {
      cRendererDeferred::mbLocalReflectionLoaded = c.mbLoaded;
      cRenderSettings settings;
      settings.mbUseOcclusionCulling = false;
      settings.mbIsReflection = c.mbReflection;
      settings.mbLog = true;
      // The trace samples its own result bilinearly and then gives the texture its filter back.
      ASSERT_NE(renderer.mpLocalReflectionFrameBuffer0, nullptr);
      auto* pTrace = static_cast<iTexture*>(renderer.mpLocalReflectionFrameBuffer0->GetColorAttachment(0));
      ASSERT_NE(pTrace, nullptr);
      pTrace->SetFilter(eTextureFilter_Trilinear);
      test::cLogCapture log;
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      gpDevice->mpDevice->FlushRendering();
      EXPECT_EQ(log.Count(sLine), c.mlRuns) << c.msName;
      EXPECT_EQ(pTrace->GetFilter(), eTextureFilter_Trilinear) << c.msName;
    }
    cRendererDeferred::mbLocalReflectionLoaded = true;
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// In a frame of a world with a sky box and depth of field, the local reflection runs after the
// sky box, before the translucency pass, inside which the depth of field runs.
TEST_F(ScreenEffectsDrawTest, TheLocalReflectionFollowsTheSkyBoxAndTheBlurRunsInsideTheTranslucency) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    world.SetSkyBoxActive(true);
    world.SetDepthOfFieldActive(true);
    world.SetDepthOfFieldFocusStart(2);
    world.SetDepthOfFieldFocusEnd(6);
    cFrustum frustum;
    cRenderTarget target;
    cRenderSettings settings;
    test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
    settings.mbLog = true;
    const char* const vNames[] = {"BasicSkyBox", "LocalReflection", "Translucent", "DOF"};
    std::vector<std::string> vPasses;
    {
      test::cLogCapture log;
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      gpDevice->mpDevice->FlushRendering();
      for (const std::string& sLine : log.Lines())
        for (const char* sName : vNames)
          if (sLine.find(std::string(" -- Start Rendering ") + sName + ":") != std::string::npos) vPasses.push_back(sName);
    }
    EXPECT_EQ(vPasses, (std::vector<std::string>{"BasicSkyBox", "LocalReflection", "Translucent", "DOF"}));
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The local reflection's own resources, made only while it is loaded: the noise texture from its
// file, the copy of the lit image (power-of-two size, half floats, mipmapped, clamped and
// bilinear) as colour 0 of its named frame buffer; all gone again with the renderer's data.
TEST_F(ScreenEffectsDrawTest, TheLocalReflectionResourcesAreMadeAsNamed) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    ASSERT_NE(renderer.mpLocalReflectionNoiseTexture, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionNoiseTexture->GetName(), "normal_noise.dds");
    iTexture* pCopy = renderer.mpLocalReflectionCopyTexture;
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetName(), "Local Reflection Accumulation Copy");
    EXPECT_EQ(pCopy->GetType(), eTextureType_2D);
    EXPECT_EQ(pCopy->GetPixelFormat(), ePixelFormat_RGBA16);
    EXPECT_TRUE(pCopy->GetUseMipMaps());
    EXPECT_EQ(pCopy->GetWrapS(), eTextureWrap_ClampToEdge);
    EXPECT_EQ(pCopy->GetWrapT(), eTextureWrap_ClampToEdge);
    EXPECT_EQ(pCopy->GetFilter(), eTextureFilter_Bilinear);
    iFrameBuffer* pCopyBuffer = renderer.mpLocalReflectionCopyFrameBuffer;
    ASSERT_NE(pCopyBuffer, nullptr);
    EXPECT_EQ(pCopyBuffer->GetName(), "LocalReflection Accumulation Copy Buffer");
    EXPECT_EQ(static_cast<iTexture*>(pCopyBuffer->GetColorAttachment(0)), pCopy);

    // Each axis of the copy is the power of two nearest the render size's in the logarithm:
    // 2^floor(log2 x + 0.5). 160 (7.32) and 120 (6.91) give 128; 200 (7.64) gives 256 and 150
    // (7.23) 128; 96 (6.58) gives 128 and 40 (5.32) 32.
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
    cRenderTarget target;
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    struct tSizeCase {
      cVector2l mvScreen, mvCopy;
    };
    const tSizeCase vSizes[] = {{{kWidth, kHeight}, {128, 128}}, {{200, 150}, {256, 128}}, {{96, 40}, {128, 32}}};
    for (const tSizeCase& c : vSizes) {
      gpDevice->mpDevice->SetScreenSize(c.mvScreen);
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      gpDevice->mpDevice->FlushRendering();
      ASSERT_NE(renderer.mpLocalReflectionCopyTexture, nullptr) << c.mvScreen.x;
      EXPECT_EQ(renderer.mpLocalReflectionCopyTexture->GetWidth(), c.mvCopy.x) << c.mvScreen.x;
      EXPECT_EQ(renderer.mpLocalReflectionCopyTexture->GetHeight(), c.mvCopy.y) << c.mvScreen.y;
      ASSERT_NE(renderer.mpLocalReflectionCopyFrameBuffer, nullptr) << c.mvScreen.x;
      EXPECT_EQ(static_cast<iTexture*>(renderer.mpLocalReflectionCopyFrameBuffer->GetColorAttachment(0)),
                renderer.mpLocalReflectionCopyTexture);
    }
    gpDevice->mpDevice->SetScreenSize(cVector2l(kWidth, kHeight));
    renderer.DestroyData();
    EXPECT_EQ(renderer.mpLocalReflectionCopyTexture, nullptr);
    EXPECT_EQ(renderer.mpLocalReflectionCopyFrameBuffer, nullptr);
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The local reflection's copy of the lit image is whole down its mip chain once the pass has left
// it: a lit image of one colour gives that colour on every level of the 128 x 128 copy (160 x 120
// rounded in the logarithm), none keeping the marker put there before.
TEST_F(ScreenEffectsDrawTest, TheLocalReflectionsCopyHasItsMipChainRebuilt) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    cRenderTarget target;
    cRenderSettings settings;
    test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    iTexture* pCopy = renderer.mpLocalReflectionCopyTexture;
    ASSERT_NE(pCopy, nullptr);
    ASSERT_EQ(pCopy->GetWidth(), 128);
    ASSERT_EQ(pCopy->GetHeight(), 128);

    constexpr float kMarker = 7;
    constexpr int kLevels = 8;
    glBindTexture(GL_TEXTURE_2D, pCopy->GetCurrentLowLevelHandle());
    for (int lLevel = 0; lLevel < kLevels; ++lLevel) {
      const int lSide = 128 >> lLevel;
      const std::vector<float> vMarker(static_cast<size_t>(lSide * lSide * 4), kMarker);
      glTexSubImage2D(GL_TEXTURE_2D, lLevel, 0, 0, lSide, lSide, GL_RGBA, GL_FLOAT, vMarker.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    const float vLit[3] = {0.25f, 0.5f, 0.75f};
    gpDevice->mpDevice->SetCurrentFrameBuffer(renderer.GetAccumulationFrameBuffer(0), cVector2l(0, 0),
                                              cVector2l(-1, -1));
    glClearColor(vLit[0], vLit[1], vLit[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.RenderLocalReflection();
    gpDevice->mpDevice->FlushRendering();

    glBindTexture(GL_TEXTURE_2D, pCopy->GetCurrentLowLevelHandle());
    for (int lLevel = 0; lLevel < kLevels; ++lLevel) {
      const int lSide = 128 >> lLevel;
      std::vector<float> vTexels(static_cast<size_t>(lSide * lSide * 4), -1);
      glGetTexImage(GL_TEXTURE_2D, lLevel, GL_RGBA, GL_FLOAT, vTexels.data());
      int lWrong = 0;
      for (int i = 0; i < lSide * lSide; ++i)
        for (int k = 0; k < 3; ++k)
          if (std::fabs(vTexels[static_cast<size_t>(i * 4 + k)] - vLit[k]) > 0.01f) ++lWrong;
      EXPECT_EQ(lWrong, 0) << "level " << lLevel;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The depth of field's two buffers of the render size are the shared temporary ones: the first is
// the normal kind's refraction copy target, and the local reflection, when loaded, traces into
// the same two.
TEST_F(ScreenEffectsDrawTest, TheDepthOfFieldAndLocalReflectionShareTheTemporaryBuffers) {
  for (bool bLocalReflection : {false, true}) {
    SCOPED_TRACE(bLocalReflection ? "with local reflection" : "without local reflection");
    cRendererDeferred::mbLocalReflectionLoaded = bLocalReflection;
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    ASSERT_NE(renderer.mpDOFFrameBuffer0, nullptr);
    ASSERT_NE(renderer.mpDOFFrameBuffer1, nullptr);
    EXPECT_NE(renderer.mpDOFFrameBuffer0, renderer.mpDOFFrameBuffer1);
    EXPECT_EQ(renderer.mpDOFFrameBuffer0, renderer.mpRefractionFrameBuffer[0]);
    for (iTexture* pTexture : {renderer.mpDOFTexture0, renderer.mpDOFTexture1}) {
      ASSERT_NE(pTexture, nullptr);
      EXPECT_EQ(pTexture->GetWidth(), kWidth);
      EXPECT_EQ(pTexture->GetHeight(), kHeight);
      EXPECT_EQ(pTexture->GetPixelFormat(), ePixelFormat_RGBA16);
    }
    EXPECT_EQ(renderer.mpDOFTexture0,
              static_cast<iTexture*>(renderer.mpDOFFrameBuffer0->GetColorAttachment(0)));
    if (bLocalReflection) {
      EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer0, renderer.mpDOFFrameBuffer0);
      EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer1, renderer.mpDOFFrameBuffer1);
    } else {
      EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer0, nullptr);
    }
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The depth of field's two buffers, and the local reflection's when loaded, follow the render
// size: a frame at a new screen size finds them at that size, still the shared ones, and the old
// size's are given back (the holders' count stays where the first frame left it).
TEST_F(ScreenEffectsDrawTest, TheDepthOfFieldAndLocalReflectionBuffersFollowTheRenderSize) {
  auto users = [] {
    int lUsers = 0;
    for (const cTempFrameBufferEntry& entry : gpDevice->mpGraphics->GetTempFrameBuffers()) lUsers += entry.mlUserCount;
    return lUsers;
  };
  for (bool bLocalReflection : {false, true}) {
    SCOPED_TRACE(bLocalReflection ? "with local reflection" : "without local reflection");
    cRendererDeferred::mbLocalReflectionLoaded = bLocalReflection;
    cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
    cRenderTarget target;
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    const int lLoaded = users();
    for (const cVector2l& vScreen : {cVector2l(200, 150), cVector2l(96, 40), cVector2l(kWidth, kHeight)}) {
      SCOPED_TRACE(vScreen.x);
      gpDevice->mpDevice->SetScreenSize(vScreen);
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      gpDevice->mpDevice->FlushRendering();
      ASSERT_NE(renderer.mpDOFFrameBuffer0, nullptr);
      ASSERT_NE(renderer.mpDOFFrameBuffer1, nullptr);
      EXPECT_NE(renderer.mpDOFFrameBuffer0, renderer.mpDOFFrameBuffer1);
      EXPECT_EQ(renderer.mpDOFFrameBuffer0, renderer.mpRefractionFrameBuffer[0]);
      EXPECT_EQ(renderer.mpDOFTexture0, static_cast<iTexture*>(renderer.mpDOFFrameBuffer0->GetColorAttachment(0)));
      EXPECT_EQ(renderer.mpDOFTexture1, static_cast<iTexture*>(renderer.mpDOFFrameBuffer1->GetColorAttachment(0)));
      for (iTexture* pTexture : {renderer.mpDOFTexture0, renderer.mpDOFTexture1}) {
        ASSERT_NE(pTexture, nullptr);
        EXPECT_EQ(pTexture->GetWidth(), vScreen.x);
        EXPECT_EQ(pTexture->GetHeight(), vScreen.y);
        EXPECT_EQ(pTexture->GetPixelFormat(), ePixelFormat_RGBA16);
      }
      EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer0, bLocalReflection ? renderer.mpDOFFrameBuffer0 : nullptr);
      EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer1, bLocalReflection ? renderer.mpDOFFrameBuffer1 : nullptr);
      EXPECT_EQ(users(), lLoaded);
    }
    gpDevice->mpDevice->SetScreenSize(cVector2l(kWidth, kHeight));
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The shared temporary buffers the depth of field and the local reflection hold are given back:
// making the render-size buffers again keeps the holders' count where the first making left it,
// and the renderer's data going leaves it where it was before the renderer. The local
// reflection's copy texture and its frame buffer are deleted on the device.
TEST_F(ScreenEffectsDrawTest, TheDepthOfFieldAndLocalReflectionGiveTheirBuffersBack) {
  auto users = [] {
    int lUsers = 0;
    for (const cTempFrameBufferEntry& entry : gpDevice->mpGraphics->GetTempFrameBuffers()) lUsers += entry.mlUserCount;
    return lUsers;
  };
  for (bool bLocalReflection : {false, true}) {
    SCOPED_TRACE(bLocalReflection ? "with local reflection" : "without local reflection");
    cRendererDeferred::mbLocalReflectionLoaded = bLocalReflection;
    const int lBefore = users();
    {
      cOpenDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
      ASSERT_TRUE(renderer.LoadData());
      ASSERT_TRUE(renderer.LoadRendererData());
      const int lLoaded = users();
      // The depth of field's two, and the local reflection's two when loaded, at the least.
      EXPECT_GE(lLoaded - lBefore, bLocalReflection ? 4 : 2);
      ASSERT_TRUE(renderer.LoadRendererData());
      EXPECT_EQ(users(), lLoaded);
      unsigned int lCopyTexture = 0, lCopyBuffer = 0;
      if (bLocalReflection) {
        ASSERT_NE(renderer.mpLocalReflectionCopyTexture, nullptr);
        ASSERT_NE(renderer.mpLocalReflectionCopyFrameBuffer, nullptr);
        lCopyTexture = renderer.mpLocalReflectionCopyTexture->GetCurrentLowLevelHandle();
        lCopyBuffer = static_cast<cFrameBufferGL*>(renderer.mpLocalReflectionCopyFrameBuffer)->GetHandle();
        EXPECT_TRUE(glIsTexture(lCopyTexture));
        EXPECT_TRUE(glIsFramebuffer(lCopyBuffer));
      }
      renderer.DestroyData();
      EXPECT_EQ(users(), lBefore);
      EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer0, nullptr);
      EXPECT_EQ(renderer.mpLocalReflectionFrameBuffer1, nullptr);
      EXPECT_EQ(renderer.mpDOFTexture0, nullptr);
      EXPECT_EQ(renderer.mpDOFTexture1, nullptr);
      if (bLocalReflection) {
        EXPECT_FALSE(glIsTexture(lCopyTexture));
        EXPECT_FALSE(glIsFramebuffer(lCopyBuffer));
      }
    }
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The world, view and target of a plain frame over the whole recording device.
struct cQuadFrame {
  explicit cQuadFrame(test::cCoreGraphicsDevice<cQuadRecordingDevice>& aDevice)
      : mWorld("world", aDevice.mpGraphics.get(), aDevice.mpResources.get(), nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr) {
    test::SetUpSixtyDegreeView(mFrustum, static_cast<float>(kWidth) / kHeight);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
  }
  cWorld mWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
};

// The GL name of a built program, -1 for none.
GLint ProgramHandle(iGpuProgram* apProgram) {
  return apProgram ? static_cast<GLint>(static_cast<cGLSLProgram*>(apProgram)->GetHandle()) : -1;
}

// The pass's draws one by one, in order: which buffer each fills, with which program, reading
// which textures. The depth is taken down into each mip level, the occlusion drawn from the
// normals and those mips, blurred across and back, blended with last frame's result and blurred
// again into the result texture.
TEST(ScreenEffectsQuadsTest, EachSSAODrawFillsItsBufferWithItsProgramFromItsInputs) {
  test::cCoreGraphicsDevice<cQuadRecordingDevice> device(kWidth, kHeight, "ssao draws");
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cQuadFrame frame(device);
    auto& [world, frustum, target] = frame;
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    ASSERT_EQ(renderer.mvSSAODownsampleFrameBuffers.size(), 3u);
    device.mpDevice->mvQuads.clear();
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    device.mpDevice->FlushRendering();

    iTexture* pDepth = renderer.GetLinearDepthTextureOfKind(0);
    iTexture* pNormal = renderer.GetNormalTexture();
    ASSERT_NE(pDepth, nullptr);
    ASSERT_NE(pNormal, nullptr);
    struct tExpected {
      const char* msStep;
      iFrameBuffer* mpTarget;
      iGpuProgram* mpProgram;
      iTexture* mpUnit0;
      iTexture* mpUnit1;
    };
    const std::vector<tExpected> vExpected = {
        {"depth mip 0", renderer.mvSSAODownsampleFrameBuffers[0], renderer.mpSSAODepthDownsampleProgram, pDepth, nullptr},
        {"depth mip 1", renderer.mvSSAODownsampleFrameBuffers[1], renderer.mpSSAODepthDownsampleProgram, pDepth, nullptr},
        {"depth mip 2", renderer.mvSSAODownsampleFrameBuffers[2], renderer.mpSSAODepthDownsampleProgram, pDepth, nullptr},
        {"occlusion", renderer.mpSSAOFrameBuffer, renderer.mpSSAORenderProgram, pNormal, renderer.mpSSAOMipTexture},
        {"first blur across", renderer.mpSSAOBlur1FrameBuffer, renderer.mpSSAOBlurHoriProgram, renderer.mpSSAOTexture,
         nullptr},
        {"first blur back", renderer.mpSSAOBlur0FrameBuffer, renderer.mpSSAOBlurVerticalProgram,
         renderer.mpSSAOBlurTexture, nullptr},
        {"history blend", renderer.mpSSAOBlur1FrameBuffer, renderer.mpSSAOTemporalProgram, renderer.mpSSAOTexture,
         renderer.mpSSAOTemporalTexture},
        {"second blur across", renderer.mpSSAOBlur0FrameBuffer, renderer.mpSSAOBlurHoriProgram,
         renderer.mpSSAOBlurTexture, nullptr},
        {"second blur back", renderer.mpSSAOTemporalFrameBuffer, renderer.mpSSAOBlurVerticalProgram,
         renderer.mpSSAOTexture, nullptr},
    };
    const std::vector<cQuadRecordingDevice::tQuad>& vQuads = device.mpDevice->mvQuads;
    const GLint lFirst = ProgramHandle(renderer.mpSSAODepthDownsampleProgram);
    auto itStart = std::find_if(vQuads.begin(), vQuads.end(),
                                [&](const cQuadRecordingDevice::tQuad& q) { return q.mlProgram == lFirst; });
    ASSERT_NE(itStart, vQuads.end()) << "no depth down-sampling drawn";
    ASSERT_GE(vQuads.end() - itStart, static_cast<std::ptrdiff_t>(vExpected.size()));
    for (size_t i = 0; i < vExpected.size(); ++i) {
      const tExpected& e = vExpected[i];
      const cQuadRecordingDevice::tQuad& q = itStart[static_cast<std::ptrdiff_t>(i)];
      ASSERT_NE(e.mpTarget, nullptr) << e.msStep;
      EXPECT_EQ(q.mpTarget, e.mpTarget) << e.msStep << ": into " << (q.mpTarget ? q.mpTarget->GetName() : "screen");
      EXPECT_EQ(q.mlProgram, ProgramHandle(e.mpProgram)) << e.msStep;
      EXPECT_EQ(q.mvUnits[0], e.mpUnit0) << e.msStep << ": unit 0";
      // Unit 1 matters only where the step reads two textures.
      if (e.mpUnit1) {
        EXPECT_EQ(q.mvUnits[1], e.mpUnit1) << e.msStep << ": unit 1";
      }
      // Each draw is a full-screen quad (rows turned over for the render target), reads its
      // inputs unfiltered and does not blend.
      EXPECT_EQ(q.mvMinUV, cVector2f(0, 1)) << e.msStep;
      EXPECT_EQ(q.mvMaxUV, cVector2f(1, 0)) << e.msStep;
      EXPECT_EQ(q.mvFilters[0], eTextureFilter_Nearest) << e.msStep << ": unit 0";
      if (e.mpUnit1) {
        EXPECT_EQ(q.mvFilters[1], eTextureFilter_Nearest) << e.msStep << ": unit 1";
      }
      EXPECT_FALSE(q.mbBlend) << e.msStep;
    }
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

// A program of the pass that could not be built: without the occlusion program the pass is off
// (not logged, nothing drawn into its buffers); any other missing program leaves out only its own
// draws, the rest of the pass drawing as before.
TEST(ScreenEffectsQuadsTest, AMissingSSAOProgramLeavesOutItsDrawsAndTheOcclusionOneThePass) {
  test::cCoreGraphicsDevice<cQuadRecordingDevice> device(kWidth, kHeight, "ssao without programs");
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cQuadFrame frame(device);
    auto& [world, frustum, target] = frame;
    ASSERT_EQ(renderer.mvSSAODownsampleFrameBuffers.size(), 3u);
    std::vector<iFrameBuffer*> vBuffers = {renderer.mpSSAOFrameBuffer, renderer.mpSSAOBlur0FrameBuffer,
                                           renderer.mpSSAOBlur1FrameBuffer, renderer.mpSSAOTemporalFrameBuffer};
    vBuffers.insert(vBuffers.end(), renderer.mvSSAODownsampleFrameBuffers.begin(),
                    renderer.mvSSAODownsampleFrameBuffers.end());
    struct tCase {
      const char* msWhat;
      iGpuProgram* cOpenDeferred::*mpMember;
      int mlDraws;  // into the pass's buffers
      bool mbLogged;
    };
    // Of the nine draws: three down-samplings, one occlusion, two across, two back, one blend.
    const tCase vCases[] = {{"all programs", nullptr, 9, true},
                            {"no occlusion program", &cOpenDeferred::mpSSAORenderProgram, 0, false},
                            {"no down-sampling program", &cOpenDeferred::mpSSAODepthDownsampleProgram, 6, true},
                            {"no blur across", &cOpenDeferred::mpSSAOBlurHoriProgram, 7, true},
                            {"no blur back", &cOpenDeferred::mpSSAOBlurVerticalProgram, 7, true},
                            {"no history blend", &cOpenDeferred::mpSSAOTemporalProgram, 8, true}};
    for (const tCase& c : vCases) {
      SCOPED_TRACE(c.msWhat);
      iGpuProgram* pKept = c.mpMember ? renderer.*c.mpMember : nullptr;
      if (c.mpMember) {
        ASSERT_NE(pKept, nullptr);
        renderer.*c.mpMember = nullptr;
      }
      cRenderSettings settings;
      settings.mbUseOcclusionCulling = false;
      settings.mbLog = true;
      device.mpDevice->mvQuads.clear();
      {
        test::cLogCapture log;
        renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
        device.mpDevice->FlushRendering();
        EXPECT_EQ(log.Count("----------\n -- Start Rendering SSAO:\n----------\n"), c.mbLogged ? 1 : 0);
      }
      int lDraws = 0;
      for (const cQuadRecordingDevice::tQuad& q : device.mpDevice->mvQuads)
        if (std::find(vBuffers.begin(), vBuffers.end(), q.mpTarget) != vBuffers.end()) ++lDraws;
      EXPECT_EQ(lDraws, c.mlDraws);
      if (c.mpMember) renderer.*c.mpMember = pKept;
    }
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

// A buffer of the pass that could not be made (its error logged): without the occlusion buffer
// the pass is off; without another only the draws into or from it are left out, and no draw of the
// pass goes to the screen instead. Of the nine draws: three down-samplings into the depth mips,
// the occlusion, two into the blur buffer and one into the history.
TEST(ScreenEffectsQuadsTest, ATextureThePassCouldNotMakeLeavesOutItsDrawsAndNeverDrawsOnTheScreen) {
  struct tCase {
    const char* msTexture;
    int mlDraws;
  };
  const tCase vCases[] = {{"SSAO", 0}, {"SSAOBlur1", 7}, {"SSAOTemoral", 8}, {"SSAOMip", 6}};
  // One device for every case (a second device in one process reloads the driver); the graphics
  // module's own renderer is made before the switch, with no occlusion buffers to refuse.
  test::cCoreGraphicsDevice<cQuadRecordingDevice> device(kWidth, kHeight, "ssao without a texture");
  cRendererDeferred::mbSSAOLoaded = true;
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msTexture);
    device.mpDevice->msRefusedTexture = c.msTexture;
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    {
      // The buffers are made again for the render size.
      test::cLogCapture log;
      ASSERT_TRUE(renderer.LoadRendererData());
      EXPECT_EQ(log.CountContaining(std::string("Could not create texture '") + c.msTexture + "'"), 1);
    }
    cQuadFrame frame(device);
    auto& [world, frustum, target] = frame;
    std::vector<GLint> vPrograms;
    for (iGpuProgram* pProgram :
         {renderer.mpSSAORenderProgram, renderer.mpSSAODepthDownsampleProgram, renderer.mpSSAOBlurHoriProgram,
          renderer.mpSSAOBlurVerticalProgram, renderer.mpSSAOTemporalProgram}) {
      ASSERT_NE(pProgram, nullptr);
      vPrograms.push_back(ProgramHandle(pProgram));
    }
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    for (int lFrame = 0; lFrame < 2; ++lFrame) {
      device.mpDevice->mvQuads.clear();
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      device.mpDevice->FlushRendering();
      int lDraws = 0;
      for (const cQuadRecordingDevice::tQuad& q : device.mpDevice->mvQuads) {
        if (std::find(vPrograms.begin(), vPrograms.end(), q.mlProgram) == vPrograms.end()) continue;
        ++lDraws;
        EXPECT_NE(q.mpTarget, nullptr) << "a draw of the pass on the screen";
      }
      EXPECT_EQ(lDraws, c.mlDraws) << "frame " << lFrame;
    }
    renderer.DestroyData();
  }
  device.mpDevice->msRefusedTexture.clear();
  cRendererDeferred::mbSSAOLoaded = false;
}

// The depth of field's and the local reflection's draws one by one, in order: which buffer each
// fills, with which program, reading which textures. The focus goes from the lit image and the
// depth into the first temporary buffer, the blur across into the second with the Gaussian table
// and back up into the lit image. The trace reads the normals, the specular target and the noise;
// the lit image is copied, and the combine adds copy and trace into the lit image with the unit
// quad.
TEST(ScreenEffectsQuadsTest, EachDepthOfFieldAndLocalReflectionDrawFillsItsBufferFromItsInputs) {
  test::cCoreGraphicsDevice<cQuadRecordingDevice> device(kWidth, kHeight, "blur and reflection draws");
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cQuadFrame frame(device);
    auto& [world, frustum, target] = frame;
    world.SetDepthOfFieldActive(true);
    world.SetSkyBoxActive(true);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    device.mpDevice->mvQuads.clear();
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    device.mpDevice->FlushRendering();

    iTexture* pAccum = renderer.GetAccumulationTextureOfKind(0);
    iTexture* pGaussian = renderer.GetDOFGaussianTexture();
    ASSERT_NE(renderer.mpLocalReflectionFrameBuffer0, nullptr);
    auto* pTrace = static_cast<iTexture*>(renderer.mpLocalReflectionFrameBuffer0->GetColorAttachment(0));
    for (const void* pNeeded : {static_cast<const void*>(pAccum), static_cast<const void*>(pGaussian),
                                static_cast<const void*>(pTrace), static_cast<const void*>(renderer.mpCopyProgram)})
      ASSERT_NE(pNeeded, nullptr);
    struct tExpected {
      const char* msStep;
      iFrameBuffer* mpTarget;
      iGpuProgram* mpProgram;
      iTexture* mvUnits[3];  // null: not read by the step
    };
    struct tRun {
      const char* msPass;
      iGpuProgram* mpFirstProgram;
      std::vector<tExpected> mvSteps;
    };
    const tRun vRuns[] = {
        {"depth of field",
         renderer.mpDOFFocusProgram,
         {{"focus", renderer.mpDOFFrameBuffer0, renderer.mpDOFFocusProgram,
           {pAccum, renderer.GetLinearDepthTextureOfKind(0), nullptr}},
          {"blur across", renderer.mpDOFFrameBuffer1, renderer.mpDOFBlurProgram,
           {renderer.mpDOFTexture0, pGaussian, nullptr}},
          {"blur up into the image", renderer.GetAccumulationFrameBuffer(0), renderer.mpDOFBlurProgram,
           {renderer.mpDOFTexture1, pGaussian, nullptr}}}},
        {"local reflection",
         renderer.mpLocalReflectionProgram,
         {{"trace", renderer.mpLocalReflectionFrameBuffer0, renderer.mpLocalReflectionProgram,
           {renderer.GetNormalTexture(), renderer.GetGBufferTextureOfKind(0, 2), renderer.mpLocalReflectionNoiseTexture}},
          {"copy", renderer.mpLocalReflectionCopyFrameBuffer, renderer.mpCopyProgram, {pAccum, nullptr, nullptr}}}},
    };
    const std::vector<cQuadRecordingDevice::tQuad>& vQuads = device.mpDevice->mvQuads;
    for (const tRun& run : vRuns) {
      SCOPED_TRACE(run.msPass);
      const GLint lFirst = ProgramHandle(run.mpFirstProgram);
      auto itStart = std::find_if(vQuads.begin(), vQuads.end(),
                                  [&](const cQuadRecordingDevice::tQuad& q) { return q.mlProgram == lFirst; });
      ASSERT_NE(itStart, vQuads.end()) << "not drawn";
      ASSERT_GE(vQuads.end() - itStart, static_cast<std::ptrdiff_t>(run.mvSteps.size()));
      for (size_t i = 0; i < run.mvSteps.size(); ++i) {
        const tExpected& e = run.mvSteps[i];
        const cQuadRecordingDevice::tQuad& q = itStart[static_cast<std::ptrdiff_t>(i)];
        ASSERT_NE(e.mpTarget, nullptr) << e.msStep;
        EXPECT_EQ(q.mpTarget, e.mpTarget) << e.msStep << ": into " << (q.mpTarget ? q.mpTarget->GetName() : "screen");
        EXPECT_EQ(q.mlProgram, ProgramHandle(e.mpProgram)) << e.msStep;
        for (unsigned int u = 0; u < 3; ++u) {
          if (e.mvUnits[u]) {
            EXPECT_EQ(q.mvUnits[u], e.mvUnits[u]) << e.msStep << ": unit " << u;
          }
        }
      }
    }

    // Each pass runs once a frame: one focus and two blur draws, one trace and one copy.
    auto countOf = [&](iGpuProgram* apProgram, iFrameBuffer* apTarget) {
      return std::count_if(vQuads.begin(), vQuads.end(), [&](const cQuadRecordingDevice::tQuad& q) {
        return q.mlProgram == ProgramHandle(apProgram) && (apTarget == nullptr || q.mpTarget == apTarget);
      });
    };
    EXPECT_EQ(countOf(renderer.mpDOFFocusProgram, nullptr), 1);
    EXPECT_EQ(countOf(renderer.mpDOFBlurProgram, nullptr), 2);
    EXPECT_EQ(countOf(renderer.mpLocalReflectionProgram, nullptr), 1);
    EXPECT_EQ(countOf(renderer.mpCopyProgram, renderer.mpLocalReflectionCopyFrameBuffer), 1);

    // The combine draws the unit quad's buffer, not a device quad: its binding is what the pass
    // leaves behind when it is run on its own.
    renderer.RenderLocalReflection();
    device.mpDevice->FlushRendering();
    EXPECT_EQ(device.mpDevice->GetCurrentFrameBuffer(), renderer.GetAccumulationFrameBuffer(0));
    EXPECT_EQ(renderer.GetCurrentVertexBuffer(), renderer.mpFogQuad);
    EXPECT_EQ(device.mpDevice->GetUnit(0), renderer.mpLocalReflectionCopyTexture);
    EXPECT_EQ(device.mpDevice->GetUnit(1), pTrace);
    EXPECT_EQ(device.mpDevice->GetUnit(2), renderer.GetGBufferTextureOfKind(0, 2));
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The local reflection's trace runs over the pixels of the screen: its quad's texture coordinates
// go from (0, 0) to the screen size. The combine adds onto the lit image (blending one and one)
// with culling off, reading the trace bilinearly; culling comes back on after it, and the trace
// gets its own filter back.
TEST(ScreenEffectsQuadsTest, TheLocalReflectionTracesInPixelsAndAddsItsCombineUnculled) {
  test::cCoreGraphicsDevice<cQuadRecordingDevice> device(kWidth, kHeight, "reflection combine state");
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cQuadFrame frame(device);
    auto& [world, frustum, target] = frame;
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    // One frame sets up the view and the frame constants the pass reads.
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    ASSERT_NE(renderer.mpLocalReflectionProgram, nullptr);
    ASSERT_NE(renderer.mpLocalReflectionCombineProgram, nullptr);
    ASSERT_NE(renderer.mpLocalReflectionFrameBuffer0, nullptr);
    auto* pTrace = static_cast<iTexture*>(renderer.mpLocalReflectionFrameBuffer0->GetColorAttachment(0));
    ASSERT_NE(pTrace, nullptr);
    pTrace->SetFilter(eTextureFilter_Trilinear);
    renderer.SetCullActive(true);
    device.mpDevice->mvQuads.clear();
    device.mpDevice->mvStateChanges.clear();
    device.mpDevice->mvWatchedTextures = {pTrace};
    renderer.RenderLocalReflection();
    device.mpDevice->FlushRendering();

    const GLint lTrace = ProgramHandle(renderer.mpLocalReflectionProgram);
    const GLint lCombine = ProgramHandle(renderer.mpLocalReflectionCombineProgram);
    const std::vector<cQuadRecordingDevice::tQuad>& vQuads = device.mpDevice->mvQuads;
    auto itTrace = std::find_if(vQuads.begin(), vQuads.end(),
                                [&](const cQuadRecordingDevice::tQuad& q) { return q.mlProgram == lTrace; });
    ASSERT_NE(itTrace, vQuads.end());
    const cVector2f vScreen = device.mpDevice->GetScreenSizeFloat();
    EXPECT_EQ(itTrace->mvMinUV, cVector2f(0, 0));
    EXPECT_EQ(itTrace->mvMaxUV, vScreen);

    // The changes made while the combine is in use (a texture put on a unit twice noted once), and
    // those made after it.
    std::vector<std::string> vCombine, vAfter;
    for (const cQuadRecordingDevice::tStateChange& c : device.mpDevice->mvStateChanges) {
      if (c.mlProgram == lCombine) {
        if (vCombine.empty() || vCombine.back() != c.msWhat) vCombine.push_back(c.msWhat);
        vAfter.clear();
      } else if (!vCombine.empty()) {
        vAfter.push_back(c.msWhat);
      }
    }
    const std::string sAdd = "blend " + std::to_string(eBlendFunc_One) + " " + std::to_string(eBlendFunc_One) + " " +
                             std::to_string(eBlendOp_Add);
    EXPECT_EQ(vCombine, (std::vector<std::string>{"blend on", sAdd, "cull off",
                                                  "unit 1 filter " + std::to_string(eTextureFilter_Bilinear)}));
    EXPECT_EQ(vAfter, (std::vector<std::string>{"cull on"}));
    EXPECT_EQ(pTrace->GetFilter(), eTextureFilter_Trilinear);
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// Each draw of the depth of field, in a frame where the pass before it blended: the focus reads
// the lit image, the blur across the focus result and the blur up the blurred rows, each with
// nearest filtering and the Gaussian table bilinearly; none blends, and all three cover the
// buffer with texture coordinates from (0, 0) to (1, 1), turned upside down on the device since
// render targets keep their first row at the bottom. The local reflection's trace and copy do
// not blend either. Afterwards the two temporary buffers have the filters they had before and the
// lit image keeps nearest filtering.
TEST(ScreenEffectsQuadsTest, EachDepthOfFieldDrawReadsItsInputsUnfilteredWithoutBlending) {
  test::cCoreGraphicsDevice<cQuadRecordingDevice> device(kWidth, kHeight, "blur draw state");
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    cQuadFrame frame(device);
    auto& [world, frustum, target] = frame;
    world.SetDepthOfFieldActive(true);
    world.SetDepthOfFieldFocusStart(2);
    world.SetDepthOfFieldFocusEnd(6);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    // One frame sets up the view and the frame constants the passes read.
    renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    device.mpDevice->FlushRendering();

    iTexture* pAccum = renderer.GetAccumulationTextureOfKind(0);
    iTexture* pGaussian = renderer.GetDOFGaussianTexture();
    ASSERT_NE(pAccum, nullptr);
    ASSERT_NE(pGaussian, nullptr);
    ASSERT_NE(renderer.mpDOFTexture0, nullptr);
    ASSERT_NE(renderer.mpDOFTexture1, nullptr);
    pAccum->SetFilter(eTextureFilter_Bilinear);
    renderer.mpDOFTexture0->SetFilter(eTextureFilter_Bilinear);
    renderer.mpDOFTexture1->SetFilter(eTextureFilter_Trilinear);
    renderer.SetBlendMode(eMaterialBlendMode_Add);
    device.mpDevice->mvQuads.clear();
    renderer.RenderDepthOfField();
    device.mpDevice->FlushRendering();

    struct tExpected {
      const char* msStep;
      iTexture* mpUnit0;
      int mlUnit1Filter;  // -1: the step reads no second texture
    };
    const tExpected vExpected[] = {{"focus", pAccum, -1},
                                   {"blur across", renderer.mpDOFTexture0, eTextureFilter_Bilinear},
                                   {"blur up", renderer.mpDOFTexture1, eTextureFilter_Bilinear}};
    const std::vector<cQuadRecordingDevice::tQuad>& vQuads = device.mpDevice->mvQuads;
    ASSERT_EQ(vQuads.size(), 3u);
    for (size_t i = 0; i < vQuads.size(); ++i) {
      const tExpected& e = vExpected[i];
      const cQuadRecordingDevice::tQuad& q = vQuads[i];
      EXPECT_EQ(q.mvUnits[0], e.mpUnit0) << e.msStep;
      EXPECT_EQ(q.mvFilters[0], eTextureFilter_Nearest) << e.msStep;
      if (e.mlUnit1Filter >= 0) {
        EXPECT_EQ(q.mvUnits[1], pGaussian) << e.msStep;
        EXPECT_EQ(q.mvFilters[1], e.mlUnit1Filter) << e.msStep;
      }
      EXPECT_FALSE(q.mbBlend) << e.msStep;
      EXPECT_EQ(q.mvMinUV, cVector2f(0, 1)) << e.msStep;
      EXPECT_EQ(q.mvMaxUV, cVector2f(1, 0)) << e.msStep;
    }
    EXPECT_EQ(renderer.mpDOFTexture0->GetFilter(), eTextureFilter_Bilinear);
    EXPECT_EQ(renderer.mpDOFTexture1->GetFilter(), eTextureFilter_Trilinear);
    EXPECT_EQ(pAccum->GetFilter(), eTextureFilter_Nearest);

    renderer.SetBlendMode(eMaterialBlendMode_Add);
    device.mpDevice->mvQuads.clear();
    renderer.RenderLocalReflection();
    device.mpDevice->FlushRendering();
    // The trace and the copy; the combine draws the unit quad's buffer, not a device quad.
    ASSERT_EQ(vQuads.size(), 2u);
    EXPECT_FALSE(vQuads[0].mbBlend) << "trace";
    EXPECT_FALSE(vQuads[1].mbBlend) << "copy";
    renderer.DestroyData();
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The defines each depth-of-field and local-reflection program is built with, read from the keys
// the shader manager files their fragment stages under: both depth-of-field programs get the
// rounded sample count (10 becomes 12), the trace none at all, and the combine the colour-space
// defines of the device (a linear-space correction in the shader, or the hardware's with
// gamma-corrected cube maps). The counts are set before the device is made, so that every request
// of these files, the graphics module's own renderer's too, carries them.
TEST(ScreenEffectsDefinesTest, EachDepthOfFieldAndLocalReflectionProgramGetsItsDefines) {
  cRendererDeferred::mlDOFNumSamples = 10;
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    test::cCoreGraphicsDevice<> device(kWidth, kHeight, "screen effect defines");
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    EXPECT_EQ(cRendererDeferred::mlDOFNumSamples, 12);
    const cGpuShaderManager* pShaders = device.mpResources->GetGpuShaderManager();
    ASSERT_NE(pShaders, nullptr);
    auto keysOf = [&](iGpuProgram* apProgram) {
      std::vector<std::string> vKeys;
      if (apProgram == nullptr) return vKeys;
      const iGpuShader* pFragment = apProgram->GetShader(eGpuShaderType_Fragment);
      for (const cGpuShaderCacheEntry& entry : pShaders->GetCacheEntries())
        if (pFragment && entry.mpShader == pFragment) vKeys.push_back(entry.msKey);
      return vKeys;
    };
    const std::string sColour = gRendererColorSpaceMode == 3
                                    ? "|GammaCorrectCubeMaps=|LinearColorSpaceCorrectionType_Hardware="
                                    : "|UseLinearColorSpaceCorrection=";
    struct tCase {
      iGpuProgram* mpProgram;
      std::string msKey;
    };
    const tCase vCases[] = {
        {renderer.mpDOFFocusProgram, "deferred_dof_focus|kNumSamples=12"},
        {renderer.mpDOFBlurProgram, "deferred_dof_blur_fs|kNumSamples=12"},
        {renderer.mpLocalReflectionProgram, "deferred_local_reflection_frag"},
        {renderer.mpLocalReflectionCombineProgram, "deferred_local_reflection_combine" + sColour},
    };
    for (const tCase& c : vCases) {
      ASSERT_NE(c.mpProgram, nullptr) << c.msKey;
      const std::vector<std::string> vKeys = keysOf(c.mpProgram);
      EXPECT_NE(std::find(vKeys.begin(), vKeys.end(), c.msKey), vKeys.end())
          << c.msKey << " among " << ::testing::PrintToString(vKeys);
    }
    renderer.DestroyData();
  }
  cRendererDeferred::mlDOFNumSamples = 8;
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

// The shader parser of a device that notes, for each file it is given, the variables it is given
// with (name=value, in name order). Equal translated sources share one cached shader, so the
// cache alone cannot tell a define the shipped file does not read from none at all.
std::map<std::string, std::set<std::string>> gmapParsedDefines;

class cNotingParser : public cGLSLShaderParser {
 public:
  using cGLSLShaderParser::cGLSLShaderParser;
  bool CopySource(eGpuShaderType aType, const tString& asInput, tString& asOutput, cPrepParserVarContainer* apVars,
                  const tWString& asPath) override {
    std::string sDefines;
    if (apVars)
      for (const auto& [sName, sValue] : apVars->GetVars()) sDefines += (sDefines.empty() ? "" : "|") + sName + "=" + sValue;
    gmapParsedDefines[cString::To8Char(cString::GetFileNameW(asPath))].insert(sDefines);
    return cGLSLShaderParser::CopySource(aType, asInput, asOutput, apVars, asPath);
  }
};

class cNotingParserDevice : public cLowLevelGraphicsSDL {
 public:
  iGpuShaderParser* CreateGpuShaderParser() override { return new cNotingParser(this); }
};

// The defines each SSAO, depth-unpacking and glare program is built with: at divisor 1 no down-
// or up-sampling define; at divisor 2 both, with "kMaxLod" one below the mip levels of the smaller
// chain (160 x 120 / 2 = 80 x 60, rounded 64 x 64: 2 levels). No colour-space define is added to
// any of them. One device for both divisors (a second device in one process reloads the driver):
// the programs that do not depend on the divisor are parsed once, the two that do once each.
TEST(ScreenEffectsDefinesTest, EachSSAOProgramGetsItsDefinesForTheDivisor) {
  gmapParsedDefines.clear();
  cRendererDeferred::mbSSAOLoaded = true;
  {
    test::cCoreGraphicsDevice<cNotingParserDevice> device(kWidth, kHeight, "ssao defines");
    for (int lDiv : {1, 2}) {
      SCOPED_TRACE("divisor " + std::to_string(lDiv));
      cRendererDeferred::mlSSAOBufferSizeDiv = lDiv;
      cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
      ASSERT_TRUE(renderer.LoadData());
      ASSERT_TRUE(renderer.LoadRendererData());
      ASSERT_TRUE(cRendererDeferred::mbSSAOLoaded);
      for (iGpuProgram* pProgram :
           {renderer.mpUnpackDepthProgram, renderer.mpSSAODepthDownsampleProgram, renderer.mpSSAOBlurHoriProgram,
            renderer.mpSSAOBlurVerticalProgram, renderer.mpSSAOUpsampleProgram, renderer.mpSSAOTemporalProgram,
            renderer.mpSSAORenderProgram, renderer.mpGlareProgram})
        EXPECT_NE(pProgram, nullptr);
      renderer.DestroyData();
    }
  }
  cRendererDeferred::mlSSAOBufferSizeDiv = 1;
  cRendererDeferred::mbSSAOLoaded = false;
  using tSets = std::set<std::string>;
  // Files only these programs use: exactly these sets.
  EXPECT_EQ(gmapParsedDefines["deferred_ssao_depth_downsample_frag.vksl"],
            tSets{"SSAO_VERSION_050=|UseRotatedGrid=|UseUnpackNormal=|UseUv="});
  EXPECT_EQ(gmapParsedDefines["deferred_ssao_blur_frag.vksl"], (tSets{"SSAO_VERSION_050=", "SSAO_VERSION_050=|UseHorizontal="}));
  EXPECT_EQ(gmapParsedDefines["deferred_ssao_upsample_frag.vksl"],
            (tSets{"SSAO_VERSION_050=|UseTemporal=", "SSAO_VERSION_050=|UseTemporal=|UseUpsample="}));
  EXPECT_EQ(gmapParsedDefines["deferred_ssao_temporal_frag.vksl"], tSets{"SSAO_VERSION_050="});
  EXPECT_EQ(gmapParsedDefines["deferred_ssao_render_frag.vksl"],
            (tSets{"SSAO_VERSION_050=|kMaxLod=2|kNumSamples=12", "SSAO_VERSION_050=|UseDownsample=|kMaxLod=1|kNumSamples=12"}));
  // Files other programs share: these sets among theirs.
  EXPECT_EQ(gmapParsedDefines["deferred_unpack_depth_frag.vksl"].count("UseUv="), 1u);
  EXPECT_EQ(gmapParsedDefines["deferred_base_frag.vksl"].count("UseColor=|UseDiffuse=|UseUv="), 1u)
      << ::testing::PrintToString(gmapParsedDefines["deferred_base_frag.vksl"]);
}

// Without float textures the switched-on SSAO is switched off with a warning, before any of its
// buffers or programs is made; the rest of the post-process programs still build. With SSAO off
// there is nothing to warn about. Once off it stays off: new buffers for the render size, frames
// and a later renderer's load bring none of it back, and the warning is not given again.
TEST(ScreenEffectsNoFloatTest, SSAOIsSwitchedOffWithoutFloatTextures) {
  test::cCoreGraphicsDevice<cNoFloatDevice> device(kWidth, kHeight, "no float textures");
  const char* const sWarning = "WARNING: System does not support float textures! SSAO is disabled.";
  {
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    test::cLogCapture capture;
    ASSERT_TRUE(renderer.LoadData());
    EXPECT_EQ(capture.CountContaining("float textures"), 0);
    EXPECT_NE(renderer.mpUnpackDepthProgram, nullptr);
    EXPECT_NE(renderer.mpGlareProgram, nullptr);
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = true;
  {
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    test::cLogCapture capture;
    ASSERT_TRUE(renderer.LoadData());
    EXPECT_EQ(capture.CountContaining(sWarning), 1);
    EXPECT_FALSE(cRendererDeferred::mbSSAOLoaded);
    EXPECT_EQ(renderer.mpSSAORenderProgram, nullptr);
    EXPECT_EQ(renderer.mpSSAODepthDownsampleProgram, nullptr);
    EXPECT_EQ(renderer.mpSSAOTexture, nullptr);
    EXPECT_NE(renderer.mpUnpackDepthProgram, nullptr);
    EXPECT_NE(renderer.mpGlareProgram, nullptr);

    ASSERT_TRUE(renderer.LoadRendererData());
    for (iTexture* pTexture : {renderer.mpSSAOTexture, renderer.mpSSAOBlurTexture, renderer.mpSSAOTemporalTexture,
                               renderer.mpSSAOMipTexture})
      EXPECT_EQ(pTexture, nullptr);
    EXPECT_EQ(renderer.mpSSAOFrameBuffer, nullptr);
    EXPECT_TRUE(renderer.mvSSAODownsampleFrameBuffers.empty());
    cWorld world("world", device.mpGraphics.get(), device.mpResources.get(), nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr);
    cFrustum frustum;
    cRenderTarget target;
    cRenderSettings settings;
    test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
    settings.mbLog = true;
    ASSERT_TRUE(settings.mbSSAOActive);
    for (int lFrame = 0; lFrame < 2; ++lFrame)
      renderer.Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    device.mpDevice->FlushRendering();
    EXPECT_GT(capture.CountContaining(" -- Start Rendering "), 0) << "the frames log their other passes";
    EXPECT_EQ(capture.CountContaining(" -- Start Rendering SSAO"), 0);
    EXPECT_FALSE(cRendererDeferred::mbSSAOLoaded);
    renderer.DestroyData();
  }
  {
    cOpenDeferred renderer(device.mpGraphics.get(), device.mpResources.get(), nullptr);
    test::cLogCapture capture;
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    EXPECT_EQ(capture.CountContaining("float textures"), 0);
    EXPECT_EQ(renderer.mpSSAORenderProgram, nullptr);
    EXPECT_EQ(renderer.mpSSAOTexture, nullptr);
    renderer.DestroyData();
  }
  cRendererDeferred::mbSSAOLoaded = false;
}

}  // namespace
}  // namespace vyke
