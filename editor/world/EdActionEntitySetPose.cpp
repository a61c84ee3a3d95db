#include "editor/world/EdActionEntitySetPose.h"

#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

namespace {
cEdObjectContainer* ContainerOf(iEngineMesh* apMesh) {
  iEdScnObject* pObject = apMesh ? apMesh->GetParent() : nullptr;
  return pObject ? pObject->GetContainer() : nullptr;
}
}  // namespace

cEdActionEntitySetPose::cEdActionEntitySetPose(iEngineMesh* apMesh, const std::vector<cMatrixf>& avPose)
    : iEdActionWorldModifier(u"Set pose", ContainerOf(apMesh)),
      mpMesh(apMesh),
      mlObjectID(apMesh && apMesh->GetParent() ? apMesh->GetParent()->GetID() : iEdObject::kNoID),
      mvNewPose(avPose) {}

bool cEdActionEntitySetPose::Create() {
  if (mpMesh == nullptr || mpMesh->GetMeshEntity() == nullptr || mpContainer == nullptr) return false;
  mvOldPose = mpMesh->GetPose();
  return !mvOldPose.empty() && mvOldPose.size() == mvNewPose.size();
}

void cEdActionEntitySetPose::Apply(const std::vector<cMatrixf>& avPose) {
  auto* pObject = dynamic_cast<iEdScnObject*>(mpContainer->GetObjectByID(mlObjectID));
  auto* pMesh = pObject ? dynamic_cast<iEngineMesh*>(pObject->GetEngineObject()) : nullptr;
  if (pMesh == nullptr) return;
  pMesh->SetPose(avPose);
  pObject->SetModified(true);
}

}  // namespace vyke
