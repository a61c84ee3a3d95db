#pragma once

// iScriptableBaseClass: the base of every engine class that scripts can see. It names its
// class and describes its saved members in a list, through which the engine saves, loads
// and copies objects member by member. iScriptableReferenceClass adds a reference count.

#include <cstddef>
#include <cstdint>
#include <list>

#include "engine/system/LiveObject.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSavedClassData;
class cScriptClassInfo;

// Type codes of saved members and saved variables; the order is part of the saved data.
enum eSavedVarType {
  eSavedVarType_Bool = 0,
  eSavedVarType_Int8,
  eSavedVarType_UInt8,
  eSavedVarType_Int16,
  eSavedVarType_UInt16,
  eSavedVarType_Int32,
  eSavedVarType_UInt32,
  eSavedVarType_Int64,
  eSavedVarType_UInt64,
  eSavedVarType_Float,
  eSavedVarType_Double,
  eSavedVarType_Vector2f,
  eSavedVarType_Vector2l,
  eSavedVarType_Vector3f,
  eSavedVarType_Vector3l,
  eSavedVarType_Vector4f,
  eSavedVarType_Matrixf,
  eSavedVarType_Quaternion,
  eSavedVarType_Rect2f,
  eSavedVarType_Rect2l,
  eSavedVarType_Planef,
  eSavedVarType_Color,
  eSavedVarType_Date,
  eSavedVarType_String,
  eSavedVarType_WString,
  eSavedVarType_KeyPress,
  eSavedVarType_GamepadInputData,
  eSavedVarType_ID,
  // Raw memory of 1 to 4 bytes (enumerations, bit sets), saved as one uint32.
  eSavedVarType_Memory,
  // A member that is itself a scriptable object.
  eSavedVarType_Class,
  // A member that points to a scriptable object.
  eSavedVarType_ClassPtr,
  eSavedVarType_LastEnum
};

// The name of a type code ("float", "cVector3f", ...; empty for raw memory).
const char* GetSavedVarTypeName(int alType);
// The size a member of the type must have; 0 for the class types and raw memory.
size_t GetSavedVarTypeSize(int alType);

// One saved member: where it lives in its object and how it travels.
class cMemberVarInfo {
 public:
  // Stops the program (FatalError) when the size does not suit the type.
  cMemberVarInfo(const tString& asClassName, const tString& asName, int alLevel, size_t alOffset,
                 size_t alSize, int alType, size_t alPointerOffset = 0);

  tString msName;
  int mlLevel;
  size_t mlOffset;
  size_t mlSize;
  int mlType;
  size_t mlPointerOffset;
};

using tMemberVarInfoList = std::list<cMemberVarInfo>;

class iScriptableBaseClass : public cLiveObject {
 public:
  iScriptableBaseClass() = default;
  iScriptableBaseClass(const iScriptableBaseClass&) = default;
  iScriptableBaseClass& operator=(const iScriptableBaseClass&) = default;
  virtual ~iScriptableBaseClass() = default;

