#pragma once

// cAnimation: a skeletal animation, a length and named tracks of key frames, with coarse
// boxes that bound every bone per quarter second. A resource owned by the animation manager or
// by the mesh it came with; it owns its tracks. Shared read-only by every entity that plays it,
// so it must not change while in use.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/resources/ResourceBase.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSkeleton;

class cAnimationBoundingBox {
 public:
  cVector3f mvMin = cVector3f(0, 0, 0);
  cVector3f mvMax = cVector3f(0, 0, 0);
  // The sample time at which the box was started.
  float mfTime = 0;
};

class cAnimation : public iResourceBase {
 public:
  cAnimation(const tString& asName, const tWString& asFullPath, const tString& asFileName);

  tString GetScriptableClassName() const { return "cAnimation"; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  // Negative: no length was set.
  float GetLength() const { return mfLength; }
  void SetLength(float afLength) { mfLength = afLength; }
  const tString& GetAnimationName() const { return msAnimName; }
  void SetAnimationName(const tString& asName) { msAnimName = asName; }
  const tString& GetFileName() const { return msFileName; }

  void ReserveTrackNum(int alNum);
  cAnimationTrack* CreateTrack(const tString& asName, int alTransformFlags);
  // Unchecked.
  cAnimationTrack* GetTrack(int alIndex) { return mvTracks[alIndex].get(); }
  int GetTrackNum() const { return static_cast<int>(mvTracks.size()); }
  cAnimationTrack* GetTrackByName(const tString& asName);

  // Key-frame reduction, once; returns the fraction of keys kept (1 when already reduced).
  float Optimize(float afMaxAngle, float afMaxDistance);

  // Extends the quarter-second boxes by every bone of the skeleton with a positive radius while
  // the animation plays on it.
  void CalculateBoundingBoxes(cSkeleton* apSkeleton);
  int GetBoundingBoxNum() const { return static_cast<int>(mvBoundingBoxes.size()); }
  const cAnimationBoundingBox& GetBoundingBox(int alIndex) const { return mvBoundingBoxes[alIndex]; }
  cAnimationBoundingBox& GetBoundingBox(int alIndex) { return mvBoundingBoxes[alIndex]; }
  void AddBoundingBox(const cAnimationBoundingBox& aBox) { mvBoundingBoxes.push_back(aBox); }
  void ResizeBoundingBoxes(int alNum) { mvBoundingBoxes.resize(static_cast<size_t>(std::max(alNum, 0))); }

  // A placeholder made for background loading waits for its data while this is set.
  void SetStreamingPending(bool abX) { mbStreamingPending = abX; }
  bool IsStreamingPending() const { return mbStreamingPending; }

 private:
  tString msAnimName;
  tString msFileName;
  float mfLength = -1;
  std::vector<std::unique_ptr<cAnimationTrack>> mvTracks;
  std::vector<cAnimationBoundingBox> mvBoundingBoxes;
  bool mbStreamingPending = false;
  bool mbOptimized = false;
};

}  // namespace vyke
