/*
 * Checks how procedural animations move the parts of a mesh entity, along two routes. Curve and
 * noise checks apply one track directly to a scratch entity at a chosen time. The others go
 * through the mesh entity: a play call sets speed, time and amount, PostUpdateLogic advances them
 * and rebuilds the sub-mesh matrices, and the test reads the animation or the matrix. An update
 * therefore has to run between a play call and a look at a matrix. Time is a phase from 0 to 1, so
 * an animation lasting 2 seconds has speed 0.5.
 */
#include "engine/scene/ProcAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTol = 1e-4f;

void ExpectNear(const cVector3f& avA, const cVector3f& avB) {
  EXPECT_NEAR(avA.x, avB.x, kTol);
  EXPECT_NEAR(avA.y, avB.y, kTol);
  EXPECT_NEAR(avA.z, avB.z, kTol);
}

// GoogleTest builds a new fixture for each test, so animations, tracks and sub-mesh matrices don't
// carry over from one test to the next.
class cProcAnimationTest : public ::testing::Test {
 protected:
  static std::unique_ptr<cMesh> MakeMesh() {
    auto pMesh = std::make_unique<cMesh>("door.msh", u"/door.msh", nullptr, nullptr);
    // Creation order gives the sub-mesh indices that CreateTrack and GetSubMeshEntity take below:
    // 0 is the door, 1 is the fan.
    pMesh->CreateSubMesh("door");
    pMesh->CreateSubMesh("fan");
    return pMesh;
  }
  // The value one track adds to its entity's translation at a time and amount.
  static float TrackValue(const cProcAnimationTrack& aTrack, float afTime, float afAmount = 1) {
    // A new entity per call starts from a zero translation, so calls don't add up. Only y is
    // returned, so a track needs axis bit 2 to show here.
    cProcAnimationEntity entity(nullptr, cMatrixf_Identity);
    aTrack.ApplyToEntity(afTime, afAmount, &entity);
    return entity.mvTranslation.y;
  }

  // Must stay declared before mEntity, whose initializer takes the raw pointer; members are
  // destroyed in reverse order, so the mesh also outlives the entity.
  std::unique_ptr<cMesh> mpMesh = MakeMesh();
  cMeshEntity mEntity{"door", mpMesh.get(), nullptr, nullptr, nullptr};
};

TEST_F(cProcAnimationTest, PlayingSetsTheSpeedFromTheTimeAndTimeWrapsOrStops) {
  // Animations are indexed in creation order: "once" is 0 and "loop" is 1, as the cases use them.
  mEntity.CreateProcAnimation("once");
  mEntity.CreateProcAnimation("loop");
  struct cCase {
    int mlIdx;
    bool mbLoop;
    float mfSeconds;
    float mfExpectedTime;
  };
  // At speed 0.5, 1 second gives 0.5 and 2 seconds reach the end at 1. The looping case runs 2.5
  // seconds to 1.25, which wraps to 0.25.
  for (const cCase& c : {cCase{0, false, 1, 0.5f}, cCase{0, false, 2, 1}, cCase{1, true, 2.5f, 0.25f}}) {
    mEntity.ProcPlay(c.mlIdx, 2, c.mbLoop, true);
    EXPECT_EQ(mEntity.GetProcAnimation(c.mlIdx)->GetSpeed(), 0.5f);
    for (int i = 0; i < static_cast<int>(c.mfSeconds * 4); ++i) mEntity.PostUpdateLogic(0.25f);
    EXPECT_NEAR(mEntity.GetProcAnimation(c.mlIdx)->GetTime(), c.mfExpectedTime, kTol) << c.mfSeconds;
  }
  // A play time of 0 has no usable reciprocal: the phase goes straight to the end and the speed is
  // set to 9999. The last argument, true, also stops the looping animation 1, which was still
  // active.
  mEntity.ProcPlay(0, 0, false, true);
  EXPECT_EQ(mEntity.GetProcAnimation(0)->GetTime(), 1);
  EXPECT_EQ(mEntity.GetProcAnimation(0)->GetSpeed(), 9999);
  EXPECT_FALSE(mEntity.GetProcAnimation(1)->IsActive());

  test::cLogCapture log;
  // Index 2 is one past the last animation. A bad index or name logs one warning.
  mEntity.ProcPlay(2, 1, false, false);
  mEntity.ProcPlayName("none", 1, false, false);
  EXPECT_EQ(log.Count("WARNING: Invalid proc animation index 2 in mesh entity 'door'\n"), 1);
  EXPECT_EQ(log.Count("WARNING: Can not find proc animation 'none' in mesh entity 'door'\n"), 1);
}

