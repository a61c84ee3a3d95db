#pragma once

#include <array>
#include <memory>

#include "engine/scene/Light.h"

namespace vyke {

class cFrustum;

// The settings of one slice of the directional light's cascaded shadow map, nearest first.
class cLightDirectional_ShadowSlice : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "cLightDirectional_ShadowSlice"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  float mfFarPlane = 1.0f;
  float mfOffsetBias = 1.0f;
  float mfOffsetSlopeScaleBias = 1.0f;
  // The same bit set as a light's shadow casters affected.
  int32_t mCastersAffected = 3;
};

// The world's one sun light: a direction instead of a position, sky and ground ambient colours
// and four shadow slices. Owned by the world, kept out of its lists and identifiers.
class cLightDirectional : public iLight {
 public:
  static constexpr int kShadowSliceNum = 4;

  cLightDirectional(const tString& asName, cResources* apResources);
  ~cLightDirectional() override;

  eEntityType GetEntityType() const override { return eEntityType_LightDirectional; }
  tString GetScriptableClassName() const override { return "cLightDirectional"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  float GetTypeSpecificScalar() override { return 1.0f; }
  // A directional light touches everything.
  bool CollidesWithBV(cBoundingVolume* apBV) override {
    (void)apBV;
    return true;
  }
  bool CollidesWithFrustum(cFrustum* apFrustum) override {
    (void)apFrustum;
    return true;
  }

  // Stored as given, not normalised.
  void SetDirection(const cVector3f& avDir);
  const cVector3f& GetDirection() const { return mvDirection; }
  void SetAmbientColorSky(const cColor& aColor) { mAmbientColorSky = aColor; }
  const cColor& GetAmbientColorSky() const { return mAmbientColorSky; }
  void SetAmbientColorGround(const cColor& aColor) { mAmbientColorGround = aColor; }
  const cColor& GetAmbientColorGround() const { return mAmbientColorGround; }
  void SetShadowCasterDistance(float afX) { mfShadowCasterDistance = afX; }
  float GetShadowCasterDistance() const { return mfShadowCasterDistance; }
  void SetAutoShadowSliceSettings(bool abX) { mbAutoShadowSliceSettings = abX; }
  bool GetAutoShadowSliceSettings() const { return mbAutoShadowSliceSettings; }
  void SetAutoShadowSliceLogTerm(float afX) { mfAutoShadowSliceLogTerm = afX; }
  float GetAutoShadowSliceLogTerm() const { return mfAutoShadowSliceLogTerm; }
  // Null with an error outside 0 to 3.
  cLightDirectional_ShadowSlice* GetShadowSliceProperties(int alIdx);
  cOcclusionCullingData* GetSliceOcclusionCullingData(int alIdx) const;
  // World units one gobo repeat covers across the light, x and y.
  void SetGoboScale(const cVector2f& avX) { mvGoboScale = avX; }
  const cVector2f& GetGoboScale() const { return mvGoboScale; }

  // An orthographic frustum along the direction, rebuilt only when the direction changed.
  cFrustum* GetFrustum();

 private:
  cVector3f mvDirection;
  cVector2f mvGoboScale = cVector2f(1, 1);
  cColor mAmbientColorSky = cColor(0, 0, 0, 0);
  cColor mAmbientColorGround = cColor(0, 0, 0, 0);
  bool mbDirectionChanged = true;
  float mfShadowCasterDistance = 10.0f;
  bool mbAutoShadowSliceSettings = true;
  float mfAutoShadowSliceLogTerm = 0.9f;
  std::array<cLightDirectional_ShadowSlice, kShadowSliceNum> mvShadowSliceProperties;
  std::array<std::unique_ptr<cOcclusionCullingData>, kShadowSliceNum> mvSliceOcclusionCullingData;
  std::unique_ptr<cFrustum> mpFrustum;
};

}  // namespace vyke
