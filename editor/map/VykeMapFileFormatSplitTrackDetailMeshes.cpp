/*
 * Loads, saves and merges the detail-mesh track of a split map: one range value plus mesh copies
 * grouped in named sections. Read hands each section to ReadSection, which fills the map's
 * instance lists and passes elements whose mesh cannot be created to Keep; Write puts live copies
 * and kept elements back side by side. MergeRevisions instead flattens both revisions into records
 * through ReadCopies, matches them to live objects by ID, edits in place, then removes, then adds.
 * Read and OnSaved set mfRangeOnDisk, which NeedsSave compares with the map; MergeRevisions leaves
 * it alone, so a merged range that differs counts as unsaved.
 */
#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "editor/framework/Editor.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/EdKeptElements.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectType.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {

// The range on disk starts at the default, so before a read or save NeedsSave reports a range
// change only once the map's range differs from that default.
cVykeMapFileFormatSplitTrackDetailMeshes::cVykeMapFileFormatSplitTrackDetailMeshes(cVykeMapFileFormatSplit* apFormat)
    : iVykeMapFileFormatSplitTrack(apFormat, u"DetailMeshes", u"DetailMeshes", ""),
      mpEntityType(apFormat->GetMap()->GetTypeByName(u"Detail Mesh Entity")),
      mfRangeOnDisk(cVykeMap::kDefaultDetailMeshMaxRange) {}

cVykeMapFileFormatSplitTrackDetailMeshes::~cVykeMapFileFormatSplitTrackDetailMeshes() = default;

// The exact float comparison works because mfRangeOnDisk is copied from the same getter in Read
// and OnSaved, not parsed back from the rounded text in the file.
bool cVykeMapFileFormatSplitTrackDetailMeshes::NeedsSave() {
  cVykeMap* pMap = GetFormat()->GetMap();
  if (pMap->GetDetailMeshMaxRange() != mfRangeOnDisk) return true;
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  iEdObjectType* pType = pMap->GetTypeByName(u"Detail Mesh Entity");
  // Without the type or the main container there is no entry, and then only a changed range can
  // ask for a save.
  cEdObjectTypeEntry* pEntry = pType && pMain ? pType->GetContainerEntry(pMain) : nullptr;
  return pEntry && pEntry->HasChangedSinceSave();
}

void cVykeMapFileFormatSplitTrackDetailMeshes::Reset() { mvKept.clear(); }

// The pointers are borrowed from mvKept. They stay valid while more elements are kept, since
// growing the vector moves only the owning pointers, but end with the next Reset or Read, or a
// MergeRevisions that replaces the kept elements.
std::vector<std::pair<tString, const cXmlElement*>> cVykeMapFileFormatSplitTrackDetailMeshes::GetKeptMeshes() const {
  std::vector<std::pair<tString, const cXmlElement*>> vOut;
  for (const sKeptMesh& kept : mvKept) vOut.emplace_back(kept.msSection, kept.mpElement.get());
  return vOut;
}

// Without this, a changed range would make NeedsSave return true again after each save.
void cVykeMapFileFormatSplitTrackDetailMeshes::OnSaved() { mfRangeOnDisk = GetFormat()->GetMap()->GetDetailMeshMaxRange(); }

// ---- Writing ----

