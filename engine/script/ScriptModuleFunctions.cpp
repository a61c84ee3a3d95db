/*
 * Turns the typed calls scripts make into text operations on one cScript. A setter formats its
 * value and hands it to SetVar, SetArg or SetReturn; a getter fetches the text through VarText,
 * ArgText or ReturnText and parses it back. Since only text is kept, a value can be written as one
 * type and read as another. The state shared here is gpScript, which the helpers load anew on each
 * call, so SetScriptModuleOfScripts has to run before a setter has any effect.
 * RegisterScriptModuleFunctions binds these functions to their script declarations.
 */
#include "engine/script/ScriptModuleFunctions.h"

#include <atomic>

#include "engine/script/Script.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/ScriptVar.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Set by the module's own thread before scripts run and read by the scripts' calls.
std::atomic<cScript*> gpScript{nullptr};

// One lasting empty string, so that ArgText and ReturnText have something to refer to when no
// module is set.
const tString& EmptyText() {
  static const tString sEmpty;
  return sEmpty;
}

tString BoolText(bool abX) { return abX ? "1" : "0"; }
tString IntText(int alX) { return cString::ToString(alX, 0); }
tString FloatText(float afX) { return cString::ToString(afX, -1, false); }
// Only the exact text "1" counts as true, which is what BoolText writes; a variable set as the
// string "true" or "2" reads as false.
bool TextBool(const tString& asText) { return asText == "1"; }
int TextInt(const tString& asText) { return cString::ToInt(asText.c_str(), 0); }
float TextFloat(const tString& asText) { return cString::ToFloat(asText.c_str(), 0); }

// ---- Global variables ----
void SetVar(const tString& asName, const tString& asText) {
  // No lookup comes first, so this relies on CreateGlobalVar giving a usable variable for a name
  // that already exists as well as for a new one.
  if (cScript* pScript = gpScript.load()) pScript->CreateGlobalVar(asName)->msValue = asText;
}
// Null when the variable is missing; a getter never creates one.
const tString* VarText(const tString& asName) {
  cScript* pScript = gpScript.load();
  cScriptVar* pVar = pScript ? pScript->GetGlobalVar(asName) : nullptr;
  // Points into the variable itself rather than at a copy, so the getters copy or parse the text
  // at once and do not keep the pointer.
  return pVar ? &pVar->msValue : nullptr;
}

void SetGlobalVarString(const tString& asName, const tString& asVar) { SetVar(asName, asVar); }
void SetGlobalVarBool(const tString& asName, bool abX) { SetVar(asName, BoolText(abX)); }
void SetGlobalVarInt(const tString& asName, int alX) { SetVar(asName, IntText(alX)); }
void SetGlobalVarFloat(const tString& asName, float afX) { SetVar(asName, FloatText(afX)); }
// Returned by value, so the result stays valid when the variable is later changed. After
// SetGlobalVarBool(name, true) this gives "1".
tString GetGlobalVarString(const tString& asName) {
  const tString* pText = VarText(asName);
  return pText ? *pText : tString();
}
// A missing variable gives false without any parsing; the int and float getters give 0 in the same
// way.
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
  // The index is passed on as given; its range is left to the script module.
  if (cScript* pScript = gpScript.load()) pScript->SetGlobalArg(alIdx, asText);
}
const tString& ArgText(int alIdx) {
  cScript* pScript = gpScript.load();
  // The fallback must be EmptyText() and not a temporary tString, because the returned reference
  // would outlive the temporary.
  return pScript ? pScript->GetGlobalArg(alIdx) : EmptyText();
}

void SetGlobalArgString(int alIdx, const tString& asVar) { SetArg(alIdx, asVar); }
void SetGlobalArgBool(int alIdx, bool abX) { SetArg(alIdx, BoolText(abX)); }
void SetGlobalArgInt(int alIdx, int alX) { SetArg(alIdx, IntText(alX)); }
void SetGlobalArgFloat(int alIdx, float afX) { SetArg(alIdx, FloatText(afX)); }
tString GetGlobalArgString(int alIdx) { return ArgText(alIdx); }
// With no module set the text is empty, which is not "1", so the result is false.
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
// Returns a reference, unlike the string getters for variables and arguments, so its script
// declaration has to say "const tString&" too.
const tString& GetGlobalReturnString() { return ReturnText(); }
bool GetGlobalReturnBool() { return TextBool(ReturnText()); }
int GetGlobalReturnInt() { return TextInt(ReturnText()); }
float GetGlobalReturnFloat() { return TextFloat(ReturnText()); }

