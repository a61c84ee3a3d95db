// The engine object's culling flags and the entity queries that need no entity of their own.

#include "editor/world/EdEngineObject.h"
#include "engine/graphics/Renderable.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

void iEngineObject::SetCulledByDistance(bool abX) {
  mbCulledByDistance = abX;
  if (iRenderable* pRenderable = GetRenderable()) pRenderable->SetCulledByDistance(abX);
}

void iEngineObject::SetCulledByFog(bool abX) {
  mbCulledByFog = abX;
  if (iRenderable* pRenderable = GetRenderable()) pRenderable->SetCulledByFog(abX);
}

void iEngineObject::ChangeCulledByDistance(bool abX) {
  if (abX == mbCulledByDistance) return;
  SetCulledByDistance(abX);
}

void iEngineObject::ChangeCulledByFog(bool abX) {
  if (abX == mbCulledByFog) return;
  SetCulledByFog(abX);
}

cMatrixf iEngineObject::GetEntityWorldMatrix() const {
  Error("Engine object without an entity asked for its world matrix\n");
  return cMatrixf_Identity;
}

}  // namespace vyke
