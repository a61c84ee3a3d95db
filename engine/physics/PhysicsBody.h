#pragma once

// iPhysicsBody: a rigid body of a physics world, an entity whose local matrix is its pose in
// world space. Made and destroyed only by its physics world, which owns it; the solver
// operations belong to the back end. It only refers to the sound entities of its surface
// effects, with their creation ids, so a sound its world already destroyed is recognised.

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Entity3D.h"
#include "engine/system/Plane.h"

namespace vyke {

class cColor;
class cSoundEntity;
class iCharacterBody;
class iCollideShape;
class iLowLevelGraphics;
class iPhysicsJoint;
class iPhysicsMaterial;
class iPhysicsWorld;
class iPhysicsBody;
class iVerletParticleContainer;
struct cPhysicsContactRecord;

// Told of every contact of a body after the solver step; not owned by the body.
class iPhysicsBodyCollideCallback {
 public:
  virtual ~iPhysicsBodyCollideCallback() = default;
  virtual void OnCollide(iPhysicsBody* apBody, iPhysicsBody* apOther, cPhysicsContactRecord* apContact) = 0;
};

// The water a body floats in and the state of its drag.
struct cPhysicsBuoyancy {
  bool mbActive = false;
  float mfDensity = 1;
  float mfLinearViscosity = 1;
  float mfAngularViscosity = 1;
  // a x + b y + c z + d = 0 in world space; (a, b, c) points up out of the water.
  cPlanef mSurface;
  cVector3f mvLastLinearVelocity = cVector3f(0, 0, 0);
  cVector3f mvLastAngularVelocity = cVector3f(0, 0, 0);
  float mfSmoothDensityMul = 1;
  bool mbNoPreviousVelocities = false;
};

class iPhysicsBody : public iEntity3D {
 public:
  // Takes one use of the shape; the material is the world's "Default".
  iPhysicsBody(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape);
  ~iPhysicsBody() override;

  // The entity's members, then the collide and surface-effect flags, the force-save flag, the
  // applied mass multiplier and the two underwater flags.
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // After the entity's values and the listed members: "Mass", the velocities, "Gravity", the
  // speed limits, the dampings, the buoyancy values (active, viscosities, density, surface) and
  // "Frozen". A save without "Mass" loads as a static body.
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  tString GetScriptableClassName() const override { return "iPhysicsBody"; }
  eEntityType GetEntityType() const override { return eEntityType_PhysicsBody; }
  bool IsStatic() const override { return mbIsStatic; }
  // Set on the bodies of the static geometry the map loaders build (mass 0).
  void SetIsStatic(bool abX) { mbIsStatic = abX; }

  // ---- Solver operations of the back end (a body without a solver keeps or ignores them) ----
  // 0 for a static body.
  virtual float GetMass() const = 0;
  virtual void SetMass(float afMass) { (void)afMass; }
  virtual void Enable() = 0;
  // True while the body is awake.
  virtual bool GetEnabled() const = 0;
  virtual void SetLinearVelocity(const cVector3f& avVel) = 0;
  virtual void SetAngularVelocity(const cVector3f& avVel) = 0;
  virtual cVector3f GetLinearVelocity() const { return cVector3f(0, 0, 0); }
  virtual cVector3f GetAngularVelocity() const { return cVector3f(0, 0, 0); }
  virtual void SetMassCenter(const cVector3f& avCentre) { (void)avCentre; }
  virtual cVector3f GetMassCenter() const { return cVector3f(0, 0, 0); }
  virtual void AddForce(const cVector3f& avForce) { (void)avForce; }
  virtual void AddForceAtPosition(const cVector3f& avForce, const cVector3f& avPos) { (void)avForce, (void)avPos; }
  virtual void AddTorque(const cVector3f& avTorque) { (void)avTorque; }
  // A change of velocity.
  virtual void AddImpulse(const cVector3f& avImpulse) { (void)avImpulse; }
  virtual void AddImpulseAtPosition(const cVector3f& avImpulse, const cVector3f& avPos) { (void)avImpulse, (void)avPos; }
  // Gravity and buoyancy rest for the next solver updates.
  virtual void Freeze() {}
  virtual bool GetFrozen() const { return false; }
  virtual void SetAutoDisable(bool abX) { (void)abX; }
  virtual bool GetAutoDisable() const { return false; }
  // Frees the solver's body; the last step of Destroy.
  virtual void DeleteLowLevel() {}
  // Moves the body only while a static move is pending.
  void SetMatrixIfActive(const cMatrixf& a_mtxTransform) {
    if (mbStaticMovePending) SetMatrix(a_mtxTransform);
  }

