// The render-state side of cLowLevelGraphicsSDL: state setters, frame-buffer binding and
// viewport, matrices, texture and uniform-buffer binding.

#include <GL/glew.h>

#include <algorithm>

#include "engine/backends/gl/BufferObjectGL.h"
#include "engine/backends/gl/FrameBufferGL.h"
#include "engine/backends/gl/GLTables.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
constexpr unsigned int kMaxMultiBindTextures = 16;
// Above any driver's limit of draw buffers.
constexpr int kMaxDrawTargets = 16;
}

void cLowLevelGraphicsSDL::SetupGL() {
  mbDepthWrite = true;
  mbCullActive = true;
  mCullMode = eCullMode_CounterClockwise;
  mbDepthTestActive = true;
  mDepthTestFunc = eDepthTestFunc_LessOrEqual;
  mbScissorActive = false;
  mvScissorPos = cVector2l(0, 0);
  mvScissorSize = mvScreenSize;
  mbBlendActive = false;
  mBlendOp = eBlendOp_Add;
  mbTwoSidedStencil = false;
  mpCurrentFrameBuffer = nullptr;
  mvViewportPos = cVector2l(0, 0);
  mvViewportSize = mvScreenSize;
  mvFrameBufferSize = mvScreenSize;
  mMtxModelView = cMatrixf();
  mMtxProjection = cMatrixf();
  mMtxModelViewProjection = cMatrixf();

  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GetGLCompareFuncEnum(mDepthTestFunc));
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_SCISSOR_TEST);
  ApplyScissorRect();
  glDisable(GL_BLEND);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  if (GetCaps(eGraphicCaps_Tessellation)) glPatchParameteri(GL_PATCH_VERTICES, 3);
  mbMultiBindTextures = GetCaps(eGraphicCaps_MultiBindTextures) != 0;
  glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
  glEnable(GL_POINT_SPRITE);
  GLfloat vWhite[4] = {1, 1, 1, 1};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, vWhite);
}

// The stored scissor rectangle, flipped to GL's bottom-left origin over the screen. The initial
// and reset boxes are flipped the same way: a box at -1 - y would cut off the screen's top row.
void cLowLevelGraphicsSDL::ApplyScissorRect() {
  glScissor(mvScissorPos.x, mvScreenSize.y - mvScissorPos.y - mvScissorSize.y, mvScissorSize.x, mvScissorSize.y);
}

void cLowLevelGraphicsSDL::ClearFrameBuffer(int alFlags) {
  GLbitfield lBits = 0;
  if (alFlags & eClearFrameBufferFlag_Color) lBits |= GL_COLOR_BUFFER_BIT;
  if (alFlags & eClearFrameBufferFlag_Depth) lBits |= GL_DEPTH_BUFFER_BIT;
  if (alFlags & eClearFrameBufferFlag_Stencil) lBits |= GL_STENCIL_BUFFER_BIT;
  glClear(lBits);
}

void cLowLevelGraphicsSDL::SetClearColor(const cColor& aCol) { glClearColor(aCol.r, aCol.g, aCol.b, aCol.a); }

void cLowLevelGraphicsSDL::SetClearDepth(float afDepth) { glClearDepth(afDepth); }

void cLowLevelGraphicsSDL::SetClearStencil(int alVal) { glClearStencil(alVal); }

void cLowLevelGraphicsSDL::SetMultisamplingActive(bool abX) {
  if (!GLEW_VERSION_1_3 || !GLEW_ARB_multisample || mlMultisampling <= 0) return;
  if (abX)
    glEnable(GL_MULTISAMPLE);
  else
    glDisable(GL_MULTISAMPLE);
}

// ---- Frame buffer and viewport ----

void cLowLevelGraphicsSDL::SetCurrentFrameBuffer(iFrameBuffer* apFrameBuffer, const cVector2l& avPos,
                                                 const cVector2l& avSize) {
  iFrameBuffer* pPrevious = mpCurrentFrameBuffer;
  mpCurrentFrameBuffer = apFrameBuffer;
  if (apFrameBuffer) {
    if (apFrameBuffer->GetFrameBufferValue())
      glDisable(GL_FRAMEBUFFER_SRGB);
    else
      glEnable(GL_FRAMEBUFFER_SRGB);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<cFrameBufferGL*>(apFrameBuffer)->GetHandle());
  } else {
    glDisable(GL_FRAMEBUFFER_SRGB);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  if (pPrevious) pPrevious->PostBindUpdate();

  mvFrameBufferSize = apFrameBuffer ? apFrameBuffer->GetSize() : mvScreenSize;
  SetFrameBufferViewport(avPos, avSize);
}

