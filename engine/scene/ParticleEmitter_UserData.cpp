// cParticleEmitter_UserData: births, the per-particle step, collisions and death systems of an
// emitter driven by its file definition.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// One full turn in radians, used to wrap the spin angle and to pick a random starting angle.
constexpr float k2Pi = 2.0f * std::numbers::pi_v<float>;

// Seconds until the emitter's next collision check: a random 1 to 3 divided by the rate, so a rate
// of 10 gives 0.1 to 0.3 seconds. The number is drawn for rate 0 too, where the result is infinity
// and the countdown in UpdateParticles cannot run out.
float CollisionInterval(cRandomGenerator& aRandom, int alRate) {
  const float fDraw = aRandom.RandRectf(1, 3);
  return alRate == 0 ? std::numeric_limits<float>::infinity() : fDraw / static_cast<float>(alRate);
}

// The value of a start-middle-end curve at a life fraction: eased toward the middle, held there
// for the hold length, then eased toward the end.
template <class T>
T Curve(float afLife, float afMiddleTime, float afMiddleLength, eEasing aToMiddle, eEasing aToEnd, const T& aStart,
        const T& aMiddle, const T& aEnd) {
  const float fM2 = afMiddleTime + afMiddleLength;
  if (afLife < afMiddleTime) {
    // With a life of 0 or more, reaching this line means afMiddleTime is above 0, so the division
    // is defined. A middle time of 0 starts the curve directly at the hold.
    const float e = cMath::Easing(aToMiddle, afLife / afMiddleTime, 0, 1);
    return aStart * (1 - e) + aMiddle * e;
  }
  if (afLife < fM2) return aMiddle;
  // Rescales the life left after the hold to 0..1. With a middle time of 0.2 and a hold of 0.3,
  // fM2 is 0.5, so a life of 0.75 feeds 0.5 to the easing.
  const float e = cMath::Easing(aToEnd, (afLife - fM2) / (1 - fM2), 0, 1);
  return aMiddle * (1 - e) + aEnd * e;
}

cVector2f Mul(const cVector2f& a, const cVector2f& b) { return cVector2f(a.x * b.x, a.y * b.y); }
cVector3f Mul(const cVector3f& a, const cVector3f& b) { return cVector3f(a.x * b.x, a.y * b.y, a.z * b.z); }

}  // namespace

cParticleEmitter_UserData::cParticleEmitter_UserData(const tString& asName, tMaterialVec* apMaterials,
                                                     const cVector3f& avSize, cGraphics* apGraphics,
                                                     cResources* apResources, cParticleEmitterData_UserData* apData)
    : iParticleEmitter(asName, apMaterials, apData->mlMaxParticleNum, avSize, apGraphics, apResources),
      mpData(apData),
      mbRespawn(apData->mbRespawn) {
  // The first wait is random as well, so emitters made together do not all cast their rays on the
  // same step.
  mfCollisionTimer = CollisionInterval(mRandom, mpData->mlCollisionUpdateRate);
  mDrawType = mpData->mDrawType;
  mCoordSystem = mpData->mCoordSystem;
  mbMultiplyRGBWithAlpha = mpData->mbMultiplyRGBWithAlpha;
  mbUsePartSpin = mpData->mbUsePartSpin;
  mbUseRevolution = mpData->mbUseRevolution;
  mPEType = mpData->mPEType;

  const cVector2f& vMaxSize = mpData->mvMaxStartSize;
  mvMaxDrawSize = cVector2f(
      std::max({mpData->mvStartRelSize.x, mpData->mvMiddleRelSize.x, mpData->mvEndRelSize.x}) * vMaxSize.x,
      std::max({mpData->mvStartRelSize.y, mpData->mvMiddleRelSize.y, mpData->mvEndRelSize.y}) * vMaxSize.y);

  const int lCols = mpData->mvUVSubDivs.x, lRows = mpData->mvUVSubDivs.y;
  // Without at least two columns and one row mvSubDivUV stays empty, and its size is what the step
  // and the birth test before they touch a particle's cell.
  if (lCols >= 2 && lRows >= 1) {
    mvSubDivUV.resize(static_cast<size_t>(lCols) * static_cast<size_t>(lRows));
    const float fC = static_cast<float>(lCols), fR = static_cast<float>(lRows);
    for (int j = 0; j < lRows; ++j) {
      for (int i = 0; i < lCols; ++i) {
        const float u0 = i / fC, u1 = (i + 1) / fC, v0 = j / fR, v1 = (j + 1) / fR;
        // Cells are stored row by row. In a 4 by 2 sheet, column 1 of row 1 has index 5 and covers
        // u 0.25 to 0.5 and v 0.5 to 1. mlSubDivCell follows this numbering, and the corners keep
        // one order in every cell.
        mvSubDivUV[i + j * lCols] = {cVector3f(u1, v1, 0), cVector3f(u0, v1, 0), cVector3f(u0, v0, 0),
                                     cVector3f(u1, v0, 0)};
      }
    }
  }
}

