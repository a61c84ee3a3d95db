#pragma once

// iPhysicsJoint: a joint between a child body and an optional parent body (none: the world) of
// a physics world, which creates, owns and destroys it. It keeps the pivot and pin in the
// parent's frame and in world space and does what the solver does not: limit events (callback
// and limit sounds, once per run into a limit), the move sound that follows the joint's speed,
// breaking, the limit auto-sleep and the reset of a child that drifted. It only refers to the
// sound entity it plays, with that entity's creation id. The ball, hinge and slider kinds add
// their limits; the back end implements the solver side. Main thread, except the limit-hit flags
// and CheckLimitAutoSleep, which the back end sets from inside the solver step.

#include <map>

#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSoundEntity;
class iPhysicsBody;
class iPhysicsController;
class iPhysicsJoint;
class iPhysicsWorld;

enum ePhysicsJointType : int {
  ePhysicsJointType_Ball = 0,
  ePhysicsJointType_Hinge = 1,
  ePhysicsJointType_Slider = 2,
  ePhysicsJointType_LastEnum = 3,
};

enum ePhysicsJointSpeed : int {
  ePhysicsJointSpeed_Linear = 0,
  ePhysicsJointSpeed_Angular = 1,
  ePhysicsJointSpeed_LastEnum = 2,
};

// Told when the joint runs into one of its limits.
class iPhysicsJointCallback {
 public:
  virtual ~iPhysicsJointCallback() = default;
  virtual void OnMinLimit(iPhysicsJoint* apJoint) = 0;
  virtual void OnMaxLimit(iPhysicsJoint* apJoint) = 0;
};

class iPhysicsJoint : public iScriptableBaseClass {
 public:
  // The pivot and pin in world space; the parent may be null (fixed to the world), the child not.
  // The joint enters the joint arrays of both bodies.
  iPhysicsJoint(ePhysicsJointType aType, const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                iPhysicsBody* apParent, iPhysicsBody* apChild, iPhysicsWorld* apWorld = nullptr);
  virtual ~iPhysicsJoint();
  iPhysicsJoint(const iPhysicsJoint&) = delete;
  iPhysicsJoint& operator=(const iPhysicsJoint&) = delete;

