/*
 * Gives the engine its shared math as static functions: inputs come in as arguments, and results
 * go back by value or through references and pointers. cMath has no data members, so calls need no
 * object and no set-up order. The random draws are the exception, because they advance one common
 * generator, so the order of calls decides which numbers a caller gets until Randomize seeds it
 * again. Matrix functions treat a point as a column, which puts translation in column 3. The
 * geometry tests build on these vectors, planes and matrices and answer with a bool or an
 * eCollision.
 */
#pragma once

// cMath: the engine's static math functions; each group below is implemented in its own Math*.cpp.

#include <cstdint>

#include "engine/system/Collision.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// The easing curves of cMath::Easing; values outside 1 to 30 ease linearly.
enum eEasing : int {
  // Zero lies outside 1 to 30, so the linear curve and an unknown value end in the same result.
  eEasing_Linear = 0,
  // From here the curves come in threes, In, Out and InOut, so for a value v the family is (v - 1)
  // / 3 and the variant (v - 1) % 3. For 23 that is family 7, Back, and variant 1, Out. A curve
  // inserted in the middle would break this pattern and change the meaning of numbers already
  // stored or passed by scripts.
  eEasing_SineIn = 1,
  eEasing_SineOut = 2,
  eEasing_SineInOut = 3,
  eEasing_QuadIn = 4,
  eEasing_QuadOut = 5,
  eEasing_QuadInOut = 6,
  eEasing_CubicIn = 7,
  eEasing_CubicOut = 8,
  eEasing_CubicInOut = 9,
  eEasing_QuartIn = 10,
  eEasing_QuartOut = 11,
  eEasing_QuartInOut = 12,
  eEasing_QuintIn = 13,
  eEasing_QuintOut = 14,
  eEasing_QuintInOut = 15,
  eEasing_ExpoIn = 16,
  eEasing_ExpoOut = 17,
  eEasing_ExpoInOut = 18,
  eEasing_CircIn = 19,
  eEasing_CircOut = 20,
  eEasing_CircInOut = 21,
  // Back and elastic curves by their usual definition swing past their end values, so a result may
  // lie outside the range given to Easing. Clamp it where that matters, for example for a colour
  // or an opacity.
  eEasing_BackIn = 22,
  eEasing_BackOut = 23,
  eEasing_BackInOut = 24,
  eEasing_ElasticIn = 25,
  eEasing_ElasticOut = 26,
  eEasing_ElasticInOut = 27,
  eEasing_BounceIn = 28,
  eEasing_BounceOut = 29,
  eEasing_BounceInOut = 30,
  // One past the last curve, useful as a loop bound. Passed as a curve it eases linearly, and it
  // has to move up when a curve is added.
  eEasing_LastEnum = 31,
};

// Inside this class and its members, a short name such as Log or Abs finds the member first and
// hides functions of the same name in the namespace.
class cMath {
 public:
  // ---- Matrices, quaternions and projections (MathMatrix.cpp, MathQuaternion.cpp) ----

  static cMatrixf MatrixMul(const cMatrixf& a_mtxA, const cMatrixf& a_mtxB);
  // Transforms the point (v, 1) by rows 0 to 2; row 3 is ignored.
  static cVector3f MatrixMul(const cMatrixf& a_mtxA, const cVector3f& avB);
  // For directions, which must not be moved by the translation in column 3. With an identity
  // matrix whose column 3 is (5, 0, 0), the point form of MatrixMul turns (1, 2, 3) into (6, 2,
  // 3), while the direction stays (1, 2, 3).
  static cVector3f MatrixMul3x3(const cMatrixf& a_mtxA, const cVector3f& avB);
  // For projection matrices, whose row 3 produces the w to divide by; the point form of MatrixMul
  // drops that row and would lose the perspective. A point in the camera's own plane has w = 0
  // under a perspective projection, so keep such points out.
  static cVector3f MatrixMulDivideW(const cMatrixf& a_mtxA, const cVector3f& avB);
  static cMatrixf MatrixMulScalar(const cMatrixf& a_mtxA, float afB);
  static float MatrixDeterminant(const cMatrixf& a_mtxA);
  // A singular matrix is not detected.
  static cMatrixf MatrixInverse(const cMatrixf& a_mtxA);
  // The transposed inverse is the form that carries surface normals through an uneven scale: when
  // x is stretched by 2, a normal's x must shrink by half to stay perpendicular. Normalise the
  // result afterwards.
  static cMatrixf MatrixInverse3x3(const cMatrixf& a_mtxA, bool abTranspose);
  // There is no default tolerance, as a fitting one depends on the size of the values: matrices
  // with large translations need a wider epsilon than pure rotations.
  static bool MatrixIsEqual(const cMatrixf& a_mtxA, const cMatrixf& a_mtxB, float afEpsilon);