TEST_F(cProcAnimationTest, TracksShapeTheirValueByEasingCyclesAndPingPong) {
  cProcAnimation anim("a");
  cProcAnimationTrack& track = anim.CreateTrack(0);
  // Axes are a bit mask: 1 is x, 2 is y, 4 is z, and 7 is all three.
  track.SetAxes(2);
  track.SetOffsetMax(1);
  EXPECT_NEAR(TrackValue(track, 0.5f), 0.5f, kTol);
  EXPECT_NEAR(TrackValue(track, 0.5f, 0.5f), 0.25f, kTol);
  track.SetReverseMotion(true);
  // Reverse motion goes out and back within one run, peaking at 0.5, so at 0.75 the track is
  // halfway home.
  EXPECT_NEAR(TrackValue(track, 0.75f), 0.5f, kTol);
  track.SetReverseMotion(false);
  track.SetCycles(3);
  // Three cycles turn 0.5 into 1.5, whose fraction is 0.5. Time 1 becomes 3, but must give the end
  // value 1 rather than wrap to 0, or a finished animation would jump back to its start.
  EXPECT_NEAR(TrackValue(track, 0.5f), 0.5f, kTol);
  EXPECT_NEAR(TrackValue(track, 0), 0, kTol);
  EXPECT_NEAR(TrackValue(track, 1), 1, kTol);
  track.SetAxes(1);
  EXPECT_EQ(TrackValue(track, 0.5f), 0);
}

TEST_F(cProcAnimationTest, NoiseIsBoundedAndAFrequencyOfZeroAddsNone) {
  cProcAnimation anim("a");
  cProcAnimationTrack& track = anim.CreateTrack(0);
  track.SetAxes(2);
  track.SetNoiseAmount(1);
  for (float fT = 0; fT <= 1; fT += 0.05f) {
    const float fValue = TrackValue(track, fT);
    // The bounds differ because 1 - r / 2^30, with r from 0 to 2^31 - 1, can reach 1 but never
    // quite -1.
    EXPECT_GT(fValue, -1) << fT;
    EXPECT_LE(fValue, 1) << fT;
  }
  // The noise wraps at the end of the time.
  EXPECT_NEAR(cProcAnimationTrack::GetNoise(0, 10), cProcAnimationTrack::GetNoise(1, 10), kTol);
  for (bool bBefore : {false, true}) {
    track.SetApplyNoiseBefore(bBefore);
    track.SetNoiseFreq(0);
    EXPECT_EQ(TrackValue(track, 0.3f), 0) << bBefore;
  }
}

