/*
 * Gives scripts a library of global math constants and functions under the cMath prefix.
 * RegisterMathScriptApi sets the prefix, registers the constants by address, then walks one table
 * that pairs each declaration with a function. Many rows bind cMath directly; the wrappers above
 * the table step in where a signature differs, a handle may be null, a failed test must leave
 * defined outputs, or an enum result has to become a bool. A row that names a needed enum is
 * skipped while that enum is unknown, so the enums must be registered first. The prefix is
 * replaced at the end so that it does not stay in force for later registrations.
 */
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The constants scripts read in place, in single precision.
const float kMathPi = 3.14159265358979323846f;
// Each constant has its own long literal, so it is rounded to float once instead of being computed
// from an already rounded kMathPi.
const float kMathPiDiv2 = 1.57079632679489661923f;
const float kMathPiDiv4 = 0.78539816339744830962f;
// A full turn in radians, the unit the trigonometric wrappers below work in.
const float kMathPiMul2 = 6.28318530717958647692f;
// Offered to scripts as cMath_Epsilon. The C++ wrappers here do not use it: Vector2Normalize, for
// instance, has its own, much smaller limit.
const float kMathEpsilon = 0.0001f;
// The length of the vector (1, 1), that is, the diagonal of a unit square.
const float kMathSqrt2 = 1.41421356237309504880f;

// The standard function is overloaded, so its bare address is ambiguous; this and the next nine
// wrappers each give the registrar one fixed float signature. Angles are in radians: an input of
// kMathPiDiv2 gives 1.
float FloatSin(float afX) { return std::sin(afX); }
float FloatCos(float afX) { return std::cos(afX); }
// At kMathPiDiv2 the result is a huge negative number, not infinity, because the float lies
// slightly above the true half pi.
float FloatTan(float afX) { return std::tan(afX); }
// Inputs outside -1 to 1 give NaN, which is handed to the script unchanged. Valid results lie
// between minus half pi and half pi.
float FloatASin(float afX) { return std::asin(afX); }
// Has the same input range as ASin, but its results run from 0 to pi.
float FloatACos(float afX) { return std::acos(afX); }
// A single ratio cannot tell opposite directions apart, so results stay within half pi of zero;
// ATan2 covers the full circle.
float FloatATan(float afX) { return std::atan(afX); }
// Takes y before x, as the standard function does. For y = 1 and x = -1 it gives about 2.356,
// while ATan of the ratio -1 gives about -0.785.
float FloatATan2(float afY, float afX) { return std::atan2(afY, afX); }
// Natural logarithm. Zero gives minus infinity and a negative input NaN.
float FloatLog(float afX) { return std::log(afX); }
// Pow(2, 3) is 8. A negative base with a fractional exponent gives NaN, since there is no real
// result.
float FloatPow(float afX, float afExp) { return std::pow(afX, afExp); }
// A negative input gives NaN; nothing is clamped or logged.
float FloatSqrt(float afX) { return std::sqrt(afX); }

// The flag word is output only: it starts from no bits set.
void SetBitFlag(int& alFlagNum, int alBit, bool abSet) {
  // Must come before the call below, which receives the same variable by reference and would
  // otherwise work on whatever it held. The result thus depends on alBit and abSet alone.
  alFlagNum = 0;
  cMath::SetBitFlag(alFlagNum, alBit, abSet);
}

// Takes the smaller value on each axis separately: base (0, 0, 0) with added (-1, 2, 0) gives (-1,
// 0, 0). Together with ExpandAABBMax it yields the two corners of a box that holds both boxes.
cVector3f ExpandAABBMin(const cVector3f& avBaseMin, const cVector3f& avAddMin) {
  cVector3f vResult = avBaseMin;
  // The three axes are independent. A NaN in avAddMin compares false and leaves the base value in
  // place.
  for (int i = 0; i < 3; ++i)
    if (avAddMin[i] < vResult[i]) vResult[i] = avAddMin[i];
  return vResult;
}
// The mirror of ExpandAABBMin: base (1, 1, 1) with added (3, 0, 1) gives (3, 1, 1). It must be
// given the maximum corners, as nothing here checks which corner is passed.
cVector3f ExpandAABBMax(const cVector3f& avBaseMax, const cVector3f& avAddMax) {
  cVector3f vResult = avBaseMax;
  for (int i = 0; i < 3; ++i)
    if (avAddMax[i] > vResult[i]) vResult[i] = avAddMax[i];
  return vResult;
}

// Touching spheres intersect.
bool CheckSphereIntersection(const cVector3f& avPosA, float afRadiusA, const cVector3f& avPosB, float afRadiusB) {
  // Comparing squares avoids a square root, so the sum of the radii has to be squared as a whole,
  // not radius by radius.
  const float fSum = afRadiusA + afRadiusB;
  // With radii 1 and 2 and centres 3 apart, 9 <= 9 holds and the spheres intersect; at a distance
  // of 4, 16 <= 9 fails.
  return (avPosA - avPosB).SqrLength() <= fSum * fSum;
}

// Script handles may be null: such a call is logged and gives false.
bool HandlesGiven(const void* apA, const void* apB, const char* apFunction) {
  // Always looks at two pointers. Callers with a single handle pass it twice, so one helper serves
  // both cases.
  if (apA != nullptr && apB != nullptr) return true;
  // apFunction is given without the prefix; the format adds it, so the log shows the name a script
  // writes, such as cMath_CheckBVIntersection. Callers must keep the string equal to the
  // registered name.
  Error(eLogLabel_Script, "cMath_%s called with a null handle!\n", apFunction);
  return false;
}

// The && matters: the handles are dereferenced only after HandlesGiven has found both set.
// Swapping the two operands would dereference a null handle before the check.
bool CheckBVIntersection(cBoundingVolume* apBV1, cBoundingVolume* apBV2) {
  return HandlesGiven(apBV1, apBV2, "CheckBVIntersection") && cMath::CheckBVIntersection(*apBV1, *apBV2);
}
// The point is a plain reference, so only the volume needs the null check, and its handle fills
// both pointer slots.
bool CheckPointInBVIntersection(const cVector3f& avPoint, cBoundingVolume* apBV) {
  return HandlesGiven(apBV, apBV, "CheckPointInBVIntersection") && cMath::CheckPointInBVIntersection(avPoint, *apBV);
}

// The tangent of half the field of view, taken in radians: an angle of half pi gives tan(0.785),
// which is about 1. The frustum is dereferenced unchecked, so callers run HandlesGiven first.
float TanHalfFov(const cFrustum* apFrustum) { return std::tan(0.5f * apFrustum->GetFOV()); }

