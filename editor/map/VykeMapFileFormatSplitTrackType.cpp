#include "editor/map/VykeMapFileFormatSplitTrackType.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "editor/framework/EdLoader.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectTextWriter.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/resources/ResourceReadAhead.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Made once rather than once per object read.
const tString kSectionAttribute = "Section";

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

// The mesh files of the group's indexed files, read ahead while the section's objects load them.
std::unique_ptr<cResourceReadAhead> ReadIndexedMeshesAhead(const cEdFileIndex* apIndex, const tString& asGroup) {
  const cEdFileIndex::tFileList* pFiles = apIndex ? apIndex->GetFiles(asGroup) : nullptr;
  if (pFiles == nullptr) return nullptr;
  tStringVec vPaths;
  vPaths.reserve(pFiles->size());
  for (const auto& pFile : *pFiles) vPaths.push_back(pFile->GetPath());
  return cEdLoader::ReadMeshesAhead(vPaths);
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
  mKept.ShareIDs(&apFormat->GetKeptIDs());
}

tString cVykeMapFileFormatSplitTrackType::FirstSectionName() const {
  cEdRegisteredUser* pFirst = GetFormat()->GetMap()->GetFirstRegisteredUser();
  return pFirst ? cString::To8Char(pFirst->GetName()) : tString();
}

iEdObjectType* cVykeMapFileFormatSplitTrackType::FindElementType(const cXmlElement* apElement) const {
  // Some kinds tell their type by an attribute of the element (an area's class); an element no
  // type reads is kept as read by the caller.
  return mpType ? mpType->FindTypeForElement(apElement) : nullptr;
}

bool cVykeMapFileFormatSplitTrackType::NeedsSave() {
  if (mbKeptChanged || !OldFormatKeptElements().empty()) return true;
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

  // Merged objects whose results were applied since.
  mKept.AdoptMergedLinks(pMap->GetMainObjectContainer());
  std::vector<iEdObject*> vObjects = CollectObjects(mpType, pMap->GetMainObjectContainer());
  std::sort(vObjects.begin(), vObjects.end(), [](iEdObject* a, iEdObject* b) { return a->GetID() < b->GetID(); });

  // Each section's objects and kept elements are printed straight into the text of its
  // "Objects", which holds nothing else.
  std::map<tString, std::unique_ptr<cEdObjectTextWriter>> mapSections;
  auto AddSection = [&](const tString& asName) {
    cXmlElement* pSection = apRoot->CreateChildElement("Section");
    pSection->SetAttributeString("Name", asName);
    // The index part first: saving it renumbers the section's files, which the objects then write.
    if (mpFileIndex) mpFileIndex->Save(pSection, asName);
    auto& pObjects = mapSections[asName];
    pObjects = std::make_unique<cEdObjectTextWriter>(pSection->CreateChildElement("Objects"));
    return pObjects.get();
  };
  // What the old format kept at its last load of the track's kind comes along, in the section
  // its objects were read into, its files listed in that section's index part.
  const std::vector<const cEdKeptElements::sKept*> vForeign = OldFormatKeptElements();
  const tString sOldSection = pMap->GetCurrentUser() ? cString::To8Char(pMap->GetCurrentUser()->GetID()) : tString();
  for (const cEdKeptElements::sKept* pKept : vForeign) cEdKeptElements::ListFile(pMap->GetMainObjectContainer(), *pKept, sOldSection);

  for (const auto& pUser : pMap->GetRegisteredUsers()) AddSection(cString::To8Char(pUser->GetName()));

  auto Objects = [&](const tString& asSection) {
    auto it = mapSections.find(asSection);
    return it != mapSections.end() ? it->second.get() : AddSection(asSection);
  };

  // The kept elements of each section, in ID order, go in between the objects by their IDs.
  std::map<tString, std::vector<const cEdKeptElements::sKept*>> mapKept;
  for (const cEdKeptElements::sKept& kept : mKept.GetAll()) mapKept[kept.msSection].push_back(&kept);
  for (const cEdKeptElements::sKept* pKept : vForeign) mapKept[sOldSection].push_back(pKept);
  const std::set<const cEdKeptElements::sKept*> setForeign(vForeign.begin(), vForeign.end());
  std::map<tString, size_t> mapKeptWritten;
  auto KeptID = [](const cEdKeptElements::sKept* apKept) {
    return apKept->mpElement->GetAttributeUInt("ID", 0xFFFFFFFFu);
  };
  for (auto& [sSection, vKept] : mapKept) {
    std::stable_sort(vKept.begin(), vKept.end(), [&](const auto* a, const auto* b) { return KeptID(a) < KeptID(b); });
  }
  auto WriteKept = [&](const tString& asSection, uint64_t alBelow) {
    auto it = mapKept.find(asSection);
    if (it == mapKept.end()) return;
    size_t& lWritten = mapKeptWritten[asSection];
    while (lWritten < it->second.size() && KeptID(it->second[lWritten]) < alBelow) {
      // Written after the section's index part: the copy names its file by the number just written.
      const cEdKeptElements::sKept* pKept = it->second[lWritten++];
      const std::unique_ptr<cXmlElement> pCopy =
          mKept.WrittenCopy(pMap->GetMainObjectContainer(), *pKept, setForeign.count(pKept) ? &asSection : nullptr);
      Objects(asSection)->WriteElement(pCopy.get());
    }
  };

  const tString sFirst = FirstSectionName();
  for (iEdObject* pObject : vObjects) {
    tString sSection = SectionOf(pObject);
    if (sSection.empty()) sSection = sFirst;
    WriteKept(sSection, pObject->GetID());
    if (!mKept.SaveObject(pMap->GetMainObjectContainer(), pObject, *Objects(sSection))) return false;
  }
  for (const auto& [sSection, vKept] : mapKept) WriteKept(sSection, uint64_t(1) << 32);
  for (auto& [sSection, pObjects] : mapSections) pObjects->Attach();
  return true;
}

