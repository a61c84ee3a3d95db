#pragma once

// cPhysicsBodyNewton: a rigid body on one body of the library layer, which it owns. It keeps the
// library body and the entity in step both ways and applies the body's forces, gravity and speed
// limits in the library's force callback. Made by cPhysicsWorldNewton::CreateBody, destroyed
// through its world.

#include <memory>

#include "engine/physics/PhysicsBody.h"

namespace vyke {

class cColor;
class iLowLevelGraphics;
class iNewtonLibrary;
class cPhysicsBodyNewtonCallback;
struct NewtonBody;
struct NewtonWorld;

class cPhysicsBodyNewton : public iPhysicsBody {
 public:
  cPhysicsBodyNewton(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape, iNewtonLibrary* apLibrary,
                     NewtonWorld* apNewtonWorld);
  ~cPhysicsBodyNewton() override;

  void OnSetActive(bool abActive) override;
  void SetMaterial(iPhysicsMaterial* apMaterial) override;
  void SetLinearVelocity(const cVector3f& avVel) override;
  cVector3f GetLinearVelocity() const override;
  void SetAngularVelocity(const cVector3f& avVel) override;
  cVector3f GetAngularVelocity() const override;
  // Values below 0.001 become 0.001.
  void SetLinearDamping(float afX) override;
  float GetLinearDamping() const override;
  void SetAngularDamping(float afX) override;
  float GetAngularDamping() const override;
  void SetMass(float afMass) override;
  float GetMass() const override { return mfMass; }
  void SetMassCenter(const cVector3f& avCentre) override;
  cVector3f GetMassCenter() const override;
  cVector3f GetInertiaVector() const override;
  cMatrixf GetInertiaMatrix() const override;
  const cVector3f& GetBuoyancyForce() const { return mvBuoyancyForce; }
  void AddForce(const cVector3f& avForce) override;
  void AddForceAtPosition(const cVector3f& avForce, const cVector3f& avPos) override;
  void AddTorque(const cVector3f& avTorque) override;
  void AddImpulse(const cVector3f& avImpulse) override;
  void AddImpulseAtPosition(const cVector3f& avImpulse, const cVector3f& avPos) override;
  cVector3f GetTotalForce() const override { return mvTotalForce; }
  cVector3f GetTotalTorque() const override { return mvTotalTorque; }
  // Gravity rests for three solver updates of an awake body.
  void Freeze() override { mlFreezeCountdown = 3; }
  bool GetFrozen() const override { return mlFreezeCountdown > 0; }
  int GetFreezeCountdown() const { return mlFreezeCountdown; }
  void Enable() override;
  bool GetEnabled() const override;
  void SetAutoDisable(bool abX) override;
  bool GetAutoDisable() const override;
  void SetContinuousCollision(bool abX) override;
  void SetGravity(bool abX) override;
  void DeleteLowLevel() override;
  // Draws the body's shape at its matrix in the colour, through its world's shape drawing.
  void RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) override;

  // ---- For the world ----
  bool GetTransformPending() const { return mbTransformPending; }
  // Hands the solver's matrix to the entity; the first one is checked for a push out of
  // static geometry.
  void ApplyPendingTransform();
  // Takes the body out of the simulation (it left the world bounds).
  void DisableSimulation();
  NewtonBody* GetNewtonBody() const { return mpNewtonBody; }
  // Called by the entity after each change of its transform.
  void OnEntityTransform();

  static void OnForceAndTorque(const NewtonBody* apBody, float afTimeStep, int alThreadIndex);
  static void OnTransform(const NewtonBody* apBody, const float* apMatrix, int alThreadIndex);

 private:
  iNewtonLibrary* mpLibrary;
  NewtonWorld* mpNewtonWorld;
  NewtonBody* mpNewtonBody = nullptr;
  std::unique_ptr<cPhysicsBodyNewtonCallback> mpCallback;
  int mlFreezeCountdown = 0;
  bool mbTransformPending = false;
  bool mbCheckStaticOverlap = true;
  float mfMass = 0;
  bool mbSimulationDisabled = false;
  cVector3f mvTotalForce = cVector3f(0, 0, 0);
  cVector3f mvTotalTorque = cVector3f(0, 0, 0);
  // The water's push of the last update the body was awake in.
  cVector3f mvBuoyancyForce = cVector3f(0, 0, 0);
  cVector3f mvBuoyancyTorque = cVector3f(0, 0, 0);
};

}  // namespace vyke
