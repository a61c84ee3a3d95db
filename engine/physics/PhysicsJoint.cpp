/*
 * Keeps a joint's pivot and pin attached to the parent body and turns limit hits, movement and
 * breaking into callbacks, controller changes and sounds. The constructor registers the joint with
 * its bodies and stores pivot and pin in the parent's space; UpdateAfterSimulate brings them back
 * to world space after each step, then handles the limit flags and the move sound. A latch shared
 * by both limits keeps one contact from being reported again and again. The ball, hinge and slider
 * kinds at the end add their limits to the saved state.
 */
#include "engine/physics/PhysicsJoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// A move sound started needs this many steps above the threshold before it (the fourth starts it).
constexpr int kMoveSoundStartSteps = 3;
}  // namespace

// Pivot and pin come in world space. Without a parent the local copies simply equal them, and
// without a world the child's is used.
iPhysicsJoint::iPhysicsJoint(ePhysicsJointType aType, const tString& asName, const cVector3f& avPivot,
                             const cVector3f& avPin, iPhysicsBody* apParent, iPhysicsBody* apChild,
                             iPhysicsWorld* apWorld)
    : mType(aType),
      msName(asName),
      mpParent(apParent),
      mpChild(apChild),
      mpWorld(apWorld ? apWorld : (apChild ? apChild->GetPhysicsWorld() : nullptr)),
      mvPinDir(avPin),
      mvPivotPoint(avPivot),
      mvStartPivotPoint(avPivot),
      mvLocalPivot(avPivot),
      mvLocalPinDir(avPin),
      mvStartPinDir(avPin) {
  if (mpParent) {
    m_mtxParentBodySetup = mpParent->GetLocalMatrix();
    // The pin is a direction, so only the 3x3 part is applied to it. For an unrotated parent at
    // (1,0,0), a pivot at (3,0,0) becomes the local (2,0,0).
    const cMatrixf mtxInv = cMath::MatrixInverse(m_mtxParentBodySetup);
    mvLocalPivot = cMath::MatrixMul(mtxInv, avPivot);
    mvLocalPinDir = cMath::MatrixMul3x3(mtxInv, avPin);
    mpParent->AddJoint(this);
  }
  if (mpChild) {
    m_mtxChildBodySetup = mpChild->GetLocalMatrix();
    // A joint with the same body on both ends is registered only once.
    if (mpChild != mpParent) mpChild->AddJoint(this);
  }
}

iPhysicsJoint::~iPhysicsJoint() {
  if (mbAutoDeleteCallback) delete mpCallback;
  // The joint's controllers drive this joint only; they go with it. The world takes each out of
  // every joint's map as it destroys it, this one's included, hence the copy.
  if (mpWorld) {
    const std::map<tString, iPhysicsController*> mapControllers = mmapControllers;
    for (const auto& entry : mapControllers) mpWorld->DestroyController(entry.second);
  }
  // Without a world the loop above didn't run, so the entries are dropped here and the controllers
  // are left alone.
  mmapControllers.clear();
  if (mpChild) mpChild->RemoveJoint(this);
  if (mpParent) mpParent->RemoveJoint(this);
  cWorld* pWorld = mpWorld ? mpWorld->GetWorld() : nullptr;
  // The entity may have ended on its own, so pointer and creation ID are checked together before
  // it is destroyed; a world that is being destroyed is left to deal with its own.
  if (mpMoveSoundEntity && pWorld && !mpWorld->IsBeingDestroyed() &&
      pWorld->SoundEntityExists(mpMoveSoundEntity, mlMoveSoundEntityID))
    pWorld->DestroySoundEntity(mpMoveSoundEntity);
}

// Pointer and ID have to change together, since the ID is what tells a living entity from one that
// is gone. Go through this method rather than setting the pointer.
void iPhysicsJoint::SetMoveSoundEntity(cSoundEntity* apEntity) {
  mpMoveSoundEntity = apEntity;
  mlMoveSoundEntityID = apEntity ? apEntity->GetCreationID() : -1;
}

// Counts calls in a row that find the value near either limit, then has the child's velocities
// reset on each further one. With mlLimitAutoSleepNumSteps at 10, the first ten calls only count
// and the eleventh acts.
void iPhysicsJoint::CheckLimitAutoSleep(float afMin, float afMax, float afValue) {
  if (!mbLimitAutoSleep) return;
  // Away from both limits the count starts over, so a short touch never adds up with a later one.
  if (std::fabs(afMax - afValue) >= mfLimitAutoSleepDist && std::fabs(afMin - afValue) >= mfLimitAutoSleepDist) {
    mlLimitStepCount = 0;
  } else if (mlLimitStepCount < mlLimitAutoSleepNumSteps) {
    ++mlLimitStepCount;
  } else if (mpChild) {
    mpChild->SetResetVelocities(true);
  }
}

