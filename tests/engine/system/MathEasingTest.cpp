/*
 * Checks the interpolation functions of cMath and its easing curves, which map a parameter from 0
 * to 1 onto a range from min to max. Exact comparison is used where a result must be hit without
 * rounding error, such as a start value, and a tolerance elsewhere. The curves are first tested
 * together for the ends they share, then one by one against known values that tell them apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/system/Math.h"

namespace vyke {
namespace {

// At t = 0 the result must be the start value exactly, with nothing left over from the outer
// points 9 and 1. Beyond 1 the linear form goes on: 0 + 10 * 2 = 20.
TEST(MathEasing, InterpolationsStartAtTheirStartValueAndExtrapolate) {
  EXPECT_EQ(cMath::InterpolateLinear(3, 7, 0), 3.f);
  EXPECT_EQ(cMath::InterpolateCosine(3, 7, 0), 3.f);
  EXPECT_EQ(cMath::InterpolateSigmoid(3, 7, 0), 3.f);
  EXPECT_EQ(cMath::InterpolateCubic(9, 3, 7, 1, 0), 3.f);
  EXPECT_EQ(cMath::InterpolateHermite(9, 3, 7, 1, 0, 0.3f, -0.2f), 3.f);
  EXPECT_EQ(cMath::Vector3CatmullRom(cVector3f(9), cVector3f(3), cVector3f(7), cVector3f(1), 0), cVector3f(3));

  EXPECT_EQ(cMath::InterpolateLinear(0, 10, 2), 20.f);
  EXPECT_FLOAT_EQ(cMath::InterpolateCosine(0, 10, 0.5f), 5.f);
  // The sigmoid is 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(cMath::InterpolateSigmoid(0, 10, 0.25f), 10.f * 0.15625f);
  EXPECT_EQ(cMath::SigmoidCurve(1.f), 1.f);
}

TEST(MathEasing, CubicHermiteAndCatmullRomPassThroughTheInnerPoints) {
  EXPECT_FLOAT_EQ(cMath::InterpolateCubic(0, 0, 1, 1, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(cMath::InterpolateCubic(0, 1, 2, 3, 1.f), 2.f);
  EXPECT_FLOAT_EQ(cMath::InterpolateHermite(0, 1, 2, 3, 0.5f, 0, 0), 1.5f);
  EXPECT_FLOAT_EQ(cMath::InterpolateHermite(0, 1, 2, 3, 1.f, 0.5f, 0.5f), 2.f);
  // Zero tangents with full tension: the sigmoid between the inner points.
  EXPECT_FLOAT_EQ(cMath::InterpolateHermite(5, 1, 2, -4, 0.25f, 1.f, 0.f), 1.f + cMath::SigmoidCurve(0.25f));

  // Evenly spaced points on a line make the spline linear: a quarter of the way from (1, 2) to (2,
  // 4).
  cVector2f v = cMath::Vector2CatmullRom(cVector2f(0, 0), cVector2f(1, 2), cVector2f(2, 4), cVector2f(3, 6), 0.25f);
  EXPECT_FLOAT_EQ(v.x, 1.25f);
  EXPECT_FLOAT_EQ(v.y, 2.5f);
  EXPECT_EQ(cMath::Vector3CatmullRom(cVector3f(0), cVector3f(1), cVector3f(5), cVector3f(2), 1.f), cVector3f(5));
}

// Unlike the interpolations, the parameter is clamped, so values outside the edges give exactly 0
// or 1.
TEST(MathEasing, SmoothStepClampsOutsideTheEdges) {
  EXPECT_FLOAT_EQ(cMath::SmoothStep(0, 10, 5), 0.5f);
  EXPECT_EQ(cMath::SmoothStep(0, 10, -1), 0.f);
  EXPECT_EQ(cMath::SmoothStep(0, 10, 11), 1.f);
  EXPECT_FLOAT_EQ(cMath::SmoothStep(0, 10, 2.5f), 0.15625f);
}

TEST(MathEasing, EveryCurveRunsFromMinToMax) {
  for (int lType = 0; lType < eEasing_LastEnum; ++lType) {
    SCOPED_TRACE(lType);
    EXPECT_NEAR(cMath::Easing(eEasing(lType), 0.f, 2.f, 5.f), 2.f, 1e-5f);
    EXPECT_NEAR(cMath::Easing(eEasing(lType), 1.f, 2.f, 5.f), 5.f, 1e-4f);
    EXPECT_NEAR(cMath::Easing(eEasing(lType), 0.f), 0.f, 1e-5f);
    EXPECT_NEAR(cMath::Easing(eEasing(lType), 1.f), 1.f, 1e-4f);
    // An empty range must give its one value exactly, even for curves that overshoot.
    for (float fT : {0.f, 0.3f, 0.5f, 0.8f, 1.f}) EXPECT_EQ(cMath::Easing(eEasing(lType), fT, 4.f, 4.f), 4.f);
  }
  // The exponential term only gets down to 2^-10 at its end, so the plain formula would give about
  // 4.997 here instead of 5. The ends therefore have to be exact in their own right.
  EXPECT_EQ(cMath::Easing(eEasing_ExpoOut, 1, 2, 5), 5.f);
  EXPECT_EQ(cMath::Easing(eEasing_ElasticIn, 0, 2, 5), 2.f);
  EXPECT_EQ(cMath::Easing(eEasing_ExpoIn, 0, 2, 5), 2.f);
  EXPECT_EQ(cMath::Easing(eEasing_ElasticOut, 1, 2, 5), 5.f);
}

// At 0.5 every in-out curve gives 0.5, so these also have a row off the middle, except the sine.
// For most of them the value at 0.25 is half the "in" value at 0.5, as 0.125 = 0.25 / 2 for the
// quadratic. Back and elastic do not follow that rule.
TEST(MathEasing, CurvesHaveTheirKnownMiddleValues) {
  const struct {
    eEasing mType;
    float mfT, mfValue;
  } kCases[] = {
      {eEasing_Linear, 0.5f, 0.5f},         {eEasing_SineIn, 0.5f, 0.2928932f},
      {eEasing_SineOut, 0.5f, 0.7071068f},  {eEasing_SineInOut, 0.5f, 0.5f},
      {eEasing_QuadIn, 0.5f, 0.25f},        {eEasing_QuadOut, 0.5f, 0.75f},
      {eEasing_QuadInOut, 0.5f, 0.5f},      {eEasing_QuadInOut, 0.25f, 0.125f},
      {eEasing_CubicIn, 0.5f, 0.125f},      {eEasing_CubicOut, 0.5f, 0.875f},
      {eEasing_CubicInOut, 0.5f, 0.5f},     {eEasing_CubicInOut, 0.25f, 0.0625f},
      {eEasing_QuartIn, 0.5f, 0.0625f},     {eEasing_QuartOut, 0.5f, 0.9375f},
      {eEasing_QuartInOut, 0.5f, 0.5f},     {eEasing_QuartInOut, 0.75f, 0.96875f},
      {eEasing_QuintIn, 0.5f, 0.03125f},    {eEasing_QuintOut, 0.5f, 0.96875f},
      {eEasing_QuintInOut, 0.5f, 0.5f},     {eEasing_QuintInOut, 0.25f, 0.015625f},
      {eEasing_ExpoIn, 0.5f, 0.03125f},     {eEasing_ExpoOut, 0.5f, 0.96875f},
      {eEasing_ExpoInOut, 0.5f, 0.5f},      {eEasing_ExpoInOut, 0.25f, 0.015625f},
      {eEasing_CircIn, 0.5f, 0.1339746f},   {eEasing_CircOut, 0.5f, 0.8660254f},
      {eEasing_CircInOut, 0.5f, 0.5f},      {eEasing_CircInOut, 0.25f, 0.0669873f},
      {eEasing_BackIn, 0.5f, -0.0876975f},  {eEasing_BackOut, 0.5f, 1.0876975f},
      {eEasing_BackInOut, 0.5f, 0.5f},      {eEasing_BackInOut, 0.25f, -0.0996818f},
      {eEasing_ElasticIn, 0.5f, -0.015625f}, {eEasing_ElasticOut, 0.5f, 1.015625f},
      {eEasing_ElasticInOut, 0.5f, 0.5f},   {eEasing_ElasticInOut, 0.25f, 0.0119694f},
      {eEasing_BounceIn, 0.5f, 0.234375f},  {eEasing_BounceOut, 0.5f, 0.765625f},
      {eEasing_BounceInOut, 0.5f, 0.5f},    {eEasing_BounceInOut, 0.25f, 0.1171875f},
      {eEasing_BounceOut, 0.2f, 0.3025f},   {eEasing_BounceOut, 0.95f, 0.9845312f},
  };
  for (const auto& c : kCases)
    EXPECT_NEAR(cMath::Easing(c.mType, c.mfT), c.mfValue, 2e-5f) << "type " << int(c.mType) << " at " << c.mfT;
}

TEST(MathEasing, UnknownTypesAreLinearAndReversedRangesRunDownward) {
  // An unknown type falls back to the linear curve: 1 + 0.3 * 2 = 1.6.
  for (int lType : {0, 31, 100, -3}) EXPECT_FLOAT_EQ(cMath::Easing(eEasing(lType), 0.3f, 1.f, 3.f), 1.6f);
  // The range runs downward: 5 + (1 - 5) * 0.25 = 4.
  EXPECT_FLOAT_EQ(cMath::Easing(eEasing_QuadIn, 0.5f, 5.f, 1.f), 4.f);
  // The back curve dips below its start, and the result is not clamped to the range.
  EXPECT_LT(cMath::Easing(eEasing_BackIn, 0.5f), 0.f);
}

}  // namespace
}  // namespace vyke
