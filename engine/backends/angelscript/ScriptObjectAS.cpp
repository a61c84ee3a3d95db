/*
 * Wraps one instance of a script class and moves its properties to and from save data. Saving and
 * loading walk the properties the same way: the type id is resolved to a class description, whose
 * kind picks how the value is copied, and embedded script objects and arrays recurse. Handles to
 * engine objects are stored as string keys that loading turns back into pointers through the
 * handle registry, so targets must be registered before LoadFromSaveData runs. Flags from the
 * module, tested against two switches stored at the start of each save or load, decide which
 * properties take part.
 */
#include "engine/backends/angelscript/ScriptObjectAS.h"

#include <cstring>
#include <string>

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/script/ScriptHandleRegistry.h"
#include "engine/script/ScriptObjectSaveData.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

using namespace AngelScript;

// Accepts a null instance; the object then has no type names, and HasMethod, saving and loading
// return early.
cScriptObjectAS::cScriptObjectAS(const tString& asName, const tString& asClassName, asIScriptObject* apInstance,
                                 asIScriptEngine* apEngine, cScriptModuleAS* apModule, const cDate& aModuleDate,
                                 cScriptModuleClassAS* apModuleClass)
    : iScriptObject(asName, asClassName, apModule, aModuleDate),
      mpInstance(apInstance),
      mpEngine(apEngine),
      mpModuleClass(apModuleClass) {
  if (mpInstance == nullptr) return;
  // This reference is the object's own, separate from whatever the caller holds.
  mpInstance->AddRef();
  asITypeInfo* pType = mpInstance->GetObjectType();
  for (asUINT i = 0; i < pType->GetInterfaceCount(); ++i) mvTypeNames.push_back(pType->GetInterface(i)->GetName());
  for (asITypeInfo* pBase = pType->GetBaseType(); pBase; pBase = pBase->GetBaseType()) {
    mvTypeNames.push_back(pBase->GetName());
  }
}

const tString& cScriptObjectAS::GetTypeName(int alIndex) const {
  // The method returns a reference, so the result for a bad index must outlive the call; a static
  // string does.
  static const tString ksNone;
  if (alIndex < 0 || alIndex >= GetTypeNameNum()) {
    Error(eLogLabel_Script, "Script object '%s' has no type name %d (it has %d)\n", GetName().c_str(), alIndex,
          GetTypeNameNum());
    return ksNone;
  }
  return mvTypeNames[static_cast<size_t>(alIndex)];
}

cScriptObjectAS::~cScriptObjectAS() {
  if (mpInstance) mpInstance->Release();
}

// The constructor hands the base class a cScriptModuleAS, which this static cast relies on. The
// result can be null, and the callers check for that.
cScriptModuleAS* cScriptObjectAS::GetModuleAS() const { return static_cast<cScriptModuleAS*>(GetModule()); }

// Answers from the cache on the module class, so a lookup is done once per class and not once per
// object. A negative index caches by declaration; any other index caches by that number alone, so
// callers must keep one index for one declaration.
bool cScriptObjectAS::HasMethod(const tString& asDecl, int alIndex) {
  if (mpInstance == nullptr || mpModuleClass == nullptr) return false;
  if (alIndex < 0) {
    if (const cScriptMethodCache::cEntry* pEntry = mpModuleClass->FindCachedEntry(asDecl)) {
      return pEntry->mpFunction != nullptr;
    }
    asIScriptFunction* pMethod = mpInstance->GetObjectType()->GetMethodByDecl(asDecl.c_str(), true);
    // A null method is cached too, so that asking again for a missing method does not search the
    // type again.
    mpModuleClass->AddFunction(asDecl, -1, pMethod);
    return pMethod != nullptr;
  }
  const int lKnown = mpModuleClass->GetFunctionExists(alIndex);
  // The cached answer has three states: negative means not looked up yet, 0 means missing and 1
  // means present.
  if (lKnown >= 0) return lKnown == 1;
  const bool bExists = mpInstance->GetObjectType()->GetMethodByDecl(asDecl.c_str(), true) != nullptr;
  mpModuleClass->SetFunctionExists(alIndex, bExists);
  return bExists;
}

