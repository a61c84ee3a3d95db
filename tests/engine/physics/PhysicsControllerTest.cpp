// Physics controllers: the output rules on a recording body, the joint hand-over, and a
// controller driving a body of a real Bullet world to its destination speed.

#include "engine/physics/PhysicsController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsControllerNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// A body that keeps the forces and torques it is given.
class cRecordingBody : public test::cTestPhysicsBody {
 public:
  explicit cRecordingBody(float afMass) : test::cTestPhysicsBody(afMass) {}
  cVector3f GetLinearVelocity() const override { return mvVelocity; }
  void AddForce(const cVector3f& avForce) override { mvForces.push_back(avForce); }
  void AddTorque(const cVector3f& avTorque) override { mvTorques.push_back(avTorque); }
  cVector3f mvVelocity = cVector3f(0, 0, 0);
  std::vector<cVector3f> mvForces, mvTorques;
};

class cController : public iPhysicsController {
 public:
  cController(const tString& asName = "ctrl") : iPhysicsController(asName, nullptr) {}
};

class cAngleJoint : public test::cTestPhysicsJoint {
 public:
  float GetAngle() override { return mfAngle; }
  float mfAngle = 0;
};

TEST(PhysicsControllerTest, OutputsAreLimitedOnlyByAPositiveMaximum) {
  struct cCase {
    float mfMax, mfRaw, mfOut;
  };
  // Spring output error * P: dest - 0 with P 1 gives the destination itself.
  const cCase vCases[] = {{10, 12, 10}, {10, -12, -10}, {10, 5, 5}, {10, -10, -10}, {10, 10, 10},
                            {10, -5, -5},  {10, 0, 0},     {0, 12, 12}, {-1, -40, -40}};
  for (const cCase& c : vCases) {
    cRecordingBody body(1);
    cController ctrl;
    ctrl.SetBody(&body);
    ctrl.SetType(ePhysicsControllerType_Spring);
    ctrl.SetPidP(1);
    ctrl.SetDestValue(c.mfRaw);
    ctrl.SetMaxOutput(c.mfMax);
    ctrl.SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_X);
    ctrl.SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_Y);
    ctrl.SetActive(true);
    ctrl.Update(kStep);
    ASSERT_EQ(body.mvForces.size(), 1u);
    EXPECT_EQ(body.mvForces[0], cVector3f(0, c.mfOut, 0)) << c.mfMax << " " << c.mfRaw;
  }
}

TEST(PhysicsControllerTest, TheSpringTakesErrorTimesPMinusInputTimesIAndLogsWhenAsked) {
  cRecordingBody body(2);
  body.mvVelocity = cVector3f(0, 0, 0.5f);
  cController ctrl("spring");
  ctrl.SetBody(&body);
  ctrl.SetType(ePhysicsControllerType_Spring);
  ctrl.SetPidP(2);
  ctrl.SetPidI(0.5f);
  ctrl.SetDestValue(1);
  ctrl.SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_Z);
  ctrl.SetOutputType(ePhysicsControllerOutput_Torque, ePhysicsControllerAxis_Z);
  ctrl.SetMulMassWithOutput(true);
  ctrl.SetLogInfo(true);
  ctrl.SetActive(true);
  test::cLogCapture log;
  ctrl.Update(kStep);
  // 2 * 0.5 - 0.5 * 0.5 = 0.75, times the mass 2.
  ASSERT_EQ(body.mvTorques.size(), 1u);
  EXPECT_EQ(body.mvTorques[0], cVector3f(0, 0, 1.5f));
  EXPECT_EQ(log.Count("spring | Input: 0.500000 Dest: 1.000000 Error: 0.500000 OutPut: 0.750000\n"), 1);

  // A body turned a quarter about y sees its world z velocity along its own -x... and its output
  // goes out along its own axes again.
  cRecordingBody turned(1);
  turned.SetMatrix(cMath::MatrixRotateY(std::acos(-1.0f) / 2));
  turned.mvVelocity = cVector3f(3, 0, 0);
  cController ctrl2;
  ctrl2.SetBody(&turned);
  ctrl2.SetType(ePhysicsControllerType_Spring);
  ctrl2.SetPidP(1);
  ctrl2.SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_Z);
  ctrl2.SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_Z);
  ctrl2.SetActive(true);
  ctrl2.Update(kStep);
  const cVector3f vLocalVel = cMath::MatrixMul3x3(cMath::MatrixInverse(turned.GetLocalMatrix()), turned.mvVelocity);
  const cVector3f vExpected = cMath::MatrixMul3x3(turned.GetLocalMatrix(), cVector3f(0, 0, -vLocalVel.z));
  ASSERT_EQ(turned.mvForces.size(), 1u);
  EXPECT_NEAR((turned.mvForces[0] - vExpected).Length(), 0, 1e-5f);
  EXPECT_NEAR(std::fabs(vLocalVel.z), 3, 1e-5f);
}

