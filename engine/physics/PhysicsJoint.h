#pragma once

// iPhysicsJoint: a joint between two bodies of a physics world, which owns it. It only
// refers to the sound entity it plays, with that entity's creation id. The hinge, ball and
// slider forms add their limits; the back end reads the settings kept here.

#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSoundEntity;
class iPhysicsBody;

enum ePhysicsJointType : int {
  ePhysicsJointType_Ball = 0,
  ePhysicsJointType_Hinge = 1,
  ePhysicsJointType_Slider = 2,
};

enum ePhysicsJointSpeed : int {
  ePhysicsJointSpeed_Linear = 0,
  ePhysicsJointSpeed_Angular = 1,
};

class iPhysicsJoint {
 public:
  iPhysicsJoint() = default;
  // The pivot and pin in world space; the parent may be null (fixed to the world).
  iPhysicsJoint(ePhysicsJointType aType, const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                iPhysicsBody* apParent, iPhysicsBody* apChild)
      : mType(aType), msName(asName), mvPivot(avPivot), mvPin(avPin), mpParent(apParent), mpChild(apChild) {}
  virtual ~iPhysicsJoint() = default;
  iPhysicsJoint(const iPhysicsJoint&) = delete;
  iPhysicsJoint& operator=(const iPhysicsJoint&) = delete;

  ePhysicsJointType GetType() const { return mType; }
  const tString& GetName() const { return msName; }
  const cVector3f& GetPivotPoint() const { return mvPivot; }
  const cVector3f& GetPinDir() const { return mvPin; }
  iPhysicsBody* GetParentBody() const { return mpParent; }
  iPhysicsBody* GetChildBody() const { return mpChild; }
  // A body being destroyed leaves the joint; the other side stays.
  void RemoveBody(iPhysicsBody* apBody) {
    if (mpParent == apBody) mpParent = nullptr;
    if (mpChild == apBody) mpChild = nullptr;
  }

  const tID& GetID() const { return mID; }
  void SetID(const tID& aID) { mID = aID; }
  const tID& GetParentID() const { return mParentID; }
  void SetParentID(const tID& aID) { mParentID = aID; }

  // The move sound; null clears, with the creation id -1.
  void SetMoveSoundEntity(cSoundEntity* apEntity);
  cSoundEntity* GetMoveSoundEntity() const { return mpMoveSoundEntity; }
  int GetMoveSoundEntityID() const { return mlMoveSoundEntityID; }

  // ---- Sounds and limits the loaders give ----
  const tString& GetMoveSound() const { return msMoveSound; }
  void SetMoveSound(const tString& asName) { msMoveSound = asName; }
  ePhysicsJointSpeed GetMoveSpeedType() const { return mMoveSpeedType; }
  void SetMoveSpeedType(ePhysicsJointSpeed aType) { mMoveSpeedType = aType; }
  bool GetStickyMinLimit() const { return mbStickyMinLimit; }
  void SetStickyMinLimit(bool abX) { mbStickyMinLimit = abX; }
  bool GetStickyMaxLimit() const { return mbStickyMaxLimit; }
  void SetStickyMaxLimit(bool abX) { mbStickyMaxLimit = abX; }
  bool IsBreakable() const { return mbBreakable; }
  void SetBreakable(bool abX) { mbBreakable = abX; }
  bool GetLimitAutoSleep() const { return mbLimitAutoSleep; }
  void SetLimitAutoSleep(bool abX) { mbLimitAutoSleep = abX; }
  bool GetCollideBodies() const { return mbCollideBodies; }
  void SetCollideBodies(bool abX) { mbCollideBodies = abX; }
  void SetMaxLimitSound(const tString& asName, float afMinSpeed) {
    msMaxLimitSound = asName;
    mfMaxLimitMinSpeed = afMinSpeed;
  }
  const tString& GetMaxLimitSound() const { return msMaxLimitSound; }
  float GetMaxLimitMinSpeed() const { return mfMaxLimitMinSpeed; }
  void SetMinLimitSound(const tString& asName, float afMinSpeed) {
    msMinLimitSound = asName;
    mfMinLimitMinSpeed = afMinSpeed;
  }
  const tString& GetMinLimitSound() const { return msMinLimitSound; }
  float GetMinLimitMinSpeed() const { return mfMinLimitMinSpeed; }

