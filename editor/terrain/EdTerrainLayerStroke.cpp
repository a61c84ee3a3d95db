/*
 * Keeps a copy of a layer's rectangle so that a stroke can be put back after an undo or folded
 * into lasting state. The constructor captures the texels, Apply writes them to the current state,
 * and Dispose hands them over and frees them.
 */
#include "editor/terrain/EdTerrainLayerStroke.h"

#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainActions.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainLayer.h"

namespace vyke {

iEdTerrainLayerStroke::iEdTerrainLayerStroke(iEdTerrainLayer* apLayer, const cVector2l& avPos,
                                             const cVector2l& avSize)
    : mpEdTerrain(apLayer->GetEdTerrain()),
      mpLayer(apLayer),
      mpHelper(apLayer->GetHelper()),
      mvPosition(avPos),
      mvSize(avSize) {
  mpImage = mpHelper->CreateData(avSize, apLayer->GetPixelFormat());
  mpLayer->CopyRegionOut(mpImage, avPos);
}

iEdTerrainLayerStroke::~iEdTerrainLayerStroke() { Dispose(); }

// A new stroke is already applied, so this does nothing until SetApplied(false). The base state
// stays untouched, which lets the layer be rebuilt without the stroke.
void iEdTerrainLayerStroke::Apply() {
  if (mbApplied) return;
  mbApplied = true;
  if (mpLayer) mpLayer->WriteRegion(mpImage, mvPosition, false);
}

void iEdTerrainLayerStroke::Dispose() {
  if (mpImage == nullptr) return;
  ResolveLayer();
  if (mbApplied && mpLayer) mpLayer->ReleaseStroke(this);
  // The layer and the keeper both take the stroke while its texels still exist. The null image
  // afterwards marks it as disposed, so a second call returns at once.
  if (mpKeeper) mpKeeper->ReleaseKeptStroke(this);
  mpHelper->DestroyData(mpImage);
  mpImage = nullptr;
}

cEdTerrainBlendLayerStroke::cEdTerrainBlendLayerStroke(cEdTerrainBlendLayer* apLayer, const cVector2l& avPos,
                                                       const cVector2l& avSize)
    : iEdTerrainLayerStroke(apLayer, avPos, avSize), mlLayerID(apLayer->GetID()) {}

void cEdTerrainBlendLayerStroke::ResolveLayer() { mpLayer = mpEdTerrain->GetLayerByID(mlLayerID); }

}  // namespace vyke
