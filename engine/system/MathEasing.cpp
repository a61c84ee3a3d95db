/*
 * Computes scalar blends between two values, curves through four samples, and easing curves
 * selected by an enum. Nothing here keeps state, so calls are independent and can come in any
 * order. The two Catmull-Rom functions share one template, which takes its weights from the same
 * Hermite basis as the scalar Hermite blend, while the cosine and sigmoid blends reshape the
 * fraction and pass it on to the linear one. Apart from SmoothStep, which clamps, fractions are
 * expected in 0 to 1, and values outside that range mostly extrapolate.
 */
#include <cmath>
#include <numbers>

#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kPif = std::numbers::pi_v<float>;

// The cubic Hermite basis shared by the Hermite and Catmull-Rom interpolations.
struct tHermiteBasis {
  // h00 and h01 weight the two end points and sum to 1; h10 and h11 weight the tangents at the
  // start and the end. At 0.5 they are 0.5, 0.125, 0.5 and -0.125.
  float h00, h10, h01, h11;
  explicit tHermiteBasis(float afT) {
    float fT2 = afT * afT, fT3 = fT2 * afT;
    h00 = 2.f * fT3 - 3.f * fT2 + 1.f;
    h10 = fT3 - 2.f * fT2 + afT;
    h01 = -2.f * fT3 + 3.f * fT2;
    h11 = fT3 - fT2;
  }
};

// The curve runs from avP1 at 0 to avP2 at 1; the outer points only shape the tangents, each being
// half the difference between a point's two neighbours.
template <class tVec>
tVec CatmullRom(const tVec& avP0, const tVec& avP1, const tVec& avP2, const tVec& avP3, float afFract) {
  tHermiteBasis basis(afFract);
  return avP1 * basis.h00 + avP2 * basis.h01 + (avP2 - avP0) * (0.5f * basis.h10) +
         (avP3 - avP1) * (0.5f * basis.h11);
}

// Four pieces of one parabola, each shifted to its own centre and raised so that neighbours meet.
// The tests must stay in ascending order, since each relies on the earlier ones having failed. For
// 0.5 the second piece gives 7.5625 * 0.04545² + 0.75, about 0.7656.
float Bounce(float afT) {
  if (afT < 0.36363637f) return 7.5625f * afT * afT;
  if (afT < 0.72727275f) {
    afT -= 0.54545456f;
    return 7.5625f * afT * afT + 0.75f;
  }
  if (afT < 0.90909094f) {
    afT -= 0.8181818f;
    return 7.5625f * afT * afT + 0.9375f;
  }
  afT -= 0.95454544f;
  return 7.5625f * afT * afT + 0.984375f;
}

float Pow2f(float afX) { return std::exp2(afX); }

}  // namespace

// Weighting both ends, rather than adding a scaled difference to afA, returns exactly afB at 1 for
// finite inputs.
float cMath::InterpolateLinear(float afA, float afB, float afT) { return (1.f - afT) * afA + afT * afB; }

float cMath::InterpolateCosine(float afA, float afB, float afT) {
  return InterpolateLinear(afA, afB, (1.f - std::cos(afT * kPif)) * 0.5f);
}

float cMath::InterpolateSigmoid(float afA, float afB, float afT) {
  return InterpolateLinear(afA, afB, SigmoidCurve(afT));
}

// Flat at 0 and 1, but not clamped: an input of 2 gives -4.
float cMath::SigmoidCurve(float afX) { return afX * afX * (3.f - 2.f * afX); }

float cMath::SmoothStep(float afEdge0, float afEdge1, float afX) {
  float fT = (afX - afEdge0) / (afEdge1 - afEdge0);
  // With edges 2 and 6, an afX of 3 gives 0.25 here and 0.15625 as the result. A NaN fraction, as
  // when afX equals two equal edges, fails both tests and returns 0.
  if (fT > 1.f) return 1.f;
  if (fT >= 0.f) return SigmoidCurve(fT);
  return 0.f;
}

