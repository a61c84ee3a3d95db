// Animation playback and procedural animation of cMeshEntity.

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/AnimationManager.h"
#include "engine/scene/ActorAnimController.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
// Turns play requests into poses. The play calls only set flags, weights and times on animation
// states and mark the pose changed; ApplyAnimations then walks the active states in layer order
// and mixes their tracks into bone or node states. Tracks reach their targets by indices looked up
// once and cached in each state, and AddAnimation makes that lookup run again. Procedural
// animations are a separate set with their own active flags, working from the sub-mesh placements
// recorded when the first one is created.
constexpr int kMeshLogLabel = eLogLabel_Scene | eLogLabel_Graphics;
}  // namespace

//------------------------------------------------------------------------------------------------
// Lookups and playback
//------------------------------------------------------------------------------------------------

int cMeshEntity::GetAnimationStateIndex(const tString& asName) const {
  return FindStateIndex(&cStateNames::m_mapAnimationStateIndices, asName);
}

cAnimationState* cMeshEntity::GetAnimationStateFromName(const tString& asName) const {
  const int lIdx = GetAnimationStateIndex(asName);
  // The range test also catches the -1 of an unknown name.
  return lIdx >= 0 && lIdx < GetAnimationStateNum() ? mvAnimationStates[lIdx] : nullptr;
}

void cMeshEntity::Play(int alIndex, bool abLoop, bool bStopPrev) {
  // Stopping comes before the index check, so a bad index with bStopPrev set still ends all that
  // was playing.
  if (bStopPrev) Stop();
  if (alIndex < 0 || alIndex >= GetAnimationStateNum()) return;
  cAnimationState* pState = mvAnimationStates[alIndex];
  pState->SetActive(true);
  pState->SetTimePosition(0);
  pState->SetLoop(abLoop);
  pState->SetWeight(1);
  // Ends a fade left from an earlier PlayFadeTo, which would otherwise go on changing the weight
  // just set to 1.
  pState->SetFadeStep(0);
  mbPoseChanged = true;
  WakeUp();
  UpdateWorldTransform(true);
}

void cMeshEntity::PlayName(const tString& asName, bool abLoop, bool bStopPrev) {
  const int lIdx = GetAnimationStateIndex(asName);
  if (lIdx < 0) {
    Warning("Can not find animation '%s' in meshentity '%s'\n", asName.c_str(), msName.c_str());
    return;
  }
  Play(lIdx, abLoop, bStopPrev);
}

// Weights are left as they are: Play sets its own, and PlayFadeTo starts an inactive state from 0.
void cMeshEntity::Stop() {
  for (cAnimationState* pState : mvAnimationStates) {
    pState->SetActive(false);
    pState->SetTimePosition(0);
  }
  mbPoseChanged = true;
  UpdateWorldTransform(true);
}

void cMeshEntity::PlayFadeTo(int alIndex, bool abLoop, float afTime) {
  // The index is the caller's to check, as for the other indexed getters; a bad one does nothing.
  if (alIndex < 0 || alIndex >= GetAnimationStateNum()) return;
  cAnimationState* pTarget = mvAnimationStates[alIndex];
  for (cAnimationState* pState : mvAnimationStates) {
    // Only states in the target's layer give way; other layers play on. The target itself is not
    // excluded: if active it gets the fade-out too, and the fade-in below then replaces it.
    if (!pState->IsActive() || pState->GetLayer() != pTarget->GetLayer()) continue;
    if (afTime > 0) {
      pState->FadeOut(afTime);
    } else {
      pState->SetActive(false);
      pState->SetWeight(0);
    }
  }
  // A state already playing keeps its weight, so its fade-in starts from there.
  if (!pTarget->IsActive()) pTarget->SetWeight(0);
  pTarget->SetActive(true);
  pTarget->SetTimePosition(0);
  pTarget->SetLoop(abLoop);
  if (afTime > 0)
    pTarget->FadeIn(afTime);
  else
    pTarget->SetWeight(1);
  mbPoseChanged = true;
  WakeUp();
  UpdateWorldTransform(true);
}

