/*
 * Builds one mesh entity in a world from the XML of an entity file, with its sub-meshes,
 * animations, lights, effects, sounds, bones, bodies and joints. The Load taking a number and
 * LoadWithID both end in the long Load, whose steps share the member lists: Reset empties them,
 * the Load... helpers fill them and later steps read them. The parts are laid out in the entity's
 * own space first, gathered under one root and then placed with the caller's transform. Ids change
 * last, because links between parts are found by the ids from the file.
 */
#include "engine/world_loading/EntityLoader_Object.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/AnimationManager.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/Light.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlObjects.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

constexpr int kLogLabel = eLogLabel_Resources | eLogLabel_Scene;

// Calls aFunc for the direct child elements with the given name, or for all child elements when
// asName is null; texts are skipped. A null element means no calls, so an optional section can be
// passed straight from GetFirstElement. A return inside the callback only moves on to the next
// child. The callback must not add or remove children of apElem, which would invalidate the loop.
template <class tFunc>
void ForEachChild(cXmlElement* apElem, const char* asName, tFunc aFunc) {
  if (apElem == nullptr) return;
  for (iXmlNode* pNode : apElem->GetChildren()) {
    cXmlElement* pChild = pNode->ToElement();
    if (pChild && (asName == nullptr || pChild->GetValue() == asName)) aFunc(pChild);
  }
}

bool SameID(const tID& a, const tID& b) {
  // Only the low 8 bits of the space count, so spaces 0x101 and 0x001 compare equal; the inner id
  // and the index must match in full.
  return (a.mlSpace & 0xFF) == (b.mlSpace & 0xFF) && a.mlCheck == b.mlCheck && a.mlIndex == b.mlIndex;
}

// Entity files come from outside: a file they name must stay inside the resource folders.
bool LeavesResourceFolders(const tString& asFile) {
  if (asFile.empty()) return false;
  // Catches rooted paths and drive letters, with or without a slash after the colon: both
  // "c:/a.dae" and "c:a.dae" have ':' at position 1.
  if (asFile[0] == '/' || asFile[0] == '\\' || (asFile.size() > 1 && asFile[1] == ':')) return true;
  tStringVec vParts;
  const tString sSeparators = "/\\";
  cString::GetStringVec(asFile, vParts, &sSeparators);
  // Only a whole part equal to ".." counts: "a/../b.dae" is refused even though it would end up
  // inside, while "a..b/c.dae" passes.
  return std::find(vParts.begin(), vParts.end(), "..") != vParts.end();
}

// The world gives the renderable flags their own setter per kind; billboards, lens flares and
// lights share these through their renderable.
void SetRenderableCulling(iRenderable* apRenderable, bool abByDistance, bool abByFog) {
  apRenderable->SetCulledByDistance(abByDistance);
  apRenderable->SetCulledByFog(abByFog);
}

}  // namespace

cEntityLoader_Object::cEntityLoader_Object(const tString& asName) : iEntityLoader(asName) {}

cEntityLoader_Object::~cEntityLoader_Object() = default;

// Drops the results of the previous load, so nothing of it mixes with the next entity. The lists
// of world objects hold plain pointers, and clearing them destroys none of those objects. The
// records in mvBodyExtraData are held by value and do end here.
void cEntityLoader_Object::Reset() {
  mvLights.clear();
  mvParticleSystems.clear();
  mvBillboards.clear();
  mvSoundEntities.clear();
  mvLensFlares.clear();
  mvLightBillboards.clear();
  mvLightParticleSystems.clear();
  mpEntity = nullptr;
  mpMesh = nullptr;
  mbAnimated = false;
  mbAttachWholeMesh = false;
  mvBodies.clear();
  mvJoints.clear();
  mvBodyExtraData.clear();
  mvDeferredJoints.clear();
  mmapBodies.clear();
}

cMatrixf cEntityLoader_Object::CreateTransformMatrix(const cVector3f& avPos, const cVector3f& avRot,
                                                     const cVector3f& avScale) {
  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixRotate(avRot, eEulerRotationOrder_XYZ), cMath::MatrixScale(avScale));
  // Set after the product, so the position stands as given and is neither rotated nor scaled.
  mtx.SetTranslation(avPos);
  return mtx;
}

