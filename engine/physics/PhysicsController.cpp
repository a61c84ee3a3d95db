/*
 * Each step measures a quantity, compares it with the destination and turns the error into a force
 * or torque on the body. Update runs the chain: GetInputValue, ComputeOutput, the output limit,
 * then ApplyOutput. On reaching its destination a controller can hand over to another one of the
 * same joint, found by name.
 */
#include "engine/physics/PhysicsController.h"

#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Drops the translation, so the matrix turns directions between body and world axes without
// shifting them.
cMatrixf Rotation(const cMatrixf& a_mtxX) {
  cMatrixf mtx = a_mtxX;
  mtx.SetTranslation(cVector3f(0, 0, 0));
  return mtx;
}

}  // namespace

iPhysicsController::iPhysicsController(const tString& asName, iPhysicsWorld* apWorld)
    : msName(asName), mpWorld(apWorld) {
  mPidController.SetErrorNum(10);
}

void iPhysicsController::SetActive(bool abX) {
  // Repeating the current state must not wipe the PID history of a running controller.
  if (abX == mbActive) return;
  mPidController.Reset();
  mbActive = abX;
}

void iPhysicsController::Update(float afTimeStep) {
  if (!mbActive || mbPaused || mpBody == nullptr) return;
  const cVector3f vMeasured = GetInputValue(mInputType);
  const cVector3f vLocal =
      cMath::MatrixMul(cMath::MatrixInverse(Rotation(mpBody->GetLocalMatrix())), vMeasured);
  float fInput = 0;
  // An axis outside X to Z reads as 0, so the error is then the whole destination value.
  if (mInputAxis >= ePhysicsControllerAxis_X && mInputAxis <= ePhysicsControllerAxis_Z) fInput = vLocal[mInputAxis];
  const float fError = mfDestValue - fInput;
  float fOutput = ComputeOutput(fError, fInput, afTimeStep);
  if (mfMaxOutput > 0) {
    if (fOutput > 0) {
      if (fOutput >= mfMaxOutput) fOutput = mfMaxOutput;
    } else if (fOutput <= -mfMaxOutput) {
      fOutput = -mfMaxOutput;
    }
  }
  if (mbLogInfo)
    Log("%s | Input: %f Dest: %f Error: %f OutPut: %f\n", msName.c_str(), fInput, mfDestValue, fError, fOutput);
  ApplyOutput(mOutputType, mOutputAxis, fOutput);

  // Tests the value measured before this step's output, which has already been applied. Without a
  // joint there is nowhere to look up a successor, so the controller stays active.
  if (mEndType == ePhysicsControllerEnd_OnDest && mpJoint && std::fabs(fInput - mfDestValue) < 1e-4f) {
    mbActive = false;
    if (iPhysicsController* pNext = mpJoint->GetController(msNextController)) pNext->SetActive(true);
  }
}

cVector3f iPhysicsController::GetInputValue(ePhysicsControllerInput aInput) {
  switch (aInput) {
    case ePhysicsControllerInput_JointAngle:
      return mpJoint ? cVector3f(mpJoint->GetAngle()) : cVector3f(0, 0, 0);
    case ePhysicsControllerInput_JointDist:
      return mpJoint ? cVector3f(mpJoint->GetDistance()) : cVector3f(0, 0, 0);
    case ePhysicsControllerInput_LinearSpeed:
      return mpBody ? mpBody->GetLinearVelocity() : cVector3f(0, 0, 0);
    case ePhysicsControllerInput_AngularSpeed:
      return mpBody ? mpBody->GetAngularVelocity() : cVector3f(0, 0, 0);
    default:
      return cVector3f(0, 0, 0);
  }
}

float iPhysicsController::ComputeOutput(float afError, float afInput, float afTimeStep) {
  // Copied on every call, so gains changed through the setters work from the next step on.
  if (mType == ePhysicsControllerType_Pid) {
    mPidController.p = mfPidP;
    mPidController.i = mfPidI;
    mPidController.d = mfPidD;
    return mPidController.Output(afError, afTimeStep);
  }
  return afError * mfPidP - afInput * mfPidI;
}

void iPhysicsController::ApplyOutput(ePhysicsControllerOutput aOutput, ePhysicsControllerAxis aAxis,
                                     float afValue) {
  if (mpBody == nullptr) return;
  cVector3f vOut(0, 0, 0);
  if (aAxis >= ePhysicsControllerAxis_X && aAxis <= ePhysicsControllerAxis_Z) vOut[aAxis] = afValue;
  // Makes a force act as an acceleration, the same for light and heavy bodies.
  if (mbMulMassWithOutput) vOut *= mpBody->GetMass();
  vOut = cMath::MatrixMul(Rotation(mpBody->GetLocalMatrix()), vOut);
  if (aOutput == ePhysicsControllerOutput_Force)
    mpBody->AddForce(vOut);
  else if (aOutput == ePhysicsControllerOutput_Torque)
    mpBody->AddTorque(vOut);
}

}  // namespace vyke
