/*
 * Moves the members of scriptable objects to and from cSavedClassData, and from one object to
 * another, using lists that give each member's type code, offset and size. The list operations
 * walk one level of such a list and hand each entry to SaveVar, LoadVar or CopyVar. Those treat
 * plain values directly and pass nested objects to their own cScriptClassInfo, which calls the
 * list operations again for that object. Loose values and arrays use the same containers, so each
 * save function here has a load function that must use the same names, type codes and flags.
 */
#include "engine/system/ScriptableBaseClass.h"

#include <cstring>
#include <string>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

namespace {

// Name and byte size of one type code. The name becomes part of the type name of saved arrays, so
// changing one makes arrays saved under the old name fail to load. The size is both what a member
// is checked against and what AddVar reads.
struct cSavedVarTypeEntry {
  const char* mpName;
  size_t mlSize;
};

// Indexed by eSavedVarType. cDate, cKeyPress, cGamepadInputData and tID travel as their bytes.
const cSavedVarTypeEntry kSavedVarTypes[eSavedVarType_LastEnum] = {
    {"bool", 1},        {"int8", 1},          {"uint8", 1},        {"int16", 2},
    {"uint16", 2},      {"int32", 4},         {"uint32", 4},       {"int64", 8},
    {"uint64", 8},      {"float", 4},         {"double", 8},       {"cVector2f", 8},
    {"cVector2l", 8},   {"cVector3f", 12},    {"cVector3l", 12},   {"cVector4f", 16},
    {"cMatrixf", 64},   {"cQuaternion", 16},  {"cRect2f", 16},     {"cRect2l", 16},
    {"cPlanef", 16},    {"cColor", 16},       {"cDate", 12},       {"tString", sizeof(tString)},
    {"tWString", sizeof(tWString)}, {"cKeyPress", 12}, {"cGamepadInputData", 16}, {"tID", 12},
    {"", 0},            {"Class", 0},         {"ClassPtr", 0},
};

// Covers the codes before eSavedVarType_Memory, which includes both string types; code that copies
// raw bytes has to sort those out first.
bool IsPlainType(int alType) { return alType >= 0 && alType < eSavedVarType_Memory; }
bool IsClassType(int alType) { return alType == eSavedVarType_Class || alType == eSavedVarType_ClassPtr; }

// The scriptable object a class member refers to: in place, or through the stored pointer.
iScriptableBaseClass* ClassMemberObject(int alType, const void* apVar, size_t alPointerOffset) {
  if (apVar == nullptr) return nullptr;
  if (alType == eSavedVarType_Class) {
    // For an object held in place the offset is not applied, so apVar must already be the address
    // of its iScriptableBaseClass part.
    return static_cast<iScriptableBaseClass*>(const_cast<void*>(apVar));
  }
  // The stored pointer has the member's own class type, whose scriptable base may not lie at its
  // start. It is therefore read as a raw address and moved by the offset: a pointer to 0x1000 with
  // offset 8 gives the base at 0x1008.
  char* pTarget = *static_cast<char* const*>(apVar);
  if (pTarget == nullptr) return nullptr;
  return reinterpret_cast<iScriptableBaseClass*>(pTarget + alPointerOffset);
}

cScriptClassInfo* ClassInfoOrError(const tString& asClassName) {
  cScriptClassInfo* pInfo = FindScriptClassInfo(asClassName);
  if (pInfo == nullptr) Error(eLogLabel_Script, "Script class '%s' does not have info data!\n", asClassName.c_str());
  return pInfo;
}

// Array elements are saved under their index as text, so element 3 has the name "3".
tString ElementName(int alIdx) { return std::to_string(alIdx); }

}  // namespace

const char* GetSavedVarTypeName(int alType) {
  if (alType < 0 || alType >= eSavedVarType_LastEnum) return "";
  return kSavedVarTypes[alType].mpName;
}

size_t GetSavedVarTypeSize(int alType) {
  if (alType < 0 || alType >= eSavedVarType_LastEnum) return 0;
  return kSavedVarTypes[alType].mlSize;
}