// Scripts do not pass the tangent that cMath asks for; it is derived here from the frustum they
// give.
bool GetNormalizedClipRectFromBV(cVector3f& avDestMin, cVector3f& avDestMax, cBoundingVolume* apBV,
                                 cFrustum* apFrustum) {
  // Leaves before either corner is written, so on false after a null handle the outputs hold
  // nothing computed here.
  if (!HandlesGiven(apBV, apFrustum, "GetNormalizedClipRectFromBV")) return false;
  return cMath::GetNormalizedClipRectFromBV(avDestMin, avDestMax, *apBV, *apFrustum, TanHalfFov(apFrustum));
}
// Has no return value to signal failure, so a null handle shows up only in the log.
void GetClipRectFromBV(cRect2l& aDestRect, cBoundingVolume* apBV, cFrustum* apFrustum, const cVector2l& avScreenSize) {
  // This check also protects TanHalfFov, which reads the frustum while the arguments of the next
  // call are being prepared.
  if (!HandlesGiven(apBV, apFrustum, "GetClipRectFromBV")) return;
  cMath::GetClipRectFromBV(aDestRect, *apBV, *apFrustum, avScreenSize, TanHalfFov(apFrustum));
}
// The sphere arrives as a position and a radius, so the frustum is the only handle that can be
// null.
cRect2l GetClipRectFromSphere(const cVector3f& avPosition, float afRadius, cFrustum* apFrustum,
                              const cVector2l& avScreenSize, bool abPositionIsScreenSpace) {
  // The function must return some rectangle, so a null frustum yields a default constructed one. A
  // script cannot rely on the value alone to notice the failure; the log entry tells.
  if (!HandlesGiven(apFrustum, apFrustum, "GetClipRectFromSphere")) return cRect2l();
  // abPositionIsScreenSpace is handed on untouched; cMath has to be told how avPosition is to be
  // read.
  return cMath::GetClipRectFromSphere(avPosition, afRadius, *apFrustum, avScreenSize, abPositionIsScreenSpace,
                                      TanHalfFov(apFrustum));
}

// A miss zeroes every output, whatever the operation left in them.
bool CheckSphereLineIntersection(const cVector3f& avSpherePos, float afSphereRadius, const cVector3f& avLineStart,
                                 const cVector3f& avLineEnd, float& afT1, cVector3f& avIntersection1, float& afT2,
                                 cVector3f& avIntersection2) {
  // cMath takes pointers for its outputs while the script declaration has out references, so the
  // addresses are passed on. On a hit the values go back exactly as cMath wrote them.
  if (cMath::CheckSphereLineIntersection(avSpherePos, afSphereRadius, avLineStart, avLineEnd, &afT1, &avIntersection1,
                                         &afT2, &avIntersection2)) {
    return true;
  }
  // Reached only on a miss. Both line parameters are reset together with both points, so a script
  // that ignores the return value still reads defined numbers.
  afT1 = afT2 = 0.f;
  // 0 is also a value a real hit could have, so only the returned bool tells a miss from a hit.
  avIntersection1 = avIntersection2 = cVector3f(0.f);
  return false;
}
// Follows the sphere test above, but with one intersection point and one line parameter. The point
// comes before afT here, and the registered declaration uses the same order.
bool CheckAABBLineIntersection(const cVector3f& avMin, const cVector3f& avMax, const cVector3f& avLineStart,
                               const cVector3f& avLineEnd, cVector3f& avIntersectionPos, float& afT) {
  if (cMath::CheckAABBLineIntersection(avMin, avMax, avLineStart, avLineEnd, &avIntersectionPos, &afT)) return true;
  // Both outputs are overwritten even if cMath left them alone, which keeps the result of a miss
  // independent of its inner workings.
  avIntersectionPos = cVector3f(0.f);
  afT = 0.f;
  return false;
}
// The same contract as the box test: true keeps the values from cMath, false hands back a zero
// point and a zero afT.
bool CheckPlaneLineIntersection(const cPlanef& aPlane, const cVector3f& avLineStart, const cVector3f& avLineEnd,
                                cVector3f& avIntersectionPos, float& afT) {
  if (cMath::CheckPlaneLineIntersection(aPlane, avLineStart, avLineEnd, &avIntersectionPos, &afT)) return true;
  // The zero point is only a filler on a miss; it need not lie on the plane or on the line.
  avIntersectionPos = cVector3f(0.f);
  afT = 0.f;
  return false;
}

// Inside and intersecting both count as a collision.
bool Collides(eCollision aCollision) { return aCollision != eCollision_Outside; }
// cMath answers with an eCollision value, while the script declaration promises a bool; Collides
// makes the conversion. A sphere lying wholly within the box gives Inside and therefore true.
bool CheckAABBSphereCollision(const cVector3f& avMin, const cVector3f& avMax, const cVector3f& avCenter,
                              float afRadius) {
  return Collides(cMath::CheckAABBSphereCollision(avMin, avMax, avCenter, afRadius));
}
// Inside counts as a hit as well, so true does not mean that the sphere touches the plane; it
// means that cMath did not rate it Outside.
bool CheckPlaneSphereCollision(const cPlanef& aPlane, const cVector3f& avCenter, float afRadius) {
  return Collides(cMath::CheckPlaneSphereCollision(aPlane, avCenter, afRadius));
}
// Scripts know this as the CheckPlaneAABBCollision overload with five parameters. The separate C++
// name lets the table take its address without a cast, and the extra sphere picks the matching
// cMath overload.
bool CheckPlaneAABBSphereCollision(const cPlanef& aPlane, const cVector3f& avMin, const cVector3f& avMax,
                                   const cVector3f& avSphereCenter, float afSphereRadius) {
  return Collides(cMath::CheckPlaneAABBCollision(aPlane, avMin, avMax, avSphereCenter, afSphereRadius));
}
// The overload for scripts that have only the box corners. It shares its script name with the
// function above; the parameter lists tell them apart.
bool CheckPlaneAABBCollision(const cPlanef& aPlane, const cVector3f& avMin, const cVector3f& avMax) {
  return Collides(cMath::CheckPlaneAABBCollision(aPlane, avMin, avMax));
}
// A null volume is logged and reported as no collision, without calling cMath.
bool CheckPlaneBVCollision(const cPlanef& aPlane, cBoundingVolume* apBV) {
  return HandlesGiven(apBV, apBV, "CheckPlaneBVCollision") && Collides(cMath::CheckPlaneBVCollision(aPlane, *apBV));
}

// floor(x + 0.5) as an int; a script's NaN gives 0 and a value beyond the int range its nearest
// end, where a plain conversion would be undefined.
int RoundComponent(float afX) {
  // Adding a half before floor sends exact halves upwards: 2.5 becomes 3 and -2.5 becomes -2,
  // while -2.6 gives floor(-2.1), which is -3. This is not rounding away from zero.
  const float fRounded = std::floor(afX + 0.5f);
  // Has to come before the range tests: every ordered comparison with NaN is false, so NaN would
  // pass both and reach the cast.
  if (std::isnan(fRounded)) return 0;
  // The limit is 2 to the power 31, which a float holds exactly, unlike INT_MAX. The largest float
  // below it, 2147483520, still fits in an int. Positive infinity ends here too.
  if (fRounded >= 2147483648.f) return INT_MAX;
  // The limit equals INT_MIN itself, so <= gives the same result as the cast would at that value,
  // and minus infinity is caught as well.
  if (fRounded <= -2147483648.f) return INT_MIN;
  // The value is already whole and within range, so the cast drops nothing.
  return static_cast<int>(fRounded);
}
// Each component is rounded on its own with the rules above: (1.5, -1.5) gives (2, -1). A NaN in
// one component does not affect the other.
cVector2l RoundToInt2(const cVector2f& avX) { return cVector2l(RoundComponent(avX.x), RoundComponent(avX.y)); }
// Shares the script name RoundToInt with the scalar and two-component versions; the argument type
// selects between them.
cVector3l RoundToInt3(const cVector3f& avX) {
  return cVector3l(RoundComponent(avX.x), RoundComponent(avX.y), RoundComponent(avX.z));
}

// Compares as int throughout. Going through the float overload would blur large values: 16777217
// does not fit a float exactly and would turn into 16777216.
int MaxInt(int alX, int alY) { return alX > alY ? alX : alY; }
// Registered beside the float Min under the same script name, with the same reason as MaxInt for
// staying in int.
int MinInt(int alX, int alY) { return alX < alY ? alX : alY; }
// Gives 1, 0 or -1: for example 7 gives 1 and -7 gives -1. It compares instead of dividing, so
// zero needs no special care and INT_MIN cannot overflow.
int SignInt(int alX) { return alX > 0 ? 1 : (alX < 0 ? -1 : 0); }