  static cMatrixf MatrixRotateX(float afAngle);
  static cMatrixf MatrixRotateY(float afAngle);
  static cMatrixf MatrixRotateZ(float afAngle);
  // The order must match the one the angles were made for. Angles read back with
  // MatrixToEulerAngles are an XYZ decomposition, so feeding them in here under another order
  // gives a different rotation.
  static cMatrixf MatrixRotate(const cVector3f& avRot, eEulerRotationOrder aOrder);
  static cMatrixf MatrixScale(const cVector3f& avScale);
  static cMatrixf MatrixTranslate(const cVector3f& avTrans);
  static cMatrixf MatrixQuaternion(const cQuaternion& aqRot);
  static cMatrixf MatrixUnitVectors(const cVector3f& avRight, const cVector3f& avUp,
                                    const cVector3f& avForward, const cVector3f& avTranslate);
  // The plane's normal must be unit length.
  static cMatrixf MatrixPlaneMirror(const cPlanef& aPlane);
  // The fraction comes first here and in the quaternion interpolations, but last in the scalar
  // ones such as InterpolateLinear.
  static cMatrixf MatrixSlerp(float afT, const cMatrixf& a_mtxA, const cMatrixf& a_mtxB, bool abShortestPath);

  // The XYZ decompositions, whatever the order asked for.
  static cVector3f MatrixToEulerAngles(const cMatrixf& a_mtxA, eEulerRotationOrder aOrder);
  // Two sets of angles describe the same rotation: all zeros and all pi, for example, both mean no
  // rotation. Having both lets a caller choose the one closer to the angles it used before and so
  // avoid a sudden jump.
  static void MatrixToEulerAnglesMultiSolution(const cMatrixf& a_mtxA, eEulerRotationOrder aOrder,
                                               cVector3f& avSolution1, cVector3f& avSolution2);
  static cVector3f MatrixEulerAngleDistance(const cMatrixf& a_mtxA, const cMatrixf& a_mtxB);

  // The product depends on the order of its arguments: swapping them applies the two rotations in
  // the opposite order.
  static cQuaternion QuaternionMul(const cQuaternion& aqA, const cQuaternion& aqB);
  // For unit quaternions, a value near 1 or near -1 means nearly the same rotation, since q and -q
  // rotate alike.
  static float QuaternionDot(const cQuaternion& aqA, const cQuaternion& aqB);
  static cQuaternion QuaternionConjugate(const cQuaternion& aqA);
  // Divides by the length, not its square: the true inverse only of unit quaternions.
  static cQuaternion QuaternionInverse(const cQuaternion& aqA);
  // Run this before QuaternionInverse when the length may have drifted from 1. A quaternion of w =
  // 2 and zeros elsewhere comes out of that function as w = 1, while its true inverse has w = 0.5;
  // at unit length the two agree.
  static cQuaternion QuaternionNormalize(const cQuaternion& aqA);
  static cQuaternion QuaternionMatrix(const cMatrixf& a_mtxA);
  static cQuaternion QuaternionEuler(const cVector3f& avEuler, eEulerRotationOrder aOrder);
  static cVector3f QuaternionRotateVector(const cQuaternion& aqA, const cVector3f& avVec);
  // A straight blend shortens the result: halfway between two unit quaternions at right angles the
  // length is about 0.71. Use QuaternionNlerp or QuaternionSlerp where the result must be a
  // rotation.
  static cQuaternion QuaternionLerp(float afT, const cQuaternion& aqA, const cQuaternion& aqB);
  static cQuaternion QuaternionNlerp(float afT, const cQuaternion& aqA, const cQuaternion& aqB);
  // Turns at an even speed, which QuaternionNlerp does not. Since q and -q are the same rotation,
  // there are two ways round from one to the other, and abShortestPath asks for the shorter one.
  static cQuaternion QuaternionSlerp(float afT, const cQuaternion& aqA, const cQuaternion& aqB,
                                     bool abShortestPath);

  // The first four arguments are all floats, so a swapped pair compiles without a warning; near
  // and far come before the field of view.
  static cMatrixf MatrixPerspectiveProjection(float afNearClipPlane, float afFarClipPlane, float afFOV,
                                              float afAspect, bool abInfFarPlane);
  static cMatrixf MatrixOrthographicProjection(float afNearClipPlane, float afFarClipPlane,
                                               const cVector2f& avViewSize);
  // Takes the box by its two corners, so it can lie off the view axis; the overload above takes
  // just a size and has no place for an offset.
  static cMatrixf MatrixOrthographicProjection(const cVector3f& avMin, const cVector3f& avMax);
  // aClipPlane is in view space.
  static cMatrixf ProjectionMatrixObliqueNearClipPlane(const cMatrixf& a_mtxProjMatrix, const cPlanef& aClipPlane);
  // The z of avVec has to carry a depth, since a position on the screen alone matches a whole ray
  // of points in the world.
  static cVector3f Vector3UnProject(const cVector3f& avVec, const cRect2f& aScreenRect,
                                    const cMatrixf& a_mtxViewProj);