TEST(PhysicsControllerTest, AControllerWithoutBodyOrJointDoesNothingAndOnDestNeedsAJoint) {
  cController lonely;
  lonely.SetActive(true);
  lonely.Update(kStep);
  EXPECT_TRUE(lonely.IsActive());

  cRecordingBody body(0);
  cController ctrl;
  ctrl.SetBody(&body);
  ctrl.SetType(ePhysicsControllerType_Spring);
  ctrl.SetPidP(1);
  ctrl.SetDestValue(0);  // reached: the input is 0
  ctrl.SetEndType(ePhysicsControllerEnd_OnDest);
  ctrl.SetMulMassWithOutput(true);
  ctrl.SetActive(true);
  for (int i = 0; i < 10; ++i) ctrl.Update(kStep);
  EXPECT_TRUE(ctrl.IsActive()) << "no joint: it never ends";
  // Mass 0 with the mass multiplier: zero output.
  for (const cVector3f& vForce : body.mvForces) EXPECT_EQ(vForce, cVector3f(0, 0, 0));

  // With a joint it ends at the destination and hands over to its next controller.
  cAngleJoint joint;
  cController first("first"), second("second");
  for (cController* p : {&first, &second}) {
    p->SetBody(&body);
    p->SetJoint(&joint);
    p->SetInputType(ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_X);
    joint.AddController(p);
  }
  first.SetEndType(ePhysicsControllerEnd_OnDest);
  first.SetDestValue(0.5f);
  first.SetNextController("second");
  first.SetActive(true);
  joint.mfAngle = 0.25f;
  first.Update(kStep);
  EXPECT_TRUE(first.IsActive());
  joint.mfAngle = 0.5f;
  first.Update(kStep);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  EXPECT_EQ(joint.GetController("nobody"), nullptr);
}

TEST(PhysicsControllerTest, AJointAtALimitHandsItsEndingControllersOver) {
  cRecordingBody child(1);
  child.mbEnabled = true;
  test::cTestPhysicsJoint joint(nullptr, &child);
  cController open("open"), hold("hold"), close("close");
  for (cController* p : {&open, &hold, &close}) joint.AddController(p);
  open.SetEndType(ePhysicsControllerEnd_OnMax);
  open.SetNextController("hold");
  close.SetEndType(ePhysicsControllerEnd_OnMin);
  close.SetNextController("missing");
  open.SetActive(true);
  close.SetActive(true);
  joint.SetMaxLimitHit();
  joint.UpdateAfterSimulate();
  EXPECT_FALSE(open.IsActive());
  EXPECT_TRUE(hold.IsActive());
  EXPECT_TRUE(close.IsActive()) << "it ends at the other limit";
  test::cLogCapture log;
  joint.LeaveLimits();
  joint.SetMinLimitHit();
  joint.UpdateAfterSimulate();
  EXPECT_FALSE(close.IsActive());
  EXPECT_EQ(log.Count("WARNING: Controller 'missing' does not exist in joint 'joint'\n"), 1);
}

