// Verlet particles, their containers, ropes and cloth of the physics module. Ropes and cloth
// repeat the container's declarations, bound through their own class.

#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/VerletParticle.h"
#include "engine/script_api/PhysicsScriptParts.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/physics/PhysicsBody.h"

namespace vyke {

namespace {

using tLength3 = void (iVerletParticleContainer::*)(cVerletParticle*, cVerletParticle*, float);
using tLength4 = void (iVerletParticleContainer::*)(cVerletParticle*, cVerletParticle*, float, float);
using tLength5 = void (iVerletParticleContainer::*)(cVerletParticle*, cVerletParticle*, float, float, float);

// Declares the container's script methods on the type registered just before the call, since no
// PhysicsMethod line names a type. C is the class the script object really is, and ViaDerived<C>
// binds each container method through it. Rope and cloth therefore share this one list, and a
// method added here appears on all three types. Each declaration string must match its native
// method in argument order, types and return form, because the string is plain text that the C++
// compiler can't check against the method.
template <class C>
void RegisterContainerBlock() {
  using V = iVerletParticleContainer;
  PhysicsMethod("const tString& GetName()", ViaDerived<C>(&V::GetName));
  PhysicsMethod("int GetUniqueID()", ViaDerived<C>(&V::GetUniqueID));
  PhysicsMethod("void SetActive(bool abX)", ViaDerived<C>(&V::SetActive));
  PhysicsMethod("bool GetActive()", ViaDerived<C>(&V::GetActive));
  PhysicsMethod("void RemoveAttachedBody(iPhysicsBody @apBody, bool abRemoveContainerFromBody)",
                ViaDerived<C>(&V::RemoveAttachedBody));
  PhysicsMethod("void SetGravityForce(const cVector3f&in avX)", ViaDerived<C>(&V::SetGravityForce));
  PhysicsMethod("const cVector3f& GetGravityForce()", ViaDerived<C>(&V::GetGravityForce));
  PhysicsMethod("void SetDamping(float afX)", ViaDerived<C>(&V::SetDamping));
  PhysicsMethod("float GetDamping()", ViaDerived<C>(&V::GetDamping));
  PhysicsMethod("void SetParticleRadius(float afX)", ViaDerived<C>(&V::SetParticleRadius));
  PhysicsMethod("float GetParticleRadius()", ViaDerived<C>(&V::GetParticleRadius));
  PhysicsMethod("void SetSlideAmount(float afX)", ViaDerived<C>(&V::SetSlideAmount));
  PhysicsMethod("float GetSlideAmount()", ViaDerived<C>(&V::GetSlideAmount));
  PhysicsMethod("void SetCollide(bool abX)", ViaDerived<C>(&V::SetCollide));
  PhysicsMethod("bool GetCollide()", ViaDerived<C>(&V::GetCollide));
  PhysicsMethod("void SetSleeping(bool abX)", ViaDerived<C>(&V::SetSleeping));
  PhysicsMethod("int GetParticleNum()", ViaDerived<C>(&V::GetParticleNum));
  // Null outside the particles.
  PhysicsMethod("cVerletParticle@ GetParticle(int alIdx)", ViaDerived<C>(&V::GetParticle));
  PhysicsMethod("int GetUpdateCount() const", ViaDerived<C>(&V::GetUpdateCount));
  PhysicsMethod("void IncUpdateCount()", ViaDerived<C>(&V::IncUpdateCount));
  // UpdateLengthConstraint is overloaded, so its bare address names three functions and the
  // template can't deduce which is meant. The cast to tLength3 picks the one with a single float.
  PhysicsMethod("void UpdateLengthConstraint(cVerletParticle@ apP1, cVerletParticle@ apP2, float afLength)",
                ViaDerived<C>(static_cast<tLength3>(&V::UpdateLengthConstraint)));
  // Two floats select tLength4. The script chooses between the overloads by argument count: three,
  // four or five in all.
  PhysicsMethod(
      "void UpdateLengthConstraint(cVerletParticle@ apP1, cVerletParticle@ apP2, float afLength, float afStiffness)",
      ViaDerived<C>(static_cast<tLength4>(&V::UpdateLengthConstraint)));
  // Five arguments give a range instead of one length. The last float is still the stiffness, so
  // the fourth argument means stiffness in the shorter form and maximum length here.
  PhysicsMethod("void UpdateLengthConstraint(cVerletParticle@ apP1, cVerletParticle@ apP2, float afMinLength, float "
                "afMaxLength, float afStiffness)",
                ViaDerived<C>(static_cast<tLength5>(&V::UpdateLengthConstraint)));
  // This name has a single native method, so its address needs no cast.
  PhysicsMethod("void UpdateLengthConstraintStretch(cVerletParticle@ apP1, cVerletParticle@ apP2, float afLength, "
                "float afStiffness)",
                ViaDerived<C>(&V::UpdateLengthConstraintStretch));
  PhysicsMethod("void UpdateParticleCollisionConstraint(cVerletParticle@ apPart, const cVector3f &in avPrevPos, float "
                "afRadius)",
                ViaDerived<C>(&V::UpdateParticleCollisionConstraint));
}

// Registers the particle type and its methods. RegisterVerletScriptApi runs this first, because
// the container, rope and cloth declarations all use cVerletParticle handles. These methods belong
// to the class itself, so plain ScriptMethod is enough and ViaDerived isn't needed.
void RegisterParticle() {
  using P = cVerletParticle;
  RegisterPhysicsEngineObject<P>("cVerletParticle");
  // In Verlet integration the speed is the gap between the current and the previous position, so
  // abSetPrevPos decides whether a move also changes the speed. Going from 1.0 to 1.5 while the
  // previous position stays at 1.0 reads as 0.5 of motion per step; moving both reads as none.
  PhysicsMethod("void SetPosition(const cVector3f&in avPos, bool abSetPrevPos)", ScriptMethod(&P::SetPosition));
  PhysicsMethod("void AddPosition(const cVector3f&in avAdd, bool abSetPrevPos)", ScriptMethod(&P::AddPosition));
  PhysicsMethod("const cVector3f& GetPosition() const", ScriptMethod(&P::GetPosition));
  PhysicsMethod("void SetPrevPosition(const cVector3f&in avPos)", ScriptMethod(&P::SetPrevPosition));
  PhysicsMethod("const cVector3f& GetPrevPosition() const", ScriptMethod(&P::GetPrevPosition));
  PhysicsMethod("void SetSmoothPosition(const cVector3f&in avPos)", ScriptMethod(&P::SetSmoothPosition));
  PhysicsMethod("const cVector3f& GetSmoothPosition() const", ScriptMethod(&P::GetSmoothPosition));
  PhysicsMethod("void AddForce(const cVector3f&in avForce)", ScriptMethod(&P::AddForce));
  // The value is one over the mass: a mass of 2 is passed as 0.5. By the usual convention 0 stands
  // for a mass that constraints can't move.
  PhysicsMethod("void SetInvMass(float afInvMass)", ScriptMethod(&P::SetInvMass));
  PhysicsMethod("float GetInvMass() const", ScriptMethod(&P::GetInvMass));
}

// Registers the rope in a fixed order: the type, its casts, the shared container methods, then its
// own. The type has to come first because the calls after it apply to the type registered last.
void RegisterRope() {
  using R = iPhysicsRope;
  RegisterPhysicsEngineObject<R>("iPhysicsRope");
  // Two conversions, one for each direction between rope and container handles. The container type
  // must already be registered, since it is named here.
  RegisterCast("iVerletParticleContainer", ScriptFunction(&PhysicsDownCast<R, iVerletParticleContainer>),
               ScriptFunction(&PhysicsUpCast<R, iVerletParticleContainer>));
  // Repeats the container's declarations on the rope, so a script can call GetDamping or
  // GetParticle on a rope handle without casting it first.
  RegisterContainerBlock<R>();
  // A rope ends up with two separate switches: SetActive from the container block and this one,
  // each calling its own native setter. Changing one in a script is not a call to the other.
  PhysicsMethod("void SetPhysicsActive(bool abX)", ScriptMethod(&R::SetPhysicsActive));
  PhysicsMethod("bool GetPhysicsActive()", ScriptMethod(&R::GetPhysicsActive));
  PhysicsMethod("void SetMotorActive(bool abX)", ScriptMethod(&R::SetMotorActive));
  PhysicsMethod("bool GetMotorActive()", ScriptMethod(&R::GetMotorActive));
  PhysicsMethod("void SetMotorWantedLength(float afX)", ScriptMethod(&R::SetMotorWantedLength));
  PhysicsMethod("void SetMotorSpeedMul(float afX)", ScriptMethod(&R::SetMotorSpeedMul));
  PhysicsMethod("void SetMotorMaxSpeed(float afX)", ScriptMethod(&R::SetMotorMaxSpeed));
  PhysicsMethod("void SetMotorMinSpeed(float afX)", ScriptMethod(&R::SetMotorMinSpeed));
  PhysicsMethod("float GetMotorWantedLength()", ScriptMethod(&R::GetMotorWantedLength));
  PhysicsMethod("float GetMotorSpeedMul()", ScriptMethod(&R::GetMotorSpeedMul));
  PhysicsMethod("float GetMotorMaxSpeed()", ScriptMethod(&R::GetMotorMaxSpeed));
  PhysicsMethod("float GetMotorMinSpeed()", ScriptMethod(&R::GetMotorMinSpeed));
  PhysicsMethod("void SetMotorSound(const tString&in asSound)", ScriptMethod(&R::SetMotorSound));
  PhysicsMethod("void SetMotorSoundStartSpeed(float afX)", ScriptMethod(&R::SetMotorSoundStartSpeed));
  PhysicsMethod("void SetMotorSoundStopSpeed(float afX)", ScriptMethod(&R::SetMotorSoundStopSpeed));
  PhysicsMethod("const tString& GetMotorSound()", ScriptMethod(&R::GetMotorSound));
  PhysicsMethod("float GetMotorSoundStartSpeed()", ScriptMethod(&R::GetMotorSoundStartSpeed));
  PhysicsMethod("float GetMotorSoundStopSpeed()", ScriptMethod(&R::GetMotorSoundStopSpeed));
  PhysicsMethod("void SetAutoMoveActive(bool abX)", ScriptMethod(&R::SetAutoMoveActive));
  PhysicsMethod("void SetAutoMoveAcc(float afX)", ScriptMethod(&R::SetAutoMoveAcc));
  PhysicsMethod("void SetAutoMoveMaxSpeed(float afX)", ScriptMethod(&R::SetAutoMoveMaxSpeed));
  PhysicsMethod("void SetAutoMoveSpeed(float afX)", ScriptMethod(&R::SetAutoMoveSpeed));
  PhysicsMethod("bool GetAutoMoveActive()", ScriptMethod(&R::GetAutoMoveActive));
  PhysicsMethod("float GetAutoMoveAcc()", ScriptMethod(&R::GetAutoMoveAcc));
  PhysicsMethod("float GetAutoMoveMaxSpeed()", ScriptMethod(&R::GetAutoMoveMaxSpeed));
  PhysicsMethod("float GetAutoMoveSpeed()", ScriptMethod(&R::GetAutoMoveSpeed));
  // The end particles can be fetched but not replaced; scripts change them through the particle's
  // own methods or by attaching bodies.
  PhysicsMethod("cVerletParticle@ GetStartParticle()", ScriptMethod(&R::GetStartParticle));
  PhysicsMethod("cVerletParticle@ GetEndParticle()", ScriptMethod(&R::GetEndParticle));
  PhysicsMethod("void SetAttachedStartBody(iPhysicsBody @apBody)", ScriptMethod(&R::SetAttachedStartBody));
  PhysicsMethod("void SetAttachedEndBody(iPhysicsBody @apBody)", ScriptMethod(&R::SetAttachedEndBody));
  PhysicsMethod("iPhysicsBody@ GetAttachedStartBody()", ScriptMethod(&R::GetAttachedStartBody));
  PhysicsMethod("iPhysicsBody@ GetAttachedEndBody()", ScriptMethod(&R::GetAttachedEndBody));
  PhysicsMethod("void SetTotalLength(float afX)", ScriptMethod(&R::SetTotalLength));
  PhysicsMethod("float GetTotalLength()", ScriptMethod(&R::GetTotalLength));
  PhysicsMethod("void SetMinTotalLength(float afX)", ScriptMethod(&R::SetMinTotalLength));
  PhysicsMethod("void SetMaxTotalLength(float afX)", ScriptMethod(&R::SetMaxTotalLength));
  PhysicsMethod("float GetMinTotalLength()", ScriptMethod(&R::GetMinTotalLength));
  PhysicsMethod("float GetMaxTotalLength()", ScriptMethod(&R::GetMaxTotalLength));
  PhysicsMethod("void SetSegmentLength(float afX)", ScriptMethod(&R::SetSegmentLength));
  PhysicsMethod("float GetSegmentLength()", ScriptMethod(&R::GetSegmentLength));
  // Unlike the segment length above, the first segment's length has a getter only, so scripts can
  // read it but not set it.
  PhysicsMethod("float GetFirstSegmentLength()", ScriptMethod(&R::GetFirstSegmentLength));
  PhysicsMethod("void SetMaxIterations(int alX)", ScriptMethod(&R::SetMaxIterations));
  PhysicsMethod("int GetMaxIterations()", ScriptMethod(&R::GetMaxIterations));
  PhysicsMethod("void SetStrength(float afX)", ScriptMethod(&R::SetStrength));
  PhysicsMethod("float GetStrength()", ScriptMethod(&R::GetStrength));
  PhysicsMethod("void SetStiffness(float afX)", ScriptMethod(&R::SetStiffness));
  PhysicsMethod("float GetStiffness()", ScriptMethod(&R::GetStiffness));
  PhysicsMethod("void SetCollideAttachments(bool abX)", ScriptMethod(&R::SetCollideAttachments));
  PhysicsMethod("bool GetCollideAttachments()", ScriptMethod(&R::GetCollideAttachments));
  PhysicsMethod("void UpdateConstraints()", ScriptMethod(&R::UpdateConstraints));
  PhysicsMethod("void RenderDebug(iLowLevelGraphics@ apLowLevel)", ScriptMethod(&R::RenderDebug));
}

// Script calls bound with PhysicsMethodObj reach a free function that takes the script's arguments
// in declared order and the object last. That is why apThis closes the parameter list in every
// wrapper here; moving it would shift all the arguments.
void ApplyForceToParticles(const cVector3f& avForce, cVerletParticle* apBase, const cVector3f& avOffset,
                           iPhysicsCloth* apThis) {
  apThis->ApplyForceToParticles(avForce, apBase, avOffset);
}
// Both vectors come by value because the script declaration passes them by value; the two
// signatures have to stay in step.
void AttachToLine(cVector3f avStart, cVector3f avEnd, int alRow, int alColumnStride, bool abFixedPositions,
                  iPhysicsCloth* apThis) {
  apThis->AttachToLine(avStart, avEnd, alRow, alColumnStride, abFixedPositions);
}
// Returns a copy, as the declaration says, whatever form the native getter's result has. The
// script's value then doesn't change when the cloth does.
cVector2f ClothSize(iPhysicsCloth* apThis) { return apThis->GetClothSize(); }
cVector3f WindForce(iPhysicsCloth* apThis) { return apThis->GetWindForce(); }
// The const in the script declaration only limits the script's side; the vector is still passed by
// value, as here.
void SetWindForce(cVector3f avWindForce, iPhysicsCloth* apThis) { apThis->SetWindForce(avWindForce); }

// Follows the same order as RegisterRope: type, casts, container methods, then the cloth's own.
// The cloth's own methods go through free functions, so they use PhysicsMethodObj rather than
// PhysicsMethod.
void RegisterCloth() {
  using C = iPhysicsCloth;
  RegisterPhysicsEngineObject<C>("iPhysicsCloth");
  RegisterCast("iVerletParticleContainer", ScriptFunction(&PhysicsDownCast<C, iVerletParticleContainer>),
               ScriptFunction(&PhysicsUpCast<C, iVerletParticleContainer>));
  RegisterContainerBlock<C>();
  // The default for avOffset lives in the script declaration alone. A script call with two
  // arguments still reaches the wrapper with all three filled in, followed by the cloth.
  PhysicsMethodObj("void ApplyForceToParticles(const cVector3f &in avForce, cVerletParticle@ apBaseParticle, const "
                   "cVector3f &in avOffset = 0)",
                   ScriptFunction(&ApplyForceToParticles));
  // As above, the default is the declaration's: leaving out abFixedPositions passes false.
  PhysicsMethodObj("void AttachToLine(cVector3f avStart, cVector3f avEnd, int alRow, int alColumnStride, bool "
                   "abFixedPositions = false)",
                   ScriptFunction(&AttachToLine));
  PhysicsMethodObj("cVector2f GetClothSize()", ScriptFunction(&ClothSize));
  PhysicsMethodObj("cVector3f GetWindForce()", ScriptFunction(&WindForce));
  PhysicsMethodObj("void SetWindForce(const cVector3f avWindForce)", ScriptFunction(&SetWindForce));
}

}  // namespace

// The order of these calls matters. Particles come first because the container methods take and
// return them, and the container type comes before rope and cloth because their casts name it.
// Each type's methods follow its registration directly, so no other type may be registered in
// between.
void RegisterVerletScriptApi() {
  RegisterParticle();
  RegisterPhysicsEngineObject<iVerletParticleContainer>("iVerletParticleContainer");
  // Here C is the container itself, so the methods are bound through the class that declares them.
  RegisterContainerBlock<iVerletParticleContainer>();
  RegisterRope();
  RegisterCloth();
}

}  // namespace vyke
