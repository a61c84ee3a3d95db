/*
 * Drives cAnimationState through its public calls and pins how its time, weight, events, saved
 * members and ownership behave. StateOfLength supplies a playing state at weight 1 over an
 * animation of a chosen length; a test changes it and reads the getters. Time moves through
 * SetTimePosition, AddTimePosition or Update, and the previous time moves with it to mark the
 * stretch just played. Weight moves through SetWeight or a fade that Update carries on, and a fade
 * out that reaches 0 also switches the state off. The save test fills the class registry first and
 * clears it at its end.
 */
#include "engine/scene/AnimationState.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/Animation.h"
#include "engine/scene/BoneState.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"

using namespace vyke;

namespace {

// The state is built on a pointer to anim, so anim is declared first: members are destroyed in
// reverse order and the state goes before its animation. The null manager makes the animation
// count as the mesh file's own.
struct StateOfLength {
  cAnimation anim{"a", u"", "a"};
  std::unique_ptr<cAnimationState> pState;
  explicit StateOfLength(float afLength) {
    anim.SetLength(afLength);
    pState = std::make_unique<cAnimationState>(&anim, "walk", nullptr);
    // Activating an inactive state resets its weight to 0, so the weight has to be set after this
    // call.
    pState->SetActive(true);
    pState->SetWeight(1);
  }
};

}  // namespace

TEST(AnimationState, NewStateTakesTheAnimationLengthAndWaitsToBePlayed) {
  StateOfLength s(2);
  cAnimationState fresh(&s.anim, "walk", nullptr);
  EXPECT_EQ(fresh.GetLength(), 2.0f);
  EXPECT_FALSE(fresh.IsActive());
  // A state that was never activated counts as over even at time 0, so IsOver alone does not show
  // that anything was played.
  EXPECT_TRUE(fresh.IsOver());
  EXPECT_TRUE(fresh.DataIsInMeshFile());
  EXPECT_EQ(fresh.GetLayer(), "Default");
  EXPECT_EQ(fresh.GetScriptableClassName(), "cAnimationState");
}

TEST(AnimationState, AdvanceWrapsOrClampsAndKeepsThePlayedInterval) {
  struct Case {
    bool bLoop;
    float fSpeed, fStart, fAdd, fTime, fPrev;
    bool bOver;
  };
  // A wrap moves both ends of the interval by the length. Forwards, 1.9 + 0.3 = 2.2 becomes 0.2
  // and the previous time 1.9 becomes -0.1; backwards, 0.1 - 0.3 = -0.2 becomes 1.8 and 0.1
  // becomes 2.1. The interval keeps its size of 0.3, so the previous time may lie outside 0 to the
  // length. A clamp leaves the previous time alone and shortens the interval.
  const Case cases[] = {
      {true, 1, 1.9f, 0.3f, 0.2f, -0.1f, false},  // wrapped forwards
      {true, -1, 0.1f, 0.3f, 1.8f, 2.1f, false},  // wrapped backwards
      {false, 1, 1.9f, 0.3f, 2.0f, 1.9f, true},   // clamped at the length
      {false, -1, 0.1f, 0.3f, 0.0f, 0.1f, true},  // clamped at 0
      {false, 1, 0.5f, 0.3f, 0.8f, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.bLoop << " speed " << c.fSpeed);
    StateOfLength s(2);
    s.pState->SetLoop(c.bLoop);
    s.pState->SetSpeed(c.fSpeed);
    s.pState->SetTimePosition(c.fStart);
    s.pState->AddTimePosition(c.fAdd);
    EXPECT_NEAR(s.pState->GetTimePosition(), c.fTime, 1e-5f);
    EXPECT_NEAR(s.pState->GetPreviousTimePosition(), c.fPrev, 1e-5f);
    EXPECT_EQ(s.pState->IsOver(), c.bOver);
  }
}

