/*
 * Keeps a copy of the device's render state, and many of its setters drop a value that the copy
 * already holds. SetupRenderFunctions hands in the device and InitRenderState starts a render by
 * filling the copy with defaults; both have to run before the setters, which use device and render
 * target unchecked. The matrix setters keep the model-view, normal and model-view-projection
 * matrices in step with each other. After other code has changed the device directly,
 * ReapplyCachedState sends part of the copy again.
 */
#include "engine/graphics/RenderFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/MathText.h"

namespace vyke {

namespace {

// Markers of the cached model matrix that no matrix address can equal.
const cMatrixf kNoModelMatrixYet;
// Left by SetMatrix, which is given a matrix by value and has no lasting address to remember.
// ReapplyCachedState recognises it and sends the stored m_mtxModel again.
const cMatrixf kModelMatrixByValue;

// One row of device blend state. A null msName means that the mode is set without a log line.
struct cBlendSetting {
  eBlendFunc mSrc;
  eBlendFunc mDest;
  eBlendOp mOp;
  const char* msName;
};

// Indexed by eMaterialBlendMode from Add (1) to Max (10).
const cBlendSetting kvBlendSettings[] = {
    {eBlendFunc_One, eBlendFunc_One, eBlendOp_Add, "Add"},
    {eBlendFunc_Zero, eBlendFunc_SrcColor, eBlendOp_Add, "Mul"},
    {eBlendFunc_DestColor, eBlendFunc_SrcColor, eBlendOp_Add, "MulX2"},
    {eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha, eBlendOp_Add, "Alpha"},
    {eBlendFunc_One, eBlendFunc_OneMinusSrcAlpha, eBlendOp_Add, "PremulAlpha"},
    {eBlendFunc_DestAlpha, eBlendFunc_Zero, eBlendOp_Add, nullptr},
    {eBlendFunc_DestAlpha, eBlendFunc_One, eBlendOp_Add, "ModulateAdd"},
    {eBlendFunc_Zero, eBlendFunc_SrcAlpha, eBlendOp_Add, "ModulateSource"},
    // The device offers a minimum equation, so Min takes it rather than repeating Max.
    {eBlendFunc_One, eBlendFunc_One, eBlendOp_Min, "Min"},
    {eBlendFunc_One, eBlendFunc_One, eBlendOp_Max, "Max"},
};

// A value outside the table gives a printable word, so the log call gets a valid string in either
// case.
const char* DepthFuncName(eDepthTestFunc aFunc) {
  static const char* const kvNames[] = {"Never", "Less", "LessOrEqual", "Greater",
                                        "GreaterOrEqual", "Equal", "NotEqual", "Always"};
  return aFunc >= 0 && aFunc < eDepthTestFunc_LastEnum ? kvNames[aFunc] : "Unknown";
}

// The buffer is static and overwritten by the next call, so a log line can use this only once. The
// address is narrowed to int, which makes the number a label for the log and not something to
// convert back.
const char* PointerText(const void* apPointer) {
  static char vBuffer[32];
  std::snprintf(vBuffer, sizeof(vBuffer), "%d", static_cast<int>(reinterpret_cast<uintptr_t>(apPointer)));
  return vBuffer;
}

}  // namespace

// Has to run before InitRenderState, which uses the screen size stored here when the target has no
// frame buffer. The size is read only at this point, so a change of screen size needs another
// call.
void iRenderFunctions::SetupRenderFunctions(iLowLevelGraphics* apLowLevelGraphics) {
  mpLowLevelGraphics = apLowLevelGraphics;
  if (mpLowLevelGraphics == nullptr) return;
  mvScreenSize = mpLowLevelGraphics->GetScreenSizeInt();
  mvScreenSizeFloat = mpLowLevelGraphics->GetScreenSizeFloat();
}

// Nothing is sent to the device here: the values below are what the device is taken to hold
// already. If it holds something else, a first setter call with the default value is dropped as no
// change. The render target is kept by pointer and has to stay alive for the whole render.
void iRenderFunctions::InitRenderState(cFrustum* apFrustum, const cRenderTarget* apRenderTarget, bool abLog,
                                       bool abUseClipRect, const cVector2l& avClipPos, const cVector2l& avClipSize) {
  mpFrustum = apFrustum;
  mpRenderTarget = apRenderTarget ? apRenderTarget : &mDefaultRenderTarget;
  mbLog = abLog;
  mbClipRectActive = abUseClipRect;
  mvClipPos = avClipPos;
  mvClipSize = avClipSize;

  mpProjectionMatrix = nullptr;
  mbInvertCullMode = false;
  mbScissorOnForClip = false;
  mbDepthTestActive = true;
  mbDepthWriteActive = true;
  mbStencilActive = false;
  mvScissorPos = cVector2l(0, 0);
  // The negative size means that no rectangle has been set yet. Zero would not do, as an empty
  // rectangle is a valid one that draws nothing.
  mvScissorSize = cVector2l(-1, -1);
  mbScissorActive = false;
  mDepthTestFunc = eDepthTestFunc_LessOrEqual;
  mbCullActive = true;
  mCullMode = eCullMode_CounterClockwise;
  for (eMaterialChannelMode& mode : mvChannelModes) mode = eMaterialChannelMode_RGBA;
  mfCachedFloat = -1;
  // No usable mode equals this value, so the first SetBlendMode, even with None, reaches the
  // device.
  mBlendMode = eMaterialBlendMode_LastEnum;
  // Clearing the buffers is enough. A slot counts as unchanged only if buffer, offset and size all
  // match, and a real buffer does not match null whatever the other two still hold.
  for (iGpuBufferObject*& pBuffer : mvUniformBuffers) pBuffer = nullptr;
  mpProgram = nullptr;
  mpVertexBuffer = nullptr;
  // Null cannot serve as the unset state, since SetModelMatrix takes it as a request for no model
  // matrix and would then drop the first such call.
  mpModelMatrix = &kNoModelMatrixYet;
  mpProgramCache[0] = mpProgramCache[1] = nullptr;

  iFrameBuffer* pFrameBuffer = mpRenderTarget->mpFrameBuffer;
  mvCurrentFrameBufferSize = pFrameBuffer ? pFrameBuffer->GetSize() : mvScreenSize;
  mvRenderTargetSize = mpRenderTarget->mvSize;
  // A negative component takes the frame buffer's. A target of size -1 by -1 on a 1280x720 buffer
  // becomes 1280x720, with inverse 1/1280 and 1/720. A zero component gets inverse 0 instead of a
  // division by zero.
  if (mvRenderTargetSize.x < 0) mvRenderTargetSize.x = mvCurrentFrameBufferSize.x;
  if (mvRenderTargetSize.y < 0) mvRenderTargetSize.y = mvCurrentFrameBufferSize.y;
  mvInvRenderTargetSize = cVector2f(mvRenderTargetSize.x != 0 ? 1.0f / static_cast<float>(mvRenderTargetSize.x) : 0,
                                    mvRenderTargetSize.y != 0 ? 1.0f / static_cast<float>(mvRenderTargetSize.y) : 0);

  // Only the view is taken from the frustum here. The projection stays identity until SetFrustum,
  // SetFrustumProjection or an ortho call supplies one.
  m_mtxView = mpFrustum ? mpFrustum->GetViewMatrix() : cMatrixf_Identity;
  m_mtxModel = cMatrixf_Identity;
  m_mtxProjection = cMatrixf_Identity;
}

// The pattern of the plain switches below: an unchanged value returns false without a device call,
// and true tells the caller that the device was changed.
bool iRenderFunctions::SetDepthTestActive(bool abX) {
  if (mbDepthTestActive == abX) return false;
  if (mbLog) Log("  Setting depth test active: %d\n", abX);
  mbDepthTestActive = abX;
  mpLowLevelGraphics->SetDepthTestActive(abX);
  return true;
}

bool iRenderFunctions::SetDepthWriteActive(bool abX) {
  if (mbDepthWriteActive == abX) return false;
  if (mbLog) Log("  Setting depth write active: %d\n", abX);
  mbDepthWriteActive = abX;
  mpLowLevelGraphics->SetDepthWriteActive(abX);
  return true;
}

bool iRenderFunctions::SetCullActive(bool abX) {
  if (mbCullActive == abX) return false;
  if (mbLog) Log("  Setting cull active: %d\n", abX);
  mbCullActive = abX;
  mpLowLevelGraphics->SetCullActive(abX);
  return true;
}

bool iRenderFunctions::SetStencilActive(bool abX) {
  if (mbStencilActive == abX) return false;
  if (mbLog) Log("  Setting stencil active: %d\n", abX);
  mbStencilActive = abX;
  mpLowLevelGraphics->SetStencilActive(abX);
  return true;
}

bool iRenderFunctions::SetScissorActive(bool abX) {
  if (mbScissorActive == abX) return false;
  if (mbClipRectActive) {
    // The clip rectangle keeps the device's scissor test on; only the rectangle changes.
    if (abX) {
      // SetScissorRect adds the target's position to what it is given, so it is taken off here to
      // end up at the clip position itself.
      SetScissorRect(mvClipPos - mpRenderTarget->mvPos, mvClipSize, false);
    } else if (mvScissorSize.x >= 0) {
      mpLowLevelGraphics->SetScissorRect(mvScissorPos, mvScissorSize);
    }
    return false;
  }
  if (mbLog) Log("  Setting scissor active: %d\n", abX);
  mbScissorActive = abX;
  mpLowLevelGraphics->SetScissorActive(abX);
  return true;
}

bool iRenderFunctions::SetScissorRect(const cRect2l& aRect, bool abAutoEnable) {
  return SetScissorRect(cVector2l(aRect.x, aRect.y), cVector2l(aRect.w, aRect.h), abAutoEnable);
}

// The position is relative to the render target, and the result is cut to the target or, if one is
// active, to the clip rectangle. For a 200x100 target at (100, 0), a 50x20 rectangle at (-20, 10)
// moves to (80, 10); x is then raised to 100 and the width cut to 30, so the right edge stays at
// 130.
bool iRenderFunctions::SetScissorRect(const cVector2l& avPos, const cVector2l& avSize, bool abAutoEnable) {
  cVector2l vPos = avPos + mpRenderTarget->mvPos;
  cVector2l vSize = avSize;
  // The clip position is used as it is, in frame buffer coordinates; the target's offset is not
  // added to it.
  const cVector2l vBoundsPos = mbClipRectActive ? mvClipPos : mpRenderTarget->mvPos;
  const cVector2l vBoundsSize = mbClipRectActive ? mvClipSize : mvRenderTargetSize;
  for (int i = 0; i < 2; ++i) {
    int& lPos = i == 0 ? vPos.x : vPos.y;
    int& lSize = i == 0 ? vSize.x : vSize.y;
    const int lMin = i == 0 ? vBoundsPos.x : vBoundsPos.y;
    const int lMax = lMin + (i == 0 ? vBoundsSize.x : vBoundsSize.y);
    if (lPos < lMin) {
      // The part cut off before the bounds comes off the size as well, so the far edge stays
      // where the caller put it instead of moving out past what was asked for.
      lSize -= lMin - lPos;
      lPos = lMin;
    }
    if (lPos + lSize > lMax) lSize = lMax - lPos;
    // A rectangle lying wholly outside the bounds keeps no area: an empty scissor draws nothing,
    // where a negative size would be refused by the device and leave the last rectangle in force.
    if (lSize < 0) lSize = 0;
  }
  if (vPos == mvScissorPos && vSize == mvScissorSize) return false;
  mvScissorPos = vPos;
  mvScissorSize = vSize;

  // A rectangle over the whole target cuts nothing off, so the test can be switched off instead.
  // vPos includes the target's offset, so a target placed away from the frame buffer's origin does
  // not take this path.
  if (!mbClipRectActive && vPos == cVector2l(0, 0) && vSize == mvRenderTargetSize) {
    if (abAutoEnable) SetScissorActive(false);
    return false;
  }
  if (abAutoEnable) SetScissorActive(true);
  if (mbLog) Log("  Setting scissor rect: %d, %d, %dx%d\n", vPos.x, vPos.y, vSize.x, vSize.y);
  mpLowLevelGraphics->SetScissorRect(mvScissorPos, mvScissorSize);
  return true;
}

void iRenderFunctions::ClearClipRect() {
  if (!mbClipRectActive) return;
  mbClipRectActive = false;
  if (mbLog) Log("  Setting scissor active: 0\n");
  mpLowLevelGraphics->SetScissorActive(false);
}

bool iRenderFunctions::SetDepthTestFunc(eDepthTestFunc aFunc) {
  if (mDepthTestFunc == aFunc) return false;
  if (mbLog) Log("  Setting depth func: %s\n", DepthFuncName(aFunc));
  mDepthTestFunc = aFunc;
  mpLowLevelGraphics->SetDepthTestFunc(aFunc);
  return true;
}

bool iRenderFunctions::SetCullMode(eCullMode aMode, bool abRespectFrustum) {
  // The cache holds the mode after this swap, which is the one the device has. While culling is
  // inverted, a request for Clockwise is stored and sent as CounterClockwise.
  if (abRespectFrustum && mbInvertCullMode) aMode = aMode == eCullMode_Clockwise ? eCullMode_CounterClockwise : eCullMode_Clockwise;
  if (mCullMode == aMode) return false;
  if (mbLog) {
    Log("  Setting cull mode: %s\n", aMode == eCullMode_Clockwise          ? "Clockwise"
                                     : aMode == eCullMode_CounterClockwise ? "CounterClockwise"
                                                                           : "Unknown");
  }
  mCullMode = aMode;
  mpLowLevelGraphics->SetCullMode(aMode);
  return true;
}

void iRenderFunctions::FlipCullMode() {
  // mCullMode is already the final device mode, so the frustum must not be respected again. With
  // inversion just switched on, a flip from CounterClockwise to Clockwise would be swapped
  // straight back and change nothing.
  SetCullMode(mCullMode == eCullMode_Clockwise ? eCullMode_CounterClockwise : eCullMode_Clockwise, false);
}

// Target -1 addresses all four colour targets, 0 to 3 a single one; other numbers are refused
// before the device is touched.
bool iRenderFunctions::SetChannelMode(eMaterialChannelMode aMode, int alTarget) {
  if (alTarget == -1) {
    int lSame = 0;
    // The loop counts matches and overwrites in one pass. The device call is spared only if all
    // four targets already had the mode; a single different one makes it go out for all.
    for (eMaterialChannelMode& mode : mvChannelModes) {
      if (mode == aMode) ++lSame;
      mode = aMode;
    }
    if (lSame == 4) return false;
  } else if (alTarget >= 0 && alTarget < 4) {
    if (mvChannelModes[alTarget] == aMode) return false;
    mvChannelModes[alTarget] = aMode;
  } else {
    return false;
  }
  switch (aMode) {
    case eMaterialChannelMode_RGBA:
      if (mbLog) Log("  Setting channel mode: RGBA\n");
      mpLowLevelGraphics->SetColorWriteActive(true, true, true, true, alTarget);
      break;
    case eMaterialChannelMode_RGB:
      if (mbLog) Log("  Setting channel mode: RGB\n");
      mpLowLevelGraphics->SetColorWriteActive(true, true, true, false, alTarget);
      break;
    case eMaterialChannelMode_A:
      if (mbLog) Log("  Setting channel mode: A\n");
      mpLowLevelGraphics->SetColorWriteActive(false, false, false, true, alTarget);
      break;
    case eMaterialChannelMode_None:
      if (mbLog) Log("  Setting channel mode: None\n");
      mpLowLevelGraphics->SetColorWriteActive(false, false, false, false, alTarget);
      break;
    default: break;
  }
  return true;
}

bool iRenderFunctions::SetBlendMode(eMaterialBlendMode aMode) {
  if (mBlendMode == aMode) return false;
  mBlendMode = aMode;
  if (aMode == eMaterialBlendMode_None) {
    if (mbLog) Log("  Setting blend mode: None\n");
    mpLowLevelGraphics->SetBlendActive(false);
    return true;
  }
  mpLowLevelGraphics->SetBlendActive(true);
  if (aMode >= eMaterialBlendMode_Add && aMode <= eMaterialBlendMode_Max) {
    // The table has no row for None, so the first mode is subtracted: mode 4 reads row 3, "Alpha",
    // with SrcAlpha and OneMinusSrcAlpha.
    const cBlendSetting& setting = kvBlendSettings[aMode - eMaterialBlendMode_Add];
    if (mbLog && setting.msName) Log("  Setting blend mode: %s\n", setting.msName);
    mpLowLevelGraphics->SetBlendFunc(setting.mSrc, setting.mDest, setting.mOp);
  }
  return true;
}

bool iRenderFunctions::SetGpuProgram(iGpuProgram* apProgram) {
  if (mpProgram == apProgram) return false;
  if (apProgram) {
    if (mbLog) Log("  Setting gpu program %s : '%s'\n", PointerText(apProgram), apProgram->GetName().c_str());
    apProgram->Bind();
  } else {
    if (mbLog) Log("  Setting gpu program NULL\n");
    // Only a change to null unbinds. When one program follows another, binding the new one is
    // enough.
    if (mpProgram) mpProgram->UnBind();
  }
  mpProgram = apProgram;
  // Both entries are dropped on every change of program, so nothing remembered under the old
  // program is used with the new one.
  mpProgramCache[0] = mpProgramCache[1] = nullptr;
  return true;
}

bool iRenderFunctions::SetTexture(unsigned int alUnit, iTexture* apTexture) {
  if (mbLog) {
    if (apTexture) {
      Log("  Setting texture unit: %d, %s, '%s'\n", alUnit, PointerText(apTexture), apTexture->GetName().c_str());
    } else {
      Log("  Setting texture unit: %d, 'NULL\n", alUnit);
    }
  }
  // The device's binding answers nothing; a texture is always bound.
  mpLowLevelGraphics->SetTexture(alUnit, apTexture);
  return true;
}

// Binds the same texture to each unit from the first to the last, both included. SetTextures is
// the call for a different texture per unit.
void iRenderFunctions::SetTextureRange(iTexture* apTexture, unsigned int alFirstUnit, unsigned int alLastUnit) {
  for (unsigned int lUnit = alFirstUnit; lUnit <= alLastUnit; ++lUnit) {
    if (mbLog) {
      if (apTexture) {
        Log("  Setting texture unit: %d, %s/'%s'\n", lUnit, PointerText(apTexture), apTexture->GetName().c_str());
      } else {
        Log("  Setting texture unit: %d, 'NULL\n", lUnit);
      }
    }
    mpLowLevelGraphics->SetTexture(lUnit, apTexture);
  }
}

void iRenderFunctions::SetTextures(iTexture** apTextures, unsigned int alFirstUnit, unsigned int alLastUnit) {
  if (alLastUnit < alFirstUnit) return;
  // The last unit is included, so units 2 to 5 make a count of 4. The check above keeps the
  // unsigned subtraction from wrapping round.
  mpLowLevelGraphics->SetTextures(apTextures, alFirstUnit, alLastUnit - alFirstUnit + 1);
}

// The comparison is by address. As with programs, the old buffer is unbound only when null is set.
void iRenderFunctions::SetVertexBuffer(iVertexBuffer* apVertexBuffer) {
  if (mpVertexBuffer == apVertexBuffer) return;
  if (apVertexBuffer) {
    if (mbLog) Log("  Setting vertex buffer: %s\n", PointerText(apVertexBuffer));
    apVertexBuffer->Bind();
  } else {
    if (mbLog) Log("  Setting vertex buffer: NULL\n");
    if (mpVertexBuffer) mpVertexBuffer->UnBindArrays();
  }
  mpVertexBuffer = apVertexBuffer;
}

void iRenderFunctions::DrawCurrent(eVertexBufferDrawType aDrawType, int alStartIndex, int alCount) {
  if (mpVertexBuffer == nullptr) return;
  if (mbLog) Log("   Drawing vertex buffer\n");
  mpVertexBuffer->Draw(aDrawType, alStartIndex, alCount);
}

void iRenderFunctions::DrawCurrentInstanced(int alInstances, eVertexBufferDrawType aDrawType, int alStartIndex,
                                            int alCount) {
  if (mpVertexBuffer == nullptr) return;
  if (mbLog) Log("   Drawing %d instance of vertex buffer\n", alInstances);
  mpVertexBuffer->DrawInstanced(alInstances, aDrawType, alStartIndex, alCount);
}

bool iRenderFunctions::SetUniformBuffer(int alSlot, iGpuBufferObject* apBuffer, int alOffset, int alSize) {
  if (alSlot < 0 || alSlot >= kMaxUniformBuffers) return false;
  // Offset and size are compared along with the buffer, because one buffer can serve several draws
  // with a different part bound each time.
  if (mvUniformBuffers[alSlot] == apBuffer && mvUniformOffsets[alSlot] == alOffset &&
      mvUniformSizes[alSlot] == alSize)
    return false;
  mvUniformBuffers[alSlot] = apBuffer;
  mvUniformOffsets[alSlot] = alOffset;
  mvUniformSizes[alSlot] = alSize;
  mpLowLevelGraphics->SetUniformBufferRange(static_cast<unsigned int>(alSlot), apBuffer, alOffset, alSize);
  return true;
}

void iRenderFunctions::SetUniformBufferRange(iGpuBufferObject** apBuffers, const int* apOffsets, const int* apSizes,
                                             int alFirst, int alLast) {
  alFirst = std::max(alFirst, 0);
  alLast = std::min(alLast, kMaxUniformBuffers - 1);
  if (alLast < alFirst) return;
  // Unlike SetUniformBuffer, this sends the range without comparing it with the cache; the loop
  // below then records it, so later single-slot calls compare against the right buffers.
  mpLowLevelGraphics->SetUniformBuffer(apBuffers, apOffsets, apSizes, static_cast<unsigned int>(alFirst),
                                       static_cast<unsigned int>(alLast - alFirst + 1));
  for (int i = alFirst; i <= alLast; ++i) {
    // The arrays start at the first slot, not at slot 0: for slots 2 to 4, slot 2 takes element 0
    // and slot 4 element 2.
    const int lIdx = i - alFirst;
    mvUniformBuffers[i] = apBuffers ? apBuffers[lIdx] : nullptr;
    if (apBuffers && apOffsets) mvUniformOffsets[i] = apOffsets[lIdx];
    if (apBuffers && apSizes) mvUniformSizes[i] = apSizes[lIdx];
  }
}

void iRenderFunctions::ClearFrameBuffer(int alFlags, bool abRespectViewport) {
  // A clear can be narrowed only by the scissor, so this decides whether one is needed: when the
  // target is offset, smaller than the frame buffer, or clipped.
  const bool bPortion = abRespectViewport && (mpRenderTarget->mvPos != cVector2l(0, 0) ||
                                              mvRenderTargetSize != mvCurrentFrameBufferSize || mbClipRectActive);
  if (!bPortion) {
    if (mbLog) Log(" Clearing entire frame buffer\n");
    mpLowLevelGraphics->ClearFrameBuffer(alFlags);
    return;
  }
  if (mbClipRectActive) {
    if (mbLog) {
      Log(" Clearing portion of frame buffer. Pos: %d,%d Size: %dx%d\n", mvClipPos.x, mvClipPos.y, mvClipSize.x,
          mvClipSize.y);
    }
    // No rectangle is set here; the clear relies on SetFrameBuffer having put the clip rectangle
    // on the device.
    mpLowLevelGraphics->ClearFrameBuffer(alFlags);
    return;
  }
  if (mbLog) {
    Log(" Clearing portion of frame buffer. Pos: %d,%d Size: %dx%d\n", mpRenderTarget->mvPos.x,
        mpRenderTarget->mvPos.y, mvRenderTargetSize.x, mvRenderTargetSize.y);
  }
  mpLowLevelGraphics->SetScissorActive(true);
  mpLowLevelGraphics->SetScissorRect(mpRenderTarget->mvPos, mvRenderTargetSize);
  mpLowLevelGraphics->ClearFrameBuffer(alFlags);
  mpLowLevelGraphics->SetScissorActive(false);
}

void iRenderFunctions::SetFrameBuffer(iFrameBuffer* apFrameBuffer, bool abUseTargetViewport, bool abApplyClip) {
  // A mipmapped texture being drawn into must not stay bound for sampling.
  bool bUnbindTextures = false;
  // The outgoing frame buffer is examined, since its attachments are the textures that may be
  // sampled next.
  if (iFrameBuffer* pCurrent = mpLowLevelGraphics->GetCurrentFrameBuffer()) {
    for (int i = 0; i < 4 && !bUnbindTextures; ++i) {
      iFrameBufferAttachment* pAttachment = pCurrent->GetColorAttachment(i);
      // The cast to iTexture below depends on this check; attachments of another type are skipped.
      if (pAttachment == nullptr || pAttachment->GetFrameBufferAttachmentType() != 1) continue;
      if (!static_cast<iTexture*>(pAttachment)->GetUseMipMaps()) continue;
      // A texture attached at the same index in the new frame buffer is still being drawn into, so
      // it gives no reason to unbind.
      if (apFrameBuffer == nullptr || apFrameBuffer->GetColorAttachment(i) != pAttachment) bUnbindTextures = true;
    }
  }

  // Only the frame log reads the name; a copy would cost an allocation every frame buffer change.
  static const tString ksNoName;
  const tString& sName = apFrameBuffer ? apFrameBuffer->GetName() : ksNoName;
  if (abUseTargetViewport) {
    if (mbLog) {
      Log(" Setting FrameBuffer %s '%s', pos: %d,%d size: %dx%d\n", PointerText(apFrameBuffer), sName.c_str(),
          mpRenderTarget->mvPos.x, mpRenderTarget->mvPos.y, mvRenderTargetSize.x, mvRenderTargetSize.y);
    }
    mpLowLevelGraphics->SetCurrentFrameBuffer(apFrameBuffer, mpRenderTarget->mvPos, mvRenderTargetSize);
  } else {
    if (mbLog) Log(" Setting FrameBuffer %s '%s', default size\n", PointerText(apFrameBuffer), sName.c_str());
    mpLowLevelGraphics->SetCurrentFrameBuffer(apFrameBuffer, cVector2l(0, 0), cVector2l(-1, -1));
  }
  if (bUnbindTextures) mpLowLevelGraphics->SetTextures(nullptr, 0, kMaxTextureUnits);

  // The old size is kept for the clip code below, which compares it with the new one.
  const cVector2l vOldSize = mvCurrentFrameBufferSize;
  mvCurrentFrameBufferSize = apFrameBuffer ? apFrameBuffer->GetSize() : mvScreenSize;

  if (!mbClipRectActive) return;
  if (abApplyClip) {
    const bool bWasOn = mbScissorOnForClip;
    if (!bWasOn) {
      if (mbLog) Log("  Setting scissor active: 1\n");
      mpLowLevelGraphics->SetScissorActive(true);
    }
    // The rectangle is sent when the test has just been switched on or when the new frame buffer
    // has another size. Between buffers of equal size it is left as it is.
    if (!bWasOn || vOldSize != mvCurrentFrameBufferSize) {
      if (mbLog) Log("  Setting scissor rect: %d, %d, %dx%d\n", mvClipPos.x, mvClipPos.y, mvClipSize.x, mvClipSize.y);
      mpLowLevelGraphics->SetScissorRect(mvClipPos, mvClipSize);
    }
    mbScissorOnForClip = true;
  } else if (mbScissorOnForClip) {
    if (mbLog) Log("  Setting scissor active: 0\n");
    mpLowLevelGraphics->SetScissorActive(false);
    mbScissorOnForClip = false;
  }
}

void iRenderFunctions::CopyFrameBufferToTexture(iTexture* apTexture, const cVector2l& avPos, const cVector2l& avSize,
                                                const cVector2l& avTexOffset, bool abAddTargetPos) {
  // The units are emptied first so that the destination is not bound for sampling while it is
  // being written. Callers have to bind their textures again afterwards.
  mpLowLevelGraphics->SetTextures(nullptr, 0, kMaxTextureUnits);
  cVector2l vOffset = avTexOffset;
  // The target's position is added to the place in the texture, not to avPos, which goes to the
  // device unchanged.
  if (abAddTargetPos) vOffset = vOffset + mpRenderTarget->mvPos;
  if (mbLog) {
    Log(" Copying current to texture '%s' (%s). Pos: %d:%d Size: %dx%d TextureOffset: %d:%d\n",
        apTexture ? apTexture->GetName().c_str() : "", PointerText(apTexture), avPos.x, avPos.y, avSize.x, avSize.y,
        vOffset.x, vOffset.y);
  }
  mpLowLevelGraphics->CopyFrameBufferToTexture(apTexture, avPos, avSize, vOffset);
}

iTexture* iRenderFunctions::CreateRenderTexture(const tString& asName, const cVector2l& avSize, ePixelFormat aFormat,
                                                eTextureFilter aFilter, eTextureType aType, bool abUseMipMaps,
                                                bool abSRGB, int alMaxMipLevel) {
  if (mpGraphics == nullptr) return nullptr;
  iTexture* pTexture = mpGraphics->CreateTexture(asName, aType, eTextureUsage_RenderTarget);
  if (pTexture == nullptr) return nullptr;
  // The creation flag, mipmap use and level limit are set before the storage is created below.
  // Wrap and filter follow once it exists.
  pTexture->SetCreationFlag(abSRGB);
  pTexture->SetUseMipMaps(abUseMipMaps);
  // -1 keeps the texture's own level limit.
  if (alMaxMipLevel != -1) pTexture->SetMaxLod(static_cast<float>(alMaxMipLevel));
  // The null data pointer asks for storage without initial pixels, which are to come from
  // rendering.
  if (pTexture->CreateFromRawData(cVector3l(avSize.x, avSize.y, 0), aFormat, nullptr)) {
    pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
    pTexture->SetFilter(aFilter);
  } else {
    Error(eLogLabel_Graphics, "Could not create texture '%s'\n", asName.c_str());
  }
  return pTexture;
}

// Sets view and projection together and brings culling in line with the frustum. Null resets only
// the view; the projection and the cull mode stay as they were.
void iRenderFunctions::SetFrustum(cFrustum* apFrustum) {
  mpFrustum = apFrustum;
  if (mpFrustum == nullptr) {
    m_mtxView = cMatrixf_Identity;
    return;
  }
  m_mtxView = mpFrustum->GetViewMatrix();
  SetProjectionMatrix(&mpFrustum->GetProjectionMatrix());
  // Comparing with the remembered flag means that the mode flips once per change. Going from a
  // normal to an inverting frustum turns CounterClockwise into Clockwise, and a second inverting
  // frustum leaves it alone.
  if (mpFrustum->GetInvertsCullMode() != mbInvertCullMode) {
    mbInvertCullMode = mpFrustum->GetInvertsCullMode();
    if (mbLog) Log(" Inverting Cull Modes!\n");
    FlipCullMode();
  }
}

// Does the projection and culling part of SetFrustum again without touching the view, for instance
// to return from an ortho projection. Without a frustum it does nothing.
void iRenderFunctions::SetFrustumProjection() {
  if (mpFrustum == nullptr) return;
  SetProjectionMatrix(&mpFrustum->GetProjectionMatrix());
  if (mpFrustum->GetInvertsCullMode() != mbInvertCullMode) {
    mbInvertCullMode = mpFrustum->GetInvertsCullMode();
    if (mbLog) Log(" Inverting Cull Modes!\n");
    FlipCullMode();
  }
}

void iRenderFunctions::SetProjectionMatrix(const cMatrixf* apMatrix) {
  // Matrices are told apart by address, not by content, so a matrix changed in place has to arrive
  // under another address to be noticed.
  if (apMatrix == nullptr || apMatrix == mpProjectionMatrix) return;
  if (mbLog) {
    Log(" Setting projection matrix: %s  %s.\n", PointerText(apMatrix), ToBracketedString(*apMatrix).c_str());
  }
  mpLowLevelGraphics->SetMatrix(eMatrix_Projection, *apMatrix);
  mpProjectionMatrix = apMatrix;
  // Forgetting the model matrix makes the next SetModelMatrix go through even with the same
  // pointer, so its products are worked out again.
  mpModelMatrix = &kNoModelMatrixYet;
  m_mtxProjection = *apMatrix;
  UpdateModelViewProjection();
}

// Brings the cached matrices in line with an ortho projection that the caller has already sent. No
// address describes it, so the projection pointer is cleared and the next SetProjectionMatrix
// cannot be mistaken for a repeat.
void iRenderFunctions::SetOrthoMatrices(const cMatrixf& a_mtxProjection) {
  mpProjectionMatrix = nullptr;
  mpModelMatrix = &kNoModelMatrixYet;
  m_mtxProjection = a_mtxProjection;
  m_mtxView = m_mtxModel = m_mtxModelView = m_mtxNormal = cMatrixf_Identity;
  // View and model are identity, so the projection alone is the full product.
  m_mtxModelViewProjection = m_mtxProjection;
  // An ortho projection has no frustum to invert culling, so an inversion left by the last one is
  // undone.
  if (mbInvertCullMode) {
    mbInvertCullMode = false;
    if (mbLog) Log(" Inverting Cull Modes!\n");
    FlipCullMode();
  }
}

void iRenderFunctions::SetOrthoProjection(const cVector2f& avSize, float afMinZ, float afMaxZ) {
  if (mbLog) Log(" Setting Ortho Projection size: %fx%f, minz: %f maxz: %f\n", avSize.x, avSize.y, afMinZ, afMaxZ);
  mpLowLevelGraphics->SetOrthoProjection(avSize, afMinZ, afMaxZ);
  mpLowLevelGraphics->SetIdentityMatrix(eMatrix_ModelView);
  // The y limits are passed swapped: a size of 800x600 gives the minimum (0, 600) and the maximum
  // (800, 0), so y 0 lies on the maximum edge. SetOrthoProjectionMinMax passes its limits through
  // unswapped.
  SetOrthoMatrices(
      cMath::MatrixOrthographicProjection(cVector3f(0, avSize.y, afMinZ), cVector3f(avSize.x, 0, afMaxZ)));
}

void iRenderFunctions::SetOrthoProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax) {
  if (mbLog) {
    Log(" Setting Ortho Projection min: %s, max: %s\n", avMin.ToString().c_str(), avMax.ToString().c_str());
  }
  mpLowLevelGraphics->SetOrthoProjectionMinMax(avMin, avMax);
  mpLowLevelGraphics->SetIdentityMatrix(eMatrix_ModelView);
  SetOrthoMatrices(cMath::MatrixOrthographicProjection(avMin, avMax));
}

