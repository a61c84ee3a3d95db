/*
 * Swaps all of a mesh's bone matrices between a captured old pose and a given new one, as one undo
 * step. The constructor fixes the object's ID and both stamps, Create captures the old pose, and
 * Apply then serves do and undo alike, so Create must have succeeded first.
 */
#include "editor/world/EdActionEntitySetPose.h"

#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdTimeStamp.h"

namespace vyke {

namespace {
cEdObjectContainer* ContainerOf(iEngineMesh* apMesh) {
  iEdScnObject* pObject = apMesh ? apMesh->GetParent() : nullptr;
  return pObject ? pObject->GetContainer() : nullptr;
}

tWString LabelOf(iEngineMesh* apMesh) {
  iEdScnObject* pObject = apMesh ? apMesh->GetParent() : nullptr;
  return u"Set mesh " + (pObject ? pObject->GetName() : tWString()) + u" pose";
}
}  // namespace

cEdActionEntitySetPose::cEdActionEntitySetPose(iEngineMesh* apMesh, const std::vector<cMatrixf>& avPose)
    : iEdActionWorldModifier(LabelOf(apMesh), ContainerOf(apMesh)),
      mpMesh(apMesh),
      mlObjectID(apMesh && apMesh->GetParent() ? apMesh->GetParent()->GetID() : iEdObject::kNoID),
      mlOldModStamp(apMesh && apMesh->GetParent() ? apMesh->GetParent()->GetModStamp() : 0),
      mlNewModStamp(cEdTimeStamp::Now()),
      mvNewPose(avPose) {}

bool cEdActionEntitySetPose::Create() {
  if (mpMesh == nullptr || mpMesh->GetMeshEntity() == nullptr || mpContainer == nullptr) return false;
  mvOldPose = mpMesh->GetPose();
  // An empty pose or one of another length is refused: 30 bones against 29 new matrices gives
  // false.
  return !mvOldPose.empty() && mvOldPose.size() == mvNewPose.size();
}

void cEdActionEntitySetPose::Apply(const std::vector<cMatrixf>& avPose, uint64_t alModStamp) {
  // A vanished object or one of another type ends as null, and the step changes nothing. mpMesh is
  // not used here, as it may be out of date.
  auto* pObject = dynamic_cast<iEdScnObject*>(mpContainer->GetObjectByID(mlObjectID));
  auto* pMesh = pObject ? dynamic_cast<iEngineMesh*>(pObject->GetEngineObject()) : nullptr;
  if (pMesh == nullptr) return;
  pMesh->SetPose(avPose);
  pObject->SetModStamp(alModStamp);
  pObject->SetModified(true);
}

}  // namespace vyke
