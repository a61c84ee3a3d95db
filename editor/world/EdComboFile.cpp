#include "editor/world/EdComboFile.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/world/EdEngineObject.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdTimeStamp.h"
#include "editor/world/EdTransaction.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// The box a component takes in the combo: its engine object's picking volume, else its icon's
// at pick size, else its position.
void GrowBox(iEdScnObject* apObject, cVector3f& avMin, cVector3f& avMax) {
  cVector3f vMin = apObject->GetTranslation(), vMax = vMin;
  cBoundingVolume* pVolume = nullptr;
  if (iEngineObject* pEngine = apObject->GetEngineObject()) {
    pVolume = pEngine->GetPickingVolume(nullptr);
  } else if (cObjectIcon* pIcon = apObject->GetIcon()) {
    const float fSize = cObjectIcon::kPickSize;
    pVolume = pIcon->GetPickingVolume(nullptr, cVector3f(fSize, fSize, fSize));
  }
  if (pVolume) {
    vMin = pVolume->GetMin();
    vMax = pVolume->GetMax();
  }
  for (int i = 0; i < 3; ++i) {
    avMin[i] = std::min(avMin[i], vMin[i]);
    avMax[i] = std::max(avMax[i], vMax[i]);
  }
}

// The file a thumbnail loads the component's mesh from: the source the object was placed from,
// never the converted cache the engine may have read it through, which is named after the source
// with an extension of its own and is no file a mesh can be loaded from by name.
tString ThumbnailMeshFile(iEdScnObject* apObject, cMeshEntity* apEntity) {
  if (auto* pStatic = dynamic_cast<cEdObjStaticObject*>(apObject)) {
    if (cEdIndexedFile* pFile = pStatic->GetMeshFile()) return pFile->GetPath();
  }
  cMesh* pMesh = apEntity->GetMesh();
  if (pMesh == nullptr) return tString();
  // Only the file's name: the thumbnail finds it in the resource folders, and a combo file never
  // holds a path of this computer.
  if (!pMesh->GetFullPath().empty()) return cString::GetFileName(cString::To8Char(pMesh->GetFullPath()));
  return pMesh->GetName();
}

void WriteThumbnailMesh(cXmlElement* apThumbnail, iEdScnObject* apObject, cMeshEntity* apEntity) {
  const cMatrixf& mtx = apEntity->GetWorldMatrix();
  cXmlElement* pMesh = apThumbnail->CreateChildElement("Mesh");
  pMesh->SetAttributeString("File", ThumbnailMeshFile(apObject, apEntity));
  pMesh->SetAttributeVector3f("MatrixRight", cVector3f(mtx.m[0][0], mtx.m[0][1], mtx.m[0][2]));
  pMesh->SetAttributeVector3f("MatrixUp", cVector3f(mtx.m[1][0], mtx.m[1][1], mtx.m[1][2]));
  pMesh->SetAttributeVector3f("MatrixForward", cVector3f(mtx.m[2][0], mtx.m[2][1], mtx.m[2][2]));
  pMesh->SetAttributeVector3f("MatrixTranslation", cVector3f(mtx.m[0][3], mtx.m[1][3], mtx.m[2][3]));
}

// Loads one object element into a create action of the transaction and does it; false, logged,
// when the element has no known type or its data does not load.
bool PlaceElement(iEdWorld* apWorld, cEdObjectContainer* apContainer, cEdTransaction* apTransaction,
                  cXmlElement* apElement, uint32_t* apFileID) {
  iEdObjectType* pType = apWorld->GetTypeByXmlElement(apElement);
  if (pType == nullptr) {
    Error("Combo element <%s> skipped: no object type reads it\n", apElement->GetValue().c_str());
    return false;
  }
  iEdObjectData* pData = pType->CreateData();
  // Read in the section the world gives new objects, which also picks the files the object's
  // numbers are looked up in.
  if (pData) {
    apWorld->AssignCurrentSection(pData);
    const tString sSection = pData->GetString(cEdScnObjRoot::eStrProp_Section);
    if (!sSection.empty()) apElement->SetAttributeString("Section", sSection);
  }
  if (pData == nullptr || !pData->LoadFromElement(apElement)) {
    Error("Combo element <%s> \"%s\" skipped: its data could not be read\n", apElement->GetValue().c_str(),
          apElement->GetAttributeString("Name", "").c_str());
    delete pData;
    return false;
  }
  if (apFileID) *apFileID = pData->GetID();
  pData->SetEntry(pType->GetContainerEntry(apContainer));
  // A placed copy is a new object: a name and a creation time of its own, so that the map's
  // objects it was saved from are never taken for the same objects and renamed as a clash.
  if (cEdObjectNameRegistry* pRegistry = pData->GetEntry() ? pData->GetEntry()->GetNameRegistry() : nullptr)
    pData->SetName(pRegistry->MakeUniqueName(pData->GetName(), true, u"_", u""));
  pData->SetCreStamp(cEdTimeStamp::Now());
  const size_t lBefore = apTransaction->GetPendingNum();
  // Not validated by a trial object: a trial made with the file's ID and then destroyed would
  // take that ID from the object that holds it in the map.
  apTransaction->AddAction(new cEdActionCreateObject(pData, true, true, nullptr));
  if (apTransaction->GetPendingNum() == lBefore) return false;
  apTransaction->DoNextAction();
  return true;
}

}  // namespace

