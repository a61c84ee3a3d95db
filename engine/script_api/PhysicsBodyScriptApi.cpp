// Collide shapes and physics bodies of the physics module. A body is an entity: its entity
// declarations are bound through the body class, so they act on the body's entity part.

#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/script_api/PhysicsScriptParts.h"
#include "engine/system/Math.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/physics/PhysicsJoint.h"

namespace vyke {

namespace {

// ---- iCollideShape ----
// A compound's part at the index, null outside its list; any other shape is its own part.
iCollideShape* SubShape(int alIdx, iCollideShape* apThis) {
  // The range test applies to compounds only. With three parts, indices 0 to 2 pass, while -1 and
  // 3 give null. For any other shape the index goes on to GetSubShape unchecked, so even index 5
  // is passed through.
  if (apThis->GetType() == eCollideShapeType_Compound && (alIdx < 0 || alIdx >= apThis->GetSubShapeNum())) {
    return nullptr;
  }
  return apThis->GetSubShape(alIdx);
}
// Hands out the address of the volume that the shape refers to, not a copy. The pointer is
// therefore only good for as long as that volume exists.
cBoundingVolume* ShapeBoundingVolume(iCollideShape* apThis) { return &apThis->GetBoundingVolume(); }

// ---- iPhysicsBody ----
tID BodyID(iPhysicsBody* apThis) { return apThis->GetID(); }
// With two joints, indices 0 and 1 return a joint, and -1 or 2 returns null without calling
// GetJoint. A body without joints gives null for every index.
iPhysicsJoint* BodyJoint(int alIdx, iPhysicsBody* apThis) {
  return alIdx >= 0 && alIdx < apThis->GetJointNum() ? apThis->GetJoint(alIdx) : nullptr;
}
// The joint lets go of the body too, so that neither keeps the other past its end.
void BodyRemoveJoint(iPhysicsJoint* apJoint, iPhysicsBody* apThis) {
  // Both calls below need a real joint, the second one because it is made on the joint itself, so
  // null ends the call before the body is touched.
  if (apJoint == nullptr) return;
  apThis->RemoveJoint(apJoint);
  apJoint->RemoveBody(apThis);
}
// The torque about the body's centre of mass of a force at a world point.
cVector3f TorqueFromForceAtPosition(const cVector3f& avForce, const cVector3f& avPos, iPhysicsBody* apThis) {
  // The centre of mass is held relative to the body, while avPos is a world position, so it is
  // moved into world space first. For an unrotated body at (10, 0, 0) with its centre at (0, 1, 0)
  // this gives (10, 1, 0).
  const cVector3f vCentre = cMath::MatrixMul(apThis->GetWorldMatrix(), apThis->GetMassCenter());
  // The arm from the centre to the point comes first in the product; swapping the two would
  // reverse the torque. With the centre at (10, 1, 0), the point (11, 1, 0) and the force (0, 5,
  // 0), the arm is (1, 0, 0) and the torque (0, 0, 5). A force acting at the centre itself gives
  // zero.
  return cMath::Vector3Cross(avPos - vCentre, avForce);
}
// The buoyancy values are fields of a structure inside the body, not methods, so scripts need
// these small functions to reach them. The setters store the value and do nothing else; in
// particular they do not switch buoyancy on, which has its own method, SetBuoyancyActive.
void SetBuoyancyDensity(float afX, iPhysicsBody* apThis) { apThis->mBuoyancy.mfDensity = afX; }
void SetBuoyancyLinearViscosity(float afX, iPhysicsBody* apThis) { apThis->mBuoyancy.mfLinearViscosity = afX; }
void SetBuoyancyAngularViscosity(float afX, iPhysicsBody* apThis) { apThis->mBuoyancy.mfAngularViscosity = afX; }
void SetBuoyancySurface(const cPlanef& aX, iPhysicsBody* apThis) { apThis->mBuoyancy.mSurface = aX; }
float GetBuoyancyDensity(iPhysicsBody* apThis) { return apThis->mBuoyancy.mfDensity; }
float GetBuoyancyLinearViscosity(iPhysicsBody* apThis) { return apThis->mBuoyancy.mfLinearViscosity; }
float GetBuoyancyAngularViscosity(iPhysicsBody* apThis) { return apThis->mBuoyancy.mfAngularViscosity; }
// Returns a copy of the plane. A script that edits it has to pass it to SetBuoyancySurface before
// the body sees the change.
cPlanef GetBuoyancySurface(iPhysicsBody* apThis) { return apThis->mBuoyancy.mSurface; }

// Turns an entity handle into a body handle by checking the entity's own type value, which is what
// makes the static_cast valid. Null is tested first, because GetEntityType is called on the
// object. A null handle and an entity of another type both give null, so a script has to test the
// result.
iPhysicsBody* EntityToBody(iEntity3D* apEntity) {
  return apEntity && apEntity->GetEntityType() == eEntityType_PhysicsBody ? static_cast<iPhysicsBody*>(apEntity)
                                                                           : nullptr;
}
// Every body is an entity, so this direction needs no check. The implicit conversion adjusts the
// address if necessary and keeps null as null.
iEntity3D* BodyToEntity(iPhysicsBody* apBody) { return apBody; }

// The functions listed here are members of base classes, while the script calls them on a body
// pointer. ViaDerived names the body class, so the call starts from a body and reaches its base
// part; binding the base member directly would assume that both share one address.
void RegisterEntityBlock() {
  using P = iPhysicsBody;
  using E = iEntity3D;
  PhysicsMethod("eEntityType GetEntityType()", ViaDerived<P>(&E::GetEntityType));
  // Goes through the BodyID wrapper, so it uses PhysicsMethodObj, the form for free functions that
  // take the body as their last parameter. Its neighbours use member pointers and PhysicsMethod.
  PhysicsMethodObj("tID GetID()", ScriptFunction(&BodyID));
  PhysicsMethod("int GetUniqueID()", ViaDerived<P>(&E::GetUniqueID));
  PhysicsMethod("void UpdateLogic(float afTimeStep)", ViaDerived<P>(&E::UpdateLogic));
  PhysicsMethod("const tString& GetName()const", ViaDerived<P>(&E::GetName));
  PhysicsMethod("void SetName(const tString&in asName)", ViaDerived<P>(&E::SetName));
  PhysicsMethod("bool HasParent()", ViaDerived<P>(&E::HasParent));
  PhysicsMethod("bool IsActive()const", ViaDerived<P>(&E::IsActive));
  PhysicsMethod("void SetActive(bool abActive)", ViaDerived<P>(&E::SetActive));
  PhysicsMethod("cVector3f GetLocalPosition()", ViaDerived<P>(&E::GetLocalPosition));
  // Declared as a reference that is not const, so a script works on the matrix the entity returns,
  // while the position getters declare a value and yield a copy.
  PhysicsMethod("cMatrixf& GetLocalMatrix()", ViaDerived<P>(&E::GetLocalMatrix));
  PhysicsMethod("cVector3f GetWorldPosition()", ViaDerived<P>(&E::GetWorldPosition));
  PhysicsMethod("cMatrixf& GetWorldMatrix()", ViaDerived<P>(&E::GetWorldMatrix));
  PhysicsMethod("void SetPosition(const cVector3f&in avPos)", ViaDerived<P>(&E::SetPosition));
  PhysicsMethod("void SetMatrix(const cMatrixf&in a_mtxTransform)", ViaDerived<P>(&E::SetMatrix));
  PhysicsMethod("void SetWorldPosition(const cVector3f&in avWorldPos)", ViaDerived<P>(&E::SetWorldPosition));
  PhysicsMethod("void SetWorldMatrix(const cMatrixf&in a_mtxWorldTransform)", ViaDerived<P>(&E::SetWorldMatrix));
  PhysicsMethod("int GetTransformUpdateCount()", ViaDerived<P>(&E::GetTransformUpdateCount));
  PhysicsMethod("cBoundingVolume@+ GetBoundingVolume()", ViaDerived<P>(&E::GetBoundingVolume));
  // These two belong to iScriptableBaseClass rather than to iEntity3D, but they are bound through
  // the body class in the same way.
  PhysicsMethod("bool GetScriptableIsSaved()", ViaDerived<P>(&iScriptableBaseClass::GetScriptableIsSaved));
  PhysicsMethod("void SetScriptableIsSaved(bool abX)", ViaDerived<P>(&iScriptableBaseClass::SetScriptableIsSaved));
  // The child methods take an iEntity3D handle. A script can also pass a body there, because
  // RegisterPhysicsBodyScriptApi registers the conversion from body to entity before this block
  // runs.
  PhysicsMethod("void AddChild(iEntity3D @apEntity)", ViaDerived<P>(&E::AddChild));
  PhysicsMethod("void RemoveChild(iEntity3D @apEntity)", ViaDerived<P>(&E::RemoveChild));
  PhysicsMethod("bool IsChild(iEntity3D @apEntity)", ViaDerived<P>(&E::IsChild));
  PhysicsMethod("iEntity3D @GetEntityParent()", ViaDerived<P>(&E::GetEntityParent));
  PhysicsMethod("cEntity3DIterator@ GetChildIterator()", ViaDerived<P>(&E::GetChildIterator));
}

// Covers what belongs to the body itself. Most rows bind a member function; PhysicsMethodObj marks
// those that go through one of the free functions above, either for a range or null test, a
// calculation, or access to a nested field.
void RegisterBodyBlock() {
  using P = iPhysicsBody;
  PhysicsMethod("iPhysicsMaterial@ GetMaterial()", ScriptMethod(&P::GetMaterial));
  PhysicsMethod("iCollideShape@ GetShape()", ScriptMethod(&P::GetShape));
  // Bound to BodyJoint rather than to the member function, so that a script index outside the list
  // yields null.
  PhysicsMethodObj("iPhysicsJoint@ GetJoint(int alIndex)", ScriptFunction(&BodyJoint));
  PhysicsMethod("int GetJointNum()", ScriptMethod(&P::GetJointNum));
  // The wrapper undoes the link on both sides; binding the member function directly would leave
  // the joint still referring to the body.
  PhysicsMethodObj("void RemoveJoint(iPhysicsJoint @apJoint)", ScriptFunction(&BodyRemoveJoint));

  PhysicsMethod("void SetLinearVelocity(const cVector3f &in avVel)", ScriptMethod(&P::SetLinearVelocity));
  PhysicsMethod("cVector3f GetLinearVelocity() const", ScriptMethod(&P::GetLinearVelocity));
  PhysicsMethod("void SetAngularVelocity(const cVector3f &in avVel)", ScriptMethod(&P::SetAngularVelocity));
  PhysicsMethod("cVector3f GetAngularVelocity() const", ScriptMethod(&P::GetAngularVelocity));
  PhysicsMethod("void SetLinearDamping(float afDamping)", ScriptMethod(&P::SetLinearDamping));
  PhysicsMethod("float GetLinearDamping() const", ScriptMethod(&P::GetLinearDamping));
  PhysicsMethod("void SetAngularDamping(float afDamping)", ScriptMethod(&P::SetAngularDamping));
  PhysicsMethod("float GetAngularDamping() const", ScriptMethod(&P::GetAngularDamping));
  PhysicsMethod("void SetMaxLinearSpeed(float afSpeed)", ScriptMethod(&P::SetMaxLinearSpeed));
  PhysicsMethod("float GetMaxLinearSpeed() const", ScriptMethod(&P::GetMaxLinearSpeed));
  PhysicsMethod("void SetMaxAngularSpeed(float afDamping)", ScriptMethod(&P::SetMaxAngularSpeed));
  PhysicsMethod("float GetMaxAngularSpeed() const", ScriptMethod(&P::GetMaxAngularSpeed));
  PhysicsMethod("cVector3f GetInertiaVector()", ScriptMethod(&P::GetInertiaVector));
  PhysicsMethod("cMatrixf GetInertiaMatrix()", ScriptMethod(&P::GetInertiaMatrix));

  PhysicsMethod("void SetNoGravityWhenUnderwater(bool abX)", ScriptMethod(&P::SetNoGravityWhenUnderwater));
  PhysicsMethod("bool GetNoGravityWhenUnderwater()", ScriptMethod(&P::GetNoGravityWhenUnderwater));
  PhysicsMethod("void SetIsUnderwater(bool abX)", ScriptMethod(&P::SetIsUnderwater));
  PhysicsMethod("bool GetIsUnderwater()", ScriptMethod(&P::GetIsUnderwater));
  PhysicsMethod("cVector3f GetVelocityAtPosition(const cVector3f&in avPos)", ScriptMethod(&P::GetVelocityAtPosition));
  // Only calculates: the body's motion is not changed, and a script that wants the effect has to
  // apply the torque itself through AddTorque.
  PhysicsMethodObj("cVector3f GetTorqueFromForceAtPosition(const cVector3f&in avForce, const cVector3f&in avPos)",
                   ScriptFunction(&TorqueFromForceAtPosition));

  PhysicsMethod("void  SetMass(float afMass)", ScriptMethod(&P::SetMass));
  PhysicsMethod("float GetMass() const", ScriptMethod(&P::GetMass));
  // Moving the centre of mass also changes what GetTorqueFromForceAtPosition returns, since that
  // function reads the centre anew on every call.
  PhysicsMethod("void  SetMassCenter(const cVector3f&in avCentre)", ScriptMethod(&P::SetMassCenter));
  PhysicsMethod("cVector3f GetMassCenter() const", ScriptMethod(&P::GetMassCenter));
  PhysicsMethod("void  SetMassMulApplied(float afMul)", ScriptMethod(&P::SetMassMulApplied));
  PhysicsMethod("float GetMassMulApplied()", ScriptMethod(&P::GetMassMulApplied));

  PhysicsMethod("void AddForce(const cVector3f &in avForce)", ScriptMethod(&P::AddForce));
  PhysicsMethod("void AddForceAtPosition(const cVector3f &in avForce, const cVector3f &in avPos)",
                ScriptMethod(&P::AddForceAtPosition));
  PhysicsMethod("void AddTorque(const cVector3f &in avTorque)", ScriptMethod(&P::AddTorque));
  PhysicsMethod("void AddImpulse(const cVector3f &in avImpulse)", ScriptMethod(&P::AddImpulse));
  PhysicsMethod("void AddImpulseAtPosition(const cVector3f &in avImpulse, const cVector3f &in avPos)",
                ScriptMethod(&P::AddImpulseAtPosition));

  PhysicsMethod("void Freeze()", ScriptMethod(&P::Freeze));
  PhysicsMethod("bool GetFrozen()", ScriptMethod(&P::GetFrozen));
  PhysicsMethod("void Enable()", ScriptMethod(&P::Enable));
  PhysicsMethod("bool GetEnabled() const", ScriptMethod(&P::GetEnabled));
  PhysicsMethod("void SetAutoDisable(bool abEnabled)", ScriptMethod(&P::SetAutoDisable));
  PhysicsMethod("bool GetAutoDisable() const", ScriptMethod(&P::GetAutoDisable));
  PhysicsMethod("void SetAutoDisableLinearThreshold(float afThresold)", ScriptMethod(&P::SetAutoDisableLinearThreshold));
  PhysicsMethod("float GetAutoDisableLinearThreshold() const", ScriptMethod(&P::GetAutoDisableLinearThreshold));
  PhysicsMethod("void SetAutoDisableAngularThreshold(float afThresold)",
                ScriptMethod(&P::SetAutoDisableAngularThreshold));
  PhysicsMethod("float GetAutoDisableAngularThreshold() const", ScriptMethod(&P::GetAutoDisableAngularThreshold));
  PhysicsMethod("void SetAutoDisableNumSteps(int alNum)", ScriptMethod(&P::SetAutoDisableNumSteps));
  PhysicsMethod("int GetAutoDisableNumSteps() const", ScriptMethod(&P::GetAutoDisableNumSteps));
  PhysicsMethod("void SetContinuousCollision(bool abOn)", ScriptMethod(&P::SetContinuousCollision));
  PhysicsMethod("bool GetContinuousCollision()", ScriptMethod(&P::GetContinuousCollision));
  PhysicsMethod("void SetGravity(bool abEnabled)", ScriptMethod(&P::SetGravity));
  PhysicsMethod("bool GetGravity() const", ScriptMethod(&P::GetGravity));
  // Names iLowLevelGraphics and cColor, neither of which is registered in this block, so both must
  // be known to the script library beforehand.
  PhysicsMethod("void RenderDebugGeometry(iLowLevelGraphics@ apLowLevel,const cColor &in aColor)",
                ScriptMethod(&P::RenderDebugGeometry));

  PhysicsMethod("void StaticLinearMove(const cVector3f&in avVelocity)", ScriptMethod(&P::StaticLinearMove));
  PhysicsMethod("void StaticAngularMove(const cVector3f&in avVelocity)", ScriptMethod(&P::StaticAngularMove));

  PhysicsMethod("void SetBlocksSound(bool abX)", ScriptMethod(&P::SetBlocksSound));
  PhysicsMethod("bool GetBlocksSound()", ScriptMethod(&P::GetBlocksSound));
  PhysicsMethod("void SetBlocksLight(bool abX)", ScriptMethod(&P::SetBlocksLight));
  PhysicsMethod("bool GetBlocksLight()", ScriptMethod(&P::GetBlocksLight));
  PhysicsMethod("void SetUseSurfaceEffects(bool abX)", ScriptMethod(&P::SetUseSurfaceEffects));
  PhysicsMethod("bool GetUseSurfaceEffects()", ScriptMethod(&P::GetUseSurfaceEffects));
  PhysicsMethod("void SetCollide(bool abX)", ScriptMethod(&P::SetCollide));
  PhysicsMethod("bool GetCollide()const", ScriptMethod(&P::GetCollide));
  PhysicsMethod("bool IsCharacter()const", ScriptMethod(&P::IsCharacter));
  PhysicsMethod("void SetCollideCharacter(bool abX)", ScriptMethod(&P::SetCollideCharacter));
  PhysicsMethod("bool GetCollideCharacter()const", ScriptMethod(&P::GetCollideCharacter));
  // The return type is only a name at this point, registered at the start of
  // RegisterPhysicsBodyScriptApi so that this declaration can refer to it.
  PhysicsMethod("iCharacterBody@ GetCharacterBody()", ScriptMethod(&P::GetCharacterBody));
  PhysicsMethod("void SetPushStrength(int alX)", ScriptMethod(&P::SetPushStrength));
  PhysicsMethod("int GetPushStrength()", ScriptMethod(&P::GetPushStrength));
  PhysicsMethod("void SetCollideFlags(uint alX)", ScriptMethod(&P::SetCollideFlags));
  PhysicsMethod("uint GetCollideFlags() const", ScriptMethod(&P::GetCollideFlags));
  PhysicsMethod("bool IsRagDoll()const", ScriptMethod(&P::IsRagDoll));
  PhysicsMethod("void SetCollideRagDoll(bool abX)", ScriptMethod(&P::SetCollideRagDoll));
  PhysicsMethod("bool GetCollideRagDoll()const", ScriptMethod(&P::GetCollideRagDoll));
  PhysicsMethod("void SetVolatile(bool abX)", ScriptMethod(&P::SetVolatile));
  PhysicsMethod("bool IsVolatile()const", ScriptMethod(&P::IsVolatile));
  PhysicsMethod("void SetPushedByCharacterGravity(bool abX)", ScriptMethod(&P::SetPushedByCharacterGravity));
  PhysicsMethod("bool GetPushedByCharacterGravity()const", ScriptMethod(&P::GetPushedByCharacterGravity));

  // Buoyancy is exposed in two ways: the active state and the density multiplier through methods
  // of the body, and the density, both viscosities and the surface through the free functions that
  // access mBuoyancy.
  PhysicsMethod("void SetBuoyancyActive(bool abX)", ScriptMethod(&P::SetBuoyancyActive));
  PhysicsMethodObj("void SetBuoyancyDensity(float afX)", ScriptFunction(&SetBuoyancyDensity));
  PhysicsMethodObj("void SetBuoyancyLinearViscosity(float afX)", ScriptFunction(&SetBuoyancyLinearViscosity));
  PhysicsMethodObj("void SetBuoyancyAngularViscosity(float afX)", ScriptFunction(&SetBuoyancyAngularViscosity));
  // The plane's values are copied into the body, so later changes to the script's own plane have
  // no effect on it. The declaration relies on cPlanef from the math types.
  PhysicsMethodObj("void SetBuoyancySurface(const cPlanef &in aP)", ScriptFunction(&SetBuoyancySurface));
  PhysicsMethod("bool GetBuoyancyActive()", ScriptMethod(&P::GetBuoyancyActive));
  PhysicsMethodObj("float GetBuoyancyDensity()", ScriptFunction(&GetBuoyancyDensity));
  PhysicsMethodObj("float GetBuoyancyLinearViscosity()", ScriptFunction(&GetBuoyancyLinearViscosity));
  PhysicsMethodObj("float GetBuoyancyAngularViscosity()", ScriptFunction(&GetBuoyancyAngularViscosity));
  PhysicsMethodObj("cPlanef GetBuoyancySurface()", ScriptFunction(&GetBuoyancySurface));
  PhysicsMethod("float GetBuoyancyDensityMul()", ScriptMethod(&P::GetBuoyancyDensityMul));
  PhysicsMethod("void SetBuoyancyDensityMul(float afX)", ScriptMethod(&P::SetBuoyancyDensityMul));

  PhysicsMethod("void SetGravityCanAttachCharacter(bool abX)", ScriptMethod(&P::SetGravityCanAttachCharacter));
  PhysicsMethod("void SetGravityAttachmentRotation(bool abX)", ScriptMethod(&P::SetGravityAttachmentRotation));
  PhysicsMethod("void SetGravityAttachmentVelocity(bool abX)", ScriptMethod(&P::SetGravityAttachmentVelocity));
  // eVelocityAxes is not registered here, so the enumeration has to exist for scripts before this
  // row and its getter below are declared.
  PhysicsMethod("void SetGravityAttachmentVelocityAxes(eVelocityAxes aAxes)",
                ScriptMethod(&P::SetGravityAttachmentVelocityAxes));
  PhysicsMethod("bool GetGravityCanAttachCharacter()", ScriptMethod(&P::GetGravityCanAttachCharacter));
  PhysicsMethod("bool GetGravityAttachmentRotation()", ScriptMethod(&P::GetGravityAttachmentRotation));
  PhysicsMethod("bool GetGravityAttachmentVelocity()", ScriptMethod(&P::GetGravityAttachmentVelocity));
  PhysicsMethod("eVelocityAxes GetGravityAttachmentVelocityAxes()", ScriptMethod(&P::GetGravityAttachmentVelocityAxes));
}

}  // namespace

// Gives methods to a type that RegisterMeshScriptApi registers by name only. The type is
// registered first because the rows after it name no owner.
void RegisterCollideShapeScriptApi() {
  using S = iCollideShape;
  RegisterPhysicsEngineObject<S>("iCollideShape");
  // Uses the SubShape wrapper for its range test. A script can loop from 0 to GetSubShapeNum() -
  // 1, and a compound answers null for an index past the end.
  PhysicsMethodObj("iCollideShape@ GetSubShape(int alIdx)", ScriptFunction(&SubShape));
  PhysicsMethod("int GetSubShapeNum()", ScriptMethod(&S::GetSubShapeNum));
  PhysicsMethod("const cVector3f& GetSize()", ScriptMethod(&S::GetSize));
  PhysicsMethod("float GetHeight()", ScriptMethod(&S::GetHeight));
  PhysicsMethod("float GetWidth()", ScriptMethod(&S::GetWidth));
  PhysicsMethod("float GetDepth()", ScriptMethod(&S::GetDepth));
  PhysicsMethod("const cMatrixf& GetOffset()", ScriptMethod(&S::GetOffset));
  PhysicsMethod("eCollideShapeType GetType()", ScriptMethod(&S::GetType));
  PhysicsMethod("float GetVolume()", ScriptMethod(&S::GetVolume));
  // The + after the handle leaves the counting of the returned handle to the script library, as
  // ShapeBoundingVolume only returns an address and counts nothing.
  PhysicsMethodObj("cBoundingVolume@+ GetBoundingVolume()", ScriptFunction(&ShapeBoundingVolume));
  PhysicsMethod("cVector3f GetHeightMapOffset()", ScriptMethod(&S::GetHeightMapOffset));
}

// The body's name has to be registered before its two blocks of methods, and the entity block may
// rely on the cast, which is why that comes before both.
void RegisterPhysicsBodyScriptApi() {
  // Placed ahead of iPhysicsBody for two reasons: GetCharacterBody needs the name, and registering
  // another type after the body would make the following rows apply to that type instead.
  RegisterType("iCharacterBody", 0, eScriptObj_Ref, 0);
  RegisterPhysicsEngineObject<iPhysicsBody>("iPhysicsBody");
  // The first function goes from entity to body and can yield null, the second from body to entity
  // and succeeds for every body. Swapping them would pass each function a pointer of the wrong
  // type.
  RegisterCast("iEntity3D", ScriptFunction(&EntityToBody), ScriptFunction(&BodyToEntity));
  RegisterEntityBlock();
  RegisterBodyBlock();
}

}  // namespace vyke
