// The deferred renderer's post-process loader (the buffers and programs of the screen-space
// passes, the glare program and grid) and its screen-space ambient occlusion: occlusion from the
// normals and a mip chain of the linear depth, blurred, blended with the previous frame's result
// and multiplied into the lit image by the light pass. SSAO exists only while mbSSAOLoaded is on.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Ids under which LoadPostPrograms registers shader variables and RenderSSAO later sets them. Each
// prefix belongs to its own program, so equal numbers do not clash: 0 is the far plane for the
// blur but avUVToView0 for the render program. Within one program two variables must not share an
// id, and an id is of use only after its GetVariableAsId call.
enum {
  kUnpackVar_InvScreenSize = 3,
  kBlurVar_FarPlane = 0,
  kBlurVar_DepthDifference = 2,
  kBlurVar_Direction = 10,
  kUpsampleVar_FarPlane = 0,
  kUpsampleVar_SizeDiv = 1,
  kUpsampleVar_Power = 3,
  kTemporalVar_FarPlane = 0,
  kTemporalVar_Projection = 4,
  kTemporalVar_UVToView0 = 5,
  kTemporalVar_UVToView1 = 6,
  kTemporalVar_BlurAmount = 7,
  kTemporalVar_ScreenSize = 8,
  kTemporalVar_View = 9,
  kRenderVar_UVToView0 = 0,
  kRenderVar_UVToView1 = 1,
  kRenderVar_StepSizeMax = 2,
  kRenderVar_InvScreenSize = 3,
  kRenderVar_Radius = 4,
  kRenderVar_ScreenSizeDiv = 5,
  kRenderVar_InvView = 6,
  kRenderVar_T = 7,
  kRenderVar_FarPlane = 8,
  kRenderVar_LodScale = 9,
};

constexpr int kGlareGridSide = 20;

int RoundToPowerOfTwo(int alX) {
  if (alX <= 0) return 1;
  return 1 << static_cast<int>(std::floor(std::log2(static_cast<double>(alX)) + 0.5));
}


// Changing a texture's filter rebinds it on the device behind the render functions' texture
// cache, so the passes that change filters bind their inputs on the device as well.
void BindUnit(iRenderFunctions* apFunctions, unsigned int alUnit, iTexture* apTexture) {
  apFunctions->SetTexture(alUnit, apTexture);
  if (iLowLevelGraphics* pLowLevel = apFunctions->GetLowLevelGraphicsForRender()) pLowLevel->SetTexture(alUnit, apTexture);
}

}  // namespace

// Integer division drops the remainder: 1920x1080 with a divisor of 2 gives 960x540, and a width
// of 1365 gives 682. A divisor below 1 counts as 1, so there is no division by zero here.
cVector2l cRendererDeferred::GetSSAOBufferSize(const cVector2l& avRenderSize) {
  const int lDiv = std::max(mlSSAOBufferSizeDiv, 1);
  return cVector2l(avRenderSize.x / lDiv, avRenderSize.y / lDiv);
}

// Each side is rounded by itself, so the chain's aspect can differ from the buffer's: 960x540
// becomes 1024x512.
cVector2l cRendererDeferred::GetSSAOMipSize(const cVector2l& avBufferSize) {
  return cVector2l(RoundToPowerOfTwo(avBufferSize.x), RoundToPowerOfTwo(avBufferSize.y));
}

// Takes the full chain down to a small level, not down to 1x1. For 1024x512 the larger side gives
// log2 = 10, less 4 makes 6 levels, the last of them 32x16. Larger sides below 64 end at the
// minimum of one level, so there is always a level 0 to draw.
int cRendererDeferred::GetSSAOMipLevels(const cVector2l& avMipSize) {
  const int lMax = std::max(avMipSize.x, avMipSize.y);
  return std::max(static_cast<int>(std::floor(std::log2(static_cast<double>(std::max(lMax, 1))))) - 4, 1);
}

// Scales with the diagonal of the mip texture, cut to a whole number first. A size of 1024x512x1
// has a diagonal of about 1144.9, so the result is 0.4 * 1144 = 457.6.
float cRendererDeferred::GetSSAOLodScale(const cVector3l& avSize) {
  const float fLength = std::sqrt(static_cast<float>(avSize.x * avSize.x + avSize.y * avSize.y + avSize.z * avSize.z));
  return 0.4f * std::floor(fLength);
}

