// The physics world, its shapes, materials and bodies on the scripted library layer: what the
// world hands the layer and what it makes of the layer's answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/backends/bullet/CollideShapeNewton.h"
#include "engine/backends/bullet/PhysicsBodyNewton.h"
#include "engine/backends/bullet/PhysicsMaterialNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsRayCallback.h"
#include "engine/physics/SurfaceData.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/System.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/backends/bullet/NewtonLibraryFake.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

// Exercises a cPhysicsWorldNewton whose solver library is replaced by cNewtonLibraryFake. The
// fixture gives each TEST_F a fresh fake and world; a test builds bodies, shapes, joints or
// materials through the world's factories and scripts the fake's answers as touching pairs, ray
// hits or collide results. It then steps with Simulate or PostUpdate, or makes a query, and
// compares the world's public state with what the fake recorded, reached through World, Body and
// Collision. Scripted pairs stay in the fake between steps, so a test with several cases clears or
// replaces them before each one. Results such as the contact list describe the latest step only
// and have to be read before the next.
class PhysicsWorldNewtonTest : public ::testing::Test {
 protected:
  cNewtonLibraryFake mLibrary;
  // Declared after mLibrary, so it is built after the fake and destroyed before it. The world
  // holds the fake's address and frees its solver bodies through it while it is torn down; with
  // the two members swapped, that teardown would call into a destroyed object.
  std::unique_ptr<cPhysicsWorldNewton> mpWorld = std::make_unique<cPhysicsWorldNewton>(&mLibrary);

  // F turns a library handle into the fake's own struct behind it, which lets a test read recorded
  // solver state such as mvUpdates or mmapPairs that the world's interface does not expose.
  FakeWorld* World() { return F(mpWorld->GetNewtonWorld()); }
  // The cast is unchecked: the body must come from a Newton world. The result is the fake's record
  // of the same body, so what a test writes there, such as mlSleep, is what the world reads back
  // as the solver's answer.
  FakeBody* Body(iPhysicsBody* apBody) { return F(static_cast<cPhysicsBodyNewton*>(apBody)->GetNewtonBody()); }
  FakeCollision* Collision(iCollideShape* apShape) {
    return F(static_cast<cCollideShapeNewton*>(apShape)->GetNewtonCollision());
  }
  // Makes a new 1 x 1 x 1 box shape on each call, so the body is its shape's only user and
  // destroying the body releases the shape too. The body starts at the world origin; a mass of 0
  // makes it immovable by the solver. Names need not differ, since lookups by name take the first.
  iPhysicsBody* Box(const char* asName, float afMass) {
    return mpWorld->CreateBody(asName, mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), afMass);
  }
  // A static height field of 2 x 2 cells, all at height 0, with no cell materials; the map must
  // outlive the body.
  iPhysicsBody* FlatField(cHeightMap& aMap, const char* asName) {
    aMap.SetSize(cVector2l(2, 2));
    aMap.Fill(0);
    cVector3f vOffset;
    return mpWorld->CreateBody(asName, mpWorld->CreateHeightMapShape(&aMap, 1, 1, {}, vOffset), 0);
  }
  // A touching pair with one contact on each given attribute.
  void ScriptPair(iPhysicsBody* a, iPhysicsBody* b, std::vector<int> avAttributes = {0}) {
    // The number of attributes sets the number of contacts, in the same order. The default {0}
    // gives one contact with attribute 0, which only a height field reads as a material id.
    FakeJoint pair;
    pair.mpBody0 = Body(a);
    pair.mpBody1 = Body(b);
    for (int lAttribute : avAttributes) {
      FakeMaterial contact;
      contact.mlAttribute = lAttribute;
      pair.mvContacts.push_back(contact);
    }
    // The list stores a copy. A test that wants to set normals or speeds, or to see what the
    // contact callback wrote, has to go through mvScriptedPairs after this call and not through a
    // joint of its own.
    mLibrary.mvScriptedPairs.push_back(pair);
  }
};

// ---- The step ----

TEST_F(PhysicsWorldNewtonTest, SimulateSplitsTheStepAtTheMaxTimeStepAndAlwaysStepsTheRest) {
  // Equals the world's default max time step. A step of 0.05 s is therefore cut into two full
  // updates of 1/60 s and a rest of 0.05 - 2/60, about 0.01667 s. The rest is computed by
  // subtraction here as well, and the comparison allows 1e-6 for rounding.
  const float kSixtieth = 1.0f / 60.0f;
  struct cCase {
    float mfStep;
    std::vector<float> mvSteps;
  };
  // The last case matters to the rest of the tests: a step of 0 still makes one update of length
  // 0. Simulate(0) can thus refresh contacts and material pairs without letting any time pass.
  const cCase vCases[] = {
      {0.05f, {kSixtieth, kSixtieth, 0.05f - 2 * kSixtieth}},
      {kSixtieth, {kSixtieth}},
      {0, {0}},
  };
  for (const cCase& c : vCases) {
    // The fake appends to this list on each update, so the updates of the case before have to go
    // before the sizes are compared.
    World()->mvUpdates.clear();
    mpWorld->Simulate(c.mfStep);
    ASSERT_EQ(World()->mvUpdates.size(), c.mvSteps.size()) << c.mfStep;
    for (size_t i = 0; i < c.mvSteps.size(); ++i) EXPECT_NEAR(World()->mvUpdates[i], c.mvSteps[i], 1e-6f) << c.mfStep;
  }
}

// Runs the same falling body twice: first with no world size, then with one. The first half shows
// that the zero-sized default box means no limit, not a limit that everything breaks.
TEST_F(PhysicsWorldNewtonTest, BodiesOutsideTheWorldBoxAreDisabledOnlyOnceAWorldSizeIsSet) {
  iPhysicsBody* pBody = Box("crate", 1);
  pBody->SetPosition(cVector3f(0, 5, 0));
  test::cLogCapture log;
  // Thirty steps of 0.1 s give the crate 3 s to fall from y = 5. Free fall covers about 44 m in
  // that time, so it is far below y = -10 before the bounds are even set.
  for (int i = 0; i < 30; ++i) mpWorld->Simulate(0.1f);
  EXPECT_TRUE(pBody->IsActive()) << "no world size: nothing is ever out of it";
  EXPECT_EQ(log.CountContaining("outside of the world bounds"), 0);

  mpWorld->SetWorldSize(cVector3f(-10, -10, -10), cVector3f(10, 10, 10));
  // The loop ends at the first step that leaves the body inactive, with 30 steps as the upper
  // limit. The test does not depend on how many steps pass before the bounds are looked at.
  for (int i = 0; i < 30 && pBody->IsActive(); ++i) mpWorld->Simulate(0.1f);
  EXPECT_FALSE(pBody->IsActive());
  // The line is checked in two pieces because the position printed between them depends on how far
  // the body fell. Each piece must occur once.
  EXPECT_EQ(log.CountContaining("Body 'crate' at ("), 1);
  EXPECT_EQ(log.CountContaining(") is outside of the world bounds and has been disabled"), 1);
  // A body that leaves the box is not destroyed. It is parked at the fixed position (-266, -266,
  // -266), which here lies outside the box too, and its solver body is frozen so that it does not
  // go on falling.
  EXPECT_EQ(pBody->GetLocalPosition(), cVector3f(-266, -266, -266));
  EXPECT_EQ(Body(pBody)->mlFreeze, 1);
}

// Pins down what construction hands to the library before anything is created, then walks the
// accuracy levels. The expected solver and friction models are the raw numbers that the fake
// recorded.
TEST_F(PhysicsWorldNewtonTest, ANewWorldSetsUpTheLibraryAndTheAccuracyPicksItsModels) {
  EXPECT_EQ(World()->mlSolver, 0);
  EXPECT_EQ(World()->mlFriction, 0);
  EXPECT_EQ(mpWorld->GetAccuracyLevel(), ePhysicsAccuracy_High);
  // The expected count is worked out as the world is meant to choose it: the number of processors,
  // at least 1, and at most what the library allows. With 8 processors and a library limit of 4
  // the result is 4; a processor count reported as 0 gives 1.
  const int lThreads = std::min(mLibrary.mlMaxThreads, std::max(cSystem::GetNumberOfProcessors(), 1));
  EXPECT_EQ(World()->mlThreads, lThreads);
  EXPECT_EQ(mpWorld->GetNumberOfThreads(), lThreads);
  // One material exists from the start: "Default" with id 0. User materials therefore begin at id
  // 1, which the contact tests further down rely on.
  ASSERT_EQ(mpWorld->GetMaterialNum(), 1);
  EXPECT_EQ(mpWorld->GetMaterialFromId(0)->GetName(), "Default");
  EXPECT_EQ(mpWorld->GetMaterialFromName("Default"), mpWorld->GetMaterialFromId(0));
  EXPECT_EQ(mpWorld->GetGravity(), cVector3f(0, -9.81f, 0));
  EXPECT_FLOAT_EQ(mpWorld->GetMaxTimeStep(), 1.0f / 60);
  EXPECT_EQ(mpWorld->GetWorldSizeMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(mpWorld->GetWorldSizeMax(), cVector3f(0, 0, 0));

  // Accuracy level: solver model and friction model; another value is kept but changes neither.
  const struct {
    int mlLevel, mlSolver, mlFriction;
  } kCases[] = {{ePhysicsAccuracy_Low, 1, 1}, {ePhysicsAccuracy_Medium, 2, 1}, {ePhysicsAccuracy_High, 0, 0},
                {ePhysicsAccuracy_Low, 1, 1}, {7, 1, 1}, {-1, 1, 1}};
  // The order of the cases carries meaning. Medium and High move both models away and back, and
  // Low is set again just before the unknown levels 7 and -1. Those must leave 1 and 1 in place;
  // had they followed High, a reset to 0 and 0 would go unnoticed.
  for (const auto& c : kCases) {
    mpWorld->SetAccuracyLevel(c.mlLevel);
    EXPECT_EQ(mpWorld->GetAccuracyLevel(), c.mlLevel);
    EXPECT_EQ(World()->mlSolver, c.mlSolver) << c.mlLevel;
    EXPECT_EQ(World()->mlFriction, c.mlFriction) << c.mlLevel;
  }

  mpWorld->SetNumberOfThreads(1);
  EXPECT_EQ(World()->mlThreads, 1);
  EXPECT_EQ(mpWorld->GetNumberOfThreads(), 1);
}

// ---- Ids ----

TEST_F(PhysicsWorldNewtonTest, IdsTakeTheirSpaceFromCompilationAndGoStaleWithTheirBody) {
  // Made before compilation, so its id belongs to space 0. The second body comes after
  // SetCompiled(true) and lands in space 1. The flag is read when an object is created; changing
  // it later does not move existing ids, as the check on pLoaded shows.
  iPhysicsBody* pLoaded = Box("loaded", 0);
  mpWorld->SetCompiled(true);
  iPhysicsBody* pLater = Box("later", 0);
  EXPECT_EQ(pLoaded->GetID().mlSpace, 0u);
  EXPECT_EQ(pLater->GetID().mlSpace, 1u);
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(pLater->GetID()), pLater);

  // Copied before the body is destroyed, since the body itself cannot be asked afterwards. The
  // next body takes over the slot index, yet the old id must find nothing: the id's unique number,
  // not its index alone, decides whether it is still current.
  const tID stale = pLater->GetID();
  mpWorld->DestroyBody(pLater);
  iPhysicsBody* pReuser = Box("reuser", 0);
  EXPECT_EQ(pReuser->GetID().mlIndex, stale.mlIndex) << "the slot is used again";
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(stale), nullptr);
  mpWorld->DestroyBody(pReuser);
  mpWorld->DestroyBody(pReuser);  // no longer in the list: nothing happens
  EXPECT_EQ(mpWorld->GetBodies().size(), 1u);
}

// Joints of every kind take their id space from compilation like bodies: the loaded map's in
// space 0, later ones in space 1, and a destroyed joint's id finds nothing.
TEST_F(PhysicsWorldNewtonTest, JointsOfEveryKindTakeTheirIdSpaceFromCompilation) {
  iPhysicsBody* pParent = Box("parent", 1);
  iPhysicsBody* pChild = Box("child", 1);
  using tFactory = std::function<iPhysicsJoint*(const tString&)>;
  const cVector3f vPivot(0, 0, 0), vPin(0, 1, 0);
  // The factories capture the bodies and both vectors by reference, so one loop can run the same
  // checks on ball, hinge and slider joints. Each entry only has to supply a name and return the
  // new joint.
  const std::pair<const char*, tFactory> vKinds[] = {
      {"ball", [&](const tString& s) { return mpWorld->CreateJointBall(s, vPivot, vPin, pParent, pChild); }},
      {"hinge", [&](const tString& s) { return mpWorld->CreateJointHinge(s, vPivot, vPin, pParent, pChild); }},
      {"slider", [&](const tString& s) { return mpWorld->CreateJointSlider(s, vPivot, vPin, pParent, pChild); }},
  };
  for (const auto& [pWhat, create] : vKinds) {
    SCOPED_TRACE(pWhat);
    // The round before left compilation set to true. Without this reset the "loaded" joint of the
    // hinge and slider rounds would be placed in space 1.
    mpWorld->SetCompiled(false);
    iPhysicsJoint* pLoaded = create("loaded");
    mpWorld->SetCompiled(true);
    iPhysicsJoint* pLater = create("later");
    ASSERT_TRUE(pLoaded && pLater);
    EXPECT_EQ(pLoaded->GetID().mlSpace, 0u);
    EXPECT_EQ(pLater->GetID().mlSpace, 1u);
    EXPECT_EQ(mpWorld->GetPhysicsJointFromID(pLoaded->GetID()), pLoaded);
    EXPECT_EQ(mpWorld->GetPhysicsJointFromID(pLater->GetID()), pLater);
    // The id is taken while the joint still exists. After DestroyJoint it must resolve to nothing,
    // even though the other joint is still held by the world.
    const tID gone = pLater->GetID();
    mpWorld->DestroyJoint(pLater);
    EXPECT_EQ(mpWorld->GetPhysicsJointFromID(gone), nullptr);
    mpWorld->DestroyJoint(pLoaded);
  }
}

// Bodies and joints are found by name (the first of that name), walked in creation order, and a
// joint is known while the world holds it.
TEST_F(PhysicsWorldNewtonTest, BodiesAndJointsAreFoundByNameWalkedInOrderAndKnownWhileHeld) {
  // Two bodies share the name "crate" on purpose, as two joints share "rope" below. Name lookup
  // has to settle the tie by creation order.
  iPhysicsBody* pFirst = Box("crate", 1);
  iPhysicsBody* pSecond = Box("crate", 1);
  iPhysicsBody* pBarrel = Box("barrel", 1);
  iPhysicsJoint* pBall = mpWorld->CreateJointBall("rope", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pFirst, pBarrel);
  iPhysicsJoint* pOther = mpWorld->CreateJointBall("rope", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pSecond, pBarrel);
  EXPECT_EQ(mpWorld->GetBody("crate"), pFirst);
  EXPECT_EQ(mpWorld->GetBody("barrel"), pBarrel);
  // Names are compared with their case: "Crate" does not find "crate".
  EXPECT_EQ(mpWorld->GetBody("Crate"), nullptr);
  EXPECT_EQ(mpWorld->GetJoint("rope"), pBall);
  EXPECT_EQ(mpWorld->GetJoint("chain"), nullptr);
  // Ropes, cloths and joints have separate name spaces. The joint called "rope" must not turn up
  // in the rope or cloth lookup, and unique id 0 finds nothing while there are no ropes or cloths.
  EXPECT_EQ(mpWorld->GetRope("rope"), nullptr);
  EXPECT_EQ(mpWorld->GetCloth("rope"), nullptr);
  EXPECT_EQ(mpWorld->GetRopeFromUniqueID(0), nullptr);
  EXPECT_EQ(mpWorld->GetClothFromUniqueID(0), nullptr);

  // The iterator is handed out by the world and given back with Release once the walk is over.
  // HasNext is asked before each Next.
  cPhysicsBodyIterator* pBodies = mpWorld->GetBodyIterator();
  std::vector<iPhysicsBody*> vWalked;
  while (pBodies->HasNext()) vWalked.push_back(pBodies->Next());
  pBodies->Release();
  EXPECT_EQ(vWalked, (std::vector<iPhysicsBody*>{pFirst, pSecond, pBarrel}));
  cPhysicsJointIterator* pJoints = mpWorld->GetJointIterator();
  std::vector<iPhysicsJoint*> vJoints;
  while (pJoints->HasNext()) vJoints.push_back(pJoints->Next());
  pJoints->Release();
  EXPECT_EQ(vJoints, (std::vector<iPhysicsJoint*>{pBall, pOther}));

  EXPECT_TRUE(mpWorld->JointExists(pBall));
  // JointExists goes by what the world still holds, so a pointer to a destroyed joint is answered
  // with false. The second "rope" then becomes the first of its name.
  mpWorld->DestroyJoint(pBall);
  EXPECT_FALSE(mpWorld->JointExists(pBall));
  EXPECT_EQ(mpWorld->GetJoint("rope"), pOther);
  EXPECT_FALSE(mpWorld->JointExists(nullptr));

  // Made by id: the id finds what was made; a factory that makes nothing gives tID_Invalid.
  const tID body = mpWorld->CreateBodyID("byId", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(body), mpWorld->GetBody("byId"));
  const tID ball = mpWorld->CreateJointBallID("byId", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pFirst, pSecond);
  EXPECT_EQ(mpWorld->GetPhysicsJointFromID(ball), mpWorld->GetJoint("byId"));
  const tID hinge = mpWorld->CreateJointHingeID("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pFirst, pSecond);
  EXPECT_EQ(mpWorld->GetPhysicsJointFromID(hinge), mpWorld->GetJoint("hinge"));
  const tID slider = mpWorld->CreateJointSliderID("slider", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pFirst, pSecond);
  EXPECT_EQ(mpWorld->GetPhysicsJointFromID(slider), mpWorld->GetJoint("slider"));
  const tID character = mpWorld->CreateCharacterBodyID("walker", cVector3f(1, 2, 1));
  EXPECT_EQ(mpWorld->GetCharacterBodyFromID(character), mpWorld->GetCharacterBody("walker"));
  // tID_Invalid is the answer for a factory that made nothing, so ids of real objects have to
  // differ from it. Otherwise the refusal tested next could not be told from success.
  for (const tID& id : {body, ball, hinge, slider, character}) EXPECT_NE(id, tID_Invalid);
  test::cLogCapture log;
  // A body without a shape is refused before anything is made: the caller gets tID_Invalid and the
  // log gets exactly one line naming the body.
  EXPECT_EQ(mpWorld->CreateBodyID("none", nullptr, 1), tID_Invalid);
  EXPECT_EQ(log.Count("ERROR: Body 'none' is not made: it has no shape\n"), 1);
}

// Ropes and cloths are found by name and by unique id: the first in creation order that matches,
// and nothing once it is gone or when none matches.
TEST_F(PhysicsWorldNewtonTest, RopesAndClothsAreFoundByNameAndUniqueIdFirstMadeFirst) {
  iPhysicsRope* pRopeA = mpWorld->CreateRope("line", cVector3f(0, 4, 0), cVector3f(0, 0, 0));
  iPhysicsRope* pRopeB = mpWorld->CreateRope("line", cVector3f(2, 4, 0), cVector3f(2, 0, 0));
  iPhysicsRope* pRopeC = mpWorld->CreateRope("cord", cVector3f(4, 4, 0), cVector3f(4, 0, 0));
  iPhysicsCloth* pClothA = mpWorld->CreateCloth("sheet", cVector3f(0, 0, 0), cVector2f(1, 1), 3);
  iPhysicsCloth* pClothB = mpWorld->CreateCloth("sheet", cVector3f(3, 0, 0), cVector2f(1, 1), 3);
  iPhysicsCloth* pClothC = mpWorld->CreateCloth("flag", cVector3f(6, 0, 0), cVector2f(1, 1), 3);
  ASSERT_TRUE(pRopeA && pRopeB && pRopeC && pClothA && pClothB && pClothC);
  // SetUniqueID accepts duplicates. Both "line" ropes carry 700 and both "sheet" cloths carry 800,
  // so the lookups have to pick the first made, and after that one is destroyed the second.
  pRopeA->SetUniqueID(700);
  pRopeB->SetUniqueID(700);
  pRopeC->SetUniqueID(701);
  pClothA->SetUniqueID(800);
  pClothB->SetUniqueID(800);
  pClothC->SetUniqueID(801);

  EXPECT_EQ(mpWorld->GetRope("line"), pRopeA);
  EXPECT_EQ(mpWorld->GetRope("cord"), pRopeC);
  EXPECT_EQ(mpWorld->GetRope("sheet"), nullptr) << "a cloth's name finds no rope";
  EXPECT_EQ(mpWorld->GetCloth("sheet"), pClothA);
  EXPECT_EQ(mpWorld->GetCloth("flag"), pClothC);
  EXPECT_EQ(mpWorld->GetCloth("line"), nullptr);
  EXPECT_EQ(mpWorld->GetRopeFromUniqueID(700), pRopeA);
  EXPECT_EQ(mpWorld->GetRopeFromUniqueID(701), pRopeC);
  // Id 800 is held by two cloths but by no rope. Ropes and cloths are searched separately by id
  // just as they are by name.
  EXPECT_EQ(mpWorld->GetRopeFromUniqueID(800), nullptr);
  EXPECT_EQ(mpWorld->GetClothFromUniqueID(800), pClothA);
  EXPECT_EQ(mpWorld->GetClothFromUniqueID(801), pClothC);
  EXPECT_EQ(mpWorld->GetClothFromUniqueID(700), nullptr);

  // The first gone, the second of its name and id is found.
  mpWorld->DestroyRope(pRopeA);
  mpWorld->DestroyCloth(pClothA);
  // With the first of each pair destroyed, the same name and the same id lead to the second. A
  // lookup that remembered its earlier answer would fail here.
  EXPECT_EQ(mpWorld->GetRope("line"), pRopeB);
  EXPECT_EQ(mpWorld->GetRopeFromUniqueID(700), pRopeB);
  EXPECT_EQ(mpWorld->GetCloth("sheet"), pClothB);
  EXPECT_EQ(mpWorld->GetClothFromUniqueID(800), pClothB);
}

// A body that goes lets go of its joints: a joint left with no body goes with it, one that still
// has its other body stays, with this side empty.
TEST_F(PhysicsWorldNewtonTest, ABodyThatGoesTakesTheJointsItWasTheOnlyBodyOf) {
  iPhysicsBody* pFrame = Box("frame", 0);
  iPhysicsBody* pDoor = Box("door", 1);
  // The hinge joins two bodies; the pin below has no parent and ties the door to the world. The
  // door is thus the only body of one joint and one of two bodies of the other, the two outcomes
  // this test separates.
  iPhysicsJoint* pHinge = mpWorld->CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pFrame, pDoor);
  iPhysicsJoint* pToWorld = mpWorld->CreateJointBall("pin", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pDoor);
  ASSERT_EQ(pDoor->GetJointNum(), 2);
  const tID pin = pToWorld->GetID();
  test::cLogCapture log;
  // Destroying the door ends the pin, which has no body left. The hinge stays with an empty child
  // side and keeps its parent, and the frame still counts it as its joint.
  mpWorld->DestroyBody(pDoor);
  EXPECT_FALSE(mpWorld->JointExists(pToWorld));
  EXPECT_EQ(mpWorld->GetPhysicsJointFromID(pin), nullptr);
  ASSERT_TRUE(mpWorld->JointExists(pHinge));
  EXPECT_EQ(pHinge->GetChildBody(), nullptr);
  EXPECT_EQ(pHinge->GetParentBody(), pFrame);
  EXPECT_EQ(pFrame->GetJointNum(), 1);
  // The frame was the hinge's last body, so now the hinge goes as well and the joint list ends up
  // empty. No failed removal may be logged on the way, which shows that each id was given back in
  // order.
  mpWorld->DestroyBody(pFrame);
  EXPECT_TRUE(mpWorld->GetJoints().empty());
  EXPECT_EQ(log.CountContaining("Could not remove"), 0);
}

