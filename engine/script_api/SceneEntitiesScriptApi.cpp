// The entity half of the scene module: its steps in order, the entity base with its child
// iterator, the scene node with its iterator, and the node and renderable blocks.

#include "engine/script/ScriptApiRegistry.h"
#include "engine/script_api/SceneEntitiesScriptBlocks.h"
#include "engine/script_api/SceneScriptApiParts.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace scene_script {

namespace {

// ---- Iterators: HasNext belongs to the iContainerIterator part, which is not the first base ----
template <class tIterator>
bool IteratorHasNext(tIterator* apThis) {
  // The cast needs the full iterator type to know where the iContainerIterator part lies. If that
  // part sat 16 bytes in, an iterator at 0x1000 would be called through 0x1010. One instance per
  // iterator type keeps each offset right.
  return static_cast<iContainerIterator*>(apThis)->HasNext();
}

// Registers a whole iterator type and leaves it open, so a caller must reopen its own type before
// declaring more methods on it. The name in apElement must already be registered, since Next and
// PeekNext return handles to it.
template <class tIterator>
void RegisterIterator(const char* apName, const char* apElement) {
  RegisterType(apName, sizeof(tIterator), eScriptObj_Ref, 0);
  RegisterRefCountMethods(ScriptMethod(&tIterator::AddRef), ScriptMethod(&tIterator::Release));
  RegisterScriptableBaseGetter(&ScriptableBaseOf<tIterator>);
  RegisterMethodObj("bool HasNext()", ScriptFunction(&IteratorHasNext<tIterator>), true);
  // The element name is pasted into the declaration: "cNode3D" gives "cNode3D@ Next()". tString
  // around the first operand makes the plus a string concatenation, as two plain character
  // pointers cannot be added.
  RegisterMethod(tString(apElement) + "@ Next()", ScriptMethod(&tIterator::Next));
  RegisterMethod(tString(apElement) + "@ PeekNext()", ScriptMethod(&tIterator::PeekNext));
}

// ---- Node adapters ----
// A node a script puts under another learns its parent, so that it leaves the parent's list
// when it goes first. Refused (logged): null; the node itself or one of its parents, which would
// make a loop; a child listed already, which would be deleted twice; a node an entity holds,
// which leaves only the entity's list when it goes; and any node under a parent that deletes its
// children, which would delete a node owned elsewhere.
bool CanAdopt(cNode3D* apParent, cNode3D* apChild, const char* apCall) {
  // Null ends here without a log line. The test must stay first because the later checks and their
  // messages dereference apChild.
  if (apChild == nullptr) return false;
  // The walk starts at apParent itself, so one loop catches both self-parenting and ancestors.
  // With A over B over C, putting A under C visits C, B, then A and refuses. It ends only because
  // parent chains hold no loop, which is the very rule it keeps.
  for (cNode3D* pNode = apParent; pNode; pNode = pNode->GetParent()) {
    if (pNode == apChild) {
      Error(eLogLabel_Script, "cNode3D::%s: '%s' is the node itself or one of its parents\n", apCall,
            apChild->GetName().c_str());
      return false;
    }
  }
  // Only direct children are scanned, at a cost that grows with their number. Moving a node to the
  // parent that already lists it is therefore refused rather than treated as a remove and add.
  cNode3DIterator it = apParent->GetChildIteratorValue();
  while (it.HasNext()) {
    if (it.Next() == apChild) {
      Error(eLogLabel_Script, "cNode3D::%s: '%s' is a child already\n", apCall, apChild->GetName().c_str());
      return false;
    }
  }
  if (apChild->GetParentEntity() != nullptr) {
    Error(eLogLabel_Script, "cNode3D::%s: '%s' belongs to an entity\n", apCall, apChild->GetName().c_str());
    return false;
  }
  // This depends on the parent alone, so such a parent refuses every node offered through
  // SetParent or AddChild. For parent Root and child Lamp the log reads: 'Root' deletes its
  // children and does not own 'Lamp'.
  if (apParent->GetAutoDeleteChildren()) {
    Error(eLogLabel_Script, "cNode3D::%s: '%s' deletes its children and does not own '%s'\n", apCall,
          apParent->GetName().c_str(), apChild->GetName().c_str());
    return false;
  }
  return true;
}

// Makes no checks of its own, so call it only after CanAdopt has returned true. As all refusals
// happen before this point, a refused node keeps its old parent.
void Adopt(cNode3D* apParent, cNode3D* apChild) {
  // Detaching comes before attaching so that the node is not left in the old parent's list as
  // well. A node without a parent skips this step.
  if (cNode3D* pOld = apChild->GetParent()) pOld->RemoveChild(apChild);
  apChild->SetParent(apParent);
}

// Scripts get no result back: a refusal shows only in the log or by asking the child for GetParent
// afterwards.
void NodeAddChild(cNode3D* apChild, cNode3D* apThis) {
  if (CanAdopt(apThis, apChild, "AddChild")) Adopt(apThis, apChild);
}

// Null takes the node out of its parent's list.
void NodeSetParent(cNode3D* apParent, cNode3D* apThis) {
  // This case must return before CanAdopt, which dereferences the parent. Detaching cannot form a
  // loop, so none of those checks are needed, and a node that has no parent is left as it is.
  if (apParent == nullptr) {
    if (cNode3D* pOld = apThis->GetParent()) pOld->RemoveChild(apThis);
    return;
  }
  // The object is the child here, while in NodeAddChild it is the parent. So a.SetParent(b) and
  // b.AddChild(a) both end in Adopt(b, a) and differ only in the call name that is logged.
  if (CanAdopt(apParent, apThis, "SetParent")) Adopt(apParent, apThis);
}

}  // namespace

