/*
 * Moves a character through the collision world in two separate moves per step: first the walk,
 * from speeds kept per direction, then the velocity built up by gravity, forces and carried
 * motion. Each move shifts the position first, asks the collision check for a push out of whatever
 * was entered, and takes that push into account in the speeds. The vertical move maintains the
 * ground count and the last ground normal; friction uses the ground state in the same step, slope
 * following and step climbing in the next one. PostSimulationUpdate then passes the final position
 * on.
 */
#include "engine/backends/bullet/CharacterBodyNewton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/CharacterBodyCallbacks.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Limits both walk speeds when walking forward and sideways at once.
constexpr float kDiagonalSpeedMul = 0.7071f;

// Works on a copy, so callers can keep the push itself next to its direction.
cVector3f Normalized(const cVector3f& avX) {
  cVector3f v = avX;
  v.Normalize();
  return v;
}

}  // namespace

void cCharacterBodyNewton::Update(float afTimeStep, int alThreadIdx) {
  if (!mbActive) return;
  mlThreadIdx = alThreadIdx;
  // Cleared with the old value kept aside, so an attachment does not outlast a step in which
  // nothing sets it again.
  mpPrevGravityAttachedBody = mpGravityAttachedBody;
  mpGravityAttachedBody = nullptr;
  mlAttachContactCount = 0;
  mvLastPosition = mvPosition;
  UpdateMoveMatrix();

  // A climb in the last step lets ClimbStep test again at once and keeps the ground count full,
  // although gravity was skipped meanwhile. The flag is then cleared, so ClimbStep has to earn it
  // anew each step.
  if (mbClimbing) {
    mfClimbTimer = 0;
    mlOnGroundCount = mlMaxOnGroundCount;
  } else {
    mfClimbTimer -= afTimeStep;
  }
  mbClimbing = false;

  cVector3f vWalk = WalkDisplacement(afTimeStep);
  FollowSlope(vWalk);
  mvLastMove = vWalk;

  if (mbTestCollision)
    MoveByWalk(vWalk, afTimeStep);
  else
    mvPosition += vWalk;
  ApplyGravityAndForces(afTimeStep);
  if (mbTestCollision) MoveByVelocity(afTimeStep);
  ApplyFriction(afTimeStep);
}

void cCharacterBodyNewton::PostSimulationUpdate(float afTimeStep) {
  UpdateGravityAttachment();
  if (mpCurrentBody) mpCurrentBody->SetPosition(mvPosition);
  UpdateCamera(afTimeStep);
  UpdateEntity();
  mpCallbackCollideGravity->ApplyForces();
  mpCallbackCollidePush->ApplyForces();
  StoreStepStart();
}

// Works in two passes over the directions. The first only brakes: without input a speed falls to
// zero but not past it, and a speed beyond its limit falls towards that limit. The second
// accelerates from the input. Limits for negative movement are themselves negative numbers.
cVector3f cCharacterBodyNewton::WalkDisplacement(float afTimeStep) {
  const float fMul = mbDisableDiagSpeedBoost && mbMoving[eCharDir_Forward] && mbMoving[eCharDir_Right]
                         ? kDiagonalSpeedMul
                         : 1.0f;
  const bool bSlowDown = IsOnGround() || mbDeaccelerateMoveSpeedInAir;
  mbMovedLastUpdate = false;
  for (int d = 0; d < eCharDir_LastEnum; ++d) {
    float& fSpeed = mfMoveSpeed[d];
    const float fMaxPos = fMul * mfMaxPosMoveSpeed[d], fMaxNeg = fMul * mfMaxNegMoveSpeed[d];
    const float fDeacc = mfMoveDeacc[d] * afTimeStep;
    if (!mbMoving[d]) {
      if (bSlowDown) fSpeed = fSpeed > 0 ? std::max(0.0f, fSpeed - fDeacc) : std::min(0.0f, fSpeed + fDeacc);
      continue;
    }
    mbMovedLastUpdate = true;
    if (bSlowDown) {
      // Too high a speed is worn down, not cut: at 5 with a limit of 3 and a braking amount of 0.5
      // it becomes 4.5.
      if (fSpeed > fMaxPos)
        fSpeed = std::max(fMaxPos, fSpeed - fDeacc);
      else if (fSpeed < fMaxNeg)
        fSpeed = std::min(fMaxNeg, fSpeed + fDeacc);
    }
    // Both this flag and the input below are used up by the step, so movement has to be requested
    // again before each one.
    mbMoving[d] = false;
  }
  for (int d = 0; d < eCharDir_LastEnum; ++d) {
    float& fSpeed = mfMoveSpeed[d];
    const float fMaxPos = fMul * mfMaxPosMoveSpeed[d], fMaxNeg = fMul * mfMaxNegMoveSpeed[d];
    const float fInput = mfMoveInput[d];
    // Turning round on the ground can accelerate differently. At speed -2, with input 1,
    // acceleration 10, multiplier 3 and a step of 0.1, the gain is 3 and the speed becomes 1.
    const bool bAgainst = (fInput > 0 && fSpeed < 0) || (fInput < 0 && fSpeed > 0);
    const float fAccMul = IsOnGround() && bAgainst ? mfMoveOppositeDirAccMul[d] : 1.0f;
    const float fAcc = mfMoveAcc[d] * fInput * fAccMul * afTimeStep;
    // Tested before clamping, because a speed already over the limit would otherwise snap down to
    // it here and skip the gradual braking above.
    if (fAcc > 0 && fSpeed < fMaxPos) fSpeed = std::min(fMaxPos, fSpeed + fAcc);
    if (fAcc < 0 && fSpeed > fMaxNeg) fSpeed = std::max(fMaxNeg, fSpeed + fAcc);
    mfMoveInput[d] = 0;
  }
  return (mvForward * mfMoveSpeed[eCharDir_Forward] + mvRight * mfMoveSpeed[eCharDir_Right]) * afTimeStep;
}

