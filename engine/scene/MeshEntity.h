#pragma once

// cMeshEntity: a mesh placed in a world. It draws through one sub-mesh entity per sub-mesh and
// keeps the per-instance state of the mesh: bone states with their skinning matrices and dual
// quaternions (skinned meshes), node states (node-animated meshes), animation states and
// procedural animations. Owned by its world (which runs its per-step update and puts it to
// sleep when idle); it owns its sub-mesh entities and states and holds one user of its mesh.
// UpdateAnimation may run on a worker thread and touches only this entity's own states; every
// other operation runs on the main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Entity3D.h"
#include "engine/scene/ProcAnimation.h"
#include "engine/system/Color.h"

namespace vyke {

class cActorAnimController;
class cAnimation;
class cAnimationEvent;
class cAnimationManager;
class cAnimationState;
class cBoneState;
class iCollideShape;
class iPhysicsWorld;
class cMaterialManager;
class cMesh;
class cMeshManager;
class cSubMeshEntity;
class cWorld;

class cMeshEntity : public iEntity3D {
 public:
  cMeshEntity(const tString& asName, cMesh* apMesh, cMaterialManager* apMaterialManager, cMeshManager* apMeshManager,
              cAnimationManager* apAnimationManager);
  // Frees the sub-mesh entities and states and gives the mesh back to its manager.
  ~cMeshEntity() override;

