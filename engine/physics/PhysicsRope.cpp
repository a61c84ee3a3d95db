/*
 * Simulates a rope as a chain of particles held together by length constraints, with an optional
 * body at each end. A step integrates the particles, puts the attached ends on their bodies, runs
 * the constraint passes and then pulls the bodies towards the ends. The total and segment lengths
 * decide how many particles there are, so the setters and loading go through RebuildSegments,
 * which adds or removes particles next to the start. Both ends stay the first and last particle
 * throughout, which the attachment code relies on.
 */
#include "engine/physics/PhysicsRope.h"

#include <cmath>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The particle count a total and segment length give, without building it: c + 2.
double WantedParticleNum(float afTotal, float afSegment) {
  // The negated test also catches NaN, and a missing segment length gives just the two ends. The
  // result stays a double so that a huge ratio can be held against kMaxParticles before it is
  // turned into an int.
  if (!(afTotal >= 1e-4f) || afSegment <= 0) return 2;
  // Rounds the ratio up, with a little slack so that an exact multiple gains no extra segment.
  // Total 1 with segments of 0.3 gives 3.33, so 4 segments and 5 particles; segments of 0.25 also
  // give 4 segments, not 5.
  return std::trunc(static_cast<double>(afTotal) / afSegment + 0.999999) + 1;
}

}  // namespace

// Starts as one straight segment between two particles, with the wanted, least and greatest
// lengths all equal to the distance between the points.
iPhysicsRope::iPhysicsRope(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avStartPos,
                           const cVector3f& avEndPos)
    : iVerletParticleContainer(asName, apWorld) {
  for (cPidControllerVec3& pid : mvAttachPidControllers) pid.SetErrorNum(10);
  const float fLength = (avEndPos - avStartPos).Length();
  mfMotorWantedLength = fLength;
  mfTotalLength = fLength;
  mfMinTotalLength = fLength;
  mfMaxTotalLength = fLength;
  mfFirstSegmentLength = fLength;
  mbCollide = false;
  mvParticles.emplace_back(this, avStartPos, 0.0f);
  mvParticles.emplace_back(this, avEndPos, 1.0f);
}

// The bodies were given a pointer to this rope in SetAttachedBody and must drop it before the rope
// is gone.
iPhysicsRope::~iPhysicsRope() {
  for (cAttachment& attachment : mvAttachments)
    if (attachment.mpBody) attachment.mpBody->RemoveAttachedContainer(this);
}

// The base class registers its members one level up. Saving and loading use the same levels, so
// all three methods must agree.
void iPhysicsRope::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iVerletParticleContainer::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "iPhysicsRope";
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
#define VYKE_SAVED(member, type) add(#member, MemberOffset(member), sizeof(member), type)
  VYKE_SAVED(mfTotalLength, eSavedVarType_Float);
  VYKE_SAVED(mfMinTotalLength, eSavedVarType_Float);
  VYKE_SAVED(mfMaxTotalLength, eSavedVarType_Float);
  VYKE_SAVED(mfSegmentLength, eSavedVarType_Float);
  VYKE_SAVED(mbAutoMoveActive, eSavedVarType_Bool);
  VYKE_SAVED(mfAutoMoveAcc, eSavedVarType_Float);
  VYKE_SAVED(mfAutoMoveMaxSpeed, eSavedVarType_Float);
  VYKE_SAVED(mfAutoMoveSpeed, eSavedVarType_Float);
#undef VYKE_SAVED
}

void iPhysicsRope::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                      int alLevel) {
  iVerletParticleContainer::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void iPhysicsRope::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                      int alLevel) {
  // Loading writes straight into the members, past the checks in the setters, so the old lengths
  // are kept to fall back on.
  const float fPrevTotal = mfTotalLength, fPrevSegment = mfSegmentLength;
  LoadContainerVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  if (!std::isfinite(mfTotalLength) || !std::isfinite(mfSegmentLength) || mfSegmentLength < 0 ||
      WantedParticleNum(mfTotalLength, mfSegmentLength) > kMaxParticles) {
    Error(eLogLabel_Physics, "Saved lengths of rope '%s' (total %f, segment %f) are refused; it keeps its own\n",
          msName.c_str(), mfTotalLength, mfSegmentLength);
    mfTotalLength = fPrevTotal;
    mfSegmentLength = fPrevSegment;
  }
  // The particle count must follow the loaded lengths, or the segments would keep the old ones;
  // the saved particles then fill the rebuilt rope.
  RebuildSegments();
  LoadParticles(apData);
}

