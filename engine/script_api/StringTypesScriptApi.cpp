#include <new>
#include <string>

#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

namespace {

void Construct(tString* apMem) { new (apMem) tString(); }
void CopyConstruct(const tString& asOther, tString* apMem) { new (apMem) tString(asOther); }
void Destruct(tString* apStr) { apStr->~tString(); }
tString& Assign(const tString& asOther, tString* apStr) { return *apStr = asOther; }
tString& AddAssign(const tString& asOther, tString* apStr) { return *apStr += asOther; }
tString Add(const tString& asOther, const tString* apStr) { return *apStr + asOther; }
tString AddInt(int alX, const tString* apStr) { return *apStr + std::to_string(alX); }
tString AddFloat(float afX, const tString* apStr) {
  char vText[64];
  std::snprintf(vText, sizeof(vText), "%g", afX);
  return *apStr + vText;
}
bool Equals(const tString& asOther, const tString* apStr) { return *apStr == asOther; }
int Compare(const tString& asOther, const tString* apStr) { return apStr->compare(asOther) < 0 ? -1 : (*apStr == asOther ? 0 : 1); }
unsigned Length(const tString* apStr) { return static_cast<unsigned>(apStr->size()); }

}  // namespace

void RegisterStringTypesScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);

  RegisterType("tString", sizeof(tString), eScriptObj_Value | eScriptObj_AppClassCDAK, eSavedVarType_String);
  RegisterStringFactory(cScriptFuncPtr());
  RegisterConstructDefault(ScriptFunction(&Construct));
  RegisterConstruct("const tString&in", ScriptFunction(&CopyConstruct));
  RegisterDestruct(ScriptFunction(&Destruct));
  RegisterOperatorObj("tString& opAssign(const tString&in)", ScriptFunction(&Assign), true);
  RegisterOperatorObj("tString& opAddAssign(const tString&in)", ScriptFunction(&AddAssign), true);
  RegisterOperatorObj("tString opAdd(const tString&in) const", ScriptFunction(&Add), true);
  RegisterOperatorObj("tString opAdd(int) const", ScriptFunction(&AddInt), true);
  RegisterOperatorObj("tString opAdd(float) const", ScriptFunction(&AddFloat), true);
  RegisterOperatorObj("bool opEquals(const tString&in) const", ScriptFunction(&Equals), true);
  RegisterOperatorObj("int opCmp(const tString&in) const", ScriptFunction(&Compare), true);
  RegisterMethodObj("uint length() const", ScriptFunction(&Length), true);
}

}  // namespace vyke
