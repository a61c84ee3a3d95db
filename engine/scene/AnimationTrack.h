#pragma once

// cAnimationTrack: the key frames of one bone or mesh node in an animation, sorted by time,
// with their sampling and their reduction. Owned by its cAnimation; sampled read-only by every
// entity that plays the animation, possibly from several worker threads at once.

#include <vector>

#include "engine/scene/CompressedQuaternion.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cAnimation;
class cNode3D;

// One key: a translation relative to the bind pose and a packed rotation.
class cKeyFrame {
 public:
  cVector3f mvTrans = cVector3f(0, 0, 0);
  float mfTime = 0;
  cCompressedQuaternion mqRotation;

  cQuaternion GetRotation() const { return mqRotation.ToQuaternion(); }
  // Normalises a copy and packs it, keeping the sign of w.
  void SetRotation(const cQuaternion& aqRotation) { mqRotation.FromQuaternion(aqRotation, false); }
};

// A track sampled at some time, with the rotation unpacked.
class cSampledKeyFrame {
 public:
  cVector3f mvTrans = cVector3f(0, 0, 0);
  float mfTime = 0;
  cQuaternion mqRotation = cQuaternion_Identity;
};

class cAnimationTrack {
 public:
  cAnimationTrack(const tString& asName, int alTransformFlags, cAnimation* apParent);

  const tString& GetName() const { return msName; }
  // -1: not resolved yet; -2: resolved and not found.
  int GetNodeIndex() const { return mlNodeIdx; }
  void SetNodeIndex(int alIdx) { mlNodeIdx = alIdx; }
  int GetTransformFlags() const { return mlTransformFlags; }

  void ReserveKeyFrameNum(int alNum);
  // Keeps the keys sorted; a key of an equal time goes after those already there. The pointer
  // holds until the next key is created.
  cKeyFrame* CreateKeyFrame(float afTime);
  int GetKeyFrameNum() const { return static_cast<int>(mvKeyFrames.size()); }
  // Unchecked.
  cKeyFrame* GetKeyFrame(int alIndex) { return &mvKeyFrames[alIndex]; }

  // The two keys around the time and the blend factor between them; the track must have keys.
  float GetKeyFramesAtTime(float afTime, cKeyFrame** apKeyFrameA, cKeyFrame** apKeyFrameB, bool abLoop);
  cSampledKeyFrame GetInterpolatedKeyFrame(float afTime, bool abLoop);

  void ApplyToNode(cNode3D* apNode, float afTime, float afTransWeight, float afRotWeight, bool abLoop,
                   bool abMultiplyRotation);
  void ApplyToNodeWithOffset(cNode3D* apNode, float afTime, float afTransWeight, float afRotWeight, bool abLoop,
                             const cVector3f& avOffsetTrans, const cQuaternion& aqOffsetRot, bool abMultiplyRotation);

  // Drops the keys that linear interpolation of their neighbours reproduces within the
  // tolerances; returns the number removed.
  int Optimize(float afMaxDistance, float afMaxAngle);
  bool IsOptimized() const { return mbOptimized; }

 private:
  void Apply(cNode3D* apNode, cQuaternion aqRotation, const cVector3f& avTrans, float afTransWeight, float afRotWeight,
             bool abMultiplyRotation);

  tString msName;
  int mlNodeIdx = -1;
  std::vector<cKeyFrame> mvKeyFrames;
  int mlTransformFlags;
  float mfMaxFrameTime = 0;
  bool mbOptimized = false;
  cAnimation* mpParent;
};

}  // namespace vyke