// The caller receives a reference of its own and has to release it.
void* cScriptObjectAS::GetScriptInstance() {
  if (mpInstance) mpInstance->AddRef();
  return mpInstance;
}

void cScriptObjectAS::SetInstance(asIScriptObject* apInstance) {
  mpInstance = apInstance;
  // The type ids are keyed by instance address, and a later instance may occupy an address used
  // before, so old entries must not survive the change.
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

namespace {

// A type id carries a sequence number in its low 26 bits and flags above them. For example,
// 0x48000010 has sequence 16 and both the handle and the script object bit set.
constexpr int kTypeIdSequence = 0x03FFFFFF;
constexpr int kTypeIdHandle = 0x40000000;
constexpr int kTypeIdHandleToConst = 0x20000000;
constexpr int kTypeIdObjectBits = 0x1C000000;
constexpr int kTypeIdScriptObject = 0x08000000;

// Volatile properties are passed over whatever the switches say. A property with flags 2
// (NoDataSave) is kept while abSkipNoDataSave is false, but its handle is then marked so that
// loading restores the pointer and not the target's members.
bool Skipped(int alFlags, bool abIncludeNoSave, bool abSkipNoDataSave) {
  if (alFlags & eScriptPropertyFlag_Volatile) return true;
  if ((alFlags & eScriptPropertyFlag_NoSave) && !abIncludeNoSave) return true;
  return (alFlags & eScriptPropertyFlag_NoDataSave) && abSkipNoDataSave;
}

// A handle to a script object or a script array resolves like the embedded value, but its
// address holds only the handle: following it could loop back to the object being saved, so
// such properties keep a record without storage and are left as they are on load.
bool IsHandleToScriptData(const cScriptClassInfo* apInfo, int alTypeId) {
  // The type id is tested, not the resolved handle value, because that value stays 0 for a handle
  // to a script object.
  if ((alTypeId & kTypeIdHandle) == 0) return false;
  return apInfo->mlKind == eScriptClassKind_Array || apInfo->mlKind == eScriptClassKind_ScriptObject;
}

}  // namespace

// Maps a type id to the class description used for saving and tells through apHandle whether the
// property is a handle. Returns null after logging an error when no description is found; callers
// then skip that property or array.
cScriptClassInfo* cScriptObjectAS::ResolveScriptPropertyType(asIScriptEngine* apEngine, int alTypeId, int* apHandle) {
  *apHandle = 0;
  // Indexed by the type id of the primitive: 4 gives "int32" and 11 gives "double". Entry 0 is
  // void, which has no description and ends in the error below.
  static const char* const kPrimitives[] = {nullptr, "bool",  "int8",   "int16",  "int32", "int64",
                                            "uint8", "uint16", "uint32", "uint64", "float", "double"};
  cScriptClassInfo* pInfo = nullptr;
  asITypeInfo* pType = nullptr;
  const int lSequence = alTypeId & kTypeIdSequence;
  if (lSequence <= 11) {
    if (kPrimitives[lSequence]) pInfo = FindScriptClassInfo(kPrimitives[lSequence]);
  } else {
    pType = apEngine->GetTypeInfoById(alTypeId);
    const asDWORD lFlags = pType ? pType->GetFlags() : 0;
    if (pType == nullptr && apEngine->GetSizeOfPrimitiveType(alTypeId) == 4) {
      // A type that has no type information but takes four bytes is stored as a plain integer.
      pInfo = FindScriptClassInfo("int32");
    } else if (alTypeId & kTypeIdScriptObject) {
      // This must come before the test for reference types, since script classes are reference
      // types as well and would otherwise be looked up by their own names. The handle value
      // remains 0 here, even for a handle.
      pInfo = FindScriptClassInfo("__ScriptObject__");
    } else if (pType && (lFlags & asOBJ_VALUE)) {
      pInfo = FindScriptClassInfo(pType->GetName());
    } else if (pType && (lFlags & asOBJ_REF)) {
      pInfo = FindScriptClassInfo(pType->GetName());
      *apHandle = (alTypeId & kTypeIdHandle) ? 1 : 0;
    }
    // Enumerations have type information of their own here.
    if (pInfo == nullptr && pType && (lFlags & asOBJ_ENUM)) pInfo = FindScriptClassInfo("int32");
  }
  if (pInfo == nullptr) {
    const char* pKind = (alTypeId & kTypeIdHandle)           ? "OBJHANDLE"
                        : (alTypeId & kTypeIdHandleToConst) ? "HANDLETOCONST"
                        : (alTypeId & kTypeIdObjectBits)    ? "MASK_OBJECT"
                                                            : "UNKNOWN";
    Error(eLogLabel_Script, "Script type '%s' with type id %d of type: '%s' does not exist!\n",
          pType ? pType->GetName() : "NULL", alTypeId, pKind);
  }
  return pInfo;
}

void cScriptObjectAS::SaveToSaveData(cScriptObjectSaveData* apData, bool abClearFirst, bool abIncludeNoSave,
                                     bool abSkipNoDataSave) {
  if (apData == nullptr) return;
  // Clearing comes before the instance check, so an object without an instance leaves empty data
  // and not the records of an earlier save.
  if (abClearFirst) apData->Clear();
  if (mpInstance == nullptr) return;
  // The switches are kept in members because SaveProperties calls itself for nested objects and
  // reads them at each level.
  mbIncludeNoSave = abIncludeNoSave;
  mbSkipNoDataSave = abSkipNoDataSave;
  SaveProperties(mpInstance, apData, "");
}

void cScriptObjectAS::LoadFromSaveData(cScriptObjectSaveData* apData, bool abIncludeNoSave, bool abSkipNoDataSave) {
  if (apData == nullptr || mpInstance == nullptr) return;
  mbIncludeNoSave = abIncludeNoSave;
  mbSkipNoDataSave = abSkipNoDataSave;
  LoadProperties(mpInstance, apData);
}

// asPrefix is the path of the enclosing properties and keeps handle keys apart. It is empty at the
// top, so a handle mDoor gets the key "_mDoor", while the same name inside an embedded object
// mState gets "_mState_mDoor".
void cScriptObjectAS::SaveProperties(asIScriptObject* apInstance, cScriptObjectSaveData* apData,
                                     const tString& asPrefix) {
  cScriptModuleAS* pModule = GetModuleAS();
  for (asUINT i = 0; i < apInstance->GetPropertyCount(); ++i) {
    const int lTypeId = apInstance->GetPropertyTypeId(i);
    int lHandle = 0;
    cScriptClassInfo* pInfo = ResolveScriptPropertyType(mpEngine, lTypeId, &lHandle);
    if (pInfo == nullptr) continue;
    // Flags are looked up by the type of the instance being walked, so a nested object uses the
    // flags of its own class. Without a module no flag applies.
    const int lFlags = pModule ? pModule->GetPropertyFlags(GetInstanceTypeId(apInstance), static_cast<int>(i)) : 0;
    if (Skipped(lFlags, mbIncludeNoSave, mbSkipNoDataSave)) continue;
    const bool bData = (lFlags & eScriptPropertyFlag_NoDataSave) == 0;
    cScriptPropertySaveData* pRecord = apData->Add(apInstance->GetPropertyName(i), pInfo, lHandle);
    SaveProperty(apInstance->GetAddressOfProperty(i), lTypeId, pRecord, asPrefix, bData);
  }
}

// Fills a record already created for the property's class. For an embedded object or array
// apAddress is the object itself; for a handle it is the place where the pointer is stored.
void cScriptObjectAS::SaveProperty(void* apAddress, int alTypeId, cScriptPropertySaveData* apRecord,
                                   const tString& asPrefix, bool abData) {
  cScriptClassInfo* pInfo = apRecord->mpClass;
  if (IsHandleToScriptData(pInfo, alTypeId)) return;
  switch (pInfo->mlKind) {
    case eScriptClassKind_Primitive:
      std::memcpy(apRecord->mvBlock.data(), apAddress, apRecord->mvBlock.size());
      break;
    case eScriptClassKind_Value:
      // Value types may own resources, so they are copied through the type's assignment and not
      // byte by byte.
      mpEngine->AssignScriptObject(apRecord->mvBlock.data(), apAddress, mpEngine->GetTypeInfoById(alTypeId));
      break;
    case eScriptClassKind_Reference: {
      if (pInfo->mpBaseObjectGetter == nullptr) {
        Error(eLogLabel_Script,
              "Reference class '%s' (member var '%s') does not contain scriptable base get function!\n",
              pInfo->GetClassName().c_str(), apRecord->msName.c_str());
        break;
      }
      if (!apRecord->mlHandle) {
        if (apRecord->mpObject) pInfo->Copy(apRecord->mpObject, pInfo->mpBaseObjectGetter(apAddress));
        break;
      }
      void* pTarget = *static_cast<void**>(apAddress);
      iScriptableBaseClass* pBase = pTarget ? pInfo->mpBaseObjectGetter(pTarget) : nullptr;
      // A null handle registers nothing, and its record gets neither key nor data.
      if (pBase == nullptr) break;
      // The target is registered before its class is looked up, so that other objects' handles
      // to it are restored even when its own members cannot be saved.
      const tString sKey = asPrefix + "_" + apRecord->msName;
      if (GetHandleRegistry()) GetHandleRegistry()->Set(sKey, pTarget);
      // The target may be of a class derived from the declared one, so the description is chosen
      // by the object's own class name; otherwise the derived members would be left out.
      cScriptClassInfo* pActual = FindScriptClassInfo(pBase->GetScriptableClassName());
      if (pActual == nullptr) {
        Log("Could not find class info for '%s'\n", pBase->GetScriptableClassName().c_str());
        break;
      }
      apRecord->mpActualClass = pActual;
      apRecord->mpHandle->msKey = sKey;
      apRecord->mpHandle->mbData = abData;
      pActual->Save(pBase, apRecord->mpHandle->mpData.get());
      break;
    }
    case eScriptClassKind_Array: {
      CScriptArray* pArray = static_cast<CScriptArray*>(apAddress);
      const int lElementTypeId = pArray->GetElementTypeId();
      int lHandle = 0;
      cScriptClassInfo* pElementInfo = ResolveScriptPropertyType(mpEngine, lElementTypeId, &lHandle);
      if (pElementInfo == nullptr) break;
      cScriptArraySaveData* pStore = apRecord->mpArray.get();
      pStore->mpElementClass = pElementInfo;
      pStore->mlElementHandle = lHandle;
      pStore->mvElements.clear();
      for (asUINT i = 0; i < pArray->GetSize(); ++i) {
        // Element names carry the index, which makes each element's key distinct: element 0 of a
        // top-level array mTargets is named "mTargets_0_" and, if it is a handle, gets the key
        // "_mTargets_mTargets_0_".
        pStore->mvElements.push_back(std::make_unique<cScriptPropertySaveData>(
            apRecord->msName + "_" + std::to_string(i) + "_", pElementInfo, lHandle));
        // Elements have no flags of their own, so true is passed here and in LoadProperty alike.
        SaveProperty(pArray->At(i), lElementTypeId, pStore->mvElements.back().get(),
                     asPrefix + "_" + apRecord->msName, true);
      }
      break;
    }
    case eScriptClassKind_ScriptObject:
      SaveProperties(static_cast<asIScriptObject*>(apAddress), apRecord->mpNested.get(),
                     asPrefix + "_" + apRecord->msName);
      break;
    default:
      break;
  }
}

// Matches properties to records by name and not by position, so reordering the members of a script
// class does not mix up their values.
void cScriptObjectAS::LoadProperties(asIScriptObject* apInstance, cScriptObjectSaveData* apData) {
  cScriptModuleAS* pModule = GetModuleAS();
  for (asUINT i = 0; i < apInstance->GetPropertyCount(); ++i) {
    const int lFlags = pModule ? pModule->GetPropertyFlags(GetInstanceTypeId(apInstance), static_cast<int>(i)) : 0;
    // Before the record is looked up, only a save that honoured the "nosave" flags is assumed to
    // have passed the property over; with them included a missing record is reported, and the
    // full test follows below.
    const bool bNoSaveKind = (lFlags & eScriptPropertyFlag_NoSave) ||
                             ((lFlags & eScriptPropertyFlag_NoDataSave) && mbSkipNoDataSave);
    if ((lFlags & eScriptPropertyFlag_Volatile) || (!mbIncludeNoSave && bNoSaveKind)) continue;
    const char* pName = apInstance->GetPropertyName(i);
    cScriptPropertySaveData* pRecord = apData->Find(pName);
    if (pRecord == nullptr) {
      // Nothing saved for it: the property keeps its value.
      Warning("Script object '%s' does not have saved data for property '%s'\n", GetName().c_str(), pName);
      continue;
    }
    const int lTypeId = apInstance->GetPropertyTypeId(i);
    int lHandle = 0;
    cScriptClassInfo* pInfo = ResolveScriptPropertyType(mpEngine, lTypeId, &lHandle);
    if (pInfo == nullptr) continue;
    if (Skipped(lFlags, mbIncludeNoSave, mbSkipNoDataSave)) continue;
    // Class and handle value must both match, because LoadProperty trusts the record for the
    // layout: a primitive copy writes as many bytes as the record's block holds.
    if (pInfo != pRecord->mpClass || lHandle != pRecord->mlHandle) {
      Warning("Script property '%s' with class '%s' (%d) was saved with class '%s' (%d)! Skipping!\n", pName,
              pInfo->GetClassName().c_str(), lHandle, pRecord->mpClass ? pRecord->mpClass->GetClassName().c_str() : "NULL",
              pRecord->mlHandle);
      continue;
    }
    LoadProperty(apInstance->GetAddressOfProperty(i), lTypeId, pRecord,
                 (lFlags & eScriptPropertyFlag_NoDataSave) == 0);
  }
}

void cScriptObjectAS::LoadProperty(void* apAddress, int alTypeId, cScriptPropertySaveData* apRecord, bool abData) {
  cScriptClassInfo* pInfo = apRecord->mpClass;
  if (IsHandleToScriptData(pInfo, alTypeId)) return;
  switch (pInfo->mlKind) {
    case eScriptClassKind_Primitive:
      std::memcpy(apAddress, apRecord->mvBlock.data(), apRecord->mvBlock.size());
      break;
    case eScriptClassKind_Value:
      mpEngine->AssignScriptObject(apAddress, apRecord->mvBlock.data(), mpEngine->GetTypeInfoById(alTypeId));
      break;
    case eScriptClassKind_Reference:
      if (pInfo->mpBaseObjectGetter == nullptr) {
        Error(eLogLabel_Script,
              "Reference class '%s' (member var '%s') does not contain scriptable base get function!\n",
              pInfo->GetClassName().c_str(), apRecord->msName.c_str());
        break;
      }
      if (!apRecord->mlHandle) {
        // Copy takes the destination first, so the arguments are the reverse of those used when
        // saving.
        if (apRecord->mpObject) pInfo->Copy(pInfo->mpBaseObjectGetter(apAddress), apRecord->mpObject);
      } else {
        LoadHandle(static_cast<void**>(apAddress), alTypeId, apRecord, abData);
      }
      break;
    case eScriptClassKind_Array: {
      CScriptArray* pArray = static_cast<CScriptArray*>(apAddress);
      const int lElementTypeId = pArray->GetElementTypeId();
      int lHandle = 0;
      cScriptClassInfo* pElementInfo = ResolveScriptPropertyType(mpEngine, lElementTypeId, &lHandle);
      if (pElementInfo == nullptr) break;
      cScriptArraySaveData* pStore = apRecord->mpArray.get();
      // The element type is checked before the array is resized, so a mismatch leaves the current
      // contents untouched.
      if (pElementInfo != pStore->mpElementClass || lHandle != pStore->mlElementHandle) {
        Error(eLogLabel_Script, "Could not load Array %s as it does not have same save class type!\n",
              apRecord->msName.c_str());
        break;
      }
      // After this the array and the stored list have the same length, which the loop relies on
      // when it indexes mvElements. Surplus elements are dropped, and an empty store empties the
      // array.
      pArray->Resize(static_cast<asUINT>(pStore->mvElements.size()));
      for (asUINT i = 0; i < pArray->GetSize(); ++i) {
        LoadProperty(pArray->At(i), lElementTypeId, pStore->mvElements[i].get(), true);
      }
      break;
    }
    case eScriptClassKind_ScriptObject:
      LoadProperties(static_cast<asIScriptObject*>(apAddress), apRecord->mpNested.get());
      break;
    default:
      break;
  }
}

// Points the handle at the object registered under the saved key, then loads that object's members
// if abData allows it. A key that is not registered sets the handle to null, whereas a missing
// registry leaves the handle as it was.
void cScriptObjectAS::LoadHandle(void** apHandle, int alTypeId, cScriptPropertySaveData* apRecord, bool abData) {
  cScriptHandleRegistry* pRegistry = GetHandleRegistry();
  if (pRegistry == nullptr) return;
  const cScriptHandleRegistry::cEntry* pEntry = pRegistry->Find(apRecord->mpHandle->msKey);
  void* pTarget = pEntry ? pEntry->mpObject : nullptr;

  // The engine's handle rules: the new target gains a reference, the previous one loses it.
  asITypeInfo* pType = mpEngine->GetTypeInfoById(alTypeId);
  // The reference is added before the old one is released: when both are the same object and the
  // handle holds its last reference, the opposite order would destroy it.
  if (pTarget) mpEngine->AddRefScriptObject(pTarget, pType);
  if (*apHandle) mpEngine->ReleaseScriptObject(*apHandle, pType);
  *apHandle = pTarget;
  if (pTarget == nullptr || !abData) return;

  cScriptClassInfo* pInfo = apRecord->mpActualClass ? apRecord->mpActualClass : apRecord->mpClass;
  // The getter belongs to the declared class because pTarget is a pointer of that type; the actual
  // class is used only for the members.
  iScriptableBaseClass* pBase = apRecord->mpClass->mpBaseObjectGetter(pTarget);
  if (pBase == nullptr) return;
  // Members saved from one class must not be written into an object of another.
  if (pBase->GetScriptableClassName() != pInfo->GetClassName()) {
    Warning("Script property '%s' of '%s' was saved from a '%s' but its handle now points to a '%s'! "
            "Not loading its data!\n",
            apRecord->msName.c_str(), GetName().c_str(), pInfo->GetClassName().c_str(),
            pBase->GetScriptableClassName().c_str());
    return;
  }
  pInfo->Load(pBase, apRecord->mpHandle->mpData.get());
}

// Enters the current targets of the instance's own handles in the registry, so that a following
// load finds them. It does not descend into arrays or embedded objects.
void cScriptObjectAS::RegisterHandleTargets(cScriptObjectSaveData* apData) {
  if (apData == nullptr || mpInstance == nullptr) return;
  for (asUINT i = 0; i < mpInstance->GetPropertyCount(); ++i) {
    int lHandle = 0;
    cScriptClassInfo* pInfo = ResolveScriptPropertyType(mpEngine, mpInstance->GetPropertyTypeId(i), &lHandle);
    if (pInfo == nullptr) continue;
    cScriptPropertySaveData* pRecord = apData->Find(mpInstance->GetPropertyName(i));
    if (pRecord == nullptr || pRecord->mpClass == nullptr || pRecord->mpClass->mlKind != eScriptClassKind_Reference) {
      continue;
    }
    if (pRecord->mpClass->mpBaseObjectGetter == nullptr) {
      Error(eLogLabel_Script, "Reference class '%s' (member var '%s') does not contain scriptable base get function!\n",
            pRecord->mpClass->GetClassName().c_str(), pRecord->msName.c_str());
      continue;
    }
    // A property that is no longer this handle holds no pointer to read.
    if (!pRecord->mlHandle || pInfo != pRecord->mpClass || lHandle != pRecord->mlHandle) continue;
    // The checks above established that the property is a handle now, so its address holds a
    // pointer that can be read.
    void* pTarget = *static_cast<void**>(mpInstance->GetAddressOfProperty(i));
    if (pTarget == nullptr || pRecord->mpClass->mpBaseObjectGetter(pTarget) == nullptr) continue;
    // The key must equal the one SaveProperty builds with an empty prefix, an underscore followed
    // by the property name, or LoadHandle will not find the target.
    if (GetHandleRegistry()) GetHandleRegistry()->Set("_" + pRecord->msName, pTarget);
  }
}

// Registered targets are plain pointers here, with no reference added by this class, so entries
// should not be used after their objects are gone.
void cScriptObjectAS::ClearHandleRegistry() {
  if (GetHandleRegistry()) GetHandleRegistry()->Clear();
}

}  // namespace vyke
