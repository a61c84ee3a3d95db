// What ties a cloth to its surroundings: the collision pass with its contact memory, the line
// attachment and the fold separation of the rows around the hanging one.

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Gives 0 for exactly 0, so in UpdateFoldSeparation a particle lying on the plane casts no vote.
float Sign(float afX) { return afX > 0 ? 1.0f : (afX < 0 ? -1.0f : 0.0f); }

}  // namespace

// Merges a hit into the remembered contact: a hit without a normal leaves the old normal in place,
// so the contact survives casts that report no surface direction.
void cClothParticleContact::Update(const cVerletParticleRayCallback* apCallback, int alPass) {
  const cVector3f& vNormal = apCallback->mvHitNormal;
  const cVector3f& vPoint = apCallback->mvHitPos;
  const float fSqr = vNormal.SqrLength();
  // Only a normal whose squared length is within 1e-4 of 1 is kept; any other non-zero one is
  // stored as zero, which gives UpdateCollisions nothing to push along.
  if (fSqr != 0 || mlPass == -100) mvNormal = std::fabs(fSqr - 1) <= 1e-4f ? vNormal : cVector3f(0, 0, 0);
  // 0.25 is a squared distance: without a normal, a point 0.4 away (0.16) is ignored and one 0.6
  // away (0.36) replaces the old position.
  if (fSqr != 0 || (mvPos - vPoint).SqrLength() > 0.25f || mlPass == -100) mvPos = vPoint;
  mlPass = alPass;
}

// ---- Collisions ----

void iPhysicsCloth::UpdateCollisions(float afTimeStep) {
  if (!mbCollide || mpWorld == nullptr) return;
  ++mlCollisionPassCount;
  mlCollidedParticleCount = 0;
  // Turns a body's velocity into a displacement per step, 1% over, divided by the damping that
  // vVel below is multiplied by. With a step of 1/60 and a damping of 0.99, a speed of 1 becomes
  // about 0.017.
  const float fVelMul = afTimeStep * 1.01f / mfDampingMul;
  const float fR = mfParticleRadius;
  cVerletParticleRayCallback* pCallback = GetRayCallback();
  for (int x = 0; x < mlDimension; ++x) {
    for (int y = 0; y < mlDimension; ++y) {
      cVerletParticle& particle = Grid(x, y);
      cClothParticleContact& contact = mvContacts[static_cast<size_t>(x + y * mlDimension)];
      if (particle.GetInvMass() == 0) continue;
      pCallback->Reset();
      const cVector3f vVel = (particle.GetPosition() - particle.GetPrevPosition()) * mfDampingMul;
      cVector3f vFrom, vTo, vQ, vCastFrom;
      // A contact counts as recent for three passes: one made in pass 10 is used in 11, 12 and 13,
      // and 14 takes the other branch. The initial -100 is never recent.
      if (contact.mlPass + 4 > mlCollisionPassCount) {
        // The pass leaves particles one radius above the surface, so shifting back along the
        // normal gives the points that touch it.
        const cVector3f vShift = contact.mvNormal * fR;
        vFrom = particle.GetPrevPosition() - vShift;
        vQ = particle.GetPosition() - vShift;
        vTo = vQ;
        // A resting particle's ray would start on the surface it rests on, where the back end's
        // convex ray tests (which keep a margin around shapes) report nothing and the particle
        // would sink: the cast starts at the previous position itself, the hit math stays.
        vCastFrom = particle.GetPrevPosition();
      } else {
        // Without a recent contact the ray reaches one radius further along the expected motion,
        // gravity included, so a surface is found before the particle's centre gets to it.
        cVector3f vDir = vVel + mvGravityForce * (afTimeStep * afTimeStep);
        if (vDir.Length() > 1e-8f) vDir.Normalize();
        vFrom = particle.GetPrevPosition();
        vTo = particle.GetPosition() + vDir * fR;
        vQ = particle.GetPosition();
        vCastFrom = vFrom;
      }
      mpWorld->CastRay(pCallback, vCastFrom, vTo, true, true, true, true, 0);
      if (!pCallback->mbHit) continue;

      contact.Update(pCallback, mlCollisionPassCount);
      // Read from the contact, not the callback, so a hit without a normal can still use the
      // remembered one.
      const cVector3f vN = contact.mvNormal, vP = contact.mvPos;
      cVector3f vW = pCallback->mvHitBodyVelocity * fVelMul;
      const cVector3f vRel = vQ - vP;
      cVector3f vTangent(0, 0, 0);
      if (vN != cVector3f(0, 0, 0)) {
        vTangent = vRel - vN * cMath::Vector3Dot(vRel, vN);
        const float fWn = cMath::Vector3Dot(vW, vN);
        // A body moving away from its surface side must not drag the cloth after it, so only its
        // sideways and outward motion is passed on.
        if (fWn < 0) vW -= vN * fWn;
      }
      // A particle already moving outwards keeps its own target; otherwise it is put one radius
      // above the hit plane and keeps only its sideways offset. With normal (0,1,0), radius 0.1,
      // hit (0,0,0) and vQ (0.2,-0.05,0) over a still body, the result is (0.2,0.1,0).
      const cVector3f vNew = cMath::Vector3Dot(vN, vVel) > 0 ? vQ + vN * fR + vW : vP + vTangent + vN * fR + vW;
      particle.SetPosition(vNew);
      // After a recent contact with an unchanged normal this gives back the old previous position,
      // since vFrom was shifted by the same amount.
      particle.SetPrevPosition(vFrom + vN * fR);
      ++mlCollidedParticleCount;
    }
  }
}

