#include "engine/graphics/PostEffectComposite.h"

#include "engine/graphics/Graphics.h"

namespace vyke {

cPostEffectComposite::cPostEffectComposite(cGraphics* apGraphics) {
  mpGraphics = apGraphics;
  SetupRenderFunctions(apGraphics ? apGraphics->GetLowLevel() : nullptr);
}

}  // namespace vyke
