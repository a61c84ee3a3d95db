/*
 * Turns a mesh into an entity with sub-mesh entities, bone and animation states and bounds.
 * UpdateLogic decides whether a pose is wanted, UpdateAnimation builds the local pose, and
 * PostUpdateLogic derives world transforms before it advances animation time and fires events.
 * UpdateBoneMatrices then makes skinning data from the bones' world matrices. Bone states, their
 * temporary twins, bone matrices and the skeleton's bones share one index. The ragdoll's sleep
 * count steers the step: below 3 it counts as awake, from 3 on as settled.
 */
#include "engine/scene/MeshEntity.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MeshManager.h"
#include "engine/scene/ActorAnimController.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/MemoryManager.h"

namespace vyke {

namespace {
// Sub-mesh entities come from one pool of the memory manager.
constexpr uint32_t kSubMeshCategory = 2;
// Allocation and release must name the same category and id.
constexpr uint32_t kSubMeshSubId = 0;
// Errors about a mesh's content go to the scene and the graphics log.
constexpr int kMeshLogLabel = eLogLabel_Scene | eLogLabel_Graphics;

// No volume is flat: an axis thinner than this is opened downwards by it.
constexpr float kMinBoxThickness = 0.001f;
}  // namespace

cMeshEntity::cMeshEntity(const tString& asName, cMesh* apMesh, cMaterialManager* apMaterialManager,
                         cMeshManager* apMeshManager, cAnimationManager* apAnimationManager)
    : iEntity3D(asName),
      mpMaterialManager(apMaterialManager),
      mpMeshManager(apMeshManager),
      mpAnimationManager(apAnimationManager),
      mpMesh(apMesh) {
  // From bones and from sub-meshes UpdateBoundingVolume gathers bounds in world space, which the
  // entity's own transform must not move a second time.
  mbApplyTransformToBV = false;
  // Stays raised until the sub-meshes hang in their places and is lowered before the transform and
  // bounds updates that end the constructor.
  mbPlacingSubMeshes = true;

  for (int i = 0; i < apMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSubMesh = apMesh->GetSubMesh(static_cast<unsigned>(i));
    void* pMem = cMemoryManager::PoolAllocate(kSubMeshCategory, kSubMeshSubId, sizeof(cSubMeshEntity),
                                              alignof(cSubMeshEntity));
    // A sub-mesh the pool has no room for is left out, so the entity's list can be shorter than
    // the mesh's.
    if (pMem == nullptr) continue;
    // The name is built in one allocation and handed over.
    const tString& sSubMeshName = pSubMesh->GetName();
    tString sSubName;
    sSubName.reserve(asName.size() + 1 + sSubMeshName.size());
    sSubName.append(asName).append(1, '_').append(sSubMeshName);
    auto* pSub = new (pMem) cSubMeshEntity(std::move(sSubName), this, pSubMesh, apMaterialManager);
    mvSubMeshEntities.push_back(pSub);

    // A floor that lies flat at y = 0 gets a box from -0.001 to 0.
    cVector3f vMin = pSubMesh->GetBoundingMin();
    const cVector3f vMax = pSubMesh->GetBoundingMax();
    for (int lAxis = 0; lAxis < 3; ++lAxis)
      if (std::fabs(vMax[lAxis] - vMin[lAxis]) < kMinBoxThickness) vMin[lAxis] -= kMinBoxThickness;
    // The size follows when the sub-mesh is added as a child below.
    pSub->iEntity3D::GetBoundingVolume()->SetLocalMinMax(vMin, vMax, false);
  }

  cSkeleton* pSkeleton = apMesh->GetSkeleton();
  if (pSkeleton) {
    mpBoneStateRoot = new cNode3D("BoneStateRoot", false);
    AddNodeChild(mpBoneStateRoot);
    const int lBoneNum = pSkeleton->GetBoneNum();
    for (int i = 0; i < lBoneNum; ++i) {
      cBone* pBone = pSkeleton->GetBoneByIndex(i);
      auto* pState = new cBoneState(pBone->GetName(), false);
      pState->SetMatrix(pBone->GetLocalTransform(), true);
      mvBoneStates.push_back(pState);
      // With two bones of one name, emplace keeps the first index, so lookups by name find the
      // first.
      StateNames().m_mapBoneStateIndices.emplace(pBone->GetName(), i);
    }
    // Parents are linked in a second pass because they are looked up by name, which works once the
    // bones above are registered. A bone with no parent hangs under the root node.
    for (int i = 0; i < lBoneNum; ++i) {
      cBone* pParentBone = pSkeleton->GetBoneByIndex(i)->GetParent();
      cBoneState* pParentState = pParentBone ? GetBoneStateFromName(pParentBone->GetName()) : nullptr;
      mvBoneStates[i]->SetParent(pParentState ? static_cast<cNode3D*>(pParentState) : mpBoneStateRoot);
    }
    mvBoneMatrices.resize(lBoneNum);
    // Two quaternions for each bone: rotation first, then the dual part that carries the
    // translation.
    mvBoneDualQuaternions.resize(static_cast<size_t>(lBoneNum) * 2);
    for (int i = 0; i < lBoneNum; ++i) mvBoneStates[i]->SetMatrix(pSkeleton->GetBoneByIndex(i)->GetLocalTransform(), true);
    // These states have no parents; they hold the second pose when UpdateAnimation blends a
    // ragdoll with the animation.
    for (cBoneState* pState : mvBoneStates) mvTempBoneStates.push_back(new cBoneState(pState->GetName(), false));
    for (cSubMeshEntity* pSub : mvSubMeshEntities) AddChild(pSub);
  } else {
    // Without a skeleton, a mesh node with the sub-mesh's name gives its placement. A mesh that
    // has no nodes is normal and logs nothing; one that has nodes but lacks this name logs an
    // error, and the sub-mesh goes directly on the entity.
    const bool bHasNodes = apMesh->GetNodeNum() > 0;
    for (cSubMeshEntity* pSub : mvSubMeshEntities) {
      cNode3D* pNode = nullptr;
      if (bHasNodes) {
        const tString& sSubName = pSub->GetSubMesh()->GetName();
        pNode = apMesh->GetNodeByName(sSubName);
        if (pNode == nullptr)
          Error(kMeshLogLabel, "Cannot find node '%s' in mesh '%s'\n", sSubName.c_str(), apMesh->GetName().c_str());
      }
      if (pNode)
        AddChildAt(pSub, pNode->GetWorldMatrix());
      else
        AddChild(pSub);
    }
  }
  mbPlacingSubMeshes = false;

  for (int i = 0; i < apMesh->GetAnimationNum(); ++i) {
    cAnimation* pAnimation = apMesh->GetAnimation(i);
    auto* pState = new cAnimationState(pAnimation, pAnimation->GetAnimationName(), nullptr);
    mvAnimationStates.push_back(pState);
    StateNames().m_mapAnimationStateIndices.emplace(pState->GetName(), i);
  }
  // An animated or skinned mesh needs its whole transform chain brought up to date, a plain one
  // just its bounds. With no sub-meshes there is nothing to bound.
  if (!mvAnimationStates.empty() || pSkeleton)
    UpdateWorldTransform(true);
  else if (!mvSubMeshEntities.empty())
    UpdateBoundingVolumeTransform();
  SortAnimationStatesByLayer();
}

cMeshEntity::~cMeshEntity() {
  for (cSubMeshEntity* pSub : mvSubMeshEntities) {
    // Unhooked from its parent first, so that the parent keeps no pointer to memory the pool takes
    // back.
    if (pSub->GetEntityParent()) pSub->GetEntityParent()->RemoveChild(pSub);
    cMemoryManager::PoolFree(pSub, kSubMeshCategory, kSubMeshSubId);
  }
  mvSubMeshEntities.clear();
  // Sockets hang under bone states, so they go first.
  ClearSockets();
  delete mpBoneStateRoot;
  mpBoneStateRoot = nullptr;
  if (mpMeshManager) mpMeshManager->Destroy(mpMesh);
  // Children go before their parents, so no state outlives the node it hangs under.
  for (auto it = mvNodeStates.rbegin(); it != mvNodeStates.rend(); ++it) delete *it;
  for (auto it = mvBoneStates.rbegin(); it != mvBoneStates.rend(); ++it) delete *it;
  for (cBoneState* pState : mvTempBoneStates) delete pState;
  for (cAnimationState* pState : mvAnimationStates) delete pState;
  delete mpActorAnimController;
}

bool cMeshEntity::HasSkeleton() const { return mpMesh->GetSkeleton() != nullptr; }

//------------------------------------------------------------------------------------------------
// Lookups
//------------------------------------------------------------------------------------------------

cSubMeshEntity* cMeshEntity::GetSubMeshEntity(unsigned int alIdx) const {
  // The index is unsigned, so a caller's -1 arrives as a huge number and also gives null.
  return alIdx < mvSubMeshEntities.size() ? mvSubMeshEntities[alIdx] : nullptr;
}

cSubMeshEntity* cMeshEntity::GetSubMeshEntityName(const tString& asName) const {
  // A mesh has a handful of sub-meshes: a walk costs less than a map built for every entity.
  // Of sub-meshes sharing a name, the first answers.
  for (cSubMeshEntity* pSub : mvSubMeshEntities)
    if (pSub->GetSubMesh()->GetName() == asName) return pSub;
  return nullptr;
}

// Compares the entity's name, not the sub-mesh's as GetSubMeshEntityName does. For entity "door"
// and sub-mesh "handle" this one finds "door_handle" and the other finds "handle".
int cMeshEntity::GetSubMeshEntityIndex(const tString& asName) const {
  for (size_t i = 0; i < mvSubMeshEntities.size(); ++i)
    if (mvSubMeshEntities[i]->GetName() == asName) return static_cast<int>(i);
  return -1;
}

// The maps are created by the first name registered. An entity without named states keeps a null
// pointer, which FindStateIndex answers with -1.
cMeshEntity::cStateNames& cMeshEntity::StateNames() {
  if (mpStateNames == nullptr) mpStateNames = std::make_unique<cStateNames>();
  return *mpStateNames;
}

// The pointer to member chooses which of the name maps is searched, so bones and nodes share one
// lookup.
int cMeshEntity::FindStateIndex(std::map<tString, int> cStateNames::*apMap, const tString& asName) const {
  if (mpStateNames == nullptr) return -1;
  const std::map<tString, int>& mapNames = (*mpStateNames).*apMap;
  auto it = mapNames.find(asName);
  return it == mapNames.end() ? -1 : it->second;
}

int cMeshEntity::GetBoneStateIndex(const tString& asName) const {
  return FindStateIndex(&cStateNames::m_mapBoneStateIndices, asName);
}

cBoneState* cMeshEntity::GetBoneStateFromName(const tString& asName) const {
  const int lIdx = GetBoneStateIndex(asName);
  return lIdx >= 0 && lIdx < GetBoneStateNum() ? mvBoneStates[lIdx] : nullptr;
}

// Walks the list; a pointer that belongs to another entity gives -1.
int cMeshEntity::GetBoneStateIndexFromPtr(cBoneState* apBoneState) const {
  auto it = std::find(mvBoneStates.begin(), mvBoneStates.end(), apBoneState);
  return it == mvBoneStates.end() ? -1 : static_cast<int>(it - mvBoneStates.begin());
}

int cMeshEntity::GetNodeStateIndex(const tString& asName) const {
  return FindStateIndex(&cStateNames::m_mapNodeStateIndices, asName);
}

cBoneState* cMeshEntity::GetNodeStateFromName(const tString& asName) const {
  const int lIdx = GetNodeStateIndex(asName);
  return lIdx >= 0 && lIdx < GetNodeStateNum() ? mvNodeStates[lIdx] : nullptr;
}

//------------------------------------------------------------------------------------------------
// Values passed to the sub-mesh entities
//------------------------------------------------------------------------------------------------

void cMeshEntity::SetVisible(bool abVisible) {
  // The early return means a sub-mesh that was given its own visibility keeps it when the entity
  // is set to the value it already has. The other setters that compare first behave the same way.
  if (abVisible == mbIsVisible) return;
  mbIsVisible = abVisible;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetVisible(abVisible);
}

void cMeshEntity::SetStatic(bool abX) {
  if (abX == mbStatic) return;
  mbStatic = abX;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetStatic(abX);
}

// The entity keeps no copy of this value, so it is passed on every time, as are the two culling
// settings and the render flags below.
void cMeshEntity::SetIsOccluder(bool abX) {
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetIsOccluder(abX);
}

void cMeshEntity::SetCulledByDistance(bool abX) {
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetCulledByDistance(abX);
}

void cMeshEntity::SetCulledByFog(bool abX) {
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetCulledByFog(abX);
}

void cMeshEntity::SetRenderFlagBit(int alFlagBit, bool abSet) {
  // Through each sub-mesh's own setter, so that the container holding it marks its node.
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetRenderFlagBit(alFlagBit, abSet);
}

void cMeshEntity::SetDiffuseColorMul(const cColor& aColor) {
  if (aColor == mDiffuseColorMul) return;
  mDiffuseColorMul = aColor;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetDiffuseColorMul(aColor);
}

void cMeshEntity::SetIlluminationColor(const cColor& aColor) {
  if (aColor == mIlluminationColor) return;
  mIlluminationColor = aColor;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetIlluminationColor(aColor);
}

void cMeshEntity::SetCoverageAmount(float afX) {
  if (afX == mfCoverageAmount) return;
  mfCoverageAmount = afX;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetCoverageAmount(afX);
}

void cMeshEntity::SetLiquidAmount(float afX) {
  // Negative amounts become 0, which keeps -1 free as the mark for the automatic amount.
  const float fAmount = std::max(afX, 0.0f);
  if (fAmount == mfLiquidAmount) return;
  mfLiquidAmount = fAmount;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetLiquidAmount(fAmount);
}

void cMeshEntity::UseAutomaticLiquidAmount() {
  if (mfLiquidAmount == -1) return;
  mfLiquidAmount = -1;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->UseAutomaticLiquidAmount();
}

//------------------------------------------------------------------------------------------------
// Update and sleeping
//------------------------------------------------------------------------------------------------

bool cMeshEntity::AnySubMeshDrawnThisFrame() const {
  // An entity outside a world, or in one without a scene, counts as not drawn.
  cScene* pScene = mpWorld ? mpWorld->GetScene() : nullptr;
  if (pScene == nullptr) return false;
  const int lFrame = static_cast<int>(pScene->GetRenderedFrameCount());
  for (cSubMeshEntity* pSub : mvSubMeshEntities)
    if (pSub->GetRenderFrameCount() == lFrame) return true;
  return false;
}

bool cMeshEntity::AnyAnimationStateActive() const {
  for (cAnimationState* pState : mvAnimationStates)
    if (pState->IsActive()) return true;
  return false;
}

// Decides what the rest of the step has to do; the pose itself is left to UpdateAnimation.
void cMeshEntity::UpdateLogic(float afTimeStep) {
  if (mbStatic || !mbAnimationEnabled) return;
  if (!mbSocketsCreated) CreateBoneSockets();
  if (mpActorAnimController) mpActorAnimController->Update(afTimeStep);
  UpdateSkeletonPhysicsLogic(afTimeStep);
  // A ragdoll that is awake keeps the step going even without animations. With neither, nothing
  // below has work.
  if ((!mbSkeletonPhysics || mlSkeletonPhysicsSleepCount >= 3) && mvAnimationStates.empty()) return;

  bool bActive = false;
  bool bLayerChanged = false;
  for (cAnimationState* pState : mvAnimationStates) {
    if (!pState->IsActive()) continue;
    bActive = true;
    // The mark is taken off as it is read, so one change leads to one sort. An inactive state
    // keeps its mark until it is active again.
    if (pState->HasLayerChanged()) {
      pState->SetLayerChanged(false);
      bLayerChanged = true;
    }
  }
  if (bLayerChanged) SortAnimationStatesByLayer();

  mbAnimationUpdatePending = false;
  // An entity that is not drawn skips its pose unless it is forced, was changed, or has a ragdoll
  // at sleep count 1 or 2, about to settle. A mesh without a skeleton also needs an active
  // animation.
  const bool bWanted = AnySubMeshDrawnThisFrame() || mbForceAnimationUpdate || mbPoseChanged ||
                       (mbSkeletonPhysics && (mlSkeletonPhysicsSleepCount == 1 || mlSkeletonPhysicsSleepCount == 2));
  if (bWanted && (HasSkeleton() || bActive)) mbAnimationUpdatePending = true;
}

// The time step is unused here because PostUpdateLogic advances the animations, after this pose
// has been built from their present positions.
void cMeshEntity::UpdateAnimation(float afTimeStep) {
  (void)afTimeStep;
  mbAnimationUpdatePending = false;
  if (!mbAnimationEnabled) return;
  const bool bAnimating = AnyAnimationStateActive();
  if (HasSkeleton()) {
    // A fading ragdoll counts as settled, yet its pose must go on being blended out.
    const bool bSettled = mlSkeletonPhysicsSleepCount >= 3 && !mbSkeletonPhysicsFading;
    const bool bIdle = !bAnimating && mbGraphicsUpdated;
    // The bones go back to the bind pose unless nothing is playing, the graphics are up to date
    // and any ragdoll has settled without fading. In that case they keep the matrices they have.
    if (!(bIdle && (!mbSkeletonPhysics || bSettled))) {
      cSkeleton* pSkeleton = mpMesh->GetSkeleton();
      // At weight 1 the ragdoll has the pose to itself and the temporary states are not needed.
      const bool bBlend = mbSkeletonPhysics && mfSkeletonPhysicsWeight != 1;
      for (int i = 0; i < GetBoneStateNum(); ++i) {
        if (!mvBoneStates[i]->IsActive()) continue;
        // Each new pose starts from the bind pose, so last frame's result does not leak into this
        // one. Inactive bones keep their matrices.
        const cMatrixf& mtxBind = pSkeleton->GetBoneByIndex(i)->GetLocalTransform();
        mvBoneStates[i]->SetMatrix(mtxBind, false);
        if (bBlend) mvTempBoneStates[i]->SetMatrix(mtxBind, false);
      }
    }
    // A settled ragdoll is still copied once after ResetGraphicsUpdated; raising the flag stops it
    // from repeating.
    if (mbSkeletonPhysics && (!bSettled || !mbGraphicsUpdated)) {
      mbGraphicsUpdated = true;
      for (cNode3D* pChild : mpBoneStateRoot->GetChildren()) CopyBodiesToBones(mpBoneStateRoot->GetWorldMatrix(), pChild);
      // While fading, the animation pose takes over from the ragdoll pose.
      if (mfSkeletonPhysicsWeight != 1)
        for (int i = 0; i < GetBoneStateNum(); ++i)
          mvBoneStates[i]->SetMatrix(cMath::MatrixSlerp(mfSkeletonPhysicsWeight, mvTempBoneStates[i]->GetLocalMatrix(),
                                                        mvBoneStates[i]->GetLocalMatrix(), true),
                                     false);
    }
    ApplyAnimationsToBoneStates();
  } else if (bAnimating) {
    for (cBoneState* pState : mvNodeStates)
      if (pState->IsActive()) pState->SetMatrix(cMatrixf_Identity, true);
    // Tells PostUpdateLogic to put the mesh's own node matrices back when the last animation has
    // stopped.
    mbResetNodeStates = true;
    ApplyAnimationsToNodeStates();
  }
}

// Finishes the pose in a fixed order: local matrices, world transforms, then whatever depends on
// them. Software skinning keeps the first part running even with no animation or awake ragdoll.
void cMeshEntity::PostUpdateLogic(float afTimeStep) {
  if (!mbAnimationEnabled) return;
  const bool bPhysicsAwake = mbSkeletonPhysics && mlSkeletonPhysicsSleepCount < 3;
  if (bPhysicsAwake || !mvAnimationStates.empty() || mbSoftwareSkinning) {
    const bool bActive = AnyAnimationStateActive();
    if (AnySubMeshDrawnThisFrame() || mbForceAnimationUpdate || mbPoseChanged) {
      if (HasSkeleton()) {
        for (cBoneState* pState : mvBoneStates)
          if (pState->IsActive()) pState->UpdateMatrixWithAnimTransforms();
        // Runs when the bones' local matrices are complete, because a world transform depends on
        // the parents above it.
        mpBoneStateRoot->ForceWorldTransformUpdate();
        // Colliders follow the bones only while no ragdoll runs; with one, the bodies drive the
        // bones instead.
        if (mbSkeletonColliders && !mbSkeletonPhysics) MoveCollidersToBones();
        if (bActive || !mbGraphicsUpdated || bPhysicsAwake)
          for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->UpdateWorldTransform(true);
        // Makes the next UpdateBoneMatrices call compute again even if the entity itself has not
        // moved.
        mbUpdateBoneMatrices = true;
      } else if (bActive) {
        // Two loops, so that the local matrices are finished before any world transform is derived
        // from them.
        for (cBoneState* pState : mvNodeStates)
          if (pState->IsActive()) pState->UpdateMatrixWithAnimTransforms();
        for (cBoneState* pState : mvNodeStates)
          if (pState->IsActive()) pState->ForceWorldTransformUpdate();
      } else if (mbResetNodeStates) {
        // Runs once after the last animation stops: each active node state returns to its mesh
        // node's matrix and the flag is lowered.
        for (int i = 0; i < GetNodeStateNum(); ++i)
          if (mvNodeStates[i]->IsActive()) mvNodeStates[i]->SetMatrix(mpMesh->GetNode(i)->GetLocalMatrix(), true);
        mbResetNodeStates = false;
      }
    }
  }

  if (mvAnimationStates.empty()) {
    // With no animation, the bounds can change through an awake ragdoll, whose bones move without
    // the entity moving.
    if (HasSkeleton() && bPhysicsAwake) UpdateWorldTransform(true);
  } else {
    for (cAnimationState* pState : mvAnimationStates) {
      // Kept to spot the step into another quarter second: 1.20 and 1.26 give 4 and 5, so the
      // volume is updated, while 1.26 and 1.30 both give 5.
      const float fT0 = pState->GetTimePosition();
      pState->Update(afTimeStep);
      const float fT1 = pState->GetTimePosition();
      // The volume moves on to the next quarter-second box.
      if (static_cast<int>(fT0 * 4) != static_cast<int>(fT1 * 4)) UpdateWorldTransform(true);
      if (!pState->IsActive() || pState->IsPaused()) continue;
      const float fPrev = pState->GetPreviousTimePosition();
      for (int i = 0; i < pState->GetEventNum(); ++i) {
        const cAnimationEvent& event = *pState->GetEvent(i);
        // The start of the window counts and the end does not. An event exactly at the new
        // position waits for the step that starts there, so it does not fire twice.
        if (event.mfTime >= fPrev && event.mfTime < fT1) FireAnimationEvent(event);
      }
    }
  }

  if (mbPoseChanged) {
    UpdateWorldTransform(true);
    // Lowered only now, since UpdateLogic and the pose code above read it to do their work for an
    // entity that is not drawn.
    mbPoseChanged = false;
  }

  if (!mvProcAnimationEntities.empty()) {
    // The entries are reset once, then the procedural animations write into the same list in turn,
    // and the combined result is applied once at the end.
    for (cProcAnimationEntity& entity : mvProcAnimationEntities) entity.Reset();
    for (const std::unique_ptr<cProcAnimation>& pAnim : mvProcAnimations)
      pAnim->Update(afTimeStep, mvProcAnimationEntities);
    for (cProcAnimationEntity& entity : mvProcAnimationEntities) entity.Apply();
  }
}

// The order of the tests matters: disabled sleep outranks everything, and an entity that is
// inactive, static or not animated may sleep whatever its ragdoll or animations are doing.
bool cMeshEntity::CanSleep() const {
  if (mbDisableSleep) return false;
  if (mbIsAsleep || !mbIsActive || mbStatic || !mbAnimationEnabled) return true;
  // A fading ragdoll keeps the entity awake even at sleep count 3, because its pose is still
  // changing.
  if (mbPoseChanged || (mbSkeletonPhysics && (mlSkeletonPhysicsSleepCount < 3 || mbSkeletonPhysicsFading)))
    return false;
  if (AnyAnimationStateActive()) return false;
  // The controller is only updated from this entity's step: asleep, speech and gestures would freeze.
  if (mpActorAnimController && mpActorAnimController->HasWork()) return false;
  for (const std::unique_ptr<cProcAnimation>& pAnim : mvProcAnimations)
    if (pAnim->IsActive()) return false;
  return true;
}

void cMeshEntity::WakeUp() {
  // The flag keeps an entity that is already awake from being added to the world's list again.
  // Without a world it stays marked as asleep.
  if (mbIsAsleep && !mbStatic && mpWorld) {
    mbIsAsleep = false;
    mpWorld->AddAwakeMeshEntity(this);
  }
  // Reset even for an entity that was awake, so its ragdoll has to settle from the start.
  mlSkeletonPhysicsSleepCount = 0;
}

void cMeshEntity::SetDisableSleep(bool abX) {
  mbDisableSleep = abX;
  if (abX) WakeUp();
}

// Requests a fresh pose: the raised flag gets it built even when the entity is not drawn, and
// holds off sleep until PostUpdateLogic has lowered it.
void cMeshEntity::ResetGraphicsUpdated() {
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetGraphicsUpdated(false);
  mbGraphicsUpdated = false;
  mbPoseChanged = true;
  WakeUp();
}

void cMeshEntity::OnSetActive(bool abActive) {
  (void)abActive;
  // Turning on and turning off take the same path. An entity just turned off is listed as awake
  // too, and CanSleep then lets it go because it is inactive. A static one, or one without a
  // world, stays marked as asleep.
  mbIsAsleep = true;
  if (!mbStatic && mpWorld) {
    mbIsAsleep = false;
    mpWorld->AddAwakeMeshEntity(this);
  }
  mlSkeletonPhysicsSleepCount = 0;
}

//------------------------------------------------------------------------------------------------
// Skinning
//------------------------------------------------------------------------------------------------

void cMeshEntity::UpdateBoneMatrices() {
  // Nothing to do while neither the pose nor the entity's transform has changed since the last
  // call.
  if (!mbUpdateBoneMatrices && mlTransformUpdateCount == mlBoneMatrixTransformCount) return;
  mlBoneMatrixTransformCount = mlTransformUpdateCount;
  mbUpdateBoneMatrices = false;
  cSkeleton* pSkeleton = mpMesh->GetSkeleton();
  if (pSkeleton == nullptr) return;
  // The inverse is kept with its own count, so a new pose on an entity that stands still does not
  // invert the matrix again.
  if (mlInvWorldMatrixTransformCount != mlTransformUpdateCount) {
    mlInvWorldMatrixTransformCount = mlTransformUpdateCount;
    m_mtxInvWorldMatrix = cMath::MatrixInverse(m_mtxWorldTransform);
  }
  // Bounded by both counts, as each index reads a bone state and a skeleton bone.
  const int lBoneNum = std::min(pSkeleton->GetBoneNum(), GetBoneStateNum());
  for (int i = 0; i < lBoneNum; ++i) {
    // Read from right to left: from the bind pose into the bone's space, out to the bone's present
    // world position, then back into the entity's space. A bone still in its bind pose gives the
    // identity.
    const cMatrixf mtxBone = cMath::MatrixMul(
        m_mtxInvWorldMatrix,
        cMath::MatrixMul(mvBoneStates[i]->GetWorldMatrix(), pSkeleton->GetBoneByIndex(i)->GetInvWorldTransform()));
    mvBoneMatrices[i] = mtxBone;

    // The matrix once more as a dual quaternion, which holds rotation and translation but no
    // scale. Bone 3 uses entries 6 and 7.
    cQuaternion q;
    q.FromRotationMatrix(mtxBone);
    const cVector3f t = mtxBone.GetTranslation();
    mvBoneDualQuaternions[2 * i] = q;
    cQuaternion& d = mvBoneDualQuaternions[2 * i + 1];
    // The dual part is half the product of the translation, taken as a quaternion with w = 0, and
    // the rotation. Without rotation, a translation of (2, 0, 0) gives (1, 0, 0) with w = 0.
    d.v.x = 0.5f * (t.x * q.w + t.y * q.v.z - t.z * q.v.y);
    d.v.y = 0.5f * (t.y * q.w + t.z * q.v.x - t.x * q.v.z);
    d.v.z = 0.5f * (t.z * q.w + t.x * q.v.y - t.y * q.v.x);
    d.w = -0.5f * (t.x * q.v.x + t.y * q.v.y + t.z * q.v.z);
  }
}

void cMeshEntity::InvalidateBoneMatrices() {
  if (HasSkeleton()) mbUpdateBoneMatrices = true;
  UpdateWorldTransform(true);
}

void cMeshEntity::SetSoftwareSkinning(bool abX) {
  // Ignored for a mesh without a skeleton, whose sub-meshes have no bones to skin with.
  if (!HasSkeleton()) return;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) pSub->SetSoftwareSkinning(abX);
  mbSoftwareSkinning = abX;
}