// Removes the part of the walk that points into or out of the ground, leaving it parallel to the
// slope. The result is not stretched back: on a 30 degree rise a level walk of length 1 becomes
// 0.75 forward and 0.433 up, 0.866 long. A character moving upwards is left alone.
void cCharacterBodyNewton::FollowSlope(cVector3f& avWalk) const {
  if (!IsOnGround() || mvVelocity.y > 0 || mvLastGroundNormal.SqrLength() < 0.01f) return;
  const cVector3f& vNormal = mvLastGroundNormal;
  const float fLength = avWalk.Length();
  const cVector3f vDir = fLength > 1e-8f ? avWalk / fLength : avWalk;
  avWalk = cMath::Vector3Cross(vNormal, cMath::Vector3Cross(vDir, vNormal)) * fLength;
}

void cCharacterBodyNewton::MoveByWalk(const cVector3f& avWalk, float afTimeStep) {
  // Standing still is also tested, so the character is pushed out of anything overlapping it, but
  // without the push callback.
  iPhysicsWorldCollisionCallback* pCallback =
      avWalk != cVector3f(0, 0, 0) ? static_cast<iPhysicsWorldCollisionCallback*>(mpCallbackCollidePush.get())
                                   : nullptr;
  mvPosition += avWalk;
  cVector3f vPush(0, 0, 0);
  const bool bHit = CheckCollisionAtPosition(vPush, mvPosition, pCallback, -1);
  if (bHit) {
    mvPosition += vPush;
    // In the air the walk speeds lose their part into what was hit; on ground they stay.
    if (!IsOnGround() && vPush != cVector3f(0, 0, 0)) {
      const cVector3f vNormal = Normalized(vPush);
      for (int d = 0; d < eCharDir_LastEnum; ++d) {
        float& fSpeed = mfMoveSpeed[d];
        if (fSpeed == 0) continue;
        cVector3f vVel = (d == eCharDir_Forward ? mvForward : mvRight) * fSpeed;
        vVel -= vNormal * cMath::Vector3Dot(vNormal, vVel);
        // Only the length that remains beside the surface is kept, with the old sign. Speed 4 into
        // a wall at 45 degrees becomes about 2.83; the minimum keeps a collision from adding
        // speed.
        fSpeed = std::copysign(std::min(std::fabs(fSpeed), vVel.Length()), fSpeed);
      }
    }
  }
  ClimbStep(avWalk, bHit, vPush, afTimeStep);
}