void cEdComboFile::Build(cEdObjCompound* apCompound, cXmlElement* apRoot) {
  iEdWorld* pWorld = apCompound->GetWorld();
  cEdObjectContainer* pContainer = apCompound->GetContainer();
  cXmlElement* pIndices = apRoot->CreateChildElement("FileIndices");
  if (pWorld) pWorld->SaveFileIndices(pIndices);

  // The components are written in the compound's own frame.
  const cMatrixf mtxWorld = apCompound->GetWorldMatrix(true);
  apCompound->SetWorldMatrix(cMatrixf_Identity);
  if (pContainer) pContainer->UpdateModifiedObjects();

  tEdScnObjList lstSorted = apCompound->GetComponents();
  lstSorted.sort([](iEdScnObject* a, iEdScnObject* b) { return a->GetID() < b->GetID(); });

  cVector3f vMin(99999.9f, 99999.9f, 99999.9f), vMax(-99999.9f, -99999.9f, -99999.9f);
  std::vector<std::pair<iEdScnObject*, cMeshEntity*>> vMeshes;
  cXmlElement* pComponents = apRoot->CreateChildElement("Components");
  for (iEdScnObject* pComponent : lstSorted) {
    GrowBox(pComponent, vMin, vMax);
    iEngineObject* pEngine = pComponent->GetEngineObject();
    // A decal's mesh is built on the surfaces under it and has no file a thumbnail could load.
    cMeshEntity* pEntity = pEngine ? pEngine->GetMeshEntity() : nullptr;
    if (pEntity && dynamic_cast<cEdObjDecal*>(pComponent) == nullptr) vMeshes.emplace_back(pComponent, pEntity);
    pComponent->SaveToElement(pComponents);
  }
  cXmlElement* pCompound = nullptr;
  apCompound->SaveToElement(apRoot, &pCompound);
  if (pCompound) {
    pCompound->SetAttributeVector3f("BVMin", vMin);
    pCompound->SetAttributeVector3f("BVMax", vMax);
  }
  cXmlElement* pThumbnail = apRoot->CreateChildElement("Thumbnail");
  for (const auto& [pObject, pEntity] : vMeshes) WriteThumbnailMesh(pThumbnail, pObject, pEntity);

  apCompound->SetWorldMatrix(mtxWorld);
  if (pContainer) pContainer->UpdateModifiedObjects();
}

bool cEdComboFile::Write(cEdObjCompound* apCompound, const tWString& asPath) {
  if (apCompound == nullptr) return false;
  cXmlDocumentTiny doc("Combo");
  Build(apCompound, &doc);
  if (!doc.SaveToFile(asPath)) {
    Error("Could not save combo file '%s'\n", cString::To8Char(asPath).c_str());
    return false;
  }
  if (mWrittenListener) mWrittenListener(asPath);
  return true;
}

cEdTransaction* cEdComboFile::CreatePlaceAction(iEdWorld* apWorld, cEdObjectContainer* apContainer,
                                                cXmlElement* apCombo, const cVector3f& avPosition,
                                                const cVector3f& avRotation) {
  if (apWorld == nullptr || apContainer == nullptr || apCombo == nullptr) return nullptr;
  cXmlElement* pCompoundElem = apCombo->GetFirstElement("Compound");
  if (pCompoundElem == nullptr) {
    Error("Combo has no compound, nothing placed\n");
    return nullptr;
  }
  auto* pTransaction = new cEdTransaction(u"Create combo object");
  // The components' file numbers are those of the saving map: its indices are read into the
  // world's, which renumbers them for the objects read below.
  if (cXmlElement* pIndices = apCombo->GetFirstElement("FileIndices")) apWorld->LoadFileIndices(pIndices);
  if (cXmlElement* pComponents = apCombo->GetFirstElement("Components")) {
    for (iXmlNode* pNode : pComponents->GetChildren()) {
      if (cXmlElement* pElem = pNode->ToElement()) PlaceElement(apWorld, apContainer, pTransaction, pElem, nullptr);
    }
  }
  uint32_t lFileID = iEdObjectData::kNoID;
  cEdObjCompound* pCompound = nullptr;
  if (PlaceElement(apWorld, apContainer, pTransaction, pCompoundElem, &lFileID)) {
    pCompound = dynamic_cast<cEdObjCompound*>(apContainer->GetObjectByID(lFileID));
  }
  if (pCompound) {
    pTransaction->AddAction(
        pCompound->CreateSetPropertyActionVector3f(cEdScnObjRoot::eVec3fProp_Translation, avPosition));
    pTransaction->AddAction(pCompound->CreateSetPropertyActionVector3f(cEdScnObjRoot::eVec3fProp_Rotation, avRotation));
  }
  for (size_t i = 0; i < apWorld->GetFileIndexCount(); ++i) apWorld->GetFileIndex(i)->ClearRenumbering();
  apContainer->ClearRedirections();
  if (pCompound == nullptr) {
    Error("Combo placed no compound, nothing placed\n");
    while (pTransaction->GetDoneNum() > 0) pTransaction->UndoLastAction();
    delete pTransaction;
    return nullptr;
  }
  return pTransaction;
}

}  // namespace vyke
