/*
 * Makes matrices, quaternions, rectangles and planes usable from scripts, and holds the entry that
 * registers the whole set of math types. Small free functions adapt the C++ constructors,
 * operators and methods to what the script library can call, with the object pointer as the last
 * parameter. Each type's register function first calls RegisterType; the calls after it carry no
 * type name, so they describe the type registered last and must not be mixed with those of another
 * type. Declaration strings and C++ signatures are paired by hand. Types named in a declaration
 * have to be registered earlier, which fixes the order from vectors to matrix to quaternion.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/MathTypesScriptParts.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/MathTypes.h"

namespace vyke {

namespace {

// Shared by cRect2f, cQuaternion and cPlanef, whose registered members are all floats. The
// all-floats flag describes how the structure travels by value in a native call, so a type that
// gains a member of another kind can no longer use this set.
constexpr uint32_t kFloatValue = eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass |
                                 eScriptObj_AppClassConstructor | eScriptObj_AppClassAssignment |
                                 eScriptObj_AppClassAllFloats;

// Runs no destructor and releases nothing, so it only suits types that own no resource. Each value
// type here registers it.
template <class T>
void Destruct(T*) {}
// The script library supplies raw memory of the size given to RegisterType. Placement new starts
// the object there; plain assignment would treat bytes that are not yet an object as one.
template <class T>
void CopyConstruct(const T& aOther, T* apMem) {
  new (apMem) T(aOther);
}
// Returns the target itself, not a copy, which matches the reference in the opAssign declarations
// and lets a script chain a = b = c.
template <class T>
T& Assign(const T& aOther, T* apThis) {
  return *apThis = aOther;
}
// Compares with the type's own operator==. Only the matrix and the plane register it; quaternions
// and rectangles get no opEquals here.
template <class T>
bool Equals(const T& aOther, const T* apThis) {
  return *apThis == aOther;
}

//////////////////////////////////////////////////////////////////////////
// Matrix

void MatrixConstruct(cMatrixf* apMem) { new (apMem) cMatrixf(); }
void MatrixConstructRows(const cVector4f& aR0, const cVector4f& aR1, const cVector4f& aR2, const cVector4f& aR3,
                         cMatrixf* apMem) {
  new (apMem) cMatrixf(aR0.x, aR0.y, aR0.z, aR0.w, aR1.x, aR1.y, aR1.z, aR1.w, aR2.x, aR2.y, aR2.z, aR2.w, aR3.x,
                       aR3.y, aR3.z, aR3.w);
}
// Takes the values in the same order as MatrixConstructRows: a4 stands where aR1.x does, and a15
// where aR3.w does.
void MatrixConstruct16(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8,
                       float a9, float a10, float a11, float a12, float a13, float a14, float a15, cMatrixf* apMem) {
  new (apMem) cMatrixf(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15);
}
// Column first, row second: storage position alCol + 4 * alRow.
float MatrixGetElement(uint64_t alCol, uint64_t alRow, const cMatrixf* apThis) {
  // The indices are unsigned, so a negative number converted on the way in becomes huge and fails
  // the same test. Without it, column 4 of row 0 would give position 4 + 4 * 0 = 4, which is
  // already the first element of row 1.
  if (alCol >= 4 || alRow >= 4) return 0.f;
  // The row is the outer index although it is the second argument: GetElement(3, 1) reads m[1][3],
  // storage position 3 + 4 * 1 = 7.
  return apThis->m[alRow][alCol];
}
// The four vector getters return by value. A script that changes the result changes its own copy
// and has to hand it back through the matching setter.
cVector3f MatrixGetRight(const cMatrixf* apThis) { return apThis->GetRight(); }
cVector3f MatrixGetUp(const cMatrixf* apThis) { return apThis->GetUp(); }
cVector3f MatrixGetForward(const cMatrixf* apThis) { return apThis->GetForward(); }
cVector3f MatrixGetTranslation(const cMatrixf* apThis) { return apThis->GetTranslation(); }
void MatrixSetRight(const cVector3f& aV, cMatrixf* apThis) { apThis->SetRight(aV); }
void MatrixSetUp(const cVector3f& aV, cMatrixf* apThis) { apThis->SetUp(aV); }
void MatrixSetForward(const cVector3f& aV, cMatrixf* apThis) { apThis->SetForward(aV); }
void MatrixSetTranslation(const cVector3f& aV, cMatrixf* apThis) { apThis->SetTranslation(aV); }
// The two rotation setters have different C++ names, so taking their address needs no cast to pick
// an overload. Scripts see both as SetRotation and choose by the arguments.
void MatrixSetRotation9(float aXX, float aXY, float aXZ, float aYX, float aYY, float aYZ, float aZX, float aZY,
                        float aZZ, cMatrixf* apThis) {
  apThis->SetRotation(aXX, aXY, aXZ, aYX, aYY, aYZ, aZX, aZY, aZZ);
}
void MatrixSetRotation(const cMatrixf& aRot, cMatrixf* apThis) { apThis->SetRotation(aRot); }
cMatrixf MatrixGetRotation(const cMatrixf* apThis) { return apThis->GetRotation(); }
cMatrixf MatrixGetTranspose(const cMatrixf* apThis) { return apThis->GetTranspose(); }

// Needs cVector3f and cVector4f to be known to the script library already, since the constructor
// and method declarations name them.
void RegisterMatrix() {
  // Not "all floats": the library would pass a 64-byte matrix argument by value in the registers of
  // a small float structure (wrong values, no message). Without the flag it refuses such arguments
  // at registration and still returns matrices by value correctly.
  RegisterType("cMatrixf", sizeof(cMatrixf),
               eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass | eScriptObj_AppClassConstructor |
                   eScriptObj_AppClassAssignment,
               eSavedVarType_Matrixf);
  RegisterConstructDefault(ScriptFunction(&MatrixConstruct));
  RegisterDestruct(ScriptFunction(&Destruct<cMatrixf>));
  RegisterConstruct("const cMatrixf &in", ScriptFunction(&CopyConstruct<cMatrixf>));
  RegisterConstruct("const cVector4f &in, const cVector4f &in, const cVector4f &in,const cVector4f &in",
                    ScriptFunction(&MatrixConstructRows));
  // The declaration has to list exactly sixteen floats, one for each value parameter of
  // MatrixConstruct16; the object pointer is not part of it.
  RegisterConstruct("float, float, float, float, float, float, float, float, float, float, float, float, float, "
                    "float, float, float",
                    ScriptFunction(&MatrixConstruct16));
  RegisterOperatorObj("cMatrixf&opAssign(const cMatrixf &in)", ScriptFunction(&Assign<cMatrixf>), true);
  RegisterOperatorObj("bool opEquals(const cMatrixf &in) const", ScriptFunction(&Equals<cMatrixf>), true);
  RegisterMethodObj("float GetElement(uint64, uint64) const", ScriptFunction(&MatrixGetElement), true);
  RegisterMethodObj("cVector3f GetRight() const", ScriptFunction(&MatrixGetRight), true);
  RegisterMethodObj("void SetRight(const cVector3f&in  avVec)", ScriptFunction(&MatrixSetRight), true);
  RegisterMethodObj("cVector3f GetUp() const", ScriptFunction(&MatrixGetUp), true);
  RegisterMethodObj("void SetUp(const cVector3f&in  avVec)", ScriptFunction(&MatrixSetUp), true);
  RegisterMethodObj("cVector3f GetForward() const", ScriptFunction(&MatrixGetForward), true);
  RegisterMethodObj("void SetForward(const cVector3f&in  avVec)", ScriptFunction(&MatrixSetForward), true);
  RegisterMethodObj("cVector3f GetTranslation() const", ScriptFunction(&MatrixGetTranslation), true);
  RegisterMethodObj("void SetTranslation(const cVector3f&in avTrans)", ScriptFunction(&MatrixSetTranslation), true);
  RegisterMethodObj("void SetRotation(float afXX, float afXY, float afXZ, float afYX, float afYY, float afYZ, "
                    "float afZX, float afZY, float afZZ)",
                    ScriptFunction(&MatrixSetRotation9), true);
  RegisterMethodObj("void SetRotation(const cMatrixf&in a_mtxRot)", ScriptFunction(&MatrixSetRotation), true);
  RegisterMethodObj("cMatrixf GetRotation() const", ScriptFunction(&MatrixGetRotation), true);
  RegisterMethodObj("cMatrixf GetTranspose() const", ScriptFunction(&MatrixGetTranspose), true);
  // IsScriptValueConstant goes by address, so the pointer recorded here must be the very one given
  // to RegisterGlobalProperty below. A constant exposed without this call would not be recognised
  // as read-only.
  AddScriptValueConstant(&cMatrixf_Identity);
  AddScriptValueConstant(&cMatrixf_Zero);
  // The cast only fits the parameter type of the registration call. For scripts the property stays
  // const through its declaration.
  RegisterGlobalProperty("const cMatrixf cMatrixf_Identity", const_cast<cMatrixf*>(&cMatrixf_Identity));
  RegisterGlobalProperty("const cMatrixf cMatrixf_Zero", const_cast<cMatrixf*>(&cMatrixf_Zero));
}

//////////////////////////////////////////////////////////////////////////
// Quaternion

void QuaternionFromAngleAxis(float afAngle, const cVector3f& avAxis, cQuaternion* apThis) {
  // The axis is taken as given, not normalised.
  apThis->w = std::cos(afAngle * 0.5f);
  // Half the angle, in radians, goes into both parts. An angle of 3.14159 about (0, 1, 0) gives w
  // = cos(1.5708), about 0, and v = (0, 1, 0). With the axis (0, 2, 0) v becomes (0, 2, 0), a
  // quaternion of length 2, so a caller who needs a unit rotation passes a unit axis or calls
  // Normalize afterwards.
  apThis->v = avAxis * std::sin(afAngle * 0.5f);
}
void QuaternionConstruct(cQuaternion* apMem) { new (apMem) cQuaternion(); }
void QuaternionConstructAngleAxis(float afAngle, const cVector3f& avAxis, cQuaternion* apMem) {
  // The object has to exist before QuaternionFromAngleAxis assigns to its members, so construction
  // comes first and the values second.
  new (apMem) cQuaternion();
  QuaternionFromAngleAxis(afAngle, avAxis, apMem);
}
// The scalar part comes first: a script's cQuaternion(1, 0, 0, 0) passes 1 as w and zeros as x, y
// and z.
void QuaternionConstruct4(float afW, float afX, float afY, float afZ, cQuaternion* apMem) {
  new (apMem) cQuaternion(afW, afX, afY, afZ);
}
// Works in the same two steps as the angle and axis constructor, because FromRotationMatrix is a
// method and needs a live object.
void QuaternionConstructMatrix(const cMatrixf& aMtx, cQuaternion* apMem) {
  new (apMem) cQuaternion();
  apMem->FromRotationMatrix(aMtx);
}
cQuaternion QuaternionAdd(const cQuaternion& aQ, const cQuaternion* apThis) { return *apThis + aQ; }
cQuaternion QuaternionSub(const cQuaternion& aQ, const cQuaternion* apThis) { return *apThis - aQ; }
// In a script's a * b, a arrives as apThis and b as aQ. The operands must keep that order, because
// quaternion multiplication is not commutative and swapping them would combine the rotations the
// other way round.
cQuaternion QuaternionMul(const cQuaternion& aQ, const cQuaternion* apThis) { return *apThis * aQ; }
cQuaternion QuaternionDiv(const cQuaternion& aQ, const cQuaternion* apThis) { return *apThis / aQ; }
cQuaternion QuaternionMulFloat(float afX, const cQuaternion* apThis) { return *apThis * afX; }
// The length is taken once, before any member changes; measuring it again after w is divided would
// scale v by a different number. For w = 3 and v = (0, 4, 0) the length is 5, and the result is w
// = 0.6 and v = (0, 0.8, 0).
void QuaternionNormalize(cQuaternion* apThis) {
  const float fLength = std::sqrt(apThis->SqrLength());
  apThis->w /= fLength;
  apThis->v /= fLength;
}
void QuaternionFromRotationMatrix(const cMatrixf& aMtx, cQuaternion* apThis) { apThis->FromRotationMatrix(aMtx); }
float QuaternionLength(cQuaternion* apThis) { return std::sqrt(apThis->SqrLength()); }
float QuaternionSqrLength(cQuaternion* apThis) { return apThis->SqrLength(); }
float QuaternionLengthXYZ(cQuaternion* apThis) { return apThis->LengthXYZ(); }
float QuaternionSqrLengthXYZ(cQuaternion* apThis) { return apThis->SqrLengthXYZ(); }
void QuaternionSetXYZ(const cVector3f& avVec, cQuaternion* apThis) { apThis->SetXYZ(avVec); }

// Has to run after the matrix is registered, because a constructor and FromRotationMatrix take a
// cMatrixf.
void RegisterQuaternion() {
  RegisterType("cQuaternion", sizeof(cQuaternion), kFloatValue, eSavedVarType_Quaternion);
  RegisterProperty("float w", offsetof(cQuaternion, w));
  // Scripts see x, y and z as direct members, while in C++ they sit inside v, so two offsets are
  // added. If v starts at byte 4 and its y at byte 4 of the vector, the script's y is at 4 + 4 =
  // 8.
  RegisterProperty("float x", offsetof(cQuaternion, v) + offsetof(cVector3f, x));
  RegisterProperty("float y", offsetof(cQuaternion, v) + offsetof(cVector3f, y));
  RegisterProperty("float z", offsetof(cQuaternion, v) + offsetof(cVector3f, z));
  RegisterConstructDefault(ScriptFunction(&QuaternionConstruct));
  RegisterDestruct(ScriptFunction(&Destruct<cQuaternion>));
  RegisterConstruct("const cQuaternion &in", ScriptFunction(&CopyConstruct<cQuaternion>));
  RegisterConstruct("float, const cVector3f &in", ScriptFunction(&QuaternionConstructAngleAxis));
  RegisterConstruct("float, float, float, float", ScriptFunction(&QuaternionConstruct4));
  RegisterConstruct("const cMatrixf &in", ScriptFunction(&QuaternionConstructMatrix));
  RegisterOperatorObj("cQuaternion&opAssign(const cQuaternion &in)", ScriptFunction(&Assign<cQuaternion>), true);
  RegisterOperatorObj("cQuaternion opAdd(const cQuaternion &in) const", ScriptFunction(&QuaternionAdd), true);
  RegisterOperatorObj("cQuaternion opSub(const cQuaternion &in) const", ScriptFunction(&QuaternionSub), true);
  RegisterOperatorObj("cQuaternion opMul(const cQuaternion &in) const", ScriptFunction(&QuaternionMul), true);
  RegisterOperatorObj("cQuaternion opDiv(const cQuaternion &in) const", ScriptFunction(&QuaternionDiv), true);
  // Shares the name opMul with the quaternion product above; the parameter type decides which one
  // a script expression reaches. It covers the form with the number on the right, q * 2.
  RegisterOperatorObj("cQuaternion opMul(float) const", ScriptFunction(&QuaternionMulFloat), true);
  RegisterMethodObj("void Normalize()", ScriptFunction(&QuaternionNormalize), true);
  RegisterMethodObj("void FromRotationMatrix(const cMatrixf &in)", ScriptFunction(&QuaternionFromRotationMatrix),
                    true);
  RegisterMethodObj("void FromAngleAxis(float afAngle, const cVector3f &in)", ScriptFunction(&QuaternionFromAngleAxis),
                    true);
  RegisterMethodObj("float Length()", ScriptFunction(&QuaternionLength), true);
  RegisterMethodObj("float SqrLength()", ScriptFunction(&QuaternionSqrLength), true);
  RegisterMethodObj("float LengthXYZ()", ScriptFunction(&QuaternionLengthXYZ), true);
  RegisterMethodObj("float SqrLengthXYZ()", ScriptFunction(&QuaternionSqrLengthXYZ), true);
  RegisterMethodObj("void SetXYZ(const cVector3f &in avVec)", ScriptFunction(&QuaternionSetXYZ), true);
  AddScriptValueConstant(&cQuaternion_Identity);
  RegisterGlobalProperty("const cQuaternion cQuaternion_Identity", const_cast<cQuaternion*>(&cQuaternion_Identity));
}

//////////////////////////////////////////////////////////////////////////
// Rectangles

template <class R, class S>
void RectConstruct(R* apMem) {
  // S is not used in the body. It is there so that RegisterRect can instantiate its three
  // constructors with the same pair of arguments.
  new (apMem) R();
}
template <class R, class S>
void RectConstruct4(S aX, S aY, S aW, S aH, R* apMem) {
  new (apMem) R(aX, aY, aW, aH);
}
// Passes on only the position; w and h are whatever the two-argument constructor of R gives them.
template <class R, class S>
void RectConstruct2(S aX, S aY, R* apMem) {
  new (apMem) R(aX, aY);
}

// Registers one rectangle type for scripts. The compiler cannot check the strings against R and S,
// so the caller must keep them in step: with S = float but "int" as apScalar, scripts would read
// the bits of a float as an integer.
template <class R, class S>
void RegisterRect(const char* apName, const char* apScalar, const char* apArgs4, const char* apArgs2, uint32_t alFlags,
                  int alSavedVarType) {
  // The names become tString because the declarations below are joined with +, which does not work
  // on two character pointers. For cRect2f this yields "const cRect2f &in" and "float x".
  const tString sT = apName;
  const tString sS = apScalar;
  RegisterType(sT, sizeof(R), alFlags, alSavedVarType);
  RegisterConstructDefault(ScriptFunction(&RectConstruct<R, S>));
  RegisterDestruct(ScriptFunction(&Destruct<R>));
  RegisterConstruct("const " + sT + " &in", ScriptFunction(&CopyConstruct<R>));
  RegisterConstruct(apArgs4, ScriptFunction(&RectConstruct4<R, S>));
  RegisterConstruct(apArgs2, ScriptFunction(&RectConstruct2<R, S>));
  RegisterOperatorObj(sT + "&opAssign(const " + sT + " &in)", ScriptFunction(&Assign<R>), true);
  RegisterProperty(sS + " x", offsetof(R, x));
  RegisterProperty(sS + " y", offsetof(R, y));
  RegisterProperty(sS + " w", offsetof(R, w));
  RegisterProperty(sS + " h", offsetof(R, h));
}

//////////////////////////////////////////////////////////////////////////
// Plane

void PlaneConstruct(cPlanef* apMem) { new (apMem) cPlanef(); }
void PlaneConstruct4(float afA, float afB, float afC, float afD, cPlanef* apMem) {
  new (apMem) cPlanef(afA, afB, afC, afD);
}
// Builds a plane in raw memory, whereas PlaneFromNormalPoint below resets a plane that already
// exists. The same split holds for the versions taking three points.
void PlaneConstructNormalPoint(const cVector3f& avNormal, const cVector3f& avPoint, cPlanef* apMem) {
  new (apMem) cPlanef(avNormal, avPoint);
}
void PlaneConstructPoints(const cVector3f& avP0, const cVector3f& avP1, const cVector3f& avP2, cPlanef* apMem) {
  new (apMem) cPlanef(avP0, avP1, avP2);
}
// Leaves the script's plane unchanged and returns a scaled one, while PlaneMulAssign scales the
// plane in place and returns that same object by reference.
cPlanef PlaneMul(float afX, const cPlanef* apThis) { return *apThis * afX; }
cPlanef& PlaneMulAssign(float afX, cPlanef* apThis) { return *apThis *= afX; }
void PlaneFromNormalPoint(const cVector3f& avNormal, const cVector3f& avPoint, cPlanef* apThis) {
  apThis->FromNormalPoint(avNormal, avPoint);
}
void PlaneFromPoints(const cVector3f& avP0, const cVector3f& avP1, const cVector3f& avP2, cPlanef* apThis) {
  apThis->FromPoints(avP0, avP1, avP2);
}
void PlaneNormalize(cPlanef* apThis) { apThis->Normalize(); }
cVector3f PlaneGetNormal(const cPlanef* apThis) { return apThis->GetNormal(); }

// Depends on cVector3f being registered, as the normal and the points in its declarations use it,
// but on no other type of this group.
void RegisterPlane() {
  RegisterType("cPlanef", sizeof(cPlanef), kFloatValue, eSavedVarType_Planef);
  RegisterProperty("float a", offsetof(cPlanef, a));
  RegisterProperty("float b", offsetof(cPlanef, b));
  RegisterProperty("float c", offsetof(cPlanef, c));
  RegisterProperty("float d", offsetof(cPlanef, d));
  RegisterConstructDefault(ScriptFunction(&PlaneConstruct));
  RegisterDestruct(ScriptFunction(&Destruct<cPlanef>));
  RegisterConstruct("const cPlanef &in", ScriptFunction(&CopyConstruct<cPlanef>));
  RegisterConstruct("float afA, float afB, float afC, float afD", ScriptFunction(&PlaneConstruct4));
  RegisterConstruct("const cVector3f &in avNormal, const cVector3f &in avPoint",
                    ScriptFunction(&PlaneConstructNormalPoint));
  RegisterConstruct("const cVector3f &in avPoint0,const cVector3f &in avPoint1, const cVector3f &in avPoint2",
                    ScriptFunction(&PlaneConstructPoints));
  RegisterOperatorObj("cPlanef&opAssign(const cPlanef &in)", ScriptFunction(&Assign<cPlanef>), true);
  RegisterOperatorObj("bool opEquals(const cPlanef &in) const", ScriptFunction(&Equals<cPlanef>), true);
  RegisterOperatorObj("cPlanef opMul(float) const", ScriptFunction(&PlaneMul), true);
  RegisterOperatorObj("cPlanef &opMulAssign(float)", ScriptFunction(&PlaneMulAssign), true);
  RegisterMethodObj("void FromNormalPoint(const cVector3f &in avNormal, const cVector3f &in avPoint)",
                    ScriptFunction(&PlaneFromNormalPoint), true);
  RegisterMethodObj("void FromPoints(const cVector3f &in avPoint0,const cVector3f &in avPoint1, "
                    "const cVector3f &in avPoint2)",
                    ScriptFunction(&PlaneFromPoints), true);
  RegisterMethodObj("void Normalize()", ScriptFunction(&PlaneNormalize), true);
  RegisterMethodObj("cVector3f GetNormal() const", ScriptFunction(&PlaneGetNormal), true);
}

}  // namespace

// The matrix goes before the quaternion, whose declarations name it. Rectangles and planes do not
// refer to each other.
void RegisterMatrixQuaternionRectPlaneScriptTypes() {
  RegisterMatrix();
  RegisterQuaternion();
  RegisterRect<cRect2f, float>("cRect2f", "float", "float afX, float afY, float afW, float afH", "float afX, float afY",
                               kFloatValue, eSavedVarType_Rect2f);
  // Does not use kFloatValue, which would describe the members as floats; the integer rectangle
  // carries the all-ints flag instead.
  RegisterRect<cRect2l, int>("cRect2l", "int", "int afX, int afY, int afW, int afH", "int afX, int afY",
                             eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass | eScriptObj_AppClassAllInts, eSavedVarType_Rect2l);
  RegisterPlane();
}

// BeginScriptRegistration has to come first: the calls that follow receive no script pointer and
// rely on the registration it opens. The vectors come next because the matrix, quaternion and
// plane declarations use them.
void RegisterMathTypesScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  RegisterVectorScriptTypes();
  RegisterMatrixQuaternionRectPlaneScriptTypes();
  RegisterBoundingVolumeScriptType();
  RegisterControlValueScriptTypes();
  RegisterFrustumScriptType();
}

}  // namespace vyke
