/*
 * Binds scene objects into a compound that is drawn and locked through its components, and writes
 * it out as a combo file. The type makes the data and the data makes the object. The stored
 * component offsets hold only for the place RebuildRelativeMatrices gave the compound, so centre,
 * inverse matrix and offsets are renewed together. Saving takes two steps joined by one shared
 * path: SaveAsCombo opens the picker, and WriteComboFile runs on its answer.
 */
#include "editor/world/EdObjCompound.h"

#include <algorithm>

#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdComboFile.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

// ---- The type ----

cTypeCompound::cTypeCompound() : iBaseAggregateType(u"Compound", "Compound", "Component") {}

iEdObjectData* cTypeCompound::CreateTypeSpecificData() { return new cEdObjCompoundData(this); }

// ---- The data ----

iEdObject* cEdObjCompoundData::CreateTypeSpecificObject() { return new cEdObjCompound(this); }

// ---- The object ----

void cEdObjCompound::DrawSelected(const cEdViewportDrawData* apData) {
  const int lFrame = GetDrawingFrame();
  for (iEdScnObject* pComponent : GetComponents()) pComponent->DrawAsSelected(apData, lFrame);
}

bool cEdObjCompound::IsLocked() const {
  // An empty compound is not locked, since any_of over no elements is false.
  return std::any_of(mlstComponents.begin(), mlstComponents.end(),
                     [](const iEdScnObject* pComponent) { return pComponent->IsLocked(); });
}

iEdAction* cEdObjCompound::CreateAddComponentsAction(const tEdScnObjList& alstObjects) {
  return new cEdTransactionAddComponents(this, alstObjects);
}

iEdAction* cEdObjCompound::CreateRemoveComponentsAction(const tEdScnObjList& alstObjects) {
  // No compound is passed: the action finds each object's owner through GetOwningAggregate.
  return new cEdTransactionRemoveComponents(alstObjects);
}

void cEdObjCompound::OnComponentAdded(iEdScnObject* apObject) { apObject->SetAggregate(this, true); }

void cEdObjCompound::OnComponentRemoved(iEdScnObject* apObject) { apObject->SetAggregate(nullptr, false); }

void cEdObjCompound::RebuildRelativeMatrices() {
  // Cleared first: moving the compound below asks for a rebuild when the flag is still up.
  mbRelativeMatricesDirty = false;
  // The bounds start inside out, so the first component sets both. For components at x 2, 4 and 9
  // the centre is 5.5, the middle of the extremes and not the mean.
  cVector3f vMin(1e9f, 1e9f, 1e9f), vMax(-1e9f, -1e9f, -1e9f);
  for (iEdScnObject* pComponent : mlstComponents) {
    const cVector3f vPos = pComponent->GetWorldMatrix().GetTranslation();
    vMin = cVector3f(std::min(vMin.x, vPos.x), std::min(vMin.y, vPos.y), std::min(vMin.z, vPos.z));
    vMax = cVector3f(std::max(vMax.x, vPos.x), std::max(vMax.y, vPos.y), std::max(vMax.z, vPos.z));
  }
  const cVector3f vCentre = mlstComponents.empty() ? cVector3f(0, 0, 0) : (vMin + vMax) * 0.5f;

  // Recentring must not carry the components along with the stale offsets.
  const bool bSuspended = mbSuspendComponentMoves;
  mbSuspendComponentMoves = true;
  SetTranslation(vCentre);
  // The earlier value is put back instead of false, so a caller that had already suspended the
  // moves keeps them suspended.
  mbSuspendComponentMoves = bSuspended;

  // The inverse must be taken after the move above, as the offsets are measured from the new
  // centre. They are stored in component order, so the entry at an index belongs to the component
  // at that index.
  mmtxInvWorld = cMath::MatrixInverse(GetWorldMatrix());
  mlstRelMatrices.clear();
  for (iEdScnObject* pComponent : mlstComponents) {
    mlstRelMatrices.push_back(pComponent->MulWorldMatrix(mmtxInvWorld));
  }
}

bool cEdObjCompound::SaveAsCombo() {
  iEdWorld* pWorld = GetWorld();
  iEditor* pEditor = pWorld ? pWorld->GetEditor() : nullptr;
  cEdWindowHandler* pWindows = pEditor ? pEditor->GetWindowHandler() : nullptr;
  // A window handler exists only when the editor does, so GetSet is reached with a valid pointer.
  // True from this method means that the picker opened, not that a file was written.
  if (pWindows == nullptr || pEditor->GetSet() == nullptr) {
    Error("Save as Combo: no file picker without the editor's GUI\n");
    return false;
  }
  // The Combos mode lists the installation's "combos" folder, where the program runs: the picker
  // opens there.
  return pWindows->CreateSaveFilePicker(msComboPath, u"combos", this, &cEdObjCompound::WriteComboFile,
                                        u"Saved Combos", u"*.cmb") != nullptr;
}

bool cEdObjCompound::WriteComboFile(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  // Any answer but 1, or an empty path, writes nothing. The cast below relies on SaveAsCombo
  // having registered a cEdObjCompound.
  if (aData.mlVal != 1 || msComboPath.empty()) return true;
  cEdComboFile::Write(static_cast<cEdObjCompound*>(apObject), msComboPath);
  return true;
}

}  // namespace vyke