// Starts from the frame time held between 1/60 and 1/15 s, then adds a tenth of the camera motion
// beyond 0.1. At 1/30 s with a motion of 0.6 this is 0.033 + 0.05 = 0.083. The history state is
// read and written: -1 means no earlier result exists, adds 2 and is set to 0, so that boost is
// spent by one call. The result may exceed 1; RenderSSAO clamps it.
float cRendererDeferred::GetSSAOTemporalBlurAmount(float afFrameTime, float afCameraMotion, int& alHistoryState) {
  float a = std::clamp(afFrameTime, 1.0f / 60.0f, 1.0f / 15.0f);
  if (afCameraMotion > 0.1f) a += (afCameraMotion - 0.1f) * 0.1f;
  if (alHistoryState == -1) {
    a += 2;
    alHistoryState = 0;
  }
  return a;
}

// UseUpsample is compiled in only when the SSAO buffers are smaller than the render target. The
// choice is fixed when the program is built, so the program fits just the divisor it was built
// with.
void cRendererDeferred::AddSSAOUpsampleDefines(cPrepParserVarContainer& aVars, int alSizeDiv) {
  aVars.Add("SSAO_VERSION_050");
  if (alSizeDiv != 1) aVars.Add("UseUpsample");
  aVars.Add("UseTemporal");
}

// The sample count and the highest mip index become compile-time constants. Six levels give
// kMaxLod 5, since levels count from 0. The program therefore matches the sample count, divisor
// and chain length that held when it was built.
void cRendererDeferred::AddSSAORenderDefines(cPrepParserVarContainer& aVars, int alSizeDiv, int alNumSamples,
                                             int alMipLevels) {
  aVars.Add("SSAO_VERSION_050");
  aVars.AddInt("kNumSamples", alNumSamples);
  aVars.AddInt("kMaxLod", alMipLevels - 1);
  if (alSizeDiv != 1) aVars.Add("UseDownsample");
}

