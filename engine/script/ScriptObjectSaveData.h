#pragma once

#include <cstdint>
#include <memory>
#include <map>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cSavedClassData;
class cScriptClassInfo;
class cScriptObjectSaveData;
class cScriptPropertySaveData;
class iScriptableBaseClass;

// The saved object of a handle property: its key and the object's saved members.
class cScriptHandleSaveData {
 public:
  cScriptHandleSaveData();
  ~cScriptHandleSaveData();
  tString msKey;
  bool mbData = false;
  std::unique_ptr<cSavedClassData> mpData;
};

// The saved elements of an array property.
class cScriptArraySaveData {
 public:
  cScriptClassInfo* mpElementClass = nullptr;
  int mlElementHandle = 0;
  std::vector<std::unique_ptr<cScriptPropertySaveData>> mvElements;
};

// One saved property, its storage made by the kind of its type's class information.
class cScriptPropertySaveData {
 public:
  cScriptPropertySaveData(const tString& asName, cScriptClassInfo* apClass, int alHandle);
  ~cScriptPropertySaveData();

  cScriptPropertySaveData(const cScriptPropertySaveData&) = delete;
  cScriptPropertySaveData& operator=(const cScriptPropertySaveData&) = delete;

  tString msName;
  cScriptClassInfo* mpActualClass = nullptr;
  cScriptClassInfo* mpClass;
  int mlHandle;

  // Primitive and value types.
  std::vector<uint8_t> mvBlock;
  bool mbConstructed = false;
  // Reference classes: the copy, or for a handle the saved object.
  iScriptableBaseClass* mpObject = nullptr;
  std::unique_ptr<cScriptHandleSaveData> mpHandle;
  std::unique_ptr<cScriptArraySaveData> mpArray;
  std::unique_ptr<cScriptObjectSaveData> mpNested;
};

// The saved properties of one script object, by name; a name may be saved more than once and
// the first record of a name is the one found.
class cScriptObjectSaveData {
 public:
  cScriptPropertySaveData* Add(const tString& asName, cScriptClassInfo* apClass, int alHandle);
  cScriptPropertySaveData* Find(const tString& asName) const;
  void Clear() { mmapProperties.clear(); }
  size_t Size() const { return mmapProperties.size(); }

 private:
  std::multimap<uint32_t, std::unique_ptr<cScriptPropertySaveData>> mmapProperties;
};

}  // namespace vyke