// ---- The container's questions ----

void iPhysicsRope::RemoveAttachedBody(iPhysicsBody* apBody, bool abRemoveContainerFromBody) {
  // Clears both ends if they hold the same body. With abRemoveContainerFromBody false the body
  // itself isn't told.
  if (apBody == nullptr) return;
  for (cAttachment& attachment : mvAttachments)
    if (attachment.mpBody == apBody) attachment.mpBody = nullptr;
  if (abRemoveContainerFromBody) apBody->RemoveAttachedContainer(this);
}

bool iPhysicsRope::CanCollideWithBody(iPhysicsBody* apBody) {
  if (mbCollideAttachments) return true;
  return apBody != mvAttachments[0].mpBody && apBody != mvAttachments[1].mpBody;
}

// A running motor or a moving attached body keeps the rope awake. The limits are on squared
// speeds, so 1e-6 stands for a speed of 0.001.
bool iPhysicsRope::CanSleep() {
  if (mbMotorActive) return false;
  for (const cAttachment& attachment : mvAttachments) {
    if (attachment.mpBody == nullptr) continue;
    if (attachment.mpBody->GetAngularVelocity().SqrLength() > 1e-6f ||
        attachment.mpBody->GetLinearVelocity().SqrLength() > 1e-6f)
      return false;
  }
  return true;
}

bool iPhysicsRope::NeedsWakeUp() {
  if (mbMotorActive) return true;
  for (const cAttachment& attachment : mvAttachments)
    if (attachment.mpBody && attachment.mpBody->GetEnabled()) return true;
  return false;
}

// Waking works both ways: an enabled body wakes the rope through NeedsWakeUp, and a woken rope
// enables its bodies here.
void iPhysicsRope::OnSleepingChanged(bool abSleeping) {
  if (abSleeping) return;
  for (const cAttachment& attachment : mvAttachments)
    if (attachment.mpBody) attachment.mpBody->Enable();
}

// ---- The step ----

void iPhysicsRope::Update(float afTimeStep) {
  // Set even if the rope then sleeps; from here on RebuildSegments keeps the particles' positions
  // instead of laying the rope out afresh.
  mbHasBeenUpdated = true;
  if (mbPhysicsActive && !UpdateSleeping(afTimeStep)) return;
  UpdateMotor(afTimeStep);
  if (mbPhysicsActive)
    for (cVerletParticle& particle : mvParticles) particle.Integrate(afTimeStep);
  // Comes after integration, which would move the ends off their bodies again, and before the
  // passes, so that the rest of the chain follows the attached ends. The gap the passes leave at
  // an end is what ApplyForcesToAttachedBodies works from.
  UpdateAttachedParticles();
  if (mbPhysicsActive)
    for (int i = 0; i < mlMaxIterations; ++i) UpdateConstraints();
  ApplyForcesToAttachedBodies(afTimeStep);
}

void iPhysicsRope::UpdateConstraints() {
  const int lNum = GetParticleNum();
  // Only the segment at the start has a length of its own; it takes up what whole segments leave
  // over.
  for (int i = 1; i < lNum; ++i)
    UpdateLengthConstraint(&mvParticles[i - 1], &mvParticles[i], i == 1 ? mfFirstSegmentLength : mfSegmentLength);
  if (!mbCollide) return;
  for (int i = 0; i < lNum; ++i) {
    cVerletParticle& particle = mvParticles[i];
    if (particle.GetInvMass() == 0) continue;
    // The end particles sit on the attached bodies, so they are tested only when the rope may
    // collide with those.
    if (!mbCollideAttachments && (i == 0 || i == lNum - 1)) continue;
    UpdateParticleCollisionConstraint(&particle, particle.GetPrevPosition(), mfParticleRadius);
  }
}

void iPhysicsRope::UpdateAttachedParticles() {
  for (int lEnd = 0; lEnd < 2; ++lEnd) {
    const cAttachment& attachment = mvAttachments[lEnd];
    if (attachment.mpBody == nullptr) continue;
    EndParticle(lEnd)->SetPosition(cMath::MatrixMul(attachment.mpBody->GetLocalMatrix(), attachment.mvLocalPoint));
  }
}

