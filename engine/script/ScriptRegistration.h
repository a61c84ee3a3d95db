#pragma once

// The registration functions of the script API modules: they declare the members of a current
// type (made current by RegisterType) through the script back end, log each refusal with the
// engine's code name and record what was registered for saving by member name.

#include <cstdint>
#include <type_traits>

#include "engine/script/ScriptFuncPtr.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iLowLevelScript;

// Starts a module's registration on the back end.
void BeginScriptRegistration(iLowLevelScript* apLowLevelScript);
// Makes the type current, registering it when no class information of that name exists.
void RegisterType(const tString& asName, int alSize, uint32_t alFlags, int alSavedVarType);
void RegisterScriptableBaseGetter(tScriptBaseObjectGetter apFunc);
// Records how a handle of the current type is checked: every method registered on the type then
// refuses a destroyed object, whatever class the bound function was written for.
void RegisterLiveObjectCheck(tObjectLiveCheck apCheck);
template <class T>
void RegisterLiveObjectCheckOf() {
  if constexpr (std::is_base_of_v<cLiveObject, T>) RegisterLiveObjectCheck(&script_live::IsLiveObjectOf<T>);
}
void RegisterFactoryDefault(const cScriptFuncPtr& aFunc);
void RegisterFactory(const tString& asArgs, const cScriptFuncPtr& aFunc);
void RegisterStringFactory(const cScriptFuncPtr& aFunc);
void RegisterConstructDefault(const cScriptFuncPtr& aFunc);
void RegisterConstruct(const tString& asArgs, const cScriptFuncPtr& aFunc);
void RegisterDestruct(const cScriptFuncPtr& aFunc);
void RegisterRefCountMethods(const cScriptFuncPtr& aAddRef, const cScriptFuncPtr& aRelease);
void RegisterRefCountFunctions(const cScriptFuncPtr& aAddRef, const cScriptFuncPtr& aRelease);
void RegisterCast(const tString& asOtherType, const cScriptFuncPtr& aToCurrent, const cScriptFuncPtr& aToOther);
void RegisterProperty(const tString& asDecl, int alOffset);
void RegisterMethod(const tString& asDecl, const cScriptFuncPtr& aMethod);
void RegisterOperator(const tString& asDecl, const cScriptFuncPtr& aMethod);
void RegisterOperatorObj(const tString& asDecl, const cScriptFuncPtr& aFunc, bool abObjLast);
void RegisterMethodObj(const tString& asDecl, const cScriptFuncPtr& aFunc, bool abObjLast);
void SetGlobalFunctionPrefix(const tString& asPrefix);
void RegisterGlobalFunction(const tString& asDecl, const cScriptFuncPtr& aFunc);
void RegisterGlobalProperty(const tString& asDecl, void* apAddress);

// The declaration with prefix + "_" before its function name ("void Log(...)" with "cSystem"
// gives "void cSystem_Log(...)"); the return type and arguments are kept.
tString AddFunctionPrefix(const tString& asDecl, const tString& asPrefix);

// Stops the running script with an exception of that text; the back end installs the handler.
using tScriptExceptionHandler = void (*)(const char* apText);
void SetScriptExceptionHandler(tScriptExceptionHandler apHandler);
void RaiseScriptException(const char* apText);

// The script whose call is running (its module), null outside one; the back end installs the query.
using tRunningScriptQuery = const void* (*)();
void SetRunningScriptQuery(tRunningScriptQuery apQuery);
const void* GetRunningScript();

// The back end's script arrays, for functions that take "array<T> &in/&inout" as a void pointer.
struct cScriptArrayFuncs {
  uint32_t (*mpGetSize)(const void* apArray) = nullptr;
  void (*mpResize)(void* apArray, uint32_t alSize) = nullptr;
  void* (*mpAt)(void* apArray, uint32_t alIdx) = nullptr;
};
void SetScriptArrayFuncs(const cScriptArrayFuncs& aFuncs);
// Null members until the back end has installed them.
const cScriptArrayFuncs& GetScriptArrayFuncs();

// The current registration state, for the back end and tests.
iLowLevelScript* GetCurrentScriptRegistration();
cScriptClassInfo* GetCurrentScriptClassInfo();
const tString& GetCurrentScriptTypeName();

}  // namespace vyke