// Both results travel through the references, angle first and then length. The declaration lists
// its out parameters in the same order.
void GetAngleFromVector(const cVector2f& avVec, float& afAngle, float& afLength) {
  cMath::GetAngleFromVector(avVec, afAngle, afLength);
}

// Rounds towards minus infinity on each axis, so (-1.5, 1.5) becomes (-2, 1). The result stays a
// float vector; RoundToInt is the one that yields integers.
cVector2f Vector2Floor(const cVector2f& avVec) { return cVector2f(std::floor(avVec.x), std::floor(avVec.y)); }
// Rounds towards plus infinity: (-1.5, 1.5) becomes (-1, 2).
cVector2f Vector2Ceil(const cVector2f& avVec) { return cVector2f(std::ceil(avVec.x), std::ceil(avVec.y)); }
// Drops the sign on each axis separately, so (-3, 4) becomes (3, 4) and the length stays the same.
cVector2f Vector2Abs(const cVector2f& avVec) { return cVector2f(std::fabs(avVec.x), std::fabs(avVec.y)); }
// Uses the same cMath::ToRad that scripts get as the scalar function, so converting a vector and
// converting its parts give equal numbers.
cVector2f Vector2ToRad(const cVector2f& avVec) { return cVector2f(cMath::ToRad(avVec.x), cMath::ToRad(avVec.y)); }
// The counterpart of Vector2ToRad, built on cMath::ToDeg in the same way.
cVector2f Vector2ToDeg(const cVector2f& avVec) { return cVector2f(cMath::ToDeg(avVec.x), cMath::ToDeg(avVec.y)); }
// The three-component form of Vector2Floor: each axis is rounded down, negative values away from
// zero.
cVector3f Vector3Floor(const cVector3f& avVec) {
  return cVector3f(std::floor(avVec.x), std::floor(avVec.y), std::floor(avVec.z));
}
// Each axis is rounded up, so on negative values it moves towards zero: -1.5 becomes -1.
cVector3f Vector3Ceil(const cVector3f& avVec) {
  return cVector3f(std::ceil(avVec.x), std::ceil(avVec.y), std::ceil(avVec.z));
}
// Works on a copy and returns it, so the script's vector is unchanged. For (3, 4) the length is 5,
// the factor 0.2 and the result about (0.6, 0.8).
cVector2f Vector2Normalize(const cVector2f& avVec) {
  const float fLength = std::sqrt(avVec.x * avVec.x + avVec.y * avVec.y);
  // Guards the division below. A vector this short comes back as it is, not as a unit vector, so
  // callers cannot take a length of 1 for granted. The float is widened because the limit is a
  // double, which keeps the comparison exact. A NaN length is not caught here and spreads to the
  // result.
  if (static_cast<double>(fLength) <= 1e-8) return avVec;
  // One division and two multiplications replace two divisions; the length is above the limit
  // here, so it cannot be zero.
  const float fInv = 1.f / fLength;
  return cVector2f(avVec.x * fInv, avVec.y * fInv);
}
// fmin prefers a number over NaN, so NaN comes out only when both components are NaN.
float Vector2MinElement(const cVector2f& avVec) { return std::fmin(avVec.x, avVec.y); }
// Compares signed values: for (-5, 2) the result is 2, not the component with the larger
// magnitude.
float Vector2MaxElement(const cVector2f& avVec) { return std::fmax(avVec.x, avVec.y); }
// The nested calls reduce x and y first and then bring in z: (3, -1, 2) gives fmin(-1, 2), which
// is -1.
float Vector3MinElement(const cVector3f& avVec) { return std::fmin(std::fmin(avVec.x, avVec.y), avVec.z); }
// Like the minimum, it skips NaN components as long as one real number is left: (3, -1, 2) gives
// 3.
float Vector3MaxElement(const cVector3f& avVec) { return std::fmax(std::fmax(avVec.x, avVec.y), avVec.z); }

// The script's point is an input reference: the operation writes a copy, the caller's variable stays.
bool PlaneIntersectionPoint(const cPlanef& aP1, const cPlanef& aP2, const cPlanef& aP3, cVector3f& avPoint) {
  return cMath::PlaneIntersectionPoint(aP1, aP2, aP3, &avPoint);
}

// The script functions have the order in their name and take only the angles, so the order must be
// fixed at compile time. Each instantiation is a separate function with its own address, which the
// table needs for its six MatrixRotate rows from XYZ to ZYX.
template <eEulerRotationOrder tOrder>
cMatrixf MatrixRotateOrder(const cVector3f& avRot) {
  return cMath::MatrixRotate(avRot, tOrder);
}
// The script signature has no order parameter, so XYZ is fixed here. Angles taken from a matrix
// this way belong with MatrixRotateXYZ, not with the other five orders.
cVector3f MatrixToEulerAngles(const cMatrixf& a_mtxA) {
  return cMath::MatrixToEulerAngles(a_mtxA, eEulerRotationOrder_XYZ);
}
// The first solution is also returned.
cVector3f MatrixToEulerAnglesMultiSolution(const cMatrixf& a_mtxA, cVector3f& avSolution1, cVector3f& avSolution2) {
  // Fills both references and must run before the return, which reads the first one. The order is
  // fixed to XYZ, as in MatrixToEulerAngles.
  cMath::MatrixToEulerAnglesMultiSolution(a_mtxA, eEulerRotationOrder_XYZ, avSolution1, avSolution2);
  // Returned by value, so the script gets a copy that is independent of its avSolution1 variable.
  return avSolution1;
}

// One row of the function table: what scripts see, what runs, and the enum the row has to wait
// for, if there is one.
struct cMathFunction {
  // The signature without the cMath prefix, which SetGlobalFunctionPrefix supplies. It has to
  // agree with mFunc in parameter order and types, because the C++ compiler does not compare the
  // text with the function.
  const char* mpDecl;
  // The bound function in the registrar's common form, so that functions with quite different
  // signatures can share one array.
  cScriptFuncPtr mFunc;
  // An enum the declaration names, registered by the enums module; null when none.
  const char* mpNeededEnum;
};

}  // namespace

