#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "editor/map/EdDetailMesh.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cVykeMapFileFormatSplitTrackDetailMeshes::cVykeMapFileFormatSplitTrackDetailMeshes(cVykeMapFileFormatSplit* apFormat)
    : iVykeMapFileFormatSplitTrack(apFormat, u"DetailMeshes", u"DetailMeshes", ""),
      mpEntityType(apFormat->GetMap()->GetTypeByName(u"Detail Mesh Entity")),
      mfRangeOnDisk(cVykeMap::kDefaultDetailMeshMaxRange) {}

bool cVykeMapFileFormatSplitTrackDetailMeshes::NeedsSave() {
  cVykeMap* pMap = GetFormat()->GetMap();
  if (pMap->GetDetailMeshMaxRange() != mfRangeOnDisk) return true;
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  cEdObjectTypeEntry* pEntry = mpEntityType && pMain ? mpEntityType->GetContainerEntry(pMain) : nullptr;
  return pEntry && pEntry->HasChangedSinceSave();
}

void cVykeMapFileFormatSplitTrackDetailMeshes::OnSaved() { mfRangeOnDisk = GetFormat()->GetMap()->GetDetailMeshMaxRange(); }

// ---- Writing ----

bool cVykeMapFileFormatSplitTrackDetailMeshes::Write(cXmlElement* apRoot) {
  cVykeMap* pMap = GetFormat()->GetMap();
  cXmlElement* pMeshes = apRoot->CreateChildElement("DetailMeshes");
  char vRange[32];
  std::snprintf(vRange, sizeof(vRange), "%g", static_cast<double>(pMap->GetDetailMeshMaxRange()));
  pMeshes->SetAttributeString("MaxRange", vRange);
  cXmlElement* pSections = pMeshes->CreateChildElement("Sections");

  // The registered users' sections, then those of copies whose section names nobody registered,
  // so that no copy read from a file is dropped by the save.
  std::vector<tString> vSections;
  for (const auto& pUser : pMap->GetRegisteredUsers()) vSections.push_back(cString::To8Char(pUser->GetName()));
  std::set<tString> setForeign;
  for (const auto& pMesh : pMap->GetDetailMeshes()) {
    for (const auto& [sName, pList] : pMesh->GetInstanceLists()) {
      if (!pList->GetRecords().empty() && std::find(vSections.begin(), vSections.end(), sName) == vSections.end()) {
        setForeign.insert(sName);
      }
    }
  }
  vSections.insert(vSections.end(), setForeign.begin(), setForeign.end());

  bool bFailed = false;
  for (const tString& sName : vSections) {
    cXmlElement* pSection = pSections->CreateChildElement("Section");
    pSection->SetAttributeString("Name", sName);
    std::vector<std::pair<uint32_t, cEdDetailMesh*>> vCopies;
    for (const auto& pMesh : pMap->GetDetailMeshes()) {
      if (cEdDetailMeshInstanceList* pList = pMesh->GetInstanceList(sName)) {
        for (const cEdDetailMeshRecord& rec : pList->GetRecords()) vCopies.emplace_back(rec.mlID, pMesh.get());
      }
    }
    std::stable_sort(vCopies.begin(), vCopies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<cEdDetailMesh*> vOrder;
    for (const auto& [lID, pMesh] : vCopies) {
      if (std::find(vOrder.begin(), vOrder.end(), pMesh) == vOrder.end()) vOrder.push_back(pMesh);
    }
    for (cEdDetailMesh* pMesh : vOrder) {
      cXmlElement* pElem = pSection->CreateChildElement("DetailMesh");
      pElem->SetAttributeStringW("File", pMesh->GetFile());
      if (!bFailed) bFailed = !pMesh->GetInstanceList(sName)->Save(pElem);
    }
  }
  return !bFailed;
}

// ---- Reading ----

void cVykeMapFileFormatSplitTrackDetailMeshes::ReadSection(cXmlElement* apSection, const tString& asName) {
  if (apSection == nullptr) return;
  cVykeMap* pMap = GetFormat()->GetMap();
  for (iXmlNode* pNode : apSection->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem == nullptr) continue;
    if (cEdDetailMesh* pMesh = pMap->CreateDetailMeshFromElement(pElem)) {
      pMesh->GetOrCreateInstanceList(asName)->Load(pElem);
    }
  }
}

