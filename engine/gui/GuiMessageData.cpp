/*
 * Lists fields of the message record for scripting, each with its class, name, level, offset, size
 * and type.
 */
#include "engine/gui/GuiMessageData.h"

namespace vyke {

void cGuiMessageData::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class adds its entries first, one level higher: called with level 0, this class's
  // entries get 0 and the base is passed 1.
  iScriptableReferenceClass::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cGuiMessageData";
  alstMemberVars.emplace_back(sClass, "mvPos", alLevel, MemberOffset(mvPos), sizeof(mvPos), eSavedVarType_Vector2f);
  alstMemberVars.emplace_back(sClass, "mvRel", alLevel, MemberOffset(mvRel), sizeof(mvRel), eSavedVarType_Vector2f);
  alstMemberVars.emplace_back(sClass, "mlVal", alLevel, MemberOffset(mlVal), sizeof(mlVal), eSavedVarType_Int32);
  alstMemberVars.emplace_back(sClass, "mKeyPress", alLevel, MemberOffset(mKeyPress), sizeof(mKeyPress),
                              eSavedVarType_KeyPress);
  // The enum is listed as plain memory, so its extent comes from the sizeof given here.
  alstMemberVars.emplace_back(sClass, "mMessage", alLevel, MemberOffset(mMessage), sizeof(mMessage),
                              eSavedVarType_Memory);
  alstMemberVars.emplace_back(sClass, "mGamepadInputData", alLevel, MemberOffset(mGamepadInputData),
                              sizeof(mGamepadInputData), eSavedVarType_GamepadInputData);
}

}  // namespace vyke
