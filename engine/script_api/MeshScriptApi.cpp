// Meshes, sub-meshes and their colliders for scripts, with the early names of the physics world,
// collide shape and node types that the physics and scene modules complete.

#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node3D.h"
#include "engine/script_api/GraphicsScriptParts.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/scene/Animation.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Skeleton.h"
#include "engine/graphics/VertexBuffer.h"

namespace vyke {

namespace {

// ---- cSubMesh ----
void SubMeshSetVertexBuffer(iVertexBuffer* apVtxBuffer, cSubMesh* apThis) { apThis->SetVertexBuffer(apVtxBuffer); }
// The declaration with an argument reads the name and hands nothing back.
void SubMeshGetMaterialNameUnused(const tString& asName, cSubMesh* apThis) {
  (void)asName;
  (void)apThis->GetMaterialName();
}

// ---- cMesh: a null handle is not stored ----
void MeshAddAnimation(cAnimation* apAnimation, cMesh* apThis) {
  // A script that passes null gets no error; the call simply leaves the mesh's animations as they
  // were.
  if (apAnimation) apThis->AddAnimation(apAnimation);
}
void MeshAddNode(cNode3D* apNode, cMesh* apThis) {
  if (apNode) apThis->AddNode(apNode);
}

// The sub-mesh holds one user of its material and gives back the one of the material it replaces:
// a script's material gets a user of its own for it.
void SubMeshSetMaterial(cMaterial* apMaterial, cSubMesh* apThis) {
  // Setting the material already in place must not count another user, as nothing is being
  // replaced that would give one back. It also ends the call early when both are null.
  if (apMaterial == apThis->GetMaterial()) return;
  // The new material gets its user before the sub-mesh takes it over. Going from A to B adds one
  // user to B here, then SetMaterial gives back the one held on A. Null clears the material, so
  // there is nothing to count.
  if (apMaterial) apMaterial->IncUserCount();
  apThis->SetMaterial(apMaterial);
}

// In each table row the third entry is true for a free function that takes the sub-mesh as its
// last parameter, and left out or false for a direct member function. A new row has to follow
// this, or the object would be passed in the wrong way.
void RegisterSubMesh() {
  RegisterGraphicsHandleType<cSubMesh>("cSubMesh");
  using S = cSubMesh;
  // Spelling out the full signature selects the const getter by type, so the row further down
  // cannot bind to another overload of that name.
  const tString& (S::*getMaterialName)() const = &S::GetMaterialName;
  // GetMaterialName appears twice in this table: the form with an argument goes to a wrapper that
  // returns nothing, the form without one to the real getter.
  RegisterGraphicsDecls({
      {"void SetMaterial(cMaterial@ apMaterial)", ScriptFunction(&SubMeshSetMaterial), true},
      {"void SetVertexBuffer(iVertexBuffer@ apVtxBuffer)", ScriptFunction(&SubMeshSetVertexBuffer), true},
      {"cMaterial @GetMaterial()", ScriptMethod(&S::GetMaterial)},
      {"iVertexBuffer@ GetVertexBuffer()", ScriptMethod(&S::GetVertexBuffer)},
      {"const tString& GetName()", ScriptMethod(&S::GetName)},
      {"cMeshCollider@ CreateCollider(eCollideShapeType aType)", ScriptMethod(&S::CreateCollider), false,
       "eCollideShapeType"},
      {"cMeshCollider@ GetCollider(int alIdx)", ScriptMethod(&S::GetCollider)},
      {"int GetColliderNum()", ScriptMethod(&S::GetColliderNum)},
      {"iCollideShape@ CreateCollideShape(iPhysicsWorld @apWorld)", ScriptMethod(&S::CreateCollideShape)},
      {"void SetIsCollideShape(bool abX)", ScriptMethod(&S::SetIsCollideShape)},
      {"bool IsCollideShape()", ScriptMethod(&S::IsCollideShape)},
      {"cVector3f GetModelScale()", ScriptMethod(&S::GetModelScale)},
      {"const cMatrixf& GetLocalTransform()", ScriptMethod(&S::GetLocalTransform)},
      {"void SetLocalTransform(const cMatrixf&in a_mtxTrans)", ScriptMethod(&S::SetLocalTransform)},
      {"void GetMaterialName(const tString&in asName)", ScriptFunction(&SubMeshGetMaterialNameUnused), true},
      {"const tString& GetMaterialName()", ScriptMethod(getMaterialName)},
      {"void Compile()", ScriptMethod(&S::Compile)},
  });
}

// Only AddAnimation and AddNode go through wrappers, for their null test; the other rows bind the
// member functions directly.
void RegisterMesh() {
  RegisterGraphicsHandleType<cMesh>("cMesh");
  using M = cMesh;
  // The rows name no owner, so they must directly follow the registration of cMesh. Registering
  // another type in between would detach them from it.
  RegisterGraphicsDecls({
      {"cSubMesh@ CreateSubMesh(const tString &in asName)", ScriptMethod(&M::CreateSubMesh)},
      {"cSubMesh@ GetSubMesh(uint alIdx)", ScriptMethod(&M::GetSubMesh)},
      {"int GetSubMeshIndex(const tString &in asName)", ScriptMethod(&M::GetSubMeshIndex)},
      {"cSubMesh@ GetSubMeshName(const tString &in asName)", ScriptMethod(&M::GetSubMeshName)},
      {"int GetSubMeshNum()", ScriptMethod(&M::GetSubMeshNum)},
      {"int GetTriangleCount()", ScriptMethod(&M::GetTriangleCount)},
      {"void SetSkeleton(cSkeleton@ apSkeleton)", ScriptMethod(&M::SetSkeleton)},
      {"cSkeleton@ GetSkeleton()", ScriptMethod(&M::GetSkeleton)},
      {"void AddAnimation(cAnimation @apAnimation)", ScriptFunction(&MeshAddAnimation), true},
      {"cAnimation@ GetAnimation(int alIndex)", ScriptMethod(&M::GetAnimation)},
      {"cAnimation@ GetAnimationFromName(const tString&in asName)", ScriptMethod(&M::GetAnimationFromName)},
      {"int GetAnimationIndex(const tString&in asName)", ScriptMethod(&M::GetAnimationIndex)},
      {"void ClearAnimations(bool abDeleteAll)", ScriptMethod(&M::ClearAnimations)},
      {"int GetAnimationNum()", ScriptMethod(&M::GetAnimationNum)},
      {"void CompileBonesAndSubMeshes()", ScriptMethod(&M::CompileBonesAndSubMeshes)},
      {"float GetBoneBoundingRadius(int alIdx)", ScriptMethod(&M::GetBoneBoundingRadius)},
      {"cNode3D@ GetRootNode()", ScriptMethod(&M::GetRootNode)},
      {"void AddNode(cNode3D@ apNode)", ScriptFunction(&MeshAddNode), true},
      {"int GetNodeNum()", ScriptMethod(&M::GetNodeNum)},
      {"cNode3D@ GetNode(int alIdx)", ScriptMethod(&M::GetNode)},
      {"cNode3D@ GetNodeByName(const tString &in asName)", ScriptMethod(&M::GetNodeByName)},
  });
}

}  // namespace

// Names come before the declarations that use them: CreateCollideShape needs iPhysicsWorld and
// iCollideShape, CreateCollider needs cMeshCollider, and the mesh's node methods need cNode3D.
// cMaterial, iVertexBuffer, cSkeleton and cAnimation are used too but not registered here, so they
// have to be known beforehand.
void RegisterMeshScriptApi() {
  // Named only: the physics and scene modules give them their behaviours and methods.
  RegisterType("iPhysicsWorld", 0, eScriptObj_Ref, 0);
  // The size is 0 because scripts hold a reference type by handle and never lay out the object
  // themselves. RegisterCollideShapeScriptApi uses the same name again and adds the methods.
  RegisterType("iCollideShape", 0, eScriptObj_Ref, 0);
  RegisterGraphicsHandleType<cMeshCollider>("cMeshCollider");
  RegisterSubMesh();
  RegisterType("cNode3D", 0, eScriptObj_Ref, 0);
  RegisterMesh();
}

}  // namespace vyke