// Casts rays down from mvPosition, just ahead of the character, over half its height. The distance
// to the hit gives the step's height: with a half height of 0.9 and a hit after 0.6, the step is
// 0.3 high.
void cCharacterBodyNewton::ClimbStep(const cVector3f& avWalk, bool abHit, const cVector3f& avPush,
                                     float afTimeStep) {
  if (mfClimbTimer > 0 || avWalk.SqrLength() < 0.0001f || !abHit) return;
  float fMaxStep =
      mlOnGroundCount > mlMaxOnGroundCount - 4 || mbClimbing ? mfMaxStepSize : mfMaxStepSizeInAir;
  if (fMaxStep <= 0) {
    mbClimbing = false;
    mfClimbTimer = mfClimbTestInterval;
  }
  const float fWalkLength = avWalk.Length();
  // When the push left at least three quarters of the walk, bumps up to 0.025 are ignored. When
  // more was lost, even a tiny step is worth climbing.
  const float fMinStep = (avWalk + avPush).Length() >= 0.75f * fWalkLength ? 0.025f : 0.0f;
  const float fReach = std::max(fWalkLength, 0.05f);
  const float fRadius = mpCurrentShape ? mpCurrentShape->GetWidth() : 0;
  const cVector3f vDir = fWalkLength > 1e-8f ? avWalk / fWalkLength : avWalk;

  cVector3f vOffsets[3];
  int lRays = 1;
  vOffsets[0] = vDir * (fReach + fRadius);
  if (mbAccurateClimbing) {
    // The side rays start 45 degrees left and right of the walk direction, catching a step that
    // only a shoulder would touch.
    constexpr float kQuarter = std::numbers::pi_v<float> / 4;
    vOffsets[1] = cMath::MatrixMul(cMath::MatrixRotateY(kQuarter), vDir) * fRadius + vDir * fReach;
    vOffsets[2] = cMath::MatrixMul(cMath::MatrixRotateY(-kQuarter), vDir) * fRadius + vDir * fReach;
    lRays = 3;
  }
  bool bHits[3] = {false, false, false};
  float fDistances[3] = {0, 0, 0};
  cVector3f vNormals[3];
  const float fHalfHeight = mvSize.y / 2;
  for (int i = 0; i < lRays; ++i) {
    const cVector3f vStart = mvPosition + vOffsets[i];
    bHits[i] = CheckRayIntersection(vStart, vStart - cVector3f(0, fHalfHeight, 0), &fDistances[i], &vNormals[i]);
  }
  for (int i = 0; i < lRays; ++i) {
    if (!bHits[i]) continue;
    const float fStep = std::max(0.0f, fHalfHeight - fDistances[i]);
    if (!(fMinStep < fStep && fStep <= fMaxStep)) continue;
    const cVector3f vTest = mvPosition + vDir * fReach * mfClimbForwardMul + cVector3f(0, fStep + mfClimbHeightAdd, 0);
    // The whole character must fit above the step; if not, the next ray gets its chance.
    if (!CheckCharacterFits(vTest, false, -1, nullptr)) continue;
    mbClimbing = true;
    // Rises at climbing speed instead of jumping to the top, so a high step takes several updates.
    mvPosition.y += afTimeStep * mfStepClimbSpeed;
    if (vNormals[i].y > 0.2f) mvLastGroundNormal = vNormals[i];
    break;
  }
  mfClimbTimer = mfClimbTestInterval;
}

// Gravity is left out while climbing, as it would work against the rise. The speed cap covers the
// whole velocity, sideways parts too, and comes before the forces, which can therefore exceed it.
void cCharacterBodyNewton::ApplyGravityAndForces(float afTimeStep) {
  if (mbGravityActive && !mbClimbing) {
    mvVelocity += (mbCustomGravity ? mvCustomGravity : mpWorld->GetGravity()) * afTimeStep;
    const float fSpeed = mvVelocity.Length();
    if (fSpeed > mfMaxGravitySpeed) mvVelocity *= mfMaxGravitySpeed / fSpeed;
  }
  mvVelocity += TakeForce() * (afTimeStep / mfMass);
}

// The result stays in mpRayCallback, where callers read the normal or collision ID before the next
// cast resets it.
bool cCharacterBodyNewton::CastGroundRay(bool abCalcNormal) {
  mpRayCallback->Reset();
  const cVector3f vFeet = GetFeetPosition();
  const float fWidth = mpCurrentShape ? mpCurrentShape->GetWidth() : 0;
  const cVector3f vStart(vFeet.x, vFeet.y + 0.01f, vFeet.z);
  mpWorld->CastRay(mpRayCallback.get(), vStart, vStart - cVector3f(0, 2.0001f * fWidth, 0), true, abCalcNormal,
                   false, false, mlThreadIdx);
  return mpRayCallback->mbCollide;
}