  // ---- Static moves: a body without mass moved kinematically; velocities of one step add up ----
  void StaticLinearMove(const cVector3f& avVel);
  void StaticAngularMove(const cVector3f& avVel);
  bool GetStaticMovePending() const { return mbStaticMovePending; }

  // ---- The world's step (its update set) ----
  void UpdateBeforeSimulate(float afTimeStep);
  void UpdateAfterSimulate(float afTimeStep);
  // False lets the body leave the update set; clears the step's scrape and collide flags.
  bool IsStillActive();
  bool GetIsInUpdateSet() const { return mbInUpdateSet; }
  void SetIsInUpdateSet(bool abX) { mbInUpdateSet = abX; }
  void OnCollide(iPhysicsBody* apOther, cPhysicsContactRecord* apContact);
  bool GetCollidedThisStep() const { return mbCollidedThisStep; }
  void AddCollideCallback(iPhysicsBodyCollideCallback* apCallback) { mvCollideCallbacks.push_back(apCallback); }
  // Drops the shape's use, unlinks the joints (destroying those left without bodies), the
  // scrape and roll sounds unless the world is being destroyed, then the solver's body.
  void Destroy();

  // ---- Scrape sound bookkeeping of the surface effects ----
  void SetScraping(bool abX) { mbScraping = abX; }
  bool GetScraping() const { return mbScraping; }
  int GetScrapeStopCountdown() const { return mlScrapeStopCountdown; }
  // The body the scrape sound plays against; null when none plays.
  iPhysicsBody* GetScrapeBody() const { return mpScrapeBody; }
  void SetScrapeBody(iPhysicsBody* apBody) { mpScrapeBody = apBody; }
  // The pose at the last scrape test: an unchanged pose means the body did not slide.
  const cMatrixf& GetPreviousScrapeMatrix() const { return m_mtxPrevScrapeMatrix; }
  void SetPreviousScrapeMatrix(const cMatrixf& a_mtx) { m_mtxPrevScrapeMatrix = a_mtx; }
  void SetResetVelocities(bool abX) { mbResetVelocities = abX; }

  // ---- Joints that have the body as parent or child, in creation order; not owned ----
  void AddJoint(iPhysicsJoint* apJoint) { mvJoints.push_back(apJoint); }
  void RemoveJoint(iPhysicsJoint* apJoint);
  int GetJointNum() const { return static_cast<int>(mvJoints.size()); }
  iPhysicsJoint* GetJoint(int alIdx) const { return mvJoints.empty() ? nullptr : mvJoints[alIdx]; }

  // ---- Ropes attached to the body, not owned; a destroyed body detaches itself from them ----
  void AddAttachedContainer(iVerletParticleContainer* apContainer);
  void RemoveAttachedContainer(iVerletParticleContainer* apContainer);
  const std::vector<iVerletParticleContainer*>& GetAttachedContainers() const { return mvAttachedContainers; }

  // Two bodies collide only when their flags share a bit.
  uint32_t GetCollideFlags() const { return mlCollideFlags; }
  void SetCollideFlags(uint32_t alFlags) {
    mlCollideFlags = alFlags;
    OnCollideFlagsChanged();
  }
  // Told after the collide flags or the collide switches changed; the back end may refilter.
  virtual void OnCollideFlagsChanged() {}
  bool GetCollideRagDoll() const { return mbCollideRagDoll; }
  void SetCollideRagDoll(bool abX) {
    mbCollideRagDoll = abX;
    OnCollideFlagsChanged();
  }
  int GetPushStrength() const { return mlPushStrength; }
  void SetPushStrength(int alX) { mlPushStrength = alX; }
  bool GetBuoyancyActive() const { return mBuoyancy.mbActive; }
  // A change wakes the body and forgets the drag's last velocities.
  void SetBuoyancyActive(bool abX);
  // Mass multiplier a loader applied (kept for scripts), the underwater switches the water
  // areas set, and the solver's sleep thresholds (a body without a solver only keeps them).
  float GetMassMulApplied() const { return mfMassMulApplied; }
  void SetMassMulApplied(float afX) { mfMassMulApplied = afX; }
  bool GetNoGravityWhenUnderwater() const { return mbNoGravityWhenUnderwater; }
  void SetNoGravityWhenUnderwater(bool abX) { mbNoGravityWhenUnderwater = abX; }
  bool GetIsUnderwater() const { return mbIsUnderwater; }
  void SetIsUnderwater(bool abX) { mbIsUnderwater = abX; }
  virtual void SetAutoDisableLinearThreshold(float afX) { mfAutoDisableLinearThreshold = afX; }
  virtual float GetAutoDisableLinearThreshold() const { return mfAutoDisableLinearThreshold; }
  virtual void SetAutoDisableAngularThreshold(float afX) { mfAutoDisableAngularThreshold = afX; }
  virtual float GetAutoDisableAngularThreshold() const { return mfAutoDisableAngularThreshold; }
  virtual void SetAutoDisableNumSteps(int alX) { mlAutoDisableNumSteps = alX; }
  virtual int GetAutoDisableNumSteps() const { return mlAutoDisableNumSteps; }
  // The inertia in world axes; a body without a solver has none.
  virtual cMatrixf GetInertiaMatrix() const { return cMatrixf_Zero; }
  // The inertia about the body's own axes (Ixx, Iyy, Izz).
  virtual cVector3f GetInertiaVector() const { return cVector3f(0, 0, 0); }
  // The forces and torques added since the last step.
  virtual cVector3f GetTotalForce() const { return cVector3f(0, 0, 0); }
  virtual cVector3f GetTotalTorque() const { return cVector3f(0, 0, 0); }
  // Draws the body's shape in the colour; a body without a solver draws nothing.
  virtual void RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) {
    (void)apLowLevel, (void)aColor;
  }

