/*
 * Moves the point particles of a rope or cloth and decides when their container may rest. A
 * particle stores no velocity: Integrate takes it from the gap between the current and previous
 * positions, so changing only one of them changes the next step's speed. The length constraints
 * shift positions directly, and the collision constraint casts a ray along a particle's movement
 * and resets both positions at the nearest hit. UpdateSleeping looks at the same gap to find out
 * whether everything is still. Loading fills the particles that already exist.
 */
#include "engine/physics/VerletParticle.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

// ---- cVerletParticle ----

void cVerletParticle::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "mvPosition", alLevel, MemberOffset(mvPosition), sizeof(cVector3f),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvPrevPosition", alLevel, MemberOffset(mvPrevPosition), sizeof(cVector3f),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvSmoothPosition", alLevel, MemberOffset(mvSmoothPosition),
                              sizeof(cVector3f), eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mfInvMass", alLevel, MemberOffset(mfInvMass), sizeof(float),
                              eSavedVarType_Float);
}

// Without abSetPrevPos the jump counts as movement: a move from 0 to 0.1 adds 0.1, before damping,
// to the distance of the next step.
void cVerletParticle::SetPosition(const cVector3f& avPos, bool abSetPrevPos) {
  mvPosition = avPos;
  if (abSetPrevPos) mvPrevPosition = avPos;
  if (mpContainer && mpContainer->GetSleeping()) mpContainer->WakeUp();
}

void cVerletParticle::Integrate(float afTimeStep) {
  const float fMul = mpContainer ? mpContainer->GetDampingMul() : 1.0f;
  cVector3f vAcc(0, 0, 0);
  // Gravity is an acceleration, added after the force is scaled by the inverse mass, so heavy and
  // light particles fall alike. With an inverse mass of 0 neither counts, but a gap between the
  // two positions still carries the particle on.
  if (mfInvMass != 0) vAcc = mvForce * mfInvMass + (mpContainer ? mpContainer->GetGravityForce() : cVector3f(0, 0, 0));
  // The first term is the last step's movement after damping. At position 2, coming from 1, with a
  // multiplier of 0.5 and no acceleration, the particle goes to 2.5.
  const cVector3f vNew = (mvPosition * fMul - mvPrevPosition * fMul) + vAcc * (afTimeStep * afTimeStep) + mvPosition;
  mvPrevPosition = mvPosition;
  mvPosition = vNew;
  mvForce = cVector3f(0, 0, 0);
}

// ---- cVerletParticleRayCallback ----

bool cVerletParticleRayCallback::BeforeIntersect(iPhysicsBody* apBody) {
  if (apBody == nullptr || !apBody->GetCollide()) return false;
  return mpContainer->CanCollideWithBody(apBody);
}

bool cVerletParticleRayCallback::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  mbHit = true;
  // Does not rely on the order in which hits are reported; of two at the same distance the first
  // one stays.
  if (apParams->mfDist < mfMinDist) {
    mvHitNormal = apParams->mvNormal;
    mfMinDist = apParams->mfDist;
    mvHitPos = apParams->mvPoint;
    mvHitBodyVelocity = apBody ? apBody->GetVelocityAtPosition(mvHitPos) : cVector3f(0, 0, 0);
  }
  return true;
}

// ---- iVerletParticleContainer ----

iVerletParticleContainer::iVerletParticleContainer(const tString& asName, iPhysicsWorld* apWorld)
    : msName(asName), mpWorld(apWorld), mpRayCallback(std::make_unique<cVerletParticleRayCallback>(this)) {
  if (mpWorld) mvGravityForce = mpWorld->GetGravity();
}

iVerletParticleContainer::~iVerletParticleContainer() = default;

void iVerletParticleContainer::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Written out instead of asking GetScriptableClassName(), which a derived class can override, so
  // these members stay registered under this class.
  const tString sClass = "iVerletParticleContainer";
  alstMemberVars.emplace_back(sClass, "msName", alLevel, MemberOffset(msName), sizeof(tString), eSavedVarType_String);
  alstMemberVars.emplace_back(sClass, "mlUniqueID", alLevel, MemberOffset(mlUniqueID), sizeof(int),
                              eSavedVarType_Int32);
  alstMemberVars.emplace_back(sClass, "mbCollide", alLevel, MemberOffset(mbCollide), sizeof(bool),
                              eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "mvGravityForce", alLevel, MemberOffset(mvGravityForce), sizeof(cVector3f),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mfDamping", alLevel, MemberOffset(mfDamping), sizeof(float),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfDampingMul", alLevel, MemberOffset(mfDampingMul), sizeof(float),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfParticleRadius", alLevel, MemberOffset(mfParticleRadius), sizeof(float),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfSlideAmount", alLevel, MemberOffset(mfSlideAmount), sizeof(float),
                              eSavedVarType_Float);
}