// ---- The line ----

bool iPhysicsCloth::AttachToLine(const cVector3f& avStart, const cVector3f& avEnd, int alRow, int alColumnStride,
                                 bool abFixedPositions) {
  if (alRow < 0 || alRow >= mlDimension) {
    Error(eLogLabel_Physics, "Cloth '%s' has no row %d to attach to a line (rows 0 to %d)\n", msName.c_str(), alRow,
          mlDimension - 1);
    return false;
  }
  // Checked before anything is changed, so a refused call keeps an earlier attachment. The loops
  // over the row step by this stride and would not end with 0.
  if (alColumnStride < 1) {
    Error(eLogLabel_Physics, "Cloth '%s' can't hold every %d-th particle on a line: the stride must be 1 or more\n",
          msName.c_str(), alColumnStride);
    return false;
  }
  // The ordinary inverse mass of a particle: 10 per side on a 2 by 3 cloth gives 100 / 12, about
  // 8.33.
  const float fArea = std::fabs(2 * mvClothSize.x * mvClothSize.y);
  const float fInvMass = fArea > 0 ? static_cast<float>(mlDimension * mlDimension) / fArea : 1.0f;
  // Frees the row held before. This has to come before mlAttachedRow is overwritten, and covers
  // the whole row so the old stride doesn't matter.
  if (mbAttachedToLine)
    for (int x = 0; x < mlDimension; ++x) Grid(x, mlAttachedRow).SetInvMass(fInvMass);
  mbFixedPositions = abFixedPositions;
  mlColumnStride = alColumnStride;
  mlAttachedRow = alRow;
  mvLineStart = avStart;
  mvLineEnd = avEnd;
  mbAttachedToLine = true;
  // Zero makes a held particle immovable and exempt from the collision pass; otherwise it becomes
  // 16 times as heavy as its neighbours.
  for (int x = 0; x < mlDimension; x += alColumnStride)
    Grid(x, alRow).SetInvMass(abFixedPositions ? 0.0f : fInvMass / 16);
  UpdateLineAttachment();
  return true;
}

void iPhysicsCloth::UpdateLineAttachment() {
  if (!mbAttachedToLine) return;
  const int lN = mlDimension, lRow = mlAttachedRow;
  const cVector3f vS = mvLineStart, vL = mvLineEnd - mvLineStart;
  const float fQ = cMath::Vector3Dot(vL, vL);
  // A line of no length has no direction to hang the row along: every held particle goes to it.
  const float fInvQ = fQ > 0 ? 1 / fQ : 0;
  // How far the row's last particle lies beyond its first, as a fraction of the line. A negative
  // value means the row runs from the line's end to its start, and fV then mirrors the fractions.
  const float fO = (cMath::Vector3Dot(Grid(lN - 1, lRow).GetPosition() - vS, vL) -
                    cMath::Vector3Dot(Grid(0, lRow).GetPosition() - vS, vL)) *
                   fInvQ;
  const float fV = fO < 0 ? 1.0f : 0.0f;
  const float fLast = static_cast<float>(std::max(lN - 1, 1));

  if (mbFixedPositions) {
    for (int i = 0; i < lN; i += mlColumnStride) {
      const float fU = cMath::InterpolateLinear(fV, 1 - fV, static_cast<float>(i) / fLast);
      Grid(i, lRow).SetPosition(vS + vL * fU, true);
    }
    return;
  }

  const float fE = fQ > 0 ? 0.25f * mvClothSize.x / std::sqrt(fQ) : 0.0f;
  bool bOutOfOrder = false;
  float fPrevD = 0;
  for (int i = 0; i < lN; i += mlColumnStride) {
    cVerletParticle& particle = Grid(i, lRow);
    const float fD = cMath::Vector3Dot(particle.GetPosition() - vS, vL) * fInvQ;
    if (i > 0 && (fD - fPrevD) * fO < 0) bOutOfOrder = true;
    fPrevD = fD;
    const float fF = (1 - 2 * fV) * (static_cast<float>(i) / fLast) + fV;
    const float fG = cMath::Clamp(fD, fF * fE, (fF - 1) * fE + 1);
    particle.SetPosition(vS + vL * fG);
  }
  if (!bOutOfOrder) return;
  // One sweep of neighbour swaps over all columns, held or not; disorder that needs more sweeps is
  // left to later calls.
  for (int i = 0; i < lN - 1; ++i) {
    cVerletParticle& a = Grid(i, lRow);
    cVerletParticle& b = Grid(i + 1, lRow);
    const float fOrder =
        (cMath::Vector3Dot(b.GetPosition() - vS, vL) - cMath::Vector3Dot(a.GetPosition() - vS, vL)) * fInvQ * fO;
    if (fOrder >= 0) continue;
    const cVector3f vAPos = a.GetPosition(), vAPrev = a.GetPrevPosition();
    a.SetPosition(b.GetPosition());
    a.SetPrevPosition(b.GetPosition());
    b.SetPosition(vAPos);
    b.SetPrevPosition(vAPrev);
  }
}

