#pragma once

// The parts of the graphics script module, registered by RegisterGraphicsScriptApi in this
// order among its own handle types, and the engine-object registration they share.


#include "engine/script/ScriptFuncPtr.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptEngineHandleType.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// The engine owns these objects: an engine handle type (ScriptEngineHandleType.h).
template <class T>
void RegisterGraphicsHandleType(const char* apName) {
  RegisterScriptEngineHandleType<T>(apName);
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