// Returns false when there was nothing to update: no child, or both bodies disabled and no move
// sound playing.
bool iPhysicsJoint::UpdateAfterSimulate() {
  // Done first, so that everything below works with the state after the reset.
  if (mbResetPending) {
    ResetPosition();
    mbResetPending = false;
  }
  // A joint whose child was destroyed while the parent lives does nothing more.
  if (mpChild == nullptr) return false;
  const bool bParentEnabled = mpParent && mpParent->GetEnabled();
  // A playing move sound keeps the update going, as UpdateMoveSound has to see the speed drop to
  // stop it. Limit flags stay raised when this returns early.
  if (!bParentEnabled && !mpChild->GetEnabled() && mpMoveSoundEntity == nullptr) return false;

  if (mpParent) {
    const cMatrixf& mtxParent = mpParent->GetLocalMatrix();
    // Recomputed from the local values each time instead of being moved along, so no error builds
    // up.
    mvPivotPoint = cMath::MatrixMul(mtxParent, mvLocalPivot);
    mvPinDir = cMath::MatrixMul3x3(mtxParent, mvLocalPinDir);
  }

  // PlayLimitSound sets the latch, so the callback and the controllers have to come before it or
  // they would never be told. With both flags raised in one step, the minimum sets the latch and
  // the maximum is only cleared.
  if (mbMinLimitHit) {
    if (!mbLimitLatch && mpCallback) mpCallback->OnMinLimit(this);
    if (!mbLimitLatch) OnLimitControllers(ePhysicsControllerEnd_OnMin);
    PlayLimitSound(msMinLimitSound, mfMinLimitMinSpeed);
    mbMinLimitHit = false;
  }
  if (mbMaxLimitHit) {
    if (!mbLimitLatch && mpCallback) mpCallback->OnMaxLimit(this);
    if (!mbLimitLatch) OnLimitControllers(ePhysicsControllerEnd_OnMax);
    PlayLimitSound(msMaxLimitSound, mfMaxLimitMinSpeed);
    mbMaxLimitHit = false;
  }
  UpdateMoveSound();
  return true;
}

// Starts, updates and stops one looping-in-time sound by the speed between child and parent.
void iPhysicsJoint::UpdateMoveSound() {
  cWorld* pWorld = mpWorld ? mpWorld->GetWorld() : nullptr;
  if (pWorld == nullptr || msMoveSound.empty()) return;
  cSound* pSound = pWorld->GetSound();
  if (pSound && pSound->GetSoundHandler() && pSound->GetSoundHandler()->GetSilent()) return;

  cVector3f vVel = mMoveSpeedType == ePhysicsJointSpeed_Linear ? mpChild->GetLinearVelocity()
                                                               : mpChild->GetAngularVelocity();
  if (mpParent)
    vVel -= mMoveSpeedType == ePhysicsJointSpeed_Linear ? mpParent->GetLinearVelocity()
                                                        : mpParent->GetAngularVelocity();
  // Bodies that did not move make no sound, whatever the solver reports.
  if (mpChild->GetLocalMatrix() == m_mtxPrevChild && (mpParent == nullptr || mpParent->GetLocalMatrix() == m_mtxPrevParent))
    vVel = cVector3f(0, 0, 0);
  // Stored after the comparison above; the other way round every step would look unmoved.
  m_mtxPrevChild = mpChild->GetLocalMatrix();
  if (mpParent) m_mtxPrevParent = mpParent->GetLocalMatrix();

  const float fSpeed = vVel.Length();
  // Forgets an entity that has ended by itself, so that a new one can be started below.
  if (mpMoveSoundEntity && !pWorld->SoundEntityExists(mpMoveSoundEntity, mlMoveSoundEntityID))
    SetMoveSoundEntity(nullptr);

  if (mpMoveSoundEntity) {
    // Stops lower than it starts, so a speed wavering around the threshold doesn't cut the sound
    // in and out. With mfMinMoveSpeed 0.5 it starts above 0.5 and stops at 0.3; the stop speed
    // never goes below 0.1.
    if (fSpeed > std::max(mfMinMoveSpeed - 0.2f, 0.1f)) {
      mpMoveSoundEntity->SetParam(0, fSpeed);
      mpMoveSoundEntity->SetPosition(mvPivotPoint);
    } else {
      mpMoveSoundEntity->Stop(true);
      SetMoveSoundEntity(nullptr);
    }
    return;
  }
  // One slow step throws away the steps counted so far, so a start needs an unbroken run.
  if (fSpeed <= mfMinMoveSpeed) {
    mlMoveSoundStartCount = 0;
    return;
  }
  if (mlMoveSoundStartCount < kMoveSoundStartSteps) {
    ++mlMoveSoundStartCount;
    return;
  }
  // Cleared before the sound is made, so if creation fails the next try waits for a new run of
  // steps instead of coming every step.
  mlMoveSoundStartCount = 0;
  cSoundEntity* pEntity = pWorld->CreateSoundEntity("MoveSound", msMoveSound, true);
  if (pEntity == nullptr) return;
  SetMoveSoundEntity(pEntity);
  pEntity->SetScriptableIsSaved(false);
  pEntity->SetParam(0, fSpeed);
  pEntity->SetPosition(mvPivotPoint);
}

