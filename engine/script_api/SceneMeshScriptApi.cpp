// Mesh entities for scripts: animation states, the actor controller, bone states, the renderable
// entity base, sub-mesh entities and mesh entities.

#include <vector>

#include "engine/scene/ActorAnimController.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/script_api/SceneEntitiesScriptBlocks.h"
#include "engine/graphics/Material.h"
#include "engine/physics/CollideShape.h"
#include "engine/sound/LipsyncResult.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace vyke::scene_script {

namespace {

// ---- Mesh entity adapters: the indexed getters give null outside their lists ----
bool InRange(int alIdx, int alNum) { return alIdx >= 0 && alIdx < alNum; }

// The range is tested against the current count on each call. With three states, index 2 gives the
// last one, while 3 and -1 give null; a mesh without states gives null for every index. A script
// can thus loop or probe without the engine getter seeing a bad index.
cAnimationState* AnimationStateAt(int alIdx, cMeshEntity* apThis) {
  return InRange(alIdx, apThis->GetAnimationStateNum()) ? apThis->GetAnimationState(alIdx) : nullptr;
}
// Procedural animations have a list and a count of their own, so an index from the animation
// states means nothing here.
cProcAnimation* ProcAnimationAt(int alIdx, cMeshEntity* apThis) {
  return InRange(alIdx, apThis->GetProcAnimationNum()) ? apThis->GetProcAnimation(alIdx) : nullptr;
}
cBoneState* BoneStateAt(int alIdx, cMeshEntity* apThis) {
  return InRange(alIdx, apThis->GetBoneStateNum()) ? apThis->GetBoneState(alIdx) : nullptr;
}
// Because the count is read anew each time, an index that a script kept from before ClearSockets
// is judged by the list as it stands now.
cNode3D* SocketAt(int alIdx, cMeshEntity* apThis) {
  return InRange(alIdx, apThis->GetSocketNum()) ? apThis->GetSocketFromIndex(alIdx) : nullptr;
}
cNode3D* NodeStateAt(int alIdx, cMeshEntity* apThis) {
  return InRange(alIdx, apThis->GetNodeStateNum()) ? apThis->GetNodeState(alIdx) : nullptr;
}
// Lookup by name needs no range test. The name goes straight to the mesh, and whatever it answers
// for an unknown one is passed back.
cNode3D* NodeStateFromName(const tString& asName, cMeshEntity* apThis) { return apThis->GetNodeStateFromName(asName); }
cProcAnimation* CreateProcAnimation(const tString& asName, cMeshEntity* apThis) {
  // The engine call returns a reference, while scripts work with handles, so the address is handed
  // out. The animation therefore has to live on in the mesh after this call; the adapter makes no
  // copy.
  return &apThis->CreateProcAnimation(asName);
}
// The engine method can be called with or without the two output pointers. Giving each form its
// own function name keeps the address passed to ScriptFunction unambiguous, and scripts still see
// both under one name.
cMatrixf TransformFromSkeleton(cMeshEntity* apThis) { return apThis->CalculateTransformFromSkeleton(); }
// Scripts pass references, so the pointers handed to the engine are not null here, and the
// position and angles are written as well as the matrix returned.
cMatrixf TransformFromSkeletonOut(cVector3f& avPosition, cVector3f& avAngles, cMeshEntity* apThis) {
  return apThis->CalculateTransformFromSkeleton(&avPosition, &avAngles);
}

// The contacts are appended to what the script arrays already hold.
bool CheckColliderShapeCollision(iPhysicsWorld* apWorld, iCollideShape* apShape, const cMatrixf& a_mtxShape,
                                 void* apPosList, void* apBoneIndexList, cMeshEntity* apThis) {
  // The engine fills ordinary vectors, which cannot share memory with script arrays. The results
  // are gathered here first and copied over afterwards.
  std::vector<cVector3f> vPositions;
  std::vector<int> vBoneIndices;
  const bool bHit = apThis->CheckColliderShapeCollision(apWorld, apShape, a_mtxShape, &vPositions, &vBoneIndices);
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // The script array type is reached through a table of functions that may not be filled in. If
  // one of the three is missing, the contacts are dropped, but the script still gets the correct
  // hit result.
  if (funcs.mpGetSize && funcs.mpResize && funcs.mpAt) {
    auto append = [&funcs](void* apArray, const auto& avValues) {
      // An array is left untouched when there is nothing to add, so a miss neither clears nor
      // resizes it. A script that reuses its arrays between calls must empty them itself.
      if (apArray == nullptr || avValues.empty()) return;
      using tValue = typename std::decay_t<decltype(avValues)>::value_type;
      // The old size is read before resizing, because it is where the new values begin. With two
      // entries already in the array and three contacts, the start is 2, the new size 5, and the
      // loop writes to 2, 3 and 4.
      const uint32_t lStart = funcs.mpGetSize(apArray);
      // The resize has to come before the loop: the elements must exist before mpAt is asked for
      // their addresses. The array is grown once for the whole batch instead of once per value.
      funcs.mpResize(apArray, lStart + static_cast<uint32_t>(avValues.size()));
      for (size_t i = 0; i < avValues.size(); ++i) {
        *static_cast<tValue*>(funcs.mpAt(apArray, lStart + static_cast<uint32_t>(i))) = avValues[i];
      }
    };
    // The arrays arrive as untyped pointers, and append writes with the element type of the vector
    // it is given. The vectors must therefore match the declared array<cVector3f> and array<int>.
    // Each array grows from its own old length, so positions and bone indices line up by index
    // only if the script passes in arrays of equal size and the engine reports both lists in step.
    append(apPosList, vPositions);
    append(apBoneIndexList, vBoneIndices);
  }
  return bHit;
}

// Declared without a result.
void SetLocalNode(cNode3D* apNode, cSubMeshEntity* apThis) { (void)apThis->SetLocalNode(apNode); }

}  // namespace

