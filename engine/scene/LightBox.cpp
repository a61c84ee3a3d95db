/*
 * Runs a box-shaped ambient light whose irradiance is a weighted mix of named coefficient sets.
 * SetIrradianceSet fills the sets, FadeIrradianceSet picks a target and a speed, and
 * UpdateTypeSpecific moves the weights step by step and rebuilds mvIrradiance from them. The fade
 * speed doubles as the running flag: above 0 it keeps the light from sleeping, and it drops to 0
 * once the weights have settled. Saving stores the current mix coefficient by coefficient, beside
 * the registered members.
 */
#include "engine/scene/LightBox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/system/BoundingVolume.h"

namespace vyke {

namespace {

// The real spherical-harmonics basis constants of the first three bands.
std::array<float, 9> BasisConstants() {
  const double fPi = std::numbers::pi;
  const float k0 = static_cast<float>(std::sqrt(1.0 / fPi) / 2);
  const float k1 = static_cast<float>(std::sqrt(3.0 / (4 * fPi)));
  const float k2 = static_cast<float>(std::sqrt(15.0 / fPi) / 2);
  const float k3 = static_cast<float>(std::sqrt(5.0 / fPi) / 4);
  const float k4 = static_cast<float>(std::sqrt(15.0 / fPi) / 4);
  // Ordered by band, then by m from -l to l, to match the index in SetIrradianceSet; entries with
  // odd m are negative.
  return {k0, -k1, k1, -k1, k2, -k2, k3, -k2, k4};
}

}  // namespace

cLightBox::cLightBox(const tString& asName, cResources* apResources) : iLight(asName, apResources, eLightType_Box) {
  mfFalloffPow = 0;
  UpdateBoundingVolumeTransform();
}

bool cLightBox::IsVisible() {
  if (mDiffuseColor.r <= 0 && mDiffuseColor.g <= 0 && mDiffuseColor.b <= 0) return false;
  return mbIsVisible;
}

void cLightBox::UpdateBoundingVolume() {
  mpBoundingVolume->SetSize(mvSize, false);
  mpBoundingVolume->SetPosition(GetWorldPosition());
  // Clipping needs the volume's new size and position, so it comes last.
  ClipBoundingVolumeToMask();
}

void cLightBox::SetSize(const cVector3f& avSize) {
  mvSize = avSize;
  UpdateWorldTransform(true);
}

cLightBoxIrradianceSet* cLightBox::FindIrradianceSet(const tString& asName) {
  for (cLightBoxIrradianceSet& set : mlstIrradianceSets)
    if (set.msName == asName) return &set;
  return nullptr;
}

// The sets live in a std::list, so the returned pointer stays valid until that very set is
// removed.
cLightBoxIrradianceSet* cLightBox::GetIrradianceSet(int alIdx) {
  if (alIdx < 0 || alIdx >= GetIrradianceSetNum()) return nullptr;
  auto it = mlstIrradianceSets.begin();
  std::advance(it, alIdx);
  return &*it;
}

void cLightBox::SetIrradianceSet(const cVector3f* apCoeffs, const tString& asName, bool abApplyBasis) {
  if (apCoeffs == nullptr) return;
  cLightBoxIrradianceSet* pSet = FindIrradianceSet(asName);
  if (pSet == nullptr) {
    const bool bFirst = mlstIrradianceSets.empty();
    pSet = &mlstIrradianceSets.emplace_back();
    pSet->msName = asName;
    // The first set counts fully at once; later ones stay out of the mix until a fade raises them.
    pSet->mfBlendWeight = bFirst ? 1.0f : 0.0f;
  }

  static const std::array<float, 9> kBasis = BasisConstants();
  for (int l = 0; l < 3; ++l) {
    // Damps the higher bands: the factor is 1 for band 0, 0.75 for band 1 and 0.25 for band 2.
    const float fWindow = static_cast<float>((std::cos(l * std::numbers::pi / 3) + 1) / 2);
    for (int m = -l; m <= l; ++m) {
      // Flattens band and m into 0 to 8: l = 2, m = -1 gives 6 - 1 = 5.
      const int i = l * (l + 1) + m;
      pSet->mvIrradiance[i] = abApplyBasis ? apCoeffs[i] * (kBasis[i] * fWindow) : apCoeffs[i];
    }
  }

  // Copied straight into the mix, since without a running fade UpdateTypeSpecific would not
  // rebuild it.
  if (mlstIrradianceSets.size() == 1 || asName == msCurrentIrradianceSet) mvIrradiance = pSet->mvIrradiance;
}

void cLightBox::FadeIrradianceSet(const tString& asSetName, float afTime) {
  if (FindIrradianceSet(asSetName) == nullptr) return;
  msCurrentIrradianceSet = asSetName;
  // Weight change per unit of time: a time of 2 gives 0.5. The lower bound avoids dividing by zero
  // and turns zero or negative times into a nearly instant fade.
  mfIrradianceFadeSpeed = 1.0f / std::max(afTime, 0.00001f);
  WakeUp();
}

void cLightBox::ResetIrradianceSets() {
  for (cLightBoxIrradianceSet& set : mlstIrradianceSets)
    set.mfBlendWeight = set.msName == msCurrentIrradianceSet ? 1.0f : 0.0f;
  mfIrradianceFadeSpeed = 0;
  mvIrradiance.fill(cVector3f(0, 0, 0));
}

void cLightBox::RemoveIrradianceSet(const tString& asName) {
  auto it = std::find_if(mlstIrradianceSets.begin(), mlstIrradianceSets.end(),
                         [&](const cLightBoxIrradianceSet& aSet) { return aSet.msName == asName; });
  if (it != mlstIrradianceSets.end()) mlstIrradianceSets.erase(it);
}

void cLightBox::UpdateTypeSpecific(float afTimeStep) {
  if (mfIrradianceFadeSpeed <= 0) return;
  const float fStep = afTimeStep * mfIrradianceFadeSpeed;
  mvIrradiance.fill(cVector3f(0, 0, 0));
  bool bRunning = false;
  if (!mlstIrradianceSets.empty()) {
    float fSum = 0;
    for (cLightBoxIrradianceSet& set : mlstIrradianceSets) {
      if (set.msName != msCurrentIrradianceSet) {
        // Every set but the target loses weight, so a fade started in the middle of another fades
        // out several sets together.
        set.mfBlendWeight -= fStep;
        if (set.mfBlendWeight > 0)
          bRunning = true;
        else
          set.mfBlendWeight = 0;
      } else {
        set.mfBlendWeight += fStep;
        if (set.mfBlendWeight >= 1)
          set.mfBlendWeight = 1;
        else
          bRunning = true;
      }
      if (set.mfBlendWeight > 0) {
        for (int i = 0; i < kIrradianceCoefficientNum; ++i) mvIrradiance[i] += set.mvIrradiance[i] * set.mfBlendWeight;
        fSum += set.mfBlendWeight;
      }
    }
    // Weights need not add up to 1. With 0.6 and 0.4 fading towards a third set, a step of 0.1
    // leaves 0.5, 0.3 and 0.1, so the sum is divided by 0.9. When all are 0 the mix stays black.
    if (fSum > 0)
      for (cVector3f& vCoeff : mvIrradiance) vCoeff = vCoeff / fSum;
    // Keeps the speed above 0 while any weight is still moving.
    if (bRunning) return;
  }
  mfIrradianceFadeSpeed = 0;
}

void cLightBox::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iLight::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cLightBox";
  auto add = [&](const char* asName, const auto& aMember, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(aMember), sizeof(aMember), alType);
  };
  add("mvSize", mvSize, eSavedVarType_Vector3f);
  // Stored as raw bytes, hence the range check after loading.
  add("mBlendFunc", mBlendFunc, eSavedVarType_Memory);
  add("mAmbientColorSky", mAmbientColorSky, eSavedVarType_Color);
  add("mAmbientColorGround", mAmbientColorGround, eSavedVarType_Color);
  add("mbUseSphericalHarmonics", mbUseSphericalHarmonics, eSavedVarType_Bool);
  add("mvProbeOffset", mvProbeOffset, eSavedVarType_Vector3f);
  add("mfWeight", mfWeight, eSavedVarType_Float);
  add("mfBevel", mfBevel, eSavedVarType_Float);
  add("mfIrradianceFadeSpeed", mfIrradianceFadeSpeed, eSavedVarType_Float);
  add("msCurrentIrradianceSet", msCurrentIrradianceSet, eSavedVarType_String);
}

void cLightBox::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iLight::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  // The array is not among the registered members, so each coefficient gets its own indexed name,
  // which loading must build identically.
  for (int i = 0; i < kIrradianceCoefficientNum; ++i)
    SaveVarVector3f(apData, "mvIrradiance[" + std::to_string(i) + "]", mvIrradiance[i]);
}

void cLightBox::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iLight::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // A saved blend function outside the known ones falls back to the default.
  if (mBlendFunc < eLightBoxBlendFunc_Replace || mBlendFunc >= eLightBoxBlendFunc_LastEnum)
    mBlendFunc = eLightBoxBlendFunc_Replace;
  for (int i = 0; i < kIrradianceCoefficientNum; ++i)
    mvIrradiance[i] = LoadVarVector3f(apData, "mvIrradiance[" + std::to_string(i) + "]");
}

}  // namespace vyke