// Gives the name to ask a resource manager for, or an empty string when the file is refused. A
// folder part of at most alMaxFolderLength characters counts as no folder, and the entity file's
// own folder is used instead: meshes pass 0, animations 1. Only the bare file name is kept in that
// case, so the check on leaving the folders is needed just for names that bring a folder of their
// own.
tString cEntityLoader_Object::CompleteFileName(const tString& asFile, const tWString& asFullPath,
                                               size_t alMaxFolderLength) const {
  // The folder only steers the search among files of the same name in the resource folders.
  if (cString::GetFilePath(asFile).size() <= alMaxFolderLength)
    return cString::SetFilePath(cString::GetFileName(asFile), cString::GetFilePath(cString::To8Char(asFullPath)));
  if (LeavesResourceFolders(asFile)) {
    Error(kLogLabel, "File '%s' of entity '%s' is outside the resource folders; it is not loaded\n", asFile.c_str(),
          msEntityFileName.c_str());
    return tString();
  }
  return asFile;
}

iEntity3D* cEntityLoader_Object::Load(const tString& asName, int alID, bool abActive, cXmlElement* apRootElem,
                                      const cMatrixf& a_mtxTransform, const cVector3f& avScale, cWorld* apWorld,
                                      const tString& asFileName, const tWString& asFullPath,
                                      cResourceVarsObject* apInstanceVars) {
  // A negative number asks for no particular id. Otherwise only the inner id is known, and an
  // index with all bits set says so: 42 becomes (default space, 42, 0xFFFFFFFF), and step 6 fills
  // in the index the world gave the entity.
  const tID id = alID < 0 ? tID_Invalid : tID(eIDSpace_Default, static_cast<uint32_t>(alID), 0xFFFFFFFFu);
  return Load(asName, id, abActive, apRootElem, a_mtxTransform, avScale, apWorld, asFileName, asFullPath,
              apInstanceVars, 0, {});
}

iEntity3D* cEntityLoader_Object::LoadWithID(const tString& asName, const tID& aID, bool abActive,
                                            cXmlElement* apRootElem, const cMatrixf& a_mtxTransform,
                                            const cVector3f& avScale, cWorld* apWorld, const tString& asFileName,
                                            const tWString& asFullPath, cResourceVarsObject* apInstanceVars,
                                            int32_t alSkeletonHash, const std::vector<float>& avPose) {
  return Load(asName, aID, abActive, apRootElem, a_mtxTransform, avScale, apWorld, asFileName, asFullPath,
              apInstanceVars, alSkeletonHash, avPose);
}

