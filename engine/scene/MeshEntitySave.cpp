// The saved state of cMeshEntity: its appearance and ragdoll members, its animation, bone and
// procedural-animation states and the custom materials of its sub-meshes.

#include <cmath>

#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

namespace {
// Saves each object of the list as one element of a class array; elements without class
// information keep their index and stay empty.
template <class T, class tGet>
void SaveObjectArray(cSavedClassData* apData, const char* asName, const char* asArrayType, int alCount, tGet aGet) {
  // The header is written with the full count, so an element's index in the save equals the
  // object's index in the entity. LoadObjectArray relies on that to pair them again.
  cSavedClassData* pElements = iScriptableBaseClass::SaveClassArrayHeader(apData, asName, asArrayType, alCount);
  for (int i = 0; i < alCount; ++i) {
    T* pObject = aGet(i);
    cScriptClassInfo* pInfo = iScriptableBaseClass::GetClassInfo(pObject);
    if (pInfo) iScriptableBaseClass::SaveClassArrayElement(pInfo, pElements, i, pObject);
  }
}

// Loads saved elements into the objects that exist, as many as both allow.
template <class T, class tGet>
void LoadObjectArray(cSavedClassData* apData, const char* asName, const char* asArrayType, int alExisting,
                     tGet aGet) {
  int lCount = 0;
  cSavedClassData* pElements = nullptr;
  iScriptableBaseClass::LoadClassArrayHeader(apData, asName, asArrayType, lCount, pElements);
  if (lCount <= 0 || pElements == nullptr) return;
  // Objects are never created here. With 5 saved elements and 3 existing objects, elements 0 to 2
  // are loaded and the rest ignored; with more objects than elements, the surplus objects keep
  // their present state.
  const int lNum = std::min(lCount, alExisting);
  for (int i = 0; i < lNum; ++i) {
    T* pObject = aGet(i);
    cScriptClassInfo* pInfo = iScriptableBaseClass::GetClassInfo(pObject);
    if (pInfo) iScriptableBaseClass::LoadClassArrayElement(pInfo, pElements, i, pObject);
  }
}
}  // namespace

// Describes the plain members that are saved by name, offset, size and type. The size and type
// given for an entry must fit the member, because the offset alone leads to its memory.
void cMeshEntity::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Base class members sit one level higher. SaveScriptableVars and LoadScriptableVars use the
  // same numbering, so the three must change together.
  iEntity3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = GetScriptableClassName();
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
  add("mbIsVisible", MemberOffset(mbIsVisible), sizeof(bool), eSavedVarType_Bool);
  add("mIlluminationColor", MemberOffset(mIlluminationColor), sizeof(cColor), eSavedVarType_Color);
  add("mfCoverageAmount", MemberOffset(mfCoverageAmount), sizeof(float), eSavedVarType_Float);
  add("mfLiquidAmount", MemberOffset(mfLiquidAmount), sizeof(float), eSavedVarType_Float);
  add("mlRenderFlags", MemberOffset(mlRenderFlags), sizeof(int32_t), eSavedVarType_Int32);
  add("mDiffuseColorMul", MemberOffset(mDiffuseColorMul), sizeof(cColor), eSavedVarType_Color);
  add("mbSkeletonPhysics", MemberOffset(mbSkeletonPhysics), sizeof(bool), eSavedVarType_Bool);
  add("mbSkeletonPhysicsFading", MemberOffset(mbSkeletonPhysicsFading), sizeof(bool), eSavedVarType_Bool);
  add("mfSkeletonPhysicsFadeSpeed", MemberOffset(mfSkeletonPhysicsFadeSpeed), sizeof(float), eSavedVarType_Float);
  add("mfSkeletonPhysicsWeight", MemberOffset(mfSkeletonPhysicsWeight), sizeof(float), eSavedVarType_Float);
  add("mlSkeletonPhysicsSleepCount", MemberOffset(mlSkeletonPhysicsSleepCount), sizeof(int32_t), eSavedVarType_Int32);
  add("mbSkeletonPhysicsCanSleep", MemberOffset(mbSkeletonPhysicsCanSleep), sizeof(bool), eSavedVarType_Bool);
  add("mbSkeletonColliders", MemberOffset(mbSkeletonColliders), sizeof(bool), eSavedVarType_Bool);
  add("mbNormalizeAnimationWeights", MemberOffset(mbNormalizeAnimationWeights), sizeof(bool), eSavedVarType_Bool);
}