  // ---- Random numbers, bits and scalar functions (MathRandom.cpp, MathScalar.cpp) ----

  // The draws share one process-wide cRandomGenerator (0 to 32767), meant for the main thread.
  static int RandRectl(int alMin, int alMax);
  // One draw of the generator has 32768 possible outcomes. A value built from a single draw over 0
  // to 100 therefore moves in steps of about 0.003, which shows in wide ranges.
  static float RandRectf(float alMin, float alMax);
  static cVector2l RandRectVector2l(const cVector2l& avMin, const cVector2l& avMax);
  static cVector2f RandRectVector2f(const cVector2f& avMin, const cVector2f& avMax);
  static cVector3f RandRectVector3f(const cVector3f& avMin, const cVector3f& avMax);
  static cColor RandRectColor(const cColor& aMin, const cColor& aMax);
  // The seed -1 takes the current calendar time.
  static void Randomize(int alSeed = -1);
  // The seed is passed by value, so the caller's own variable does not advance; change it between
  // calls to get a different number.
  static float FastRandomFloat(int alSeed);
  static cVector2f RandomCircleEdgePoint(float afRadius);
  static cVector2f RandomRingPoint2D(float afMinRadius, float afMaxRadius);
  static cVector3f RandomSphereSectorPoint(const cVector2f& avMinAngles, const cVector2f& avMaxAngles,
                                           float afMinRadius, float afMaxRadius);
  // The two numbers that choose the point come from the caller through avSeed, so they can be
  // taken from any source.
  static cVector3f Vector3SphereSurfacePoint(const cVector2f& avSeed, float afRadius);

  // Takes a bit number, while SetBitFlag and GetBitFlag take a mask: bit number 3 is mask 8.
  static int GetBit(int alBitNum);
  // The largest power of two an int can hold is 2 to the 30th, so keep alX from 0 to 30.
  static int Pow2(int alX);
  static bool IsPow2(int alX);
  static int Log2ToInt(int alX);
  // alBit is a mask, not a bit number.
  static void SetBitFlag(int& alFlagNum, int alBit, bool abSet);
  static bool GetBitFlag(int alFlagNum, int alBit);
  // Zero has no set bit, and a value with all 64 bits set has no clear one. Test for these cases
  // before using the result of this or the next function as an index.
  static int GetFirstSetBit64(uint64_t alValue);
  static int GetFirstClearBit64(uint64_t alValue);
  // Writes alCount parts to alOut (one part when alCount <= 0).
  static void DistributeEvenly(int* alOut, int alCount, int alTotal);
  // apBuffer must have room for alSize bytes, and BytesToInt needs the same alSize to read the
  // number back. The size must also suit the value: 300 is 1 * 256 + 44 and does not fit in one
  // byte.
  static void IntToBytes(unsigned char* apBuffer, int alSize, int alValue);
  static void BytesToInt(const unsigned char* apBuffer, int alSize, int& alOut);

