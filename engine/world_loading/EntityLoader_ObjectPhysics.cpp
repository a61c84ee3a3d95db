// The physics half of the entity-file loader: shapes, bodies and joints, what hangs under
// bodies and bones, the root object, the placement and the stored pose.

#include <algorithm>
#include <cstdint>

#include "engine/graphics/Mesh.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/world_loading/EntityLoader_Object.h"

namespace vyke {

namespace {

constexpr int kPhysicsLogLabel = 0x22;
// Ninety degrees in radians, the turn CreateCollideShape gives cylinders and capsules.
constexpr float kQuarterTurn = 1.5707964f;

// A null element simply yields no calls, so callers can pass the result of GetFirstElement for an
// optional section without checking it. Nodes that are not elements are skipped. Inside the
// lambdas a return only ends the current child, so it works like a continue.
template <class tFunc>
void ForEachChildElement(cXmlElement* apElem, tFunc aFunc) {
  if (apElem == nullptr) return;
  for (iXmlNode* pNode : apElem->GetChildren())
    if (cXmlElement* pChild = pNode->ToElement()) aFunc(pChild);
}

// Scales per axis, so a non-uniform scale is kept: (1, 2, 3) by (2, 1, 0.5) gives (2, 2, 1.5).
cVector3f MulComponents(const cVector3f& avA, const cVector3f& avB) {
  return cVector3f(avA.x * avB.x, avA.y * avB.y, avA.z * avB.z);
}

// The translation is set after the rotation is built, so the position is used as given and is not
// itself rotated.
cMatrixf RotationWithTranslation(const cVector3f& avRot, const cVector3f& avPos) {
  cMatrixf mtx = cMath::MatrixRotate(avRot, eEulerRotationOrder_XYZ);
  mtx.SetTranslation(avPos);
  return mtx;
}

// The first entry of the key, which is the one inserted first.
template <class tMap>
typename tMap::iterator FindFirst(tMap& amap, int alKey) {
  // multimap::find may return any of several equal keys, while lower_bound lands on the earliest.
  // This keeps the choice between duplicate IDs in a file stable: the first one listed wins.
  auto it = amap.lower_bound(alKey);
  return it != amap.end() && it->first == alKey ? it : amap.end();
}

}  // namespace

// Builds one shape from its element, or returns null for a type without a case here, which the
// caller then leaves out. Sizes and offsets are multiplied by avScale at this point because the
// bodies later get no scale in their matrices. A file size of (0.5, 2, 0.5) under a scale of 2
// becomes (1, 4, 1).
iCollideShape* cEntityLoader_Object::CreateCollideShape(cXmlElement* apElem, iPhysicsWorld* apPhysicsWorld,
                                                        const cVector3f& avScale) {
  const eCollideShapeType type = ToCollideShapeType(apElem->GetAttributeString("ShapeType", ""));
  const cVector3f vSize = MulComponents(apElem->GetAttributeVector3f("Scale", cVector3f(0, 0, 0)), avScale);
  cMatrixf mtxOffset = RotationWithTranslation(
      apElem->GetAttributeVector3f("RelativeRotation", cVector3f(0, 0, 0)),
      MulComponents(apElem->GetAttributeVector3f("RelativeTranslation", cVector3f(0, 0, 0)), avScale));
  switch (type) {
    case eCollideShapeType_Box:
      return apPhysicsWorld->CreateBoxShape(vSize, &mtxOffset);
    // A sphere takes its size from x alone; y and z of the file's scale have no effect.
    case eCollideShapeType_Sphere:
      return apPhysicsWorld->CreateSphereShape(vSize.x, &mtxOffset);
    // Cylinders and capsules lie along x in the solver and stand along y in the files.
    case eCollideShapeType_Cylinder:
      // The turn is the right-hand factor, so it acts on the shape first and the file's own offset
      // is applied to the already upright shape. Swapping the factors would also swing the
      // offset's translation around.
      mtxOffset = cMath::MatrixMul(mtxOffset, cMath::MatrixRotateZ(kQuarterTurn));
      return apPhysicsWorld->CreateCylinderShape(vSize.x, vSize.y, &mtxOffset);
    case eCollideShapeType_Capsule:
      mtxOffset = cMath::MatrixMul(mtxOffset, cMath::MatrixRotateZ(kQuarterTurn));
      return apPhysicsWorld->CreateCapsuleShape(vSize.x, vSize.y, &mtxOffset);
    default:
      return nullptr;
  }
}

// Gathers the shapes that the body's child elements name by ID. One shape is returned as it is,
// several are joined in a compound, and none gives null. Children without an ID look up -1, which
// shapes without an ID do not match since those are stored under 0.
iCollideShape* cEntityLoader_Object::CreateBodyShape(cXmlElement* apBodyElem, iPhysicsWorld* apPhysicsWorld,
                                                     tCollideShapeMap& amapShapes) {
  std::vector<iCollideShape*> vShapes;
  ForEachChildElement(apBodyElem, [&](cXmlElement* apChild) {
    auto it = FindFirst(amapShapes, apChild->GetAttributeInt("ID", -1));
    if (it == amapShapes.end()) return;
    vShapes.push_back(it->second);
    // Taking the shape out of the map hands it to this body. The caller destroys whatever remains
    // in the map, and a second body naming the same ID gets the next shape with that ID or none.
    amapShapes.erase(it);
  });
  if (vShapes.empty()) return nullptr;
  if (vShapes.size() == 1) return vShapes[0];
  return apPhysicsWorld->CreateCompundShape(vShapes);
}

// Sets the body where the file has it, with only the scale applied; PlaceBodies adds the caller's
// transform later. Until then the body matrix is in the file's own space, which AttachChildren
// relies on.
void cEntityLoader_Object::LoadBodyProperties(iPhysicsBody* apBody, cXmlElement* apBodyElem,
                                              iPhysicsWorld* apPhysicsWorld) {
  cXmlElement* e = apBodyElem;
  apBody->SetMatrix(
      RotationWithTranslation(e->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0)),
                              MulComponents(e->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0)), mvScale)));
  apBody->SetAngularDamping(e->GetAttributeFloat("AngularDamping", 0));
  apBody->SetLinearDamping(e->GetAttributeFloat("LinearDamping", 0));
  apBody->SetBlocksLight(e->GetAttributeBool("BlocksLight", true));
  apBody->SetBlocksSound(e->GetAttributeBool("BlocksSound", false));
  apBody->SetCollideCharacter(e->GetAttributeBool("CollideCharacter", true));
  apBody->SetCollide(e->GetAttributeBool("CollideNonCharacter", true));
  apBody->SetGravity(e->GetAttributeBool("HasGravity", true));
  apBody->SetBuoyancyDensityMul(e->GetAttributeFloat("BuoyancyDensityMul", 1));
  apBody->SetMaxAngularSpeed(e->GetAttributeFloat("MaxAngularSpeed", 0));
  apBody->SetMaxLinearSpeed(e->GetAttributeFloat("MaxLinearSpeed", 0));
  apBody->SetContinuousCollision(e->GetAttributeBool("ContinuousCollision", true));
  apBody->SetPushedByCharacterGravity(e->GetAttributeBool("PushedByCharacterGravity", false));
  apBody->SetVolatile(e->GetAttributeBool("Volatile", false));
  apBody->SetUseSurfaceEffects(e->GetAttributeBool("UseSurfaceEffects", true));
  apBody->SetGravityCanAttachCharacter(e->GetAttributeBool("CanAttachCharacter", false));
  // Only the check part of the ID is replaced by the file's number; space and index stay. A body
  // without an ID keeps the one it was created with. SetPhysicsIDs later derives the final ID from
  // this value.
  const int lID = e->GetAttributeInt("ID", -1);
  if (lID != -1)
    apPhysicsWorld->SetBodyID(apBody, apBody->GetID().mlSpace, static_cast<uint32_t>(lID), apBody->GetID().mlIndex);
}

