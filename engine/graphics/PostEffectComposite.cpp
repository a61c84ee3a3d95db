/*
 * Keeps a list of post effects ordered by priority and runs the active ones as a chain, each
 * reading the texture the one before it returned. Two temporary frame buffers alternate as
 * outputs, and the last active entry is told to write to the final target instead. BeginRendering
 * must come first, since it stores the target and size ratio the effects ask for, and EndRendering
 * puts the render state back. Effects are held twice: a vector in the order they were added, for
 * lookups, and a map by priority, which decides what runs. Saving and loading go through the map.
 */
#include "engine/graphics/PostEffectComposite.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffect.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

cPostEffectComposite::cPostEffectComposite(cGraphics* apGraphics) {
  mpGraphics = apGraphics;
  iLowLevelGraphics* pLowLevel = apGraphics ? apGraphics->GetLowLevel() : nullptr;
  // Done before the early returns, so the render functions are set up even without a device or a
  // usable screen size.
  SetupRenderFunctions(pLowLevel);
  if (pLowLevel == nullptr) return;
  const cVector2l vSize = pLowLevel->GetScreenSizeInt();
  if (vSize.x <= 0 || vSize.y <= 0) return;
  // The index asks for two distinct buffers of the same size and format. RGBA16 takes 8 bytes per
  // pixel, so at 1920 x 1080 each needs 16,588,800 bytes. The size is the screen's at construction
  // and is not updated here later.
  for (int i = 0; i < 2; ++i) mvTempFrameBuffers[i] = apGraphics->GetTempFrameBuffer(vSize, ePixelFormat_RGBA16, i);
}

// Gives back what was taken from the graphics module, the buffers and the copy program. The
// effects are only forgotten, not deleted, because the graphics module owns them.
cPostEffectComposite::~cPostEffectComposite() {
  for (iFrameBuffer*& pBuffer : mvTempFrameBuffers) {
    if (pBuffer && mpGraphics) mpGraphics->ReleaseTempFrameBuffer(pBuffer);
    pBuffer = nullptr;
  }
  if (mpCopyProgram && mpGraphics) mpGraphics->DestroyGpuProgram(mpCopyProgram);
  mpCopyProgram = nullptr;
  mmapPostEffects.clear();
  mvPostEffects.clear();
}

// Built on first use, since only the fallback copy in iPostEffect::Render asks for it here. The
// flag records the attempt rather than the success, so a shader that fails to build is not tried
// again every frame and null is returned from then on.
iGpuProgram* cPostEffectComposite::GetCopyProgram() {
  if (mbCopyProgramTried) return mpCopyProgram;
  mbCopyProgramTried = true;
  if (mpGraphics)
    mpCopyProgram = mpGraphics->CreateGpuProgramFromShaders("PostEffectCopy", "posteffect_quad_vtx.vksl",
                                                            "posteffect_copy_frag.vksl", nullptr);
  return mpCopyProgram;
}

void cPostEffectComposite::AddPostEffect(iPostEffect* apEffect, int alPrio) {
  if (apEffect == nullptr) return;
  // Both containers must receive the effect: one missing from the map never runs, and one missing
  // from the vector is not found by the lookups.
  mmapPostEffects.emplace(alPrio, apEffect);
  mvPostEffects.push_back(apEffect);
}

void cPostEffectComposite::RemovePostEffect(iPostEffect* apEffect) {
  mvPostEffects.erase(std::remove(mvPostEffects.begin(), mvPostEffects.end(), apEffect), mvPostEffects.end());
  // The map is keyed by priority, so the effect has to be searched for by value, and every entry
  // is visited because it may stand at several priorities. Erasing returns the next iterator, as
  // the erased one is no longer valid.
  for (auto it = mmapPostEffects.begin(); it != mmapPostEffects.end();) {
    it = it->second == apEffect ? mmapPostEffects.erase(it) : std::next(it);
  }
}

// The index follows the order of adding, not the order of running.
iPostEffect* cPostEffectComposite::GetPostEffect(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetPostEffectNum()) {
    Error("Post effect index %d is outside the composite's %d effects\n", alIdx, GetPostEffectNum());
    return nullptr;
  }
  return mvPostEffects[static_cast<size_t>(alIdx)];
}

