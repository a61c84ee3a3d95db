#include "engine/backends/angelscript/ScriptBindAS.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/script/ScriptEnumCheck.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke::script_bind {

using namespace AngelScript;

asSFuncPtr ToFuncPtr(const cScriptFuncPtr& aFunc) {
  asSFuncPtr ptr(aFunc.mlKind);
  ptr.CopyMethodPtr(aFunc.mvBytes, cScriptFuncPtr::kMaxBytes);
  return ptr;
}

namespace {


// One lasting copy per bound function, however many engines bind it: the thunks read it.
cScriptFuncPtr* LastingRecord(const cScriptFuncPtr& aFunc) {
  static std::mutex* gpMutex = new std::mutex();  // guards gpRecords
  static auto* gpRecords = new std::map<std::string, std::unique_ptr<cScriptFuncPtr>>();
  std::string sKey(reinterpret_cast<const char*>(aFunc.mvBytes), cScriptFuncPtr::kMaxBytes);
  sKey.push_back(static_cast<char>(aFunc.mlKind));
  sKey.append(reinterpret_cast<const char*>(&aFunc.mpWriteLiveCheck), sizeof(aFunc.mpWriteLiveCheck));
  sKey.append(reinterpret_cast<const char*>(&aFunc.mpObjectIsLive), sizeof(aFunc.mpObjectIsLive));
  sKey.append(reinterpret_cast<const char*>(&aFunc.mpEnumParams), sizeof(aFunc.mpEnumParams));
  std::lock_guard<std::mutex> lock(*gpMutex);
  std::unique_ptr<cScriptFuncPtr>& pRecord = (*gpRecords)[sKey];
  if (!pRecord) pRecord = std::make_unique<cScriptFuncPtr>(aFunc);
  return pRecord.get();
}

// The declaration's parameters, split at the commas outside brackets, default values cut off.
tStringVec DeclParams(const tString& asDecl) {
  tStringVec vParams;
  const size_t lOpen = asDecl.find('(');
  const size_t lClose = asDecl.rfind(')');
  if (lOpen == tString::npos || lClose == tString::npos || lClose <= lOpen) return vParams;
  const tString sParams = asDecl.substr(lOpen + 1, lClose - lOpen - 1);
  if (sParams.find_first_not_of(" \t") == tString::npos) return vParams;
  size_t lStart = 0;
  int lDepth = 0;
  for (size_t i = 0; i <= sParams.size(); ++i) {
    const char c = i < sParams.size() ? sParams[i] : ',';
    if (c == '(' || c == '<') ++lDepth;
    if (c == ')' || c == '>') --lDepth;
    if (c != ',' || lDepth > 0) continue;
    tString sParam = sParams.substr(lStart, i - lStart);
    lStart = i + 1;
    const size_t lDefault = sParam.find('=');
    if (lDefault != tString::npos) sParam.resize(lDefault);
    vParams.push_back(sParam);
  }
  return vParams;
}

// True when a parameter of the declaration is an object passed by value or an auto handle.
bool NeedsArgCleanup(asIScriptEngine* apEngine, const tString& asDecl) {
  for (const tString& sParam : DeclParams(asDecl)) {
    if (sParam.find("@+") != tString::npos) return true;
    if (sParam.find('&') != tString::npos || sParam.find('@') != tString::npos) continue;
    // The type: the first word that is not "const".
    size_t lPos = sParam.find_first_not_of(" \t");
    if (lPos != tString::npos && sParam.compare(lPos, 6, "const ") == 0) {
      lPos = sParam.find_first_not_of(" \t", lPos + 6);
    }
    if (lPos == tString::npos) continue;
    const size_t lEnd = sParam.find_first_of(" \t", lPos);
    const tString sType = sParam.substr(lPos, lEnd == tString::npos ? tString::npos : lEnd - lPos);
    const asITypeInfo* pType = apEngine->GetTypeInfoByDecl(sType.c_str());
    if (pType && (pType->GetFlags() & asOBJ_ENUM) == 0) return true;
  }
  return false;
}

// The enumerations the declaration takes by value, with their values as the engine registered
// them; one lasting record per declaration, however many engines bind it. Null for none.
const cScriptEnumParams* EnumParamsOf(asIScriptEngine* apEngine, const tString& asType, const tString& asDecl) {
  cScriptEnumParams params;
  const tStringVec vParams = DeclParams(asDecl);
  for (size_t i = 0; i < vParams.size(); ++i) {
    const tString& sParam = vParams[i];
    if (sParam.find_first_of("&@?") != tString::npos) continue;
    size_t lPos = sParam.find_first_not_of(" \t");
    if (lPos != tString::npos && sParam.compare(lPos, 6, "const ") == 0) lPos = sParam.find_first_not_of(" \t", lPos + 6);
    if (lPos == tString::npos) continue;
    const size_t lEnd = sParam.find_first_of(" \t", lPos);
    const tString sTypeName = sParam.substr(lPos, lEnd == tString::npos ? tString::npos : lEnd - lPos);
    if (sTypeName == "int" || sTypeName == "uint" || sTypeName == "float" || sTypeName == "bool") continue;
    const asITypeInfo* pType = apEngine->GetTypeInfoByDecl(sTypeName.c_str());
    if (pType == nullptr || (pType->GetFlags() & asOBJ_ENUM) == 0) continue;
    cScriptEnumParams::cParam param;
    param.mlIndex = static_cast<unsigned>(i);
    param.msEnum = sTypeName;
    for (asUINT v = 0; v < pType->GetEnumValueCount(); ++v) {
      int lValue = 0;
      pType->GetEnumValueByIndex(v, &lValue);
      param.mvValues.push_back(lValue);
      param.mlBits |= lValue;
    }
    std::sort(param.mvValues.begin(), param.mvValues.end());
    param.mbBits = IsScriptBitEnum(sTypeName);
    params.mvParams.push_back(std::move(param));
  }
  if (params.mvParams.empty()) return nullptr;
  params.msDecl = asType.empty() ? asDecl : asType + "::" + asDecl;
  static std::mutex* gpMutex = new std::mutex();  // guards gpParams
  static auto* gpParams = new std::map<std::string, std::unique_ptr<cScriptEnumParams>>();
  std::lock_guard<std::mutex> lock(*gpMutex);
  std::unique_ptr<cScriptEnumParams>& pParams = (*gpParams)[params.msDecl];
  // Kept as first made: an engine registers the same enumerations with the same values.
  if (!pParams) pParams = std::make_unique<cScriptEnumParams>(std::move(params));
  return pParams.get();
}

// True for a method returning a reference with one 32-bit integer or enum argument (indexers and
// the like).
bool IsShortPathMethod(asIScriptEngine* apEngine, const tString& asDecl) {
  const size_t lOpen = asDecl.find('(');
  const size_t lClose = asDecl.rfind(')');
  if (lOpen == tString::npos || lClose == tString::npos || lClose <= lOpen) return false;
  if (asDecl.substr(0, lOpen).find('&') == tString::npos) return false;
  tString sParam = asDecl.substr(lOpen + 1, lClose - lOpen - 1);
  if (sParam.find(',') != tString::npos || sParam.find_first_of("&@") != tString::npos) return false;
  const size_t lStart = sParam.find_first_not_of(" \t");
  if (lStart == tString::npos) return false;
  const size_t lEnd = sParam.find_first_of(" \t", lStart);
  const tString sType = sParam.substr(lStart, lEnd == tString::npos ? tString::npos : lEnd - lStart);
  if (sType == "int" || sType == "uint" || sType == "int32" || sType == "uint32") return true;
  const asITypeInfo* pType = apEngine->GetTypeInfoByDecl(sType.c_str());
  return pType && (pType->GetFlags() & asOBJ_ENUM) != 0;
}

// Calls the function of the record the generic call carries, with the library's view of the call.
class cCallFrameAS final : public iScriptCallFrame {
 public:
  explicit cCallFrameAS(asIScriptGeneric* apGeneric) : mpGeneric(apGeneric) {}
  const void* Record() const override { return mpGeneric->GetAuxiliary(); }
  void* Object() override { return mpGeneric->GetObject(); }
  void* ArgSlot(unsigned alIdx) override { return mpGeneric->GetAddressOfArg(alIdx); }
  bool ArgIsAddress(unsigned alIdx) override {
    int lTypeId = 0;
    asDWORD lFlags = 0;
    mpGeneric->GetFunction()->GetParam(alIdx, &lTypeId, &lFlags);
    // The library hands an object passed by value as its own address.
    return (lFlags & asTM_INOUTREF) != 0;
  }
  void* ResultSlot() override { return mpGeneric->GetAddressOfReturnLocation(); }

