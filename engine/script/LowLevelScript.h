#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/script/ScriptFuncPtr.h"
#include "engine/system/Date.h"
#include "engine/system/InstallationKey.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEngine;
class iMutex;
class iScriptContext;
class iScriptModule;
class iScriptObject;

// One cached script source file, shared by every module and include that uses it.
class cScriptFileEntry {
 public:
  int mlRefCount = 1;
  tWString msPath;
  uint32_t mlPathHash = 0;
  // The whole file followed by one zero byte; mlSize counts that byte.
  std::unique_ptr<unsigned char[]> mpText;
  uint32_t mlSize = 0;
  cDate mModifiedDate;
};

// The script back end: the scripting language's engine, the registration of the engine API and
// the cache of script source files. Owned by the engine's set-up object.
class iLowLevelScript {
 public:
  iLowLevelScript();
  virtual ~iLowLevelScript();

  iLowLevelScript(const iLowLevelScript&) = delete;
  iLowLevelScript& operator=(const iLowLevelScript&) = delete;

  // Registers the whole engine API for scripts.
  virtual void RegisterScriptApi(cEngine* apEngine) = 0;
  // A new, not yet compiled module; null when the back end has no script engine.
  virtual iScriptModule* CreateScriptModule(const tString& asName, const tWString& asPath) {
    (void)asName;
    (void)asPath;
    return nullptr;
  }
  virtual iScriptContext* CreateScriptContext(const tString& asName) {
    (void)asName;
    return nullptr;
  }
  // An instance of the script class of the module, made through the context; null on failure.
  virtual iScriptObject* CreateScriptObject(const tString& asName, const tString& asClassName,
                                            iScriptContext* apContext, iScriptModule* apModule) {
    (void)asName;
    (void)asClassName;
    (void)apContext;
    (void)apModule;
    return nullptr;
  }
  // Replaces the object's instance after its module was rebuilt (with abOnlyWhenChanged, only
  // when the module's date differs from the object's).
  virtual bool RecreateScriptObject(iScriptObject* apObject, iScriptContext* apContext, bool abOnlyWhenChanged) {
    (void)apObject;
    (void)apContext;
    (void)abOnlyWhenChanged;
    return false;
  }
  virtual void BeginScriptConfigGroup(const tString& asName) = 0;
  virtual void EndScriptConfigGroup() = 0;
  virtual void GarbageCollectFull() = 0;
  virtual void GetGarbageCollectStatistics(uint32_t* apCurrentSize, uint32_t* apTotalDestroyed,
                                           uint32_t* apTotalDetected, uint32_t* apNewObjects,
                                           uint32_t* apTotalNewDestroyed) = 0;

  // ---- Registration of the engine API; each logs what it could not register ----
  virtual bool RegisterGlobalFunction(const tString& asDecl, const cScriptFuncPtr& aFunc) = 0;
  virtual bool RegisterGlobalProperty(const tString& asDecl, void* apAddress) = 0;
  virtual bool RegisterInterface(const tString& asName) = 0;
  virtual bool RegisterInterfaceMethod(const tString& asInterface, const tString& asDecl) = 0;
  virtual bool RegisterEnum(const tString& asName) = 0;
  virtual bool RegisterEnumValue(const tString& asEnum, const tString& asValueName, int alValue) = 0;
  virtual bool RegisterUserType(const tString& asName) = 0;
  virtual bool RegisterClassFactoryDefault(const tString& asType, const cScriptFuncPtr& aFunc) = 0;
  virtual bool RegisterClassFactory(const tString& asType, const tString& asArgs, const cScriptFuncPtr& aFunc) = 0;
  virtual bool RegisterClassRefCountFunctions(const tString& asType, const cScriptFuncPtr& aAddRef,
                                              const cScriptFuncPtr& aRelease) = 0;
  // A null function is one that does nothing.
  virtual bool RegisterClassRefCountFunctionsGlobal(const tString& asType, const cScriptFuncPtr& aAddRef,
                                                    const cScriptFuncPtr& aRelease) = 0;
  // Casts between a class and another (a base): explicit to the class, implicit to the other.
  virtual void RegisterClassCast(const tString& asType, const tString& asOtherType, const cScriptFuncPtr& aToType,
                                 const cScriptFuncPtr& aToOther) = 0;
  virtual bool RegisterClassToBaseClassFunc(const tString& asType, tScriptBaseObjectGetter apFunc) = 0;
  virtual bool RegisterClassMethodObjLast(const tString& asType, const tString& asDecl,
                                          const cScriptFuncPtr& aFunc) = 0;
  virtual bool RegisterClassMethod(const tString& asType, const tString& asDecl, const cScriptFuncPtr& aMethod) = 0;
  virtual bool RegisterClassProperty(const tString& asType, const tString& asDecl, int alOffset) = 0;

