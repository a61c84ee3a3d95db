#pragma once

// The shared pieces of the world types' registration: the do-nothing reference counting, the
// scriptable-base getters and casts of the entity classes, the by-value call adapter, and the
// registration steps of each class family in the order the scene module runs them.

#include <type_traits>

#include "engine/script/ScriptFuncPtr.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iEntity3D;
class iRenderableEntity;

namespace world_script {

// Script handles never own engine objects.
inline void NoRef(void*) {}
inline iScriptableBaseClass* Identity(void* apObject) { return static_cast<iScriptableBaseClass*>(apObject); }

// The scriptable base of an entity class: its iEntity3D part (null stays null).
template <class T, class tEntity = iEntity3D>
iScriptableBaseClass* EntityPart(void* apObject) {
  return apObject ? static_cast<tEntity*>(static_cast<T*>(apObject)) : nullptr;
}

template <class tTo, class tFrom>
tTo* UpCast(tFrom* apObject) {
  return apObject ? static_cast<tTo*>(apObject) : nullptr;
}
// Null for null and for an object of another class.
template <class tTo, class tFrom>
tTo* DownCast(tFrom* apObject) {
  return dynamic_cast<tTo*>(apObject);
}

// Opens an engine reference type: never owned, with its scriptable-base getter.
inline void OpenEngineType(const tString& asName, tScriptBaseObjectGetter apGetter) {
  RegisterType(asName, 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef), ScriptFunction(&NoRef));
  RegisterScriptableBaseGetter(apGetter);
}

// The cast between the current type T and a base class B of it.
template <class T, class B>
void CastWithBase(const char* apBase) {
  RegisterCast(apBase, ScriptFunction(&DownCast<T, B>), ScriptFunction(&UpCast<B, T>));
}

// Calls a method whose declaration takes or returns by value what the engine takes or returns
// by reference: the adapter receives copies, then the object, and returns a copy.
template <auto M>
struct tByValue;
template <class R, class C, class... A, R (C::*M)(A...)>
struct tByValue<M> {
  static std::decay_t<R> Call(std::decay_t<A>... aArgs, C* apObject) { return (apObject->*M)(aArgs...); }
};
template <class R, class C, class... A, R (C::*M)(A...) const>
struct tByValue<M> {
  static std::decay_t<R> Call(std::decay_t<A>... aArgs, C* apObject) { return (apObject->*M)(aArgs...); }
};
template <auto M>
void RegisterByValue(const tString& asDecl) {
  RegisterMethodObj(asDecl, ScriptFunction(&tByValue<M>::Call), true);
}

// The family steps, in the scene module's order.
void RegisterFogForceFieldAndBeamTypes();
void RegisterClothAndRopeTypes();
void RegisterSoundFlareGuiExposureTypes();
void RegisterEnvironmentParticlesType();
void RegisterTerrainAndCameraTypes();
void RegisterWorldAndIteratorTypes();
void RegisterViewportTypes();

}  // namespace world_script
}  // namespace vyke
