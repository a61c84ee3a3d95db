#include "editor/framework/EdEditMode.h"

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/Editor.h"
#include "engine/system/String.h"

namespace vyke {

iEdDocument* iEdEditMode::GetWorld() const { return mpEditor ? mpEditor->GetWorld() : nullptr; }

bool iEdEditMode::IsActive() const { return mpEditor && mpEditor->GetActiveEditMode() == this; }

tString iEdEditMode::GetIconName() const {
  tString sName = cString::To8Char(GetName());
  tString sIcon = "EditMode_";
  for (char c : sName) {
    if (c != ' ') sIcon += c;
  }
  return sIcon;
}

iEdEditMode* iEdEditMode::Innermost() const {
  const iEdEditMode* pMode = this;
  while (pMode->mpCurrentSubMode) pMode = pMode->mpCurrentSubMode;
  return const_cast<iEdEditMode*>(pMode);
}

void iEdEditMode::Activate() {
  for (iEdEditMode* pMode = this; pMode; pMode = pMode->mpCurrentSubMode) {
    cEdActionHandler* pActions = pMode->mpEditor ? pMode->mpEditor->GetActionHandler() : nullptr;
    iEdDocument* pWorld = pMode->GetWorld();
    if (pMode->mbOwnUndoContext) {
      pMode->mpObjectContainer = pWorld ? pWorld->PushObjectContainer(pMode) : nullptr;
      if (pActions) pActions->PushContext(pMode);
    } else {
      pMode->mpObjectContainer = pWorld ? pWorld->GetActiveObjectContainer() : nullptr;
    }
    pMode->SetWindowActive(true);
    pMode->OnActivate();
  }
}

void iEdEditMode::Suspend() {
  for (iEdEditMode* pMode = this; pMode; pMode = pMode->mpCurrentSubMode) {
    pMode->SetWindowActive(false);
    pMode->OnSuspend();
  }
}

void iEdEditMode::Resume() {
  for (iEdEditMode* pMode = this; pMode; pMode = pMode->mpCurrentSubMode) {
    pMode->SetWindowActive(true);
    pMode->OnResume();
  }
}

void iEdEditMode::Deactivate() {
  OnDeactivate();
  if (mpCurrentSubMode) mpCurrentSubMode->Deactivate();
  SetWindowActive(false);
  if (!mbOwnUndoContext) return;
  cEdActionHandler* pActions = mpEditor ? mpEditor->GetActionHandler() : nullptr;
  // After an editor reset the action handler has already replaced every context: only the
  // context this mode pushed is given back, never somebody else's.
  if (pActions && pActions->GetCurrentContext() && pActions->GetCurrentContext()->GetOwner() == this) {
    pActions->PopContext();
  }
  // Likewise only its own container: after a reset the world's containers are new ones.
  iEdDocument* pWorld = GetWorld();
  if (mpObjectContainer && pWorld && pWorld->GetActiveObjectContainer() == mpObjectContainer) {
    pWorld->PopObjectContainer();
  }
  mpObjectContainer = nullptr;
}

}  // namespace vyke
