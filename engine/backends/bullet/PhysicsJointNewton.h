#pragma once

// The three joint kinds on the library layer. The ball and the slider are the layer's own ball
// and slider constraints (the slider's limits come from its callback); the hinge is a user joint
// whose rows SubmitConstraints gives each solver update: three rows hold the pivot, two keep the
// pin axes parallel, and one more holds an angle limit. Made by cPhysicsWorldNewton's
// CreateJoint…, owned by the world.

#include "engine/physics/PhysicsJoint.h"

namespace vyke {

class iNewtonLibrary;
struct NewtonBody;
struct NewtonJoint;
struct NewtonWorld;
struct NewtonHingeSliderUpdateDesc;

template <class tKind>
class iPhysicsJointNewton : public tKind {
 public:
  iPhysicsJointNewton(const tString& asName, iPhysicsBody* apParent, iPhysicsBody* apChild, iPhysicsWorld* apWorld,
                      const cVector3f& avPivot, const cVector3f& avPin, iNewtonLibrary* apLibrary,
                      NewtonWorld* apNewtonWorld);
  // Destroys the library joint while one of the bodies still stands.
  ~iPhysicsJointNewton() override;

  void SetCollideBodies(bool abX) override;
  bool GetCollideBodies() const override;
  void SetStiffness(float afX) override;
  float GetStiffness() const override;

  NewtonJoint* GetNewtonJoint() const { return mpNewtonJoint; }

 protected:
  iNewtonLibrary* mpLibrary;
  NewtonWorld* mpNewtonWorld;
  NewtonJoint* mpNewtonJoint = nullptr;
  NewtonBody* mpNewtonParent = nullptr;
  NewtonBody* mpNewtonChild = nullptr;
};

class cPhysicsJointBallNewton : public iPhysicsJointNewton<iPhysicsJointBall> {
 public:
  cPhysicsJointBallNewton(const tString& asName, iPhysicsBody* apParent, iPhysicsBody* apChild,
                          iPhysicsWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                          iNewtonLibrary* apLibrary, NewtonWorld* apNewtonWorld);
  // Gives the library the pin at creation as the cone's axis.
  void SetConeLimits(float afMaxConeAngle, float afMaxTwistAngle) override;
  cVector3f GetAngles() override;
  cVector3f GetVelocity() override { return cVector3f(0, 0, 0); }
  cVector3f GetAngularVelocity() override;
  float GetForceSize() override;
  float GetDistance() override { return 0; }
  float GetAngle() override { return 0; }
};

class cPhysicsJointSliderNewton : public iPhysicsJointNewton<iPhysicsJointSlider> {
 public:
  cPhysicsJointSliderNewton(const tString& asName, iPhysicsBody* apParent, iPhysicsBody* apChild,
                            iPhysicsWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                            iNewtonLibrary* apLibrary, NewtonWorld* apNewtonWorld);
  cVector3f GetVelocity() override;
  cVector3f GetAngularVelocity() override { return cVector3f(0, 0, 0); }
  float GetForceSize() override;
  float GetDistance() override;
  float GetAngle() override { return 0; }
  // The layer's slider callback: holds the limits; 1 when it asked for a stop.
  unsigned OnSliderUpdate(NewtonHingeSliderUpdateDesc* apDesc);

 private:
  float mfPreviousPosition = 0;
};

class cPhysicsJointHingeNewton : public iPhysicsJointNewton<iPhysicsJointHinge> {
 public:
  cPhysicsJointHingeNewton(const tString& asName, iPhysicsBody* apParent, iPhysicsBody* apChild,
                           iPhysicsWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                           iNewtonLibrary* apLibrary, NewtonWorld* apNewtonWorld);
  cVector3f GetVelocity() override { return cVector3f(0, 0, 0); }
  cVector3f GetAngularVelocity() override;
  float GetForceSize() override;
  float GetDistance() override { return 0; }
  // atan2((X0 × X1) · Y0, X0 · X1) of the child's and the parent's joint frames.
  float GetAngle() override;
  // Puts the child back where the parent's joint frame says it belongs, at rest.
  void ResetPosition() override;
  // The rows of one solver update.
  void SubmitConstraints(float afTimeStep, int alThreadIndex);
  const cMatrixf& GetChildPinFrame() const { return m_mtxChildPinFrame; }
  const cMatrixf& GetParentPinFrame() const { return m_mtxParentPinFrame; }
  float GetPreviousAngle() const { return mfPreviousAngle; }

  static constexpr int kRowCapacity = 6;

 private:
  cMatrixf ChildFrame() const;
  cMatrixf ParentFrame() const;
  static float Angle(const cMatrixf& a_mtxChild, const cMatrixf& a_mtxParent);
  // From the pivot to the child's centre of mass, square to the pin, and its length.
  cVector3f ArmOf(const cVector3f& avPivot, const cVector3f& avPin) const;
  float ArmLength(const cVector3f& avPivot, const cVector3f& avPin) const;

  cMatrixf m_mtxChildPinFrame = cMatrixf_Identity;
  cMatrixf m_mtxParentPinFrame = cMatrixf_Identity;
  float mfPreviousAngle = 0;
  bool mbDriftLogged = false;
};

}  // namespace vyke
