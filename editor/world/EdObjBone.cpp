/*
 * Keeps a tree of bone objects in step with the scene nodes they stand for, and lets the mouse
 * pick them and the viewport draw them. The tree is held twice, as a parent pointer and as a child
 * list, so SetParent and the destructor change both sides together. A move enters through a setter
 * of cEdObjPosableBone, AfterMove writes it to the node, and FollowNode makes the posable bones
 * below read their nodes again. Flags hold this path back during construction and stop a following
 * bone from writing to its node.
 */
#include "editor/world/EdObjBone.h"

#include <algorithm>

#include "editor/framework/Editor.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshCreator.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Bone.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

// ---- iEdObjBone ----

iEdObjBone::iEdObjBone(cNode3D* apNode) : iEdScnObject(nullptr), mpNode(apNode) {}

iEdObjBone::~iEdObjBone() {
  // The container deletes its objects in any order: only bones still alive are told.
  cEdObjectContainer* pContainer = GetContainer();
  if (pContainer && pContainer->IsDestroying()) return;
  // Both directions are cut: the parent's list must not keep this pointer, and the children below
  // must not keep a pointer to a deleted parent. The children themselves stay alive, without a
  // parent.
  if (mpParentBone) {
    auto& v = mpParentBone->mvChildBones;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  for (iEdObjBone* pChild : mvChildBones) pChild->mpParentBone = nullptr;
}

void iEdObjBone::SetParent(iEdObjBone* apParent) {
  if (apParent == mpParentBone) return;
  if (mpParentBone) {
    auto& v = mpParentBone->mvChildBones;
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end()) v.erase(it);
  }
  mpParentBone = apParent;
  // A bone without a parent needs no cone. The old shape and matrix stay behind, but picking
  // reaches a cone only through a parent's child list, which this bone has just left.
  if (mpParentBone == nullptr) return;
  auto& v = mpParentBone->mvChildBones;
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
  BuildLinkShape();
  UpdateLinkTransform();
}

void iEdObjBone::BuildLinkShape() {
  // The cone has unit height and fits a link of any length, so one shape serves every later
  // parent; only the matrix is computed again. Without an editor, engine or mesh creator the shape
  // stays null, and picking skips this link.
  if (mpLinkShape) return;
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cMeshCreator* pCreator = pEngine && pEngine->GetGraphics() ? pEngine->GetGraphics()->GetMeshCreator() : nullptr;
  // Four sides, base radius 0.02, height 1 along y: apex at +0.5, base at -0.5.
  if (pCreator) mpLinkShape.reset(pCreator->CreateConeVertexBuffer(cVector2f(kLinkRadius, 1), 4, false));
}

void iEdObjBone::UpdateLinkTransform() {
  if (mpParentBone == nullptr) return;
  cVector3f vDir = GetTranslation() - mpParentBone->GetTranslation();
  const float fLength = vDir.Length();
  // Joints at the same place have no direction; the test avoids a division by zero.
  if (fLength > 1e-8f) vDir = vDir / fLength;
  cVector3f vRight = cMath::Vector3Cross(cVector3f(1, 0, 0), vDir);
  cVector3f vForward = cMath::Vector3Cross(vRight, vDir);
  cVector3f vOutRight, vOutUp, vOutForward;
  cMath::Vector3OrthonormalizeBasis(vRight, vDir, vForward, vOutRight, vOutUp, vOutForward);
  cMatrixf mtxBasis = cMatrixf_Identity;
  // The axes go in as columns, so the cone's y axis turns onto the direction from the parent to
  // this bone.
  for (int r = 0; r < 3; ++r) {
    mtxBasis.m[r][0] = vOutRight[r];
    mtxBasis.m[r][1] = vOutUp[r];
    mtxBasis.m[r][2] = vOutForward[r];
  }
  // The factors apply from right to left. For joints 0.4 apart the cone is stretched to y
  // -0.2..0.2 and shifted down to -0.4..0; after the turn and the move to this joint, its base
  // lies at the parent's joint and its apex at this one.
  mmtxLink = cMath::MatrixMul(cMath::MatrixTranslate(GetTranslation()),
                              cMath::MatrixMul(mtxBasis, cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, -fLength / 2, 0)),
                                                                          cMath::MatrixScale(cVector3f(1, fLength, 1)))));
}

