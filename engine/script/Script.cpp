/*
 * Runs script functions on registered objects by name, and keeps the contexts, global variables,
 * arguments and preload queue that go with them. The constructor fills context pools from the back
 * end, and Init registers the engine API. A global call locks the registry, selects objects by
 * name, class and context id, then runs each on a free context of pool 0. Scripts may call back in
 * while they run, so a depth counter delays the deletion of objects removed meanwhile until the
 * outermost call ends.
 */
#include "engine/script/Script.h"

#include "engine/script/LowLevelScript.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptModuleFunctions.h"
#include "engine/script/ScriptObject.h"
#include "engine/script/ScriptVar.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
constexpr int kInitialGlobalArgs = 10;
// Script indexes past this are refused rather than grown into.
constexpr int kMaxGlobalArgIndex = 1000000;
// GetContextPool returns a reference, so a slot out of range needs an empty pool that outlives the
// call.
const std::vector<std::unique_ptr<iScriptContext>> kNoPool;
}  // namespace

cScript::cScript(iLowLevelScript* apLowLevelScript, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
                 cPhysics* apPhysics, cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic,
                 cGenerate* apGenerate, int alThreadCount)
    : iUpdateable("VYKE_Script"),
      mpLowLevelScript(apLowLevelScript),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpSound(apSound),
      mpPhysics(apPhysics),
      mpSystem(apSystem),
      mpAI(apAI),
      mpGui(apGui),
      mpHaptic(apHaptic),
      mpGenerate(apGenerate),
      mlThreadCount(alThreadCount),
      mvGlobalArgs(kInitialGlobalArgs),
      mpRegistryMutex(cSystem::CreateMutex()),
      mpContextIdMutex(cSystem::CreateMutex()) {
  // At least one pool is made even for a thread count of 0 or less, because calls use slot 0.
  // Without a back end the pools stay empty and CallOn finds no context.
  mvContextPools.resize(static_cast<size_t>(alThreadCount > 0 ? alThreadCount : 1));
  if (mpLowLevelScript == nullptr) return;
  for (auto& vPool : mvContextPools) {
    for (int i = 0; i < kContextsPerPool; ++i) {
      iScriptContext* pContext = mpLowLevelScript->CreateScriptContext(std::to_string(i) + "_Base");
      // A back end may return null, so a pool can hold fewer than kContextsPerPool contexts.
      if (pContext) vPool.emplace_back(pContext);
    }
  }
}

cScript::~cScript() {
  Log("Exiting Script Module\n");
  Log("--------------------------------------------------------\n");
  // Another cScript may have taken over through its own Init; its registration must stay.
  if (GetScriptModuleOfScripts() == this) SetScriptModuleOfScripts(nullptr);
  mvObjects.clear();
  mvRemovedDuringCalls.clear();
  mvContextPools.clear();
  // What the registration recorded goes with the module; a later engine registers anew.
  ClearScriptApiRegistries();
  mmapGlobalVars.clear();
  mpRegistryMutex.reset();
  ReleaseSavedVarPools();
  mpContextIdMutex.reset();
  Log("--------------------------------------------------------\n\n");
}

void cScript::Init(cEngine* apEngine) {
  // The script module's script functions act on the module whose registration runs.
  SetScriptModuleOfScripts(this);
  if (mpLowLevelScript) mpLowLevelScript->RegisterScriptApi(apEngine);
}

const std::vector<std::unique_ptr<iScriptContext>>& cScript::GetContextPool(int alSlot) const {
  if (alSlot < 0 || static_cast<size_t>(alSlot) >= mvContextPools.size()) return kNoPool;
  return mvContextPools[static_cast<size_t>(alSlot)];
}

void cScript::Update(float afTimeStep) {
  (void)afTimeStep;
  // At most two files are handled per update to spread the reading: five queued paths take three
  // updates. Entries are dropped even when there is no back end or the load fails.
  for (int i = 0; i < 2 && !mlstPreloadQueue.empty(); ++i) {
    // The reference is kept, so the file stays cached.
    if (mpLowLevelScript) mpLowLevelScript->LoadScriptFile(mlstPreloadQueue.front());
    mlstPreloadQueue.pop_front();
  }
}

void cScript::QueueScriptFilePreload(const tWString& asPath) { mlstPreloadQueue.push_back(asPath); }

// ---- Global variables and arguments ----

cScriptVar* cScript::GetGlobalVar(const tString& asName) const {
  // The map is keyed by hash, and different names can share one, so the name itself is compared.
  auto range = mmapGlobalVars.equal_range(cString::GetHash(asName));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->msName == asName) return it->second.get();
  }
  return nullptr;
}

