// The deferred renderer's depth of field (between the two translucent sets) and local
// reflection (after the sky box, only while its class-wide switch is on), with their programs,
// Gaussian lookup and buffers.

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Builds and runs two screen-space effects that read the lit accumulation image and write their
// result back into it. Depth of field goes through two temporary buffers: a focus pass fills the
// first, a horizontal blur fills the second, and a vertical blur ends in the accumulation buffer.
// Local reflection traces into its own buffer, copies the lit image aside, then adds the combined
// result. Programs and buffers must be created before rendering; the render methods leave the
// frame alone when the pointers they check are null, and the destroy methods reset those pointers
// to null.
enum {
  kDOFFocusVar_FarPlane = 0,
  kDOFFocusVar_ScreenToFarPlane = 1,
  kDOFFocusVar_FocusStartEnd = 2,
  kDOFFocusVar_PoissonCoords = 11,
  kDOFBlurVar_OffsetMul = 1,
  kLocalReflectionVar_UVToView0 = 0,
  kLocalReflectionVar_UVToView1 = 1,
  kLocalReflectionVar_ViewRect = 2,
  kLocalReflectionVar_Test = 111,
};

// Converts by moving the exponent from a bias of 127 to one of 15 and cutting the mantissa from 23
// to 10 bits. For 1.0 the exponent field 127 becomes 15, which gives 0x3C00.
uint16_t FloatToHalf(float afValue) {
  uint32_t lBits = 0;
  std::memcpy(&lBits, &afValue, 4);
  const uint32_t lSign = (lBits >> 16) & 0x8000u;
  const int lExp = static_cast<int>((lBits >> 23) & 0xFF) - 127 + 15;
  uint32_t lMantissa = lBits & 0x7FFFFFu;
  // These values are too small for a normal half, so the implicit leading one is made explicit and
  // shifted down with the mantissa. Exponents below -10 would round to nothing and give a signed
  // zero; at -10, exactly 2^-25 still rounds up to the smallest half, 2^-24.
  if (lExp <= 0) {
    if (lExp < -10) return static_cast<uint16_t>(lSign);
    lMantissa |= 0x800000u;
    const int lShift = 14 - lExp;
    return static_cast<uint16_t>(lSign | ((lMantissa + (1u << (lShift - 1))) >> lShift));
  }
  // Too large for a half: the result is a signed infinity. NaN has the highest exponent field and
  // ends here too, so it is not kept as NaN.
  if (lExp >= 31) return static_cast<uint16_t>(lSign | 0x7C00u);
  const uint32_t lHalf = lSign | (static_cast<uint32_t>(lExp) << 10) | (lMantissa >> 13);
  // Rounds by the highest dropped bit. Adding, rather than combining bits, lets a full mantissa
  // carry into the exponent: 65520 goes from 0x7BFF to 0x7C00, which is infinity.
  return static_cast<uint16_t>(lHalf + ((lMantissa >> 12) & 1u));
}


// Changing a texture's filter rebinds it on the device behind the render functions' texture
// cache, so the passes that change filters bind their inputs on the device as well.
void BindUnit(iRenderFunctions* apFunctions, unsigned int alUnit, iTexture* apTexture) {
  apFunctions->SetTexture(alUnit, apTexture);
  if (iLowLevelGraphics* pLowLevel = apFunctions->GetLowLevelGraphicsForRender()) pLowLevel->SetTexture(alUnit, apTexture);
}

}  // namespace

// At least 4: a count of 0 or less would leave the blur without samples and the lookup's
// sigma at zero.
int cRendererDeferred::RoundDOFSampleCount(int alCount) { return std::max(4, (alCount + 3) / 4 * 4); }

// A row holds four weights, one per channel, so 16 samples give 2 rows and 8 weights. The lower
// limit matters for 4 samples, where 4 / 8 is 0 and the table would be empty.
int cRendererDeferred::GetDOFGaussianRows(int alCount) { return std::max(alCount / 8, 1); }