  float mfMinMoveSpeed = 0.5f;
  float mfBreakForce = 1000;
  tString msBreakSound;
  float mfLimitAutoSleepDist = 0.02f;
  int mlLimitAutoSleepNumSteps = 10;

 private:
  ePhysicsJointType mType = ePhysicsJointType_Ball;
  tString msName;
  cVector3f mvPivot = cVector3f(0, 0, 0);
  cVector3f mvPin = cVector3f(0, 1, 0);
  iPhysicsBody* mpParent = nullptr;
  iPhysicsBody* mpChild = nullptr;
  tID mID = tID_Invalid;
  tID mParentID = tID_Invalid;
  cSoundEntity* mpMoveSoundEntity = nullptr;
  int mlMoveSoundEntityID = -1;
  tString msMoveSound;
  ePhysicsJointSpeed mMoveSpeedType = ePhysicsJointSpeed_Linear;
  bool mbStickyMinLimit = false;
  bool mbStickyMaxLimit = false;
  bool mbBreakable = false;
  bool mbLimitAutoSleep = false;
  bool mbCollideBodies = true;
  tString msMaxLimitSound;
  float mfMaxLimitMinSpeed = 20;
  tString msMinLimitSound;
  float mfMinLimitMinSpeed = 20;
};

// Turns about the pin; angles in radians.
class iPhysicsJointHinge : public iPhysicsJoint {
 public:
  iPhysicsJointHinge(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                     iPhysicsBody* apChild)
      : iPhysicsJoint(ePhysicsJointType_Hinge, asName, avPivot, avPin, apParent, apChild) {}
  virtual void SetMinAngle(float afAngle) { mfMinAngle = afAngle; }
  virtual void SetMaxAngle(float afAngle) { mfMaxAngle = afAngle; }
  float GetMinAngle() const { return mfMinAngle; }
  float GetMaxAngle() const { return mfMaxAngle; }

 private:
  float mfMinAngle = 0;
  float mfMaxAngle = 0;
};

// Turns freely within a cone about the pin and a twist about it; angles in radians.
class iPhysicsJointBall : public iPhysicsJoint {
 public:
  iPhysicsJointBall(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                    iPhysicsBody* apChild)
      : iPhysicsJoint(ePhysicsJointType_Ball, asName, avPivot, avPin, apParent, apChild) {}
  virtual void SetConeLimits(float afMaxConeAngle, float afMaxTwistAngle) {
    mfMaxConeAngle = afMaxConeAngle;
    mfMaxTwistAngle = afMaxTwistAngle;
  }
  float GetMaxConeAngle() const { return mfMaxConeAngle; }
  float GetMaxTwistAngle() const { return mfMaxTwistAngle; }

 private:
  float mfMaxConeAngle = 0;
  float mfMaxTwistAngle = 0;
};

// Slides along the pin; distances in world units.
class iPhysicsJointSlider : public iPhysicsJoint {
 public:
  iPhysicsJointSlider(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                      iPhysicsBody* apChild)
      : iPhysicsJoint(ePhysicsJointType_Slider, asName, avPivot, avPin, apParent, apChild) {}
  virtual void SetMinDistance(float afX) { mfMinDistance = afX; }
  virtual void SetMaxDistance(float afX) { mfMaxDistance = afX; }
  float GetMinDistance() const { return mfMinDistance; }
  float GetMaxDistance() const { return mfMaxDistance; }

 private:
  float mfMinDistance = 0;
  float mfMaxDistance = 0;
};

}  // namespace vyke
