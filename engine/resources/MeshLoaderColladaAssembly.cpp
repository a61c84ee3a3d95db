// Building the engine mesh from a document's records: skeleton, sub-meshes with materials and
// skin weights, colliders, node tree and animation, converted to the engine's axes and units.

#include <cmath>
#include <memory>
#include <utility>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/ColladaXml.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/MeshManager.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"

namespace vyke {

using namespace collada;

namespace {

// A bit of mlLoadFlags. When it is set, AssembleMesh still records the material name on each
// sub-mesh but creates no material.
constexpr uint32_t kFlagNoMaterials = 0x2;

// Positions by the matrix; normals and tangent directions by its rotation and scale, kept unit.
// Normals go by the inverse transpose, so that a scale of unequal axes (extra scaling) leaves
// them at right angles to their faces, where its rotation part alone would tilt the shading.
void TransformBuffer(iVertexBuffer* apBuffer, const cMatrixf& a_mtx) {
  const int lVertices = apBuffer->GetVertexNum();
  // Take a scale of (2, 1, 1) and a face with normal (1, 1, 0) and edge (1, -1, 0). The edge
  // becomes (2, -1, 0) and the inverse transpose makes the normal (0.5, 1, 0), still at right
  // angles. Scaling the normal directly would give (2, 1, 0), which is not.
  const cMatrixf mtxNormal = cMath::MatrixInverse(a_mtx).GetTranspose();
  const auto Apply = [&](eVertexBufferElement aType, bool abPosition, const cMatrixf& a_mtxBy) {
    float* pData = apBuffer->GetFloatArray(aType);
    const int lStride = apBuffer->GetElementNum(aType);
    // An element the buffer lacks is skipped. Only the first three floats of each vertex are
    // rewritten, so a fourth one, as a tangent may have, stays as it is.
    if (pData == nullptr || lStride < 3) return;
    for (int i = 0; i < lVertices; ++i) {
      float* p = pData + static_cast<size_t>(i) * static_cast<size_t>(lStride);
      cVector3f v(p[0], p[1], p[2]);
      if (abPosition) {
        v = cMath::MatrixMul(a_mtxBy, v);
      } else {
        v = cMath::MatrixMul3x3(a_mtxBy, v);
        const float fLength = v.Length();
        // A zero vector stays zero instead of being divided by its length.
        if (fLength > 0) v = v / fLength;
      }
      p[0] = v.x;
      p[1] = v.y;
      p[2] = v.z;
    }
  };
  // The data is changed in place, so each buffer must pass through here just once.
  Apply(eVertexBufferElement_Position, true, a_mtx);
  Apply(eVertexBufferElement_Normal, false, mtxNormal);
  Apply(eVertexBufferElement_Tangent, false, a_mtx);
}

// What a node's name says about its geometry. With neither mbCollider nor mbCollideShape set it is
// an ordinary sub-mesh; mbChar and msShape are filled only for colliders.
struct cColliderName {
  bool mbCollider = false;
  bool mbCollideShape = false;
  bool mbChar = false;
  tString msShape;
};

// Names with a leading underscore are special. "_charcollider_Capsule_01" is a character collider
// of shape "capsule"; "_collider_mesh" and any other underscored name, such as "_hull", become a
// sub-mesh marked as collide shape. A lone underscore counts as an ordinary name.
cColliderName ClassifyName(const tString& asName) {
  cColliderName result;
  if (asName.size() <= 1 || asName[0] != '_') return result;
  tStringVec vPieces;
  static const tString sUnderscore = "_";
  cString::GetStringVec(asName, vPieces, &sUnderscore);
  const tString sPrefix = vPieces.empty() ? tString() : cString::ToLowerCase(vPieces[0]);
  if ((sPrefix == "collider" || sPrefix == "charcollider") && vPieces.size() > 1 && vPieces[1] != "mesh") {
    result.mbCollider = true;
    result.mbChar = sPrefix == "charcollider";
    result.msShape = cString::ToLowerCase(vPieces[1]);
  } else {
    result.mbCollideShape = true;
  }
  return result;
}

// The bare file name placed in the folder; an empty folder leaves it bare.
tString InFolder(const tString& asFile, const tString& asFolder) {
  return asFolder.empty() ? cString::GetFileName(asFile) : cString::SetFilePath(asFile, asFolder);
}

// Finds the node that instances a geometry or a controller, whichever id is passed. When several
// nodes share a source, the first in scene order is returned; null means none does.
const cColladaNode* FindNodeBySource(const cColladaScene& aScene, const tString& asSource) {
  for (const cColladaNode* pNode : aScene.mlstNodes) {
    if (pNode->msSource == asSource) return pNode;
  }
  return nullptr;
}

// Every record's matrix, top-level ones included, is turned into the engine's axes as
// axis × M × axis (the axis matrix is its own inverse): the vertices are already turned, so the
// nodes' world matrices place them where the document does, at every depth.
void CreateNodeTree(cMesh* apMesh, cNode3D* apParent, const cColladaNode* apRecord, float afUnitScale, bool abZUp,
                    const cMatrixf& a_mtxAxis) {
  cNode3D* pNode = apParent->CreateChild(apRecord->msName, true);
  apMesh->AddNode(pNode);
  cMatrixf mtx = apRecord->m_mtxTransform;
  if (abZUp) mtx = cMath::MatrixMul(cMath::MatrixMul(a_mtxAxis, mtx), a_mtxAxis);
  // Scaled after the turn and on the translation alone, so the unit scale never enters the node's
  // rotation or scale part.
  mtx.SetTranslation(mtx.GetTranslation() * afUnitScale);
  pNode->SetMatrix(mtx);
  // Marks nodes that carry geometry. AssembleMesh reads the flag back to decide whether a node
  // without a sub-mesh is an error.
  pNode->SetCustomFlags(apRecord->mbHasGeometry ? 1 : 0);
  for (const cColladaNode* pChild : apRecord->mlstChildren) {
    CreateNodeTree(apMesh, pNode, pChild, afUnitScale, abZUp, a_mtxAxis);
  }
}

}  // namespace

// All bones are created first so that joints can be found by sid, then the bind poses replace the
// node poses, and last the world-space ones are made local. The format string must take one
// string, the joint's sid. The caller receives the new skeleton and must pass it on; AssembleMesh
// gives it to the mesh.
cSkeleton* cMeshLoaderCollada::CreateSkeleton(const cColladaRecordSet& aSet, const char* asMissingBoneFormat) {
  auto* pSkeleton = new cSkeleton();
  for (const cColladaNode* pNode : aSet.mScene.mRoot.mlstChildren) CreateBones(pNode, pSkeleton->GetRootBone());
  for (const cColladaController& controller : aSet.mvControllers) {
    for (size_t l = 0; l < controller.mvJoints.size(); ++l) {
      cBone* pBone = pSkeleton->GetBoneBySid(controller.mvJoints[l]);
      if (pBone == nullptr) {
        Log(asMissingBoneFormat, controller.mvJoints[l].c_str());
        continue;
      }
      // A joint without its inverse bind matrix keeps the pose of its node.
      if (l >= controller.mvMatrices.size()) continue;
      // The document stores the inverse of the bind pose, so inverting it gives the bone's world
      // matrix. The mark tells MakeBonesLocal which bones hold such a matrix. If two controllers
      // name the same joint, the later one's matrix stays.
      pBone->SetTransform(cMath::MatrixInverse(controller.mvMatrices[l]));
      pBone->SetBindPoseMark(1);
    }
  }
  // Runs only after every controller is read, because a bone is made local against its parent,
  // whose own bind matrix must already be in place.
  for (cBone* pBone : pSkeleton->GetRootBone()->GetChildren()) MakeBonesLocal(pBone, cMatrixf_Identity);
  return pSkeleton;
}

// Builds in a fixed order: skeleton, sub-meshes with their weights, colliders, then the node tree
// if there is no skeleton, the animation, and last the conversion of bones and their keys. A
// geometry that finds no node is reported and left out, and the rest of the mesh is still built.
cMesh* cMeshLoaderCollada::AssembleMesh(const tWString& asFile, cColladaRecordSet& aSet) {
  const cColladaScene& scene = aSet.mScene;
  cSkeleton* pSkeleton = aSet.mvControllers.empty() ? nullptr : CreateSkeleton(aSet, "Bone '%s' does not exist\n");
  auto* pMesh = new cMesh(cString::To8Char(asFile), asFile, GetMaterialManager(), GetAnimationManager());
  if (pSkeleton) pMesh->SetSkeleton(pSkeleton);

  // Colliders wait here until every geometry is handled, since the sub-mesh one belongs to may
  // come later in the list.
  std::vector<std::unique_ptr<cMeshCollider>> vColliders;
  for (cColladaGeometry& geom : aSet.mvGeometries) {
    const cColladaNode* pNode = FindNodeBySource(scene, geom.msId);
    if (pNode == nullptr) {
      const cColladaController* pCtrl = nullptr;
      for (const cColladaController& controller : aSet.mvControllers) {
        if (controller.msTarget == geom.msId) pCtrl = &controller;
      }
      if (pCtrl == nullptr) {
        // A skinned geometry is reached through its controller, whose id is the node's source. If
        // no controller names this geometry, the first one with an empty target is tried as a
        // guess.
        for (const cColladaController& controller : aSet.mvControllers) {
          if (controller.msTarget.empty()) {
            pCtrl = &controller;
            Warning("No controller for for geometry %s, guessing on %s target = ''\n", geom.msId.c_str(),
                    controller.msId.c_str());
            break;
          }
        }
      }
      if (pCtrl == nullptr) {
        Warning("No controller refered to the geometry!\n");
      } else {
        pNode = FindNodeBySource(scene, pCtrl->msId);
        if (pNode == nullptr) Warning("No node for controller '%s'\n", pCtrl->msId.c_str());
      }
      if (pNode == nullptr) {
        Error(kLogMask, "No node with geometry id '%s'\n", geom.msId.c_str());
        continue;
      }
    }

    const cColliderName name = ClassifyName(pNode->msName);
    if (name.mbCollider) {
      cBoundingVolume bv;
      tFloatVec vPositions;
      vPositions.reserve(geom.mvVertexVec.size() * 3);
      for (const cColladaVertex& v : geom.mvVertexVec) vPositions.insert(vPositions.end(), {v.pos.x, v.pos.y, v.pos.z});
      // An empty geometry adds no points, which leaves the volume as it was constructed.
      if (!geom.mvVertexVec.empty()) {
        bv.AddArrayPoints({{vPositions.data(), static_cast<int>(geom.mvVertexVec.size())}}, 3);
      }
      const cVector3f vSize = bv.GetLocalMax() - bv.GetLocalMin();
      // Box is the default and takes the full extents, also for shape names not known here. A
      // sphere takes half of them, so extents of 4 give a radius of 2. For a capsule or cylinder
      // only x is halved, and y keeps the full length.
      eCollideShapeType shape = eCollideShapeType_Box;
      cVector3f vShapeSize = vSize;
      if (name.msShape == "sphere") {
        shape = eCollideShapeType_Sphere;
        vShapeSize = vSize * 0.5f;
      } else if (name.msShape == "capsule" || name.msShape == "cylinder") {
        shape = name.msShape == "capsule" ? eCollideShapeType_Capsule : eCollideShapeType_Cylinder;
        vShapeSize.x *= 0.5f;
      }
      // Looks for a node that instances the geometry directly. A geometry reached only through a
      // controller therefore makes no collider.
      const cColladaNode* pColliderNode = FindNodeBySource(scene, geom.msId);
      if (pColliderNode == nullptr) {
        Warning("No node for geometry '%s' when creating collider!\n", geom.msId.c_str());
        continue;
      }
      auto pCollider = std::make_unique<cMeshCollider>(shape);
      // The parent's name picks the sub-mesh the collider is attached to below; without a parent
      // it stays empty and the first sub-mesh is used.
      pCollider->msName = pColliderNode->mpParent ? pColliderNode->mpParent->msName : tString();
      cMatrixf mtx = pColliderNode->m_mtxWorldTransform;
      const cVector3f vTrans = mtx.GetTranslation();
      const cVector3f vOffset = bv.GetLocalCenter();
      // The shape is centred on its matrix, but the geometry need not be centred on its node. With
      // an unscaled node and points from 0 to 4 in x, the centre is 2; without this step the shape
      // would cover -2 to 2.
      if (vOffset.x != 0 || vOffset.y != 0 || vOffset.z != 0) {
        const cVector3f vScaled(vOffset.x * pColliderNode->mvScale.x, vOffset.y * pColliderNode->mvScale.y,
                                vOffset.z * pColliderNode->mvScale.z);
        mtx.SetTranslation(vTrans + cMath::MatrixMul3x3(mtx, vScaled));
      }
      pCollider->mvSize = cVector3f(vShapeSize.x * pColliderNode->mvScale.x, vShapeSize.y * pColliderNode->mvScale.y,
                                    vShapeSize.z * pColliderNode->mvScale.z);
      if (shape == eCollideShapeType_Capsule || shape == eCollideShapeType_Cylinder) {
        // A quarter turn about z lays the shape's x axis along the node's y axis. It is applied on
        // the right, so it acts before the node's transform.
        mtx = cMath::MatrixMul(mtx, cMath::MatrixRotateZ(cMath::ToRad(90)));
      }
      pCollider->m_mtxOffset = mtx;
      pCollider->mbCharCollider = name.mbChar;
      vColliders.push_back(std::move(pCollider));
      continue;
    }

    // The sub-mesh bears the node's name, and both the colliders and the node tree find it again
    // by that name further down.
    cSubMesh* pSub = pMesh->CreateSubMesh(pNode->msName);
    pSub->SetLocalTransform(pNode->m_mtxTransform);
    // Kept on the sub-mesh because the node tree step reads it back to take the same scale out of
    // the node's matrix.
    pSub->SetModelScale(pNode->mvScale);
    pSub->SetIsCollideShape(name.mbCollideShape);
    iVertexBuffer* pBuffer = CreateVertexBuffer(geom, eVertexBufferUsage_Static);
    // The sub-mesh is kept without a buffer so the load can go on, but the flag stops this
    // incomplete mesh from being written to a cache.
    if (pBuffer == nullptr) mbLoadComplete = false;
    pSub->SetVertexBuffer(pBuffer, 0, -1);

    // A material bound where the node instances the geometry takes precedence over the geometry's
    // own.
    const tString sMaterialId = !pNode->msInstanceMaterial.empty() ? pNode->msInstanceMaterial : geom.msMaterial;
    tString sTexture = GetTextureFile(sMaterialId, aSet.mvMaterials, aSet.mvTextures, aSet.mvImages);
    if (!mbMeshSound && geom.mbHasErrors && gbShowBrokenMeshes) sTexture = "debug_material.mat";
    if (!sTexture.empty()) {
      const tWString sFolder = cString::GetRelativePathW(cString::GetFilePathW(asFile), cSystem::GetWorkingDir());
      // The material is expected beside the document under the texture's bare name: the texture
      // "art/brick.tga" of a document in "models/crate" gives "models/crate/brick.mat".
      const tString sName = cString::SetFileExt(InFolder(sTexture, cString::To8Char(sFolder)), "mat");
      pSub->SetMaterialName(sName);
      tString sFile = sName;
      cMeshManager* pMeshManager = GetMeshManager();
      // The override replaces only the file that is loaded. The name set on the sub-mesh above
      // remains the document's own.
      if (pMeshManager && pMeshManager->IsMaterialOverrideActive()) sFile = pMeshManager->GetMaterialOverrideFile();
      if ((mlLoadFlags & kFlagNoMaterials) == 0 && !sFile.empty() && GetMaterialManager()) {
        cMaterial* pMaterial = GetMaterialManager()->CreateMaterial(sFile);
        if (pMaterial == nullptr) {
          Error(kLogMask, "Couldn't create material '%s' for object '%s'\n", sFile.c_str(), geom.msName.c_str());
        }
        // May set null after a failed creation; the error is logged and the mesh is still built.
        pSub->SetMaterial(pMaterial);
      }
    } else {
      pSub->SetMaterialName("");
    }

    const cColladaController* pCtrl = nullptr;
    for (const cColladaController& controller : aSet.mvControllers) {
      if (controller.msTarget == geom.msId) {
        pCtrl = &controller;
        break;
      }
    }
    if (pCtrl == nullptr) {
      for (const cColladaController& controller : aSet.mvControllers) {
        if (controller.msTarget.empty()) {
          pCtrl = &controller;
          Warning("Guessing controller as target=''!\n");
          break;
        }
      }
    }
    if (pBuffer && pCtrl && pSkeleton) {
      // Both lists are indexed by the vertex position in the document. Taking the shorter length
      // keeps the loop within both when they disagree.
      const size_t lPositions = std::min(pCtrl->mvPairs.size(), geom.mvExtraVertexVec.size());
      for (size_t m = 0; m < lPositions; ++m) {
        // One document position can have become several engine vertices, for instance where
        // normals or texture coordinates differ along an edge. Each of them needs the same bone
        // influences, or the surface would tear there when it bends.
        for (const cColladaExtraVertex& entry : geom.mvExtraVertexVec[m]) {
          for (const cColladaJointPair& pair : pCtrl->mvPairs[m]) {
            // Influences naming joints, weights or vertices that do not exist are dropped.
            if (pair.mlJoint < 0 || static_cast<size_t>(pair.mlJoint) >= pCtrl->mvJoints.size()) continue;
            if (pair.mlWeight < 0 || static_cast<size_t>(pair.mlWeight) >= pCtrl->mvWeights.size()) continue;
            const int lBone = pSkeleton->GetBoneIndexBySid(pCtrl->mvJoints[static_cast<size_t>(pair.mlJoint)]);
            if (lBone < 0) continue;
            int lVertex = entry.mlNewVtx;
            // With a vertex map, a negative entry holds the final index as its bitwise complement:
            // -1 means vertex 0 and -4 means vertex 3. A plain minus sign could not mark vertex 0.
            // Entries of zero or more receive no influence here.
            if (!geom.mvVertexMap.empty()) {
              if (lVertex < 0 || static_cast<size_t>(lVertex) >= geom.mvVertexMap.size()) continue;
              const int v = geom.mvVertexMap[static_cast<size_t>(lVertex)];
              if (v >= 0) continue;
              lVertex = ~v;
            }
            if (lVertex < 0 || static_cast<size_t>(lVertex) >= geom.mvVertexVec.size()) continue;
            pSub->AddVertexBonePair(cVertexBonePair(static_cast<uint32_t>(lVertex), static_cast<uint32_t>(lBone),
                                                    pCtrl->mvWeights[static_cast<size_t>(pair.mlWeight)]));
          }
        }
      }
      // The right-hand matrix acts first: the bind shape brings the vertices into the space of the
      // bind pose, and the unit scale follows.
      TransformBuffer(pBuffer, cMath::MatrixMul(cMath::MatrixScale(cVector3f(mfUnitScale)), pCtrl->m_mtxBindShape));
    } else if (pBuffer) {
      cVector3f vScale(mfUnitScale);
      if (mbExtraScaling) {
        vScale = pNode->mvScale * mfUnitScale;
        // The vertices are already turned to the engine's axes while the node's scale is still in
        // the document's, so a scale of (1, 2, 3) has to be applied as (1, 3, 2).
        if (mbZUp) std::swap(vScale.y, vScale.z);
      }
      TransformBuffer(pBuffer, cMath::MatrixScale(vScale));
    }
    pSub->Compile();
    if (pBuffer) {
      pBuffer->Compile(0, true, true);
      // Read after TransformBuffer so that the box encloses the converted positions and not the
      // document's.
      pSub->SetBoundingBox(pBuffer->GetAABBMin(), pBuffer->GetAABBMax());
    }
  }

  // Attaches the waiting colliders. With no sub-mesh in the mesh there is nothing to hold them and
  // they are dropped; one whose named sub-mesh is missing is logged and skipped.
  if (!vColliders.empty() && pMesh->GetSubMeshNum() > 0) {
    for (const auto& pCollider : vColliders) {
      cSubMesh* pSub = pCollider->msName.empty() ? pMesh->GetSubMesh(0) : pMesh->GetSubMeshName(pCollider->msName);
      if (pSub == nullptr) {
        Log("Sub mesh '%s' for collider was not found!\n", pCollider->msName.c_str());
        continue;
      }
      cMeshCollider* pAdded = pSub->CreateCollider(pCollider->mType);
      // CreateCollider returns the mesh's own object, so the values are copied over and the
      // temporary one is freed at the end of the function.
      pAdded->msName = pCollider->msName;
      pAdded->m_mtxOffset = pCollider->m_mtxOffset;
      pAdded->mvSize = pCollider->mvSize;
      pAdded->mbCharCollider = pCollider->mbCharCollider;
    }
  }

  // Only meshes without a skeleton get a node tree; with one, the bones take its place.
  if (pSkeleton == nullptr) {
    for (const cColladaNode* pRecord : scene.mRoot.mlstChildren) {
      CreateNodeTree(pMesh, pMesh->GetRootNode(), pRecord, mfUnitScale, mbZUp, m_mtxAxis);
    }
    for (int i = 0; i < pMesh->GetNodeNum(); ++i) {
      cNode3D* pNode = pMesh->GetNode(i);
      cMatrixf mtx = pNode->GetLocalMatrix();
      if (cSubMesh* pSub = pMesh->GetSubMeshName(pNode->GetName())) {
        // The model scale is the document's; in a turned node its y and z trade places.
        cVector3f vScale = pSub->GetModelScale();
        if (mbZUp) std::swap(vScale.y, vScale.z);
        // Multiplying by the inverse on the right takes the model scale out of the node's matrix:
        // with a scale of 2 on each axis, a matrix whose axes have length 2 comes back to length 1
        // and its translation is unchanged.
        mtx = cMath::MatrixMul(mtx, cMath::MatrixInverse(cMath::MatrixScale(vScale)));
      } else if (!pNode->GetName().empty() && pNode->GetName()[0] != '_' && pNode->GetCustomFlags() != 0) {
        Error(kLogMask, "Cannot find submesh '%s' in node!\n", pNode->GetName().c_str());
      }
      pNode->SetMatrix(mtx, true);
    }
  }

  // Must come before the bones are converted below: CreateAnimationTrack takes the bones' local
  // transforms off the document's keys, so both have to be in the document's units and axes.
  if (!aSet.mvAnimations.empty()) CreateAnimation(asFile, pMesh, pSkeleton, aSet);

  if (pSkeleton && (mbZUp || mfUnitScale != 1)) {
    const cMatrixf mtxAxis = mbZUp ? m_mtxAxis : cMatrixf_Identity;
    // Only the top bones are turned. Those below are stored relative to their parents and follow
    // along; turning them as well would apply the axis change again at every level.
    for (cBone* pBone : pSkeleton->GetRootBone()->GetChildren()) {
      pBone->SetTransform(cMath::MatrixMul(mtxAxis, pBone->GetLocalTransform()));
    }
    if (mfUnitScale != 1) {
      // Unlike the turn, the unit scale has to reach every bone, because each local translation is
      // a length of its own. At a scale of 0.01 an offset of 50 becomes 0.5.
      for (int i = 0; i < pSkeleton->GetBoneNum(); ++i) {
        cBone* pBone = pSkeleton->GetBoneByIndex(i);
        cMatrixf mtx = pBone->GetLocalTransform();
        mtx.SetTranslation(mtx.GetTranslation() * mfUnitScale);
        pBone->SetTransform(mtx);
      }
      // Keys of a skeleton are scaled here. This stays inside the skeleton branch because
      // AddMissingTracks already converts the tracks of a mesh without one, and they would
      // otherwise be scaled twice.
      for (int a = 0; a < pMesh->GetAnimationNum(); ++a) {
        cAnimation* pAnim = pMesh->GetAnimation(a);
        for (int t = 0; t < pAnim->GetTrackNum(); ++t) {
          cAnimationTrack* pTrack = pAnim->GetTrack(t);
          for (int k = 0; k < pTrack->GetKeyFrameNum(); ++k) {
            cKeyFrame* pFrame = pTrack->GetKeyFrame(k);
            pFrame->mvTrans = ConvertKeyTranslation(pTrack, pFrame->mvTrans);
          }
        }
      }
    }
  }
  pMesh->CompileBonesAndSubMeshes();
  // Comes last, when bones and keys have their final values. For a mesh without a skeleton the
  // argument is null.
  for (int a = 0; a < pMesh->GetAnimationNum(); ++a) pMesh->GetAnimation(a)->CalculateBoundingBoxes(pSkeleton);
  return pMesh;
}

}  // namespace vyke