bool cVykeMapFileFormatSplitTrackDetailMeshes::Read(cXmlElement* apRoot) {
  cVykeMap* pMap = GetFormat()->GetMap();
  cXmlElement* pSections = nullptr;
  if (cXmlElement* pMeshes = apRoot->GetFirstElement("DetailMeshes")) {
    float fRange = pMeshes->GetAttributeFloat("MaxRange", cVykeMap::kDefaultDetailMeshMaxRange);
    if (!std::isfinite(fRange) || fRange < 0) {
      Error("Detail mesh range %g refused, %g taken\n", static_cast<double>(fRange),
            static_cast<double>(cVykeMap::kDefaultDetailMeshMaxRange));
      fRange = cVykeMap::kDefaultDetailMeshMaxRange;
    }
    if (fRange != pMap->GetDetailMeshMaxRange()) pMap->SetDetailMeshMaxRange(fRange);
    pSections = pMeshes->GetFirstElement("Sections");
  } else {
    pSections = apRoot->GetFirstElement("Sections");
    if (pSections == nullptr) {
      cEdRegisteredUser* pFirst = pMap->GetFirstRegisteredUser();
      ReadSection(apRoot->GetFirstElement("Objects"), pFirst ? cString::To8Char(pFirst->GetName()) : tString());
    }
  }
  mfRangeOnDisk = pMap->GetDetailMeshMaxRange();
  if (pSections == nullptr) return true;
  for (iXmlNode* pNode : pSections->GetChildren()) {
    cXmlElement* pSection = pNode->ToElement();
    if (pSection) ReadSection(pSection, pSection->GetAttributeString("Name", ""));
  }
  return true;
}

bool cVykeMapFileFormatSplitTrackDetailMeshes::Merge(cXmlElement* apIncoming, cXmlElement* apBase,
                                                      cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  GetFormat()->GetMap()->ClearDetailMeshes();
  return Read(apIncoming);
}

namespace {

// One copy as a revision holds it: the record, its mesh and its section.
struct tDetailCopy {
  cEdDetailMeshRecord mRecord;
  cEdDetailMesh* mpMesh = nullptr;
  tString msSection;
};

// The copies of a detail-mesh document in file order; an element without copies, without IDs
// or naming a mesh the map cannot have is skipped, and only whole copies are taken.
std::vector<tDetailCopy> ReadCopies(cVykeMap* apMap, cXmlElement* apRoot) {
  std::vector<tDetailCopy> vCopies;
  cXmlElement* pMeshes = apRoot ? apRoot->GetFirstElement("DetailMeshes") : nullptr;
  cXmlElement* pSections = pMeshes ? pMeshes->GetFirstElement("Sections") : nullptr;
  if (pSections == nullptr) return vCopies;
  for (iXmlNode* pSectionNode : pSections->GetChildren()) {
    cXmlElement* pSection = pSectionNode->ToElement();
    if (pSection == nullptr) continue;
    const tString sSection = pSection->GetAttributeString("Name", "");
    for (iXmlNode* pNode : pSection->GetChildren()) {
      cXmlElement* pElem = pNode->ToElement();
      if (pElem == nullptr || pElem->GetAttributeUInt("NumOfInstances", 0) == 0) continue;
      if (pElem->GetFirstElement("DetailMeshEntityIDs") == nullptr) continue;
      cEdDetailMesh* pMesh = apMap->GetOrCreateDetailMesh(pElem->GetAttributeStringW("File", u""));
      if (pMesh == nullptr) continue;
      cEdDetailMeshInstanceList list;
      list.Load(pElem);
      for (const cEdDetailMeshRecord& rec : list.GetRecords()) vCopies.push_back({rec, pMesh, sSection});
    }
  }
  return vCopies;
}

// The values the newer revision changed since the base, over those of the live copy; where both
// changed one value, the newer edit wins (the revision's on equal stamps).
cEdDetailMeshRecord MergeRecord(const cEdDetailMeshRecord& aLive, const cEdDetailMeshRecord& aNew,
                                const cEdDetailMeshRecord& aBase) {
  cEdDetailMeshRecord merged = aLive;
  auto Field = [&](auto cEdDetailMeshRecord::*apField) {
    const bool bNewChanged = !(aNew.*apField == aBase.*apField);
    const bool bLiveChanged = !(aLive.*apField == aBase.*apField);
    if (bNewChanged && (!bLiveChanged || !(aLive.mlModStamp > aNew.mlModStamp))) merged.*apField = aNew.*apField;
  };
  auto Values = [&](auto& aMerged, const auto& aLiveValues, const auto& aNewValues, const auto& aBaseValues) {
    const bool bNewChanged = !std::equal(std::begin(aNewValues), std::end(aNewValues), std::begin(aBaseValues));
    const bool bLiveChanged = !std::equal(std::begin(aLiveValues), std::end(aLiveValues), std::begin(aBaseValues));
    if (bNewChanged && (!bLiveChanged || !(aLive.mlModStamp > aNew.mlModStamp))) {
      std::copy(std::begin(aNewValues), std::end(aNewValues), std::begin(aMerged));
    }
  };
  Values(merged.mvPosition, aLive.mvPosition, aNew.mvPosition, aBase.mvPosition);
  Values(merged.mvRotation, aLive.mvRotation, aNew.mvRotation, aBase.mvRotation);
  Values(merged.mvColor, aLive.mvColor, aNew.mvColor, aBase.mvColor);
  Field(&cEdDetailMeshRecord::mfRadius);
  merged.mlModStamp = std::max(aLive.mlModStamp, aNew.mlModStamp);
  return merged;
}

}  // namespace