void cMeshEntity::PlayFadeToName(const tString& asName, bool abLoop, float afTime) {
  const int lIdx = GetAnimationStateIndex(asName);
  if (lIdx < 0) {
    Warning("Can not find animation '%s' in mesh entity '%s'\n", asName.c_str(), msName.c_str());
    return;
  }
  PlayFadeTo(lIdx, abLoop, afTime);
}

// An unknown name reports false, the same answer as an animation still running, so only the
// warning tells the two apart.
bool cMeshEntity::AnimationIsOver(const tString& asName) const {
  cAnimationState* pState = GetAnimationStateFromName(asName);
  if (pState == nullptr) {
    Warning("Can not find animation '%s' in mesh entity '%s'\n", asName.c_str(), msName.c_str());
    return false;
  }
  return pState->IsOver();
}

cAnimationState* cMeshEntity::AddAnimation(cAnimation* apAnimation, const tString& asName, float afSpeed) {
  // A node-animated mesh gets its node states here, before the first added animation needs targets
  // for its tracks. With a skeleton, or when they exist already, this does nothing.
  CreateNodeStates();
  auto* pState = new cAnimationState(apAnimation, asName, mpAnimationManager);
  pState->SetBaseSpeed(afSpeed);
  mvAnimationStates.push_back(pState);
  // The next apply looks up the new state's tracks. Tracks that already have an index are skipped,
  // while those marked missing are tried, and logged, once more.
  mbTrackIndicesResolved = false;
  // The state is already in the list, so its index is the count less one. For a repeated name
  // emplace keeps the first entry: the newer state is then reached by index or by the returned
  // pointer, not by name.
  StateNames().m_mapAnimationStateIndices.emplace(asName, GetAnimationStateNum() - 1);
  SortAnimationStatesByLayer();
  mbPoseChanged = true;
  return pState;
}

//------------------------------------------------------------------------------------------------
// Layers, weights and applying the tracks
//------------------------------------------------------------------------------------------------

void cMeshEntity::SortAnimationStatesByLayer() {
  mvAnimationStatesByLayer = mvAnimationStates;
  // Layers are compared as text, so "10" comes before "2". The stable sort keeps states of one
  // layer in the order they were added, which keeps the blend order predictable.
  std::stable_sort(mvAnimationStatesByLayer.begin(), mvAnimationStatesByLayer.end(),
                   [](const cAnimationState* apA, const cAnimationState* apB) {
                     return apA->GetLayer() < apB->GetLayer();
                   });
}

// The sum runs over active states of all layers together. Weights 0.5 and 1.5 add up to 2, giving
// a factor of 0.5 and final weights of 0.25 and 0.75. A lone state at 0.25 is scaled up to 1. A
// sum of zero returns 1 to avoid the division.
float cMeshEntity::GetAnimationWeightMul() const {
  float fSum = 0;
  for (cAnimationState* pState : mvAnimationStates)
    if (pState->IsActive()) fSum += pState->GetWeight();
  return fSum > 0 ? 1.0f / fSum : 1.0f;
}

