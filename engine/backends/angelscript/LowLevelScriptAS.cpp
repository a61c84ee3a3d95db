/*
 * Wraps one AngelScript engine behind the engine's own script interface: it creates the library
 * engine, registers types, functions and modules with it, and makes modules, contexts and script
 * objects. Registration calls share one path: the library's return code and its buffered messages
 * are judged together, a refusal is reported or returned, and a success is noted in the manifest,
 * often in the engine's own type lists too. The message buffer is the state that ties the methods
 * together, since text left in it makes the next checked call count as failed. RegisterScriptApi
 * runs the registrations in a fixed order, because later declarations may name earlier types.
 */
#include "engine/backends/angelscript/LowLevelScriptAS.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "engine/backends/angelscript/ScriptBindAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptMemoryBudget.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/ScriptStringContainers.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

using namespace AngelScript;

// Both parameters are plain uint32_t, so flags from two unrelated enumerations are converted to
// one integer type before they are compared.
constexpr bool SameFlag(uint32_t alOurs, uint32_t alLibrary) { return alOurs == alLibrary; }
// CallRegisterObjectType hands its flag word to the library untranslated, unlike calling
// conventions and behaviours, which go through a switch. A flag with a different number would
// register a type with the wrong traits, so a mismatch stops the build here.
static_assert(SameFlag(eScriptObj_Ref, asOBJ_REF) &&
              SameFlag(eScriptObj_Value, asOBJ_VALUE) &&
              SameFlag(eScriptObj_GC, asOBJ_GC) &&
              SameFlag(eScriptObj_POD, asOBJ_POD) &&
              SameFlag(eScriptObj_NoHandle, asOBJ_NOHANDLE) &&
              SameFlag(eScriptObj_Scoped, asOBJ_SCOPED) &&
              SameFlag(eScriptObj_Template, asOBJ_TEMPLATE) &&
              SameFlag(eScriptObj_AsHandle, asOBJ_ASHANDLE) &&
              SameFlag(eScriptObj_AppClass, asOBJ_APP_CLASS) &&
              SameFlag(eScriptObj_AppClassConstructor, asOBJ_APP_CLASS_CONSTRUCTOR) &&
              SameFlag(eScriptObj_AppClassDestructor, asOBJ_APP_CLASS_DESTRUCTOR) &&
              SameFlag(eScriptObj_AppClassAssignment, asOBJ_APP_CLASS_ASSIGNMENT) &&
              SameFlag(eScriptObj_AppClassCopyConstructor, asOBJ_APP_CLASS_COPY_CONSTRUCTOR) &&
              SameFlag(eScriptObj_AppPrimitive, asOBJ_APP_PRIMITIVE) &&
              SameFlag(eScriptObj_AppFloat, asOBJ_APP_FLOAT) &&
              SameFlag(eScriptObj_AppArray, asOBJ_APP_ARRAY) &&
              SameFlag(eScriptObj_AppClassAllInts, asOBJ_APP_CLASS_ALLINTS) &&
              SameFlag(eScriptObj_AppClassAllFloats, asOBJ_APP_CLASS_ALLFLOATS) &&
              SameFlag(eScriptObj_NoCount, asOBJ_NOCOUNT) &&
              SameFlag(eScriptObj_AppClassAlign8, asOBJ_APP_CLASS_ALIGN8),
              "script object flags must be numbered as the library numbers them");