bool cVykeMapFileFormatSplitTrackDetailMeshes::Write(cXmlElement* apRoot) {
  cVykeMap* pMap = GetFormat()->GetMap();
  cXmlElement* pMeshes = apRoot->CreateChildElement("DetailMeshes");
  char vRange[32];
  // "%g" writes at most six significant digits: 80 becomes "80" and 1234.567 becomes "1234.57".
  std::snprintf(vRange, sizeof(vRange), "%g", static_cast<double>(pMap->GetDetailMeshMaxRange()));
  pMeshes->SetAttributeString("MaxRange", vRange);
  cXmlElement* pSections = pMeshes->CreateChildElement("Sections");

  // The registered users' sections, then those of copies whose section names nobody registered,
  // so that no copy read from a file is dropped by the save.
  std::vector<tString> vSections;
  // Registered users come first and get a section even when they have no copies.
  for (const auto& pUser : pMap->GetRegisteredUsers()) vSections.push_back(cString::To8Char(pUser->GetName()));
  // The set holds each unregistered name once and sorted, so the order of these sections does not
  // depend on the order of the meshes.
  std::set<tString> setForeign;
  for (const auto& pMesh : pMap->GetDetailMeshes()) {
    for (const auto& [sName, pList] : pMesh->GetInstanceLists()) {
      if (!pList->GetObjects().empty() && std::find(vSections.begin(), vSections.end(), sName) == vSections.end()) {
        setForeign.insert(sName);
      }
    }
  }
  // What an old map's load kept goes along in the section of the user who opened it.
  std::vector<std::pair<tString, const cXmlElement*>> vKept = GetKeptMeshes();
  // The cast gives null when the map has no such format or it is of another class; then there is
  // nothing more to add.
  auto* pOld = dynamic_cast<cVykeMapFileFormatTundraOld*>(pMap->GetFileFormat("Tundra old format"));
  const tString sOpener = pMap->GetEditor() ? pMap->GetEditor()->GetUserId() : tString();
  if (pOld) {
    for (const auto& pElement : pOld->GetKeptDetailMeshes()) vKept.emplace_back(sOpener, pElement.get());
  }
  // The loop below writes only the sections named in vSections, so a kept element whose section
  // were missing there would vanish from the file.
  for (const auto& [sSection, pElement] : vKept) {
    if (std::find(vSections.begin(), vSections.end(), sSection) == vSections.end()) setForeign.insert(sSection);
  }
  vSections.insert(vSections.end(), setForeign.begin(), setForeign.end());

  bool bFailed = false;
  for (const tString& sName : vSections) {
    cXmlElement* pSection = pSections->CreateChildElement("Section");
    pSection->SetAttributeString("Name", sName);
    // Pairs of copy ID and mesh, gathered over the meshes of this section only to find the order
    // of the mesh elements. A mesh with no copies here adds no pair and so gets no element.
    std::vector<std::pair<uint32_t, cEdDetailMesh*>> vCopies;
    for (const auto& pMesh : pMap->GetDetailMeshes()) {
      if (cEdDetailMeshInstanceList* pList = pMesh->GetInstanceList(sName)) {
        for (const cEdObjDetailMeshEntity* pObject : pList->GetObjects()) vCopies.emplace_back(pObject->GetID(), pMesh.get());
      }
    }
    // With copies 7 and 2 of mesh A and copy 5 of mesh B, sorting gives 2 A, 5 B, 7 A. Taking each
    // mesh at its first appearance then puts A before B, whatever order the map lists them in.
    std::stable_sort(vCopies.begin(), vCopies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<cEdDetailMesh*> vOrder;
    for (const auto& [lID, pMesh] : vCopies) {
      if (std::find(vOrder.begin(), vOrder.end(), pMesh) == vOrder.end()) vOrder.push_back(pMesh);
    }
    for (cEdDetailMesh* pMesh : vOrder) {
      cXmlElement* pElem = pSection->CreateChildElement("DetailMesh");
      iEditor* pEditor = pMap->GetEditor();
      pElem->SetAttributeStringW("File", pEditor ? pEditor->GetRelativePath(pMesh->GetFile()) : pMesh->GetFile());
      // The list exists because vOrder holds only meshes that had copies in this section. After a
      // first failure no further list is saved, and the false return tells the caller that the
      // tree is incomplete.
      if (!bFailed) bFailed = !pMesh->GetInstanceList(sName)->Save(pElem);
    }
    // Kept elements follow the live ones of their section under their own element name, in the
    // order they were gathered.
    for (const auto& [sSection, pElement] : vKept) {
      if (sSection == sName) cEdKeptElements::CopyElement(pElement, pSection->CreateChildElement(pElement->GetValue()));
    }
  }
  return !bFailed;
}

// ---- Reading ----

void cVykeMapFileFormatSplitTrackDetailMeshes::ReadSection(cXmlElement* apSection, const tString& asName) {
  // Read passes the result of an element lookup straight in, so null stands for a section that is
  // not there.
  if (apSection == nullptr) return;
  cVykeMap* pMap = GetFormat()->GetMap();
  for (iXmlNode* pNode : apSection->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem == nullptr) continue;
    if (cEdDetailMesh* pMesh = pMap->CreateDetailMeshFromElement(pElem)) {
      pMesh->GetOrCreateInstanceList(asName)->Load(pElem);
    } else if (pElem->GetValue() == "DetailMesh" && !pElem->GetAttributeString("File", "").empty()) {
      // Only an element that names a mesh file is worth keeping; other elements that give no mesh
      // are left out of the map and of the next save.
      Keep(asName, pElem);
    }
  }
}

