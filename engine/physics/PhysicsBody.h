#pragma once

// iPhysicsBody: a rigid body of a physics world, an entity whose local matrix is its pose in
// world space. Made and destroyed only by its physics world, which owns it; the solver
// operations belong to the back end. It only refers to the sound entities of its surface
// effects, with their creation ids, so a sound its world already destroyed is recognised.

#include "engine/scene/Entity3D.h"

namespace vyke {

class cSoundEntity;
class iCollideShape;
class iPhysicsWorld;

class iPhysicsBody : public iEntity3D {
 public:
  iPhysicsBody(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape);
  ~iPhysicsBody() override;

  tString GetScriptableClassName() const override { return "iPhysicsBody"; }
  eEntityType GetEntityType() const override { return eEntityType_PhysicsBody; }
  bool IsStatic() const override { return mbIsStatic; }
  // Set on the bodies of the static geometry the map loaders build (mass 0).
  void SetIsStatic(bool abX) { mbIsStatic = abX; }

  // ---- Solver operations of the back end ----
  // 0 for a static body.
  virtual float GetMass() const = 0;
  virtual void Enable() = 0;
  // True while the body is awake.
  virtual bool GetEnabled() const = 0;
  virtual void SetLinearVelocity(const cVector3f& avVel) = 0;
  virtual void SetAngularVelocity(const cVector3f& avVel) = 0;

  iPhysicsWorld* GetPhysicsWorld() const { return mpWorld; }
  iCollideShape* GetShape() const { return mpShape; }
  // Collides with bodies that are not characters.
  bool GetCollide() const { return mbCollide; }
  void SetCollide(bool abX) { mbCollide = abX; }
  bool GetCollideCharacter() const { return mbCollideCharacter; }
  void SetCollideCharacter(bool abX) { mbCollideCharacter = abX; }
  bool GetBlocksLight() const { return mbBlocksLight; }
  void SetBlocksLight(bool abX) { mbBlocksLight = abX; }
  bool GetBlocksSound() const { return mbBlocksSound; }
  void SetBlocksSound(bool abX) { mbBlocksSound = abX; }
  virtual bool IsCharacter() const { return false; }

  // ---- Surface-effect sounds; null clears, with the creation id -1 ----
  void SetScrapeSoundEntity(cSoundEntity* apEntity);
  cSoundEntity* GetScrapeSoundEntity() const { return mpScrapeSoundEntity; }
  int GetScrapeSoundEntityID() const { return mlScrapeSoundEntityID; }
  void SetRollSoundEntity(cSoundEntity* apEntity);
  cSoundEntity* GetRollSoundEntity() const { return mpRollSoundEntity; }
  int GetRollSoundEntityID() const { return mlRollSoundEntityID; }

 private:
  iPhysicsWorld* mpWorld;
  iCollideShape* mpShape;
  bool mbCollide = true;
  bool mbCollideCharacter = true;
  bool mbBlocksLight = true;
  bool mbBlocksSound = false;
  bool mbIsStatic = false;
  cSoundEntity* mpScrapeSoundEntity = nullptr;
  int mlScrapeSoundEntityID = -1;
  cSoundEntity* mpRollSoundEntity = nullptr;
  int mlRollSoundEntityID = -1;
};

}  // namespace vyke
