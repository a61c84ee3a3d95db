/*
 * Stores the lock-to-grid choice as one bool attribute and reads it back; a null element leaves
 * everything as it was.
 */
#include "editor/editmodes/EdCameraControllerState.h"

#include "engine/system/XmlElement.h"

namespace vyke {

void cCamControllerStateMaya::SaveToElement(cXmlElement* apElement) {
  if (apElement) apElement->SetAttributeBool("LockedToGrid", mbLockedToGrid);
}

void cCamControllerStateMaya::LoadFromElement(cXmlElement* apElement) {
  if (apElement) mbLockedToGrid = apElement->GetAttributeBool("LockedToGrid", false);
}

}  // namespace vyke