namespace {

using script_bind::Bind;
using script_bind::RegisterBoundGlobalFunction;
using script_bind::RegisterBoundMethod;
using script_bind::ToFuncPtr;

// The switch has no default, so a compiler that checks enum switches can point out a convention
// added later. A value outside the enumeration ends at the return below as plain CDecl.
asECallConvTypes ToCallConv(eScriptCallConv aConv) {
  switch (aConv) {
    case eScriptCallConv::CDecl: return asCALL_CDECL;
    case eScriptCallConv::CDeclObjLast: return asCALL_CDECL_OBJLAST;
    case eScriptCallConv::CDeclObjFirst: return asCALL_CDECL_OBJFIRST;
    case eScriptCallConv::ThisCall: return asCALL_THISCALL;
  }
  return asCALL_CDECL;
}

// Translated by name like ToCallConv, so the engine's enumeration may be numbered independently of
// the library's. A value outside the enumeration comes out as a factory.
asEBehaviours ToBehaviour(eScriptBehaviour aBehaviour) {
  switch (aBehaviour) {
    case eScriptBehaviour::Factory: return asBEHAVE_FACTORY;
    case eScriptBehaviour::Construct: return asBEHAVE_CONSTRUCT;
    case eScriptBehaviour::Destruct: return asBEHAVE_DESTRUCT;
    case eScriptBehaviour::AddRef: return asBEHAVE_ADDREF;
    case eScriptBehaviour::Release: return asBEHAVE_RELEASE;
  }
  return asBEHAVE_FACTORY;
}

// Stands in for AddRef and Release when RegisterClassRefCountFunctionsGlobal is given null
// functions. Script handles to such a type count nothing, so they neither keep the object alive
// nor destroy it; its lifetime is settled entirely in engine code.
void NoRefCount(void*) {}

// These three take the array as a bare void pointer and are installed through SetScriptArrayFuncs,
// so their callers need no library header. The pointer must really be a CScriptArray, as the casts
// check nothing.
uint32_t ArrayGetSize(const void* apArray) { return static_cast<const CScriptArray*>(apArray)->GetSize(); }
void ArrayResize(void* apArray, uint32_t alSize) { static_cast<CScriptArray*>(apArray)->Resize(alSize); }
// CScriptArray::At gives null for an index past the end, and sets a script exception if a context
// is active.
void* ArrayAt(void* apArray, uint32_t alIdx) { return static_cast<CScriptArray*>(apArray)->At(alIdx); }

// The library's memory, counted against the scripts' budget (ScriptMemoryBudget.h): each block
// carries its size in front. While a script runs, a block past the budget is refused, which the
// library and its array type answer with an "Out of memory" exception; outside a script nothing
// is refused. The size is read before the test, which asks the library for the running script
// and so may allocate itself.
constexpr size_t kBlockHeader = alignof(std::max_align_t);
// Set while this thread is inside the query for the running script. It is per thread because each
// thread has its own active context.
thread_local bool gbInScriptAlloc = false;

// Asking for the active context can make the library allocate, which comes back through
// BudgetAlloc to this function. The flag makes that inner call answer false, so the inner block is
// granted and the recursion ends after one level.
bool ScriptIsRunning() {
  if (gbInScriptAlloc) return false;
  gbInScriptAlloc = true;
  const bool bRunning = asGetActiveContext() != nullptr;
  gbInScriptAlloc = false;
  return bRunning;
}

// Returns a pointer just past the header that stores the requested size. With a 16-byte header, a
// request for 100 bytes takes 116 from malloc, writes 100 at the front, counts 100 against the
// budget and returns the block's address plus 16. The header is as long as the strictest standard
// alignment, so the returned address stays aligned for ordinary types.
void* BudgetAlloc(size_t alSize) {
  // The cheap budget test comes first, so the library is asked about a running script only for a
  // block that does not fit.
  if (!ScriptMemoryFits(alSize) && ScriptIsRunning()) return nullptr;
  auto* pBlock = static_cast<unsigned char*>(std::malloc(alSize + kBlockHeader));
  // This return comes before the size is counted, so a failed malloc leaves the budget unchanged.
  if (pBlock == nullptr) return nullptr;
  std::memcpy(pBlock, &alSize, sizeof(alSize));
  TakeScriptMemory(alSize);
  return pBlock + kBlockHeader;
}

// Steps back over the header to find both the malloc address and the size to return to the budget.
// It may only be given pointers from BudgetAlloc: another block has no header, so the size read
// and the address freed would both be wrong.
void BudgetFree(void* apMem) {
  if (apMem == nullptr) return;
  unsigned char* pBlock = static_cast<unsigned char*>(apMem) - kBlockHeader;
  size_t lSize = 0;
  std::memcpy(&lSize, pBlock, sizeof(lSize));
  GiveBackScriptMemory(lSize);
  std::free(pBlock);
}

// Lets engine code raise a script exception without knowing the library. With no active context on
// this thread the text is dropped and nothing happens.
void SetActiveContextException(const char* apText) {
  if (asIScriptContext* pContext = asGetActiveContext()) pContext->SetException(apText);
}

// The module of the script function that called into the engine.
const void* ActiveContextModule() {
  // Call level 0 is the innermost function on the script call stack, so when one module has called
  // into another, it is the module of the inner function that is returned. The result is null when
  // no script is running on this thread.
  asIScriptContext* pContext = asGetActiveContext();
  asIScriptFunction* pFunc = pContext ? pContext->GetFunction(0) : nullptr;
  return pFunc ? pFunc->GetModule() : nullptr;
}

// These words become part of the manifest lines, so changing one changes the manifest for types
// that register that behaviour.
const char* BehaviourName(int alBehaviour) {
  switch (alBehaviour) {
    case asBEHAVE_FACTORY: return "factory";
    case asBEHAVE_CONSTRUCT: return "construct";
    case asBEHAVE_DESTRUCT: return "destruct";
    case asBEHAVE_ADDREF: return "addref";
    case asBEHAVE_RELEASE: return "release";
    default: return "behaviour";
  }
}

// Builds one manifest line: type cFoo with a default factory gives "behaviour cFoo factory cFoo
// @f()".
void RecordBehaviour(const tString& asType, int alBehaviour, const tString& asDecl) {
  AddScriptManifestLine(tString("behaviour ") + asType + " " + BehaviourName(alBehaviour) + " " + asDecl);
}

// One row per built-in script type. RegisterScriptApi asks the library for the size of
// mlSizeTypeId and stores that size together with mlTypeId, so the two ids may differ as long as
// their types are equally large.
struct cPrimitiveType {
  const char* mpName;
  int mlSavedVarType;
  int mlSizeTypeId;
  int mlTypeId;
};

// The uint64 row asks for its size through the int64 id; both are eight bytes wide. Its own id is
// still the one stored as the type id.
const cPrimitiveType kPrimitiveTypes[] = {
    {"bool", 0, asTYPEID_BOOL, asTYPEID_BOOL},       {"int8", 1, asTYPEID_INT8, asTYPEID_INT8},
    {"uint8", 2, asTYPEID_UINT8, asTYPEID_UINT8},    {"int16", 3, asTYPEID_INT16, asTYPEID_INT16},
    {"uint16", 4, asTYPEID_UINT16, asTYPEID_UINT16}, {"int32", 5, asTYPEID_INT32, asTYPEID_INT32},
    {"uint32", 6, asTYPEID_UINT32, asTYPEID_UINT32}, {"int64", 7, asTYPEID_INT64, asTYPEID_INT64},
    {"uint64", 8, asTYPEID_INT64, asTYPEID_UINT64},  {"float", 9, asTYPEID_FLOAT, asTYPEID_FLOAT},
    {"double", 10, asTYPEID_DOUBLE, asTYPEID_DOUBLE},
};

// Fills the four describing fields of the type's entry. The lists of method and property
// declarations are left alone here; the registration methods append to those later through
// FindScriptClassInfo.
void AddClassInfo(const tString& asName, int alKind, int alSavedVarType, uint64_t alSize, int alTypeId) {
  cScriptClassInfo* pInfo = RegisterScriptClassInfo(asName);
  pInfo->mlKind = alKind;
  pInfo->mlSavedVarType = alSavedVarType;
  pInfo->mlSize = alSize;
  pInfo->mlTypeId = alTypeId;
}

}  // namespace

// Script string literals as the engine's strings; each constant lives until the engine lets it go.
class cStringFactoryAS : public asIStringFactory {
 public:
  // Makes a separate string for each request, even for equal literals, so each pointer handed out
  // needs its own ReleaseStringConstant call. The length is passed on explicitly, which keeps zero
  // bytes inside a literal.
  const void* GetStringConstant(const char* apData, asUINT alLength) override {
    return new tString(apData, alLength);
  }
  // The counterpart of GetStringConstant: it deletes the string outright, with no count of users.
  // That is right only because no two requests share one string.
  int ReleaseStringConstant(const void* apStr) override {
    if (apStr == nullptr) return asERROR;
    delete static_cast<const tString*>(apStr);
    return asSUCCESS;
  }
  // The library asks in two steps: first with a null buffer to learn the length, then with a
  // buffer of that length to receive the text. For "abc" the length is 3 and three bytes are
  // copied, with no terminating zero. Either output may be null.
  int GetRawStringData(const void* apStr, char* apData, asUINT* apLength) const override {
    if (apStr == nullptr) return asERROR;
    const tString* pStr = static_cast<const tString*>(apStr);
    if (apLength) *apLength = static_cast<asUINT>(pStr->size());
    if (apData) pStr->copy(apData, pStr->size());
    return asSUCCESS;
  }
};

