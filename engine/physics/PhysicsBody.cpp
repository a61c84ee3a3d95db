#include "engine/physics/PhysicsBody.h"

#include "engine/sound/SoundEntity.h"

namespace vyke {

iPhysicsBody::iPhysicsBody(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape)
    : iEntity3D(asName), mpWorld(apWorld), mpShape(apShape) {}

iPhysicsBody::~iPhysicsBody() = default;

void iPhysicsBody::SetScrapeSoundEntity(cSoundEntity* apEntity) {
  mpScrapeSoundEntity = apEntity;
  mlScrapeSoundEntityID = apEntity ? apEntity->GetCreationID() : -1;
}

void iPhysicsBody::SetRollSoundEntity(cSoundEntity* apEntity) {
  mpRollSoundEntity = apEntity;
  mlRollSoundEntityID = apEntity ? apEntity->GetCreationID() : -1;
}

}  // namespace vyke
