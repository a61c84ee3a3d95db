// The drawing interface a renderer hands to its callbacks, for script callbacks.

#include <climits>

#include "engine/graphics/RenderFunctions.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/script_api/GraphicsScriptParts.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Texture.h"

namespace vyke {

namespace {

using F = cRendererCallbackFunctions;

// Units count from 0, so the last one is one less than their number: with 32 units it would be 31.
constexpr int kLastTextureUnit = iRenderFunctions::kMaxTextureUnits - 1;

// Units past the device's are refused: a script's number would otherwise reach the device.
void CallbackSetTexture(int alUnit, iTexture* apTexture, F* apThis) {
  // Both ends are tested before the call goes on, and a refused number leaves the unit's present
  // texture as it was. The message names the range so that the script's author can correct the
  // number.
  if (alUnit < 0 || alUnit > kLastTextureUnit) {
    Error("SetTexture: texture unit %d is not one of 0 to %d!\n", alUnit, kLastTextureUnit);
    return;
  }
  apThis->SetTexture(alUnit, apTexture);
}
void CallbackSetTextureRange(iTexture* apTexture, int alFirstUnit, int alLastUnit, F* apThis) {
  // The two ends are treated differently: a first unit outside the range refuses the call, while a
  // last unit that is too high is cut below.
  if (alFirstUnit < 0 || alFirstUnit > kLastTextureUnit) {
    Error("SetTextureRange: texture unit %d is not one of 0 to %d!\n", alFirstUnit, kLastTextureUnit);
    return;
  }
  // With a last unit of 1000 the range ends at kLastTextureUnit. The script's default,
  // kMaxTextureUnits-1, is that same unit and passes unchanged.
  apThis->SetTextureRange(apTexture, alFirstUnit, alLastUnit > kLastTextureUnit ? kLastTextureUnit : alLastUnit);
}

// Taken by value: the renderer would keep the address of the script's matrix and read it again
// when it restores its state, after the script's value is gone.
void CallbackSetMatrix(const cMatrixf& a_mtxModel, F* apThis) { apThis->GetRenderer()->SetMatrix(a_mtxModel); }

// A start and count whose sum would not fit an int are cut so the renderer's range checks hold.
void LimitRange(int& alStart, int& alCount) {
  // The start is corrected first because the next line subtracts it: with a negative start,
  // INT_MAX - alStart would itself overflow.
  if (alStart < 0) alStart = 0;
  // A start of 10 with a count of INT_MAX becomes a count of INT_MAX - 10, so that the sum is
  // exactly INT_MAX. A count of -1, the script's default, lies below the limit and reaches the
  // renderer untouched.
  if (alCount > INT_MAX - alStart) alCount = INT_MAX - alStart;
}
void CallbackDrawCurrent(eVertexBufferDrawType aDrawType, int alStart, int alCount, F* apThis) {
  // LimitRange takes references and so changes this function's own copies. It has to run before
  // the draw, which adds no limit here of its own.
  LimitRange(alStart, alCount);
  apThis->GetRenderer()->DrawCurrent(aDrawType, alStart, alCount);
}
void CallbackDrawWireFrame(iVertexBuffer* apVtxBuffer, const cColor& aColor, int alStart, int alCount, F* apThis) {
  // The range gets the same treatment as in CallbackDrawCurrent; the buffer and the color pass
  // through as the script gave them.
  LimitRange(alStart, alCount);
  apThis->GetRenderer()->DrawWireFrame(apVtxBuffer, aColor, alStart, alCount);
}

}  // namespace

// Most operations bind straight to the callback functions. The wrappers above step in where a unit
// or a range must be limited, or where the call goes to the renderer behind the interface.
void RegisterRendererCallbackScriptApi() {
  RegisterGraphicsHandleType<F>("cRendererCallbackFunctions");
  // SetScissorRect is overloaded, so its bare address would be ambiguous. The two typed pointers
  // each pick one overload, by position and size or by rectangle, and both are registered under
  // the same script name.
  bool (F::*setScissorPosSize)(const cVector2l&, const cVector2l&, bool) = &F::SetScissorRect;
  bool (F::*setScissorRect)(const cRect2l&, bool) = &F::SetScissorRect;
  // The default values stand in the declaration text because a function pointer carries no default
  // arguments. Changing a default in the C++ class therefore does not change what scripts get.
  // Declarations that use an enum name it in the last field.
  RegisterGraphicsDecls({
      {"void SetFlatProjection(const cVector2f &in avSize=1,float afMin=-100,float afMax=100)",
       ScriptMethod(&F::SetFlatProjection)},
      {"void SetFlatProjectionMinMax(const cVector3f &in avMin,const cVector3f &in avMax)",
       ScriptMethod(&F::SetFlatProjectionMinMax)},
      {"void SetNormalFrustumProjection()", ScriptMethod(&F::SetNormalFrustumProjection)},
      {"void SetFrameBuffer(iFrameBuffer @apFrameBuffer, bool abUsePosAndSize=false)", ScriptMethod(&F::SetFrameBuffer)},
      {"void ClearFrameBuffer(uint aFlags, bool abUsePosAndSize)", ScriptMethod(&F::ClearFrameBuffer)},
      {"void DrawQuad(\tconst cVector3f&in  aPos, const cVector2f&in  avSize, const cVector2f&in  avMinUV=0, const "
       "cVector2f&in  avMaxUV=1, bool abInvertY=false, const cColor&in  aColor=cColor(1,1) )",
       ScriptMethod(&F::DrawQuad)},
      {"bool SetDepthTest(bool abX)", ScriptMethod(&F::SetDepthTest)},
      {"bool SetDepthWrite(bool abX)", ScriptMethod(&F::SetDepthWrite)},
      {"bool SetDepthTestFunc(eDepthTestFunc aFunc)", ScriptMethod(&F::SetDepthTestFunc), false, "eDepthTestFunc"},
      {"bool SetCullActive(bool abX)", ScriptMethod(&F::SetCullActive)},
      {"bool SetCullMode(eCullMode aMode)", ScriptMethod(&F::SetCullMode), false, "eCullMode"},
      {"bool SetStencilActive(bool abX)", ScriptMethod(&F::SetStencilActive)},
      {"bool SetScissorActive(bool abX)", ScriptMethod(&F::SetScissorActive)},
      {"bool SetScissorRect(const cVector2l&in  avPos, const cVector2l&in  avSize, bool abAutoEnabling)",
       ScriptMethod(setScissorPosSize)},
      {"bool SetScissorRect(const cRect2l&in  aClipRect, bool abAutoEnabling)", ScriptMethod(setScissorRect)},
      {"bool SetChannelMode(eMaterialChannelMode aMode)", ScriptMethod(&F::SetChannelMode), false,
       "eMaterialChannelMode"},
      {"bool SetBlendMode(eMaterialBlendMode aMode)", ScriptMethod(&F::SetBlendMode), false, "eMaterialBlendMode"},
      {"bool SetProgram(iGpuProgram @apProgram)", ScriptMethod(&F::SetProgram)},
      {"void SetTexture(int alUnit, iTexture @apTexture)", ScriptFunction(&CallbackSetTexture), true},
      {"void SetTextureRange(iTexture @apTexture, int alFirstUnit, int alLastUnit = kMaxTextureUnits-1)",
       ScriptFunction(&CallbackSetTextureRange), true},
      {"void SetVertexBuffer(iVertexBuffer @apVtxBuffer)", ScriptMethod(&F::SetVertexBuffer)},
      {"void SetMatrix(const cMatrixf&in apMatrix)", ScriptFunction(&CallbackSetMatrix), true},
      {"void SetModelViewMatrix(const cMatrixf&in  a_mtxModelView)", ScriptMethod(&F::SetModelViewMatrix)},
      {"void DrawCurrent(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum, int alStart=0, int "
       "alCount=-1)",
       ScriptFunction(&CallbackDrawCurrent), true, "eVertexBufferDrawType"},
      {"void DrawWireFrame(iVertexBuffer @apVtxBuffer, const cColor &in aColor, int alStart=0, int alCount=-1)",
       ScriptFunction(&CallbackDrawWireFrame), true},
      {"iLowLevelGraphics @GetLowLevelGfx()", ScriptMethod(&F::GetLowLevelGfx)},
  });
}

}  // namespace vyke