TEST(PhysicsControllerTest, AJointHandsItsControllersOverOnlyOncePerRunIntoALimit) {
  cRecordingBody child(1);
  child.mbEnabled = true;
  test::cTestPhysicsJoint joint(nullptr, &child);
  cController open("open"), hold("hold");
  joint.AddController(&open);
  joint.AddController(&hold);
  open.SetEndType(ePhysicsControllerEnd_OnMax);
  open.SetNextController("hold");
  hold.SetEndType(ePhysicsControllerEnd_OnMax);
  hold.SetNextController("open");
  open.SetActive(true);
  joint.SetMaxLimitHit();
  joint.UpdateAfterSimulate();
  ASSERT_TRUE(hold.IsActive());
  // Still against the limit: the latch holds, so "hold" does not hand back to "open".
  for (int i = 0; i < 3; ++i) {
    joint.SetMaxLimitHit();
    joint.UpdateAfterSimulate();
  }
  EXPECT_TRUE(hold.IsActive());
  EXPECT_FALSE(open.IsActive());
  // Inside the limits for a step, then at the limit again: the next hand-over happens.
  joint.LeaveLimits();
  joint.SetMaxLimitHit();
  joint.UpdateAfterSimulate();
  EXPECT_FALSE(hold.IsActive());
  EXPECT_TRUE(open.IsActive());
}

TEST(PhysicsControllerTest, DestroyingAJointDestroysItsControllersAndLeavesTheOthers) {
  test::cTestPhysicsWorld world;
  cRecordingBody child(1);
  auto* pJoint = new test::cTestPhysicsJoint(nullptr, &child, &world);
  auto* pMine = new cController("mine");
  auto* pAlso = new cController("also");
  auto* pOther = new cController("other");
  for (cController* p : {pMine, pAlso, pOther}) world.AddController(p);
  pJoint->AddController(pMine);
  pJoint->AddController(pAlso);
  ASSERT_EQ(world.GetControllers().size(), 3u);
  delete pJoint;
  ASSERT_EQ(world.GetControllers().size(), 1u);
  EXPECT_EQ(world.GetControllers().front(), pOther);
}

TEST(PhysicsControllerTest, SwitchingOnAgainKeepsThePidHistorySwitchingOffClearsIt) {
  cRecordingBody body(1);
  cController ctrl;
  ctrl.SetBody(&body);
  ctrl.SetPidI(1);
  ctrl.SetDestValue(3);
  ctrl.SetActive(true);
  ctrl.Update(0.5f);
  EXPECT_EQ(ctrl.GetPidController().GetLastIntegral(), 1.5f);
  ctrl.SetActive(true);
  EXPECT_EQ(ctrl.GetPidController().GetLastIntegral(), 1.5f);
  ctrl.SetActive(false);
  ctrl.SetActive(true);
  EXPECT_EQ(ctrl.GetPidController().GetLastIntegral(), 0);
  EXPECT_EQ(ctrl.GetPidController().GetLastError(), 0);
}