// Until the mesh entity exists, a failure logs an error and returns null. After that there is no
// early return: a missing or broken part is reported and left out, and the entity is still
// returned.
cMeshEntity* cEntityLoader_Object::Load(const tString& asName, const tID& aID, bool abActive,
                                        cXmlElement* apRootElem, const cMatrixf& a_mtxTransform,
                                        const cVector3f& avScale, cWorld* apWorld, const tString& asFileName,
                                        const tWString& asFullPath, cResourceVarsObject* apInstanceVars,
                                        int32_t alSkeletonHash, const std::vector<float>& avPose) {
  // 1. Reset.
  Reset();
  mEntityID = aID;
  msEntityFileName = asFileName;
  mbActive = abActive;
  mvScale = avScale;
  // Billboards and lens flares take a single size factor, so they get the mean of the three: (1,
  // 2, 3) gives 2. Lights and positions use the full vector.
  mfMeanScale = (avScale.x + avScale.y + avScale.z) * (1.0f / 3.0f);
  std::vector<iEntity3D*> vSubEntities;
  if (apRootElem == nullptr || apWorld == nullptr || apWorld->GetResources() == nullptr) {
    Error(kLogLabel, "Couldn't load entity '%s': no document or world\n", asName.c_str());
    return nullptr;
  }
  cResources* pResources = apWorld->GetResources();

  // 2-4. The model and its mesh element.
  cXmlElement* pModelElem = apRootElem->GetFirstElement("ModelData");
  if (pModelElem == nullptr) {
    Error(kLogLabel, "Couldn't load element ModelData");
    return nullptr;
  }
  // The returns between here and the end of step 6 skip OnLoadEnd, so an override can't count on
  // the two coming in pairs.
  OnLoadBegin(apRootElem, a_mtxTransform, apWorld, apInstanceVars);
  cXmlElement* pMeshElem = pModelElem->GetFirstElement("Mesh");
  if (pMeshElem == nullptr) {
    Error(kLogLabel, "Couldn't load element Mesh");
    return nullptr;
  }

  // 5. The mesh.
  const tString sMeshFile = CompleteFileName(pMeshElem->GetAttributeString("Filename", ""), asFullPath, 0);
  // An empty name, which includes a refused one, and a missing manager both end as a null mesh and
  // share the error below.
  cMesh* pMesh = sMeshFile.empty() || pResources->GetMeshManager() == nullptr
                     ? nullptr
                     : pResources->GetMeshManager()->CreateMesh(sMeshFile, 0);
  if (pMesh == nullptr) {
    Error(kLogLabel, "Failed to create Mesh '%s' for entity '%s'\n", sMeshFile.c_str(), asName.c_str());
    return nullptr;
  }
  // The steps below read the skeleton, animations and sub-meshes right away, so a mesh made for
  // streaming can't be used here and is handed back to its manager.
  if (pMesh->IsCreatedForStreaming()) {
    Error(kLogLabel, "Failed to create Mesh '%s' for entity '%s'. Mesh is being streamed\n", sMeshFile.c_str(),
          asName.c_str());
    pResources->GetMeshManager()->Destroy(pMesh);
    return nullptr;
  }
  mpMesh = pMesh;

  // 6. The mesh entity and its id.
  if (pMesh->GetAnimationNum() > 0) mbAnimated = true;
  mpEntity = apWorld->CreateMeshEntity(asName, pMesh, mbStatic);
  if (mpEntity == nullptr) {
    Error(kLogLabel, "Failed to create Mesh '%s' for entity '%s'\n", sMeshFile.c_str(), asName.c_str());
    return nullptr;
  }
  // The entity may have animation states even when the mesh reports no animations, so both are
  // asked.
  if (mpEntity->GetAnimationStateNum() > 0) mbAnimated = true;
  const bool bSubEntitySpace = apWorld->GetCurrentIDSpace() == eIDSpace_SubEntity;
  if (!SameID(mEntityID, tID_Invalid)) {
    const tID own = mpEntity->GetID();
    // Only the inner id is taken when the wanted id has no index, or while the world makes
    // sub-entities; space and index stay the entity's own. With a wanted (default space, 42,
    // 0xFFFFFFFF) and an own index of 15, the result has inner id 42 and index 15. In other cases
    // the wanted id is used whole.
    const tID wanted = mEntityID.mlIndex == 0xFFFFFFFFu || bSubEntitySpace
                           ? tID(own.mlSpace, mEntityID.mlCheck, own.mlIndex)
                           : mEntityID;
    apWorld->SetEntityID(mpEntity, wanted);
  }
  // The id the entity really has: when the wanted one is taken it keeps its own, and the
  // objects below must not take ids derived from another entity's.
  if (!bSubEntitySpace) mEntityID = mpEntity->GetID();

  // 7. Rendering flags the map gives this instance.
  if (apInstanceVars) {
    // A variable the map leaves out takes the default given here: the entity casts shadows, is
    // culled by distance and fog, and is no occluder. With no variables object at all, the flags
    // stay as the entity was created.
    mpEntity->SetRenderFlagBit(eRenderableFlag_ShadowCaster, apInstanceVars->GetVarBool("CastShadows", true));
    mpEntity->SetCulledByDistance(apInstanceVars->GetVarBool("CulledByDistance", true));
    mpEntity->SetCulledByFog(apInstanceVars->GetVarBool("CulledByFog", true));
    mpEntity->SetIsOccluder(apInstanceVars->GetVarBool("IsOccluder", false));
  }
  // 8.
  mpEntity->SetParentID(mEntityID);

  // 9-10. Sub-meshes, then the entity's scale.
  LoadSubMeshes(pMeshElem, vSubEntities);
  // The sub-mesh matrices in the file are unscaled, so they are set before the entity gets its
  // scale. Sockets come later and rely on the bones already carrying it.
  mpEntity->SetMatrix(cMath::MatrixScale(avScale));

  // 11. Animations from other files.
  if (mbLoadAnimations) LoadAnimations(pModelElem->GetFirstElement("Animations"), apWorld, asFullPath);

  // 12. The world entities that travel with the entity.
  LoadWorldEntities(pModelElem->GetFirstElement("Entities"), asName, apWorld, apInstanceVars, vSubEntities);

  // 13-15. Bones with what hangs under them and their sockets, then procedural animations.
  std::vector<iEntity3D*> vAttach = vSubEntities;
  // Bones by their ID in the file. The vAttach list above is a copy, because vSubEntities must
  // stay as it is for the ids of step 17 while the steps between work on vAttach.
  tBoneStateMap mapBones;
  int lBonesFound = 0;
  if (pMesh->GetSkeleton())
    lBonesFound = LoadBones(pModelElem->GetFirstElement("Bones"), asFullPath, vAttach, mapBones);
  LoadProcAnimations(pModelElem->GetFirstElement("ProcAnimations"), asName);

  // 16. Bodies and shapes, everything under one root, the placement, then joints and the pose.
  iPhysicsWorld* pPhysicsWorld = apWorld->GetPhysicsWorld();
  // The state is saved, switched off while bodies and joints are made, and put back after the
  // joints. There must be no return in between, or the world would stay switched off.
  // SetPhysicsIDs runs with the old state restored.
  const bool bScriptIDs = pPhysicsWorld && pPhysicsWorld->IsCompiled();
  if (pPhysicsWorld) {
    pPhysicsWorld->SetCompiled(false);
    LoadShapesAndBodies(pModelElem, pPhysicsWorld, vAttach, mapBones);
    if (pMesh->GetSkeleton()) {
      // Compares the bones of the file that the mesh knows with the bones the entity has. A
      // difference is only logged, and loading goes on.
      if (lBonesFound != mpEntity->GetBoneStateNum())
        Error(kLogLabel,
              "Loading entity %s: Skeletons in mesh file (%s) and .ent file (%s) differ! Probably caused by .ent "
              "not being up to date with mesh\n",
              asName.c_str(), cString::To8Char(pMesh->GetFullPath()).c_str(), cString::To8Char(asFullPath).c_str());
      // LoadBones enters one bone per distinct ID, so two bones sharing an ID count twice in
      // lBonesFound but once in the map. The mesh entity itself joins the list only when the map
      // accounts for all its bones.
      if (static_cast<int>(mapBones.size()) == mpEntity->GetBoneStateNum()) vAttach.push_back(mpEntity);
    }
  }
  AttachToRoot(vAttach);
  PlaceBodies(a_mtxTransform);
  LoadJointsAndPose(asName, pModelElem, pPhysicsWorld, a_mtxTransform, alSkeletonHash, avPose);
  if (pPhysicsWorld) pPhysicsWorld->SetCompiled(bScriptIDs);

  // 17. Ids of the objects made for this entity, derived from its inner id (wrapping).
  for (iEntity3D* pSub : vSubEntities) {
    const tID own = pSub->GetID();
    // Two entities made from the same file need different ids for their parts, and loading with
    // the same entity id must give the same ones again. An own inner id of 10 in entity 42 gives
    // 10 + 84 + 889 = 983. Unsigned arithmetic wraps on overflow. Light links compare the ids from
    // before this change, so they have to be resolved earlier, in LoadWorldEntities.
    const uint32_t lInner = own.mlCheck + 2u * mEntityID.mlCheck + 889u;
    apWorld->SetEntityID(pSub, tID(own.mlSpace, lInner, own.mlIndex));
    pSub->SetParentID(mEntityID);
  }
  SetPhysicsIDs(pPhysicsWorld);

  // 18. Lights carry the billboards and particle systems that named them.
  for (auto& [pLight, pBillboard] : mvLightBillboards)
    pLight->AttachBillboard(pBillboard, pBillboard->GetColor(), pBillboard->GetBrightness());
  // LoadWorldEntities stores a pair only when both sides were found, so neither pointer is null
  // here.
  for (auto& [pLight, pSystem] : mvLightParticleSystems) pLight->AttachParticleSystem(pSystem);

  // 19.
  if (mpEntity->GetAnimationStateNum() > 0)
    mpEntity->Play(0, true, true);
  else if (pMesh->GetSkeleton() && !mvBodies.empty())
    mpEntity->SetSkeletonPhysicsActive(true);

  // 20-22.
  LoadUserVariables(apRootElem);
  // Done once the scale, the placement and the pose are set, since the bounds depend on them.
  mpEntity->UpdateBoundingVolume();
  // Comes after LoadUserVariables, so an override finds the entity type and the variables already
  // read, and the ids in their final form.
  OnLoadEnd(apRootElem, a_mtxTransform, apWorld, apInstanceVars);
  return mpEntity;
}