// A material's name keeps the first material made with it; ids past either end find none.
TEST_F(PhysicsWorldNewtonTest, AMaterialNameKeepsTheFirstMaterialOfThatName) {
  // Both calls succeed and give separate materials with ids of their own. Only the name lookup
  // prefers the first; the second is reachable by id.
  iPhysicsMaterial* pFirst = mpWorld->CreateMaterial("Rock");
  iPhysicsMaterial* pSecond = mpWorld->CreateMaterial("Rock");
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(mpWorld->GetMaterialFromName("Rock"), pFirst);
  EXPECT_EQ(mpWorld->GetMaterialFromId(pSecond->GetId()), pSecond) << "the later one is still found by its id";
  EXPECT_EQ(mpWorld->GetMaterialFromName("rock"), nullptr);
  EXPECT_EQ(mpWorld->GetMaterialFromId(-1), nullptr);
  // Ids count from 0, so the number of materials is the first id past the end. Like -1 it must
  // give nothing.
  EXPECT_EQ(mpWorld->GetMaterialFromId(mpWorld->GetMaterialNum()), nullptr);
  EXPECT_EQ(Box("b", 1)->GetMaterial(), mpWorld->GetMaterialFromId(0)) << "a new body takes the default material";
}

// A loaded body or joint takes the id it was saved with; the id it had goes stale, and the
// manager's next unique number moves past the stored one. A slot that holds another object refuses.
TEST_F(PhysicsWorldNewtonTest, ALoadedBodyOrJointTakesItsStoredIdUnlessItsSlotIsTaken) {
  iPhysicsBody* pCrate = Box("crate", 1);
  iPhysicsBody* pBarrel = Box("barrel", 1);
  auto* pBall = mpWorld->CreateJointBall("ball", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pCrate, pBarrel);
  ASSERT_NE(pBall, nullptr);
  // Above every random start, so the next unique number has to follow it.
  const uint32_t lStored = 17300000;
  // The functions hide whether a body or a joint is being tested, so the loop below is written
  // once. mSetID takes the parts in the order of tID's constructor: space, unique number, slot
  // index. The lookup returns a plain const void* because the case only compares addresses.
  struct cCase {
    const char* msWhat;
    std::function<tID()> mGetID;
    std::function<void(uint32_t, uint32_t, uint32_t)> mSetID;
    std::function<const void*(const tID&)> mLookup;
    const void* mpObject;
    std::function<tID()> mNewID;
  };
  // Filled in by the mNewID functions, which capture them by reference. They are kept so that the
  // two later objects can be checked after the loop.
  iPhysicsBody* pNewBody = nullptr;
  iPhysicsJoint* pNewJoint = nullptr;
  const cCase vCases[] = {
      {"body", [&] { return pCrate->GetID(); }, [&](uint32_t s, uint32_t u, uint32_t l) { mpWorld->SetBodyID(pCrate, s, u, l); },
       [&](const tID& id) -> const void* { return mpWorld->GetPhysicsBodyFromID(id); }, pCrate,
       [&] { return (pNewBody = Box("later", 1))->GetID(); }},
      {"joint", [&] { return pBall->GetID(); }, [&](uint32_t s, uint32_t u, uint32_t l) { mpWorld->SetJointID(pBall, s, u, l); },
       [&](const tID& id) -> const void* { return mpWorld->GetPhysicsJointFromID(id); }, pBall,
       [&] {
         pNewJoint = mpWorld->CreateJointBall("later", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pCrate, pBarrel);
         return pNewJoint->GetID();
       }},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    // The id from creation. Once the stored id is set, the old one has to stop working, or one
    // object would answer to two ids.
    const tID old = c.mGetID();
    c.mSetID(1, lStored, 5);
    EXPECT_EQ(c.mGetID(), tID(1, lStored, 5));
    EXPECT_EQ(c.mLookup(tID(1, lStored, 5)), c.mpObject);
    EXPECT_EQ(c.mLookup(old), nullptr) << "the id it had is given up";
    c.mSetID(1, lStored, 5);  // the id it has: nothing changes
    EXPECT_EQ(c.mLookup(tID(1, lStored, 5)), c.mpObject);

    // The new object has to be made in space 1, the space of the stored id, because it is that
    // space's next unique number which must have moved. In space 0 the check would say nothing
    // about it.
    mpWorld->SetCompiled(true);
    const tID later = c.mNewID();
    mpWorld->SetCompiled(false);
    EXPECT_EQ(later.mlSpace, 1u);
    // With 17300000 stored, the next object gets 17300001. If the count did not move past the
    // stored number, a later object could be given a number that a loaded one already uses.
    EXPECT_EQ(later.mlCheck, lStored + 1) << "the next unique number follows the stored one";
    // The later object's slot is taken: the wanted id is refused and the object keeps its own.
    c.mSetID(1, lStored + 7, later.mlIndex);
    // A refusal changes nothing. The object keeps (1, 17300000, 5) and can still be found by it;
    // giving up the old id before finding the new slot taken would leave the object without any
    // id.
    EXPECT_EQ(c.mGetID(), tID(1, lStored, 5));
    EXPECT_EQ(c.mLookup(tID(1, lStored, 5)), c.mpObject);
    EXPECT_NE(c.mLookup(later), c.mpObject);
  }
  // The objects that held the wanted slots must be untouched by the refused requests.
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(pNewBody->GetID()), pNewBody);
  EXPECT_EQ(mpWorld->GetPhysicsJointFromID(pNewJoint->GetID()), pNewJoint);
}

// The reload cleanups of a map. The static geometry goes (a height field stays: the terrain keeps
// its own); then the entities: every joint, every character and every body that is not static
// geometry. Each tears its objects down with their ids, and each clears compilation.
TEST_F(PhysicsWorldNewtonTest, TheMapCleanupsTearDownTheirObjectsWithTheirIdsAndClearCompilation) {
  cHeightMap map;
  map.SetSize(cVector2l(2, 2));
  map.Fill(0);
  // One material number for each of the 2 x 2 samples, all 0, the id of the default material.
  const std::vector<unsigned char> vMaterials(4, 0);
  cVector3f vOffset;
  iPhysicsBody* pField = mpWorld->CreateBody("field", mpWorld->CreateHeightMapShape(&map, 1, 1, vMaterials, vOffset), 0);
  // Marked as static geometry like the wall, so that the height field is kept because of its shape
  // and not because it lacks the mark.
  pField->SetIsStatic(true);
  iPhysicsBody* pWall = Box("wall", 0);
  pWall->SetIsStatic(true);
  pWall->StaticLinearMove(cVector3f(1, 0, 0));  // in the update set when it goes
  iPhysicsBody* pDoor = Box("door", 1);
  iPhysicsBody* pFrame = Box("frame", 0);  // without mass, but no static geometry
  auto* pHinge = mpWorld->CreateJointBall("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pFrame, pDoor);
  iCharacterBody* pPlayer = mpWorld->CreateCharacterBody("player", cVector3f(1, 2, 1));
  ASSERT_NE(pHinge, nullptr);
  ASSERT_NE(pPlayer, nullptr);
  // The ids are copied while the objects exist. The checks after each cleanup need them, since the
  // objects can no longer be asked.
  const tID wall = pWall->GetID(), door = pDoor->GetID(), hinge = pHinge->GetID(), player = pPlayer->GetID();
  ASSERT_TRUE(pWall->GetIsInUpdateSet());
  test::cLogCapture log;

  // Set here only so that the cleanup has something to clear. The same is done before the second
  // cleanup, which has to clear it on its own account.
  mpWorld->SetCompiled(true);
  // The argument names a body to spare, and null spares none. The marked wall goes with its id and
  // leaves the update set; the unmarked frame stays, although it has no mass either.
  mpWorld->DestroyStaticBodies(nullptr);
  EXPECT_FALSE(mpWorld->IsCompiled());
  EXPECT_EQ(mpWorld->GetBody("wall"), nullptr);
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(wall), nullptr);
  // The wall was in the update set when it was destroyed. An entry left behind would be a dangling
  // pointer for the next step to visit.
  EXPECT_EQ(mpWorld->GetUpdateSet().size(), 0u);
  EXPECT_EQ(mpWorld->GetBody("field"), pField);
  EXPECT_EQ(mpWorld->GetBody("door"), pDoor);
  EXPECT_EQ(mpWorld->GetBody("frame"), pFrame);
  EXPECT_EQ(mpWorld->GetPhysicsJointFromID(hinge), pHinge);

  mpWorld->AddBodyToUpdateSet(pDoor);  // a moving body leaves the update set as it goes
  ASSERT_EQ(mpWorld->GetUpdateSet().size(), 1u);
  // A step puts the falling door's hinge in the joint set, which the cleanup empties too.
  mpWorld->PostUpdate(1.0f / 60);
  ASSERT_EQ(mpWorld->GetUpdateSet().count(pDoor), 1u);
  ASSERT_EQ(mpWorld->GetJointUpdateSet(), (std::set<iPhysicsJoint*>{pHinge}));
  mpWorld->SetCompiled(true);
  // Takes what the first cleanup left, apart from the field: hinge, character with its bodies,
  // door and frame. The update set and the joint update set must end up empty as well, since both
  // hold bare pointers to these objects.
  mpWorld->DestroyDynamicObjects();
  EXPECT_FALSE(mpWorld->IsCompiled());
  EXPECT_TRUE(mpWorld->GetUpdateSet().empty());
  EXPECT_TRUE(mpWorld->GetJoints().empty());
  EXPECT_TRUE(mpWorld->GetJointUpdateSet().empty());
  EXPECT_EQ(mpWorld->GetPhysicsJointFromID(hinge), nullptr);
  EXPECT_TRUE(mpWorld->GetCharacterBodies().empty());
  EXPECT_EQ(mpWorld->GetCharacterBodyFromID(player), nullptr);
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(door), nullptr);
  std::vector<tString> vLeft;
  for (iPhysicsBody* pBody : mpWorld->GetBodies()) vLeft.push_back(pBody->GetName());
  EXPECT_EQ(vLeft, (std::vector<tString>{"field"})) << "a character's bodies and the frame went with the entities";
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(pField->GetID()), pField);
  // Covers both cleanups. Removing a body also removes its joints, so ids could be given up from
  // two sides; no failed removal may be reported.
  EXPECT_EQ(log.CountContaining("Could not remove"), 0);

  // Not compiled again: the next map's objects take the loaded space.
  EXPECT_EQ(Box("next", 1)->GetID().mlSpace, 0u);

  // A static body named to be kept stays with its id; the others still go.
  iPhysicsBody* pKept = Box("kept", 0);
  pKept->SetIsStatic(true);
  iPhysicsBody* pGone = Box("gone", 0);
  pGone->SetIsStatic(true);
  const tID kept = pKept->GetID(), gone = pGone->GetID();
  // Two marked bodies differ only in one being passed as the exception. The field survives this
  // call too, as it did the first.
  mpWorld->DestroyStaticBodies(pKept);
  EXPECT_EQ(mpWorld->GetBody("kept"), pKept);
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(kept), pKept);
  EXPECT_EQ(mpWorld->GetBody("gone"), nullptr);
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(gone), nullptr);
  EXPECT_EQ(mpWorld->GetBody("field"), pField);
}

// Clearing the whole world, as its destructor does, mid-life: every kind of object goes, each
// body through its own teardown (its solver body freed, the rope on it let go first), the sets
// and the materials are emptied and no old id finds anything; a second clear finds nothing to do.
class cClearableWorldNewton : public cPhysicsWorldNewton {
 public:
  using cPhysicsWorldNewton::cPhysicsWorldNewton;
  using iPhysicsWorld::DestroyAll;
};

// Uses a subclass that makes DestroyAll callable, so the world can be examined after a full clear,
// which a destructor would not allow. It stands outside the fixture because it needs this other
// world type.
TEST(PhysicsWorldNewtonClearTest, ClearingTheWorldTakesEveryObjectWithItsIdAndTheMaterials) {
  // Comes before the world so that it is destroyed after it. The world's destructor clears again
  // and still needs the library.
  cNewtonLibraryFake library;
  cClearableWorldNewton world(&library);
  iPhysicsBody* pDoor = world.CreateBody("door", world.CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  iPhysicsBody* pFrame = world.CreateBody("frame", world.CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0);
  // The static move puts the frame in the update set, so the clear has a set entry to drop besides
  // the body itself.
  pFrame->StaticLinearMove(cVector3f(1, 0, 0));
  iPhysicsJoint* pHinge = world.CreateJointBall("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pFrame, pDoor);
  iCharacterBody* pPlayer = world.CreateCharacterBody("player", cVector3f(1, 2, 1));
  iPhysicsRope* pRope = world.CreateRope("rope", cVector3f(0, 5, 0), cVector3f(2, 5, 0));
  iPhysicsController* pController = world.CreateController("spin");
  world.CreateMaterial("Wood");
  ASSERT_NE(pHinge, nullptr);
  ASSERT_NE(pPlayer, nullptr);
  ASSERT_NE(pRope, nullptr);
  ASSERT_NE(pController, nullptr);
  // Ties the rope to a body that is about to go. The teardown has to release the rope from the
  // door first, or the rope would keep a pointer to a destroyed body.
  pRope->SetAttachedStartBody(pDoor);
  ASSERT_TRUE(pFrame->GetIsInUpdateSet());
  ASSERT_EQ(world.GetMaterialNum(), 2);
  const tID door = pDoor->GetID(), frame = pFrame->GetID(), hinge = pHinge->GetID(), player = pPlayer->GetID();
  // More than the door and the frame: the character brought solver bodies of its own. They are not
  // made directly by this test, yet they must be freed too.
  ASSERT_GT(F(world.GetNewtonWorld())->mvBodies.size(), 2u);
  test::cLogCapture log;

  // The first pass does the work and the second runs on an empty world with the same expectations.
  // The clear must be repeatable, because the destructor will run it once more after this loop.
  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass == 0 ? "first clear" : "second clear");
    world.DestroyAll();
    EXPECT_TRUE(world.GetBodies().empty());
    EXPECT_TRUE(world.GetJoints().empty());
    EXPECT_TRUE(world.GetCharacterBodies().empty());
    EXPECT_TRUE(world.GetRopes().empty());
    EXPECT_TRUE(world.GetCloths().empty());
    EXPECT_TRUE(world.GetControllers().empty());
    EXPECT_TRUE(world.GetUpdateSet().empty());
    EXPECT_TRUE(world.GetJointUpdateSet().empty());
    // Zero, not one: the "Default" material goes as well. After a clear the world has no material
    // for new bodies to start with.
    EXPECT_EQ(world.GetMaterialNum(), 0);
    EXPECT_EQ(world.GetMaterialFromName("Wood"), nullptr);
    EXPECT_EQ(world.GetPhysicsBodyFromID(door), nullptr);
    EXPECT_EQ(world.GetPhysicsBodyFromID(frame), nullptr);
    EXPECT_EQ(world.GetPhysicsJointFromID(hinge), nullptr);
    EXPECT_EQ(world.GetCharacterBodyFromID(player), nullptr);
    EXPECT_TRUE(F(world.GetNewtonWorld())->mvBodies.empty()) << "every body, the character's too, freed its solver body";
  }
  EXPECT_EQ(log.CountContaining("Could not remove"), 0) << "the ids go with the cleared id spaces, not one by one";
}