  iPhysicsWorld* GetPhysicsWorld() const { return mpWorld; }
  iCollideShape* GetShape() const { return mpShape; }
  // Collides with bodies that are not characters.
  bool GetCollide() const { return mbCollide; }
  void SetCollide(bool abX) {
    mbCollide = abX;
    OnCollideFlagsChanged();
  }
  bool GetCollideCharacter() const { return mbCollideCharacter; }
  void SetCollideCharacter(bool abX) {
    mbCollideCharacter = abX;
    OnCollideFlagsChanged();
  }
  bool GetBlocksLight() const { return mbBlocksLight; }
  void SetBlocksLight(bool abX) { mbBlocksLight = abX; }
  bool GetBlocksSound() const { return mbBlocksSound; }
  void SetBlocksSound(bool abX) { mbBlocksSound = abX; }
  // The body of a character body, which moves it itself; set by the character.
  virtual bool IsCharacter() const { return mbIsCharacter; }
  void SetIsCharacter(bool abX) { mbIsCharacter = abX; }
  iCharacterBody* GetCharacterBody() const { return mpCharacterBody; }
  void SetCharacterBody(iCharacterBody* apCharacter) { mpCharacterBody = apCharacter; }
  // The velocity of the body's material at a world point, spin included.
  cVector3f GetVelocityAtPosition(const cVector3f& avPos) const;
  // The torque a force at that world position gives about the mass centre.
  cVector3f GetTorqueFromForceAtPosition(const cVector3f& avForce, const cVector3f& avPos) const;

