#include "engine/script/ScriptModuleFunctions.h"

#include <atomic>
#include <cstdio>

#include "engine/script/Script.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/ScriptVar.h"
#include "engine/system/Color.h"
#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Set by the module's own thread before scripts run and read by the scripts' calls.
std::atomic<cScript*> gpScript{nullptr};

const tString& EmptyText() {
  static const tString sEmpty;
  return sEmpty;
}

tString BoolText(bool abX) { return abX ? "1" : "0"; }
tString IntText(int alX) { return cString::ToString(alX, 0); }
tString FloatText(float afX) { return cString::ToString(afX, -1, false); }
bool TextBool(const tString& asText) { return asText == "1"; }
int TextInt(const tString& asText) { return cString::ToInt(asText.c_str(), 0); }
float TextFloat(const tString& asText) { return cString::ToFloat(asText.c_str(), 0); }

tString IDText(const tID& aX) { return cString::ToString(aX); }
tString Vector2Text(const cVector2f& avX) {
  char vBuffer[512];
  std::snprintf(vBuffer, sizeof(vBuffer), "%g %g", static_cast<double>(avX.x), static_cast<double>(avX.y));
  return vBuffer;
}
tString Vector3Text(const cVector3f& avX) {
  char vBuffer[512];
  std::snprintf(vBuffer, sizeof(vBuffer), "%g %g %g", static_cast<double>(avX.x), static_cast<double>(avX.y),
                static_cast<double>(avX.z));
  return vBuffer;
}
tString Vector4Text(const cVector4f& avX) {
  char vBuffer[512];
  std::snprintf(vBuffer, sizeof(vBuffer), "%g %g %g %g", static_cast<double>(avX.x), static_cast<double>(avX.y),
                static_cast<double>(avX.z), static_cast<double>(avX.w));
  return vBuffer;
}
// Sixteen numbers in storage order, row by row.
tString MatrixText(const cMatrixf& a_mtxX) {
  tString sText;
  for (int i = 0; i < 16; ++i) {
    char vBuffer[64];
    std::snprintf(vBuffer, sizeof(vBuffer), i == 0 ? "%g" : " %g", static_cast<double>(a_mtxX.m[i / 4][i % 4]));
    sText += vBuffer;
  }
  return sText;
}
tString ColorText(const cColor& aX) { return aX.ToString(); }
tID TextID(const tString& asText) { return cString::ToID(asText.c_str(), tID_Invalid); }
cVector2f TextVector2(const tString& asText) { return cString::ToVector2f(asText.c_str(), cVector2f(0, 0)); }
cVector3f TextVector3(const tString& asText) { return cString::ToVector3f(asText.c_str(), cVector3f(0, 0, 0)); }
cVector4f TextVector4(const tString& asText) { return cString::ToVector4f(asText.c_str(), cVector4f(0, 0, 0, 0)); }
cMatrixf TextMatrix(const tString& asText) { return cString::ToMatrixf(asText.c_str(), cMatrixf_Identity); }
cColor TextColor(const tString& asText) { return cString::ToColor(asText.c_str(), cColor(0, 0, 0, 0)); }

// ---- Global variables ----
void SetVar(const tString& asName, const tString& asText) {
  if (cScript* pScript = gpScript.load()) pScript->CreateGlobalVar(asName)->msValue = asText;
}
// Null when the variable is missing; a getter never creates one.
const tString* VarText(const tString& asName) {
  cScript* pScript = gpScript.load();
  cScriptVar* pVar = pScript ? pScript->GetGlobalVar(asName) : nullptr;
  return pVar ? &pVar->msValue : nullptr;
}

void SetGlobalVarString(const tString& asName, const tString& asVar) { SetVar(asName, asVar); }
void SetGlobalVarBool(const tString& asName, bool abX) { SetVar(asName, BoolText(abX)); }
void SetGlobalVarInt(const tString& asName, int alX) { SetVar(asName, IntText(alX)); }
void SetGlobalVarFloat(const tString& asName, float afX) { SetVar(asName, FloatText(afX)); }
tString GetGlobalVarString(const tString& asName) {
  const tString* pText = VarText(asName);
  return pText ? *pText : tString();
}
bool GetGlobalVarBool(const tString& asName) {
  const tString* pText = VarText(asName);
  return pText ? TextBool(*pText) : false;
}
int GetGlobalVarInt(const tString& asName) {
  const tString* pText = VarText(asName);
  return pText ? TextInt(*pText) : 0;
}
float GetGlobalVarFloat(const tString& asName) {
  const tString* pText = VarText(asName);
  return pText ? TextFloat(*pText) : 0;
}

