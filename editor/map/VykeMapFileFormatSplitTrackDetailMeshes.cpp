#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

void cVykeMapFileFormatSplitTrackDetailMeshes::MergeRevisions(cXmlElement* apBase, cXmlElement* apNew,
                                                               cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  // The copies are records the editor does not change, so the new revision holds them all.
  GetFormat()->GetMap()->ClearDetailMeshes();
  Read(apNew);
}

}  // namespace vyke
