#include "engine/graphics/PostEffectComposite.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PostEffect.h"

namespace vyke {

cPostEffectComposite::cPostEffectComposite(cGraphics* apGraphics) {
  mpGraphics = apGraphics;
  SetupRenderFunctions(apGraphics ? apGraphics->GetLowLevel() : nullptr);
}

void cPostEffectComposite::AddPostEffect(iPostEffect* apEffect, int alPrio) {
  if (apEffect == nullptr) return;
  mmapPostEffects.emplace(alPrio, apEffect);
  mvPostEffects.push_back(apEffect);
}

bool cPostEffectComposite::HasActiveEffects() const {
  for (const iPostEffect* pEffect : mvPostEffects)
    if (pEffect->IsActive() && !pEffect->IsDisabled()) return true;
  return false;
}

}  // namespace vyke
