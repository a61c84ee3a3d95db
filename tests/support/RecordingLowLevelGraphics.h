/*
 * Stands in for a graphics device by keeping two public logs in memory: the lines passed to
 * DrawLine, and a text log of debug groups and frame buffer clears. Code under test draws through
 * the iLowLevelGraphics interface, and the test then reads the logs from the concrete object. The
 * remaining overrides drop their arguments and give back zero, null or one shared size, so state
 * that is set can't be read again. Recording doesn't depend on Init or on any other call coming
 * first. The logs are separate, so the order of a line relative to a clear is not kept.
 */
#pragma once

// A graphics device that draws nothing and only records the lines it is asked for, so that code
// drawing debug shapes can be checked without a window or a GL context.

#include <string>
#include <vector>

#include "engine/graphics/LowLevelGraphics.h"

namespace vyke {

// A test needs the concrete type to reach the logs, while the code it checks only needs the
// interface.
class cRecordingLowLevelGraphics : public iLowLevelGraphics {
 public:
  // The member order matters: DrawLine fills the struct by position, so swapping fields here would
  // swap begin and end without a compile error.
  struct tLine {
    cVector3f mvBegin, mvEnd;
    cColor mColor;
  };
  // Grows by one entry per DrawLine, in call order and with duplicates kept. Nothing in the class
  // empties it, so a test that checks several draws on one device clears it between them or
  // remembers the earlier size.
  std::vector<tLine> mvLines;

  // The values are stored as given, with no matrix applied: SetMatrix is dropped, so a line drawn
  // from (0,0,0) to (1,0,0) under a moved model matrix is still recorded with those two points.
  void DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, const cColor& aCol) override {
    mvLines.push_back({avBegin, avEnd, aCol});
  }