// Destroying nothing changes nothing, and an object of another world is left to that world: each
// Destroy passes it over (a character body with a line saying so), and it stays whole there.
TEST_F(PhysicsWorldNewtonTest, DestroyingNothingOrAnotherWorldsObjectLeavesBothWorldsAsTheyWere) {
  // The second world gets a fake of its own, declared before it so that the fake outlives it. With
  // separate libraries, nothing done to one world's solver objects can show up in the other's.
  cNewtonLibraryFake otherLibrary;
  cPhysicsWorldNewton other(&otherLibrary);
  // One object of each kind that has a Destroy call of its own, gathered so that both worlds can
  // be filled and checked in the same way. The pointers are only borrowed; each world owns what it
  // made.
  struct cObjects {
    iPhysicsBody* mpBody;
    iPhysicsJoint* mpJoint;
    iCharacterBody* mpCharacter;
    iPhysicsRope* mpRope;
    iPhysicsCloth* mpCloth;
    iPhysicsController* mpController;
  };
  // Fills a world with the same objects in the same order on each call. The hinge needs a second
  // body, so the frame is made too; it is not kept in the struct but is part of the body count.
  auto make = [](iPhysicsWorld& w) {
    cObjects o;
    iPhysicsBody* pFrame = w.CreateBody("frame", w.CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0);
    o.mpBody = w.CreateBody("door", w.CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
    o.mpJoint = w.CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pFrame, o.mpBody);
    o.mpCharacter = w.CreateCharacterBody("walker", cVector3f(1, 2, 1));
    o.mpRope = w.CreateRope("rope", cVector3f(0, 5, 0), cVector3f(2, 5, 0));
    o.mpCloth = w.CreateCloth("sheet", cVector3f(0, 5, 0), cVector2f(1, 1), 4);
    o.mpController = w.CreateController("spin");
    return o;
  };
  const cObjects mine = make(*mpWorld), theirs = make(other);
  for (const cObjects* o : {&mine, &theirs}) {
    ASSERT_TRUE(o->mpBody && o->mpJoint && o->mpCharacter && o->mpRope && o->mpCloth && o->mpController);
  }
  // Takes a snapshot of the six list sizes. Comparing whole vectors catches a change in any of
  // them, including one that a Destroy call for another kind might cause.
  auto counts = [](const iPhysicsWorld& w) {
    return std::vector<size_t>{w.GetBodies().size(),    w.GetJoints().size(), w.GetCharacterBodies().size(),
                               w.GetRopes().size(),     w.GetCloths().size(), w.GetControllers().size()};
  };
  const std::vector<size_t> vMine = counts(*mpWorld), vTheirs = counts(other);
  test::cLogCapture log;

  mpWorld->DestroyBody(nullptr);
  mpWorld->DestroyJoint(nullptr);
  mpWorld->DestroyCharacterBody(nullptr);
  mpWorld->DestroyRope(nullptr);
  mpWorld->DestroyCloth(nullptr);
  mpWorld->DestroyController(nullptr);
  mpWorld->DestroyShape(nullptr);
  EXPECT_EQ(counts(*mpWorld), vMine);
  EXPECT_EQ(log.CountContaining(""), 0) << "nothing is not worth a line";

  // The objects are alive but belong to the other world. Each call has to look for its argument in
  // its own list, find nothing and stop before it touches the object.
  mpWorld->DestroyBody(theirs.mpBody);
  mpWorld->DestroyJoint(theirs.mpJoint);
  mpWorld->DestroyCharacterBody(theirs.mpCharacter);
  mpWorld->DestroyRope(theirs.mpRope);
  mpWorld->DestroyCloth(theirs.mpCloth);
  mpWorld->DestroyController(theirs.mpController);
  EXPECT_EQ(counts(*mpWorld), vMine);
  EXPECT_EQ(counts(other), vTheirs);
  // Only the character call reports a foreign object by name. The others pass it over in silence,
  // and none gets as far as trying to remove an id.
  EXPECT_EQ(log.Count("ERROR: Character body walker is not one of this physics world's\n"), 1);
  EXPECT_EQ(log.CountContaining("Could not remove"), 0);
  EXPECT_EQ(other.GetPhysicsBodyFromID(theirs.mpBody->GetID()), theirs.mpBody);
  EXPECT_EQ(other.GetPhysicsJointFromID(theirs.mpJoint->GetID()), theirs.mpJoint);
  EXPECT_EQ(other.GetCharacterBodyFromID(theirs.mpCharacter->GetID()), theirs.mpCharacter);
  EXPECT_EQ(other.GetRope("rope"), theirs.mpRope);
  EXPECT_EQ(other.GetCloth("sheet"), theirs.mpCloth);
  EXPECT_EQ(other.GetBody("door"), theirs.mpBody);
  // Both worlds were filled by the same steps, so matching objects can sit in the same slots. This
  // body must still be found by its own id, which would fail if a foreign object's slot index had
  // been used to clear a slot here.
  EXPECT_EQ(mpWorld->GetPhysicsBodyFromID(mine.mpBody->GetID()), mine.mpBody);
}

// Slots are handed out from the highest index down. The first block holds 0 to 15, so body 1 gets
// 15 and body 16 gets 0. Body 17 finds the block full; sixteen more are added and it gets the new
// highest, 31.
TEST_F(PhysicsWorldNewtonTest, TheSeventeenthBodyGrowsTheSlotsBySixteenFromTheTopDown) {
  std::vector<uint32_t> vSlots;
  for (int i = 0; i < 17; ++i) vSlots.push_back(Box("b", 0)->GetID().mlIndex);
  EXPECT_EQ(vSlots[0], 15u);
  EXPECT_EQ(vSlots[15], 0u);
  EXPECT_EQ(vSlots[16], 31u);
}

// ---- Shapes ----

TEST_F(PhysicsWorldNewtonTest, ShapesReportTheirSizeVolumeAndBox) {
  iCollideShape* pBox = mpWorld->CreateBoxShape(cVector3f(1, 2, 3), nullptr);
  iCollideShape* pSphere = mpWorld->CreateSphereShape(0.5f, nullptr);
  iCollideShape* pCylinder = mpWorld->CreateCylinderShape(1, 4, nullptr);
  // Asked for radius 1 and height 1, yet the size below is reported as (1, 2, 1). A capsule cannot
  // be shorter than its two round ends, so its height is raised to twice the radius.
  iCollideShape* pCapsule = mpWorld->CreateCapsuleShape(1, 1, nullptr);
  // mvSize is the shape's own measure (radius, height, radius for round shapes) and mvBox the
  // extent of its bounding box. They differ for all but the box shape: a sphere of radius 0.5 has
  // size 0.5 but a box 1 wide, and the cylinder's height 4 shows up as the box's x.
  struct cCase {
    iCollideShape* mpShape;
    eCollideShapeType mType;
    cVector3f mvSize, mvBox;
    float mfVolume;
    int mlLibraryID;
  };
  const cCase vCases[] = {
      {pBox, eCollideShapeType_Box, {1, 2, 3}, {1, 2, 3}, 6, 2},
      {pSphere, eCollideShapeType_Sphere, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 0.5236f, 3},
      // Cylinders and capsules lie along x; the fake's volume is ten times the radius.
      {pCylinder, eCollideShapeType_Cylinder, {1, 4, 1}, {4, 2, 2}, 10, 4},
      {pCapsule, eCollideShapeType_Capsule, {1, 2, 1}, {2, 2, 2}, 10, 5},
  };
  for (const cCase& c : vCases) {
    EXPECT_EQ(c.mpShape->GetType(), c.mType);
    EXPECT_EQ(c.mpShape->GetSize(), c.mvSize) << c.mType;
    EXPECT_EQ(c.mpShape->GetBoundingVolume().GetSize(), c.mvBox) << c.mType;
    EXPECT_NEAR(c.mpShape->GetVolume(), c.mfVolume, 1e-4f) << c.mType;
    EXPECT_EQ(Collision(c.mpShape)->mlID, c.mlLibraryID) << c.mType;
    // A simple shape is its own only part and returns itself whatever the index. Code that walks
    // parts can therefore treat simple and compound shapes alike.
    EXPECT_EQ(c.mpShape->GetSubShape(5), c.mpShape);
    EXPECT_EQ(c.mpShape->GetSubShapeNum(), 1);
  }
}

TEST_F(PhysicsWorldNewtonTest, CompoundsAndStaticScenesKeepTheirPartsAndGoWithThem) {
  // A box moved by 2 along x: the library gets its offset with the position in the last row,
  // and its box sits around the offset.
  const cMatrixf mtxOffset = cMath::MatrixTranslate(cVector3f(2, 0, 0));
  iCollideShape* pBox = mpWorld->CreateBoxShape(cVector3f(1, 2, 3), &mtxOffset);
  // Sixteen floats are one whole 4 x 4 matrix. Index 12 is the first element of the last row and
  // index 3 the last element of the first row, so the pair of checks would fail if the matrix were
  // passed on untransposed.
  ASSERT_EQ(Collision(pBox)->mvOffset.size(), 16u);
  EXPECT_FLOAT_EQ(Collision(pBox)->mvOffset[12], 2);
  EXPECT_FLOAT_EQ(Collision(pBox)->mvOffset[3], 0);
  EXPECT_EQ(pBox->GetOffset(), mtxOffset);
  // The box is 1 x 2 x 3 around (2, 0, 0): x runs from 2 - 0.5 to 2 + 0.5, y from -1 to 1 and z
  // from -1.5 to 1.5. GetOffset still gives back the matrix as it was passed in.
  EXPECT_EQ(pBox->GetBoundingVolume().GetMin(), cVector3f(1.5f, -1, -1.5f));
  EXPECT_EQ(pBox->GetBoundingVolume().GetMax(), cVector3f(2.5f, 1, 1.5f));
  // Without an offset the library gets none at all, not an identity matrix.
  EXPECT_TRUE(Collision(mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr))->mvOffset.empty());

  iCollideShape* pSphere = mpWorld->CreateSphereShape(0.5f, nullptr);
  iCollideShape* pCompound = mpWorld->CreateCompundShape({pBox, pSphere});
  EXPECT_EQ(pCompound->GetType(), eCollideShapeType_Compound);
  EXPECT_EQ(Collision(pCompound)->mlID, 0);
  EXPECT_EQ(Collision(pCompound)->mlParts, 2);
  // The compound's volume is the sum of its parts' volumes: 1 x 2 x 3 = 6 for the box and 0.5236
  // for the sphere.
  EXPECT_NEAR(pCompound->GetVolume(), 6 + 0.5236f, 1e-4f);
  EXPECT_EQ(pCompound->GetSubShapeNum(), 2);
  EXPECT_EQ(pCompound->GetSubShape(0), pBox);
  EXPECT_EQ(pCompound->GetSubShape(1), pSphere);
  // The box encloses both parts. The sphere reaches x = -0.5 and the shifted box x = 2.5; in y and
  // z the box shape is the larger, with 1 and 1.5.
  EXPECT_EQ(pCompound->GetBoundingVolume().GetLocalMin(), cVector3f(-0.5f, -1, -1.5f));
  EXPECT_EQ(pCompound->GetBoundingVolume().GetLocalMax(), cVector3f(2.5f, 1, 1.5f));

  iCollideShape* pScene = mpWorld->CreateStaticSceneShape({pSphere});
  // A static scene is a kind of its own to the library. It does not expose its parts through the
  // sub shape calls, and its bounding box stays empty.
  EXPECT_EQ(Collision(pScene)->mlKind, 6);
  EXPECT_EQ(Collision(pScene)->mlID, 0);
  EXPECT_EQ(pScene->GetSubShapeNum(), 1) << "only a compound counts its parts";
  EXPECT_EQ(pScene->GetSubShape(3), pScene);
  EXPECT_EQ(pScene->GetBoundingVolume().GetLocalMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(pScene->GetBoundingVolume().GetLocalMax(), cVector3f(0, 0, 0));

  // The compound's end takes its box, which nothing else uses, and leaves the sphere to the scene.
  const int lReleases = mLibrary.mlReleases;
  mpWorld->DestroyShape(pCompound);
  // Two releases: the compound itself and its box. The sphere is also a part of the scene, so it
  // only loses one user and stays.
  EXPECT_EQ(mLibrary.mlReleases, lReleases + 2);
  EXPECT_EQ(pSphere->GetUserCount(), 1);
  mpWorld->DestroyShape(pScene);
  // Two more: the scene and now the sphere, whose last user is gone. A part shared by several
  // shapes is released once, with the last of them.
  EXPECT_EQ(mLibrary.mlReleases, lReleases + 4);
}

TEST_F(PhysicsWorldNewtonTest, AHeightMapBecomesAFieldOfOneMoreSampleEachWayWithItsOwnDepth) {
  struct cCase {
    cVector2l mvSize;
    cVector3f mvOffset, mvMax;
  };
  // 4 × 2 samples: the depth (z) comes from the map's second dimension, not its width.
  const cCase vCases[] = {{{4, 4}, {-4, 0, -4}, {8, 3, 8}}, {{4, 2}, {-4, 0, -2}, {8, 3, 4}}};
  for (const cCase& c : vCases) {
    cHeightMap map;
    map.SetSize(c.mvSize);
    map.Fill(0);
    // One material id per sample, all 7. The field has one more column and row than the map, so
    // the last attribute belongs to an added sample and must repeat 7 from its neighbour.
    std::vector<unsigned char> vMaterials(static_cast<size_t>(c.mvSize.x * c.mvSize.y), 7);
    // Half height becomes 0.5 x 65535 = 32767.5, stored as 32768. The vertical scale of 3 / 65535
    // turns that back into about 1.5, half of the greatest height 3.
    map.GetValues()[1] = 0.5f;
    cVector3f vOffset;
    iCollideShape* pShape = mpWorld->CreateHeightMapShape(&map, 2, 3, vMaterials, vOffset);
    FakeCollision* pField = Collision(pShape);
    EXPECT_EQ(pField->mlWidth, c.mvSize.x + 1);
    EXPECT_EQ(pField->mlHeight, c.mvSize.y + 1);
    EXPECT_EQ(pField->mlID, kNewtonHeightFieldID);
    EXPECT_FLOAT_EQ(pField->mfHorizontalScale, 2);
    EXPECT_FLOAT_EQ(pField->mfVerticalScale, 3.0f / 65535.0f);
    EXPECT_EQ(pField->mvElevations[1], 32768);
    // The last column repeats the one before.
    EXPECT_EQ(pField->mvElevations[static_cast<size_t>(c.mvSize.x)], pField->mvElevations[static_cast<size_t>(c.mvSize.x - 1)]);
    EXPECT_EQ(pField->mvAttributes.back(), 7);
    EXPECT_EQ(vOffset, c.mvOffset);
    EXPECT_EQ(pShape->GetHeightMapOffset(), c.mvOffset);
    EXPECT_EQ(pShape->GetBoundingVolume().GetLocalMin(), cVector3f(0, 0, 0));
    EXPECT_EQ(pShape->GetBoundingVolume().GetLocalMax(), c.mvMax);
    EXPECT_TRUE(pShape->IsHeightField());
  }
}

TEST_F(PhysicsWorldNewtonTest, MeshTrianglesReachTheLibraryWithTheirWindingReversed) {
  // Four vertices, but the only triangle uses the first three. The fourth, (5, 5, 5), is there for
  // the bounding box check.
  const float vPositions[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 5, 5};
  const uint32_t vIndices[] = {0, 1, 2};
  // The first 3 is the number of indices, the second the floats from one vertex to the next, and
  // the 4 the number of vertices.
  iCollideShape* pMesh = mpWorld->CreateMeshShape(vIndices, 3, vPositions, 3, 4);
  // The corners arrive in the order 2, 1, 0: (0, 0, 1), (1, 0, 0), (0, 0, 0). Reversing the order
  // turns the face round for the library, so an unreversed mesh would face the wrong way there.
  const std::vector<float> vExpected = {0, 0, 1, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(Collision(pMesh)->mvFaces, vExpected);
  EXPECT_EQ(Collision(pMesh)->mvFaceAttributes, std::vector<int>{1});
  EXPECT_EQ(pMesh->GetBoundingVolume().GetLocalMax(), cVector3f(5, 5, 5)) << "every vertex, used or not";
  EXPECT_FLOAT_EQ(pMesh->GetVolume(), 0);
}

// A compiled buffer that lets its CPU copies go, and reads them back from its "device".
class cReleasingBuffer : public test::cTestVertexBuffer {
 public:
  // Asks for the CPU copies to be released after use. The shape code has to notice this flag, read
  // the data back before it looks at the vertices, and release it again afterwards.
  cReleasingBuffer() { mbReleaseCpuData = true; }
  void DestroyCpuData() override {
    ++mlDestroyCalls;
    // The call is counted before this test, but a second release in a row must not go further: it
    // would replace the kept copies with empty ones, and a later read back would return nothing.
    if (mvIndices.empty()) return;
    mvKeptElements = mvElements;
    mvKeptIndices = mvIndices;
    // Only the floats are emptied. The element entries stay with the rest of what they hold, as
    // the copies alone are gone and not the buffer's layout.
    for (Element& e : mvElements) e.mvFloats.clear();
    mvIndices.clear();
  }
  void ReadBackGpuData(int, bool) override {
    // Does nothing while the CPU copies are present, so changes made to them are not overwritten,
    // nor when nothing has been released yet.
    if (!mvIndices.empty() || mvKeptIndices.empty()) return;
    mvElements = mvKeptElements;
    mvIndices = mvKeptIndices;
  }
  std::array<Element, eVertexBufferElement_LastEnum> mvKeptElements;
  std::vector<uint32_t> mvKeptIndices;
  int mlDestroyCalls = 0;
};

TEST_F(PhysicsWorldNewtonTest, AMeshShapeReadsAReleasedBufferBackAndLetsItGoAgain) {
  cReleasingBuffer buffer;
  // Positions with four floats each; the fourth must be skipped when the triangle is handed over
  // as x, y, z.
  buffer.SetFloats(eVertexBufferElement_Position, 4, {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1});
  buffer.mvIndices = {0, 1, 2};
  buffer.DestroyCpuData();
  ASSERT_EQ(buffer.GetIndexNum(), 0);

  iCollideShape* pMesh = mpWorld->CreateMeshShape(&buffer);
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetType(), eCollideShapeType_Mesh);
  EXPECT_EQ(Collision(pMesh)->mvFaces, (std::vector<float>{0, 0, 1, 1, 0, 0, 0, 0, 0}));
  // One call from this test and one made by CreateMeshShape after it had read the data. A count of
  // 1 would mean that the shape left the copies in memory.
  EXPECT_EQ(buffer.mlDestroyCalls, 2);
  EXPECT_EQ(buffer.GetIndexNum(), 0) << "the copies go again";
}

