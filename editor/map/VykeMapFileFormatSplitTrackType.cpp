#include "editor/map/VykeMapFileFormatSplitTrackType.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "editor/map/VykeMap.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

tWString WithoutBlanks(const tWString& asName) {
  tWString sName = asName;
  sName.erase(std::remove(sName.begin(), sName.end(), u' '), sName.end());
  return sName;
}

std::vector<cXmlElement*> ChildElements(cXmlElement* apParent, const char* asName = nullptr) {
  std::vector<cXmlElement*> vElements;
  if (apParent == nullptr) return vElements;
  for (iXmlNode* pNode : apParent->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem && (asName == nullptr || pElem->GetValue() == asName)) vElements.push_back(pElem);
  }
  return vElements;
}

tString SectionOf(iEdObject* apObject) {
  tString sSection;
  apObject->GetPropertyString(cEdScnObjRoot::eStrProp_Section, sSection);
  return sSection;
}

// The live objects of the type and its descendants in the main container.
std::vector<iEdObject*> CollectObjects(iEdObjectType* apType, cEdObjectContainer* apMain) {
  std::vector<iEdObject*> vObjects;
  cEdObjectTypeEntry* pEntry = apType && apMain ? apType->GetContainerEntry(apMain) : nullptr;
  if (pEntry == nullptr) return vObjects;
  cEdObjectIterator it;
  pEntry->GetObjectIterator(it, true, false);
  while (it.HasNext()) vObjects.push_back(it.Next());
  return vObjects;
}

}  // namespace

cVykeMapFileFormatSplitTrackType::cVykeMapFileFormatSplitTrackType(cVykeMapFileFormatSplit* apFormat,
                                                                   const tWString& asTypeName)
    : iVykeMapFileFormatSplitTrack(apFormat, WithoutBlanks(asTypeName), WithoutBlanks(asTypeName), "") {
  cVykeMap* pMap = apFormat->GetMap();
  mpType = pMap->GetTypeByName(asTypeName);
  const char* sIndex = asTypeName == u"Static Object" ? "StaticObjects"
                       : asTypeName == u"Entity"      ? "Entities"
                       : asTypeName == u"Decal"       ? "Decals"
                                                      : nullptr;
  if (sIndex) mpFileIndex = pMap->CreateFileIndex(sIndex, true);
  mbIrradianceSets = asTypeName == u"Light";
}

tString cVykeMapFileFormatSplitTrackType::FirstSectionName() const {
  cEdRegisteredUser* pFirst = GetFormat()->GetMap()->GetFirstRegisteredUser();
  return pFirst ? cString::To8Char(pFirst->GetName()) : tString();
}

iEdObjectType* cVykeMapFileFormatSplitTrackType::FindElementType(const cXmlElement* apElement) const {
  iEdObjectType* pType = mpType ? mpType->FindTypeForElement(apElement) : nullptr;
  if (pType == nullptr) {
    Error("Object '%s' with ID %ud with unsupported type in track '%s'\n",
          cSystem::WideToUtf8(apElement->GetAttributeStringW("Name", u"")).c_str(),
          apElement->GetAttributeUInt("ID", 0),
          cSystem::WideToUtf8(GetName()).c_str());
  }
  return pType;
}

bool cVykeMapFileFormatSplitTrackType::NeedsSave() {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  cEdObjectTypeEntry* pEntry = mpType && pMain ? mpType->GetContainerEntry(pMain) : nullptr;
  return pEntry && pEntry->HasChangedSinceSave();
}

// ---- Writing ----

bool cVykeMapFileFormatSplitTrackType::Write(cXmlElement* apRoot) {
  cVykeMap* pMap = GetFormat()->GetMap();
  if (mbIrradianceSets) {
    cXmlElement* pSets = apRoot->CreateChildElement("IrradianceSets");
    for (const auto& pSet : pMap->GetIrradianceSets()) pSet->Save(pSets);
  }

  std::vector<iEdObject*> vObjects = CollectObjects(mpType, pMap->GetMainObjectContainer());
  std::sort(vObjects.begin(), vObjects.end(), [](iEdObject* a, iEdObject* b) { return a->GetID() < b->GetID(); });

  std::map<tString, cXmlElement*> mapSections;
  auto AddSection = [&](const tString& asName) {
    cXmlElement* pSection = apRoot->CreateChildElement("Section");
    pSection->SetAttributeString("Name", asName);
    // The index part first: saving it renumbers the section's files, which the objects then write.
    if (mpFileIndex) mpFileIndex->Save(pSection, asName);
    cXmlElement* pObjects = pSection->CreateChildElement("Objects");
    mapSections[asName] = pObjects;
    return pObjects;
  };
  for (const auto& pUser : pMap->GetRegisteredUsers()) AddSection(cString::To8Char(pUser->GetName()));

  const tString sFirst = FirstSectionName();
  for (iEdObject* pObject : vObjects) {
    tString sSection = SectionOf(pObject);
    if (sSection.empty()) sSection = sFirst;
    auto it = mapSections.find(sSection);
    cXmlElement* pObjects = it != mapSections.end() ? it->second : AddSection(sSection);
    if (!pObject->SaveToElement(pObjects)) return false;
  }
  return true;
}