// Makes the buffers first and the programs after them. The float-texture check comes before both
// because it can turn mbSSAOLoaded off, and that flag decides what is created, rendered and
// destroyed from then on. The glare program, its grid and the depth-of-field programs are loaded
// whether or not SSAO is on.
void cRendererDeferred::LoadPostPrograms() {
  if (mbSSAOLoaded && mpGraphics->GetLowLevel() &&
      mpGraphics->GetLowLevel()->GetCaps(eGraphicCaps_TextureFloat) == 0) {
    Warning("System does not support float textures! SSAO is disabled.\n");
    mbSSAOLoaded = false;
  }
  // Has to run before the render program is built: it sets mlSSAOMipLevels, from which
  // AddSSAORenderDefines takes kMaxLod.
  CreatePostBuffers();
  if (mbSSAOLoaded) {
    cPrepParserVarContainer downsample;
    for (const char* sDefine : {"UseUv", "UseUnpackNormal", "SSAO_VERSION_050", "UseRotatedGrid"}) downsample.Add(sDefine);
    mpSSAODepthDownsampleProgram = mpGraphics->CreateGpuProgramFromShaders(
        "UnpackDepth", "deferred_posteffect_quad_vtx.vksl", "deferred_ssao_depth_downsample_frag.vksl", &downsample);
    // Both blur programs share one fragment shader and differ by the UseHorizontal define. The one
    // built without it is given a vertical step (0, 1/H) by RenderSSAO, and the one built with it
    // a horizontal step (1/W, 0), so go by the direction and not by the program's name.
    cPrepParserVarContainer blurHori;
    blurHori.Add("SSAO_VERSION_050");
    mpSSAOBlurHoriProgram = mpGraphics->CreateGpuProgramFromShaders(
        "SSAOBlurHori", "deferred_posteffect_quad_vtx.vksl", "deferred_ssao_blur_frag.vksl", &blurHori);
    cPrepParserVarContainer blurVertical;
    blurVertical.Add("SSAO_VERSION_050");
    blurVertical.Add("UseHorizontal");
    mpSSAOBlurVerticalProgram = mpGraphics->CreateGpuProgramFromShaders(
        "SSAOBlurVertical", "deferred_posteffect_quad_vtx.vksl", "deferred_ssao_blur_frag.vksl", &blurVertical);
    cPrepParserVarContainer upsample;
    AddSSAOUpsampleDefines(upsample, mlSSAOBufferSizeDiv);
    mpSSAOUpsampleProgram = mpGraphics->CreateGpuProgramFromShaders(
        "SSAOUpsample", "deferred_posteffect_quad_vtx.vksl", "deferred_ssao_upsample_frag.vksl", &upsample);
    cPrepParserVarContainer temporal;
    temporal.Add("SSAO_VERSION_050");
    mpSSAOTemporalProgram = mpGraphics->CreateGpuProgramFromShaders(
        "SSAOUpsampleTemporal", "deferred_posteffect_quad_vtx.vksl", "deferred_ssao_temporal_frag.vksl", &temporal);
    cPrepParserVarContainer render;
    AddSSAORenderDefines(render, mlSSAOBufferSizeDiv, mlSSAONumSamples, mlSSAOMipLevels);
    mpSSAORenderProgram = mpGraphics->CreateGpuProgramFromShaders(
        "SSAORender", "deferred_posteffect_quad_vtx.vksl", "deferred_ssao_render_frag.vksl", &render);

    // Both blur variants use the same ids, which lets RenderSSAO set either one through a single
    // helper. A program that could not be created is null and is skipped here, as it is when
    // drawing.
    for (iGpuProgram* pBlur : {mpSSAOBlurHoriProgram, mpSSAOBlurVerticalProgram}) {
      if (pBlur == nullptr) continue;
      pBlur->GetVariableAsId("afFarPlane", kBlurVar_FarPlane);
      pBlur->GetVariableAsId("afDepthDifference", kBlurVar_DepthDifference);
      pBlur->GetVariableAsId("avDirection", kBlurVar_Direction);
    }
    if (mpSSAOUpsampleProgram) {
      mpSSAOUpsampleProgram->GetVariableAsId("afFarPlane", kUpsampleVar_FarPlane);
      mpSSAOUpsampleProgram->GetVariableAsId("afSizeDiv", kUpsampleVar_SizeDiv);
      mpSSAOUpsampleProgram->GetVariableAsId("afPower", kUpsampleVar_Power);
    }
    if (mpSSAOTemporalProgram) {
      mpSSAOTemporalProgram->GetVariableAsId("afFarPlane", kTemporalVar_FarPlane);
      mpSSAOTemporalProgram->GetVariableAsId("a_mtxTemporalProjection", kTemporalVar_Projection);
      mpSSAOTemporalProgram->GetVariableAsId("avUVToView0", kTemporalVar_UVToView0);
      mpSSAOTemporalProgram->GetVariableAsId("avUVToView1", kTemporalVar_UVToView1);
      mpSSAOTemporalProgram->GetVariableAsId("afTemporalBlurAmount", kTemporalVar_BlurAmount);
      mpSSAOTemporalProgram->GetVariableAsId("avScreenSize", kTemporalVar_ScreenSize);
      mpSSAOTemporalProgram->GetVariableAsId("a_mtxTemporalView", kTemporalVar_View);
    }
    if (mpSSAORenderProgram) {
      mpSSAORenderProgram->GetVariableAsId("avUVToView0", kRenderVar_UVToView0);
      mpSSAORenderProgram->GetVariableAsId("avUVToView1", kRenderVar_UVToView1);
      mpSSAORenderProgram->GetVariableAsId("afStepSizeMax", kRenderVar_StepSizeMax);
      mpSSAORenderProgram->GetVariableAsId("avInvScreenSize", kRenderVar_InvScreenSize);
      mpSSAORenderProgram->GetVariableAsId("afRadius", kRenderVar_Radius);
      mpSSAORenderProgram->GetVariableAsId("afScreenSizeDiv", kRenderVar_ScreenSizeDiv);
      mpSSAORenderProgram->GetVariableAsId("a_mtxInvView", kRenderVar_InvView);
      mpSSAORenderProgram->GetVariableAsId("afT", kRenderVar_T);
      mpSSAORenderProgram->GetVariableAsId("afFarPlane", kRenderVar_FarPlane);
      mpSSAORenderProgram->GetVariableAsId("afLodScale", kRenderVar_LodScale);
    }
    if (mpSSAODepthDownsampleProgram)
      mpSSAODepthDownsampleProgram->GetVariableAsId("avInvScreenSize", kUnpackVar_InvScreenSize);
  }

  cPrepParserVarContainer glare;
  for (const char* sDefine : {"UseDiffuse", "UseUv", "UseColor"}) glare.Add(sDefine);
  mpGlareProgram = mpGraphics->CreateGpuProgramFromShaders("FullscreenGlare", "posteffect_quad_vtx.vksl",
                                                           "deferred_base_frag.vksl", &glare);
  CreateGlareGrid();
  LoadDOFPrograms();
  if (mbLocalReflectionLoaded) LoadLocalReflectionPrograms();
}