void iRenderFunctions::SetViewMatrix(const cMatrixf& a_mtxView) {
  if (mbLog) Log("  Setting view matrix: %s\n", a_mtxView.ToString());
  mpLowLevelGraphics->SetMatrix(eMatrix_ModelView, a_mtxView);
  m_mtxModel = cMatrixf_Identity;
  m_mtxModelView = a_mtxView;
  mpModelMatrix = &kNoModelMatrixYet;
  UpdateModelViewProjection();
  UpdateNormalMatrix();
}

// The pointer is remembered and read again by ReapplyCachedState, so the matrix has to stay alive
// while it is current. Use SetMatrix for a temporary one.
void iRenderFunctions::SetModelMatrix(const cMatrixf* apMatrix) {
  if (apMatrix == mpModelMatrix) return;
  if (apMatrix) {
    if (mbLog) Log("  Setting model matrix: %s / %s\n", PointerText(apMatrix), apMatrix->ToString());
    m_mtxModel = *apMatrix;
    // The model is applied first and the view second, and m_mtxModelView has to be ready before
    // the two updates at the end, which both read it.
    m_mtxModelView = cMath::MatrixMul(m_mtxView, m_mtxModel);
    mpLowLevelGraphics->SetMatrix(eMatrix_ModelView, m_mtxModelView);
  } else {
    if (mbLog) Log("  Setting model matrix: NULL\n");
    m_mtxModel = cMatrixf_Identity;
    m_mtxModelView = m_mtxView;
    mpLowLevelGraphics->SetMatrix(eMatrix_ModelView, mpFrustum ? mpFrustum->GetViewMatrix() : m_mtxView);
  }
  UpdateNormalMatrix();
  UpdateModelViewProjection();
  mpModelMatrix = apMatrix;
}

