// The physics world's own state: the gravity it saves by name and the first lookup of a material
// that comes from a surface.

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsController.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/SurfaceData.h"
#include "engine/system/JobManager.h"
#include "engine/system/SavedClassData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

TEST(PhysicsWorldTest, TheGravityIsTheOneSavedMemberAndComesBackOnALoad) {
  test::cTestPhysicsWorld saved;
  EXPECT_EQ(saved.GetScriptableClassName(), "iPhysicsWorld");
  saved.SetGravity(cVector3f(1, -3.5f, 2));
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  ASSERT_EQ(lstVars.size(), 1u);
  EXPECT_EQ(lstVars.front().msName, "mvGravity");
  EXPECT_EQ(lstVars.front().mlType, eSavedVarType_Vector3f);
  cSavedClassData data("world", "iPhysicsWorld", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  // The save holds that one variable under the member's name, and the base class adds none.
  EXPECT_EQ(data.GetVarNum(), 1);
  const cSavedVarData* pVar = data.FindVar("mvGravity");
  ASSERT_NE(pVar, nullptr);
  EXPECT_EQ(pVar->mlType, eSavedVarType_Vector3f);
  saved.SaveScriptableVars(&data, lstVars, 1);
  EXPECT_EQ(data.GetVarNum(), 1);

  // Reopened by a world of its own, through its own member list: only the name ties them.
  test::cTestPhysicsWorld loaded;
  ASSERT_EQ(loaded.GetGravity(), cVector3f(0, -9.81f, 0));
  tMemberVarInfoList lstLoadVars;
  loaded.AddScriptableMemberVars(lstLoadVars, 0);
  loaded.LoadScriptableVars(&data, lstLoadVars, 0);
  EXPECT_EQ(loaded.GetGravity(), cVector3f(1, -3.5f, 2));

  // A save written by name alone loads the same way; one without the name leaves the gravity.
  cSavedClassData byName("world", "iPhysicsWorld", 0, "");
  const cVector3f vWritten(0, -1.25f, 4);
  byName.AddVar("mvGravity", eSavedVarType_Vector3f, &vWritten);
  test::cTestPhysicsWorld fromName;
  fromName.LoadScriptableVars(&byName, lstLoadVars, 0);
  EXPECT_EQ(fromName.GetGravity(), vWritten);
  cSavedClassData other("world", "iPhysicsWorld", 0, "");
  other.AddVar("mvGravityX", eSavedVarType_Vector3f, &vWritten);
  test::cTestPhysicsWorld untouched;
  untouched.LoadScriptableVars(&other, lstLoadVars, 0);
  EXPECT_EQ(untouched.GetGravity(), cVector3f(0, -9.81f, 0));
}

TEST(PhysicsWorldTest, AMaterialOfASurfaceIsMarkedPreloadedByItsFirstLookup) {
  cPhysics physics(nullptr);
  test::cTestPhysicsWorld world;
  cSurfaceData* pRock = physics.CreateSurfaceData("Rock");
  iPhysicsMaterial* pMaterial = pRock->ToMaterial(&world);
  ASSERT_NE(pMaterial, nullptr);
  pMaterial->SetPreloaded(false);
  EXPECT_EQ(world.GetMaterialFromName("Rock"), pMaterial);
  EXPECT_TRUE(pMaterial->GetPreloaded());
  iPhysicsMaterial* pDefault = world.GetMaterialFromName("Default");
  ASSERT_NE(pDefault, nullptr);
  EXPECT_FALSE(pDefault->GetPreloaded()) << "a material without surface data has nothing to preload";
  // Scriptable by its class name only: nothing of a material is saved.
  EXPECT_EQ(pMaterial->GetScriptableClassName(), "iPhysicsMaterial");
  tMemberVarInfoList lstVars;
  pMaterial->AddScriptableMemberVars(lstVars, 0);
  EXPECT_TRUE(lstVars.empty());
}

TEST(PhysicsWorldTest, ANewWorldHoldsNothingAndItsFirstJobManagerSetsTheJobSlots) {
  test::cTestPhysicsWorld world;
  EXPECT_EQ(world.GetWorld(), nullptr);
  EXPECT_EQ(world.GetJobManager(), nullptr);
  EXPECT_EQ(world.GetJobSlotCount(), 0);
  EXPECT_FALSE(world.IsCompiled());
  EXPECT_FALSE(world.GetSaveContactPoints());
  EXPECT_FALSE(world.IsBeingDestroyed());
  EXPECT_TRUE(world.GetBodies().empty());
  EXPECT_TRUE(world.GetJoints().empty());
  EXPECT_TRUE(world.GetCharacterBodies().empty());
  EXPECT_TRUE(world.GetUpdateSet().empty());
  EXPECT_TRUE(world.GetJointUpdateSet().empty());

  cJobManager one(1, 64), three(3, 64);
  world.SetWorld(nullptr, &one);
  EXPECT_EQ(world.GetJobManager(), &one);
  EXPECT_EQ(world.GetJobSlotCount(), 8) << "4 x (1 worker + 1)";
  // A later job manager is used, but the job slots stay those made the first time.
  world.SetWorld(nullptr, &three);
  EXPECT_EQ(world.GetJobManager(), &three);
  EXPECT_EQ(world.GetJobSlotCount(), 8);
  world.SetWorld(nullptr, nullptr);
  EXPECT_EQ(world.GetJobManager(), nullptr);
  EXPECT_EQ(world.GetJobSlotCount(), 8);
}

// Opens the id bookkeeping and the solver's thread count to the test.
class cIdWorld : public test::cTestPhysicsWorld {
 public:
  using iPhysicsWorld::AssignBodyID;
  using iPhysicsWorld::RemoveBodyID;
  using iPhysicsWorld::RemoveJointID;
  int GetNumberOfThreads() const override { return mlThreads; }
  int GetMaxNumberOfThreads() const override { return 4; }
  void SetSolverThreads(int alThreads) override {
    mlThreads = alThreads;
    ++mlThreadCalls;
  }
  int mlThreads = 1;
  int mlThreadCalls = 0;
};

TEST(PhysicsWorldTest, RemovingAnIdThatIsNotThereIsLoggedWithTheId) {
  cIdWorld world;
  test::cTestPhysicsBody body(1, "crate");
  test::cTestPhysicsJoint joint;
  test::cLogCapture log;
  world.RemoveBodyID(&body);
  world.RemoveJointID(&joint);
  EXPECT_EQ(log.Count("ERROR: Could not remove body crate from ID container, it has already been deleted or has never "
                      "been added to it\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Could not remove joint joint from ID container, it has already been deleted or has "
                      "never been added to it\n"),
            1);
  body.SetID(tID(1, 70000, 3));
  joint.SetID(tID(1, 70000, 3));
  world.RemoveBodyID(&body);
  world.RemoveJointID(&joint);
  EXPECT_EQ(log.Count("ERROR: Could not remove body crate from ID container with id (space, unique, location) "
                      "(1, 70000, 3)\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Could not remove joint joint from ID container with id (space, unique, location) "
                      "(1, 70000, 3)\n"),
            1);
  EXPECT_EQ(body.GetID(), tID(1, 70000, 3)) << "a failed removal keeps the id";
  // The space prints as its byte; a body's numbers print unsigned, a joint's signed.
  body.SetID(tID(257, 3000000000u, 3000000001u));
  joint.SetID(tID(257, 3000000000u, 3000000001u));
  world.RemoveBodyID(&body);
  world.RemoveJointID(&joint);
  EXPECT_EQ(log.Count("ERROR: Could not remove body crate from ID container with id (space, unique, location) "
                      "(1, 3000000000, 3000000001)\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Could not remove joint joint from ID container with id (space, unique, location) "
                      "(1, -1294967296, -1294967295)\n"),
            1);
  body.SetID(tID(1, 70000, 3));

  // A body given an id here loses it cleanly.
  body.SetID(tID_Invalid);
  world.AssignBodyID(&body);
  EXPECT_EQ(world.GetPhysicsBodyFromID(body.GetID()), &body);
  world.RemoveBodyID(&body);
  EXPECT_EQ(body.GetID(), tID_Invalid);
  EXPECT_EQ(log.CountContaining("Could not remove"), 6);
  // Every one of them is a physics error.
  EXPECT_EQ(log.LabelsContaining("Could not remove"), std::vector<int>(6, eLogLabel_Physics));
  EXPECT_EQ(eLogLabel_Physics, 2);
}

TEST(PhysicsWorldTest, TheSolverThreadCountIsClampedAndHandedOnOnlyWhenItChanges) {
  cIdWorld world;
  struct cCase {
    int mlAsked, mlThreads, mlCalls;
  };
  // Starting at 1 thread of at most 4.
  const cCase vCases[] = {{0, 1, 0}, {-3, 1, 0}, {1, 1, 0}, {3, 3, 1}, {9, 4, 2}, {4, 4, 2}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mlAsked);
    world.SetNumberOfThreads(c.mlAsked);
    EXPECT_EQ(world.mlThreads, c.mlThreads);
    EXPECT_EQ(world.mlThreadCalls, c.mlCalls);
  }
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

// Writes down what the step asks of the solver and the queued queries, and what the update sets
// hold when the solver is asked.
class cStepWorld : public test::cTestPhysicsWorld {
 public:
  using iPhysicsWorld::AssignJointID;
  void PostUpdate(float afTimeStep) override { iPhysicsWorld::PostUpdate(afTimeStep); }
  void Simulate(float afTimeStep) override {
    mvEvents.push_back("simulate");
    mfSimulated = afTimeStep;
    mlBodiesAtSimulate = static_cast<int>(GetUpdateSet().size());
    mlJointsAtSimulate = static_cast<int>(GetJointUpdateSet().size());
  }
  void RunQueuedQueries() override { mvEvents.push_back("queries"); }
  std::vector<std::string> mvEvents;
  float mfSimulated = -1;
  int mlBodiesAtSimulate = -1, mlJointsAtSimulate = -1;
};

TEST(PhysicsWorldTest, TheStepDropsRestingBodiesBeforeTheSolverAndRunsTheQueriesLast) {
  cStepWorld world;
  test::cTestPhysicsBody awake(1, "awake"), resting(1, "resting");
  awake.mbEnabled = true;
  test::cTestPhysicsJoint joint(nullptr, &awake);
  world.AddBody(&awake);
  world.AddBody(&resting);
  world.AddJoint(&joint);
  world.AddBodyToUpdateSet(&awake);
  world.AddBodyToUpdateSet(&resting);
  ASSERT_EQ(world.GetUpdateSet().size(), 2u);

  world.PostUpdate(0.25f);
  EXPECT_EQ(world.mvEvents, (std::vector<std::string>{"simulate", "queries"}));
  EXPECT_EQ(world.mfSimulated, 0.25f);
  EXPECT_EQ(world.mlBodiesAtSimulate, 1) << "a body that is no longer active leaves before the solver step";
  EXPECT_EQ(world.mlJointsAtSimulate, 0) << "the joints of moving bodies join only after the solver step";
  EXPECT_EQ(world.GetUpdateSet(), std::set<iPhysicsBody*>{&awake});
  EXPECT_TRUE(awake.GetIsInUpdateSet());
  EXPECT_FALSE(resting.GetIsInUpdateSet());

  // The variable update only runs the queries.
  world.mvEvents.clear();
  world.VariableUpdate(0.1f);
  EXPECT_EQ(world.mvEvents, std::vector<std::string>{"queries"});
}

// The controllers of the world act first in the step, in the order they were added and each with
// the step's time, so the forces they apply reach the solver in that same step; a switched-off
// controller does nothing.
class cForceBody : public test::cTestPhysicsBody {
 public:
  cForceBody(std::vector<std::string>* apEvents, const char* asName)
      : test::cTestPhysicsBody(1, asName), mpEvents(apEvents) {}
  void AddForce(const cVector3f&) override { mpEvents->push_back(GetName()); }
  std::vector<std::string>* mpEvents;
};

TEST(PhysicsWorldTest, TheControllersActBeforeTheSolverInTheOrderTheyWereAdded) {
  cStepWorld world;
  cForceBody first(&world.mvEvents, "first"), second(&world.mvEvents, "second"), off(&world.mvEvents, "off");
  iPhysicsController cFirst("first", &world), cSecond("second", &world), cOff("off", &world);
  cFirst.SetBody(&first);
  cSecond.SetBody(&second);
  cOff.SetBody(&off);
  cFirst.SetActive(true);
  cSecond.SetActive(true);
  for (iPhysicsController* pController : {&cSecond, &cOff, &cFirst}) world.AddController(pController);
  world.PostUpdate(0.25f);
  EXPECT_EQ(world.mvEvents, (std::vector<std::string>{"second", "first", "simulate", "queries"}));
}

// In the step the controllers act first, then every rope, then every cloth, each only while it is
// switched on, and all before the solver: the ropes and the cloths are told apart by where their
// particle rays start.
class cRayStepWorld : public cStepWorld {
 public:
  using iPhysicsWorld::AddCloth;
  using iPhysicsWorld::AddRope;
  void CastRay(iPhysicsRayCallback*, const cVector3f& avOrigin, const cVector3f&, bool, bool, bool, bool,
               int) override {
    const char* pWho = avOrigin.x < 5 ? "cloth" : avOrigin.x < 15 ? "rope" : "off";
    if (mvEvents.empty() || mvEvents.back() != pWho) mvEvents.push_back(pWho);
  }
};

TEST(PhysicsWorldTest, TheStepMovesControllersThenRopesThenClothsThatAreSwitchedOn) {
  cRayStepWorld world;
  world.SetGravity(cVector3f(0, -10, 0));
  cForceBody pushed(&world.mvEvents, "controller");
  iPhysicsController controller("c", &world);
  controller.SetBody(&pushed);
  controller.SetActive(true);
  class cRope : public iPhysicsRope {
   public:
    cRope(iPhysicsWorld* apWorld, float afX, bool abActive)
        : iPhysicsRope("rope", apWorld, cVector3f(afX, 0, 0), cVector3f(afX, 0, 1)) {
      SetCollide(true);
      SetCollideAttachments(true);
      SetActive(abActive);
    }
  };
  class cCloth : public iPhysicsCloth {
   public:
    cCloth(iPhysicsWorld* apWorld, float afX, bool abActive)
        : iPhysicsCloth("cloth", apWorld, cVector3f(afX, 0, 0), cVector2f(1, 1), 2) {
      SetActive(abActive);
    }
  };
  // Added with the cloths first and the switched-off ones among them: the order is the kind's.
  std::vector<iPhysicsCloth*> vCloths = {new cCloth(&world, 0, true), new cCloth(&world, 20, false)};
  std::vector<iPhysicsRope*> vRopes = {new cRope(&world, 20, false), new cRope(&world, 10, true)};
  for (iPhysicsCloth* pCloth : vCloths) world.AddCloth(pCloth);
  for (iPhysicsRope* pRope : vRopes) world.AddRope(pRope);
  world.AddController(&controller);
  world.PostUpdate(0.25f);
  EXPECT_EQ(world.mvEvents, (std::vector<std::string>{"controller", "rope", "cloth", "simulate", "queries"}));
  EXPECT_EQ(vRopes[0]->GetUpdateCount(), 0);
  EXPECT_EQ(vRopes[1]->GetUpdateCount(), 1);
  EXPECT_EQ(vCloths[0]->GetUpdateCount(), 1);
  EXPECT_EQ(vCloths[1]->GetUpdateCount(), 0);
  for (iPhysicsCloth* pCloth : vCloths) world.DestroyCloth(pCloth);
  for (iPhysicsRope* pRope : vRopes) world.DestroyRope(pRope);
}

// A joint destroyed while it is in the joint set leaves the set with its id, its list and its
// bodies' lists, so the next step updates nothing that is gone.
TEST(PhysicsWorldTest, ADestroyedJointLeavesTheJointSetWithItsIdAndItsBodies) {
  cStepWorld world;
  test::cTestPhysicsBody door(1, "door"), frame(0, "frame");
  door.mbEnabled = true;
  world.AddBody(&door);
  world.AddBody(&frame);
  auto* pJoint = new test::cTestPhysicsJoint(&door, &frame, &world);
  world.AddJoint(pJoint);
  world.AssignJointID(pJoint);
  const tID id = pJoint->GetID();
  ASSERT_EQ(world.GetPhysicsJointFromID(id), pJoint);
  world.AddBodyToUpdateSet(&door);
  world.PostUpdate(0.1f);
  ASSERT_EQ(world.GetJointUpdateSet().count(pJoint), 1u);

  test::cLogCapture log;
  world.DestroyJoint(pJoint);
  EXPECT_TRUE(world.GetJointUpdateSet().empty());
  EXPECT_TRUE(world.GetJoints().empty());
  EXPECT_EQ(world.GetPhysicsJointFromID(id), nullptr);
  EXPECT_EQ(door.GetJointNum(), 0);
  EXPECT_EQ(frame.GetJointNum(), 0);
  EXPECT_EQ(log.CountContaining("Could not remove"), 0);
  world.PostUpdate(0.1f);
  EXPECT_TRUE(world.GetJointUpdateSet().empty());
}

// After the solver and the joints, each body still in the update set does its after-step work
// (here: a velocity reset it was asked for); a body that left the set before the solver does not.
TEST(PhysicsWorldTest, OnlyBodiesStillInTheUpdateSetGetTheirAfterStepWork) {
  cStepWorld world;
  test::cTestPhysicsBody awake(1, "awake"), resting(1, "resting");
  awake.mbEnabled = true;
  world.AddBody(&awake);
  world.AddBody(&resting);
  for (test::cTestPhysicsBody* pBody : {&awake, &resting}) {
    pBody->SetResetVelocities(true);
    world.AddBodyToUpdateSet(pBody);
  }
  world.PostUpdate(0.25f);
  EXPECT_EQ(awake.mvLinearVelocity, cVector3f(0, 0, 0));
  EXPECT_EQ(awake.mvAngularVelocity, cVector3f(0, 0, 0));
  EXPECT_EQ(resting.mvLinearVelocity, cVector3f(1, 1, 1));
  EXPECT_EQ(resting.mvAngularVelocity, cVector3f(1, 1, 1));
}

// After the solver step a joint that needs no more updates leaves the joint set unasked; only one
// still updated is checked for breakage, and a broken one is destroyed.
TEST(PhysicsWorldTest, OnlyAJointThatIsStillUpdatedIsCheckedForBreakage) {
  cStepWorld world;
  test::cTestPhysicsBody door(1, "door"), platform(0, "platform");
  world.AddBody(&door);
  world.AddBody(&platform);
  auto* pJoint = new test::cTestPhysicsJoint(&door, &platform, &world);
  world.AddJoint(pJoint);
  pJoint->Break();
  ASSERT_TRUE(pJoint->CheckBreakage());
  test::cLogCapture log;

  // Both bodies asleep; the platform's static move keeps it in the update set, so the joint joins
  // the joint set, answers that it has nothing to do and leaves it, broken but not destroyed.
  platform.StaticLinearMove(cVector3f(1, 0, 0));
  world.AddBodyToUpdateSet(&platform);
  world.PostUpdate(0.1f);
  EXPECT_EQ(world.GetJoints().size(), 1u);
  EXPECT_TRUE(world.GetJointUpdateSet().empty());
  EXPECT_EQ(door.GetJointNum(), 1);

  // The door wakes: the joint is updated, checked and destroyed.
  door.mbEnabled = true;
  world.AddBodyToUpdateSet(&door);
  world.PostUpdate(0.1f);
  EXPECT_TRUE(world.GetJoints().empty());
  EXPECT_TRUE(world.GetJointUpdateSet().empty());
  EXPECT_EQ(door.GetJointNum(), 0);
  EXPECT_EQ(platform.GetJointNum(), 0);
  if (!world.GetJoints().empty()) delete pJoint;
}


// A body joins the update set only while its own flag says it is not in it: the flag, not the
// set, is asked, so a body that already counts itself in is not inserted again.
TEST(PhysicsWorldTest, ABodyJoinsTheUpdateSetOnlyWhileItsFlagIsClear) {
  test::cTestPhysicsWorld world;
  test::cTestPhysicsBody body(1, "body");
  world.AddBody(&body);
  world.AddBodyToUpdateSet(nullptr);
  EXPECT_TRUE(world.GetUpdateSet().empty());

  body.SetIsInUpdateSet(true);
  world.AddBodyToUpdateSet(&body);
  EXPECT_TRUE(world.GetUpdateSet().empty()) << "a body whose flag is set is taken as already there";

  body.SetIsInUpdateSet(false);
  world.AddBodyToUpdateSet(&body);
  world.AddBodyToUpdateSet(&body);
  EXPECT_EQ(world.GetUpdateSet(), std::set<iPhysicsBody*>{&body});
  EXPECT_TRUE(body.GetIsInUpdateSet());
}

// Bodies join the update set from several threads at once, as the solver's threads add the bodies
// they move: every one of them ends up in the set once, with its flag set.
TEST(PhysicsWorldTest, BodiesJoinTheUpdateSetFromSeveralThreadsAtOnce) {
  test::cTestPhysicsWorld world;
  constexpr int kThreads = 4, kBodiesEach = 256;
  std::vector<std::unique_ptr<test::cTestPhysicsBody>> vBodies;
  for (int i = 0; i < kThreads * kBodiesEach; ++i)
    vBodies.push_back(std::make_unique<test::cTestPhysicsBody>(1, "body" + std::to_string(i)));
  std::latch start(kThreads);
  std::vector<std::thread> vThreads;
  for (int t = 0; t < kThreads; ++t) {
    vThreads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = t * kBodiesEach; i < (t + 1) * kBodiesEach; ++i)
        world.AddBodyToUpdateSet(vBodies[static_cast<size_t>(i)].get());
    });
  }
  for (std::thread& thread : vThreads) thread.join();
  EXPECT_EQ(world.GetUpdateSet().size(), static_cast<size_t>(kThreads * kBodiesEach));
  for (const auto& pBody : vBodies) {
    EXPECT_TRUE(pBody->GetIsInUpdateSet()) << pBody->GetName();
    EXPECT_EQ(world.GetUpdateSet().count(pBody.get()), 1u) << pBody->GetName();
  }
}

