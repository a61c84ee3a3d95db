/*
 * Holds the settings and running state of a controller that steers a body, plus the enums that
 * choose its formula, input, output and ending. The setters only store values; Update reads them
 * on each step, so they may be changed while it runs. A controller starts inactive and needs a
 * body, and SetActive(true), before Update does anything. A joint is needed as well for joint
 * inputs and for handing over to a next controller.
 */
#pragma once

// iPhysicsController: drives one body of a physics world towards a destination value of one
// measured quantity (a joint's angle or distance, or an axis of the body's velocity) with a PID
// controller or a spring formula, as a force or torque along one of the body's axes. Made,
// stepped and deleted by its world; it only refers to its body and joint. Controllers are not
// saved.

#include "engine/physics/PidController.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iPhysicsBody;
class iPhysicsJoint;
class iPhysicsWorld;

// Picks the formula in ComputeOutput; a value other than Pid is computed as a spring.
enum ePhysicsControllerType : int {
  ePhysicsControllerType_Pid = 0,
  ePhysicsControllerType_Spring = 1,
  ePhysicsControllerType_LastEnum,
};

// The joint inputs read as zero without a joint, the speeds as zero without a body.
enum ePhysicsControllerInput : int {
  ePhysicsControllerInput_JointAngle = 0,
  ePhysicsControllerInput_JointDist = 1,
  ePhysicsControllerInput_LinearSpeed = 2,
  ePhysicsControllerInput_AngularSpeed = 3,
  ePhysicsControllerInput_LastEnum,
};

// X to Z are used directly as vector indices, so they have to stay 0 to 2.
enum ePhysicsControllerAxis : int {
  ePhysicsControllerAxis_X = 0,
  ePhysicsControllerAxis_Y = 1,
  ePhysicsControllerAxis_Z = 2,
  ePhysicsControllerAxis_LastEnum,
};

// ApplyOutput does nothing for a value other than these two.
enum ePhysicsControllerOutput : int {
  ePhysicsControllerOutput_Force = 0,
  ePhysicsControllerOutput_Torque = 1,
  ePhysicsControllerOutput_LastEnum,
};

// OnDest is checked by the controller's own Update; OnMin and OnMax are acted on by the joint when
// it reports a limit hit.
enum ePhysicsControllerEnd : int {
  ePhysicsControllerEnd_Null = 0,
  ePhysicsControllerEnd_OnDest = 1,
  ePhysicsControllerEnd_OnMin = 2,
  ePhysicsControllerEnd_OnMax = 3,
  ePhysicsControllerEnd_LastEnum,
};

// Active and paused are separate states: both have to allow it before a step is run.
class iPhysicsController : public iScriptableBaseClass {
 public:
  iPhysicsController(const tString& asName, iPhysicsWorld* apWorld);

  tString GetScriptableClassName() const override { return "iPhysicsController"; }
  // Controllers are not saved.
  void SaveScriptableVars(cSavedClassData*, const tMemberVarInfoList&, int) override {}
  void LoadScriptableVars(cSavedClassData*, const tMemberVarInfoList&, int) override {}

  // One step of the world.
  void Update(float afTimeStep);
  // A change clears the PID history.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  cVector3f GetInputValue(ePhysicsControllerInput aInput);
  float ComputeOutput(float afError, float afInput, float afTimeStep);
  void ApplyOutput(ePhysicsControllerOutput aOutput, ePhysicsControllerAxis aAxis, float afValue);