// Values worked out by hand from the lattice hash h = k ^ (k << 13),
// r = (h * (h * h * 15731 + 789221) - 771171059) & 0x7FFFFFFF, 1 - r / 2^30, blended by a cosine.
TEST_F(cProcAnimationTest, NoiseBlendsTheHashedLatticePointsAndPerturbsTimeOrValue) {
  // mfT times mlFreq is the position on the lattice: 0.25 × 10 = 2.5. Halfway between two points
  // the cosine blend is their plain average, and the point after the last one is point 0.
  struct cCase {
    float mfT;
    int mlFreq;
    float mfExpected;
  };
  const cCase vCases[] = {
      {0, 10, -0.2817910f},     // lattice point 0 alone
      {0.25f, 10, 0.0182238f},  // halfway between points 2 and 3
      {0.95f, 10, -0.1571303f}, // halfway between point 9 and point 0 again
      {0.5f, 4, 0.2936329f},    // point 2 of 4
  };
  for (const cCase& c : vCases)
    EXPECT_NEAR(cProcAnimationTrack::GetNoise(c.mfT, c.mlFreq), c.mfExpected, kTol) << c.mfT << " " << c.mlFreq;

  cProcAnimation anim("a");
  cProcAnimationTrack& track = anim.CreateTrack(0);
  track.SetAxes(2);
  track.SetOffsetMax(2);
  // The frequency is left at its default of 10, so time 0.25 gives the 0.0182238 from the table
  // above.
  track.SetNoiseAmount(0.5f);
  // After the curve the noise adds to the value; before it, it moves the time the curve reads.
  EXPECT_NEAR(TrackValue(track, 0.25f), 0.5f + 0.5f * 0.0182238f, kTol);
  track.SetApplyNoiseBefore(true);
  EXPECT_NEAR(TrackValue(track, 0.25f), 2 * (0.25f + 0.5f * 0.0182238f), kTol);
}

TEST_F(cProcAnimationTest, AmountFadesEndTheAnimationWhenTheyReachZero) {
  cProcAnimation& anim = mEntity.CreateProcAnimation("fade");
  mEntity.ProcPlay(0, 1, true, false);
  // The amount falls from 1 by 0.5 per second: seven updates leave 0.125, and the eighth reaches 0
  // and ends the animation.
  anim.FadeAmount(0, 2);
  for (int i = 0; i < 7; ++i) mEntity.PostUpdateLogic(0.25f);
  EXPECT_TRUE(mEntity.GetProcAnimation(0)->IsActive());
  mEntity.PostUpdateLogic(0.25f);
  EXPECT_FALSE(mEntity.GetProcAnimation(0)->IsActive());

  mEntity.ProcPlay(0, 1, true, false);
  // A fade of no length takes effect at the next update, however short that is. With nothing left
  // playing, the entity may sleep.
  mEntity.GetProcAnimation(0)->FadeAmount(0, 0);
  mEntity.PostUpdateLogic(0.01f);
  EXPECT_FALSE(mEntity.GetProcAnimation(0)->IsActive());
  EXPECT_TRUE(mEntity.CanSleep());
}

TEST_F(cProcAnimationTest, RotationsTurnAboutTheCustomPivotWhichStaysInPlace) {
  cSubMeshEntity* pFan = mEntity.GetSubMeshEntity(1);
  pFan->SetPosition(cVector3f(0, 0, 3));
  cProcAnimation& anim = mEntity.CreateProcAnimation("spin");
  cProcAnimationTrack& track = anim.CreateTrack(1);
  track.SetType(eProcAnimType_Rotate);
  track.SetAxes(4);
  // Equal minimum and maximum hold the angle at a quarter turn at any time, so the update steps
  // don't affect the result.
  track.SetOffsetMin(kPi / 2);
  track.SetOffsetMax(kPi / 2);
  mEntity.ProcPlay(0, 1, true, false);

  struct cCase {
    cVector3f mvPivot;
    cVector3f mvPoint;
    cVector3f mvExpected;
  };
  // A quarter turn about z; the base matrix (z = 3) comes on top.
  const cCase vCases[] = {{cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 3)},
                          {cVector3f(1, 0, 0), cVector3f(1, 0, 0), cVector3f(1, 0, 3)},
                          {cVector3f(1, 0, 0), cVector3f(2, 0, 0), cVector3f(1, 1, 3)}};
  // Third case: the point lies (1, 0, 0) from the pivot, turns to (0, 1, 0), and adding the pivot
  // and the base gives (1, 1, 3).
  for (const cCase& c : vCases) {
    pFan->SetCustomRotatePivot(c.mvPivot);
    mEntity.PostUpdateLogic(0.1f);
    ExpectNear(cMath::MatrixMul(pFan->GetLocalMatrix(), c.mvPoint), c.mvExpected);
  }
  // The sub-mesh without tracks keeps its matrix, and so does the fan once nothing plays.
  EXPECT_EQ(mEntity.GetSubMeshEntity(0)->GetLocalMatrix(), cMatrixf_Identity);
  const cMatrixf mtxLast = pFan->GetLocalMatrix();
  mEntity.ProcStop();
  mEntity.PostUpdateLogic(0.1f);
  EXPECT_EQ(pFan->GetLocalMatrix(), mtxLast);
}