// Moves the child under a new parent without shifting it in the world. a_mtxInvParent must be the
// inverse of the parent's matrix. The child's world matrix is read before it leaves its old
// parent, because that parent contributes to it.
void cEntityLoader_Object::AttachChildToEntity(iEntity3D* apParent, const cMatrixf& a_mtxInvParent,
                                               iEntity3D* apChild) {
  apChild->SetMatrix(cMath::MatrixMul(a_mtxInvParent, apChild->GetWorldMatrix()));
  if (apChild->GetEntityParent()) apChild->GetEntityParent()->RemoveChild(apChild);
  apParent->AddChild(apChild);
}

// Hangs the entities listed under "Children" on the body or bone by matching their check IDs. For
// a body, each entity with a listed ID is attached; for a bone, the search ends at the first
// match. With abClaimBones, an ID that matched no entity may instead name a bone, which is then
// tied to the body. IDs that lead to nothing are logged and loading goes on.
void cEntityLoader_Object::AttachChildren(cXmlElement* apElem, iPhysicsBody* apBody, cBoneState* apBone,
                                          std::vector<iEntity3D*>& avAttach, tBoneStateMap& amapBones,
                                          bool abRemoveFound, bool abClaimBones) {
  cXmlElement* pChildrenElem = apElem->GetFirstElement("Children");
  if (pChildrenElem == nullptr) return;
  const cMatrixf mtxInverse =
      cMath::MatrixInverse(apBody ? apBody->GetLocalMatrix() : apBone->GetWorldMatrix());
  const bool bSkinned = mpMesh->GetSkeleton() != nullptr;
  ForEachChildElement(pChildrenElem, [&](cXmlElement* apChild) {
    const int lID = apChild->GetAttributeInt("ID", 0);
    bool bFound = false;
    for (auto it = avAttach.begin(); it != avAttach.end();) {
      iEntity3D* pEntity = *it;
      if (pEntity->GetID().mlCheck != static_cast<uint32_t>(lID)) {
        ++it;
        continue;
      }
      if (apBone) {
        pEntity->SetMatrix(cMath::MatrixMul(mtxInverse, pEntity->GetWorldMatrix()));
        if (pEntity->GetParentNode()) pEntity->GetParentNode()->RemoveEntity(pEntity);
        apBone->AddEntity(pEntity);
      } else if (pEntity->GetEntityType() == eEntityType_SubMeshEntity && !bSkinned && mbAnimated) {
        // A moving part of an animated mesh cannot leave it: the whole mesh goes to the root.
        mbAttachWholeMesh = true;
        // The part stays in avAttach instead of being parented on its own; the raised flag makes
        // AttachToRoot move the mesh entity as one.
        ++it;
        continue;
      } else {
        AttachChildToEntity(apBody, mtxInverse, pEntity);
      }
      bFound = true;
      // Erasing a matched entity keeps AttachToRoot from parenting it a second time. Both branches
      // yield the next valid iterator, so the loop must not advance it again.
      it = abRemoveFound ? avAttach.erase(it) : it + 1;
      if (apBone) break;
    }
    if (!bFound && abClaimBones && apBody) {
      auto itBone = amapBones.find(lID);
      if (itBone != amapBones.end()) {
        cBoneState* pBone = itBone->second;
        pBone->SetBody(apBody);
        // Stores the body relative to the bone, so that ApplyPose can rebuild the body from a
        // moved bone. With the bone at x = 1 and the body at x = 1.5 the offset is 0.5; a pose
        // that puts the bone at x = 3 then puts the body at 3.5, before the caller's transform.
        pBone->SetBodyMatrix(cMath::MatrixMul(cMath::MatrixInverse(pBone->GetWorldMatrix()), apBody->GetWorldMatrix()));
        apBody->SetRagDoll(true);
        // A claimed bone leaves the map, so no later body can take it over.
        amapBones.erase(itBone);
        bFound = true;
      }
    }
    if (bFound) return;
    if (apBody)
      Warning("Could not find child with unique ID %d to attach to entity '%s' in '%s'\n", lID,
              apBody->GetName().c_str(), msEntityFileName.c_str());
    else
      Warning("Could not find child with unique ID %d to attach to bone '%s' in '%s'\n", lID,
              apBone->GetName().c_str(), msEntityFileName.c_str());
  });
}

