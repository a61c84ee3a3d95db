/*
 * Builds, finds and destroys the records that hold a script object's saved properties. The
 * constructor of cScriptPropertySaveData picks one form of storage from the class kind, and the
 * destructor undoes the parts that plain members cannot clean up themselves. Records are owned by
 * the map in cScriptObjectSaveData, so the pointers from Add and Find last until Clear or the
 * map's destruction.
 */
#include "engine/script/ScriptObjectSaveData.h"

#include "engine/system/LowLevelSystem.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/String.h"

namespace vyke {

cScriptHandleSaveData::cScriptHandleSaveData() : mpData(std::make_unique<cSavedClassData>("", "", 0, "")) {}
cScriptHandleSaveData::~cScriptHandleSaveData() = default;

cScriptPropertySaveData::cScriptPropertySaveData(const tString& asName, cScriptClassInfo* apClass, int alHandle)
    : msName(asName), mpClass(apClass), mlHandle(alHandle) {
  // Without class information the record keeps its name and handle value but gets no storage.
  if (mpClass == nullptr) return;
  switch (mpClass->mlKind) {
    case eScriptClassKind_Primitive:
      mvBlock.assign(mpClass->mlSize, 0);
      break;
    case eScriptClassKind_Value:
      mvBlock.assign(mpClass->mlSize, 0);
      if (mpClass->mpConstructFunc) {
        // The value is constructed in place inside mvBlock, so the vector must not be resized or
        // reassigned while mbConstructed is set.
        reinterpret_cast<void (*)(void*)>(mpClass->mpConstructFunc)(mvBlock.data());
        mbConstructed = true;
      }
      break;
    case eScriptClassKind_Reference:
      // A handle gets a record for its target and creates no instance; otherwise the factory makes
      // one.
      if (mlHandle) {
        mpHandle = std::make_unique<cScriptHandleSaveData>();
      } else if (mpClass->mpFactoryFunc == nullptr || mpClass->mpBaseObjectGetter == nullptr) {
        Error(eLogLabel_Script, "Class '%s' for data '%s' is missing a constructor or conversion function!\n",
              mpClass->GetClassName().c_str(), msName.c_str());
      } else {
        void* pInstance = reinterpret_cast<void* (*)()>(mpClass->mpFactoryFunc)();
        mpObject = mpClass->mpBaseObjectGetter(pInstance);
        if (mpObject) mpClass->GetMemberVars(mpObject);
      }
      break;
    case eScriptClassKind_Array:
      mpArray = std::make_unique<cScriptArraySaveData>();
      break;
    case eScriptClassKind_ScriptObject:
      mpNested = std::make_unique<cScriptObjectSaveData>();
      break;
    default:
      break;
  }
}

cScriptPropertySaveData::~cScriptPropertySaveData() {
  // Only a block whose constructor ran is destructed, and this happens before the vector frees its
  // bytes.
  if (mbConstructed && mpClass->mpDestructFunc) {
    reinterpret_cast<void (*)(void*)>(mpClass->mpDestructFunc)(mvBlock.data());
  }
  // A dynamic_cast of null gives null, so records without an object skip the release.
  if (auto* pReference = dynamic_cast<iScriptableReferenceClass*>(mpObject)) pReference->Release();
}

cScriptPropertySaveData* cScriptObjectSaveData::Add(const tString& asName, cScriptClassInfo* apClass, int alHandle) {
  // A multimap's emplace always inserts, so adding a name twice yields two records and returns the
  // new one.
  auto it = mmapProperties.emplace(cString::GetHash(asName),
                                   std::make_unique<cScriptPropertySaveData>(asName, apClass, alHandle));
  return it->second.get();
}

cScriptPropertySaveData* cScriptObjectSaveData::Find(const tString& asName) const {
  // Equal hashes keep their order of insertion.
  auto range = mmapProperties.equal_range(cString::GetHash(asName));
  for (auto it = range.first; it != range.second; ++it) {
    // Different names can share a hash, so the name itself decides.
    if (it->second->msName == asName) return it->second.get();
  }
  return nullptr;
}

}  // namespace vyke
