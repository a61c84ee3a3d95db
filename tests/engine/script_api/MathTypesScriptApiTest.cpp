/*
 * Runs small AngelScript programs against the registered math, colour, date, ID, volume and
 * frustum types and checks the results against C++ values. In a typical test, Build compiles a
 * snippet into a named module, Call or Run executes a function picked by its full declaration, and
 * the returned value is compared with a hand-worked number or with the same engine call made in
 * C++. The fixture's tests share one script engine, so script globals last for as long as their
 * module does, and several tests depend on the order in which their functions are called. Snippets
 * meant to be refused are recognised by a null module plus the compiler's message text. The
 * closing test needs no script engine and checks reference counts directly on C++ objects.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/input/InputTypes.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Date.h"
#include "engine/system/Frustum.h"
#include "engine/system/ID.h"
#include "engine/system/Math.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/script/ScriptApiRegistry.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Holds one script engine for the whole suite. The engine outlives the single test, so the tests
// give their modules distinct names, and a change to an engine constant would be seen by tests
// that run later.
class MathTypesScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  // Runs once after the suite's last test. Resetting the pointer leaves no dangling address
  // behind, and SetUpTestSuite can then fill it again if the suite is repeated in the same
  // process.
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
// A static data member that is not inline needs this one definition outside the class. It stays
// null until SetUpTestSuite runs, so Script() must not be called before that.
test::cScriptApiTestEngine* MathTypesScriptApiTest::gpEngine = nullptr;

// Compares with gtest's float tolerance of four units in the last place, so rounding in a division
// or square root does not fail a test. The checks are non-fatal: a wrong x still lets y and z be
// reported, and apWhat tells which case they belong to.
void ExpectVector(const cVector3f& aV, float afX, float afY, float afZ, const char* apWhat) {
  EXPECT_FLOAT_EQ(aV.x, afX) << apWhat;
  EXPECT_FLOAT_EQ(aV.y, afY) << apWhat;
  EXPECT_FLOAT_EQ(aV.z, afZ) << apWhat;
}

TEST_F(MathTypesScriptApiTest, RegistersWithoutAMessage) {
  // The streamed text is evaluated only when the check fails, that is when the log holds an entry,
  // so front() is not called on an empty log.
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
}

// What the save system reads of each type: its kind, size and saved-variable code. A reference
// type's record holds size 0 whatever size its registration passed.
TEST_F(MathTypesScriptApiTest, ValueAndCountedTypesCarryTheirSizesAndSavedCodes) {
  // Plain numeric types state their size as a literal: cVector3f is 3 * 4 = 12 bytes and cMatrixf
  // 16 * 4 = 64. The remaining value types use sizeof, because their layout may differ between
  // platforms. The saved codes of the value types run from 11 to 27 without a repeat, while the
  // reference types share 0.
  const struct {
    const char* mpName;
    int mlKind;
    uint64_t mlSize;
    int mlSavedVarType;
  } kCases[] = {
      {"cVector2f", eScriptClassKind_Value, 8, 11},     {"cVector2l", eScriptClassKind_Value, 8, 12},
      {"cVector3f", eScriptClassKind_Value, 12, 13},    {"cVector3l", eScriptClassKind_Value, 12, 14},
      {"cVector4f", eScriptClassKind_Value, 16, 15},    {"cMatrixf", eScriptClassKind_Value, 64, 16},
      {"cQuaternion", eScriptClassKind_Value, 16, 17},  {"cRect2f", eScriptClassKind_Value, 16, 18},
      {"cRect2l", eScriptClassKind_Value, 16, 19},      {"cPlanef", eScriptClassKind_Value, 16, 20},
      {"cColor", eScriptClassKind_Value, 16, 21},
      {"cDate", eScriptClassKind_Value, sizeof(cDate), 22},
      {"cKeyPress", eScriptClassKind_Value, sizeof(cKeyPress), 25},
      {"cGamepadInputData", eScriptClassKind_Value, sizeof(cGamepadInputData), 26},
      {"tString", eScriptClassKind_Value, sizeof(tString), 23},
      {"tWString", eScriptClassKind_Value, sizeof(tWString), 24},
      {"tID", eScriptClassKind_Value, sizeof(tID), 27},
      {"cBoundingVolume", eScriptClassKind_Reference, 0, 0},
      {"cFrustum", eScriptClassKind_Reference, 0, 0},
      {"cPidControllerf", eScriptClassKind_Reference, 0, 0},
      {"cPidControllerVec3", eScriptClassKind_Reference, 0, 0},
      {"cSmoothInterpolationf", eScriptClassKind_Reference, 0, 0},
      {"cSmoothInterpolationVec3", eScriptClassKind_Reference, 0, 0},
      {"cLinearOscillation", eScriptClassKind_Reference, 0, 0},
      {"cPrepParserVarContainer", eScriptClassKind_Reference, 0, 0},
  };
  for (const auto& c : kCases) {
    cScriptClassInfo* pInfo = FindScriptClassInfo(c.mpName);
    // Fatal, because the lines below dereference pInfo. A missing type therefore ends the test,
    // and the rows after it are not checked.
    ASSERT_NE(pInfo, nullptr) << c.mpName;
    EXPECT_EQ(pInfo->mlKind, c.mlKind) << c.mpName;
    EXPECT_EQ(pInfo->mlSize, c.mlSize) << c.mpName;
    EXPECT_EQ(pInfo->mlSavedVarType, c.mlSavedVarType) << c.mpName;
  }
}

// The constants of the value types are the engine's own, read-only to scripts.
TEST_F(MathTypesScriptApiTest, ValueTypeConstantsAreTheEnginesAndReadOnly) {
  // The size travels with the address because the loop sees the constants as untyped memory and
  // needs to know how many bytes to compare.
  const struct {
    const char* mpName;
    const void* mpValue;
    size_t mlSize;
  } kConstants[] = {
      {"cVector2l_MinusOne", &cVector2l_MinusOne, sizeof(cVector2l)},
      {"cVector2f_Zero", &cVector2f_Zero, sizeof(cVector2f)},
      {"cVector2f_One", &cVector2f_One, sizeof(cVector2f)},
      {"cVector2f_Right", &cVector2f_Right, sizeof(cVector2f)},
      {"cVector2f_Left", &cVector2f_Left, sizeof(cVector2f)},
      {"cVector2f_Up", &cVector2f_Up, sizeof(cVector2f)},
      {"cVector2f_Down", &cVector2f_Down, sizeof(cVector2f)},
      {"cVector2f_MinusOne", &cVector2f_MinusOne, sizeof(cVector2f)},
      {"cVector3f_Zero", &cVector3f_Zero, sizeof(cVector3f)},
      {"cVector3f_One", &cVector3f_One, sizeof(cVector3f)},
      {"cVector3f_Right", &cVector3f_Right, sizeof(cVector3f)},
      {"cVector3f_Left", &cVector3f_Left, sizeof(cVector3f)},
      {"cVector3f_Up", &cVector3f_Up, sizeof(cVector3f)},
      {"cVector3f_Down", &cVector3f_Down, sizeof(cVector3f)},
      {"cVector3f_Forward", &cVector3f_Forward, sizeof(cVector3f)},
      {"cVector3f_Back", &cVector3f_Back, sizeof(cVector3f)},
      {"cVector3f_MinusOne", &cVector3f_MinusOne, sizeof(cVector3f)},
      {"cVector4f_Zero", &cVector4f_Zero, sizeof(cVector4f)},
      {"cVector4f_One", &cVector4f_One, sizeof(cVector4f)},
      {"cVector4f_MinusOne", &cVector4f_MinusOne, sizeof(cVector4f)},
      {"cMatrixf_Identity", &cMatrixf_Identity, sizeof(cMatrixf)},
      {"cMatrixf_Zero", &cMatrixf_Zero, sizeof(cMatrixf)},
      {"cQuaternion_Identity", &cQuaternion_Identity, sizeof(cQuaternion)},
      {"cColor_Red", &cColor_Red, sizeof(cColor)},
      {"cColor_Green", &cColor_Green, sizeof(cColor)},
      {"cColor_Blue", &cColor_Blue, sizeof(cColor)},
      {"cColor_White", &cColor_White, sizeof(cColor)},
      {"tID_Invalid", &tID_Invalid, sizeof(tID)},
  };
  asIScriptEngine* pEngine = Script().Engine();
  for (const auto& c : kConstants) {
    // AngelScript answers an unknown name with a negative code, so zero is a valid index and the
    // check has to be "at least 0".
    const int lIndex = pEngine->GetGlobalPropertyIndexByName(c.mpName);
    ASSERT_GE(lIndex, 0) << c.mpName;
    bool bConst = false;
    void* pAddress = nullptr;
    // The null arguments skip the name, namespace, type id and configuration group. Only the const
    // flag and the address are read back.
    ASSERT_GE(pEngine->GetGlobalPropertyByIndex(lIndex, nullptr, nullptr, nullptr, &bConst, nullptr, &pAddress), 0);
    EXPECT_TRUE(bConst) << c.mpName;
    ASSERT_NE(pAddress, nullptr) << c.mpName;
    // Comparing bytes instead of calling operator== lets one loop serve every type in the table,
    // and floats have to match bit for bit.
    EXPECT_EQ(std::memcmp(pAddress, c.mpValue, c.mlSize), 0) << c.mpName;
  }
  // A script reads them and cannot write them.
  asIScriptModule* pModule =
      Script().Build("constants", "int Sum() { return cVector2l_MinusOne.x + cVector2l_MinusOne.y; }");
  ASSERT_NE(pModule, nullptr);
  // Both components are -1, so the sum is -1 + -1 = -2.
  EXPECT_EQ(Script().Call<int>(pModule, "int Sum()"), -2);
  std::string sMessages;
  // The assignment must be refused at compile time: Build returns null and hands the compiler's
  // text back through sMessages.
  EXPECT_EQ(Script().Build("constants_write", "void W() { cVector2l_MinusOne = cVector2l(1, 1); }", &sMessages),
            nullptr);
  EXPECT_NE(sMessages.find("ERR"), std::string::npos) << sMessages;
}

// Each script function computes with the script types; the cases compare with the same operation in C++.
TEST_F(MathTypesScriptApiTest, VectorOperatorsAndMethodsMatchTheEngineVectors) {
  // gLength carries the return value of Normalize() out of the script, because the two functions
  // that normalise already return the vector itself. Length() then reports whatever the latest of
  // those calls stored.
  asIScriptModule* pModule = Script().Build("vectors", R"(
    cVector3f Add() { return cVector3f(1, 2, 3) + cVector3f(4, 5, 6); }
    cVector3f SubScalar() { return cVector3f(1, 2, 3) - 1.0f; }
    cVector3f MulVec() { cVector3f v(1, 2, 3); v *= cVector3f(2, 3, 4); return v; }
    cVector3f DivScalar() { cVector3f v(2, 4, 8); v /= 2.0f; return v; }
    cVector3f Fill() { cVector3f v; v = 5.0f; return v; }
    cVector3f PlusOne() { cVector3f v(1, 2, 3); return v + 1.0; }
    cVector3f FromV2() { return cVector3f(cVector2f(1, 2)); }
    cVector2f FromV3() { return cVector2f(cVector3f(1, 2, 3)); }
    cVector3f NormalizeVec() { cVector3f v(3, 4, 0); gLength = v.Normalize(); return v; }
    cVector3f NormalizeTiny() { cVector3f v(1e-9f, 0, 0); gLength = v.Normalize(); return v; }
    float gLength;
    float Length() { return gLength; }
    float Element3Of3() { return cVector3f(1, 2, 3).GetElement(3); }
    float Element3Of4() { return cVector4f(1, 2, 3, 4).GetElement(3); }
    float Element1Of3() { return cVector3f(1, 2, 3).GetElement(1); }
    cVector2f SetOutside() { cVector2f v(1, 2); v.SetElement(5, 1); v.SetElement(0, 7); return v; }
    cVector2l IntDiv() { return cVector2l(7, -7) / 2; }
    int IntSqr() { return cVector2l(50000, 0).SqrLength(); }
    float Length4() { return cVector4f(1, 1, 1, 1).Length(); }
    cVector4f Div4() { return cVector4f(1, 2, 3, 4) / 4.0f; }
    bool EqualsUp() { return cVector3f(0, 1, 0) == cVector3f_Up && !(cVector3f(0, 1, 0) == cVector3f_Down); }
    cVector3l IntOps() { cVector3l v(1, 2, 3); v += 2; v *= cVector3l(1, 2, 3); return v - cVector3l(-1, -1, -1); }
    cVector3l AddInt() { cVector3l v(1, 2, 3); return v + 10; }
    cVector2f Props() { cVector2f v; v.x = 3; v.y = v.x * 2; return v; }
  )");
  ASSERT_NE(pModule, nullptr);
  auto call3 = [&](const char* apDecl) { return Script().Call<cVector3f>(pModule, apDecl); };
  // Expected values are mostly worked by hand. MulVec gives (1*2, 2*3, 3*4) = (2, 6, 12).
  // NormalizeVec has length sqrt(9 + 16) = 5, hence (0.6, 0.8, 0). NormalizeTiny pins the lower
  // limit: a vector as short as 1e-9 comes back unchanged instead of being scaled up to length 1.
  const struct {
    const char* mpDecl;
    cVector3f mvExpected;
  } kCases[] = {
      {"cVector3f Add()", cVector3f(1, 2, 3) + cVector3f(4, 5, 6)},
      {"cVector3f SubScalar()", cVector3f(0, 1, 2)},
      {"cVector3f MulVec()", cVector3f(2, 6, 12)},
      {"cVector3f DivScalar()", cVector3f(1, 2, 4)},
      {"cVector3f Fill()", cVector3f(5, 5, 5)},
      {"cVector3f PlusOne()", cVector3f(2, 3, 4)},
      {"cVector3f FromV2()", cVector3f(1, 2, 0)},
      {"cVector3f NormalizeVec()", cVector3f(0.6f, 0.8f, 0)},
      {"cVector3f NormalizeTiny()", cVector3f(1e-9f, 0, 0)},
  };
  for (const auto& c : kCases) {
    ExpectVector(call3(c.mpDecl), c.mvExpected.x, c.mvExpected.y, c.mvExpected.z, c.mpDecl);
  }
  // Repeated on purpose: the last row of the table ran NormalizeTiny, so gLength holds 1e-9 at
  // this point. The normalising call has to come directly before the Length() that reads its
  // result.
  call3("cVector3f NormalizeVec()");
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Length()"), 5.f);
  // For the vector that is too short to normalise, Normalize() still reports the true length.
  call3("cVector3f NormalizeTiny()");
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Length()"), 1e-9f);

  // Index 3 is one past the end of a three-component vector and reads as 0. On a four-component
  // vector the same index is the last component, 4.
  EXPECT_EQ(Script().Call<float>(pModule, "float Element3Of3()"), 0.f);
  EXPECT_EQ(Script().Call<float>(pModule, "float Element3Of4()"), 4.f);
  EXPECT_EQ(Script().Call<float>(pModule, "float Element1Of3()"), 2.f);
  // The write to index 5 is ignored and leaves (1, 2). The write to index 0 then gives (7, 2).
  EXPECT_EQ(Script().Call<cVector2f>(pModule, "cVector2f SetOutside()"), cVector2f(7, 2));
  EXPECT_EQ(Script().Call<cVector2f>(pModule, "cVector2f FromV3()"), cVector2f(1, 2));
  // Integer division truncates towards zero: 7 / 2 = 3 and -7 / 2 = -3, not -4.
  EXPECT_EQ(Script().Call<cVector2l>(pModule, "cVector2l IntDiv()"), cVector2l(3, -3));
  // 50000 * 50000 = 2500000000 is above the int maximum of 2147483647, so the script's result
  // wraps to 2500000000 - 4294967296 = -1794967296. The expected value is multiplied as unsigned
  // because signed overflow is undefined in C++.
  EXPECT_EQ(Script().Call<int>(pModule, "int IntSqr()"), static_cast<int>(50000u * 50000u));
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Length4()"), 2.f);
  const cVector4f vDiv = Script().Call<cVector4f>(pModule, "cVector4f Div4()");
  EXPECT_FLOAT_EQ(vDiv.x, 0.25f);
  EXPECT_FLOAT_EQ(vDiv.w, 1.f);
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool EqualsUp()"));
  // Step by step: (1, 2, 3) + 2 = (3, 4, 5), times (1, 2, 3) = (3, 8, 15), minus (-1, -1, -1) =
  // (4, 9, 16).
  EXPECT_EQ(Script().Call<cVector3l>(pModule, "cVector3l IntOps()"), cVector3l(4, 9, 16));
  EXPECT_EQ(Script().Call<cVector3l>(pModule, "cVector3l AddInt()"), cVector3l(11, 12, 13));
  // Reads x back after writing it, so y = 3 * 2 = 6 shows that the property offsets agree for both
  // directions.
  EXPECT_EQ(Script().Call<cVector2f>(pModule, "cVector2f Props()"), cVector2f(3, 6));
}

// Integer division by zero and a write through the const SetElement into an engine constant stop
// the script with an exception; the program and the constant are untouched.
TEST_F(MathTypesScriptApiTest, FaultyVectorOperationsStopTheScriptOnly) {
  // The minimum int is spelled -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus sign is applied. Divided by -1 it would give 2147483648, one more than an int can hold,
  // which is why this division is a fault of its own. DivZeroVec has a zero only in its middle
  // component, so one bad component is enough to stop the script.
  asIScriptModule* pModule = Script().Build("vector_faults", R"(
    cVector2l DivZero() { return cVector2l(1, 2) / 0; }
    cVector3l DivZeroVec() { return cVector3l(1, 2, 3) / cVector3l(1, 0, 1); }
    cVector2l DivOverflow() { cVector2l v(-2147483647 - 1, 0); v /= -1; return v; }
    void WriteConstant() { cVector3f_Up.SetElement(1, 5); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The texts are compared whole, so rewording an exception message in the engine or in its
  // bindings breaks these rows.
  const struct {
    const char* mpDecl;
    const char* mpException;
  } kCases[] = {{"cVector2l DivZero()", "Divide by zero"},
                {"cVector3l DivZeroVec()", "Divide by zero"},
                {"cVector2l DivOverflow()", "Overflow in integer division"},
                {"void WriteConstant()", "Cannot change a constant"}};
  // Run returns false when the script ends in an exception. The string is created anew for each
  // case, so a message left by the previous case cannot make this one pass.
  for (const auto& c : kCases) {
    std::string sException;
    EXPECT_FALSE(Script().Run(pModule, c.mpDecl, &sException)) << c.mpDecl;
    EXPECT_EQ(sException, c.mpException) << c.mpDecl;
  }
  // Checked in C++ after the faulty write: the constant is the engine's, and a changed value would
  // reach the tests that follow.
  EXPECT_EQ(cVector3f_Up, cVector3f(0, 1, 0));
}

// Integer vectors wrap around past the int range, as the script's ints do, whichever operator.
TEST_F(MathTypesScriptApiTest, IntegerVectorOperatorsWrapAroundAsScriptIntsDo) {
  // The operands are chosen to leave the int range in at least one component, covering the plain
  // operators, the assigning ones and the scalar forms. ScriptInts does the multiplication of Mul
  // with ordinary script ints, as a second reference.
  asIScriptModule* pModule = Script().Build("vector_wrap", R"(
    const int kMax = 2147483647;
    const int kMin = -2147483647 - 1;
    cVector2l Mul() { return cVector2l(-1124073198, kMax) * cVector2l(-1308562086, 2); }
    cVector2l MulAssign() { cVector2l v(kMin, 3); v *= cVector2l(-1, kMax); return v; }
    cVector2l MulScalar() { return cVector2l(kMax, kMin) * 3; }
    cVector2l Add() { return cVector2l(kMax, kMin) + cVector2l(1, -1); }
    cVector2l AddScalar() { cVector2l v(kMax, 0); v += kMax; return v; }
    cVector2l Sub() { return cVector2l(kMin, kMax) - cVector2l(1, -1); }
    cVector3l SubScalar() { cVector3l v(kMin, 0, kMax); v -= 1; return v; }
    cVector2l ScriptInts() { int a = -1124073198; int b = kMax; return cVector2l(a * -1308562086, b * 2); }
  )");
  ASSERT_NE(pModule, nullptr);
  // Reduces an exact 64-bit result to what 32-bit wrapping leaves: keep the low 32 bits, then read
  // them as signed. For example kMax + 1 = 2147483648 becomes -2147483648, and kMax * 2 =
  // 4294967294 becomes -2. Passing through unsigned types keeps each step well defined.
  const auto Wrapped = [](int64_t alX) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(alX))); };
  // Held as 64-bit values so that the sums and products in the table do not overflow themselves
  // before Wrapped() cuts them down. The largest product is about 1.5e18, well below the 64-bit
  // limit of about 9.2e18.
  const int64_t kMax = INT32_MAX, kMin = INT32_MIN;
  // Some rows traced: in MulAssign, kMin * -1 = 2147483648 wraps back to kMin, and 3 * kMax =
  // 6442450941 leaves 2147483645. In Sub the two ends swap, since kMin - 1 becomes kMax and kMax +
  // 1 becomes kMin.
  const struct {
    const char* mpDecl;
    cVector2l mvExpected;
  } kCases2[] = {
      {"cVector2l Mul()", {Wrapped(-1124073198LL * -1308562086LL), Wrapped(kMax * 2)}},
      {"cVector2l MulAssign()", {Wrapped(-kMin), Wrapped(3 * kMax)}},
      {"cVector2l MulScalar()", {Wrapped(kMax * 3), Wrapped(kMin * 3)}},
      {"cVector2l Add()", {Wrapped(kMax + 1), Wrapped(kMin - 1)}},
      {"cVector2l AddScalar()", {Wrapped(2 * kMax), Wrapped(kMax)}},
      {"cVector2l Sub()", {Wrapped(kMin - 1), Wrapped(kMax + 1)}},
  };
  for (const auto& c : kCases2) EXPECT_EQ(Script().Call<cVector2l>(pModule, c.mpDecl), c.mvExpected) << c.mpDecl;
  // Only the first component wraps, kMin - 1 to 2147483647. The others stay in range as -1 and
  // 2147483646.
  EXPECT_EQ(Script().Call<cVector3l>(pModule, "cVector3l SubScalar()"),
            cVector3l(Wrapped(kMin - 1), -1, Wrapped(kMax - 1)));
  // The same as the script's own int arithmetic gives.
  EXPECT_EQ(Script().Call<cVector2l>(pModule, "cVector2l ScriptInts()"),
            Script().Call<cVector2l>(pModule, "cVector2l Mul()"));
}

// Covers argument order, element order and sign conventions, the details that a binding can swap
// without any compile error. The inputs therefore use distinct numbers wherever a swap should
// show.
TEST_F(MathTypesScriptApiTest, MatrixQuaternionRectAndPlane) {
  asIScriptModule* pModule = Script().Build("matrices", R"(
    cMatrixf Transform() { cMatrixf m; m.SetTranslation(cVector3f(1, 2, 3)); return m; }
    float ElementTx() { return Transform().GetElement(3, 0); }
    float ElementRow3() { return Transform().GetElement(0, 3); }
    float ElementOut() { return Transform().GetElement(4, 0) + Transform().GetElement(0, 4); }
    bool DefaultIsIdentity() { cMatrixf m; return m == cMatrixf_Identity && !(m == cMatrixf_Zero); }
    cMatrixf Rotation9() { cMatrixf m = Transform(); m.SetRotation(0, 1, 0, -1, 0, 0, 0, 0, 1); return m; }
    cMatrixf RotationOf() { return Rotation9().GetRotation(); }
    cMatrixf Transposed() {
      return cMatrixf(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16).GetTranspose();
    }
    cMatrixf Rows() {
      return cMatrixf(cVector4f(1, 2, 3, 4), cVector4f(5, 6, 7, 8), cVector4f(9, 10, 11, 12), cVector4f(13, 14, 15, 16));
    }
    cVector3f Axes() { cMatrixf m = Rows(); return m.GetRight() + m.GetUp() * 10 + m.GetForward() * 100; }
    cQuaternion WFirst() { return cQuaternion(0, 0, 0, 1); }
    cQuaternion AngleAxis() { cQuaternion q; q.FromAngleAxis(3.14159265f, cVector3f(0, 1, 0)); return q; }
    cQuaternion Product() { return cQuaternion(1, 2, 3, 4) * cQuaternion(5, 6, 7, 8); }
    cQuaternion Quotient() { return cQuaternion(2, 4, 6, 8) / cQuaternion(2, 2, 2, 2); }
    bool DefaultIsIdentityQ() {
      cQuaternion q;
      return q.x == cQuaternion_Identity.x && q.y == 0 && q.z == 0 && q.w == cQuaternion_Identity.w && q.w == 1;
    }
    cQuaternion Normalized() { cQuaternion q(2, 0, 0, 0); q = q * 2.0f; q.Normalize(); return q; }
    float QLengths() { cQuaternion q(4, 2, 2, 1); return q.Length() * 1000 + q.LengthXYZ(); }
    cQuaternion FromMatrix() { return cQuaternion(cMatrixf_Identity); }
    cRect2f RectXY() { return cRect2f(5, 6); }
    cRect2l RectL() { cRect2l r(1, 2, 3, 4); cRect2l s; s = r; s.h = 9; return s; }
    cPlanef ThreePoints() { return cPlanef(cVector3f(0, 0, 2), cVector3f(1, 0, 2), cVector3f(0, 1, 2)); }
    cPlanef ThreePointsOrigin() { cPlanef p; p.FromPoints(cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0)); return p; }
    cPlanef NormalizePlane() { cPlanef p(0, 3, 4, 10); p.Normalize(); return p; }
    cPlanef WriteC() { cPlanef p(1, 2, 3, 4); p.c = 7; return p * 2.0f; }
    cPlanef NormalPoint() { return cPlanef(cVector3f(0, 2, 0), cVector3f(5, 3, 1)); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The translation (1, 2, 3) has its x at indices (3, 0). With the indices exchanged the element
  // is 0, so the two checks together fix which index comes first.
  EXPECT_EQ(Script().Call<float>(pModule, "float ElementTx()"), 1.f);
  EXPECT_EQ(Script().Call<float>(pModule, "float ElementRow3()"), 0.f);
  // Index 4 is past the end in either position, and each such read yields 0 instead of touching
  // memory outside the matrix.
  EXPECT_EQ(Script().Call<float>(pModule, "float ElementOut()"), 0.f);
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool DefaultIsIdentity()"));
  // Built with the same calls in the same order as the script's Rotation9: translation first, then
  // the nine rotation values.
  cMatrixf mtxExpected;
  mtxExpected.SetTranslation(cVector3f(1, 2, 3));
  mtxExpected.SetRotation(0, 1, 0, -1, 0, 0, 0, 0, 1);
  EXPECT_EQ(Script().Call<cMatrixf>(pModule, "cMatrixf Rotation9()"), mtxExpected);
  EXPECT_EQ(Script().Call<cMatrixf>(pModule, "cMatrixf RotationOf()"), mtxExpected.GetRotation());
  // The source matrix was moved by (1, 2, 3), so a zero translation here shows that GetRotation()
  // drops it.
  EXPECT_EQ(Script().Call<cMatrixf>(pModule, "cMatrixf RotationOf()").GetTranslation(), cVector3f(0, 0, 0));
  const cMatrixf mtxT = Script().Call<cMatrixf>(pModule, "cMatrixf Transposed()");
  // The constructor takes its sixteen values row by row, so 5 starts the second row and 4 ends the
  // first. Transposed, 5 moves to [0][1] and 4 to [3][0].
  EXPECT_EQ(mtxT.m[0][1], 5.f);
  EXPECT_EQ(mtxT.m[3][0], 4.f);
  EXPECT_EQ(Script().Call<cMatrixf>(pModule, "cMatrixf Rows()"),
            cMatrixf(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
  // The weights 1, 10 and 100 keep the three axes apart in one vector. Right is (1, 2, 3), up is
  // (5, 6, 7) and forward is (9, 10, 11), so x = 1 + 50 + 900 = 951, y = 2 + 60 + 1000 = 1062 and
  // z = 3 + 70 + 1100 = 1173.
  ExpectVector(Script().Call<cVector3f>(pModule, "cVector3f Axes()"), 951, 1062, 1173, "axes");

  // The constructor takes w first, so the 1 in the last place of (0, 0, 0, 1) is z and not the
  // scalar part.
  const cQuaternion qW = Script().Call<cQuaternion>(pModule, "cQuaternion WFirst()");
  EXPECT_EQ(qW.w, 0.f);
  EXPECT_EQ(qW.v.z, 1.f);
  const cQuaternion qAxis = Script().Call<cQuaternion>(pModule, "cQuaternion AngleAxis()");
  // A half turn gives w = cos(pi / 2), which float rounding leaves slightly off zero.
  // EXPECT_FLOAT_EQ scales its tolerance with the value and is too strict at zero, so an absolute
  // margin is used.
  EXPECT_NEAR(qAxis.w, 0.f, 1e-6f);
  EXPECT_FLOAT_EQ(qAxis.v.y, 1.f);
  const cQuaternion qProduct = Script().Call<cQuaternion>(pModule, "cQuaternion Product()");
  // (1 + 2i + 3j + 4k)(5 + 6i + 7j + 8k) = -60 + 12i + 30j + 24k
  EXPECT_EQ(qProduct.w, -60.f);
  // The vector part depends on the operand order: the reversed product would give (20, 14, 32)
  // with the same scalar -60, so this line is the one that catches swapped operands.
  EXPECT_EQ(qProduct.v, cVector3f(12, 30, 24));
  // Division works component by component: (2, 4, 6, 8) / (2, 2, 2, 2) = (1, 2, 3, 4). Multiplying
  // by the inverse quaternion would give 2.5 as the scalar part instead.
  const cQuaternion qQuotient = Script().Call<cQuaternion>(pModule, "cQuaternion Quotient()");
  EXPECT_EQ(qQuotient.w, 1.f);
  EXPECT_EQ(qQuotient.v, cVector3f(2, 3, 4));
  // Scripts see x, y, z and w side by side, whereas the C++ type keeps the first three in the
  // member v. The comparison therefore also checks where those properties point.
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool DefaultIsIdentityQ()"));
  const cQuaternion qNorm = Script().Call<cQuaternion>(pModule, "cQuaternion Normalized()");
  EXPECT_FLOAT_EQ(qNorm.w, 1.f);
  // For (4, 2, 2, 1) the full length is sqrt(16 + 4 + 4 + 1) = 5 and the length without w is
  // sqrt(4 + 4 + 1) = 3. The factor 1000 lets one float carry both, 5003.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float QLengths()"), 5000.f + 3.f);
  const cQuaternion qMatrix = Script().Call<cQuaternion>(pModule, "cQuaternion FromMatrix()");
  EXPECT_FLOAT_EQ(qMatrix.w, 1.f);

  // The constructor with two arguments sets the position and leaves width and height at zero.
  const cRect2f rect = Script().Call<cRect2f>(pModule, "cRect2f RectXY()");
  EXPECT_EQ(rect.x, 5.f);
  EXPECT_EQ(rect.y, 6.f);
  EXPECT_EQ(rect.w, 0.f);
  EXPECT_EQ(rect.h, 0.f);
  // The assignment copies (1, 2, 3, 4) and the later write replaces h alone, so w must still be 3.
  const cRect2l rectL = Script().Call<cRect2l>(pModule, "cRect2l RectL()");
  EXPECT_EQ(rectL.x, 1);
  EXPECT_EQ(rectL.w, 3);
  EXPECT_EQ(rectL.h, 9);

  // The points lie in the plane z = 2. The edges (1, 0, 0) and (0, 1, 0) have the cross product
  // (0, 0, 1), and d is minus the dot product of normal and point, -2. Exchanging two points would
  // flip all the signs.
  EXPECT_EQ(Script().Call<cPlanef>(pModule, "cPlanef ThreePoints()"), cPlanef(0, 0, 1, -2));
  EXPECT_EQ(Script().Call<cPlanef>(pModule, "cPlanef ThreePointsOrigin()"), cPlanef(0, 0, 1, 0));
  // The normal (0, 3, 4) has length 5, and d is divided along with it: 10 / 5 = 2. Scaling only
  // the normal would move the plane.
  const cPlanef plane = Script().Call<cPlanef>(pModule, "cPlanef NormalizePlane()");
  EXPECT_FLOAT_EQ(plane.b, 0.6f);
  EXPECT_FLOAT_EQ(plane.c, 0.8f);
  EXPECT_FLOAT_EQ(plane.d, 2.f);
  // Multiplying by a scalar scales all four values, d included: (1, 2, 7, 4) * 2 = (2, 4, 14, 8).
  EXPECT_EQ(Script().Call<cPlanef>(pModule, "cPlanef WriteC()"), cPlanef(2, 4, 14, 8));
  // The normal is stored as given, without normalising it. With the point (5, 3, 1), d = -(2 * 3)
  // = -6.
  EXPECT_EQ(Script().Call<cPlanef>(pModule, "cPlanef NormalPoint()"), cPlanef(0, 2, 0, -6));
}

TEST_F(MathTypesScriptApiTest, ColourConstructorsOperatorsAndSpaces) {
  asIScriptModule* pModule = Script().Build("colours", R"(
    cColor Default() { cColor c; return c; }
    cColor One() { return cColor(0.5f); }
    cColor ValueAlpha() { return cColor(0.5f, 0.25f); }
    cColor Three() { return cColor(1, 0, 0); }
    cColor WhiteHalf() { return cColor_White * 0.5f; }
    cColor DivColour() { return cColor(1, 2, 3, 4) / cColor(2, 2, 2, 2); }
    cColor DivZero() { return cColor(1, 1, 1, 1) / 0.0f; }
    cColor Linear(bool b) { return cColor(0.5f, 0.5f).ToLinearSpace(2, b); }
    cColor LinearFalse() { return Linear(false); }
    cColor LinearTrue() { return Linear(true); }
    cColor SRGB() { return cColor(0.25f, 0.25f).ToSRGB(false); }
    cColor SumDiff() { return (cColor(1, 2, 3, 4) + cColor(1, 1, 1, 1)) * cColor(2, 2, 2, 2) - cColor(1, 1, 1, 1); }
    bool Constants() {
      return cColor_White == cColor(1, 1, 1, 1) && cColor_Red == cColor(1, 0, 0) && cColor_Green.g == 1 &&
             cColor_Blue.b == 1 && !(cColor_Red == cColor_Blue);
    }
    cColor Property() { cColor c; c.a = 0.5f; c.r = 2; return c; }
  )");
  ASSERT_NE(pModule, nullptr);
  // A missing alpha becomes 1, and scalar operators change alpha too, as WhiteHalf shows.
  // ToLinearSpace raises to the given power, 0.5 ^ 2 = 0.25; its flag decides whether alpha
  // follows (0.25) or keeps 0.5. ToSRGB(false) takes 0.25 to 0.5 and leaves alpha alone. The
  // numbers are exact in binary, so plain equality is enough.
  const struct {
    const char* mpDecl;
    cColor mExpected;
  } kCases[] = {
      {"cColor Default()", cColor(0, 0, 0, 1)},
      {"cColor One()", cColor(0.5f, 0.5f, 0.5f, 1)},
      {"cColor ValueAlpha()", cColor(0.5f, 0.5f, 0.5f, 0.25f)},
      {"cColor Three()", cColor(1, 0, 0, 1)},
      {"cColor WhiteHalf()", cColor(0.5f, 0.5f, 0.5f, 0.5f)},
      {"cColor DivColour()", cColor(0.5f, 1, 1.5f, 2)},
      {"cColor LinearFalse()", cColor(0.25f, 0.25f, 0.25f, 0.5f)},
      {"cColor LinearTrue()", cColor(0.25f, 0.25f, 0.25f, 0.25f)},
      {"cColor SRGB()", cColor(0.5f, 0.5f, 0.5f, 0.25f)},
      {"cColor SumDiff()", cColor(3, 5, 7, 9)},
      {"cColor Property()", cColor(2, 0, 0, 0.5f)},
  };
  for (const auto& c : kCases) {
    const cColor col = Script().Call<cColor>(pModule, c.mpDecl);
    EXPECT_EQ(col, c.mExpected) << c.mpDecl << ": " << col.r << " " << col.g << " " << col.b << " " << col.a;
  }
  // Colours hold floats, so dividing by zero gives infinity and the script runs on, unlike the
  // integer vectors, which stop with an exception.
  const cColor colInf = Script().Call<cColor>(pModule, "cColor DivZero()");
  EXPECT_TRUE(std::isinf(colInf.r) && std::isinf(colInf.a));
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Constants()"));

  // Assigning to a colour constant already fails in the compiler, so no code runs, and the
  // engine's value is checked afterwards.
  std::string sMessages;
  EXPECT_EQ(Script().Build("colour_const", "void F() { cColor_Red = cColor(0, 0, 0); }", &sMessages), nullptr);
  EXPECT_NE(sMessages.find("read-only"), std::string::npos) << sMessages;
  EXPECT_EQ(cColor_Red, cColor(1, 0, 0, 1));
}

TEST_F(MathTypesScriptApiTest, DatesCompareByTheirTimeAndIdsByAllFields) {
  // Make() fixes the fields except the seconds, so two dates from it differ only in what a
  // function changes afterwards. SameButWeekDay returns 99 when == says the dates differ, which
  // keeps a failed equality apart from the possible opCmp results.
  asIScriptModule* pModule = Script().Build("dates", R"(
    cDate Make(int s) {
      cDate d; d.seconds = s; d.minutes = 7; d.hours = 14; d.month_day = 5; d.month = 2; d.year = 2012;
      return d;
    }
    int SameButWeekDay() { cDate a = Make(9); cDate b = Make(9); b.week_day = 3; b.year_day = 100; return a == b ? a.opCmp(b) : 99; }
    int EarlierCmp() { return Make(8).opCmp(Make(9)); }
    int LaterCmp() { return Make(9).opCmp(Make(8)); }
    bool EarlierLess() { return Make(8) < Make(9) && !(Make(9) < Make(8)); }
    int YearOrder() { cDate a = Make(59); cDate b = Make(0); b.year = 2013; return a.opCmp(b); }
    cDate WriteYear() { cDate d = Make(9); d.year = 2013; return d; }
    int ReadYear() { return Make(9).year; }
    cDate Default() { cDate d; return d; }
    bool IdDefault() { tID id; return id == tID_Invalid; }
    bool IdCopy() { tID id; tID other(id); tID third; third = other; return third == tID_Invalid; }
  )");
  ASSERT_NE(pModule, nullptr);
  // Week day and day of the year differ between the two dates, yet both == and opCmp treat them as
  // the same moment: neither field takes part in the comparison.
  EXPECT_EQ(Script().Call<int>(pModule, "int SameButWeekDay()"), 0);
  EXPECT_EQ(Script().Call<int>(pModule, "int EarlierCmp()"), -1);
  EXPECT_EQ(Script().Call<int>(pModule, "int LaterCmp()"), 1);
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool EarlierLess()"));
  // The earlier year has 59 seconds and the later one 0, so the result is -1 only if the year is
  // weighed before the seconds.
  EXPECT_EQ(Script().Call<int>(pModule, "int YearOrder()"), -1);
  EXPECT_EQ(Script().Call<int>(pModule, "int ReadYear()"), 2012);
  // Passes a whole date from script to C++. The fields the script set arrive in their places, and
  // week_day, which it left alone, is still 0.
  const cDate date = Script().Call<cDate>(pModule, "cDate WriteYear()");
  EXPECT_EQ(date.year, 2013);
  EXPECT_EQ(date.month, 2);
  EXPECT_EQ(date.month_day, 5);
  EXPECT_EQ(date.week_day, 0);
  EXPECT_EQ(date.seconds, 9);
  // A date nobody has filled in is all zeros in the fields checked here, even though 0 is not a
  // day of any month.
  const cDate dateDefault = Script().Call<cDate>(pModule, "cDate Default()");
  EXPECT_EQ(dateDefault.month_day, 0);
  EXPECT_EQ(dateDefault.year, 0);
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool IdDefault()"));
  // Goes through copy construction first and assignment second, so both must keep the default ID
  // intact.
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool IdCopy()"));
}

// IDs the engine made, handed to a script: a copy keeps every field, and each field takes part in
// equality. Date fields read back with their own width's sign and order dates as signed numbers.
TEST_F(MathTypesScriptApiTest, IdsCompareEveryFieldAndDateFieldsAreSigned) {
  asIScriptModule* pModule = Script().Build("ids", R"(
    tID gA; tID gB;
    bool Same() { return gA == gB; }
    bool CopyKeeps() { tID c(gA); tID d; d = c; return d == gA && c == gA && !(d == tID_Invalid); }
    tString Signs() {
      cDate d; d.week_day = -1; d.year = -5; d.month = -1;
      cDate e; e.year = -5;
      return "" + d.week_day + " " + d.year + " " + d.month + " " + d.opCmp(e) + " " + e.opCmp(d);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Returns the address of the global inside the module's own storage, so writing through it
  // changes what the next script call reads. The pointer is valid only while the module exists,
  // and the cast relies on the script variable being declared as tID.
  auto global = [&](const char* apName) {
    return static_cast<tID*>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName(apName)));
  };
  // The second to fourth rows each change a single field, so an equality that skipped one of them
  // would fail on exactly that row. The last row spells out tID_Invalid as the largest value of
  // every field.
  const struct {
    tID mA, mB;
    bool mbSame;
  } kCases[] = {
      {tID(3, 17, 40), tID(3, 17, 40), true},
      {tID(3, 17, 40), tID(4, 17, 40), false},  // the ID space alone differs
      {tID(3, 17, 40), tID(3, 18, 40), false},
      {tID(3, 17, 40), tID(3, 17, 41), false},
      {tID_Invalid, tID(255, 0xFFFFFFFFu, 0xFFFFFFFFu), true},
  };
  for (const auto& c : kCases) {
    *global("gA") = c.mA;
    *global("gB") = c.mB;
    EXPECT_EQ(Script().Call<bool>(pModule, "bool Same()"), c.mbSame) << c.mA.mlSpace << " " << c.mB.mlSpace;
  }
  *global("gA") = tID(5, 6, 7);
  // Starts from an ID that differs from tID_Invalid; otherwise a copy that did nothing and left
  // the default value would pass.
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool CopyKeeps()"));
  // month -1 sorts before month 0 when the years are equal.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Signs()"), "-1 -5 -1 -1 1");
}

TEST_F(MathTypesScriptApiTest, BoundingVolumesAreCountedAndAssignedByValue) {
  // Assigned() tells the two kinds of assignment apart: "a = b" copies the contents into the
  // object a refers to, while "@b = null" only lets go of a handle. The radius is read after b has
  // gone, so it must come from a's own copy.
  asIScriptModule* pModule = Script().Build("volumes", R"(
    cVector3f LocalMax() { cBoundingVolume bv(cVector3f(2, 4, 6)); return bv.GetLocalMax(); }
    cVector3f LocalMin() { cBoundingVolume bv(cVector3f(2, 4, 6)); return bv.GetLocalMin(); }
    cVector3f Size() { cBoundingVolume bv(cVector3f(2, 4, 6)); return bv.GetSize(); }
    cVector3f Moved() {
      cBoundingVolume bv(cVector3f(-1, -1, -1), cVector3f(1, 3, 1));
      cVector3f before = bv.GetWorldCenter();
      cVector3f size = bv.GetSize();
      bv.SetPosition(cVector3f(5, 0, 0));
      return bv.GetWorldCenter() - before + (bv.GetSize() - size);
    }
    cBoundingVolume@ gKept;
    float Assigned() {
      cBoundingVolume@ a = cBoundingVolume();
      cBoundingVolume@ b = cBoundingVolume(cVector3f(2, 4, 6));
      a = b;
      @b = null;
      @gKept = a;
      return a.GetRadius();
    }
    cVector3f KeptMax() { return gKept.GetLocalMax(); }
    void Drop() { @gKept = null; }
  )");
  ASSERT_NE(pModule, nullptr);
  // A volume built from one size vector is centred on its origin: size (2, 4, 6) reaches from (-1,
  // -2, -3) to (1, 2, 3).
  ExpectVector(Script().Call<cVector3f>(pModule, "cVector3f LocalMax()"), 1, 2, 3, "local max");
  ExpectVector(Script().Call<cVector3f>(pModule, "cVector3f LocalMin()"), -1, -2, -3, "local min");
  ExpectVector(Script().Call<cVector3f>(pModule, "cVector3f Size()"), 2, 4, 6, "size");
  // Adds the shift of the centre to the change in size. The position moves by (5, 0, 0) and the
  // size must not change, so the sum is the shift alone.
  ExpectVector(Script().Call<cVector3f>(pModule, "cVector3f Moved()"), 5, 0, 0, "moved");
  cBoundingVolume bv;
  bv.SetSize(cVector3f(2, 4, 6), true);
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Assigned()"), bv.GetRadius());
  // Must follow Assigned(), which stores the handle in gKept. That function's local handles are
  // gone by now, so the global one keeps the volume alive.
  ExpectVector(Script().Call<cVector3f>(pModule, "cVector3f KeptMax()"), 1, 2, 3, "kept");
  // Gives up the remaining handle to the volume while the module is still loaded, so the release
  // itself is part of the test.
  EXPECT_TRUE(Script().Run(pModule, "void Drop()"));
}

// The declarations that name the engine's enums: they register once the enum module has run,
// and give what the same calls give in C++.
TEST_F(MathTypesScriptApiTest, DeclarationsNamingEnumsGiveTheEnginesResults) {
  // Fatal and placed before Build: the snippet names these enums, and without them it would fail
  // to compile with a less direct message.
  for (const char* pEnum : {"eEasing", "eEulerRotationOrder", "eFrustumPlane", "eCollision", "eProjectionType"})
    ASSERT_NE(FindScriptEnum(pEnum), nullptr) << pEnum;
  asIScriptModule* pModule = Script().Build("enum_decls", R"(
    cFrustum@ Make() {
      cFrustum f;
      f.SetupPerspectiveProj(cMath_MatrixPerspectiveProjection(0.5f, 20, 1.0f, 1.5f, false), cMatrixf_Identity, 20,
                             0.5f, 1.0f, 1.5f, cVector3f(0, 0, 0));
      return f;
    }
    float Easing() { return cMath_Easing(eEasing_SineIn, 0.25f, 2, 6); }
    cQuaternion Euler() { return cMath_QuaternionEuler(cVector3f(0.3f, 0.2f, 0.1f), eEulerRotationOrder_ZYX); }
    cPlanef NearPlane() { return Make().GetPlane(eFrustumPlane_Near); }
    int Spheres() {
      cFrustum@ f = Make();
      return int(f.CollideSphere(cVector3f(0, 0, -5), 0.5f, 6)) * 100 + int(f.CollideSphere(cVector3f(0, 0, 50), 1, 6)) * 10 +
             int(f.CollideFustrumSphere(cVector3f(0, 0, -20), 1));
    }
    int Boxes() { return int(Make().CollideAABB(cVector3f(-1, -1, -6), cVector3f(1, 1, -4), 6)); }
    bool Perspective() { return Make().GetProjectionType() == eProjectionType_Perspective; }
  )");
  ASSERT_NE(pModule, nullptr);
  // Set up with the same arguments as the script's Make(), so the expected results come from the
  // engine itself instead of from copied numbers.
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 20, 1.0f, 1.5f, false), cMatrixf_Identity, 20,
                               0.5f, 1.0f, 1.5f, cVector3f(0, 0, 0));
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Easing()"), cMath::Easing(eEasing_SineIn, 0.25f, 2, 6));
  // Three different angles are used, so taking them in another axis order would not produce the
  // same quaternion.
  const cQuaternion qWant = cMath::QuaternionEuler(cVector3f(0.3f, 0.2f, 0.1f), eEulerRotationOrder_ZYX);
  const cQuaternion qGot = Script().Call<cQuaternion>(pModule, "cQuaternion Euler()");
  EXPECT_FLOAT_EQ(qGot.w, qWant.w);
  EXPECT_FLOAT_EQ(qGot.v.x, qWant.v.x);
  EXPECT_FLOAT_EQ(qGot.v.z, qWant.v.z);
  const cPlanef near = Script().Call<cPlanef>(pModule, "cPlanef NearPlane()");
  EXPECT_FLOAT_EQ(near.d, frustum.GetPlane(eFrustumPlane_Near).d);
  EXPECT_FLOAT_EQ(near.c, frustum.GetPlane(eFrustumPlane_Near).c);
  // Packs three collision answers into one number, one per decimal place, in the same way as the
  // script does. The first sphere sits in front of the camera, which looks along negative z; the
  // second is behind it; the third straddles the far plane at distance 20.
  const int lSpheres = frustum.CollideSphere(cVector3f(0, 0, -5), 0.5f, 6) * 100 +
                       frustum.CollideSphere(cVector3f(0, 0, 50), 1, 6) * 10 +
                       frustum.CollideFustrumSphere(cVector3f(0, 0, -20), 1);
  EXPECT_EQ(Script().Call<int>(pModule, "int Spheres()"), lSpheres);
  // Inside, outside and cut by the far plane: the three answers differ, so a wrong enum shows.
  EXPECT_EQ(lSpheres, eCollision_Inside * 100 + eCollision_Outside * 10 + eCollision_Intersect);
  // The box spans z from -6 to -4, in front of the camera, and goes through the box test instead
  // of the sphere test.
  EXPECT_EQ(Script().Call<int>(pModule, "int Boxes()"),
            frustum.CollideAABB(cVector3f(-1, -1, -6), cVector3f(1, 1, -4), 6));
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Perspective()"));
}

// The frustum scripts build matches one built in C++ with the same values.
TEST_F(MathTypesScriptApiTest, FrustumsMatchTheEnginesAndKeepTheirVolumesAlive) {
  // Make() returns a new frustum on each call, so expressions such as Make().GetVertex(7) work on
  // a temporary. KeepOrigin() relies on that: once it returns, nothing but the volume's handle
  // refers to the frustum.
  asIScriptModule* pModule = Script().Build("frustums", R"(
    cFrustum@ Make() {
      cFrustum f;
      f.SetupPerspectiveProj(cMath_MatrixPerspectiveProjection(0.5f, 20, 1.0f, 1.5f, false), cMatrixf_Identity, 20,
                             0.5f, 1.0f, 1.5f, cVector3f(0, 0, 0));
      return f;
    }
    cVector3f Vertex7() { return Make().GetVertex(7); }
    cVector3f VertexOutside() { return Make().GetVertex(8) + Make().GetVertex(-1); }
    float Far() { return Make().GetFarPlane() * 100 + Make().GetFOV() * 10 + Make().GetAspect(); }
    cVector3f gHit(9, 9, 9);
    bool LineThrough() { return Make().CheckLineIntersection(cVector3f(0, 0, 5), cVector3f(0, 0, -5), gHit); }
    cVector3f Hit() { return gHit; }
    bool LineMiss() { return Make().CheckLineIntersection(cVector3f(100, 0, 5), cVector3f(100, 0, -5), gHit); }
    bool Points() { cFrustum@ f = Make(); return f.CollidePoint(cVector3f(0, 0, -5)) && !f.CollidePoint(cVector3f(0, 0, 5)); }
    cBoundingVolume@ gOrigin;
    void KeepOrigin() { @gOrigin = Make().GetOriginBV(); }
    float OriginRadius() { return gOrigin.GetRadius(); }
    void DropOrigin() { @gOrigin = null; }
    float Assigned() {
      cFrustum@ a = cFrustum();
      const cBoundingVolume@ bv = a.GetBoundingVolume();
      cFrustum@ b = Make();
      a = b;
      @b = null;
      return a.GetFarPlane() + (bv is null ? 1 : 0);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 20, 1.0f, 1.5f, false), cMatrixf_Identity, 20,
                               0.5f, 1.0f, 1.5f, cVector3f(0, 0, 0));
  // 7 is the last valid corner index, since a frustum has eight corners counted from 0.
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Vertex7()"), frustum.GetVertex(7));
  {
    // Captures the log for this block alone, so that messages from the calls before and after are
    // not counted.
    test::cLogCapture log;
    EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f VertexOutside()"), cVector3f(0, 0, 0));
    // Indices 8 and -1 fall outside the range on either side. Each returns the zero vector and
    // logs one line, which makes two.
    EXPECT_EQ(log.CountContaining("no corner"), 2);
  }
  // Puts three properties into one number: far plane 20 * 100, field of view 1 * 10 and aspect
  // 1.5, together 2011.5. Exchanged setup arguments would change the sum.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Far()"), 2000.f + 10.f + 1.5f);
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Points()"));

  cVector3f vExpected;
  // Fatal, because vExpected would hold no hit point to compare with if the engine's own line
  // missed.
  ASSERT_TRUE(frustum.CheckLineIntersection(cVector3f(0, 0, 5), cVector3f(0, 0, -5), vExpected));
  // Runs before Hit() because it fills gHit, whose starting value (9, 9, 9) cannot be mistaken for
  // a result.
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool LineThrough()"));
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Hit()"), vExpected);
  EXPECT_FALSE(Script().Call<bool>(pModule, "bool LineMiss()"));
  // An output parameter starts as a fresh default value that the script's variable receives
  // after the call: a miss leaves the zero vector there, not the variable's former value.
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Hit()"), cVector3f(0, 0, 0));

  // The handle to the embedded volume keeps its frustum: under the address sanitizer a freed
  // frustum would show here.
  EXPECT_TRUE(Script().Run(pModule, "void KeepOrigin()"));
  // The only handle left is the one to the volume inside the frustum, so this read works only if
  // that handle keeps the whole frustum alive.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float OriginRadius()"), frustum.GetOriginBV().GetRadius());
  EXPECT_TRUE(Script().Run(pModule, "void DropOrigin()"));
  // A handle to a's own volume is held while a is overwritten from b. The far plane read
  // afterwards is the copied 20, and the handle is still set, so nothing is added to it.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Assigned()"), 20.f);
}

// The volume a frustum hands out as a const handle answers every read; a setter stays refused on it.
TEST_F(MathTypesScriptApiTest, AFrustumsConstVolumeAnswersItsReads) {
  // Radius() also stores the new frustum in gFrustum, which the other functions read. It has to be
  // the first one called, as they would otherwise use a null handle.
  asIScriptModule* pModule = Script().Build("const volume", R"(
    cFrustum@ gFrustum;
    cFrustum@ Make() {
      cFrustum f;
      f.SetupPerspectiveProj(cMath_MatrixPerspectiveProjection(0.5f, 20, 1.0f, 1.5f, false), cMatrixf_Identity, 20,
                             0.5f, 1.0f, 1.5f, cVector3f(0, 0, 0));
      return f;
    }
    float Radius() { @gFrustum = Make(); const cBoundingVolume@ bv = gFrustum.GetBoundingVolume(); return bv.GetRadius(); }
    cVector3f Max() { const cBoundingVolume@ bv = gFrustum.GetBoundingVolume(); return bv.GetMax(); }
    cVector3f Min() { const cBoundingVolume@ bv = gFrustum.GetBoundingVolume(); return bv.GetMin(); }
    cVector3f Size() { const cBoundingVolume@ bv = gFrustum.GetBoundingVolume(); return bv.GetSize(); }
    cVector3f Center() {
      const cBoundingVolume@ bv = gFrustum.GetBoundingVolume();
      return bv.GetWorldCenter() + bv.GetLocalCenter() * 0 + bv.GetPosition() * 0 + bv.GetLocalMax() * 0 +
             bv.GetLocalMin() * 0 + bv.GetTransform().GetTranslation() * 0;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 20, 1.0f, 1.5f, false), cMatrixf_Identity, 20,
                               0.5f, 1.0f, 1.5f, cVector3f(0, 0, 0));
  // Casting const away is permitted here because the frustum is itself a non-const local object.
  cBoundingVolume& bv = const_cast<cBoundingVolume&>(frustum.GetBoundingVolume());
  // Rules out an empty volume, for which the comparisons below could agree merely because both
  // sides are zero.
  EXPECT_GT(bv.GetRadius(), 0.f);
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Radius()"), bv.GetRadius());
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Max()"), bv.GetMax());
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Min()"), bv.GetMin());
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Size()"), bv.GetSize());
  // The terms multiplied by 0 do not change the result. They are there so that the remaining
  // getters also have to compile and run on a const handle.
  EXPECT_EQ(Script().Call<cVector3f>(pModule, "cVector3f Center()"), bv.GetWorldCenter());

  std::string sMessages;
  // Only compiled, so f never needs a frustum. The build must fail, and the message has to name
  // the setter, which excludes a failure for some other reason.
  EXPECT_EQ(Script().Build("const volume setter", R"(
    void Set(cFrustum@ f) { const cBoundingVolume@ bv = f.GetBoundingVolume(); bv.SetPosition(cVector3f(1, 2, 3)); }
  )", &sMessages), nullptr);
  EXPECT_NE(sMessages.find("SetPosition"), std::string::npos) << sMessages;
}

// Counting an embedded volume counts its frustum; a copied frustum's volumes count on the copy.
TEST(FrustumVolumeReferencesTest, EmbeddedVolumesCountOnTheirFrustum) {
  cFrustum* pFrustum = new cFrustum();
  cBoundingVolume* pOrigin = const_cast<cBoundingVolume*>(&pFrustum->GetOriginBV());
  // A new frustum starts at a count of 1. AddRef on its embedded volume raises the frustum's count
  // to 2, while the volume's own count stays at 1.
  pOrigin->AddRef();
  EXPECT_EQ(pFrustum->GetRefCount(), 2);
  EXPECT_EQ(pOrigin->GetRefCount(), 1);
  // The copy starts with its own count of 1 instead of taking over the 2 of its source. Its
  // volumes must refer to the copy, otherwise the next AddRef would raise the wrong frustum's
  // count.
  cFrustum* pCopy = new cFrustum(*pFrustum);
  const_cast<cBoundingVolume*>(&pCopy->GetBoundingVolume())->AddRef();
  EXPECT_EQ(pCopy->GetRefCount(), 2);
  EXPECT_EQ(pFrustum->GetRefCount(), 2);
  // A volume copied out on its own no longer belongs to a frustum, so it counts on itself, 1 + 1 =
  // 2, and the frustum's count stays as it was.
  cBoundingVolume copied(pFrustum->GetOriginBV());
  copied.AddRef();
  EXPECT_EQ(copied.GetRefCount(), 2);
  EXPECT_EQ(pFrustum->GetRefCount(), 2);
  // Takes the frustum from 2 to 1. The reference taken through the volume still holds it, so
  // pOrigin may be used on the next line.
  pFrustum->Release();
  pOrigin->Release();  // the last reference: deletes the frustum
  // Two releases match the two references, one from new and one taken through the volume. Both sit
  // in the same counter, so both can be given back through the frustum, and the second deletes it.
  pCopy->Release();
  pCopy->Release();
}

}  // namespace
}  // namespace vyke