void cLowLevelGraphicsSDL::SetFrameBufferViewport(const cVector2l& avPos, const cVector2l& avSize) {
  mvViewportSize = (avSize.x < 0 || avSize.y < 0) ? mvFrameBufferSize : avSize;
  mvViewportPos = avPos;
  int lHeight = mpCurrentFrameBuffer ? mpCurrentFrameBuffer->GetSize().y : mvScreenSize.y;
  glViewport(mvViewportPos.x, lHeight - mvViewportPos.y - mvViewportSize.y, mvViewportSize.x, mvViewportSize.y);
}

void cLowLevelGraphicsSDL::SetFrameBufferDrawTargets(const int* apTargets, int alNumOfTargets) {
  // No target at all is a pass that writes depth only, so colour writing must stop.
  if (alNumOfTargets == 0) {
    GLenum lNone = GL_NONE;
    glDrawBuffers(1, &lNone);
    return;
  }
  if (apTargets == nullptr || alNumOfTargets < 0 || alNumOfTargets > kMaxDrawTargets) {
    Error(eLogLabel_Graphics, "Cannot set %d draw targets%s!\n", alNumOfTargets,
          apTargets == nullptr ? " from no array" : "");
    return;
  }
  GLenum vBuffers[kMaxDrawTargets];
  for (int i = 0; i < alNumOfTargets; ++i) vBuffers[i] = GL_COLOR_ATTACHMENT0 + apTargets[i];
  glDrawBuffers(alNumOfTargets, vBuffers);
}

// ---- Render state ----

void cLowLevelGraphicsSDL::SetColorWriteActive(bool abR, bool abG, bool abB, bool abA, int alIndex) {
  if (alIndex == -1)
    glColorMask(abR, abG, abB, abA);
  else
    glColorMaski(alIndex, abR, abG, abB, abA);
}

void cLowLevelGraphicsSDL::SetDepthWriteActive(bool abX) {
  if (abX == mbDepthWrite) return;
  mbDepthWrite = abX;
  glDepthMask(abX);
}