  // Everything else is a no-op returning an empty value.
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return {}; }
  // Does nothing with the graphics module, so no default objects exist after it, and
  // DestroyDefaultObjects has nothing to undo.
  void InitDefaultObjects(cGraphics*) override {}
  void DestroyDefaultObjects(cGraphics*) override {}
  int GetCaps(eGraphicCaps) override { return {}; }
  void ShowCursor(bool) override {}
  void SetCursorType(int) override {}
  int GetMultisampling() override { return {}; }
  void SetScreenSize(const cVector2l&) override {}
  void MaximizeWindow() override {}
  // A default-built vector, separate from the stored size that the integer getter returns.
  cVector2f GetScreenSizeFloat() override { return {}; }
  // The interface asks for a reference, so this has to name an object that outlives the call; a
  // temporary would dangle. SetScreenSize doesn't write to that object, so the answer stays the
  // same for the life of the device.
  const cVector2l& GetScreenSizeInt() override { return mvScreenSize; }
  void SetVsyncMode(eVSyncMode) override {}
  // Empty braces give the enumerator whose value is 0, whatever mode was set before.
  eVSyncMode GetVsyncMode() override { return {}; }
  void SetRefreshRate(int) override {}
  int GetRefreshRate() override { return {}; }
  void SetDisplayMode(eDisplayMode) override {}
  void SetMultisamplingActive(bool) override {}
  bool GetFullscreen() override { return {}; }
  void SetBrightness(float) override {}
  // Gives 0 even after SetBrightness, so code that saves and restores the brightness through the
  // device restores 0.
  float GetBrightness() override { return {}; }
  void SetWindowCaption(const tString&) override {}
  void SetWindowPosition(const cVector2l&) override {}
  void SetCurrentContext(int) override {}
  tString GetGraphicsInfo() override { return {}; }
  int GetNumDisplays() override { return {}; }
  void ClearErrors() override {}
  void BackEndHook33() override {}
  void BackEndHook34() override {}
  // Debug groups and clears, in the order they come: "begin NAME", "end NAME", "clear FLAGS".
  std::vector<tString> mvEvents;
  // Begin and end are logged without checking that they pair up; the test compares the order
  // itself. A group "Sky" around a clear with flags 3 gives "begin Sky", "clear 3", "end Sky".
  void BeginDebugGroup(const tString& asName) override { mvEvents.push_back("begin " + asName); }
  void EndDebugGroup(const tString& asName) override { mvEvents.push_back("end " + asName); }
  // Null, as are the results of the other Create calls below, so code run on this device must cope
  // with getting no object, or not create any.
  iGpuProgram* CreateGpuProgram(const tString&) override { return {}; }
  iGpuShader* CreateGpuShader(const tString&, eGpuShaderType) override { return {}; }
  iGpuShaderParser* CreateGpuShaderParser() override { return {}; }
  iTexture* CreateTexture(const tString&, eTextureType, eTextureUsage) override { return {}; }
  iFrameBuffer* CreateFrameBuffer(const tString&) override { return {}; }
  iDepthStencilBuffer* CreateDepthStencilBuffer(const cVector2l&, int, int) override { return {}; }
  iGpuBufferObject* CreateBufferObject(const tString&, int, eGpuBufferType) override { return {}; }
  iOcclusionQuery* CreateOcclusionQuery() override { return {}; }
  // The flags are written as one decimal number, not by name: two bits of value 1 and 4 set
  // together read "clear 5". The colour, depth and stencil values to clear to are not logged.
  void ClearFrameBuffer(int alFlags) override { mvEvents.push_back("clear " + std::to_string(alFlags)); }
  void SetClearColor(const cColor&) override {}
  void SetClearDepth(float) override {}
  void SetClearStencil(int) override {}
  void FlushRendering() override {}
  void WaitAndFinishRendering() override {}
  void SwapBuffers() override {}
  void BackEndHook52() override {}
  void SetCurrentFrameBuffer(iFrameBuffer*, const cVector2l&, const cVector2l&) override {}
  void SetFrameBufferViewport(const cVector2l&, const cVector2l&) override {}
  // Null even right after SetCurrentFrameBuffer, which keeps nothing.
  iFrameBuffer* GetCurrentFrameBuffer() override { return {}; }
  // This and the next two getters return the same object as GetScreenSizeInt, the viewport
  // position included, so the four can't be told apart in a test.
  const cVector2l& GetFrameBufferViewportSize() override { return mvScreenSize; }
  const cVector2l& GetCurrentFrameBufferSize() override { return mvScreenSize; }
  const cVector2l& GetFrameBufferViewportPosition() override { return mvScreenSize; }
  void SetFrameBufferDrawTargets(const int*, int) override {}
  void SetColorWriteActive(bool, bool, bool, bool, int) override {}
  void SetDepthWriteActive(bool) override {}
  void SetCullActive(bool) override {}
  void SetCullMode(eCullMode) override {}
  void SetDepthTestActive(bool) override {}
  void SetDepthTestFunc(eDepthTestFunc) override {}
  void SetStencilActive(bool) override {}
  void SetStencilWriteMask(unsigned int) override {}
  void SetStencil(eDepthTestFunc, int, unsigned int, eStencilOp, eStencilOp, eStencilOp) override {}
  void SetStencilTwoSide(eDepthTestFunc, eDepthTestFunc, int, unsigned int, eStencilOp, eStencilOp, eStencilOp, eStencilOp, eStencilOp, eStencilOp) override {}
  void SetScissorActive(bool) override {}
  void SetScissorRect(const cVector2l&, const cVector2l&) override {}
  void SetBlendActive(bool) override {}
  void SetBlendFunc(eBlendFunc, eBlendFunc, eBlendOp) override {}
  void SetBlendFuncSeparate(eBlendFunc, eBlendFunc, eBlendFunc, eBlendFunc, eBlendOp) override {}
  void SetPolygonOffsetActive(bool) override {}
  void SetPolygonOffset(float, float) override {}
  void SetLineWidth(float) override {}
  void SetRasterizerActive(bool) override {}
  void SetCurrentGpuProgram(iGpuProgram*) override {}
  void ValidateCurrentGpuProgram() override {}
  void SetCurrentVertexBuffer(iVertexBuffer*) override {}
  void SetPatchVertices(int) override {}
  void BackEndHook89() override {}
  void BackEndHook90() override {}
  void SetIdentityMatrix(eMatrix) override {}
  void SetMatrix(eMatrix, const cMatrixf&) override {}
  void SetOrthoProjectionMinMax(const cVector3f&, const cVector3f&) override {}
  void SetOrthoProjection(const cVector2f&, float, float) override {}
  void SetTexture(unsigned int, iTexture*) override {}
  void SetTextures(iTexture**, unsigned int, unsigned int) override {}
  void SetActiveTextureUnit(unsigned int) override {}
  void SetTextureEnv(eTextureEnvParam, int) override {}
  void SetTextureConstantColor(const cColor&) override {}
  void BackEndHook100() override {}
  void SetUniformBufferRange(unsigned int, iGpuBufferObject*, int, int) override {}
  void SetUniformBuffer(iGpuBufferObject**, const int*, const int*, unsigned int, unsigned int) override {}
  void BackEndHook130() override {}
  void CreateThreadContext(int) override {}
  // Null, so geometry can't be built through this device; code that fills a vertex buffer has to
  // get it elsewhere.
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int, int) override { return {}; }
  iFontData* CreateFontData(const tString&) override { return {}; }
  void DrawTriangle(const tVertexVec&) override {}
  void DrawQuadAtDepthColored(const tVertexVec&, float, const cColor&) override {}
  void DrawQuadAtDepth(const tVertexVec&, float) override {}
  void DrawQuadColored(const tVertexVec&, const cColor&) override {}
  void DrawQuadVertices(const tVertexVec&) override {}
  void DrawQuadRectUV(const cVector3f&, const cVector2f&, const cVector2f&, const cVector2f&, const cVector2f&, const cVector2f&, const cColor&) override {}
  void DrawQuadRectUVColor(const cVector3f&, const cVector2f&, const cVector2f&, const cVector2f&, const cColor&) override {}
  void DrawQuadRect(const cVector3f&, const cVector2f&, const cColor&) override {}
  void DrawQuadMultiUV(const tVertexVec&, const tVector3fVec&) override {}
  // Not recorded, although it draws a line: a log entry has room for one colour, and this call
  // carries two.
  void DrawLineColored(const cVector3f&, const cColor&, const cVector3f&, const cColor&) override {}
  // Boxes, circles and spheres asked for whole leave no trace in the line log. Only shapes that
  // the caller itself breaks into DrawLine calls show up there, a box drawn edge by edge as 12
  // entries.
  void DrawBoxMinMax(const cVector3f&, const cVector3f&, const cColor&) override {}
  void DrawCircleYZ(const cVector3f&, float, const cColor&, int) override {}
  void DrawCircleXZ(const cVector3f&, float, const cColor&, int) override {}
  void DrawCircleXY(const cVector3f&, float, const cColor&, int) override {}
  void DrawSphereAxisColors(const cVector3f&, float, const cColor&, const cColor&, const cColor&, int) override {}
  void DrawSphere(const cVector3f&, float, const cColor&, int) override {}
  void DrawLineQuad(const cVector3f&, const cVector2f&, const cColor&) override {}
  void DrawLineRect(const cRect2f&, float, const cColor&) override {}
  void DrawVertexArray(int, int, const float*) override {}
  // Batched vertices are dropped on arrival, so the flush and range calls further down have
  // nothing to act on and may come without any vertices added.
  void AddVertexToBatch(const cVertex&, const cMatrixf&) override {}
  void AddVertexToBatchOffset(const cVertex&, const cVector3f&) override {}
  void AddVertexToBatchRaw(const cVertex&) override {}
  void AddVertexToBatchSize2D(const cVertex&, const cVector3f&, const cVector2f&, float, float) override {}
  void AddVertexToBatchPosColorTex(const cVector3f&, const cColor&, const cVector3f&) override {}
  void AddIndexToBatch(int) override {}
  void AddTexCoordToBatch(unsigned int, const cVector3f&) override {}
  void FlushTriBatch(int, bool) override {}
  void FlushQuadBatch(int, bool) override {}
  void UpdateBatchBuffer(int) override {}
  void DrawBatchRange(eVertexBufferDrawType, int, int) override {}
  void ClearBatch() override {}
  void CopyFrameBufferToTexture(iTexture*, const cVector2l&, const cVector2l&, const cVector2l&) override {}
  // Null rather than an empty bitmap, so a caller must check before reading its size or data.
  cBitmap* CopyFrameBufferToBitmap(const cVector2l&, const cVector2l&, bool) override { return {}; }
  // The destination memory is not touched, here or in the depth and texture copies, so it still
  // holds what the caller put there.
  void ReadPixelsColor(void*, const cVector2l&, const cVector2l&) override {}
  void ReadPixelsDepth(void*, const cVector2l&, const cVector2l&) override {}
  void BlitFrameBuffer(iFrameBuffer*, int, iFrameBuffer*, const cVector2l&, const cVector2l&, const cVector2l&, const cVector2l&) override {}
  void CopyTextureToMemory(iTexture*, void*, int) override {}

 private:
  // Private and not assigned by any method, so it keeps the value its default constructor gives
  // it; tests that need a particular screen size can't set one through this class.
  cVector2l mvScreenSize;
};

}  // namespace vyke