// Sets up the library in an order that matters: memory functions first, then the engine, then the
// hooks that other engine code uses to reach a running script. If the engine cannot be created the
// object still exists, and its methods test HasEngine before using it.
cLowLevelScriptAS::cLowLevelScriptAS()
    : mpMessageBuffer(std::make_unique<tString>()), mpStringFactory(std::make_unique<cStringFactoryAS>()) {
  // This must come before the library allocates anything. A block obtained from the default
  // allocator but released through BudgetFree would be read as if it had a size header in front.
  // The setting applies to the whole process, not only to this engine.
  asSetGlobalMemoryFunctions(&BudgetAlloc, &BudgetFree);
  // The version the program was built against: the library is the system's, not one shipped with it.
  mpScriptEngine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
  if (mpScriptEngine == nullptr) {
    Error(eLogLabel_Script, "Could not create the script engine of library version %s!\n", ANGELSCRIPT_VERSION_STRING);
    return;
  }
  // The callback is a static function, so this object travels along as its parameter and leads it
  // to the right message buffer. It is set before any registration, so that the reasons for
  // refused declarations are captured.
  mpScriptEngine->SetMessageCallback(asFUNCTION(MessageCallback), this, asCALL_CDECL);
  // Endless recursion ends in a script exception ("Stack overflow") instead of taking all memory.
  mpScriptEngine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, kMaxScriptCallStackSize);
  // From here on, engine code can raise an exception in the running script, ask which module is
  // calling and work on script arrays, all through plain function pointers.
  SetScriptExceptionHandler(&SetActiveContextException);
  SetRunningScriptQuery(&ActiveContextModule);
  cScriptArrayFuncs arrays;
  arrays.mpGetSize = &ArrayGetSize;
  arrays.mpResize = &ArrayResize;
  arrays.mpAt = &ArrayAt;
  SetScriptArrayFuncs(arrays);
}

// The engine is shut down in the body, while the members still exist. Shutting down can release
// string constants through mpStringFactory and send messages to mpMessageBuffer, and both are
// destroyed only after the body ends.
cLowLevelScriptAS::~cLowLevelScriptAS() {
  if (mpScriptEngine) mpScriptEngine->ShutDownAndRelease();
  mpScriptEngine = nullptr;
}

// Only collects text; nothing is logged until FlushScriptMessages. Warnings and information land
// in the same buffer as errors, so they too make the next Checked call fail.
void cLowLevelScriptAS::MessageCallback(const asSMessageInfo* apMsg, void* apParam) {
  cLowLevelScriptAS* pThis = static_cast<cLowLevelScriptAS*>(apParam);
  const char* pType = "ERR ";
  if (apMsg->type == asMSGTYPE_WARNING) {
    pType = "WARN";
  } else if (apMsg->type == asMSGTYPE_INFORMATION) {
    pType = "INFO";
  }
  // A longer line is cut at the buffer's end and still ends the line, so the next message
  // starts a line of its own.
  char vLine[1024];
  // snprintf returns the length the full line would have had, which is how a cut is recognised. A
  // line of 1500 characters keeps its first 1023, in places 0 to 1022, with the zero at 1023;
  // place 1022 is then overwritten with the line end.
  const int lLength = std::snprintf(vLine, sizeof(vLine), "%s (%d, %d) : %s : %s\n",
                                    apMsg->section ? apMsg->section : "", apMsg->row, apMsg->col, pType,
                                    apMsg->message ? apMsg->message : "");
  if (lLength >= static_cast<int>(sizeof(vLine))) vLine[sizeof(vLine) - 2] = '\n';
  *pThis->mpMessageBuffer += vLine;
}

// Treats a call as successful only if its code is not negative and the library had nothing to say.
// A result of 3 with an empty buffer stays 3; the same 3 with a warning in the buffer becomes
// asERROR. The buffer is not cleared here, so text from an earlier call also counts until someone
// flushes it.
int cLowLevelScriptAS::Checked(int alResult) const {
  if (alResult < 0) return alResult;
  return mpMessageBuffer->empty() ? alResult : asERROR;
}

bool cLowLevelScriptAS::HasEngine() const { return mpScriptEngine != nullptr; }

// Reports a failure and then flushes, so the log shows the engine's own line followed by the
// library's reason. The flush also empties the buffer, without which the following registrations
// would fail in Checked as well. Text beyond 2047 characters is cut.
void cLowLevelScriptAS::Fail(const char* apFormat, ...) {
  char vText[2048];
  va_list args;
  va_start(args, apFormat);
  std::vsnprintf(vText, sizeof(vText), apFormat, args);
  va_end(args);
  // The finished text is passed as an argument, not as the format, so a percent sign inside a
  // declaration is printed as it is.
  Error(eLogLabel_Script, "%s", vText);
  FlushScriptMessages();
}

// Logs the collected messages as one block and empties the buffer, which is what lets Checked
// accept results again.
void cLowLevelScriptAS::FlushScriptMessages() {
  if (mpMessageBuffer->empty()) return;
  Log("%s", mpMessageBuffer->c_str());
  mpMessageBuffer->clear();
}

// Nothing here keeps the new module, so its release is up to the caller. It is given this object's
// engine and message buffer as plain pointers, and both end with this object. Returns null without
// an engine.
iScriptModule* cLowLevelScriptAS::CreateScriptModule(const tString& asName, const tWString& asPath) {
  if (!HasEngine()) return nullptr;
  return new cScriptModuleAS(asName, asPath, this, mpScriptEngine, mpMessageBuffer.get());
}

// As with CreateScriptModule, the caller takes over the new context, and it works with this
// object's engine and message buffer.
iScriptContext* cLowLevelScriptAS::CreateScriptContext(const tString& asName) {
  if (!HasEngine()) return nullptr;
  return new cScriptContextAS(asName, mpScriptEngine, mpMessageBuffer.get());
}