// With several effects of one type, the one added first is returned.
iPostEffect* cPostEffectComposite::GetPostEffectFromType(const tString& asType) const {
  for (iPostEffect* pEffect : mvPostEffects)
    if (pEffect->GetType() && pEffect->GetType()->GetName() == asType) return pEffect;
  return nullptr;
}

bool cPostEffectComposite::HasActiveEffects() const {
  for (const iPostEffect* pEffect : mvPostEffects)
    if (pEffect->IsActive() && !pEffect->IsDisabled()) return true;
  return false;
}

void cPostEffectComposite::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                              int alLevel) {
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  std::vector<tString> vTypes;
  std::vector<int32_t> vPrios;
  std::vector<iPostEffect*> vEffects;
  // Entries are gathered once in priority order, so index i means the same entry in all three
  // saved arrays. An effect without a type still adds a name, which keeps the arrays aligned.
  for (const auto& [lPrio, pEffect] : mmapPostEffects) {
    vTypes.push_back(pEffect->GetType() ? pEffect->GetType()->GetName() : tString());
    vPrios.push_back(lPrio);
    vEffects.push_back(pEffect);
  }
  const int lCount = static_cast<int>(vEffects.size());
  cSavedClassData* pTypes = SaveArrayHeader(apData, "vEffectTypes", eSavedVarType_String, lCount);
  for (int i = 0; i < lCount; ++i) SaveArrayElement(pTypes, i, eSavedVarType_String, &vTypes[static_cast<size_t>(i)]);
  cSavedClassData* pPrios = SaveArrayHeader(apData, "vEffectPrio", eSavedVarType_Int32, lCount);
  for (int i = 0; i < lCount; ++i) SaveArrayElement(pPrios, i, eSavedVarType_Int32, &vPrios[static_cast<size_t>(i)]);
  cSavedClassData* pElements = SaveClassArrayHeader(apData, "vEffects", "ArrayClassPtr", lCount);
  for (int i = 0; i < lCount; ++i) {
    iPostEffect* pEffect = vEffects[static_cast<size_t>(i)];
    // An effect without class info writes no element, but the others keep their own index.
    if (cScriptClassInfo* pInfo = GetClassInfo(pEffect)) SaveClassArrayElement(pInfo, pElements, i, pEffect);
  }
}

// Reads the names and priorities, finds or creates an effect for each entry, loads the effects'
// members, and rebuilds the map last. The order matters: the search for existing effects needs the
// old map, and member data can only be loaded into an effect that exists.
void cPostEffectComposite::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                              int alLevel) {
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  std::vector<tString> vTypes;
  std::vector<int32_t> vPrios;
  int lCount = 0;
  cSavedClassData* pElements = nullptr;
  LoadArrayHeader(apData, "vEffectTypes", eSavedVarType_String, lCount, pElements);
  if (lCount > 0 && pElements) {
    vTypes.resize(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i) LoadArrayElement(pElements, i, eSavedVarType_String, &vTypes[static_cast<size_t>(i)]);
  }
  // Reset so that a missing array cannot be read with the count and elements of the previous one.
  lCount = 0;
  pElements = nullptr;
  LoadArrayHeader(apData, "vEffectPrio", eSavedVarType_Int32, lCount, pElements);
  if (lCount > 0 && pElements) {
    vPrios.resize(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i) LoadArrayElement(pElements, i, eSavedVarType_Int32, &vPrios[static_cast<size_t>(i)]);
  }

  // Null marks an entry whose type does not exist: its data is read nowhere.
  const size_t lNum = std::min(vTypes.size(), vPrios.size());
  std::vector<iPostEffect*> vTargets(lNum, nullptr);
  for (size_t i = 0; i < lNum; ++i) {
    // An effect already in the chain is reused, so pointers to it held elsewhere stay valid. A new
    // one is created only when the map has none of that type.
    for (const auto& entry : mmapPostEffects) {
      if (entry.second->GetType() && entry.second->GetType()->GetName() == vTypes[i]) {
        vTargets[i] = entry.second;
        break;
      }
    }
    if (vTargets[i] == nullptr && mpGraphics) {
      vTargets[i] = mpGraphics->CreatePostEffectFromType(vTypes[i]);
      if (vTargets[i]) mvPostEffects.push_back(vTargets[i]);
    }
  }

  lCount = 0;
  pElements = nullptr;
  LoadClassArrayHeader(apData, "vEffects", "ArrayClassPtr", lCount, pElements);
  if (pElements) {
    // A negative count is raised to 0 before the cast, which would otherwise turn -1 into a huge
    // unsigned number. With 5 saved elements but 2 usable entries, only 2 are loaded.
    const size_t lLoad = std::min(static_cast<size_t>(std::max(lCount, 0)), lNum);
    for (size_t i = 0; i < lLoad; ++i) {
      if (vTargets[i] == nullptr) continue;
      if (cScriptClassInfo* pInfo = GetClassInfo(vTargets[i]))
        LoadClassArrayElement(pInfo, pElements, static_cast<int>(i), vTargets[i]);
    }
  }

  // Rebuilt from the saved priorities; entries whose type could not be created are left out.
  mmapPostEffects.clear();
  for (size_t i = 0; i < lNum; ++i)
    if (vTargets[i]) mmapPostEffects.emplace(vPrios[i], vTargets[i]);
}

