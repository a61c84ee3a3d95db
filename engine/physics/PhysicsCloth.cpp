/*
 * Simulates a square grid of particles held together by distance links, with wind, collisions and
 * an optional line to hang from. The constructor places the particles and fixes the order in which
 * links are solved; Update then integrates, adds wind, attaches the line, repeats the link passes
 * and resolves collisions. Grid place (x, y) has the index x + y * mlDimension, which the grid
 * table and the solve order share. ApplyForceToParticles is separate from the step and spreads one
 * push around a given particle.
 */
#include "engine/physics/PhysicsCloth.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/PhysicsWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

iPhysicsCloth::iPhysicsCloth(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avStartPos,
                             const cVector2f& avClothSize, int alDimension)
    : iVerletParticleContainer(asName, apWorld), mlDimension(std::max(alDimension, 1)), mvClothSize(avClothSize) {
  mfParticleRadius = 0.05f;
  SetDamping(0.03f);
  const int lN = mlDimension;
  const float fW = avClothSize.x, fD = avClothSize.y;
  // A single particle has no neighbours to keep a distance from.
  mfDx = lN > 1 ? fW / static_cast<float>(lN - 1) : 0.0f;
  mfDz = lN > 1 ? fD / static_cast<float>(lN - 1) : 0.0f;
  mfDiagonal = std::sqrt(mfDx * mfDx + mfDz * mfDz);
  const float fJitter = 0.05f * mfDiagonal;
  const float fArea = std::fabs(1.5f * fW * fD);
  // The cloth weighs 1.5 per unit of area, shared evenly: 2 by 3 with 6 by 6 particles weighs 9,
  // so each has 0.25 and an inverse mass of 4. Zero area falls back to 1 instead of dividing by
  // zero.
  const float fInvMass = fArea > 0 ? static_cast<float>(lN * lN) / fArea : 1.0f;

  const size_t lCount = static_cast<size_t>(lN) * static_cast<size_t>(lN);
  mvParticles.reserve(lCount);
  mvParticleGrid.assign(lCount, 0);
  mvContacts.assign(lCount, cClothParticleContact());
  for (int x = 0; x < lN; ++x) {
    for (int y = 0; y < lN; ++y) {
      // The jitter is the cloth's own, a hash of the grid place: drawn from the shared random
      // source, two identical cloths would differ and a world would step as others drew before.
      const float fR = fJitter * cMath::FastRandomFloat(x * lN + y + 1);
      const cVector3f vPos(avStartPos.x + static_cast<float>(x) * mfDx - fW / 4, avStartPos.y,
                           avStartPos.z - static_cast<float>(y) * mfDz + fD / 4 + fR);
      // Particles are stored with y running fastest, the grid with x running fastest; with 3 per
      // side, x = 1, y = 2 is particle 5 at grid place 7.
      mvParticleGrid[static_cast<size_t>(x + y * lN)] = static_cast<int>(mvParticles.size());
      mvParticles.emplace_back(this, vPos, fInvMass);
    }
  }

  // Solved outwards from the reference point: ascending keys, equal keys by grid index.
  const cVector3f vRef = avStartPos + cVector3f(fW / 2, 0, -fD / 2);
  std::vector<std::pair<double, int>> vKeys;
  vKeys.reserve(lCount);
  for (int g = 0; g < lN * lN; ++g) {
    const double fSqr = (mvParticles[static_cast<size_t>(mvParticleGrid[g])].GetPosition() - vRef).SqrLength();
    // Rounding to steps of 1/1024 makes nearly equal squared distances tie, and the index in the
    // pair settles the tie, so the order does not depend on std::sort, which is not stable.
    vKeys.emplace_back(std::floor(1024.0 * fSqr + 0.5), g);
  }
  std::sort(vKeys.begin(), vKeys.end());
  mvSolveOrder.reserve(lCount);
  for (const auto& key : vKeys) mvSolveOrder.push_back(key.second);
}

void iPhysicsCloth::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iVerletParticleContainer::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "iPhysicsCloth";
  alstMemberVars.emplace_back(sClass, "mvLineStart", alLevel, MemberOffset(mvLineStart), sizeof(cVector3f),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvLineEnd", alLevel, MemberOffset(mvLineEnd), sizeof(cVector3f),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvWindForce", alLevel, MemberOffset(mvWindForce), sizeof(cVector3f),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mlAttachedRow", alLevel, MemberOffset(mlAttachedRow), sizeof(int),
                              eSavedVarType_Int32);
}

