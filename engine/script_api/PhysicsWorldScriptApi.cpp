// The physics world of the physics module and the collide data its shape tests fill.

#include <algorithm>
#include <vector>

#include "engine/physics/CharacterBody.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/PhysicsScriptParts.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/physics/PhysicsController.h"
#include "engine/graphics/VertexBuffer.h"

namespace vyke {

namespace {

// ---- cCollidePoint and cCollideData ----
template <class M>
int PointOffset(M cCollidePoint::*apMember) {
  // The offset is measured on a real object instead of a null pointer, because forming a member's
  // address needs an object that exists. The static is built on the first call for each member
  // type and is only used for its addresses, so its values don't matter.
  static const cCollidePoint kObject;
  // Casting both addresses to char pointers makes the difference a count of bytes. A member that
  // starts 16 bytes into the object gives 16, which is the form RegisterProperty expects.
  return static_cast<int>(reinterpret_cast<const char*>(&(kObject.*apMember)) -
                          reinterpret_cast<const char*>(&kObject));
}
// The cast goes through the object's real class, and the return then converts to the base. That
// second step adjusts the address if the base doesn't sit at the start of the object; a cast
// straight from void* to the base would skip the adjustment.
iScriptableBaseClass* PointBase(void* apObject) { return static_cast<cCollidePoint*>(apObject); }
// Same two steps for collide data. Each getter must be registered on its own type, since void*
// carries nothing that would reveal a mix-up.
iScriptableBaseClass* DataBase(void* apObject) { return static_cast<cCollideData*>(apObject); }
// The new object goes to the script as a raw pointer. Nothing here deletes it; its lifetime is
// governed by the AddRef and Release registered for the type.
cCollideData* NewCollideData() { return new cCollideData(); }

// An index outside the points gives a shared point of zeros, which no test writes; scripts
// can't change it through the const reference.
const cCollidePoint& CollidePoint(int alIdx, cCollideData* apThis) {
  // The lambda runs once, on the first call, and C++ makes that initialisation safe when several
  // threads arrive together. The point is never deleted, so a reference handed to a script stays
  // valid for the rest of the run.
  static const cCollidePoint* kEmpty = [] {
    auto* pPoint = new cCollidePoint();
    pPoint->mvPoint = cVector3f(0, 0, 0);
    pPoint->mvNormal = cVector3f(0, 0, 0);
    return pPoint;
  }();
  // The size is cast to int so that the comparison is signed; against an unsigned size a negative
  // index would turn into a huge number. With 4 stored points, 0 to 3 pass, while -1 and 4 give
  // the shared point. An empty list gives it for every index.
  if (alIdx < 0 || alIdx >= static_cast<int>(apThis->mvContactPoints.size())) return *kEmpty;
  return apThis->GetPoint(alIdx);
}
void SetMaxSize(int alSize, cCollideData* apThis) { apThis->SetMaxSize(alSize); }

// ---- iPhysicsWorld: shape constructors ----
iCollideShape* BoxShape(const cVector3f& avSize, cMatrixf& a_mtxOffset, iPhysicsWorld* apThis) {
  // The world takes the offset as a pointer, and the wrapper always has a matrix to point at. A
  // script that wants no offset therefore passes an identity matrix. The sphere, cylinder and
  // capsule wrappers work the same way.
  return apThis->CreateBoxShape(avSize, &a_mtxOffset);
}
// The largest of the radii: the sphere holds the ellipsoid that was asked for.
iCollideShape* SphereShape(const cVector3f& avRadii, cMatrixf& a_mtxOffset, iPhysicsWorld* apThis) {
  // Radii of (0.5, 2, 1) give a sphere of radius 2, which reaches past the ellipsoid along x and
  // z. Scripts that pass unequal radii get a larger shape, not a stretched one.
  return apThis->CreateSphereShape(std::max({avRadii.x, avRadii.y, avRadii.z}), &a_mtxOffset);
}
iCollideShape* CylinderShape(float afRadius, float afHeight, cMatrixf& a_mtxOffset, iPhysicsWorld* apThis) {
  return apThis->CreateCylinderShape(afRadius, afHeight, &a_mtxOffset);
}
iCollideShape* CapsuleShape(float afRadius, float afHeight, cMatrixf& a_mtxOffset, iPhysicsWorld* apThis) {
  return apThis->CreateCapsuleShape(afRadius, afHeight, &a_mtxOffset);
}
// A script array arrives as an opaque pointer, and its contents can only be reached through the
// functions from GetScriptArrayFuncs. The handles are copied into a std::vector because that is
// what the world's method takes.
iCollideShape* CompoundShape(void* apShapes, iPhysicsWorld* apThis) {
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // Without an array, or before the array functions are set, the script gets a null handle. Only
  // the two functions used below are checked.
  if (apShapes == nullptr || !funcs.mpGetSize || !funcs.mpAt) return nullptr;
  std::vector<iCollideShape*> vShapes(funcs.mpGetSize(apShapes));
  for (size_t i = 0; i < vShapes.size(); ++i) {
    // mpAt gives the address of the slot, not the handle in it. The slot holds an iCollideShape*,
    // hence the cast to a pointer to a pointer and the single dereference.
    vShapes[i] = *static_cast<iCollideShape**>(funcs.mpAt(apShapes, static_cast<uint32_t>(i)));
  }
  return apThis->CreateCompundShape(vShapes);
}

// ---- Lookups by name and id; null when nothing matches ----
iPhysicsJoint* JointByName(const tString& asName, iPhysicsWorld* apThis) { return apThis->GetJoint(asName); }
// The handle is only passed on and not dereferenced in this wrapper; the world is the one that
// answers.
bool JointExists(iPhysicsJoint* apJoint, iPhysicsWorld* apThis) { return apThis->JointExists(apJoint); }
iPhysicsBody* BodyByName(const tString& asName, iPhysicsWorld* apThis) { return apThis->GetBody(asName); }
iPhysicsRope* RopeByName(const tString& asName, iPhysicsWorld* apThis) { return apThis->GetRope(asName); }
iPhysicsRope* RopeByUniqueID(int alID, iPhysicsWorld* apThis) { return apThis->GetRopeFromUniqueID(alID); }
iPhysicsCloth* ClothByName(const tString& asName, iPhysicsWorld* apThis) { return apThis->GetCloth(asName); }
iPhysicsCloth* ClothByUniqueID(int alID, iPhysicsWorld* apThis) { return apThis->GetClothFromUniqueID(alID); }

// The bodies found replace the array's handles, in the world's order.
void BodiesInAABB(const cVector3f& avMin, const cVector3f& avMax, void* apBodies, iPhysicsWorld* apThis) {
  // The array functions stand between the world's std::vector and the script's array, as in
  // CompoundShape but in the other direction. This wrapper writes the array, so it needs mpResize
  // and mpAt rather than mpGetSize.
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // Leaving here keeps the script's array as it was, so after this path its old handles are still
  // in it.
  if (apBodies == nullptr || !funcs.mpResize || !funcs.mpAt) return;
  // The bodies are gathered in a local vector first, because the array's new size isn't known
  // until the search is done.
  std::vector<iPhysicsBody*> vBodies;
  apThis->GetBodiesInAABB(avMin, avMax, vBodies);
  // The resize has to come before the writes, so that mpAt has a slot for every index. An array of
  // 5 handles with 2 bodies found ends with 2, and with none found it ends empty.
  funcs.mpResize(apBodies, static_cast<uint32_t>(vBodies.size()));
  for (size_t i = 0; i < vBodies.size(); ++i) {
    *static_cast<iPhysicsBody**>(funcs.mpAt(apBodies, static_cast<uint32_t>(i))) = vBodies[i];
  }
}

void FadeoutAllLoopSounds(float afFadeSpeed, iPhysicsWorld* apThis) { apThis->FadeoutAllLoopSounds(afFadeSpeed); }

bool CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                         const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints,
                         bool abCorrectNormalDirection, int alThreadID, iPhysicsWorld* apThis) {
  // A missing shape counts as no collision. The return comes before aCollideData is passed on, so
  // it still holds whatever it held before; scripts should look at the result before reading
  // points.
  if (apShapeA == nullptr || apShapeB == nullptr) return false;
  return apThis->CheckShapeCollision(apShapeA, a_mtxA, apShapeB, a_mtxB, aCollideData, alMaxPoints,
                                     abCorrectNormalDirection, alThreadID);
}
float CastRayOnShape(iCollideShape* apShape, const cMatrixf& a_mtxTransform, const cVector3f& avOrigin,
                     const cVector3f& avEnd, cVector3f& avOutNormal, bool abLocalRayPositions, iPhysicsWorld* apThis) {
  // With no shape the world isn't asked and avOutNormal isn't written, so the normal means
  // something only after a cast on a real shape.
  if (apShape == nullptr) return 2;
  return apThis->CastRayOnShape(apShape, a_mtxTransform, avOrigin, avEnd, &avOutNormal, abLocalRayPositions);
}
// The digit in the name is the number of script arguments. The push vector comes first, as in the
// script declaration, and is an output.
bool ShapeWorldCollision7(cVector3f& avPushVector, iCollideShape* apShape, const cMatrixf& a_mtxTransform,
                          iPhysicsBody* apSkipBody, bool abSkipStatic, bool abIsCharacter, bool abCollideCharacter,
                          iPhysicsWorld* apThis) {
  // Cleared before the null check, so a call without a shape gives a zero push and the world's
  // test starts from zero as well.
  avPushVector = cVector3f(0, 0, 0);
  if (apShape == nullptr) return false;
  // The world's method has more parameters than the script sees. The nullptr sits between
  // abIsCharacter and abCollideCharacter, so the script's flags are not neighbours in this call;
  // take care when adding arguments. The last three values are fixed for scripts.
  return apThis->CheckShapeWorldCollision(&avPushVector, apShape, a_mtxTransform, apSkipBody, abSkipStatic,
                                          abIsCharacter, nullptr, abCollideCharacter, 0, -1, 0);
}
bool ShapeWorldCollision5(cVector3f& avPushVector, iCollideShape* apShape, const cMatrixf& a_mtxTransform,
                          iPhysicsBody* apSkipBody, bool abSkipStatic, iPhysicsWorld* apThis) {
  // The short form fills in false for abIsCharacter and true for abCollideCharacter. Going through
  // the longer form keeps the clearing of the push vector and the null check in one place.
  return ShapeWorldCollision7(avPushVector, apShape, a_mtxTransform, apSkipBody, abSkipStatic, false, true, apThis);
}
// Scripts choose only the graphics object; the other two arguments of the world's method are fixed
// here.
void WorldRenderDebugGeometry(iLowLevelGraphics* apLowLevel, iPhysicsWorld* apThis) {
  apThis->RenderDebugGeometry(apLowLevel, nullptr, false);
}
// The declarations take the id by value.
iPhysicsBody* BodyFromID(tID aID, iPhysicsWorld* apThis) { return apThis->GetPhysicsBodyFromID(aID); }
iPhysicsJoint* JointFromID(tID aID, iPhysicsWorld* apThis) { return apThis->GetPhysicsJointFromID(aID); }
iCharacterBody* CharacterBodyFromID(tID aID, iPhysicsWorld* apThis) { return apThis->GetCharacterBodyFromID(aID); }
// Size and gravity are returned by value to match their declarations. A script keeps a copy, so a
// later SetWorldSize or SetGravity doesn't change a vector it read earlier.
cVector3f WorldSizeMin(iPhysicsWorld* apThis) { return apThis->GetWorldSizeMin(); }
cVector3f WorldSizeMax(iPhysicsWorld* apThis) { return apThis->GetWorldSizeMax(); }
cVector3f WorldGravity(iPhysicsWorld* apThis) { return apThis->GetGravity(); }
// The declarations use ePhysicsAccuracy, while the wrappers carry the value as a plain int.
// Neither one checks the range.
int AccuracyLevel(iPhysicsWorld* apThis) { return apThis->GetAccuracyLevel(); }
void SetAccuracyLevel(int alLevel, iPhysicsWorld* apThis) { apThis->SetAccuracyLevel(alLevel); }
// The buffer handle brings a reference of the script's that is the call's to give back.
iCollideShape* LoadMeshShapeFromBuffer(cBinaryBuffer* apBuffer, iPhysicsWorld* apThis) {
  // The load must finish before the release below: if the script's reference were the last one,
  // releasing first could destroy the buffer while it is being read. A null buffer has no
  // reference to give back, hence the check.
  iCollideShape* pShape = apThis->LoadMeshShapeFromBuffer(apBuffer);
  if (apBuffer) apBuffer->Release();
  return pShape;
}
void SaveMeshShapeToBuffer(iCollideShape* apShape, cBinaryBuffer* apBuffer, iPhysicsWorld* apThis) {
  // Same order as in the load: the buffer is written while the call still holds its reference.
  // Leaving out the release would leak one reference for each call. Only the buffer's handle is
  // given back here; the shape's is left alone.
  apThis->SaveMeshShapeToBuffer(apShape, apBuffer);
  if (apBuffer) apBuffer->Release();
}

}  // namespace