// Writes the base class first, then the members listed for this level, then what the list cannot
// describe: the object arrays and the custom materials.
void cMeshEntity::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iEntity3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);

  SaveObjectArray<cAnimationState>(apData, "mvAnimationStates", "ArrayClassPtr", GetAnimationStateNum(),
                                   [this](int i) { return mvAnimationStates[i]; });
  SaveObjectArray<cBoneState>(apData, "mvBoneStates", "ArrayClassPtr", GetBoneStateNum(),
                              [this](int i) { return mvBoneStates[i]; });
  SaveObjectArray<cProcAnimation>(apData, "mvProcAnimations", "ArrayClass", GetProcAnimationNum(),
                                  [this](int i) { return mvProcAnimations[i].get(); });

  // Two lists in step: entry i of one names the sub-mesh, entry i of the other its material. If
  // only the second of two sub-meshes has a custom material, both lists have one entry, at index
  // 0.
  std::vector<tString> vSubMeshes, vMaterials;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) {
    if (pSub->GetCustomMaterial() == nullptr) continue;
    vSubMeshes.push_back(pSub->GetName());
    vMaterials.push_back(pSub->GetCustomMaterial()->GetName());
  }
  // The flag is written even when there are no custom materials, and the arrays are then left out.
  // The loader looks for them only if the flag is true.
  SaveVarBool(apData, "CustomMaterials", !vSubMeshes.empty());
  if (vSubMeshes.empty()) return;
  for (const auto& [sName, vValues] : {std::pair{"vSubMeshes", &vSubMeshes}, std::pair{"vSubMeshCustomMaterials", &vMaterials}}) {
    cSavedClassData* pElements =
        SaveArrayHeader(apData, sName, eSavedVarType_String, static_cast<int>(vValues->size()));
    for (size_t i = 0; i < vValues->size(); ++i)
      SaveArrayElement(pElements, static_cast<int>(i), eSavedVarType_String, &(*vValues)[i]);
  }
}

// Reads in the order of saving. The entity must already have its animation, bone and
// procedural-animation states and its sub-meshes, since the saved data is put into those that
// exist.
void cMeshEntity::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iEntity3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);

  LoadObjectArray<cAnimationState>(apData, "mvAnimationStates", "ArrayClassPtr", GetAnimationStateNum(),
                                   [this](int i) { return mvAnimationStates[i]; });
  LoadObjectArray<cBoneState>(apData, "mvBoneStates", "ArrayClassPtr", GetBoneStateNum(),
                              [this](int i) { return mvBoneStates[i]; });
  LoadObjectArray<cProcAnimation>(apData, "mvProcAnimations", "ArrayClass", GetProcAnimationNum(),
                                  [this](int i) { return mvProcAnimations[i].get(); });

  // Loading the members sets just the entity's own values, so they are handed on to the sub-meshes
  // here.
  for (cSubMeshEntity* pSub : mvSubMeshEntities) {
    pSub->SetDiffuseColorMul(mDiffuseColorMul);
    pSub->SetIlluminationColor(mIlluminationColor);
    pSub->SetCoverageAmount(mfCoverageAmount);
    // A negative amount stays as it is in the entity, but the sub-meshes get 0: -1 becomes 0,
    // while 0.4 is passed on unchanged.
    pSub->SetLiquidAmount(std::max(mfLiquidAmount, 0.0f));
  }

  if (LoadVarBool(apData, "CustomMaterials")) {
    std::vector<tString> vLists[2];
    const char* vNames[2] = {"vSubMeshes", "vSubMeshCustomMaterials"};
    for (int l = 0; l < 2; ++l) {
      int lCount = 0;
      cSavedClassData* pElements = nullptr;
      LoadArrayHeader(apData, vNames[l], eSavedVarType_String, lCount, pElements);
      // A missing or empty array leaves its list empty; the smaller size taken below is then 0 and
      // no material is set.
      if (pElements == nullptr || lCount <= 0) continue;
      // The strings must exist before the loop, which loads each element through the address of
      // its place in the vector.
      vLists[l].resize(lCount);
      for (int i = 0; i < lCount; ++i) LoadArrayElement(pElements, i, eSavedVarType_String, &vLists[l][i]);
    }
    // Only complete pairs are used: with 3 names and 2 materials, the third name is ignored.
    const size_t lNum = std::min(vLists[0].size(), vLists[1].size());
    for (size_t i = 0; i < lNum; ++i) {
      // Sub-meshes are found by name, so a changed order in the mesh does no harm; a name that is
      // no longer there is skipped.
      const int lSub = GetSubMeshEntityIndex(vLists[0][i]);
      if (lSub < 0 || mpMaterialManager == nullptr) continue;
      mvSubMeshEntities[lSub]->SetCustomMaterial(mpMaterialManager->CreateMaterial(vLists[1][i]), true);
    }
  }

  // The counts and flags from here on drop what was worked out for the pose before loading, so
  // that matrices and graphics are brought up to date with the loaded one.
  mlBoneMatrixTransformCount = -1;
  mlInvWorldMatrixTransformCount = -1;
  mbGraphicsUpdated = false;
  // Back into the world's awake set too, or the loaded pose and animations would never be stepped.
  if (mbIsAsleep && !mbStatic && mpWorld) mpWorld->AddAwakeMeshEntity(this);
  mbIsAsleep = false;
  mbResetNodeStates = true;
  mbUpdateBoneMatrices = true;
  mbPoseChanged = true;
}

}  // namespace vyke
