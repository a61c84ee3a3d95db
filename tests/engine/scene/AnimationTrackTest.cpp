#include "engine/scene/AnimationTrack.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Animation.h"
#include "engine/scene/Node3D.h"

using namespace vyke;

namespace {

// A quarter turn about z.
const cQuaternion kQuarterZ(0.70710678f, 0, 0, 0.70710678f);

void ExpectVectorNear(const cVector3f& avA, const cVector3f& avB, float afTol = 1e-5f) {
  EXPECT_NEAR(avA.x, avB.x, afTol);
  EXPECT_NEAR(avA.y, avB.y, afTol);
  EXPECT_NEAR(avA.z, avB.z, afTol);
}

void ExpectRotationNear(const cQuaternion& aqA, const cQuaternion& aqB, float afTol) {
  EXPECT_NEAR(aqA.v.x, aqB.v.x, afTol);
  EXPECT_NEAR(aqA.v.y, aqB.v.y, afTol);
  EXPECT_NEAR(aqA.v.z, aqB.v.z, afTol);
  EXPECT_NEAR(aqA.w, aqB.w, afTol);
}

// Length 2; keys at 0 (origin, identity) and 1 ((2, 4, 0), a quarter turn about z).
struct TwoKeyTrack {
  cAnimation anim{"a", u"", "a.anim"};
  cAnimationTrack* pTrack;
  TwoKeyTrack() {
    anim.SetLength(2);
    pTrack = anim.CreateTrack("bone", 3);
    pTrack->CreateKeyFrame(0)->SetRotation(cQuaternion_Identity);
    cKeyFrame* pKey = pTrack->CreateKeyFrame(1);
    pKey->mvTrans = cVector3f(2, 4, 0);
    pKey->SetRotation(kQuarterZ);
  }
};

}  // namespace

TEST(AnimationTrack, KeysStaySortedWithEqualTimesInInsertionOrder) {
  cAnimation anim("a", u"", "a.anim");
  cAnimationTrack* pTrack = anim.CreateTrack("t", 3);
  EXPECT_EQ(pTrack->GetNodeIndex(), -1);
  EXPECT_EQ(pTrack->GetTransformFlags(), 3);
  pTrack->CreateKeyFrame(1.0f)->mvTrans.x = 1;
  pTrack->CreateKeyFrame(0.5f)->mvTrans.x = 2;
  cKeyFrame* pLast = pTrack->CreateKeyFrame(0.5f);
  pLast->mvTrans.x = 3;
  EXPECT_EQ(pLast->GetRotation(), cQuaternion_Identity);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 3);
  EXPECT_EQ(pTrack->GetKeyFrame(0)->mvTrans.x, 2);
  EXPECT_EQ(pTrack->GetKeyFrame(1)->mvTrans.x, 3);
  EXPECT_EQ(pTrack->GetKeyFrame(2)->mvTrans.x, 1);
}