// Matches the file's sub-mesh elements by name to the sub-meshes the entity already has; it
// creates none. An element whose name the mesh lacks gives a warning and is skipped.
void cEntityLoader_Object::LoadSubMeshes(cXmlElement* apMeshElem, std::vector<iEntity3D*>& avSubEntities) {
  cWorld* pWorld = mpEntity->GetWorld();
  const bool bSkinned = mpMesh->GetSkeleton() != nullptr;
  ForEachChild(apMeshElem, nullptr, [&](cXmlElement* apSub) {
    const tString sName = apSub->GetAttributeString("Name", "");
    cSubMeshEntity* pSub = mpEntity->GetSubMeshEntityName(sName);
    if (pSub == nullptr) {
      Warning("Sub mesh '%s' does not exist in mesh '%s'!\n", sName.c_str(), mpMesh->GetName().c_str());
      return;
    }
    // With a skeleton the sub-meshes keep their own transforms and stay out of avSubEntities. They
    // are then not attached as separate parts, and step 17 leaves them the id set below.
    if (!bSkinned) {
      avSubEntities.push_back(pSub);
      pSub->SetWorldMatrix(CreateTransformMatrix(apSub->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0)),
                                                 apSub->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0)),
                                                 apSub->GetAttributeVector3f("Scale", cVector3f(0, 0, 0))));
    }
    int lInner = apSub->GetAttributeInt("ID", -1);
    // A missing ID, or one of -1, falls back to SubMeshID and then to 0.
    if (lInner == -1) lInner = apSub->GetAttributeInt("SubMeshID", 0);
    const tID own = pSub->GetID();
    if (pWorld) pWorld->SetEntityID(pSub, tID(own.mlSpace, static_cast<uint32_t>(lInner), own.mlIndex));
    pSub->SetParentID(mEntityID);
    const tString sMaterial = apSub->GetAttributeString("Material", "");
    if (!sMaterial.empty() && pWorld && pWorld->GetResources()->GetMaterialManager()) {
      // When the material can't be created, the sub-mesh keeps the one it has.
      if (cMaterial* pMaterial = pWorld->GetResources()->GetMaterialManager()->CreateMaterial(sMaterial))
        pSub->SetCustomMaterial(pMaterial, true);
    }
  });
}

