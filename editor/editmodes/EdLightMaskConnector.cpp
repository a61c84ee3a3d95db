/*
 * Runs the connect mode by lending the select mode a highlighter as its selector. Start fills it
 * with the world's lights and highlights those already connected; each pick comes back through
 * OnLightPicked to Picked, which toggles one light or ends the mode. The connector owns the
 * highlighter while the select mode holds a plain pointer to it, so End must detach it before
 * destroying it.
 */
#include "editor/editmodes/EdLightMaskConnector.h"

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightMask.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdWorld.h"

namespace vyke {

cEdLightMaskConnector::cEdLightMaskConnector(cEdEditModeSelect* apMode, iEdObjLightMask* apMask)
    : mpMode(apMode), mpMask(apMask) {}

cEdLightMaskConnector::~cEdLightMaskConnector() { End(); }

void cEdLightMaskConnector::Start() {
  if (mpMode == nullptr || mpMask == nullptr) return;
  // Detaches a highlighter still running from an earlier Start; the assignment below would
  // otherwise destroy it while the mode still points to it.
  End();
  mpHighlighter = std::make_unique<cEdSelectorHighlighter>(mpMode);
  // The candidates choose: every light, whatever the selection filter lets through.
  mpHighlighter->GetFilter().SetAllPass(true);
  iEdWorld* pWorld = mpMask->GetWorld();
  iEdObjectType* pLights = pWorld ? pWorld->GetTypeByName(u"Light") : nullptr;
  if (cEdObjectTypeEntry* pEntry = pLights ? pLights->GetMainEntry() : nullptr) {
    cEdObjectIterator it;
    pEntry->GetObjectIterator(it, true, false);
    while (it.HasNext()) {
      if (auto* pLight = dynamic_cast<iEdScnObject*>(it.Next())) mpHighlighter->GetCandidates().push_back(pLight);
    }
  }
  mpHighlighter->SetCallback(this, &cEdLightMaskConnector::OnLightPicked);
  tEdScnObjList lstConnected(mpMask->GetLights().begin(), mpMask->GetLights().end());
  mpHighlighter->SetHighlightedObjects(lstConnected);
  mpMode->SetSelector(mpHighlighter.get());
}

void cEdLightMaskConnector::End() {
  if (mpHighlighter == nullptr) return;
  // Cleared only when the selector is still this one, so a selector set by someone else in the
  // meantime stays in place.
  if (mpMode && mpMode->GetSelector() == mpHighlighter.get()) mpMode->SetSelector(nullptr);
  mpHighlighter.reset();
}

bool cEdLightMaskConnector::OnLightPicked(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  static_cast<cEdLightMaskConnector*>(apObject)->Picked();
  return true;
}

void cEdLightMaskConnector::Picked() {
  iEdScnObject* pHovered = mpHighlighter ? mpHighlighter->GetHoveredObject() : nullptr;
  if (pHovered == nullptr) {
    End();
  } else if (auto* pLight = dynamic_cast<iEdObjLight*>(pHovered)) {
    // Read once before anything changes, because the highlight and the new property value must
    // both follow from the same old state. A light connected to a different mask counts as not
    // connected here and moves over to this one.
    const bool bConnected = pLight->GetConnectedLightMask() == mpMask;
    if (bConnected) {
      mpHighlighter->RemoveHighlightedObject(pLight);
    } else {
      mpHighlighter->AddHighlightedObject(pLight);
    }
    // "No mask" is written as kNoMask, never as an ID.
    const uint32_t lValue = bConnected ? cTypeLight::kNoMask : mpMask->GetID();
    if (iEditor* pEditor = mpMode->GetEditor()) {
      pEditor->AddAction(pLight->CreateSetPropertyActionUInt(cTypeLight::eUIntProp_ConnectedLightMaskID, lValue));
    }
  } else {
    // Another kind of object, which a world without lights lets the highlighter pick.
    return;
  }
  if (mpOnChange) mpOnChange(mpOnChangeObject);
}

}  // namespace vyke
