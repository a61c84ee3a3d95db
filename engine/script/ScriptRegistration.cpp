/*
 * Turns the calls of the script API modules into registrations on one script back end and records
 * what the engine accepted. The registering calls share one state: BeginScriptRegistration stores
 * the back end, RegisterType picks the current type, and the member functions then apply to that
 * type by its name. A refused member is logged with the engine's own messages and is not recorded,
 * while an accepted one may leave a function pointer or its declaration in the class information.
 * The last part holds hooks that the back end installs, through which bound functions raise
 * exceptions, ask for the running script and reach script arrays.
 */
#include "engine/script/ScriptRegistration.h"

#include "engine/script/LowLevelScript.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Used on the main thread during start-up only.
struct cRegistrationState {
  // Null before BeginScriptRegistration, or after it was given null. The pointer is borrowed;
  // nothing here deletes it.
  iLowLevelScript* mpLowLevel = nullptr;
  tString msTypeName;
  // Null until a type has been accepted, so the code below tests it before writing through it.
  cScriptClassInfo* mpClassInfo = nullptr;
  // Empty means that global functions keep their names. Neither BeginScriptRegistration nor
  // RegisterType resets it, so a prefix lasts until the next SetGlobalFunctionPrefix.
  tString msPrefix;
};

// The function-local static is built on first use, so a caller does not depend on the order in
// which source files are initialised.
cRegistrationState& State() {
  static cRegistrationState gState;
  return gState;
}

// Gives the plain function pointer held in aFunc, or null when it holds another kind, such as a
// method. The pointer is copied bytewise because the holder keeps it as raw bytes.
tScriptGenericFunc GenericFunc(const cScriptFuncPtr& aFunc) {
  if (aFunc.mlKind != cScriptFuncPtr::eKind_Function) return nullptr;
  tScriptGenericFunc pFunc = nullptr;
  std::memcpy(&pFunc, aFunc.mvBytes, sizeof(pFunc));
  return pFunc;
}

// Logs a refusal (the code's name fills the last %s) and the engine's messages after it.
template <class... tArgs>
void LogFailure(const char* apFormat, tArgs... aArgs) {
  Error(eLogLabel_Script, apFormat, aArgs...);
  if (State().mpLowLevel) State().mpLowLevel->FlushScriptMessages();
}

// For passing straight to a log call: the pointer is good only until msTypeName is assigned again.
const char* TypeName() { return State().msTypeName.c_str(); }

// Guards the calls that go through the back end. They log and return when there is none, so a
// registration made too early changes nothing.
bool HasBackEnd() {
  if (State().mpLowLevel != nullptr) return true;
  Error(eLogLabel_Script, "Script registration of '%s' before BeginScriptRegistration!\n", TypeName());
  return false;
}

// Shared path of factories and constructors. apFormat must take three strings in this order:
// declaration, type name, code name. apRecord is where the class information keeps the function;
// null means that it is not kept.
void RegisterBehaviourOf(eScriptBehaviour aBehaviour, const tString& asDecl, const cScriptFuncPtr& aFunc,
                         eScriptCallConv aConv, const char* apFormat, tScriptGenericFunc* apRecord) {
  if (!HasBackEnd()) return;
  const int lResult = State().mpLowLevel->CallRegisterBehaviour(State().msTypeName, aBehaviour, asDecl, aFunc, aConv);
  if (lResult < 0) {
    LogFailure(apFormat, asDecl.c_str(), TypeName(), ScriptReturnCodeToString(lResult));
    return;
  }
  // Written only after the engine has accepted the behaviour, so a refused one leaves the earlier
  // pointer in place.
  if (apRecord != nullptr && State().mpClassInfo != nullptr) *apRecord = GenericFunc(aFunc);
}