// Row and channel select a sample distance counted from 1, and the column sets the width of the
// curve: wider columns fall off more slowly. With 8 samples, column 32 and row 0, sigma is about
// 11.3, so channel 0 gives exp(-0.354), about 0.70, and channel 3 gives exp(-5.66), about 0.003.
float cRendererDeferred::GetDOFGaussianValue(int alCount, int alColumn, int alRow, int alChannel) {
  // Column 0 is a curve of no width: the formula would divide by zero, so its weights are set to
  // 0.
  if (alColumn <= 0) return 0;
  const float fSigma = alCount == 4 ? 256.0f : std::sqrt(2.0f) * static_cast<float>(alCount);
  const float fSample = static_cast<float>(4 * alRow + alChannel + 1);
  const float fColumn = static_cast<float>(alColumn);
  return std::exp(-4096.0f * fSample * fSample / (fColumn * fColumn * fSigma));
}

// Compiles both programs with the same sample count and then computes the matching weight table on
// the CPU. A program that fails to compile stays null, and RenderDepthOfField then leaves the
// whole effect out.
void cRendererDeferred::LoadDOFPrograms() {
  // The rounded count is stored back, because the shader constant and the lookup table below must
  // be built from the same number.
  mlDOFNumSamples = RoundDOFSampleCount(mlDOFNumSamples);
  cPrepParserVarContainer vars;
  vars.AddInt("kNumSamples", mlDOFNumSamples);
  mpDOFFocusProgram = mpGraphics->CreateGpuProgramFromShaders("DOF - Focus", "deferred_posteffect_quad_vtx.vksl",
                                                              "deferred_dof_focus.vksl", &vars);
  if (mpDOFFocusProgram) {
    mpDOFFocusProgram->GetVariableAsId("afFarPlane", kDOFFocusVar_FarPlane);
    mpDOFFocusProgram->GetVariableAsId("avScreenToFarPlane", kDOFFocusVar_ScreenToFarPlane);
    mpDOFFocusProgram->GetVariableAsId("avFocusStartEnd", kDOFFocusVar_FocusStartEnd);
    mpDOFFocusProgram->GetVariableAsId("avPoissonCoords", kDOFFocusVar_PoissonCoords);
  }
  mpDOFBlurProgram = mpGraphics->CreateGpuProgramFromShaders("DOF - Blur Far", "deferred_posteffect_quad_vtx.vksl",
                                                             "deferred_dof_blur_fs.vksl", &vars);
  if (mpDOFBlurProgram) mpDOFBlurProgram->GetVariableAsId("avOffsetMul", kDOFBlurVar_OffsetMul);

  const int lRows = GetDOFGaussianRows(mlDOFNumSamples);
  // Holds 64 columns by lRows rows of four half floats, 256 values for one row. The index order
  // must stay row, column, channel to match the RGBA16 upload.
  std::vector<uint16_t> vTable(static_cast<size_t>(64 * lRows * 4));
  for (int lRow = 0; lRow < lRows; ++lRow)
    for (int c = 0; c < 64; ++c)
      for (int k = 0; k < 4; ++k)
        vTable[static_cast<size_t>((lRow * 64 + c) * 4 + k)] =
            FloatToHalf(GetDOFGaussianValue(mlDOFNumSamples, c, lRow, k));
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  mpDOFGaussianTexture = pLowLevel ? pLowLevel->CreateTexture("Guassian Lookup", eTextureType_2D,
                                                              eTextureUsage_Normal)
                                   : nullptr;
  if (mpDOFGaussianTexture &&
      mpDOFGaussianTexture->CreateFromRawData(cVector3l(64, lRows, 0), ePixelFormat_RGBA16, reinterpret_cast<const unsigned char*>(vTable.data()))) {
    // Clamping matters with the bilinear filter: a repeating texture would blend the last column
    // with column 0, whose weights are all zero.
    mpDOFGaussianTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
    mpDOFGaussianTexture->SetFilter(eTextureFilter_Bilinear);
  }
}

// The pointers are cleared so that a repeated call frees nothing twice and RenderDepthOfField sees
// that its programs are gone.
void cRendererDeferred::DestroyDOFPrograms() {
  if (mpDOFFocusProgram) mpGraphics->DestroyGpuProgram(mpDOFFocusProgram);
  if (mpDOFBlurProgram) mpGraphics->DestroyGpuProgram(mpDOFBlurProgram);
  // The lookup texture comes from the device, not the graphics module, which would not know it
  // and so would not free it.
  delete mpDOFGaussianTexture;
  mpDOFFocusProgram = nullptr;
  mpDOFBlurProgram = nullptr;
  mpDOFGaussianTexture = nullptr;
}

