// The script API's value types, cMath and cString functions, and the script, input, system, log
// and noise functions of the engine's modules, called by a script with fuzzed numbers, indices
// and texts: the input's first 24 bytes are three floats, two ints and a float; the rest,
// split at its first zero byte, are two texts. Every call must return or stop its script with an
// exception, never crash the program.

#include <angelscript.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/script/Script.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/Generate.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/FakeInput.h"

using namespace vyke;
using namespace AngelScript;

namespace {

// Runs one fixed script again and again over fuzzed globals. LLVMFuzzerInitialize sets up the
// engine objects, compiles kCode into a module and makes one context; each long enough input then
// overwrites the script's global variables in place and runs four of its functions. These pointers
// are set once and kept until the process ends, and the input function does not reset what the
// script stored through the cScript calls, so such values can still be there for a later input.
cLowLevelScriptAS* gpScript = nullptr;
cScript* gpScriptModule = nullptr;
test::cFakeLowLevelInput* gpLowLevelInput = nullptr;
cInput* gpInput = nullptr;
cGenerate* gpGenerate = nullptr;
asIScriptModule* gpModule = nullptr;
asIScriptContext* gpContext = nullptr;

// The global names here must match the strings passed to SetGlobal and SetText. The guard in
// Vectors skips integer division by zero and of the lowest int by -1, which have no int result. A
// remainder narrows counts but keeps the sign: gI % 64 runs from -63 to 63, so negative counts
// still reach the API, while uint64(gJ) % 4096 caps the resize at 4095.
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
void Modules() {
  cScript_SetGlobalVarVector3f(gS, cVector3f(gA, gB, gC)); cScript_GetGlobalVarMatrix(gS); cScript_GetGlobalVarID(gT);
  cScript_SetGlobalVarString(gT, gS); cScript_GetGlobalVarColor(gT); cScript_GetGlobalVarVector4f(gS);
  cScript_GetGlobalVarVector2f(gT); cScript_GetGlobalVarFloat(gS); cScript_GetGlobalVarBool(gT);
  cScript_SetGlobalArgColor(gI % 2000, cColor(gA)); cScript_GetGlobalArgMatrix(gJ); cScript_GetGlobalArgID(gI);
  cScript_SetGlobalArgString(gJ % 2000, gT); cScript_GetGlobalArgVector3f(gJ); cScript_SetGlobalArgID(gI % 2000, tID_Invalid);
  cScript_SetGlobalReturnString(gS); cScript_GetGlobalReturnVector2f(); cScript_GetGlobalReturnID();
  cScript_GetGlobalReturnMatrix(); cScript_RunGlobalFunc(gS, gT, gS);
  cInput_IsTriggered(gS); cInput_IsTriggered(gI); cInput_GetAction(gJ); cInput_DoubleTriggered(gT, gA);
  cAction@ a = cInput_GetAction("Fuzz"); iSubAction@ sub = a.GetSubAction(gI); a.GetSubAction(gJ);
  if (cInput_CreateAction(gS, gI) !is null) cInput_DestroyAction(cInput_GetAction(gS));
  Log(gS); LogNewLine(gT); Warning(uint(gI), gJ, gS); Error(gT, uint(gJ));
  cSystem_FileExists(cString_To16Char(gS)); array<tWString> names;
  cSystem_FindFilesInDir(names, cString_To16Char(gS), cString_To16Char(gT), gI > 0);
  cSystem_FindFoldersInDir(names, cString_To16Char(gT), gI > 0, gJ > 0); cSystem_CreateFolder(cString_To16Char(gS));
  cSystem_RemoveFolder(cString_To16Char(gT), true, true); cSystem_RemoveFile(cString_To16Char(gS));
  cFractalNoiseParams p; p.mlNumOfOctaves = gI % 64; p.mfOctaveMul = gA; p.mfStartFrequency = gB;
  cGenerate_FractalNoise3D(cVector3f(gA, gB, gC), p); cGenerate_GetNoisePerlin3D(cVector3f(gA, gB, gC));
  cGenerate_GetNoiseCubic2D(cVector2f(gD, gA)); cGenerate_GetNoiseCosine1D(gB);
}
)";

// Copies raw bytes over a script variable, so a float can become any bit pattern, NaN and infinity
// included. alSize must be the variable's own size, 4 for the floats and ints used here. A name
// the module lacks is skipped without a message.
void SetGlobal(const char* apName, const void* apValue, size_t alSize) {
  const int lIndex = gpModule->GetGlobalVarIndexByName(apName);
  if (lIndex >= 0) std::memcpy(gpModule->GetAddressOfGlobalVar(static_cast<asUINT>(lIndex)), apValue, alSize);
}