// Shared path of methods and operators. It returns true only when the engine accepted the
// declaration, which lets the caller decide whether to record it.
bool RegisterObjectMethodOf(const tString& asDecl, const cScriptFuncPtr& aFunc, eScriptCallConv aConv,
                            const char* apFormat) {
  if (!HasBackEnd()) return false;
  const int lResult = State().mpLowLevel->CallRegisterObjectMethod(State().msTypeName, asDecl, aFunc, aConv);
  if (lResult < 0) {
    LogFailure(apFormat, asDecl.c_str(), TypeName(), ScriptReturnCodeToString(lResult));
    return false;
  }
  return true;
}

// Appends without looking for duplicates; callers come here only after a successful registration.
void RecordMethod(const tString& asDecl) {
  if (State().mpClassInfo != nullptr) State().mpClassInfo->mvMethodDecls.push_back(asDecl);
}

}  // namespace

void BeginScriptRegistration(iLowLevelScript* apLowLevelScript) {
  // Only the back end changes here. The current type, its class information and the prefix carry
  // over from the module before.
  State().mpLowLevel = apLowLevelScript;
  if (apLowLevelScript) apLowLevelScript->CallSetUseCharacterLiterals();
}

namespace {
// What the registry keeps of a type the engine accepted; a class information that saved data
// created earlier is filled in rather than replaced.
cScriptClassInfo* RecordType(const tString& asName, uint32_t alFlags, int alSavedVarType, int alTypeId) {
  // Plain reference types, such as cEvent registered with eScriptObj_Ref alone, pass both tests
  // below and keep this kind with size 0.
  int lKind = eScriptClassKind_Reference;
  uint64_t lSize = 0;
  // The value flag is tested first, so it wins over the other two. Its size is the one the engine
  // reports for the type id, not the alSize given to RegisterType.
  if (alFlags & eScriptObj_Value) {
    lKind = eScriptClassKind_Value;
    lSize = static_cast<uint64_t>(State().mpLowLevel->GetScriptTypeSize(alTypeId));
  } else if ((alFlags & eScriptObj_Template) || !(alFlags & eScriptObj_Ref)) {
    // Reached by templates and by types with neither flag. With the reference flag, a template
    // becomes an array of size 8; without it, the kind is Other and the size 0.
    lKind = (alFlags & eScriptObj_Ref) ? eScriptClassKind_Array : eScriptClassKind_Other;
    lSize = (alFlags & eScriptObj_Ref) ? 8 : 0;
  }
  cScriptClassInfo* pInfo = RegisterScriptClassInfo(asName);
  pInfo->mlKind = lKind;
  pInfo->mlSavedVarType = alSavedVarType;
  pInfo->mlSize = lSize;
  pInfo->mlTypeId = alTypeId;
  return pInfo;
}
}  // namespace

// Ends in one of three ways: a known type is made current, a new one is registered and recorded,
// or a refusal is logged. The members registered next belong to asName in each case.
void RegisterType(const tString& asName, int alSize, uint32_t alFlags, int alSavedVarType) {
  if (!HasBackEnd()) return;
  // A type named again is completed: it becomes current, nothing is registered or logged. The
  // engine is asked, not the class-info table: that may already hold the classes of saved data
  // read before registration, whose types would then never reach the engine.
  const int lExistingId = State().mpLowLevel->FindScriptTypeId(asName);
  if (lExistingId >= 0) {
    State().msTypeName = asName;
    State().mpClassInfo = FindScriptClassInfo(asName);
    // The engine can know a type that has no class information yet. It is then recorded under its
    // existing id, so that later members have somewhere to be stored.
    if (State().mpClassInfo == nullptr) State().mpClassInfo = RecordType(asName, alFlags, alSavedVarType, lExistingId);
    return;
  }
  const int lTypeId = State().mpLowLevel->CallRegisterObjectType(asName, alSize, alFlags);
  if (lTypeId < 0) {
    // Its members then fail in the engine; the class information stays the previous one.
    State().msTypeName = asName;
    Error(eLogLabel_Script, "Could not register type '%s' with size %d and internal flags %d. Error code: '%s'\n",
          asName.c_str(), alSize, static_cast<int>(alFlags), ScriptReturnCodeToString(lTypeId));
    return;
  }
  State().msTypeName = asName;
  State().mpClassInfo = RecordType(asName, alFlags, alSavedVarType, lTypeId);
}