// Runs the class's default factory in the given context and returns the new instance, or null with
// the reason logged once the arguments are usable; an unbuilt module or absent context gives null
// silently. The reference belongs to the context, which lets go of it when it is next prepared or
// unprepared. A caller that keeps the instance must take its own reference before then.
asIScriptObject* cLowLevelScriptAS::InstantiateScriptClass(const tString& asClassName, iScriptContext* apContext,
                                                           iScriptModule* apModule) {
  cScriptModuleAS* pModule = static_cast<cScriptModuleAS*>(apModule);
  cScriptContextAS* pContext = static_cast<cScriptContextAS*>(apContext);
  asIScriptModule* pCompiled = pModule ? pModule->GetCompiledModule() : nullptr;
  if (pCompiled == nullptr || pContext == nullptr || pContext->GetContext() == nullptr) return nullptr;
  // Goes through Checked, so messages left by earlier work also count as "not found". The flush in
  // the failure branch clears them for the next attempt.
  const int lTypeId = Checked(pCompiled->GetTypeIdByDecl(asClassName.c_str()));
  if (lTypeId < 0) {
    Error(eLogLabel_Script, "Could not find class '%s' in module '%s'. Error code: '%s'\n", asClassName.c_str(),
          pModule->GetName().c_str(), ScriptReturnCodeToString(lTypeId));
    FlushScriptMessages();
    return nullptr;
  }
  asITypeInfo* pType = mpScriptEngine->GetTypeInfoById(lTypeId);
  // The library gives each script class a factory named after it. For class Door the declaration
  // is "Door @Door()", the form without arguments, so a class that only has constructors with
  // parameters ends in the error below.
  const tString sFactory = asClassName + " @" + asClassName + "()";
  asIScriptFunction* pFactory = pType ? pType->GetFactoryByDecl(sFactory.c_str()) : nullptr;
  if (pFactory == nullptr) {
    Error(eLogLabel_Script, "Could not find factory '%s' in class '%s in module '%s'.\n", sFactory.c_str(),
          asClassName.c_str(), pModule->GetName().c_str());
    FlushScriptMessages();
    return nullptr;
  }
  asIScriptContext* pRaw = pContext->GetContext();
  if (pRaw->Prepare(pFactory) < 0) {
    Error(eLogLabel_Script, "Could not prepare the factory of class '%s' in module '%s'\n", asClassName.c_str(),
          pModule->GetName().c_str());
    return nullptr;
  }
  // The script constructor runs during this call, so script code can call back into the engine
  // before the object is returned.
  const int lResult = pRaw->Execute();
  if (lResult == asEXECUTION_EXCEPTION) {
    const asIScriptFunction* pWhere = pRaw->GetExceptionFunction();
    Error(eLogLabel_Script,
          "Could not create an object of class '%s' in module '%s': exception '%s' in '%s' at line %d\n",
          asClassName.c_str(), pModule->GetName().c_str(), pRaw->GetExceptionString(),
          pWhere ? pWhere->GetDeclaration(true, false) : "", pRaw->GetExceptionLineNumber());
    return nullptr;
  }
  // Covers the remaining ends of a run, such as a suspended or aborted one. The return value is
  // valid only after a finished execution, so none of these may reach the last line.
  if (lResult != asEXECUTION_FINISHED) {
    Error(eLogLabel_Script, "Could not create an object of class '%s' in module '%s': its constructor did not finish\n",
          asClassName.c_str(), pModule->GetName().c_str());
    return nullptr;
  }
  // The factory returns a handle, so the address given by the context is that of a pointer to the
  // object, and one dereference yields the instance.
  return *static_cast<asIScriptObject**>(pRaw->GetAddressOfReturnValue());
}

// Wraps a new instance together with its module, its class and the module's modification date.
// RecreateScriptObject later compares that date to decide whether the instance is out of date.
iScriptObject* cLowLevelScriptAS::CreateScriptObject(const tString& asName, const tString& asClassName,
                                                     iScriptContext* apContext, iScriptModule* apModule) {
  asIScriptObject* pInstance = InstantiateScriptClass(asClassName, apContext, apModule);
  if (pInstance == nullptr) return nullptr;
  // No null test is needed for the module: InstantiateScriptClass returns an instance only when it
  // was given a module that is compiled.
  cScriptModuleAS* pModule = static_cast<cScriptModuleAS*>(apModule);
  return new cScriptObjectAS(asName, asClassName, pInstance, mpScriptEngine, pModule, pModule->GetModifiedDate(),
                             pModule->GetClassForObject(pInstance));
}

// Replaces the instance inside an existing script object, so holders of the wrapper keep their
// pointer while the script class behind it is renewed. An unbuilt module leaves the wrapper empty
// and returns false. With abOnlyWhenChanged, an equal module date returns true without touching
// anything.
bool cLowLevelScriptAS::RecreateScriptObject(iScriptObject* apObject, iScriptContext* apContext,
                                             bool abOnlyWhenChanged) {
  cScriptObjectAS* pObject = static_cast<cScriptObjectAS*>(apObject);
  if (pObject == nullptr) return false;
  cScriptModuleAS* pModule = pObject->GetModuleAS();
  // Drops the wrapper's reference and clears both pointers at once, so no pointer to a released
  // instance or to a class of the replaced module stays behind. The old instance's state is not
  // carried over.
  auto releaseInstance = [&]() {
    if (pObject->GetInstance()) pObject->GetInstance()->Release();
    pObject->SetInstance(nullptr);
    pObject->SetModuleClass(nullptr);
  };
  if (pModule == nullptr || !pModule->IsCompiled()) {
    releaseInstance();
    return false;
  }
  // Dates are compared field by field down to the second, so two changes of a module within the
  // same second look equal here.
  const cDate& a = pModule->GetModifiedDate();
  const cDate& b = pObject->GetModuleDate();
  if (abOnlyWhenChanged && a.seconds == b.seconds && a.minutes == b.minutes && a.hours == b.hours &&
      a.month_day == b.month_day && a.month == b.month && a.year == b.year) {
    return true;
  }
  releaseInstance();
  // A class that can no longer be made leaves the object without an instance, and the result
  // says so as it does for an unbuilt module: a caller told "remade" would go on to use it.
  asIScriptObject* pInstance = InstantiateScriptClass(pObject->GetClassName(), apContext, pModule);
  if (pInstance == nullptr) return false;
  // The context's reference ends when the context is next prepared, so the wrapper takes its own
  // here; releaseInstance gives it back at the next renewal.
  pInstance->AddRef();
  pObject->SetModuleClass(pModule->GetClassForObject(pInstance));
  pObject->SetInstance(pInstance);
  // Stored only after success. When a changed module fails to give an instance, the dates stay
  // different, so a later call with abOnlyWhenChanged tries again.
  pObject->SetModuleDate(pModule->GetModifiedDate());
  return true;
}

// Splits the text into pieces of at most 500 characters and adds no line breaks between them: 1200
// characters are logged as 500, 500 and 200. An empty text logs nothing.
void cLowLevelScriptAS::LogLongText(const tString& asText) {
  for (size_t lPos = 0; lPos < asText.size(); lPos += 500) Log("%s", asText.substr(lPos, 500).c_str());
}

// The mask is stamped on whatever is registered after this call and does not change earlier
// registrations. A script module sees only those entries whose mask shares a bit with its own, so
// the call must come before the registrations it is meant for.
void cLowLevelScriptAS::SetRegistrationAccess(uint32_t alAccessMask) {
  if (HasEngine()) mpScriptEngine->SetDefaultAccessMask(alAccessMask);
}

