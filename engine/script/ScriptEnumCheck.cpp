/*
 * Decides whether the integers a script passes as enumeration arguments are values of those
 * enumerations, logging the first that is not and returning false so the calling thunk refuses the
 * call.
 */
#include "engine/script/ScriptEnumCheck.h"

#include <algorithm>

#include "engine/script/ScriptFuncPtr.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

bool IsScriptBitEnum(const tString& asEnum) { return asEnum == "eKeyModifier" || asEnum == "eSoundEntryType"; }

bool ScriptEnumParamTakes(const cScriptEnumParams::cParam& aParam, int alValue) {
  // With mlBits 5, the value 4 passes and 2 fails; 0 passes as well.
  if (aParam.mbBits) return (static_cast<unsigned>(alValue) & ~static_cast<unsigned>(aParam.mlBits)) == 0;
  return std::binary_search(aParam.mvValues.begin(), aParam.mvValues.end(), alValue);
}

namespace script_live {

bool EnumArgsFit(const void* apRecord, unsigned char alObject, const int* apValues, const bool* apIsValue,
                 size_t alNum) {
  const cScriptEnumParams* pParams = static_cast<const cScriptFuncPtr*>(apRecord)->mpEnumParams;
  if (pParams == nullptr) return true;
  for (const cScriptEnumParams::cParam& param : pParams->mvParams) {
    // With the object first, declared parameter 0 is C++ argument 1; an object passed last shifts
    // nothing.
    const size_t lArg = alObject == kObjectFirst ? param.mlIndex + 1 : param.mlIndex;
    if (lArg >= alNum || !apIsValue[lArg]) continue;
    if (ScriptEnumParamTakes(param, apValues[lArg])) continue;
    Error(eLogLabel_Script, "%d is no value of %s (parameter %u of '%s'); the call is refused\n", apValues[lArg],
          param.msEnum.c_str(), param.mlIndex + 1, pParams->msDecl.c_str());
    return false;
  }
  return true;
}

}  // namespace script_live

}  // namespace vyke