bool iEdObjBone::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                                   float* apDistance) {
  (void)apTriangle;
  // The starting distance is also the limit: a hit at 9999 or farther does not count. On a miss,
  // or without a viewport, the outputs receive this value too, so callers must go by the returned
  // bool.
  float fBest = kNoHit;
  cVector3f vBest(kNoHit, kNoHit, kNoHit);
  bool bHit = false;
  if (apViewport) {
    const cVector3f vStart = apViewport->GetMouseRayStart();
    const cVector3f vEnd = apViewport->GetMouseRayEnd();
    const float fRayLength = (vEnd - vStart).Length();
    float fT1 = 0, fT2 = 0;
    cVector3f vHit1, vHit2;
    if (cMath::CheckSphereLineIntersection(GetTranslation(), kJointRadius, vStart, vEnd, &fT1, &vHit1, &fT2, &vHit2)) {
      // The intersection gives a fraction of the ray, which the ray's length turns into a
      // distance: 0.25 on a ray 100 long is 25. Sphere and cones are compared in this one unit.
      const float fDist = fT1 * fRayLength;
      if (fDist < fBest) {
        fBest = fDist;
        vBest = vHit1;
        bHit = true;
      }
    }
    // A cone is stored in the child but picks the parent, so a click on the link between two
    // joints hits the upper bone. On equal distances the earlier hit stays, the sphere first of
    // all.
    for (iEdObjBone* pChild : mvChildBones) {
      if (pChild->mpLinkShape == nullptr) continue;
      cVector3f vHit;
      float fT = 0;
      if (!cMath::CheckLineVertexBufferIntersection(vStart, vEnd, pChild->mmtxLink, pChild->mpLinkShape.get(), &vHit,
                                                    &fT, nullptr, false, 0, -1)) {
        continue;
      }
      const float fDist = fT * fRayLength;
      if (fDist < fBest) {
        fBest = fDist;
        vBest = vHit;
        bHit = true;
      }
    }
  }
  if (apPos) *apPos = vBest;
  if (apDistance) *apDistance = fBest;
  return bHit;
}

cObjectIcon* iEdObjBone::BuildIcon() { return new cObjectIcon(this, "Sound"); }

// ---- cTypePosableBone ----

cTypePosableBone::cTypePosableBone(iEdWorld* apWorld)
    : iEdScnObjType(u"PosableBone", "", true, u"__default", u"__own"), mpPosedWorld(apWorld) {
  // The name is taken from the node and scaling is ignored after placement, so renaming and the
  // scale manipulator are both switched off.
  SetWorld(apWorld);
  SetScaleManipulatorMode(eScaleMode_None);
  SetCanRename(false);
}

// ---- cEdObjPosableBone ----

cEdObjPosableBone::cEdObjPosableBone(cTypePosableBone* apType, cEdObjectContainer* apContainer, iEngineMesh* apMesh,
                                     cNode3D* apNode)
    : iEdObjBone(apNode), mpMesh(apMesh) {
  cEdObjectTypeEntry* pEntry = apType && apContainer ? apType->GetContainerEntry(apContainer) : nullptr;
  SetEntry(pEntry);
  if (apContainer) SetID(apContainer->GetPoolForNewIDs()->NewID());
  if (mpNode) SetName(cString::To16Char(mpNode->GetName()));

  cMeshEntity* pEntity = mpMesh ? mpMesh->GetMeshEntity() : nullptr;
  cSkeleton* pSkeleton = mpMesh && mpMesh->GetMesh() ? mpMesh->GetMesh()->GetSkeleton() : nullptr;
  cBone* pBone = pSkeleton && mpNode ? pSkeleton->GetBoneByName(mpNode->GetName()) : nullptr;
  // The skeleton's transform is relative to the entity, so the entity's world matrix goes on the
  // left to bring it into the world.
  if (pBone && pEntity) mmtxBindWorld = cMath::MatrixMul(pEntity->GetWorldMatrix(), pBone->GetWorldTransform());
  if (mpNode) mmtxStartLocal = mpNode->GetLocalMatrix();

  // While this flag is up, SetScale lets the node's scale through and AfterMove returns at once,
  // so taking over the node's matrix does not write it back or disturb other bones.
  mbConstructing = true;
  if (mpNode) SetWorldMatrix(mpNode->GetWorldMatrix());
  mbConstructing = false;
  if (pEntry) pEntry->AddObject(this);
  CreateAppearance();
}

