/*
 * Writes and reads the map's share of the editor session: the viewports, the focus and enlarged
 * state, and the clip planes. Saving and loading mirror each other, and the viewports are paired
 * purely by their position in the editor's layout list, so both sides must walk it in the same
 * order.
 */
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
  iEditor* pEditor = mpMap->GetEditor();
  // Stays 0 when there is no editor or when the focused viewport is not in the layout list; with
  // the third viewport focused, 2 is written.
  int lFocused = 0;
  if (pEditor) {
    const std::vector<iEdLayoutViewport*>& vViewports = pEditor->GetLayoutViewports();
    for (iEdLayoutViewport* pViewport : vViewports) {
      // The children are matched to the viewports by position: one that keeps nothing holds
      // its place with an empty element.
      if (!pViewport->SaveSessionElement(pViewports)) pViewports->CreateChildElement("Viewport");
    }
    auto it = std::find(vViewports.begin(), vViewports.end(), pEditor->GetFocusedViewport());
    if (it != vViewports.end()) lFocused = static_cast<int>(it - vViewports.begin());
  }
  pViewports->SetAttributeInt("Focused", lFocused);
  pViewports->SetAttributeBool("Enlarged", pEditor && pEditor->IsViewportEnlarged());
  cEdClipPlane::SaveAll(mpMap, pSession);
  return true;
}

bool cMapwrightSessionData::LoadFromElement(cXmlElement* apParent) {
  cXmlElement* pSession = apParent ? apParent->GetFirstElement("EditorSession") : nullptr;
  if (pSession == nullptr) return false;
  iEditor* pEditor = mpMap->GetEditor();
  cXmlElement* pViewports = pSession->GetFirstElement("ViewportConfig");
  if (pViewports && pEditor) {
    // A copy, unlike in SaveToElement, so the loop and the focus lookup below use the same list
    // whatever loading a viewport does to the editor's own.
    const std::vector<iEdLayoutViewport*> vViewports = pEditor->GetLayoutViewports();
    size_t lIndex = 0;
    for (iXmlNode* pNode : pViewports->GetChildren()) {
      cXmlElement* pElem = pNode->ToElement();
      // Nodes that are not elements are skipped without using up a viewport's place.
      if (pElem == nullptr) continue;
      // Viewports beyond the children keep what they show; children beyond the viewports are
      // from another layout.
      if (lIndex >= vViewports.size()) break;
      vViewports[lIndex++]->LoadSessionElement(pElem);
    }
    const int lFocused = pViewports->GetAttributeInt("Focused", 0);
    // An index outside the current layout clears the focus: with four viewports, 3 picks the last
    // one and 4 or -1 gives null.
    pEditor->SetFocusedViewport(lFocused >= 0 && static_cast<size_t>(lFocused) < vViewports.size()
                                    ? vViewports[static_cast<size_t>(lFocused)]
                                    : nullptr);
    pEditor->SetViewportEnlarged(pViewports->GetAttributeBool("Enlarged", false));
  }
  // Reached also when the viewport element or the editor is missing, so the clip planes do not
  // depend on the layout.
  cEdClipPlane::LoadAll(mpMap, pSession);
  return true;
}

}  // namespace vyke
