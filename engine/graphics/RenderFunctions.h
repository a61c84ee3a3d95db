#pragma once

// iRenderFunctions: the render-state cache every pass draws through. A state change reaches the
// device only when it differs from the cached value; the cache is never read back, so each pass
// starts with InitRenderState and leaves the device in the default state. Also keeps the
// matrices, a render target that may cover part of a frame buffer, an optional clip rectangle
// and the per-pass frame log. A base of the renderers and the post-effect composite.

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/Rect.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cFrustum;
class cGraphics;
class iFrameBuffer;
class iGpuBufferObject;
class iGpuProgram;
class iLowLevelGraphics;
class iTexture;

class iRenderFunctions {
 public:
  static constexpr int kMaxUniformBuffers = 8;
  static constexpr int kMaxTextureUnits = 16;

  void SetupRenderFunctions(iLowLevelGraphics* apLowLevelGraphics);
  // Resets the cache to the defaults without a device call.
  void InitRenderState(cFrustum* apFrustum, const cRenderTarget* apRenderTarget, bool abLog, bool abUseClipRect,
                       const cVector2l& avClipPos, const cVector2l& avClipSize);

  // These answer true when the device was called.
  bool SetDepthTestActive(bool abX);
  bool SetDepthWriteActive(bool abX);
  bool SetCullActive(bool abX);
  bool SetStencilActive(bool abX);
  bool SetScissorActive(bool abX);
  bool SetScissorRect(const cVector2l& avPos, const cVector2l& avSize, bool abAutoEnable);
  bool SetScissorRect(const cRect2l& aRect, bool abAutoEnable);
  void ClearClipRect();
  bool SetDepthTestFunc(eDepthTestFunc aFunc);
  bool SetCullMode(eCullMode aMode, bool abRespectFrustum = true);
  // Target -1 is all four colour targets.
  bool SetChannelMode(eMaterialChannelMode aMode, int alTarget = -1);
  bool SetBlendMode(eMaterialBlendMode aMode);
  bool SetGpuProgram(iGpuProgram* apProgram);
  bool SetTexture(unsigned int alUnit, iTexture* apTexture);
  void SetTextureRange(iTexture* apTexture, unsigned int alFirstUnit, unsigned int alLastUnit = kMaxTextureUnits - 1);
  void SetTextures(iTexture** apTextures, unsigned int alFirstUnit, unsigned int alLastUnit);
  void SetVertexBuffer(iVertexBuffer* apVertexBuffer);
  void DrawCurrent(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum, int alStartIndex = 0,
                   int alCount = -1);
  void DrawCurrentInstanced(int alInstances, eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum,
                            int alStartIndex = 0, int alCount = -1);
  bool SetUniformBuffer(int alSlot, iGpuBufferObject* apBuffer, int alOffset, int alSize);
  void SetUniformBufferRange(iGpuBufferObject** apBuffers, const int* apOffsets, const int* apSizes, int alFirst,
                             int alLast);

  void ClearFrameBuffer(int alFlags, bool abRespectViewport);
  void SetFrameBuffer(iFrameBuffer* apFrameBuffer, bool abUseTargetViewport, bool abApplyClip);
  void CopyFrameBufferToTexture(iTexture* apTexture, const cVector2l& avPos, const cVector2l& avSize,
                                const cVector2l& avTexOffset, bool abAddTargetPos);
  // Logs and still returns the texture when its storage cannot be made.
  iTexture* CreateRenderTexture(const tString& asName, const cVector2l& avSize, ePixelFormat aFormat,
                                eTextureFilter aFilter, eTextureType aType, bool abUseMipMaps, bool abSRGB,
                                int alMaxMipLevel);