// Works in three steps: declare the bare name, register the iterator that returns it, then open
// the type again for its methods.
void RegisterEntityBase() {
  // Only the name is needed at this point, so that the iterator's "iEntity3D@ Next()" refers to a
  // known type.
  RegisterType("iEntity3D", 0, eScriptObj_Ref, 0);
  RegisterIterator<cEntity3DIterator>("cEntity3DIterator", "iEntity3D");
  // The iterator is still the open type here; without this call the entity block would be added to
  // cEntity3DIterator.
  OpenHandleType<iEntity3D>("iEntity3D");
  RegisterEntityBlock<iEntity3D>();
}

// Opens no type itself, so the caller must have the receiving type open. Most entries bind a
// cNode3D member directly; SetParent and AddChild go through the adapters above.
void RegisterNodeBlock() {
  using N = cNode3D;
  RegisterMethod("bool AddEntity(iEntity3D@ apEntity)", ScriptMethod(&N::AddEntity));
  RegisterMethod("bool RemoveEntity(iEntity3D@ apEntity)", ScriptMethod(&N::RemoveEntity));
  RegisterMethod("void ClearEntities()", ScriptMethod(&N::ClearEntities));
  RegisterMethod("cNode3D@ GetParent()", ScriptMethod(&N::GetParent));
  // Scripts receive a counted iterator by handle, so its type must be registered before this block
  // runs. CanAdopt uses GetChildIteratorValue instead, which gives it a local copy with nothing to
  // release.
  RegisterMethod("cNode3DIterator@ GetChildIterator()", ScriptMethod(&N::GetChildIterator));
  RegisterMethod("cNode3D@ CreateChild(const tString &in asName=, bool abAutoDeleteChildren = true)",
                 ScriptMethod(&N::CreateChild));
  RegisterMethod("void RemoveChild(cNode3D@ apNode)", ScriptMethod(&N::RemoveChild));
  // The adapters are free functions that take the object as their last parameter, after the
  // script's own argument, and the final true goes with that order. Swapping the parameters would
  // still compile, as both are cNode3D pointers, but would exchange parent and child.
  RegisterMethodObj("void SetParent(cNode3D@ apNode)", ScriptFunction(&NodeSetParent), true);
  RegisterMethodObj("void AddChild(cNode3D@ apChild)", ScriptFunction(&NodeAddChild), true);
  RegisterMethod("const tString& GetName()", ScriptMethod(&N::GetName));
  RegisterMethod("void SetActive(bool abX)", ScriptMethod(&N::SetActive));
  RegisterMethod("bool IsActive()", ScriptMethod(&N::IsActive));
  RegisterMethod("int SetVisible(bool abX, bool abCascade)", ScriptMethod(&N::SetVisible));
  RegisterMethod("cVector3f GetLocalPosition()", ScriptMethod(&N::GetLocalPosition));
  RegisterMethod("const cMatrixf& GetLocalMatrix()", ScriptMethod(&N::GetLocalMatrix));
  RegisterMethod("cVector3f GetWorldPosition()", ScriptMethod(&N::GetWorldPosition));
  RegisterMethod("const cMatrixf& GetWorldMatrix()", ScriptMethod(&N::GetWorldMatrix));
  RegisterMethod("void SetPosition(const cVector3f&in avPos)", ScriptMethod(&N::SetPosition));
  // A member pointer carries no default arguments, so the default lives in this string: a script's
  // SetMatrix(m) passes true for abSetChildrenUpdated. Changing a default in the C++ header does
  // not change it for scripts.
  RegisterMethod("void SetMatrix(const cMatrixf&in a_mtxTransform, bool abSetChildrenUpdated=true)",
                 ScriptMethod(&N::SetMatrix));
  RegisterMethod("void SetWorldPosition(const cVector3f&in avWorldPos)", ScriptMethod(&N::SetWorldPosition));
  RegisterMethod("void SetWorldMatrix(const cMatrixf&in a_mtxWorldTransform)", ScriptMethod(&N::SetWorldMatrix));
  // AddRotation is overloaded, so its address is ambiguous until the cast picks a signature.
  // Scripts see both under one name and choose by argument: a vector needs a rotation order, while
  // a quaternion alone is normalized by default.
  RegisterMethod("void AddRotation(const cVector3f&in avRot, eEulerRotationOrder aOrder)",
                 ScriptMethod(static_cast<void (N::*)(const cVector3f&, eEulerRotationOrder)>(&N::AddRotation)));
  RegisterMethod("void AddRotation(const cQuaternion&in aqRotation, bool abNormalize = true)",
                 ScriptMethod(static_cast<void (N::*)(const cQuaternion&, bool)>(&N::AddRotation)));
  RegisterMethod("void NormalizeRotation()", ScriptMethod(&N::NormalizeRotation));
  RegisterMethod("void AddScale(const cVector3f&in avScale)", ScriptMethod(&N::AddScale));
  RegisterMethod("void AddTranslation(const cVector3f&in avTrans)", ScriptMethod(&N::AddTranslation));
  RegisterMethod("bool GetUsePreAnimTransform()", ScriptMethod(&N::GetUsePreAnimTransform));
  RegisterMethod("bool GetUsePostAnimTransform()", ScriptMethod(&N::GetUsePostAnimTransform));
  RegisterMethod("const cMatrixf& GetPreAnimTransform()", ScriptMethod(&N::GetPreAnimTransform));
  RegisterMethod("const cMatrixf& GetPostAnimTransform()", ScriptMethod(&N::GetPostAnimTransform));
  // The setters are spelled without Anim, while the matching getters above have it:
  // SetUsePreTransform goes with GetUsePreAnimTransform. Scripts depend on these spellings.
  RegisterMethod("void SetUsePreTransform(bool abX)", ScriptMethod(&N::SetUsePreTransform));
  RegisterMethod("void SetUsePostTransform(bool abX)", ScriptMethod(&N::SetUsePostTransform));
  RegisterMethod("void SetPreTransform(const cMatrixf&in a_mtxTransform)", ScriptMethod(&N::SetPreTransform));
  RegisterMethod("void SetPostTransform(const cMatrixf&in a_mtxTransform)", ScriptMethod(&N::SetPostTransform));
  RegisterMethod("void ApplyPreAnimTransform(bool abSetChildrenUpdated)", ScriptMethod(&N::ApplyPreAnimTransform));
  RegisterMethod("void ApplyPostAnimTransform(bool abSetChildrenUpdated)", ScriptMethod(&N::ApplyPostAnimTransform));
  RegisterMethod("void SetCustomFlags(int alX)", ScriptMethod(&N::SetCustomFlags));
  RegisterMethod("int GetCustomFlags()", ScriptMethod(&N::GetCustomFlags));
  RegisterMethod("void UpdateMatrix(bool abSetChildrenUpdated)", ScriptMethod(&N::UpdateMatrix));
  RegisterMethod("void UpdateEntityChildren()", ScriptMethod(&N::UpdateEntityChildren));
}

