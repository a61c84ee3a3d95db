/*
 * Forwards picking, drawing and visibility of an engine object to the icon it owns. The object's
 * type is not stored: each call that depends on it asks the parent again, and a missing parent or
 * type counts as enabled and visible.
 */
#include "editor/world/EdIconObject.h"

#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

iIconObject::iIconObject(iEdScnObject* apParent, const tString& asIconName)
    : iEngineObject(apParent), mpIcon(std::make_unique<cObjectIcon>(apParent, asIconName)) {}

bool iIconObject::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                                    float* apDistance) {
  (void)apTriangle;
  // The icon is hit as a whole, so apTriangle stays as the caller passed it, even on a hit.
  return mpIcon->CheckRayIntersect(apViewport, apPos, apDistance);
}

bool iIconObject::CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) {
  return mpIcon->CheckBoxIntersect(apViewport, aRect);
}

cBoundingVolume* iIconObject::GetPickingVolume(cEdViewport* apViewport) {
  return mpIcon->GetPickingVolume(apViewport,
                                  cVector3f(cObjectIcon::kPickSize, cObjectIcon::kPickSize, cObjectIcon::kPickSize));
}

void iIconObject::DrawOutline(const cEdViewportDrawData* apData, cRendererCallbackFunctions* apFunctions,
                              bool abSelected, const cColor& aColor) {
  iEdScnObject* pObject = GetParent();
  iEdScnObjType* pType = pObject ? pObject->GetScnType() : nullptr;
  mpIcon->DrawIcon(apData, apFunctions, abSelected, pType == nullptr || pType->IsEnabled(), aColor,
                   cColor(0.1f, 0.1f, 0.1f, 1));
}

void iIconObject::UpdateEnabledState() { mpIcon->Update(); }

void iIconObject::UpdateVisibility() {
  iEdScnObject* pObject = GetParent();
  iEdScnObjType* pType = pObject ? pObject->GetScnType() : nullptr;
  // Clipping hides the icon even when its type is visible. Without a parent neither test applies
  // and the icon is shown.
  mpIcon->SetVisible((pType == nullptr || pType->IsVisible()) && !(pObject && pObject->IsClipped()));
}

}  // namespace vyke