void iVerletParticleContainer::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                  int alLevel) {
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  cSavedClassData* pElements = SaveClassArrayHeader(apData, "mvParticles", "ArrayClass", GetParticleNum());
  for (int i = 0; i < GetParticleNum(); ++i) {
    cVerletParticle* pParticle = &mvParticles[static_cast<size_t>(i)];
    if (cScriptClassInfo* pInfo = GetClassInfo(pParticle)) SaveClassArrayElement(pInfo, pElements, i, pParticle);
  }
}

void iVerletParticleContainer::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                  int alLevel) {
  LoadContainerVars(apData, alstMemberVars, alLevel);
  LoadParticles(apData);
}

void iVerletParticleContainer::LoadContainerVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                 int alLevel) {
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Saved values outside what the setters allow would make the steps blow up.
  SetDamping(mfDamping);
  if (!std::isfinite(mfParticleRadius) || mfParticleRadius < 0) {
    Error(eLogLabel_Physics, "Saved particle radius of '%s' is not a length; 0.05 is used\n", msName.c_str());
    mfParticleRadius = 0.05f;
  }
}

void iVerletParticleContainer::LoadParticles(cSavedClassData* apData) {
  int lCount = 0;
  cSavedClassData* pElements = nullptr;
  LoadClassArrayHeader(apData, "mvParticles", "ArrayClass", lCount, pElements);
  if (pElements) {
    // The smallest of the saved count, the live particles and the stored elements, so neither side
    // is read past its end: 10 saved, 8 live and 9 stored load 8.
    lCount = std::min({lCount, GetParticleNum(), pElements->GetSubClassNum()});
    for (int i = 0; i < lCount; ++i) {
      cVerletParticle* pParticle = &mvParticles[static_cast<size_t>(i)];
      if (cScriptClassInfo* pInfo = GetClassInfo(pParticle)) LoadClassArrayElement(pInfo, pElements, i, pParticle);
    }
  }
  if (mbSleeping) WakeUp();
}

void iVerletParticleContainer::SetDamping(float afX) {
  if (!(afX >= 0)) afX = 0;  // also a NaN
  if (afX > 1) afX = 1;
  mfDamping = afX;
  // Has to change whenever mfDamping does, since Integrate reads only the multiplier: a damping of
  // 0.001 gives 0.999.
  mfDampingMul = 1 - afX;
}

void iVerletParticleContainer::SetParticleRadius(float afX) {
  if (afX == mfParticleRadius) return;
  mfParticleRadius = afX;
  if (mbSleeping) WakeUp();
}

void iVerletParticleContainer::SetSleeping(bool abX) {
  if (abX == mbSleeping) return;
  mbSleeping = abX;
  mlSleepCount = 0;
  mfSleepTimeCount = 0;
  OnSleepingChanged(abX);
}

// Calls OnSleepingChanged even when the container was awake already, unlike SetSleeping(false).
// The callers here test the sleeping state first, which also keeps an awake container's counters
// running.
void iVerletParticleContainer::WakeUp() {
  mbSleeping = false;
  mlSleepCount = 0;
  mfSleepTimeCount = 0;
  OnSleepingChanged(false);
}

// ---- Constraints ----

void iVerletParticleContainer::MoveAlongLine(cVerletParticle* apP1, cVerletParticle* apP2, float afExcess,
                                             float afStiffness) {
  // A positive excess pulls the two together, a negative one pushes them apart. The previous
  // positions stay, so the correction also becomes speed in the next Integrate.
  const cVector3f vD = apP2->GetPosition() - apP1->GetPosition();
  const float fLen = vD.Length();
  // Two particles at one place have no line between them to move along.
  if (fLen <= 0) return;
  const float fW1 = apP1->GetInvMass(), fW2 = apP2->GetInvMass();
  // Each particle moves in proportion to its inverse mass. With a distance of 3, an excess of 1,
  // both inverse masses 1 and full stiffness, fK is 1/6 and each moves 0.5. The lower bound avoids
  // a division by zero when both are 0; neither moves then.
  const float fK = afExcess / (std::max(fW1 + fW2, 1e-4f) * fLen) * afStiffness;
  apP1->mvPosition += vD * (fK * fW1);
  apP2->mvPosition -= vD * (fK * fW2);
}

void iVerletParticleContainer::UpdateLengthConstraint(cVerletParticle* apP1, cVerletParticle* apP2, float afLength) {
  UpdateLengthConstraint(apP1, apP2, afLength, 1.0f);
}