// Affects the class information alone and needs no back end. Without a current class information
// the call does nothing, so it has to follow RegisterType.
void RegisterScriptableBaseGetter(tScriptBaseObjectGetter apFunc) {
  if (State().mpClassInfo != nullptr) State().mpClassInfo->mpBaseObjectGetter = apFunc;
}

void RegisterLiveObjectCheck(tObjectLiveCheck apCheck) {
  if (State().mpClassInfo != nullptr) State().mpClassInfo->mpIsLiveObject = apCheck;
}

// Builds the declaration from the current name: for cAINodeIterator it is "cAINodeIterator @f()".
// The function is also kept in mpFactoryFunc, for which it must be a plain function.
void RegisterFactoryDefault(const cScriptFuncPtr& aFunc) {
  RegisterBehaviourOf(eScriptBehaviour::Factory, State().msTypeName + " @f()", aFunc, eScriptCallConv::CDecl,
                      "Could not register factory with declaration '%s' for type '%s'. Error code: '%s'\n",
                      State().mpClassInfo ? &State().mpClassInfo->mpFactoryFunc : nullptr);
}

void RegisterFactory(const tString& asArgs, const cScriptFuncPtr& aFunc) {
  // Factories with arguments are not recorded, so a default one passed here would leave
  // mpFactoryFunc unset. It is refused before the engine sees it.
  if (asArgs.empty()) {
    Error(eLogLabel_Script,
          "Default Factory constructor for class %s set incorrectly. Use RegisterFactoryDefault() instead \n",
          TypeName());
    return;
  }
  RegisterBehaviourOf(eScriptBehaviour::Factory, State().msTypeName + " @f(" + asArgs + ")", aFunc,
                      eScriptCallConv::CDecl,
                      "Could not register factory with declaration '%s' for type '%s'. Error code: '%s'\n", nullptr);
}

void RegisterStringFactory(const cScriptFuncPtr& aFunc) {
  // String literals are made by the back end's own factory of the engine's string type.
  (void)aFunc;
  if (!HasBackEnd()) return;
  // The current type is the one string literals will have, so the string type must be made current
  // first.
  const int lResult = State().mpLowLevel->CallRegisterStringFactory(State().msTypeName);
  if (lResult < 0) {
    LogFailure("Could not register string factory for type '%s'. Error code: '%s'\n", TypeName(),
               ScriptReturnCodeToString(lResult));
  }
}

// The object-last convention hands the function the memory to construct in as its final argument.
void RegisterConstructDefault(const cScriptFuncPtr& aFunc) {
  RegisterBehaviourOf(eScriptBehaviour::Construct, "void f()", aFunc, eScriptCallConv::CDeclObjLast,
                      "Could not register constructor with declaration '%s' for type '%s'. Error code: '%s'\n",
                      State().mpClassInfo ? &State().mpClassInfo->mpConstructFunc : nullptr);
}

void RegisterConstruct(const tString& asArgs, const cScriptFuncPtr& aFunc) {
  // Same rule as in RegisterFactory: only RegisterConstructDefault fills mpConstructFunc.
  if (asArgs.empty()) {
    Error(eLogLabel_Script,
          "Default constructor for class %s set incorrectly. Use RegisterConstructDefault() instead \n", TypeName());
    return;
  }
  RegisterBehaviourOf(eScriptBehaviour::Construct, "void f(" + asArgs + ")", aFunc, eScriptCallConv::CDeclObjLast,
                      "Could not register constructor with declaration '%s' for type '%s'. Error code: '%s'\n",
                      nullptr);
}