void RegisterAnimationState() {
  // This type carries no casts and no entity block: a state is reached through its mesh entity,
  // not through the scene. The step runs before the mesh entity's, whose declarations return
  // cAnimationState handles.
  OpenHandleType<cAnimationState>("cAnimationState");
  using A = cAnimationState;
  RegisterMethod("const tString& GetName()", ScriptMethod(&A::GetName));
  RegisterMethod("void Update(float afTimeStep)", ScriptMethod(&A::Update));
  RegisterMethod("bool DataIsInMeshFile()", ScriptMethod(&A::DataIsInMeshFile));
  RegisterMethod("bool IsFading()", ScriptMethod(&A::IsFading));
  RegisterMethod("bool IsOver()", ScriptMethod(&A::IsOver));
  RegisterMethod("void FadeIn(float afTime)", ScriptMethod(&A::FadeIn));
  RegisterMethod("void FadeOut(float afTime)", ScriptMethod(&A::FadeOut));
  RegisterMethod("void SetLength(float afLength)", ScriptMethod(&A::SetLength));
  RegisterMethod("float GetLength()", ScriptMethod(&A::GetLength));
  RegisterMethod("void SetWeight(float afWeight)", ScriptMethod(&A::SetWeight));
  RegisterMethod("float GetWeight()", ScriptMethod(&A::GetWeight));
  RegisterMethod("void SetSpeed(float afSpeed)", ScriptMethod(&A::SetSpeed));
  RegisterMethod("float GetSpeed()", ScriptMethod(&A::GetSpeed));
  RegisterMethod("void SetBaseSpeed(float afSpeed)", ScriptMethod(&A::SetBaseSpeed));
  RegisterMethod("float GetBaseSpeed()", ScriptMethod(&A::GetBaseSpeed));
  RegisterMethod("void SetTimePosition(float afPosition)", ScriptMethod(&A::SetTimePosition));
  RegisterMethod("float GetTimePosition()", ScriptMethod(&A::GetTimePosition));
  RegisterMethod("float GetPreviousTimePosition()", ScriptMethod(&A::GetPreviousTimePosition));
  RegisterMethod("void SetRelativeTimePosition(float afPosition)", ScriptMethod(&A::SetRelativeTimePosition));
  RegisterMethod("float GetRelativeTimePosition()", ScriptMethod(&A::GetRelativeTimePosition));
  RegisterMethod("bool IsActive()", ScriptMethod(&A::IsActive));
  RegisterMethod("void SetActive(bool abActive)", ScriptMethod(&A::SetActive));
  RegisterMethod("bool IsLooping()", ScriptMethod(&A::IsLooping));
  RegisterMethod("void SetLoop(bool abLoop)", ScriptMethod(&A::SetLoop));
  RegisterMethod("bool IsPaused()", ScriptMethod(&A::IsPaused));
  RegisterMethod("void SetPaused(bool abPaused)", ScriptMethod(&A::SetPaused));
  RegisterMethod("void AddTimePosition(float afAdd)", ScriptMethod(&A::AddTimePosition));
  RegisterMethod("cAnimation@ GetAnimation()", ScriptMethod(&A::GetAnimation));
  RegisterMethod("float GetFadeStep()", ScriptMethod(&A::GetFadeStep));
  RegisterMethod("void SetFadeStep(float afX)", ScriptMethod(&A::SetFadeStep));
}