TEST(PhysicsControllerTest, StartsInactiveWithATenErrorHistoryAndTakesUnknownKindsAsNoInputOrNoOutput) {
  cController fresh("fresh");
  EXPECT_EQ(fresh.GetScriptableClassName(), "iPhysicsController");
  EXPECT_FALSE(fresh.IsActive());
  EXPECT_FALSE(fresh.GetPaused());
  EXPECT_FALSE(fresh.GetLogInfo());
  EXPECT_FALSE(fresh.GetMulMassWithOutput());
  EXPECT_EQ(fresh.GetMaxOutput(), 0);
  EXPECT_TRUE(fresh.GetNextController().empty());
  EXPECT_EQ(fresh.GetBody(), nullptr);
  EXPECT_EQ(fresh.GetJoint(), nullptr);
  EXPECT_EQ(fresh.GetPidController().GetErrorNum(), 10);

  // Each case: type, input kind and axis, output kind and axis; the force and torque expected from
  // a body moving at (0.5, 0, 0) with P 2, I 0.5 and destination 1.
  struct cCase {
    const char* msName;
    int mlType, mlInput, mlInputAxis, mlOutput, mlOutputAxis;
    cVector3f mvForce, mvTorque;
  };
  const cVector3f vZero(0, 0, 0);
  const cCase vCases[] = {
      // Any type but 0 is the spring: 2 * 0.5 - 0.5 * 0.5.
      {"type 7 springs", 7, ePhysicsControllerInput_LinearSpeed, 0, 0, 0, cVector3f(0.75f, 0, 0), vZero},
      // An unknown input measures 0: 2 * 1 - 0.
      {"unknown input", 1, 9, 0, 0, 1, cVector3f(0, 2, 0), vZero},
      {"unknown input axis", 1, ePhysicsControllerInput_LinearSpeed, 5, 1, 2, vZero, cVector3f(0, 0, 2)},
      // An unknown output axis pushes with the zero vector; an unknown output kind not at all.
      {"unknown output axis", 1, ePhysicsControllerInput_LinearSpeed, 0, 0, 4, vZero, vZero},
      {"unknown output kind", 1, ePhysicsControllerInput_LinearSpeed, 0, 6, 0, vZero, vZero},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cRecordingBody body(1);
    body.mvVelocity = cVector3f(0.5f, 0, 0);
    cController ctrl;
    ctrl.SetBody(&body);
    ctrl.SetType(static_cast<ePhysicsControllerType>(c.mlType));
    ctrl.SetPidP(2);
    ctrl.SetPidI(0.5f);
    ctrl.SetDestValue(1);
    ctrl.SetInputType(static_cast<ePhysicsControllerInput>(c.mlInput),
                      static_cast<ePhysicsControllerAxis>(c.mlInputAxis));
    ctrl.SetOutputType(static_cast<ePhysicsControllerOutput>(c.mlOutput),
                       static_cast<ePhysicsControllerAxis>(c.mlOutputAxis));
    ctrl.SetActive(true);
    ctrl.Update(kStep);
    const bool bKnownKind = c.mlOutput == ePhysicsControllerOutput_Force || c.mlOutput == ePhysicsControllerOutput_Torque;
    EXPECT_EQ(body.mvForces.size() + body.mvTorques.size(), bKnownKind ? 1u : 0u);
    for (const cVector3f& v : body.mvForces) EXPECT_EQ(v, c.mvForce);
    for (const cVector3f& v : body.mvTorques) EXPECT_EQ(v, c.mvTorque);
  }
}

// A body with both velocities of its own and a joint with an angle and a distance.
class cMovingBody : public cRecordingBody {
 public:
  cMovingBody() : cRecordingBody(1) {}
  cVector3f GetAngularVelocity() const override { return mvSpin; }
  cVector3f mvSpin = cVector3f(0, 0, 0);
};
class cMeasuringJoint : public test::cTestPhysicsJoint {
 public:
  float GetAngle() override { return 0.5f; }
  float GetDistance() override { return 2; }
};