// Creates the shapes first, since bodies refer to them by ID, then each body with its properties,
// material and children. A body without a usable shape is skipped, so joints that name it will not
// find it. mmapBodies is filled under the file's IDs for CreateJointFromElement, while mvBodies
// keeps file order, which makes the first created body the root in AttachToRoot.
void cEntityLoader_Object::LoadShapesAndBodies(cXmlElement* apModelElem, iPhysicsWorld* apPhysicsWorld,
                                               std::vector<iEntity3D*>& avAttach, tBoneStateMap& amapBones) {
  tCollideShapeMap mapShapes;
  ForEachChildElement(apModelElem->GetFirstElement("Shapes"), [&](cXmlElement* apShape) {
    if (iCollideShape* pShape = CreateCollideShape(apShape, apPhysicsWorld, mvScale))
      mapShapes.emplace(apShape->GetAttributeInt("ID", 0), pShape);
  });

  ForEachChildElement(apModelElem->GetFirstElement("Bodies"), [&](cXmlElement* apBodyElem) {
    const int lID = apBodyElem->GetAttributeInt("ID", 0);
    const tString sBodyName = apBodyElem->GetAttributeString("Name", "");
    iCollideShape* pShape = CreateBodyShape(apBodyElem, apPhysicsWorld, mapShapes);
    if (pShape == nullptr) {
      Error("No shapes found for body '%s'\n", sBodyName.c_str());
      return;
    }
    iPhysicsBody* pBody =
        apPhysicsWorld->CreateBody(mpEntity->GetName() + "_" + sBodyName, pShape, apBodyElem->GetAttributeFloat("Mass", 1));
    if (pBody == nullptr) return;
    LoadBodyProperties(pBody, apBodyElem, apPhysicsWorld);

    const tString sMaterial = apBodyElem->GetAttributeString("Material", "");
    iPhysicsMaterial* pMaterial = apPhysicsWorld->GetMaterialFromName(sMaterial);
    // A body that names no material falls back to "Default" silently; only a name that cannot be
    // found is logged. If "Default" is missing too, the body keeps the material it was created
    // with.
    if (pMaterial == nullptr) {
      if (!sMaterial.empty())
        Error(kPhysicsLogLabel, "Could not load physics material '%s' for body '%s' in entity %s! Using 'Default'\n",
              sMaterial.c_str(), sBodyName.c_str(), mpEntity->GetName().c_str());
      pMaterial = apPhysicsWorld->GetMaterialFromName("Default");
      if (pMaterial == nullptr)
        Error(kPhysicsLogLabel, "Could not load physics material 'Default' for body '%s' in entity %s!\n",
              sBodyName.c_str(), mpEntity->GetName().c_str());
    }
    if (pMaterial) pBody->SetMaterial(pMaterial);

    mmapBodies.emplace(lID, pBody);
    mvBodies.push_back(pBody);
    // Added in step with mvBodies, so the same index fits both. The matrix is recorded before
    // PlaceBodies and is therefore the body's place within the entity, not in the world.
    mvBodyExtraData.emplace_back(pBody->GetLocalMatrix());
    // This has to follow LoadBodyProperties, because the children's matrices are worked out from
    // the inverse of the body's matrix.
    AttachChildren(apBodyElem, pBody, nullptr, avAttach, amapBones, true, true);
  });

  // Shapes no body took.
  for (auto& [lID, pShape] : mapShapes) apPhysicsWorld->DestroyShape(pShape);
}

