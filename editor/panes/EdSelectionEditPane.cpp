/*
 * Chooses the edit pane for a selection and connects it to its host. InstallEditPaneMakers puts
 * two makers on the world's root type, one for groups and one that picks a pane by the object's
 * class, and has to run before the selection's CreateEditPane can use them.
 * CreateSelectionEditPane later brings the selection's common type up to date, lets the selection
 * create its pane and sets the host, which the makers leave null.
 */
#include "editor/panes/EdSelectionEditPane.h"

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/Editor.h"
#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdEditPaneArea.h"
#include "editor/panes/EdEditPaneBillboard.h"
#include "editor/panes/EdEditPaneCompound.h"
#include "editor/panes/EdEditPaneLightMask.h"
#include "editor/panes/EdEditPaneDecal.h"
#include "editor/panes/EdEditPaneEntity.h"
#include "editor/panes/EdEditPaneFogArea.h"
#include "editor/panes/EdEditPaneLensFlare.h"
#include "editor/panes/EdEditPaneLight.h"
#include "editor/panes/EdEditPaneParticleSystem.h"
#include "editor/panes/EdEditPanePrimitive.h"
#include "editor/panes/EdEditPaneStaticObject.h"
#include "editor/panes/EdEditPaneSound.h"
#include "editor/panes/EdEditPaneScnObjGroup.h"
#include "editor/world/EdObjArea.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjLightMask.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjLensFlare.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjParticleSystem.h"
#include "editor/world/EdObjPrimitive.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdWorld.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Null when the object or its world is missing; the null is passed on to the pane's constructor.
iEditor* EditorOf(iEdObject* apObject) {
  iEdWorld* pWorld = apObject ? apObject->GetWorld() : nullptr;
  return pWorld ? pWorld->GetEditor() : nullptr;
}

// The pane of the class when the object is one, else null.
template <class tObject, class tPane>
iEdEditPane* PaneIf(iEdObject* apObject) {
  // The cast also accepts classes derived from tObject, and a null object simply gives no pane.
  auto* pObject = dynamic_cast<tObject*>(apObject);
  return pObject ? new tPane(EditorOf(pObject), pObject, nullptr) : nullptr;
}

// The panes of the kinds that have their own, chosen by the object's class: a world adds some
// of its types only once its layout is made, after the makers are installed.
iEdEditPane* MakeKindPane(iEdObject* apObject) {
  // Tried from first to last, and the first match wins. If a class in this list derives from
  // another one, it has to stand before its base, or it would get the base's pane. A new kind of
  // pane needs an entry here.
  for (auto* pMake : {&PaneIf<cEdObjBillboard, cEdEditPaneBillboard>, &PaneIf<cEdObjCompound, cEdEditPaneCompound>,
                      &PaneIf<cEdObjDecal, cEdEditPaneDecal>, &PaneIf<cEdObjFogArea, cEdEditPaneFogArea>,
                      &PaneIf<cEdObjSound, cEdEditPaneSound>, &PaneIf<iEdObjLight, cEdEditPaneLight>,
                      &PaneIf<cEdObjArea, cEdEditPaneArea>, &PaneIf<cEdObjEntity, cEdEditPaneEntity>,
                      &PaneIf<cEdObjParticleSystem, cEdEditPaneParticleSystem>,
                      &PaneIf<iEdScnObjPrimitive, cEdEditPanePrimitive>,
                      &PaneIf<cEdObjStaticObject, cEdEditPaneStaticObject>,
                      &PaneIf<cEdObjLensFlare, cEdEditPaneLensFlare>, &PaneIf<iEdObjLightMask, cEdEditPaneLightMask>}) {
    if (iEdEditPane* pPane = pMake(apObject)) return pPane;
  }
  // An object of none of these classes gets null, so the caller must be ready for no pane.
  return nullptr;
}

}  // namespace

bool InstallEditPaneMakers(iEdWorld* apWorld) {
  // A null world, a world without a root type and a root of another class all end in the same
  // error, with no maker installed.
  auto* pRoot = apWorld ? dynamic_cast<iEdScnObjType*>(apWorld->GetRootType()) : nullptr;
  if (pRoot == nullptr) {
    Error("Edit panes need a world of scene objects\n");
    return false;
  }
  pRoot->SetGroupEditPaneMaker([](iEdScnObject* apSelection) -> iEdEditPane* {
    return new iEdEditPaneScnObjGroup(EditorOf(apSelection), apSelection, nullptr);
  });
  // One maker serves all the kinds, because it looks at the object itself and not at the type it
  // was installed on.
  pRoot->SetEditPaneMaker(&MakeKindPane);
  return true;
}

iEdEditPane* CreateSelectionEditPane(cEdSelection* apSelection, iEdEditPaneHost* apHost) {
  if (apSelection == nullptr) return nullptr;
  // The common type follows the selection lazily; the pane must see the current one.
  if (cEdSelectionType* pType = apSelection->GetSelectionType()) pType->UpdateFromSelection();
  // The pane comes back as a raw pointer and nothing here keeps it, so it is up to the caller to
  // hold on to it.
  iEdEditPane* pPane = apSelection->CreateEditPane();
  if (pPane) pPane->SetHost(apHost);
  return pPane;
}

iEdWindow* BuildSelectionEditPane(cEdEditModeSelect* apMode, iEdEditPaneHost* apHost) {
  if (apMode == nullptr) return nullptr;
  // The mode is itself a pane host and steps in when the caller names none.
  return CreateSelectionEditPane(apMode->GetSelection(), apHost ? apHost : apMode);
}

}  // namespace vyke
