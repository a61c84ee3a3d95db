#pragma once

// Reading the extra animations of a mesh entity from its entity file: each child of the
// "Animations" element is one animation file with its name, speed, layer, events and
// transitions. Used by the entity-file loader once the entity exists; main thread only.

namespace vyke {

class cAnimationManager;
class cMeshEntity;
class cXmlElement;

// Adds one animation state per child that loads; transitions are resolved by state name after
// all animations are read. Failures are logged and leave the other animations in place.
void LoadMeshEntityAnimations(cMeshEntity* apEntity, cXmlElement* apAnimationsElem, cAnimationManager* apManager);

}  // namespace vyke
