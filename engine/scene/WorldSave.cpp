// cWorld: the saved state of a world's settings and of its environment particles.

#include <vector>

#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

// Lists the plain members of a world by name, offset, size and type, and writes and reads them
// together with the state of its particles. The save and load methods pass the list on to the base
// class first and then handle the particles themselves, because those live in a vector and not at
// a fixed offset. Particles are stored as two arrays sharing an index, one with object states and
// one with names. Loading looks particles up by name and writes into what it finds; nothing here
// creates them, so they have to be in the world before LoadScriptableVars runs.
void cWorld::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
  // The parameter has to bind to the member itself. A member of another type, such as an int,
  // would be converted to a temporary bool without an error, and MemberOffset would be given that
  // temporary. The float helper has the same trap.
  auto addBool = [&](const char* asName, const bool& abMember) {
    add(asName, MemberOffset(abMember), sizeof(bool), eSavedVarType_Bool);
  };
  auto addFloat = [&](const char* asName, const float& afMember) {
    add(asName, MemberOffset(afMember), sizeof(float), eSavedVarType_Float);
  };
  auto addColor = [&](const char* asName, const cColor& aMember) {
    add(asName, MemberOffset(aMember), sizeof(cColor), eSavedVarType_Color);
  };
  // Name and member are written separately, so the compiler does not notice a string paired with
  // the wrong member. The string is what identifies the entry, so renaming a member here also
  // changes what its entry is called.
  addBool("mbActive", mbActive);
  addBool("mbSkyBoxActive", mbSkyBoxActive);
  addColor("mSkyBoxColor", mSkyBoxColor);
  addFloat("mfSkyBoxBrightness", mfSkyBoxBrightness);
  addBool("mbFogActive", mbFogActive);
  addBool("mbFogCulling", mbFogCulling);
  addBool("mbFogUnderwater", mbFogUnderwater);
  addFloat("mfFogStart", mfFogStart);
  addFloat("mfFogEnd", mfFogEnd);
  addFloat("mfFogFalloffExp", mfFogFalloffExp);
  addColor("mFogColor", mFogColor);
  addFloat("mfFogBrightness", mfFogBrightness);
  addFloat("mfFogNoise", mfFogNoise);
  addFloat("mfFogNoiseCameraMovement", mfFogNoiseCameraMovement);
  // Vectors have no helper of their own, so size and type are spelled out and must be changed
  // together with the member's type.
  add("mvFogTurbulence", MemberOffset(mvFogTurbulence), sizeof(cVector3f), eSavedVarType_Vector3f);
  addFloat("mfFogNoiseSize", mfFogNoiseSize);
  addBool("mbFogSkybox", mbFogSkybox);
  addBool("mbFogApplyAfterFogAreas", mbFogApplyAfterFogAreas);
  addBool("mbSecondFogActive", mbSecondFogActive);
  addFloat("mfSecondFogStart", mfSecondFogStart);
  addFloat("mfSecondFogEnd", mfSecondFogEnd);
  addFloat("mfSecondFogFalloffExp", mfSecondFogFalloffExp);
  addColor("mSecondFogColor", mSecondFogColor);
  addFloat("mfSecondFogBrightness", mfSecondFogBrightness);
  addFloat("mfDOFFocusStart", mfDOFFocusStart);
  addFloat("mfDOFFocusEnd", mfDOFFocusEnd);
  addFloat("mfDOFFalloff", mfDOFFalloff);
  addBool("mbDOFActive", mbDOFActive);
  addBool("mbDistanceCullActive", mbDistanceCullActive);
  addFloat("mfDistanceCullMinRange", mfDistanceCullMinRange);
  addFloat("mfDistanceCullScreenSize", mfDistanceCullScreenSize);
  addFloat("mfDistanceCullRandom", mfDistanceCullRandom);
  addFloat("mfDistanceCullMaxRange", mfDistanceCullMaxRange);
  addFloat("mfDistanceCullFadeSpeed", mfDistanceCullFadeSpeed);
  addFloat("mfToneMapExposure", mfToneMapExposure);
  addFloat("mfToneMapKey", mfToneMapKey);
  addFloat("mfToneMapWhiteCut", mfToneMapWhiteCut);
  addFloat("mfToneMapFadeTime", mfToneMapFadeTime);
  add("mvWorldSize", MemberOffset(mvWorldSize), sizeof(cVector3f), eSavedVarType_Vector3f);
  addBool("mbDirectionalLightActive", mbDirectionalLightActive);
  addBool("mbTerrainActive", mbTerrainActive);
  addBool("mbEnvParticlesActive", mbEnvParticlesActive);
}