cMemberVarInfo::cMemberVarInfo(const tString& asClassName, const tString& asName, int alLevel, size_t alOffset,
                               size_t alSize, int alType, size_t alPointerOffset)
    : msName(asName),
      mlLevel(alLevel),
      mlOffset(alOffset),
      mlSize(alSize),
      mlType(alType),
      mlPointerOffset(alPointerOffset) {
  // The size tells whether a member was described the right way. Class members must pass 0,
  // because their content is saved through their own class information, and plain ones must pass
  // the size in the table: an int32 described with 8 bytes is refused.
  if (IsClassType(alType) && alSize != 0) {
    FatalError("Adding variable '%s::%s' as class in the wrong way!! size: %d\n", asClassName.c_str(),
               asName.c_str(), static_cast<int>(alSize));
  } else if (IsPlainType(alType) && alSize != GetSavedVarTypeSize(alType)) {
    FatalError("Variable '%s::%s' set type does not have same size as the data! Wrong type is set!\n",
               asClassName.c_str(), asName.c_str());
  } else if (alType < 0 || alType >= eSavedVarType_LastEnum ||
             (alType == eSavedVarType_Memory && (alSize < 1 || alSize > 4))) {
    // Refused like a wrong plain size: an unknown code has no way to travel, and raw memory
    // travels as one uint32, so more than 4 bytes would be cut short on every save.
    FatalError("Variable '%s::%s' set type does not have same size as the data! Wrong type is set!\n",
               asClassName.c_str(), asName.c_str());
  }
}

// ---- Generic member-list operations ----

void iScriptableBaseClass::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                              int alLevel) {
  // Member offsets count from the iScriptableBaseClass part of the object, not from the start of
  // the most derived class.
  char* pThis = reinterpret_cast<char*>(this);
  for (const cMemberVarInfo& info : alstMemberVars) {
    // One list can hold members of several levels; a call handles just the level it was asked for.
    if (info.mlLevel != alLevel) continue;
    SaveVar(apData, info.msName, info.mlType, pThis + info.mlOffset, info.mlPointerOffset, info.mlSize);
  }
}

void iScriptableBaseClass::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                              int alLevel) {
  char* pThis = reinterpret_cast<char*>(this);
  for (const cMemberVarInfo& info : alstMemberVars) {
    if (info.mlLevel != alLevel) continue;
    // A plain member or nested object that is missing from the saved data is reported and keeps
    // its present value, and the loop goes on with the next member.
    LoadVar(apData, info.msName, info.mlType, pThis + info.mlOffset, info.mlPointerOffset, info.mlSize);
  }
}

void iScriptableBaseClass::CopyScriptableVarsTo(iScriptableBaseClass* apOther,
                                                const tMemberVarInfoList& alstMemberVars, int alLevel) {
  if (apOther == nullptr) return;
  // The member offsets are those of this class; applied to another class they would write
  // into unrelated memory.
  if (apOther->GetScriptableClassName() != GetScriptableClassName()) {
    Error(eLogLabel_Script, "Could not copy members of class '%s' to an object of class '%s'!\n",
          GetScriptableClassName().c_str(), apOther->GetScriptableClassName().c_str());
    return;
  }
  char* pThis = reinterpret_cast<char*>(this);
  char* pOther = reinterpret_cast<char*>(apOther);
  for (const cMemberVarInfo& info : alstMemberVars) {
    if (info.mlLevel != alLevel) continue;
    // The destination comes first. Both sides use the same offset, which is why the class names
    // had to match above.
    CopyVar(info.mlType, pOther + info.mlOffset, pThis + info.mlOffset, info.mlPointerOffset, info.mlSize);
  }
}

// ---- Single members ----

