#include "engine/graphics/RenderableContainer.h"

namespace vyke {

bool iRenderableContainer::Add(iRenderable* apRenderable) {
  if (apRenderable == nullptr) return false;
  return msetObjects.insert(apRenderable).second;
}

bool iRenderableContainer::Remove(iRenderable* apRenderable) { return msetObjects.erase(apRenderable) != 0; }

}  // namespace vyke