TEST_F(PhysicsWorldNewtonTest, TheShapeBlobKeepsTheBoxAndRefusesDamagedRecords) {
  const float vPositions[] = {0, 0, 0, 2, 0, 0, 0, 3, 1};
  const uint32_t vIndices[] = {0, 1, 2};
  iCollideShape* pMesh = mpWorld->CreateMeshShape(vIndices, 3, vPositions, 3, 3);
  cBinaryBuffer blob;
  // The record carries the bounding box along with the mesh data. The loaded shape is therefore
  // compared in its box, its faces and its volume, not only in its type.
  ASSERT_TRUE(mpWorld->SaveMeshShapeToBuffer(pMesh, &blob));
  blob.AddInt32(1234);  // the caller's next bytes

  blob.SetPos(0);
  iCollideShape* pLoaded = mpWorld->LoadMeshShapeFromBuffer(&blob);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetType(), eCollideShapeType_Mesh);
  EXPECT_FLOAT_EQ(pLoaded->GetVolume(), 0);
  EXPECT_EQ(pLoaded->GetBoundingVolume().GetMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(pLoaded->GetBoundingVolume().GetMax(), cVector3f(2, 3, 1));
  EXPECT_EQ(Collision(pLoaded)->mvFaces, Collision(pMesh)->mvFaces);
  EXPECT_EQ(blob.GetInt32(), 1234) << "the reader stops at the record's end";

  // Magic, version, a byte count past the end, and a record cut short.
  struct cCase {
    // Each case overwrites the four bytes at mlOffset with mlValue and then keeps only the first
    // mlKeep bytes. One case can thus damage a field, the length, or both.
    const char* msWhat;
    size_t mlOffset;
    int32_t mlValue;
    size_t mlKeep;
  };
  // Leaves out the four bytes of 1234 that were added after the record, so what remains is the
  // saved shape alone.
  const size_t lRecord = blob.GetSize() - 4;
  // The "cut" and "header" cases write the right magic over itself, which leaves the content
  // intact and only the length at fault. With 10 bytes the second ends well before the count at
  // offset 32, so the reader must check the size before it reads the header's fields.
  const cCase vCases[] = {{"magic", 0, 0x12345678, lRecord},
                          {"version", 4, 2, lRecord},
                          {"count", 32, 1 << 30, lRecord},
                          {"cut", 0, static_cast<int32_t>(cCollideShapeNewton::kBlobMagic), lRecord - 5},
                          {"header", 0, static_cast<int32_t>(cCollideShapeNewton::kBlobMagic), 10}};
  for (const cCase& c : vCases) {
    cBinaryBuffer bad;
    // The source buffer is read again from the start for each case. The damage is done to a fresh
    // copy and does not add up from one case to the next.
    blob.SetPos(0);
    std::vector<char> vBytes(lRecord);
    blob.GetData(vBytes.data(), lRecord);
    std::memcpy(&vBytes[c.mlOffset], &c.mlValue, 4);
    bad.AddData(vBytes.data(), c.mlKeep);
    bad.SetPos(0);
    test::cLogCapture log;
    EXPECT_EQ(mpWorld->LoadMeshShapeFromBuffer(&bad), nullptr) << c.msWhat;
    // One line per refused record. The reader has to stop at the first problem and return nothing,
    // not a half-built shape.
    EXPECT_EQ(log.CountContaining("Collide shape data"), 1) << c.msWhat;
  }
}

TEST_F(PhysicsWorldNewtonTest, AShapeGoesWithItsLastUserAndOnlyItsOwnWorldDeletesIt) {
  iCollideShape* pShape = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  iPhysicsBody* pA = mpWorld->CreateBody("a", pShape, 1);
  iPhysicsBody* pB = mpWorld->CreateBody("b", pShape, 1);
  // Each body counts as a user of the shape it was made with. The count decides when the library's
  // collision is released: not with the first body, only with the second.
  EXPECT_EQ(pShape->GetUserCount(), 2);
  const int lReleases = mLibrary.mlReleases;
  mpWorld->DestroyBody(pA);
  EXPECT_EQ(mLibrary.mlReleases, lReleases) << "one user left";
  mpWorld->DestroyBody(pB);
  EXPECT_EQ(mLibrary.mlReleases, lReleases + 1);

  // Shares this fixture's fake on purpose. A release made on behalf of either world raises the
  // same counter, so the check at the end would notice if the foreign shape had been let go.
  cPhysicsWorldNewton other(&mLibrary);
  iCollideShape* pForeign = other.CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  const int lForeignUsers = pForeign->GetUserCount();
  test::cLogCapture log;
  mpWorld->DestroyShape(pForeign);
  EXPECT_EQ(log.Count("ERROR: Trying to delete iCollideShape from a iPhysicsWorld that didnt create it\n"), 1);
  // The line also has to carry the physics label, since log lines can be told apart by it.
  EXPECT_EQ(log.LabelsContaining("didnt create it"), std::vector<int>{eLogLabel_Physics});
  EXPECT_EQ(pForeign->GetUserCount(), lForeignUsers) << "the other world's shape is left as it was";
  EXPECT_EQ(mLibrary.mlReleases, lReleases + 1);
}

// ---- Materials and contacts ----

TEST_F(PhysicsWorldNewtonTest, AWorldHoldsAtMost255Materials) {
  // Makes 253 materials with ids 1 to 253. With "Default" at 0 and "last" at 254 the world then
  // holds 255 and the next one is refused. Id 255 is thus not used by any material, and the height
  // field tests rely on it to stand for a cell without one.
  for (int i = 1; i < 254; ++i) ASSERT_NE(mpWorld->CreateMaterial("m"), nullptr);
  iPhysicsMaterial* pLast = mpWorld->CreateMaterial("last");
  ASSERT_NE(pLast, nullptr);
  EXPECT_EQ(pLast->GetId(), 254);
  test::cLogCapture log;
  EXPECT_EQ(mpWorld->CreateMaterial("over"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Max limit of 256 materials has been reached! Could not create material 'over'\n"), 1);
  EXPECT_EQ(mpWorld->GetMaterialFromName("m")->GetId(), 1) << "the first of a name stays";
}

TEST_F(PhysicsWorldNewtonTest, PairValuesTakeTheLargerModeAndAMaterialWithItselfKeepsItsOwn) {
  iPhysicsMaterial* pA = mpWorld->CreateMaterial("a");
  iPhysicsMaterial* pB = mpWorld->CreateMaterial("b");
  // Static friction 0.2 and 0.8, where a averages and b takes the maximum. The larger mode code
  // wins, so the pair gets 0.8 and not the average 0.5.
  pA->SetStaticFriction(0.2f);
  pB->SetStaticFriction(0.8f);
  pB->SetFrictionCombMode(ePhysicsMaterialCombMode_Max);
  pA->SetElasticity(0.2f);
  // Against b's default elasticity 0.5 and averaging mode, multiply is the larger code: 0.2 x 0.5
  // = 0.1. With itself the material keeps 0.2; the mode is not applied there, or the result would
  // be 0.04.
  pA->SetElasticityCombMode(ePhysicsMaterialCombMode_Multiply);
  mpWorld->UpdateMaterialPairs();
  EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pA->GetId(), pB->GetId())->mfStaticFriction, 0.8f);
  EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pB->GetId(), pA->GetId())->mfElasticity, 0.2f * 0.5f);
  EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pB->GetId(), pB->GetId())->mfStaticFriction, 0.8f);
  EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pA->GetId(), pA->GetId())->mfElasticity, 0.2f);
  // The same value must reach the library as the default for the two groups, 1 and 2, because
  // contacts between ordinary shapes take their values from there.
  const auto& pair = World()->mmapPairs.at(cNewtonLibraryFake::Key(1, 2));
  EXPECT_FLOAT_EQ(pair.mfStatic, 0.8f);

  // The softness mode alone waits for another change.
  pA->SetSoftnessCombMode(ePhysicsMaterialCombMode_Max);
  pB->SetSoftness(0.9f);
  mpWorld->Simulate(0);
  // Maximum of the default 0.1 and 0.9. The stored softness mode is picked up once the changed
  // softness value causes the table to be remade; averaging would have given 0.5.
  EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pA->GetId(), pB->GetId())->mfSoftness, 0.9f);
}

// Every combine code on both materials of a pair, for each of the four values, as the record keeps
// them and as the library's defaults of the two groups get them; an unknown code averages.
TEST_F(PhysicsWorldNewtonTest, EachCombineModeMakesThePairsFourValuesAndTheLibrarysDefaults) {
  auto* pA = static_cast<cPhysicsMaterialNewton*>(mpWorld->CreateMaterial("a"));
  auto* pB = static_cast<cPhysicsMaterialNewton*>(mpWorld->CreateMaterial("b"));
  // The four values of a differ from those of b, and each pair gives a different result for each
  // known mode. Softness 0.2 and 0.6 make 0.4 averaged, 0.2 as minimum, 0.12 multiplied and 0.6 as
  // maximum, so a mix-up of modes or fields shows.
  pA->SetSoftness(0.2f), pA->SetElasticity(0.4f), pA->SetStaticFriction(0.5f), pA->SetKineticFriction(0.25f);
  pB->SetSoftness(0.6f), pB->SetElasticity(0.8f), pB->SetStaticFriction(0.9f), pB->SetKineticFriction(0.75f);
  struct cCase {
    const char* msName;
    ePhysicsMaterialCombMode mMode;
    float (*mCombine)(float, float);
  };
  const cCase vCases[] = {
      {"average", ePhysicsMaterialCombMode_Average, [](float x, float y) { return (x + y) * 0.5f; }},
      {"min", ePhysicsMaterialCombMode_Min, [](float x, float y) { return std::min(x, y); }},
      {"multiply", ePhysicsMaterialCombMode_Multiply, [](float x, float y) { return x * y; }},
      {"max", ePhysicsMaterialCombMode_Max, [](float x, float y) { return std::max(x, y); }},
      {"unknown code", static_cast<ePhysicsMaterialCombMode>(7), [](float x, float y) { return (x + y) * 0.5f; }}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // Both materials get the same mode. That takes the rule of the larger mode out of the picture
    // and leaves only the combination itself to be tested.
    for (cPhysicsMaterialNewton* p : {pA, pB}) {
      p->SetFrictionCombMode(c.mMode);
      p->SetElasticityCombMode(c.mMode);
      p->SetSoftnessCombMode(c.mMode);
    }
    // Called directly, so the table is remade at once and no step is needed.
    mpWorld->UpdateMaterialPairs();
    // The table is read in both orders. All four combinations are symmetric, and the two records
    // must agree.
    for (const auto& [pX, pY] : {std::pair{pA, pB}, std::pair{pB, pA}}) {
      const cPhysicsMaterialPair* pPair = mpWorld->GetMaterialPair(pX->GetId(), pY->GetId());
      ASSERT_NE(pPair, nullptr);
      EXPECT_FLOAT_EQ(pPair->mfSoftness, c.mCombine(0.2f, 0.6f));
      EXPECT_FLOAT_EQ(pPair->mfElasticity, c.mCombine(0.4f, 0.8f));
      EXPECT_FLOAT_EQ(pPair->mfStaticFriction, c.mCombine(0.5f, 0.9f));
      EXPECT_FLOAT_EQ(pPair->mfKineticFriction, c.mCombine(0.25f, 0.75f));
    }
    // With itself a material keeps its own values, whatever the mode.
    EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pA->GetId(), pA->GetId())->mfKineticFriction, 0.25f);
    EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pB->GetId(), pB->GetId())->mfSoftness, 0.6f);
    // The library keeps its defaults by material group, not by material id, so the key is built
    // from the group ids. The at call throws if the world never set up this pair, which fails the
    // test.
    const auto& pair = World()->mmapPairs.at(cNewtonLibraryFake::Key(pA->GetGroupID(), pB->GetGroupID()));
    EXPECT_FLOAT_EQ(pair.mfSoftness, c.mCombine(0.2f, 0.6f));
    EXPECT_FLOAT_EQ(pair.mfElasticity, c.mCombine(0.4f, 0.8f));
    EXPECT_FLOAT_EQ(pair.mfStatic, c.mCombine(0.5f, 0.9f));
    EXPECT_FLOAT_EQ(pair.mfKinetic, c.mCombine(0.25f, 0.75f));
    // The pair is set up for continuous collision and has both callbacks. The overlap callback
    // decides whether two bodies may touch and the process callback reads the contacts; without
    // them the contact tests below would record nothing.
    EXPECT_EQ(pair.mlContinuous, 1);
    EXPECT_NE(pair.mOverlap, nullptr);
    EXPECT_NE(pair.mProcess, nullptr);
    EXPECT_EQ(pair.mpUserData, nullptr) << "the callbacks take no user data";
    // The library's defaults of a material's group with itself are that material's own values.
    for (const auto& [pX, fSoftness, fElasticity, fStatic, fKinetic] :
         {std::tuple{pA, 0.2f, 0.4f, 0.5f, 0.25f}, std::tuple{pB, 0.6f, 0.8f, 0.9f, 0.75f}}) {
      const auto& self = World()->mmapPairs.at(cNewtonLibraryFake::Key(pX->GetGroupID(), pX->GetGroupID()));
      EXPECT_FLOAT_EQ(self.mfSoftness, fSoftness) << pX->GetName();
      EXPECT_FLOAT_EQ(self.mfElasticity, fElasticity) << pX->GetName();
      EXPECT_FLOAT_EQ(self.mfStatic, fStatic) << pX->GetName();
      EXPECT_FLOAT_EQ(self.mfKinetic, fKinetic) << pX->GetName();
      EXPECT_EQ(self.mlContinuous, 1) << pX->GetName();
      EXPECT_NE(self.mProcess, nullptr) << pX->GetName();
    }
  }
  // The pair table has one record per ordered pair of the world's materials.
  const int n = mpWorld->GetMaterialNum();
  // The last valid record is (n - 1, n - 1). One step further in either index must give null,
  // because an index computed as row times n plus column could still fall inside the table.
  EXPECT_NE(mpWorld->GetMaterialPair(n - 1, n - 1), nullptr);
  EXPECT_EQ(mpWorld->GetMaterialPair(n, 0), nullptr);
}

// Each setting of a material but its softness mode remakes the pair table at the next step; a new
// material does too.
TEST_F(PhysicsWorldNewtonTest, EverySettingButTheSoftnessModeRemakesThePairsAtTheNextStep) {
  struct cCase {
    const char* msName;
    std::function<void(iPhysicsMaterial*)> mChange;
    // Names the field of the pair record that the case looks at. The expected numbers combine with
    // b's values: softness (0.4 + 0.6) / 2 = 0.5, elasticity (0 + 0.8) / 2 = 0.4, static (0.1 +
    // 0.9) / 2 = 0.5, kinetic (0.05 + 0.75) / 2 = 0.4. The last case stays at the average 0.4
    // instead of the maximum 0.6, since that setting alone remakes nothing.
    float cPhysicsMaterialPair::*mpField;
    float mfExpected;
  };
  // a: softness 0.2, elasticity 0.4, static 0.5, kinetic 0.25; b: 0.6, 0.8, 0.9, 0.75; all averaging.
  const std::vector<cCase> vCases = {
      {"softness", [](iPhysicsMaterial* a) { a->SetSoftness(0.4f); }, &cPhysicsMaterialPair::mfSoftness, 0.5f},
      {"elasticity", [](iPhysicsMaterial* a) { a->SetElasticity(0); }, &cPhysicsMaterialPair::mfElasticity, 0.4f},
      {"static friction", [](iPhysicsMaterial* a) { a->SetStaticFriction(0.1f); },
       &cPhysicsMaterialPair::mfStaticFriction, 0.5f},
      {"kinetic friction", [](iPhysicsMaterial* a) { a->SetKineticFriction(0.05f); },
       &cPhysicsMaterialPair::mfKineticFriction, 0.4f},
      {"friction mode", [](iPhysicsMaterial* a) { a->SetFrictionCombMode(ePhysicsMaterialCombMode_Max); },
       &cPhysicsMaterialPair::mfStaticFriction, 0.9f},
      {"elasticity mode", [](iPhysicsMaterial* a) { a->SetElasticityCombMode(ePhysicsMaterialCombMode_Min); },
       &cPhysicsMaterialPair::mfElasticity, 0.4f},
      {"softness mode, stored only", [](iPhysicsMaterial* a) { a->SetSoftnessCombMode(ePhysicsMaterialCombMode_Max); },
       &cPhysicsMaterialPair::mfSoftness, 0.4f},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // Each case makes two new materials, so the setting changed in one case does not affect the
    // next. The names repeat, which is harmless as only the pointers and ids are used.
    iPhysicsMaterial* pA = mpWorld->CreateMaterial("a");
    iPhysicsMaterial* pB = mpWorld->CreateMaterial("b");
    pA->SetSoftness(0.2f), pA->SetElasticity(0.4f), pA->SetStaticFriction(0.5f), pA->SetKineticFriction(0.25f);
    pB->SetSoftness(0.6f), pB->SetElasticity(0.8f), pB->SetStaticFriction(0.9f), pB->SetKineticFriction(0.75f);
    // This step settles the table for the two new materials. Only then can the step after mChange
    // show that the change itself caused the table to be remade.
    mpWorld->Simulate(0);
    ASSERT_NE(mpWorld->GetMaterialPair(pA->GetId(), pB->GetId()), nullptr) << "a new material is in the table";
    c.mChange(pA);
    mpWorld->Simulate(0);
    EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pA->GetId(), pB->GetId())->*c.mpField, c.mfExpected);
    EXPECT_FLOAT_EQ(mpWorld->GetMaterialPair(pB->GetId(), pA->GetId())->*c.mpField, c.mfExpected);
  }
}

