// The physics world on the Bullet layer, as a game uses it: refused steps, collide callbacks that
// destroy bodies, degenerate shapes, crowded worlds, worlds stepped side by side.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsController.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/VerletParticle.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Steps a physics world through its interface and checks what refused steps, callbacks, bad shapes
// and full contact lists leave behind. The fixture keeps one low level layer and one world made
// from it; a test that needs a fresh world for a case, or two at once, makes more from the same
// layer. Two callback classes act or record inside a step, and cLevel builds a mixed scene whose
// whole state can be read as floats. The usual path is to place bodies, step by 1/60 s, then
// compare positions, call counts and log lines.
class PhysicsWorldNewtonBulletTest : public ::testing::Test {
 protected:
  // Declared before mpWorld on purpose: members are built in this order, and mpWorld's initializer
  // already calls CreateWorld on this one. Destruction runs the other way, so the world goes
  // before its layer.
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{NewWorld()};

  // Returns a raw pointer that the caller must own; the callers here put it straight into a
  // unique_ptr. The cast is unchecked, so CreateWorld has to give this very world type.
  cPhysicsWorldNewton* NewWorld() { return static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false)); }
  // Sizes are whole side lengths: a ground 1 high centred at y = -0.5 has its top at 0. The body
  // is used without a null check, so sizes that CreateBoxShape refuses must not come through here.
  static iPhysicsBody* Box(cPhysicsWorldNewton* apWorld, const cVector3f& avPos, float afMass,
                           const cVector3f& avSize = cVector3f(1, 1, 1)) {
    iPhysicsBody* pBody = apWorld->CreateBody("box", apWorld->CreateBoxShape(avSize, nullptr), afMass);
    pBody->SetPosition(avPos);
    return pBody;
  }
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) mpWorld->PostUpdate(1.0f / 60.0f);
  }
};

// Copies the positions out, so a list taken before a step can be compared with one taken after it.
std::vector<cVector3f> ParticlesOf(iVerletParticleContainer* apContainer) {
  std::vector<cVector3f> v;
  for (int i = 0; i < apContainer->GetParticleNum(); ++i) v.push_back(apContainer->GetParticle(i)->GetPosition());
  return v;
}

// Rope, cloth and box are stepped by different parts of the world, so each kind is watched. Three
// sound steps first put them in motion, which makes a stray move visible.
TEST_F(PhysicsWorldNewtonBulletTest, ARefusedStepMovesNothingAndTheNextStepIsSound) {
  iPhysicsRope* pRope = mpWorld->CreateRope("rope", cVector3f(0, 5, 0), cVector3f(2, 5, 0));
  pRope->SetSegmentLength(0.5f);
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("cloth", cVector3f(5, 5, 0), cVector2f(1, 1), 4);
  iPhysicsBody* pBox = Box(mpWorld.get(), cVector3f(-5, 5, 0), 1);
  Run(3);
  const std::vector<cVector3f> vRope = ParticlesOf(pRope), vCloth = ParticlesOf(pCloth);
  const cVector3f vBox = pBox->GetLocalPosition();
  {
    // Lives in its own block, so the count covers the three refused steps and nothing logged
    // before or after them.
    test::cLogCapture log;
    for (float fStep : {NAN, -1.0f, INFINITY}) mpWorld->PostUpdate(fStep);
    EXPECT_EQ(log.CountContaining("refused"), 3);
  }
  // Compared exactly, with no tolerance: a refused step may not move a particle even by a rounding
  // error.
  EXPECT_EQ(ParticlesOf(pRope), vRope);
  EXPECT_EQ(ParticlesOf(pCloth), vCloth);
  EXPECT_EQ(pBox->GetLocalPosition(), vBox);
  Run(1);
  // Adding the three coordinates tests them at once: a NaN stays NaN in the sum, and an infinity
  // leaves it infinite or NaN.
  for (iVerletParticleContainer* pContainer : {static_cast<iVerletParticleContainer*>(pRope),
                                               static_cast<iVerletParticleContainer*>(pCloth)})
    for (const cVector3f& v : ParticlesOf(pContainer)) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z));
  EXPECT_LT(pBox->GetLocalPosition().y, vBox.y) << "the box falls on";
}