// Takes a copy and is not compared with the cache, so each call reaches the device.
void iRenderFunctions::SetMatrix(const cMatrixf& a_mtxModel) {
  if (mbLog) Log("  Setting model matrix: %s\n", a_mtxModel.ToString());
  m_mtxModel = a_mtxModel;
  m_mtxModelView = cMath::MatrixMul(m_mtxView, m_mtxModel);
  mpLowLevelGraphics->SetMatrix(eMatrix_ModelView, m_mtxModelView);
  UpdateNormalMatrix();
  UpdateModelViewProjection();
  // The marker equals no caller's pointer, so a following SetModelMatrix, null included, is
  // carried out.
  mpModelMatrix = &kModelMatrixByValue;
}

void iRenderFunctions::UpdateModelViewProjection() {
  m_mtxModelViewProjection = cMath::MatrixMul(m_mtxProjection, m_mtxModelView);
}

// For a pure rotation the determinant is 1 and the inverse transpose is the matrix itself, so the
// inversion is saved. With a scale of 2 on every axis the determinant is 8, and the inverse
// transpose scales by 0.5, which keeps normals perpendicular when scales differ between axes.
void iRenderFunctions::UpdateNormalMatrix() {
  m_mtxNormal = m_mtxModelView.GetRotation();
  if (std::fabs(cMath::MatrixDeterminant(m_mtxNormal) - 1.0f) > 0.0001f) {
    m_mtxNormal = cMath::MatrixInverse(m_mtxNormal).GetTranspose();
  }
}

