// Skeleton physics of a mesh entity: ragdoll bodies driving the bones, their fade-out and rest
// counting, bone colliders following the animation, and the queries built on the skeleton.

#include <cmath>

#include "engine/graphics/Mesh.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Bone.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// A ragdoll whose bodies slept this many steps in a row no longer moves the bones.
constexpr int kSettledSleepCount = 3;
// Compared for equality with a node's custom flags, so a node with further bits set is not taken
// for a socket.
constexpr int kSocketCustomFlags = 2;
// Steps that add up to the fade time leave a rounding rest of a few ulps; that counts as done.
constexpr float kFadeDoneWeight = 1e-5f;
}  // namespace

// Switches between ragdoll and animation and ends a running fade, since the fade flag and weight
// are reset either way. UpdateSkeletonPhysicsLogic also comes through here when a fade has run
// out.
void cMeshEntity::SetSkeletonPhysicsActive(bool abX) {
  mbSkeletonPhysics = abX;
  mbGraphicsUpdated = false;
  ResetGraphicsUpdated();
  mbSkeletonPhysicsFading = false;
  mbPoseChanged = true;
  mfSkeletonPhysicsWeight = 1;
  mlSkeletonPhysicsSleepCount = 0;
  for (cBoneState* pState : mvBoneStates) {
    iPhysicsBody* pBody = pState->GetBody();
    if (pBody == nullptr) continue;
    pBody->SetActive(abX);
    pBody->Enable();
    // Clears the motion left from the ragdoll, so that the bodies do not start with it when they
    // are switched on again.
    if (!abX) {
      pBody->SetLinearVelocity(cVector3f(0, 0, 0));
      pBody->SetAngularVelocity(cVector3f(0, 0, 0));
    }
    // Colliders and ragdoll bodies take turns: a collider is active only while the ragdoll is off,
    // and only if colliders are wanted at all.
    if (mbSkeletonColliders && pState->GetColliderBody()) pState->GetColliderBody()->SetActive(!abX);
  }
  UpdateWorldTransform(true);
  if (mbSkeletonPhysics) {
    WakeUp();
    mlSkeletonPhysicsSleepCount = 0;
  }
}

// Starts the fade from ragdoll to animation. The bodies are made inactive at once, while
// mbSkeletonPhysics stays true until UpdateSkeletonPhysicsLogic has brought the weight down to
// zero.
void cMeshEntity::FadeSkeletonPhysicsWeight(float afTime) {
  if (!mbSkeletonPhysics) return;
  mbSkeletonPhysicsFading = true;
  mbPoseChanged = true;
  // A fade of no length ends at the next step instead of dividing by zero.
  mfSkeletonPhysicsFadeSpeed = afTime > 0 ? 1 / afTime : 1e30f;
  for (cBoneState* pState : mvBoneStates)
    if (pState->GetBody()) pState->GetBody()->SetActive(false);
}

// While the ragdoll is on, the wish is only stored in mbSkeletonColliders;
// SetSkeletonPhysicsActive(false) reads it later and activates the colliders then.
void cMeshEntity::SetSkeletonCollidersActive(bool abX) {
  mbSkeletonColliders = abX;
  mbPoseChanged = true;
  for (cBoneState* pState : mvBoneStates) {
    iPhysicsBody* pCollider = pState->GetColliderBody();
    if (pCollider == nullptr) continue;
    if (!abX)
      pCollider->SetActive(false);
    else if (!mbSkeletonPhysics)
      pCollider->SetActive(true);
  }
  UpdateWorldTransform(true);
}

void cMeshEntity::AlignBodiesToSkeleton(bool abCalculateSpeed) {
  (void)abCalculateSpeed;
  // The body matrix is the body's offset from its bone. With a bone at x = 2 and an offset of 0.5
  // the body goes to 2.5; CopyBodiesToBones applies the inverse offset and gets back to 2.
  for (cBoneState* pState : mvBoneStates)
    if (pState->GetBody())
      pState->GetBody()->SetMatrix(cMath::MatrixMul(pState->GetWorldMatrix(), pState->GetBodyMatrix()));
  mbPoseChanged = true;
  WakeUp();
  mlSkeletonPhysicsSleepCount = 0;
  UpdateWorldTransform(true);
}