TEST_F(PhysicsWorldNewtonBulletTest, ABodyWokenDuringAStepHandsItsNewPlaceToItsEntityInThatStep) {
  Box(mpWorld.get(), cVector3f(0, -0.5f, 0), 0, cVector3f(20, 1, 20));
  iPhysicsBody* pResting = Box(mpWorld.get(), cVector3f(0, 0.5f, 0), 1);
  // Gives the box up to 600 steps, 10 s, to fall asleep and stops at the first step after which it
  // is disabled. The rest of the test means nothing with an awake box, hence the assertion after
  // it.
  for (int i = 0; i < 600 && pResting->GetEnabled(); ++i) Run(1);
  ASSERT_FALSE(pResting->GetEnabled()) << "the box fell asleep";
  // Dropped off its centre onto the sleeping box, which the solver wakes in the step they meet.
  Box(mpWorld.get(), cVector3f(0.4f, 2.5f, 0), 1);
  bool bMovedInItsWakingStep = false;
  for (int i = 0; i < 120; ++i) {
    // Sleep and place are both read before the step. Only a step that begins with the box asleep
    // and ends with it elsewhere counts as the waking one; movement in later steps proves nothing
    // about the hand-over.
    const bool bAsleep = !pResting->GetEnabled();
    const cVector3f vBefore = pResting->GetLocalPosition();
    Run(1);
    // Without a parent the entity's world place is the body's own.
    ASSERT_EQ(pResting->GetWorldPosition(), pResting->GetLocalPosition()) << "step " << i;
    bMovedInItsWakingStep = bMovedInItsWakingStep || (bAsleep && pResting->GetLocalPosition() != vBefore);
  }
  EXPECT_TRUE(bMovedInItsWakingStep);
}

// Destroys bodies from inside the collide call, as a script's OnCollide may.
class cDestroyOnCollide : public iPhysicsBodyCollideCallback {
 public:
  enum eMode { eMode_Other, eMode_Self, eMode_Both, eMode_None };
  cDestroyOnCollide(iPhysicsWorld* apWorld, eMode aMode) : mpWorld(apWorld), mMode(aMode) {}
  // The call is counted before anything is destroyed, and the callback object is no part of a
  // body, so its counter outlives both. In eMode_Both the other body goes first, and neither
  // pointer is used after its DestroyBody.
  void OnCollide(iPhysicsBody* apBody, iPhysicsBody* apOther, cPhysicsContactRecord*) override {
    ++mlCalls;
    if (mMode == eMode_Other || mMode == eMode_Both) mpWorld->DestroyBody(apOther);
    if (mMode == eMode_Self || mMode == eMode_Both) mpWorld->DestroyBody(apBody);
  }
  iPhysicsWorld* mpWorld;
  eMode mMode;
  int mlCalls = 0;
};

TEST_F(PhysicsWorldNewtonBulletTest, ACollideCallbackMayDestroyTheOtherBodyItselfOrBoth) {
  struct cCase {
    const char* msName;
    cDestroyOnCollide::eMode mMode;
    int mlCalls;
    size_t mlBodiesLeft;  // of the ground and three boxes on it
  };
  // Each world starts with four bodies. Destroying the ground leaves 3 and ends the remaining
  // ground pairs after 1 call; three boxes destroying themselves take 3 calls and leave 1; one box
  // together with the ground leaves 2.
  const cCase vCases[] = {
      {"the other: the ground goes with the first call, its other pairs are skipped", cDestroyOnCollide::eMode_Other,
       1, 3},
      {"itself: each box goes", cDestroyOnCollide::eMode_Self, 3, 1},
      {"both: the first box and the ground go", cDestroyOnCollide::eMode_Both, 1, 2},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    std::unique_ptr<cPhysicsWorldNewton> pWorld(NewWorld());
    cDestroyOnCollide destroyer(pWorld.get(), c.mMode);
    // The ground's own callback is called while it lives: a call after would read a freed body.
    cDestroyOnCollide counter(pWorld.get(), cDestroyOnCollide::eMode_None);
    Box(pWorld.get(), cVector3f(0, -0.5f, 0), 0, cVector3f(20, 1, 20))->AddCollideCallback(&counter);
    // Three boxes touching the ground in the same step.
    for (int i = 0; i < 3; ++i) Box(pWorld.get(), cVector3f(i * 3.0f, 0.45f, 0), 1)->AddCollideCallback(&destroyer);
    pWorld->PostUpdate(1.0f / 60.0f);
    EXPECT_EQ(destroyer.mlCalls, c.mlCalls);
    EXPECT_EQ(pWorld->GetBodies().size(), c.mlBodiesLeft);
    // Another half second of steps without the destroyed bodies; a leftover reference to one of
    // them inside the world would be used here.
    for (int i = 0; i < 30; ++i) pWorld->PostUpdate(1.0f / 60.0f);
  }
}

