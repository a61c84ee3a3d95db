#pragma once

// cVerletParticle and iVerletParticleContainer: the point particles of a verlet rope or cloth,
// held by value in their container, which its physics world creates, steps and deletes. The
// container integrates, relaxes length constraints, keeps particles out of the world's bodies
// through ray casts and falls asleep at rest. Everything runs on the thread that steps the
// world; the scene's rope and cloth entities read the particles on that same thread.

#include <memory>
#include <vector>

#include "engine/physics/PhysicsRayCallback.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iPhysicsBody;
class iPhysicsWorld;
class iVerletParticleContainer;

class cVerletParticle : public iScriptableBaseClass {
 public:
  cVerletParticle() = default;
  // At rest at avPos.
  cVerletParticle(iVerletParticleContainer* apContainer, const cVector3f& avPos, float afInvMass)
      : mpContainer(apContainer), mvPosition(avPos), mvPrevPosition(avPos), mvSmoothPosition(avPos),
        mfInvMass(afInvMass) {}

  tString GetScriptableClassName() const override { return "cVerletParticle"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // Wakes a sleeping container; abSetPrevPos also stops the particle.
  void SetPosition(const cVector3f& avPos, bool abSetPrevPos = false);
  void AddPosition(const cVector3f& avAdd, bool abSetPrevPos = false) { SetPosition(mvPosition + avAdd, abSetPrevPos); }
  const cVector3f& GetPosition() const { return mvPosition; }
  void SetPrevPosition(const cVector3f& avPos) { mvPrevPosition = avPos; }
  const cVector3f& GetPrevPosition() const { return mvPrevPosition; }
  // Where the particle is drawn: its position, or the position the rope's end bodies give it.
  void SetSmoothPosition(const cVector3f& avPos) { mvSmoothPosition = avPos; }
  const cVector3f& GetSmoothPosition() const { return mvSmoothPosition; }
  // 0 makes the particle immovable by forces and gravity.
  void SetInvMass(float afInvMass) { mfInvMass = afInvMass; }
  float GetInvMass() const { return mfInvMass; }
  void AddForce(const cVector3f& avForce) { mvForce += avForce; }
  const cVector3f& GetForce() const { return mvForce; }

  // One verlet step with the container's damping and gravity; clears the force.
  void Integrate(float afTimeStep);

  void SetContainer(iVerletParticleContainer* apContainer) { mpContainer = apContainer; }

 private:
  // The constraints move particles without waking their container.
  friend class iVerletParticleContainer;
  iVerletParticleContainer* mpContainer = nullptr;
  cVector3f mvPosition = cVector3f(0, 0, 0);
  cVector3f mvPrevPosition = cVector3f(0, 0, 0);
  cVector3f mvSmoothPosition = cVector3f(0, 0, 0);
  cVector3f mvForce = cVector3f(0, 0, 0);
  float mfInvMass = 1;
};

// The one ray callback of a container: keeps the nearest hit of a cast.
class cVerletParticleRayCallback : public iPhysicsRayCallback {
 public:
  explicit cVerletParticleRayCallback(iVerletParticleContainer* apContainer) : mpContainer(apContainer) {}
  void Reset() {
    mfMinDist = 9999999.0f;
    mbHit = false;
  }
  bool BeforeIntersect(iPhysicsBody* apBody) override;
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

  bool mbHit = false;
  cVector3f mvHitPos = cVector3f(0, 0, 0);
  cVector3f mvHitNormal = cVector3f(0, 0, 0);
  cVector3f mvHitBodyVelocity = cVector3f(0, 0, 0);
  float mfMinDist = 9999999.0f;

 private:
  iVerletParticleContainer* mpContainer;
};

class iVerletParticleContainer : public iScriptableBaseClass {
 public:
  // The gravity is the world's at construction; a container without a world has none.
  iVerletParticleContainer(const tString& asName, iPhysicsWorld* apWorld);
  ~iVerletParticleContainer() override;
  iVerletParticleContainer(const iVerletParticleContainer&) = delete;
  iVerletParticleContainer& operator=(const iVerletParticleContainer&) = delete;

