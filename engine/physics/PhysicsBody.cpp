/*
 * Carries the parts of a rigid body that need no solver: static moves, scrape sound timing,
 * contact callbacks, links to joints and ropes, saved state and teardown. In a step,
 * UpdateBeforeSimulate hands the collected static velocities to the solver, UpdateAfterSimulate
 * moves the pose by them and times the scrape sound, and IsStillActive decides whether the body
 * stays in the update set. The order matters: they share mbStaticMovePending and mbScraping, and
 * IsStillActive clears the scrape flag that UpdateAfterSimulate reads.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>

#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SurfaceData.h"
#include "engine/physics/VerletParticle.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// Steps a scrape sound that is no longer fed keeps playing before it fades out.
constexpr int kScrapeStopSteps = 8;
constexpr float kScrapeFadeSpeed = 5.2f;
}  // namespace

iPhysicsBody::iPhysicsBody(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape)
    : iEntity3D(asName), mpWorld(apWorld), mpShape(apShape) {
  if (mpShape) {
    // The use taken here is handed back through DestroyShape in Destroy, which then nulls mpShape
    // so that it is given back only once.
    mpShape->IncUserCount();
    // The shape's box in the body's frame.
    GetBoundingVolume()->SetLocalMinMax(mpShape->GetBoundingVolume().GetMin(), mpShape->GetBoundingVolume().GetMax());
  }
  if (mpWorld) mpMaterial = mpWorld->GetMaterialFromId(0);
}

// Releases nothing itself. Destroy has to run before deletion, while the derived object still
// exists, because a virtual DeleteLowLevel called from here would no longer reach the back end's
// override.
iPhysicsBody::~iPhysicsBody() = default;

void iPhysicsBody::SetScrapeSoundEntity(cSoundEntity* apEntity) {
  mpScrapeSoundEntity = apEntity;
  // The id is read along with the pointer because a later sound may reuse the address of a
  // destroyed one; SoundEntityExists is given both before the pointer is used.
  mlScrapeSoundEntityID = apEntity ? apEntity->GetCreationID() : -1;
}

void iPhysicsBody::SetRollSoundEntity(cSoundEntity* apEntity) {
  mpRollSoundEntity = apEntity;
  mlRollSoundEntityID = apEntity ? apEntity->GetCreationID() : -1;
}

void iPhysicsBody::SetBuoyancyActive(bool abX) {
  // Setting the same value again does not wake the body, so repeating the call every step does not
  // keep it from sleeping.
  if (mBuoyancy.mbActive == abX) return;
  Enable();
  mBuoyancy.mbActive = abX;
  mBuoyancy.mvLastAngularVelocity = cVector3f(0, 0, 0);
  mBuoyancy.mbNoPreviousVelocities = true;
}

// From the mass centre to the position, in world space.
cVector3f iPhysicsBody::ArmTo(const cVector3f& avPos) const {
  cVector3f vArm = avPos - GetLocalPosition();
  const cVector3f vCentre = GetMassCenter();
  if (vCentre != cVector3f(0, 0, 0)) vArm -= cMath::MatrixMul3x3(GetLocalMatrix(), vCentre);
  return vArm;
}

cVector3f iPhysicsBody::GetVelocityAtPosition(const cVector3f& avPos) const {
  // Adds the spin's share, angular velocity cross arm. With a spin of (0, 2, 0) and an arm of (1,
  // 0, 0) the point gains (0, 0, -2); at the mass centre the arm is zero and only the linear
  // velocity remains.
  return GetLinearVelocity() + cMath::Vector3Cross(GetAngularVelocity(), ArmTo(avPos));
}

cVector3f iPhysicsBody::GetTorqueFromForceAtPosition(const cVector3f& avForce, const cVector3f& avPos) const {
  return cMath::Vector3Cross(ArmTo(avPos), avForce);
}

void iPhysicsBody::RemoveJoint(iPhysicsJoint* apJoint) {
  auto it = std::find(mvJoints.begin(), mvJoints.end(), apJoint);
  if (it != mvJoints.end()) mvJoints.erase(it);
}

// ---- Static moves ----

void iPhysicsBody::StaticLinearMove(const cVector3f& avVel) {
  if (GetMass() != 0) return;
  mvStaticLinearMove += avVel;
  mbStaticMovePending = true;
  if (mpWorld) mpWorld->AddBodyToUpdateSet(this);
}

void iPhysicsBody::StaticAngularMove(const cVector3f& avVel) {
  if (GetMass() != 0) return;
  mvStaticAngularMove += avVel;
  mbStaticMovePending = true;
  if (mpWorld) mpWorld->AddBodyToUpdateSet(this);
}

// Moves the pose by velocity times step, so (3, 0, 0) over 1/60 s shifts x by 0.05, then empties
// both sums. mbStaticMovePending is left set, so the next UpdateBeforeSimulate runs even without a
// new move and can stop the solver's velocities.
void iPhysicsBody::ApplyStaticMove(float afTimeStep) {
  if (!mbStaticMovePending) return;
  const cVector3f vZero(0, 0, 0);
  const bool bLinear = mvStaticLinearMove != vZero;
  const bool bAngular = mvStaticAngularMove != vZero;
  if (bLinear || bAngular) {
    cVector3f vPos = GetLocalPosition();
    cMatrixf mtxRot = GetLocalMatrix().GetRotation();
    if (bLinear) vPos += mvStaticLinearMove * afTimeStep;
    // The step's turn stands left of the old rotation, so it is about the world's axes. The
    // translation is set after the product, which keeps the turn from swinging the position around
    // the world origin.
    if (bAngular)
      mtxRot = cMath::MatrixMul(cMath::MatrixRotate(mvStaticAngularMove * afTimeStep, eEulerRotationOrder_XYZ), mtxRot);
    mtxRot.SetTranslation(vPos);
    SetMatrixIfActive(mtxRot);
  }
  mvStaticLinearMove = vZero;
  mvStaticAngularMove = vZero;
}

// ---- The world's step ----

void iPhysicsBody::UpdateBeforeSimulate(float afTimeStep) {
  (void)afTimeStep;
  if (!mbStaticMovePending) return;
  const cVector3f vZero(0, 0, 0);
  // Zero sums mean no move is waiting. The flag drops here, but the zero velocities are still set
  // below, or the solver would keep the last speed it was given.
  if (mvStaticLinearMove == vZero && mvStaticAngularMove == vZero) mbStaticMovePending = false;
  SetLinearVelocity(mvStaticLinearMove);
  SetAngularVelocity(mvStaticAngularMove);
  if (mpWorld && GetBoundingVolume()) {
    const cVector3f vCentre = GetBoundingVolume()->GetWorldCenter();
    const cVector3f vSize = GetBoundingVolume()->GetSize();
    // Bodies resting on or beside the moved one are woken, or they could sleep on while it goes. A
    // factor of 0.5 would give the box itself; 0.6 reaches a tenth of the size further on each
    // side, so a box 2 wide is searched up to 1.2 from its centre.
    mpWorld->EnableBodiesInAABB(vCentre - vSize * 0.6f, vCentre + vSize * 0.6f, true);
  }
}

void iPhysicsBody::UpdateAfterSimulate(float afTimeStep) {
  if (mbResetVelocities) {
    mbResetVelocities = false;
    SetAngularVelocity(cVector3f(0, 0, 0));
    SetLinearVelocity(cVector3f(0, 0, 0));
  }
  ApplyStaticMove(afTimeStep);

  if (mbScraping) {
    mlScrapeStopCountdown = kScrapeStopSteps;
  } else if (mpScrapeSoundEntity) {
    // A fed step sets the count to 8. The next 8 unfed steps bring it to 0 and the ninth fades the
    // sound, so short gaps between contacts do not cut it.
    if (mlScrapeStopCountdown > 0) {
      --mlScrapeStopCountdown;
    } else {
      cWorld* pWorld = mpWorld ? mpWorld->GetWorld() : nullptr;
      if (pWorld && pWorld->SoundEntityExists(mpScrapeSoundEntity, mlScrapeSoundEntityID))
        mpScrapeSoundEntity->FadeOut(kScrapeFadeSpeed);
      SetScrapeSoundEntity(nullptr);
      mpScrapeBody = nullptr;
    }
  }

  if (GetEnabled() && mpMaterial && mpMaterial->GetSurfaceData()) mpMaterial->GetSurfaceData()->UpdateRollEffect(this);
}

bool iPhysicsBody::IsStillActive() {
  bool bActive = mbScraping || mpScrapeSoundEntity != nullptr;
  if (GetMass() > 0 && GetEnabled()) bActive = true;
  if (GetMass() <= 0 && mbStaticMovePending) bActive = true;
  // Cleared only after bActive has used it; unless it is set again before the next
  // UpdateAfterSimulate, the scrape countdown starts.
  mbScraping = false;
  mbCollidedThisStep = false;
  return bActive;
}

void iPhysicsBody::OnCollide(iPhysicsBody* apOther, cPhysicsContactRecord* apContact) {
  mbCollidedThisStep = true;
  // A callback may destroy either body (the world frees it after the contact pass) or change the list.
  for (size_t i = 0; i < mvCollideCallbacks.size(); ++i) {
    if (mpWorld && (mpWorld->IsBodyGone(this) || mpWorld->IsBodyGone(apOther))) return;
    mvCollideCallbacks[i]->OnCollide(this, apOther, apContact);
  }
}

void iPhysicsBody::Destroy() {
  if (mpWorld && mpShape) mpWorld->DestroyShape(mpShape);
  mpShape = nullptr;
  // Works on a copy with the member already emptied, so a container that calls
  // RemoveAttachedContainer back finds nothing to erase and cannot disturb the loop.
  const std::vector<iVerletParticleContainer*> vContainers = mvAttachedContainers;
  mvAttachedContainers.clear();
  for (iVerletParticleContainer* pContainer : vContainers) pContainer->RemoveAttachedBody(this, false);
  // Also a copy, since a RemoveJoint call during the loop would erase from mvJoints. A joint that
  // still holds its other body is not destroyed.
  const std::vector<iPhysicsJoint*> vJoints = mvJoints;
  for (iPhysicsJoint* pJoint : vJoints) {
    pJoint->RemoveBody(this);
    if (pJoint->GetParentBody() == nullptr && pJoint->GetChildBody() == nullptr && mpWorld)
      mpWorld->DestroyJoint(pJoint);
  }
  mvJoints.clear();
  cWorld* pWorld = mpWorld ? mpWorld->GetWorld() : nullptr;
  if (pWorld && !mpWorld->IsBeingDestroyed()) {
    if (mpScrapeSoundEntity && pWorld->SoundEntityExists(mpScrapeSoundEntity, mlScrapeSoundEntityID))
      pWorld->DestroySoundEntity(mpScrapeSoundEntity);
    if (mpRollSoundEntity && pWorld->SoundEntityExists(mpRollSoundEntity, mlRollSoundEntityID))
      pWorld->DestroySoundEntity(mpRollSoundEntity);
  }
  SetScrapeSoundEntity(nullptr);
  SetRollSoundEntity(nullptr);
  DeleteLowLevel();
}

// Kept once: a rope attached twice is detached by one removal all the same.
void iPhysicsBody::AddAttachedContainer(iVerletParticleContainer* apContainer) {
  if (apContainer == nullptr) return;
  if (std::find(mvAttachedContainers.begin(), mvAttachedContainers.end(), apContainer) == mvAttachedContainers.end())
    mvAttachedContainers.push_back(apContainer);
}

void iPhysicsBody::RemoveAttachedContainer(iVerletParticleContainer* apContainer) {
  std::erase(mvAttachedContainers, apContainer);
}

// ---- Saved state ----

void iPhysicsBody::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The parent is listed at alLevel + 1, which tells inherited members from this class's own;
  // saving and loading pass the same levels and have to agree with this.
  iEntity3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "iPhysicsBody";
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
#define VYKE_SAVED(member, type) add(#member, MemberOffset(member), sizeof(member), type)
  VYKE_SAVED(mbCollideCharacter, eSavedVarType_Bool);
  VYKE_SAVED(mbCollideRagDoll, eSavedVarType_Bool);
  VYKE_SAVED(mbUseSurfaceEffects, eSavedVarType_Bool);
  VYKE_SAVED(mbForceSave, eSavedVarType_Bool);
  VYKE_SAVED(mbCollide, eSavedVarType_Bool);
  VYKE_SAVED(mfMassMulApplied, eSavedVarType_Float);
  VYKE_SAVED(mbNoGravityWhenUnderwater, eSavedVarType_Bool);
  VYKE_SAVED(mbIsUnderwater, eSavedVarType_Bool);
#undef VYKE_SAVED
}

void iPhysicsBody::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iEntity3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  // These values sit behind getters or inside mBuoyancy, not in the member list, so they are
  // written by hand; LoadScriptableVars has to use exactly the same keys and types.
  SaveVarFloat(apData, "Mass", GetMass());
  SaveVarVector3f(apData, "LinearVelocity", GetLinearVelocity());
  SaveVarVector3f(apData, "AngularVelocity", GetAngularVelocity());
  SaveVarBool(apData, "Gravity", GetGravity());
  SaveVarFloat(apData, "MaxLinearVelocity", GetMaxLinearSpeed());
  SaveVarFloat(apData, "MaxAngularVelocity", GetMaxAngularSpeed());
  SaveVarFloat(apData, "LinearDamping", GetLinearDamping());
  SaveVarFloat(apData, "AngularDamping", GetAngularDamping());
  SaveVarBool(apData, "mBuoyancy.mbActive", mBuoyancy.mbActive);
  SaveVarFloat(apData, "mBuoyancy.mfAngularViscosity", mBuoyancy.mfAngularViscosity);
  SaveVarFloat(apData, "mBuoyancy.mfDensity", mBuoyancy.mfDensity);
  SaveVarFloat(apData, "mBuoyancy.mfLinearViscosity", mBuoyancy.mfLinearViscosity);
  SaveVarPlanef(apData, "mBuoyancy.mSurface", mBuoyancy.mSurface);
  SaveVarBool(apData, "Frozen", GetFrozen());
}

void iPhysicsBody::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iEntity3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  SetMass(LoadVarFloat(apData, "Mass"));
  SetLinearVelocity(LoadVarVector3f(apData, "LinearVelocity"));
  SetAngularVelocity(LoadVarVector3f(apData, "AngularVelocity"));
  SetGravity(LoadVarBool(apData, "Gravity"));
  SetMaxLinearSpeed(LoadVarFloat(apData, "MaxLinearVelocity"));
  SetMaxAngularSpeed(LoadVarFloat(apData, "MaxAngularVelocity"));
  SetLinearDamping(LoadVarFloat(apData, "LinearDamping"));
  SetAngularDamping(LoadVarFloat(apData, "AngularDamping"));
  // Straight into the record: the switch of SetBuoyancyActive would wake the body.
  mBuoyancy.mbActive = LoadVarBool(apData, "mBuoyancy.mbActive");
  mBuoyancy.mfAngularViscosity = LoadVarFloat(apData, "mBuoyancy.mfAngularViscosity");
  mBuoyancy.mfDensity = LoadVarFloat(apData, "mBuoyancy.mfDensity");
  mBuoyancy.mfLinearViscosity = LoadVarFloat(apData, "mBuoyancy.mfLinearViscosity");
  mBuoyancy.mSurface = LoadVarPlanef(apData, "mBuoyancy.mSurface");
  // Works one way: a saved false does not thaw a body that is already frozen.
  if (LoadVarBool(apData, "Frozen")) Freeze();
}

}  // namespace vyke
