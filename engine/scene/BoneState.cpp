/*
 * Saves and restores a bone's node state together with its body matrix, and keeps the cached
 * inverse matching that matrix whether it is set or loaded.
 */
#include "engine/scene/BoneState.h"

#include "engine/system/Math.h"

namespace vyke {

// The base class's variables are listed one level deeper, and saving and loading must use the same
// levels. The inverse is not listed, as it follows from m_mtxBody.
void cBoneState::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  cNode3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  alstMemberVars.emplace_back(GetScriptableClassName(), "m_mtxBody", alLevel, MemberOffset(m_mtxBody), sizeof(cMatrixf),
                              eSavedVarType_Matrixf);
}

void cBoneState::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  cNode3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cBoneState::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  cNode3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Must come after both loads, once m_mtxBody holds its saved value.
  m_mtxInvBody = cMath::MatrixInverse(m_mtxBody);
}

void cBoneState::SetBodyMatrix(const cMatrixf& a_mtxBody) {
  m_mtxBody = a_mtxBody;
  m_mtxInvBody = cMath::MatrixInverse(a_mtxBody);
}

}  // namespace vyke