// ---- Step ----

void cParticleEmitter_UserData::UpdateParticles(float afTimeStep) {
  const cParticleEmitterData_UserData& d = *mpData;
  const float dt = afTimeStep;

  // The offset is waited out in whole steps: the step that carries mfTime past it still returns,
  // so births begin with the next one.
  if (mfTime < d.mfStartTimeOffset) {
    mfTime += dt;
    return;
  }

  // Pauses need both a minimum length and a minimum interval above 0. The countdown to the next
  // pause runs only while the emitter is not paused.
  if (d.mfMinPauseLength > 0 && d.mfMinPauseInterval > 0) {
    if (!mbPaused) {
      mfTimeToPause -= dt;
      if (mfTimeToPause <= 0) {
        mbPaused = true;
        mfPauseTimeLeft = mRandom.RandRectf(d.mfMinPauseLength, d.mfMaxPauseLength);
      }
    }
  }
  // A pause begun just above already loses this step's time here. Pausing stops births and
  // in-place respawns, while the living particles go on moving and ageing.
  if (mbPaused) {
    mfPauseTimeLeft -= dt;
    if (mfPauseTimeLeft <= 0) {
      mbPaused = false;
      mfTimeToPause = mRandom.RandRectf(d.mfMinPauseInterval, d.mfMaxPauseInterval);
    }
  }

  if (!mbPaused && mlNumOfParticles < mlMaxParticles) {
    mfSpawnAcc += dt * d.mfParticlesPerSecond;
    // The fraction carries over: 30 per second at a step of 0.05 adds 1.5, giving one birth and
    // leaving 0.5, so the next step gives two. The threshold just under 1 accepts a sum that float
    // rounding left slightly short.
    while (mfSpawnAcc >= 0.99999f && mlNumOfParticles < mlMaxParticles) {
      // Particles 0 to mlNumOfParticles - 1 are the living ones, so a birth fills the first slot
      // after them. Births come before the loop below, which gives newborns their first move in
      // this same step.
      InitParticle(&mvParticles[mlNumOfParticles]);
      ++mlNumOfParticles;
      mfSpawnAcc -= 1;
    }
  }

  const bool bLocal = mCoordSystem == eParticleCoordSystem_Local;
  iPhysicsWorld* pPhysics = mpWorld ? mpWorld->GetPhysicsWorld() : nullptr;
  bool bCollide = false;
  cMatrixf mtxWorld, mtxInvWorld;
  if (d.mbCollides && pPhysics != nullptr) {
    mfCollisionTimer -= dt;
    // One timer serves the whole emitter: when it runs out, every particle the loop visits is
    // checked in that step. The matrices are filled only then and only for local emitters, so they
    // have no meaning in other steps.
    if (mfCollisionTimer <= 0) {
      bCollide = true;
      mfCollisionTimer = CollisionInterval(mRandom, d.mlCollisionUpdateRate);
      if (bLocal) {
        mtxWorld = m_mtxWorldTransform;
        mtxInvWorld = cMath::MatrixInverse(mtxWorld);
      }
    }
  }
  // Deaths during the warm-up are not recorded, so they leave no death systems behind.
  const bool bDeathPS = !mbWarmUpPending && !d.msDeathPS.empty();
  // The point that centre gravity works from: the origin for a local emitter, the system's world
  // position otherwise.
  const cVector3f vCenter = bLocal || mpParticleSystem == nullptr ? cVector3f(0, 0, 0)
                                                                  : mpParticleSystem->GetWorldPosition();
  const int lCells = static_cast<int>(mvSubDivUV.size());

  // A removal moves the last particle into slot i; the loop goes on past it, so that particle
  // waits for the next step.
  for (int i = 0; i < mlNumOfParticles; ++i) {
    cParticle* p = &mvParticles[i];
    p->mvLastPos = p->mvPos;
    p->mvPos += p->mvVel * dt;
    p->mvVel += p->mvAcc * dt;

    if (d.mGravityType == eParticleGravityType_Vector) {
      p->mvVel += d.mvGravityAcc * dt;
    } else if (d.mGravityType == eParticleGravityType_Center) {
      cVector3f vDir = p->mvPos - vCenter;
      // Direction has no meaning at the centre itself, so a particle there is left alone for this
      // step instead of normalizing a vector of no length.
      if (vDir.Length() > 1e-8f) {
        vDir.Normalize();
        // Only y of the gravity vector counts here, as a strength along the line from the centre:
        // a positive value pushes particles outward, a negative one pulls them in.
        p->mvVel += vDir * (d.mvGravityAcc.y * dt);
      }
    }

    if (p->mbFollowRelVelocity) {
      const cVector3f vTarget =
          Curve(p->mfLife, d.mfMiddleRelVelocityTime, d.mfMiddleRelVelocityLength, d.mStartToMiddleVelocityEasing,
                d.mMiddleToEndVelocityEasing, p->mvStartRelVel, p->mvMiddleRelVel, p->mvEndRelVel);
      // Adds only the change of the curve since the last step, so what gravity and acceleration
      // built up is kept. If the target goes from (0, 2, 0) to (0, 1.5, 0), the velocity gains (0,
      // -0.5, 0).
      p->mvVel += vTarget - p->mvRelVelApplied;
      p->mvRelVelApplied = vTarget;
    }

    // A maximum of 0 or less means no limit. The cap scales the whole vector, so the direction
    // stays the same.
    if (p->mfMaxSpeed > 0) {
      const float fSpeed = p->mvVel.Length();
      if (fSpeed > p->mfMaxSpeed) p->mvVel = p->mvVel * (p->mfMaxSpeed / fSpeed);
    }
    // The multiplier is per second, and the power makes it independent of the step length: 0.25
    // over half a second halves the speed. Both 0 and 1 leave the velocity alone.
    if (p->mfSpeedMul != 0 && p->mfSpeedMul != 1) p->mvVel = p->mvVel * std::pow(p->mfSpeedMul, dt);

    if (d.mbUsePartSpin) {
      p->mfSpin += p->mfSpinVel * dt;
      // Set after the angle has moved, so movement spin follows the speed with a delay of one
      // step. The current spin velocity starts at 0 at birth.
      if (d.mPartSpinType == eParticleSpinType_Movement) p->mfSpinVel = p->mvVel.Length() * p->mfSpinFactor;
      if (p->mfSpin >= k2Pi)
        p->mfSpin -= k2Pi;
      else if (p->mfSpin <= -k2Pi)
        p->mfSpin += k2Pi;
    }

    if (d.mbUseRevolution) {
      // Position and velocity turn by the same rotation, so the heading follows the orbit.
      const cMatrixf mtxRev = cMath::MatrixRotate(p->mvRevolutionVel * dt, eEulerRotationOrder_XYZ);
      p->mvPos = cMath::MatrixMul3x3(mtxRev, p->mvPos);
      p->mvVel = cMath::MatrixMul3x3(mtxRev, p->mvVel);
    }

    // Runs after all movement, so the ray ends where the particle really got to, and before the
    // life test below, which removes a particle that Collide ended in this same step.
    if (bCollide) Collide(p, bLocal, mtxWorld, mtxInvWorld);

    // Spreads the cells evenly over the life. With 4 cells, a life of 0.6 gives 2.3999 and so cell
    // 2. The small offset keeps a full life at 3.9999, cell 3, and the clamp covers lives beyond
    // 1.
    if (d.mSubDivType == eParticleSubDivType_Animation && lCells > 1)
      p->mlSubDivCell = std::clamp(static_cast<int>(static_cast<float>(lCells) * p->mfLife - 0.0001f), 0, lCells - 1);

    const cColor& sc = p->mStartColor;
    // Each point of the curve is the birth colour times a relative factor, so particles born with
    // different colours share one fade.
    p->mColor = Curve(p->mfLife, d.mfMiddleRelColorTime, d.mfMiddleRelColorLength, d.mStartToMiddleColorEasing,
                      d.mMiddleToEndColorEasing, sc * d.mStartRelColor, sc * d.mMiddleRelColor, sc * d.mEndRelColor);
    // Done after blending, so the factor is the alpha of this very step. Alpha itself is left as
    // it is.
    if (d.mbMultiplyRGBWithAlpha) {
      p->mColor.r *= p->mColor.a, p->mColor.g *= p->mColor.a, p->mColor.b *= p->mColor.a;
    }

    p->mvSize = Mul(p->mvStartSize,
                    Curve(p->mfLife, d.mfMiddleRelSizeTime, d.mfMiddleRelSizeLength, d.mStartToMiddleSizeEasing,
                          d.mMiddleToEndSizeEasing, d.mvStartRelSize, d.mvMiddleRelSize, d.mvEndRelSize));

    p->mfLife += p->mfLifeSpeed * dt;
    // NaN lives (from a broken life span) die too, instead of living on forever.
    if (!(p->mfLife < 1)) {
      // Only the position is noted here, because systems are made later by CreateDeathSystems on
      // the main thread. The cap bounds the list until it is emptied there.
      if (bDeathPS && mvDeathPositions.size() < static_cast<size_t>(particle_limits::kMaxParticles))
        mvDeathPositions.push_back(p->mvPos);
      // Without respawning each death also lowers the maximum, so the freed slot is not refilled.
      // An emitter with a maximum of 50 gives 50 births in all and is marked dying at the last
      // death.
      if (!mbRespawn) {
        mvParticles[i] = mvParticles[mlNumOfParticles - 1];
        --mlNumOfParticles;
        --mlMaxParticles;
        if (mlMaxParticles <= 0) mbDying = true;
      } else if (!mbPaused) {
        // Reborn in its own slot without drawing on mfSpawnAcc, so the number of living particles
        // stays the same.
        InitParticle(p);
      } else {
        // During a pause the particle is removed but the maximum is kept, so the births above can
        // fill the place once the pause ends.
        mvParticles[i] = mvParticles[mlNumOfParticles - 1];
        --mlNumOfParticles;
      }
    }
  }

  if (mpMaterials && mpMaterials->size() > 1) {
    mfFrame += dt * d.mfMaterialFrameSpeed;
    // The negated test also resets a frame that is not a number, and a maximum of 0 holds the
    // frame at 0.
    if (!(mfFrame < d.mfMaterialFrameMax)) mfFrame = 0;
  }
}

