/*
 * Checks cAnimation's track lookup, key reduction and bounding boxes. For the boxes, a small
 * skeleton is built, a track slides its hip along x, and CalculateBoundingBoxes ties tracks to
 * bones by name, samples the motion and gathers the samples into one box per quarter second. The
 * expected numbers come from SlideX, which repeats the track's own blend formula. Skeleton, length
 * and tracks must be in place before that call.
 */
#include "engine/scene/Animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Skeleton.h"

using namespace vyke;

namespace {

cMatrixf Translation(float afX, float afY, float afZ) {
  cMatrixf mtx = cMatrixf_Identity;
  mtx.SetTranslation(cVector3f(afX, afY, afZ));
  return mtx;
}

// A track moving its bone along x by 0.9 over 0.9 s, keys 0.9 s apart.
void AddSlide(cAnimation& aAnim, const tString& asBone) {
  cAnimationTrack* pTrack = aAnim.CreateTrack(asBone, 3);
  pTrack->CreateKeyFrame(0);
  pTrack->CreateKeyFrame(0.9f)->mvTrans = cVector3f(0.9f, 0, 0);
}

// x of the slide at time t: the blend factor carries the 0.0001 guard.
float SlideX(float afT) { return 0.9f * afT / 0.9001f; }

}  // namespace

TEST(Animation, NewAnimationAndItsTracksByName) {
  cAnimation anim("walk", u"/data/walk.anim", "walk.anim");
  // A negative length means that none has been set; CalculateBoundingBoxes makes no boxes for it.
  EXPECT_LT(anim.GetLength(), 0.0f);
  EXPECT_EQ(anim.GetFileName(), "walk.anim");
  EXPECT_EQ(anim.GetScriptableClassName(), "cAnimation");
  EXPECT_FALSE(anim.Reload());
  cAnimationTrack* pFirst = anim.CreateTrack("Hip", 3);
  // Names need not be unique: both tracks are kept and the lookup returns the first. It is also
  // case-sensitive.
  anim.CreateTrack("Hip", 3);
  EXPECT_EQ(anim.GetTrackNum(), 2);
  EXPECT_EQ(anim.GetTrackByName("Hip"), pFirst);
  EXPECT_EQ(anim.GetTrackByName("hip"), nullptr);
}

TEST(Animation, OptimizeReportsTheFractionKeptOnlyOnce) {
  cAnimation anim("a", u"", "a");
  cAnimationTrack* pConstant = anim.CreateTrack("c", 3);
  for (float fTime : {0.0f, 0.1f, 0.2f, 0.3f}) pConstant->CreateKeyFrame(fTime);
  cAnimationTrack* pLine = anim.CreateTrack("l", 3);
  for (float fTime : {0.0f, 1.0f, 2.0f}) pLine->CreateKeyFrame(fTime)->mvTrans = cVector3f(fTime, 0, 0);

  // 7 keys, 2 + 1 removed.
  EXPECT_FLOAT_EQ(anim.Optimize(0.01f, 0.01f), 1.0f - 3.0f / 7.0f);
  // The new key lies on the same line, so the key at 2 could now go as well. The second call still
  // removes nothing and returns 1, because a track is optimized only once.
  pLine->CreateKeyFrame(3.0f)->mvTrans = cVector3f(3, 0, 0);
  EXPECT_EQ(anim.Optimize(0.01f, 0.01f), 1.0f);
  EXPECT_EQ(pLine->GetKeyFrameNum(), 3);
}

