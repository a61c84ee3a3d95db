// The script types that steer values over time: the PID controllers, the smooth interpolations
// and the linear oscillation, all counted by their scripts.

#include "engine/physics/PidController.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/MathTypesScriptParts.h"
#include "engine/system/SmoothInterpolation.h"

namespace vyke {

namespace {

// Goes from void pointer to T and only then to the base, so T must be the very class the object
// was registered as.
template <class T>
iScriptableBaseClass* Base(void* apObject) {
  return static_cast<T*>(apObject);
}
template <class T>
T* NewDefault() {
  return new T();
}
// Relies on T's own assignment and returns the destination, as opAssign declares. The object comes
// last, after the script's argument.
template <class T>
T& Assign(const T& aOther, T* apThis) {
  return *apThis = aOther;
}
// Measures a member's byte offset on a real object: if kObject starts at address 1000 and the
// member at 1016, the result is 16. C is deduced as the class that declares the member, so one
// inherited from a base would be measured from that base. C needs a default constructor.
template <class C, class M>
int Offset(M C::*apMember) {
  static const C kObject;
  return static_cast<int>(reinterpret_cast<const char*>(&(kObject.*apMember)) -
                          reinterpret_cast<const char*>(&kObject));
}
// Plain counting is enough for these types, since scripts create the objects through the factories
// registered here. It must follow the RegisterType of T, to which it adds.
template <class T>
void RegisterCounting() {
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterScriptableBaseGetter(&Base<T>);
}

template <class V>
cPidController<V>* NewPid(float afP, float afI, float afD, int alErrorNum) {
  return new cPidController<V>(afP, afI, afD, alErrorNum);
}

// The script names are passed as text because the template cannot derive them from V. With asName
// "cPidControllerf" the assignment reads "cPidControllerf&opAssign(const cPidControllerf &in)".
// asValue must be the script's name for V.
template <class V>
void RegisterPid(const tString& asName, const tString& asValue, const tString& asOutputDecl) {
  using P = cPidController<V>;
  RegisterType(asName, 0, eScriptObj_Ref, 0);
  // Scripts read and write the three gains in place through these offsets, without a call into the
  // controller.
  RegisterProperty("float p", Offset(&P::p));
  RegisterProperty("float i", Offset(&P::i));
  RegisterProperty("float d", Offset(&P::d));
  RegisterFactoryDefault(ScriptFunction(&NewDefault<P>));
  RegisterFactory("float afP, float afI, float afD, int alErrorNum", ScriptFunction(&NewPid<V>));
  RegisterCounting<P>();
  RegisterMethodObj(asName + "&opAssign(const " + asName + " &in)", ScriptFunction(&Assign<P>), true);
  RegisterMethod(asOutputDecl, ScriptMethod(&P::Output));
  RegisterMethod("void SetErrorNum(int alErrorNum)", ScriptMethod(&P::SetErrorNum));
  RegisterMethod("void Reset()", ScriptMethod(&P::Reset));
  RegisterMethod(asValue + " GetLastError()", ScriptMethod(&P::GetLastError));
  RegisterMethod(asValue + " GetLastDerivative()", ScriptMethod(&P::GetLastDerivative));
  RegisterMethod(asValue + " GetLastIntegral()", ScriptMethod(&P::GetLastIntegral));
}

// Add and GetOutput come as whole declarations because their types vary with V. The compiler does
// not compare that text with the methods, so a mismatch would only show at run time.
template <class V>
void RegisterSmooth(const tString& asName, const tString& asAddDecl, const tString& asOutputDecl) {
  using S = cSmoothInterpolation<V>;
  RegisterType(asName, sizeof(S), eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewDefault<S>));
  RegisterCounting<S>();
  RegisterMethodObj(asName + "&opAssign(const " + asName + " &in)", ScriptFunction(&Assign<S>), true);
  RegisterMethod("void SetMaxValues(int alMax)", ScriptMethod(&S::SetMaxValues));
  RegisterMethod(asAddDecl, ScriptMethod(&S::Add));
  RegisterMethod("void Clear()", ScriptMethod(&S::Clear));
  RegisterMethod(asOutputDecl, ScriptMethod(&S::GetOutput));
}

// All five arguments are floats, so their order here, in the factory declaration and in the
// constructor must agree; a swap would compile unnoticed.
cLinearOscillation* NewOscillation(float afMin, float afMax, float afVal, float afUpSpeed, float afDownSpeed) {
  return new cLinearOscillation(afMin, afMax, afVal, afUpSpeed, afDownSpeed);
}

void RegisterOscillation() {
  using O = cLinearOscillation;
  RegisterType("cLinearOscillation", sizeof(O), eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewDefault<O>));
  RegisterFactory("float afMin, float afMax, float afVal, float afUpSpeed, float afDownSpeed",
                  ScriptFunction(&NewOscillation));
  RegisterCounting<O>();
  RegisterMethodObj("cLinearOscillation&opAssign(const cLinearOscillation &in)", ScriptFunction(&Assign<O>), true);
  // The order of these lines is free, as each offset is measured from the named member.
  RegisterProperty("float max", Offset(&O::max));
  RegisterProperty("float min", Offset(&O::min));
  RegisterProperty("float val", Offset(&O::val));
  RegisterProperty("float up_speed", Offset(&O::up_speed));
  RegisterProperty("float down_speed", Offset(&O::down_speed));
  RegisterMethod("void SetUp(float afMin, float afMax, float afVal, float afUpSpeed,float afDownSpeed)",
                 ScriptMethod(&O::SetUp));
  RegisterMethod("void Update(float afTimeStep)", ScriptMethod(&O::Update));
}

}  // namespace

// Adds to a registration already begun, as it does not call BeginScriptRegistration itself.
// cVector3f must be known to scripts by then, because the Vec3 declarations name it.
void RegisterControlValueScriptTypes() {
  RegisterPid<float>("cPidControllerf", "float", "float Output(const float&in afError, float afTimeStep)");
  RegisterPid<cVector3f>("cPidControllerVec3", "cVector3f", "cVector3f Output(const cVector3f&in avError, float afTimeStep)");
  RegisterSmooth<float>("cSmoothInterpolationf", "void Add(const float&in aNewVal)", "float  GetOutput()");
  RegisterSmooth<cVector3f>("cSmoothInterpolationVec3", "void Add(const cVector3f&in aNewVal)", "cVector3f GetOutput()");
  RegisterOscillation();
}

}  // namespace vyke
