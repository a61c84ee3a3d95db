/*
 * Lets an outside owner add its own drawing to a frame. When the renderer reaches one of the five
 * messages it calls the matching hook with a functions object, and the hook changes state and
 * draws through that object. The solid and translucent hooks must be implemented, while the other
 * three do nothing unless overridden. The callback list holds plain pointers and deletes nothing,
 * so a callback has to leave the list before it is destroyed.
 */
#pragma once

// iRendererCallback: hooks a viewport's owner gives the renderer, called at fixed points of a
// frame. cRendererCallbackFunctions: what every hook receives, the render-state calls of its
// renderer. The renderer owns its functions object; callbacks belong to whoever added them.

#include <list>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/Rect.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iFrameBuffer;
class iGpuProgram;
class iLowLevelGraphics;
class iRenderer;
class iTexture;

// The values are identifiers, not an order in time: a deferred frame sends 4 first, then 2, 0 and
// 1. LastEnum is 5 rather than 3 because it also covers the two constants below, so a new message
// can take neither 3 nor 4.
enum eRendererMessage {
  eRendererMessage_PostSolid = 0,
  eRendererMessage_PostTranslucent = 1,
  eRendererMessage_PostGeometryBuffer = 2,
  eRendererMessage_LastEnum = 5,
};
// The two messages scripts have no name for.
constexpr int kRendererMessage_PostPostEffect = 3;
constexpr int kRendererMessage_FrameStart = 4;

class cRendererCallbackFunctions : public iScriptableBaseClass {
 public:
  explicit cRendererCallbackFunctions(iRenderer* apRenderer) : mpRenderer(apRenderer) {}

  tString GetScriptableClassName() const override { return "cRendererCallbackFunctions"; }

  void SetFlatProjection(const cVector2f& avSize = cVector2f(1, 1), float afMin = -100, float afMax = 100);
  void SetFlatProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax);
  void SetNormalFrustumProjection();
  void SetFrameBuffer(iFrameBuffer* apFrameBuffer, bool abUsePosAndSize = false);
  void ClearFrameBuffer(int alFlags, bool abUsePosAndSize);
  void DrawQuad(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV = cVector2f(0, 0),
                const cVector2f& avMaxUV = cVector2f(1, 1), bool abInvertY = false,
                const cColor& aColor = cColor(1, 1));
  bool SetDepthTest(bool abX);
  bool SetDepthWrite(bool abX);
  bool SetDepthTestFunc(eDepthTestFunc aFunc);
  bool SetCullActive(bool abX);
  bool SetCullMode(eCullMode aMode);
  bool SetStencilActive(bool abX);
  bool SetScissorActive(bool abX);
  bool SetScissorRect(const cVector2l& avPos, const cVector2l& avSize, bool abAutoEnable = true);
  bool SetScissorRect(const cRect2l& aRect, bool abAutoEnable = true);
  bool SetChannelMode(eMaterialChannelMode aMode);
  bool SetBlendMode(eMaterialBlendMode aMode);
  bool SetProgram(iGpuProgram* apProgram);
  void SetTexture(int alUnit, iTexture* apTexture);
  void SetTextureRange(iTexture* apTexture, int alFirstUnit, int alLastUnit = 15);
  void SetVertexBuffer(iVertexBuffer* apVertexBuffer);
  void SetMatrix(cMatrixf* apMatrix);
  void SetModelViewMatrix(const cMatrixf& a_mtxModelView);
  void DrawCurrent(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum);
  void DrawWireFrame(iVertexBuffer* apVertexBuffer, const cColor& aColor);
  iLowLevelGraphics* GetLowLevelGfx();

  iRenderer* GetRenderer() const { return mpRenderer; }

 private:
  // Borrowed, not owned: nothing here deletes it. The renderer owns this object, so the pointer
  // stays valid for as long as the object is in use.
  iRenderer* mpRenderer;
};

class iRendererCallback {
 public:
  virtual ~iRendererCallback() = default;
  virtual void OnPostSolidDraw(cRendererCallbackFunctions* apFunctions) = 0;
  virtual void OnPostTranslucentDraw(cRendererCallbackFunctions* apFunctions) = 0;
  // An empty body makes this hook optional, as for the two below it. The cast to void only quiets
  // the unused parameter warning.
  virtual void OnPostGeometryBufferDraw(cRendererCallbackFunctions* apFunctions) { (void)apFunctions; }
  virtual void OnPostPostEffectDraw(cRendererCallbackFunctions* apFunctions) { (void)apFunctions; }
  virtual void OnFrameStart(cRendererCallbackFunctions* apFunctions) { (void)apFunctions; }
};

using tRendererCallbackList = std::list<iRendererCallback*>;

}  // namespace vyke
