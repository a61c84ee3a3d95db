#pragma once

// iPhysicsJoint: a joint between two bodies of a physics world, which owns it. It only
// refers to the sound entity it plays, with that entity's creation id.

namespace vyke {

class cSoundEntity;

enum ePhysicsJointType : int {
  ePhysicsJointType_Ball = 0,
  ePhysicsJointType_Hinge = 1,
  ePhysicsJointType_Slider = 2,
};

class iPhysicsJoint {
 public:
  virtual ~iPhysicsJoint() = default;

  // The move sound; null clears, with the creation id -1.
  void SetMoveSoundEntity(cSoundEntity* apEntity);
  cSoundEntity* GetMoveSoundEntity() const { return mpMoveSoundEntity; }
  int GetMoveSoundEntityID() const { return mlMoveSoundEntityID; }

 private:
  cSoundEntity* mpMoveSoundEntity = nullptr;
  int mlMoveSoundEntityID = -1;
};

}  // namespace vyke