// Waking the bodies of a box asks the box query for them and wakes only those with mass; asked
// not to wake, nothing is woken (the flag is read, see EnableBodiesInAABB).
class cBoxWorld : public test::cTestPhysicsWorld {
 public:
  void GetBodiesInAABB(const cVector3f& avMin, const cVector3f& avMax, std::vector<iPhysicsBody*>& avBodies) override {
    mvMin = avMin;
    mvMax = avMax;
    avBodies.insert(avBodies.end(), mlstBodies.begin(), mlstBodies.end());
  }
  cVector3f mvMin, mvMax;
};

TEST(PhysicsWorldTest, WakingTheBodiesOfABoxWakesOnlyThoseWithMass) {
  cBoxWorld world;
  test::cTestPhysicsBody crate(2, "crate"), wall(0, "wall");
  world.AddBody(&crate);
  world.AddBody(&wall);
  world.EnableBodiesInAABB(cVector3f(-1, -2, -3), cVector3f(4, 5, 6), true);
  EXPECT_EQ(world.mvMin, cVector3f(-1, -2, -3));
  EXPECT_EQ(world.mvMax, cVector3f(4, 5, 6));
  EXPECT_EQ(crate.mlEnableCalls, 1);
  EXPECT_EQ(wall.mlEnableCalls, 0) << "a body without mass is not woken";

  world.EnableBodiesInAABB(cVector3f(-1, -2, -3), cVector3f(4, 5, 6), false);
  EXPECT_EQ(crate.mlEnableCalls, 1);
}