void iPhysicsJoint::AddController(iPhysicsController* apController) {
  // A second controller with the same name takes over the entry, and the first can then no longer
  // be found or ended through this joint.
  if (apController) mmapControllers[apController->GetName()] = apController;
}

void iPhysicsJoint::RemoveController(iPhysicsController* apController) {
  // Matches by pointer, not by name, so removing a controller that was replaced leaves the newer
  // one of that name in place.
  std::erase_if(mmapControllers, [apController](const auto& aEntry) { return aEntry.second == apController; });
}

iPhysicsController* iPhysicsJoint::GetController(const tString& asName) const {
  auto it = mmapControllers.find(asName);
  return it == mmapControllers.end() ? nullptr : it->second;
}

void iPhysicsJoint::OnLimitControllers(int alEndType) {
  // Gather first: switching one on may be seen by a later one in the same table.
  std::vector<iPhysicsController*> vEnding;
  // Say A and B both end on the minimum and A names B as next. Only A is active and gathered, so B
  // is switched on and stays on; in a single pass B would be ended at once.
  for (const auto& entry : mmapControllers)
    if (entry.second->IsActive() && entry.second->GetEndType() == alEndType) vEnding.push_back(entry.second);
  for (iPhysicsController* pController : vEnding) {
    // Switched off before the next is switched on, so a controller that names itself restarts with
    // a cleared PID history.
    pController->SetActive(false);
    iPhysicsController* pNext = GetController(pController->GetNextController());
    if (pNext)
      pNext->SetActive(true);
    else
      Warning("Controller '%s' does not exist in joint '%s'\n",
              pController->GetNextController().c_str(), msName.c_str());
  }
}

// Plays the sound at the child's position if the two bodies' relative linear speed is high enough,
// then sets the latch.
void iPhysicsJoint::PlayLimitSound(const tString& asSound, float afMinSpeed) {
  cWorld* pWorld = mpWorld ? mpWorld->GetWorld() : nullptr;
  if (pWorld && !asSound.empty() && mpChild) {
    cVector3f vVel = mpChild->GetLinearVelocity();
    if (mpParent) vVel -= mpParent->GetLinearVelocity();
    const float fSpeed = vVel.Length();
    if (fSpeed >= afMinSpeed && !mbLimitLatch) {
      cSoundEntity* pSound = pWorld->CreateSoundEntity("LimitSound", asSound, true);
      if (pSound) {
        pSound->SetScriptableIsSaved(false);
        pSound->SetPosition(mpChild->GetLocalMatrix().GetTranslation());
        pSound->SetParam(0, fSpeed);
      }
    }
  }
  // Set even when no sound was played, because UpdateAfterSimulate also uses it to hold back the
  // callback and the controllers.
  mbLimitLatch = true;
}

// Tells whether the joint is to break, playing the break sound if so. It doesn't remove the joint
// or remember the answer, so another call that succeeds plays the sound again.
bool iPhysicsJoint::CheckBreakage() {
  if (!mbBreakable) return false;
  // A joint already marked broken skips the force test; otherwise a force equal to mfBreakForce is
  // enough.
  if (!mbBroken && GetForceSize() < mfBreakForce) return false;
  cWorld* pWorld = mpWorld ? mpWorld->GetWorld() : nullptr;
  if (!msBreakSound.empty() && pWorld) {
    cSoundEntity* pSound = pWorld->CreateSoundEntity("BreakSound", msBreakSound, true);
    if (pSound) {
      pSound->SetScriptableIsSaved(false);
      pSound->SetPosition(mvPivotPoint);
    }
  }
  return true;
}

// ---- Saved state ----