void cMeshEntity::UpdateSkeletonPhysicsLogic(float afTimeStep) {
  if (mbSkeletonPhysicsFading) {
    if (!mbSkeletonPhysics) {
      mlSkeletonPhysicsSleepCount = kSettledSleepCount;
      return;
    }
    // A fade time of 0.5 gives a speed of 2, so a step of 0.1 takes 0.2 off the weight and the
    // fade is done after five steps.
    mfSkeletonPhysicsWeight -= afTimeStep * mfSkeletonPhysicsFadeSpeed;
    if (mfSkeletonPhysicsWeight <= kFadeDoneWeight) {
      mbSkeletonPhysicsFading = false;
      mfSkeletonPhysicsWeight = 1;
      SetSkeletonPhysicsActive(false);
    }
  }
  // The exact comparison with 1 works because the weight is set to that literal outside a fade,
  // not reached by adding up steps.
  if (mbSkeletonPhysics && mfSkeletonPhysicsWeight == 1 && mbSkeletonPhysicsCanSleep) {
    bool bAnyAwake = false;
    for (cBoneState* pState : mvBoneStates)
      if (pState->GetBody() && pState->GetBody()->GetEnabled()) bAnyAwake = true;
    // The steps must be consecutive: a single enabled body puts the count back to 0.
    mlSkeletonPhysicsSleepCount = bAnyAwake ? 0 : mlSkeletonPhysicsSleepCount + 1;
  } else {
    mlSkeletonPhysicsSleepCount = kSettledSleepCount;
  }
}

// Walks down from apNode, parents before children, and hands each child the new world matrix of
// its parent. That matrix is needed to turn a body's world placement into the local matrix a bone
// stores.
void cMeshEntity::CopyBodiesToBones(const cMatrixf& a_mtxParentWorld, cNode3D* apNode) {
  auto* pState = dynamic_cast<cBoneState*>(apNode);
  // A node without a body keeps its local matrix under its parent's new place; its world matrix
  // as stored was made from the bind pose before the copy and would leave its children behind.
  cMatrixf mtxChildParent = cMath::MatrixMul(a_mtxParentWorld, apNode->GetLocalMatrix());
  if (pState && pState->GetBody()) {
    mtxChildParent = cMath::MatrixMul(pState->GetBody()->GetWorldMatrix(), pState->GetInvBodyMatrix());
    // The bone's local matrix is the inverse parent matrix times its world matrix: with the parent
    // at x = 2 and the bone at x = 5, both unrotated, the local x is 3.
    pState->SetMatrix(cMath::MatrixMul(cMath::MatrixInverse(a_mtxParentWorld), mtxChildParent), false);
  }
  for (cNode3D* pChild : apNode->GetChildren()) {
    if (pChild->GetCustomFlags() != kSocketCustomFlags) {
      CopyBodiesToBones(mtxChildParent, pChild);
      continue;
    }
    // Sockets are not bones: what hangs under them is placed from the socket as it stands.
    std::vector<cNode3D*> vSockets{pChild};
    // Sockets can hang under sockets, so they are worked off a stack until the first nodes that
    // are not sockets are found; the recursion goes on from those.
    while (!vSockets.empty()) {
      cNode3D* pSocket = vSockets.back();
      vSockets.pop_back();
      for (cNode3D* pGrandChild : pSocket->GetChildren()) {
        if (pGrandChild->GetCustomFlags() == kSocketCustomFlags)
          vSockets.push_back(pGrandChild);
        else
          CopyBodiesToBones(pSocket->GetWorldMatrix(), pGrandChild);
      }
    }
  }
}

// Reads the world matrices of the bones, so these must be up to date before the call.
void cMeshEntity::MoveCollidersToBones() {
  for (cBoneState* pState : mvBoneStates)
    if (pState->GetColliderBody())
      pState->GetColliderBody()->SetMatrix(cMath::MatrixMul(pState->GetWorldMatrix(), pState->GetBodyMatrix()));
}