// Registers the whole script interface, from primitive types to the modules that need apEngine.
// The library refuses a declaration that names a type it does not know yet, so a module has to run
// after those whose types it uses; keep that in mind when adding or moving one.
void cLowLevelScriptAS::RegisterScriptApi(cEngine* apEngine) {
  if (!HasEngine()) {
    Error(eLogLabel_Script, "No script engine: the script API is not registered!\n");
    return;
  }
  // Primitives are built into the library, so they are only entered in the engine's own class
  // list, with sizes asked from the library.
  for (const cPrimitiveType& type : kPrimitiveTypes) {
    AddClassInfo(type.mpName, eScriptClassKind_Primitive, type.mlSavedVarType,
                 static_cast<uint64_t>(mpScriptEngine->GetSizeOfPrimitiveType(type.mlSizeTypeId)), type.mlTypeId);
  }
  AddClassInfo("__ScriptObject__", eScriptClassKind_ScriptObject, 0, 0, 0);

  // What could reach outside the game is marked editor-only by the modules that register it.
  SetRegistrationAccess(eScriptAccess_Game);
  // Each module's registrations follow its name in the manifest.
  const auto Run = [this](const char* apName, void (*apModule)(iLowLevelScript*)) {
    AddScriptManifestLine(tString("module ") + apName);
    apModule(this);
  };
  Run("enums", &RegisterEnumsScriptApi);
  Run("math types", &RegisterMathTypesScriptApi);
  Run("color", &RegisterColorScriptApi);
  Run("date and id", &RegisterDateAndIdScriptApi);
  Run("string types", &RegisterStringTypesScriptApi);

  AddScriptManifestLine("module array");
  // The second argument makes this the default array type, so scripts may write int[] as well as
  // array<int>. The flush afterwards keeps any message from this call, whose result does not pass
  // through Checked, from failing the next module.
  RegisterScriptArray(mpScriptEngine, true);
  FlushScriptMessages();
  AddClassInfo("array", eScriptClassKind_Array, 0, 8, -1);
  AddScriptManifestLine("type array");

  Run("containers", &RegisterContainersScriptApi);
  // These declarations name both array<tString> and the container types, so they can only be
  // registered once the array, the strings and the containers are known.
  RegisterContainerArrayMethods();
  Run("graphics", &RegisterGraphicsScriptApi);
  Run("sound", &RegisterSoundScriptApi);
  Run("input", &RegisterInputScriptApi);
  Run("gui", &RegisterGuiScriptApi);
  Run("scene", &RegisterSceneScriptApi);
  Run("physics", &RegisterPhysicsScriptApi);
  Run("data", &RegisterDataScriptApi);
  Run("ai and events", &RegisterAiAndEventsScriptApi);
  Run("cMath", &RegisterMathScriptApi);
  Run("cString", &RegisterStringScriptApi);
  Run("cSystem", &RegisterSystemScriptApi);
  // This module and the next need the engine pointer, so they do not fit the function type Run
  // accepts, and their manifest lines are written by hand.
  AddScriptManifestLine("module engine");
  RegisterEngineScriptApi(this, apEngine);
  AddScriptManifestLine("module cScript");
  RegisterScriptModuleScriptApi(this, apEngine);
  // A module may have changed the mask for its own entries, so it is set back for whatever is
  // registered afterwards.
  SetRegistrationAccess(eScriptAccess_Game);
}

namespace {

// Copies a vector into a script array. Resize comes first because it constructs the elements, so
// the assignments below work on live strings and not on raw memory. The casts check nothing:
// tValue must be exactly the array's element type, as in array<int> with int. An empty vector
// empties the array.
template <class tValue>
void FillArray(CScriptArray* apArray, const std::vector<tValue>& avValues) {
  apArray->Resize(static_cast<asUINT>(avValues.size()));
  for (size_t i = 0; i < avValues.size(); ++i) *static_cast<tValue*>(apArray->At(static_cast<asUINT>(i))) = avValues[i];
}
// The container comes last in these three functions, after the script's own argument, to match the
// asCALL_CDECL_OBJLAST they are registered with.
void SetElementsToArray(CScriptArray* apArray, cScriptStringSet* apSet) { FillArray(apArray, apSet->GetElements()); }
void MapValuesToArray(CScriptArray* apArray, cScriptStringIntMap* apMap) { FillArray(apArray, apMap->GetValues()); }
void MapNamesToArray(CScriptArray* apArray, cScriptStringIntMap* apMap) { FillArray(apArray, apMap->GetNames()); }

}  // namespace

// Registered apart from the container module because the functions work on the library's
// CScriptArray directly. A refused method is reported and the loop goes on with the next.
void cLowLevelScriptAS::RegisterContainerArrayMethods() {
  const struct {
    const char* mpType;
    const char* mpDecl;
    asSFuncPtr mFunc;
  } kMethods[] = {
      {"cScriptStringSet", "void ElementsToArray(array<tString> &out avOutElements)", asFUNCTION(SetElementsToArray)},
      {"cScriptStringIntMap", "void ElementValuesToArray(array<int> &out avOutValues)", asFUNCTION(MapValuesToArray)},
      {"cScriptStringIntMap", "void ElementNamesToArray(array<tString> &out avOutNames)", asFUNCTION(MapNamesToArray)},
  };
  for (const auto& method : kMethods) {
    if (Checked(mpScriptEngine->RegisterObjectMethod(method.mpType, method.mpDecl, method.mFunc,
                                                     asCALL_CDECL_OBJLAST)) < 0) {
      Fail("Could not register method '%s' for type '%s'!\n", method.mpDecl, method.mpType);
    } else {
      // Recorded with the class's other methods, as a method registered the usual way is.
      if (cScriptClassInfo* pInfo = FindScriptClassInfo(method.mpType)) pInfo->mvMethodDecls.push_back(method.mpDecl);
      AddScriptManifestLine(tString("method ") + method.mpType + " " + method.mpDecl);
    }
  }
}

// The name is also remembered here, because global functions and properties are listed together
// with the group they were registered in. Only one name is held, so a group must be ended before
// the next begins.
void cLowLevelScriptAS::BeginScriptConfigGroup(const tString& asName) {
  if (HasEngine()) mpScriptEngine->BeginConfigGroup(asName.c_str());
  msConfigGroup = asName;
}

// Clearing the name makes later global functions and properties count as belonging to no group.
void cLowLevelScriptAS::EndScriptConfigGroup() {
  if (HasEngine()) mpScriptEngine->EndConfigGroup();
  msConfigGroup.clear();
}

// Runs a whole cycle in one call instead of single steps, so the time it takes grows with the
// number of objects the collector tracks.
void cLowLevelScriptAS::GarbageCollectFull() {
  if (HasEngine()) mpScriptEngine->GarbageCollect(asGC_FULL_CYCLE);
}

// Without an engine the outputs are left as they were, so a caller should set them beforehand.
void cLowLevelScriptAS::GetGarbageCollectStatistics(uint32_t* apCurrentSize, uint32_t* apTotalDestroyed,
                                                    uint32_t* apTotalDetected, uint32_t* apNewObjects,
                                                    uint32_t* apTotalNewDestroyed) {
  if (!HasEngine()) return;
  mpScriptEngine->GetGCStatistics(apCurrentSize, apTotalDestroyed, apTotalDetected, apNewObjects,
                                  apTotalNewDestroyed);
}

// ---- Back-end registration operations ----