void cEntityLoader_Object::LoadAnimations(cXmlElement* apAnimationsElem, cWorld* apWorld,
                                          const tWString& asFullPath) {
  if (apAnimationsElem == nullptr || mpEntity == nullptr) return;
  cAnimationManager* pManager = apWorld->GetResources()->GetAnimationManager();
  struct cTransition {
    tString msBase, msAnim, msPrevAnim;
    float mfMinTime, mfMaxTime;
  };
  // Transitions are collected first and resolved after the loop, because they may name an
  // animation further down the file that has no state or index yet.
  std::vector<cTransition> vTransitions;
  ForEachChild(apAnimationsElem, nullptr, [&](cXmlElement* apAnim) {
    const tString sFile = CompleteFileName(apAnim->GetAttributeString("File", ""), asFullPath, 1);
    const tString sName = apAnim->GetAttributeString("Name", "");
    // Set before the file is loaded, so an entity counts as animated even if its animation can't
    // be created.
    mbAnimated = true;
    cAnimation* pAnimation =
        sFile.empty() || pManager == nullptr ? nullptr : pManager->CreateAnimation(sFile, mpMesh->GetSkeleton());
    // Skips the events and transitions of this animation too. Transitions of other animations that
    // name it are reported in the second loop.
    if (pAnimation == nullptr) return;
    cAnimationState* pState = mpEntity->AddAnimation(pAnimation, sName, apAnim->GetAttributeFloat("Speed", 1));
    pState->SetLayer(apAnim->GetAttributeString("Layer", "Default"));
    pState->SetLayerChanged(true);
    ForEachChild(apAnim, "Event", [&](cXmlElement* apEvent) {
      cAnimationEvent* pEvent = pState->AddEvent();
      pEvent->mfTime = apEvent->GetAttributeFloat("Time", 0);
      pEvent->mType = ToAnimationEventType(apEvent->GetAttributeString("Type", ""));
      pEvent->msDestSocket = apEvent->GetAttributeString("DestSocket", "");
      // A message carries a number and the other types carry text, so the same Value attribute is
      // read into one of two fields.
      if (pEvent->mType == eAnimationEventType_Message)
        pEvent->mlValue = apEvent->GetAttributeInt("Value", 0);
      else
        pEvent->msValue = apEvent->GetAttributeString("Value", "");
      pEvent->msName = apEvent->GetAttributeString("Name", "");
    });
    ForEachChild(apAnim, "Transition", [&](cXmlElement* apTransition) {
      vTransitions.push_back({sName, apTransition->GetAttributeString("Anim", ""),
                              apTransition->GetAttributeString("PrevAnim", ""),
                              apTransition->GetAttributeFloat("MinTime", -1),
                              apTransition->GetAttributeFloat("MaxTime", -1)});
    });
  });
  for (const cTransition& t : vTransitions) {
    cAnimationState* pBase = mpEntity->GetAnimationStateFromName(t.msBase);
    if (pBase == nullptr) {
      Error(kLogLabel, "Could not find transition base animation '%s' for entity '%s'\n", t.msBase.c_str(),
            msEntityFileName.c_str());
      continue;
    }
    const int lAnim = mpEntity->GetAnimationStateIndex(t.msAnim);
    if (lAnim < 0) {
      Error(kLogLabel, "Could not find transition animation '%s' for animation '%s' for entity '%s'\n",
            t.msAnim.c_str(), t.msBase.c_str(), msEntityFileName.c_str());
      continue;
    }
    // Stays -1 only when the file names no previous animation. A name that isn't found drops the
    // transition instead, so a spelling mistake can't turn into a transition without that
    // condition.
    int lPrev = -1;
    if (!t.msPrevAnim.empty()) {
      lPrev = mpEntity->GetAnimationStateIndex(t.msPrevAnim);
      if (lPrev < 0) {
        Error(kLogLabel, "Could not find previous animation '%s' for transition in animation '%s' for entity '%s'\n",
              t.msPrevAnim.c_str(), t.msBase.c_str(), msEntityFileName.c_str());
        continue;
      }
    }
    pBase->AddTransition(lAnim, lPrev, t.mfMinTime, t.mfMaxTime);
  }
}

