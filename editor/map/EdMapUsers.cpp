/*
 * Stores a user's name as the ID of an XML User element, and ties a registered user to an extra ID
 * pool of the map's main container. The pool is requested by name on construction and removed by
 * name on destruction, so the map must outlive the user.
 */
#include "editor/map/EdMapUsers.h"

#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cEdUserEntry::cEdUserEntry(const tWString& asName, const tString& asEditorUserId)
    : msID(asName.empty() ? cString::To16Char(asEditorUserId) : asName) {}

cEdUserEntry::cEdUserEntry(const cXmlElement* apElement)
    : msID(apElement ? apElement->GetAttributeStringW("ID", u"") : tWString()) {}

void cEdUserEntry::Save(cXmlElement* apParent) const {
  if (apParent == nullptr) return;
  apParent->CreateChildElement("User")->SetAttributeString("ID", cString::To8Char(msID));
}

cEdRegisteredUser::cEdRegisteredUser(cVykeMap* apMap, const tWString& asName, uint64_t alTimestamp)
    : mpMap(apMap), msName(asName), mlTimestamp(alTimestamp) {
  if (cEdObjectContainer* pMain = mpMap ? mpMap->GetMainObjectContainer() : nullptr) {
    mpIDPool = pMain->CreateIDPool(msName, true);
  }
}

cEdRegisteredUser::~cEdRegisteredUser() {
  // Without a pool there is nothing to give back.
  if (mpIDPool == nullptr) return;
  if (cEdObjectContainer* pMain = mpMap ? mpMap->GetMainObjectContainer() : nullptr) pMain->RemoveIDPool(msName);
}

}  // namespace vyke