 private:
  asIScriptGeneric* mpGeneric;
};

void CallThroughFrame(asIScriptGeneric* apGeneric) {
  cCallFrameAS frame(apGeneric);
  static_cast<const cScriptFuncPtr*>(apGeneric->GetAuxiliary())->mpCallFrame(frame);
}

bool IsOperator(const tString& asDecl) {
  const size_t lOpen = asDecl.find('(');
  const size_t lName = lOpen == tString::npos ? tString::npos : asDecl.find_last_of(" \t&@", lOpen);
  return lName != tString::npos && asDecl.compare(lName + 1, 2, "op") == 0;
}

}  // namespace

cBoundFunc Bind(const cScriptFuncPtr& aFunc, int alCallConv, asIScriptEngine* apEngine, const tString& asType,
                const tString& asDecl) {
  if (aFunc.mpWriteLiveCheck == nullptr) return {ToFuncPtr(aFunc), alCallConv};
  cScriptFuncPtr record = aFunc;
  if (alCallConv != asCALL_CDECL && !asType.empty()) {
    if (const cScriptClassInfo* pInfo = FindScriptClassInfo(asType)) record.mpObjectIsLive = pInfo->mpIsLiveObject;
  }
  record.mpEnumParams = EnumParamsOf(apEngine, asType, asDecl);
  if (!record.mbChecks && record.mpObjectIsLive == nullptr && record.mpEnumParams == nullptr) {
    return {ToFuncPtr(aFunc), alCallConv};
  }
  if (aFunc.mlKind == cScriptFuncPtr::eKind_Function) {
    record.mvBytes[script_live::kObjectArgByte] = alCallConv == asCALL_CDECL_OBJFIRST  ? script_live::kObjectFirst
                                                  : alCallConv == asCALL_CDECL_OBJLAST ? script_live::kObjectLast
                                                                                       : 0;
  }
  // The library calls some functions by paths a thunk cannot sit in: it frees or releases by-value
  // and auto-handle arguments at a place it works out wrongly for a method called on an auxiliary
  // object, calls methods returning a reference with one integer argument (indexers) with the
  // object as the method's own, and calls operators and casts from its own code. Those go through
  // the generic convention, which every path of the library supports; a variable-type argument
  // ("?&", two C++ arguments for one) keeps the direct binding.
  // An implicit cast to a base only moves the pointer (no class has a virtual base), reading
  // nothing: a destroyed object passes it and is refused where it is used.
  if (asDecl.find("opImplCast") != tString::npos) return {ToFuncPtr(aFunc), alCallConv};
  const bool bMethod = alCallConv != asCALL_CDECL;
  if (NeedsArgCleanup(apEngine, asDecl) || (bMethod && IsShortPathMethod(apEngine, asDecl)) || IsOperator(asDecl)) {
    if (asDecl.find('?') != tString::npos) return {ToFuncPtr(aFunc), alCallConv};
    return {asFUNCTION(CallThroughFrame), asCALL_GENERIC, LastingRecord(record)};
  }
  int lThunkConv = 0;
  switch (alCallConv) {
    case asCALL_CDECL: lThunkConv = asCALL_THISCALL_ASGLOBAL; break;
    case asCALL_THISCALL:
    case asCALL_CDECL_OBJLAST: lThunkConv = asCALL_THISCALL_OBJLAST; break;
    case asCALL_CDECL_OBJFIRST: lThunkConv = asCALL_THISCALL_OBJFIRST; break;
    default: return {ToFuncPtr(aFunc), alCallConv};
  }
  cScriptFuncPtr thunk;
  thunk.mlKind = cScriptFuncPtr::eKind_Method;
  aFunc.mpWriteLiveCheck(thunk.mvBytes);
  return {ToFuncPtr(thunk), lThunkConv, LastingRecord(record)};
}

int RegisterBoundMethod(asIScriptEngine* apEngine, const tString& asType, const tString& asDecl,
                        const cBoundFunc& aFunc) {
  return apEngine->RegisterObjectMethod(asType.c_str(), asDecl.c_str(), aFunc.mPtr, aFunc.mlCallConv,
                                        aFunc.mpAuxiliary);
}

int RegisterBoundGlobalFunction(asIScriptEngine* apEngine, const tString& asDecl, const cBoundFunc& aFunc) {
  return apEngine->RegisterGlobalFunction(asDecl.c_str(), aFunc.mPtr, aFunc.mlCallConv, aFunc.mpAuxiliary);
}

}  // namespace vyke::script_bind