void iRenderFunctions::DrawQuad(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                                const cVector2f& avMaxUV, bool abInvertV, const cColor& aColor) {
  cVector2f vMin = avMinUV;
  cVector2f vMax = avMaxUV;
  // Swapping the v limits turns the picture upside down without moving the quad: v from 0 to 1
  // becomes 1 to 0.
  if (abInvertV) std::swap(vMin.y, vMax.y);
  if (mbLog) {
    Log("   Drawing quad to: pos (%s) size (%s) uv: (%s)-(%s)\n", avPos.ToString().c_str(),
        FormatVector2f(avSize.x, avSize.y).c_str(), FormatVector2f(vMin.x, vMin.y).c_str(),
        FormatVector2f(vMax.x, vMax.y).c_str());
  }
  mpLowLevelGraphics->DrawQuadRectUVColor(avPos, avSize, vMin, vMax, aColor);
}

// Draws the edges of each triangle as single lines from the buffer's CPU copy, which EnsureCpuData
// provides and the last call gives up again. An edge shared by two triangles is drawn twice.
void iRenderFunctions::DrawWireFrame(iVertexBuffer* apVertexBuffer, const cColor& aColor, int alFirstIndex,
                                     int alCount) {
  if (apVertexBuffer == nullptr) return;
  apVertexBuffer->EnsureCpuData();
  const int lIndexNum = apVertexBuffer->GetIndexNum();
  // A negative count asks for the buffer's own draw count and, if that is negative too, for all
  // indices.
  if (alCount < 0) alCount = apVertexBuffer->GetElementNumToDraw();
  if (alCount < 0) alCount = lIndexNum;
  alFirstIndex = std::max(alFirstIndex, 0);
  // With 100 indices, a first index of 90 and a count of 30, the count becomes 10. The loop then
  // draws the triangles at 90, 93 and 96 and leaves out the single index at the end. A start past
  // the end gives a negative count and draws nothing.
  if (alFirstIndex + alCount > lIndexNum) alCount = lIndexNum - alFirstIndex;
  const float* pPositions = apVertexBuffer->GetFloatArray(eVertexBufferElement_Position);
  const uint32_t* pIndices = apVertexBuffer->GetIndices();
  const int lStride = apVertexBuffer->GetElementNum(eVertexBufferElement_Position);
  const int lVertexNum = apVertexBuffer->GetVertexNum();
  if (pPositions && pIndices && lStride >= 3) {
    auto position = [&](uint32_t alIndex) {
      // The stride counts floats per vertex: with 4 per position, vertex 5 starts at float 20, and
      // its fourth value is ignored.
      const float* p = pPositions + static_cast<size_t>(alIndex) * static_cast<size_t>(lStride);
      return cVector3f(p[0], p[1], p[2]);
    };
    for (int i = alFirstIndex; i + 2 < alFirstIndex + alCount; i += 3) {
      const uint32_t vTri[3] = {pIndices[i], pIndices[i + 1], pIndices[i + 2]};
      // A broken index buffer draws nothing rather than reading past the positions.
      if (vTri[0] >= static_cast<uint32_t>(lVertexNum) || vTri[1] >= static_cast<uint32_t>(lVertexNum) ||
          vTri[2] >= static_cast<uint32_t>(lVertexNum))
        continue;
      for (int lEdge = 0; lEdge < 3; ++lEdge)
        mpLowLevelGraphics->DrawLine(position(vTri[lEdge]), position(vTri[(lEdge + 1) % 3]), aColor);
    }
  }
  apVertexBuffer->DestroyCpuDataIfEnabled();
}

