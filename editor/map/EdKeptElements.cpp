#include "editor/map/EdKeptElements.h"

#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlNode.h"

namespace vyke {

cEdKeptElements::cEdKeptElements() = default;
cEdKeptElements::~cEdKeptElements() = default;

void cEdKeptElements::Clear() {
  mvKept.clear();
  msetLoggedNames.clear();
  msetIDs.clear();
}

void cEdKeptElements::Keep(cEdObjectContainer* apContainer, const tString& asSection, size_t alPlace,
                           const cXmlElement* apElement) {
  if (apElement == nullptr) return;
  sKept kept;
  kept.msSection = asSection;
  kept.mlPlace = alPlace;
  kept.mpElement = std::make_unique<cXmlElement>(apElement->GetValue(), nullptr);
  CopyElement(apElement, kept.mpElement.get());
  if (msetLoggedNames.insert(apElement->GetValue()).second) {
    Warning("Elements <%s> are not objects this editor knows: kept as read\n", apElement->GetValue().c_str());
  }

  constexpr uint32_t kNoID = cEdObjectIdPool::kNoID;
  const uint32_t lID = apElement->GetAttributeUInt("ID", kNoID);
  if (lID != kNoID && apContainer) {
    // An ID outside every pool is never given to an object (a loaded one is redirected), so only
    // the other kept elements can hold it.
    cEdObjectIdPool* pPool = apContainer->PoolForID(lID);
    const bool bTaken = msetIDs.count(lID) > 0 || (pPool && !pPool->Reserve(lID));
    if (bTaken) {
      cEdObjectIdPool* pNew = apContainer->GetPoolForNewIDs();
      const uint32_t lNewID = pNew ? pNew->NewID() : kNoID;
      if (lNewID != kNoID) {
        pNew->Reserve(lNewID);
        kept.mpElement->SetAttributeUInt("ID", lNewID);
        Warning("Kept element <%s> with ID %u clashes with another, given ID %u\n", apElement->GetValue().c_str(),
                lID, lNewID);
        msetIDs.insert(lNewID);
      }
    } else {
      msetIDs.insert(lID);
    }
  }
  mvKept.push_back(std::move(kept));
}

std::vector<const cEdKeptElements::sKept*> cEdKeptElements::GetSection(const tString& asSection) const {
  std::vector<const sKept*> vSection;
  for (const sKept& kept : mvKept) {
    if (kept.msSection == asSection) vSection.push_back(&kept);
  }
  return vSection;
}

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