bool RunGlobalFunc(const tString& asObjName, const tString& asClassName, const tString& asFuncName) {
  // The pointer is loaded once, so the null test and the call use the same module even if another
  // thread replaces it in between. Without a module the result is false, the same type of answer a
  // script gets from the call itself.
  cScript* pScript = gpScript.load();
  return pScript ? pScript->RunGlobalFunc(asObjName, asClassName, asFuncName) : false;
}

}  // namespace

// Takes no ownership. A module has to stay alive while it is set here, so it must be replaced or
// cleared with null before it is destroyed.
void SetScriptModuleOfScripts(cScript* apScript) { gpScript.store(apScript); }
cScript* GetScriptModuleOfScripts() { return gpScript.load(); }

void RegisterScriptModuleFunctions(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  // Applies to the registrations that follow, so it has to come before the first of them.
  SetGlobalFunctionPrefix("cScript");

  // The C++ compiler does not compare the declaration text with the function's signature, so the
  // two must be changed together: parameter types, their order and the return type.
  RegisterGlobalFunction("void SetGlobalVarString(const tString &in  asName, const tString &in asVar)",
                         ScriptFunction(&SetGlobalVarString));
  RegisterGlobalFunction("void SetGlobalVarBool(const tString &in  asName, bool abX)",
                         ScriptFunction(&SetGlobalVarBool));
  RegisterGlobalFunction("void SetGlobalVarInt(const tString &in  asName, int alX)", ScriptFunction(&SetGlobalVarInt));
  RegisterGlobalFunction("void SetGlobalVarFloat(const tString &in  asName, float afX)",
                         ScriptFunction(&SetGlobalVarFloat));
  RegisterGlobalFunction("tString GetGlobalVarString(const tString &in  asName)", ScriptFunction(&GetGlobalVarString));
  RegisterGlobalFunction("bool GetGlobalVarBool(const tString &in  asName)", ScriptFunction(&GetGlobalVarBool));
  RegisterGlobalFunction("int GetGlobalVarInt(const tString &in  asName)", ScriptFunction(&GetGlobalVarInt));
  RegisterGlobalFunction("float GetGlobalVarFloat(const tString &in  asName)", ScriptFunction(&GetGlobalVarFloat));

  RegisterGlobalFunction("void SetGlobalArgString(int alIdx, const tString &in asVar)",
                         ScriptFunction(&SetGlobalArgString));
  RegisterGlobalFunction("void SetGlobalArgBool(int alIdx, bool abX)", ScriptFunction(&SetGlobalArgBool));
  RegisterGlobalFunction("void SetGlobalArgInt(int alIdx, int alX)", ScriptFunction(&SetGlobalArgInt));
  RegisterGlobalFunction("void SetGlobalArgFloat(int alIdx, float afX)", ScriptFunction(&SetGlobalArgFloat));
  RegisterGlobalFunction("tString GetGlobalArgString(int alIdx)", ScriptFunction(&GetGlobalArgString));
  RegisterGlobalFunction("bool GetGlobalArgBool(int alIdx)", ScriptFunction(&GetGlobalArgBool));
  RegisterGlobalFunction("int GetGlobalArgInt(int alIdx)", ScriptFunction(&GetGlobalArgInt));
  RegisterGlobalFunction("float GetGlobalArgFloat(int alIdx)", ScriptFunction(&GetGlobalArgFloat));

  RegisterGlobalFunction("void SetGlobalReturnString(const tString &in asVar)", ScriptFunction(&SetGlobalReturnString));
  RegisterGlobalFunction("void SetGlobalReturnBool(bool abX)", ScriptFunction(&SetGlobalReturnBool));
  RegisterGlobalFunction("void SetGlobalReturnInt(int alX)", ScriptFunction(&SetGlobalReturnInt));
  RegisterGlobalFunction("void SetGlobalReturnFloat(float afX)", ScriptFunction(&SetGlobalReturnFloat));
  RegisterGlobalFunction("const tString& GetGlobalReturnString()", ScriptFunction(&GetGlobalReturnString));
  RegisterGlobalFunction("bool GetGlobalReturnBool()", ScriptFunction(&GetGlobalReturnBool));
  RegisterGlobalFunction("int GetGlobalReturnInt()", ScriptFunction(&GetGlobalReturnInt));
  RegisterGlobalFunction("float GetGlobalReturnFloat()", ScriptFunction(&GetGlobalReturnFloat));

  RegisterGlobalFunction(
      "bool RunGlobalFunc(const tString&in asObjName, const tString&in asClassName, const tString&in asFuncName)",
      ScriptFunction(&RunGlobalFunc));

  // Cleared so that global functions registered afterwards by other code do not take on this
  // prefix.
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