void cLowLevelGraphicsSDL::SetCullActive(bool abX) {
  mbCullActive = abX;
  if (abX)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

void cLowLevelGraphicsSDL::SetCullMode(eCullMode aMode) {
  mCullMode = aMode;
  glCullFace(GL_BACK);
  glFrontFace(aMode == eCullMode_Clockwise ? GL_CCW : GL_CW);
}

void cLowLevelGraphicsSDL::SetDepthTestActive(bool abX) {
  if (abX == mbDepthTestActive) return;
  mbDepthTestActive = abX;
  if (abX)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
}

void cLowLevelGraphicsSDL::SetDepthTestFunc(eDepthTestFunc aFunc) {
  if (aFunc == mDepthTestFunc) return;
  mDepthTestFunc = aFunc;
  glDepthFunc(GetGLCompareFuncEnum(aFunc));
}

void cLowLevelGraphicsSDL::SetStencilActive(bool abX) {
  if (abX) {
    if (mbTwoSidedStencil && GLEW_EXT_stencil_two_side) glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    glEnable(GL_STENCIL_TEST);
  } else {
    if (GLEW_EXT_stencil_two_side) glDisable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    glDisable(GL_STENCIL_TEST);
  }
}

void cLowLevelGraphicsSDL::SetStencilWriteMask(unsigned int alMask) { glStencilMask(alMask); }

void cLowLevelGraphicsSDL::SetStencil(eDepthTestFunc aFunc, int alRef, unsigned int aMask, eStencilOp aFailOp,
                                      eStencilOp aZFailOp, eStencilOp aZPassOp) {
  mbTwoSidedStencil = false;
  if (GLEW_EXT_stencil_two_side) {
    glDisable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    glActiveStencilFaceEXT(GL_FRONT);
  }
  glStencilFunc(GetGLCompareFuncEnum(aFunc), alRef, aMask);
  glStencilOp(GetGLStencilOpEnum(aFailOp), GetGLStencilOpEnum(aZFailOp), GetGLStencilOpEnum(aZPassOp));
}

void cLowLevelGraphicsSDL::SetStencilTwoSide(eDepthTestFunc aFrontFunc, eDepthTestFunc aBackFunc, int alRef,
                                             unsigned int aMask, eStencilOp aFrontFailOp, eStencilOp aFrontZFailOp,
                                             eStencilOp aFrontZPassOp, eStencilOp aBackFailOp,
                                             eStencilOp aBackZFailOp, eStencilOp aBackZPassOp) {
  mbTwoSidedStencil = true;
  if (GLEW_EXT_stencil_two_side) {
    glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    glActiveStencilFaceEXT(GL_FRONT);
    glStencilFunc(GetGLCompareFuncEnum(aFrontFunc), alRef, aMask);
    glStencilOp(GetGLStencilOpEnum(aFrontFailOp), GetGLStencilOpEnum(aFrontZFailOp),
                GetGLStencilOpEnum(aFrontZPassOp));
    glActiveStencilFaceEXT(GL_BACK);
    glStencilFunc(GetGLCompareFuncEnum(aBackFunc), alRef, aMask);
    glStencilOp(GetGLStencilOpEnum(aBackFailOp), GetGLStencilOpEnum(aBackZFailOp), GetGLStencilOpEnum(aBackZPassOp));
  } else if (GLEW_ATI_separate_stencil) {
    glStencilOpSeparateATI(GL_FRONT, GetGLStencilOpEnum(aFrontFailOp), GetGLStencilOpEnum(aFrontZFailOp),
                           GetGLStencilOpEnum(aFrontZPassOp));
    glStencilOpSeparateATI(GL_BACK, GetGLStencilOpEnum(aBackFailOp), GetGLStencilOpEnum(aBackZFailOp),
                           GetGLStencilOpEnum(aBackZPassOp));
    glStencilFuncSeparateATI(GetGLCompareFuncEnum(aFrontFunc), GetGLCompareFuncEnum(aBackFunc), alRef, aMask);
  } else if (GLEW_VERSION_2_0) {
    // Core since OpenGL 2.0, so drivers without either extension still have two-sided stencil.
    glStencilOpSeparate(GL_FRONT, GetGLStencilOpEnum(aFrontFailOp), GetGLStencilOpEnum(aFrontZFailOp),
                        GetGLStencilOpEnum(aFrontZPassOp));
    glStencilOpSeparate(GL_BACK, GetGLStencilOpEnum(aBackFailOp), GetGLStencilOpEnum(aBackZFailOp),
                        GetGLStencilOpEnum(aBackZPassOp));
    glStencilFuncSeparate(GL_FRONT, GetGLCompareFuncEnum(aFrontFunc), alRef, aMask);
    glStencilFuncSeparate(GL_BACK, GetGLCompareFuncEnum(aBackFunc), alRef, aMask);
  } else {
    FatalError("Only single sided stencil supported!\n");
  }
}

void cLowLevelGraphicsSDL::SetScissorActive(bool abX) {
  if (abX == mbScissorActive) return;
  mbScissorActive = abX;
  if (abX)
    glEnable(GL_SCISSOR_TEST);
  else
    glDisable(GL_SCISSOR_TEST);
}

void cLowLevelGraphicsSDL::SetScissorRect(const cVector2l& avPos, const cVector2l& avSize) {
  int lHeight = mpCurrentFrameBuffer ? mpCurrentFrameBuffer->GetSize().y : mvScreenSize.y;
  glScissor(avPos.x, lHeight - avPos.y - avSize.y, avSize.x, avSize.y);
}

void cLowLevelGraphicsSDL::SetBlendActive(bool abX) {
  if (abX == mbBlendActive) return;
  mbBlendActive = abX;
  if (abX)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
}

void cLowLevelGraphicsSDL::SetBlendFunc(eBlendFunc aSrcFactor, eBlendFunc aDestFactor, eBlendOp aOp) {
  glBlendFunc(GetGLBlendEnum(aSrcFactor), GetGLBlendEnum(aDestFactor));
  if (aOp != mBlendOp) {
    mBlendOp = aOp;
    glBlendEquation(GetGLBlendOpEnum(aOp));
  }
}

void cLowLevelGraphicsSDL::SetBlendFuncSeparate(eBlendFunc aSrcFactorColor, eBlendFunc aDestFactorColor,
                                                eBlendFunc aSrcFactorAlpha, eBlendFunc aDestFactorAlpha,
                                                eBlendOp aOp) {
  if (GLEW_EXT_blend_func_separate)
    glBlendFuncSeparate(GetGLBlendEnum(aSrcFactorColor), GetGLBlendEnum(aDestFactorColor),
                        GetGLBlendEnum(aSrcFactorAlpha), GetGLBlendEnum(aDestFactorAlpha));
  else
    glBlendFunc(GetGLBlendEnum(aSrcFactorColor), GetGLBlendEnum(aDestFactorColor));
  if (aOp != mBlendOp) {
    mBlendOp = aOp;
    glBlendEquation(GetGLBlendOpEnum(aOp));
  }
}

void cLowLevelGraphicsSDL::SetPolygonOffsetActive(bool abX) {
  if (abX)
    glEnable(GL_POLYGON_OFFSET_FILL);
  else
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void cLowLevelGraphicsSDL::SetPolygonOffset(float afBias, float afSlopeScaleBias) {
  glPolygonOffset(afSlopeScaleBias, afBias);
}

void cLowLevelGraphicsSDL::SetLineWidth(float afWidth) { glLineWidth(afWidth); }

void cLowLevelGraphicsSDL::SetRasterizerActive(bool abX) {
  if (abX)
    glDisable(GL_RASTERIZER_DISCARD);
  else
    glEnable(GL_RASTERIZER_DISCARD);
}

// ---- Programs ----

void cLowLevelGraphicsSDL::SetCurrentGpuProgram(iGpuProgram* apProgram) {
  if (apProgram == mpCurrentProgram || (apProgram && apProgram == mpNullProgram)) return;
  if (apProgram == nullptr) {
    mpCurrentProgram = mpNullProgram;
    if (mpNullProgram) {
      mpNullProgram->Bind();
      mpNullProgram->SetMatrixf(0, mMtxModelViewProjection);
    }
    return;
  }
  mpCurrentProgram = apProgram;
}

void cLowLevelGraphicsSDL::ValidateCurrentGpuProgram() {
  if (mpCurrentProgram) mpCurrentProgram->Validate();
}

void cLowLevelGraphicsSDL::SetPatchVertices(int alNum) {
  if (GetCaps(eGraphicCaps_Tessellation)) glPatchParameteri(GL_PATCH_VERTICES, alNum);
}

// ---- Matrices ----

void cLowLevelGraphicsSDL::UpdateModelViewProjection() {
  mMtxModelViewProjection = cMath::MatrixMul(mMtxProjection, mMtxModelView);
  if (mpNullProgram && mpCurrentProgram == mpNullProgram) mpNullProgram->SetMatrixf(0, mMtxModelViewProjection);
}

void cLowLevelGraphicsSDL::SetIdentityMatrix(eMatrix aType) {
  if (aType == eMatrix_ModelView)
    mMtxModelView = cMatrixf();
  else if (aType == eMatrix_Projection)
    mMtxProjection = cMatrixf();
  else
    return;
  UpdateModelViewProjection();
}

void cLowLevelGraphicsSDL::SetMatrix(eMatrix aType, const cMatrixf& aMatrix) {
  if (aType == eMatrix_ModelView)
    mMtxModelView = aMatrix;
  else if (aType == eMatrix_Projection)
    mMtxProjection = aMatrix;
  else
    return;
  UpdateModelViewProjection();
}

void cLowLevelGraphicsSDL::SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) {
  float fDepth = afMax - afMin;
  mMtxProjection = cMatrixf(2.0f / avSize.x, 0, 0, -1,
                            0, -2.0f / avSize.y, 0, 1,
                            0, 0, -2.0f / fDepth, -(afMax + afMin) / fDepth,
                            0, 0, 0, 1);
  UpdateModelViewProjection();
}

void cLowLevelGraphicsSDL::SetOrthoProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax) {
  float fWidth = avMax.x - avMin.x;
  float fHeight = avMin.y - avMax.y;
  float fDepth = avMax.z - avMin.z;
  mMtxProjection = cMatrixf(2.0f / fWidth, 0, 0, -(avMin.x + avMax.x) / fWidth,
                            0, 2.0f / fHeight, 0, -(avMin.y + avMax.y) / fHeight,
                            0, 0, -2.0f / fDepth, -(avMin.z + avMax.z) / fDepth,
                            0, 0, 0, 1);
  UpdateModelViewProjection();
}