// Registers the types that the world's shape tests and mesh buffers need. As elsewhere, the calls
// after a RegisterType apply to that type, so each group has to stay together.
void RegisterCollideDataScriptApi() {
  // Only the name is introduced here, so that the mesh shape methods of the world can take buffer
  // handles. The size is 0 because the type is used by reference and never stored by value in a
  // script.
  RegisterType("cBinaryBuffer", 0, eScriptObj_Ref, 0);

  // Comes before cCollideData, whose GetPoint returns it. No factory is registered for points
  // here: scripts get them from collide data.
  RegisterType("cCollidePoint", 0, eScriptObj_Ref, 0);
  RegisterRefCountMethods(ScriptMethod(&cCollidePoint::AddRef), ScriptMethod(&cCollidePoint::Release));
  RegisterScriptableBaseGetter(&PointBase);
  // Scripts read these fields straight from memory at the given offset, with no getter in between.
  // The type written in the string must therefore be the member's real type.
  RegisterProperty("cVector3f mvPoint", PointOffset(&cCollidePoint::mvPoint));
  RegisterProperty("cVector3f mvNormal", PointOffset(&cCollidePoint::mvNormal));
  RegisterProperty("float mfDepth", PointOffset(&cCollidePoint::mfDepth));

  RegisterType("cCollideData", 0, eScriptObj_Ref, 0);
  RegisterRefCountMethods(ScriptMethod(&cCollideData::AddRef), ScriptMethod(&cCollideData::Release));
  RegisterScriptableBaseGetter(&DataBase);
  // Lets a script create collide data itself, which it needs to do before it can pass one to
  // CheckShapeCollision.
  RegisterFactoryDefault(ScriptFunction(&NewCollideData));
  RegisterMethod("int GetPointNum()", ScriptMethod(&cCollideData::GetPointNum));
  // Goes through the wrapper instead of the class's own GetPoint, because the wrapper adds the
  // index check.
  RegisterMethodObj("const cCollidePoint& GetPoint(int alIdx)", ScriptFunction(&CollidePoint), true);
  RegisterMethodObj("void SetMaxSize(int alSize)", ScriptFunction(&SetMaxSize), true);
}