TEST_F(cProcAnimationTest, FadingInStartsFromNothingOnlyWhenStoppedAndKeepsTheTimeOtherwise) {
  cProcAnimation& anim = mEntity.CreateProcAnimation("swing");
  cProcAnimationTrack& track = anim.CreateTrack(0);
  track.SetAxes(2);
  track.SetOffsetMax(1);
  cSubMeshEntity* pDoor = mEntity.GetSubMeshEntity(0);
  // Reads the matrix left by the last PostUpdateLogic, so it doesn't change on a play call alone.
  auto doorY = [&] { return pDoor->GetLocalMatrix().GetTranslation().y; };

  // Stopped: amount 0 and time 0, then amount +1 per second, time +0.5 per second.
  mEntity.ProcPlayFadeTo(0, 2, false, 1);
  EXPECT_EQ(anim.GetSpeed(), 0.5f);
  mEntity.PostUpdateLogic(0.25f);
  EXPECT_NEAR(anim.GetAmount(), 0.25f, kTol);
  EXPECT_NEAR(anim.GetTime(), 0.125f, kTol);
  EXPECT_NEAR(doorY(), 0.125f * 0.25f, kTol);
  mEntity.PostUpdateLogic(0.25f);
  EXPECT_NEAR(doorY(), 0.25f * 0.5f, kTol);

  // Already playing: the time and amount carry on from where they are.
  mEntity.ProcPlayFadeTo(0, 1, false, 1);
  EXPECT_NEAR(anim.GetTime(), 0.25f, kTol);
  EXPECT_NEAR(anim.GetAmount(), 0.5f, kTol);
  // The fade now covers the remaining 0.5 in 1 second, so a quarter second adds 0.125. The time
  // advances at the new speed 1, from 0.25 to 0.5.
  mEntity.PostUpdateLogic(0.25f);
  EXPECT_NEAR(anim.GetAmount(), 0.625f, kTol);
  EXPECT_NEAR(doorY(), 0.5f * 0.625f, kTol);
  // So short a time counts as none: the speed is 9999, not 1 / 0.0005 = 2000. As the animation is
  // playing, its time stays put instead of jumping to the end.
  mEntity.ProcPlayFadeTo(0, 0.0005f, false, 1);
  EXPECT_EQ(anim.GetSpeed(), 9999);
  EXPECT_NEAR(anim.GetTime(), 0.5f, kTol);

  // Stopped with no animation time: it starts at its end.
  mEntity.ProcStop();
  mEntity.ProcPlayFadeTo(0, 0, false, 1);
  EXPECT_EQ(anim.GetTime(), 1);
  EXPECT_EQ(anim.GetAmount(), 0);
  EXPECT_EQ(anim.GetSpeed(), 9999);

  test::cLogCapture log;
  mEntity.ProcPlayFadeTo(-1, 1, false, 1);
  mEntity.ProcPlayFadeToName("none", 1, false, 1);
  EXPECT_EQ(log.Count("WARNING: Invalid proc animation index -1 in mesh entity 'door'\n"), 1);
  EXPECT_EQ(log.Count("WARNING: Can not find proc animation 'none' in mesh entity 'door'\n"), 1);
  mEntity.ProcPlayFadeToName("swing", 4, true, 0);
  EXPECT_EQ(anim.GetAmount(), 0);  // an instant fade reaches its goal at the next update
  EXPECT_TRUE(anim.GetLooping());
  mEntity.PostUpdateLogic(0.01f);
  EXPECT_EQ(anim.GetAmount(), 1);
}