// Gives the place and heading of the skeleton from the first child of its root bone, keeping
// rotation about the Y axis only. If there is no skeleton or no such bone it returns identity and
// leaves both output arguments untouched; either may be null.
cMatrixf cMeshEntity::CalculateTransformFromSkeleton(cVector3f* apPosition, cVector3f* apAngles) {
  cSkeleton* pSkeleton = mpMesh->GetSkeleton();
  if (pSkeleton == nullptr || mpBoneStateRoot == nullptr || mpBoneStateRoot->GetChildNum() == 0 ||
      pSkeleton->GetRootBone()->GetChildren().empty())
    return cMatrixf_Identity;
  cBone* pBone = pSkeleton->GetRootBone()->GetChildren().front();
  cNode3D* pState = mpBoneStateRoot->GetChildren().front();
  const cMatrixf I = pBone->GetInvWorldTransform();
  const cMatrixf J = cMath::MatrixInverse(pState->GetWorldMatrix());
  // The inverse of an unscaled rotation is its transpose, so row 2 here is column 2 of the bone's
  // own matrix. Its x and z parts give a direction on the ground plane, once for the bind pose and
  // once for the current pose.
  const float fA1 = cMath::GetAngleFromPoints2D(cVector2f(0, 0), cVector2f(-I.m[2][0], -I.m[2][2]));
  const float fA2 = cMath::GetAngleFromPoints2D(cVector2f(0, 0), cVector2f(-J.m[2][0], -J.m[2][2]));
  // The heading is measured against the bind pose: if both directions are equal the yaw is 0, and
  // the result is a plain translation to the bone.
  const float fYaw = fA1 - fA2;
  cMatrixf mtxResult = cMatrixf_Identity;
  mtxResult.m[0][0] = std::cos(fYaw);
  mtxResult.m[0][2] = std::sin(fYaw);
  mtxResult.m[2][0] = -std::sin(fYaw);
  mtxResult.m[2][2] = std::cos(fYaw);
  mtxResult.SetTranslation(pState->GetWorldPosition());
  if (apPosition) *apPosition = pState->GetWorldPosition();
  if (apAngles) *apAngles = cVector3f(0, fYaw, 0);
  return mtxResult;
}

// Both lists are optional and are appended to, not cleared. When both are given, each hit adds one
// entry to each, so the new entries pair up in order. Bones without a collider are skipped.
bool cMeshEntity::CheckColliderShapeCollision(iPhysicsWorld* apWorld, iCollideShape* apShape, const cMatrixf& a_mtxShape,
                                              std::vector<cVector3f>* avPosList, std::vector<int>* avBoneIndexList) {
  if (apWorld == nullptr || apShape == nullptr) return false;
  cCollideData collideData;
  // One contact point is enough, as only point 0 of each hit is read.
  collideData.SetMaxSize(1);
  bool bCollided = false;
  for (int i = 0; i < GetBoneStateNum(); ++i) {
    cBoneState* pState = mvBoneStates[i];
    iPhysicsBody* pCollider = pState->GetColliderBody();
    if (pCollider == nullptr) continue;
    // Places the collider on its bone right before the test, so the result does not depend on an
    // earlier MoveCollidersToBones.
    pCollider->SetMatrix(cMath::MatrixMul(pState->GetWorldMatrix(), pState->GetBodyMatrix()));
    if (!apWorld->CheckShapeCollision(pCollider->GetShape(), pCollider->GetLocalMatrix(), apShape, a_mtxShape,
                                      collideData, 1, false, 0))
      continue;
    bCollided = true;
    // With neither list given the caller only wants a yes or no, and the first hit settles it.
    if (avPosList)
      avPosList->push_back(collideData.GetPoint(0).mvPoint);
    else if (avBoneIndexList == nullptr)
      return true;
    if (avBoneIndexList) avBoneIndexList->push_back(i);
  }
  return bCollided;
}

}  // namespace vyke