std::vector<const cEdKeptElements::sKept*> cVykeMapFileFormatSplitTrackType::OldFormatKeptElements() const {
  std::vector<const cEdKeptElements::sKept*> vKept;
  cVykeMap* pMap = GetFormat()->GetMap();
  auto* pOld = dynamic_cast<cVykeMapFileFormatTundraOld*>(pMap->GetFileFormat("Tundra old format"));
  iEdObjectType* pRoot = pMap->GetRootType();
  if (pOld == nullptr || pRoot == nullptr || mpType == nullptr) return vKept;
  for (const cEdKeptElements::sKept& kept : pOld->GetKeptElements().GetAll()) {
    iEdObjectType* pKind = pRoot->FindTypeByElementName(kept.mpElement->GetValue());
    // A kind below a top-level type travels in that type's track.
    while (pKind && pKind->GetParent() && pKind->GetParent() != pRoot) pKind = pKind->GetParent();
    if (pKind == pRoot) pKind = nullptr;
    // An element of no type travels with the type of the section it was read in.
    const bool bOurs = pKind ? pKind == mpType
                             : cVykeMapFileFormatTundraOld::TrackTypeOfSection(pMap, kept.msSection) == mpType->GetName();
    if (bOurs) vKept.push_back(&kept);
  }
  return vKept;
}

// ---- Reading ----

bool cVykeMapFileFormatSplitTrackType::Read(cXmlElement* apRoot) {
  mKept.Clear();
  mbKeptChanged = false;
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
  const std::unique_ptr<cResourceReadAhead> pReadAhead = ReadIndexedMeshesAhead(mpFileIndex, asName);
  const std::vector<cXmlElement*> vElements = ChildElements(apSection->GetFirstElement("Objects"));
  ReserveObjects(pMain, vElements.size());
  for (cXmlElement* pElem : vElements) ReadElement(pElem, asName, pPool, abRedirect, false);
  if (mpFileIndex) mpFileIndex->ClearRenumbering();
}

void cVykeMapFileFormatSplitTrackType::ReserveObjects(cEdObjectContainer* apContainer, size_t alCount) const {
  cEdObjectTypeEntry* pEntry = mpType && apContainer ? mpType->GetContainerEntry(apContainer) : nullptr;
  if (pEntry) pEntry->ReserveObjects(alCount);
}

void cVykeMapFileFormatSplitTrackType::ReadElement(cXmlElement* apElement, const tString& asSection,
                                                   cEdObjectIdPool* apPool, bool abRedirect, bool abNoLocation) {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  // The section is set before the type is looked up: an entity finds its file, and so its class,
  // in its section's index part. Should no object come of the element, it is kept as the file
  // has it (its own section, if any, comes back) rather than skipped with an error, so that the
  // next save writes back what this one read.
  const char* pFileSection = apElement->GetAttribute(kSectionAttribute);
  const std::optional<tString> sFileSection =
      pFileSection ? std::optional<tString>(pFileSection) : std::optional<tString>();
  apElement->SetAttributeString(kSectionAttribute, asSection);
  auto keepAsRead = [&] {
    if (sFileSection) {
      apElement->SetAttributeString(kSectionAttribute, *sFileSection);
    } else {
      apElement->RemoveAttribute(kSectionAttribute);
    }
    mKept.Keep(pMain, asSection, 0, apElement);
  };
  iEdObjectType* pType = FindElementType(apElement);
  if (pType == nullptr) {
    keepAsRead();
    return;
  }
  iEdObjectData* pData = pType->CreateData();
  if (pData == nullptr) {
    keepAsRead();
    return;
  }
  if (abNoLocation) pData->SetInt(cEdScnObjRoot::eIntProp_Location, -1);
  iEdObject* pObject = pData->LoadFromElement(apElement) ? pData->CreateObject(pMain, apPool, abRedirect) : nullptr;
  if (pObject == nullptr) {
    delete pData;
    keepAsRead();
    return;
  }
  mKept.NoteLinks(pObject, apElement);
}