// Keeps the step and the impact speed of a body's first collide call.
class cFirstCollide : public iPhysicsBodyCollideCallback {
 public:
  // A resting body goes on colliding, so calls after the first are ignored; otherwise the impact
  // speed would be overwritten by that of a body at rest. An mlStep of -1 means no call yet.
  void OnCollide(iPhysicsBody*, iPhysicsBody*, cPhysicsContactRecord* apContact) override {
    if (mlStep >= 0) return;
    mlStep = mlNow;
    mfSpeed = apContact->mData.mfMaxContactNormalSpeed;
  }
  // The callback isn't told which step it runs in, so the test must set mlNow before each
  // PostUpdate.
  int mlNow = 0, mlStep = -1;
  float mfSpeed = 0;
};

// More touching pairs than a step has records for, all awake (a level's props in its first two
// seconds): the pair that meets in a step is the one the library lists last.
TEST_F(PhysicsWorldNewtonBulletTest, ABoxDroppedIntoAnAwakeCrowdIsReportedInTheStepItLands) {
  struct cLanding {
    int mlStep = -1;
    float mfSpeed = 0;
    bool mbCollidedThisStep = false;
    size_t mlRecords = 0;
  };
  // Builds the same scene with a crowd of the given size, so the small crowd's landing serves as
  // the measure for the large one. The callback is local to the run, and the world is destroyed
  // when the run ends.
  auto drop = [this](int alCrowd) {
    std::unique_ptr<cPhysicsWorldNewton> pWorld(NewWorld());
    constexpr int kSide = 34;
    Box(pWorld.get(), cVector3f(25, -0.5f, 25), 0, cVector3f(60, 1, 60));
    // Fills rows of 34 along x, then steps in z. Box 1099 is in column 11 of row 32, at x = 16.5
    // and z = 48, still on the ground, which spans -5 to 55. The 1.5 spacing leaves gaps of 0.5,
    // and the height 0.49 sinks each box 0.01 into the ground, so each makes its own pair with the
    // ground from the start.
    auto place = [](int i) { return cVector3f((i % kSide) * 1.5f, 0.49f, (i / kSide) * 1.5f); };
    for (int i = 0; i < alCrowd; ++i) Box(pWorld.get(), place(i), 1);
    // Onto the last box of the crowd, from 1.75 above it.
    iPhysicsBody* pDropped =
        Box(pWorld.get(), place(alCrowd - 1) + cVector3f(0, 2.51f, 0), 1, cVector3f(0.5f, 0.5f, 0.5f));
    cFirstCollide first;
    pDropped->AddCollideCallback(&first);
    cLanding landing;
    // Ends with the step of the first collide call, so the two values read after PostUpdate belong
    // to the landing step. A box that never lands leaves mlStep at -1 after 90 steps, and the test
    // fails on it.
    for (int i = 0; i < 90 && first.mlStep < 0; ++i) {
      first.mlNow = i;
      pWorld->PostUpdate(1.0f / 60.0f);
      landing.mbCollidedThisStep = pDropped->GetCollidedThisStep();
      landing.mlRecords = pWorld->GetContacts().size();
    }
    landing.mlStep = first.mlStep;
    landing.mfSpeed = first.mfSpeed;
    return landing;
  };
  const cLanding few = drop(10), crowd = drop(1100);
  ASSERT_GT(few.mlStep, 20) << "it fell first";
  EXPECT_GT(few.mfSpeed, 4.0f);
  EXPECT_GE(crowd.mlRecords, static_cast<size_t>(cPhysicsWorldNewton::kMaxContacts)) << "the records are full";
  // The step must match exactly, while the speed may differ by 5 percent. Were the dropped box's
  // pair lost among the full records, its call would come later or not at all.
  EXPECT_EQ(crowd.mlStep, few.mlStep);
  EXPECT_NEAR(crowd.mfSpeed, few.mfSpeed, 0.05f * few.mfSpeed);
  EXPECT_TRUE(crowd.mbCollidedThisStep);
}