void cPostEffectComposite::Render(float afFrameTime, cFrustum* apFrustum, iTexture* apInputTexture,
                                  const cRenderTarget* apRenderTarget) {
  // BeginRendering dereferences the input texture, so a null one has to stop here.
  if (apInputTexture == nullptr) return;
  BeginRendering(afFrameTime, apFrustum, apInputTexture, apRenderTarget);

  // Counted by entry, not by effect: an effect that stands twice in the chain is last only at
  // its final entry.
  int lActive = 0;
  for (const auto& entry : mmapPostEffects)
    if (entry.second->IsActive() && !entry.second->IsDisabled()) ++lActive;

  iTexture* pCurrent = apInputTexture;
  int lBuffer = 0;
  int lRun = 0;
  for (const auto& entry : mmapPostEffects) {
    iPostEffect* pEffect = entry.second;
    if (!pEffect->IsActive() || pEffect->IsDisabled()) continue;
    ++lRun;
    // Effects that draw into the buffer they are given never read and write the same one: three
    // active entries get buffers 0, 1, 0, and the second reads 0 while writing 1. Only the third
    // has lRun == lActive and is sent to the final target. Skipped entries do not switch buffers.
    pCurrent = pEffect->Render(this, pCurrent, mvTempFrameBuffers[lBuffer], lRun == lActive);
    lBuffer = 1 - lBuffer;
  }

  EndRendering();
}