// The type serves as a base for the sub-mesh entities and the lights, whose casts name it, so it
// runs ahead of them. Its blocks are registered again for each derived class, which lets scripts
// call the methods there without casting first.
void RegisterRenderableEntity() {
  OpenHandleType<iRenderableEntity>("iRenderableEntity");
  RegisterBaseCast<iRenderableEntity, iEntity3D>("iEntity3D");
  RegisterEntityBlock<iRenderableEntity>();
  RegisterRenderableBlock();
}

void RegisterActorAnimController() {
  OpenHandleType<cActorAnimController>("cActorAnimController");
  using C = cActorAnimController;
  RegisterMethod("void BeginLipsync(iLipsyncResult @apLipsync)", ScriptMethod(&C::BeginLipsync));
  RegisterMethod("void StopLipsync()", ScriptMethod(&C::StopLipsync));
  // The default is part of the script declaration, and the script compiler fills it in at the
  // call: Stop() reaches the engine as Stop(false). A default in the C++ header has no effect on
  // scripts, so the two have to be kept in step by hand.
  RegisterMethod("void Stop(bool abFadeOut=false)", ScriptMethod(&C::Stop));
  RegisterMethod("void PlayGesture(int alID, const tString&in asGesture)", ScriptMethod(&C::PlayGesture));
  // Two trailing defaults let a script give just the emotion and its duration: a call with a
  // duration of 2.0 arrives with weight 1.0 and fade time 0.1. Setting the fade time means writing
  // the weight as well, since arguments are filled from left to right.
  RegisterMethod(
      "void PlayEmotion(const tString&in asEmotion, float afDuration, float afWeight = 1.0f, float afFadeTime = 0.1f)",
      ScriptMethod(&C::PlayEmotion));
}

void RegisterBoneState() {
  // The body type is registered by name so that the declarations below can mention its handles. It
  // must come before cBoneState is opened, because registering a type also makes it the current
  // one and the bone's methods would otherwise attach to the body.
  RegisterType("iPhysicsBody", 0, eScriptObj_Ref, 0);
  OpenHandleType<cBoneState>("cBoneState");
  // A bone state is a node and not an entity, so it takes the cast and block of cNode3D and none
  // of the entity block. The node step has to run earlier for the base name to be known.
  RegisterBaseCast<cBoneState, cNode3D>("cNode3D");
  RegisterNodeBlock();
  using B = cBoneState;
  // A bone holds two separate bodies, each with its own setter and getter; setting one through
  // these calls does not name the other.
  RegisterMethod("void SetBody(iPhysicsBody @apBody)", ScriptMethod(&B::SetBody));
  RegisterMethod("iPhysicsBody@ GetBody()", ScriptMethod(&B::GetBody));
  RegisterMethod("void SetColliderBody(iPhysicsBody @apBody)", ScriptMethod(&B::SetColliderBody));
  RegisterMethod("iPhysicsBody@ GetColliderBody()", ScriptMethod(&B::GetColliderBody));
}