// Does not use RegisterBehaviourOf because its message has no place for the declaration, which
// that helper always passes first.
void RegisterDestruct(const cScriptFuncPtr& aFunc) {
  if (!HasBackEnd()) return;
  const int lResult = State().mpLowLevel->CallRegisterBehaviour(State().msTypeName, eScriptBehaviour::Destruct,
                                                                "void f()", aFunc, eScriptCallConv::CDeclObjLast);
  if (lResult < 0) {
    LogFailure("Could not register destructor for type '%s'. Error code: '%s'\n", TypeName(),
               ScriptReturnCodeToString(lResult));
    return;
  }
  if (State().mpClassInfo != nullptr) State().mpClassInfo->mpDestructFunc = GenericFunc(aFunc);
}

namespace {
// The two behaviours are registered independently: when AddRef is refused, Release is still tried,
// and each refusal gets its own message. Neither function is recorded in the class information.
void RegisterRefCount(const cScriptFuncPtr& aAddRef, const cScriptFuncPtr& aRelease, eScriptCallConv aConv,
                      const char* apAddRefFormat, const char* apReleaseFormat) {
  if (!HasBackEnd()) return;
  int lResult = State().mpLowLevel->CallRegisterBehaviour(State().msTypeName, eScriptBehaviour::AddRef, "void f()",
                                                          aAddRef, aConv);
  if (lResult < 0) LogFailure(apAddRefFormat, TypeName(), ScriptReturnCodeToString(lResult));
  lResult = State().mpLowLevel->CallRegisterBehaviour(State().msTypeName, eScriptBehaviour::Release, "void f()",
                                                      aRelease, aConv);
  if (lResult < 0) LogFailure(apReleaseFormat, TypeName(), ScriptReturnCodeToString(lResult));
}
}  // namespace

void RegisterRefCountMethods(const cScriptFuncPtr& aAddRef, const cScriptFuncPtr& aRelease) {
  RegisterRefCount(aAddRef, aRelease, eScriptCallConv::ThisCall,
                   "Could not register AddRef for type '%s'. Error code: '%s'\n",
                   "Could not register Release for type '%s'. Error code: '%s'\n");
}

// For free functions that take the object as their first argument, for types whose class has no
// counting methods of its own.
void RegisterRefCountFunctions(const cScriptFuncPtr& aAddRef, const cScriptFuncPtr& aRelease) {
  RegisterRefCount(aAddRef, aRelease, eScriptCallConv::CDeclObjFirst,
                   "Could not register AddRef function for type '%s'. Error code: '%s'\n",
                   "Could not register Release function for type '%s'. Error code: '%s'\n");
}

// With cB current and asOtherType cA, this puts "cB@ opCast()" on cA and "cA@ opImplCast()" on cB.
// The first goes to a type that is not current, so cA must already be registered. The two are
// independent, and neither is added to the recorded methods.
void RegisterCast(const tString& asOtherType, const cScriptFuncPtr& aToCurrent, const cScriptFuncPtr& aToOther) {
  if (!HasBackEnd()) return;
  const tString sCurrent = State().msTypeName;
  // The library in use takes casts as methods (opCast, opImplCast), no longer as cast behaviours
  // of a "T@ f()" declaration: explicit from the other type, implicit to it.
  const tString sToCurrent = sCurrent + "@ opCast()";
  int lResult =
      State().mpLowLevel->CallRegisterObjectMethod(asOtherType, sToCurrent, aToCurrent, eScriptCallConv::CDeclObjLast);
  if (lResult < 0) {
    LogFailure("Could not register cast function '%s' from class '%s' to '%s'. Error code: '%s'\n",
               sToCurrent.c_str(), asOtherType.c_str(), sCurrent.c_str(), ScriptReturnCodeToString(lResult));
  }
  const tString sToOther = asOtherType + "@ opImplCast()";
  lResult = State().mpLowLevel->CallRegisterObjectMethod(sCurrent, sToOther, aToOther, eScriptCallConv::CDeclObjLast);
  if (lResult < 0) {
    LogFailure("Could not register cast function '%s' from class '%s' to '%s'. Error code: '%s'\n", sToOther.c_str(),
               sCurrent.c_str(), asOtherType.c_str(), ScriptReturnCodeToString(lResult));
  }
}

