#pragma once

#include "engine/scene/Light.h"

namespace vyke {

// A light that fills a sphere of its radius around its position. Owned by its world.
class cLightPoint : public iLight {
 public:
  cLightPoint(const tString& asName, cResources* apResources);

  eEntityType GetEntityType() const override { return eEntityType_LightPoint; }
  tString GetScriptableClassName() const override { return "cLightPoint"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iLight::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iLight::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  }
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iLight::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  }
  // A cube of the sphere's diameter at the world position, clipped to the mask.
  void UpdateBoundingVolume() override;
  float GetTypeSpecificScalar() override { return mfPointNearClip; }

  // Written and read by the renderers' light passes.
  cMatrixf& GetLightVolumeMatrix() { return m_mtxLightVolume; }

 private:
  float mfPointNearClip = 0.05f;
  cMatrixf m_mtxLightVolume;
};

}  // namespace vyke
