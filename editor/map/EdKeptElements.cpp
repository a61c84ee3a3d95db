/*
 * Stores copies of map elements that got no object and hands them out again at save. Keep is the
 * way in: it copies the element, settles its ID against this store, the container's pools and the
 * shared holder table, and turns its file number into a path. WrittenCopy is the way out and turns
 * that path back into the number valid at that moment. The links of real objects take a second
 * path: NoteLinks, or NoteMergedLinks followed by AdoptMergedLinks, records them, and SaveObject
 * adds those whose targets still count as kept.
 */
#include "editor/map/EdKeptElements.h"

#include <algorithm>
#include <memory>

#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdWorld.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectTextWriter.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlNode.h"

namespace vyke {

// try_emplace leaves an existing entry alone, so one call both tests and claims. Holding an ID
// again with the same holder succeeds, but holds are not counted: one Release frees it.
bool cEdKeptIDs::Hold(uint32_t alID, const void* apHolder) {
  auto [it, bNew] = mmapHolders.try_emplace(alID, apHolder);
  return bNew || it->second == apHolder;
}

// An ID that is unknown here or held by another is left alone. cEdKeptElements::Release relies on
// this, as it also passes pool IDs, which are not entered in this table.
void cEdKeptIDs::Release(uint32_t alID, const void* apHolder) {
  auto it = mmapHolders.find(alID);
  if (it != mmapHolders.end() && it->second == apHolder) mmapHolders.erase(it);
}

// Defined here because the header only forward-declares cXmlElement, and destroying the unique_ptr
// in sKept needs the complete type.
cEdKeptElements::cEdKeptElements() = default;
cEdKeptElements::~cEdKeptElements() = default;

// DropAll goes first: it reads the IDs from mvKept to free them in the shared table. Clearing
// msetReserved forgets the pool reservations without undoing them, so until the pool is reset,
// Keep takes such an ID for one in use and gives the element a new one.
void cEdKeptElements::Clear() {
  DropAll();
  mmapLinks.clear();
  mmapMergedLinks.clear();
  msetLoggedNames.clear();
  msetReserved.clear();
}

void cEdKeptElements::Keep(cEdObjectContainer* apContainer, const tString& asSection, size_t alPlace,
                           const cXmlElement* apElement) {
  if (apElement == nullptr) return;
  sKept kept;
  kept.msSection = asSection;
  kept.mlPlace = alPlace;
  // The copy has no parent and belongs to the store, so it does not depend on the document
  // apElement came from.
  kept.mpElement = std::make_unique<cXmlElement>(apElement->GetValue(), nullptr);
  CopyElement(apElement, kept.mpElement.get());
  tString sAttribute;
  iEdWorld* pWorld = apContainer ? apContainer->GetWorld() : nullptr;
  if (pWorld && IndexOfElement(apElement->GetValue(), sAttribute, kept.msIndexName)) {
    // Without a number the path stays empty, which ListFile and WrittenCopy take as the sign to
    // leave the element's attributes as they are.
    const int lNumber = apElement->GetAttributeInt(sAttribute, -1);
    kept.msIndexGroup = mbIndexGroupSet ? msIndexGroup : asSection;
    cEdFileIndex* pIndex = lNumber != -1 ? pWorld->CreateFileIndex(kept.msIndexName, true) : nullptr;
    if (pIndex) kept.msIndexPath = pIndex->GetListedPath(lNumber, kept.msIndexGroup);
  }
  if (msetLoggedNames.insert(apElement->GetValue()).second) {
    Warning("Elements <%s> are not objects this editor knows: kept as read\n", apElement->GetValue().c_str());
  }

  constexpr uint32_t kNoID = cEdObjectIdPool::kNoID;
  const uint32_t lID = apElement->GetAttributeUInt("ID", kNoID);
  if (lID != kNoID && apContainer) {
    // An ID outside every pool is never given to an object (a loaded one is redirected), so only
    // the kept elements of the map can hold it.
    cEdObjectIdPool* pPool = apContainer->PoolForID(lID);
    // Reserve and Hold claim the ID as they test it, so they run only when the earlier tests found
    // it free. A pool ID this store reserved before but no longer holds skips Reserve, which would
    // refuse it. For example, element 40 is kept, dropped and kept again: msetHeld lacks 40,
    // msetReserved has it, and the element keeps 40.
    bool bTaken = msetHeld.count(lID) > 0;
    if (!bTaken && pPool) bTaken = msetReserved.count(lID) == 0 && !pPool->Reserve(lID);
    if (!bTaken && !pPool) bTaken = !mpIDs->Hold(lID, this);
    if (bTaken) {
      cEdObjectIdPool* pNew = apContainer->GetPoolForNewIDs();
      const uint32_t lNewID = pNew ? pNew->NewID() : kNoID;
      if (lNewID != kNoID) {
        pNew->Reserve(lNewID);
        // Only the stored copy gets the new ID; apElement still has the old one. If a second
        // element with ID 12 is given 90, Find(12) returns the first and Find(90) the second.
        kept.mpElement->SetAttributeUInt("ID", lNewID);
        Warning("Kept element <%s> with ID %u clashes with another, given ID %u\n", apElement->GetValue().c_str(),
                lID, lNewID);
        msetHeld.insert(lNewID);
        msetReserved.insert(lNewID);
      }
    } else {
      // msetHeld follows what the elements carry now and shrinks at Release, while msetReserved
      // keeps the ID until Clear.
      msetHeld.insert(lID);
      if (pPool) msetReserved.insert(lID);
    }
  }
  mvKept.push_back(std::move(kept));
}

// The pointer leads into mvKept, so it holds only until the next Keep, Drop or DropAll. An element
// without an ID reads as kNoID, so alID has to be a real ID.
const cEdKeptElements::sKept* cEdKeptElements::Find(uint32_t alID) const {
  for (const sKept& kept : mvKept) {
    if (kept.mpElement->GetAttributeUInt("ID", cEdObjectIdPool::kNoID) == alID) return &kept;
  }
  return nullptr;
}

// The entry is changed in place: its position in mvKept and its mlPlace stay, and as the ID is the
// same, the held sets need no update.
bool cEdKeptElements::Replace(uint32_t alID, const tString& asSection, const cXmlElement* apElement) {
  auto* pKept = const_cast<sKept*>(Find(alID));
  if (pKept == nullptr || apElement == nullptr) return false;
  pKept->msSection = asSection;
  pKept->mpElement = std::make_unique<cXmlElement>(apElement->GetValue(), nullptr);
  CopyElement(apElement, pKept->mpElement.get());
  // The ID stays the one the store holds, should the element have been given a new one.
  pKept->mpElement->SetAttributeUInt("ID", alID);
  return true;
}

// Serves pool IDs and others alike, since erasing an absent ID does nothing. msetReserved is not
// touched, or Keep could no longer take the ID back.
void cEdKeptElements::Release(uint32_t alID) {
  msetHeld.erase(alID);
  mpIDs->Release(alID, this);
}

void cEdKeptElements::Drop(uint32_t alID) {
  auto it = std::find_if(mvKept.begin(), mvKept.end(), [&](const sKept& aKept) {
    return aKept.mpElement->GetAttributeUInt("ID", cEdObjectIdPool::kNoID) == alID;
  });
  if (it == mvKept.end()) return;
  mvKept.erase(it);
  Release(alID);
}

void cEdKeptElements::DropAll() {
  // An element without an ID releases kNoID, which Keep enters nowhere, so that call has no
  // effect.
  for (const sKept& kept : mvKept) Release(kept.mpElement->GetAttributeUInt("ID", cEdObjectIdPool::kNoID));
  mvKept.clear();
}

// Children are read from the "Children" element, but component entries lie directly under the
// object's element, named as its aggregate type says. A type that is null or no aggregate leaves
// both component fields empty. Entries without an ID are skipped.
cEdKeptElements::sLinks cEdKeptElements::ReadLinks(iEdObjectType* apType, const cXmlElement* apElement) {
  auto IDs = [](cXmlElement* apParent, const tString& asName) {
    std::vector<uint32_t> vIDs;
    if (apParent == nullptr) return vIDs;
    for (iXmlNode* pNode : apParent->GetChildren()) {
      cXmlElement* pElem = pNode->ToElement();
      if (pElem == nullptr || pElem->GetValue() != asName) continue;
      const uint32_t lID = pElem->GetAttributeUInt("ID", cEdObjectIdPool::kNoID);
      if (lID != cEdObjectIdPool::kNoID) vIDs.push_back(lID);
    }
    return vIDs;
  };
  auto* pElement = const_cast<cXmlElement*>(apElement);
  sLinks links;
  links.mvChildren = IDs(pElement->GetFirstElement("Children"), "Child");
  if (auto* pType = dynamic_cast<iBaseAggregateType*>(apType)) {
    links.msComponentElement = pType->GetComponentElementName();
    links.mvComponents = IDs(pElement, links.msComponentElement);
  }
  return links;
}

void cEdKeptElements::NoteLinks(iEdObject* apObject, const cXmlElement* apElement) {
  // Links are child elements: most objects of a map have none.
  if (apObject == nullptr || apElement == nullptr || apElement->GetChildren().empty()) return;
  sLinks links = ReadLinks(apObject->GetType(), apElement);
  links.mlObjectID = apObject->GetID();
  // Only what may name a kept element, known or still to come, is worth keeping.
  if (links.mvChildren.empty() && links.mvComponents.empty()) return;
  // Links to ordinary objects are noted too. Whether a target is a kept element is decided at save
  // by IsKeptID, because the element may be read after the object that links to it.
  mmapLinks[apObject] = std::move(links);
}

void cEdKeptElements::NoteMergedLinks(iEdObjectType* apType, const cXmlElement* apElement,
                                      const iEdObject* apReplaced) {
  if (apElement == nullptr) return;
  sLinks links = ReadLinks(apType, apElement);
  links.mlObjectID = apElement->GetAttributeUInt("ID", cEdObjectIdPool::kNoID);
  // The merge may keep the local copy's children and components: its links stay as well.
  if (const sLinks* pOld = LinksOf(apReplaced)) {
    // Adds only IDs not yet in the list, so no link is written twice: {3, 4} joined with {4, 5}
    // gives {3, 4, 5}.
    auto Join = [](std::vector<uint32_t>& avTo, const std::vector<uint32_t>& avFrom) {
      for (uint32_t lID : avFrom) {
        if (std::find(avTo.begin(), avTo.end(), lID) == avTo.end()) avTo.push_back(lID);
      }
    };
    Join(links.mvChildren, pOld->mvChildren);
    Join(links.mvComponents, pOld->mvComponents);
    if (links.msComponentElement.empty()) links.msComponentElement = pOld->msComponentElement;
  }
  if (links.mlObjectID == cEdObjectIdPool::kNoID || (links.mvChildren.empty() && links.mvComponents.empty())) return;
  mmapMergedLinks[links.mlObjectID] = std::move(links);
}

// Has to run after the merge's objects are in the container. The waiting map is emptied whole, so
// links whose object is not found by then are lost.
void cEdKeptElements::AdoptMergedLinks(const cEdObjectContainer* apContainer) {
  for (auto& [lID, links] : mmapMergedLinks) {
    iEdObject* pObject = apContainer ? apContainer->GetObjectByID(lID) : nullptr;
    if (pObject) mmapLinks[pObject] = std::move(links);
  }
  mmapMergedLinks.clear();
}

// An existing object rules the ID out, since the link to it is then the object's own to save.
// Otherwise it counts as kept when this store holds it, the shared table has it or its pool has it
// reserved.
bool cEdKeptElements::IsKeptID(const cEdObjectContainer* apContainer, uint32_t alID) const {
  if (apContainer == nullptr || apContainer->GetObjectByID(alID) != nullptr) return false;
  if (msetHeld.count(alID) > 0 || mpIDs->IsHeld(alID)) return true;
  const cEdObjectIdPool* pPool = apContainer->PoolForID(alID);
  return pPool && pPool->IsReserved(alID);
}

// If object 12 is deleted and object 30 is later made at the same address, the entry is found but
// 12 differs from 30, so the result is null.
const cEdKeptElements::sLinks* cEdKeptElements::LinksOf(const iEdObject* apObject) const {
  auto it = apObject ? mmapLinks.find(apObject) : mmapLinks.end();
  if (it == mmapLinks.end() || it->second.mlObjectID != apObject->GetID()) return nullptr;
  return &it->second;
}

// Adds to a "Children" element the object already wrote and creates one only for the first kept
// child. With a null apSaved nothing happens, which SaveObjectWith counts on for objects that
// wrote no element.
void cEdKeptElements::AddKeptLinks(const cEdObjectContainer* apContainer, iEdObject* apObject,
                                   cXmlElement* apSaved) const {
  const sLinks* pLinks = apSaved ? LinksOf(apObject) : nullptr;
  if (pLinks == nullptr) return;
  const sLinks& links = *pLinks;
  for (uint32_t lID : links.mvChildren) {
    if (!IsKeptID(apContainer, lID)) continue;
    cXmlElement* pChildren = apSaved->GetFirstElement("Children");
    if (pChildren == nullptr) pChildren = apSaved->CreateChildElement("Children");
    pChildren->CreateChildElement("Child")->SetAttributeUInt("ID", lID);
  }
  for (uint32_t lID : links.mvComponents) {
    if (IsKeptID(apContainer, lID)) apSaved->CreateChildElement(links.msComponentElement)->SetAttributeUInt("ID", lID);
  }
}

// The two savers differ only in where they write. A saver that returns true but leaves pSaved null
// means the object chose not to write itself; only then, and with a place to write to, is it
// written through a copy of its data, provided one of its links is still kept.
template <class tSaveObject, class tSaveData>
bool cEdKeptElements::SaveObjectWith(const cEdObjectContainer* apContainer, iEdObject* apObject, bool abHasParent,
                                     tSaveObject&& aSaveObject, tSaveData&& aSaveData) const {
  if (apObject == nullptr) return false;
  cXmlElement* pSaved = nullptr;
  if (!aSaveObject(&pSaved)) return false;
  const sLinks* pLinks = pSaved == nullptr && abHasParent ? LinksOf(apObject) : nullptr;
  if (pLinks) {
    const auto IsKept = [&](uint32_t alID) { return IsKeptID(apContainer, alID); };
    const bool bLinksKept = std::any_of(pLinks->mvComponents.begin(), pLinks->mvComponents.end(), IsKept) ||
                            std::any_of(pLinks->mvChildren.begin(), pLinks->mvChildren.end(), IsKept);
    if (!bLinksKept) return true;
    std::unique_ptr<iEdObjectData> pData(apObject->CreateDataCopy());
    // Success without an element counts as failure too, because the links would have nothing to be
    // added to.
    if (pData == nullptr || !aSaveData(pData.get(), &pSaved) || pSaved == nullptr) {
      Error("Failed saving of object %u '%s' that holds elements kept as read\n", apObject->GetID(),
            cSystem::WideToUtf8(apObject->GetName()).c_str());
      return false;
    }
  }
  AddKeptLinks(apContainer, apObject, pSaved);
  return true;
}

bool cEdKeptElements::SaveObject(const cEdObjectContainer* apContainer, iEdObject* apObject,
                                 cXmlElement* apParent) const {
  return SaveObjectWith(
      apContainer, apObject, apParent != nullptr,
      [&](cXmlElement** apSaved) { return apObject->SaveToElement(apParent, apSaved); },
      [&](iEdObjectData* apData, cXmlElement** apSaved) { return apData->SaveToElement(apParent, apSaved); });
}

// The links are added within this call, while the writer still has the element open.
bool cEdKeptElements::SaveObject(const cEdObjectContainer* apContainer, iEdObject* apObject,
                                 cEdObjectTextWriter& aWriter) const {
  return SaveObjectWith(
      apContainer, apObject, true, [&](cXmlElement** apSaved) { return aWriter.SaveObject(apObject, apSaved); },
      [&](iEdObjectData* apData, cXmlElement** apSaved) { return aWriter.SaveData(apData, apSaved); });
}

// The outputs are set only when it returns true. Keep and WrittenCopy both use it, so a number is
// read from and written to the same attribute.
bool cEdKeptElements::IndexOfElement(const tString& asElement, tString& asAttribute, tString& asIndex) {
  if (asElement == "StaticObject" || asElement == "Entity") {
    asAttribute = "FileIndex";
    asIndex = asElement == "Entity" ? "Entities" : "StaticObjects";
    return true;
  }
  if (asElement == "Decal") {
    asAttribute = "MaterialIndex";
    asIndex = "Decals";
    return true;
  }
  return false;
}

// Does nothing for an element whose path was not found when it was kept.
void cEdKeptElements::ListFile(const cEdObjectContainer* apContainer, const sKept& aKept, const tString& asGroup) {
  iEdWorld* pWorld = apContainer ? apContainer->GetWorld() : nullptr;
  if (pWorld == nullptr || aKept.msIndexPath.empty()) return;
  if (cEdFileIndex* pIndex = pWorld->CreateFileIndex(aKept.msIndexName, true)) pIndex->ListPath(aKept.msIndexPath, asGroup);
}

// The number is set on the copy alone. An element read with FileIndex 3 whose path is now listed
// as 7 is written with 7, while the kept one still says 3. A file not listed in the group leaves
// the number as read.
std::unique_ptr<cXmlElement> cEdKeptElements::WrittenCopy(const cEdObjectContainer* apContainer, const sKept& aKept,
                                                          const tString* apGroup) const {
  auto pCopy = std::make_unique<cXmlElement>(aKept.mpElement->GetValue(), nullptr);
  CopyElement(aKept.mpElement.get(), pCopy.get());
  iEdWorld* pWorld = apContainer ? apContainer->GetWorld() : nullptr;
  tString sAttribute, sIndex;
  if (pWorld == nullptr || aKept.msIndexPath.empty() || !IndexOfElement(pCopy->GetValue(), sAttribute, sIndex)) {
    return pCopy;
  }
  cEdFileIndex* pIndex = pWorld->CreateFileIndex(aKept.msIndexName, true);
  const int lNumber = pIndex ? pIndex->GetListedNumber(aKept.msIndexPath, apGroup ? *apGroup : aKept.msIndexGroup) : -1;
  if (lNumber != -1) pCopy->SetAttributeInt(sAttribute, lNumber);
  return pCopy;
}

// The pointers lead into mvKept and go stale at the next Keep, Drop or DropAll.
std::vector<const cEdKeptElements::sKept*> cEdKeptElements::GetSection(const tString& asSection) const {
  std::vector<const sKept*> vSection;
  for (const sKept& kept : mvKept) {
    if (kept.msSection == asSection) vSection.push_back(&kept);
  }
  return vSection;
}

// Copies everything but the element's own name, which callers give when they create apTo. apTo is
// not emptied first, so children are appended in order. Nodes that are neither elements nor text,
// such as comments, are left out.
void cEdKeptElements::CopyElement(const cXmlElement* apFrom, cXmlElement* apTo) {
  for (const tXmlAttribute& attribute : apFrom->GetAttributes()) {
    apTo->SetAttributeString(attribute.msName, attribute.msValue);
  }
  for (iXmlNode* pNode : apFrom->GetChildren()) {
    if (cXmlElement* pElement = pNode->ToElement()) {
      CopyElement(pElement, apTo->CreateChildElement(pElement->GetValue()));
    } else if (pNode->GetType() == eXmlNodeType_Text) {
      apTo->CreateChildText(pNode->GetValue());
    }
  }
}

}  // namespace vyke