// ---- Textures ----

void cLowLevelGraphicsSDL::SetTexture(unsigned int alUnit, iTexture* apTex) {
  if (apTex == nullptr) {
    if (alUnit != 0 || mpWhiteTexture == nullptr) return;
    apTex = mpWhiteTexture;
  }
  glActiveTexture(GL_TEXTURE0 + alUnit);
  glBindTexture(GetGLTextureTargetEnum(apTex->GetType()), static_cast<cSDLTexture*>(apTex)->GetCurrentHandle());
  ++cRenderCounters::mlTextureBinds;
}

void cLowLevelGraphicsSDL::SetTextures(iTexture** apTextures, unsigned int alFirstUnit, unsigned int alCount) {
  if (!mbMultiBindTextures) {
    for (unsigned int i = 0; i < alCount; ++i) SetTexture(alFirstUnit + i, apTextures ? apTextures[i] : nullptr);
    return;
  }
  // No array unbinds the whole run with one call (callers clear the units so before drawing into
  // a target that may still be bound); unit 0 then gets the white texture.
  if (apTextures == nullptr) {
    // An empty run touches no unit, unit 0 included, as on the one-unit path.
    if (alCount == 0) return;
    glBindTextures(alFirstUnit, alCount, nullptr);
    ++cRenderCounters::mlTextureBinds;
    if (alFirstUnit == 0) SetTexture(0, nullptr);
    return;
  }
  // Null entries of an array follow SetTexture: unit 0 takes the white texture and any other unit
  // keeps what it has, so a run of names is cut at such a unit. The scratch holds 16 names, so
  // longer runs are bound 16 at a time.
  unsigned int lRunStart = alFirstUnit;
  unsigned int lRunLength = 0;
  auto bindRun = [&]() {
    if (lRunLength == 0) return;
    glBindTextures(lRunStart, lRunLength, mvTextureHandles);
    ++cRenderCounters::mlTextureBinds;
    lRunLength = 0;
  };
  for (unsigned int i = 0; i < alCount; ++i) {
    unsigned int lUnit = alFirstUnit + i;
    iTexture* pTex = apTextures[i];
    if (pTex == nullptr && lUnit == 0) pTex = mpWhiteTexture;
    if (pTex == nullptr || lRunLength == kMaxMultiBindTextures) bindRun();
    if (pTex == nullptr) continue;
    if (lRunLength == 0) lRunStart = lUnit;
    mvTextureHandles[lRunLength++] = static_cast<cSDLTexture*>(pTex)->GetCurrentHandle();
  }
  bindRun();
}