// ---- Reading ----

bool cVykeMapFileFormatSplitTrackType::Read(cXmlElement* apRoot) {
  if (mbIrradianceSets) {
    // Every child is a set, whatever its element's name.
    for (cXmlElement* pSet : ChildElements(apRoot->GetFirstElement("IrradianceSets")))
      GetFormat()->GetMap()->LoadIrradianceSet(pSet);
  }
  if (ChildElements(apRoot, "Section").empty()) {
    ReadOlderLayout(apRoot);
    return true;
  }
  for (cXmlElement* pSection : ChildElements(apRoot)) {
    if (pSection->GetValue() == "IrradianceSets") continue;
    tString sName = pSection->GetAttributeString("Name", "");
    const bool bUnnamed = sName.empty();
    if (bUnnamed) sName = FirstSectionName();
    ReadSection(pSection, sName, bUnnamed || GetFormat()->HasLegacyUsers());
  }
  return true;
}

void cVykeMapFileFormatSplitTrackType::ReadSection(cXmlElement* apSection, const tString& asName, bool abRedirect) {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  cEdObjectIdPool* pPool = pMain->GetIDPool(cString::To16Char(asName));
  if (mpFileIndex) mpFileIndex->Load(apSection, asName);
  for (cXmlElement* pElem : ChildElements(apSection->GetFirstElement("Objects"))) {
    pElem->SetAttributeString("Section", asName);
    iEdObjectType* pType = FindElementType(pElem);
    if (pType == nullptr) continue;
    iEdObjectData* pData = pType->CreateData();
    if (pData == nullptr) continue;
    if (!pData->LoadFromElement(pElem) || pData->CreateObject(pMain, pPool, abRedirect) == nullptr) delete pData;
  }
  if (mpFileIndex) mpFileIndex->ClearRenumbering();
}

void cVykeMapFileFormatSplitTrackType::ReadOlderLayout(cXmlElement* apRoot) {
  cVykeMap* pMap = GetFormat()->GetMap();
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  const tString sName = pMap->GetCurrentUser() ? cString::To8Char(pMap->GetCurrentUser()->GetID()) : tString();
  if (mpFileIndex) mpFileIndex->Load(apRoot, sName);
  for (cXmlElement* pElem : ChildElements(apRoot->GetFirstElement("Objects"))) {
    pElem->SetAttributeString("Section", sName);
    iEdObjectType* pType = FindElementType(pElem);
    if (pType == nullptr) continue;
    iEdObjectData* pData = pType->CreateData();
    if (pData == nullptr) continue;
    if (GetFormat()->HasLegacyUsers()) pData->SetInt(cEdScnObjRoot::eIntProp_Location, -1);
    if (!pData->LoadFromElement(pElem) || pData->CreateObject(pMain, nullptr, false) == nullptr) delete pData;
  }
}

// ---- Merging ----

bool cVykeMapFileFormatSplitTrackType::Merge(cXmlElement* apIncoming, cXmlElement* apBase,
                                             cVykeMapMergeResults& aResults) {
  if (ChildElements(apIncoming, "Section").empty()) {
    Replace(apIncoming);
    return true;
  }
  return MergeSections(apBase, apIncoming, aResults);
}

bool cVykeMapFileFormatSplitTrackType::ApplyToObjects(cXmlElement* apRoot) {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  if (apRoot == nullptr || pMain == nullptr || mpType == nullptr) return true;
  for (cXmlElement* pElem : ChildElements(apRoot->GetFirstElement("Objects"))) {
    iEdObjectType* pType = mpType->FindTypeByElementName(pElem->GetValue());
    if (pType == nullptr) continue;
    std::unique_ptr<iEdObjectData> pData(pType->CreateData());
    if (pData == nullptr || !pData->LoadFromElement(pElem)) continue;
    auto* pObject = dynamic_cast<iEdScnObject*>(pMain->GetObjectByID(pData->GetID()));
    if (pObject == nullptr) continue;
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, pObject->GetTranslation());
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Rotation, pObject->GetRotation());
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, pObject->GetScale());
    pData->SetName(pObject->GetName());
    pData->CopyToObject(pObject, 1);
  }
  return true;
}