void cEntityLoader_Object::LoadWorldEntities(cXmlElement* apEntitiesElem, const tString& asName, cWorld* apWorld,
                                             cResourceVarsObject* apInstanceVars,
                                             std::vector<iEntity3D*>& avSubEntities) {
  if (apEntitiesElem == nullptr) return;
  cResources* pResources = apWorld->GetResources();
  const eIDSpace savedSpace = apWorld->GetCurrentIDSpace();
  // Objects made below get ids of the sub-entity space. A return in the callback leaves only the
  // callback, so the line that restores the saved space is still reached.
  apWorld->SetCurrentIDSpace(eIDSpace_SubEntity);
  tWorldLightConnectionList vBillboardLinks, vParticleLinks;
  const tString sPrefix = asName + "_";
  const bool bCulledByDistance = apInstanceVars ? apInstanceVars->GetVarBool("CulledByDistance", true) : true;
  const bool bCulledByFog = apInstanceVars ? apInstanceVars->GetVarBool("CulledByFog", true) : true;

  ForEachChild(apEntitiesElem, nullptr, [&](cXmlElement* apElem) {
    const tString& sTag = apElem->GetValue();
    iEntity3D* pObject = nullptr;
    if (sTag == "ParticleSystem") {
      if (!mbLoadParticleSystems) return;
      cParticleSystem* pSystem = CreateParticleSystemFromElement(apElem, sPrefix, apWorld, mbStatic, &vParticleLinks);
      if (pSystem == nullptr) return;
      // Without instance variables the object keeps the culling flags it was created with.
      if (apInstanceVars) {
        pSystem->SetCulledByDistance(bCulledByDistance);
        pSystem->SetCulledByFog(bCulledByFog);
      }
      mvParticleSystems.push_back(pSystem);
      pObject = pSystem;
    } else if (sTag == "Billboard") {
      if (!mbLoadBillboards) return;
      cBillboard* pBillboard = CreateBillboardFromElement(apElem, sPrefix, apWorld, pResources, mbStatic,
                                                          &vBillboardLinks, mfMeanScale);
      if (pBillboard == nullptr) return;
      if (apInstanceVars) SetRenderableCulling(pBillboard, bCulledByDistance, bCulledByFog);
      mvBillboards.push_back(pBillboard);
      pObject = pBillboard;
    } else if (sTag == "Sound") {
      if (!mbLoadSounds) return;
      cSoundEntity* pSound = CreateSoundEntityFromElement(apElem, sPrefix, apWorld);
      if (pSound == nullptr) return;
      mvSoundEntities.push_back(pSound);
      pObject = pSound;
    } else if (sTag == "LensFlare") {
      if (!mbLoadLensFlares) return;
      cLensFlare* pFlare = CreateLensFlareFromElement(apElem, sPrefix, apWorld, pResources, mbStatic, mfMeanScale);
      if (pFlare == nullptr) return;
      if (apInstanceVars) SetRenderableCulling(pFlare, bCulledByDistance, bCulledByFog);
      mvLensFlares.push_back(pFlare);
      pObject = pFlare;
    } else if (cString::GetLastStringPos(sTag, "Light") > 0) {
      // The branch takes tags with something before the word: in "PointLight" it is found at
      // position 5. A bare "Light" is found at 0 and ends in the error for unknown types.
      if (!mbLoadLights) return;
      iLight* pLight = CreateLightFromElement(apElem, sPrefix, apWorld, pResources, mbStatic, nullptr, mvScale);
      if (pLight == nullptr) return;
      if (apInstanceVars) SetRenderableCulling(pLight, bCulledByDistance, bCulledByFog);
      mvLights.push_back(pLight);
      pObject = pLight;
    } else {
      Error(kLogLabel, "Entity world entity type '%s' is unknown!\n", sTag.c_str());
      return;
    }
    const cVector3f vPos = pObject->GetLocalPosition();
    // Scales the offset from the entity's origin axis by axis: (1, 2, 3) with a scale of (2, 1, 1)
    // becomes (2, 2, 3). Objects that were switched off or not created have returned already and
    // never reach the list.
    pObject->SetPosition(cVector3f(vPos.x * mvScale.x, vPos.y * mvScale.y, vPos.z * mvScale.z));
    avSubEntities.push_back(pObject);
  });

  // Resolved after the loop, since a billboard may stand before its light in the file. Only this
  // entity's own objects are searched, so switching lights off turns each link into a warning.
  for (const cWorldLightConnection& link : vBillboardLinks) {
    iLight* pLight = GetLightByName(link.msLightName);
    cBillboard* pBillboard = GetBillboardByID(link.mObjectID);
    if (pLight == nullptr)
      Warning("Light with name '%s' does not exist!\n", link.msLightName.c_str());
    else if (pBillboard == nullptr)
      Warning("Billboard with id '%d' does not exist!\n", static_cast<int>(link.mObjectID.mlCheck));
    else
      mvLightBillboards.emplace_back(pLight, pBillboard);
  }
  for (const cWorldLightConnection& link : vParticleLinks) {
    iLight* pLight = GetLightByName(link.msLightName);
    cParticleSystem* pSystem = GetParticleSystemByID(link.mObjectID);
    if (pLight == nullptr)
      Warning("Light with name '%s' does not exist!\n", link.msLightName.c_str());
    else if (pSystem == nullptr)
      Warning("ParticleSystem with id '%d' does not exist!\n", static_cast<int>(link.mObjectID.mlCheck));
    else
      mvLightParticleSystems.emplace_back(pLight, pSystem);
  }
  apWorld->SetCurrentIDSpace(savedSpace);
}