// ---- Collisions ----

void cParticleEmitter_UserData::Collide(cParticle* p, bool abLocal, const cMatrixf& a_mtxWorld,
                                        const cMatrixf& a_mtxInvWorld) {
  // Needs a world with physics. UpdateParticles sets bCollide only after checking both, so nothing
  // is checked again here.
  iPhysicsWorld* pPhysics = mpWorld->GetPhysicsWorld();
  // The ray starts where the last check ended, not at mvLastPos, so it covers all the steps
  // between two checks. Local positions go to world space because the bodies are there.
  const cVector3f vStart = abLocal ? cMath::MatrixMul(a_mtxWorld, p->mvLastCollidePos) : p->mvLastCollidePos;
  const cVector3f vEnd = abLocal ? cMath::MatrixMul(a_mtxWorld, p->mvPos) : p->mvPos;
  // OnIntersect reports through these members, so they must be reset before each cast, or the hit
  // of the previous particle would count for this one.
  mfRayNearest = 99999;
  mbRayHit = false;
  pPhysics->CastRay(this, vStart, vEnd, true, true, true, true, mlUpdateThreadIndex);
  if (mbRayHit) {
    --p->mlCollisionsLeft;
    // The count includes the fatal hit: 3 allows two bounces and ends the particle at the third
    // hit. Both 0 and 1 end it at the first.
    if (p->mlCollisionsLeft < 1) {
      p->mfLife = 1;
    } else {
      const cVector3f vHit = abLocal ? cMath::MatrixMul(a_mtxInvWorld, mvRayHitPos) : mvRayHitPos;
      cVector3f vNormal = abLocal ? cMath::MatrixMul3x3(a_mtxInvWorld, mvRayHitNormal) : mvRayHitNormal;
      const float fRaySqr = (vEnd - vStart).SqrLength();
      // The values are squared, so 16 stands for four ray lengths: in a world-space emitter a ray
      // of 0.5 accepts a hit up to 2 units from the particle. Beyond that the particle's life is
      // ended.
      if ((vHit - p->mvPos).SqrLength() > 16 * fRaySqr) {
        p->mlCollisionsLeft = 0;
        p->mfLife = 1;
      }
      p->mvPos = vHit;
      const float fSpeed = p->mvVel.Length();
      // Mirrors the velocity about the surface and then gives it the old speed times the bounce
      // amount. A velocity of (3, -4, 0) on a floor with normal (0, 1, 0) becomes (3, 4, 0), and a
      // bounce of 0.5 makes it (1.5, 2, 0).
      cVector3f vRef = p->mvVel - vNormal * (2 * cMath::Vector3Dot(p->mvVel, vNormal));
      vRef.Normalize();
      p->mvVel = vRef * (fSpeed * p->mfBounceAmount);
      // The curve's velocities were fixed at birth and still point the old way, so following them
      // would bend the particle off its new course.
      p->mbFollowRelVelocity = false;
    }
  }
  p->mvLastCollidePos = p->mvPos;
}