void cMeshEntity::ApplyAnimationsToBoneStates() {
  cSkeleton* pSkeleton = mpMesh->GetSkeleton();
  // Without a skeleton the flag stays false, because the node-state pass shares it and must still
  // do its own lookup.
  if (!mbTrackIndicesResolved && pSkeleton) {
    for (cAnimationState* pState : mvAnimationStates) {
      cAnimation* pAnimation = pState->GetAnimation();
      if (pAnimation == nullptr) continue;
      for (int i = 0; i < pAnimation->GetTrackNum(); ++i) {
        if (pState->GetTrackNodeIndex(i) >= 0) continue;
        cAnimationTrack* pTrack = pAnimation->GetTrack(i);
        const int lBone = pSkeleton->GetBoneIndexByName(pTrack->GetName());
        if (lBone < 0)
          Error(kMeshLogLabel, "Track '%s' in '%s' does not have a corresponding bone! Skeleton bone name mismatch?\n",
                pTrack->GetName().c_str(), mpMesh->GetName().c_str());
        // Any negative index makes ApplyAnimations pass over the track. Together with the flag set
        // below, this logs a missing bone once per lookup pass and not on every update.
        pState->SetTrackNodeIndex(i, lBone < 0 ? -2 : lBone);
      }
    }
    mbTrackIndicesResolved = true;
  }
  ApplyAnimations(mvBoneStates, mpBoneStateRoot);
}

void cMeshEntity::ApplyAnimationsToNodeStates() {
  // The first node state is used as the offset parent below, so an empty list must leave here.
  if (mvNodeStates.empty()) return;
  if (!mbTrackIndicesResolved) {
    for (cAnimationState* pState : mvAnimationStates) {
      cAnimation* pAnimation = pState->GetAnimation();
      if (pAnimation == nullptr) continue;
      for (int i = 0; i < pAnimation->GetTrackNum(); ++i) {
        if (pState->GetTrackNodeIndex(i) >= 0) continue;
        cAnimationTrack* pTrack = pAnimation->GetTrack(i);
        const int lNode = GetNodeStateIndex(pTrack->GetName());
        if (lNode < 0)
          Error(kMeshLogLabel, "Track '%s' in '%s' does not have a corresponding node!\n", pTrack->GetName().c_str(),
                mpMesh->GetName().c_str());
        pState->SetTrackNodeIndex(i, lNode < 0 ? -2 : lNode);
      }
    }
    mbTrackIndicesResolved = true;
  }
  ApplyAnimations(mvNodeStates, mvNodeStates[0]);
}

void cMeshEntity::ApplyAnimations(const std::vector<cBoneState*>& avStates, const cNode3D* apOffsetParent) {
  // One factor serves all layers, taken before any track is applied.
  const float fMul = mbNormalizeAnimationWeights ? GetAnimationWeightMul() : 1.0f;
  // Mixing rotations by weight can leave them off unit length, so they are normalized before
  // another layer builds on them and once more at the end.
  auto normalizeAll = [&avStates]() {
    for (cBoneState* pState : avStates)
      if (pState->IsActive()) pState->NormalizeRotation();
  };
  bool bApplied = false;
  const tString* pLastLayer = nullptr;
  const int lStateNum = static_cast<int>(avStates.size());
  for (cAnimationState* pState : mvAnimationStatesByLayer) {
    if (!pState->IsActive()) continue;
    // A new layer stacks on the blended result of the layers before it.
    if (bApplied && pLastLayer && *pLastLayer != pState->GetLayer()) normalizeAll();
    pLastLayer = &pState->GetLayer();
    cAnimation* pAnimation = pState->GetAnimation();
    if (pAnimation == nullptr) continue;
    const float fWeight = pState->GetWeight() * fMul;
    for (int i = 0; i < pAnimation->GetTrackNum(); ++i) {
      const int lIdx = pState->GetTrackNodeIndex(i);
      // Skips tracks without a target and bones switched off, which keep the pose they have.
      if (lIdx < 0 || lIdx >= lStateNum || !avStates[lIdx]->IsActive()) continue;
      cBoneState* pNode = avStates[lIdx];
      cAnimationTrack* pTrack = pAnimation->GetTrack(i);
      // The offset goes only to direct children of the offset parent. Nodes further down inherit
      // it through their parents and would otherwise get it twice.
      if (pState->GetUseTransformOffset() && pNode->GetParent() == apOffsetParent)
        pTrack->ApplyToNodeWithOffset(pNode, pState->GetTimePosition(), fWeight, fWeight, pState->IsLooping(),
                                      pState->GetOffsetTrans(), pState->GetOffsetRot(), false);
      else
        pTrack->ApplyToNode(pNode, pState->GetTimePosition(), fWeight, fWeight, pState->IsLooping(), false);
    }
    bApplied = true;
  }
  // The loop normalizes only when the layer changes, so the last layer is still open here.
  if (bApplied) normalizeAll();
}