// The horizontal blur reads the first buffer while it writes the second, so they have to be two
// different buffers, although size and format are the same.
void cRendererDeferred::CreateDOFBuffers() {
  const cVector2l vSize = GetTargetSize();
  mpDOFFrameBuffer0 = mpGraphics->GetTempFrameBuffer(vSize, ePixelFormat_RGBA16, 0);
  mpDOFFrameBuffer1 = mpGraphics->GetTempFrameBuffer(vSize, ePixelFormat_RGBA16, 1);
  auto colour = [](iFrameBuffer* apBuffer) -> iTexture* {
    return apBuffer ? static_cast<iTexture*>(apBuffer->GetColorAttachment(0)) : nullptr;
  };
  // These are borrowed pointers to the buffers' own colour attachments, or null when a buffer is
  // missing. They must not be destroyed separately.
  mpDOFTexture0 = colour(mpDOFFrameBuffer0);
  mpDOFTexture1 = colour(mpDOFFrameBuffer1);
}

// The buffers are temporary ones and go back through the release call, not through a destroy call.
// The texture pointers are cleared with them because they belong to the buffers.
void cRendererDeferred::DestroyDOFBuffers() {
  if (mpDOFFrameBuffer0) mpGraphics->ReleaseTempFrameBuffer(mpDOFFrameBuffer0);
  if (mpDOFFrameBuffer1) mpGraphics->ReleaseTempFrameBuffer(mpDOFFrameBuffer1);
  mpDOFFrameBuffer0 = mpDOFFrameBuffer1 = nullptr;
  mpDOFTexture0 = mpDOFTexture1 = nullptr;
}

void cRendererDeferred::LoadLocalReflectionPrograms() {
  // Without a resource system there is no noise texture, and the programs are still created.
  mpLocalReflectionNoiseTexture =
      mpResources ? mpResources->GetTextureManager()->Create2D("normal_noise.dds", false, eTextureType_2D, eTextureUsage_Normal, 0, false) : nullptr;
  cPrepParserVarContainer plain;
  mpLocalReflectionProgram = mpGraphics->CreateGpuProgramFromShaders(
      "Local Reflection", "deferred_dof_vtx.vksl", "deferred_local_reflection_frag.vksl", &plain);
  if (mpLocalReflectionProgram) {
    mpLocalReflectionProgram->GetVariableAsId("avUVToView0", kLocalReflectionVar_UVToView0);
    mpLocalReflectionProgram->GetVariableAsId("avUVToView1", kLocalReflectionVar_UVToView1);
    mpLocalReflectionProgram->GetVariableAsId("avViewRect", kLocalReflectionVar_ViewRect);
    mpLocalReflectionProgram->GetVariableAsId("afTest", kLocalReflectionVar_Test);
  }
  cPrepParserVarContainer colour;
  // Only the combine program gets the colour space variables, as it is the one that writes to the
  // accumulation buffer.
  AddLinearColorSpaceVars(colour);
  mpLocalReflectionCombineProgram = mpGraphics->CreateGpuProgramFromShaders(
      "Local Reflection", "deferred_local_reflection_vtx.vksl", "deferred_local_reflection_combine.vksl", &colour);
}

void cRendererDeferred::CreateLocalReflectionBuffers() {
  const cVector2l vSize = GetTargetSize();
  mpLocalReflectionFrameBuffer0 = mpGraphics->GetTempFrameBuffer(vSize, ePixelFormat_RGBA16, 0);
  mpLocalReflectionFrameBuffer1 = mpGraphics->GetTempFrameBuffer(vSize, ePixelFormat_RGBA16, 1);
  // Rounds to the nearest power of two on a logarithmic scale, so the switch between 1024 and 2048
  // lies near 1448 and not at 1536. A 1920 by 1080 target gets a 2048 by 1024 copy; sizes of 0 or
  // less give 1, which keeps the logarithm defined.
  auto pow2 = [](int alX) { return alX <= 0 ? 1 : 1 << static_cast<int>(std::floor(std::log2(alX) + 0.5)); };
  const cVector2l vCopy(pow2(vSize.x), pow2(vSize.y));
  mpLocalReflectionCopyTexture = mpGraphics->CreateTexture("Local Reflection Accumulation Copy", eTextureType_2D,
                                                           eTextureUsage_RenderTarget);
  if (mpLocalReflectionCopyTexture) {
    mpLocalReflectionCopyTexture->SetUseMipMaps(true);
    // The null data pointer asks for storage without initial content; RenderLocalReflection draws
    // the lit image into it before the combine reads it.
    if (!mpLocalReflectionCopyTexture->CreateFromRawData(cVector3l(vCopy.x, vCopy.y, 0), ePixelFormat_RGBA16,
                                                         nullptr)) {
      Error(eLogLabel_Graphics, "Could not create texture Local Reflection Accumulation Copy\n");
      // Clearing the pointer after a failure also skips the frame buffer below, and that missing
      // frame buffer is what makes RenderLocalReflection leave the pass out.
      mpGraphics->DestroyTexture(mpLocalReflectionCopyTexture);
      mpLocalReflectionCopyTexture = nullptr;
    } else {
      mpLocalReflectionCopyTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
      mpLocalReflectionCopyTexture->SetFilter(eTextureFilter_Bilinear);
    }
  }
  if (mpLocalReflectionCopyTexture) {
    mpLocalReflectionCopyFrameBuffer = mpGraphics->CreateFrameBuffer("LocalReflection Accumulation Copy Buffer");
    if (mpLocalReflectionCopyFrameBuffer) {
      mpLocalReflectionCopyFrameBuffer->SetTexture2D(0, mpLocalReflectionCopyTexture);
      mpLocalReflectionCopyFrameBuffer->CompileAndValidate();
    }
  }
}

