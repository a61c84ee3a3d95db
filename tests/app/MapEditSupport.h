#pragma once

// Static objects made in a running editor's map as the editor makes a new one: in the current
// user's section, whose file index takes the mesh's path.

#include <string>

#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/XmlElement.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

// Null when the mesh or the object could not be made; the object is finished.
inline iEdScnObject* MakeStaticObject(cVykeMap* apMap, const std::string& asName, int alId,
                                      const std::string& asMeshPath, const cVector3f& avPos) {
  iEdObjectType* pType = apMap ? apMap->GetTypeByName(u"Static Object") : nullptr;
  iEdObjectData* pData = pType ? pType->CreateData() : nullptr;
  if (pData == nullptr) return nullptr;
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("StaticObject");
  pElement->SetAttributeString("Name", asName);
  pElement->SetAttributeInt("ID", alId);
  pElement->SetAttributeInt("FileIndex", -1);
  pElement->SetAttributeString("Filename", asMeshPath);
  pElement->SetAttributeVector3f("WorldPos", avPos);
  apMap->AssignCurrentSection(pData);
  return dynamic_cast<iEdScnObject*>(LoadFinishedObject(pData, pElement, apMap->GetMainObjectContainer()));
}

}  // namespace vyke::test
