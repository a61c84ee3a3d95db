#pragma once

#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// A named global script variable; every typed value is kept as text.
class cScriptVar : public iScriptableBaseClass {
 public:
  explicit cScriptVar(const tString& asName = "") : msName(asName) {}

  tString GetScriptableClassName() const override { return "cScriptVar"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  tString msName;
  tString msValue;
};

}  // namespace vyke