// Gives a parent to what no body took. The root is the first body, else the mesh entity if it has
// a skeleton, else the first sub-mesh; without any of these nothing is attached.
void cEntityLoader_Object::AttachToRoot(std::vector<iEntity3D*>& avAttach) {
  const bool bSkinned = mpMesh->GetSkeleton() != nullptr;
  iEntity3D* pRoot = nullptr;
  if (!mvBodies.empty())
    pRoot = mvBodies[0];
  else if (bSkinned)
    pRoot = mpEntity;
  else if (mpEntity->GetSubMeshEntityNum() > 0)
    pRoot = mpEntity->GetSubMeshEntity(0);
  if (pRoot == nullptr) return;
  const cMatrixf mtxInverse = cMath::MatrixInverse(pRoot->GetLocalMatrix());
  for (iEntity3D* pEntity : avAttach) {
    // Skipping entities of the root's own type also keeps a sub-mesh root from being attached to
    // itself.
    if (pEntity->GetEntityType() == pRoot->GetEntityType()) continue;
    if (pEntity->GetEntityType() == eEntityType_SubMeshEntity && !bSkinned && mbAnimated) {
      mbAttachWholeMesh = true;
      continue;
    }
    AttachChildToEntity(pRoot, mtxInverse, pEntity);
  }
  // A sub-mesh root is excluded because it is part of the mesh entity, and attaching the whole to
  // its own part would close a loop.
  if (mbAttachWholeMesh && pRoot->GetEntityType() != eEntityType_SubMeshEntity)
    AttachChildToEntity(pRoot, mtxInverse, mpEntity);
}