TEST_F(cProcAnimationTest, SpeedFadesStopAtTheirGoalPausesHoldTheTimeAndScaleComesBeforeTranslation) {
  cProcAnimation& anim = mEntity.CreateProcAnimation("grow");
  cProcAnimationTrack& scale = anim.CreateTrack(1);
  scale.SetType(eProcAnimType_Scale);
  scale.SetAxes(7);
  scale.SetOffsetMin(1);
  scale.SetOffsetMax(1);
  cProcAnimationTrack& move = anim.CreateTrack(1);
  move.SetAxes(1);
  move.SetOffsetMin(3);
  move.SetOffsetMax(3);
  mEntity.ProcPlay(0, 1, true, false);

  anim.FadeSpeed(3, 2);
  mEntity.PostUpdateLogic(0.5f);
  EXPECT_NEAR(anim.GetSpeed(), 1.5f, kTol);
  // The speed is faded before the time advances: 0.5 × 1.5 = 0.75, where the old speed would give
  // 0.5.
  EXPECT_NEAR(anim.GetTime(), 0.75f, kTol);
  // These updates bring the fade to 2.5 seconds, past its 2, and the speed has to stop at 3
  // instead of going on to 3.5.
  for (int i = 0; i < 4; ++i) mEntity.PostUpdateLogic(0.5f);
  EXPECT_EQ(anim.GetSpeed(), 3);
  anim.FadeSpeed(0, 0);
  mEntity.PostUpdateLogic(0.01f);
  EXPECT_EQ(anim.GetSpeed(), 0);

  // The speed has to be nonzero again, so that the pause alone is what holds the time.
  anim.SetSpeed(1);
  anim.SetTime(0.4f);
  anim.SetPaused(true);
  mEntity.PostUpdateLogic(0.25f);
  EXPECT_EQ(anim.GetTime(), 0.4f);

  // Scale 1 + 1 on every axis, then 3 along x: (1, 1, 1) goes to (5, 2, 2).
  ExpectNear(cMath::MatrixMul(mEntity.GetSubMeshEntity(1)->GetLocalMatrix(), cVector3f(1, 1, 1)), cVector3f(5, 2, 2));
  EXPECT_EQ(mEntity.GetSubMeshEntity(0)->GetLocalMatrix(), cMatrixf_Identity);
}

// A time or speed that is not a number gives no phase: the time keeps the value it had and
// the part stays where its track puts it at that time, 2 × 0.25 along x.
TEST_F(cProcAnimationTest, ATimeOrSpeedThatIsNotANumberLeavesThePhaseWhereItWas) {
  cProcAnimation& anim = mEntity.CreateProcAnimation("swing");
  cProcAnimationTrack& move = anim.CreateTrack(0);
  // Type and axes keep their defaults, a translation along x.
  move.SetOffsetMax(2);
  anim.SetActive(true);
  anim.SetTime(0.25f);
  anim.SetTime(std::nanf(""));
  EXPECT_EQ(anim.GetTime(), 0.25f);

  const float fInf = std::numeric_limits<float>::infinity();
  const struct {
    bool mbLooping;
    float mfSpeed, mfStep, mfTime;
  } vCases[] = {
      {true, fInf, 0.1f, 0.25f},
      {true, std::nanf(""), 0.1f, 0.25f},
      {false, std::nanf(""), 0.1f, 0.25f},
      // Clamped, an endless run forward is a phase: the end.
      {false, fInf, 0.1f, 1},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(std::to_string(c.mbLooping) + " " + std::to_string(c.mfSpeed));
    anim.SetLooping(c.mbLooping);
    // The phase is put back for each case, so a kept 0.25 can't be left over from a case that
    // moved it.
    anim.SetTime(0.25f);
    anim.SetSpeed(c.mfSpeed);
    mEntity.PostUpdateLogic(c.mfStep);
    EXPECT_EQ(anim.GetTime(), c.mfTime);
    ExpectNear(mEntity.GetSubMeshEntity(0)->GetLocalMatrix().GetTranslation(), cVector3f(2 * c.mfTime, 0, 0));
  }
}

}  // namespace
}  // namespace vyke
