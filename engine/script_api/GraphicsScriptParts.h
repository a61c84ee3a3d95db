#pragma once

// The parts of the graphics script module, registered by RegisterGraphicsScriptApi in this
// order among its own handle types, and the engine-object registration they share.

#include <type_traits>

#include "engine/script/ScriptFuncPtr.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// The engine owns these objects: script handles count nothing.
template <class T>
void GraphicsNoRef(T*) {}

// The object's scriptable part, wherever it lies among the bases; null for null and for classes
// without one.
template <class T>
iScriptableBaseClass* GraphicsScriptableBase(void* apObject) {
  if constexpr (std::is_base_of_v<iScriptableBaseClass, T>) {
    return apObject ? static_cast<iScriptableBaseClass*>(static_cast<T*>(apObject)) : nullptr;
  } else {
    (void)apObject;
    return nullptr;
  }
}

// An engine object type: a handle without counting, with its scriptable-base getter. Naming a
// type again makes it current without registering it twice.
template <class T>
void RegisterGraphicsHandleType(const char* apName) {
  RegisterType(apName, 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&GraphicsNoRef<T>), ScriptFunction(&GraphicsNoRef<T>));
  RegisterScriptableBaseGetter(&GraphicsScriptableBase<T>);
}

// A declaration of a method table: bound as a member function, or as a free function taking the
// object last; skipped when it names an enumeration that is not registered.
struct cGraphicsDecl {
  const char* mpDecl;
  cScriptFuncPtr mFunc;
  bool mbObjLast = false;
  const char* mpNeededEnum = nullptr;
};

bool GraphicsEnumKnown(const char* apName);

template <size_t N>
void RegisterGraphicsDecls(const cGraphicsDecl (&avDecls)[N]) {
  for (const cGraphicsDecl& decl : avDecls) {
    if (decl.mpNeededEnum && !GraphicsEnumKnown(decl.mpNeededEnum)) continue;
    if (decl.mbObjLast) {
      RegisterMethodObj(decl.mpDecl, decl.mFunc, true);
    } else {
      RegisterMethod(decl.mpDecl, decl.mFunc);
    }
  }
}

void RegisterMeshScriptApi();
void RegisterProcAnimationScriptApi();
void RegisterPostEffectScriptApi();
void RegisterRendererCallbackScriptApi();

}  // namespace vyke