// Moves the loaded entity from file space into the world. Without bodies the mesh entity takes
// transform and scale; with bodies each body takes the transform alone, as shapes and positions
// were already scaled. A body at x = 1 with scale 2 was set to 2, and a transform of +10 brings it
// to 12. Calling it twice would apply the transform twice.
void cEntityLoader_Object::PlaceBodies(const cMatrixf& a_mtxTransform) {
  if (mvBodies.empty())
    mpEntity->SetMatrix(cMath::MatrixMul(a_mtxTransform, cMath::MatrixScale(mvScale)));
  else
    for (iPhysicsBody* pBody : mvBodies) pBody->SetMatrix(cMath::MatrixMul(a_mtxTransform, pBody->GetLocalMatrix()));
  mpEntity->UpdateLogic(0);
  // Empties the waiting list, so this must run before LoadJointsAndPose fills it.
  mvDeferredJoints.clear();
}

// Builds a joint in world space, so a_mtxTransform must be the one that placed the bodies. Returns
// null when the child body is unknown, when the joint is put off, or when the world creates none.
// The element's tag name picks the type.
iPhysicsJoint* cEntityLoader_Object::CreateJointFromElement(const tString& asName, cXmlElement* apElem,
                                                            iPhysicsWorld* apPhysicsWorld,
                                                            const cMatrixf& a_mtxTransform, const cVector3f& avScale,
                                                            bool abDefer) {
  const cVector3f vPivot = MulComponents(apElem->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0)), avScale);
  const cMatrixf mtxRot =
      cMath::MatrixRotate(apElem->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0)), eEulerRotationOrder_XYZ);
  // The pin is the second column of the rotation, the joint's turned y axis; with no rotation it
  // is (0, 1, 0).
  const cVector3f vPin(mtxRot.m[0][1], mtxRot.m[1][1], mtxRot.m[2][1]);
  const cVector3f vWorldPivot = cMath::MatrixMul(a_mtxTransform, vPivot);
  // A direction must not pick up the translation, hence the 3x3 product. It is normalized
  // afterwards because the transform may contain scale, and a near-zero vector is left alone to
  // avoid dividing by zero.
  cVector3f vWorldPin = cMath::MatrixMul3x3(a_mtxTransform, vPin);
  if (vWorldPin.Length() > 1e-8f) vWorldPin.Normalize();
  const tString sName = asName + "_" + apElem->GetAttributeString("Name", "");
  const ePhysicsJointType type = ToJointType(apElem->GetValue());

  iPhysicsBody* pParent = nullptr;
  const int lParentID = apElem->GetAttributeInt("ConnectedParentBodyID", 0);
  // IDs below 1 mean no parent. An ID that matches no body also leaves pParent null, and both
  // cases are treated alike from here on.
  if (lParentID >= 1) {
    auto it = FindFirst(mmapBodies, lParentID);
    if (it != mmapBodies.end()) pParent = it->second;
  }
  const int lChildID = apElem->GetAttributeInt("ConnectedChildBodyID", 0);
  auto itChild = FindFirst(mmapBodies, lChildID);
  if (itChild == mmapBodies.end()) {
    Error("Could not find child body with ID %d for joint '%s'\n", lChildID, sName.c_str());
    return nullptr;
  }
  iPhysicsBody* pChild = itChild->second;
  // A joint without a parent body is fixed to a point in the world, and a stored pose may still
  // move its child. It waits until ApplyPose knows how far that body went.
  if (abDefer && pParent == nullptr) {
    mvDeferredJoints.emplace_back(apElem, pChild);
    return nullptr;
  }

  switch (type) {
    case ePhysicsJointType_Hinge: {
      iPhysicsJointHinge* pJoint = apPhysicsWorld->CreateJointHinge(sName, vWorldPivot, vWorldPin, pParent, pChild);
      if (pJoint) {
        // The file gives angles in degrees and the joint takes radians: 90 becomes about 1.5708.
        pJoint->SetMinAngle(cMath::ToRad(apElem->GetAttributeFloat("MinAngle", 0)));
        pJoint->SetMaxAngle(cMath::ToRad(apElem->GetAttributeFloat("MaxAngle", 0)));
      }
      return pJoint;
    }
    case ePhysicsJointType_Slider: {
      iPhysicsJointSlider* pJoint = apPhysicsWorld->CreateJointSlider(sName, vWorldPivot, vWorldPin, pParent, pChild);
      if (pJoint) {
        pJoint->SetMinDistance(apElem->GetAttributeFloat("MinDistance", 0));
        pJoint->SetMaxDistance(apElem->GetAttributeFloat("MaxDistance", 0));
      }
      return pJoint;
    }
    // Also catches any type other than hinge and slider, so such an element still yields a ball
    // joint.
    default: {
      iPhysicsJointBall* pJoint = apPhysicsWorld->CreateJointBall(sName, vWorldPivot, vWorldPin, pParent, pChild);
      if (pJoint)
        pJoint->SetConeLimits(cMath::ToRad(apElem->GetAttributeFloat("MaxConeAngle", 0)),
                              cMath::ToRad(apElem->GetAttributeFloat("MaxTwistAngle", 0)));
      return pJoint;
    }
  }
}

