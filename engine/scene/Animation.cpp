/*
 * Collects the tracks of an animation and prepares them for playing. Optimize thins their keys a
 * single time, while CalculateBoundingBoxes plays the tracks on temporary bones in small time
 * steps and grows one box per quarter second. Both passes write to the tracks, the second by
 * storing the bone index each track drives.
 */
#include "engine/scene/Animation.h"

#include <algorithm>
#include <map>

#include "engine/scene/BoneState.h"
#include "engine/scene/Skeleton.h"

namespace vyke {

cAnimation::cAnimation(const tString& asName, const tWString& asFullPath, const tString& asFileName)
    : iResourceBase(asName, asFullPath, false), msFileName(asFileName) {}

void cAnimation::ReserveTrackNum(int alNum) { mvTracks.reserve(static_cast<size_t>(std::max(alNum, 0))); }

cAnimationTrack* cAnimation::CreateTrack(const tString& asName, int alTransformFlags) {
  // Tracks are held by pointer, so one returned here stays valid when the vector grows.
  mvTracks.push_back(std::make_unique<cAnimationTrack>(asName, alTransformFlags, this));
  return mvTracks.back().get();
}

cAnimationTrack* cAnimation::GetTrackByName(const tString& asName) {
  for (auto& pTrack : mvTracks)
    if (pTrack->GetName() == asName) return pTrack.get();
  return nullptr;
}

// The flag is set before the work, so a second call leaves the keys alone. If 50 of 200 keys are
// removed, the result is 0.75.
float cAnimation::Optimize(float afMaxAngle, float afMaxDistance) {
  if (mbOptimized) return 1;
  mbOptimized = true;
  int lTotal = 0, lRemoved = 0;
  for (auto& pTrack : mvTracks) {
    lTotal += pTrack->GetKeyFrameNum();
    lRemoved += pTrack->Optimize(afMaxDistance, afMaxAngle);
  }
  // No keys at all keep everything they have.
  return lTotal == 0 ? 1.0f : 1.0f - static_cast<float>(lRemoved) / static_cast<float>(lTotal);
}

void cAnimation::CalculateBoundingBoxes(cSkeleton* apSkeleton) {
  // A skeleton without bones has no root bone to start the boxes at.
  if (apSkeleton == nullptr || apSkeleton->GetBoneNum() == 0) return;
  const int lBoneNum = apSkeleton->GetBoneNum();

  // Temporary bone states, moved by the tracks as an entity's are.
  std::vector<std::unique_ptr<cBoneState>> vStates;
  std::map<tString, int> mapIndices;
  int lRootIdx = 0;
  for (int i = 0; i < lBoneNum; ++i) {
    cBone* pBone = apSkeleton->GetBoneByIndex(i);
    vStates.push_back(std::make_unique<cBoneState>(pBone->GetName(), false));
    vStates.back()->SetMatrix(pBone->GetLocalTransform(), true);
    mapIndices.emplace(pBone->GetName(), i);
    // Ends up as the last bone with a positive radius, or 0 if there is none; it only supplies the
    // starting point of new boxes.
    if (pBone->GetBoundingRadius() > 0) lRootIdx = i;
  }
  // Parents are linked in a second pass because a parent may have a higher index than its child.
  // The index check keeps a state from becoming its own parent when names repeat.
  for (int i = 0; i < lBoneNum; ++i) {
    cBone* pParent = apSkeleton->GetBoneByIndex(i)->GetParent();
    if (pParent == nullptr) continue;
    auto it = mapIndices.find(pParent->GetName());
    if (it != mapIndices.end() && it->second != i) {
      vStates[i]->SetParent(vStates[it->second].get());
    }
  }
  for (int i = 0; i < lBoneNum; ++i) vStates[i]->SetMatrix(apSkeleton->GetBoneByIndex(i)->GetLocalTransform(), true);

  float fStep = 1.0f / 30.0f;
  for (auto& pTrack : mvTracks) {
    if (pTrack->GetNodeIndex() < 0) {
      const int lIdx = apSkeleton->GetBoneIndexByName(pTrack->GetName());
      // Marks a track without a matching bone; the sampling loop skips it.
      pTrack->SetNodeIndex(lIdx < 0 ? -2 : lIdx);
    }
    for (int k = 1; k < pTrack->GetKeyFrameNum(); ++k)
      fStep = std::min(fStep, pTrack->GetKeyFrame(k)->mfTime - pTrack->GetKeyFrame(k - 1)->mfTime);
  }
  // The step follows the closest pair of keys within limits: a gap of 0.02 is used as it is, one
  // of 0.005 is raised to 1/60. The lower limit also keeps two keys at the same time from giving a
  // zero step and an endless loop.
  if (!mvTracks.empty() && fStep < 1.0f / 60.0f) fStep = 1.0f / 60.0f;
  if (mfLength < 0) return;

  for (float fT = 0; fT <= mfLength; fT += fStep) {
    // Puts the bones back to their local pose, so that a sample does not build on the one before.
    for (int i = 0; i < lBoneNum; ++i)
      if (vStates[i]->IsActive()) vStates[i]->SetMatrix(apSkeleton->GetBoneByIndex(i)->GetLocalTransform(), false);
    for (auto& pTrack : mvTracks) {
      const int lIdx = pTrack->GetNodeIndex();
      if (lIdx >= 0 && lIdx < lBoneNum) pTrack->ApplyToNode(vStates[lIdx].get(), fT, 1, 1, true, true);
    }
    for (auto& pState : vStates) pState->UpdateMatrix(false);

    // Time 0.6 gives index 2, the box for 0.5 up to 0.75.
    const size_t lBox = static_cast<size_t>(fT * 4);
    // A new box starts as a point at a bone, not at the origin, which might lie far outside the
    // motion. Boxes that already exist are kept and only extended.
    while (lBox >= mvBoundingBoxes.size()) {
      cAnimationBoundingBox box;
      box.mvMin = box.mvMax = vStates[lRootIdx]->GetWorldPosition();
      box.mfTime = fT;
      mvBoundingBoxes.push_back(box);
    }
    cAnimationBoundingBox& box = mvBoundingBoxes[lBox];
    // Each bone counts as a sphere: at x = 1 with radius 0.2 the box reaches at least from 0.8 to
    // 1.2.
    for (int i = 0; i < lBoneNum; ++i) {
      const float fRadius = apSkeleton->GetBoneBoundingRadius(i);
      if (fRadius <= 0) continue;
      const cVector3f vPos = vStates[i]->GetWorldPosition();
      box.mvMax.x = std::max(box.mvMax.x, vPos.x + fRadius);
      box.mvMax.y = std::max(box.mvMax.y, vPos.y + fRadius);
      box.mvMax.z = std::max(box.mvMax.z, vPos.z + fRadius);
      box.mvMin.x = std::min(box.mvMin.x, vPos.x - fRadius);
      box.mvMin.y = std::min(box.mvMin.y, vPos.y - fRadius);
      box.mvMin.z = std::min(box.mvMin.z, vPos.z - fRadius);
    }
  }
}

}  // namespace vyke