void cWorld::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);

  const int lNum = static_cast<int>(mvEnvironmentParticles.size());
  // The header holds the full count, even if some elements are skipped below. With three particles
  // of which the second has no class info, it says 3 while elements 0 and 2 are written. Index j
  // is kept as it is, not closed up, so it still matches the name array.
  cSavedClassData* pElements = SaveClassArrayHeader(apData, "vParticles", "ArrayClassPtr", lNum);
  for (int j = 0; pElements && j < lNum; ++j) {
    cEnvironmentParticles* pParticles = mvEnvironmentParticles[j].get();
    if (cScriptClassInfo* pInfo = GetClassInfo(pParticles)) SaveClassArrayElement(pInfo, pElements, j, pParticles);
  }
  // Names go in a second array under the same index as the states; loading uses name i to decide
  // which particle receives state i.
  cSavedClassData* pNames = SaveArrayHeader(apData, "vParticleNames", eSavedVarType_String, lNum);
  for (int j = 0; j < lNum; ++j)
    SaveArrayElement(pNames, j, eSavedVarType_String, &mvEnvironmentParticles[j]->GetName());
}

void cWorld::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);

  int lNameNum = 0;
  cSavedClassData* pNames = nullptr;
  LoadArrayHeader(apData, "vParticleNames", eSavedVarType_String, lNameNum, pNames);
  // Without names no state can be matched to a particle, so the states are not even looked at.
  // This is also the normal way out for a world saved with no particles.
  if (lNameNum <= 0) return;
  // Each element is read into a list as long as the count, so a count must match what is there.
  if (pNames == nullptr || pNames->GetVarNum() != lNameNum) {
    Error("Saved environment particle names of world '%s' count %d but hold %d; no particle state is loaded\n",
          msName.c_str(), lNameNum, pNames ? pNames->GetVarNum() : 0);
    return;
  }
  // All names are resolved before any state is loaded, so each lookup sees the particles as they
  // were before loading changed them. The list has one slot per name, and the null it starts with
  // means no particle.
  std::vector<cEnvironmentParticles*> vResolved(static_cast<size_t>(lNameNum), nullptr);
  for (int i = 0; i < lNameNum; ++i) {
    tString sName;
    LoadArrayElement(pNames, i, eSavedVarType_String, &sName);
    vResolved[i] = GetEnvironmentParticles(sName);
  }

  int lCount = 0;
  cSavedClassData* pElements = nullptr;
  LoadClassArrayHeader(apData, "vParticles", "ArrayClassPtr", lCount, pElements);
  if (lCount <= 0) return;
  // Fewer elements than the count are accepted, since saving leaves out particles without class
  // info. More than the count means that the two do not belong together.
  if (pElements == nullptr || pElements->GetSubClassNum() > lCount) {
    Error("Saved environment particles of world '%s' count %d but hold %d; they are not loaded\n", msName.c_str(),
          lCount, pElements ? pElements->GetSubClassNum() : 0);
    return;
  }
  // The shorter array sets the limit, as vResolved has just lNameNum slots: with 4 names and 3
  // states, indices 0 to 2 are loaded and the fourth particle keeps its present state.
  for (int i = 0; i < lCount && i < lNameNum; ++i) {
    cEnvironmentParticles* pParticles = vResolved[i];
    // A name that resolved to no particle loses its saved state, and the remaining ones still load
    // under their own index.
    if (pParticles == nullptr) continue;
    if (cScriptClassInfo* pInfo = GetClassInfo(pParticles)) LoadClassArrayElement(pInfo, pElements, i, pParticles);
  }
}

}  // namespace vyke