void iScriptableBaseClass::SaveVar(cSavedClassData* apData, const tString& asName, int alType, void* apVar,
                                   size_t alPointerOffset, size_t alSize) {
  if (apData == nullptr || apVar == nullptr) return;
  if (IsPlainType(alType)) {
    apData->AddVar(asName, alType, apVar);
  } else if (alType == eSavedVarType_Memory) {
    // Raw memory of 1 to 4 bytes is packed into an integer and saved as a uint32, so a 3-byte
    // member appears in the saved data as an ordinary uint32 variable. LoadVar has to ask for that
    // type, not for eSavedVarType_Memory.
    int lValue = 0;
    cMath::BytesToInt(static_cast<const unsigned char*>(apVar), static_cast<int>(alSize), lValue);
    uint32_t lSaved = static_cast<uint32_t>(lValue);
    apData->AddVar(asName, eSavedVarType_UInt32, &lSaved);
  } else if (IsClassType(alType)) {
    iScriptableBaseClass* pObject = ClassMemberObject(alType, apVar, alPointerOffset);
    // A null pointer member leaves no entry at all in the saved data.
    if (pObject == nullptr) return;
    tString sClassName = pObject->GetScriptableClassName();
    cScriptClassInfo* pInfo = ClassInfoOrError(sClassName);
    if (pInfo == nullptr) return;
    // The sub-class records the object's own class name, and its flag tells an object held in
    // place (0) from one behind a pointer (1). LoadVar passes both to GetSubClass, so the two
    // functions must agree on them.
    cSavedClassData* pSub = apData->AddSubClass(asName, sClassName, alType == eSavedVarType_Class ? 0 : 1, "");
    pInfo->Save(pObject, pSub);
  }
}

void iScriptableBaseClass::LoadVar(cSavedClassData* apData, const tString& asName, int alType, void* apVar,
                                   size_t alPointerOffset, size_t alSize) {
  if (apData == nullptr || apVar == nullptr) return;
  if (IsPlainType(alType)) {
    apData->GetVar(asName, alType, apVar);
  } else if (alType == eSavedVarType_Memory) {
    uint32_t lSaved = 0;
    // Unlike plain members, which keep their value when the lookup fails, raw memory is then set
    // from 0.
    if (!apData->GetVar(asName, eSavedVarType_UInt32, &lSaved)) lSaved = 0;
    cMath::IntToBytes(static_cast<unsigned char*>(apVar), static_cast<int>(alSize), static_cast<int>(lSaved));
  } else if (IsClassType(alType)) {
    // Loading fills an object that already exists and creates none. With a null pointer member the
    // saved sub-class is ignored without a message.
    iScriptableBaseClass* pObject = ClassMemberObject(alType, apVar, alPointerOffset);
    if (pObject == nullptr) return;
    tString sClassName = pObject->GetScriptableClassName();
    cScriptClassInfo* pInfo = ClassInfoOrError(sClassName);
    if (pInfo == nullptr) return;
    // The expected type is the class of the object now in the member, so data saved from an object
    // of another class is refused and the member stays as it is.
    cSavedClassData* pSub = apData->GetSubClass(asName, sClassName, alType == eSavedVarType_Class ? 0 : 1);
    if (pSub != nullptr) pInfo->Load(pObject, pSub);
  }
}

void iScriptableBaseClass::CopyVar(int alType, void* apDest, const void* apSrc, size_t alPointerOffset,
                                   size_t alSize) {
  if (apDest == nullptr || apSrc == nullptr) return;
  // Handled first because the type table gives raw memory the size 0; the real size comes from the
  // member's description.
  if (alType == eSavedVarType_Memory) {
    std::memcpy(apDest, apSrc, alSize);
  } else if (alType == eSavedVarType_String) {
    *static_cast<tString*>(apDest) = *static_cast<const tString*>(apSrc);
  } else if (alType == eSavedVarType_WString) {
    *static_cast<tWString*>(apDest) = *static_cast<const tWString*>(apSrc);
  } else if (IsPlainType(alType)) {
    std::memcpy(apDest, apSrc, GetSavedVarTypeSize(alType));
  } else if (IsClassType(alType)) {
    // For a pointer member the objects pointed to are copied, not the pointer, so each side keeps
    // its own object. If either is null, nothing is copied.
    iScriptableBaseClass* pDest = ClassMemberObject(alType, apDest, alPointerOffset);
    iScriptableBaseClass* pSrc = ClassMemberObject(alType, apSrc, alPointerOffset);
    if (pDest == nullptr || pSrc == nullptr) return;
    tString sClassName = pSrc->GetScriptableClassName();
    // Objects of different classes are skipped without a message, since the source's member
    // offsets do not fit the destination.
    if (pDest->GetScriptableClassName() != sClassName) return;
    cScriptClassInfo* pInfo = ClassInfoOrError(sClassName);
    if (pInfo != nullptr) pInfo->Copy(pDest, pSrc);
  }
}

