/*
 * Turns what a character's shape tests and rays touch into forces, a body to ride and a nearest
 * ray hit. The collide callbacks append forces to records while characters step, and ApplyForces
 * adds them to their targets afterwards and empties the lists. The gravity callback also writes
 * the material and ridden body straight into its own character, while the push callback reads
 * another character through its step-start snapshot. The ray callback keeps its result in its own
 * fields, so Reset has to come before each new ray.
 */
#include "engine/physics/CharacterBodyCallbacks.h"

#include <algorithm>

#include "engine/physics/CharacterBody.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace vyke {

namespace {
constexpr size_t kRecordRoom = 32;
}  // namespace

iCharacterBodyForceRecords::iCharacterBodyForceRecords(iCharacterBody* apCharacter) : mpCharacter(apCharacter) {
  mvBodies.reserve(kRecordRoom);
  mvForces.reserve(kRecordRoom);
  mvPositions.reserve(kRecordRoom);
}

void iCharacterBodyForceRecords::AddRecord(iPhysicsBody* apBody, const cVector3f& avForce,
                                           const cVector3f& avPosition) {
  // The three lists run in parallel: ApplyForces pairs them by index, so they must grow and be
  // cleared together.
  mvBodies.push_back(apBody);
  mvForces.push_back(avForce);
  mvPositions.push_back(avPosition);
}

void iCharacterBodyForceRecords::ApplyForces() {
  for (size_t i = 0; i < mvBodies.size(); ++i) {
    iPhysicsBody* pBody = mvBodies[i];
    if (pBody->IsCharacter() && pBody->GetCharacterBody()) {
      // A pushed character gets the push twice: once for the contact, once for the record.
      pBody->GetCharacterBody()->AddForce(mvForces[i]);
      pBody->GetCharacterBody()->AddForce(mvForces[i]);
    } else {
      pBody->AddForceAtPosition(mvForces[i], mvPositions[i]);
    }
  }
  mvBodies.clear();
  mvForces.clear();
  mvPositions.clear();
}

// ---- Gravity ----

void cCharacterBodyCollideGravity::OnCollide(iPhysicsBody* apBody, cCollideData* apCollideData) {
  iCharacterBody* pChar = mpCharacter;
  iCollideShape* pShape = apBody->GetShape();
  pChar->mpGravityCollideMaterial =
      pShape && pShape->GetType() == eCollideShapeType_HeightMap ? nullptr : apBody->GetMaterial();

  const int lPoints = apCollideData->GetPointNum();
  // Only the first contact's normal decides whether the body counts as ground. The strict
  // comparison keeps the earlier body on a tie: after one with 4 contacts, another needs 5 to
  // replace it.
  if (apBody->GetGravityCanAttachCharacter() && !apBody->IsCharacter() && lPoints > 0 &&
      apCollideData->GetPoint(0).mvNormal.y > 0.001f && lPoints > pChar->mlAttachContactCount) {
    pChar->mlAttachContactCount = lPoints;
    pChar->mpGravityAttachedBody = apBody;
  }

  if (apBody->GetMass() == 0 || !apBody->GetPushedByCharacterGravity()) return;
  cVector3f vSum(0, 0, 0);
  int lUp = 0;
  for (int i = 0; i < lPoints; ++i) {
    const cCollidePoint& point = apCollideData->GetPoint(i);
    if (point.mvNormal.y <= 0.001f) continue;
    vSum += point.mvPoint;
    ++lUp;
  }
  if (lUp == 0) return;
  const float fGravityY = pChar->mbCustomGravity ? pChar->mvCustomGravity.y : pChar->mpWorld->GetGravity().y;
  if (fGravityY >= 0) return;
  // The weight acts at the mean of the upward contacts, so standing off centre can tip the body.
  // Gravity of -9.8 and a mass of 80 give a force of -784 along y.
  AddRecord(apBody, cVector3f(0, fGravityY * pChar->mfMass, 0), vSum / static_cast<float>(lUp));
}

// ---- Push ----

void cCharacterBodyCollidePush::OnCollide(iPhysicsBody* apBody, cCollideData* apCollideData) {
  iCharacterBody* pChar = mpCharacter;
  iCharacterBody* pOther = apBody->IsCharacter() ? apBody->GetCharacterBody() : nullptr;
  if ((apBody->GetMass() == 0 && pOther == nullptr) || apBody->GetMass() > pChar->mfMaxPushMass) return;
  const float fHeight = pChar->mvSize.y;
  const float fFeetY = pChar->mvPosition.y - fHeight / 2;

  if (pOther) {
    // The other character may be stepping on another thread: read what its last step left.
    const float fOtherMass = pOther->GetStepStartMass();
    const cVector3f vOtherPos = pOther->GetStepStartPosition();
    if (pChar->mfCharacterMaxPushMass < fOtherMass) return;
    // Skips a character whose top is within a tenth of this one's height above its feet: at height
    // 1.8 with feet at 0, a top below 0.18 is not pushed.
    if (vOtherPos.y + pOther->GetStepStartHeight() / 2 < fFeetY + 0.1f * fHeight) return;
    cVector3f vDir = vOtherPos - pChar->mvPosition;
    if (pChar->mbCharacterPushIn2D) vDir.y = 0;
    vDir.Normalize();
    // Only recorded: the other character may be stepping at the same time, so its force is
    // changed after the step (twice, see ApplyForces), the same whichever thread ran first.
    AddRecord(apBody, vDir * pChar->mfCharacterPushForce, cVector3f(0, 0, 0));
    return;
  }

  const int lPoints = apCollideData->GetPointNum();
  if (lPoints <= 0) return;
  cVector3f vAverage(0, 0, 0);
  for (int i = 0; i < lPoints; ++i) vAverage += apCollideData->GetPoint(i).mvPoint;
  vAverage /= static_cast<float>(lPoints);
  if (vAverage.y < fFeetY + 0.01f) return;
  // The force grows with the body's mass up to the cap: impulse 5 on mass 10 gives 50, cut to 30
  // if that is the maximum.
  const float fForce = std::min(pChar->mfMaxPushForce, pChar->mfPushImpulse * apBody->GetMass());
  cVector3f vDir = vAverage - pChar->mvPosition;
  // Flattened before normalizing, so the whole force stays horizontal instead of losing its
  // vertical share.
  if (pChar->mbPushIn2D) vDir.y = 0;
  vDir.Normalize();
  AddRecord(apBody, vDir * fForce, vAverage);
}

// ---- Ray ----

void cCharacterBodyRay::Reset() {
  mfMinDist = 10000;
  mbCollide = false;
  mlCollisionID = -1;
}

bool cCharacterBodyRay::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  if (apBody->IsCharacter() || !apBody->GetCollideCharacter()) return true;
  // Hits may come in any order; one at 10000 or farther never registers after a Reset.
  if (apParams->mfDist < mfMinDist) {
    mfMinDist = apParams->mfDist;
    mvNormal = apParams->mvNormal;
    mlCollisionID = apParams->mlCollisionID;
    mbCollide = true;
  }
  return true;
}

}  // namespace vyke
