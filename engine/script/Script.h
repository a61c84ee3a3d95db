#pragma once

#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/system/Updateable.h"

namespace vyke {

class cAI;
class cEngine;
class cGenerate;
class cGraphics;
class cGui;
class cHaptic;
class cPhysics;
class cResources;
class cScriptVar;
class cSound;
class cSystem;
class iLowLevelScript;
class iMutex;
class iScriptContext;
class iScriptObject;

// The script module on the script back end: the pools of contexts, the global script variables,
// arguments and return value, and the registry of named script objects on which RunGlobalFunc
// calls functions. Made by the set-up object, owned by the engine.
class cScript : public iUpdateable {
 public:
  static constexpr int kContextsPerPool = 12;

  cScript(iLowLevelScript* apLowLevelScript, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
          cPhysics* apPhysics, cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
          int alThreadCount);
  ~cScript() override;

  virtual void Init(cEngine* apEngine);
  void RegisterScriptApi(cEngine* apEngine) { Init(apEngine); }
  // Loads up to two queued script files into the back end's file cache.
  void Update(float afTimeStep) override;

  iLowLevelScript* GetLowLevel() const { return mpLowLevelScript; }
  // The processor count capped at 8.
  int GetThreadCount() const { return mlThreadCount; }
  // The contexts of a thread slot; empty outside the slots.
  const std::vector<std::unique_ptr<iScriptContext>>& GetContextPool(int alSlot) const;

  cScriptVar* GetGlobalVar(const tString& asName) const;
  cScriptVar* CreateGlobalVar(const tString& asName);

  // The empty string for an index outside the arguments.
  const tString& GetGlobalArg(int alIndex) const;
  // Grows the arguments to hold the index; an index below 0 or past 1,000,000 is refused.
  void SetGlobalArg(int alIndex, const tString& asText);
  int GetGlobalArgNum() const { return static_cast<int>(mvGlobalArgs.size()); }
  void SetGlobalReturn(const tString& asText) { msGlobalReturn = asText; }
  const tString& GetGlobalReturn() const { return msGlobalReturn; }

  // Calls "void F()" on the named object, or, when the name holds "*", on every visible object
  // whose name has the pattern's pieces. With a class name only objects of that class, or of a
  // class that implements it or derives from it. False when nothing ran. Holds the registry
  // mutex while the calls run.
  bool RunGlobalFunc(const tString& asObjectName, const tString& asClassName, const tString& asFuncName);
  bool IsContextIdVisible(int alCallerContextId, int alObjectContextId) const;

  // ---- Filling the registry, the active context ids and the preload queue ----
  // Takes ownership of the object.
  void AddScriptObject(iScriptObject* apObject);
  // Deletes the registered object (once RunGlobalFunc is done, when a call it runs removes it);
  // false when it is not registered.
  bool RemoveScriptObject(iScriptObject* apObject);
  void AddActiveContextId(int alId);
  void RemoveActiveContextId(int alId);
  void QueueScriptFilePreload(const tWString& asPath);
  size_t GetPreloadQueueSize() const { return mlstPreloadQueue.size(); }

 private:
  bool ClassMatches(iScriptObject* apObject, const tString& asClassName) const;
  int GetCallerContextId() const;
  bool CallOn(iScriptObject* apObject, const tString& asDecl);
  bool RunGlobalFuncLocked(const tString& asObjectName, const tString& asClassName, const tString& asFuncName);
  bool IsRemovedDuringCalls(const iScriptObject* apObject) const;

  iLowLevelScript* mpLowLevelScript;
  cGraphics* mpGraphics;
  cResources* mpResources;
  cSound* mpSound;
  cPhysics* mpPhysics;
  cSystem* mpSystem;
  cAI* mpAI;
  cGui* mpGui;
  cHaptic* mpHaptic;
  cGenerate* mpGenerate;
  int mlThreadCount;

  std::vector<std::vector<std::unique_ptr<iScriptContext>>> mvContextPools;
  // In the order the objects were added, each with the hash of its name: a pattern call reaches
  // its objects in that order rather than in the arbitrary order of the hashes.
  std::vector<std::pair<uint32_t, std::unique_ptr<iScriptObject>>> mvObjects;
  // RunGlobalFunc calls running on this module, and the objects their scripts removed, deleted
  // when the outermost call ends; both guarded by the registry mutex, as mvObjects is.
  int mlCallDepth = 0;
  std::vector<std::unique_ptr<iScriptObject>> mvRemovedDuringCalls;
  std::set<int> msetActiveContextIds;
  std::unordered_multimap<uint32_t, std::unique_ptr<cScriptVar>> mmapGlobalVars;
  tStringVec mvGlobalArgs;
  tString msGlobalReturn;
  tString msEmpty;
  std::list<tWString> mlstPreloadQueue;
  std::unique_ptr<iMutex> mpRegistryMutex;
  std::unique_ptr<iMutex> mpContextIdMutex;
};

}  // namespace vyke