void cVykeMapFileFormatSplitTrackType::MergeRevisions(cXmlElement* apBase, cXmlElement* apNew,
                                                      cVykeMapMergeResults& aResults) {
  MergeSections(apBase, apNew, aResults);
}

bool cVykeMapFileFormatSplitTrackType::MergeSections(cXmlElement* apBase, cXmlElement* apIncoming,
                                                     cVykeMapMergeResults& aResults) {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();

  // The common ancestor, by ID; of two data with one ID the first stays.
  std::map<uint32_t, std::unique_ptr<iEdObjectData>> mapBase;
  for (cXmlElement* pSection : ChildElements(apBase, "Section")) {
    const tString sName = pSection->GetAttributeString("Name", "");
    for (cXmlElement* pElem : ChildElements(pSection->GetFirstElement("Objects"))) {
      pElem->SetAttributeString("Section", sName);
      iEdObjectType* pType = FindElementType(pElem);
      if (pType == nullptr) continue;
      std::unique_ptr<iEdObjectData> pData(pType->CreateData());
      if (pData && pData->LoadFromElement(pElem)) mapBase.try_emplace(pData->GetID(), std::move(pData));
    }
  }

  std::vector<iEdObject*> vObjects = CollectObjects(mpType, pMain);
  std::set<iEdObject*> setCandidates(vObjects.begin(), vObjects.end());

  bool bFailed = false;
  for (cXmlElement* pSection : ChildElements(apIncoming, "Section")) {
    const tString sName = pSection->GetAttributeString("Name", "");
    if (mpFileIndex) mpFileIndex->Load(pSection, sName);
    for (cXmlElement* pElem : ChildElements(pSection->GetFirstElement("Objects"))) {
      pElem->SetAttributeString("Section", sName);
      const uint32_t lID = pElem->GetAttributeUInt("ID", 0);
      const uint64_t lModStamp = pElem->GetAttributeUInt64("ModStamp", 0);
      auto itBase = mapBase.find(lID);
      iEdObjectData* pBase = itBase != mapBase.end() ? itBase->second.get() : nullptr;
      iEdObject* pLive = pMain->GetObjectByID(lID);

      bool bTake;
      if (pLive) {
        setCandidates.erase(pLive);
        bTake = pLive->GetModStamp() < lModStamp || (pBase && pBase->GetModStamp() < lModStamp);
      } else {
        // One the base has and the local map has not was deleted here and stays deleted.
        bTake = pBase == nullptr;
      }
      if (!bTake) continue;

      iEdObjectType* pType = FindElementType(pElem);
      if (pType == nullptr) continue;
      std::unique_ptr<iEdObjectData> pData(pType->CreateData());
      if (pData == nullptr || !pData->LoadFromElement(pElem)) {
        bFailed = true;
        break;
      }
      if (pLive && pBase) {
        std::unique_ptr<iEdObjectData> pLocal(pLive->CreateDataCopy());
        if (pLocal) pData->Merge(pLocal.get(), pBase);
      }
      (pLive ? aResults.mvChanged : aResults.mvAdded).push_back(std::move(pData));
    }
    if (bFailed) break;
  }

  // Deleted in the incoming revision; objects made here after the base stay.
  if (!bFailed) {
    for (iEdObject* pObject : setCandidates) {
      if (mapBase.count(pObject->GetID())) aResults.msetRemove.insert(pObject);
    }
  }
  return !bFailed;
}

void cVykeMapFileFormatSplitTrackType::Replace(cXmlElement* apIncoming) {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  for (iEdObject* pObject : CollectObjects(mpType, pMain)) {
    // Read from ".mine" in this load and not finished yet: the object still holds its data.
    pObject->DropData();
    pMain->DestroyObject(pObject, true, false);
  }
  if (mpFileIndex) {
    mpFileIndex->Clear();
    mpFileIndex->Load(apIncoming, "");
  }
  const tString sFirst = FirstSectionName();
  for (cXmlElement* pElem : ChildElements(apIncoming->GetFirstElement("Objects"))) {
    iEdObjectType* pType = FindElementType(pElem);
    if (pType == nullptr) continue;
    iEdObjectData* pData = pType->CreateData();
    if (pData == nullptr) continue;
    if (!pData->LoadFromElement(pElem)) {
      delete pData;
      continue;
    }
    pData->SetString(cEdScnObjRoot::eStrProp_Section, sFirst);
    if (pData->CreateObject(pMain, nullptr, false) == nullptr) delete pData;
  }
}

}  // namespace vyke