  static float Sin(float afX);
  static float Cos(float afX);
  static float Tan(float afX);
  static float ASin(float afX);
  // Cosines run from -1 to 1, but rounding can push the dot product of two unit vectors slightly
  // past 1. Clamp such an input first.
  static float ACos(float afX);
  static float ATan(float afX);
  // The y argument comes first. Having both signs tells the quadrants apart: y = 1 and x = -1 is
  // 135 degrees, while ATan of their quotient gives -45.
  static float ATan2(float afY, float afX);
  // The natural logarithm's name hides the log writers inside cMath: a member function that wants
  // to write a line has to call vyke::Log, as a plain Log finds this one and does not compile with
  // a format string.
  static float Log(float afX);
  // The base comes first, as in Pow: LogBase(2, 8) is 3 and Pow(2, 3) is 8.
  static float LogBase(float afBase, float afX);
  static float Pow(float afX, float afExp);
  static float Sqrt(float afX);
  static float FastInvSqrt(float afX);
  static float Abs(float afX);
  // The lowest int has no positive counterpart in int, so it has no valid result here. A double
  // argument fits this overload and the float one equally well and does not compile without a
  // cast.
  static int Abs(int alX);
  static float Sign(float afX);
  static int Sign(int alX);
  // Max and Min have float forms alone, so int arguments are converted and lose exactness above
  // 16777216: 16777217 becomes 16777216.
  static float Max(float afX, float afY);
  static float Min(float afX, float afY);
  static float Clamp(float afX, float afMin, float afMax);
  // Give three ints or three floats; an int with two float bounds is ambiguous between the
  // overloads and does not compile.
  static int Clamp(int alX, int alMin, int alMax);
  static float Round(float afVal);
  // Toward zero as a cast does, but a value beyond int's range gives the nearest end and one that
  // is not a number 0.
  static int TruncateToInt(float afVal);
  // To the nearest, halves up; beyond int's range the nearest end, not a number 0.
  static int RoundToInt(float afVal);
  // Halves go up and not away from zero: 2.5 becomes 3 and -2.5 becomes -2.
  static cVector2l RoundToInt(const cVector2f& avVal);
  static cVector3l RoundToInt(const cVector3f& avVal);
  // The result is the nearest float to the rounded decimal, so 3.14159 at two places is only
  // approximately 3.14. Compare with a tolerance.
  static float RoundFloatToDecimals(float afVal, int alPrecision);
  static float GetFraction(float afVal);
  static float Modulus(float afDividend, float afDivisor);
  static float Wrap(float afX, float afMin, float afMax);
  // A value that is not a number fails every ordered comparison, so a check such as x < min || x >
  // max lets it through; hence a test of its own.
  static bool IsValidFloat(float afX);
  static bool IsValidVector3f(const cVector3f& avX);
  // Returns the 16-bit pattern of the half, not a number to calculate with. Halves reach 65504 and
  // hold whole numbers exactly up to 2048.
  static uint16_t FloatToHalf(float afX);
  // Gives a speed the sign that leads toward the goal: from 5 to 2, a speed of 3 becomes -3.
  static float GetCorrectSignOfSpeed(float afCurrent, float afDest, float afSpeed);

  // ---- Vectors and angles (MathVector.cpp) ----

  static float Vector2Dist(const cVector2f& avA, const cVector2f& avB);
  // Saves the square root when distances are only compared, but the limit must be squared too: an
  // offset of (3, 4) gives 25, to be held against 5 * 5.
  static float Vector2DistSqr(const cVector2f& avA, const cVector2f& avB);
  // On x and y of the two points.
  static float Vector2Dist(const cVector3f& avA, const cVector3f& avB);
  static float Vector2DistSqr(const cVector3f& avA, const cVector3f& avB);
  // Leaves out y. Between (0, 0, 0) and (3, 9, 4) this is 5, while Vector2Dist on the same points
  // leaves out z and gives about 9.49.
  static float Vector2DistXZ(const cVector3f& avA, const cVector3f& avB);
  static float Vector2DistYZ(const cVector3f& avA, const cVector3f& avB);
  static float Vector2DistSqrXZ(const cVector3f& avA, const cVector3f& avB);
  static float Vector2DistSqrYZ(const cVector3f& avA, const cVector3f& avB);
  static float Vector3Dist(const cVector3f& avStartPos, const cVector3f& avEndPos);
  static float Vector3DistSqr(const cVector3f& avStartPos, const cVector3f& avEndPos);
  static float Vector2Dot(const cVector2f& avVecA, const cVector2f& avVecB);
  static float Vector3Dot(const cVector3f& avVecA, const cVector3f& avVecB);
  // Swapping the arguments flips the result, and parallel vectors give a zero vector, which has no
  // direction to normalise.
  static cVector3f Vector3Cross(const cVector3f& avVecA, const cVector3f& avVecB);
  // For unit vectors; the dot product is not clamped.
  static float Vector3Angle(const cVector3f& avVecA, const cVector3f& avVecB);
  // Keeps the part of the source that lies along the destination: (3, 4, 0) on (1, 0, 0) is (3, 0,
  // 0). A zero destination has no direction to project on.
  static cVector3f Vector3Project(const cVector3f& avSrcVec, const cVector3f& avDestVec);
  static cVector2f ProjectVector2D(const cVector2f& avSrcVec, const cVector2f& avDestVec);
  // The normal must be unit length.
  static cVector3f Vector3ProjectOnPlane(const cVector3f& avSrcVec, const cVector3f& avPlaneNormal);
  // Turns the part along the normal around and keeps the rest: (1, -1, 0) on a floor with normal
  // (0, 1, 0) becomes (1, 1, 0).
  static cVector3f Vector3Reflect(const cVector3f& avVec, const cVector3f& avNormal);