void cEntityLoader_Object::LoadJointProperties(iPhysicsJoint* apJoint, cXmlElement* apElem,
                                               iPhysicsWorld* apPhysicsWorld) {
  cXmlElement* e = apElem;
  apJoint->SetMoveSound(e->GetAttributeString("MoveSound", ""));
  apJoint->mfMinMoveSpeed = e->GetAttributeFloat("MinMoveSpeed", 0.5f);
  // The case of the text does not matter, and anything other than "angular" counts as linear.
  apJoint->SetMoveSpeedType(cString::ToLowerCase(e->GetAttributeString("MoveType", "Linear")) == "angular"
                                ? ePhysicsJointSpeed_Angular
                                : ePhysicsJointSpeed_Linear);
  apJoint->SetStickyMinLimit(e->GetAttributeBool("StickyMinLimit", false));
  apJoint->SetStickyMaxLimit(e->GetAttributeBool("StickyMaxLimit", false));
  apJoint->SetBreakable(e->GetAttributeBool("Breakable", false));
  apJoint->mfBreakForce = e->GetAttributeFloat("BreakForce", 1000);
  apJoint->msBreakSound = e->GetAttributeString("BreakSound", "");
  apJoint->SetLimitAutoSleep(e->GetAttributeBool("LimitAutoSleep", false));
  apJoint->mfLimitAutoSleepDist = e->GetAttributeFloat("LimitAutoSleepDist", 0.02f);
  apJoint->mlLimitAutoSleepNumSteps = e->GetAttributeInt("LimitAutoSleepNumSteps", 10);
  apJoint->SetCollideBodies(e->GetAttributeBool("CollideBodies", true));
  apJoint->SetMaxLimitSound(e->GetAttributeString("MaxLimitSound", ""), e->GetAttributeFloat("MaxLimitMinSpeed", 20));
  apJoint->SetMinLimitSound(e->GetAttributeString("MinLimitSound", ""), e->GetAttributeFloat("MinLimitMinSpeed", 20));
  const int lID = e->GetAttributeInt("ID", -1);
  if (lID != -1)
    apPhysicsWorld->SetJointID(apJoint, apJoint->GetID().mlSpace, static_cast<uint32_t>(lID),
                               apJoint->GetID().mlIndex);
}

