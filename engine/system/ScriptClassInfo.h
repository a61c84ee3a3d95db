#pragma once

// cScriptClassInfo: what the script runtime knows of one scriptable class, here the member
// list through which its objects are saved, loaded and copied. The registry of class
// information is filled by the script runtime as it registers script types.

#include <cstdint>
#include <mutex>

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSavedClassData;

// Gives the scriptable part of an instance handed to a script.
using tScriptBaseObjectGetter = iScriptableBaseClass* (*)(void*);
// A registered C++ function kept by its address; the caller casts it back to its real type.
using tScriptGenericFunc = void (*)();

enum eScriptClassKind {
  eScriptClassKind_Primitive = 0,
  eScriptClassKind_Value = 1,
  eScriptClassKind_Reference = 2,
  eScriptClassKind_Array = 3,
  eScriptClassKind_ScriptObject = 4,
  eScriptClassKind_Other = 5,
};

class cScriptClassInfo {
 public:
  explicit cScriptClassInfo(const tString& asClassName) : msClassName(asClassName) {}

  const tString& GetClassName() const { return msClassName; }

  void Save(iScriptableBaseClass* apObject, cSavedClassData* apData);
  void Load(iScriptableBaseClass* apObject, cSavedClassData* apData);
  void Copy(iScriptableBaseClass* apDest, iScriptableBaseClass* apSrc);

  // The class's member list, built from apObject on first use and kept.
  const tMemberVarInfoList& GetMemberVars(iScriptableBaseClass* apObject);

  // What the script API registration recorded of the type.
  tScriptGenericFunc mpConstructFunc = nullptr;
  tScriptGenericFunc mpFactoryFunc = nullptr;
  tScriptGenericFunc mpDestructFunc = nullptr;
  tScriptBaseObjectGetter mpBaseObjectGetter = nullptr;
  // Whether a handle of the type points to a live object of it; null for types of no such check.
  bool (*mpIsLiveObject)(const void* apObject) = nullptr;
  uint64_t mlSize = 0;
  int mlKind = eScriptClassKind_Primitive;
  int mlSavedVarType = 0;
  int mlTypeId = 0;
  tStringVec mvPropertyDecls;
  tStringVec mvMethodDecls;

 private:
  tString msClassName;
  // Guards the one-time build of the member list, which any thread may trigger.
  std::once_flag mMemberVarsBuilt;
  tMemberVarInfoList mlstMemberVars;
};

// The registered information of a scriptable class, or null.
cScriptClassInfo* FindScriptClassInfo(const tString& asClassName);
// Registers (or returns the existing) information of a scriptable class.
cScriptClassInfo* RegisterScriptClassInfo(const tString& asClassName);
// Forgets every registered class, when the script runtime goes away.
void ClearScriptClassInfos();

}  // namespace vyke