//------------------------------------------------------------------------------------------------
// Bounds
//------------------------------------------------------------------------------------------------

void cMeshEntity::UpdateBoundingVolume() {
  // Sources in order for a skinned mesh: boxes of the active animations, then spheres around the
  // bones, then the sub-meshes' own bounds if there are no bone states. Other meshes join the
  // volumes of their sub-mesh entities.
  if (mvSubMeshEntities.empty()) return;
  if (HasSkeleton()) {
    if (!mvBoneStates.empty()) {
      bool bHasBox = false;
      cVector3f vMin(0, 0, 0), vMax(0, 0, 0);
      for (cAnimationState* pState : mvAnimationStates) {
        if (!pState->IsActive()) continue;
        cVector3f vStateMin, vStateMax;
        if (!pState->GetBoundingBoxAtTime(pState->GetTimePosition(), vStateMin, vStateMax)) continue;
        // The first box replaces the zeros; merging with them would stretch the volume to the
        // origin. Later boxes widen it, so blended animations are covered together.
        vMin = bHasBox ? cMath::Vector3Min(vMin, vStateMin) : vStateMin;
        vMax = bHasBox ? cMath::Vector3Max(vMax, vStateMax) : vStateMax;
        bHasBox = true;
      }
      if (bHasBox) {
        // Animation boxes are local to the entity, so the volume takes the entity's transform
        // along with them.
        mpBoundingVolume->SetTransform(m_mtxWorldTransform, false);
        mpBoundingVolume->SetLocalMinMax(vMin, vMax, false);
        return;
      }
      // Starts inside out, so the first bone sets both ends.
      vMin = cVector3f(10000, 10000, 10000);
      vMax = cVector3f(-10000, -10000, -10000);
      bool bAnyBone = false;
      for (int i = 0; i < GetBoneStateNum(); ++i) {
        const float fRadius = mpMesh->GetBoneBoundingRadius(i);
        // Bones without a positive radius add nothing; written this way round, the test also skips
        // a NaN.
        if (!(fRadius > 0)) continue;
        const cVector3f vPos = mvBoneStates[i]->GetWorldPosition();
        // A bone at height 2 with radius 0.5 covers 1.5 to 2.5.
        vMin = cMath::Vector3Min(vMin, vPos - cVector3f(fRadius, fRadius, fRadius));
        vMax = cMath::Vector3Max(vMax, vPos + cVector3f(fRadius, fRadius, fRadius));
        bAnyBone = true;
      }
      // No bone gave a sphere: a point box at the entity rather than an inverted one.
      if (!bAnyBone) vMin = vMax = GetWorldPosition();
      // Bone positions are already in world space, hence the identity.
      mpBoundingVolume->SetTransform(cMatrixf_Identity, false);
      mpBoundingVolume->SetLocalMinMax(vMin, vMax, false);
    } else {
      cVector3f vMin = mvSubMeshEntities[0]->GetSubMesh()->GetBoundingMin();
      cVector3f vMax = mvSubMeshEntities[0]->GetSubMesh()->GetBoundingMax();
      for (cSubMeshEntity* pSub : mvSubMeshEntities) {
        vMin = cMath::Vector3Min(vMin, pSub->GetSubMesh()->GetBoundingMin());
        vMax = cMath::Vector3Max(vMax, pSub->GetSubMesh()->GetBoundingMax());
      }
      mpBoundingVolume->SetLocalMinMax(vMin, vMax, false);
    }
    return;
  }

  cVector3f vMin, vMax;
  bool bFirst = true;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) {
    // A moving sub-mesh asks for this before its own volume has followed it.
    cBoundingVolume* pVolume = pSub->GetBoundingVolume();
    // Brings the sub-mesh's volume to its present world matrix before its bounds are read.
    pVolume->SetTransform(pSub->GetWorldMatrix(), true);
    // The first volume supplies the starting bounds, so no arbitrary point is included.
    if (bFirst) {
      vMin = pVolume->GetMin();
      vMax = pVolume->GetMax();
      bFirst = false;
    }
    vMin = cMath::Vector3Min(vMin, pVolume->GetMin());
    vMax = cMath::Vector3Max(vMax, pVolume->GetMax());
  }
  mpBoundingVolume->SetLocalMinMax(vMin, vMax, false);
}

}  // namespace vyke