// Every material has a library group of its own on its world's library world; "Default" has the
// library's default group, and a material made with group -1 asks for a new one.
TEST_F(PhysicsWorldNewtonTest, EachMaterialHasItsOwnGroupAndDefaultTheLibrarysDefault) {
  // Group 0 is the library's default group and belongs to "Default" alone. The group id is what
  // the solver sees; the material id is the world's own number.
  auto* pDefault = static_cast<cPhysicsMaterialNewton*>(mpWorld->GetMaterialFromId(0));
  EXPECT_EQ(pDefault->GetName(), "Default");
  EXPECT_EQ(pDefault->GetGroupID(), 0);
  EXPECT_EQ(pDefault->GetNewtonWorld(), mpWorld->GetNewtonWorld());
  auto* pA = static_cast<cPhysicsMaterialNewton*>(mpWorld->CreateMaterial("a"));
  auto* pB = static_cast<cPhysicsMaterialNewton*>(mpWorld->CreateMaterial("b"));
  EXPECT_NE(pA->GetGroupID(), 0);
  EXPECT_NE(pB->GetGroupID(), 0);
  EXPECT_NE(pA->GetGroupID(), pB->GetGroupID());
  EXPECT_EQ(pA->GetNewtonWorld(), mpWorld->GetNewtonWorld());

  // Built directly, outside the world's list, to reach the constructor's group argument: 5 is
  // taken as given, while the -1 below asks the library for a new group. Neither object counts as
  // a material of the world.
  cPhysicsMaterialNewton given("given", 9, mpWorld.get(), 5);
  EXPECT_EQ(given.GetGroupID(), 5);
  cPhysicsMaterialNewton fresh("fresh", 10, mpWorld.get(), -1);
  EXPECT_GT(fresh.GetGroupID(), pB->GetGroupID()) << "a new group of the library";
  EXPECT_EQ(fresh.GetId(), 10);
  EXPECT_FALSE(fresh.GetPreloaded());
  EXPECT_EQ(fresh.GetSurfaceData(), nullptr);
  // The material lists itself as its first and only reference; the next index gives null.
  EXPECT_EQ(fresh.GetReference(0), &fresh);
  EXPECT_EQ(fresh.GetReference(1), nullptr);
}

// Copying settings from another material takes its values and remakes the pairs at the next step.
TEST_F(PhysicsWorldNewtonTest, CopiedSettingsReachThePairsAtTheNextStep) {
  iPhysicsMaterial* pFrom = mpWorld->CreateMaterial("from");
  iPhysicsMaterial* pTo = mpWorld->CreateMaterial("to");
  // A new material starts from the stated defaults, every mode averaging.
  EXPECT_FLOAT_EQ(pTo->GetSoftness(), 0.1f);
  EXPECT_FLOAT_EQ(pTo->GetElasticity(), 0.5f);
  EXPECT_FLOAT_EQ(pTo->GetStaticFriction(), 0.3f);
  EXPECT_FLOAT_EQ(pTo->GetKineticFriction(), 0.3f);
  EXPECT_EQ(pTo->GetFrictionCombMode(), ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(pTo->GetElasticityCombMode(), ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(pTo->GetSoftnessCombMode(), ePhysicsMaterialCombMode_Average);
  // Lets the table absorb the creation of both materials. The step at 0 after pFrom's changes does
  // the same for those, so that only the copy is left to cause the last remake.
  mpWorld->Simulate(0);
  pFrom->SetSoftness(0.7f), pFrom->SetElasticity(0.6f), pFrom->SetStaticFriction(0.9f), pFrom->SetKineticFriction(0.8f);
  pFrom->SetFrictionCombMode(ePhysicsMaterialCombMode_Min);
  pFrom->SetElasticityCombMode(ePhysicsMaterialCombMode_Max);
  pFrom->SetSoftnessCombMode(ePhysicsMaterialCombMode_Multiply);
  // Uses up the changes made to pFrom. Without it the later step would remake the table anyway,
  // and the test could not tell whether copying alone is enough.
  mpWorld->Simulate(0);
  pTo->CopySettingsFrom(pFrom);
  EXPECT_EQ(pTo->GetFrictionCombMode(), ePhysicsMaterialCombMode_Min);
  EXPECT_EQ(pTo->GetElasticityCombMode(), ePhysicsMaterialCombMode_Max);
  EXPECT_EQ(pTo->GetSoftnessCombMode(), ePhysicsMaterialCombMode_Multiply);
  mpWorld->Simulate(0);
  // The pair of a material with itself holds that material's plain values whatever the modes are,
  // so the copied numbers can be read off without combining them.
  const cPhysicsMaterialPair* pSelf = mpWorld->GetMaterialPair(pTo->GetId(), pTo->GetId());
  ASSERT_NE(pSelf, nullptr);
  EXPECT_FLOAT_EQ(pSelf->mfSoftness, 0.7f);
  EXPECT_FLOAT_EQ(pSelf->mfElasticity, 0.6f);
  EXPECT_FLOAT_EQ(pSelf->mfStaticFriction, 0.9f);
  EXPECT_FLOAT_EQ(pSelf->mfKineticFriction, 0.8f);
  // The surface data comes along too.
  cSurfaceData surface("mud", nullptr, nullptr);
  pFrom->SetSurfaceData(&surface);
  pTo->CopySettingsFrom(pFrom);
  EXPECT_EQ(pTo->GetSurfaceData(), &surface);
  // The surface data is a local of this test, while the materials live until the fixture's world
  // goes. Both pointers are therefore cleared before the function ends.
  pTo->SetSurfaceData(nullptr);
  pFrom->SetSurfaceData(nullptr);
  // Copying from nothing changes nothing.
  pTo->CopySettingsFrom(nullptr);
  // Still the value copied from pFrom, not the default 0.1: a null source is not treated as a
  // reset.
  EXPECT_FLOAT_EQ(pTo->GetSoftness(), 0.7f);
}

// On a height field each single contact takes its cell's material and its pair's elasticity and
// both frictions for both directions; the record keeps the last contact's materials and the
// plain average of the normals.
TEST_F(PhysicsWorldNewtonTest, EachHeightFieldContactTakesItsCellsPairAndTheRecordTheLast) {
  iPhysicsMaterial* pGrass = mpWorld->CreateMaterial("grass");
  iPhysicsMaterial* pSand = mpWorld->CreateMaterial("sand");
  pGrass->SetElasticity(0.9f), pGrass->SetStaticFriction(0.6f), pGrass->SetKineticFriction(0.4f);
  pSand->SetElasticity(0.1f), pSand->SetStaticFriction(1.0f), pSand->SetKineticFriction(0.8f);
  cHeightMap map;
  iPhysicsBody* pGround = FlatField(map, "ground");
  iPhysicsBody* pCrate = Box("crate", 1);
  pCrate->SetMaterial(pGrass);
  // Two contacts: one on a grass cell and one on a sand cell. On a height field the attribute of
  // the contact is taken as the id of the cell's material.
  ScriptPair(pGround, pCrate, {pGrass->GetId(), pSand->GetId()});
  // Refers to the stored copy, which is the one the fake plays back and the callback writes to.
  // The reference has to be taken after ScriptPair, since adding to the list may move its
  // elements.
  FakeJoint& pair = mLibrary.mvScriptedPairs[0];
  // Normals along x and y, and positions (2, 0, 0) and (0, 0, 4), so that the two contacts can be
  // told apart in the saved points and in the average.
  pair.mvContacts[0].mvNormal[0] = 1, pair.mvContacts[0].mvNormal[1] = 0;
  pair.mvContacts[1].mvNormal[0] = 0, pair.mvContacts[1].mvNormal[1] = 1;
  pair.mvContacts[0].mvPosition[0] = 2, pair.mvContacts[1].mvPosition[2] = 4;
  mpWorld->SetSaveContactPoints(true);
  mpWorld->Simulate(1.0f / 60);
  // Saving is switched off after the step. The points already gathered stay readable until the
  // next one.
  mpWorld->SetSaveContactPoints(false);
  EXPECT_EQ(mpWorld->GetContactPoints(), (std::vector<cVector3f>{cVector3f(2, 0, 0), cVector3f(0, 0, 4)}));
  ASSERT_EQ(mpWorld->GetContacts().size(), 1u);
  const cPhysicsContactRecord& record = mpWorld->GetContacts()[0];
  EXPECT_EQ(record.mpMaterialA, pSand) << "the last contact's cell";
  EXPECT_EQ(record.mpMaterialB, pGrass);
  EXPECT_EQ(record.mlContactNum, 2);
  // The mean of (1, 0, 0) and (0, 1, 0). Its length is about 0.71, so code that uses the record's
  // normal must not expect a unit vector.
  EXPECT_EQ(record.mData.mvContactNormal, cVector3f(0.5f, 0.5f, 0)) << "not normalised again";
  struct cExpected {
    float mfElasticity, mfStatic, mfKinetic;
  };
  // The first contact is grass on grass and has grass's own values. The second is sand on grass,
  // averaged: elasticity 0.5, static friction 0.8, kinetic friction 0.6.
  const cExpected vExpected[] = {{0.9f, 0.6f, 0.4f}, {(0.1f + 0.9f) / 2, (1.0f + 0.6f) / 2, (0.8f + 0.4f) / 2}};
  for (int i = 0; i < 2; ++i) {
    const FakeMaterial& contact = mLibrary.mvScriptedPairs[0].mvContacts[i];
    EXPECT_FLOAT_EQ(contact.mfElasticity, vExpected[i].mfElasticity) << i;
    // Friction is set for each of the two tangent directions. A value set for one only would leave
    // the other with the library's default.
    for (int d = 0; d < 2; ++d) {
      EXPECT_FLOAT_EQ(contact.mvStatic[d], vExpected[i].mfStatic) << i << " direction " << d;
      EXPECT_FLOAT_EQ(contact.mvKinetic[d], vExpected[i].mfKinetic) << i << " direction " << d;
    }
  }
}

TEST_F(PhysicsWorldNewtonTest, AHeightFieldContactTakesTheMaterialOfItsCell) {
  // The first material made by the test, so its id is 1, the attribute used in the first case
  // below.
  iPhysicsMaterial* pGrass = mpWorld->CreateMaterial("grass");
  pGrass->SetElasticity(0.9f);
  cHeightMap map;
  iPhysicsBody* pGround = FlatField(map, "ground");
  iPhysicsBody* pCrate = Box("crate", 1);
  pCrate->SetMaterial(pGrass);

  struct cCase {
    int mlAttribute;
    iPhysicsMaterial* mpExpected;
    float mfElasticity;
  };
  // -1 is id 255, which no material has: the library's own values stay.
  const cCase vCases[] = {{1, pGrass, 0.9f}, {0, mpWorld->GetMaterialFromId(0), (0.5f + 0.9f) / 2}, {-1, nullptr, -1}};
  for (const cCase& c : vCases) {
    // Scripted pairs remain until they are removed. Without this the pair of the case before would
    // be played again and there would be two records.
    mLibrary.mvScriptedPairs.clear();
    ScriptPair(pGround, pCrate, {c.mlAttribute});
    mpWorld->Simulate(1.0f / 60);
    ASSERT_EQ(mpWorld->GetContacts().size(), 1u) << c.mlAttribute;
    EXPECT_EQ(mpWorld->GetContacts()[0].mpMaterialA, c.mpExpected) << c.mlAttribute;
    EXPECT_EQ(mpWorld->GetContacts()[0].mpMaterialB, pGrass);
    // -1 is what the fake holds in a contact that nobody has written to. In the last case it shows
    // that no elasticity was set for a cell without a material; in the middle one the pair gives
    // (0.5 + 0.9) / 2 = 0.7.
    EXPECT_FLOAT_EQ(mLibrary.mvScriptedPairs[0].mvContacts[0].mfElasticity, c.mfElasticity) << c.mlAttribute;
  }
}

// Within one pair, a cell without a material next to one with a material, in either order: each
// contact is set from its own cell alone (none carried over from the contact before), and the
// record takes the last contact's material, none included.
TEST_F(PhysicsWorldNewtonTest, AHeightFieldCellWithoutAMaterialNextToOneWithTakesOnlyItsOwn) {
  iPhysicsMaterial* pGrass = mpWorld->CreateMaterial("grass");
  iPhysicsMaterial* pSand = mpWorld->CreateMaterial("sand");
  pGrass->SetElasticity(0.9f), pGrass->SetStaticFriction(0.6f), pGrass->SetKineticFriction(0.4f);
  pSand->SetElasticity(0.1f), pSand->SetStaticFriction(1.0f), pSand->SetKineticFriction(0.8f);
  cHeightMap map;
  iPhysicsBody* pGround = FlatField(map, "ground");
  iPhysicsBody* pCrate = Box("crate", 1);
  pCrate->SetMaterial(pGrass);
  struct cExpected {
    float mfElasticity, mfStatic, mfKinetic;  // -1: the library's own value stays
  };
  // Grass meets the crate's own grass and keeps its values; sand averages with grass to 0.5, 0.8
  // and 0.6; a cell without a material must leave all of them at the fake's untouched -1.
  const cExpected kNone = {-1, -1, -1}, kGrass = {0.9f, 0.6f, 0.4f};
  const cExpected kSand = {(0.1f + 0.9f) / 2, (1.0f + 0.6f) / 2, (0.8f + 0.4f) / 2};
  // The cells are tried in both orders and with the gap in the middle. A material or pair kept in
  // a variable across contacts would show up as grass or sand values on the bare cell. mpRecordA
  // is the last cell's material, and null when that cell has none.
  const struct {
    std::vector<int> mvCells;
    std::vector<cExpected> mvContacts;
    iPhysicsMaterial* mpRecordA;
  } vCases[] = {
      {{pGrass->GetId(), -1}, {kGrass, kNone}, nullptr},
      {{-1, pSand->GetId()}, {kNone, kSand}, pSand},
      {{pSand->GetId(), -1, pGrass->GetId()}, {kSand, kNone, kGrass}, pGrass},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(::testing::PrintToString(c.mvCells));
    mLibrary.mvScriptedPairs.clear();
    ScriptPair(pGround, pCrate, c.mvCells);
    mpWorld->Simulate(1.0f / 60);
    ASSERT_EQ(mpWorld->GetContacts().size(), 1u);
    EXPECT_EQ(mpWorld->GetContacts()[0].mpMaterialA, c.mpRecordA);
    EXPECT_EQ(mpWorld->GetContacts()[0].mpMaterialB, pGrass);
    EXPECT_EQ(mpWorld->GetContacts()[0].mlContactNum, static_cast<int>(c.mvCells.size()));
    // Asserted before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(mLibrary.mvScriptedPairs[0].mvContacts.size(), c.mvContacts.size());
    for (size_t i = 0; i < c.mvContacts.size(); ++i) {
      const FakeMaterial& contact = mLibrary.mvScriptedPairs[0].mvContacts[i];
      EXPECT_FLOAT_EQ(contact.mfElasticity, c.mvContacts[i].mfElasticity) << i;
      for (int d = 0; d < 2; ++d) {
        EXPECT_FLOAT_EQ(contact.mvStatic[d], c.mvContacts[i].mfStatic) << i << " direction " << d;
        EXPECT_FLOAT_EQ(contact.mvKinetic[d], c.mvContacts[i].mfKinetic) << i << " direction " << d;
      }
    }
  }
}

// The height field as the second body of the pair: its cell replaces the second material and the
// first keeps the body's own; a cell without a material leaves the contact to the library.
TEST_F(PhysicsWorldNewtonTest, AHeightFieldAsTheSecondBodyReplacesTheSecondMaterial) {
  iPhysicsMaterial* pGrass = mpWorld->CreateMaterial("grass");
  iPhysicsMaterial* pSand = mpWorld->CreateMaterial("sand");
  pGrass->SetElasticity(0.9f), pGrass->SetStaticFriction(0.6f), pGrass->SetKineticFriction(0.4f);
  pSand->SetElasticity(0.1f), pSand->SetStaticFriction(1.0f), pSand->SetKineticFriction(0.8f);
  cHeightMap map;
  iPhysicsBody* pGround = FlatField(map, "ground");
  iPhysicsBody* pCrate = Box("crate", 1);
  pCrate->SetMaterial(pGrass);

  // The crate comes first this time, so the cell's material must land on side B. Replacing side A
  // regardless of where the field is would give sand for the crate.
  ScriptPair(pCrate, pGround, {pSand->GetId()});
  mpWorld->Simulate(1.0f / 60);
  ASSERT_EQ(mpWorld->GetContacts().size(), 1u);
  EXPECT_EQ(mpWorld->GetContacts()[0].mpBodyA, pCrate);
  EXPECT_EQ(mpWorld->GetContacts()[0].mpMaterialA, pGrass);
  EXPECT_EQ(mpWorld->GetContacts()[0].mpMaterialB, pSand);
  const FakeMaterial& contact = mLibrary.mvScriptedPairs[0].mvContacts[0];
  // Values are combined from the crate's grass and the cell's sand: elasticity 0.5, static
  // friction 0.8 and kinetic friction 0.6. These are the same numbers as with the field first,
  // since averaging does not depend on the order.
  EXPECT_FLOAT_EQ(contact.mfElasticity, (0.9f + 0.1f) / 2);
  for (int d = 0; d < 2; ++d) {
    EXPECT_FLOAT_EQ(contact.mvStatic[d], (0.6f + 1.0f) / 2) << d;
    EXPECT_FLOAT_EQ(contact.mvKinetic[d], (0.4f + 0.8f) / 2) << d;
  }

  mLibrary.mvScriptedPairs.clear();
  ScriptPair(pCrate, pGround, {-1});
  mpWorld->Simulate(1.0f / 60);
  ASSERT_EQ(mpWorld->GetContacts().size(), 1u);
  EXPECT_EQ(mpWorld->GetContacts()[0].mpMaterialA, pGrass);
  // The ground body has a material, but for a height field the cell decides. A cell that names no
  // material gives null here and does not fall back to the body's own.
  EXPECT_EQ(mpWorld->GetContacts()[0].mpMaterialB, nullptr);
  EXPECT_FLOAT_EQ(mLibrary.mvScriptedPairs[0].mvContacts[0].mfElasticity, -1) << "the library's own value stays";
}

// Only a height field's cells choose materials: against a mesh or a box the face attribute of a
// contact is left alone, the record has the bodies' own materials and the library's values stay.
TEST_F(PhysicsWorldNewtonTest, MeshAndBoxContactsKeepTheBodiesOwnMaterials) {
  iPhysicsMaterial* pGrass = mpWorld->CreateMaterial("grass");
  iPhysicsMaterial* pSand = mpWorld->CreateMaterial("sand");
  iPhysicsMaterial* pRock = mpWorld->CreateMaterial("rock");
  pGrass->SetElasticity(0.9f), pSand->SetElasticity(0.1f), pRock->SetElasticity(0.3f);
  const float vPositions[] = {-5, 0, -5, 5, 0, -5, -5, 0, 5};
  const uint32_t vIndices[] = {0, 1, 2};
  iPhysicsBody* pFloor = mpWorld->CreateBody("floor", mpWorld->CreateMeshShape(vIndices, 3, vPositions, 3, 3), 0);
  // Sand for the floor, grass for the crate and rock for the barrel. The pair's expected materials
  // are thus different on its two sides in each case.
  pFloor->SetMaterial(pSand);
  iPhysicsBody* pCrate = Box("crate", 1);
  pCrate->SetMaterial(pGrass);
  iPhysicsBody* pBarrel = Box("barrel", 1);
  pBarrel->SetMaterial(pRock);
  struct cCase {
    const char* msName;
    iPhysicsBody* mpA;
    iPhysicsBody* mpB;
  };
  const cCase vCases[] = {{"mesh first", pFloor, pCrate}, {"mesh second", pCrate, pFloor}, {"two boxes", pCrate, pBarrel}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mLibrary.mvScriptedPairs.clear();
    // The three attributes would each mean something on a height field: rock, no material and the
    // default material. On a mesh or a box none of them may change the outcome.
    ScriptPair(c.mpA, c.mpB, {pRock->GetId(), -1, 0});
    mpWorld->Simulate(1.0f / 60);
    ASSERT_EQ(mpWorld->GetContacts().size(), 1u);
    const cPhysicsContactRecord& record = mpWorld->GetContacts()[0];
    EXPECT_EQ(record.mpMaterialA, c.mpA->GetMaterial());
    EXPECT_EQ(record.mpMaterialB, c.mpB->GetMaterial());
    EXPECT_EQ(record.mlContactNum, 3);
    for (const FakeMaterial& contact : mLibrary.mvScriptedPairs[0].mvContacts) {
      EXPECT_FLOAT_EQ(contact.mfElasticity, -1) << "the library's own value stays";
      for (int d = 0; d < 2; ++d) {
        // The callback writes nothing for these pairs. Their friction and elasticity come from the
        // defaults that were set for the two material groups, so a write here would replace the
        // solver's own choice.
        EXPECT_FLOAT_EQ(contact.mvStatic[d], -1) << d;
        EXPECT_FLOAT_EQ(contact.mvKinetic[d], -1) << d;
      }
    }
  }
}

TEST_F(PhysicsWorldNewtonTest, ContactsAreAveragedFilteredByFlagsAndCappedPerStep) {
  iPhysicsBody* pA = Box("a", 1);
  iPhysicsBody* pB = Box("b", 1);
  FakeJoint pair;
  pair.mpBody0 = Body(pA);
  pair.mpBody1 = Body(pB);
  pair.mvContacts.resize(2);
  // Chosen so that the result cannot come from one contact alone: the normal speed is largest in
  // the first, the tangent speeds lie on different axes, and the positions x = 1 and x = 3 average
  // to 2.
  pair.mvContacts[0].mfNormalSpeed = 2, pair.mvContacts[0].mvTangent[0] = -3, pair.mvContacts[0].mvPosition[0] = 1;
  pair.mvContacts[1].mfNormalSpeed = 1, pair.mvContacts[1].mvTangent[1] = 2, pair.mvContacts[1].mvPosition[0] = 3;
  mLibrary.mvScriptedPairs.push_back(pair);
  mpWorld->Simulate(0);
  ASSERT_EQ(mpWorld->GetContacts().size(), 1u);
  // A reference into the list of the current step. It is read before the next Simulate, which
  // rebuilds that list.
  const cPhysicsContactRecord& record = mpWorld->GetContacts()[0];
  EXPECT_FLOAT_EQ(record.mData.mfMaxContactNormalSpeed, 2);
  EXPECT_FLOAT_EQ(record.mData.mfMaxContactTangentSpeed, -3) << "signed, largest magnitude";
  EXPECT_EQ(record.mData.mvContactPosition, cVector3f(2, 0, 0));
  EXPECT_EQ(record.mlContactNum, 2);
  // The contact also marks both bodies as having collided in this step, not just the first of the
  // pair.
  EXPECT_TRUE(pA->GetCollidedThisStep() && pB->GetCollidedThisStep());

  // Flags 1 and 2 share no bit, so the pair is filtered out even though the fake reports it.
  // Changing b to 3 below gives the common bit 1 again.
  pA->SetCollideFlags(1);
  pB->SetCollideFlags(2);
  mpWorld->Simulate(0);
  EXPECT_TRUE(mpWorld->GetContacts().empty()) << "no flag in common";

  pB->SetCollideFlags(3);
  // The same pair 1100 times. The record list stops at 1024 and the other 76 are dropped without
  // growing the list.
  mLibrary.mvScriptedPairs.assign(1100, pair);
  mpWorld->Simulate(0);
  EXPECT_EQ(mpWorld->GetContacts().size(), 1024u);
}

// The record's normal speed is the largest of its contacts' and never below 0; its tangent speed
// the signed one of largest size over both directions of every contact, on a height field (read
// contact by contact) as on two boxes (summed at once). A height-field cell of -255 is cell 1.
TEST_F(PhysicsWorldNewtonTest, ContactSpeedsTakeTheLargestOfBothTangentDirections) {
  iPhysicsMaterial* pGrass = mpWorld->CreateMaterial("grass");
  // The attribute -255 used below has to lead to this material: its low byte is 1. The assertion
  // makes that link explicit should the order in which materials are made ever change.
  ASSERT_EQ(pGrass->GetId(), 1);
  cHeightMap map;
  iPhysicsBody* pGround = FlatField(map, "ground");
  iPhysicsBody* pBox = Box("box", 0);
  iPhysicsBody* pCrate = Box("crate", 1);
  struct cCase {
    const char* msName;
    iPhysicsBody* mpFirst;
    std::vector<float> mvNormalSpeeds, mvTangents0, mvTangents1;
    float mfNormalSpeed, mfTangentSpeed;
  };
  // Tangent speeds 1, 2, -4 and 0.5 give -4, the largest in size with its sign kept. Normal speeds
  // 1 and 3 give 3. For bodies moving apart, the normal speed -2 is below the starting value 0, so
  // the record shows 0.
  const cCase vCases[] = {
      {"height field", pGround, {1, 3}, {1, 2}, {-4, 0.5f}, 3, -4},
      {"boxes", pBox, {1, 3}, {1, 2}, {-4, 0.5f}, 3, -4},
      {"height field, moving apart", pGround, {-2}, {0}, {0}, 0, 0},
      {"boxes, moving apart", pBox, {-2}, {0}, {0.25f}, 0, 0.25f},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mLibrary.mvScriptedPairs.clear();
    // Each contact gets the cell attribute -255. On the boxes it is ignored, which the material
    // check at the end of the loop confirms.
    ScriptPair(c.mpFirst, pCrate, std::vector<int>(c.mvNormalSpeeds.size(), -255));
    FakeJoint& pair = mLibrary.mvScriptedPairs[0];
    for (size_t i = 0; i < c.mvNormalSpeeds.size(); ++i) {
      pair.mvContacts[i].mfNormalSpeed = c.mvNormalSpeeds[i];
      pair.mvContacts[i].mvTangent[0] = c.mvTangents0[i];
      pair.mvContacts[i].mvTangent[1] = c.mvTangents1[i];
    }
    mpWorld->Simulate(0);
    ASSERT_EQ(mpWorld->GetContacts().size(), 1u);
    const cPhysicsContactRecord& record = mpWorld->GetContacts()[0];
    EXPECT_FLOAT_EQ(record.mData.mfMaxContactNormalSpeed, c.mfNormalSpeed);
    EXPECT_FLOAT_EQ(record.mData.mfMaxContactTangentSpeed, c.mfTangentSpeed);
    EXPECT_EQ(record.mlContactNum, static_cast<int>(c.mvNormalSpeeds.size()));
    EXPECT_EQ(record.mpMaterialA, c.mpFirst == pGround ? pGrass : pBox->GetMaterial());
  }
}

// Two bodies touch only when both collide and are active and neither refuses the other's kind;
// with the contact-point flag set, each single contact's position is kept too.
TEST_F(PhysicsWorldNewtonTest, TheOverlapFilterAsksBothBodiesAndContactPointsAreKeptOnRequest) {
  struct cCase {
    const char* msName;
    std::function<void(iPhysicsBody*, iPhysicsBody*)> mSetUp;
    bool mbTouch;
  };
  const std::vector<cCase> vCases = {
      {"plain", [](iPhysicsBody*, iPhysicsBody*) {}, true},
      {"A does not collide", [](iPhysicsBody* a, iPhysicsBody*) { a->SetCollide(false); }, false},
      {"B does not collide", [](iPhysicsBody*, iPhysicsBody* b) { b->SetCollide(false); }, false},
      {"A inactive", [](iPhysicsBody* a, iPhysicsBody*) { a->SetActive(false); }, false},
      {"B inactive", [](iPhysicsBody*, iPhysicsBody* b) { b->SetActive(false); }, false},
      {"rag doll A, B refuses rag dolls",
       [](iPhysicsBody* a, iPhysicsBody* b) {
         a->SetRagDoll(true);
         b->SetCollideRagDoll(false);
       },
       false},
      {"rag doll B, A refuses rag dolls",
       [](iPhysicsBody* a, iPhysicsBody* b) {
         b->SetRagDoll(true);
         a->SetCollideRagDoll(false);
       },
       false},
      {"rag doll A, B takes rag dolls", [](iPhysicsBody* a, iPhysicsBody*) { a->SetRagDoll(true); }, true},
      {"character A, B refuses characters",
       [](iPhysicsBody* a, iPhysicsBody* b) {
         a->SetIsCharacter(true);
         b->SetCollideCharacter(false);
       },
       false},
      {"character B, A refuses characters",
       [](iPhysicsBody* a, iPhysicsBody* b) {
         b->SetIsCharacter(true);
         a->SetCollideCharacter(false);
       },
       false},
      {"B refuses characters, neither is one", [](iPhysicsBody*, iPhysicsBody* b) { b->SetCollideCharacter(false); },
       true},
      {"A refuses characters, neither is one", [](iPhysicsBody* a, iPhysicsBody*) { a->SetCollideCharacter(false); },
       true},
      {"B refuses rag dolls, neither is one", [](iPhysicsBody*, iPhysicsBody* b) { b->SetCollideRagDoll(false); }, true},
      {"A refuses rag dolls, neither is one", [](iPhysicsBody* a, iPhysicsBody*) { a->SetCollideRagDoll(false); }, true},
  };
  int lIdx = 0;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // Names are numbered so that a failing case can be told from the others in the log. The bodies
    // are removed at the end of each round, which leaves no earlier refusals or flags behind.
    const std::string sIdx = std::to_string(lIdx++);
    iPhysicsBody* pA = Box(("a" + sIdx).c_str(), 1);
    iPhysicsBody* pB = Box(("b" + sIdx).c_str(), 1);
    c.mSetUp(pA, pB);
    mLibrary.mvScriptedPairs.clear();
    ScriptPair(pA, pB);
    mpWorld->Simulate(0);
    // A filtered pair leaves no record at all, not one with zero contacts. The cases for refusal
    // come in both directions because either body can stop the contact.
    EXPECT_EQ(mpWorld->GetContacts().size(), c.mbTouch ? 1u : 0u);
    mpWorld->DestroyBody(pA);
    mpWorld->DestroyBody(pB);
  }

  iPhysicsBody* pA = Box("pa", 1);
  iPhysicsBody* pB = Box("pb", 1);
  FakeJoint pair;
  pair.mpBody0 = Body(pA);
  pair.mpBody1 = Body(pB);
  pair.mvContacts.resize(2);
  pair.mvContacts[0].mvPosition[0] = 1;
  pair.mvContacts[1].mvPosition[0] = 3;
  mLibrary.mvScriptedPairs.assign(1, pair);
  mpWorld->Simulate(0);
  // The contact itself is recorded either way; the single positions are only gathered when asked
  // for.
  EXPECT_TRUE(mpWorld->GetContactPoints().empty()) << "off unless asked for";
  mpWorld->SetSaveContactPoints(true);
  mpWorld->Simulate(0);
  EXPECT_EQ(mpWorld->GetContactPoints(), (std::vector<cVector3f>{cVector3f(1, 0, 0), cVector3f(3, 0, 0)}));
  // 600 pairs of two contacts make 1200 points. The cap of 1024 applies to the points by
  // themselves, as the 600 contact records are below their own limit.
  mLibrary.mvScriptedPairs.assign(600, pair);
  mpWorld->Simulate(0);
  EXPECT_EQ(mpWorld->GetContactPoints().size(), 1024u) << "capped per step";
  mpWorld->SetSaveContactPoints(false);
}

// ---- Queries ----

class cCountingRay : public iPhysicsRayCallback {
 public:
  // Called before a hit is worked out, and only when the cast asks for the prefilter. Returning
  // false makes the ray pass through the body.
  bool BeforeIntersect(iPhysicsBody* apBody) override { return apBody != mpSkip; }
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
    mvBodies.push_back(apBody);
    // Keeps a copy of the hit, since the object behind the pointer belongs to the cast and may be
    // used again for the next body.
    mvParams.push_back(*apParams);
    return mbGoOn;
  }
  iPhysicsBody* mpSkip = nullptr;
  // Returned from OnIntersect: true continues with further hits, false ends the cast after this
  // one.
  bool mbGoOn = true;
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<cPhysicsRayParams> mvParams;
};