TEST_F(PhysicsWorldNewtonBulletTest, DegenerateShapesBodiesAndJointsAreRefusedWithAReason) {
  const float kNaN = NAN;
  // Three vertices have the indices 0 to 2, so the 3 in vPast is the first one out of range.
  const uint32_t vTriangle[] = {0, 1, 2}, vPast[] = {0, 1, 3};
  const float vPositions[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  struct cCase {
    const char* msName;
    // One function type for all cases, so that calls with quite different arguments can share a
    // table and the checks below it.
    std::function<iCollideShape*(cPhysicsWorldNewton*)> mCreate;
  };
  const cCase vCases[] = {
      {"box of a zero side", [](auto* w) { return w->CreateBoxShape(cVector3f(1, 0, 1), nullptr); }},
      {"box of a negative side", [](auto* w) { return w->CreateBoxShape(cVector3f(1, 1, -1), nullptr); }},
      {"box of NaN", [&](auto* w) { return w->CreateBoxShape(cVector3f(kNaN, 1, 1), nullptr); }},
      {"sphere of radius 0", [](auto* w) { return w->CreateSphereShape(0, nullptr); }},
      {"sphere of radius -1", [](auto* w) { return w->CreateSphereShape(-1, nullptr); }},
      {"sphere of NaN", [&](auto* w) { return w->CreateSphereShape(kNaN, nullptr); }},
      {"cylinder of radius 0", [](auto* w) { return w->CreateCylinderShape(0, 1, nullptr); }},
      {"cylinder of height -1", [](auto* w) { return w->CreateCylinderShape(1, -1, nullptr); }},
      {"cylinder of NaN height", [&](auto* w) { return w->CreateCylinderShape(1, kNaN, nullptr); }},
      {"capsule of radius -1", [](auto* w) { return w->CreateCapsuleShape(-1, 1, nullptr); }},
      {"compound of no shapes", [](auto* w) { return w->CreateCompundShape({}); }},
      {"compound of a null shape", [](auto* w) { return w->CreateCompundShape({nullptr}); }},
      {"mesh of two indices", [&](auto* w) { return w->CreateMeshShape(vTriangle, 2, vPositions, 3, 3); }},
      {"mesh with an index past its vertices", [&](auto* w) { return w->CreateMeshShape(vPast, 3, vPositions, 3, 3); }},
      {"mesh of no vertex buffer", [](auto* w) { return w->CreateMeshShape(static_cast<iVertexBuffer*>(nullptr)); }},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // A new capture for each case: the count of 1 means that this very shape gave one error,
    // neither silence nor a repeated line.
    test::cLogCapture log;
    EXPECT_EQ(c.mCreate(mpWorld.get()), nullptr);
    EXPECT_EQ(log.CountContaining("ERROR: "), 1);
  }
  // The smallest sound ones are made.
  EXPECT_NE(mpWorld->CreateMeshShape(vTriangle, 3, vPositions, 3, 3), nullptr);
  // A height of 0 is the lower limit for a capsule, which still has its two round ends; the
  // refused capsule above fails by its radius.
  EXPECT_NE(mpWorld->CreateCapsuleShape(0.5f, 0, nullptr), nullptr);

  test::cLogCapture log;
  EXPECT_EQ(mpWorld->CreateBody("shapeless", nullptr, 1), nullptr);
  // Both refusals below share one capture, so each is counted by the quoted name it was given,
  // which also proves that the line tells which object was refused.
  EXPECT_EQ(log.CountContaining("'shapeless'"), 1);
  iPhysicsBody* pBody = Box(mpWorld.get(), cVector3f(0, 0, 0), 1);
  // The missing body is the last argument. cLevel passes null in the place before it, to hang its
  // arm on no other body.
  EXPECT_EQ(mpWorld->CreateJointHinge("orphan", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pBody, nullptr), nullptr);
  EXPECT_EQ(log.CountContaining("'orphan'"), 1);
}

TEST_F(PhysicsWorldNewtonBulletTest, DegenerateInputsAreRefusedOrCorrectedWithALine) {
  const float kNaN = NAN;
  // The last index of vTriangle is used just by the case that passes a count of 4. In
  // vTwoTriangles the second triangle joins vertices 0, 3 and 4, which all lie at the origin, so
  // it has no area.
  const uint32_t vTriangle[] = {0, 1, 2, 0}, vTwoTriangles[] = {0, 1, 2, 0, 3, 4};
  const float vPositions[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  const float vNaNVertex[] = {0, 0, 0, 1, kNaN, 0, 0, 0, 1};
  const float vSamePoints[] = {1, 2, 3, 1, 2, 3, 1, 2, 3};
  cMatrixf mtxNaN = cMatrixf_Identity;
  mtxNaN.SetTranslation(cVector3f(0, kNaN, 0));
  struct cCase {
    const char* msName;
    // Shape cases return a pointer, which converts to true when it isn't null. The mass cases
    // return whether the body ended with a mass of 0, so there true means made and static.
    std::function<bool(cPhysicsWorldNewton*)> mMake;  // whether it was made
    bool mbMade;
    const char* msLine;
  };
  const cCase vCases[] = {
      {"compound of a box and a null: made of the box",
       [](auto* w) { return w->CreateCompundShape({w->CreateBoxShape(cVector3f(1, 1, 1), nullptr), nullptr}); },
       true, "WARNING: A compound shape is made without 1 of its 2 shapes"},
      {"mesh with a NaN vertex", [&](auto* w) { return w->CreateMeshShape(vTriangle, 3, vNaNVertex, 3, 3); }, false,
       "ERROR: A mesh shape is refused: vertex 1 is not finite"},
      {"mesh of three equal points", [&](auto* w) { return w->CreateMeshShape(vTriangle, 3, vSamePoints, 3, 3); },
       false, "ERROR: A mesh shape is refused: none of its 1 triangles has an area"},
      {"mesh of 4 indices: the last is left out",
       [&](auto* w) { return w->CreateMeshShape(vTriangle, 4, vPositions, 3, 3); }, true,
       "WARNING: A mesh shape of 4 indices leaves out the last 1"},
      {"mesh of a sound triangle and one of no area: made of the sound one",
       [&](auto* w) { return w->CreateMeshShape(vTwoTriangles, 6, vPositions, 3, 5); }, true,
       "WARNING: A mesh shape leaves out 1 of its 2 triangles"},
      {"box with a NaN offset", [&](auto* w) { return w->CreateBoxShape(cVector3f(1, 1, 1), &mtxNaN); }, false,
       "ERROR: A box shape is refused: its offset matrix is not finite"},
      {"cylinder with a NaN offset", [&](auto* w) { return w->CreateCylinderShape(1, 1, &mtxNaN); }, false,
       "ERROR: A cylinder shape is refused: its offset matrix is not finite"},
      {"body of mass NaN: static",
       [&](auto* w) { return Box(w, cVector3f(0, 0, 0), kNaN)->GetMass() == 0; }, true,
       "ERROR: Body 'box' keeps its mass of 0: a mass of nan is refused"},
      {"body of mass -1: static", [&](auto* w) { return Box(w, cVector3f(0, 0, 0), -1)->GetMass() == 0; }, true,
       "ERROR: Body 'box' keeps its mass of 0: a mass of -1 is refused"},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    std::unique_ptr<cPhysicsWorldNewton> pWorld(NewWorld());
    test::cLogCapture log;
    EXPECT_EQ(c.mMake(pWorld.get()), c.mbMade);
    // Exactly one line, so a correction can't also log a second complaint. It is an assertion
    // because the next check reads the first line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.msLine), std::string::npos) << log.Lines()[0];
    // What was made steps as any other.
    Box(pWorld.get(), cVector3f(0, 3, 0), 1);
    for (int i = 0; i < 10; ++i) pWorld->PostUpdate(1.0f / 60.0f);
    // Covers all bodies and not just the new box, so a NaN mass that had reached the solver would
    // show in either one.
    for (iPhysicsBody* pBody : pWorld->GetBodies()) EXPECT_TRUE(std::isfinite(pBody->GetLocalPosition().y));
  }
}

// The body a character moves by is the character's until the character goes: a script or a
// collide callback that destroys it is refused, and the character steps on.
TEST_F(PhysicsWorldNewtonBulletTest, ACharactersOwnBodyIsNotDestroyedButGoesWithTheCharacter) {
  for (bool bFromCallback : {false, true}) {
    SCOPED_TRACE(bFromCallback ? "from a collide callback" : "by a direct call");
    std::unique_ptr<cPhysicsWorldNewton> pWorld(NewWorld());
    Box(pWorld.get(), cVector3f(0, -0.5f, 0), 0, cVector3f(20, 1, 20));
    iCharacterBody* pCharacter = pWorld->CreateCharacterBody("walker", cVector3f(1, 2, 1));
    pCharacter->SetFeetPosition(cVector3f(0, 0.01f, 0));
    pCharacter->AddExtraSize(cVector3f(1, 1, 1));
    cDestroyOnCollide destroyer(pWorld.get(), cDestroyOnCollide::eMode_Other);
    test::cLogCapture log;
    if (bFromCallback) {
      // A box dropped on the character's head destroys what it hits.
      Box(pWorld.get(), cVector3f(0, 2.6f, 0), 1, cVector3f(0.5f, 0.5f, 0.5f))->AddCollideCallback(&destroyer);
    } else {
      pWorld->DestroyBody(pCharacter->GetCurrentBody());
      // The extra size was the last thing to make a body, so its body is at the back of the list.
      // This holds only in this branch, as the other one adds a box after it.
      pWorld->DestroyBody(pWorld->GetBodies().back());  // its extra size's
    }
    // It stands while the box falls, then walks.
    for (int i = 0; i < 100; ++i) {
      // The first 40 steps leave the character standing under the falling box; the other 60 walk
      // it towards negative z, as checked below.
      if (i >= 40) pCharacter->Move(eCharDir_Forward, 1);
      pWorld->PostUpdate(1.0f / 60.0f);
    }
    // Proves that the box really hit something in the callback case; without a hit that case would
    // pass without trying anything.
    EXPECT_EQ(destroyer.mlCalls > 0, bFromCallback);
    // At least one and not an exact number: the direct calls try two bodies, and a box lying on
    // the character may collide again in later steps.
    EXPECT_GE(log.CountContaining("belongs to character body 'walker' and is not destroyed"), 1);
    EXPECT_TRUE(pCharacter->GetCurrentBody()->GetPhysicsWorld() == pWorld.get());
    EXPECT_LT(pCharacter->GetPosition().z, -0.5f) << "the character walked on";
    // With the character its bodies go, without a line.
    const size_t lBodies = pWorld->GetBodies().size();
    log.Clear();
    pWorld->DestroyCharacterBody(pCharacter);
    // Two go: the body the character moves by and the one of its extra size. The log was cleared
    // first, so the earlier refusals don't count against the silent removal checked next.
    EXPECT_EQ(pWorld->GetBodies().size(), lBodies - 2);
    EXPECT_EQ(log.Lines().size(), 0u);
    pWorld->PostUpdate(1.0f / 60.0f);
  }
}

// A small level of everything that steps: boxes falling on a floor, a hinge, a rope, a cloth on
// the floor and a walking character.
struct cLevel {
  // The world owns all that is made here and the struct keeps bare pointers, so a level must not
  // be used after its world is gone.
  explicit cLevel(cPhysicsWorldNewton* apWorld) : mpWorld(apWorld) {
    iPhysicsBody* pFloor = apWorld->CreateBody("floor", apWorld->CreateBoxShape(cVector3f(40, 1, 40), nullptr), 0);
    pFloor->SetPosition(cVector3f(0, -0.5f, 0));
    for (int i = 0; i < 6; ++i) {
      iPhysicsBody* pBox = apWorld->CreateBody("box", apWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
      // Each box starts 1.1 above the last, a gap of 0.1, and is shifted sideways so that the pile
      // topples instead of standing. The top one, mvBodies[5], starts at (1.5, 6.5, 1).
      pBox->SetPosition(cVector3f(0.3f * i, 1 + 1.1f * i, 0.2f * i));
      mvBodies.push_back(pBox);
    }
    iPhysicsBody* pArm = apWorld->CreateBody("arm", apWorld->CreateBoxShape(cVector3f(0.2f, 0.2f, 0.2f), nullptr), 1);
    pArm->SetPosition(cVector3f(6, 3, 0));
    // The pivot is 1 unit beside the arm's centre and the axis is z, so the arm swings down in the
    // x-y plane.
    apWorld->CreateJointHinge("hinge", cVector3f(5, 3, 0), cVector3f(0, 0, 1), nullptr, pArm);
    // Added last, after the six boxes: the controller test takes the arm as mvBodies.back().
    mvBodies.push_back(pArm);
    iPhysicsRope* pRope = apWorld->CreateRope("rope", cVector3f(-5, 4, 0), cVector3f(-3, 4, 0));
    pRope->SetSegmentLength(0.25f);
    pRope->SetCollide(true);
    mvContainers.push_back(pRope);
    iPhysicsCloth* pCloth = apWorld->CreateCloth("cloth", cVector3f(-4, 0.5f, 4), cVector2f(2, 2), 8);
    mvContainers.push_back(pCloth);
    mpCharacter = apWorld->CreateCharacterBody("walker", cVector3f(1, 2, 1));
    mpCharacter->SetFeetPosition(cVector3f(4, 0.5f, 5));
  }
  // Sideways input comes in the first 10 of every 20 steps, so the character keeps changing
  // direction. It depends on alStep alone, so two levels given the same numbers get the same
  // input.
  void Step(int alStep) {
    mpCharacter->Move(eCharDir_Forward, 1);
    if (alStep % 20 < 10) mpCharacter->Move(eCharDir_Right, 1);
    mpWorld->PostUpdate(1.0f / 60.0f);
  }
  // Every float of the state, in order.
  std::vector<float> State() const {
    std::vector<float> v;
    // Reads the matrix as 16 floats in a row. With 3 for the velocity a body gives 19, so the
    // seven bodies fill the first 133 places.
    auto add = [&](const cMatrixf& a_mtx) { v.insert(v.end(), &a_mtx.m[0][0], &a_mtx.m[0][0] + 16); };
    for (iPhysicsBody* pBody : mvBodies) {
      add(pBody->GetLocalMatrix());
      const cVector3f vVel = pBody->GetLinearVelocity();
      v.insert(v.end(), {vVel.x, vVel.y, vVel.z});
    }
    for (iVerletParticleContainer* pContainer : mvContainers)
      for (const cVector3f& vPos : ParticlesOf(pContainer)) v.insert(v.end(), {vPos.x, vPos.y, vPos.z});
    const cVector3f vFeet = mpCharacter->GetFeetPosition();
    v.insert(v.end(), {vFeet.x, vFeet.y, vFeet.z});
    return v;
  }
  cPhysicsWorldNewton* mpWorld;
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<iVerletParticleContainer*> mvContainers;
  iCharacterBody* mpCharacter = nullptr;
};

TEST_F(PhysicsWorldNewtonBulletTest, TwoIdenticalWorldsStepBitForBitAlike) {
  std::unique_ptr<cPhysicsWorldNewton> pOther(NewWorld());
  cLevel a(mpWorld.get()), b(pOther.get());
  // Stepped in turn, so that state one world leaves behind would reach the other.
  for (int i = 0; i < 100; ++i) {
    a.Step(i);
    b.Step(i);
    const std::vector<float> vA = a.State(), vB = b.State();
    ASSERT_EQ(vA.size(), vB.size());
    // Compares bits, not values: 0 and -0 differ here though they are equal as floats. The sizes
    // must be checked first, since the length of vA is used for both buffers.
    ASSERT_EQ(std::memcmp(vA.data(), vB.data(), vA.size() * sizeof(float)), 0) << "step " << i;
  }
  // Guards against two worlds that agree because nothing happens in them: the top box began at 6.5
  // and the character's feet at x = 4.
  EXPECT_LT(a.mvBodies[5]->GetLocalPosition().y, 4.0f) << "the top box fell";
  EXPECT_GT(a.mpCharacter->GetFeetPosition().x, 4.5f) << "the character walked";
}

TEST_F(PhysicsWorldNewtonBulletTest, PerformanceTicksTellTheLastUpdatesPhases) {
  int vTicks[8];
  // The counters are filled through references, so each call overwrites the whole array with those
  // of the latest update.
  auto read = [&] { mpWorld->GetPerformanceTicks(vTicks[0], vTicks[1], vTicks[2], vTicks[3], vTicks[4], vTicks[5],
                                                 vTicks[6], vTicks[7]); };
  read();
  for (int lTicks : vTicks) EXPECT_EQ(lTicks, 0) << "no update yet";
  Box(mpWorld.get(), cVector3f(0, -0.5f, 0), 0, cVector3f(40, 1, 40));
  // Ten layers of 20 boxes, with x from -15 to 13.5 and the top layer at 9.59. The layers start
  // 0.01 apart.
  for (int i = 0; i < 200; ++i) Box(mpWorld.get(), cVector3f((i % 20) * 1.5f - 15, 0.5f + (i / 20) * 1.01f, 0), 1);
  Run(2);
  read();
  // The whole update holds its phases: forces, contacts found, handed on, solved, integrated,
  // transforms; the eighth counter names no phase.
  long lPhases = 0;
  // Index 0 is the whole update and is left out of the sum, which may be smaller than it, as work
  // between the phases belongs to none of them.
  for (int i = 1; i <= 6; ++i) {
    EXPECT_GE(vTicks[i], 0) << i;
    lPhases += vTicks[i];
  }
  EXPECT_GT(vTicks[2], 0) << "200 boxes in a stack have contacts to find";
  EXPECT_GT(vTicks[4], 0) << "and to solve";
  EXPECT_LE(lPhases, vTicks[0]);
  EXPECT_EQ(vTicks[7], 0);
}

// A step far past the solver's longest is cut for all that steps, not for the bodies alone.
TEST_F(PhysicsWorldNewtonBulletTest, AHugeStepIsCutForRopesClothCharactersAndControllers) {
  // One huge step, one close to the largest float, where a further multiplication could overflow,
  // and one just past the limit of 10.
  for (float fStep : {1e10f, 3.4e38f, 10.5f}) {
    SCOPED_TRACE(fStep);
    std::unique_ptr<cPhysicsWorldNewton> pWorld(NewWorld());
    auto pLevel = std::make_unique<cLevel>(pWorld.get());
    iPhysicsController* pController = pWorld->CreateController("spin");
    // Drives the hinged arm about z, the axis it is free to turn on. The integral and derivative
    // gains are set too because those terms depend on the length of the step.
    pController->SetBody(pLevel->mvBodies.back());
    pController->SetType(ePhysicsControllerType_Pid);
    pController->SetInputType(ePhysicsControllerInput_AngularSpeed, ePhysicsControllerAxis_Z);
    pController->SetOutputType(ePhysicsControllerOutput_Torque, ePhysicsControllerAxis_Z);
    pController->SetPidP(1), pController->SetPidI(1), pController->SetPidD(1);
    pController->SetDestValue(3);
    pController->SetActive(true);
    // Sets everything moving first, so the long step acts on real speeds and a controller that has
    // already run.
    for (int i = 0; i < 5; ++i) pLevel->Step(i);
    {
      test::cLogCapture log;
      pWorld->PostUpdate(fStep);
      EXPECT_EQ(log.CountContaining("A physics step of"), 1);
      EXPECT_EQ(log.CountContaining("is cut to 10"), 1);
    }
    // Ordinary steps follow before the check, so a bad value kept inside the world has time to
    // reach the state that is read.
    for (int i = 0; i < 5; ++i) pLevel->Step(i);
    for (float f : pLevel->State()) ASSERT_TRUE(std::isfinite(f));
    EXPECT_TRUE(std::isfinite(pLevel->mvBodies.back()->GetAngularVelocity().z));
  }
}

}  // namespace
}  // namespace vyke