// alOffset is the byte offset of the member within the object. The declaration is recorded only
// once the engine has taken it.
void RegisterProperty(const tString& asDecl, int alOffset) {
  if (!HasBackEnd()) return;
  const int lResult = State().mpLowLevel->CallRegisterObjectProperty(State().msTypeName, asDecl, alOffset);
  if (lResult < 0) {
    LogFailure("Could not register property '%s' with offset %d in type '%s'. Error code: '%s'\n", asDecl.c_str(),
               alOffset, TypeName(), ScriptReturnCodeToString(lResult));
    return;
  }
  if (State().mpClassInfo != nullptr) State().mpClassInfo->mvPropertyDecls.push_back(asDecl);
}

void RegisterMethod(const tString& asDecl, const cScriptFuncPtr& aMethod) {
  if (RegisterObjectMethodOf(asDecl, aMethod, eScriptCallConv::ThisCall,
                             "Could not register method '%s' in type '%s'. Error code: '%s'\n")) {
    RecordMethod(asDecl);
  }
}

// Unlike RegisterMethod, operators are left out of mvMethodDecls.
void RegisterOperator(const tString& asDecl, const cScriptFuncPtr& aMethod) {
  RegisterObjectMethodOf(asDecl, aMethod, eScriptCallConv::ThisCall,
                         "Could not register operator overload '%s' in type '%s'. Error code: '%s'\n");
}

// abObjLast must match the C++ signature: true when the object is the last parameter, false when
// it is the first.
void RegisterOperatorObj(const tString& asDecl, const cScriptFuncPtr& aFunc, bool abObjLast) {
  RegisterObjectMethodOf(asDecl, aFunc, abObjLast ? eScriptCallConv::CDeclObjLast : eScriptCallConv::CDeclObjFirst,
                         "Could not register operator overload '%s' in type '%s'. Error code: '%s'\n");
}

void RegisterMethodObj(const tString& asDecl, const cScriptFuncPtr& aFunc, bool abObjLast) {
  if (RegisterObjectMethodOf(asDecl, aFunc,
                             abObjLast ? eScriptCallConv::CDeclObjLast : eScriptCallConv::CDeclObjFirst,
                             "Could not register method '%s' in type '%s'. Error code: '%s'\n")) {
    RecordMethod(asDecl);
  }
}

void SetGlobalFunctionPrefix(const tString& asPrefix) { State().msPrefix = asPrefix; }

// Global functions belong to no type, so none has to be current; only the prefix in force matters.
void RegisterGlobalFunction(const tString& asDecl, const cScriptFuncPtr& aFunc) {
  if (!HasBackEnd()) return;
  State().mpLowLevel->RegisterGlobalFunction(
      State().msPrefix.empty() ? asDecl : AddFunctionPrefix(asDecl, State().msPrefix), aFunc);
}

// The prefix is not applied to properties. The engine is given the address itself, so the variable
// must outlive the scripts that use it.
void RegisterGlobalProperty(const tString& asDecl, void* apAddress) {
  if (!HasBackEnd()) return;
  State().mpLowLevel->RegisterGlobalProperty(asDecl, apAddress);
}