TEST_F(PhysicsWorldNewtonTest, RayCastsReportHitsUntilTheCallbackStopsAndFieldIdsAreMaterialIds) {
  iPhysicsBody* pA = Box("a", 0);
  iPhysicsBody* pB = Box("b", 0);
  cHeightMap map;
  iPhysicsBody* pField = FlatField(map, "f");
  // Each scripted hit has a body, a normal, a collision id and the fraction of the ray at which it
  // lies. They are played back in this order.
  mLibrary.mvScriptedRayHits = {{Body(pA), {0, 1, 0}, 2, 0.25f}, {Body(pB), {0, 1, 0}, 2, 0.5f},
                                {Body(pField), {0, 1, 0}, -3, 0.75f}};
  cCountingRay ray;
  mpWorld->CastRay(&ray, cVector3f(0, 0, 0), cVector3f(0, 0, 8), true, true, true, false, 0);
  ASSERT_EQ(ray.mvBodies.size(), 3u);
  // The ray is 8 long and the hit lies at half of it, so the distance is 4 and the point (0, 0,
  // 4).
  EXPECT_FLOAT_EQ(ray.mvParams[1].mfDist, 4);
  EXPECT_EQ(ray.mvParams[1].mvPoint, cVector3f(0, 0, 4));
  // On a height field the id is read as an unsigned byte, as material ids are: -3 becomes 256 - 3
  // = 253.
  EXPECT_EQ(ray.mvParams[2].mlCollisionID, 253);

  ray = cCountingRay();
  ray.mbGoOn = false;
  mpWorld->CastRay(&ray, cVector3f(0, 0, 0), cVector3f(0, 0, 8), true, true, true, false, 0);
  // The callback returned false for the first body, so b and the field are not reported although
  // they are scripted as well.
  EXPECT_EQ(ray.mvBodies, std::vector<iPhysicsBody*>{pA});

  ray = cCountingRay();
  ray.mpSkip = pA;
  mpWorld->CastRay(&ray, cVector3f(0, 0, 0), cVector3f(0, 0, 8), false, false, false, true, 0);
  // With the prefilter on, a is refused before OnIntersect and the first body reported is b. The
  // three false arguments show that the prefilter does not depend on the other flags.
  EXPECT_EQ(ray.mvBodies.front(), pB) << "the prefilter asked BeforeIntersect";
}

// A ray callback that leaves BeforeIntersect alone lets every body through the prefilter, and a
// new hit record starts at zero with collision id 0.
TEST_F(PhysicsWorldNewtonTest, ARayCallbackWithoutAPrefilterOfItsOwnLetsEveryBodyThrough) {
  // A cast may leave fields of the record unfilled when they are not asked for. They then hold
  // these zeros and not leftover memory.
  const cPhysicsRayParams fresh;
  EXPECT_EQ(fresh.mfT, 0);
  EXPECT_EQ(fresh.mfDist, 0);
  EXPECT_EQ(fresh.mvNormal, cVector3f(0, 0, 0));
  EXPECT_EQ(fresh.mvPoint, cVector3f(0, 0, 0));
  EXPECT_EQ(fresh.mlCollisionID, 0);

  // Overrides only OnIntersect. BeforeIntersect has a default that returns true, so a callback
  // without an interest in filtering need not mention it.
  struct cHitsOnly : iPhysicsRayCallback {
    bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams*) override {
      vBodies.push_back(apBody);
      return true;
    }
    std::vector<iPhysicsBody*> vBodies;
  } ray;
  iPhysicsBody* pA = Box("a", 0);
  iPhysicsBody* pB = Box("b", 1);
  EXPECT_TRUE(ray.BeforeIntersect(pA));
  mLibrary.mvScriptedRayHits = {{Body(pA), {0, 1, 0}, 2, 0.25f}, {Body(pB), {0, 1, 0}, 2, 0.5f}};
  mpWorld->CastRay(&ray, cVector3f(0, 0, 0), cVector3f(0, 0, 8), false, false, false, true, 0);
  EXPECT_EQ(ray.vBodies, (std::vector<iPhysicsBody*>{pA, pB}));
}

TEST_F(PhysicsWorldNewtonTest, AShapeTestKeepsTheLargestPushPerAxisOfAllBodies) {
  iPhysicsBody* pA = Box("a", 0);
  iPhysicsBody* pB = Box("b", 0);
  (void)pA, (void)pB;
  // Contacts of depth 0.2 along +x and 0.5 along -x.
  mLibrary.mvCollideScript = {{0.2f, 1, 0, 0}, {0.5f, -1, 0, 0}};
  iCollideShape* pProbe = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  cVector3f vPush;
  // The normal is turned towards the probe's origin; contacts here lie at the world origin.
  cMatrixf mtxProbe = cMath::MatrixTranslate(cVector3f(-1, 0, 0));
  // A minimum push of 0 and flags of -1, with all bits set, let both bodies take part. Each body's
  // test uses up one entry of the script.
  EXPECT_TRUE(mpWorld->CheckShapeWorldCollision(&vPush, pProbe, mtxProbe, nullptr, false, false, nullptr, true, 0, -1, 0));
  // The +x contact points away from the probe at x = -1 and is turned round, so both pushes go
  // along -x. The larger, 0.5, is kept; the two are not added to 0.7.
  EXPECT_FLOAT_EQ(vPush.x, -0.5f);
  EXPECT_EQ(mLibrary.mlCollideCalls, 2);

  mLibrary.mvCollideScript = {{0.2f, 1, 0, 0}, {0.5f, -1, 0, 0}};
  mLibrary.mlCollideCalls = 0;
  EXPECT_FALSE(mpWorld->CheckShapeWorldCollision(&vPush, pProbe, mtxProbe, nullptr, false, false, nullptr, true, 0, 0, 0))
      << "collide flags 0 share no bit";
  // The flags are compared before the costly shape test, so the library is not asked at all.
  EXPECT_EQ(mLibrary.mlCollideCalls, 0);
}