// Inactive bodies, bodies without collision and characters do not stop particles.
bool cParticleEmitter_UserData::BeforeIntersect(iPhysicsBody* apBody) {
  return apBody->IsActive() && apBody->GetCollide() && !apBody->IsCharacter();
}

bool cParticleEmitter_UserData::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  if (!BeforeIntersect(apBody)) return true;
  // Keeps the nearest hit, so the order in which bodies are reported does not matter.
  if (apParams->mfDist < mfRayNearest) {
    mfRayNearest = apParams->mfDist;
    mbRayHit = true;
    mvRayHitPos = apParams->mvPoint;
    mvRayHitNormal = apParams->mvNormal;
  }
  return true;
}

// ---- Birth ----

void cParticleEmitter_UserData::InitColor(cParticle* p) {
  const cParticleEmitterData_UserData& d = *mpData;
  const float B0 = d.mfMinStartBrightness, B1 = d.mfMaxStartBrightness;
  const cColor &C0 = d.mMinStartColor, &C1 = d.mMaxStartColor;
  // Every branch draws five numbers, so a birth always consumes the same amount.
  const float r0 = mRandom.RandRectf(0, 1), r1 = mRandom.RandRectf(0, 1), r2 = mRandom.RandRectf(0, 1),
              r3 = mRandom.RandRectf(0, 1), r4 = mRandom.RandRectf(0, 1);
  // Inputs are the two ends of a range and a draw from 0 to 1.
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  if (!d.mbUseHSB) {
    cColor c;
    float b;
    // One number drives all channels and the brightness, so the colour lies on the straight line
    // between the two limits. Otherwise each channel has its own draw.
    if (d.mbKeepColorDiagonal) {
      const float t = r0;
      // The root is taken after mixing: limits of 0 and 1 with a draw of 0.25 give a brightness of
      // 0.5. Brightness scales red, green and blue, not alpha.
      b = std::sqrt((1 - t) * B0 + t * B1);
      c = C0 * (1 - t) + C1 * t;
    } else {
      b = std::sqrt(lerp(B0, B1, r0));
      c = cColor(lerp(C0.r, C1.r, r4), lerp(C0.g, C1.g, r3), lerp(C0.b, C1.b, r2), lerp(C0.a, C1.a, r1));
    }
    p->mStartColor = cColor(c.r * b, c.g * b, c.b * b, c.a);
    return;
  }
  const cVector3f vHSB0 = cMath::RGBToHSB(C0);
  cVector3f vHSB1 = cMath::RGBToHSB(C1);
  // Moves the second hue by one turn when that is the shorter way round. For 350 and 10 degrees it
  // becomes 370, so the middle is 360, which wraps to 0, instead of 180 on the far side.
  if (vHSB1.x - vHSB0.x > 180)
    vHSB1.x -= 360;
  else if (vHSB0.x - vHSB1.x > 180)
    vHSB1.x += 360;
  auto wrap = [](float h) {
    // fmod keeps the sign of its input, so -10 stays -10 and needs the added turn to become 350.
    h = std::fmod(h, 360.0f);
    return h < 0 ? h + 360 : h;
  };
  cVector3f vHSB;
  float b, a;
  if (d.mbKeepColorDiagonal) {
    const float t = r0;
    vHSB = vHSB0 * (1 - t) + vHSB1 * t;
    b = std::sqrt((1 - t) * B0 + t * B1);
    a = C0.a * (1 - t) + C1.a * t;
  } else {
    vHSB = cVector3f(lerp(vHSB0.x, vHSB1.x, r3), lerp(vHSB0.y, vHSB1.y, r2), lerp(vHSB0.z, vHSB1.z, r1));
    b = std::sqrt(lerp(B0, B1, r0));
    a = lerp(C0.a, C1.a, r4);
  }
  vHSB.x = wrap(vHSB.x);
  const cColor rgb = cMath::HSBToRGB(vHSB);
  p->mStartColor = cColor(rgb.r * b, rgb.g * b, rgb.b * b, a);
}

