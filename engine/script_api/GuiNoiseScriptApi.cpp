#include <cstddef>

#include "engine/gui/Gui.h"
#include "engine/scene/AI.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineModuleGroups.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Generate.h"

namespace vyke {

namespace {

// ---- cGui: the immediate-mode GUI helpers are declared without a result, so a script gets
// nothing back; the adapters call them and drop what they give (an unknown variable gives "") ----
void GetImGuiStateVarString(int alVar) { (void)cGui::GetImGuiStateVarString(alVar); }
void GetImGuiIdFromName(const tString& asName) { (void)cGui::GetImGuiIdFromName(asName); }

// ---- cAI: the AI module owns the databases ----
cEventDatabase* CreateEventDatabase(const tString& asName) {
  cAI* pAI = GetEngineScriptModules().mpAI;
  return pAI ? pAI->CreateEventDatabase(asName) : nullptr;
}
void DestroyEventDatabase(cEventDatabase* apDB) {
  if (cAI* pAI = GetEngineScriptModules().mpAI) pAI->DestroyEventDatabase(apDB);
}

// ---- cGenerate: 0 without a generate module ----
const cGenerate* Generate() { return GetEngineScriptModules().mpGenerate; }
float FractalNoise1D(float afX, const cFractalNoiseParams& aParams) {
  return Generate() ? Generate()->FractalNoise1D(afX, aParams) : 0;
}
float FractalNoise2D(const cVector2f& avPos, const cFractalNoiseParams& aParams) {
  return Generate() ? Generate()->FractalNoise2D(avPos, aParams) : 0;
}
float FractalNoise3D(const cVector3f& avPos, const cFractalNoiseParams& aParams) {
  return Generate() ? Generate()->FractalNoise3D(avPos, aParams) : 0;
}
float GetNoiseCosine1D(float afX) { return Generate() ? Generate()->GetNoiseCosine1D(afX) : 0; }
float GetNoiseCosine2D(const cVector2f& avPos) { return Generate() ? Generate()->GetNoiseCosine2D(avPos) : 0; }
float GetNoiseCubic1D(float afX) { return Generate() ? Generate()->GetNoiseCubic1D(afX) : 0; }
float GetNoiseCubic2D(const cVector2f& avPos) { return Generate() ? Generate()->GetNoiseCubic2D(avPos) : 0; }
float GetNoisePerlin1D(float afX) { return Generate() ? Generate()->GetNoisePerlin1D(afX) : 0; }
float GetNoisePerlin2D(const cVector2f& avPos) { return Generate() ? Generate()->GetNoisePerlin2D(avPos) : 0; }
float GetNoisePerlin3D(const cVector3f& avPos) { return Generate() ? Generate()->GetNoisePerlin3D(avPos) : 0; }

cFractalNoiseParams* NewNoiseParams() { return new cFractalNoiseParams(); }
iScriptableBaseClass* NoiseParamsBase(void* apObject) { return static_cast<cFractalNoiseParams*>(apObject); }
// The reference count stays this object's own (iScriptableReferenceClass's assignment).
cFractalNoiseParams& NoiseParamsAssign(const cFractalNoiseParams& aOther, cFractalNoiseParams* apThis) {
  return *apThis = aOther;
}

// The class has a virtual table, so offsets are taken from an object.
template <class T>
int MemberOffset(const cFractalNoiseParams& aParams, const T& aMember) {
  return static_cast<int>(reinterpret_cast<const char*>(&aMember) - reinterpret_cast<const char*>(&aParams));
}

void RegisterFractalNoiseParams() {
  RegisterType("cFractalNoiseParams", 0, eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewNoiseParams));
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterScriptableBaseGetter(&NoiseParamsBase);
  RegisterOperatorObj("cFractalNoiseParams&opAssign(const cFractalNoiseParams &in)",
                      ScriptFunction(&NoiseParamsAssign), true);
  const cFractalNoiseParams params;
  RegisterProperty("int mlNumOfOctaves", MemberOffset(params, params.mlNumOfOctaves));
  RegisterProperty("float mfStartFrequency", MemberOffset(params, params.mfStartFrequency));
  RegisterProperty("float mfStartAmplitude", MemberOffset(params, params.mfStartAmplitude));
  RegisterProperty("bool mbUseAbsResult", MemberOffset(params, params.mbUseAbsResult));
  if (FindScriptEnum("eNoiseType")) RegisterProperty("eNoiseType mNoiseType", MemberOffset(params, params.mNoiseType));
  RegisterProperty("float mfOctaveMul", MemberOffset(params, params.mfOctaveMul));
}

}  // namespace

void RegisterGuiAiAndNoiseScriptFunctions() {
  SetGlobalFunctionPrefix("cGui");
  if (FindScriptEnum("eImGuiStateVar")) {
    RegisterGlobalFunction("void GetImGuiStateVarString(eImGuiStateVar aVar)", ScriptFunction(&GetImGuiStateVarString));
  }
  RegisterGlobalFunction("void GetImGuiIdFromName(const tString& in asName)", ScriptFunction(&GetImGuiIdFromName));

  SetGlobalFunctionPrefix("cAI");
  RegisterGlobalFunction("cEventDatabase@ CreateEventDatabase(const tString&in asName)",
                         ScriptFunction(&CreateEventDatabase));
  RegisterGlobalFunction("void DestroyEventDatabase(cEventDatabase @apDB)", ScriptFunction(&DestroyEventDatabase));

  SetGlobalFunctionPrefix("");
  RegisterFractalNoiseParams();
  SetGlobalFunctionPrefix("cGenerate");
  RegisterGlobalFunction("float FractalNoise1D(float afX, const cFractalNoiseParams&in aParams)",
                         ScriptFunction(&FractalNoise1D));
  RegisterGlobalFunction("float FractalNoise2D(const cVector2f&in avPos, const cFractalNoiseParams&in aParams)",
                         ScriptFunction(&FractalNoise2D));
  RegisterGlobalFunction("float FractalNoise3D(const cVector3f&in avPos, const cFractalNoiseParams&in aParams)",
                         ScriptFunction(&FractalNoise3D));
  RegisterGlobalFunction("float GetNoiseCosine1D(float afX)", ScriptFunction(&GetNoiseCosine1D));
  RegisterGlobalFunction("float GetNoiseCosine2D(const cVector2f&in avPos)", ScriptFunction(&GetNoiseCosine2D));
  RegisterGlobalFunction("float GetNoiseCubic1D(float afX)", ScriptFunction(&GetNoiseCubic1D));
  RegisterGlobalFunction("float GetNoiseCubic2D(const cVector2f&in avPos)", ScriptFunction(&GetNoiseCubic2D));
  RegisterGlobalFunction("float GetNoisePerlin1D(float afX)", ScriptFunction(&GetNoisePerlin1D));
  RegisterGlobalFunction("float GetNoisePerlin2D(const cVector2f&in avPos)", ScriptFunction(&GetNoisePerlin2D));
  RegisterGlobalFunction("float GetNoisePerlin3D(const cVector3f&in avPos)", ScriptFunction(&GetNoisePerlin3D));
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