// Each input is measured and turned into the body's frame before its axis is taken: a joint's
// angle or distance stands in all three components, no joint measures 0, and a body turned a
// quarter about z sees world x along its own -y... (the input read from the logged line).
TEST(PhysicsControllerTest, EachInputIsMeasuredInTheBodysFrameBeforeItsAxisIsTaken) {
  cMovingBody body;
  body.SetMatrix(cMath::MatrixRotateZ(std::acos(-1.0f) / 2));
  body.mvVelocity = cVector3f(1, 2, 3);
  body.mvSpin = cVector3f(4, 5, 6);
  cMeasuringJoint joint;
  const cMatrixf mtxToBody = cMath::MatrixInverse(body.GetLocalMatrix());
  auto local = [&](const cVector3f& avWorld, int alAxis) { return cMath::MatrixMul3x3(mtxToBody, avWorld)[alAxis]; };
  struct cCase {
    const char* msName;
    ePhysicsControllerInput mInput;
    ePhysicsControllerAxis mAxis;
    bool mbJoint;
    float mfInput;
  };
  const cCase vCases[] = {
      {"joint angle", ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_Z, true, 0.5f},
      {"joint angle, y", ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_Y, true, local(cVector3f(0.5f), 1)},
      {"joint distance", ePhysicsControllerInput_JointDist, ePhysicsControllerAxis_X, true, local(cVector3f(2), 0)},
      {"joint angle, no joint", ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_Y, false, 0},
      {"joint distance, no joint", ePhysicsControllerInput_JointDist, ePhysicsControllerAxis_Z, false, 0},
      {"linear x", ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_X, false, local(cVector3f(1, 2, 3), 0)},
      {"angular z", ePhysicsControllerInput_AngularSpeed, ePhysicsControllerAxis_Z, false, 6},
      {"angular x", ePhysicsControllerInput_AngularSpeed, ePhysicsControllerAxis_X, false, local(cVector3f(4, 5, 6), 0)},
  };
  // The quarter turn moves x and y into each other.
  EXPECT_NEAR(std::fabs(local(cVector3f(1, 2, 3), 0)), 2, 1e-5f);
  EXPECT_NEAR(std::fabs(local(cVector3f(4, 5, 6), 0)), 5, 1e-5f);
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cController ctrl("in");
    ctrl.SetBody(&body);
    if (c.mbJoint) ctrl.SetJoint(&joint);
    ctrl.SetType(ePhysicsControllerType_Spring);
    ctrl.SetPidP(1);
    ctrl.SetDestValue(0);
    ctrl.SetInputType(c.mInput, c.mAxis);
    ctrl.SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X);
    ctrl.SetLogInfo(true);
    ctrl.SetActive(true);
    test::cLogCapture log;
    ctrl.Update(kStep);
    const float fInput = c.mfInput == 0 ? 0.0f : c.mfInput;  // no "-0.000000"
    const float fError = 0.0f - fInput, fOutput = fError * 1 - fInput * 0;
    char vLine[160];
    std::snprintf(vLine, sizeof(vLine), "in | Input: %f Dest: 0.000000 Error: %f OutPut: %f\n", fInput, fError,
                  fOutput);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{vLine});
  }
}

// The output is pushed along the chosen axis of the body's own frame and turned into the world
// before it is applied; the body's position plays no part. A body turned a quarter about z has its
// own x along world y and its own y along world -x.
TEST(PhysicsControllerTest, TheOutputIsTurnedFromTheBodysFrameIntoTheWorld) {
  struct cCase {
    const char* msName;
    ePhysicsControllerOutput mOutput;
    ePhysicsControllerAxis mAxis;
    bool mbMulMass;
    cVector3f mvForce, mvTorque;
  };
  const cVector3f vZero(0, 0, 0);
  // Spring with P 1 at rest towards 3: output 3, times the mass 2 when asked.
  const cCase vCases[] = {
      {"force along own x", ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X, false, cVector3f(0, 3, 0), vZero},
      {"torque along own y, by mass", ePhysicsControllerOutput_Torque, ePhysicsControllerAxis_Y, true, vZero,
       cVector3f(-6, 0, 0)},
      {"force along own z", ePhysicsControllerOutput_Force, ePhysicsControllerAxis_Z, false, cVector3f(0, 0, 3), vZero},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cRecordingBody body(2);
    body.SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(5, 6, 7)),
                                    cMath::MatrixRotateZ(std::acos(-1.0f) / 2)));
    cController ctrl;
    ctrl.SetBody(&body);
    ctrl.SetType(ePhysicsControllerType_Spring);
    ctrl.SetPidP(1);
    ctrl.SetDestValue(3);
    ctrl.SetMulMassWithOutput(c.mbMulMass);
    ctrl.SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_X);
    ctrl.SetOutputType(c.mOutput, c.mAxis);
    ctrl.SetActive(true);
    ctrl.Update(kStep);
    const std::vector<cVector3f>& vGot = c.mOutput == ePhysicsControllerOutput_Force ? body.mvForces : body.mvTorques;
    const cVector3f& vWant = c.mOutput == ePhysicsControllerOutput_Force ? c.mvForce : c.mvTorque;
    ASSERT_EQ(vGot.size(), 1u);
    ASSERT_EQ(body.mvForces.size() + body.mvTorques.size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(vGot[0][i], vWant[i], 1e-5f) << i;
  }
}