// An object that already has an id gives it back before it takes a new one: its old slot is the
// one handed out again, under a new unique number, and the old id finds nothing.
class cReassignWorld : public test::cTestPhysicsWorld {
 public:
  using iPhysicsWorld::AssignBodyID;
  using iPhysicsWorld::AssignJointID;
};

TEST(PhysicsWorldTest, ANewIdFirstGivesBackTheOneTheObjectHad) {
  cReassignWorld world;
  test::cTestPhysicsBody body(1, "crate");
  test::cTestPhysicsJoint joint;
  struct cCase {
    const char* msWhat;
    std::function<void()> mAssign;
    std::function<tID()> mGetID;
    std::function<const void*(const tID&)> mLookup;
    const void* mpObject;
  };
  const cCase vCases[] = {
      {"body", [&] { world.AssignBodyID(&body); }, [&] { return body.GetID(); },
       [&](const tID& id) -> const void* { return world.GetPhysicsBodyFromID(id); }, &body},
      {"joint", [&] { world.AssignJointID(&joint); }, [&] { return joint.GetID(); },
       [&](const tID& id) -> const void* { return world.GetPhysicsJointFromID(id); }, &joint},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    c.mAssign();
    const tID first = c.mGetID();
    ASSERT_NE(first, tID_Invalid);
    c.mAssign();
    const tID second = c.mGetID();
    EXPECT_EQ(second.mlIndex, first.mlIndex) << "the slot given back is taken again";
    EXPECT_NE(second.mlCheck, first.mlCheck);
    EXPECT_EQ(c.mLookup(first), nullptr);
    EXPECT_EQ(c.mLookup(second), c.mpObject);
  }
}
}  // namespace
}  // namespace vyke
