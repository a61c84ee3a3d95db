/*
 * Keeps a time-sorted list of keys, finds the pair around a time, blends it and adds the weighted
 * result to a node. Both apply methods sample through GetInterpolatedKeyFrame, which gets its pair
 * and factor from GetKeyFramesAtTime, and end in Apply. Sampling only reads the track, while
 * creating keys and Optimize move the keys in memory without a lock, so a track must be built and
 * reduced before several threads sample it.
 */
#include "engine/scene/AnimationTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Animation.h"
#include "engine/scene/Node3D.h"

namespace vyke {

namespace {

// Normalised linear blend, without turning B into A's hemisphere.
cQuaternion BlendRotation(float afT, const cQuaternion& aqA, const cQuaternion& aqB) {
  cQuaternion q = aqA * (1.0f - afT) + aqB * afT;
  // Opposite quaternions blended at 0.5 cancel to zero length, which has no direction to
  // normalise; the zero is returned as it is.
  if (q.SqrLength() > 0) q.Normalize();
  return q;
}

cVector3f BlendVector(float afT, const cVector3f& avA, const cVector3f& avB) { return avA * (1.0f - afT) + avB * afT; }

}  // namespace

cAnimationTrack::cAnimationTrack(const tString& asName, int alTransformFlags, cAnimation* apParent)
    : msName(asName), mlTransformFlags(alTransformFlags), mpParent(apParent) {}

// A negative count cast to size_t would ask for a huge block, so it is raised to zero first.
void cAnimationTrack::ReserveKeyFrameNum(int alNum) { mvKeyFrames.reserve(static_cast<size_t>(std::max(alNum, 0))); }

cKeyFrame* cAnimationTrack::CreateKeyFrame(float afTime) {
  cKeyFrame key;
  key.mfTime = afTime;
  // The first key, or one later than all others, is appended and sets mfMaxFrameTime. For the rest
  // the search finds the first later key: adding time 1 to keys 0, 1, 2 inserts before 2.
  if (mvKeyFrames.empty() || afTime > mfMaxFrameTime) {
    mvKeyFrames.push_back(key);
    mfMaxFrameTime = afTime;
    return &mvKeyFrames.back();
  }
  auto it = std::find_if(mvKeyFrames.begin(), mvKeyFrames.end(),
                         [afTime](const cKeyFrame& aKey) { return aKey.mfTime > afTime; });
  return &*mvKeyFrames.insert(it, key);
}

float cAnimationTrack::GetKeyFramesAtTime(float afTime, cKeyFrame** apKeyFrameA, cKeyFrame** apKeyFrameB,
                                          bool abLoop) {
  const int lNum = GetKeyFrameNum();
  int lLo = 0, lHi = lNum - 1;
  // Seeks the key lMid that is not before the time while its predecessor is not after it. With
  // keys 0, 1, 2 and time 1.5, lMid 1 is too early and lMid 2 fits, so A is key 1, B is key 2 and
  // the factor is 0.5 / 1.0001.
  while (lLo <= lHi) {
    const int lMid = (lLo + lHi) / 2;
    const int lPrev = lMid > 0 ? lMid - 1 : 0;
    if (afTime < mvKeyFrames[lPrev].mfTime) {
      lHi = lMid - 1;
    } else if (afTime > mvKeyFrames[lMid].mfTime) {
      lLo = lMid + 1;
    } else {
      if (lMid == 0) break;
      *apKeyFrameA = &mvKeyFrames[lMid - 1];
      *apKeyFrameB = &mvKeyFrames[lMid];
      // The small term keeps keys of equal times from dividing by zero.
      return (afTime - (*apKeyFrameA)->mfTime) / ((*apKeyFrameB)->mfTime - (*apKeyFrameA)->mfTime + 0.0001f);
    }
  }

  const float fLength = mpParent ? mpParent->GetLength() : 0.0f;
  if (afTime < fLength) {
    *apKeyFrameA = *apKeyFrameB = &mvKeyFrames.front();
    return 0;
  }
  if (!abLoop) {
    *apKeyFrameA = *apKeyFrameB = &mvKeyFrames.back();
    return 0;
  }
  // The wrap to the first key is blended over 1/30 s past the end, and holds the first key
  // after that instead of blending beyond it.
  *apKeyFrameA = &mvKeyFrames.back();
  *apKeyFrameB = &mvKeyFrames.front();
  // With a length of 2, time 2.01 gives 0.3 of the first key.
  return std::min((afTime - fLength) * 30.0f, 1.0f);
}

cSampledKeyFrame cAnimationTrack::GetInterpolatedKeyFrame(float afTime, bool abLoop) {
  cSampledKeyFrame sample;
  sample.mfTime = afTime;
  if (mvKeyFrames.empty()) return sample;

  cKeyFrame* pA = nullptr;
  cKeyFrame* pB = nullptr;
  const float fT = GetKeyFramesAtTime(afTime, &pA, &pB, abLoop);
  if (fT != 0) {
    sample.mqRotation = BlendRotation(fT, pA->GetRotation(), pB->GetRotation());
    sample.mvTrans = BlendVector(fT, pA->mvTrans, pB->mvTrans);
    sample.mfTime = pA->mfTime * (1.0f - fT) + pB->mfTime * fT;
  } else {
    sample.mqRotation = pA->GetRotation();
    sample.mvTrans = pA->mvTrans;
    sample.mfTime = pA->mfTime;
  }
  return sample;
}

void cAnimationTrack::Apply(cNode3D* apNode, cQuaternion aqRotation, const cVector3f& avTrans, float afTransWeight,
                            float afRotWeight, bool abMultiplyRotation) {
  if (abMultiplyRotation) {
    // Scales the rotation down by blending from identity, so weight 0 adds no turn.
    if (afRotWeight < 1) aqRotation = BlendRotation(afRotWeight, cQuaternion_Identity, aqRotation);
    apNode->AddRotation(aqRotation, true);
  } else {
    // Summed by weight with the other states that play together; the owner normalises the sum.
    apNode->AddRotation(aqRotation * afRotWeight, false);
  }
  apNode->AddTranslation(avTrans * afTransWeight);
}

void cAnimationTrack::ApplyToNode(cNode3D* apNode, float afTime, float afTransWeight, float afRotWeight, bool abLoop,
                                  bool abMultiplyRotation) {
  if (mvKeyFrames.empty()) return;
  const cSampledKeyFrame sample = GetInterpolatedKeyFrame(afTime, abLoop);
  Apply(apNode, sample.mqRotation, sample.mvTrans, afTransWeight, afRotWeight, abMultiplyRotation);
}

void cAnimationTrack::ApplyToNodeWithOffset(cNode3D* apNode, float afTime, float afTransWeight, float afRotWeight,
                                            bool abLoop, const cVector3f& avOffsetTrans,
                                            const cQuaternion& aqOffsetRot, bool abMultiplyRotation) {
  if (mvKeyFrames.empty()) return;
  const cSampledKeyFrame sample = GetInterpolatedKeyFrame(afTime, abLoop);
  cQuaternion q = aqOffsetRot * sample.mqRotation;
  // q and -q are the same rotation but cancel in the weighted sum made by Apply, so w is kept
  // non-negative.
  if (q.w < 0) q = q * -1.0f;
  Apply(apNode, q, sample.mvTrans + avOffsetTrans, afTransWeight, afRotWeight, abMultiplyRotation);
}

int cAnimationTrack::Optimize(float afMaxDistance, float afMaxAngle) {
  mbOptimized = true;
  const int lBefore = GetKeyFrameNum();
  if (lBefore == 0) return 0;

  const cKeyFrame& first = mvKeyFrames.front();
  const cQuaternion qFirst = first.GetRotation();
  const bool bConstant = std::all_of(mvKeyFrames.begin(), mvKeyFrames.end(), [&](const cKeyFrame& aKey) {
    return aKey.mvTrans == first.mvTrans && aKey.GetRotation() == qFirst;
  });

  if (bConstant) {
    if (lBefore > 2) {
      // Two equal keys are enough for a track that stands still; the second keeps the time of the
      // last.
      mvKeyFrames[1] = mvKeyFrames.back();
      mvKeyFrames.resize(2);
    }
  } else {
    // The dot of two unit quaternions is the cosine of half the angle between them: 0.2 radians
    // gives cos 0.1, about 0.995. The sign counts, so q against -q fails.
    const double fMinDot = std::cos(afMaxAngle * 0.5f);
    auto passes = [&](int alK, int alE, int alJ) {
      const cKeyFrame& k = mvKeyFrames[alK];
      const cKeyFrame& e = mvKeyFrames[alE];
      const cKeyFrame& j = mvKeyFrames[alJ];
      const float fT = (j.mfTime - k.mfTime) / (e.mfTime - k.mfTime);
      const cVector3f vTrans = BlendVector(fT, k.mvTrans, e.mvTrans);
      if ((j.mvTrans - vTrans).Length() > afMaxDistance) return false;
      const cQuaternion qA = j.GetRotation();
      const cQuaternion qB = BlendRotation(fT, k.GetRotation(), e.GetRotation());
      const double fDot = static_cast<double>(qA.v.x) * qB.v.x + static_cast<double>(qA.v.y) * qB.v.y +
                          static_cast<double>(qA.v.z) * qB.v.z + static_cast<double>(qA.w) * qB.w;
      return fDot >= fMinDot;
    };

    // From key k the span grows until a key inside it fails against the blend of its ends; the
    // inside of the last good span is then erased. Positions 0, 1, 2, 5 at times 0 to 3 with
    // tolerance 0.1: span 0-2 passes, span 0-3 expects 1.67 at time 1 and fails, so only key 1
    // goes. The last key is never erased, so mfMaxFrameTime still holds.
    for (int k = 0; k < GetKeyFrameNum(); ++k) {
      int lChosen = -1;
      for (int e = k + 2; e < GetKeyFrameNum(); ++e) {
        bool bAllPass = true;
        for (int j = k + 1; j < e && bAllPass; ++j) bAllPass = passes(k, e, j);
        if (!bAllPass) break;
        lChosen = e;
      }
      if (lChosen > k + 1) mvKeyFrames.erase(mvKeyFrames.begin() + k + 1, mvKeyFrames.begin() + lChosen);
    }
  }

  // Key pointers handed out earlier do not hold past this.
  mvKeyFrames.shrink_to_fit();
  return lBefore - GetKeyFrameNum();
}

}  // namespace vyke
