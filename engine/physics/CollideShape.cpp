/*
 * Works out how water lifts and slows a body. A shape's volume is stood for by equal spheres, laid
 * out once in the body's frame and kept. On a call the water surface is brought into that frame,
 * the submerged volumes of the spheres are summed, and the resulting fraction scales the lift of
 * the shape's real volume. CalculateBuoyancy adds up the parts of a compound or static scene, then
 * adds drag and damping. The water record carries velocities and a smoothed density multiplier
 * from step to step, so it should serve a single body.
 */
#include "engine/physics/CollideShape.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kPif = 3.14159265f;
constexpr float kSphereVolumeFactor = 4.1887903f;  // 4/3 π
constexpr float kCapVolumeFactor = 1.0471976f;     // π/3
constexpr int kMaxBoxSpheresPerAxis = 8;
constexpr int kMaxLineSpheres = 10;

// n centres spread over [-size/2 + r, size/2 - r]. A single one sits at the middle: the step
// divides by n - 1, and the side is then at most a thousandth longer than 2r anyway.
void Spread(float afSize, float afRadius, int alCount, std::vector<float>& avOut) {
  avOut.clear();
  if (alCount <= 1) {
    avOut.push_back(0);
    return;
  }
  // Size 4, radius 0.5 and 4 centres give a step of 3 / 3 = 1 and centres at -1.5, -0.5, 0.5 and
  // 1.5, so the end spheres touch the ends of the span.
  const float fStep = (afSize - 2 * afRadius) / static_cast<float>(alCount - 1);
  for (int i = 0; i < alCount; ++i) avOut.push_back(-afSize / 2 + afRadius + fStep * static_cast<float>(i));
}

}  // namespace

void iCollideShape::CreateBuoyancySpheres() {
  if (mbBuoyancySpheresBuilt) return;
  mbBuoyancySpheresBuilt = true;
  mvBuoyancyCentres.clear();
  std::vector<float> vX, vY, vZ;
  auto Line = [&](float afRadius, float afLength) {
    mfBuoyancyRadius = afRadius;
    // Rounds up, but lets about a hundredth of a diameter pass: with radius 0.5, length 3 gives 3
    // spheres and 3.5 gives 4. Past the cap the spheres stand apart.
    const int lCount = std::min(static_cast<int>(afLength / (2 * afRadius) + 0.99f), kMaxLineSpheres);
    Spread(afLength, afRadius, lCount, vX);
    for (float x : vX) mvBuoyancyCentres.emplace_back(x, 0, 0);
  };

  switch (mType) {
    case eCollideShapeType_Box: {
      // The smallest edge sets the diameter, so that axis gets one layer and a box has at most 64
      // spheres. Edges 1, 1 and 2 give radius 0.5 and two spheres, at z = -0.5 and 0.5.
      const float r = std::min({mvSize.x, mvSize.y, mvSize.z}) / 2;
      if (r <= 0) break;
      mfBuoyancyRadius = r;
      auto Count = [&](float afSize) {
        return std::min(static_cast<int>(afSize / (2 * r) + 0.999f), kMaxBoxSpheresPerAxis);
      };
      Spread(mvSize.x, r, Count(mvSize.x), vX);
      Spread(mvSize.y, r, Count(mvSize.y), vY);
      Spread(mvSize.z, r, Count(mvSize.z), vZ);
      for (float z : vZ)
        for (float y : vY)
          for (float x : vX) mvBuoyancyCentres.emplace_back(x, y, z);
      break;
    }
    case eCollideShapeType_Sphere:
      mfBuoyancyRadius = mvSize.x;
      mvBuoyancyCentres.emplace_back(0, 0, 0);
      break;
    case eCollideShapeType_Capsule:
      if (mvSize.x > 0) Line(mvSize.x, mvSize.y);
      break;
    case eCollideShapeType_Cylinder: {
      if (mvSize.x <= 0 || mvSize.y <= 0) break;
      if (mvSize.y >= 2 * mvSize.x) {
        Line(mvSize.x, mvSize.y);
        break;
      }
      // A disc: rows across z, each as wide as the disc there.
      const float R = mvSize.x, r = mvSize.y / 2;
      mfBuoyancyRadius = r;
      int lRows = std::clamp(static_cast<int>(2 * R / (2 * r) + 0.999f), 5, 8);
      // An odd count puts one row through the centre, so there are 5, 7 or 9 rows. Radius 1 and
      // length 0.5 give 5 rows, 0.375 apart, from z = -0.75 to 0.75.
      if (lRows % 2 == 0) ++lRows;
      const float fRowStep = (2 * R - 2 * r) / static_cast<float>(lRows - 1);
      for (int i = 0; i < lRows; ++i) {
        const float z = r - R + fRowStep * static_cast<float>(i);
        // z / tan(asin(z / R)) is half the disc's width at z; in the middle row the tangent is
        // near 0, so R is used instead. For R = 1 and z = 0.75 it is about 0.66, and the sine term
        // then draws the row in by up to r near the rim.
        const float fTan = std::tan(std::asin(std::clamp(z / R, -1.0f, 1.0f)));
        float w = std::fabs(fTan) <= 0.0001f ? R : z / fTan;
        w -= std::fabs(std::sin(z / R * kPif / 2)) * r;
        const int lColumns = std::clamp(static_cast<int>(2 * w / (2 * r) + 0.999f), 5, 8);
        const float fColumnStep = (2 * w - 2 * r) / static_cast<float>(lColumns - 1);
        for (int j = 0; j < lColumns; ++j) mvBuoyancyCentres.emplace_back(0, r - w + fColumnStep * static_cast<float>(j), z);
      }
      break;
    }
    default:
      break;
  }
  mfBuoyancySphereVolume = mfBuoyancyRadius * mfBuoyancyRadius * mfBuoyancyRadius * kSphereVolumeFactor;
  mfBuoyancyTotalVolume = static_cast<float>(mvBuoyancyCentres.size()) * mfBuoyancySphereVolume;
  for (cVector3f& vCentre : mvBuoyancyCentres) vCentre = cMath::MatrixMul(m_mtxOffset, vCentre);
}

