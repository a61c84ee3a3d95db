/*
 * Declares the device that drives OpenGL on an SDL window, along with the records it keeps between
 * calls: current frame buffer, viewport, program, vertex buffer, matrices and cached render
 * states. Shapes are drawn through two vertex buffers made on first use: one is rewritten for each
 * immediate shape, the other gathers vertices and indices until they are flushed. Neither buffer
 * is made before mbInitialized is set, and the calls that need one return without drawing until
 * then. Read-back and copy calls take rectangles measured from the top left and turn them into
 * GL's bottom-left coordinates.
 */
#pragma once

// cLowLevelGraphicsSDL: the graphics device on an SDL2 window with OpenGL contexts. Made by
// the engine's set-up object; owns its window, contexts and default objects.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backends/sdl/SDLWindowSource.h"
#include "engine/graphics/LowLevelGraphics.h"

struct SDL_Window;
struct SDL_Cursor;

namespace vyke {

// Engine code draws through iLowLevelGraphics, while code that needs the raw window can ask for it
// through iSDLWindowSource. Current-object pointers are only records of what is in use; the two
// draw buffers are the members held by unique_ptr. One object serves as both interfaces, so its
// address may differ between the two base pointers.
class cLowLevelGraphicsSDL : public iLowLevelGraphics, public iSDLWindowSource {
 public:
  cLowLevelGraphicsSDL();
  ~cLowLevelGraphicsSDL() override;

  // ---- Window, contexts and capabilities ----
  bool Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, eDisplayMode aDisplayMode,
            int alMultisampling, int alVideoDriverIdx, const tString& asWindowCaption,
            const cVector2l& avWindowPos) override;
  void InitDefaultObjects(cGraphics* apGraphics) override;
  void DestroyDefaultObjects(cGraphics* apGraphics) override;
  int GetCaps(eGraphicCaps aType) override;
  void ShowCursor(bool abX) override;
  void SetCursorType(int alType) override;
  int GetMultisampling() override { return mlMultisampling; }
  void SetScreenSize(const cVector2l& avSize) override;
  void MaximizeWindow() override;
  cVector2f GetScreenSizeFloat() override;
  // Returns a reference to the member, so a caller that keeps it sees later size changes and must
  // copy the value if it needs the old one.
  const cVector2l& GetScreenSizeInt() override { return mvScreenSize; }
  void SetVsyncMode(eVSyncMode aMode) override;
  eVSyncMode GetVsyncMode() override { return mVsyncMode; }
  void SetRefreshRate(int alRate) override;
  int GetRefreshRate() override { return mlRefreshRate; }
  void SetDisplayMode(eDisplayMode aMode) override;
  void SetMultisamplingActive(bool abX) override;
  // True for the exclusive fullscreen mode value alone; any other display mode counts as not
  // fullscreen here.
  bool GetFullscreen() override { return mDisplayMode == eDisplayMode_Fullscreen; }
  void SetBrightness(float afBrightness) override;
  float GetBrightness() override;
  void SetWindowCaption(const tString& asName) override;
  void SetWindowPosition(const cVector2l& avPos) override;
  void SetCurrentContext(int alContextId) override;
  tString GetGraphicsInfo() override;
  int GetNumDisplays() override;
  void ClearErrors() override;
  // The numbered hooks in this class have empty bodies, so calling them changes neither GL nor the
  // device's records.
  void BackEndHook33() override {}
  void BackEndHook34() override {}
  // This back end marks no groups.
  void BeginDebugGroup(const tString&) override {}
  void EndDebugGroup(const tString&) override {}