void cMeshEntity::CreateNodeStates() {
  // Runs at most once with effect, since a filled list returns at once. The list being empty here
  // is also what makes index i below match each state's position.
  if (!mvNodeStates.empty() || HasSkeleton() || mpMesh->GetNodeNum() == 0) return;
  // The entity keeps no name map of its sub-meshes (most entities never need one); of sub-meshes
  // sharing a name, the first hangs under the node.
  std::map<tString, cSubMeshEntity*> mapSubsByName;
  for (cSubMeshEntity* pSub : mvSubMeshEntities) {
    RemoveChild(pSub);
    // The placement now comes from the node state the sub-mesh hangs under; keeping the old local
    // matrix would apply it on top of that.
    pSub->SetMatrix(cMatrixf_Identity);
    mapSubsByName.emplace(pSub->GetSubMesh()->GetName(), pSub);
  }
  for (int i = 0; i < mpMesh->GetNodeNum(); ++i) {
    cNode3D* pMeshNode = mpMesh->GetNode(i);
    auto* pState = new cBoneState(pMeshNode->GetName(), false);
    pState->SetMatrix(pMeshNode->GetLocalMatrix(), true);
    mvNodeStates.push_back(pState);
    StateNames().m_mapNodeStateIndices.emplace(pMeshNode->GetName(), i);
    if (auto it = mapSubsByName.find(pMeshNode->GetName()); it != mapSubsByName.end()) it->second->SetLocalNode(pState);
  }
  // Parents are linked in a second pass because a parent may stand later in the mesh's node list
  // than its child. A node whose parent is absent or has no state hangs directly under the entity.
  for (int i = 0; i < GetNodeStateNum(); ++i) {
    cNode3D* pParent = mpMesh->GetNode(i)->GetParent();
    cBoneState* pParentState = pParent ? GetNodeStateFromName(pParent->GetName()) : nullptr;
    if (pParentState)
      mvNodeStates[i]->SetParent(pParentState);
    else
      AddNodeChild(mvNodeStates[i]);
  }
  UpdateWorldTransform(true);
}

//------------------------------------------------------------------------------------------------
// Procedural animation
//------------------------------------------------------------------------------------------------

cProcAnimation& cMeshEntity::CreateProcAnimation(const tString& asName) {
  // The local matrices are recorded once and shared by all procedural animations, so moving a
  // sub-mesh later does not change its recorded placement.
  if (mvProcAnimationEntities.empty()) {
    mvProcAnimationEntities.reserve(mvSubMeshEntities.size());
    for (cSubMeshEntity* pSub : mvSubMeshEntities) mvProcAnimationEntities.emplace_back(pSub, pSub->GetLocalMatrix());
  }
  mvProcAnimations.push_back(std::make_unique<cProcAnimation>(asName));
  return *mvProcAnimations.back();
}

// The first of several equal names wins. A miss is silent here, whereas ProcAnimationIndexFromName
// warns.
cProcAnimation* cMeshEntity::GetProcAnimationFromName(const tString& asName) {
  for (const std::unique_ptr<cProcAnimation>& pAnim : mvProcAnimations)
    if (pAnim->GetName() == asName) return pAnim.get();
  return nullptr;
}

int cMeshEntity::ProcAnimationIndex(int alIdx) const {
  if (alIdx >= 0 && alIdx < GetProcAnimationNum()) return alIdx;
  Warning("Invalid proc animation index %d in mesh entity '%s'\n", alIdx, msName.c_str());
  return -1;
}

