#pragma once

// cPhysicsContactData and cPhysicsContactRecord: what a physics world learnt of one touching
// pair of bodies in a step, averaged over the pair's single contacts. The world keeps the
// records of one step (at most 1024) and hands them to both bodies after the solver.

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iPhysicsBody;
class iPhysicsMaterial;

// Counted so that scripts can make and hold their own; the records copy it by value.
struct cPhysicsContactData : public iScriptableReferenceClass {
  tString GetScriptableClassName() const override { return "cPhysicsContactData"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override {
    const tString sClass = GetScriptableClassName();
    alstMemberVars.emplace_back(sClass, "mfMaxContactNormalSpeed", alLevel, MemberOffset(mfMaxContactNormalSpeed), 4,
                                eSavedVarType_Float);
    alstMemberVars.emplace_back(sClass, "mfMaxContactTangentSpeed", alLevel, MemberOffset(mfMaxContactTangentSpeed),
                                4, eSavedVarType_Float);
    alstMemberVars.emplace_back(sClass, "mvContactNormal", alLevel, MemberOffset(mvContactNormal), 12,
                                eSavedVarType_Vector3f);
    alstMemberVars.emplace_back(sClass, "mvContactPosition", alLevel, MemberOffset(mvContactPosition), 12,
                                eSavedVarType_Vector3f);
  }

  float mfMaxContactNormalSpeed = 0;
  // The signed tangent speed of largest magnitude.
  float mfMaxContactTangentSpeed = 0;
  cVector3f mvContactNormal = cVector3f(0, 0, 0);
  cVector3f mvContactPosition = cVector3f(0, 0, 0);
};

struct cPhysicsContactRecord {
  cPhysicsContactData mData;
  iPhysicsBody* mpBodyA = nullptr;
  iPhysicsBody* mpBodyB = nullptr;
  // After a height field's cell override; null when the cell names no material.
  iPhysicsMaterial* mpMaterialA = nullptr;
  iPhysicsMaterial* mpMaterialB = nullptr;
  int mlContactNum = 0;
};

}  // namespace vyke