// The PID type sets the controller's gains and takes its output: p e + i (sum of e dt over the
// history) + d (change of e over dt), the derivative from the second step on.
TEST(PhysicsControllerTest, ThePidTypeTakesItsGainsAndRemembersItsErrors) {
  cRecordingBody body(1);
  cController ctrl;
  ctrl.SetBody(&body);
  ctrl.SetType(ePhysicsControllerType_Pid);
  ctrl.SetPidP(2);
  ctrl.SetPidI(0.5f);
  ctrl.SetPidD(0.1f);
  ctrl.SetDestValue(1);
  ctrl.SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_X);
  ctrl.SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X);
  ctrl.SetActive(true);
  body.mvVelocity = cVector3f(0.5f, 0, 0);
  ctrl.Update(0.5f);  // e 0.5: 2 * 0.5 + 0.5 * 0.25
  body.mvVelocity = cVector3f(0.25f, 0, 0);
  ctrl.Update(0.5f);  // e 0.75: 2 * 0.75 + 0.5 * (0.25 + 0.375) + 0.1 * (0.25 / 0.5)
  ASSERT_EQ(body.mvForces.size(), 2u);
  EXPECT_NEAR(body.mvForces[0].x, 1.125f, 1e-6f);
  EXPECT_NEAR(body.mvForces[1].x, 1.8625f, 1e-6f);
  EXPECT_FLOAT_EQ(ctrl.GetPidController().p, 2);
  EXPECT_FLOAT_EQ(ctrl.GetPidController().i, 0.5f);
  EXPECT_FLOAT_EQ(ctrl.GetPidController().d, 0.1f);
}

// Reaching the destination with a next controller the joint does not know ends the controller
// without a word; the enumerations keep their numbers; nothing of a controller is saved.
TEST(PhysicsControllerTest, AnUnknownNextControllerIsPassedOverInSilenceAndNothingIsSaved) {
  cRecordingBody body(1);
  cAngleJoint joint;
  cController ctrl("last");
  ctrl.SetBody(&body);
  ctrl.SetJoint(&joint);
  joint.AddController(&ctrl);
  ctrl.SetInputType(ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_X);
  ctrl.SetEndType(ePhysicsControllerEnd_OnDest);
  ctrl.SetDestValue(0);
  ctrl.SetNextController("nobody");
  ctrl.SetActive(true);
  test::cLogCapture log;
  ctrl.Update(kStep);
  EXPECT_FALSE(ctrl.IsActive());
  EXPECT_TRUE(log.Lines().empty());

  const int vValues[] = {ePhysicsControllerType_Pid, ePhysicsControllerType_Spring,
                         ePhysicsControllerInput_JointAngle, ePhysicsControllerInput_JointDist,
                         ePhysicsControllerInput_LinearSpeed, ePhysicsControllerInput_AngularSpeed,
                         ePhysicsControllerAxis_X, ePhysicsControllerAxis_Y, ePhysicsControllerAxis_Z,
                         ePhysicsControllerOutput_Force, ePhysicsControllerOutput_Torque,
                         ePhysicsControllerEnd_Null, ePhysicsControllerEnd_OnDest, ePhysicsControllerEnd_OnMin,
                         ePhysicsControllerEnd_OnMax};
  EXPECT_EQ(std::vector<int>(std::begin(vValues), std::end(vValues)),
            (std::vector<int>{0, 1, 0, 1, 2, 3, 0, 1, 2, 0, 1, 0, 1, 2, 3}));

  tMemberVarInfoList lstVars;
  ctrl.AddScriptableMemberVars(lstVars, 0);
  EXPECT_TRUE(lstVars.empty());
  cSavedClassData data("last", "iPhysicsController", 0, "");
  ctrl.SaveScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(data.FindVar("msName"), nullptr);
  EXPECT_EQ(data.FindSubClass("mPidController"), nullptr);
}