  tString GetScriptableClassName() const override { return "iVerletParticleContainer"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // The registered members, then the particles as the class array "mvParticles".
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Fills the particles there are (never changes their count) and wakes the container.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // ---- What ropes and cloth answer for themselves ----
  virtual void RemoveAttachedBody(iPhysicsBody* apBody, bool abRemoveContainerFromBody) = 0;
  virtual bool CanCollideWithBody(iPhysicsBody* apBody) = 0;
  virtual bool CanSleep() = 0;
  virtual bool NeedsWakeUp() = 0;
  virtual void OnSleepingChanged(bool abSleeping) = 0;

  const tString& GetName() const { return msName; }
  iPhysicsWorld* GetPhysicsWorld() const { return mpWorld; }
  int GetUniqueID() const { return mlUniqueID; }
  void SetUniqueID(int alX) { mlUniqueID = alX; }
  void SetActive(bool abX) { mbActive = abX; }
  bool GetActive() const { return mbActive; }
  void SetGravityForce(const cVector3f& avX) { mvGravityForce = avX; }
  const cVector3f& GetGravityForce() const { return mvGravityForce; }
  // Clamped to [0, 1]: the fraction of the velocity lost every step.
  void SetDamping(float afX);
  float GetDamping() const { return mfDamping; }
  float GetDampingMul() const { return mfDampingMul; }
  // A new radius wakes the container.
  void SetParticleRadius(float afX);
  float GetParticleRadius() const { return mfParticleRadius; }
  void SetSlideAmount(float afX) { mfSlideAmount = afX; }
  float GetSlideAmount() const { return mfSlideAmount; }
  void SetCollide(bool abX) { mbCollide = abX; }
  bool GetCollide() const { return mbCollide; }
  void SetSleeping(bool abX);
  bool GetSleeping() const { return mbSleeping; }

  int GetParticleNum() const { return static_cast<int>(mvParticles.size()); }
  // Null outside 0 .. count - 1.
  cVerletParticle* GetParticle(int alIdx) {
    if (alIdx < 0 || alIdx >= GetParticleNum()) return nullptr;
    return &mvParticles[static_cast<size_t>(alIdx)];
  }
  // Raised by every update in which the container is awake, so drawings rebuild only then.
  int GetUpdateCount() const { return mlUpdateCount; }
  void IncUpdateCount() { ++mlUpdateCount; }

  // ---- Constraints: move the two particles along the line between them ----
  void UpdateLengthConstraint(cVerletParticle* apP1, cVerletParticle* apP2, float afLength);
  void UpdateLengthConstraint(cVerletParticle* apP1, cVerletParticle* apP2, float afLength, float afStiffness);
  // Idle while the distance lies within [min, max].
  void UpdateLengthConstraint(cVerletParticle* apP1, cVerletParticle* apP2, float afMinLength, float afMaxLength,
                              float afStiffness);
  // Moves only the second particle.
  void UpdateLengthConstraintStretch(cVerletParticle* apP1, cVerletParticle* apP2, float afLength, float afStiffness);
  // Casts the particle's movement since avPrevPos through the world and puts it in front of the
  // nearest hit.
  void UpdateParticleCollisionConstraint(cVerletParticle* apPart, const cVector3f& avPrevPos, float afRadius);

  // First in each update: wakes, counts the time awake and falls asleep at rest. False when
  // the container sleeps and the update stops.
  bool UpdateSleeping(float afTimeStep);

  // Wakes the container (as moving a particle does).
  void WakeUp();

  // Tuning of the rest test.
  static constexpr float kMinTimeBeforeSleep = 1.0f / 3.0f;
  static constexpr float kSleepMoveSqrThreshold = 0.0015f * 0.0015f;
  static constexpr int kSleepCountNeeded = 3;

 protected:
  // The two halves of loading: the registered members (made safe for the steps), then the
  // particles that exist, and a wake-up.
  void LoadContainerVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel);
  void LoadParticles(cSavedClassData* apData);
  void MoveAlongLine(cVerletParticle* apP1, cVerletParticle* apP2, float afExcess, float afStiffness);
  cVerletParticleRayCallback* GetRayCallback() const { return mpRayCallback.get(); }

  tString msName;
  iPhysicsWorld* mpWorld;
  bool mbActive = true;
  int mlUniqueID = -1;
  std::unique_ptr<cVerletParticleRayCallback> mpRayCallback;
  std::vector<cVerletParticle> mvParticles;
  bool mbCollide = true;
  bool mbSleeping = false;
  float mfSleepTimeCount = 0;
  float mfMinTimeBeforeSleep = kMinTimeBeforeSleep;
  float mfSleepMoveSqrThreshold = kSleepMoveSqrThreshold;
  int mlSleepCount = 0;
  int mlSleepCountNeeded = kSleepCountNeeded;
  cVector3f mvGravityForce = cVector3f(0, 0, 0);
  float mfDamping = 0.001f;
  float mfDampingMul = 0.999f;
  float mfParticleRadius = 0.05f;
  float mfSlideAmount = 0.3f;
  int mlUpdateCount = 0;
};

}  // namespace vyke