int cMeshEntity::ProcAnimationIndexFromName(const tString& asName) const {
  for (size_t i = 0; i < mvProcAnimations.size(); ++i)
    if (mvProcAnimations[i]->GetName() == asName) return static_cast<int>(i);
  Warning("Can not find proc animation '%s' in mesh entity '%s'\n", asName.c_str(), msName.c_str());
  return -1;
}

void cMeshEntity::ProcPlay(int alIdx, float afAnimTime, bool abLoop, bool abStopPrev) {
  // Checked before stopping, so unlike Play a bad index leaves running animations alone.
  if (ProcAnimationIndex(alIdx) < 0) return;
  if (abStopPrev) ProcStop();
  cProcAnimation& anim = *mvProcAnimations[alIdx];
  anim.SetActive(true);
  anim.SetTime(afAnimTime <= 0 ? 1.0f : 0.0f);
  anim.SetLooping(abLoop);
  // Speed is the inverse of the duration: 2 seconds give 0.5 per second, covering time 0 to 1. A
  // duration of zero or less starts at 1 with a very high speed instead of dividing by zero.
  anim.SetSpeed(afAnimTime > 0 ? 1.0f / afAnimTime : 9999.0f);
  anim.SetAmount(1);
  WakeUp();
  UpdateWorldTransform(true);
}

void cMeshEntity::ProcPlayName(const tString& asName, float afAnimTime, bool abLoop, bool abStopPrev) {
  const int lIdx = ProcAnimationIndexFromName(asName);
  if (lIdx >= 0) ProcPlay(lIdx, afAnimTime, abLoop, abStopPrev);
}

void cMeshEntity::ProcPlayFadeTo(int alIndex, float afAnimTime, bool abLoop, float afFadeTime) {
  if (ProcAnimationIndex(alIndex) < 0) return;
  cProcAnimation& anim = *mvProcAnimations[alIndex];
  // A running animation keeps its amount and time, so the fade continues from its current strength
  // without a jump.
  if (!anim.IsActive()) {
    anim.SetAmount(0);
    anim.SetTime(afAnimTime <= 0 ? 1.0f : 0.0f);
  }
  anim.SetActive(true);
  anim.SetLooping(abLoop);
  // Durations within 0.001 of zero take the fixed high speed. Unlike in ProcPlay, a clearly
  // negative one keeps its sign: -2 gives -0.5, and an inactive animation then starts from time 1.
  anim.SetSpeed(std::fabs(afAnimTime) > 0.001f ? 1.0f / afAnimTime : 9999.0f);
  anim.FadeAmount(1, afFadeTime);
  WakeUp();
  UpdateWorldTransform(true);
}

void cMeshEntity::ProcPlayFadeToName(const tString& asName, float afAnimTime, bool abLoop, float afFadeTime) {
  const int lIdx = ProcAnimationIndexFromName(asName);
  if (lIdx >= 0) ProcPlayFadeTo(lIdx, afAnimTime, abLoop, afFadeTime);
}

// Time and amount stay untouched; both play calls set them again for an inactive animation.
void cMeshEntity::ProcStop() {
  for (const std::unique_ptr<cProcAnimation>& pAnim : mvProcAnimations) pAnim->SetActive(false);
  UpdateWorldTransform(true);
}

}  // namespace vyke

namespace vyke {

// The first call changes how the whole entity blends, even if the caller only wants to look: two
// active states of weight 1, until then applied at 0.5 each, are applied at 1 each from then on.
cActorAnimController* cMeshEntity::GetActorAnimController() {
  if (mpActorAnimController == nullptr) {
    mpActorAnimController = new cActorAnimController(mpAnimationManager, this);
    // Visemes, gestures and emotions are weighted on top of each other, never scaled to one.
    mbNormalizeAnimationWeights = false;
    // The controller is updated from the logic step, so the entity has to be awake for it to run.
    WakeUp();
  }
  return mpActorAnimController;
}

}  // namespace vyke
