#pragma once

// cScriptClassInfo: what the script runtime knows of one scriptable class, here the member
// list through which its objects are saved, loaded and copied. The registry of class
// information is filled by the script runtime as it registers script types.

#include <mutex>

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSavedClassData;

class cScriptClassInfo {
 public:
  explicit cScriptClassInfo(const tString& asClassName) : msClassName(asClassName) {}

  const tString& GetClassName() const { return msClassName; }

  void Save(iScriptableBaseClass* apObject, cSavedClassData* apData);
  void Load(iScriptableBaseClass* apObject, cSavedClassData* apData);
  void Copy(iScriptableBaseClass* apDest, iScriptableBaseClass* apSrc);

  // The class's member list, built from apObject on first use and kept.
  const tMemberVarInfoList& GetMemberVars(iScriptableBaseClass* apObject);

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
