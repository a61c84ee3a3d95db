#pragma once

// Shared pieces of the physics module of the script API: the declaration guard, the handle
// behaviours of the engine objects the physics world owns and the registration of each family.


#include "engine/script/ScriptFuncPtr.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptEngineHandleType.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// RegisterMethod / RegisterMethodObj (object last) for declarations whose engine types are all
// registered already; one naming a type of a module not in this build is left out.
void PhysicsMethod(const tString& asDecl, const cScriptFuncPtr& aMethod);
void PhysicsMethodObj(const tString& asDecl, const cScriptFuncPtr& aFunc);

void PhysicsNoRef(void* apObject);

void RegisterPhysicsHandleBehaviours(tScriptBaseObjectGetter apGetter);

// Registers (or selects) the type with flags 1 and size 0, counting nothing: the world owns it.
template <class T>
void RegisterPhysicsEngineObject(const tString& asName) {
  RegisterType(asName, 0, eScriptObj_Ref, 0);
  RegisterPhysicsHandleBehaviours(&ScriptEngineObjectBase<T>);
}

// A derived class's handle from its base's, tested at run time; null for another class.
template <class tDerived, class tBase>
tDerived* PhysicsDownCast(tBase* apObject) {
  return apObject ? dynamic_cast<tDerived*>(apObject) : nullptr;
}
template <class tDerived, class tBase>
tBase* PhysicsUpCast(tDerived* apObject) {
  return apObject;
}

// A base class's method as a method of the derived class, so the call adjusts the object
// pointer to the base part whatever its place in the derived object.
template <class tDerived, class R, class B, class... A>
auto ViaDerived(R (B::*apMethod)(A...)) {
  return ScriptMethod(static_cast<R (tDerived::*)(A...)>(apMethod));
}
template <class tDerived, class R, class B, class... A>
auto ViaDerived(R (B::*apMethod)(A...) const) {
  return ScriptMethod(static_cast<R (tDerived::*)(A...) const>(apMethod));
}

void RegisterPhysicsJointScriptApi();
void RegisterCollideShapeScriptApi();
void RegisterPhysicsBodyScriptApi();
void RegisterVerletScriptApi();
void RegisterCharacterBodyScriptApi();
void RegisterCollideDataScriptApi();
void RegisterPhysicsWorldScriptApi();

}  // namespace vyke