// Stores a copy of the element that belongs to this track, because the source tree belongs to the
// caller. Both ReadSection and MergeRevisions come through here, so the IDs are blocked in the
// same way after a load and after a merge.
void cVykeMapFileFormatSplitTrackDetailMeshes::Keep(const tString& asSection, cXmlElement* apElement) {
  sKeptMesh kept;
  kept.msSection = asSection;
  kept.mpElement = std::make_unique<cXmlElement>(apElement->GetValue(), nullptr);
  cEdKeptElements::CopyElement(apElement, kept.mpElement.get());
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  // An ID that falls in one of the container's pools is reserved there. One outside them is held
  // in the format's kept IDs under this track's address, the key MergeRevisions needs to release
  // it.
  for (uint32_t lID : KeptCopyIDs(apElement)) {
    if (pMain == nullptr) continue;
    if (cEdObjectIdPool* pPool = pMain->PoolForID(lID)) {
      pPool->Reserve(lID);
    } else {
      GetFormat()->GetKeptIDs().Hold(lID, this);
    }
  }
  Warning("Detail mesh '%s' could not be loaded here: its copies are kept as read and saved unchanged\n",
          apElement->GetAttributeString("File", "").c_str());
  mvKept.push_back(std::move(kept));
}

// A missing ID element or one without text gives an empty list. A token without digits is parsed
// as 0, and tokens equal to kNoID are left out.
std::vector<uint32_t> cVykeMapFileFormatSplitTrackDetailMeshes::KeptCopyIDs(cXmlElement* apElement) {
  std::vector<uint32_t> vOut;
  tStringVec vIDs;
  cXmlElement* pIDs = apElement->GetFirstElement("DetailMeshEntityIDs");
  cXmlText* pText = pIDs ? pIDs->GetFirstText() : nullptr;
  if (pText) cString::GetStringVec(pText->GetValue(), vIDs, nullptr);
  for (const tString& sID : vIDs) {
    const uint32_t lID = static_cast<uint32_t>(std::strtoul(sID.c_str(), nullptr, 10));
    if (lID != cEdObjectIdPool::kNoID) vOut.push_back(lID);
  }
  return vOut;
}