void cParticleEmitter_UserData::InitSize(cParticle* p) {
  const cParticleEmitterData_UserData& d = *mpData;
  const cVector2f &vMin = d.mvMinStartSize, &vMax = d.mvMaxStartSize;
  // Both numbers are drawn whichever branch follows, so the random sequence does not depend on the
  // size settings.
  const float r0 = mRandom.RandRectf(0, 1), r1 = mRandom.RandRectf(0, 1);
  // With both heights 0 the width is used for both sides, giving square particles.
  if (vMin.y == 0 && vMax.y == 0) {
    const float s = vMin.x + (vMax.x - vMin.x) * r0;
    p->mvStartSize = cVector2f(s, s);
  } else if (d.mbKeepAspectRatio) {
    // One draw for both axes: limits of (1, 2) and (2, 4) give sizes that all keep the ratio 1 to
    // 2.
    p->mvStartSize = vMin + (vMax - vMin) * r0;
  } else {
    p->mvStartSize = cVector2f(vMin.x + (vMax.x - vMin.x) * r1, vMin.y + (vMax.y - vMin.y) * r0);
  }
  p->mvSize = Mul(p->mvStartSize, d.mvStartRelSize);
}

// Fills a slot for a new particle or for one reborn in place. The order of the draws decides which
// number each property gets, so moving or adding one changes every later value of the same random
// sequence.
void cParticleEmitter_UserData::InitParticle(cParticle* p) {
  const cParticleEmitterData_UserData& d = *mpData;
  InitColor(p);
  p->mColor = p->mStartColor * d.mStartRelColor;
  InitSize(p);

  const int lCells = static_cast<int>(mvSubDivUV.size());
  // Drawn even when there are no cells or the cells are animated, which keeps the sequence the
  // same for all these settings.
  const int lCell = mRandom.RandRectl(0, std::max(lCells - 1, 0));
  if (lCells > 1) p->mlSubDivCell = d.mSubDivType == eParticleSubDivType_Animation ? 0 : lCell;

  p->mfBounceAmount = mRandom.RandRectf(d.mfMinBounceAmount, d.mfMaxBounceAmount);
  p->mlCollisionsLeft = mRandom.RandRectl(d.mlMinCollisionMax, d.mlMaxCollisionMax);

  const bool bWorld = mCoordSystem == eParticleCoordSystem_World;
  // Only a world-space emitter takes its origin from the system, since its particles do not follow
  // the system after birth.
  const cMatrixf mtxOrigin = bWorld && mpParticleSystem ? mpParticleSystem->GetWorldMatrix() : cMatrixf();

  // Both shapes draw the numbers of both, so the amount drawn never depends on the shape.
  const cVector3f vBoxPos = mRandom.RandRectVector3f(d.mvMinStartPos, d.mvMaxStartPos);
  const cVector3f vShellPos = mRandom.RandomSphereSectorPoint(d.mvMinStartAngles, d.mvMaxStartAngles,
                                                              d.mfMinStartRadius, d.mfMaxStartRadius);
  p->mvPos = mtxOrigin.GetTranslation() + (d.mStartPosType == eParticleStartType_Box ? vBoxPos : vShellPos);
  p->mvLastPos = p->mvPos;
  // The first collision ray starts at the birth position, so a reused slot does not cast from
  // where its former particle ended.
  p->mvLastCollidePos = p->mvPos;

  const cVector3f vBoxVel = mRandom.RandRectVector3f(d.mvMinStartVel, d.mvMaxStartVel);
  const cVector3f vShellVel = mRandom.RandomSphereSectorPoint(d.mvMinStartVelAngles, d.mvMaxStartVelAngles,
                                                              d.mfMinStartVelSpeed, d.mfMaxStartVelSpeed);
  const cVector3f vStartVel = d.mStartVelType == eParticleStartType_Box ? vBoxVel : vShellVel;

  p->mfMaxSpeed = mRandom.RandRectf(d.mfMinVelMaximum, d.mfMaxVelMaximum);
  p->mfSpeedMul = mRandom.RandRectf(d.mfMinSpeedMultiply, d.mfMaxSpeedMultiply);
  p->mvAcc = mRandom.RandRectVector3f(d.mvMinStartAcc, d.mvMaxStartAcc);

  const float fSpin = mRandom.RandRectf(d.mfMinSpinRange, d.mfMaxSpinRange);
  // The same range means two things: a factor on the particle's speed for movement spin, or a
  // fixed spin velocity otherwise.
  if (d.mPartSpinType == eParticleSpinType_Movement) {
    p->mfSpinVel = 0;
    p->mfSpinFactor = fSpin;
  } else {
    p->mfSpinVel = fSpin;
  }
  p->mfSpin = mRandom.RandRectf(0, k2Pi);
  p->mvRevolutionVel = mRandom.RandRectVector3f(d.mvMinRevVel, d.mvMaxRevVel);

  p->mfLife = 0;
  p->mbFollowRelVelocity = true;
  // Life runs from 0 to 1, so a span of 4 seconds gives 0.25 per second.
  p->mfLifeSpeed = 1.0f / mRandom.RandRectf(d.mfMinLifeSpan, d.mfMaxLifeSpan);

  // The factors apply per axis: a start velocity of (0, 2, 0) with a middle factor of (1, 0.5, 1)
  // gives a middle velocity of (0, 1, 0).
  p->mvStartRelVel = Mul(vStartVel, d.mvStartRelVelocity);
  p->mvMiddleRelVel = Mul(vStartVel, d.mvMiddleRelVelocity);
  p->mvEndRelVel = Mul(vStartVel, d.mvEndRelVelocity);
  p->mvOffset = mRandom.RandRectVector2f(d.mvMinOffset, d.mvMaxOffset);
  // All three points of the curve are turned together, so the particle keeps to the system's
  // direction for its whole life.
  if (d.mbUsesDirection && bWorld) {
    p->mvStartRelVel = cMath::MatrixMul3x3(mtxOrigin, p->mvStartRelVel);
    p->mvMiddleRelVel = cMath::MatrixMul3x3(mtxOrigin, p->mvMiddleRelVel);
    p->mvEndRelVel = cMath::MatrixMul3x3(mtxOrigin, p->mvEndRelVel);
  }
  // The start velocity counts as already applied, as the next line sets it. Without this the first
  // step would add it a second time.
  p->mvRelVelApplied = p->mvStartRelVel;
  p->mvVel = p->mvStartRelVel;
}