  static cVector2f Vector2Normalize(const cVector2f& avVec);
  static cVector3f Vector3Normalize(const cVector3f& avVec);
  static cVector3f Vector3MaxLength(const cVector3f& avVec, float afMaxLength);
  static cVector3f Vector3MinLength(const cVector3f& avVec, float afMinLength);
  static cVector3f Vector3ClampLength(const cVector3f& avVec, float afMinLength, float afMaxLength);
  // Changes avVec itself and returns nothing, unlike the three functions above. With a limit of 1,
  // (3, 4, 0) becomes (0.6, 0.8, 0).
  static void Vector3ClampToLength(cVector3f& avVec, float afMaxLength);
  // Works on each component by itself, so the result may be neither input: (1, 5) and (3, 2) give
  // (1, 2). This is what growing a bounding box needs.
  static cVector2f Vector2Min(const cVector2f& avVecA, const cVector2f& avVecB);
  static cVector2f Vector2Max(const cVector2f& avVecA, const cVector2f& avVecB);
  static cVector3f Vector3Min(const cVector3f& avVecA, const cVector3f& avVecB);
  static cVector3f Vector3Max(const cVector3f& avVecA, const cVector3f& avVecB);
  static float Vector2MinElement(const cVector2f& avVec);
  static float Vector2MaxElement(const cVector2f& avVec);
  static float Vector3MinElement(const cVector3f& avVec);
  static float Vector3MaxElement(const cVector3f& avVec);
  // Floor goes down for negative values too, -0.5 to -1, where TruncateToInt gives 0. Grid cells
  // therefore keep an equal size across the origin.
  static cVector2f Vector2Floor(const cVector2f& avVec);
  static cVector2f Vector2Ceil(const cVector2f& avVec);
  static cVector2f Vector2Abs(const cVector2f& avVec);
  static cVector3f Vector3Floor(const cVector3f& avVec);
  static cVector3f Vector3Ceil(const cVector3f& avVec);
  static cVector3f Vector3Abs(const cVector3f& avVec);
  static cVector2f Vector2ToRad(const cVector2f& avVec);
  static cVector2f Vector2ToDeg(const cVector2f& avVec);
  static cVector3f Vector3ToRad(const cVector3f& avVec);
  static cVector3f Vector3ToDeg(const cVector3f& avVec);
  // Keep the outputs separate from the sources: a source passed as an output as well can change
  // before it has been read for the last time.
  static void Vector3OrthonormalizeBasis(const cVector3f& avSrcRight, const cVector3f& avSrcUp,
                                         const cVector3f& avSrcForward, cVector3f& avRight,
                                         cVector3f& avUp, cVector3f& avForward);
  static cVector2f Vector2Rotate(const cVector2f& avVec, float afAngle);
  // afDest acts as the stop, so a step cannot overshoot: from 9 by 3 toward 10 gives 10.
  static float IncreaseTo(float afX, float afAdd, float afDest);
  static cVector2f Vector2IncreaseTo(const cVector2f& avX, const cVector2f& avAdd, const cVector2f& avDest);
  static cVector3f Vector3IncreaseTo(const cVector3f& avX, const cVector3f& avAdd, const cVector3f& avDest);

  static float ToRad(float afAngle);
  static float ToDeg(float afAngle);
  // The signed shortest step from afAngle1 to afAngle2 on a circle whose full turn is afMaxAngle.
  static float GetAngleDistance(float afAngle1, float afAngle2, float afMaxAngle);
  static float GetAngleDistanceRad(float afAngle1, float afAngle2);
  // The full turn is 360. From 350 to 10 the answer is 20 and from 10 to 350 it is -20, where a
  // plain subtraction gives -340 and 340.
  static float GetAngleDistanceDeg(float afAngle1, float afAngle2);
  static cVector2f GetAngleDistanceVector2f(const cVector2f& avAngle1, const cVector2f& avAngle2, float afMaxAngle);
  static cVector2f GetAngleDistanceVector2fRad(const cVector2f& avAngle1, const cVector2f& avAngle2);
  static cVector2f GetAngleDistanceVector2fDeg(const cVector2f& avAngle1, const cVector2f& avAngle2);
  static cVector3f GetAngleDistanceVector3f(const cVector3f& avAngle1, const cVector3f& avAngle2, float afMaxAngle);
  static cVector3f GetAngleDistanceVector3fRad(const cVector3f& avAngle1, const cVector3f& avAngle2);
  static cVector3f GetAngleDistanceVector3fDeg(const cVector3f& avAngle1, const cVector3f& avAngle2);
  // One turning step; the result is not wrapped into a range.
  static float TurnAngle(float afAngle, float afFinalAngle, float afSpeed, float afMaxAngle);
  static float TurnAngleRad(float afAngle, float afFinalAngle, float afSpeed);
  // Turning up from 350 toward 10 passes 360 and the result stays there, 365 for example and not
  // 5. Use Wrap when the angle has to stay in one range.
  static float TurnAngleDeg(float afAngle, float afFinalAngle, float afSpeed);
  // 0 points along -y and the angle grows toward +x; the result is in [0, 2pi).
  static float GetAngleFromPoints2D(const cVector2f& avStartPos, const cVector2f& avGoalPos);
  static cVector2f GetVectorFromAngle2D(float afAngle, float afLength);
  static float GetAngleFromVector(const cVector2f& avVec, float& afAngle, float& afLength);
  // (pitch, yaw, 0).
  static cVector3f GetAngleFromPoints3D(const cVector3f& avStartPos, const cVector3f& avGoalPos);
  // x is the polar angle from +y, y the azimuth from +x toward +z.
  static cVector2f GetSphericalCoordsFromPoint3D(const cVector3f& avSphCenter, const cVector3f& avSphPoint);
  // Uses the angles of GetSphericalCoordsFromPoint3D: a polar angle of 0 lies straight along +y,
  // while pi / 2 with azimuth 0 lies along +x. That function does not return the radius, so a
  // caller who wants the point back has to keep it.
  static cVector3f GetPoint3DFromSphericalCoords(const cVector3f& avSphCenter, float afSphRadius,
                                                 const cVector2f& avSphCoords);