// Builds a 20x20 vertex grid over the unit square with 19x19 cells of two triangles, which makes
// 400 vertices and 19 * 19 * 6 = 2166 indices. The index count in the call is a literal and has to
// follow kGlareGridSide if that changes. Without a low-level graphics object or a buffer the grid
// stays unmade.
void cRendererDeferred::CreateGlareGrid() {
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  if (pLowLevel == nullptr) return;
  mpGlareGrid = pLowLevel->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                              eVertexBufferUsage_Dynamic, false, kGlareGridSide * kGlareGridSide,
                                              2166);
  if (mpGlareGrid == nullptr) return;
  mpGlareGrid->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpGlareGrid->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpGlareGrid->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  mpGlareGrid->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  // 20 vertices span 19 cells, so dividing by the side minus one puts the last vertex at 1.
  const float fStep = 1.0f / static_cast<float>(kGlareGridSide - 1);
  const cVector3f vNormal(0, 0, 1);
  for (int i = 0; i < kGlareGridSide; ++i) {
    for (int j = 0; j < kGlareGridSide; ++j) {
      cVector3f vPos(static_cast<float>(j) * fStep, static_cast<float>(i) * fStep, 0);
      // Copied before the jitter, so texture coordinates stay on the regular grid while the
      // positions move. The image is thus slightly warped inside the grid.
      const cVector3f vUv = vPos;
      // Border vertices stay in place, so the grid still covers the whole square. An inner vertex
      // moves at most a quarter of a cell along each axis; two neighbours can close in by half a
      // cell at most, so they never swap places.
      if (i > 0 && j > 0 && i < kGlareGridSide - 1 && j < kGlareGridSide - 1) {
        const float fJitter = 0.25f * fStep;
        vPos = vPos + cMath::RandRectVector3f(cVector3f(-fJitter, -fJitter, 0), cVector3f(fJitter, fJitter, 0));
      }
      mpGlareGrid->AddVertexVec3fWithW(eVertexBufferElement_Position, &vPos.x, 1);
      mpGlareGrid->AddVertexColor(eVertexBufferElement_Color0, cColor(0, 0, 0, 1));
      mpGlareGrid->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vUv.x);
      mpGlareGrid->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
    }
  }
  // k is the cell's upper-right vertex, 20 x row + column: one more would run past the row's
  // end into the next row (and past the last vertex for the last cell).
  for (int lRow = 1; lRow < kGlareGridSide; ++lRow) {
    for (int lCol = 1; lCol < kGlareGridSide; ++lCol) {
      const uint32_t k = static_cast<uint32_t>(kGlareGridSide * lRow + lCol);
      // With k = 21, the first cell, the indices are 20, 0, 21 and 21, 0, 1: two triangles sharing
      // the diagonal from k - 21 to k. The offsets 20 and 21 are the grid side and the side plus
      // one, so they too depend on kGlareGridSide.
      for (uint32_t lIdx : {k - 1, k - 21, k, k, k - 21, k - 20}) mpGlareGrid->AddIndex(lIdx);
    }
  }
  mpGlareGrid->Compile(0);
}

// Undoes LoadPostPrograms. Each pointer is null-checked and then cleared, so a program that never
// loaded does no harm and a second call finds nothing to destroy twice. The local-reflection
// programs are released here without looking at their flag, because the null check is enough.
void cRendererDeferred::DestroyPostPrograms() {
  DestroyPostBuffers();
  for (iGpuProgram** ppProgram : {&mpSSAODepthDownsampleProgram, &mpSSAOBlurHoriProgram, &mpSSAOBlurVerticalProgram,
                                  &mpSSAOUpsampleProgram, &mpSSAOTemporalProgram, &mpSSAORenderProgram,
                                  &mpLocalReflectionProgram, &mpLocalReflectionCombineProgram}) {
    if (*ppProgram) mpGraphics->DestroyGpuProgram(*ppProgram);
    *ppProgram = nullptr;
  }
  DestroyDOFPrograms();
  // The renderer owns the grid and deletes it directly, unlike the programs, which go back through
  // mpGraphics.
  delete mpGlareGrid;
  mpGlareGrid = nullptr;
  if (mpGlareProgram) mpGraphics->DestroyGpuProgram(mpGlareProgram);
  mpGlareProgram = nullptr;
}