// The entity gives back a user of its custom material when it goes (and of the one replaced, when
// told to): a script's material gets a user of its own for it. The material already set is left
// as it is, which the entity would otherwise give back and keep.
void SetCustomMaterialTakingAUser(cMaterial* apMaterial, bool abDestroyOldCustom, cSubMeshEntity* apThis) {
  // With material A set by a script, its count goes from 1 to 2. Setting A again returns here and
  // leaves it at 2, and abDestroyOldCustom is then ignored, as nothing is being replaced. Passing
  // null when no custom material is set ends here as well.
  if (apMaterial == apThis->GetCustomMaterial()) return;
  // The user is taken before the entity receives the material, so the entity does not hold it
  // uncounted. Null, which removes the custom material, takes no user and goes on to the call
  // below.
  if (apMaterial) apMaterial->IncUserCount();
  apThis->SetCustomMaterial(apMaterial, abDestroyOldCustom);
}

void RegisterSubMeshEntity() {
  OpenHandleType<cSubMeshEntity>("cSubMeshEntity");
  // Both bases are registered, so a sub-mesh handle fits wherever an iEntity3D or an
  // iRenderableEntity is wanted. The casts do not make the base methods callable on cSubMeshEntity
  // itself; the two blocks after them do that.
  RegisterBaseCast<cSubMeshEntity, iEntity3D>("iEntity3D");
  RegisterBaseCast<cSubMeshEntity, iRenderableEntity>("iRenderableEntity");
  RegisterEntityBlock<cSubMeshEntity>();
  RegisterRenderableBlock();
  using S = cSubMeshEntity;
  RegisterMethod("cSubMesh@ GetSubMesh() const", ScriptMethod(&S::GetSubMesh));
  RegisterMethodObj("void SetLocalNode(cNode3D @apNode)", ScriptFunction(&SetLocalNode), true);
  RegisterMethod("cNode3D@ GetLocalNode()", ScriptMethod(&S::GetLocalNode));
  // The setter goes through the adapter for the sake of the user count, whereas the getter is
  // bound directly and takes no user for the script. Binding the setter directly would leave the
  // entity giving back a user that nobody had taken for it.
  RegisterMethodObj("void SetCustomMaterial(cMaterial @apMaterial, bool abDestroyOldCustom)",
                    ScriptFunction(&SetCustomMaterialTakingAUser), true);
  RegisterMethod("cMaterial@ GetCustomMaterial()", ScriptMethod(&S::GetCustomMaterial));
}