// ---- Global arguments ----
void SetArg(int alIdx, const tString& asText) {
  if (cScript* pScript = gpScript.load()) pScript->SetGlobalArg(alIdx, asText);
}
const tString& ArgText(int alIdx) {
  cScript* pScript = gpScript.load();
  return pScript ? pScript->GetGlobalArg(alIdx) : EmptyText();
}

void SetGlobalArgString(int alIdx, const tString& asVar) { SetArg(alIdx, asVar); }
void SetGlobalArgBool(int alIdx, bool abX) { SetArg(alIdx, BoolText(abX)); }
void SetGlobalArgInt(int alIdx, int alX) { SetArg(alIdx, IntText(alX)); }
void SetGlobalArgFloat(int alIdx, float afX) { SetArg(alIdx, FloatText(afX)); }
tString GetGlobalArgString(int alIdx) { return ArgText(alIdx); }
bool GetGlobalArgBool(int alIdx) { return TextBool(ArgText(alIdx)); }
int GetGlobalArgInt(int alIdx) { return TextInt(ArgText(alIdx)); }
float GetGlobalArgFloat(int alIdx) { return TextFloat(ArgText(alIdx)); }

// ---- Global return value ----
void SetReturn(const tString& asText) {
  if (cScript* pScript = gpScript.load()) pScript->SetGlobalReturn(asText);
}
const tString& ReturnText() {
  cScript* pScript = gpScript.load();
  return pScript ? pScript->GetGlobalReturn() : EmptyText();
}

void SetGlobalReturnString(const tString& asVar) { SetReturn(asVar); }
void SetGlobalReturnBool(bool abX) { SetReturn(BoolText(abX)); }
void SetGlobalReturnInt(int alX) { SetReturn(IntText(alX)); }
void SetGlobalReturnFloat(float afX) { SetReturn(FloatText(afX)); }
const tString& GetGlobalReturnString() { return ReturnText(); }
bool GetGlobalReturnBool() { return TextBool(ReturnText()); }
int GetGlobalReturnInt() { return TextInt(ReturnText()); }
float GetGlobalReturnFloat() { return TextFloat(ReturnText()); }

// The value forms passed by reference (tID, vectors, matrix, colour): each setter converts with
// ToText, each getter parses with FromText; a missing variable reads as the empty text, which
// every parser turns into its default.
template <class T, tString (*ToText)(const T&), T (*FromText)(const tString&)>
struct tValueForm {
  static void SetGlobalVar(const tString& asName, const T& aX) { SetVar(asName, ToText(aX)); }
  static T GetGlobalVar(const tString& asName) {
    const tString* pText = VarText(asName);
    return FromText(pText ? *pText : EmptyText());
  }
  static void SetGlobalArg(int alIdx, const T& aX) { SetArg(alIdx, ToText(aX)); }
  static T GetGlobalArg(int alIdx) { return FromText(ArgText(alIdx)); }
  static void SetGlobalReturn(const T& aX) { SetReturn(ToText(aX)); }
  static T GetGlobalReturn() { return FromText(ReturnText()); }
};
using tIDForm = tValueForm<tID, &IDText, &TextID>;
using tVector2Form = tValueForm<cVector2f, &Vector2Text, &TextVector2>;
using tVector3Form = tValueForm<cVector3f, &Vector3Text, &TextVector3>;
using tVector4Form = tValueForm<cVector4f, &Vector4Text, &TextVector4>;
using tMatrixForm = tValueForm<cMatrixf, &MatrixText, &TextMatrix>;
using tColorForm = tValueForm<cColor, &ColorText, &TextColor>;

// tID travels by value.
void SetGlobalVarID(const tString& asName, tID alX) { tIDForm::SetGlobalVar(asName, alX); }
void SetGlobalArgID(int alIdx, tID alX) { tIDForm::SetGlobalArg(alIdx, alX); }
void SetGlobalReturnID(tID alX) { tIDForm::SetGlobalReturn(alX); }

bool RunGlobalFunc(const tString& asObjName, const tString& asClassName, const tString& asFuncName) {
  cScript* pScript = gpScript.load();
  return pScript ? pScript->RunGlobalFunc(asObjName, asClassName, asFuncName) : false;
}

}  // namespace

void SetScriptModuleOfScripts(cScript* apScript) { gpScript.store(apScript); }
cScript* GetScriptModuleOfScripts() { return gpScript.load(); }

