/*
 * Registers cColor with scripts as a value type, together with its operators and a few named
 * constants. Scripts hold the color's bytes themselves, so the constructors build into memory they
 * are handed and the members are reached by offset. BeginScriptRegistration has to run first,
 * since the later calls name neither the script engine nor, after RegisterType, the type they add
 * to.
 */
#include <cstddef>
#include <new>

#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/MathTypesScriptParts.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/MathTypes.h"

namespace vyke {

namespace {

// Placement new: the caller supplies the memory and these functions only fill it, so nothing here
// allocates.
void Construct(cColor* apMem) { new (apMem) cColor(); }
void Destruct(cColor*) {}
void CopyConstruct(const cColor& aC, cColor* apMem) { new (apMem) cColor(aC); }
void Construct4(float afR, float afG, float afB, float afA, cColor* apMem) { new (apMem) cColor(afR, afG, afB, afA); }
void Construct3(float afR, float afG, float afB, cColor* apMem) { new (apMem) cColor(afR, afG, afB); }
void Construct2(float afVal, float afAlpha, cColor* apMem) { new (apMem) cColor(afVal, afAlpha); }
void Construct1(float afVal, cColor* apMem) { new (apMem) cColor(afVal); }
// Passes 0.5 as afPower, so ToSRGB(true) gives a script the same color as ToLinearSpace(0.5f,
// true).
cColor ToSRGB(bool abCorrectAlpha, const cColor* apThis) { return apThis->ToLinearSpace(0.5f, abCorrectAlpha); }

}  // namespace

void RegisterColorScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  // The flags tell the script library how the native class is passed by value, so they must change
  // along with cColor: a member that is not a float would make eScriptObj_AppClassAllFloats
  // untrue.
  RegisterType("cColor", sizeof(cColor),
               eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass | eScriptObj_AppClassConstructor |
                   eScriptObj_AppClassAssignment | eScriptObj_AppClassAllFloats,
               eSavedVarType_Color);
  RegisterProperty("float r", offsetof(cColor, r));
  RegisterProperty("float g", offsetof(cColor, g));
  RegisterProperty("float b", offsetof(cColor, b));
  RegisterProperty("float a", offsetof(cColor, a));
  RegisterConstructDefault(ScriptFunction(&Construct));
  RegisterDestruct(ScriptFunction(&Destruct));
  RegisterConstruct("const cColor &in", ScriptFunction(&CopyConstruct));
  RegisterConstruct("float afR, float afG, float afB, float afA", ScriptFunction(&Construct4));
  RegisterConstruct("float afR, float afG, float afB", ScriptFunction(&Construct3));
  RegisterConstruct("float afVal, float afAlpha", ScriptFunction(&Construct2));
  RegisterConstruct("float afVal", ScriptFunction(&Construct1));

  using tColorOp = cColor (cColor::*)(const cColor&) const;
  using tScalarOp = cColor (cColor::*)(float) const;
  // The casts pick one overload by signature. Both opMul declarations, for a color and for a
  // float, come from cColor::operator*, whose address is ambiguous without one.
  RegisterOperator("cColor&opAssign(const cColor &in)",
                   ScriptMethod(static_cast<cColor& (cColor::*)(const cColor&)>(&cColor::operator=)));
  RegisterOperator("bool opEquals(const cColor &in) const", ScriptMethod(&cColor::operator==));
  RegisterOperator("cColor opAdd(const cColor &in) const", ScriptMethod(static_cast<tColorOp>(&cColor::operator+)));
  RegisterOperator("cColor opSub(const cColor &in) const", ScriptMethod(static_cast<tColorOp>(&cColor::operator-)));
  RegisterOperator("cColor opMul(const cColor &in) const", ScriptMethod(static_cast<tColorOp>(&cColor::operator*)));
  RegisterOperator("cColor opDiv(const cColor &in) const", ScriptMethod(static_cast<tColorOp>(&cColor::operator/)));
  RegisterOperator("cColor opMul(float) const", ScriptMethod(static_cast<tScalarOp>(&cColor::operator*)));
  RegisterOperator("cColor opDiv(float) const", ScriptMethod(static_cast<tScalarOp>(&cColor::operator/)));
  RegisterMethod("cColor ToLinearSpace(const float afPower, const bool abCorrectAlpha) const",
                 ScriptMethod(&cColor::ToLinearSpace));
  RegisterMethodObj("cColor ToSRGB(const bool abCorrectAlpha) const", ScriptFunction(&ToSRGB), true);

  const struct {
    const char* mpDecl;
    const cColor* mpValue;
  } kConstants[] = {{"const cColor cColor_Red", &cColor_Red},
                    {"const cColor cColor_Green", &cColor_Green},
                    {"const cColor cColor_Blue", &cColor_Blue},
                    {"const cColor cColor_White", &cColor_White}};
  for (const auto& constant : kConstants) {
    AddScriptValueConstant(constant.mpValue);
    // The property refers to the engine's own object, not a copy. The const_cast only meets the
    // parameter type; the const in mpDecl is what keeps scripts from writing to it.
    RegisterGlobalProperty(constant.mpDecl, const_cast<cColor*>(constant.mpValue));
  }
}

}  // namespace vyke