// ---- Fold separation ----

void iPhysicsCloth::UpdateFoldSeparation() {
  const int lN = mlDimension, lR = mlAttachedRow;
  if (lR == 0) return;
  // Rows are paired at equal distances from the held one: with 10 rows and row 3 held, lK is 3 and
  // the pairs are 0-6, 1-5 and 2-4.
  const int lK = std::min(lR, lN - 1 - lR);
  if (lK <= 0) return;
  const cVector3f vS = mvLineStart, vL = mvLineEnd - mvLineStart;

  // The outermost pair votes, column by column, on which side the lower-numbered rows belong. One
  // answer serves every pair, so the two halves aren't pushed in opposite senses.
  float fSum = 0;
  for (int x = 0; x < lN; ++x) {
    const cVector3f& vA = Grid(x, lR - lK).GetPosition();
    const cVector3f& vB = Grid(x, lR + lK).GetPosition();
    const cVector3f vMid = (vA + vB) * 0.5f;
    fSum += Sign(cMath::Vector3Dot(cMath::Vector3Cross(vMid - vS, vL), vA - vMid));
  }
  const float fSide = fSum > 0 ? 1.0f : -1.0f;

  for (int i = 0; i < lK; ++i) {
    for (int x = 0; x < lN; ++x) {
      cVerletParticle& a = Grid(x, lR - lK + i);
      cVerletParticle& b = Grid(x, lR + lK - i);
      const cVector3f vMid = (a.GetPosition() + b.GetPosition()) * 0.5f;
      cVector3f vNormal = cMath::Vector3Cross(vMid - vS, vL);
      if (vNormal.Length() > 0)
        vNormal.Normalize();
      else
        vNormal = cVector3f(0, 0, 1);
      // fEA and fEB are opposite and equal in size, because vMid lies halfway; fO is therefore the
      // pair's separation along the normal.
      const float fEA = cMath::Vector3Dot(vNormal, a.GetPosition() - vMid);
      const float fEB = cMath::Vector3Dot(vNormal, b.GetPosition() - vMid);
      const float fO = std::fabs(fEA) + std::fabs(fEB);
      const float fGap = (cMath::FastRandomFloat(x + i + lK + lR) * 0.34f + 0.66f) * 0.1f;
      // Both on the plane: no side to push either to.
      if (fO >= fGap || fO <= 0) continue;
      // Negative for a pair on the wrong sides, which draws the two through each other. With
      // inverse masses of 1, fEA 0.02, fO 0.04, fGap 0.08 and fSide 1, fK is 0.5 and the
      // separation grows to about 0.06. The 1e-4 avoids dividing by zero when both are fixed.
      const float fK = (fGap - fO) * Sign(fEA * fSide) / (std::max(a.GetInvMass() + b.GetInvMass(), 1e-4f) * fO);
      a.SetPosition(a.GetPosition() + vNormal * (fEA * fK * a.GetInvMass() * 1.1f));
      b.SetPosition(b.GetPosition() + vNormal * (fEB * fK * b.GetInvMass() * 0.9090909f));
    }
  }
}

}  // namespace vyke