// In the world's step the controllers push first, the ropes after them: a body held by a rope
// gets the controller's force before the rope's.
TEST(PhysicsControllerBulletTest, ControllersActBeforeTheRopesInTheWorldsStep) {
  cRecordingBody body(1);
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<cPhysicsWorldNewton> pWorld(static_cast<cPhysicsWorldNewton*>(lowLevel.CreateWorld(false)));
  iPhysicsRope* pRope = pWorld->CreateRope("rope", cVector3f(0, 5, 0), cVector3f(2, 5, 0));
  ASSERT_NE(pRope, nullptr);
  pRope->SetAttachedStartBody(&body);
  iPhysicsController* pCtrl = pWorld->CreateController("push");
  pCtrl->SetBody(&body);
  pCtrl->SetType(ePhysicsControllerType_Spring);
  pCtrl->SetPidP(1);
  pCtrl->SetDestValue(3);
  pCtrl->SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_X);
  pCtrl->SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X);
  pCtrl->SetActive(true);
  pWorld->PostUpdate(kStep);
  ASSERT_GE(body.mvForces.size(), 2u) << "both the controller and the rope push";
  EXPECT_EQ(body.mvForces[0], cVector3f(3, 0, 0));
  pWorld->DestroyRope(pRope);
}

TEST(PhysicsControllerBulletTest, APidControllerDrivesABodyToItsDestinationSpeed) {
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<cPhysicsWorldNewton> pWorld(static_cast<cPhysicsWorldNewton*>(lowLevel.CreateWorld(false)));
  iPhysicsBody* pBody = pWorld->CreateBody("sled", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 2);
  pBody->SetGravity(false);
  pBody->SetAutoDisable(false);
  iPhysicsController* pCtrl = pWorld->CreateController("drive");
  ASSERT_NE(pCtrl, nullptr);
  EXPECT_NE(dynamic_cast<cPhysicsControllerNewton*>(pCtrl), nullptr) << "the world makes its own kind of controller";
  EXPECT_EQ(pWorld->GetControllers(), (tPhysicsControllerList{pCtrl}));
  pCtrl->SetBody(pBody);
  pCtrl->SetPidP(8);
  pCtrl->SetPidI(1);
  pCtrl->SetPidD(0.1f);
  pCtrl->SetDestValue(2);
  pCtrl->SetMulMassWithOutput(true);
  pCtrl->SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_X);
  pCtrl->SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X);
  pCtrl->SetActive(true);
  for (int i = 0; i < 180; ++i) pWorld->PostUpdate(kStep);
  const cVector3f vVel = pBody->GetLinearVelocity();
  EXPECT_NEAR(vVel.x, 2, 0.05f);
  EXPECT_NEAR(vVel.y, 0, 1e-3f);
  // Moved on: at least the last second at about 2 per second.
  EXPECT_GT(pBody->GetLocalMatrix().GetTranslation().x, 2);
  // Paused, it pushes no more: the new destination -5 is not followed (the solver's own damping
  // alone slows the body); destroyed, it is gone from the world.
  pCtrl->SetPaused(true);
  pCtrl->SetDestValue(-5);
  for (int i = 0; i < 30; ++i) pWorld->PostUpdate(kStep);
  EXPECT_GT(pBody->GetLinearVelocity().x, 1.5f);
  pWorld->DestroyController(pCtrl);
  EXPECT_TRUE(pWorld->GetControllers().empty());
}

}  // namespace
}  // namespace vyke