  // ---- Single calls of the scripting engine for the current-type registration functions ----
  // Each returns the engine's result, or -1 when the engine left a message behind.
  virtual int CallSetUseCharacterLiterals() = 0;
  // The new type id on success.
  virtual int CallRegisterObjectType(const tString& asName, int alSize, uint32_t alFlags) = 0;
  virtual int GetScriptTypeSize(int alTypeId) = 0;
  // The id of the type of that name the scripting engine already knows, or -1. Class
  // informations are no answer: saved data creates them for classes never registered.
  virtual int FindScriptTypeId(const tString& asName) {
    (void)asName;
    return -1;
  }
  virtual int CallRegisterBehaviour(const tString& asType, eScriptBehaviour aBehaviour, const tString& asDecl,
                                    const cScriptFuncPtr& aFunc, eScriptCallConv aCallConv) = 0;
  virtual int CallRegisterObjectMethod(const tString& asType, const tString& asDecl, const cScriptFuncPtr& aFunc,
                                       eScriptCallConv aCallConv) = 0;
  virtual int CallRegisterObjectProperty(const tString& asType, const tString& asDecl, int alOffset) = 0;
  // Makes script string literals values of the type, which must be the engine's tString.
  virtual int CallRegisterStringFactory(const tString& asType) = 0;
  // Writes the engine's collected messages to the log and empties them.
  virtual void FlushScriptMessages() = 0;
  // Access bits given to what is registered from now on (eScriptAccess).
  virtual void SetRegistrationAccess(uint32_t alAccessMask) = 0;

  // ---- Script source files ----
  // The cached entry of a file, read on first use; one more reference per call. Null when the
  // file is missing or empty.
  cScriptFileEntry* LoadScriptFile(const tWString& asPath);
  void UnloadScriptFile(const tWString& asPath);
  int GetScriptFileNum() const;

  const tWString& GetBytecodeExtension() const { return msBytecodeExtension; }
  // The private folder that holds compiled modules; empty (the default) keeps no cache.
  void SetBytecodeCacheFolder(const tWString& asFolder) { msBytecodeCacheFolder = asFolder; }
  const tWString& GetBytecodeCacheFolder() const { return msBytecodeCacheFolder; }
  // The installation's key file that signs the cache; empty (the default) takes the one in the
  // user's settings folder.
  void SetBytecodeCacheKeyFile(const tWString& asFile) {
    msBytecodeCacheKeyFile = asFile;
    mbBytecodeCacheKeyRead = false;
  }
  // The key, read or made on first use; null when there is none (logged), which keeps no cache.
  const cInstallationKey::tKey* GetBytecodeCacheKey();

 private:
  cScriptFileEntry* FindFile(const tWString& asPath, uint32_t alHash) const;

  std::unordered_multimap<uint32_t, std::unique_ptr<cScriptFileEntry>> mmapFiles;
  tWString msBytecodeExtension;
  tWString msBytecodeCacheFolder;
  tWString msBytecodeCacheKeyFile;
  cInstallationKey::tKey mvBytecodeCacheKey{};
  bool mbBytecodeCacheKeyRead = false;
  bool mbBytecodeCacheKeyValid = false;
  // Guards mmapFiles.
  iMutex* mpFileMutex;
};

// The name of a scripting engine return code ("ALREADY_REGISTERED", ...; "Unknown" for others).
const char* ScriptReturnCodeToString(int alCode);

}  // namespace vyke