// An existing variable is returned with its value untouched. The map owns the variable through a
// pointer, so the result stays valid while other variables are added.
cScriptVar* cScript::CreateGlobalVar(const tString& asName) {
  if (cScriptVar* pVar = GetGlobalVar(asName)) return pVar;
  auto it = mmapGlobalVars.emplace(cString::GetHash(asName), std::make_unique<cScriptVar>(asName));
  return it->second.get();
}

const tString& cScript::GetGlobalArg(int alIndex) const {
  if (alIndex < 0 || static_cast<size_t>(alIndex) >= mvGlobalArgs.size()) return msEmpty;
  return mvGlobalArgs[static_cast<size_t>(alIndex)];
}

void cScript::SetGlobalArg(int alIndex, const tString& asText) {
  if (alIndex < 0 || alIndex > kMaxGlobalArgIndex) {
    Error("Global script argument index %d is outside 0 to %d!\n", alIndex, kMaxGlobalArgIndex);
    return;
  }
  // Doubles until the index fits: index 25 takes the size from 10 through 20 to 40. The limit
  // checked above also keeps this loop short.
  size_t lSize = mvGlobalArgs.size();
  while (static_cast<size_t>(alIndex) >= lSize) lSize = lSize > 0 ? lSize * 2 : kInitialGlobalArgs;
  mvGlobalArgs.resize(lSize);
  mvGlobalArgs[static_cast<size_t>(alIndex)] = asText;
}

// ---- Object registry ----

void cScript::AddScriptObject(iScriptObject* apObject) {
  if (apObject == nullptr) return;
  cMutexLock lock(mpRegistryMutex.get());
  // The registry owns the object from here on. The name's hash is taken only now, so a later
  // change of name would make exact look-ups miss the object.
  mvObjects.emplace_back(cString::GetHash(apObject->GetName()), std::unique_ptr<iScriptObject>(apObject));
}

// Returns false when the object is not registered. Outside any call the object is destroyed before
// this returns, with the lock still held.
bool cScript::RemoveScriptObject(iScriptObject* apObject) {
  cMutexLock lock(mpRegistryMutex.get());
  for (auto it = mvObjects.begin(); it != mvObjects.end(); ++it) {
    if (it->second.get() != apObject) continue;
    std::unique_ptr<iScriptObject> pObject = std::move(it->second);
    // Ownership was moved out first, so erasing the entry does not destroy the object.
    mvObjects.erase(it);
    // Removed by a script that a call runs (the lock keeps other threads out while calls run):
    // the object may be the one running or one still to be called, so it goes after the call.
    if (mlCallDepth > 0) mvRemovedDuringCalls.push_back(std::move(pObject));
    return true;
  }
  return false;
}

bool cScript::IsRemovedDuringCalls(const iScriptObject* apObject) const {
  for (const auto& pObject : mvRemovedDuringCalls) {
    if (pObject.get() == apObject) return true;
  }
  return false;
}

void cScript::AddActiveContextId(int alId) {
  cMutexLock lock(mpContextIdMutex.get());
  msetActiveContextIds.insert(alId);
}

void cScript::RemoveActiveContextId(int alId) {
  cMutexLock lock(mpContextIdMutex.get());
  msetActiveContextIds.erase(alId);
}

// An object with id -1 is visible to all callers, and one with another id to callers with the same
// id. A caller with id -1 also sees objects whose id is currently active, while a caller with id 5
// never sees an object with id 7.
bool cScript::IsContextIdVisible(int alCallerContextId, int alObjectContextId) const {
  if (alObjectContextId == -1 || alObjectContextId == alCallerContextId) return true;
  if (alCallerContextId != -1) return false;
  cMutexLock lock(mpContextIdMutex.get());
  return msetActiveContextIds.count(alObjectContextId) > 0;
}

// ---- Calls ----

int cScript::GetCallerContextId() const {
  // Nested calls take contexts of pool 0 in order, so the last one in the executing run at the
  // front is the innermost caller. With contexts 0 and 1 executing and 2 idle, the id comes from
  // context 1; outside any script it is -1.
  int lId = -1;
  for (const auto& pContext : GetContextPool(0)) {
    if (!pContext->IsExecuting()) break;
    lId = pContext->GetPreparedContextId();
  }
  return lId;
}

// An empty class name accepts any object. Otherwise the object's own class or one of its listed
// type names must be equal to it.
bool cScript::ClassMatches(iScriptObject* apObject, const tString& asClassName) const {
  if (asClassName.empty() || asClassName == apObject->GetClassName()) return true;
  for (int i = 0; i < apObject->GetTypeNameNum(); ++i) {
    if (apObject->GetTypeName(i) == asClassName) return true;
  }
  return false;
}