// Returns how many bone elements of the file matched a bone of the mesh, which Load compares with
// the entity's own count.
int cEntityLoader_Object::LoadBones(cXmlElement* apBonesElem, const tWString& asFullPath,
                                   std::vector<iEntity3D*>& avAttach, tBoneStateMap& amapBones) {
  int lFound = 0;
  ForEachChild(apBonesElem, nullptr, [&](cXmlElement* apBone) {
    const tString sName = apBone->GetAttributeString("Name", "");
    cBoneState* pBone = mpEntity->GetBoneStateFromName(sName);
    if (pBone == nullptr) {
      Error(kLogLabel, "Could not find bone '%s' in model '%s'\n", sName.c_str(), cString::To8Char(asFullPath).c_str());
      return;
    }
    // The first bone with an ID keeps it, as emplace doesn't overwrite; a later one with the same
    // ID still raises lFound.
    amapBones.emplace(apBone->GetAttributeInt("ID", 0), pBone);
    ++lFound;
    AttachChildren(apBone, nullptr, pBone, avAttach, amapBones, true, false);
    ForEachChild(apBone->GetFirstElement("Sockets"), nullptr, [&](cXmlElement* apSocket) {
      cMatrixf mtxRot =
          cMath::MatrixRotate(apSocket->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0)), eEulerRotationOrder_XYZ);
      mtxRot.SetTranslation(apSocket->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0)));
      // The file gives the socket in unscaled model space. It is scaled first, then brought into
      // the bone's space by the inverse of the bone's world matrix. With scale 2, a socket at x =
      // 3 moves to 6; for an unrotated, unscaled bone matrix at x = 2 the local x is 4.
      const cMatrixf mtxLocal = cMath::MatrixMul(cMath::MatrixInverse(pBone->GetWorldMatrix()),
                                                 cMath::MatrixMul(cMath::MatrixScale(mvScale), mtxRot));
      mpEntity->AddSocket(apSocket->GetAttributeString("Name", ""), sName, mtxLocal, false);
    });
  });
  return lFound;
}