// The copy's frame buffer goes before the texture attached to it. The copy objects were created
// for this effect and are destroyed, while the two temporary buffers are released.
void cRendererDeferred::DestroyLocalReflectionBuffers() {
  if (mpLocalReflectionCopyFrameBuffer) mpGraphics->DestroyFrameBuffer(mpLocalReflectionCopyFrameBuffer);
  if (mpLocalReflectionCopyTexture) mpGraphics->DestroyTexture(mpLocalReflectionCopyTexture);
  if (mpLocalReflectionFrameBuffer0) mpGraphics->ReleaseTempFrameBuffer(mpLocalReflectionFrameBuffer0);
  if (mpLocalReflectionFrameBuffer1) mpGraphics->ReleaseTempFrameBuffer(mpLocalReflectionFrameBuffer1);
  mpLocalReflectionCopyFrameBuffer = nullptr;
  mpLocalReflectionCopyTexture = nullptr;
  mpLocalReflectionFrameBuffer0 = mpLocalReflectionFrameBuffer1 = nullptr;
}

// Runs focus, horizontal blur and vertical blur in that order, each reading what the one before it
// wrote. It does nothing in a reflection render, without a world, or while the world's depth of
// field is off.
void cRendererDeferred::RenderDepthOfField() {
  if (IsRenderingReflection() || mpCurrentWorld == nullptr || !mpCurrentWorld->IsDepthOfFieldActive()) return;
  if (mpDOFFocusProgram == nullptr || mpDOFBlurProgram == nullptr || mpDOFFrameBuffer0 == nullptr ||
      mpDOFFrameBuffer1 == nullptr)
    return;
  const float S = mpCurrentWorld->GetDepthOfFieldFocusStart();
  const float E = mpCurrentWorld->GetDepthOfFieldFocusEnd();
  // The lower limit keeps the division by F below finite when the falloff is 0 or negative.
  const float F = std::max(mpCurrentWorld->GetDepthOfFieldFalloff(), 1e-15f);
  const float n = mpCurrentFrustum->GetNearPlane();
  LogPassStart("DOF");
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetBlendMode(eMaterialBlendMode_None);
  SetDepthWriteActive(false);
  SetDepthTestActive(false);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  // A nested reflection render may have replaced the frame constants.
  SetupFrameConstants();

  SetFrameBuffer(mpDOFFrameBuffer0, false, false);
  // The filter is changed before BindUnit, since the change itself rebinds the texture on the
  // device.
  if (iTexture* pAccum = GetAccumulationTexture()) pAccum->SetFilter(eTextureFilter_Nearest);
  BindUnit(this, 0, GetAccumulationTexture());
  BindUnit(this, 1, GetLinearDepthTexture());
  SetGpuProgram(mpDOFFocusProgram);
  // Four distances: the two near limits are offset by the near plane, and the last one moves
  // closer as the falloff grows. With n = 0.1, S = 2, E = 10 and F = 1 they are 1.1, 2.1, 10 and
  // 14; F = 2 brings the last down to 12.
  mpDOFFocusProgram->SetVec4f(kDOFFocusVar_FocusStartEnd, n + 0.5f * S, n + S, E, E + (E - S) * 0.5f / F);
  mpDOFFocusProgram->SetVec4f(kDOFFocusVar_ScreenToFarPlane, mvScreenToFarPlaneScale.x, mvScreenToFarPlaneScale.y,
                              mvScreenToFarPlaneOffset.x, mvScreenToFarPlaneOffset.y);
  mpDOFFocusProgram->SetFloat(kDOFFocusVar_FarPlane, mfFarPlane);
  DrawFullScreenQuad();

  // The filters are remembered because the textures belong to temporary buffers; they are put back
  // at the end of the pass.
  const eTextureFilter filter0 = mpDOFTexture0 ? mpDOFTexture0->GetFilter() : eTextureFilter_Nearest;
  const eTextureFilter filter1 = mpDOFTexture1 ? mpDOFTexture1->GetFilter() : eTextureFilter_Nearest;
  if (mpDOFTexture0) mpDOFTexture0->SetFilter(eTextureFilter_Nearest);
  if (mpDOFTexture1) mpDOFTexture1->SetFilter(eTextureFilter_Nearest);

  const cVector2f vScreen = GetLowLevelGraphicsForRender()->GetScreenSizeFloat();
  SetFrameBuffer(mpDOFFrameBuffer1, false, false);
  SetGpuProgram(mpDOFBlurProgram);
  // One texel sideways in texture coordinates, 1/1920 on a screen 1920 wide. The second blur pass
  // uses the same program with a step along y only.
  mpDOFBlurProgram->SetVec2f(kDOFBlurVar_OffsetMul, 1.0f / vScreen.x, 0);
  BindUnit(this, 0, mpDOFTexture0);
  BindUnit(this, 1, mpDOFGaussianTexture);
  DrawFullScreenQuad();

  // The vertical pass can write straight to the accumulation buffer because its input is now the
  // second temporary texture. The blur program is still set from the horizontal pass.
  SetAccumulationFrameBuffer();
  SetBlendMode(eMaterialBlendMode_None);
  BindUnit(this, 0, mpDOFTexture1);
  BindUnit(this, 1, mpDOFGaussianTexture);
  mpDOFBlurProgram->SetVec2f(kDOFBlurVar_OffsetMul, 0, -1.0f / vScreen.y);
  const cRenderTarget* pTarget = mpCurrentRenderTarget;
  // A target of no height is taken as sizeless too: placing the quad would divide by zero.
  if (pTarget && pTarget->mvSize.x > 0 && pTarget->mvSize.y > 0) {
    // Scales and shifts the quad so that the target shows its own part of the full-size texture.
    // For a 960 by 1080 target at x = 960 in a 1920 by 1080 buffer, the size is (2, 1) and the
    // position (-1, 0), so the visible range 0 to 1 covers the texture's right half.
    const cVector2l& vFrame = GetCurrentFrameBufferSize();
    const cVector2f vSize(static_cast<float>(vFrame.x) / static_cast<float>(pTarget->mvSize.x),
                          static_cast<float>(vFrame.y) / static_cast<float>(pTarget->mvSize.y));
    const cVector3f vPos(-static_cast<float>(pTarget->mvPos.x) / static_cast<float>(pTarget->mvSize.x),
                         -static_cast<float>(pTarget->mvPos.y) / static_cast<float>(pTarget->mvSize.y), 0);
    DrawQuad(vPos, vSize, cVector2f(0, 0), cVector2f(1, 1), true, cColor(1, 1, 1, 1));
  } else {
    DrawFullScreenQuad();
  }

  if (mpDOFTexture0) mpDOFTexture0->SetFilter(filter0);
  if (mpDOFTexture1) mpDOFTexture1->SetFilter(filter1);
  SetFrustumProjection();
  SetVertexBuffer(nullptr);
  LogPassEnd();
}