TEST(Animation, BoundingBoxesWithoutRadiiArePointsAtTheRootBone) {
  cSkeleton skeleton;
  cBone* pHip = skeleton.GetRootBone()->CreateChildBone("hip", "");
  pHip->SetTransform(Translation(1, 2, 0));
  pHip->CreateChildBone("leg", "")->SetTransform(Translation(0, -1, 0));

  cAnimation anim("a", u"", "a");
  anim.SetLength(0.9f);
  AddSlide(anim, "hip");
  cAnimationTrack* pGhost = anim.CreateTrack("tail", 3);
  anim.CalculateBoundingBoxes(&skeleton);

  EXPECT_EQ(anim.GetTrack(0)->GetNodeIndex(), 0);
  // -2 marks a track whose name matches no bone, as opposed to the -1 of a track not yet looked
  // up. Such a track does not stop the others from being sampled.
  EXPECT_EQ(pGhost->GetNodeIndex(), -2);
  // 0.9 s reaches into a fourth quarter, 0.75 to 0.9, which gets a box of its own.
  ASSERT_EQ(anim.GetBoundingBoxNum(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const cAnimationBoundingBox& box = anim.GetBoundingBox(i);
    // The first sample of the quarter, sampled every 1/30 s.
    EXPECT_GE(box.mfTime, i / 4.0f);
    EXPECT_LT(box.mfTime, i / 4.0f + 1.0f / 30);
    EXPECT_NEAR(box.mvMin.x, 1 + SlideX(box.mfTime), 1e-4f);
    // The leg sits at y = 2 - 1 = 1 and would pull the minimum down if it counted. With no radius
    // on either bone, only the hip's place is used, and only from the first sample of each
    // quarter.
    EXPECT_NEAR(box.mvMin.y, 2, 1e-5f);
    EXPECT_EQ(box.mvMin, box.mvMax);
  }
}

TEST(Animation, BoundingBoxesEncloseEveryBoneRadiusOverTheirQuarter) {
  cSkeleton skeleton;
  cBone* pHip = skeleton.GetRootBone()->CreateChildBone("hip", "");
  pHip->SetTransform(Translation(0, 0, 0));
  cBone* pLeg = pHip->CreateChildBone("leg", "");
  pLeg->SetTransform(Translation(0, -1, 0));
  pLeg->SetBoundingRadius(0.5f);

  cAnimation anim("a", u"", "a");
  anim.SetLength(0.9f);
  AddSlide(anim, "hip");
  anim.CalculateBoundingBoxes(&skeleton);

  ASSERT_EQ(anim.GetBoundingBoxNum(), 4);
  // Box 0 holds the samples 0 ... 7/30; the leg follows the hip 1 below it.
  const cAnimationBoundingBox& box = anim.GetBoundingBox(0);
  EXPECT_NEAR(box.mvMin.x, -0.5f, 1e-5f);
  // 7/30 is the last sample below 0.25 s: the slide gives about 0.233, plus the radius 0.5.
  EXPECT_NEAR(box.mvMax.x, SlideX(7.0f / 30) + 0.5f, 1e-4f);
  EXPECT_NEAR(box.mvMin.y, -1.5f, 1e-5f);
  // The leg's sphere spans -1 - 0.5 to -1 + 0.5. The hip at y = 0 has no radius and is left out,
  // or the maximum would be 0.
  EXPECT_NEAR(box.mvMax.y, -0.5f, 1e-5f);
  EXPECT_NEAR(box.mvMax.z, 0.5f, 1e-5f);
  // The last box reaches the last sample, 26/30 or 27/30 s as the steps add up.
  EXPECT_GE(anim.GetBoundingBox(3).mvMax.x, SlideX(26.0f / 30) + 0.5f - 1e-4f);
  EXPECT_LE(anim.GetBoundingBox(3).mvMax.x, SlideX(0.9f) + 0.5f + 1e-4f);
}

TEST(Animation, BoundingBoxesNeedASkeletonWithBonesAndALength) {
  cAnimation anim("a", u"", "a");
  AddSlide(anim, "hip");
  anim.CalculateBoundingBoxes(nullptr);
  // Has its root bone but no child bones, which counts as having nothing to enclose.
  cSkeleton empty;
  anim.SetLength(0.9f);
  anim.CalculateBoundingBoxes(&empty);
  EXPECT_EQ(anim.GetBoundingBoxNum(), 0);

  cSkeleton skeleton;
  skeleton.GetRootBone()->CreateChildBone("hip", "")->SetTransform(cMatrixf_Identity);
  anim.SetLength(-1);
  anim.CalculateBoundingBoxes(&skeleton);
  EXPECT_EQ(anim.GetBoundingBoxNum(), 0);
  // The track was still tied to its bone: names are looked up even when the length then prevents
  // sampling.
  EXPECT_EQ(anim.GetTrack(0)->GetNodeIndex(), 0);
}

TEST(Animation, BoundingBoxesSampleAtTheClosestKeySpacingButNoFinerThanASixtieth) {
  cSkeleton skeleton;
  cBone* pHip = skeleton.GetRootBone()->CreateChildBone("hip", "");
  pHip->SetTransform(Translation(1, 2, 0));
  pHip->SetBoundingRadius(0.5f);
  // Keys closer than 1/30 s set the step; closer than 1/60 s, the step stays 1/60 s.
  const struct {
    float mfSpacing;
    float mfStep;
  } kCases[] = {{0.03f, 0.03f}, {0.004f, 1.0f / 60.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mfSpacing);
    cAnimation anim("a", u"", "a");
    anim.SetLength(0.9f);
    AddSlide(anim, "hip");
    cAnimationTrack* pTrack = anim.GetTrack(0);
    // Both extra keys lie on the slide's own line, so they change the sampling step and hardly the
    // motion.
    pTrack->CreateKeyFrame(0.3f)->mvTrans = cVector3f(0.3f, 0, 0);
    pTrack->CreateKeyFrame(0.3f + c.mfSpacing)->mvTrans = cVector3f(0.3f + c.mfSpacing, 0, 0);
    // A box already there is kept and extended.
    cAnimationBoundingBox old;
    old.mvMin = cVector3f(5, 5, 5);
    old.mvMax = cVector3f(6, 6, 6);
    old.mfTime = -1;
    anim.AddBoundingBox(old);
    anim.CalculateBoundingBoxes(&skeleton);

    // The times each box starts at, the step added in single precision.
    std::vector<float> vStarts = {-1};
    for (float fT = 0; fT <= 0.9f; fT += c.mfStep) {
      // Box 0 exists already, so a start is noted only when a sample enters a new quarter. With a
      // step of 0.03, 0.24 * 4 = 0.96 stays in box 0 and 0.27 * 4 = 1.08 opens box 1. The 25th
      // step lands at about 0.75, right on a border, where the rounding of the running sum decides
      // which box it falls in; i * step could decide otherwise.
      if (static_cast<size_t>(fT * 4) >= vStarts.size()) vStarts.push_back(fT);
    }
    ASSERT_EQ(anim.GetBoundingBoxNum(), 4);
    ASSERT_EQ(vStarts.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(anim.GetBoundingBox(i).mfTime, vStarts[i]) << i;
    // The hip's sphere never reaches 6, so the old maximum stays, while the minimum moves from 5
    // down to the sphere. The old start time -1 is kept as well.
    EXPECT_EQ(anim.GetBoundingBox(0).mvMax, cVector3f(6, 6, 6));
    // The hip's sphere at its first place, 0.5 round (1, 2, 0).
    EXPECT_NEAR(anim.GetBoundingBox(0).mvMin.x, 0.5f, 1e-5f);
    EXPECT_NEAR(anim.GetBoundingBox(0).mvMin.y, 1.5f, 1e-5f);
    EXPECT_NEAR(anim.GetBoundingBox(0).mvMin.z, -0.5f, 1e-5f);
  }
}