TEST(AnimationState, ALoopingStateWithoutLengthStaysAtZeroAndReportsItOnce) {
  StateOfLength s(0);
  s.pState->SetLoop(true);
  vyke::test::cLogCapture log;
  // Each of these updates, and the SetTimePosition after them, would have to wrap by a length of
  // 0. The report comes once per state, not once per call.
  for (int i = 0; i < 20; ++i) s.pState->Update(0.1f);
  s.pState->SetTimePosition(0.5f);
  EXPECT_EQ(s.pState->GetTimePosition(), 0.0f);
  EXPECT_EQ(log.CountContaining("Animation state 'walk' loops but has a length of 0; it stays at time 0"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_FALSE(s.pState->IsOver());
}

TEST(AnimationState, FadesChangeTheWeightEachUpdateAndFadeOutEndsPlaying) {
  StateOfLength s(2);
  // The step is -1 / 0.5 = -2 per second: 0.25 s takes the weight from 1 to 0.5, and the next 0.3
  // s would give -0.1, which stops at 0 and ends both the fade and the playing.
  s.pState->FadeOut(0.5f);
  s.pState->Update(0.25f);
  EXPECT_NEAR(s.pState->GetWeight(), 0.5f, 1e-6f);
  s.pState->Update(0.3f);
  EXPECT_EQ(s.pState->GetWeight(), 0.0f);
  EXPECT_FALSE(s.pState->IsActive());
  EXPECT_FALSE(s.pState->IsFading());

  StateOfLength in(2);
  in.pState->SetWeight(0.5f);
  in.pState->FadeIn(1);
  // 0.5 + 0.75 would be 1.25; the weight stops at 1 and the fade is finished.
  in.pState->Update(0.75f);
  EXPECT_EQ(in.pState->GetWeight(), 1.0f);
  EXPECT_FALSE(in.pState->IsFading());

  StateOfLength now(2);
  now.pState->SetWeight(0.2f);
  // A fade of no duration has no usable step, so it takes effect inside the call, without an
  // Update.
  now.pState->FadeIn(0);
  EXPECT_EQ(now.pState->GetWeight(), 1.0f);
  now.pState->FadeOut(0);
  EXPECT_FALSE(now.pState->IsActive());
  EXPECT_EQ(now.pState->GetWeight(), 0.0f);
}

TEST(AnimationState, ActivatingResetsOnlyOnAChange) {
  StateOfLength s(2);
  s.pState->SetActive(false);
  // Weight and pause set while inactive do not survive the switch to active. The second
  // SetActive(true) below changes nothing, so the weight set before it stays.
  s.pState->SetWeight(0.7f);
  s.pState->SetPaused(true);
  s.pState->SetActive(true);
  EXPECT_EQ(s.pState->GetWeight(), 0.0f);
  EXPECT_FALSE(s.pState->IsPaused());
  s.pState->SetWeight(0.7f);
  s.pState->SetActive(true);
  EXPECT_EQ(s.pState->GetWeight(), 0.7f);
}

TEST(AnimationState, PausedStateKeepsItsTimesButStillFades) {
  StateOfLength s(2);
  s.pState->SetTimePosition(0.5f);
  s.pState->AddTimePosition(0.2f);
  s.pState->SetPaused(true);
  s.pState->FadeOut(1);
  // Only the fade runs: 1 - 0.5 / 1 = 0.5. Both times stay, so the interval 0.5 to 0.7 is still
  // the last one played.
  s.pState->Update(0.5f);
  EXPECT_NEAR(s.pState->GetTimePosition(), 0.7f, 1e-6f);
  EXPECT_NEAR(s.pState->GetPreviousTimePosition(), 0.5f, 1e-6f);
  EXPECT_NEAR(s.pState->GetWeight(), 0.5f, 1e-6f);
}

TEST(AnimationState, BoundingBoxOfTheQuarterSecondMovedByTheOffset) {
  StateOfLength s(1);
  for (int i = 0; i < 2; ++i) {
    cAnimationBoundingBox box;
    box.mvMin = cVector3f(i * 10.0f, 0, 0);
    box.mvMax = cVector3f(i * 10.0f + 1, 1, 1);
    s.anim.AddBoundingBox(box);
  }
  cVector3f vMin, vMax;
  // Each box covers a quarter second, so 0.3 * 4 = 1.2 picks box 1. With two boxes, 0.5 * 4 = 2 is
  // already past the end. A time of -0.1 gives -0.4, which would truncate to index 0, yet it is
  // refused too.
  ASSERT_TRUE(s.pState->GetBoundingBoxAtTime(0.3f, vMin, vMax));
  EXPECT_EQ(vMin, cVector3f(10, 0, 0));
  EXPECT_EQ(vMax, cVector3f(11, 1, 1));
  EXPECT_FALSE(s.pState->GetBoundingBoxAtTime(0.5f, vMin, vMax));
  EXPECT_FALSE(s.pState->GetBoundingBoxAtTime(-0.1f, vMin, vMax));

  // A half turn about z then a move: each corner on its own, not re-sorted.
  s.pState->SetUseTransformOffset(true);
  s.pState->SetTransformOffset(cVector3f(0, 0, 5), cQuaternion(0, 0, 0, 1));
  ASSERT_TRUE(s.pState->GetBoundingBoxAtTime(0.1f, vMin, vMax));
  // The turn maps (1, 1, 1) to (-1, -1, 1) and the move adds 5 to z. The maximum thus ends up
  // below the minimum in x and y, and a caller that needs ordered corners must sort them.
  EXPECT_NEAR(vMax.x, -1, 1e-5f);
  EXPECT_NEAR(vMax.y, -1, 1e-5f);
  EXPECT_NEAR(vMax.z, 6, 1e-5f);
  EXPECT_NEAR(vMin.x, 0, 1e-5f);
  EXPECT_NEAR(vMin.z, 5, 1e-5f);
}

TEST(AnimationState, SavedMembersInTheirOrderComeBackAndNothingElse) {
  RegisterScriptClassInfo("cAnimationState");
  RegisterScriptClassInfo("cBoneState");
  cScriptClassInfo* pInfo = FindScriptClassInfo("cAnimationState");
  StateOfLength s(2);
  const struct {
    const char* mpName;
    int mlType;
  } kVars[] = {{"mfWeight", 9},   {"mfSpeed", 9},   {"mfTimePos", 9},    {"mfPrevTimePos", 9},
               {"mbActive", 0},   {"mbLoop", 0},    {"mbPaused", 0},     {"msLayer", 23},
               {"mfFadeStep", 9}, {"mbUseTransformOffset", 0}, {"mvOffsetTrans", 13}, {"mqOffsetRot", 17}};
  const tMemberVarInfoList& lstVars = pInfo->GetMemberVars(s.pState.get());
  // Stops the test on a different count, because the loop below steps through both lists together
  // and would otherwise run past the shorter one. A renamed or reordered member fails there.
  ASSERT_EQ(lstVars.size(), std::size(kVars));
  auto it = lstVars.begin();
  for (const auto& v : kVars) {
    EXPECT_EQ(it->msName, v.mpName);
    EXPECT_EQ(it->mlType, v.mlType) << v.mpName;
    ++it;
  }

  s.pState->SetLoop(true);
  s.pState->SetTimePosition(1.5f);
  // Advances while both speeds are still 1, giving 1.75 with 1.5 as the previous time. After
  // SetSpeed(-2) the same call would run backwards.
  s.pState->AddTimePosition(0.25f);
  s.pState->SetWeight(0.5f);
  s.pState->SetSpeed(-2);
  s.pState->SetPaused(true);
  // Stored as a step of -1 / 4 = -0.25 per second, whatever the current weight is.
  s.pState->FadeOut(4);
  s.pState->SetLayer("Gesture");
  s.pState->SetUseTransformOffset(true);
  s.pState->SetTransformOffset(cVector3f(1, 2, 3), cQuaternion(0, 1, 0, 0));
  s.pState->SetBaseSpeed(3);
  cSavedClassData data("root", "", 0, "");
  pInfo->Save(s.pState.get(), &data);

  cAnimation other("b", u"", "b");
  // Length and state name differ from the saved state's, so a value wrongly carried over would
  // show.
  other.SetLength(7);
  cAnimationState loaded(&other, "run", nullptr);
  // Cleared so the last check can tell whether Load raises it. Load brings in the layer "Gesture"
  // without the mark, unlike SetLayer.
  loaded.SetLayerChanged(false);
  pInfo->Load(&loaded, &data);
  // The loaded state goes from inactive to active, yet keeps this weight: loading does not trigger
  // the reset that SetActive makes.
  EXPECT_EQ(loaded.GetWeight(), 0.5f);
  EXPECT_EQ(loaded.GetSpeed(), -2);
  EXPECT_EQ(loaded.GetTimePosition(), 1.75f);
  EXPECT_EQ(loaded.GetPreviousTimePosition(), 1.5f);
  EXPECT_TRUE(loaded.IsActive());
  EXPECT_TRUE(loaded.IsLooping());
  EXPECT_TRUE(loaded.IsPaused());
  EXPECT_EQ(loaded.GetLayer(), "Gesture");
  EXPECT_EQ(loaded.GetFadeStep(), -0.25f);
  EXPECT_TRUE(loaded.GetUseTransformOffset());
  EXPECT_EQ(loaded.GetOffsetTrans(), cVector3f(1, 2, 3));
  EXPECT_EQ(loaded.GetOffsetRot(), cQuaternion(0, 1, 0, 0));
  // Not saved: the name, the length, the base speed, and the layer's change mark.
  EXPECT_EQ(loaded.GetName(), "run");
  EXPECT_EQ(loaded.GetLength(), 7);
  EXPECT_EQ(loaded.GetBaseSpeed(), 1);
  EXPECT_FALSE(loaded.HasLayerChanged());

  // A bone state saves its node's members, one group up, then its body matrix.
  cBoneState bone("hip", false);
  cScriptClassInfo* pBoneInfo = FindScriptClassInfo("cBoneState");
  const tMemberVarInfoList& lstBoneVars = pBoneInfo->GetMemberVars(&bone);
  // At least one inherited member must come before the matrix, or the level check below would loop
  // over nothing.
  ASSERT_GT(lstBoneVars.size(), 1u);
  EXPECT_EQ(lstBoneVars.back().msName, "m_mtxBody");
  EXPECT_EQ(lstBoneVars.back().mlType, 16);
  EXPECT_EQ(lstBoneVars.back().mlLevel, 0);
  for (auto itBone = lstBoneVars.begin(); std::next(itBone) != lstBoneVars.end(); ++itBone) {
    EXPECT_EQ(itBone->mlLevel, 1) << itBone->msName;
  }
  // Classes are registered through free functions, not on an object of this test, so they are
  // removed here to keep them from later tests in the same run.
  ClearScriptClassInfos();
}

namespace {

// Counts what is given back to it; owns nothing.
class cGiveBackCounter : public iResourceManager {
 public:
  cGiveBackCounter() : iResourceManager(nullptr, nullptr, nullptr, false) {}
  // Only records the pointer. The animation handed over below lives on the stack, so it must not
  // be deleted here.
  void Destroy(iResourceBase* apResource) override { mvDestroyed.push_back(apResource); }
  void Unload(iResourceBase*) override {}
  std::vector<iResourceBase*> mvDestroyed;
};

}  // namespace

TEST(AnimationState, AnAnimationOfTheManagerIsGivenBackWhenTheStateGoes) {
  cAnimation anim("a", u"", "a");
  cGiveBackCounter manager;
  {
    // The inner scope ends the state's life before the list is checked; the animation and the
    // manager outlive it.
    cAnimationState fromManager(&anim, "walk", &manager);
    EXPECT_FALSE(fromManager.DataIsInMeshFile());
  }
  ASSERT_EQ(manager.mvDestroyed.size(), 1u);
  EXPECT_EQ(manager.mvDestroyed[0], &anim);
  // The mesh file's own animation stays with the mesh.
  { cAnimationState fromMesh(&anim, "walk", nullptr); }
  EXPECT_EQ(manager.mvDestroyed.size(), 1u);
}

TEST(AnimationState, EventsAndTransitionsAreStoredAsGiven) {
  StateOfLength s(2);
  cAnimationEvent* pEvent = s.pState->AddEvent();
  EXPECT_EQ(pEvent->mfTime, 0.0f);
  EXPECT_EQ(pEvent->mType, eAnimationEventType_LastEnum);
  EXPECT_EQ(pEvent->mlValue, 0);
  EXPECT_TRUE(pEvent->msValue.empty() && pEvent->msName.empty() && pEvent->msDestSocket.empty());
  // Written through the returned pointer and read back by index after a second event was added, so
  // the pointer refers to the stored event and not to a copy.
  pEvent->mfTime = 1.5f;
  s.pState->AddEvent()->mType = eAnimationEventType_Step;
  ASSERT_EQ(s.pState->GetEventNum(), 2);
  EXPECT_EQ(s.pState->GetEvent(0)->mfTime, 1.5f);
  EXPECT_EQ(s.pState->GetEvent(1)->mType, eAnimationEventType_Step);
  // Pins the number behind the enumerator, so renumbering the enum fails here.
  EXPECT_EQ(static_cast<int>(eAnimationEventType_StopLoopSound), 5);

  s.pState->AddTransition(3, 1, 0.25f, 0.75f);
  ASSERT_EQ(s.pState->GetTransitionNum(), 1);
  const cAnimationTransition& t = s.pState->GetTransition(0);
  EXPECT_EQ(t.mlAnimIdx, 3);
  EXPECT_EQ(t.mlPrevAnimIdx, 1);
  EXPECT_EQ(t.mfMinTime, 0.25f);
  EXPECT_EQ(t.mfMaxTime, 0.75f);

  // Setting the layer raises the mark the owner clears when it re-sorts.
  s.pState->SetLayerChanged(false);
  s.pState->SetLayer("Gesture");
  EXPECT_TRUE(s.pState->HasLayerChanged());
  EXPECT_EQ(s.pState->GetLayer(), "Gesture");
}

TEST(AnimationState, RelativeTimeIsAShareOfTheLengthAndBothSpeedsScaleTheAdvance) {
  StateOfLength s(4);
  s.pState->SetRelativeTimePosition(0.25f);
  EXPECT_NEAR(s.pState->GetTimePosition(), 1.0f, 1e-6f);
  // 1.5 * 4 = 6 stops at the length 4, a share of 1. With looping on, the same call wraps to 6 - 4
  // = 2, a share of 0.5.
  s.pState->SetRelativeTimePosition(1.5f);  // clamped without looping
  EXPECT_NEAR(s.pState->GetRelativeTimePosition(), 1.0f, 1e-6f);
  s.pState->SetLoop(true);
  s.pState->SetRelativeTimePosition(1.5f);  // wrapped when looping
  EXPECT_NEAR(s.pState->GetTimePosition(), 2.0f, 1e-5f);
  EXPECT_NEAR(s.pState->GetRelativeTimePosition(), 0.5f, 1e-6f);

  s.pState->SetTimePosition(0);
  s.pState->SetSpeed(0.5f);
  s.pState->SetBaseSpeed(3);
  // The advance is 1 * 0.5 * 3 = 1.5, the product of the time, the speed and the base speed.
  s.pState->AddTimePosition(1);
  EXPECT_NEAR(s.pState->GetTimePosition(), 1.5f, 1e-6f);
  EXPECT_EQ(s.pState->GetPreviousTimePosition(), 0.0f);
}