void iPhysicsCloth::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iVerletParticleContainer::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void iPhysicsCloth::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  // Remembered before the load overwrites it, as the fallback for a row the grid does not have.
  const int lPrevRow = mlAttachedRow;
  LoadContainerVars(apData, alstMemberVars, alLevel + 1);
  LoadParticles(apData);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // The row indexes the grid in every update while the cloth hangs from its line.
  if (mlAttachedRow < 0 || mlAttachedRow >= mlDimension) {
    Error(eLogLabel_Physics, "Saved attached row %d of cloth '%s' is outside its %d rows; it keeps row %d\n",
          mlAttachedRow, msName.c_str(), mlDimension, lPrevRow);
    mlAttachedRow = lPrevRow;
  }
}

// ---- The step ----

int iPhysicsCloth::GetConstraintIterations() const {
  // One pass with no collided particles, up to five as they grow in number. Size (3, 4) has length
  // 5; with 10 per side and 1 collided particle fT is 0.5, giving 3 passes, and 4 collided
  // particles already give 5.
  const float fT = std::min(1.0f, mvClothSize.Length() * std::sqrt(static_cast<float>(mlCollidedParticleCount)) /
                                      static_cast<float>(mlDimension));
  return static_cast<int>(std::floor(cMath::InterpolateLinear(1, 5, fT) + 0.5f));
}

void iPhysicsCloth::Update(float afTimeStep) {
  if (!UpdateSleeping(afTimeStep)) return;
  IntegrateParticles(afTimeStep);
  UpdateWind();
  UpdateLineAttachment();
  const int lIterations = GetConstraintIterations();
  for (int i = 0; i < lIterations; ++i) UpdateClothConstraints();
  UpdateCollisions(afTimeStep);
  // Repeated because the link passes and collisions ran after the first call; this gives the line
  // the last word in the step.
  UpdateLineAttachment();
}

void iPhysicsCloth::IntegrateParticles(float afTimeStep) {
  for (int x = 0; x < mlDimension; ++x)
    for (int y = 0; y < mlDimension; ++y) Grid(x, y).Integrate(afTimeStep);
}

void iPhysicsCloth::UpdateWind() {
  if (mvWindForce.SqrLength() < 1e-4f) return;
  const float fCell = mvClothSize.Length() / static_cast<float>(mlDimension);
  // Walks quads, not particles, so both loops stop one short. An inner particle is a corner of
  // four quads and collects four forces, a corner particle of the cloth just one.
  for (int x = 0; x < mlDimension - 1; ++x)
    for (int y = 0; y < mlDimension - 1; ++y)
      ApplyWindToQuad(Grid(x, y), Grid(x, y + 1), Grid(x + 1, y + 1), Grid(x + 1, y), fCell);
}

void iPhysicsCloth::ApplyWindToQuad(cVerletParticle& aP0, cVerletParticle& aP1, cVerletParticle& aP2,
                                    cVerletParticle& aP3, float afCellLength) {
  const cVector3f& v0 = aP0.GetPosition();
  const cVector3f& v1 = aP1.GetPosition();
  const cVector3f& v2 = aP2.GetPosition();
  const cVector3f& v3 = aP3.GetPosition();
  // Around the closed loop the crosses add up to twice the quad's area vector, wherever the origin
  // lies: a unit square gives length 2.
  cVector3f vArea = cMath::Vector3Cross(v0, v1) + cMath::Vector3Cross(v1, v2) + cMath::Vector3Cross(v2, v3) +
                    cMath::Vector3Cross(v3, v0);
  const float fLength = vArea.Length();
  const cVector3f vNormal = fLength > 1e-8f ? vArea * (1 / fLength) : vArea;
  cMath::Vector3ClampToLength(vArea, afCellLength);
  // The quad's direction enters twice, through vArea and vNormal, so reversing the corner order
  // changes nothing: the push goes to the wind's side, and wind blowing along the quad gives none.
  const cVector3f vForce = vArea * cMath::Vector3Dot(vNormal, mvWindForce);
  aP0.AddForce(vForce);
  aP1.AddForce(vForce);
  aP2.AddForce(vForce);
  aP3.AddForce(vForce);
}

