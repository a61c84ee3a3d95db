#pragma once

// iLowLevelGraphics: the engine's graphics device — window, display mode, GL contexts,
// capabilities, GPU-object factories, render state, matrices and texture binding. Made by the
// engine's set-up object before any module and deleted at shut-down.

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class cGraphics;
class iDepthStencilBuffer;
class iFontData;
class iFrameBuffer;
class iGpuBufferObject;
class iGpuProgram;
class iGpuShader;
class iGpuShaderParser;
class iOcclusionQuery;
class iTexture;
class iVertexBuffer;

class iLowLevelGraphics : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "iLowLevelGraphics"; }

  // ---- Window, contexts and capabilities ----
  virtual bool Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, eDisplayMode aDisplayMode,
                    int alMultisampling, int alVideoDriverIdx, const tString& asWindowCaption,
                    const cVector2l& avWindowPos) = 0;
  virtual void InitDefaultObjects(cGraphics* apGraphics) = 0;
  virtual void DestroyDefaultObjects(cGraphics* apGraphics) = 0;
  virtual int GetCaps(eGraphicCaps aType) = 0;
  virtual void ShowCursor(bool abX) = 0;
  virtual void SetCursorType(int alType) = 0;
  virtual int GetMultisampling() = 0;
  virtual void SetScreenSize(const cVector2l& avSize) = 0;
  virtual void MaximizeWindow() = 0;
  virtual cVector2f GetScreenSizeFloat() = 0;
  virtual const cVector2l& GetScreenSizeInt() = 0;
  virtual void SetVsyncMode(eVSyncMode aMode) = 0;
  virtual eVSyncMode GetVsyncMode() = 0;
  virtual void SetRefreshRate(int alRate) = 0;
  virtual int GetRefreshRate() = 0;
  virtual void SetDisplayMode(eDisplayMode aMode) = 0;
  virtual void SetMultisamplingActive(bool abX) = 0;
  virtual bool GetFullscreen() = 0;
  virtual void SetBrightness(float afBrightness) = 0;
  virtual float GetBrightness() = 0;
  virtual void SetWindowCaption(const tString& asName) = 0;
  virtual void SetWindowPosition(const cVector2l& avPos) = 0;
  virtual void SetCurrentContext(int alContextId) = 0;
  virtual tString GetGraphicsInfo() = 0;
  virtual int GetNumDisplays() = 0;
  virtual void ClearErrors() = 0;
  virtual void BackEndHook33() = 0;
  virtual void BackEndHook34() = 0;

  // ---- Fonts; the caller owns what it makes ----
  virtual iFontData* CreateFontData(const tString& asName) = 0;

  // ---- Factories; the caller owns what they make ----
  virtual iGpuProgram* CreateGpuProgram(const tString& asName) = 0;
  virtual iGpuShader* CreateGpuShader(const tString& asName, eGpuShaderType aType) = 0;
  virtual iGpuShaderParser* CreateGpuShaderParser() = 0;
  virtual iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) = 0;
  // The buffer-object kind when asked for and supported, else the client-array kind.
  virtual iVertexBuffer* CreateVertexBuffer(eVertexBufferType aType, eVertexBufferDrawType aDrawType,
                                            eVertexBufferUsage aUsage, bool abReleaseCpuData,
                                            int alReserveVertexNum, int alReserveIndexNum) = 0;
  virtual iFrameBuffer* CreateFrameBuffer(const tString& asName) = 0;
  virtual iDepthStencilBuffer* CreateDepthStencilBuffer(const cVector2l& avSize, int alDepthBits,
                                                        int alStencilBits) = 0;
  virtual iGpuBufferObject* CreateBufferObject(const tString& asName, int alSize, eGpuBufferType aType) = 0;
  virtual iOcclusionQuery* CreateOcclusionQuery() = 0;

  // ---- Clearing and presenting ----
  virtual void ClearFrameBuffer(int alFlags) = 0;
  virtual void SetClearColor(const cColor& aCol) = 0;
  virtual void SetClearDepth(float afDepth) = 0;
  virtual void SetClearStencil(int alVal) = 0;
  virtual void FlushRendering() = 0;
  virtual void WaitAndFinishRendering() = 0;
  virtual void SwapBuffers() = 0;
  virtual void BackEndHook52() = 0;

  // ---- Read-back and copies; rectangles are top-left based in the current frame buffer ----
  virtual void CopyFrameBufferToTexture(iTexture* apTex, const cVector2l& avPos, const cVector2l& avSize,
                                        const cVector2l& avTexOffset) = 0;
  // The caller owns the bitmap.
  virtual cBitmap* CopyFrameBufferToBitmap(const cVector2l& avPos, const cVector2l& avSize, bool abFlip) = 0;
  virtual void ReadPixelsColor(void* apDest, const cVector2l& avPos, const cVector2l& avSize) = 0;
  virtual void ReadPixelsDepth(void* apDest, const cVector2l& avPos, const cVector2l& avSize) = 0;
  // A null destination is the screen.
  virtual void BlitFrameBuffer(iFrameBuffer* apSrc, int alMask, iFrameBuffer* apDest, const cVector2l& avSrcPos,
                               const cVector2l& avSrcSize, const cVector2l& avDestPos,
                               const cVector2l& avDestSize) = 0;
  virtual void CopyTextureToMemory(iTexture* apTex, void* apDest, int alDestSize) = 0;

  // ---- Frame buffer and viewport; rectangles are top-left based ----
  virtual void SetCurrentFrameBuffer(iFrameBuffer* apFrameBuffer, const cVector2l& avPos = cVector2l(0, 0),
                                     const cVector2l& avSize = cVector2l(-1, -1)) = 0;
  virtual void SetFrameBufferViewport(const cVector2l& avPos, const cVector2l& avSize) = 0;
  virtual iFrameBuffer* GetCurrentFrameBuffer() = 0;
  virtual const cVector2l& GetFrameBufferViewportSize() = 0;
  virtual const cVector2l& GetCurrentFrameBufferSize() = 0;
  virtual const cVector2l& GetFrameBufferViewportPosition() = 0;
  virtual void SetFrameBufferDrawTargets(const int* apTargets, int alNumOfTargets) = 0;

  // ---- Render state ----
  virtual void SetColorWriteActive(bool abR, bool abG, bool abB, bool abA, int alIndex = -1) = 0;
  virtual void SetDepthWriteActive(bool abX) = 0;
  virtual void SetCullActive(bool abX) = 0;
  virtual void SetCullMode(eCullMode aMode) = 0;
  virtual void SetDepthTestActive(bool abX) = 0;
  virtual void SetDepthTestFunc(eDepthTestFunc aFunc) = 0;
  virtual void SetStencilActive(bool abX) = 0;
  virtual void SetStencilWriteMask(unsigned int alMask) = 0;
  virtual void SetStencil(eDepthTestFunc aFunc, int alRef, unsigned int aMask, eStencilOp aFailOp,
                          eStencilOp aZFailOp, eStencilOp aZPassOp) = 0;
  virtual void SetStencilTwoSide(eDepthTestFunc aFrontFunc, eDepthTestFunc aBackFunc, int alRef,
                                 unsigned int aMask, eStencilOp aFrontFailOp, eStencilOp aFrontZFailOp,
                                 eStencilOp aFrontZPassOp, eStencilOp aBackFailOp, eStencilOp aBackZFailOp,
                                 eStencilOp aBackZPassOp) = 0;
  virtual void SetScissorActive(bool abX) = 0;
  virtual void SetScissorRect(const cVector2l& avPos, const cVector2l& avSize) = 0;
  virtual void SetBlendActive(bool abX) = 0;
  virtual void SetBlendFunc(eBlendFunc aSrcFactor, eBlendFunc aDestFactor, eBlendOp aOp = eBlendOp_Add) = 0;
  virtual void SetBlendFuncSeparate(eBlendFunc aSrcFactorColor, eBlendFunc aDestFactorColor,
                                    eBlendFunc aSrcFactorAlpha, eBlendFunc aDestFactorAlpha,
                                    eBlendOp aOp = eBlendOp_Add) = 0;
  virtual void SetPolygonOffsetActive(bool abX) = 0;
  virtual void SetPolygonOffset(float afBias, float afSlopeScaleBias) = 0;
  virtual void SetLineWidth(float afWidth) = 0;
  virtual void SetRasterizerActive(bool abX) = 0;

  // ---- Programs and vertex buffers ----
  virtual void SetCurrentGpuProgram(iGpuProgram* apProgram) = 0;
  virtual void ValidateCurrentGpuProgram() = 0;
  virtual void SetCurrentVertexBuffer(iVertexBuffer* apVertexBuffer) = 0;
  virtual void SetPatchVertices(int alNum) = 0;
  virtual void BackEndHook89() = 0;
  virtual void BackEndHook90() = 0;

  // ---- Matrices ----
  virtual void SetIdentityMatrix(eMatrix aType) = 0;
  virtual void SetMatrix(eMatrix aType, const cMatrixf& aMatrix) = 0;
  virtual void SetOrthoProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax) = 0;
  virtual void SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) = 0;

  // ---- Textures and uniform buffers ----
  virtual void SetTexture(unsigned int alUnit, iTexture* apTex) = 0;
  virtual void SetTextures(iTexture** apTextures, unsigned int alFirstUnit, unsigned int alCount) = 0;
  virtual void SetActiveTextureUnit(unsigned int alUnit) = 0;
  virtual void SetTextureEnv(eTextureEnvParam aParam, int alVal) = 0;
  virtual void SetTextureConstantColor(const cColor& aColor) = 0;
  virtual void BackEndHook100() = 0;
  virtual void SetUniformBufferRange(unsigned int alBinding, iGpuBufferObject* apBuffer, int alOffset,
                                     int alSize) = 0;
  virtual void SetUniformBuffer(iGpuBufferObject** apBuffers, const int* apOffsets, const int* apSizes,
                                unsigned int alFirstBinding, unsigned int alCount) = 0;

  // ---- Immediate drawing (Vertex.h); vertex lists of the wrong length are ignored ----
  virtual void DrawTriangle(const tVertexVec& avVtx) = 0;
  virtual void DrawQuadAtDepthColored(const tVertexVec& avVtx, float afZ, const cColor& aCol) = 0;
  virtual void DrawQuadAtDepth(const tVertexVec& avVtx, float afZ) = 0;
  virtual void DrawQuadColored(const tVertexVec& avVtx, const cColor& aCol) = 0;
  virtual void DrawQuadVertices(const tVertexVec& avVtx) = 0;
  virtual void DrawQuadRectUV(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                              const cVector2f& avMaxUV, const cVector2f& avMinUV2, const cVector2f& avMaxUV2,
                              const cColor& aCol) = 0;
  virtual void DrawQuadRectUVColor(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                                   const cVector2f& avMaxUV, const cColor& aCol) = 0;
  virtual void DrawQuadRect(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol) = 0;
  // Coordinates 4·s + i are those of texture set s for vertex i; set 0 comes from the vertices.
  virtual void DrawQuadMultiUV(const tVertexVec& avVtx, const tVector3fVec& avCoords) = 0;
  virtual void DrawLineColored(const cVector3f& avBegin, const cColor& aBeginCol, const cVector3f& avEnd,
                               const cColor& aEndCol) = 0;
  virtual void DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, const cColor& aCol) = 0;
  virtual void DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor& aCol) = 0;
  virtual void DrawCircleYZ(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments) = 0;
  virtual void DrawCircleXZ(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments) = 0;
  virtual void DrawCircleXY(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments) = 0;
  virtual void DrawSphereAxisColors(const cVector3f& avCenter, float afRadius, const cColor& aColYZ,
                                    const cColor& aColXZ, const cColor& aColXY, int alSegments) = 0;
  virtual void DrawSphere(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments = 32) = 0;
  virtual void DrawLineQuad(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol) = 0;
  virtual void DrawLineRect(const cRect2f& aRect, float afZ, const cColor& aCol) = 0;
  // Points from tightly packed floats in client memory.
  virtual void DrawVertexArray(int alCount, int alComponents, const float* apData) = 0;

  // ---- Vertex batch: add vertices and indices, then flush or upload and draw ranges ----
  virtual void AddVertexToBatch(const cVertex& aVtx, const cMatrixf& a_mtxTransform) = 0;
  virtual void AddVertexToBatchOffset(const cVertex& aVtx, const cVector3f& avOffset) = 0;
  virtual void AddVertexToBatchRaw(const cVertex& aVtx) = 0;
  virtual void AddVertexToBatchSize2D(const cVertex& aVtx, const cVector3f& avOffset, const cVector2f& avUnused,
                                      float afX, float afY) = 0;
  virtual void AddVertexToBatchPosColorTex(const cVector3f& avPos, const cColor& aCol, const cVector3f& avTex) = 0;
  virtual void AddIndexToBatch(int alIndex) = 0;
  // For the vertex about to be added; sets the batch does not hold are ignored.
  virtual void AddTexCoordToBatch(unsigned int alUnit, const cVector3f& avCoord) = 0;
  virtual void BackEndHook130() = 0;
  virtual void FlushTriBatch(int alElementMask, bool abClear = true) = 0;
  virtual void FlushQuadBatch(int alElementMask, bool abClear = true) = 0;
  virtual void UpdateBatchBuffer(int alElementMask) = 0;
  // Indices first to last - 1 of what was last uploaded.
  virtual void DrawBatchRange(eVertexBufferDrawType aDrawType, int alFirst, int alLast) = 0;
  virtual void ClearBatch() = 0;

  // ---- Contexts for other threads; Init makes the main thread's ----
  virtual void CreateThreadContext(int alContextId) = 0;

  // Open and close a named group of draws, for tools that show a frame's steps. Last, being an
  // addition of the renderer's debug views to the device's operations.
  virtual void BeginDebugGroup(const tString& asName) = 0;
  virtual void EndDebugGroup(const tString& asName) = 0;
};

}  // namespace vyke