void iVerletParticleContainer::UpdateLengthConstraint(cVerletParticle* apP1, cVerletParticle* apP2, float afLength,
                                                      float afStiffness) {
  if (apP1 == nullptr || apP2 == nullptr) return;
  const float fLen = (apP2->GetPosition() - apP1->GetPosition()).Length();
  MoveAlongLine(apP1, apP2, fLen - afLength, afStiffness);
}

void iVerletParticleContainer::UpdateLengthConstraint(cVerletParticle* apP1, cVerletParticle* apP2,
                                                      float afMinLength, float afMaxLength, float afStiffness) {
  if (apP1 == nullptr || apP2 == nullptr) return;
  const float fLen = (apP2->GetPosition() - apP1->GetPosition()).Length();
  float fExcess = 0;
  // Only the part outside the range is corrected: with limits of 1 and 2, a distance of 0.5 gives
  // -0.5 and one of 2.5 gives 0.5.
  if (fLen < afMinLength)
    fExcess = fLen - afMinLength;
  else if (fLen > afMaxLength)
    fExcess = fLen - afMaxLength;
  else
    return;
  MoveAlongLine(apP1, apP2, fExcess, afStiffness);
}

void iVerletParticleContainer::UpdateLengthConstraintStretch(cVerletParticle* apP1, cVerletParticle* apP2,
                                                             float afLength, float afStiffness) {
  if (apP1 == nullptr || apP2 == nullptr) return;
  const cVector3f vD = apP1->GetPosition() - apP2->GetPosition();
  const float fLen = vD.Length();
  if (fLen <= 0) return;
  const float fW2 = apP2->GetInvMass();
  // Corrects both ways: with a length of 2 and full stiffness, a particle at distance 3 moves 1
  // towards the first, and one at distance 1 moves 1 away. The inverse mass cancels out from 1e-4
  // up; at 0 the particle stays put.
  const float fK = (fLen - afLength) / (std::max(fW2, 1e-4f) * fLen);
  apP2->mvPosition += vD * (fK * fW2 * afStiffness);
}

void iVerletParticleContainer::UpdateParticleCollisionConstraint(cVerletParticle* apPart, const cVector3f& avPrevPos,
                                                                 float afRadius) {
  if (!mbCollide || apPart == nullptr || mpWorld == nullptr) return;
  const cVector3f vMove = apPart->GetPosition() - avPrevPos;
  // Without movement there is no direction to cast in, and the division below would be by zero.
  if (vMove == cVector3f(0, 0, 0)) return;
  const float fMove = vMove.Length();
  const cVector3f vDir = vMove * (1 / fMove);
  // One callback serves all casts of the container, so the last cast's hit has to be cleared
  // first.
  mpRayCallback->Reset();
  mpWorld->CastRay(mpRayCallback.get(), avPrevPos - vDir * afRadius, apPart->GetPosition() + vDir * afRadius, true,
                   true, true, true, 0);
  if (!mpRayCallback->mbHit) return;
  // Backs off one radius, measured along the path. For a move from 0 to 1 with a radius of 0.05
  // and a surface at 0.8, the ray spans -0.05 to 1.05 and the particle stops at 0.75.
  const cVector3f vPos = mpRayCallback->mvHitPos - vDir * afRadius;
  apPart->mvPosition = vPos;
  apPart->SetPrevPosition(vPos + mpRayCallback->mvHitNormal * (fMove * mfSlideAmount));
}

// ---- Sleeping ----

bool iVerletParticleContainer::UpdateSleeping(float afTimeStep) {
  if (mbSleeping && NeedsWakeUp()) WakeUp();
  if (mbSleeping) return false;

  mfSleepTimeCount += afTimeStep;
  ++mlUpdateCount;
  // The time runs from the last wake-up, and movement does not restart it. With the default of 1/3
  // and steps of 1/60, the rest test starts after about 20 updates.
  if (mfSleepTimeCount < mfMinTimeBeforeSleep) return true;

  for (const cVerletParticle& particle : mvParticles) {
    if ((particle.GetPosition() - particle.GetPrevPosition()).SqrLength() > mfSleepMoveSqrThreshold) {
      mlSleepCount = 0;
      return true;
    }
  }
  if (!CanSleep()) {
    mlSleepCount = 0;
    return true;
  }
  // Rest must hold for several updates in a row, 3 by default, as each failed test sets the count
  // back to 0. A brief pause at the top of a swing is not enough.
  if (++mlSleepCount >= mlSleepCountNeeded) {
    mbSleeping = true;
    mlSleepCount = 0;
    mfSleepTimeCount = 0;
    OnSleepingChanged(true);
    // The callers go by the state after this call: the update that puts the container to sleep
    // runs its checks here, and the rest of it is skipped.
    return false;
  }
  return true;
}

}  // namespace vyke
