/*
 * Sends do and undo through the container and keeps the stamp it returns.
 */
#include "editor/world/EdActionWorldModifier.h"

#include "editor/world/EdObjectContainer.h"

namespace vyke {

void iEdActionWorldModifier::Do() {
  if (mpContainer) mlStamp = mpContainer->DoModify(this);
}

bool iEdActionWorldModifier::UndoChecked() { return mpContainer && mpContainer->UndoModify(this); }

void iEdActionWorldModifier::OnAdded(cEdUndoContext* apContext) {
  (void)apContext;
  // A save at stamp 7 is dropped when this action got stamp 5.
  if (mpContainer && mpContainer->GetSavedStamp() >= mlStamp) mpContainer->ResetSavedStamp();
}

}  // namespace vyke