void iPhysicsJoint::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  // Offsets are counted from the iScriptableBaseClass part of the object, so they hold even if
  // that part doesn't lie at its start.
  const char* pBase = reinterpret_cast<const char*>(static_cast<const iScriptableBaseClass*>(this));
  auto add = [&](const char* asName, const void* apMember, size_t alSize, int alType) {
    const size_t lOffset = static_cast<size_t>(static_cast<const char*>(apMember) - pBase);
    alstMemberVars.emplace_back(sClass, asName, alLevel, lOffset, alSize, alType);
  };
  add("msName", &msName, sizeof(tString), eSavedVarType_String);
  add("mID", &mID, sizeof(tID), eSavedVarType_ID);
  add("m_mtxParentBodySetup", &m_mtxParentBodySetup, sizeof(cMatrixf), eSavedVarType_Matrixf);
  add("m_mtxChildBodySetup", &m_mtxChildBodySetup, sizeof(cMatrixf), eSavedVarType_Matrixf);
  add("mvPinDir", &mvPinDir, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mvPivotPoint", &mvPivotPoint, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mvStartPivotPoint", &mvStartPivotPoint, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mvLocalPivot", &mvLocalPivot, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mvLocalPinDir", &mvLocalPinDir, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mvStartPinDir", &mvStartPinDir, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mbStickyMinLimit", &mbStickyMinLimit, sizeof(bool), eSavedVarType_Bool);
  add("mbStickyMaxLimit", &mbStickyMaxLimit, sizeof(bool), eSavedVarType_Bool);
  add("m_mtxPrevChild", &m_mtxPrevChild, sizeof(cMatrixf), eSavedVarType_Matrixf);
  add("m_mtxPrevParent", &m_mtxPrevParent, sizeof(cMatrixf), eSavedVarType_Matrixf);
  add("mfMinMoveSpeed", &mfMinMoveSpeed, sizeof(float), eSavedVarType_Float);
  add("mbBreakable", &mbBreakable, sizeof(bool), eSavedVarType_Bool);
  add("mfBreakForce", &mfBreakForce, sizeof(float), eSavedVarType_Float);
  add("mbBroken", &mbBroken, sizeof(bool), eSavedVarType_Bool);
  add("mbLimitAutoSleep", &mbLimitAutoSleep, sizeof(bool), eSavedVarType_Bool);
  add("mfLimitAutoSleepDist", &mfLimitAutoSleepDist, sizeof(float), eSavedVarType_Float);
  add("mlLimitAutoSleepNumSteps", &mlLimitAutoSleepNumSteps, sizeof(int), eSavedVarType_Int32);
  add("mlLimitStepCount", &mlLimitStepCount, sizeof(int), eSavedVarType_Int32);
}

// The hook at the end gets false after saving and true after loading, and runs once the joint's
// own members are done.
void iPhysicsJoint::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  OnScriptableVarsSavedOrLoaded(false);
}

void iPhysicsJoint::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  OnScriptableVarsSavedOrLoaded(true);
}

// The kinds keep the joint's members one level down and their limits as named floats, applied
// through their setters so that the back end hears of them.
void iPhysicsJointBall::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iPhysicsJoint::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
}
void iPhysicsJointBall::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                           int alLevel) {
  // The joint's members are written at alLevel + 1, the level AddScriptableMemberVars listed them
  // under; loading has to use the same one.
  iPhysicsJoint::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  SaveVarFloat(apData, "MaxConeAngle", mfMaxConeAngle);
  SaveVarFloat(apData, "MaxTwistAngle", mfMaxTwistAngle);
}
void iPhysicsJointBall::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                           int alLevel) {
  iPhysicsJoint::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Cone and twist go in through one call, after the joint's own members have been loaded.
  SetConeLimits(LoadVarFloat(apData, "MaxConeAngle"), LoadVarFloat(apData, "MaxTwistAngle"));
}

void iPhysicsJointHinge::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iPhysicsJoint::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
}
void iPhysicsJointHinge::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                            int alLevel) {
  iPhysicsJoint::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  // Saved through the getters and loaded through the setters, under names that have to match those
  // in LoadScriptableVars.
  SaveVarFloat(apData, "MaxAngle", GetMaxAngle());
  SaveVarFloat(apData, "MinAngle", GetMinAngle());
}
void iPhysicsJointHinge::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                            int alLevel) {
  iPhysicsJoint::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  SetMaxAngle(LoadVarFloat(apData, "MaxAngle"));
  SetMinAngle(LoadVarFloat(apData, "MinAngle"));
}

void iPhysicsJointSlider::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iPhysicsJoint::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
}
void iPhysicsJointSlider::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                             int alLevel) {
  iPhysicsJoint::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  SaveVarFloat(apData, "MaxDistance", GetMaxDistance());
  SaveVarFloat(apData, "MinDistance", GetMinDistance());
}
void iPhysicsJointSlider::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                             int alLevel) {
  iPhysicsJoint::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Comes after the joint's members are restored, so the limits are set on a joint that already
  // has its loaded pivot and pin.
  SetMaxDistance(LoadVarFloat(apData, "MaxDistance"));
  SetMinDistance(LoadVarFloat(apData, "MinDistance"));
}

}  // namespace vyke
