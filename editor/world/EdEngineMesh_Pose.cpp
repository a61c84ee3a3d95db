// The mesh wrapper's skeleton side: the default pose, the pose edit, and the entity's volume and
// placement as the posable bones read them.

#include "editor/world/EdActionEntitySetPose.h"
#include "editor/world/EdEngineMesh.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Bone.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Skeleton.h"

namespace vyke {

std::vector<cMatrixf> iEngineMesh::GetDefaultPose() const {
  std::vector<cMatrixf> v;
  cSkeleton* pSkeleton = mpMesh ? mpMesh->GetSkeleton() : nullptr;
  if (pSkeleton == nullptr) return v;
  for (int i = 0; i < pSkeleton->GetBoneNum(); ++i) v.push_back(pSkeleton->GetBoneByIndex(i)->GetLocalTransform());
  return v;
}

cBoundingVolume* iEngineMesh::GetEntityBoundingVolume() { return mpEntity ? mpEntity->GetBoundingVolume() : nullptr; }

cMatrixf iEngineMesh::GetEntityWorldMatrix() const {
  if (mpEntity == nullptr) return iEngineObject::GetEntityWorldMatrix();
  return mpEntity->GetWorldMatrix();
}

iEdAction* CreateSetPoseAction(iEngineMesh* apMesh, const std::vector<cMatrixf>& avPose) {
  if (apMesh == nullptr) return nullptr;
  return new cEdActionEntitySetPose(apMesh, avPose);
}

}  // namespace vyke