// Null from the creation means failed or deferred, and neither goes into mvJoints; a deferred
// joint comes through here again later with abDefer false.
void cEntityLoader_Object::AddJointFromElement(const tString& asName, cXmlElement* apElem,
                                               iPhysicsWorld* apPhysicsWorld, const cMatrixf& a_mtxTransform,
                                               bool abDefer) {
  iPhysicsJoint* pJoint = CreateJointFromElement(asName, apElem, apPhysicsWorld, a_mtxTransform, mvScale, abDefer);
  if (pJoint == nullptr) return;
  LoadJointProperties(pJoint, apElem, apPhysicsWorld);
  mvJoints.push_back(pJoint);
}

// Makes the joints between bodies at once, applies the pose, then makes the ones still waiting.
// Any non-zero hash causes deferral, even if ApplyPose later finds that it does not fit the
// skeleton; the last loop covers that case. The bodies must already be placed.
void cEntityLoader_Object::LoadJointsAndPose(const tString& asName, cXmlElement* apModelElem,
                                             iPhysicsWorld* apPhysicsWorld, const cMatrixf& a_mtxTransform,
                                             int32_t alSkeletonHash, const std::vector<float>& avPose) {
  cXmlElement* pJointsElem = apPhysicsWorld ? apModelElem->GetFirstElement("Joints") : nullptr;
  ForEachChildElement(pJointsElem, [&](cXmlElement* apJoint) {
    AddJointFromElement(asName, apJoint, apPhysicsWorld, a_mtxTransform, alSkeletonHash != 0);
  });
  ApplyPose(asName, apPhysicsWorld, a_mtxTransform, alSkeletonHash, avPose);
  // Joints the pose did not reach are made where the file put them.
  const tDeferredJointVec vLeft = std::move(mvDeferredJoints);
  mvDeferredJoints.clear();
  // Passing false keeps these joints from being put back on the waiting list.
  for (const auto& [pElem, pChild] : vLeft) AddJointFromElement(asName, pElem, apPhysicsWorld, a_mtxTransform, false);
}