// Runs in three stages: select the script and the prefix, register the constants, then work
// through the table. RegisterMathEnums should have run before it, or Easing and QuaternionEuler
// are left out.
void RegisterMathScriptApi(iLowLevelScript* apLowLevelScript) {
  // Comes first because the calls below do not name the script they register into.
  BeginScriptRegistration(apLowLevelScript);
  // Applies to the global functions registered below. The constants spell out cMath_ in their own
  // declarations instead.
  SetGlobalFunctionPrefix("cMath");
  // The address is registered, not a copy, so the constant must outlive the script's use of it;
  // namespace scope gives it static storage. The const_cast only satisfies the pointer type. The
  // object itself is const, so the const in the declaration must stay: writing through this
  // pointer would be undefined.
  RegisterGlobalProperty("const float cMath_Pi", const_cast<float*>(&kMathPi));
  RegisterGlobalProperty("const float cMath_PiDiv2", const_cast<float*>(&kMathPiDiv2));
  RegisterGlobalProperty("const float cMath_PiDiv4", const_cast<float*>(&kMathPiDiv4));
  RegisterGlobalProperty("const float cMath_PiMul2", const_cast<float*>(&kMathPiMul2));
  // The declared type has to match the C++ type behind the pointer. All six constants are floats
  // and are read as such.
  RegisterGlobalProperty("const float cMath_Epsilon", const_cast<float*>(&kMathEpsilon));
  RegisterGlobalProperty("const float cMath_Sqrt2", const_cast<float*>(&kMathSqrt2));

  // Static casts pick one C++ overload where the bare name would be ambiguous. Rows may share a
  // script name if their parameters differ, as the four CheckRectIntersection rows do. One
  // function may also serve two names: GetAngleDistanceVector3f and Vector3AngleDistance run the
  // same code. Vector2DistXY is the cVector3f overload of cMath::Vector2Dist. Bounding volume and
  // frustum parameters are handles, so their rows go through the wrappers that check for null. The
  // last column is set only for Easing and QuaternionEuler.
  const cMathFunction kFunctions[] = {
      {"float Sin(float afX)", ScriptFunction(&FloatSin), nullptr},
      {"float Cos(float afX)", ScriptFunction(&FloatCos), nullptr},
      {"float Tan(float afX)", ScriptFunction(&FloatTan), nullptr},
      {"float ASin(float afX)", ScriptFunction(&FloatASin), nullptr},
      {"float ACos(float afX)", ScriptFunction(&FloatACos), nullptr},
      {"float ATan(float afX)", ScriptFunction(&FloatATan), nullptr},
      {"float ATan2(float afY, float afX)", ScriptFunction(&FloatATan2), nullptr},
      {"float Log(float afX)", ScriptFunction(&FloatLog), nullptr},
      {"float Pow(float afX, float afExp)", ScriptFunction(&FloatPow), nullptr},
      {"float Sqrt(float afX)", ScriptFunction(&FloatSqrt), nullptr},
      {"int RandRectl(int alMin, int alMax)", ScriptFunction(&cMath::RandRectl), nullptr},
      {"float RandRectf(float alMin, float alMax)", ScriptFunction(&cMath::RandRectf), nullptr},
      {"cVector2f RandRectVector2f(const cVector2f &in avMin,const cVector2f &in avMax)",
       ScriptFunction(&cMath::RandRectVector2f), nullptr},
      {"cVector3f RandRectVector3f(const cVector3f &in avMin,const cVector3f &in avMax)",
       ScriptFunction(&cMath::RandRectVector3f), nullptr},
      {"cColor RandRectColor(const cColor &in aMin,const cColor &in aMax)",
       ScriptFunction(&cMath::RandRectColor), nullptr},
      {"void Randomize(int alSeed)", ScriptFunction(&cMath::Randomize), nullptr},
      {"float FastRandomFloat(int alSeed)", ScriptFunction(&cMath::FastRandomFloat), nullptr},
      {"cVector2f RandomCircleEdgePoint(float afRadius)", ScriptFunction(&cMath::RandomCircleEdgePoint), nullptr},
      {"int GetBit(int alBitNum)", ScriptFunction(&cMath::GetBit), nullptr},
      {"void SetBitFlag(int&out alFlagNum, int alBit, bool abSet)", ScriptFunction(&SetBitFlag), nullptr},
      {"bool GetBitFlag(int alFlagNum, int alBit)", ScriptFunction(&cMath::GetBitFlag), nullptr},
      {"cVector3f ExpandAABBMin(const cVector3f&in avBaseMin, const cVector3f&in avAddMin)",
       ScriptFunction(&ExpandAABBMin), nullptr},
      {"cVector3f ExpandAABBMax(const cVector3f&in avBaseMax, const cVector3f&in avAddMax)",
       ScriptFunction(&ExpandAABBMax), nullptr},
      {"bool CheckRectIntersection(const cRect2l&in aRect1, const cRect2l&in aRect2)",
       ScriptFunction(static_cast<bool(*)(const cRect2l&, const cRect2l&)>(&cMath::CheckRectIntersection)), nullptr},
      {"bool CheckRectIntersection(const cRect2f&in aRect1, const cRect2f&in aRect2)",
       ScriptFunction(static_cast<bool(*)(const cRect2f&, const cRect2f&)>(&cMath::CheckRectIntersection)), nullptr},
      {"bool CheckRectIntersection(const cVector2l&in avMin1, const cVector2l&in avMax1, const cVector2l&in "
       "avMin2, const cVector2l&in avMax2)",
       ScriptFunction(static_cast<bool(*)(const cVector2l&, const cVector2l&, const cVector2l&, const cVector2l&)>(&cMath::CheckRectIntersection)), nullptr},
      {"bool CheckRectIntersection(const cVector2f&in avMin1, const cVector2f&in avMax1, const cVector2f&in "
       "avMin2, const cVector2f&in avMax2)",
       ScriptFunction(static_cast<bool(*)(const cVector2f&, const cVector2f&, const cVector2f&, const cVector2f&)>(&cMath::CheckRectIntersection)), nullptr},
      {"bool CheckPointInRectIntersection(const cVector2f&in avPoint, const cRect2f&in aRect)",
       ScriptFunction(&cMath::CheckPointInRectIntersection), nullptr},
      {"bool CheckRectFit(const cRect2l&in aRectSrc, const cRect2l&in aRectDest)",
       ScriptFunction(static_cast<bool(*)(const cRect2l&, const cRect2l&)>(&cMath::CheckRectFit)), nullptr},
      {"bool CheckRectFit(const cRect2f&in aRectSrc, const cRect2f&in aRectDest)",
       ScriptFunction(static_cast<bool(*)(const cRect2f&, const cRect2f&)>(&cMath::CheckRectFit)), nullptr},
      {"cRect2f GetClipRect(const cRect2f&in aRectSrc,const cRect2f&in aRectDest)",
       ScriptFunction(&cMath::GetClipRect), nullptr},
      {"bool CheckPointInSphereIntersection(const cVector3f&in avPoint, const cVector3f&in avSpherePos, "
       "float afSphereRadius)",
       ScriptFunction(&cMath::CheckPointInSphereIntersection), nullptr},
      {"bool CheckSphereIntersection(const cVector3f&in avPosA, float afRadiusA,const cVector3f&in avPosB, "
       "float afRadiusB)",
       ScriptFunction(&CheckSphereIntersection), nullptr},
      {"bool CheckAABBIntersection(\tconst cVector3f&in avMin1,const cVector3f&in avMax1, const cVector3f&in "
       "avMin2,const cVector3f&in avMax2)",
       ScriptFunction(&cMath::CheckAABBIntersection), nullptr},
      {"bool CheckAABBInside(const cVector3f&in avInsideMin, const cVector3f&in avInsideMax, const "
       "cVector3f&in avOutsideMin,const cVector3f&in avOutsideMax)",
       ScriptFunction(&cMath::CheckAABBInside), nullptr},
      {"bool CheckPointInAABBIntersection(const cVector3f&in avPoint, const cVector3f&in avMin,const "
       "cVector3f&in avMax)",
       ScriptFunction(&cMath::CheckPointInAABBIntersection), nullptr},
      {"bool CheckBVIntersection(cBoundingVolume@+ aBV1,cBoundingVolume@+ aBV2)",
       ScriptFunction(&CheckBVIntersection), nullptr},
      {"bool CheckPointInBVIntersection(const cVector3f&in avPoint, cBoundingVolume@+ aBV)",
       ScriptFunction(&CheckPointInBVIntersection), nullptr},
      {"bool GetNormalizedClipRectFromBV(\tcVector3f &out avDestMin, cVector3f &out avDestMax, "
       "cBoundingVolume@+ aBV, cFrustum@+ aFrustum)",
       ScriptFunction(&GetNormalizedClipRectFromBV), nullptr},
      {"cRect2l GetClipRectFromNormalizedMinMax(const cVector3f&in avMin, const cVector3f&in avMax, const "
       "cVector2l &in avScreenSize)",
       ScriptFunction(&cMath::GetClipRectFromNormalizedMinMax), nullptr},
      {"void GetClipRectFromBV(\tcRect2l &out aDestRect, cBoundingVolume@+ aBV, cFrustum@+ apFrustum, const "
       "cVector2l &in avScreenSize)",
       ScriptFunction(&GetClipRectFromBV), nullptr},
      {"cRect2l GetClipRectFromSphere(const cVector3f&in avPosition, float afRadius, cFrustum@+ apFrustum, "
       "const cVector2l &in avScreenSize, bool abPositionIsScreenSpace)",
       ScriptFunction(&GetClipRectFromSphere), nullptr},
      {"bool CheckSphereLineIntersection(const cVector3f&in avSpherePos, float afSphereRadius, const "
       "cVector3f&in avLineStart, const cVector3f&in avLineEnd, float&out afT1, cVector3f&out "
       "afIntersection1, float&out afT2, cVector3f&out avIntersection2)",
       ScriptFunction(&CheckSphereLineIntersection), nullptr},
      {"bool CheckAABBLineIntersection(\tconst cVector3f&in avMin,const cVector3f&in avMax, const cVector3f "
       "&in avLineStart, const cVector3f&in avLineEnd, cVector3f&out avIntersectionPos, float&out afT)",
       ScriptFunction(&CheckAABBLineIntersection), nullptr},
      {"bool CheckAABBSphereCollision(const cVector3f&in avMin,const cVector3f&in avMax, const cVector3f&in "
       "avCenter, float afRadius)",
       ScriptFunction(&CheckAABBSphereCollision), nullptr},
      {"int RoundToInt(float afVal)", ScriptFunction(&RoundComponent), nullptr},
      {"cVector2l RoundToInt(const cVector2f&in avX)", ScriptFunction(&RoundToInt2), nullptr},
      {"cVector3l RoundToInt(const cVector3f&in avX)", ScriptFunction(&RoundToInt3), nullptr},
      {"float Round(float afVal)", ScriptFunction(&cMath::Round), nullptr},
      {"float RoundFloatToDecimals(float afVal, int alPrecision)",
       ScriptFunction(&cMath::RoundFloatToDecimals), nullptr},
      {"float GetFraction(float afVal)", ScriptFunction(&cMath::GetFraction), nullptr},
      {"float Modulus(float afDividend, float afDivisor)", ScriptFunction(&cMath::Modulus), nullptr},
      {"float ToRad(float afAngle)", ScriptFunction(&cMath::ToRad), nullptr},
      {"float ToDeg(float afAngle)", ScriptFunction(&cMath::ToDeg), nullptr},
      {"int Log2ToInt(int alX)", ScriptFunction(&cMath::Log2ToInt), nullptr},
      {"int Pow2(int alX)", ScriptFunction(&cMath::Pow2), nullptr},
      {"bool IsPow2(int alX)", ScriptFunction(&cMath::IsPow2), nullptr},
      {"float Wrap(float afX, float afMin, float afMax)", ScriptFunction(&cMath::Wrap), nullptr},
      {"float Clamp(float afX, float afMin, float afMax)",
       ScriptFunction(static_cast<float(*)(float, float, float)>(&cMath::Clamp)), nullptr},
      {"int Clamp(int alX, int alMin, int alMax)",
       ScriptFunction(static_cast<int(*)(int, int, int)>(&cMath::Clamp)), nullptr},
      {"float Max(float afX,float afY)", ScriptFunction(static_cast<float(*)(float, float)>(&cMath::Max)), nullptr},
      {"float Min(float afX,float afY)", ScriptFunction(static_cast<float(*)(float, float)>(&cMath::Min)), nullptr},
      {"int Max(int alX,int alY)", ScriptFunction(&MaxInt), nullptr},
      {"int Min(int alX,int alY)", ScriptFunction(&MinInt), nullptr},
      {"float Abs(float afX)", ScriptFunction(static_cast<float(*)(float)>(&cMath::Abs)), nullptr},
      {"int Abs(int alX)", ScriptFunction(static_cast<int(*)(int)>(&cMath::Abs)), nullptr},
      {"float Sign(float afX)", ScriptFunction(static_cast<float(*)(float)>(&cMath::Sign)), nullptr},
      {"int Sign(int alX)", ScriptFunction(&SignInt), nullptr},
      {"float GetAngleDistance(float afAngle1, float afAngle2, float afMaxAngle)",
       ScriptFunction(&cMath::GetAngleDistance), nullptr},
      {"float GetAngleDistanceRad(float afAngle1, float afAngle2)",
       ScriptFunction(&cMath::GetAngleDistanceRad), nullptr},
      {"float GetAngleDistanceDeg(float afAngle1, float afAngle2)",
       ScriptFunction(&cMath::GetAngleDistanceDeg), nullptr},
      {"cVector2f GetAngleDistanceVector2f(const cVector2f&in avAngle1, const cVector2f&in avAngle2, float "
       "afMaxAngle)",
       ScriptFunction(&cMath::GetAngleDistanceVector2f), nullptr},
      {"cVector2f GetAngleDistanceVector2fRad(const cVector2f&in avAngle1, const cVector2f&in avAngle2)",
       ScriptFunction(&cMath::GetAngleDistanceVector2fRad), nullptr},
      {"cVector2f GetAngleDistanceVector2fDeg(const cVector2f&in avAngle1, const cVector2f&in avAngle2)",
       ScriptFunction(&cMath::GetAngleDistanceVector2fDeg), nullptr},
      {"cVector3f GetAngleDistanceVector3f(const cVector3f&in avAngle1, const cVector3f&in avAngle2, float "
       "afMaxAngle)",
       ScriptFunction(&cMath::GetAngleDistanceVector3f), nullptr},
      {"cVector3f GetAngleDistanceVector3fRad(const cVector3f&in avAngle1, const cVector3f&in avAngle2)",
       ScriptFunction(&cMath::GetAngleDistanceVector3fRad), nullptr},
      {"cVector3f GetAngleDistanceVector3fDeg(const cVector3f&in avAngle1, const cVector3f&in avAngle2)",
       ScriptFunction(&cMath::GetAngleDistanceVector3fDeg), nullptr},
      {"float TurnAngle(float afAngle,float afFinalAngle,float afSpeed,float afMaxAngle)",
       ScriptFunction(&cMath::TurnAngle), nullptr},
      {"float TurnAngleRad(float afAngle,float afFinalAngle,float afSpeed)",
       ScriptFunction(&cMath::TurnAngleRad), nullptr},
      {"float TurnAngleDeg(float afAngle,float afFinalAngle,float afSpeed)",
       ScriptFunction(&cMath::TurnAngleDeg), nullptr},
      {"float InterpolateLinear(float afA,float afB,float afT)", ScriptFunction(&cMath::InterpolateLinear), nullptr},
      {"float InterpolateCosine(float afA,float afB,float afT)", ScriptFunction(&cMath::InterpolateCosine), nullptr},
      {"float InterpolateSigmoid(float afA,float afB,float afT)", ScriptFunction(&cMath::InterpolateSigmoid), nullptr},
      {"float InterpolateCubic(float afX0, float afX1, float afX2, float afX3, float afT)",
       ScriptFunction(&cMath::InterpolateCubic), nullptr},
      {"float InterpolateHermite(float afX0, float afX1, float afX2, float afX3, float afT, float afTension, "
       "float afBias)",
       ScriptFunction(&cMath::InterpolateHermite), nullptr},
      {"float GetCorrectSignOfSpeed(float afCurrent, float afDest, float afSpeed)",
       ScriptFunction(&cMath::GetCorrectSignOfSpeed), nullptr},
      {"float IncreaseTo(float afX, float afAdd, float afDest)", ScriptFunction(&cMath::IncreaseTo), nullptr},
      {"float SigmoidCurve(float afX)", ScriptFunction(&cMath::SigmoidCurve), nullptr},
      {"float Easing(eEasing aType, float afT, float afMin=0, float afMax=1)",
       ScriptFunction(&cMath::Easing), "eEasing"},
      {"float Vector2Dist(const cVector2f &in avPosA,const cVector2f &in avPosB)",
       ScriptFunction(static_cast<float(*)(const cVector2f&, const cVector2f&)>(&cMath::Vector2Dist)), nullptr},
      {"float Vector2DistXY(const cVector3f &in avPosA,const cVector3f &in avPosB)",
       ScriptFunction(static_cast<float(*)(const cVector3f&, const cVector3f&)>(&cMath::Vector2Dist)), nullptr},
      {"float Vector2DistXZ(const cVector3f &in avPosA,const cVector3f &in avPosB)",
       ScriptFunction(&cMath::Vector2DistXZ), nullptr},
      {"float Vector2DistYZ(const cVector3f &in avPosA,const cVector3f &in avPosB)",
       ScriptFunction(&cMath::Vector2DistYZ), nullptr},
      {"float Vector2DistSqr(const cVector2f &in avPosA,const cVector2f &in avPosB)",
       ScriptFunction(static_cast<float(*)(const cVector2f&, const cVector2f&)>(&cMath::Vector2DistSqr)), nullptr},
      {"float Vector2DistSqrXY(const cVector3f &in avPosA,const cVector3f &in avPosB)",
       ScriptFunction(static_cast<float(*)(const cVector3f&, const cVector3f&)>(&cMath::Vector2DistSqr)), nullptr},
      {"float Vector2DistSqrXZ(const cVector3f &in avPosA,const cVector3f &in avPosB)",
       ScriptFunction(&cMath::Vector2DistSqrXZ), nullptr},
      {"float Vector2DistSqrYZ(const cVector3f &in avPosA,const cVector3f &in avPosB)",
       ScriptFunction(&cMath::Vector2DistSqrYZ), nullptr},
      {"float Vector2Dot(const cVector2f &in avPosA,const cVector2f &in avPosB)",
       ScriptFunction(&cMath::Vector2Dot), nullptr},
      {"cVector2f Vector2IncreaseTo(const cVector2f&in  avX, const cVector2f&in  avAdd, const cVector2f&in  avDest)",
       ScriptFunction(&cMath::Vector2IncreaseTo), nullptr},
      {"float GetAngleFromPoints2D(const cVector2f &in aStartPos, const cVector2f &in avGoalPos)",
       ScriptFunction(&cMath::GetAngleFromPoints2D), nullptr},
      {"cVector2f GetVectorFromAngle2D(float afAngle, float afLength)",
       ScriptFunction(&cMath::GetVectorFromAngle2D), nullptr},
      {"void GetAngleFromVector(const cVector2f &in avVec, float &out afAngle, float &out afLength)",
       ScriptFunction(&GetAngleFromVector), nullptr},
      {"cVector2f ProjectVector2D(const cVector2f &in avSrcVec, const cVector2f &in avDestVec)",
       ScriptFunction(&cMath::ProjectVector2D), nullptr},
      {"cVector2f Vector2CatmullRom(const cVector2f &in avP0, const cVector2f &in avP1, const cVector2f &in "
       "avP2, const cVector2f &in avP3, float afFract)",
       ScriptFunction(&cMath::Vector2CatmullRom), nullptr},
      {"cVector2f Vector2Floor(const cVector2f &in avVec)", ScriptFunction(&Vector2Floor), nullptr},
      {"cVector2f Vector2Ceil(const cVector2f &in avVec)", ScriptFunction(&Vector2Ceil), nullptr},
      {"cVector2f Vector2Abs(const cVector2f &in avVec)", ScriptFunction(&Vector2Abs), nullptr},
      {"cVector2f Vector2Min(const cVector2f &in avVecA, const cVector2f &in avVecB)",
       ScriptFunction(&cMath::Vector2Min), nullptr},
      {"cVector2f Vector2Max(const cVector2f &in avVecA, const cVector2f &in avVecB)",
       ScriptFunction(&cMath::Vector2Max), nullptr},
      {"cVector2f Vector2Normalize(const cVector2f &in avVec)", ScriptFunction(&Vector2Normalize), nullptr},
      {"cVector2f Vector2ToRad(const cVector2f &in avVec)", ScriptFunction(&Vector2ToRad), nullptr},
      {"cVector2f Vector2ToDeg(const cVector2f &in avVec)", ScriptFunction(&Vector2ToDeg), nullptr},
      {"cVector2f Vector2Rotate(const cVector2f &in avVec, float afAngle)",
       ScriptFunction(&cMath::Vector2Rotate), nullptr},
      {"float Vector2MinElement(const cVector2f &in avVec)", ScriptFunction(&Vector2MinElement), nullptr},
      {"float Vector2MaxElement(const cVector2f &in avVec)\t", ScriptFunction(&Vector2MaxElement), nullptr},
      {"cVector3f Vector3MaxLength(const cVector3f &in avVec, float afMaxLength)",
       ScriptFunction(&cMath::Vector3MaxLength), nullptr},
      {"cVector3f Vector3MinLength(const cVector3f &in avVec, float afMinLength)",
       ScriptFunction(&cMath::Vector3MinLength), nullptr},
      {"cVector3f Vector3ClampLength(const cVector3f &in avVec,float afMinLength, float afMaxLength)",
       ScriptFunction(&cMath::Vector3ClampLength), nullptr},
      {"cVector3f Vector3ToRad(const cVector3f &in avVec)", ScriptFunction(&cMath::Vector3ToRad), nullptr},
      {"cVector3f Vector3ToDeg(const cVector3f &in avVec)", ScriptFunction(&cMath::Vector3ToDeg), nullptr},
      {"cVector3f Vector3AngleDistance(const cVector3f &in avAngles1, const cVector3f &in avAngles2, float "
       "afMaxAngle)",
       ScriptFunction(&cMath::GetAngleDistanceVector3f), nullptr},
      {"cVector3f Vector3AngleDistanceRad(const cVector3f &in avAngles1, const cVector3f &in avAngles2)",
       ScriptFunction(&cMath::GetAngleDistanceVector3fRad), nullptr},
      {"cVector3f Vector3AngleDistanceDeg(const cVector3f &in avAngles1, const cVector3f &in avAngles2)",
       ScriptFunction(&cMath::GetAngleDistanceVector3fDeg), nullptr},
      {"cVector3f Vector3Floor(const cVector3f &in avVec)", ScriptFunction(&Vector3Floor), nullptr},
      {"cVector3f Vector3Ceil(const cVector3f &in avVec)", ScriptFunction(&Vector3Ceil), nullptr},
      {"cVector3f Vector3Abs(const cVector3f &in avVec)", ScriptFunction(&cMath::Vector3Abs), nullptr},
      {"cVector3f Vector3Min(const cVector3f &in avVecA, const cVector3f &in avVecB)",
       ScriptFunction(&cMath::Vector3Min), nullptr},
      {"cVector3f Vector3Max(const cVector3f &in avVecA, const cVector3f &in avVecB)",
       ScriptFunction(&cMath::Vector3Max), nullptr},
      {"float Vector3MinElement(const cVector3f &in avVec)", ScriptFunction(&Vector3MinElement), nullptr},
      {"float Vector3MaxElement(const cVector3f &in avVec)", ScriptFunction(&Vector3MaxElement), nullptr},
      {"cVector3f Vector3Normalize(const cVector3f &in avVec)", ScriptFunction(&cMath::Vector3Normalize), nullptr},
      {"float Vector3DistSqr(const cVector3f &in avStartPos, const cVector3f &in avEndPos)",
       ScriptFunction(&cMath::Vector3DistSqr), nullptr},
      {"float Vector3Dist(const cVector3f &in avStartPos, const cVector3f &in avEndPos)",
       ScriptFunction(&cMath::Vector3Dist), nullptr},
      {"cVector3f GetAngleFromPoints3D(const cVector3f &in avStartPos, const cVector3f &in avGoalPos)",
       ScriptFunction(&cMath::GetAngleFromPoints3D), nullptr},
      {"cVector3f Vector3Cross(const cVector3f&in  avVecA,const cVector3f&in  avVecB)",
       ScriptFunction(&cMath::Vector3Cross), nullptr},
      {"float Vector3Dot(const cVector3f&in  avVecA,const cVector3f&in  avVecB)",
       ScriptFunction(&cMath::Vector3Dot), nullptr},
      {"cVector3f Vector3Project(const cVector3f &in avSrcVec, const cVector3f &in avDestVec)",
       ScriptFunction(&cMath::Vector3Project), nullptr},
      {"cVector3f Vector3ProjectOnPlane(const cVector3f &in avSrcVec, const cVector3f &in avPlaneNormal)",
       ScriptFunction(&cMath::Vector3ProjectOnPlane), nullptr},
      {"cVector3f Vector3Reflect(const cVector3f &in avVec, const cVector3f &in avNormal)",
       ScriptFunction(&cMath::Vector3Reflect), nullptr},
      {"float Vector3Angle(const cVector3f&in  avVecA,const cVector3f&in  avVecB)",
       ScriptFunction(&cMath::Vector3Angle), nullptr},
      {"cVector3f Vector3UnProject(const cVector3f&in  avVec, const cRect2f &in aScreenRect, const "
       "cMatrixf&in  a_mtxViewProj)",
       ScriptFunction(&cMath::Vector3UnProject), nullptr},
      {"void Vector3ClampToLength(cVector3f&in  avVec, float afMaxLength)",
       ScriptFunction(&cMath::Vector3ClampToLength), nullptr},
      {"cVector3f Vector3IncreaseTo(const cVector3f&in  avX, const cVector3f&in  avAdd, const cVector3f&in  avDest)",
       ScriptFunction(&cMath::Vector3IncreaseTo), nullptr},
      {"void Vector3OrthonormalizeBasis(const cVector3f&in  avSrcRight, const cVector3f&in  avSrcUp, const "
       "cVector3f&in  avSrcForward, cVector3f&out  avDstRight, cVector3f&out avDstUp, cVector3f&out "
       "avDstForward)",
       ScriptFunction(&cMath::Vector3OrthonormalizeBasis), nullptr},
      {"cVector3f Vector3SphereSurfacePoint(const cVector2f&in avSeed, float afRadius)",
       ScriptFunction(&cMath::Vector3SphereSurfacePoint), nullptr},
      {"cVector3f Vector3CatmullRom(const cVector3f&in  avP0, const cVector3f&in  avP1, const cVector3f&in  "
       "avP2, const cVector3f&in  avP3, float afFract)",
       ScriptFunction(&cMath::Vector3CatmullRom), nullptr},
      {"cVector2f GetSphericalCoordsFromPoint3D(const cVector3f&in avSphCenter, const cVector3f&in avPoint)",
       ScriptFunction(&cMath::GetSphericalCoordsFromPoint3D), nullptr},
      {"cVector3f GetPoint3DFromSphericalCoords(const cVector3f&in avSphCenter, float afSphRadius, const "
       "cVector2f&in avSphCoords)",
       ScriptFunction(&cMath::GetPoint3DFromSphericalCoords), nullptr},
      {"float PlaneDot(const cPlanef&in  aPlaneA, const cPlanef&in  aPlaneB)",
       ScriptFunction(&cMath::PlaneDot), nullptr},
      {"bool PlaneParallel(const cPlanef&in  aPlaneA, const cPlanef&in  aPlaneB)",
       ScriptFunction(&cMath::PlaneParallel), nullptr},
      {"cPlanef TransformPlane(const cMatrixf &in a_mtxTransform, const cPlanef&in  aPlane)",
       ScriptFunction(&cMath::TransformPlane), nullptr},
      {"float PlaneToPointDist(const cPlanef&in  aPlane, const cVector3f&in  avVec)",
       ScriptFunction(&cMath::PlaneToPointDist), nullptr},
      {"bool PlaneIntersectionPoint(const cPlanef&in  aP1, const cPlanef&in  aP2, const cPlanef&in  aP3, "
       "cVector3f&in  avPoint)",
       ScriptFunction(&PlaneIntersectionPoint), nullptr},
      {"bool CheckPlaneLineIntersection(const cPlanef&in  aPlane, const cVector3f &in avLineStart, const "
       "cVector3f &in avLineEnd, cVector3f&out avIntersectionPos, float&out afT)",
       ScriptFunction(&CheckPlaneLineIntersection), nullptr},
      {"bool CheckPlaneSphereCollision(const cPlanef&in  aPlane, const cVector3f &in avCenter, float afRadius)",
       ScriptFunction(&CheckPlaneSphereCollision), nullptr},
      {"bool CheckPlaneAABBCollision(const cPlanef&in  aPlane, const cVector3f &in avMin, const cVector3f "
       "&in avMax, const cVector3f &in avSphereCenter,float afSphereRadius)",
       ScriptFunction(&CheckPlaneAABBSphereCollision), nullptr},
      {"bool CheckPlaneAABBCollision(const cPlanef&in  aPlane, const cVector3f &in avMin, const cVector3f &in avMax)",
       ScriptFunction(&CheckPlaneAABBCollision), nullptr},
      {"bool CheckPlaneBVCollision(const cPlanef&in  aPlane, cBoundingVolume@+ aBV)",
       ScriptFunction(&CheckPlaneBVCollision), nullptr},
      {"cQuaternion QuaternionLerp(float afT,const cQuaternion&in aqA, const cQuaternion&in aqB)",
       ScriptFunction(&cMath::QuaternionLerp), nullptr},
      {"cQuaternion QuaternionNlerp(float afT,const cQuaternion&in aqA, const cQuaternion&in aqB)",
       ScriptFunction(&cMath::QuaternionNlerp), nullptr},
      {"cQuaternion QuaternionSlerp(float afT,const cQuaternion&in  aqA, const cQuaternion&in  aqB,bool "
       "abShortestPath)",
       ScriptFunction(&cMath::QuaternionSlerp), nullptr},
      {"float QuaternionDot(const cQuaternion&in  aqA,const cQuaternion&in  aqB)",
       ScriptFunction(&cMath::QuaternionDot), nullptr},
      {"cQuaternion QuaternionMul(const cQuaternion&in  aqA,const cQuaternion&in  aqB)",
       ScriptFunction(&cMath::QuaternionMul), nullptr},
      {"cQuaternion QuaternionMatrix(const cMatrixf &in a_mtxA)", ScriptFunction(&cMath::QuaternionMatrix), nullptr},
      {"cQuaternion QuaternionEuler(const cVector3f&in avEuler, eEulerRotationOrder aOrder)",
       ScriptFunction(&cMath::QuaternionEuler), "eEulerRotationOrder"},
      {"cQuaternion QuaternionNormalize(const cQuaternion&in aqA)",
       ScriptFunction(&cMath::QuaternionNormalize), nullptr},
      {"cQuaternion QuaternionConjugate(const cQuaternion&in aqA)",
       ScriptFunction(&cMath::QuaternionConjugate), nullptr},
      {"cQuaternion QuaternionInverse(const cQuaternion&in aqA)", ScriptFunction(&cMath::QuaternionInverse), nullptr},
      {"cMatrixf MatrixSlerp(float afT,const cMatrixf&in  a_mtxA, const cMatrixf&in  a_mtxB, bool abShortestPath)",
       ScriptFunction(&cMath::MatrixSlerp), nullptr},
      {"cMatrixf MatrixMul(const cMatrixf &in a_mtxA,const cMatrixf &in a_mtxB)",
       ScriptFunction(static_cast<cMatrixf(*)(const cMatrixf&, const cMatrixf&)>(&cMath::MatrixMul)), nullptr},
      {"cVector3f MatrixMul(const cMatrixf &in a_mtxA,const cVector3f &in avB)",
       ScriptFunction(static_cast<cVector3f(*)(const cMatrixf&, const cVector3f&)>(&cMath::MatrixMul)), nullptr},
      {"cVector3f MatrixMul3x3(const cMatrixf &in a_mtxA,const cVector3f &in avB)",
       ScriptFunction(&cMath::MatrixMul3x3), nullptr},
      {"cVector3f MatrixMulDivideW(const cMatrixf &in a_mtxA,const cVector3f &in avB)",
       ScriptFunction(&cMath::MatrixMulDivideW), nullptr},
      {"cMatrixf MatrixMulScalar(const cMatrixf &in a_mtxA, float afB)",
       ScriptFunction(&cMath::MatrixMulScalar), nullptr},
      {"cMatrixf MatrixRotateXYZ(const cVector3f&in  avRot)",
       ScriptFunction(&MatrixRotateOrder<eEulerRotationOrder_XYZ>), nullptr},
      {"cMatrixf MatrixRotateXZY(const cVector3f&in  avRot)",
       ScriptFunction(&MatrixRotateOrder<eEulerRotationOrder_XZY>), nullptr},
      {"cMatrixf MatrixRotateYXZ(const cVector3f&in  avRot)",
       ScriptFunction(&MatrixRotateOrder<eEulerRotationOrder_YXZ>), nullptr},
      {"cMatrixf MatrixRotateYZX(const cVector3f&in  avRot)",
       ScriptFunction(&MatrixRotateOrder<eEulerRotationOrder_YZX>), nullptr},
      {"cMatrixf MatrixRotateZXY(const cVector3f&in  avRot)",
       ScriptFunction(&MatrixRotateOrder<eEulerRotationOrder_ZXY>), nullptr},
      {"cMatrixf MatrixRotateZYX(const cVector3f&in  avRot)",
       ScriptFunction(&MatrixRotateOrder<eEulerRotationOrder_ZYX>), nullptr},
      {"cMatrixf MatrixRotateX(float afAngle)", ScriptFunction(&cMath::MatrixRotateX), nullptr},
      {"cMatrixf MatrixRotateY(float afAngle)", ScriptFunction(&cMath::MatrixRotateY), nullptr},
      {"cMatrixf MatrixRotateZ(float afAngle)", ScriptFunction(&cMath::MatrixRotateZ), nullptr},
      {"cMatrixf MatrixScale(const cVector3f&in  avScale)", ScriptFunction(&cMath::MatrixScale), nullptr},
      {"cMatrixf MatrixTranslate(const cVector3f&in  avTrans)", ScriptFunction(&cMath::MatrixTranslate), nullptr},
      {"cMatrixf MatrixQuaternion(const cQuaternion &in aqRot)", ScriptFunction(&cMath::MatrixQuaternion), nullptr},
      {"cMatrixf MatrixInverse(const cMatrixf &in a_mtxA)", ScriptFunction(&cMath::MatrixInverse), nullptr},
      {"cMatrixf MatrixPlaneMirror(const cPlanef &in aPlane)", ScriptFunction(&cMath::MatrixPlaneMirror), nullptr},
      {"cVector3f MatrixToEulerAngles(const cMatrixf &in a_mtxA)", ScriptFunction(&MatrixToEulerAngles), nullptr},
      {"cVector3f MatrixToEulerAnglesMultiSolution(const cMatrixf &in a_mtxA, cVector3f &out avSolution1, "
       "cVector3f &out avSolution2)",
       ScriptFunction(&MatrixToEulerAnglesMultiSolution), nullptr},
      {"cVector3f MatrixEulerAngleDistance(const cMatrixf &in a_mtxA, const cMatrixf &in a_mtxB)",
       ScriptFunction(&cMath::MatrixEulerAngleDistance), nullptr},
      {"cMatrixf MatrixUnitVectors(const cVector3f&in  avRight, const cVector3f&in  avUp, const cVector3f&in  "
       "avForward, const cVector3f&in  avTranslate)",
       ScriptFunction(&cMath::MatrixUnitVectors), nullptr},
      {"cMatrixf ProjectionMatrixObliqueNearClipPlane(const cMatrixf &in a_mtxProjMatrix, const cPlanef&in  "
       "aClipPlane)",
       ScriptFunction(&cMath::ProjectionMatrixObliqueNearClipPlane), nullptr},
      {"cMatrixf MatrixPerspectiveProjection(float afNearClipPlane, float afFarClipPlane, float afFOV, float "
       "afAspect, bool abInfFarPlane)",
       ScriptFunction(&cMath::MatrixPerspectiveProjection), nullptr},
      {"cMatrixf MatrixOrthographicProjection(float afNearClipPlane, float afFarClipPlane, const "
       "cVector2f&in  avViewSize)",
       ScriptFunction(static_cast<cMatrixf(*)(float, float, const cVector2f&)>(&cMath::MatrixOrthographicProjection)), nullptr},
      {"cColor HSBToRGB(const cVector3f &in avHSB)", ScriptFunction(&cMath::HSBToRGB), nullptr},
      {"cVector3f RGBToHSB(const cColor &in aX)", ScriptFunction(&cMath::RGBToHSB), nullptr},
      {"cColor HexToRGB(const tString &in asHex)", ScriptFunction(&cMath::HexToRGB), nullptr},
      {"tString RGBToHex(const cColor &in aRGB)", ScriptFunction(&cMath::RGBToHex), nullptr},
      {"cColor HexWToRGB(const tWString &in asHex)", ScriptFunction(&cMath::HexWToRGB), nullptr},
      {"tWString RGBToHexW(const cColor &in aRGB)", ScriptFunction(&cMath::RGBToHexW), nullptr},
  };
  // Registers in table order. The array is needed only during this call, while its declaration
  // strings are literals and live as long as the program.
  for (const cMathFunction& function : kFunctions) {
    // Skips just this row, without a message, and goes on with the next. If a script cannot find
    // cMath_Easing, the first thing to check is whether eEasing was registered earlier.
    if (function.mpNeededEnum != nullptr && FindScriptEnum(function.mpNeededEnum) == nullptr) continue;
    // Reached for rows without an enum and for those whose enum is known. The declaration is
    // passed as written in the table, with the prefix set above still in effect.
    RegisterGlobalFunction(function.mpDecl, function.mFunc);
  }
  // Must follow the loop, since the rows depend on the cMath prefix. Leaving this out would keep
  // that prefix in effect for whatever registers global functions next.
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
