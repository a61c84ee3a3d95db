/*
 * Sends sample values of the engine's value types from a script into a native function and back,
 * and compares both ends with the originals. Check does the work for one type: it registers two
 * script globals and an echo function, builds a script that calls it, and runs that. The static
 * members of cEcho are shared state, being both the storage behind the script globals and the
 * record of the last native call. The Same overloads decide equality, and a separate test covers
 * the matrix argument that has to be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/system/Date.h"
#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/String.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke {
namespace {

using namespace AngelScript;

// A native function between scalars, so that a value passed in the wrong registers or slots
// shifts the neighbours too: it keeps what it got and returns the by-value argument.
template <class T>
struct cEcho {
  // The script engine is given the addresses of gA and gB, so they are static and outlive the call
  // that registers them. Being members of a template, they exist once per T, and two types never
  // overwrite each other's values.
  static inline T gA{};
  static inline T gB{};
  static inline T gGotValue{};
  static inline T gGotRef{};
  static inline int glGotInt = 0;
  static inline float gfGotFloat = 0;
  static T Echo(int alPad, T aValue, float afPad, const T& aRef) {
    glGotInt = alPad;
    gGotValue = aValue;
    gfGotFloat = afPad;
    gGotRef = aRef;
    return aValue;
  }
  // Only the reference crosses the library here; the copy into the by-value parameter of Echo is
  // made by the C++ compiler. The records are filled the same way, so Check needs no second set of
  // comparisons.
  static T EchoRef(int alPad, const T& aValue, float afPad, const T& aRef) { return Echo(alPad, aValue, afPad, aRef); }
};

// Overload resolution prefers this plain function, then the cRect2 template, and falls back to
// operator== for the other types.
bool Same(const cDate& a, const cDate& b) {
  return a.seconds == b.seconds && a.minutes == b.minutes && a.hours == b.hours && a.month_day == b.month_day &&
         a.month == b.month && a.year == b.year && a.week_day == b.week_day && a.year_day == b.year_day;
}
template <class S>
bool Same(const cRect2<S>& a, const cRect2<S>& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
template <class T>
bool Same(const T& a, const T& b) {
  return a == b;
}

// The fixed fields are nonzero and differ from one another, so a lost or swapped field shows in
// the comparison. The day of the year, 300, would not survive being cut to one byte. The fields
// need not form a real calendar date.
cDate MakeDate(int alSecond, int alYear) {
  cDate date;
  date.seconds = static_cast<uint8_t>(alSecond);
  date.minutes = 7;
  date.hours = 14;
  date.month_day = 5;
  date.month = 2;
  date.year = static_cast<uint16_t>(alYear);
  date.week_day = 3;
  date.year_day = 300;
  return date;
}

class ValueTypeCallsScriptApiTest : public ::testing::Test {
 protected:
  // abByValue false: the first argument is "&in" too (types the library can't pass by value).
  template <class T>
  void Check(const char* apType, const T& aA, const T& aB, bool abByValue = true) {
    // The ASSERT macros return from Check alone, so a type that fails does not keep the following
    // types from running; the trace names the type in the failure.
    SCOPED_TRACE(apType);
    const std::string sType = apType;
    cEcho<T>::gA = aA;
    cEcho<T>::gB = aB;
    asIScriptEngine* pEngine = mEngine.Engine();
    // One engine serves all Check calls of a test, so the type is part of the global's name, as in
    // "cVector2f gA_cVector2f". Checking the same type twice in a test would register a taken name
    // and fail.
    ASSERT_GE(pEngine->RegisterGlobalProperty((sType + " gA_" + sType).c_str(), &cEcho<T>::gA), 0);
    ASSERT_GE(pEngine->RegisterGlobalProperty((sType + " gB_" + sType).c_str(), &cEcho<T>::gB), 0);
    // For cMatrixf this gives "const cMatrixf &in". The function pointer below is chosen by the
    // same flag, because declaration and native signature must agree.
    const std::string sFirst = abByValue ? sType : "const " + sType + " &in";
    ASSERT_GE(pEngine->RegisterGlobalFunction(
                  (sType + " Echo_" + sType + "(int, " + sFirst + ", float, const " + sType + " &in)").c_str(),
                  abByValue ? asFUNCTION(cEcho<T>::Echo) : asFUNCTION(cEcho<T>::EchoRef), asCALL_CDECL),
              0);
    // Run passes a script local by value and returns the result through another local, while the
    // script's Same passes the global directly and stores the result in gB.
    const std::string sCode = sType + " Run() { " + sType + " a = gA_" + sType + "; " + sType + " r = Echo_" + sType +
                              "(11, a, 2.5f, gB_" + sType + "); return r; }\n" + "bool Same() { " + sType +
                              " r = Echo_" + sType + "(11, gA_" + sType + ", 2.5f, gB_" + sType + "); gB_" + sType +
                              " = r; return true; }\n";
    asIScriptModule* pModule = mEngine.Build(("calls_" + sType).c_str(), sCode);
    ASSERT_NE(pModule, nullptr);
    // Run has to come before the script's Same, which overwrites gB: afterwards a reference to gB
    // would no longer deliver aB.
    const T result = mEngine.Call<T>(pModule, (sType + " Run()").c_str());
    EXPECT_TRUE(Same(result, aA)) << "returned value";
    EXPECT_TRUE(Same(cEcho<T>::gGotValue, aA)) << "by value";
    EXPECT_TRUE(Same(cEcho<T>::gGotRef, aB)) << "by &in";
    EXPECT_EQ(cEcho<T>::glGotInt, 11);
    EXPECT_EQ(cEcho<T>::gfGotFloat, 2.5f);
    // The returned value assigned back into a script-visible engine variable.
    EXPECT_TRUE(mEngine.Call<bool>(pModule, "bool Same()"));
    // For cVector2f, gB started as (3, 4) and must now be (1.5, -2).
    EXPECT_TRUE(Same(cEcho<T>::gB, aA)) << "assigned result";
  }

  test::cScriptApiTestEngine mEngine;
};

TEST_F(ValueTypeCallsScriptApiTest, EveryValueTypePassesByValueByReferenceAndAsAResult) {
  Check<cVector2f>("cVector2f", cVector2f(1.5f, -2), cVector2f(3, 4));
  Check<cVector2l>("cVector2l", cVector2l(-7, 8), cVector2l(9, -10));
  Check<cVector3f>("cVector3f", cVector3f(1, 2, 3), cVector3f(-4, 5.5f, 6));
  Check<cVector3l>("cVector3l", cVector3l(1, -2, 3), cVector3l(4, 5, -6));
  Check<cVector4f>("cVector4f", cVector4f(1, 2, 3, 4), cVector4f(5, 6, 7, 8));
  Check<cMatrixf>("cMatrixf", cMatrixf(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), cMatrixf_Identity,
                  false);
  Check<cQuaternion>("cQuaternion", cQuaternion(1, 2, 3, 4), cQuaternion(-1, -2, -3, -4));
  Check<cRect2f>("cRect2f", cRect2f(1, 2, 3, 4), cRect2f(5, 6, 7, 8));
  Check<cRect2l>("cRect2l", cRect2l(-1, 2, 3, 4), cRect2l(5, 6, -7, 8));
  Check<cPlanef>("cPlanef", cPlanef(0, 1, 0, -2), cPlanef(1, 0, 0, 3));
  Check<cColor>("cColor", cColor(0.1f, 0.2f, 0.3f, 0.4f), cColor(1, 0, 1, 0));
  Check<cDate>("cDate", MakeDate(9, 2012), MakeDate(59, 1999));
  Check<tID>("tID", tID(3, 7, 9), tID(200, 0xFFFFFFF0u, 1));
  Check<tString>("tString", tString("a value longer than the small-string buffer of the library"), tString("b"));
  // The empty string is the reference argument first and is then overwritten with the long one.
  Check<tWString>("tWString", cString::To16Char("wide value, also longer than a small buffer"), tWString());
}

// A matrix is too large for the registers the library would pass it in: a native function taking
// one by value is refused with a message instead of getting wrong values.
TEST_F(ValueTypeCallsScriptApiTest, AMatrixByValueArgumentIsRefused) {
  mEngine.Script().GetMessageBuffer().clear();
  // The function only lends its address, as nothing here runs it; the declaration is what gets
  // judged.
  const int lResult = mEngine.Engine()->RegisterGlobalFunction("float TakeMatrix(cMatrixf)",
                                                               asFUNCTION(cEcho<float>::Echo), asCALL_CDECL);
  // A negative result is already the refusal, and the test then passes without building a script.
  if (lResult >= 0) {
    // Some library builds only refuse it when a script is built against it.
    std::string sMessages;
    EXPECT_EQ(mEngine.Build("matrix_by_value", "float F() { return TakeMatrix(cMatrixf()); }", &sMessages), nullptr);
    EXPECT_NE(sMessages.find("by value"), std::string::npos) << sMessages;
  }
}

}  // namespace
}  // namespace vyke