void cEntityLoader_Object::LoadProcAnimations(cXmlElement* apProcElem, const tString& asName) {
  ForEachChild(apProcElem, nullptr, [&](cXmlElement* apAnim) {
    const tString sAnimName = apAnim->GetAttributeString("Name", "");
    cProcAnimation& anim = mpEntity->CreateProcAnimation(sAnimName);
    anim.SetActive(apAnim->GetAttributeBool("Active", false));
    anim.SetLooping(apAnim->GetAttributeBool("Loop", true));
    anim.SetAmount(apAnim->GetAttributeFloat("Amount", 1));
    const float fLength = apAnim->GetAttributeFloat("AnimLength", 1);
    // Speed is the inverse of the length: 4 gives 0.25, and -2 gives -0.5, played backwards from
    // time 1. Lengths within 0.001 of zero get a fixed high speed, which avoids dividing by zero.
    anim.SetSpeed(std::fabs(fLength) > 0.001f ? 1.0f / fLength : 9999.0f);
    mbAnimated = true;
    // A negative length runs from the end.
    if (!(fLength >= 0)) anim.SetTime(1);
    ForEachChild(apAnim, nullptr, [&](cXmlElement* apTrack) {
      const tString sSubMesh = apTrack->GetAttributeString("SubMesh", "");
      // Sub-mesh entities are looked up under the entity's name: SubMesh "panel" in entity "door"
      // is searched as "door_panel". A track whose sub-mesh isn't found is skipped, and the rest
      // of the animation stays.
      const int lIndex = mpEntity->GetSubMeshEntityIndex(mpEntity->GetName() + "_" + sSubMesh);
      if (lIndex < 0) {
        Error(kLogLabel, "Could not find sub mesh '%s' in mesh entity '%s' to be used for ProcAnim '%s'\n",
              sSubMesh.c_str(), asName.c_str(), sAnimName.c_str());
        return;
      }
      cProcAnimationTrack& track = anim.CreateTrack(lIndex);
      const eProcAnimType type = ToProcAnimType(apTrack->GetAttributeString("Type", ""));
      track.SetType(type);
      track.SetAxes(ToAxisFlags(apTrack->GetAttributeString("Axes", "")));
      float fMin = apTrack->GetAttributeFloat("OffsetMin", 0);
      float fMax = apTrack->GetAttributeFloat("OffsetMax", 0);
      // Rotation offsets are degrees in the file and radians in the track, so 90 becomes about
      // 1.571. Offsets for moving and scaling pass unchanged, which is why the type must be known
      // first.
      if (type == eProcAnimType_Rotate) {
        fMin = cMath::ToRad(fMin);
        fMax = cMath::ToRad(fMax);
      }
      track.SetOffsetMin(fMin);
      track.SetOffsetMax(fMax);
      track.SetCycles(apTrack->GetAttributeInt("Cycles", 0));
      track.SetEasing(ToEasing(apTrack->GetAttributeString("Easing", "")));
      track.SetReverseMotion(apTrack->GetAttributeBool("ReverseMotion", false));
      track.SetNoiseAmount(apTrack->GetAttributeFloat("NoiseAmount", 0));
      track.SetNoiseFreq(apTrack->GetAttributeInt("NoiseFreq", 0));
      track.SetApplyNoiseBefore(apTrack->GetAttributeBool("ApplyNoiseBefore", false));
    });
  });
}

void cEntityLoader_Object::LoadUserVariables(cXmlElement* apRootElem) {
  cXmlElement* pVars = apRootElem->GetFirstElement("UserDefinedVariables");
  // The section is optional: without it the entity still loads, with only a warning.
  if (pVars == nullptr) {
    Warning("Can not find a use variable root element!\n");
    return;
  }
  msEntityType = pVars->GetAttributeString("EntityType", "");
  msEntitySubType = pVars->GetAttributeString("EntitySubType", "");
  // Called after the type and subtype are stored, so reading the variables can depend on them.
  LoadVariables(pVars);
}

iLight* cEntityLoader_Object::GetLightByName(const tString& asName) const {
  // The first light with the name wins when several share it.
  for (iLight* pLight : mvLights)
    if (pLight->GetName() == asName) return pLight;
  return nullptr;
}

// Compares with the id the billboard has at the moment. The ids from the file therefore find it
// only until step 17 of Load replaces them; the same holds for GetParticleSystemByID.
cBillboard* cEntityLoader_Object::GetBillboardByID(const tID& aID) const {
  for (cBillboard* pBillboard : mvBillboards)
    if (SameID(pBillboard->GetID(), aID)) return pBillboard;
  return nullptr;
}

cParticleSystem* cEntityLoader_Object::GetParticleSystemByID(const tID& aID) const {
  for (cParticleSystem* pSystem : mvParticleSystems)
    if (SameID(pSystem->GetID(), aID)) return pSystem;
  return nullptr;
}

}  // namespace vyke
