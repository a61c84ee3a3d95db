// The rope's length motor: the motor proper and the automatic move, and the motor sound.

#include <cmath>

#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

// An unchanged value returns at once, so the wake-up happens only when the motor really goes on.
// The automatic speed is cleared because UpdateMotor lets the motor go first: once it has
// finished, an automatic move starts again from rest.
void iPhysicsRope::SetMotorActive(bool abX) {
  if (abX == mbMotorActive) return;
  mbMotorActive = abX;
  if (abX) {
    mfAutoMoveSpeed = 0;
    SetSleeping(false);
  }
}

void iPhysicsRope::SetAutoMoveActive(bool abX) {
  mbAutoMoveActive = abX;
  if (abX) SetSleeping(false);
}

// The motor's speed is proportional to the remaining distance and then clamped. With length 5,
// wanted length 8, multiplier 1, maximum 1 and a step of 0.02, the speed 3 becomes 1 and the new
// length is 5.02.
void iPhysicsRope::UpdateMotor(float afTimeStep) {
  const float fLength = mfTotalLength;
  float fSpeed = 0;
  float fNewLength = fLength;
  if (mbMotorActive) {
    fSpeed = (mfMotorWantedLength - fLength) * mfMotorSpeedMul;
    if (fSpeed > mfMotorMaxSpeed) fSpeed = mfMotorMaxSpeed;
    if (fSpeed < mfMotorMinSpeed) fSpeed = mfMotorMinSpeed;
    fNewLength = fLength + fSpeed * afTimeStep;
    // Close enough counts as done: the motor switches itself off, but this step's length still
    // applies. The next step then reports speed 0, which fades the sound.
    if (std::fabs(mfMotorWantedLength - fNewLength) < 0.02f) mbMotorActive = false;
  } else if (mbAutoMoveActive) {
    mfAutoMoveSpeed += afTimeStep * mfAutoMoveAcc;
    if (mfAutoMoveSpeed > mfAutoMoveMaxSpeed) mfAutoMoveSpeed = mfAutoMoveMaxSpeed;
    if (mfAutoMoveSpeed < -mfAutoMoveMaxSpeed) mfAutoMoveSpeed = -mfAutoMoveMaxSpeed;
    fNewLength = fLength + afTimeStep * mfAutoMoveSpeed;
    // At a limit the speed drops to 0, so a reversed acceleration takes effect at once instead of
    // first using up old speed.
    if (fNewLength > mfMaxTotalLength) {
      fNewLength = mfMaxTotalLength;
      mfAutoMoveSpeed = 0;
    }
    if (fNewLength < mfMinTotalLength) {
      fNewLength = mfMinTotalLength;
      mfAutoMoveSpeed = 0;
    }
    fSpeed = mfAutoMoveSpeed;
  }
  if (fNewLength != fLength) {
    // RebuildSegments reads mfTotalLength, so it is set first and put back if refused. A NaN
    // length also gets here, as it compares unequal to everything. With segments of 0.5, lengths
    // up to 50000 pass.
    const float fPrev = mfTotalLength;
    mfTotalLength = fNewLength;
    // Speeds and limits set by scripts could ask for more particles than a rope may have.
    if (!std::isfinite(fNewLength) || static_cast<double>(fNewLength) / (mfSegmentLength > 0 ? mfSegmentLength : 1) >
                                          static_cast<double>(kMaxParticles)) {
      mfTotalLength = fPrev;
      mbMotorActive = false;
      mbAutoMoveActive = false;
      Error(eLogLabel_Physics, "Motor of rope '%s' stopped: a length of %f is more than the rope can hold\n",
            msName.c_str(), fNewLength);
    } else {
      RebuildSegments();
      SetSleeping(false);
    }
  }
  UpdateMotorSound(fSpeed);
}

void iPhysicsRope::UpdateMotorSound(float afSpeed) {
  if (mpMotorSoundEntity == nullptr && afSpeed == 0) return;
  cWorld* pWorld = mpWorld ? mpWorld->GetWorld() : nullptr;
  cSound* pSound = pWorld ? pWorld->GetSound() : nullptr;
  cSoundHandler* pHandler = pSound ? pSound->GetSoundHandler() : nullptr;
  // Without a scene world and its sound handler there is nothing to play or fade.
  if (pHandler == nullptr || pHandler->GetSilent()) return;

  // The scene world may have dropped the sound by itself, so the pointer is checked with its
  // creation id before use.
  if (mpMotorSoundEntity && !pWorld->SoundEntityExists(mpMotorSoundEntity, mlMotorSoundEntityID)) {
    mpMotorSoundEntity = nullptr;
    mlMotorSoundEntityID = -1;
  }
  // Two thresholds stop the sound from flickering: with the defaults, a speed of 0.07 keeps a
  // playing sound going but does not start one.
  const float fAbsSpeed = std::fabs(afSpeed);
  if (mpMotorSoundEntity && fAbsSpeed < mfMotorSoundStopSpeed) {
    mpMotorSoundEntity->FadeOut(10);
    mpMotorSoundEntity = nullptr;
    mlMotorSoundEntityID = -1;
    return;
  }
  if (msMotorSound.empty() || mpMotorSoundEntity || fAbsSpeed <= mfMotorSoundStartSpeed) return;

  cSoundEntity* pEntity = pWorld->CreateSoundEntity(msName + "_MotorSound", msMotorSound, true);
  if (pEntity == nullptr) return;
  mpMotorSoundEntity = pEntity;
  mlMotorSoundEntityID = pEntity->GetCreationID();
  pEntity->SetScriptableIsSaved(false);
  if (cVerletParticle* pStart = GetStartParticle()) pEntity->SetPosition(pStart->GetPosition());
  pEntity->FadeIn(5);
}

}  // namespace vyke
