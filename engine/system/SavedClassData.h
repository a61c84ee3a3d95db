#pragma once

// cSavedClassData: the saved state of one scriptable object, a tree of named typed variables
// and named sub-classes. Built by the member-by-member save and read back by the load; each
// container owns its sub-classes.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

// One saved variable: its type code (eSavedVarType) and a copy of its value.
class cSavedVarData {
 public:
  // The name of the value's type code ("int32", "tString", ...); empty for raw memory and for
  // codes past the table.
  const char* GetTypeName() const;

  tString msName;
  int mlType = 0;
  std::vector<uint8_t> mvData;
  tString msString;
  tWString msWString;
};

// The record's earlier name, for callers written against it.
using cSavedClassVar = cSavedVarData;

class cSavedClassData {
 public:
  cSavedClassData(const tString& asName, const tString& asTypeName, int alClassFlags, const tString& asOwnerName);
  ~cSavedClassData();

  cSavedClassData(const cSavedClassData&) = delete;
  cSavedClassData& operator=(const cSavedClassData&) = delete;

  const tString& GetName() const { return msName; }
  const tString& GetTypeName() const { return msTypeName; }
  int GetClassFlags() const { return mlClassFlags; }
  const tString& GetOwnerName() const { return msOwnerName; }

  // A new, empty sub-class owned by this container.
  cSavedClassData* AddSubClass(const tString& asName, const tString& asTypeName, int alClassFlags,
                               const tString& asOwnerName);
  // Appends a copy of the value at apValue, of the size the type code gives.
  void AddVar(const tString& asName, int alType, const void* apValue);

  // The sub-class of that name when its type name and flags match; otherwise null and an error.
  cSavedClassData* GetSubClass(const tString& asName, const tString& asTypeName, int alClassFlags);
  // Copies the variable's value to apDest when it exists with that type (a bool only as 0 or 1);
  // otherwise false and an error.
  bool GetVar(const tString& asName, int alType, void* apDest);

  // Lookups that report nothing, for callers that handle a missing entry themselves.
  const cSavedVarData* FindVar(const tString& asName) const;
  cSavedClassData* FindSubClass(const tString& asName) const;

  const std::list<cSavedVarData>& GetVars() const { return mlstVars; }
  int GetVarNum() const { return static_cast<int>(mlstVars.size()); }
  int GetSubClassNum() const { return static_cast<int>(mlstSubClasses.size()); }
  const std::list<std::unique_ptr<cSavedClassData>>& GetSubClasses() const { return mlstSubClasses; }

  // Gives every variable record back to the pool and destroys every sub-class.
  void Clear();

 private:
  tString msName;
  tString msTypeName;
  int mlClassFlags;
  tString msOwnerName;
  std::list<cSavedVarData> mlstVars;
  std::list<std::unique_ptr<cSavedClassData>> mlstSubClasses;
  // Name hash to entry; names that share a hash keep the order they were added in.
  std::multimap<uint32_t, const cSavedVarData*> mmapVarIndex;
  std::multimap<uint32_t, cSavedClassData*> mmapSubClassIndex;
};

// Frees the variable records that cleared saved data gave back for reuse.
void ReleaseSavedVarPools();
// The number of pooled records, for tests.
size_t GetSavedVarPoolSize();

}  // namespace vyke
