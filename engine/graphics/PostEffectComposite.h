#pragma once

// cPostEffectComposite: runs a viewport's post effects on its rendered image into the final
// target. Made and owned by the graphics module; it only refers to its effects. The effects
// draw through its render functions and read its frame time and target-size ratio.

#include <functional>
#include <map>
#include <vector>

#include "engine/graphics/RenderFunctions.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cFrustum;
class cGraphics;
class iFrameBuffer;
class iGpuProgram;
class iPostEffect;
class iTexture;

class cPostEffectComposite : public iScriptableBaseClass, public iRenderFunctions {
 public:
  explicit cPostEffectComposite(cGraphics* apGraphics);
  ~cPostEffectComposite() override;
  cPostEffectComposite(const cPostEffectComposite&) = delete;
  cPostEffectComposite& operator=(const cPostEffectComposite&) = delete;

  tString GetScriptableClassName() const override { return "cPostEffectComposite"; }
  // The effect list in render order: type names, priorities and each effect's own data.
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Each saved entry loads into the first effect of its type in the render order, else into a
  // new effect of that type; a type that does not exist costs only its entry. The render order
  // is then rebuilt from the saved list alone.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void SetFinalTarget(const cRenderTarget& aTarget) { mFinalTarget = aTarget; }
  const cRenderTarget& GetFinalTarget() const { return mFinalTarget; }
  // Size of the final target over the size of the input; the last effect scales its UVs by it.
  cVector2f GetFinalTargetUVScale() const { return mvTargetSizeRatio; }
  float GetCurrentFrameTime() const { return mfCurrentFrameTime; }
  // The part of the input that reaches the final target (the view), in the input's pixels from
  // its top-left corner: the final pass maps each target pixel onto the input pixel of the same
  // position, so effects need draw no more than this.
  const cVector2l& GetInputRectPos() const { return mvInputRectPos; }
  const cVector2l& GetInputRectSize() const { return mvInputRectSize; }

  // Not owned. Null is ignored; the same effect may be added twice.
  void AddPostEffect(iPostEffect* apEffect, int alPrio);
  // Every occurrence; the effect itself is left alone.
  void RemovePostEffect(iPostEffect* apEffect);
  int GetPostEffectNum() const { return static_cast<int>(mvPostEffects.size()); }
  // In the order of addition; an index outside the list (scripts can pass one) gives null.
  iPostEffect* GetPostEffect(int alIdx) const;
  // The earliest added of that type name, active or not.
  iPostEffect* GetPostEffectFromType(const tString& asType) const;
  // Whether some effect is switched on and not disabled.
  bool HasActiveEffects() const;

  // Runs the active effects in render order, ping-ponging between the two buffers; the last one
  // ends in the target. A null input draws nothing.
  void Render(float afFrameTime, cFrustum* apFrustum, iTexture* apInputTexture, const cRenderTarget* apRenderTarget);

  // Draws an effect's own buffer into the final target; made on first use, null when it could
  // not be built.
  iGpuProgram* GetCopyProgram();

  // The two ping-pong buffers (null where the pool could not supply one).
  iFrameBuffer* GetTempFrameBuffer(int alIdx) const { return mvTempFrameBuffers[alIdx & 1]; }

 private:
  void BeginRendering(float afFrameTime, cFrustum* apFrustum, iTexture* apInputTexture,
                      const cRenderTarget* apRenderTarget);
  void EndRendering();

  cRenderTarget mFinalTarget;
  // The render order: highest priority first, equal priorities in the order of addition.
  std::multimap<int, iPostEffect*, std::greater<int>> mmapPostEffects;
  std::vector<iPostEffect*> mvPostEffects;
  iFrameBuffer* mvTempFrameBuffers[2] = {nullptr, nullptr};
  float mfCurrentFrameTime = 0;
  iGpuProgram* mpCopyProgram = nullptr;
  bool mbCopyProgramTried = false;
  cVector2f mvTargetSizeRatio = cVector2f(1, 1);
  cVector2l mvInputRectPos = cVector2l(0, 0);
  cVector2l mvInputRectSize = cVector2l(0, 0);
};

}  // namespace vyke