bool cVykeMapFileFormatSplitTrackDetailMeshes::Read(cXmlElement* apRoot) {
  cVykeMap* pMap = GetFormat()->GetMap();
  // ReadSection only appends to the kept elements, so a second read without this would write them
  // twice.
  mvKept.clear();
  // Three layouts are accepted: "DetailMeshes" with a range and "Sections", "Sections" directly
  // under the root, and a bare "Objects" list, whose copies go to the first registered user. The
  // last two carry no range, so the map's current one stays.
  cXmlElement* pSections = nullptr;
  if (cXmlElement* pMeshes = apRoot->GetFirstElement("DetailMeshes")) {
    float fRange = pMeshes->GetAttributeFloat("MaxRange", cVykeMap::kDefaultDetailMeshMaxRange);
    // A NaN, an infinity or a value such as -5 is replaced by the default; the finite test is
    // needed because NaN passes the check for negative values.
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
  // Taken from the map after the range was set, so that NeedsSave sees no difference right after a
  // load.
  mfRangeOnDisk = pMap->GetDetailMeshMaxRange();
  if (pSections != nullptr) {
    for (iXmlNode* pNode : pSections->GetChildren()) {
      cXmlElement* pSection = pNode->ToElement();
      if (pSection) ReadSection(pSection, pSection->GetAttributeString("Name", ""));
    }
  }
  // Runs once, after the last section has been loaded, so that it covers the copies of all of
  // them.
  pMap->RebuildDetailMeshInstances();
  return true;
}

bool cVykeMapFileFormatSplitTrackDetailMeshes::Merge(cXmlElement* apIncoming, cXmlElement* apBase,
                                                      cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  // Read adds to what the map holds and removes no live copies, so without this the local copies
  // would stay beside the incoming ones.
  GetFormat()->GetMap()->ClearDetailMeshes();
  return Read(apIncoming);
}

namespace {

// One copy as a revision holds it: the record, its mesh and its section.
struct tDetailCopy {
  cEdDetailMeshRecord mRecord;
  // Borrowed, not owned. ReadCopies never stores null here, which lets MergeRevisions use it
  // unchecked.
  cEdDetailMesh* mpMesh = nullptr;
  tString msSection;
};

// The copies of a detail-mesh document in file order; an element without copies, without IDs
// or naming a mesh the map cannot have is skipped, and only whole copies are taken. The elements
// of meshes the map cannot have go to the list given, with their sections.
std::vector<tDetailCopy> ReadCopies(cVykeMap* apMap, cXmlElement* apRoot,
                                    std::vector<std::pair<tString, cXmlElement*>>* apUnloaded = nullptr) {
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
      // The map is asked to find or create the mesh, so reading a revision, even the base, may add
      // a mesh to the map.
      cEdDetailMesh* pMesh = apMap->GetOrCreateDetailMesh(pElem->GetAttributeStringW("File", u""));
      if (pMesh == nullptr) {
        if (apUnloaded && pElem->GetValue() == "DetailMesh" && !pElem->GetAttributeString("File", "").empty()) {
          // The pointer refers into the caller's tree, so it must be used while that document is
          // alive. The base is read without this list, since only the newer revision's elements
          // are kept.
          apUnloaded->emplace_back(sSection, pElem);
        }
        continue;
      }
      for (const cEdDetailMeshRecord& rec : cEdDetailMeshInstanceList::ReadRecords(pElem)) {
        vCopies.push_back({rec, pMesh, sSection});
      }
    }
  }
  return vCopies;
}