bool cLowLevelScriptAS::RegisterGlobalFunction(const tString& asDecl, const cScriptFuncPtr& aFunc) {
  const int lResult =
      HasEngine() ? Checked(RegisterBoundGlobalFunction(mpScriptEngine, asDecl,
                                                        Bind(aFunc, asCALL_CDECL, mpScriptEngine, "", asDecl)))
                  : asERROR;
  if (lResult < 0) {
    Fail("Could not register global function with declaration '%s'. Error code: '%s'\n", asDecl.c_str(),
         ScriptReturnCodeToString(lResult));
    return false;
  }
  ScriptGlobalFunctionList().push_back({asDecl, msConfigGroup});
  AddScriptManifestLine("function " + asDecl);
  return true;
}

// The library stores the address and scripts read and write through it, so the variable must
// outlive the engine and must not move.
bool cLowLevelScriptAS::RegisterGlobalProperty(const tString& asDecl, void* apAddress) {
  const int lResult =
      HasEngine() ? Checked(mpScriptEngine->RegisterGlobalProperty(asDecl.c_str(), apAddress)) : asERROR;
  if (lResult < 0) {
    Fail("Could not register global property '%s'. Error code: '%s'\n", asDecl.c_str(),
         ScriptReturnCodeToString(lResult));
    return false;
  }
  ScriptGlobalPropertyList().push_back({asDecl, msConfigGroup});
  AddScriptManifestLine("property " + asDecl);
  return true;
}

// The entry is looked up by name again in RegisterInterfaceMethod, so the interface has to be
// registered before its methods.
bool cLowLevelScriptAS::RegisterInterface(const tString& asName) {
  const int lResult = HasEngine() ? Checked(mpScriptEngine->RegisterInterface(asName.c_str())) : asERROR;
  if (lResult < 0) {
    Fail("Could not register interface '%s'. Error code: '%s'\n", asName.c_str(), ScriptReturnCodeToString(lResult));
    return false;
  }
  FindScriptInterfaceInfo(asName, true);
  AddScriptManifestLine("interface " + asName);
  return true;
}

bool cLowLevelScriptAS::RegisterInterfaceMethod(const tString& asInterface, const tString& asDecl) {
  const int lResult =
      HasEngine() ? Checked(mpScriptEngine->RegisterInterfaceMethod(asInterface.c_str(), asDecl.c_str())) : asERROR;
  if (lResult < 0) {
    Fail("Could not register method '%s' in interface property '%s'. Error code: '%s'\n", asDecl.c_str(),
         asInterface.c_str(), ScriptReturnCodeToString(lResult));
    return false;
  }
  if (cScriptClassInfo* pInfo = FindScriptInterfaceInfo(asInterface)) pInfo->mvMethodDecls.push_back(asDecl);
  AddScriptManifestLine("interfacemethod " + asInterface + " " + asDecl);
  return true;
}

// The entry starts with empty name and value lists, which RegisterEnumValue fills; the enumeration
// must therefore come before its values.
bool cLowLevelScriptAS::RegisterEnum(const tString& asName) {
  const int lResult = HasEngine() ? Checked(mpScriptEngine->RegisterEnum(asName.c_str())) : asERROR;
  if (lResult < 0) {
    Fail("Could not register enum '%s'. Error code: '%s'\n", asName.c_str(), ScriptReturnCodeToString(lResult));
    return false;
  }
  ScriptEnumList().push_back({asName, {}, {}});
  AddScriptManifestLine("enum " + asName);
  return true;
}

bool cLowLevelScriptAS::RegisterEnumValue(const tString& asEnum, const tString& asValueName, int alValue) {
  const int lResult =
      HasEngine() ? Checked(mpScriptEngine->RegisterEnumValue(asEnum.c_str(), asValueName.c_str(), alValue))
                  : asERROR;
  if (lResult < 0) {
    Fail("Could not register enum value '%s' with value %d in enum '%s'. Error code: '%s'\n", asValueName.c_str(),
         alValue, asEnum.c_str(), ScriptReturnCodeToString(lResult));
    return false;
  }
  // Names and values are two lists matched by position, so they must grow together. Value 3 named
  // eMode_Run in eMode adds one item to each and gives the line "enumvalue eMode eMode_Run 3".
  if (cScriptEnumEntry* pEntry = FindScriptEnum(asEnum)) {
    pEntry->mvValueNames.push_back(asValueName);
    pEntry->mvValues.push_back(alValue);
  }
  AddScriptManifestLine("enumvalue " + asEnum + " " + asValueName + " " + std::to_string(alValue));
  return true;
}

// Registers a type that scripts know only by reference, hence the size 0. Unlike its neighbours it
// looks only at the library's code and not at the message buffer.
bool cLowLevelScriptAS::RegisterUserType(const tString& asName) {
  // A name already in the class list succeeds at once, so several modules may ask for the same
  // type. Asking the library a second time would give an error code.
  if (FindScriptClassInfo(asName) != nullptr) return true;
  const int lTypeId = HasEngine() ? mpScriptEngine->RegisterObjectType(asName.c_str(), 0, asOBJ_REF) : asERROR;
  if (lTypeId < 0) {
    Fail("Could not register user type '%s! Error code: '%s'\n", asName.c_str(), ScriptReturnCodeToString(lTypeId));
    return false;
  }
  AddClassInfo(asName, eScriptClassKind_Reference, 0, 0, lTypeId);
  AddScriptManifestLine("type " + asName + " " + std::to_string(asOBJ_REF));
  return true;
}

// The format must hold exactly three %s, for the declaration, the type and the error code in that
// order, since it is passed on to Fail unchecked. The function is registered directly, without the
// binding step that methods and global functions go through.
bool cLowLevelScriptAS::RegisterBehaviourNamed(const tString& asType, int alBehaviour, const tString& asDecl,
                                               const cScriptFuncPtr& aFunc, int alCallConv, const char* apFormat) {
  const int lResult =
      HasEngine() ? Checked(mpScriptEngine->RegisterObjectBehaviour(asType.c_str(), static_cast<asEBehaviours>(alBehaviour),
                                                                    asDecl.c_str(), ToFuncPtr(aFunc), alCallConv))
                  : asERROR;
  if (lResult < 0) {
    Fail(apFormat, asDecl.c_str(), asType.c_str(), ScriptReturnCodeToString(lResult));
    return false;
  }
  RecordBehaviour(asType, alBehaviour, asDecl);
  return true;
}

// Besides registering "cFoo @f()" for type cFoo, this stores the factory's address in the class
// entry, so that engine code can find it there.
bool cLowLevelScriptAS::RegisterClassFactoryDefault(const tString& asType, const cScriptFuncPtr& aFunc) {
  if (!RegisterBehaviourNamed(asType, asBEHAVE_FACTORY, asType + " @f()", aFunc, asCALL_CDECL,
                              "Could not register factory with declaration '%s' for type '%s'. Error code: '%s'\n")) {
    return false;
  }
  if (cScriptClassInfo* pInfo = FindScriptClassInfo(asType)) {
    // Only a plain function fits in one pointer; a member function pointer can be larger. The
    // bytes are copied because C++ has no portable cast from a function pointer to a data pointer.
    if (aFunc.mlKind == cScriptFuncPtr::eKind_Function) std::memcpy(&pInfo->mpFactoryFunc, aFunc.mvBytes, sizeof(void*));
  }
  return true;
}