// Makes all size-dependent targets from the current target size. The pointers are overwritten
// without a look at their old values, so DestroyPostBuffers has to run before a second call, for
// example after a change of render size.
void cRendererDeferred::CreatePostBuffers() {
  if (mbSSAOLoaded) {
    const cVector2l vSize = GetSSAOBufferSize(GetTargetSize());
    const cVector2l vMip = GetSSAOMipSize(vSize);
    mlSSAOMipLevels = GetSSAOMipLevels(vMip);
    // These three targets have the same size and format, so the blur passes can write into one
    // while reading another.
    mpSSAOTexture = CreateTargetTexture("SSAO", vSize, ePixelFormat_RG16, false);
    mpSSAOBlurTexture = CreateTargetTexture("SSAOBlur1", vSize, ePixelFormat_RG16, false);
    mpSSAOTemporalTexture = CreateTargetTexture("SSAOTemoral", vSize, ePixelFormat_RG16, false);
    mpSSAOMipTexture = CreateRenderTexture("SSAOMip", vMip, ePixelFormat_R16, eTextureFilter_Nearest,
                                           eTextureType_2D, true, false, mlSSAOMipLevels - 1);
    // A mip texture that got no storage (the error is logged) would leave the down-sampling
    // buffers incomplete: without it the pass samples no depth chain instead.
    if (mpSSAOMipTexture && mpSSAOMipTexture->GetWidth() <= 0) {
      mpGraphics->DestroyTexture(mpSSAOMipTexture);
      mpSSAOMipTexture = nullptr;
    }
    // The levels are allocated and sampled as a chain, but each is drawn by the down-sampling
    // pass: leaving one of its buffers must not rebuild the chain from level 0 over them.
    if (mpSSAOMipTexture) mpSSAOMipTexture->SetUseMipMaps(false);
    // Returns null for a missing texture or buffer instead of failing. The users of these buffers
    // test for null, so a missing target drops its pass and the rest goes on.
    auto makeBuffer = [this](const tString& asName, iTexture* apTexture, int alLevel) -> iFrameBuffer* {
      if (apTexture == nullptr) return nullptr;
      iFrameBuffer* pBuffer = mpGraphics->CreateFrameBuffer(asName);
      if (pBuffer == nullptr) return nullptr;
      pBuffer->SetTexture2D(0, apTexture, alLevel);
      pBuffer->CompileAndValidate();
      return pBuffer;
    };
    // This buffer and mpSSAOBlur0FrameBuffer both draw into mpSSAOTexture. A pass into either one
    // must therefore not read that texture.
    mpSSAOFrameBuffer = makeBuffer("SSAO", mpSSAOTexture, 0);
    mpSSAOBlur0FrameBuffer = makeBuffer("SSAOBlur0", mpSSAOTexture, 0);
    mpSSAOBlur1FrameBuffer = makeBuffer("SSAOBlur1", mpSSAOBlurTexture, 0);
    mpSSAOTemporalFrameBuffer = makeBuffer("SSAOTemporal", mpSSAOTemporalTexture, 0);
    // Entry i draws into mip level i. The list keeps one entry per level even when the buffer is
    // null, so index and level stay in step.
    mvSSAODownsampleFrameBuffers.clear();
    for (int i = 0; i < mlSSAOMipLevels; ++i)
      mvSSAODownsampleFrameBuffers.push_back(makeBuffer("Downsample", mpSSAOMipTexture, i));
    // New buffers (a new render size too) hold no result of a previous frame to blend with.
    mlSSAOHistoryState = -1;
  }
  CreateDOFBuffers();
  if (mbLocalReflectionLoaded) CreateLocalReflectionBuffers();
}

