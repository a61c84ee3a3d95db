#pragma once

#include <memory>

#include "engine/scene/Light.h"

namespace vyke {

class cFrustum;

// A light that shines a cone along its forward axis (-z), with the cone's view, projection
// and view-projection matrices and frustum kept for the renderers and culling, each rebuilt
// lazily when the transform, the cone or the mask changed. Owned by its world.
class cLightSpot : public iLight {
 public:
  cLightSpot(const tString& asName, cResources* apResources);
  ~cLightSpot() override;

  eEntityType GetEntityType() const override { return eEntityType_LightSpot; }
  tString GetScriptableClassName() const override { return "cLightSpot"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Re-applies the cone through its setters' rules.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // The frustum's volume, clipped to the mask.
  void UpdateBoundingVolume() override;
  float GetTypeSpecificScalar() override { return mfNearClipPlane; }
  // Always stores and rebuilds, since the far plane follows the radius.
  void SetRadius(float afX) override;
  bool CollidesWithBV(cBoundingVolume* apBV) override;
  bool CollidesWithFrustum(cFrustum* apFrustum) override;

  void SetFOV(float afAngle);
  float GetFOV() const { return mfFOV; }
  float GetTanHalfFOV() const { return mfTanHalfFOV; }
  float GetCosHalfFOV() const { return mfCosHalfFOV; }
  void SetAspect(float afX);
  float GetAspect() const { return mfAspect; }
  // At least 0.001.
  void SetNearClipPlane(float afX);
  float GetNearClipPlane() const { return mfNearClipPlane; }
  void SetSpotFalloffPow(float afX) { mfSpotFalloffPow = afX; }
  float GetSpotFalloffPow() const { return mfSpotFalloffPow; }
  void SetShadowFadeRange(float afX) { mfShadowFadeRange = afX; }
  float GetShadowFadeRange() const { return mfShadowFadeRange; }

  const cMatrixf& GetViewMatrix();
  const cMatrixf& GetProjectionMatrix();
  // Bias x projection x view: world positions to 0..1 texture space.
  const cMatrixf& GetViewProjMatrix();
  cFrustum* GetFrustum();
  // The far distance: the radius, pulled in to the farthest mask corner in front of the light.
  float CalcFarPlane();
  // Written and read by the renderers' light passes.
  cMatrixf& GetLightVolumeMatrix() { return m_mtxLightVolume; }

 private:
  cMatrixf m_mtxProjection;
  cMatrixf m_mtxViewProjection;
  cMatrixf m_mtxView;
  cMatrixf m_mtxLightVolume;
  std::unique_ptr<cFrustum> mpFrustum;
  float mfSpotFalloffPow = 1.0f;
  float mfFOV;
  float mfAspect = 1.0f;
  float mfNearClipPlane = 0.1f;
  float mfTanHalfFOV;
  float mfCosHalfFOV;
  float mfShadowFadeRange = -1;
  bool mbProjectionUpdated = true;
  bool mbViewProjUpdated = true;
  bool mbFrustumUpdated = true;
  int32_t mlViewProjMatrixCount = -1;
  int32_t mlViewMatrixCount = -1;
  int32_t mlFrustumMatrixCount = -1;
  // The far distance the frustum was last built with.
  float mfFrustumFarPlane = -1;
};

}  // namespace vyke
