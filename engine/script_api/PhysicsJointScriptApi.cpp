// The joints of the physics module: the common block each joint type repeats, the casts of the
// three kinds and their limits.

#include "engine/physics/PhysicsJoint.h"
#include "engine/script_api/PhysicsScriptParts.h"
#include "engine/physics/PhysicsBody.h"

namespace vyke {

namespace {

// Takes the base type, so the same function serves the base joint and the three kinds when the
// common block is registered for each of them.
tID JointID(iPhysicsJoint* apThis) { return apThis->GetID(); }
// The body lets go of the joint too, so that neither keeps the other past its end.
void JointRemoveBody(iPhysicsBody* apBody, iPhysicsJoint* apThis) {
  // Does nothing, and logs nothing, for a null handle or for a body that is neither parent nor
  // child of this joint. Without the second test, a stray body would be told to drop a joint it is
  // not part of.
  if (apBody == nullptr || (apThis->GetParentBody() != apBody && apThis->GetChildBody() != apBody)) return;
  // The membership test has to be done before this call, because it asks the joint for its bodies
  // and this call takes one of them away.
  apThis->RemoveBody(apBody);
  apBody->RemoveJoint(apThis);
}
// Passes on exactly the two arguments that the script declaration has. SetMaxLimitSound does the
// same for the other end of the range.
void SetMinLimitSound(const tString& asSound, float afMinSpeed, iPhysicsJoint* apThis) {
  apThis->SetMinLimitSound(asSound, afMinSpeed);
}
void SetMaxLimitSound(const tString& asSound, float afMinSpeed, iPhysicsJoint* apThis) {
  apThis->SetMaxLimitSound(asSound, afMinSpeed);
}

// The 35 declarations of every joint type, bound through the type being registered.
template <class J>
void RegisterJointBlock() {
  // ViaDerived is given J because the address of an inherited member has the base class in its
  // type, even when written through the derived class. The type being registered must therefore be
  // named explicitly.
  PhysicsMethod("const tString& GetName()", ViaDerived<J>(&iPhysicsJoint::GetName));
  PhysicsMethodObj("tID GetID()", ScriptFunction(&JointID));
  // The plus turns the lambda, which captures nothing, into a plain function pointer that
  // ScriptFunction can take like the named functions. The script receives only the mlCheck part of
  // the ID, as an int.
  PhysicsMethodObj("int GetUniqueID()", ScriptFunction(+[](iPhysicsJoint* apThis) {
                     return static_cast<int>(apThis->GetID().mlCheck);
                   }));
  PhysicsMethod("iPhysicsBody@ GetParentBody()", ViaDerived<J>(&iPhysicsJoint::GetParentBody));
  PhysicsMethod("iPhysicsBody@ GetChildBody()", ViaDerived<J>(&iPhysicsJoint::GetChildBody));
  // Bound to the wrapper and not to the member, so that a script cannot detach only one side of
  // the link.
  PhysicsMethodObj("void RemoveBody(iPhysicsBody @apBody)", ScriptFunction(&JointRemoveBody));
  PhysicsMethod("const cVector3f& GetPivotPoint()", ViaDerived<J>(&iPhysicsJoint::GetPivotPoint));
  PhysicsMethod("const cVector3f& GetPinDir()", ViaDerived<J>(&iPhysicsJoint::GetPinDir));
  PhysicsMethod("ePhysicsJointType GetType()", ViaDerived<J>(&iPhysicsJoint::GetType));
  PhysicsMethod("void SetCollideBodies(bool abX)", ViaDerived<J>(&iPhysicsJoint::SetCollideBodies));
  PhysicsMethod("bool GetCollideBodies()", ViaDerived<J>(&iPhysicsJoint::GetCollideBodies));
  PhysicsMethod("void SetStiffness(float afX)", ViaDerived<J>(&iPhysicsJoint::SetStiffness));
  PhysicsMethod("float GetStiffness()", ViaDerived<J>(&iPhysicsJoint::GetStiffness));
  PhysicsMethod("cVector3f GetVelocity()", ViaDerived<J>(&iPhysicsJoint::GetVelocity));
  PhysicsMethod("cVector3f GetAngularVelocity()", ViaDerived<J>(&iPhysicsJoint::GetAngularVelocity));
  PhysicsMethod("float GetForceSize()", ViaDerived<J>(&iPhysicsJoint::GetForceSize));
  PhysicsMethod("float GetDistance()", ViaDerived<J>(&iPhysicsJoint::GetDistance));
  PhysicsMethod("float GetAngle()", ViaDerived<J>(&iPhysicsJoint::GetAngle));
  PhysicsMethod("void SetBreakable(bool abX)", ViaDerived<J>(&iPhysicsJoint::SetBreakable));
  PhysicsMethod("bool IsBreakable()", ViaDerived<J>(&iPhysicsJoint::IsBreakable));
  PhysicsMethod("void SetLimitAutoSleep(bool abX)", ViaDerived<J>(&iPhysicsJoint::SetLimitAutoSleep));
  PhysicsMethod("bool GetLimitAutoSleep()", ViaDerived<J>(&iPhysicsJoint::GetLimitAutoSleep));
  PhysicsMethod("void SetStickyMinLimit(bool abX)", ViaDerived<J>(&iPhysicsJoint::SetStickyMinLimit));
  PhysicsMethod("void SetStickyMaxLimit(bool abX)", ViaDerived<J>(&iPhysicsJoint::SetStickyMaxLimit));
  PhysicsMethod("bool GetStickyMinLimit()", ViaDerived<J>(&iPhysicsJoint::GetStickyMinLimit));
  PhysicsMethod("bool GetStickyMaxLimit()", ViaDerived<J>(&iPhysicsJoint::GetStickyMaxLimit));
  PhysicsMethod("void Break()", ViaDerived<J>(&iPhysicsJoint::Break));
  PhysicsMethod("bool IsBroken()", ViaDerived<J>(&iPhysicsJoint::IsBroken));
  PhysicsMethod("void SetMoveSound(tString&in asName)", ViaDerived<J>(&iPhysicsJoint::SetMoveSound));
  PhysicsMethod("void SetMoveSpeedType(ePhysicsJointSpeed aType)", ViaDerived<J>(&iPhysicsJoint::SetMoveSpeedType));
  PhysicsMethod("void SetMinMoveSpeed(float afX)", ViaDerived<J>(&iPhysicsJoint::SetMinMoveSpeed));
  PhysicsMethod("void SetAllowPositionReset(bool abX)", ViaDerived<J>(&iPhysicsJoint::SetAllowPositionReset));
  PhysicsMethod("bool GetAllowPositionReset()", ViaDerived<J>(&iPhysicsJoint::GetAllowPositionReset));
  PhysicsMethodObj("void SetMinLimitSound(const tString&in asSound, float afMinSpeed)", ScriptFunction(&SetMinLimitSound));
  PhysicsMethodObj("void SetMaxLimitSound(const tString&in asSound, float afMinSpeed)", ScriptFunction(&SetMaxLimitSound));
}

// Used for the three kinds but not for the base joint, which has no casts to itself. The type must
// be registered before its block, since the block does not name it to the script engine.
template <class J>
void RegisterJointKind(const char* apName) {
  RegisterPhysicsEngineObject<J>(apName);
  RegisterJointBlock<J>();
  // Both directions are registered together: from the base to J and from J to the base. The base
  // name must already be known at this point.
  RegisterCast("iPhysicsJoint", ScriptFunction(&PhysicsDownCast<J, iPhysicsJoint>),
               ScriptFunction(&PhysicsUpCast<J, iPhysicsJoint>));
}

}  // namespace

// The order matters throughout: the body type, the base joint, then each kind followed at once by
// its own limits. Limits moved below the next RegisterJointKind would be added to the wrong type.
void RegisterPhysicsJointScriptApi() {
  // Only the type name is registered here, with no methods. The common block uses iPhysicsBody@ in
  // its declarations, so the name has to exist before the first block is registered.
  RegisterType("iPhysicsBody", 0, eScriptObj_Ref, 0);
  RegisterPhysicsEngineObject<iPhysicsJoint>("iPhysicsJoint");
  RegisterJointBlock<iPhysicsJoint>();

  using H = iPhysicsJointHinge;
  RegisterJointKind<H>("iPhysicsJointHinge");
  // The limits go to the engine as given; nothing here checks that the minimum stays below the
  // maximum.
  PhysicsMethod("void SetMaxAngle(float afAngle)", ScriptMethod(&H::SetMaxAngle));
  PhysicsMethod("void SetMinAngle(float afAngle)", ScriptMethod(&H::SetMinAngle));
  PhysicsMethod("float GetMaxAngle()", ScriptMethod(&H::GetMaxAngle));
  PhysicsMethod("float GetMinAngle()", ScriptMethod(&H::GetMinAngle));

  using S = iPhysicsJointSlider;
  RegisterJointKind<S>("iPhysicsJointSlider");
  PhysicsMethod("void SetMaxDistance(float afX)", ScriptMethod(&S::SetMaxDistance));
  PhysicsMethod("void SetMinDistance(float afX)", ScriptMethod(&S::SetMinDistance));
  PhysicsMethod("float GetMaxDistance()", ScriptMethod(&S::GetMaxDistance));
  PhysicsMethod("float GetMinDistance()", ScriptMethod(&S::GetMinDistance));

  using B = iPhysicsJointBall;
  RegisterJointKind<B>("iPhysicsJointBall");
  // Both limits are set in one call. To change only the cone, a script passes the present twist
  // back in, as in SetConeLimits(x, GetMaxTwistAngle()).
  PhysicsMethod("void SetConeLimits(float afMaxConeAngle, float afMaxTwistAngle)", ScriptMethod(&B::SetConeLimits));
  PhysicsMethod("cVector3f GetAngles()", ScriptMethod(&B::GetAngles));
  PhysicsMethod("float GetMaxConeAngle()", ScriptMethod(&B::GetMaxConeAngle));
  PhysicsMethod("float GetMaxTwistAngle()", ScriptMethod(&B::GetMaxTwistAngle));
}

}  // namespace vyke