  // ---- Simulation settings the loaders give; the back end reads them ----
  virtual float GetAngularDamping() const { return mfAngularDamping; }
  virtual void SetAngularDamping(float afX) { mfAngularDamping = afX; }
  virtual float GetLinearDamping() const { return mfLinearDamping; }
  virtual void SetLinearDamping(float afX) { mfLinearDamping = afX; }
  bool GetGravity() const { return mbGravity; }
  virtual void SetGravity(bool abX) { mbGravity = abX; }
  float GetBuoyancyDensity() const { return mBuoyancy.mfDensity; }
  void SetBuoyancyDensity(float afX) { mBuoyancy.mfDensity = afX; }
  float GetBuoyancyLinearViscosity() const { return mBuoyancy.mfLinearViscosity; }
  void SetBuoyancyLinearViscosity(float afX) { mBuoyancy.mfLinearViscosity = afX; }
  float GetBuoyancyAngularViscosity() const { return mBuoyancy.mfAngularViscosity; }
  void SetBuoyancyAngularViscosity(float afX) { mBuoyancy.mfAngularViscosity = afX; }
  // The water's plane.
  const cPlanef& GetBuoyancySurface() const { return mBuoyancy.mSurface; }
  void SetBuoyancySurface(const cPlanef& aX) { mBuoyancy.mSurface = aX; }
  float GetBuoyancyDensityMul() const { return mfBuoyancyDensityMul; }
  void SetBuoyancyDensityMul(float afX) {
    mfBuoyancyDensityMul = afX;
    mBuoyancy.mbNoPreviousVelocities = true;
  }
  cPhysicsBuoyancy mBuoyancy;
  float GetMaxAngularSpeed() const { return mfMaxAngularSpeed; }
  virtual void SetMaxAngularSpeed(float afX) { mfMaxAngularSpeed = afX; }
  float GetMaxLinearSpeed() const { return mfMaxLinearSpeed; }
  virtual void SetMaxLinearSpeed(float afX) { mfMaxLinearSpeed = afX; }
  bool GetContinuousCollision() const { return mbContinuousCollision; }
  virtual void SetContinuousCollision(bool abX) { mbContinuousCollision = abX; }
  bool GetPushedByCharacterGravity() const { return mbPushedByCharacterGravity; }
  void SetPushedByCharacterGravity(bool abX) { mbPushedByCharacterGravity = abX; }
  bool IsVolatile() const { return mbVolatile; }
  void SetVolatile(bool abX) { mbVolatile = abX; }
  bool GetUseSurfaceEffects() const { return mbUseSurfaceEffects; }
  void SetUseSurfaceEffects(bool abX) { mbUseSurfaceEffects = abX; }
  bool GetGravityCanAttachCharacter() const { return mbGravityCanAttachCharacter; }
  void SetGravityCanAttachCharacter(bool abX) { mbGravityCanAttachCharacter = abX; }
  // A character riding the body follows its rotation too, not only its movement.
  bool GetGravityAttachmentRotation() const { return mbGravityAttachmentRotation; }
  void SetGravityAttachmentRotation(bool abX) { mbGravityAttachmentRotation = abX; }
  // A character leaving the body keeps the body's velocity at its feet, on these axes.
  bool GetGravityAttachmentVelocity() const { return mbGravityAttachmentVelocity; }
  void SetGravityAttachmentVelocity(bool abX) { mbGravityAttachmentVelocity = abX; }
  eVelocityAxes GetGravityAttachmentVelocityAxes() const { return mGravityAttachmentVelocityAxes; }
  void SetGravityAttachmentVelocityAxes(eVelocityAxes aX) { mGravityAttachmentVelocityAxes = aX; }
  // A material of the body's world.
  iPhysicsMaterial* GetMaterial() const { return mpMaterial; }
  virtual void SetMaterial(iPhysicsMaterial* apMaterial) { mpMaterial = apMaterial; }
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

 protected:
  iPhysicsWorld* mpWorld;
  iCollideShape* mpShape;

 private:
  void ApplyStaticMove(float afTimeStep);
  cVector3f ArmTo(const cVector3f& avPos) const;

  bool mbStaticMovePending = false;
  cVector3f mvStaticLinearMove = cVector3f(0, 0, 0);
  cVector3f mvStaticAngularMove = cVector3f(0, 0, 0);
  bool mbInUpdateSet = false;
  bool mbScraping = false;
  int mlScrapeStopCountdown = 0;
  iPhysicsBody* mpScrapeBody = nullptr;
  cMatrixf m_mtxPrevScrapeMatrix = cMatrixf_Identity;
  bool mbResetVelocities = false;
  bool mbCollidedThisStep = false;
  std::vector<iPhysicsBodyCollideCallback*> mvCollideCallbacks;
  std::vector<iPhysicsJoint*> mvJoints;
  std::vector<iVerletParticleContainer*> mvAttachedContainers;
  uint32_t mlCollideFlags = 0xFFFFFFFFu;
  bool mbCollideRagDoll = true;
  int mlPushStrength = 0;
  bool mbForceSave = false;
  float mfMassMulApplied = 1;
  float mfAutoDisableLinearThreshold = 0.01f;
  float mfAutoDisableAngularThreshold = 0.01f;
  int mlAutoDisableNumSteps = 10;
  bool mbNoGravityWhenUnderwater = false;
  bool mbIsUnderwater = false;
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
  bool mbPushedByCharacterGravity = true;
  bool mbVolatile = false;
  bool mbUseSurfaceEffects = true;
  bool mbGravityCanAttachCharacter = true;
  bool mbGravityAttachmentRotation = true;
  bool mbGravityAttachmentVelocity = true;
  eVelocityAxes mGravityAttachmentVelocityAxes = eVelocityAxes_XYZ;
  bool mbIsCharacter = false;
  iCharacterBody* mpCharacterBody = nullptr;
  iPhysicsMaterial* mpMaterial = nullptr;
  bool mbRagDoll = false;
  cSoundEntity* mpScrapeSoundEntity = nullptr;
  int mlScrapeSoundEntityID = -1;
  cSoundEntity* mpRollSoundEntity = nullptr;
  int mlRollSoundEntityID = -1;
};

}  // namespace vyke
