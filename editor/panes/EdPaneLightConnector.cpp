/*
 * Lends the Select mode a highlighter for one pick and takes it back afterwards. Start installs
 * it, a click comes through PickCallback to OnPicked, and End removes it; the mode holds only a
 * raw pointer, while this class owns the object.
 */
#include "editor/panes/EdPaneLightConnector.h"

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdWorld.h"

namespace vyke {

cEdPaneLightConnector::cEdPaneLightConnector(iEditor* apEditor, iEdEditPaneHost* apHost)
    : mpEditor(apEditor), mpHost(apHost) {}

cEdPaneLightConnector::~cEdPaneLightConnector() { End(); }

cEdEditModeSelect* cEdPaneLightConnector::GetSelectMode() const {
  // The host may itself be the Select mode; otherwise the handler's first one is used.
  if (auto* pMode = dynamic_cast<cEdEditModeSelect*>(mpHost)) return pMode;
  cEdEditModeHandler* pHandler = mpEditor ? mpEditor->GetEditModeHandler() : nullptr;
  if (pHandler == nullptr) return nullptr;
  for (iEdEditMode* pMode : pHandler->GetEditModes()) {
    if (auto* pSelect = dynamic_cast<cEdEditModeSelect*>(pMode)) return pSelect;
  }
  return nullptr;
}

void cEdPaneLightConnector::Start(iEdObject* apObject, iEdScnObject* apConnected, tOnPicked aOnPicked) {
  cEdEditModeSelect* pMode = GetSelectMode();
  if (pMode == nullptr || apObject == nullptr) return;
  // Comes after the tests, so a Start that cannot run leaves a pick in progress untouched.
  End();
  mOnPicked = std::move(aOnPicked);
  mpHighlighter = std::make_unique<cEdSelectorHighlighter>(pMode);
  iEdWorld* pWorld = apObject->GetWorld();
  if (iEdObjectType* pLights = pWorld ? pWorld->GetTypeByName(u"Light") : nullptr) {
    mpHighlighter->GetFilter().SetTypeFilter(pLights, true);
  }
  mpHighlighter->SetCallback(this, &cEdPaneLightConnector::PickCallback);
  if (apConnected) mpHighlighter->AddHighlightedObject(apConnected);
  pMode->SetSelector(mpHighlighter.get());
}

void cEdPaneLightConnector::End() {
  if (mpHighlighter == nullptr) return;
  cEdEditModeSelect* pMode = GetSelectMode();
  // Cleared only if it is still ours, and before the highlighter is freed, so the mode is not left
  // with a dangling pointer.
  if (pMode && pMode->GetSelector() == mpHighlighter.get()) pMode->SetSelector(nullptr);
  mpHighlighter.reset();
}

bool cEdPaneLightConnector::PickCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdPaneLightConnector*>(apObject)->OnPicked();
  return true;
}

void cEdPaneLightConnector::OnPicked() {
  if (mpHighlighter == nullptr) return;
  auto* pLight = dynamic_cast<iEdObjLight*>(mpHighlighter->GetHoveredObject());
  const tWString sName = pLight ? pLight->GetName() : tWString();
  // The highlighter goes before the pane hears of the pick, which may rebuild the pane.
  tOnPicked onPicked = std::move(mOnPicked);
  End();
  // The callback and name are locals, so they outlive this object should the pane be rebuilt; no
  // member may be used after this call.
  if (onPicked) onPicked(sName);
}

}  // namespace vyke