// A controller for each end turns the gap between the end particle and the attach point into an
// acceleration. Multiplying by mass and inertia makes light and heavy bodies answer alike.
void iPhysicsRope::ApplyForcesToAttachedBodies(float afTimeStep) {
  for (int lEnd = 0; lEnd < 2; ++lEnd) {
    const cAttachment& attachment = mvAttachments[lEnd];
    iPhysicsBody* pBody = attachment.mpBody;
    if (pBody == nullptr) continue;
    const cMatrixf& mtxBody = pBody->GetLocalMatrix();
    const cVector3f vAttach = cMath::MatrixMul(mtxBody, attachment.mvLocalPoint);
    cPidControllerVec3& pid = mvAttachPidControllers[lEnd];
    pid.p = mfStrength;
    pid.i = 0;
    pid.d = mfStrength * 0.1f * mfStiffness;
    const cVector3f vAcc = pid.Output(EndParticle(lEnd)->GetPosition() - vAttach, afTimeStep);
    // The torque arm runs from the mass centre to the attach point, so an offset centre is turned
    // into world directions and taken off.
    cVector3f vArm = vAttach - pBody->GetLocalPosition();
    const cVector3f vCentre = pBody->GetMassCenter();
    if (vCentre != cVector3f(0, 0, 0)) vArm -= cMath::MatrixMul3x3(mtxBody, vCentre);
    pBody->AddTorque(cMath::MatrixMul3x3(pBody->GetInertiaMatrix(), cMath::Vector3Cross(vArm, vAcc)));
    pBody->AddForce(vAcc * pBody->GetMass());
  }
}

void iPhysicsRope::UpdateSmoothPositions() {
  const iPhysicsBody* pStart = mvAttachments[0].mpBody;
  const iPhysicsBody* pEnd = mvAttachments[1].mpBody;
  if (pStart == nullptr && pEnd == nullptr) {
    for (cVerletParticle& particle : mvParticles) particle.SetSmoothPosition(particle.GetPosition());
    return;
  }
  const int lNum = GetParticleNum();
  // The bodies may have moved since the particles were last placed. Each end's offset is spread
  // along the rope and fades towards the other end: with 5 particles, the second gets 0.75 of the
  // start offset and 0.25 of the end offset, so both ends meet their bodies without a kink.
  cVector3f vC0(0, 0, 0), vC1(0, 0, 0);
  if (pStart)
    vC0 = cMath::MatrixMul(pStart->GetLocalMatrix(), mvAttachments[0].mvLocalPoint) - mvParticles.front().GetPosition();
  if (pEnd)
    vC1 = cMath::MatrixMul(pEnd->GetLocalMatrix(), mvAttachments[1].mvLocalPoint) - mvParticles.back().GetPosition();
  for (int k = 0; k < lNum; ++k) {
    const float fT = lNum > 1 ? static_cast<float>(k) / static_cast<float>(lNum - 1) : 0.0f;
    cVerletParticle& particle = mvParticles[k];
    particle.SetSmoothPosition(particle.GetPosition() + vC0 * (1 - fT) + vC1 * fT);
  }
}

void iPhysicsRope::RenderDebug(iLowLevelGraphics* apLowLevel) {
  if (apLowLevel == nullptr) return;
  for (int i = 0; i < GetParticleNum(); ++i) {
    apLowLevel->DrawSphere(mvParticles[i].GetPosition(), mfParticleRadius, cColor(1, 0, 0, 1), 32);
    if (i > 0) apLowLevel->DrawLine(mvParticles[i - 1].GetPosition(), mvParticles[i].GetPosition(), cColor(1, 1, 1, 1));
  }
}

// ---- Bodies at the ends ----

void iPhysicsRope::SetAttachedBody(int alEnd, iPhysicsBody* apBody) {
  if (apBody == nullptr) {
    Error(eLogLabel_Physics, "Rope '%s' can't be attached to no body; detach with RemoveAttachedBody\n",
          msName.c_str());
    return;
  }
  // Errors gathered with an earlier body must not act on the new one.
  mvAttachPidControllers[alEnd].Reset();
  cAttachment& attachment = mvAttachments[alEnd];
  // The other end may hold the body too: the body keeps the rope while either end does.
  if (attachment.mpBody && attachment.mpBody != mvAttachments[1 - alEnd].mpBody)
    attachment.mpBody->RemoveAttachedContainer(this);
  apBody->AddAttachedContainer(this);
  attachment.mpBody = apBody;
  // The attach point is the end particle's present position in the body's own space, so attaching
  // doesn't move the rope.
  attachment.mvLocalPoint =
      cMath::MatrixMul(cMath::MatrixInverse(apBody->GetLocalMatrix()), EndParticle(alEnd)->GetPosition());
}