bool iCollideShape::CalculateShapeBuoyancy(const cPhysicsBuoyancy& aBuoyancy, iPhysicsBody* apBody,
                                           const cVector3f& avGravity, cVector3f& avForce, cVector3f& avTorque,
                                           float& afVolume) {
  CreateBuoyancySpheres();
  if (mvBuoyancyCentres.empty() || mfBuoyancyTotalVolume <= 0) return false;
  const float k = apBody->GetBuoyancyDensityMul() * aBuoyancy.mfDensity;
  if (k <= 0) return false;
  const cMatrixf& mtxBody = apBody->GetLocalMatrix();
  const cPlanef plane = cMath::TransformPlane(cMath::MatrixInverse(mtxBody), aBuoyancy.mSurface);
  // The lift with the whole volume under water, along the surface normal; gravity gives only its
  // strength.
  const cVector3f vFullForce = plane.GetNormal() * (avGravity.Length() * k * mfVolume);
  const cVector3f vMassCentre = apBody->GetMassCenter();
  const float r = mfBuoyancyRadius;
  const float fCount = static_cast<float>(mvBuoyancyCentres.size());
  float fSubmerged = 0;
  cVector3f vTorque(0, 0, 0);
  for (const cVector3f& vCentre : mvBuoyancyCentres) {
    const float fDist = cMath::PlaneToPointDist(plane, vCentre);
    float v = 0;
    if (fDist > r) {
      continue;
    } else if (fDist < -r) {
      v = mfBuoyancySphereVolume;
    } else if (fDist >= 0) {
      // h is the height of the cap below the surface, with volume π/3 * h² * (3r - h). At distance
      // 0, h equals r and the cap is half the sphere.
      const float h = r - fDist;
      v = h * h * kCapVolumeFactor * (3 * r - h);
    } else {
      const float e = -fDist;
      v = e * e * kCapVolumeFactor * (3 * r - e) + mfBuoyancySphereVolume / 2;
    }
    fSubmerged += v;
    vTorque += cMath::Vector3Cross(vCentre - vMassCentre, vFullForce / fCount * (v / mfBuoyancySphereVolume));
  }
  // The spheres may overlap or leave gaps, so they give only a fraction: 3 of 10 wholly under and
  // the rest dry make q = 0.3, which is applied to the real volume.
  const float q = fSubmerged / mfBuoyancyTotalVolume;
  avForce += cMath::MatrixMul3x3(mtxBody, vFullForce * q);
  avTorque += cMath::MatrixMul3x3(mtxBody, vTorque);
  afVolume = q * mfVolume;
  return true;
}