TEST(AnimationTrack, SamplingBlendsBetweenTheKeysAroundTheTime) {
  TwoKeyTrack t;
  cKeyFrame* pA = nullptr;
  cKeyFrame* pB = nullptr;
  const float fF = 0.5f / 1.0001f;
  EXPECT_FLOAT_EQ(t.pTrack->GetKeyFramesAtTime(0.5f, &pA, &pB, false), fF);
  EXPECT_EQ(pA, t.pTrack->GetKeyFrame(0));
  EXPECT_EQ(pB, t.pTrack->GetKeyFrame(1));

  const cSampledKeyFrame mid = t.pTrack->GetInterpolatedKeyFrame(0.5f, false);
  ExpectVectorNear(mid.mvTrans, cVector3f(2 * fF, 4 * fF, 0));
  // Normalised blend of identity and the quarter turn: w = 1 - f + f cos45, z = f sin45.
  const float fW = 1 - fF + fF * 0.70710678f, fZ = fF * 0.70710678f, fLen = std::sqrt(fW * fW + fZ * fZ);
  ExpectRotationNear(mid.mqRotation, cQuaternion(fW / fLen, 0, 0, fZ / fLen), 2e-4f);

  struct Case {
    float fTime;
    bool bLoop;
    cVector3f vTrans;
  };
  // Before the first key and between the last key and the length: the first key. At or past
  // the length without looping: the last key; looping, 1/60 s past the end blends halfway back.
  const Case cases[] = {
      {-1.0f, false, cVector3f(0, 0, 0)},         {1.5f, true, cVector3f(0, 0, 0)},
      {2.0f, false, cVector3f(2, 4, 0)},          {5.0f, false, cVector3f(2, 4, 0)},
      {2.0f + 1.0f / 60, true, cVector3f(1, 2, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fTime);
    ExpectVectorNear(t.pTrack->GetInterpolatedKeyFrame(c.fTime, c.bLoop).mvTrans, c.vTrans);
  }
}

TEST(AnimationTrack, LoopedWrapPastItsBlendHoldsTheFirstKey) {
  // The wrap blend would reach the factor 30 one second past the end and throw the pose far
  // beyond both keys; it stops at the first key.
  TwoKeyTrack t;
  cKeyFrame* pA = nullptr;
  cKeyFrame* pB = nullptr;
  EXPECT_FLOAT_EQ(t.pTrack->GetKeyFramesAtTime(3.0f, &pA, &pB, true), 1.0f);
  ExpectVectorNear(t.pTrack->GetInterpolatedKeyFrame(3.0f, true).mvTrans, cVector3f(0, 0, 0));
}

TEST(AnimationTrack, TrackWithoutKeysSamplesTheRestPoseAndMovesNoNode) {
  cAnimation anim("a", u"", "a.anim");
  cAnimationTrack* pTrack = anim.CreateTrack("t", 3);
  const cSampledKeyFrame s = pTrack->GetInterpolatedKeyFrame(0.7f, true);
  EXPECT_EQ(s.mvTrans, cVector3f(0, 0, 0));
  EXPECT_EQ(s.mqRotation, cQuaternion_Identity);
  EXPECT_EQ(s.mfTime, 0.7f);
  cNode3D node("n", false);
  pTrack->ApplyToNode(&node, 0.7f, 1, 1, false, false);
  EXPECT_EQ(node.GetRotationSum(), cQuaternion(0, 0, 0, 0));
  EXPECT_EQ(node.GetPendingTranslation(), cVector3f(0, 0, 0));
}

TEST(AnimationTrack, AppliedByWeightSumsOrComposesTheRotation) {
  TwoKeyTrack t;
  const cSampledKeyFrame s = t.pTrack->GetInterpolatedKeyFrame(1.0f, false);
  const cQuaternion& qKey = s.mqRotation;

  // Two states of one layer at half weight add up to the sample.
  cNode3D summed("n", false);
  t.pTrack->ApplyToNode(&summed, 1.0f, 0.5f, 0.5f, false, false);
  t.pTrack->ApplyToNode(&summed, 1.0f, 0.5f, 0.5f, false, false);
  ExpectRotationNear(summed.GetRotationSum(), qKey, 1e-6f);
  ExpectVectorNear(summed.GetPendingTranslation(), s.mvTrans);

  // Composing at half weight turns halfway: the normalised blend from identity.
  cNode3D composed("n", false);
  t.pTrack->ApplyToNode(&composed, 1.0f, 1, 0.5f, false, true);
  const float fW = 0.5f + 0.5f * qKey.w, fZ = 0.5f * qKey.v.z, fLen = std::sqrt(fW * fW + fZ * fZ);
  ExpectRotationNear(composed.GetPendingRotation(), cQuaternion(fW / fLen, 0, 0, fZ / fLen), 1e-5f);

  // An offset turns the sampled rotation, keeps w positive and adds to the translation unrotated.
  cNode3D offset("n", false);
  const cQuaternion qHalfX(0, 1, 0, 0);  // half turn about x
  t.pTrack->ApplyToNodeWithOffset(&offset, 1.0f, 0.5f, 1, false, cVector3f(0, 0, 6), qHalfX, false);
  cQuaternion qExpected = qHalfX * qKey;
  if (qExpected.w < 0) qExpected = qExpected * -1.0f;
  EXPECT_GE(offset.GetRotationSum().w, 0.0f);
  ExpectRotationNear(offset.GetRotationSum(), qExpected, 1e-6f);
  ExpectVectorNear(offset.GetPendingTranslation(), (s.mvTrans + cVector3f(0, 0, 6)) * 0.5f);
}

TEST(AnimationTrack, OptimizeShrinksConstantTracksToTheirEnds) {
  cAnimation anim("a", u"", "a.anim");
  cAnimationTrack* pConstant = anim.CreateTrack("c", 3);
  for (float fTime : {0.0f, 0.4f, 0.8f, 1.2f}) pConstant->CreateKeyFrame(fTime)->mvTrans = cVector3f(1, 1, 1);
  EXPECT_EQ(pConstant->Optimize(0.01f, 0.01f), 2);
  ASSERT_EQ(pConstant->GetKeyFrameNum(), 2);
  EXPECT_EQ(pConstant->GetKeyFrame(0)->mfTime, 0.0f);
  EXPECT_EQ(pConstant->GetKeyFrame(1)->mfTime, 1.2f);
  EXPECT_TRUE(pConstant->IsOptimized());

  cAnimationTrack* pTwo = anim.CreateTrack("two", 3);
  pTwo->CreateKeyFrame(0);
  pTwo->CreateKeyFrame(1);
  EXPECT_EQ(pTwo->Optimize(0.01f, 0.01f), 0);
  EXPECT_EQ(pTwo->GetKeyFrameNum(), 2);

  cAnimationTrack* pOne = anim.CreateTrack("one", 3);
  pOne->CreateKeyFrame(0.5f);
  EXPECT_EQ(pOne->Optimize(0.01f, 0.01f), 0);
  ASSERT_EQ(pOne->GetKeyFrameNum(), 1);
  EXPECT_EQ(pOne->GetKeyFrame(0)->mfTime, 0.5f);

  EXPECT_EQ(anim.CreateTrack("empty", 3)->Optimize(0.01f, 0.01f), 0);
}

TEST(AnimationTrack, OptimizeDropsOnlyKeysTheLineReproduces) {
  cAnimation anim("a", u"", "a.anim");
  for (float fMiddleOff : {0.0f, 0.02f}) {
    SCOPED_TRACE(fMiddleOff);
    cAnimationTrack* pTrack = anim.CreateTrack("t", 3);
    pTrack->CreateKeyFrame(0)->mvTrans = cVector3f(0, 0, 0);
    pTrack->CreateKeyFrame(1)->mvTrans = cVector3f(1, fMiddleOff, 0);
    pTrack->CreateKeyFrame(2)->mvTrans = cVector3f(2, 0, 0);
    const int lRemoved = pTrack->Optimize(0.01f, 0.01f);
    EXPECT_EQ(lRemoved, fMiddleOff == 0 ? 1 : 0);
    EXPECT_EQ(pTrack->GetKeyFrameNum(), 3 - lRemoved);
  }
}

TEST(AnimationTrack, OptimizedTrackSamplesWithinTheTolerance) {
  // A gentle curve in translation and a steady turn, sampled densely before and after.
  cAnimation anim("a", u"", "a.anim");
  anim.SetLength(2);
  cAnimationTrack* pTrack = anim.CreateTrack("t", 3);
  for (int i = 0; i <= 60; ++i) {
    const float fTime = i / 30.0f;
    cKeyFrame* pKey = pTrack->CreateKeyFrame(fTime);
    pKey->mvTrans = cVector3f(fTime, 0.05f * std::sin(fTime * 3), 0);
    pKey->SetRotation(cQuaternion(0.3f * fTime, cVector3f(0, 1, 0)));
  }
  std::vector<cSampledKeyFrame> vBefore;
  for (int i = 0; i <= 200; ++i) vBefore.push_back(pTrack->GetInterpolatedKeyFrame(i / 100.0f, false));

  const float fMaxDistance = 0.005f, fMaxAngle = 0.02f;
  const int lRemoved = pTrack->Optimize(fMaxDistance, fMaxAngle);
  EXPECT_GT(lRemoved, 30);
  for (int i = 0; i <= 200; ++i) {
    SCOPED_TRACE(i);
    const cSampledKeyFrame after = pTrack->GetInterpolatedKeyFrame(i / 100.0f, false);
    // The slack covers the small term that keeps equal key times from dividing by zero.
    EXPECT_LE((after.mvTrans - vBefore[i].mvTrans).Length(), fMaxDistance + 3e-4f);
    const cQuaternion& qA = after.mqRotation;
    const cQuaternion& qB = vBefore[i].mqRotation;
    const float fDot = qA.v.x * qB.v.x + qA.v.y * qB.v.y + qA.v.z * qB.v.z + qA.w * qB.w;
    EXPECT_GE(fDot, std::cos(fMaxAngle * 0.5f) - 1e-6f);
  }
}
