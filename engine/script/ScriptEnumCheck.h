#pragma once

// Enumeration arguments of script calls. A script can make any number into an enumeration value
// (ePixelFormat(1000)), which the engine would then use as an index or a switch it does not
// cover; so every function and method bound with a parameter of a registered enumeration checks
// that argument against the enumeration's values before the call, and refuses the call with a
// logged line otherwise (the result is the type's default: null, false, zero).

#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

// The enumeration parameters of one bound declaration, filled in by the back end when it binds it.
struct cScriptEnumParams {
  struct cParam {
    unsigned mlIndex = 0;  // among the declaration's parameters
    tString msEnum;
    std::vector<int> mvValues;  // sorted
    // A set of bits: any combination of the values' bits is one of its values.
    bool mbBits = false;
    int mlBits = 0;
  };
  tString msDecl;
  std::vector<cParam> mvParams;
};

// The enumerations whose parameters take any combination of their values' bits (masks of key
// modifiers and of sound entry types); every other one takes exactly its listed values.
bool IsScriptBitEnum(const tString& asEnum);

// Whether alValue is a value of the parameter's enumeration.
bool ScriptEnumParamTakes(const cScriptEnumParams::cParam& aParam, int alValue);

}  // namespace vyke
