#pragma once

// cPostEffectComposite: runs a viewport's post effects on its rendered image into the final
// target. Made and owned by the graphics module. This holds what the effects draw through (its
// render functions, the final target and the UV extent of that target); the chain itself comes
// with the composite's own work.

#include <functional>
#include <map>
#include <vector>

#include "engine/graphics/RenderFunctions.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cGraphics;
class iPostEffect;

class cPostEffectComposite : public iScriptableBaseClass, public iRenderFunctions {
 public:
  explicit cPostEffectComposite(cGraphics* apGraphics);

  tString GetScriptableClassName() const override { return "cPostEffectComposite"; }

  void SetFinalTarget(const cRenderTarget& aTarget) { mFinalTarget = aTarget; }
  const cRenderTarget& GetFinalTarget() const { return mFinalTarget; }
  // The part of the final target's texture the image covers.
  cVector2f GetFinalTargetUVScale() const { return cVector2f(1, 1); }

  // Not owned. Null is ignored; the same effect may be added twice.
  void AddPostEffect(iPostEffect* apEffect, int alPrio);
  int GetPostEffectNum() const { return static_cast<int>(mvPostEffects.size()); }
  // In the order of addition; the caller keeps 0 <= alIdx < GetPostEffectNum().
  iPostEffect* GetPostEffect(int alIdx) const { return mvPostEffects[static_cast<size_t>(alIdx)]; }
  // Whether some effect is switched on and not disabled.
  bool HasActiveEffects() const;

 private:
  cRenderTarget mFinalTarget;
  // The render order: highest priority first, equal priorities in the order of addition.
  std::multimap<int, iPostEffect*, std::greater<int>> mmapPostEffects;
  std::vector<iPostEffect*> mvPostEffects;
};

}  // namespace vyke
