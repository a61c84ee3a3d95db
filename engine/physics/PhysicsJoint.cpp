#include "engine/physics/PhysicsJoint.h"

#include "engine/sound/SoundEntity.h"

namespace vyke {

void iPhysicsJoint::SetMoveSoundEntity(cSoundEntity* apEntity) {
  mpMoveSoundEntity = apEntity;
  mlMoveSoundEntityID = apEntity ? apEntity->GetCreationID() : -1;
}

}  // namespace vyke