// Sets the bones to the stored pose and carries their bodies and waiting joints along. Nothing
// changes unless the mesh has a skeleton, the hash matches and the pose has exactly one entry per
// bone.
void cEntityLoader_Object::ApplyPose(const tString& asName, iPhysicsWorld* apPhysicsWorld,
                                     const cMatrixf& a_mtxTransform, int32_t alSkeletonHash,
                                     const std::vector<float>& avPose) {
  if (mpMesh->GetSkeleton() == nullptr || alSkeletonHash == 0 ||
      static_cast<int32_t>(mpMesh->GetSkeletonHash()) != alSkeletonHash)
    return;
  // Whole sets of seven only: 21 floats are 3 bones, and 23 are also 3 with the last two ignored.
  const int lBones = static_cast<int>(avPose.size() / 7);
  if (lBones == 0 || lBones != mpEntity->GetBoneStateNum()) return;
  for (int l = 0; l < lBones; ++l) {
    cBoneState* pBone = mpEntity->GetBoneState(l);
    const float* p = &avPose[static_cast<size_t>(l) * 7];
    const cMatrixf& mtxOld = pBone->GetLocalMatrix();
    // The pose stores no scale, so it is recovered from the bone's present matrix as the shortest
    // of its three row lengths and applied evenly. Rows of length 1, 1 and 0.5 give 0.5. This has
    // to be read before SetMatrix replaces the matrix.
    float fScale = 0;
    for (int r = 0; r < 3; ++r) {
      const float fLength = cVector3f(mtxOld.m[r][0], mtxOld.m[r][1], mtxOld.m[r][2]).Length();
      fScale = r == 0 ? fLength : std::min(fScale, fLength);
    }
    cMatrixf mtx = cMath::MatrixMul(cMath::MatrixScale(cVector3f(fScale, fScale, fScale)),
                                    cMath::MatrixQuaternion(cQuaternion(p[0], p[1], p[2], p[3])));
    mtx.SetTranslation(cVector3f(p[4], p[5], p[6]));
    pBone->SetMatrix(mtx, false);

    iPhysicsBody* pBody = pBone->GetBody();
    if (pBody == nullptr) continue;
    // Taken before the body moves; afterwards the old place could no longer be recovered for the
    // delta.
    const cMatrixf mtxOldInv = cMath::MatrixInverse(pBody->GetWorldMatrix());
    pBody->SetMatrix(
        cMath::MatrixMul(a_mtxTransform, cMath::MatrixMul(pBone->GetWorldMatrix(), pBone->GetBodyMatrix())));
    // The joints that waited for this body move with it.
    const cMatrixf mtxDelta = cMath::MatrixMul(pBody->GetWorldMatrix(), mtxOldInv);
    // Places a joint as the file says, then adds the body's movement. If the body went from x = 12
    // to x = 15, a pivot at 1 with a transform of +10 ends at 14 instead of 11.
    const cMatrixf mtxJoint = cMath::MatrixMul(mtxDelta, a_mtxTransform);
    for (size_t i = 0; i < mvDeferredJoints.size();) {
      if (mvDeferredJoints[i].second != pBody) {
        ++i;
        continue;
      }
      cXmlElement* pElem = mvDeferredJoints[i].first;
      // Fills the gap with the last entry, so removal is cheap but order is lost. The index stays
      // put because this slot now holds an entry not yet checked. The element was copied out
      // first, as its slot is overwritten.
      mvDeferredJoints[i] = mvDeferredJoints.back();
      mvDeferredJoints.pop_back();
      if (apPhysicsWorld) AddJointFromElement(asName, pElem, apPhysicsWorld, mtxJoint, false);
    }
  }
}

// Shifts each body and joint ID by an amount derived from the entity's check ID, so two copies of
// one file get different numbers. For entity 10, file ID 3 becomes 3 + 40 + 9667 = 9710 for a body
// and 3 + 50 + 1283 = 1336 for a joint. The unsigned sums wrap around on overflow. It builds on
// the current ID, so it must run once, after the last joint is made.
void cEntityLoader_Object::SetPhysicsIDs(iPhysicsWorld* apPhysicsWorld) {
  if (apPhysicsWorld == nullptr) return;
  const uint32_t lInner = mEntityID.mlCheck;
  for (iPhysicsBody* pBody : mvBodies) {
    const tID own = pBody->GetID();
    apPhysicsWorld->SetBodyID(pBody, own.mlSpace, own.mlCheck + 4u * lInner + 9667u, own.mlIndex);
    pBody->SetParentID(mEntityID);
  }
  for (iPhysicsJoint* pJoint : mvJoints) {
    const tID own = pJoint->GetID();
    apPhysicsWorld->SetJointID(pJoint, own.mlSpace, own.mlCheck + 5u * lInner + 1283u, own.mlIndex);
    pJoint->SetParentID(mEntityID);
  }
}

}  // namespace vyke