// Runs under the same flags as CreatePostBuffers, so mbSSAOLoaded and mbLocalReflectionLoaded must
// still have the values they had at creation; otherwise the buffers would be left behind.
void cRendererDeferred::DestroyPostBuffers() {
  if (mbSSAOLoaded) {
    // Frame buffers go before the textures attached to them, so no buffer is left pointing at a
    // destroyed texture.
    for (iFrameBuffer** ppBuffer :
         {&mpSSAOFrameBuffer, &mpSSAOBlur0FrameBuffer, &mpSSAOBlur1FrameBuffer, &mpSSAOTemporalFrameBuffer}) {
      if (*ppBuffer) mpGraphics->DestroyFrameBuffer(*ppBuffer);
      *ppBuffer = nullptr;
    }
    for (iFrameBuffer* pBuffer : mvSSAODownsampleFrameBuffers)
      if (pBuffer) mpGraphics->DestroyFrameBuffer(pBuffer);
    mvSSAODownsampleFrameBuffers.clear();
    for (iTexture** ppTexture : {&mpSSAOTexture, &mpSSAOBlurTexture, &mpSSAOTemporalTexture, &mpSSAOMipTexture}) {
      if (*ppTexture) mpGraphics->DestroyTexture(*ppTexture);
      *ppTexture = nullptr;
    }
  }
  if (mbLocalReflectionLoaded) DestroyLocalReflectionBuffers();
  DestroyDOFBuffers();
}