  eEntityType GetEntityType() const override { return eEntityType_MeshEntity; }
  tString GetScriptableClassName() const override { return "cMeshEntity"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Restores into the states that exist, so the entity must come from the same mesh and file.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  bool IsStatic() const override { return mbStatic; }
  void UpdateBoundingVolume() override;
  // A sub-mesh entity moved: the volume follows, except where it is computed once after all
  // sub-meshes stand: while the constructor places them and while this entity's own move
  // carries them.
  void OnSubMeshEntityMoved() {
    if (!mbPlacingSubMeshes && !mbUpdatingChildren) UpdateBoundingVolumeTransform();
  }

  // ---- Parts and lookups ----
  cMesh* GetMesh() const { return mpMesh; }
  cSubMeshEntity* GetSubMeshEntity(unsigned int alIdx) const;
  int GetSubMeshEntityNum() const { return static_cast<int>(mvSubMeshEntities.size()); }
  // By the name of the sub-mesh.
  cSubMeshEntity* GetSubMeshEntityName(const tString& asName) const;
  // By the sub-mesh entity's own name.
  int GetSubMeshEntityIndex(const tString& asName) const;

  cNode3D* GetBoneStateRoot() const { return mpBoneStateRoot; }
  cBoneState* GetBoneState(int alIndex) const { return mvBoneStates[alIndex]; }
  int GetBoneStateNum() const { return static_cast<int>(mvBoneStates.size()); }
  int GetBoneStateIndex(const tString& asName) const;
  cBoneState* GetBoneStateFromName(const tString& asName) const;
  int GetBoneStateIndexFromPtr(cBoneState* apBoneState) const;

  cBoneState* GetNodeState(int alIndex) const { return mvNodeStates[alIndex]; }
  int GetNodeStateNum() const { return static_cast<int>(mvNodeStates.size()); }
  int GetNodeStateIndex(const tString& asName) const;
  cBoneState* GetNodeStateFromName(const tString& asName) const;

  // ---- Values passed to every sub-mesh entity ----
  void SetVisible(bool abVisible);
  bool IsVisible() const { return mbIsVisible; }
  void SetStatic(bool abX);
  void SetIsOccluder(bool abX);
  void SetCulledByDistance(bool abX);
  void SetCulledByFog(bool abX);
  void SetRenderFlagBit(int alFlagBit, bool abSet);
  int GetRenderFlags() const { return mlRenderFlags; }
  void SetDiffuseColorMul(const cColor& aColor);
  const cColor& GetDiffuseColorMul() const { return mDiffuseColorMul; }
  void SetIlluminationColor(const cColor& aColor);
  const cColor& GetIlluminationColor() const { return mIlluminationColor; }
  void SetCoverageAmount(float afX);
  float GetCoverageAmount() const { return mfCoverageAmount; }
  void SetLiquidAmount(float afX);
  float GetLiquidAmount() const { return mfLiquidAmount; }
  void UseAutomaticLiquidAmount();

  // ---- World, update and sleeping ----
  void SetWorld(cWorld* apWorld) { mpWorld = apWorld; }
  cWorld* GetWorld() const { return mpWorld; }
  void UpdateLogic(float afTimeStep) override;
  // May run on a worker thread.
  void UpdateAnimation(float afTimeStep);
  void PostUpdateLogic(float afTimeStep);
  bool IsAnimationUpdatePending() const { return mbAnimationUpdatePending; }
  bool CanSleep() const;
  // The world marks the entity asleep when it leaves the awake set.
  void MarkAsleep() { mbIsAsleep = true; }
  bool IsAsleep() const { return mbIsAsleep; }
  bool IsAwake() const { return !mbIsAsleep; }
  // A dynamic entity in a world enters its world's awake set.
  void WakeUp();
  void SetDisableSleep(bool abX);
  bool GetDisableSleep() const { return mbDisableSleep; }
  void SetForceAnimationUpdate(bool abX) { mbForceAnimationUpdate = abX; }
  bool GetForceAnimationUpdate() const { return mbForceAnimationUpdate; }
  void ResetGraphicsUpdated();
  bool GetAnimationEnabled() const { return mbAnimationEnabled; }
  int GetSkeletonPhysicsSleepCount() const { return mlSkeletonPhysicsSleepCount; }

  // ---- Skeleton physics: bones follow their ragdoll bodies, colliders follow the bones ----
  void SetSkeletonPhysicsActive(bool abX);
  bool GetSkeletonPhysicsActive() const { return mbSkeletonPhysics; }
  void SetSkeletonPhysicsWeight(float afX) { mfSkeletonPhysicsWeight = afX; }
  float GetSkeletonPhysicsWeight() const { return mfSkeletonPhysicsWeight; }
  // Lets the animation take the bones back over afTime seconds, then switches physics off.
  void FadeSkeletonPhysicsWeight(float afTime);
  void SetSkeletonPhysicsCanSleep(bool abX) { mbSkeletonPhysicsCanSleep = abX; }
  bool GetSkeletonPhysicsCanSleep() const { return mbSkeletonPhysicsCanSleep; }
  void SetSkeletonCollidersActive(bool abX);
  bool GetSkeletonCollidersActive() const { return mbSkeletonColliders; }
  void AlignBodiesToSkeleton(bool abCalculateSpeed);
  // The skeleton root's position with its turn about y; identity without bones.
  cMatrixf CalculateTransformFromSkeleton(cVector3f* apPosition = nullptr, cVector3f* apAngles = nullptr);
  // Tests each bone collider against the shape; without lists it stops at the first contact.
  bool CheckColliderShapeCollision(iPhysicsWorld* apWorld, iCollideShape* apShape, const cMatrixf& a_mtxShape,
                                   std::vector<cVector3f>* avPosList = nullptr,
                                   std::vector<int>* avBoneIndexList = nullptr);

  // ---- Skinning ----
  // Recomputes the skinning matrices and dual quaternions when the transform or the bones changed.
  void UpdateBoneMatrices();
  void InvalidateBoneMatrices();
  void SetSoftwareSkinning(bool abX);
  bool GetSoftwareSkinning() const { return mbSoftwareSkinning; }
  // One matrix per bone: bind-pose mesh space to the entity's local space.
  const std::vector<cMatrixf>& GetBoneMatrices() const { return mvBoneMatrices; }
  // Two per bone: the rotation, then the dual part.
  const std::vector<cQuaternion>& GetBoneDualQuaternions() const { return mvBoneDualQuaternions; }

  // ---- Animation playback ----
  cAnimationState* GetAnimationState(int alIndex) const { return mvAnimationStates[alIndex]; }
  int GetAnimationStateNum() const { return static_cast<int>(mvAnimationStates.size()); }
  int GetAnimationStateIndex(const tString& asName) const;
  cAnimationState* GetAnimationStateFromName(const tString& asName) const;
  void Play(int alIndex, bool abLoop, bool bStopPrev);
  void PlayName(const tString& asName, bool abLoop, bool bStopPrev);
  void Stop();
  void PlayFadeTo(int alIndex, bool abLoop, float afTime);
  void PlayFadeToName(const tString& asName, bool abLoop, float afTime);
  bool AnimationIsOver(const tString& asName) const;
  void SetNormalizeAnimationWeights(bool abX) { mbNormalizeAnimationWeights = abX; }
  bool GetNormalizeAnimationWeights() const { return mbNormalizeAnimationWeights; }
  // A state of an animation from another file; the state gives the animation back to the manager.
  cAnimationState* AddAnimation(cAnimation* apAnimation, const tString& asName, float afSpeed);
  const std::vector<cAnimationState*>& GetAnimationStatesByLayer() const { return mvAnimationStatesByLayer; }

  // ---- Sockets and animation events ----
  // A named node under a bone that keeps avLocalTransform's offset at unit scale; null, logged,
  // when the bone is missing, and null when the name is taken or there is no skeleton.
  cNode3D* AddSocket(const tString& asName, const tString& asAttachedBoneName, const cMatrixf& a_mtxLocalTransform,
                     bool abRescale = true);
  cNode3D* GetSocket(const tString& asName) const;
  int GetSocketNum() const { return static_cast<int>(mvSockets.size()); }
  cNode3D* GetSocketFromIndex(int alIdx) const { return mvSockets[alIdx]; }
  // The "socket_" bones are not turned into sockets again afterwards.
  void ClearSockets();
  // Plays the event's sound or starts its particle system in the world, hung on its socket.
  void FireAnimationEvent(const cAnimationEvent& aEvent);
  void AttachToEventSocket(const tString& asSocketName, iEntity3D* apEntity);

  // Made at the first request; updated from the logic step.
  cActorAnimController* GetActorAnimController();

  // ---- Procedural animation ----
  // The reference holds until the next procedural animation is created.
  cProcAnimation& CreateProcAnimation(const tString& asName);
  cProcAnimation* GetProcAnimation(int alIdx) { return mvProcAnimations[alIdx].get(); }
  int GetProcAnimationNum() const { return static_cast<int>(mvProcAnimations.size()); }
  cProcAnimation* GetProcAnimationFromName(const tString& asName);
  void ProcPlay(int alIdx, float afAnimTime, bool abLoop, bool abStopPrev);
  void ProcPlayName(const tString& asName, float afAnimTime, bool abLoop, bool abStopPrev);
  void ProcPlayFadeTo(int alIndex, float afAnimTime, bool abLoop, float afFadeTime);
  void ProcPlayFadeToName(const tString& asName, float afAnimTime, bool abLoop, float afFadeTime);
  void ProcStop();

 protected:
  void OnSetActive(bool abActive) override;

 private:
  void SortAnimationStatesByLayer();
  void CreateBoneSockets();
  void UpdateSkeletonPhysicsLogic(float afTimeStep);
  void CopyBodiesToBones(const cMatrixf& a_mtxParentWorld, cNode3D* apNode);
  void MoveCollidersToBones();
  float GetAnimationWeightMul() const;
  void ApplyAnimationsToBoneStates();
  void ApplyAnimationsToNodeStates();
  // Applies the active states to bone or node states; the two walks differ only in these.
  void ApplyAnimations(const std::vector<cBoneState*>& avStates, const cNode3D* apOffsetParent);
  void CreateNodeStates();
  bool AnySubMeshDrawnThisFrame() const;
  bool AnyAnimationStateActive() const;
  bool HasSkeleton() const;
  // The index of a procedural animation, -1 with the warning when it is not there.
  int ProcAnimationIndex(int alIdx) const;
  int ProcAnimationIndexFromName(const tString& asName) const;

  cMaterialManager* mpMaterialManager;
  cMeshManager* mpMeshManager;
  cAnimationManager* mpAnimationManager;
  cWorld* mpWorld = nullptr;
  bool mbIsVisible = true;
  bool mbTrackIndicesResolved = false;
  cColor mDiffuseColorMul = cColor(1, 1, 1, 1);
  cColor mIlluminationColor = cColor(1, 1, 1, 1);
  float mfCoverageAmount = 1;
  float mfLiquidAmount = 0;
  int32_t mlRenderFlags = 0;
  bool mbIsAsleep = false;
  bool mbUpdateBoneMatrices = true;
  int32_t mlBoneMatrixTransformCount = -1;
  cMatrixf m_mtxInvWorldMatrix;
  int32_t mlInvWorldMatrixTransformCount = -1;
  bool mbStatic = false;
  bool mbPoseChanged = true;
  bool mbAnimationEnabled = true;
  bool mbAnimationUpdatePending = false;
  bool mbSoftwareSkinning = false;
  bool mbPlacingSubMeshes = false;
  std::vector<cSubMeshEntity*> mvSubMeshEntities;
  std::vector<cAnimationState*> mvAnimationStates;
  std::vector<cAnimationState*> mvAnimationStatesByLayer;
  cNode3D* mpBoneStateRoot = nullptr;
  std::vector<cBoneState*> mvBoneStates;
  std::vector<cBoneState*> mvTempBoneStates;
  std::vector<cMatrixf> mvBoneMatrices;
  std::vector<cQuaternion> mvBoneDualQuaternions;
  // One allocation each, so handed-out pointers stay valid while more are created.
  std::vector<std::unique_ptr<cProcAnimation>> mvProcAnimations;
  tProcAnimationEntityVec mvProcAnimationEntities;
  std::vector<cNode3D*> mvSockets;
  bool mbSocketsCreated = false;
  cActorAnimController* mpActorAnimController = nullptr;
  bool mbSkeletonPhysics = false;
  bool mbSkeletonPhysicsFading = false;
  float mfSkeletonPhysicsFadeSpeed = 1;
  float mfSkeletonPhysicsWeight = 1;
  int32_t mlSkeletonPhysicsSleepCount = 0;
  bool mbSkeletonPhysicsCanSleep = true;
  bool mbSkeletonColliders = false;
  bool mbNormalizeAnimationWeights = true;
  bool mbGraphicsUpdated = false;
  bool mbResetNodeStates = true;
  bool mbForceAnimationUpdate = false;
  bool mbDisableSleep = false;
  std::vector<cBoneState*> mvNodeStates;
  // Names of the states to their indices, made at the first name: most entities (static props)
  // have no state at all, and the empty maps were a fifth of every entity's memory.
  struct cStateNames {
    std::map<tString, int> m_mapAnimationStateIndices;
    std::map<tString, int> m_mapBoneStateIndices;
    std::map<tString, int> m_mapSocketIndices;
    std::map<tString, int> m_mapNodeStateIndices;
  };
  std::unique_ptr<cStateNames> mpStateNames;
  cStateNames& StateNames();
  // -1 when the map is not there or lacks the name.
  int FindStateIndex(std::map<tString, int> cStateNames::*apMap, const tString& asName) const;
  cMesh* mpMesh;
};

}  // namespace vyke
