#pragma once

// iPhysicsRope: a chain of verlet particles of a physics world, which creates, steps and
// deletes it; a rope entity draws it. The first particle is fixed at the rope's start, the last
// hangs free; either end can follow a body, which the rope pulls towards its end particle. The
// total length is split into segments; a new length inserts or removes particles at the start.
// A length motor winds it in and out with a looping sound of the scene world (only referred to,
// with its creation id).

#include <array>

#include "engine/physics/PidController.h"
#include "engine/physics/VerletParticle.h"

namespace vyke {

class cSoundEntity;
class iLowLevelGraphics;

class iPhysicsRope : public iVerletParticleContainer {
 public:
  // Two particles: an immovable one at the start and a free one at the end.
  iPhysicsRope(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avStartPos, const cVector3f& avEndPos);
  ~iPhysicsRope() override;

  tString GetScriptableClassName() const override { return "iPhysicsRope"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Rebuilds the particles for the loaded lengths.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void RemoveAttachedBody(iPhysicsBody* apBody, bool abRemoveContainerFromBody) override;
  bool CanCollideWithBody(iPhysicsBody* apBody) override;
  bool CanSleep() override;
  bool NeedsWakeUp() override;
  void OnSleepingChanged(bool abSleeping) override;

  // One step of the world.
  void Update(float afTimeStep);
  // One relaxation pass: the segment lengths, then the collisions.
  void UpdateConstraints();
  // Smooth positions end exactly at the bodies' current attachment points.
  virtual void UpdateSmoothPositions();
  void RenderDebug(iLowLevelGraphics* apLowLevel);

  void SetPhysicsActive(bool abX) { mbPhysicsActive = abX; }
  bool GetPhysicsActive() const { return mbPhysicsActive; }
  cVerletParticle* GetStartParticle() { return mvParticles.empty() ? nullptr : &mvParticles.front(); }
  cVerletParticle* GetEndParticle() { return mvParticles.empty() ? nullptr : &mvParticles.back(); }

  // A null body is refused (logged); RemoveAttachedBody detaches.
  void SetAttachedStartBody(iPhysicsBody* apBody) { SetAttachedBody(0, apBody); }
  void SetAttachedEndBody(iPhysicsBody* apBody) { SetAttachedBody(1, apBody); }
  iPhysicsBody* GetAttachedStartBody() const { return mvAttachments[0].mpBody; }
  iPhysicsBody* GetAttachedEndBody() const { return mvAttachments[1].mpBody; }
  // The attachment point in the body's frame.
  const cVector3f& GetAttachmentPoint(int alEnd) const { return mvAttachments[alEnd == 0 ? 0 : 1].mvLocalPoint; }

  // Not clamped to the minimum and maximum (those bound only the automatic move).
  void SetTotalLength(float afX);
  float GetTotalLength() const { return mfTotalLength; }
  void SetMinTotalLength(float afX) { mfMinTotalLength = afX; }
  float GetMinTotalLength() const { return mfMinTotalLength; }
  void SetMaxTotalLength(float afX) { mfMaxTotalLength = afX; }
  float GetMaxTotalLength() const { return mfMaxTotalLength; }
  // Negative values are ignored; 0 makes the rope one segment.
  void SetSegmentLength(float afX);
  float GetSegmentLength() const { return mfSegmentLength; }
  float GetFirstSegmentLength() const { return mfFirstSegmentLength; }
  // Counts outside 0 to kMaxIterations are refused (logged).
  void SetMaxIterations(int alX);
  int GetMaxIterations() const { return mlMaxIterations; }
  void SetStrength(float afX) { mfStrength = afX; }
  float GetStrength() const { return mfStrength; }
  void SetStiffness(float afX) { mfStiffness = afX; }
  float GetStiffness() const { return mfStiffness; }
  void SetCollideAttachments(bool abX) { mbCollideAttachments = abX; }
  bool GetCollideAttachments() const { return mbCollideAttachments; }

  // ---- Length motor ----
  void SetMotorActive(bool abX);
  bool GetMotorActive() const { return mbMotorActive; }
  void SetAutoMoveActive(bool abX);
  bool GetAutoMoveActive() const { return mbAutoMoveActive; }
  void SetMotorWantedLength(float afX) { mfMotorWantedLength = afX; }
  float GetMotorWantedLength() const { return mfMotorWantedLength; }
  void SetMotorSpeedMul(float afX) { mfMotorSpeedMul = afX; }
  float GetMotorSpeedMul() const { return mfMotorSpeedMul; }
  void SetMotorMaxSpeed(float afX) { mfMotorMaxSpeed = afX; }
  float GetMotorMaxSpeed() const { return mfMotorMaxSpeed; }
  void SetMotorMinSpeed(float afX) { mfMotorMinSpeed = afX; }
  float GetMotorMinSpeed() const { return mfMotorMinSpeed; }
  void SetMotorSound(const tString& asSound) { msMotorSound = asSound; }
  const tString& GetMotorSound() const { return msMotorSound; }
  void SetMotorSoundStartSpeed(float afX) { mfMotorSoundStartSpeed = afX; }
  float GetMotorSoundStartSpeed() const { return mfMotorSoundStartSpeed; }
  void SetMotorSoundStopSpeed(float afX) { mfMotorSoundStopSpeed = afX; }
  float GetMotorSoundStopSpeed() const { return mfMotorSoundStopSpeed; }
  void SetAutoMoveAcc(float afX) { mfAutoMoveAcc = afX; }
  float GetAutoMoveAcc() const { return mfAutoMoveAcc; }
  void SetAutoMoveMaxSpeed(float afX) { mfAutoMoveMaxSpeed = afX; }
  float GetAutoMoveMaxSpeed() const { return mfAutoMoveMaxSpeed; }
  void SetAutoMoveSpeed(float afX) { mfAutoMoveSpeed = afX; }
  float GetAutoMoveSpeed() const { return mfAutoMoveSpeed; }
  // The playing motor sound; null when none.
  cSoundEntity* GetMotorSoundEntity() const { return mpMotorSoundEntity; }

  // Splits the total length into segments again; particles come and go at the start.
  void RebuildSegments();
  // Drives the total length (motor or automatic move) and its sound; part of Update.
  void UpdateMotor(float afTimeStep);

  // Limits of what a script can ask for: particle counts beyond this are refused.
  static constexpr int kMaxParticles = 100000;
  static constexpr int kMaxIterations = 1000;

 private:
  struct cAttachment {
    iPhysicsBody* mpBody = nullptr;
    cVector3f mvLocalPoint = cVector3f(0, 0, 0);
  };

  void SetAttachedBody(int alEnd, iPhysicsBody* apBody);
  cVerletParticle* EndParticle(int alEnd) { return alEnd == 0 ? GetStartParticle() : GetEndParticle(); }
  void UpdateAttachedParticles();
  void ApplyForcesToAttachedBodies(float afTimeStep);
  void UpdateMotorSound(float afSpeed);

  std::array<cPidControllerVec3, 2> mvAttachPidControllers;
  std::array<cAttachment, 2> mvAttachments;
  bool mbPhysicsActive = true;
  bool mbCollideAttachments = false;

  bool mbMotorActive = false;
  float mfMotorWantedLength;
  float mfMotorSpeedMul = 1;
  float mfMotorMinSpeed = -1;
  float mfMotorMaxSpeed = 1;
  tString msMotorSound;
  float mfMotorSoundStartSpeed = 0.1f;
  float mfMotorSoundStopSpeed = 0.05f;
  cSoundEntity* mpMotorSoundEntity = nullptr;
  int mlMotorSoundEntityID = -1;
  bool mbAutoMoveActive = false;
  float mfAutoMoveAcc = 1;
  float mfAutoMoveMaxSpeed = 1;
  float mfAutoMoveSpeed = 0;

  float mfTotalLength;
  float mfMinTotalLength;
  float mfMaxTotalLength;
  float mfSegmentLength = 0;
  float mfFirstSegmentLength;
  int mlMaxIterations = 3;
  float mfStrength = 100;
  float mfStiffness = 1;
  bool mbHasBeenUpdated = false;
};

}  // namespace vyke
