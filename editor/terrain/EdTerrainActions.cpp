/*
 * Holds the undoable edits of a terrain: strokes, layer sizes, blend layers, terrain settings,
 * detail textures, undergrowth polygons and materials. An action records the old state when it is
 * constructed, or in Create, and Create returns false when there is nothing to do. Do and Undo
 * then move the terrain between the two states. Because a blend layer can be destroyed and made
 * again while actions wait in the history, several edits keep an ID and look their target up at Do
 * and Undo. Modification stamps travel with the edits, and strokes that a resize has taken off a
 * layer are held through the keeper mechanism until their own action goes.
 */
#include "editor/terrain/EdTerrainActions.h"

#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/world/EdObjectContainer.h"

namespace vyke {

// The terrain's stamp is read at construction, so the action has to be built before its edit
// touches the terrain; a later reading would make RestoreTerrainStamp put back the wrong value.
iEdActionTerrainModifier::iEdActionTerrainModifier(const tWString& asName, cEdTerrain* apTerrain)
    : iEdActionWorldModifier(asName, apTerrain->GetMainObjectContainer()),
      mpEdTerrain(apTerrain),
      mlTerrainStampBefore(apTerrain->GetModifiedStamp()) {}

// Do and redo both come through here and write the action's own stamp, so a redo brings back the
// stamp that the first Do gave.
void iEdActionTerrainModifier::StampTerrain() { mpEdTerrain->SetModifiedStampValue(static_cast<int>(GetStamp())); }

void iEdActionTerrainModifier::RestoreTerrainStamp() { mpEdTerrain->SetModifiedStampValue(mlTerrainStampBefore); }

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

// The layer is asked of the stroke and not taken from mpLayer, since the layer may have been
// destroyed and rebuilt as a new object since this action was made. If no layer is found, nothing
// changes and the stroke stays with the action.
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
  // No stroke is named here: this relies on the history undoing in reverse order, so that the last
  // stroke on the layer is the one this action added.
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

// A stroke may have got a newer keeper since Create, such as the data of a destroyed blend layer.
// Hence the keeper is cleared just where it is still this action; the others must go on being told
// when their stroke is released.
cEdActionTerrainLayerSetSize::~cEdActionTerrainLayerSetSize() {
  for (iEdTerrainLayerStroke* pStroke : mlstOldStrokes) {
    if (pStroke->GetKeeper() == this) pStroke->SetKeeper(nullptr);
  }
  mpHelper->DestroyData(mpOldBaseData);
}

// Reads the stroke's image, so it has to run while the stroke is still alive. An 8x8 stroke at
// (16, 32) is copied from (0, 0) of its image to (16, 32) of the kept base.
void cEdActionTerrainLayerSetSize::ReleaseKeptStroke(iEdTerrainLayerStroke* apStroke) {
  // Taken off the list so that a later Undo does not hand the layer a stroke that its action has
  // deleted.
  mlstOldStrokes.remove(apStroke);
  apStroke->SetKeeper(nullptr);
  mpHelper->Blit(apStroke->GetImage(), mpOldBaseData, cVector2l(0, 0), apStroke->GetPosition(), apStroke->GetSize());
}

// Takes the snapshot that Undo needs, without changing the layer's size or content. It works on
// mpLayer as given to the constructor, with no ResolveLayer, so it must run while that layer
// exists. With equal sizes nothing is allocated and the edit is refused.
bool cEdActionTerrainLayerSetSize::Create() {
  if (mlNewSize == mlOldSize) return false;
  const cVector2l vSize(mlOldSize, mlOldSize);
  mpOldBaseData = mpHelper->CreateData(vSize, mpLayer->GetPixelFormat());
  // The base state is copied without the strokes, which are kept apart in the list; a copy of the
  // current state would hold them twice after Undo.
  mpHelper->Blit(mpLayer->GetBaseData(), mpOldBaseData, cVector2l(0, 0), cVector2l(0, 0), vSize);
  mlstOldStrokes = mpLayer->GetStrokes();
  // From here on this action is told when one of the strokes loses its own action, and can fold it
  // into the kept base.
  for (iEdTerrainLayerStroke* pStroke : mlstOldStrokes) pStroke->SetKeeper(this);
  return true;
}

// Going from 128 to 256, the current 128x128 state is resampled into a temporary 256x256 map, the
// layer is set to 256, and the map becomes its new base with an empty stroke list.
void cEdActionTerrainLayerSetSize::DoModify() {
  ResolveLayer();
  if (mpLayer == nullptr) return;
  const cVector2l vNew(mlNewSize, mlNewSize);
  // Made before SetSize, while the layer still holds its state at the old size.
  tEdTerrainDataMap* pResized = mpHelper->CreateResizedCopy(mpLayer->GetCurrentData(), vNew);
  mpLayer->SetSize(mlNewSize);
  mpHelper->Blit(pResized, mpLayer->GetBaseData(), cVector2l(0, 0), cVector2l(0, 0), vNew);
  // The strokes of the old size are in the resampled base now; not applied, they are not
  // folded in a second time when their actions leave the history.
  for (iEdTerrainLayerStroke* pStroke : mlstOldStrokes) pStroke->SetApplied(false);
  mpLayer->SetStrokes(tEdTerrainLayerStrokeList());
  mpHelper->DestroyData(pResized);
}

// The reverse of DoModify, from the snapshot and not by resampling back, so no detail is lost:
// after 128 to 64 the kept 128x128 base returns texel for texel.
void cEdActionTerrainLayerSetSize::UndoModify() {
  ResolveLayer();
  if (mpLayer == nullptr) return;
  const cVector2l vOld(mlOldSize, mlOldSize);
  // The size comes first, since the kept base is copied over at the old size and the layer's base
  // must match it.
  mpLayer->SetSize(mlOldSize);
  mpHelper->Blit(mpOldBaseData, mpLayer->GetBaseData(), cVector2l(0, 0), cVector2l(0, 0), vOld);
  // The strokes go back last, over the restored base. Those released in the meantime are no longer
  // in the list, as their texels are already in that base.
  mpLayer->SetStrokes(mlstOldStrokes);
}

// ---- Blend layers ----

cEdActionBlendLayerAddStroke::cEdActionBlendLayerAddStroke(cEdTerrainBlendLayer* apLayer,
                                                           iEdTerrainLayerStroke* apStroke)
    : cEdActionTerrainLayerAddStroke(apLayer, apStroke), mlLayerID(apLayer->GetID()) {}

cEdActionTerrainBlendLayerSetSize::cEdActionTerrainBlendLayerSetSize(cEdTerrainBlendLayer* apLayer, int alNewSize)
    : cEdActionTerrainLayerSetSize(apLayer, alNewSize), mlLayerID(apLayer->GetID()) {}

// Replaces the pointer at each Do and Undo, as the layer with this ID may be another object by
// now. With no such layer mpLayer becomes null, and the caller then leaves the terrain alone.
void cEdActionTerrainBlendLayerSetSize::ResolveLayer() { mpLayer = mpEdTerrain->GetLayerByID(mlLayerID); }

cEdActionTerrainCreateBlendLayer::cEdActionTerrainCreateBlendLayer(cEdTerrain* apTerrain)
    : iEdActionTerrainModifier(u"Create blend layer", apTerrain),
      mpData(apTerrain->CreateBlendLayerData()),
      mlTerrainStamp(apTerrain->GetModifiedStamp()) {}

// Defined here and not in the header, where the data type is just declared: unique_ptr needs the
// complete type to delete it.
cEdActionTerrainCreateBlendLayer::~cEdActionTerrainCreateBlendLayer() = default;

void cEdActionTerrainCreateBlendLayer::DoModify() {
  // The first Do gives the data its ID, which a redo then asks for again.
  if (cEdTerrainBlendLayer* pLayer = mpEdTerrain->AddBlendLayerFromData(mpData.get())) {
    pLayer->SetModifiedStamp(static_cast<int>(GetStamp()));
  }
}

// The layer is found by the ID in the data, which the first Do filled in, so Undo must not run
// before a Do.
void cEdActionTerrainCreateBlendLayer::UndoModify() {
  mpEdTerrain->DestroyBlendLayerByID(mpData->GetID());
  mpEdTerrain->SetModifiedStampValue(mlTerrainStamp);
}

// The whole layer is captured here, before Do destroys it. An unknown ID leaves mpData empty,
// which makes Create refuse the action, so Do and Undo can use mpData without a check.
cEdActionTerrainDestroyBlendLayer::cEdActionTerrainDestroyBlendLayer(cEdTerrain* apTerrain, int alID)
    : iEdActionTerrainModifier(u"Destroy blend layer", apTerrain) {
  if (cEdTerrainBlendLayer* pLayer = apTerrain->GetLayerByID(alID)) {
    mpData.reset(apTerrain->CreateBlendLayerData());
    // The capture also makes the data the keeper of the layer's strokes, taking over from an
    // earlier keeper.
    mpData->CaptureFrom(pLayer);
    mlLayerStamp = pLayer->GetModifiedStamp();
  }
}

cEdActionTerrainDestroyBlendLayer::~cEdActionTerrainDestroyBlendLayer() = default;

void cEdActionTerrainDestroyBlendLayer::DoModify() {
  mpEdTerrain->DestroyBlendLayerByID(mpData->GetID());
  // The layer that would carry the stamp is gone, so the terrain takes it.
  mpEdTerrain->SetModifiedStampValue(static_cast<int>(GetStamp()));
}

void cEdActionTerrainDestroyBlendLayer::UndoModify() {
  if (cEdTerrainBlendLayer* pLayer = mpEdTerrain->AddBlendLayerFromData(mpData.get())) {
    pLayer->SetModifiedStamp(mlLayerStamp);
  }
}

// ---- Terrain settings ----

cEdActionTerrainSetMaterialSpecularPower::cEdActionTerrainSetMaterialSpecularPower(cEdTerrain* apTerrain, float afX)
    : cEdActionTerrainSetValue(afX, apTerrain->GetMaterialSpecularPower(), u"Set material specular power", apTerrain) {
}

void cEdActionTerrainSetMaterialSpecularPower::Set(const float& afX) { mpEdTerrain->SetMaterialSpecularPower(afX); }

cEdActionTerrainSetDetailFade::cEdActionTerrainSetDetailFade(cEdTerrain* apTerrain, const cVector2f& avX)
    : cEdActionTerrainSetValue(avX, cVector2f(apTerrain->GetDetailFadeStart(), apTerrain->GetDetailFadeEnd()),
                               u"Set detail fading", apTerrain) {}

// Start and end of the fade travel as one vector, x the start and y the end, so that one Undo
// restores both.
void cEdActionTerrainSetDetailFade::Set(const cVector2f& avX) { mpEdTerrain->SetDetailFade(avX); }

cEdActionTerrainCliffSetString::cEdActionTerrainCliffSetString(cEdTerrain* apTerrain, int alWhich,
                                                               const tString& asFile)
    : cEdActionTerrainSetValue(asFile,
                               alWhich == 0 ? apTerrain->GetCliffTextureDiffuse() : apTerrain->GetCliffTextureNMap(),
                               u"Set terrain cliff string prop", apTerrain),
      mlWhich(alWhich) {}

// The choice here must match the one in the constructor, which read the old value; otherwise Undo
// would write one texture's file into the other. Values other than 0 mean the normal map in both
// places.
void cEdActionTerrainCliffSetString::Set(const tString& asFile) {
  if (mlWhich == 0) {
    mpEdTerrain->SetCliffTextureDiffuse(asFile);
  } else {
    mpEdTerrain->SetCliffTextureNMap(asFile);
  }
}

cEdActionTerrainCliffSetFloat::cEdActionTerrainCliffSetFloat(cEdTerrain* apTerrain, int alWhich, float afX)
    : cEdActionTerrainSetValue(
          afX, alWhich == 0 ? apTerrain->GetCliffTextureSize() : apTerrain->GetCliffTextureFadeAngleMul(),
          u"Set terrain cliff float prop", apTerrain),
      mlWhich(alWhich) {}

void cEdActionTerrainCliffSetFloat::Set(const float& afX) {
  if (mlWhich == 0) {
    mpEdTerrain->SetCliffTextureSize(afX);
  } else {
    mpEdTerrain->SetCliffTextureFadeAngleMul(afX);
  }
}

cEdActionTerrainUndergrowthSetGridSize::cEdActionTerrainUndergrowthSetGridSize(cEdTerrain* apTerrain, float afX)
    : cEdActionTerrainSetValue(afX, apTerrain->GetUndergrowthGridSize(), u"Set undergrowth grid size", apTerrain) {}

void cEdActionTerrainUndergrowthSetGridSize::Set(const float& afX) { mpEdTerrain->SetUndergrowthGridSize(afX); }

cEdActionTerrainUndergrowthSetFadeValues::cEdActionTerrainUndergrowthSetFadeValues(cEdTerrain* apTerrain,
                                                                                   const cVector2f& avX)
    : cEdActionTerrainSetValue(avX,
                               cVector2f(apTerrain->GetUndergrowthFadeStart(), apTerrain->GetUndergrowthFadeEnd()),
                               u"Set undergrowth fading", apTerrain) {}

void cEdActionTerrainUndergrowthSetFadeValues::Set(const cVector2f& avX) { mpEdTerrain->SetUndergrowthFade(avX); }

// ---- Detail textures ----

cEdActionTerrainDetailTextureSetFile::cEdActionTerrainDetailTextureSetFile(cEdTerrainDetailTexture* apTexture,
                                                                           const tString& asFile)
    : cEdActionTerrainSetValue(asFile, apTexture->GetFile(), u"Set file", apTexture->GetEdTerrain()),
      mpTexture(apTexture) {}

// Goes straight to the texture object, with no lookup by ID, so that object has to outlive the
// action's last Do or Undo.
void cEdActionTerrainDetailTextureSetFile::Set(const tString& asFile) { mpTexture->SetFile(asFile); }

cEdActionTerrainDetailTextureSetScale::cEdActionTerrainDetailTextureSetScale(cEdTerrainDetailTexture* apTexture,
                                                                             float afX)
    : cEdActionTerrainSetValue(afX, apTexture->GetScale(), u"Set terrain material float prop",
                               apTexture->GetEdTerrain()),
      mpTexture(apTexture) {}

void cEdActionTerrainDetailTextureSetScale::Set(const float& afX) { mpTexture->SetScale(afX); }

// ---- Undergrowth polygons ----

cEdActionTerrainUndergrowthPolygonSetPoints::cEdActionTerrainUndergrowthPolygonSetPoints(
    cEdTerrainUndergrowthAreaPolygon* apArea, const std::vector<cVector2f>& avPoints)
    : iEdActionTerrainModifier(u"Set points", apArea->GetEdTerrain()),
      mlID(apArea->GetID()),
      mvNew(avPoints),
      mvOld(apArea->GetWorldPoints()) {}

// Shared by Do and Undo. The area is looked up by ID each time; a missing container, a missing
// object or an object of another type makes this a no-op.
void cEdActionTerrainUndergrowthPolygonSetPoints::Set(const std::vector<cVector2f>& avPoints) {
  cEdObjectContainer* pMain = mpEdTerrain->GetMainObjectContainer();
  auto* pArea = pMain ? dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(pMain->GetObjectByID(mlID)) : nullptr;
  if (pArea) pArea->SetPoints(avPoints);
}

// ---- Materials ----

iEdActionTerrainMaterialSetProp::iEdActionTerrainMaterialSetProp(const tWString& asName,
                                                                 cEdTerrainMaterial* apMaterial)
    : iEdActionTerrainModifier(asName, apMaterial->GetEdTerrain()),
      mlLayerID(apMaterial->GetLayer() ? apMaterial->GetLayer()->GetID() : -1),
      mlChannel(apMaterial->GetLayer() ? apMaterial->GetChannel() : -1) {}

// With layer ID 5 and channel 2 this gives the third material of blend layer 5. A layer that is
// gone gives null, as does a channel out of range, so callers test the result.
cEdTerrainMaterial* iEdActionTerrainMaterialSetProp::FindMaterial() const {
  if (mlLayerID == -1) return mpEdTerrain->GetBaseMaterial();
  cEdTerrainBlendLayer* pLayer = mpEdTerrain->GetLayerByID(mlLayerID);
  return pLayer ? pLayer->GetMaterial(mlChannel) : nullptr;
}

cEdActionTerrainMaterialSetFile::cEdActionTerrainMaterialSetFile(cEdTerrainMaterial* apMaterial,
                                                                 const tString& asFile)
    : cEdActionTerrainSetValue(asFile, apMaterial->GetFile(), u"Set file", apMaterial) {}

void cEdActionTerrainMaterialSetFile::Set(const tString& asFile) {
  if (cEdTerrainMaterial* pMaterial = FindMaterial()) pMaterial->SetFile(asFile);
}

cEdActionTerrainMaterialSetFloat::cEdActionTerrainMaterialSetFloat(cEdTerrainMaterial* apMaterial, int alWhich,
                                                                   float afX)
    : cEdActionTerrainSetValue(afX, apMaterial->GetFloat(alWhich), u"Set terrain material float prop", apMaterial),
      mlWhich(alWhich) {}

// The constructor read the old value with the same mlWhich, so Undo writes back to the property it
// came from.
void cEdActionTerrainMaterialSetFloat::Set(const float& afX) {
  if (cEdTerrainMaterial* pMaterial = FindMaterial()) pMaterial->SetFloat(mlWhich, afX);
}

cEdActionTerrainMaterialSetDetailTextureAmount::cEdActionTerrainMaterialSetDetailTextureAmount(
    cEdTerrainMaterial* apMaterial, const cVector3f& avX)
    : cEdActionTerrainSetValue(avX, apMaterial->GetDetailTextureAmount(), u"Set detail texture amount", apMaterial) {}

void cEdActionTerrainMaterialSetDetailTextureAmount::Set(const cVector3f& avX) {
  if (cEdTerrainMaterial* pMaterial = FindMaterial()) pMaterial->SetDetailTextureAmount(avX);
}

}  // namespace vyke