// Passes through afX1 at 0 and afX2 at 1. The starting slope is the full afX2 - afX0, twice that
// of Catmull-Rom, so even samples 0, 1, 2, 3 give 1.34375 at 0.25, not 1.25.
float cMath::InterpolateCubic(float afX0, float afX1, float afX2, float afX3, float afT) {
  float fP = (afX3 - afX2) - (afX0 - afX1);
  float fQ = (afX0 - afX1) - fP;
  float fR = afX2 - afX0;
  float fT2 = afT * afT;
  return fP * fT2 * afT + fQ * fT2 + fR * afT + afX1;
}

float cMath::InterpolateHermite(float afX0, float afX1, float afX2, float afX3, float afT, float afTension,
                                float afBias) {
  // Tension 0 with bias 0 gives the Catmull-Rom tangents; tension 1 removes both tangents, leaving
  // a sigmoid blend of afX1 and afX2.
  float fHalfTension = (1.f - afTension) / 2.f;
  float fM0 = (afX1 - afX0) * (1.f + afBias) * fHalfTension + (afX2 - afX1) * (1.f - afBias) * fHalfTension;
  float fM1 = (afX2 - afX1) * (1.f + afBias) * fHalfTension + (afX3 - afX2) * (1.f - afBias) * fHalfTension;
  tHermiteBasis basis(afT);
  return basis.h00 * afX1 + basis.h10 * fM0 + basis.h11 * fM1 + basis.h01 * afX2;
}

cVector2f cMath::Vector2CatmullRom(const cVector2f& avP0, const cVector2f& avP1, const cVector2f& avP2,
                                   const cVector2f& avP3, float afFract) {
  return CatmullRom(avP0, avP1, avP2, avP3, afFract);
}

cVector3f cMath::Vector3CatmullRom(const cVector3f& avP0, const cVector3f& avP1, const cVector3f& avP2,
                                   const cVector3f& avP3, float afFract) {
  return CatmullRom(avP0, avP1, avP2, avP3, afFract);
}

