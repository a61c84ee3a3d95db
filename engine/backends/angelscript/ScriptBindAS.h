#pragma once

// How the engine's function records are bound to the scripting library: directly, or through a
// check that refuses calls reaching destroyed engine objects (see engine/script/ScriptLiveCheck.h).

#include <angelscript.h>

#include "engine/script/ScriptFuncPtr.h"
#include "engine/system/SystemTypes.h"

namespace vyke::script_bind {

AngelScript::asSFuncPtr ToFuncPtr(const cScriptFuncPtr& aFunc);

// A function as the library binds it: a live-checked one goes through its thunk (a method called
// on the function's record, with the object passed after or before the arguments as before) or
// through the generic convention with the record as its auxiliary object.
struct cBoundFunc {
  AngelScript::asSFuncPtr mPtr;
  int mlCallConv;
  void* mpAuxiliary = nullptr;
};

// asType is the type a method is registered on (empty for a global function): the check of its
// objects, when it has one, covers methods written for any of its bases.
cBoundFunc Bind(const cScriptFuncPtr& aFunc, int alCallConv, AngelScript::asIScriptEngine* apEngine,
                const tString& asType, const tString& asDecl);

int RegisterBoundMethod(AngelScript::asIScriptEngine* apEngine, const tString& asType, const tString& asDecl,
                        const cBoundFunc& aFunc);
int RegisterBoundGlobalFunction(AngelScript::asIScriptEngine* apEngine, const tString& asDecl,
                                const cBoundFunc& aFunc);

}  // namespace vyke::script_bind
