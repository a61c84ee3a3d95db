#include "editor/panes/EdSelectionEditPane.h"

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/Editor.h"
#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdEditPaneCompound.h"
#include "editor/panes/EdEditPaneScnObjGroup.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdWorld.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

iEditor* EditorOf(iEdObject* apObject) {
  iEdWorld* pWorld = apObject ? apObject->GetWorld() : nullptr;
  return pWorld ? pWorld->GetEditor() : nullptr;
}

}  // namespace

bool InstallEditPaneMakers(iEdWorld* apWorld) {
  auto* pRoot = apWorld ? dynamic_cast<iEdScnObjType*>(apWorld->GetRootType()) : nullptr;
  if (pRoot == nullptr) {
    Error("Edit panes need a world of scene objects\n");
    return false;
  }
  pRoot->SetGroupEditPaneMaker([](iEdScnObject* apSelection) -> iEdEditPane* {
    return new iEdEditPaneScnObjGroup(EditorOf(apSelection), apSelection, nullptr);
  });
  if (iEdObjectType* pStatic = apWorld->GetTypeByName(u"Static Object")) {
    pStatic->SetEditPaneMaker([](iEdObject* apObject) -> iEdEditPane* {
      auto* pObject = dynamic_cast<iEdScnObject*>(apObject);
      return pObject ? new iEdScnObjEditPane(EditorOf(pObject), pObject, nullptr) : nullptr;
    });
  }
  if (iEdObjectType* pCompound = apWorld->GetTypeByName(u"Compound")) {
    pCompound->SetEditPaneMaker([](iEdObject* apObject) -> iEdEditPane* {
      auto* pObject = dynamic_cast<cEdObjCompound*>(apObject);
      return pObject ? new cEdEditPaneCompound(pObject) : nullptr;
    });
  }
  return true;
}

iEdEditPane* CreateSelectionEditPane(cEdSelection* apSelection, iEdEditPaneHost* apHost) {
  if (apSelection == nullptr) return nullptr;
  // The common type follows the selection lazily; the pane must see the current one.
  if (cEdSelectionType* pType = apSelection->GetSelectionType()) pType->UpdateFromSelection();
  iEdEditPane* pPane = apSelection->CreateEditPane();
  if (pPane) pPane->SetHost(apHost);
  return pPane;
}

iEdWindow* BuildSelectionEditPane(cEdEditModeSelect* apMode, iEdEditPaneHost* apHost) {
  if (apMode == nullptr) return nullptr;
  return CreateSelectionEditPane(apMode->GetSelection(), apHost ? apHost : apMode);
}

}  // namespace vyke
