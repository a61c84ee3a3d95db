#pragma once

// cBoneState: an entity's own node for one skeleton bone, which animation tracks move, with the
// physics bodies that drive it (ragdolls) or follow it (colliders). Owned by its mesh entity;
// the bodies are not owned.

#include "engine/scene/Node3D.h"

namespace vyke {

class iPhysicsBody;

class cBoneState : public cNode3D {
 public:
  cBoneState(const tString& asName, bool abAutoDeleteChildren) : cNode3D(asName, abAutoDeleteChildren) {}

  tString GetScriptableClassName() const override { return "cBoneState"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Recomputes the inverse body matrix from the loaded one.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void SetBody(iPhysicsBody* apBody) { mpBody = apBody; }
  iPhysicsBody* GetBody() const { return mpBody; }
  void SetColliderBody(iPhysicsBody* apBody) { mpColliderBody = apBody; }
  iPhysicsBody* GetColliderBody() const { return mpColliderBody; }

  // Keeps the inverse in step.
  void SetBodyMatrix(const cMatrixf& a_mtxBody);
  const cMatrixf& GetBodyMatrix() const { return m_mtxBody; }
  const cMatrixf& GetInvBodyMatrix() const { return m_mtxInvBody; }

 private:
  iPhysicsBody* mpBody = nullptr;
  cMatrixf m_mtxBody = cMatrixf_Identity;
  cMatrixf m_mtxInvBody = cMatrixf_Identity;
  iPhysicsBody* mpColliderBody = nullptr;
};

}  // namespace vyke
