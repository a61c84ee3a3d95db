// The script API's value types, cMath and cString functions called by a script with fuzzed
// numbers and texts: the input's first 24 bytes are three floats, two ints and a float; the rest,
// split at its first zero byte, are two texts. Every call must return or stop its script with an
// exception, never crash the program.

#include <angelscript.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;
using namespace AngelScript;

namespace {

cLowLevelScriptAS* gpScript = nullptr;
asIScriptModule* gpModule = nullptr;
asIScriptContext* gpContext = nullptr;

const char* const kCode = R"(
float gA, gB, gC, gD; int gI, gJ; tString gS, gT;
void Vectors() {
  cVector3f v(gA, gB, gC); v.Normalize(); v.GetElement(uint64(gI)); v.SetElement(uint64(gJ), gD);
  cVector2l l(gI, gJ); l.SqrLength(); if (gJ != 0 && !(gI == -2147483647 - 1 && gJ == -1)) l /= gJ;
  cVector4f w(gA, gB, gC, gD); w /= gD; w.Length();
  cMatrixf m(gA, gB, gC, gD, gB, gC, gD, gA, gC, gD, gA, gB, gD, gA, gB, gC);
  m.GetElement(uint64(gI), uint64(gJ)); cMath_MatrixInverse(m); cMath_MatrixToEulerAngles(m);
  cQuaternion q(gA, gB, gC, gD); q.Normalize(); cMath_QuaternionSlerp(gD, q, cQuaternion(gC, gB, gA, gD), true);
  cPlanef p(cVector3f(gA, 0, 0), cVector3f(0, gB, 0), cVector3f(0, 0, gC)); p.Normalize();
  cColor c(gA, gB, gC, gD); c.ToLinearSpace(gD, true); c.ToSRGB(false); c / gD;
  cBoundingVolume bv(cVector3f(gA, gB, gC)); bv.SetPosition(cVector3f(gD)); bv.GetWorldCenter();
  cFrustum f; f.GetVertex(gI); f.CollidePoint(cVector3f(gA, gB, gC)); f.CheckSphereNearPlaneIntersection(cVector3f(gA), gB);
}
void Math() {
  cMath_RoundFloatToDecimals(gA, gI); cMath_Log2ToInt(gI); cMath_Pow2(gI % 40); cMath_Wrap(gA, gB, gC);
  cMath_Modulus(gA, gB); cMath_GetAngleDistance(gA, gB, gC); cMath_TurnAngle(gA, gB, gC, gD);
  cMath_InterpolateHermite(gA, gB, gC, gD, gA, gB, gC); cMath_RoundToInt(cVector3f(gA, gB, gC));
  int flags; cMath_SetBitFlag(flags, gI, gJ > 0); cMath_GetBitFlag(gI, gJ);
  float t1, t2; cVector3f p1, p2;
  cMath_CheckSphereLineIntersection(cVector3f(gA), gB, cVector3f(gC), cVector3f(gD), t1, p1, t2, p2);
  cMath_Vector3ClampLength(cVector3f(gA, gB, gC), gD, gA); cMath_Vector2Normalize(cVector2f(gA, gB));
  cMath_HexToRGB(gS); cMath_RGBToHex(cColor(gA, gB, gC, gD)); cMath_HSBToRGB(cVector3f(gA, gB, gC));
  cMath_MatrixPerspectiveProjection(gA, gB, gC, gD, gI > 0);
}
void Strings() {
  cString_Sub(gS, gI, gJ); cString_ToString(gA, gI % 64, gJ > 0); cString_ToString(gI, gJ % 64);
  cString_ToStringW(gA, gI % 64, gJ > 0); cString_ToInt(gS, gI); cString_ToFloat(gS, gA);
  cString_ToVector3f(gS, cVector3f_Zero); cString_ToMatrixf(gS, cMatrixf_Identity); cString_ToColor(gS, cColor_Red);
  cString_ReplaceStringTo(gS, gT, gS); cString_ReplaceCharTo(gS, gT, gS); cString_GetLastStringPos(gS, gT);
  cString_CountCharsInString(gS, gT); cString_GetNumericSuffixFloat(gS); cString_SetFileExt(gS, gT);
  cString_GetFilePathTopFolder(gS); cString_To8Char(cString_To16Char(gS)); cString_Get16BitFromArray(gS);
  array<tString> parts; cString_GetStringVec(gS, parts, gT); cString_CheckWildcardStrings(gS, gT, parts);
  array<float> floats; cString_GetFloatVec(gS, floats, gT); array<int> ints; cString_GetIntVec(gS, ints, gT);
  tString s = gS + gA + gI + cVector3f(gA) + cDate() + tID_Invalid; s.resize(uint64(gJ) % 4096);
  tWString w = gT; w += gB; if (s.length() > uint64(gI)) s[uint(gI)];
  s[uint(gJ)];
}
)";

void SetGlobal(const char* apName, const void* apValue, size_t alSize) {
  const int lIndex = gpModule->GetGlobalVarIndexByName(apName);
  if (lIndex >= 0) std::memcpy(gpModule->GetAddressOfGlobalVar(static_cast<asUINT>(lIndex)), apValue, alSize);
}

void SetText(const char* apName, const uint8_t* apData, size_t alSize) {
  const int lIndex = gpModule->GetGlobalVarIndexByName(apName);
  if (lIndex < 0) return;
  *static_cast<tString*>(gpModule->GetAddressOfGlobalVar(static_cast<asUINT>(lIndex))) =
      tString(reinterpret_cast<const char*>(apData), alSize);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpScript = new cLowLevelScriptAS();
  gpScript->RegisterScriptApi(nullptr);
  gpModule = gpScript->GetScriptEngine()->GetModule("fuzz_values", asGM_ALWAYS_CREATE);
  gpModule->AddScriptSection("fuzz_values", kCode);
  if (gpModule->Build() < 0) {
    std::fprintf(stderr, "the value-API script does not build:\n%s", gpScript->GetMessageBuffer().c_str());
    __builtin_trap();
  }
  gpContext = gpScript->GetScriptEngine()->CreateContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  if (alSize < 24) return 0;
  const char* const kFloats[] = {"gA", "gB", "gC"};
  for (int i = 0; i < 3; ++i) SetGlobal(kFloats[i], apData + 4 * i, 4);
  SetGlobal("gI", apData + 12, 4);
  SetGlobal("gJ", apData + 16, 4);
  SetGlobal("gD", apData + 20, 4);
  const uint8_t* pText = apData + 24;
  const size_t lTextSize = alSize - 24;
  const uint8_t* pZero = static_cast<const uint8_t*>(std::memchr(pText, 0, lTextSize));
  const size_t lFirst = pZero ? static_cast<size_t>(pZero - pText) : lTextSize;
  SetText("gS", pText, lFirst);
  SetText("gT", pZero ? pZero + 1 : pText, pZero ? lTextSize - lFirst - 1 : 0);
  for (const char* pDecl : {"void Vectors()", "void Math()", "void Strings()"}) {
    gpContext->Prepare(gpModule->GetFunctionByDecl(pDecl));
    gpContext->Execute();
    // Frees what a script stopped by an exception still holds.
    gpContext->Unprepare();
  }
  return 0;
}