// ---- Lengths ----

void iPhysicsRope::SetMaxIterations(int alX) {
  if (alX < 0 || alX > kMaxIterations) {
    Error(eLogLabel_Physics, "Rope '%s' can run 0 to %d constraint passes a step, not %d\n", msName.c_str(),
          kMaxIterations, alX);
    return;
  }
  mlMaxIterations = alX;
}

void iPhysicsRope::SetTotalLength(float afX) {
  // An unchanged length returns early and so doesn't wake a sleeping rope.
  if (afX == mfTotalLength) return;
  // A negative or non-finite length is a caller's mistake, not a rope of no length, and one that
  // would need more particles than a rope holds would exhaust memory: both are refused with a line.
  if (!(afX >= 0) || !std::isfinite(afX) || WantedParticleNum(afX, mfSegmentLength) > kMaxParticles) {
    Error(eLogLabel_Physics, "Rope '%s' can't have a total length of %f with segments of %f\n", msName.c_str(), afX,
          mfSegmentLength);
    return;
  }
  mfTotalLength = afX;
  RebuildSegments();
  SetSleeping(false);
}

// Zero is allowed and means one undivided segment between the two ends.
void iPhysicsRope::SetSegmentLength(float afX) {
  if (afX == mfSegmentLength) return;
  if (!(afX >= 0) || !std::isfinite(afX) || WantedParticleNum(mfTotalLength, afX) > kMaxParticles) {
    Error(eLogLabel_Physics, "Rope '%s' can't have segments of %f over a total length of %f\n", msName.c_str(), afX,
          mfTotalLength);
    return;
  }
  mfSegmentLength = afX;
  RebuildSegments();
  SetSleeping(false);
}

void iPhysicsRope::RebuildSegments() {
  // Until the first step the rope is cut back to its two ends, so that setting both lengths in any
  // order gives the same straight layout.
  if (!mbHasBeenUpdated && mvParticles.size() > 2) {
    mvParticles[1] = mvParticles.back();
    mvParticles.resize(2);
  }
  int lWanted = 0;
  if (!(mfTotalLength >= 1e-4f)) {
    lWanted = 0;
    mfFirstSegmentLength = 0;
  } else if (mfSegmentLength <= 0) {
    lWanted = 0;
    mfFirstSegmentLength = mfTotalLength;
  } else {
    lWanted = static_cast<int>(WantedParticleNum(mfTotalLength, mfSegmentLength)) - 2;
    // The first segment takes the remainder: total 1 with segments of 0.3 gives 0.1 and then three
    // of 0.3. An exact multiple leaves about 0, and a full segment is used instead to match the
    // particle count.
    mfFirstSegmentLength = cMath::Modulus(mfTotalLength, mfSegmentLength);
    if (!(mfFirstSegmentLength > 1e-5f)) mfFirstSegmentLength = mfSegmentLength;
  }

  const int lHave = GetParticleNum() - 2;
  // The first segment's length is already set by now, so a small change of total length needs no
  // new particles.
  if (lWanted == lHave) return;
  if (lWanted < lHave) {
    // Particles go from just after the start, and the rest of the rope keeps its shape.
    mvParticles.erase(mvParticles.begin() + 1, mvParticles.begin() + 1 + (lHave - lWanted));
    return;
  }
  const int lNew = lWanted - lHave;
  const cVector3f vStart = mvParticles[0].GetPosition();
  cVector3f vDir = mvParticles[1].GetPosition() - vStart;
  // Particles on the same spot give no direction; the new ones then all land on the start.
  if (vDir.Length() > 1e-8f) vDir.Normalize();
  mvParticles.insert(mvParticles.begin() + 1, static_cast<size_t>(lNew), cVerletParticle());
  for (int i = 1; i <= lNew; ++i) {
    // With a first segment of 0.1 and others of 0.3, three new particles land 0.1, 0.4 and 0.7
    // from the start.
    const float fDist = static_cast<float>(i - 1) * mfSegmentLength + mfFirstSegmentLength;
    mvParticles[i] = cVerletParticle(this, vStart + vDir * fDist, 1.0f);
  }
}

}  // namespace vyke