  // ---- Interpolation and easing curves (MathEasing.cpp) ----

  static float InterpolateLinear(float afA, float afB, float afT);
  // The fraction is not held to 0 to 1. InterpolateLinear from 0 to 10 at 1.5 runs on to 15, while
  // a cosine blend turns back toward afA, so clamp the fraction first.
  static float InterpolateCosine(float afA, float afB, float afT);
  static float InterpolateSigmoid(float afA, float afB, float afT);
  static float SigmoidCurve(float afX);
  // The only interpolation that clamps.
  static float SmoothStep(float afEdge0, float afEdge1, float afX);
  // The curve runs between the two middle values, afX1 and afX2; the outer ones only shape how it
  // enters and leaves.
  static float InterpolateCubic(float afX0, float afX1, float afX2, float afX3, float afT);
  static float InterpolateHermite(float afX0, float afX1, float afX2, float afX3, float afT,
                                  float afTension, float afBias);
  // Passes through avP1 at 0 and avP2 at 1. A longer path moves the four points on by one for each
  // piece, so 6 points give 3 pieces unless the end points are repeated.
  static cVector2f Vector2CatmullRom(const cVector2f& avP0, const cVector2f& avP1, const cVector2f& avP2,
                                     const cVector2f& avP3, float afFract);
  static cVector3f Vector3CatmullRom(const cVector3f& avP0, const cVector3f& avP1, const cVector3f& avP2,
                                     const cVector3f& avP3, float afFract);
  // With the default range the result is the bare curve value. A linear ease at 0.25 from 10 to 20
  // gives 12.5.
  static float Easing(eEasing aType, float afT, float afMin = 0.f, float afMax = 1.f);

  // ---- Colour conversions (MathColor.cpp) ----

  // HSB is (hue in degrees, saturation, brightness); hex text is RRGGBB or RRGGBBAA.
  static cColor HSBToRGB(const cVector3f& avHSB);
  // Grey has no hue of its own, so a hue that must survive a trip through a grey colour has to be
  // stored separately.
  static cVector3f RGBToHSB(const cColor& aX);
  static cColor HexToRGB(const tString& asHex);
  static cColor HexWToRGB(const tWString& asHex);
  static cColor HexWToRGBA(const tWString& asHex);
  // Has no alpha digits; use RGBAToHexW with HexWToRGBA when opacity has to survive the trip
  // through text.
  static tString RGBToHex(const cColor& aRGB);
  static tWString RGBToHexW(const cColor& aRGB);
  static tWString RGBAToHexW(const cColor& aRGB);

  // ---- Geometry: bounding volumes, plane/box/sphere tests, frustum bounds, tangents (MathGeometry*.cpp) ----
  // Tangents with handedness (w = ±1), four floats per vertex, for an indexed triangle list (MathGeometryTangents.cpp).
  static bool GenerateTangents(float* apDestArray, const unsigned int* apIndexArray, int alIndexNum,
                               const float* apVertexArray, int alVertexStride, const float* apTexArray,
                               int alTexStride, const float* apNormalArray, int alVertexNum);

