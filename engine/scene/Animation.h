#pragma once

// cAnimation, cAnimationTrack and cKeyFrame: a skeletal animation as tracks of key frames.
// An animation is a resource, owned by its manager or by the mesh it came with; tracks and
// key frames belong to it. Kept in this header only, so the graphics and resources libraries
// can use it without linking the scene library.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resources/ResourceBase.h"
#include "engine/system/MathTypes.h"
#include "engine/system/Quaternion.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cKeyFrame {
 public:
  float time = 0;
  cVector3f trans = cVector3f(0, 0, 0);

  void SetRotation(const cQuaternion& aRotation) {
    mRotation = aRotation;
    if (mRotation.SqrLength() > 0) mRotation.Normalize();
  }
  const cQuaternion& GetRotation() const { return mRotation; }

 private:
  cQuaternion mRotation = cQuaternion_Identity;
};

class cAnimationTrack {
 public:
  cAnimationTrack(const tString& asName, int16_t alTransformFlags)
      : msName(asName), mlTransformFlags(alTransformFlags) {}

  // Keeps the keys sorted by time; a key of an equal time goes after those already there.
  cKeyFrame* CreateKeyFrame(float afTime) {
    auto it = std::upper_bound(mvKeyFrames.begin(), mvKeyFrames.end(), afTime,
                               [](float afT, const std::unique_ptr<cKeyFrame>& aKey) { return afT < aKey->time; });
    auto pKey = std::make_unique<cKeyFrame>();
    pKey->time = afTime;
    cKeyFrame* pRaw = pKey.get();
    mvKeyFrames.insert(it, std::move(pKey));
    return pRaw;
  }
  void ReserveKeyFrames(int alNum) { mvKeyFrames.reserve(static_cast<size_t>(std::max(alNum, 0))); }

  const tString& GetName() const { return msName; }
  int16_t GetTransformFlags() const { return mlTransformFlags; }
  int GetKeyFrameNum() const { return static_cast<int>(mvKeyFrames.size()); }
  cKeyFrame* GetKeyFrame(int alIdx) { return mvKeyFrames[alIdx].get(); }

 private:
  tString msName;
  int16_t mlTransformFlags;
  std::vector<std::unique_ptr<cKeyFrame>> mvKeyFrames;
};

class cAnimationBoundingBoxSample {
 public:
  cVector3f mvMin = cVector3f(0, 0, 0);
  cVector3f mvMax = cVector3f(0, 0, 0);
  float mfTime = 0;
};

class cAnimation : public iResourceBase {
 public:
  cAnimation(const tString& asName, const tWString& asFullPath, const tString& asAnimName)
      : iResourceBase(asName, asFullPath, false), msAnimName(asAnimName) {}

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  void SetLength(float afLength) { mfLength = afLength; }
  float GetLength() const { return mfLength; }

  void ReserveTrackNum(int alNum) { mvTracks.reserve(static_cast<size_t>(std::max(alNum, 0))); }
  cAnimationTrack* CreateTrack(const tString& asName, int16_t alTransformFlags) {
    mvTracks.push_back(std::make_unique<cAnimationTrack>(asName, alTransformFlags));
    return mvTracks.back().get();
  }
  cAnimationTrack* GetTrackByName(const tString& asName) {
    for (auto& pTrack : mvTracks)
      if (pTrack->GetName() == asName) return pTrack.get();
    return nullptr;
  }
  int GetTrackNum() const { return static_cast<int>(mvTracks.size()); }
  cAnimationTrack* GetTrack(int alIdx) { return mvTracks[alIdx].get(); }

  std::vector<cAnimationBoundingBoxSample>& GetBoundingBoxSamples() { return mvBoundingBoxSamples; }

  const tString& GetAnimationName() const { return msAnimName; }
  const tString& GetAnimationName2() const { return msAnimName2; }
  void SetAnimationName2(const tString& asName) { msAnimName2 = asName; }

  void SetCreatedForStreaming(bool abX) { mbCreatedForStreaming = abX; }
  bool IsCreatedForStreaming() const { return mbCreatedForStreaming; }

 private:
  tString msAnimName;
  tString msAnimName2;
  float mfLength = 0;
  std::vector<std::unique_ptr<cAnimationTrack>> mvTracks;
  std::vector<cAnimationBoundingBoxSample> mvBoundingBoxSamples;
  bool mbCreatedForStreaming = false;
};

}  // namespace vyke