cScriptClassInfo* iScriptableBaseClass::GetClassInfo(iScriptableBaseClass* apObject, const tString& asClassName) {
  if (apObject == nullptr) return nullptr;
  tString sClassName = apObject->GetScriptableClassName();
  // An empty asClassName accepts an object of whatever class. A given name must equal the object's
  // class name exactly, otherwise the result is null with no error logged.
  if (!asClassName.empty() && asClassName != sClassName) return nullptr;
  return ClassInfoOrError(sClassName);
}

// ---- Values that are not members ----

void iScriptableBaseClass::SaveVarBool(cSavedClassData* apData, const tString& asName, bool abX) {
  if (apData) apData->AddVar(asName, eSavedVarType_Bool, &abX);
}
void iScriptableBaseClass::SaveVarInt(cSavedClassData* apData, const tString& asName, int alX) {
  // AddVar reads exactly 4 bytes for this type code, so the value is first put in a variable of
  // that fixed width.
  int32_t lX = alX;
  if (apData) apData->AddVar(asName, eSavedVarType_Int32, &lX);
}
void iScriptableBaseClass::SaveVarFloat(cSavedClassData* apData, const tString& asName, float afX) {
  if (apData) apData->AddVar(asName, eSavedVarType_Float, &afX);
}
void iScriptableBaseClass::SaveVarVector3f(cSavedClassData* apData, const tString& asName, const cVector3f& avX) {
  if (apData) apData->AddVar(asName, eSavedVarType_Vector3f, &avX);
}
void iScriptableBaseClass::SaveVarPlanef(cSavedClassData* apData, const tString& asName, const cPlanef& aX) {
  if (apData) apData->AddVar(asName, eSavedVarType_Planef, &aX);
}
void iScriptableBaseClass::SaveVarString(cSavedClassData* apData, const tString& asName, const tString& asX) {
  if (apData) apData->AddVar(asName, eSavedVarType_String, &asX);
}

// Returns false when apData is null, or when the variable is missing, has another type or holds no
// valid bool. The other LoadVar functions that return a value fall back to zero or an empty string
// in the same way, so a caller cannot tell a failed load from a saved zero.
bool iScriptableBaseClass::LoadVarBool(cSavedClassData* apData, const tString& asName) {
  bool bX = false;
  if (apData && !apData->GetVar(asName, eSavedVarType_Bool, &bX)) bX = false;
  return bX;
}
int iScriptableBaseClass::LoadVarInt(cSavedClassData* apData, const tString& asName) {
  int32_t lX = 0;
  if (apData && !apData->GetVar(asName, eSavedVarType_Int32, &lX)) lX = 0;
  return lX;
}
float iScriptableBaseClass::LoadVarFloat(cSavedClassData* apData, const tString& asName) {
  float fX = 0;
  if (apData && !apData->GetVar(asName, eSavedVarType_Float, &fX)) fX = 0;
  return fX;
}
cVector3f iScriptableBaseClass::LoadVarVector3f(cSavedClassData* apData, const tString& asName) {
  cVector3f vX(0, 0, 0);
  if (apData && !apData->GetVar(asName, eSavedVarType_Vector3f, &vX)) vX = cVector3f(0, 0, 0);
  return vX;
}
cPlanef iScriptableBaseClass::LoadVarPlanef(cSavedClassData* apData, const tString& asName) {
  cPlanef X(0, 0, 0, 0);
  if (apData && !apData->GetVar(asName, eSavedVarType_Planef, &X)) X = cPlanef(0, 0, 0, 0);
  return X;
}
tString iScriptableBaseClass::LoadVarString(cSavedClassData* apData, const tString& asName) {
  tString sX;
  if (apData && !apData->GetVar(asName, eSavedVarType_String, &sX)) sX.clear();
  return sX;
}

// ---- Arrays ----

cSavedClassData* iScriptableBaseClass::SaveArrayHeader(cSavedClassData* apData, const tString& asName, int alType,
                                                       int alCount) {
  if (apData == nullptr) return nullptr;
  // The element type is part of the array's type name, for example "int32Array", so loading the
  // array with another element type fails at the header. LoadArrayHeader must build the name in
  // the same way.
  tString sTypeName = tString(GetSavedVarTypeName(alType)) + "Array";
  return SaveClassArrayHeader(apData, asName, sTypeName, alCount);
}