// Traces reflections into a buffer, copies the lit image, and adds the combination of the two to
// the accumulation buffer. It needs mbLocalReflectionLoaded and does not run inside a reflection
// render.
void cRendererDeferred::RenderLocalReflection() {
  if (IsRenderingReflection() || !mbLocalReflectionLoaded) return;
  // Without the copy of the lit image (its texture could not be made) the combine would add what
  // an empty unit gives: the pass is left out instead.
  if (mpLocalReflectionProgram == nullptr || mpLocalReflectionFrameBuffer0 == nullptr ||
      mpLocalReflectionCopyFrameBuffer == nullptr)
    return;
  const float f = mfFarPlane;
  LogPassStart("LocalReflection");
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetBlendMode(eMaterialBlendMode_None);
  SetDepthWriteActive(false);
  SetDepthTestActive(false);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  const cVector2f vScreen = GetLowLevelGraphicsForRender()->GetScreenSizeFloat();

  // The trace works in the pixels of the targets, where the view may cover only a rectangle: its
  // pixels map onto the view's far plane (the frame constants' screen-to-far-plane mapping, which
  // for a view over the whole target is x from -R to R and y from B to -B), and the rays stay
  // inside it. The rectangle's rows count from the bottom like the fragment positions.
  const cVector2l& vView = GetRenderTargetSize();
  const cVector2l vViewPos = mpCurrentRenderTarget ? mpCurrentRenderTarget->mvPos : cVector2l(0, 0);
  const int lTargetHeight = GetTargetSize().y;
  // Turns the view's position, counted from the top, into one counted from the bottom. A view 540
  // high at y = 0 in a target 1080 high has its bottom at 540 and its top at 1080.
  const float fViewBottom = static_cast<float>(lTargetHeight - vViewPos.y - vView.y);
  SetFrameBuffer(mpLocalReflectionFrameBuffer0, true, false);
  BindUnit(this, 0, GetNormalTexture());
  BindUnit(this, 1, GetGBufferTexture(2));
  BindUnit(this, 2, mpLocalReflectionNoiseTexture);
  SetGpuProgram(mpLocalReflectionProgram);
  mpLocalReflectionProgram->SetVec3f(kLocalReflectionVar_UVToView0, mvScreenToFarPlaneScale.x,
                                     mvScreenToFarPlaneScale.y, 0);
  // With a z scale of 0 above and a z offset of -f here, scale times pixel plus offset places a
  // pixel on the far plane at z = -f.
  mpLocalReflectionProgram->SetVec3f(kLocalReflectionVar_UVToView1, mvScreenToFarPlaneOffset.x,
                                     mvScreenToFarPlaneOffset.y, -f);
  mpLocalReflectionProgram->SetVec4f(kLocalReflectionVar_ViewRect, static_cast<float>(vViewPos.x), fViewBottom,
                                     static_cast<float>(vViewPos.x + vView.x), fViewBottom + static_cast<float>(vView.y));
  // The texture coordinates run up to the screen size rather than 1, so the trace program receives
  // pixel positions.
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), cVector2f(0, 0), vScreen, false, cColor(1, 1, 1, 1));

  auto* pTrace = static_cast<iTexture*>(mpLocalReflectionFrameBuffer0->GetColorAttachment(0));
  const eTextureFilter oldFilter = pTrace ? pTrace->GetFilter() : eTextureFilter_Bilinear;
  if (pTrace) pTrace->SetFilter(eTextureFilter_Bilinear);

  // The device draws nothing without a program, so the copy goes through the plain copy program,
  // which samples in texture coordinates rather than pixels.
  SetGpuProgram(mpCopyProgram);
  // The combine pass writes to the accumulation buffer and so cannot also sample it; it reads this
  // copy instead.
  SetFrameBuffer(mpLocalReflectionCopyFrameBuffer, false, false);
  BindUnit(this, 0, GetAccumulationTexture());
  DrawFullScreenQuad();

  SetGpuProgram(mpLocalReflectionCombineProgram);
  // Adding keeps the lit image already in the buffer, so the combine output must hold only the
  // light to be added. The copy pass before it needs blending off, hence the change here.
  SetBlendMode(eMaterialBlendMode_Add);
  SetAccumulationFrameBuffer();
  // Culling is turned off for the fog quad, whichever way it faces, and is turned on again after
  // the draw.
  SetCullActive(false);
  BindUnit(this, 0, mpLocalReflectionCopyTexture);
  BindUnit(this, 1, pTrace);
  BindUnit(this, 2, GetGBufferTexture(2));
  SetVertexBuffer(mpFogQuad);
  DrawCurrent();

  // The trace texture belongs to a temporary buffer, so its earlier filter is restored once the
  // combine has sampled it.
  if (pTrace) pTrace->SetFilter(oldFilter);
  SetGpuProgram(nullptr);
  SetCullActive(true);
  SetFrustumProjection();
  LogPassEnd();
}

}  // namespace vyke