  // Planes, plane lists, triangles and meshes (MathGeometryPlane.cpp). Null outputs are skipped.
  static float PlaneDot(const cPlanef& aPlaneA, const cPlanef& aPlaneB);
  static bool PlaneParallel(const cPlanef& aPlaneA, const cPlanef& aPlaneB);
  static float PlaneToPointDist(const cPlanef& aPlane, const cVector3f& avVec);
  static eCollision CheckPlaneSphereCollision(const cPlanef& aPlane, const cVector3f& avCenter, float afRadius);
  static eCollision CheckPlaneAABBCollision(const cPlanef& aPlane, const cVector3f& avMin, const cVector3f& avMax);
  static eCollision CheckPlaneAABBCollision(const cPlanef& aPlane, const cVector3f& avMin, const cVector3f& avMax,
                                            const cVector3f& avSphereCenter, float afSphereRadius);
  // Naming the class inside the parameter list also declares it in namespace vyke, so no header
  // for it is needed here. Code that builds a volume still needs the full definition.
  static eCollision CheckPlaneBVCollision(const cPlanef& aPlane, const class cBoundingVolume& aBV);
  static bool CheckPlaneLineIntersection(const cPlanef& aPlane, const cVector3f& avLineStart,
                                         const cVector3f& avLineEnd, cVector3f* apIntersectionPos, float* apT);
  // Three planes meet in a single point only if no two are parallel and they do not share a common
  // line direction, so check the returned bool before using the point.
  static bool PlaneIntersectionPoint(const cPlanef& aP1, const cPlanef& aP2, const cPlanef& aP3,
                                     cVector3f* apIntersectionPoint);
  static cPlanef TransformPlane(const cMatrixf& a_mtxTransform, const cPlanef& aPlane);
  // Points that lie outside different planes do not prove the shape is outside, since its edges
  // may still cross the volume; it takes one plane with all points beyond it.
  static eCollision CollidePointsAgainstPlanes(const cVector3f* apPoints, int alNumOfPoints, const cPlanef* apPlanes,
                                               int alPlaneNum, float afOffset);
  static eCollision CollideAABBAgainstPlanes(const cVector3f& avMin, const cVector3f& avMax, float afRadius,
                                             const cPlanef* apPlanes, int alPlaneNum, float afOffset);
  static bool CheckSphereInPlanes(const cVector3f& avCenter, float afRadius, const cPlanef* apPlanes,
                                  int alPlaneCount);
  static bool CheckLineTriangleIntersection(const cVector3f& avLineStart, const cVector3f& avLineEnd,
                                            const cVector3f& avP0, const cVector3f& avP1, const cVector3f& avP2,
                                            float* apT, bool abCull);
  // The nearest hit; a_mtxTransform takes the segment into the mesh's space.
  static bool CheckLineTriMeshIntersection(const cVector3f& avLineStart, const cVector3f& avLineEnd,
                                           const cMatrixf& a_mtxTransform, const unsigned int* apIndexArray,
                                           int alIndexNum, const float* apVertexArray, int alVertexStride,
                                           cVector3f* apIntersectionPos, float* apT, int* apTriIndex, bool abCull,
                                           int alFirstIndex);
  // Lives with the vertex buffers in vyke_content (engine/graphics/MathVertexBuffer.cpp).
  static bool CheckLineVertexBufferIntersection(const cVector3f& avLineStart, const cVector3f& avLineEnd,
                                                const cMatrixf& a_mtxTransform, class iVertexBuffer* apVtxBuffer,
                                                cVector3f* apIntersectionPos, float* apT, int* apTriIndex,
                                                bool abCull, int alFirstIndex, int alIndexNum);