// Moves sideways first and vertically second, so that only the vertical contact decides about
// ground. The velocity is rebuilt from what each half leaves over.
void cCharacterBodyNewton::MoveByVelocity(float afTimeStep) {
  const cVector3f vMove = (mvVelocity + mvCarriedVelocity) * afTimeStep;
  cVector3f vNewVelocity(0, 0, 0);

  if (vMove.x != 0 || vMove.z != 0) {
    mvPosition.x += vMove.x;
    mvPosition.z += vMove.z;
    cVector3f vPush(0, 0, 0);
    const bool bHit = CheckCollisionAtPosition(vPush, mvPosition, mpCallbackCollidePush.get(), -1);
    const cVector3f vFlat(mvVelocity.x, 0, mvVelocity.z);
    if (bHit && vPush != cVector3f(0, 0, 0)) {
      mvPosition += vPush;
      const cVector3f vNormal = Normalized(vPush);
      vNewVelocity = vFlat - vNormal * cMath::Vector3Dot(vNormal, vFlat);
      mvCarriedVelocity.x = 0;
      mvCarriedVelocity.z = 0;
    } else {
      vNewVelocity = vFlat;
    }
  }

  if (vMove.y != 0) {
    const cVector3f vSaved = mvPosition;
    mvPosition.y += vMove.y;
    iPhysicsMaterial* pPreviousMaterial = mpGravityCollideMaterial;
    cVector3f vPush(0, 0, 0);
    const bool bHit = CheckCollisionAtPosition(vPush, mvPosition, mpCallbackCollideGravity.get(), -1);
    if (bHit && vPush != cVector3f(0, 0, 0)) {
      // The material comes from the contact if it gave one, then from a ray to the ground, and
      // last from the previous step.
      if (mpGravityCollideMaterial == nullptr && CastGroundRay(false) && mpRayCallback->mlCollisionID >= 0)
        mpGravityCollideMaterial = mpWorld->GetMaterialFromId(mpRayCallback->mlCollisionID);
      if (mpGravityCollideMaterial == nullptr) mpGravityCollideMaterial = pPreviousMaterial;
      cVector3f vNormal = vPush.Length() > 1e-8f ? Normalized(vPush) : vPush;
      mvLastGroundNormal = vNormal.y > 0.2f ? vNormal : cVector3f(0, 1, 0);
      mvCarriedVelocity.y = 0;
      // Lost or too steep contact lowers the count by one instead of clearing it, which carries
      // the character over short gaps in the ground.
      if (!mbGravityActive)
        mlOnGroundCount = 0;
      else if (mvVelocity.y == 0 || vNormal.y < mfGroundAngleMinCos)
        mlOnGroundCount = std::max(0, mlOnGroundCount - 1);
      else
        mlOnGroundCount = mlMaxOnGroundCount;
      mvPosition += vPush;
      const cVector3f vUp = mbCustomGravity ? Normalized(mvCustomGravity * -1.0f) : cVector3f(0, 1, 0);
      // A slope no steeper than the no-slide angle holds the character.
      if (cMath::Vector3Dot(vNormal, vUp) >= mfMaxNoSlideSlopeAngleCos) vNormal = vUp;
      const cVector3f vVertical(0, mvVelocity.y, 0);
      // Falling at 3 onto a normal of (0.6, 0.8, 0) leaves (1.44, -1.08, 0), a slide down the
      // slope. With the normal replaced by straight up, nothing is left and the character rests.
      const cVector3f vSlide = vVertical - vNormal * cMath::Vector3Dot(vNormal, vVertical);
      vNewVelocity += vSlide;
      // Resting: undo the move and its push, so the character does not sink and rise each step.
      if (vSlide.Length() < 0.0001f) mvPosition = vSaved;
    } else {
      vNewVelocity.y += mvVelocity.y;
      if (mpGravityCollideMaterial == nullptr) mpGravityCollideMaterial = pPreviousMaterial;
      mlOnGroundCount = std::max(0, mlOnGroundCount - 1);
      // While the count runs out, the ray keeps the normal current for slope following.
      if (mlOnGroundCount > 0 && !mbClimbing) {
        const bool bGround = CastGroundRay(true);
        mvLastGroundNormal =
            bGround && mpRayCallback->mvNormal.y > 0.2f ? mpRayCallback->mvNormal : cVector3f(0, 1, 0);
      }
    }
  }
  mvVelocity = vNewVelocity;
}

// Takes a fixed amount off the flat speed and scales x and z alike, so the direction stays: speed
// 5 with friction 10 over 0.1 becomes 4, a scale of 0.8. Vertical speed is untouched, and carried
// motion uses air friction even on the ground.
void cCharacterBodyNewton::ApplyFriction(float afTimeStep) {
  const float fFriction = IsOnGround() ? mfGroundFriction : mfAirFriction;
  const float fFlat = std::sqrt(mvVelocity.x * mvVelocity.x + mvVelocity.z * mvVelocity.z);
  const float fNewFlat = std::max(0.0f, fFlat - fFriction * afTimeStep);
  const float fScale = fFlat > 1e-8f ? fNewFlat / fFlat : fNewFlat;
  mvVelocity.x *= fScale;
  mvVelocity.z *= fScale;

  const float fCarried = mvCarriedVelocity.Length();
  if (fCarried > 0)
    mvCarriedVelocity = mvCarriedVelocity / fCarried * std::max(0.0f, fCarried - afTimeStep * mfAirFriction);
}

}  // namespace vyke
