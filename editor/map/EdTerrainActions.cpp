/*
 * Carries out and takes back two edits of a terrain layer: adding a stroke and changing the size.
 * Both look their layer up again before touching it and do nothing if it is gone. The resize saves
 * the old base data and stroke list in Create, which must therefore run before DoModify. It also
 * registers as keeper of those strokes, so that one can be merged into the saved base when it has
 * to leave.
 */
#include "editor/map/EdTerrainActions.h"

#include "editor/map/EdTerrain.h"
#include "editor/map/EdTerrainLayerStroke.h"

namespace vyke {

iEdActionTerrainModifier::iEdActionTerrainModifier(const tWString& asName, cEdTerrain* apTerrain)
    : iEdActionWorldModifier(asName, apTerrain->GetMainObjectContainer()), mpEdTerrain(apTerrain) {}

// ---- Strokes ----

cEdActionTerrainLayerAddStroke::cEdActionTerrainLayerAddStroke(iEdTerrainLayer* apLayer,
                                                               iEdTerrainLayerStroke* apStroke)
    : iEdActionTerrainModifier(u"Add stroke to layer", apLayer->GetEdTerrain()),
      mpLayer(apLayer),
      mpStroke(apStroke),
      mlTerrainStamp(apLayer->GetEdTerrain()->GetModifiedStamp()) {}

cEdActionTerrainLayerAddStroke::~cEdActionTerrainLayerAddStroke() {
  // Disposed here, where the stroke can still find its layer again.
  mpStroke->Dispose();
  delete mpStroke;
}

// Works on the layer the stroke resolves to, not on mpLayer, which may be out of date by now.
void cEdActionTerrainLayerAddStroke::DoModify() {
  mpStroke->ResolveLayer();
  iEdTerrainLayer* pLayer = mpStroke->GetLayer();
  if (pLayer == nullptr) return;
  pLayer->AddStroke(mpStroke);
  pLayer->SetModifiedStamp(static_cast<int>(GetStamp()));
}

void cEdActionTerrainLayerAddStroke::UndoModify() {
  mpStroke->ResolveLayer();
  iEdTerrainLayer* pLayer = mpStroke->GetLayer();
  if (pLayer == nullptr) return;
  // Takes off whatever stroke is last, so actions must be undone in the reverse of the order they
  // were done.
  pLayer->RemoveLastStroke();
  pLayer->SetModifiedStamp(mlTerrainStamp);
}

// ---- Size ----

cEdActionTerrainLayerSetSize::cEdActionTerrainLayerSetSize(iEdTerrainLayer* apLayer, int alNewSize)
    : iEdActionTerrainModifier(u"Add stroke to layer", apLayer->GetEdTerrain()),
      mpLayer(apLayer),
      mpHelper(apLayer->GetHelper()),
      mlNewSize(alNewSize),
      mlOldSize(apLayer->GetSize()) {}

cEdActionTerrainLayerSetSize::~cEdActionTerrainLayerSetSize() {
  for (iEdTerrainLayerStroke* pStroke : mlstOldStrokes) {
    // Clears the pointer to this dying object, but leaves strokes that another resize has since
    // taken over.
    if (pStroke->GetKeeper() == this) pStroke->SetKeeper(nullptr);
  }
  mpHelper->DestroyData(mpOldBaseData);
}

// Once off the list, the stroke is no longer reached by Undo or the destructor. Its image is
// copied to its own position in the saved base, so Undo still shows it.
void cEdActionTerrainLayerSetSize::ReleaseKeptStroke(iEdTerrainLayerStroke* apStroke) {
  mlstOldStrokes.remove(apStroke);
  apStroke->SetKeeper(nullptr);
  mpHelper->Blit(apStroke->GetImage(), mpOldBaseData, cVector2l(0, 0), apStroke->GetPosition(), apStroke->GetSize());
}

bool cEdActionTerrainLayerSetSize::Create() {
  if (mlNewSize == mlOldSize) return false;
  const cVector2l vSize(mlOldSize, mlOldSize);
  mpOldBaseData = mpHelper->CreateData(vSize, mpLayer->GetPixelFormat());
  // Saves the base, not the current data: Undo puts the strokes back on top separately. The list
  // copied below holds pointers, not copies of the strokes.
  mpHelper->Blit(mpLayer->GetBaseData(), mpOldBaseData, cVector2l(0, 0), cVector2l(0, 0), vSize);
  mlstOldStrokes = mpLayer->GetStrokes();
  for (iEdTerrainLayerStroke* pStroke : mlstOldStrokes) pStroke->SetKeeper(this);
  return true;
}

void cEdActionTerrainLayerSetSize::DoModify() {
  ResolveLayer();
  if (mpLayer == nullptr) return;
  const cVector2l vNew(mlNewSize, mlNewSize);
  // Resampled from the current data, which includes the strokes, and before SetSize changes the
  // layer. Going from 64 to 128 turns the 64 x 64 state into a 128 x 128 base.
  tEdTerrainDataMap* pResized = mpHelper->CreateResizedCopy(mpLayer->GetCurrentData(), vNew);
  mpLayer->SetSize(mlNewSize);
  mpHelper->Blit(pResized, mpLayer->GetBaseData(), cVector2l(0, 0), cVector2l(0, 0), vNew);
  // The strokes of the old size are in the resampled base now; not applied, they are not
  // folded in a second time when their actions leave the history.
  for (iEdTerrainLayerStroke* pStroke : mlstOldStrokes) pStroke->SetApplied(false);
  mpLayer->SetStrokes(tEdTerrainLayerStrokeList());
  mpHelper->DestroyData(pResized);
}

void cEdActionTerrainLayerSetSize::UndoModify() {
  ResolveLayer();
  if (mpLayer == nullptr) return;
  const cVector2l vOld(mlOldSize, mlOldSize);
  // The size goes back first, so that the base matches the saved data copied into it; the strokes
  // follow on the restored base.
  mpLayer->SetSize(mlOldSize);
  mpHelper->Blit(mpOldBaseData, mpLayer->GetBaseData(), cVector2l(0, 0), cVector2l(0, 0), vOld);
  mpLayer->SetStrokes(mlstOldStrokes);
}

}  // namespace vyke