void cVykeMapFileFormatSplitTrackType::ReadOlderLayout(cXmlElement* apRoot) {
  cVykeMap* pMap = GetFormat()->GetMap();
  const tString sName = pMap->GetCurrentUser() ? cString::To8Char(pMap->GetCurrentUser()->GetID()) : tString();
  if (mpFileIndex) mpFileIndex->Load(apRoot, sName);
  const std::unique_ptr<cResourceReadAhead> pReadAhead = ReadIndexedMeshesAhead(mpFileIndex, sName);
  const std::vector<cXmlElement*> vElements = ChildElements(apRoot->GetFirstElement("Objects"));
  ReserveObjects(pMap->GetMainObjectContainer(), vElements.size());
  for (cXmlElement* pElem : vElements) ReadElement(pElem, sName, nullptr, false, GetFormat()->HasLegacyUsers());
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
    iEdObjectType* pType = FindElementType(pElem);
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

void cVykeMapFileFormatSplitTrackType::OnMergeApplied() {
  mKept.AdoptMergedLinks(GetFormat()->GetMap()->GetMainObjectContainer());
}

void cVykeMapFileFormatSplitTrackType::MergeRevisions(cXmlElement* apBase, cXmlElement* apNew,
                                                      cVykeMapMergeResults& aResults) {
  MergeSections(apBase, apNew, aResults);
}

bool cVykeMapFileFormatSplitTrackType::MergeSections(cXmlElement* apBase, cXmlElement* apIncoming,
                                                     cVykeMapMergeResults& aResults) {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  auto TypeOf = [&](const cXmlElement* apElement) {
    return FindElementType(apElement);
  };

  // The common ancestor, by ID; of two data with one ID the first stays. Its elements no type
  // reads count by their ModStamp alone.
  std::map<uint32_t, std::unique_ptr<iEdObjectData>> mapBase;
  std::map<uint32_t, uint64_t> mapBaseKept;
  for (cXmlElement* pSection : ChildElements(apBase, "Section")) {
    const tString sName = pSection->GetAttributeString("Name", "");
    for (cXmlElement* pElem : ChildElements(pSection->GetFirstElement("Objects"))) {
      pElem->SetAttributeString(kSectionAttribute, sName);
      iEdObjectType* pType = TypeOf(pElem);
      if (pType == nullptr) {
        mapBaseKept.try_emplace(pElem->GetAttributeUInt("ID", 0), pElem->GetAttributeUInt64("ModStamp", 0));
        continue;
      }
      std::unique_ptr<iEdObjectData> pData(pType->CreateData());
      if (pData && pData->LoadFromElement(pElem)) mapBase.try_emplace(pData->GetID(), std::move(pData));
    }
  }
  auto BaseStamp = [&](uint32_t alID, uint64_t& alStamp) {
    if (auto it = mapBase.find(alID); it != mapBase.end()) {
      alStamp = it->second->GetModStamp();
      return true;
    }
    if (auto it = mapBaseKept.find(alID); it != mapBaseKept.end()) {
      alStamp = it->second;
      return true;
    }
    return false;
  };

  std::vector<iEdObject*> vObjects = CollectObjects(mpType, pMain);
  std::set<iEdObject*> setCandidates(vObjects.begin(), vObjects.end());
  std::set<uint32_t> setKeptCandidates;
  for (const cEdKeptElements::sKept& kept : mKept.GetAll()) {
    setKeptCandidates.insert(kept.mpElement->GetAttributeUInt("ID", cEdObjectIdPool::kNoID));
  }

  bool bFailed = false;
  for (cXmlElement* pSection : ChildElements(apIncoming, "Section")) {
    const tString sName = pSection->GetAttributeString("Name", "");
    if (mpFileIndex) mpFileIndex->Load(pSection, sName);
    for (cXmlElement* pElem : ChildElements(pSection->GetFirstElement("Objects"))) {
      const uint32_t lID = pElem->GetAttributeUInt("ID", 0);
      const uint64_t lModStamp = pElem->GetAttributeUInt64("ModStamp", 0);
      // As in a read, the section comes before the type; an element kept goes as the file has it.
      const char* pFileSection = pElem->GetAttribute(kSectionAttribute);
      const std::optional<tString> sFileSection =
          pFileSection ? std::optional<tString>(pFileSection) : std::optional<tString>();
      pElem->SetAttributeString(kSectionAttribute, sName);
      iEdObjectType* pType = TypeOf(pElem);
      if (pType == nullptr) {
        if (sFileSection) {
          pElem->SetAttributeString(kSectionAttribute, *sFileSection);
        } else {
          pElem->RemoveAttribute(kSectionAttribute);
        }
        MergeKeptElement(pElem, sName.empty() ? FirstSectionName() : sName, BaseStamp, setCandidates,
                         setKeptCandidates, aResults);
        continue;
      }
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

      std::unique_ptr<iEdObjectData> pData(pType->CreateData());
      if (pData == nullptr || !pData->LoadFromElement(pElem)) {
        bFailed = true;
        break;
      }
      if (pLive && pBase) {
        std::unique_ptr<iEdObjectData> pLocal(pLive->CreateDataCopy());
        if (pLocal) pData->Merge(pLocal.get(), pBase);
      }
      mKept.NoteMergedLinks(pType, pElem, pLive);
      (pLive ? aResults.mvChanged : aResults.mvAdded).push_back(std::move(pData));
    }
    if (bFailed) break;
  }

  // Deleted in the incoming revision; objects made here after the base stay, and so do elements
  // kept here that the base did not have. After a read that failed the rest of the revision was
  // never looked at, so nothing counts as deleted: a sync would otherwise destroy objects the
  // revision still has.
  if (!bFailed) {
    for (iEdObject* pObject : setCandidates) {
      if (mapBase.count(pObject->GetID())) aResults.msetRemove.insert(pObject);
    }
    for (uint32_t lID : setKeptCandidates) {
      uint64_t lBase = 0;
      if (!BaseStamp(lID, lBase)) continue;
      mKept.Drop(lID);
      mbKeptChanged = true;
    }
  }
  return !bFailed;
}

void cVykeMapFileFormatSplitTrackType::MergeKeptElement(
    cXmlElement* apElement, const tString& asSection, const std::function<bool(uint32_t, uint64_t&)>& aBaseStamp,
    std::set<iEdObject*>& asetCandidates, std::set<uint32_t>& asetKeptCandidates, cVykeMapMergeResults& aResults) {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  const uint32_t lID = apElement->GetAttributeUInt("ID", 0);
  const uint64_t lModStamp = apElement->GetAttributeUInt64("ModStamp", 0);
  uint64_t lBase = 0;
  const bool bInBase = aBaseStamp(lID, lBase);
  const cEdKeptElements::sKept* pLocal = mKept.Find(lID);
  iEdObject* pLive = pLocal ? nullptr : pMain->GetObjectByID(lID);
  // An element kept whole cannot be merged with the local copy: when both changed, the one
  // changed last is taken whole.
  bool bTake;
  if (pLocal) {
    asetKeptCandidates.erase(lID);
    bTake = pLocal->mpElement->GetAttributeUInt64("ModStamp", 0) < lModStamp;
  } else if (pLive) {
    // An object here of a kind the incoming revision changed to one without a type. Taken, the
    // element is kept under a new ID, as the object still holds its own until it is destroyed.
    asetCandidates.erase(pLive);
    bTake = pLive->GetModStamp() < lModStamp;
    if (bTake) aResults.msetRemove.insert(pLive);
  } else {
    bTake = !bInBase;
  }
  if (!bTake) return;
  if (pLocal) {
    mKept.Replace(lID, asSection, apElement);
  } else {
    mKept.Keep(pMain, asSection, 0, apElement);
  }
  mbKeptChanged = true;
}

void cVykeMapFileFormatSplitTrackType::Replace(cXmlElement* apIncoming) {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  for (iEdObject* pObject : CollectObjects(mpType, pMain)) {
    // Read from ".mine" in this load and not finished yet: the object still holds its data.
    pObject->DropData();
    pMain->DestroyObject(pObject, true, false);
  }
  // What was kept of the local copy goes with its objects.
  mKept.DropAll();
  mbKeptChanged = true;
  if (mpFileIndex) {
    mpFileIndex->Clear();
    mpFileIndex->Load(apIncoming, "");
  }
  const tString sFirst = FirstSectionName();
  for (cXmlElement* pElem : ChildElements(apIncoming->GetFirstElement("Objects"))) {
    iEdObjectType* pType = FindElementType(pElem);
    if (pType == nullptr) {
      mKept.Keep(pMain, sFirst, 0, pElem);
      continue;
    }
    iEdObjectData* pData = pType->CreateData();
    if (pData == nullptr) continue;
    if (!pData->LoadFromElement(pElem)) {
      delete pData;
      continue;
    }
    pData->SetString(cEdScnObjRoot::eStrProp_Section, sFirst);
    iEdObject* pObject = pData->CreateObject(pMain, nullptr, false);
    if (pObject == nullptr) {
      delete pData;
    } else {
      mKept.NoteLinks(pObject, pElem);
    }
  }
}

}  // namespace vyke
