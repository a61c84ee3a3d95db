/*
 * Drives the actor animation controller through a mesh entity and checks the weights, active flags
 * and layers it sets on the entity's animation states. Emotions, gestures and speech are started
 * on the controller, but time only moves when the entity or its world is updated, so each test
 * steps the clock in fixed amounts and compares with values worked out by hand. Meshes are built
 * with still animations, and a scripted lipsync result stands in for real speech.
 */
#include "engine/scene/ActorAnimController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/World.h"
#include "engine/sound/LipsyncResult.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SkinnedMeshFixture.h"

namespace vyke {
namespace {

// Times and weights are built up from float steps such as 0.03 + 0.1, so they are compared with a
// tolerance.
constexpr float kTol = 1e-4f;

// A head with the given viseme animations plus gestures and emotions, none of which move.
std::unique_ptr<cMesh> MakeHead(const tString& asVisemePrefix, int alVisemes) {
  // The caller owns the mesh and the entity only gets a raw pointer. The tests declare the mesh
  // first, so that it is destroyed after the entity.
  auto pMesh = std::make_unique<cMesh>("head.msh", u"/head.msh", nullptr, nullptr);
  pMesh->CreateSubMesh("face")->SetBoundingBox(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
  std::vector<tString> vNames = {"wave", "nod", "point", "happy", "sad"};
  // Viseme names count from 1 while viseme indices count from 0: index 10 of the 17 set is the
  // animation Visemes_17_11. Passing 0 gives a head without visemes.
  for (int n = 1; n <= alVisemes; ++n) vNames.push_back(asVisemePrefix + std::to_string(n));
  for (const tString& sName : vNames) pMesh->AddAnimation(test::MakePoseAnimation(sName, cVector3f(0, 0, 0), 0));
  return pMesh;
}

// Holds phoneme and weight pairs. Both getters index the same pair without a range check, so alIdx
// must stay below GetEntryNum.
class cTestArticulation : public iArticulation {
 public:
  explicit cTestArticulation(std::vector<std::pair<int, float>> avEntries) : mvEntries(std::move(avEntries)) {}
  float GetStartTime() const override { return 0; }
  float GetEndTime() const override { return 1; }
  int GetEntryNum() const override { return static_cast<int>(mvEntries.size()); }
  int GetEntryPhoneme(int alIdx) const override { return mvEntries[alIdx].first; }
  float GetEntryWeight(int alIdx) const override { return mvEntries[alIdx].second; }
  std::vector<std::pair<int, float>> mvEntries;
};

// Always halfway from one articulation to the next.
class cTestLipsyncResult : public iLipsyncResult {
 public:
  cTestLipsyncResult() : iLipsyncResult("speech", u"") {}
  bool Reload() override { return true; }
  void Unload() override {}
  void Destroy() override {}
  void Clear() override {}
  float GetTotalLength() const override { return mfLength; }
  float GetMouthShapeAtTime(float afTime, iArticulation** apCurrent, iArticulation** apNext) override {
    // Recorded before the silence check, so a query during silence counts as well.
    mvAskedTimes.push_back(afTime);
    // In silence the two output pointers are left untouched, so a caller may not read them after a
    // return of 0.
    if (afTime < mfSilentUntil) return 0;
    *apCurrent = &mCurrent;
    *apNext = &mNext;
    return 0.5f;
  }
  float mfLength = 0.2f;
  float mfSilentUntil = 0;  // no mouth shape before this time
  // The two articulations share no phoneme, so each blend runs either down to zero or up from
  // zero.
  cTestArticulation mCurrent{{{14, 1}, {2, 3}}};
  cTestArticulation mNext{{{3, 6}}};
  std::vector<float> mvAskedTimes;
};

// The set types seen here are 0 for nine visemes, 1 for twelve, 2 for seventeen and 3 for no
// usable set.
TEST(ActorAnimController, VisemeSetIsChosenByItsFirstShapeAndMustBeComplete) {
  auto pTwelve = MakeHead("Visemes_12_", 12);
  cMeshEntity twelve("twelve", pTwelve.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(twelve.GetActorAnimController()->GetVisemeSetType(), 1);
  // The controller is made once per entity, and later calls return the same one.
  EXPECT_EQ(twelve.GetActorAnimController(), twelve.GetActorAnimController());
  EXPECT_EQ(twelve.GetAnimationStateFromName("Visemes_12_12")->GetLayer(), "Lipsync");

  auto pBroken = MakeHead("Visemes_17_", 16);
  cMeshEntity broken("broken", pBroken.get(), nullptr, nullptr, nullptr);
  // The capture has to be open before the first GetActorAnimController call, because that call
  // looks for the visemes and logs the shortfall.
  test::cLogCapture log;
  EXPECT_EQ(broken.GetActorAnimController()->GetVisemeSetType(), 3);
  EXPECT_EQ(log.Count("MeshEntity broken only has 16 of 17 Visemes_17. Lipsync will not work"), 1);

  struct {
    // Each row is a phoneme and its viseme in the 17, 12 and 9 sets. Phonemes 39 and -1 lie
    // outside the range 0 to 38 and give the last viseme of each set: 16, 11 and 8.
    int lPhoneme, l17, l12, l9;
  } const kRows[] = {{0, 0, 0, 0}, {14, 10, 5, 5}, {19, 12, 7, 8}, {20, 14, 9, 6}, {38, 13, 9, 6}, {39, 16, 11, 8}, {-1, 16, 11, 8}};
  for (const auto& row : kRows) {
    EXPECT_EQ(cActorAnimController::PhonemeToViseme(2, row.lPhoneme), row.l17) << row.lPhoneme;
    EXPECT_EQ(cActorAnimController::PhonemeToViseme(1, row.lPhoneme), row.l12) << row.lPhoneme;
    EXPECT_EQ(cActorAnimController::PhonemeToViseme(0, row.lPhoneme), row.l9) << row.lPhoneme;
    EXPECT_EQ(cActorAnimController::PhonemeToViseme(3, row.lPhoneme), 0);
  }
}

TEST(ActorAnimController, EmotionsFadeInHoldAndFadeOutAndASecondOneFadesTheFirst) {
  auto pMesh = MakeHead("Visemes_9_", 9);
  cMeshEntity entity("actor", pMesh.get(), nullptr, nullptr, nullptr);
  cActorAnimController* pCtrl = entity.GetActorAnimController();
  cAnimationState* pHappy = entity.GetAnimationStateFromName("happy");
  // Two seconds long at full weight 1, with fades of 0.5 s at both ends. The state is active at
  // once but starts from weight 0.
  pCtrl->PlayEmotion("happy", 2, 1, 0.5f);
  EXPECT_EQ(pHappy->GetLayer(), "Emotion");
  EXPECT_TRUE(pHappy->IsActive());
  EXPECT_EQ(pHappy->GetWeight(), 0);
  // Weight after each quarter second, from the fade curve.
  const float kExpected[] = {0.5f, 1, 1, 1, 1, 1, 0.5f};
  for (float fWeight : kExpected) {
    entity.UpdateLogic(0.25f);
    EXPECT_TRUE(pHappy->IsActive());
    EXPECT_NEAR(pHappy->GetWeight(), fWeight, kTol);
  }
  // The eighth step reaches 2 s, the full length, where the weight would be zero and the state is
  // switched off.
  entity.UpdateLogic(0.25f);
  EXPECT_FALSE(pHappy->IsActive());

  pCtrl->PlayEmotion("happy", 2, 0.8f, 0.5f);
  // Full weight is 0.8 this time, to show that the fades scale with it.
  for (int i = 0; i < 4; ++i) entity.UpdateLogic(0.25f);  // at 1 s, holding
  cAnimationState* pSad = entity.GetAnimationStateFromName("sad");
  // Starting sad moves happy from 1 s to 1.5 s, where its fade-out begins. One 0.25 s step later
  // happy is halfway down at 0.4, while sad has climbed 0.25 / 0.4 = 0.625 of its own fade-in.
  pCtrl->PlayEmotion("sad", 3, 1, 0.4f);
  // The first jumps to the start of its own fade-out: 0.5 s at most, now at full weight.
  EXPECT_NEAR(pHappy->GetWeight(), 0.8f, kTol);
  entity.UpdateLogic(0.25f);
  EXPECT_NEAR(pHappy->GetWeight(), 0.4f, kTol);
  EXPECT_NEAR(pSad->GetWeight(), 0.625f, kTol);
  entity.UpdateLogic(0.25f);
  EXPECT_FALSE(pHappy->IsActive());

  {
    test::cLogCapture log;
    pCtrl->PlayEmotion("angry", 1);
    EXPECT_EQ(log.Count("No Emotion with the name angry exists in MeshEntity actor"), 1);
  }
  // Without fades the emotion is cut off at once, although sad has only played 0.5 s of its 3 s.
  pCtrl->Stop(false);
  EXPECT_FALSE(pSad->IsActive());
}

TEST(ActorAnimController, GestureInASlotStopsTheSlotsOtherGestureAtOnceAndLeavesOtherSlots) {
  auto pMesh = MakeHead("Visemes_9_", 9);
  cMeshEntity entity("actor", pMesh.get(), nullptr, nullptr, nullptr);
  cActorAnimController* pCtrl = entity.GetActorAnimController();
  cAnimationState* pWave = entity.GetAnimationStateFromName("wave");
  cAnimationState* pNod = entity.GetAnimationStateFromName("nod");
  cAnimationState* pPoint = entity.GetAnimationStateFromName("point");
  pCtrl->PlayGesture(1, "wave");
  pCtrl->PlayGesture(2, "point");
  entity.UpdateLogic(0.25f);
  EXPECT_TRUE(pWave->IsActive());
  // Gestures have no fade-in here, so the weight is already full after the first step.
  EXPECT_EQ(pWave->GetWeight(), 1);
  EXPECT_EQ(pWave->GetLayer(), "Gesture");
  // The same slot is reused, so wave ends within this call, before any update. Slot 2 keeps
  // playing point.
  pCtrl->PlayGesture(1, "nod");
  EXPECT_FALSE(pWave->IsActive());
  EXPECT_TRUE(pNod->IsActive());
  EXPECT_TRUE(pPoint->IsActive());
  // A gesture lasts its animation's length (1 s).
  for (int i = 0; i < 3; ++i) entity.UpdateLogic(0.25f);
  // Point has now played 0.25 + 0.75 = 1 s and is over. Nod started one step later and stands at
  // 0.75 s.
  EXPECT_FALSE(pPoint->IsActive());
  EXPECT_TRUE(pNod->IsActive());

  test::cLogCapture log;
  pCtrl->PlayGesture(1, "dance");
  EXPECT_EQ(log.Count("No Gesture with the name dance exists in MeshEntity actor"), 1);
  // A name that is not found leaves the slot's current gesture playing.
  EXPECT_TRUE(pNod->IsActive());
}

TEST(ActorAnimController, LipsyncBlendsPhonemeWeightsIntoVisemesAndStopsPastTheEnd) {
  auto pMesh = MakeHead("Visemes_17_", 17);
  cMeshEntity entity("actor", pMesh.get(), nullptr, nullptr, nullptr);
  cActorAnimController* pCtrl = entity.GetActorAnimController();
  ASSERT_EQ(pCtrl->GetVisemeSetType(), 2);
  cTestLipsyncResult result;
  pCtrl->BeginLipsync(&result);
  // The controller counts as a user of the result until speech ends or is stopped. The result is
  // declared after the entity and so destroyed before it, which means the controller must have let
  // go by then.
  EXPECT_EQ(result.GetUserCount(), 1u);
  // The speech clock starts 0.03 s ahead, so the first 0.1 s step asks for the mouth shape at 0.13
  // s.
  EXPECT_NEAR(pCtrl->GetLipsyncTime(), 0.03f, kTol);

  entity.UpdateLogic(0.1f);
  ASSERT_EQ(result.mvAskedTimes.size(), 1u);
  EXPECT_NEAR(result.mvAskedTimes[0], 0.13f, kTol);
  cAnimationState* pViseme10 = entity.GetAnimationStateFromName("Visemes_17_11");  // viseme 10
  cAnimationState* pViseme1 = entity.GetAnimationStateFromName("Visemes_17_2");    // phoneme 2
  cAnimationState* pViseme2 = entity.GetAnimationStateFromName("Visemes_17_3");    // phoneme 3, next only
  EXPECT_TRUE(pViseme10->IsActive());
  EXPECT_NEAR(pViseme10->GetWeight(), 0.5f, kTol);  // halfway from 1 to 0
  EXPECT_NEAR(pViseme1->GetWeight(), 1.5f, kTol);   // halfway from 3 to 0
  // Half of 6 is 3, which is cut to the upper limit of 2.
  EXPECT_NEAR(pViseme2->GetWeight(), 2, kTol);      // half of 6, clamped
  EXPECT_TRUE(pCtrl->IsLipsyncPlaying());

  entity.UpdateLogic(0.1f);  // 0.23 is past the 0.2 s result
  EXPECT_FALSE(pCtrl->IsLipsyncPlaying());
  EXPECT_EQ(result.GetUserCount(), 0u);
  EXPECT_NEAR(pViseme10->GetFadeStep(), -10, kTol);  // fading out over 0.1 s

  // A mesh without visemes never asks the result.
  auto pPlain = MakeHead("none_", 0);
  cMeshEntity plain("plain", pPlain.get(), nullptr, nullptr, nullptr);
  cTestLipsyncResult other;
  // The result is still held although it is never asked, so StopLipsync has to release it before
  // it goes out of scope.
  plain.GetActorAnimController()->BeginLipsync(&other);
  plain.UpdateLogic(0.1f);
  EXPECT_TRUE(other.mvAskedTimes.empty());
  plain.GetActorAnimController()->StopLipsync();
  EXPECT_EQ(other.GetUserCount(), 0u);
}

// The world's step: logic of every awake entity, then the sleep check.
void StepWorld(cWorld& aWorld, int alSteps, float afTimeStep) {
  for (int i = 0; i < alSteps; ++i) {
    aWorld.PostUpdate(afTimeStep);
    aWorld.VariableUpdate(afTimeStep);
  }
}

TEST(ActorAnimController, TheEntityStaysAwakeWhileTheControllerHasWorkAndWeightsAreNotNormalised) {
  auto pMesh = MakeHead("Visemes_9_", 9);
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cMeshEntity* pEntity = world.CreateMeshEntity("actor", pMesh.get(), false);
  StepWorld(world, 2, 0.1f);
  // An idle entity falls asleep and normalises its weights. Both are asserted first, so that the
  // changes below can only come from fetching the controller.
  ASSERT_TRUE(pEntity->IsAsleep());
  ASSERT_TRUE(pEntity->GetNormalizeAnimationWeights());

  cActorAnimController* pCtrl = pEntity->GetActorAnimController();
  EXPECT_FALSE(pEntity->GetNormalizeAnimationWeights());
  EXPECT_TRUE(pEntity->IsAwake());
  EXPECT_EQ(world.GetAwakeMeshEntities().count(pEntity), 1u);
  StepWorld(world, 1, 0.1f);
  EXPECT_TRUE(pEntity->IsAsleep());  // nothing to do yet

  // Speech that starts with 0.3 s of silence: no viseme is active until then, yet the clock must run.
  cTestLipsyncResult speech;
  speech.mfSilentUntil = 0.3f;
  speech.mfLength = 0.6f;
  pCtrl->BeginLipsync(&speech);
  EXPECT_TRUE(pEntity->IsAwake());
  StepWorld(world, 2, 0.1f);
  // The clock stands at 0.03 + 0.2 = 0.23 s, still inside the silence. If the entity slept here,
  // its logic would stop and the speech would never start.
  EXPECT_TRUE(pEntity->IsAwake());
  StepWorld(world, 2, 0.1f);  // 0.43 s: speaking
  // Phoneme 3 of the next articulation maps to viseme 1 in the 9 set, which is the animation
  // Visemes_9_2.
  EXPECT_TRUE(pEntity->GetAnimationStateFromName("Visemes_9_2")->IsActive());
  // The clock passes 0.6 s on the second of these steps. The others leave time for the 0.1 s
  // fade-out and for the entity to fall asleep.
  StepWorld(world, 8, 0.1f);  // past the end, and the last shapes faded out
  EXPECT_FALSE(pCtrl->IsLipsyncPlaying());
  EXPECT_TRUE(pEntity->IsAsleep());

  // An emotion played on a sleeping entity fades in.
  pCtrl->PlayEmotion("happy", 2, 1, 0.5f);
  StepWorld(world, 1, 0.25f);
  EXPECT_NEAR(pEntity->GetAnimationStateFromName("happy")->GetWeight(), 0.5f, kTol);
  StepWorld(world, 8, 0.25f);
  EXPECT_FALSE(pEntity->GetAnimationStateFromName("happy")->IsActive());
  StepWorld(world, 1, 0.25f);
  EXPECT_TRUE(pEntity->IsAsleep());
  world.DestroyMeshEntity(pEntity);
}

TEST(ActorAnimController, EveryPhonemeMapsToItsVisemeOfEachSet) {
  // Phonemes 0 to 38: the viseme of the 17, 12 and 9 sets.
  const int k17[] = {0,  5,  1,  2,  3,  6,  7,  5,  8,  6,  3,  4,  4,  4,  10, 9,  9,  11, 8,  12,
                     14, 13, 13, 15, 13, 1,  14, 13, 12, 13, 13, 12, 14, 13, 13, 13, 15, 13, 13};
  const int k12[] = {0, 2, 0, 1, 1, 2, 3, 2, 3, 2, 1, 1, 1, 1, 5, 4, 4, 6, 3, 7,
                     9, 8, 8, 10, 8, 0, 9, 8, 7, 8, 8, 7, 9, 8, 8, 8, 10, 8, 9};
  const int k9[] = {0, 2, 0, 1, 1, 2, 3, 2, 3, 2, 1, 1, 1, 1, 5, 4, 4, 6, 3, 8,
                    6, 7, 7, 8, 7, 0, 6, 7, 8, 7, 7, 8, 6, 7, 7, 7, 8, 7, 6};
  // The loop reads 39 entries of each table, so a dropped entry has to fail the build instead of
  // reading past the end.
  static_assert(std::size(k17) == 39 && std::size(k12) == 39 && std::size(k9) == 39);
  for (int p = 0; p < 39; ++p) {
    EXPECT_EQ(cActorAnimController::PhonemeToViseme(2, p), k17[p]) << p;
    EXPECT_EQ(cActorAnimController::PhonemeToViseme(1, p), k12[p]) << p;
    EXPECT_EQ(cActorAnimController::PhonemeToViseme(0, p), k9[p]) << p;
    // A set type that does not exist gives viseme 0 for each phoneme.
    EXPECT_EQ(cActorAnimController::PhonemeToViseme(-1, p), 0) << p;
  }
  // Phonemes far outside the range also fall to the last viseme of the set, just as 39 and -1 do.
  EXPECT_EQ(cActorAnimController::PhonemeToViseme(1, 1000), 11);
  EXPECT_EQ(cActorAnimController::PhonemeToViseme(0, -7), 8);
}

TEST(ActorAnimController, IncompleteTwelveAndNineSetsAreReportedAndSavedStateIsTheLipsyncTime) {
  const struct {
    const char* mpPrefix;
    int mlFound;
    const char* mpLine;
  } kSets[] = {{"Visemes_12_", 11, "MeshEntity head only has 11 of 12 Visemes_12. Lipsync will not work"},
               {"Visemes_9_", 3, "MeshEntity head only has 3 of 9 Visemes_9. Lipsync will not work"}};
  for (const auto& c : kSets) {
    auto pMesh = MakeHead(c.mpPrefix, c.mlFound);
    cMeshEntity entity("head", pMesh.get(), nullptr, nullptr, nullptr);
    test::cLogCapture log;
    // The first shape is present, so the set is recognised, but with shapes missing the type still
    // ends up as 3.
    EXPECT_EQ(entity.GetActorAnimController()->GetVisemeSetType(), 3) << c.mpPrefix;
    EXPECT_EQ(log.Count(c.mpLine), 1) << c.mpPrefix;
  }

  auto pMesh = MakeHead("Visemes_9_", 9);
  cMeshEntity entity("head", pMesh.get(), nullptr, nullptr, nullptr);
  cActorAnimController* pCtrl = entity.GetActorAnimController();
  EXPECT_EQ(pCtrl->GetVisemeSetType(), 0);
  EXPECT_EQ(pCtrl->GetScriptableClassName(), "cActorAnimController");
  tMemberVarInfoList lstVars;
  pCtrl->AddScriptableMemberVars(lstVars, 0);
  // Only the lipsync time is listed, so playing emotions and gestures are not part of these
  // variables.
  ASSERT_EQ(lstVars.size(), 1u);
  EXPECT_EQ(lstVars.front().msName, "mfTime");
  EXPECT_EQ(lstVars.front().mlType, 9);
}

TEST(ActorAnimController, StoppingWithFadesLetsEachEntryFinishItsOwnFadeOut) {
  auto pMesh = MakeHead("Visemes_9_", 9);
  cMeshEntity entity("actor", pMesh.get(), nullptr, nullptr, nullptr);
  cActorAnimController* pCtrl = entity.GetActorAnimController();
  cAnimationState* pHappy = entity.GetAnimationStateFromName("happy");
  cAnimationState* pWave = entity.GetAnimationStateFromName("wave");
  pCtrl->PlayEmotion("happy", 4, 1, 0.5f);
  pCtrl->PlayGesture(1, "wave");
  entity.UpdateLogic(0.75f);
  pCtrl->Stop(true);
  // The emotion jumps to the start of its 0.5 s fade-out; the gesture has none and stops.
  EXPECT_TRUE(pHappy->IsActive());
  // The jump goes from 0.75 s to 3.5 s of the 4 s emotion. Full weight is held at that point, then
  // falls to 0.5 at 3.75 s and ends at 4 s.
  EXPECT_NEAR(pHappy->GetWeight(), 1, kTol);
  EXPECT_FALSE(pWave->IsActive());
  entity.UpdateLogic(0.25f);
  EXPECT_NEAR(pHappy->GetWeight(), 0.5f, kTol);
  entity.UpdateLogic(0.25f);
  EXPECT_FALSE(pHappy->IsActive());
}

}  // namespace
}  // namespace vyke
