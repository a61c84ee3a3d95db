#pragma once

// Handle types of objects the engine owns: script handles count nothing, and the scriptable-base
// getter finds the object's scriptable part wherever it lies among its bases.

#include <type_traits>

#include "engine/script/ScriptFuncPtr.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

template <class T>
void ScriptEngineObjectNoRef(T*) {}

// The object's scriptable part; null for null and for classes without one.
template <class T>
iScriptableBaseClass* ScriptEngineObjectBase(void* apObject) {
  if constexpr (std::is_base_of_v<iScriptableBaseClass, T>) {
    return apObject ? static_cast<iScriptableBaseClass*>(static_cast<T*>(apObject)) : nullptr;
  } else {
    (void)apObject;
    return nullptr;
  }
}

// Registers (or selects) the type as a handle without counting, with its scriptable-base getter
// and the check of its handles.
// Naming a type again makes it current without registering it twice.
template <class T>
void RegisterScriptEngineHandleType(const tString& asName) {
  RegisterType(asName, 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&ScriptEngineObjectNoRef<T>), ScriptFunction(&ScriptEngineObjectNoRef<T>));
  RegisterScriptableBaseGetter(&ScriptEngineObjectBase<T>);
  RegisterLiveObjectCheckOf<T>();
}

}  // namespace vyke
