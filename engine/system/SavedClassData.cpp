/*
 * Holds saved objects as a tree: AddVar and AddSubClass append entries and index them by a hash of
 * the name, while GetVar and GetSubClass find them again and accept an entry only when its type
 * matches too. Variable records come from one pool shared by the containers and go back to it in
 * Clear, which the destructor also runs. The pool has its own lock, but a container's lists and
 * indexes have none, so two threads must not change the same container at once.
 */
#include "engine/system/SavedClassData.h"

#include <cstring>
#include <mutex>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
// Variable records given back by Clear, kept with their storage so saving many objects reuses
// them. Guarded by gPoolMutex, since saves of different objects may run on different threads.
// One pool serves every type code: a record holds a value of any type, so nothing is gained by
// keeping records apart by type.
std::mutex gPoolMutex;
std::list<cSavedVarData>& VarPool() {
  static std::list<cSavedVarData> glstPool;
  return glstPool;
}
}  // namespace

void ReleaseSavedVarPools() {
  std::list<cSavedVarData> lstFreed;
  {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    // The records move out under the lock but are destroyed with lstFreed when the function ends,
    // so other threads do not wait while the memory is freed.
    lstFreed.swap(VarPool());
  }
}

size_t GetSavedVarPoolSize() {
  std::lock_guard<std::mutex> lock(gPoolMutex);
  return VarPool().size();
}

const char* cSavedVarData::GetTypeName() const { return GetSavedVarTypeName(mlType); }

cSavedClassData::cSavedClassData(const tString& asName, const tString& asTypeName, int alClassFlags,
                                 const tString& asOwnerName)
    : msName(asName), msTypeName(asTypeName), mlClassFlags(alClassFlags), msOwnerName(asOwnerName) {}

cSavedClassData::~cSavedClassData() { Clear(); }

void cSavedClassData::Clear() {
  // The indexes hold plain pointers into the two lists, so they are emptied before the entries
  // they point to go away.
  mmapVarIndex.clear();
  mmapSubClassIndex.clear();
  // AddVar relies on pooled records being empty, since it fills only the field its type uses.
  // mlType is left as it is, because AddVar overwrites it.
  for (cSavedVarData& var : mlstVars) {
    var.msName.clear();
    var.mvData.clear();
    var.msString.clear();
    var.msWString.clear();
  }
  {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    VarPool().splice(VarPool().end(), mlstVars);
  }
  // Stays outside the lock: each sub-class runs Clear in its destructor and locks gPoolMutex
  // again, which a std::mutex does not allow to the thread already holding it.
  mlstSubClasses.clear();
}

cSavedClassData* cSavedClassData::AddSubClass(const tString& asName, const tString& asTypeName, int alClassFlags,
                                              const tString& asOwnerName) {
  mlstSubClasses.push_back(std::make_unique<cSavedClassData>(asName, asTypeName, alClassFlags, asOwnerName));
  cSavedClassData* pSub = mlstSubClasses.back().get();
  mmapSubClassIndex.insert({cString::GetHash(asName), pSub});
  return pSub;
}

// A name added twice gives two records, of which FindVar returns the first. With a null apValue
// the record gets its name and type but no value.
void cSavedClassData::AddVar(const tString& asName, int alType, const void* apValue) {
  {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    if (VarPool().empty()) {
      mlstVars.emplace_back();
    } else {
      mlstVars.splice(mlstVars.end(), VarPool(), VarPool().begin());
    }
  }
  // List nodes keep their address when spliced or when others are added, so the pointer stored in
  // mmapVarIndex stays valid until Clear.
  cSavedVarData& var = mlstVars.back();
  var.msName = asName;
  var.mlType = alType;
  if (apValue != nullptr) {
    if (alType == eSavedVarType_String) {
      var.msString = *static_cast<const tString*>(apValue);
    } else if (alType == eSavedVarType_WString) {
      var.msWString = *static_cast<const tWString*>(apValue);
    } else {
      // The type code alone decides how many bytes are read from apValue: an int32 reads 4, and a
      // code of size 0 stores none.
      size_t lSize = GetSavedVarTypeSize(alType);
      const uint8_t* pBytes = static_cast<const uint8_t*>(apValue);
      var.mvData.assign(pBytes, pBytes + lSize);
    }
  }
  mmapVarIndex.insert({cString::GetHash(asName), &var});
}

const cSavedVarData* cSavedClassData::FindVar(const tString& asName) const {
  // Names that share a hash are told apart by comparing them, also when only one has it.
  auto range = mmapVarIndex.equal_range(cString::GetHash(asName));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->msName == asName) return it->second;
  }
  return nullptr;
}

cSavedClassData* cSavedClassData::FindSubClass(const tString& asName) const {
  auto range = mmapSubClassIndex.equal_range(cString::GetHash(asName));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->msName == asName) return it->second;
  }
  return nullptr;
}

cSavedClassData* cSavedClassData::GetSubClass(const tString& asName, const tString& asTypeName, int alClassFlags) {
  cSavedClassData* pSub = FindSubClass(asName);
  if (pSub == nullptr) {
    Error(eLogLabel_Script, "Saved sub-class '%s' in class '%s' was not found!\n", asName.c_str(), msName.c_str());
    return nullptr;
  }
  if (pSub->msTypeName != asTypeName) {
    Error(eLogLabel_Script, "Sub-class '%s' in class '%s' has incorrect type '%s' (correct is '%s')!\n",
          asName.c_str(), msName.c_str(), pSub->msTypeName.c_str(), asTypeName.c_str());
    return nullptr;
  }
  // SaveVar writes flag 0 for an object held in place and 1 for one behind a pointer, so a member
  // that changed from one to the other is refused here.
  if (pSub->mlClassFlags != alClassFlags) {
    Error(eLogLabel_Script, "Sub-class '%s' in class '%s' has incorrect classflags %d (correct is %d)!\n",
          asName.c_str(), msName.c_str(), pSub->mlClassFlags, alClassFlags);
    return nullptr;
  }
  return pSub;
}

// apDest is written only when the result is true, so after a failure it still has its earlier
// value.
bool cSavedClassData::GetVar(const tString& asName, int alType, void* apDest) {
  const cSavedVarData* pVar = FindVar(asName);
  if (pVar == nullptr) {
    Error(eLogLabel_Script, "Saved variable '%s' in class '%s' was not found!\n", asName.c_str(), msName.c_str());
    return false;
  }
  if (pVar->mlType != alType) {
    Error(eLogLabel_Script, "Variable '%s' in class '%s' has incorrect type %d (correct is %d)!\n", asName.c_str(),
          msName.c_str(), pVar->mlType, alType);
    return false;
  }
  if (apDest == nullptr) return false;
  // Saved data may come from outside: a bool holds 0 or 1, anything else is no bool value.
  if (alType == eSavedVarType_Bool && (pVar->mvData.size() != 1 || pVar->mvData[0] > 1)) {
    Error(eLogLabel_Script, "Variable '%s' in class '%s' holds no bool value; it is not loaded\n", asName.c_str(),
          msName.c_str());
    return false;
  }
  if (alType == eSavedVarType_String) {
    *static_cast<tString*>(apDest) = pVar->msString;
  } else if (alType == eSavedVarType_WString) {
    *static_cast<tWString*>(apDest) = pVar->msWString;
  } else if (!pVar->mvData.empty()) {
    std::memcpy(apDest, pVar->mvData.data(), pVar->mvData.size());
  }
  return true;
}

}  // namespace vyke