// Empty arguments are turned away because the factory would then be the default one, whose address
// only RegisterClassFactoryDefault stores. Arguments "int alX" for cFoo give "cFoo @f(int alX)".
bool cLowLevelScriptAS::RegisterClassFactory(const tString& asType, const tString& asArgs,
                                             const cScriptFuncPtr& aFunc) {
  if (asArgs.empty()) {
    Error(eLogLabel_Script,
          "Trying to register default constructor for class %s incorrectly. Use RegisterClassFactoryDefault() "
          "instead\n",
          asType.c_str());
    return false;
  }
  return RegisterBehaviourNamed(asType, asBEHAVE_FACTORY, asType + " @f(" + asArgs + ")", aFunc, asCALL_CDECL,
                                "Could not register factory with declaration '%s' for type '%s'. Error code: '%s'\n");
}

// Both functions are tried even if the first is refused, so one run reports both problems. The
// result is true only when both were accepted.
bool cLowLevelScriptAS::RegisterRefCount(const tString& asType, const cScriptFuncPtr& aAddRef,
                                         const cScriptFuncPtr& aRelease, int alCallConv) {
  bool bOk = true;
  for (int i = 0; i < 2; ++i) {
    const int lResult =
        HasEngine() ? Checked(mpScriptEngine->RegisterObjectBehaviour(asType.c_str(), i == 0 ? asBEHAVE_ADDREF : asBEHAVE_RELEASE,
                                                                      "void f()", ToFuncPtr(i == 0 ? aAddRef : aRelease),
                                                                      alCallConv))
                    : asERROR;
    if (lResult < 0) {
      Fail(i == 0 ? "Could not register AddRef function for type '%s'. Error code: '%s'\n"
                  : "Could not register Release function for type '%s'. Error code: '%s'\n",
           asType.c_str(), ScriptReturnCodeToString(lResult));
      bOk = false;
    } else {
      RecordBehaviour(asType, i == 0 ? asBEHAVE_ADDREF : asBEHAVE_RELEASE, "void f()");
    }
  }
  return bOk;
}

bool cLowLevelScriptAS::RegisterClassRefCountFunctions(const tString& asType, const cScriptFuncPtr& aAddRef,
                                                       const cScriptFuncPtr& aRelease) {
  return RegisterRefCount(asType, aAddRef, aRelease, asCALL_THISCALL);
}

// For counting done by free functions that receive the object as their argument. Either function
// may be null and is then replaced by one that does nothing.
bool cLowLevelScriptAS::RegisterClassRefCountFunctionsGlobal(const tString& asType, const cScriptFuncPtr& aAddRef,
                                                             const cScriptFuncPtr& aRelease) {
  const cScriptFuncPtr none = ScriptFunction(&NoRefCount);
  return RegisterRefCount(asType, aAddRef.IsNull() ? none : aAddRef, aRelease.IsNull() ? none : aRelease,
                          asCALL_CDECL_OBJFIRST);
}

// Registers both directions of a cast. With asType cDerived and asOtherType cBase, cBase gets
// "cDerived@ opCast()", which a script must ask for with cast<cDerived>, and cDerived gets "cBase@
// opImplCast()", which applies by itself. The two are independent: a refused one is reported and
// the other is still registered. Both appear in the manifest but not in the classes' method lists.
void cLowLevelScriptAS::RegisterClassCast(const tString& asType, const tString& asOtherType,
                                          const cScriptFuncPtr& aToType, const cScriptFuncPtr& aToOther) {
  // The library in use takes casts as opCast and opImplCast methods, not as cast behaviours.
  const tString sToType = asType + "@ opCast()";
  int lResult =
      HasEngine() ? Checked(RegisterBoundMethod(mpScriptEngine, asOtherType, sToType,
                                                Bind(aToType, asCALL_CDECL_OBJLAST, mpScriptEngine, asOtherType,
                                                     sToType)))
                  : asERROR;
  if (lResult < 0) {
    Fail("Could not register cast function '%s' from class '%s' to '%s'. Error code: '%s'\n", sToType.c_str(),
         asOtherType.c_str(), asType.c_str(), ScriptReturnCodeToString(lResult));
  } else {
    AddScriptManifestLine("method " + asOtherType + " " + sToType);
  }
  const tString sToOther = asOtherType + "@ opImplCast()";
  lResult = HasEngine() ? Checked(RegisterBoundMethod(mpScriptEngine, asType, sToOther,
                                                     Bind(aToOther, asCALL_CDECL_OBJLAST, mpScriptEngine, asType,
                                                          sToOther)))
                        : asERROR;
  if (lResult < 0) {
    Fail("Could not register cast function '%s' from class '%s' to '%s'. Error code: '%s'\n", sToOther.c_str(),
         asType.c_str(), asOtherType.c_str(), ScriptReturnCodeToString(lResult));
  } else {
    AddScriptManifestLine("method " + asType + " " + sToOther);
  }
}

// Touches only the engine's own class entry, never the library, so the type has to be in the class
// list first.
bool cLowLevelScriptAS::RegisterClassToBaseClassFunc(const tString& asType, tScriptBaseObjectGetter apFunc) {
  cScriptClassInfo* pInfo = FindScriptClassInfo(asType);
  if (pInfo == nullptr) {
    Error(eLogLabel_Script, "trying to RegisterClassToBaseClassFunc to class '%s' that is not registered in script!\n",
          asType.c_str());
    return false;
  }
  pInfo->mpBaseObjectGetter = apFunc;
  return true;
}

// Shared by the two method registrations below, which differ only in how the object reaches the
// function. A type without a class entry is no error: the method works and is in the manifest, but
// no list of declarations holds it.
bool cLowLevelScriptAS::RegisterMethodNamed(const tString& asType, const tString& asDecl, const cScriptFuncPtr& aFunc,
                                            int alCallConv) {
  const int lResult = HasEngine() ? Checked(RegisterBoundMethod(mpScriptEngine, asType, asDecl,
                                                                 Bind(aFunc, alCallConv, mpScriptEngine, asType,
                                                                      asDecl)))
                                  : asERROR;
  if (lResult < 0) {
    Fail("Could not register method '%s' in type '%s'. Error code: '%s'\n", asDecl.c_str(), asType.c_str(),
         ScriptReturnCodeToString(lResult));
    return false;
  }
  if (cScriptClassInfo* pInfo = FindScriptClassInfo(asType)) pInfo->mvMethodDecls.push_back(asDecl);
  AddScriptManifestLine("method " + asType + " " + asDecl);
  return true;
}

