#pragma once

#include <array>
#include <list>

#include "engine/scene/Light.h"

namespace vyke {

enum eLightBoxBlendFunc : int32_t {
  eLightBoxBlendFunc_Replace = 0,
  eLightBoxBlendFunc_Add = 1,
  eLightBoxBlendFunc_Blend = 2,
  eLightBoxBlendFunc_LastEnum = 3
};

// Nine spherical-harmonics coefficients (three bands), red, green and blue each, band 0 first.
using tIrradianceCoefficients = std::array<cVector3f, 9>;

// One named set of coefficients and its share in the box light's current mix.
class cLightBoxIrradianceSet {
 public:
  tString msName;
  tIrradianceCoefficients mvIrradiance{};
  float mfBlendWeight = 0;
};

// An ambient light that fills an oriented box with a sky and a ground colour, or with
// spherical-harmonics irradiance cross-faded between named sets. Owned by its world.
class cLightBox : public iLight {
 public:
  static constexpr int kIrradianceCoefficientNum = 9;
  static constexpr int GetIrradianceCoefficientNum() { return kIrradianceCoefficientNum; }

  cLightBox(const tString& asName, cResources* apResources);

  eEntityType GetEntityType() const override { return eEntityType_LightBox; }
  tString GetScriptableClassName() const override { return "cLightBox"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Only the colour counts: brightness, radius and light mode are not looked at.
  bool IsVisible() override;
  // A cross-fading box light stays awake.
  bool IsReadyToSleep() override { return mfIrradianceFadeSpeed <= 0; }
  void UpdateTypeSpecific(float afTimeStep) override;
  float GetTypeSpecificScalar() override { return 0; }
  void UpdateBoundingVolume() override;

  void SetSize(const cVector3f& avSize);
  const cVector3f& GetSize() const { return mvSize; }
  void SetBlendFunc(eLightBoxBlendFunc aFunc) { mBlendFunc = aFunc; }
  eLightBoxBlendFunc GetBlendFunc() const { return mBlendFunc; }
  // Alpha becomes 1.
  void SetAmbientColorSky(const cColor& aColor) { mAmbientColorSky = cColor(aColor.r, aColor.g, aColor.b, 1); }
  const cColor& GetAmbientColorSky() const { return mAmbientColorSky; }
  void SetAmbientColorGround(const cColor& aColor) { mAmbientColorGround = cColor(aColor.r, aColor.g, aColor.b, 1); }
  const cColor& GetAmbientColorGround() const { return mAmbientColorGround; }
  void SetWeight(float afX) { mfWeight = afX; }
  float GetWeight() const { return mfWeight; }
  void SetBevel(float afX) { mfBevel = afX; }
  float GetBevel() const { return mfBevel; }
  void SetUseSphericalHarmonics(bool abX) { mbUseSphericalHarmonics = abX; }
  bool GetUseSphericalHarmonics() const { return mbUseSphericalHarmonics; }
  void SetProbeOffset(const cVector3f& avX) { mvProbeOffset = avX; }
  const cVector3f& GetProbeOffset() const { return mvProbeOffset; }

  const tIrradianceCoefficients& GetIrradiance() const { return mvIrradiance; }
  // Adds or replaces the named set from nine coefficients; with abApplyBasis they are scaled
  // by the basis constants and the band window first.
  void SetIrradianceSet(const cVector3f* apCoeffs, const tString& asName, bool abApplyBasis);
  // An unknown name changes nothing.
  void FadeIrradianceSet(const tString& asSetName, float afTime);
  void ResetIrradianceSets();
  void RemoveIrradianceSet(const tString& asName);
  int GetIrradianceSetNum() const { return static_cast<int>(mlstIrradianceSets.size()); }
  // Null outside the list.
  cLightBoxIrradianceSet* GetIrradianceSet(int alIdx);
  const tString& GetCurrentIrradianceSet() const { return msCurrentIrradianceSet; }
  float GetIrradianceFadeSpeed() const { return mfIrradianceFadeSpeed; }

 private:
  cLightBoxIrradianceSet* FindIrradianceSet(const tString& asName);

  cVector3f mvSize = cVector3f(1, 1, 1);
  eLightBoxBlendFunc mBlendFunc = eLightBoxBlendFunc_Replace;
  cColor mAmbientColorSky = cColor(1, 1, 1, 0);
  cColor mAmbientColorGround = cColor(1, 1, 1, 0);
  bool mbUseSphericalHarmonics = false;
  cVector3f mvProbeOffset = cVector3f(0, 0, 0);
  tIrradianceCoefficients mvIrradiance{};
  float mfIrradianceFadeSpeed = 0;
  tString msCurrentIrradianceSet = "Default";
  std::list<cLightBoxIrradianceSet> mlstIrradianceSets;
  float mfWeight = 1.0f;
  float mfBevel = 0;
};

}  // namespace vyke