  // Rectangles, boxes, bounding volumes and spheres (MathGeometryIntersect.cpp). Null outputs are skipped.
  static bool CheckRectIntersection(const cRect2l& aRect1, const cRect2l& aRect2);
  static bool CheckRectIntersection(const cRect2f& aRect1, const cRect2f& aRect2);
  // The second vector is the far corner and not a size: a rectangle at (2, 3) that is 3 wide and 4
  // high has its maximum at (5, 7).
  static bool CheckRectIntersection(const cVector2l& avMin1, const cVector2l& avMax1, const cVector2l& avMin2,
                                    const cVector2l& avMax2);
  static bool CheckRectIntersection(const cVector2f& avMin1, const cVector2f& avMax1, const cVector2f& avMin2,
                                    const cVector2f& avMax2);
  static bool CheckPointInRectIntersection(const cVector2f& avPoint, const cRect2f& aRect);
  // The order matters, unlike in the intersection tests: the question is whether the source fits
  // in the destination.
  static bool CheckRectFit(const cRect2l& aRectSrc, const cRect2l& aRectDest);
  static bool CheckRectFit(const cRect2f& aRectSrc, const cRect2f& aRectDest);
  static cRect2f GetClipRect(const cRect2f& aRectSrc, const cRect2f& aRectDest);
  static bool CheckAABBIntersection(const cVector3f& avMin1, const cVector3f& avMax1, const cVector3f& avMin2,
                                    const cVector3f& avMax2);
  static bool CheckAABBInside(const cVector3f& avInsideMin, const cVector3f& avInsideMax,
                              const cVector3f& avOutsideMin, const cVector3f& avOutsideMax);
  static eCollision CheckAABBCollision(const cVector3f& avMin1, const cVector3f& avMax1, const cVector3f& avMin2,
                                       const cVector3f& avMax2);
  static bool CheckPointInAABBIntersection(const cVector3f& avPoint, const cVector3f& avMin, const cVector3f& avMax);
  static bool CheckBVIntersection(const class cBoundingVolume& aBV1, const class cBoundingVolume& aBV2);
  static bool CheckPointInBVIntersection(const cVector3f& avPoint, const class cBoundingVolume& aBV);
  // Grows the base box in place. Start from the first real box or point, because a base of all
  // zeros keeps the origin inside the result.
  static void ExpandAABB(cVector3f& avBaseMin, cVector3f& avBaseMax, const cVector3f& avAddMin,
                         const cVector3f& avAddMax);
  static void ExpandAABBByPoint(cVector3f& avBaseMin, cVector3f& avBaseMax, const cVector3f& avPoint);
  static cVector3f ExpandAABBMin(const cVector3f& avBaseMin, const cVector3f& avAddMin);
  static cVector3f ExpandAABBMax(const cVector3f& avBaseMax, const cVector3f& avAddMax);
  // Only axes on which the point lies beyond the box count: for a box from 0 to 1 on each axis,
  // the point (4, 5, 0.5) is off by 3 and 4, a distance of 5.
  static float PointToAABBDist(const cVector3f& avPoint, const cVector3f& avMin, const cVector3f& avMax);
  static eCollision CollidePointsWithAABB(const cVector3f* apPoints, int alNumOfPoints, const cVector3f& avMin,
                                          const cVector3f& avMax);
  static eCollision CheckAABBSphereCollision(const cVector3f& avMin, const cVector3f& avMax,
                                             const cVector3f& avCenter, float afRadius);
  static bool CheckAABBLineIntersection(const cVector3f& avMin, const cVector3f& avMax, const cVector3f& avLineStart,
                                        const cVector3f& avLineEnd, cVector3f* apIntersectionPos, float* apT);
  static bool CheckPointInSphereIntersection(const cVector3f& avPoint, const cVector3f& avSpherePos,
                                             float afSphereRadius);
  static bool CheckSphereIntersection(const cVector3f& avPosA, float afRadiusA, const cVector3f& avPosB,
                                      float afRadiusB);
  static float PointToSphereDist(const cVector3f& avSphereCenter, const cVector3f& avPoint, float afSphereRadius);
  // A line can enter and leave the sphere, hence two pairs of outputs.
  static bool CheckSphereLineIntersection(const cVector3f& avSphereCenter, float afSphereRadius,
                                          const cVector3f& avLineStart, const cVector3f& avLineEnd, float* apT1,
                                          cVector3f* apIntersection1, float* apT2, cVector3f* apIntersection2);

  // Screen clip rectangles and frustum bounds (MathGeometryClipRect.cpp). A tangent <= 0 means tan(fov / 2) of
  // the frustum. Normalised rectangles run -1 to 1, pixel rectangles are top-left based.
  static bool GetNormalizedClipRectFromBV(cVector3f& avDestMin, cVector3f& avDestMax,
                                          const class cBoundingVolume& aBV, const class cFrustum& aFrustum,
                                          float afTanHalfFov);
  // apCorners: the 8 corners of a box, corner k taking min.z, min.y, min.x for its bits 0, 1, 2.
  static bool GetNormalizedClipRectFromBoxCorners(cVector3f& avDestMin, cVector3f& avDestMax,
                                                  const cVector3f* apCorners, int alCount,
                                                  const class cFrustum& aFrustum, float afTanHalfFov);
  // The whole screen, and false, when nothing of the volume is in front of the camera.
  static bool GetClipRectFromBV(cRect2l& aDestRect, const class cBoundingVolume& aBV, const class cFrustum& aFrustum,
                                const cVector2l& avScreenSize, float afTanHalfFov);
  // Normalised y grows upward while pixel rows grow downward, so the top edge comes from the
  // maximum y. On an 800 by 600 screen, x from -0.5 to 0.5 and y from 0 to 1 cover columns 200 to
  // 600 and rows 0 to 300.
  static cRect2l GetClipRectFromNormalizedMinMax(const cVector3f& avMin, const cVector3f& avMax,
                                                 const cVector2l& avScreenSize);
  // abPositionIsScreenSpace: the position is already in view space.
  static cRect2l GetClipRectFromSphere(const cVector3f& avPosition, float afRadius, const class cFrustum& aFrustum,
                                       const cVector2l& avScreenSize, bool abPositionIsScreenSpace,
                                       float afTanHalfFov);
  // A sphere holding every corner of a perspective frustum; avBackAxis is row 2 of the view matrix.
  static void GetFrustumBoundingSphere(float afNear, float afFar, float afFOV, float afAspect,
                                       const cVector3f& avBackAxis, const cVector3f& avOrigin, cVector3f& avCenter,
                                       float& afRadius);
};

}  // namespace vyke