void RegisterScriptModuleFunctions(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  SetGlobalFunctionPrefix("cScript");

  RegisterGlobalFunction("void SetGlobalVarString(const tString &in  asName, const tString &in asVar)",
                         ScriptFunction(&SetGlobalVarString));
  RegisterGlobalFunction("void SetGlobalVarBool(const tString &in  asName, bool abX)",
                         ScriptFunction(&SetGlobalVarBool));
  RegisterGlobalFunction("void SetGlobalVarInt(const tString &in  asName, int alX)", ScriptFunction(&SetGlobalVarInt));
  RegisterGlobalFunction("void SetGlobalVarID(const tString &in  asName, tID alX)", ScriptFunction(&SetGlobalVarID));
  RegisterGlobalFunction("void SetGlobalVarFloat(const tString &in  asName, float afX)",
                         ScriptFunction(&SetGlobalVarFloat));
  RegisterGlobalFunction("void SetGlobalVarVector2f(const tString &in  asName, const cVector2f&in  avX)",
                         ScriptFunction(&tVector2Form::SetGlobalVar));
  RegisterGlobalFunction("void SetGlobalVarVector3f(const tString &in  asName, const cVector3f&in  avX)",
                         ScriptFunction(&tVector3Form::SetGlobalVar));
  RegisterGlobalFunction("void SetGlobalVarVector4f(const tString &in  asName, const cVector4f&in  avX)",
                         ScriptFunction(&tVector4Form::SetGlobalVar));
  RegisterGlobalFunction("void SetGlobalVarMatrix(const tString &in  asName, const cMatrixf&in  a_mtxX)",
                         ScriptFunction(&tMatrixForm::SetGlobalVar));
  RegisterGlobalFunction("void SetGlobalVarColor(const tString &in asName, const cColor&in aX)",
                         ScriptFunction(&tColorForm::SetGlobalVar));
  RegisterGlobalFunction("tString GetGlobalVarString(const tString &in  asName)", ScriptFunction(&GetGlobalVarString));
  RegisterGlobalFunction("bool GetGlobalVarBool(const tString &in  asName)", ScriptFunction(&GetGlobalVarBool));
  RegisterGlobalFunction("int GetGlobalVarInt(const tString &in  asName)", ScriptFunction(&GetGlobalVarInt));
  RegisterGlobalFunction("tID GetGlobalVarID(const tString &in  asName)", ScriptFunction(&tIDForm::GetGlobalVar));
  RegisterGlobalFunction("float GetGlobalVarFloat(const tString &in  asName)", ScriptFunction(&GetGlobalVarFloat));
  RegisterGlobalFunction("cVector2f GetGlobalVarVector2f(const tString &in  asName)",
                         ScriptFunction(&tVector2Form::GetGlobalVar));
  RegisterGlobalFunction("cVector3f GetGlobalVarVector3f(const tString &in  asName)",
                         ScriptFunction(&tVector3Form::GetGlobalVar));
  RegisterGlobalFunction("cVector4f GetGlobalVarVector4f(const tString &in  asName)",
                         ScriptFunction(&tVector4Form::GetGlobalVar));
  RegisterGlobalFunction("cMatrixf GetGlobalVarMatrix(const tString &in  asName)",
                         ScriptFunction(&tMatrixForm::GetGlobalVar));
  RegisterGlobalFunction("cColor GetGlobalVarColor(const tString &in asName)", ScriptFunction(&tColorForm::GetGlobalVar));

  RegisterGlobalFunction("void SetGlobalArgString(int alIdx, const tString &in asVar)",
                         ScriptFunction(&SetGlobalArgString));
  RegisterGlobalFunction("void SetGlobalArgBool(int alIdx, bool abX)", ScriptFunction(&SetGlobalArgBool));
  RegisterGlobalFunction("void SetGlobalArgInt(int alIdx, int alX)", ScriptFunction(&SetGlobalArgInt));
  RegisterGlobalFunction("void SetGlobalArgID(int alIdx, tID alX)", ScriptFunction(&SetGlobalArgID));
  RegisterGlobalFunction("void SetGlobalArgFloat(int alIdx, float afX)", ScriptFunction(&SetGlobalArgFloat));
  RegisterGlobalFunction("void SetGlobalArgVector2f(int alIdx, const cVector2f&in avX)",
                         ScriptFunction(&tVector2Form::SetGlobalArg));
  RegisterGlobalFunction("void SetGlobalArgVector3f(int alIdx, const cVector3f&in avX)",
                         ScriptFunction(&tVector3Form::SetGlobalArg));
  RegisterGlobalFunction("void SetGlobalArgVector4f(int alIdx, const cVector4f&in avX)",
                         ScriptFunction(&tVector4Form::SetGlobalArg));
  RegisterGlobalFunction("void SetGlobalArgMatrix(int alIdx, const cMatrixf&in a_mtxX)",
                         ScriptFunction(&tMatrixForm::SetGlobalArg));
  RegisterGlobalFunction("void SetGlobalArgColor(int alIdx, const cColor&in aX)",
                         ScriptFunction(&tColorForm::SetGlobalArg));
  RegisterGlobalFunction("tString GetGlobalArgString(int alIdx)", ScriptFunction(&GetGlobalArgString));
  RegisterGlobalFunction("bool GetGlobalArgBool(int alIdx)", ScriptFunction(&GetGlobalArgBool));
  RegisterGlobalFunction("int GetGlobalArgInt(int alIdx)", ScriptFunction(&GetGlobalArgInt));
  RegisterGlobalFunction("tID GetGlobalArgID(int alIdx)", ScriptFunction(&tIDForm::GetGlobalArg));
  RegisterGlobalFunction("float GetGlobalArgFloat(int alIdx)", ScriptFunction(&GetGlobalArgFloat));
  RegisterGlobalFunction("cVector2f GetGlobalArgVector2f(int alIdx)", ScriptFunction(&tVector2Form::GetGlobalArg));
  RegisterGlobalFunction("cVector3f GetGlobalArgVector3f(int alIdx)", ScriptFunction(&tVector3Form::GetGlobalArg));
  RegisterGlobalFunction("cVector4f GetGlobalArgVector4f(int alIdx)", ScriptFunction(&tVector4Form::GetGlobalArg));
  RegisterGlobalFunction("cMatrixf GetGlobalArgMatrix(int alIdx)", ScriptFunction(&tMatrixForm::GetGlobalArg));
  RegisterGlobalFunction("cColor GetGlobalArgColor(int alIdx)", ScriptFunction(&tColorForm::GetGlobalArg));

  RegisterGlobalFunction("void SetGlobalReturnString(const tString &in asVar)", ScriptFunction(&SetGlobalReturnString));
  RegisterGlobalFunction("void SetGlobalReturnBool(bool abX)", ScriptFunction(&SetGlobalReturnBool));
  RegisterGlobalFunction("void SetGlobalReturnInt(int alX)", ScriptFunction(&SetGlobalReturnInt));
  RegisterGlobalFunction("void SetGlobalReturnID(tID alX)", ScriptFunction(&SetGlobalReturnID));
  RegisterGlobalFunction("void SetGlobalReturnFloat(float afX)", ScriptFunction(&SetGlobalReturnFloat));
  RegisterGlobalFunction("void SetGlobalReturnVector2f(const cVector2f&in avX)",
                         ScriptFunction(&tVector2Form::SetGlobalReturn));
  RegisterGlobalFunction("void SetGlobalReturnVector3f(const cVector3f&in avX)",
                         ScriptFunction(&tVector3Form::SetGlobalReturn));
  RegisterGlobalFunction("void SetGlobalReturnVector4f(const cVector4f&in avX)",
                         ScriptFunction(&tVector4Form::SetGlobalReturn));
  RegisterGlobalFunction("void SetGlobalReturnMatrix(const cMatrixf&in a_mtxX)",
                         ScriptFunction(&tMatrixForm::SetGlobalReturn));
  RegisterGlobalFunction("void SetGlobalReturnColor(const cColor&in aX)", ScriptFunction(&tColorForm::SetGlobalReturn));
  RegisterGlobalFunction("const tString& GetGlobalReturnString()", ScriptFunction(&GetGlobalReturnString));
  RegisterGlobalFunction("bool GetGlobalReturnBool()", ScriptFunction(&GetGlobalReturnBool));
  RegisterGlobalFunction("int GetGlobalReturnInt()", ScriptFunction(&GetGlobalReturnInt));
  RegisterGlobalFunction("tID GetGlobalReturnID()", ScriptFunction(&tIDForm::GetGlobalReturn));
  RegisterGlobalFunction("float GetGlobalReturnFloat()", ScriptFunction(&GetGlobalReturnFloat));
  RegisterGlobalFunction("cVector2f GetGlobalReturnVector2f()", ScriptFunction(&tVector2Form::GetGlobalReturn));
  RegisterGlobalFunction("cVector3f GetGlobalReturnVector3f()", ScriptFunction(&tVector3Form::GetGlobalReturn));
  RegisterGlobalFunction("cVector4f GetGlobalReturnVector4f()", ScriptFunction(&tVector4Form::GetGlobalReturn));
  RegisterGlobalFunction("cMatrixf GetGlobalReturnMatrix()", ScriptFunction(&tMatrixForm::GetGlobalReturn));
  RegisterGlobalFunction("cColor GetGlobalReturnColor()", ScriptFunction(&tColorForm::GetGlobalReturn));

  RegisterGlobalFunction(
      "bool RunGlobalFunc(const tString&in asObjName, const tString&in asClassName, const tString&in asFuncName)",
      ScriptFunction(&RunGlobalFunc));

  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