// Runs the chain: depth levels, raw occlusion, first blur, blend with the history, second blur.
// The finished result lands in mpSSAOTemporalTexture, which is also the history the next call
// reads. An early return changes neither the time nor the history state, so buffers made while
// SSAO is inactive still count as new on the first frame that draws.
void cRendererDeferred::RenderSSAO() {
  if (!mbSSAOLoaded || mpCurrentSettings == nullptr || !mpCurrentSettings->mbSSAOActive ||
      mpSSAORenderProgram == nullptr || mpSSAOTexture == nullptr || mpSSAOFrameBuffer == nullptr)
    return;
  // The size of the SSAO target, not of the screen. The blur steps below are one texel of this
  // size.
  const float W = static_cast<float>(mpSSAOTexture->GetWidth());
  const float H = static_cast<float>(mpSSAOTexture->GetHeight());
  const float f = mfFarPlane, R = mfFarPlaneRight, B = mfFarPlaneBottom;
  LogPassStart("SSAO");
  // Nearest filtering hands the shaders single stored texels. Averaging across an object's edge
  // would give a depth or normal that belongs to neither surface. The filter is not switched back
  // in this method.
  if (iTexture* pNormals = GetNormalTexture()) pNormals->SetFilter(eTextureFilter_Nearest);
  if (iTexture* pDepth = GetLinearDepthTexture()) pDepth->SetFilter(eTextureFilter_Nearest);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetBlendMode(eMaterialBlendMode_None);
  SetDepthWriteActive(false);
  SetDepthTestActive(false);
  SetVertexBuffer(nullptr);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  // The passes before may have bound around the texture cache; start from empty units.
  SetTextureRange(nullptr, 0);

  // Wrapping at 256 keeps the value small, so a float still resolves single frame steps after
  // hours of running.
  mfSSAOTime = cMath::Modulus(mfSSAOTime + mfCurrentFrameTime, 256.0f);
  const cMatrixf& mtxView = mpCurrentFrustum->GetViewMatrix();
  // Takes a point from the current view space to world space and on into the previous frame's view
  // space. With an unmoved camera the product is the identity.
  mmtxSSAOTemporalView = cMath::MatrixMul(mpCurrentSettings->m_mtxPrevView, cMath::MatrixInverse(mtxView));
  // The translation is where the current camera stands in the previous view, so its length is the
  // distance moved since then. Turning on the spot gives 0.
  const float fMotion = mmtxSSAOTemporalView.GetTranslation().Length();
  // Call this once per rendered frame: it also clears the marker for new buffers. The value is
  // used further down, in the blend.
  const float fBlur = GetSSAOTemporalBlurAmount(mfCurrentFrameTime, fMotion, mlSSAOHistoryState);

  // A frame-buffer switch may rebind textures on the device (mip generation), so the inputs are
  // bound after it.
  iTexture* vInputs[2] = {nullptr, nullptr};
  // Captures vInputs by reference, so the inputs have to be set before each call and stay in force
  // until changed. Program variables are set before the call as well.
  auto quadInto = [this, &vInputs](iFrameBuffer* apBuffer, iGpuProgram* apProgram) {
    if (apBuffer == nullptr || apProgram == nullptr) return;
    SetFrameBuffer(apBuffer, false, false);
    SetGpuProgram(apProgram);
    BindUnit(this, 0, vInputs[0]);
    BindUnit(this, 1, vInputs[1]);
    DrawFullScreenQuad();
  };

  LogPassStart("SSAO_Downsample");
  vInputs[0] = GetLinearDepthTexture();
  if (mpSSAODepthDownsampleProgram) {
    SetGpuProgram(mpSSAODepthDownsampleProgram);
    const cVector2l& vRender = GetTargetSize();
    mpSSAODepthDownsampleProgram->SetVec2f(kUnpackVar_InvScreenSize, 1.0f / static_cast<float>(vRender.x),
                                           1.0f / static_cast<float>(vRender.y));
    // Each level is drawn straight from the full linear depth texture, not from the level above
    // it, so the levels do not depend on each other and no level is read while the chain is being
    // written.
    for (iFrameBuffer* pBuffer : mvSSAODownsampleFrameBuffers) quadInto(pBuffer, mpSSAODepthDownsampleProgram);
  }

  LogPassStart("SSAO_Render");
  vInputs[0] = GetNormalTexture();
  vInputs[1] = mpSSAOMipTexture;
  SetFrameBuffer(mpSSAOFrameBuffer, false, false);
  SetGpuProgram(mpSSAORenderProgram);
  BindUnit(this, 0, vInputs[0]);
  BindUnit(this, 1, vInputs[1]);
  // Without a mip texture the scale is 0 and unit 1 stays empty.
  const float fLodScale = mpSSAOMipTexture ? GetSSAOLodScale(mpSSAOMipTexture->GetSize()) : 0.0f;
  // The two vectors turn a texture coordinate into a point on the far plane as uv * v0 + v1: (0,
  // 0) gives (-R, B, -f), (1, 1) gives (R, -B, -f) and (0.5, 0.5) the centre (0, 0, -f). The
  // temporal program gets the same pair, and the two places have to agree.
  mpSSAORenderProgram->SetVec3f(kRenderVar_UVToView0, 2 * R, -2 * B, 0);
  mpSSAORenderProgram->SetVec3f(kRenderVar_UVToView1, -R, B, -f);
  // The share of the image that one unit covers at a distance of one unit. A field of view of 90
  // degrees gives 1 / (2 * 1) = 0.5; 60 degrees gives about 0.87.
  mpSSAORenderProgram->SetFloat(kRenderVar_StepSizeMax, 1.0f / (2 * std::tan(mpCurrentFrustum->GetFOV() / 2)));
  mpSSAORenderProgram->SetVec2f(kRenderVar_InvScreenSize, 1.0f / W, 1.0f / H);
  mpSSAORenderProgram->SetFloat(kRenderVar_Radius, mfSSAORadius);
  mpSSAORenderProgram->SetFloat(kRenderVar_ScreenSizeDiv, static_cast<float>(mlSSAOBufferSizeDiv));
  mpSSAORenderProgram->SetMatrixf(kRenderVar_InvView, cMath::MatrixInverse(mtxView));
  mpSSAORenderProgram->SetFloat(kRenderVar_LodScale, fLodScale);
  // Pi over the golden ratio is about 1.94, so the value advances by that much per second and
  // reaches about 497 before the time wraps.
  mpSSAORenderProgram->SetFloat(kRenderVar_T, mfSSAOTime * std::numbers::pi_v<float> / std::numbers::phi_v<float>);
  mpSSAORenderProgram->SetFloat(kRenderVar_FarPlane, f);
  DrawFullScreenQuad();

  // The direction is one texel along one axis, so the two calls of a blur make a separable filter.
  // The program is made current before its variables are set, and quadInto selects it again for
  // the draw.
  auto setupBlur = [&](iGpuProgram* apProgram, float afX, float afY) {
    if (apProgram == nullptr) return;
    SetGpuProgram(apProgram);
    apProgram->SetFloat(kBlurVar_FarPlane, f);
    apProgram->SetFloat(kBlurVar_DepthDifference, mfSSAODepthDifference);
    apProgram->SetVec2f(kBlurVar_Direction, afX, afY);
  };
  // Goes from mpSSAOTexture into mpSSAOBlurTexture and back, one axis each way. No draw reads the
  // texture it writes, and the result is again in mpSSAOTexture for the blend.
  LogPassStart("SSAO_Blur0");
  vInputs[1] = nullptr;
  vInputs[0] = mpSSAOTexture;
  setupBlur(mpSSAOBlurHoriProgram, 0, 1.0f / H);
  quadInto(mpSSAOBlur1FrameBuffer, mpSSAOBlurHoriProgram);
  vInputs[0] = mpSSAOBlurTexture;
  setupBlur(mpSSAOBlurVerticalProgram, 1.0f / W, 0);
  quadInto(mpSSAOBlur0FrameBuffer, mpSSAOBlurVerticalProgram);

  LogPassStart("SSAO_Blur1");
  // Unit 0 holds this frame's blurred occlusion and unit 1 the result of the previous call. The
  // blend goes into mpSSAOBlurTexture because both of these are being read.
  vInputs[0] = mpSSAOTexture;
  vInputs[1] = mpSSAOTemporalTexture;
  if (mpSSAOTemporalProgram) {
    SetGpuProgram(mpSSAOTemporalProgram);
    mpSSAOTemporalProgram->SetMatrixf(kTemporalVar_View, mmtxSSAOTemporalView);
    mpSSAOTemporalProgram->SetMatrixf(kTemporalVar_Projection, mpCurrentFrustum->GetProjectionMatrix());
    mpSSAOTemporalProgram->SetVec3f(kTemporalVar_UVToView0, 2 * R, -2 * B, 0);
    mpSSAOTemporalProgram->SetVec3f(kTemporalVar_UVToView1, -R, B, -f);
    // The history texture may not have been made (its error is logged); the blend then reads none.
    if (mpSSAOTemporalTexture)
      mpSSAOTemporalProgram->SetVec2f(kTemporalVar_ScreenSize, static_cast<float>(mpSSAOTemporalTexture->GetWidth()),
                                      static_cast<float>(mpSSAOTemporalTexture->GetHeight()));
    // With new buffers the amount is above 2 and becomes exactly 1 here; on other frames it stays
    // small unless the camera jumps.
    mpSSAOTemporalProgram->SetFloat(kTemporalVar_BlurAmount, std::clamp(fBlur, 0.0f, 1.0f));
    mpSSAOTemporalProgram->SetFloat(kTemporalVar_FarPlane, f);
  }
  quadInto(mpSSAOBlur1FrameBuffer, mpSSAOTemporalProgram);
  // The history leaves unit 1 before the last blur draws into that very texture.
  vInputs[1] = nullptr;
  vInputs[0] = mpSSAOBlurTexture;
  setupBlur(mpSSAOBlurHoriProgram, 0, 1.0f / H);
  quadInto(mpSSAOBlur0FrameBuffer, mpSSAOBlurHoriProgram);
  vInputs[0] = mpSSAOTexture;
  setupBlur(mpSSAOBlurVerticalProgram, 1.0f / W, 0);
  // This write must come last. It replaces the history after the blend has read it and leaves the
  // finished occlusion for later passes.
  quadInto(mpSSAOTemporalFrameBuffer, mpSSAOBlurVerticalProgram);

  // Only sets variables; this method draws no quad with the program. afSizeDiv is the reciprocal
  // here, 0.5 for a divisor of 2, while the render program is given the divisor itself.
  if (mpSSAOUpsampleProgram) {
    SetGpuProgram(mpSSAOUpsampleProgram);
    mpSSAOUpsampleProgram->SetFloat(kUpsampleVar_Power, mfSSAOPower);
    mpSSAOUpsampleProgram->SetFloat(kUpsampleVar_SizeDiv, 1.0f / static_cast<float>(mlSSAOBufferSizeDiv));
    mpSSAOUpsampleProgram->SetFloat(kUpsampleVar_FarPlane, f);
  }
  SetGpuProgram(nullptr);
  // Clears both units in the cache and on the device, so the SSAO textures do not stay bound when
  // something draws into them next.
  BindUnit(this, 0, nullptr);
  BindUnit(this, 1, nullptr);
  // Replaces the 1x1 orthographic projection that was set for the full-screen quads.
  SetFrustumProjection();
  SetVertexBuffer(nullptr);
  LogPassEnd();
}

}  // namespace vyke