void cVykeMapFileFormatSplitTrackDetailMeshes::MergeRevisions(cXmlElement* apBase, cXmlElement* apNew,
                                                               cVykeMapMergeResults& aResults) {
  (void)aResults;  // the copies are records of their own, not objects: the merge applies them here
  cVykeMap* pMap = GetFormat()->GetMap();
  std::map<uint32_t, cEdDetailMeshRecord> mapBase;
  for (const tDetailCopy& copy : ReadCopies(pMap, apBase)) mapBase.emplace(copy.mRecord.mlID, copy.mRecord);

  // The live copies by ID, where they stand.
  struct tPlace {
    cEdDetailMeshInstanceList* mpList;
    size_t mlIndex;
  };
  std::map<uint32_t, tPlace> mapLive;
  for (const auto& pMesh : pMap->GetDetailMeshes()) {
    for (const auto& [sSection, pList] : pMesh->GetInstanceLists()) {
      for (size_t i = 0; i < pList->GetRecords().size(); ++i) mapLive.emplace(pList->GetRecords()[i].mlID, tPlace{pList.get(), i});
    }
  }
  std::set<uint32_t> setCandidates;
  for (const auto& [lID, place] : mapLive) setCandidates.insert(lID);

  bool bChanged = false;
  std::set<uint32_t> setRemove, setAdded;
  std::vector<tDetailCopy> vAdd;
  for (const tDetailCopy& copy : ReadCopies(pMap, apNew)) {
    const uint32_t lID = copy.mRecord.mlID;
    if (setAdded.count(lID)) continue;
    auto itBase = mapBase.find(lID);
    auto itLive = mapLive.find(lID);
    if (itLive != mapLive.end()) {
      if (!setCandidates.erase(lID)) continue;  // a second copy of one ID in the revision
      cEdDetailMeshRecord& live = itLive->second.mpList->GetRecords()[itLive->second.mlIndex];
      // Without a base entry the newer of the two stands.
      const uint64_t lBaseStamp = itBase != mapBase.end() ? itBase->second.mlModStamp : live.mlModStamp;
      if (!(lBaseStamp < copy.mRecord.mlModStamp)) continue;
      cEdDetailMeshRecord taken = copy.mRecord;
      if (itBase != mapBase.end() && itBase->second.mlModStamp < live.mlModStamp) {
        taken = MergeRecord(live, copy.mRecord, itBase->second);
      }
      if (itLive->second.mpList == copy.mpMesh->GetInstanceList(copy.msSection)) {
        live = taken;
      } else {
        // The copy moved to another mesh or section.
        setRemove.insert(lID);
        vAdd.push_back({taken, copy.mpMesh, copy.msSection});
      }
      bChanged = true;
    } else if (itBase == mapBase.end()) {
      vAdd.push_back(copy);
      setAdded.insert(lID);
      bChanged = true;
    }
  }
  // Copies the base had and the new revision dropped were deleted there.
  for (uint32_t lID : setCandidates) {
    if (mapBase.count(lID)) setRemove.insert(lID);
  }
  for (const auto& pMesh : pMap->GetDetailMeshes()) {
    for (const auto& [sSection, pList] : pMesh->GetInstanceLists()) {
      auto& vRecords = pList->GetRecords();
      const size_t lBefore = vRecords.size();
      vRecords.erase(std::remove_if(vRecords.begin(), vRecords.end(),
                                    [&](const cEdDetailMeshRecord& rec) { return setRemove.count(rec.mlID) != 0; }),
                     vRecords.end());
      bChanged = bChanged || vRecords.size() != lBefore;
    }
  }
  for (const tDetailCopy& copy : vAdd) copy.mpMesh->GetOrCreateInstanceList(copy.msSection)->GetRecords().push_back(copy.mRecord);

  if (cXmlElement* pMeshes = apNew ? apNew->GetFirstElement("DetailMeshes") : nullptr) {
    const float fRange = pMeshes->GetAttributeFloat("MaxRange", pMap->GetDetailMeshMaxRange());
    if (std::isfinite(fRange) && fRange >= 0) pMap->SetDetailMeshMaxRange(fRange);
  }
  // The merged copies are the map's edits until the next save writes them.
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  if (cEdObjectTypeEntry* pEntry = bChanged && mpEntityType && pMain ? mpEntityType->GetContainerEntry(pMain) : nullptr) {
    pEntry->UpdateStamp(false, false);
  }
}

}  // namespace vyke