// ---- Death systems (main thread) ----

void cParticleEmitter_UserData::CreateDeathSystems() {
  if (mvDeathPositions.empty()) return;
  // Positions that can't be used are dropped, so they do not wait for a later step.
  if (mpWorld == nullptr || mpData->msDeathPS.empty()) {
    mvDeathPositions.clear();
    return;
  }
  const tString sType = mpData->msDeathPS;
  int lMade = 0;
  for (const cVector3f& vPos : mvDeathPositions) {
    // Two limits apply, one per emitter and call and one for the whole world. On reaching either,
    // the remaining positions are dropped by the clear at the end.
    if (lMade >= particle_limits::kMaxDeathSystemsPerEmitterStep || !mpWorld->HasRoomForDeathParticleSystem()) {
      mpWorld->ReportDeathParticleSystemLimit(msName, sType);
      break;
    }
    cParticleSystem* pSystem = mpWorld->CreateDeathParticleSystem(msName + "_Death", sType);
    if (pSystem == nullptr) {
      // The creation logged why; the definition stops asking, so the cause is told once
      // instead of at every death.
      mpData->ClearDeathPS();
      break;
    }
    ++lMade;
    pSystem->SetPosition(vPos);
    // A respawning emitter keeps replacing its dead particles, so such a system would not end by
    // itself. It is killed at once and the definition stops asking for more.
    if (pSystem->GetData() && pSystem->GetData()->HasRespawningEmitter()) {
      mpData->ClearDeathPS();
      pSystem->KillInstantly();
      break;
    }
  }
  mvDeathPositions.clear();
}

}  // namespace vyke