// Registers the world and all its methods. The declarations use ropes, cloth and collide data, so
// the names registered by RegisterVerletScriptApi and RegisterCollideDataScriptApi have to exist
// by then. PhysicsMethod binds a world method directly; PhysicsMethodObj binds one of the wrappers
// above, where arguments are adapted, checked or filled in.
void RegisterPhysicsWorldScriptApi() {
  using W = iPhysicsWorld;
  RegisterPhysicsEngineObject<W>("iPhysicsWorld");
  PhysicsMethod("void PostUpdate(float afTimeStep)", ScriptMethod(&W::PostUpdate));
  PhysicsMethod("void  SetMaxTimeStep(float afTimeStep)", ScriptMethod(&W::SetMaxTimeStep));
  PhysicsMethod("float GetMaxTimeStep()", ScriptMethod(&W::GetMaxTimeStep));
  PhysicsMethod("void SetWorldSize(const cVector3f &in avMin,const cVector3f &in avMax)", ScriptMethod(&W::SetWorldSize));
  PhysicsMethodObj("cVector3f GetWorldSizeMin()", ScriptFunction(&WorldSizeMin));
  PhysicsMethodObj("cVector3f GetWorldSizeMax()", ScriptFunction(&WorldSizeMax));
  PhysicsMethod("void SetGravity(const cVector3f&in avGravity)", ScriptMethod(&W::SetGravity));
  PhysicsMethodObj("cVector3f GetGravity()", ScriptFunction(&WorldGravity));
  PhysicsMethodObj("void SetAccuracyLevel(ePhysicsAccuracy aAccuracy)", ScriptFunction(&SetAccuracyLevel));
  PhysicsMethodObj("ePhysicsAccuracy GetAccuracyLevel()", ScriptFunction(&AccuracyLevel));
  PhysicsMethodObj("iPhysicsBody@ GetPhysicsBodyFromID(tID aID)", ScriptFunction(&BodyFromID));
  PhysicsMethodObj("iPhysicsJoint@ GetPhysicsJointFromID(tID aID)", ScriptFunction(&JointFromID));
  PhysicsMethodObj("iCharacterBody@ GetCharacterBodyFromID(tID aID)", ScriptFunction(&CharacterBodyFromID));
  PhysicsMethod("void SetNumberOfThreads(int alThreads)", ScriptMethod(&W::SetNumberOfThreads));
  PhysicsMethod("int GetNumberOfThreads()", ScriptMethod(&W::GetNumberOfThreads));

  // The offset matrix is an input without a default, so each shape call in a script has to supply
  // one.
  PhysicsMethodObj("iCollideShape@ CreateBoxShape(const cVector3f &in avSize, cMatrixf&in a_mtxOffsetMtx)",
                   ScriptFunction(&BoxShape));
  PhysicsMethodObj("iCollideShape@ CreateSphereShape(const cVector3f &in avRadii, cMatrixf&in a_mtxOffsetMtx)",
                   ScriptFunction(&SphereShape));
  PhysicsMethodObj("iCollideShape@ CreateCylinderShape(float afRadius, float afHeight, cMatrixf&in a_mtxOffsetMtx)",
                   ScriptFunction(&CylinderShape));
  PhysicsMethodObj("iCollideShape@ CreateCapsuleShape(float afRadius, float afHeight, cMatrixf&in a_mtxOffsetMtx)",
                   ScriptFunction(&CapsuleShape));
  PhysicsMethod("iCollideShape@ CreateMeshShape(iVertexBuffer @apVtxBuffer)", ScriptMethod(&W::CreateMeshShape));
  PhysicsMethodObj("iCollideShape@ LoadMeshShapeFromBuffer(cBinaryBuffer @apBuffer)",
                   ScriptFunction(&LoadMeshShapeFromBuffer));
  PhysicsMethodObj("void SaveMeshShapeToBuffer(iCollideShape@ apMeshShape, cBinaryBuffer @apBuffer)",
                   ScriptFunction(&SaveMeshShapeToBuffer));
  // The spelling CreateCompundShape is the name scripts call, and the world's method has it too.
  // Changing it in this string would break the scripts that use it.
  PhysicsMethodObj("iCollideShape@ CreateCompundShape(array<iCollideShape@> &in avShapes)",
                   ScriptFunction(&CompoundShape));
  PhysicsMethod("void DestroyShape(iCollideShape @apShape)", ScriptMethod(&W::DestroyShape));

  // The six joint declarations share this argument list, so it has to fit all six native methods:
  // name, pivot, pin direction, parent, child. Parent and child have the same type, so swapping
  // them would go unnoticed by the compiler.
  const char* kJointArgs =
      "(const tString &in asName, const cVector3f&in avPivotPoint,const cVector3f&in avPinDir, iPhysicsBody@ "
      "apParentBody, iPhysicsBody @apChildBody)";
  // The tString around the first part is needed because two plain character pointers can't be
  // joined with +.
  PhysicsMethod(tString("iPhysicsJointBall@ CreateJointBall") + kJointArgs, ScriptMethod(&W::CreateJointBall));
  PhysicsMethod(tString("iPhysicsJointHinge@ CreateJointHinge") + kJointArgs, ScriptMethod(&W::CreateJointHinge));
  PhysicsMethod(tString("iPhysicsJointSlider@ CreateJointSlider") + kJointArgs, ScriptMethod(&W::CreateJointSlider));
  // The ID forms take the same arguments but return a tID instead of a handle. A script can keep
  // the id and ask GetPhysicsJointFromID for the joint when it needs it, rather than hold a handle
  // that DestroyJoint may have made stale.
  PhysicsMethod(tString("tID CreateJointBallID") + kJointArgs,
                ScriptMethod(&W::CreateJointBallID));
  PhysicsMethod(tString("tID CreateJointHingeID") + kJointArgs,
                ScriptMethod(&W::CreateJointHingeID));
  PhysicsMethod(tString("tID CreateJointSliderID") + kJointArgs,
                ScriptMethod(&W::CreateJointSliderID));
  PhysicsMethod("void DestroyJoint(iPhysicsJoint@ apJoint)", ScriptMethod(&W::DestroyJoint));
  PhysicsMethodObj("iPhysicsJoint @GetJoint(const tString &in asName)", ScriptFunction(&JointByName));
  PhysicsMethodObj("bool JointExists(iPhysicsJoint@ apJoint)", ScriptFunction(&JointExists));

  PhysicsMethod("iPhysicsMaterial@ CreateMaterial(const tString &in asName)", ScriptMethod(&W::CreateMaterial));
  PhysicsMethod("iPhysicsMaterial@ GetMaterialFromName(const tString &in asName)", ScriptMethod(&W::GetMaterialFromName));
  PhysicsMethod("iPhysicsMaterial@ GetMaterialFromId(int alId)", ScriptMethod(&W::GetMaterialFromId));

  PhysicsMethod("iPhysicsBody@ CreateBody(const tString &in asName,iCollideShape @apShape, float afMass)",
                ScriptMethod(&W::CreateBody));
  // The same pairing as for joints: the id goes with GetPhysicsBodyFromID, as the character body's
  // id goes with GetCharacterBodyFromID.
  PhysicsMethod("tID CreateBodyID(const tString &in asName,iCollideShape @apShape, float afMass)",
                ScriptMethod(&W::CreateBodyID));
  PhysicsMethod("void DestroyBody(iPhysicsBody@ apBody)", ScriptMethod(&W::DestroyBody));
  PhysicsMethodObj("iPhysicsBody @GetBody(const tString &in asName)", ScriptFunction(&BodyByName));
  PhysicsMethod("iCharacterBody @CreateCharacterBody(const tString &in asName, const cVector3f &in avSize)",
                ScriptMethod(&W::CreateCharacterBody));
  PhysicsMethod("tID CreateCharacterBodyID(const tString &in asName, const cVector3f &in avSize)",
                ScriptMethod(&W::CreateCharacterBodyID));
  PhysicsMethod("void DestroyCharacterBody(iCharacterBody@ apBody)", ScriptMethod(&W::DestroyCharacterBody));
  PhysicsMethod("iCharacterBody @GetCharacterBody(const tString &in asName)", ScriptMethod(&W::GetCharacterBody));
  // The array is declared &inout so that the wrapper resizes and fills the script's own array; a
  // copy taken as input would lose the result.
  PhysicsMethodObj("void GetBodiesInAABB(const cVector3f&in avMin, const cVector3f&in avMax, array<iPhysicsBody@> "
                   "&inout apBodyVec)",
                   ScriptFunction(&BodiesInAABB));
  PhysicsMethod("void EnableBodiesInAABB(const cVector3f&in avMin, const cVector3f&in avMax, bool abEnabled)",
                ScriptMethod(&W::EnableBodiesInAABB));

  PhysicsMethod("iPhysicsRope@ CreateRope(const tString &in asName, const cVector3f &in avStartPos, const cVector3f &in "
                "avEndPos)",
                ScriptMethod(&W::CreateRope));
  PhysicsMethodObj("iPhysicsRope@ GetRope(const tString &in asName)", ScriptFunction(&RopeByName));
  PhysicsMethodObj("iPhysicsRope@ GetRopeFromUniqueID(int alID)", ScriptFunction(&RopeByUniqueID));
  PhysicsMethod("void DestroyRope(iPhysicsRope@ apRope)", ScriptMethod(&W::DestroyRope));
  PhysicsMethod("iPhysicsCloth@ CreateCloth(const tString &in asName, const cVector3f &in avStartPos, const cVector2f "
                "&in avClothSize, int alDimension)",
                ScriptMethod(&W::CreateCloth));
  PhysicsMethodObj("iPhysicsCloth@ GetCloth(const tString &in asName)", ScriptFunction(&ClothByName));
  PhysicsMethodObj("iPhysicsCloth@ GetClothFromUniqueID(int alID)", ScriptFunction(&ClothByUniqueID));
  PhysicsMethod("void DestroyCloth(iPhysicsCloth@ apCloth)", ScriptMethod(&W::DestroyCloth));

  PhysicsMethod("iPhysicsController @CreateController(const tString &in asName)", ScriptMethod(&W::CreateController));
  PhysicsMethod("void DestroyController(iPhysicsController @apController)", ScriptMethod(&W::DestroyController));
  PhysicsMethodObj("void FadeoutAllLoopSounds(float afFadeSpeed)", ScriptFunction(&FadeoutAllLoopSounds));

  // The collide data is &inout because the test fills the script's object. alThreadID may be left
  // out, and the declaration then passes 0.
  PhysicsMethodObj("bool CheckShapeCollision(iCollideShape@ apShapeA, const cMatrixf&in a_mtxA, iCollideShape@ "
                   "apShapeB, const cMatrixf&in a_mtxB, cCollideData &inout aCollideData, int alMaxPoints, bool "
                   "abCorrectNormalDirection, int alThreadID=0)",
                   ScriptFunction(&CheckShapeCollision));
  PhysicsMethodObj("float CastRayOnShape(iCollideShape @apShape, const cMatrixf&in a_mtxTransform, const cVector3f &in "
                   "avOrigin, const cVector3f&in avEnd,cVector3f&out avOutNormal, bool abLocalRayPositions)",
                   ScriptFunction(&CastRayOnShape));
  // This declaration and the next share one script name and differ in argument count, so seven
  // arguments reach ShapeWorldCollision7 and five reach ShapeWorldCollision5. The push vector is
  // &out: what the script's variable held before the call has no effect.
  PhysicsMethodObj("bool CheckShapeWorldCollision(cVector3f&out avPushVector, iCollideShape@ apShape, const "
                   "cMatrixf&in a_mtxTransform, iPhysicsBody@ apSkipBody, bool abSkipStatic, bool abIsCharacter, bool "
                   "abCollideCharacter)",
                   ScriptFunction(&ShapeWorldCollision7));
  PhysicsMethodObj("bool CheckShapeWorldCollision(cVector3f&out avPushVector, iCollideShape@ apShape, const "
                   "cMatrixf&in a_mtxTransform, iPhysicsBody@ apSkipBody, bool abSkipStatic)",
                   ScriptFunction(&ShapeWorldCollision5));
  PhysicsMethod("void RenderShapeDebugGeometry(\tiCollideShape @apShape, const cMatrixf&in a_mtxTransform, "
                "iLowLevelGraphics @apLowLevel, const cColor&in aColor)",
                ScriptMethod(&W::RenderShapeDebugGeometry));
  // Bound through the wrapper, since the native method takes two more arguments than the script
  // passes.
  PhysicsMethodObj("void RenderDebugGeometry(iLowLevelGraphics @apLowLevel)", ScriptFunction(&WorldRenderDebugGeometry));
}

}  // namespace vyke