void iScriptableBaseClass::SaveArrayElement(cSavedClassData* apElements, int alIdx, int alType,
                                            const void* apValue) {
  if (apElements == nullptr) return;
  apElements->AddVar(ElementName(alIdx), alType, apValue);
}

void iScriptableBaseClass::LoadArrayHeader(cSavedClassData* apData, const tString& asName, int alType,
                                           int& alCount, cSavedClassData*& apElements) {
  tString sTypeName = tString(GetSavedVarTypeName(alType)) + "Array";
  LoadClassArrayHeader(apData, asName, sTypeName, alCount, apElements);
}

void iScriptableBaseClass::LoadArrayElement(cSavedClassData* apElements, int alIdx, int alType, void* apValue) {
  if (apElements == nullptr) return;
  apElements->GetVar(ElementName(alIdx), alType, apValue);
}

// Builds a sub-class for the array that holds the element count and, unless the count is 0, a
// nested "__Elements__" sub-class. Three int32 values end up as "__ElementNum__" with the value 3
// and the variables "0", "1" and "2" inside "__Elements__". The returned container is what the
// element functions expect as apElements.
cSavedClassData* iScriptableBaseClass::SaveClassArrayHeader(cSavedClassData* apData, const tString& asName,
                                                            const tString& asArrayTypeName, int alCount) {
  if (apData == nullptr) return nullptr;
  cSavedClassData* pArray = apData->AddSubClass(asName, asArrayTypeName, 0, "");
  int32_t lCount = alCount;
  pArray->AddVar("__ElementNum__", eSavedVarType_Int32, &lCount);
  // An empty array has no element container. The null returned here is accepted by the element
  // functions, which then do nothing.
  if (alCount == 0) return nullptr;
  return pArray->AddSubClass("__Elements__", "", 0, "");
}

void iScriptableBaseClass::SaveClassArrayElement(cScriptClassInfo* apInfo, cSavedClassData* apElements, int alIdx,
                                                 iScriptableBaseClass* apObject) {
  if (apInfo == nullptr || apElements == nullptr || apObject == nullptr) return;
  // Elements carry no class name, so unlike a class member their class is not checked on loading.
  // The caller must pass the same class information for saving and loading.
  cSavedClassData* pElement = apElements->AddSubClass(ElementName(alIdx), "", 0, "");
  apInfo->Save(apObject, pElement);
}

void iScriptableBaseClass::LoadClassArrayHeader(cSavedClassData* apData, const tString& asName,
                                                const tString& asArrayTypeName, int& alCount,
                                                cSavedClassData*& apElements) {
  // Cleared before the first return, so the caller gets a null container on each path that finds
  // no elements.
  apElements = nullptr;
  if (apData == nullptr) return;
  cSavedClassData* pArray = apData->GetSubClass(asName, asArrayTypeName, 0);
  if (pArray == nullptr) {
    Warning("Could not find member variable '%s' of type '%s'\n", asName.c_str(), asArrayTypeName.c_str());
    return;
  }
  // alCount is input as well as output: when the array or its count cannot be read it keeps the
  // caller's value, so the caller should set it beforehand, usually to 0.
  int32_t lCount = alCount;
  if (pArray->GetVar("__ElementNum__", eSavedVarType_Int32, &lCount)) alCount = lCount;
  // A count of 0 has no "__Elements__" entry, so looking it up would log an error for a valid
  // empty array.
  if (alCount <= 0) return;
  apElements = pArray->GetSubClass("__Elements__", "", 0);
}

void iScriptableBaseClass::LoadClassArrayElement(cScriptClassInfo* apInfo, cSavedClassData* apElements, int alIdx,
                                                 iScriptableBaseClass* apObject) {
  if (apInfo == nullptr || apElements == nullptr || apObject == nullptr) return;
  cSavedClassData* pElement = apElements->GetSubClass(ElementName(alIdx), "", 0);
  // A missing element has already been reported by GetSubClass; its object is left unchanged and
  // the caller can go on with the next index.
  if (pElement != nullptr) apInfo->Load(apObject, pElement);
}

}  // namespace vyke