// The two types refer to each other: the iterator returns cNode3D handles and the node's
// GetChildIterator returns the iterator. Declaring the bare name first breaks that circle, and
// reopening cNode3D afterwards puts the node block on the right type.
void RegisterNode() {
  RegisterType("cNode3D", 0, eScriptObj_Ref, 0);
  RegisterIterator<cNode3DIterator>("cNode3DIterator", "cNode3D");
  OpenHandleType<cNode3D>("cNode3D");
  RegisterNodeBlock();
}

// Shared by types that are renderable, cBillboard among them, so a declaration added here appears
// on each type that calls it and must not clash with one the type declares itself.
void RegisterRenderableBlock() {
  using R = iRenderable;
  RegisterMethod("const tString& GetRenderName()", ScriptMethod(&R::GetRenderName));
  RegisterMethod("cMaterial @GetMaterial()", ScriptMethod(&R::GetMaterial));
  RegisterMethod("iVertexBuffer@ GetVertexBuffer()", ScriptMethod(&R::GetVertexBuffer));
  // The plus after the handle asks the script engine to do the reference counting around the call,
  // because the C++ side works with a plain pointer. GetRenderBV uses the same mark on its return
  // value.
  RegisterMethod("bool CollidesWithBV(cBoundingVolume@+ apBV)", ScriptMethod(&R::CollidesWithBV));
  RegisterMethod("bool CollidesWithFrustum(cFrustum @apFrustum)", ScriptMethod(&R::CollidesWithFrustum));
  RegisterMethod("cBoundingVolume@+ GetRenderBV()", ScriptMethod(&R::GetRenderBV));
  RegisterMethod("cVector3f GetWorldCenterPosition()", ScriptMethod(&R::GetWorldCenterPosition));
  RegisterMethod("eRenderableType GetRenderType()", ScriptMethod(&R::GetRenderType));
  RegisterMethod("void SetRenderFlagBit(int alFlagBit, bool abSet)", ScriptMethod(&R::SetRenderFlagBit));
  RegisterMethod("bool GetRenderFlagBit(int alFlagBit)", ScriptMethod(&R::GetRenderFlagBit));
  RegisterMethod("int GetRenderFlags() const", ScriptMethod(&R::GetRenderFlags));
  RegisterMethod("bool IsStatic()", ScriptMethod(&R::IsStatic));
  RegisterMethod("bool IsOccluder()", ScriptMethod(&R::IsOccluder));
  RegisterMethod("bool IsVisible()", ScriptMethod(&R::IsVisible));
  RegisterMethod("void SetVisible(bool abVisible)", ScriptMethod(&R::SetVisible));
  RegisterMethod("bool GetVisibleVar()", ScriptMethod(&R::GetVisibleVar));
  RegisterMethod("void SetIlluminationColor(const cColor&in aColor)", ScriptMethod(&R::SetIlluminationColor));
  RegisterMethod("const cColor& GetIlluminationColor()const", ScriptMethod(&R::GetIlluminationColor));
  RegisterMethod("void SetCoverageAmount(float afX)", ScriptMethod(&R::SetCoverageAmount));
  RegisterMethod("float GetCoverageAmount()const", ScriptMethod(&R::GetCoverageAmount));
  RegisterMethod("int GetMatrixUpdateCount()", ScriptMethod(&R::GetMatrixUpdateCount));
  RegisterMethod("int GetRenderFrameCount() const", ScriptMethod(&R::GetRenderFrameCount));
  RegisterMethod("void SetRenderFrameCount(int alCount)", ScriptMethod(&R::SetRenderFrameCount));
  RegisterMethod("void UseAutomaticLiquidAmount(float afTime = 0)", ScriptMethod(&R::UseAutomaticLiquidAmount));
  RegisterMethod("void SetLiquidAmount(float afX)", ScriptMethod(&R::SetLiquidAmount));
  RegisterMethod("float GetLiquidAmount()const", ScriptMethod(&R::GetLiquidAmount));
}

}  // namespace scene_script

// The order of the steps is a dependency order: a type name must be registered before a
// declaration or cast mentions it. A new entity type goes after the bases it casts to and after
// the types its methods take or return.
void RegisterSceneEntitiesScriptApi(iLowLevelScript* apLowLevelScript) {
  (void)apLowLevelScript;
  using namespace scene_script;
  RegisterAnimationState();
  RegisterEntityBase();
  RegisterNode();
  // Must precede the billboard steps, since cBillboard and cBillboardGroup both register a cast to
  // iRenderableEntity.
  RegisterRenderableEntity();
  RegisterActorAnimController();
  RegisterBoneState();
  RegisterSubMeshEntity();
  RegisterMeshEntity();
  RegisterBillboard();
  RegisterBillboardGroup();
  RegisterParticleSystem();
}

}  // namespace vyke