  virtual tString GetScriptableClassName() const { return "iScriptableBaseClass"; }
  // Appends the saved members: the base class's first with alLevel + 1, then the own ones.
  virtual void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
    (void)alstMemberVars;
    (void)alLevel;
  }
  virtual void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                  int alLevel);
  virtual void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                  int alLevel);
  virtual void OnSetScriptableIsSaved() {}
  virtual void OnScriptableVarsSavedOrLoaded(bool abLoaded) { (void)abLoaded; }
  // Copies listed members of the level into apOther (same class); here, as class members are reached as this base.
  virtual void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                                    int alLevel);

  bool GetScriptableIsSaved() const { return mbScriptableIsSaved; }
  void SetScriptableIsSaved(bool abX) {
    mbScriptableIsSaved = abX;
    OnSetScriptableIsSaved();
  }

  // ---- Single members ----
  static void SaveVar(cSavedClassData* apData, const tString& asName, int alType, void* apVar,
                      size_t alPointerOffset, size_t alSize);
  static void LoadVar(cSavedClassData* apData, const tString& asName, int alType, void* apVar,
                      size_t alPointerOffset, size_t alSize);
  static void CopyVar(int alType, void* apDest, const void* apSrc, size_t alPointerOffset, size_t alSize);
  // The class information of the object's class; none when apObject is null or asClassName is
  // given and differs from the object's class name.
  static cScriptClassInfo* GetClassInfo(iScriptableBaseClass* apObject, const tString& asClassName = "");

  // ---- Values that are not members ----
  static void SaveVarBool(cSavedClassData* apData, const tString& asName, bool abX);
  static void SaveVarInt(cSavedClassData* apData, const tString& asName, int alX);
  static void SaveVarFloat(cSavedClassData* apData, const tString& asName, float afX);
  static void SaveVarVector3f(cSavedClassData* apData, const tString& asName, const cVector3f& avX);
  static void SaveVarPlanef(cSavedClassData* apData, const tString& asName, const cPlanef& aX);
  static void SaveVarString(cSavedClassData* apData, const tString& asName, const tString& asX);
  static bool LoadVarBool(cSavedClassData* apData, const tString& asName);
  static int LoadVarInt(cSavedClassData* apData, const tString& asName);
  static float LoadVarFloat(cSavedClassData* apData, const tString& asName);
  static cVector3f LoadVarVector3f(cSavedClassData* apData, const tString& asName);
  static cPlanef LoadVarPlanef(cSavedClassData* apData, const tString& asName);
  static tString LoadVarString(cSavedClassData* apData, const tString& asName);

  // ---- Arrays; the caller loops over the elements between header and elements ----
  static cSavedClassData* SaveArrayHeader(cSavedClassData* apData, const tString& asName, int alType,
                                          int alCount);
  static void SaveArrayElement(cSavedClassData* apElements, int alIdx, int alType, const void* apValue);
  static void LoadArrayHeader(cSavedClassData* apData, const tString& asName, int alType, int& alCount,
                              cSavedClassData*& apElements);
  static void LoadArrayElement(cSavedClassData* apElements, int alIdx, int alType, void* apValue);
  static cSavedClassData* SaveClassArrayHeader(cSavedClassData* apData, const tString& asName,
                                               const tString& asArrayTypeName, int alCount);
  static void SaveClassArrayElement(cScriptClassInfo* apInfo, cSavedClassData* apElements, int alIdx,
                                    iScriptableBaseClass* apObject);
  static void LoadClassArrayHeader(cSavedClassData* apData, const tString& asName,
                                   const tString& asArrayTypeName, int& alCount, cSavedClassData*& apElements);
  static void LoadClassArrayElement(cScriptClassInfo* apInfo, cSavedClassData* apElements, int alIdx,
                                    iScriptableBaseClass* apObject);

 protected:
  // Offset of a member from this scriptable base, as member descriptions store it.
  template <class T>
  size_t MemberOffset(const T& aMember) const {
    return static_cast<size_t>(reinterpret_cast<const char*>(&aMember) - reinterpret_cast<const char*>(this));
  }
  // Offset of the scriptable base inside an object of class T, for members pointing to T.
  template <class T>
  static size_t ScriptableBaseOffset() {
    alignas(T) static const char kProbe[sizeof(T)] = {};
    const T* pObject = reinterpret_cast<const T*>(kProbe);
    return static_cast<size_t>(reinterpret_cast<const char*>(static_cast<const iScriptableBaseClass*>(pObject)) -
                               kProbe);
  }

 private:
  bool mbScriptableIsSaved = true;
  bool mbScriptableFlag2 = false;
};

// A scriptable object that lives and dies by its reference count (1 after construction).
class iScriptableReferenceClass : public iScriptableBaseClass {
 public:
  iScriptableReferenceClass() = default;
  iScriptableReferenceClass(const iScriptableReferenceClass& aOther) : iScriptableBaseClass(aOther) {}
  // The destination keeps its own count.
  iScriptableReferenceClass& operator=(const iScriptableReferenceClass& aOther) {
    iScriptableBaseClass::operator=(aOther);
    return *this;
  }

  virtual void AddRef() { ++mlRefCount; }
  // Deletes the object when the count reaches 0.
  virtual void Release() {
    if (--mlRefCount == 0) delete this;
  }
  int GetRefCount() const { return mlRefCount; }

 private:
  int32_t mlRefCount = 1;
};

// A script handle class with the same counting rule as the reference class.
class iScriptableManagedHandleClass : public iScriptableBaseClass {
 public:
  iScriptableManagedHandleClass() = default;
  iScriptableManagedHandleClass(const iScriptableManagedHandleClass& aOther) : iScriptableBaseClass(aOther) {}
  iScriptableManagedHandleClass& operator=(const iScriptableManagedHandleClass& aOther) {
    iScriptableBaseClass::operator=(aOther);
    return *this;
  }

  virtual void AddRef() { ++mlRefCount; }
  virtual void Release() {
    if (--mlRefCount == 0) delete this;
  }
  int GetRefCount() const { return mlRefCount; }

 private:
  int32_t mlRefCount = 1;
};

}  // namespace vyke