// The values the newer revision changed since the base, over those of the live copy; where both
// changed one value, the newer edit wins (the revision's on equal stamps). A live copy holds its
// values as the engine keeps them (colour bytes, a packed rotation, a radius from its scale), so
// a value counts as changed only beyond that precision.
cEdDetailMeshRecord MergeRecord(const cEdDetailMeshRecord& aLive, const cEdDetailMeshRecord& aNew,
                                const cEdDetailMeshRecord& aBase) {
  // Starts from the live copy, so whatever is not merged below, the ID included, stays live. Say
  // the live copy was moved at stamp 10 and the revision recoloured it at stamp 12: the result has
  // the live position and the new colour. Had both moved it, the position of stamp 12 would win.
  cEdDetailMeshRecord merged = aLive;
  auto Same = [](const float* apA, const float* apB, int alNum, float afTolerance) {
    for (int i = 0; i < alNum; ++i) {
      // The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-5 allows 0.002
      // at a radius of 200. Writing the test as a negated "<=" makes a NaN count as a difference.
      if (!(std::fabs(apA[i] - apB[i]) <= afTolerance * std::max(1.0f, std::fabs(apB[i])))) return false;
    }
    return true;
  };
  auto Values = [&](float* apMerged, const float* apLive, const float* apNew, const float* apBase, int alNum,
                    float afTolerance) {
    // A value is compared and taken as a whole. If one side changed only x and the other only y,
    // the newer side supplies all three coordinates rather than a mix.
    const bool bNewChanged = !Same(apNew, apBase, alNum, afTolerance);
    const bool bLiveChanged = !Same(apLive, apBase, alNum, afTolerance);
    if (bNewChanged && (!bLiveChanged || !(aLive.mlModStamp > aNew.mlModStamp))) {
      std::copy(apNew, apNew + alNum, apMerged);
    }
  };
  Values(merged.mvPosition, aLive.mvPosition, aNew.mvPosition, aBase.mvPosition, 3, 0);
  Values(merged.mvRotation, aLive.mvRotation, aNew.mvRotation, aBase.mvRotation, 4, 1e-4f);
  // One colour byte step is 1/255 and counts as unchanged, while two steps count as an edit. The
  // extra thousandth leaves room for float rounding.
  Values(merged.mvColor, aLive.mvColor, aNew.mvColor, aBase.mvColor, 3, 1.001f / 255);
  Values(&merged.mfRadius, &aLive.mfRadius, &aNew.mfRadius, &aBase.mfRadius, 1, 1e-5f);
  // The later stamp keeps the merged copy from looking older than either edit it contains.
  merged.mlModStamp = std::max(aLive.mlModStamp, aNew.mlModStamp);
  return merged;
}

}  // namespace

