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
  cEdClipPlane::SaveAll(mpMap, pSession);
  return true;
}

bool cMapwrightSessionData::LoadFromElement(cXmlElement* apParent) {
  cXmlElement* pSession = apParent ? apParent->GetFirstElement("EditorSession") : nullptr;
  if (pSession == nullptr) return false;
  cEdClipPlane::LoadAll(mpMap, pSession);
  return true;
}

}  // namespace vyke