bool cLowLevelScriptAS::RegisterClassMethodObjLast(const tString& asType, const tString& asDecl,
                                                   const cScriptFuncPtr& aFunc) {
  return RegisterMethodNamed(asType, asDecl, aFunc, asCALL_CDECL_OBJLAST);
}

bool cLowLevelScriptAS::RegisterClassMethod(const tString& asType, const tString& asDecl,
                                            const cScriptFuncPtr& aMethod) {
  return RegisterMethodNamed(asType, asDecl, aMethod, asCALL_THISCALL);
}

// The offset is counted in bytes from the start of the object, and scripts read and write that
// place directly, so it must match the C++ layout of the type.
bool cLowLevelScriptAS::RegisterClassProperty(const tString& asType, const tString& asDecl, int alOffset) {
  const int lResult =
      HasEngine() ? Checked(mpScriptEngine->RegisterObjectProperty(asType.c_str(), asDecl.c_str(), alOffset)) : asERROR;
  if (lResult < 0) {
    Fail("Could not register property '%s' with offset %d in type '%s'. Error code: '%s'\n", asDecl.c_str(), alOffset,
         asType.c_str(), ScriptReturnCodeToString(lResult));
    return false;
  }
  if (cScriptClassInfo* pInfo = FindScriptClassInfo(asType)) pInfo->mvPropertyDecls.push_back(asDecl);
  AddScriptManifestLine("objectproperty " + asType + " " + asDecl);
  return true;
}

// ---- Single engine calls for the current-type registration ----

int cLowLevelScriptAS::CallSetUseCharacterLiterals() {
  // With this property on, a script literal in single quotes is the number of its character and
  // not a string.
  if (!HasEngine()) return asERROR;
  return Checked(mpScriptEngine->SetEngineProperty(asEP_USE_CHARACTER_LITERALS, true));
}

int cLowLevelScriptAS::CallRegisterObjectType(const tString& asName, int alSize, uint32_t alFlags) {
  // Only a negative result refuses a type; messages are left for the next check.
  if (!HasEngine()) return asERROR;
  const int lResult = mpScriptEngine->RegisterObjectType(asName.c_str(), alSize, alFlags);
  // The flags are written as a plain number, so a type registered with only asOBJ_REF, whose value
  // is 1, ends its line in 1.
  if (lResult >= 0) AddScriptManifestLine("type " + asName + " " + std::to_string(alFlags));
  return lResult;
}

// Primitive types have no type info in the library, so their ids give 0 here, as unknown ids do.
int cLowLevelScriptAS::GetScriptTypeSize(int alTypeId) {
  if (!HasEngine()) return 0;
  asITypeInfo* pType = mpScriptEngine->GetTypeInfoById(alTypeId);
  return pType ? static_cast<int>(pType->GetSize()) : 0;
}

int cLowLevelScriptAS::FindScriptTypeId(const tString& asName) {
  if (!HasEngine()) return -1;
  asITypeInfo* pType = mpScriptEngine->GetTypeInfoByName(asName.c_str());
  return pType ? pType->GetTypeId() : -1;
}

// Factories whose parameters include an enumeration take the bound path; all other behaviours are
// registered directly. Both paths write the same manifest line, so the manifest does not show
// which one was used.
int cLowLevelScriptAS::CallRegisterBehaviour(const tString& asType, eScriptBehaviour aBehaviour, const tString& asDecl,
                                             const cScriptFuncPtr& aFunc, eScriptCallConv aCallConv) {
  if (!HasEngine()) return asERROR;
  // A factory taking an enumeration checks it as a global function does (a refused one gives
  // null); a constructor must make its object, so it is bound as it is.
  if (aBehaviour == eScriptBehaviour::Factory && aCallConv == eScriptCallConv::CDecl) {
    const script_bind::cBoundFunc bound = Bind(aFunc, asCALL_CDECL, mpScriptEngine, asType, asDecl);
    const auto* pRecord = static_cast<const cScriptFuncPtr*>(bound.mpAuxiliary);
    // The binding is used only if it carries enumeration checks. Otherwise it is set aside and the
    // plain registration below runs. When it is used, its own calling convention and auxiliary
    // pointer must go with it, as the bound function depends on both.
    if (pRecord != nullptr && pRecord->mpEnumParams != nullptr) {
      const int lResult = Checked(mpScriptEngine->RegisterObjectBehaviour(
          asType.c_str(), asBEHAVE_FACTORY, asDecl.c_str(), bound.mPtr, bound.mlCallConv, bound.mpAuxiliary));
      if (lResult >= 0) RecordBehaviour(asType, asBEHAVE_FACTORY, asDecl);
      return lResult;
    }
  }
  const int lResult = Checked(mpScriptEngine->RegisterObjectBehaviour(
      asType.c_str(), ToBehaviour(aBehaviour), asDecl.c_str(), ToFuncPtr(aFunc), ToCallConv(aCallConv)));
  if (lResult >= 0) RecordBehaviour(asType, ToBehaviour(aBehaviour), asDecl);
  return lResult;
}

// Registers the method as RegisterMethodNamed does, but does not add it to the class entry's
// method list; a caller that wants it there has to record it.
int cLowLevelScriptAS::CallRegisterObjectMethod(const tString& asType, const tString& asDecl,
                                                const cScriptFuncPtr& aFunc, eScriptCallConv aCallConv) {
  if (!HasEngine()) return asERROR;
  const int lResult = Checked(RegisterBoundMethod(mpScriptEngine, asType, asDecl,
                                                  Bind(aFunc, ToCallConv(aCallConv), mpScriptEngine, asType, asDecl)));
  if (lResult >= 0) AddScriptManifestLine("method " + asType + " " + asDecl);
  return lResult;
}

int cLowLevelScriptAS::CallRegisterObjectProperty(const tString& asType, const tString& asDecl, int alOffset) {
  if (!HasEngine()) return asERROR;
  const int lResult = Checked(mpScriptEngine->RegisterObjectProperty(asType.c_str(), asDecl.c_str(), alOffset));
  if (lResult >= 0) AddScriptManifestLine("objectproperty " + asType + " " + asDecl);
  return lResult;
}

// From now on string literals in scripts have this type, which must already be registered. The
// library keeps the factory's pointer without owning it; the factory stays with this object and
// outlives the engine's shutdown in the destructor.
int cLowLevelScriptAS::CallRegisterStringFactory(const tString& asType) {
  if (!HasEngine()) return asERROR;
  const int lResult = Checked(mpScriptEngine->RegisterStringFactory(asType.c_str(), mpStringFactory.get()));
  if (lResult >= 0) AddScriptManifestLine("stringfactory " + asType);
  return lResult;
}

}  // namespace vyke
