/*
 * Registers the noise parameters with the scripting layer, one record per member with its name,
 * offset, size and type, which lets code that holds only the list find each value in an object.
 */
#include "engine/system/FractalNoiseParams.h"

namespace vyke {

void cFractalNoiseParams::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class adds its entries first, marked one level higher in number than the ones added
  // here.
  iScriptableReferenceClass::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "mlNumOfOctaves", alLevel, MemberOffset(mlNumOfOctaves), sizeof(mlNumOfOctaves),
                              eSavedVarType_Int32);
  alstMemberVars.emplace_back(sClass, "mfStartFrequency", alLevel, MemberOffset(mfStartFrequency),
                              sizeof(mfStartFrequency), eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfStartAmplitude", alLevel, MemberOffset(mfStartAmplitude),
                              sizeof(mfStartAmplitude), eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mbUseAbsResult", alLevel, MemberOffset(mbUseAbsResult), sizeof(mbUseAbsResult),
                              eSavedVarType_Bool);
  // The enum is recorded as raw memory of four bytes, the size of its int32_t base.
  alstMemberVars.emplace_back(sClass, "mNoiseType", alLevel, MemberOffset(mNoiseType), sizeof(mNoiseType),
                              eSavedVarType_Memory);
  alstMemberVars.emplace_back(sClass, "mfOctaveMul", alLevel, MemberOffset(mfOctaveMul), sizeof(mfOctaveMul),
                              eSavedVarType_Float);
}

}  // namespace vyke