// Sends culling, depth and blend state without comparing, for use after the device was changed
// behind the cache. Programs, buffers, textures and the scissor are not covered.
void iRenderFunctions::ReapplyCachedState(bool abModelMatrix) {
  if (mpLowLevelGraphics == nullptr) return;
  mpLowLevelGraphics->SetCullActive(mbCullActive);
  mpLowLevelGraphics->SetDepthTestActive(mbDepthTestActive);
  mpLowLevelGraphics->SetDepthWriteActive(mbDepthWriteActive);
  // The invalid mode makes all four entries differ, so the next call goes out. Colour writes
  // return to RGBA, not to the earlier mode.
  for (eMaterialChannelMode& mode : mvChannelModes) mode = eMaterialChannelMode_LastEnum;
  SetChannelMode(eMaterialChannelMode_RGBA);
  // An invalid cached mode makes the saved one reach the device again.
  const eMaterialBlendMode saved = mBlendMode;
  mBlendMode = eMaterialBlendMode_LastEnum;
  // If no blend mode has been set since InitRenderState, there is nothing to restore and the
  // device gets None.
  SetBlendMode(saved == eMaterialBlendMode_LastEnum ? eMaterialBlendMode_None : saved);
  if (abModelMatrix) {
    const cMatrixf* pMatrix = mpModelMatrix;
    // Replacing the cached pointer keeps SetModelMatrix from seeing the saved one as unchanged and
    // returning early.
    mpModelMatrix = &kModelMatrixByValue;
    if (pMatrix == &kModelMatrixByValue)
      SetMatrix(m_mtxModel);
    else
      SetModelMatrix(pMatrix);
  }
}

}  // namespace vyke