// Assigns to the string object that lives in the script module instead of copying bytes over it,
// since the object manages its own storage. The length is passed along, so a text may hold zero
// bytes.
void SetText(const char* apName, const uint8_t* apData, size_t alSize) {
  const int lIndex = gpModule->GetGlobalVarIndexByName(apName);
  if (lIndex < 0) return;
  *static_cast<tString*>(gpModule->GetAddressOfGlobalVar(static_cast<asUINT>(lIndex))) =
      tString(reinterpret_cast<const char*>(apData), alSize);
}

}  // namespace

// The order is fixed by what the script needs: the input and noise objects first, then the engine
// modules, then cScript, and the build last, because it resolves the calls in kCode against the
// registered API.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpScript = new cLowLevelScriptAS();
  gpLowLevelInput = new test::cFakeLowLevelInput();
  gpInput = new cInput(gpLowLevelInput);
  // The script looks this action up by name and calls GetSubAction on it; the name must stay the
  // same as in Modules.
  gpInput->CreateAction("Fuzz", 1)->AddKey(eKey_Space);
  gpGenerate = new cGenerate();
  cEngineScriptModules modules;
  modules.mpInput = gpInput;
  modules.mpGenerate = gpGenerate;
  SetEngineScriptModules(modules);
  // The script module registers the API and is the store of the cScript functions.
  gpScriptModule = new cScript(gpScript, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, 1);
  gpScriptModule->Init(nullptr);
  // The flag asks for a fresh module under this name, replacing one that already has it.
  gpModule = gpScript->GetScriptEngine()->GetModule("fuzz_values", asGM_ALWAYS_CREATE);
  gpModule->AddScriptSection("fuzz_values", kCode);
  // Build returns a negative number on an error. Stopping here with the compiler's messages shows
  // a mismatch between kCode and the API at once; without a built module there would be no
  // functions to prepare later.
  if (gpModule->Build() < 0) {
    std::fprintf(stderr, "the value-API script does not build:\n%s", gpScript->GetMessageBuffer().c_str());
    __builtin_trap();
  }
  gpContext = gpScript->GetScriptEngine()->CreateContext();
  return 0;
}

// Reads a fixed layout: bytes 0 to 11 are gA, gB and gC, 12 to 15 gI, 16 to 19 gJ, 20 to 23 gD,
// and the texts start at 24. WriteScriptSeeds in the seed maker fills the same offsets, so the two
// have to change together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::RunSignalHandlersOnOwnStack();
  // Exactly 24 bytes pass and give two empty texts; fewer could not fill the six numbers, and
  // alSize - 24 below would wrap around.
  if (alSize < 24) return 0;
  const char* const kFloats[] = {"gA", "gB", "gC"};
  for (int i = 0; i < 3; ++i) SetGlobal(kFloats[i], apData + 4 * i, 4);
  SetGlobal("gI", apData + 12, 4);
  SetGlobal("gJ", apData + 16, 4);
  SetGlobal("gD", apData + 20, 4);
  const uint8_t* pText = apData + 24;
  const size_t lTextSize = alSize - 24;
  const uint8_t* pZero = static_cast<const uint8_t*>(std::memchr(pText, 0, lTextSize));
  // A tail of "ab", a zero byte and "cde" has six bytes: the zero is at 2, so gS is "ab" and gT
  // gets 6 - 2 - 1 = 3 bytes, "cde".
  const size_t lFirst = pZero ? static_cast<size_t>(pZero - pText) : lTextSize;
  SetText("gS", pText, lFirst);
  // Without a zero byte gT becomes empty; pText then just serves as a valid pointer for a length
  // of zero.
  SetText("gT", pZero ? pZero + 1 : pText, pZero ? lTextSize - lFirst - 1 : 0);
  for (const char* pDecl : {"void Vectors()", "void Math()", "void Strings()", "void Modules()"}) {
    // The results of Prepare and Execute are not looked at: a script stopped by an exception is an
    // accepted outcome, and the next function still runs.
    gpContext->Prepare(gpModule->GetFunctionByDecl(pDecl));
    gpContext->Execute();
    // Frees what a script stopped by an exception still holds.
    gpContext->Unprepare();
  }
  return 0;
}