// Uses the first context that is neither executing nor reserved, so a nested call cannot take over
// the one its caller runs on. A failed prepare ends the attempt without trying another context.
// True means the method was prepared and Execute was called.
bool cScript::CallOn(iScriptObject* apObject, const tString& asDecl) {
  for (const auto& pContext : GetContextPool(0)) {
    if (pContext->IsExecuting() || pContext->IsReserved()) continue;
    if (!pContext->PrepareMethod(apObject, asDecl, -1)) {
      Error(" Could not call function '%s' in object '%s'\n", asDecl.c_str(), apObject->GetName().c_str());
      return false;
    }
    pContext->SetReserved(true);
    pContext->Execute();
    pContext->SetReserved(false);
    return true;
  }
  Error("No available context for calling '%s'\n", asDecl.c_str());
  return false;
}

bool cScript::RunGlobalFunc(const tString& asObjectName, const tString& asClassName, const tString& asFuncName) {
  // The registry stays locked until the calls are done, so no other thread deletes an object
  // between its look-up and its call; nested calls from the running scripts lock it again.
  cMutexLock lock(mpRegistryMutex.get());
  ++mlCallDepth;
  const bool bRan = RunGlobalFuncLocked(asObjectName, asClassName, asFuncName);
  // Only the outermost call may destroy parked objects, since an outer level can still be running
  // one of them or hold it in its list.
  if (--mlCallDepth == 0) mvRemovedDuringCalls.clear();
  return bRan;
}

bool cScript::RunGlobalFuncLocked(const tString& asObjectName, const tString& asClassName,
                                  const tString& asFuncName) {
  const tString sDecl = "void " + asFuncName + "()";
  const int lCaller = GetCallerContextId();

  if (asObjectName.find('*') == tString::npos) {
    iScriptObject* pObject = nullptr;
    const uint32_t lHash = cString::GetHash(asObjectName);
    // The search does not stop at the first hit: when visible objects share a name, the one
    // registered last is called. The hash test comes first to spare most string comparisons.
    for (const auto& entry : mvObjects) {
      if (entry.first == lHash && IsContextIdVisible(lCaller, entry.second->GetContextId()) &&
          entry.second->GetName() == asObjectName) {
        pObject = entry.second.get();
      }
    }
    if (pObject == nullptr) {
      Error("Could not find script object '%s' for calling global func '%s'\n", asObjectName.c_str(),
            asFuncName.c_str());
      return false;
    }
    if (!ClassMatches(pObject, asClassName)) {
      Error("Found script object '%s' ('%s')was not of correct class or subclass '%s' (func: '%s')\n",
            asObjectName.c_str(), pObject->GetClassName().c_str(), asClassName.c_str(), asFuncName.c_str());
      return false;
    }
    return CallOn(pObject, sDecl);
  }

  // Collects the text between the stars and leaves out empty pieces: "door_*" gives "door_", and a
  // lone "*" gives none, so it matches every visible object of the class.
  tStringVec vPieces;
  for (size_t lStart = 0; lStart <= asObjectName.size();) {
    const size_t lStar = asObjectName.find('*', lStart);
    const size_t lEnd = lStar == tString::npos ? asObjectName.size() : lStar;
    if (lEnd > lStart) vPieces.push_back(asObjectName.substr(lStart, lEnd - lStart));
    if (lStar == tString::npos) break;
    lStart = lStar + 1;
  }
  // The name contains a star on this path, so it is not empty and index 0 exists.
  const bool bLeadingStar = asObjectName[0] == '*';
  // Matches are gathered before anything runs, because the called scripts may add or remove
  // objects and so invalidate iterators into mvObjects.
  std::vector<iScriptObject*> vMatches;
  for (const auto& entry : mvObjects) {
    iScriptObject* pObject = entry.second.get();
    if (!IsContextIdVisible(lCaller, pObject->GetContextId()) || !ClassMatches(pObject, asClassName)) continue;
    bool bMatch = true;
    for (const tString& sPiece : vPieces) {
      const size_t lPos = pObject->GetName().find(sPiece);
      if (lPos == tString::npos || (!bLeadingStar && lPos != 0)) bMatch = false;
    }
    if (bMatch) vMatches.push_back(pObject);
  }
  if (vMatches.empty()) {
    Error("Could not find script any objects using '%s' of class '%s' for calling global func '%s'\n",
          asObjectName.c_str(), asClassName.c_str(), asFuncName.c_str());
    return false;
  }
  // Every failed call is logged; the result says whether any of them ran, so a pattern whose
  // calls all failed is not reported as a success.
  bool bAnyRan = false;
  for (iScriptObject* pObject : vMatches) {
    // An earlier call of the list removed it.
    if (IsRemovedDuringCalls(pObject)) continue;
    // The call stands first in the expression on purpose: with bAnyRan in front, the first success
    // would skip all later calls.
    bAnyRan = CallOn(pObject, sDecl) || bAnyRan;
  }
  return bAnyRan;
}

}  // namespace vyke