cEdObjPosableBone::~cEdObjPosableBone() = default;

void cEdObjPosableBone::SetTranslation(const cVector3f& avX) {
  iEdScnObject::SetTranslation(avX);
  AfterMove();
}

void cEdObjPosableBone::SetRotation(const cVector3f& avX) {
  iEdScnObject::SetRotation(avX);
  AfterMove();
}

void cEdObjPosableBone::SetScale(const cVector3f& avX) {
  if (mbConstructing) iEdScnObject::SetScale(avX);
}

void cEdObjPosableBone::AfterMove() {
  // During construction the values come from the node itself, and without a node there is nothing
  // to move.
  if (mbConstructing || mpNode == nullptr) return;
  // The node must be written before the children are visited below, because they read their new
  // places from their own nodes.
  if (!mbNoWriteBack) mpNode->SetWorldMatrix(GetWorldMatrix());
  if (cMeshEntity* pEntity = mpMesh ? mpMesh->GetMeshEntity() : nullptr) pEntity->InvalidateBoneMatrices();
  // A following bone stops here, since FollowNode walks on to the children itself; otherwise each
  // level would start the walk again.
  if (mbFollowing) return;
  for (iEdObjBone* pChild : GetChildBones()) {
    if (auto* pPosable = dynamic_cast<cEdObjPosableBone*>(pChild)) pPosable->FollowNode();
  }
}

void cEdObjPosableBone::FollowNode() {
  // Both flags must be up before SetWorldMatrix, whose setters may end in AfterMove, and down
  // again at the end, or later moves by the user would never reach the node. They belong to one
  // object, so each child raises its own.
  mbFollowing = mbNoWriteBack = true;
  if (mpNode) SetWorldMatrix(mpNode->GetWorldMatrix());
  for (iEdObjBone* pChild : GetChildBones()) {
    if (auto* pPosable = dynamic_cast<cEdObjPosableBone*>(pChild)) pPosable->FollowNode();
  }
  mbFollowing = mbNoWriteBack = false;
}

void cEdObjPosableBone::DrawNormal(const cEdViewportDrawData* apData) {
  if (apData && apData->mpViewport) apData->mpViewport->QueueDrawHelpers(this);
}

void cEdObjPosableBone::DrawSelected(const cEdViewportDrawData* apData) {
  if (apData && apData->mpViewport) apData->mpViewport->QueueDrawHelpers(this);
}

void cEdObjPosableBone::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  DrawMarker(apData);
  for (iEdObjBone* pChild : GetChildBones()) pChild->DrawObjectHelpers(apData);
}

void cEdObjPosableBone::DrawMarker(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  iLowLevelGraphics* pLow = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pLow == nullptr) return;
  const cColor white(1, 1, 1, 1);
  // The line is given in world positions, so it is drawn before the model matrix is set. The
  // sphere and the axes below are given relative to the joint.
  if (iEdObjBone* pParent = GetParentBone()) {
    pLow->DrawLine(GetTranslation(), pParent->GetTranslation(), pParent->IsSelected() ? white : cColor(1, 0, 1, 1));
  }
  // Only rotation and translation go into the matrix, so a scaled bone still shows a sphere and
  // axes of the usual size.
  cMatrixf mtxModel = GetRotationMatrix();
  mtxModel.SetTranslation(GetTranslation());
  pFunctions->SetMatrix(&mtxModel);
  pLow->DrawSphere(cVector3f(0, 0, 0), kJointRadius, IsSelected() ? white : cColor(1, 0, 0, 1), 32);
  pLow->DrawLine(cVector3f(0, 0, 0), cVector3f(0.05f, 0, 0), cColor(1, 0, 0, 1));
  pLow->DrawLine(cVector3f(0, 0, 0), cVector3f(0, 0.05f, 0), cColor(0, 1, 0, 1));
  pLow->DrawLine(cVector3f(0, 0, 0), cVector3f(0, 0, 0.05f), cColor(0, 0, 1, 1));
  // The matrix is cleared again because DrawObjectHelpers goes on to the children, whose parent
  // lines are in world positions.
  pFunctions->SetMatrix(nullptr);
}

}  // namespace vyke