void RegisterMeshEntity() {
  // The two physics types appear as parameters of CheckColliderShapeCollision, so their names must
  // be known by then. They are registered ahead of cMeshEntity because each registration changes
  // the current type.
  RegisterType("iPhysicsWorld", 0, eScriptObj_Ref, 0);
  RegisterType("iCollideShape", 0, eScriptObj_Ref, 0);
  OpenHandleType<cMeshEntity>("cMeshEntity");
  // The mesh entity is given the entity cast and block but nothing of iRenderableEntity. What it
  // offers for visibility, colour and coverage is registered as its own methods near the end of
  // this function.
  RegisterBaseCast<cMeshEntity, iEntity3D>("iEntity3D");
  RegisterEntityBlock<cMeshEntity>();
  using M = cMeshEntity;
  // This shorthand is for the adapters, which all take the mesh entity as their last parameter;
  // the flag is fixed to true so that it cannot be forgotten. Engine methods with a matching
  // signature use RegisterMethod instead.
  auto obj = [](const char* apDecl, const cScriptFuncPtr& aFunc) { RegisterMethodObj(apDecl, aFunc, true); };
  RegisterMethod("cMesh@ GetMesh()", ScriptMethod(&M::GetMesh));
  RegisterMethod("void UpdateAnimation(float afTimeStep)", ScriptMethod(&M::UpdateAnimation));
  RegisterMethod("void PostUpdateLogic(float afTimeStep)", ScriptMethod(&M::PostUpdateLogic));
  RegisterMethod("cSubMeshEntity@ GetSubMeshEntity(uint alIdx)", ScriptMethod(&M::GetSubMeshEntity));
  RegisterMethod("cSubMeshEntity@ GetSubMeshEntityName(const tString &in asName)",
                 ScriptMethod(&M::GetSubMeshEntityName));
  RegisterMethod("int GetSubMeshEntityIndex(const tString &in asName)", ScriptMethod(&M::GetSubMeshEntityIndex));
  RegisterMethod("int GetSubMeshEntityNum()", ScriptMethod(&M::GetSubMeshEntityNum));
  // An index from GetAnimationStateIndex can go straight in here: if a name gave a negative
  // result, the adapter answers null. The proc animation, bone, socket and node getters by index
  // follow the same rule.
  obj("cAnimationState@ GetAnimationState(int alIndex)", ScriptFunction(&AnimationStateAt));
  RegisterMethod("int GetAnimationStateIndex(const tString &in asName)", ScriptMethod(&M::GetAnimationStateIndex));
  RegisterMethod("cAnimationState@ GetAnimationStateFromName(const tString &in asName)",
                 ScriptMethod(&M::GetAnimationStateFromName));
  RegisterMethod("int GetAnimationStateNum()", ScriptMethod(&M::GetAnimationStateNum));
  RegisterMethod("void Play(int alIndex,bool abLoop, bool bStopPrev)", ScriptMethod(&M::Play));
  RegisterMethod("void PlayName(const tString &in asName,bool abLoop, bool bStopPrev)", ScriptMethod(&M::PlayName));
  RegisterMethod("void Stop()", ScriptMethod(&M::Stop));
  RegisterMethod("void PlayFadeTo(int alIndex,bool abLoop, float afTime)", ScriptMethod(&M::PlayFadeTo));
  RegisterMethod("void PlayFadeToName(const tString &in asName,bool abLoop, float afTime)",
                 ScriptMethod(&M::PlayFadeToName));
  RegisterMethod("bool AnimationIsOver(const tString &in asName)", ScriptMethod(&M::AnimationIsOver));
  RegisterMethod("void SetNormalizeAnimationWeights(bool abX)", ScriptMethod(&M::SetNormalizeAnimationWeights));
  RegisterMethod("bool GetNormalizeAnimationWeights()", ScriptMethod(&M::GetNormalizeAnimationWeights));
  obj("cProcAnimation@ CreateProcAnimation(const tString&in asName)", ScriptFunction(&CreateProcAnimation));
  RegisterMethod("cProcAnimation@ GetProcAnimationFromName(const tString&in asName)",
                 ScriptMethod(&M::GetProcAnimationFromName));
  obj("cProcAnimation@ GetProcAnimation(int alIdx)", ScriptFunction(&ProcAnimationAt));
  RegisterMethod("int GetProcAnimationNum()", ScriptMethod(&M::GetProcAnimationNum));
  // The animation time comes before the two flags here, while Play and PlayName have no such
  // argument, so calls cannot be moved from one family to the other by changing the name alone.
  RegisterMethod("void ProcPlayName(const tString&in asName,float afAnimTime, bool abLoop, bool abStopPrev)",
                 ScriptMethod(&M::ProcPlayName));
  RegisterMethod("void ProcPlay(int alIdx,float afAnimTime, bool abLoop, bool abStopPrev)",
                 ScriptMethod(&M::ProcPlay));
  RegisterMethod("void ProcStop()", ScriptMethod(&M::ProcStop));
  // Two of the arguments are times and both are floats: the second is for the animation and the
  // last for the fade. Swapping them would still compile in a script.
  RegisterMethod("void ProcPlayFadeTo(int alIndex,float afAnimTime,bool abLoop, float afFadeTime)",
                 ScriptMethod(&M::ProcPlayFadeTo));
  RegisterMethod("void ProcPlayFadeToName(const tString &in asName,float afAnimTime,bool abLoop, float afFadeTime)",
                 ScriptMethod(&M::ProcPlayFadeToName));
  RegisterMethod("cNode3D@ GetBoneStateRoot()", ScriptMethod(&M::GetBoneStateRoot));
  obj("cBoneState@ GetBoneState(int alIndex)", ScriptFunction(&BoneStateAt));
  RegisterMethod("int GetBoneStateIndex(const tString &in asName)", ScriptMethod(&M::GetBoneStateIndex));
  RegisterMethod("int GetBoneStateIndexFromPtr(cBoneState@ apBoneState)", ScriptMethod(&M::GetBoneStateIndexFromPtr));
  RegisterMethod("cBoneState@ GetBoneStateFromName(const tString &in asName)", ScriptMethod(&M::GetBoneStateFromName));
  RegisterMethod("int GetBoneStateNum()", ScriptMethod(&M::GetBoneStateNum));
  // The new socket comes back as a cNode3D handle, so scripts place it with the node methods. The
  // rescale flag defaults to true in this text. The blank that ends the first literal keeps the
  // parameter type and its name apart after the two are joined.
  RegisterMethod(
      "cNode3D@ AddSocket(const tString&in asName, const tString&in asAttachedBoneName, const cMatrixf&in "
      "a_mtxLocalTransform, bool abRescale=true)",
      ScriptMethod(&M::AddSocket));
  RegisterMethod("cNode3D@ GetSocket(const tString&in asName)", ScriptMethod(&M::GetSocket));
  RegisterMethod("void ClearSockets()", ScriptMethod(&M::ClearSockets));
  RegisterMethod("int GetSocketNum()", ScriptMethod(&M::GetSocketNum));
  obj("cNode3D@ GetSocketFromIndex(int alIdx)", ScriptFunction(&SocketAt));
  RegisterMethod("void SetSkeletonPhysicsActive(bool abX)", ScriptMethod(&M::SetSkeletonPhysicsActive));
  RegisterMethod("bool GetSkeletonPhysicsActive()", ScriptMethod(&M::GetSkeletonPhysicsActive));
  RegisterMethod("void SetSkeletonPhysicsCanSleep(bool abX)", ScriptMethod(&M::SetSkeletonPhysicsCanSleep));
  RegisterMethod("bool GetSkeletonPhysicsCanSleep()", ScriptMethod(&M::GetSkeletonPhysicsCanSleep));
  RegisterMethod("float GetSkeletonPhysicsWeight()", ScriptMethod(&M::GetSkeletonPhysicsWeight));
  RegisterMethod("void SetSkeletonPhysicsWeight(float afX)", ScriptMethod(&M::SetSkeletonPhysicsWeight));
  RegisterMethod("void FadeSkeletonPhysicsWeight(float afTime)", ScriptMethod(&M::FadeSkeletonPhysicsWeight));
  RegisterMethod("void SetSkeletonCollidersActive(bool abX)", ScriptMethod(&M::SetSkeletonCollidersActive));
  RegisterMethod("bool GetSkeletonCollidersActive()", ScriptMethod(&M::GetSkeletonCollidersActive));
  RegisterMethod("void AlignBodiesToSkeleton(bool abCalculateSpeed)", ScriptMethod(&M::AlignBodiesToSkeleton));
  RegisterMethod("cActorAnimController@ GetActorAnimController()", ScriptMethod(&M::GetActorAnimController));
  // Both versions share one name in scripts, and the argument list picks between them: without
  // arguments a script gets the matrix alone, with two vectors it also gets the position and
  // angles.
  obj("cMatrixf CalculateTransformFromSkeleton()", ScriptFunction(&TransformFromSkeleton));
  obj("cMatrixf CalculateTransformFromSkeleton(cVector3f&out apPostion,cVector3f&out apAngles)",
      ScriptFunction(&TransformFromSkeletonOut));
  // Scripts see typed arrays, while the adapter receives them as untyped pointers, so this text is
  // what guarantees the element types. Changing an element type here without changing the vectors
  // in the adapter would write values of the wrong size into the array. The inout mode is needed
  // because existing contents are kept and added to.
  obj("bool CheckColliderShapeCollision(iPhysicsWorld @apWorld, iCollideShape @apShape, const cMatrixf &in a_mtxShape, "
      "array<cVector3f> &inout avPosList, array<int> &inout avBoneIndexList)",
      ScriptFunction(&CheckColliderShapeCollision));
  RegisterMethod("void ResetGraphicsUpdated()", ScriptMethod(&M::ResetGraphicsUpdated));
  RegisterMethod("void SetDisableSleep(bool abX)", ScriptMethod(&M::SetDisableSleep));
  // Node states are a list separate from the bone states, with their own count and index lookup,
  // and an index from one must not be used in the other. Both this getter and the one by name
  // return plain cNode3D handles.
  obj("cNode3D@ GetNodeState(int alIndex)", ScriptFunction(&NodeStateAt));
  RegisterMethod("int GetNodeStateIndex(const tString &in asName)", ScriptMethod(&M::GetNodeStateIndex));
  obj("cNode3D@ GetNodeStateFromName(const tString &in asName)", ScriptFunction(&NodeStateFromName));
  RegisterMethod("int GetNodeStateNum()", ScriptMethod(&M::GetNodeStateNum));
  // From here down come calls that act on the mesh entity as a whole; single parts are reached
  // through GetSubMeshEntity, whose handles have the renderable block.
  RegisterMethod("bool IsVisible()", ScriptMethod(&M::IsVisible));
  RegisterMethod("void SetVisible(bool abVisible)", ScriptMethod(&M::SetVisible));
  RegisterMethod("void SetStatic(bool abX)", ScriptMethod(&M::SetStatic));
  RegisterMethod("bool IsStatic()", ScriptMethod(&M::IsStatic));
  RegisterMethod("void SetIsOccluder(bool abX)", ScriptMethod(&M::SetIsOccluder));
  RegisterMethod("void SetRenderFlagBit(int alFlagBit, bool abSet)", ScriptMethod(&M::SetRenderFlagBit));
  RegisterMethod("void SetDiffuseColorMul(const cColor&in aColor)", ScriptMethod(&M::SetDiffuseColorMul));
  RegisterMethod("void SetIlluminationColor(const cColor&in aColor)", ScriptMethod(&M::SetIlluminationColor));
  RegisterMethod("const cColor& GetIlluminationColor()", ScriptMethod(&M::GetIlluminationColor));
  RegisterMethod("void SetCoverageAmount(float afX)", ScriptMethod(&M::SetCoverageAmount));
  RegisterMethod("float GetCoverageAmount()", ScriptMethod(&M::GetCoverageAmount));
  RegisterMethod("void SetLiquidAmount(float afX)", ScriptMethod(&M::SetLiquidAmount));
  RegisterMethod("float GetLiquidAmount()", ScriptMethod(&M::GetLiquidAmount));
  RegisterMethod("void UseAutomaticLiquidAmount()", ScriptMethod(&M::UseAutomaticLiquidAmount));
}

}  // namespace vyke::scene_script
