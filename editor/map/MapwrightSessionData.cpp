#include "editor/map/MapwrightSessionData.h"

#include "editor/map/VykeMap.h"
#include "editor/world/EdClipPlane.h"
#include "engine/system/XmlElement.h"

namespace vyke {

bool cMapwrightSessionData::SaveToElement(cXmlElement* apParent) {
  if (apParent == nullptr) return false;
  cXmlElement* pSession = apParent->CreateChildElement("EditorSession");
  cXmlElement* pViewports = pSession->CreateChildElement("ViewportConfig");
  // The editor has no layout viewports yet: the first one counts as focused, none as enlarged.
  pViewports->SetAttributeInt("Focused", 0);
  pViewports->SetAttributeBool("Enlarged", false);
  const auto& mapPlanes = mpMap->GetClipPlanes();
  if (!mapPlanes.empty()) {
    cXmlElement* pPlanes = pSession->CreateChildElement("ClipPlanes");
    for (const auto& [lID, pPlane] : mapPlanes) pPlane->SaveToElement(pPlanes);
  }
  return true;
}

bool cMapwrightSessionData::LoadFromElement(cXmlElement* apParent) {
  cXmlElement* pSession = apParent ? apParent->GetFirstElement("EditorSession") : nullptr;
  if (pSession == nullptr) return false;
  if (cXmlElement* pPlanes = pSession->GetFirstElement("ClipPlanes")) {
    for (iXmlNode* pNode : pPlanes->GetChildren()) {
      const cXmlElement* pElem = pNode->ToElement();
      if (pElem == nullptr) continue;
      if (cEdClipPlane* pPlane = mpMap->CreateClipPlane(mpMap->GetNewClipPlaneID())) pPlane->LoadFromElement(pElem);
    }
  }
  return true;
}

}  // namespace vyke