// Which bodies of the box a shape test against the world passes over, and what a test that
// touches tells its callback. A body passed over is never tested against the shape.
TEST_F(PhysicsWorldNewtonTest, AShapeTestAgainstTheWorldSkipsTheBodiesItsArgumentsRuleOut) {
  // The defaults rule nothing out: characters are included, the needed push is 0 and all flag bits
  // are set. A case then names just the argument it is about.
  struct cArgs {
    bool mbSkipThis = false, mbSkipStatic = false, mbIsCharacter = false, mbCollideCharacter = true;
    int mlMinPush = 0, mlFlags = -1;
  };
  struct cCase {
    const char* msWhat;
    float mfMass;
    std::function<void(iPhysicsBody*)> mSetUp;
    cArgs mArgs;
    bool mbTested;
  };
  auto noSetUp = [](iPhysicsBody*) {};
  auto character = [](iPhysicsBody* b) { b->SetIsCharacter(true); };
  // Some cases come in pairs that differ in one respect. A massless character's body is not
  // skipped as static; a body that does not collide is still tested when it, or the one asking, is
  // a character. A push strength of 1 fails against a minimum of 2 but passes against 1, so equal
  // is enough.
  const cCase vCases[] = {
      {"plain", 1, noSetUp, {}, true},
      {"inactive", 1, [](iPhysicsBody* b) { b->SetActive(false); }, {}, false},
      {"a character's body, characters not asked for", 1, character, {.mbCollideCharacter = false}, false},
      {"a character's body, characters asked for", 1, character, {}, true},
      {"the body to skip", 1, noSetUp, {.mbSkipThis = true}, false},
      {"static, statics skipped", 0, noSetUp, {.mbSkipStatic = true}, false},
      {"a massless character's body, statics skipped", 0, character, {.mbSkipStatic = true}, true},
      {"with mass, statics skipped", 1, noSetUp, {.mbSkipStatic = true}, true},
      {"a character's test, the body refuses characters", 1,
       [](iPhysicsBody* b) { b->SetCollideCharacter(false); }, {.mbIsCharacter = true}, false},
      {"a character's test, the body does not collide", 1, [](iPhysicsBody* b) { b->SetCollide(false); },
       {.mbIsCharacter = true}, true},
      {"not colliding", 1, [](iPhysicsBody* b) { b->SetCollide(false); }, {}, false},
      {"not colliding, but a character's body", 1,
       [](iPhysicsBody* b) {
         b->SetCollide(false);
         b->SetIsCharacter(true);
       },
       {}, true},
      {"pushed harder than it resists", 1, [](iPhysicsBody* b) { b->SetPushStrength(1); }, {.mlMinPush = 2}, false},
      {"pushed as hard as it resists", 1, [](iPhysicsBody* b) { b->SetPushStrength(1); }, {.mlMinPush = 1}, true},
      {"no flag in common", 1, [](iPhysicsBody* b) { b->SetCollideFlags(0x1u); }, {.mlFlags = 0x2}, false},
      {"a flag in common", 1, [](iPhysicsBody* b) { b->SetCollideFlags(0x1u); }, {.mlFlags = 0x3}, true},
  };
  iCollideShape* pProbe = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  const cMatrixf mtxProbe = cMath::MatrixTranslate(cVector3f(-1, 0, 0));
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    iPhysicsBody* pBody = Box("b", c.mfMass);
    c.mSetUp(pBody);
    // One contact of depth 0.25 whose normal already points from the world origin to the probe at
    // x = -1. It is not turned, and the push is (-0.25, 0, 0).
    mLibrary.mvCollideScript = {{0.25f, -1, 0, 0}};
    mLibrary.mlCollideCalls = 0;
    // Starts with values that no test result has, so the zeros expected from a skipped body prove
    // that the call resets the vector and does not merely leave it alone.
    cVector3f vPush(9, 9, 9);
    const bool bTouched = mpWorld->CheckShapeWorldCollision(
        &vPush, pProbe, mtxProbe, c.mArgs.mbSkipThis ? pBody : nullptr, c.mArgs.mbSkipStatic, c.mArgs.mbIsCharacter,
        nullptr, c.mArgs.mbCollideCharacter, c.mArgs.mlMinPush, c.mArgs.mlFlags, 0);
    EXPECT_EQ(bTouched, c.mbTested);
    // A result of false alone could also mean a test without contact. The number of library calls
    // shows that a skipped body was not tested at all.
    EXPECT_EQ(mLibrary.mlCollideCalls, c.mbTested ? 1 : 0);
    EXPECT_EQ(vPush, c.mbTested ? cVector3f(-0.25f, 0, 0) : cVector3f(0, 0, 0)) << "the push starts at zero";
    pBody->SetIsCharacter(false);
    mpWorld->DestroyBody(pBody);
  }

  // The callback hears of every touching body, with its points; a point whose normal is not a
  // number pushes nothing. Without a push vector the callback is not called.
  struct cHeard : iPhysicsWorldCollisionCallback {
    void OnCollide(iPhysicsBody* apBody, cCollideData* apData) override {
      vBodies.push_back(apBody);
      vPoints.push_back(apData->GetPointNum());
    }
    std::vector<iPhysicsBody*> vBodies;
    std::vector<int> vPoints;
  } heard;
  iPhysicsBody* pA = Box("a", 1);
  iPhysicsBody* pB = Box("b", 1);
  mLibrary.mvCollideScript = {{0.25f, std::nanf(""), 0, 0}, {0.5f, 0, -1, 0}};
  cVector3f vPush;
  EXPECT_TRUE(mpWorld->CheckShapeWorldCollision(&vPush, pProbe, mtxProbe, nullptr, false, false, &heard, true, 0, -1, 0));
  EXPECT_EQ(vPush.x, 0.0f) << "the point without a normal pushes nothing";
  EXPECT_NE(vPush.y, 0.0f);
  std::vector<iPhysicsBody*> vBoth = heard.vBodies;
  // The order in which the bodies are visited is not part of the contract, so both lists are
  // sorted before they are compared.
  std::sort(vBoth.begin(), vBoth.end());
  std::vector<iPhysicsBody*> vWanted = {pA, pB};
  std::sort(vWanted.begin(), vWanted.end());
  EXPECT_EQ(vBoth, vWanted);
  // The point with the unusable normal is still passed on to the callback and counted. It is left
  // out only when the push is summed up.
  EXPECT_EQ(heard.vPoints, (std::vector<int>{1, 1}));
  // A normal whose x is not a number drops the whole point, its other axes too; a normal facing
  // away from the probe (the contact lies at the origin, the probe's centre at x = -1) is turned
  // back towards it before it pushes: only (-1, 0, 0) x 0.5 remains.
  mLibrary.mvCollideScript = {{0.25f, std::nanf(""), -1, 0}, {0.5f, 1, 0, 0}};
  EXPECT_TRUE(mpWorld->CheckShapeWorldCollision(&vPush, pProbe, mtxProbe, nullptr, false, false, nullptr, true, 0, -1, 0));
  // One body gets the unusable point and the other the 0.5 contact. Which of them gets which does
  // not matter, as the results are merged into one push.
  EXPECT_EQ(vPush, cVector3f(-0.5f, 0, 0));
  heard.vBodies.clear();
  mLibrary.mvCollideScript = {{0.25f, -1, 0, 0}, {0.5f, 0, -1, 0}};
  // The call still reports the touch with true, but without a push vector there is nothing to
  // gather and the callback stays silent.
  EXPECT_TRUE(mpWorld->CheckShapeWorldCollision(nullptr, pProbe, mtxProbe, nullptr, false, false, &heard, true, 0, -1, 0));
  EXPECT_TRUE(heard.vBodies.empty());
}

// The box a shape test against the world looks in is the probe's own volume placed by the
// transform after the shape's offset: a box offset 10 along x and turned a quarter about z lies
// at (0, 10, 0), not at (10, 0, 0) (the offset after the turn) nor at the origin. Each body's
// test has a budget of 32 points and runs on the thread given.
TEST_F(PhysicsWorldNewtonTest, AShapeTestAgainstTheWorldLooksWhereTheProbeIsPlacedWith32PointsOnItsThread) {
  // Three bodies stand where the probe could end up: at (0, 10, 0) if offset and turn are applied
  // in the right order, at (10, 0, 0) if only the offset counts, and at the origin if the offset
  // is ignored.
  iPhysicsBody* pPlaced = Box("placed", 1);
  pPlaced->SetPosition(cVector3f(0, 10, 0));
  iPhysicsBody* pOffsetOnly = Box("offset only", 1);
  pOffsetOnly->SetPosition(cVector3f(10, 0, 0));
  Box("origin", 1);
  const cMatrixf mtxOffset = cMath::MatrixTranslate(cVector3f(10, 0, 0));
  iCollideShape* pProbe = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), &mtxOffset);
  const cMatrixf mtxTurn = cMath::MatrixRotateZ(cMath::ToRad(90));

  struct cHeard : iPhysicsWorldCollisionCallback {
    void OnCollide(iPhysicsBody* apBody, cCollideData*) override { vBodies.push_back(apBody); }
    std::vector<iPhysicsBody*> vBodies;
  } heard;
  // One contact for each of the three bodies. If the search box were wrong, the wrongly chosen
  // body would touch as well and be heard of, instead of passing for lack of a scripted answer.
  mLibrary.mvCollideScript = {{0.25f, 0, -1, 0}, {0.25f, 0, -1, 0}, {0.25f, 0, -1, 0}};
  cVector3f vPush;
  // The last argument, 3, is the thread index. It must reach the library unchanged, together with
  // the budget of 32 points for each body.
  EXPECT_TRUE(mpWorld->CheckShapeWorldCollision(&vPush, pProbe, mtxTurn, nullptr, false, false, &heard, true, 0, -1, 3));
  EXPECT_EQ(mLibrary.mlCollideCalls, 1) << "only the body in the placed box is tested";
  EXPECT_EQ(heard.vBodies, (std::vector<iPhysicsBody*>{pPlaced}));
  EXPECT_EQ(mLibrary.mlLastCollideMax, 32);
  EXPECT_EQ(mLibrary.mlLastCollideThread, 3);
  (void)pOffsetOnly;
}

TEST_F(PhysicsWorldNewtonTest, ShapeTestsCopyTheirPointsTurnNormalsToShapeAAndWalkCompoundPairs) {
  iCollideShape* pBox = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  iCollideShape* pOther = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  cCollideData data;
  // Room for the points has to be set before the data is handed to a test. 8 is more than the
  // largest budget of 4 used below.
  data.SetMaxSize(8);
  const cMatrixf mtxA = cMath::MatrixTranslate(cVector3f(-1, 0, 0));

  // No contact: false, and the data keeps what it held.
  data.mlNumOfPoints = 5;
  mLibrary.mvCollideScript = {{0}};
  EXPECT_FALSE(mpWorld->CheckShapeCollision(pBox, mtxA, pOther, cMatrixf_Identity, data, 4, true, 0));
  // For two simple shapes a miss leaves the count alone, so callers have to go by the return value
  // and not by the number of points.
  EXPECT_EQ(data.mlNumOfPoints, 5);

  // Contacts lie at the world origin: a normal pointing away from A's origin is turned round,
  // unless no correction is asked for or shape A is a mesh.
  const uint32_t vIndices[] = {0, 1, 2};
  const float vPositions[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  iCollideShape* pMesh = mpWorld->CreateMeshShape(vIndices, 3, vPositions, 3, 3);
  ASSERT_NE(pMesh, nullptr);
  // The contact normal is scripted as +x and A stands at x = -1, so +x leads away from A. With
  // correction on a box it becomes -x; it stays +x without correction and also when A is a mesh,
  // where turning by the origin would say nothing useful about the face.
  const struct {
    iCollideShape* mpA;
    bool mbCorrect;
    float mfNormalX;
  } kCases[] = {{pBox, true, -1}, {pBox, false, 1}, {pMesh, true, 1}};
  for (const auto& c : kCases) {
    mLibrary.mvCollideScript = {{0.25f, 1, 0, 0}};
    ASSERT_TRUE(mpWorld->CheckShapeCollision(c.mpA, mtxA, pOther, cMatrixf_Identity, data, 4, c.mbCorrect, 0));
    ASSERT_EQ(data.mlNumOfPoints, 1);
    EXPECT_EQ(data.mvContactPoints[0].mvNormal, cVector3f(c.mfNormalX, 0, 0)) << c.mbCorrect;
    EXPECT_FLOAT_EQ(data.mvContactPoints[0].mfDepth, 0.25f);
  }

  // Compounds: every part of A against every part of B, points appended; with a budget of one
  // point the test ends at the first touching pair.
  iCollideShape* pCompoundA = mpWorld->CreateCompundShape({mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr),
                                                           mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr)});
  iCollideShape* pCompoundB = mpWorld->CreateCompundShape({mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr),
                                                           mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr)});
  // One answer for each pair of parts, in the order they are tested. Only the second and third
  // touch, so the points of two different pairs have to be joined in one list.
  mLibrary.mvCollideScript = {{0}, {0.1f, 0, 1, 0}, {0.2f, 0, 0, 1}, {0}};
  mLibrary.mlCollideCalls = 0;
  ASSERT_TRUE(mpWorld->CheckShapeCollision(pCompoundA, cMatrixf_Identity, pCompoundB, cMatrixf_Identity, data, 4,
                                           false, 0));
  // Two parts against two parts are four tests. The budget of 4 points is not used up by the two
  // found, so the walk goes on to the last pair.
  EXPECT_EQ(mLibrary.mlCollideCalls, 4);
  ASSERT_EQ(data.mlNumOfPoints, 2);
  EXPECT_FLOAT_EQ(data.mvContactPoints[0].mfDepth, 0.1f);
  EXPECT_FLOAT_EQ(data.mvContactPoints[1].mfDepth, 0.2f);

  mLibrary.mvCollideScript = {{0}, {0.1f, 0, 1, 0}, {0.2f, 0, 0, 1}, {0}};
  mLibrary.mlCollideCalls = 0;
  ASSERT_TRUE(mpWorld->CheckShapeCollision(pCompoundA, cMatrixf_Identity, pCompoundB, cMatrixf_Identity, data, 1,
                                           false, 0));
  // The first pair misses and the second fills the budget of one point, so the third and fourth
  // are not tested and the 0.2 contact is not seen.
  EXPECT_EQ(mLibrary.mlCollideCalls, 2);
  EXPECT_EQ(data.mlNumOfPoints, 1);
  EXPECT_FLOAT_EQ(data.mvContactPoints[0].mfDepth, 0.1f);

  mLibrary.mvCollideScript = {{0}, {0}, {0}, {0}};
  EXPECT_FALSE(mpWorld->CheckShapeCollision(pCompoundA, cMatrixf_Identity, pCompoundB, cMatrixf_Identity, data, 4,
                                            false, 0));
  // Unlike the test of two simple shapes, the compound walk sets the count to 0 before it starts,
  // so a miss leaves 0 here and not the 1 from the test before.
  EXPECT_EQ(data.mlNumOfPoints, 0);
}

TEST_F(PhysicsWorldNewtonTest, ABoxQueryAppendsTheBodiesWhoseVolumeTouchesItInactiveOnesToo) {
  iPhysicsBody* pNear = Box("near", 0);
  iPhysicsBody* pFar = Box("far", 0);
  pFar->SetPosition(cVector3f(50, 0, 0));
  // Switched off before the query: the search goes by position alone. A caller that wants only
  // active bodies has to sort them out itself.
  pNear->SetActive(false);
  // The list already holds a body that lies outside the box. It must still be there afterwards, in
  // first place, because the query appends and does not clear.
  std::vector<iPhysicsBody*> vBodies = {pFar};
  mpWorld->GetBodiesInAABB(cVector3f(-2, -2, -2), cVector3f(2, 2, 2), vBodies);
  EXPECT_EQ(vBodies, (std::vector<iPhysicsBody*>{pFar, pNear}));
}

TEST_F(PhysicsWorldNewtonTest, QueriesAndShapesWithoutTheirInputAreRefusedWithALine) {
  test::cLogCapture log;
  cVector3f vOffset;
  EXPECT_EQ(mpWorld->CreateHeightMapShape(nullptr, 1, 1, {}, vOffset), nullptr);
  EXPECT_EQ(log.Count("ERROR: A height map shape needs a height map\n"), 1);
  mpWorld->CastRay(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 1), true, true, true, false, 0);
  EXPECT_EQ(log.Count("ERROR: A ray cast needs a callback\n"), 1);
  // A fraction along the ray above 1 lies beyond its end, which is how this call says that nothing
  // was hit. With no shape given, the answer is that same miss and a line in the log.
  EXPECT_GT(mpWorld->CastRayOnShape(nullptr, cMatrixf_Identity, cVector3f(0, 0, 0), cVector3f(0, 0, 1), nullptr, false),
            1.f);
  EXPECT_EQ(log.Count("ERROR: A ray cast on a shape needs a shape\n"), 1);
  cCollideData data;
  data.SetMaxSize(4);
  EXPECT_FALSE(mpWorld->CheckShapeCollision(nullptr, cMatrixf_Identity, nullptr, cMatrixf_Identity, data, 4, false, 0));
  EXPECT_EQ(log.Count("ERROR: A shape test needs two shapes\n"), 1);
}

TEST_F(PhysicsWorldNewtonTest, EnableBodiesInAABBWakesOnlyWhenAskedTo) {
  iPhysicsBody* pBody = Box("sleeper", 1);
  // Puts the body to sleep in the fake directly. GetEnabled is answered from this solver state and
  // not from a flag of the engine's own.
  Body(pBody)->mlSleep = 1;
  // With false the call must not wake the body, although it lies in the box. Only the second call,
  // with true, does.
  mpWorld->EnableBodiesInAABB(cVector3f(-5, -5, -5), cVector3f(5, 5, 5), false);
  EXPECT_FALSE(pBody->GetEnabled());
  mpWorld->EnableBodiesInAABB(cVector3f(-5, -5, -5), cVector3f(5, 5, 5), true);
  EXPECT_TRUE(pBody->GetEnabled());
}

// ---- Bodies ----

TEST_F(PhysicsWorldNewtonTest, AStaticMoveMovesByTheSumOfItsStepThenRestsAndLeavesTheUpdateSet) {
  iPhysicsBody* pBody = Box("lift", 1);
  // The body has mass and is moved by the solver, so the request is dropped and the body does not
  // enter the update set.
  pBody->StaticLinearMove(cVector3f(1, 0, 0));
  EXPECT_FALSE(pBody->GetIsInUpdateSet()) << "a body with mass ignores it";
  mpWorld->DestroyBody(pBody);

  pBody = Box("platform", 0);
  const float dt = 0.1f;
  pBody->StaticLinearMove(cVector3f(1, 0, 0));
  // Two requests before one step add up to a velocity of 2 along x. Over dt = 0.1 that is a move
  // of 0.2, where the last request alone would give 0.1.
  pBody->StaticLinearMove(cVector3f(1, 0, 0));
  mpWorld->PostUpdate(dt);
  EXPECT_NEAR(pBody->GetLocalPosition().x, 2 * dt, 1e-6f);
  // A moved static body also gets the velocity that fits the move. Bodies resting on it can then
  // be carried along by the solver instead of having it jump beneath them.
  EXPECT_EQ(pBody->GetLinearVelocity(), cVector3f(2, 0, 0)) << "the solver saw the motion";
  EXPECT_TRUE(pBody->GetIsInUpdateSet());

  // No new request was made, so this step sets the velocity back to 0 and takes the body out of
  // the set. It takes this second step because the velocity had to last through the first.
  mpWorld->PostUpdate(dt);
  EXPECT_NEAR(pBody->GetLocalPosition().x, 2 * dt, 1e-6f);
  EXPECT_EQ(pBody->GetLinearVelocity(), cVector3f(0, 0, 0));
  EXPECT_FALSE(pBody->GetStaticMovePending());
  EXPECT_FALSE(pBody->GetIsInUpdateSet());
  EXPECT_EQ(mpWorld->GetUpdateSet().count(pBody), 0u);
}

