#pragma once

// iPhysicsBody: a rigid body of a physics world, an entity whose local matrix is its pose in
// world space. Made and destroyed only by its physics world, which owns it; the solver
// operations belong to the back end. It only refers to the sound entities of its surface
// effects, with their creation ids, so a sound its world already destroyed is recognised.

#include "engine/scene/Entity3D.h"

namespace vyke {

class cSoundEntity;
class iCollideShape;
class iPhysicsMaterial;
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

  // ---- Simulation settings the loaders give; the back end reads them ----
  float GetAngularDamping() const { return mfAngularDamping; }
  void SetAngularDamping(float afX) { mfAngularDamping = afX; }
  float GetLinearDamping() const { return mfLinearDamping; }
  void SetLinearDamping(float afX) { mfLinearDamping = afX; }
  bool GetGravity() const { return mbGravity; }
  void SetGravity(bool abX) { mbGravity = abX; }
  float GetBuoyancyDensityMul() const { return mfBuoyancyDensityMul; }
  void SetBuoyancyDensityMul(float afX) { mfBuoyancyDensityMul = afX; }
  float GetMaxAngularSpeed() const { return mfMaxAngularSpeed; }
  void SetMaxAngularSpeed(float afX) { mfMaxAngularSpeed = afX; }
  float GetMaxLinearSpeed() const { return mfMaxLinearSpeed; }
  void SetMaxLinearSpeed(float afX) { mfMaxLinearSpeed = afX; }
  bool GetContinuousCollision() const { return mbContinuousCollision; }
  void SetContinuousCollision(bool abX) { mbContinuousCollision = abX; }
  bool GetPushedByCharacterGravity() const { return mbPushedByCharacterGravity; }
  void SetPushedByCharacterGravity(bool abX) { mbPushedByCharacterGravity = abX; }
  bool IsVolatile() const { return mbVolatile; }
  void SetVolatile(bool abX) { mbVolatile = abX; }
  bool GetUseSurfaceEffects() const { return mbUseSurfaceEffects; }
  void SetUseSurfaceEffects(bool abX) { mbUseSurfaceEffects = abX; }
  bool GetGravityCanAttachCharacter() const { return mbGravityCanAttachCharacter; }
  void SetGravityCanAttachCharacter(bool abX) { mbGravityCanAttachCharacter = abX; }
  // A material of the body's world; null until one is given.
  iPhysicsMaterial* GetMaterial() const { return mpMaterial; }
  void SetMaterial(iPhysicsMaterial* apMaterial) { mpMaterial = apMaterial; }
  // Set on the bodies a skeleton's bones follow.
  bool IsRagDoll() const { return mbRagDoll; }
  void SetRagDoll(bool abX) { mbRagDoll = abX; }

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
  float mfAngularDamping = 0;
  float mfLinearDamping = 0;
  bool mbGravity = true;
  float mfBuoyancyDensityMul = 1;
  float mfMaxAngularSpeed = 0;
  float mfMaxLinearSpeed = 0;
  bool mbContinuousCollision = true;
  bool mbPushedByCharacterGravity = false;
  bool mbVolatile = false;
  bool mbUseSurfaceEffects = true;
  bool mbGravityCanAttachCharacter = false;
  iPhysicsMaterial* mpMaterial = nullptr;
  bool mbRagDoll = false;
  cSoundEntity* mpScrapeSoundEntity = nullptr;
  int mlScrapeSoundEntityID = -1;
  cSoundEntity* mpRollSoundEntity = nullptr;
  int mlRollSoundEntityID = -1;
};

}  // namespace vyke