// "const tString &GetName()" with prefix "cSystem" splits into "const", "tString" and
// "&GetName()". "const" is not counted, "tString" is the first piece and "&GetName()" the second,
// which gives "const tString &cSystem_GetName()". A declaration with fewer than two counted pieces
// comes back without a prefix.
tString AddFunctionPrefix(const tString& asDecl, const tString& asPrefix) {
  tStringVec vPieces;
  size_t lStart = 0;
  while (lStart <= asDecl.size()) {
    size_t lEnd = asDecl.find(' ', lStart);
    if (lEnd == tString::npos) lEnd = asDecl.size();
    // Empty pieces are dropped, so a run of spaces becomes one space in the result and sPiece[0]
    // below always has a character to read.
    if (lEnd > lStart) vPieces.push_back(asDecl.substr(lStart, lEnd - lStart));
    // After the last piece this is size + 1, which ends the loop; an empty declaration makes one
    // pass and yields an empty result.
    lStart = lEnd + 1;
  }
  // The second counted piece holds the function name; "&", "const" and "unsigned" don't count.
  // Only that piece is renamed: a piece after it belongs to the argument list.
  int lCount = 0;
  for (tString& sPiece : vPieces) {
    if (sPiece == "&" || sPiece == "const" || sPiece == "unsigned") continue;
    if (++lCount != 2) continue;
    // A reference sign written against the name has to stay in front of the prefix, or it would
    // end up inside the name.
    if (sPiece[0] == '&') {
      sPiece = "&" + asPrefix + "_" + sPiece.substr(1);
    } else {
      sPiece = asPrefix + "_" + sPiece;
    }
    break;
  }
  tString sResult;
  for (size_t i = 0; i < vPieces.size(); ++i) {
    if (i > 0) sResult += ' ';
    sResult += vPieces[i];
  }
  return sResult;
}

namespace {
// Returns the slot by reference, so that the setter assigns through it and the caller reads the
// same pointer.
tScriptExceptionHandler& ExceptionHandler() {
  static tScriptExceptionHandler gpHandler = nullptr;
  return gpHandler;
}
}  // namespace

void SetScriptExceptionHandler(tScriptExceptionHandler apHandler) { ExceptionHandler() = apHandler; }

namespace {
tRunningScriptQuery& RunningScriptQuery() {
  static tRunningScriptQuery gpQuery = nullptr;
  return gpQuery;
}
}  // namespace

void SetRunningScriptQuery(tRunningScriptQuery apQuery) { RunningScriptQuery() = apQuery; }
// The first pair of parentheses fetches the stored query, the second calls it.
const void* GetRunningScript() { return RunningScriptQuery() ? RunningScriptQuery()() : nullptr; }

// Without a handler the text is only logged, and the calling C++ code goes on.
void RaiseScriptException(const char* apText) {
  if (ExceptionHandler() != nullptr) {
    ExceptionHandler()(apText);
  } else {
    Error(eLogLabel_Script, "Script exception outside a script: %s\n", apText);
  }
}

// Only logs. The caller itself must skip the work, and the running script is not stopped.
void ReportDestroyedObjectArgument() {
  Error(eLogLabel_Script, "A destroyed object was passed to a script call (a handle kept after its object was "
                          "destroyed); the call does nothing\n");
}

// Stops the script as well as logging. With no handler installed the text is logged twice, the
// second time by RaiseScriptException.
void RaiseDestroyedObjectException() {
  static const char kText[] = "Use of a destroyed object (a handle kept after its object was destroyed)";
  Error(eLogLabel_Script, "%s\n", kText);
  RaiseScriptException(kText);
}

namespace {
cScriptArrayFuncs& ArrayFuncs() {
  static cScriptArrayFuncs gFuncs;
  return gFuncs;
}
}  // namespace

// The three pointers are copied into the one shared struct, so a reference obtained earlier from
// GetScriptArrayFuncs sees them too.
void SetScriptArrayFuncs(const cScriptArrayFuncs& aFuncs) { ArrayFuncs() = aFuncs; }
const cScriptArrayFuncs& GetScriptArrayFuncs() { return ArrayFuncs(); }

iLowLevelScript* GetCurrentScriptRegistration() { return State().mpLowLevel; }
cScriptClassInfo* GetCurrentScriptClassInfo() { return State().mpClassInfo; }
// The reference follows the state: its text changes with the next RegisterType, so copy it to keep
// a name.
const tString& GetCurrentScriptTypeName() { return State().msTypeName; }

}  // namespace vyke