  const tString& GetName() const { return msName; }
  void SetBody(iPhysicsBody* apBody) { mpBody = apBody; }
  iPhysicsBody* GetBody() const { return mpBody; }
  // Doesn't enter the controller in the joint's table; iPhysicsJoint::AddController does that, and
  // only controllers in the table can be found as a next one or ended by a limit.
  void SetJoint(iPhysicsJoint* apJoint) { mpJoint = apJoint; }
  iPhysicsJoint* GetJoint() const { return mpJoint; }
  void SetPidP(float afX) { mfPidP = afX; }
  void SetPidI(float afX) { mfPidI = afX; }
  void SetPidD(float afX) { mfPidD = afX; }
  float GetPidP() const { return mfPidP; }
  float GetPidI() const { return mfPidI; }
  float GetPidD() const { return mfPidD; }
  void SetDestValue(float afX) { mfDestValue = afX; }
  float GetDestValue() const { return mfDestValue; }
  // 0 or below: no limit.
  void SetMaxOutput(float afX) { mfMaxOutput = afX; }
  float GetMaxOutput() const { return mfMaxOutput; }
  // The mass is multiplied in after the output limit, so the applied force may exceed mfMaxOutput:
  // a limit of 5 on a body of mass 10 allows 50.
  void SetMulMassWithOutput(bool abX) { mbMulMassWithOutput = abX; }
  bool GetMulMassWithOutput() const { return mbMulMassWithOutput; }
  void SetType(ePhysicsControllerType aType) { mType = aType; }
  ePhysicsControllerType GetType() const { return mType; }
  void SetInputType(ePhysicsControllerInput aInput, ePhysicsControllerAxis aAxis) {
    mInputType = aInput;
    mInputAxis = aAxis;
  }
  ePhysicsControllerInput GetInputType() const { return mInputType; }
  ePhysicsControllerAxis GetInputAxis() const { return mInputAxis; }
  void SetOutputType(ePhysicsControllerOutput aOutput, ePhysicsControllerAxis aAxis) {
    mOutputType = aOutput;
    mOutputAxis = aAxis;
  }
  ePhysicsControllerOutput GetOutputType() const { return mOutputType; }
  ePhysicsControllerAxis GetOutputAxis() const { return mOutputAxis; }
  void SetEndType(ePhysicsControllerEnd aEnd) { mEndType = aEnd; }
  ePhysicsControllerEnd GetEndType() const { return mEndType; }
  // Looked up by name only when this controller ends, so the next one may be added to the joint
  // later.
  void SetNextController(const tString& asName) { msNextController = asName; }
  const tString& GetNextController() const { return msNextController; }
  // Pausing keeps the active flag and the PID history, so the controller resumes where it stopped;
  // switching it off and on starts afresh.
  void SetPaused(bool abX) { mbPaused = abX; }
  bool GetPaused() const { return mbPaused; }
  void SetLogInfo(bool abX) { mbLogInfo = abX; }
  bool GetLogInfo() const { return mbLogInfo; }
  // The gains inside are overwritten from mfPidP, mfPidI and mfPidD whenever a PID output is
  // computed.
  const cPidControllerf& GetPidController() const { return mPidController; }

 private:
  tString msName;
  iPhysicsWorld* mpWorld;
  iPhysicsBody* mpBody = nullptr;
  iPhysicsJoint* mpJoint = nullptr;
  // With all gains at 0 a spring gives no output until they are set.
  float mfPidP = 0;
  float mfPidI = 0;
  float mfPidD = 0;
  float mfDestValue = 0;
  float mfMaxOutput = 0;
  bool mbMulMassWithOutput = false;
  ePhysicsControllerType mType = ePhysicsControllerType_Pid;
  ePhysicsControllerInput mInputType = ePhysicsControllerInput_LinearSpeed;
  ePhysicsControllerAxis mInputAxis = ePhysicsControllerAxis_X;
  ePhysicsControllerOutput mOutputType = ePhysicsControllerOutput_Force;
  ePhysicsControllerAxis mOutputAxis = ePhysicsControllerAxis_X;
  ePhysicsControllerEnd mEndType = ePhysicsControllerEnd_Null;
  // Needed by the end types that hand over; the joint logs a warning if a limit ends this
  // controller and the name isn't in its table.
  tString msNextController;
  cPidControllerf mPidController;
  bool mbActive = false;
  bool mbPaused = false;
  bool mbLogInfo = false;
};

}  // namespace vyke
