#pragma once

// STAND-IN until the scene entities', graphics' and physics' script registrations are merged:
// the handle types of those modules that the world types' declarations name, and the entity and
// renderable blocks that each world entity type receives from the scene entities' registration.

namespace vyke::world_script {

// Registers each missing type as a bare handle type (no methods), so the declarations that
// name it exist.
void RegisterWorldStandInTypes();

// The reference behaviours of the physics types that the rope and cloth step only declares;
// the physics module's registration adds them.
void CompleteDeclaredPhysicsTypes();

// The entity block and the renderable block under the current type T. Empty stand-ins: the
// scene entities' registration supplies them.
template <class T>
void RegisterEntityBlockOf() {}
template <class T>
void RegisterRenderableBlockOf() {}

}  // namespace vyke::world_script