bool iCollideShape::CalculateBuoyancy(cPhysicsBuoyancy& aBuoyancy, iPhysicsBody* apBody, const cVector3f& avGravity,
                                      float afTimeStep, cVector3f& avForce, cVector3f& avTorque) {
  avForce = avTorque = cVector3f(0, 0, 0);
  if (apBody == nullptr || apBody->GetMass() == 0 || apBody->GetBuoyancyDensityMul() <= 0) return false;
  // The drag divides by the step: a step of 0 or less has no buoyancy.
  if (afTimeStep <= 0) return false;

  float fSubmerged = 0, fShapeVolume = 0;
  const bool bParts = mType == eCollideShapeType_Compound || mType == eCollideShapeType_StaticScene;
  if (bParts) {
    for (int i = 0; i < GetSubShapeNum(); ++i) {
      iCollideShape* pPart = GetSubShape(i);
      // The base GetSubShape returns the shape itself, which must not count as its own part.
      if (pPart == nullptr || pPart == this) continue;
      // Also for a static scene, whose own volume is 0: the drag fraction needs its parts' volume.
      fShapeVolume += pPart->GetVolume();
      float fVolume = 0;
      if (pPart->CalculateShapeBuoyancy(aBuoyancy, apBody, avGravity, avForce, avTorque, fVolume))
        fSubmerged += fVolume;
    }
  } else {
    fShapeVolume = mfVolume;
    float fVolume = 0;
    if (CalculateShapeBuoyancy(aBuoyancy, apBody, avGravity, avForce, avTorque, fVolume)) fSubmerged = fVolume;
  }
  if (fSubmerged <= 0) {
    avForce = avTorque = cVector3f(0, 0, 0);
    return false;
  }
  if (fShapeVolume <= 0) return true;

  // Drag.
  const float m = std::min(aBuoyancy.mfSmoothDensityMul, apBody->GetBuoyancyDensityMul());
  // m is the lower of the smoothed and the current multiplier, so a drop acts at once and a rise
  // comes in gradually.
  const float k = m * aBuoyancy.mfDensity;
  if (k <= 0) return true;
  const float fFraction = fSubmerged / fShapeVolume;
  const cVector3f vVel = apBody->GetLinearVelocity(), vOmega = apBody->GetAngularVelocity();
  const float fMass = apBody->GetMass();
  const cMatrixf mtxInertia = apBody->GetInertiaMatrix();
  if (vVel.Length() > 0) {
    float s = vVel.Length() * m;
    const float L = apBody->GetMaxLinearSpeed();
    // With a speed limit set, s is the speed capped at L * m: for L = 10 and m = 0.5, speed 8
    // counts as 5 and speed 3 stays 3.
    if (L > 0) s = vVel.Length() >= L * m ? L * m : vVel.Length();
    const float D = fMass * 0.5f * s * s * aBuoyancy.mfLinearViscosity * k * fFraction;
    avForce -= (vVel / vVel.Length()) * D;
  }
  if (vOmega.Length() > 0) {
    const float D = 0.5f * vOmega.SqrLength() * aBuoyancy.mfAngularViscosity * k * fFraction;
    avTorque += cMath::MatrixMul3x3(mtxInertia, (vOmega / vOmega.Length()) * -D);
  }
  const bool bPrevious = !aBuoyancy.mbNoPreviousVelocities;
  // Damping beside the quadratic drag, worked out as an acceleration and clamped to 100 before the
  // mass is applied. With m = 1, speed 2, last speed 1 in the same direction and a step of 0.02,
  // it is -16 - 20 = -36 along the motion.
  cVector3f vU = (vVel * -m) * 8.0f;
  if (bPrevious) vU += ((vVel * -m) - (aBuoyancy.mvLastLinearVelocity * -m)) / afTimeStep * 0.4f;
  cMath::Vector3ClampToLength(vU, 100);
  avForce += vU * (fMass * aBuoyancy.mfLinearViscosity * m);
  cVector3f vW = (vOmega * -m) * 0.75f;
  if (bPrevious) vW += ((vOmega * -m) - (aBuoyancy.mvLastAngularVelocity * -m)) / afTimeStep * 0.05f;
  cMath::Vector3ClampToLength(vW, 100);
  avTorque += cMath::MatrixMul3x3(mtxInertia, vW) * (aBuoyancy.mfAngularViscosity * m);

  // Stored after use, because the terms above need the values of the step before.
  aBuoyancy.mvLastLinearVelocity = vVel;
  aBuoyancy.mvLastAngularVelocity = vOmega;
  aBuoyancy.mbNoPreviousVelocities = false;
  aBuoyancy.mfSmoothDensityMul =
      cMath::InterpolateLinear(aBuoyancy.mfSmoothDensityMul, apBody->GetBuoyancyDensityMul(), afTimeStep);
  return true;
}

}  // namespace vyke
