#pragma once

#include "engine/scene/Entity3D.h"
#include "engine/system/BoundingVolume.h"

namespace vyke {

// An axis-aligned box that clips the lights that name it as their mask; the lights hold it
// without owning it. Owned by its world, which detaches it from every light before freeing it.
class cLightMaskBox : public iEntity3D {
 public:
  explicit cLightMaskBox(const tString& asName) : iEntity3D(asName) {}

  eEntityType GetEntityType() const override { return eEntityType_LightMaskBox; }
  tString GetScriptableClassName() const override { return "cLightMaskBox"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iEntity3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iEntity3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  }
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iEntity3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  }
  void UpdateBoundingVolume() override { mpBoundingVolume->SetSize(mvBoxSize, false); }

  // The volume follows on the next transform update.
  void SetBoxSize(const cVector3f& avSize) { mvBoxSize = avSize; }
  const cVector3f& GetBoxSize() const { return mvBoxSize; }

 private:
  cVector3f mvBoxSize = cVector3f(1, 1, 1);
};

}  // namespace vyke
