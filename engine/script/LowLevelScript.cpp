/*
 * Caches script source files by path with reference counts, fetches the bytecode cache key on
 * demand and turns script engine return codes into names. A load hands out the cached entry or
 * reads the file, and an unload gives one reference back, freeing the entry with the last one.
 * Both work under the file mutex, and the map keeps ownership of the entries it hands out.
 */
#include "engine/script/LowLevelScript.h"

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

iLowLevelScript::iLowLevelScript() : msBytecodeExtension(u"bc"), mpFileMutex(cSystem::CreateMutex()) {}

// No lock is taken here, so other threads must have stopped loading and unloading files by now.
iLowLevelScript::~iLowLevelScript() {
  mmapFiles.clear();
  delete mpFileMutex;
}

// Expects the caller to hold mpFileMutex. Different paths can share a hash, so the full path
// decides.
cScriptFileEntry* iLowLevelScript::FindFile(const tWString& asPath, uint32_t alHash) const {
  auto range = mmapFiles.equal_range(alHash);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->msPath == asPath) return it->second.get();
  }
  return nullptr;
}

cScriptFileEntry* iLowLevelScript::LoadScriptFile(const tWString& asPath) {
  cMutexLock lock(mpFileMutex);
  const uint32_t lHash = cString::GetHashW(asPath);
  // A hit does not read the disk again, so a changed file is seen only after its last reference is
  // gone and it is loaded anew.
  if (cScriptFileEntry* pEntry = FindFile(asPath, lHash)) {
    ++pEntry->mlRefCount;
    return pEntry;
  }
  size_t lSize = 0;
  unsigned char* pData = cSystem::ReadWholeFile(asPath, lSize);
  // Nothing is cached on failure, so the next call tries the file again.
  if (pData == nullptr) {
    Error(eLogLabel_Script, "Couldn't load script file '%s'!\n", cString::To8Char(asPath).c_str());
    return nullptr;
  }
  auto pEntry = std::make_unique<cScriptFileEntry>();
  pEntry->msPath = asPath;
  pEntry->mlPathHash = lHash;
  // The entry takes over the buffer and frees it with delete[].
  pEntry->mpText.reset(pData);
  pEntry->mlSize = static_cast<uint32_t>(lSize);
  pEntry->mModifiedDate = cSystem::FileModifiedDate(asPath);
  // Taken before the move empties pEntry. The entry itself stays where it is when the map grows,
  // so the pointer remains valid.
  cScriptFileEntry* pResult = pEntry.get();
  mmapFiles.emplace(lHash, std::move(pEntry));
  return pResult;
}

// Balances one LoadScriptFile: after two loads the first unload leaves a count of 1 and the second
// erases the entry. A path that is not cached is ignored.
void iLowLevelScript::UnloadScriptFile(const tWString& asPath) {
  cMutexLock lock(mpFileMutex);
  auto range = mmapFiles.equal_range(cString::GetHashW(asPath));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->msPath != asPath) continue;
    if (--it->second->mlRefCount < 1) mmapFiles.erase(it);
    // The iterator may have just been erased, so the loop must not advance it.
    return;
  }
}

const cInstallationKey::tKey* iLowLevelScript::GetBytecodeCacheKey() {
  if (!mbBytecodeCacheKeyRead) {
    // Set before the attempt, so a failure is remembered and logged once instead of being retried
    // on each call; SetBytecodeCacheKeyFile clears it to force a new read.
    mbBytecodeCacheKeyRead = true;
    tWString sFile = msBytecodeCacheKeyFile;
    if (sFile.empty()) {
      const tWString sSettings = cSystem::GetSystemSpecialPath(eSystemPath_AppData);
      if (!sSettings.empty()) sFile = sSettings + u"vyke/bytecode_cache.key";
    }
    mbBytecodeCacheKeyValid = cInstallationKey::LoadOrCreate(sFile, mvBytecodeCacheKey);
    if (!mbBytecodeCacheKeyValid) Error(eLogLabel_Script, "No key for the bytecode cache: scripts build from source\n");
  }
  return mbBytecodeCacheKeyValid ? &mvBytecodeCacheKey : nullptr;
}

int iLowLevelScript::GetScriptFileNum() const {
  cMutexLock lock(mpFileMutex);
  return static_cast<int>(mmapFiles.size());
}

const char* ScriptReturnCodeToString(int alCode) {
  static const char* const kNames[] = {"ERROR",
                                       "CONTEXT_ACTIVE",
                                       "CONTEXT_NOT_FINISHED",
                                       "CONTEXT_NOT_PREPARED",
                                       "INVALID_ARG",
                                       "NO_FUNCTION",
                                       "NOT_SUPPORTED",
                                       "INVALID_NAME",
                                       "NAME_TAKEN",
                                       "INVALID_DECLARATION",
                                       "INVALID_OBJECT",
                                       "INVALID_TYPE",
                                       "ALREADY_REGISTERED",
                                       "MULTIPLE_FUNCTIONS",
                                       "NO_MODULE",
                                       "NO_GLOBAL_VAR",
                                       "INVALID_CONFIGURATION",
                                       "INVALID_INTERFACE",
                                       "CANT_BIND_ALL_FUNCTIONS",
                                       "LOWER_ARRAY_DIMENSION_NOT_REGISTERED",
                                       "WRONG_CONFIG_GROUP",
                                       "CONFIG_GROUP_IS_IN_USE",
                                       "ILLEGAL_BEHAVIOUR_FOR_TYPE",
                                       "WRONG_CALLING_CONV",
                                       "BUILD_IN_PROGRESS",
                                       "INIT_GLOBAL_VARS_FAILED"};
  // Codes run downwards from -1 while the table starts at 0: -13 gives index 12,
  // "ALREADY_REGISTERED". The bounds match the 26 names, so one added to the table needs the lower
  // limit moved too.
  if (alCode <= -1 && alCode >= -26) return kNames[-alCode - 1];
  return "Unknown";
}

}  // namespace vyke