void cVykeMapFileFormatSplitTrackDetailMeshes::MergeRevisions(cXmlElement* apBase, cXmlElement* apNew,
                                                               cVykeMapMergeResults& aResults) {
  (void)aResults;  // the copies are records of their own, not objects: the merge applies them here
  cVykeMap* pMap = GetFormat()->GetMap();
  std::map<uint32_t, cEdDetailMeshRecord> mapBase;
  // If the base lists an ID twice, emplace keeps the first record.
  for (const tDetailCopy& copy : ReadCopies(pMap, apBase)) mapBase.emplace(copy.mRecord.mlID, copy.mRecord);

  // The live copies by ID.
  std::map<uint32_t, cEdObjDetailMeshEntity*> mapLive;
  for (const auto& pMesh : pMap->GetDetailMeshes()) {
    for (const auto& [sSection, pList] : pMesh->GetInstanceLists()) {
      for (cEdObjDetailMeshEntity* pObject : pList->GetObjects()) mapLive.emplace(pObject->GetID(), pObject);
    }
  }
  std::set<uint32_t> setCandidates;
  // Live copies not yet met in the new revision. The loop below strikes out each ID it finds, so
  // what is left at the end is missing from that revision.
  for (const auto& [lID, pObject] : mapLive) setCandidates.insert(lID);

  bool bChanged = false;
  std::set<uint32_t> setRemove, setAdded;
  std::vector<tDetailCopy> vAdd;
  std::vector<std::pair<tString, cXmlElement*>> vUnloaded;
  for (const tDetailCopy& copy : ReadCopies(pMap, apNew, &vUnloaded)) {
    const uint32_t lID = copy.mRecord.mlID;
    // A repeated ID among the added copies is ignored; the first one stands.
    if (setAdded.count(lID)) continue;
    auto itBase = mapBase.find(lID);
    auto itLive = mapLive.find(lID);
    if (itLive != mapLive.end()) {
      // The ID is struck out before the stamps are looked at, since a copy that is present but
      // unedited must not be taken for a deleted one.
      if (!setCandidates.erase(lID)) continue;  // a second copy of one ID in the revision
      cEdObjDetailMeshEntity* pLive = itLive->second;
      const cEdDetailMeshRecord live = cEdDetailMeshInstanceList::RecordOf(pLive);
      // Without a base entry the newer of the two stands.
      const uint64_t lBaseStamp = itBase != mapBase.end() ? itBase->second.mlModStamp : live.mlModStamp;
      // With base 10, a revision at 10 was not edited and the live copy stays. A revision at 12 is
      // taken whole if the live copy is still at 10, and merged value by value if that is at 11.
      if (!(lBaseStamp < copy.mRecord.mlModStamp)) continue;
      cEdDetailMeshRecord taken = copy.mRecord;
      if (itBase != mapBase.end() && itBase->second.mlModStamp < live.mlModStamp) {
        taken = MergeRecord(live, copy.mRecord, itBase->second);
      }
      if (pLive->GetDetailMesh() == copy.mpMesh && pLive->GetSection() == copy.msSection) {
        cEdDetailMeshInstanceList::ApplyRecord(pLive, taken);
      } else {
        // The copy moved to another mesh or section.
        setRemove.insert(lID);
        // The object is made anew under its old ID, with the merged values if both sides had
        // edited it.
        vAdd.push_back({taken, copy.mpMesh, copy.msSection});
      }
      bChanged = true;
    } else if (itBase == mapBase.end()) {
      // New in the revision. An ID that the base has but the map no longer does was deleted here
      // and takes neither branch, so it stays deleted even if the revision edited it.
      vAdd.push_back(copy);
      setAdded.insert(lID);
      bChanged = true;
    }
  }
  // Copies the base had and the new revision dropped were deleted there.
  for (uint32_t lID : setCandidates) {
    // A live copy unknown to the base was created here, so its absence from the revision does not
    // remove it.
    if (mapBase.count(lID)) setRemove.insert(lID);
  }
  for (uint32_t lID : setRemove) {
    // The IDs in setRemove were all taken from mapLive, so this lookup inserts nothing.
    cEdObjDetailMeshEntity* pLive = mapLive[lID];
    if (cEdObjectContainer* pContainer = pLive ? pLive->GetContainer() : nullptr) {
      pContainer->DestroyObject(pLive, true, false);
      bChanged = true;
    }
  }
  // Must follow the removals: a moved copy is in both lists, and its old object has to give up the
  // ID before the new one takes it.
  for (const tDetailCopy& copy : vAdd) copy.mpMesh->GetOrCreateInstanceList(copy.msSection)->CreateObject(copy.mRecord);
  pMap->RebuildDetailMeshInstances();
  // The copies of meshes that do not load here were never edited here: the new revision's
  // elements of them are the ones to keep.
  if (!mvKept.empty() || !vUnloaded.empty()) {
    // The old holds are released before Keep sets new ones, because the same IDs normally come
    // back with the new revision. The IDs are read out of the kept elements, so this must also
    // precede the clear.
    for (const sKeptMesh& kept : mvKept) {
      for (uint32_t lID : KeptCopyIDs(kept.mpElement.get())) GetFormat()->GetKeptIDs().Release(lID, this);
    }
    mvKept.clear();
    for (const auto& [sSection, pElem] : vUnloaded) Keep(sSection, pElem);
    bChanged = true;
  }

  if (cXmlElement* pMeshes = apNew ? apNew->GetFirstElement("DetailMeshes") : nullptr) {
    // A missing attribute falls back to the map's own range, and an unusable one is ignored, so in
    // both cases the range stays as it is.
    const float fRange = pMeshes->GetAttributeFloat("MaxRange", pMap->GetDetailMeshMaxRange());
    if (std::isfinite(fRange) && fRange >= 0) pMap->SetDetailMeshMaxRange(fRange);
  }
  // The merged copies are the map's edits until the next save writes them.
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  iEdObjectType* pType = pMap->GetTypeByName(u"Detail Mesh Entity");
  // Kept elements are not objects, so a merge that replaced only them would otherwise leave
  // NeedsSave nothing to notice.
  if (cEdObjectTypeEntry* pEntry = bChanged && pType && pMain ? pType->GetContainerEntry(pMain) : nullptr) {
    pEntry->UpdateStamp(false, false);
  }
}

}  // namespace vyke