void cPostEffectComposite::BeginRendering(float afFrameTime, cFrustum* apFrustum, iTexture* apInputTexture,
                                          const cRenderTarget* apRenderTarget) {
  mfCurrentFrameTime = afFrameTime;
  // Copied into a member because InitRenderState and the effects refer to the target after this
  // point. Without a target, a default one is used.
  mFinalTarget = apRenderTarget ? *apRenderTarget : cRenderTarget();
  const cVector3l vTexSize = apInputTexture->GetSize();
  // An empty dimension counts as 1, so the divisions below stay defined.
  const float fTexW = vTexSize.x > 0 ? static_cast<float>(vTexSize.x) : 1.0f;
  const float fTexH = vTexSize.y > 0 ? static_cast<float>(vTexSize.y) : 1.0f;
  // A negative width means the whole output and gives a ratio of 1. With a frame buffer, its full
  // size counts rather than the target's: a 960 wide buffer and a 1920 wide input give 0.5.
  // Without one, the target's own size is compared with the input.
  if (mFinalTarget.mvSize.x < 0) {
    mvTargetSizeRatio = cVector2f(1, 1);
  } else if (mFinalTarget.mpFrameBuffer) {
    const cVector2l vSize = mFinalTarget.mpFrameBuffer->GetSize();
    mvTargetSizeRatio = cVector2f(static_cast<float>(vSize.x) / fTexW, static_cast<float>(vSize.y) / fTexH);
  } else {
    mvTargetSizeRatio = cVector2f(static_cast<float>(mFinalTarget.mvSize.x) / fTexW,
                                  static_cast<float>(mFinalTarget.mvSize.y) / fTexH);
  }

  // Has to run before the two size getters below, which return what it resolved.
  InitRenderState(apFrustum, &mFinalTarget, false, false, cVector2l(0, 0), cVector2l(0, 0));
  // The final pass covers the target's whole frame buffer (or the screen) with texture
  // coordinates scaled by the size ratio, so a target pixel p reads the input at p times
  // ratio * input size / frame-buffer size: the same pixel when the frame buffer is the input's
  // size, as the viewports' shared target is. The target's extent is the one the render
  // functions resolved (a negative size is the whole frame buffer), rounded outward and clipped.
  const cVector2l& vFrameBuffer = GetCurrentFrameBufferSize();
  const cVector2l& vTargetSize = GetRenderTargetSize();
  // Input pixels per target pixel. With a 1920 wide screen and a 960 wide target at x = 101
  // without a frame buffer, the factor is 960 / 1920 = 0.5, and the input's width cancels out.
  const float fKx = vFrameBuffer.x > 0 ? mvTargetSizeRatio.x * fTexW / static_cast<float>(vFrameBuffer.x) : 1.0f;
  const float fKy = vFrameBuffer.y > 0 ? mvTargetSizeRatio.y * fTexH / static_cast<float>(vFrameBuffer.y) : 1.0f;
  const int lTexW = std::max(vTexSize.x, 0), lTexH = std::max(vTexSize.y, 0);
  // Absorbs float error before rounding outward: a product of 50.0001 that should be 50 would
  // otherwise be rounded up to 51.
  constexpr float kSlack = 1e-3f;
  auto lower = [](int alX, float afK, int alMax) {
    return std::clamp(static_cast<int>(std::floor(static_cast<float>(alX) * afK + kSlack)), 0, alMax);
  };
  auto upper = [](int alX, float afK, int alMin, int alMax) {
    return std::clamp(static_cast<int>(std::ceil(static_cast<float>(alX) * afK - kSlack)), alMin, alMax);
  };
  // Continuing the example, the left edge is 101 * 0.5 = 50.5, rounded down to 50, and the right
  // edge is 1061 * 0.5 = 530.5, rounded up to 531, which gives a width of 481. The far edge is
  // clamped to no less than the near one, so the size is never negative.
  mvInputRectPos = cVector2l(lower(mFinalTarget.mvPos.x, fKx, lTexW), lower(mFinalTarget.mvPos.y, fKy, lTexH));
  mvInputRectSize = cVector2l(upper(mFinalTarget.mvPos.x + vTargetSize.x, fKx, mvInputRectPos.x, lTexW),
                              upper(mFinalTarget.mvPos.y + vTargetSize.y, fKy, mvInputRectPos.y, lTexH)) -
                    mvInputRectPos;
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel) {
    pLowLevel->SetColorWriteActive(true, true, true, true);
    pLowLevel->SetCullActive(true);
    pLowLevel->SetCullMode(eCullMode_CounterClockwise);
  }
  // Quads are drawn in chain order over the whole image, so depth must neither reject them nor be
  // changed by them.
  SetDepthTestActive(false);
  SetDepthWriteActive(false);
  if (pLowLevel) {
    pLowLevel->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
    // Clears every unit, so that no texture bound by earlier drawing stays bound while an effect
    // renders into it.
    for (unsigned int i = 0; i < kMaxTextureUnits; ++i) pLowLevel->SetTexture(i, nullptr);
  }
}

// Undoes what the effects may have left behind, whichever of them ran last: blend mode, channel
// mask, and the scissor rectangle that SetOutputFrameBuffer narrows to the target.
void cPostEffectComposite::EndRendering() {
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetScissorActive(false);
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel) {
    pLowLevel->SetScissorActive(false);
    pLowLevel->SetScissorRect(cVector2l(0, 0), pLowLevel->GetScreenSizeInt());
  }
  // Either may be null when nothing was drawn, for example with no active effect in the chain.
  if (iGpuProgram* pProgram = GetCurrentGpuProgram()) pProgram->UnBind();
  if (iVertexBuffer* pVertexBuffer = GetCurrentVertexBuffer()) pVertexBuffer->UnBindArrays();
  ClearClipRect();
}

}  // namespace vyke
