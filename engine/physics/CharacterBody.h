#pragma once

// iCharacterBody: an upright body of a physics world that the engine walks itself, step by step,
// with shape tests and ray casts against the world instead of the solver. It has one static
// solver body per size (the standing size and any extra sizes, one of them active), walks along
// its yaw's forward and right, falls under gravity, climbs steps, rides and pushes bodies, and
// carries a camera and an entity along. Made and owned by its physics world
// (iPhysicsWorld::CreateCharacterBody); its bodies are destroyed with it, its shapes are left to
// the world. Update runs on a job thread of the world's step (one character per thread at a
// time), everything else on the thread that steps the world.

#include <list>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Entity3D.h"
#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cCamera;
class cCharacterBodyCollideGravity;
class cCharacterBodyCollidePush;
class cCharacterBodyRay;
class iCollideShape;
class iPhysicsBody;
class iPhysicsMaterial;
class iPhysicsWorld;
class iPhysicsWorldCollisionCallback;

class iCharacterBody : public iScriptableBaseClass {
 public:
  iCharacterBody(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avSize);
  ~iCharacterBody() override;
  iCharacterBody(const iCharacterBody&) = delete;
  iCharacterBody& operator=(const iCharacterBody&) = delete;

  tString GetScriptableClassName() const override { return "iCharacterBody"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // The members, then "mpCameraNull".
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Activates the saved size among the sizes the character has (out of range: logged, ignored)
  // and keeps the saved positions; "mpCameraNull" true drops the camera.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Passes the saved flag on to the body of every size.
  void OnSetScriptableIsSaved() override;

  virtual void OnExtraSizeAdded(int alSizeIdx) { (void)alSizeIdx; }
  virtual void OnActiveSizeChanged(int alSizeIdx) { (void)alSizeIdx; }
  // The movement step; alThreadIdx is the job thread's index, handed to every shape test.
  virtual void Update(float afTimeStep, int alThreadIdx) = 0;
  // After every character's Update, on the stepping thread: follows the body stood on, places
  // the solver body, the camera and the entity, and hands out the gathered forces.
  virtual void PostSimulationUpdate(float afTimeStep) = 0;
  // Teleport (abSmooth false restarts the camera and entity smoothing) or smooth move.
  virtual void SetPosition(const cVector3f& avPos, bool abSmooth = false);
  // Both halves of a step at once, on the calling thread (the script's Update).
  void Update(float afTimeStep) {
    Update(afTimeStep, 0);
    PostSimulationUpdate(afTimeStep);
  }

  // ---- Identity ----
  const tString& GetName() const { return msName; }
  const tID& GetID() const { return mID; }
  void SetID(const tID& aID) { mID = aID; }
  iPhysicsWorld* GetWorld() const { return mpWorld; }
  bool IsActive() const { return mbActive; }
  void SetActive(bool abX);

  // ---- Sizes ----
  // A new inactive size; its index.
  int AddExtraSize(const cVector3f& avSize);
  // Keeps the feet where they are; makes no fit test. An index out of range is logged and ignored.
  void SetActiveSize(int alIdx);
  int GetActiveSize() const { return mlCurrentShapeIdx; }
  int GetSizeNum() const { return static_cast<int>(mvShapes.size()); }
  const cVector3f& GetSize() const { return mvSize; }
  iCollideShape* GetCurrentShape() const { return mpCurrentShape; }
  iPhysicsBody* GetCurrentBody() const { return mpCurrentBody; }
  // Null, logged, for an index out of range.
  iCollideShape* GetShape(int alIdx) const;
  iPhysicsBody* GetBody(int alIdx) const;

  // ---- Queries ----
  // True when the size (negative: the current one) fits at the position without any push;
  // with abFeetPosition the position is its feet. An index out of range is logged, false.
  bool CheckCharacterFits(const cVector3f& avPos, bool abFeetPosition, int alSizeIdx, cVector3f* apPushBack);
  // The nearest hit of the ray on a body that collides with characters and is none itself.
  bool CheckRayIntersection(const cVector3f& avStart, const cVector3f& avEnd, float* apDistance, cVector3f* apNormal);
  // The shape test of the movement step: whether the size collides at the position, and the
  // per-axis largest push out of all contacts.
  bool CheckCollisionAtPosition(cVector3f& avPush, const cVector3f& avPos, iPhysicsWorldCollisionCallback* apCallback,
                                int alSizeIdx);

  // ---- Mass and movement ----
  float GetMass() const { return mfMass; }
  // Forces are divided by it: 0, negative or not a number is refused with an error.
  void SetMass(float afMass);
  void SetMaxPositiveMoveSpeed(eCharDir aDir, float afX);
  float GetMaxPositiveMoveSpeed(eCharDir aDir) const { return mfMaxPosMoveSpeed[aDir]; }
  void SetMaxNegativeMoveSpeed(eCharDir aDir, float afX);
  float GetMaxNegativeMoveSpeed(eCharDir aDir) const { return mfMaxNegMoveSpeed[aDir]; }
  void SetMoveSpeed(eCharDir aDir, float afX) { mfMoveSpeed[aDir] = afX; }
  float GetMoveSpeed(eCharDir aDir) const { return mfMoveSpeed[aDir]; }
  void SetMoveAcc(eCharDir aDir, float afX) { mfMoveAcc[aDir] = afX; }
  float GetMoveAcc(eCharDir aDir) const { return mfMoveAcc[aDir]; }
  void SetMoveDeacc(eCharDir aDir, float afX) { mfMoveDeacc[aDir] = afX; }
  float GetMoveDeacc(eCharDir aDir) const { return mfMoveDeacc[aDir]; }
  void SetMoveOppositeDirAccMul(eCharDir aDir, float afX) { mfMoveOppositeDirAccMul[aDir] = afX; }
  float GetMoveOppositeDirAccMul(eCharDir aDir) const { return mfMoveOppositeDirAccMul[aDir]; }
  void SetDeaccelerateMoveSpeedInAir(bool abX) { mbDeaccelerateMoveSpeedInAir = abX; }
  bool GetDeaccelerateMoveSpeedInAir() const { return mbDeaccelerateMoveSpeedInAir; }
  void SetDisableDiagSpeedBoost(bool abX) { mbDisableDiagSpeedBoost = abX; }
  bool GetDisableDiagSpeedBoost() const { return mbDisableDiagSpeedBoost; }
  // Consumed by the next step.
  void Move(eCharDir aDir, float afMul);
  // Zeroes the speeds, the input, the velocity and the move accelerations.
  void StopMovement();
  bool GetMovedLastUpdate() const { return mbActive && mbMovedLastUpdate; }

  // ---- Position and orientation ----
  const cVector3f& GetPosition() const { return mvPosition; }
  const cVector3f& GetLastPosition() const { return mvLastPosition; }
  void SetFeetPosition(const cVector3f& avPos, bool abSmooth = false);
  cVector3f GetFeetPosition() const;
  // (position - last position) / frame time; zero for a frame time of 0 or less.
  cVector3f GetVelocity(float afFrameTime) const;
  void SetYaw(float afX) { mfYaw = afX; }
  void AddYaw(float afX) { mfYaw += afX; }
  float GetYaw() const { return mfYaw; }
  void SetPitch(float afX) { mfPitch = afX; }
  void AddPitch(float afX) { mfPitch += afX; }
  float GetPitch() const { return mfPitch; }
  void SetRoll(float afX) { mfRoll = afX; }
  void AddRoll(float afX) { mfRoll += afX; }
  float GetRoll() const { return mfRoll; }
  const cVector3f& GetForward() const { return mvForward; }
  const cVector3f& GetRight() const { return mvRight; }
  const cVector3f& GetUp() const { return mvUp; }
  const cMatrixf& GetMoveMatrix() const { return m_mtxMove; }
  // Pitch and yaw with the position as translation; roll stays out.
  void UpdateMoveMatrix();

  // ---- Gravity and forces ----
  void SetGravityActive(bool abX);
  bool GravityIsActive() const { return mbGravityActive; }
  void SetMaxGravitySpeed(float afX) { mfMaxGravitySpeed = afX; }
  float GetMaxGravitySpeed() const { return mfMaxGravitySpeed; }
  void SetCustomGravityActive(bool abX) { mbCustomGravity = abX; }
  bool GetCustomGravityActive() const { return mbCustomGravity; }
  void SetCustomGravity(const cVector3f& avX) { mvCustomGravity = avX; }
  const cVector3f& GetCustomGravity() const { return mvCustomGravity; }
  // The force gathered for the next step. Pushes by other characters are added after the step
  // that made them, on the stepping thread, never while any character steps.
  void SetForce(const cVector3f& avX) { mvForce = avX; }
  void AddForce(const cVector3f& avX) { mvForce += avX; }
  cVector3f GetForce() const { return mvForce; }
  void SetForceVelocity(const cVector3f& avX) { mvVelocity = avX; }
  void AddForceVelocity(const cVector3f& avX) { mvVelocity += avX; }
  const cVector3f& GetForceVelocity() const { return mvVelocity; }

  // ---- Ground ----
  bool IsOnGround() const { return mlOnGroundCount > 0; }
  int GetOnGroundCount() const { return mlOnGroundCount; }
  void SetMaxOnGroundCount(int alX) { mlMaxOnGroundCount = alX; }
  int GetMaxOnGroundCount() const { return mlMaxOnGroundCount; }
  void SetGroundFriction(float afX) { mfGroundFriction = afX; }
  float GetGroundFriction() const { return mfGroundFriction; }
  void SetAirFriction(float afX) { mfAirFriction = afX; }
  float GetAirFriction() const { return mfAirFriction; }
  // The angles are kept as their cosines.
  void SetGroundAngleMin(float afAngle);
  float GetGroundAngleMin() const;
  void SetMaxNoSlideSlopeAngle(float afAngle);
  float GetMaxNoSlideSlopeAngle() const;
  const cVector3f& GetLastGroundNormal() const { return mvLastGroundNormal; }
  iPhysicsBody* GetGravityAttachedBody() const { return mpGravityAttachedBody; }
  iPhysicsMaterial* GetGravityCollideMaterial() const { return mpGravityCollideMaterial; }
  void SetRotateYawWhenGravityAttached(bool abX) { mbRotateYawWhenGravityAttached = abX; }
  bool GetRotateYawWhenGravityAttached() const { return mbRotateYawWhenGravityAttached; }
  const cVector3f& GetCarriedVelocity() const { return mvCarriedVelocity; }

  // ---- Steps ----
  void SetMaxStepSize(float afX) { mfMaxStepSize = afX; }
  float GetMaxStepSize() const { return mfMaxStepSize; }
  void SetMaxStepSizeInAir(float afX) { mfMaxStepSizeInAir = afX; }
  float GetMaxStepSizeInAir() const { return mfMaxStepSizeInAir; }
  void SetStepClimbSpeed(float afX) { mfStepClimbSpeed = afX; }
  float GetStepClimbSpeed() const { return mfStepClimbSpeed; }
  void SetAccurateClimbing(bool abX) { mbAccurateClimbing = abX; }
  bool GetAccurateClimbing() const { return mbAccurateClimbing; }
  void SetClimbForwardMul(float afX) { mfClimbForwardMul = afX; }
  float GetClimbForwardMul() const { return mfClimbForwardMul; }
  void SetClimbHeightAdd(float afX) { mfClimbHeightAdd = afX; }
  float GetClimbHeightAdd() const { return mfClimbHeightAdd; }
  bool IsClimbing() const { return mbClimbing; }
  void ResetClimbing() { mbClimbing = false; }

  // ---- Collision ----
  void SetTestCollision(bool abX) { mbTestCollision = abX; }
  bool GetTestCollision() const { return mbTestCollision; }
  void SetPhysicsBodyActive(bool abX);
  bool GetPhysicsBodyActive() const { return mbPhysicsBodyActive; }
  void SetCollideFlags(uint32_t alFlags);
  uint32_t GetCollideFlags() const { return mlCollideFlags; }
  void SetCollideCharacter(bool abX) { mbCollideCharacter = abX; }
  bool GetCollideCharacter() const { return mbCollideCharacter; }

  // ---- Pushing ----
  void SetMaxPushMass(float afX) { mfMaxPushMass = afX; }
  float GetMaxPushMass() const { return mfMaxPushMass; }
  void SetMaxPushForce(float afX) { mfMaxPushForce = afX; }
  float GetMaxPushForce() const { return mfMaxPushForce; }
  void SetPushImpulse(float afX) { mfPushImpulse = afX; }
  float GetPushImpulse() const { return mfPushImpulse; }
  void SetPushIn2D(bool abX) { mbPushIn2D = abX; }
  bool GetPushIn2D() const { return mbPushIn2D; }
  void SetCharacterMaxPushMass(float afX) { mfCharacterMaxPushMass = afX; }
  float GetCharacterMaxPushMass() const { return mfCharacterMaxPushMass; }
  void SetCharacterPushForce(float afX) { mfCharacterPushForce = afX; }
  float GetCharacterPushForce() const { return mfCharacterPushForce; }
  void SetCharacterPushIn2D(bool abX) { mbCharacterPushIn2D = abX; }
  bool GetCharacterPushIn2D() const { return mbCharacterPushIn2D; }
  // What another character's step may read of this one while both run: the position, height
  // and mass as the last step (or the last placement) left them. Written only between steps.
  const cVector3f& GetStepStartPosition() const { return mvStepStartPosition; }
  float GetStepStartHeight() const { return mfStepStartHeight; }
  float GetStepStartMass() const { return mfStepStartMass; }

  // ---- Settings kept for scripts only ----
  void SetStickToSlope(bool abX) { mbStickToSlope = abX; }
  bool GetStickToSlope() const { return mbStickToSlope; }
  void SetConstantContactForceMul(float afX) { mfConstantContactForceMul = afX; }
  float GetConstantContactForceMul() const { return mfConstantContactForceMul; }
  void SetVelocityContactForceMul(float afX) { mfVelocityContactForceMul = afX; }
  float GetVelocityContactForceMul() const { return mfVelocityContactForceMul; }
  void SetMaxContactForcePerMassUnit(float afX) { mfMaxContactForcePerMassUnit = afX; }
  float GetMaxContactForcePerMassUnit() const { return mfMaxContactForcePerMassUnit; }

  // ---- Camera (not owned) ----
  void SetCamera(cCamera* apCamera);
  cCamera* GetCamera() const { return mpCamera; }
  void SetCameraPosAdd(const cVector3f& avX);
  const cVector3f& GetCameraPosAdd() const { return mvCameraPosAdd; }
  void SetCameraUseSmoothing(bool abX);
  bool GetCameraUseSmoothing() const { return mbCameraUseSmoothing; }
  void SetCameraSmoothPosNum(int alX) { mlCameraSmoothPosNum = alX; }
  int GetCameraSmoothPosNum() const { return mlCameraSmoothPosNum; }
  void SetCameraUpdateActive(bool abX) { mbCameraUpdateActive = abX; }
  bool GetCameraUpdateActive() const { return mbCameraUpdateActive; }
  void SetUpdateCameraYaw(bool abX) { mbUpdateCameraYaw = abX; }
  bool GetUpdateCameraYaw() const { return mbUpdateCameraYaw; }
  void SetUpdateCameraVelocity(bool abX) { mbUpdateCameraVelocity = abX; }
  bool GetUpdateCameraVelocity() const { return mbUpdateCameraVelocity; }
  // Places the camera at the eye (the top of the standing size) plus the offset.
  void UpdateCamera(float afTimeStep);

  // ---- Entity, kept by id ----
  void SetEntity(iEntity3D* apEntity);
  // Null when there is none or it no longer exists.
  iEntity3D* GetEntity() const;
  void SetEntityOffset(const cMatrixf& a_mtxX);
  const cMatrixf& GetEntityOffset() const { return m_mtxEntityOffset; }
  void SetEntityPostOffset(const cMatrixf& a_mtxX);
  const cMatrixf& GetEntityPostOffset() const { return m_mtxEntityPostOffset; }
  void SetEntityUseSmoothing(bool abX);
  bool GetEntityUseSmoothing() const { return mbEntityUseSmoothing; }
  void SetEntityPitchAmount(float afX) { mfEntityPitchAmount = afX; }
  float GetEntityPitchAmount() const { return mfEntityPitchAmount; }
  void SetEntitySmoothPosNum(int alX) { mlEntitySmoothPosNum = alX; }
  int GetEntitySmoothPosNum() const { return mlEntitySmoothPosNum; }
  void SetUseEntitySmoothYPos(bool abX) { mbEntitySmoothYPos = abX; }
  bool GetUseEntitySmoothYPos() const { return mbEntitySmoothYPos; }
  void SetEntitySmoothYPosNum(int alX) { mlEntitySmoothYPosNum = alX; }
  int GetEntitySmoothYPosNum() const { return mlEntitySmoothYPosNum; }
  void UpdateEntity();

  // Follows the body stood on: its movement (and rotation) while on it, its velocity after.
  void UpdateGravityAttachment();

 protected:
  friend class cCharacterBodyCollideGravity;
  friend class cCharacterBodyCollidePush;

  // Creates the shape and the static solver body of a size; the constructor's sphere rule
  // differs from AddExtraSize's.
  void AddSize(const cVector3f& avSize, bool abSphereWithinTolerance, bool abExtra);
  // The force, which is zeroed.
  cVector3f TakeForce();
  // The snapshot other characters' steps read (see GetStepStartPosition).
  void StoreStepStart();

  tString msName;
  tID mID = tID_Invalid;
  iPhysicsWorld* mpWorld;
  std::unique_ptr<cCharacterBodyCollideGravity> mpCallbackCollideGravity;
  std::unique_ptr<cCharacterBodyCollidePush> mpCallbackCollidePush;
  std::unique_ptr<cCharacterBodyRay> mpRayCallback;
  int mlThreadIdx = 0;

  std::vector<iCollideShape*> mvShapes;
  std::vector<iPhysicsBody*> mvBodies;
  int mlCurrentShapeIdx = 0;
  iCollideShape* mpCurrentShape = nullptr;
  iPhysicsBody* mpCurrentBody = nullptr;
  cVector3f mvSize;

  bool mbActive = true;
  cVector3f mvPosition = cVector3f(0, 0, 0);
  cVector3f mvLastPosition = cVector3f(0, 0, 0);
  float mfPitch = 0;
  float mfYaw = 0;
  float mfRoll = 0;
  cMatrixf m_mtxMove = cMatrixf_Identity;
  // The pitch and yaw bits the turn of m_mtxMove and the directions were last made from.
  uint32_t mlMoveTurnPitchBits = 0;
  uint32_t mlMoveTurnYawBits = 0;
  bool mbMoveTurnValid = false;
  cVector3f mvForward = cVector3f(0, 0, -1);
  cVector3f mvRight = cVector3f(1, 0, 0);
  cVector3f mvUp = cVector3f(0, 1, 0);
  float mfMoveInput[eCharDir_LastEnum] = {0, 0};
  bool mbMoving[eCharDir_LastEnum] = {false, false};
  float mfMoveSpeed[eCharDir_LastEnum] = {0, 0};
  bool mbMovedLastUpdate = false;
  cVector3f mvLastMove = cVector3f(0, 0, 0);
  cVector3f mvVelocity = cVector3f(0, 0, 0);
  int mlOnGroundCount = 0;
  cVector3f mvLastGroundNormal = cVector3f(0, 0, 0);
  bool mbClimbing = false;
  float mfClimbTimer = 0;
  iPhysicsMaterial* mpGravityCollideMaterial = nullptr;
  iPhysicsBody* mpGravityAttachedBody = nullptr;
  iPhysicsBody* mpPrevGravityAttachedBody = nullptr;
  int mlAttachContactCount = 0;
  cMatrixf m_mtxAttachedBody = cMatrixf_Identity;
  // The inverse of m_mtxAttachedBody, made when it is first needed after the matrix changed.
  cMatrixf m_mtxAttachedBodyInverse = cMatrixf_Identity;
  bool mbAttachedBodyInverseValid = false;
  cVector3f mvPlatformVelocity = cVector3f(0, 0, 0);
  cVector3f mvCarriedVelocity = cVector3f(0, 0, 0);

  float mfMass = 1;
  float mfMaxPosMoveSpeed[eCharDir_LastEnum] = {10, 10};
  float mfMaxNegMoveSpeed[eCharDir_LastEnum] = {-10, -10};
  float mfMoveAcc[eCharDir_LastEnum] = {20, 20};
  float mfMoveDeacc[eCharDir_LastEnum] = {20, 20};
  float mfMoveOppositeDirAccMul[eCharDir_LastEnum] = {1, 1};
  bool mbDeaccelerateMoveSpeedInAir = false;
  bool mbDisableDiagSpeedBoost = true;
  bool mbGravityActive = true;
  float mfMaxGravitySpeed = 30;
  bool mbCustomGravity = false;
  cVector3f mvCustomGravity = cVector3f(0, 9.8f, 0);
  float mfGroundFriction = 6;
  float mfAirFriction = 0.3f;
  int mlMaxOnGroundCount = 12;
  float mfGroundAngleMinCos;
  float mfMaxNoSlideSlopeAngleCos;
  float mfMaxStepSize;
  float mfMaxStepSizeInAir;
  float mfStepClimbSpeed = 3.5f;
  float mfClimbForwardMul = 1;
  float mfClimbHeightAdd = 0.01f;
  bool mbAccurateClimbing = false;
  float mfClimbTestInterval = 0.05f;
  bool mbTestCollision = true;
  bool mbPhysicsBodyActive = true;
  uint32_t mlCollideFlags = 0xFFFFFFFFu;
  int mlMinPushStrength = 0;
  float mfMaxPushMass = 0;
  float mfMaxPushForce = 0;
  float mfPushImpulse = 0;
  bool mbPushIn2D = true;
  float mfCharacterMaxPushMass = 0;
  float mfCharacterPushForce = 0;
  bool mbCharacterPushIn2D = true;
  bool mbRotateYawWhenGravityAttached = true;
  bool mbCollideCharacter = true;
  bool mbStickToSlope = true;
  float mfConstantContactForceMul = 16;
  float mfVelocityContactForceMul = 4;
  float mfMaxContactForcePerMassUnit = 250;
  bool mbBuoyancyActive = false;
  float mfBuoyancyDensity = 1;
  cPlanef mBuoyancySurface = cPlanef(0, 1, 0, 0);

  cCamera* mpCamera = nullptr;
  bool mbCameraUpdateActive = true;
  cVector3f mvCameraPosAdd = cVector3f(0, 0, 0);
  bool mbCameraUseSmoothing = true;
  int mlCameraSmoothPosNum = 0;
  std::list<cVector3f> mlstCameraPos;
  bool mbUpdateCameraYaw = true;
  bool mbUpdateCameraVelocity = true;

  tID mEntityID = tID_Invalid;
  eEntityType mEntityType = eEntityType_LastEnum;
  bool mbEntityUseSmoothing = true;
  cMatrixf m_mtxEntityOffset = cMatrixf_Identity;
  cMatrixf m_mtxEntityPostOffset = cMatrixf_Identity;
  float mfEntityPitchAmount = 1;
  int mlEntitySmoothPosNum = 0;
  std::list<cVector3f> mlstEntityPos;
  bool mbEntitySmoothYPos = false;
  int mlEntitySmoothYPosNum = 20;
  std::list<float> mlstEntityYPos;

 private:
  cVector3f mvForce = cVector3f(0, 0, 0);
  cVector3f mvStepStartPosition = cVector3f(0, 0, 0);
  float mfStepStartHeight = 0;
  float mfStepStartMass = 1;
};

}  // namespace vyke