void cLowLevelGraphicsSDL::SetActiveTextureUnit(unsigned int alUnit) { glActiveTexture(GL_TEXTURE0 + alUnit); }

void cLowLevelGraphicsSDL::SetTextureEnv(eTextureEnvParam aParam, int alVal) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  GLint lValue = 0;
  if (aParam == eTextureEnvParam_ColorFunc || aParam == eTextureEnvParam_AlphaFunc)
    lValue = static_cast<GLint>(GetGLTextureFuncEnum(static_cast<eTextureEnvFunc>(alVal)));
  else if (aParam >= eTextureEnvParam_ColorSource0 && aParam <= eTextureEnvParam_AlphaSource2)
    lValue = static_cast<GLint>(GetGLTextureSourceEnum(static_cast<eTextureEnvSource>(alVal)));
  else if (aParam >= eTextureEnvParam_ColorOperand0 && aParam <= eTextureEnvParam_AlphaOperand2)
    lValue = static_cast<GLint>(GetGLTextureOpEnum(static_cast<eTextureEnvOperand>(alVal)));
  else
    lValue = alVal;
  glTexEnvi(GL_TEXTURE_ENV, GetGLTextureParamEnum(aParam), lValue);
}

void cLowLevelGraphicsSDL::SetTextureConstantColor(const cColor& aColor) {
  GLfloat vColor[4] = {aColor.r, aColor.g, aColor.b, aColor.a};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, vColor);
}

// ---- Uniform buffers ----

void cLowLevelGraphicsSDL::SetUniformBufferRange(unsigned int alBinding, iGpuBufferObject* apBuffer, int alOffset,
                                                 int alSize) {
  if (apBuffer == nullptr) return;
  GLuint lHandle = static_cast<cBufferObjectGL*>(apBuffer)->GetHandle();
  if (alOffset == 0 && alSize == 0)
    glBindBufferBase(GL_UNIFORM_BUFFER, alBinding, lHandle);
  else
    glBindBufferRange(GL_UNIFORM_BUFFER, alBinding, lHandle, alOffset, alSize <= 0 ? 1 : alSize);
  ++cRenderCounters::mlUniformBufferBinds;
}

void cLowLevelGraphicsSDL::SetUniformBuffer(iGpuBufferObject** apBuffers, const int* apOffsets, const int* apSizes,
                                            unsigned int alFirstBinding, unsigned int alCount) {
  // Missing offsets or sizes are taken as 0 (the whole buffer for both) rather than read.
  for (unsigned int i = 0; i < alCount; ++i) {
    if (apBuffers)
      SetUniformBufferRange(alFirstBinding + i, apBuffers[i], apOffsets ? apOffsets[i] : 0,
                            apSizes ? apSizes[i] : 0);
    else
      glBindBufferBase(GL_UNIFORM_BUFFER, alFirstBinding + i, 0);
  }
}

}  // namespace vyke
