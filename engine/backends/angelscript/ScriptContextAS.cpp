/*
 * Runs script functions, object methods and loose text, and turns the library's result codes into
 * logged errors and a bool. A call has a fixed order: PrepareFunction or PrepareMethod picks the
 * target, the SetArg methods fill its parameters, Execute runs it and the GetReturn methods read
 * the result. The prepare step also records the module, object, context id and return type name;
 * Execute names the first two in its error lines. RunString stands outside that sequence and hands
 * its text straight to the engine.
 */
#include "engine/backends/angelscript/ScriptContextAS.h"

#include <angelscript.h>
#include <angelscript/scripthelper.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

using namespace AngelScript;

// CreateContext hands over one reference, which the destructor releases. Without an engine the
// context stays null, and the calls that need it then return false, 0 or null.
cScriptContextAS::cScriptContextAS(const tString& asName, asIScriptEngine* apEngine, tString* apMessageBuffer)
    : iScriptContext(asName),
      mpContext(apEngine ? apEngine->CreateContext() : nullptr),
      mpEngine(apEngine),
      mpMessageBuffer(apMessageBuffer) {}

cScriptContextAS::~cScriptContextAS() {
  if (mpContext) mpContext->Release();
}

// Words end at a blank or tab alone, so "Foo@ Get()" gives "Foo@" and "void Run(int)" gives
// "void". Text of nothing but blanks gives an empty string.
tString cScriptContextAS::FirstWord(const tString& asDecl) {
  const size_t lStart = asDecl.find_first_not_of(" \t");
  if (lStart == tString::npos) return tString();
  const size_t lEnd = asDecl.find_first_of(" \t", lStart);
  return asDecl.substr(lStart, lEnd == tString::npos ? tString::npos : lEnd - lStart);
}

iScriptModule* cScriptContextAS::GetModule() const { return mpModule; }
iScriptObject* cScriptContextAS::GetObject() const { return mpObject; }

bool cScriptContextAS::PrepareFunction(iScriptModule* apModule, const tString& asDecl, int alContextId) {
  cScriptModuleAS* pModule = static_cast<cScriptModuleAS*>(apModule);
  asIScriptModule* pCompiled = pModule ? pModule->GetCompiledModule() : nullptr;
  // A null is passed down the chain, so a missing module, one not compiled and an unknown
  // declaration all end in the error below, with the records of the last prepared call untouched.
  asIScriptFunction* pFunction = pCompiled ? pCompiled->GetFunctionByDecl(asDecl.c_str()) : nullptr;
  if (pFunction == nullptr || mpContext == nullptr) {
    Error(eLogLabel_Script, "Could not find function '%s' in module '%s'\n", asDecl.c_str(),
          pModule ? pModule->GetName().c_str() : "");
    return false;
  }
  mpContext->Prepare(pFunction);
  mpModule = pModule;
  mlContextId = alContextId;
  // A plain function has no object; a pointer left from an earlier method call would show up in
  // GetObject and in the error lines of Execute.
  mpObject = nullptr;
  msReturnType = FirstWord(asDecl);
  return true;
}

bool cScriptContextAS::PrepareMethod(iScriptObject* apObject, const tString& asDecl, int alIndex) {
  cScriptObjectAS* pObject = static_cast<cScriptObjectAS*>(apObject);
  asIScriptObject* pInstance = pObject ? pObject->GetInstance() : nullptr;
  if (pInstance == nullptr || mpContext == nullptr) return false;
  cScriptModuleClassAS* pClass = pObject->GetModuleClass();
  asIScriptFunction* pMethod = pClass ? pClass->GetCachedFunction(asDecl, alIndex) : nullptr;
  if (pMethod == nullptr) {
    // With true the library returns the virtual method, so an override in a derived script class
    // is the one that runs.
    pMethod = pInstance->GetObjectType()->GetMethodByDecl(asDecl.c_str(), true);
    if (pMethod == nullptr) {
      Error(eLogLabel_Script, "Could not find method '%s' in object '%s'\n", asDecl.c_str(),
            pObject->GetName().c_str());
      return false;
    }
    // Found methods alone are stored, so a missing one is looked up and logged again at the next
    // call.
    if (pClass) pClass->AddFunction(asDecl, alIndex, pMethod);
  }
  mpContext->Prepare(pMethod);
  // The library accepts an object only on a context already prepared for a method, hence Prepare
  // before SetObject. The records below change once both are through.
  if (mpContext->SetObject(pInstance) < 0) return false;
  mpObject = pObject;
  mpModule = pObject->GetModuleAS();
  mlContextId = pObject->GetContextId();
  msReturnType = FirstWord(asDecl);
  return true;
}