TEST_F(PhysicsWorldNewtonTest, BodySettersKeepTheirLimits) {
  auto* pBody = static_cast<cPhysicsBodyNewton*>(Box("b", 2));
  // Both damping setters raise values below 0.001 to 0.001, for 0 as well as for a negative
  // number. The angular value is checked in the solver's copy, at the last axis, to show that it
  // was set there too.
  pBody->SetLinearDamping(0);
  pBody->SetAngularDamping(-1);
  EXPECT_FLOAT_EQ(pBody->GetLinearDamping(), 0.001f);
  EXPECT_FLOAT_EQ(Body(pBody)->mvAngularDamping[2], 0.001f);
  // Unit inertia (1, 2, 3) from the layer, times the mass.
  EXPECT_EQ(pBody->GetInertiaVector(), cVector3f(2, 4, 6));

  // Max speed 5 with (6, 8, 0) becomes (3, 4, 0) in the next solver update.
  mpWorld->SetGravity(cVector3f(0, 0, 0));
  pBody->SetMaxLinearSpeed(5);
  // The speed is 10 and the limit 5, so the vector is scaled by a half and keeps its direction.
  // Gravity is off here, since it would change y within the step.
  pBody->SetLinearVelocity(cVector3f(6, 8, 0));
  mpWorld->Simulate(1.0f / 60);
  EXPECT_NEAR(pBody->GetLinearVelocity().x, 3, 1e-5f);
  EXPECT_NEAR(pBody->GetLinearVelocity().y, 4, 1e-5f);

  // An impulse goes to the layer as it is, at the body's position, without waking it.
  Body(pBody)->mlSleep = 1;
  pBody->SetPosition(cVector3f(1, 2, 3));
  pBody->AddImpulse(cVector3f(0, 5, 0));
  // Six numbers: the impulse, then the point where it acts. Giving the body's own position as the
  // point keeps the impulse from being applied off to one side.
  EXPECT_EQ(Body(pBody)->mvImpulses, (std::vector<float>{0, 5, 0, 1, 2, 3}));
  EXPECT_FALSE(pBody->GetEnabled());
}

TEST_F(PhysicsWorldNewtonTest, FreezeSkipsGravityForThreeSolverUpdates) {
  auto* pBody = static_cast<cPhysicsBodyNewton*>(Box("b", 1));
  pBody->Freeze();
  std::vector<int> vCounts;
  std::vector<float> vForces;
  // The countdown starts at 3 and falls by one with each solver update, before gravity is decided.
  // The third update brings it to 0 and already applies gravity, so only two updates go without
  // it.
  for (int i = 0; i < 3; ++i) {
    mpWorld->Simulate(1.0f / 60);
    vCounts.push_back(pBody->GetFreezeCountdown());
    vForces.push_back(Body(pBody)->mvForce[1]);
  }
  EXPECT_EQ(vCounts, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(vForces[0], 0);
  EXPECT_EQ(vForces[1], 0);
  EXPECT_FLOAT_EQ(vForces[2], -9.81f) << "the update that reaches 0 applies gravity again";
  pBody->Freeze();
  // Enabling ends the freeze at once, without waiting for the countdown.
  pBody->Enable();
  EXPECT_FALSE(pBody->GetFrozen());
}

// Asked through its interface, the solver's body answers its inertia about its own axes and the
// forces and torques added since the last step.
TEST_F(PhysicsWorldNewtonTest, ABodysInertiaAndAddedForcesAreAnsweredThroughItsInterface) {
  iPhysicsBody* pBody = Box("b", 2);
  // The fake gives unit inertia (1, 2, 3). The world multiplies it by the mass when the body is
  // made, so mass 2 gives (2, 4, 6).
  EXPECT_EQ(pBody->GetInertiaVector(), cVector3f(2, 4, 6)) << "unit inertia (1, 2, 3) times the mass";
  EXPECT_EQ(pBody->GetTotalForce(), cVector3f(0, 0, 0));
  pBody->AddForce(cVector3f(1, 2, 0));
  pBody->AddForce(cVector3f(0, 1, 3));
  pBody->AddTorque(cVector3f(0, 0, 5));
  // Forces add up between steps: (1, 2, 0) plus (0, 1, 3). They are held until the next solver
  // update and then cleared, so a lasting force has to be added again before each step.
  EXPECT_EQ(pBody->GetTotalForce(), cVector3f(1, 3, 3));
  EXPECT_EQ(pBody->GetTotalTorque(), cVector3f(0, 0, 5));
  mpWorld->Simulate(1.0f / 60);
  EXPECT_EQ(pBody->GetTotalForce(), cVector3f(0, 0, 0)) << "a step uses them up";
  EXPECT_EQ(pBody->GetTotalTorque(), cVector3f(0, 0, 0));
}

TEST_F(PhysicsWorldNewtonTest, ASleepingBodyKeepsItsLastBuoyancyUntilItIsSwitchedOff) {
  // The world's gravity drives the water's push; the body's own weight is left out.
  auto* pBody = static_cast<cPhysicsBodyNewton*>(Box("float", 1));
  // With its own weight off, the vertical force on the body is the water's push alone and can be
  // compared with GetBuoyancyForce directly.
  pBody->SetGravity(false);
  pBody->SetPosition(cVector3f(0, -10, 0));
  // The plane y = 0 is the water's surface and the body lies 10 below it, so it is wholly under
  // water.
  pBody->mBuoyancy.mSurface = cPlanef(0, 1, 0, 0);
  pBody->mBuoyancy.mfDensity = 2;
  pBody->SetBuoyancyActive(true);
  mpWorld->Simulate(1.0f / 60);
  const cVector3f vPush = pBody->GetBuoyancyForce();
  ASSERT_GT(vPush.y, 0);
  EXPECT_NEAR(Body(pBody)->mvForce[1], vPush.y, 1e-4f);

  // The layer skips sleeping bodies; call the body's solver callback as a solver that does not
  // would, with the body asleep and the world's library in place as during a step.
  FakeBody* pFake = Body(pBody);
  // Runs one force callback by hand. The callback finds the library through the static spLibrary,
  // which is set only around this call and then put back, as the world does during a step. The
  // fake's force is zeroed first, so what is read afterwards comes from this call alone.
  auto solverUpdate = [&] {
    std::memset(pFake->mvForce, 0, sizeof(pFake->mvForce));
    iNewtonLibrary* pPrevious = cPhysicsWorldNewton::spLibrary;
    cPhysicsWorldNewton::spLibrary = &mLibrary;
    pFake->mForce(N(pFake), 1.0f / 60, 0);
    cPhysicsWorldNewton::spLibrary = pPrevious;
  };
  pFake->mlSleep = 1;
  // A density of 100 instead of 2 would give a far larger push if it were worked out again. The
  // unchanged force shows that a sleeping body uses the stored one.
  pBody->mBuoyancy.mfDensity = 100;
  solverUpdate();
  EXPECT_NEAR(pFake->mvForce[1], vPush.y, 1e-4f) << "the stored push, not worked out anew";

  // Switched off and on: the forces added so far and the stored push are gone.
  pBody->AddForce(cVector3f(0, 3, 0));
  pFake->mlSleep = 1;
  // Switching off drops the stored push and the added forces, so that they do not act on the body
  // when it is switched on again, possibly in another place.
  pBody->SetActive(false);
  pBody->SetActive(true);
  EXPECT_EQ(pBody->GetBuoyancyForce(), cVector3f(0, 0, 0));
  EXPECT_EQ(pBody->GetTotalForce(), cVector3f(0, 0, 0));
  EXPECT_EQ(pBody->GetTotalTorque(), cVector3f(0, 0, 0));
  solverUpdate();
  EXPECT_FLOAT_EQ(pFake->mvForce[1], 0) << "asleep, with no push kept";
}

TEST_F(PhysicsWorldNewtonTest, ABodyPushedOutOfStaticGeometryInItsFirstStepIsReportedOnce) {
  // There is no static geometry in this world. The report goes by how far the body has moved soon
  // after it was made: 6 units per second over two steps of 0.1 s is 1.2. Gravity is off so that
  // the distance comes from the set velocity alone.
  iPhysicsBody* pBody = Box("stuck", 1);
  mpWorld->SetGravity(cVector3f(0, 0, 0));
  pBody->SetLinearVelocity(cVector3f(6, 0, 0));
  test::cLogCapture log;
  mpWorld->PostUpdate(0.1f);
  mpWorld->PostUpdate(0.1f);
  EXPECT_EQ(log.Count("ERROR: Physics body 'stuck' was created inside static geometry and moved 1.2 m\n"), 1);
  EXPECT_EQ(log.CountContaining("inside static geometry"), 1);
}

TEST_F(PhysicsWorldNewtonTest, ASaveWithoutMassLoadsAStaticBody) {
  iPhysicsBody* pBody = Box("b", 3);
  EXPECT_EQ(pBody->GetScriptableClassName(), "iPhysicsBody") << "the solver's body saves as the base class";
  // A save without any values. A mass that is not found is read as 0, so the body that had mass 3
  // turns static; it does not keep the mass it had.
  cSavedClassData data("b", "iPhysicsBody", 0, "");
  pBody->LoadScriptableVars(&data, tMemberVarInfoList(), 0);
  EXPECT_EQ(pBody->GetMass(), 0);

  cSavedClassData saved("o", "iPhysicsBody", 0, "");
  iPhysicsBody* pOther = Box("o", 4);
  pOther->SaveScriptableVars(&saved, tMemberVarInfoList(), 0);
  // The same body takes the mass 4 from a full save, so the change to static is not final.
  pBody->LoadScriptableVars(&saved, tMemberVarInfoList(), 0);
  EXPECT_EQ(pBody->GetMass(), 4);
}

// The solver's values are saved by name and handed back to the solver on a load; a frozen body
// comes back frozen.
TEST_F(PhysicsWorldNewtonTest, TheSolversNamedValuesOfASavedBodyComeBackOnALoad) {
  iPhysicsBody* pSaved = Box("saved", 2);
  pSaved->SetLinearVelocity(cVector3f(1, 2, 3));
  pSaved->SetAngularVelocity(cVector3f(0.5f, -1, 0.25f));
  pSaved->SetGravity(false);
  pSaved->SetMaxLinearSpeed(7);
  pSaved->SetMaxAngularSpeed(3);
  pSaved->SetLinearDamping(0.3f);
  pSaved->SetAngularDamping(0.4f);
  pSaved->Freeze();
  cSavedClassData data("saved", "iPhysicsBody", 0, "");
  pSaved->SaveScriptableVars(&data, tMemberVarInfoList(), 0);

  iPhysicsBody* pLoaded = Box("loaded", 1);
  // The new body must differ from the saved one in gravity and freezing before the load. Otherwise
  // the checks after it would pass without anything having been loaded.
  ASSERT_TRUE(pLoaded->GetGravity());
  ASSERT_FALSE(pLoaded->GetFrozen());
  pLoaded->LoadScriptableVars(&data, tMemberVarInfoList(), 0);
  EXPECT_EQ(pLoaded->GetMass(), 2);
  EXPECT_EQ(pLoaded->GetLinearVelocity(), cVector3f(1, 2, 3));
  EXPECT_EQ(pLoaded->GetAngularVelocity(), cVector3f(0.5f, -1, 0.25f));
  EXPECT_FALSE(pLoaded->GetGravity());
  EXPECT_FLOAT_EQ(pLoaded->GetMaxLinearSpeed(), 7);
  EXPECT_FLOAT_EQ(pLoaded->GetMaxAngularSpeed(), 3);
  EXPECT_FLOAT_EQ(pLoaded->GetLinearDamping(), 0.3f);
  EXPECT_FLOAT_EQ(pLoaded->GetAngularDamping(), 0.4f);
  EXPECT_TRUE(pLoaded->GetFrozen());

  // A body saved with its defaults gives them back over the loaded ones.
  cSavedClassData plain("o", "iPhysicsBody", 0, "");
  // A save with the default values must write them out. Were defaults left out, the loaded body
  // would keep its velocity, its freeze and its missing gravity from the first load.
  Box("o", 1)->SaveScriptableVars(&plain, tMemberVarInfoList(), 0);
  pLoaded->LoadScriptableVars(&plain, tMemberVarInfoList(), 0);
  EXPECT_TRUE(pLoaded->GetGravity());
  EXPECT_EQ(pLoaded->GetLinearVelocity(), cVector3f(0, 0, 0));
  EXPECT_FALSE(pLoaded->GetFrozen()) << "a frozen body is woken by a load saved awake";
}

// The flags, the applied mass multiplier and the water of a body survive its save and load
// through the class's member list, as the engine saves and loads its objects. The force-save
// flag has no setter; it is reached, as the load reaches it, through its listed offset.
TEST_F(PhysicsWorldNewtonTest, ASavedBodyComesBackWithItsFlagsMassMultiplierAndWater) {
  // Collects the members of the class once from a live object. The same description then drives
  // Save and Load below, so both sides go by one list.
  cScriptClassInfo info("iPhysicsBody");
  iPhysicsBody* pFresh = Box("fresh", 1);
  const tMemberVarInfoList& lstVars = info.GetMemberVars(pFresh);
  std::vector<std::string> vOwn;
  std::vector<int> vTypes;
  size_t lForceSave = 0;
  for (const cMemberVarInfo& var : lstVars) {
    // Level 0 marks the members that the class itself declares. Those inherited from its bases
    // have other levels and are not part of this test.
    if (var.mlLevel != 0) continue;
    vOwn.push_back(var.msName);
    vTypes.push_back(var.mlType);
    if (var.msName == "mbForceSave") lForceSave = var.mlOffset;
  }
  // Saved type codes: 0 for the flags, 9 for the mass multiplier.
  EXPECT_EQ(vTypes, (std::vector<int>{0, 0, 0, 0, 0, 9, 0, 0}));
  ASSERT_EQ(vOwn, (std::vector<std::string>{"mbCollideCharacter", "mbCollideRagDoll", "mbUseSurfaceEffects",
                                            "mbForceSave", "mbCollide", "mfMassMulApplied",
                                            "mbNoGravityWhenUnderwater", "mbIsUnderwater"}));
  // The listed offset counts from the scriptable base part of the object, not from the
  // iPhysicsBody pointer. The cast to that base has to come first, as the two addresses can
  // differ. The result is a reference, so it serves for both reading and writing.
  auto forceSave = [&](iPhysicsBody* apBody) -> bool& {
    return *reinterpret_cast<bool*>(reinterpret_cast<char*>(static_cast<iScriptableBaseClass*>(apBody)) + lForceSave);
  };

  // Each value is set to something a new body does not have. The comparison with pFresh at the end
  // relies on it.
  iPhysicsBody* pSaved = Box("saved", 2);
  pSaved->SetCollideCharacter(false);
  pSaved->SetCollideRagDoll(false);
  pSaved->SetUseSurfaceEffects(false);
  forceSave(pSaved) = true;
  pSaved->SetCollide(false);
  pSaved->SetMassMulApplied(2.5f);
  pSaved->SetNoGravityWhenUnderwater(true);
  pSaved->SetIsUnderwater(true);
  pSaved->mBuoyancy.mbActive = true;
  pSaved->mBuoyancy.mfDensity = 3;
  pSaved->mBuoyancy.mfLinearViscosity = 0.25f;
  pSaved->mBuoyancy.mfAngularViscosity = 0.5f;
  pSaved->mBuoyancy.mSurface = cPlanef(0, 1, 0, -4);
  cSavedClassData data("saved", "iPhysicsBody", 0, "");
  info.Save(pSaved, &data);

  iPhysicsBody* pLoaded = Box("loaded", 1);
  test::cLogCapture log;
  info.Load(pLoaded, &data);
  // The message after the stream operator is evaluated only when the check fails, that is when
  // there is at least one line, so front is not called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  auto text = [](float afX) { return std::to_string(afX); };
  // Turns each value into text, so that flags, numbers and the plane can be compared in one loop
  // and a failure prints both sides.
  const struct {
    const char* msWhat;
    std::function<std::string(iPhysicsBody*)> mValue;
  } kValues[] = {
      {"collide character", [](iPhysicsBody* b) { return std::to_string(b->GetCollideCharacter()); }},
      {"collide rag doll", [](iPhysicsBody* b) { return std::to_string(b->GetCollideRagDoll()); }},
      {"surface effects", [](iPhysicsBody* b) { return std::to_string(b->GetUseSurfaceEffects()); }},
      {"force save", [&](iPhysicsBody* b) { return std::to_string(forceSave(b)); }},
      {"collide", [](iPhysicsBody* b) { return std::to_string(b->GetCollide()); }},
      {"mass multiplier", [&](iPhysicsBody* b) { return text(b->GetMassMulApplied()); }},
      {"no gravity under water", [](iPhysicsBody* b) { return std::to_string(b->GetNoGravityWhenUnderwater()); }},
      {"under water", [](iPhysicsBody* b) { return std::to_string(b->GetIsUnderwater()); }},
      {"buoyancy active", [](iPhysicsBody* b) { return std::to_string(b->GetBuoyancyActive()); }},
      {"density", [&](iPhysicsBody* b) { return text(b->mBuoyancy.mfDensity); }},
      {"linear viscosity", [&](iPhysicsBody* b) { return text(b->mBuoyancy.mfLinearViscosity); }},
      {"angular viscosity", [&](iPhysicsBody* b) { return text(b->mBuoyancy.mfAngularViscosity); }},
      {"water surface",
       [&](iPhysicsBody* b) {
         const cPlanef& p = b->mBuoyancy.mSurface;
         return text(p.a) + " " + text(p.b) + " " + text(p.c) + " " + text(p.d);
       }},
  };
  for (const auto& v : kValues) {
    // Without this check a value that was neither saved nor loaded could pass, because the saved
    // body and the loaded one would both show the default.
    EXPECT_NE(v.mValue(pSaved), v.mValue(pFresh)) << v.msWhat << ": the saved body must differ from a new one";
    EXPECT_EQ(v.mValue(pLoaded), v.mValue(pSaved)) << v.msWhat;
  }
  // The named values follow the members, in their order.
  std::vector<std::string> vNames;
  for (const cSavedVarData& var : data.GetVars()) vNames.push_back(var.msName);
  // Makes sure that stepping back 22 entries from the end stays inside the list. The 22 are the 8
  // members of the class and the 14 named values, of which 5 describe the water. What the base
  // classes save comes before them and is not compared.
  ASSERT_GE(vNames.size(), 22u);
  EXPECT_EQ(std::vector<std::string>(vNames.end() - 22, vNames.end()),
            (std::vector<std::string>{"mbCollideCharacter", "mbCollideRagDoll", "mbUseSurfaceEffects", "mbForceSave",
                                      "mbCollide", "mfMassMulApplied", "mbNoGravityWhenUnderwater", "mbIsUnderwater",
                                      "Mass", "LinearVelocity", "AngularVelocity", "Gravity", "MaxLinearVelocity",
                                      "MaxAngularVelocity", "LinearDamping", "AngularDamping", "mBuoyancy.mbActive",
                                      "mBuoyancy.mfAngularViscosity", "mBuoyancy.mfDensity",
                                      "mBuoyancy.mfLinearViscosity", "mBuoyancy.mSurface", "Frozen"}));
}

}  // namespace
}  // namespace vyke
