/*
 * Checks the math functions and constants offered to scripts, in three ways: the registration
 * lists are counted, the wrappers with rules of their own are tested against fixed results, and
 * the bound operations are compared with the same cMath calls made in C++. The tests share one
 * script engine, and each builds its own module of small functions and calls them by declaration.
 * Many script functions fold several checks into one bool or weigh several results into one
 * number, so a failure points to the function and not to the single call inside it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/script/ScriptApiRegistry.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using namespace AngelScript;

// One engine serves the whole suite, since building it registers the script API anew. The tests
// publish no engine modules, because the functions used here work on their arguments alone.
class MathScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
test::cScriptApiTestEngine* MathScriptApiTest::gpEngine = nullptr;

// Matches the text anywhere in a declaration. The leading space in the prefixes passed in ties the
// match to a name that follows a return type. Records are counted, not distinct names, and one
// record adds at most one.
int CountPrefixed(const char* apPrefix) {
  int lCount = 0;
  for (const cScriptGlobalRecord& record : ScriptGlobalFunctionList()) {
    if (record.msDecl.find(apPrefix) != tString::npos) ++lCount;
  }
  return lCount;
}

TEST_F(MathScriptApiTest, EveryFunctionAndConstantIsRegistered) {
  // The streamed front() is evaluated just when the expectation fails, that is when the log holds
  // an entry, so an empty log is never asked for its first element.
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  // Two declarations name enums of the enums module and wait for it.
  const int lWithEnums = (FindScriptEnum("eEasing") ? 1 : 0) + (FindScriptEnum("eEulerRotationOrder") ? 1 : 0);
  EXPECT_EQ(CountPrefixed(" cMath_"), 199 + lWithEnums);
  EXPECT_EQ(CountPrefixed(" cString_"), 70);

  // Constants are kept as float bit patterns, so a value that is off in the last place fails.
  // Halving or doubling pi changes just the exponent: 0x40490FDB less 0x00800000 is 0x3FC90FDB for
  // PiDiv2, and plus 0x00800000 is 0x40C90FDB for PiMul2.
  const struct {
    const char* mpName;
    uint32_t mlBits;
  } kConstants[] = {{"cMath_Pi", 0x40490FDBu},    {"cMath_PiDiv2", 0x3FC90FDBu}, {"cMath_PiDiv4", 0x3F490FDBu},
                    {"cMath_PiMul2", 0x40C90FDBu}, {"cMath_Epsilon", 0x38D1B717u}, {"cMath_Sqrt2", 0x3FB504F3u}};
  for (const auto& c : kConstants) {
    const int lIndex = Script().Engine()->GetGlobalPropertyIndexByName(c.mpName);
    // A missing name gives a negative index, which has to stop the test before the cast to
    // unsigned below turns it into a huge one.
    ASSERT_GE(lIndex, 0) << c.mpName;
    void* pAddress = nullptr;
    bool bConst = false;
    // The null arguments are outputs the test does not need; the const flag and the address of the
    // value are filled in.
    Script().Engine()->GetGlobalPropertyByIndex(static_cast<asUINT>(lIndex), nullptr, nullptr, nullptr, &bConst,
                                                nullptr, &pAddress);
    EXPECT_TRUE(bConst) << c.mpName;
    EXPECT_EQ(std::bit_cast<uint32_t>(*static_cast<const float*>(pAddress)), c.mlBits) << c.mpName;
  }
}

// The module's own wrappers: their rules differ from a plain call of the operation.
TEST_F(MathScriptApiTest, WrappersZeroMissesCountTouchesAndRound) {
  // The miss cases start their outputs at values other than zero, such as t = 3 and p = (7, 7, 7),
  // so that zeroing them on a miss can be seen. PlaneMiss runs a line along y = 1, parallel to the
  // plane y = 0. In Touching the radii 1 and 2 add up to 3: distance 3 counts as contact and 3.01
  // does not.
  asIScriptModule* pModule = Script().Build("math_wrappers", R"(
    bool SphereMiss() {
      float t1 = 5, t2 = 6; cVector3f p1(1, 2, 3), p2(4, 5, 6);
      bool b = cMath_CheckSphereLineIntersection(cVector3f(0, 0, 0), 1, cVector3f(5, 5, 0), cVector3f(5, 6, 0), t1, p1, t2, p2);
      return !b && t1 == 0 && t2 == 0 && p1 == cVector3f_Zero && p2 == cVector3f_Zero;
    }
    bool SphereHit() {
      float t1, t2; cVector3f p1, p2;
      bool b = cMath_CheckSphereLineIntersection(cVector3f(0, 0, 0), 1, cVector3f(-5, 0, 0), cVector3f(5, 0, 0), t1, p1, t2, p2);
      return b && (p1.x == -1 || p2.x == -1);
    }
    bool BoxMiss() {
      cVector3f p(7, 7, 7); float t = 3;
      bool b = cMath_CheckAABBLineIntersection(cVector3f(-1, -1, -1), cVector3f(1, 1, 1), cVector3f(5, 5, 5), cVector3f(6, 5, 5), p, t);
      return !b && p == cVector3f_Zero && t == 0;
    }
    bool PlaneMiss() {
      cVector3f p(7, 7, 7); float t = 3;
      bool b = cMath_CheckPlaneLineIntersection(cPlanef(0, 1, 0, 0), cVector3f(0, 1, 0), cVector3f(1, 1, 0), p, t);
      return !b && p == cVector3f_Zero && t == 0;
    }
    bool Touching() { return cMath_CheckSphereIntersection(cVector3f(0, 0, 0), 1, cVector3f(3, 0, 0), 2) &&
                             !cMath_CheckSphereIntersection(cVector3f(0, 0, 0), 1, cVector3f(3.01f, 0, 0), 2); }
    cVector2l Round2() { return cMath_RoundToInt(cVector2f(-0.5f, 0.5f)); }
    cVector3l Round3() { return cMath_RoundToInt(cVector3f(-1.5f, 2.49f, 2.5f)); }
    int RoundScalar() { return cMath_RoundToInt(-1.5f); }
    bool RoundOutside() {
      float nan = cMath_Sqrt(-1);
      return cMath_RoundToInt(nan) == 0 && cMath_RoundToInt(1e20f) == 2147483647 &&
             cMath_RoundToInt(cVector2f(-1e20f, 3e9f)) == cVector2l(-2147483647 - 1, 2147483647);
    }
    bool BoxSphere() {
      cVector3f mn(-1, -1, -1), mx(1, 1, 1);
      return cMath_CheckAABBSphereCollision(mn, mx, cVector3f(1.5f, 0, 0), 1) &&
             cMath_CheckAABBSphereCollision(mn, mx, cVector3f(0, 0, 0), 0.5f) &&
             !cMath_CheckAABBSphereCollision(mn, mx, cVector3f(5, 0, 0), 1);
    }
    bool PlaneCollisions() {
      cPlanef p(0, 1, 0, 0);
      return cMath_CheckPlaneSphereCollision(p, cVector3f(0, 0.5f, 0), 1) && !cMath_CheckPlaneSphereCollision(p, cVector3f(0, -5, 0), 1) &&
             cMath_CheckPlaneAABBCollision(p, cVector3f(-1, -1, -1), cVector3f(1, 1, 1)) &&
             !cMath_CheckPlaneAABBCollision(p, cVector3f(-1, -3, -1), cVector3f(1, -2, 1)) &&
             cMath_CheckPlaneBVCollision(p, cBoundingVolume(cVector3f(2, 2, 2))) &&
             !cMath_CheckPlaneBVCollision(p, null);
    }
    cVector2f NormalizeTiny() { return cMath_Vector2Normalize(cVector2f(1e-9f, 0)); }
    cVector2f Normalize2() { return cMath_Vector2Normalize(cVector2f(3, 4)); }
    cVector3f ClampToLength() { cVector3f v(10, 0, 0); cMath_Vector3ClampToLength(v, 1); return v; }
    bool IntersectionPoint() {
      cVector3f p(9, 9, 9);
      bool b = cMath_PlaneIntersectionPoint(cPlanef(1, 0, 0, -1), cPlanef(0, 1, 0, -2), cPlanef(0, 0, 1, -3), p);
      return b && p == cVector3f(9, 9, 9);
    }
    int BitFlag() { int f = 255; cMath_SetBitFlag(f, 4, true); return f; }
    int BitFlagClear() { int f = 255; cMath_SetBitFlag(f, 4, false); return f; }
    cVector3f ExpandMin() { return cMath_ExpandAABBMin(cVector3f(0, 0, 0), cVector3f(-1, 1, 0)); }
    cVector3f ExpandMax() { return cMath_ExpandAABBMax(cVector3f(0, 0, 0), cVector3f(-1, 1, 0)); }
    int Signs() { return cMath_Sign(-7) * 100 + cMath_Sign(0) * 10 + cMath_Sign(9); }
    int MinMax() { return cMath_Max(3, -4) * 10 + cMath_Min(3, -4); }
    float Elements() { return cMath_Vector2MaxElement(cVector2f(1, 5)) * 100 + cMath_Vector3MinElement(cVector3f(4, -2, 3)); }
    cVector2f Floors() { return cMath_Vector2Floor(cVector2f(-0.5f, 1.5f)) + cMath_Vector2Ceil(cVector2f(0.2f, -0.2f)) * 10 + cMath_Vector2Abs(cVector2f(-3, 3)) * 100; }
    bool NullHandles() { return !cMath_CheckBVIntersection(null, cBoundingVolume()) && !cMath_CheckPointInBVIntersection(cVector3f_Zero, null); }
  )");
  ASSERT_NE(pModule, nullptr);
  // RoundOutside covers input that fits no int: the square root of -1 rounds to 0, and values
  // beyond the range stop at the smallest or largest int. NullHandles expects a plain false for a
  // null volume.
  for (const char* pDecl : {"bool SphereMiss()", "bool SphereHit()", "bool BoxMiss()", "bool PlaneMiss()", "bool Touching()",
                            "bool BoxSphere()", "bool PlaneCollisions()", "bool IntersectionPoint()", "bool NullHandles()",
                            "bool RoundOutside()"}) {
    EXPECT_TRUE(Script().Call<bool>(pModule, pDecl)) << pDecl;
  }
  // Halves go up, towards positive infinity: -0.5 gives 0 and 0.5 gives 1. In the next check -1.5
  // gives -1, 2.49 gives 2 and 2.5 gives 3.
  EXPECT_EQ(Script().Call<cVector2l>(pModule, "cVector2l Round2()"), cVector2l(0, 1));
  EXPECT_EQ(Script().Call<cVector3l>(pModule, "cVector3l Round3()"), cVector3l(-1, 2, 3));
  // Compared with the engine's own function instead of a fixed number, so the scalar version has
  // to follow whatever rule cMath uses for -1.5.
  EXPECT_EQ(Script().Call<int>(pModule, "int RoundScalar()"), cMath::RoundToInt(-1.5f));
  // A vector this short comes back as it was; dividing by its length would have given (1, 0).
  EXPECT_EQ(Script().Call<cVector2f>(pModule, "cVector2f NormalizeTiny()"), cVector2f(1e-9f, 0));
  // The length of (3, 4) is 5, hence 0.6 and 0.8. These are compared with a tolerance because the
  // division is not exact in floats.
  const cVector2f vNorm = Script().Call<cVector2f>(pModule, "cVector2f Normalize2()");
  EXPECT_FLOAT_EQ(vNorm.x, 0.6f);
  EXPECT_FLOAT_EQ(vNorm.y, 0.8f);
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f ClampToLength()"), cVector3f(10, 0, 0));
  EXPECT_EQ(Script().Call<int>(pModule, "int BitFlag()"), 4);
  EXPECT_EQ(Script().Call<int>(pModule, "int BitFlagClear()"), 0);
  // Each axis is handled separately: the minimum of (0, 0, 0) and (-1, 1, 0) is (-1, 0, 0), and
  // the maximum in the next check is (0, 1, 0).
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f ExpandMin()"), cVector3f(-1, 0, 0));
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f ExpandMax()"), cVector3f(0, 1, 0));
  // The factors 100, 10 and 1 keep the three signs apart in one number: -7 gives -100, 0 gives 0
  // and 9 gives 1, so -99.
  EXPECT_EQ(Script().Call<int>(pModule, "int Signs()"), -100 + 0 + 1);
  EXPECT_EQ(Script().Call<int>(pModule, "int MinMax()"), 30 - 4);
  // The larger element of (1, 5) is 5, times 100; the smallest of (4, -2, 3) is -2. Together they
  // make 498.
  EXPECT_EQ(Script().Call<float>(pModule, "float Elements()"), 500.f - 2.f);
  // Sums per component: the floor gives (-1, 1), the ceiling (1, 0) times 10, and the absolute
  // value (3, 3) times 100, so (309, 301).
  EXPECT_EQ(Script().Call<cVector2f>(pModule, "cVector2f Floors()"), cVector2f(-1 + 10 + 300, 1 + 0 + 300));
}

// The clip rectangles of a volume seen through a script's frustum are the operation's, given the
// tangent of half the frustum's field of view; a null volume or frustum is refused with an error.
TEST_F(MathScriptApiTest, ClipRectanglesUseTheFrustumsHalfFieldOfView) {
  // Make() sets up a new frustum on each call, with the same arguments as the C++ frustum further
  // down. The two must be changed together, or the box results stop matching. The 600 x 400 screen
  // has the frustum's aspect of 1.5.
  asIScriptModule* pModule = Script().Build("clip_rects", R"(
    cFrustum@ Make() {
      cFrustum f;
      f.SetupPerspectiveProj(cMath_MatrixPerspectiveProjection(0.5f, 50, 1.0f, 1.5f, false), cMatrixf_Identity, 50,
                             0.5f, 1.0f, 1.5f, cVector3f(0, 0, 0));
      return f;
    }
    cRect2l Sphere() { return cMath_GetClipRectFromSphere(cVector3f(2, 1, -10), 1.5f, Make(), cVector2l(600, 400), true); }
    cRect2l Box() {
      cBoundingVolume bv; bv.SetLocalMinMax(cVector3f(-1, -1, -12), cVector3f(2, 1, -8));
      cRect2l r; cMath_GetClipRectFromBV(r, bv, Make(), cVector2l(600, 400)); return r;
    }
    cVector3f Normalized() {
      cBoundingVolume bv; bv.SetLocalMinMax(cVector3f(-1, -1, -12), cVector3f(2, 1, -8));
      cVector3f vMin, vMax; cMath_GetNormalizedClipRectFromBV(vMin, vMax, bv, Make()); return vMax - vMin;
    }
    bool Empty(const cRect2l&in r) { return r.x == 0 && r.y == 0 && r.w == 0 && r.h == 0; }
    bool NullHandles() {
      cVector3f vMin, vMax; cRect2l r;
      cMath_GetClipRectFromBV(r, null, Make(), cVector2l(600, 400));
      return !cMath_GetNormalizedClipRectFromBV(vMin, vMax, cBoundingVolume(), null) &&
             Empty(cMath_GetClipRectFromSphere(cVector3f(0, 0, -5), 1, null, cVector2l(600, 400), true)) && Empty(r);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Compares the four fields exactly, since the rectangles hold whole pixels.
  auto same = [](const cRect2l& aA, const cRect2l& aB) {
    return aA.x == aB.x && aA.y == aB.y && aA.w == aB.w && aA.h == aB.h;
  };
  // Worked out by hand from the planes through the eye tangent to the sphere: radius 1.5 at
  // view-space (2, 1, -10), near plane 0.5, field of view 1, aspect 1.5, a 600 x 400 screen.
  const cRect2l sphere = Script().Call<cRect2l>(pModule, "cRect2l Sphere()");
  // Across, the tangent planes meet the screen at about 318.2 and 431.6, which widens to 318 and
  // 432: x 318, width 114. Downwards they meet it at about 106.7 and 218.4, which widens to 106
  // and 219: y 106, height 113.
  EXPECT_TRUE(same(sphere, cRect2l(318, 106, 114, 113)))
      << sphere.x << " " << sphere.y << " " << sphere.w << " " << sphere.h;

  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 50, 1.0f, 1.5f, false), cMatrixf_Identity, 50,
                               0.5f, 1.0f, 1.5f, cVector3f(0, 0, 0));
  // Half of the field of view 1.0 is 0.5, whose tangent is about 0.546. The C++ calls take it as
  // an argument, whereas the script calls pass just the frustum, so the wrapper has to work it
  // out.
  const float fTanHalfFov = std::tan(0.5f * 1.0f);
  cBoundingVolume bv;
  bv.SetLocalMinMax(cVector3f(-1, -1, -12), cVector3f(2, 1, -8));
  cRect2l box;
  cMath::GetClipRectFromBV(box, bv, frustum, cVector2l(600, 400), fTanHalfFov);
  EXPECT_TRUE(same(Script().Call<cRect2l>(pModule, "cRect2l Box()"), box));
  cVector3f vMin, vMax;
  // An ASSERT, because vMin and vMax are compared right after and mean nothing if the call reports
  // no rectangle. The script returns the difference of the corners, so the size of the rectangle
  // is what gets compared.
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, bv, frustum, fTanHalfFov));
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Normalized()"), vMax - vMin);

  // Opened after the valid calls, so it collects what the null calls log. Each of the three
  // functions must report once under its own script name and give an empty rectangle or false.
  test::cLogCapture log;
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool NullHandles()"));
  EXPECT_EQ(log.Count("ERROR: cMath_GetClipRectFromBV called with a null handle!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: cMath_GetNormalizedClipRectFromBV called with a null handle!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: cMath_GetClipRectFromSphere called with a null handle!\n"), 1);
}

// Functions bound to the engine's operations give the operation's result unchanged.
TEST_F(MathScriptApiTest, BoundOperationsGiveTheEnginesResults) {
  // Same-named pairs in SameAliases must agree exactly. The XY distances take 3D vectors but must
  // equal the 2D distance of x and y, so the differing z values -3 and 0.5 may not count.
  asIScriptModule* pModule = Script().Build("math_bound", R"(
    cMatrixf A() { return cMath_MatrixMul(cMath_MatrixRotateXYZ(cVector3f(0.3f, 0.2f, 0.1f)), cMath_MatrixTranslate(cVector3f(1, 2, 3))); }
    cMatrixf Inverse() { return cMath_MatrixInverse(A()); }
    cVector3f MulVec() { return cMath_MatrixMul(A(), cVector3f(1, 1, 1)); }
    cVector3f Cross() { return cMath_Vector3Cross(cVector3f(1, 2, 3), cVector3f(-2, 0.5f, 4)); }
    float Dot() { return cMath_Vector3Dot(cVector3f(1, 2, 3), cVector3f(-2, 0.5f, 4)); }
    cQuaternion Slerp() {
      return cMath_QuaternionSlerp(0.3f, cQuaternion(0.5f, cVector3f(0, 1, 0)), cQuaternion(2.0f, cVector3f(1, 0, 0)), true);
    }
    float PlaneDist() { return cMath_PlaneToPointDist(cPlanef(cVector3f(0, 0, 2), cVector3f(1, 0, 2), cVector3f(0, 1, 2)), cVector3f(4, 5, 7)); }
    bool Rects() {
      return cMath_CheckRectIntersection(cRect2l(0, 0, 10, 10), cRect2l(5, 5, 10, 10)) &&
             !cMath_CheckRectIntersection(cRect2f(0, 0, 1, 1), cRect2f(5, 5, 1, 1)) &&
             cMath_CheckRectIntersection(cVector2f(0, 0), cVector2f(2, 2), cVector2f(1, 1), cVector2f(3, 3));
    }
    cRect2f Clip() { return cMath_GetClipRect(cRect2f(0, 0, 10, 10), cRect2f(5, 5, 10, 10)); }
    bool SameAliases() {
      cVector3f a(0.1f, 2, -3), b(1, -2, 0.5f);
      return cMath_Vector3AngleDistance(a, b, 6.28f) == cMath_GetAngleDistanceVector3f(a, b, 6.28f) &&
             cMath_Vector3AngleDistanceRad(a, b) == cMath_GetAngleDistanceVector3fRad(a, b) &&
             cMath_Vector3AngleDistanceDeg(a, b) == cMath_GetAngleDistanceVector3fDeg(a, b) &&
             cMath_Vector2DistXY(a, b) == cMath_Vector2Dist(cVector2f(a.x, a.y), cVector2f(b.x, b.y)) &&
             cMath_Vector2DistSqrXY(a, b) == cMath_Vector2DistSqr(cVector2f(a.x, a.y), cVector2f(b.x, b.y));
    }
    cMatrixf RotateZYX() { return cMath_MatrixRotateZYX(cVector3f(0.3f, 0.2f, 0.1f)); }
    cVector3f Euler() { return cMath_MatrixToEulerAngles(cMath_MatrixRotateX(0.5f)); }
    cVector3f EulerMulti() { cVector3f a, b; cVector3f r = cMath_MatrixToEulerAnglesMultiSolution(cMath_MatrixRotateY(0.25f), a, b); return r - a; }
    float Trig() { return cMath_Sin(0.5f) + cMath_ATan2(1, 2) * 10 + cMath_Pow(2, 0.5f) * 100 + cMath_Sqrt(2) * 1000; }
    tString Hex() { return cMath_RGBToHex(cColor(1, 0, 0.5f)); }
    cColor FromHex() { return cMath_HexToRGB("ff0080"); }
    float Interp() { return cMath_InterpolateCubic(0, 1, 2, 3, 0.25f) + cMath_IncreaseTo(1, 5, 3) * 10; }
  )");
  ASSERT_NE(pModule, nullptr);
  // The script's RotateXYZ has the rotation order in its name, where C++ passes it as an enum.
  // Both sides run the same operations on the same floats, so exact equality is expected.
  const cMatrixf mtxA = cMath::MatrixMul(cMath::MatrixRotate(cVector3f(0.3f, 0.2f, 0.1f), eEulerRotationOrder_XYZ),
                                         cMath::MatrixTranslate(cVector3f(1, 2, 3)));
  EXPECT_EQ(Script().Call<cMatrixf>(pModule, "cMatrixf A()"), mtxA);
  EXPECT_EQ(Script().Call<cMatrixf>(pModule, "cMatrixf Inverse()"), cMath::MatrixInverse(mtxA));
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f MulVec()"), cMath::MatrixMul(mtxA, cVector3f(1, 1, 1)));
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Cross()"),
            cMath::Vector3Cross(cVector3f(1, 2, 3), cVector3f(-2, 0.5f, 4)));
  EXPECT_EQ(Script().Call<float>(pModule, "float Dot()"), cMath::Vector3Dot(cVector3f(1, 2, 3), cVector3f(-2, 0.5f, 4)));
  // The script builds its quaternions from an angle and an axis in the constructor; here
  // FromAngleAxis does the same, with the angle first.
  cQuaternion qA, qB;
  qA.FromAngleAxis(0.5f, cVector3f(0, 1, 0));
  qB.FromAngleAxis(2.0f, cVector3f(1, 0, 0));
  const cQuaternion qSlerp = cMath::QuaternionSlerp(0.3f, qA, qB, true);
  const cQuaternion qScript = Script().Call<cQuaternion>(pModule, "cQuaternion Slerp()");
  EXPECT_FLOAT_EQ(qScript.w, qSlerp.w);
  EXPECT_FLOAT_EQ(qScript.v.x, qSlerp.v.x);
  EXPECT_FLOAT_EQ(qScript.v.y, qSlerp.v.y);
  // The three points span the plane z = 2, and the tested point has z = 7, so the distance is 5.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float PlaneDist()"), 5.f);
  // Covers three forms of the call: integer rectangles, float rectangles and pairs of corners. The
  // corner form compares the box from (0, 0) to (2, 2) with the one from (1, 1) to (3, 3), which
  // overlap.
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Rects()"));
  const cRect2f clip = Script().Call<cRect2f>(pModule, "cRect2f Clip()");
  const cRect2f clipExpected = cMath::GetClipRect(cRect2f(0, 0, 10, 10), cRect2f(5, 5, 10, 10));
  EXPECT_EQ(clip.x, clipExpected.x);
  EXPECT_EQ(clip.w, clipExpected.w);
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool SameAliases()"));
  EXPECT_EQ(Script().Call<cMatrixf>(pModule, "cMatrixf RotateZYX()"),
            cMath::MatrixRotate(cVector3f(0.3f, 0.2f, 0.1f), eEulerRotationOrder_ZYX));
  // The script call names no rotation order, and its result has to match the XYZ order passed
  // here.
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Euler()"),
            cMath::MatrixToEulerAngles(cMath::MatrixRotateX(0.5f), eEulerRotationOrder_XYZ));
  // The script subtracts the first output from the return value, so zero means that the returned
  // angles are the first solution.
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f EulerMulti()"), cVector3f(0, 0, 0));
  // Four results are added with the weights 1, 10, 100 and 1000. Argument order counts: atan2(1,
  // 2) is about 0.464 and atan2(2, 1) about 1.107, so a swap would move the sum by about 6.4.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Trig()"),
                  std::sin(0.5f) + std::atan2(1.f, 2.f) * 10 + std::pow(2.f, 0.5f) * 100 + std::sqrt(2.f) * 1000);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Hex()"), cMath::RGBToHex(cColor(1, 0, 0.5f)));
  EXPECT_EQ(Script().Call<cColor>(pModule, "cColor FromHex()"), cMath::HexToRGB("ff0080"));
  // The weight of 10 sits on IncreaseTo on both sides, so the sum matches when the script passes
  // its arguments to both functions in the C++ order.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Interp()"),
                  cMath::InterpolateCubic(0, 1, 2, 3, 0.25f) + cMath::IncreaseTo(1, 5, 3) * 10);
}

}  // namespace
}  // namespace vyke
