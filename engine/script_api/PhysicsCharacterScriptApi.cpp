// The character bodies of the physics module. A character body is no physics body to scripts:
// its current physics body is reached through GetCurrentBody.

#include "engine/physics/CharacterBody.h"
#include "engine/script_api/PhysicsScriptParts.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/scene/Camera.h"

namespace vyke {

namespace {

using C = iCharacterBody;

// The object comes last in the parameter list, as in each wrapper here that is registered with
// PhysicsMethodObj. The script declaration names only the parameters before it, here none.
tID CharacterID(iCharacterBody* apThis) { return apThis->GetID(); }

// The engine method reports the push-back vector through a pointer, while the script declaration
// has an out reference. This wrapper takes the address of that reference, so a call from a script
// cannot hand the engine a null pointer there.
bool CheckCharacterFits(const cVector3f& avPosition, bool abFeetPosition, int alSizeIdx, cVector3f& avOutPushBackVec,
                        iCharacterBody* apThis) {
  // The answer is the engine's own. The position, the feet flag and the size index go on untested,
  // so any limit on alSizeIdx is a matter for the engine method.
  return apThis->CheckCharacterFits(avPosition, abFeetPosition, alSizeIdx, &avOutPushBackVec);
}
// Same bridge as CheckCharacterFits, but with two results: the distance and the normal are both
// written through references whose addresses go to the engine.
bool CheckRayIntersection(const cVector3f& avStart, const cVector3f& avEnd, float& afOutDistance,
                          cVector3f& avOutNormalVec, iCharacterBody* apThis) {
  // The return value tells whether the ray hit. Nothing is written to the two results here, so on
  // a miss they hold whatever the engine method left in them.
  return apThis->CheckRayIntersection(avStart, avEnd, &afOutDistance, &avOutNormalVec);
}

// The per-direction values are arrays: a direction outside them is refused.
bool DirKnown(eCharDir aDir) {
  // A script can turn any integer into an enum value, so both ends are tested. eCharDir_LastEnum
  // is a count and no direction: if it were 2, then 0 and 1 would pass while -1 and 2 would be
  // refused.
  if (aDir >= 0 && aDir < eCharDir_LastEnum) return true;
  // The number is logged as an int because the format has %d and a bad value has no enum name to
  // print. The script is not stopped here; the caller learns of the refusal from the false below.
  Error(eLogLabel_Script, "A character body has no direction %d\n", static_cast<int>(aDir));
  return false;
}
// The engine setter is a template argument, not a run-time one, so each setter yields its own
// plain function whose address can be registered. A setter fits only if its signature is exactly
// (eCharDir, float), returns void and is not const; others fail to compile.
template <void (C::*tSet)(eCharDir, float)>
void SetPerDir(eCharDir aDir, float afX, iCharacterBody* apThis) {
  // A refused direction leaves the body as it was. The float is not looked at, so a range for it
  // has to be kept by the engine setter.
  if (DirKnown(aDir)) (apThis->*tSet)(aDir, afX);
}
// The reading twin of SetPerDir. It accepts const members only, so a getter that loses its const
// in the engine header stops compiling here.
template <float (C::*tGet)(eCharDir) const>
float GetPerDir(eCharDir aDir, iCharacterBody* apThis) {
  // A refused direction reads as 0.0f, which a script cannot tell from a stored zero; only the
  // logged line shows the difference. The test has to come before the call, since the engine would
  // use the direction as an array index.
  return DirKnown(aDir) ? (apThis->*tGet)(aDir) : 0.0f;
}
// Movement takes the same direction test as the stored values. With a direction outside the range
// the call ends after the logged line and no movement is passed on; afMul goes through as given.
void MoveChecked(eCharDir aDir, float afMul, iCharacterBody* apThis) {
  if (DirKnown(aDir)) apThis->Move(aDir, afMul);
}

// Vectors the engine keeps and the declarations hand out by value.
template <const cVector3f& (C::*tGet)() const>
cVector3f VectorCopy(iCharacterBody* apThis) {
  // The return type is a value, so the vector is copied out of the reference at this point. A
  // script that keeps the result does not see it change when the body later changes its own
  // vector.
  return (apThis->*tGet)();
}

// A smoothing count is how many past positions the body keeps and averages every frame: games
// keep a handful; a count past this is refused with a line, as it would grow the list each frame.
constexpr int kMaxScriptSmoothPositions = 1024;
// One wrapper per engine count setter, made the same way as SetPerDir. The limit sits here and not
// in the engine, so C++ code that calls the setter directly is not bound by it.
template <void (C::*tSet)(int)>
void SetSmoothCount(int alNum, iCharacterBody* apThis) {
  // Only counts above the limit are stopped: 1024 is passed on, 1025 is refused. There is no lower
  // bound in this wrapper, so small, zero and negative counts reach the engine setter unchanged.
  if (alNum > kMaxScriptSmoothPositions) {
    // The line names the body, so that the script author can find the call among many characters.
    // The name goes in through c_str because %s needs a char pointer and not a tString.
    Error(eLogLabel_Script, "iCharacterBody '%s': a smoothing count of %d is past %d; the call is refused\n",
          apThis->GetName().c_str(), alNum, kMaxScriptSmoothPositions);
    // Leaving here keeps the count the body had before. The value is not clamped to the limit, so
    // a getter called afterwards still gives the old number.
    return;
  }
  (apThis->*tSet)(alNum);
}

}  // namespace

// Adds the character body to the script engine: the type first, then its methods one by one. The
// declaration strings are read at run time, so the C++ compiler does not compare them with the
// functions beside them; a change to a parameter or return type has to be made in both places.
void RegisterCharacterBodyScriptApi() {
  // Has to come first. The method calls below do not name the type they belong to, so they rely on
  // this one having made it the type being registered.
  RegisterPhysicsEngineObject<C>("iCharacterBody");
  // PhysicsMethod binds a member function directly. It fits where the engine signature already
  // matches the declaration; the other cases go through a wrapper and PhysicsMethodObj.
  PhysicsMethod("const tString& GetName()", ScriptMethod(&C::GetName));
  PhysicsMethodObj("tID GetID()", ScriptFunction(&CharacterID));
  // The cast picks the member that takes one float and returns nothing. Where a name has
  // overloads, its address alone does not tell the compiler which one is meant.
  PhysicsMethod("void Update(float afTimeStep)", ScriptMethod(static_cast<void (C::*)(float)>(&C::Update)));
  PhysicsMethod("void SetForce(const cVector3f &in avForce)", ScriptMethod(&C::SetForce));
  PhysicsMethod("void AddForce(const cVector3f &in avForce)", ScriptMethod(&C::AddForce));
  PhysicsMethod("cVector3f GetForce()", ScriptMethod(&C::GetForce));
  // Registered through MoveChecked and not as &C::Move, so that a direction made from a stray
  // integer in a script is refused before the engine sees it.
  PhysicsMethodObj("void Move(eCharDir aDir, float afMul)", ScriptFunction(&MoveChecked));
  PhysicsMethod("void StopMovement()", ScriptMethod(&C::StopMovement));
  PhysicsMethod("int AddExtraSize(const cVector3f&in avSize)", ScriptMethod(&C::AddExtraSize));
  PhysicsMethod("void SetActiveSize(int alNum)", ScriptMethod(&C::SetActiveSize));
  PhysicsMethod("int GetActiveSize()", ScriptMethod(&C::GetActiveSize));
  // The declaration lists the parameters in the order of the wrapper, without the object. An out
  // parameter is a reference on the C++ side, which is why the wrapper and not the engine method
  // with its pointer is bound.
  PhysicsMethodObj("bool CheckCharacterFits(const cVector3f &in avPosition, bool abFeetPosition, int alSizeIdx, cVector3f &out avOutPushBackVec)",
                   ScriptFunction(&CheckCharacterFits));
  // Two out parameters, distance first and normal second. Swapping them in only one of the two
  // places would make the script engine pass the wrong kind of storage.
  PhysicsMethodObj("bool CheckRayIntersection(const cVector3f &in avStart, const cVector3f &in avEnd, float &out afOutDistance, cVector3f &out avOutNormalVec)",
                   ScriptFunction(&CheckRayIntersection));
  PhysicsMethod("void SetActive(bool abX)", ScriptMethod(&C::SetActive));
  PhysicsMethod("bool IsActive()", ScriptMethod(&C::IsActive));
  PhysicsMethod("float GetMass()", ScriptMethod(&C::GetMass));
  PhysicsMethod("void SetMass(float afMass)", ScriptMethod(&C::SetMass));
  PhysicsMethod("const cVector3f& GetSize()", ScriptMethod(&C::GetSize));
  // The @ marks a handle: the script gets the engine's own object and not a copy. The types named
  // in these strings must be known to the script engine by the time the line runs, or the
  // declaration cannot be parsed.
  PhysicsMethod("iCollideShape@ GetCurrentShape()", ScriptMethod(&C::GetCurrentShape));
  PhysicsMethod("iCollideShape@ GetShape(int alIdx)", ScriptMethod(&C::GetShape));
  PhysicsMethod("iPhysicsBody@ GetCurrentBody()", ScriptMethod(&C::GetCurrentBody));
  PhysicsMethod("void SetCollideCharacter(bool abX)", ScriptMethod(&C::SetCollideCharacter));
  PhysicsMethod("bool GetCollideCharacter()", ScriptMethod(&C::GetCollideCharacter));
  PhysicsMethod("void SetTestCollision(bool abX)", ScriptMethod(&C::SetTestCollision));
  PhysicsMethod("bool GetTestCollision()", ScriptMethod(&C::GetTestCollision));
  PhysicsMethod("void SetPhysicsBodyActive(bool abX)", ScriptMethod(&C::SetPhysicsBodyActive));
  PhysicsMethod("bool GetPhysicsBodyActive()", ScriptMethod(&C::GetPhysicsBodyActive));
  // From here the per-direction values come in six pairs of setter and getter, each bound through
  // SetPerDir or GetPerDir. For direction -1, SetMoveSpeed(-1, 3) logs a line and stores nothing,
  // and GetMoveSpeed(-1) logs a line and gives 0. A new per-direction value should be added in the
  // same way, as a direct binding would skip the test.
  PhysicsMethodObj("void SetMaxPositiveMoveSpeed(eCharDir aDir, float afX)", ScriptFunction(&SetPerDir<&C::SetMaxPositiveMoveSpeed>));
  PhysicsMethodObj("float GetMaxPositiveMoveSpeed(eCharDir aDir)", ScriptFunction(&GetPerDir<&C::GetMaxPositiveMoveSpeed>));
  PhysicsMethodObj("void SetMaxNegativeMoveSpeed(eCharDir aDir, float afX)", ScriptFunction(&SetPerDir<&C::SetMaxNegativeMoveSpeed>));
  PhysicsMethodObj("float GetMaxNegativeMoveSpeed(eCharDir aDir)", ScriptFunction(&GetPerDir<&C::GetMaxNegativeMoveSpeed>));
  PhysicsMethodObj("void SetMoveSpeed(eCharDir aDir, float afX)", ScriptFunction(&SetPerDir<&C::SetMoveSpeed>));
  PhysicsMethodObj("float GetMoveSpeed(eCharDir aDir)", ScriptFunction(&GetPerDir<&C::GetMoveSpeed>));
  PhysicsMethodObj("void SetMoveAcc(eCharDir aDir, float afX)", ScriptFunction(&SetPerDir<&C::SetMoveAcc>));
  PhysicsMethodObj("float GetMoveAcc(eCharDir aDir)", ScriptFunction(&GetPerDir<&C::GetMoveAcc>));
  PhysicsMethodObj("void SetMoveDeacc(eCharDir aDir, float afX)", ScriptFunction(&SetPerDir<&C::SetMoveDeacc>));
  PhysicsMethodObj("float GetMoveDeacc(eCharDir aDir)", ScriptFunction(&GetPerDir<&C::GetMoveDeacc>));
  PhysicsMethodObj("void SetMoveOppositeDirAccMul(eCharDir aDir, float afX)", ScriptFunction(&SetPerDir<&C::SetMoveOppositeDirAccMul>));
  PhysicsMethodObj("float GetMoveOppositeDirAccMul(eCharDir aDir)", ScriptFunction(&GetPerDir<&C::GetMoveOppositeDirAccMul>));
  // One flag for the whole body and not one per direction, so there is no index to test and the
  // member is bound directly.
  PhysicsMethod("void SetDeaccelerateMoveSpeedInAir(bool abX)", ScriptMethod(&C::SetDeaccelerateMoveSpeedInAir));
  PhysicsMethod("bool GetDeaccelerateMoveSpeedInAir()", ScriptMethod(&C::GetDeaccelerateMoveSpeedInAir));
  PhysicsMethod("cVector3f GetVelocity(float afFrameTime)", ScriptMethod(&C::GetVelocity));
  // The declaration gives abSmooth no default, so a script has to state it in each call.
  // SetFeetPosition below follows the same rule.
  PhysicsMethod("void SetPosition(const cVector3f&in avPos, bool abSmooth)", ScriptMethod(&C::SetPosition));
  // Handed out as a const reference, unlike the getters that go through VectorCopy. A script can
  // read through it but not write, so moving the body takes SetPosition.
  PhysicsMethod("const cVector3f& GetPosition()", ScriptMethod(&C::GetPosition));
  PhysicsMethod("const cVector3f& GetLastPosition()", ScriptMethod(&C::GetLastPosition));
  PhysicsMethod("void SetFeetPosition(const cVector3f&in avPos, bool abSmooth)", ScriptMethod(&C::SetFeetPosition));
  PhysicsMethod("cVector3f GetFeetPosition()", ScriptMethod(&C::GetFeetPosition));
  PhysicsMethod("void SetYaw(float afX)", ScriptMethod(&C::SetYaw));
  PhysicsMethod("void AddYaw(float afX)", ScriptMethod(&C::AddYaw));
  PhysicsMethod("float GetYaw()", ScriptMethod(&C::GetYaw));
  PhysicsMethod("void SetPitch(float afX)", ScriptMethod(&C::SetPitch));
  PhysicsMethod("void AddPitch(float afX)", ScriptMethod(&C::AddPitch));
  PhysicsMethod("float GetPitch()", ScriptMethod(&C::GetPitch));
  PhysicsMethod("void SetRoll(float afX)", ScriptMethod(&C::SetRoll));
  PhysicsMethod("void AddRoll(float afX)", ScriptMethod(&C::AddRoll));
  PhysicsMethod("float GetRoll()", ScriptMethod(&C::GetRoll));
  PhysicsMethod("const cVector3f& GetForward()", ScriptMethod(&C::GetForward));
  PhysicsMethod("const cVector3f& GetRight()", ScriptMethod(&C::GetRight));
  PhysicsMethod("const cVector3f& GetUp()", ScriptMethod(&C::GetUp));
  PhysicsMethod("const cMatrixf& GetMoveMatrix()", ScriptMethod(&C::GetMoveMatrix));
  PhysicsMethod("void SetGravityActive(bool abX)", ScriptMethod(&C::SetGravityActive));
  PhysicsMethod("bool GravityIsActive()", ScriptMethod(&C::GravityIsActive));
  PhysicsMethod("void SetMaxGravitySpeed(float afX)", ScriptMethod(&C::SetMaxGravitySpeed));
  PhysicsMethod("float GetMaxGravitySpeed()", ScriptMethod(&C::GetMaxGravitySpeed));
  PhysicsMethod("bool GetCustomGravityActive()", ScriptMethod(&C::GetCustomGravityActive));
  PhysicsMethod("void SetCustomGravityActive(bool abX)", ScriptMethod(&C::SetCustomGravityActive));
  PhysicsMethod("void SetCustomGravity(const cVector3f&in avCustomGravity)", ScriptMethod(&C::SetCustomGravity));
  // The engine returns a const reference here while the script is promised a value. The
  // declaration and the bound function must agree on this, so VectorCopy makes the copy instead of
  // the member being bound directly.
  PhysicsMethodObj("cVector3f GetCustomGravity()", ScriptFunction(&VectorCopy<&C::GetCustomGravity>));
  PhysicsMethod("void AddForceVelocity(const cVector3f&in avVel)", ScriptMethod(&C::AddForceVelocity));
  PhysicsMethod("void SetForceVelocity(const cVector3f&in avVel)", ScriptMethod(&C::SetForceVelocity));
  PhysicsMethodObj("cVector3f GetForceVelocity()", ScriptFunction(&VectorCopy<&C::GetForceVelocity>));
  PhysicsMethod("bool IsOnGround()", ScriptMethod(&C::IsOnGround));
  PhysicsMethod("void SetMaxOnGroundCount(int alX)", ScriptMethod(&C::SetMaxOnGroundCount));
  PhysicsMethod("int GetMaxOnGroundCount()", ScriptMethod(&C::GetMaxOnGroundCount));
  PhysicsMethod("void SetCollideFlags(uint alX)", ScriptMethod(&C::SetCollideFlags));
  // The one declaration in this list that ends in const, which lets a script call it through a
  // read-only handle to the body. The other getters need a handle that is not const.
  PhysicsMethod("uint GetCollideFlags() const", ScriptMethod(&C::GetCollideFlags));
  PhysicsMethod("void SetGroundFriction(float afX)", ScriptMethod(&C::SetGroundFriction));
  PhysicsMethod("float GetGroundFriction()", ScriptMethod(&C::GetGroundFriction));
  PhysicsMethod("void SetAirFriction(float afX)", ScriptMethod(&C::SetAirFriction));
  PhysicsMethod("float GetAirFriction()", ScriptMethod(&C::GetAirFriction));
  PhysicsMethod("void SetDisableDiagSpeedBoost(bool abX)", ScriptMethod(&C::SetDisableDiagSpeedBoost));
  PhysicsMethod("bool GetDisableDiagSpeedBoost()", ScriptMethod(&C::GetDisableDiagSpeedBoost));
  PhysicsMethod("bool GetMovedLastUpdate()", ScriptMethod(&C::GetMovedLastUpdate));
  PhysicsMethod("void SetMaxPushMass(float afX)", ScriptMethod(&C::SetMaxPushMass));
  PhysicsMethod("void SetMaxPushForce(float afX)", ScriptMethod(&C::SetMaxPushForce));
  PhysicsMethod("void SetPushImpulse(float afX)", ScriptMethod(&C::SetPushImpulse));
  PhysicsMethod("float GetMaxPushMass()", ScriptMethod(&C::GetMaxPushMass));
  PhysicsMethod("float GetMaxPushForce()", ScriptMethod(&C::GetMaxPushForce));
  PhysicsMethod("float GetPushImpulse()", ScriptMethod(&C::GetPushImpulse));
  PhysicsMethod("bool GetPushIn2D()", ScriptMethod(&C::GetPushIn2D));
  PhysicsMethod("void SetPushIn2D(bool abX)", ScriptMethod(&C::SetPushIn2D));
  PhysicsMethod("void SetCharacterMaxPushMass(float afX)", ScriptMethod(&C::SetCharacterMaxPushMass));
  PhysicsMethod("void SetCharacterPushForce(float afX)", ScriptMethod(&C::SetCharacterPushForce));
  PhysicsMethod("float GetCharacterMaxPushMass()", ScriptMethod(&C::GetCharacterMaxPushMass));
  PhysicsMethod("float GetCharacterPushForce()", ScriptMethod(&C::GetCharacterPushForce));
  PhysicsMethod("bool GetCharacterPushIn2D()", ScriptMethod(&C::GetCharacterPushIn2D));
  PhysicsMethod("void SetCharacterPushIn2D(bool abX)", ScriptMethod(&C::SetCharacterPushIn2D));
  PhysicsMethod("void SetConstantContactForceMul(float afX)", ScriptMethod(&C::SetConstantContactForceMul));
  PhysicsMethod("float GetConstantContactForceMul()", ScriptMethod(&C::GetConstantContactForceMul));
  PhysicsMethod("void SetVelocityContactForceMul(float afX)", ScriptMethod(&C::SetVelocityContactForceMul));
  PhysicsMethod("float GetVelocityContactForceMul()", ScriptMethod(&C::GetVelocityContactForceMul));
  PhysicsMethod("void SetMaxContactForcePerMassUnit(float afX)", ScriptMethod(&C::SetMaxContactForcePerMassUnit));
  PhysicsMethod("float GetMaxContactForcePerMassUnit()", ScriptMethod(&C::GetMaxContactForcePerMassUnit));
  PhysicsMethod("void SetMaxNoSlideSlopeAngle(float afAngle)", ScriptMethod(&C::SetMaxNoSlideSlopeAngle));
  PhysicsMethod("float GetMaxNoSlideSlopeAngle()", ScriptMethod(&C::GetMaxNoSlideSlopeAngle));
  PhysicsMethod("void SetStickToSlope(bool abX)", ScriptMethod(&C::SetStickToSlope));
  PhysicsMethod("bool GetStickToSlope()", ScriptMethod(&C::GetStickToSlope));
  PhysicsMethod("float GetMaxStepSize()", ScriptMethod(&C::GetMaxStepSize));
  PhysicsMethod("void SetMaxStepSize(float afSize)", ScriptMethod(&C::SetMaxStepSize));
  PhysicsMethod("float GetMaxStepSizeInAir()", ScriptMethod(&C::GetMaxStepSizeInAir));
  PhysicsMethod("void SetMaxStepSizeInAir(float afSize)", ScriptMethod(&C::SetMaxStepSizeInAir));
  PhysicsMethod("void SetStepClimbSpeed(float afX)", ScriptMethod(&C::SetStepClimbSpeed));
  PhysicsMethod("float GetStepClimbSpeed()", ScriptMethod(&C::GetStepClimbSpeed));
  PhysicsMethod("void SetAccurateClimbing(bool abX)", ScriptMethod(&C::SetAccurateClimbing));
  PhysicsMethod("bool GetAccurateClimbing()", ScriptMethod(&C::GetAccurateClimbing));
  PhysicsMethod("void SetClimbForwardMul(float afX)", ScriptMethod(&C::SetClimbForwardMul));
  PhysicsMethod("float GetClimbForwardMul()", ScriptMethod(&C::GetClimbForwardMul));
  PhysicsMethod("void SetClimbHeightAdd(float afX)", ScriptMethod(&C::SetClimbHeightAdd));
  PhysicsMethod("float GetClimbHeightAdd()", ScriptMethod(&C::GetClimbHeightAdd));
  PhysicsMethod("bool IsClimbing()", ScriptMethod(&C::IsClimbing));
  PhysicsMethod("void ResetClimbing()", ScriptMethod(&C::ResetClimbing));
  PhysicsMethod("void SetGroundAngleMin(float afX)", ScriptMethod(&C::SetGroundAngleMin));
  PhysicsMethod("float GetGroundAngleMin()", ScriptMethod(&C::GetGroundAngleMin));
  PhysicsMethod("const cVector3f& GetLastGroundNormal()", ScriptMethod(&C::GetLastGroundNormal));
  PhysicsMethod("void SetRotateYawWhenGravityAttached(bool abX)", ScriptMethod(&C::SetRotateYawWhenGravityAttached));
  PhysicsMethod("bool GetRotateYawWhenGravityAttached()", ScriptMethod(&C::GetRotateYawWhenGravityAttached));
  PhysicsMethod("iPhysicsBody@ GetGravityAttachedBody()", ScriptMethod(&C::GetGravityAttachedBody));
  PhysicsMethod("iPhysicsMaterial@ GetGravityCollideMaterial()", ScriptMethod(&C::GetGravityCollideMaterial));
  // The camera handle arrives as a pointer and goes straight to the engine method; no test for a
  // null handle is made in between. SetEntity is bound in the same way.
  PhysicsMethod("void SetCamera(cCamera@ apCam)", ScriptMethod(&C::SetCamera));
  PhysicsMethod("cCamera@ GetCamera()", ScriptMethod(&C::GetCamera));
  PhysicsMethod("void SetCameraPosAdd(const cVector3f &in avAdd)", ScriptMethod(&C::SetCameraPosAdd));
  // A copy, for the same reason as GetCustomGravity: a reference in the engine, a value in the
  // declaration.
  PhysicsMethodObj("cVector3f GetCameraPosAdd()", ScriptFunction(&VectorCopy<&C::GetCameraPosAdd>));
  // Capped by SetSmoothCount, whereas the getter below is bound directly because reading needs no
  // limit. After a script asks for 5000, the getter still returns the count from before that call.
  PhysicsMethodObj("void SetCameraSmoothPosNum(int alNum)", ScriptFunction(&SetSmoothCount<&C::SetCameraSmoothPosNum>));
  PhysicsMethod("int GetCameraSmoothPosNum()", ScriptMethod(&C::GetCameraSmoothPosNum));
  PhysicsMethod("void SetUpdateCameraYaw(bool abX)", ScriptMethod(&C::SetUpdateCameraYaw));
  PhysicsMethod("bool GetUpdateCameraYaw()", ScriptMethod(&C::GetUpdateCameraYaw));
  PhysicsMethod("void SetUpdateCameraVelocity(bool abX)", ScriptMethod(&C::SetUpdateCameraVelocity));
  PhysicsMethod("bool GetUpdateCameraVelocity()", ScriptMethod(&C::GetUpdateCameraVelocity));
  PhysicsMethod("void SetCameraUseSmoothing(bool abX)", ScriptMethod(&C::SetCameraUseSmoothing));
  PhysicsMethod("bool GetCameraUseSmoothing()", ScriptMethod(&C::GetCameraUseSmoothing));
  PhysicsMethod("void SetCameraUpdateActive(bool abX)", ScriptMethod(&C::SetCameraUpdateActive));
  PhysicsMethod("bool GetCameraUpdateActive()", ScriptMethod(&C::GetCameraUpdateActive));
  PhysicsMethod("void SetEntity(iEntity3D@ apEntity)", ScriptMethod(&C::SetEntity));
  PhysicsMethod("iEntity3D@ GetEntity()", ScriptMethod(&C::GetEntity));
  PhysicsMethod("void SetEntityPitchAmount(float afX)", ScriptMethod(&C::SetEntityPitchAmount));
  PhysicsMethod("float GetEntityPitchAmount()", ScriptMethod(&C::GetEntityPitchAmount));
  // Both offsets are passed in by const reference and read back as const references, so a script
  // changes an offset by setting a whole matrix and not by editing the one it reads.
  PhysicsMethod("void SetEntityOffset(const cMatrixf &in a_mtxOffset)", ScriptMethod(&C::SetEntityOffset));
  PhysicsMethod("const cMatrixf & GetEntityOffset()", ScriptMethod(&C::GetEntityOffset));
  PhysicsMethod("void SetEntityPostOffset(const cMatrixf &in a_mtxOffset)", ScriptMethod(&C::SetEntityPostOffset));
  PhysicsMethod("const cMatrixf & GetEntityPostOffset()", ScriptMethod(&C::GetEntityPostOffset));
  // The entity count has its own instantiation of the wrapper, and with it the same limit as the
  // camera count. The limit holds for each count by itself, not for their sum.
  PhysicsMethodObj("void SetEntitySmoothPosNum(int alNum)", ScriptFunction(&SetSmoothCount<&C::SetEntitySmoothPosNum>));
  PhysicsMethod("int GetEntitySmoothPosNum()", ScriptMethod(&C::GetEntitySmoothPosNum));
  PhysicsMethod("void SetEntityUseSmoothing(bool abX)", ScriptMethod(&C::SetEntityUseSmoothing));
  PhysicsMethod("bool GetEntityUseSmoothing()", ScriptMethod(&C::GetEntityUseSmoothing));
  PhysicsMethod("void SetUseEntitySmoothYPos(bool abX)", ScriptMethod(&C::SetUseEntitySmoothYPos));
  // The third capped count. Any further setter for a number of kept positions should go through
  // SetSmoothCount too, or a script could set it without limit.
  PhysicsMethodObj("void SetEntitySmoothYPosNum(int alX)", ScriptFunction(&SetSmoothCount<&C::SetEntitySmoothYPosNum>));
  PhysicsMethod("bool GetUseEntitySmoothYPos()", ScriptMethod(&C::GetUseEntitySmoothYPos));
  PhysicsMethod("int GetEntitySmoothYPosNum()", ScriptMethod(&C::GetEntitySmoothYPosNum));
}

}  // namespace vyke
