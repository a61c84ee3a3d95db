#include "engine/backends/angelscript/ScriptObjectAS.h"

#include <angelscript.h>

#include "engine/backends/angelscript/ScriptModuleAS.h"

namespace vyke {

using namespace AngelScript;

cScriptObjectAS::cScriptObjectAS(const tString& asName, const tString& asClassName, asIScriptObject* apInstance,
                                 asIScriptEngine* apEngine, cScriptModuleAS* apModule, const cDate& aModuleDate,
                                 cScriptModuleClassAS* apModuleClass)
    : iScriptObject(asName, asClassName, apModule, aModuleDate),
      mpInstance(apInstance),
      mpEngine(apEngine),
      mpModuleClass(apModuleClass) {
  if (mpInstance == nullptr) return;
  mpInstance->AddRef();
  asITypeInfo* pType = mpInstance->GetObjectType();
  for (asUINT i = 0; i < pType->GetInterfaceCount(); ++i) mvTypeNames.push_back(pType->GetInterface(i)->GetName());
  for (asITypeInfo* pBase = pType->GetBaseType(); pBase; pBase = pBase->GetBaseType()) {
    mvTypeNames.push_back(pBase->GetName());
  }
}

cScriptObjectAS::~cScriptObjectAS() {
  if (mpInstance) mpInstance->Release();
}

cScriptModuleAS* cScriptObjectAS::GetModuleAS() const { return static_cast<cScriptModuleAS*>(GetModule()); }

bool cScriptObjectAS::HasMethod(const tString& asDecl, int alIndex) {
  if (mpInstance == nullptr || mpModuleClass == nullptr) return false;
  if (alIndex < 0) {
    if (const cScriptMethodCache::cEntry* pEntry = mpModuleClass->FindCachedEntry(asDecl)) {
      return pEntry->mpFunction != nullptr;
    }
    asIScriptFunction* pMethod = mpInstance->GetObjectType()->GetMethodByDecl(asDecl.c_str(), true);
    mpModuleClass->AddFunction(asDecl, -1, pMethod);
    return pMethod != nullptr;
  }
  const int lKnown = mpModuleClass->GetFunctionExists(alIndex);
  if (lKnown >= 0) return lKnown == 1;
  const bool bExists = mpInstance->GetObjectType()->GetMethodByDecl(asDecl.c_str(), true) != nullptr;
  mpModuleClass->SetFunctionExists(alIndex, bExists);
  return bExists;
}

void* cScriptObjectAS::GetScriptInstance() {
  if (mpInstance) mpInstance->AddRef();
  return mpInstance;
}

void cScriptObjectAS::SetInstance(asIScriptObject* apInstance) {
  mpInstance = apInstance;
  m_mapInstanceTypeIds.clear();
}

int cScriptObjectAS::GetInstanceTypeId(asIScriptObject* apInstance) {
  if (apInstance == nullptr) return 0;
  auto it = m_mapInstanceTypeIds.find(apInstance);
  if (it != m_mapInstanceTypeIds.end()) return it->second;
  const int lTypeId = apInstance->GetTypeId();
  m_mapInstanceTypeIds.emplace(apInstance, lTypeId);
  return lTypeId;
}

}  // namespace vyke