  // ---- Factories ----
  iGpuProgram* CreateGpuProgram(const tString& asName) override;
  iGpuShader* CreateGpuShader(const tString& asName, eGpuShaderType aType) override;
  iGpuShaderParser* CreateGpuShaderParser() override;
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) override;
  iFrameBuffer* CreateFrameBuffer(const tString& asName) override;
  iDepthStencilBuffer* CreateDepthStencilBuffer(const cVector2l& avSize, int alDepthBits,
                                                int alStencilBits) override;
  iGpuBufferObject* CreateBufferObject(const tString& asName, int alSize, eGpuBufferType aType) override;
  iOcclusionQuery* CreateOcclusionQuery() override;

  // ---- Clearing and presenting ----
  void ClearFrameBuffer(int alFlags) override;
  void SetClearColor(const cColor& aCol) override;
  void SetClearDepth(float afDepth) override;
  void SetClearStencil(int alVal) override;
  void FlushRendering() override;
  void WaitAndFinishRendering() override;
  void SwapBuffers() override;
  void BackEndHook52() override {}

  // ---- Frame buffer and viewport ----
  void SetCurrentFrameBuffer(iFrameBuffer* apFrameBuffer, const cVector2l& avPos = cVector2l(0, 0),
                             const cVector2l& avSize = cVector2l(-1, -1)) override;
  void SetFrameBufferViewport(const cVector2l& avPos, const cVector2l& avSize) override;
  iFrameBuffer* GetCurrentFrameBuffer() override { return mpCurrentFrameBuffer; }
  const cVector2l& GetFrameBufferViewportSize() override { return mvViewportSize; }
  const cVector2l& GetCurrentFrameBufferSize() override { return mvFrameBufferSize; }
  const cVector2l& GetFrameBufferViewportPosition() override { return mvViewportPos; }
  void SetFrameBufferDrawTargets(const int* apTargets, int alNumOfTargets) override;

  // ---- Render state ----
  void SetColorWriteActive(bool abR, bool abG, bool abB, bool abA, int alIndex = -1) override;
  void SetDepthWriteActive(bool abX) override;
  void SetCullActive(bool abX) override;
  void SetCullMode(eCullMode aMode) override;
  void SetDepthTestActive(bool abX) override;
  void SetDepthTestFunc(eDepthTestFunc aFunc) override;
  void SetStencilActive(bool abX) override;
  void SetStencilWriteMask(unsigned int alMask) override;
  void SetStencil(eDepthTestFunc aFunc, int alRef, unsigned int aMask, eStencilOp aFailOp, eStencilOp aZFailOp,
                  eStencilOp aZPassOp) override;
  void SetStencilTwoSide(eDepthTestFunc aFrontFunc, eDepthTestFunc aBackFunc, int alRef, unsigned int aMask,
                         eStencilOp aFrontFailOp, eStencilOp aFrontZFailOp, eStencilOp aFrontZPassOp,
                         eStencilOp aBackFailOp, eStencilOp aBackZFailOp, eStencilOp aBackZPassOp) override;
  void SetScissorActive(bool abX) override;
  void SetScissorRect(const cVector2l& avPos, const cVector2l& avSize) override;
  void SetBlendActive(bool abX) override;
  void SetBlendFunc(eBlendFunc aSrcFactor, eBlendFunc aDestFactor, eBlendOp aOp = eBlendOp_Add) override;
  void SetBlendFuncSeparate(eBlendFunc aSrcFactorColor, eBlendFunc aDestFactorColor, eBlendFunc aSrcFactorAlpha,
                            eBlendFunc aDestFactorAlpha, eBlendOp aOp = eBlendOp_Add) override;
  void SetPolygonOffsetActive(bool abX) override;
  void SetPolygonOffset(float afBias, float afSlopeScaleBias) override;
  void SetLineWidth(float afWidth) override;
  void SetRasterizerActive(bool abX) override;

  // ---- Programs and vertex buffers ----
  void SetCurrentGpuProgram(iGpuProgram* apProgram) override;
  void ValidateCurrentGpuProgram() override;
  // Only records the pointer: no GL call is made and no ownership is taken. The draw code compares
  // this record with its own buffer to decide whether to bind, so it has to name what GL really
  // has bound; null forces the next draw to bind again.
  void SetCurrentVertexBuffer(iVertexBuffer* apVertexBuffer) override { mpCurrentVertexBuffer = apVertexBuffer; }
  void SetPatchVertices(int alNum) override;
  void BackEndHook89() override {}
  void BackEndHook90() override {}
  iGpuProgram* GetCurrentGpuProgram() const { return mpCurrentProgram; }
  iGpuProgram* GetNullProgram() const { return mpNullProgram; }
  iVertexBuffer* GetCurrentVertexBuffer() const { return mpCurrentVertexBuffer; }

  // ---- Matrices ----
  void SetIdentityMatrix(eMatrix aType) override;
  void SetMatrix(eMatrix aType, const cMatrixf& aMatrix) override;
  void SetOrthoProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax) override;
  void SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) override;
  // The three matrix getters return references to members, so the values seen through them follow
  // later matrix changes.
  const cMatrixf& GetModelViewMatrix() const { return mMtxModelView; }
  const cMatrixf& GetProjectionMatrix() const { return mMtxProjection; }
  const cMatrixf& GetModelViewProjectionMatrix() const { return mMtxModelViewProjection; }

  // ---- Textures and uniform buffers ----
  void SetTexture(unsigned int alUnit, iTexture* apTex) override;
  void SetTextures(iTexture** apTextures, unsigned int alFirstUnit, unsigned int alCount) override;
  void SetActiveTextureUnit(unsigned int alUnit) override;
  void SetTextureEnv(eTextureEnvParam aParam, int alVal) override;
  void SetTextureConstantColor(const cColor& aColor) override;
  void BackEndHook100() override {}
  void SetUniformBufferRange(unsigned int alBinding, iGpuBufferObject* apBuffer, int alOffset,
                             int alSize) override;
  void SetUniformBuffer(iGpuBufferObject** apBuffers, const int* apOffsets, const int* apSizes,
                        unsigned int alFirstBinding, unsigned int alCount) override;
  iTexture* GetDefaultWhiteTexture() const { return mpWhiteTexture; }

  void BackEndHook130() override {}
  void CreateThreadContext(int alContextId) override;
  // Number of entries in the context table, empty ones included.
  int GetContextTableSize() const { return static_cast<int>(mvGLContexts.size()); }
  // An id within the table can still have no context, since the table is indexed by id: one that
  // reaches id 3 has at least 4 entries however few contexts exist.
  bool HasContext(int alContextId) const;
  // Lends the window without giving it away; null as long as no window has been made.
  SDL_Window* GetWindow() const override { return mpWindow; }

 private:
  void SetupGL();
  void LogCapabilities();
  void ApplyScissorRect();
  void UpdateModelViewProjection();
  void SetWindowSizeCentered(const cVector2l& avSize);

  cVector2l mvScreenSize = cVector2l(0, 0);
  int mlMultisampling = 0;
  int mlBpp = 32;
  int mlRefreshRate = 0;
  eDisplayMode mDisplayMode = eDisplayMode_Windowed;
  eVSyncMode mVsyncMode = eVSyncMode_On;
  int mlResizeCountdown = 0;
  SDL_Window* mpWindow = nullptr;
  // Gate for CreateDrawBuffers: while this is false no draw buffer is made, so early immediate and
  // batch calls do nothing instead of calling into GL.
  bool mbInitialized = false;
  // Indexed by context id; null where none was made. Not locked: contexts are made on the
  // main thread before another thread selects them.
  std::vector<void*> mvGLContexts;
  float mfBrightness = 1.0f;
  SDL_Cursor* mpCursorArrow = nullptr;
  SDL_Cursor* mpCursorIBeam = nullptr;

  // Render-state caches; valid while all changes of these states go through the setters.
  bool mbDepthWrite = true;
  // These starting values are not those of a new GL context, which has culling and depth testing
  // off and GL_LESS as depth function. Changing a default here alone changes what the cache
  // claims, not what GL does.
  bool mbCullActive = true;
  eCullMode mCullMode = eCullMode_CounterClockwise;
  bool mbDepthTestActive = true;
  eDepthTestFunc mDepthTestFunc = eDepthTestFunc_LessOrEqual;
  bool mbScissorActive = false;
  cVector2l mvScissorPos = cVector2l(0, 0);
  cVector2l mvScissorSize = cVector2l(0, 0);
  bool mbBlendActive = false;
  eBlendOp mBlendOp = eBlendOp_Add;
  bool mbTwoSidedStencil = false;

  iFrameBuffer* mpCurrentFrameBuffer = nullptr;
  // Position and size of the viewport, measured from the top left of the frame buffer. Read-back
  // needs the frame buffer's height as well, because GL counts rows from the bottom.
  cVector2l mvViewportPos = cVector2l(0, 0);
  cVector2l mvViewportSize = cVector2l(0, 0);
  cVector2l mvFrameBufferSize = cVector2l(0, 0);

  iGpuProgram* mpCurrentProgram = nullptr;
  iGpuProgram* mpNullProgram = nullptr;
  // Not owned, and compared by address only. It may name one of the two draw buffers below or a
  // buffer belonging to someone else.
  iVertexBuffer* mpCurrentVertexBuffer = nullptr;
  unsigned int mvTextureHandles[16] = {};
  bool mbMultiBindTextures = false;

  cMatrixf mMtxModelViewProjection;
  cMatrixf mMtxModelView;
  cMatrixf mMtxProjection;

  iTexture* mpWhiteTexture = nullptr;

  // ---- Vertex buffers (LowLevelGraphicsSDLDraw.cpp) ----
 public:
  // Returns a new object that the caller owns. The type is a wish: without buffer object support
  // the result is a plain array buffer, so callers should rely on the interface only.
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType aType, eVertexBufferDrawType aDrawType,
                                    eVertexBufferUsage aUsage, bool abReleaseCpuData, int alReserveVertexNum,
                                    int alReserveIndexNum) override;

  iFontData* CreateFontData(const tString& asName) override;

  // ---- Immediate drawing, vertex batch and read-back (LowLevelGraphicsSDLDraw.cpp) ----
  void DrawTriangle(const tVertexVec& avVtx) override;
  // The vertex-list quads need exactly 4 vertices, and the triangle exactly 3; a list of another
  // size draws nothing. The AtDepth forms replace each vertex's z with afZ, and the Colored forms
  // replace its colour with aCol.
  void DrawQuadAtDepthColored(const tVertexVec& avVtx, float afZ, const cColor& aCol) override;
  void DrawQuadAtDepth(const tVertexVec& avVtx, float afZ) override;
  void DrawQuadColored(const tVertexVec& avVtx, const cColor& aCol) override;
  void DrawQuadVertices(const tVertexVec& avVtx) override;
  // Rectangle quads run from avPos towards greater x and y at avPos.z, and the minimum UV lands on
  // avPos. A negative size mirrors the shape.
  void DrawQuadRectUV(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                      const cVector2f& avMaxUV, const cVector2f& avMinUV2, const cVector2f& avMaxUV2,
                      const cColor& aCol) override;
  void DrawQuadRectUVColor(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                           const cVector2f& avMaxUV, const cColor& aCol) override;
  void DrawQuadRect(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol) override;
  void DrawQuadMultiUV(const tVertexVec& avVtx, const tVector3fVec& avCoords) override;
  // Line shapes upload position and colour only, so the texture coordinates left in the buffer by
  // an earlier quad play no part in them.
  void DrawLineColored(const cVector3f& avBegin, const cColor& aBeginCol, const cVector3f& avEnd,
                       const cColor& aEndCol) override;
  void DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, const cColor& aCol) override;
  void DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor& aCol) override;
  void DrawCircleYZ(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments) override;
  void DrawCircleXZ(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments) override;
  void DrawCircleXY(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments) override;
  void DrawSphereAxisColors(const cVector3f& avCenter, float afRadius, const cColor& aColYZ, const cColor& aColXZ,
                            const cColor& aColXY, int alSegments) override;
  void DrawSphere(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments = 32) override;
  void DrawLineQuad(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol) override;
  void DrawLineRect(const cRect2f& aRect, float afZ, const cColor& aCol) override;
  // Draws alCount points from tightly packed floats, alComponents of them per point. The data is
  // read during the call, so it need not outlive it.
  void DrawVertexArray(int alCount, int alComponents, const float* apData) override;

  // Batch use runs in this order: add vertices, add indices that refer to them, then flush. The
  // forms taking a cVertex also store its normal; they differ only in how the position is made.
  void AddVertexToBatch(const cVertex& aVtx, const cMatrixf& a_mtxTransform) override;
  void AddVertexToBatchOffset(const cVertex& aVtx, const cVector3f& avOffset) override;
  void AddVertexToBatchRaw(const cVertex& aVtx) override;
  // The position is built from afX, afY and avOffset; the vertex supplies normal, colour and
  // texture coordinate, and its own position is ignored.
  void AddVertexToBatchSize2D(const cVertex& aVtx, const cVector3f& avOffset, const cVector2f& avUnused, float afX,
                              float afY) override;
  void AddVertexToBatchPosColorTex(const cVector3f& avPos, const cColor& aCol, const cVector3f& avTex) override;
  // The index counts from the first vertex since the last clear and is stored as given. With 4
  // vertices already in the batch, the corners of the next quad are 4, 5, 6 and 7.
  void AddIndexToBatch(int alIndex) override;
  void AddTexCoordToBatch(unsigned int alUnit, const cVector3f& avCoord) override;
  // With abClear false the contents stay, so the same batch can be drawn again or added to.
  void FlushTriBatch(int alElementMask, bool abClear = true) override;
  void FlushQuadBatch(int alElementMask, bool abClear = true) override;
  void UpdateBatchBuffer(int alElementMask) override;
  // Draws the indices from alFirst up to but not including alLast: 6 and 12 draw six indices. It
  // uploads nothing, so call UpdateBatchBuffer after the last change and before the first range.
  void DrawBatchRange(eVertexBufferDrawType aDrawType, int alFirst, int alLast) override;
  void ClearBatch() override;

  // In the read-back calls avPos is relative to the viewport's top-left corner, and a width or
  // height of 0 or less takes the viewport's own, each axis by itself.
  void CopyFrameBufferToTexture(iTexture* apTex, const cVector2l& avPos, const cVector2l& avSize,
                                const cVector2l& avTexOffset) override;
  // The caller owns the returned bitmap. The result is null when the rectangle has no pixels, so
  // test it before use.
  cBitmap* CopyFrameBufferToBitmap(const cVector2l& avPos, const cVector2l& avSize, bool abFlip) override;
  // No size is passed for apDest: it must hold width * height pixels in the format of the
  // attachment being read, counted after a missing size has been filled in from the viewport.
  void ReadPixelsColor(void* apDest, const cVector2l& avPos, const cVector2l& avSize) override;
  void ReadPixelsDepth(void* apDest, const cVector2l& avPos, const cVector2l& avSize) override;
  void BlitFrameBuffer(iFrameBuffer* apSrc, int alMask, iFrameBuffer* apDest, const cVector2l& avSrcPos,
                       const cVector2l& avSrcSize, const cVector2l& avDestPos, const cVector2l& avDestSize) override;
  // alDestSize is in bytes. If the whole of level 0 does not fit, nothing is written and nothing
  // is reported.
  void CopyTextureToMemory(iTexture* apTex, void* apDest, int alDestSize) override;

  // Made on first use; the device's default objects free them, or its destruction does.
  void CreateDrawBuffers();
  // Also drops any vertices waiting in the batch. The buffers come back at the next draw call if
  // the device is still initialized, at new addresses.
  void DestroyDrawBuffers();
  // Both getters return null before the first draw and after DestroyDrawBuffers. The device keeps
  // ownership.
  iVertexBuffer* GetQuadBuffer() const { return mpVtxBufferQuad.get(); }
  iVertexBuffer* GetBatchBuffer() const { return mpVtxBufferBatch.get(); }
  // This is also the index the next added vertex will get, which makes it the base to add to a
  // shape's own indices.
  uint64_t GetBatchVertexNum() const { return mlBatchVertexNum; }
  uint64_t GetBatchIndexNum() const { return mlBatchIndexNum; }

 private:
  // CPU array pointers of one draw buffer, fetched again after every resize.
  struct cDrawBufferArrays {
    // Strides follow the element arrays made in CreateDrawBuffers: 3 floats per vertex for
    // position, normal and texture coordinates, 4 for colour.
    float* mpPos = nullptr;
    float* mpNormal = nullptr;
    float* mpColor = nullptr;
    // An entry is null where the buffer has no such set. The quad buffer has all five, the batch
    // only the first.
    float* mvTex[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    uint32_t* mpIndices = nullptr;
  };
  static void FetchArrays(iVertexBuffer* apBuffer, cDrawBufferArrays& aArrays);
  void ResizeBatchVertices(int alVertexNum);
  void DrawQuadBuffer(int alElementMask, eVertexBufferDrawType aDrawType, int alVertexNum);
  // Relies on mpCurrentVertexBuffer being kept up to date by whatever binds or unbinds arrays.
  void BindIfNotCurrent(iVertexBuffer* apBuffer);
  void WriteQuadVertex(int alIdx, const cVector3f& avPos, const cVector3f& avTex, const cColor& aCol);
  // A null apZ or apCol means each vertex keeps its own depth or colour.
  void DrawQuadFromVertices(const tVertexVec& avVtx, const float* apZ, const cColor* apCol);
  // apMinUV2 and apMaxUV2 go together: pass both or neither, as only the first is tested before
  // both are read.
  void DrawRectQuad(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                    const cVector2f& avMaxUV, const cVector2f* apMinUV2, const cVector2f* apMaxUV2,
                    const cColor& aCol);
  // alPlane is 0 for YZ, 1 for XZ and anything else for XY.
  void DrawCircle(int alPlane, const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments);
  void DrawBatch(eVertexBufferDrawType aDrawType, int alElementMask, bool abClear);
  // GL rectangle (bottom-left) of a top-left read rectangle in the current frame buffer.
  void GetReadRect(const cVector2l& avPos, const cVector2l& avSize, int& alX, int& alY, int& alW, int& alH);
  ePixelFormat GetReadPixelFormat(bool abDepth);

  std::unique_ptr<iVertexBuffer> mpVtxBufferQuad;
  std::unique_ptr<iVertexBuffer> mpVtxBufferBatch;
  cDrawBufferArrays mQuadArrays;
  cDrawBufferArrays mBatchArrays;
  // Both counts name the next free slot and stay below the capacity of their arrays between calls,
  // which is why the add methods can write before checking for room.
  uint64_t mlBatchVertexNum = 0;
  uint64_t mlBatchIndexNum = 0;
};

}  // namespace vyke