void iPhysicsCloth::UpdateClothConstraints() {
  const int lN = mlDimension;
  constexpr float kStiffness = 0.99f;
  for (int g : mvSolveOrder) {
    const int x = g % lN, y = g / lN;
    cVerletParticle* pP = &Grid(x, y);
    // Each particle links only to neighbours ahead of it, so an adjacent pair is solved once per
    // pass; 3 by 3 particles have 20 links.
    if (x + 1 < lN) UpdateLengthConstraint(pP, &Grid(x + 1, y), mfDx, kStiffness);
    if (y + 1 < lN) UpdateLengthConstraint(pP, &Grid(x, y + 1), mfDz, kStiffness);
    if (x + 1 < lN && y + 1 < lN) UpdateLengthConstraint(pP, &Grid(x + 1, y + 1), mfDiagonal, kStiffness);
    if (x + 1 < lN && y >= 1) UpdateLengthConstraint(pP, &Grid(x + 1, y - 1), mfDiagonal, kStiffness);
  }
  if (mbAttachedToLine) UpdateFoldSeparation();
}

// ---- Local forces ----

void iPhysicsCloth::ApplyForceToParticles(const cVector3f& avForce, cVerletParticle* apBaseParticle,
                                          const cVector3f& avOffset) {
  if (apBaseParticle == nullptr) return;
  const int lN = mlDimension;
  const float fHalf = 0.5f * mfDiagonal;
  const float fMaxStep = mpWorld ? mpWorld->GetMaxTimeStep() : 1.0f / 60.0f;
  const float fN = static_cast<float>(lN);
  // The radius is held between a sixth and a third of mlDimension diagonals. With 12 per side and
  // a diagonal of 0.1 that is 0.2 to 0.4; a force of 18 over 1/60 s gives 0.3.
  const float fRadius = cMath::Clamp((avForce * fMaxStep).Length(), fN * fHalf / 3, 2 * fN * fHalf / 3);

  int lBx = 0, lBy = 0;
  for (int x = 0; x < lN; ++x)
    for (int y = 0; y < lN; ++y)
      if (&Grid(x, y) == apBaseParticle) {
        lBx = x, lBy = y;
        x = lN;
        break;
      }
  const cVector3f vP = apBaseParticle->GetPosition() + avOffset;
  const float fO = avOffset.Length();
  float fFx = 0, fFy = 0;
  if (lBx < lN - 1 && lBy < lN - 1) {
    const float fDenX = (Grid(lBx + 1, lBy).GetPosition() - vP).Length() + fO * mfDx;
    const float fDenY = (Grid(lBx, lBy + 1).GetPosition() - vP).Length() + fO * mfDz;
    fFx = fDenX > 0 ? fO * mfDx / fDenX : 0;
    fFy = fDenY > 0 ? fO * mfDz / fDenY : 0;
  }
  const float fCx = static_cast<float>(lBx) * mfDx + fFx, fCy = static_cast<float>(lBy) * mfDz + fFy;
  const float fM = 0.5f * fRadius / fHalf;
  // A single particle has no spacing, so fM is 0 / 0; the negated tests also catch that NaN and
  // return before it reaches a force.
  if (!(fRadius > 0) || !(fM > 0)) return;
  for (int x = 0; x < lN; ++x) {
    for (int y = 0; y < lN; ++y) {
      const float fEx = static_cast<float>(x) * mfDx - fCx, fEy = static_cast<float>(y) * mfDz - fCy;
      const float fE = std::sqrt(fEx * fEx + fEy * fEy);
      // Distance is measured on the flat grid, so a fold that is merely close in space is not
      // pushed. The share falls linearly to zero at the radius. fM is the radius in diagonals, and
      // dividing by its square offsets the growing number of particles reached: with fM 3 the
      // centre gets 1/9 of the force, halfway out 1/18.
      if (fE < fRadius) Grid(x, y).AddForce(avForce * ((fRadius - fE) / (fM * fRadius * fM)));
    }
  }
}

}  // namespace vyke