float cMath::Easing(eEasing aType, float afT, float afMin, float afMax) {
  // b is the start, c the signed span, and u runs 0 to 1 over the first half and 1 to 2 over the
  // second.
  const float t = afT, b = afMin, c = afMax - afMin, u = 2.f * afT;
  const bool bFirstHalf = afT < 0.5f;

  switch (aType) {
    case eEasing_SineIn: return (1.f - std::cos(t * kPif / 2.f)) * c + b;
    case eEasing_SineOut: return std::sin(t * kPif / 2.f) * c + b;
    case eEasing_SineInOut: return b - (std::cos(kPif * t) - 1.f) * c / 2.f;

    case eEasing_QuadIn: return c * t * t + b;
    case eEasing_QuadOut: return b - c * t * (t - 2.f);
    case eEasing_QuadInOut:
      if (bFirstHalf) return (c / 2.f) * u * u + b;
      // Continues from the midpoint: for 10 to 20 at t = 0.75, u is 1.5 and the result is 18.75.
      return b - (c / 2.f) * ((u - 3.f) * (u - 1.f) - 1.f);

    case eEasing_CubicIn: return c * t * t * t + b;
    // The base is negative before the end, so the exponent must stay a whole number or pow returns
    // NaN.
    case eEasing_CubicOut: return c * (std::pow(t - 1.f, 3.f) + 1.f) + b;
    case eEasing_CubicInOut:
      if (bFirstHalf) return (c / 2.f) * u * u * u + b;
      return (c / 2.f) * (std::pow(u - 2.f, 3.f) + 2.f) + b;

    case eEasing_QuartIn: return c * std::pow(t, 4.f) + b;
    case eEasing_QuartOut: return b - c * (std::pow(t - 1.f, 4.f) - 1.f);
    case eEasing_QuartInOut:
      if (bFirstHalf) return (c / 2.f) * std::pow(u, 4.f) + b;
      return b - (c / 2.f) * (std::pow(u - 2.f, 4.f) - 2.f);

    case eEasing_QuintIn: return c * std::pow(t, 5.f) + b;
    case eEasing_QuintOut: return c * (std::pow(t - 1.f, 5.f) + 1.f) + b;
    case eEasing_QuintInOut:
      if (bFirstHalf) return (c / 2.f) * std::pow(u, 5.f) + b;
      return (c / 2.f) * (std::pow(u - 2.f, 5.f) + 2.f) + b;

    case eEasing_ExpoIn:
      // The exponential only falls to 2^-10 at 0, so the exact start needs its own return.
      if (t == 0.f) return b;
      return c * Pow2f(10.f * (t - 1.f)) + b;
    case eEasing_ExpoOut:
      if (t >= 1.f) return afMax;
      return c * (1.f - Pow2f(-10.f * t)) + b;
    case eEasing_ExpoInOut:
      if (t == 0.f) return b;
      if (t >= 1.f) return afMax;
      if (bFirstHalf) return (c / 2.f) * Pow2f(10.f * (u - 1.f)) + b;
      return (c / 2.f) * (2.f - Pow2f(-10.f * (u - 1.f))) + b;

    // The root is real only while t lies within -1 to 1; beyond that the result is NaN.
    case eEasing_CircIn: return b - c * (std::sqrt(1.f - t * t) - 1.f);
    case eEasing_CircOut: return c * std::sqrt(1.f - (t - 1.f) * (t - 1.f)) + b;
    case eEasing_CircInOut:
      if (bFirstHalf) return b - (c / 2.f) * (std::sqrt(1.f - u * u) - 1.f);
      return (c / 2.f) * (std::sqrt(1.f - (u - 2.f) * (u - 2.f)) + 1.f) + b;

    // The two constants differ by 1 so that the curve ends on afMax. It first dips below afMin by
    // about a tenth of the span, near t = 0.42.
    case eEasing_BackIn: return c * t * t * (2.70158f * t - 1.70158f) + b;
    case eEasing_BackOut: {
      float fS = t - 1.f;
      return c * (fS * fS * (2.70158f * fS + 1.70158f) + 1.f) + b;
    }
    case eEasing_BackInOut: {
      if (bFirstHalf) return (c / 2.f) * u * u * (3.5949094f * u - 2.5949094f) + b;
      float fS = u - 2.f;
      return (c / 2.f) * (fS * fS * (3.5949094f * fS + 2.5949094f) + 2.f) + b;
    }

    case eEasing_ElasticIn:
      if (t == 0.f) return b;
      if (t >= 1.f) return afMax;
      // The sine has a period of 0.3 and is shifted by a quarter of it, so it is -1 at t = 1 and
      // the curve meets afMax. The swings on the way leave the afMin to afMax range.
      return b - c * Pow2f(10.f * (t - 1.f)) * std::sin((t - 1.f - 0.075f) * 2.f * kPif / 0.3f);
    case eEasing_ElasticOut:
      if (t == 0.f) return b;
      if (t >= 1.f) return afMax;
      return c * Pow2f(-10.f * t) * std::sin((t - 0.075f) * 2.f * kPif / 0.3f) + c + b;
    case eEasing_ElasticInOut: {
      if (t == 0.f) return b;
      if (t >= 1.f) return afMax;
      // fK runs from -1 to 1, so the swing grows towards the middle and fades after it; both
      // halves give the midpoint at fK = 0.
      float fK = u - 1.f;
      float fS = std::sin((fK - 0.1125f) * 2.f * kPif / 0.45f);
      if (bFirstHalf) return b - 0.5f * c * Pow2f(10.f * fK) * fS;
      return 0.5f * c * Pow2f(-10.f * fK) * fS + c + b;
    }

    // The outgoing bounce played backwards and subtracted from the span.
    case eEasing_BounceIn: return c - Bounce(1.f - t) * c + b;
    case eEasing_BounceOut: return Bounce(t) * c + b;
    case eEasing_BounceInOut:
      if (bFirstHalf) return (c - Bounce(1.f - u) * c) * 0.5f + b;
      return (Bounce(u - 1.f) * c + c) * 0.5f + b;

    // Any type without a case eases linearly.
    default: return c * t + b;
  }
}

}  // namespace vyke