  // ---- Saved state: the pose at creation, pivot and pin, sticky limits, the move-sound poses,
  // breaking and the limit auto-sleep; the kinds add their limits as two named floats ----
  tString GetScriptableClassName() const override { return "iPhysicsJoint"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // ---- The solver side ----
  virtual void SetCollideBodies(bool abX) = 0;
  virtual bool GetCollideBodies() const = 0;
  virtual void SetStiffness(float afX) = 0;
  virtual float GetStiffness() const = 0;
  virtual cVector3f GetVelocity() = 0;
  virtual cVector3f GetAngularVelocity() = 0;
  virtual float GetForceSize() = 0;
  virtual float GetDistance() = 0;
  virtual float GetAngle() = 0;
  // Moves the child back onto the pivot; only the hinge does something.
  virtual void ResetPosition() {}

  ePhysicsJointType GetType() const { return mType; }
  const tString& GetName() const { return msName; }
  const cVector3f& GetPivotPoint() const { return mvPivotPoint; }
  const cVector3f& GetPinDir() const { return mvPinDir; }
  const cVector3f& GetStartPivotPoint() const { return mvStartPivotPoint; }
  const cVector3f& GetStartPinDir() const { return mvStartPinDir; }
  const cVector3f& GetLocalPivot() const { return mvLocalPivot; }
  const cVector3f& GetLocalPinDir() const { return mvLocalPinDir; }
  iPhysicsBody* GetParentBody() const { return mpParent; }
  iPhysicsBody* GetChildBody() const { return mpChild; }
  iPhysicsWorld* GetWorld() const { return mpWorld; }
  // The parent and child pointers equal to the body become null.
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

  // ---- Settings ----
  const tString& GetMoveSound() const { return msMoveSound; }
  void SetMoveSound(const tString& asName) { msMoveSound = asName; }
  void SetMinMoveSpeed(float afX) { mfMinMoveSpeed = afX; }
  ePhysicsJointSpeed GetMoveSpeedType() const { return mMoveSpeedType; }
  void SetMoveSpeedType(ePhysicsJointSpeed aType) { mMoveSpeedType = aType; }
  bool GetStickyMinLimit() const { return mbStickyMinLimit; }
  void SetStickyMinLimit(bool abX) { mbStickyMinLimit = abX; }
  bool GetStickyMaxLimit() const { return mbStickyMaxLimit; }
  void SetStickyMaxLimit(bool abX) { mbStickyMaxLimit = abX; }
  bool IsBreakable() const { return mbBreakable; }
  void SetBreakable(bool abX) { mbBreakable = abX; }
  bool IsBroken() const { return mbBroken; }
  // Breaks the joint at the next check; makes it breakable too.
  void Break() {
    mbBroken = true;
    mbBreakable = true;
  }
  bool GetLimitAutoSleep() const { return mbLimitAutoSleep; }
  void SetLimitAutoSleep(bool abX) { mbLimitAutoSleep = abX; }
  bool GetAllowPositionReset() const { return mbAllowPositionReset; }
  void SetAllowPositionReset(bool abX) { mbAllowPositionReset = abX; }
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
  // The callback is deleted with the joint when abAutoDelete.
  void SetCallback(iPhysicsJointCallback* apCallback, bool abAutoDelete) {
    mpCallback = apCallback;
    mbAutoDeleteCallback = abAutoDelete;
  }
  iPhysicsJointCallback* GetCallback() const { return mpCallback; }

  // ---- Controllers that run the joint in sequence, by name; owned by the world ----
  // A name already taken is replaced.
  void AddController(iPhysicsController* apController);
  void RemoveController(iPhysicsController* apController);
  // Null for an unknown name.
  iPhysicsController* GetController(const tString& asName) const;

  // ---- The step ----
  // Set by the back end during the solver step; handled after it.
  void SetMinLimitHit() { mbMinLimitHit = true; }
  void SetMaxLimitHit() { mbMaxLimitHit = true; }
  // The back end found the joint inside its limits: the next limit hit is an event again.
  void LeaveLimits() { mbLimitLatch = false; }
  bool GetLimitLatch() const { return mbLimitLatch; }
  void SetResetPending() { mbResetPending = true; }
  bool GetResetPending() const { return mbResetPending; }
  // Counts solver steps near a limit; from the step after mlLimitAutoSleepNumSteps of them on,
  // the child's velocities are zeroed after each step.
  void CheckLimitAutoSleep(float afMin, float afMax, float afValue);
  int GetLimitStepCount() const { return mlLimitStepCount; }
  // After the solver step: the reset, the world pivot and pin, limit events and the move sound.
  // False when neither body is enabled and no move sound plays.
  bool UpdateAfterSimulate();
  // True when the joint breaks now (the world then destroys it); plays the break sound.
  bool CheckBreakage();

  float mfMinMoveSpeed = 0.5f;
  float mfBreakForce = 0;
  tString msBreakSound;
  float mfLimitAutoSleepDist = 0.02f;
  int mlLimitAutoSleepNumSteps = 10;

 protected:
  cMatrixf m_mtxParentBodySetup = cMatrixf_Identity;
  cMatrixf m_mtxChildBodySetup = cMatrixf_Identity;

 private:
  void PlayLimitSound(const tString& asSound, float afMinSpeed);
  // At a limit: the active controllers ending there hand over to their next ones.
  void OnLimitControllers(int alEndType);
  std::map<tString, iPhysicsController*> mmapControllers;
  void UpdateMoveSound();

  ePhysicsJointType mType;
  tString msName;
  iPhysicsBody* mpParent;
  iPhysicsBody* mpChild;
  iPhysicsWorld* mpWorld;
  cVector3f mvPinDir;
  cVector3f mvPivotPoint;
  cVector3f mvStartPivotPoint;
  cVector3f mvLocalPivot;
  cVector3f mvLocalPinDir;
  cVector3f mvStartPinDir;
  tID mID = tID_Invalid;
  tID mParentID = tID_Invalid;
  bool mbStickyMinLimit = false;
  bool mbStickyMaxLimit = false;
  tString msMaxLimitSound;
  float mfMaxLimitMinSpeed = 0;
  tString msMinLimitSound;
  float mfMinLimitMinSpeed = 0;
  int mlMoveSoundStartCount = 0;
  cMatrixf m_mtxPrevChild = cMatrixf_Identity;
  cMatrixf m_mtxPrevParent = cMatrixf_Identity;
  tString msMoveSound;
  ePhysicsJointSpeed mMoveSpeedType = ePhysicsJointSpeed_Linear;
  bool mbBreakable = false;
  bool mbBroken = false;
  bool mbLimitAutoSleep = false;
  bool mbResetPending = false;
  bool mbAllowPositionReset = false;
  cSoundEntity* mpMoveSoundEntity = nullptr;
  int mlMoveSoundEntityID = -1;
  bool mbLimitLatch = false;
  iPhysicsJointCallback* mpCallback = nullptr;
  bool mbAutoDeleteCallback = false;
  int mlLimitStepCount = 0;
  bool mbMinLimitHit = false;
  bool mbMaxLimitHit = false;
};

// Turns freely within a cone about the pin at creation and twists about it; angles in radians,
// (0, 0) for no limits.
class iPhysicsJointBall : public iPhysicsJoint {
 public:
  iPhysicsJointBall(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                    iPhysicsBody* apChild, iPhysicsWorld* apWorld = nullptr)
      : iPhysicsJoint(ePhysicsJointType_Ball, asName, avPivot, avPin, apParent, apChild, apWorld) {}
  tString GetScriptableClassName() const override { return "iPhysicsJointBall"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  virtual void SetConeLimits(float afMaxConeAngle, float afMaxTwistAngle) {
    mfMaxConeAngle = afMaxConeAngle;
    mfMaxTwistAngle = afMaxTwistAngle;
  }
  virtual cVector3f GetAngles() { return cVector3f(0, 0, 0); }
  float GetMaxConeAngle() const { return mfMaxConeAngle; }
  float GetMaxTwistAngle() const { return mfMaxTwistAngle; }

 private:
  float mfMaxConeAngle = 0;
  float mfMaxTwistAngle = 0;
};

// Turns about the pin; angles in radians, (0, 0) for no limits.
class iPhysicsJointHinge : public iPhysicsJoint {
 public:
  iPhysicsJointHinge(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                     iPhysicsBody* apChild, iPhysicsWorld* apWorld = nullptr)
      : iPhysicsJoint(ePhysicsJointType_Hinge, asName, avPivot, avPin, apParent, apChild, apWorld) {}
  tString GetScriptableClassName() const override { return "iPhysicsJointHinge"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  virtual void SetMaxAngle(float afAngle) { mfMaxAngle = afAngle; }
  virtual void SetMinAngle(float afAngle) { mfMinAngle = afAngle; }
  virtual float GetMaxAngle() const { return mfMaxAngle; }
  virtual float GetMinAngle() const { return mfMinAngle; }

 private:
  float mfMaxAngle = 0;
  float mfMinAngle = 0;
};

// Slides along the pin; distances in world units, (0, 0) for no limits.
class iPhysicsJointSlider : public iPhysicsJoint {
 public:
  iPhysicsJointSlider(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                      iPhysicsBody* apChild, iPhysicsWorld* apWorld = nullptr)
      : iPhysicsJoint(ePhysicsJointType_Slider, asName, avPivot, avPin, apParent, apChild, apWorld) {}
  tString GetScriptableClassName() const override { return "iPhysicsJointSlider"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  virtual void SetMaxDistance(float afX) { mfMaxDistance = afX; }
  virtual void SetMinDistance(float afX) { mfMinDistance = afX; }
  virtual float GetMaxDistance() const { return mfMaxDistance; }
  virtual float GetMinDistance() const { return mfMinDistance; }

 private:
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
};

}  // namespace vyke