  void SetFrustum(cFrustum* apFrustum);
  void SetFrustumProjection();
  void SetProjectionMatrix(const cMatrixf* apMatrix);
  void SetOrthoProjection(const cVector2f& avSize, float afMinZ, float afMaxZ);
  void SetOrthoProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax);
  void SetViewMatrix(const cMatrixf& a_mtxView);
  // Null is the identity.
  void SetModelMatrix(const cMatrixf* apMatrix);
  void SetMatrix(const cMatrixf& a_mtxModel);

  void DrawQuad(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV, const cVector2f& avMaxUV,
                bool abInvertV, const cColor& aColor);
  void DrawWireFrame(iVertexBuffer* apVertexBuffer, const cColor& aColor, int alFirstIndex = 0, int alCount = -1);

  // Puts the cached state back on the device after someone drew around the cache (a GUI set into a
  // texture): face culling, depth test and writes, RGBA on all targets, the blend mode and, with
  // abModelMatrix, the model matrix.
  void ReapplyCachedState(bool abModelMatrix);

  // ---- Cached state, for the passes and tests ----
  cGraphics* GetGraphics() const { return mpGraphics; }
  iLowLevelGraphics* GetLowLevelGraphicsForRender() const { return mpLowLevelGraphics; }
  const cRenderTarget* GetRenderTarget() const { return mpRenderTarget; }
  const cVector2l& GetRenderTargetSize() const { return mvRenderTargetSize; }
  const cVector2f& GetInvRenderTargetSize() const { return mvInvRenderTargetSize; }
  const cVector2l& GetCurrentFrameBufferSize() const { return mvCurrentFrameBufferSize; }
  const cVector2l& GetScissorPos() const { return mvScissorPos; }
  const cVector2l& GetScissorSize() const { return mvScissorSize; }
  bool GetScissorActive() const { return mbScissorActive; }
  eCullMode GetCullMode() const { return mCullMode; }
  eMaterialChannelMode GetChannelMode(int alTarget) const { return mvChannelModes[alTarget & 3]; }
  const cMatrixf& GetModelViewMatrix() const { return m_mtxModelView; }
  const cMatrixf& GetModelViewProjectionMatrix() const { return m_mtxModelViewProjection; }
  const cMatrixf& GetNormalMatrix() const { return m_mtxNormal; }
  const cMatrixf& GetProjectionMatrixForRender() const { return m_mtxProjection; }
  const cMatrixf& GetModelMatrixForRender() const { return m_mtxModel; }
  const cMatrixf& GetViewMatrixForRender() const { return m_mtxView; }
  iGpuProgram* GetCurrentGpuProgram() const { return mpProgram; }
  iVertexBuffer* GetCurrentVertexBuffer() const { return mpVertexBuffer; }
  // While a nested frame renders (a world reflection), the outer view's frustum: the terrain
  // takes its levels of detail from it instead of from the nested frame's own. Null otherwise.
  void SetMainFrustum(cFrustum* apFrustum) { mpMainFrustum = apFrustum; }
  cFrustum* GetMainFrustum() const { return mpMainFrustum; }

 protected:
  cGraphics* mpGraphics = nullptr;

 private:
  void UpdateNormalMatrix();
  void UpdateModelViewProjection();
  void FlipCullMode();
  void SetOrthoMatrices(const cMatrixf& a_mtxProjection);

  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
  cFrustum* mpFrustum = nullptr;
  cFrustum* mpMainFrustum = nullptr;
  const cRenderTarget* mpRenderTarget = nullptr;
  cRenderTarget mDefaultRenderTarget;
  const cMatrixf* mpProjectionMatrix = nullptr;
  cVector2l mvRenderTargetSize = cVector2l(0, 0);
  cVector2l mvCurrentFrameBufferSize = cVector2l(0, 0);
  cVector2f mvInvRenderTargetSize = cVector2f(0, 0);
  cVector2l mvScreenSize = cVector2l(0, 0);
  cVector2f mvScreenSizeFloat = cVector2f(0, 0);
  bool mbLog = false;
  bool mbInvertCullMode = false;
  bool mbClipRectActive = false;
  bool mbScissorOnForClip = false;
  cVector2l mvClipPos = cVector2l(0, 0);
  cVector2l mvClipSize = cVector2l(0, 0);

  bool mbDepthTestActive = true;
  bool mbDepthWriteActive = true;
  bool mbStencilActive = false;
  cVector2l mvScissorPos = cVector2l(0, 0);
  cVector2l mvScissorSize = cVector2l(-1, -1);
  bool mbScissorActive = false;
  eDepthTestFunc mDepthTestFunc = eDepthTestFunc_LessOrEqual;
  bool mbCullActive = true;
  eCullMode mCullMode = eCullMode_CounterClockwise;
  eMaterialChannelMode mvChannelModes[4] = {eMaterialChannelMode_RGBA, eMaterialChannelMode_RGBA,
                                            eMaterialChannelMode_RGBA, eMaterialChannelMode_RGBA};
  float mfCachedFloat = -1;
  eMaterialBlendMode mBlendMode = eMaterialBlendMode_LastEnum;
  iGpuBufferObject* mvUniformBuffers[kMaxUniformBuffers] = {};
  int mvUniformOffsets[kMaxUniformBuffers] = {};
  int mvUniformSizes[kMaxUniformBuffers] = {};
  iGpuProgram* mpProgram = nullptr;
  iVertexBuffer* mpVertexBuffer = nullptr;
  // The model matrix by address, or one of the two markers below.
  const cMatrixf* mpModelMatrix = nullptr;
  const void* mpProgramCache[2] = {nullptr, nullptr};

  cMatrixf m_mtxProjection;
  cMatrixf m_mtxView;
  cMatrixf m_mtxModel;
  cMatrixf m_mtxModelView;
  cMatrixf m_mtxModelViewProjection;
  cMatrixf m_mtxNormal;
};

}  // namespace vyke
