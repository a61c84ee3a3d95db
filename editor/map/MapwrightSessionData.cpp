#include "editor/map/MapwrightSessionData.h"

#include <algorithm>
#include <vector>

#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdClipPlane.h"
#include "engine/system/XmlElement.h"

namespace vyke {

bool cMapwrightSessionData::SaveToElement(cXmlElement* apParent) {
  if (apParent == nullptr) return false;
  cXmlElement* pSession = apParent->CreateChildElement("EditorSession");
  cXmlElement* pViewports = pSession->CreateChildElement("ViewportConfig");
  iEditor* pEditor = mpMap ? mpMap->GetEditor() : nullptr;
  int lFocused = 0;
  bool bEnlarged = false;
  if (pEditor) {
    const std::vector<iEdLayoutViewport*>& vViewports = pEditor->GetLayoutViewports();
    for (iEdLayoutViewport* pViewport : vViewports) pViewport->SaveToElement(pViewports);
    auto it = std::find(vViewports.begin(), vViewports.end(), pEditor->GetFocusedViewport());
    if (it != vViewports.end()) lFocused = static_cast<int>(it - vViewports.begin());
    bEnlarged = pEditor->IsViewportEnlarged();
  }
  pViewports->SetAttributeInt("Focused", lFocused);
  pViewports->SetAttributeBool("Enlarged", bEnlarged);
  cEdClipPlane::SaveAll(mpMap, pSession);
  return true;
}

bool cMapwrightSessionData::LoadFromElement(cXmlElement* apParent) {
  cXmlElement* pSession = apParent ? apParent->GetFirstElement("EditorSession") : nullptr;
  if (pSession == nullptr) return false;
  iEditor* pEditor = mpMap ? mpMap->GetEditor() : nullptr;
  cXmlElement* pViewports = pSession->GetFirstElement("ViewportConfig");
  if (pEditor && pViewports) {
    const std::vector<iEdLayoutViewport*> vViewports = pEditor->GetLayoutViewports();
    size_t lIndex = 0;
    for (iXmlNode* pNode : pViewports->GetChildren()) {
      cXmlElement* pChild = pNode->ToElement();
      if (pChild == nullptr) continue;
      if (lIndex >= vViewports.size()) break;
      vViewports[lIndex++]->LoadFromElement(pChild);
    }
    const int lFocused = pViewports->GetAttributeInt("Focused", 0);
    pEditor->SetFocusedViewport(lFocused >= 0 && static_cast<size_t>(lFocused) < vViewports.size()
                                    ? vViewports[static_cast<size_t>(lFocused)]
                                    : nullptr);
    pEditor->SetViewportEnlarged(pViewports->GetAttributeBool("Enlarged", false));
  }
  cEdClipPlane::LoadAll(mpMap, pSession);
  return true;
}

}  // namespace vyke