bool cScriptContextAS::SetArgBool(int alArg, bool abX) {
  // The library answers with a negative code when nothing is prepared, the index is out of range
  // or the parameter has another type; the SetArg methods turn that into false.
  return mpContext && mpContext->SetArgByte(static_cast<asUINT>(alArg), abX ? 1 : 0) >= 0;
}
bool cScriptContextAS::SetArgInt(int alArg, int alX) {
  return mpContext && mpContext->SetArgDWord(static_cast<asUINT>(alArg), static_cast<asDWORD>(alX)) >= 0;
}
bool cScriptContextAS::SetArgInt64(int alArg, int64_t alX) {
  return mpContext && mpContext->SetArgQWord(static_cast<asUINT>(alArg), static_cast<asQWORD>(alX)) >= 0;
}
bool cScriptContextAS::SetArgFloat(int alArg, float afX) {
  return mpContext && mpContext->SetArgFloat(static_cast<asUINT>(alArg), afX) >= 0;
}
bool cScriptContextAS::SetArgObject(int alArg, void* apObject) {
  return mpContext && mpContext->SetArgObject(static_cast<asUINT>(alArg), apObject) >= 0;
}

bool cScriptContextAS::GetReturnBool() { return mpContext && (mpContext->GetReturnByte() & 1) != 0; }
int cScriptContextAS::GetReturnInt() { return mpContext ? static_cast<int>(mpContext->GetReturnDWord()) : 0; }
float cScriptContextAS::GetReturnFloat() { return mpContext ? mpContext->GetReturnFloat() : 0.0f; }
void* cScriptContextAS::GetReturnObject() { return mpContext ? mpContext->GetReturnObject() : nullptr; }
int64_t cScriptContextAS::GetReturnInt64() {
  return mpContext ? static_cast<int64_t>(mpContext->GetReturnQWord()) : 0;
}

bool cScriptContextAS::Execute() {
  if (mpContext == nullptr) return false;
  mbExecuting = true;
  const int lResult = mpContext->Execute();
  mbExecuting = false;

  const char* pWord = nullptr;
  switch (lResult) {
    case asEXECUTION_ABORTED:
      pWord = "Abortion";
      break;
    case asEXECUTION_EXCEPTION:
      pWord = "Exception";
      break;
    case asEXECUTION_ERROR:
      pWord = "Error";
      break;
    case asCONTEXT_NOT_PREPARED:
      pWord = "Method Not Prepared Correctly";
      break;
    default:
      break;
  }
  if (pWord) {
    Error(eLogLabel_Script, "%s from module '%s' object: '%s'\n", pWord, mpModule ? mpModule->GetName().c_str() : "",
          mpObject ? mpObject->GetName().c_str() : "");
    // Level 0 is the innermost function and higher levels are its callers. A context that was not
    // prepared has no call to walk, so the stack is skipped for it.
    for (asUINT lLevel = 0; lResult != asCONTEXT_NOT_PREPARED && lLevel < mpContext->GetCallstackSize(); ++lLevel) {
      int lColumn = 0;
      const char* pSection = nullptr;
      const int lLine = mpContext->GetLineNumber(lLevel, &lColumn, &pSection);
      asIScriptFunction* pFunction = mpContext->GetFunction(lLevel);
      Error(eLogLabel_Script, "%s at line %d col: %d in '%s' at section '%s'\n", pWord, lLine, lColumn,
            pFunction ? pFunction->GetDeclaration(true, false) : "", pSection ? pSection : "");
    }
  }
  // Only a call that finished or was suspended ran as asked. An aborted call, an exception or an
  // error is a failure too: taken as success, a caller would read a return value never written.
  return lResult == asEXECUTION_FINISHED || lResult == asEXECUTION_SUSPENDED;
}

bool cScriptContextAS::RunString(iScriptModule* apModule, const tString& asText) {
  cScriptModuleAS* pModule = static_cast<cScriptModuleAS*>(apModule);
  asIScriptModule* pCompiled = pModule ? pModule->GetCompiledModule() : nullptr;
  // No context is passed, so the helper uses one of its own and a call prepared on mpContext is
  // not disturbed.
  const int lResult = mpEngine ? ExecuteString(mpEngine, asText.c_str(), pCompiled) : asERROR;
  if (lResult < 0) {
    Error(eLogLabel_Script, "Could not run string '%s' in module '%s'\n", asText.c_str(),
          pModule ? pModule->GetName().c_str() : "");
  }
  // The text's compiler errors and warnings are its own: logged here, not left for the next build
  // or lookup to find.
  if (mpMessageBuffer && !mpMessageBuffer->empty()) {
    cLowLevelScriptAS::LogLongText(*mpMessageBuffer);
    mpMessageBuffer->clear();
  }
  return lResult >= 0;
}

}  // namespace vyke
